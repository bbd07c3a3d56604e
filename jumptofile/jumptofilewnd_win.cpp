#include "jumptofile/jumptofilewnd_win.h"

#include <algorithm>

#include "base/errors_win.h"
#include "base/info_win.h"
#include "jumptofile/playlistfile_win.h"
#include "player/winampapi_win.h"
#include "settings/config_win.h"
#include "trackinfo/plugman_win.h"
#include "trackinfo/tagtext.h"
#include "ui/app_win.h"
#include "ui/help_win.h"
#include "ui/tr.h"

namespace lyrane {

namespace {

const char kContext[] = "TJumpToFileWnd";
const unsigned kLeftBottom = anchor::Left | anchor::Bottom;
const unsigned kLeftTopRight = anchor::Left | anchor::Top | anchor::Right;

FormDecl WindowDecl() {
  FormDecl d{kContext, "Jump to file", 384, 352, BorderStyle::SizeToolWin, FormPosition::DesktopCenter};
  d.stayOnTop = true;
  d.minWidth = 390;
  d.minHeight = 380;
  return d;
}

std::vector<ControlDecl> Controls() {
  return {
      {"GroupBox1", ControlKind::GroupBox, "", 8, 16, 363, 49, "&Filter", "", kLeftTopRight},
      {"ebFilter", ControlKind::Edit, "GroupBox1", 16, 16, 331, 21, "", "", kLeftTopRight},
      {"lbFiltered", ControlKind::ListBox, "", 8, 72, 363, 233, "", "", anchor::All, Role::None, mrNone, "",
       opt::MultiSelect, -1, OwnerDataListBox::Make},
      {"butOk", ControlKind::Button, "", 40, 318, 75, 25, "&Ok", "", kLeftBottom, Role::Default, mrOk},
      {"butCancel", ControlKind::Button, "", 152, 318, 75, 25, "&Cancel", "", kLeftBottom, Role::Cancel, mrCancel},
      {"butHelp", ControlKind::Button, "", 264, 318, 75, 25, "&Help", "", kLeftBottom},
  };
}

bool g_open = false;

}  // namespace

// The list box as the filtered list sees it: rows appended during a bulk update become one new
// count at its end, rows taken out keep the selection of the rest.
class JumpToFileWnd::Mirror : public FilteredListMirror {
 public:
  void SetBox(OwnerDataListBox* box) { box_ = box; }
  void AppendRow(const std::string&) override {
    ++pending_;
    if (depth_ == 0) Flush();
  }
  void RemoveRows(const std::vector<int>& rowsDescending) override {
    Flush();
    box_->RemoveRows(rowsDescending);
  }
  void ClearRows() override {
    pending_ = 0;
    SendMessageW(box_->hwnd(), LB_RESETCONTENT, 0, 0);
  }
  void BeginUpdate() override {
    if (depth_++ == 0) SendMessageW(box_->hwnd(), WM_SETREDRAW, FALSE, 0);
  }
  void EndUpdate() override {
    if (--depth_ > 0) return;
    Flush();
    SendMessageW(box_->hwnd(), WM_SETREDRAW, TRUE, 0);
    InvalidateRect(box_->hwnd(), nullptr, TRUE);
  }

 private:
  void Flush() {
    if (pending_ == 0) return;
    box_->SetCount(box_->Count() + pending_);
    pending_ = 0;
  }
  OwnerDataListBox* box_ = nullptr;
  int pending_ = 0;
  int depth_ = 0;
};

JumpToFileWnd::JumpToFileWnd(Settings& settings, TagReaderSource tagReaders)
    : settings_(settings),
      tagReaders_(std::move(tagReaders)),
      form_(WindowDecl(), Controls()),
      mirror_(std::make_unique<Mirror>()),
      list_(mirror_.get(), cp_) {
  form_.onShow = [this](Form&) { ForceForeground(form_.hwnd()); };
  // The keys go to the filter whenever the dialog becomes active: typing is the point of it.
  form_.onMessage = [this](Form& f, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (msg != WM_ACTIVATE || LOWORD(wParam) == WA_INACTIVE) return false;
    result = DefWindowProcW(f.hwnd(), msg, wParam, lParam);
    if (Control* edit = f.Find("ebFilter")) SetFocus(edit->hwnd());
    return true;
  };
  form_.onClose = [this](Form&, CloseAction&) {
    settings_.jtfWidth = static_cast<std::uint16_t>(std::clamp(form_.ClientWidth(), 0, 0xFFFF));
    settings_.jtfHeight = static_cast<std::uint16_t>(std::clamp(form_.ClientHeight(), 0, 0xFFFF));
  };
  form_.Create(nullptr);
  form_.SetCaption(info().ProductTitle + ": " + Tr(kContext, "Jump to file"));
  form_.SetClientSize(settings_.jtfWidth, settings_.jtfHeight);
  form_.PlaceAsDeclared();  // centred for the stored size, not the declared one

  listBox_ = &form_.Get<OwnerDataListBox>("lbFiltered");
  mirror_->SetBox(listBox_);
  listBox_->rowText = [this](int row) { return row < list_.RowCount() ? list_.RowText(row) : std::string(); };

  // The filter edit hands the paging and arrow keys and the wheel to the list, so the selection
  // moves while the caret stays in the edit.
  Control& edit = form_["ebFilter"];
  edit.onMessage = [this](Control&, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    const bool listKey = (msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN) &&
                         (wParam == VK_PRIOR || wParam == VK_NEXT || wParam == VK_UP || wParam == VK_DOWN);
    if (!listKey && msg != WM_MOUSEWHEEL) return false;
    result = SendMessageW(listBox_->hwnd(), msg, wParam, lParam);
    return true;
  };
  edit.onChange = [this](Control&) { FilterChanged(); };
  listBox_->onKeyUp = [this](Control&, WORD& key, unsigned shiftState) {
    if (key == 'A' && shiftState == shift::Ctrl) {
      listBox_->BeginUpdate();
      listBox_->SelectAll();
      listBox_->EndUpdate();
    }
  };
  listBox_->onDblClick = [this](Control&) {
    OkClick();
    form_.SetModalResult(mrOk);
  };
  listBox_->onMouseMove = [this](Control&, unsigned s, int x, int y) { ListMouseMove(s, x, y); };
  form_["butOk"].onClick = [this](Control&) { OkClick(); };
  form_["butHelp"].onClick = [](Control&) {
    try {
      ShowHelpTopic(1);
    } catch (...) {
      ReportCurrentException("");
    }
  };

  // A snapshot of the playlist: with the empty filter, row i is entry i.
  {
    FilteredListUpdate update(list_);
    const int n = GetListLength();
    tagHints_.assign(static_cast<size_t>(std::max(n, 0)), std::string());
    for (int i = 0; i < n; ++i) list_.Add(GetPlaylistTitle(i));
  }
  if (list_.RowCount() > 0) {
    const int pos = GetListPos();
    if (pos >= 0 && pos < list_.RowCount()) {
      listBox_->SetItemIndex(pos);
      listBox_->SetTopIndex(std::max(0, pos - 3));
    }
  }
}

JumpToFileWnd::~JumpToFileWnd() {
  hint_.CancelHint();
  if (listBox_) listBox_->rowText = nullptr;
}

ModalResult JumpToFileWnd::ShowModal() { return form_.ShowModal(); }

void JumpToFileWnd::FilterChanged() {
  list_.SetFilter(form_["ebFilter"].Text());
  // The first row is taken when nothing shown stays selected, so Enter has something to play;
  // added to a selection that survived the narrowing, it would play a row nobody chose.
  if (list_.RowCount() > 0 && listBox_->SelCount() == 0) {
    listBox_->SetSelected(0, true);
    listBox_->SetCaretIndex(0);
  }
}

void JumpToFileWnd::OkClick() {
  const std::vector<int> rows = listBox_->SelectedRows();
  if (rows.empty()) return;
  std::vector<int> positions;
  for (int r : rows)
    if (r < list_.RowCount()) positions.push_back(list_.IdOf(r));
  if (positions.size() == 1) {
    // The one selected row, whichever row holds the caret after typing.
    ButtonStop();
    SetPlaylistPos(positions[0]);
    ButtonPlay();
    return;
  }
  PlayEntries(positions);
}

// Several entries become the playlist, in list order, through the list file Winamp reads when it
// is enqueued (see ReplacePlaylist). Playback is neither started nor stopped.
void JumpToFileWnd::PlayEntries(const std::vector<int>& positions) {
  try {
    // Positions the playlist no longer holds (it changed while the dialog was open) have no file
    // name and are left out; with none left, the playlist stays as it is.
    std::vector<std::string> files;
    for (int p : positions) {
      std::string file = GetPlaylistFile(p);
      if (!file.empty()) files.push_back(std::move(file));
    }
    if (files.empty()) return;
    try {
      ReplacePlaylist(files);
    } catch (const std::exception&) {
      // Nothing is cleared: the user's playlist stays as it was.
      ReportError("Cannot open/write \"winamp.m3u\" playlist", "", form_.hwnd());
      return;
    }
  } catch (...) {
    ReportCurrentException("");
  }
}

void JumpToFileWnd::ListMouseMove(unsigned shiftState, int x, int y) {
  if (!settings_.jtfTooltips) return;
  if (settings_.UseAltKey && shiftState != shift::Alt) {
    hint_.CancelHint();
    return;
  }
  const int row = listBox_->RowAt(x, y);
  if (row < 0 || row >= list_.RowCount()) return;
  const int id = list_.IdOf(row);
  if (list_.Filter() != lastFilter_) {
    lastHoveredRow_ = -1;
    lastFilter_ = list_.Filter();
  }
  if (row != lastHoveredRow_) {
    if (id >= 0 && static_cast<size_t>(id) < tagHints_.size() && tagHints_[static_cast<size_t>(id)].empty()) {
      std::vector<TagReader*> readers;
      if (tagReaders_) readers = tagReaders_();
      tagHints_[static_cast<size_t>(id)] = BuildTagText(GetPlaylistFile(id), readers, cp_);
    }
    lastHoveredRow_ = row;
  }
  RECT area;
  GetWindowRect(listBox_->hwnd(), &area);
  const std::string& text = static_cast<size_t>(id) < tagHints_.size() ? tagHints_[static_cast<size_t>(id)] : std::string();
  if (text.empty())
    hint_.CancelHint();
  else
    hint_.ActivateHint(area, text);
}

bool JumpToFileWndOpen() { return g_open; }

void ShowJumpToFileWnd(Settings& settings, const TagReaderSource& tagReaders) {
  if (g_open) return;
  // Set before the dialog is made and cleared on every way out, a throw included.
  g_open = true;
  struct Reset {
    ~Reset() { g_open = false; }
  } reset;
  try {
    JumpToFileWnd wnd(settings, tagReaders);
    wnd.ShowModal();
  } catch (...) {
    ReportCurrentException("ShowJumpToFileWnd");
  }
}

}  // namespace lyrane
