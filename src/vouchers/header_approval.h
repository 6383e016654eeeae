// Approval inside a voucher header form: the Approval tab's captions, the Approve / Unapprove
// button's state by the approval row, the button's approve and unapprove with every check in
// order, and the immediate approval of a new voucher at completion. The voucher is the
// thread's header buffer (CAT4), its rows the CATRHDRAPPROVAL buffer (CAT3); the database
// derives the header's Approved from the rows. Messages are shown here; the form applies what
// is returned to its controls.
//
// The voucher tests before an approval (number, amount, lines, accounts, cost centres) are
// shared with the voucher lists' Approve. A test whose query fails refuses after the driver's
// message: it never counts as passed.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/runtime/decimal.h"

namespace cb::vouchers {

inline constexpr const char* kApproveCaption = "Approve";
inline constexpr const char* kUnapproveCaption = "Unapprove";

// The form's approval state (LOC: values): the selected row and the rule in force.
struct ApprovalState {
    int approver_no = 0;     // LOC:ApproverNo of the approval row last selected
    int group_no = 0;        // LOC:GroupNo
    int sequential = 0;      // LOC:Sequential: Sequential_ of the detail row in force
    int group_approval = 0;  // LOC:GroupApproval: its group flag
    int partial = 0;         // LOC:Partial
    int minimal = 0;         // LOC:Minimal
    int cc_check = 0;        // LOC:CCCheck: the last cost-centre check's line, 0 none
};

// The voucher tests of a kind beyond the common ones.
enum class VoucherTests {
    Receipt,  // a negative total is refused
    // A negative total is refused while "CA_AllowApproveNegCashDisb" is "0" (the default); the
    // couple test and, for an employee advance, the advance tests.
    CashDisbursement,
    // A negative total is always refused; the couple and advance tests as above.
    BankDisbursement,
    // A negative total is refused; the couple test on the voucher's first line only (the line
    // that carries a deposit), no advance tests.
    Deposit,
    // An advance settlement: no test of the total's sign; the allocation test comes last
    // among the voucher tests (and only there). The list words the cost-centre refusal as
    // the others do, the settlement form "must be 100%".
    Settlement,
    SettlementForm,
};

// What differs between the header forms here, and how the form writes its header.
struct ApprovalKind {
    // Writes the header buffer over the stored row (the form's own update, which refuses a
    // row changed since the form read it); non-0 = not written (already reported).
    std::function<int()> save_header;
    // Bank vouchers: a voucher that is reconciled or carries a bank date, as stored, is not
    // unapproved.
    bool reconciled_guard = false;
    VoucherTests tests = VoucherTests::Receipt;
    // Bank disbursements: an unapprove writes the header (as shown) before the approval row;
    // a row changed elsewhere since the form read it refuses the unapprove.
    bool unapprove_writes_header = false;
    // A kind's own tests of an approval (after the common ones) and of an unapprove; a
    // message shown and false refuses. Empty: none.
    std::function<bool()> more_approval_tests{};
    std::function<bool()> unapprove_allowed{};
    // The voucher tests run on every approval, also by a further approver once the header is
    // approved (the system-generated vouchers' form), not only before the first.
    bool tests_every_approval = false;
    // An approval asks whether the voucher's amount is fully allocated (not the deposits).
    bool allocation_test = true;
    // Without a rule row in force for the voucher no approval order applies (else the order
    // last read stays).
    bool order_from_own_rule = false;
};

// --- The Approval tab -----------------------------------------------------------------------

struct ApprovalCaptions {
    std::string sequential = "-";                // ?STRING9
    std::string partial = "-";                   // ?STRING10
    std::optional<std::string> set_description;  // ?STRING16, when the type's set is found
};
// The captions of a saved voucher from the detail row in force (state.sequential ... minimal
// taken from it); the window's texts when none is in force. A failed query shows the
// driver's message and leaves the window's texts.
ApprovalCaptions ApprovalCaptionsOf(ApprovalState& state);

struct ButtonState {
    std::string caption;  // "Approve" / "Unapprove"; "" = keep the caption
    bool enabled = false;
    std::optional<bool> set_description_shown;  // ?STRING16
};
// At the header refresh, for the row in the CAT3 buffer: the login's row of a voucher that is
// not void gives "Unapprove" for an approved row and "Approve" otherwise; anything else
// disables the button.
ButtonState ApproveButtonAtRefresh();
// A row chosen in the approval list (approver number `approver_no`): the row is read, and its
// approver and group become the state's; what the user may do with it. nullopt: the row is
// gone, the button is left as it is. A posted voucher disables the button.
std::optional<ButtonState> ApproveButtonForRow(ApprovalState& state, int approver_no);

// --- Approve / Unapprove ------------------------------------------------------------------

struct ApprovalResult {
    bool written = false;  // the row was approved or unapproved
    std::string caption;   // the button's new caption ("" = unchanged)
    // After a write, from the header read again: true = the header is approved or its
    // approval has begun (date, type, number, manual reference, remarks, line insert and
    // delete disabled; the tab reads "Approved" when `approved`), false = open again.
    bool locked = false;
    bool approved = false;
    bool reset = false;  // a forced window reset wanted (also after "Approval list changed")
};
// ?APPROVE pressed with the caption `caption` (after the framework's field update). `amount1`:
// the line total in reporting currency 1 as the window last read it (VSU1:TAmount1).
ApprovalResult ApproveOrUnapprove(ApprovalState& state, const ApprovalKind& kind,
                                  const std::string& caption, Decimal amount1);

// The current login's approval row of the voucher (by the approver key) into CAT3, its
// approver and group into the state; false when the login is not among the approvers.
// The completion of a new voucher asks it before ImmediateApproval.
bool TakeLoginsRow(ApprovalState& state);

// ImmediateApproval at the completion of a new voucher: the current login's approval row is
// approved after the same checks as the button, whenever it approves. True: approved.
bool ImmediateApproval(ApprovalState& state, const ApprovalKind& kind);

// --- Shared with the voucher lists -----------------------------------------------------------

// The voucher tests before approving the voucher in CAT4: a temporary number, a negative
// `amount`, no lines, a line without account (when `account_test`), a cost-centre split that
// differs from its line (its line number into `cc_check`), the placeholder cost centre "0".
// A disbursement adds, after the account test, the couple test (every line, under the setup
// row's CoupleInDetail_ as stored now) and, after the cost-centre tests, the advance tests of an
// employee advance (the employee, the advance total against the lines on advance accounts).
// True: every test passed; false: refused, its message shown.
bool VoucherApprovable(Decimal amount, bool account_test, int& cc_check,
                       VoucherTests tests = VoucherTests::Receipt);

// The disbursement tests alone, in their order within VoucherApprovable: the couple test
// (before the cost centres) and the advance tests (after them). True: passed.
bool CoupleTestPasses(bool first_line_only = false);
bool AdvanceTestsPass();

// Unapproving a disbursement that is an employee advance: refused while a voucher that is not
// void settles it (names its number). True: refused, its message shown (a failed question
// refuses too).
bool SettledAdvanceRefuses();

// The order of a sequential set for the approver and group in `state` (nothing to test when
// state.sequential is not 1): with `group_flag` the database says whether the other groups
// have done their part; without, the neighbouring approver's row decides. False: refused,
// its message shown. Reads neighbouring rows into CAT3.
bool ApprovalOrderAllows(const ApprovalState& state, bool approve, int group_flag);

}  // namespace cb::vouchers
