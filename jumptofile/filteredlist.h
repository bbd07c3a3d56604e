// A list of texts with a live filter: it keeps every item (the master list) and shows only the
// items whose text contains the filter, upper-cased alike; each shown row knows the master index
// of its item. Typing more characters narrows the shown rows in place, so the rows that stay keep
// their order and their selection in the list box that mirrors them.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "base/codepage.h"

namespace lyrane {

// The list box that shows the rows: the dialog's Windows list box, or a recording fake in tests.
class FilteredListMirror {
 public:
  virtual ~FilteredListMirror() = default;
  virtual void AppendRow(const std::string& text) = 0;
  // Rows to take out, numbered as before the change, in descending order.
  virtual void RemoveRows(const std::vector<int>& rowsDescending) = 0;
  virtual void ClearRows() = 0;
  // A bulk update: the mirror may hold off repainting until the outermost one ends.
  virtual void BeginUpdate() {}
  virtual void EndUpdate() {}
};

class FilteredList {
 public:
  // `mirror` may be null; it is not owned. `cp` upper-cases the items and the filter.
  FilteredList(FilteredListMirror* mirror, const CodePageConverter& cp) : mirror_(mirror), cp_(cp) {}

  // Appends an item (shown when it matches the filter); returns its master index.
  int Add(const std::string& text);
  // Applies a new filter text: more characters typed narrow the view, anything else rebuilds it.
  void SetFilter(const std::string& text);
  // Empties the filter, the view and the master list.
  void Clear();
  // Bulk updates of the list and its mirror (many Adds in a row).
  void BeginUpdate();
  void EndUpdate();

  const std::string& Filter() const { return filter_; }  // upper-cased
  int Count() const { return static_cast<int>(items_.size()); }
  const std::string& Item(int index) const { return items_.at(static_cast<size_t>(index)).text; }

  // The view: the shown rows, each with the master index of its item.
  int RowCount() const { return static_cast<int>(ids_.size()); }
  int IdOf(int row) const { return ids_.at(static_cast<size_t>(row)); }
  const std::vector<int>& Ids() const { return ids_; }
  const std::string& RowText(int row) const { return Item(IdOf(row)); }

 private:
  // The upper-cased texts, made once when each item is added, lie end to end in one buffer:
  // a keystroke walks them in memory order instead of chasing one allocation per item.
  struct Entry {
    std::string text;
    size_t upperStart;
    size_t upperLength;
  };
  bool Matches(const Entry& e, const std::string& upperFilter) const {
    return upperFilter.empty() ||
           std::string_view(upper_.data() + e.upperStart, e.upperLength).find(upperFilter) != std::string_view::npos;
  }
  void ShowItem(int id);

  FilteredListMirror* mirror_;
  const CodePageConverter& cp_;
  std::vector<Entry> items_;
  std::string upper_;
  std::vector<int> ids_;
  std::string filter_;
};

// Runs a filtered list's bulk update for as long as it lives.
class FilteredListUpdate {
 public:
  explicit FilteredListUpdate(FilteredList& list) : list_(list) { list_.BeginUpdate(); }
  ~FilteredListUpdate() { list_.EndUpdate(); }
  FilteredListUpdate(const FilteredListUpdate&) = delete;
  FilteredListUpdate& operator=(const FilteredListUpdate&) = delete;

 private:
  FilteredList& list_;
};

}  // namespace lyrane
