// Inside the layer: the forms of each thread and the message hook that hands them their keys,
// for the form's window procedure (form_win.cpp) and the modal loop (formmodal_win.cpp).
#pragma once
#include <windows.h>

#include <vector>

namespace lyrane {

class Form;

namespace formhook {

// Posted to a form: run the action in lParam.
constexpr UINT kRunAction = WM_APP + 0x4C52;

// A form's window was made (WM_NCCREATE) or is going (WM_NCDESTROY). The thread's last form to go
// takes the hook and the list with it.
void Register(Form* form);
void Unregister(Form* form);
// Hooks this thread's messages once a form of it has its window.
void HookThreadKeys();
// True while the hook hands a key to a form. What the key sets off (an action, a button's click,
// a modal box they open) must not run inside the hook: it is posted and runs from the loop.
bool InKeyHook();
// The forms of this thread now, as a copy: what the caller runs may make or free a form.
std::vector<Form*> FormsOfThisThread();

}  // namespace formhook
}  // namespace lyrane
