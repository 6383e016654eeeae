// An open window: its state (plain data, see window_state.h), the variables its controls are
// bound to, and its accept loop. A procedure opens its window, runs `while (w.Accept())` and
// handles each event; the window takes events from what code posted, from the accept-all
// pass, and from the display (the user). A window opened from a handler runs its own loop on
// the same thread; the outer loop resumes when it closes. Every window of a thread sits on
// that thread's window stack; the top one is the one the user works in.
//
// Controls are named by number or by name (ControlId): w.Hide("?PRINT"), w.Hide(7). An
// unknown control is ignored by setters and reads as empty, as in the language this code
// comes from; the window's own properties are set through its own methods.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/binding.h"
#include "platform/runtime/event.h"
#include "platform/runtime/keycodes.h"
#include "platform/runtime/value.h"
#include "platform/runtime/window_bindings.h"
#include "platform/runtime/window_state.h"

namespace cb {

class Display;
struct UserAction;

class WindowError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A control by number (0 = the window, where that makes sense) or by name ("?LIST").
class ControlId {
  public:
    ControlId(int number) : number_(number) {}
    ControlId(const char* name) : name_(name) {}
    ControlId(std::string_view name) : name_(name) {}
    ControlId(const std::string& name) : name_(name) {}
    int Resolve(const WindowState& state) const {
        return name_.empty() ? number_ : state.Number(name_);
    }

  private:
    int number_ = 0;
    std::string_view name_;
};

class Window {
  public:
    // Opens window `label` ("" = the first) of the description of `module`, for the procedure
    // `procedure`, binding each control's use variable to the procedure's `bindings` or else
    // through cb::ResolveVariable, and puts it on top of this thread's window stack. The
    // variables are displayed at once; the first event is kOpenWindow.
    // nullptr (with the reason in `error`) when the description is missing or broken or a
    // use variable is not known: a defect of the program, not of the user's input.
    static std::unique_ptr<Window> TryOpen(std::string_view module, std::string_view label,
                                           std::string_view procedure,
                                           const WindowBindings& bindings, std::string* error);
    // The same; throws WindowError.
    static std::unique_ptr<Window> Open(std::string_view module, std::string_view label,
                                        std::string_view procedure,
                                        const WindowBindings& bindings = {});
    ~Window();  // closes the window if it is still open
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    const WindowState& State() const { return state_; }
    // The description the window was opened from, as read then (a later change on disk is
    // for the windows opened after it).
    const WindowDescription& Description() const { return *description_; }
    int Number(std::string_view name) const { return state_.Number(name); }
    bool IsOpen() const { return open_; }

    // --- The accept loop --------------------------------------------------------------
    // The next event, true; false once the window has closed. A close event (kCloseWindow,
    // kCloseDown) closes the window on the following call unless Cycle() was called for it.
    bool Accept();
    int Event() const { return event_; }
    int Field() const { return field_; }      // control of the current event, 0 for the window
    int KeyCode() const { return key_; }      // key or mouse code that caused it, 0 when none
    void SetKeyCode(int key) { key_ = key; }  // 0 tells later code the key was dealt with
    // The current event is not to have its default effect: a close event leaves the window open.
    void Cycle() { cycled_ = true; }
    // Closes now: off the window stack; Accept() returns false. The next window down the
    // stack gets kGainFocus.
    void Close();

    // Queues an event for a control (0 = the window) behind what is queued already; it is
    // delivered once the current handler has returned to the loop.
    void Post(int event, ControlId control = 0);
    // How many events Accept() has handed out for this window so far: an event posted while
    // this is N and taken when it is N + 1 followed the posting handler's event directly.
    std::uint64_t EventsTaken() const { return events_taken_; }
    // How many actions the display (the user) gave the windows of this thread so far. What a
    // handler read for the current user action (and the events code posts in its wake) holds
    // until this changes.
    static std::uint64_t UserActions();

    // --- Variables and controls ---------------------------------------------------------
    void Display(ControlId control = 0);  // variables into controls (0 = all)
    // Controls into variables, read back through each control's picture (0 = all). A text
    // that does not fit its picture leaves the variable as it was; false when any did not.
    bool Update(ControlId control = 0);
    void Change(ControlId control, const Value& value);  // sets the variable and shows it
    void Select(ControlId control);  // gives it the focus (and kSelected); ends accept-all
    // Marks the control as the one a refusal is about (ControlState::marked); the user's next
    // change of it clears the mark.
    void Mark(ControlId control);
    int Focus() const { return state_.focus; }
    Variable* UseVariable(ControlId control) const;

    // The accept-all pass: every enabled, visible entry, check, option, drop list, combo and
    // spin in control order gets its variable updated and an Accepted event; a required one
    // that is empty instead gets the focus, which ends the pass, as does Select() or
    // EndAcceptAll(). A pass that reaches the last control delivers kCompleted.
    void BeginAcceptAll();
    void EndAcceptAll();
    bool AcceptAll() const { return state_.accept_all; }
    // The first required control that is empty, 0 when none.
    int Incomplete() const;
    // The first entry still holding text it refused (a user can mend it: not hidden, disabled
    // or read-only; it may be on a tab not chosen), 0 when none. OK never goes on past one.
    int Refused() const;

    // --- Window properties --------------------------------------------------------------
    const std::string& Title() const { return state_.title; }
    void SetTitle(std::string title);
    int Height() const { return state_.height; }
    void SetHeight(int height);
    int Width() const { return state_.width; }
    void SetWidth(int width);
    void Alert(int key);  // the key raises kAlertKey anywhere in the window
    void Unalert(int key);

    // --- Control properties -------------------------------------------------------------
    const ControlState* Control(ControlId control) const;
    std::string Text(ControlId control) const;
    void SetText(ControlId control, std::string text);
    std::string ScreenValue(ControlId control) const;  // what the control shows
    bool Hidden(ControlId control) const;
    void Hide(ControlId control);
    void Unhide(ControlId control);
    bool Visible(ControlId control) const;  // shown on screen: see WindowState::Visible
    bool Disabled(ControlId control) const;
    void Disable(ControlId control);
    void Enable(ControlId control);
    bool ReadOnly(ControlId control) const;
    void SetReadOnly(ControlId control, bool on);
    bool Required(ControlId control) const;
    void SetRequired(ControlId control, bool on);
    bool Skip(ControlId control) const;
    void SetSkip(ControlId control, bool on);
    std::string Picture(ControlId control) const;
    void SetPicture(ControlId control, std::string picture);  // and redisplays the control
    std::string Tip(ControlId control) const;
    void SetTip(ControlId control, std::string tip);
    std::string MessageText(ControlId control) const;
    void SetMessageText(ControlId control, std::string message);
    void SetImage(ControlId control, std::string image);
    // Placement in dialog units; 0 = left to the automatic layout.
    void SetPosition(ControlId control, int x, int y, int width = 0, int height = 0);
    void Alert(ControlId control, int key);  // the key raises kAlertKey when it has the focus
    void Unalert(ControlId control, int key);

    // Lists. Columns are 1-based; an unknown column is ignored.
    int Selected(ControlId list) const;  // selected row, 0 = none
    void SetSelected(ControlId list, int row);
    int RowCount(ControlId list) const;
    std::string ColumnHeader(ControlId list, int column) const;
    void SetColumnHeader(ControlId list, int column, std::string header);
    int ColumnWidth(ControlId list, int column) const;
    void SetColumnWidth(ControlId list, int column, int width);
    std::string ColumnPicture(ControlId list, int column) const;
    void SetColumnPicture(ControlId list, int column, std::string picture);
    void SetRows(ControlId control, ListQueue* rows);  // binds (or unbinds) a control's queue
    // Icon `index` (1..) of a list's icon list, the icons its cells name by number.
    std::string IconListEntry(ControlId list, int index) const;
    void SetIconList(ControlId list, int index, std::string icon);
    // Sheets: the chosen tab, 1-based among the sheet's tabs.
    int Choice(ControlId sheet) const;
    void SetChoice(ControlId sheet, int tab);

  private:
    struct PendingEvent {
        int event;
        int control;
        int key;
    };

    Window() = default;
    ControlState* Mutable(ControlId control);
    // A change of the state: Changed(c) of control c; OwnChanged() of the window's own
    // properties (title, focus, the accept-all pass...); Changed() of any control, as far as
    // a display can tell. A setter that leaves the state as it was calls none of them.
    void Changed() { state_.controls_revision = ++state_.revision; }
    void Changed(ControlState& c) { c.revision = ++state_.revision; }
    void OwnChanged() { ++state_.revision; }
    void Queue(int event, int control, int key = 0);
    bool DisplayOne(ControlState& c);  // true when the control shows anything new
    bool UpdateOne(ControlState& c);
    bool TakeText(ControlState& c, std::string_view text, Variable& v) const;
    std::string RadioValue(const ControlState& radio) const;
    bool IsEmpty(const ControlState& c) const;
    // accept.cpp: turning the display's actions into events.
    bool NextFromAcceptAll();
    void ApplyAction(const UserAction& action, cb::Display& display);
    bool PressKey(int control, int key);
    bool FocusFirst(const UserAction& action);
    bool IsOkButton(const ControlState& button) const;
    std::string ShownVariable(const ControlState& c) const;  // its variable as shown; else value
    bool RefuseOk();
    friend int ShowBoxOverTopWindow(cb::Display& display, const MessageRequest& request);

    WindowState state_;
    std::shared_ptr<const ModuleDescription> module_;  // keeps `description_` alive
    const WindowDescription* description_ = nullptr;
    std::vector<std::shared_ptr<Variable>> owned_;  // keeps the procedure's adapters alive
    std::vector<Variable*> variables_;              // per control, nullptr when none
    std::vector<ListQueue*> queues_;                // per control, nullptr when none
    std::deque<PendingEvent> pending_;
    // An action waiting for the focus to reach its control: the control gets kSelected
    // first, and the action is carried out once that event has been handled.
    std::unique_ptr<UserAction> deferred_;
    int accept_all_next_ = 0;  // next control the pass looks at
    std::uint64_t events_taken_ = 0;
    bool open_ = false;
    bool cycled_ = false;
    int event_ = kEventNone;
    int field_ = 0;
    int key_ = 0;
};

// The window the user works in on this thread (the top of its stack); nullptr when none.
Window* TopWindow();
int WindowCount();  // windows open on this thread

// Message boxes while windows are open: the box is noted in the top window's state for the
// display to render. Used by SetDisplay's message handler.
int ShowBoxOverTopWindow(Display& display, const MessageRequest& request);

}  // namespace cb
