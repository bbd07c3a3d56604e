// The base of every control of a form: the row of a form's table that declares it (ControlDecl,
// with its kind, anchors, role and options), and Control, the wrapper around the control's window
// that subclasses it and hands its messages to the on... handlers inside the exception guard.
//
// Text: every text a control takes or gives (Text, SetText, list rows, cells, captions) is UTF-8
// in a std::string, the one text form inside the plug-in: the language files, the settings and
// the portable core already speak it. The windows are Unicode windows (the W API throughout), and
// the text becomes UTF-16 only at the Windows call and comes back at once (base/widetext_win.h),
// so a translation or a file name shows whole whatever the system's ANSI code page.
#pragma once
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/action_win.h"

namespace lyrane {

class Form;
class PopupMenu;

enum class ControlKind {
  Button, Label, Edit, Memo, CheckBox, RadioButton, ListBox, ListView, PageControl, Page, GroupBox, Bevel,
  TrackBar, SpinEdit, ProgressBar
};

namespace anchor {
inline constexpr unsigned Left = 1, Top = 2, Right = 4, Bottom = 8;
inline constexpr unsigned Default = Left | Top, All = Left | Top | Right | Bottom;
}  // namespace anchor

// Options of a row; each applies to the kinds named.
namespace opt {
inline constexpr unsigned Disabled = 1, Hidden = 2;
inline constexpr unsigned Checked = 4;         // check box, radio button
inline constexpr unsigned MultiSelect = 8;     // list box (extended selection), list view
inline constexpr unsigned ReadOnly = 16;       // edit, memo, spin edit
inline constexpr unsigned WordWrap = 32;       // label: wrapped at its width (height 0: fits the text)
inline constexpr unsigned AlignRight = 64;     // label
inline constexpr unsigned TicksBelow = 128;    // track bar
inline constexpr unsigned Vertical = 256;      // bevel: a vertical line at the left; track bar
inline constexpr unsigned Horizontal = 512;    // bevel: a horizontal line at the top
inline constexpr unsigned Password = 1024;     // edit
inline constexpr unsigned NoTabStop = 2048;
}  // namespace opt

// A button's part in the form's keys: the default button answers Enter, the cancel button
// Escape; DefaultCancel answers both (a countdown that any key stops).
enum class Role { None, Default, Cancel, DefaultCancel };

enum ModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7 };

class Control;
struct ControlDecl;
// Makes the control of a row whose kind is defined above this layer (a Memo subclass, say); the
// row's `kind` still names the standard kind it derives from.
using ControlFactory = std::unique_ptr<Control> (*)(Form& form, const ControlDecl& decl, int id);

// Shift state of key and mouse events.
namespace shift {
inline constexpr unsigned Shift = 1, Alt = 2, Ctrl = 4, Left = 8, Right = 16, Middle = 32;
}
unsigned ShiftStateNow();                   // from the keyboard and mouse state of this thread
unsigned ShiftStateOf(WPARAM mouseKeys);    // from the MK_* flags of a mouse message, plus Alt

// One row of a form's table of controls.
struct ControlDecl {
  const char* name;
  ControlKind kind;
  const char* parent;  // "" for the form, else a group box, page or page control declared before
  int left, top, width, height;  // pixels at 96 dpi, relative to the parent; a label of width 0 sizes itself
  const char* text = "";         // caption; list view: column captions separated by '|'
  const char* hint = "";
  unsigned anchors = anchor::Default;
  Role role = Role::None;
  ModalResult modalResult = mrNone;  // a button that closes a modal form with this result
  const char* action = "";           // a button's action, by name
  unsigned options = 0;
  int tabOrder = -1;  // position among its siblings; -1 keeps the table's order
  ControlFactory create = nullptr;  // null: the layer's own control of `kind`
  int tag = 0;  // the control's tag (Control::tag) from its creation
};

class Control : public ActionClient {
 public:
  Control(Form& form, const ControlDecl& decl, int id);
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  const std::string& name() const { return name_; }
  ControlKind kind() const { return kind_; }
  HWND hwnd() const { return hwnd_; }
  int id() const { return id_; }
  Form& form() const { return form_; }
  const ControlDecl& decl() const { return decl_; }

  std::string Text() const;
  virtual void SetText(const std::string& text);  // shown as given (translate with Tr first if needed)
  std::string Hint() const { return hint_; }
  void SetHint(const std::string& hint);
  bool Enabled() const;
  virtual void SetEnabled(bool on);
  bool Visible() const;
  virtual void SetVisible(bool on);
  void SetFocus();
  bool Focused() const;
  RECT Bounds() const;  // relative to the parent container
  void SetBounds(int left, int top, int width, int height);
  Action* action() const { return action_; }
  void SetAction(Action* action);

  PopupMenu* popupMenu = nullptr;  // context menu
  int tag = 0;

  std::function<void(Control&)> onClick, onDblClick, onChange;
  // Set the key to 0 to swallow it.
  std::function<void(Control&, WORD& key, unsigned shift)> onKeyDown, onKeyUp;
  std::function<void(Control&, unsigned shift, int x, int y)> onMouseMove;
  // Sees every message of the control first; answer it by setting `result` and returning true.
  std::function<bool(Control&, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)> onMessage;
  // The control's own handling of a message (for use inside onMessage).
  LRESULT CallDefault(UINT msg, WPARAM wParam, LPARAM lParam);

  void ActionChanged(const Action& action) override;

  // Called by the form.
  virtual void CreateWindows(HWND parent);
  virtual void HandleCommand(WORD /*code*/) {}
  virtual bool HandleNotify(NMHDR* /*nm*/, LRESULT& /*result*/) { return false; }
  virtual void HandleScroll() {}
  // WM_DRAWITEM of an owner-drawn control, routed by the form; true when drawn.
  virtual bool HandleDrawItem(const DRAWITEMSTRUCT& /*item*/) { return false; }
  virtual void Retranslate();
  virtual HWND ContainerWindow() const { return hwnd_; }  // where child controls go
  // True for a control that takes every key itself, Tab, Escape and Alt+letter included: the
  // form then runs no dialog navigation or mnemonic for its keys (its action shortcuts still run).
  virtual bool KeepsEveryKey() const { return false; }
  // The place the control's anchors keep, in its parent's coordinates: where it is once created,
  // unless the control says otherwise (a spin edit: its declared row, up-down included).
  virtual RECT DesignBounds() const { return Bounds(); }
  // Moves the control to the place its anchors give after its parent was resized, together with
  // the windows that go with it; nothing when it is there already.
  virtual void Relayout(const RECT& place);
  // The row's rectangle at the form's dpi, in its parent's coordinates.
  RECT DeclaredPlace() const;
  // After the form's dpi changed from `oldDpi`: the form's font again, and the declared place
  // at the new dpi (the form records the anchors' design afterwards).
  virtual void Rescale(int oldDpi);
  std::vector<HWND> extraWindows;  // further windows of the control (an up-down, a frame)
  COLORREF textColor = CLR_INVALID;
  HCURSOR cursor = nullptr;

 protected:
  HWND MakeWindow(const char* cls, DWORD style, DWORD exStyle, HWND parent, const std::string& text);
  std::string Translated(const char* text) const;
  void Fire(const std::function<void(Control&)>& handler);
  // Sets the bounds to `place` unless `now` (the control's present place as Relayout measures
  // it) is that already; true when it moved.
  bool MoveTo(const RECT& place, const RECT& now);

  Form& form_;
  ControlDecl decl_;
  std::string name_, hint_;
  ControlKind kind_;
  int id_;
  HWND hwnd_ = nullptr;
  Action* action_ = nullptr;

 private:
  static LRESULT CALLBACK SubclassProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
  WNDPROC original_ = nullptr;  // the window class's procedure, behind SubclassProc
};

}  // namespace lyrane
