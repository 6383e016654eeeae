// The disbursement tests before an approval, as both disbursement forms (Approve and the
// immediate approval) and both disbursement lists run them: the negative total by kind and
// setting, the couple test of every line under the setup row as stored when it runs, the
// advance tests; and the unapprove guards of a settled advance and of a reconciled bank
// disbursement. The voucher is the demo's first (CLERK approves it alone), made a cash
// disbursement with one ordinary line; the cases add transfer and advance lines.
#include <functional>
#include <ostream>

#include "platform/bruma/settings.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/db/suite_routines.h"
#include "voucher_list_fixture.h"
#include "vouchers/header_approval.h"

namespace cb::test {
namespace {

using cb::vouchers::VoucherTests;

// Runs the approval and unapprove rules against a stored voucher and compares the messages shown,
// the result and the rows left behind. The fixture turns voucher 1 into a cash disbursement and
// adds the contra lists that the cases' lines refer to; its helpers change stored rows, and Load
// brings the header into CAT4. The order matters: approval cases change the rows before Load,
// unapprove cases after it, so that the buffer is out of date. Answers to message boxes are queued
// before Run, since a box without one fails the test.
class DisbursementApproval : public VoucherListTest {
  public:
    void SetUp() override {
        // The base fixture goes first, because the statements below change rows in the database it
        // prepares.
        VoucherListTest::SetUp();
        // Passed as a function rather than a value, so the login is read when the function is
        // called, not when it is registered.
        cb::db::RegisterSuiteRoutines([] { return GLO.CURRENTLOGIN.str(); });
        Exec("UPDATE CATRHDR SET DocType = '2', TrType = 'CD' WHERE CATRSys = 1");
        // The cash account of the type CD is on a contra list, so a line whose list posts to
        // another cash account's account (TRF-BCA: the bank account of BR and BD) is a transfer.
        Exec(
            "INSERT INTO CACONTRAACCLIST (ListID, COAID, Description) VALUES ('TRF-CASH', 1101, "
            "'Transfer to the petty cash')");
        Exec(
            "INSERT INTO CACONTRAACCLIST (ListID, COAID, Description) VALUES ('ADV-EMP', 1131, "
            "'Employee advances')");
    }
    // Adds a debit line to voucher 1, with the same figure in Amount, AmountCA and Amount1 and
    // zero in Amount2. The voucher already has a line, so cases add from number 2 unless they
    // deleted that one first. Couple fields left out are stored as empty strings, not as NULL.
    void Line(int no, const char* list, int coaid, int amount, const char* couple_type = "",
              const char* couple_list = "") {
        const std::string a = std::to_string(amount);
        Exec(
            "INSERT INTO CATRDTL (SiteID, CATRSys, CA_DetSys, ListID, COAID, DC, Amount, AmountCA, "
            "Amount1, Amount2, CurrencyID, CoupleTRType, CoupleListID) VALUES ('JKT', 1, " +
            std::to_string(no) + ", '" + list + "', " + std::to_string(coaid) + ", 'D', " + a +
            ", " + a + ", " + a + ", 0, 'IDR', '" + couple_type + "', '" + couple_list + "')");
    }
    void CoupleSetup(int on) {
        Exec("UPDATE QYSETUP SET CoupleInDetail_ = " + std::to_string(on) + " WHERE ID = 1");
    }
    // The two key fields must be set before GetByKey, which looks the header up by them; 0 means
    // it was found. A failed ASSERT leaves only this helper, not the test that called it.
    void Load() {
        CAT4.SiteID = "JKT";
        CAT4.CATRSys = 1;
        ASSERT_EQ(Access::CATRHDR.GetByKey(CATRHDR_Record::KEY1), 0);
    }
};

struct TestCase {
    const char* what;
    // Chooses which set of tests runs. It is independent of the stored voucher, so the same rows
    // can be judged as a receipt, a cash or a bank disbursement.
    VoucherTests tests;
    int amount;  // the total tested (1 500 000 is the line's)
    // Runs inside the test body, after SetUp and before Load, and so may change both header and
    // lines.
    std::function<void(DisbursementApproval&)> setup;
    std::vector<std::string> messages;  // none: approvable
};
// GoogleTest finds this by argument-dependent lookup and prints the case's label in a failure
// instead of its raw bytes.
void PrintTo(const TestCase& c, std::ostream* os) {
    *os << c.what;
}

// These texts are compared whole with what the boxes showed, so each must match to the letter,
// including the "|" inside some of them.
const char* const kNegative = "Cannot approve document with negative amount.";
const char* const kCouple = "Cannot approve document with empty CoupleTRType or CoupleListID.";
const char* const kEmployee = "Cannot approve document with empty EmployeeID.";
const char* const kAdvance =
    "Cannot approve !|Total value of this transaction must be equal with total value of advance "
    "details.";

// The case "setting absent" does not call this, which keeps a missing setting apart from one
// stored as 0. The value is text: "1" and "Y" both allow a negative cash disbursement.
void AllowNegative(const char* value) {
    ASSERT_EQ(cb::bruma::SetConfig("CA_AllowApproveNegCashDisb", "G", "G", value), 0);
}
// An advance: its only line on the advance account, with or without the employee.
void Advance(DisbursementApproval& t, const char* employee) {
    // The voucher's own line must go, or its account would count as a line outside the advance
    // account and the advance would be refused.
    t.Exec("DELETE FROM CATRDTL WHERE CATRSys = 1");
    t.Line(1, "ADV-EMP", 1131, 1500000);
    t.Exec(std::string("UPDATE CATRHDR SET Advance_ = 1, EmployeeID = '") + employee +
           "' WHERE CATRSys = 1");
}

// The total is handed to the tested function as an argument, so a negative total needs no change
// to the stored voucher. Cases about lines use 1, which keeps the test for a negative total out of
// the way.
const TestCase kCases[] = {
    // The negative total by kind and setting.
    {"receipt negative", VoucherTests::Receipt, -1, [](DisbursementApproval&) {}, {kNegative}},
    {"cash negative, setting absent",
     VoucherTests::CashDisbursement,
     -1,
     [](DisbursementApproval&) {},
     {kNegative}},
    {"cash negative, setting 0",
     VoucherTests::CashDisbursement,
     -1,
     [](DisbursementApproval&) { AllowNegative("0"); },
     {kNegative}},
    {"cash negative, setting 1",
     VoucherTests::CashDisbursement,
     -1,
     [](DisbursementApproval&) { AllowNegative("1"); },
     {}},
    {"cash negative, setting Y",
     VoucherTests::CashDisbursement,
     -1,
     [](DisbursementApproval&) { AllowNegative("Y"); },
     {}},
    {"bank negative, setting 1",
     VoucherTests::BankDisbursement,
     -1,
     [](DisbursementApproval&) { AllowNegative("1"); },
     {kNegative}},
    // The couple test: every line, under the setup as stored.
    {"couple on, transfer line first without couple fields",
     VoucherTests::CashDisbursement,
     1,
     [](DisbursementApproval& t) {
         // Changes the voucher's existing line instead of adding one, so that the first line is
         // the transfer.
         t.CoupleSetup(1);
         t.Exec("UPDATE CATRDTL SET ListID = 'TRF-BCA', COAID = 1111 WHERE CATRSys = 1");
     },
     {kCouple}},
    {"couple on, a later transfer line without its couple list",
     VoucherTests::BankDisbursement,
     1,
     [](DisbursementApproval& t) {
         t.CoupleSetup(1);
         t.Line(2, "TRF-BCA", 1111, 100000, "BR", "");
     },
     {kCouple}},
    {"couple on, a later transfer line without its couple type",
     VoucherTests::CashDisbursement,
     1,
     [](DisbursementApproval& t) {
         // The mirror of the case before: the list is named and the type is empty. Together they
         // show that either empty field is enough to refuse.
         t.CoupleSetup(1);
         t.Line(2, "TRF-BCA", 1111, 100000, "", "TRF-CASH");
     },
     {kCouple}},
    {"couple on, the transfer line names both",
     VoucherTests::CashDisbursement,
     1,
     [](DisbursementApproval& t) {
         // The same transfer line with both fields filled, so the couple test lets it pass.
         t.CoupleSetup(1);
         t.Line(2, "TRF-BCA", 1111, 100000, "BR", "TRF-CASH");
     },
     {}},
    {"couple off, a transfer line without couple fields",
     VoucherTests::CashDisbursement,
     1,
     [](DisbursementApproval& t) { t.Line(2, "TRF-BCA", 1111, 100000); },
     {}},
    {"couple on, ordinary lines only",
     VoucherTests::BankDisbursement,
     1,
     [](DisbursementApproval& t) { t.CoupleSetup(1); },
     {}},
    {"couple on, a receipt is not tested",
     VoucherTests::Receipt,
     1,
     [](DisbursementApproval& t) {
         // An uncoupled transfer line with the setup on, which a disbursement is refused for. Here
         // it passes because the kind is Receipt.
         t.CoupleSetup(1);
         t.Line(2, "TRF-BCA", 1111, 100000);
     },
     {}},
    // The advance tests.
    {"advance without employee",
     VoucherTests::CashDisbursement,
     1,
     [](DisbursementApproval& t) { Advance(t, ""); },
     {kEmployee}},
    {"advance with employee, all on the advance account",
     VoucherTests::BankDisbursement,
     1,
     [](DisbursementApproval& t) { Advance(t, "EMP001"); },
     {}},
    {"advance with employee and one more line elsewhere",
     VoucherTests::CashDisbursement,
     1,
     [](DisbursementApproval& t) {
         // The lines now add up to 1 525 000, of which only 1 500 000 is on the advance account,
         // so the two totals differ.
         Advance(t, "EMP001");
         t.Line(2, "BANKCHG", 1503, 25000);
     },
     {kAdvance}},
    {"no advance: the lines elsewhere are not compared",
     VoucherTests::CashDisbursement,
     1,
     [](DisbursementApproval& t) { t.Line(2, "ADV-EMP", 1131, 25000); },
     {}},
    {"advance without employee is refused before its totals",
     VoucherTests::BankDisbursement,
     1,
     [](DisbursementApproval& t) {
         // Both advance rules are broken here, yet one message is expected: the missing employee
         // ends the tests before the totals are compared.
         Advance(t, "");
         t.Line(2, "BANKCHG", 1503, 25000);
     },
     {kEmployee}},
};

// Adds the parameter to the same fixture, so table cases and the single TEST_F below share one
// SetUp and its helpers.
class DisbursementTests : public DisbursementApproval,
                          public ::testing::WithParamInterface<TestCase> {};

TEST_P(DisbursementTests, PassOrRefuseWithTheirMessage) {
    const TestCase& c = GetParam();
    // Must come before Load: what a case writes to the header, such as Advance_ and EmployeeID,
    // reaches CAT4 only through the read that follows.
    c.setup(*this);
    Load();
    bool passed = false;
    // One answer for each expected box. A box too many finds no answer and fails the run; a
    // missing one shows in the comparison of the texts.
    for (std::size_t i = 0; i < c.messages.size(); ++i) h_.Outside().Answer(cb::kButtonOk);
    ASSERT_TRUE(h_.Run([&] {
        int cc = 0;
        passed = cb::vouchers::VoucherApprovable(Decimal::FromInt(c.amount), true, cc, c.tests);
    }));
    EXPECT_EQ(h_.MessageTexts(), c.messages);
    // Ties the result to the messages: a refusal without a message fails, and so does a pass that
    // showed one.
    EXPECT_EQ(passed, c.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, DisbursementTests, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TestCase>& info) {
                             std::string name;
                             for (const char* p = info.param.what; *p; ++p) {
                                 // GoogleTest allows only letters, digits and underscores in a
                                 // case name and wants each name to be unique. "receipt negative"
                                 // becomes "receiptnegative", so two labels must differ in more
                                 // than spaces and punctuation.
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             }
                             return name;
                         });

// A failed question of the disbursement tests refuses: the couple test without its setup
// table, the advance total without its view.
TEST_F(DisbursementApproval, AFailedQuestionRefusesWithTheDriversMessage) {
    // An advance with its employee and all of its lines on the advance account passes the advance
    // tests, so the refusal below comes from the question that fails.
    Advance(*this, "EMP001");
    Load();
    Exec("ALTER TABLE QYSETUP RENAME TO QYSETUP_KEPT");
    h_.Outside().Answer(cb::kButtonOk);
    // Starts as true, so the check for false holds only if the call really returned a refusal.
    bool passed = true;
    ASSERT_TRUE(h_.Run([&] {
        int cc = 0;
        passed = cb::vouchers::VoucherApprovable(Decimal::FromInt(1), true, cc,
                                                 VoucherTests::CashDisbursement);
    }));
    EXPECT_FALSE(passed);
    ASSERT_EQ(h_.MessageTexts().size(), 1u);
    // The setup table comes back before the next step, so the second refusal has only the other
    // missing table as its cause.
    Exec("ALTER TABLE QYSETUP_KEPT RENAME TO QYSETUP");
    Exec("UPDATE CATRDTL SET COAID = 1131 WHERE CATRSys = 1");
    Exec("ALTER TABLE CACASHACCOUNTS RENAME TO CACASHACCOUNTS_KEPT");
    h_.Outside().Answer(cb::kButtonOk);
    passed = true;
    ASSERT_TRUE(h_.Run([&] {
        int cc = 0;
        // Called directly, so that the advance question is reached without the tests that
        // VoucherApprovable runs.
        passed = cb::vouchers::AdvanceTestsPass();
        (void)cc;
    }));
    EXPECT_FALSE(passed);
    // Messages of both runs gather in the same harness: one from the couple test and one from this
    // step.
    EXPECT_EQ(h_.MessageTexts().size(), 2u);
    Exec("ALTER TABLE CACASHACCOUNTS_KEPT RENAME TO CACASHACCOUNTS");
}

// --- The unapprove guards --------------------------------------------------------------------

struct UnapproveCase {
    const char* what;
    VoucherTests tests;
    // Passed on to ApprovalKind. The cases set it for bank disbursements and leave it off for the
    // other kinds.
    bool reconciled_guard;
    std::function<void(DisbursementApproval&)> setup;
    // Empty when the unapprove is expected to go through.
    std::vector<std::string> messages;
};
void PrintTo(const UnapproveCase& c, std::ostream* os) {
    *os << c.what;
}

const char* const kSettled = "Cannot unapprove !|This transaction has been settled";
const char* const kReconciled = "Cannot unapprove !|This transaction has been reconciled";

// A settlement voucher (kind 9) naming the advance's number.
void Settlement(DisbursementApproval& t, int void_flag) {
    // Period and number are selected from voucher 1 rather than written out, so AdvanceNo matches
    // that voucher whatever number it has. The settlement gets a key of its own, 90.
    t.Exec(
        "INSERT INTO CATRHDR (SiteID, CATRSys, TrNo, DocType, TrType, PeriodID, AdvanceNo, Void_) "
        "SELECT 'JKT', 90, 'AS-90', '9', 'AS', PeriodID, TrNo, " +
        std::to_string(void_flag) + " FROM CATRHDR WHERE CATRSys = 1");
}

const UnapproveCase kUnapproveCases[] = {
    {"settled advance",
     VoucherTests::CashDisbursement,
     false,
     [](DisbursementApproval& t) {
         t.Exec("UPDATE CATRHDR SET Advance_ = 1, EmployeeID = 'EMP001' WHERE CATRSys = 1");
         Settlement(t, 0);
     },
     {kSettled}},
    {"advance whose settlement is void",
     VoucherTests::CashDisbursement,
     false,
     [](DisbursementApproval& t) {
         // Differs from the case before only in the void flag of the settlement, and that alone
         // lets the unapprove go on.
         t.Exec("UPDATE CATRHDR SET Advance_ = 1, EmployeeID = 'EMP001' WHERE CATRSys = 1");
         Settlement(t, 1);
     },
     {}},
    {"settled and reconciled: the settlement speaks first",
     VoucherTests::BankDisbursement,
     true,
     [](DisbursementApproval& t) {
         // Both guards have a reason to refuse. Only the settlement's message is expected, which
         // fixes their order and shows that the first refusal ends the check.
         t.Exec(
             "UPDATE CATRHDR SET Advance_ = 1, EmployeeID = 'EMP001', Reconciled = 1 WHERE "
             "CATRSys = 1");
         Settlement(t, 0);
     },
     {kSettled}},
    {"bank disbursement with a bank date only",
     VoucherTests::BankDisbursement,
     true,
     [](DisbursementApproval& t) {
         // Reconciled is left as it was; a bank date alone is enough to refuse.
         t.Exec("UPDATE CATRHDR SET BankDate = '2026-01-05' WHERE CATRSys = 1");
     },
     {kReconciled}},
    {"bank disbursement reconciled without a bank date",
     VoucherTests::BankDisbursement,
     true,
     [](DisbursementApproval& t) { t.Exec("UPDATE CATRHDR SET Reconciled = 1 WHERE CATRSys = 1"); },
     {kReconciled}},
    {"a receipt's settlement link is not asked",
     VoucherTests::Receipt,
     false,
     [](DisbursementApproval& t) {
         // The settlement is linked as in the first case, but the kind is Receipt, so the link
         // does not stop the unapprove.
         t.Exec("UPDATE CATRHDR SET Advance_ = 1 WHERE CATRSys = 1");
         Settlement(t, 0);
     },
     {}},
};

class UnapproveGuards : public DisbursementApproval,
                        public ::testing::WithParamInterface<UnapproveCase> {};

TEST_P(UnapproveGuards, RefuseOrLetTheUnapproveGoOn) {
    const UnapproveCase& c = GetParam();
    // The approver's row and the header are both marked as approved, and before Load, so that the
    // voucher is offered for unapproval below.
    Exec("UPDATE CATRHDRAPPROVAL SET Approved = 1 WHERE CATRSys = 1");
    Exec("UPDATE CATRHDR SET Approved = 1 WHERE CATRSys = 1");
    Load();
    // The form shows the voucher as it read it; the reconciliation and the settlement come
    // afterwards, so the guards must read the stored rows.
    cb::vouchers::ApprovalState state;
    // The same state goes on to ApproveOrUnapprove, so this step comes first, as it does when a
    // form shows its button. The caption confirms that the test starts from an approved voucher.
    const auto button = cb::vouchers::ApproveButtonForRow(state, 1);
    ASSERT_TRUE(button.has_value());
    ASSERT_EQ(button->caption, "Unapprove");
    c.setup(*this);
    // Only the advance flag is copied into the buffer by hand. The settlement, the bank date and
    // Reconciled stay in the stored rows alone, so a guard that trusted the buffer would miss
    // them. Header gives text, hence the conversion.
    CAT4.Advance_ = static_cast<std::int16_t>(std::stoi(Header(1, "Advance_")));
    int saves = 0;
    // The save step counts its calls before it writes the row, so the test can tell whether the
    // header was written at all. The last value is true only for bank disbursements, the kind
    // whose unapprove writes the header.
    cb::vouchers::ApprovalKind kind{[&] {
                                        ++saves;
                                        return Access::CATRHDR.PutRow();
                                    },
                                    c.reconciled_guard, c.tests,
                                    c.tests == VoucherTests::BankDisbursement};
    for (std::size_t i = 0; i < c.messages.size(); ++i) h_.Outside().Answer(cb::kButtonOk);
    cb::vouchers::ApprovalResult result;
    ASSERT_TRUE(h_.Run([&] {
        result = cb::vouchers::ApproveOrUnapprove(state, kind, "Unapprove", CAT4.Amount1);
    }));
    EXPECT_EQ(h_.MessageTexts(), c.messages);
    EXPECT_EQ(result.written, c.messages.empty());
    // The approver's row is read back from the database: an unapprove that went on leaves "0", a
    // refused one must leave the "1" set at the start.
    EXPECT_EQ(One("SELECT Approved FROM CATRHDRAPPROVAL WHERE CATRSys = 1 AND ApproverNo = 1"),
              c.messages.empty() ? "0" : "1");
    // Only a bank disbursement's unapprove writes its header, and only when it goes on.
    EXPECT_EQ(saves, c.messages.empty() && c.tests == VoucherTests::BankDisbursement ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, UnapproveGuards, ::testing::ValuesIn(kUnapproveCases),
                         [](const ::testing::TestParamInfo<UnapproveCase>& info) {
                             std::string name;
                             for (const char* p = info.param.what; *p; ++p) {
                                 // The same rule for names as above: "settled advance" becomes
                                 // "settledadvance".
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             }
                             return name;
                         });

}  // namespace
}  // namespace cb::test
