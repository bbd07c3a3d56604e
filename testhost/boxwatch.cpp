#include "testhost/boxwatch.h"

namespace testhost {

namespace {

struct Found {
  std::vector<HWND> boxes;
};

BOOL CALLBACK CollectBoxes(HWND wnd, LPARAM lp) {
  DWORD pid = 0;
  GetWindowThreadProcessId(wnd, &pid);
  char cls[64] = {};
  GetClassNameA(wnd, cls, sizeof cls);
  if (pid == GetCurrentProcessId() && !strcmp(cls, "#32770") && IsWindowVisible(wnd))
    reinterpret_cast<Found*>(lp)->boxes.push_back(wnd);
  return TRUE;
}

}  // namespace

BoxWatcher::BoxWatcher() : thread_([this] { Run(); }) {}

BoxWatcher::~BoxWatcher() {
  stop_ = true;
  thread_.join();
}

std::vector<SeenBox> BoxWatcher::boxes() {
  std::lock_guard<std::mutex> lock(mu_);
  return boxes_;
}

std::string BoxWatcher::Describe() {
  std::string out;
  for (const auto& b : boxes()) out += b.caption + ": " + b.text + "\n";
  return out;
}

void BoxWatcher::Run() {
  std::vector<HWND> handled;
  while (!stop_) {
    Found f;
    EnumWindows(CollectBoxes, reinterpret_cast<LPARAM>(&f));
    for (HWND box : f.boxes) {
      bool seen = false;
      for (HWND h : handled) seen |= h == box;
      if (seen) continue;
      handled.push_back(box);
      SeenBox s;
      char buf[1024] = {};
      GetWindowTextA(box, buf, sizeof buf);
      s.caption = buf;
      buf[0] = 0;
      GetDlgItemTextA(box, 0xFFFF, buf, sizeof buf);  // the message box's text
      s.text = buf;
      s.owner = GetWindow(box, GW_OWNER);
      {
        std::lock_guard<std::mutex> lock(mu_);
        boxes_.push_back(s);
      }
      PostMessageA(box, WM_COMMAND, IDOK, 0);
    }
    Sleep(20);
  }
}

}  // namespace testhost
