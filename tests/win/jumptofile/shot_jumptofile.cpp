// Takes the documentation's picture of the jump-to-file dialog: "shot_jumptofile DIR MEDIA" fills
// the Winamp stand-in's playlist with titles around the media files made by the real tools in
// MEDIA, types a filter, rests the pointer on an Ogg Vorbis row and saves the dialog with its tag
// tooltip as DIR\jump-to-file.bmp. The tag readers are loaded from Plug-ins\ beside the program.
// "shot_jumptofile DIR MEDIA unicode" saves the dialog over Cyrillic, Japanese and Latin titles as
// DIR\jump-to-file-unicode.bmp (Wine needs a Japanese font linked to Tahoma for those). scripts/shots
// runs it on Xvfb.
#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>

#include "jumptofile/jumptofilewnd_win.h"
#include "player/winampapi_win.h"
#include "settings/config_win.h"
#include "testhost/winampsim.h"
#include "tests/support/uitest.h"
#include "trackinfo/plugman_win.h"

using namespace lyrane;

namespace {

std::string ProgramFolder() {
  char path[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string p(path, n);
  return p.substr(0, p.find_last_of('\\') + 1);
}

// The dialog over a playlist of Cyrillic, Japanese and Latin titles from a Winamp that answers
// the wide requests.
bool UnicodeShot(const std::string& dir, const std::string& media) {
  testhost::WinampSim sim;
  for (HWND w : {sim.main(), sim.playlistEditor(), sim.equaliser()})
    if (w) ShowWindow(w, SW_HIDE);
  WinampWnd = sim.main();
  WinampDir = sim.folder();
  std::unique_ptr<Settings> settings = CreateSettings();
  settings->jtfTooltips = false;
  const char* titles[] = {
      "Кино - Группа крови",         "坂本龍一 - 戦場のメリークリスマス", "Москва - Ночь",
      "東京事変 - 群青日和",         "Björk - Jóga",                     "Земфира - Ночь",
      "宇多田ヒカル - First Love",   "Санкт-Петербург - Белые ночи",     "Nina Simone - Sinnerman",
  };
  for (const char* t : titles) {
    sim.AddFile(media + "\\stereo44.ogg");
    sim.playlist.back().title = t;
  }
  bool saved = false;
  {
    JumpToFileWnd wnd(*settings);
    wnd.Show();
    uitest::Painted(wnd.hwnd());
    RECT d;
    GetWindowRect(wnd.hwnd(), &d);
    saved = uitest::SaveScreenRect(d, dir + "\\jump-to-file-unicode.bmp");
  }
  settings.reset();
  WinampWnd = nullptr;
  return saved;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  if (__argc < 3) return 2;
  const std::string dir = __argv[1], media = __argv[2];
  if (__argc > 3 && std::string(__argv[3]) == "unicode") return UnicodeShot(dir, media) ? 0 : 1;

  testhost::WinampSim sim;
  for (HWND w : {sim.main(), sim.playlistEditor(), sim.equaliser()})
    if (w) ShowWindow(w, SW_HIDE);
  WinampWnd = sim.main();
  WinampDir = sim.folder();
  std::unique_ptr<Settings> settings = CreateSettings();
  settings->HintHidePause = 60000;
  auto plugins = std::make_unique<PluginManager>();
  plugins->LoadPlugins(ProgramFolder() + "Plug-ins\\");
  const struct {
    const char* title;
    const char* file;
  } entries[] = {
      {"Upper Artist - Upper Title", "stereo44.ogg"}, {"V2 Artist - V2 Title", "both.mp3"},
      {"V1 Artist - V1 Title", "v1only.mp3"},         {"Lower Artist - Lower Title", "mono44_lower.ogg"},
      {"Nina Simone - Sinnerman", "x1.mp3"},          {"Portishead - Roads", "x2.mp3"},
      {"Radiohead - Paranoid Android", "x3.mp3"},     {"Pixies - Where Is My Mind", "x4.mp3"},
  };
  for (const auto& e : entries) {
    sim.AddFile(media + "\\" + e.file);
    sim.playlist.back().title = e.title;
  }
  bool saved = false;
  {
    JumpToFileWnd wnd(*settings, [&plugins] { return plugins->TagReaders(); });
    wnd.Show();
    SetWindowTextA(wnd["ebFilter"].hwnd(), "artist");
    uitest::PumpUntil([&] { return wnd.listBox().Count() < static_cast<int>(std::size(entries)); });
    // The pointer rests on the first row, the Ogg Vorbis file.
    RECT item;
    SendMessageA(wnd.listBox().hwnd(), LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item));
    POINT p = {item.left + 60, (item.top + item.bottom) / 2};
    ClientToScreen(wnd.listBox().hwnd(), &p);
    uitest::MoveTo(p);
    uitest::PointerAt(p);
    uitest::MoveTo({p.x + 2, p.y});
    HWND hint = nullptr;
    uitest::PumpUntil([&] { return (hint = FindWindowA("LyraneHint", nullptr)) != nullptr && IsWindowVisible(hint); },
                      4000);
    if (hint) uitest::Painted(hint);
    uitest::Painted(wnd.hwnd());
    RECT d, h = {};
    GetWindowRect(wnd.hwnd(), &d);
    if (hint && IsWindowVisible(hint)) GetWindowRect(hint, &h);
    RECT both = {std::min(d.left, h.left ? h.left : d.left), d.top, std::max(d.right, h.right), std::max(d.bottom, h.bottom)};
    saved = uitest::SaveScreenRect(both, dir + "\\jump-to-file.bmp");
  }
  plugins.reset();
  settings.reset();
  WinampWnd = nullptr;
  return saved ? 0 : 1;
}
