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

std::string WithSlash(std::string p) {
  if (!p.empty() && p.back() != '\\' && p.back() != '/') p += '\\';
  return p;
}
std::string WithoutSlash(std::string p) {
  while (p.size() > 3 && (p.back() == '\\' || p.back() == '/')) p.pop_back();
  return p;
}

// Creates a folder and the folders above it that are missing.
void CreateFolders(const std::string& folder) {
  const std::wstring w = Wide(WithSlash(folder));
  for (size_t i = 3; i < w.size(); ++i)
    if (w[i] == L'\\') CreateDirectoryW(w.substr(0, i).c_str(), nullptr);
}

bool Exists(const std::string& path) { return GetFileAttributesW(Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

// Written in place, as Winamp writes its playlist files.
void WriteBytes(const std::string& path, const std::string& bytes) {
  HANDLE h = CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(h);
}

// Winamp 5 registers its classes with RegisterClassW, Winamp 2 with RegisterClassA. A class
// keeps the first registration; the window procedure set afterwards decides which kind each
// window is, so both kinds of stand-in can follow each other in one process.
void RegisterClassOnce(const char* name, bool ansi) {
  HINSTANCE inst = GetModuleHandleW(nullptr);
  if (ansi) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;  // replaced per window by the stand-in's procedure
    wc.hInstance = inst;
    wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = name;
    RegisterClassA(&wc);
    return;
  }
  const std::wstring wname = Wide(name);
  WNDCLASSW wc = {};
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = inst;
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  wc.lpszClassName = wname.c_str();
  RegisterClassW(&wc);
}

HWND MakeWindow(bool ansi, DWORD exStyle, const char* cls, const char* title, DWORD style, int x, int y, int w, int h,
                HWND owner, void* self, WNDPROC proc) {
  RegisterClassOnce(cls, ansi);
  HINSTANCE inst = GetModuleHandleW(nullptr);
  HWND wnd = ansi ? CreateWindowExA(exStyle, cls, title, style, x, y, w, h, owner, nullptr, inst, nullptr)
                  : CreateWindowExW(exStyle, Wide(cls).c_str(), Wide(title).c_str(), style, x, y, w, h, owner, nullptr,
                                    inst, nullptr);
  SetWindowLongPtrW(wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  if (ansi) SetWindowLongPtrA(wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc));
  else SetWindowLongPtrW(wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc));
  return wnd;
}

// Request answers that are texts: a pointer, or 0 where there is no such entry.
LRESULT Pointer(const void* p) { return reinterpret_cast<LRESULT>(p); }

// Winamp's own messages that its interface header does not need to name.
constexpr UINT kMpegEof = WM_USER + 2;  // WM_WA_MPEG_EOF: the input plug-in reached the end
constexpr WPARAM kGetWndEqualiser = 0;  // IPC_GETWND_EQ

bool IsPackedSkin(const std::string& name) {
  return EndsWith(name, ".wsz") || EndsWith(name, ".zip") || EndsWith(name, ".wal");
}

std::string FileNameOf(const std::string& path) { return path.substr(path.find_last_of("\\/") + 1); }

}  // namespace

bool SimOptions::DefaultToWinamp2() {
  char value[16] = {};
  const DWORD n = GetEnvironmentVariableA("LYRANE_STANDIN", value, sizeof value);
  return n > 0 && n < sizeof value && std::string(value) == "winamp2";
}

void MakeProcessDpiAware() {
  // Looked up at run time, as a system without the call has no dpi scaling to opt out of.
  using SetAwareFn = BOOL(WINAPI*)();
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  auto setAware = user32 ? reinterpret_cast<SetAwareFn>(reinterpret_cast<void*>(GetProcAddress(user32, "SetProcessDPIAware")))
                         : nullptr;
  if (setAware) setAware();
}

WinampSim::WinampSim(SimOptions options)
    : folder_(options.folder.empty() ? ProgramFolder() : WithSlash(options.folder)),
      persist_(options.persistPlaylist),
      winamp2_(options.winamp2),
      createdAsWinamp2_(options.winamp2) {
  // Winamp 5 declares itself system-dpi aware in its manifest; the stand-in is the process, so
  // it says the same before its first window.
  MakeProcessDpiAware();
  seekableAfterMs = options.seekableAfterMs;
  dataFolder_ = options.dataFolder.empty() ? folder_ + "AppData\\Winamp\\" : WithSlash(options.dataFolder);
  unpackedSkinFolder_ =
      options.unpackedSkinFolder.empty() ? dataFolder_ + "SkinTemp\\" : WithSlash(options.unpackedSkinFolder);
  if (!winamp2_) {
    CreateFolders(dataFolder_);
    CreateFolders(unpackedSkinFolder_);
  }
  ansiDataFolder_ = Utf8ToAnsi(WithoutSlash(dataFolder_));
  wideDataFolder_ = Wide(WithoutSlash(dataFolder_));
  live.push_back(this);
  if (!options.winampFolderWritable) HoldWinampFolderFiles();
  if (persist_) {
    // Winamp 5 reads winamp.m3u8, or winamp.m3u where a Winamp 2 left only that (Config.cpp).
    if (winamp2_) AppendPlaylistFile(folder_ + "winamp.m3u");
    else if (Exists(dataFolder_ + "winamp.m3u8")) AppendPlaylistFile(dataFolder_ + "winamp.m3u8");
    else AppendPlaylistFile(dataFolder_ + "winamp.m3u");
  }
  const bool ansi = createdAsWinamp2_;
  const DWORD style = WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
  main_ = MakeWindow(ansi, 0, kMainClass, "Winamp", style, 20, 20, kMainW, kMainH, nullptr, this, &WndProc);
  // The equaliser and the playlist editor are owned by the main window: they go with it.
  eq_ = MakeWindow(ansi, WS_EX_TOOLWINDOW, kEqualiserClass, "Winamp Equalizer", WS_POPUP, 20, 24 + kMainH, kMainW,
                   kMainH, main_, this, &WndProc);
  if (options.playlistEditor)
    pe_ = MakeWindow(ansi, WS_EX_TOOLWINDOW, kPlaylistClass, "Winamp Playlist Editor", WS_POPUP, 20, 28 + 2 * kMainH,
                     kMainW, 2 * kMainH, main_, this, &WndProc);
  mainAlive_ = main_ != nullptr;
  eqAlive_ = eq_ != nullptr;
  peAlive_ = pe_ != nullptr;
  CreateMainMenu();

  ShowWindow(main_, SW_SHOWNOACTIVATE);
  ShowWindow(eq_, SW_SHOWNOACTIVATE);
  if (pe_) ShowWindow(pe_, SW_SHOWNOACTIVATE);
  lastTick_ = GetTickCount();
  SetTimer(main_, kTickTimer, 100, nullptr);
}

// Winamp's main menu: its first item is About, and it holds Exit. Winamp 5 builds it with the
// wide calls.
void WinampSim::CreateMainMenu() {
  const bool ansi = createdAsWinamp2_;
  auto add = [ansi](HMENU m, UINT flags, UINT_PTR id, const char* text) {
    if (ansi) AppendMenuA(m, flags, id, text);
    else AppendMenuW(m, flags, id, text ? Wide(text).c_str() : nullptr);
  };
  menu_ = CreatePopupMenu();
  add(menu_, MF_STRING, WINAMP_HELP_ABOUT, "Winamp...");
  add(menu_, MF_SEPARATOR, 0, nullptr);
  add(menu_, MF_STRING, WINAMP_FILE_PLAY, "Play file...\tL");
  add(menu_, MF_STRING, 40155, "Play URL...\tCtrl+L");
  add(menu_, MF_SEPARATOR, 0, nullptr);
  HMENU playback = CreatePopupMenu();
  add(playback, MF_STRING, WINAMP_BUTTON1, "Previous\tZ");
  add(playback, MF_STRING, WINAMP_BUTTON2, "Play\tX");
  add(playback, MF_STRING, WINAMP_BUTTON3, "Pause\tC");
  add(playback, MF_STRING, WINAMP_BUTTON4, "Stop\tV");
  add(playback, MF_STRING, WINAMP_BUTTON5, "Next\tB");
  add(playback, MF_SEPARATOR, 0, nullptr);
  add(playback, MF_STRING, WINAMP_JUMPFILE, "Jump to file\tJ");
  add(menu_, MF_POPUP, reinterpret_cast<UINT_PTR>(playback), "Playback");
  add(menu_, MF_SEPARATOR, 0, nullptr);
  add(menu_, MF_STRING, WINAMP_FILE_QUIT, "Exit");
}

std::vector<WinampSim*> WinampSim::live;

WinampSim::~WinampSim() {
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
  if (createdAsWinamp2_) {
    QuitPlugins();
  } else {
    if (mainAlive_ && IsWindow(main_)) DestroyWindow(main_);  // a close nobody can refuse
    RunQuits();
    UnloadPlugins();
  }
  if (menu_) DestroyMenu(menu_);
  for (auto [w, alive] : {std::pair{pe_, peAlive_}, {eq_, eqAlive_}, {main_, mainAlive_}})
    if (w && alive && IsWindow(w)) DestroyWindow(w);
  for (HANDLE h : heldFiles_) CloseHandle(h);
  for (const auto& f : createdHeldFiles_) DeleteFileW(Wide(f).c_str());
}

void WinampSim::AddFile(const std::string& file, int lengthSeconds) {
  playlist.push_back({file, TitleOf(file), lengthSeconds});
  Invalidate();
}

// IPC_GETSKIN's folder: none for the base skin; a name under Winamp's Skins folder, a folder as
// it is; a packed skin is read from the folder it was unpacked into (Skins.cpp).
std::string WinampSim::SkinFolder() const {
  if (skinName.empty()) return {};
  if (IsPackedSkin(skinName)) return WithoutSlash(unpackedSkinFolder_);
  if (IsAbsolute(skinName)) return skinName;
  return folder_ + "Skins\\" + skinName;
}

std::vector<Received> WinampSim::ReceivedOf(UINT msg, HWND wnd) const {
  std::vector<Received> out;
  for (const auto& r : received)
    if (r.msg == msg && (!wnd || r.wnd == wnd)) out.push_back(r);
  return out;
}

LRESULT CALLBACK WinampSim::WndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<WinampSim*>(GetWindowLongPtrW(wnd, GWLP_USERDATA));
  if (!self) return IsWindowUnicode(wnd) ? DefWindowProcW(wnd, msg, wParam, lParam) : DefWindowProcA(wnd, msg, wParam, lParam);
  return self->Handle(wnd, msg, wParam, lParam);
}

LRESULT WinampSim::Default(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) const {
  return createdAsWinamp2_ ? DefWindowProcA(wnd, msg, wParam, lParam) : DefWindowProcW(wnd, msg, wParam, lParam);
}

// Winamp's messages to its own main window go through whatever procedure a plug-in put in front.
LRESULT WinampSim::Send(UINT msg, WPARAM wParam, LPARAM lParam) const {
  ownSends_.push_back({msg, wParam, lParam});
  const size_t mark = ownSends_.size();
  const LRESULT answer =
      createdAsWinamp2_ ? SendMessageA(main_, msg, wParam, lParam) : SendMessageW(main_, msg, wParam, lParam);
  if (ownSends_.size() >= mark) ownSends_.resize(mark - 1);  // a procedure in front kept it
  return answer;
}

LRESULT WinampSim::Handle(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Received r{wnd, msg, wParam, lParam, {}};
  if (msg == WM_COPYDATA && lParam) {
    auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    if (cds->lpData) r.data.assign(static_cast<const char*>(cds->lpData), cds->cbData);
    r.dataKind = cds->dwData;
  }
  if (!ownSends_.empty() && wnd == main_) {
    const OwnSend& own = ownSends_.back();
    if (own.msg == msg && own.wParam == wParam && own.lParam == lParam) {
      r.byWinamp = true;
      ownSends_.pop_back();
    }
  }
  if (msg != WM_TIMER && msg != WM_PAINT && msg != WM_NCHITTEST && msg != WM_SETCURSOR && msg != WM_MOUSEMOVE)
    received.push_back(std::move(r));

  LPARAM key = msg == WM_WA_IPC ? lParam : msg == WM_COMMAND ? static_cast<LPARAM>(LOWORD(wParam)) : -1;
  auto forced = forced_.find({msg, key});
  if (forced != forced_.end()) return forced->second;

  if (msg == WM_NCDESTROY) {
    if (wnd == main_) mainAlive_ = false;
    if (wnd == pe_) peAlive_ = false;
    if (wnd == eq_) eqAlive_ = false;
  }
  // The playlist editor handles none of the main menu's commands: it passes them on (Pledit.cpp).
  if (wnd == pe_ && msg == WM_COMMAND && mainAlive_) return Send(msg, wParam, lParam);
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
      case kMpegEof:
        EndOfTrack();
        return 0;
      case WM_RBUTTONUP: {
        if (!menu_) return 0;
        POINT pt = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        ClientToScreen(wnd, &pt);
        TrackPopupMenu(menu_, TPM_LEFTALIGN | TPM_RIGHTBUTTON, pt.x, pt.y, 0, wnd, nullptr);
        return 0;
      }
      case WM_CLOSE:
        if (createdAsWinamp2_) closing_ = true;  // the loop ends; Shutdown does the rest
        else OnClose();
        return 0;
      case WM_QUERYENDSESSION:
        return createdAsWinamp2_ ? TRUE : Send(WM_WA_IPC, 0, IPC_HOOK_OKTOQUIT) != 0;
      case WM_ENDSESSION:
        // Winamp shuts down at once when the session ends, even inside a plug-in's modal loop.
        if (!wParam) return 0;
        if (!createdAsWinamp2_) {
          OnEndSession(true);
        } else {
          WritePlaylistFiles();
          for (auto& p : plugins)
            if (p.record && !p.quit) {
              p.quit = true;
              quitOrder.push_back(FileNameOf(p.file));
              p.record->quit();
            }
        }
        return 0;
      case WM_DESTROY:
        if (!createdAsWinamp2_) {
          KillTimer(wnd, kTickTimer);
          OnEndSession(false);
          quitPosted_ = closing_ = true;  // in place of PostQuitMessage: see quitPosted_
        }
        return 0;
      default:
        break;
    }
  }
  if (msg == WM_PAINT) {
    Paint(wnd);
    return 0;
  }
  return Default(wnd, msg, wParam, lParam);
}

// Main_OnClose (main_close.cpp): a plug-in may refuse through IPC_HOOK_OKTOQUIT; else playback
// stops and the main window is destroyed here, inside WM_CLOSE.
void WinampSim::OnClose() {
  if (!Send(WM_WA_IPC, 0, IPC_HOOK_OKTOQUIT)) return;
  state = 0;
  positionMs = 0;
  DestroyWindow(main_);
}

// Main_OnEndSession: from WM_DESTROY (no quit there: it comes after the loop) or from
// WM_ENDSESSION (the plug-ins quit inside it, the windows still there). Runs once: after a
// session's end the process is gone before any WM_DESTROY.
void WinampSim::OnEndSession(bool fromEndSession) {
  if (!woundDown_) {
    woundDown_ = true;
    state = 0;
    positionMs = 0;
    WritePlaylistFiles();
    playlist.clear();
    pos = 0;
    Invalidate();
    if (menu_) DestroyMenu(menu_);  // and every submenu in it, a plug-in's too
    menu_ = nullptr;
  }
  if (fromEndSession) RunQuits();
}

LRESULT WinampSim::HandleIpc(WPARAM wParam, LPARAM ipc) {
  const int count = static_cast<int>(playlist.size());
  const bool hasTrack = pos >= 0 && pos < count;
  switch (ipc) {
    case IPC_DELETE: {
      // The list empties; what plays goes on playing.
      const bool had = !playlist.empty();
      playlist.clear();
      pos = 0;
      Invalidate();
      return had ? 1 : 0;
    }
    case IPC_ISPLAYING:
      return state;
    case IPC_GETOUTPUTTIME:
      if (wParam == 0) return state == 0 ? -1 : positionMs;
      if (!hasTrack) return -1;
      return wParam == 1 ? playlist[pos].lengthSeconds : playlist[pos].lengthSeconds * 1000;
    case IPC_JUMPTOTIME: {
      // Measured at the request: the decoder is ready or it is not, whatever the timer did.
      if (state == 0 || !hasTrack || GetTickCount() - playStartTick_ < seekableAfterMs) return -1;
      const int ms = std::max(0, static_cast<int>(wParam));
      if (ms >= playlist[pos].lengthSeconds * 1000) {  // past the end: the track ends
        Send(kMpegEof, 0, 0);
        return 1;
      }
      positionMs = ms;
      return 0;
    }
    case IPC_WRITEPLAYLIST:
      WritePlaylistFiles();
      return count ? pos : -1;
    case IPC_SETPLAYLISTPOS:
      // Clamped to the list (PlayList_setposition).
      pos = count ? std::clamp(static_cast<int>(wParam), 0, count - 1) : 0;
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
    case IPC_SETSKINW: {
      if (ipc == IPC_SETSKINW && winamp2_) return 0;
      const std::string name = !wParam ? std::string()
                               : ipc == IPC_SETSKIN ? AnsiToUtf8(reinterpret_cast<const char*>(wParam))
                                                    : Utf8(reinterpret_cast<const wchar_t*>(wParam));
      if (name.empty()) return 0;  // an empty name changes nothing
      skinName = name;
      Send(WM_COMMAND, WINAMP_REFRESHSKIN, 0);  // the new skin is loaded before the request returns
      Invalidate();
      return 0;
    }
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
    case IPC_GETWND:
      if (winamp2_) return 0;
      if (wParam == IPC_GETWND_PE) return Pointer(peAlive_ ? pe_ : nullptr);
      if (wParam == kGetWndEqualiser) return Pointer(eqAlive_ ? eq_ : nullptr);
      return 0;
    case IPC_GETINIDIRECTORY:
    case IPC_GETM3UDIRECTORY:
      // Winamp 5 keeps both in the same per-user folder unless paths.ini says otherwise.
      return winamp2_ ? 0 : Pointer(ansiDataFolder_.c_str());
    case IPC_GETINIDIRECTORYW:
    case IPC_GETM3UDIRECTORYW:
      return winamp2_ ? 0 : Pointer(wideDataFolder_.c_str());
    case IPC_RESTARTWINAMP:
      // Winamp calls its close handler directly: no WM_CLOSE reaches the window (ipc.cpp).
      ++restartsAsked;
      if (createdAsWinamp2_) closing_ = true;
      else OnClose();
      return 0;
    case IPC_HOOK_OKTOQUIT:
      if (winamp2_) return 0;
      return 1;  // Winamp itself lets go; a plug-in in front may answer 0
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

// The transport as main_buttons.cpp has it: a new track starts playing where something played.
LRESULT WinampSim::HandleCommand(WPARAM id) {
  const int count = static_cast<int>(playlist.size());
  switch (id) {
    case WINAMP_BUTTON1:  // previous; at the first entry only with repeat on
    case WINAMP_BUTTON5:  // next; at the last entry only with repeat on
      if (!count) break;
      if (id == WINAMP_BUTTON1 && pos > 0) --pos;
      else if (id == WINAMP_BUTTON5 && pos + 1 < count) ++pos;
      else if (repeat) pos = id == WINAMP_BUTTON1 ? count - 1 : 0;
      else break;
      if (state != 0) StartPlaying();
      else positionMs = 0;
      break;
    case WINAMP_BUTTON2:  // play: starts when stopped, resumes when paused, restarts when playing
      if (state == 3) state = 1;
      else if (pos >= 0 && pos < count) StartPlaying();
      else if (state == 0) Send(WM_COMMAND, WINAMP_FILE_PLAY, 0);  // nothing to play: the Open dialog
      break;
    case WINAMP_BUTTON3:  // pause; while paused, resume
      if (state == 1) state = 3;
      else if (state == 3) state = 1;
      break;
    case WINAMP_BUTTON4:  // stop
      state = 0;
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
    case WINAMP_FILE_PLAY:
      ++openFileDialogs;
      break;
    case WINAMP_PE_SEARCH:  // F3: Winamp 5's
      if (winamp2_) break;
      [[fallthrough]];
    case WINAMP_JUMPFILE:
      ++winampJumpDialogs;  // Winamp's modeless jump-to-file dialog
      break;
    case WINAMP_FILE_QUIT:
      Send(WM_CLOSE, 0, 0);
      return 0;
    default:
      break;  // About, refresh skin...: nothing to simulate beyond the record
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

// winamp.m3u in the code page (what it lacks is lost); Winamp 5 writes winamp.m3u8 beside it in
// UTF-8 with a byte-order mark, into its data folder (Config.cpp).
void WinampSim::WritePlaylistFiles() {
  std::string ansi = "#EXTM3U\r\n", utf8 = "\xEF\xBB\xBF#EXTM3U\r\n";
  for (const auto& e : playlist) {
    const std::string info = "#EXTINF:" + std::to_string(e.lengthSeconds) + ",";
    ansi += info + Utf8ToAnsi(e.title) + "\r\n" + Utf8ToAnsi(e.file) + "\r\n";
    utf8 += info + e.title + "\r\n" + e.file + "\r\n";
  }
  WriteBytes(playlistFolder() + "winamp.m3u", ansi);
  if (!winamp2_) WriteBytes(playlistFolder() + "winamp.m3u8", utf8);
}

// A folder the user cannot write, as far as Winamp's playlist files go: each is held open for
// reading only (made, empty, where it was missing, and removed again at the end).
void WinampSim::HoldWinampFolderFiles() {
  for (const char* name : {"winamp.m3u", "winamp.m3u8"}) {
    const std::string path = folder_ + name;
    const bool existed = Exists(path);
    HANDLE h = CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) continue;
    heldFiles_.push_back(h);
    if (!existed) createdHeldFiles_.push_back(path);
  }
}

void WinampSim::StartPlaying() {
  state = 1;
  positionMs = 0;
  playStartTick_ = GetTickCount();
}

// WM_WA_MPEG_EOF: the next entry plays; after the last one, the first with repeat on, else Winamp stops.
void WinampSim::EndOfTrack() {
  const int count = static_cast<int>(playlist.size());
  if (pos + 1 < count) {
    ++pos;
    StartPlaying();
  } else if (repeat && count) {
    pos = 0;
    StartPlaying();
  } else {
    state = 0;
    positionMs = 0;
  }
  Invalidate();
}

void WinampSim::Tick() {
  DWORD now = GetTickCount();
  DWORD elapsed = now - lastTick_;
  lastTick_ = now;
  if (state != 1 || pos >= static_cast<int>(playlist.size())) return;
  positionMs += static_cast<int>(elapsed);
  if (positionMs >= playlist[pos].lengthSeconds * 1000) EndOfTrack();
  Invalidate();
}

void WinampSim::Invalidate() {
  for (auto [w, alive] : {std::pair{main_, mainAlive_}, {pe_, peAlive_}, {eq_, eqAlive_}})
    if (w && alive) InvalidateRect(w, nullptr, FALSE);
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
  // Winamp 5 takes the record's two versions only (gen.cpp).
  if (p.record && p.record->version != kGppVersion && p.record->version != kGppVersionUnicode) p.record = nullptr;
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

// The name Preferences -> Plug-ins -> General Purpose lists beside the file name (options_gen.cpp):
// the description, wide in a 0x11 record, in the code page in a 0x10 one.
std::string WinampSim::PreferencesName(size_t index) const {
  if (index >= plugins.size() || !plugins[index].record || !plugins[index].record->description) return {};
  const GeneralPurposePlugin& r = *plugins[index].record;
  if (r.version == kGppVersionUnicode) return Utf8(reinterpret_cast<const wchar_t*>(r.description));
  return AnsiToUtf8(r.description);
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

// unload_genplugins (gen.cpp): the last loaded quits first, and no library is freed.
void WinampSim::RunQuits() {
  for (size_t i = plugins.size(); i-- > 0;) {
    LoadedPlugin& p = plugins[i];
    if (!p.record || p.quit) continue;
    p.quit = true;
    quitOrder.push_back(FileNameOf(p.file));
    p.record->quit();
  }
}

void WinampSim::QuitPlugins() {
  if (!createdAsWinamp2_) {
    RunQuits();
    return;
  }
  // Winamp 2, as the stand-in always had it: the playlist file first, then each plug-in's quit in
  // load order with its library freed after it.
  if (!plugins.empty()) WritePlaylistFiles();
  for (auto& p : plugins) {
    if (p.record && !p.quit) {
      p.quit = true;
      quitOrder.push_back(FileNameOf(p.file));
      p.record->quit();
    }
    if (p.module) FreeLibrary(p.module);
  }
  plugins.clear();
}

void WinampSim::UnloadPlugins() {
  for (auto& p : plugins)
    if (p.module) FreeLibrary(p.module);
  plugins.clear();
}

void WinampSim::OpenMainMenu() {
  if (menu_) Send(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu_), 0);
}

void WinampSim::Close() {
  if (mainAlive_ && IsWindow(main_)) Send(WM_CLOSE, 0, 0);
  Shutdown();
}

void WinampSim::Restart() {
  if (mainAlive_ && IsWindow(main_)) Send(WM_WA_IPC, 0, IPC_RESTARTWINAMP);
  Shutdown();
}

bool WinampSim::EndSession() {
  if (!mainAlive_ || !IsWindow(main_)) return false;
  const bool ok = Send(WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF) != 0;
  Send(WM_ENDSESSION, ok, ENDSESSION_LOGOFF);
  return ok;
}

void WinampSim::Shutdown() {
  if (!createdAsWinamp2_) {
    if (quitPosted_) RunQuits();  // the loop has ended: outside every window procedure
    return;
  }
  if (!closing_ || shutDown_) return;
  shutDown_ = true;
  QuitPlugins();
  KillTimer(main_, kTickTimer);
  for (auto [w, alive] : {std::pair{pe_, peAlive_}, {eq_, eqAlive_}, {main_, mainAlive_}})
    if (w && alive && IsWindow(w)) DestroyWindow(w);
}

void WinampSim::Pump(DWORD ms) {
  DWORD end = GetTickCount() + ms;
  // Winamp 5's loop is a wide one, Winamp 2's an ANSI one.
  bool ansi = false;
  for (WinampSim* sim : live) ansi = ansi || sim->createdAsWinamp2_;
  MSG m;
  do {
    while (ansi ? PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE) : PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      if (ansi) DispatchMessageA(&m);
      else DispatchMessageW(&m);
      for (WinampSim* sim : std::vector<WinampSim*>(live)) sim->Shutdown();
    }
    Sleep(5);
  } while (static_cast<LONG>(end - GetTickCount()) > 0);
}

}  // namespace testhost
