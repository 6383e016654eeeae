// The cash receipt header form driven from the cash receipt list as a user would: a new
// voucher with lines saved, numbered and given its approval rows; a cancelled one leaving
// nothing behind; numbering that fails keeping the form open; the quick form; the delete
// refusals; approval under a sequential set; the server-date rule. The lines are entered in a
// stand-in of the receipt line form that follows its contract (request in GlobalRequest, the
// header in the CATRHDR buffer, the line in CATRDTL, the answer in GlobalResponse).
#include "vouchers/mt_cash_in_form.h"

#include <algorithm>
#include <cstdio>

#include "common/header_forms.h"
#include "master/mt_getnewtrno.h"
#include "platform/bruma/carrier.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/bruma/window_manager.h"
#include "platform/db/suite_routines.h"
#include "platform/runtime/message.h"
#include "voucher_list_fixture.h"
#include "vouchers/mt_cash_in.h"

namespace cb::test {
namespace {

using cb::bruma::RequestCancelled;
using cb::bruma::RequestCompleted;

constexpr std::uint32_t kAllFormRights = 0x7FF;

class CashReceiptForm : public VoucherListTest {
  protected:
    void SetUp() override {
        VoucherListTest::SetUp();
        ASSERT_TRUE(cb::access::SetRights(db_.db(), "fCashReceipt", "CLERK", kAllFormRights).ok());
        cb::RegisterCashReceiptForm();
        cb::db::RegisterSuiteRoutines([] { return GLO.CURRENTLOGIN.str(); });
        const cb::Date today = cb::Date::Today();
        GLO.CURRENTSITEID = "JKT";
        GLO.CURRENTENTITYID = One("SELECT min(EntityID) FROM QYENTITY");
        GLO.CCY1 = "IDR";
        GLO.CCY2 = "USD";
        GLO.CACURRENTXRPERIOD = (today.Year() % 100) * 100 + today.Month();
        GLO.CAIMMEDIATEAPPROVE = 0;
        // The line form's stand-in: a new line of the header in the buffer, 100 in every
        // currency unless the test says otherwise; a delete removes the selected line.
        cb::RegisterLineForm("MT_Detail2", [this](int flag) {
            EXPECT_EQ(flag, 0);  // the receipt forms pass no disbursement flag
            line_requests_.push_back(GlobalRequest);
            if (GlobalRequest == 1) {
                const std::string key =
                    "'" + CAT4.SiteID.str() + "', " + std::to_string(CAT4.CATRSys);
                const std::string next =
                    One("SELECT coalesce(max(CA_DetSys), 0) + 1 FROM CATRDTL WHERE SiteID = " +
                        key.substr(0, key.find(',')) +
                        " AND CATRSys = " + std::to_string(CAT4.CATRSys));
                Exec(
                    "INSERT INTO CATRDTL (SiteID, CATRSys, CA_DetSys, ListID, COAID, DC, Amount, "
                    "AmountCA, Amount1,"
                    " Amount2, CurrencyID, Remarks) VALUES (" +
                    key + ", " + next + ", 'REVENUE', 1401, 'C', " + line_amount_ + ", " +
                    line_amount_ + ", " + line_amount_ + ", " + line_amount_ + ", 'IDR', 'line " +
                    next + "')");
                GlobalResponse = RequestCompleted;
            } else if (GlobalRequest == 3) {
                Exec("DELETE FROM CATRDTL WHERE SiteID = '" + CAT2.SiteID.str() +
                     "' AND CATRSys = " + std::to_string(CAT2.CATRSys) +
                     " AND CA_DetSys = " + std::to_string(CAT2.CA_DetSys));
                GlobalResponse = RequestCompleted;
            } else {
                GlobalResponse = RequestCancelled;
            }
        });
    }
    void TearDown() override {
        cb::RegisterLineForm("MT_Detail2", {});
        cb::RegisterHeaderForm("MT_CashInForm", {});
        VoucherListTest::TearDown();
    }
    void Config(const std::string& key, const std::string& value) {
        Exec("INSERT INTO QYCONFIG (ConfigKey, ConfigType, Scope, Value) VALUES ('" + key +
             "', 'G', 'G', '" + value + "')");
    }
    std::string Count(const std::string& table) { return One("SELECT count(*) FROM " + table); }
    // The voucher the form primed: the highest of the site.
    int NewestSys() {
        return std::stoi(One("SELECT max(CATRSys) FROM CATRHDR WHERE SiteID = 'JKT'"));
    }

    // The form called as the list calls it, with the voucher `sys` in the buffer.
    void CallForm(int request, int sys = 0) {
        CAT4.Clear();
        CAT4.SiteID = "JKT";
        CAT4.CATRSys = sys;
        GlobalRequest = request;
        MT_CashInForm();
    }
    static std::string D6(cb::Date d) {
        char text[16];
        std::snprintf(text, sizeof text, "%02d-%02d-%04d", d.Day(), d.Month(), d.Year());
        return text;
    }

    std::vector<int> line_requests_;
    std::string line_amount_ = "100";
};

TEST_F(CashReceiptForm, ANewReceiptWithTwoLinesIsSavedNumberedAndGetsItsApprovalRows) {
    h_.On("MT_CashIn").Press("?INSERT").Press("?EXIT");
    h_.On("MT_CashInForm")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Title(), "New Cash Receipt   (New)");
            EXPECT_TRUE(w.Disabled("?OK"));
            EXPECT_TRUE(w.Disabled("?INSERT"));
            EXPECT_TRUE(w.Hidden("?TRTYPESTR2"));
            EXPECT_TRUE(w.Disabled("?COSTCENTER"));
            EXPECT_EQ(w.Control("?COSTCENTER").tip, "This window is not available yet.");
        })
        .ChooseRow("?TRTYPESTR", 1)
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Value("?TRTYPESTR"), "Cash receipt");
            EXPECT_FALSE(w.Disabled("?OK"));
            EXPECT_FALSE(w.Disabled("?INSERT"));
        })
        .Press("?INSERT")
        .Press("?INSERT")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Rows("?LIST").size(), 2u);
            EXPECT_EQ(w.Value("?VSU1:TAMOUNTCA"), "200.00");
        })
        .Press("?OK");
    ASSERT_TRUE(h_.Run(MT_CashIn));
    EXPECT_EQ(line_requests_, (std::vector<int>{1, 1}));
    const int sys = NewestSys();
    EXPECT_EQ(sys, 7);
    const std::string number = Header(sys, "TrNo");
    EXPECT_NE(number.front(), ':');
    EXPECT_EQ(number.substr(0, 2), "CR");
    EXPECT_EQ(Header(sys, "TrType"), "CR");
    EXPECT_EQ(Header(sys, "DocType"), "1");
    EXPECT_EQ(Header(sys, "CAST(Amount AS TEXT)").substr(0, 3), "200");
    EXPECT_EQ(Header(sys, "LastLoginID"), "CLERK");
    EXPECT_EQ(One("SELECT count(*) FROM CATRDTL WHERE CATRSys = " + std::to_string(sys)), "2");
    EXPECT_EQ(One("SELECT count(*) FROM CATRHDRAPPROVAL WHERE CATRSys = " + std::to_string(sys)),
              "1");
}

TEST_F(CashReceiptForm, ACancelledNewReceiptLeavesNoRows) {
    const std::string lines = Count("CATRDTL");
    h_.On("MT_CashInForm")
        .ChooseRow("?TRTYPESTR", 1)
        .Press("?INSERT")
        .Check([&](const WindowView& w) {
            EXPECT_EQ(w.Rows("?LIST").size(), 1u);
            EXPECT_EQ(Count("CATRHDR"), "7");  // the primed header is there while the form is
            // What the line's windows save under it.
            Exec(
                "INSERT INTO CATRCCDTL (SiteID, CATRSys, CA_DetSys, CC_No, CC_ID, Pct_, Pct, "
                "Amount) VALUES "
                "('JKT', 7, 1, 1, 'ADM', 1, 100, 100)");
            Exec(
                "INSERT INTO RPPMTALLOCATION (SiteID, CATRSys, CA_DetSys, No_, SchSiteID, SchSys, "
                "SchNo_, Amount)"
                " VALUES ('JKT', 7, 1, 1, 'JKT', 1, 1, 100)");
            Exec(
                "INSERT INTO CATRHDRAPPROVAL (SiteID, CATRSys, ApproverNo, ApproverID, Approved, "
                "GroupNo) VALUES"
                " ('JKT', 7, 1, 'CLERK', 0, 1)");
        })
        .Press("?CANCEL")
        .Answer(cb::kButtonYes);
    ASSERT_TRUE(h_.Run([this] { CallForm(1); }));
    EXPECT_EQ(GlobalResponse, RequestCancelled);
    EXPECT_EQ(Count("CATRHDR"), "6");
    EXPECT_EQ(Count("CATRDTL"), lines);
    for (const char* table : {"CATRCCDTL", "RPPMTALLOCATION", "CATRHDRAPPROVAL"}) {
        EXPECT_EQ(One(std::string("SELECT count(*) FROM ") + table + " WHERE CATRSys = 7"), "0")
            << table;
    }
}

// A type numbered by hand: OK with no number refuses with the focus alone, as the form does
// everywhere it stops on a field it needs; the number field is marked as the one to fill.
TEST_F(CashReceiptForm, OkWithoutAHandMadeNumberMarksTheNumber) {
    Exec("UPDATE CATRTYPE SET Numbering = '1' WHERE TrType = 'CR'");
    h_.On("MT_CashInForm")
        .ChooseRow("?TRTYPESTR", 1)
        .Press("?INSERT")
        .Press("?OK")
        .Check([&](const WindowView& w) {
            EXPECT_TRUE(w.Focused("?CAT4:TRNO"));
            EXPECT_TRUE(w.Control("?CAT4:TRNO").marked);
        })
        .Press("?CANCEL")
        .Answer(cb::kButtonYes);
    ASSERT_TRUE(h_.Run([this] { CallForm(1); }));
    EXPECT_EQ(GlobalResponse, RequestCancelled);
    EXPECT_EQ(h_.MessageTexts().size(), 1u) << "the refusal shows no box; only Cancel asks";
}

// Two lines of 60,000,000,000.0001 total 120,000,000,000.0002, more digits than a double
// carries: every engine stores the totals to the last digit.
TEST_F(CashReceiptForm, TotalsOfNineteenDigitsAreStoredToTheLastDigit) {
    line_amount_ = "60000000000.0001";
    h_.On("MT_CashInForm")
        .ChooseRow("?TRTYPESTR", 1)
        .Press("?INSERT")
        .Press("?INSERT")
        .Press("?OK");
    ASSERT_TRUE(h_.Run([this] { CallForm(1); }));
    EXPECT_EQ(GlobalResponse, RequestCompleted);
    // As the program reads them (SQLite keeps them as text with its storage mark).
    EXPECT_EQ(cb::Decimal::Parse(Header(7, "Amount")).ToString(), "120000000000.0002");
    EXPECT_EQ(cb::Decimal::Parse(Header(7, "Amount2")).ToString(), "120000000000.0002");
}

// A type whose numbering cannot give a number: OK saves the header and its approval rows but
// does not complete the voucher; the form stays open with what was typed, and Cancel then
// removes the header with its lines and approval rows.
TEST_F(CashReceiptForm, ANumberingFailureKeepsTheFormOpen) {
    Exec("UPDATE CATRTYPE SET Numbering = '9' WHERE TrType = 'CR'");
    const std::string lines = Count("CATRDTL");
    const std::string approvals = Count("CATRHDRAPPROVAL");
    h_.On("MT_CashInForm")
        .ChooseRow("?TRTYPESTR", 1)
        .Press("?INSERT")
        .Set("?CAT4:MANUALREF", "REF-1")
        .Press("?OK")
        .Check([&](const WindowView& w) {
            EXPECT_EQ(w.Value("?CAT4:MANUALREF"), "REF-1");
            EXPECT_EQ(w.Value("?TRTYPESTR"), "Cash receipt");
            const int sys = NewestSys();
            EXPECT_EQ(Header(sys, "TrNo").front(), ':');
            EXPECT_EQ(
                One("SELECT count(*) FROM CATRHDRAPPROVAL WHERE CATRSys = " + std::to_string(sys)),
                "1");
        })
        .Press("?CANCEL")
        .Answer(cb::kButtonYes);
    ASSERT_TRUE(h_.Run([this] { CallForm(1); }));
    EXPECT_EQ(GlobalResponse, RequestCancelled);
    EXPECT_EQ(Count("CATRHDR"), "6");
    EXPECT_EQ(Count("CATRDTL"), lines);
    EXPECT_EQ(Count("CATRHDRAPPROVAL"), approvals);
}

// A completion whose write fails gives its number back: the counter is as it was, the header
// keeps its temporary number, the message comes once the transaction has ended (another
// station writes while it is shown), and the next OK takes the very number that was due.
TEST_F(CashReceiptForm, ACompletionThatFailsLeavesNoGapInTheNumbers) {
    struct Case {
        const char* what;
        const char* trigger;                // makes the completion's write fail
        std::vector<std::string> messages;  // the start of each box the user is shown
    };
    const Case cases[] = {
        {"the header's write refused",
         "CREATE TRIGGER refuse_it BEFORE UPDATE ON CATRHDR WHEN substr(NEW.TrNo, 1, 1) <> ':' "
         "BEGIN SELECT RAISE(ABORT, 'numbered headers refused'); END",
         {"Error writing a record of CATRHDR."}},
        {"the counter's write refused",
         "CREATE TRIGGER refuse_it BEFORE UPDATE ON CANUMBERING WHEN OLD.TrType = 'CR' "
         "BEGIN SELECT RAISE(ABORT, 'counter locked'); END",
         {"Error writing a record of CANUMBERING.", "Sequence update failure"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string counter_sql = "SELECT max(NextNo) FROM CANUMBERING WHERE TrType = 'CR'";
        const std::string counter = One(counter_sql);
        ASSERT_NE(counter, "<null>");
        ASSERT_TRUE(cb::testing::RunTriggerSql(db_.db(), c.trigger).ok());
        std::string temporary;
        Harness h;
        Script form =
            h.On("MT_CashInForm")
                .ChooseRow("?TRTYPESTR", 1)
                .Press("?INSERT")
                .Check([&](const WindowView&) { temporary = Header(NewestSys(), "TrNo"); })
                .Press("?OK")
                .Check([&](const WindowView&) { OtherStationWrites(); });
        for (std::size_t i = 0; i < c.messages.size(); ++i) form.Answer(cb::kButtonOk);
        form.Check([&](const WindowView& w) {
                EXPECT_EQ(One(counter_sql), counter);
                EXPECT_EQ(Header(NewestSys(), "TrNo"), temporary);
                EXPECT_EQ(w.Value("?CAT4:TRNO"), temporary);
                ASSERT_TRUE(cb::testing::RunTriggerSql(db_.db(), "DROP TRIGGER refuse_it").ok());
            })
            .Press("?OK");
        ASSERT_TRUE(h.Run([this] { CallForm(1); }));
        const std::vector<std::string> shown = h.MessageTexts();
        ASSERT_EQ(shown.size(), c.messages.size());
        for (std::size_t i = 0; i < shown.size(); ++i)
            EXPECT_EQ(shown[i].rfind(c.messages[i], 0), 0u) << shown[i];
        EXPECT_EQ(GlobalResponse, RequestCompleted);
        EXPECT_EQ(One(counter_sql), std::to_string(std::stoi(counter) + 1));
        const std::string number = Header(NewestSys(), "TrNo");
        EXPECT_EQ(number.substr(number.size() - 5),
                  cb::numbering::CounterText(std::stoi(counter), 5));
    }
}

TEST_F(CashReceiptForm, TheQuickFormOffersTheNextReceipt) {
    Config("CA_QuickForm1", "1");
    h_.On("MT_CashInForm")
        .ChooseRow("?TRTYPESTR", 1)
        .Press("?INSERT")
        .Press("?OK")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Title(), "New Cash Receipt   (New)");
            EXPECT_TRUE(w.Rows("?LIST").empty());
            EXPECT_TRUE(w.Rows("?LIST:2").empty());
            EXPECT_EQ(w.Value("?TRTYPESTR"), "");
            EXPECT_TRUE(w.Disabled("?OK"));
            EXPECT_TRUE(w.Disabled("?PMT_ALLOCATION"));
            EXPECT_TRUE(w.Hidden("?CAT4:EMPLOYEEID"));
            EXPECT_TRUE(w.Focused("?CAT4:TRDATE"));
        })
        .Press("?CANCEL")
        .Answer(cb::kButtonYes);
    ASSERT_TRUE(h_.Run([this] { CallForm(1); }));
    EXPECT_EQ(GlobalResponse, RequestCompleted);
    // The completed voucher stays; the one offered after it was never completed and goes.
    EXPECT_EQ(Count("CATRHDR"), "7");
    EXPECT_EQ(Header(7, "TrNo").substr(0, 2), "CR");
}

TEST_F(CashReceiptForm, WithoutAccessANewReceiptIsRefusedBeforeAnyRowIsWritten) {
    ASSERT_TRUE(
        cb::access::SetRights(db_.db(), "fCashReceipt", "CLERK", kAllFormRights & ~1u).ok());
    h_.Outside().Answer(cb::kButtonOk);
    ASSERT_TRUE(h_.Run([this] { CallForm(1); }));
    EXPECT_EQ(h_.MessageTexts(),
              std::vector<std::string>{"You do not have access to this window."});
    EXPECT_EQ(GlobalResponse, RequestCancelled);
    EXPECT_EQ(Count("CATRHDR"), "6");
}

struct DeleteCase {
    const char* name;
    int sys;
    bool allocated;  // an allocation row is added to the voucher first
    std::vector<int> answers;
    std::vector<std::string> messages;
    bool deleted;
};

TEST_F(CashReceiptForm, DeleteIsRefusedOrConfirmedOnce) {
    const DeleteCase cases[] = {
        {"approved", 3, false, {cb::kButtonOk}, {"It cannot be deleted."}, false},
        {"approval begun", 2, false, {cb::kButtonOk}, {"It cannot be deleted."}, false},
        {"answered No",
         1,
         false,
         {cb::kButtonNo},
         {"Are you sure you want to delete the highlighted record?"},
         false},
        {"allocations",
         1,
         true,
         {cb::kButtonYes, cb::kButtonOk},
         {"Are you sure you want to delete the highlighted record?",
          "Cannot delete this record because payment allocations exist."},
         false},
        {"confirmed",
         1,
         false,
         {cb::kButtonYes},
         {"Are you sure you want to delete the highlighted record?"},
         true},
    };
    for (const DeleteCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.allocated) {
            Exec(
                "INSERT INTO RPPMTALLOCATION (SiteID, CATRSys, CA_DetSys, No_, SchSiteID, SchSys, "
                "SchNo_, Amount)"
                " VALUES ('JKT', 1, 1, 1, 'JKT', 1, 1, 100)");
        }
        Harness h;
        Script outside = h.Outside();
        for (int answer : c.answers) outside.Answer(answer);
        ASSERT_TRUE(h.Run([&] { CallForm(3, c.sys); }));
        EXPECT_EQ(h.MessageTexts(), c.messages);
        EXPECT_EQ(h.OpenedWindows().size(), 0u);
        EXPECT_EQ(GlobalResponse, c.deleted ? RequestCompleted : RequestCancelled);
        EXPECT_EQ(One("SELECT count(*) FROM CATRHDR WHERE CATRSys = " + std::to_string(c.sys)),
                  c.deleted ? "0" : "1");
        if (c.allocated) Exec("DELETE FROM RPPMTALLOCATION WHERE CATRSys = 1");
    }
}

// The server-date rule for a user without the date right: a new receipt's date may lie the
// backdated days before the server date and the postdated days after it, both included.
struct DateCase {
    const char* setting;
    int back;
    int forward;
    int offset;  // the date typed, in days from the server date
    bool accepted;
};

TEST_F(CashReceiptForm, TheServerDateRuleLimitsTheDateOfANewReceipt) {
    ASSERT_TRUE(
        cb::access::SetRights(db_.db(), "fCashReceipt", "CLERK", kAllFormRights & ~0x200u).ok());
    // A period wide enough for every date below.
    const cb::Date today = cb::bruma::ServerDate();
    Exec("UPDATE QYPERIOD SET StartDate = '" + today.AddDays(-40).ToIso() + "', EndDate = '" +
         today.AddDays(40).ToIso() + "' WHERE PeriodID = " + std::to_string(GLO.CURRENTPERIOD));
    const DateCase cases[] = {
        {"1", 3, 0, 0, true}, {"1", 3, 0, -3, true}, {"1", 3, 0, -4, false}, {"1", 3, 0, 1, false},
        {"1", 0, 2, 2, true}, {"1", 0, 2, 3, false}, {"0", 3, 0, -10, true}, {"2", 0, 0, -10, true},
    };
    for (const DateCase& c : cases) {
        SCOPED_TRACE(std::string("setting ") + c.setting + ", back " + std::to_string(c.back) +
                     ", forward " + std::to_string(c.forward) + ", typed " +
                     std::to_string(c.offset));
        Exec("DELETE FROM QYCONFIG");
        Config("CA_ENFORCE_SERVER_DATE", c.setting);
        Config("CashReceiptBackdated", std::to_string(c.back));
        Config("CashReceiptPostdated", std::to_string(c.forward));
        const std::string typed = D6(today.AddDays(c.offset));
        const std::string message = "Transaction Date must be between " +
                                    D6(today.AddDays(-c.back)) + " and " +
                                    D6(today.AddDays(c.forward)) + " for this transaction";
        Harness h;
        Script form = h.On("MT_CashInForm").Set("?CAT4:TRDATE", typed);
        if (!c.accepted) form.Answer(cb::kButtonOk);
        form.Check([&](const WindowView& w) {
                EXPECT_EQ(w.Value("?CAT4:TRDATE"), c.accepted ? typed : "");
            })
            .Press("?CANCEL");
        if (c.offset != 0 || !c.accepted)
            form.Answer(cb::kButtonYes);  // "The record was changed..."
        ASSERT_TRUE(h.Run([this] { CallForm(1); }));
        const std::vector<std::string> shown = h.MessageTexts();
        EXPECT_EQ(std::count(shown.begin(), shown.end(), message), c.accepted ? 0 : 1);
    }
}

}  // namespace
}  // namespace cb::test

namespace cb::test {
namespace {

// Approve and Unapprove on the Approval tab of a voucher under a sequential set without
// groups (voucher 2: approver 1 is BOSS, approver 2 CLERK, who is logged in).
struct ApprovalCase {
    const char* name;
    std::vector<std::string> setup;  // statements that put the rows in the case's state
    int row;                         // the approval row chosen
    std::string caption;             // the button's caption once the row is chosen
    std::vector<std::string> messages;
    std::string approved_after;  // of the chosen row
    std::string tab_after;
};

TEST_F(CashReceiptForm, ApprovalFollowsTheOrderOfASequentialSet) {
    const ApprovalCase cases[] = {
        {"the first approver has not approved",
         {"UPDATE CATRHDRAPPROVAL SET Approved = 0 WHERE CATRSys = 2",
          "UPDATE CATRHDR SET Approved = 0 WHERE CATRSys = 2"},
         2,
         "Approve",
         {"Access denied !|Another user must approve first."},
         "0",
         "Approval"},
        {"the first approver has approved",
         {"UPDATE CATRHDR SET Approved = 0 WHERE CATRSys = 2"},
         2,
         "Approve",
         {},
         "1",
         "Approved"},
        {"the later approver has approved",
         {"UPDATE CATRHDRAPPROVAL SET ApproverID = 'CLERK', Approved = 1 WHERE CATRSys = 2 AND "
          "ApproverNo = 1",
          "UPDATE CATRHDRAPPROVAL SET ApproverID = 'BOSS', Approved = 1 WHERE CATRSys = 2 AND "
          "ApproverNo = 2",
          "UPDATE CATRHDR SET Approved = 1 WHERE CATRSys = 2"},
         1,
         "Unapprove",
         {"Access denied !|Another user must unapprove first."},
         "1",
         "Approved"},
    };
    for (const ApprovalCase& c : cases) {
        SCOPED_TRACE(c.name);
        Exec(
            "UPDATE CATRHDRAPPROVAL SET Approved = 1, ApproverID = CASE ApproverNo WHEN 1 THEN "
            "'BOSS' ELSE 'CLERK'"
            " END WHERE CATRSys = 2");
        Exec("UPDATE CATRHDRAPPROVAL SET Approved = 0 WHERE CATRSys = 2 AND ApproverNo = 2");
        for (const std::string& sql : c.setup) Exec(sql);
        Harness h;
        Script form = h.On("MT_CashInForm")
                          .ChooseTab("?CURRENTTAB", 3)
                          .ChooseRow("?LIST:2", c.row)
                          .Check([&](const WindowView& w) {
                              EXPECT_EQ(w.Text("?APPROVE"), c.caption);
                              EXPECT_TRUE(w.Enabled("?APPROVE"));
                          })
                          .Press("?APPROVE");
        for (std::size_t i = 0; i < c.messages.size(); ++i) form.Answer(cb::kButtonOk);
        // OK on the approved voucher completes it as stored.
        const bool approved = c.tab_after == "Approved";
        form.Check([&](const WindowView& w) { EXPECT_EQ(w.Text("?TAB:5"), c.tab_after); })
            .Press(approved ? "?OK" : "?CANCEL");
        ASSERT_TRUE(h.Run([this] { CallForm(2, 2); }));
        EXPECT_EQ(GlobalResponse, approved ? RequestCompleted : RequestCancelled);
        EXPECT_EQ(h.MessageTexts(), c.messages);
        EXPECT_EQ(One("SELECT Approved FROM CATRHDRAPPROVAL WHERE CATRSys = 2 AND ApproverNo = " +
                      std::to_string(c.row)),
                  c.approved_after);
    }
}

TEST_F(CashReceiptForm, UnapprovingOwnRowWritesTheUserLineToTheExceptionLog) {
    Exec("UPDATE CATRHDRAPPROVAL SET Approved = 1 WHERE CATRSys = 2");
    Exec("UPDATE CATRHDR SET Approved = 1 WHERE CATRSys = 2");
    const std::string number = Header(2, "TrNo");
    h_.On("MT_CashInForm")
        .ChooseTab("?CURRENTTAB", 3)
        .ChooseRow("?LIST:2", 2)
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Text("?TAB:5"), "Approved");
            EXPECT_EQ(w.Text("?APPROVE"), "Unapprove");
            EXPECT_TRUE(w.Disabled("?INSERT"));
            EXPECT_TRUE(w.Disabled("?CAT4:TRDATE"));
        })
        .Press("?APPROVE")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Text("?APPROVE"), "Approve");
            EXPECT_EQ(w.Text("?TAB:5"), "Approval");
        })
        .Press("?CANCEL");
    ASSERT_TRUE(h_.Run([this] { CallForm(2, 2); }));
    EXPECT_EQ(One("SELECT Approved FROM CATRHDRAPPROVAL WHERE CATRSys = 2 AND ApproverNo = 2"),
              "0");
    EXPECT_EQ(Header(2, "Approved"), "0");
    EXPECT_EQ(One("SELECT EventStr FROM QYEXCEPTIONLOG"), "User CLERK unapprove trno: " + number);
}

}  // namespace
}  // namespace cb::test

namespace cb::test {
namespace {

// What another station does while the form is open is seen before the form writes.
TEST_F(CashReceiptForm, WorkOfAnotherStationIsNotWrittenOver) {
    // 1. A remark changed meanwhile: the header is not saved for a new line, and no line
    //    form opens; the refusal comes after the save's transaction has ended.
    {
        Harness h;
        h.On("MT_CashInForm")
            .Check([this](const WindowView&) {
                Exec("UPDATE CATRHDR SET HdrRemarks = 'theirs' WHERE CATRSys = 1");
            })
            .Press("?INSERT")
            .Check([this](const WindowView&) { OtherStationWrites(); })
            .Answer(cb::kButtonOk)
            .Press("?CANCEL");
        ASSERT_TRUE(h.Run([this] { CallForm(2, 1); }));
        ASSERT_EQ(h.MessageTexts().size(), 1u);
        EXPECT_NE(h.MessageTexts()[0].find("changed"), std::string::npos) << h.MessageTexts()[0];
        EXPECT_TRUE(line_requests_.empty());
        EXPECT_EQ(Header(1, "HdrRemarks"), "theirs");
    }
    // 2. Approval begun meanwhile: no new line.
    Exec("DELETE FROM CATRHDRAPPROVAL WHERE CATRSys = 1");
    Exec(
        "INSERT INTO CATRHDRAPPROVAL (SiteID, CATRSys, ApproverNo, ApproverID, Approved, GroupNo) "
        "VALUES"
        " ('JKT', 1, 1, 'BOSS', 0, 1), ('JKT', 1, 2, 'CLERK', 0, 1)");
    {
        Harness h;
        h.On("MT_CashInForm")
            .Check([this](const WindowView&) {
                Exec(
                    "UPDATE CATRHDRAPPROVAL SET Approved = 1 WHERE CATRSys = 1 AND ApproverNo = 1");
            })
            .Press("?INSERT")
            .Answer(cb::kButtonOk)
            .Press("?CANCEL");
        ASSERT_TRUE(h.Run([this] { CallForm(2, 1); }));
        EXPECT_EQ(h.MessageTexts(),
                  std::vector<std::string>{"Cannot insert detail from approved transaction."});
        EXPECT_TRUE(line_requests_.empty());
    }
    // 3. Approved meanwhile: OK shows the voucher as stored and does not save over it.
    Exec("UPDATE CATRHDRAPPROVAL SET Approved = 0 WHERE CATRSys = 1");
    {
        Harness h;
        h.On("MT_CashInForm")
            .ChooseTab("?CURRENTTAB", 2)
            .Set("?CAT4:HDRREMARKS", "mine")
            .Check([this](const WindowView&) {
                Exec("UPDATE CATRHDR SET Approved = 1 WHERE CATRSys = 1");
            })
            .Press("?OK")
            .Answer(cb::kButtonOk)
            .Check([](const WindowView& w) { EXPECT_EQ(w.Value("?CAT4:HDRREMARKS"), "theirs"); })
            .Press("?CANCEL");
        ASSERT_TRUE(h.Run([this] { CallForm(2, 1); }));
        EXPECT_EQ(h.MessageTexts(), std::vector<std::string>{
                                        "This voucher was approved meanwhile. It was not saved."});
        EXPECT_EQ(Header(1, "HdrRemarks"), "theirs");
        EXPECT_EQ(GlobalResponse, RequestCancelled);
    }
}

TEST_F(CashReceiptForm, ImmediateApproveApprovesTheLoginsRowAtCompletion) {
    GLO.CAIMMEDIATEAPPROVE = 1;
    h_.On("MT_CashInForm")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Value("?LOC:IMMEDIATEAPPROVE"), "1");
            EXPECT_TRUE(w.Enabled("?LOC:IMMEDIATEAPPROVE"));
        })
        .ChooseRow("?TRTYPESTR", 1)
        .Press("?INSERT")
        .Press("?INSERT")
        .Press("?OK");
    ASSERT_TRUE(h_.Run([this] { CallForm(1); }));
    EXPECT_EQ(GlobalResponse, RequestCompleted);
    const int sys = NewestSys();
    EXPECT_EQ(One("SELECT ApproverID || ':' || Approved FROM CATRHDRAPPROVAL WHERE CATRSys = " +
                  std::to_string(sys)),
              "CLERK:1");
    EXPECT_EQ(Header(sys, "Approved"), "1");
    EXPECT_EQ(Header(sys, "TrNo").substr(0, 2), "CR");
}

}  // namespace
}  // namespace cb::test

namespace cb::test {
namespace {

TEST_F(CashReceiptForm, TheCaptionFollowsTheRequestAndAViewedReceiptIsNotWritten) {
    const std::string number = Header(1, "TrNo");
    const std::string changed_by = Header(1, "coalesce(ChangeLoginID, '')");
    struct Case {
        int request;
        std::string title;
        bool type_drop_shown;  // the new voucher's drop, else the saved voucher's
    };
    for (const Case& c : {Case{1, "New Cash Receipt   (New)", true},
                          Case{2, "Change/View Cash Receipt   (" + number + ")", false},
                          Case{6, "View Record", false}}) {
        SCOPED_TRACE(c.request);
        Harness h;
        Script form = h.On("MT_CashInForm").Check([&](const WindowView& w) {
            EXPECT_EQ(w.Title(), c.title);
            EXPECT_EQ(w.Visible("?TRTYPESTR"), c.type_drop_shown);
            EXPECT_EQ(w.Visible("?TRTYPESTR2"), !c.type_drop_shown);
            EXPECT_EQ(w.Enabled("?LOC:IMMEDIATEAPPROVE"), c.request == 1);
        });
        if (c.request == 6)
            form.Press("?OK");
        else
            form.Press("?CANCEL");
        ASSERT_TRUE(h.Run([&] { CallForm(c.request, c.request == 1 ? 0 : 1); }));
        EXPECT_EQ(GlobalResponse, RequestCancelled);
    }
    EXPECT_EQ(Count("CATRHDR"), "6");
    EXPECT_EQ(Header(1, "coalesce(ChangeLoginID, '')"), changed_by);
}

}  // namespace
}  // namespace cb::test

namespace cb::test {
namespace {

// The relation text of the chosen line: partner, account, remarks and couple number joined by
// ", ", by whether the line has a partner, whether its account's contra list fixes the account
// and whether it has remarks.
struct RelationCase {
    const char* customer;
    int fixed;
    const char* remarks;
    std::string text;  // {N} the customer's name, {A} the account's description
};

TEST_F(CashReceiptForm, TheRelationTextOfTheChosenLine) {
    const std::string name = One("SELECT CustName FROM ARCUSTOMER WHERE CustID = 'C002'");
    const std::string account = One("SELECT LongDesc FROM GLCOA WHERE COAID = 1401");
    const RelationCase cases[] = {
        {"C002", 0, "Cash", "{N}, {A}, Cash, CPL-1"},
        {"C002", 0, "", "{N}, {A}, CPL-1"},
        {"C002", 1, "Cash", "{N}, Cash, CPL-1"},
        {"C002", 1, "", "{N}, CPL-1"},
        {"", 1, "", ", CPL-1"},
        {"", 0, "Cash", "{A}, Cash, CPL-1"},
        {"", 0, "", "{A}, CPL-1"},
        // A partner no longer on file: no text.
        {"GONE", 0, "Cash", ""},
    };
    for (const RelationCase& c : cases) {
        std::string expected = c.text;
        for (const auto& [mark, value] :
             {std::pair<std::string, std::string>{"{N}", name}, {"{A}", account}}) {
            if (const auto at = expected.find(mark); at != std::string::npos)
                expected.replace(at, mark.size(), value);
        }
        SCOPED_TRACE(expected);
        Exec(std::string("UPDATE CATRDTL SET CustomerID = '") + c.customer + "', Remarks = '" +
             c.remarks + "', CoupleTRNo = 'CPL-1' WHERE CATRSys = 1");
        Exec("UPDATE CACONTRAACCLIST SET FixedCOAID = " + std::to_string(c.fixed) +
             " WHERE COAID = 1401");
        Harness h;
        h.On("MT_CashInForm")
            .ChooseRow("?LIST", 1)
            .Check([&](const WindowView& w) { EXPECT_EQ(w.Value("?HUBUNGAN"), expected); })
            .Press("?CANCEL");
        ASSERT_TRUE(h.Run([this] { CallForm(2, 1); }));
    }
}

}  // namespace
}  // namespace cb::test

namespace cb::test {
namespace {

// The approval row shown first is the one the button acts on, without choosing it again.
TEST_F(CashReceiptForm, TheFirstApprovalRowIsApprovedWithoutChoosingIt) {
    h_.On("MT_CashInForm")
        .ChooseTab("?CURRENTTAB", 3)
        .Check([](const WindowView& w) {
            ASSERT_EQ(w.Rows("?LIST:2").size(), 1u);
            EXPECT_EQ(w.Rows("?LIST:2")[0][0], "");  // the "A" column holds only the icon
            EXPECT_EQ(w.Text("?APPROVE"), "Approve");
        })
        .Press("?APPROVE")
        .Check([](const WindowView& w) { EXPECT_EQ(w.Text("?TAB:5"), "Approved"); })
        .Press("?OK");
    ASSERT_TRUE(h_.Run([this] { CallForm(2, 1); }));
    EXPECT_EQ(h_.MessageTexts(), std::vector<std::string>{});
    EXPECT_EQ(One("SELECT Approved FROM CATRHDRAPPROVAL WHERE CATRSys = 1"), "1");
    EXPECT_EQ(Header(1, "Approved"), "1");
    EXPECT_EQ(GlobalResponse, RequestCompleted);
}

}  // namespace
}  // namespace cb::test
