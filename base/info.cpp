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

}  // namespace lyrane
