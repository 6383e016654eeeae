// The disbursement and check line form on the check vouchers: a voucher whose checks went
// further locks its lines, the amount of a check type's line follows its checks unless the
// user types it, one customer per receive-checks voucher, and the line's partner written into
// its check at once.
#include <gtest/gtest.h>

#include "platform/bruma/settings.h"
#include "vouchers/mt_detail1.h"
#include "vouchers/mt_detail1_fixture.h"

namespace cb::test {
namespace {

using cb::bruma::ChangeRecord;
using cb::bruma::InsertRecord;
using cb::bruma::RequestCancelled;
using Texts = std::vector<std::string>;

constexpr const char* kLeave = "The record was changed. Leave without saving the changes?";

class CheckLineTest : public DisbursementLineTest {
  public:
    void SetUp() override {
        DisbursementLineTest::SetUp();
        GLO.CANOTCOPY = 0;
        Exec(
            "INSERT INTO ARCUSTOMER (CustID, CustName, GL_GroupID, BlockAR_) VALUES ('C2', "
            "'Citra', 'G1', 0)");
    }
    // A check row of line `line` of voucher `sys`; the database makes its check of it.
    void AddCheck(int sys, int line, const std::string& number, int kind,
                  const std::string& remarks = "as typed") {
        Exec(
            "INSERT INTO CACHECKDTL (SiteID, CATRSys, CA_DetSys, ChkNo, TransID, EntityID, "
            "CurrencyID, Amount, Amount1, Amount2, CustomerID, SupplierID, Remarks, Date_Issued, "
            "Date_Effective) VALUES ('JKT', " +
            std::to_string(sys) + ", " + std::to_string(line) + ", '" + number + "', " +
            std::to_string(kind) + ", 'E1', 'IDR', 10, 10, 0, '', '', '" + remarks +
            "', '2026-12-01', '2026-12-01')");
    }
    Texts CheckPartner(const std::string& number) {
        const Texts row = Rows(
            "SELECT CustomerID, SupplierID, Remarks FROM CACHECKDTL WHERE "
            "ChkNo = '" +
            number + "'");
        const Texts check = Rows(
            "SELECT CustomerID, SupplierID, Remarks FROM CACHECKS WHERE "
            "ChkNo = '" +
            number + "'");
        Texts both = row;
        both.insert(both.end(), check.begin(), check.end());
        return both;
    }
};

// A stored line of each kind, beside another line of the voucher with a check row of the
// kind given: the checks went further on the check kinds only (a row other than a receipt or
// an issue), and then the line's account, amounts, remarks and partners are closed while its
// cost-centre and allocation entries stay open.
TEST_F(CheckLineTest, ChecksThatWentFurtherLockEveryLineOfTheVoucher) {
    struct Case {
        int sys;
        int kind;  // TransID of the other line's check row
        bool locked;
    };
    const std::vector<Case> cases = {
        {12, 1, false},                    // receive checks, a received check
        {12, 5, true},                     // receive checks, the check deposited on its row
        {15, 2, false},                    // issue checks, an issued check
        {15, 6, true},                     // issue checks, a cleared check
        {13, 5, true},                     // deposit: its own rows are deposits
        {14, 4, true},                     // clear or cancel issued checks
        {12, 100, false}, {10, 5, false},  // a cash disbursement never asks
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.sys) + " " + std::to_string(c.kind));
        Exec("DELETE FROM CATRDTL");
        Exec("DELETE FROM CACHECKDTL");
        AddLine(c.sys, 1, "OPEN", 202, "10", ", Remarks", ", 'note'");
        AddLine(c.sys, 2, "OPEN", 202, "10");
        AddCheck(c.sys, 2, "K-" + std::to_string(c.kind), c.kind);
        LoadHeader(c.sys);
        LoadSysLine(c.sys, 1);
        h_.On("MT_Detail1")
            .Check([c](const WindowView& w) {
                for (const char* control :
                     {"?CAT2:LISTID", "?CALLLOOKUP", "?LOC:ACCCODE", "?CALLLOOKUP:5",
                      "?CAT2:CURRENCYID", "?CAT2:AMOUNT", "?CAT2:REMARKS"}) {
                    EXPECT_EQ(w.Disabled(control), c.locked) << control;
                }
                for (const char* control : {"?LOC:USETPL", "?CCI:CC_ID", "?PMA:SCHNO_"})
                    EXPECT_TRUE(w.Enabled(control)) << control;
                EXPECT_TRUE(w.Enabled("?OK"));
            })
            .Press("?CANCEL");
        EXPECT_EQ(RunForm(ChangeRecord, 0), RequestCancelled);
    }
}

// A new line of a receive-checks voucher whose type carries checks: its amount comes from its
// checks, unless the user's default says he types it, and then not once a check went further.
TEST_F(CheckLineTest, TheAmountOfACheckLineFollowsItsChecksUnlessTyped) {
    Exec("UPDATE CATRTYPE SET Checks_ = 1 WHERE TrType = 'RC'");
    struct Case {
        int not_copy;
        bool went_further;
        bool amount;
    };
    for (const Case& c : std::vector<Case>{{0, false, false}, {1, false, true}, {1, true, false}}) {
        SCOPED_TRACE(std::to_string(c.not_copy) + (c.went_further ? " further" : ""));
        GLO.CANOTCOPY = static_cast<std::int16_t>(c.not_copy);
        Exec("DELETE FROM CATRDTL");
        Exec("DELETE FROM CACHECKDTL");
        if (c.went_further) {
            AddLine(12, 1, "OPEN", 202, "10");
            AddCheck(12, 1, "K-5", 5);
        }
        LoadHeader(12);
        // A voucher whose checks went further keeps the new line's list as well.
        Script script = h_.On("MT_Detail1");
        if (!c.went_further) script.Set("?CAT2:LISTID", "CUST");
        script
            .Check([c](const WindowView& w) {
                EXPECT_EQ(w.Enabled("?CAT2:AMOUNT"), c.amount);
                EXPECT_EQ(w.Enabled("?CAT2:LISTID"), !c.went_further);
            })
            .Press("?CANCEL");
        if (!c.went_further) script.Answer(kButtonYes);
        EXPECT_EQ(RunForm(InsertRecord, 0), RequestCancelled);
    }
}

// With CA_DefAcc 1 a receive-checks voucher takes one customer: a new line refuses another
// than the one its lines carry; the same one, or any with the setting 0, is taken.
TEST_F(CheckLineTest, AReceiveChecksVoucherTakesOneCustomer) {
    struct Case {
        const char* setting;
        const char* typed;
        bool kept;
    };
    // The setting's default is 1: the first case runs before any is stored.
    for (const Case& c : std::vector<Case>{
             {"", "C1", false}, {"1", "C1", false}, {"1", "C2", true}, {"0", "C1", true}}) {
        SCOPED_TRACE(std::string(c.setting) + " " + c.typed);
        if (*c.setting != '\0') {
            ASSERT_EQ(cb::bruma::SetConfig("CA_DefAcc", "G", "G", c.setting), 0);
        }
        Exec("DELETE FROM CATRDTL");
        AddLine(12, 1, "CUST", 201, "10", ", CustomerID", ", 'C2'");
        LoadHeader(12);
        Harness h;
        Script script =
            h.On("MT_Detail1").Set("?CAT2:LISTID", "CUST").Set("?CAT2:CUSTOMERID", c.typed);
        if (!c.kept) script.Answer(kButtonOk);
        script
            .Check([c](const WindowView& w) {
                EXPECT_EQ(Trimmed(w.Value("?CAT2:CUSTOMERID")), c.kept ? c.typed : "");
                EXPECT_EQ(Trimmed(w.Value("?LOC:CUSTNAME")),
                          c.kept ? (std::string(c.typed) == "C1" ? "Andi" : "Citra") : "");
            })
            .Press("?CANCEL")
            .Answer(kButtonYes);
        GlobalRequest = InsertRecord;
        ASSERT_TRUE(h.Run([] { MT_Detail1(0); }));
        EXPECT_EQ(GlobalResponse, RequestCancelled);
        const Texts refused = {
            "This Receive Check cannot use more than one customer.|Please use Customer ID = C2. ",
            kLeave};
        EXPECT_EQ(h.MessageTexts(), c.kept ? Texts{kLeave} : refused);
    }
}

// The partner of a receive-checks or issue-checks line goes into its first check (the lowest
// number) and that check at once, the customer's or the supplier's name as their remarks; it
// stays when the form is then cancelled. A deposit line's checks are left alone.
TEST_F(CheckLineTest, TheLinesPartnerGoesIntoItsFirstCheckAtOnce) {
    AddLine(12, 1, "OPEN", 202, "20");
    AddCheck(12, 1, "BG-2", 1);
    AddCheck(12, 1, "BG-1", 1);
    LoadHeader(12);
    LoadSysLine(12, 1);
    h_.On("MT_Detail1")
        .Set("?CAT2:LISTID", "CUST")
        // The list without a customer yet: the check keeps no name.
        .Check([this](const WindowView&) {
            EXPECT_EQ(CheckPartner("BG-1"), (Texts{"||", "||"}));
        })
        .Set("?CAT2:CUSTOMERID", "C1")
        .Check([this](const WindowView&) {
            EXPECT_EQ(CheckPartner("BG-1"), (Texts{"C1||Andi", "C1||Andi"}));
            EXPECT_EQ(CheckPartner("BG-2"), (Texts{"||as typed", "||as typed"}));
        })
        .Press("?CANCEL")
        .Answer(kButtonYes);
    EXPECT_EQ(RunForm(ChangeRecord, 0), RequestCancelled);
    EXPECT_EQ(CheckPartner("BG-1"), (Texts{"C1||Andi", "C1||Andi"}));

    // An issue-checks line's supplier (on a list whose account needs no cost-centre split).
    Exec(
        "INSERT INTO CACONTRAACCLIST (ListID, COAID, Description, ConnType, PostAR_, PostAP_, "
        "PmtAlloc_, PostARAdv_, PostAPAdv_, FixedCOAID, Wizard_, Blocked_) VALUES ('SUPPO', "
        "202, 'Supplier payments', 1, 0, 0, 0, 0, 0, 0, 0, 0)");
    AddLine(15, 1, "SUPPO", 202, "20");
    AddCheck(15, 1, "IC-1", 2);
    LoadHeader(15);
    LoadSysLine(15, 1);
    h_.On("MT_Detail1")
        .Set("?CAT2:SUPPLIERID", "S1")
        .Check([this](const WindowView&) {
            EXPECT_EQ(CheckPartner("IC-1"), (Texts{"|S1|Budi", "|S1|Budi"}));
        })
        .Press("?CANCEL")
        .Answer(kButtonYes);
    EXPECT_EQ(RunForm(ChangeRecord, 1), RequestCancelled);
}

// The check row and its check are written together: when the database refuses the check,
// the row keeps its partner too, and the user is told.
TEST_F(CheckLineTest, ACheckThatCannotBeWrittenLeavesItsRowAsWell) {
    if (db_.db().engine() != cb::db::Engine::Sqlite)
        GTEST_SKIP() << "the refusal is an SQLite trigger";
    AddLine(12, 1, "CUST", 201, "20");
    AddCheck(12, 1, "BG-1", 1);
    Exec(
        "CREATE TRIGGER refuse_check BEFORE UPDATE ON CACHECKS BEGIN SELECT RAISE(ABORT, "
        "'the check is refused'); END");
    LoadHeader(12);
    LoadSysLine(12, 1);
    h_.On("MT_Detail1")
        .Set("?CAT2:CUSTOMERID", "C1")
        .Answer(kButtonOk)
        .Check([this](const WindowView&) {
            EXPECT_EQ(CheckPartner("BG-1"), (Texts{"||as typed", "||as typed"}));
        })
        .Press("?CANCEL")
        .Answer(kButtonYes);
    EXPECT_EQ(RunForm(ChangeRecord, 0), RequestCancelled);
    const Texts shown = h_.MessageTexts();
    ASSERT_FALSE(shown.empty());
    EXPECT_NE(shown.front().find("the check is refused"), std::string::npos) << shown.front();
}

}  // namespace
}  // namespace cb::test
