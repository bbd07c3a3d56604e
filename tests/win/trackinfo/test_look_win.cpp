// The track information bar's look: the built-in pieces of this program's resources, and skin
// folders written here (playlist-editor bitmaps in the formats skins use, text bitmaps, INI
// files), good, changed and broken.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/uitest.h"
#include "base/errors_win.h"
#include "trackinfo/look_win.h"

namespace {

using namespace lyrane;

// Skin and built-in pieces share one size, W by H. The tests check a piece by comparing its pixels
// with a function from (x, y) to a colour, so each expected picture is a formula and no reference
// images are stored.
constexpr int W = TrackInfoLook::kPieceWidth, H = TrackInfoLook::kPieceHeight;
constexpr COLORREF kFrame = RGB(29, 29, 45), kLight = RGB(106, 106, 122), kInner = RGB(41, 41, 64),
                   kInside = RGB(0, 0, 0), kGreen = RGB(0, 255, 0), kBlack = RGB(0, 0, 0);

// The built-in pieces as described: the tile by rows, the left end over it.
COLORREF BuiltInTile(int, int y) {
  // Rows 0 and 13 are the outer edge, row 1 is the light line, and rows 2 and 12 are the inner
  // border. x plays no part, so the tile can be repeated sideways without a seam.
  if (y == 0 || y == 13) return kFrame;
  if (y == 1) return kLight;
  if (y == 2 || y == 12) return kInner;
  return kInside;
}

// The bevel's columns start one row lower at each step inwards, and whatever they leave free shows
// the tile. At (1, 1) no column applies, so the tile's light row is seen. At (1, 12) the light
// column covers the tile's inner border.
COLORREF BuiltInLeft(int x, int y) {
  if (y >= 1 && y <= 12 && x == 0) return kFrame;
  if (y >= 2 && y <= 12 && x == 1) return kLight;
  if (y >= 3 && y <= 11 && (x == 2 || x == 3)) return kInner;
  return BuiltInTile(x, y);
}

// The pixels of a bitmap as COLORREFs, top row first.
std::vector<COLORREF> Pixels(HBITMAP bmp, int& w, int& h) {
  BITMAP info = {};
  GetObjectA(bmp, sizeof info, &info);
  w = info.bmWidth;
  // GDI may report a negative height for a top-down bitmap, so the sign is dropped before the
  // height is used as a row count.
  h = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = w;
  // A negative height asks GetDIBits for the top row first, so pixel (x, y) lies at y * w + x. At
  // 32 bits a row needs no padding, which is why raw holds exactly w * h values.
  bi.bmiHeader.biHeight = -h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  std::vector<DWORD> raw(static_cast<size_t>(w) * h);
  HDC dc = GetDC(nullptr);
  EXPECT_EQ(GetDIBits(dc, bmp, 0, h, raw.data(), &bi, DIB_RGB_COLORS), h);
  ReleaseDC(nullptr, dc);
  std::vector<COLORREF> out;
  // A 32-bit DIB pixel is 0x00RRGGBB while a COLORREF is 0x00BBGGRR, so red and blue change
  // places: 0x00FF8000 becomes RGB(255, 128, 0).
  for (DWORD p : raw) out.push_back(RGB(p >> 16 & 255, p >> 8 & 255, p & 255));
  return out;
}

// Writes the colour in RRGGBB order, as skin files and FontColor do, so that a failure message can
// be compared with the test's data directly.
std::string Hex(COLORREF c) {
  char s[16];
  wsprintfA(s, "%02X%02X%02X", GetRValue(c), GetGValue(c), GetBValue(c));
  return s;
}

// Compares a 25 x 14 piece with `expected`; the text names the first pixel that differs.
std::string ComparePiece(HBITMAP piece, const std::function<COLORREF(int, int)>& expected) {
  // The result is empty when the piece matches, so a test expects "" and a failure prints the
  // reason. The handle and the size are checked before the pixel loop, because the loop indexes px
  // with W and H and would read outside a smaller bitmap.
  if (!piece) return "no bitmap";
  int w = 0, h = 0;
  const std::vector<COLORREF> px = Pixels(piece, w, h);
  if (w != W || h != H) return "size " + std::to_string(w) + " x " + std::to_string(h);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      if (px[y * W + x] != expected(x, y))
        return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is " + Hex(px[y * W + x]) +
               ", expected " + Hex(expected(x, y));
  return "";
}

// Checks left, tile and right in that order and returns the first difference; an empty result
// means that all three pieces are the built-in ones. The right end is expected to be the left end
// mirrored, so its column 24 is compared with column 0.
std::string BuiltInDifference(const TrackInfoLook& look) {
  std::string d = ComparePiece(look.Left(), BuiltInLeft);
  if (d.empty()) d = ComparePiece(look.Tile(), BuiltInTile);
  if (d.empty()) d = ComparePiece(look.Right(), [](int x, int y) { return BuiltInLeft(W - 1 - x, y); });
  return d;
}

// ---- Bitmap files ------------------------------------------------------------------------------

enum class Format { Pal1, Pal4, Pal8, Rle4, Rle8, Os2Pal8, Rgb555, Rgb565, Rgb24, Rgb24TopDown, Rgb32 };

// Bitmap files are little-endian, so the low byte goes first whatever the sign of char. Put32
// builds on this, and a negative number passed to it wraps to its two's complement: -75 is written
// as B5 FF FF FF.
void Put16(std::string& s, unsigned v) { s += char(v & 255), s += char(v >> 8 & 255); }
void Put32(std::string& s, unsigned v) { Put16(s, v & 0xFFFF), Put16(s, v >> 16); }

// The number of palette entries written to the file. 0 stands for a format without a palette, and
// callers also use it to tell the two kinds apart.
int PaletteSize(Format f) {
  switch (f) {
    case Format::Pal1: return 2;
    case Format::Pal4: case Format::Rle4: return 16;
    case Format::Pal8: case Format::Rle8: case Format::Os2Pal8: return 256;
    default: return 0;
  }
}

// The colour of palette entry i, all distinct.
COLORREF PaletteColour(int i) { return RGB(i * 7 % 256, 255 - i, i * 13 % 251); }

// A picture in one of the formats: paletted ones show palette entry index(x, y), the others
// colour(x, y).
std::string EncodeBmp(Format f, int w, int h, const std::function<int(int, int)>& index,
                      const std::function<COLORREF(int, int)>& colour) {
  const int n = PaletteSize(f);
  const bool rle = f == Format::Rle4 || f == Format::Rle8;
  int bpp = 24;
  switch (f) {
    case Format::Pal1: bpp = 1; break;
    case Format::Pal4: case Format::Rle4: bpp = 4; break;
    case Format::Pal8: case Format::Rle8: case Format::Os2Pal8: bpp = 8; break;
    case Format::Rgb555: case Format::Rgb565: bpp = 16; break;
    case Format::Rgb32: bpp = 32; break;
    default: break;
  }
  std::string bits;
  // Uncompressed rows are padded to a multiple of four bytes. 100 pixels at 24 bits give (2400 +
  // 31) / 32 * 4 = 300 bytes, and at 1 bit (100 + 31) / 32 * 4 = 16.
  const size_t stride = (static_cast<size_t>(w) * bpp + 31) / 32 * 4;
  for (int r = 0; r < h; ++r) {
    // r counts rows in file order and y in picture order. Bitmaps store the bottom row first, so
    // with h = 75 the first row written is y = 74; the top-down format writes y = 0 first and says
    // so with a negative height in its header.
    const int y = f == Format::Rgb24TopDown ? r : h - 1 - r;
    if (rle) {
      for (int x = 0; x < w;) {
        // A run starts at one pixel and stops at 255 because its length must fit in one byte, and
        // a length of 0 would introduce an escape code instead of a run.
        int run = 1;
        while (x + run < w && run < 255 && index(x + run, y) == index(x, y)) ++run;
        const int i = index(x, y);
        // Each run is a length byte and a value byte. RLE4 alternates between the two halves of
        // the value, so the index is put in both to get a single colour: index 3 becomes 0x33.
        bits += char(run), bits += char(f == Format::Rle8 ? i : i << 4 | i);
        x += run;
      }
      // Two zero bytes end a compressed row. The packing and padding below are for uncompressed
      // rows, so they are skipped.
      bits += '\0', bits += '\0';
      continue;
    }
    std::string line(stride, '\0');
    for (int x = 0; x < w; ++x) {
      const COLORREF c = colour(x, y);
      switch (bpp) {
        // The leftmost pixel takes the highest bit: x = 9 goes to bit 6 of byte 1. The line starts
        // as zeros, so the bits can be merged in with "or"; the 4-bit case likewise puts even
        // columns in the upper half of the byte.
        case 1: line[x / 8] |= char(index(x, y) << (7 - x % 8)); break;
        case 4: line[x / 2] |= char(index(x, y) << (x % 2 ? 0 : 4)); break;
        case 8: line[x] = char(index(x, y)); break;
        case 16: {
          // 5-5-5 keeps the top five bits of each colour, and 5-6-5 gives green a sixth. RGB(255,
          // 128, 0) becomes 0x7E00 in the first and 0xFC00 in the second. The bits dropped here
          // are lost, so reading the file back can't give the exact colour.
          const unsigned v = f == Format::Rgb555
                                 ? (GetRValue(c) >> 3) << 10 | (GetGValue(c) >> 3) << 5 | GetBValue(c) >> 3
                                 : (GetRValue(c) >> 3) << 11 | (GetGValue(c) >> 2) << 5 | GetBValue(c) >> 3;
          line[2 * x] = char(v & 255), line[2 * x + 1] = char(v >> 8);
          break;
        }
        default:
          // 24 and 32 bits share this code since both store blue, green, red; they differ in the
          // step of bpp / 8 bytes. The fourth byte of a 32-bit pixel stays zero.
          line[bpp / 8 * x] = char(GetBValue(c)), line[bpp / 8 * x + 1] = char(GetGValue(c));
          line[bpp / 8 * x + 2] = char(GetRValue(c));
      }
    }
    bits += line;
  }
  // The escape 0, 1 marks the end of a compressed bitmap.
  if (rle) bits += '\0', bits += '\1';

  std::string header;
  // The OS/2 header is 12 bytes, holds 16-bit sizes and has no field for compression or palette
  // length. The palette must therefore have all 256 entries, and each entry is three bytes instead
  // of four.
  if (f == Format::Os2Pal8) {
    Put32(header, 12), Put16(header, w), Put16(header, h), Put16(header, 1), Put16(header, bpp);
  } else {
    // The codes of the Windows header: 1 is RLE8, 2 is RLE4, 3 means that colour masks follow, 0
    // is plain. 16-bit pixels under code 0 are 5-5-5 by definition, so only 5-6-5 needs masks.
    const unsigned compression = f == Format::Rle8 ? 1 : f == Format::Rle4 ? 2 : f == Format::Rgb565 ? 3 : 0;
    Put32(header, 40), Put32(header, w), Put32(header, f == Format::Rgb24TopDown ? -h : h);
    Put16(header, 1), Put16(header, bpp), Put32(header, compression), Put32(header, bits.size());
    Put32(header, 2835), Put32(header, 2835), Put32(header, n), Put32(header, 0);
    // The three masks follow the 40-byte header directly. They are added to the header string so
    // that the pixel offset computed below counts them: 14 + 40 + 12 = 66.
    if (f == Format::Rgb565) Put32(header, 0xF800), Put32(header, 0x07E0), Put32(header, 0x001F);
  }
  for (int i = 0; i < n; ++i) {
    const COLORREF c = PaletteColour(i);
    header += char(GetBValue(c)), header += char(GetGValue(c)), header += char(GetRValue(c));
    if (f != Format::Os2Pal8) header += '\0';
  }
  std::string file = "BM";
  // The file header is 14 bytes: "BM", the file size, a reserved field and the offset of the
  // pixels. That offset is 54 for a 24-bit file and 54 + 1024 = 1078 for an 8-bit one, figures
  // that the tests of damaged files rely on.
  Put32(file, 14 + header.size() + bits.size()), Put32(file, 0), Put32(file, 14 + header.size());
  return file + header + bits;
}

std::string Bmp24(int w, int h, const std::function<COLORREF(int, int)>& colour) {
  return EncodeBmp(Format::Rgb24, w, h, [](int, int) { return 0; }, colour);
}

// A playlist-editor bitmap whose every pixel differs from its neighbours, a little larger than
// the pieces need.
COLORREF SkinColour(int x, int y) { return RGB(x * 2 + 1, y * 3 + 2, (x + y) % 7 * 30 + 5); }
// The left end starts at column 72, row 42 of the skin's bitmap and the tile at column 72, row 57.
// With pieces of 25 x 14 the last column used is 96 and the last row 70, so a usable bitmap
// measures at least 97 x 71.
COLORREF SkinLeft(int x, int y) { return SkinColour(72 + x, 42 + y); }
COLORREF SkinTile(int x, int y) { return SkinColour(72 + x, 57 + y); }
std::string PleditBmp(int w = 100, int h = 75) { return Bmp24(w, h, SkinColour); }

// A skin folder under the temporary folder, removed with its files at the end.
class SkinDir {
 public:
  SkinDir() {
    char tmp[MAX_PATH];
    GetTempPathA(MAX_PATH, tmp);
    static int serial = 0;
    // The process number keeps parallel test programs apart and the serial number keeps the
    // folders of one program apart, so no test finds files left by another.
    path_ = std::string(tmp) + "lyrane skin " + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++serial);
    CreateDirectoryA(path_.c_str(), nullptr);
  }
  ~SkinDir() {
    // A folder must be empty to be removed, so its files go first. Names written twice or already
    // removed merely make DeleteFileA fail. An entry created by other means than Write isn't in
    // files_ and has to be deleted by the test itself.
    for (const std::string& f : files_) DeleteFileA((path_ + "\\" + f).c_str());
    RemoveDirectoryA(path_.c_str());
  }
  void Write(const std::string& name, const std::string& content) {
    // CREATE_ALWAYS replaces an existing file, so a test can write the same name again to change a
    // skin. A failed assertion leaves this method but not the test that called it.
    HANDLE h = CreateFileA((path_ + "\\" + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD put = 0;
    WriteFile(h, content.data(), static_cast<DWORD>(content.size()), &put, nullptr);
    CloseHandle(h);
    files_.push_back(name);
  }
  // Gives the file a last-write time `days` after a fixed date.
  void Touch(const std::string& name, int days) {
    HANDLE h = CreateFileA((path_ + "\\" + name).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // The fields are year, month, day of the week, day, hour and so on: noon on the first of
    // January. Setting times explicitly makes two versions of a file differ in time even when they
    // are written within one tick of the clock.
    SYSTEMTIME st = {2020, 1, 0, 1, 12, 0, 0, 0};
    FILETIME ft;
    SystemTimeToFileTime(&st, &ft);
    ULARGE_INTEGER t = {{ft.dwLowDateTime, ft.dwHighDateTime}};
    // File times count units of 100 nanoseconds, and a day has 24 * 3600 * 10,000,000 =
    // 864,000,000,000 of them.
    t.QuadPart += static_cast<ULONGLONG>(days) * 864000000000ULL;
    ft.dwLowDateTime = t.LowPart, ft.dwHighDateTime = t.HighPart;
    EXPECT_TRUE(SetFileTime(h, nullptr, nullptr, &ft));
    CloseHandle(h);
  }
  void Remove(const std::string& name) { DeleteFileA((path_ + "\\" + name).c_str()); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::vector<std::string> files_;
};

// The bar's options with the two fields that the look tests vary. An empty FontColor means no
// override of the text colour.
struct Options : TrackInfoOptions {
  explicit Options(const std::string& fontColor = "", const std::string& fontName = "Tahoma") {
    FontColor = fontColor;
    FontName = fontName;
  }
};

// Closes every error box of this process while alive and counts them, so a box where none is
// expected fails the test instead of hanging it.
class Boxes {
 public:
  Boxes() {
    // A message box blocks the thread that shows it until someone closes it, so the watching has
    // to be done on a thread of its own.
    thread_ = std::thread([this] {
      while (!stop_) {
        if (HWND box = uitest::FindTopWindow("#32770", "")) {
          char caption[256] = {};
          GetWindowTextA(box, caption, sizeof caption);
          {
            std::lock_guard<std::mutex> lock(mu_);
            // The caption is stored before the box is told to close. Once the call that showed the
            // box returns, the test can therefore read captions() straight away without missing
            // it.
            captions_.push_back(caption);
          }
          // Sent as if OK had been pressed. The wait after it lasts until the window is gone, so
          // that the next pass doesn't count the same box twice; stop_ ends that wait too.
          SendMessageA(box, WM_COMMAND, IDOK, 0);
          while (IsWindow(box) && !stop_) Sleep(10);
        }
        Sleep(20);
      }
    });
  }
  ~Boxes() {
    // The flag must be set before the join, or the loop would go on and the join would never
    // return.
    stop_ = true;
    thread_.join();
  }
  std::vector<std::string> captions() {
    // Returns a copy made under the lock, since the watching thread may still add to the list.
    std::lock_guard<std::mutex> lock(mu_);
    return captions_;
  }

 private:
  std::atomic<bool> stop_{false};
  std::mutex mu_;
  std::vector<std::string> captions_;
  std::thread thread_;
};

// ---- The built-in look -------------------------------------------------------------------------

TEST(TrackInfoLook, BuiltInPiecesAreDrawnAsDescribed) {
  TrackInfoLook look(GetModuleHandleA(nullptr));
  look.LoadDefaultSkin(Options());
  EXPECT_EQ(ComparePiece(look.Left(), BuiltInLeft), "");
  EXPECT_EQ(ComparePiece(look.Tile(), BuiltInTile), "");
  EXPECT_EQ(ComparePiece(look.Right(), [](int x, int y) { return BuiltInLeft(W - 1 - x, y); }), "");
  EXPECT_EQ(look.FontColor(), kGreen);
  EXPECT_EQ(look.KeyColor(), kBlack);
}

TEST(TrackInfoLook, FontIsTheTypefaceAtSevenPoints) {
  TrackInfoLook look(GetModuleHandleA(nullptr));
  HDC dc = GetDC(nullptr);
  // A negative height asks for the size of the characters without the internal leading. At 96 dots
  // per inch it is -(7 * 96 / 72), rounded to -9. The expected value comes from the screen's own
  // resolution, so the test holds at other settings.
  const LONG height = -MulDiv(7, GetDeviceCaps(dc, LOGPIXELSY), 72);
  ReleaseDC(nullptr, dc);
  for (const char* face : {"Tahoma", "Courier New"}) {
    SCOPED_TRACE(face);
    look.LoadDefaultSkin(Options("", face));
    LOGFONTA lf = {};
    // GetObjectA returns the font as it was requested, not the face that the system picks when
    // drawing, so the test doesn't depend on the typeface being installed.
    ASSERT_TRUE(GetObjectA(look.Font(), sizeof lf, &lf));
    EXPECT_STREQ(lf.lfFaceName, face);
    EXPECT_EQ(lf.lfHeight, height);
  }
}

// The tile brush paints the tile repeated, and follows a reload from a skin.
TEST(TrackInfoLook, TileBrushRepeatsTheCurrentTile) {
  SkinDir skin;
  skin.Write("pledit.bmp", PleditBmp());
  TrackInfoLook look(GetModuleHandleA(nullptr));
  // One object goes through both loads, built-in first. A brush kept from the first load would
  // still paint the old tile in the second round and be counted as mismatches.
  for (bool fromSkin : {false, true}) {
    SCOPED_TRACE(fromSkin ? "skin" : "built-in");
    look.LoadSkin(fromSkin ? skin.path() : "", Options());
    ASSERT_TRUE(look.TileBrush());
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // The bitmap is made for the screen and not for dc, because a new memory DC holds a monochrome
    // bitmap and a canvas made to match it would lose the colours.
    HBITMAP canvas = CreateCompatibleBitmap(screen, 3 * W, H);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, canvas);
    RECT all = {0, 0, 3 * W, H};
    FillRect(dc, &all, look.TileBrush());
    int mismatches = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < 3 * W; ++x)
        if (GetPixel(dc, x, y) != (fromSkin ? SkinTile(x % W, y) : BuiltInTile(x % W, y))) ++mismatches;
    // The canvas has to leave the DC before it is deleted, as GDI doesn't delete a bitmap that is
    // still selected.
    SelectObject(dc, old);
    DeleteObject(canvas);
    DeleteDC(dc);
    EXPECT_EQ(mismatches, 0);
  }
}

// ---- Colours ----------------------------------------------------------------------------------

TEST(TrackInfoLook, ColorFromTextReadsCharactersTwoToSeven) {
  struct Case {
    const char* text;
    bool ok;
    COLORREF colour;
  };
  // Characters after the seventh are ignored, so "#12345678" reads as 123456, while "#FFFFF" is
  // one digit short. The space and the minus sign are there because common number parsers accept
  // them in some places; here they are errors.
  const Case cases[] = {
      {"#FF8000", true, RGB(255, 128, 0)},   {"#0a0B0c", true, RGB(10, 11, 12)},
      {"x123456", true, RGB(0x12, 0x34, 0x56)},  // the first character is not examined
      {"#12345678", true, RGB(0x12, 0x34, 0x56)}, {"#FFFFF", false, 0},   {"", false, 0},
      {"#GG0000", false, 0},                    {"#12 456", false, 0},   {"#-12345", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A starting value that no case expects as its result shows that a failed conversion leaves
    // the caller's colour alone.
    COLORREF colour = RGB(1, 2, 3);
    EXPECT_EQ(ColorFromText(c.text, colour), c.ok);
    EXPECT_EQ(colour, c.ok ? c.colour : RGB(1, 2, 3));
  }
}

// A text bitmap on black with a red pixel in column 2 (row 9) and a blue one in column 3 (row
// 0): a scan row by row would meet the blue one first.
COLORREF TwoDots(int x, int y) {
  // A scan by columns reaches column 2 before column 3 and returns red, although the blue pixel
  // lies higher up.
  if (x == 2 && y == 9) return RGB(255, 0, 0);
  if (x == 3 && y == 0) return RGB(0, 0, 255);
  return RGB(0, 0, 0);
}

TEST(TrackInfoLook, TextColourComesFromFontColorTextBmpOrGreen) {
  struct Case {
    const char* name;
    bool skin;
    const char* textBmp;  // "" none, "one" of one colour, "dots" TwoDots
    const char* fontColor;
    COLORREF expected;
  };
  const Case cases[] = {
      {"no skin", false, "", "", kGreen},
      {"no skin, FontColor", false, "", "#FF8000", RGB(255, 128, 0)},
      {"no skin, FontColor of 6 characters", false, "", "FF8000", kGreen},
      {"skin without text.bmp", true, "", "", kGreen},
      {"text.bmp of one colour", true, "one", "", RGB(10, 20, 30)},
      {"text.bmp scanned by columns", true, "dots", "", RGB(255, 0, 0)},
      {"FontColor before text.bmp", true, "dots", "#102030", RGB(16, 32, 48)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SkinDir skin;
    skin.Write("pledit.bmp", PleditBmp());
    // In a picture of a single colour no pixel stands out from the background, and that colour
    // itself is the expected text colour.
    if (std::string(c.textBmp) == "one") skin.Write("text.bmp", Bmp24(155, 74, [](int, int) { return RGB(10, 20, 30); }));
    if (std::string(c.textBmp) == "dots") skin.Write("text.bmp", Bmp24(155, 74, TwoDots));
    TrackInfoLook look(GetModuleHandleA(nullptr));
    look.LoadSkin(c.skin ? skin.path() : "", Options(c.fontColor));
    EXPECT_EQ(Hex(look.FontColor()), Hex(c.expected));
  }
}

// With FontColor set the skin's text.bmp is not opened: the reload opens pledit.bmp for its
// pieces and its time, and pledit.txt.
TEST(TrackInfoLook, FontColorLeavesTextBmpUnread) {
  SkinDir skin;
  skin.Write("pledit.bmp", PleditBmp());
  skin.Write("pledit.txt", "[Text]\r\nNormalBg=#000000\r\n");
  skin.Write("text.bmp", Bmp24(155, 74, TwoDots));
  TrackInfoLook withText(GetModuleHandleA(nullptr)), withOverride(GetModuleHandleA(nullptr));
  withText.LoadSkin(skin.path(), Options());
  withOverride.LoadSkin(skin.path(), Options("#102030"));
  // Both objects are new, so both read the skin completely and the difference of one open is
  // text.bmp alone.
  EXPECT_EQ(withOverride.FileOpens(), withText.FileOpens() - 1);
  EXPECT_EQ(withOverride.FontColor(), RGB(16, 32, 48));
}

TEST(TrackInfoLook, KeyColourIsNormalBgOfSectionText) {
  struct Case {
    const char* name;
    const char* ini;  // nullptr: no pledit.txt
    COLORREF key;
  };
  const Case cases[] = {
      {"NormalBg", "[Text]\r\nNormal=#00FF00\r\nNormalBg=#FF00FF\r\n", RGB(255, 0, 255)},
      {"section in capitals", "[TEXT]\r\nNormalBg=#204060\r\n", RGB(0x20, 0x40, 0x60)},
      {"no pledit.txt", nullptr, kBlack},
      {"no section TEXT", "[Other]\r\nNormalBg=#FF00FF\r\n", kBlack},
      {"no key NormalBg", "[Text]\r\nNormal=#FF00FF\r\n", kBlack},
      {"value too short", "[Text]\r\nNormalBg=#FF00F\r\n", kBlack},
      {"value not hexadecimal", "[Text]\r\nNormalBg=#FF00FG\r\n", kBlack},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SkinDir skin;
    skin.Write("pledit.bmp", PleditBmp());
    // Gives the text a colour other than the default green, so the check below can tell a kept
    // colour from a reset one.
    skin.Write("text.bmp", Bmp24(155, 74, [](int, int) { return RGB(10, 20, 30); }));
    if (c.ini) skin.Write("pledit.txt", c.ini);
    TrackInfoLook look(GetModuleHandleA(nullptr));
    look.LoadSkin(skin.path(), Options());
    EXPECT_EQ(Hex(look.KeyColor()), Hex(c.key));
    // A bad key colour leaves the steps before it in force.
    EXPECT_EQ(look.FontColor(), RGB(10, 20, 30));
    EXPECT_EQ(ComparePiece(look.Tile(), SkinTile), "");
  }
}

// An invalid FontColor shows an error box each time the built-in look is loaded; the colours
// keep their earlier values and the bar keeps its pieces.
TEST(TrackInfoLook, InvalidFontColorShowsAnErrorAndKeepsTheColours) {
  SkinDir skin;
  skin.Write("pledit.bmp", PleditBmp());
  skin.Write("pledit.txt", "[Text]\r\nNormalBg=#FF00FF\r\n");
  TrackInfoLook look(GetModuleHandleA(nullptr));
  // Sets both colours to values other than the defaults, green and black. Otherwise the checks
  // below couldn't tell kept colours from reset ones.
  look.LoadSkin(skin.path(), Options("#FF8000"));
  ASSERT_EQ(look.FontColor(), RGB(255, 128, 0));
  ASSERT_EQ(look.KeyColor(), RGB(255, 0, 255));
  const std::string caption = ErrorCaption("TfrmTrackInfo.LoadDefaultSkin");

  {
    Boxes boxes;
    look.LoadDefaultSkin(Options("#GG0000"));
    EXPECT_EQ(boxes.captions(), std::vector<std::string>{caption});
  }
  EXPECT_EQ(look.FontColor(), RGB(255, 128, 0));
  EXPECT_EQ(look.KeyColor(), RGB(255, 0, 255));
  EXPECT_EQ(BuiltInDifference(look), "");
  EXPECT_TRUE(look.Font());

  // A skin reload: the box of the built-in look, then the skin's pieces without another box.
  skin.Touch("pledit.bmp", 3);
  {
    Boxes boxes;
    // The new time of pledit.bmp forces a full reload, which goes through the built-in look before
    // the skin's pieces. The list must hold exactly one caption: the built-in step reports the bad
    // FontColor and the skin step doesn't repeat it.
    look.LoadSkin(skin.path(), Options("#GG0000"));
    EXPECT_EQ(boxes.captions(), std::vector<std::string>{caption});
  }
  EXPECT_EQ(look.FontColor(), RGB(255, 128, 0));
  EXPECT_EQ(look.KeyColor(), RGB(255, 0, 255));
  EXPECT_EQ(ComparePiece(look.Left(), SkinLeft), "");
  EXPECT_EQ(ComparePiece(look.Tile(), SkinTile), "");
}

// ---- Skin pieces and the cache ----------------------------------------------------------------

TEST(TrackInfoLook, SkinPiecesComeFromPleditBmp) {
  SkinDir skin;
  skin.Write("pledit.bmp", PleditBmp());
  TrackInfoLook look(GetModuleHandleA(nullptr));
  look.LoadSkin(skin.path(), Options());
  EXPECT_EQ(ComparePiece(look.Left(), SkinLeft), "");
  EXPECT_EQ(ComparePiece(look.Tile(), SkinTile), "");
  // The skin supplies no right end of its own; it is the left end mirrored.
  EXPECT_EQ(ComparePiece(look.Right(), [](int x, int y) { return SkinLeft(W - 1 - x, y); }), "");
  EXPECT_EQ(look.LastSkinDir(), skin.path());

  // Winamp's base skin: the built-in look again, at every show.
  look.LoadSkin("", Options());
  EXPECT_EQ(BuiltInDifference(look), "");
  const int opens = look.FileOpens();
  look.LoadSkin("", Options());
  EXPECT_EQ(BuiltInDifference(look), "");
  // The built-in look comes from the program's resources, so loading it opens no file.
  EXPECT_EQ(look.FileOpens(), opens);
}

TEST(TrackInfoLook, AnUnchangedSkinIsNotReadAgain) {
  SkinDir skin;
  skin.Write("pledit.bmp", PleditBmp());
  skin.Write("pledit.txt", "[Text]\r\nNormalBg=#FF00FF\r\n");
  skin.Write("text.bmp", Bmp24(155, 74, TwoDots));
  skin.Touch("pledit.bmp", 1);
  TrackInfoLook look(GetModuleHandleA(nullptr));
  look.LoadSkin(skin.path(), Options());
  ASSERT_EQ(ComparePiece(look.Tile(), SkinTile), "");

  // Shown again: one open for the time of pledit.bmp, nothing else.
  int opens = look.FileOpens();
  look.LoadSkin(skin.path(), Options());
  EXPECT_EQ(look.FileOpens(), opens + 1);
  EXPECT_EQ(ComparePiece(look.Tile(), SkinTile), "");
  EXPECT_EQ(look.FontColor(), RGB(255, 0, 0));

  // pledit.bmp edited: a new last-write time reloads it.
  skin.Write("pledit.bmp", Bmp24(100, 75, [](int x, int y) { return RGB(200, x, y); }));
  skin.Touch("pledit.bmp", 2);
  opens = look.FileOpens();
  look.LoadSkin(skin.path(), Options());
  // More than the single open of the time check means that the skin's files were really read.
  EXPECT_GT(look.FileOpens(), opens + 1);
  EXPECT_EQ(ComparePiece(look.Tile(), [](int x, int y) { return RGB(200, 72 + x, 57 + y); }), "");

  // The same content under another folder name is a different skin.
  opens = look.FileOpens();
  // The trailing backslash names the same folder, but the remembered name is compared as text, so
  // the skin counts as changed.
  look.LoadSkin(skin.path() + "\\", Options());
  EXPECT_GT(look.FileOpens(), opens + 1);

  // pledit.bmp gone from the current skin: the built-in look.
  look.LoadSkin(skin.path(), Options());
  skin.Remove("pledit.bmp");
  look.LoadSkin(skin.path(), Options());
  EXPECT_EQ(BuiltInDifference(look), "");
  EXPECT_EQ(look.FontColor(), kGreen);
}

// ---- Bitmap formats ---------------------------------------------------------------------------

// The pieces from pledit.bmp in each format skins are saved in match the file's colours and
// what the system makes of the same file.
TEST(TrackInfoLook, PleditBmpInEveryFormatGivesTheSystemsPixels) {
  struct Case {
    const char* name;
    Format format;
  };
  const Case cases[] = {
      {"1 bit", Format::Pal1},     {"4 bits", Format::Pal4},       {"8 bits", Format::Pal8},
      {"RLE4", Format::Rle4},      {"RLE8", Format::Rle8},         {"OS/2 8 bits", Format::Os2Pal8},
      {"16 bits", Format::Rgb555}, {"16 bits 5-6-5", Format::Rgb565}, {"24 bits", Format::Rgb24},
      {"24 bits top-down", Format::Rgb24TopDown}, {"32 bits", Format::Rgb32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SkinDir skin;
    const int n = PaletteSize(c.format);
    // Dividing x by 3 gives runs of three pixels for the compressed formats, and y * 5 makes
    // neighbouring rows differ. The tile's first pixel is at (72, 57): 24 + 285 = 309, which is
    // entry 53 of 256, 5 of 16 or 1 of 2. Formats without a palette have n = 0 and must not reach
    // the remainder.
    skin.Write("pledit.bmp", EncodeBmp(c.format, 100, 75, [n](int x, int y) { return n ? (x / 3 + y * 5) % n : 0; },
                                       SkinColour));
    TrackInfoLook look(GetModuleHandleA(nullptr));
    look.LoadSkin(skin.path(), Options());
    // What the file says.
    if (n)
      EXPECT_EQ(ComparePiece(look.Tile(), [n](int x, int y) { return PaletteColour(((72 + x) / 3 + (57 + y) * 5) % n); }),
                "");
    else if (c.format != Format::Rgb555 && c.format != Format::Rgb565)
      EXPECT_EQ(ComparePiece(look.Tile(), SkinTile), "");
    // What the system reads from the file (Wine leaves a top-down file black).
    if (c.format == Format::Rgb24TopDown) continue;
    HBITMAP system = static_cast<HBITMAP>(
        LoadImageA(nullptr, (skin.path() + "\\pledit.bmp").c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    ASSERT_TRUE(system);
    int w = 0, h = 0;
    // The system's picture is read whole, so the pieces below are looked up at their places in it:
    // row 42 or 57 and column 72. For the 16-bit formats, whose colours are rounded, this is the
    // one check of the pixels.
    const std::vector<COLORREF> px = Pixels(system, w, h);
    DeleteObject(system);
    ASSERT_EQ(w, 100);
    ASSERT_EQ(h, 75);
    EXPECT_EQ(ComparePiece(look.Left(), [&](int x, int y) { return px[(42 + y) * w + 72 + x]; }), "");
    EXPECT_EQ(ComparePiece(look.Tile(), [&](int x, int y) { return px[(57 + y) * w + 72 + x]; }), "");
  }
}

// ---- Bad skins --------------------------------------------------------------------------------

std::string Truncated(const std::string& s, size_t n) { return s.substr(0, n); }

// Overwrites four bytes of a copy, lowest first; at + 4 must not exceed the length. Offsets used
// by the tests: 2 file size, 10 pixel offset, 14 header size, 18 width, 22 height, 30 compression,
// 34 image size.
std::string WithU32(std::string s, size_t at, unsigned v) {
  for (int i = 0; i < 4; ++i) s[at + i] = char(v >> (8 * i) & 255);
  return s;
}

TEST(TrackInfoLook, ABadPleditBmpLeavesTheBuiltInLookWithoutAMessage) {
  const std::string good = PleditBmp();
  const std::string pal8 = EncodeBmp(Format::Pal8, 100, 75, [](int x, int y) { return (x + y) % 256; }, SkinColour);
  const std::string rle8 = EncodeBmp(Format::Rle8, 100, 75, [](int x, int) { return x / 10; }, SkinColour);
  struct Case {
    const char* name;
    const char* file;  // nullptr: no pledit.bmp
    std::string content;
  };
  // The limits are missed narrowly: 96 columns are one short of 72 + 25, and 70 rows one short of
  // 57 + 14. A cut at 54 + 100 leaves 25 of 256 palette entries, and 0xFFFFFF9C is -100 as a
  // signed width.
  const Case cases[] = {
      {"no pledit.bmp", nullptr, ""},
      {"empty file", "pledit.bmp", ""},
      {"not a bitmap", "pledit.bmp", "[Text]\r\nNormalBg=#FF00FF\r\n"},
      {"header only", "pledit.bmp", Truncated(good, 54)},
      {"pixels cut short", "pledit.bmp", Truncated(good, good.size() - 1)},
      {"palette cut short", "pledit.bmp", Truncated(pal8, 54 + 100)},
      {"96 pixels wide", "pledit.bmp", PleditBmp(96, 75)},
      {"70 pixels high", "pledit.bmp", PleditBmp(100, 70)},
      {"width beyond the data", "pledit.bmp", WithU32(good, 18, 100000)},
      {"height beyond the data", "pledit.bmp", WithU32(good, 22, 5000)},
      {"negative width", "pledit.bmp", WithU32(good, 18, 0xFFFFFF9C)},
      {"pixel offset past the end", "pledit.bmp", WithU32(good, 10, 0x7FFFFFF0)},
      {"header size past the end", "pledit.bmp", WithU32(good, 14, 0x7FFFFFF0)},
      {"unknown compression", "pledit.bmp", WithU32(good, 30, 9)},
      {"RLE8 image size past the end", "pledit.bmp", WithU32(Truncated(rle8, rle8.size() / 2), 34, 0x7FFFFFF0)},
      {"a folder named pledit.bmp", "pledit.bmp\\", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SkinDir skin;
    // A trailing backslash in the case's file name asks for a folder in place of the file, which
    // exists by name but can't be read as one.
    if (c.file && std::string(c.file).back() == '\\')
      CreateDirectoryA((skin.path() + "\\pledit.bmp").c_str(), nullptr);
    else if (c.file)
      skin.Write(c.file, c.content);
    TrackInfoLook look(GetModuleHandleA(nullptr));
    Boxes boxes;
    look.LoadSkin(skin.path(), Options());
    EXPECT_EQ(BuiltInDifference(look), "");
    EXPECT_EQ(look.FontColor(), kGreen);
    EXPECT_TRUE(boxes.captions().empty());
    // This folder is unknown to SkinDir and would keep its destructor from removing the skin
    // folder. In the other cases the call fails and changes nothing, as pledit.bmp is then a file
    // or absent.
    RemoveDirectoryA((skin.path() + "\\pledit.bmp").c_str());
  }
  // The smallest that holds both pieces is enough.
  SkinDir skin;
  skin.Write("pledit.bmp", PleditBmp(97, 71));
  TrackInfoLook look(GetModuleHandleA(nullptr));
  look.LoadSkin(skin.path(), Options());
  EXPECT_EQ(ComparePiece(look.Tile(), SkinTile), "");
}

// Every shorter copy of a good file is refused as a whole.
TEST(TrackInfoLook, EveryTruncatedPleditBmpIsRefused) {
  const std::string pal4 = EncodeBmp(Format::Pal4, 97, 71, [](int x, int y) { return (x + y) % 16; }, SkinColour);
  SkinDir skin;
  int accepted = 0;
  // 14 + 40 + 64 = 118 bytes come before the pixels. Each length up to 140 is tried, so every cut
  // within the headers and the palette is covered; after that steps of 37 keep the test short. The
  // full length is left out.
  for (size_t n = 0; n < pal4.size(); n += n < 140 ? 1 : 37) {
    skin.Write("pledit.bmp", Truncated(pal4, n));
    // A new object each time has no remembered skin, so a copy written within the same clock tick
    // as the last one is still read.
    TrackInfoLook look(GetModuleHandleA(nullptr));
    look.LoadSkin(skin.path(), Options());
    if (!BuiltInDifference(look).empty()) ++accepted, ADD_FAILURE() << "accepted " << n << " bytes";
  }
  EXPECT_EQ(accepted, 0);
}

// Runs and jumps of a compressed bitmap that leave the picture or the file are cut off there.
TEST(TrackInfoLook, CompressedRunsOutsideThePictureAreDropped) {
  std::string rle = EncodeBmp(Format::Rle8, 100, 75, [](int, int) { return 3; }, SkinColour);
  // Each row is four bytes, 100 3 0 0, and the bitmap ends with 0 1. Cutting four bytes leaves all
  // 75 rows drawn and the position at the right end of the last one, the top row, where each
  // case's tail takes over.
  const size_t bits = rle.size() - 4;  // the last row's end and the bitmap's end
  struct Case {
    const char* name;
    std::string tail;
  };
  // The lengths are given explicitly because the tails contain zero bytes. In turn they jump 255
  // rows on and draw there, promise 255 literal pixels but bring two, draw 765 pixels beyond the
  // edge, and stop in the middle of a pair.
  const Case cases[] = {
      {"jump past the bottom", std::string("\0\2\0\xff\x05\x07", 6)},
      {"long absolute run at the end", std::string("\0\xff\x01\x02", 4)},
      {"run past the right edge", std::string("\xff\x04\xff\x04\xff\x04", 6)},
      {"lone byte", std::string("\x05", 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SkinDir skin;
    std::string file = rle.substr(0, bits) + c.tail;
    file = WithU32(file, 2, static_cast<unsigned>(file.size()));
    // The sizes are corrected to match the new tail, so that the run data is the one thing wrong
    // with the file. For the jump: 1376 + 6 = 1382 bytes in all, less 1078 before the pixels,
    // gives 304.
    file = WithU32(file, 34, static_cast<unsigned>(file.size() - (54 + 1024)));
    skin.Write("pledit.bmp", file);
    TrackInfoLook look(GetModuleHandleA(nullptr));
    look.LoadSkin(skin.path(), Options());
    EXPECT_EQ(ComparePiece(look.Tile(), [](int, int) { return PaletteColour(3); }), "");
  }
}

TEST(TrackInfoLook, AMissingSkinFolderGivesTheBuiltInLook) {
  TrackInfoLook look(GetModuleHandleA(nullptr));
  Boxes boxes;
  look.LoadSkin("C:\\no such skin folder", Options());
  EXPECT_EQ(BuiltInDifference(look), "");
  EXPECT_EQ(look.FontColor(), kGreen);
  EXPECT_EQ(look.KeyColor(), kBlack);
  // The second load repeats the same folder name: a missing skin must not be taken for an
  // unchanged one that is already loaded.
  look.LoadSkin("C:\\no such skin folder", Options());
  EXPECT_EQ(BuiltInDifference(look), "");
  EXPECT_TRUE(boxes.captions().empty());
}

// A bad text.bmp keeps the colours the reload had set so far, the skin's pieces stay.
TEST(TrackInfoLook, ABadTextBmpKeepsTheColoursSoFar) {
  SkinDir skin;
  skin.Write("pledit.bmp", PleditBmp());
  skin.Write("pledit.txt", "[Text]\r\nNormalBg=#FF00FF\r\n");
  skin.Write("text.bmp", "no bitmap");
  TrackInfoLook look(GetModuleHandleA(nullptr));
  look.LoadSkin(skin.path(), Options());
  EXPECT_EQ(look.FontColor(), kGreen);
  // pledit.txt asks for RGB(255, 0, 255), yet the key colour stays black: the text colour is
  // worked out first, and its failure ends the colour steps before NormalBg is applied.
  EXPECT_EQ(look.KeyColor(), kBlack);
  EXPECT_EQ(ComparePiece(look.Tile(), SkinTile), "");
}

}  // namespace
