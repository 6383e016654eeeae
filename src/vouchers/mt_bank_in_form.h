// MT_BankInForm: the header form of a bank receipt, a member of the voucher header form
// template. Opened by the bank receipt list through the header-form registry with the request
// in GlobalRequest and the voucher in the CATRHDR buffer; its lines are entered in the receipt
// line form MT_Detail2. Beside the cash receipt form it shows the voucher's bank date and
// reconciled flag, which are the bank reconciliation's: shown read-only, never written here.
#pragma once

void MT_BankInForm();

namespace cb {
// Puts MT_BankInForm into the header-form registry (the program does it once at start).
void RegisterBankReceiptForm();
}  // namespace cb
