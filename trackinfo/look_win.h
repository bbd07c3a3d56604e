// The look of the track information bar: a left end, a middle tile and a right end (the left
// end mirrored), each 25 x 14 pixels, the text font and colour, and the key colour of the text
// layer. They come from the playlist-editor pieces of Winamp's current skin, or from the
// built-in "TI_LEFT"/"TI_TILE" bitmaps of the plug-in's resources when the skin has none.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/handles_win.h"
#include "settings/config.h"

namespace lyrane {

class TrackInfoLook {
 public:
  static constexpr int kPieceWidth = 25;
  static constexpr int kPieceHeight = 14;

  // Holds the built-in look of `resources` (the module with "TI_LEFT" and "TI_TILE"); no
  // colours yet until LoadDefaultSkin runs.
  explicit TrackInfoLook(HMODULE resources);
  ~TrackInfoLook();
  TrackInfoLook(const TrackInfoLook&) = delete;
  TrackInfoLook& operator=(const TrackInfoLook&) = delete;

  // The dpi of the bar's window. The built-in look scales its pieces and font by it; a skin's
  // pieces are scaled by whole steps only (twice at 192 dpi, as Winamp's double size), so they
  // stay sharp, with the font at the same step. Takes effect at the next load; the skin is read
  // again then.
  void SetDpi(int dpi);
  // Pixels of the bar per pixel of its 96-dpi design: the dpi's ratio for the built-in look, the
  // whole step for a skin. The pieces are kPieceWidth x kPieceHeight times it.
  double Scale() const;
  int PieceHeight() const;

  // The built-in look: pieces from the resources, font `FontName` at 7 points, text colour
  // `FontColor` when it is 7 characters long (else green), key colour black. An error is shown
  // under "TfrmTrackInfo.LoadDefaultSkin" and ends the routine; what was set before it stays.
  void LoadDefaultSkin(const TrackInfoOptions& options);

  // Brings the look up to date with the skin folder `skinDir` (GetSkinName's text; empty for
  // Winamp's base skin). An unchanged folder whose "pledit.bmp" has the recorded last-write
  // time is not read again. Errors are shown under "TfrmTrackInfo.LoadSkin"; a bad skin file
  // keeps what the reload had set so far.
  void LoadSkin(const std::string& skinDir, const TrackInfoOptions& options);

  // 25 x 14 device-independent bitmaps at 96 dpi (scaled as Scale() says), owned by the look.
  HBITMAP Left() const { return left_.get(); }
  HBITMAP Tile() const { return tile_.get(); }
  HBITMAP Right() const { return right_.get(); }
  // A pattern brush of the tile, owned by the look; it follows every reload.
  HBRUSH TileBrush() const { return tileBrush_.get(); }
  HFONT Font() const { return font_.get(); }
  COLORREF FontColor() const { return fontColor_; }
  COLORREF KeyColor() const { return keyColor_; }

  // Skin files the look has opened so far (each open of "pledit.bmp", "pledit.txt" and
  // "text.bmp" counts once): shows whether a show read the skin again.
  int FileOpens() const { return fileOpens_; }
  const std::string& LastSkinDir() const { return lastSkinDir_; }

 private:
  // A mirror image of `source` as a new piece; null (after an error box) when it cannot be made.
  UniqueBitmap FlipHorizontal(HBITMAP source);
  // The skin files that a reload reads; errors end it silently.
  void LoadSkinFiles(const std::string& skinDir, const TrackInfoOptions& options);
  void SetTileBrush();
  void SetFont(const std::string& name);
  // The three pieces at the look's scale: smoothly for the built-in look, pixel by pixel for a skin.
  void ScalePieces();
  // Opens a skin file for no access only to read its last-write time; false when it cannot.
  bool SkinFileTime(const std::string& path, FILETIME& time);
  std::string ReadSkinFile(const std::string& path);

  HMODULE resources_;
  UniqueBitmap left_, tile_, right_;
  UniqueBrush tileBrush_;
  UniqueFont font_;
  std::string fontName_;
  LONG fontHeight_ = 0;
  COLORREF fontColor_ = RGB(0, 255, 0);
  COLORREF keyColor_ = RGB(0, 0, 0);
  std::string lastSkinDir_;
  FILETIME skinTime_ = {};
  bool hasSkinTime_ = false;
  int fileOpens_ = 0;
  int dpi_ = 96;
  bool skinned_ = false;  // the pieces came from a skin
};

// "#RRGGBB" as a colour: characters 2 to 7 read as hexadecimal (the first is not examined).
// False, and `colour` untouched, for a text shorter than 7 characters or a non-hex digit.
bool ColorFromText(const std::string& text, COLORREF& colour);

}  // namespace lyrane
