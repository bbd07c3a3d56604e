// Measuring text as it will be drawn in a font, before any window draws it: the size of a label's
// text, a row height, the dialog units of a dialog laid out by hand. Texts are UTF-8, measured
// through the W calls.
#pragma once
#include <windows.h>

#include <string>

#include "base/handles_win.h"

namespace lyrane {

// The screen's device context with a font selected for as long as the meter lives; both are
// given back when it goes. Measure several texts with one meter rather than one meter each.
class TextMeter {
 public:
  explicit TextMeter(HFONT font);
  TextMeter(const TextMeter&) = delete;
  TextMeter& operator=(const TextMeter&) = delete;

  // The width and height of one line of text, as GetTextExtentPoint32 gives it.
  SIZE Extent(const std::string& text) const;
  // The width and height the text takes as DrawText lays it out with `format` (DT_CALCRECT is
  // added): broken into lines at `width` with DT_WORDBREAK, one line per line end without it.
  // An empty text measures as one space, so that it is still one line high.
  SIZE Box(const std::string& text, int width, UINT format) const;
  TEXTMETRICW Metrics() const;
  // The font's base of dialog units: the average width of the 52 letters of the alphabet and
  // their height (a horizontal dialog unit is a quarter of the width, a vertical one an eighth of
  // the height).
  SIZE DialogUnitBase() const;

 private:
  WindowDc dc_;
  SelectGuard font_;
};

}  // namespace lyrane
