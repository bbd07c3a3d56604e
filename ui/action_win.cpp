#include "ui/action_win.h"

#include <algorithm>
#include <stdexcept>

#include "ui/app_win.h"
#include "ui/tr.h"

namespace lyrane {

Action::Action(std::string context, const ActionDecl& decl)
    : context_(std::move(context)),
      name_(decl.name),
      caption_(decl.caption ? decl.caption : ""),
      hint_(decl.hint ? decl.hint : ""),
      category_(decl.category ? decl.category : ""),
      shortcut_(TextToShortcut(decl.shortcut ? decl.shortcut : "")),
      enabled_(decl.enabled) {}

Action::~Action() {
  // Clients outlive no action they show; they are told to forget it by the owner's teardown.
  clients_.clear();
}

std::string Action::Caption() const { return Tr(context_, caption_); }
std::string Action::Hint() const { return Tr(context_, hint_); }

void Action::SetCaption(const std::string& caption) {
  caption_ = caption;
  Changed();
}
void Action::SetHint(const std::string& hint) {
  hint_ = hint;
  Changed();
}
void Action::SetShortcut(const Shortcut& s) {
  shortcut_ = s;
  Changed();
}
void Action::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  Changed();
}
void Action::SetChecked(bool on) {
  if (checked_ == on) return;
  checked_ = on;
  Changed();
}

bool Action::Execute() {
  if (!enabled_ || !onExecute) return false;
  RunHandler([&] { onExecute(*this); });
  return true;
}

void Action::AddClient(ActionClient* client) {
  if (std::find(clients_.begin(), clients_.end(), client) == clients_.end()) clients_.push_back(client);
  client->ActionChanged(*this);
}

void Action::RemoveClient(ActionClient* client) {
  clients_.erase(std::remove(clients_.begin(), clients_.end(), client), clients_.end());
}

void Action::Changed() {
  for (ActionClient* c : std::vector<ActionClient*>(clients_)) c->ActionChanged(*this);
}

void ActionList::Add(const std::string& context, const ActionDecl* decls, size_t count) {
  for (size_t i = 0; i < count; ++i) actions_.push_back(std::make_unique<Action>(context, decls[i]));
}

Action& ActionList::operator[](const std::string& name) const {
  Action* a = Find(name);
  if (!a) throw std::logic_error("No action " + name);
  return *a;
}

Action* ActionList::Find(const std::string& name) const {
  for (const auto& a : actions_)
    if (a->name() == name) return a.get();
  return nullptr;
}

Action* ActionList::FindShortcut(const Shortcut& s) const {
  if (s.empty()) return nullptr;
  for (const auto& a : actions_)
    if (a->Enabled() && a->shortcut() == s) return a.get();
  return nullptr;
}

}  // namespace lyrane
