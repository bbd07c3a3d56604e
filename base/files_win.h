// Whole small files read into memory, and written whole through a file beside them.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

namespace lyrane {

// The bytes of the file at `path` (UTF-8; a long path is read as well). Others may share it as `share` allows while it is read. A
// file larger than `maxSize` is not read: it is not one of the small files this is for. Throws
// Win32Error ("Cannot open file \"path\"", "Cannot read file \"path\"") on failure.
std::string ReadWholeFile(const std::string& path, std::uint64_t maxSize,
                          DWORD share = FILE_SHARE_READ);

// Writes `text` to `path` (UTF-8; a long path as well) through a temporary file beside it, moved
// over the target once complete, so a failure leaves any previous file intact. Throws Win32Error
// ("Cannot create file \"path\"", "Cannot write file \"path\"").
void WriteFileReplacing(const std::string& path, const std::string& text);

}  // namespace lyrane
