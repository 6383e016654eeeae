// The headless display: plays scripts instead of waiting for a person. A script is written
// for a window before it opens, naming it by procedure, label, module or title, and lists
// what the user does there in order (actions, answers to message boxes, checks of what the
// window shows). When a window waits for the user and its script is used up, when a box
// appears with no answer scripted, or when a scripted action cannot be done, the display
// throws HeadlessFailure naming the window, so a test fails instead of hanging.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/runtime/display.h"

namespace cb {

class HeadlessFailure : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct ScriptStep {
    enum class Kind { Action, Answer, Check };
    Kind kind = Kind::Action;
    // Action: controls are named ("?OK"), since the script is written before the window exists.
    UserAction::Kind action = UserAction::Kind::Close;
    std::string control;
    std::string text;
    int row = 0;
    int key = 0;
    int answer = 0;  // Answer: the button pressed (kButtonOk, kButtonYes, ...)
    std::function<void(const WindowState&)> check;  // Check: reads the window as it is now

    std::string Describe() const;
};

struct WindowScript {
    std::string window;  // procedure, label, module or title it is for (any case)
    std::vector<ScriptStep> steps;
};

// A message box as it was shown, with the answer it got.
struct ShownMessage {
    std::string window;  // the window it was shown over ("" when none was open)
    MessageRequest request;
    int answer = 0;
};

class HeadlessDisplay : public Display {
  public:
    // Adds a script for the next window that matches `window` and has no script yet. Scripts
    // for the same window are used in the order they were added, one per opening.
    WindowScript& AddScript(std::string window);
    // Answers for boxes shown while no window is open (and checks before them).
    WindowScript& Outside() { return outside_; }

    // What has happened so far.
    std::vector<ShownMessage> Messages() const;
    std::vector<std::string> OpenedWindows() const;  // "procedure (title)", in opening order
    std::vector<WindowState> ClosedWindows() const;  // each window's last state, in closing order
    // Whether a closed window's whole last state is kept for ClosedWindows() (the default).
    // Told not to, the display keeps a closed window's id and names alone (procedure,
    // module, label, title), so a run that reads no closed window's controls does not pay
    // for a copy of every control and list row at each close.
    void KeepClosedStates(bool keep);
    // Documents handed to the printer, each with its bytes as they were when handed over.
    struct Print {
        PrintedDocument document;
        std::string bytes;
    };
    std::vector<Print> Printed() const;
    // Scripts left unused, windows closed with steps left: what the test expected and did
    // not happen. Empty after a clean run.
    std::vector<std::string> Problems() const;

    void WindowOpened(const WindowState& window) override;
    void WindowClosed(const WindowState& window) override;
    UserAction NextAction(const WindowState& window) override;
    void ActionRefused(const WindowState& window, const UserAction& action,
                       std::string_view reason) override;
    int ShowMessage(const MessageRequest& request, const WindowState* owner) override;
    // The printer of the headless display: it takes every document and keeps it.
    bool PrintDocument(const PrintedDocument& document) override;

  private:
    struct Playing {
        WindowScript* script = nullptr;
        std::size_t next = 0;
    };
    static std::string NameOf(const WindowState& w);
    Playing& ScriptFor(const WindowState& w);  // with the lock held
    [[noreturn]] void Fail(std::string message);
    void RunChecks(Playing& p, const WindowState& w, std::unique_lock<std::mutex>& lock);

    mutable std::mutex mutex_;
    std::deque<WindowScript> scripts_;  // deque: references handed out stay valid
    std::vector<bool> used_;
    WindowScript outside_;
    Playing outside_playing_{&outside_, 0};
    std::map<int, Playing> playing_;  // by window id
    std::vector<ShownMessage> messages_;
    std::vector<std::string> opened_;
    std::vector<WindowState> closed_;
    bool keep_closed_states_ = true;
    std::vector<Print> printed_;
    std::vector<std::string> problems_;
    bool failed_ = false;
};

}  // namespace cb
