// MT_Issue is its slot values and the checks' approval tests: the voucher list template does
// every other step. Beside the bank disbursement list it has its own rights list (Posted,
// Print, Restrict ChangeNo and Void before Edit_Rmk and Approve), no bond buttons and no
// reconciled column, and an approval adds the checks' entity and their total against the lines.
#include "checks/mt_issue.h"

#include "checks/check_model.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/bruma/tables/qy_periods.h"
#include "vouchers/voucher_list_window.h"

namespace {

using cb::templates::VoucherListWindow;

VoucherListWindow::VoucherSlots IssueCheckSlots() {
    VoucherListWindow::VoucherSlots slots{
        "8", "IssueChecks", "2000008", "CA Issue Checks", "MT_IssueForm", "Unposting Issue Checks"};
    slots.rights_list =
        "Access|Insert|Change|Delete|Posted||Print|Restrict "
        "ChangeNo|Void||Edit_Rmk|Approve|Preview|Reprint||||||||||||||||||";
    slots.right_slots = {.post = 5,
                         .print = 7,
                         .void_ = 9,
                         .approve = 12,
                         .remarks = 11,
                         .preview = 13,
                         .reprint = 14,
                         .restrict_change_no = 8};
    slots.remarks_control = "?BUTTON15";
    slots.unpost_needs_approval = true;
    slots.closing_rate_failure = "Closing Rate =";
    slots.approval_tests = cb::vouchers::VoucherTests::BankDisbursement;
    slots.approved_icon_nonzero = true;
    // Without a rule row in force for this voucher no approval order applies.
    slots.order_from_own_rule = true;
    // Each voucher is read with its rate period, as the disbursements' lists read them.
    slots.rate_period_relation = true;
    return slots;
}

class IssueCheckList : public VoucherListWindow {
  public:
    IssueCheckList() : VoucherListWindow("MT_Issue", "telbu$telbu053", IssueCheckSlots()) {}

  protected:
    // The tests run only for a voucher the database has not yet marked approved, in an open
    // period, as the template's own voucher tests.
    bool MoreApprovalTests() override {
        if (CAT4.Approved == 1) return true;
        QYP.PeriodID = GLO.CURRENTPERIOD;
        if (Access::QYPERIOD.GetByKey(QYPERIOD_Record::KEY1) != 0 || QYP.CAStatus != 0) return true;
        return cb::checks::ReceiveCheckApprovalTests();
    }
};

}  // namespace

void MT_Issue() {
    IssueCheckList window;
    window.Procedure();
}
