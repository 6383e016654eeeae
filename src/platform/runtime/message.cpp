// The routing of message boxes to the display in use, and the stop box's orderly end.
#include "platform/runtime/message.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <mutex>
#include <vector>

namespace cb {
namespace {

struct MessageState {
    std::mutex mutex;
    MessageHandler handler;
    std::vector<std::function<void()>> before_exit;
    std::function<void(int)> exit_action;
};

MessageState& State() {
    static MessageState state;
    return state;
}

// The holds of this thread and the boxes they keep back.
struct Held {
    int depth = 0;
    std::vector<MessageRequest> boxes;
};
thread_local Held held;

int ShowNow(const MessageRequest& request) {
    MessageHandler handler;
    {
        std::lock_guard lock(State().mutex);
        handler = State().handler;
    }
    if (handler) return handler(request);
    std::cerr << (request.title.empty() ? "" : request.title + ": ") << request.text << '\n';
    return request.default_button;
}

int ShowBox(const MessageRequest& request) {
    if (held.depth > 0) {
        const bool tells =
            request.buttons == kButtonOk && !request.stop_box && request.menu.empty();
        if (tells) {
            held.boxes.push_back(request);
            return kButtonOk;
        }
        std::cerr << "a question was asked inside a database transaction: " << request.text << '\n';
    }
    return ShowNow(request);
}

// The boxes held back, shown once the last hold has ended. While the stack unwinds (a
// display that failed a test throws) they are still shown, and what the display throws then
// is dropped: two exceptions at once would end the program.
void ShowHeld() {
    const bool unwinding = std::uncaught_exceptions() > 0;
    while (held.depth == 0 && !held.boxes.empty()) {
        std::vector<MessageRequest> boxes;
        boxes.swap(held.boxes);
        for (const MessageRequest& box : boxes) {
            if (!unwinding) {
                ShowNow(box);
                continue;
            }
            try {
                ShowNow(box);
            } catch (...) {
            }
        }
    }
}

}  // namespace

int Message(std::string_view text, std::string_view title, Icon icon, int buttons,
            int default_button) {
    MessageRequest request{
        std::string(text), std::string(title), icon, buttons, default_button, false, {}};
    return ShowBox(request);
}

int PopupMenu(const std::vector<std::string>& items) {
    // Items beyond what the answer's bits can tell apart are not offered.
    const std::size_t count = std::min<std::size_t>(items.size(), 30);
    if (count == 0) return 0;
    const int nothing = 1 << count;
    MessageRequest request{"", "", Icon::None, (nothing << 1) - 1, nothing, false, {}};
    request.menu.assign(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(count));
    const int answer = ShowBox(request);
    for (std::size_t i = 0; i < count; ++i) {
        if (answer == (1 << i)) return static_cast<int>(i) + 1;
    }
    return 0;
}

void StopBox(std::string_view message) {
    MessageRequest request{std::string(message), "",   Icon::Stop, kButtonAbort | kButtonIgnore,
                           kButtonIgnore,        true, {}};
    if (ShowBox(request) != kButtonAbort) return;
    std::vector<std::function<void()>> actions;
    std::function<void(int)> exit_action;
    {
        std::lock_guard lock(State().mutex);
        actions = State().before_exit;
        exit_action = State().exit_action;
    }
    for (auto& action : actions) action();
    if (exit_action) {
        exit_action(1);
        return;
    }
    std::exit(1);
}

MessageHold::MessageHold() {
    ++held.depth;
}

MessageHold::~MessageHold() noexcept(false) {
    Release();
}

void MessageHold::Release() {
    if (!held_) return;
    held_ = false;
    --held.depth;
    ShowHeld();
}

bool MessagesHeld() {
    return held.depth > 0;
}

void SetMessageHandler(MessageHandler handler) {
    std::lock_guard lock(State().mutex);
    State().handler = std::move(handler);
}

void AddBeforeExitAction(std::function<void()> action) {
    std::lock_guard lock(State().mutex);
    State().before_exit.push_back(std::move(action));
}

void SetExitAction(std::function<void(int code)> action) {
    std::lock_guard lock(State().mutex);
    State().exit_action = std::move(action);
}

}  // namespace cb
