// The test harness on the headless display. A test says, per window that will open, what
// the user does there, runs the procedure, and reads what the windows showed:
//
//   cb::test::Harness h;
//   h.On("MM_BankForm").Set("?CAB:BankID", "BCA").Press("?OK");
//   h.On("MM_Bank").Check([](const cb::test::WindowView& w) { EXPECT_EQ(w.Rows("?LIST").size(),
//   1u); })
//    .Press("?EXIT");
//   ASSERT_TRUE(h.Run([] { MM_Bank(); }));
//
// A window whose script is used up, a message box without a scripted answer and an action
// that cannot be done (a disabled button, a row that is not there) fail the test with the
// window's name; so do scripts that were never used and steps left when a window closed.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/headless.h"
#include "platform/runtime/keycodes.h"
#include "platform/runtime/message.h"
#include "platform/runtime/window_state.h"

namespace cb::test {

// Read-only view of a window's state with the questions tests ask. Naming a control the
// window does not have fails the test (and reads as empty).
class WindowView {
  public:
    explicit WindowView(const WindowState& state) : state_(&state) {}
    const WindowState& State() const { return *state_; }
    const std::string& Title() const { return state_->title; }
    int Height() const { return state_->height; }
    bool Has(const std::string& control) const { return state_->Number(control) != 0; }
    const ControlState& Control(const std::string& control) const;
    const std::string& Text(const std::string& control) const { return Control(control).text; }
    // What the control shows: an entry's text, a check's value, a drop list's chosen value.
    const std::string& Value(const std::string& control) const { return Control(control).value; }
    bool Hidden(const std::string& control) const { return Control(control).hidden; }
    bool Disabled(const std::string& control) const { return Control(control).disabled; }
    bool ReadOnly(const std::string& control) const { return Control(control).read_only; }
    bool Visible(const std::string& control) const;
    bool Enabled(const std::string& control) const;
    // Each row's cell texts.
    std::vector<std::vector<std::string>> Rows(const std::string& control) const;
    int Selected(const std::string& control) const { return Control(control).selected; }
    int Choice(const std::string& sheet) const { return Control(sheet).choice; }
    bool Focused(const std::string& control) const;
    const std::optional<MessageRequest>& Box() const { return state_->message; }

  private:
    const WindowState* state_;
};

// Steps for one window, in the order the user takes them.
class Script {
  public:
    explicit Script(WindowScript& script) : script_(&script) {}
    Script& Set(std::string control, std::string text);  // type into it and leave it
    Script& Press(std::string control);                  // button, check box or radio
    Script& Key(int key);                                // on the control with the focus
    Script& Key(std::string control, int key);
    Script& ChooseRow(std::string control, int row);  // list or drop list, first row 1
    Script& DoubleClick(std::string control, int row);
    Script& ChooseTab(std::string sheet, int tab);      // first tab 1
    Script& ClickHeader(std::string list, int column);  // a column header, first column 1
    Script& Close();                                    // the close box
    Script& Answer(int button);                         // the message box now shown
    Script& Check(std::function<void(const WindowView&)> check);

  private:
    Script& Action(UserAction::Kind kind, std::string control, std::string text = {}, int row = 0,
                   int key = 0);
    WindowScript* script_;
};

class Harness {
  public:
    Harness();   // installs a fresh headless display for this test
    ~Harness();  // and takes it away

    // The script for the next opening of a window, named by procedure, label, module or title.
    Script On(std::string window);
    // Answers for boxes shown while no window is open.
    Script Outside();

    // Runs `procedure` and every thread it started to their end. False when the display
    // failed (the failure is reported to the test with the window's name) or when a script
    // was left unused or unfinished.
    bool Run(const std::function<void()>& procedure);

    // What happened, in order.
    std::vector<ShownMessage> Messages() const { return display_->Messages(); }
    // Documents handed to the printer, with their bytes.
    std::vector<HeadlessDisplay::Print> Printed() const { return display_->Printed(); }
    std::vector<std::string> MessageTexts() const;
    std::vector<std::string> OpenedWindows() const { return display_->OpenedWindows(); }
    // The last state of the last closed window of that name (procedure, label or title);
    // fails the test when none closed.
    WindowState Closed(const std::string& window) const;
    // The runtime's stop box ended the program during Run (the exit code), or not.
    std::optional<int> ProgramEnded() const { return exit_code_; }

    HeadlessDisplay& Display() { return *display_; }

  private:
    std::shared_ptr<HeadlessDisplay> display_;
    std::optional<int> exit_code_;
};

}  // namespace cb::test
