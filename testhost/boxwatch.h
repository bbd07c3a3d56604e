// Watches for message boxes of this process from a second thread: records each box's caption
// and text, then closes it, so a test can call code that shows a modal box.
#pragma once
#include <windows.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testhost {

struct SeenBox {
  std::string caption;
  std::string text;
  HWND owner;
};

class BoxWatcher {
 public:
  BoxWatcher();
  ~BoxWatcher();
  std::vector<SeenBox> boxes();
  // "caption: text" of every box seen, one per line (for failure messages).
  std::string Describe();

 private:
  void Run();
  std::atomic<bool> stop_{false};
  std::mutex mu_;
  std::vector<SeenBox> boxes_;
  std::thread thread_;
};

}  // namespace testhost
