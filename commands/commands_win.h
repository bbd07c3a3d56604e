// The command procedures: what each command does to Winamp, and the dispatch. Each row of the
// command table (settings/commtypes.h) names its procedure here as Command_<procedure>.
#pragma once
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "player/in_plugin_win.h"
#include "settings/commtypes.h"

namespace lyrane {

class HintWindow;
class PowerControl;
class TrackInfoWnd;

// What some commands act on besides Winamp; the plug-in's start-up hands them over. A null or
// empty one leaves its commands doing nothing.
struct CommandTargets {
  const InPluginList* inPlugins = nullptr;  // the file types Hot Folder and File Info know
  TrackInfoWnd* trackInfo = nullptr;        // Track Info shows and hides it
  std::function<void()> jumpToFile;         // Jump To File opens it
  // Timer and On Stop work it. Held for the command: the plug-in may quit inside the prompt.
  std::shared_ptr<PowerControl> power;
  HintWindow* notice = nullptr;             // Timer and On Stop say there what came of them
};

// Runs the procedure of a command value; a value past the table does nothing.
void RunCommand(int command, const std::string& props, const CommandTargets& targets);
inline void RunCommand(WinampCommand command, const std::string& props, const CommandTargets& targets) {
  RunCommand(static_cast<int>(command), props, targets);
}

// How many folder levels below the chosen one Hot Folder looks into.
constexpr int kHotFolderDepth = 64;

// Depth first, in the order the file system enumerates: every file under `folder` whose
// lower-cased extension an input plug-in plays. Folder links (junctions, symbolic links) are not
// entered, nor folders more than kHotFolderDepth levels down.
void CollectFolderFiles(const std::string& folder, std::vector<std::string>& files, const InPluginList& inPlugins);

void Command_Prev();
void Command_Play();
void Command_Pause();
void Command_Stop();
void Command_Next();
void Command_VolUp();
void Command_VolDown();
void Command_Forward();
void Command_Backward();
void Command_EQToggle();
void Command_EQAuto();
void Command_EQBandUp(int position);
void Command_EQBandDown(int position);
void Command_Shuffle();
void Command_Repeat();
void Command_PlayPause();
void Command_Hide();
void Command_Show();
void Command_ShowHide();
void Command_Close();
void Command_HotPlaylist(const std::string& path);
void Command_HotSkin(const std::string& path);
void Command_HotFolder(const std::string& folder, const InPluginList* inPlugins);
// The power control is taken by value: the copy keeps it for the call.
void Command_Timer(std::shared_ptr<PowerControl> power, HintWindow* notice);
void Command_OnStop(std::shared_ptr<PowerControl> power, HintWindow* notice);
void Command_TrackInfo(TrackInfoWnd* trackInfo);
void Command_FileInfo(const InPluginList* inPlugins);
void Command_JumpToFile(const std::function<void()>& jumpToFile);

}  // namespace lyrane
