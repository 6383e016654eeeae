#include "host/splash.h"

#include <condition_variable>
#include <mutex>

#include "platform/runtime/display.h"
#include "platform/runtime/thread.h"
#include "platform/runtime/window_description.h"

namespace cb::host {

struct Splash::State {
    std::mutex mutex;
    std::condition_variable changed;
    std::chrono::milliseconds show_for{0};  // counted from when a person can see it
    bool ready = false;
    int window = 0;  // the splash window's id once open
    bool opened = false;
    bool closed = false;
    bool answered = false;  // its close box was sent once
    bool finished = false;  // the splash procedure has returned
};

namespace {

bool IsSplash(const WindowState& w) {
    return SameControlName(w.procedure, kSplashProcedure);
}

class SplashDisplay : public Display {
  public:
    SplashDisplay(std::shared_ptr<Display> inner, std::shared_ptr<Splash::State> state)
        : inner_(std::move(inner)), state_(std::move(state)) {}

    const std::shared_ptr<Display>& inner() const { return inner_; }

    void WindowOpened(const WindowState& w) override {
        if (IsSplash(w)) {
            std::lock_guard lock(state_->mutex);
            state_->window = w.id;
            state_->opened = true;
            state_->changed.notify_all();
        }
        inner_->WindowOpened(w);
    }
    void WindowClosed(const WindowState& w) override {
        inner_->WindowClosed(w);
        std::lock_guard lock(state_->mutex);
        if (state_->opened && w.id == state_->window) {
            state_->closed = true;
            state_->changed.notify_all();
        }
    }
    UserAction NextAction(const WindowState& w) override {
        bool splash = false;
        {
            std::lock_guard lock(state_->mutex);
            splash = state_->opened && w.id == state_->window && !state_->answered;
        }
        if (!splash) return inner_->NextAction(w);
        // The splash window once: its close box when its time is up, the time counted from
        // when a person can see it (a browser may connect well after the start). Should it
        // refuse to close, it is the display's like any window.
        const bool seen = inner_->WaitUntilSeen(w);
        std::unique_lock lock(state_->mutex);
        if (seen) state_->changed.wait_for(lock, state_->show_for, [&] { return state_->ready; });
        state_->answered = true;
        return UserAction{};  // Kind::Close
    }
    bool WaitUntilSeen(const WindowState& w) override { return inner_->WaitUntilSeen(w); }
    void ActionRefused(const WindowState& w, const UserAction& action,
                       std::string_view reason) override {
        inner_->ActionRefused(w, action, reason);
    }
    int ShowMessage(const MessageRequest& request, const WindowState* owner) override {
        return inner_->ShowMessage(request, owner);
    }
    bool PrintDocument(const PrintedDocument& document) override {
        return inner_->PrintDocument(document);
    }

  private:
    std::shared_ptr<Display> inner_;
    std::shared_ptr<Splash::State> state_;
};

// How long the session waits for the splash window to open, and later to close: a moment
// for a thread to start, never the user's time.
constexpr std::chrono::seconds kOpenWait{2};
constexpr std::chrono::seconds kCloseWait{5};

}  // namespace

Splash::Splash(MenuProcedure procedure, std::chrono::milliseconds show_for) {
    std::shared_ptr<Display> inner = CurrentDisplay();
    // Without a display a window closes as soon as it would wait: nothing to time.
    if (procedure == nullptr || inner == nullptr) return;
    state_ = std::make_shared<State>();
    state_->show_for = show_for;
    SetDisplay(std::make_shared<SplashDisplay>(inner, state_));
    StartThread([procedure, state = state_] {
        struct Finish {
            State& s;
            ~Finish() {
                std::lock_guard lock(s.mutex);
                s.finished = true;
                s.changed.notify_all();
            }
        } finish{*state};
        procedure();
    });
    std::unique_lock lock(state_->mutex);
    state_->changed.wait_for(lock, kOpenWait, [&] { return state_->opened; });
}

void Splash::WaitClosed() {
    if (!state_) return;
    std::unique_lock lock(state_->mutex);
    state_->changed.wait(lock, [&] { return state_->closed || state_->finished; });
}

void Splash::Ready() {
    if (!state_) return;
    std::lock_guard lock(state_->mutex);
    state_->ready = true;
    state_->changed.notify_all();
}

Splash::~Splash() {
    if (!state_) return;
    Ready();
    bool closed = false;
    {
        std::unique_lock lock(state_->mutex);
        // A splash procedure that returned without a window has nothing left to close.
        closed = state_->changed.wait_for(lock, kCloseWait,
                                          [&] { return state_->closed || state_->finished; });
    }
    // Put the display underneath back, unless the splash window is still up and would then
    // wait on it for a person.
    auto current = std::dynamic_pointer_cast<SplashDisplay>(CurrentDisplay());
    if (closed && current != nullptr) SetDisplay(current->inner());
}

}  // namespace cb::host
