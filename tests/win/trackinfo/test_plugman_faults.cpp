// Foreign tag-reader plug-ins that fail as code of another language does: a structured exception
// (another runtime's error), an access violation or a C++ exception let out of the library, in
// LoadPlugin, GetID, a getter and Finalize.
// The plug-in manager and the plug-in in the Winamp stand-in go on; the faulty reader is dropped
// and its later lines are left out, while the shipped reader beside it keeps working; the
// plug-ins dialog no longer lists it.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "testhost/winampsim.h"
#include "trackinfo/plugman_win.h"
#include "trackinfo/plugmanwnd_win.h"

namespace {

using namespace lyrane;

std::string ReadersFolder() {
  char path[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string p(path, n);
  return p.substr(0, p.find_last_of("\\/") + 1) + "Plugins\\Lyrane\\Plug-ins\\";
}

bool FaultyLoaded() { return GetModuleHandleA("zz_faulty.dll") != nullptr; }

const std::string kMp3 = std::string("Z:") + LYRANE_TAG_MEDIA_DIR + "/v1only.mp3";
// What the shipped MP3 reader gives for it, after the file name.
constexpr const char* kShippedLines =
    "Title: V1 Title\r\nArtist: V1 Artist\r\nAlbum: V1 Album\r\nYear: 1999\r\nTrack number: 07";

struct Fault {
  const char* routine;
  const char* kind;
};

class FaultyPlugin : public ::testing::TestWithParam<Fault> {
 protected:
  void SetUp() override {
    const std::string value = std::string(GetParam().routine) + "=" + GetParam().kind;
    SetEnvironmentVariableA("LYRANE_PLUGIN_FAULT", value.c_str());
  }
  void TearDown() override { SetEnvironmentVariableA("LYRANE_PLUGIN_FAULT", nullptr); }
};

TEST(FaultyPluginBaseline, WithoutAFaultBothReadersGiveLines) {
  PluginManager manager;
  manager.LoadPlugins(ReadersFolder());
  ASSERT_EQ(manager.TagReaders().size(), 2u);
  const std::string text = BuildTagText(kMp3, manager.TagReaders(), CodePage1252());
  EXPECT_NE(text.find(kShippedLines), std::string::npos) << text;
  EXPECT_NE(text.find("Title: Faulty title\r\nArtist: Faulty artist\r\nAlbum: Faulty album"), std::string::npos)
      << text;
}

TEST_P(FaultyPlugin, TheManagerGoesOnWithoutIt) {
  const std::string routine = GetParam().routine;
  auto manager = std::make_unique<PluginManager>();
  manager->LoadPlugins(ReadersFolder());
  if (routine == "LoadPlugin" || routine == "GetID") {
    // Refused at loading, and its library unloaded again.
    EXPECT_EQ(manager->Plugins().size(), 1u);
    EXPECT_EQ(manager->TagReaders().size(), 1u);
    EXPECT_FALSE(FaultyLoaded());
  } else {
    ASSERT_EQ(manager->TagReaders().size(), 2u);
  }
  const std::string shippedOnly = "File name: v1only.mp3\r\n" + std::string(kShippedLines);
  if (routine == "GetAlbum") {
    // The faulty reader keeps the lines it gave before it failed, as a reader that throws does,
    // and gives no more; the shipped reader's lines are all there.
    const std::string text = BuildTagText(kMp3, manager->TagReaders(), CodePage1252());
    EXPECT_NE(text.find(kShippedLines), std::string::npos) << text;
    EXPECT_NE(text.find("Title: Faulty title\r\nArtist: Faulty artist"), std::string::npos) << text;
    EXPECT_EQ(text.find("Faulty album"), std::string::npos) << text;
  }
  if (routine != "Finalize") {
    // A faulty reader is asked nothing more for the rest of the session.
    EXPECT_EQ(manager->TagReaders().size(), 1u);
    EXPECT_EQ(BuildTagText(kMp3, manager->TagReaders(), CodePage1252()), shippedOnly);
  }
  manager.reset();  // Finalize, release, unload
  EXPECT_FALSE(FaultyLoaded());
  EXPECT_EQ(GetModuleHandleA("id3info.dll"), nullptr);
}

// Under the emulated 32-bit Wine an access violation arrives as an illegal instruction (QEMU's
// signal frame has no trap number); the guard takes every structured exception alike.
INSTANTIATE_TEST_SUITE_P(Faults, FaultyPlugin,
                         ::testing::Values(Fault{"LoadPlugin", "raise"}, Fault{"LoadPlugin", "access"},
                                           Fault{"GetID", "raise"}, Fault{"GetAlbum", "raise"},
                                           Fault{"GetAlbum", "access"}, Fault{"Finalize", "raise"},
                                           Fault{"Finalize", "access"}, Fault{"LoadPlugin", "throw"},
                                           Fault{"GetAlbum", "throw"}, Fault{"Finalize", "throw"}),
                         [](const auto& info) { return std::string(info.param.routine) + "_" + info.param.kind; });

// A list of the plug-ins dialog, each row's cells joined by "|", in name order (the folder's
// enumeration order is the system's).
std::vector<std::string> RowsOf(const ListView& list, int columns) {
  std::vector<std::string> rows;
  for (int r = 0; r < list.Count(); ++r) {
    std::string row = list.Cell(r, 0);
    for (int c = 1; c < columns; ++c) row += "|" + list.Cell(r, c);
    rows.push_back(row);
  }
  std::sort(rows.begin(), rows.end());
  return rows;
}

// A reader dropped after a fault is not offered in the plug-ins dialog, on either page: it is
// asked nothing more, its name included. One that faults only at Finalize is still in use.
TEST(FaultyPluginInTheDialog, ADroppedReaderIsNotListed) {
  struct Case {
    const char* fault;  // LYRANE_PLUGIN_FAULT, or null for none
    bool dropped;
  };
  const Case cases[] = {{nullptr, false}, {"GetAlbum=raise", true}, {"GetAlbum=access", true},
                        {"Finalize=raise", false}};
  const std::vector<std::string> shippedPlugin = {"MP3 Tag Reader"};
  const std::vector<std::string> shippedReader = {"MP3 Tag Reader|mp3;mp2;mp1"};
  const std::vector<std::string> bothPlugins = {"Faulty reader", "MP3 Tag Reader"};
  const std::vector<std::string> bothReaders = {"Faulty reader|mp3;ogg", "MP3 Tag Reader|mp3;mp2;mp1"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault ? c.fault : "no fault");
    SetEnvironmentVariableA("LYRANE_PLUGIN_FAULT", c.fault);
    {
      PluginManager manager;
      manager.LoadPlugins(ReadersFolder());
      ASSERT_EQ(manager.Plugins().size(), 2u);
      // A tooltip's text: where the reader fails, it fails here.
      BuildTagText(kMp3, manager.TagReaders(), CodePage1252());
      ASSERT_EQ(manager.TagReaders().size(), c.dropped ? 1u : 2u);
      EXPECT_EQ(manager.PluginsInUse().size(), c.dropped ? 1u : 2u);
      PlugManWnd wnd(manager);
      EXPECT_EQ(RowsOf(wnd.allPlugins(), 1), c.dropped ? shippedPlugin : bothPlugins);
      EXPECT_EQ(RowsOf(wnd.tagReaders(), 2), c.dropped ? shippedReader : bothReaders);
    }
    EXPECT_FALSE(FaultyLoaded());
  }
  SetEnvironmentVariableA("LYRANE_PLUGIN_FAULT", nullptr);
}

// The whole plug-in in Winamp: a reader that fails at start-up or at quit leaves Winamp running.
TEST(FaultyPluginInWinamp, StartAndQuitGoOn) {
  for (const char* fault : {"LoadPlugin=raise", "Finalize=access"}) {
    SCOPED_TRACE(fault);
    SetEnvironmentVariableA("LYRANE_PLUGIN_FAULT", fault);
    testhost::WinampSim sim;
    ASSERT_EQ(sim.LoadPlugins(), 1);
    EXPECT_EQ(sim.plugins[0].initResult, 0);
    sim.QuitPlugins();
    sim.UnloadPlugins();  // Winamp 5 never frees it: the end of its process does
    EXPECT_EQ(GetModuleHandleA("gen_lyrane.dll"), nullptr);
    EXPECT_FALSE(FaultyLoaded());
  }
  SetEnvironmentVariableA("LYRANE_PLUGIN_FAULT", nullptr);
}

}  // namespace
