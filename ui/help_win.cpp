#include "ui/help_win.h"

#include <utility>

namespace lyrane {

namespace {
std::function<void(int)>& Handler() {
  static std::function<void(int)> handler;
  return handler;
}
}  // namespace

void ShowHelpTopic(int topic) {
  if (Handler()) Handler()(topic);
}

void SetHelpTopicHandler(std::function<void(int topic)> handler) { Handler() = std::move(handler); }

}  // namespace lyrane
