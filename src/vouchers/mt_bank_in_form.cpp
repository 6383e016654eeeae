// MT_BankInForm is its slot values and one rule of its own: a new receipt starts without a
// bank date and unreconciled. The bank date and the reconciled flag are edited on the Remark
// tab and saved with the header; the history key restores them too. The template's
// reconciled guard refuses to unapprove a receipt whose stored row is reconciled or carries a
// bank date; the slots give the bank receipt's delete refusal, leave a posted receipt's line
// buttons to the refresh, lock a void receipt's lines, keep the rate type for the quick
// form's next receipt and show a failed sum on OK in an untitled box.
#include "vouchers/mt_bank_in_form.h"

#include "common/header_forms.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "vouchers/header_fields.h"
#include "vouchers/voucher_header_form.h"

namespace {

class BankReceiptForm : public cb::templates::VoucherHeaderForm {
  public:
    BankReceiptForm()
        : VoucherHeaderForm("MT_BankInForm", "telbu$telbu046",
                            {.doc_type = "3",
                             .rights_name = "fBankReceipt",
                             .insert_caption = "New Bank Receipt  ",
                             .change_caption = "Change/View Bank Receipt ",
                             .line_form = "MT_Detail2",
                             .fields = &cb::vouchers::kBankReceiptFields,
                             .reconciled_guard = true,
                             .locked_delete = {.text = "Cannot delete Approved record.",
                                               .title = "Warning",
                                               .icon = cb::Icon::Exclamation},
                             .posted_disables_line_buttons = false,
                             .void_disables_change = true,
                             .restart_keeps_rate_type = true,
                             .more_history = {"?CAT4:BANKDATE", "?CAT4:RECONCILED"},
                             .sum_failure = cb::bruma::SqlReaction::Untitled}) {}

  protected:
    // A new receipt starts unreconciled, whatever voucher the caller's buffer held.
    void PrimeFields() override {
        CAT4.Reconciled = 0;
        CAT4.BankDate = cb::Date();
        VoucherHeaderForm::PrimeFields();
    }
};

}  // namespace

void MT_BankInForm() {
    BankReceiptForm form;
    form.Procedure();
}

namespace cb {
void RegisterBankReceiptForm() {
    RegisterHeaderForm("MT_BankInForm", MT_BankInForm);
}
}  // namespace cb
