// The customer pick lists: each list's filter against a small fixture (account rule, entity,
// blocked customers, the user limit and an unexpected limit value), the dispatcher's choice
// of list, and the detail pane with its receivables buttons.
#include <gtest/gtest.h>

#include <functional>

#include "lists/contra_fixture.h"
#include "lists/mt_list_customer.h"
#include "lists/partner_fixture.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/settings.h"
#include "platform/bruma/tables/ar.h"
#include "platform/bruma/tables/ca_contra.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/bruma/tables/gl.h"
#include "platform/runtime/message.h"
#include "platform/siblings/siblings.h"
#include "support/fixtures/temp_database.h"
#include "support/harness/harness.h"

namespace {

using cb::bruma::RequestCancelled;
using cb::bruma::RequestCompleted;
using cb::bruma::SelectRecord;
using cb::test::Harness;
using cb::test::WindowView;
using cb::testing::FirstColumn;
using Ids = std::vector<std::string>;

// The lists take their input from shared buffers and not from parameters: a test sets CAT2, CAT4,
// GLC7 or the login, then runs a list. SetUp therefore clears these buffers, or values from an
// earlier test would steer the next one.
class CustomerPicks : public ::testing::Test {
  protected:
    void SetUp() override {
        cb::testing::AddCustomerFixture(db_.db());
        cb::bruma::ResetGlobals();
        ARC7.Clear();
        CAT2.Clear();
        CAT4.Clear();
        GLC7.Clear();
        // Set after ResetGlobals, so the reset cannot undo it. ANN is the login the user limit is
        // checked against.
        GLO.CURRENTLOGIN = "ANN";
        GlobalRequest = 0;
        GlobalResponse = 0;
    }
    // Builds its own harness for each call, so one test can open several lists in turn without
    // scripts left over from the last. The rows are copied while the window is open, and ?EXIT
    // must answer RequestCancelled.
    Ids Offered(const std::string& procedure, const std::function<void()>& list) {
        Ids shown;
        Harness h;
        h.On(procedure).Check([&](const WindowView& w) { shown = FirstColumn(w); }).Press("?EXIT");
        GlobalRequest = SelectRecord;
        EXPECT_TRUE(h.Run(list));
        EXPECT_EQ(GlobalResponse, RequestCancelled);
        return shown;
    }

    cb::testing::TempDatabase db_;
};

// Each row gives one account, entity and limit, and what the four lists show for them. For E1
// without a limit, account 201 fills list 2, 202 fills list 1 and 203 fills list 4. List 3 shows
// A1, A2 and S1 for all of them, as it follows neither the account nor the entity, only the limit.
TEST_F(CustomerPicks, EachListOffersTheCustomersItsRulesAdmit) {
    struct Case {
        const char* what;
        const char* limited;  // ZUV_Customer_UserLimited, nullptr: not stored
        int account;
        const char* entity;
        Ids list1, list2, list3, list4;
    };
    // Blocked customers (B1, and N1 whose block is unknown) are offered by no list.
    const std::vector<Case> cases = {
        {"no limit stored, E1 accounts",
         nullptr,
         201,
         "E1",
         {},
         {"A1", "S1"},
         {"A1", "A2", "S1"},
         {}},
        {"deferred account of E1", "0", 202, "E1", {"A1", "S1"}, {}, {"A1", "A2", "S1"}, {}},
        {"advance account of E1", "0", 203, "E1", {}, {}, {"A1", "A2", "S1"}, {"A1", "S1"}},
        {"receivable of E2: both groups",
         "0",
         211,
         "E2",
         {},
         {"A1", "A2", "S1"},
         {"A1", "A2", "S1"},
         {}},
        // Limited: G2 has no row in the login's entity E1, G1 has, whatever the line's entity.
        {"limited, E2 receivable", "1", 211, "E2", {}, {"A1", "S1"}, {"A1", "S1"}, {}},
        {"limited, E2 advance", "1", 213, "E2", {}, {}, {"A1", "S1"}, {"A1", "S1"}},
        {"an unexpected limit value", "2", 201, "E1", {}, {}, {}, {}},
        {"a limit that is no number", "x", 201, "E1", {}, {}, {}, {}},
        {"no entity in the account buffer", "0", 201, "", {}, {}, {"A1", "A2", "S1"}, {}},
        {"an entity with a quote", "0", 201, "E'1", {}, {}, {"A1", "A2", "S1"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A stored limit stays in the database for the following rows, and nothing here removes
        // it. The row with nullptr must therefore stay first, or it would run with the limit of
        // the row before it.
        if (c.limited != nullptr) {
            ASSERT_EQ(cb::bruma::SetConfig("ZUV_Customer_UserLimited", "G", "G", c.limited), 0);
        }
        // Set once for the four calls below, so each list is opened on the same account and
        // entity.
        CAT2.COAID = c.account;
        GLC7.EntityID = c.entity;
        EXPECT_EQ(Offered("MT_ListCustomer", MT_ListCustomer), c.list1);
        EXPECT_EQ(Offered("MT_ListCustomer2", MT_ListCustomer2), c.list2);
        EXPECT_EQ(Offered("MT_ListCustomer3", MT_ListCustomer3), c.list3);
        EXPECT_EQ(Offered("MT_ListCustomer4", MT_ListCustomer4), c.list4);
    }
}

TEST_F(CustomerPicks,
       TheLimitComparesTheLoginWithoutTrailingBlanksAndALoginWithoutEntitiesSeesNone) {
    // The limit has to be on for the login to matter: without it list 3 would show A2 as well, and
    // BOB would see customers too.
    ASSERT_EQ(cb::bruma::SetConfig("ZUV_Customer_UserLimited", "G", "G", "1"), 0);
    GLO.CURRENTLOGIN = "ANN   ";
    EXPECT_EQ(Offered("MT_ListCustomer3", MT_ListCustomer3), (Ids{"A1", "S1"}));
    GLO.CURRENTLOGIN = "BOB";
    EXPECT_EQ(Offered("MT_ListCustomer3", MT_ListCustomer3), Ids{});
}

// The list opened depends on the contra list, the document kind and CheckToReceivable_. For AR,
// kind 5 with the setting at 0 opens MT_ListCustomer, while kind 8 with 1 and kind 6 with 7 open
// MT_ListCustomer2, so a value other than 1 can also switch it on.
TEST_F(CustomerPicks, TheDispatcherOpensTheListTheContraListAndTheKindCallFor) {
    cb::testing::AddPostingLists(db_.db());
    struct Case {
        const char* list;
        const char* kind;
        int check_to_receivable;
        const char* opens;  // nullptr: none
    };
    const std::vector<Case> cases = {
        {"NONE", "1", 0, "MT_ListCustomer3"}, {"ARADV", "1", 0, "MT_ListCustomer4"},
        {"AR2", "2", 0, "MT_ListCustomer3"},  {"AR", "2", 0, "MT_ListCustomer2"},
        {"AR", "9", 0, "MT_ListCustomer2"},   {"AR", "5", 0, "MT_ListCustomer"},
        {"AR", "8", 1, "MT_ListCustomer2"},   {"AR", "6", 7, "MT_ListCustomer2"},
        {"BOTH", "1", 0, "MT_ListCustomer2"}, {"BOTH", "7", 0, "MT_ListCustomer"},
        {"MISSING", "1", 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.list) + " kind " + c.kind);
        // Has no WHERE, so it changes each row there is but adds none. Every case writes its own
        // value, so none inherits the setting of the case before.
        ASSERT_TRUE(db_.db()
                        .Exec("UPDATE ARTABLENAMES SET CheckToReceivable_=?1",
                              std::vector<cb::db::SqlValue>{std::int64_t{c.check_to_receivable}})
                        .ok());
        CAT2.ListID = c.list;
        CAT4.DocType = c.kind;
        Harness h;
        if (c.opens != nullptr) {
            h.On(c.opens).Press("?EXIT");
        } else {
            // No window is open when the message comes, so its answer is scripted outside any
            // window.
            h.Outside().Answer(cb::kButtonOk);  // why no list opens
        }
        GlobalRequest = SelectRecord;
        // Starting from RequestCompleted makes the check below mean something: a dispatcher that
        // opened no list and left the response alone would otherwise seem to have made a pick.
        GlobalResponse = RequestCompleted;  // what an earlier list left
        ASSERT_TRUE(h.Run(MT_CHOOSECUSTOMER));
        EXPECT_EQ(GlobalResponse, RequestCancelled);
        Ids opened;
        // Keeps the text up to the first blank, or the whole text when there is none. Comparing
        // the full vector also catches a second list opened after the right one.
        for (const std::string& w : h.OpenedWindows()) opened.push_back(w.substr(0, w.find(' ')));
        EXPECT_EQ(opened, c.opens ? Ids{c.opens} : Ids{});
    }
}

// Kind 5 on AR opens MT_ListCustomer while the setup row exists, so deleting the rows is what
// stops the list here. No message answer is scripted, unlike for the missing contra list above.
TEST_F(CustomerPicks, ACheckVoucherWithoutTheReceivablesSetupOpensNoListAndAnswersCancelled) {
    cb::testing::AddPostingLists(db_.db());
    ASSERT_TRUE(db_.db().Exec("DELETE FROM ARTABLENAMES").ok());
    CAT2.ListID = "AR";
    CAT4.DocType = "5";
    Harness h;
    GlobalRequest = SelectRecord;
    GlobalResponse = RequestCompleted;
    ASSERT_TRUE(h.Run(MT_CHOOSECUSTOMER));
    EXPECT_TRUE(h.OpenedWindows().empty());
    EXPECT_EQ(GlobalResponse, RequestCancelled);
}

TEST_F(CustomerPicks, ThePaneFollowsTheHighlightedCustomerAndTheButtonsOpenItsWindows) {
    // The recorded calls are shared state outside the fixture, so they are emptied before the
    // exact comparison at the end.
    cb::siblings::ClearSiblingCalls();
    ARC7.CustID = "A1";
    Harness h;
    h.On("MT_ListCustomer3")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Title(), "Browse Customer Records...");
            // Columns count from 0, so this is the fourth one. Its header shows the same caption
            // as the pane's ?STRING1.
            EXPECT_EQ(w.Control("?LIST").format.columns.at(3).header, "Region");
            EXPECT_EQ(w.Text("?STRING1"), "Region");
            EXPECT_EQ(w.Text("?STRING2"), "Segment");
            EXPECT_TRUE(w.Hidden("?STRING3"));  // its caption is empty
            EXPECT_EQ(w.Text("?STRING4"), "Size");
            EXPECT_EQ(w.Text("?STRING34"), "Normal");
            EXPECT_TRUE(w.Hidden("?STRING33"));
            EXPECT_TRUE(w.Focused("?LOCATOR"));
        })
        .ChooseRow("?LIST", 3)  // S1: orders blocked, doubtful, limit ignored
        .Check([](const WindowView& w) {
            // Blocked orders disable the two order buttons but leave the statement button usable,
            // which is why only that one is pressed on S1.
            EXPECT_EQ(w.Text("?STRING34"), "Doubtful");
            EXPECT_FALSE(w.Hidden("?STRING33"));
            EXPECT_TRUE(w.Disabled("?SALESHISTORY"));
            EXPECT_TRUE(w.Disabled("?OUTSTANDINGORDER"));
            EXPECT_FALSE(w.Disabled("?CUSTSTATEMENT"));
        })
        .Press("?CUSTSTATEMENT")
        .ChooseRow("?LIST", 2)  // A2: account closed, nothing blocked
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Text("?STRING34"), "Account Closed");
            EXPECT_FALSE(w.Disabled("?SALESHISTORY"));
        })
        .Press("?SALESHISTORY")
        .Press("?ADVANCE")
        .Press("?OUTSTANDING")
        .Press("?OUTSTANDINGORDER")
        .ChooseRow("?LIST", 1)
        .Press("?SELECT");
    GlobalRequest = SelectRecord;
    ASSERT_TRUE(h.Run(MT_ListCustomer3));
    EXPECT_EQ(GlobalResponse, RequestCompleted);
    // S1 and A2 were highlighted on the way, so this shows that the buffer ends with the row
    // highlighted when ?SELECT was pressed.
    EXPECT_EQ(ARC7.CustID.str(), "A1");
    std::vector<std::pair<std::string, std::string>> calls;
    for (const auto& c : cb::siblings::SiblingCalls()) calls.emplace_back(c.entry, c.partner);
    // Calls are compared in the order of the presses, each with the customer highlighted at that
    // moment: one for S1, then four for A2.
    EXPECT_EQ(calls,
              (std::vector<std::pair<std::string, std::string>>{{"SIPRE:TCUSTSTATEMENT", "S1"},
                                                                {"SIPRE:TM_SOHISTORY", "A2"},
                                                                {"SIPRE:TARADVANCE", "A2"},
                                                                {"SIPRE:TAR_OUTSTANDING", "A2"},
                                                                {"SIPRE:TM_SOOUTSTANDING", "A2"}}));
}

// A header click is the list's own event: the list reorders and the pane keeps the partner it
// showed, until a row is chosen.
TEST_F(CustomerPicks, ThePaneIsLeftAloneByEventsTheListHandlesItself) {
    // Opens the pane on A1, whose "Normal" differs from S1's "Doubtful", so a pane that wrongly
    // followed the new first row would be noticed.
    ARC7.CustID = "A1";
    Harness h;
    h.On("MT_ListCustomer3")
        .Check([](const WindowView& w) {
            EXPECT_EQ(FirstColumn(w), (Ids{"A1", "A2", "S1"}));
            EXPECT_EQ(w.Text("?STRING34"), "Normal");
        })
        .ClickHeader("?LIST", 1)  // the same order again: reversed, S1 (doubtful) now first
        .Check([](const WindowView& w) {
            // A1 has moved from row 1 to row 3, yet the pane still shows its status. Row 2 is A2
            // in either order, so choosing it must bring up "Account Closed".
            EXPECT_EQ(FirstColumn(w), (Ids{"S1", "A2", "A1"}));
            EXPECT_EQ(w.Text("?STRING34"), "Normal");
            EXPECT_TRUE(w.Hidden("?STRING33"));
        })
        .ChooseRow("?LIST", 2)
        .Check([](const WindowView& w) { EXPECT_EQ(w.Text("?STRING34"), "Account Closed"); })
        .Press("?EXIT");
    GlobalRequest = SelectRecord;
    ASSERT_TRUE(h.Run(MT_ListCustomer3));
    EXPECT_EQ(GlobalResponse, RequestCancelled);
}

}  // namespace
