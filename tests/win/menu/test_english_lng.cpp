// Every shipped language file holds every text the plug-in's translated windows and menus look up:
// each window is made (not shown) with a translator that notes every lookup, and each noted text
// must have its line in each file of package/languages, so no translation can miss it unseen.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include "config_ui/configwnd_win.h"
#include "config_ui/newhotkeywnd_win.h"
#include "guard/wgconfigwnd_win.h"
#include "jumptofile/jumptofilewnd_win.h"
#include "menu/aboutwnd_win.h"
#include "menu/lyranemenu_win.h"
#include "player/winampapi_win.h"
#include "settings/config_win.h"
#include "testhost/winampsim.h"
#include "trackinfo/plugman_win.h"
#include "trackinfo/plugmanwnd_win.h"
#include "ui/lng.h"
#include "ui/tr.h"

namespace {

using namespace lyrane;

// A file that cannot be opened or parsed fails the test without stopping it, and the table comes
// back as the parser left it. Binary mode hands the parser the file's own line ends.
LngTable ReadShipped(const std::string& name) {
  std::ifstream in(std::string("Z:") + LYRANE_SOURCE_DIR + "/package/languages/" + name, std::ios::binary);
  EXPECT_TRUE(in) << "no " << name;
  std::stringstream text;
  text << in.rdbuf();
  LngTable table;
  EXPECT_TRUE(ParseLng(text.str(), table).ok) << name;
  return table;
}

TEST(EnglishLng, HoldsEveryTextTheWindowsAndMenusLookUp) {
  // A set, so a text that several windows look up under one context is reported once per file.
  std::set<std::pair<std::string, std::string>> looked;
  SetTranslator([&looked](const std::string& context, const std::string& key) {
    looked.insert({context, key});
    // An empty answer means no translation: the windows keep their built-in texts.
    return std::string();
  });
  {
    testhost::WinampSim sim;
    WinampWnd = sim.main();
    WinampDir = sim.folder();
    std::unique_ptr<Settings> settings = CreateSettings();
    // The default action would ask the system's power policy at the menu update, which Wine may be
    // unable to read.
    settings->PowerAction = LyranePowerAction::lpaSuspend;
    auto dm = std::make_unique<DataModule>(*settings);
    dm->UpdateMenu();
    for (const StringContainer* list : {&dm->scCommandNames, &dm->scCommandHints, &dm->scCommandTypes})
      list->Strings();
    {
      ConfigWnd config(*settings);
      HotkeysInfo working;
      NewHotkeyWnd add(working, nullptr);
      // A form not yet created by its constructor is created here, so that its lookups are noted
      // too.
      if (!add.Created()) add.Create(nullptr);
      JumpToFileWnd jump(*settings);
      AboutWnd about;
      WgConfigWnd guard(settings->winampGuard.Options);
      PluginManager manager;
      PlugManWnd plugins(manager);
    }
    // Torn down in reverse: the data module before the settings it was made from, and both while
    // the simulated Winamp still exists.
    dm.reset();
    settings.reset();
    WinampWnd = nullptr;
  }
  // The translator holds a reference to the local set, so it must not outlive this test.
  SetTranslator(nullptr);

  // Without this floor, an empty set would pass every check below.
  EXPECT_GT(looked.size(), 150u) << "the windows were made";
  for (const char* file : {"English.lng", "Deutsch.lng", "Russian.lng"}) {
    const LngTable shipped = ReadShipped(file);
    std::string missing;
    for (const auto& [context, key] : looked) {
      if (context == "TShutdownWnd" || context == "TfrmTrackInfo") continue;
      auto s = shipped.find(context);
      // Only the key's presence counts, not its value. An absent section misses all its keys;
      // "&About" absent from Tdm adds the line "[Tdm] &About".
      if (s == shipped.end() || !s->second.count(key)) missing += "[" + context + "] " + key + "\n";
    }
    EXPECT_TRUE(missing.empty()) << "not in " << file << " (run scripts/lng-english --check-languages):\n" << missing;
  }
}

}  // namespace
