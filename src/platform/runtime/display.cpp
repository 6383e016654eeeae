// The display in use, and message boxes routed to it over the caller's top window.
#include "platform/runtime/display.h"

#include <atomic>
#include <mutex>

#include "platform/runtime/window.h"

namespace cb {
namespace {

std::mutex display_mutex;
std::atomic<UserWaitHook> user_wait_hook{nullptr};
std::atomic<UserActionHook> user_action_hook{nullptr};
// Being a function-local static, the pointer is built on first use, so it is ready however early a
// caller installs a display. The reference comes back without a lock; callers hold display_mutex
// while they use it.
std::shared_ptr<Display>& Installed() {
    static std::shared_ptr<Display> display;
    return display;
}

// A control that is missing or has no name is given by number, such as "control 7", so a
// description can be made even for an action that names no real control.
std::string ControlName(const WindowState& w, int number) {
    const ControlState* c = w.Find(number);
    if (!c) return "control " + std::to_string(number);
    return c->name.empty() ? "control " + std::to_string(number) : c->name;
}

}  // namespace

void SetDisplay(std::shared_ptr<Display> display) {
    {
        std::lock_guard lock(display_mutex);
        Installed() = display;
    }
    if (!display) {
        SetMessageHandler(nullptr);
        return;
    }
    // The display is looked up anew for each box, so a replacement takes effect at once. The local
    // shared_ptr keeps it alive until the box is answered, even if another thread installs a
    // different one meanwhile.
    SetMessageHandler([](const MessageRequest& request) {
        const auto current = CurrentDisplay();
        return current ? ShowBoxOverTopWindow(*current, request) : request.default_button;
    });
}

std::shared_ptr<Display> CurrentDisplay() {
    std::lock_guard lock(display_mutex);
    return Installed();
}

void SetUserWaitHook(UserWaitHook hook) {
    user_wait_hook.store(hook);
}

void BeforeUserWait() {
    // Loading once into a local means the pointer tested is the pointer called, even if another
    // thread clears the hook in between.
    if (const UserWaitHook hook = user_wait_hook.load()) hook();
}

void SetUserActionHook(UserActionHook hook) {
    user_action_hook.store(hook);
}

void UserActionTaken() {
    if (const UserActionHook hook = user_action_hook.load()) hook();
}

int ShowBoxOverTopWindow(Display& display, const MessageRequest& request) {
    BeforeUserWait();
    Window* top = TopWindow();
    if (!top) return display.ShowMessage(request, nullptr);
    // The request goes into the window's state before the display is asked, because ShowMessage
    // gets that state as the owner and may read the box from it.
    top->state_.message = request;
    top->Changed();
    int answer = 0;
    try {
        answer = display.ShowMessage(request, &top->state_);
    } catch (...) {
        // The box is taken off the state on this path too; otherwise the window would go on
        // holding a message that nobody is waiting on.
        top->state_.message.reset();
        top->Changed();
        throw;
    }
    top->state_.message.reset();
    top->Changed();
    return answer;
}

std::string Describe(const UserAction& a, const WindowState& w) {
    using Kind = UserAction::Kind;
    switch (a.kind) {
        case Kind::SetField: {
            // A password's text is never written out, not even in a refusal.
            const ControlState* c = w.Find(a.control);
            if (c && c->password) return "set " + ControlName(w, a.control) + " (a password)";
            return "set " + ControlName(w, a.control) + " to \"" + a.text + "\"";
        }
        case Kind::Press:
            return "press " + ControlName(w, a.control);
        case Kind::Key:
            // Control 0 stands for the focused control, so the "on ..." part is left out.
            return "key " + std::to_string(a.key) +
                   (a.control ? " on " + ControlName(w, a.control) : std::string());
        case Kind::ChooseRow:
            return "choose row " + std::to_string(a.row) + " of " + ControlName(w, a.control);
        case Kind::DoubleClick:
            return "double-click row " + std::to_string(a.row) + " of " + ControlName(w, a.control);
        case Kind::ChooseTab:
            return "choose tab " + std::to_string(a.row) + " of " + ControlName(w, a.control);
        case Kind::HeaderClick:
            return "click the header of column " + std::to_string(a.row) + " of " +
                   ControlName(w, a.control);
        case Kind::Close:
            return "close the window";
    }
    // Reached only when kind holds a value outside the enumerators.
    return "?";
}

}  // namespace cb
