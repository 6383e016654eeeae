// Playing scripts. A window is matched to its script the first time it needs one (its first
// wait for the user or its first box), so a title set during the window's set-up counts.
// Checks run without the lock held, so a check may do anything a test does.
#include "platform/display/headless.h"

#include <fstream>
#include <sstream>

#include "platform/runtime/text.h"

namespace cb {
namespace {

// One match among the four is enough. The title is compared exactly, so a script that names its
// window by title must repeat it character for character.
bool Matches(const WindowScript& s, const WindowState& w) {
    return NameEquals(s.window, w.procedure) || NameEquals(s.window, w.label) ||
           NameEquals(s.window, w.module) || s.window == w.title;
}

// Names exactly one button. A value that combines several button bits matches no case and comes
// out as "button" with its number, which is how ShowMessage reports such an answer.
std::string ButtonName(int button) {
    switch (button) {
        case kButtonOk:
            return "OK";
        case kButtonYes:
            return "Yes";
        case kButtonNo:
            return "No";
        case kButtonCancel:
            return "Cancel";
        case kButtonAbort:
            return "Abort";
        case kButtonRetry:
            return "Retry";
        case kButtonIgnore:
            return "Ignore";
        default:
            return "button " + std::to_string(button);
    }
}

}  // namespace

std::string ScriptStep::Describe() const {
    switch (kind) {
        case Kind::Answer:
            return "answer a message box with " + ButtonName(answer);
        case Kind::Check:
            return "check the window";
        case Kind::Action:
            // An action step is described by the second switch, from its own `action` value.
            break;
    }
    using A = UserAction::Kind;
    switch (action) {
        case A::SetField:
            return "set " + control + " to \"" + text + "\"";
        case A::Press:
            return "press " + control;
        case A::Key:
            return "key " + std::to_string(key) + (control.empty() ? "" : " on " + control);
        case A::ChooseRow:
            return "choose row " + std::to_string(row) + " of " + control;
        case A::DoubleClick:
            return "double-click row " + std::to_string(row) + " of " + control;
        case A::ChooseTab:
            return "choose tab " + std::to_string(row) + " of " + control;
        case A::HeaderClick:
            return "click the header of column " + std::to_string(row) + " of " + control;
        case A::Close:
            return "close the window";
    }
    // Reached only when `action` holds a value outside the enum.
    return "?";
}

std::string HeadlessDisplay::NameOf(const WindowState& w) {
    std::string name = w.procedure.empty() ? w.module + " " + w.label : w.procedure;
    if (!w.title.empty()) name += " (\"" + w.title + "\")";
    return name;
}

// `used_` grows together with `scripts_`, so `used_[i]` always belongs to `scripts_[i]`. The
// caller adds steps through the returned reference after the lock is released, so they must be in
// place before the window starts to play them.
WindowScript& HeadlessDisplay::AddScript(std::string window) {
    std::lock_guard lock(mutex_);
    scripts_.push_back(WindowScript{std::move(window), {}});
    used_.push_back(false);
    return scripts_.back();
}

// Called with the lock held; the throw releases it as the caller's guard unwinds. `failed_` is set
// first so that WindowClosed and Problems do not also report the steps and scripts this failure
// left unplayed.
void HeadlessDisplay::Fail(std::string message) {
    failed_ = true;
    throw HeadlessFailure(std::move(message));
}

// The first call for a window id binds the earliest unused script that matches; later calls return
// the same entry with its position. With two scripts for one window, the first opening takes the
// first and the next opening the second. The reference holds until WindowClosed erases the entry,
// since a map keeps its other elements in place.
HeadlessDisplay::Playing& HeadlessDisplay::ScriptFor(const WindowState& w) {
    auto it = playing_.find(w.id);
    if (it != playing_.end()) return it->second;
    for (std::size_t i = 0; i < scripts_.size(); ++i) {
        if (!used_[i] && Matches(scripts_[i], w)) {
            used_[i] = true;
            return playing_[w.id] = Playing{&scripts_[i], 0};
        }
    }
    Fail("window " + NameOf(w) + " is open and needs the user, but the test has no script for it");
}

// Runs the checks that stand directly before the next action or answer. With steps check, check,
// press and `next` at 0, both checks run and `next` ends at 2.
void HeadlessDisplay::RunChecks(Playing& p, const WindowState& w,
                                std::unique_lock<std::mutex>& lock) {
    while (p.next < p.script->steps.size() &&
           p.script->steps[p.next].kind == ScriptStep::Kind::Check) {
        // The check is copied and `next` moved on while the lock is still held, so a check that
        // calls back into the display finds its own step already taken.
        auto check = p.script->steps[p.next++].check;
        lock.unlock();
        check(w);
        lock.lock();
    }
}

void HeadlessDisplay::WindowOpened(const WindowState& w) {
    std::lock_guard lock(mutex_);
    opened_.push_back(NameOf(w));
}

void HeadlessDisplay::KeepClosedStates(bool keep) {
    std::lock_guard lock(mutex_);
    keep_closed_states_ = keep;
}

void HeadlessDisplay::WindowClosed(const WindowState& w) {
    std::lock_guard lock(mutex_);
    if (keep_closed_states_) {
        closed_.push_back(w);
    } else {
        WindowState& names = closed_.emplace_back();
        names.id = w.id;
        names.thread = w.thread;
        names.depth = w.depth;
        names.procedure = w.procedure;
        names.module = w.module;
        names.label = w.label;
        names.title = w.title;
    }
    // A window that never needed the user has no entry here, so its unused script is left for
    // Problems to report.
    auto it = playing_.find(w.id);
    if (it == playing_.end()) return;
    // Copied because the erase destroys the entry.
    const Playing p = it->second;
    playing_.erase(it);
    if (failed_ || p.next >= p.script->steps.size()) return;
    std::string left;
    // Checks run only when the window next waits or shows a box, so a check placed after the last
    // such moment is listed here as left over.
    for (std::size_t i = p.next; i < p.script->steps.size(); ++i)
        left += (left.empty() ? "" : "; ") + p.script->steps[i].Describe();
    problems_.push_back("window " + NameOf(w) + " closed with steps left: " + left);
}

UserAction HeadlessDisplay::NextAction(const WindowState& w) {
    std::unique_lock lock(mutex_);
    Playing& p = ScriptFor(w);
    RunChecks(p, w, lock);
    if (p.next >= p.script->steps.size())
        Fail("window " + NameOf(w) + " waits for the user, but its script is used up");
    const ScriptStep& step = p.script->steps[p.next];
    if (step.kind == ScriptStep::Kind::Answer)
        Fail("window " + NameOf(w) +
             " waits for the user where the script expects a message box (" + step.Describe() +
             ")");
    // From here the step counts as played, even if its control is not found or the action is later
    // refused.
    ++p.next;
    UserAction action;
    action.kind = step.action;
    action.text = step.text;
    action.row = step.row;
    action.key = step.key;
    if (!step.control.empty()) {
        action.control = w.Number(step.control);
        // Number 0 means the window has no control of that name.
        if (action.control == 0)
            Fail("window " + NameOf(w) + " has no control " + step.control +
                 " (step: " + step.Describe() + ")");
    }
    return action;
}

// Never returns normally: a refused action ends the run with a HeadlessFailure.
void HeadlessDisplay::ActionRefused(const WindowState& w, const UserAction& action,
                                    std::string_view reason) {
    std::lock_guard lock(mutex_);
    Fail("window " + NameOf(w) + ": cannot " + Describe(action, w) + ": " + std::string(reason));
}

int HeadlessDisplay::ShowMessage(const MessageRequest& request, const WindowState* owner) {
    std::unique_lock lock(mutex_);
    Playing& p = owner ? ScriptFor(*owner) : outside_playing_;
    const std::string where = owner ? "window " + NameOf(*owner) : "no window";
    if (owner) RunChecks(p, *owner, lock);
    const std::string box =
        "message box \"" + request.text + "\" (title \"" + request.title + "\") over " + where;
    if (p.next >= p.script->steps.size()) Fail(box + " has no scripted answer: script used up");
    const ScriptStep& step = p.script->steps[p.next];
    if (step.kind != ScriptStep::Kind::Answer)
        Fail(box + " has no scripted answer (next step: " + step.Describe() + ")");
    // The answer must be one single button that the box offers. With buttons 5, answer 4 passes;
    // answer 2 shares no bit and fails; answer 6 shares bit 4, but 6 & 5 is not 0, so it fails as
    // a combination.
    if ((request.buttons & step.answer) == 0 || (step.answer & (step.answer - 1)) != 0)
        Fail(box + " has no " + ButtonName(step.answer) + " button");
    ++p.next;
    messages_.push_back(ShownMessage{owner ? NameOf(*owner) : "", request, step.answer});
    return step.answer;
}

std::vector<HeadlessDisplay::Print> HeadlessDisplay::Printed() const {
    std::lock_guard lock(mutex_);
    return printed_;
}

// The file is read before the lock is taken, so a slow read holds up no other call. A file that
// cannot be opened returns false and records nothing; an empty one is recorded with no bytes.
bool HeadlessDisplay::PrintDocument(const PrintedDocument& document) {
    std::ifstream in(document.path, std::ios::binary);
    if (!in) return false;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    std::lock_guard lock(mutex_);
    printed_.push_back(Print{document, bytes.str()});
    return true;
}

// Returns a copy, so the caller can go through it while windows keep adding messages.
std::vector<ShownMessage> HeadlessDisplay::Messages() const {
    std::lock_guard lock(mutex_);
    return messages_;
}
std::vector<std::string> HeadlessDisplay::OpenedWindows() const {
    std::lock_guard lock(mutex_);
    return opened_;
}
std::vector<WindowState> HeadlessDisplay::ClosedWindows() const {
    std::lock_guard lock(mutex_);
    return closed_;
}

std::vector<std::string> HeadlessDisplay::Problems() const {
    std::lock_guard lock(mutex_);
    // Works on a copy, so calling this twice does not list the unused scripts twice.
    std::vector<std::string> problems = problems_;
    if (failed_) return problems;
    for (std::size_t i = 0; i < scripts_.size(); ++i)
        if (!used_[i])
            problems.push_back("the script for window " + scripts_[i].window +
                               " was never used: no such window waited for the user");
    // Steps left in a window's script are not looked for here; WindowClosed records them, so a
    // window still open adds nothing.
    if (outside_playing_.next < outside_.steps.size())
        problems.push_back("answers for boxes outside any window were left unused");
    return problems;
}

}  // namespace cb
