// The one interface between windows and whatever shows them. The accept loop asks the display
// in use for the next thing the user does in the top window of its thread, and tells it when
// windows open and close; message boxes go to it too. Window code never knows which back end
// runs: the headless display plays a test's script, the browser display serves a person.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/runtime/message.h"
#include "platform/runtime/window_state.h"

namespace cb {

// One thing a user does in a window. Controls are named by number (WindowState::Number).
struct UserAction {
    enum class Kind {
        SetField,  // type `text` into an entry, spin or combo (or set a check's value) and leave it
        Press,     // click a button, check box or radio
        Key,       // press `key` (keycodes.h) on `control`, or on the focused control when 0
        ChooseRow,    // choose `row` (1-based) of a list or drop list
        DoubleClick,  // double-click `row` of a list
        ChooseTab,    // choose tab `row` (1-based) of the sheet `control`
        HeaderClick,  // click the header of column `row` (1-based) of the list `control`
        Close,        // the window's close box
    };
    Kind kind = Kind::Close;
    int control = 0;
    std::string text;
    int row = 0;
    int key = 0;
};

std::string Describe(const UserAction& action, const WindowState& window);  // for messages

// A document the program printed: a report written as a PDF file, for the display to print
// or offer to the user. Module, key and mode are those the print was asked with.
struct PrintedDocument {
    std::string path;      // the PDF file
    std::string title;     // "Master Bank"
    std::string module;    // "None", "CA", "CABond"
    std::string key_text;  // the document's key ("0" for masters)
    std::int64_t key_number = 0;
    int mode = 0;
};

class Display {
  public:
    virtual ~Display() = default;

    // The window was opened on, or closed and taken off, its thread's window stack.
    virtual void WindowOpened(const WindowState& window) {}
    virtual void WindowClosed(const WindowState& window) {}

    // What the user does next in `window`, the top window of the calling thread. Called on
    // that window's thread whenever its accept loop has no event pending; may block.
    virtual UserAction NextAction(const WindowState& window) = 0;

    // The action cannot be done in the window as it is (a hidden or disabled control, no such
    // row): nothing happened. A person never causes this; a test script can.
    virtual void ActionRefused(const WindowState& window, const UserAction& action,
                               std::string_view reason) {}

    // Shows a message box over `owner` (the calling thread's top window, nullptr when it has
    // none; owner->message holds the same box) and returns the button pressed.
    virtual int ShowMessage(const MessageRequest& request, const WindowState* owner) = 0;

    // Hands a document to the printer (the browser's print); true when the display took it
    // (read it whole: the file may go as soon as this returns). A display without a printer
    // takes nothing.
    virtual bool PrintDocument(const PrintedDocument& document) { return false; }

    // Blocks until a person can see `window` (an open window of the calling thread): true at
    // once on a display that shows every window as it opens; a display that serves a person
    // from afar returns once the window has reached them. False when the display stops first.
    // A window shown for a time (the splash) counts its time from here.
    virtual bool WaitUntilSeen(const WindowState& window) { return true; }
};

// The process's display. Installing one routes cb::Message and cb::StopBox to it. Without a
// display a window closes as soon as it waits for the user, and boxes take their default.
void SetDisplay(std::shared_ptr<Display> display);
std::shared_ptr<Display> CurrentDisplay();

// What a layer above may hold only while nobody is waited for (the database's read
// transaction of a window's opening or of a user action's work) is let go by the hook, called on
// the waiting thread just before the runtime asks the display for the user's next action or shows a
// box. One hook for the process; setting it again with the same function changes nothing.
using UserWaitHook = void (*)();
void SetUserWaitHook(UserWaitHook hook);
void BeforeUserWait();

// Its counterpart: called on the thread as the runtime takes a user action (a key, a click, a
// press, a close), from which the layer above may hold again what the action's work reads,
// until the next wait. One hook for the process, as the wait's.
using UserActionHook = void (*)();
void SetUserActionHook(UserActionHook hook);
void UserActionTaken();

}  // namespace cb
