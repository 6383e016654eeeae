// The headless display and the harness: a test fails, naming the window, instead of hanging
// or passing silently; what windows showed and which boxes were answered can be read back.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <atomic>

#include "platform/runtime/message.h"
#include "platform/runtime/thread.h"
#include "platform/runtime/window.h"
#include "support/harness/accept_form.h"
#include "support/harness/event_log.h"
#include "support/harness/harness.h"

namespace cb {
namespace {

using test::AcceptFormLocals;
using test::OpenAcceptForm;

// The form as the failure tests use it: OK disabled, the amount read-only, the second tab
// hidden; Accepted on ?LOOKUP shows a box with OK only.
void RestrictedForm() {
    // Declared before the window, so it is destroyed after it: the window writes typed values into
    // these fields.
    AcceptFormLocals locals;
    auto w = OpenAcceptForm(locals);
    // The restrictions are set before the loop starts, so the first step of a script already meets
    // them.
    w->Disable("?OK");
    w->SetReadOnly("?LOC:Amount", true);
    w->Hide("?TAB:MORE");
    test::RunLoop(*w, [](Window& win) {
        if (win.Event() == kEventAccepted && win.Field() == win.Number("?LOOKUP"))
            Message("Nothing to look up", "Information", Icon::Information);
    });
}

TEST(Headless, UsedUpScriptFailsNamingTheWindowAndClosesIt) {
    test::Harness h;
    h.On("AcceptForm").Set("?LOC:Name", "BCA");
    // The macro passes only if the statement reports exactly one non-fatal failure containing this
    // text. Run must therefore report the problem once and also return false, or the inner
    // EXPECT_FALSE would add a second failure.
    EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(h.Run(RestrictedForm)),
                            "window AcceptForm (\"Accept Form\") waits for the user, but its "
                            "script is used up");
    // A failed run must not leave a window open, as a leftover would be counted in later tests.
    EXPECT_EQ(WindowCount(), 0);
}

TEST(Headless, FailuresOfScriptsAndBoxes) {
    struct Case {
        const char* name;
        // Fills in the harness before the run; the steps are played only once Run opens the form.
        std::function<void(test::Harness&)> script;
        // A part of the failure's text, not the whole of it.
        const char* expected;
    } cases[] = {
        {"no script", [](test::Harness&) {}, "but the test has no script for it"},
        {"box without answer",
         [](test::Harness& h) { h.On("AcceptForm").Press("?LOOKUP").Close(); },
         "message box \"Nothing to look up\" (title \"Information\") over window AcceptForm "
         "(\"Accept Form\") has no scripted answer (next step: close the window)"},
        {"answer the box lacks",
         [](test::Harness& h) { h.On("AcceptForm").Press("?LOOKUP").Answer(kButtonYes); },
         "has no Yes button"},
        {"answer where no box comes",
         [](test::Harness& h) { h.On("AcceptForm").Answer(kButtonOk); },
         "where the script expects a message box (answer a message box with OK)"},
        {"disabled button", [](test::Harness& h) { h.On("AcceptForm").Press("?OK"); },
         "cannot press ?OK: the control is disabled"},
        {"read-only entry", [](test::Harness& h) { h.On("AcceptForm").Set("?LOC:Amount", "1"); },
         "the control is read-only"},
        {"control on a tab not chosen",
         [](test::Harness& h) { h.On("AcceptForm").Set("?LOC:Remark", "x"); },
         "the control is not visible"},
        {"hidden tab", [](test::Harness& h) { h.On("AcceptForm").ChooseTab("?SHEET1", 2); },
         "tab ?TAB:MORE is hidden"},
        {"missing row", [](test::Harness& h) { h.On("AcceptForm").ChooseRow("?LIST", 1); },
         "there is no row 1 (the control shows 0)"},
        {"button typed into", [](test::Harness& h) { h.On("AcceptForm").Set("?CANCEL", "x"); },
         "cannot be typed into"},
        {"check set to a value it lacks",
         [](test::Harness& h) { h.On("AcceptForm").Set("?GLO:Flag", "Y"); },
         "a check box takes \"1\" or \"0\""},
        {"unknown control", [](test::Harness& h) { h.On("AcceptForm").Press("?NOSUCH"); },
         "has no control ?NOSUCH"},
    };
    // Each case has its own harness, so no script or recorded box carries over to the next. For
    // example, pressing ?LOOKUP raises a box with OK only; answering Yes then fails because the
    // box has no such button.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::Harness h;
        c.script(h);
        EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(h.Run(RestrictedForm)), c.expected);
        EXPECT_EQ(WindowCount(), 0);
    }
}

// A container made read-only (a tab here; a group alike) covers every control inside it:
// typing, pressing a radio and choosing a drop list's row are refused there.
TEST(Headless, AReadOnlyContainerCoversTheControlsInIt) {
    // Only the tab is made read-only and none of its controls, so each refusal below has to come
    // from looking at the containers around the control.
    auto form = [] {
        AcceptFormLocals locals;
        auto w = OpenAcceptForm(locals);
        w->SetReadOnly("?TAB:GENERAL", true);
        test::RunLoop(*w, [](Window&) {});
    };
    struct Case {
        const char* name;
        std::function<void(test::Harness&)> script;
        const char* expected;
    } cases[] = {
        {"entry", [](test::Harness& h) { h.On("AcceptForm").Set("?LOC:Name", "BCA"); },
         "the control is read-only"},
        {"radio", [](test::Harness& h) { h.On("AcceptForm").Press("?KIND:BANK"); },
         "the option box is read-only"},
        {"check", [](test::Harness& h) { h.On("AcceptForm").Press("?GLO:Flag"); },
         "the control is read-only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::Harness h;
        c.script(h);
        // The wording tells which level refused: for the radio it names the option box, for the
        // entry and the check the control itself.
        EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(h.Run(form)), c.expected);
        EXPECT_EQ(WindowCount(), 0);
    }
}

TEST(Headless, ScriptsNeverUsedAndStepsLeftOverFail) {
    test::Harness h;
    // Close comes first, so the window is gone while the press of ?CANCEL is still waiting to be
    // played.
    h.On("AcceptForm").Close().Press("?CANCEL");
    EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(h.Run(RestrictedForm)),
                            "closed with steps left: press ?CANCEL");
    test::Harness again;
    again.On("MM_Nobody").Close();
    // The program does nothing and ends normally; the run still fails, since a script for a window
    // that never opens would otherwise hide a missing step.
    EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(again.Run([] {})),
                            "the script for window MM_Nobody was never used");
}

TEST(Headless, ReadsWhatWindowsShowAndTheBoxesInOrder) {
    test::Harness h;
    // Answers a box raised while no window is open; those inside the form's script serve boxes
    // over the form.
    h.Outside().Answer(kButtonOk);
    h.On("AcceptForm")
        .Check([](const test::WindowView& w) {
            EXPECT_EQ(w.Title(), "Accept Form");
            EXPECT_TRUE(w.Disabled("?OK"));
            EXPECT_TRUE(w.ReadOnly("?LOC:Amount"));
            EXPECT_TRUE(w.Hidden("?TAB:MORE"));
            EXPECT_FALSE(w.Visible("?LOC:Remark"));
            EXPECT_TRUE(w.Enabled("?LOOKUP"));
            EXPECT_EQ(w.Text("?NAME:PROMPT"), "&Name:");
            EXPECT_FALSE(w.Box().has_value());
        })
        .Press("?LOOKUP")
        .Check([](const test::WindowView& w) {
            // An ASSERT returns from this lambda only, which is enough to keep the next line from
            // reading an empty box.
            ASSERT_TRUE(w.Box().has_value());  // checked while the box is up
            EXPECT_EQ(w.Box()->text, "Nothing to look up");
        })
        .Answer(kButtonOk)
        .Set("?LOC:Name", "BCA")
        .Close();
    ASSERT_TRUE(h.Run([] {
        Message("Before any window");
        RestrictedForm();
    }));
    EXPECT_EQ(h.MessageTexts(),
              (std::vector<std::string>{"Before any window", "Nothing to look up"}));
    // The window name is empty for a box shown before any window was opened.
    EXPECT_EQ(h.Messages()[0].window, "");
    EXPECT_EQ(h.Messages()[1].request.icon, Icon::Information);
    const WindowState last = h.Closed("AcceptForm");
    EXPECT_EQ(last.Find("?LOC:Name")->value, "BCA");
    // An answered box is cleared from the window's state, so the last state does not show it as
    // still up.
    EXPECT_FALSE(last.message.has_value());
}

// A closed window's last state is kept whole unless the display was told not to; then the
// window is still recorded, by its names, in closing order, and its controls are not kept.
TEST(Headless, AClosedWindowIsKeptWholeOrByItsNamesAlone) {
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "kept whole" : "names alone");
        test::Harness h;
        // Must be set before the run, because the states are recorded as the windows close during
        // it.
        h.Display().KeepClosedStates(keep);
        // Two scripts for the same window are used in the order given: the first form opened gets
        // BCA, the second BNI.
        for (const char* name : {"BCA", "BNI"}) h.On("AcceptForm").Set("?LOC:Name", name).Close();
        ASSERT_TRUE(h.Run([] {
            RestrictedForm();
            RestrictedForm();
        }));
        const std::vector<WindowState> closed = h.Display().ClosedWindows();
        ASSERT_EQ(closed.size(), 2u);
        EXPECT_NE(closed[0].id, closed[1].id);
        for (const WindowState& w : closed) {
            EXPECT_EQ(w.procedure, "AcceptForm");
            EXPECT_EQ(w.title, "Accept Form");
            EXPECT_FALSE(w.module.empty());
            EXPECT_FALSE(w.label.empty());
        }
        if (keep) {
            EXPECT_EQ(closed[0].Find("?LOC:Name")->value, "BCA");
            // Of several closed windows with the same name, Closed gives the latest one, hence BNI
            // and not BCA.
            EXPECT_EQ(h.Closed("AcceptForm").Find("?LOC:Name")->value, "BNI");
            const WindowState last = h.Closed("AcceptForm");
            EXPECT_FALSE(last.Enabled(last.Number("?OK")));
        } else {
            EXPECT_TRUE(closed[0].controls.empty());
            // The window is still found by its name; only the lookup of a control in it comes back
            // null.
            EXPECT_EQ(h.Closed("AcceptForm").Find("?LOC:Name"), nullptr);
        }
    }
}

TEST(Headless, StopBoxEndsTheProgramAfterTheBeforeExitActionsOrGoesOn) {
    // Static, because the registered action is not removed here and may be called after this
    // test's locals are gone.
    static std::atomic<int> rolled_back{0};
    AddBeforeExitAction([] { ++rolled_back; });
    test::Harness h;
    // Used in order: Ignore lets the first StopBox return, and Abort ends the program inside the
    // second, so the line after that one is never reached.
    h.Outside().Answer(kButtonIgnore).Answer(kButtonAbort);
    std::vector<std::string> reached;
    ASSERT_TRUE(h.Run([&] {
        StopBox("Carrier cannot be opened");
        reached.push_back("after ignore");
        StopBox("Carrier cannot be opened");
        reached.push_back("after abort");
    }));
    EXPECT_EQ(reached, (std::vector<std::string>{"after ignore"}));
    EXPECT_EQ(h.ProgramEnded(), 1);
    // The action ran once, for Abort; going on after Ignore must not run it.
    EXPECT_EQ(rolled_back, 1);
    ASSERT_EQ(h.Messages().size(), 2u);
    EXPECT_TRUE(h.Messages()[0].request.stop_box);
}

// A pick list started on a thread of its own: the procedure's windows stack up there.
void PickOnNewThread() {
    // Belongs to this function, and so to the new thread, and outlives the window that lists it.
    ListQueue rows = {test::Row("BCA", "Bank Central")};
    WindowBindings b;
    b.List("?LIST", rows);
    auto w = Window::Open("test/accept_lookup", "", "PickBank", b);
    // Any accepted control asks for the window to close; the event is posted, so the loop ends by
    // handling it in turn.
    test::RunLoop(*w, [](Window& win) {
        if (win.Event() == kEventAccepted) win.Post(kEventCloseWindow);
    });
}

TEST(Headless, ProcedureStartedOnANewThreadHasItsOwnWindowStack) {
    test::Harness h;
    const int main_thread = ThreadNumber();
    // Atomic because it is shared between the program's code and the test, where other threads are
    // running.
    std::atomic<int> started{0};
    // Steps belong to a window, not to one sequence across threads, so this Close does not depend
    // on the pick list having been closed.
    h.On("AcceptForm").Press("?LOOKUP").Close();
    h.On("PickBank")
        .Check([main_thread](const test::WindowView& w) {
            EXPECT_NE(w.State().thread, main_thread);
            EXPECT_EQ(w.State().depth, 1);  // not on top of the form, which is on another stack
        })
        .Press("?EXIT");
    ASSERT_TRUE(h.Run([&] {
        AcceptFormLocals locals;
        auto w = OpenAcceptForm(locals);
        test::RunLoop(*w, [&](Window& win) {
            if (win.Event() == kEventAccepted && win.Field() == win.Number("?LOOKUP"))
                started = StartThread(PickOnNewThread);
        });
    }));
    EXPECT_NE(started, main_thread);
    // Run returns only after the started thread has ended, so none is left to count.
    EXPECT_EQ(RunningThreads(), 0);

    test::Harness failing;
    failing.On("PickBank");
    // The program returns as soon as the thread is started, so Run has to wait for that thread to
    // notice the failure. It must also report it on the calling thread, the only one whose
    // failures this macro catches.
    EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(failing.Run([] { StartThread(PickOnNewThread); })),
                            "window PickBank (\"Pick a Bank\") waits for the user, but its "
                            "script is used up");
}

}  // namespace
}  // namespace cb
