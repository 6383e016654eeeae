// The cash and bank book of the current period (MR_CashBankAccount, opened by the host's menu)
// and the movements of one of its accounts in a chosen period (MR_BookDetail, opened by the
// book for the account in CAC3).
#pragma once

void MR_CashBankAccount();
void MR_BookDetail();
