#include "jumptofile/playlistfile_win.h"

#include <algorithm>
#include <exception>

#include "base/info.h"
#include "base/info_win.h"
#include "base/widetext_win.h"
#include "player/winampapi_win.h"
#include "settings/config_win.h"

namespace lyrane {

std::string ListFileText(const std::vector<std::string>& files, bool utf8) {
  std::string text;
  for (const auto& f : files) text += (utf8 ? f : Utf8ToAnsi(f)) + "\r\n";
  return text;
}

namespace {

// Writes Winamp's list file `name` where Winamp keeps its playlist files. Where that folder cannot
// be written (Winamp 2 keeps them in its own folder, which a user cannot write under Program
// Files), the file goes to the user's own settings folder instead: Winamp reads it from there
// just as well. Returns the path written; throws the first folder's error when neither takes it.
std::string WriteListFile(const std::string& name, const std::string& text) {
  const std::string first = JoinPath(PlaylistFolder(), name);
  std::exception_ptr firstError;
  try {
    WriteFileReplacing(first, text);
    return first;
  } catch (...) {
    firstError = std::current_exception();
  }
  const std::string folder = Info::UserProductFolder();
  const std::string second = JoinPath(folder, name);
  if (second != first && ForceDirectories(folder)) {
    try {
      WriteFileReplacing(second, text);
      return second;
    } catch (...) {
    }
  }
  std::rethrow_exception(firstError);
}

}  // namespace

// When every name fits the code page, winamp.m3u is written in it exactly as it always was: Winamp
// 2 and every other reader of the file take it. A name outside the code page would reach Winamp
// as "?" there; Winamp 5, the host that answers the wide requests, reads a .m3u8 as UTF-8, so then
// winamp.m3u8 goes beside it and is handed over the wide way. Winamp 2 reads no UTF-8 list: it
// gets the lossy code-page file, as nothing better exists for it.
void ReplacePlaylist(const std::vector<std::string>& files) {
  const bool fits = std::all_of(files.begin(), files.end(), [](const std::string& f) { return FitsAnsiCodePage(f); });
  if (!fits && HostWideCalls() != WideCalls::No) {
    const std::string m3u8 = WriteListFile("winamp.m3u8", ListFileText(files, true));
    ClearPlaylist();
    if (EnqueueFileWide(m3u8)) return;
    // Unknown until now (the playlist was empty), and the wide hand-over went unanswered: the
    // host is Winamp 2 after all, and the file it cannot read goes.
    DeleteFileW(WidePath(m3u8).c_str());
  }
  const std::string m3u = WriteListFile("winamp.m3u", ListFileText(files, false));
  ClearPlaylist();
  EnqueueFile(m3u);
}

}  // namespace lyrane
