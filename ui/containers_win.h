// The controls that hold other controls: a page control with its pages, and a group box.
#pragma once
#include <windows.h>

#include <vector>

#include "ui/control_win.h"

namespace lyrane {

class PageControl : public Control {
 public:
  using Control::Control;
  void CreateWindows(HWND parent) override;
  bool HandleNotify(NMHDR* nm, LRESULT& result) override;
  int ActivePageIndex() const;
  void SetActivePageIndex(int i);
  // The area pages fill, in the page control's parent's coordinates.
  RECT PageArea() const;
  void AddPage(class Page* page);
  void LayoutPages();
  void Relayout(const RECT& place) override;  // the pages follow
  void Rescale(int oldDpi) override;

 private:
  std::vector<class Page*> pages_;
};

// A container: a group box's frame, a page of a page control. Its children are its own.
class Container : public Control {
 public:
  using Control::Control;
  static void RegisterClass();
};

class Page : public Container {
 public:
  using Container::Container;
  void CreateWindows(HWND parent) override;
  void Retranslate() override;
  void Relayout(const RECT&) override {}  // its page control places it
  void Rescale(int) override {}           // likewise
  PageControl* pageControl = nullptr;
  int index = 0;
};

class GroupBox : public Container {
 public:
  using Container::Container;
  void CreateWindows(HWND parent) override;
  void Retranslate() override;
  void Relayout(const RECT& place) override;  // the frame follows
  void Rescale(int oldDpi) override;
  HWND Frame() const { return frame_; }

 private:
  HWND frame_ = nullptr;
};

}  // namespace lyrane
