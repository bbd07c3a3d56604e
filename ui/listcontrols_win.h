// The list controls: a list box of strings, a list box that keeps no strings (owner data) and a
// report-style list view.
#pragma once
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/control_win.h"

namespace lyrane {

class ListBox : public Control {
 public:
  using Control::Control;
  void CreateWindows(HWND parent) override;
  void HandleCommand(WORD code) override;
  int Add(const std::string& text);
  void Clear();
  int Count() const;
  std::string Item(int i) const;
  int ItemIndex() const;  // the selected row (single selection) or the caret row; -1 for none
  void SetItemIndex(int i);
  bool Selected(int i) const;
  void SetSelected(int i, bool on);
  int SelCount() const;
  void SelectAll();
  void SetItemHeight(int h);
  void BeginUpdate();
  void EndUpdate();
};

// A list box that keeps no strings (owner data): it only knows how many rows there are, and
// draws each row with the text `rowText` gives, or through `onDrawItem`. Filling and filtering a
// list of 100,000 rows then costs one message, not one per row. Made through a row's factory
// (OwnerDataListBox::Make) with the kind ListBox; opt::MultiSelect gives extended selection.
class OwnerDataListBox : public ListBox {
 public:
  using ListBox::ListBox;
  static std::unique_ptr<Control> Make(Form& form, const ControlDecl& decl, int id);
  void CreateWindows(HWND parent) override;
  bool HandleDrawItem(const DRAWITEMSTRUCT& item) override;
  void Rescale(int oldDpi) override;

  // Sets the number of rows: rows past it go, new rows come at the end; the rows that stay keep
  // their selection.
  void SetCount(int count);
  int TopIndex() const;
  void SetTopIndex(int row);
  int CaretIndex() const;
  void SetCaretIndex(int row);
  // The selected rows, ascending.
  std::vector<int> SelectedRows() const;
  // Takes out the rows named (ascending or not), keeping the selection, the caret and the top
  // row of the rows that stay, in one pass however many rows go.
  void RemoveRows(const std::vector<int>& rows);
  // The row under a point of the client area, from the top row and the row height (LB_ITEMFROMPOINT
  // answers in 16 bits only); -1 below the last row.
  int RowAt(int x, int y) const;

  std::function<std::string(int row)> rowText;
  std::function<void(OwnerDataListBox&, HDC dc, const RECT& rect, int row, bool selected)> onDrawItem;

 private:
  void FitItemHeight();
};

class ListView : public Control {
 public:
  using Control::Control;
  void CreateWindows(HWND parent) override;
  bool HandleNotify(NMHDR* nm, LRESULT& result) override;
  void Retranslate() override;
  void Rescale(int oldDpi) override;
  int ColumnCount() const;
  int ColumnWidth(int col) const;
  void SetColumnWidth(int col, int width);
  int Add(const std::string& caption);  // a row at the end; returns its index
  void SetCell(int row, int col, const std::string& text);
  std::string Cell(int row, int col) const;
  void Delete(int row);
  void Clear();
  int Count() const;
  bool Selected(int row) const;
  void SetSelected(int row, bool on);
  int SelCount() const;
  std::vector<int> SelectedRows() const;
  void SelectAll();
  int ItemIndex() const;  // the first selected row, or -1
  void BeginUpdate();
  void EndUpdate();
  // A row's selection changed (by the user or by code).
  std::function<void(ListView&, int row, bool selected)> onSelectItem;

 private:
  std::vector<std::string> columns_;
};

}  // namespace lyrane
