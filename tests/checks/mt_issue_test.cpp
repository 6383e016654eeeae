// The issue-checks list and its header form driven as a user would, on the demo company's
// issue-checks vouchers (new, approved, posted with its checks cleared and cancelled, and an
// employee advance): a voucher entered with a line and a check, the line's amounts after the
// check rows, a rate period changed on a saved voucher, the approval refusals of the list and
// the form, the unapprove refused over a cleared check, the delete refusals, the buttons by
// state, posting and the printed voucher; and the database routines the kind relies on.
#include "checks/mt_issue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "checks/mt_issue_form.h"
#include "common/header_forms.h"
#include "platform/bruma/settings.h"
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

constexpr std::uint32_t kAllListRights = 0x3FFF;
constexpr std::uint32_t kAllFormRights = 0xFFF;
constexpr std::size_t kNoColumn = 7;

const char* const kNew = "Check to PT Kertas Nusantara (new)";
const char* const kApproved = "Check to PT Kertas Nusantara (approved)";
const char* const kPosted = "Check to PT Kertas Nusantara (posted)";
const char* const kAdvance = "Travel advance of Siti Rahmawati (new)";
const char* const kWizards = "Checks to PT Kertas Nusantara for the wizards";

class IssueChecks : public VoucherListTest {
  protected:
    IssueChecks() : VoucherListTest("IssueChecks", false) {}
    void SetUp() override {
        VoucherListTest::SetUp();
        LogIn(kAllListRights);
        ASSERT_TRUE(cb::access::SetRights(db_.db(), "fIssueChecks", "CLERK", kAllFormRights).ok());
        ASSERT_TRUE(cb::access::SetRights(db_.db(), "CAChecksDtl", "CLERK", 0xF).ok());
        ASSERT_EQ(cb::access::Login("CLERK", "clerk-pw"), cb::access::LoginResult::Accepted);
        cb::RegisterIssueCheckForm();
        cb::db::RegisterSuiteRoutines([] { return GLO.CURRENTLOGIN.str(); });
        const cb::Date today = cb::Date::Today();
        GLO.CURRENTSITEID = "JKT";
        GLO.CURRENTENTITYID = "E01";
        GLO.CCY1 = "IDR";
        GLO.CCY2 = "USD";
        GLO.CACURRENTXRPERIOD = (today.Year() % 100) * 100 + today.Month();
        GLO.CAIMMEDIATEAPPROVE = 0;
        GLO.CANOTCOPY = 0;
        rate_period_ = GLO.CACURRENTXRPERIOD;
        tax_period_ = (today.Year() % 100) * 100 + 50 + today.Month();
        std_rate_ = cb::Decimal::FromInt(16000 + 25 * today.Month());
        tax_rate_ = cb::Decimal::FromInt(16100 + 25 * today.Month());
        // The line form: the disbursement form's flag, a supplier's advance line (or an
        // employee advance line) whose amount is left to its checks.
        cb::RegisterLineForm("MT_Detail1", [this](int flag) {
            EXPECT_EQ(flag, 1);
            if (GlobalRequest != 1) {
                GlobalResponse = RequestCancelled;
                return;
            }
            const std::string sys = std::to_string(CAT4.CATRSys);
            const std::string no =
                One("SELECT coalesce(max(CA_DetSys), 0) + 1 FROM CATRDTL WHERE SiteID = 'JKT' AND "
                    "CATRSys = " +
                    sys);
            Exec(
                advance_line_
                    ? "INSERT INTO CATRDTL (SiteID, CATRSys, CA_DetSys, ListID, COAID, DC, Amount, "
                      "AmountCA, Amount1, Amount2, CurrencyID, XRRateAcc, XRRateCA, EntityID, "
                      "Remarks) VALUES ('JKT', " +
                          sys + ", " + no +
                          ", 'EMP-ADV', 1131, 'D', 0, 0, 0, 0, 'IDR', 1, 1, 'E01', 'Travel')"
                    : "INSERT INTO CATRDTL (SiteID, CATRSys, CA_DetSys, ListID, COAID, DC, Amount, "
                      "AmountCA, Amount1, Amount2, CurrencyID, SupplierID, XRRateAcc, XRRateCA, "
                      "EntityID, Remarks) VALUES ('JKT', " +
                          sys + ", " + no +
                          ", 'AP-ADV', 1303, 'D', 0, 0, 0, 0, 'IDR', 'S001', 1, 1, 'E01', "
                          "'Advance for PO-0002')");
            GlobalResponse = RequestCompleted;
        });
    }
    void TearDown() override {
        cb::RegisterLineForm("MT_Detail1", {});
        cb::RegisterHeaderForm("MT_IssueForm", {});
        VoucherListTest::TearDown();
    }
    Texts Query(const std::string& sql) { return cb::testing::QueryTexts(db_.db(), sql); }
    int Sys(const std::string& remarks) {
        return std::stoi(One("SELECT CATRSys FROM CATRHDR WHERE HdrRemarks = '" + remarks + "'"));
    }
    // The voucher's row in the list (the list's date order keeps the demo's order).
    int RowOf(const std::string& remarks) {
        return std::stoi(One("SELECT count(*) FROM CATRHDR WHERE DocType = '8' AND CATRSys <= " +
                             std::to_string(Sys(remarks))));
    }
    void CallForm(int request, int sys) {
        CAT4.Clear();
        CAT4.SiteID = "JKT";
        CAT4.CATRSys = sys;
        ASSERT_EQ(Access::CATRHDR.GetByKey(CATRHDR_Record::KEY1), 0);
        GlobalRequest = request;
        MT_IssueForm();
    }
    cb::db::Status Run(const std::string& sql) {
        return cb::db::RunOriginalSql(db_.db(), sql, nullptr);
    }
    std::string Key(int sys) { return "SiteID = 'JKT' AND CATRSys = " + std::to_string(sys); }

    bool advance_line_ = false;
    int rate_period_ = 0;
    int tax_period_ = 0;
    cb::Decimal std_rate_;
    cb::Decimal tax_rate_;
};

// --- The database's routines ---------------------------------------------------------------

// A check counts as taken further when another voucher that is not void cleared, cancelled or
// deposited it; the voucher's own rows never count.
TEST_F(IssueChecks, CheckClearLooksAtTheChecksLaterVouchers) {
    const std::string posted = std::to_string(Sys(kPosted));
    const std::string approved = std::to_string(Sys(kApproved));
    const std::string clearing = One("SELECT CATRSys FROM CATRHDR WHERE TrType = 'CIC'");
    const auto clear = [&](const std::string& sys) {
        cb::db::Rows rows;
        EXPECT_TRUE(
            cb::db::RunOriginalSql(db_.db(), "Select DBA.CA_CheckClear('JKT', " + sys + ")", &rows)
                .ok());
        return rows.rows.empty() ? std::string("<none>") : cb::db::ValueText(rows.rows[0][0]);
    };
    EXPECT_EQ(clear(posted), "1");
    EXPECT_EQ(clear(approved), "0");
    // The cancellation alone still counts.
    Exec("DELETE FROM CACHECKDTL WHERE TransID = 6 AND CATRSys = " + clearing);
    EXPECT_EQ(clear(posted), "1");
    // A voided clear-or-cancel voucher takes nothing further.
    Exec("UPDATE CATRHDRAPPROVAL SET Approved = 0 WHERE CATRSys = " + clearing);
    Exec("UPDATE CATRHDR SET Approved = 0 WHERE CATRSys = " + clearing);
    Exec("UPDATE CATRHDR SET Void_ = 1 WHERE CATRSys = " + clearing);
    EXPECT_EQ(clear(posted), "0");
    // The clear-or-cancel voucher's own rows are not a later voucher's.
    Exec("UPDATE CATRHDR SET Void_ = 0 WHERE CATRSys = " + clearing);
    EXPECT_EQ(clear(posted), "1");
    EXPECT_EQ(clear(clearing), "0");
}

// The voucher moved to another rate period by site, number and period: header, lines and the
// lines' checks at the new rates, or nothing at all.
TEST_F(IssueChecks, ChangeAmountMovesHeaderLinesAndChecksOrNothing) {
    const int sys = Sys(kNew);
    // Without the currencies the routine takes the company's reporting currencies.
    ASSERT_EQ(cb::bruma::SetConfig("ReportingCurrency1", "G", "G", "IDR"), 0);
    ASSERT_EQ(cb::bruma::SetConfig("ReportingCurrency2", "G", "G", "USD"), 0);
    const std::string call = "NoResultCall DBA.CA_ChangeAmount('JKT', " + std::to_string(sys) +
                             ", " + std::to_string(tax_period_) + ")";
    const std::string amount2 = (cb::Decimal::FromInt(3'000'000) / tax_rate_).ToString();
    struct Case {
        const char* name;
        std::string before, undo;  // what makes the call refused, and back; "" = accepted
    };
    const std::string rates =
        "UPDATE QYXRATE SET Rate = %s WHERE XRPeriod = " + std::to_string(tax_period_) +
        " AND Ccy1 = 'IDR' AND Ccy2 = 'USD'";
    const auto rate = [&](const std::string& value) {
        std::string sql = rates;
        return sql.replace(sql.find("%s"), 2, value);
    };
    const Case cases[] = {
        {"approved", "UPDATE CATRHDR SET Approved = 1 WHERE " + Key(sys),
         "UPDATE CATRHDR SET Approved = 0 WHERE " + Key(sys)},
        {"posted", "UPDATE CATRHDR SET Posted = 1 WHERE " + Key(sys),
         "UPDATE CATRHDR SET Posted = 0 WHERE " + Key(sys)},
        {"void", "UPDATE CATRHDR SET Void_ = 1 WHERE " + Key(sys),
         "UPDATE CATRHDR SET Void_ = 0 WHERE " + Key(sys)},
        {"in approval", "UPDATE CATRHDRAPPROVAL SET Approved = 1 WHERE " + Key(sys),
         "UPDATE CATRHDRAPPROVAL SET Approved = 0 WHERE " + Key(sys)},
        {"zero rate", rate("0"), rate(tax_rate_.ToString())},
        {"no rate",
         "DELETE FROM QYXRATE WHERE XRPeriod = " + std::to_string(tax_period_) +
             " AND Ccy1 = 'IDR' AND Ccy2 = 'USD'",
         "INSERT INTO QYXRATE (XRPeriod, Ccy1, Ccy2, Rate) VALUES (" + std::to_string(tax_period_) +
             ", 'IDR', 'USD', " + tax_rate_.ToString() + ")"},
        {"accepted", "", ""},
    };
    const std::string header = "SELECT XRPeriod, XRStdRate, Amount2 FROM CATRHDR WHERE " + Key(sys);
    const std::string checks = "SELECT Amount1, Amount2 FROM CACHECKDTL WHERE " + Key(sys);
    const Texts header_before = Query(header);
    const Texts checks_before = Query(checks);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.before.empty()) Exec(c.before);
        const cb::db::Status s = Run(call);
        if (!c.before.empty()) {
            EXPECT_FALSE(s.ok());
            EXPECT_EQ(Query(header), header_before);
            EXPECT_EQ(Query(checks), checks_before);
            Exec(c.undo);
            continue;
        }
        ASSERT_TRUE(s.ok()) << s.message;
        EXPECT_EQ(Query(header), (Texts{std::to_string(tax_period_) + "|" + tax_rate_.ToString() +
                                        "|" + amount2}));
        EXPECT_EQ(Query("SELECT Amount1, Amount2 FROM CATRDTL WHERE " + Key(sys)),
                  Texts{"3000000|" + amount2});
        EXPECT_EQ(Query(checks), Texts{"3000000|" + amount2});
    }
}

// --- The list ------------------------------------------------------------------------------

// The menu's entry opens the list; the buttons follow the selected voucher's state.
TEST_F(IssueChecks, TheListsButtonsFollowTheVouchersState) {
    struct Case {
        const char* remarks;
        bool approve, post, void_, change_no;
        const char* post_caption;
    };
    const Case cases[] = {{kNew, true, false, true, true, "&Post"},
                          {kApproved, false, true, false, false, "&Post"},
                          {kPosted, false, true, false, false, "&Unpost"},
                          {kAdvance, true, false, true, true, "&Post"},
                          {kWizards, false, true, false, false, "&Post"}};
    // CHANGENO's group (in any case) without the Restrict ChangeNo right sees Change No.
    GLO.CURRENTUSERGROUP = "changeno";
    LogIn(kAllListRights & ~(1u << 7));
    auto list = h_.On("MT_Issue");
    list.Check([](const WindowView& w) {
        EXPECT_EQ(w.Title(), "Issue Checks");
        // The demo's four issue vouchers, the approved one whose checks wait for the wizards
        // and the approved one whose first check the demo's clearing voucher clears.
        EXPECT_EQ(w.Rows("?LIST").size(), 6u);
    });
    for (const Case& c : cases) {
        list.ChooseRow("?LIST", RowOf(c.remarks)).Check([c](const WindowView& w) {
            SCOPED_TRACE(c.remarks);
            EXPECT_EQ(w.Enabled("?APPROVE"), c.approve);
            EXPECT_EQ(w.Enabled("?POSTED"), c.post);
            EXPECT_EQ(w.Text("?POSTED"), c.post_caption);
            EXPECT_EQ(w.Enabled("?VOID"), c.void_);
            EXPECT_EQ(w.Enabled("?CHANGETRNO"), c.change_no);
            EXPECT_TRUE(w.Visible("?CHANGETRNO"));  // CHANGENO's group, without the restriction
            EXPECT_TRUE(w.Enabled("?PREVIEW"));
        });
    }
    list.ChooseRow("?LIST", RowOf(kNew))
        .Press("?VOID")
        .Answer(cb::kButtonYes)
        .Check([](const WindowView& w) {
            EXPECT_FALSE(w.Enabled("?APPROVE"));
            EXPECT_FALSE(w.Enabled("?VOID"));
            EXPECT_FALSE(w.Enabled("?PRINT"));
        })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_Issue));
    EXPECT_EQ(Header(Sys(kNew), "Void_"), "1");
    EXPECT_EQ(Header(Sys(kNew), "ChangeLoginID"), "CLERK");
}

// The Restrict ChangeNo right is the list's slot 8: with it, CHANGENO's group loses Change No.
TEST_F(IssueChecks, RestrictChangeNoIsSlotEight) {
    GLO.CURRENTUSERGROUP = "CHANGENO";
    struct Case {
        std::uint32_t mask;
        bool shown;
    };
    for (const Case& c : {Case{kAllListRights & ~(1u << 7), true}, Case{kAllListRights, false},
                          Case{kAllListRights & ~(1u << 5), false}}) {
        SCOPED_TRACE(c.mask);
        LogIn(c.mask);
        Harness h;
        h.On("MT_Issue")
            .ChooseRow("?LIST", RowOf(kNew))
            .Check([&](const WindowView& w) { EXPECT_EQ(w.Visible("?CHANGETRNO"), c.shown); })
            .Press("?EXIT");
        ASSERT_TRUE(h.Run(MT_Issue));
    }
}

// Approve from the list: each refusal writes nothing; the voucher as it stands is approved,
// posted and unposted.
TEST_F(IssueChecks, TheListsApprovalRefusalsThenApprovePostAndUnpost) {
    const int sys = Sys(kAdvance);
    const std::string key = Key(sys);
    struct Case {
        const char* name;
        std::string change, undo;
        const char* message;
    };
    const Case cases[] = {
        {"checks total", "UPDATE CACHECKDTL SET Amount1 = 749999.5 WHERE " + key,
         "UPDATE CACHECKDTL SET Amount1 = 750000 WHERE " + key,
         "Check amount is not same with voucher total.|Discrepancy in home currency 1 is IDR "
         "-0.5"},
        {"entity of the checks", "UPDATE CACHECKDTL SET EntityID = 'E02' WHERE " + key,
         "UPDATE CACHECKDTL SET EntityID = 'E01' WHERE " + key,
         "Cannot approve document !|Entity header must be same with entity check(s)."},
        {"no employee", "UPDATE CATRHDR SET EmployeeID = '' WHERE " + key,
         "UPDATE CATRHDR SET EmployeeID = 'EMP002' WHERE " + key,
         "Cannot approve document with empty EmployeeID."},
        {"a line off the advance accounts", "UPDATE CATRDTL SET COAID = 1303 WHERE " + key,
         "UPDATE CATRDTL SET COAID = 1131 WHERE " + key,
         "Cannot approve !|Total value of this transaction must be equal with total value of "
         "advance details."},
    };
    auto list = h_.On("MT_Issue");
    for (const Case& c : cases) {
        list.Check([&](const WindowView&) { Exec(c.change); })
            .ChooseRow("?LIST", RowOf(kAdvance))
            .Press("?APPROVE")
            .Answer(cb::kButtonOk)
            .Check([&](const WindowView&) {
                SCOPED_TRACE(c.name);
                EXPECT_EQ(One("SELECT max(Approved) FROM CATRHDRAPPROVAL WHERE " + key), "0");
                Exec(c.undo);
            });
    }
    list.ChooseRow("?LIST", RowOf(kAdvance))
        .Press("?APPROVE")
        .Check([](const WindowView& w) { EXPECT_TRUE(w.Enabled("?POSTED")); })
        .Press("?POSTED");
    h_.On("MT_Posting").ChooseRow("?BATCHIDSTR", 1).Press("?OK");
    list.Check([&](const WindowView& w) {
            EXPECT_EQ(w.Text("?POSTED"), "&Unpost");
            EXPECT_EQ(Header(sys, "Posted"), "1");
        })
        .Press("?POSTED")
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_Issue));
    Texts expected;
    for (const Case& c : cases) expected.push_back(c.message);
    EXPECT_EQ(h_.MessageTexts(), expected);
    EXPECT_EQ(Header(sys, "Approved"), "1");
    EXPECT_EQ(Header(sys, "Posted"), "0");
}

class IssueChecksPrint : public IssueChecks {
  protected:
    void SetUp() override {
        IssueChecks::SetUp();
        folder_.CopyShipped("2000008.json");
        folder_.CopyShipped("report_index.json");
    }
    cb::testing::ReportFolder folder_;
};

// The printed voucher: its number, its line and both checks of the line.
TEST_F(IssueChecksPrint, ThePrintedVoucherHoldsItsLinesAndChecks) {
    const int sys = Sys(kPosted);
    h_.On("MT_Issue").ChooseRow("?LIST", RowOf(kPosted)).Press("?PRINT").Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_Issue));
    EXPECT_TRUE(h_.Messages().empty()) << h_.MessageTexts().front();
    const auto printed = h_.Printed();
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].document.title, "CA Issue Checks");
    const std::string text = cb::testing::PdfBytesText(printed[0].bytes, folder_.out() / "issue");
    for (const std::string& expected :
         {Header(sys, "TrNo"), std::string("Advance for PO-0001"), std::string("CK-200003"),
          std::string("CK-200004"), std::string("2,000,000.00"), std::string("BCA")}) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    }
    EXPECT_EQ(text.find("CK-200001"), std::string::npos);  // only the chosen voucher
    EXPECT_EQ(Header(sys, "Printed"), "1");
}

// --- The form ------------------------------------------------------------------------------

// A new voucher from the list: nothing but the type before a type is chosen; a line through
// MT_Detail1(1), a check through the check rows and the check form, the line's amounts from
// the check, the voucher numbered by its type.
TEST_F(IssueChecks, AVoucherIsEnteredWithALineAndACheck) {
    auto list = h_.On("MT_Issue");
    list.Press("?INSERT");
    h_.On("MT_IssueForm")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Title(), "New Issue Checks  (New)");
            for (const char* c : {"?INSERT", "?CHANGE", "?DELETE", "?OK", "?CHECKS",
                                  "?PMT_ALLOCATION", "?COSTCENTER"})
                EXPECT_TRUE(w.Disabled(c)) << c;
            EXPECT_FALSE(w.ReadOnly("?CAT4:TRDATE"));
        })
        .ChooseRow("?TRTYPESTR", 1)
        .Check([](const WindowView& w) {
            for (const char* c : {"?INSERT", "?OK"}) EXPECT_TRUE(w.Enabled(c)) << c;
            EXPECT_TRUE(w.Disabled("?CHECKS"));  // no line yet
            EXPECT_TRUE(w.ReadOnly("?CAT4:TRNO"));
        })
        .Press("?INSERT")
        .ChooseRow("?LIST", 1)
        .Check([](const WindowView& w) {
            EXPECT_TRUE(w.Enabled("?CHECKS"));
            EXPECT_EQ(w.Value("?CAT4:ADVANCE_"), "0");
            EXPECT_TRUE(w.Hidden("?CAT4:EMPLOYEEID"));
        })
        .Press("?CHECKS")
        .Press("?OK");
    h_.On("MT_Check").Press("?INSERT").Press("?EXIT");
    h_.On("MT_CheckForm")
        .Check([](const WindowView& w) {
            EXPECT_TRUE(w.Visible("?NEWGIRO"));
            EXPECT_TRUE(w.Hidden("?NEWCHECKBOOK"));
            EXPECT_TRUE(w.Disabled("?LOC:CURRENCYID"));
        })
        .Set("?NEWGIRO", "CK-300001")
        .ChooseRow("?BANKACCSTR", 1)
        .Set("?CAC4:AMOUNT", "1250000")
        .Press("?OK");
    list.Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_Issue));
    EXPECT_TRUE(h_.Messages().empty()) << h_.MessageTexts().front();
    const int sys = std::stoi(One("SELECT max(CATRSys) FROM CATRHDR WHERE DocType = '8'"));
    EXPECT_EQ(Header(sys, "TrNo").substr(0, 2), "IC");
    EXPECT_EQ(Header(sys, "Amount"), "1250000");
    const std::string amount2 = (cb::Decimal::FromInt(1'250'000) / std_rate_).ToString();
    EXPECT_EQ(Query("SELECT Amount, AmountCA, Amount1, Amount2 FROM CATRDTL WHERE " + Key(sys)),
              Texts{"1250000|1250000|1250000|" + amount2});
    EXPECT_EQ(Query("SELECT IO, Amount, SupplierID, BankID FROM CACHECKS WHERE ChkNo = "
                    "'CK-300001'"),
              Texts{"0|1250000|S001|BCA"});
    EXPECT_EQ(One("SELECT count(*) FROM CATRHDRAPPROVAL WHERE " + Key(sys)), "1");
}

// A new voucher's buttons after its type, with and without a rate period of the type's rate
// type for the date; a type numbered by hand takes no number another voucher has.
TEST_F(IssueChecks, ANewVouchersButtonsByItsRatePeriodAndAHandMadeNumber) {
    const std::string taken = Header(Sys(kApproved), "TrNo");
    struct Case {
        const char* name;
        bool period;  // the month's rate period of the type's rate type exists
        bool manual;  // the type is numbered by hand
        Texts messages;
    };
    const Case cases[] = {
        {"with a rate period", true, false, {}},
        {"without one", false, false, {"There is no appropriate Exchange Rate ID for this type."}},
        {"numbered by hand", true, true, {"Transaction No already exists"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.period)
            Exec("UPDATE QYXRPERIOD SET XRType = 'XX' WHERE XRPeriod = " +
                 std::to_string(rate_period_));
        Exec(std::string("UPDATE CATRTYPE SET Numbering = '") + (c.manual ? "1" : "5") +
             "' WHERE TrType = 'IC'");
        Harness h;
        auto form = h.On("MT_IssueForm");
        form.ChooseRow("?TRTYPESTR", 1);
        if (!c.period) form.Answer(cb::kButtonOk);
        form.Check([&](const WindowView& w) {
            EXPECT_EQ(w.Enabled("?INSERT"), c.period);
            EXPECT_EQ(w.Enabled("?OK"), c.period);
            EXPECT_TRUE(w.Disabled("?CHECKS"));
            EXPECT_EQ(w.ReadOnly("?CAT4:TRNO"), !c.manual);
        });
        if (c.manual) {
            form.Set("?CAT4:TRNO", taken).Answer(cb::kButtonOk).Check([](const WindowView& w) {
                EXPECT_EQ(w.Value("?CAT4:TRNO"), "");
            });
        }
        form.Press("?CANCEL").Answer(cb::kButtonYes);
        ASSERT_TRUE(h.Run([&] {
            CAT4.Clear();
            GlobalRequest = cb::bruma::InsertRecord;
            MT_IssueForm();
        }));
        Texts expected = c.messages;
        expected.push_back("The record was changed. Leave without saving the changes?");
        EXPECT_EQ(h.MessageTexts(), expected);
        Exec("UPDATE QYXRPERIOD SET XRType = 'BI' WHERE XRType = 'XX'");
    }
    Exec("UPDATE CATRTYPE SET Numbering = '5' WHERE TrType = 'IC'");
}

// Immediate Approve ticked: the new voucher is approved as it is saved; unticked it waits.
TEST_F(IssueChecks, ImmediateApprovalOfANewVoucher) {
    for (const int immediate : {0, 1}) {
        SCOPED_TRACE(immediate);
        GLO.CAIMMEDIATEAPPROVE = static_cast<std::int16_t>(immediate);
        const std::string number = "CK-4" + std::to_string(immediate);
        Harness h;
        h.On("MT_IssueForm")
            .Check([&](const WindowView& w) {
                EXPECT_EQ(w.Value("?LOC:IMMEDIATEAPPROVE"), std::to_string(immediate));
            })
            .ChooseRow("?TRTYPESTR", 1)
            .Press("?INSERT")
            .ChooseRow("?LIST", 1)
            .Press("?CHECKS")
            .Press("?OK");
        h.On("MT_Check").Press("?INSERT").Press("?EXIT");
        h.On("MT_CheckForm")
            .Set("?NEWGIRO", number)
            .ChooseRow("?BANKACCSTR", 1)
            .Set("?CAC4:AMOUNT", "800000")
            .Press("?OK");
        ASSERT_TRUE(h.Run([&] {
            CAT4.Clear();
            GlobalRequest = cb::bruma::InsertRecord;
            MT_IssueForm();
        }));
        EXPECT_TRUE(h.Messages().empty()) << h.MessageTexts().front();
        const int sys =
            std::stoi(One("SELECT CATRSys FROM CACHECKDTL WHERE ChkNo = '" + number + "'"));
        EXPECT_EQ(Header(sys, "Approved"), std::to_string(immediate));
    }
}

// With the check book in use, an issued check's number comes from the bank account's book: a
// number the account's book lacks or holds issued is emptied, one that is already a check is
// refused with its message, and the number picked through the lookup is taken on OK.
TEST_F(IssueChecks, TheCheckBookGivesTheIssuedChecksNumber) {
    ASSERT_EQ(cb::bruma::SetConfig("CA_UseCheckBookinIssueCheckTra", "G", "G", "1"), 0);
    ASSERT_TRUE(cb::access::SetRights(db_.db(), "CheckBook", "CLERK", 0xFF).ok());
    ASSERT_EQ(cb::access::Login("CLERK", "clerk-pw"), cb::access::LoginResult::Accepted);
    Exec("UPDATE CA_CHECKBOOK SET Status_ = 1 WHERE ChkNo = 'BCA000002'");
    Exec(
        "INSERT INTO CA_CHECKBOOK (COAID, ChkNo, Status_) VALUES (1112, 'MDR000001', 0), "
        "(1111, 'CK-200001', 0)");
    const auto emptied = [](const WindowView& w) { EXPECT_EQ(w.Value("?NEWCHECKBOOK"), ""); };
    h_.On("MT_IssueForm")
        .ChooseRow("?TRTYPESTR", 1)
        .Press("?INSERT")
        .ChooseRow("?LIST", 1)
        .Press("?CHECKS")
        .Press("?OK");
    h_.On("MT_Check").Press("?INSERT").Press("?EXIT");
    h_.On("MT_CheckForm")
        .Check([](const WindowView& w) {
            EXPECT_TRUE(w.Visible("?NEWCHECKBOOK"));
            EXPECT_TRUE(w.Visible("?LOOKUPCHECKBOOK"));
            EXPECT_TRUE(w.Hidden("?NEWGIRO"));
        })
        .ChooseRow("?BANKACCSTR", 1)
        .Set("?NEWCHECKBOOK", "BCA000002")  // issued already
        .Check(emptied)
        .Set("?NEWCHECKBOOK", "MDR000001")  // the Mandiri account's
        .Check(emptied)
        .Set("?NEWCHECKBOOK", "CK-200001")  // a check on record
        .Answer(cb::kButtonOk)
        .Check(emptied)
        .Press("?LOOKUPCHECKBOOK")
        .Check([](const WindowView& w) { EXPECT_EQ(w.Value("?NEWCHECKBOOK"), "BCA000001"); })
        .Set("?CAC4:AMOUNT", "500000")
        .Press("?OK");
    h_.On("MM_CheckBook").ChooseRow("?LIST", 1).Press("?SELECT");
    ASSERT_TRUE(h_.Run([&] {
        CAT4.Clear();
        GlobalRequest = cb::bruma::InsertRecord;
        MT_IssueForm();
    }));
    EXPECT_EQ(h_.MessageTexts(), Texts{"Check No is not unique."});
    EXPECT_EQ(Query("SELECT IO, Amount, BankID FROM CACHECKS WHERE ChkNo = 'BCA000001'"),
              Texts{"0|500000|BCA"});
}

// The line after its check rows: its currency-1 rate from the period, its amounts from the
// checks' amount; untouched under GLO:CANOTCOPY and, with a warning naming the rate, when the
// standard rate or the cash account's rate is 0.
TEST_F(IssueChecks, TheLineFollowsItsChecksWithoutDividingByZero) {
    const int sys = Sys(kNew);
    const std::string demo_amount2 = Query("SELECT Amount2 FROM CATRDTL WHERE " + Key(sys)).at(0);
    const std::string reset =
        "UPDATE CATRDTL SET Amount = 3000000, Amount1 = 7, Amount2 = 7, AmountCA = 7, CurrencyID "
        "= 'IDR', XRRateAcc = 1, XRRateCA = 1 WHERE " +
        Key(sys);
    const std::string usd = "UPDATE CATRDTL SET CurrencyID = 'USD' WHERE " + Key(sys);
    const std::string usd1 = (cb::Decimal::FromInt(3'000'000) * std_rate_).ToString();
    // What the check rows alone leave: the line's amounts are its checks' sums.
    const std::string from_checks = "1|3000000|3000000|" + demo_amount2 + "|3000000";
    const std::string period = std::to_string(rate_period_);
    struct Case {
        const char* name;
        std::string before;
        int no_copy;
        std::string expected;  // XRRateAcc|Amount|Amount1|Amount2|AmountCA
        std::string warning;
    };
    const Case cases[] = {
        {"in currency 1", "SELECT 1", 0, from_checks, ""},
        {"in currency 2", usd, 0, std_rate_.ToString() + "|3000000|" + usd1 + "|3000000|" + usd1,
         ""},
        {"not copied", usd, 1, "1|3000000|7|7|7", ""},
        {"no standard rate", "UPDATE CATRHDR SET XRStdRate = 0 WHERE " + Key(sys), 0,
         "1|3000000|7|7|7",
         "The line's amounts were not recomputed: the rate is missing: IDR / USD, rate period " +
             period},
        {"no cash account rate",
         "UPDATE CATRDTL SET CurrencyID = 'USD', XRRateCA = 0 WHERE " + Key(sys), 0,
         "1|3000000|7|7|7",
         "The line's amounts were not recomputed: the rate is missing: IDR / IDR, rate period " +
             period},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Exec(reset);
        Exec("UPDATE CATRHDR SET XRStdRate = " + std_rate_.ToString() + " WHERE " + Key(sys));
        Exec(c.before);
        GLO.CANOTCOPY = c.no_copy;
        Harness h;
        auto form = h.On("MT_IssueForm");
        form.ChooseRow("?LIST", 1).Press("?CHECKS");
        if (!c.warning.empty()) form.Answer(cb::kButtonOk);
        form.Press("?CANCEL");
        h.On("MT_Check").Press("?EXIT");
        ASSERT_TRUE(h.Run([&] { CallForm(cb::bruma::ChangeRecord, sys); }));
        GLO.CANOTCOPY = 0;
        EXPECT_EQ(h.MessageTexts(), c.warning.empty() ? Texts{} : Texts{c.warning});
        const Texts line = Query(
            "SELECT XRRateAcc, Amount, Amount1, Amount2, AmountCA FROM CATRDTL WHERE " + Key(sys));
        EXPECT_EQ(line, Texts{c.expected});
    }
}

// The advance flag follows the lines: an employee advance line ticks it and asks for the
// employee, whom OK needs; a blocked employee or one of another entity is refused.
TEST_F(IssueChecks, TheAdvanceFlagFollowsTheLinesAndNeedsAnEmployee) {
    const int sys = Sys(kApproved);
    Exec("UPDATE CATRHDRAPPROVAL SET Approved = 0 WHERE " + Key(sys));
    Exec("UPDATE CATRHDR SET Approved = 0 WHERE " + Key(sys));
    advance_line_ = true;
    Harness h;
    h.On("MT_IssueForm")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Value("?CAT4:ADVANCE_"), "0");
            EXPECT_TRUE(w.Hidden("?CAT4:EMPLOYEEID"));
        })
        .Press("?INSERT")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Value("?CAT4:ADVANCE_"), "1");
            EXPECT_TRUE(w.Visible("?CAT4:EMPLOYEEID"));
            EXPECT_TRUE(w.Disabled("?CAT4:ADVANCE_"));
        })
        .Press("?OK")
        .Check([](const WindowView& w) { EXPECT_TRUE(w.Focused("?CAT4:EMPLOYEEID")); })
        .Set("?CAT4:EMPLOYEEID", "EMP004")  // blocked
        .Check([](const WindowView& w) { EXPECT_EQ(w.Value("?CAT4:EMPLOYEEID"), ""); })
        .Set("?CAT4:EMPLOYEEID", "EMP003")  // of E02 only
        .Check([](const WindowView& w) { EXPECT_EQ(w.Value("?CAT4:EMPLOYEEID"), ""); })
        .Set("?CAT4:EMPLOYEEID", "EMP001")
        .Check([](const WindowView& w) { EXPECT_EQ(w.Value("?EMPSTR"), "Andi Wijaya"); })
        .Press("?OK");
    ASSERT_TRUE(h.Run([&] { CallForm(cb::bruma::ChangeRecord, sys); }));
    EXPECT_EQ(Header(sys, "Advance_"), "1");
    EXPECT_EQ(Header(sys, "EmployeeID"), "EMP001");
}

// Another rate period typed on a saved voucher with lines: header, lines and checks are at the
// new period's rates, and stay so when the form is left with Cancel.
TEST_F(IssueChecks, ANewRatePeriodMovesTheVoucherWithItsLinesAndChecks) {
    const int sys = Sys(kNew);
    Harness h;
    h.On("MT_IssueForm")
        .Set("?CAT4:XRPERIOD", std::to_string(tax_period_))
        .Answer(cb::kButtonOk)
        .Press("?CANCEL");
    ASSERT_TRUE(h.Run([&] { CallForm(cb::bruma::ChangeRecord, sys); }));
    const std::string amount2 = (cb::Decimal::FromInt(3'000'000) / tax_rate_).ToString();
    EXPECT_EQ(Query("SELECT XRPeriod, XRStdRate, Amount2 FROM CATRHDR WHERE " + Key(sys)),
              (Texts{std::to_string(tax_period_) + "|" + tax_rate_.ToString() + "|" + amount2}));
    EXPECT_EQ(Query("SELECT Amount2 FROM CATRDTL WHERE " + Key(sys)), Texts{amount2});
    EXPECT_EQ(Query("SELECT Amount2 FROM CACHECKDTL WHERE " + Key(sys)), Texts{amount2});
}

// Approval in the form: a discrepancy refused, then approved; the unapprove refused while a
// check is cleared elsewhere (nothing written, no log line), then allowed with its log line.
TEST_F(IssueChecks, ApproveAndUnapproveInTheForm) {
    const int sys = Sys(kNew);
    const std::string clearing = One("SELECT CATRSys FROM CATRHDR WHERE TrType = 'CIC'");
    Exec("UPDATE CACHECKDTL SET Amount1 = 2999999 WHERE " + Key(sys));
    Harness h;
    h.On("MT_IssueForm")
        .ChooseTab("?CURRENTTAB", 3)
        .ChooseRow("?LIST:2", 1)
        .Check([](const WindowView& w) { EXPECT_EQ(w.Text("?APPROVE"), "Approve"); })
        .Press("?APPROVE")
        .Answer(cb::kButtonOk)
        .Check([&](const WindowView&) {
            EXPECT_EQ(Header(sys, "Approved"), "0");
            Exec("UPDATE CACHECKDTL SET Amount1 = 3000000 WHERE " + Key(sys));
        })
        .Press("?APPROVE")
        .Check([&](const WindowView& w) {
            EXPECT_EQ(Header(sys, "Approved"), "1");
            EXPECT_EQ(w.Text("?APPROVE"), "Unapprove");
            EXPECT_TRUE(w.Disabled("?INSERT"));
            // The check is cleared by another voucher meanwhile.
            Exec(
                "INSERT INTO CACHECKDTL (SiteID, CATRSys, CA_DetSys, ChkNo, TransID, Amount) "
                "VALUES ('JKT', " +
                clearing + ", 1, 'CK-200001', 6, 3000000)");
        })
        .Press("?APPROVE")
        .Answer(cb::kButtonOk)
        .Check([&](const WindowView&) {
            EXPECT_EQ(Header(sys, "Approved"), "1");
            EXPECT_EQ(One("SELECT count(*) FROM QYEXCEPTIONLOG"), "0");
            Exec("DELETE FROM CACHECKDTL WHERE CATRSys = " + clearing + " AND ChkNo = 'CK-200001'");
        })
        .Press("?APPROVE")
        .Press("?CANCEL");
    ASSERT_TRUE(h.Run([&] { CallForm(cb::bruma::ChangeRecord, sys); }));
    EXPECT_EQ(h.MessageTexts(),
              (Texts{"Check amount is not same with voucher total.|Discrepancy in home currency 1 "
                     "is IDR -1",
                     "Access Denied!|Cannot unapprove document because this check is already "
                     "cleared."}));
    EXPECT_EQ(Header(sys, "Approved"), "0");
    EXPECT_EQ(One("SELECT EventStr FROM QYEXCEPTIONLOG"),
              "User CLERK unapprove trno: " + Header(sys, "TrNo"));
}

// A supervisor may unapprove another approver's row and the log names him as the supervisor;
// a clerk sees that row's button disabled and writes nothing. The whole log text goes in as
// one literal, so a quote in the number stays in the text.
TEST_F(IssueChecks, ASupervisorUnapprovesAnotherApproversRowAndTheLogSaysSo) {
    const int sys = Sys(kApproved);
    Exec("UPDATE CATRHDR SET TrNo = 'IC-O''7' WHERE " + Key(sys));
    // BOSS approved after CLERK.
    Exec(
        "INSERT INTO CATRHDRAPPROVAL (SiteID, CATRSys, ApproverNo, ApproverID, Approved, GroupNo, "
        "ApprovedDate) SELECT SiteID, CATRSys, 2, 'BOSS', 1, GroupNo, ApprovedDate FROM "
        "CATRHDRAPPROVAL WHERE " +
        Key(sys));
    struct Case {
        int level;
        bool enabled;
        const char* boss_row_after;
        Texts log;
    };
    for (const Case& c : {Case{1, false, "1", Texts{}},
                          Case{3, true, "0", Texts{"Supervisor (CLERK) unapprove trno: IC-O'7"}}}) {
        SCOPED_TRACE(c.level);
        ASSERT_TRUE(cb::access::SetLevel(db_.db(), "CLERK", c.level).ok());
        ASSERT_EQ(cb::access::Login("CLERK", "clerk-pw"), cb::access::LoginResult::Accepted);
        Harness h;
        Script form = h.On("MT_IssueForm");
        form.ChooseTab("?CURRENTTAB", 3).ChooseRow("?LIST:2", 2).Check([&c](const WindowView& w) {
            EXPECT_EQ(w.Text("?APPROVE"), "Unapprove");
            EXPECT_EQ(w.Enabled("?APPROVE"), c.enabled);
        });
        if (c.enabled) form.Press("?APPROVE");
        form.Press("?CANCEL");
        ASSERT_TRUE(h.Run([&] { CallForm(cb::bruma::ChangeRecord, sys); }));
        EXPECT_TRUE(h.Messages().empty()) << h.MessageTexts().front();
        EXPECT_EQ(
            One("SELECT Approved FROM CATRHDRAPPROVAL WHERE ApproverID = 'BOSS' AND " + Key(sys)),
            c.boss_row_after);
        EXPECT_EQ(
            One("SELECT Approved FROM CATRHDRAPPROVAL WHERE ApproverID = 'CLERK' AND " + Key(sys)),
            "1");
        EXPECT_EQ(Query("SELECT EventStr FROM QYEXCEPTIONLOG"), c.log);
    }
}

// With quick entry the form offers the next voucher after each new one it completes, and
// closing then asks about the cost-centre split of the voucher completed last: uneven, the
// window stays open. Before any completion closing asks nothing, even of an uneven voucher.
TEST_F(IssueChecks, QuickEntryAndTheClosingTestOfTheVoucherCompletedLast) {
    const std::string code = One("SELECT Code FROM GLCOA WHERE COAID = 1303");
    Exec("INSERT INTO GLCOACC (COAID, CC_No) VALUES (1303, 1)");
    const auto uneven = [this](int sys) {
        Exec(
            "INSERT INTO CATRCCDTL (SiteID, CATRSys, CA_DetSys, CC_No, CC_ID, Pct_, Pct, Amount) "
            "VALUES ('JKT', " +
            std::to_string(sys) + ", 1, 1, 'ADM', 0, 100, 10)");
    };
    // The demo's new voucher is uneven once its account asks for cost centres: opened and
    // cancelled, it closes at once.
    uneven(Sys(kNew));
    Harness before;
    before.On("MT_IssueForm").Press("?CANCEL");
    ASSERT_TRUE(before.Run([&] { CallForm(cb::bruma::ChangeRecord, Sys(kNew)); }));
    EXPECT_TRUE(before.Messages().empty()) << before.MessageTexts().front();
    Exec("DELETE FROM CATRCCDTL WHERE " + Key(Sys(kNew)));

    ASSERT_EQ(cb::bruma::SetConfig("CA_QuickForm8", "G", "G", "1"), 0);
    const std::string count = One("SELECT count(*) FROM CATRHDR WHERE DocType = '8'");
    int completed = 0;
    Harness h;
    h.On("MT_IssueForm")
        .ChooseRow("?TRTYPESTR", 1)
        .Press("?INSERT")
        .Press("?OK")
        .Check([&](const WindowView& w) {
            EXPECT_EQ(w.Title(), "New Issue Checks  (New)");
            EXPECT_EQ(w.Value("?TRTYPESTR"), "");
            EXPECT_TRUE(w.Rows("?LIST").empty());
            for (const char* c : {"?OK", "?INSERT", "?CHECKS", "?PMT_ALLOCATION", "?COSTCENTER"})
                EXPECT_TRUE(w.Disabled(c)) << c;
            EXPECT_TRUE(w.Focused("?CAT4:TRDATE"));
            completed = std::stoi(
                One("SELECT max(CATRSys) FROM CATRHDR WHERE DocType = '8' AND substr(TrNo, 1, 2) = "
                    "'IC'"));
            uneven(completed);
        })
        .Press("?CANCEL")
        .Answer(cb::kButtonOk)
        .Check([&](const WindowView& w) {
            EXPECT_TRUE(w.Enabled("?CANCEL"));
            Exec("DELETE FROM CATRCCDTL WHERE " + Key(completed));
        })
        .Press("?CANCEL")
        .Answer(cb::kButtonYes);
    ASSERT_TRUE(h.Run([&] {
        CAT4.Clear();
        GlobalRequest = cb::bruma::InsertRecord;
        MT_IssueForm();
    }));
    EXPECT_EQ(h.MessageTexts(),
              (Texts{"Cost Center total for Account Code = " + code + " must be 100%.",
                     "The record was changed. Leave without saving the changes?"}));
    EXPECT_EQ(GlobalResponse, RequestCompleted);
    // The completed voucher stays, numbered; the one offered after it goes.
    EXPECT_EQ(One("SELECT count(*) FROM CATRHDR WHERE DocType = '8'"),
              std::to_string(std::stoi(count) + 1));
    EXPECT_EQ(Header(completed, "substr(TrNo, 1, 2)"), "IC");
    EXPECT_EQ(One("SELECT count(*) FROM CATRDTL WHERE " + Key(completed)), "1");
}

// An approved advance is not unapproved once a settlement names it, once its line's
// transaction was allocated from a movement, or once its check was cleared: each refusal
// writes neither the row, nor the header, nor a log line. Without them it is unapproved.
TEST_F(IssueChecks, UnapproveRefusalsOfAnApprovedAdvance) {
    const int sys = Sys(kAdvance);
    const std::string trno = Header(sys, "TrNo");
    const std::string clearing = One("SELECT CATRSys FROM CATRHDR WHERE TrType = 'CIC'");
    Exec("UPDATE CATRHDRAPPROVAL SET Approved = 1 WHERE " + Key(sys));
    ASSERT_TRUE(
        Run("NoResultCall DBA.CATrHdr_CheckApproval('JKT', " + std::to_string(sys) + ")").ok());
    ASSERT_EQ(Header(sys, "Approved"), "1");
    struct Case {
        const char* name;
        std::string change, undo;
        const char* message;
    };
    const Case cases[] = {
        {"settled",
         "INSERT INTO CATRHDR (SiteID, CATRSys, TrNo, DocType, TrType, PeriodID, AdvanceNo, "
         "Void_) SELECT 'JKT', 90, 'AS-90', '9', 'AS', PeriodID, TrNo, 0 FROM CATRHDR WHERE " +
             Key(sys),
         "DELETE FROM CATRHDR WHERE CATRSys = 90",
         "Cannot unapprove !|This transaction has been settled"},
        {"allocated",
         "UPDATE CATRDTL SET TRNo = 'PADV-9' WHERE " + Key(sys) +
             "; INSERT INTO RPPMTALLOCATION (SiteID, CATRSys, CA_DetSys, No_, TrNo, SchSiteID, "
             "SchSys, SchNo_, Amount, FromMovt) VALUES ('JKT', 99, 1, 1, 'PADV-9', 'JKT', 7, 1, "
             "1000, '1')",
         "DELETE FROM RPPMTALLOCATION WHERE CATRSys = 99",
         "Cannot unapprove !|This transaction has been allocated"},
        {"cleared",
         "INSERT INTO CACHECKDTL (SiteID, CATRSys, CA_DetSys, ChkNo, TransID, Amount) VALUES "
         "('JKT', " +
             clearing + ", 1, 'CK-200005', 6, 750000)",
         "DELETE FROM CACHECKDTL WHERE ChkNo = 'CK-200005' AND TransID = 6",
         "Access Denied!|Cannot unapprove document because this check is already cleared."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(db_.db().ExecBatch(c.change).ok()) << c.change;
        Harness h;
        h.On("MT_IssueForm")
            .ChooseTab("?CURRENTTAB", 3)
            .ChooseRow("?LIST:2", 1)
            .Check([](const WindowView& w) { EXPECT_EQ(w.Text("?APPROVE"), "Unapprove"); })
            .Press("?APPROVE")
            .Answer(cb::kButtonOk)
            .Press("?CANCEL");
        ASSERT_TRUE(h.Run([&] { CallForm(cb::bruma::ChangeRecord, sys); }));
        EXPECT_EQ(h.MessageTexts(), Texts{c.message});
        EXPECT_EQ(Header(sys, "Approved"), "1");
        EXPECT_EQ(One("SELECT min(Approved) FROM CATRHDRAPPROVAL WHERE " + Key(sys)), "1");
        EXPECT_EQ(One("SELECT count(*) FROM QYEXCEPTIONLOG"), "0");
        Exec(c.undo);
    }
    Harness h;
    h.On("MT_IssueForm")
        .ChooseTab("?CURRENTTAB", 3)
        .ChooseRow("?LIST:2", 1)
        .Press("?APPROVE")
        .Press("?CANCEL");
    ASSERT_TRUE(h.Run([&] { CallForm(cb::bruma::ChangeRecord, sys); }));
    EXPECT_EQ(Header(sys, "Approved"), "0");
    EXPECT_EQ(One("SELECT EventStr FROM QYEXCEPTIONLOG"), "User CLERK unapprove trno: " + trno);
}

// The approval rows follow a saved voucher's check rows at once; a new voucher gets its rows
// when OK saves it.
TEST_F(IssueChecks, ApprovalRowsAreRebuiltAfterTheChecksOfASavedVoucherOnly) {
    const int sys = Sys(kNew);
    Exec("DELETE FROM CATRHDRAPPROVAL WHERE " + Key(sys));
    Harness h;
    h.On("MT_IssueForm").ChooseRow("?LIST", 1).Press("?CHECKS").Press("?CANCEL");
    h.On("MT_Check").Press("?EXIT");
    ASSERT_TRUE(h.Run([&] { CallForm(cb::bruma::ChangeRecord, sys); }));
    EXPECT_EQ(One("SELECT count(*) FROM CATRHDRAPPROVAL WHERE " + Key(sys)), "1");

    int fresh = 0;
    Harness n;
    n.On("MT_IssueForm")
        .ChooseRow("?TRTYPESTR", 1)
        .Press("?INSERT")
        .ChooseRow("?LIST", 1)
        .Press("?CHECKS")
        .Check([&](const WindowView&) {
            fresh = std::stoi(One("SELECT max(CATRSys) FROM CATRHDR WHERE SiteID = 'JKT'"));
            EXPECT_EQ(One("SELECT count(*) FROM CATRHDRAPPROVAL WHERE " + Key(fresh)), "0");
        })
        .Press("?OK");
    n.On("MT_Check").Press("?EXIT");
    ASSERT_TRUE(n.Run([&] {
        CAT4.Clear();
        GlobalRequest = cb::bruma::InsertRecord;
        MT_IssueForm();
    }));
    EXPECT_EQ(One("SELECT count(*) FROM CATRHDRAPPROVAL WHERE " + Key(fresh)), "1");
}

// Delete from the list: an approved voucher, one with allocations and one with a check row are
// refused and stay; without them the voucher goes.
TEST_F(IssueChecks, TheDeleteRefusals) {
    const int sys = Sys(kNew);
    Exec("UPDATE CATRHDR SET Approved = 0 WHERE " + Key(Sys(kApproved)));
    Exec("UPDATE CATRHDRAPPROVAL SET Approved = 1 WHERE " + Key(Sys(kApproved)));
    auto list = h_.On("MT_Issue");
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
        .Check([&](const WindowView&) { Exec("DELETE FROM RPPMTALLOCATION WHERE " + Key(sys)); })
        .ChooseRow("?LIST", RowOf(kNew))
        .Press("?DELETE")
        .Answer(cb::kButtonYes)
        .Answer(cb::kButtonOk)
        .Check([&](const WindowView&) { Exec("DELETE FROM CACHECKDTL WHERE " + Key(sys)); })
        .ChooseRow("?LIST", RowOf(kNew))
        .Press("?DELETE")
        .Answer(cb::kButtonYes)
        .Press("?EXIT");
    EXPECT_TRUE(h_.Run(MT_Issue));
    EXPECT_EQ(
        h_.MessageTexts(),
        (Texts{"It cannot be deleted.", "Are you sure you want to delete the highlighted record?",
               "Cannot delete this record because payment allocations "
               "exist.",
               "Are you sure you want to delete the highlighted record?",
               "Cannot delete this record because Check exist.",
               "Are you sure you want to delete the highlighted record?"}));
    EXPECT_EQ(One("SELECT count(*) FROM CATRHDR WHERE " + Key(sys)), "0");
    EXPECT_EQ(One("SELECT count(*) FROM CATRHDR WHERE " + Key(Sys(kApproved))), "1");
}

}  // namespace
}  // namespace cb::test
