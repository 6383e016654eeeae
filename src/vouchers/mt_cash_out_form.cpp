// MT_CashOutForm is its slot values: the voucher header form template does every step. Beside
// the cash receipt form its date follows the TrDate right (no server-date window), the advance
// flag follows the lines and needs its employee, the approval adds the couple and advance
// tests (a negative total only where the settings allow it), an advance that was settled is
// not unapproved, a void voucher's lines are locked and the quick form's restart disables Cost
// Center with Payment Allocation.
#include "vouchers/mt_cash_out_form.h"

#include "common/header_forms.h"
#include "vouchers/header_fields.h"
#include "vouchers/voucher_header_form.h"

namespace {

class CashDisbursementForm : public cb::templates::VoucherHeaderForm {
  public:
    CashDisbursementForm()
        : VoucherHeaderForm(
              "MT_CashOutForm", "telbu$telbu023",
              {.doc_type = "2",
               .rights_name = "fCashDisbursement",
               .rights_list = "Access|Insert|Change|Delete||||CostCenter|PmtAllocation|TrDate|"
                              "Immediate|||||||||||||||||||||",
               .insert_caption = "New Cash Disbursement ",
               .change_caption = "Change/View Cash Disbursement",
               .line_form = "MT_Detail1",
               .line_form_flag = 1,
               .fields = &cb::vouchers::kCashDisbursementFields,
               .locked_delete = {.text = "Cannot delete approved record.",
                                 .title = "Warning",
                                 .icon = cb::Icon::Exclamation},
               .posted_disables_line_buttons = false,
               .void_disables_change = true,
               .date_right_control = "?CAT4:TRDATE",
               .disbursement = true,
               .approval_tests = cb::vouchers::VoucherTests::CashDisbursement,
               .restart_disables_cost_center = true}) {}
};

}  // namespace

void MT_CashOutForm() {
    CashDisbursementForm form;
    form.Procedure();
}

namespace cb {
void RegisterCashDisbursementForm() {
    RegisterHeaderForm("MT_CashOutForm", MT_CashOutForm);
}
}  // namespace cb
