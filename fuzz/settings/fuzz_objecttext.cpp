// Feeds arbitrary bytes to the object-text reader, both as one settings object and as a list
// of bindings. Whatever is read must write out again and read back to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "settings/config.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  lyrane::RegisterStreamingClasses();
  std::string text(reinterpret_cast<const char*>(data), size);
  try {
    std::unique_ptr<lyrane::StreamingClass> obj = lyrane::LoadFromText(text);
    std::string written = obj->SaveToText();
    std::unique_ptr<lyrane::StreamingClass> again = lyrane::LoadFromText(written);
    if (again->SaveToText() != written) std::abort();
  } catch (const std::exception&) {
  }
  lyrane::HotkeysInfo list;
  try {
    list.SetInfo(text);
    std::string written = list.SaveListToText();
    lyrane::HotkeysInfo again;
    again.SetInfo(written);
    if (again.SaveListToText() != written) std::abort();
  } catch (const std::exception&) {
    if (list.Count() != 0) std::abort();  // a failed read appends nothing
  }
  return 0;
}
