#include "ui/formhook_win.h"

#include <algorithm>

#include "base/handles_win.h"
#include "ui/app_win.h"
#include "ui/form_win.h"

namespace lyrane {

namespace {

// The forms of this thread and the message hook that gives them their keyboard messages first.
// A hook rather than a message loop of our own: modeless forms live inside Winamp's loop.
struct ThreadForms {
  UniqueHook hook;  // unhooked with the thread's last form
  std::vector<Form*> forms;
};
// Made on a thread's first form and freed with its last: a thread_local with a destructor would
// keep the plug-in's library loaded until the thread ends (the runtime pins the module for the
// destructor), and Winamp's main thread outlives the plug-in.
thread_local ThreadForms* t_formsOfThread = nullptr;
ThreadForms& ThisThreadForms() {
  if (!t_formsOfThread) t_formsOfThread = new ThreadForms;
  return *t_formsOfThread;
}
thread_local bool t_inKeyHook = false;

LRESULT CALLBACK GetMessageHook(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION && wParam == PM_REMOVE) {
    MSG* msg = reinterpret_cast<MSG*>(lParam);
    if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST && msg->hwnd) {
      if (Form* form = Form::FromWindow(GetAncestor(msg->hwnd, GA_ROOT))) {
        bool used = false;
        t_inKeyHook = true;
        WithExceptionLog([&]() -> LRESULT {
          used = form->PreTranslate(*msg);
          return 0;
        });
        t_inKeyHook = false;
        if (used) {
          msg->message = WM_NULL;
          msg->wParam = 0;
          msg->lParam = 0;
        }
      }
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

namespace formhook {

void Register(Form* form) { ThisThreadForms().forms.push_back(form); }

void Unregister(Form* form) {
  ThreadForms& threadForms = ThisThreadForms();
  auto& forms = threadForms.forms;
  forms.erase(std::remove(forms.begin(), forms.end(), form), forms.end());
  if (forms.empty()) {
    delete t_formsOfThread;
    t_formsOfThread = nullptr;
  }
}

void HookThreadKeys() {
  ThreadForms& threadForms = ThisThreadForms();
  if (!threadForms.hook)
    threadForms.hook.reset(SetWindowsHookExW(WH_GETMESSAGE, GetMessageHook, nullptr, GetCurrentThreadId()));
}

bool InKeyHook() { return t_inKeyHook; }

std::vector<Form*> FormsOfThisThread() {
  return t_formsOfThread ? t_formsOfThread->forms : std::vector<Form*>{};
}

}  // namespace formhook

Form* Form::FromWindow(HWND wnd) {
  if (!wnd || !t_formsOfThread) return nullptr;
  for (Form* f : t_formsOfThread->forms)
    if (f->hwnd_ == wnd) return f;
  return nullptr;
}

void RetranslateForms() {
  // Retranslating runs no handler that makes or frees a form, but the list is not ours.
  for (Form* f : formhook::FormsOfThisThread()) f->Retranslate();
}

bool Form::PreTranslate(MSG& msg) {
  if (!hwnd_ || !IsWindowEnabled(hwnd_)) return false;  // a modal form is in front of it
  // The form's action shortcuts come first, whichever control has the focus: a dialog whose
  // actions have shortcuts keeps them even over a shortcut box.
  if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
    Shortcut s;
    s.key = static_cast<uint8_t>(msg.wParam);
    s.shift = GetKeyState(VK_SHIFT) < 0;
    s.ctrl = GetKeyState(VK_CONTROL) < 0;
    s.alt = GetKeyState(VK_MENU) < 0;
    if (Action* a = actions_.FindShortcut(s); a && (!a->shortcutAppliesIn || a->shortcutAppliesIn(msg.hwnd))) {
      if (t_inKeyHook)
        PostMessageW(hwnd_, formhook::kRunAction, 0, reinterpret_cast<LPARAM>(a));
      else
        a->Execute();
      return true;
    }
  }
  // IsDialogMessage would take Alt+letter as a button's mnemonic even from a control that wants
  // all keys; a shortcut box must see them.
  if (Control* c = FindByWindow(msg.hwnd); c && c->KeepsEveryKey()) return false;
  if (!decl_.dialogKeys) return false;
  return IsDialogMessageW(hwnd_, &msg) != FALSE;
}

}  // namespace lyrane
