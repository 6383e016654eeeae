// Message boxes and the runtime's stop box. Window code calls these; the display in use
// (headless in tests, the browser in the program) shows them and returns the answer.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace cb {

enum class Icon { None, Stop, Exclamation, Information, Question };

// Buttons of a box, combinable; the answer is one of them.
enum Button : int {
    kButtonOk = 1,
    kButtonYes = 2,
    kButtonNo = 4,
    kButtonCancel = 8,
    kButtonAbort = 16,
    kButtonRetry = 32,
    kButtonIgnore = 64,
};

struct MessageRequest {
    std::string text;   // "|" starts a new line
    std::string title;  // "" = untitled
    Icon icon = Icon::None;
    int buttons = kButtonOk;
    int default_button = kButtonOk;
    bool stop_box = false;  // the runtime's stop box: Abort ends the program, Ignore goes on
    // A popup menu instead of a box: item i (from 0) is answered by the button 1 << i, and the
    // button after the last item (the default) means nothing was chosen.
    std::vector<std::string> menu;
};

// Shows a box and returns the button pressed.
int Message(std::string_view text, std::string_view title = {}, Icon icon = Icon::None,
            int buttons = kButtonOk, int default_button = kButtonOk);

// A popup menu of `items` (as shown) at the pointer: the chosen item, 1 for the first, or 0
// when the menu was left without a choice.
int PopupMenu(const std::vector<std::string>& items);

// The runtime's stop box: shows the message and asks whether to end the program. When the
// user ends it, every registered before-exit action runs first (open transactions are rolled
// back) and then the exit action; otherwise the caller goes on.
void StopBox(std::string_view message);

// The display installs the handler that shows boxes; without one, a box is written to
// standard error and answered with its default button.
using MessageHandler = std::function<int(const MessageRequest&)>;
void SetMessageHandler(MessageHandler handler);

// Boxes held back while the thread is inside a database transaction (db::TransactionGuard
// holds them), so that no other workstation waits on a box it cannot see: a box that only
// tells (its one button OK) is answered OK at once and shown when the thread's last hold has
// ended, in the order the boxes came. A box that asks (a question, a menu, the stop box)
// cannot wait for its answer: it is shown at once, and standard error says that a question
// was asked inside a transaction, which is a fault of its caller.
class MessageHold {
  public:
    MessageHold();
    // Shows what was held when it is the last hold; the display may throw (a failed test).
    ~MessageHold() noexcept(false);
    MessageHold(const MessageHold&) = delete;
    MessageHold& operator=(const MessageHold&) = delete;
    // Ends this hold early (the transaction ended before its guard did); held boxes are shown
    // once no other hold is left. A second call does nothing.
    void Release();

  private:
    bool held_ = true;
};
// True while a hold is in force on this thread.
bool MessagesHeld();

// Work to undo before the program ends from a stop box (the data layer rolls back).
void AddBeforeExitAction(std::function<void()> action);
// How the program ends from a stop box; tests replace it to observe the end.
void SetExitAction(std::function<void(int code)> action);

}  // namespace cb
