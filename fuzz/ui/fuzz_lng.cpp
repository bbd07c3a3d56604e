// Any bytes as a language file: the reader never crashes, what it accepts is UTF-8, and written
// out again it reads back as the same table.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/textcodec.h"
#include "ui/lng.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  lyrane::LngTable table;
  const lyrane::LngResult r = lyrane::ParseLng(text, table);
  if (!r.ok) return 0;
  lyrane::LngTable again;
  if (!lyrane::ParseLng(lyrane::FormatLng(table, "round trip"), again).ok || again != table) std::abort();
  // Only UTF-8 is taken, so every text decodes.
  for (const auto& [section, entries] : table)
    for (const auto& [key, value] : entries)
      if (std::u16string wide; !lyrane::DecodeUtf8(value, wide)) std::abort();
  return 0;
}
