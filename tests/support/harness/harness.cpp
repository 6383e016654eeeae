// The harness turns display failures into test failures. The program's end from a stop box is
// turned into an exception here, so the procedure that asked for it does not go on running
// in the test after the "program" has ended.
#include "harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "platform/runtime/thread.h"

namespace cb::test {
namespace {

// Builds scripts of user steps for a headless display, runs a procedure against them and reports
// what went wrong as failures of the current test. The constructor installs the display and an
// exit action that throws ProgramEnd; Run catches that exception and keeps its code for
// ProgramEnded. Script and WindowView hold plain pointers to a script and a window state owned
// elsewhere, so neither may outlive what it points to.
struct ProgramEnd {
    int code;
};

const ControlState& Missing() {
    static const ControlState missing;
    return missing;
}

}  // namespace

const ControlState& WindowView::Control(const std::string& control) const {
    const ControlState* c = state_->Find(control);
    if (!c) {
        // ADD_FAILURE marks the test as failed but does not stop it, so a usable state must still
        // be returned.
        ADD_FAILURE() << "window " << state_->procedure << " (\"" << state_->title
                      << "\") has no control " << control;
        return Missing();
    }
    return *c;
}

bool WindowView::Visible(const std::string& control) const {
    return state_->Visible(Control(control).number);
}
bool WindowView::Enabled(const std::string& control) const {
    return state_->Enabled(Control(control).number);
}
bool WindowView::Focused(const std::string& control) const {
    const int n = Control(control).number;
    // Number 0 means no such control, as in Has; without the first test it would match a focus of
    // 0.
    return n != 0 && state_->focus == n;
}

std::vector<std::vector<std::string>> WindowView::Rows(const std::string& control) const {
    std::vector<std::vector<std::string>> rows;
    for (const ListRow& row : Control(control).rows) {
        std::vector<std::string> cells;
        for (const ListCell& cell : row.cells) cells.push_back(cell.text);
        rows.push_back(std::move(cells));
    }
    return rows;
}

// Every user action ends here. `row` carries whatever position the kind needs: a list row, a tab
// or a header column. Returning *this lets the steps be chained.
Script& Script::Action(UserAction::Kind kind, std::string control, std::string text, int row,
                       int key) {
    ScriptStep step;
    step.kind = ScriptStep::Kind::Action;
    step.action = kind;
    step.control = std::move(control);
    step.text = std::move(text);
    step.row = row;
    step.key = key;
    script_->steps.push_back(std::move(step));
    return *this;
}

Script& Script::Set(std::string control, std::string text) {
    return Action(UserAction::Kind::SetField, std::move(control), std::move(text));
}
Script& Script::Press(std::string control) {
    return Action(UserAction::Kind::Press, std::move(control));
}
Script& Script::Key(int key) {
    return Action(UserAction::Kind::Key, {}, {}, 0, key);
}
Script& Script::Key(std::string control, int key) {
    return Action(UserAction::Kind::Key, std::move(control), {}, 0, key);
}
Script& Script::ChooseRow(std::string control, int row) {
    return Action(UserAction::Kind::ChooseRow, std::move(control), {}, row);
}
Script& Script::DoubleClick(std::string control, int row) {
    return Action(UserAction::Kind::DoubleClick, std::move(control), {}, row);
}
Script& Script::ChooseTab(std::string sheet, int tab) {
    return Action(UserAction::Kind::ChooseTab, std::move(sheet), {}, tab);
}
Script& Script::ClickHeader(std::string list, int column) {
    return Action(UserAction::Kind::HeaderClick, std::move(list), {}, column);
}
Script& Script::Close() {
    return Action(UserAction::Kind::Close, {});
}

Script& Script::Answer(int button) {
    ScriptStep step;
    step.kind = ScriptStep::Kind::Answer;
    step.answer = button;
    script_->steps.push_back(std::move(step));
    return *this;
}

Script& Script::Check(std::function<void(const WindowView&)> check) {
    ScriptStep step;
    step.kind = ScriptStep::Kind::Check;
    // The display hands over a WindowState, the test wants a WindowView. The lambda owns the moved
    // check because it runs later, when the argument of Check is gone; the view lasts for that one
    // call.
    step.check = [check = std::move(check)](const WindowState& state) { check(WindowView(state)); };
    script_->steps.push_back(std::move(step));
    return *this;
}

Harness::Harness() : display_(std::make_shared<HeadlessDisplay>()) {
    SetDisplay(display_);
    SetExitAction([](int code) { throw ProgramEnd{code}; });
}

Harness::~Harness() {
    SetExitAction(nullptr);
    SetDisplay(nullptr);
}

Script Harness::On(std::string window) {
    return Script(display_->AddScript(std::move(window)));
}
Script Harness::Outside() {
    return Script(display_->Outside());
}

bool Harness::Run(const std::function<void()>& procedure) {
    bool clean = true;
    // Turns the two expected exceptions into results. A display failure makes the run unclean, a
    // program end only records its code; other exception types pass through to the caller.
    auto guarded = [&](const std::function<void()>& work) {
        try {
            work();
        } catch (const HeadlessFailure& failure) {
            ADD_FAILURE() << failure.what();
            clean = false;
        } catch (const ProgramEnd& end) {
            exit_code_ = end.code;
        }
    };
    guarded(procedure);
    // A guard of its own, so threads are waited for even when the procedure ended in one of the
    // exceptions caught above. Problems are read after that, when the threads have taken their
    // steps too.
    guarded([] { WaitForThreads(); });
    for (const std::string& problem : display_->Problems()) {
        ADD_FAILURE() << problem;
        clean = false;
    }
    return clean;
}

std::vector<std::string> Harness::MessageTexts() const {
    std::vector<std::string> texts;
    for (const ShownMessage& m : display_->Messages()) texts.push_back(m.request.text);
    return texts;
}

WindowState Harness::Closed(const std::string& window) const {
    const auto closed = display_->ClosedWindows();
    // From the back, so the latest closing wins when a window was opened several times.
    for (auto it = closed.rbegin(); it != closed.rend(); ++it) {
        // The procedure name matches in any letter case, label and title only exactly. The sizes
        // are compared first because this form of std::equal would read past a shorter procedure
        // name.
        const bool same_name =
            it->procedure.size() == window.size() &&
            std::equal(window.begin(), window.end(), it->procedure.begin(), [](char a, char b) {
                // tolower is undefined for negative values, which a plain char can hold.
                return std::tolower(static_cast<unsigned char>(a)) ==
                       std::tolower(static_cast<unsigned char>(b));
            });
        if (same_name || it->label == window || it->title == window) return *it;
    }
    ADD_FAILURE() << "no window " << window << " was closed";
    return {};
}

}  // namespace cb::test
