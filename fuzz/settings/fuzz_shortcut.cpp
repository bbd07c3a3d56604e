// Feeds arbitrary text to SetShortcutString: it either fails with EHotkeyInfo and leaves the
// binding alone, or yields a key set whose written form reads back to itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "settings/hotkeyinfo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  lyrane::HotkeyInfo h;
  h.SetShortcutString("[17, 65, 162]");
  try {
    h.SetShortcutString(text);
  } catch (const lyrane::EHotkeyInfo&) {
    if (h.GetShortcutString() != "[17, 65, 162]") std::abort();
    return 0;
  }
  std::string written = h.GetShortcutString();
  lyrane::HotkeyInfo back;
  back.SetShortcutString(written);
  if (back.GetShortcutString() != written || back.GetSignature() != h.GetSignature()) std::abort();
  (void)lyrane::ShortcutText(h.GetSignature());
  return 0;
}
