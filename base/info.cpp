#include "base/info.h"

#include <cstdio>

namespace lyrane {

std::string JoinPath(const std::string& a, const std::string& b) {
  if (!a.empty() && !b.empty() && a.back() != '\\' && b.front() != '\\') return a + "\\" + b;
  return a + b;
}

std::string FormatProductTitle(unsigned major, unsigned minor) {
  return "Lyrane v" + FormatVersionSuffix(major, minor);
}

std::string FormatVersionSuffix(unsigned major, unsigned minor) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%u.%u", major, minor);
  return buf;
}

std::string ProductFolderOf(const std::string& dataFolder) {
  return JoinPath(JoinPath(dataFolder, "\\RDW"), "\\Lyrane");
}

std::string PercentEncode(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                            c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string MailToLink(const std::string& address, const std::string& subject) {
  return "mailto:" + address + "?Subject=" + PercentEncode(subject);
}

}  // namespace lyrane
