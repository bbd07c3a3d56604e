// Install information and paths: the portable half (names and the path-joining rule).
// The Win32 half, which reads the version resource, the shell folders and install.ini, is
// base/info_win.h.
#pragma once
#include <string>

namespace lyrane {

// a + "\" + b when both are non-empty, a does not end with "\" and b does not begin with "\";
// otherwise a followed directly by b.
std::string JoinPath(const std::string& a, const std::string& b);

// "Lyrane v1.22" for major 1, minor 22.
std::string FormatProductTitle(unsigned major, unsigned minor);
// "1.22" for major 1, minor 22: the extension of the settings and hotkeys files.
std::string FormatVersionSuffix(unsigned major, unsigned minor);

// RDW\Lyrane under an application-data folder (per-user or all-users).
std::string ProductFolderOf(const std::string& dataFolder);

inline constexpr const char* kSettingsBaseName = "config";
inline constexpr const char* kHotkeysBaseName = "hotkeys";
inline constexpr const char* kInstallFileName = "install.ini";

// The about box's links.
inline constexpr const char* kWebSite = "https://lyrane.example.org/";
inline constexpr const char* kSupportAddress = "rdw@example.org";

// Every byte of `text` outside the unreserved characters (letters, digits, "-._~") as %XX, so
// that a link carries the text unchanged (a blank in a mail subject, say).
std::string PercentEncode(const std::string& text);
// "mailto:" + address + "?Subject=" + the subject, percent-encoded.
std::string MailToLink(const std::string& address, const std::string& subject);

}  // namespace lyrane
