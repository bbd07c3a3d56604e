#include "config_ui/hotkeyedit_win.h"

#include <commctrl.h>
#include <imm.h>

#include "ui/app_win.h"
#include "ui/textmetrics_win.h"

namespace lyrane {

namespace {

const UINT_PTR kBoxSubclassId = 1;

}  // namespace

std::unique_ptr<Control> HotkeyEdit::Make(Form& form, const ControlDecl& decl, int id) {
  return std::make_unique<HotkeyEdit>(form, decl, id);
}

void HotkeyEdit::CreateWindows(HWND parent) {
  if (!decl_.width) decl_.width = 150;
  if (!decl_.height) {
    decl_.height = TextMeter(DialogFont()).Metrics().tmHeight + 2 * GetSystemMetrics(SM_CYEDGE);
  }
  Memo::CreateWindows(parent);
  // No input method in the box: it would type its characters and hand over key code 229.
  ImmAssociateContextEx(hwnd_, nullptr, 0);
  shown_ = ShortcutText(capture_.Capture());
  SetText(shown_);
  // Installed after the control's own subclass, so the box sees every message first: the owner's
  // onKeyDown and onMessage never see the keys it captures.
  SetWindowSubclass(hwnd_, BoxProc, kBoxSubclassId, reinterpret_cast<DWORD_PTR>(this));
}

void HotkeyEdit::Retranslate() {
  Memo::Retranslate();
  ShowCapture();  // the key names and "None" are interface texts too
}

void HotkeyEdit::ShowSignature(const Signature& signature) {
  capture_.Show(signature);
  ShowCapture();
}

void HotkeyEdit::ShowCapture() {
  std::string text = ShortcutText(capture_.Capture());
  if (text == shown_) return;
  shown_ = text;
  SetText(text);
  Fire(onChange);
}

void HotkeyEdit::KeyDown(int code) {
  KeyboardState state{};
  if (!GetKeyboardState(state.data())) return;
  if (capture_.KeyDown(code, state)) ShowCapture();
}

LRESULT CALLBACK HotkeyEdit::BoxProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) {
  if (msg == WM_NCDESTROY) {
    RemoveWindowSubclass(wnd, BoxProc, kBoxSubclassId);
    return DefSubclassProc(wnd, msg, wParam, lParam);
  }
  auto* self = reinterpret_cast<HotkeyEdit*>(data);
  return WithExceptionLog([&]() -> LRESULT { return self->Handle(msg, wParam, lParam); });
}

LRESULT HotkeyEdit::Handle(UINT msg, WPARAM wParam, LPARAM lParam) {
  const int code = static_cast<int>(wParam & 0xFF);
  switch (msg) {
    case WM_GETDLGCODE:
      return CallDefault(msg, wParam, lParam) | DLGC_WANTALLKEYS | DLGC_WANTTAB | DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (code != VK_PROCESSKEY) KeyDown(code);  // an input method's stand-in for a key is none
      return 0;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      if (code != VK_PROCESSKEY) capture_.KeyUp(code);
      return 0;
    case WM_CHAR:
    case WM_DEADCHAR:
    case WM_SYSCHAR:
    case WM_SYSDEADCHAR:
    case WM_IME_CHAR:
    case WM_IME_STARTCOMPOSITION:
    case WM_IME_COMPOSITION:
    case WM_IME_ENDCOMPOSITION:
      return 0;  // no text is typed, and Alt+letter opens no menu
    // A second press soon after the first arrives as a double click; it is a press all the same.
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (Focused()) KeyDown(vk::LButton);
      break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
      if (Focused()) KeyDown(vk::RButton);
      break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
      if (Focused()) KeyDown(vk::MButton);
      break;
    case WM_MOUSEWHEEL: {
      KeyboardState state{};
      if (GetKeyboardState(state.data())) {
        capture_.WheelTurn(state, GET_WHEEL_DELTA_WPARAM(wParam));
        ShowCapture();
      }
      return 0;
    }
    case WM_CONTEXTMENU:
      return 0;
    case WM_KILLFOCUS:
      capture_.ForgetHeldKey();
      break;
  }
  return CallDefault(msg, wParam, lParam);
}

}  // namespace lyrane
