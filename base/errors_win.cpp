#include "base/errors_win.h"

#include "base/info_win.h"

namespace lyrane {

std::string ErrorCaption(const std::string& place) { return info().ProductTitle + ": " + place; }

void ReportError(const std::string& text, const std::string& place, HWND owner) {
  if (!owner) owner = GetActiveWindow();
  MessageBoxA(owner, text.c_str(), ErrorCaption(place).c_str(), MB_OK | MB_ICONERROR);
}

void ReportException(const std::exception& e, const std::string& place) {
  ReportError(e.what(), place, nullptr);
}

void ReportCurrentException(const std::string& place) {
  try {
    throw;
  } catch (const std::exception& e) {
    ReportException(e, place);
  } catch (...) {
    ReportError("Unknown error", place, nullptr);
  }
}

}  // namespace lyrane
