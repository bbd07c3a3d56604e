#include "ui/textmetrics_win.h"

#include "base/widetext_win.h"

namespace lyrane {

TextMeter::TextMeter(HFONT font) : dc_(nullptr), font_(dc_.get(), font) {}

SIZE TextMeter::Extent(const std::string& text) const {
  SIZE s = {};
  const std::wstring wide = Widen(text);
  GetTextExtentPoint32W(dc_.get(), wide.c_str(), static_cast<int>(wide.size()), &s);
  return s;
}

SIZE TextMeter::Box(const std::string& text, int width, UINT format) const {
  RECT r = {0, 0, width, 0};
  const std::wstring wide = text.empty() ? std::wstring(L" ") : Widen(text);
  DrawTextW(dc_.get(), wide.c_str(), static_cast<int>(wide.size()), &r, format | DT_CALCRECT);
  return {r.right, r.bottom};
}

TEXTMETRICW TextMeter::Metrics() const {
  TEXTMETRICW tm = {};
  GetTextMetricsW(dc_.get(), &tm);
  return tm;
}

SIZE TextMeter::DialogUnitBase() const {
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  SIZE s = Extent(kLetters);
  s.cx /= 52;
  return s;
}

}  // namespace lyrane
