// MT_CashInForm is its slot values: the voucher header form template does every step.
#include "vouchers/mt_cash_in_form.h"

#include "common/header_forms.h"
#include "vouchers/header_fields.h"
#include "vouchers/voucher_header_form.h"

namespace {

// Hands the cash receipt's values to the shared voucher header form; the registered function
// builds that form and runs it.
class CashReceiptForm : public cb::templates::VoucherHeaderForm {
  public:
    // Slots left out keep the template's defaults; those named must follow their declaration
    // order.
    CashReceiptForm()
        : VoucherHeaderForm("MT_CashInForm", "telbu$telbu022",
                            {.doc_type = "1",
                             .rights_name = "fCashReceipt",
                             .insert_caption = "New Cash Receipt ",
                             .change_caption = "Change/View Cash Receipt ",
                             .line_form = "MT_Detail2",
                             .fields = &cb::vouchers::kCashReceiptFields}) {}
};

}  // namespace

void MT_CashInForm() {
    // A new object for each call, so its own members never carry over between openings.
    CashReceiptForm form;
    form.Procedure();
}

namespace cb {
void RegisterCashReceiptForm() {
    // Must equal the form name in MT_CashIn's slots, or the list cannot find this form.
    RegisterHeaderForm("MT_CashInForm", MT_CashInForm);
}
}  // namespace cb
