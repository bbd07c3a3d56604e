// The jump-to-file dialog: the titles of Winamp's whole playlist, narrowed while the user types
// part of one; Enter plays the one chosen entry, or makes the several chosen entries the playlist.
// Resting the pointer on a row shows the file's tags. Titles, file names and the filter are UTF-8.
#pragma once
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "base/widetext_win.h"
#include "jumptofile/filteredlist.h"
#include "settings/config.h"
#include "trackinfo/plugman_win.h"
#include "ui/form_win.h"
#include "ui/hint_win.h"

namespace lyrane {

class JumpToFileWnd : public Form {
 public:
  // Builds the dialog over a snapshot of the playlist with Winamp's current entry selected. The
  // client size comes from `settings` and goes back there when the dialog closes.
  explicit JumpToFileWnd(Settings& settings, TagReaderSource tagReaders = {});
  ~JumpToFileWnd() override;

  const FilteredList& list() const { return list_; }
  OwnerDataListBox& listBox() { return *lbFiltered_; }

 private:
  class Mirror;
  void FormCreate();
  void FormShow();
  bool FormActivate(WPARAM wParam, LPARAM lParam, LRESULT& result);
  void FormClose();
  bool EbFilterMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);
  void EbFilterChange();
  void LbFilteredKeyUp(WORD key, unsigned shiftState);
  void LbFilteredDblClick();
  void LbFilteredMouseMove(unsigned shiftState, int x, int y);
  void ButOkClick();
  void ButHelpClick();
  void PlayEntries(const std::vector<int>& positions);

  Settings& settings_;
  TagReaderSource tagReaders_;
  SystemUtf8Text cp_;  // titles and the filter are UTF-8, upper-cased by the system's rules
  std::unique_ptr<Mirror> mirror_;
  FilteredList list_;
  std::vector<std::string> tagHints_;  // per playlist position, made on first hover
  HintWindow hint_;
  int lastHoveredRow_ = -1;
  std::string lastFilter_;
  // Bound once the window exists.
  Edit* ebFilter_ = nullptr;
  OwnerDataListBox* lbFiltered_ = nullptr;
  Button* butOk_ = nullptr;
  Button* butHelp_ = nullptr;
};

// Opens the dialog modally when none is open (the Jump To File command, and Winamp's own
// jump-to-file command while the plug-in is enabled). Errors are reported under
// "ShowJumpToFileWnd" and nothing is shown.
void ShowJumpToFileWnd(Settings& settings, const TagReaderSource& tagReaders);
bool JumpToFileWndOpen();

}  // namespace lyrane
