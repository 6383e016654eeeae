// Approval inside the header form on the demo vouchers (all cash receipts here): 1 plain set
// (CLERK alone), 2 sequential (BOSS first, approved; CLERK second), 3 by groups (BOSS's group,
// then CLERK's; both approved), 6 partial (CLERK approved). The checks in order with their
// messages, the order rules of sequential sets, what is written with an unapprove, the
// button's state by row, and the immediate approval at completion.
#include "vouchers/header_approval.h"

#include <cctype>
#include <functional>
#include <ostream>

#include "platform/access/access.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/db/routines.h"
#include "platform/db/suite_routines.h"
#include "voucher_list_fixture.h"

namespace cb::test {
namespace {

using cb::vouchers::ApprovalKind;
using cb::vouchers::ApprovalState;

// Shared fixture: Exec, One, Header, LogIn, db_ and the harness h_ come from VoucherListTest. The
// tests keep one order: load the header into CAT4, let ApproveButtonForRow put the chosen row into
// an ApprovalState, then call ApproveOrUnapprove inside h_.Run, where message boxes can be
// answered. A change made before Load is seen by the form's copy; a change made after it plays
// another desk.
class HeaderApproval : public VoucherListTest {
  public:
    void SetUp() override {
        VoucherListTest::SetUp();
        // The login is handed over as a function, so it is read when a routine asks for it and
        // follows a later LogIn, such as the one in Supervisor.
        cb::db::RegisterSuiteRoutines([] { return GLO.CURRENTLOGIN.str(); });
    }
    // Reads the voucher by its key into the global CAT4, overwriting what a test put there. A
    // failed assertion here leaves only this helper; the calling test goes on.
    void Load(int sys) {
        CAT4.SiteID = "JKT";
        CAT4.CATRSys = sys;
        ASSERT_EQ(Access::CATRHDR.GetByKey(CATRHDR_Record::KEY1), 0);
    }
    // CLERK stays the login but gets level 3. The level is stored before the new LogIn, so that
    // login starts with it already in place.
    void Supervisor() {
        ASSERT_TRUE(cb::access::SetLevel(db_.db(), "CLERK", 3).ok());
        LogIn(kAllVoucherRights);
    }
    // Reads the table itself and not a record buffer, so it shows what was really stored. The flag
    // comes back as text, to be compared with "0" or "1".
    std::string Row(int sys, int approver_no) {
        return One("SELECT Approved FROM CATRHDRAPPROVAL WHERE SiteID = 'JKT' AND CATRSys = " +
                   std::to_string(sys) + " AND ApproverNo = " + std::to_string(approver_no));
    }
    std::string LastLog() { return One("SELECT EventStr FROM QYEXCEPTIONLOG ORDER BY Sys DESC"); }
    // The save step handed to the code under test writes CAT4 through the file manager and counts
    // the call. It captures this fixture, so the returned ApprovalKind must not outlive the test.
    // reconciled_guard turns on the test that refuses to unapprove a reconciled voucher.
    ApprovalKind Kind(bool reconciled_guard = false) {
        return ApprovalKind{[this] {
                                ++saves_;
                                return Access::CATRHDR.PutRow();
                            },
                            reconciled_guard};
    }
    // Counts the calls of the save step. GoogleTest builds a new fixture for each test, so it
    // starts at 0 every time.
    int saves_ = 0;
};

// GoogleTest takes only letters, digits and underscores in a parameter name, so everything else is
// dropped: "no lines" becomes "nolines". Descriptions within one table must still differ after
// that, because duplicate names are rejected.
std::string Named(const char* what) {
    std::string name;
    for (const char* p = what; *p; ++p) {
        // The cast matters: isalnum is undefined for a negative char other than EOF.
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
    }
    return name;
}

// --- Approve / Unapprove ------------------------------------------------------------------

struct ButtonCase {
    const char* what;
    int sys;
    int approver_no;  // the row chosen in the approval list
    // Used twice: as the caption the button must show, and as the action passed to
    // ApproveOrUnapprove.
    const char* caption;
    // Runs before the header is read again, or, with reconciled_guard set, only after the button
    // has been worked out.
    std::function<void(HeaderApproval&)> setup;
    // The boxes expected, in order. Their number is also the number of OK answers queued, and an
    // empty list means that the action must be written.
    std::vector<std::string> messages;
    const char* row_after;     // the chosen row's Approved afterwards
    const char* header_after;  // the header's Approved afterwards
    const char* log;           // the newest exception-log line, "<none>"
    bool reconciled_guard = false;
};
// Cases read by their description in test names and failures.
void PrintTo(const ButtonCase& c, std::ostream* os) {
    *os << c.what;
}

// Clears the approval rows and the header flag together, so that the two agree. Voucher 2 starts
// with BOSS's row approved; after this CLERK's second row has an open row before it.
void Reset(HeaderApproval& t, int sys) {
    t.Exec("UPDATE CATRHDRAPPROVAL SET Approved = 0, ApprovedDate = NULL WHERE CATRSys = " +
           std::to_string(sys));
    t.Exec("UPDATE CATRHDR SET Approved = 0 WHERE CATRSys = " + std::to_string(sys));
}
// CLERK first and BOSS second, both approved.
void ClerkFirstBothApproved(HeaderApproval& t, int sys) {
    const std::string s = std::to_string(sys);
    // Puts the login CLERK on row 1 in place of BOSS. Without the swap CLERK would not own the row
    // being unapproved, and the order rule could not be reached through an enabled button.
    t.Exec(
        "UPDATE CATRHDRAPPROVAL SET ApproverID = CASE ApproverNo WHEN 1 THEN 'CLERK' ELSE 'BOSS' "
        "END, Approved = 1"
        " WHERE CATRSys = " +
        s);
    // Both rows are approved now, so the header must say so too; the refusal cases then check that
    // it still does.
    t.Exec("UPDATE CATRHDR SET Approved = 1 WHERE CATRSys = " + s);
}

// A refusal case breaks one condition and leaves the rest of the voucher acceptable, so the single
// message shows which test refused. Row and header flags must then be as the setup left them, and
// the log must stay empty.
const ButtonCase kButtonCases[] = {
    {"sequential: the second approves after the first",
     2,
     2,
     "Approve",
     [](HeaderApproval&) {},
     {},
     "1",
     "1",
     "<none>"},
    {"sequential: the second before the first",
     2,
     2,
     "Approve",
     [](HeaderApproval& t) { Reset(t, 2); },
     {"Access denied !|Another user must approve first."},
     "0",
     "0",
     "<none>"},
    {"sequential: the first unapproves after the second approved",
     2,
     1,
     "Unapprove",
     [](HeaderApproval& t) { ClerkFirstBothApproved(t, 2); },
     {"Access denied !|Another user must unapprove first."},
     "1",
     "1",
     "<none>"},
    {"sequential: the last unapproves its own row",
     2,
     2,
     "Unapprove",
     [](HeaderApproval& t) {
         // CLERK holds row 2, the last in the sequence, so no later approval stands in the way.
         // The header is set to 1 as well, to show that it drops to 0 when one row of the set is
         // withdrawn.
         t.Exec("UPDATE CATRHDRAPPROVAL SET Approved = 1 WHERE CATRSys = 2");
         t.Exec("UPDATE CATRHDR SET Approved = 1 WHERE CATRSys = 2");
     },
     {},
     "0",
     "0",
     "User CLERK unapprove trno: "},
    {"by groups: the second group before the first",
     3,
     2,
     "Approve",
     [](HeaderApproval& t) { Reset(t, 3); },
     {"Access denied !|Another group must approve first."},
     "0",
     "0",
     "<none>"},
    {"by groups: the first group unapproves after the second approved",
     3,
     1,
     "Unapprove",
     [](HeaderApproval& t) { ClerkFirstBothApproved(t, 3); },
     {"Access denied !|Another group must unapprove first."},
     "1",
     "1",
     "<none>"},
    {"a temporary number",
     1,
     1,
     "Approve",
     [](HeaderApproval& t) { t.Exec("UPDATE CATRHDR SET TrNo = ':1' WHERE CATRSys = 1"); },
     {"Cannot approve document with malformed transaction number (:nnn...)."},
     "0",
     "0",
     "<none>"},
    {"a negative line total",
     1,
     1,
     "Approve",
     [](HeaderApproval& t) { t.Exec("UPDATE CATRHDR SET Amount1 = -1 WHERE CATRSys = 1"); },
     {"Cannot approve document with negative amount."},
     "0",
     "0",
     "<none>"},
    {"no lines",
     1,
     1,
     "Approve",
     [](HeaderApproval& t) { t.Exec("DELETE FROM CATRDTL WHERE CATRSys = 1"); },
     {"Access Denied !|Transaction detail is empty."},
     "0",
     "0",
     "<none>"},
    {"a line without an account",
     1,
     1,
     "Approve",
     [](HeaderApproval& t) { t.Exec("UPDATE CATRDTL SET COAID = 0 WHERE CATRSys = 1"); },
     {"Access denied !|One or more detail(s) has no COA ID."},
     "0",
     "0",
     "<none>"},
    {"a cost-centre split short of its line",
     2,
     2,
     "Approve",
     [](HeaderApproval& t) {
         // All four amount columns of the FIN split are cut to 100000, so the splits no longer add
         // up to the line's amount. The message names the line by its number, here 1.
         t.Exec(
             "UPDATE CATRCCDTL SET Amount = 100000, AmountCA = 100000, Amount1 = 100000, Amount2 = "
             "100000"
             " WHERE CATRSys = 2 AND CC_ID = 'FIN'");
     },
     {"Cost Center total for line detail = 1 must be same with detail amount"},
     "0",
     "0",
     "<none>"},
    {"the placeholder cost centre",
     2,
     2,
     "Approve",
     [](HeaderApproval& t) {
         // Only the cost centre's name changes. The amounts still add up to the line, so the
         // split-total test passes and the placeholder alone is refused.
         t.Exec("UPDATE CATRCCDTL SET CC_ID = '0' WHERE CATRSys = 2 AND CC_ID = 'FIN'");
     },
     {"Cannot approve transaction with default \"0\" cost center ID"},
     "0",
     "0",
     "<none>"},
    {"not fully allocated",
     1,
     1,
     "Approve",
     [](HeaderApproval& t) {
         // The switch sits on the account list and not on the voucher: once REVENUE asks for
         // payment allocation, voucher 1, which has none to cover its amount, is refused.
         t.Exec("UPDATE CACONTRAACCLIST SET PmtAlloc_ = 1 WHERE ListID = 'REVENUE'");
     },
     {"Access Denied !|Amount is not fully allocated."},
     "0",
     "0",
     "<none>"},
    {"unapproving money allocated from a movement",
     6,
     1,
     "Unapprove",
     [](HeaderApproval& t) {
         t.Exec("UPDATE CATRHDR SET Approved = 1 WHERE CATRSys = 6");
         // RX1 ties the two tables together: this line carries the number, and the allocation
         // inserted next names it under another voucher, 99. That makes the money of voucher 6
         // count as used elsewhere.
         t.Exec("UPDATE CATRDTL SET TRNo = 'RX1' WHERE CATRSys = 6");
         t.Exec(
             "INSERT INTO RPPMTALLOCATION (SiteID, CATRSys, CA_DetSys, No_, TrNo, FromMovt)"
             " VALUES ('JKT', 99, 1, 1, 'RX1', '1')");
     },
     {"Cannot unapprove !|This transaction has been allocated"},
     "1",
     "1",
     "<none>"},
    {"unapproving a reconciled bank voucher",
     6,
     1,
     "Unapprove",
     [](HeaderApproval& t) {
         t.Exec("UPDATE CATRHDR SET Approved = 1 WHERE CATRSys = 6");
         // Marked by the reconciliation after the form read the voucher.
         t.Exec("UPDATE CATRHDR SET BankDate = '2026-01-05' WHERE CATRSys = 6");
     },
     {"Cannot unapprove !|This transaction has been reconciled"},
     "1",
     "1",
     "<none>",
     true},
    {"the reconciled test is the bank vouchers' only",
     6,
     1,
     "Unapprove",
     [](HeaderApproval& t) {
         // Same bank date as in the case before, but reconciled_guard stays false: the unapprove
         // goes through and is logged.
         t.Exec("UPDATE CATRHDR SET BankDate = '2026-01-05' WHERE CATRSys = 6");
     },
     {},
     "0",
     "0",
     "User CLERK unapprove trno: "},
};

// A class of its own because GoogleTest does not let TEST_F and TEST_P share one suite name.
class HeaderApprove : public HeaderApproval, public ::testing::WithParamInterface<ButtonCase> {};

// Takes the form's path for each case: read the voucher, work out the button for the chosen row,
// press it, then compare messages, stored flags, log line and result.
TEST_P(HeaderApprove, ApprovesOrUnapprovesTheChosenRowOrRefusesWithItsMessage) {
    const ButtonCase& c = GetParam();
    Load(c.sys);
    ApprovalState state;
    bool reloaded = false;
    // The reconciliation marks the voucher only after the form has read it.
    if (!c.reconciled_guard) {
        c.setup(*this);
        // The setup may have changed CATRHDR, and the file manager refuses to save a header that
        // differs from the one it read. Reading again brings CAT4 level with the table.
        Load(c.sys);
        reloaded = true;
    }
    // Must come before ApproveOrUnapprove, which takes no row number: the row it acts on is the
    // one kept in state by this call.
    const auto button = cb::vouchers::ApproveButtonForRow(state, c.approver_no);
    ASSERT_TRUE(button.has_value());
    EXPECT_EQ(button->caption, c.caption);
    EXPECT_TRUE(button->enabled);
    // Reached only by the reconciled case, so CAT4 still holds the voucher as it was before the
    // bank date was set.
    if (!reloaded) c.setup(*this);
    // Copied before the run, since the action works on CAT4; the expected log line is built from
    // this copy.
    const std::string number = CAT4.TrNo.str();
    cb::vouchers::ApprovalResult result;
    // The answers are queued ahead because the boxes open while the action is still running.
    for (std::size_t i = 0; i < c.messages.size(); ++i) h_.Outside().Answer(cb::kButtonOk);
    ASSERT_TRUE(h_.Run([&] {
        result = cb::vouchers::ApproveOrUnapprove(state, Kind(c.reconciled_guard), c.caption,
                                                  CAT4.Amount1);
    }));
    EXPECT_EQ(h_.MessageTexts(), c.messages);
    EXPECT_EQ(Row(c.sys, c.approver_no), c.row_after);
    EXPECT_EQ(Header(c.sys, "Approved"), c.header_after);
    const std::string log = std::string(c.log) == "<none>" ? c.log : c.log + number;
    EXPECT_EQ(LastLog(), log);
    EXPECT_EQ(result.written, c.messages.empty());
    if (result.written) {
        // After a written action the button offers the opposite one.
        EXPECT_EQ(result.caption, std::string(c.caption) == "Approve" ? "Unapprove" : "Approve");
        // The result's approved flag speaks for the whole set, so it is compared with the header
        // and not with the chosen row.
        EXPECT_EQ(result.approved, std::string(c.header_after) == "1");
        EXPECT_EQ(CAT4.Approved, std::stoi(c.header_after));  // the header as the database left it
    }
}

// Names each instance after its description instead of a bare index.
INSTANTIATE_TEST_SUITE_P(Cases, HeaderApprove, ::testing::ValuesIn(kButtonCases),
                         [](const auto& info) { return Named(info.param.what); });

// Row 1 belongs to BOSS and CLERK's row 2 is still open, so the order rule does not object. What
// lets CLERK act on the row is the supervisor level, and the log line has to show it.
TEST_F(HeaderApproval, ASupervisorUnapprovingAnotherApproversRowLogsItAsTheSupervisor) {
    Supervisor();
    Load(2);
    ApprovalState state;
    const auto button = cb::vouchers::ApproveButtonForRow(state, 1);  // BOSS's, approved
    ASSERT_TRUE(button.has_value());
    EXPECT_EQ(button->caption, "Unapprove");
    EXPECT_TRUE(button->enabled);
    const std::string number = CAT4.TrNo.str();
    ASSERT_TRUE(h_.Run([&] {
        const auto result =
            cb::vouchers::ApproveOrUnapprove(state, Kind(), "Unapprove", CAT4.Amount1);
        EXPECT_TRUE(result.written);
        // Withdrawing an approval does not lock the header; the approval that completes a set
        // does.
        EXPECT_FALSE(result.locked);
    }));
    EXPECT_EQ(Row(2, 1), "0");
    EXPECT_EQ(LastLog(), "Supervisor (CLERK) unapprove trno: " + number);
}

TEST_F(HeaderApproval, TheReconciledTestReadsTheStoredVoucherNotTheFormsCopy) {
    // A reconciliation undone since the form read the voucher no longer refuses.
    Exec("UPDATE CATRHDR SET Reconciled = 1, BankDate = '2026-01-05' WHERE CATRSys = 6");
    Load(6);
    // Changes only the table. CAT4 still carries Reconciled = 1 and the bank date, so a test on
    // the form's copy would refuse here.
    Exec("UPDATE CATRHDR SET Reconciled = 0, BankDate = NULL WHERE CATRSys = 6");
    ApprovalState state;
    ASSERT_TRUE(cb::vouchers::ApproveButtonForRow(state, 1).has_value());
    ASSERT_TRUE(h_.Run([&] {
        EXPECT_TRUE(
            cb::vouchers::ApproveOrUnapprove(state, Kind(true), "Unapprove", CAT4.Amount1).written);
    }));
    EXPECT_TRUE(h_.MessageTexts().empty());
    EXPECT_EQ(Row(6, 1), "0");
}

TEST_F(HeaderApproval, AnUnapproveWhoseLogLineFailsWritesNothing) {
    // Registered after the suite routines of SetUp, so this failing version answers when the
    // unapprove writes its log line.
    cb::db::RegisterRoutine("QYInsert_QYExceptionLog", [](cb::db::RoutineCall&) {
        return cb::db::Status::Error("the log is full");
    });
    Load(6);
    ApprovalState state;
    ASSERT_TRUE(cb::vouchers::ApproveButtonForRow(state, 1).has_value());
    h_.Outside().Answer(cb::kButtonOk);
    ASSERT_TRUE(h_.Run([&] {
        EXPECT_FALSE(
            cb::vouchers::ApproveOrUnapprove(state, Kind(), "Unapprove", CAT4.Amount1).written);
    }));
    ASSERT_EQ(h_.MessageTexts().size(), 1u);
    // Looks for the routine's own text anywhere in the box, leaving the words around it free.
    EXPECT_NE(h_.MessageTexts()[0].find("the log is full"), std::string::npos);
    // Row, header and log are all as before: the unapproval and its log line are written together
    // or not at all.
    EXPECT_EQ(Row(6, 1), "1");
    EXPECT_EQ(Header(6, "Approved"), "1");
    EXPECT_EQ(LastLog(), "<none>");
}

TEST_F(HeaderApproval, RowsRebuiltAfterTheChoiceAreNotApprovedInTheLoginsName) {
    Load(1);
    ApprovalState state;
    ASSERT_TRUE(cb::vouchers::ApproveButtonForRow(state, 1).has_value());
    // state still holds the row as it was when CLERK owned it. The action has to notice the new
    // approver in the table, or it would approve BOSS's row on CLERK's choice.
    Exec("UPDATE CATRHDRAPPROVAL SET ApproverID = 'BOSS' WHERE CATRSys = 1");
    h_.Outside().Answer(cb::kButtonOk);
    ASSERT_TRUE(h_.Run([&] {
        const auto result =
            cb::vouchers::ApproveOrUnapprove(state, Kind(), "Approve", CAT4.Amount1);
        EXPECT_FALSE(result.written);
        // A reset is asked for although nothing was written, because the approval list on the form
        // is out of date.
        EXPECT_TRUE(result.reset);
    }));
    EXPECT_EQ(h_.MessageTexts(),
              std::vector<std::string>{"Approval list changed, Please approve again!"});
    EXPECT_EQ(h_.Messages().at(0).request.icon, cb::Icon::Information);
    EXPECT_EQ(Row(1, 1), "0");
}

// CLERK is the only approver of voucher 1, so this single approval completes the set and sets
// written, approved, locked and reset together.
TEST_F(HeaderApproval, AnApprovalThatCompletesTheSetLocksTheHeader) {
    Load(1);
    ApprovalState state;
    ASSERT_TRUE(cb::vouchers::ApproveButtonForRow(state, 1).has_value());
    ASSERT_TRUE(h_.Run([&] {
        const auto result =
            cb::vouchers::ApproveOrUnapprove(state, Kind(), "Approve", CAT4.Amount1);
        EXPECT_TRUE(result.written);
        EXPECT_TRUE(result.approved);
        EXPECT_TRUE(result.locked);
        EXPECT_TRUE(result.reset);
    }));
    EXPECT_EQ(saves_, 1);  // the header was written before the tests
    EXPECT_EQ(One("SELECT ApprovedDate FROM CATRHDRAPPROVAL WHERE CATRSys = 1"),
              cb::Date::Today().ToIso());
}

TEST_F(HeaderApproval, AHeaderChangedMeanwhileIsNotWrittenAndNothingIsApproved) {
    Load(1);
    ApprovalState state;
    ASSERT_TRUE(cb::vouchers::ApproveButtonForRow(state, 1).has_value());
    // Done after Load, so the stored row differs from the one CAT4 was read from, and the save
    // that comes before the approval is refused.
    Exec("UPDATE CATRHDR SET HdrRemarks = 'changed at another desk' WHERE CATRSys = 1");
    h_.Outside().Answer(cb::kButtonOk);  // the file manager's refusal
    ASSERT_TRUE(h_.Run([&] {
        EXPECT_FALSE(
            cb::vouchers::ApproveOrUnapprove(state, Kind(), "Approve", CAT4.Amount1).written);
    }));
    EXPECT_EQ(Row(1, 1), "0");
    // The other desk's remark survives, which shows that the form's older copy was not written
    // over it.
    EXPECT_EQ(Header(1, "HdrRemarks"), "changed at another desk");
}

// --- The button's state and the captions ----------------------------------------------------

struct StateCase {
    const char* what;
    int sys;
    int approver_no;
    bool supervisor;
    std::function<void(HeaderApproval&)> setup;
    const char* caption;
    bool enabled;
    // Three states: true or false tells the form to show or hide the set's description, and no
    // value means the button says nothing about it, as for the posted voucher.
    std::optional<bool> description;
};
void PrintTo(const StateCase& c, std::ostream* os) {
    *os << c.what;
}

// The supervisor rows show that the level works one way only: another's approved row may be
// unapproved, but another's open row may not be approved. A void voucher and a closed period
// disable the button even on the login's own row.
const StateCase kStateCases[] = {
    {"own row, not approved", 1, 1, false, [](HeaderApproval&) {}, "Approve", true, true},
    {"another's approved row", 2, 1, false, [](HeaderApproval&) {}, "Unapprove", false, true},
    {"another's approved row, supervisor", 2, 1, true, [](HeaderApproval&) {}, "Unapprove", true,
     true},
    {"another's open row, supervisor", 1, 1, true,
     [](HeaderApproval& t) {
         t.Exec("UPDATE CATRHDRAPPROVAL SET ApproverID = 'BOSS' WHERE CATRSys = 1");
     },
     "Approve", false, false},
    {"void voucher", 5, 1, false, [](HeaderApproval&) {}, "Approve", false, false},
    {"period closed", 1, 1, false,
     [](HeaderApproval& t) { t.Exec("UPDATE QYPERIOD SET CAStatus = 1"); }, "Approve", false,
     false},
    {"posted voucher", 4, 1, false, [](HeaderApproval&) {}, "", false, std::nullopt},
};

class ApproveButton : public HeaderApproval, public ::testing::WithParamInterface<StateCase> {};

// The supervisor logs in before the header is read and the button is worked out, as the button
// depends on the login as well as on the row.
TEST_P(ApproveButton, FollowsTheRowTheLoginAndTheVoucher) {
    const StateCase& c = GetParam();
    if (c.supervisor) Supervisor();
    c.setup(*this);
    Load(c.sys);
    // Gives CLERK the row of the void voucher. Otherwise the button would be disabled for being
    // another's row, and the void rule would go untested.
    if (c.sys == 5) Exec("UPDATE CATRHDRAPPROVAL SET ApproverID = 'CLERK' WHERE CATRSys = 5");
    ApprovalState state;
    const auto button = cb::vouchers::ApproveButtonForRow(state, c.approver_no);
    // Even the posted voucher gets a button, with an empty caption and disabled; the function
    // returns a value for every row used here.
    ASSERT_TRUE(button.has_value());
    EXPECT_EQ(button->caption, c.caption);
    EXPECT_EQ(button->enabled, c.enabled);
    EXPECT_EQ(button->set_description_shown, c.description);
}

INSTANTIATE_TEST_SUITE_P(Cases, ApproveButton, ::testing::ValuesIn(kStateCases),
                         [](const auto& info) { return Named(info.param.what); });

// The four vouchers cover one rule each. The partial one also shows the minimum number of
// approvals in its caption.
TEST_F(HeaderApproval, TheCaptionsNameTheRuleInForceAndTheSet) {
    struct Case {
        int sys;
        const char* sequential;
        const char* partial;
        const char* set;
    };
    for (const Case& c :
         {Case{1, "Not Sequential", "Not Partial", "One approver"},
          Case{2, "Sequential, No Group", "Not Partial", "Two approvers in sequence"},
          Case{3, "Sequential, Group", "Not Partial", "Two groups in turn"},
          Case{6, "Not Sequential", "Partial, Minimal = 1", "Either of two approvers"}}) {
        SCOPED_TRACE(c.sys);
        Load(c.sys);
        ApprovalState state;
        const auto captions = cb::vouchers::ApprovalCaptionsOf(state);
        EXPECT_EQ(captions.sequential, c.sequential);
        EXPECT_EQ(captions.partial, c.partial);
        EXPECT_EQ(captions.set_description, std::optional<std::string>(c.set));
    }
    // No rule in force: the window's own texts.
    Exec("UPDATE CATRTYPE SET AppSetID = 'NONE' WHERE TrType = 'CR'");
    Load(1);
    ApprovalState state;
    const auto none = cb::vouchers::ApprovalCaptionsOf(state);
    EXPECT_EQ(none.sequential, "-");
    EXPECT_EQ(none.partial, "-");
    // No value, as opposed to an empty text, so the form can tell "nothing to show" from a
    // description.
    EXPECT_FALSE(none.set_description.has_value());
}

// This variant takes no state and no row number: it reads the approval row in CAT3 and the voucher
// in CAT4. The test therefore sets the buffers directly and stores nothing.
TEST_F(HeaderApproval, AtTheRefreshOnlyTheLoginsRowOfAVoucherNotVoidIsOffered) {
    Load(6);
    CAT3.ApproverID = "clerk";  // compared in capitals
    CAT3.Approved = 1;
    EXPECT_EQ(cb::vouchers::ApproveButtonAtRefresh().caption, "Unapprove");
    EXPECT_TRUE(cb::vouchers::ApproveButtonAtRefresh().enabled);
    CAT3.Approved = 0;
    EXPECT_EQ(cb::vouchers::ApproveButtonAtRefresh().caption, "Approve");
    CAT4.Void_ = 1;
    EXPECT_FALSE(cb::vouchers::ApproveButtonAtRefresh().enabled);
    CAT4.Void_ = 0;
    CAT3.ApproverID = "BOSS";
    EXPECT_FALSE(cb::vouchers::ApproveButtonAtRefresh().enabled);
}

// --- Immediate approval ---------------------------------------------------------------------

struct ImmediateCase {
    const char* what;
    std::function<void(HeaderApproval&)> setup;
    std::vector<std::string> messages;
    // Expected both as the return value and as the stored flag of the row and of the header.
    bool approved;
};
void PrintTo(const ImmediateCase& c, std::ostream* os) {
    *os << c.what;
}

// The two refusals about the voucher's content show a message. The closed period and the missing
// approver row are silent: the voucher simply stays unapproved.
const ImmediateCase kImmediateCases[] = {
    {"the login's row", [](HeaderApproval&) {}, {}, true},
    {"a negative amount",
     [](HeaderApproval& t) { t.Exec("UPDATE CATRHDR SET Amount = -5 WHERE CATRSys = 1"); },
     {"Cannot approve document with negative amount."},
     false},
    {"the placeholder cost centre",
     [](HeaderApproval& t) {
         t.Exec(
             "INSERT INTO CATRCCDTL (SiteID, CATRSys, CA_DetSys, CC_No, CC_ID) VALUES ('JKT', 1, "
             "1, 1, '0')");
     },
     {"Cannot approve transaction with default \"0\" cost center ID"},
     false},
    // The period closed under the voucher: nothing is approved without its tests.
    {"a closed period",
     [](HeaderApproval& t) { t.Exec("UPDATE QYPERIOD SET CAStatus = 1"); },
     {},
     false},
    {"a login that is not an approver",
     [](HeaderApproval& t) {
         t.Exec("UPDATE CATRHDRAPPROVAL SET ApproverID = 'BOSS' WHERE CATRSys = 1");
     },
     {},
     false},
};

class Immediate : public HeaderApproval, public ::testing::WithParamInterface<ImmediateCase> {};

TEST_P(Immediate, ApprovesTheLoginsRowOnlyAfterTheVoucherTests) {
    const ImmediateCase& c = GetParam();
    c.setup(*this);
    Load(1);
    ApprovalState state;
    // Looks for the login's own row and puts its number and group into state. It returns false
    // when the login has none, as after the row was given to BOSS.
    const bool approver = cb::vouchers::TakeLoginsRow(state);
    if (approver) {
        EXPECT_EQ(state.approver_no, 1);
        EXPECT_EQ(state.group_no, 1);
    }
    for (std::size_t i = 0; i < c.messages.size(); ++i) h_.Outside().Answer(cb::kButtonOk);
    bool approved = false;
    // The completion asks for immediate approval only when the login has a row.
    ASSERT_TRUE(
        h_.Run([&] { approved = approver && cb::vouchers::ImmediateApproval(state, Kind()); }));
    EXPECT_EQ(h_.MessageTexts(), c.messages);
    EXPECT_EQ(approved, c.approved);
    // Voucher 1 has a single approver, so row and header change together.
    EXPECT_EQ(Row(1, 1), c.approved ? "1" : "0");
    EXPECT_EQ(Header(1, "Approved"), c.approved ? "1" : "0");
    // An approver's header is saved exactly once, also when the approval is then refused; without
    // a row the action is never called and nothing is saved.
    EXPECT_EQ(saves_, approver ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, Immediate, ::testing::ValuesIn(kImmediateCases),
                         [](const auto& info) { return Named(info.param.what); });

}  // namespace
}  // namespace cb::test
