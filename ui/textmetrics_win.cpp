#include "ui/textmetrics_win.h"

namespace lyrane {

TextMeter::TextMeter(HFONT font) : dc_(nullptr), font_(dc_.get(), font) {}

SIZE TextMeter::Extent(const std::string& text) const {
  SIZE s = {};
  GetTextExtentPoint32A(dc_.get(), text.c_str(), static_cast<int>(text.size()), &s);
  return s;
}

SIZE TextMeter::Box(const std::string& text, int width, UINT format) const {
  RECT r = {0, 0, width, 0};
  DrawTextA(dc_.get(), text.empty() ? " " : text.c_str(), -1, &r, format | DT_CALCRECT);
  return {r.right, r.bottom};
}

TEXTMETRICA TextMeter::Metrics() const {
  TEXTMETRICA tm = {};
  GetTextMetricsA(dc_.get(), &tm);
  return tm;
}

SIZE TextMeter::DialogUnitBase() const {
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  SIZE s = Extent(kLetters);
  s.cx /= 52;
  return s;
}

}  // namespace lyrane
