// MT_BankOutForm is its slot values and one rule of its own: a new disbursement starts
// without a bank date and unreconciled. Beside the cash disbursement form: the reconciled
// guard of the bank vouchers (on the stored row), an unapprove that writes the header as
// shown (refused over a row changed elsewhere, so a reconciliation made meanwhile stays), a
// negative total never approved, the bank receipt's delete refusal, the relation text shown
// on a new voucher too, Payment Allocation disabled with the other buttons while a new
// voucher has no type, a failed sum on OK shown in an untitled box, the type handled after the
// framework's handling of its drop (the drop ordered by its key alone), a changed date's rate
// period checked again when the period field is accepted, a typed period's rate resetting the
// window, the resizer's first option off and a line list without the currency table.
#include "vouchers/mt_bank_out_form.h"

#include "common/header_forms.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "vouchers/header_fields.h"
#include "vouchers/voucher_header_form.h"

namespace {

class BankDisbursementForm : public cb::templates::VoucherHeaderForm {
  public:
    BankDisbursementForm()
        : VoucherHeaderForm(
              "MT_BankOutForm", "telbu$telbu033",
              {.doc_type = "4",
               .rights_name = "fBankDisbursement",
               .rights_list = "Access|Insert|Change|Delete||||CostCenter|PmtAllocation|TrDate|"
                              "Immediate|||||||||||||||||||||",
               .insert_caption = "New Bank Disbursement",
               .change_caption = "Change/View Bank Disbursement",
               .line_form = "MT_Detail1",
               .line_form_flag = 1,
               .fields = &cb::vouchers::kBankDisbursementFields,
               .reconciled_guard = true,
               .locked_delete = {.text = "Cannot delete Approved record.",
                                 .title = "Warning",
                                 .icon = cb::Icon::Exclamation},
               .posted_disables_line_buttons = false,
               .void_disables_change = true,
               .more_history = {"?CAT4:BANKDATE", "?CAT4:RECONCILED"},
               .sum_failure = cb::bruma::SqlReaction::Untitled,
               .date_right_control = "?CAT4:TRDATE",
               .disbursement = true,
               .approval_tests = cb::vouchers::VoucherTests::BankDisbursement,
               .unapprove_writes_header = true,
               .empty_type_disables_allocation = true,
               .new_voucher_shows_relation = true,
               .new_voucher_disables_approve = true,
               .type_after_framework = true,
               .type_drop_by_description = false,
               .lines_join_currency = false,
               .resizer = {0, 1}}) {}

  protected:
    // A new disbursement starts unreconciled, whatever voucher the caller's buffer held.
    void PrimeFields() override {
        CAT4.Reconciled = 0;
        CAT4.BankDate = cb::Date();
        VoucherHeaderForm::PrimeFields();
    }
};

}  // namespace

void MT_BankOutForm() {
    BankDisbursementForm form;
    form.Procedure();
}

namespace cb {
void RegisterBankDisbursementForm() {
    RegisterHeaderForm("MT_BankOutForm", MT_BankOutForm);
}
}  // namespace cb
