#include "trackinfo/look_win.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "base/errors_win.h"
#include "base/files_win.h"
#include "base/textutil.h"
#include "base/widetext_win.h"
#include "trackinfo/skinbitmap.h"

namespace lyrane {

namespace {

constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlack = RGB(0, 0, 0);
// Skin files are small; anything larger is not a skin bitmap and is not read into memory.
constexpr std::uint64_t kMaxSkinFileSize = 32LL << 20;

COLORREF ToColorRef(std::uint32_t rgb) { return RGB(rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF); }

BITMAPINFO PieceInfo(int width, int height) {
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = width;
  bi.bmiHeader.biHeight = -height;  // top row first
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  return bi;
}

// A 32-bit piece of kPieceWidth x kPieceHeight from the top-row-first pixels `src` (stride
// `srcWidth`), starting at (x, y).
UniqueBitmap MakePiece(const std::uint32_t* src, int srcWidth, int x, int y) {
  const int w = TrackInfoLook::kPieceWidth, h = TrackInfoLook::kPieceHeight;
  BITMAPINFO bi = PieceInfo(w, h);
  void* bits = nullptr;
  UniqueBitmap bmp(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!bmp || !bits) throw std::runtime_error("Out of system resources: cannot create a bitmap");
  GdiFlush();
  auto* dst = static_cast<std::uint32_t*>(bits);
  for (int row = 0; row < h; ++row)
    for (int col = 0; col < w; ++col)
      dst[row * w + col] = src[static_cast<std::size_t>(y + row) * srcWidth + x + col] & 0xFFFFFF;
  return bmp;
}

// The pixels of any bitmap, top row first, as 0x00RRGGBB.
std::vector<std::uint32_t> PixelsOf(HBITMAP bmp, int& width, int& height) {
  BITMAP info = {};
  if (!GetObjectW(bmp, sizeof info, &info)) throw std::runtime_error("Invalid bitmap");
  width = info.bmWidth;
  height = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
  std::vector<std::uint32_t> px(static_cast<std::size_t>(width) * height);
  BITMAPINFO bi = PieceInfo(width, height);
  const WindowDc screen(nullptr);
  const int rows = GetDIBits(screen.get(), bmp, 0, height, px.data(), &bi, DIB_RGB_COLORS);
  if (rows != height) throw std::runtime_error("Cannot read a bitmap");
  return px;
}

// A piece from the bitmap resource `name` of `module`.
UniqueBitmap ResourcePiece(HMODULE module, const char* name) {
  const UniqueBitmap res(
      static_cast<HBITMAP>(LoadImageW(module, Widen(name).c_str(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
  if (!res) throw std::runtime_error(std::string("Resource ") + name + " not found");
  int w = 0, h = 0;
  const std::vector<std::uint32_t> px = PixelsOf(res.get(), w, h);
  if (w < TrackInfoLook::kPieceWidth || h < TrackInfoLook::kPieceHeight)
    throw std::runtime_error(std::string("Resource ") + name + " is too small");
  return MakePiece(px.data(), w, 0, 0);
}

// `piece` drawn at `width` x `height` into a new 32-bit piece; HALFTONE blends for a smooth
// scale, COLORONCOLOR repeats pixels for a whole step.
UniqueBitmap StretchPiece(HBITMAP piece, int width, int height, bool smooth) {
  BITMAPINFO bi = PieceInfo(width, height);
  void* bits = nullptr;
  UniqueBitmap bmp(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!bmp || !bits) throw std::runtime_error("Out of system resources: cannot create a bitmap");
  BITMAP info = {};
  GetObjectW(piece, sizeof info, &info);
  const UniqueMemoryDc src(CreateCompatibleDC(nullptr)), dst(CreateCompatibleDC(nullptr));
  const SelectGuard from(src.get(), piece), to(dst.get(), bmp.get());
  SetStretchBltMode(dst.get(), smooth ? HALFTONE : COLORONCOLOR);
  SetBrushOrgEx(dst.get(), 0, 0, nullptr);
  StretchBlt(dst.get(), 0, 0, width, height, src.get(), 0, 0, info.bmWidth, std::abs(info.bmHeight), SRCCOPY);
  GdiFlush();
  return bmp;
}

bool FileExists(const std::string& path) {
  const DWORD attr = GetFileAttributesW(WidePath(path).c_str());
  return attr != INVALID_FILE_ATTRIBUTES && !(attr & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

bool ColorFromText(const std::string& text, COLORREF& colour) {
  if (text.size() < 7) return false;
  unsigned value = 0;
  for (std::size_t i = 1; i < 7; ++i) {
    const int d = HexValue(text[i]);
    if (d < 0) return false;
    value = value << 4 | static_cast<unsigned>(d);
  }
  colour = ToColorRef(value);
  return true;
}

TrackInfoLook::TrackInfoLook(HMODULE resources) : resources_(resources) {}

TrackInfoLook::~TrackInfoLook() = default;

UniqueBitmap TrackInfoLook::FlipHorizontal(HBITMAP source) {
  try {
    int w = 0, h = 0;
    std::vector<std::uint32_t> px = PixelsOf(source, w, h);
    for (int y = 0; y < h; ++y) {
      std::uint32_t* row = &px[static_cast<std::size_t>(y) * w];
      for (int x = 0; x < w / 2; ++x) std::swap(row[x], row[w - x - 1]);
    }
    if (w < kPieceWidth || h < kPieceHeight) throw std::runtime_error("Invalid bitmap size");
    return MakePiece(px.data(), w, 0, 0);
  } catch (...) {
    ReportCurrentException("TfrmTrackInfo.FlipHorizontal");
    return UniqueBitmap();
  }
}

void TrackInfoLook::SetTileBrush() {
  UniqueBrush brush(CreatePatternBrush(tile_.get()));
  if (!brush) throw std::runtime_error("Out of system resources: cannot create a brush");
  tileBrush_ = std::move(brush);
}

void TrackInfoLook::SetDpi(int dpi) {
  if (dpi <= 0 || dpi == dpi_) return;
  dpi_ = dpi;
  lastSkinDir_.clear();  // the next LoadSkin reads the skin again, at the new scale
  hasSkinTime_ = false;
}

double TrackInfoLook::Scale() const { return skinned_ ? std::max(1, dpi_ / 96) : dpi_ / 96.0; }

int TrackInfoLook::PieceHeight() const { return static_cast<int>(kPieceHeight * Scale() + 0.5); }

void TrackInfoLook::ScalePieces() {
  const double scale = Scale();
  if (scale == 1.0) return;
  const int w = static_cast<int>(kPieceWidth * scale + 0.5), h = PieceHeight();
  for (UniqueBitmap* piece : {&left_, &tile_, &right_})
    if (piece->get()) *piece = StretchPiece(piece->get(), w, h, !skinned_);
}

void TrackInfoLook::SetFont(const std::string& name) {
  // 7 points at the look's scale, so the text grows with the pieces and always fits them.
  const LONG height = -MulDiv(7, static_cast<int>(96 * Scale() + 0.5), 72);
  // The same font is kept, so a text layer that holds it selected is not left with a dead one.
  if (font_ && name == fontName_ && height == fontHeight_) return;
  LOGFONTW lf = {};
  lf.lfHeight = height;
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
  lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  lf.lfQuality = DEFAULT_QUALITY;
  lf.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
  // The face name is UTF-8 from the settings; a name the code page lacks still finds its font.
  const std::wstring face = Widen(name);
  face.copy(lf.lfFaceName, LF_FACESIZE - 1);
  UniqueFont font(CreateFontIndirectW(&lf));
  if (!font) throw std::runtime_error("Out of system resources: cannot create the font " + name);
  font_ = std::move(font);
  fontName_ = name;
  fontHeight_ = height;
}

bool TrackInfoLook::SkinFileTime(const std::string& path, FILETIME& time) {
  const UniqueFile f(
      CreateFileW(WidePath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                  nullptr));
  if (!f) return false;
  ++fileOpens_;
  return GetFileTime(f.get(), nullptr, nullptr, &time) != 0;
}

std::string TrackInfoLook::ReadSkinFile(const std::string& path) {
  std::string data = ReadWholeFile(path, kMaxSkinFileSize, FILE_SHARE_READ | FILE_SHARE_WRITE);
  ++fileOpens_;
  return data;
}

void TrackInfoLook::LoadDefaultSkin(const TrackInfoOptions& options) {
  try {
    skinned_ = false;
    tile_ = ResourcePiece(resources_, "TI_TILE");
    left_ = ResourcePiece(resources_, "TI_LEFT");
    if (UniqueBitmap right = FlipHorizontal(left_.get())) right_ = std::move(right);
    ScalePieces();
    SetTileBrush();
    SetFont(options.FontName);
    COLORREF colour = kGreen;
    if (options.FontColor.size() == 7 && !ColorFromText(options.FontColor, colour))
      throw std::runtime_error("'" + options.FontColor + "' is not a valid colour (#RRGGBB)");
    fontColor_ = colour;
    keyColor_ = kBlack;
  } catch (...) {
    ReportCurrentException("TfrmTrackInfo.LoadDefaultSkin");
  }
}

void TrackInfoLook::LoadSkinFiles(const std::string& skinDir, const TrackInfoOptions& options) {
  const std::string file = ReadSkinFile(skinDir + "\\pledit.bmp");
  SkinBitmap pledit;
  if (!DecodeBitmapFile(reinterpret_cast<const std::uint8_t*>(file.data()), file.size(), pledit)) throw std::runtime_error("pledit.bmp is no bitmap");
  // The pieces lie at (72, 42) and (72, 57); a smaller bitmap has none.
  if (pledit.width < 72 + kPieceWidth || pledit.height < 57 + kPieceHeight)
    throw std::runtime_error("pledit.bmp is too small");
  UniqueBitmap left = MakePiece(pledit.pixels.data(), pledit.width, 72, 42);
  UniqueBitmap right = FlipHorizontal(left.get());
  UniqueBitmap tile = MakePiece(pledit.pixels.data(), pledit.width, 72, 57);
  left_ = std::move(left);
  if (right) right_ = std::move(right);
  tile_ = std::move(tile);
  // The skin's pieces go by whole steps, and the font with them.
  skinned_ = true;
  ScalePieces();
  SetFont(options.FontName);

  COLORREF colour = kGreen;
  if (options.FontColor.size() == 7) {
    if (!ColorFromText(options.FontColor, colour)) throw std::runtime_error("invalid FontColor");
  } else if (FileExists(skinDir + "\\text.bmp")) {
    const std::string bytes = ReadSkinFile(skinDir + "\\text.bmp");
    SkinBitmap text;
    if (!DecodeBitmapFile(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), text)) throw std::runtime_error("text.bmp is no bitmap");
    // The first pixel, column by column, that differs from the background at the top-left.
    const std::uint32_t background = text.At(0, 0) & 0xFFFFFF;
    std::uint32_t found = background;
    for (int x = 0; x < text.width && found == background; ++x)
      for (int y = 0; y < text.height; ++y)
        if ((text.At(x, y) & 0xFFFFFF) != background) {
          found = text.At(x, y) & 0xFFFFFF;
          break;
        }
    colour = ToColorRef(found);
  }
  fontColor_ = colour;

  const std::string ini = skinDir + "\\pledit.txt";
  if (FileExists(ini)) ++fileOpens_;
  wchar_t value[64] = {};
  GetPrivateProfileStringW(L"TEXT", L"NormalBg", L"#000000", value, 64, WidePath(ini).c_str());
  COLORREF key;
  if (!ColorFromText(Narrow(value), key)) throw std::runtime_error("invalid NormalBg");
  keyColor_ = key;
}

void TrackInfoLook::LoadSkin(const std::string& skinDir, const TrackInfoOptions& options) {
  try {
    const std::string pledit = skinDir + "\\pledit.bmp";
    if (!skinDir.empty() && skinDir == lastSkinDir_) {
      FILETIME time;
      if (!SkinFileTime(pledit, time)) {
        LoadDefaultSkin(options);
        return;
      }
      if (hasSkinTime_ && CompareFileTime(&time, &skinTime_) == 0) return;
    }
    LoadDefaultSkin(options);
    if (!skinDir.empty()) {
      // A skin file that is missing or bad leaves what was loaded so far, without a message.
      try {
        LoadSkinFiles(skinDir, options);
      } catch (...) {
      }
    }
    SetTileBrush();
    lastSkinDir_ = skinDir;
    hasSkinTime_ = !skinDir.empty() && SkinFileTime(pledit, skinTime_);
  } catch (...) {
    ReportCurrentException("TfrmTrackInfo.LoadSkin");
  }
}

}  // namespace lyrane
