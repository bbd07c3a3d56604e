// Command identifiers of the plug-in's menu items. They share WM_COMMAND and WM_SYSCOMMAND with
// Winamp's own commands once the plug-in menu sits in Winamp's menu, so they come from a block
// that Winamp does not use: its menu commands are 40000 and above, its other ids are small
// (below 0x1000), and system commands start at 0xF000. 0x7000-0x7FFF is clear of all three
// (and stays positive as a 16-bit signed value, which some code of the era assumes).
#pragma once

#include <cstdint>
#include <vector>

namespace lyrane {

inline constexpr uint16_t kFirstMenuId = 0x7000;
inline constexpr uint16_t kLastMenuId = 0x7FFF;

// Hands out identifiers unique within the process (the plug-in's code runs on one thread; the
// pool is not locked). Released identifiers are reused, oldest first.
class MenuIdPool {
 public:
  static MenuIdPool& Instance();
  // Throws std::runtime_error when every identifier of the block is in use.
  uint16_t Allocate();
  void Release(uint16_t id);
  bool InUse(uint16_t id) const;

 private:
  std::vector<bool> used_ = std::vector<bool>(kLastMenuId - kFirstMenuId + 1u);
  unsigned next_ = 0;  // where the search for a free identifier starts
};

}  // namespace lyrane
