// The product's help pages beside the plug-in file, opened in the user's browser by topic number
// (0 the index, 1 jump to file, 2 the plug-in page).
#pragma once

#include <functional>
#include <string>

namespace lyrane {

// The folder of the module holding this code, up to its last backslash, followed directly by the
// translatable "Lyrane\ENG\Help".
std::string GetHelpFolder();
// The page of a topic inside the help folder; std::out_of_range for a topic that does not exist.
std::string HelpTopicPath(int topic);

// Opens the topic's page through the shell (ui/shellopen_win.h). Throws std::runtime_error
// "Can not show help topic (<path>)" when the shell fails.
void ShowHelpTopic(int topic);
// Puts a handler in place of the shell for every topic (tests of the windows' help buttons); an
// empty function removes it.
void SetHelpTopicHandler(std::function<void(int topic)> handler);

}  // namespace lyrane
