// Command identifiers of the plug-in's menu items. Once the plug-in menu sits in Winamp's menu they
// share WM_COMMAND and WM_SYSCOMMAND with everything Winamp 5 puts there, so they come from a block
// none of it reaches: Winamp's commands (40001-40470) and the ones it hands out on request from
// 40471 up, the skin list (32767-34699), the language-pack list (34700-34799), the ids kept for
// Modern skins (42000-45000) and the Media Library (45000-57000), and the system commands from
// 0xF000. 0xE000-0xEFFF (57344-61439) lies between the Media Library's and the system's; as a
// 16-bit value it is negative when signed, so identifiers are kept in unsigned types.
#pragma once

#include <cstdint>
#include <vector>

namespace lyrane {

inline constexpr uint16_t kFirstMenuId = 0xE000;
inline constexpr uint16_t kLastMenuId = 0xEFFF;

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
