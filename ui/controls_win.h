// The controls a form is built from. Each is a small wrapper around a standard Win32 or common
// control, created from one row of the form's table (ControlDecl, the control's CreateArgs), with
// on... handler members that the form's window procedure calls inside the exception guard.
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
  int left, top, width, height;  // pixels, relative to the parent; a label of width 0 sizes itself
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
  std::vector<HWND> extraWindows;  // further windows of the control (an up-down, a frame)
  COLORREF textColor = CLR_INVALID;
  HCURSOR cursor = nullptr;

 protected:
  HWND MakeWindow(const char* cls, DWORD style, DWORD exStyle, HWND parent, const std::string& text);
  std::string Translated(const char* text) const;
  void Fire(const std::function<void(Control&)>& handler);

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

class Button : public Control {
 public:
  using Control::Control;
  void CreateWindows(HWND parent) override;
  void HandleCommand(WORD code) override;
  void Retranslate() override;
  // What a click does: the action, or onClick; then the modal result closes a modal form.
  void Click();
};

class Label : public Control {
 public:
  using Control::Control;
  void CreateWindows(HWND parent) override;
  void HandleCommand(WORD code) override;
  void Retranslate() override;
  // A label declared without a size keeps fitting its text; a wrapped label declared with a
  // width and no height keeps its width and grows to the lines its text takes.
  void SetText(const std::string& text) override;

 private:
  void FitText();
  bool autoWidth_ = false, autoHeight_ = false;
};

class Edit : public Control {
 public:
  using Control::Control;
  void CreateWindows(HWND parent) override;
  void HandleCommand(WORD code) override;
  void SelectAll();
  void SetReadOnly(bool on);
  // At most `chars` characters can be typed or pasted in (0: the system's limit).
  void SetMaxLength(int chars);
};

class Memo : public Edit {
 public:
  using Edit::Edit;
  void CreateWindows(HWND parent) override;
  std::vector<std::string> Lines() const;
};

class CheckBox : public Control {
 public:
  using Control::Control;
  void CreateWindows(HWND parent) override;
  void HandleCommand(WORD code) override;
  bool Checked() const;
  void SetChecked(bool on);
};

class RadioButton : public CheckBox {
 public:
  using CheckBox::CheckBox;
  void CreateWindows(HWND parent) override;
};

class ListBox : public Control {
 public:
  using Control::Control;
  void CreateWindows(HWND parent) override;
  void HandleCommand(WORD code) override;
  int Add(const std::string& text);
  void Clear();
  int Count() const;
  std::string Item(int i) const;
  int ItemIndex() const;  // the selected row (single selection) or the caret row; -1 for none
  void SetItemIndex(int i);
  bool Selected(int i) const;
  void SetSelected(int i, bool on);
  int SelCount() const;
  void SelectAll();
  int ItemAtPos(int x, int y) const;  // client coordinates; -1 below the last row
  void SetItemHeight(int h);
  void BeginUpdate();
  void EndUpdate();
};

// A list box that keeps no strings (owner data): it only knows how many rows there are, and
// draws each row with the text `rowText` gives, or through `onDrawItem`. Filling and filtering a
// list of 100,000 rows then costs one message, not one per row. Made through a row's factory
// (OwnerDataListBox::Make) with the kind ListBox; opt::MultiSelect gives extended selection.
class OwnerDataListBox : public ListBox {
 public:
  using ListBox::ListBox;
  static std::unique_ptr<Control> Make(Form& form, const ControlDecl& decl, int id);
  void CreateWindows(HWND parent) override;
  bool HandleDrawItem(const DRAWITEMSTRUCT& item) override;

  // Sets the number of rows: rows past it go, new rows come at the end; the rows that stay keep
  // their selection.
  void SetCount(int count);
  int TopIndex() const;
  void SetTopIndex(int row);
  int CaretIndex() const;
  void SetCaretIndex(int row);
  // The selected rows, ascending.
  std::vector<int> SelectedRows() const;
  // Takes out the rows named (ascending or not), keeping the selection, the caret and the top
  // row of the rows that stay, in one pass however many rows go.
  void RemoveRows(const std::vector<int>& rows);
  // The row under a point of the client area, from the top row and the row height (LB_ITEMFROMPOINT
  // answers in 16 bits only); -1 below the last row.
  int RowAt(int x, int y) const;

  std::function<std::string(int row)> rowText;
  std::function<void(OwnerDataListBox&, HDC dc, const RECT& rect, int row, bool selected)> onDrawItem;
};

class ListView : public Control {
 public:
  using Control::Control;
  void CreateWindows(HWND parent) override;
  bool HandleNotify(NMHDR* nm, LRESULT& result) override;
  void Retranslate() override;
  int ColumnCount() const;
  int ColumnWidth(int col) const;
  void SetColumnWidth(int col, int width);
  int Add(const std::string& caption);  // a row at the end; returns its index
  void SetCell(int row, int col, const std::string& text);
  std::string Cell(int row, int col) const;
  void Delete(int row);
  void Clear();
  int Count() const;
  bool Selected(int row) const;
  void SetSelected(int row, bool on);
  int SelCount() const;
  std::vector<int> SelectedRows() const;
  void SelectAll();
  int ItemIndex() const;  // the first selected row, or -1
  void BeginUpdate();
  void EndUpdate();
  // A row's selection changed (by the user or by code).
  std::function<void(ListView&, int row, bool selected)> onSelectItem;

 private:
  std::vector<std::string> columns_;
};

class PageControl : public Control {
 public:
  using Control::Control;
  void CreateWindows(HWND parent) override;
  bool HandleNotify(NMHDR* nm, LRESULT& result) override;
  int ActivePageIndex() const;
  void SetActivePageIndex(int i);
  int PageCount() const { return static_cast<int>(pages_.size()); }
  // The area pages fill, in the page control's parent's coordinates.
  RECT PageArea() const;
  void AddPage(class Page* page);
  void LayoutPages();

 private:
  std::vector<class Page*> pages_;
};

// A container: a group box's frame, a page of a page control. Its children are its own.
class Container : public Control {
 public:
  using Control::Control;
  static void RegisterClass();
};

class Page : public Container {
 public:
  using Container::Container;
  void CreateWindows(HWND parent) override;
  void Retranslate() override;
  PageControl* pageControl = nullptr;
  int index = 0;
};

class GroupBox : public Container {
 public:
  using Container::Container;
  void CreateWindows(HWND parent) override;
  void Retranslate() override;
  HWND Frame() const { return frame_; }

 private:
  HWND frame_ = nullptr;
};

class Bevel : public Control {
 public:
  using Control::Control;
  void CreateWindows(HWND parent) override;
};

class TrackBar : public Control {
 public:
  using Control::Control;
  void CreateWindows(HWND parent) override;
  void HandleScroll() override;
  void SetRange(int min, int max);
  int Min() const;
  int Max() const;
  void SetPageSize(int n);
  void SetFrequency(int n);
  int Position() const;
  void SetPosition(int pos);

 private:
  int last_ = 0;
};

// An edit with an up-down beside it (TSpinEdit). Without SetRange it has no bounds.
class SpinEdit : public Control {
 public:
  using Control::Control;
  void CreateWindows(HWND parent) override;
  void HandleCommand(WORD code) override;
  void SetEnabled(bool on) override;
  void SetVisible(bool on) override;
  // The number in the edit; text that is not a number counts as 0.
  int Value() const;
  void SetValue(int v);
  void SetRange(int min, int max);
  HWND UpDown() const { return updown_; }
  // Places the up-down beside the edit again after the pair was moved or sized.
  void Rebuddy();

 private:
  void FitToDeclaredWidth();
  HWND updown_ = nullptr;
};

class ProgressBar : public Control {
 public:
  using Control::Control;
  void CreateWindows(HWND parent) override;
  void SetRange(int min, int max);
  int Position() const;
  void SetPosition(int pos);
};

}  // namespace lyrane
