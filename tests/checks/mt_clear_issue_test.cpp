// The clear-or-cancel-issued-checks list and its header form driven as a user would, on the
// demo company's two such vouchers (one approved that cleared and cancelled the posted issue's
// checks, one new that clears CK-200006 of an approved issue): the list's buttons by state and
// period (Insert never enabled), its approval refusals, post, unpost, void and the printed
// voucher; in the form the date and type rules, a hand-made number, the employee without a
// pick list, checks cleared and cancelled with the line following them, OK against the checks'
// total, the approval refusals, the unapprove guards with the log lines, the immediate approval
// held by the approval order, and the delete.
#include "checks/mt_clear_issue.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "common/header_forms.h"
#include "platform/access/access.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/db/routines.h"
#include "platform/db/suite_routines.h"
#include "platform/report/report_test_support.h"
#include "platform/runtime/decimal.h"
#include "platform/runtime/message.h"
#include "support/fixtures/query_texts.h"
#include "vouchers/voucher_list_fixture.h"

namespace cb::test {
namespace {

using cb::bruma::RequestCancelled;
using cb::bruma::RequestCompleted;
using Texts = std::vector<std::string>;

constexpr std::uint32_t kAllListRights = 0x7FFF;
constexpr std::uint32_t kAllFormRights = 0xFFF;
constexpr const char* kApproved = "Clearing of CK-200003, CK-200004 cancelled";
constexpr const char* kNew = "Clearing of CK-200006 (new)";
constexpr const char* kLeave = "The record was changed. Leave without saving the changes?";
constexpr const char* kDiscrepancy =
    "Check amount is not same with voucher total.|Discrepancy in home currency 1 is IDR ";

class ClearIssue : public VoucherListTest {
  public:
    ClearIssue() : VoucherListTest("CancelIssuedChecks", false) {}
    void SetUp() override {
        VoucherListTest::SetUp();
        LogIn(kAllListRights);
        ASSERT_TRUE(
            cb::access::SetRights(db_.db(), "fCancelIssueChecks", "CLERK", kAllFormRights).ok());
        ASSERT_TRUE(cb::access::SetRights(db_.db(), "CAChecksDtl", "CLERK", 0xF).ok());
        ASSERT_EQ(cb::access::Login("CLERK", "clerk-pw"), cb::access::LoginResult::Accepted);
        cb::RegisterClearIssueWindows();
        cb::db::RegisterSuiteRoutines([] { return GLO.CURRENTLOGIN.str(); });
        const cb::Date today = cb::Date::Today();
        GLO.CURRENTSITEID = "JKT";
        GLO.CURRENTENTITYID = "E01";
        GLO.CCY1 = "IDR";
        GLO.CCY2 = "USD";
        GLO.CACURRENTXRPERIOD = (today.Year() % 100) * 100 + today.Month();
        GLO.CAIMMEDIATEAPPROVE = 0;
        GLO.CANOTCOPY = 0;
        // The line form of a clearing: a line of the issued-checks account, and with it a
        // check row clearing CK-200007 for check_amount_.
        cb::RegisterLineForm("MT_Detail1", [this](int flag) {
            EXPECT_EQ(flag, 0);
            if (GlobalRequest != 1) {
                GlobalResponse = RequestCancelled;
                return;
            }
            const std::string sys = std::to_string(CAT4.CATRSys);
            Exec(
                "INSERT INTO CATRDTL (SiteID, CATRSys, CA_DetSys, ListID, COAID, DC, Amount, "
                "AmountCA, Amount1, Amount2, CurrencyID, SupplierID, XRRateAcc, XRRateCA, "
                "EntityID, Remarks) VALUES ('JKT', " +
                sys + ", 1, 'AP-ADV', 1303, 'D', " + line_amount_ + ", " + line_amount_ + ", " +
                line_amount_ + ", 0, 'IDR', 'S001', 1, 1, 'E01', 'CK-200007 cleared')");
            if (!check_amount_.empty()) {
                Exec(
                    "INSERT INTO CACHECKDTL (SiteID, CATRSys, CA_DetSys, ChkNo, TransID, Amount, "
                    "Amount1, EntityID, CurrencyID) VALUES ('JKT', " +
                    sys + ", 1, 'CK-200007', 6, " + check_amount_ + ", " + check_amount_ +
                    ", 'E01', 'IDR')");
            }
            GlobalResponse = RequestCompleted;
        });
    }
    void TearDown() override {
        cb::RegisterLineForm("MT_Detail1", {});
        cb::RegisterHeaderForm("MT_ClearIssueForm", {});
        VoucherListTest::TearDown();
    }
    Texts Query(const std::string& sql) { return cb::testing::QueryTexts(db_.db(), sql); }
    int SysOf(const std::string& remarks) {
        return std::stoi(One("SELECT CATRSys FROM CATRHDR WHERE HdrRemarks = '" + remarks + "'"));
    }
    std::string Key(const std::string& remarks) {
        return "SiteID = 'JKT' AND CATRSys = " + std::to_string(SysOf(remarks));
    }
    // The voucher's row in the list (date order, then the order they were made).
    int RowOf(const std::string& remarks) {
        return std::stoi(One("SELECT count(*) FROM CATRHDR WHERE DocType = '7' AND CATRSys <= " +
                             std::to_string(SysOf(remarks))));
    }
    // The voucher `remarks` in the header buffer, and its form opened for `request`.
    void CallForm(const std::string& remarks, int request = cb::bruma::ChangeRecord) {
        CAT4.Clear();
        CAT4.SiteID = "JKT";
        CAT4.CATRSys = SysOf(remarks);
        ASSERT_EQ(Access::CATRHDR.GetByKey(CATRHDR_Record::KEY1), 0);
        GlobalRequest = request;
        MT_ClearIssueForm();
    }
    static void CallNew() {
        CAT4.Clear();
        GlobalRequest = cb::bruma::InsertRecord;
        MT_ClearIssueForm();
    }
    int NewestSys() {
        return std::stoi(One("SELECT max(CATRSys) FROM CATRHDR WHERE DocType = '7'"));
    }
    static std::string D6(cb::Date d) {
        char text[16];
        std::snprintf(text, sizeof text, "%02d-%02d-%04d", d.Day(), d.Month(), d.Year());
        return text;
    }
    std::string line_amount_ = "900000";
    std::string check_amount_;
};

// --- The list ---------------------------------------------------------------------------------

TEST_F(ClearIssue, TheListsButtonsFollowTheVouchersStateAndInsertIsNeverEnabled) {
    struct Case {
        const char* remarks;
        bool approve, post, void_, remarks_button;
    };
    const Case cases[] = {{kNew, true, false, true, true}, {kApproved, false, true, false, true}};
    auto list = h_.On("MT_ClearIssue");
    list.Check([](const WindowView& w) {
        EXPECT_EQ(w.Title(), "Clear/Cancel Issued Checks");
        EXPECT_EQ(w.Rows("?LIST").size(), 2u);
        EXPECT_TRUE(w.Enabled("?WIZARD"));
    });
    for (const Case& c : cases) {
        list.ChooseRow("?LIST", RowOf(c.remarks)).Check([c](const WindowView& w) {
            SCOPED_TRACE(c.remarks);
            EXPECT_TRUE(w.Disabled("?INSERT"));
            EXPECT_TRUE(w.Enabled("?CHANGE"));
            EXPECT_EQ(w.Enabled("?APPROVE"), c.approve);
            EXPECT_EQ(w.Enabled("?POSTED"), c.post);
            EXPECT_EQ(w.Text("?POSTED"), "&Post");
            EXPECT_EQ(w.Enabled("?VOID"), c.void_);
            EXPECT_EQ(w.Enabled("?BUTTON15"), c.remarks_button);
            EXPECT_TRUE(w.Enabled("?PREVIEW"));
        });
    }
    list.Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_ClearIssue));
}

// The period rule by period, and a list without rows: Insert is held in all of them, the
// wizard waits with its tip, an empty list offers nothing that needs a voucher.
TEST_F(ClearIssue, ThePeriodRuleAndAnEmptyList) {
    struct Case {
        const char* what;
        const char* update;
        bool change, del, post;
    };
    const Case cases[] = {
        {"open", "UPDATE QYPERIOD SET CAStatus = 0, StartingPeriod_ = 0", true, true, true},
        {"starting", "UPDATE QYPERIOD SET CAStatus = 0, StartingPeriod_ = 1", false, false, true},
        {"closed", "UPDATE QYPERIOD SET CAStatus = 1, StartingPeriod_ = 0", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Exec(std::string(c.update) + " WHERE PeriodID = " + std::to_string(GLO.CURRENTPERIOD));
        Harness h;
        h.On("MT_ClearIssue")
            .ChooseRow("?LIST", RowOf(kApproved))
            .Check([&c](const WindowView& w) {
                EXPECT_TRUE(w.Disabled("?INSERT"));
                EXPECT_TRUE(w.Enabled("?WIZARD"));
                EXPECT_EQ(w.Enabled("?CHANGE"), c.change);
                EXPECT_EQ(w.Enabled("?DELETE"), c.del);
                EXPECT_EQ(w.Enabled("?POSTED"), c.post);
                // A period not open holds the row's own actions; Print stays.
                EXPECT_EQ(w.Enabled("?APPROVE") || w.Enabled("?VOID"), false);
                EXPECT_TRUE(w.Enabled("?PRINT"));
            })
            .Press("?EXIT");
        ASSERT_TRUE(h.Run(MT_ClearIssue));
    }
    Exec("UPDATE QYPERIOD SET CAStatus = 0, StartingPeriod_ = 0");
    Exec("DELETE FROM CATRHDR WHERE DocType = '7'");
    Harness h;
    h.On("MT_ClearIssue")
        .Check([](const WindowView& w) {
            EXPECT_TRUE(w.Rows("?LIST").empty());
            for (const char* c : {"?INSERT", "?PREVIEW", "?APPROVE", "?PRINT", "?POSTED",
                                  "?BUTTON15", "?VOID", "?CHANGETRNO"})
                EXPECT_FALSE(w.Enabled(c)) << c;
            EXPECT_TRUE(w.Enabled("?WIZARD"));
        })
        .Press("?EXIT");
    ASSERT_TRUE(h.Run(MT_ClearIssue));
}

// The approval refusals, each from the list and from the form, each leaving the login's row
// unapproved; undone, the voucher is approved.
TEST_F(ClearIssue, EachApprovalRefusalFromTheListAndTheForm) {
    const std::string key = Key(kNew);
    const std::string number = Header(SysOf(kNew), "TrNo");
    struct Case {
        const char* what;
        std::string setup, undo;
        std::string message;
    };
    const Case cases[] = {
        {"malformed number", "UPDATE CATRHDR SET TrNo = ':77' WHERE " + key,
         "UPDATE CATRHDR SET TrNo = '" + number + "' WHERE " + key,
         "Cannot approve document with malformed transaction number (:nnn...)."},
        {"negative",
         "UPDATE CATRDTL SET Amount1 = -900000 WHERE " + key +
             ";UPDATE CATRHDR SET Amount = -900000 WHERE " + key,
         "UPDATE CATRDTL SET Amount1 = 900000 WHERE " + key +
             ";UPDATE CATRHDR SET Amount = 900000 WHERE " + key,
         "Cannot approve document with negative amount."},
        {"no account", "UPDATE CATRDTL SET COAID = 0 WHERE " + key,
         "UPDATE CATRDTL SET COAID = 1303 WHERE " + key,
         "Access denied !|One or more detail(s) has no COA ID."},
        {"another entity", "UPDATE CACHECKDTL SET EntityID = 'E02' WHERE " + key,
         "UPDATE CACHECKDTL SET EntityID = 'E01' WHERE " + key,
         "Cannot approve document !|Entity header must be same with entity check(s)."},
        {"checks 0.0001 more", "UPDATE CACHECKDTL SET Amount1 = 900000.0001 WHERE " + key,
         "UPDATE CACHECKDTL SET Amount1 = 900000 WHERE " + key,
         std::string(kDiscrepancy) + "0.0001"},
    };
    const auto statements = [this](const std::string& sql) {
        std::size_t from = 0;
        while (from < sql.size()) {
            const std::size_t end = sql.find(';', from);
            Exec(sql.substr(from, end == std::string::npos ? std::string::npos : end - from));
            if (end == std::string::npos) break;
            from = end + 1;
        }
    };
    const std::string own_row =
        "SELECT Approved FROM CATRHDRAPPROVAL WHERE ApproverID = 'CLERK' AND " + key;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        statements(c.setup);
        Harness list;
        list.On("MT_ClearIssue")
            .ChooseRow("?LIST", RowOf(kNew))
            .Press("?APPROVE")
            .Answer(cb::kButtonOk)
            .Press("?EXIT");
        ASSERT_TRUE(list.Run(MT_ClearIssue));
        EXPECT_EQ(list.MessageTexts(), Texts{c.message});
        EXPECT_EQ(One(own_row), "0");
        Harness form;
        form.On("MT_ClearIssueForm")
            .ChooseTab("?CURRENTTAB", 3)
            .ChooseRow("?LIST:2", 1)
            .Press("?APPROVE")
            .Answer(cb::kButtonOk)
            .Press("?CANCEL");
        ASSERT_TRUE(form.Run([this] { CallForm(kNew); }));
        EXPECT_EQ(form.MessageTexts(), Texts{c.message});
        EXPECT_EQ(One(own_row), "0");
        statements(c.undo);
    }
    Harness h;
    h.On("MT_ClearIssue").ChooseRow("?LIST", RowOf(kNew)).Press("?APPROVE").Press("?EXIT");
    ASSERT_TRUE(h.Run(MT_ClearIssue));
    EXPECT_TRUE(h.MessageTexts().empty()) << h.MessageTexts().front();
    EXPECT_EQ(Header(SysOf(kNew), "Approved"), "1");
}

TEST_F(ClearIssue, TheListPostsUnpostsAndVoids) {
    auto list = h_.On("MT_ClearIssue");
    list.ChooseRow("?LIST", RowOf(kApproved)).Press("?POSTED");
    h_.On("MT_Posting").ChooseRow("?BATCHIDSTR", 1).Press("?OK");
    list.Check([&](const WindowView& w) {
            EXPECT_EQ(w.Text("?POSTED"), "&Unpost");
            EXPECT_EQ(Header(SysOf(kApproved), "Posted"), "1");
            EXPECT_TRUE(w.Disabled("?BUTTON15"));
        })
        .Press("?POSTED")
        .Check([&](const WindowView& w) {
            EXPECT_EQ(w.Text("?POSTED"), "&Post");
            EXPECT_EQ(Header(SysOf(kApproved), "Posted"), "0");
        })
        .ChooseRow("?LIST", RowOf(kNew))
        .Press("?VOID")
        .Answer(cb::kButtonYes)
        .Check([](const WindowView& w) {
            EXPECT_FALSE(w.Enabled("?VOID"));
            EXPECT_FALSE(w.Enabled("?APPROVE"));
        })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_ClearIssue));
    EXPECT_EQ(h_.MessageTexts(), Texts{"Are you sure you want to void this record ?|Voided records "
                                       "can not be restored."});
    EXPECT_EQ(Header(SysOf(kNew), "Void_"), "1");
    EXPECT_EQ(Header(SysOf(kNew), "ChangeLoginID"), "CLERK");
    // The void voucher gives its check free: CK-200006 is no longer cleared.
    EXPECT_EQ(Query("SELECT count(*) FROM CACHECKS WHERE ChkNo = 'CK-200006' AND "
                    "Date_Cleared IS NULL"),
              Texts{"1"});
}

class ClearIssuePrint : public ClearIssue {
  protected:
    void SetUp() override {
        ClearIssue::SetUp();
        folder_.CopyShipped("2000007.json");
        folder_.CopyShipped("report_index.json");
    }
    cb::testing::ReportFolder folder_;
};

TEST_F(ClearIssuePrint, ThePrintedVoucherHoldsItsNumberAndItsChecksWithTheirKind) {
    const int sys = SysOf(kApproved);
    h_.On("MT_ClearIssue").ChooseRow("?LIST", RowOf(kApproved)).Press("?PRINT").Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_ClearIssue));
    EXPECT_TRUE(h_.Messages().empty()) << h_.MessageTexts().front();
    const auto printed = h_.Printed();
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].document.title, "CA Cancel Issue Checks");
    const std::string text = cb::testing::PdfBytesText(printed[0].bytes, folder_.out() / "clear");
    for (const std::string& expected :
         {Header(sys, "TrNo"), std::string("CK-200003"), std::string("CK-200004"),
          std::string("Clear Issued"), std::string("Cancel Issued"), std::string("2,000,000.00")}) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    }
    EXPECT_EQ(text.find("CK-200006"), std::string::npos);  // only the chosen voucher
    EXPECT_EQ(Header(sys, "Printed"), "1");
}

// --- The form ---------------------------------------------------------------------------------

TEST_F(ClearIssue, TheFormOpensForAChangeWithItsCaptionRightsAndLocks) {
    Harness h;
    h.On("MT_ClearIssueForm")
        .Check([&](const WindowView& w) {
            EXPECT_EQ(w.Title(),
                      "Change/View Cancel Issued Checks  (" + Header(SysOf(kNew), "TrNo") + ")");
            EXPECT_TRUE(w.Disabled("?TRTYPESTR2"));
            EXPECT_TRUE(w.Enabled("?CHECKS"));
            EXPECT_TRUE(w.Disabled("?LOC:IMMEDIATEAPPROVE"));
            // Its check row takes a check further: no line in or out.
            EXPECT_TRUE(w.Disabled("?INSERT"));
            EXPECT_TRUE(w.Disabled("?DELETE"));
            EXPECT_TRUE(w.Enabled("?CHANGE"));
            EXPECT_TRUE(w.Enabled("?CAT4:HDRREMARKS"));
        })
        .Press("?CANCEL");
    ASSERT_TRUE(h.Run([this] { CallForm(kNew); }));
    // The approved one keeps its header too.
    Harness approved;
    approved.On("MT_ClearIssueForm")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Text("?TAB:5"), "Approved");
            for (const char* c :
                 {"?CAT4:MANUALREF", "?CAT4:HDRREMARKS", "?CAT4:TRDATE", "?CAT4:ENTITYID",
                  "?CAT4:TRNO", "?CAT4:ADVANCE_", "?INSERT", "?DELETE"})
                EXPECT_TRUE(w.Disabled(c)) << c;
        })
        .Press("?CANCEL");
    ASSERT_TRUE(approved.Run([this] { CallForm(kApproved); }));
    // Approved without a check row: only the remark fields are closed.
    Exec("DELETE FROM CACHECKDTL WHERE " + Key(kApproved));
    Harness unchecked;
    unchecked.On("MT_ClearIssueForm")
        .Check([](const WindowView& w) {
            for (const char* c : {"?CAT4:MANUALREF", "?CAT4:HDRREMARKS", "?INSERT", "?DELETE"})
                EXPECT_TRUE(w.Disabled(c)) << c;
            for (const char* c : {"?CAT4:TRDATE", "?CAT4:ADVANCE_", "?CHANGE"})
                EXPECT_TRUE(w.Enabled(c)) << c;
        })
        .Press("?CANCEL");
    ASSERT_TRUE(unchecked.Run([this] { CallForm(kApproved); }));
    // Without the Check right (slot 9) the button is hidden; without TrDate (slot 12) the date
    // is read-only; without PmtAllocation (slot 10) its button is hidden.
    ASSERT_TRUE(cb::access::SetRights(db_.db(), "fCancelIssueChecks", "CLERK",
                                      kAllFormRights & ~(1u << 8) & ~(1u << 9) & ~(1u << 11))
                    .ok());
    ASSERT_EQ(cb::access::Login("CLERK", "clerk-pw"), cb::access::LoginResult::Accepted);
    Harness h2;
    h2.On("MT_ClearIssueForm")
        .Check([](const WindowView& w) {
            EXPECT_TRUE(w.Hidden("?CHECKS"));
            EXPECT_TRUE(w.Hidden("?PMT_ALLOCATION"));
            EXPECT_FALSE(w.Hidden("?COSTCENTER"));
            EXPECT_TRUE(w.ReadOnly("?CAT4:TRDATE") || w.Disabled("?CAT4:TRDATE"));
        })
        .Press("?CANCEL");
    ASSERT_TRUE(h2.Run([this] { CallForm(kNew); }));
}

// The Approve button's first state is the login's own row of this voucher, whatever row the
// approval buffer held before (here the login's approved row of the other voucher).
TEST_F(ClearIssue, TheApproveButtonStartsFromTheLoginsOwnRow) {
    Harness h;
    h.On("MT_ClearIssueForm")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Text("?APPROVE"), "Approve");
            EXPECT_TRUE(w.Enabled("?APPROVE"));
        })
        .Press("?CANCEL");
    ASSERT_TRUE(h.Run([this] {
        CAT3.Clear();
        CAT3.SiteID = "JKT";
        CAT3.CATRSys = SysOf(kApproved);
        CAT3.ApproverID = "CLERK";
        ASSERT_EQ(Access::CATRHDRAPPROVAL.GetByKey(CATRHDRAPPROVAL_Record::KEY2), 0);
        ASSERT_EQ(CAT3.Approved, 1);
        CallForm(kNew);
    }));
}

// The date of a saved voucher: within the period, never before its checks' latest effective
// date, not changed at all once it has a check; without checks a new date takes its rate
// period again, and a voucher with lines is told to reopen.
TEST_F(ClearIssue, TheDateRules) {
    const cb::Date today = cb::Date::Today();
    const cb::Date tenth = cb::Date::FromYmd(today.Year(), today.Month(), 10);
    const std::string key = Key(kNew);
    const Texts period = Query("SELECT StartDate, EndDate FROM QYPERIOD WHERE PeriodID = " +
                               std::to_string(GLO.CURRENTPERIOD));
    ASSERT_EQ(period.size(), 1u);
    const cb::Date start = *cb::Date::TryParseIso(period[0].substr(0, 10));
    const cb::Date end = *cb::Date::TryParseIso(period[0].substr(period[0].find('|') + 1, 10));
    const std::string rate_period = One("SELECT XRPeriod FROM CATRHDR WHERE " + key);
    struct Case {
        const char* what;
        std::vector<std::string> setup;
        cb::Date typed;
        Texts messages;
        cb::Date stored;
        bool ok = true;  // OK ends it; false: OK stays closed and the user leaves
    };
    const Case cases[] = {
        {"outside the period",
         {},
         end.AddDays(1),
         {"Transaction Date must be between " + D6(start) + " and " + D6(end) + " for this period"},
         tenth.AddDays(2)},
        {"before the check's effective date",
         {},
         tenth.AddDays(-1),
         {"Date must be equal or greater than effective date of check " + D6(tenth) + "."},
         tenth.AddDays(2)},
        {"after it, but the voucher has a check",
         {},
         tenth.AddDays(1),
         {"Can not change because this transaction already have check"},
         tenth.AddDays(2)},
        // Without checks the line is left at 0, so that OK finds the totals agree.
        {"no check",
         {"DELETE FROM CACHECKDTL WHERE " + key, "UPDATE CATRDTL SET Amount1 = 0 WHERE " + key},
         tenth.AddDays(1),
         {"Changes will be refreshed after window is reopened"},
         tenth.AddDays(1)},
        // (Last: the rate stays away.)
        {"no check, and the period has no rate",
         {"DELETE FROM CACHECKDTL WHERE " + key, "UPDATE CATRDTL SET Amount1 = 0 WHERE " + key,
          "DELETE FROM QYXRATE WHERE Ccy1 = 'IDR' AND Ccy2 = 'USD' AND XRPeriod = (SELECT "
          "XRPeriod FROM CATRHDR WHERE " +
              key + ")"},
         tenth.AddDays(1),
         {"2nd currency rate for period " + rate_period + " unavailable.",
          "There is no appropriate Exchange Rate ID for this type.", kLeave},
         tenth.AddDays(2),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Exec("UPDATE CACHECKDTL SET Date_Effective = '" + tenth.ToIso() + "' WHERE " + key);
        Exec("UPDATE CATRHDR SET TrDate = '" + tenth.AddDays(2).ToIso() + "' WHERE " + key);
        for (const std::string& sql : c.setup) Exec(sql);
        Harness h;
        auto form = h.On("MT_ClearIssueForm");
        form.Set("?CAT4:TRDATE", D6(c.typed));
        for (std::size_t i = 0; i < c.messages.size() - (c.ok ? 0 : 1); ++i)
            form.Answer(cb::kButtonOk);
        if (c.ok) {
            form.Press("?OK");
        } else {
            // Without a rate OK stays closed: the user leaves the voucher as it was.
            form.Check([](const WindowView& w) { EXPECT_TRUE(w.Disabled("?OK")); })
                .Press("?CANCEL")
                .Answer(cb::kButtonYes);
        }
        ASSERT_TRUE(h.Run([this] { CallForm(kNew); }));
        EXPECT_EQ(h.MessageTexts(), c.messages);
        EXPECT_EQ(Header(SysOf(kNew), "TrDate"), c.stored.ToIso());
    }
}

// Another rate period typed on a voucher with lines: the database computes the lines and the
// totals again at its rates, with the period; the form tells the user to reopen it.
TEST_F(ClearIssue, ANewRatePeriodRecomputesTheLinesWithIt) {
    const int sys = SysOf(kNew);
    const cb::Date today = cb::Date::Today();
    const int tax_period = (today.Year() % 100) * 100 + 50 + today.Month();
    const std::string line = "SELECT Amount2 FROM CATRDTL WHERE " + Key(kNew);
    const std::string before = Query(line).at(0);
    Harness h;
    h.On("MT_ClearIssueForm")
        .Set("?CAT4:XRPERIOD", std::to_string(tax_period))
        .Answer(cb::kButtonOk)
        .Check([](const WindowView& w) { EXPECT_TRUE(w.Disabled("?INSERT")); })
        .Press("?CANCEL");
    ASSERT_TRUE(h.Run([this] { CallForm(kNew); }));
    EXPECT_EQ(h.MessageTexts(), Texts{"Changes will be refreshed after window is reopened."});
    EXPECT_EQ(Header(sys, "XRPeriod"), std::to_string(tax_period));
    EXPECT_NE(Query(line).at(0), before);
    EXPECT_EQ(Query("SELECT Amount2 FROM CATRHDR WHERE " + Key(kNew)), Query(line));
}

// On a new voucher the type stays once it has a line: "check(s)" when the first line carries
// a check, "detail(s)" otherwise; the old type comes back.
TEST_F(ClearIssue, TheTypeStaysOnceTheVoucherHasALine) {
    Exec(
        "INSERT INTO CATRTYPE (TrType, COAID, Description, Numbering, DocType, AppSetID, Checks_, "
        "System_, DefaultXRType, CL, Code) SELECT 'CIC2', COAID, 'Clear issued checks 2', "
        "Numbering, DocType, AppSetID, Checks_, System_, DefaultXRType, CL, Code FROM CATRTYPE "
        "WHERE TrType = 'CIC'");
    Exec("INSERT INTO CATRTYPEUSERS (TrType, LoginID) VALUES ('CIC2', 'CLERK')");
    struct Case {
        const char* check;  // the line's check amount, "" none
        const char* message;
    };
    for (const Case& c :
         {Case{"", "Cannot change transaction type. This transaction has detail(s)"},
          Case{"900000",
               "Cannot change transaction type. This transaction has "
               "check(s)"}}) {
        SCOPED_TRACE(c.message);
        check_amount_ = c.check;
        Harness h;
        h.On("MT_ClearIssueForm")
            .ChooseRow("?TRTYPESTR", 1)
            .Press("?INSERT")
            .ChooseRow("?TRTYPESTR", 2)
            .Answer(cb::kButtonOk)
            .Check([](const WindowView& w) {
                EXPECT_EQ(w.Value("?TRTYPESTR"), "Clear or cancel issued checks");
            })
            .Press("?CANCEL")
            .Answer(cb::kButtonYes);
        ASSERT_TRUE(h.Run(CallNew));
        EXPECT_EQ(h.MessageTexts(), (Texts{c.message, kLeave}));
        EXPECT_EQ(One("SELECT count(*) FROM CATRHDR WHERE TrType = 'CIC2'"), "0");
    }
}

// A type numbered by hand takes no number another voucher has.
TEST_F(ClearIssue, AHandMadeNumberTakenElsewhereIsEmptied) {
    const std::string taken = Header(SysOf(kApproved), "TrNo");
    Exec("UPDATE CATRTYPE SET Numbering = '1' WHERE TrType = 'CIC'");
    Harness h;
    h.On("MT_ClearIssueForm")
        .ChooseRow("?TRTYPESTR", 1)
        .Check([](const WindowView& w) { EXPECT_FALSE(w.ReadOnly("?CAT4:TRNO")); })
        .Set("?CAT4:TRNO", taken)
        .Answer(cb::kButtonOk)
        .Check([](const WindowView& w) { EXPECT_EQ(w.Value("?CAT4:TRNO"), ""); })
        .Press("?CANCEL")
        .Answer(cb::kButtonYes);
    ASSERT_TRUE(h.Run(CallNew));
    EXPECT_EQ(h.MessageTexts(), (Texts{"Transaction No already exists", kLeave}));
}

// The employee is looked up as typed: an unknown one is emptied (no pick list opens), a known
// one shows the name.
TEST_F(ClearIssue, TheEmployeeOpensNoList) {
    Harness h;
    h.On("MT_ClearIssueForm")
        .Press("?CAT4:ADVANCE_")
        .Set("?CAT4:EMPLOYEEID", "NOBODY")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Value("?CAT4:EMPLOYEEID"), "");
            EXPECT_EQ(w.Value("?EMPSTR"), "");
        })
        .Press("?CALLLOOKUP")
        .Set("?CAT4:EMPLOYEEID", "EMP002")
        .Check([](const WindowView& w) { EXPECT_EQ(w.Value("?EMPSTR"), "Siti Rahmawati"); })
        .Press("?OK");
    ASSERT_TRUE(h.Run([this] { CallForm(kNew); }));
    EXPECT_TRUE(h.MessageTexts().empty()) << h.MessageTexts().front();
    EXPECT_EQ(Header(SysOf(kNew), "EmployeeID"), "EMP002");
    EXPECT_EQ(Header(SysOf(kNew), "Advance_"), "1");
}

// Checks on the line: an open issued check picked with Clear ticked is cleared (kind 6), one
// picked with Clear unticked cancelled (kind 4); the line's Amount is then its check's, its
// other currencies follow it, and the saved voucher's approval rows are built again. Once the
// voucher has a check row its checks went further: no other is added.
TEST_F(ClearIssue, ChecksClearedAndCancelledAndTheLineFollowsThem) {
    const std::string key = Key(kNew);
    struct Case {
        bool clear;
        const char* kind;
        const char* mark;  // the check's own mark
    };
    for (const Case& c :
         {Case{true, "6", "Date_Cleared IS NOT NULL"}, Case{false, "4", "Cancelled_ = 1"}}) {
        SCOPED_TRACE(c.kind);
        Exec("DELETE FROM CACHECKDTL WHERE " + key);
        Exec("DELETE FROM CATRHDRAPPROVAL WHERE " + key);
        std::string picked;
        Harness h;
        h.On("MT_ClearIssueForm").ChooseRow("?LIST", 1).Press("?CHECKS").Press("?OK");
        h.On("MT_Check")
            .Check([](const WindowView& w) { EXPECT_TRUE(w.Enabled("?INSERT")); })
            .Press("?INSERT")
            .Check([](const WindowView& w) { EXPECT_TRUE(w.Disabled("?INSERT")); })
            .Press("?EXIT");
        auto check = h.On("MT_CheckForm");
        check.Check([](const WindowView& w) {
            EXPECT_TRUE(w.Visible("?LOC:STATUS"));
            EXPECT_EQ(w.Value("?LOC:STATUS"), "1");
        });
        if (!c.clear) check.Press("?LOC:STATUS");
        check.Press("?LOOKUPGIRO").Press("?OK");
        h.On("MT_ListCheck")
            .Check([&](const WindowView& w) {
                const auto rows = w.Rows("?LIST");
                ASSERT_FALSE(rows.empty());
                picked = rows[0].at(0);
            })
            .ChooseRow("?LIST", 1)
            .Press("?SELECT");
        ASSERT_TRUE(h.Run([this] { CallForm(kNew); }));
        EXPECT_TRUE(h.MessageTexts().empty()) << h.MessageTexts().front();
        EXPECT_EQ(Query("SELECT ChkNo, TransID FROM CACHECKDTL WHERE " + key),
                  Texts{picked + "|" + c.kind});
        const std::string amount =
            One("SELECT Amount FROM CACHECKS WHERE ChkNo = '" + picked + "'");
        EXPECT_EQ(Query("SELECT Amount, Amount1, AmountCA FROM CATRDTL WHERE " + key),
                  Texts{amount + "|" + amount + "|" + amount});
        EXPECT_EQ(One("SELECT count(*) FROM CATRHDRAPPROVAL WHERE " + key), "1");
        EXPECT_EQ(One("SELECT count(*) FROM CACHECKS WHERE ChkNo = '" + picked + "' AND " + c.mark),
                  "1");
    }
}

// After Checks the line's other currencies come from its Amount at the voucher's rates,
// unless GLO:CANOTCOPY; a zero rate leaves the line as it was and names the missing rate.
TEST_F(ClearIssue, TheLineFollowsItsChecksWithoutDividingByZero) {
    const std::string key = Key(kNew);
    const std::string period = One("SELECT XRPeriod FROM CATRHDR WHERE " + key);
    const cb::Decimal std_rate = cb::Decimal::FromInt(16000 + 25 * cb::Date::Today().Month());
    const std::string demo_amount2 = Query("SELECT Amount2 FROM CACHECKDTL WHERE " + key).at(0);
    const std::string usd1 = (cb::Decimal::FromInt(900'000) * std_rate).ToString();
    struct Case {
        const char* name;
        std::string before;
        int no_copy;
        std::string expected;  // XRRateAcc|Amount|Amount1|Amount2|AmountCA
        std::string warning;
    };
    const Case cases[] = {
        {"in currency 1", "SELECT 1", 0, "1|900000|900000|" + demo_amount2 + "|900000", ""},
        {"in currency 2", "UPDATE CATRDTL SET CurrencyID = 'USD' WHERE " + key, 0,
         std_rate.ToString() + "|900000|" + usd1 + "|900000|" + usd1, ""},
        {"not copied", "UPDATE CATRDTL SET CurrencyID = 'USD' WHERE " + key, 1, "1|900000|7|7|7",
         ""},
        {"no standard rate", "UPDATE CATRHDR SET XRStdRate = 0 WHERE " + key, 0, "1|900000|7|7|7",
         "The line's amounts were not recomputed: the rate is missing: IDR / USD, rate period " +
             period},
        {"no cash account rate", "UPDATE CATRDTL SET CurrencyID = 'USD', XRRateCA = 0 WHERE " + key,
         0, "1|900000|7|7|7",
         "The line's amounts were not recomputed: the rate is missing: IDR / IDR, rate period " +
             period},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Exec(
            "UPDATE CATRDTL SET Amount = 900000, Amount1 = 7, Amount2 = 7, AmountCA = 7, "
            "CurrencyID = 'IDR', XRRateAcc = 1, XRRateCA = 1 WHERE " +
            key);
        Exec("UPDATE CATRHDR SET XRStdRate = " + std_rate.ToString() + " WHERE " + key);
        Exec(c.before);
        GLO.CANOTCOPY = c.no_copy;
        Harness h;
        auto form = h.On("MT_ClearIssueForm");
        form.ChooseRow("?LIST", 1).Press("?CHECKS");
        if (!c.warning.empty()) form.Answer(cb::kButtonOk);
        form.Press("?CANCEL");
        h.On("MT_Check").Press("?EXIT");
        ASSERT_TRUE(h.Run([this] { CallForm(kNew); }));
        GLO.CANOTCOPY = 0;
        EXPECT_EQ(h.MessageTexts(), c.warning.empty() ? Texts{} : Texts{c.warning});
        EXPECT_EQ(
            Query("SELECT XRRateAcc, Amount, Amount1, Amount2, AmountCA FROM CATRDTL WHERE " + key),
            Texts{c.expected});
    }
}

// OK with checks of 100 against lines of 90: the discrepancy, the voucher saved with its
// totals and approval rows, the form open; with equal totals the voucher is completed and
// numbered.
TEST_F(ClearIssue, OkWantsTheChecksTotalToBeTheLines) {
    line_amount_ = "90";
    check_amount_ = "100";
    Harness h;
    h.On("MT_ClearIssueForm")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Title(), "New Cancel Issued Checks  (New)");
            for (const char* c : {"?INSERT", "?CHANGE", "?DELETE", "?OK", "?CHECKS"})
                EXPECT_TRUE(w.Disabled(c)) << c;
        })
        .ChooseRow("?TRTYPESTR", 1)
        .Press("?INSERT")
        .Press("?OK")
        .Answer(cb::kButtonOk)
        .Check([&](const WindowView& w) {
            const int sys = NewestSys();
            EXPECT_EQ(Header(sys, "Amount"), "90");
            EXPECT_EQ(Header(sys, "Amount1"), "90");
            EXPECT_EQ(Header(sys, "TrNo").substr(0, 1), ":");
            EXPECT_EQ(
                One("SELECT count(*) FROM CATRHDRAPPROVAL WHERE CATRSys = " + std::to_string(sys)),
                "1");
            Exec("UPDATE CACHECKDTL SET Amount = 90, Amount1 = 90 WHERE CATRSys = " +
                 std::to_string(sys));
        })
        .Press("?OK");
    ASSERT_TRUE(h.Run(CallNew));
    EXPECT_EQ(h.MessageTexts(), Texts{std::string(kDiscrepancy) + "10"});
    const int sys = NewestSys();
    EXPECT_EQ(Header(sys, "TrNo").substr(0, 3), "CIC");
    EXPECT_EQ(Header(sys, "Approved"), "0");
    EXPECT_EQ(GlobalResponse, RequestCompleted);
}

// Immediate Approve on a voucher whose approval set wants the other approver first: the order
// refuses and nothing is written; the voucher stays completed and unapproved.
TEST_F(ClearIssue, ImmediateApprovalHeldByTheApprovalOrderWritesNothing) {
    Exec("UPDATE CATRTYPE SET AppSetID = 'AS2' WHERE TrType = 'CIC'");
    GLO.CAIMMEDIATEAPPROVE = 1;
    check_amount_ = "900000";
    Harness h;
    h.On("MT_ClearIssueForm")
        .ChooseRow("?TRTYPESTR", 1)
        .Press("?INSERT")
        .Press("?OK")
        .Answer(cb::kButtonOk);
    ASSERT_TRUE(h.Run(CallNew));
    EXPECT_EQ(h.MessageTexts(), Texts{"Access denied !|Another user must approve first."});
    const std::string sys = std::to_string(NewestSys());
    EXPECT_EQ(Query("SELECT ApproverID, Approved FROM CATRHDRAPPROVAL WHERE CATRSys = " + sys +
                    " ORDER BY ApproverNo"),
              (Texts{"BOSS|0", "CLERK|0"}));
    EXPECT_EQ(Header(NewestSys(), "TrNo").substr(0, 3), "CIC");
}

// The approval order is the voucher's own rule's: once no rule row is in force (the set's rule
// taken away after the form read it as sequential), approver 2 approves before approver 1.
TEST_F(ClearIssue, WithoutARuleInForceNoApprovalOrderApplies) {
    const std::string key = Key(kNew);
    Exec("UPDATE CATRTYPE SET AppSetID = 'AS2' WHERE TrType = 'CIC'");
    ASSERT_TRUE(cb::db::RunOriginalSql(db_.db(),
                                       "Call DBA.CACreate_CATRHdr_Approval('JKT'," +
                                           std::to_string(SysOf(kNew)) + ",'CIC',900000)",
                                       nullptr)
                    .ok());
    ASSERT_EQ(Query("SELECT ApproverNo, ApproverID FROM CATRHDRAPPROVAL WHERE " + key +
                    " ORDER BY ApproverNo"),
              (Texts{"1|BOSS", "2|CLERK"}));
    Harness h;
    h.On("MT_ClearIssueForm")
        .ChooseTab("?CURRENTTAB", 3)
        .Check([](const WindowView& w) { EXPECT_EQ(w.Text("?STRING9"), "Sequential, No Group"); })
        .ChooseRow("?LIST:2", 2)
        .Press("?APPROVE")
        .Answer(cb::kButtonOk)
        .Check(
            [&](const WindowView&) { Exec("DELETE FROM QYAPPROVALSETDTL WHERE AppSetID = 'AS2'"); })
        .Press("?APPROVE")
        .Press("?CANCEL");
    ASSERT_TRUE(h.Run([this] { CallForm(kNew); }));
    EXPECT_EQ(h.MessageTexts(), Texts{"Access denied !|Another user must approve first."});
    EXPECT_EQ(Query("SELECT ApproverID, Approved FROM CATRHDRAPPROVAL WHERE " + key +
                    " ORDER BY ApproverNo"),
              (Texts{"BOSS|0", "CLERK|1"}));
}

// The unapprove guards of the approved voucher, each refusing without a log row, the
// unapprove with its log text once none applies, and a supervisor's unapprove of another
// approver's row logged as the supervisor's.
TEST_F(ClearIssue, TheUnapproveGuardsAndTheLogLines) {
    const std::string key = Key(kApproved);
    const std::string number = Header(SysOf(kApproved), "TrNo");
    struct Case {
        const char* what;
        std::function<void(ClearIssue&)> setup;
        const char* message;
    };
    const Case cases[] = {
        {"a line's transaction allocated from a movement, on the second line",
         [&](ClearIssue& t) {
             t.Exec("UPDATE CATRDTL SET TRNo = 'APP-CIC-1' WHERE CA_DetSys = 2 AND " + key);
             t.Exec(
                 "INSERT INTO RPPMTALLOCATION (SiteID, CATRSys, CA_DetSys, No_, TrNo, FromMovt, "
                 "Amount) VALUES ('JKT', 1, 1, 900, 'APP-CIC-1', '1', 10)");
         },
         "Cannot unapprove !|This transaction has been allocated"},
        {"a reconciled couple voucher",
         [&](ClearIssue& t) {
             t.Exec(
                 "UPDATE CATRDTL SET CoupleTRNo = (SELECT TrNo FROM CATRHDR WHERE DocType = '8' "
                 "AND Approved = 1 ORDER BY CATRSys LIMIT 1) WHERE " +
                 key);
             t.Exec("UPDATE CATRHDR SET Reconciled = 1 WHERE DocType = '8'");
         },
         "Access Denied!|Cannot unapprove document because some detail has been reconciled."},
        {"none", [](ClearIssue&) {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Exec("UPDATE CATRDTL SET CoupleTRNo = '', TRNo = '' WHERE " + key);
        Exec("UPDATE CATRHDR SET Reconciled = 0 WHERE DocType = '8'");
        Exec("DELETE FROM RPPMTALLOCATION WHERE No_ = 900");
        c.setup(*this);
        Harness h;
        auto form =
            h.On("MT_ClearIssueForm")
                .ChooseTab("?CURRENTTAB", 3)
                .ChooseRow("?LIST:2", 1)
                .Check([](const WindowView& w) { EXPECT_EQ(w.Text("?APPROVE"), "Unapprove"); })
                .Press("?APPROVE");
        if (*c.message != 0) form.Answer(cb::kButtonOk);
        form.Press("?CANCEL");
        ASSERT_TRUE(h.Run([this] { CallForm(kApproved); }));
        const Texts shown = h.MessageTexts();
        if (*c.message != 0) {
            EXPECT_EQ(shown, Texts{c.message});
            EXPECT_EQ(Header(SysOf(kApproved), "Approved"), "1");
            EXPECT_EQ(One("SELECT count(*) FROM QYEXCEPTIONLOG"), "0");
        } else {
            EXPECT_TRUE(shown.empty()) << shown.front();
            EXPECT_EQ(Header(SysOf(kApproved), "Approved"), "0");
            EXPECT_EQ(Query("SELECT EventStr FROM QYEXCEPTIONLOG"),
                      Texts{"User CLERK unapprove trno: " + number});
        }
    }
    // Approved again by CLERK; a supervisor unapproves CLERK's row.
    Exec("UPDATE CATRHDRAPPROVAL SET Approved = 1 WHERE " + key);
    Exec(
        "INSERT INTO CATRHDRAPPROVAL (SiteID, CATRSys, ApproverNo, ApproverID, GroupNo, Approved) "
        "SELECT SiteID, CATRSys, 2, 'BOSS', 1, 0 FROM CATRHDR WHERE " +
        key);
    ASSERT_TRUE(cb::access::AddUser(db_.db(), {"SUPER", "Sam", "Super", 3, 0}, "super-pw").ok());
    ASSERT_TRUE(
        cb::access::SetRights(db_.db(), "fCancelIssueChecks", "SUPER", kAllFormRights).ok());
    ASSERT_EQ(cb::access::Login("SUPER", "super-pw"), cb::access::LoginResult::Accepted);
    Harness h;
    h.On("MT_ClearIssueForm")
        .ChooseTab("?CURRENTTAB", 3)
        .ChooseRow("?LIST:2", 2)
        .Check([](const WindowView& w) { EXPECT_TRUE(w.Disabled("?APPROVE")); })
        .ChooseRow("?LIST:2", 1)
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Text("?APPROVE"), "Unapprove");
            EXPECT_TRUE(w.Enabled("?APPROVE"));
        })
        .Press("?APPROVE")
        .Press("?CANCEL");
    ASSERT_TRUE(h.Run([this] { CallForm(kApproved); }));
    EXPECT_TRUE(h.MessageTexts().empty()) << h.MessageTexts().front();
    EXPECT_EQ(One("SELECT Approved FROM CATRHDRAPPROVAL WHERE ApproverID = 'CLERK' AND " + key),
              "0");
    EXPECT_EQ(One("SELECT EventStr FROM QYEXCEPTIONLOG ORDER BY Sys DESC"),
              "Supervisor (SUPER) unapprove trno: " + number);
}

// Delete from the list: an approved voucher is refused by the form, one with allocations too;
// otherwise the voucher goes with its lines, check rows and approval rows, and its check is
// open again.
TEST_F(ClearIssue, TheDeleteRefusalsAndTheDeleteWithEverythingUnderIt) {
    const std::string key = Key(kNew);
    const int sys = SysOf(kNew);
    auto list = h_.On("MT_ClearIssue");
    list.ChooseRow("?LIST", RowOf(kApproved))
        .Press("?DELETE")
        .Answer(cb::kButtonOk)
        .Check([&](const WindowView&) {
            Exec(
                "INSERT INTO RPPMTALLOCATION (SiteID, CATRSys, CA_DetSys, No_, SchSiteID, "
                "SchSys, SchNo_, Amount) VALUES ('JKT', " +
                std::to_string(sys) + ", 1, 1, 'JKT', 7, 1, 1000)");
        })
        .ChooseRow("?LIST", RowOf(kNew))
        .Press("?DELETE")
        .Answer(cb::kButtonYes)
        .Answer(cb::kButtonOk)
        .Check([&](const WindowView&) { Exec("DELETE FROM RPPMTALLOCATION WHERE " + key); })
        .ChooseRow("?LIST", RowOf(kNew))
        .Press("?DELETE")
        .Answer(cb::kButtonYes)
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_ClearIssue));
    EXPECT_EQ(
        h_.MessageTexts(),
        (Texts{"It cannot be deleted.", "Are you sure you want to delete the highlighted record?",
               "Cannot delete this record because payment allocations exist.",
               "Are you sure you want to delete the highlighted record?"}));
    for (const char* table : {"CATRHDR", "CATRDTL", "CACHECKDTL", "CATRHDRAPPROVAL"})
        EXPECT_EQ(One(std::string("SELECT count(*) FROM ") + table + " WHERE " + key), "0")
            << table;
    EXPECT_EQ(One("SELECT count(*) FROM CATRHDR WHERE " + Key(kApproved)), "1");
    EXPECT_EQ(Query("SELECT count(*) FROM CACHECKS WHERE ChkNo = 'CK-200006' AND Date_Cleared IS "
                    "NULL"),
              Texts{"1"});
}

}  // namespace
}  // namespace cb::test
