// The product's help pages, opened by the windows' help buttons by topic number (0 the index,
// 1 jump to file, 2 the plug-in page). The opener sits above this layer and installs itself;
// without one a request does nothing.
#pragma once

#include <functional>

namespace lyrane {

void ShowHelpTopic(int topic);
// Installs the opener; an empty function removes it.
void SetHelpTopicHandler(std::function<void(int topic)> handler);

}  // namespace lyrane
