// Error boxes: the product title, ": " and a place name as caption, the error icon, one OK.
#pragma once
#include <windows.h>

#include <exception>
#include <string>

namespace lyrane {

// Product title + ": " + place (an empty place leaves the caption ending in ": ").
std::string ErrorCaption(const std::string& place);

// Shows the exception's message; owner is the calling thread's active window.
void ReportException(const std::exception& e, const std::string& place);
// For catch (...): reports whatever is being handled, with a generic text for non-std types.
void ReportCurrentException(const std::string& place);
// Shows `text`; an owner of 0 means the calling thread's active window.
void ReportError(const std::string& text, const std::string& place, HWND owner = nullptr);

}  // namespace lyrane
