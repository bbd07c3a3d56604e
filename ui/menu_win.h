// Popup menus (TPopupMenu, TMenuItem). Every item carries a process-unique command identifier
// from MenuIdPool, given when the item is created; ExecuteMenuCommand maps a WM_COMMAND's
// identifier back to its item, which is how picks reach the plug-in once a popup menu has been
// put into a foreign menu (Winamp's main menu).
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/action_win.h"

namespace lyrane {

class PopupMenu;

// One row of a menu table. `parent` names the submenu the item belongs to ("" for the top
// level; parents come before their items). A caption of "-" is a separator.
struct MenuItemDecl {
  const char* name;
  const char* parent;
  const char* caption;
  const char* action = "";  // name of an action of the menu's action list
  unsigned options = 0;     // MenuOption flags
  int groupIndex = 0;       // radio items of one group share it
};

namespace menuopt {
inline constexpr unsigned Checked = 1, RadioItem = 2, Disabled = 4, Hidden = 8, Default = 16, AutoCheck = 32;
}

class MenuItem : public ActionClient {
 public:
  MenuItem(PopupMenu& menu, MenuItem* parent, std::string name, std::string caption);
  ~MenuItem();
  MenuItem(const MenuItem&) = delete;
  MenuItem& operator=(const MenuItem&) = delete;

  const std::string& name() const { return name_; }
  uint16_t id() const { return id_; }
  MenuItem* parent() const { return parent_; }
  PopupMenu& menu() const { return menu_; }
  bool IsSeparator() const { return caption_ == "-"; }

  // The caption as shown (translated, with the shortcut's text after a tab).
  std::string Caption() const;
  void SetCaption(const std::string& caption);
  bool Checked() const { return checked_; }
  // A radio item that becomes checked unchecks the other radio items of its group.
  void SetChecked(bool on);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool on);
  bool Visible() const { return visible_; }
  void SetVisible(bool on);
  bool radioItem = false;
  // The caption passes through the text lookup; names shown as they are (the languages) do not.
  bool translated = true;
  bool autoCheck = false;  // a click toggles the check mark first
  int groupIndex = 0;
  int tag = 0;
  void SetShortcut(const Shortcut& s);

  Action* action() const { return action_; }
  void SetAction(Action* action);
  std::function<void(MenuItem&)> onClick;
  // What a pick does: the action's execute when bound, else onClick, inside the exception guard.
  void Click();

  // Submenu items.
  MenuItem& Add(const std::string& name, const std::string& caption);
  void Remove(MenuItem& item);
  void Clear();
  size_t Count() const { return items_.size(); }
  MenuItem& operator[](size_t i) const { return *items_.at(i); }
  HMENU SubmenuHandle() const { return submenu_; }

  void ActionChanged(const Action& action) override;

 private:
  friend class PopupMenu;
  void Refresh();     // this item's entry in its parent's menu
  void Rebuild();     // the entries of this item's submenu
  HMENU ParentHandle() const;
  PopupMenu& menu_;
  MenuItem* parent_;
  std::string name_, caption_;
  uint16_t id_ = 0;
  bool checked_ = false, enabled_ = true, visible_ = true, default_ = false;
  Shortcut shortcut_;
  Action* action_ = nullptr;
  HMENU submenu_ = nullptr;  // created with the first sub-item (the root's is the popup itself)
  std::vector<std::unique_ptr<MenuItem>> items_;
};

class PopupMenu {
 public:
  // `context` names the menu for the text lookup; `actions` resolves the table's action names.
  explicit PopupMenu(std::string context, const ActionList* actions = nullptr);
  PopupMenu(std::string context, const MenuItemDecl* items, size_t count, const ActionList* actions = nullptr);
  ~PopupMenu();
  PopupMenu(const PopupMenu&) = delete;
  PopupMenu& operator=(const PopupMenu&) = delete;

  const std::string& context() const { return context_; }
  HMENU Handle() const { return root_.submenu_; }
  MenuItem& Items() { return root_; }
  // An item anywhere in the tree by its name; throws std::logic_error when there is none.
  MenuItem& operator[](const std::string& name);
  MenuItem* Find(const std::string& name);
  MenuItem* FindById(uint16_t id);

  // Shows the menu at a screen point and runs the picked item. Returns the picked item's
  // identifier, or 0.
  uint16_t Popup(int x, int y, HWND owner = nullptr);

  // Puts the whole menu into `target` as a submenu captioned `caption` before the item at
  // `position`. The submenu stays ours: RemoveFrom takes it out again (also done on destruction),
  // so destroying the foreign menu never destroys this one.
  void InsertInto(HMENU target, UINT position, const std::string& caption);
  void RemoveFrom(HMENU target);
  bool InsertedInto(HMENU target) const;

  // Looks up the captions again (after a change of language).
  void Retranslate();

 private:
  friend class MenuItem;
  void Add(const MenuItemDecl& decl);
  std::string context_;
  const ActionList* actions_;
  MenuItem root_;
  std::vector<HMENU> hosts_;  // foreign menus the popup was put into
};

// The item with this identifier, in any popup menu of the process; null when none.
MenuItem* FindMenuItem(uint16_t id);
// Runs the item with this identifier. True when such an item exists (a separator or submenu
// header is found too and does nothing), false when the identifier is not one of ours.
bool ExecuteMenuCommand(uint16_t id);

}  // namespace lyrane
