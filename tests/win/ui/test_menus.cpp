// Popup menus: identifiers from the block clear of Winamp's ranges, unique and mapped back to
// their items; check marks, radio groups, enabling, separators, submenus, hidden and default items;
// insertion into Winamp's main menu (the stand-in's) and removal.
#include <gtest/gtest.h>

#include <set>

#include "testhost/boxwatch.h"
#include "testhost/winampsim.h"
#include "ui/menu_win.h"
#include "ui/menuids.h"
#include "ui/timer_win.h"
#include "tests/support/uitest.h"

namespace {

using namespace lyrane;

const std::vector<MenuItemDecl> kPluginMenu = {
    {"Enable1", "", "&Enabled", "", menuopt::Checked},
    {"Configure1", "", "&Configure..."},
    {"N1", "", "-"},
    {"PowerControl1", "", "Power Control"},
    {"OnStop1", "PowerControl1", "&On stop"},
    {"Sleep1", "PowerControl1", "&Timer"},
    {"WinampGuard1", "", "&Winamp Guard"},
    {"Enable2", "WinampGuard1", "Enabled"},
    {"Setpassword1", "WinampGuard1", "Set password", "", menuopt::Disabled},
    {"Language1", "", "Language", "", menuopt::Hidden},
    {"English", "Language1", "English", "", menuopt::RadioItem | menuopt::Checked, 1},
    {"Deutsch", "Language1", "Deutsch", "", menuopt::RadioItem, 1},
    {"N2", "", "-"},
    {"Help1", "", "&Help", "", menuopt::Default},
    {"About1", "", "&About"},
};

std::vector<MenuItem*> AllItems(PopupMenu& m) {
  std::vector<MenuItem*> out;
  for (const auto& d : kPluginMenu) out.push_back(&m[d.name]);
  return out;
}

std::string MenuText(HMENU menu, UINT pos) {
  char buf[128] = {};
  GetMenuStringA(menu, pos, buf, sizeof buf, MF_BYPOSITION);
  return buf;
}

TEST(Menus, IdentifiersAreUniqueAndClearOfWinampsCommands) {
  PopupMenu a("lmm", kPluginMenu.data(), kPluginMenu.size());
  PopupMenu b("lmSort", {}, 0);
  b.Items().Add("lmiSort", "Sort list...");
  b.Items().Add("lmiSortByTitle", "Sort list by artist");
  std::set<uint16_t> ids;
  std::vector<MenuItem*> items = AllItems(a);
  items.push_back(&b["lmiSort"]);
  items.push_back(&b["lmiSortByTitle"]);
  for (MenuItem* item : items) {
    SCOPED_TRACE(item->name());
    EXPECT_TRUE(ids.insert(item->id()).second);
    EXPECT_GE(item->id(), kFirstMenuId);
    EXPECT_LE(item->id(), kLastMenuId);
    EXPECT_EQ(FindMenuItem(item->id()), item);
  }
  // The identifiers in the menu handles are the items' own.
  EXPECT_EQ(GetMenuItemID(a.Handle(), 0), a["Enable1"].id());
  EXPECT_EQ(GetMenuItemID(a["PowerControl1"].SubmenuHandle(), 1), a["Sleep1"].id());
  EXPECT_EQ(b.FindById(b["lmiSort"].id()), &b["lmiSort"]);
  EXPECT_EQ(b.FindById(a["Help1"].id()), nullptr);
}

// What Winamp 5 itself puts into WM_COMMAND and WM_SYSCOMMAND of its main window.
struct WinampRange {
  const char* what;
  unsigned first, last;
};
const WinampRange kWinampRanges[] = {
    {.what = "skin list (Winamp Classic, then the skins found)", .first = 32767, .last = 34699},
    {.what = "language-pack list", .first = 34700, .last = 34799},
    {.what = "Winamp's own commands", .first = 40001, .last = 40470},
    {.what = "ids handed out by IPC_REGISTER_LOWORD_COMMAND", .first = 40471, .last = 41999},
    {.what = "kept for Modern skins (gen_ff)", .first = 42000, .last = 45000},
    {.what = "kept for the Media Library", .first = 45000, .last = 57000},
    {.what = "system commands", .first = 0xF000, .last = 0xFFFF},
};

TEST(Menus, TheBlockLiesOutsideEachOfWinampsRanges) {
  for (const WinampRange& r : kWinampRanges) {
    SCOPED_TRACE(r.what);
    EXPECT_TRUE(kLastMenuId < r.first || kFirstMenuId > r.last)
        << kFirstMenuId << "-" << kLastMenuId << " meets " << r.first << "-" << r.last;
  }
}

// Takes every identifier the block has left, and gives them back however the test ends.
struct RestOfTheBlock {
  RestOfTheBlock() {
    try {
      for (;;) taken.push_back(MenuIdPool::Instance().Allocate());
    } catch (const std::runtime_error&) {
    }
  }
  ~RestOfTheBlock() {
    for (uint16_t id : taken) MenuIdPool::Instance().Release(id);
  }
  std::vector<uint16_t> taken;
};

TEST(Menus, NoIdentifierOfWinampsIsEverOurs) {
  // Items of a real menu, then every identifier the block has left: the whole block in use.
  PopupMenu m("lmm", kPluginMenu.data(), kPluginMenu.size());
  auto rest = std::make_unique<RestOfTheBlock>();
  EXPECT_THROW(MenuIdPool::Instance().Allocate(), std::runtime_error);
  int clicks = 0;
  for (MenuItem* item : AllItems(m)) item->onClick = [&](MenuItem&) { ++clicks; };
  for (const WinampRange& r : kWinampRanges) {
    SCOPED_TRACE(r.what);
    for (unsigned id = r.first; id <= r.last; ++id) {
      ASSERT_FALSE(MenuIdPool::Instance().InUse(static_cast<uint16_t>(id))) << id;
      ASSERT_FALSE(ExecuteMenuCommand(static_cast<uint16_t>(id))) << id;
    }
  }
  EXPECT_EQ(clicks, 0);
  rest.reset();
  // The items are still found by their own identifiers.
  EXPECT_TRUE(ExecuteMenuCommand(m["About1"].id()));
  EXPECT_EQ(clicks, 1);
}

TEST(Menus, IdentifiersOfDestroyedItemsAreFreedButNotReusedAtOnce) {
  uint16_t old;
  {
    PopupMenu m("tmp");
    old = m.Items().Add("x", "X").id();
    EXPECT_TRUE(MenuIdPool::Instance().InUse(old));
  }
  EXPECT_FALSE(MenuIdPool::Instance().InUse(old));
  EXPECT_EQ(FindMenuItem(old), nullptr);
  EXPECT_FALSE(ExecuteMenuCommand(old));
  PopupMenu next("tmp2");
  EXPECT_NE(next.Items().Add("y", "Y").id(), old);
}

TEST(Menus, TheBlockRunsOutWithAClearError) {
  std::vector<uint16_t> taken;
  try {
    for (;;) taken.push_back(MenuIdPool::Instance().Allocate());
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Too many menu items");
  }
  EXPECT_LE(taken.size(), 0x1000u);
  EXPECT_GT(taken.size(), 0xF00u);
  for (uint16_t id : taken) EXPECT_TRUE(id >= kFirstMenuId && id <= kLastMenuId) << id;
  for (uint16_t id : taken) MenuIdPool::Instance().Release(id);
}

TEST(Menus, ItemsRunByIdentifier) {
  PopupMenu m("lmm", kPluginMenu.data(), kPluginMenu.size());
  int enableClicks = 0;
  m["Enable1"].onClick = [&](MenuItem& item) {
    ++enableClicks;
    item.SetChecked(!item.Checked());
  };
  EXPECT_TRUE(ExecuteMenuCommand(m["Enable1"].id()));
  EXPECT_FALSE(m["Enable1"].Checked());
  EXPECT_FALSE(GetMenuState(m.Handle(), m["Enable1"].id(), MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_TRUE(ExecuteMenuCommand(m["Enable1"].id()));
  EXPECT_EQ(enableClicks, 2);
  EXPECT_TRUE(GetMenuState(m.Handle(), m["Enable1"].id(), MF_BYCOMMAND) & MF_CHECKED);
  // A separator, a submenu header and an item without a handler are ours: found, no effect.
  int others = 0;
  m["Help1"].onClick = [&](MenuItem&) { ++others; };
  EXPECT_TRUE(ExecuteMenuCommand(m["N1"].id()));
  EXPECT_TRUE(ExecuteMenuCommand(m["PowerControl1"].id()));
  EXPECT_TRUE(ExecuteMenuCommand(m["About1"].id()));
  EXPECT_EQ(others, 0);
  EXPECT_EQ(enableClicks, 2);
  // Winamp's commands and unknown identifiers are not.
  for (unsigned id : {40001u, 40041u, 0u, 1u, kFirstMenuId - 1u, kLastMenuId + 1u, 0xF060u})
    EXPECT_FALSE(ExecuteMenuCommand(static_cast<uint16_t>(id))) << id;
}

TEST(Menus, StateShowsInTheMenuHandle) {
  PopupMenu m("lmm", kPluginMenu.data(), kPluginMenu.size());
  HMENU top = m.Handle();
  // Language1 is hidden: the top level shows the other eight entries.
  ASSERT_EQ(GetMenuItemCount(top), 8);
  EXPECT_EQ(MenuText(top, 0), "&Enabled");
  EXPECT_EQ(MenuText(top, 1), "&Configure...");
  EXPECT_TRUE(GetMenuState(top, 2, MF_BYPOSITION) & MF_SEPARATOR);
  EXPECT_EQ(MenuText(top, 3), "Power Control");
  EXPECT_EQ(GetSubMenu(top, 3), m["PowerControl1"].SubmenuHandle());
  EXPECT_EQ(MenuText(top, 4), "&Winamp Guard");
  EXPECT_TRUE(GetMenuState(top, 5, MF_BYPOSITION) & MF_SEPARATOR);
  EXPECT_EQ(MenuText(top, 6), "&Help");
  EXPECT_EQ(GetMenuDefaultItem(top, FALSE, 0), m["Help1"].id());
  EXPECT_TRUE(GetMenuState(m["WinampGuard1"].SubmenuHandle(), m["Setpassword1"].id(), MF_BYCOMMAND) & MF_GRAYED);

  // Shown again, the hidden submenu takes its declared place.
  m["Language1"].SetVisible(true);
  ASSERT_EQ(GetMenuItemCount(top), 9);
  EXPECT_EQ(MenuText(top, 5), "Language");
  HMENU langs = m["Language1"].SubmenuHandle();
  MENUITEMINFOA mi = {};
  mi.cbSize = sizeof mi;
  mi.fMask = MIIM_FTYPE | MIIM_STATE;
  GetMenuItemInfoA(langs, 0, TRUE, &mi);
  EXPECT_TRUE(mi.fType & MFT_RADIOCHECK);
  EXPECT_TRUE(mi.fState & MFS_CHECKED);

  // Checking a radio item unchecks the others of its group only.
  m["Deutsch"].SetChecked(true);
  EXPECT_FALSE(m["English"].Checked());
  EXPECT_FALSE(GetMenuState(langs, 0, MF_BYPOSITION) & MF_CHECKED);
  EXPECT_TRUE(GetMenuState(langs, 1, MF_BYPOSITION) & MF_CHECKED);
  EXPECT_TRUE(m["Enable1"].Checked());

  // Captions change in place; items can be generated at run time.
  m["Sleep1"].SetCaption("Suspend Timer (minutes left: 7)");
  EXPECT_EQ(MenuText(m["PowerControl1"].SubmenuHandle(), 1), "Suspend Timer (minutes left: 7)");
  m["Setpassword1"].SetEnabled(true);
  EXPECT_FALSE(GetMenuState(m["WinampGuard1"].SubmenuHandle(), m["Setpassword1"].id(), MF_BYCOMMAND) & MF_GRAYED);
  MenuItem& added = m["Language1"].Add("Francais", "Francais");
  EXPECT_EQ(GetMenuItemCount(langs), 3);
  EXPECT_EQ(GetMenuItemID(langs, 2), added.id());
  m["Language1"].Remove(added);
  EXPECT_EQ(GetMenuItemCount(langs), 2);
  m["Language1"].Clear();
  EXPECT_EQ(GetMenuItemCount(langs), 0);
}

TEST(Menus, PutIntoWinampsMainMenuAndTakenOutAgain) {
  testhost::WinampSim sim;
  HMENU main = sim.mainMenu();
  const int before = GetMenuItemCount(main);
  ASSERT_GT(before, 1);
  auto m = std::make_unique<PopupMenu>("lmm", kPluginMenu.data(), kPluginMenu.size());
  const UINT at = static_cast<UINT>(before - 1);
  m->InsertInto(main, at, "Lyrane v1.22");
  EXPECT_TRUE(m->InsertedInto(main));
  EXPECT_EQ(GetMenuItemCount(main), before + 1);
  EXPECT_EQ(GetSubMenu(main, static_cast<int>(at)), m->Handle());
  EXPECT_EQ(MenuText(main, at), "Lyrane v1.22");

  // What the main window's subclass will do with a WM_COMMAND: map the id back and run it.
  int configured = 0;
  (*m)["Configure1"].onClick = [&](MenuItem&) { ++configured; };
  UINT id = GetMenuItemID(GetSubMenu(main, static_cast<int>(at)), 1);
  EXPECT_TRUE(ExecuteMenuCommand(static_cast<uint16_t>(id)));
  EXPECT_EQ(configured, 1);

  m->RemoveFrom(main);
  EXPECT_EQ(GetMenuItemCount(main), before);
  EXPECT_TRUE(IsMenu(m->Handle()));  // still ours
  // Destroyed while inserted: taken out first, so Winamp's menu keeps only its own items.
  m->InsertInto(main, 0, "Lyrane v1.22");
  HMENU ours = m->Handle();
  m.reset();
  EXPECT_EQ(GetMenuItemCount(main), before);
  EXPECT_FALSE(IsMenu(ours));
  EXPECT_TRUE(IsMenu(main));
}

TEST(Menus, AnExceptionInAnItemIsLoggedAndShowsNoBox) {
  uitest::LogWatch log;
  testhost::BoxWatcher boxes;
  PopupMenu m("lmm", kPluginMenu.data(), kPluginMenu.size());
  m["About1"].onClick = [](MenuItem&) { throw std::runtime_error("about failed"); };
  EXPECT_TRUE(ExecuteMenuCommand(m["About1"].id()));
  EXPECT_TRUE(log.Logged());
  uitest::PumpUntil([] { return true; });  // what the item posted; a box it shows is modal
  EXPECT_TRUE(boxes.boxes().empty());
}

TEST(Menus, PopupRunsThePickedItem) {
  PopupMenu m("pm", {}, 0);
  int first = 0, second = 0;
  m.Items().Add("a", "First").onClick = [&](MenuItem&) { ++first; };
  m.Items().Add("b", "Second").onClick = [&](MenuItem&) { ++second; };
  // The menu's own loop takes the keys: Down twice selects the second item, Enter picks it.
  // (Sent without pumping here, or this handler would take them from the menu's loop.)
  Timer keys(300, true);
  keys.onTimer = [&](Timer& t) {
    t.SetEnabled(false);
    for (WORD vk : {VK_DOWN, VK_DOWN, VK_RETURN}) uitest::SendTap(vk);
  };
  Timer stop(4000, true);  // whatever happens, the menu closes
  stop.onTimer = [](Timer&) { EndMenu(); };
  uint16_t picked = m.Popup(200, 200);
  EXPECT_EQ(picked, m["b"].id());
  EXPECT_EQ(second, 1);
  EXPECT_EQ(first, 0);
}

}  // namespace
