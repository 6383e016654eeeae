// The workspace's statement-line form and its three side windows, each driven as a user drives
// it: a line added, changed, refused and cancelled; the beginning balance stored once per account
// and period; a bank date edited, removed and refused; a match undone on the workspace's
// account. What a side window did shows in the workspace's next refresh.
#include <gtest/gtest.h>

#include "platform/runtime/keycodes.h"
#include "platform/runtime/message.h"
#include "reconcile_fixture.h"
#include "reconciliation/mt_reconcile_browse.h"
#include "reconciliation/mt_reconcile_edit_date.h"
#include "reconciliation/mt_reconcile_entry_begin.h"
#include "reconciliation/mt_reconcile_ubs.h"
#include "reconciliation/mt_reconcile_unmatch.h"
#include "reconciliation/reconcile_shared.h"

namespace {

using cb::test::Column;
using cb::test::WindowView;

class SideWindows : public cb::test::ReconcileFixture {};

TEST_F(SideWindows, StatementLinesAreEnteredOnTheirSide) {
    auto workspace = h_.On("MT_ReconcileBrowse");
    workspace.Press("?INSERT");
    h_.On("MT_ReconcileUBS")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Title(), "Record Will Be Added");
            EXPECT_EQ(w.Value("?CR2:BankType"), "1");  // a receipt to begin with
            EXPECT_EQ(w.Value("?LOC:Currency"), "IDR");
        })
        .Press("?BankType:Disbursement")
        .Set("?CR2:BankDate", "28-02-2026")
        .Set("?CR2:Remark1", "bank charges")
        .Press("?OK")  // no amount: kept open, nothing said
        .Set("?LOC:Amount", "12.5")
        .Press("?OK");
    workspace
        .Check([](const WindowView& w) {
            EXPECT_EQ(Column(w, "?LIST", 2), (std::vector<std::string>{"bank charges"}));
            EXPECT_EQ(w.Value("?SG2_UNRECONCR"), "12.50");
        })
        .Press("?INSERT");
    // A date outside the period is refused and cleared; a cancelled new line leaves no row.
    h_.On("MT_ReconcileUBS")
        .Set("?CR2:BankDate", "31-01-2026")
        .Answer(cb::kButtonOk)
        .Check([](const WindowView& w) { EXPECT_EQ(w.Value("?CR2:BankDate"), ""); })
        .Press("?Cancel");
    workspace.ChooseRow("?LIST", 1).Press("?CHANGE");
    h_.On("MT_ReconcileUBS")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Value("?LOC:Amount"), "12.50");
            EXPECT_TRUE(w.Disabled("?CR2:BankType"));  // a line keeps its side
        })
        .Set("?LOC:Amount", "-2")
        .Press("?OK");
    workspace.Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_ReconcileBrowse));
    EXPECT_EQ(Query("SELECT BankID, BankType, BankDate, Remark1, AmountDb, AmountCr, FMatch, "
                    "AccountCode FROM CA_BANKSTATEMENT"),
              (std::vector<std::string>{"1103|0|2026-02-28|bank charges|0|-2|0|1103.01"}));
    ASSERT_EQ(h_.Messages().size(), 1u);
    EXPECT_EQ(h_.Messages()[0].request.text,
              "Bank Date must be between 01-02-2026 and 28-02-2026 for this period.");
}

TEST_F(SideWindows, TheBeginningBalanceIsOneRowPerAccountAndPeriod) {
    // None stored: the entry shows 0, and OK stores it, 0 as well.
    h_.On("MT_ReconcileEntryBegin")
        .Check([](const WindowView& w) { EXPECT_EQ(w.Value("?LOC:Amount"), "0.00"); })
        .Press("?OK");
    ASSERT_TRUE(h_.Run([] { MT_ReconcileEntryBegin("1103"); }));
    h_.On("MT_ReconcileEntryBegin").Set("?LOC:Amount", "1250.75").Press("?OK");
    ASSERT_TRUE(h_.Run([] { MT_ReconcileEntryBegin("1103"); }));
    // Typed and closed without OK: stored nothing, though the process holds the amount.
    h_.On("MT_ReconcileEntryBegin")
        .Check([](const WindowView& w) { EXPECT_EQ(w.Value("?LOC:Amount"), "1,250.75"); })
        .Set("?LOC:Amount", "9")
        .Close();
    ASSERT_TRUE(h_.Run([] { MT_ReconcileEntryBegin("1103"); }));
    EXPECT_EQ(cb::reconciliation::BankBalance(), cb::Decimal::FromInt(9));
    EXPECT_EQ(Query("SELECT COAID, PeriodID, Amount FROM CA_BEGINBALANCE"),
              (std::vector<std::string>{"1103|314|1250.75"}));
}

TEST_F(SideWindows, EditBankDateGivesChangesAndRemovesIt) {
    Voucher(1, "BR-1", "BR", 314, "2026-02-03", "C", "100", "2026-02-10");
    Voucher(2, "BR-2", "BR", 314, "2026-02-04", "C", "50", "2026-02-11");
    Exec(
        "INSERT INTO CA_BANKBALANCE (SiteID, Sys, EntityID, COAID, PeriodID, TrDate, TrNo, ChkNo,"
        " ManualRef, OrgTrNo, Debit, Credit, Reconcile, BankDate, HdrRemarks, FMatch) VALUES"
        " ('JKT', 1, 'E01', 1103, 314, '2026-02-03', 'BR-1', '', '', '', 100, 0, 1, '2026-02-10',"
        " '', 0), ('JKT', 2, 'E01', 1103, 314, '2026-02-04', 'BR-2', '', '', '', 50, 0, 1,"
        " '2026-02-11', 'M000000001', 2)");
    // OK without a new date changes nothing; a date after the period is refused.
    h_.On("MT_ReconcileEditDate")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Title(), "Edit Bank Date");
            EXPECT_EQ(w.Value("?CR3:BankDate"), "10-02-2026");
        })
        .Press("?OK");
    ASSERT_TRUE(h_.Run([] { MT_ReconcileEditDate("BR-1"); }));
    h_.On("MT_ReconcileEditDate")
        .Set("?LOC:NewBankDate", "01-03-2026")
        .Answer(cb::kButtonOk)
        .Set("?LOC:NewBankDate", "27-02-2026")
        .Press("?OK");
    ASSERT_TRUE(h_.Run([] { MT_ReconcileEditDate("BR-1"); }));
    EXPECT_EQ(Query("SELECT Reconcile, BankDate FROM CA_BANKBALANCE WHERE Sys = 1"),
              (std::vector<std::string>{"1|2026-02-27"}));
    EXPECT_EQ(Query("SELECT Reconciled, BankDate FROM CATRHDR WHERE CATRSys = 1"),
              (std::vector<std::string>{"1|2026-02-27"}));
    h_.On("MT_ReconcileEditDate").Press("?DELETEBANKDATE");
    ASSERT_TRUE(h_.Run([] { MT_ReconcileEditDate("BR-1"); }));
    EXPECT_EQ(Query("SELECT Reconcile, coalesce(CAST(BankDate AS TEXT), '') FROM CA_BANKBALANCE "
                    "WHERE Sys = 1"),
              (std::vector<std::string>{"0|"}));
    EXPECT_EQ(Query("SELECT Reconciled, coalesce(CAST(BankDate AS TEXT), '') FROM CATRHDR WHERE "
                    "CATRSys = 1"),
              (std::vector<std::string>{"0|"}));
    // A matched transaction keeps its date: the refusal is said and the window stays open.
    h_.On("MT_ReconcileEditDate")
        .Set("?LOC:NewBankDate", "20-02-2026")
        .Press("?OK")
        .Answer(cb::kButtonOk)
        .Press("?Cancel");
    ASSERT_TRUE(h_.Run([] { MT_ReconcileEditDate("BR-2"); }));
    EXPECT_EQ(Query("SELECT BankDate FROM CATRHDR WHERE CATRSys = 2"),
              (std::vector<std::string>{"2026-02-11"}));
    const auto messages = h_.Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_NE(messages[1].request.text.find("matched"), std::string::npos);
    // A number no voucher carries: nothing shown, nothing written.
    h_.On("MT_ReconcileEditDate")
        .Check([](const WindowView& w) { EXPECT_EQ(w.Value("?CR3:TrNo"), ""); })
        .Press("?DELETEBANKDATE");
    ASSERT_TRUE(h_.Run([] { MT_ReconcileEditDate("NONE"); }));
}

TEST_F(SideWindows, UnmatchReversesTheMatchOfTheWorkspacesAccountOnly) {
    Voucher(1, "BR-1", "BR", 314, "2026-02-03", "C", "100");
    Line(1, "2026-02-10", 1, "100", 1);
    h_.On("MT_ReconcileBrowse")
        .DoubleClick("?LIST:2", 1)
        .Press("?MATCH")
        .ChooseTab("?SHEET", 2)
        .DoubleClick("?LIST:2", 1)
        .Press("?UNMATCH")
        .Press("?EXIT");
    h_.On("MT_ReconcileUnmatch")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Title(), "Unmatch Transaction");
            EXPECT_EQ(Column(w, "?LIST", 2), (std::vector<std::string>{"line 1"}));
            EXPECT_EQ(Column(w, "?LIST:2", 2), (std::vector<std::string>{"BR-1"}));
            EXPECT_EQ(w.Value("?LOC:StatementDb"), "100.0000");
            EXPECT_EQ(w.Value("?LOC:BankDb"), "100.0000");
        })
        .Press("?UNMATCH");
    ASSERT_TRUE(h_.Run(MT_ReconcileBrowse));
    // The match is gone from both sides and the voucher.
    EXPECT_EQ(Query("SELECT FMatch, Remark2 FROM CA_BANKSTATEMENT"),
              (std::vector<std::string>{"0|"}));
    EXPECT_EQ(Query("SELECT FMatch, HdrRemarks, Reconcile FROM CA_BANKBALANCE"),
              (std::vector<std::string>{"0||0"}));
    EXPECT_EQ(Query("SELECT Reconciled FROM CATRHDR"), (std::vector<std::string>{"0"}));
    // The next opening shows both open again; another account's workspace undoes nothing.
    h_.On("MT_ReconcileBrowse")
        .Check([](const WindowView& w) {
            EXPECT_EQ(Column(w, "?LIST:2", 2), (std::vector<std::string>{"BR-1"}));
            EXPECT_EQ(Column(w, "?LIST", 2), (std::vector<std::string>{"line 1"}));
        })
        .DoubleClick("?LIST:2", 1)
        .DoubleClick("?LIST", 1)
        .Press("?MATCH")
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_ReconcileBrowse));
    h_.On("MT_ReconcileUnmatch").Press("?UNMATCH");
    ASSERT_TRUE(h_.Run([] { MT_ReconcileUnmatch(UnmatchArgument(1104, "M000000001")); }));
    EXPECT_EQ(Query("SELECT FMatch, Remark2 FROM CA_BANKSTATEMENT"),
              (std::vector<std::string>{"2|M000000001"}));
}

// A line a match took meanwhile is neither changed nor deleted, whatever the list showed.
TEST_F(SideWindows, AMatchedLineIsNotChangedOrDeleted) {
    Line(1, "2026-02-10", 1, "100");
    auto workspace = h_.On("MT_ReconcileBrowse");
    workspace.ChooseRow("?LIST", 1).Press("?CHANGE");
    h_.On("MT_ReconcileUBS")
        .Check([this](const WindowView&) {
            Exec("UPDATE CA_BANKSTATEMENT SET FMatch = 2, Remark2 = 'M000000001'");
        })
        .Set("?LOC:Amount", "90")
        .Press("?OK")
        .Answer(cb::kButtonOk)
        .Press("?Cancel");
    workspace.Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_ReconcileBrowse));
    EXPECT_EQ(Query("SELECT AmountDb, FMatch FROM CA_BANKSTATEMENT"),
              (std::vector<std::string>{"100|2"}));
    ASSERT_EQ(h_.Messages().size(), 1u);
    EXPECT_EQ(h_.Messages()[0].request.text,
              "This bank statement line belongs to a match: unmatch it first.");
}

// A sum the summary cannot read is said and ends the refresh: Match stays off, never on a 0.
TEST_F(SideWindows, AFailedSumIsSaidAndKeepsMatchOff) {
    Exec("DROP VIEW VCA_BOOKHEADER");
    h_.On("MT_ReconcileBrowse")
        .Answer(cb::kButtonOk)
        .Check([](const WindowView& w) { EXPECT_TRUE(w.Disabled("?MATCH")); })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_ReconcileBrowse));
    ASSERT_EQ(h_.Messages().size(), 1u);
    EXPECT_EQ(h_.Messages()[0].request.text.rfind("Beginning Balance : ", 0), 0u)
        << h_.Messages()[0].request.text;
}

}  // namespace
