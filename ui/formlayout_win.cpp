// Where a form and its controls go: the tab order of the controls, the form's place on the
// screen and its client size, and the anchors that move the controls when the form is resized.
#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "ui/form_win.h"

namespace lyrane {

namespace {

SIZE ClientSizeOf(HWND wnd) {
  RECT r;
  GetClientRect(wnd, &r);
  return {r.right - r.left, r.bottom - r.top};
}

// One axis of the anchor rule: both sides anchored stretch, one side keeps its distance to that
// side, neither keeps the control's centre in proportion.
void Anchor(bool low, bool high, int delta, int& pos, int& size) {
  if (low && high)
    size += delta;
  else if (high)
    pos += delta;
  else if (!low)
    pos += delta / 2;
}

}  // namespace

void Form::ArrangeTabOrder() {
  // Tab order: rows with a tab order go first among their siblings, in that order.
  std::map<HWND, std::vector<std::pair<int, Control*>>> siblings;
  for (size_t i = 0; i < controls_.size(); ++i) {
    Control* c = controls_[i].get();
    int key = c->decl().tabOrder >= 0 ? c->decl().tabOrder : 100000 + static_cast<int>(i);
    siblings[GetParent(c->hwnd())].push_back({key, c});
  }
  for (auto& [parent, list] : siblings) {
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    bool explicitOrder = std::any_of(list.begin(), list.end(), [](const auto& p) { return p.first < 100000; });
    HWND prev = nullptr;
    bool prevRadio = false;
    for (auto& [key, c] : list) {
      if (explicitOrder && c->kind() != ControlKind::Page)
        SetWindowPos(c->hwnd(), prev ? prev : HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      // Consecutive radio buttons form one group: Tab enters it once, the arrows move within.
      bool radio = c->kind() == ControlKind::RadioButton;
      LONG_PTR s = GetWindowLongPtrW(c->hwnd(), GWL_STYLE);
      if (!radio || !prevRadio) s |= WS_GROUP;
      if (radio && !prevRadio) s |= WS_TABSTOP;
      if (c->decl().options & opt::NoTabStop) s &= ~WS_TABSTOP;
      SetWindowLongPtrW(c->hwnd(), GWL_STYLE, s);
      prevRadio = radio;
      prev = c->hwnd();
    }
  }
  for (auto& c : controls_)
    if (auto* g = dynamic_cast<GroupBox*>(c.get()))
      SetWindowPos(g->Frame(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void Form::RecordDesign() {
  // What anchored controls keep when the form is resized.
  for (auto& c : controls_) design_[c.get()] = {c->DesignBounds(), ClientSizeOf(GetParent(c->hwnd()))};
}

void Form::Layout() {
  for (auto& c : controls_) {
    auto it = design_.find(c.get());
    if (it == design_.end()) continue;
    const Design& d = it->second;
    SIZE now = ClientSizeOf(GetParent(c->hwnd()));
    int left = d.rect.left, top = d.rect.top, width = d.rect.right - d.rect.left, height = d.rect.bottom - d.rect.top;
    unsigned a = c->decl().anchors;
    Anchor(a & anchor::Left, a & anchor::Right, now.cx - d.parentSize.cx, left, width);
    Anchor(a & anchor::Top, a & anchor::Bottom, now.cy - d.parentSize.cy, top, height);
    c->Relayout({left, top, left + width, top + height});
  }
}

void Form::PlaceWindow(HWND owner) {
  RECT w;
  GetWindowRect(hwnd_, &w);
  int width = w.right - w.left, height = w.bottom - w.top;
  RECT area;
  switch (decl_.position) {
    case FormPosition::Designed:
      return;
    case FormPosition::OwnerFormCenter:
      if (owner && IsWindow(owner)) {
        GetWindowRect(owner, &area);
        break;
      }
      [[fallthrough]];
    case FormPosition::DesktopCenter:
    case FormPosition::ScreenCenter:
      SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
      break;
  }
  // No larger than the work area and wholly on it: a size kept from a larger screen would
  // otherwise put the buttons out of reach.
  RECT work;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const bool fits = width <= work.right - work.left && height <= work.bottom - work.top;
  width = std::min(width, static_cast<int>(work.right - work.left));
  height = std::min(height, static_cast<int>(work.bottom - work.top));
  int x = area.left + (area.right - area.left - width) / 2;
  int y = area.top + (area.bottom - area.top - height) / 2;
  x = std::clamp(x, static_cast<int>(work.left), static_cast<int>(work.right) - width);
  y = std::clamp(y, static_cast<int>(work.top), static_cast<int>(work.bottom) - height);
  SetWindowPos(hwnd_, nullptr, x, y, width, height, (fits ? SWP_NOSIZE : 0) | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Form::PlaceAsDeclared() { PlaceWindow(GetWindow(hwnd_, GW_OWNER)); }

int Form::ClientWidth() const { return ClientSizeOf(hwnd_).cx; }
int Form::ClientHeight() const { return ClientSizeOf(hwnd_).cy; }

void Form::SetClientSize(int width, int height) {
  // The frame as the system draws it now: a host that is not per-monitor aware keeps its frame at
  // the system's dpi whatever the form's.
  RECT window, client;
  GetWindowRect(hwnd_, &window);
  GetClientRect(hwnd_, &client);
  SetWindowPos(hwnd_, nullptr, 0, 0, width + (window.right - window.left) - client.right,
               height + (window.bottom - window.top) - client.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace lyrane
