// The plug-in's subclass beside another plug-in's: loaded before or after us, subclassing at its
// init or later (a skin change), quitting before or after us, with Winamp's window alive at quit
// (log-off, Winamp 2, a direct quit) or gone (Winamp 5's close). After each quit Winamp's
// procedures still get every message, the other plug-in stays in the chain while it runs, and
// nothing reaches the plug-in's context once it is gone.
#include <gtest/gtest.h>

#include <windows.h>

#include <cctype>
#include <ostream>
#include <string>
#include <tuple>

#include "base/exclog_win.h"
#include "testhost/boxwatch.h"
#include "testhost/winampsim.h"

namespace {

using testhost::WinampSim;

// A window's procedure, read with the call of the window's kind.
LONG_PTR ProcOf(HWND w) {
  return IsWindowUnicode(w) ? GetWindowLongPtrW(w, GWLP_WNDPROC) : GetWindowLongPtrA(w, GWLP_WNDPROC);
}

HMODULE ModuleAt(LONG_PTR address) {
  HMODULE m = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(address), &m);
  return m;
}

bool Exists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

size_t CountOf(const WinampSim& sim, UINT msg, HWND wnd, LPARAM lParam) {
  size_t n = 0;
  for (const auto& r : sim.ReceivedOf(msg, wnd)) n += r.lParam == lParam;
  return n;
}

// The other plug-in, held by the test too so that its counters can be read after Winamp 2 frees it.
class Neighbour {
 public:
  explicit Neighbour(const std::string& path) : module_(LoadLibraryA(path.c_str())) {}
  ~Neighbour() {
    if (module_) FreeLibrary(module_);
  }
  Neighbour(const Neighbour&) = delete;
  Neighbour& operator=(const Neighbour&) = delete;
  bool loaded() const { return module_ != nullptr; }
  int SubclassNow(bool ansi) const { return Call<int (*)(int)>("Subclasser_SubclassNow")(ansi); }
  int Seen(bool playlist = false) const { return Call<int (*)(int)>("Subclasser_Seen")(playlist); }
  int ProbeSeenAtQuit() const { return Call<int (*)()>("Subclasser_ProbeSeenAtQuit")(); }
  LRESULT ProbeAnswerAtQuit() const { return Call<LRESULT (*)()>("Subclasser_ProbeAnswerAtQuit")(); }

 private:
  template <class F>
  F Call(const char* name) const {
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module_, name)));
  }
  HMODULE module_;
};

struct Order {
  const char* name;
  bool loadedFirst;  // loaded before us: Winamp 5 quits it after us, Winamp 2 before us
  bool atInit;       // subclasses in its init (with the ANSI calls); else on request after both inits
  bool ansi;         // on request: through the ANSI calls, whatever the window's kind
};

constexpr Order kOrders[] = {
    {.name = "after us, at its init", .loadedFirst = false, .atInit = true, .ansi = true},
    {.name = "after us, later", .loadedFirst = false, .atInit = false, .ansi = false},
    {.name = "before us, at its init", .loadedFirst = true, .atInit = true, .ansi = true},
    {.name = "before us, later", .loadedFirst = true, .atInit = false, .ansi = false},
    {.name = "before us, later, ANSI", .loadedFirst = true, .atInit = false, .ansi = true},
};

void PrintTo(const Order& order, std::ostream* os) { *os << order.name; }

enum class Quit { kEndSession, kQuitPlugins, kClose };

struct Way {
  const char* name;
  Quit quit;
};

constexpr Way kWays[] = {
    {.name = "log-off (WM_ENDSESSION)", .quit = Quit::kEndSession},
    {.name = "quit with the windows there", .quit = Quit::kQuitPlugins},
    {.name = "close (WM_CLOSE)", .quit = Quit::kClose},
};

// Both plug-ins running in one stand-in, in an order of the table.
struct Running {
  explicit Running(const Order& order)
      : plugins(sim.folder() + "Plugins\\"),
        lyrane(plugins + "gen_lyrane.dll"),
        other(plugins + (order.atInit ? "gen_subclasser_init.dll" : "gen_subclasser.dll")),
        neighbour(other) {
    for (const char* file : {"C:\\m\\a.mp3", "C:\\m\\b.mp3", "C:\\m\\c.mp3"}) sim.AddFile(file);
    // Winamp's playlist file is there, as after any earlier close: the plug-in backs it up at quit.
    SendMessageW(sim.main(), winamp::WM_WA_IPC, 0, winamp::IPC_WRITEPLAYLIST);
    winampProc = ProcOf(sim.main());
    playlistProc = ProcOf(sim.playlistEditor());
    if (order.loadedFirst) sim.LoadPlugin(other);
    sim.LoadPlugin(lyrane);
    if (!order.loadedFirst) sim.LoadPlugin(other);
    if (!order.atInit && neighbour.loaded()) subclassedLater = neighbour.SubclassNow(order.ansi) == 1;
  }
  WinampSim sim;
  std::string plugins, lyrane, other;
  Neighbour neighbour;
  LONG_PTR winampProc = 0, playlistProc = 0;
  bool subclassedLater = false;
};

constexpr UINT kPlaylistProbe = WM_APP + 7;  // a message only Winamp's playlist editor records

// With both running, every message goes through both plug-ins' procedures to Winamp's.
void ExpectWholeChain(Running& r) {
  WinampSim& sim = r.sim;
  const int seen = r.neighbour.Seen(), seenPlaylist = r.neighbour.Seen(true);
  sim.ClearRecord();
  // My Playlist may have restored a list of its own at start: Winamp's own count is the answer.
  EXPECT_EQ(SendMessageW(sim.main(), winamp::WM_WA_IPC, 0, winamp::IPC_GETLISTLENGTH),
            static_cast<LRESULT>(sim.playlist.size()));
  SendMessageW(sim.playlistEditor(), kPlaylistProbe, 0, 0);
  EXPECT_EQ(CountOf(sim, winamp::WM_WA_IPC, sim.main(), winamp::IPC_GETLISTLENGTH), 1u);
  EXPECT_EQ(sim.ReceivedOf(kPlaylistProbe, sim.playlistEditor()).size(), 1u);
  EXPECT_GT(r.neighbour.Seen(), seen);
  EXPECT_GT(r.neighbour.Seen(true), seenPlaylist);
  // Ours acts too: the main menu, opened, gets the plug-in menu.
  const int items = GetMenuItemCount(sim.mainMenu());
  sim.OpenMainMenu();
  EXPECT_EQ(GetMenuItemCount(sim.mainMenu()), items + 1) << "the plug-in's procedure is in the chain";
  EXPECT_EQ(sim.ReceivedOf(WM_INITMENUPOPUP, sim.main()).size(), 1u);
}

// After both quits, with the windows still there: every message reaches Winamp's procedures, and
// ours acts no more (Winamp's own jump-to-file opens, from either window).
void ExpectWinampGetsEverything(Running& r) {
  WinampSim& sim = r.sim;
  const auto length = static_cast<LRESULT>(sim.playlist.size());
  const int jumps = sim.winampJumpDialogs;
  sim.ClearRecord();
  EXPECT_EQ(SendMessageW(sim.main(), winamp::WM_WA_IPC, 0, winamp::IPC_GETLISTLENGTH), length);
  SendMessageW(sim.main(), WM_COMMAND, winamp::WINAMP_JUMPFILE, 0);
  SendMessageW(sim.playlistEditor(), WM_COMMAND, winamp::WINAMP_PE_SEARCH, 0);
  SendMessageW(sim.playlistEditor(), kPlaylistProbe, 0, 0);
  EXPECT_EQ(CountOf(sim, winamp::WM_WA_IPC, sim.main(), winamp::IPC_GETLISTLENGTH), 1u);
  // Winamp 2 has no F3 command.
  EXPECT_EQ(sim.winampJumpDialogs, jumps + (sim.answersLikeWinamp2() ? 1 : 2));
  EXPECT_EQ(sim.ReceivedOf(WM_COMMAND, sim.playlistEditor()).size(), 1u);
  EXPECT_EQ(sim.ReceivedOf(kPlaylistProbe, sim.playlistEditor()).size(), 1u);
  if (sim.mainMenu()) {
    sim.OpenMainMenu();
    EXPECT_EQ(sim.ReceivedOf(WM_INITMENUPOPUP, sim.main()).size(), 1u);
  }
}

void PrintTo(const Way& way, std::ostream* os) { *os << way.name; }

class SubclassChain : public ::testing::TestWithParam<std::tuple<Order, Way>> {};

TEST_P(SubclassChain, StaysWholeThroughBothQuits) {
  const auto& [order, way] = GetParam();
  const bool winamp2 = testhost::SimOptions{}.winamp2;
  DeleteFileA(lyrane::kExceptionLogPath);
  testhost::BoxWatcher boxes;
  {
    Running r(order);
    WinampSim& sim = r.sim;
    ASSERT_TRUE(r.neighbour.loaded());
    ASSERT_EQ(sim.plugins.size(), 2u);
    ASSERT_EQ(order.atInit, !r.subclassedLater);
    ExpectWholeChain(r);

    // Winamp 5 destroys its window before the plug-ins quit when it closes; Winamp 2 does after.
    const bool windowAtQuit = way.quit != Quit::kClose || winamp2;
    // Ours is left as a pass-through when it quits while the other, subclassed after it, is in
    // front of it.
    const bool oursQuitsFirst = winamp2 != order.loadedFirst;
    const bool otherInFront = !order.loadedFirst || !order.atInit;
    const bool passThrough = windowAtQuit && oursQuitsFirst && otherInFront;
    const int seen = r.neighbour.Seen();
    sim.ClearRecord();
    switch (way.quit) {
      case Quit::kEndSession:
        EXPECT_TRUE(sim.EndSession());
        break;
      case Quit::kQuitPlugins:
        sim.QuitPlugins();
        break;
      case Quit::kClose:
        sim.Close();
        break;
    }
    ASSERT_EQ(sim.quitOrder.size(), 2u);
    EXPECT_EQ(sim.quitOrder[0] == "gen_lyrane.dll", oursQuitsFirst);

    // The other plug-in still stood in the chain at its own quit, and Winamp answered through it.
    EXPECT_EQ(r.neighbour.ProbeSeenAtQuit(), windowAtQuit ? 1 : 0);
    if (windowAtQuit) EXPECT_EQ(r.neighbour.ProbeAnswerAtQuit(), static_cast<LRESULT>(sim.playlist.size()));

    if (way.quit == Quit::kClose) {
      // Winamp's window got its last messages through the chain.
      EXPECT_TRUE(sim.closed());
      EXPECT_EQ(sim.ReceivedOf(WM_DESTROY, sim.main()).size(), 1u);
      EXPECT_EQ(sim.ReceivedOf(WM_NCDESTROY, sim.playlistEditor()).size(), 1u);
      EXPECT_GT(r.neighbour.Seen(), seen);
    } else {
      ExpectWinampGetsEverything(r);
      const LONG_PTR front = ProcOf(sim.main());
      if (passThrough) {
        EXPECT_NE(front, r.winampProc);
        EXPECT_EQ(ModuleAt(front), GetModuleHandleA("gen_lyrane.dll")) << "ours stays, passing messages on";
        EXPECT_NE(GetModuleHandleA("gen_lyrane.dll"), nullptr) << "and its library with it";
      } else {
        EXPECT_EQ(front, r.winampProc) << "Winamp's own procedure is back in front";
        EXPECT_EQ(ProcOf(sim.playlistEditor()), r.playlistProc);
      }
      EXPECT_EQ(IsWindowUnicode(sim.main()) != FALSE, !winamp2) << "the window keeps its kind";
    }
  }  // the stand-in closes and ends as Winamp's process would
  EXPECT_FALSE(Exists(lyrane::kExceptionLogPath)) << "nothing of the plug-in failed";
  EXPECT_TRUE(boxes.boxes().empty()) << boxes.Describe();
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<Order, Way>>& info) {
  std::string name = std::string(std::get<0>(info.param).name) + " / " + std::get<1>(info.param).name;
  for (char& c : name)
    if (!isalnum(static_cast<unsigned char>(c))) c = '_';
  return name + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(EveryOrder, SubclassChain,
                         ::testing::Combine(::testing::ValuesIn(kOrders), ::testing::ValuesIn(kWays)), CaseName);

// A pass-through left in the chain is taken back by the plug-in's next start in the same process
// (it would otherwise stand in front of itself), acts again, and leaves at the next quit.
TEST(SubclassChainRestart, ANewStartTakesBackThePassThroughItLeft) {
  const bool winamp2 = testhost::SimOptions{}.winamp2;
  // The order that leaves ours behind the other at our quit: Winamp 2 quits in load order.
  const Order order = winamp2 ? kOrders[1] : kOrders[3];
  DeleteFileA(lyrane::kExceptionLogPath);
  testhost::BoxWatcher boxes;
  {
    Running r(order);
    WinampSim& sim = r.sim;
    ASSERT_EQ(sim.plugins.size(), 2u);
    sim.QuitPlugins();
    const LONG_PTR passThrough = ProcOf(sim.main());
    ASSERT_NE(passThrough, r.winampProc);
    sim.UnloadPlugins();  // as a stand-in started again in the same process would find it
    ASSERT_NE(GetModuleHandleA("gen_lyrane.dll"), nullptr) << "a procedure still in a chain keeps its library";

    ASSERT_NE(sim.LoadPlugin(r.lyrane).record, nullptr);
    EXPECT_EQ(ProcOf(sim.main()), passThrough) << "taken back, not put in front of itself";
    sim.ClearRecord();
    EXPECT_EQ(SendMessageW(sim.main(), winamp::WM_WA_IPC, 0, winamp::IPC_GETLISTLENGTH),
              static_cast<LRESULT>(sim.playlist.size()));
    EXPECT_EQ(CountOf(sim, winamp::WM_WA_IPC, sim.main(), winamp::IPC_GETLISTLENGTH), 1u);
    const int items = GetMenuItemCount(sim.mainMenu());
    sim.OpenMainMenu();
    EXPECT_EQ(GetMenuItemCount(sim.mainMenu()), items + 1) << "the new start acts through it";

    sim.QuitPlugins();
    EXPECT_EQ(ProcOf(sim.main()), r.winampProc) << "in front at its quit, it leaves";
    EXPECT_EQ(ProcOf(sim.playlistEditor()), r.playlistProc);
    ExpectWinampGetsEverything(r);
  }
  EXPECT_FALSE(Exists(lyrane::kExceptionLogPath));
  EXPECT_TRUE(boxes.boxes().empty()) << boxes.Describe();
}

}  // namespace
