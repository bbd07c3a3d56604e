#include "base/codepage_win.h"

#include <windows.h>

namespace lyrane {

std::u16string AnsiCodePage::ToUnicode(std::string_view text) const {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  int n = MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0);
  if (n <= 0) return {};
  std::u16string out(static_cast<std::size_t>(n), u'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), size, reinterpret_cast<wchar_t*>(out.data()), n);
  return out;
}

std::string AnsiCodePage::FromUnicode(std::u16string_view text) const {
  if (text.empty()) return {};
  const auto* wide = reinterpret_cast<const wchar_t*>(text.data());
  const int size = static_cast<int>(text.size());
  int n = WideCharToMultiByte(CP_ACP, 0, wide, size, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return {};
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide, size, out.data(), n, nullptr, nullptr);
  return out;
}

std::string AnsiCodePage::UpperCase(std::string_view text) const {
  // Through UTF-16, so a multi-byte code page whose upper case has another length stays whole.
  std::u16string wide = ToUnicode(text);
  if (wide.empty()) return std::string(text);
  CharUpperBuffW(reinterpret_cast<wchar_t*>(wide.data()), static_cast<DWORD>(wide.size()));
  return FromUnicode(wide);
}

}  // namespace lyrane
