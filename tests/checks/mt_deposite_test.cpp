// The deposit list and its header form driven as a user would, on the demo company's two
// deposits (one new, one approved): the buttons by state and period (Insert never enabled),
// the approval refused for a discrepancy of 0.0001 and then given, post, unpost and void, the
// one-check limit of Post, Change No by group and right; in the form the type and date
// refusals, a line brought to the deposit's rates after Checks, the unapprove guards and the
// log text; the database's refusal of a check on two deposits; the deposit's report.
#include "checks/mt_deposite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "common/header_forms.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/db/suite_routines.h"
#include "platform/report/report_test_support.h"
#include "platform/runtime/message.h"
#include "support/fixtures/query_texts.h"
#include "vouchers/voucher_list_fixture.h"

namespace cb::test {
namespace {

using cb::bruma::RequestCancelled;
using cb::bruma::RequestCompleted;
using Texts = std::vector<std::string>;

constexpr std::uint32_t kAllListRights = 0x7FFF;
constexpr std::uint32_t kRestrictChangeNo = 1u << 7;  // slot 8
constexpr std::uint32_t kAllFormRights = 0xFFF;
constexpr const char* kNew = "Deposit of the CV Sinar check";
constexpr const char* kApproved = "Deposit of the PT Maju Jaya check (approved)";
constexpr const char* kWizards = "Deposit of check BG-400003";

class Deposits : public VoucherListTest {
  public:
    Deposits() : VoucherListTest("DepositRecChecks", false) {}
    void SetUp() override {
        VoucherListTest::SetUp();
        LogIn(kAllListRights);
        ASSERT_TRUE(
            cb::access::SetRights(db_.db(), "fDepositRecChecks", "CLERK", kAllFormRights).ok());
        ASSERT_TRUE(cb::access::SetRights(db_.db(), "CAChecksDtl", "CLERK", 0xF).ok());
        ASSERT_EQ(cb::access::Login("CLERK", "clerk-pw"), cb::access::LoginResult::Accepted);
        cb::RegisterDepositWindows();
        cb::db::RegisterSuiteRoutines([] { return GLO.CURRENTLOGIN.str(); });
        const cb::Date today = cb::Date::Today();
        GLO.CURRENTSITEID = "JKT";
        GLO.CURRENTENTITYID = "E01";
        GLO.CCY1 = "IDR";
        GLO.CCY2 = "USD";
        GLO.CACURRENTXRPERIOD = (today.Year() % 100) * 100 + today.Month();
        GLO.CAIMMEDIATEAPPROVE = 0;
        GLO.CANOTCOPY = 0;
        cb::RegisterLineForm("MT_Detail1", [this](int flag) {
            EXPECT_EQ(flag, 0);
            if (GlobalRequest != 1) {
                GlobalResponse = RequestCancelled;
                return;
            }
            Exec(
                "INSERT INTO CATRDTL (SiteID, CATRSys, CA_DetSys, ListID, COAID, DC, Amount, "
                "AmountCA, Amount1, Amount2, CurrencyID, XRRateAcc, XRRateCA, EntityID) VALUES "
                "('JKT', " +
                std::to_string(CAT4.CATRSys) + ", 1, 'TRF-BCA', 1111, 'D', " + line_amount_ + ", " +
                line_amount_ + ", " + line_amount_ + ", 0, 'IDR', 1, 1, 'E01')");
            // A line that carries a check of its amount, 10 less in currency 1.
            if (line_amount_ != "0") {
                Exec(
                    "INSERT INTO CACHECKDTL (SiteID, CATRSys, CA_DetSys, ChkNo, TransID, Amount, "
                    "Amount1, EntityID) VALUES ('JKT', " +
                    std::to_string(CAT4.CATRSys) + ", 1, 'BG-100001', 5, " + line_amount_ + ", " +
                    line_amount_ + " - 10, 'E01')");
            }
            GlobalResponse = RequestCompleted;
        });
    }
    void TearDown() override {
        cb::RegisterLineForm("MT_Detail1", {});
        cb::RegisterHeaderForm("MT_DepositeForm", {});
        VoucherListTest::TearDown();
    }
    Texts Query(const std::string& sql) { return cb::testing::QueryTexts(db_.db(), sql); }
    void Config(const std::string& key, const std::string& value) {
        Exec("DELETE FROM QYCONFIG WHERE ConfigKey = '" + key + "'");
        Exec("INSERT INTO QYCONFIG (ConfigKey, ConfigType, Scope, Value) VALUES ('" + key +
             "', 'G', 'G', '" + value + "')");
    }
    int SysOf(const std::string& remarks) {
        return std::stoi(One("SELECT CATRSys FROM CATRHDR WHERE HdrRemarks = '" + remarks + "'"));
    }
    std::string Sys(const std::string& remarks) { return std::to_string(SysOf(remarks)); }
    // The row of the deposit in the list (date order, then the order they were made).
    int RowOf(const std::string& remarks) {
        return std::stoi(
            One("SELECT count(*) FROM CATRHDR WHERE DocType = '6' AND CATRSys <= " + Sys(remarks)));
    }
    // The deposit `remarks` in the header buffer, and its form opened for `request`.
    void CallForm(const std::string& remarks, int request = cb::bruma::ChangeRecord) {
        CAT4.Clear();
        CAT4.SiteID = "JKT";
        CAT4.CATRSys = SysOf(remarks);
        ASSERT_EQ(Access::CATRHDR.GetByKey(CATRHDR_Record::KEY1), 0);
        GlobalRequest = request;
        MT_DepositeForm();
    }
    std::string line_amount_ = "0";
    static std::string D6(cb::Date d) {
        char text[16];
        std::snprintf(text, sizeof text, "%02d-%02d-%04d", d.Day(), d.Month(), d.Year());
        return text;
    }
};

// --- The list ---------------------------------------------------------------------------------

TEST_F(Deposits, TheButtonsFollowTheDepositsStateAndInsertIsNeverEnabled) {
    struct Case {
        const char* remarks;
        bool approve, post, void_, change_no;
    };
    const Case cases[] = {{kNew, true, false, true, true},
                          {kApproved, false, true, false, false},
                          {kWizards, false, true, false, false}};
    auto list = h_.On("MT_Deposite");
    list.Check([](const WindowView& w) {
        EXPECT_EQ(w.Title(), "Deposit Received Checks");
        // The demo's two deposits and the approved one of the wizards' rejected check.
        EXPECT_EQ(w.Rows("?LIST").size(), 3u);
        EXPECT_TRUE(w.Disabled("?WIZARD"));
        EXPECT_EQ(w.Control("?WIZARD").tip, "The check-processing wizard is not available yet.");
    });
    for (const Case& c : cases) {
        list.ChooseRow("?LIST", RowOf(c.remarks)).Check([c](const WindowView& w) {
            SCOPED_TRACE(c.remarks);
            EXPECT_TRUE(w.Disabled("?INSERT"));
            EXPECT_EQ(w.Enabled("?APPROVE"), c.approve);
            EXPECT_EQ(w.Enabled("?POSTED"), c.post);
            EXPECT_EQ(w.Text("?POSTED"), "&Post");
            EXPECT_EQ(w.Enabled("?VOID"), c.void_);
            EXPECT_TRUE(w.Enabled("?PREVIEW"));
            EXPECT_TRUE(w.Enabled("?HDRREMARKS"));
        });
    }
    // The other tab lists the system types' deposits: none here, and Insert stays off.
    list.ChooseTab("?SHEET1", 2)
        .Check([](const WindowView& w) {
            EXPECT_TRUE(w.Rows("?LIST").empty());
            EXPECT_TRUE(w.Disabled("?INSERT"));
        })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_Deposite));
}

// The period rule: a starting period holds Change and Delete, a closed one Delete and Post;
// Insert is held in all of them, the open one too.
TEST_F(Deposits, ThePeriodRuleHoldsTheButtons) {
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
        h.On("MT_Deposite")
            .ChooseRow("?LIST", RowOf(kApproved))
            .Check([&c](const WindowView& w) {
                EXPECT_TRUE(w.Disabled("?INSERT"));
                EXPECT_EQ(w.Enabled("?CHANGE"), c.change);
                EXPECT_EQ(w.Enabled("?DELETE"), c.del);
                EXPECT_EQ(w.Enabled("?POSTED"), c.post);
            })
            .Press("?EXIT");
        ASSERT_TRUE(h.Run(MT_Deposite));
    }
}

// Change No: level 3, or the "changeno" group (in any case) without the Restrict ChangeNo
// right of slot 8; Reprint without Print keeps the print group.
TEST_F(Deposits, ChangeNoFollowsTheGroupAndTheRestrictRight) {
    struct Case {
        const char* group;
        std::uint32_t mask;
        bool shown;
    };
    const Case cases[] = {{"changeno", kAllListRights & ~kRestrictChangeNo, true},
                          {"ChangeNo", kAllListRights & ~kRestrictChangeNo, true},
                          {"changeno", kAllListRights, false},
                          {"", kAllListRights & ~kRestrictChangeNo, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.group) + " " + std::to_string(c.mask));
        LogIn(c.mask);
        GLO.CURRENTUSERGROUP = c.group;
        Harness h;
        h.On("MT_Deposite")
            .ChooseRow("?LIST", RowOf(kNew))
            .Check([&c](const WindowView& w) { EXPECT_EQ(w.Visible("?CHANGETRNO"), c.shown); })
            .Press("?EXIT");
        ASSERT_TRUE(h.Run(MT_Deposite));
    }
    // Reprint (slot 14) without Print (slot 7): the print group stays for the reprint.
    LogIn(kAllListRights & ~(1u << 6));
    GLO.CURRENTUSERGROUP = "";
    Harness h;
    h.On("MT_Deposite")
        .Check([](const WindowView& w) { EXPECT_TRUE(w.Visible("?GROUP1")); })
        .Press("?EXIT");
    ASSERT_TRUE(h.Run(MT_Deposite));
}

TEST_F(Deposits, ADepositIsRefusedForADiscrepancyThenApprovedPostedAndUnposted) {
    const std::string sys = Sys(kNew);
    Exec("UPDATE CACHECKDTL SET Amount1 = Amount1 + 0.0001 WHERE CATRSys = " + sys);
    auto list = h_.On("MT_Deposite");
    list.ChooseRow("?LIST", RowOf(kNew))
        .Press("?APPROVE")
        .Answer(cb::kButtonOk)
        .Check([&](const WindowView& w) {
            EXPECT_EQ(Header(SysOf(kNew), "Approved"), "0");
            EXPECT_TRUE(w.Enabled("?APPROVE"));
            Exec("UPDATE CACHECKDTL SET Amount1 = Amount WHERE CATRSys = " + sys);
        })
        .Press("?APPROVE")
        .Check([](const WindowView& w) { EXPECT_TRUE(w.Enabled("?POSTED")); })
        .Press("?POSTED");
    h_.On("MT_Posting").ChooseRow("?BATCHIDSTR", 1).Press("?OK");
    list.Check([&](const WindowView& w) {
            EXPECT_EQ(w.Text("?POSTED"), "&Unpost");
            EXPECT_EQ(Header(SysOf(kNew), "Posted"), "1");
        })
        .Press("?POSTED")
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_Deposite));
    EXPECT_EQ(h_.MessageTexts(),
              Texts{"Check amount is not same with voucher total.|Discrepancy in home currency 1 "
                    "is IDR 0.0001"});
    EXPECT_EQ(Header(SysOf(kNew), "Approved"), "1");
    EXPECT_EQ(Header(SysOf(kNew), "Posted"), "0");
    // The check is deposited on the deposit's date.
    EXPECT_EQ(Query("SELECT Date_Deposited FROM CACHECKS WHERE ChkNo = 'BG-100002'"),
              Texts{cb::Date::Today().ToIso()});
}

// A header the database already marked approved skips the voucher tests: a discrepancy does
// not stop the further approver's step.
TEST_F(Deposits, AnApprovedHeaderSkipsTheVoucherTests) {
    const std::string sys = Sys(kNew);
    Exec("UPDATE CATRHDR SET Approved = 1 WHERE CATRSys = " + sys);
    Exec("UPDATE CACHECKDTL SET Amount1 = Amount1 + 5 WHERE CATRSys = " + sys);
    h_.On("MT_Deposite").ChooseRow("?LIST", RowOf(kNew)).Press("?APPROVE").Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_Deposite));
    EXPECT_TRUE(h_.MessageTexts().empty());
    EXPECT_EQ(
        One("SELECT Approved FROM CATRHDRAPPROVAL WHERE ApproverID = 'CLERK' AND CATRSys = " + sys),
        "1");
}

// The one-check limit of Post: only with checks on the deferred-payment accounts
// (CheckToReceivable_ 0), CA_DefAcc "1" (its default) and CA:OneCheck "2".
TEST_F(Deposits, PostKeepsToOneCheckWhereTheSettingsAskForIt) {
    const std::string sys = Sys(kApproved);
    struct Case {
        const char* what;
        std::function<void(Deposits&)> setup;
        bool two_checks;
        bool refused;
    };
    const Case cases[] = {
        {"defaults", [](Deposits&) {}, true, false},
        {"CA:OneCheck 2", [](Deposits& t) { t.Config("CA:OneCheck", "2"); }, true, true},
        {"CA:OneCheck 2, one check", [](Deposits& t) { t.Config("CA:OneCheck", "2"); }, false,
         false},
        {"CA:OneCheck 2, checks on the receivable",
         [](Deposits& t) {
             t.Config("CA:OneCheck", "2");
             t.Exec("UPDATE ARTABLENAMES SET CheckToReceivable_ = 1 WHERE ID = 1");
         },
         true, false},
        {"CA:OneCheck 2, no setup row",
         [](Deposits& t) {
             t.Config("CA:OneCheck", "2");
             t.Exec("DELETE FROM ARTABLENAMES WHERE ID = 1");
         },
         true, false},
        {"CA:OneCheck 2, CA_DefAcc 0",
         [](Deposits& t) {
             t.Config("CA:OneCheck", "2");
             t.Config("CA_DefAcc", "0");
         },
         true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Exec("DELETE FROM QYCONFIG WHERE ConfigKey IN ('CA:OneCheck', 'CA_DefAcc')");
        Exec("DELETE FROM ARTABLENAMES");
        Exec("INSERT INTO ARTABLENAMES (ID, CheckToReceivable_) VALUES (1, 0)");
        Exec("DELETE FROM CACHECKDTL WHERE ChkNo = 'BG-100001' AND TransID = 5");
        if (c.two_checks) {
            Exec(
                "INSERT INTO CACHECKDTL (SiteID, CATRSys, CA_DetSys, ChkNo, TransID, Amount, "
                "Amount1, EntityID) VALUES ('JKT', " +
                sys + ", 1, 'BG-100001', 5, 0, 0, 'E01')");
        }
        c.setup(*this);
        Harness h;
        auto list = h.On("MT_Deposite").ChooseRow("?LIST", RowOf(kApproved)).Press("?POSTED");
        if (c.refused) {
            list.Answer(cb::kButtonOk);
        } else {
            h.On("MT_Posting").Press("?CANCEL");
        }
        list.Press("?EXIT");
        ASSERT_TRUE(h.Run(MT_Deposite));
        EXPECT_EQ(h.MessageTexts(),
                  c.refused ? Texts{"Access Denied!|Cannot post document because has checks more "
                                    "than one."}
                            : Texts{});
    }
}

TEST_F(Deposits, AVoidedDepositGivesItsCheckFree) {
    const int sys = SysOf(kNew);
    h_.On("MT_Deposite")
        .ChooseRow("?LIST", RowOf(kNew))
        .Press("?VOID")
        .Answer(cb::kButtonYes)
        .Check([](const WindowView& w) {
            EXPECT_FALSE(w.Enabled("?VOID"));
            EXPECT_FALSE(w.Enabled("?APPROVE"));
        })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_Deposite));
    EXPECT_EQ(Header(sys, "Void_"), "1");
    EXPECT_EQ(Header(sys, "ChangeLoginID"), "CLERK");
    EXPECT_EQ(One("SELECT count(*) FROM CACHECKS WHERE ChkNo = 'BG-100002' AND Date_Deposited IS "
                  "NULL"),
              "1");
}

// A check lies on one live deposit: a second deposit row is refused by the database, and
// taken once the first deposit is void.
TEST_F(Deposits, ACheckIsNotPutOnASecondDeposit) {
    const std::string second = Sys(kNew);
    const std::string row =
        "INSERT INTO CACHECKDTL (SiteID, CATRSys, CA_DetSys, ChkNo, TransID, Amount, Amount1, "
        "EntityID) VALUES ('JKT', " +
        second + ", 1, 'BG-100003', 5, 0, 0, 'E01')";
    const cb::db::Status refused = db_.db().Exec(row);
    EXPECT_FALSE(refused.ok());
    EXPECT_NE(refused.message.find("The check is already on another deposit."), std::string::npos)
        << refused.message;
    // Moving the new deposit's own row onto the other check is refused the same way.
    EXPECT_FALSE(
        db_.db().Exec("UPDATE CACHECKDTL SET ChkNo = 'BG-100003' WHERE CATRSys = " + second).ok());
    // The first deposit unapproved and voided: the check is free for another.
    Exec("UPDATE CATRHDRAPPROVAL SET Approved = 0 WHERE CATRSys = " + Sys(kApproved));
    Exec("UPDATE CATRHDR SET Void_ = 1 WHERE CATRSys = " + Sys(kApproved));
    Exec(row);
    EXPECT_EQ(One("SELECT count(*) FROM CACHECKDTL WHERE ChkNo = 'BG-100003' AND TransID = 5"),
              "2");
}

class DepositsPrint : public Deposits {
  protected:
    void SetUp() override {
        Deposits::SetUp();
        folder_.CopyShipped("2000006.json");
        folder_.CopyShipped("report_index.json");
    }
    cb::testing::ReportFolder folder_;
};

TEST_F(DepositsPrint, TheReportShowsTheDepositItsLinesAndTheirChecks) {
    const int sys = SysOf(kApproved);
    h_.On("MT_Deposite").ChooseRow("?LIST", RowOf(kApproved)).Press("?PRINT").Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_Deposite));
    EXPECT_TRUE(h_.Messages().empty()) << h_.MessageTexts().front();
    const auto printed = h_.Printed();
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].document.title, "CA Deposit Rec Checks");
    const std::string text = cb::testing::PdfBytesText(printed[0].bytes, folder_.out() / "deposit");
    for (const std::string& expected :
         {Header(sys, "TrNo"), std::string("BG-100003"), std::string("CITI"),
          std::string("Check BG-100003"), std::string("1,750,000.00")}) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    }
    EXPECT_EQ(text.find("BG-100002"), std::string::npos);  // only the chosen deposit
    EXPECT_EQ(Header(sys, "Printed"), "1");
}

// --- The form ---------------------------------------------------------------------------------

TEST_F(Deposits, TheFormOpensForAChangeWithItsCaptionAndRights) {
    Harness h;
    h.On("MT_DepositeForm")
        .Check([&](const WindowView& w) {
            EXPECT_EQ(w.Title(),
                      "Change/View Deposit Received Checks  (" + Header(SysOf(kNew), "TrNo") + ")");
            EXPECT_TRUE(w.Disabled("?TRTYPESTR2"));
            EXPECT_TRUE(w.Enabled("?CHECKS"));
            // Its own check row takes the deposit further: no line in or out, the date stays.
            EXPECT_TRUE(w.Disabled("?INSERT"));
            EXPECT_TRUE(w.Disabled("?DELETE"));
            EXPECT_TRUE(w.Enabled("?CHANGE"));
        })
        .Press("?CANCEL");
    ASSERT_TRUE(h.Run([this] { CallForm(kNew); }));
    // Without the Check right (slot 9) the button is hidden; without TrDate (slot 12) the
    // date is read-only, PmtAllocation (slot 10) hides its button.
    ASSERT_TRUE(cb::access::SetRights(db_.db(), "fDepositRecChecks", "CLERK",
                                      kAllFormRights & ~(1u << 8) & ~(1u << 9) & ~(1u << 11))
                    .ok());
    ASSERT_EQ(cb::access::Login("CLERK", "clerk-pw"), cb::access::LoginResult::Accepted);
    Harness h2;
    h2.On("MT_DepositeForm")
        .Check([](const WindowView& w) {
            EXPECT_TRUE(w.Hidden("?CHECKS"));
            EXPECT_TRUE(w.Hidden("?PMT_ALLOCATION"));
            EXPECT_FALSE(w.Hidden("?COSTCENTER"));
            EXPECT_TRUE(w.ReadOnly("?CAT4:TRDATE") || w.Disabled("?CAT4:TRDATE"));
        })
        .Press("?CANCEL");
    ASSERT_TRUE(h2.Run([this] { CallForm(kNew); }));
}

// A deposit whose check is effective on the 10th: the 9th is before the check, the 11th a
// change of a deposit that has a check; both put the old date back.
TEST_F(Deposits, TheDateFollowsTheChecks) {
    const cb::Date today = cb::Date::Today();
    const cb::Date tenth = cb::Date::FromYmd(today.Year(), today.Month(), 10);
    const std::string sys = Sys(kNew);
    Exec("UPDATE CACHECKDTL SET Date_Effective = '" + tenth.ToIso() + "' WHERE CATRSys = " + sys);
    Exec("UPDATE CATRHDR SET TrDate = '" + tenth.AddDays(2).ToIso() + "' WHERE CATRSys = " + sys);
    const std::string before = D6(tenth.AddDays(2));
    Harness h;
    h.On("MT_DepositeForm")
        .Set("?CAT4:TRDATE", D6(tenth.AddDays(-1)))
        .Answer(cb::kButtonOk)
        .Check([&](const WindowView& w) { EXPECT_EQ(w.Value("?CAT4:TRDATE"), before); })
        .Set("?CAT4:TRDATE", D6(tenth.AddDays(1)))
        .Answer(cb::kButtonOk)
        .Check([&](const WindowView& w) { EXPECT_EQ(w.Value("?CAT4:TRDATE"), before); })
        .Press("?CANCEL");
    ASSERT_TRUE(h.Run([this] { CallForm(kNew); }));
    EXPECT_EQ(
        h.MessageTexts(),
        (Texts{"Date must be equal or greater than effective date of check " + D6(tenth) + ".",
               "Can not change because this transaction already have check"}));
    EXPECT_EQ(Header(SysOf(kNew), "TrDate"), tenth.AddDays(2).ToIso());
}

// After Checks the selected line is converted at the deposit's rates: 1,000.00 at 2.5 with
// the standard rate 5; with GLO:CANOTCOPY the line stays as it was.
TEST_F(Deposits, ChecksBringsTheLineToTheDepositsRates) {
    const std::string sys = Sys(kNew);
    const std::string period = One("SELECT XRPeriod FROM CATRHDR WHERE CATRSys = " + sys);
    Exec("UPDATE CATRHDR SET XRStdRate = 5 WHERE CATRSys = " + sys);
    Exec(
        "UPDATE CATRDTL SET Amount = 1000, CurrencyID = 'USD', XRRateAcc = 1, XRRateCA = 1 "
        "WHERE CATRSys = " +
        sys);
    Exec("DELETE FROM QYXRATE WHERE XRPeriod = " + period + " AND Ccy1 = 'IDR' AND Ccy2 = 'USD'");
    Exec("INSERT INTO QYXRATE (XRPeriod, Ccy1, Ccy2, Rate) VALUES (" + period +
         ", 'IDR', 'USD', 2.5)");
    for (const int no_copy : {1, 0}) {
        SCOPED_TRACE(no_copy);
        GLO.CANOTCOPY = no_copy;
        Harness h;
        h.On("MT_DepositeForm").ChooseRow("?LIST", 1).Press("?CHECKS").Press("?CANCEL");
        h.On("MT_Check").Press("?EXIT");
        ASSERT_TRUE(h.Run([this] { CallForm(kNew); }));
        EXPECT_EQ(
            Query("SELECT XRRateAcc, Amount1, Amount2, AmountCA FROM CATRDTL WHERE CATRSys = " +
                  sys),
            no_copy ? Texts{"1|2000000|122.6994|2000000"} : Texts{"2.5|2500|500|2500"});
    }
}

// Another rate period typed on a deposit with lines: the database computes the lines and the
// totals again at its rates, with the period.
TEST_F(Deposits, ANewRatePeriodRecomputesTheLinesWithIt) {
    const int sys = SysOf(kNew);
    const cb::Date today = cb::Date::Today();
    const int tax_period = (today.Year() % 100) * 100 + 50 + today.Month();
    const std::string before =
        Query("SELECT Amount2 FROM CATRDTL WHERE CATRSys = " + std::to_string(sys)).at(0);
    Harness h;
    h.On("MT_DepositeForm")
        .Set("?CAT4:XRPERIOD", std::to_string(tax_period))
        .Answer(cb::kButtonOk)
        .Press("?CANCEL");
    ASSERT_TRUE(h.Run([this] { CallForm(kNew); }));
    EXPECT_EQ(Header(sys, "XRPeriod"), std::to_string(tax_period));
    EXPECT_NE(Query("SELECT Amount2 FROM CATRDTL WHERE CATRSys = " + std::to_string(sys)).at(0),
              before);
    EXPECT_EQ(Query("SELECT Amount2 FROM CATRHDR WHERE CATRSys = " + std::to_string(sys)),
              Query("SELECT Amount2 FROM CATRDTL WHERE CATRSys = " + std::to_string(sys)));
}

// The unapprove guards of the approved deposit, each refusing without a log row, and the
// unapprove with its log text once none applies.
TEST_F(Deposits, TheUnapproveGuardsAndTheLogText) {
    const std::string sys = Sys(kApproved);
    const std::string number = Header(SysOf(kApproved), "TrNo");
    struct Case {
        const char* what;
        std::function<void(Deposits&)> setup;
        const char* message;
    };
    const Case cases[] = {
        {"a reconciled couple voucher",
         [&](Deposits& t) {
             t.Exec(
                 "UPDATE CATRDTL SET CoupleTRNo = (SELECT TrNo FROM CATRHDR WHERE DocType = "
                 "'5' AND Approved = 1 ORDER BY CATRSys LIMIT 1) WHERE CATRSys = " +
                 sys);
             t.Exec("UPDATE CATRHDR SET Reconciled = 1 WHERE DocType = '5'");
         },
         "Access Denied!|Cannot unapprove document because some detail has been reconciled."},
        {"an allocation that cannot be returned",
         [&](Deposits& t) {
             t.Config("CA_DefAcc", "1");
             t.Exec("UPDATE CATRDTL SET TRNo = 'ARR-DEP-1' WHERE CATRSys = " + sys);
             t.Exec(
                 "INSERT INTO RPPMTALLOCATION (SiteID, CATRSys, CA_DetSys, No_, TrNo, FromMovt, "
                 "Amount) VALUES ('JKT', 1, 1, 900, 'ARR-DEP-1', '0', 10)");
         },
         "Cannot unapprove !|This transaction cannot return allocation"},
        {"a rejected check",
         [&](Deposits& t) {
             t.Exec(
                 "INSERT INTO CACHECKDTL (SiteID, CATRSys, CA_DetSys, ChkNo, TransID, Amount, "
                 "Amount1, EntityID) VALUES ('JKT', (SELECT min(CATRSys) FROM CATRHDR WHERE "
                 "DocType = '5'), 1, 'BG-100003', 7, 0, 0, 'E01')");
         },
         "Access Denied!|Cannot unapprove document because this check is already Rejected."},
        {"none", [](Deposits&) {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the approved deposit as the demo made it.
        Exec("UPDATE CATRDTL SET CoupleTRNo = '', TRNo = '' WHERE CATRSys = " + sys);
        Exec("UPDATE CATRHDR SET Reconciled = 0 WHERE DocType = '5'");
        Exec("DELETE FROM QYCONFIG WHERE ConfigKey = 'CA_DefAcc'");
        Exec("DELETE FROM RPPMTALLOCATION WHERE No_ = 900");
        Exec("DELETE FROM CACHECKDTL WHERE TransID = 7");
        c.setup(*this);
        Harness h;
        auto form =
            h.On("MT_DepositeForm")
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
}

// On a new deposit the type stays once it has a line: "check(s)" when the first line carries a
// check, "detail(s)." otherwise; the old type comes back.
TEST_F(Deposits, TheTypeStaysOnceTheDepositHasALine) {
    Exec(
        "INSERT INTO CATRTYPE (TrType, COAID, Description, Numbering, DocType, AppSetID, Checks_, "
        "System_, DefaultXRType, CL, Code) SELECT 'DRC2', COAID, 'Deposit received checks 2', "
        "Numbering, DocType, AppSetID, Checks_, System_, DefaultXRType, CL, Code FROM CATRTYPE "
        "WHERE TrType = 'DRC'");
    Exec("INSERT INTO CATRTYPEUSERS (TrType, LoginID) VALUES ('DRC2', 'CLERK')");
    for (const bool check : {false, true}) {
        SCOPED_TRACE(check);
        Harness h;
        h.On("MT_DepositeForm")
            .ChooseRow("?TRTYPESTR", 1)
            .Press("?INSERT")
            .Check([&](const WindowView&) {
                if (check) {
                    Exec(
                        "INSERT INTO CACHECKDTL (SiteID, CATRSys, CA_DetSys, ChkNo, TransID, "
                        "Amount, Amount1, EntityID) SELECT SiteID, CATRSys, 1, 'BG-100001', 5, 0, "
                        "0, 'E01' FROM CATRHDR WHERE CATRSys = (SELECT max(CATRSys) FROM CATRHDR)");
                }
            })
            .ChooseRow("?TRTYPESTR", 2)
            .Answer(cb::kButtonOk)
            .Check([](const WindowView& w) {
                EXPECT_EQ(w.Value("?TRTYPESTR"), "Deposit received checks");
            })
            .Press("?CANCEL")
            .Answer(cb::kButtonYes);
        ASSERT_TRUE(h.Run([this] {
            CAT4.Clear();
            GlobalRequest = cb::bruma::InsertRecord;
            MT_DepositeForm();
        }));
        const Texts shown = h.MessageTexts();
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.front(),
                  check ? "Cannot change transaction type. This transaction has check(s)"
                        : "Cannot change transaction type. This transaction has detail(s).");
    }
}

// The insert path no window of the module takes (the wizards will): a new deposit with a line,
// numbered on OK and approved at once when Immediate Approve is ticked. OK compares the checks
// with the lines in the lines' currency, the immediate approval in currency 1: a check 10
// short there leaves the row unapproved.
TEST_F(Deposits, ANewDepositIsNumberedAndApprovedAtOnce) {
    struct Case {
        const char* amount;
        Texts messages;
        const char* approved;
    };
    const Case cases[] = {
        {"0", {}, "1"},
        {"100",
         {"Check amount is not same with voucher total.|Discrepancy in home currency 1 is IDR -10"},
         "0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        line_amount_ = c.amount;
        Harness h;
        auto form = h.On("MT_DepositeForm");
        form.Check([](const WindowView& w) {
                EXPECT_EQ(w.Title(), "New Deposit Received Checks  (New)");
                EXPECT_TRUE(w.Disabled("?CHECKS"));
            })
            .ChooseRow("?TRTYPESTR", 1)
            .Press("?INSERT")
            .Press("?LOC:IMMEDIATEAPPROVE")
            .Press("?OK");
        for (std::size_t i = 0; i < c.messages.size(); ++i) form.Answer(cb::kButtonOk);
        ASSERT_TRUE(h.Run([] {
            CAT4.Clear();
            GlobalRequest = cb::bruma::InsertRecord;
            MT_DepositeForm();
        }));
        EXPECT_EQ(h.MessageTexts(), c.messages);
        const std::string sys = One("SELECT max(CATRSys) FROM CATRHDR WHERE SiteID = 'JKT'");
        EXPECT_EQ(One("SELECT substr(TrNo, 1, 3) FROM CATRHDR WHERE CATRSys = " + sys), "DRC");
        EXPECT_EQ(One("SELECT DocType FROM CATRHDR WHERE CATRSys = " + sys), "6");
        EXPECT_EQ(One("SELECT Approved FROM CATRHDRAPPROVAL WHERE ApproverID = 'CLERK' AND "
                      "CATRSys = " +
                      sys),
                  c.approved);
    }
}

}  // namespace
}  // namespace cb::test
