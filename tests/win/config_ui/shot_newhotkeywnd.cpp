// Takes the picture of the new-command dialog for the documentation: "shot_newhotkeywnd OUT.bmp"
// shows it with a category, a command and a shortcut chosen, copies the window (frame included)
// from the screen into a 24-bit BMP and closes. scripts/shot-newcmd runs it on Xvfb.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "config_ui/hotkeyedit_win.h"
#include "config_ui/newhotkeywnd_win.h"
#include "settings/commtypes.h"
#include "settings/system_win.h"
#include "ui/timer_win.h"

using namespace lyrane;

namespace {

// As a click on the row: the list's selection change reaches the dialog's handler.
void Select(ListBox& list, int row) {
  list.SetItemIndex(row);
  SendMessageA(GetParent(list.hwnd()), WM_COMMAND, MAKEWPARAM(list.id(), LBN_SELCHANGE),
               reinterpret_cast<LPARAM>(list.hwnd()));
}

bool SaveWindow(HWND wnd, const std::string& path) {
  RECT r;
  GetWindowRect(wnd, &r);
  const int w = r.right - r.left, h = r.bottom - r.top;
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP bmp = CreateCompatibleBitmap(screen, w, h);
  HGDIOBJ old = SelectObject(mem, bmp);
  BitBlt(mem, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
  SelectObject(mem, old);
  BITMAPINFOHEADER bi = {sizeof bi, w, h, 1, 24, BI_RGB};
  const int stride = (w * 3 + 3) & ~3;
  std::vector<char> pixels(static_cast<size_t>(stride) * h);
  const bool read = GetDIBits(mem, bmp, 0, h, pixels.data(), reinterpret_cast<BITMAPINFO*>(&bi), DIB_RGB_COLORS) == h;
  DeleteObject(bmp);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  if (!read) return false;
  BITMAPFILEHEADER bf = {};
  bf.bfType = 0x4D42;
  bf.bfOffBits = sizeof bf + sizeof bi;
  bf.bfSize = bf.bfOffBits + static_cast<DWORD>(pixels.size());
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(&bf, sizeof bf, 1, f) == 1 && std::fwrite(&bi, sizeof bi, 1, f) == 1 &&
            std::fwrite(pixels.data(), pixels.size(), 1, f) == 1;
  return std::fclose(f) == 0 && ok;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR cmdLine, int) {
  const std::string out = cmdLine;
  if (out.empty()) return 2;
  InstallSystemTextConversions();
  HotkeysInfo working;
  NewHotkeyWnd wnd(working, nullptr);
  wnd.Create();
  Select(wnd.Get<ListBox>("lbCategory"), kCategoryPlay);
  const auto commands = CommandsOfCategory(kCategoryPlay);
  for (size_t row = 0; row < commands.size(); ++row)
    if (commands[row] == WinampCommand::wacVolUp) Select(wnd.Get<ListBox>("lbCommandList"), static_cast<int>(row));
  HotkeyInfo shortcut;
  shortcut.SetShortcutString("[17, 18, 38, 162, 164]");  // Left Ctrl + Left Alt + Up
  wnd.Get<HotkeyEdit>("hkHotkey").ShowSignature(shortcut.GetSignature());

  bool saved = false;
  int waits = 0;
  Timer shot(500, true);
  shot.onTimer = [&](Timer& t) {
    // The picture shows the dialog active, as the user sees it over the configuration dialog.
    if (GetForegroundWindow() != wnd.hwnd() && ++waits < 20) {
      SetForegroundWindow(wnd.hwnd());
      return;
    }
    t.SetEnabled(false);
    saved = SaveWindow(wnd.hwnd(), out);
    wnd.SetModalResult(mrCancel);
  };
  SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
  wnd.ShowModal();
  return saved ? 0 : 1;
}
