#include "base/errors_win.h"

#include "base/info_win.h"
#include "base/tr.h"

namespace lyrane {

std::string ErrorCaption(const std::string& place) { return info().ProductTitle + ": " + place; }

void ReportError(const std::string& text, const std::string& place, HWND owner) {
  if (!owner) owner = GetActiveWindow();
  // The message in the user's language; a text made with its numbers or names already in was
  // translated where it was made (TrFormat).
  MessageBoxA(owner, Tr("Strings", text).c_str(), ErrorCaption(place).c_str(), MB_OK | MB_ICONERROR);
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
