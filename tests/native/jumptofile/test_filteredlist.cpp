// The filtered list: which rows show after each filter change, whether a change narrowed the view
// in place (the mirror only lost rows, so the rest keep their selection) or rebuilt it, and that
// the mirror always holds exactly the view.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "jumptofile/filteredlist.h"

namespace {

using namespace lyrane;

// A list box as the list sees it: rows, a selection flag per row that survives removals, and the
// operations it was asked for.
class RecordingMirror : public FilteredListMirror {
 public:
  void AppendRow(const std::string& text) override {
    rows.push_back(text);
    selected.push_back(false);
    ++appends;
  }
  void RemoveRows(const std::vector<int>& rowsDescending) override {
    EXPECT_TRUE(std::is_sorted(rowsDescending.rbegin(), rowsDescending.rend()));
    for (int r : rowsDescending) {
      rows.erase(rows.begin() + r);
      selected.erase(selected.begin() + r);
    }
    removes += static_cast<int>(rowsDescending.size());
  }
  void ClearRows() override {
    rows.clear();
    selected.clear();
    ++clears;
  }
  void BeginUpdate() override { ++depth; }
  void EndUpdate() override {
    --depth;
    if (depth == 0) ++repaints;
  }
  void ResetCounts() { appends = removes = clears = repaints = 0; }

  std::vector<std::string> rows;
  std::vector<bool> selected;
  int appends = 0, removes = 0, clears = 0, repaints = 0, depth = 0;
};

const std::vector<std::string> kItems = {"Abba - Waterloo", "ABC - Look", "Cab Calloway - Minnie",
                                         "A B", "xa by", "ab", "Bj\xF6rk - J\xF3ga",
                                         "BJ\xD6RK - Hyperballad"};  // code page 1252

std::vector<std::string> Texts(const FilteredList& list) {
  std::vector<std::string> out;
  for (int r = 0; r < list.RowCount(); ++r) out.push_back(list.RowText(r));
  return out;
}

struct Step {
  const char* filter;
  std::vector<std::string> shown;
  bool narrowed;  // rows only removed (no clear, no append)
};

struct Case {
  const char* name;
  std::vector<Step> steps;
};

class FilterSequence : public ::testing::TestWithParam<Case> {};

TEST_P(FilterSequence, ShowsTheMatchingItemsAndNarrowsOnlyWhenTypingOn) {
  CodePage1252 cp;
  RecordingMirror mirror;
  FilteredList list(&mirror, cp);
  for (const auto& s : kItems) list.Add(s);
  for (const Step& step : GetParam().steps) {
    SCOPED_TRACE(std::string("filter \"") + step.filter + "\"");
    mirror.ResetCounts();
    list.SetFilter(step.filter);
    EXPECT_EQ(Texts(list), step.shown);
    EXPECT_EQ(mirror.rows, step.shown) << "the mirror holds exactly the view";
    EXPECT_EQ(mirror.clears == 0 && mirror.appends == 0, step.narrowed);
    EXPECT_EQ(mirror.depth, 0);
    EXPECT_EQ(mirror.repaints, 1) << "one bulk update per change";
    // The view's master indices ascend and point at the texts shown.
    for (int r = 0; r < list.RowCount(); ++r) {
      EXPECT_EQ(kItems[static_cast<size_t>(list.IdOf(r))], list.RowText(r));
      if (r > 0) EXPECT_LT(list.IdOf(r - 1), list.IdOf(r));
    }
  }
}

const std::vector<std::string> kAll = kItems;

INSTANTIATE_TEST_SUITE_P(
    Cases, FilterSequence,
    ::testing::Values(
        // The first keystroke rebuilds: an empty filter is no beginning.
        Case{"typing_on_narrows",
             {{"a", kAll, false},
              {"ab", {"Abba - Waterloo", "ABC - Look", "Cab Calloway - Minnie", "ab"}, true},
              {"abc", {"ABC - Look"}, true}}},
        Case{"shortening_rebuilds",
             {{"abc", {"ABC - Look"}, false},
              {"ab", {"Abba - Waterloo", "ABC - Look", "Cab Calloway - Minnie", "ab"}, false},
              {"", kAll, false}}},
        Case{"replaced_rebuilds", {{"x", {"xa by"}, false}, {"xy", {}, true}, {"y", {"Cab Calloway - Minnie", "xa by", "BJ\xD6RK - Hyperballad"}, false}}},
        Case{"blank_is_part_of_the_text", {{"a b", {"A B", "xa by"}, false}}},
        Case{"same_filter_changes_nothing", {{"AB", {"Abba - Waterloo", "ABC - Look", "Cab Calloway - Minnie", "ab"}, false},
                                             {"ab", {"Abba - Waterloo", "ABC - Look", "Cab Calloway - Minnie", "ab"}, true}}},
        Case{"letters_above_127_compare_upper_cased",
             {{"bj\xF6rk", {"Bj\xF6rk - J\xF3ga", "BJ\xD6RK - Hyperballad"}, false},
              {"BJ\xD6RK - j", {"Bj\xF6rk - J\xF3ga"}, true}}},
        Case{"empty_after_a_long_filter",
             {{"cab calloway - minnie", {"Cab Calloway - Minnie"}, false}, {"", kAll, false}}}),
    [](const ::testing::TestParamInfo<Case>& i) { return i.param.name; });

TEST(FilteredList, NarrowingKeepsTheSelectionOfTheRowsThatStay) {
  CodePage1252 cp;
  RecordingMirror mirror;
  FilteredList list(&mirror, cp);
  for (const auto& s : kItems) list.Add(s);
  list.SetFilter("ab");
  // Select "ABC - Look" and "ab" (rows 1 and 3).
  mirror.selected[1] = mirror.selected[3] = true;
  list.SetFilter("abc");
  ASSERT_EQ(mirror.rows, std::vector<std::string>{"ABC - Look"});
  EXPECT_TRUE(mirror.selected[0]);
  // Back to "ab": rebuilt, the selection is gone.
  list.SetFilter("ab");
  EXPECT_EQ(std::count(mirror.selected.begin(), mirror.selected.end(), true), 0);
}

TEST(FilteredList, ItemsAddedUnderAFilterShowOnlyWhenTheyMatch) {
  CodePage1252 cp;
  RecordingMirror mirror;
  FilteredList list(&mirror, cp);
  list.Add("one");
  list.SetFilter("WO");
  EXPECT_EQ(list.RowCount(), 0);
  EXPECT_EQ(list.Add("Two"), 1);
  EXPECT_EQ(list.Add("three"), 2);
  EXPECT_EQ(list.Add("two again"), 3);
  EXPECT_EQ(mirror.rows, (std::vector<std::string>{"Two", "two again"}));
  EXPECT_EQ(list.Ids(), (std::vector<int>{1, 3}));
  EXPECT_EQ(list.Filter(), "WO");
  // Clearing empties the filter, the view, the mirror and the master list.
  list.Clear();
  EXPECT_EQ(list.Filter(), "");
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.RowCount(), 0);
  EXPECT_TRUE(mirror.rows.empty());
  EXPECT_EQ(list.Add("after"), 0);
  EXPECT_EQ(mirror.rows, std::vector<std::string>{"after"});
}

TEST(FilteredList, BulkUpdatesNestAndTheMirrorIsOptional) {
  CodePage1252 cp;
  RecordingMirror mirror;
  FilteredList list(&mirror, cp);
  {
    FilteredListUpdate update(list);
    for (int i = 0; i < 100; ++i) list.Add("item " + std::to_string(i));
    list.SetFilter("item 1");
  }
  EXPECT_EQ(mirror.repaints, 1);
  EXPECT_EQ(list.RowCount(), 11);  // 1, 10-19

  FilteredList bare(nullptr, cp);
  bare.Add("x");
  bare.SetFilter("y");
  bare.SetFilter("");
  EXPECT_EQ(bare.RowCount(), 1);
}

TEST(UpperCase, FollowsTheLettersOfTheWesternAndOtherCodePages) {
  CodePage1252 cp;
  EXPECT_EQ(cp.UpperCase("abc xyz 123 [~]"), "ABC XYZ 123 [~]");
  EXPECT_EQ(cp.UpperCase("\xE9t\xE9 \xFF \xF7 \xB5"), "\xC9T\xC9 \x9F \xF7 \xB5");  // été ÿ ÷ µ
  EXPECT_EQ(cp.UpperCase("\x9A\x9C\x9E"), "\x8A\x8C\x8E");                        // š œ ž
  const struct {
    char16_t in, out;
  } units[] = {{u'\u0101', u'\u0100'}, {u'\u013A', u'\u0139'}, {u'\u0148', u'\u0147'}, {u'\u017E', u'\u017D'},
               {u'\u0131', u'I'},      {u'\u03B1', u'\u0391'}, {u'\u03C2', u'\u03A3'}, {u'\u03AC', u'\u0386'},
               {u'\u0430', u'\u0410'}, {u'\u044F', u'\u042F'}, {u'\u0451', u'\u0401'}, {u'\u0138', u'\u0138'},
               {u'\u4E2D', u'\u4E2D'}};
  for (const auto& u : units) EXPECT_EQ(UpperCaseUnit(u.in), u.out) << std::hex << static_cast<int>(u.in);
}

}  // namespace
