// The system-generated voucher form over the demo's bank receipts, their type made a system
// type: the title by kind, a header that only lets the bank date and the couple number be
// changed (and never over a row changed meanwhile), approving and unapproving the login's row
// with the state read again first, the delete refusal, and the list's Change opening it.
#include "vouchers/mt_system_generated_form.h"

#include <cstdio>
#include <map>

#include "common/header_forms.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/bruma/window_manager.h"
#include "platform/db/suite_routines.h"
#include "platform/runtime/message.h"
#include "platform/runtime/text.h"
#include "voucher_list_fixture.h"
#include "vouchers/mt_system_generated.h"

namespace cb::test {
namespace {

// Seven low bits set, 64+32+16+8+4+2+1 = 127, so every right in the named range is granted and a
// disabled control in these tests is never down to a missing right within it.
constexpr std::uint32_t kAllFormRights = 0x7F;  // Access ... Payment Allocation

class SystemGeneratedForm : public VoucherListTest {
  protected:
    SystemGeneratedForm() : VoucherListTest("TCASystemGenerated", false) {}
    // The base set-up comes first because the rights are written through db_. CLERK is the login
    // the tests then work as: saves are stamped CLERK, and only CLERK's own approval row can be
    // pressed. A failed ASSERT here makes the test body be skipped, so no test runs on half-made
    // rights.
    void SetUp() override {
        VoucherListTest::SetUp();
        LogIn(0xF);
        ASSERT_TRUE(
            cb::access::SetRights(db_.db(), "fSystemGenerated", "CLERK", kAllFormRights).ok());
        ASSERT_EQ(cb::access::Login("CLERK", "clerk-pw"), cb::access::LoginResult::Accepted);
        cb::RegisterSystemGeneratedForm();
        // The login is read from GLO at each call rather than captured here, so the database
        // routines follow a later change of login.
        cb::db::RegisterSuiteRoutines([] { return GLO.CURRENTLOGIN.str(); });
        GLO.CURRENTSITEID = "JKT";
        GLO.CURRENTENTITYID = "E01";
        GLO.CCY1 = "IDR";
        GLO.CCY2 = "USD";
        Exec("UPDATE CATRTYPE SET System_ = 1 WHERE TrType = 'BR'");
    }
    // An empty procedure takes the place of the form registered in SetUp, so tests that run later
    // in the same process do not find it.
    void TearDown() override {
        cb::RegisterHeaderForm("MT_SystemGeneratedForm", {});
        VoucherListTest::TearDown();
    }
    // Looks the voucher up by its remarks within DocType '3', so it must be called before a test
    // changes the DocType or the remarks. An unknown state makes at() throw, and a result that is
    // not a number makes stoi throw, so a wrong fixture ends the test instead of yielding key 0.
    int Sys(const std::string& state) {
        static const std::map<std::string, std::string> kRemarks = {
            {"approved", "Payment of INV-0002 (approved)"},
            {"new", "Takings of the week (new)"},
            {"reconciled", "Branch transfer (reconciled)"}};
        return std::stoi(One("SELECT CATRSys FROM CATRHDR WHERE DocType = '3' AND HdrRemarks = '" +
                             kRemarks.at(state) + "'"));
    }
    // Starts with a blank and WHERE so it can be put straight after a table name or a SET list,
    // and callers may go on with " AND ...". For 12 it gives " WHERE SiteID = 'JKT' AND CATRSys =
    // 12".
    static std::string Key(int sys) {
        return " WHERE SiteID = 'JKT' AND CATRSys = " + std::to_string(sys);
    }
    // The form takes no arguments: its voucher and its request come from the globals. The buffer
    // is cleared first so nothing of an earlier voucher stays in it, then the row is read by site
    // and number. The tests use request 2 for change, 3 for delete and 6 for view.
    void CallForm(int request, int sys) {
        CAT4.Clear();
        CAT4.SiteID = "JKT";
        CAT4.CATRSys = sys;
        Access::CATRHDR.GetByKey(CATRHDR_Record::KEY1);
        GlobalRequest = request;
        MT_SystemGeneratedForm();
    }
};

TEST_F(SystemGeneratedForm, TheTitleNamesTheVouchersKind) {
    // Both values are read before the loop, since Sys finds the voucher only while its DocType is
    // still '3'. The number is unaffected by the updates below, so one reading serves all the
    // titles.
    const int sys = Sys("new");
    const std::string no = Header(sys, "TrNo");
    const std::pair<const char*, const char*> cases[] = {
        {"3", "Bank Receipt"},
        {"7", "Cancel Issued Checks"},
        {"8", "Issue Checks"},
        {"1", "Cash Receipt"},
    };
    for (const auto& [kind, caption] : cases) {
        SCOPED_TRACE(kind);
        Exec(std::string("UPDATE CATRHDR SET DocType = '") + kind + "'" + Key(sys));
        // A harness for each kind keeps the scripted steps and messages of one run out of the
        // next.
        Harness h;
        h.On("MT_SystemGeneratedForm")
            .Check([&](const WindowView& w) {
                EXPECT_EQ(w.Title(), std::string("Change/View ") + caption + " (" + no + ")");
            })
            .Press("?CANCEL");
        ASSERT_TRUE(h.Run([&] { CallForm(2, sys); }));
    }
}

TEST_F(SystemGeneratedForm, OkSavesOnlyTheBankDateAndTheCoupleNumber) {
    const int sys = Sys("new");
    // Kept from before the run, so the comparison at the end shows that the save left these
    // columns as they were.
    const std::string before_remarks = Header(sys, "HdrRemarks");
    const std::string before_date = Header(sys, "TrDate");
    const std::string before_type = Header(sys, "TrType");
    h_.On("MT_SystemGeneratedForm")
        .Check([](const WindowView& w) {
            for (const char* c : {"?CAT4:TRDATE", "?TRTYPESTR2", "?CAT4:TRNO", "?CAT4:MANUALREF",
                                  "?CAT4:HDRREMARKS", "?CAT4:XRPERIOD", "?CALLLOOKUP:2",
                                  "?CAT4:ENTITYID", "?CAT4:ADVANCE_", "?INSERT", "?DELETE"}) {
                EXPECT_TRUE(w.Disabled(c)) << c;
            }
            EXPECT_TRUE(w.Enabled("?CAT4:BANKDATE"));
            EXPECT_TRUE(w.Enabled("?CAT4:ORGTRNO"));
            // Shown as the rights are set, disabled: the type carries no checks.
            EXPECT_TRUE(w.Disabled("?CHECKS"));
        })
        .ChooseTab("?CURRENTTAB", 2)
        .Set("?CAT4:BANKDATE", "05-01-2026")
        .Set("?CAT4:ORGTRNO", "CPL-0042")
        .Press("?OK");
    ASSERT_TRUE(h_.Run([&] { CallForm(2, sys); }));
    // The text after << is evaluated only when the expectation fails, that is when there is at
    // least one message, so front() is not called on an empty list.
    EXPECT_TRUE(h_.Messages().empty()) << h_.MessageTexts().front();
    // The entry is day first: 05-01-2026 is stored as 2026-01-05. Only the first ten characters
    // are compared, which leaves out a time part if the column returns one.
    EXPECT_EQ(Header(sys, "BankDate").substr(0, 10), "2026-01-05");
    EXPECT_EQ(Header(sys, "OrgTRNo"), "CPL-0042");
    EXPECT_EQ(Header(sys, "ChangeLoginID"), "CLERK");
    EXPECT_EQ(Header(sys, "HdrRemarks"), before_remarks);
    EXPECT_EQ(Header(sys, "TrDate"), before_date);
    EXPECT_EQ(Header(sys, "TrType"), before_type);
}

// A reconciliation made while the form was open is not overwritten by its OK.
TEST_F(SystemGeneratedForm, OkOverARowChangedMeanwhileWritesNothing) {
    const int sys = Sys("new");
    h_.On("MT_SystemGeneratedForm")
        .ChooseTab("?CURRENTTAB", 2)
        .Set("?CAT4:BANKDATE", "05-01-2026")
        .Check([&](const WindowView&) {
            // Runs after the form has read the row and the date has been typed, but before OK,
            // which is the moment another user's change would fall. Its date differs from the
            // typed one, so the stored value tells which write won.
            Exec("UPDATE CATRHDR SET Reconciled = 1, BankDate = '2026-02-07'" + Key(sys));
        })
        .Press("?OK")
        .Answer(cb::kButtonOk)
        .Press("?CANCEL")
        .Answer(cb::kButtonYes);
    ASSERT_TRUE(h_.Run([&] { CallForm(2, sys); }));
    EXPECT_FALSE(h_.Messages().empty());
    EXPECT_EQ(Header(sys, "Reconciled"), "1");
    EXPECT_EQ(Header(sys, "BankDate").substr(0, 10), "2026-02-07");
}

TEST_F(SystemGeneratedForm, ApproveAndUnapproveTheLoginsRow) {
    // One run of the form. The expectations are separate because a button may be enabled when the
    // row is chosen and the press still be refused, when the state read again no longer allows it.
    struct Case {
        const char* what;
        const char* before;     // SQL run before the form opens ("" none)
        const char* meanwhile;  // SQL run after the row is chosen ("" none)
        int row;                // the approval row chosen (BOSS 1, CLERK 2)
        const char* caption;
        bool enabled;
        bool message;             // a refusal shown after pressing
        const char* clerk_after;  // CLERK's row's Approved afterwards
    };
    const std::string sys = std::to_string(Sys("new"));
    // The SQL strings are named locals because the cases hold only their c_str() pointers. They
    // must outlive the table and must not be changed once it is built.
    const std::string boss_approved =
        "UPDATE CATRHDRAPPROVAL SET Approved = 1, ApprovedDate = CURRENT_DATE WHERE SiteID = "
        "'JKT' AND CATRSys = " +
        sys + " AND ApproverID = 'BOSS'";
    const std::string all_approved =
        "UPDATE CATRHDRAPPROVAL SET Approved = 1, ApprovedDate = CURRENT_DATE WHERE SiteID = "
        "'JKT' AND CATRSys = " +
        sys;
    const std::string period =
        "UPDATE QYPERIOD SET CAStatus = 1 WHERE PeriodID = " + std::to_string(GLO.CURRENTPERIOD);
    const std::string posted = "UPDATE CATRHDR SET Posted = 1" + Key(std::stoi(sys));
    const std::string voided = "UPDATE CATRHDR SET Void_ = 1" + Key(std::stoi(sys));
    // In the first case BOSS has not approved yet, so CLERK's press is answered with a message and
    // the row stays "0". In the second BOSS's row is set beforehand, and the same press gives "1"
    // without a message.
    const Case cases[] = {
        {"out of the groups' turn", "", "", 2, "Approve", true, true, "0"},
        {"in turn", boss_approved.c_str(), "", 2, "Approve", true, false, "1"},
        {"another login's row", "", "", 1, "Approve", false, false, "0"},
        {"posted meanwhile", boss_approved.c_str(), posted.c_str(), 2, "Approve", true, true, "0"},
        {"void", voided.c_str(), "", 2, "Approve", false, false, "0"},
        {"period closed meanwhile", boss_approved.c_str(), period.c_str(), 2, "Approve", true, true,
         "0"},
        {"unapprove the own row", all_approved.c_str(), "", 2, "Unapprove", true, false, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one voucher and one period, so each starts by undoing the last. Without
        // the period reset, for example, the closed period would carry over into the unapprove
        // case.
        Exec("UPDATE CATRHDR SET Approved = 0, Posted = 0, Void_ = 0" + Key(std::stoi(sys)));
        Exec("UPDATE CATRHDRAPPROVAL SET Approved = 0, ApprovedDate = NULL" + Key(std::stoi(sys)));
        Exec("UPDATE QYPERIOD SET CAStatus = 0 WHERE PeriodID = " +
             std::to_string(GLO.CURRENTPERIOD));
        if (*c.before) Exec(c.before);
        // The approval rows alone do not make an approved voucher here; the header's own flag is
        // set too, so the form opens on a consistent, fully approved one.
        if (std::string(c.caption) == "Unapprove")
            Exec("UPDATE CATRHDR SET Approved = 1" + Key(std::stoi(sys)));
        Harness h;
        auto form = h.On("MT_SystemGeneratedForm");
        form.ChooseTab("?CURRENTTAB", 3)
            .ChooseRow("?LIST:2", c.row)
            .Check([&](const WindowView& w) {
                EXPECT_EQ(w.Text("?APPROVE"), c.caption);
                EXPECT_EQ(w.Enabled("?APPROVE"), c.enabled);
                // Comes after the caption and state are checked, so the button still reflects the
                // old data when it is pressed and only a fresh read can refuse.
                if (*c.meanwhile) Exec(c.meanwhile);
            });
        // A disabled button is not pressed, and an answer is scripted only where a refusal is
        // expected. The expectation on Messages() below then holds for both outcomes.
        if (c.enabled) {
            form.Press("?APPROVE");
            if (c.message) form.Answer(cb::kButtonOk);
        }
        form.Press("?CANCEL");
        ASSERT_TRUE(h.Run([&] { CallForm(2, std::stoi(sys)); }));
        EXPECT_EQ(!h.Messages().empty(), c.message);
        EXPECT_EQ(One("SELECT Approved FROM CATRHDRAPPROVAL" + Key(std::stoi(sys)) +
                      " AND ApproverID = 'CLERK'"),
                  c.clerk_after);
        const std::string date = One("SELECT ApprovedDate FROM CATRHDRAPPROVAL" +
                                     Key(std::stoi(sys)) + " AND ApproverID = 'CLERK'");
        // "<null>" is the text One gives for an SQL NULL. An approval must leave a date, while an
        // unapproval or an untouched row must have none; after a refusal the date is not looked
        // at.
        if (std::string(c.clerk_after) == "1") {
            EXPECT_NE(date, "<null>");
        } else if (!c.message) {
            EXPECT_EQ(date, "<null>");
        }
    }
}

TEST_F(SystemGeneratedForm, AnApprovedVoucherIsNotDeleted) {
    const int sys = Sys("approved");
    // Guards the premise: if the fixture's voucher were not approved, the refusal below would
    // prove nothing.
    ASSERT_EQ(Header(sys, "Approved"), "1");
    // The answer is scripted outside the form, and no step is given for the form's own window: the
    // refusal is the only thing the user meets.
    h_.Outside().Answer(cb::kButtonOk);
    ASSERT_TRUE(h_.Run([&] { CallForm(3, sys); }));
    ASSERT_FALSE(h_.MessageTexts().empty());
    EXPECT_EQ(h_.MessageTexts().front(), "Cannot delete Approved record");
    EXPECT_EQ(One("SELECT count(*) FROM CATRHDR" + Key(sys)), "1");
}

// Checks opens the check window, found by name, on the voucher shown and with the form's own
// request; a voucher whose type carries no checks, or a program without the window, keeps the
// button disabled (the latter with its tip).
TEST_F(SystemGeneratedForm, ChecksOpensTheVouchersCheckRowsWhenItsTypeHasThem) {
    // Kept so the last line can put it back, because the cases replace the registration with a
    // recorder or with nothing.
    const cb::HeaderFormProcedure registered = cb::ListWindow("MT_Check");
    const int sys = Sys("new");
    // The globals as they stood when the check window was called, copied at that moment because
    // the form goes on using them afterwards.
    struct Opened {
        int request = 0;
        std::string site;
        int sys = 0;
    };
    struct Case {
        const char* name;
        int checks;       // the type's Checks_
        bool registered;  // the check window is in the program
        int request;      // the form's
        bool enabled;
        const char* tip;
    };
    const Case cases[] = {
        {"a check type, for change", 1, true, 2, true, ""},
        {"a check type, viewed", 1, true, 6, true, ""},
        {"a type without checks", 0, true, 2, false, ""},
        {"the window not in the program", 1, false, 2, false, "This window is not available yet."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Exec("UPDATE CATRTYPE SET Checks_ = " + std::to_string(c.checks) + " WHERE TrType = 'BR'");
        // Starts empty for each case. The recorder below refers to this vector, so its
        // registration must not outlive the iteration; the next case, or the restore after the
        // loop, replaces it.
        std::vector<Opened> opened;
        if (c.registered) {
            cb::RegisterListWindow("MT_Check", [&] {
                opened.push_back({GlobalRequest, cb::ClipCopy(CAT4.SiteID.str()), CAT4.CATRSys});
            });
        } else {
            // An empty procedure stands for a program without the window, which the form must
            // notice by name and answer with a disabled button and a tip.
            cb::RegisterListWindow("MT_Check", {});
        }
        Harness h;
        auto form = h.On("MT_SystemGeneratedForm");
        form.Check([&](const WindowView& w) {
            EXPECT_EQ(w.Enabled("?CHECKS"), c.enabled);
            EXPECT_EQ(w.Control("?CHECKS").tip, c.tip);
        });
        if (c.enabled) form.Press("?CHECKS");
        form.Press("?CANCEL");
        ASSERT_TRUE(h.Run([&] { CallForm(c.request, sys); }));
        EXPECT_TRUE(h.Messages().empty()) << h.MessageTexts().front();
        if (c.enabled) {
            ASSERT_EQ(opened.size(), 1u);
            // A voucher opened for change passes on 2 and a viewed one 6, so the check window is
            // not opened for change from a form that only views.
            EXPECT_EQ(opened[0].request, c.request);
            EXPECT_EQ(opened[0].site, "JKT");
            EXPECT_EQ(opened[0].sys, sys);
        } else {
            EXPECT_TRUE(opened.empty());
        }
    }
    cb::RegisterListWindow("MT_Check", registered);
}

// Cost Center follows the line chosen: a line whose account needs a cost-centre split enables
// it and it opens the cost-centre window for that line; a line that needs none disables it.
TEST_F(SystemGeneratedForm, CostCenterFollowsTheChosenLinesAccount) {
    const cb::HeaderFormProcedure registered = cb::ListWindow("MT_CostCenter");
    std::vector<std::pair<int, int>> opened;  // line, account
    // Reads the line buffer when the window is called, so the pair shows which line the form had
    // current at that moment.
    cb::RegisterListWindow("MT_CostCenter",
                           [&] { opened.emplace_back(CAT2.CA_DetSys, CAT2.COAID); });
    // Approved: its split is not asked for when the form closes.
    const int sys = Sys("approved");
    // Line 1 on office expenses (split by department), line 2 on revenue (no split).
    Exec("UPDATE CATRDTL SET COAID = 1501" + Key(sys) + " AND CA_DetSys = 1");
    Exec(
        "INSERT INTO CATRDTL (SiteID, CATRSys, CA_DetSys, ListID, COAID, DC, Amount, AmountCA, "
        "Amount1, Amount2, CurrencyID) VALUES ('JKT', " +
        std::to_string(sys) + ", 2, 'REVENUE', 1401, 'C', 10, 10, 10, 0, 'IDR')");
    Harness h;
    // Row 2, then 1, then 2 again: the button must change in both directions, not just keep the
    // state it had when the form opened.
    h.On("MT_SystemGeneratedForm")
        .ChooseRow("?LIST", 2)
        .Check([](const WindowView& w) { EXPECT_TRUE(w.Disabled("?COSTCENTER")); })
        .ChooseRow("?LIST", 1)
        .Check([](const WindowView& w) { EXPECT_TRUE(w.Enabled("?COSTCENTER")); })
        .Press("?COSTCENTER")
        .ChooseRow("?LIST", 2)
        .Check([](const WindowView& w) { EXPECT_TRUE(w.Disabled("?COSTCENTER")); })
        .Press("?CANCEL");
    ASSERT_TRUE(h.Run([&] { CallForm(2, sys); }));
    EXPECT_TRUE(h.Messages().empty()) << h.MessageTexts().front();
    EXPECT_EQ(opened, (std::vector<std::pair<int, int>>{{1, 1501}}));
    cb::RegisterListWindow("MT_CostCenter", registered);
}

TEST_F(SystemGeneratedForm, TheListsChangeOpensTheFormAndPaymentAllocationItsWindow) {
    bool allocation_opened = false;
    // The window the program registers is put back afterwards: other tests open it.
    const cb::HeaderFormProcedure registered = cb::ListWindow("MT_Allocation");
    cb::RegisterListWindow("MT_Allocation", [&] { allocation_opened = true; });
    const int sys = Sys("approved");  // it pays an invoice of its line's customer
    const std::string no = Header(sys, "TrNo");
    // Rows count from 1, so 0 means not found. The third number in the list, index 2, is row 3.
    int row = 0;
    {
        // A first run only finds where the voucher stands in the list, because the row must be
        // known before the second run is scripted.
        Harness h;
        h.On("MT_SystemGenerated")
            .Check([&](const WindowView& w) {
                const auto numbers = Numbers(w);
                for (std::size_t i = 0; i < numbers.size(); ++i)
                    if (numbers[i] == no) row = static_cast<int>(i + 1);
            })
            .Press("?EXIT");
        ASSERT_TRUE(h.Run(MT_SystemGenerated));
    }
    ASSERT_NE(row, 0);
    Harness h;
    // The handle is kept because the list's script continues after the form closes: Change opens
    // the form, the form's steps run to Cancel, then the list gets its Exit.
    auto list = h.On("MT_SystemGenerated");
    list.ChooseRow("?LIST", row).Press("?CHANGE");
    h.On("MT_SystemGeneratedForm")
        .Check([&](const WindowView& w) {
            EXPECT_EQ(w.Title(), "Change/View Bank Receipt (" + no + ")");
            // Inside a lambda this leaves only the lambda, not the test, so the scripted steps
            // after it are still carried out.
            ASSERT_FALSE(w.Rows("?LIST").empty());
        })
        .ChooseRow("?LIST", 1)
        .Check([](const WindowView& w) { EXPECT_TRUE(w.Enabled("?PMT_ALLOCATION")); })
        .Press("?PMT_ALLOCATION")
        .Press("?CANCEL");
    list.Press("?EXIT");
    ASSERT_TRUE(h.Run(MT_SystemGenerated));
    EXPECT_TRUE(allocation_opened);
    cb::RegisterListWindow("MT_Allocation", registered);
}

}  // namespace
}  // namespace cb::test
