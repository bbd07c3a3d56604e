// The owner-data list box: a count instead of strings, rows drawn from their texts, rows taken
// out in one pass with the selection, caret and top row of the rows that stay, and the row under
// a point found past the 16 bits that LB_ITEMFROMPOINT answers in.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "ui/form_win.h"
#include "tests/support/uitest.h"

namespace {

using namespace lyrane;

class OwnerData : public ::testing::Test {
 protected:
  void SetUp() override {
    form.Create();
    form.Show();
    list = &form.Get<OwnerDataListBox>("lbList");
    list->rowText = [this](int row) {
      ++drawn;
      return "row " + std::to_string(row);
    };
  }
  Form form{FormDecl{"TOwnerDataTest", "Owner data", 300, 300},
            {{"lbList", ControlKind::ListBox, "", 8, 8, 280, 280, "", "", anchor::All, Role::None, mrNone, "",
              opt::MultiSelect, -1, OwnerDataListBox::Make}}};
  OwnerDataListBox* list = nullptr;
  int drawn = 0;
};

TEST_F(OwnerData, AHundredThousandRowsAreOneCountAndOnlyVisibleRowsAreDrawn) {
  list->SetCount(100000);
  EXPECT_EQ(list->Count(), 100000);
  UpdateWindow(list->hwnd());
  EXPECT_TRUE(uitest::PumpUntil([&] { return drawn > 0; }));
  EXPECT_LT(drawn, 100) << "only the rows on screen ask for their text";

  // Far past row 65535 the row under a point still comes out right.
  list->SetTopIndex(70000);
  const int h = static_cast<int>(SendMessageA(list->hwnd(), LB_GETITEMHEIGHT, 0, 0));
  EXPECT_EQ(list->TopIndex(), 70000);
  EXPECT_EQ(list->RowAt(5, 3 * h + 1), 70003);
  EXPECT_EQ(list->RowAt(5, -1), -1);
  list->SetCount(3);
  EXPECT_EQ(list->RowAt(5, 10 * h), -1) << "below the last row";
}

TEST_F(OwnerData, RemovingRowsKeepsTheSelectionCaretAndTopOfTheRest) {
  list->SetCount(1000);
  for (int r : {10, 11, 500, 998}) list->SetSelected(r, true);
  list->SetCaretIndex(500);
  list->SetTopIndex(400);
  // Every odd row goes, and row 11 with them; rows 10, 500 and 998 stay.
  std::vector<int> gone;
  for (int r = 999; r >= 0; --r)
    if (r % 2) gone.push_back(r);
  list->RemoveRows(gone);
  EXPECT_EQ(list->Count(), 500);
  EXPECT_EQ(list->SelectedRows(), (std::vector<int>{5, 250, 499}));
  EXPECT_EQ(list->CaretIndex(), 250);
  EXPECT_EQ(list->TopIndex(), 200);

  // Everything goes: an empty list, nothing selected.
  std::vector<int> all;
  for (int r = 0; r < 500; ++r) all.push_back(r);
  list->RemoveRows(all);
  EXPECT_EQ(list->Count(), 0);
  EXPECT_TRUE(list->SelectedRows().empty());
}

}  // namespace
