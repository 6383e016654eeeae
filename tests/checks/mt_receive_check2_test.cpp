// The single-entry receipt of customer checks driven as a user would, on the demo company:
// the menu entry's choice between the two receive-checks lists; the form refused before it
// primes; the fixed lines made from the user's ten defaults (sides, customer, the "#" mark of
// a receivable line whose account is not the customer group's, a missing tenth list, rates);
// the customer locked once a check hangs on the voucher; the balance of checks against the
// lines on OK and on the list's Approve; approval, posting, the delete and its log line.
#include "checks/mt_receive_check2.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "checks/mt_receive_check.h"
#include "checks/single_entry_rules.h"
#include "common/header_forms.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/db/suite_routines.h"
#include "platform/report/report_test_support.h"
#include "platform/runtime/date_time.h"
#include "platform/runtime/message.h"
#include "platform/runtime/text.h"
#include "support/fixtures/query_texts.h"
#include "vouchers/mt_detail4.h"
#include "vouchers/voucher_list_fixture.h"

namespace cb::test {
namespace {

using Texts = std::vector<std::string>;

// Runs the single-entry list, its form, the fixed-line form MT_Detail4 and the menu entry from
// queued scripts, checking each session by its windows, messages and rows. The form builds its
// lines from ten default lists held in GLO, so the fixture sets these before a window opens. Most
// tests make a voucher through NewVoucher, then write checks and amounts by SQL from inside a
// Check callback, when the header already has its key. The expected balance throughout is checks
// plus debit lines minus credit lines.
constexpr std::uint32_t kAllListRights = 0x7FFF;
// Seventeen right slots, five more than the form of MT_ReceiveCheck1 is given in its tests.
constexpr std::uint32_t kAllFormRights = 0x1FFFF;

// Fixture for the single-entry tests. It shares the list's right name, ReceiveChecks, with the
// other list but registers its own header form and line form.
class SingleEntryReceipts : public VoucherListTest {
  protected:
    SingleEntryReceipts() : VoucherListTest("ReceiveChecks", false) {}
    void SetUp() override {
        VoucherListTest::SetUp();
        LogIn(kAllListRights);
        ASSERT_TRUE(
            cb::access::SetRights(db_.db(), "MT_ReceiveCheck2Form", "CLERK", kAllFormRights).ok());
        ASSERT_TRUE(cb::access::SetRights(db_.db(), "CAChecksDtl", "CLERK", 0xF).ok());
        ASSERT_EQ(cb::access::Login("CLERK", "clerk-pw"), cb::access::LoginResult::Accepted);
        cb::RegisterReceiveCheck2Form();
        cb::RegisterSingleEntryLineForm();
        ASSERT_TRUE(cb::access::SetRights(db_.db(), "MT_Detail4", "CLERK", 0x1F).ok());
        // Repeated because the MT_Detail4 right was granted after the previous login.
        ASSERT_EQ(cb::access::Login("CLERK", "clerk-pw"), cb::access::LoginResult::Accepted);
        // The current login is looked up when a routine needs it, so a later change of user is
        // followed.
        cb::db::RegisterSuiteRoutines([] { return GLO.CURRENTLOGIN.str(); });
        const cb::Date today = cb::Date::Today();
        GLO.CURRENTSITEID = "JKT";
        GLO.CURRENTENTITYID = "E01";
        GLO.CCY1 = "IDR";
        GLO.CCY2 = "USD";
        GLO.CACURRENTXRPERIOD = (today.Year() % 100) * 100 + today.Month();
        // Off by default, so OK leaves a voucher unapproved; the immediate-approval test turns it
        // on.
        GLO.CAIMMEDIATEAPPROVE = 0;
        // Together with Column_5 = '2' below, this makes the menu entry choose the single-entry
        // list.
        GLO.RECEIVECHECK = 1;
        Exec("UPDATE QYSETUP SET Column_5 = '2'");
        // Lines 1 and 3..7 on the customers' check list, line 2 on the receivable list (not
        // the deferred-payment account the demo's setup asks for checks), 8 and 9 free lists,
        // 10 a list that does not exist.
        const char* lists[] = {"AR-CHK", "AR",     "AR-CHK",  "AR-CHK",  "AR-CHK",
                               "AR-CHK", "AR-CHK", "REVENUE", "TRF-BCA", "NO-SUCH"};
        decltype(&GLO.LISTID1) globals[] = {&GLO.LISTID1, &GLO.LISTID2, &GLO.LISTID3, &GLO.LISTID4,
                                            &GLO.LISTID5, &GLO.LISTID6, &GLO.LISTID7, &GLO.LISTID8,
                                            &GLO.LISTID9, &GLO.LISTID10};
        // Pairs list i with global i + 1, so the order of both arrays is the order of the
        // voucher's lines.
        for (int i = 0; i < 10; ++i) *globals[i] = lists[i];
    }
    // GLO outlives the fixture, so the switch for the single-entry list is put back to 0; the form
    // registrations are emptied as well.
    void TearDown() override {
        cb::RegisterHeaderForm("MT_ReceiveCheck2Form", {});
        cb::RegisterLineForm("MT_Detail4", {});
        GLO.RECEIVECHECK = 0;
        VoucherListTest::TearDown();
    }
    Texts Query(const std::string& sql) { return cb::testing::QueryTexts(db_.db(), sql); }
    // Also usable while a new voucher is still open, since the form writes its header before OK.
    int NewestSys() {
        return std::stoi(One("SELECT max(CATRSys) FROM CATRHDR WHERE SiteID = 'JKT'"));
    }
    // Returns the count as text, ready to be compared before and after a step.
    std::string Count(const std::string& table) { return One("SELECT count(*) FROM " + table); }
    // The voucher's row in the list (date order, then the order they were made).
    int RowOf(int sys) {
        // Gives a one-based row. It holds as long as the receive-checks headers up to this key are
        // all shown in the list.
        return std::stoi(One("SELECT count(*) FROM CATRHDR WHERE DocType = '5' AND CATRSys <= " +
                             std::to_string(sys)));
    }
    // A new voucher of customer C001 from the list, left open for `then`.
    void NewVoucher(const std::function<void(Script&)>& then) {
        // The callback is called at once and only adds steps to the form's script; the Check
        // functions inside it run later. The caller must add the step that closes the form and
        // then call h_.Run.
        h_.On("MT_ReceiveCheck2").Press("?INSERT").Press("?EXIT");
        Script form = h_.On("MT_ReceiveCheck2Form");
        // This form keeps the customer's ID in the header remark, so setting C001 here is what
        // makes it generate the fixed lines.
        form.ChooseRow("?TRTYPESTR", 1).Set("?CAT4:HDRREMARKS", "C001");
        then(form);
    }
    void AddCheck(int sys, const std::string& number, const std::string& amount) {
        Exec(
            "INSERT INTO CACHECKDTL (SiteID, CATRSys, CA_DetSys, ChkNo, TransID, CurrencyID, "
            "Amount, Amount1, Amount2, CustomerID, EntityID, BankID) VALUES ('JKT', " +
            std::to_string(sys) + ", 1, '" + number + "', 1, 'IDR', " + amount + ", " + amount +
            ", 0, 'C001', 'E01', 'BNI')");
    }
    // Writes the same value to the three amounts, which is right for rupiah lines at rate 1;
    // Amount2 keeps its value.
    void LineAmount(int sys, int position, const std::string& amount) {
        Exec("UPDATE CATRDTL SET Amount = " + amount + ", AmountCA = " + amount + ", Amount1 = " +
             amount + " WHERE SiteID = 'JKT' AND CATRSys = " + std::to_string(sys) +
             " AND CA_DetSys = " + std::to_string(position));
    }
};

TEST_F(SingleEntryReceipts, TheMenuEntryChoosesTheListBySetupAndDefault) {
    struct Case {
        const char* column5;  // nullptr: no setup row
        int receive_check;
        const char* opened;
    };
    // The setup value and the user's default are both needed: of the five combinations, only '2'
    // with 1 opens the single-entry list, and a missing setup row counts as the standard one.
    const Case cases[] = {{"2", 1, "MT_ReceiveCheck2"},
                          {"2", 0, "MT_ReceiveCheck1"},
                          {"1", 1, "MT_ReceiveCheck1"},
                          {"1", 0, "MT_ReceiveCheck1"},
                          {nullptr, 1, "MT_ReceiveCheck1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.column5 ? c.column5 : "none") + "/" +
                     std::to_string(c.receive_check));
        // Clears the row left by the fixture or the previous case, so that the null case really
        // has none.
        Exec("DELETE FROM QYSETUP");
        if (c.column5 != nullptr)
            Exec(std::string("INSERT INTO QYSETUP (ID, Column_5, CoupleInDetail_) VALUES (1, '") +
                 c.column5 + "', 0)");
        GLO.RECEIVECHECK = static_cast<std::int16_t>(c.receive_check);
        Harness h;
        // The script is queued for the expected window, and one opened window in total shows that
        // the menu entry only hands over.
        h.On(c.opened).Press("?EXIT");
        EXPECT_TRUE(h.Run(MT_RECEIVECHECK));
        EXPECT_EQ(h.OpenedWindows().size(), 1u);
    }
}

TEST_F(SingleEntryReceipts, TheListShowsNoCurrencyOrAmountAndKeepsChangeNoInSlotEight) {
    // Change No is tied to this user group as well as to the right; without the group the test
    // could not tell the slots apart.
    GLO.CURRENTUSERGROUP = "CHANGENO";
    struct Case {
        std::uint32_t mask;
        bool change_no_shown;
    };
    // Slot 8 (Restrict ChangeNo) hides Change No; slot 10 is the standard list's and hides
    // nothing here.
    for (const Case& c :
         {Case{kAllListRights & ~(1u << 7), true}, Case{kAllListRights & ~(1u << 9), false}}) {
        // Slot 8 is a restriction, so taking the bit away shows the button: 0x7FFF without 0x80 is
        // 0x7F7F. In the second case slot 8 is still set and the button stays hidden.
        LogIn(c.mask);
        Harness h;
        h.On("MT_ReceiveCheck2")
            .Check([&](const WindowView& w) {
                EXPECT_EQ(w.Title(), "Receive Checks");
                // The demo's three receive-checks vouchers and the one whose checks wait
                // for the wizards.
                ASSERT_EQ(w.Rows("?LIST").size(), 4u);
                // V P Pr A, Entity, Site, Date, No, Manual Ref., Description, Remarks.
                EXPECT_EQ(w.Rows("?LIST")[0].size(), 11u);
                EXPECT_EQ(!w.Hidden("?CHANGETRNO"), c.change_no_shown);
                // With Column_5 at '2' in this fixture the wizard is available, unlike in the
                // session on the standard list.
                EXPECT_TRUE(w.Enabled("?WIZARD"));
            })
            .Press("?EXIT");
        EXPECT_TRUE(h.Run(MT_ReceiveCheck2));
    }
}

// The voucher buttons by the selected voucher's state and the current period. The demo's
// three receive-checks vouchers are new (row 1), approved (2) and posted (3); a void one and
// one whose approval has begun are made from the new one. A user of the "CHANGENO" group
// without the restriction sees Change No.
TEST_F(SingleEntryReceipts, TheButtonsFollowTheVoucherAndThePeriod) {
    GLO.CURRENTUSERGROUP = "CHANGENO";
    // Removes the restriction for all cases, so the button is visible and just its enabled state
    // varies.
    LogIn(kAllListRights & ~(1u << 7));
    // Kept as text because it is only joined into SQL.
    const std::string fresh =
        One("SELECT CATRSys FROM CATRHDR WHERE HdrRemarks = 'Check of PT Maju Jaya (new)'");
    const std::string period = " WHERE PeriodID = " + std::to_string(GLO.CURRENTPERIOD);
    // Each of the three statements sets both columns, so a case does not inherit the period state
    // of the one before.
    const std::string open = "UPDATE QYPERIOD SET CAStatus = 0, StartingPeriod_ = 0" + period;
    const std::string closed = "UPDATE QYPERIOD SET CAStatus = 1, StartingPeriod_ = 0" + period;
    const std::string starting = "UPDATE QYPERIOD SET CAStatus = 0, StartingPeriod_ = 1" + period;
    const std::string voided = "UPDATE CATRHDR SET Void_ = 1 WHERE CATRSys = " + fresh;
    // A second approver has approved: the approval has begun, the header is not approved.
    const std::string begun =
        "INSERT INTO CATRHDRAPPROVAL (SiteID, CATRSys, ApproverNo, ApproverID, Approved, GroupNo) "
        "VALUES ('JKT', " +
        fresh + ", 2, 'BOSS', 1, 0)";
    // Setup statements run before the list opens, then the given row is chosen and the flags are
    // compared with the buttons.
    struct Case {
        const char* what;
        std::vector<std::string> setup;
        int row;
        // Change No, Void, Post, its caption, Hdr Remarks, Print, Approve, Insert, Change, Delete.
        bool change_no, void_, post;
        const char* post_caption;
        bool remarks, print, approve, insert, change, del;
    };
    // Change No and Void need a voucher with no approval at all, so one begun approval turns them
    // off while Approve stays on. Post needs an approved voucher and an open period. A posted
    // voucher loses its remark button but keeps Unpost. Insert, Change and Delete follow the
    // period here and not the voucher's state.
    const Case cases[] = {
        {"new", {open}, 1, true, true, false, "&Post", true, true, true, true, true, true},
        {"void",
         {open, voided},
         1,
         false,
         false,
         false,
         "&Post",
         false,
         false,
         false,
         true,
         true,
         true},
        {"approval begun",
         {open, begun},
         1,
         false,
         false,
         false,
         "&Post",
         true,
         true,
         true,
         true,
         true,
         true},
        {"approved", {open}, 2, false, false, true, "&Post", true, true, false, true, true, true},
        {"posted", {open}, 3, false, false, true, "&Unpost", false, true, false, true, true, true},
        // A closed period holds Insert, Delete, Post and Approve; the rest follows the voucher.
        {"new, closed period",
         {closed},
         1,
         true,
         true,
         false,
         "&Post",
         true,
         true,
         false,
         false,
         true,
         false},
        {"approved, closed period",
         {closed},
         2,
         false,
         false,
         false,
         "&Post",
         true,
         true,
         false,
         false,
         true,
         false},
        // The starting period holds Insert, Change and Delete.
        {"new, starting period",
         {starting},
         1,
         true,
         true,
         false,
         "&Post",
         true,
         true,
         true,
         false,
         false,
         false},
        {"approved, starting period",
         {starting},
         2,
         false,
         false,
         true,
         "&Post",
         true,
         true,
         false,
         false,
         false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Includes the period statement first in each case, which matters because the previous
        // case may have closed it.
        for (const std::string& sql : c.setup) Exec(sql);
        Harness h;
        h.On("MT_ReceiveCheck2")
            .ChooseRow("?LIST", c.row)
            .Check([&c](const WindowView& w) {
                EXPECT_FALSE(w.Hidden("?CHANGETRNO"));
                EXPECT_EQ(w.Enabled("?CHANGETRNO"), c.change_no);
                EXPECT_EQ(w.Enabled("?VOID"), c.void_);
                EXPECT_EQ(w.Enabled("?POSTED"), c.post);
                EXPECT_EQ(w.Text("?POSTED"), c.post_caption);
                EXPECT_EQ(w.Enabled("?HDRREMARKS"), c.remarks);
                EXPECT_EQ(w.Enabled("?PRINT"), c.print);
                EXPECT_TRUE(w.Enabled("?PREVIEW"));
                EXPECT_EQ(w.Enabled("?APPROVE"), c.approve);
                EXPECT_EQ(w.Enabled("?INSERT"), c.insert);
                EXPECT_EQ(w.Enabled("?CHANGE"), c.change);
                EXPECT_EQ(w.Enabled("?DELETE"), c.del);
                EXPECT_TRUE(w.Enabled("?WIZARD"));
            })
            .Press("?EXIT");
        ASSERT_TRUE(h.Run(MT_ReceiveCheck2));
        // Undoes the void and the second approver after each case, also when the case did not set
        // them, so the fresh voucher is new again.
        Exec("UPDATE CATRHDR SET Void_ = 0 WHERE CATRSys = " + fresh);
        Exec("DELETE FROM CATRHDRAPPROVAL WHERE ApproverID = 'BOSS' AND CATRSys = " + fresh);
    }
    // The last case left the starting period in force; the period must be open so that the empty
    // tab alone explains the disabled buttons.
    Exec(open);
    // The System Generated tab lists none of them: every voucher action is off.
    Harness h;
    h.On("MT_ReceiveCheck2")
        .ChooseTab("?SHEET1", 2)
        .Check([](const WindowView& w) {
            EXPECT_TRUE(w.Rows("?LIST").empty());
            // With no row there is no voucher to act on, so even Preview is off, which is enabled
            // in all the cases above.
            for (const char* c : {"?PREVIEW", "?APPROVE", "?PRINT", "?POSTED", "?VOID",
                                  "?CHANGETRNO", "?HDRREMARKS"}) {
                EXPECT_FALSE(w.Enabled(c)) << c;
            }
        })
        .Press("?EXIT");
    ASSERT_TRUE(h.Run(MT_ReceiveCheck2));
}

TEST_F(SingleEntryReceipts, OpeningIsRefusedBeforeAnyHeaderIsWritten) {
    const std::string before = Count("CATRHDR");
    // A null message means that some message is expected and answered, but its text is not
    // compared.
    struct Case {
        bool access;
        bool default_empty;
        const char* message;
    };
    for (const Case& c :
         {Case{true, true, "Please complete default List ID for AR Receipt Check Single Entry"},
          Case{false, false, nullptr}}) {
        // A mask of 0 takes away every right on the form; the login after it makes this take
        // effect.
        ASSERT_TRUE(cb::access::SetRights(db_.db(), "MT_ReceiveCheck2Form", "CLERK",
                                          c.access ? kAllFormRights : 0)
                        .ok());
        ASSERT_EQ(cb::access::Login("CLERK", "clerk-pw"), cb::access::LoginResult::Accepted);
        // One blank default among the ten is enough for the refusal. The second case sets it back,
        // so the missing right is its only cause.
        GLO.LISTID6 = c.default_empty ? "" : "AR-CHK";
        Harness h;
        h.On("MT_ReceiveCheck2").Press("?INSERT").Answer(cb::kButtonOk).Press("?EXIT");
        EXPECT_TRUE(h.Run(MT_ReceiveCheck2));
        // The list is the one window opened: the form is refused before it appears.
        EXPECT_EQ(h.OpenedWindows().size(), 1u);
        if (c.message != nullptr) {
            EXPECT_EQ(h.MessageTexts(), Texts{c.message});
        }
        // An equal count shows that no half-made header stays behind after the refusal.
        EXPECT_EQ(Count("CATRHDR"), before);
    }
}

TEST_F(SingleEntryReceipts, TheFixedLinesAreMadeFromTheDefaultsByPosition) {
    NewVoucher([](Script& form) {
        form.Answer(cb::kButtonOk)  // line 2: its account is not the deferred-payment one
            .Check([](const WindowView& w) {
                EXPECT_EQ(w.Value("?LOC:LISTID1"), "AR-CHK");
                EXPECT_EQ(w.Value("?LOC:DESC1"), "Customer checks");
                EXPECT_EQ(w.Value("?LOC:LISTID2"), "");
                EXPECT_EQ(w.Value("?LOC:LISTID10"), "NO-SUCH");
                EXPECT_EQ(w.Value("?LOC:DESC10"), "");
                // Neither the marked line nor the missing tenth one blocks OK.
                EXPECT_TRUE(w.Enabled("?OK"));
                EXPECT_TRUE(w.Enabled("?CHECKS"));
            })
            .Press("?OK");
    });
    ASSERT_TRUE(h_.Run(MT_ReceiveCheck2));
    EXPECT_EQ(h_.MessageTexts(),
              Texts{"Account ID for detail 2 must be in 'Deferred Payment account' in Customer "
                    "GL Group"});
    const int sys = NewestSys();
    EXPECT_EQ(Header(sys, "HdrRemarks"), "C001");
    // OK gives the voucher its final number, with the prefix of the chosen type.
    EXPECT_EQ(Header(sys, "substr(TrNo, 1, 2)"), "RC");
    // Nine lines: the tenth list does not exist. Receivable lines are the customer's credits;
    // the rate of each is its own currency's (IDR here: 1).
    EXPECT_EQ(Query("SELECT CA_DetSys || ' ' || ListID || ' ' || DC || ' ' || "
                    "coalesce(CustomerID, '') || ' ' || coalesce(LineMark, '') || ' ' || "
                    "CAST(XRRateAcc AS INTEGER) FROM CATRDTL WHERE SiteID = 'JKT' AND CATRSys = " +
                    std::to_string(sys) + " ORDER BY CA_DetSys"),
              (Texts{"1 AR-CHK C C001  1", "2 AR C C001 # 1", "3 AR-CHK C C001  1",
                     "4 AR-CHK C C001  1", "5 AR-CHK C C001  1", "6 AR-CHK C C001  1",
                     "7 AR-CHK C C001  1", "8 REVENUE D   1", "9 TRF-BCA D   1"}));
}

TEST_F(SingleEntryReceipts, ChecksMustMakeTheReceivableLinesAndHoldTheCustomer) {
    int sys = 0;
    NewVoucher([&](Script& form) {
        form.Answer(cb::kButtonOk)
            .Check([&](const WindowView& w) {
                // The header is already in the table although the form is still open, which is why
                // its key can be read and used here.
                sys = NewestSys();
                AddCheck(sys, "BG-900001", "600");
                AddCheck(sys, "BG-900002", "400");
                LineAmount(sys, 1, "1000");
                LineAmount(sys, 8, "50");
                // The rows were written behind the form's back, so the customer is still open
                // until the next event makes the form look again.
                EXPECT_TRUE(w.Enabled("?CAT4:HDRREMARKS"));
            })
            // Any event: the customer is held once the voucher carries checks.
            .ChooseTab("?CURRENTTAB", 2)
            .ChooseTab("?CURRENTTAB", 1)
            .Check([](const WindowView& w) {
                EXPECT_TRUE(w.Disabled("?CAT4:HDRREMARKS"));
                EXPECT_TRUE(w.Disabled("?CALLLOOKUP:3"));
            })
            .Press("?OK")
            .Answer(cb::kButtonOk)
            .Check([&](const WindowView&) { LineAmount(sys, 8, "0"); })
            .Press("?OK");
    });
    ASSERT_TRUE(h_.Run(MT_ReceiveCheck2));
    const Texts messages = h_.MessageTexts();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1],
              "Check amount is not same with voucher total.|Discrepancy in home currency 1 is IDR "
              "50");
    // The header total is that of the receivable line after the correction.
    EXPECT_EQ(Header(sys, "CAST(Amount1 AS INTEGER)"), "1000");
    // The refused OK and the second one neither added nor dropped any of the nine lines.
    EXPECT_EQ(One("SELECT count(*) FROM CATRDTL WHERE SiteID = 'JKT' AND CATRSys = " +
                  std::to_string(sys)),
              "9");
}

// Whatever hangs on the lines holds the customer: a check, an allocation, a cost-centre row
// or an amount; with none the customer may change.
TEST_F(SingleEntryReceipts, AnyRowOnTheLinesHoldsTheCustomer) {
    // row is the statement that hangs something on the voucher, and table is where it must be
    // removed again; both are empty if there is nothing to do.
    struct Case {
        const char* what;
        std::string row;  // %s: the voucher's CATRSys
        const char* table;
        bool held;
    };
    // The rows hang on different lines, 1, 3, 8 and 9, so both the receivable positions and the
    // free ones are seen to hold the customer.
    const Case cases[] = {
        {"nothing", "", "", false},
        {"a check",
         "INSERT INTO CACHECKDTL (SiteID, CATRSys, CA_DetSys, ChkNo, TransID, CurrencyID, Amount, "
         "Amount1, Amount2, CustomerID, EntityID, BankID) VALUES ('JKT', %s, 1, 'BG-940001', 1, "
         "'IDR', 10, 10, 0, 'C001', 'E01', 'BNI')",
         "CACHECKDTL", true},
        {"an allocation",
         "INSERT INTO RPPMTALLOCATION (SiteID, CATRSys, CA_DetSys, No_, TrNo, FromMovt, Amount) "
         "VALUES ('JKT', %s, 3, 900, 'ARR-DEP-1', '0', 10)",
         "RPPMTALLOCATION", true},
        {"a cost-centre row",
         "INSERT INTO CATRCCDTL (SiteID, CATRSys, CA_DetSys, CC_No, CC_ID, Pct_, Pct, Amount) "
         "VALUES ('JKT', %s, 8, 1, 'ADM', 0, 100, 0)",
         "CATRCCDTL", true},
        {"an amount", "UPDATE CATRDTL SET Amount = 10 WHERE CA_DetSys = 9 AND CATRSys = %s", "",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h;
        h.On("MT_ReceiveCheck2").Press("?INSERT").Press("?EXIT");
        h.On("MT_ReceiveCheck2Form")
            .ChooseRow("?TRTYPESTR", 1)
            .Set("?CAT4:HDRREMARKS", "C001")
            .Answer(cb::kButtonOk)
            .Check([&](const WindowView& w) {
                // No row hangs on the new lines yet, so the customer is open in every case at this
                // point.
                EXPECT_TRUE(w.Enabled("?CAT4:HDRREMARKS"));
                // Works on a copy, because the case is constant and the voucher's key is known
                // only now that the form has made the header. The first %s is replaced by it.
                std::string sql = c.row;
                if (const auto at = sql.find("%s"); at != std::string::npos)
                    sql.replace(at, 2, std::to_string(NewestSys()));
                if (!sql.empty()) Exec(sql);
            })
            .ChooseTab("?CURRENTTAB", 2)
            .ChooseTab("?CURRENTTAB", 1)
            .Check([&](const WindowView& w) {
                // The tab changes before this check give the form an event to notice the row; the
                // field and its lookup button must agree.
                EXPECT_EQ(w.Disabled("?CAT4:HDRREMARKS"), c.held);
                EXPECT_EQ(w.Disabled("?CALLLOOKUP:3"), c.held);
                const std::string sys = std::to_string(NewestSys());
                // Cleans up before Cancel: a check left on the voucher would make the form refuse
                // to cancel, and the scripted Yes would meet the wrong message.
                if (*c.table != 0)
                    Exec(std::string("DELETE FROM ") + c.table + " WHERE CATRSys = " + sys);
                Exec("UPDATE CATRDTL SET Amount = 0 WHERE CATRSys = " + sys);
            })
            .Press("?CANCEL")
            .Answer(cb::kButtonYes);
        ASSERT_TRUE(h.Run(MT_ReceiveCheck2));
    }
}

TEST_F(SingleEntryReceipts, TheListApprovesABalancedVoucherPostsItAndLogsADelete) {
    // Checks received in advance: nothing to allocate.
    Exec("UPDATE CACONTRAACCLIST SET PmtAlloc_ = 0 WHERE ListID = 'AR-CHK'");
    int sys = 0;
    // Made with a check and a line of 1,000 each, so OK accepts it; the imbalance for the approval
    // is introduced afterwards by SQL.
    NewVoucher([&](Script& form) {
        form.Answer(cb::kButtonOk)
            .Check([&](const WindowView&) {
                sys = NewestSys();
                AddCheck(sys, "BG-900003", "1000");
                LineAmount(sys, 1, "1000");
            })
            .Press("?OK");
    });
    ASSERT_TRUE(h_.Run(MT_ReceiveCheck2));
    const std::string number = Header(sys, "TrNo");
    // A discrepancy refuses the approval; balanced, it approves.
    Exec("UPDATE CACHECKDTL SET Amount1 = 999 WHERE ChkNo = 'BG-900003'");
    // A second session of the list, with its own messages, so the account message from making the
    // voucher does not appear in the comparison.
    Harness h;
    h.On("MT_ReceiveCheck2")
        .ChooseRow("?LIST", RowOf(sys))
        .Press("?APPROVE")
        .Answer(cb::kButtonOk)
        .Check([&](const WindowView&) {
            // The refused approval left the header at 0. The check is put back to 1,000 here,
            // between the two presses of Approve.
            EXPECT_EQ(Header(sys, "Approved"), "0");
            Exec("UPDATE CACHECKDTL SET Amount1 = 1000 WHERE ChkNo = 'BG-900003'");
        })
        .Press("?APPROVE")
        .Check([](const WindowView& w) { EXPECT_EQ(w.Text("?POSTED"), "&Post"); })
        .Press("?POSTED")
        .Press("?EXIT");
    // Queued after the list's script but used in the middle of it, when Post opens the window.
    h.On("MT_Posting").ChooseRow("?BATCHIDSTR", 1).Press("?OK");
    ASSERT_TRUE(h.Run(MT_ReceiveCheck2));
    // 999 of checks minus 1,000 of receivables gives -1: the sign tells that the checks fall
    // short. The second approval adds no message.
    EXPECT_EQ(h.MessageTexts(),
              Texts{"Check amount is not same with voucher total.|Discrepancy in home currency 1 "
                    "is IDR -1"});
    EXPECT_EQ(Header(sys, "Approved"), "1");
    EXPECT_EQ(Header(sys, "Posted"), "1");

    // A voucher without checks and not approved goes, with one log line naming it.
    int other = 0;
    // Makes another voucher, without a check and with zero amounts, which balances at 0 and so
    // passes OK.
    Harness h2;
    h2.On("MT_ReceiveCheck2").Press("?INSERT").Press("?EXIT");
    h2.On("MT_ReceiveCheck2Form")
        .ChooseRow("?TRTYPESTR", 1)
        .Set("?CAT4:HDRREMARKS", "C001")
        .Answer(cb::kButtonOk)
        .Check([&](const WindowView&) { other = NewestSys(); })
        .Press("?OK");
    ASSERT_TRUE(h2.Run(MT_ReceiveCheck2));
    const std::string other_number = Header(other, "TrNo");
    // Counted after the voucher is made and before it is deleted, so the difference belongs to the
    // delete.
    const std::string logs = Count("QYEDITDELETELOG");
    Harness h3;
    h3.On("MT_ReceiveCheck2")
        .ChooseRow("?LIST", RowOf(other))
        .Press("?DELETE")
        .Answer(cb::kButtonYes)
        .Press("?EXIT");
    ASSERT_TRUE(h3.Run(MT_ReceiveCheck2));
    // An aggregate is asked of the header, so the answer is 0 and not an empty result when the row
    // is gone.
    EXPECT_EQ(Header(other, "count(*)"), "0");
    EXPECT_EQ(One("SELECT count(*) FROM CATRDTL WHERE SiteID = 'JKT' AND CATRSys = " +
                  std::to_string(other)),
              "0");
    // The total rises by one and the number is found once: no second row under another number.
    EXPECT_EQ(std::stoi(Count("QYEDITDELETELOG")), std::stoi(logs) + 1);
    EXPECT_EQ(One("SELECT count(*) FROM QYEDITDELETELOG WHERE TrNo = '" + other_number + "'"), "1");
}

TEST_F(SingleEntryReceipts, EachFixedLineTakesTheListsOfItsPositionInMTDetail4) {
    int sys = 0;
    NewVoucher([&](Script& form) {
        form.Answer(cb::kButtonOk)
            .Check([&](const WindowView&) { sys = NewestSys(); })
            .Press("?CL2")
            .Press("?CL3")
            .Press("?CL9")
            .Check([](const WindowView& w) {
                EXPECT_EQ(w.Value("?LOC:LISTID2"), "AR-CHK");
                EXPECT_EQ(w.Value("?LOC:AMOUNT2"), "1,000.0000");
                EXPECT_EQ(w.Value("?LOC:LISTID9"), "TRF-BCA");
            })
            .Press("?CANCEL")
            .Answer(cb::kButtonYes);
    });
    // Line 2 was marked: it opens without a list; a customer list on the customer's deferred
    // account clears the mark.
    h_.On("MT_Detail4")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Value("?CAT2:LISTID"), "");
            EXPECT_EQ(w.Value("?LOC:ACCCODE"), "");
            EXPECT_TRUE(w.Visible("?CAT2:CUSTOMERID"));
        })
        .Set("?CAT2:LISTID", "AR-CHK")
        .Set("?CAT2:AMOUNT", "1000")
        .Check([](const WindowView& w) { EXPECT_EQ(w.Value("?CAT2:AMOUNT1"), "1,000.00"); })
        .Press("?OK");
    // Line 3 refuses a free list, line 9 a customer list; each takes one of its own kind.
    h_.On("MT_Detail4")
        .Set("?CAT2:LISTID", "REVENUE")
        .Check([](const WindowView& w) { EXPECT_EQ(w.Value("?CAT2:LISTID"), ""); })
        .Set("?CAT2:LISTID", "AR-CHK")
        .Press("?OK");
    h_.On("MT_Detail4")
        .Check([](const WindowView& w) { EXPECT_TRUE(w.Hidden("?CAT2:CUSTOMERID")); })
        .Set("?CAT2:LISTID", "AR-CHK")
        .Check([](const WindowView& w) { EXPECT_EQ(w.Value("?CAT2:LISTID"), ""); })
        .Set("?CAT2:LISTID", "TRF-BCA")
        .Press("?OK");
    ASSERT_TRUE(h_.Run(MT_ReceiveCheck2));
    // The cancelled new voucher went with its lines.
    EXPECT_EQ(Header(sys, "count(*)"), "0");
}

// A receivable line's allocations in MT_Detail4: the invoice, its schedule, the allocation's
// number, the due date, and under "Amount Paid" the currency, the schedule's amount and the
// amount allocated; the totals beside the list.
TEST_F(SingleEntryReceipts, MTDetail4ListsTheLinesAllocationsWithTheirInvoices) {
    // Fetches the key of each schedule of the invoice as one text, parted by bars, because the
    // allocation row must point to a real schedule.
    const Texts schedule = Query(
        "SELECT SiteID || '|' || Sys || '|' || No_ FROM VINVOICETOPAY WHERE TRNo = 'INV-0001' "
        "ORDER BY No_");
    ASSERT_FALSE(schedule.empty());
    // Uses the same order by No_, so the date belongs to the schedule taken from schedule[0].
    const std::string due =
        One("SELECT CAST(DueDate AS TEXT) FROM VINVOICETOPAY WHERE TRNo = 'INV-0001' ORDER BY "
            "No_ LIMIT 1");
    // Cuts the text at its bars: JKT|12|1, for instance, gives site JKT, invoice key 12 and
    // schedule number 1.
    const std::string site = schedule[0].substr(0, schedule[0].find('|'));
    const std::string rest = schedule[0].substr(schedule[0].find('|') + 1);
    const std::string inv_sys = rest.substr(0, rest.find('|'));
    const std::string sch_no = rest.substr(rest.find('|') + 1);
    int sys = 0;
    NewVoucher([&](Script& form) {
        form.Answer(cb::kButtonOk)
            .Check([&](const WindowView&) {
                sys = NewestSys();
                // 400,000 on the line against 250,000 allocated below leaves the discrepancy of
                // 150,000 that the line form has to show.
                LineAmount(sys, 1, "400000");
                Exec(
                    "INSERT INTO RPPMTALLOCATION (SiteID, CATRSys, CA_DetSys, No_, TrNo, "
                    "SchSiteID, "
                    "SchSys, SchNo_, Amount) VALUES ('JKT', " +
                    std::to_string(sys) + ", 1, 7, 'INV-0001', '" + site + "', " + inv_sys + ", " +
                    sch_no + ", 250000)");
            })
            .Press("?CL1")
            .Press("?CANCEL")
            .Answer(cb::kButtonYes);
    });
    h_.On("MT_Detail4")
        .Check([&](const WindowView& w) {
            EXPECT_FALSE(w.Hidden("?PMT_ALLOCATION"));
            // The list of contra and account is held while the line has an allocation.
            EXPECT_TRUE(w.Disabled("?CAT2:LISTID"));
            auto rows = w.Rows("?LIST");
            // Must hold before the first row is used below.
            ASSERT_EQ(rows.size(), 1u);
            // Cells may carry blanks around their text, so they are trimmed before the exact
            // comparison.
            for (std::string& cell : rows[0]) cell = std::string(cb::Trim(cell));
            // If the text is not an ISO date, the default date is used and the comparison of the
            // row fails instead of the callback.
            const cb::Date d = cb::Date::TryParseIso(due).value_or(cb::Date());
            // Day, month and a four-digit year take ten characters and the terminator, which fit
            // in the sixteen.
            char shown[16];
            std::snprintf(shown, sizeof shown, "%02d-%02d-%04d", d.Day(), d.Month(), d.Year());
            EXPECT_EQ(rows[0], (std::vector<std::string>{"INV-0001", sch_no, "7", shown, "IDR",
                                                         "10,000,000.00", "250,000.00"}));
            // The total repeats the one allocation, and the discrepancy is the line's amount minus
            // it: 400,000 - 250,000 = 150,000.
            EXPECT_EQ(w.Value("?LOC:TOTAL_ALOKASI"), "250,000.00");
            EXPECT_EQ(w.Value("?LOC:DISCREPANCYALLOCATION"), "150,000.00");
        })
        .Press("?CANCEL");
    ASSERT_TRUE(h_.Run(MT_ReceiveCheck2));
}

// Position 10 has no line (its default list does not exist): MT_Detail4 makes it when it
// opens, on the user's default list for new lines, and it stays when the form is cancelled.
TEST_F(SingleEntryReceipts, MTDetail4MakesAMissingLineThatStaysWhenCancelled) {
    // Differs from the unknown tenth default NO-SUCH, so the list found on the new line shows
    // which of the two was used.
    GLO.DEFAULTCONTRAACCLIST = "BANKCHG";
    int sys = 0;
    NewVoucher([&](Script& form) {
        form.Answer(cb::kButtonOk)
            .Check([&](const WindowView&) { sys = NewestSys(); })
            .Press("?CL10")
            .Check([](const WindowView& w) { EXPECT_EQ(w.Value("?LOC:LISTID10"), "BANKCHG"); })
            .Press("?OK");
    });
    // The line is on the default list as soon as the window opens, before anything is typed; as a
    // free list it has no customer field.
    h_.On("MT_Detail4")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Value("?CAT2:LISTID"), "BANKCHG");
            EXPECT_TRUE(w.Hidden("?CAT2:CUSTOMERID"));
        })
        .Press("?CANCEL");
    ASSERT_TRUE(h_.Run(MT_ReceiveCheck2));
    // Cancel did not remove the line: it is there as a debit with amount 0, and the voucher was
    // then saved with it.
    EXPECT_EQ(Query("SELECT ListID || ' ' || DC || ' ' || CAST(Amount AS INTEGER) FROM CATRDTL "
                    "WHERE CA_DetSys = 10 AND CATRSys = " +
                    std::to_string(sys)),
              Texts{"BANKCHG D 0"});
}

TEST_F(SingleEntryReceipts, MTDetail4KeepsTheLinesOfAnApprovedVoucher) {
    // The demo's approved receive-checks voucher, opened in the single-entry form.
    const std::string sys =
        One("SELECT CATRSys FROM CATRHDR WHERE HdrRemarks = 'Check of CV Sinar (approved)'");
    // The single-entry form takes the customer from the header remark, so the demo's description
    // is replaced by an ID. The key was read before this, while the old remark could still be
    // found.
    Exec("UPDATE CATRHDR SET HdrRemarks = 'C002' WHERE CATRSys = " + sys);
    // Puts the voucher's line on the customers' check list and its account, the kind of line that
    // position 1 holds in this form.
    Exec("UPDATE CATRDTL SET ListID = 'AR-CHK', COAID = 1202 WHERE CATRSys = " + sys);
    const std::string before =
        One("SELECT Amount FROM CATRDTL WHERE CA_DetSys = 1 AND CATRSys = " + sys);
    h_.On("MT_ReceiveCheck2")
        .ChooseRow("?LIST", RowOf(std::stoi(sys)))
        .Press("?CHANGE")
        .Press("?EXIT");
    h_.On("MT_ReceiveCheck2Form")
        .Check([](const WindowView& w) { EXPECT_TRUE(w.Disabled("?CAT4:HDRREMARKS")); })
        .Press("?CL1")
        .Press("?CANCEL");
    // Opens although the voucher is approved, but just to look: amount, list and OK are all
    // disabled, which leaves Cancel.
    h_.On("MT_Detail4")
        .Check([](const WindowView& w) {
            EXPECT_TRUE(w.Disabled("?CAT2:AMOUNT"));
            EXPECT_TRUE(w.Disabled("?CAT2:LISTID"));
            EXPECT_TRUE(w.Disabled("?OK"));
        })
        .Press("?CANCEL");
    ASSERT_TRUE(h_.Run(MT_ReceiveCheck2));
    // Compared with the text read before the session, so any rewriting of the amount would show.
    EXPECT_EQ(One("SELECT Amount FROM CATRDTL WHERE CA_DetSys = 1 AND CATRSys = " + sys), before);
}

TEST_F(SingleEntryReceipts, TheInterEntityRuleCountsTheCashAccountsEntityOnTheDebitSide) {
    // A voucher of type RC (cash account of E01) with lines on both entities' accounts.
    Exec("DELETE FROM CATRDTL WHERE CATRSys = 7");
    // A negative coaid is the table's shorthand for a negative amount on the account of that
    // number.
    struct Line {
        int position;
        const char* dc;
        int coaid;
    };
    // violated is the answer expected from InterEntityViolated for the given lines.
    struct Case {
        const char* name;
        std::vector<Line> lines;
        bool violated;
    };
    // Accounts 1101 and 1202 stand on the cash account's entity, 2101 and 2202 on the other. The
    // credits lie on both entities in each case, so the debit side decides: any debit on the other
    // entity violates the rule, while debits on E01 alone, or none, do not.
    const Case cases[] = {
        {"debits and credits on both entities",
         {{1, "C", 1202}, {2, "C", 2202}, {8, "D", 1101}, {9, "D", 2101}},
         true},
        {"debits on the other entity only", {{1, "C", 1202}, {2, "C", 2202}, {9, "D", 2101}}, true},
        {"debits on the cash account's entity only",
         {{1, "C", 1202}, {2, "C", 2202}, {8, "D", 1101}},
         false},
        {"no debit", {{1, "C", 1202}, {2, "C", 2202}}, false},
        {"a negative credit counts as a debit",
         {{1, "C", 1202}, {2, "C", 2202}, {3, "C", -2202}},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same voucher key serves all cases, so the lines of the previous one must go first.
        Exec("DELETE FROM CATRDTL WHERE SiteID = 'JKT' AND CATRSys = 7");
        for (const Line& l : c.lines) {
            // For example -2202 is written as account 2202 with Amount -10. AmountCA and Amount1
            // stay 10, so the sign stands in Amount alone.
            const bool negative = l.coaid < 0;
            Exec(
                "INSERT INTO CATRDTL (SiteID, CATRSys, CA_DetSys, ListID, COAID, DC, Amount, "
                "AmountCA, Amount1, Amount2, CurrencyID) VALUES ('JKT', 7, " +
                std::to_string(l.position) + ", 'AR-CHK', " +
                std::to_string(negative ? -l.coaid : l.coaid) + ", '" + l.dc + "', " +
                (negative ? "-10" : "10") + ", 10, 10, 0, 'IDR')");
        }
        // The rule takes no voucher as an argument: it works on the site, key and type in CAT4,
        // which must be set before the call.
        CAT4.SiteID = "JKT";
        CAT4.CATRSys = 7;
        CAT4.TrType = "RC";
        const std::optional<bool> violated =
            cb::checks::InterEntityViolated(cb::bruma::SqlReaction::NoCheck);
        // Checked first, because reading an empty optional would be undefined.
        ASSERT_TRUE(violated.has_value());
        EXPECT_EQ(*violated, c.violated);
    }
}

TEST_F(SingleEntryReceipts, ImmediateApproveApprovesANewVoucherOnceItBalances) {
    GLO.CAIMMEDIATEAPPROVE = 1;
    // Turns off the allocation asked for by the check list; with it on, a voucher can be refused
    // as not fully allocated.
    Exec("UPDATE CACONTRAACCLIST SET PmtAlloc_ = 0 WHERE ListID = 'AR-CHK'");
    int sys = 0;
    NewVoucher([&](Script& form) {
        form.Answer(cb::kButtonOk)
            .Check([&](const WindowView& w) {
                // The form's box starts from the user's setting, so the test does not tick it.
                EXPECT_EQ(w.Value("?LOC:IMMEDIATEAPPROVE"), "1");
                sys = NewestSys();
                AddCheck(sys, "BG-910001", "1000");
                // 1,000 of checks against a receivable of 900 leaves 100, the discrepancy in the
                // expected message.
                LineAmount(sys, 1, "900");
            })
            // Unbalanced: OK refuses before anything is numbered or approved.
            .Press("?OK")
            .Answer(cb::kButtonOk)
            .Check([&](const WindowView&) {
                // The temporary number begins with a colon and is replaced only by an OK that
                // succeeds, so it shows that the refusal came before the numbering.
                EXPECT_EQ(Header(sys, "substr(TrNo, 1, 1)"), ":");
                EXPECT_EQ(Header(sys, "Approved"), "0");
                LineAmount(sys, 1, "1000");
            })
            .Press("?OK");
    });
    ASSERT_TRUE(h_.Run(MT_ReceiveCheck2));
    EXPECT_EQ(h_.MessageTexts().back(),
              "Check amount is not same with voucher total.|Discrepancy in home currency 1 is IDR "
              "100");
    EXPECT_EQ(Header(sys, "substr(TrNo, 1, 2)"), "RC");
    EXPECT_EQ(Header(sys, "Approved"), "1");
}

TEST_F(SingleEntryReceipts, ANewVoucherWithACheckIsNotCancelledNorDeleted) {
    int sys = 0;
    NewVoucher([&](Script& form) {
        form.Answer(cb::kButtonOk)
            .Check([&](const WindowView&) {
                sys = NewestSys();
                // The check is written while the voucher is still new and unsaved, the state in
                // which Cancel would otherwise delete it.
                AddCheck(sys, "BG-920001", "1000");
            })
            .Press("?CANCEL")
            .Answer(cb::kButtonOk)
            .Check([&](const WindowView& w) {
                // The refused Cancel leaves the form open and the header in place. The line is
                // then raised to the check's 1,000, so that OK, the remaining way out, finds a
                // balance.
                EXPECT_TRUE(w.Enabled("?OK"));
                EXPECT_EQ(Header(sys, "count(*)"), "1");
                LineAmount(sys, 1, "1000");
            })
            .Press("?OK");
    });
    ASSERT_TRUE(h_.Run(MT_ReceiveCheck2));
    EXPECT_EQ(h_.MessageTexts().back(),
              "Cannot cancel this transaction because check already assigned!");
    // A check received here keeps the voucher; the delete leaves neither the stamp nor a log.
    const std::string logs = Count("QYEDITDELETELOG");
    // A login other than the current one, so a stamp left by the refused delete would be visible.
    Exec("UPDATE CATRHDR SET LastLoginID = 'OTHER' WHERE CATRSys = " + std::to_string(sys));
    Harness h;
    h.On("MT_ReceiveCheck2")
        .ChooseRow("?LIST", RowOf(sys))
        .Press("?DELETE")
        .Answer(cb::kButtonOk)
        .Press("?EXIT");
    ASSERT_TRUE(h.Run(MT_ReceiveCheck2));
    // A single message and no question: the check is tested before the user is asked to confirm.
    EXPECT_EQ(h.MessageTexts(), Texts{"Cannot delete this record because Check exist."});
    EXPECT_EQ(Header(sys, "count(*)"), "1");
    EXPECT_EQ(Header(sys, "LastLoginID"), "OTHER");
    EXPECT_EQ(Count("QYEDITDELETELOG"), logs);
}

// Changing the customer makes the form generate the lines again. A trigger lets the first four
// inserts pass and stops the fifth, so the test shows that the change is undone as a whole.
TEST_F(SingleEntryReceipts, AFailedRegenerationKeepsTheLinesAndTheirCustomer) {
    int sys = 0;
    NewVoucher([&](Script& form) {
        form.Answer(cb::kButtonOk)
            .Check([&](const WindowView&) { sys = NewestSys(); })
            .Press("?OK");
    });
    ASSERT_TRUE(h_.Run(MT_ReceiveCheck2));
    // The database refuses the fifth line.
    if (db_.db().engine() == cb::db::Engine::Postgres) {
        // PostgreSQL needs a function for the trigger to call; the other branch puts the refusal
        // into the trigger body with RAISE(ABORT).
        Exec(
            "CREATE FUNCTION refuse_fifth() RETURNS trigger AS $$ BEGIN IF NEW.ca_detsys = 5 "
            "THEN RAISE EXCEPTION 'fifth line refused'; END IF; RETURN NEW; END $$ LANGUAGE "
            "plpgsql");
        Exec(
            "CREATE TRIGGER refuse_fifth BEFORE INSERT ON CATRDTL FOR EACH ROW EXECUTE "
            "FUNCTION refuse_fifth()");
    } else {
        Exec(
            "CREATE TRIGGER refuse_fifth BEFORE INSERT ON CATRDTL WHEN NEW.CA_DetSys = 5 "
            "BEGIN SELECT RAISE(ABORT, 'fifth line refused'); END");
    }
    Harness h;
    h.On("MT_ReceiveCheck2").ChooseRow("?LIST", RowOf(sys)).Press("?CHANGE").Press("?EXIT");
    // The field itself returns to C001 after the error is answered, so the form does not go on
    // with a customer that the lines do not have.
    h.On("MT_ReceiveCheck2Form")
        .Set("?CAT4:HDRREMARKS", "C002")
        .Answer(cb::kButtonOk)
        .Check([](const WindowView& w) { EXPECT_EQ(w.Value("?CAT4:HDRREMARKS"), "C001"); })
        .Press("?CANCEL");
    ASSERT_TRUE(h.Run(MT_ReceiveCheck2));
    ASSERT_EQ(h.MessageTexts().size(), 1u);
    // Searches for the trigger's text inside the message, since the database may put its own words
    // around it.
    EXPECT_NE(h.MessageTexts()[0].find("fifth line refused"), std::string::npos);
    EXPECT_EQ(Header(sys, "HdrRemarks"), "C001");
    // DISTINCT gives the one row C001 only if none of the seven receivable lines has another
    // customer or an empty one.
    EXPECT_EQ(Query("SELECT DISTINCT coalesce(CustomerID, '') FROM CATRDTL WHERE CATRSys = " +
                    std::to_string(sys) + " AND CA_DetSys <= 7"),
              Texts{"C001"});
    // Nine is the number before the attempt, so the old lines are back and no new ones were added
    // beside them.
    EXPECT_EQ(One("SELECT count(*) FROM CATRDTL WHERE CATRSys = " + std::to_string(sys)), "9");
}

TEST_F(SingleEntryReceipts, APositionWithoutARateGetsNoRateOfItsOwn) {
    // Line 8 on a dollar account whose rate the period lacks; line 7 before it has rate 1.
    Exec(
        "INSERT INTO CACONTRAACCLIST (ListID, COAID, Description, ConnType) VALUES "
        "('USD-CASH', 1102, 'Petty cash in dollars', 0)");
    Exec("DELETE FROM QYXRATE WHERE Ccy1 = 'IDR' AND Ccy2 = 'USD'");
    GLO.CCY2 = "IDR";
    GLO.LISTID8 = "USD-CASH";
    int sys = 0;
    NewVoucher([&](Script& form) {
        form.Answer(cb::kButtonOk)
            .Check([&](const WindowView&) { sys = NewestSys(); })
            .Press("?OK");
    });
    ASSERT_TRUE(h_.Run(MT_ReceiveCheck2));
    EXPECT_EQ(Query("SELECT CA_DetSys || ' ' || CurrencyID || ' ' || CAST(XRRateAcc AS INTEGER) "
                    "FROM CATRDTL WHERE CATRSys = " +
                    std::to_string(sys) + " AND CA_DetSys IN (7, 8) ORDER BY CA_DetSys"),
              (Texts{"7 IDR 1", "8 USD 0"}));
}

// The list's Approve on the demo's new receive-checks voucher (one customer-advance line of
// 4,500,000 on position 1 and its check), each case with one fault: refused with its message,
// and the login's approval row left open.
TEST_F(SingleEntryReceipts, TheListRefusesTheApprovalOfAFaultyVoucher) {
    const std::string sys =
        One("SELECT CATRSys FROM CATRHDR WHERE HdrRemarks = 'Check of PT Maju Jaya (new)'");
    const std::string key = "SiteID = 'JKT' AND CATRSys = " + sys;
    // Builds an extra rupiah line with the same value in its three amounts. Its EntityID is E01
    // whatever the account is. The cases use positions above 1, which lets their undo delete by
    // CA_DetSys > 1.
    const auto line = [&](int position, const char* dc, int coaid, const char* amount) {
        return "INSERT INTO CATRDTL (SiteID, CATRSys, CA_DetSys, ListID, COAID, DC, Amount, "
               "AmountCA, Amount1, Amount2, CurrencyID, EntityID) VALUES ('JKT', " +
               sys + ", " + std::to_string(position) + ", 'REVENUE', " + std::to_string(coaid) +
               ", '" + dc + "', " + amount + ", " + amount + ", " + amount + ", 0, 'IDR', 'E01')";
    };
    // Number and amount are read before any fault is set, as the undo statements write them back.
    const std::string number = One("SELECT TrNo FROM CATRHDR WHERE " + key);
    const std::string amount = One("SELECT CAST(Amount AS TEXT) FROM CATRHDR WHERE " + key);
    // The allocation and the order of approvers: the list of line 1 asks for an allocation;
    // the rule in force orders its approvers (by groups or not), CLERK second after BOSS.
    const std::string unallocated =
        "UPDATE CACONTRAACCLIST SET PmtAlloc_ = 1 WHERE ListID = "
        "'AR-ADV'";
    const std::string allocated =
        "UPDATE CACONTRAACCLIST SET PmtAlloc_ = 0 WHERE ListID = "
        "'AR-ADV'";
    // Has no condition, so it changes all the rows of the approval rule; no_order sets both
    // columns back to 0 in the same way.
    const auto in_order = [](int groups) {
        return "UPDATE QYAPPROVALSETDTL SET Sequential_ = 1, Group_ = " + std::to_string(groups);
    };
    const std::string no_order = "UPDATE QYAPPROVALSETDTL SET Sequential_ = 0, Group_ = 0";
    const std::string own = key + " AND ApproverID = 'CLERK'";
    // Moves CLERK to the second place, so that the BOSS row with number 1 comes before it.
    const std::string second = "UPDATE CATRHDRAPPROVAL SET ApproverNo = 2 WHERE " + own;
    const std::string first = "UPDATE CATRHDRAPPROVAL SET ApproverNo = 1 WHERE " + own;
    // Adds the approver in first place; with approved at 0 the step before CLERK is still open.
    const auto boss = [&](int group, int approved) {
        return "INSERT INTO CATRHDRAPPROVAL (SiteID, CATRSys, ApproverNo, ApproverID, Approved, "
               "GroupNo) VALUES ('JKT', " +
               sys + ", 1, 'BOSS', " + std::to_string(approved) + ", " + std::to_string(group) +
               ")";
    };
    const std::string no_boss = "DELETE FROM CATRHDRAPPROVAL WHERE ApproverID = 'BOSS' AND " + key;
    // The cases share one voucher, so each brings the statements that undo its faults.
    struct Case {
        const char* name;
        std::vector<std::string> faults;
        std::vector<std::string> undo;
        const char* message;
    };
    // Each fault is built so that the other tests pass. The four lines of the entity case add 20
    // on both sides and keep the balance; the lone debit of 100 gives 4,500,000 + 100 - 4,500,000
    // = 100. The case without lines has no undo and must therefore stay the last.
    const Case cases[] = {
        {"a temporary number",
         {"UPDATE CATRHDR SET TrNo = ':12' WHERE " + key},
         {"UPDATE CATRHDR SET TrNo = '" + number + "' WHERE " + key},
         "Cannot approve document with malformed transaction number (:nnn...)."},
        {"a negative total",
         {"UPDATE CATRHDR SET Amount = -1 WHERE " + key},
         {"UPDATE CATRHDR SET Amount = " + amount + " WHERE " + key},
         "Cannot approve document with negative amount."},
        {"two entities on each side",
         {line(2, "C", 2202, "10"), line(3, "C", 1202, "10"), line(8, "D", 1101, "10"),
          line(9, "D", 2101, "10")},
         {"DELETE FROM CATRDTL WHERE CA_DetSys > 1 AND " + key},
         "Inter-entity requirements violation. Cannot Approve this transaction."},
        {"cash beside the check without a receivable line for it",
         {line(8, "D", 1101, "100")},
         {"DELETE FROM CATRDTL WHERE CA_DetSys > 1 AND " + key},
         "Check amount is not same with voucher total.|Discrepancy in home currency 1 is IDR "
         "100"},
        {"an amount to allocate",
         {unallocated},
         {allocated},
         "Access Denied !|Amount is not fully allocated."},
        {"the approver before has not approved",
         {in_order(0), second, boss(1, 0)},
         {no_order, no_boss, first},
         "Access denied !|Another user must approve first."},
        {"the group before has not approved",
         {in_order(1), second, "UPDATE CATRHDRAPPROVAL SET GroupNo = 2 WHERE " + own, boss(1, 0)},
         {no_order, no_boss, first, "UPDATE CATRHDRAPPROVAL SET GroupNo = 0 WHERE " + own},
         "Access denied !|Another group must approve first."},
        // The allocation is a test of the voucher: it refuses before the order is asked.
        {"to allocate and out of order",
         {unallocated, in_order(0), second, boss(1, 0)},
         {allocated, no_order, no_boss, first},
         "Access Denied !|Amount is not fully allocated."},
        {"no line",
         {"DELETE FROM CATRDTL WHERE " + key},
         {},
         "Access Denied !|Transaction detail is empty."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string& fault : c.faults) Exec(fault);
        Harness h;
        // Row 1 is the new voucher throughout, and one OK closes the one message expected.
        h.On("MT_ReceiveCheck2")
            .ChooseRow("?LIST", 1)
            .Press("?APPROVE")
            .Answer(cb::kButtonOk)
            .Press("?EXIT");
        EXPECT_TRUE(h.Run(MT_ReceiveCheck2));
        // Exactly one message, so the first failing test ends the approval.
        EXPECT_EQ(h.MessageTexts(), Texts{c.message});
        // Counts the approvals of all approvers: BOSS was added with 0, and CLERK's own row must
        // not have been set by the refused attempt.
        EXPECT_EQ(One("SELECT count(*) FROM CATRHDRAPPROVAL WHERE Approved = 1 AND " + key), "0");
        for (const std::string& undo : c.undo) Exec(undo);
    }
}

// A header the database already marks approved skips the voucher's tests, the allocation
// among them; the order of approvers and the login's own step still count.
TEST_F(SingleEntryReceipts, AnApprovedHeaderSkipsTheVoucherTestsButNotTheOrder) {
    const std::string sys =
        One("SELECT CATRSys FROM CATRHDR WHERE HdrRemarks = 'Check of PT Maju Jaya (new)'");
    // This and the check raised by 5 are two faults that would refuse an unapproved voucher;
    // neither may be reported here.
    Exec("UPDATE CACONTRAACCLIST SET PmtAlloc_ = 1 WHERE ListID = 'AR-ADV'");
    Exec("UPDATE CACHECKDTL SET Amount1 = Amount1 + 5 WHERE CATRSys = " + sys);
    const std::string own = "CATRSys = " + sys + " AND ApproverID = 'CLERK'";
    struct Case {
        const char* what;
        const char* boss_approved;  // nullptr: no second approver
        Texts messages;
        const char* own_row;
    };
    // Sequence without groups, with CLERK put second below, so BOSS decides whether CLERK may
    // approve.
    Exec("UPDATE QYAPPROVALSETDTL SET Sequential_ = 1, Group_ = 0");
    Exec("UPDATE CATRHDRAPPROVAL SET ApproverNo = 2 WHERE " + own);
    for (const Case& c : {Case{"the approver before is open", "0",
                               Texts{"Access denied !|Another user must approve first."}, "0"},
                          Case{"the approver before has approved", "1", Texts{}, "1"}}) {
        SCOPED_TRACE(c.what);
        // Removes the BOSS row of the previous pass, so a single one with this case's state
        // remains.
        Exec("DELETE FROM CATRHDRAPPROVAL WHERE ApproverID = 'BOSS'");
        Exec(std::string("INSERT INTO CATRHDRAPPROVAL (SiteID, CATRSys, ApproverNo, ApproverID, "
                         "Approved, GroupNo) VALUES ('JKT', ") +
             sys + ", 1, 'BOSS', " + c.boss_approved + ", 0)");
        // The header as the database would have it after a change of its rule: approved.
        Exec("UPDATE CATRHDR SET Approved = 1 WHERE CATRSys = " + sys);
        Harness h;
        // The script is kept in a variable so that the OK can be added only for the case that
        // shows a message.
        Script list = h.On("MT_ReceiveCheck2");
        list.ChooseRow("?LIST", 1).Press("?APPROVE");
        if (!c.messages.empty()) list.Answer(cb::kButtonOk);
        list.Press("?EXIT");
        ASSERT_TRUE(h.Run(MT_ReceiveCheck2));
        EXPECT_EQ(h.MessageTexts(), c.messages);
        // CLERK's own step is what is compared, since the header was set to approved by the test
        // itself.
        EXPECT_EQ(One("SELECT Approved FROM CATRHDRAPPROVAL WHERE " + own), c.own_row);
    }
}

// Single-entry fixture with the report files at hand; it uses the same report, 2000005, as the
// print test of the standard list.
class SingleEntryPrint : public SingleEntryReceipts {
  protected:
    void SetUp() override {
        SingleEntryReceipts::SetUp();
        folder_.CopyShipped("2000005.json");
        folder_.CopyShipped("report_index.json");
    }
    cb::testing::ReportFolder folder_;
};

// The report of a single-entry voucher: its number, its check on line 1 and its fixed lines
// with their amounts.
TEST_F(SingleEntryPrint, TheReportShowsTheFixedLinesAndTheCheck) {
    int sys = 0;
    NewVoucher([&](Script& form) {
        form.Answer(cb::kButtonOk)
            .Check([&](const WindowView&) {
                sys = NewestSys();
                // Balanced for OK: 1,000,000 of checks plus the debit of 50,000 equals the
                // receivable of 1,050,000. The three amounts differ, so each printed figure can be
                // told apart.
                AddCheck(sys, "BG-930001", "1000000");
                LineAmount(sys, 1, "1050000");
                LineAmount(sys, 8, "50000");
            })
            .Press("?OK");
    });
    ASSERT_TRUE(h_.Run(MT_ReceiveCheck2));
    // Prints in a second session, so the account message from entering the voucher is not counted
    // against the printing.
    Harness h;
    h.On("MT_ReceiveCheck2").ChooseRow("?LIST", RowOf(sys)).Press("?PRINT").Press("?EXIT");
    ASSERT_TRUE(h.Run(MT_ReceiveCheck2));
    EXPECT_TRUE(h.Messages().empty()) << h.MessageTexts().front();
    const auto printed = h.Printed();
    // Stops the test unless there is one document, as the first is used below.
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].document.title, "CA Received Checks");
    const std::string text = cb::testing::PdfBytesText(printed[0].bytes, folder_.out() / "single");
    for (const std::string& expected :
         {Header(sys, "TrNo"), std::string("BG-930001"), std::string("BNI"),
          std::string("1,050,000.00"), std::string("50,000.00")}) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    }
    // Printing also marks the header, besides producing the document.
    EXPECT_EQ(Header(sys, "Printed"), "1");
}

}  // namespace
}  // namespace cb::test
