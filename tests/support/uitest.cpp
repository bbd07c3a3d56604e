#include "tests/support/uitest.h"

#include <tlhelp32.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <vector>

#include "base/exclog_win.h"
#include "base/widetext_win.h"

namespace uitest {

bool WaitFor(const std::function<bool()>& done, DWORD limitMs) {
  for (DWORD waited = 0; waited < limitMs; waited += 20) {
    if (done()) return true;
    Sleep(20);
  }
  return done();
}

bool PumpUntil(const std::function<bool()>& done, DWORD limitMs) {
  DWORD start = GetTickCount();
  for (;;) {
    MSG m;
    // The W forms, so that a typed character reaches a Unicode window whole.
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageW(&m);
    }
    if (done()) return true;
    if (GetTickCount() - start > limitMs) return done();
    Sleep(5);
  }
}

void Pump(DWORD ms) { PumpUntil([] { return false; }, ms); }

bool KeyStateIs(WORD vk, bool down, DWORD limitMs) {
  return PumpUntil([&] { return (GetKeyState(vk) < 0) == down; }, limitMs);
}

void LetWineTakeKeyState() { Pump(300); }

void PressKeys(std::vector<WORD> keys) {
  std::vector<INPUT> in;
  for (WORD k : keys) {
    INPUT i = {};
    i.type = INPUT_KEYBOARD;
    i.ki.wVk = k;
    in.push_back(i);
  }
  for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
    INPUT i = {};
    i.type = INPUT_KEYBOARD;
    i.ki.wVk = *it;
    i.ki.dwFlags = KEYEVENTF_KEYUP;
    in.push_back(i);
  }
  SendInput(static_cast<UINT>(in.size()), in.data(), sizeof(INPUT));
  Pump(150);
}

void SendKey(WORD vk, bool up) {
  INPUT in = {};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.wScan = static_cast<WORD>(MapVirtualKeyA(vk, MAPVK_VK_TO_VSC));
  const bool extended = (vk >= VK_PRIOR && vk <= VK_DOWN) || vk == VK_INSERT || vk == VK_DELETE || vk == VK_RMENU ||
                        vk == VK_RCONTROL || vk == VK_LWIN || vk == VK_RWIN;
  in.ki.dwFlags = (up ? KEYEVENTF_KEYUP : 0) | (extended ? KEYEVENTF_EXTENDEDKEY : 0);
  SendInput(1, &in, sizeof in);
}

std::array<INPUT, 2> TapInput(WORD vk) {
  std::array<INPUT, 2> in = {};
  for (auto& k : in) {
    k.type = INPUT_KEYBOARD;
    k.ki.wVk = vk;
    k.ki.wScan = static_cast<WORD>(MapVirtualKeyA(vk, MAPVK_VK_TO_VSC));
  }
  in[1].ki.dwFlags = KEYEVENTF_KEYUP;
  return in;
}

void SendTap(WORD vk) {
  std::array<INPUT, 2> in = TapInput(vk);
  SendInput(2, in.data(), sizeof(INPUT));
}

void SendMouse(DWORD flags, DWORD wheelData) {
  INPUT in = {};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = flags;
  in.mi.mouseData = wheelData;
  SendInput(1, &in, sizeof in);
}

void SendMouseAt(POINT screen, DWORD flags) {
  INPUT in = {};
  in.type = INPUT_MOUSE;
  in.mi.dx = screen.x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1);
  in.mi.dy = screen.y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
  in.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  SendInput(1, &in, sizeof in);
}

namespace {

constexpr WORD kMarkerKey = VK_F16;
constexpr ULONG_PTR kMarkerTag = 0x4C797261;  // tells the barrier's marker from a real F16
std::atomic<int> gMarkersSeen{0};

LRESULT CALLBACK BarrierHook(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION) {
    const auto* k = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
    if (k->vkCode == kMarkerKey && k->dwExtraInfo == kMarkerTag && (k->flags & LLKHF_UP)) ++gMarkersSeen;
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

InputBarrier::InputBarrier() {
  HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  thread_ = std::thread([this, ready] {
    MSG m;
    PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE);  // the queue exists before anyone posts to it
    id_ = GetCurrentThreadId();
    hook_ = SetWindowsHookExA(WH_KEYBOARD_LL, BarrierHook, GetModuleHandleA(nullptr), 0);
    SetEvent(ready);
    while (GetMessageA(&m, nullptr, 0, 0) > 0) DispatchMessageA(&m);
    if (hook_) UnhookWindowsHookEx(hook_);
  });
  WaitForSingleObject(ready, 10000);
  CloseHandle(ready);
}

InputBarrier::~InputBarrier() {
  PostThreadMessageA(id_, WM_QUIT, 0, 0);
  thread_.join();
}

bool InputBarrier::Settle(DWORD limitMs) {
  if (!hook_) return false;
  const int before = gMarkersSeen.load();
  std::array<INPUT, 2> tap = TapInput(kMarkerKey);
  for (auto& k : tap) k.ki.dwExtraInfo = kMarkerTag;
  SendInput(2, tap.data(), sizeof(INPUT));
  const bool back = PumpUntil([&] { return gMarkersSeen.load() > before; }, limitMs);
  PumpUntil([] { return true; });  // what the hooks posted before the marker came back
  return back;
}

InputBarrier& Barrier() {
  static InputBarrier* barrier = new InputBarrier;  // never freed: its thread ends with the process
  return *barrier;
}

void Key(WORD vk, bool up, DWORD settleMs) {
  SendKey(vk, up);
  Pump(settleMs);
}

void Chord(const std::vector<WORD>& keys, DWORD settleMs, DWORD afterMs) {
  for (WORD k : keys) Key(k, false, settleMs);
  for (auto it = keys.rbegin(); it != keys.rend(); ++it) Key(*it, true, settleMs);
  Pump(afterMs);
}

void MouseAt(POINT screen, DWORD flags) {
  SendMouseAt(screen, flags);
  Pump(30);
}

void Mouse(DWORD flags, DWORD wheelData, DWORD settleMs) {
  if (flags & (MOUSEEVENTF_WHEEL | MOUSEEVENTF_HWHEEL)) {
    SendMouse(flags, wheelData);
    Pump(settleMs);
    return;
  }
  POINT at;
  GetCursorPos(&at);
  SendMouseAt(at, flags);
  Pump(settleMs);
}

void MoveTo(POINT screen) { MouseAt(screen, 0); }

void ClickAt(POINT screen) {
  MoveTo(screen);
  MouseAt(screen, MOUSEEVENTF_LEFTDOWN);
  MouseAt(screen, MOUSEEVENTF_LEFTUP);
  Pump(100);
}

POINT CentreOf(HWND wnd) {
  RECT r;
  GetWindowRect(wnd, &r);
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

bool FocusWindow(HWND top, HWND focus) {
  SetForegroundWindow(top);
  SetActiveWindow(top);
  SetFocus(focus);
  return PumpUntil([&] { return GetForegroundWindow() == top && GetFocus() == focus; }, 3000);
}

std::string TextOf(HWND wnd) { return lyrane::WindowText(wnd); }

std::string MenuText(HMENU menu, int position) {
  wchar_t buf[512] = {};
  MENUITEMINFOW mi = {};
  mi.cbSize = sizeof mi;
  mi.fMask = MIIM_STRING;
  mi.dwTypeData = buf;
  mi.cch = 511;
  if (!GetMenuItemInfoW(menu, static_cast<UINT>(position), TRUE, &mi)) return {};
  return lyrane::Narrow(buf);
}

HMENU PluginSubmenu(HMENU mainMenu) {
  for (int i = 0; i < GetMenuItemCount(mainMenu); ++i)
    if (GetSubMenu(mainMenu, i) && MenuText(mainMenu, i) != "Playback") return GetSubMenu(mainMenu, i);
  return nullptr;
}

std::string ClassOf(HWND wnd) {
  wchar_t cls[128] = {};
  GetClassNameW(wnd, cls, 128);
  return lyrane::Narrow(cls);
}

std::vector<std::string> ItemTexts(HWND control) {
  std::vector<std::string> out;
  const std::string cls = ClassOf(control);
  auto text = [](std::wstring buf, LRESULT n) {
    buf.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return lyrane::Narrow(buf);
  };
  if (!lstrcmpiA(cls.c_str(), "ListBox") && !(GetWindowLongPtrW(control, GWL_STYLE) & LBS_NODATA)) {
    const int n = static_cast<int>(SendMessageW(control, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      const LRESULT len = SendMessageW(control, LB_GETTEXTLEN, i, 0);
      std::wstring buf(static_cast<size_t>(len > 0 ? len : 0) + 1, L'\0');
      out.push_back(text(buf, SendMessageW(control, LB_GETTEXT, i, reinterpret_cast<LPARAM>(buf.data()))));
    }
  } else if (!lstrcmpiA(cls.c_str(), "ComboBox")) {
    const int n = static_cast<int>(SendMessageW(control, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      const LRESULT len = SendMessageW(control, CB_GETLBTEXTLEN, i, 0);
      std::wstring buf(static_cast<size_t>(len > 0 ? len : 0) + 1, L'\0');
      out.push_back(text(buf, SendMessageW(control, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(buf.data()))));
    }
  } else if (!lstrcmpiA(cls.c_str(), "SysTabControl32")) {
    const int n = static_cast<int>(SendMessageW(control, TCM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      std::wstring buf(512, L'\0');
      TCITEMW item = {};
      item.mask = TCIF_TEXT;
      item.pszText = buf.data();
      item.cchTextMax = 511;
      SendMessageW(control, TCM_GETITEMW, i, reinterpret_cast<LPARAM>(&item));
      out.push_back(lyrane::Narrow(item.pszText));
    }
  } else if (!lstrcmpiA(cls.c_str(), "SysListView32")) {
    HWND header = reinterpret_cast<HWND>(SendMessageW(control, LVM_GETHEADER, 0, 0));
    const int columns = header ? static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
    for (int c = 0; c < columns; ++c) {
      std::wstring buf(512, L'\0');
      LVCOLUMNW col = {};
      col.mask = LVCF_TEXT;
      col.pszText = buf.data();
      col.cchTextMax = 511;
      SendMessageW(control, LVM_GETCOLUMNW, c, reinterpret_cast<LPARAM>(&col));
      out.push_back(lyrane::Narrow(col.pszText));
    }
    const int rows = static_cast<int>(SendMessageW(control, LVM_GETITEMCOUNT, 0, 0));
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < std::max(columns, 1); ++c) {
        std::wstring buf(1024, L'\0');
        LVITEMW item = {};
        item.iSubItem = c;
        item.pszText = buf.data();
        item.cchTextMax = 1023;
        out.push_back(text(buf, SendMessageW(control, LVM_GETITEMTEXTW, r, reinterpret_cast<LPARAM>(&item))));
      }
  }
  return out;
}

namespace {
BOOL CALLBACK CollectTexts(HWND wnd, LPARAM lp) {
  auto* out = reinterpret_cast<std::vector<std::string>*>(lp);
  if (std::string t = TextOf(wnd); !t.empty()) out->push_back(t);
  for (std::string& t : ItemTexts(wnd)) out->push_back(std::move(t));
  return TRUE;
}
}  // namespace

std::vector<std::string> WindowTexts(HWND top) {
  std::vector<std::string> out;
  if (std::string t = TextOf(top); !t.empty()) out.push_back(t);
  EnumChildWindows(top, CollectTexts, reinterpret_cast<LPARAM>(&out));
  return out;
}

namespace {

struct Search {
  std::string cls, text;
  HWND found = nullptr;
};

BOOL CALLBACK MatchTop(HWND wnd, LPARAM lp) {
  auto* s = reinterpret_cast<Search*>(lp);
  DWORD pid = 0;
  GetWindowThreadProcessId(wnd, &pid);
  if (pid == GetCurrentProcessId() && IsWindowVisible(wnd) && !lstrcmpiA(ClassOf(wnd).c_str(), s->cls.c_str()) &&
      (s->text.empty() || TextOf(wnd) == s->text)) {
    s->found = wnd;
    return FALSE;
  }
  return TRUE;
}

BOOL CALLBACK MatchChild(HWND wnd, LPARAM lp) {
  auto* s = reinterpret_cast<Search*>(lp);
  if (!lstrcmpiA(ClassOf(wnd).c_str(), s->cls.c_str()) && (s->text.empty() || TextOf(wnd) == s->text)) {
    s->found = wnd;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

namespace {
struct CaptionSearch {
  std::string part;
  HWND found = nullptr;
};

BOOL CALLBACK MatchCaption(HWND wnd, LPARAM lp) {
  auto* s = reinterpret_cast<CaptionSearch*>(lp);
  DWORD pid = 0;
  GetWindowThreadProcessId(wnd, &pid);
  if (pid != GetCurrentProcessId() || !IsWindowVisible(wnd) || ClassOf(wnd) != "LyraneForm") return TRUE;
  if (TextOf(wnd).find(s->part) == std::string::npos) return TRUE;
  s->found = wnd;
  return FALSE;
}
}  // namespace

HWND FormCaptioned(const std::string& part) {
  CaptionSearch s{part};
  EnumWindows(MatchCaption, reinterpret_cast<LPARAM>(&s));
  return s.found;
}

HWND FindTopWindow(const std::string& cls, const std::string& caption) {
  Search s{cls, caption};
  EnumWindows(MatchTop, reinterpret_cast<LPARAM>(&s));
  return s.found;
}

HWND FindChild(HWND parent, const std::string& cls, const std::string& text) {
  Search s{cls, text};
  EnumChildWindows(parent, MatchChild, reinterpret_cast<LPARAM>(&s));
  return s.found;
}

Driver::Driver(std::function<HWND()> find, std::function<void(HWND)> act)
    : thread_([this, find, act] {
        while (!stop_) {
          if (HWND w = find()) {
            act(w);
            acted_ = true;
            return;
          }
          Sleep(20);
        }
      }) {}

Driver::~Driver() {
  stop_ = true;
  thread_.join();
}

bool Answering(HWND wnd, DWORD limitMs) {
  DWORD_PTR result = 0;
  return SendMessageTimeoutA(wnd, WM_NULL, 0, 0, SMTO_NORMAL, limitMs, &result) != 0;
}

bool PointerAt(POINT p, DWORD limitMs) {
  return WaitFor([&] {
    POINT at;
    return GetCursorPos(&at) && at.x == p.x && at.y == p.y;
  }, limitMs);
}

bool Painted(HWND wnd) {
  RedrawWindow(wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  return Answering(wnd);
}

COLORREF ScreenPixel(POINT p) {
  HDC screen = GetDC(nullptr);
  const COLORREF c = GetPixel(screen, p.x, p.y);
  ReleaseDC(nullptr, screen);
  return c;
}

bool OnScreen(HWND wnd, POINT atClient, DWORD limitMs) {
  ClientToScreen(wnd, &atClient);
  const COLORREF desktop = GetSysColor(COLOR_DESKTOP);
  return PumpUntil(
      [&] {
        const COLORREF c = ScreenPixel(atClient);
        return c != CLR_INVALID && c != desktop;
      },
      limitMs);
}

void Answer(HWND box, int id) {
  WaitFor([&] { return GetDlgItem(box, id) != nullptr; }, 2000);
  PostMessageA(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
}

std::string TempFile(const std::string& name, const std::string& content) {
  char dir[MAX_PATH];
  GetTempPathA(MAX_PATH, dir);
  std::string path = std::string(dir) + name;
  std::ofstream(path, std::ios::binary) << content;
  return path;
}

LogWatch::LogWatch() { DeleteFileA(lyrane::kExceptionLogPath); }

bool LogWatch::Logged() const {
  return GetFileAttributesA(lyrane::kExceptionLogPath) != INVALID_FILE_ATTRIBUTES;
}

bool SaveScreenRect(const RECT& r, const std::string& path) {
  const int w = r.right - r.left, h = r.bottom - r.top;
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP bmp = CreateCompatibleBitmap(screen, w, h);
  HGDIOBJ old = SelectObject(mem, bmp);
  BitBlt(mem, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
  SelectObject(mem, old);
  BITMAPINFOHEADER bi = {};
  bi.biSize = sizeof bi;
  bi.biWidth = w;
  bi.biHeight = h;
  bi.biPlanes = 1;
  bi.biBitCount = 24;
  bi.biCompression = BI_RGB;
  const int stride = (w * 3 + 3) & ~3;
  std::vector<char> pixels(static_cast<size_t>(stride) * h);
  const bool read = GetDIBits(mem, bmp, 0, h, pixels.data(), reinterpret_cast<BITMAPINFO*>(&bi), DIB_RGB_COLORS) == h;
  DeleteObject(bmp);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  if (!read) return false;
  BITMAPFILEHEADER bf = {};
  bf.bfType = 0x4D42;
  bf.bfOffBits = sizeof bf + sizeof bi;
  bf.bfSize = bf.bfOffBits + static_cast<DWORD>(pixels.size());
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(&bf, sizeof bf, 1, f) == 1 && std::fwrite(&bi, sizeof bi, 1, f) == 1 &&
            std::fwrite(pixels.data(), pixels.size(), 1, f) == 1;
  return std::fclose(f) == 0 && ok;
}

std::set<DWORD> ThreadsOfThisProcess() {
  std::set<DWORD> ids;
  HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snap == INVALID_HANDLE_VALUE) return ids;
  THREADENTRY32 te = {};
  te.dwSize = sizeof te;
  for (BOOL ok = Thread32First(snap, &te); ok; ok = Thread32Next(snap, &te))
    if (te.th32OwnerProcessID == GetCurrentProcessId()) ids.insert(te.th32ThreadID);
  CloseHandle(snap);
  return ids;
}

std::vector<std::string> PluginWindowsLeft() {
  std::vector<std::string> left;
  for (const char* cls : {"LyraneWin", "Hotkey Checker", "LyraneForm", "LyranePanel", "LyraneBevel", "LyraneHint",
                          "LyraneUtilWnd"})
    if (FindWindowExA(nullptr, nullptr, cls, nullptr) || FindWindowExA(HWND_MESSAGE, nullptr, cls, nullptr))
      left.emplace_back(cls);
  return left;
}

}  // namespace uitest
