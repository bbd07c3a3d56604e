#include "ui/listcontrols_win.h"

#include <commctrl.h>

#include <algorithm>
#include <stdexcept>

#include "base/handles_win.h"
#include "ui/app_win.h"
#include "ui/form_win.h"
#include "ui/textmetrics_win.h"

namespace lyrane {

// ---- ListBox ----

void ListBox::CreateWindows(HWND parent) {
  DWORD style = WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT |
                ((decl_.options & opt::MultiSelect) ? LBS_EXTENDEDSEL : 0);
  hwnd_ = MakeWindow("LISTBOX", style, WS_EX_CLIENTEDGE, parent, "");
}

void ListBox::HandleCommand(WORD code) {
  if (code == LBN_SELCHANGE) Fire(onClick);
  if (code == LBN_DBLCLK) Fire(onDblClick);
}

int ListBox::Add(const std::string& text) {
  const std::wstring wide = Widen(text);
  return static_cast<int>(SendMessageW(hwnd_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str())));
}
void ListBox::Clear() { SendMessageW(hwnd_, LB_RESETCONTENT, 0, 0); }
int ListBox::Count() const { return static_cast<int>(SendMessageW(hwnd_, LB_GETCOUNT, 0, 0)); }
std::string ListBox::Item(int i) const {
  LRESULT n = SendMessageW(hwnd_, LB_GETTEXTLEN, i, 0);
  if (n == LB_ERR) throw std::out_of_range("List index out of bounds (" + std::to_string(i) + ")");
  std::wstring s(static_cast<size_t>(n) + 1, L'\0');
  n = SendMessageW(hwnd_, LB_GETTEXT, i, reinterpret_cast<LPARAM>(s.data()));
  s.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return Narrow(s);
}
int ListBox::ItemIndex() const {
  if (decl_.options & opt::MultiSelect) {
    int caret = static_cast<int>(SendMessageW(hwnd_, LB_GETCARETINDEX, 0, 0));
    return caret < Count() ? caret : -1;
  }
  return static_cast<int>(SendMessageW(hwnd_, LB_GETCURSEL, 0, 0));
}
void ListBox::SetItemIndex(int i) {
  if (decl_.options & opt::MultiSelect) {
    SendMessageW(hwnd_, LB_SETSEL, FALSE, -1);
    if (i >= 0) SendMessageW(hwnd_, LB_SETSEL, TRUE, i);
    SendMessageW(hwnd_, LB_SETCARETINDEX, i, FALSE);
  } else {
    SendMessageW(hwnd_, LB_SETCURSEL, i, 0);
  }
}
bool ListBox::Selected(int i) const {
  if (decl_.options & opt::MultiSelect) return SendMessageW(hwnd_, LB_GETSEL, i, 0) > 0;
  return ItemIndex() == i;
}
void ListBox::SetSelected(int i, bool on) {
  if (decl_.options & opt::MultiSelect)
    SendMessageW(hwnd_, LB_SETSEL, on ? TRUE : FALSE, i);
  else if (on)
    SetItemIndex(i);
  else if (ItemIndex() == i)
    SetItemIndex(-1);
}
int ListBox::SelCount() const {
  if (decl_.options & opt::MultiSelect) return static_cast<int>(SendMessageW(hwnd_, LB_GETSELCOUNT, 0, 0));
  return ItemIndex() >= 0 ? 1 : 0;
}
void ListBox::SelectAll() {
  if (decl_.options & opt::MultiSelect) SendMessageW(hwnd_, LB_SETSEL, TRUE, -1);
}
void ListBox::SetItemHeight(int h) { SendMessageW(hwnd_, LB_SETITEMHEIGHT, 0, h); }
void ListBox::BeginUpdate() { SendMessageW(hwnd_, WM_SETREDRAW, FALSE, 0); }
void ListBox::EndUpdate() {
  SendMessageW(hwnd_, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(hwnd_, nullptr, TRUE);
}

// ---- OwnerDataListBox ----

std::unique_ptr<Control> OwnerDataListBox::Make(Form& form, const ControlDecl& decl, int id) {
  return std::make_unique<OwnerDataListBox>(form, decl, id);
}

void OwnerDataListBox::CreateWindows(HWND parent) {
  DWORD style = WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | LBS_NODATA | LBS_OWNERDRAWFIXED |
                ((decl_.options & opt::MultiSelect) ? LBS_EXTENDEDSEL : 0);
  hwnd_ = MakeWindow("LISTBOX", style, WS_EX_CLIENTEDGE, parent, "");
  FitItemHeight();
}

void OwnerDataListBox::FitItemHeight() {
  // The row height of the form's font, as a list box of strings would have it.
  const TEXTMETRICW tm = TextMeter(form_.Font()).Metrics();
  SetItemHeight(tm.tmHeight > 0 ? tm.tmHeight + 1 : form_.Scale(14));
}

void OwnerDataListBox::Rescale(int oldDpi) {
  ListBox::Rescale(oldDpi);
  FitItemHeight();
}

bool OwnerDataListBox::HandleDrawItem(const DRAWITEMSTRUCT& item) {
  if (item.itemID == static_cast<UINT>(-1)) {
    if (item.itemState & ODS_FOCUS) DrawFocusRect(item.hDC, &item.rcItem);
    return true;
  }
  const int row = static_cast<int>(item.itemID);
  const bool selected = (item.itemState & ODS_SELECTED) != 0;
  if (item.itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
    FillRect(item.hDC, &item.rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    if (onDrawItem) {
      RunHandler([&] { onDrawItem(*this, item.hDC, item.rcItem, row, selected); });
    } else if (rowText) {
      std::string text;
      RunHandler([&] { text = rowText(row); });
      const std::wstring wide = Widen(text);
      SelectGuard font(item.hDC, form_.Font());
      SetBkMode(item.hDC, TRANSPARENT);
      SetTextColor(item.hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
      RECT r = item.rcItem;
      r.left += form_.Scale(2);
      DrawTextW(item.hDC, wide.c_str(), static_cast<int>(wide.size()), &r,
                DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
  }
  if ((item.itemState & ODS_FOCUS) && (item.itemAction & (ODA_DRAWENTIRE | ODA_FOCUS))) DrawFocusRect(item.hDC, &item.rcItem);
  return true;
}

void OwnerDataListBox::SetCount(int count) { SendMessageW(hwnd_, LB_SETCOUNT, static_cast<WPARAM>(count), 0); }
int OwnerDataListBox::TopIndex() const { return static_cast<int>(SendMessageW(hwnd_, LB_GETTOPINDEX, 0, 0)); }
void OwnerDataListBox::SetTopIndex(int row) { SendMessageW(hwnd_, LB_SETTOPINDEX, static_cast<WPARAM>(row), 0); }
int OwnerDataListBox::CaretIndex() const { return static_cast<int>(SendMessageW(hwnd_, LB_GETCARETINDEX, 0, 0)); }
void OwnerDataListBox::SetCaretIndex(int row) {
  if (decl_.options & opt::MultiSelect)
    SendMessageW(hwnd_, LB_SETCARETINDEX, static_cast<WPARAM>(row), FALSE);
  else
    SendMessageW(hwnd_, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
}

std::vector<int> OwnerDataListBox::SelectedRows() const {
  std::vector<int> rows;
  if (decl_.options & opt::MultiSelect) {
    int n = SelCount();
    if (n > 0) {
      rows.resize(static_cast<size_t>(n));
      n = static_cast<int>(SendMessageW(hwnd_, LB_GETSELITEMS, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(rows.data())));
      rows.resize(static_cast<size_t>(std::max(n, 0)));
    }
  } else if (int i = ItemIndex(); i >= 0) {
    rows.push_back(i);
  }
  std::sort(rows.begin(), rows.end());
  return rows;
}

void OwnerDataListBox::RemoveRows(const std::vector<int>& rows) {
  const int count = Count();
  std::vector<char> gone(static_cast<size_t>(std::max(count, 0)), 0);
  for (int r : rows)
    if (r >= 0 && r < count) gone[static_cast<size_t>(r)] = 1;
  // Where each row that stays lands.
  std::vector<int> to(gone.size(), -1);
  int next = 0;
  for (size_t r = 0; r < gone.size(); ++r)
    if (!gone[r]) to[r] = next++;
  auto landing = [&](int r) {  // the row's new place, or the next row that stays
    for (; r >= 0 && r < count; ++r)
      if (to[static_cast<size_t>(r)] >= 0) return to[static_cast<size_t>(r)];
    return next - 1;
  };
  const std::vector<int> selected = SelectedRows();
  const int caret = CaretIndex(), top = TopIndex();
  SendMessageW(hwnd_, WM_SETREDRAW, FALSE, 0);
  SendMessageW(hwnd_, LB_RESETCONTENT, 0, 0);
  SetCount(next);
  if (decl_.options & opt::MultiSelect) {
    // Runs of rows that stay selected, one message a run.
    int first = -1, last = -1;
    auto flush = [&] {
      if (first >= 0) SendMessageW(hwnd_, LB_SELITEMRANGEEX, static_cast<WPARAM>(first), last);
    };
    for (int r : selected) {
      if (r >= count || to[static_cast<size_t>(r)] < 0) continue;
      const int n = to[static_cast<size_t>(r)];
      if (first >= 0 && n == last + 1) {
        last = n;
      } else {
        flush();
        first = last = n;
      }
    }
    flush();
  } else if (!selected.empty() && to[static_cast<size_t>(selected[0])] >= 0) {
    SendMessageW(hwnd_, LB_SETCURSEL, static_cast<WPARAM>(to[static_cast<size_t>(selected[0])]), 0);
  }
  if (next > 0) {
    if (caret >= 0 && (decl_.options & opt::MultiSelect)) SendMessageW(hwnd_, LB_SETCARETINDEX, landing(caret), FALSE);
    SetTopIndex(std::max(landing(top), 0));
  }
  SendMessageW(hwnd_, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(hwnd_, nullptr, TRUE);
}

int OwnerDataListBox::RowAt(int x, int y) const {
  RECT client;
  GetClientRect(hwnd_, &client);
  if (x < client.left || x >= client.right || y < client.top || y >= client.bottom) return -1;
  const int height = static_cast<int>(SendMessageW(hwnd_, LB_GETITEMHEIGHT, 0, 0));
  if (height <= 0) return -1;
  const int row = TopIndex() + y / height;
  return row < Count() ? row : -1;
}

// ---- ListView ----

void ListView::CreateWindows(HWND parent) {
  DWORD style = WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS | ((decl_.options & opt::MultiSelect) ? 0 : LVS_SINGLESEL);
  hwnd_ = MakeWindow("SysListView32", style, WS_EX_CLIENTEDGE, parent, "");
  ListView_SetExtendedListViewStyle(hwnd_, LVS_EX_FULLROWSELECT);
  std::string cols = decl_.text ? decl_.text : "";
  size_t start = 0;
  while (!cols.empty()) {
    size_t bar = cols.find('|', start);
    columns_.push_back(cols.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  for (size_t i = 0; i < columns_.size(); ++i) {
    std::wstring caption = Widen(Translated(columns_[i].c_str()));
    LVCOLUMNW c = {};
    c.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    c.cx = form_.Scale(100);
    c.pszText = caption.data();
    c.iSubItem = static_cast<int>(i);
    SendMessageW(hwnd_, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&c));
  }
}

void ListView::Rescale(int oldDpi) {
  Control::Rescale(oldDpi);
  // Columns keep the width they have, the user's included, at the new scale.
  for (int i = 0; i < ColumnCount(); ++i) SetColumnWidth(i, MulDiv(ColumnWidth(i), form_.Dpi(), oldDpi));
}

void ListView::Retranslate() {
  Control::Retranslate();
  for (size_t i = 0; i < columns_.size(); ++i) {
    std::wstring caption = Widen(Translated(columns_[i].c_str()));
    LVCOLUMNW c = {};
    c.mask = LVCF_TEXT;
    c.pszText = caption.data();
    SendMessageW(hwnd_, LVM_SETCOLUMNW, i, reinterpret_cast<LPARAM>(&c));
  }
}

bool ListView::HandleNotify(NMHDR* nm, LRESULT& /*result*/) {
  switch (nm->code) {
    case LVN_ITEMCHANGED: {
      auto* lv = reinterpret_cast<NMLISTVIEW*>(nm);
      if ((lv->uChanged & LVIF_STATE) && ((lv->uOldState ^ lv->uNewState) & LVIS_SELECTED) && lv->iItem >= 0) {
        bool selected = (lv->uNewState & LVIS_SELECTED) != 0;
        if (onSelectItem) RunHandler([&] { onSelectItem(*this, lv->iItem, selected); });
        Fire(onChange);
      }
      return true;
    }
    case NM_CLICK:
      Fire(onClick);
      return true;
    case NM_DBLCLK:
      Fire(onDblClick);
      return true;
  }
  return false;
}

int ListView::ColumnCount() const { return static_cast<int>(columns_.size()); }
int ListView::ColumnWidth(int col) const {
  return static_cast<int>(SendMessageW(hwnd_, LVM_GETCOLUMNWIDTH, col, 0));
}
void ListView::SetColumnWidth(int col, int width) { SendMessageW(hwnd_, LVM_SETCOLUMNWIDTH, col, width); }

int ListView::Add(const std::string& caption) {
  std::wstring text = Widen(caption);
  LVITEMW it = {};
  it.mask = LVIF_TEXT;
  it.iItem = Count();
  it.pszText = text.data();
  return static_cast<int>(SendMessageW(hwnd_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&it)));
}

void ListView::SetCell(int row, int col, const std::string& text) {
  std::wstring t = Widen(text);
  LVITEMW it = {};
  it.iSubItem = col;
  it.pszText = t.data();
  SendMessageW(hwnd_, LVM_SETITEMTEXTW, row, reinterpret_cast<LPARAM>(&it));
}

std::string ListView::Cell(int row, int col) const {
  // The cell's length is not asked for: the buffer grows until the text fits.
  std::wstring buf(256, L'\0');
  for (;;) {
    LVITEMW it = {};
    it.iSubItem = col;
    it.pszText = buf.data();
    it.cchTextMax = static_cast<int>(buf.size());
    const LRESULT n = SendMessageW(hwnd_, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&it));
    if (n < static_cast<LRESULT>(buf.size()) - 1 || buf.size() >= 65536) {
      buf.resize(n > 0 ? static_cast<size_t>(n) : 0);
      return Narrow(buf);
    }
    buf.resize(buf.size() * 4);
  }
}

void ListView::Delete(int row) { SendMessageW(hwnd_, LVM_DELETEITEM, row, 0); }
void ListView::Clear() { SendMessageW(hwnd_, LVM_DELETEALLITEMS, 0, 0); }
int ListView::Count() const { return static_cast<int>(SendMessageW(hwnd_, LVM_GETITEMCOUNT, 0, 0)); }
bool ListView::Selected(int row) const {
  return (SendMessageW(hwnd_, LVM_GETITEMSTATE, row, LVIS_SELECTED) & LVIS_SELECTED) != 0;
}
void ListView::SetSelected(int row, bool on) {
  LVITEMW it = {};
  it.stateMask = LVIS_SELECTED | (on ? LVIS_FOCUSED : 0);
  it.state = on ? (LVIS_SELECTED | LVIS_FOCUSED) : 0;
  SendMessageW(hwnd_, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&it));
}
int ListView::SelCount() const { return static_cast<int>(SendMessageW(hwnd_, LVM_GETSELECTEDCOUNT, 0, 0)); }
std::vector<int> ListView::SelectedRows() const {
  std::vector<int> rows;
  for (int i = -1; (i = static_cast<int>(SendMessageW(hwnd_, LVM_GETNEXTITEM, i, LVNI_SELECTED))) >= 0;) rows.push_back(i);
  return rows;
}
void ListView::SelectAll() {
  LVITEMW it = {};
  it.stateMask = LVIS_SELECTED;
  it.state = LVIS_SELECTED;
  SendMessageW(hwnd_, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&it));
}
int ListView::ItemIndex() const {
  return static_cast<int>(SendMessageW(hwnd_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}
void ListView::BeginUpdate() { SendMessageW(hwnd_, WM_SETREDRAW, FALSE, 0); }
void ListView::EndUpdate() {
  SendMessageW(hwnd_, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(hwnd_, nullptr, TRUE);
}

}  // namespace lyrane
