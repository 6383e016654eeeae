// The disbursement and check line form driven through the headless display on a header of each
// kind: the contra lists each kind takes, the account rule by the disbursement flag, the
// delete's four outcomes, the locks by the voucher's state, the account code's state, OK's
// refusals and the advance flag, the amount's floor and ceiling, quick entry and the advance
// voucher's one list.
#include "vouchers/mt_detail1.h"

#include <gtest/gtest.h>

#include "common/rights.h"
#include "platform/bruma/settings.h"
#include "vouchers/mt_detail1_fixture.h"

namespace cb::test {
namespace {

using cb::bruma::ChangeRecord;
using cb::bruma::DeleteRecord;
using cb::bruma::InsertRecord;
using cb::bruma::RequestCancelled;
using cb::bruma::RequestCompleted;

// Cancel raises this question on a new line or a line with entries changed, and the scripts answer
// it with Yes. It is compared letter by letter in the message lists below, so it must match the
// form's own text.
constexpr const char* kLeave = "The record was changed. Leave without saving the changes?";

// Each contra list typed on a new line of each kind: kept, or refused by the kind's
// connection-type and wizard rules.
TEST_F(DisbursementLineTest, EachKindTakesTheListsOfItsConnectionTypes) {
    // The kind is the header's document type and the list is what gets typed. With kept false the
    // form is expected to empty the entry, not to put the old list back.
    struct Case {
        const char* kind;
        const char* list;
        bool kept;
    };
    // Kinds 2, 4, 7 and 8 take the supplier list and refuse the customer list; kinds 5 and 6 do
    // the reverse. The wizard list is a separate rule: 5 and 8 refuse it, while 2, 6 and 7 take
    // it.
    const std::vector<Case> cases = {
        {"2", "FREE", true},  {"2", "SUPP", true},  {"2", "CUST", false}, {"2", "BOND", false},
        {"2", "PROJ", true},  {"2", "WIZ", true},   {"4", "SUPP", true},  {"4", "CUST", false},
        {"4", "PROJ", true},  {"5", "SUPP", false}, {"5", "CUST", true},  {"5", "PROJ", true},
        {"5", "WIZ", false},  {"6", "SUPP", false}, {"6", "CUST", true},  {"6", "WIZ", true},
        {"7", "SUPP", true},  {"7", "CUST", false}, {"7", "WIZ", true},   {"8", "SUPP", true},
        {"8", "CUST", false}, {"8", "WIZ", false},  {"8", "BOND", false}, {"8", "PROJ", true},
    };
    for (const Case& c : cases) {
        // The sys number stays 0 when the kind is not in kDisbursementKinds, so a kind added to
        // the table above needs its header in the fixture first. Kind "5", for example, resolves
        // to header 12.
        int sys = 0;
        for (const VoucherKind& k : kDisbursementKinds) {
            if (std::string(k.kind) == c.kind) sys = k.sys;
        }
        LoadHeader(sys);
        const std::string what = std::string(c.kind) + " " + c.list;
        // The first check runs before anything is typed and shows that a new line starts on FREE.
        // An empty list after the entry is therefore the refusal at work and not the starting
        // state.
        h_.On("MT_Detail1")
            .Check([what](const WindowView& w) {
                EXPECT_EQ(w.Title(), "Adding transaction detail");
                EXPECT_EQ(Trimmed(w.Value("?CAT2:LISTID")), "FREE") << what;
            })
            .Set("?CAT2:LISTID", c.list)
            .Check([c, what](const WindowView& w) {
                EXPECT_EQ(Trimmed(w.Value("?CAT2:LISTID")), c.kept ? c.list : "") << what;
                EXPECT_EQ(Trimmed(w.Value("?CAC5:DESCRIPTION")),
                          c.kept ? std::string("List ") + c.list : "")
                    << what;
            })
            .Press("?CANCEL")
            .Answer(kButtonYes);
        EXPECT_EQ(RunForm(InsertRecord), RequestCancelled) << what;
    }
    // Every cancelled new line took its row with it.
    EXPECT_EQ(Rows("SELECT count(*) FROM CATRDTL"), std::vector<std::string>{"3"});
}

// The same list is typed twice on one voucher with opposite results. The rule has to look for a
// project line other than the one being edited, or the stored project line could not keep its own
// list.
TEST_F(DisbursementLineTest, ABankDisbursementHasOneProjectLine) {
    ASSERT_EQ(cb::bruma::SetConfig("UsePF_and_InvSch", "G", "G", "1"), 0);
    AddLine(11, 1, "PROJ", 7, "100");
    // A new line refuses the project list: the voucher's project line is line 1.
    LoadHeader(11);
    h_.On("MT_Detail1")
        .Set("?CAT2:LISTID", "PROJ")
        .Check([](const WindowView& w) { EXPECT_EQ(Trimmed(w.Value("?CAT2:LISTID")), ""); })
        .Press("?CANCEL")
        .Answer(kButtonYes);
    EXPECT_EQ(RunForm(InsertRecord), RequestCancelled);
    // The project line itself keeps it.
    LoadSysLine(11, 1);
    // The change request works on the line in the CAT2 buffer, so LoadSysLine has to run before
    // the form opens. The header is still in its buffer from the first run.
    h_.On("MT_Detail1")
        .Set("?CAT2:LISTID", "PROJ")
        .Check([](const WindowView& w) {
            EXPECT_EQ(Trimmed(w.Value("?CAT2:LISTID")), "PROJ");
            EXPECT_TRUE(w.Visible("?CAT2:PROJECTID"));
        })
        .Press("?CANCEL")
        .Answer(kButtonYes);
    EXPECT_EQ(RunForm(ChangeRecord), RequestCancelled);
}

// The account typed on a line by the disbursement flag, the list's kind and the account's
// cash-account kind.
TEST_F(DisbursementLineTest, CashAndBankAccountsOnlyWhereTheListAllowsThem) {
    // The flag goes to MT_Detail1 as its argument, and advance_voucher is written to the header.
    // The code is typed after the list, and kept says whether it survives.
    struct Case {
        int flag;
        const char* list;
        bool advance_voucher;
        const char* code;
        bool kept;
    };
    // Neighbouring rows differ in one input to isolate each rule. Account 1-200 on FREE is refused
    // with flag 1 and kept with flag 0; account 1-110 with flag 1 is refused on FREE and kept on
    // SUPP; account 2-020 on FREE is lost once the voucher is an advance.
    const std::vector<Case> cases = {
        {1, "FREE", false, "1-110", false},  // cash account on a free list of a disbursement
        {1, "FREE", false, "1-200", false},  // bank account likewise
        {1, "FREE", false, "2-020", true},   // an ordinary account
        {1, "SUPP", false, "1-110", true},   // a supplier list takes a cash account
        {0, "FREE", false, "1-200", true},   // opened from a check voucher's form
        {1, "FREE", false, "1-100", false},  // a system account
        {1, "FREE", false, "9-010", false},  // an entity the login does not have
        {1, "FREE", true, "2-020", false},   // an advance voucher takes advance accounts only
        {1, "FREE", true, "1-300", true},
    };
    for (const Case& c : cases) {
        // Both values are written, not just the 1, so that an advance case does not carry over
        // into the next one. The update comes before LoadHeader because the form works from the
        // loaded header buffer.
        Exec(std::string("UPDATE CATRHDR SET Advance_ = ") + (c.advance_voucher ? "1" : "0") +
             " WHERE CATRSys = 10");
        LoadHeader(10);
        const std::string what = std::to_string(c.flag) + " " + c.list + " " + c.code;
        // The list goes in before the account because it decides which accounts are allowed and
        // brings an account of its own. The script is kept in a variable so that the answer to
        // Cancel can be added below.
        Script script = h_.On("MT_Detail1")
                            .Set("?CAT2:LISTID", c.list)
                            .Set("?LOC:ACCCODE", c.code)
                            .Check([c, what](const WindowView& w) {
                                EXPECT_EQ(Trimmed(w.Value("?LOC:ACCCODE")), c.kept ? c.code : "")
                                    << what;
                            })
                            .Press("?CANCEL");
        // The line was written with its list's account when the list showed its cost-centre
        // page (the split's routines read the stored line): Cancel asks in every case.
        script.Answer(kButtonYes);
        EXPECT_EQ(RunForm(InsertRecord, c.flag), RequestCancelled) << what;
    }
}

// The delete runs without a form window: a question, then either the deletion or one refusal. Each
// case checks the result code, the exact messages and the stored row, so a refusal that still
// deleted the line would be caught.
TEST_F(DisbursementLineTest, TheDeleteRefusesAllocationsChecksAndALockedVoucher) {
    // The three flags choose what stands in the way of the delete. The messages are those of this
    // case alone, in the order shown, and begin with the question even when the delete is refused.
    struct Case {
        const char* what;
        bool allocation, check, approved;
        std::vector<std::string> messages;
        bool deleted;
    };
    const std::string question = "Are you sure you want to delete the highlighted record?";
    // The second case sets both an allocation and a check row and expects only the allocation
    // message, which fixes the order of the two tests: allocations first, and the first refusal
    // ends the delete.
    const std::vector<Case> cases = {
        {"allocations",
         true,
         false,
         false,
         {question, "Cannot delete this record because payment allocations exist."},
         false},
        {"allocations and checks",
         true,
         true,
         false,
         {question, "Cannot delete this record because payment allocations exist."},
         false},
        {"a check row",
         false,
         true,
         false,
         {question, "Cannot delete this record because Check exist."},
         false},
        {"an approved voucher",
         false,
         false,
         true,
         {question, "Cannot delete detail from approved transaction."},
         false},
        {"an open voucher", false, false, false, {question}, true},
    };
    for (const Case& c : cases) {
        Exec("DELETE FROM CATRDTL WHERE CATRSys = 10");
        Exec("DELETE FROM RPPMTALLOCATION");
        Exec("DELETE FROM CACHECKDTL");
        Exec(std::string("UPDATE CATRHDR SET Approved = ") + (c.approved ? "1" : "0") +
             " WHERE CATRSys = 10");
        AddLine(10, 1, "FREE", 5, "10");
        if (c.allocation) {
            Exec(
                "INSERT INTO RPPMTALLOCATION (SiteID, CATRSys, CA_DetSys, No_, SchSiteID, "
                "SchSys, SchNo_, Amount) VALUES ('JKT', 10, 1, 1, 'JKT', 9, 1, 10)");
        }
        if (c.check) {
            Exec(
                "INSERT INTO CACHECKDTL (SiteID, CATRSys, CA_DetSys, ChkNo, TransID) VALUES "
                "('JKT', 10, 1, 'CHK1', 2)");
        }
        LoadHeader(10);
        LoadSysLine(10, 1);
        // The harness collects message texts over all runs of a test, so the count before the run
        // marks where this case's own texts begin. The first case adds two, and the second
        // therefore compares from index 2 on.
        const std::size_t before = h_.MessageTexts().size();
        // These answers belong to messages raised while no form window is open. The OK is queued
        // only for a refusal, because a successful delete asks the question and then shows nothing
        // more to answer.
        h_.Outside().Answer(kButtonYes);
        if (!c.deleted) h_.Outside().Answer(kButtonOk);
        EXPECT_EQ(RunForm(DeleteRecord), c.deleted ? RequestCompleted : RequestCancelled) << c.what;
        const std::vector<std::string> all = h_.MessageTexts();
        EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(before), all.end()),
                  c.messages)
            << c.what;
        EXPECT_EQ(Line(10, 1).empty(), c.deleted) << c.what;
    }
    // "No" deletes nothing.
    AddLine(10, 1, "FREE", 5, "10");
    LoadSysLine(10, 1);
    h_.Outside().Answer(kButtonNo);
    EXPECT_EQ(RunForm(DeleteRecord), RequestCancelled);
    EXPECT_FALSE(Line(10, 1).empty());
}

// The controls of a stored line by the voucher's state, as the opening leaves them.
TEST_F(DisbursementLineTest, TheLocksOfAStoredLineByState) {
    // The first group of flags sets up the state, together with the header columns in header_set.
    // The second group gives the expected enabled state of each control, in the order of the
    // checks below.
    struct Case {
        const char* what;
        std::string header_set;  // columns of the header
        bool current_closed, voucher_closed, allocated, check_row;
        bool list, code, currency, amount, remarks, ok;
    };
    // OK stays enabled wherever the state is not posted or void, even when the other controls are
    // locked. An allocated line locks list, account, currency and amount but leaves the remarks,
    // while a line with a check row locks only currency and amount, just as a closed current
    // period does.
    const std::vector<Case> cases = {
        {"open", "Approved = 0", false, false, false, false, true, true, true, true, true, true},
        {"approved: the account stays open to Chg_Approve", "Approved = 1", false, false, false,
         false, false, true, false, false, false, true},
        {"posted", "Posted = 1", false, false, false, false, false, false, false, false, false,
         false},
        {"void", "Void_ = 1", false, false, false, false, false, false, false, false, false, false},
        {"current period closed, the voucher's open", "Approved = 0", true, false, false, false,
         true, true, false, false, true, true},
        {"the voucher's period closed", "Approved = 0", false, true, false, false, false, false,
         false, false, false, true},
        {"an allocated line", "Approved = 0", false, false, true, false, false, false, false, false,
         true, true},
        {"a line with a check row", "Approved = 0", false, false, false, true, true, true, false,
         false, true, true},
    };
    // The vouchers are in period 1, so a second, closed period lets the current period be closed
    // while the voucher's own stays open.
    Exec("INSERT INTO QYPERIOD (PeriodID, CAStatus) VALUES (2, 1)");
    for (const Case& c : cases) {
        // All three state columns are reset before the case sets its own; otherwise the posted
        // state would still hold when the void case runs.
        Exec("UPDATE CATRHDR SET Approved = 0, Posted = 0, Void_ = 0 WHERE CATRSys = 10");
        Exec("UPDATE CATRHDR SET " + c.header_set + " WHERE CATRSys = 10");
        Exec(std::string("UPDATE QYPERIOD SET CAStatus = ") + (c.voucher_closed ? "1" : "0") +
             " WHERE PeriodID = 1");
        // Only the current_closed case points to period 2. When voucher_closed is set the current
        // period is still 1, so in that case the current period is closed as well.
        GLO.CURRENTPERIOD = c.current_closed ? 2 : 1;
        Exec("DELETE FROM CATRDTL WHERE CATRSys = 10");
        Exec("DELETE FROM RPPMTALLOCATION");
        Exec("DELETE FROM CACHECKDTL");
        AddLine(10, 1, "OPEN", 202, "10", ", Remarks", ", 'note'");
        if (c.allocated) {
            Exec(
                "INSERT INTO RPPMTALLOCATION (SiteID, CATRSys, CA_DetSys, No_, SchSiteID, "
                "SchSys, SchNo_, Amount) VALUES ('JKT', 10, 1, 1, 'JKT', 9, 1, 10)");
        }
        if (c.check_row) {
            Exec(
                "INSERT INTO CACHECKDTL (SiteID, CATRSys, CA_DetSys, ChkNo, TransID) VALUES "
                "('JKT', 10, 1, 'CHK1', 2)");
        }
        LoadHeader(10);
        LoadSysLine(10, 1);
        // Cancel has no answer queued: a stored line that was only looked at closes without the
        // question about unsaved changes.
        h_.On("MT_Detail1")
            .Check([c](const WindowView& w) {
                EXPECT_EQ(w.Title(), "Changing transaction detail");
                EXPECT_EQ(w.Enabled("?CAT2:LISTID"), c.list) << c.what;
                EXPECT_EQ(w.Enabled("?LOC:ACCCODE"), c.code) << c.what;
                EXPECT_EQ(w.Enabled("?CAT2:CURRENCYID"), c.currency) << c.what;
                EXPECT_EQ(w.Enabled("?CAT2:AMOUNT"), c.amount) << c.what;
                EXPECT_EQ(w.Enabled("?CAT2:REMARKS"), c.remarks) << c.what;
                EXPECT_EQ(w.Enabled("?OK"), c.ok) << c.what;
            })
            .Press("?CANCEL");
        EXPECT_EQ(RunForm(ChangeRecord), RequestCancelled) << c.what;
    }
}

// The account code of a stored line by the user's Chg_Approve right, the list's fixed account
// and the voucher's state.
TEST_F(DisbursementLineTest, TheAccountCodeByChgApproveFixedAccountAndState) {
    // The state is a column assignment put straight into the header update, and enabled is
    // expected of both the account code and its lookup button.
    struct Case {
        bool chg_approve;
        const char* list;
        const char* state;
        bool enabled;
    };
    // The right and the list must both allow it: OPEN without the right is locked, and so is
    // FREE6, whose account is fixed, with the right. Approval changes neither result, but a posted
    // or void voucher locks the code even for a user with the right.
    const std::vector<Case> cases = {
        {true, "OPEN", "Approved = 0", true},   {true, "FREE6", "Approved = 0", false},
        {false, "OPEN", "Approved = 0", false}, {true, "OPEN", "Approved = 1", true},
        {false, "OPEN", "Approved = 1", false}, {true, "FREE6", "Approved = 1", false},
        {true, "OPEN", "Posted = 1", false},    {true, "OPEN", "Void_ = 1", false},
    };
    for (const Case& c : cases) {
        // The bitwise operator binds tighter than the conditional, so the second branch is every
        // right except bit 2. Logging in for each case keeps the rights of the previous case from
        // lasting.
        LogIn(c.chg_approve ? 0xFFFFFFFFu : 0xFFFFFFFFu & ~cb::RightBit(2));
        Exec("UPDATE CATRHDR SET Approved = 0, Posted = 0, Void_ = 0 WHERE CATRSys = 10");
        Exec(std::string("UPDATE CATRHDR SET ") + c.state + " WHERE CATRSys = 10");
        Exec("DELETE FROM CATRDTL WHERE CATRSys = 10");
        // The stored account has to fit the list: 202 belongs to OPEN and 6 to FREE6.
        AddLine(10, 1, c.list, std::string(c.list) == "OPEN" ? 202 : 6, "10");
        LoadHeader(10);
        LoadSysLine(10, 1);
        const std::string what =
            std::string(c.chg_approve ? "right " : "no right ") + c.list + " " + c.state;
        h_.On("MT_Detail1")
            .Check([c, what](const WindowView& w) {
                EXPECT_EQ(w.Enabled("?LOC:ACCCODE"), c.enabled) << what;
                EXPECT_EQ(w.Enabled("?CALLLOOKUP:5"), c.enabled) << what;
            })
            .Press("?CANCEL");
        EXPECT_EQ(RunForm(ChangeRecord), RequestCancelled) << what;
    }
}

// The lock tests only look at the controls; this one saves through them. Code 2-020 is typed, and
// the line must end up with that account's ID, 202, in place of 5.
TEST_F(DisbursementLineTest, AChgApproveUserChangesTheAccountOfAnApprovedFreeLine) {
    Exec("UPDATE CATRHDR SET Approved = 1 WHERE CATRSys = 10");
    AddLine(10, 1, "FREE", 5, "10");
    LoadHeader(10);
    LoadSysLine(10, 1);
    h_.On("MT_Detail1").Set("?LOC:ACCCODE", "2-020").Press("?OK");
    EXPECT_EQ(RunForm(ChangeRecord), RequestCompleted);
    EXPECT_EQ(Rows("SELECT COAID FROM CATRDTL WHERE CATRSys = 10"),
              std::vector<std::string>{"202"});
    // A connected list's line of an approved voucher has no OK.
    Exec("UPDATE CATRDTL SET ListID = 'SUPP', SupplierID = 'S1' WHERE CATRSys = 10");
    // The line is read again because the update above went straight to the database and the CAT2
    // buffer still held the free list. The header buffer still carries the approval.
    LoadSysLine(10, 1);
    h_.On("MT_Detail1")
        .Check([](const WindowView& w) { EXPECT_FALSE(w.Enabled("?OK")); })
        .Press("?CANCEL");
    EXPECT_EQ(RunForm(ChangeRecord), RequestCancelled);
}

// The account is not typed: the list brings account 12, whose cash-account kind makes the voucher
// an advance. Saving the line must then write the header too, in the database and in CAT4.
TEST_F(DisbursementLineTest, AnAdvanceAccountMakesTheVoucherAnAdvance) {
    LoadHeader(10);
    // The flag has to start at 0, or the 1 found after the save would prove nothing.
    ASSERT_EQ(CAT4.Advance_, 0);
    h_.On("MT_Detail1").Set("?CAT2:LISTID", "ADV").Set("?CAT2:AMOUNT", "10").Press("?OK");
    EXPECT_EQ(RunForm(InsertRecord), RequestCompleted);
    // The fields follow the select in Line, with customer and supplier empty at the end. The
    // fourth amount agrees with the header's rate of 15000: 10 / 15000 is 0.00067, kept to four
    // decimals as 0.0007.
    EXPECT_EQ(Line(10, 1), std::vector<std::string>{"ADV|12|IDR|10|10|10|0.0007|D||"});
    EXPECT_EQ(Rows("SELECT Advance_ FROM CATRHDR WHERE CATRSys = 10"),
              std::vector<std::string>{"1"});
    EXPECT_EQ(CAT4.Advance_, 1) << "the header form's buffer follows";
}

// A missing partner is refused without a message: the first OK only moves the focus to the
// supplier, and the form stays open for the entries that follow. The last OK then saves the same
// line.
TEST_F(DisbursementLineTest, OkNeedsThePartnerOfAPartnerList) {
    // The list is moved to account 202, which needs no cost-centre split, so the missing supplier
    // is the one thing that holds OK back.
    Exec("UPDATE CACONTRAACCLIST SET COAID = 202 WHERE ListID = 'SUPP'");
    LoadHeader(10);
    h_.On("MT_Detail1")
        .Set("?CAT2:LISTID", "SUPP")
        .Set("?CAT2:AMOUNT", "10")
        .Press("?OK")
        .Check([](const WindowView& w) { EXPECT_TRUE(w.Focused("?CAT2:SUPPLIERID")); })
        .Set("?CAT2:SUPPLIERID", "NOPE")  // typed and unknown: emptied, no pick list
        .Check([](const WindowView& w) { EXPECT_EQ(Trimmed(w.Value("?CAT2:SUPPLIERID")), ""); })
        .Set("?CAT2:SUPPLIERID", "S1")
        .Press("?OK");
    EXPECT_EQ(RunForm(InsertRecord), RequestCompleted);
    EXPECT_EQ(Line(10, 1), std::vector<std::string>{"SUPP|202|IDR|10|10|10|0.0007|D||S1"});
}

// The customer's group on a check voucher: the receivable account, or the deferred-payment
// account when the receivables setup sends checks there; the messages end without a period.
TEST_F(DisbursementLineTest, TheCustomerGroupsAccountOnACheckVoucher) {
    Exec("UPDATE ARGLGROUPDTL SET AR_DeferredPmt = 201");
    LoadHeader(13);
    // The first run has no receivables setup row, and the form then checks against the receivable
    // account. The mismatch sets the account code to 0 once the message is answered.
    h_.On("MT_Detail1")
        .Set("?CAT2:LISTID", "CUSTX")
        .Set("?CAT2:CUSTOMERID", "C1")
        .Answer(kButtonOk)
        .Check([](const WindowView& w) { EXPECT_EQ(Trimmed(w.Value("?LOC:ACCCODE")), "0"); })
        .Press("?CANCEL")
        .Answer(kButtonYes);
    EXPECT_EQ(RunForm(InsertRecord, 0), RequestCancelled);
    // With the setup row present and its switch at 0, the same entries are checked against the
    // deferred-payment account instead. The row must not exist before the first run, or both runs
    // would give the second message.
    Exec("INSERT INTO ARTABLENAMES (ID, CheckToReceivable_) VALUES (1, 0)");
    LoadHeader(13);
    h_.On("MT_Detail1")
        .Set("?CAT2:LISTID", "CUSTX")
        .Set("?CAT2:CUSTOMERID", "C1")
        .Answer(kButtonOk)
        .Press("?CANCEL")
        .Answer(kButtonYes);
    EXPECT_EQ(RunForm(InsertRecord, 0), RequestCancelled);
    // The texts of both runs stand in one list, so the order shows which account each run was
    // checked against. Each run ends with the question that Cancel raises.
    EXPECT_EQ(
        h_.MessageTexts(),
        (std::vector<std::string>{
            "Account ID must be in 'Account Receivable' in Customer GL Group", kLeave,
            "Account ID must be in 'Deferred Payment account' in Customer GL Group", kLeave}));
}

// The floor is the sum allocated to the line, and it is inclusive. With 60 allocated, 50 is
// refused and the former 100 comes back, while 60 itself is saved.
TEST_F(DisbursementLineTest, TheAmountStaysAtLeastTheAllocatedTotal) {
    LoadHeader(10);
    h_.On("MT_Detail1")
        .Set("?CAT2:LISTID", "OPEN")
        .Set("?CAT2:AMOUNT", "100")
        .Check([this](const WindowView&) {
            Exec(
                "INSERT INTO RPPMTALLOCATION (SiteID, CATRSys, CA_DetSys, No_, SchSiteID, "
                "SchSys, SchNo_, Amount) VALUES ('JKT', 10, 1, 1, 'JKT', 9, 1, 60)");
        })
        .Set("?CAT2:AMOUNT", "50")
        .Answer(kButtonOk)
        .Check([](const WindowView& w) {
            // The previous amount back, with its derived amounts.
            EXPECT_EQ(Trimmed(w.Value("?CAT2:AMOUNT")), "100.00");
            EXPECT_EQ(Trimmed(w.Value("?CAT2:AMOUNT1")), "100.00");
        })
        .Set("?CAT2:AMOUNT", "60")  // the allocated total itself is enough
        .Press("?OK");
    EXPECT_EQ(RunForm(InsertRecord), RequestCompleted);
    // A single message shows that neither 100 nor the closing 60 was refused.
    EXPECT_EQ(h_.MessageTexts(),
              std::vector<std::string>{
                  "Detail amount must be greater than or equal with total allocated."});
    // All derived amounts follow the final 60 and not the 100 that was restored in between: 60 /
    // 15000 gives 0.004.
    EXPECT_EQ(Line(10, 1), std::vector<std::string>{"OPEN|202|IDR|60|60|60|0.004|D||"});
}

// The project supplies both the proposed amount and its ceiling. Of the 1000 proposed, 300 is
// drawn on voucher 16, and the 500 on voucher 17 is left out because that one is void, so 700
// remains.
TEST_F(DisbursementLineTest, AProjectLineTakesAndKeepsToTheLoanBalance) {
    ASSERT_EQ(cb::bruma::SetConfig("UsePF_and_InvSch", "G", "G", "1"), 0);
    Exec(
        "INSERT INTO QYPROJECTS (ProjectID, Description, ThirdPartyFinancing, ProposedAmount, "
        "BankLoanAccount, LoanStartDate) VALUES ('P1', 'Bridge', 1, 1000, 7, '2026-11-01')");
    // 300 already drawn on another bank disbursement; a void one does not count.
    Exec(
        "INSERT INTO CATRHDR (SiteID, CATRSys, TrNo, TrType, DocType, PeriodID, EntityID, "
        "XRPeriod, XRStdRate, TrDate, Void_) VALUES ('JKT', 16, 'BD0002', 'BD', '4', 1, 'E1', 1, "
        "15000, '2026-12-01', 0), ('JKT', 17, 'BD0003', 'BD', '4', 1, 'E1', 1, 15000, "
        "'2026-12-01', 1)");
    AddLine(16, 1, "PROJ", 7, "300", ", ProjectID", ", 'P1'");
    AddLine(17, 1, "PROJ", 7, "500", ", ProjectID", ", 'P1'");
    LoadHeader(11);
    // Choosing the project fills in 700 without an amount being typed. The entry of 900 is above
    // the balance and falls back to 700, which OK then saves.
    h_.On("MT_Detail1")
        .Set("?CAT2:LISTID", "PROJ")
        .Set("?CAT2:PROJECTID", "P1")
        .Check([](const WindowView& w) {
            EXPECT_EQ(Trimmed(w.Value("?CAT2:AMOUNT")), "700.00");
            EXPECT_EQ(Trimmed(w.Value("?PROJECTDESC")), "Bridge");
        })
        .Set("?CAT2:AMOUNT", "900")
        .Answer(kButtonOk)
        .Check([](const WindowView& w) { EXPECT_EQ(Trimmed(w.Value("?CAT2:AMOUNT")), "700.00"); })
        .Press("?OK");
    EXPECT_EQ(RunForm(InsertRecord), RequestCompleted);
    EXPECT_EQ(h_.MessageTexts(),
              std::vector<std::string>{"Amount detail cannot exceed Loan Balance (IDR 700)."});
    EXPECT_EQ(Rows("SELECT ProjectID, Amount FROM CATRDTL WHERE CATRSys = 11"),
              std::vector<std::string>{"P1|700"});
}

// The setting is turned on for each kind, but only kinds 2 and 5 go on to another new line after
// OK. A deposit closes after its first line all the same.
TEST_F(DisbursementLineTest, QuickEntryByKind) {
    struct Case {
        const char* key;
        int sys;
        bool stays_open;
    };
    for (const Case& c : std::vector<Case>{{"CA_QuickForm2", 10, true},
                                           {"CA_QuickForm5", 12, true},
                                           {"CA_QuickForm6", 13, false}}) {
        ASSERT_EQ(cb::bruma::SetConfig(c.key, "G", "G", "1"), 0);
        LoadHeader(c.sys);
        // The script is kept in a variable so that the steps after OK can be added only where the
        // form stays open. FREE6 is typed so that the return to FREE on the next line shows a
        // fresh record.
        Script script =
            h_.On("MT_Detail1").Set("?CAT2:LISTID", "FREE6").Set("?CAT2:AMOUNT", "10").Press("?OK");
        if (c.stays_open) {
            script
                .Check([c](const WindowView& w) {
                    EXPECT_EQ(w.Title(), "Adding transaction detail") << c.key;
                    EXPECT_EQ(Trimmed(w.Value("?CAT2:LISTID")), "FREE") << c.key;
                    EXPECT_TRUE(w.Hidden("?CAT2:SUPPLIERID")) << c.key;
                })
                .Press("?CANCEL")
                .Answer(kButtonYes);
        }
        // The result code is not compared, since the runs end in different ways: by Cancel where
        // the form stays open, by OK where it closes. The row count covers both: the saved line
        // stays, and a cancelled second line leaves no row.
        RunForm(InsertRecord, 1);
        EXPECT_EQ(Rows("SELECT count(*) FROM CATRDTL WHERE CATRSys = " + std::to_string(c.sys)),
                  std::vector<std::string>{"1"})
            << c.key;
    }
}

// On an advance voucher the new line does not start on the usual FREE. It takes over list and
// account from the first line, and the list and its button are locked so that the voucher keeps to
// one list.
TEST_F(DisbursementLineTest, AnAdvanceVouchersNewLineTakesTheFirstLinesList) {
    Exec("UPDATE CATRHDR SET Advance_ = 1 WHERE CATRSys = 10");
    AddLine(10, 3, "FREE", 5, "10");
    AddLine(10, 2, "ADV", 12, "10");
    LoadHeader(10);
    h_.On("MT_Detail1")
        .Check([](const WindowView& w) {
            EXPECT_EQ(Trimmed(w.Value("?CAT2:LISTID")), "ADV");
            EXPECT_EQ(Trimmed(w.Value("?LOC:ACCCODE")), "1-300");
            EXPECT_FALSE(w.Enabled("?CAT2:LISTID"));
            EXPECT_FALSE(w.Enabled("?CALLLOOKUP"));
        })
        .Press("?CANCEL")
        .Answer(kButtonYes);
    EXPECT_EQ(RunForm(InsertRecord), RequestCancelled);
    EXPECT_EQ(Rows("SELECT count(*) FROM CATRDTL WHERE CATRSys = 10"),
              std::vector<std::string>{"2"});
}

}  // namespace
}  // namespace cb::test

namespace cb::test {
namespace {

// The rate checks: a list or an account whose currency has no rate in the voucher's rate
// period leaves the line with the message; so does a chosen currency without one.
TEST_F(DisbursementLineTest, ListsAccountsAndCurrenciesWithoutARateLeave) {
    LoadHeader(10);
    // Each refusal clears a different set of entries. The list takes its account with it, the
    // account takes the currency with it, and the chosen currency clears itself. The form stays
    // open each time, so one run can go through all three.
    h_.On("MT_Detail1")
        .Set("?CAT2:LISTID", "EURO")
        .Answer(kButtonOk)
        .Check([](const WindowView& w) {
            EXPECT_EQ(Trimmed(w.Value("?CAT2:LISTID")), "");
            EXPECT_EQ(Trimmed(w.Value("?LOC:ACCCODE")), "");
        })
        .Set("?CAT2:LISTID", "OPEN")
        .Set("?LOC:ACCCODE", "10-010")
        .Answer(kButtonOk)
        .Check([](const WindowView& w) {
            EXPECT_EQ(Trimmed(w.Value("?LOC:ACCCODE")), "");
            EXPECT_EQ(Trimmed(w.Value("?CAT2:CURRENCYID")), "");
        })
        .Set("?LOC:ACCCODE", "2-020")
        .ChooseRow("?CAT2:CURRENCYID", 1)  // EUR
        .Answer(kButtonOk)
        .Check([](const WindowView& w) { EXPECT_EQ(Trimmed(w.Value("?CAT2:CURRENCYID")), ""); })
        .Press("?CANCEL")
        .Answer(kButtonYes);
    EXPECT_EQ(RunForm(InsertRecord), RequestCancelled);
    // The same text comes from three separate checks, so the number of messages matters as much as
    // the wording: two would mean that one of the checks was passed over.
    EXPECT_EQ(h_.MessageTexts(),
              (std::vector<std::string>{"Exchange Rate for Currency EUR is not exists",
                                        "Exchange Rate for Currency EUR is not exists",
                                        "Exchange Rate for Currency EUR is not exists", kLeave}));
}

}  // namespace
}  // namespace cb::test

namespace cb::test {
namespace {

// The advance flag is written with the line: a save that does not stand leaves the header,
// in the database and in the header form's buffer, as it was.
TEST_F(DisbursementLineTest, ARefusedSaveLeavesTheHeaderWithoutTheAdvanceFlag) {
    // RAISE exists only inside SQLite triggers, so on another engine the statement in the script
    // would fail before the save is tried.
    if (db_.db().engine() != cb::db::Engine::Sqlite)
        GTEST_SKIP() << "the refusal is an SQLite trigger";
    LoadHeader(10);
    // The trigger is created after the entries and just before OK, so that what the form writes
    // earlier is not refused. It is dropped while the form is still open, which lets Cancel clean
    // up without meeting it.
    h_.On("MT_Detail1")
        .Set("?CAT2:LISTID", "ADV")
        .Set("?CAT2:AMOUNT", "10")
        .Check([this](const WindowView&) {
            // The database refuses the header's write.
            Exec(
                "CREATE TRIGGER refuse_header BEFORE UPDATE ON CATRHDR BEGIN SELECT "
                "RAISE(ABORT, 'refused'); END");
        })
        .Press("?OK")
        .Answer(kButtonOk)
        .Check([this](const WindowView& w) {
            EXPECT_EQ(w.Title(), "Adding transaction detail") << "the form stays open";
            Exec("DROP TRIGGER refuse_header");
        })
        .Press("?CANCEL")
        .Answer(kButtonYes);
    // The script above is only queued at this point, so this reads the header as it stands before
    // the form runs.
    const std::vector<std::string> before = Rows("SELECT Advance_ FROM CATRHDR WHERE CATRSys = 10");
    EXPECT_EQ(RunForm(InsertRecord), RequestCancelled);
    EXPECT_EQ(Rows("SELECT Advance_ FROM CATRHDR WHERE CATRSys = 10"), before);
    // The buffer is checked apart from the row: a database rollback does not undo a flag already
    // set in memory, and the header form would go on to use it.
    EXPECT_EQ(CAT4.Advance_, 0);
    EXPECT_TRUE(Line(10, 1).empty()) << "the cancelled line is gone";
}

}  // namespace
}  // namespace cb::test

namespace cb::test {
namespace {

// A stored supplier line whose list's payable type is of transaction code 11 opens without the
// allocation page on a cash disbursement, but with it on an issue-checks voucher.
TEST_F(DisbursementLineTest, TheAllocationPageOfAPayableTypeOfCode11) {
    // The list needs both the allocation switch and the transaction code for this case, and
    // account 202 keeps the cost-centre split out of it.
    Exec(
        "UPDATE CACONTRAACCLIST SET PmtAlloc_ = 1, AP_TransCode = 11, COAID = 202 WHERE ListID "
        "= 'SUPP'");
    // Both vouchers get the same line on the same list, so only their kind, 2 for header 10 and 8
    // for header 15, can account for the difference.
    for (const auto& [sys, shown] : std::vector<std::pair<int, bool>>{{10, false}, {15, true}}) {
        AddLine(sys, 1, "SUPP", 202, "10", ", SupplierID", ", 'S1'");
        LoadHeader(sys);
        LoadSysLine(sys, 1);
        // The names are captured with initialisers because C++17 does not let a lambda capture
        // structured bindings directly.
        h_.On("MT_Detail1")
            .Check([shown = shown, sys = sys](const WindowView& w) {
                EXPECT_EQ(!w.Hidden("?PMT_ALLOCATION"), shown) << sys;
            })
            .Press("?CANCEL");
        EXPECT_EQ(RunForm(ChangeRecord), RequestCancelled) << sys;
    }
}

}  // namespace
}  // namespace cb::test
