#include "jumptofile/filteredlist.h"

namespace lyrane {

int FilteredList::Add(const std::string& text) {
  const std::string upper = cp_.UpperCase(text);
  items_.push_back({text, upper_.size(), upper.size()});
  upper_ += upper;
  const int id = static_cast<int>(items_.size()) - 1;
  if (Matches(items_.back(), filter_)) ShowItem(id);
  return id;
}

void FilteredList::ShowItem(int id) {
  ids_.push_back(id);
  if (mirror_) mirror_->AppendRow(items_[static_cast<size_t>(id)].text);
}

void FilteredList::SetFilter(const std::string& text) {
  FilteredListUpdate update(*this);
  const std::string f = cp_.UpperCase(text);
  if (f == filter_) return;
  if (!filter_.empty() && filter_.size() < f.size() && f.compare(0, filter_.size(), filter_) == 0) {
    // More characters typed: only rows already shown can still match. One pass keeps the
    // survivors in order; the mirror is told the rows that go, from the last one up.
    std::vector<int> gone;
    size_t kept = 0;
    for (size_t row = 0; row < ids_.size(); ++row) {
      if (Matches(items_[static_cast<size_t>(ids_[row])], f))
        ids_[kept++] = ids_[row];
      else
        gone.push_back(static_cast<int>(row));
    }
    ids_.resize(kept);
    if (mirror_ && !gone.empty()) {
      std::vector<int> descending(gone.rbegin(), gone.rend());
      mirror_->RemoveRows(descending);
    }
  } else {
    ids_.clear();
    if (mirror_) mirror_->ClearRows();
    for (size_t id = 0; id < items_.size(); ++id)
      if (Matches(items_[id], f)) ShowItem(static_cast<int>(id));
  }
  filter_ = f;
}

void FilteredList::Clear() {
  FilteredListUpdate update(*this);
  filter_.clear();
  ids_.clear();
  items_.clear();
  upper_.clear();
  if (mirror_) mirror_->ClearRows();
}

void FilteredList::BeginUpdate() {
  if (mirror_) mirror_->BeginUpdate();
}

void FilteredList::EndUpdate() {
  if (mirror_) mirror_->EndUpdate();
}

}  // namespace lyrane
