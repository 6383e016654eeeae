// MS_ContraAccount, the model select list, driven as its callers drive it: the lists it
// offers, a pick that starts on the caller's value and leaves the chosen row in the buffers,
// the ways to leave without a choice, and the sort button.
#include "master/ms_contra_account.h"

#include <gtest/gtest.h>

#include "lists/contra_fixture.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/tables/ca_contra.h"
#include "platform/bruma/tables/gl.h"
#include "platform/runtime/keycodes.h"
#include "support/fixtures/temp_database.h"
#include "support/harness/harness.h"

namespace {

using cb::bruma::RequestCancelled;
using cb::bruma::RequestCompleted;
using cb::bruma::SelectRecord;
using cb::test::Harness;
using cb::test::WindowView;
using cb::testing::FirstColumn;
using cb::testing::HighlightedRow;
using Ids = std::vector<std::string>;

class MSContraAccount : public ::testing::Test {
  protected:
    void SetUp() override {
        cb::testing::AddContraFixture(db_.db());
        CAC5.Clear();
        GLC7.Clear();
        GlobalRequest = 0;
        GlobalResponse = 0;
    }

    // The defaults window's caller side: pre-seed the key, select, copy back on completed.
    void PickIntoDefault() {
        CAC5.ListID = GLO.DEFAULTCONTRAACCLIST.str();
        GlobalRequest = SelectRecord;
        MS_ContraAccount();
        if (GlobalResponse == RequestCompleted) GLO.DEFAULTCONTRAACCLIST = CAC5.ListID.str();
    }

    cb::testing::TempDatabase db_;
    Harness h_;
};

TEST_F(MSContraAccount, OffersOnlyUnblockedListsOfUnblockedAccountsOtherThanBonds) {
    h_.On("MS_ContraAccount")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Title(), "Browse Contra Account List Records...");
            // Blocked, blocked account, missing account, surety bond, no connection type and no
            // blocked flag all fail the filter.
            EXPECT_EQ(FirstColumn(w),
                      (Ids{"CUST", "CUST2", "FREE", "FREE2", "FREE3", "PROJ", "SUPP"}));
            EXPECT_EQ(w.Rows("?LIST").front(), (Ids{"CUST", "List CUST", "1-100"}));
            EXPECT_TRUE(w.Hidden("?INSERT"));
            EXPECT_TRUE(w.Hidden("?CHANGE"));
            EXPECT_TRUE(w.Hidden("?DELETE"));
            EXPECT_TRUE(w.Visible("?SELECT"));
            EXPECT_TRUE(w.Focused("?LIST"));
        })
        .Press("?EXIT");
    GlobalRequest = SelectRecord;
    ASSERT_TRUE(h_.Run(MS_ContraAccount));
}

TEST_F(MSContraAccount, APickStartsOnTheCallersListAndLeavesTheChosenRowInTheBuffers) {
    GLO.DEFAULTCONTRAACCLIST = "FREE2";
    h_.On("MS_ContraAccount")
        .Check([](const WindowView& w) {
            EXPECT_EQ(HighlightedRow(w), (Ids{"FREE2", "List FREE2", "1-200"}));
            // The request globals are cleared while the list is open.
            EXPECT_EQ(GlobalRequest, 0);
            EXPECT_EQ(GlobalResponse, 0);
        })
        .ChooseRow("?LIST", 7)
        .Press("?SELECT");
    ASSERT_TRUE(h_.Run([this] { PickIntoDefault(); }));
    EXPECT_EQ(GlobalResponse, RequestCompleted);
    EXPECT_EQ(std::string(GLO.DEFAULTCONTRAACCLIST), "SUPP");
    // The shown and hidden fields of the chosen row are in their buffers.
    EXPECT_EQ(std::string(CAC5.Description), "List SUPP");
    EXPECT_EQ(std::string(GLC7.Code), "1-100");
    EXPECT_EQ(GLC7.COAID, 1);
    EXPECT_EQ(CAC5.Blocked_, 0);
    EXPECT_EQ(GLC7.Blocked, 0);
}

TEST_F(MSContraAccount, ADoubleClickChoosesAsSelectDoes) {
    GLO.DEFAULTCONTRAACCLIST = "FREE";
    h_.On("MS_ContraAccount").DoubleClick("?LIST", 6);
    ASSERT_TRUE(h_.Run([this] { PickIntoDefault(); }));
    EXPECT_EQ(GlobalResponse, RequestCompleted);
    EXPECT_EQ(std::string(GLO.DEFAULTCONTRAACCLIST), "PROJ");
}

TEST_F(MSContraAccount, LeavingWithoutAChoiceKeepsTheCallersValue) {
    struct Case {
        const char* how;
        std::function<void(cb::test::Script&)> leave;
    };
    const std::vector<Case> cases = {
        {"Exit", [](cb::test::Script& s) { s.Press("?EXIT"); }},
        {"Esc", [](cb::test::Script& s) { s.Key(cb::kEscKey); }},
        {"close box", [](cb::test::Script& s) { s.Close(); }},
        {"Exit after sorting and searching",
         [](cb::test::Script& s) {
             s.ChooseRow("?SORTLIST", 2)
                 .Press("?SORTBUTTON")
                 .Set("?LOCATOR", "List S")
                 .Press("?EXIT");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        GLO.DEFAULTCONTRAACCLIST = "FREE";
        Harness h;
        auto script = h.On("MS_ContraAccount");
        script.ChooseRow("?LIST", 1);  // the highlight moves away from the caller's row first
        c.leave(script);
        ASSERT_TRUE(h.Run([this] { PickIntoDefault(); }));
        EXPECT_EQ(GlobalResponse, RequestCancelled);
        EXPECT_EQ(std::string(GLO.DEFAULTCONTRAACCLIST), "FREE");
    }
}

TEST_F(MSContraAccount, TheSortButtonOrdersByTheChosenCaptionAndReversesOnASecondPress) {
    h_.On("MS_ContraAccount")
        .Check([](const WindowView& w) {
            std::vector<std::string> captions;
            for (const auto& row : w.Rows("?SORTLIST")) captions.push_back(row.at(0));
            EXPECT_EQ(captions, (Ids{"List ID", "Description", "Code COA"}));
        })
        .Press("?SORTBUTTON")  // nothing chosen: the rows again, in the same order
        .Check([](const WindowView& w) { EXPECT_EQ(FirstColumn(w).front(), "CUST"); })
        .ChooseRow("?SORTLIST", 3)
        .Press("?SORTBUTTON")
        .Check([](const WindowView& w) {
            std::vector<std::string> codes;
            for (const auto& row : w.Rows("?LIST")) codes.push_back(row.at(2));
            EXPECT_TRUE(std::is_sorted(codes.begin(), codes.end()));
            EXPECT_EQ(codes.back(), "1-400");
        })
        .Press("?SORTBUTTON")
        .Check([](const WindowView& w) { EXPECT_EQ(FirstColumn(w).front(), "FREE3"); })
        .Press("?EXIT");
    GlobalRequest = SelectRecord;
    ASSERT_TRUE(h_.Run(MS_ContraAccount));
}

}  // namespace
