// The plug-in's globals pointed at a fresh Winamp stand-in, and fresh settings; the program's folder plays Winamp's.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <vector>

#include "commands/commands_win.h"
#include "player/in_plugin_win.h"
#include "player/winampapi_win.h"
#include "settings/config_win.h"
#include "testhost/winampsim.h"

namespace lyrane_test {

using Sent = std::tuple<UINT, WPARAM, LPARAM>;

class StandIn : public ::testing::Test {
 protected:
  void SetUp() override {
    sim = std::make_unique<testhost::WinampSim>();
    lyrane::WinampWnd = sim->main();
    lyrane::ForgetHostWideCalls();  // a new Winamp, though its window may reuse an old handle
    lyrane::WinampDir = sim->folder();
    settings = lyrane::CreateSettings();
    lyrane::LoadInPlugins(inPlugins, sim->folder() + "Plugins");
    targets.inPlugins = &inPlugins;
  }
  void TearDown() override {
    settings.reset();
    inPlugins.clear();
    sim.reset();
  }
  // Requests and commands that reached Winamp's main window from the plug-in, in order (not those
  // Winamp sends itself on the way, such as IPC_HOOK_OKTOQUIT on WM_CLOSE).
  std::vector<Sent> SentToWinamp() const {
    std::vector<Sent> out;
    for (const auto& r : sim->received)
      if (r.wnd == sim->main() && !r.byWinamp && (r.msg == WM_USER || r.msg == WM_COMMAND || r.msg == WM_COPYDATA || r.msg == WM_CLOSE))
        out.emplace_back(r.msg, r.wParam, r.msg == WM_COPYDATA ? 0 : r.lParam);
    return out;
  }
  std::unique_ptr<testhost::WinampSim> sim;
  std::unique_ptr<lyrane::Settings> settings;  // the plug-in's, as start-up makes them
  lyrane::InPluginList inPlugins;   // Winamp's input plug-ins, as start-up loads them
  lyrane::CommandTargets targets;  // what the commands act on besides Winamp
};

}  // namespace lyrane_test
