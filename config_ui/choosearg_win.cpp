#include "config_ui/choosearg_win.h"

#include <string>

#include "settings/commtypes.h"
#include "settings/hotkeyinfo.h"
#include "ui/filedialogs_win.h"
#include "ui/tr.h"

namespace lyrane {

void ChooseArgument(HWND owner, HotkeyInfo& binding) {
  std::string props = binding.GetProps();
  bool chosen = false;
  switch (CommandProps(binding.Command())) {
    case CommandPropsKind::PlaylistFile:
      chosen = OpenFileDialog(owner, Tr("TNewHotkeyWnd", "Playlists (*.pls, *.m3u)|*.pls;*.m3u"),
                              Tr("TNewHotkeyWnd", "Choose playlist..."), props);
      break;
    case CommandPropsKind::SkinFile:
      chosen = OpenFileDialog(owner, Tr("TNewHotkeyWnd", "Winamp skins (*.wsz, *.zip)|*.wsz;*.zip"),
                              Tr("TNewHotkeyWnd", "Choose Winamp skin..."), props);
      break;
    case CommandPropsKind::Folder:
      chosen = BrowseForFolder(owner, Tr("TNewHotkeyWnd", "Choose hot folder..."), props);
      break;
    case CommandPropsKind::None:
      break;
  }
  if (chosen) binding.SetProps(props);
}

}  // namespace lyrane
