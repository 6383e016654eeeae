// MT_CashInForm: the header form of a cash receipt, the model member of the voucher header
// form template. Opened by the cash receipt list through the header-form registry with the
// request in GlobalRequest and the voucher in the CATRHDR buffer; its lines are entered in
// the receipt line form MT_Detail2, found through the line-form registry.
#pragma once

void MT_CashInForm();

namespace cb {
// Puts MT_CashInForm into the header-form registry (the program does it once at start).
void RegisterCashReceiptForm();
}  // namespace cb
