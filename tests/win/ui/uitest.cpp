#include "uitest.h"

#include <fstream>

#include "base/exclog_win.h"

namespace uitest {

bool PumpUntil(const std::function<bool()>& done, DWORD limitMs) {
  DWORD start = GetTickCount();
  for (;;) {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
    if (done()) return true;
    if (GetTickCount() - start > limitMs) return done();
    Sleep(5);
  }
}

void Pump(DWORD ms) { PumpUntil([] { return false; }, ms); }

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

bool FocusWindow(HWND top, HWND focus) {
  SetForegroundWindow(top);
  SetActiveWindow(top);
  SetFocus(focus);
  return PumpUntil([&] { return GetForegroundWindow() == top && GetFocus() == focus; }, 3000);
}

std::string TextOf(HWND wnd) {
  char buf[512] = {};
  GetWindowTextA(wnd, buf, sizeof buf);
  return buf;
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
  char cls[128] = {};
  GetClassNameA(wnd, cls, sizeof cls);
  if (pid == GetCurrentProcessId() && IsWindowVisible(wnd) && !lstrcmpiA(cls, s->cls.c_str()) &&
      (s->text.empty() || TextOf(wnd) == s->text)) {
    s->found = wnd;
    return FALSE;
  }
  return TRUE;
}

BOOL CALLBACK MatchChild(HWND wnd, LPARAM lp) {
  auto* s = reinterpret_cast<Search*>(lp);
  char cls[128] = {};
  GetClassNameA(wnd, cls, sizeof cls);
  if (!lstrcmpiA(cls, s->cls.c_str()) && (s->text.empty() || TextOf(wnd) == s->text)) {
    s->found = wnd;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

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

}  // namespace uitest
