// MT_ClearIssueForm: its slot values and the rules of its own. A voucher that clears or
// cancels issued checks keeps its date to its checks (never before their latest effective
// date, never changed once it has a check), its type once it has a line, and after Checks the
// selected line's other currencies follow the amount its checks gave it. OK and approval want
// the checks' total in currency 1 to be the lines'; an unapprove is refused where a line's
// couple voucher is reconciled. Every check row of such a voucher takes a check further, so a
// saved one with checks gets no line added or removed, and once approved, void or in approval
// its header stays as it is.
#include <optional>

#include "checks/check_model.h"
#include "checks/check_voucher_form.h"
#include "checks/mt_check.h"
#include "checks/mt_clear_issue.h"
#include "checks/mt_deposite.h"
#include "common/header_forms.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "vouchers/header_fields.h"
#include "vouchers/voucher_header_form.h"

namespace {

// The disbursements' date rule (no server-date window); the type stays once there is a line,
// "check(s)" naming a first line with a check. The period, type and date-change notices are
// written without their full stop, the notice after a typed rate period with it.
const cb::vouchers::HeaderKind kClearIssueFields{.doc_type = "7",
                                                 .backdated_key = "",
                                                 .postdated_key = "",
                                                 .full_stops = false,
                                                 .server_date_window = false,
                                                 .type_kept_by_checks = true,
                                                 .typed_rate_notice_stop = true};

class ClearIssueForm : public cb::checks::CheckVoucherForm {
  public:
    ClearIssueForm()
        : CheckVoucherForm(
              "MT_ClearIssueForm", "telbu$telbu047",
              {.doc_type = "7",
               .rights_name = "fCancelIssueChecks",
               .rights_list = "Access|Insert|Change|Delete||||CostCenter|Check|PmtAllocation|"
                              "Immediate|TrDate||||||||||||||||||||",
               .right_slots =
                   {.cost_center = 8, .pmt_allocation = 10, .immediate = 11, .checks = 9},
               .insert_caption = "New Cancel Issued Checks",
               .change_caption = "Change/View Cancel Issued Checks",
               .line_form = "MT_Detail1",
               .line_form_flag = 0,
               .fields = &kClearIssueFields,
               .posted_disables_line_buttons = false,
               .void_disables_change = true,
               .date_right_control = "?CAT4:TRDATE",
               .date_right_slot = 12,
               .approval_tests = cb::vouchers::VoucherTests::Deposit,
               .allocation_test = false,
               .quick_form = false,
               .lines_on_contra_lists = true,
               .employee_lookup = false,
               .approve_from_own_row = true,
               .order_from_own_rule = true,
               .lock_closes_remarks_only = true},
              {.further_disables = {"?INSERT", "?DELETE"},
               .further_locked_disables = {"?CAT4:TRDATE", "?TRTYPESTR", "?CAT4:ENTITYID",
                                           "?CAT4:TRNO", "?CAT4:ADVANCE_", "?CAT4:EMPLOYEEID",
                                           "?CALLLOOKUP"},
               .date_follows_checks = true,
               .line_follows_checks = true}) {}

  protected:
    // Lines are added and removed once the form's own rules open the list for it: after a
    // type (a new voucher), a date or a rate period, or an approval step that leaves the
    // voucher open.
    void OwnSetup() override {
        CheckVoucherForm::OwnSetup();
        for (const char* c : {"?CHECKS", "?INSERT", "?DELETE"}) window()->Disable(c);
    }

    // The checks' entity and their total in currency 1 against the lines'.
    bool MoreApprovalTests() override { return cb::checks::ReceiveCheckApprovalTests(); }

    // After the totals and the approval rows are stored: the checks' total in currency 1 is
    // the lines'; otherwise the voucher stays saved and the form open.
    bool OkTestsPass() override { return cb::checks::DepositCheckTotalAgrees(true); }

    // After the template's allocation guards: a line's couple voucher that is reconciled.
    bool UnapproveAllowed() override { return !CoupleVoucherReconciled(); }

    // The lines' queue follows the amounts the database recomputed.
    void AmountsRecomputed() override { EmbeddedList(0).ResetQueue(); }
};

}  // namespace

void MT_ClearIssueForm() {
    ClearIssueForm form;
    form.Procedure();
}
