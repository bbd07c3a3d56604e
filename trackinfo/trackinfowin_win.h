// The track information bar: a 14-pixel, always-on-top, semi-transparent strip with the title of
// Winamp's current playlist entry and its position and length, drawn with pieces of the skin.
// It pops up by itself on a new song or play state, hides after a delay, snaps to the screen
// edges, can be dragged and widened, shows the tag tooltip of the current file, and hands the
// keys pressed on it to Winamp. Everything runs on Winamp's main thread.
#pragma once
#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/handles_win.h"
#include "player/playstatus.h"
#include "settings/config.h"
#include "trackinfo/look_win.h"
#include "trackinfo/plugman_win.h"
#include "ui/form_win.h"
#include "ui/hint_win.h"

namespace lyrane {

// What the bar needs from the layers above it; the plug-in's start-up hands it over. An empty
// one does nothing.
struct TrackInfoLinks {
  std::function<void()> showWinamp;  // the double click: Winamp's main window restored and in front
  TagReaderSource tagReaders;        // the tooltip's readers
};

class TrackInfoWnd {
 public:
  // At 96 dpi. The bar is as high as its look's pieces (scaled with the dpi, see TrackInfoLook);
  // the minimum width and the stored Width are 96-dpi pixels too, the place X, Y the screen's.
  static constexpr int kHeight = 14;
  static constexpr int kMinWidth = 275;
  // The bar's height now, at its dpi.
  int Height() const { return look_.PieceHeight(); }

  // Creates the window hidden and without owner, placed at the options' X and Y with their
  // Width; the auto popup runs when its option is on. `resources` holds the built-in look.
  // The options belong to `settings`, which must outlive the window.
  TrackInfoWnd(Settings& settings, HMODULE resources, TrackInfoLinks links = {});
  ~TrackInfoWnd();
  TrackInfoWnd(const TrackInfoWnd&) = delete;
  TrackInfoWnd& operator=(const TrackInfoWnd&) = delete;

  // Shown without taking the focus, when hidden; a visible bar is left alone.
  void ShowNoActivate();
  // Hides the bar.
  void Close();
  bool Visible() const;
  HWND hwnd() const { return form_.hwnd(); }

  // The look brought up to date with Winamp's current skin (after Winamp refreshed its skin).
  void LoadSkin();
  // Winamp set a new skin: nothing here; the bar takes it at its next show or skin refresh.
  void Update() {}

  // The configuration dialog's options, applied at once.
  void SetAutoPopup(bool on);
  void SetOpacity(int alpha);
  int Opacity() const { return opacity_; }

  // One refresh: opacity back after smart blending, the player asked, the bar drawn.
  void Refresh();
  // One auto-popup check.
  void AutoPopupCheck();

  const TrackInfoLook& look() const { return look_; }
  const HintWindow& tooltip() const { return hint_; }
  const std::string& title() const { return title_; }

 private:
  void OnShow();
  void OnClose();
  void StorePosition();
  void UpdateTrackInfo();
  void DrawTexts();
  void Paint(HDC dc);
  void ResizeBitmaps();
  void ApplyOpacity(int alpha);
  bool IsMouseOver() const;
  void MouseMove(unsigned shift);
  bool HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);
  void KeyPress(char key);
  void DragTo();
  // The look at the bar's dpi again, and the bar at its height (after the dpi or the skin changed).
  void FitToLook();
  int MinWidth() const { return form_.Scale(kMinWidth); }

  Settings& settings_;
  TrackInfoLinks links_;
  TrackInfoOptions& options_;
  Form form_;
  TrackInfoLook look_;
  HintWindow hint_;
  Timer* hideTimer_ = nullptr;     // auto-hide after Delay
  Timer* updater_ = nullptr;       // refresh, every 500 ms while visible
  Timer* popupTimer_ = nullptr;    // auto popup, every 300 ms while the option is on
  // An off-screen image of the client size: the bar (tile pattern and end pieces) and the text
  // layer (key colour with the texts on it).
  // An off-screen image: its bitmap is selected into its DC while both live (declared in the
  // order that frees them right: deselect, then the bitmap, then the DC).
  struct Layer {
    UniqueMemoryDc dc;
    UniqueBitmap bmp;
    std::optional<SelectGuard> selected;
  };
  Layer back_, text_;
  SIZE bmpSize_ = {};
  UINT dragButton_ = 0;  // the button-down message of a drag under way
  POINT dragOffset_ = {};
  int opacity_ = 255;
  bool blended_ = false;
  std::string title_;
  int length_ = 0;    // seconds
  int position_ = 0;  // milliseconds
  std::string lastPopupFile_;
  PlayingStatus lastPopupStatus_ = psStop;
  // The tooltip's text of the entry at tipPos_: the file is read once, not on every mouse move.
  int tipPos_ = -1;
  std::string tipFile_, tipText_;
};

}  // namespace lyrane
