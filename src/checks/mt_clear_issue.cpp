// MT_ClearIssue: its slot values and the rules of its own. Beside the issue-checks list it
// has the Checks Wizard right before Reprint, reads each voucher with its rate period, and
// adds to the template's approval the checks' entity and their total against the lines (no
// allocation test: such a voucher pays no invoice). Insert stays disabled whatever the rights;
// Checks Wizard opens the clear and cancel wizards.
#include "checks/mt_clear_issue.h"

#include "checks/check_model.h"
#include "checks/check_voucher_list.h"
#include "checks/mt_check.h"
#include "common/header_forms.h"
#include "common/rights.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/bruma/tables/qy_periods.h"
#include "vouchers/voucher_list_window.h"

namespace {

using cb::templates::VoucherListWindow;

VoucherListWindow::VoucherSlots ClearIssueSlots() {
    VoucherListWindow::VoucherSlots slots{"7",
                                          "CancelIssuedChecks",
                                          "2000007",
                                          "CA Cancel Issue Checks",
                                          "MT_ClearIssueForm",
                                          "Unposting Cancel Issue Checks"};
    slots.rights_list =
        "Access|Insert|Change|Delete|Post/Unpost||Print|Restrict "
        "ChangeNo|Void||Edit_Rmk|Approve|Preview|Checks Wizard|Reprint|||||||||||||||||";
    slots.right_slots = {.post = 5,
                         .print = 7,
                         .void_ = 9,
                         .approve = 12,
                         .remarks = 11,
                         .preview = 13,
                         .reprint = 15,
                         .restrict_change_no = 8};
    slots.remarks_control = "?BUTTON15";
    slots.unpost_needs_approval = true;
    slots.closing_rate_failure = "Closing Rate =";
    slots.approval_tests = cb::vouchers::VoucherTests::Deposit;
    slots.allocation_test = false;
    slots.approved_icon_nonzero = true;
    // Without a rule row in force for this voucher no approval order applies.
    slots.order_from_own_rule = true;
    slots.rate_period_relation = true;
    return slots;
}

class ClearIssueList : public cb::checks::CheckVoucherList {
  public:
    ClearIssueList()
        : CheckVoucherList("MT_ClearIssue", "telbu$telbu054", ClearIssueSlots(), "CIC",
                           cb::checks::CheckVoucherList::Insert::Held) {
        RightsSlot->governed.push_back({cb::RightBit(14), "?WIZARD", cb::RightEffect::Hide});
    }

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

void MT_ClearIssue() {
    ClearIssueList window;
    window.Procedure();
}

namespace cb {
void RegisterClearIssueWindows() {
    RegisterHeaderForm("MT_ClearIssueForm", MT_ClearIssueForm);
    RegisterCheckWindows();
}
}  // namespace cb
