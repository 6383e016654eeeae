// MT_BankOutForm: the header form of a bank disbursement, a member of the voucher header form
// template and the twin of the cash disbursement form. Opened by the bank disbursement list
// through the header-form registry; its lines are entered in the disbursement line form
// MT_Detail1. Beside the cash disbursement form it shows and saves the voucher's bank date and
// reconciled flag on the Remark tab.
#pragma once

void MT_BankOutForm();

namespace cb {
// Puts MT_BankOutForm into the header-form registry (the program does it once at start).
void RegisterBankDisbursementForm();
}  // namespace cb
