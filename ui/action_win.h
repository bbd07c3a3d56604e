// Actions (TAction): a caption, hint, shortcut, enabled and checked state and an onExecute
// handler, shared by the buttons and menu items bound to them, which follow every change.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/shortcut.h"

namespace lyrane {

class Action;

// A button or menu item that shows an action's state.
class ActionClient {
 public:
  virtual void ActionChanged(const Action& action) = 0;

 protected:
  ~ActionClient() = default;
};

// One row of an action table.
struct ActionDecl {
  const char* name;
  const char* caption;
  const char* hint = "";
  const char* shortcut = "";  // "Ctrl+Alt+A", "Del"; empty for none
  const char* category = "";
  bool enabled = true;
};

class Action {
 public:
  Action(std::string context, const ActionDecl& decl);
  ~Action();
  Action(const Action&) = delete;
  Action& operator=(const Action&) = delete;

  const std::string& name() const { return name_; }
  const std::string& category() const { return category_; }
  // The caption and hint as shown (translated).
  std::string Caption() const;
  std::string Hint() const;
  void SetCaption(const std::string& caption);
  void SetHint(const std::string& hint);
  const Shortcut& shortcut() const { return shortcut_; }
  void SetShortcut(const Shortcut& s);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool on);
  bool Checked() const { return checked_; }
  void SetChecked(bool on);

  std::function<void(Action&)> onExecute;
  // Where the shortcut works, by the window that has the focus; unset, in the whole form. Where
  // it does not, the key goes on to that window.
  std::function<bool(HWND focus)> shortcutAppliesIn;
  // Runs onExecute inside the exception guard when the action is enabled; true when it ran.
  bool Execute();

  void AddClient(ActionClient* client);
  void RemoveClient(ActionClient* client);
  // Texts are looked up again (after a change of language).
  void Retranslate() { Changed(); }

 private:
  void Changed();
  std::string context_, name_, caption_, hint_, category_;
  Shortcut shortcut_;
  bool enabled_ = true, checked_ = false;
  std::vector<ActionClient*> clients_;
};

// The actions of a form or data module, looked up by name.
class ActionList {
 public:
  ActionList() = default;
  ActionList(const std::string& context, const ActionDecl* decls, size_t count) { Add(context, decls, count); }
  void Add(const std::string& context, const ActionDecl* decls, size_t count);
  // Throws std::logic_error for a name that is not in the list.
  Action& operator[](const std::string& name) const;
  Action* Find(const std::string& name) const;
  // The enabled action whose shortcut this is, or null.
  Action* FindShortcut(const Shortcut& s) const;
  const std::vector<std::unique_ptr<Action>>& actions() const { return actions_; }

 private:
  std::vector<std::unique_ptr<Action>> actions_;
};

}  // namespace lyrane
