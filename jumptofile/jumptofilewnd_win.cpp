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

std::vector<ControlDecl> Rows() {
  const ControlKind button = ControlKind::Button;
  return {
      {.name = "GroupBox1", .kind = ControlKind::GroupBox, .parent = "", .left = 8, .top = 16, .width = 363,
       .height = 49, .text = "&Filter", .anchors = kLeftTopRight},
      {.name = "ebFilter", .kind = ControlKind::Edit, .parent = "GroupBox1", .left = 16, .top = 16, .width = 331,
       .height = 21, .anchors = kLeftTopRight},
      {.name = "lbFiltered", .kind = ControlKind::ListBox, .parent = "", .left = 8, .top = 72, .width = 363,
       .height = 233, .anchors = anchor::All, .options = opt::MultiSelect, .create = OwnerDataListBox::Make},
      {.name = "butOk", .kind = button, .parent = "", .left = 40, .top = 318, .width = 75, .height = 25,
       .text = "&Ok", .anchors = kLeftBottom, .role = Role::Default, .modalResult = mrOk},
      {.name = "butCancel", .kind = button, .parent = "", .left = 152, .top = 318, .width = 75, .height = 25,
       .text = "&Cancel", .anchors = kLeftBottom, .role = Role::Cancel, .modalResult = mrCancel},
      {.name = "butHelp", .kind = button, .parent = "", .left = 264, .top = 318, .width = 75, .height = 25,
       .text = "&Help", .anchors = kLeftBottom},
  };
}

bool gOpen = false;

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
    : Form({.name = kContext, .caption = "Jump to file", .clientWidth = 384, .clientHeight = 352,
            .border = BorderStyle::SizeToolWin, .position = FormPosition::DesktopCenter, .stayOnTop = true,
            .minWidth = 390, .minHeight = 380},
           Rows()),
      settings_(settings),
      tagReaders_(std::move(tagReaders)),
      mirror_(std::make_unique<Mirror>()),
      list_(mirror_.get(), cp_) {
  onCreate = [this](Form&) { FormCreate(); };
  onShow = [this](Form&) { FormShow(); };
  onMessage = [this](Form&, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    return msg == WM_ACTIVATE && FormActivate(wParam, lParam, result);
  };
  onClose = [this](Form&, CloseAction&) { FormClose(); };
  Create(nullptr);
  SetCaption(info().ProductTitle + ": " + Tr(kContext, "Jump to file"));
  // The stored size is at 96 dpi, so it means the same on every screen.
  SetClientSize(Scale(settings_.jtfWidth), Scale(settings_.jtfHeight));
  PlaceAsDeclared();  // centred for the stored size, not the declared one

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
      lbFiltered_->SetItemIndex(pos);
      lbFiltered_->SetTopIndex(std::max(0, pos - 3));
    }
  }
}

JumpToFileWnd::~JumpToFileWnd() {
  hint_.CancelHint();
  if (lbFiltered_) lbFiltered_->rowText = nullptr;
}

void JumpToFileWnd::FormCreate() {
  ebFilter_ = &Get<Edit>("ebFilter");
  lbFiltered_ = &Get<OwnerDataListBox>("lbFiltered");
  butOk_ = &Get<Button>("butOk");
  butHelp_ = &Get<Button>("butHelp");

  mirror_->SetBox(lbFiltered_);
  lbFiltered_->rowText = [this](int row) { return row < list_.RowCount() ? list_.RowText(row) : std::string(); };
  ebFilter_->onMessage = [this](Control&, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    return EbFilterMessage(msg, wParam, lParam, result);
  };
  ebFilter_->onChange = [this](Control&) { EbFilterChange(); };
  lbFiltered_->onKeyUp = [this](Control&, WORD& key, unsigned shiftState) { LbFilteredKeyUp(key, shiftState); };
  lbFiltered_->onDblClick = [this](Control&) { LbFilteredDblClick(); };
  lbFiltered_->onMouseMove = [this](Control&, unsigned s, int x, int y) { LbFilteredMouseMove(s, x, y); };
  butOk_->onClick = [this](Control&) { ButOkClick(); };
  butHelp_->onClick = [this](Control&) { ButHelpClick(); };
}

void JumpToFileWnd::FormShow() { ForceForeground(hwnd()); }

// The keys go to the filter whenever the dialog becomes active: typing is the point of it.
bool JumpToFileWnd::FormActivate(WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (LOWORD(wParam) == WA_INACTIVE) return false;
  result = DefWindowProcW(hwnd(), WM_ACTIVATE, wParam, lParam);
  if (ebFilter_) SetFocus(ebFilter_->hwnd());
  return true;
}

void JumpToFileWnd::FormClose() {
  settings_.jtfWidth = static_cast<std::uint16_t>(std::clamp(Unscale(ClientWidth()), 0, 0xFFFF));
  settings_.jtfHeight = static_cast<std::uint16_t>(std::clamp(Unscale(ClientHeight()), 0, 0xFFFF));
}

// The filter edit hands the paging and arrow keys and the wheel to the list, so the selection
// moves while the caret stays in the edit.
bool JumpToFileWnd::EbFilterMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  const bool listKey = (msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN) &&
                       (wParam == VK_PRIOR || wParam == VK_NEXT || wParam == VK_UP || wParam == VK_DOWN);
  if (!listKey && msg != WM_MOUSEWHEEL) return false;
  result = SendMessageW(lbFiltered_->hwnd(), msg, wParam, lParam);
  return true;
}

void JumpToFileWnd::EbFilterChange() {
  list_.SetFilter(ebFilter_->Text());
  // The first row is taken when nothing shown stays selected, so Enter has something to play;
  // added to a selection that survived the narrowing, it would play a row nobody chose.
  if (list_.RowCount() > 0 && lbFiltered_->SelCount() == 0) {
    lbFiltered_->SetSelected(0, true);
    lbFiltered_->SetCaretIndex(0);
  }
}

void JumpToFileWnd::LbFilteredKeyUp(WORD key, unsigned shiftState) {
  if (key == 'A' && shiftState == shift::Ctrl) {
    lbFiltered_->BeginUpdate();
    lbFiltered_->SelectAll();
    lbFiltered_->EndUpdate();
  }
}

void JumpToFileWnd::LbFilteredDblClick() {
  ButOkClick();
  SetModalResult(mrOk);
}

void JumpToFileWnd::ButHelpClick() {
  try {
    ShowHelpTopic(1);
  } catch (...) {
    ReportCurrentException("");
  }
}

void JumpToFileWnd::ButOkClick() {
  const std::vector<int> rows = lbFiltered_->SelectedRows();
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
      ReportError("Cannot open/write \"winamp.m3u\" playlist", "", hwnd());
      return;
    }
  } catch (...) {
    ReportCurrentException("");
  }
}

void JumpToFileWnd::LbFilteredMouseMove(unsigned shiftState, int x, int y) {
  if (!settings_.jtfTooltips) return;
  if (settings_.UseAltKey && shiftState != shift::Alt) {
    hint_.CancelHint();
    return;
  }
  const int row = lbFiltered_->RowAt(x, y);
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
  GetWindowRect(lbFiltered_->hwnd(), &area);
  const std::string& text = static_cast<size_t>(id) < tagHints_.size() ? tagHints_[static_cast<size_t>(id)] : std::string();
  if (text.empty())
    hint_.CancelHint();
  else
    hint_.ActivateHint(area, text);
}

bool JumpToFileWndOpen() { return gOpen; }

void ShowJumpToFileWnd(Settings& settings, const TagReaderSource& tagReaders) {
  if (gOpen) return;
  // Set before the dialog is made and cleared on every way out, a throw included.
  gOpen = true;
  struct Reset {
    ~Reset() { gOpen = false; }
  } reset;
  try {
    JumpToFileWnd wnd(settings, tagReaders);
    wnd.ShowModal();
  } catch (...) {
    ReportCurrentException("ShowJumpToFileWnd");
  }
}

}  // namespace lyrane
