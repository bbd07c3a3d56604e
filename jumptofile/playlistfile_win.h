// The list file through which several chosen files become Winamp's playlist: written where Winamp
// keeps its playlist files (or, where that cannot be written, into the user's settings folder),
// then read by Winamp entry by entry when it is handed over.
#pragma once
#include <string>
#include <vector>

namespace lyrane {

// The list file's text for `files` (UTF-8), one name a line ended by CR LF: in the ANSI code page
// (`utf8` false; what it lacks becomes its default character) or in UTF-8.
std::string ListFileText(const std::vector<std::string>& files, bool utf8);

// Replaces Winamp's playlist with `files`, in order, through winamp.m3u (or winamp.m3u8) in
// PlaylistFolder(); playback is neither started nor stopped. Throws what writing the file throws,
// before the playlist is cleared.
void ReplacePlaylist(const std::vector<std::string>& files);

}  // namespace lyrane
