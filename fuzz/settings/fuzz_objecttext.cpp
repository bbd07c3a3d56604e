// Feeds arbitrary bytes to the object-text reader, both as one settings object and as a list
// of bindings. Whatever is read must write out again and read back to the same text; an object's
// first writing may normalise what was read (a value the writer leaves out, such as an empty
// string, comes back as the object's start value), so for an object it is that writing that
// must read back to itself.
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
    const std::string normalised = lyrane::LoadFromText(obj->SaveToText())->SaveToText();
    std::unique_ptr<lyrane::StreamingClass> again = lyrane::LoadFromText(normalised);
    if (again->SaveToText() != normalised) std::abort();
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
