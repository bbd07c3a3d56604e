#include "testhost/winampsim.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>

using namespace winamp;

namespace testhost {

namespace {

constexpr UINT_PTR kTickTimer = 1;
constexpr int kMainW = 275, kMainH = 116;

// The stand-in's own conversions: UTF-8 inside, the code page or UTF-16 at the requests. They are
// written apart from the plug-in's (base/widetext_win) on purpose: the stand-in is what the tests
// measure the plug-in's text against, so a fault in one conversion must not show up in both.
std::wstring FromCodePage(UINT cp, const std::string& s, DWORD flags = 0) {
  if (s.empty()) return {};
  const int n = MultiByteToWideChar(cp, flags, s.data(), static_cast<int>(s.size()), nullptr, 0);
  if (n <= 0) return {};
  std::wstring w(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(cp, flags, s.data(), static_cast<int>(s.size()), w.data(), n);
  return w;
}

std::string ToCodePage(UINT cp, const std::wstring& w) {
  if (w.empty()) return {};
  const int n = WideCharToMultiByte(cp, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
  if (n <= 0) return {};
  std::string s(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(cp, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr, nullptr);
  return s;
}

// UTF-8 to UTF-16; bytes that are no valid UTF-8 are taken as the code page.
std::wstring Wide(const std::string& utf8) {
  if (utf8.empty()) return {};
  std::wstring w = FromCodePage(CP_UTF8, utf8, MB_ERR_INVALID_CHARS);
  return w.empty() ? FromCodePage(CP_ACP, utf8) : w;
}
std::string Utf8(const std::wstring& w) { return ToCodePage(CP_UTF8, w); }
std::string AnsiToUtf8(const std::string& ansi) { return Utf8(FromCodePage(CP_ACP, ansi)); }
// The lossy copy Winamp 5 hands out to the ANSI requests: what the code page lacks becomes "?".
std::string Utf8ToAnsi(const std::string& utf8) { return ToCodePage(CP_ACP, Wide(utf8)); }

std::string ProgramFolder() {
  wchar_t buf[MAX_PATH + 1] = {};
  GetModuleFileNameW(nullptr, buf, MAX_PATH);
  std::string p = Utf8(buf);
  return p.substr(0, p.find_last_of('\\') + 1);
}

// The bytes of a file named in UTF-8; empty when it cannot be read.
std::string ReadBytes(const std::string& path) {
  HANDLE h = CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return {};
  std::string bytes;
  char buf[65536];
  DWORD got = 0;
  while (ReadFile(h, buf, sizeof buf, &got, nullptr) && got > 0) bytes.append(buf, got);
  CloseHandle(h);
  return bytes;
}

std::string FolderOf(const std::string& path) {
  auto cut = path.find_last_of("\\/");
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

// Winamp's default title for a file without tags: the file name without folder and extension.
std::string TitleOf(const std::string& file) {
  std::string name = file.substr(file.find_last_of("\\/") + 1);
  auto dot = name.find_last_of('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(tolower(c)); });
  return s;
}

bool EndsWith(const std::string& s, const char* tail) {
  size_t n = strlen(tail);
  return s.size() >= n && Lower(s.substr(s.size() - n)) == tail;
}

std::string Trim(std::string s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ')) s.pop_back();
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  return s.substr(i);
}

bool IsAbsolute(const std::string& p) { return (p.size() > 1 && p[1] == ':') || (!p.empty() && p[0] == '\\'); }

void RegisterClassOnce(const char* name) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = DefWindowProcA;  // replaced per window by the stand-in's procedure
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  wc.lpszClassName = name;
  RegisterClassA(&wc);
}

// Request answers that are texts: a pointer, or 0 where there is no such entry.
LRESULT Pointer(const void* p) { return reinterpret_cast<LRESULT>(p); }

}  // namespace

bool SimOptions::DefaultToWinamp2() {
  char value[16] = {};
  const DWORD n = GetEnvironmentVariableA("LYRANE_STANDIN", value, sizeof value);
  return n > 0 && n < sizeof value && std::string(value) == "winamp2";
}

WinampSim::WinampSim(SimOptions options)
    : folder_(options.folder.empty() ? ProgramFolder() : options.folder),
      persist_(options.persistPlaylist),
      winamp2_(options.winamp2) {
  live.push_back(this);
  if (persist_) AppendPlaylistFile(folder_ + "winamp.m3u");
  for (const char* cls : {kMainClass, kPlaylistClass, kEqualiserClass}) RegisterClassOnce(cls);
  HINSTANCE inst = GetModuleHandleA(nullptr);
  const DWORD style = WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
  main_ = CreateWindowExA(0, kMainClass, "Winamp", style, 20, 20, kMainW, kMainH, nullptr, nullptr, inst, nullptr);
  SetWindowLongPtrA(main_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrA(main_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WndProc));
  eq_ = CreateWindowExA(WS_EX_TOOLWINDOW, kEqualiserClass, "Winamp Equalizer", WS_POPUP, 20, 24 + kMainH, kMainW, kMainH,
                        main_, nullptr, inst, nullptr);
  SetWindowLongPtrA(eq_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrA(eq_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WndProc));
  if (options.playlistEditor) {
    pe_ = CreateWindowExA(WS_EX_TOOLWINDOW, kPlaylistClass, "Winamp Playlist Editor", WS_POPUP, 20, 28 + 2 * kMainH,
                          kMainW, 2 * kMainH, main_, nullptr, inst, nullptr);
    SetWindowLongPtrA(pe_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrA(pe_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WndProc));
  }

  // Winamp's main menu: its first item is About, and it holds Exit.
  menu_ = CreatePopupMenu();
  AppendMenuA(menu_, MF_STRING, WINAMP_HELP_ABOUT, "Winamp...");
  AppendMenuA(menu_, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(menu_, MF_STRING, 40029, "Play file...\tL");
  AppendMenuA(menu_, MF_STRING, 40155, "Play URL...\tCtrl+L");
  AppendMenuA(menu_, MF_SEPARATOR, 0, nullptr);
  HMENU playback = CreatePopupMenu();
  AppendMenuA(playback, MF_STRING, WINAMP_BUTTON1, "Previous\tZ");
  AppendMenuA(playback, MF_STRING, WINAMP_BUTTON2, "Play\tX");
  AppendMenuA(playback, MF_STRING, WINAMP_BUTTON3, "Pause\tC");
  AppendMenuA(playback, MF_STRING, WINAMP_BUTTON4, "Stop\tV");
  AppendMenuA(playback, MF_STRING, WINAMP_BUTTON5, "Next\tB");
  AppendMenuA(playback, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(playback, MF_STRING, WINAMP_JUMPFILE, "Jump to file\tJ");
  AppendMenuA(menu_, MF_POPUP, reinterpret_cast<UINT_PTR>(playback), "Playback");
  AppendMenuA(menu_, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(menu_, MF_STRING, WINAMP_FILE_QUIT, "Exit");

  ShowWindow(main_, SW_SHOWNOACTIVATE);
  ShowWindow(eq_, SW_SHOWNOACTIVATE);
  if (pe_) ShowWindow(pe_, SW_SHOWNOACTIVATE);
  lastTick_ = GetTickCount();
  SetTimer(main_, kTickTimer, 100, nullptr);
}

std::vector<WinampSim*> WinampSim::live;

WinampSim::~WinampSim() {
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
  QuitPlugins();
  if (menu_) DestroyMenu(menu_);
  for (HWND w : {pe_, eq_, main_})
    if (w && IsWindow(w)) DestroyWindow(w);
}

void WinampSim::AddFile(const std::string& file, int lengthSeconds) {
  playlist.push_back({file, TitleOf(file), lengthSeconds});
  Invalidate();
}

std::string WinampSim::SkinFolder() const { return skinName.empty() ? std::string() : folder_ + "Skins\\" + skinName; }

std::vector<Received> WinampSim::ReceivedOf(UINT msg, HWND wnd) const {
  std::vector<Received> out;
  for (const auto& r : received)
    if (r.msg == msg && (!wnd || r.wnd == wnd)) out.push_back(r);
  return out;
}

LRESULT CALLBACK WinampSim::WndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<WinampSim*>(GetWindowLongPtrA(wnd, GWLP_USERDATA));
  if (!self) return DefWindowProcA(wnd, msg, wParam, lParam);
  return self->Handle(wnd, msg, wParam, lParam);
}

LRESULT WinampSim::Handle(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Received r{wnd, msg, wParam, lParam, {}};
  if (msg == WM_COPYDATA && lParam) {
    auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    if (cds->lpData) r.data.assign(static_cast<const char*>(cds->lpData), cds->cbData);
    r.dataKind = cds->dwData;
  }
  if (msg != WM_TIMER && msg != WM_PAINT && msg != WM_NCHITTEST && msg != WM_SETCURSOR && msg != WM_MOUSEMOVE)
    received.push_back(std::move(r));

  LPARAM key = msg == WM_WA_IPC ? lParam : msg == WM_COMMAND ? static_cast<LPARAM>(LOWORD(wParam)) : -1;
  auto forced = forced_.find({msg, key});
  if (forced != forced_.end()) return forced->second;

  if (wnd == main_) {
    switch (msg) {
      case WM_WA_IPC:
        return HandleIpc(wParam, lParam);
      case WM_COMMAND:
      case WM_SYSCOMMAND:
        if (msg == WM_SYSCOMMAND && LOWORD(wParam) < 40000) break;
        return HandleCommand(LOWORD(wParam));
      case WM_COPYDATA:
        return HandleCopyData(reinterpret_cast<const COPYDATASTRUCT*>(lParam));
      case WM_TIMER:
        if (wParam == kTickTimer) Tick();
        return 0;
      case WM_RBUTTONUP: {
        POINT pt = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        ClientToScreen(wnd, &pt);
        TrackPopupMenu(menu_, TPM_LEFTALIGN | TPM_RIGHTBUTTON, pt.x, pt.y, 0, wnd, nullptr);
        return 0;
      }
      case WM_CLOSE:
        closing_ = true;
        return 0;
      case WM_ENDSESSION:
        // Winamp shuts down at once when the session ends, even inside a plug-in's modal loop.
        if (wParam) {
          SavePlaylistFile();
          for (auto& p : plugins)
            if (p.record && !p.quit) {
              p.quit = true;
              p.record->quit();
            }
        }
        return 0;
      case WM_DESTROY:
        return 0;
      default:
        break;
    }
  }
  if (msg == WM_PAINT) {
    Paint(wnd);
    return 0;
  }
  return DefWindowProcA(wnd, msg, wParam, lParam);
}

LRESULT WinampSim::HandleIpc(WPARAM wParam, LPARAM ipc) {
  const int count = static_cast<int>(playlist.size());
  const bool hasTrack = pos >= 0 && pos < count;
  switch (ipc) {
    case IPC_DELETE:
      playlist.clear();
      pos = 0;
      state = 0;
      positionMs = 0;
      Invalidate();
      return 0;
    case IPC_ISPLAYING:
      return state;
    case IPC_GETOUTPUTTIME:
      if (wParam == 0) return state == 0 ? -1 : positionMs;
      if (!hasTrack) return -1;
      return wParam == 1 ? playlist[pos].lengthSeconds : playlist[pos].lengthSeconds * 1000;
    case IPC_JUMPTOTIME: {
      if (state == 0 || !hasTrack) return -1;
      int ms = static_cast<int>(wParam);
      if (ms >= playlist[pos].lengthSeconds * 1000) return 1;  // past the end
      positionMs = ms;
      return 0;
    }
    case IPC_SETPLAYLISTPOS:
      if (static_cast<int>(wParam) >= 0 && static_cast<int>(wParam) < count) pos = static_cast<int>(wParam);
      Invalidate();
      return 0;
    case IPC_GETLISTLENGTH:
      return count;
    case IPC_GETLISTPOS:
      return pos;
    case IPC_GETEQDATA:
      if (wParam >= static_cast<WPARAM>(kEqualiserPositions)) return 0;
      lastEqPosition_ = static_cast<int>(wParam);
      return eq[lastEqPosition_];
    case IPC_SETEQDATA:
      eq[lastEqPosition_] = static_cast<int>(wParam);
      return 0;
    case IPC_SETSKIN:
      skinName = wParam ? AnsiToUtf8(reinterpret_cast<const char*>(wParam)) : "";
      Invalidate();
      return 0;
    case IPC_GETSKIN: {
      if (wParam) {
        const std::string dir = Utf8ToAnsi(SkinFolder());
        char* buf = reinterpret_cast<char*>(wParam);
        size_t n = std::min<size_t>(dir.size(), MAX_PATH - 1);
        memcpy(buf, dir.data(), n);
        buf[n] = 0;
      }
      skinAnswer_ = Utf8ToAnsi(skinName);
      return Pointer(skinAnswer_.c_str());
    }
    case IPC_GETPLAYLISTFILE:
    case IPC_GETPLAYLISTTITLE: {
      const size_t i = wParam;
      if (i >= playlist.size()) return 0;
      ansiAnswer_ = Utf8ToAnsi(ipc == IPC_GETPLAYLISTFILE ? playlist[i].file : playlist[i].title);
      return Pointer(ansiAnswer_.c_str());
    }
    case IPC_GETPLAYLISTFILEW:
    case IPC_GETPLAYLISTTITLEW: {
      const size_t i = wParam;
      if (winamp2_ || i >= playlist.size()) return 0;
      return Pointer(WideText(ipc == IPC_GETPLAYLISTFILEW ? wideFiles_ : wideTitles_, i,
                              ipc == IPC_GETPLAYLISTFILEW ? playlist[i].file : playlist[i].title)
                         .c_str());
    }
    case IPC_SETSKINW:
      if (winamp2_) return 0;
      skinName = wParam ? Utf8(reinterpret_cast<const wchar_t*>(wParam)) : "";
      Invalidate();
      return 0;
    case IPC_GETSKINW: {
      if (winamp2_) return 0;
      if (wParam) {
        const std::wstring dir = Wide(SkinFolder());
        wchar_t* buf = reinterpret_cast<wchar_t*>(wParam);
        size_t n = std::min<size_t>(dir.size(), MAX_PATH - 1);
        wmemcpy(buf, dir.data(), n);
        buf[n] = 0;
      }
      wideSkinAnswer_ = Wide(skinName);
      return Pointer(wideSkinAnswer_.c_str());
    }
    case IPC_GET_SHUFFLE:
      return shuffle ? 1 : 0;
    case IPC_GET_REPEAT:
      return repeat ? 1 : 0;
    case IPC_SET_SHUFFLE:
      shuffle = wParam != 0;
      return 0;
    case IPC_SET_REPEAT:
      repeat = wParam != 0;
      return 0;
    default:
      return winamp2_ ? 0 : 1;  // what each Winamp answers a request it does not know
  }
}

// Winamp 5 holds its playlist in UTF-16: the wide form of each text is kept until the text changes,
// so answering costs what it costs Winamp, not a conversion each time.
const std::wstring& WinampSim::WideText(std::vector<WideCopy>& copies, size_t index, const std::string& text) {
  if (copies.size() < playlist.size()) copies.resize(playlist.size());
  WideCopy& copy = copies[index];
  if (copy.from != text) copy = {text, Wide(text)};
  return copy.wide;
}

LRESULT WinampSim::HandleCommand(WPARAM id) {
  const int count = static_cast<int>(playlist.size());
  switch (id) {
    case WINAMP_BUTTON1:  // previous
      if (count) pos = pos > 0 ? pos - 1 : (repeat ? count - 1 : 0);
      positionMs = 0;
      break;
    case WINAMP_BUTTON2:  // play: always from the start of the current entry
      if (count) {
        state = 1;
        positionMs = 0;
      }
      break;
    case WINAMP_BUTTON3:  // pause; while paused, resume
      if (state == 1) state = 3;
      else if (state == 3) state = 1;
      break;
    case WINAMP_BUTTON4:  // stop
      state = 0;
      positionMs = 0;
      break;
    case WINAMP_BUTTON5:  // next
      if (count) pos = (pos + 1) % count;
      positionMs = 0;
      break;
    case WINAMP_VOLUMEUP:
      volume = std::min(255, volume + 3);
      break;
    case WINAMP_VOLUMEDOWN:
      volume = std::max(0, volume - 3);
      break;
    case WINAMP_BUTTON1_SHIFT:
      if (state) positionMs = std::max(0, positionMs - 5000);
      break;
    case WINAMP_BUTTON5_SHIFT:
      if (state && pos < count) positionMs = std::min(playlist[pos].lengthSeconds * 1000, positionMs + 5000);
      break;
    case WINAMP_FILE_QUIT:
      PostMessageA(main_, WM_CLOSE, 0, 0);
      break;
    default:
      break;  // About, Jump to file, refresh skin...: nothing to simulate beyond the record
  }
  Invalidate();
  return 0;
}

LRESULT WinampSim::HandleCopyData(const COPYDATASTRUCT* cds) {
  if (!cds || !cds->lpData || cds->cbData == 0) return FALSE;
  std::string path;
  if (cds->dwData == IPC_PLAYFILE) {
    const char* p = static_cast<const char*>(cds->lpData);
    path = AnsiToUtf8(std::string(p, strnlen(p, cds->cbData)));
  } else if (cds->dwData == IPC_PLAYFILEW && !winamp2_) {
    const wchar_t* p = static_cast<const wchar_t*>(cds->lpData);
    path = Utf8(std::wstring(p, wcsnlen(p, cds->cbData / sizeof(wchar_t))));
  } else {
    return FALSE;
  }
  if (EndsWith(path, ".m3u") || EndsWith(path, ".m3u8") || EndsWith(path, ".pls")) AppendPlaylistFile(path);
  else AddFile(path);
  return TRUE;
}

// Winamp appends the entries of a playlist file one by one; relative entries are taken from the
// playlist file's folder. A .m3u8 is UTF-8, a .m3u or .pls is in the code page.
void WinampSim::AppendPlaylistFile(const std::string& path) {
  std::string bytes = ReadBytes(path);
  if (bytes.empty()) return;
  if (EndsWith(path, ".m3u8")) {
    if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) bytes.erase(0, 3);
  } else {
    bytes = AnsiToUtf8(bytes);
  }
  std::istringstream in(bytes);
  const std::string base = FolderOf(path);
  const bool pls = EndsWith(path, ".pls");
  std::string line, pendingTitle;
  int pendingLength = 180;
  while (std::getline(in, line)) {
    line = Trim(line);
    if (line.empty()) continue;
    std::string file;
    if (pls) {
      if (Lower(line.substr(0, 4)) != "file") continue;
      auto eq = line.find('=');
      if (eq == std::string::npos) continue;
      file = line.substr(eq + 1);
    } else if (line[0] == '#') {
      if (line.rfind("#EXTINF:", 0) == 0) {
        auto comma = line.find(',');
        pendingLength = atoi(line.c_str() + 8);
        if (pendingLength <= 0) pendingLength = 180;
        if (comma != std::string::npos) pendingTitle = line.substr(comma + 1);
      }
      continue;
    } else {
      file = line;
    }
    if (!IsAbsolute(file) && file.find("://") == std::string::npos) file = base + file;
    playlist.push_back({file, pendingTitle.empty() ? TitleOf(file) : pendingTitle, pendingLength});
    pendingTitle.clear();
    pendingLength = 180;
  }
  Invalidate();
}

// In the code page, as Winamp writes winamp.m3u.
void WinampSim::SavePlaylistFile() {
  std::string text = "#EXTM3U\r\n";
  for (const auto& e : playlist)
    text += "#EXTINF:" + std::to_string(e.lengthSeconds) + "," + Utf8ToAnsi(e.title) + "\r\n" + Utf8ToAnsi(e.file) + "\r\n";
  HANDLE h = CreateFileW(Wide(folder_ + "winamp.m3u").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(h);
}

void WinampSim::Tick() {
  DWORD now = GetTickCount();
  DWORD elapsed = now - lastTick_;
  lastTick_ = now;
  if (state != 1 || pos >= static_cast<int>(playlist.size())) return;
  positionMs += static_cast<int>(elapsed);
  if (positionMs >= playlist[pos].lengthSeconds * 1000) {
    positionMs = 0;
    if (pos + 1 < static_cast<int>(playlist.size())) ++pos;
    else if (repeat) pos = 0;
    else state = 0;
  }
  Invalidate();
}

void WinampSim::Invalidate() {
  for (HWND w : {main_, pe_, eq_})
    if (w) InvalidateRect(w, nullptr, FALSE);
}

void WinampSim::Paint(HWND wnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(wnd, &ps);
  RECT rc;
  GetClientRect(wnd, &rc);
  HBRUSH bg = CreateSolidBrush(RGB(24, 24, 40));
  FillRect(dc, &rc, bg);
  DeleteObject(bg);
  SetBkMode(dc, TRANSPARENT);
  HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  HGDIOBJ old = SelectObject(dc, font);
  char line[512];
  // The titles are UTF-8: drawn through the wide call.
  auto textOut = [dc](int x, int y, const char* utf8) {
    const std::wstring w = Wide(utf8);
    TextOutW(dc, x, y, w.c_str(), static_cast<int>(w.size()));
  };
  const int count = static_cast<int>(playlist.size());
  if (wnd == main_) {
    SetTextColor(dc, RGB(200, 200, 200));
    TextOutA(dc, 6, 4, "WINAMP (stand-in)", 17);
    SetTextColor(dc, RGB(0, 230, 0));
    const char* st = state == 1 ? "Playing" : state == 3 ? "Paused" : "Stopped";
    int s = positionMs / 1000;
    snprintf(line, sizeof line, "%s  %d:%02d", st, s / 60, s % 60);
    TextOutA(dc, 6, 30, line, static_cast<int>(strlen(line)));
    if (pos < count) {
      snprintf(line, sizeof line, "%d. %s", pos + 1, playlist[pos].title.c_str());
      textOut(6, 52, line);
    }
    snprintf(line, sizeof line, "Vol %d%%  %s%s", volume * 100 / 255, shuffle ? "SHUF " : "", repeat ? "REP" : "");
    TextOutA(dc, 6, 90, line, static_cast<int>(strlen(line)));
  } else if (wnd == pe_) {
    SetTextColor(dc, RGB(200, 200, 200));
    TextOutA(dc, 6, 2, "PLAYLIST EDITOR", 15);
    for (int i = 0; i < count && 22 + i * 16 < rc.bottom; ++i) {
      SetTextColor(dc, i == pos ? RGB(255, 255, 255) : RGB(0, 200, 0));
      snprintf(line, sizeof line, "%d. %s", i + 1, playlist[i].title.c_str());
      textOut(6, 22 + i * 16, line);
    }
  } else if (wnd == eq_) {
    SetTextColor(dc, RGB(200, 200, 200));
    TextOutA(dc, 6, 2, "EQUALIZER", 9);
    HBRUSH bar = CreateSolidBrush(RGB(0, 180, 0));
    for (int i = 0; i < 11; ++i) {
      int h = (63 - eq[i]) * 70 / 63;
      RECT b = {10 + i * 23, 100 - h, 24 + i * 23, 100};
      FillRect(dc, &b, bar);
    }
    DeleteObject(bar);
  }
  SelectObject(dc, old);
  EndPaint(wnd, &ps);
}

// --- plug-ins ---

LoadedPlugin WinampSim::LoadPlugin(const std::string& path) {
  LoadedPlugin p;
  p.file = path;
  p.module = LoadLibraryW(Wide(path).c_str());
  if (!p.module) return p;
  auto entry = reinterpret_cast<GetGeneralPurposePluginProc>(GetProcAddress(p.module, kGppEntryName));
  p.record = entry ? entry() : nullptr;
  if (!p.record) {
    FreeLibrary(p.module);
    p.module = nullptr;
    return p;
  }
  p.record->hwndParent = main_;
  p.record->hDllInstance = p.module;
  p.initResult = p.record->init();
  if (p.initResult != 0) {
    FreeLibrary(p.module);
    p.module = nullptr;
    p.record = nullptr;
    return p;
  }
  plugins.push_back(p);
  return p;
}

int WinampSim::LoadPlugins() {
  WIN32_FIND_DATAW fd;
  std::string dir = folder_ + "Plugins\\";
  HANDLE h = FindFirstFileW(Wide(dir + "gen_*.dll").c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return 0;
  int running = 0;
  do {
    if (LoadPlugin(dir + Utf8(fd.cFileName)).record) ++running;
  } while (FindNextFileW(h, &fd));
  FindClose(h);
  return running;
}

void WinampSim::ConfigPlugin(size_t index) {
  if (index < plugins.size() && plugins[index].record) plugins[index].record->config();
}

void WinampSim::QuitPlugins() {
  // Winamp writes its playlist file before the plug-ins quit.
  if (!plugins.empty()) SavePlaylistFile();
  for (auto& p : plugins) {
    if (p.record && !p.quit) p.record->quit();
    if (p.module) FreeLibrary(p.module);
  }
  plugins.clear();
}

void WinampSim::OpenMainMenu() {
  SendMessageA(main_, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu_), 0);
}

void WinampSim::Close() {
  if (main_) SendMessageA(main_, WM_CLOSE, 0, 0);
  Shutdown();
}

void WinampSim::Shutdown() {
  if (!closing_ || !main_) return;
  QuitPlugins();
  KillTimer(main_, kTickTimer);
  if (pe_) DestroyWindow(pe_);
  DestroyWindow(eq_);
  DestroyWindow(main_);
  pe_ = eq_ = main_ = nullptr;
}

void WinampSim::Pump(DWORD ms) {
  DWORD end = GetTickCount() + ms;
  MSG m;
  do {
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
      for (WinampSim* sim : live) sim->Shutdown();
    }
    Sleep(5);
  } while (static_cast<LONG>(end - GetTickCount()) > 0);
}

}  // namespace testhost
