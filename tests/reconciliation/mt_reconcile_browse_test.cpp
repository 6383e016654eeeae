// The reconciliation workspace driven as a user drives it: the accounts to reconcile, the tab
// filters, ticks and their refusals, bank dates on and around the period's edges, the summary
// and Match, Confirm, and what the side windows did showing at the next refresh.
#include "reconciliation/mt_reconcile_browse.h"

#include <gtest/gtest.h>

#include "platform/report/report_test_support.h"
#include "platform/runtime/keycodes.h"
#include "platform/runtime/message.h"
#include "platform/schema/demo_reconciliation.h"
#include "reconcile_fixture.h"
#include "reconciliation/mt_reconcile.h"
#include "reconciliation/reconcile_shared.h"

namespace {

using cb::test::Column;
using cb::test::WindowView;

class Workspace : public cb::test::ReconcileFixture {};

TEST_F(Workspace, TheAccountsToReconcileAreTheBankAccounts) {
    Voucher(1, "BR-1", "BR", 314, "2026-02-03", "C", "100");
    auto accounts = h_.On("MT_Reconcile");
    accounts
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Title(), "Bank Accounts to Reconciled");
            EXPECT_EQ(Column(w, "?LIST", 0), (std::vector<std::string>{"1103.01", "1104.01"}));
        })
        .ChooseRow("?LIST", 1)
        .Press("?RECONCILIATION");
    h_.On("MT_ReconcileBrowse")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Title(), "Reconcile Transactions");
            EXPECT_EQ(Column(w, "?LIST:2", 2), (std::vector<std::string>{"BR-1"}));
        })
        .Press("?EXIT");
    accounts.Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_Reconcile));
}

TEST_F(Workspace, MissingRightsHideOrDisableTheirButtons) {
    Rights("TRecon", 0x1);                                  // Access alone
    Rights("RecConfirm", 0xFFF & ~(1u << 6) & ~(1u << 3));  // no Match, no Insert
    ASSERT_EQ(cb::access::Login("CLERK", "clerk-pw"), cb::access::LoginResult::Accepted);
    h_.On("MT_Reconcile")
        .Check([](const WindowView& w) { EXPECT_TRUE(w.Hidden("?RECONCILIATION")); })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_Reconcile));
    h_.On("MT_ReconcileBrowse")
        .Check([](const WindowView& w) {
            EXPECT_TRUE(w.Hidden("?MATCH"));
            EXPECT_TRUE(w.Disabled("?INSERT"));
            EXPECT_FALSE(w.Disabled("?CHANGE"));
            EXPECT_FALSE(w.Hidden("?PRINTRECON"));
        })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_ReconcileBrowse));
}

// Transactions of every kind the tabs tell apart, and statement lines in every state.
class WorkspaceTabs : public Workspace {
  protected:
    void SetUp() override {
        Workspace::SetUp();
        Voucher(1, "BR-A", "BR", 314, "2026-02-03", "C", "100");
        Voucher(2, "BR-B", "BR", 313, "2026-01-05", "C", "15");
        Voucher(3, "BR-C", "BR", 315, "2026-03-02", "C", "8");                 // later period
        Voucher(4, "BD-D", "BD", 314, "2026-02-06", "D", "40", "2026-02-10");  // in the period
        Voucher(5, "BR-E", "BR", 314, "2026-02-07", "C", "30", "2026-03-05");  // after it
        Voucher(6, "BR-F", "BR", 313, "2026-01-20", "C", "20", "2026-02-01");  // first day
        Voucher(7, "BR-G", "BR", 314, "2026-02-08", "C", "11", "", "E02");     // other entity
        Voucher(8, "BR-H", "BR", 314, "2026-02-09", "C", "5", "2026-02-28");   // last day
        Line(1, "2026-02-10", 1, "100");
        Line(2, "2026-03-02", 1, "70");                   // after the period
        Line(3, "2026-02-15", 0, "40", 2, "M000000007");  // matched
        Line(4, "2026-01-20", 1, "9", 3, "M000000003");   // confirmed, before the period
        Line(5, "2026-01-25", 1, "15", 1);                // ticked
    }
};

TEST_F(WorkspaceTabs, EachTabShowsItsRowsAndTheSummaryItsSums) {
    h_.On("MT_ReconcileBrowse")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Choice("?SHEET"), 1);
            EXPECT_EQ(Column(w, "?LIST:2", 2), (std::vector<std::string>{"BR-B", "BR-A", "BR-E"}));
            EXPECT_EQ(Column(w, "?LIST", 2), (std::vector<std::string>{"line 1", "line 5"}));
            // Book side: the book's beginning (all entities), the unreconciled of every period
            // up to this one, this period's reconciled and unreconciled, the ending.
            EXPECT_EQ(w.Value("?SG1_BEGIN"), "35.00");
            EXPECT_EQ(w.Value("?SG1_UNRECONDB"), "156.00");
            EXPECT_EQ(w.Value("?SG1_UNRECONCR"), "0.00");
            EXPECT_EQ(w.Value("?SG1_CPRECONDB"), "5.00");
            EXPECT_EQ(w.Value("?SG1_CPRECONCR"), "40.00");
            EXPECT_EQ(w.Value("?SG1_CPUNRECONDB"), "141.00");
            EXPECT_EQ(w.Value("?SG1_ENDING"), "141.00");
            // Statement side: open and ticked lines up to the period's end, what is reconciled
            // inside the period whatever its own period, and the two together.
            EXPECT_EQ(w.Value("?SG2_UNRECONDB"), "115.00");
            EXPECT_EQ(w.Value("?SG2_MOVDB"), "25.00");
            EXPECT_EQ(w.Value("?SG2_MOVCR"), "40.00");
            EXPECT_EQ(w.Value("?SG2_RECONDB"), "140.00");
            EXPECT_EQ(w.Value("?SG2_RECONCR"), "40.00");
            // A ticked line against no ticked transaction: Match is off.
            EXPECT_EQ(w.Value("?SG2_BALANCE"), "-15.00");
            EXPECT_TRUE(w.Disabled("?MATCH"));
        })
        .ChooseTab("?SHEET", 2)
        .Check([](const WindowView& w) {
            EXPECT_EQ(Column(w, "?LIST:2", 2), (std::vector<std::string>{"BR-F", "BD-D", "BR-H"}));
            EXPECT_EQ(Column(w, "?LIST:2", 6),
                      (std::vector<std::string>{"01-02-2026", "10-02-2026", "28-02-2026"}));
            EXPECT_EQ(Column(w, "?LIST", 2), (std::vector<std::string>{"line 3"}));
            EXPECT_TRUE(w.Disabled("?EDIT"));
            EXPECT_TRUE(w.Disabled("?UNMATCH"));
        })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_ReconcileBrowse));
    // Opening brought the movements up to date: the approved ones up to the period.
    EXPECT_EQ(Query("SELECT count(*) FROM CA_BANKBALANCE"), (std::vector<std::string>{"7"}));
}

TEST_F(WorkspaceTabs, TicksMatchAndBankDatesReachTheDatabase) {
    h_.On("MT_ReconcileBrowse")
        // A transaction reconciled by a later bank date cannot be ticked.
        .DoubleClick("?LIST:2", 3)
        .Answer(cb::kButtonOk)
        // Ticking BR-B (15) against the ticked line 5 (15): balanced, Match offered.
        .DoubleClick("?LIST:2", 1)
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Value("?SG2_BALANCE"), "0.00");
            EXPECT_FALSE(w.Disabled("?MATCH"));
            EXPECT_TRUE(w.Disabled("?SAVE"));  // a ticked row takes no date
        })
        // A line ticked twice is open again, and Match goes off; once more, on again.
        .DoubleClick("?LIST", 1)
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Value("?SG2_BALANCE"), "-100.00");
            EXPECT_TRUE(w.Disabled("?MATCH"));
        })
        .DoubleClick("?LIST", 1)
        .Check([](const WindowView& w) { EXPECT_FALSE(w.Disabled("?MATCH")); })
        .Press("?MATCH")
        .Check([](const WindowView& w) {
            EXPECT_EQ(Column(w, "?LIST:2", 2), (std::vector<std::string>{"BR-A", "BR-E"}));
            EXPECT_EQ(Column(w, "?LIST", 2), (std::vector<std::string>{"line 1"}));
        })
        // A bank date one day after the period is refused and cleared; its last day is taken.
        .ChooseRow("?LIST:2", 1)
        .Set("?LOC:DATE", "01-03-2026")
        .Answer(cb::kButtonOk)
        .Check([](const WindowView& w) { EXPECT_EQ(w.Value("?LOC:DATE"), ""); })
        .Set("?LOC:DATE", "28-02-2026")
        .Press("?SAVE")
        .Check([](const WindowView& w) {
            EXPECT_EQ(Column(w, "?LIST:2", 2), (std::vector<std::string>{"BR-E"}));
            EXPECT_EQ(w.Value("?LOC:DATE"), "28-02-2026");  // kept for the next one
        })
        .ChooseTab("?SHEET", 2)
        .Check([](const WindowView& w) {
            EXPECT_EQ(Column(w, "?LIST:2", 2),
                      (std::vector<std::string>{"BR-B", "BR-F", "BR-A", "BD-D", "BR-H"}));
            // Line 5 of the match lies before the period: the tab shows the period's lines.
            EXPECT_EQ(Column(w, "?LIST", 2), (std::vector<std::string>{"line 3"}));
        })
        // On the Reconciled tab a double click ticks nothing; it offers what the row allows.
        .DoubleClick("?LIST:2", 1)
        .Check([](const WindowView& w) {
            EXPECT_FALSE(w.Disabled("?UNMATCH"));
            EXPECT_TRUE(w.Disabled("?EDIT"));
        })
        .DoubleClick("?LIST:2", 3)
        .Check([](const WindowView& w) {
            EXPECT_TRUE(w.Disabled("?UNMATCH"));
            EXPECT_FALSE(w.Disabled("?EDIT"));
        })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_ReconcileBrowse));
    const auto messages = h_.Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].request.text, "This transaction has been reconciled on 05-03-2026.");
    EXPECT_EQ(messages[0].request.title, "Warning");
    EXPECT_EQ(messages[1].request.text,
              "Bank Date must be between 01-02-2026 and 28-02-2026 for this period.");
    EXPECT_EQ(messages[1].request.title, "Information");
    // The match: both sides, one identifier, the bank date the period's first day (the line's
    // own lies before it), the voucher with it; the saved date on the voucher and its movement.
    EXPECT_EQ(Query("SELECT Sys, FMatch, Remark2 FROM CA_BANKSTATEMENT WHERE Sys IN (1, 5) ORDER "
                    "BY Sys"),
              (std::vector<std::string>{"1|0|", "5|2|M000000008"}));
    EXPECT_EQ(Query("SELECT TrNo, FMatch, HdrRemarks, Reconcile, BankDate FROM CA_BANKBALANCE "
                    "WHERE TrNo IN ('BR-A', 'BR-B') ORDER BY TrNo"),
              (std::vector<std::string>{"BR-A|0||1|2026-02-28", "BR-B|2|M000000008|1|2026-02-01"}));
    EXPECT_EQ(Query("SELECT TrNo, Reconciled, BankDate FROM CATRHDR WHERE TrNo IN ('BR-A', "
                    "'BR-B') ORDER BY TrNo"),
              (std::vector<std::string>{"BR-A|1|2026-02-28", "BR-B|1|2026-02-01"}));
}

// Part of the summary's own cases: nets that agree while the sides do not.
TEST_F(Workspace, NetsThatAgreeOfferMatchButUnequalSidesAreRefused) {
    Voucher(1, "BR-1", "BR", 314, "2026-02-03", "C", "90");
    Line(1, "2026-02-10", 1, "100", 1);
    Line(2, "2026-02-11", 0, "10", 1);
    Exec(
        "INSERT INTO CA_BEGINBALANCE (COAID, PeriodID, Amount) VALUES (1103, 314, 500), "
        "(1104, 314, 7)");
    h_.On("MT_ReconcileBrowse")
        .DoubleClick("?LIST:2", 1)
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Value("?SG2_BALANCE"), "0.00");
            EXPECT_FALSE(w.Disabled("?MATCH"));
        })
        .Press("?MATCH")
        .Answer(cb::kButtonOk)
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_ReconcileBrowse));
    ASSERT_EQ(h_.Messages().size(), 1u);
    EXPECT_EQ(h_.Messages()[0].request.text,
              "Summary between Bank Statement and Bank Balance is not equal.");
    EXPECT_EQ(h_.Messages()[0].request.title, "Verification process failed");
    EXPECT_EQ(Query("SELECT count(*) FROM CA_BANKSTATEMENT WHERE FMatch = 2"),
              (std::vector<std::string>{"0"}));
    // The workspace took its own account's stored beginning, not another's.
    EXPECT_EQ(cb::reconciliation::BankBalance(), cb::Decimal::FromInt(500));
}

// Both prints: the period's reconciled movements, and the bank's balance from its stored
// beginning beside the book's ending with the unreconciled items.
TEST_F(WorkspaceTabs, BothPrintsShowTheAccountsPeriod) {
    cb::testing::ReportFolder folder;
    folder.CopyShipped("2010011.json");
    folder.CopyShipped("2010012.json");
    folder.Write("report_index.json", R"({"reports": [{"id": "2010011", "file": "2010011.json"},
        {"id": "2010012", "file": "2010012.json"}]})");
    cb::db::demo::Writer writer(db_.db());
    cb::db::AddReconciliationPrintParameters(writer);
    ASSERT_TRUE(writer.status().ok()) << writer.status().message;
    Exec(
        "INSERT INTO CA_BEGINBALANCE (COAID, PeriodID, Amount) VALUES (1103, 314, 1000), "
        "(1103, 313, 777), (1104, 314, 555)");
    h_.On("MT_ReconcileBrowse").Press("?PRINTRECON").Press("?PRINTBANKRECON").Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_ReconcileBrowse));
    EXPECT_TRUE(h_.Messages().empty());
    const auto printed = h_.Printed();
    ASSERT_EQ(printed.size(), 2u);
    const std::string reconciled =
        cb::testing::PdfBytesText(printed[0].bytes, folder.out() / "reconciled");
    for (const char* expected :
         {"Reconciled Bank Statement", "BR-F", "BD-D", "BR-H", "25.00", "40.00"})
        EXPECT_NE(reconciled.find(expected), std::string::npos) << expected << "\n" << reconciled;
    EXPECT_EQ(reconciled.find("BR-A"), std::string::npos) << reconciled;
    const std::string bank = cb::testing::PdfBytesText(printed[1].bytes, folder.out() / "bank");
    // 1,000 stored for this account and period, 25 in and 40 out: 985; the book ends at 141.
    for (const char* expected : {"Bank beginning balance", "1,000.00", "Bank ending balance",
                                 "985.00", "Book ending balance", "141.00", "BR-A", "BR-E"})
        EXPECT_NE(bank.find(expected), std::string::npos) << expected << "\n" << bank;
    EXPECT_EQ(bank.find("777"), std::string::npos) << bank;
    EXPECT_EQ(bank.find("555"), std::string::npos) << bank;
    // The unreconciled items are the open movements up to the period and those reconciled
    // after it: not a later period's, nor those reconciled inside the period.
    for (const char* absent : {"BR-C", "BD-D", "BR-F", "BR-H"})
        EXPECT_EQ(bank.find(absent), std::string::npos) << absent << "\n" << bank;
}

}  // namespace
