// Forms declared as tables: a FormDecl for the window and one ControlDecl row per control, with
// the controls' own names. Handlers are the on... members of the form and of its controls.
// Keyboard handling (action shortcuts first, then Tab, Enter and Escape) works for modal and
// modeless forms alike, also inside a host's message loop (see PreTranslate).
// The form's window and its messages are in form_win.cpp, the forms of each thread and their key
// hook in formhook_win.cpp, closing and the modal loop in formmodal_win.cpp, tab order, placing
// and anchoring in formlayout_win.cpp.
#pragma once
#include <windows.h>

#include <functional>
#include <map>
#include <stdexcept>
#include <memory>
#include <string>
#include <vector>

#include "ui/action_win.h"
#include "ui/controls_win.h"
#include "ui/menu_win.h"
#include "ui/timer_win.h"

namespace lyrane {

enum class BorderStyle { Dialog, Single, Sizeable, ToolWindow, SizeToolWin, None };
enum class FormPosition { Designed, DesktopCenter, ScreenCenter, OwnerFormCenter };
enum class CloseAction { None, Hide, Minimize, Free };

struct FormDecl {
  const char* name;
  const char* caption;
  int clientWidth, clientHeight;
  BorderStyle border = BorderStyle::Dialog;
  FormPosition position = FormPosition::DesktopCenter;
  bool showHints = true;
  bool stayOnTop = false;
  int left = 0, top = 0;              // for FormPosition::Designed
  int minWidth = 0, minHeight = 0;    // outer size limits of a sizeable form
  DWORD exStyle = 0;                  // extended window styles added to the border's own
  // Tab, the arrows, Enter and Escape work the controls as in a dialog. A form that passes its
  // keys on (the track information bar hands them to Winamp) switches this off.
  bool dialogKeys = true;
  // The form's texts pass through the text lookup; a form that always speaks the built-in
  // language (the countdown, the track information bar) switches this off.
  bool translated = true;
};

// Every form of this thread takes the texts of the current language again.
void RetranslateForms();
// Destroys the windows of the forms of this thread shown modally, innermost first, so that each
// modal loop ends as soon as it runs again (the plug-in quits from inside one).
void EndModalForms();

class Form {
 public:
  Form(const FormDecl& decl, std::vector<ControlDecl> controls, std::vector<ActionDecl> actions = {});
  virtual ~Form();
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  // Creates the window and the controls, then runs onCreate. `owner` may be null.
  void Create(HWND owner = nullptr);
  bool Created() const { return hwnd_ != nullptr; }
  HWND hwnd() const { return hwnd_; }
  const std::string& name() const { return name_; }

  Control& operator[](const std::string& name) const;
  Control* Find(const std::string& name) const;
  Control* FindByWindow(HWND wnd) const;
  // The control of that name as its kind; throws std::logic_error for a wrong name or kind.
  template <class T>
  T& Get(const std::string& name) const {
    T* c = dynamic_cast<T*>(&(*this)[name]);
    if (!c) throw std::logic_error("Control " + name + " is of another kind");
    return *c;
  }
  const std::vector<std::unique_ptr<Control>>& controls() const { return controls_; }

  ActionList& actions() { return actions_; }
  Action& action(const std::string& name) { return actions_[name]; }
  // A popup menu of the form, its items bound to the form's actions by name.
  PopupMenu& AddPopupMenu(const std::string& name, const std::vector<MenuItemDecl>& items);
  PopupMenu& Menu(const std::string& name) const;
  Timer& AddTimer(unsigned interval, bool enabled = false);

  // The dpi the form is shown at (its monitor's, from its creation on; 96 before), and a length
  // declared at 96 dpi in the form's pixels, or back. Rows, the form's size, list-view columns and
  // fonts are scaled by the layer; a form that places something in code uses these.
  int Dpi() const { return dpi_; }
  int Scale(int px96) const;
  int Unscale(int px) const;
  RECT Scale(const RECT& r96) const;
  // The dialog font at the form's dpi, which every control of the form has.
  HFONT Font() const;
  // Scales the form and its controls to `dpi` again (what WM_DPICHANGED does): the declared
  // layout at the new dpi, fonts and columns included, then the window at `suggested` (screen
  // coordinates) when given, else at its size scaled, the anchors following.
  void ApplyDpi(int dpi, const RECT* suggested = nullptr);

  std::string Caption() const;
  void SetCaption(const std::string& caption);  // shown as given
  int ClientWidth() const;
  int ClientHeight() const;
  void SetClientSize(int width, int height);  // pixels of the form's dpi
  // Places the window again as declared (after a change of size before it shows); a centred
  // window is also kept wholly on the work area.
  void PlaceAsDeclared();
  void SetAlphaBlend(int alpha);  // 0-255; -1 switches blending off
  bool snapToScreenEdges = false;
  int snapDistance = 10;

  void Show();
  void ShowNoActivate();
  void Hide();
  bool Visible() const;
  // As the close box: onCloseQuery, onClose, then what the close action says.
  void Close();

  // Shows the form modally and runs a message loop until a modal result is set. The owner (or,
  // without one, every other window of the thread) is disabled meanwhile and enabled again
  // before the form hides. A WM_QUIT ends the loop with mrCancel and is posted again.
  ModalResult ShowModal();
  bool IsModal() const { return modal_; }
  ModalResult modalResult() const { return modalResult_; }
  void SetModalResult(ModalResult r) { modalResult_ = r; }

  Control* defaultButton() const { return default_; }
  Control* cancelButton() const { return cancel_; }

  // Looks every declared caption, hint and column text up again (after a change of language).
  void Retranslate();
  // A text of this form as shown: looked up under the form's name, unless the form is not
  // translated.
  std::string Translated(const std::string& text) const;

  std::function<void(Form&)> onCreate, onShow, onDestroy, onResize;
  // Runs at the end of Retranslate, for the texts the form sets itself (a caption with a prefix,
  // rows, a hint that follows a value).
  std::function<void(Form&)> onRetranslate;
  std::function<void(Form&, bool& canClose)> onCloseQuery;
  std::function<void(Form&, CloseAction& action)> onClose;
  std::function<void(Form&, HDC dc)> onPaint;
  std::function<void(Form&, unsigned shift, int x, int y)> onMouseMove;
  std::function<void(Form&, int button, unsigned shift, int x, int y)> onMouseDown, onMouseUp;
  // Messages the form does not handle itself; answer by setting `result` and returning true.
  std::function<bool(Form&, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)> onMessage;

  // Keyboard messages of the form's windows: an enabled action's shortcut runs the action,
  // then Tab, arrows, Enter (default button) and Escape (cancel button) are handled. True when
  // the message was used up. Called by the thread's message hook for every form. While the focus
  // is on a control that keeps every key (Control::KeepsEveryKey) only the action shortcuts run.
  bool PreTranslate(MSG& msg);

  void UpdateTooltip(Control& control);
  void Layout();

  static Form* FromWindow(HWND wnd);

 private:
  static LRESULT CALLBACK WndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT msg, WPARAM wParam, LPARAM lParam);
  bool CloseQuery();
  void CreateControl(const ControlDecl& d, int id);
  void ArrangeTabOrder();
  void RecordDesign();
  void PlaceWindow(HWND owner);
  bool CloseModal();

  std::string name_;
  FormDecl decl_;
  int dpi_ = 96;
  bool rescaling_ = false;  // controls are moved to their new dpi: no anchoring meanwhile
  std::string caption_;
  std::vector<ControlDecl> decls_;
  HWND hwnd_ = nullptr;
  HWND tooltip_ = nullptr;
  bool modal_ = false;
  ModalResult modalResult_ = mrNone;
  Control* default_ = nullptr;
  Control* cancel_ = nullptr;
  // Member order matters: controls and menus go before the actions they show.
  ActionList actions_;
  std::map<std::string, std::unique_ptr<PopupMenu>> menus_;
  std::vector<std::unique_ptr<Timer>> timers_;
  std::vector<std::unique_ptr<Control>> controls_;
  std::map<HWND, Control*> byWindow_;
  struct Design {
    RECT rect;
    SIZE parentSize;
  };
  std::map<Control*, Design> design_;
};

}  // namespace lyrane
