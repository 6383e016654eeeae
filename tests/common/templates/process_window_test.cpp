// What the process window template does for every member, on a small member over the bank
// table: the refusal without the Access right, the endings (response buttons, close event,
// returning 3) with the open-window counter balanced, and the fixed shapes of lookups,
// including a window opened to view, which opens no pick list.
#include "common/templates/process_window.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/access/access.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/settings.h"
#include "platform/bruma/tables/ca_banks.h"
#include "platform/runtime/window_description.h"
#include "support/fixtures/temp_database.h"
#include "support/harness/harness.h"

namespace {

using cb::bruma::RequestCancelled;
using cb::bruma::RequestCompleted;
using cb::bruma::SelectRecord;
using cb::bruma::ViewRecord;
using cb::templates::ProcessWindow;
using cb::test::Harness;
using cb::test::WindowView;

// Window description that the fixture writes to disk for the template to load. The control names
// here must match the ones TestProcess passes to Control, ResponseButtons and LookupButton, and
// "LOC:Code" must match the name bound in BindLocals.
constexpr const char* kWindow = R"({
  "module": "process_test",
  "windows": [
    {"label": "P1$WINDOW", "title": "Process Test", "controls": [
      {"name": "?LOC:Code", "kind": "entry", "use": "LOC:Code", "picture": "@s10"},
      {"name": "?LOOKUP", "kind": "button", "text": "..."},
      {"name": "?OK", "kind": "button", "text": "&OK"},
      {"name": "?END", "kind": "button", "text": "&End"},
      {"name": "?CANCEL", "kind": "button", "text": "&Cancel"}]}
  ]
})";

// The member: a code looked up in CABANKS (lookup 1), OK and Cancel as response buttons, a
// button that ends the window by returning 3, the main-window counter and a rights name.
class TestProcess : public ProcessWindow {
  public:
    // The constructor only fills slots; the template acts on them once Procedure runs. The flag
    // beside each response button is the answer it gives: true for completed, false for cancelled.
    // The leading 1 in Lookups is the number that After passes to LookupField and LookupButton, so
    // the two must change together.
    TestProcess() : ProcessWindow("TEST_Process", "process_test") {
        Tables = {&Relate::CABANKS};
        CounterSlot = Counter::Window;
        RightsSlot = cb::RightsDecl{"TestProcess", "Access", {}};
        ResponseButtons = {{"?OK", true}, {"?CANCEL", false}};
        Lookups = {{1, [this] { Pick(); }, "CAB:BankID", &Access::CABANKS, &CABANKS_Record::KEY1}};
    }
    // Counts the calls of Pick. A test can read it while the window is open, provided the window
    // object is declared outside the function given to Run.
    int picks = 0;
    // Stays false when the window is refused before its setup, which is how the refusal test tells
    // that the member's own code was not reached.
    bool set_up_ran = false;
    std::string code;

  protected:
    // The length 10 agrees with the "@s10" picture of the entry in kWindow.
    void BindLocals(cb::WindowBindings& b) override { b.Bind("LOC:Code", code, 10); }
    void SetUp() override { set_up_ran = true; }
    // Own handling for three controls; any other field passes the incoming result through
    // unchanged. A nonzero result from the field lookup is returned at once, so a cancelled lookup
    // can hold the focus on the field, while zero falls through to the incoming result.
    int After(int field, int result) override {
        if (field == Control("?LOC:Code")) {
            if (const int rv = LookupField(field, 1)) return rv;
        } else if (field == Control("?LOOKUP")) {
            LookupButton("?LOC:Code", 1);
        } else if (field == Control("?END")) {
            return EndNow();
        }
        return result;
    }

  private:
    // The pick list: chooses BNI.
    void Pick() {
        // Answers as a completed pick list does: the choice goes into CAB.BankID, the field named
        // in the lookup, and GlobalResponse says that it counts. SetUp inserts only BCA, so a BNI
        // on the window can only have come from here.
        ++picks;
        EXPECT_EQ(GlobalRequest, SelectRecord);
        CAB.BankID = "BNI";
        GlobalResponse = RequestCompleted;
    }
};

class ProcessTemplate : public ::testing::Test {
  protected:
    // The order matters: the old windows directory is saved before it is replaced, and the user is
    // added before LogIn gives it rights and logs it in. Logout comes first so that no login from
    // an earlier test carries over, and the bookkeeping is reset so that the counter starts from
    // 0.
    void SetUp() override {
        saved_windows_ = cb::WindowsDirectory();
        // The stream is a temporary, destroyed at the end of this statement, so the description is
        // flushed and closed before any window reads it.
        std::ofstream(db_.folder() / "process_test.json") << kWindow;
        cb::SetWindowsDirectory(db_.folder().string());
        ds_SetPath(cb::access::kDataLocation, "", "");
        cb::access::Logout();
        ASSERT_TRUE(
            cb::access::AddUser(db_.db(), {"CLERK", "Carl", "Clerk", 1, 0}, "clerk-pw").ok());
        LogIn(1);
        ASSERT_TRUE(
            db_.db()
                .Exec("INSERT INTO CABANKS (BankID, Description) VALUES ('BCA', 'Bank Central')")
                .ok());
        cb::bruma::ResetWindowBookkeeping();
        GlobalRequest = 0;
        GlobalResponse = 0;
    }
    // The login and the windows directory outlive the fixture object, so both are put back here,
    // while db_ and its folder still exist.
    void TearDown() override {
        cb::access::Logout();
        cb::SetWindowsDirectory(saved_windows_);
    }
    // Rights are stored before the login. Mask 1 grants the single right declared in RightsSlot
    // and 0 withholds it. A failed ASSERT leaves only this function, not the test that called it.
    void LogIn(std::uint32_t mask) {
        ASSERT_TRUE(cb::access::SetRights(db_.db(), "TestProcess", "CLERK", mask).ok());
        ASSERT_EQ(cb::access::Login("CLERK", "clerk-pw"), cb::access::LoginResult::Accepted);
    }
    static int Counted() { return cb::bruma::CurrentWindowBookkeeping().count_window; }

    cb::testing::TempDatabase db_;
    std::string saved_windows_;
};

TEST_F(ProcessTemplate, WithoutTheAccessRightTheWindowNeverOpens) {
    // Replaces the rights that SetUp granted and logs in again under them.
    LogIn(0);
    TestProcess window;
    Harness h;
    // The refusal message appears while no window is open, so its answer is scripted outside any
    // window.
    h.Outside().Answer(cb::kButtonOk);
    ASSERT_TRUE(h.Run([&] { window.Procedure(); }));
    EXPECT_EQ(h.MessageTexts(), std::vector<std::string>{"You do not have access to this window."});
    EXPECT_EQ(GlobalResponse, RequestCancelled);
    EXPECT_TRUE(h.OpenedWindows().empty());
    EXPECT_FALSE(window.set_up_ran);
    EXPECT_EQ(Counted(), 0);
}

// Each case opens a fresh window and ends it in one way. The same OK button answers completed for
// request 0 but cancelled for SelectRecord, so the answer depends on the request as well as on the
// button's flag.
TEST_F(ProcessTemplate, EveryEndingAnswersAndLeavesTheCounterBalanced) {
    struct Case {
        const char* how;
        int request;
        std::function<void(cb::test::Script&)> end;
        int response;
    };
    const std::vector<Case> cases = {
        {"OK", 0, [](cb::test::Script& s) { s.Press("?OK"); }, RequestCompleted},
        {"OK when opened to select", SelectRecord, [](cb::test::Script& s) { s.Press("?OK"); },
         RequestCancelled},
        {"Cancel", 0, [](cb::test::Script& s) { s.Press("?CANCEL"); }, RequestCancelled},
        {"close box", 0, [](cb::test::Script& s) { s.Close(); }, RequestCancelled},
        {"a handler returning 3", 0, [](cb::test::Script& s) { s.Press("?END"); },
         RequestCancelled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        Harness h;
        auto script = h.On("TEST_Process");
        // Runs while the window is open, when the counter must be 1; the check after Run expects 0
        // again, whichever way the window was left.
        script.Check([](const WindowView&) { EXPECT_EQ(Counted(), 1); });
        c.end(script);
        GlobalRequest = c.request;
        ASSERT_TRUE(h.Run([] {
            TestProcess window;
            window.Procedure();
        }));
        EXPECT_EQ(GlobalResponse, c.response);
        EXPECT_EQ(Counted(), 0);
    }
}

TEST_F(ProcessTemplate, LookupsProbeTheTypedValueAndAViewRequestOpensNoPickList) {
    // The cast gives both elements of the braced list the type int, as the loop needs a single
    // element type.
    for (const int request : {0, static_cast<int>(ViewRecord)}) {
        SCOPED_TRACE(request);
        const bool view = request == ViewRecord;
        // Declared outside Run so that the checks below can read picks. For request 0 the count
        // goes 0 after BCA, 1 after XYZ and 2 after the button; for a view request it stays 0
        // throughout and XYZ remains in the field.
        TestProcess window;
        Harness h;
        h.On("TEST_Process")
            .Set("?LOC:Code", "BCA")  // a known bank: no pick list
            .Check([&](const WindowView& w) {
                EXPECT_EQ(window.picks, 0);
                EXPECT_EQ(w.Value("?LOC:Code"), "BCA");
            })
            .Set("?LOC:Code", "XYZ")  // unknown: the pick list decides
            .Check([&](const WindowView& w) {
                EXPECT_EQ(window.picks, view ? 0 : 1);
                EXPECT_EQ(w.Value("?LOC:Code"), view ? "XYZ" : "BNI");
                if (view) {
                    EXPECT_TRUE(w.Focused("?LOC:Code"));  // cancelled: the field keeps the focus
                }
            })
            .Press("?LOOKUP")
            .Check([&](const WindowView&) { EXPECT_EQ(window.picks, view ? 0 : 2); })
            .Press("?CANCEL");
        GlobalRequest = request;
        ASSERT_TRUE(h.Run([&] { window.Procedure(); }));
    }
}

}  // namespace
