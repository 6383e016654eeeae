// The check wizards driven as a user drives them over the demo company. The fixture puts one
// check in each wizard's reach: CK-200002 (issued, on the approved issue voucher) for wizards
// 1 and 3, BG-100002 (received, its deposit voided) for wizards 2 and 4, BG-100003 (received,
// deposited on the approved deposit, cleared) for wizard 5; the demo's other checks are on
// unapproved vouchers, cleared or cancelled (the demo's own wizard checks are taken away). Each
// check is effective on its issue day; the BCA account carries the demo's wizard list WIZ-BCA.
#include "checks/mt_wizard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "checks/mt_wizard_kinds.h"
#include "platform/bruma/settings.h"
#include "platform/bruma/tables/ca_check_wizard.h"
#include "platform/bruma/tables/ca_contra.h"
#include "platform/bruma/tables/gl.h"
#include "platform/db/routines.h"
#include "platform/db/wizard_routines.h"
#include "platform/runtime/message.h"
#include "platform/runtime/text.h"
#include "vouchers/voucher_list_fixture.h"

namespace cb::test {
namespace {

using Texts = std::vector<std::string>;

constexpr std::uint32_t kAccessOnly = 1;
constexpr std::uint32_t kWithNoCheckList = 3;

class Wizards : public VoucherListTest {
  public:
    Wizards() : VoucherListTest("MT_WizardCheck2", false) {}
    void SetUp() override {
        VoucherListTest::SetUp();
        GLO.CURRENTSITEID = "JKT";
        GLO.CURRENTENTITYID = "E01";
        GLO.CCY1 = "IDR";
        GLO.CCY2 = "USD";
        cb::bruma::ResetWindowBookkeeping();
        // The database's routines first: a test may replace one of them afterwards.
        cb::db::RegisterWizardRoutines();
        cb::checks::WizardDocType().clear();
        cb::checks::WizardEntityID().clear();
        Exec("UPDATE CACHECKS SET Date_Effective = Date_Issued");
        // The demo's own wizard checks are taken away: each wizard here has one check. The
        // demo's two clearing vouchers (kind "7") stay: a run adds to those two.
        for (const char* table : {"CACHECKDTL", "CACHECKS"}) {
            Exec(std::string("DELETE FROM ") + table +
                 " WHERE ChkNo NOT IN ('BG-100001', 'BG-100002', 'BG-100003', 'CK-200001', "
                 "'CK-200002', 'CK-200003', 'CK-200004', 'CK-200005')");
        }
        // BG-100002's deposit is voided: its receipt is its last transaction again.
        Exec(
            "UPDATE CATRHDR SET Void_ = 1 WHERE DocType = '6' AND Approved = 0 AND CATRSys IN "
            "(SELECT CATRSys FROM CACHECKDTL WHERE ChkNo = 'BG-100002' AND TransID = 5)");
        Exec("UPDATE CACHECKS SET Cleared_ = 1 WHERE ChkNo = 'BG-100003'");
    }
    void TearDown() override {
        // The routines a test replaced go back, so no later test calls one that captured the
        // finished test's locals.
        for (auto it = replaced_.rbegin(); it != replaced_.rend(); ++it)
            cb::db::RegisterRoutine(it->first, it->second);
        replaced_.clear();
        VoucherListTest::TearDown();
    }
    void Replace(const std::string& name, cb::db::Routine routine) {
        replaced_.emplace_back(name, cb::db::FindRoutine(name));
        cb::db::RegisterRoutine(name, std::move(routine));
    }
    std::string Column(const std::string& sql) {
        cb::db::Rows rows;
        EXPECT_TRUE(db_.db().Query(sql, {}, rows).ok()) << sql;
        std::string out;
        for (const auto& r : rows.rows) out += (out.empty() ? "" : ",") + cb::db::ValueText(r[0]);
        return out;
    }
    std::string Vouchers(const char* kind) {
        return One(std::string("SELECT count(*) FROM CATRHDR WHERE DocType = '") + kind + "'");
    }
    static std::string Checks(const WindowView& w, const std::string& list) {
        std::string out;
        for (const auto& row : w.Rows(list)) out += (out.empty() ? "" : ",") + row.at(0);
        return out;
    }

  private:
    std::vector<std::pair<std::string, cb::db::Routine>> replaced_;
};

const char* const kRadios[] = {"?RADIO1", "?RADIO2", "?RADIO3", "?RADIO4", "?RADIO5"};

// --- The entry window ---------------------------------------------------------------------

struct CallerCase {
    const char* caller;   // nullptr: the menu's MT_WizardCheck
    const char* enabled;  // the radios enabled, as wizard digits
    const char* chosen;
    const char* ticked;
};

TEST_F(Wizards, TheCallerCodeChoosesTheWizardsOffered) {
    const CallerCase cases[] = {{nullptr, "12345", "1", "0"},
                                {"RC", "5", "5", "1"},
                                {"DRC", "24", "2", "1"},
                                {"CIC", "13", "1", "1"},
                                {"rc", "13", "1", "1"}};
    for (const CallerCase& c : cases) {
        SCOPED_TRACE(c.caller ? c.caller : "menu");
        Harness h;
        h.On("Check Processing Wizard")
            .Check([&](const WindowView& w) {
                std::string enabled;
                for (int n = 0; n < 5; ++n) {
                    if (w.Enabled(kRadios[n])) enabled += std::to_string(n + 1);
                }
                EXPECT_EQ(enabled, c.enabled);
                EXPECT_EQ(w.Value("?LOC:WIZARDPROCESSCHECKS"), c.chosen);
                EXPECT_EQ(w.Value("?LOC:NOTCREATECL"), c.ticked);
                EXPECT_EQ(w.Value("?GLO:DATE"), cb::checks::wizard::ShownDate(cb::Date::Today()));
            })
            .Press("?CANCEL");
        if (c.caller == nullptr) {
            ASSERT_TRUE(h.Run(MT_WizardCheck));
        } else {
            const std::string caller = c.caller;
            ASSERT_TRUE(h.Run([&] { MT_WizardCheck2(caller); }));
        }
        EXPECT_EQ(One("SELECT count(*) FROM CACHECKSTOPROCESS"), "0");
        EXPECT_EQ(cb::bruma::CurrentWindowBookkeeping().count_window, 0);
    }
}

struct PeriodCase {
    const char* what;
    int starting;
    int status;
    const char* message;
};

TEST_F(Wizards, AStartingOrClosedPeriodRefusesTheRun) {
    const PeriodCase cases[] = {
        {"starting", 1, 0, "Cannot run wizard in starting period."},
        {"starting and closed", 1, 1, "Cannot run wizard in starting period."},
        {"closed", 0, 1, "Period has been closed. |Cannot run wizard in closed period."},
        {"closed permanently", 0, 2,
         "Period has been closed permanently. |Cannot run wizard in closed period."}};
    for (const PeriodCase& c : cases) {
        SCOPED_TRACE(c.what);
        Exec("UPDATE QYPERIOD SET StartingPeriod_ = " + std::to_string(c.starting) +
             ", CAStatus = " + std::to_string(c.status) +
             " WHERE PeriodID = " + std::to_string(GLO.CURRENTPERIOD));
        Harness h;
        h.On("Check Processing Wizard").Answer(cb::kButtonOk);
        ASSERT_TRUE(h.Run(MT_WizardCheck));
        EXPECT_EQ(h.MessageTexts(), Texts{c.message});
        EXPECT_EQ(h.Messages().at(0).request.title, "Failed");
        EXPECT_EQ(One("SELECT count(*) FROM CACHECKSTOPROCESS"), "0");
    }
}

TEST_F(Wizards, ADateOutsideThePeriodIsRefusedAndANoDateOkStaysInTheField) {
    const std::string start = cb::checks::wizard::ShownDate(cb::Date::Today().FirstOfMonth());
    const std::string end = cb::checks::wizard::ShownDate(cb::Date::Today().LastOfMonth());
    h_.On("Check Processing Wizard")
        .Set("?GLO:DATE", cb::checks::wizard::ShownDate(cb::Date::Today().LastOfMonth().AddDays(1)))
        .Answer(cb::kButtonOk)
        .Check([](const WindowView& w) { EXPECT_EQ(w.Value("?GLO:DATE"), ""); })
        .Press("?OK")
        .Check([](const WindowView& w) { EXPECT_TRUE(w.Focused("?GLO:DATE")); })
        .Set("?GLO:DATE", end)
        .Press("?CANCEL");
    ASSERT_TRUE(h_.Run(MT_WizardCheck));
    EXPECT_EQ(h_.MessageTexts(), Texts{"Transaction Date must be between " + start + " and " + end +
                                       " for this period."});
    EXPECT_EQ(GLO.DATE, cb::Date::Today().LastOfMonth());
}

// Without NoCheckList the box stays ticked: the list opens empty, and the session goes after.
TEST_F(Wizards, WithoutNoCheckListTheSessionStartsEmpty) {
    for (const std::uint32_t mask : {kAccessOnly, kWithNoCheckList}) {
        SCOPED_TRACE(mask);
        LogIn(mask);
        Harness h;
        auto entry = h.On("Check Processing Wizard").Check([&](const WindowView& w) {
            EXPECT_EQ(w.Disabled("?LOC:NOTCREATECL"), mask == kAccessOnly);
        });
        if (mask == kWithNoCheckList) entry.Press("?LOC:NOTCREATECL");
        entry.Press("?OK");
        h.On("MT_Wizard1")
            .Check([&](const WindowView& w) {
                EXPECT_EQ(Checks(w, "?LIST"), mask == kAccessOnly ? "" : "CK-200002");
                EXPECT_EQ(w.Value("?LOC:TOTALCHECKS"), mask == kAccessOnly ? "0" : "1");
                EXPECT_EQ(w.Enabled("?CREATE"), mask != kAccessOnly);
                EXPECT_EQ(cb::bruma::CurrentWindowBookkeeping().count_window2, 1);
            })
            .Press("?EXIT");
        ASSERT_TRUE(h.Run([] { MT_WizardCheck2("CIC"); }));
        EXPECT_EQ(One("SELECT count(*) FROM CACHECKSTOPROCESS"), "0");
        EXPECT_EQ(cb::bruma::CurrentWindowBookkeeping().count_window2, 0);
    }
}

// --- Which checks each wizard takes -------------------------------------------------------

struct TakeCase {
    int wizard;
    const char* list;  // the procedure of the session list
    const char* form;
    const char* pick;
    const char* taken;
    const char* totals1;
};

const TakeCase kTakes[] = {
    {1, "MT_Wizard1", "MT_Wizard1_Form", "MT_Wizard1_ListCheck", "CK-200002", "1,200,000.00"},
    {2, "MT_Wizard2", "MT_Wizard2_Form", "MT_Wizard2_ListCheck", "BG-100002", "2,000,000.00"},
    {3, "MT_Wizard3", "MT_Wizard3_Form", "MT_Wizard3_ListCheck", "CK-200002", "1,200,000.00"},
    {4, "MT_Wizard4", "MT_Wizard4_Form", "MT_Wizard4_ListCheck", "BG-100002", "2,000,000.00"},
    {5, "MT_Wizard5", "MT_Wizard5_Form", "MT_Wizard5_ListCheck", "BG-100003", "1,750,000.00"},
};

// The fill, the list, its count, the form's typed numbers and the pick list take the same
// check; the pick list leaves out what the session holds.
TEST_F(Wizards, EachWizardTakesTheChecksItCanProcess) {
    const char* const all[] = {"BG-100001", "BG-100002", "BG-100003", "CK-200001", "CK-200002",
                               "CK-200003", "CK-200004", "CK-200005", "NO-SUCH",   "CK-2000'02"};
    for (const TakeCase& c : kTakes) {
        SCOPED_TRACE(c.list);
        Harness h;
        h.On("Check Processing Wizard").Press(kRadios[c.wizard - 1]).Press("?OK");
        auto list = h.On(c.list).Check([&](const WindowView& w) {
            EXPECT_EQ(Checks(w, "?LIST"), c.taken);
            EXPECT_EQ(w.Value("?LOC:TOTALCHECKS"), "1");
            EXPECT_EQ(Column("SELECT ChkNo FROM CACHECKSTOPROCESS WHERE ProcessType <> 0"),
                      c.taken);
        });
        list.ChooseRow("?LIST", 1).Press("?DELETE");
        h.On(c.form).Press("?OK").Answer(cb::kButtonYes);
        list.Check([&](const WindowView& w) {
            EXPECT_EQ(Checks(w, "?LIST"), "");
            EXPECT_EQ(w.Value("?LOC:TOTALCHECKS"), "0");
            EXPECT_TRUE(w.Disabled("?CREATE"));
        });
        // Every number typed into the form: only the wizard's check is kept.
        for (const char* number : all) {
            list.Press("?INSERT");
            h.On(c.form)
                .Set("?CAC6:ChkNo", number)
                .Check([&c, number](const WindowView& w) {
                    EXPECT_EQ(w.Value("?CAC6:ChkNo"), std::string(number) == c.taken ? c.taken : "")
                        << number;
                })
                .Press("?Cancel");
        }
        list.Press("?INSERT");
        auto form = h.On(c.form);
        form.Press("?CALLLOOKUP");
        h.On(c.pick)
            .Check([&](const WindowView& w) { EXPECT_EQ(Checks(w, "?LIST"), c.taken); })
            .ChooseRow("?LIST", 1)
            .Press("?SELECT");
        form.Check([&](const WindowView& w) { EXPECT_EQ(w.Value("?CAC6:ChkNo"), c.taken); })
            .Press("?OK");
        list.Check([&](const WindowView& w) {
            EXPECT_EQ(Checks(w, "?LIST"), c.taken);
            EXPECT_EQ(w.Value("?LOC:TOTALCHECKS"), "1");
            EXPECT_EQ(w.Value("?LOC:TOTALAMOUNT1"), c.totals1);
        });
        // The session's key refuses the check twice, and the pick list offers nothing it holds.
        list.Press("?INSERT");
        h.On(c.form)
            .Set("?CAC6:ChkNo", c.taken)
            .Press("?OK")
            .Answer(cb::kButtonOk)
            .Press("?Cancel");
        list.Check([&](const WindowView& w) { EXPECT_EQ(w.Value("?LOC:TOTALCHECKS"), "1"); })
            .Press("?INSERT");
        h.On(c.form).Press("?CALLLOOKUP").Press("?Cancel");
        h.On(c.pick)
            .Check([](const WindowView& w) { EXPECT_EQ(Checks(w, "?LIST"), ""); })
            .Press("?EXIT");
        list.Press("?EXIT");
        ASSERT_TRUE(h.Run(MT_WizardCheck));
        EXPECT_EQ(One("SELECT count(*) FROM CACHECKSTOPROCESS"), "0");
    }
}

// The form opened to view shows the session row as it stands: its number takes no typing, its
// "..." opens no pick list, and OK closes it with nothing written.
TEST_F(Wizards, TheFormInViewModeShowsTheRowAndWritesNothing) {
    for (const TakeCase& c : kTakes) {
        SCOPED_TRACE(c.form);
        const std::optional<std::int32_t> session = cb::checks::wizard::ReserveSession();
        ASSERT_TRUE(session);
        const std::string held =
            "SELECT ChkNo || '/' || ProcessType FROM CACHECKSTOPROCESS WHERE "
            "SessionID = " +
            std::to_string(*session) + " AND ProcessType <> 0";
        const int type = cb::checks::wizard::KindOf(c.wizard).process_type;
        Exec("INSERT INTO CACHECKSTOPROCESS (ChkNo, ProcessType, SessionID) VALUES ('" +
             std::string(c.taken) + "', " + std::to_string(type) + ", " + std::to_string(*session) +
             ")");
        const std::string entity =
            One("SELECT EntityID FROM CACHECKS WHERE ChkNo = '" + std::string(c.taken) + "'");
        Harness h;
        h.On(c.form)
            .Check([&](const WindowView& w) {
                EXPECT_EQ(w.Title(), "View Record");
                EXPECT_EQ(w.Value("?CAC6:ChkNo"), c.taken);
                EXPECT_TRUE(w.ReadOnly("?CAC6:ChkNo"));
                EXPECT_EQ(w.Value("?CAC2:EntityID"), entity);
            })
            .Press("?CALLLOOKUP")
            .Check([&](const WindowView& w) { EXPECT_EQ(w.Value("?CAC6:ChkNo"), c.taken); })
            .Press("?OK");
        ASSERT_TRUE(h.Run([&] {
            GLO.DATE = cb::Date::Today();
            CAC6.Clear();
            CAC6.ChkNo = c.taken;
            CAC6.ProcessType = static_cast<std::int16_t>(type);
            CAC6.SessionID = *session;
            GlobalRequest = cb::bruma::ViewRecord;
            cb::checks::wizard::OpenSessionForm(c.wizard, *session);
        }));
        EXPECT_EQ(GlobalResponse, cb::bruma::RequestCancelled);
        for (const std::string& opened : h.OpenedWindows()) EXPECT_NE(opened, c.pick);
        EXPECT_EQ(Column(held), std::string(c.taken) + "/" + std::to_string(type));
        cb::checks::wizard::ReleaseSession(*session);
    }
}

// --- A run to its vouchers ----------------------------------------------------------------

TEST_F(Wizards, AClearRunMakesOneVoucherPerCheckAndTheListSeesItGone) {
    h_.On("Check Processing Wizard").Press("?OK");
    h_.On("MT_Wizard1").Press("?CREATE");
    h_.On("MT_Wizard1_Create")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Title(), "Create Clear Issued Checks");
            EXPECT_EQ(w.Rows("?TRTYPESTR").size(), 1u);
            EXPECT_EQ(cb::bruma::CurrentWindowBookkeeping().count_window2, 1);
        })
        .ChooseRow("?TRTYPESTR", 1)
        .Press("?OK")
        .Answer(cb::kButtonOk);
    ASSERT_TRUE(h_.Run(MT_WizardCheck));
    EXPECT_EQ(h_.MessageTexts(), Texts{"1 check(s) ready to process."});
    EXPECT_EQ(Vouchers("7"), "3");
    EXPECT_EQ(One("SELECT Cleared_ FROM CACHECKS WHERE ChkNo = 'CK-200002'"), "1");
    EXPECT_EQ(One("SELECT count(*) FROM CACHECKSTOPROCESS"), "0");
    EXPECT_EQ(cb::bruma::CurrentWindowBookkeeping().count_window2, 0);
}

// No rate period of the type's rate type covering the date: OK refuses and makes nothing.
TEST_F(Wizards, WithoutARatePeriodNothingIsMade) {
    Exec("UPDATE CATRTYPE SET DefaultXRType = 'NONE' WHERE TrType = 'CIC'");
    h_.On("Check Processing Wizard").Press("?OK");
    h_.On("MT_Wizard1").Press("?CREATE");
    h_.On("MT_Wizard1_Create")
        .ChooseRow("?TRTYPESTR", 1)
        .Press("?OK")
        .Answer(cb::kButtonOk)
        .Check([](const WindowView& w) { EXPECT_TRUE(w.Focused("?TRTYPESTR")); })
        .Press("?CANCEL");
    ASSERT_TRUE(h_.Run(MT_WizardCheck));
    EXPECT_EQ(h_.MessageTexts(), Texts{"There is no appropriate Exchange Rate ID for this type."});
    EXPECT_EQ(Vouchers("7"), "2");
    EXPECT_EQ(cb::bruma::CurrentWindowBookkeeping().count_window2, 0);
}

// A session check whose source voucher lost its approval is removed before anything is made;
// with none left the list stays open and opens no create window.
TEST_F(Wizards, ChecksThatNoLongerQualifyAreRemovedBeforeTheCreateWindow) {
    h_.On("Check Processing Wizard").Press("?OK");
    h_.On("MT_Wizard1")
        .Check([&](const WindowView&) {
            Exec(
                "UPDATE CATRHDR SET Approved = 0 WHERE CATRSys IN (SELECT CATRSys FROM "
                "CACHECKDTL WHERE ChkNo = 'CK-200002' AND TransID = 2)");
        })
        .Press("?CREATE")
        .Answer(cb::kButtonOk)
        .Check([&](const WindowView& w) {
            EXPECT_EQ(w.Value("?LOC:TOTALCHECKS"), "0");
            EXPECT_TRUE(w.Disabled("?CREATE"));
            EXPECT_EQ(One("SELECT count(*) FROM CACHECKSTOPROCESS WHERE ProcessType = 6"), "0");
        })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_WizardCheck));
    EXPECT_EQ(h_.MessageTexts(),
              Texts{"Invalid check(s) is detected and will be automatically deleted from the "
                    "list"});
}

// A failed call shows the driver's message and keeps the window open on its session; Cancel
// and the close box end it, and every end balances the session list's count.
TEST_F(Wizards, AFailedCallKeepsTheCreateWindowOpenAndEveryCloseBalancesTheCount) {
    Replace("CA_WizClearIssue",
            [](cb::db::RoutineCall&) { return cb::db::Status::Error("the clearing was refused"); });
    for (const bool close_box : {false, true}) {
        SCOPED_TRACE(close_box);
        Harness h;
        h.On("Check Processing Wizard").Press("?OK");
        h.On("MT_Wizard1").Press("?CREATE");
        auto create = h.On("MT_Wizard1_Create");
        create.ChooseRow("?TRTYPESTR", 1)
            .Press("?OK")
            .Answer(cb::kButtonOk)
            .Answer(cb::kButtonOk)
            .Check([&](const WindowView& w) {
                EXPECT_EQ(w.Title(), "Create Clear Issued Checks");
                EXPECT_EQ(cb::bruma::CurrentWindowBookkeeping().count_window2, 1);
                EXPECT_EQ(One("SELECT count(*) FROM CACHECKSTOPROCESS WHERE ProcessType = 6"), "1");
            });
        if (close_box)
            create.Close();
        else
            create.Press("?CANCEL");
        ASSERT_TRUE(h.Run(MT_WizardCheck));
        ASSERT_EQ(h.MessageTexts().size(), 2u);
        EXPECT_NE(h.MessageTexts()[1].find("the clearing was refused"), std::string::npos);
        EXPECT_EQ(Vouchers("7"), "2");
        EXPECT_EQ(One("SELECT count(*) FROM CACHECKSTOPROCESS"), "0");
        EXPECT_EQ(cb::bruma::CurrentWindowBookkeeping().count_window2, 0);
    }
}

// The other bank is the account picked, or a typed description of one bank account of the
// entity; anything else is refused, and OK with the box ticked needs one.
TEST_F(Wizards, TheDepositToAnotherBankTakesAnAccountPickedOrLookedUp) {
    const std::string mandiri = One("SELECT LongDesc FROM GLCOA WHERE COAID = 1112");
    std::vector<std::string> sent;
    Replace("CA_WizDepositeOtherBank", [&sent](cb::db::RoutineCall& call) {
        sent.push_back(cb::db::ValueText(call.Arg(10)));
        return cb::db::Status{};
    });
    h_.On("Check Processing Wizard").Press("?RADIO2").Press("?OK");
    h_.On("MT_Wizard2").Press("?CREATE");
    h_.On("MT_Wizard2_Create")
        .Check([](const WindowView& w) { EXPECT_TRUE(w.Hidden("?BANKSTR")); })
        .ChooseRow("?TRTYPESTR", 1)
        .Press("?LOC:USEBANKCOAID")
        .Check([](const WindowView& w) { EXPECT_FALSE(w.Hidden("?BANKSTR")); })
        .Press("?OK")
        .Check([](const WindowView& w) { EXPECT_TRUE(w.Focused("?BANKSTR")); })
        .Set("?BANKSTR", "No such bank")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Value("?BANKSTR"), "");
            EXPECT_TRUE(w.Focused("?BANKSTR"));
        })
        .Set("?BANKSTR", mandiri)
        .Press("?OK")
        .Answer(cb::kButtonOk);
    ASSERT_TRUE(h_.Run(MT_WizardCheck));
    EXPECT_EQ(sent, Texts{"1112"});
    EXPECT_EQ(Vouchers("6"), "3");
}

// Wizard 5 looks at the couple lists of its checks' bank account: without a suitable one it
// names the account's list and makes nothing.
TEST_F(Wizards, TheRejectedWizardRefusesABankWithoutItsCoupleList) {
    Exec("UPDATE QYSETUP SET CoupleInDetail_ = 0");
    bool called = false;
    Replace("CA_WizRejected", [&called](cb::db::RoutineCall&) {
        called = true;
        return cb::db::Status{};
    });
    h_.On("Check Processing Wizard").Press("?RADIO5").Press("?OK");
    h_.On("MT_Wizard5").Press("?CREATE");
    h_.On("MT_Wizard5_Create").ChooseRow("?TRTYPESTR", 1).Press("?OK").Answer(cb::kButtonOk);
    ASSERT_TRUE(h_.Run(MT_WizardCheck));
    EXPECT_EQ(h_.MessageTexts(),
              Texts{"This contra account ('') has wrong setting. Please check again!"});
    EXPECT_FALSE(called);
    EXPECT_EQ(cb::bruma::CurrentWindowBookkeeping().count_window2, 0);
}

// The create window's date may not come before the latest date limit of the session's checks:
// the effective date for wizards 1, 2 and 5, the date issued for the cancel wizards. Each
// wizard's check is issued on the month's second day and effective on its fourth.
TEST_F(Wizards, TheCreateWindowsDateFollowsEachWizardsDateLimit) {
    const cb::Date first = cb::Date::Today().FirstOfMonth();
    const std::string issued = first.AddDays(1).ToIso();
    const std::string effective = first.AddDays(3).ToIso();
    Exec("UPDATE CACHECKS SET Date_Issued = '" + issued + "', Date_Effective = '" + effective +
         "' WHERE ChkNo IN ('CK-200002', 'BG-100002', 'BG-100003')");
    struct Case {
        int wizard;
        int typed;  // days after the month's first
        int limit;  // the limit the box names and the date takes; -1: no box
    };
    const Case cases[] = {{1, 2, 3}, {1, 3, -1}, {2, 2, 3},  {5, 2, 3}, {3, 2, -1},
                          {3, 0, 1}, {3, 1, -1}, {4, 2, -1}, {4, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.wizard) + " on day " + std::to_string(c.typed + 1));
        const std::string typed = cb::checks::wizard::ShownDate(first.AddDays(c.typed));
        const std::string after =
            c.limit < 0 ? typed : cb::checks::wizard::ShownDate(first.AddDays(c.limit));
        Harness h;
        h.On("Check Processing Wizard")
            .Set("?GLO:DATE", cb::checks::wizard::ShownDate(cb::Date::Today().LastOfMonth()))
            .Press(kRadios[c.wizard - 1])
            .Press("?OK");
        h.On(cb::checks::wizard::KindOf(c.wizard).list).Press("?CREATE");
        auto create = h.On(cb::checks::wizard::KindOf(c.wizard).create);
        create.Set("?LOC:DATE", typed);
        if (c.limit >= 0) create.Answer(cb::kButtonOk);
        create
            .Check([&](const WindowView& w) {
                EXPECT_EQ(w.Value("?LOC:DATE"), after);
                if (c.limit >= 0) {
                    EXPECT_TRUE(w.Focused("?LOC:DATE"));
                }
            })
            .Press("?CANCEL");
        ASSERT_TRUE(h.Run(MT_WizardCheck));
        EXPECT_EQ(
            h.MessageTexts(),
            c.limit < 0 ? Texts{} : Texts{"Date must be equal or greater than " + after + "."});
    }
}

// The other bank picked from its pick list: a cancelled pick takes nothing, a chosen account
// fills the field, and the deposit is made into that account on its wizard list.
TEST_F(Wizards, TheOtherBankPickedFromItsPickListTakesTheDeposit) {
    const std::string mandiri = One("SELECT LongDesc FROM GLCOA WHERE COAID = 1112");
    const std::string mandiri_id = One("SELECT BankID FROM CACASHACCOUNTS WHERE COAID = 1112");
    const std::string offered = Column(
        "SELECT c.BankID FROM CACASHACCOUNTS c JOIN GLCOA g ON g.COAID = c.COAID WHERE c.CB_ = "
        "2 AND g.EntityID = 'E01' AND g.Blocked = 0 ORDER BY c.BankID");
    int row = 0;
    {
        int n = 1;
        for (std::size_t at = 0; at <= offered.size(); ++n) {
            const std::size_t comma = std::min(offered.find(',', at), offered.size());
            if (offered.substr(at, comma - at) == mandiri_id) row = n;
            at = comma + 1;
        }
    }
    ASSERT_NE(row, 0);
    h_.On("Check Processing Wizard").Press("?RADIO2").Press("?OK");
    h_.On("MT_Wizard2").Press("?CREATE");
    auto create = h_.On("MT_Wizard2_Create");
    create.ChooseRow("?TRTYPESTR", 1).Press("?LOC:USEBANKCOAID").Press("?CALLLOOKUP");
    h_.On("MT_Wizard2_ListBank").Press("?EXIT");
    create.Check([](const WindowView& w) { EXPECT_EQ(w.Value("?BANKSTR"), ""); })
        .Press("?CALLLOOKUP");
    h_.On("MT_Wizard2_ListBank")
        .Check([&](const WindowView& w) {
            EXPECT_EQ(Checks(w, "?LIST"), offered);
            EXPECT_EQ(w.Rows("?LIST").at(static_cast<std::size_t>(row - 1)).at(1), mandiri);
        })
        .ChooseRow("?LIST", row)
        .Press("?SELECT");
    create.Check([&](const WindowView& w) { EXPECT_EQ(w.Value("?BANKSTR"), mandiri); })
        .Press("?OK")
        .Answer(cb::kButtonOk);
    ASSERT_TRUE(h_.Run(MT_WizardCheck));
    EXPECT_EQ(h_.MessageTexts(), Texts{"1 check(s) ready to process."});
    // The new deposit of BG-100002 (its earlier one is void): into Mandiri, on its wizard list.
    const std::string deposit =
        " FROM CACHECKDTL c JOIN CATRHDR h ON h.SiteID = c.SiteID AND h.CATRSys = c.CATRSys JOIN "
        "CATRDTL d ON d.SiteID = c.SiteID AND d.CATRSys = c.CATRSys WHERE c.ChkNo = 'BG-100002' "
        "AND c.TransID = 5 AND h.Void_ = 0";
    EXPECT_EQ(Column("SELECT c.BankCOAID" + deposit), "1112");
    EXPECT_EQ(Column("SELECT d.ListID" + deposit), "WIZ-MDR");
    EXPECT_EQ(Column("SELECT h.DocType" + deposit), "6");
}

// Wizard 4 asks for a list and an account only when a check of its own session lacks a check
// row of the opposite direction; hidden, OK sends no list and no account.
TEST_F(Wizards, TheCancelReceivedWizardHidesItsListAndAccountByItsOwnSession) {
    struct Case {
        const char* what;
        bool issue_row;      // BG-100002 carries an issue row (on its void deposit)
        bool other_session;  // another session holds a received check without one
        bool shown;
    };
    const Case cases[] = {
        {"a received check without an issue row", false, false, true},
        {"every check has its opposite row", true, false, false},
        {"another session's check does not count", true, true, false},
    };
    std::vector<std::string> sent;
    Replace("CA_WizCancelReceive", [&sent](cb::db::RoutineCall& call) {
        sent.push_back("'" + cb::db::ValueText(call.Arg(10)) + "','" +
                       cb::db::ValueText(call.Arg(11)) + "'");
        return cb::db::Status{};
    });
    const char* const fields[] = {"?LISTPROMPT", "?LOC:LISTID",  "?CALLLOOKUP",
                                  "?CODEPROMPT", "?LOC:ACCCODE", "?CALLLOOKUP:2"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sent.clear();
        Exec(std::string("UPDATE CACHECKDTL SET TransID = ") + (c.issue_row ? "2" : "5") +
             " WHERE ChkNo = 'BG-100002' AND TransID IN (2, 5)");
        std::optional<std::int32_t> other;
        if (c.other_session) {
            other = cb::checks::wizard::ReserveSession();
            ASSERT_TRUE(other);
            Exec(
                "INSERT INTO CACHECKSTOPROCESS (ChkNo, ProcessType, SessionID) VALUES "
                "('BG-100001', 3, " +
                std::to_string(*other) + ")");
        }
        Harness h;
        h.On("Check Processing Wizard").Press("?RADIO4").Press("?OK");
        h.On("MT_Wizard4").Press("?CREATE");
        auto create = h.On("MT_Wizard4_Create");
        create.Check([&](const WindowView& w) {
            for (const char* f : fields) EXPECT_EQ(w.Hidden(f), !c.shown) << f;
        });
        create.ChooseRow("?TRTYPESTR", 1).Press("?OK");
        if (c.shown) {
            // A shown list left blank keeps OK from going on.
            create.Check([](const WindowView& w) { EXPECT_TRUE(w.Focused("?LOC:LISTID")); })
                .Press("?CANCEL");
        } else {
            create.Answer(cb::kButtonOk);
        }
        ASSERT_TRUE(h.Run(MT_WizardCheck));
        EXPECT_EQ(sent, c.shown ? Texts{} : Texts{"'','0'"});
        if (other) cb::checks::wizard::ReleaseSession(*other);
    }
}

// A session no entry window reserved: the list shows and counts nothing, and its form saves
// nothing.
TEST_F(Wizards, ASessionNoEntryWindowReservedIsLeftAlone) {
    auto list = h_.On("MT_Wizard1");
    list.Check([](const WindowView& w) {
            EXPECT_EQ(Checks(w, "?LIST"), "");
            EXPECT_EQ(w.Value("?LOC:TOTALCHECKS"), "0");
            EXPECT_TRUE(w.Disabled("?CREATE"));
        })
        .Press("?INSERT");
    h_.On("MT_Wizard1_Form")
        .Check([](const WindowView& w) { EXPECT_TRUE(w.Disabled("?OK")); })
        .Press("?Cancel");
    list.Press("?EXIT");
    ASSERT_TRUE(h_.Run([] { MT_Wizard1(4711, cb::Date::Today()); }));
    EXPECT_EQ(One("SELECT count(*) FROM CACHECKSTOPROCESS"), "0");
}

// The type chosen in a cancel wizard's create window is this thread's: another thread still
// has none.
TEST_F(Wizards, TheChosenTypeIsKeptPerThread) {
    h_.On("Check Processing Wizard").Press("?RADIO3").Press("?OK");
    h_.On("MT_Wizard3").Press("?CREATE");
    h_.On("MT_Wizard3_Create").ChooseRow("?TRTYPESTR", 1).Press("?CANCEL");
    ASSERT_TRUE(h_.Run(MT_WizardCheck));
    EXPECT_EQ(cb::checks::WizardDocType(), "7");
    EXPECT_EQ(cb::checks::WizardEntityID(), "E01");
    std::string other_kind = "?";
    std::string other_entity = "?";
    std::thread other([&] {
        other_kind = cb::checks::WizardDocType();
        other_entity = cb::checks::WizardEntityID();
    });
    other.join();
    EXPECT_EQ(other_kind, "");
    EXPECT_EQ(other_entity, "");
}

// A fill that fails shows the driver's message and opens no session list; the session goes.
TEST_F(Wizards, AFailedFillOpensNoSessionList) {
    Replace("CACreateProcessChecks1",
            [](cb::db::RoutineCall&) { return cb::db::Status::Error("the fill was refused"); });
    h_.On("Check Processing Wizard").Press("?OK").Answer(cb::kButtonOk);
    ASSERT_TRUE(h_.Run(MT_WizardCheck));
    ASSERT_EQ(h_.MessageTexts().size(), 1u);
    EXPECT_NE(h_.MessageTexts()[0].find("the fill was refused"), std::string::npos);
    EXPECT_EQ(h_.Messages()[0].request.title, "File Error");
    for (const std::string& opened : h_.OpenedWindows()) EXPECT_NE(opened, "MT_Wizard1");
    EXPECT_EQ(One("SELECT count(*) FROM CACHECKSTOPROCESS"), "0");
}

// A deletion that fails after the session list shows the driver's message; the entry closes.
TEST_F(Wizards, AFailedDeletionShowsTheDriversMessage) {
    Replace("CADeleteProcessChecks",
            [](cb::db::RoutineCall&) { return cb::db::Status::Error("the deletion was refused"); });
    auto entry = h_.On("Check Processing Wizard");
    entry.Press("?OK");
    h_.On("MT_Wizard1").Press("?EXIT");
    entry.Answer(cb::kButtonOk);
    ASSERT_TRUE(h_.Run(MT_WizardCheck));
    ASSERT_EQ(h_.MessageTexts().size(), 1u);
    EXPECT_NE(h_.MessageTexts()[0].find("the deletion was refused"), std::string::npos);
    EXPECT_EQ(h_.Messages()[0].request.title, "File Error");
    EXPECT_EQ(One("SELECT count(*) FROM CACHECKSTOPROCESS WHERE ProcessType = 6"), "1");
}

// The cancel wizards' contra-list pick list takes the chosen type's kind and entity and
// offers wizard lists only; before a type is chosen it offers none.
TEST_F(Wizards, TheCancelWizardsListPickListTakesTheChosenTypesContext) {
    struct Case {
        bool type_chosen;
        bool offers;
    };
    for (const Case& c : {Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(c.type_chosen);
        Harness h;
        h.On("Check Processing Wizard").Press("?RADIO3").Press("?OK");
        h.On("MT_Wizard3").Press("?CREATE");
        auto create = h.On("MT_Wizard3_Create");
        if (c.type_chosen) create.ChooseRow("?TRTYPESTR", 1);
        create.Press("?CALLLOOKUP").Press("?CANCEL");
        h.On("MT_Wizard3_ListCAL")
            .Check([&](const WindowView& w) {
                EXPECT_EQ(!w.Rows("?LIST").empty(), c.offers);
                for (const auto& row : w.Rows("?LIST")) {
                    EXPECT_EQ(One("SELECT Wizard_ FROM CACONTRAACCLIST WHERE ListID = '" +
                                  row.at(0) + "'"),
                              "1");
                    EXPECT_NE(One("SELECT ConnType FROM CACONTRAACCLIST WHERE ListID = '" +
                                  row.at(0) + "'"),
                              "2");
                }
            })
            .Press("?EXIT");
        ASSERT_TRUE(h.Run(MT_WizardCheck));
    }
}

// --- The cancel wizards' list and account -------------------------------------------------

struct CancelCase {
    std::string what;
    int wizard;
    std::string list;     // typed into the list field
    std::string account;  // typed into the account field afterwards ("" leaves it)
    std::string list_after;
    std::string account_after;
    std::string sent;  // the last two arguments of the call; "" when OK did not call
};

TEST_F(Wizards, TheCancelWizardsTakeAListAndAnAccountByTheChosenType) {
    // A free wizard list on an ordinary account, a customer list, a blocked list.
    Exec("UPDATE CACONTRAACCLIST SET Wizard_ = 1 WHERE ListID IN ('EXP-OFF', 'AR-CHK', 'OLD-EXP')");
    const std::string office = One("SELECT COAID FROM CACONTRAACCLIST WHERE ListID = 'EXP-OFF'");
    const std::string office_code = One("SELECT Code FROM GLCOA WHERE COAID = " + office);
    const std::string travel_code = One(
        "SELECT g.Code FROM CACONTRAACCLIST l JOIN GLCOA g ON g.COAID = l.COAID WHERE l.ListID = "
        "'EXP-TRV'");
    const std::string travel = One("SELECT COAID FROM GLCOA WHERE Code = '" + travel_code + "'");
    const std::string bank_code = One("SELECT Code FROM GLCOA WHERE COAID = 1111");
    const std::string receivable = One("SELECT COAID FROM CACONTRAACCLIST WHERE ListID = 'AR-CHK'");
    const std::string receivable_code = One("SELECT Code FROM GLCOA WHERE COAID = " + receivable);
    const CancelCase cases[] = {
        {"a wizard list fills its account", 3, "EXP-OFF", "", "EXP-OFF", office_code,
         "'EXP-OFF','" + office + "'"},
        {"another account replaces it", 3, "EXP-OFF", travel_code, "EXP-OFF", travel_code,
         "'EXP-OFF','" + travel + "'"},
        {"a bank account is refused", 3, "EXP-OFF", bank_code, "EXP-OFF", "", ""},
        {"a list that is no wizard list", 3, "EXP-TRV", "", "", "", ""},
        {"a customer list on an issued check", 3, "AR-CHK", "", "", "", ""},
        {"a blocked list", 3, "OLD-EXP", "", "", "", ""},
        {"no such list", 3, "NOSUCH", "", "", "", ""},
        {"a quote in the list ID", 3, "EXP'OFF", "", "", "", ""},
        {"a quote in the account code", 3, "EXP-OFF", "5'01", "EXP-OFF", "", ""},
        {"a customer list on a received check", 4, "AR-CHK", "", "AR-CHK", receivable_code,
         "'AR-CHK','" + receivable + "'"},
    };
    std::vector<std::string> sent;
    for (const char* name : {"CA_WizCancelIssue", "CA_WizCancelReceive"}) {
        Replace(name, [&sent](cb::db::RoutineCall& call) {
            sent.push_back("'" + cb::db::ValueText(call.Arg(10)) + "','" +
                           cb::db::ValueText(call.Arg(11)) + "'");
            return cb::db::Status{};
        });
    }
    for (const CancelCase& c : cases) {
        SCOPED_TRACE(c.what);
        sent.clear();
        Harness h;
        h.On("Check Processing Wizard").Press(kRadios[c.wizard - 1]).Press("?OK");
        h.On(c.wizard == 3 ? "MT_Wizard3" : "MT_Wizard4").Press("?CREATE");
        auto create = h.On(c.wizard == 3 ? "MT_Wizard3_Create" : "MT_Wizard4_Create");
        create.ChooseRow("?TRTYPESTR", 1);
        create.Set("?LOC:LISTID", c.list);
        if (!c.account.empty()) create.Set("?LOC:ACCCODE", c.account);
        create.Check([&](const WindowView& w) {
            EXPECT_EQ(w.Value("?LOC:LISTID"), c.list_after);
            EXPECT_EQ(w.Value("?LOC:ACCCODE"), c.account_after);
        });
        create.Press("?OK");
        if (!c.sent.empty()) {
            create.Answer(cb::kButtonOk);
        } else {
            create
                .Check([](const WindowView& w) {
                    EXPECT_TRUE(w.Focused("?LOC:LISTID") || w.Focused("?LOC:ACCCODE"));
                })
                .Press("?CANCEL");
        }
        ASSERT_TRUE(h.Run(MT_WizardCheck));
        EXPECT_EQ(sent,
                  c.sent.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.sent});
    }
}

// The contra-list pick list offers what the typed list test accepts: wizard 3 wizard lists
// only; wizard 4 wizard lists only when received checks are booked on the customer's
// receivable, else (or without that setting) any list of its kind.
TEST_F(Wizards, TheCancelWizardsPickListOffersWhatTheTypedListTestAccepts) {
    // A supplier wizard list beside the demo's customer wizard list and plain lists.
    Exec("UPDATE CACONTRAACCLIST SET Wizard_ = 1 WHERE ListID = 'AP-ADV'");
    struct Case {
        const char* what;
        int wizard;
        int to_receivable;  // the setting's CheckToReceivable_; -1 without its row
        Texts taken;        // of the lists below
    };
    const Texts lists = {"AR-CHK", "AP-ADV", "BANKCHG", "EXP-OFF"};
    const Case cases[] = {
        {"cancel issued: wizard lists, no customer", 3, 0, {"AP-ADV", "BANKCHG"}},
        {"cancel received on the receivable: wizard lists", 4, 1, {"AR-CHK", "BANKCHG"}},
        {"cancel received on deferred payment: any list", 4, 0, {"AR-CHK", "BANKCHG", "EXP-OFF"}},
        {"cancel received without the setting", 4, -1, {"AR-CHK", "BANKCHG", "EXP-OFF"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.to_receivable < 0) {
            Exec("DELETE FROM ARTABLENAMES");
        } else {
            Exec("UPDATE ARTABLENAMES SET CheckToReceivable_ = " + std::to_string(c.to_receivable));
        }
        Texts offered;
        Texts accepted;
        Harness h;
        h.On("Check Processing Wizard").Press(kRadios[c.wizard - 1]).Press("?OK");
        h.On(c.wizard == 3 ? "MT_Wizard3" : "MT_Wizard4").Press("?CREATE");
        auto create = h.On(c.wizard == 3 ? "MT_Wizard3_Create" : "MT_Wizard4_Create");
        create.ChooseRow("?TRTYPESTR", 1).Press("?CALLLOOKUP");
        h.On("MT_Wizard3_ListCAL")
            .Check([&](const WindowView& w) {
                for (const auto& row : w.Rows("?LIST")) {
                    for (const std::string& l : lists) {
                        if (cb::Clip(row.at(0)) == l) offered.push_back(l);
                    }
                }
            })
            .Press("?EXIT");
        for (const std::string& l : lists) {
            create.Set("?LOC:LISTID", l).Check([&accepted, l](const WindowView& w) {
                if (w.Value("?LOC:LISTID") == l) accepted.push_back(l);
            });
        }
        create.Press("?CANCEL");
        ASSERT_TRUE(h.Run(MT_WizardCheck));
        std::sort(offered.begin(), offered.end());
        EXPECT_EQ(offered, c.taken);
        EXPECT_EQ(accepted, c.taken);
    }
}

// --- The create windows' pick lists -------------------------------------------------------

TEST_F(Wizards, TheAccountPickListFollowsTheChosenTypesKind) {
    struct Case {
        const char* kind;
        bool offers;
    };
    for (const Case& c : {Case{"", false}, Case{"5", false}, Case{"6", true}, Case{"7", true}}) {
        SCOPED_TRACE(c.kind);
        cb::checks::WizardDocType() = c.kind;
        cb::checks::WizardEntityID() = "E01";
        Harness h;
        h.On("MT_Wizard3_ListCOA")
            .Check([&](const WindowView& w) {
                EXPECT_EQ(!w.Rows("?LIST").empty(), c.offers);
                for (const auto& row : w.Rows("?LIST")) {
                    EXPECT_EQ(One("SELECT SystemAcc_ + Blocked FROM GLCOA WHERE Code = '" +
                                  row.at(0) + "'"),
                              "0");
                }
            })
            .Press("?EXIT");
        ASSERT_TRUE(h.Run([] { MT_Wizard3_ListCOA(); }));
    }
}

TEST_F(Wizards, TheBankPickListOffersTheEntitysBankAccountsNotBlocked) {
    const std::string all = Column(
        "SELECT c.BankID FROM CACASHACCOUNTS c JOIN GLCOA g ON g.COAID = c.COAID WHERE c.CB_ = "
        "2 AND g.EntityID = 'E01' AND g.Blocked = 0 ORDER BY c.BankID");
    ASSERT_FALSE(all.empty());
    Exec("UPDATE GLCOA SET Blocked = 1 WHERE COAID = 1111");
    const std::string open = Column(
        "SELECT c.BankID FROM CACASHACCOUNTS c JOIN GLCOA g ON g.COAID = c.COAID WHERE c.CB_ = "
        "2 AND g.EntityID = 'E01' AND g.Blocked = 0 ORDER BY c.BankID");
    h_.On("MT_Wizard2_ListBank")
        .Check([&](const WindowView& w) { EXPECT_EQ(Checks(w, "?LIST"), open); })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run([] { MT_Wizard2_ListBank(); }));
}

// The wizard lists of the deposit's bank account, while a deposit type is chosen; one entity
// only with the deposit kind's single-entity flag, every entity without it.
TEST_F(Wizards, TheDepositListPickListOffersTheBanksWizardLists) {
    struct Case {
        const char* kind;
        std::int32_t bank;
        const char* entity;  // the chosen type's cash account's
        std::int16_t single_entity;
        const char* lists;
    };
    const Case cases[] = {{"6", 1111, "E01", 0, "WIZ-BCA"}, {"7", 1111, "E01", 0, ""},
                          {"6", 0, "E01", 0, ""},           {"6", 1111, "E02", 0, "WIZ-BCA"},
                          {"6", 1111, "E02", 1, ""},        {"6", 1111, "E01", 1, "WIZ-BCA"},
                          {"6", 2111, "E02", 1, "WIZ-BCA2"}};
    const std::int16_t single_entity = CA.SingleEntity6;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.bank) + " " + c.entity + " " +
                     std::to_string(c.single_entity));
        cb::checks::WizardDocType() = c.kind;
        cb::checks::WizardEntityID() = c.entity;
        cb::checks::WizardListBank() = c.bank;
        CA.SingleEntity6 = c.single_entity;
        Harness h;
        h.On("Select_CAL_Wizard2")
            .Check([&](const WindowView& w) { EXPECT_EQ(Checks(w, "?LIST"), c.lists); })
            .Press("?EXIT");
        ASSERT_TRUE(h.Run([] { Select_CAL_Wizard2(); }));
    }
    CA.SingleEntity6 = single_entity;
}

}  // namespace
}  // namespace cb::test
