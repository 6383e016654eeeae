// MT_CashOutForm: the header form of a cash disbursement, a member of the voucher header form
// template. Opened by the cash disbursement list through the header-form registry with the
// request in GlobalRequest and the voucher in the CATRHDR buffer; its lines are entered in the
// disbursement line form MT_Detail1, found through the line-form registry.
#pragma once

void MT_CashOutForm();

namespace cb {
// Puts MT_CashOutForm into the header-form registry (the program does it once at start).
void RegisterCashDisbursementForm();
}  // namespace cb
