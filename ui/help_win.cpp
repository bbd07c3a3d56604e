#include "ui/help_win.h"

#include <windows.h>

#include <stdexcept>
#include <utility>
#include <vector>

#include "base/info.h"
#include "base/info_win.h"
#include "base/widetext_win.h"
#include "ui/shellopen_win.h"
#include "ui/tr.h"

namespace lyrane {

namespace {

constexpr const char* kContext = "Strings";
const char* const kTopicFiles[] = {"index.htm", "jmptofil.htm", "plugins.htm"};

std::function<void(int)>& Handler() {
  static std::function<void(int)> handler;
  return handler;
}

std::string ModuleFileName(HMODULE module) {
  std::vector<wchar_t> buf(MAX_PATH);
  for (;;) {
    const DWORD n = GetModuleFileNameW(module, buf.data(), static_cast<DWORD>(buf.size()));
    if (n == 0) return std::string();
    if (n < buf.size()) return Narrow(std::wstring_view(buf.data(), n));
    buf.resize(buf.size() * 2);  // cut off: try again with room for a long path
  }
}

// The translated format with its "%s" replaced as plain text: a translation is never a printf format.
std::string FillPath(const std::string& format, const std::string& path) {
  const size_t at = format.find("%s");
  if (at == std::string::npos) return format;
  return format.substr(0, at) + path + format.substr(at + 2);
}

}  // namespace

std::string GetHelpFolder() {
  const std::string file = ModuleFileName(ThisModule());
  const size_t slash = file.rfind('\\');
  const std::string folder = slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
  return folder + Tr(kContext, "Lyrane\\ENG\\Help");
}

std::string HelpTopicPath(int topic) {
  if (topic < 0 || topic >= static_cast<int>(sizeof kTopicFiles / sizeof kTopicFiles[0]))
    throw std::out_of_range("No help topic " + std::to_string(topic));  // a caller's mistake
  return JoinPath(GetHelpFolder(), kTopicFiles[topic]);
}

void ShowHelpTopic(int topic) {
  if (Handler()) {
    Handler()(topic);
    return;
  }
  const std::string path = HelpTopicPath(topic);
  if (ShellOpen(path) <= 32) throw std::runtime_error(FillPath(Tr(kContext, "Can not show help topic (%s)"), path));
}

void SetHelpTopicHandler(std::function<void(int topic)> handler) { Handler() = std::move(handler); }

}  // namespace lyrane
