// Approve on the cash receipt list: the voucher tests, the order each approval rule demands,
// the allocation test and the login's own row, with the header's Approved as the database
// derives it from the rows afterwards.
#include <cctype>
#include <functional>

#include "platform/runtime/message.h"
#include "voucher_list_fixture.h"
#include "vouchers/mt_cash_in.h"

namespace cb::test {
namespace {

// Approves vouchers as CLERK and checks the messages, the header and the login's approval row
// afterwards. Most situations are rows of one table: a case bends the demo data through its setup,
// the shared test presses Approve and answers one box per expected message, then compares the
// stored values. Two tests outside the table cover a row that vanishes while the list is open and
// the buttons after a successful approval.
struct ApproveCase {
    const char* what;
    int sys;  // also its row in the list
    // Runs after SetUp and before the list opens, so the list reads the altered data from the
    // start.
    std::function<void(VoucherListTest&)> setup;
    // An empty vector means the approval goes through without a box.
    std::vector<std::string> messages;
    // Text, not a number, because One returns each value as a string.
    const char* header_approved;
    const char* own_row_approved;
};

class VoucherApprove : public VoucherListTest, public ::testing::WithParamInterface<ApproveCase> {};

TEST_P(VoucherApprove, ApprovesTheLoginsStepOrRefusesWithItsMessage) {
    const ApproveCase& c = GetParam();
    c.setup(*this);
    auto list = h_.On("MT_CashIn");
    // The button is enabled in the refused cases too: the rules are tested on the press, not by
    // greying it out.
    list.ChooseRow("?LIST", c.sys)
        .Check([&](const WindowView& w) { EXPECT_TRUE(w.Enabled("?APPROVE")); })
        .Press("?APPROVE");
    // The expected messages decide how many boxes are answered: none for "plain set", one for "no
    // lines".
    for (std::size_t i = 0; i < c.messages.size(); ++i) list.Answer(cb::kButtonOk);
    list.Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_CashIn));
    EXPECT_EQ(h_.MessageTexts(), c.messages);
    EXPECT_EQ(Header(c.sys, "Approved"), c.header_approved);
    EXPECT_EQ(One("SELECT Approved FROM CATRHDRAPPROVAL WHERE SiteID = 'JKT' AND CATRSys = " +
                  std::to_string(c.sys) + " AND ApproverID = 'CLERK'"),
              c.own_row_approved);
    // The date is checked for cases that end approved; a refused case states its outcome through
    // the 0 above.
    if (std::string(c.own_row_approved) == "1") {
        EXPECT_EQ(
            One("SELECT ApprovedDate FROM CATRHDRAPPROVAL WHERE SiteID = 'JKT' AND CATRSys = " +
                std::to_string(c.sys) + " AND ApproverID = 'CLERK'"),
            cb::Date::Today().ToIso());
    }
}

const ApproveCase kApproveCases[] = {
    {"plain set", 1, [](VoucherListTest&) {}, {}, "1", "1"},
    {"sequential after the first step", 2, [](VoucherListTest&) {}, {}, "1", "1"},
    {"sequential before the first step",
     2,
     [](VoucherListTest& t) {
         // Takes back every step of voucher 2, including the one that makes the case before this
         // one succeed.
         t.Exec("UPDATE CATRHDRAPPROVAL SET Approved = 0 WHERE CATRSys = 2");
     },
     {"Access denied !|Another user must approve first."},
     "0",
     "0"},
    {"by groups before the first group",
     3,
     [](VoucherListTest& t) {
         // Voucher 3 starts out approved; with its rows cleared the login's group has to wait for
         // another.
         t.Exec("UPDATE CATRHDRAPPROVAL SET Approved = 0 WHERE CATRSys = 3");
     },
     {"Access denied !|Another group must approve first."},
     "0",
     "0"},
    {"negative amount",
     1,
     [](VoucherListTest& t) { t.Exec("UPDATE CATRHDR SET Amount = -1 WHERE CATRSys = 1"); },
     {"Cannot approve document with negative amount."},
     "0",
     "0"},
    {"no lines",
     1,
     [](VoucherListTest& t) { t.Exec("DELETE FROM CATRDTL WHERE CATRSys = 1"); },
     {"Access Denied !|Transaction detail is empty."},
     "0",
     "0"},
    {"a line without an account",
     1,
     [](VoucherListTest& t) { t.Exec("UPDATE CATRDTL SET COAID = 0 WHERE CATRSys = 1"); },
     {"Access denied !|One or more detail(s) has no COA ID."},
     "0",
     "0"},
    {"not fully allocated",
     1,
     [](VoucherListTest& t) {
         // Changes the account list entry, not the voucher: with the flag set, the unchanged
         // receipt counts as not fully allocated.
         t.Exec("UPDATE CACONTRAACCLIST SET PmtAlloc_ = 1 WHERE ListID = 'REVENUE'");
     },
     {"Access Denied !|Amount is not fully allocated."},
     "0",
     "0"},
};

INSTANTIATE_TEST_SUITE_P(Cases, VoucherApprove, ::testing::ValuesIn(kApproveCases),
                         [](const ::testing::TestParamInfo<ApproveCase>& info) {
                             std::string name;
                             for (const char* p = info.param.what; *p; ++p) {
                                 // GoogleTest takes letters, digits and underscores in these
                                 // names, so blanks are dropped and "no lines" becomes "nolines";
                                 // two descriptions must not become equal this way. The cast keeps
                                 // isalnum defined for negative char values.
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             }
                             return name;
                         });

class VoucherApproveRow : public VoucherListTest {};

TEST_F(VoucherApproveRow, ARowRemovedAfterTheSelectionIsNotFoundAndNothingIsWritten) {
    auto list = h_.On("MT_CashIn");
    list.ChooseRow("?LIST", 1)
        .Check([this](const WindowView&) {
            // The row is already selected when CLERK's step is swapped for one of BOSS's under
            // ApproverNo 1. Approving by position would sign for BOSS, so the press must look for
            // the login's own row.
            Exec("DELETE FROM CATRHDRAPPROVAL WHERE CATRSys = 1");
            Exec(
                "INSERT INTO CATRHDRAPPROVAL (SiteID, CATRSys, ApproverNo, ApproverID, Approved, "
                "GroupNo)"
                " VALUES ('JKT', 1, 1, 'BOSS', 0, 0)");
        })
        .Press("?APPROVE")
        .Answer(cb::kButtonOk)
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_CashIn));
    EXPECT_EQ(h_.MessageTexts(), std::vector<std::string>{"Approval record not found."});
    // BOSS's row is the one left for this voucher, and it must still be unapproved.
    EXPECT_EQ(One("SELECT Approved FROM CATRHDRAPPROVAL WHERE CATRSys = 1"), "0");
}

TEST_F(VoucherApproveRow, AfterApprovalTheRowShowsItsIconAndPostBecomesUsable) {
    auto list = h_.On("MT_CashIn");
    list.ChooseRow("?LIST", 1)
        .Press("?APPROVE")
        .Check([](const WindowView& w) {
            // Read straight after the press, without choosing the row again, so the buttons must
            // follow the refreshed voucher.
            EXPECT_TRUE(w.Disabled("?APPROVE"));
            EXPECT_TRUE(w.Enabled("?POSTED"));
            EXPECT_TRUE(w.Disabled("?VOID"));
            EXPECT_EQ(w.Control("?LIST").rows.at(0).cells.at(3).icon, 3);
        })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_CashIn));
}

}  // namespace
}  // namespace cb::test
