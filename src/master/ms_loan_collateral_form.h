// MS_LoanCollateralForm: one collateral of a bank-loan account. Opened by the collateral list
// of MS_CashAccountForm with the request in GlobalRequest, the account in CAC3 and the
// collateral in CAL; the answer is GlobalResponse.
#pragma once

void MS_LoanCollateralForm();
