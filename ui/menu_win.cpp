#include "ui/menu_win.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_map>

#include "base/errors_win.h"
#include "ui/app_win.h"
#include "ui/menuids.h"
#include "ui/tr.h"

namespace lyrane {

namespace {

std::unordered_map<uint16_t, MenuItem*>& ItemsById() {
  static std::unordered_map<uint16_t, MenuItem*> items;
  return items;
}

}  // namespace

// ---- MenuItem ----

MenuItem::MenuItem(PopupMenu& menu, MenuItem* parent, std::string name, std::string caption)
    : menu_(menu), parent_(parent), name_(std::move(name)), caption_(std::move(caption)) {
  id_ = MenuIdPool::Instance().Allocate();
  ItemsById()[id_] = this;
}

MenuItem::~MenuItem() {
  if (action_) action_->RemoveClient(this);
  items_.clear();
  if (submenu_) DestroyMenu(submenu_);
  ItemsById().erase(id_);
  MenuIdPool::Instance().Release(id_);
}

std::string MenuItem::Caption() const {
  if (IsSeparator()) return caption_;
  std::string text = action_ ? action_->Caption() : translated ? Tr(menu_.context(), caption_) : caption_;
  Shortcut s = action_ ? action_->shortcut() : shortcut_;
  if (!s.empty()) text += "\t" + ShortcutToText(s);
  return text;
}

void MenuItem::SetCaption(const std::string& caption) {
  caption_ = caption;
  Refresh();
}

void MenuItem::SetChecked(bool on) {
  checked_ = on;
  if (on && radioItem && parent_) {
    for (auto& sibling : parent_->items_)
      if (sibling.get() != this && sibling->radioItem && sibling->groupIndex == groupIndex && sibling->checked_) {
        sibling->checked_ = false;
        sibling->Refresh();
      }
  }
  Refresh();
}

void MenuItem::SetEnabled(bool on) {
  enabled_ = on;
  Refresh();
}

void MenuItem::SetVisible(bool on) {
  if (visible_ == on) return;
  visible_ = on;
  if (parent_) parent_->Rebuild();
}

void MenuItem::SetShortcut(const Shortcut& s) {
  shortcut_ = s;
  Refresh();
}

void MenuItem::SetAction(Action* action) {
  if (action_) action_->RemoveClient(this);
  action_ = action;
  if (action_) action_->AddClient(this);  // takes over caption, enabled and checked state
}

void MenuItem::ActionChanged(const Action& action) {
  enabled_ = action.Enabled();
  checked_ = action.Checked();
  Refresh();
}

void MenuItem::Click() {
  if (action_) {
    action_->Execute();
    return;
  }
  RunHandler([&] {
    if (autoCheck) SetChecked(!checked_);
    if (onClick) onClick(*this);
  });
}

MenuItem& MenuItem::Add(const std::string& name, const std::string& caption) {
  if (!submenu_) {
    submenu_ = CreatePopupMenu();
    LYRANE_THROW_LAST_ERROR_IF(!submenu_, "CreatePopupMenu", "Cannot create a menu");
    if (parent_) Refresh();  // the entry now opens a submenu
  }
  items_.push_back(std::make_unique<MenuItem>(menu_, this, name, caption));
  Rebuild();
  return *items_.back();
}

void MenuItem::Remove(MenuItem& item) {
  auto it = std::find_if(items_.begin(), items_.end(), [&](const auto& p) { return p.get() == &item; });
  if (it == items_.end()) return;
  if (item.submenu_) RemoveMenu(submenu_, item.id_, MF_BYCOMMAND);  // keep the handle valid until freed
  items_.erase(it);
  Rebuild();
}

void MenuItem::Clear() {
  while (!items_.empty()) Remove(*items_.back());
}

HMENU MenuItem::ParentHandle() const { return parent_ ? parent_->submenu_ : nullptr; }

void MenuItem::Refresh() {
  HMENU host = ParentHandle();
  if (!host || !visible_) return;
  std::wstring text = Widen(Caption());
  MENUITEMINFOW mi = {};
  mi.cbSize = sizeof mi;
  mi.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING;
  mi.fType = IsSeparator() ? MFT_SEPARATOR : (radioItem ? MFT_RADIOCHECK : 0);
  mi.fState = (checked_ ? MFS_CHECKED : 0) | (enabled_ ? 0 : MFS_DISABLED) | (default_ ? MFS_DEFAULT : 0);
  mi.wID = id_;
  mi.hSubMenu = submenu_;
  mi.dwTypeData = IsSeparator() ? nullptr : text.data();
  if (IsSeparator()) mi.fMask &= ~MIIM_STRING;
  SetMenuItemInfoW(host, id_, FALSE, &mi);
}

void MenuItem::Rebuild() {
  if (!submenu_) return;
  // Take every entry out (RemoveMenu leaves submenus alive) and put the visible ones back.
  while (GetMenuItemCount(submenu_) > 0) RemoveMenu(submenu_, 0, MF_BYPOSITION);
  UINT pos = 0;
  for (auto& item : items_) {
    if (!item->visible_) continue;
    MENUITEMINFOW mi = {};
    mi.cbSize = sizeof mi;
    mi.fMask = MIIM_ID | MIIM_FTYPE;
    mi.wID = item->id_;
    mi.fType = item->IsSeparator() ? MFT_SEPARATOR : MFT_STRING;
    InsertMenuItemW(submenu_, pos++, TRUE, &mi);
    item->Refresh();
  }
}

// ---- PopupMenu ----

PopupMenu::PopupMenu(std::string context, const ActionList* actions)
    : context_(std::move(context)), actions_(actions), root_(*this, nullptr, context_, "") {
  root_.submenu_ = CreatePopupMenu();
  LYRANE_THROW_LAST_ERROR_IF(!root_.submenu_, "CreatePopupMenu", "Cannot create a menu");
}

PopupMenu::PopupMenu(std::string context, const MenuItemDecl* items, size_t count, const ActionList* actions)
    : PopupMenu(std::move(context), actions) {
  for (size_t i = 0; i < count; ++i) Add(items[i]);
}

PopupMenu::~PopupMenu() {
  for (HMENU host : std::vector<HMENU>(hosts_)) RemoveFrom(host);
}

void PopupMenu::Add(const MenuItemDecl& d) {
  MenuItem* parent = (d.parent && *d.parent) ? Find(d.parent) : &root_;
  if (!parent) throw std::logic_error(std::string("No menu item ") + d.parent);
  MenuItem& item = parent->Add(d.name, d.caption);
  item.radioItem = (d.options & menuopt::RadioItem) != 0;
  item.autoCheck = (d.options & menuopt::AutoCheck) != 0;
  item.groupIndex = d.groupIndex;
  item.checked_ = (d.options & menuopt::Checked) != 0;
  item.enabled_ = (d.options & menuopt::Disabled) == 0;
  item.default_ = (d.options & menuopt::Default) != 0;
  if (d.action && *d.action) {
    Action* a = actions_ ? actions_->Find(d.action) : nullptr;
    if (!a) throw std::logic_error(std::string("No action ") + d.action);
    item.SetAction(a);
  }
  item.Refresh();
  if (d.options & menuopt::Hidden) item.SetVisible(false);
}

MenuItem& PopupMenu::operator[](const std::string& name) {
  MenuItem* item = Find(name);
  if (!item) throw std::logic_error("No menu item " + name);
  return *item;
}

MenuItem* PopupMenu::Find(const std::string& name) {
  std::vector<MenuItem*> todo{&root_};
  while (!todo.empty()) {
    MenuItem* m = todo.back();
    todo.pop_back();
    for (auto& c : m->items_) {
      if (c->name_ == name) return c.get();
      todo.push_back(c.get());
    }
  }
  return nullptr;
}

MenuItem* PopupMenu::FindById(uint16_t id) {
  MenuItem* item = FindMenuItem(id);
  return item && &item->menu_ == this && item != &root_ ? item : nullptr;
}

uint16_t PopupMenu::Popup(int x, int y, HWND owner) {
  HWND wnd = owner ? owner : UtilityWindow();
  // The hidden utility window must be in front, or the menu does not close when the user
  // clicks elsewhere.
  if (!owner) SetForegroundWindow(wnd);
  UINT id = static_cast<UINT>(TrackPopupMenuEx(Handle(), TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, x, y, wnd, nullptr));
  if (id) ExecuteMenuCommand(static_cast<uint16_t>(id));
  return static_cast<uint16_t>(id);
}

void PopupMenu::InsertInto(HMENU target, UINT position, const std::string& caption) {
  std::wstring text = Widen(caption);
  MENUITEMINFOW mi = {};
  mi.cbSize = sizeof mi;
  mi.fMask = MIIM_STRING | MIIM_SUBMENU | MIIM_ID;
  mi.wID = root_.id_;
  mi.hSubMenu = Handle();
  mi.dwTypeData = text.data();
  LYRANE_THROW_LAST_ERROR_IF(!InsertMenuItemW(target, position, TRUE, &mi), "InsertMenuItemW", "Cannot insert the menu");
  hosts_.push_back(target);
}

void PopupMenu::RemoveFrom(HMENU target) {
  auto it = std::find(hosts_.begin(), hosts_.end(), target);
  if (it == hosts_.end()) return;
  hosts_.erase(it);
  if (!IsMenu(target)) return;
  for (int i = GetMenuItemCount(target) - 1; i >= 0; --i)
    if (GetSubMenu(target, i) == Handle()) RemoveMenu(target, static_cast<UINT>(i), MF_BYPOSITION);
}

bool PopupMenu::InsertedInto(HMENU target) const {
  return std::find(hosts_.begin(), hosts_.end(), target) != hosts_.end();
}

void PopupMenu::Retranslate() {
  std::vector<MenuItem*> todo{&root_};
  while (!todo.empty()) {
    MenuItem* m = todo.back();
    todo.pop_back();
    for (auto& c : m->items_) {
      c->Refresh();
      todo.push_back(c.get());
    }
  }
}

MenuItem* FindMenuItem(uint16_t id) {
  auto it = ItemsById().find(id);
  return it == ItemsById().end() ? nullptr : it->second;
}

bool ExecuteMenuCommand(uint16_t id) {
  MenuItem* item = FindMenuItem(id);
  if (!item) return false;
  if (!item->IsSeparator() && item->Count() == 0) item->Click();
  return true;
}

}  // namespace lyrane
