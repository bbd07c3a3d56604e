#include "ui/menuids.h"

#include <stdexcept>

namespace lyrane {

MenuIdPool& MenuIdPool::Instance() {
  static MenuIdPool pool;
  return pool;
}

uint16_t MenuIdPool::Allocate() {
  // Searching on from the last one handed out delays reuse, so a stale WM_COMMAND of an item
  // just destroyed does not reach a new item at once.
  const unsigned n = static_cast<unsigned>(used_.size());
  for (unsigned i = 0; i < n; ++i) {
    unsigned k = (next_ + i) % n;
    if (!used_[k]) {
      used_[k] = true;
      next_ = (k + 1) % n;
      return static_cast<uint16_t>(kFirstMenuId + k);
    }
  }
  throw std::runtime_error("Too many menu items");
}

void MenuIdPool::Release(uint16_t id) {
  if (id >= kFirstMenuId && id <= kLastMenuId) used_[id - kFirstMenuId] = false;
}

bool MenuIdPool::InUse(uint16_t id) const {
  return id >= kFirstMenuId && id <= kLastMenuId && used_[id - kFirstMenuId];
}

}  // namespace lyrane
