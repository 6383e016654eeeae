// The bank receipt header form driven from the bank receipt list as a user would: a receipt
// entered, approved, posted, unposted, and another voided; the bank date and the reconciled
// flag edited on the Remark tab and saved by OK, never over a reconciliation made meanwhile,
// and restored by the history key; a reconciled receipt refused its unapproval whatever the
// form shows. The lines are entered in a stand-in of the receipt line
// form that follows its contract (request in GlobalRequest, the header in CATRHDR, the answer
// in GlobalResponse).
#include "vouchers/mt_bank_in_form.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "common/header_forms.h"
#include "platform/bruma/carrier.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/bruma/window_manager.h"
#include "platform/db/suite_routines.h"
#include "platform/runtime/message.h"
#include "voucher_list_fixture.h"
#include "vouchers/mt_bank_in.h"

namespace cb::test {
namespace {

using cb::bruma::RequestCancelled;
using cb::bruma::RequestCompleted;

constexpr std::uint32_t kAllBankRights = 0x1FFFF;
constexpr std::uint32_t kAllFormRights = 0x7FF;
constexpr std::size_t kNoColumn = 8;
constexpr std::size_t kRemarksColumn = 13;

class BankReceiptForm : public VoucherListTest {
  protected:
    BankReceiptForm() : VoucherListTest("BankReceipt", false) {}
    void SetUp() override {
        VoucherListTest::SetUp();
        LogIn(kAllBankRights);
        ASSERT_TRUE(cb::access::SetRights(db_.db(), "fBankReceipt", "CLERK", kAllFormRights).ok());
        ASSERT_EQ(cb::access::Login("CLERK", "clerk-pw"), cb::access::LoginResult::Accepted);
        cb::RegisterBankReceiptForm();
        // The unapproval writes its exception-log line through the suite's routine.
        cb::db::RegisterSuiteRoutines([] { return GLO.CURRENTLOGIN.str(); });
        const cb::Date today = cb::Date::Today();
        GLO.CURRENTSITEID = "JKT";
        GLO.CURRENTENTITYID = "E01";
        GLO.CCY1 = "IDR";
        GLO.CCY2 = "USD";
        GLO.CACURRENTXRPERIOD = (today.Year() % 100) * 100 + today.Month();
        GLO.CAIMMEDIATEAPPROVE = 0;
        cb::RegisterLineForm("MT_Detail2", [this](int flag) {
            EXPECT_EQ(flag, 0);  // the receipt forms pass no disbursement flag
            if (GlobalRequest == 1) {
                const std::string sys = std::to_string(CAT4.CATRSys);
                const std::string next =
                    One("SELECT coalesce(max(CA_DetSys), 0) + 1 FROM CATRDTL WHERE SiteID = 'JKT' "
                        "AND CATRSys = " +
                        sys);
                Exec(
                    "INSERT INTO CATRDTL (SiteID, CATRSys, CA_DetSys, ListID, COAID, DC, Amount, "
                    "AmountCA, Amount1,"
                    " Amount2, CurrencyID, Remarks) VALUES ('JKT', " +
                    sys + ", " + next +
                    ", 'REVENUE', 1401, 'C', 750000, 750000, 750000, 46, 'IDR', 'Transfer "
                    "received')");
                GlobalResponse = RequestCompleted;
            } else {
                GlobalResponse = RequestCancelled;
            }
        });
    }
    void TearDown() override {
        cb::RegisterLineForm("MT_Detail2", {});
        cb::RegisterHeaderForm("MT_BankInForm", {});
        VoucherListTest::TearDown();
    }
    int Sys(const std::string& state) {
        static const std::map<std::string, std::string> kRemarks = {
            {"approved", "Payment of INV-0002 (approved)"},
            {"new", "Takings of the week (new)"},
            {"reconciled", "Branch transfer (reconciled)"}};
        return std::stoi(One("SELECT CATRSys FROM CATRHDR WHERE DocType = '3' AND HdrRemarks = '" +
                             kRemarks.at(state) + "'"));
    }
    int Row(int sys) {
        return std::stoi(
            One("SELECT count(*) FROM CATRHDR h JOIN CATRTYPE t ON t.TrType = h.TrType WHERE "
                "t.System_ = 0 AND h.DocType = '3' AND h.CATRSys <= " +
                std::to_string(sys)));
    }
    static std::string D6(cb::Date d) {
        char text[16];
        std::snprintf(text, sizeof text, "%02d-%02d-%04d", d.Day(), d.Month(), d.Year());
        return text;
    }
    int NewestSys() {
        return std::stoi(One("SELECT max(CATRSys) FROM CATRHDR WHERE SiteID = 'JKT'"));
    }
    // Both approvers' rows of `sys` approved, the header's Approved derived from them.
    void ApproveAll(int sys) {
        Exec("UPDATE CATRHDRAPPROVAL SET Approved = 1 WHERE SiteID = 'JKT' AND CATRSys = " +
             std::to_string(sys));
        Exec("UPDATE CATRHDR SET Approved = 1 WHERE SiteID = 'JKT' AND CATRSys = " +
             std::to_string(sys));
    }
    void CallForm(int request, int sys) {
        CAT4.Clear();
        CAT4.SiteID = "JKT";
        CAT4.CATRSys = sys;
        Access::CATRHDR.GetByKey(CATRHDR_Record::KEY1);
        GlobalRequest = request;
        MT_BankInForm();
    }
};

// CLERK alone approves the bank receipts here (the demo's set asks BOSS's group first).
TEST_F(BankReceiptForm, AReceiptIsEnteredApprovedPostedAndUnpostedFromTheList) {
    Exec("UPDATE CATRTYPE SET AppSetID = 'AS1' WHERE TrType = 'BR'");
    std::string number;
    auto list = h_.On("MT_BankIn");
    list.Press("?INSERT");
    h_.On("MT_BankInForm")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Title(), "New Bank Receipt    (New)");
            EXPECT_EQ(w.Value("?CAT4:BANKDATE"), "");
            EXPECT_EQ(w.Value("?CAT4:RECONCILED"), "0");
            EXPECT_TRUE(w.Enabled("?CAT4:BANKDATE"));
            EXPECT_FALSE(w.ReadOnly("?CAT4:BANKDATE"));
            EXPECT_FALSE(w.ReadOnly("?CAT4:RECONCILED"));
        })
        .ChooseRow("?TRTYPESTR", 1)
        .Check([](const WindowView& w) { EXPECT_EQ(w.Value("?TRTYPESTR"), "Bank receipt BCA"); })
        .Press("?INSERT")
        .ChooseTab("?CURRENTTAB", 2)
        .Set("?CAT4:HDRREMARKS", "Transfer of the branch's takings")
        .Press("?OK");
    list.Check([&](const WindowView& w) {
            const auto rows = w.Rows("?LIST");
            ASSERT_FALSE(rows.empty());
            EXPECT_EQ(rows.back().at(kRemarksColumn), "Transfer of the branch's takings");
            number = rows.back().at(kNoColumn);
            // The new receipt is selected, with the buttons of its state.
            EXPECT_EQ(w.Selected("?LIST"), static_cast<int>(rows.size()));
            EXPECT_TRUE(w.Enabled("?APPROVE"));
        })
        .Press("?APPROVE")
        .Check([](const WindowView& w) { EXPECT_TRUE(w.Enabled("?POSTED")); })
        .Press("?POSTED");
    h_.On("MT_Posting").ChooseRow("?BATCHIDSTR", 1).Press("?OK");
    list.Check([&](const WindowView& w) {
            EXPECT_EQ(w.Text("?POSTED"), "&Unpost");
            EXPECT_EQ(One("SELECT Posted FROM CATRHDR WHERE TrNo = '" + number + "'"), "1");
        })
        .Press("?POSTED")
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_BankIn));
    EXPECT_TRUE(h_.Messages().empty()) << h_.MessageTexts().front();
    const int sys = NewestSys();
    EXPECT_EQ(Header(sys, "TrNo"), number);
    EXPECT_EQ(number.substr(0, 2), "BR");
    EXPECT_EQ(Header(sys, "DocType"), "3");
    EXPECT_EQ(Header(sys, "Approved"), "1");
    EXPECT_EQ(Header(sys, "Posted"), "0");
    EXPECT_EQ(Header(sys, "Reconciled"), "0");
    EXPECT_EQ(Header(sys, "BankDate"), "<null>");
    EXPECT_EQ(One("SELECT count(*) FROM GLTRHDR WHERE JournalNo = '" + number + "'"), "0");
}

// The list's buffer holds the reconciled receipt when Insert is pressed: the new one is not.
TEST_F(BankReceiptForm, ANewReceiptIsNeverBornReconciledAndCanBeVoided) {
    h_.On("MT_BankIn").ChooseRow("?LIST", Row(Sys("reconciled"))).Press("?INSERT").Press("?EXIT");
    h_.On("MT_BankInForm").ChooseRow("?TRTYPESTR", 1).Press("?INSERT").Press("?OK");
    ASSERT_TRUE(h_.Run(MT_BankIn));
    const int sys = NewestSys();
    EXPECT_EQ(Header(sys, "Reconciled"), "0");
    EXPECT_EQ(Header(sys, "BankDate"), "<null>");

    Harness h;
    h.On("MT_BankIn")
        .ChooseRow("?LIST", Row(sys))
        .Press("?VOID")
        .Answer(cb::kButtonYes)
        .Check([](const WindowView& w) { EXPECT_TRUE(w.Disabled("?VOID")); })
        .Press("?EXIT");
    ASSERT_TRUE(h.Run(MT_BankIn));
    EXPECT_EQ(Header(sys, "Void_"), "1");
}

// OK writes what the user set on the Remark tab, unless the receipt is approved (OK then
// keeps the stored header).
TEST_F(BankReceiptForm, TheBankDateAndFlagAreEditedOnTheRemarkTabAndSavedByOk) {
    const std::string bank_date = D6(cb::Date::Today().AddDays(-2));
    const std::string iso = cb::Date::Today().AddDays(-2).ToIso();
    struct Case {
        const char* state;
        bool approved;
        const char* date;  // stored afterwards
        const char* reconciled;
    };
    const Case cases[] = {{"new", false, iso.c_str(), "1"}, {"approved", true, "<null>", "0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        const int sys = Sys(c.state);
        if (c.approved) ApproveAll(sys);
        Harness h;
        h.On("MT_BankInForm")
            .ChooseTab("?CURRENTTAB", 2)
            .Check([&](const WindowView& w) {
                // Locked or not, the two fields stay editable.
                EXPECT_EQ(w.Disabled("?CAT4:HDRREMARKS"), c.approved);
                EXPECT_TRUE(w.Enabled("?CAT4:BANKDATE"));
                EXPECT_TRUE(w.Enabled("?CAT4:RECONCILED"));
            })
            .Set("?CAT4:BANKDATE", bank_date)
            .Press("?CAT4:RECONCILED")
            .Press("?OK");
        ASSERT_TRUE(h.Run([&] { CallForm(2, sys); }));
        EXPECT_TRUE(h.Messages().empty()) << h.MessageTexts().front();
        EXPECT_EQ(GlobalResponse, RequestCompleted);
        EXPECT_EQ(Header(sys, "BankDate"), c.date);
        EXPECT_EQ(Header(sys, "Reconciled"), c.reconciled);
    }
}

// A reconciliation made while the form is open is never written over: OK is refused with the
// framework's message, shown once the save's transaction has ended (another station writes
// while it is up).
TEST_F(BankReceiptForm, AReconciliationMadeMeanwhileIsNotWrittenOver) {
    const int sys = Sys("new");
    const cb::Date bank_date = cb::Date::Today().AddDays(-1);
    h_.On("MT_BankInForm")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Title(), "Change/View Bank Receipt   (" + w.Value("?CAT4:TRNO") + ")");
        })
        .ChooseTab("?CURRENTTAB", 2)
        .Set("?CAT4:HDRREMARKS", "Takings, checked")
        .Set("?CAT4:BANKDATE", D6(cb::Date::Today()))
        // The reconciliation dates the receipt while the form is open.
        .Check([&](const WindowView&) {
            Exec("UPDATE CATRHDR SET BankDate = '" + bank_date.ToIso() +
                 "', Reconciled = 1 WHERE SiteID = 'JKT'"
                 " AND CATRSys = " +
                 std::to_string(sys));
        })
        .Press("?OK")
        .Check([&](const WindowView&) { OtherStationWrites(); })
        .Answer(cb::kButtonOk)
        .Press("?CANCEL")
        .Answer(cb::kButtonYes);
    ASSERT_TRUE(h_.Run([&] { CallForm(2, sys); }));
    EXPECT_EQ(h_.MessageTexts().at(0),
              "This record in CATRHDR was changed or deleted at another station since it was read. "
              "Your change was not"
              " saved.");
    EXPECT_EQ(Header(sys, "HdrRemarks"), "Takings of the week (new)");
    EXPECT_EQ(Header(sys, "BankDate"), bank_date.ToIso());
    EXPECT_EQ(Header(sys, "Reconciled"), "1");
}

// The history key puts back the fields of the receipt last saved in this form, the bank
// date and the flag among them; a field the user cannot change keeps its value.
TEST_F(BankReceiptForm, TheHistoryKeyRestoresTheLastSavedReceiptsFields) {
    Exec(
        "INSERT INTO QYCONFIG (ConfigKey, ConfigType, Scope, Value) VALUES ('CA_QuickForm3', 'G', "
        "'G', '1')");
    const std::string bank_date = D6(cb::Date::Today().AddDays(-3));
    h_.On("MT_BankInForm")
        .ChooseRow("?TRTYPESTR", 1)
        .Set("?CAT4:MANUALREF", "REF-77")
        .Press("?INSERT")
        .ChooseTab("?CURRENTTAB", 2)
        .Set("?CAT4:HDRREMARKS", "First of two")
        .Set("?CAT4:BANKDATE", bank_date)
        .Press("?CAT4:RECONCILED")
        .Press("?OK")
        // The next receipt, in the same window.
        .ChooseTab("?CURRENTTAB", 1)
        .ChooseRow("?TRTYPESTR", 1)
        .ChooseTab("?CURRENTTAB", 2)
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Value("?CAT4:BANKDATE"), "");
            EXPECT_EQ(w.Value("?CAT4:RECONCILED"), "0");
            EXPECT_EQ(w.Value("?CAT4:HDRREMARKS"), "");
        })
        .Key("?CAT4:BANKDATE", cb::kCtrlQuote)
        .Key("?CAT4:RECONCILED", cb::kCtrlQuote)
        .Key("?CAT4:HDRREMARKS", cb::kCtrlQuote)
        .ChooseTab("?CURRENTTAB", 1)
        .Key("?CAT4:MANUALREF", cb::kCtrlQuote)
        .Check([&](const WindowView& w) {
            EXPECT_EQ(w.Value("?CAT4:BANKDATE"), bank_date);
            EXPECT_EQ(w.Value("?CAT4:RECONCILED"), "1");
            EXPECT_EQ(w.Value("?CAT4:HDRREMARKS"), "First of two");
            EXPECT_EQ(w.Value("?CAT4:MANUALREF"), "REF-77");
        })
        // The number of an automatically numbered type is not the user's to set.
        .Key("?CAT4:TRNO", cb::kCtrlQuote)
        .Check([](const WindowView& w) { EXPECT_EQ(w.Value("?CAT4:TRNO"), ""); })
        .Press("?INSERT")
        .Press("?OK")
        .Press("?CANCEL")
        .Answer(cb::kButtonYes);
    ASSERT_TRUE(h_.Run([&] { CallForm(1, 0); }));
    EXPECT_EQ(h_.MessageTexts(), std::vector<std::string>{
                                     "The record was changed. Leave without saving the changes?"});
    cb::db::Rows rows;
    ASSERT_TRUE(db_.db()
                    .Query("SELECT BankDate, Reconciled, HdrRemarks, ManualRef FROM CATRHDR WHERE "
                           "HdrRemarks = "
                           "'First of two' ORDER BY CATRSys",
                           {}, rows)
                    .ok());
    ASSERT_EQ(rows.rows.size(), 2u);
    EXPECT_EQ(rows.rows[0], rows.rows[1]);
}

TEST_F(BankReceiptForm, TheReconciledFieldsOfTheStoredReceiptAreShown) {
    const int sys = Sys("reconciled");
    h_.On("MT_BankInForm")
        .ChooseTab("?CURRENTTAB", 2)
        .Check([](const WindowView& w) {
            EXPECT_NE(w.Value("?CAT4:BANKDATE"), "");
            EXPECT_EQ(w.Value("?CAT4:RECONCILED"), "1");
        })
        .Press("?CANCEL");
    ASSERT_TRUE(h_.Run([&] { CallForm(2, sys); }));
}

// Whatever the form shows, the stored receipt decides the unapproval.
TEST_F(BankReceiptForm, AReconciledReceiptIsRefusedItsUnapprovalWhateverTheFormShows) {
    struct Case {
        const char* what;
        const char* at_open;    // the stored fields when the form opens
        const char* meanwhile;  // and when Unapprove is pressed
        bool refused;
    };
    const Case cases[] = {
        {"reconciled after the form opened", "Reconciled = 0, BankDate = NULL", "Reconciled = 1",
         true},
        {"dated by the bank after the form opened", "Reconciled = 0, BankDate = NULL",
         "BankDate = '2026-01-05'", true},
        {"reconciliation undone after the form opened", "Reconciled = 1, BankDate = '2026-01-05'",
         "Reconciled = 0, BankDate = NULL", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int sys = Sys("new");
        ApproveAll(sys);
        ASSERT_EQ(Header(sys, "Approved"), "1");
        const std::string key = " WHERE SiteID = 'JKT' AND CATRSys = " + std::to_string(sys);
        Exec(std::string("UPDATE CATRHDR SET ") + c.at_open + key);
        Harness h;
        auto form = h.On("MT_BankInForm");
        // CLERK is the second approver of the set.
        form.ChooseTab("?CURRENTTAB", 3)
            .ChooseRow("?LIST:2", 2)
            .Check([](const WindowView& w) { EXPECT_EQ(w.Text("?APPROVE"), "Unapprove"); })
            .Check([&](const WindowView&) {
                Exec(std::string("UPDATE CATRHDR SET ") + c.meanwhile + key);
            })
            .Press("?APPROVE");
        if (c.refused) form.Answer(cb::kButtonOk);
        form.Press("?CANCEL");
        ASSERT_TRUE(h.Run([&] { CallForm(2, sys); }));
        if (c.refused) {
            ASSERT_FALSE(h.MessageTexts().empty());
            EXPECT_EQ(h.MessageTexts().front(),
                      "Cannot unapprove !|This transaction has been reconciled");
            EXPECT_EQ(One("SELECT min(Approved) FROM CATRHDRAPPROVAL" + key), "1");
        } else {
            EXPECT_TRUE(h.Messages().empty()) << h.MessageTexts().front();
            EXPECT_EQ(
                One("SELECT Approved FROM CATRHDRAPPROVAL" + key + " AND ApproverID = 'CLERK'"),
                "0");
        }
        // Back to the demo's state for the next case.
        Exec("UPDATE CATRHDR SET Reconciled = 0, BankDate = NULL, Approved = 0" + key);
        Exec("UPDATE CATRHDRAPPROVAL SET Approved = 0" + key);
    }
}

// A sum of the lines that cannot be computed on OK: the driver's message in an untitled box,
// and the receipt is not completed; the window stays open. The lines are shown through a view
// whose amounts no sum takes (an overflow on the file, a text on the server).
TEST_F(BankReceiptForm, AFailedSumOnOkIsShownUntitledAndStopsOk) {
    const int sys = Sys("new");
    const bool server = db_.db().engine() == cb::db::Engine::Postgres;
    Exec("ALTER TABLE CATRDTL RENAME TO CATRDTL_KEPT");
    std::string columns;
    for (const cb::bruma::ColumnDecl& c : CATRDTL_Record::Decl().columns) {
        columns += columns.empty() ? "" : ", ";
        if (c.name != "AmountCA")
            columns += c.name;
        else
            columns +=
                server ? "CAST(AmountCA AS TEXT) AS AmountCA" : "9223372036854775807 AS AmountCA";
    }
    // Every line twice, so that even one line overflows the sum.
    Exec("CREATE VIEW CATRDTL AS SELECT " + columns + " FROM CATRDTL_KEPT UNION ALL SELECT " +
         columns + " FROM CATRDTL_KEPT");
    Script form = h_.On("MT_BankInForm");
    // On SQLite the line highlighted as the form opens cannot be read either: its box first.
    if (!server) form.Answer(cb::kButtonOk);
    form.Press("?OK")
        .Answer(cb::kButtonOk)
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Title().rfind("Change/View Bank Receipt", 0), 0u);
        })
        .Press("?CANCEL");
    ASSERT_TRUE(h_.Run([&] { CallForm(2, sys); }));
    const std::vector<ShownMessage> shown = h_.Messages();
    ASSERT_EQ(shown.size(), server ? 1u : 2u);
    const ShownMessage& sum = shown.back();
    EXPECT_EQ(sum.request.title, "");
    EXPECT_NE(sum.request.text.find(server ? "sum" : "overflow"), std::string::npos)
        << sum.request.text;
    EXPECT_EQ(GlobalResponse, RequestCancelled);
}

// The bank receipts' own day limits; the cash receipts' keys do not count here.
TEST_F(BankReceiptForm, TheBankReceiptDayLimitsHoldTheDateOfANewReceipt) {
    ASSERT_TRUE(
        cb::access::SetRights(db_.db(), "fBankReceipt", "CLERK", kAllFormRights & ~0x200u).ok());
    const cb::Date today = cb::bruma::ServerDate();
    const cb::Date start = today.AddDays(-40);
    const cb::Date end = today.AddDays(40);
    Exec("UPDATE QYPERIOD SET StartDate = '" + start.ToIso() + "', EndDate = '" + end.ToIso() +
         "' WHERE PeriodID = " + std::to_string(GLO.CURRENTPERIOD));
    struct Case {
        int back, forward, offset;
        const char* shown;  // the message, "" = accepted
    };
    const std::string window = "Transaction Date must be between " + D6(today.AddDays(-3)) +
                               " and " + D6(today.AddDays(2)) + " for this transaction";
    const std::string period =
        "Transaction Date must be between " + D6(start) + " and " + D6(end) + " for this period";
    const Case cases[] = {
        {3, 2, -3, ""},      {3, 2, -4, "window"}, {3, 2, 2, ""},
        {3, 2, 3, "window"}, {3, 2, 41, "period"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("typed " + std::to_string(c.offset));
        Exec("DELETE FROM QYCONFIG");
        for (const auto& [key, value] : {std::pair<std::string, int>{"CA_ENFORCE_SERVER_DATE", 1},
                                         {"BankReceiptBackdated", c.back},
                                         {"BankReceiptPostdated", c.forward},
                                         {"CashReceiptBackdated", 0},
                                         {"CashReceiptPostdated", 0}}) {
            Exec("INSERT INTO QYCONFIG (ConfigKey, ConfigType, Scope, Value) VALUES ('" + key +
                 "', 'G', 'G', '" + std::to_string(value) + "')");
        }
        const std::string typed = D6(today.AddDays(c.offset));
        const bool accepted = std::string(c.shown).empty();
        Harness h;
        Script form = h.On("MT_BankInForm").Set("?CAT4:TRDATE", typed);
        if (!accepted) form.Answer(cb::kButtonOk);
        form.Check([&](const WindowView& w) {
                if (accepted)
                    EXPECT_EQ(w.Value("?CAT4:TRDATE"), typed);
                else
                    EXPECT_NE(w.Value("?CAT4:TRDATE"), typed);
            })
            .Press("?CANCEL");
        // "The record was changed...": the date kept, or cleared by the day window.
        if (std::string(c.shown) != "period") form.Answer(cb::kButtonYes);
        ASSERT_TRUE(h.Run([this] { CallForm(1, 0); }));
        const std::vector<std::string> shown = h.MessageTexts();
        const std::string expected = std::string(c.shown) == "window" ? window : period;
        EXPECT_EQ(std::count(shown.begin(), shown.end(), expected), accepted ? 0 : 1)
            << ::testing::PrintToString(shown);
    }
}

TEST_F(BankReceiptForm, AnApprovedReceiptIsNotDeletedAndAVoidOneKeepsItsLines) {
    const int approved = Sys("approved");
    h_.Outside().Answer(cb::kButtonOk);
    ASSERT_TRUE(h_.Run([&] { CallForm(3, approved); }));
    ASSERT_EQ(h_.MessageTexts(), std::vector<std::string>{"Cannot delete Approved record."});
    EXPECT_EQ(h_.Messages()[0].request.title, "Warning");
    EXPECT_EQ(h_.Messages()[0].request.icon, cb::Icon::Exclamation);
    EXPECT_EQ(One("SELECT count(*) FROM CATRHDR WHERE CATRSys = " + std::to_string(approved)), "1");

    const int void_sys =
        std::stoi(One("SELECT CATRSys FROM CATRHDR WHERE DocType = '3' AND HdrRemarks = 'Payment "
                      "of INV-0003 (void)'"));
    Harness h;
    h.On("MT_BankInForm")
        .Check([](const WindowView& w) {
            for (const char* c : {"?INSERT", "?CHANGE", "?DELETE"}) EXPECT_TRUE(w.Disabled(c)) << c;
        })
        .Press("?CANCEL");
    ASSERT_TRUE(h.Run([&] { CallForm(2, void_sys); }));
}

TEST_F(BankReceiptForm, TheQuickFormKeepsTheRateTypeForTheNextReceipt) {
    Exec(
        "INSERT INTO QYCONFIG (ConfigKey, ConfigType, Scope, Value) VALUES ('CA_QuickForm3', 'G', "
        "'G', '1')");
    std::string rate_type;
    h_.On("MT_BankInForm")
        .ChooseRow("?TRTYPESTR", 1)
        .Check([&](const WindowView& w) { rate_type = w.Value("?QYX3:XRTYPE"); })
        .Press("?INSERT")
        .Press("?OK")
        .Check([&](const WindowView& w) {
            EXPECT_EQ(w.Title(), "New Bank Receipt    (New)");
            EXPECT_TRUE(w.Rows("?LIST").empty());
            EXPECT_FALSE(rate_type.empty());
            EXPECT_EQ(w.Value("?QYX3:XRTYPE"), rate_type);
        })
        .Press("?CANCEL")
        .Answer(cb::kButtonYes);
    ASSERT_TRUE(h_.Run([&] { CallForm(1, 0); }));
    EXPECT_EQ(GlobalResponse, RequestCompleted);
}

}  // namespace
}  // namespace cb::test
