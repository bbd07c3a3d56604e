#include "plugins/common/codepage_win.h"

#include <windows.h>

namespace lyrane {

std::u16string AnsiCodePage::Decode(std::string_view bytes) const {
  if (bytes.empty()) return {};
  int len = MultiByteToWideChar(CP_ACP, 0, bytes.data(), int(bytes.size()), nullptr, 0);
  if (len <= 0) return {};
  std::u16string out(size_t(len), u'\0');
  MultiByteToWideChar(CP_ACP, 0, bytes.data(), int(bytes.size()),
                      reinterpret_cast<wchar_t*>(out.data()), len);
  return out;
}

}  // namespace lyrane
