// What the select list template does for every member, shown on two small members over the
// bank table: the plain layout (no sort drop list, no search entry), the focus slot, an extra
// button whose window starts from a cleared request, and the procedure name the list pushes
// on the error handler while it is open and takes off again.
#include "common/templates/select_list_window.h"

#include <gtest/gtest.h>

#include <fstream>

#include "common/library.h"
#include "lists/contra_fixture.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/tables/ca_banks.h"
#include "platform/runtime/window_description.h"
#include "support/fixtures/temp_database.h"
#include "support/harness/harness.h"

namespace {

using cb::bruma::RequestCancelled;
using cb::bruma::RequestCompleted;
using cb::bruma::SelectRecord;
using cb::templates::SelectListWindow;
using cb::test::Harness;
using cb::test::WindowView;
using Ids = std::vector<std::string>;

// Two windows of a module of the test's own: a plain one and a full one with an extra button.
constexpr const char* kWindows = R"({
  "module": "select_list_test",
  "windows": [
    {"label": "PLAIN", "title": "Plain Pick", "controls": [
      {"name": "?LIST", "kind": "list", "format": "60L(2)|M~Bank ID~@s10@160L(2)|M~Description~@s40@"},
      {"name": "?INSERT", "kind": "button", "text": "&Insert", "flags": ["hidden"]},
      {"name": "?CHANGE", "kind": "button", "text": "&Change", "flags": ["hidden"]},
      {"name": "?DELETE", "kind": "button", "text": "&Delete", "flags": ["hidden"]},
      {"name": "?SELECT", "kind": "button", "text": "&Select"},
      {"name": "?EXIT", "kind": "button", "text": "E&xit"}]},
    {"label": "FULL", "title": "Full Pick", "controls": [
      {"name": "?KTXSORTPROMPT", "kind": "prompt", "text": "Sort By:"},
      {"name": "?SORTLIST", "kind": "droplist", "use": "LOC:SortChoice", "format": "160L(2)|M~Sort Text~@s40@"},
      {"name": "?SORTBUTTON", "kind": "button", "text": "Sort"},
      {"name": "?SEARCHPROMPT", "kind": "prompt", "text": "&Search:"},
      {"name": "?BUTTONLOCATORCLEAR", "kind": "button", "text": "Clear"},
      {"name": "?LOCATOR", "kind": "entry", "use": "LOC:Locator", "picture": "@s25"},
      {"name": "?LIST", "kind": "list", "format": "60L(2)|M~Bank ID~@s10@160L(2)|M~Description~@s40@"},
      {"name": "?MORE", "kind": "button", "text": "&More"},
      {"name": "?SELECT", "kind": "button", "text": "&Select"},
      {"name": "?EXIT", "kind": "button", "text": "E&xit"}]}
  ]
})";

// Fills the template's slots over CABANKS in its constructor, so a test only has to construct it,
// adjust the two members made public below and call Procedure. Those two are read from the object,
// so they have to be set before Procedure runs.
class BankPickForTest : public SelectListWindow {
  public:
    // The label picks one of the module's two windows and has to agree with the layout: PLAIN has
    // no ?SORTLIST or ?LOCATOR, FULL has both.
    BankPickForTest(const char* label, Layout layout)
        : SelectListWindow("TEST_BankPick", "select_list_test", layout, label) {
        OwnTables = {&Relate::CABANKS};
        Slots.prefix = "CAB";
        Slots.select_fields = {{"CAB:BankID", "CAB:KEY1"}, {"CAB:Description"}};
        // The numbers follow the two columns of the ?LIST format, so cell 0 of a row read back by
        // a test is the bank ID.
        Slots.queue_fields = {{1, "CAB:BankID"}, {2, "CAB:Description"}};
        // Given for both layouts; the PLAIN window has no control to show them, which the first
        // test checks.
        Slots.sort_choices = {{"Bank ID", "CAB:BankID"}, {"Description", "CAB:Description"}};
    }
    using SelectListWindow::ExtraButtons;
    using SelectListWindow::FocusOnLocator;
};

class SelectListTemplate : public ::testing::Test {
  protected:
    void SetUp() override {
        // The windows directory outlives a single test, so the old one is kept here for TearDown
        // to put back.
        saved_windows_ = cb::WindowsDirectory();
        // The unnamed stream closes at the end of this statement, so the whole file is on disk
        // before a window is read from it. Its base name equals the module name the constructor
        // passes.
        std::ofstream(db_.folder() / "select_list_test.json") << kWindows;
        cb::SetWindowsDirectory(db_.folder().string());
        // Row numbers in the tests rest on these IDs: in key order BCA is row 1, BNI row 2 and BRI
        // row 3.
        for (const char* id : {"BCA", "BNI", "BRI"}) {
            ASSERT_TRUE(
                db_.db()
                    .Exec("INSERT INTO CABANKS (BankID, Description) VALUES (?1, ?2)",
                          std::vector<cb::db::SqlValue>{std::string(id), "Bank " + std::string(id)})
                    .ok());
        }
        // The record buffer and the two globals are shared by the whole program, so what an
        // earlier test left there would otherwise reach this one.
        CAB.Clear();
        GlobalRequest = 0;
        GlobalResponse = 0;
    }
    // GoogleTest calls this even when an ASSERT in SetUp failed, so the directory is restored then
    // too.
    void TearDown() override { cb::SetWindowsDirectory(saved_windows_); }

    cb::testing::TempDatabase db_;
    std::string saved_windows_;
};

// Looked up anew on each call, because the handler in force may differ before, during and after a
// list; with none in force the library's own is used.
cb::bruma::ErrorClass& Handler() {
    cb::bruma::ErrorClass* errors = cb::frame::ErrorsInForce();
    return errors != nullptr ? *errors : cb::bruma::LibraryErrors();
}

TEST_F(SelectListTemplate, ThePlainLayoutListsAndSelectsWithoutSortOrSearch) {
    Handler().SetProcedureName("TheCaller");
    Harness h;
    h.On("Plain Pick")
        .Check([](const WindowView& w) {
            EXPECT_FALSE(w.Has("?SORTLIST"));
            EXPECT_EQ(cb::testing::FirstColumn(w), (Ids{"BCA", "BNI", "BRI"}));
            EXPECT_EQ(cb::testing::HighlightedRow(w).at(0), "BNI");  // the caller's row
            EXPECT_EQ(Handler().GetProcedureName(), "TEST_BankPick");
        })
        .ChooseRow("?LIST", 3)
        .Press("?SELECT");
    // The key left in the buffer decides the opening highlight: BNI is row 2. The script then
    // moves to row 3, so BRI in the buffer afterwards proves that Select returned the chosen row
    // and not the starting one.
    CAB.BankID = "BNI";
    GlobalRequest = SelectRecord;
    ASSERT_TRUE(h.Run([] {
        BankPickForTest pick("PLAIN", SelectListWindow::Layout::Plain);
        pick.Procedure();
    }));
    EXPECT_EQ(GlobalResponse, RequestCompleted);
    EXPECT_EQ(CAB.BankID.str(), "BRI");
    EXPECT_EQ(Handler().GetProcedureName(), "TheCaller");  // the list's name is off the stack
    // Takes TheCaller off again, as the handler outlives this test.
    Handler().SetProcedureName();
}

TEST_F(SelectListTemplate, TheFocusSlotAndAnExtraButtonFromAClearedRequest) {
    // Starts at a value the button can't be expected to see, so 0 at the end also proves that the
    // callback ran.
    int request_seen = -1;
    Harness h;
    h.On("Full Pick")
        .Check([](const WindowView& w) { EXPECT_TRUE(w.Focused("?LOCATOR")); })
        .Press("?MORE")
        .Press("?EXIT");
    // Not zero on purpose: the 0 seen by the button must then come from the template's clearing.
    GlobalRequest = SelectRecord;
    ASSERT_TRUE(h.Run([&] {
        BankPickForTest pick("FULL", SelectListWindow::Layout::Full);
        pick.FocusOnLocator = true;
        pick.ExtraButtons = {{"?MORE", [&] { request_seen = GlobalRequest; }}};
        pick.Procedure();
    }));
    EXPECT_EQ(request_seen, 0);
    // Running the extra button doesn't count as a selection; leaving by ?EXIT still answers
    // cancelled.
    EXPECT_EQ(GlobalResponse, RequestCancelled);
}

}  // namespace
