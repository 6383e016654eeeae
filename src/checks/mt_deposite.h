// MT_Deposite: the list of deposits of received checks (document kind "6"), a member of the
// voucher list template; its header form MT_DepositeForm, a member of the voucher header form
// template, enters a deposit's lines in the line form MT_Detail1(0) and each line's checks
// through MT_Check. No window here inserts a deposit: the check-processing wizards make them,
// and the list changes, approves, posts and voids them. Opened from the host's menu entry
// "Deposit Received Checks".
#pragma once

#include <optional>
#include <string>

void MT_Deposite();
void MT_DepositeForm();

namespace cb {
// Puts MT_DepositeForm into the header-form registry and the deposit routines into the
// database's (the program does it once at start).
void RegisterDepositWindows();
}  // namespace cb

namespace cb::checks {
// The deposit's checks against its lines, for the voucher in CAT4: with `currency1` the
// checks' Amount1 against the lines' Amount1, else the checks' Amount against the lines'
// Amount. A difference shows "Check amount is not same with voucher total..." and gives false;
// a failing question shows the driver's message and gives false too.
bool DepositCheckTotalAgrees(bool currency1);
}  // namespace cb::checks
