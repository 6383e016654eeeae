// MT_CashSettleForm: the header form of an advance settlement (document kind "9"), a member of
// the voucher header form template. The header names the employee and the advance voucher it
// settles (CAT4:EmployeeID, CAT4:AdvanceNo) and shows what of the advance is still unsettled,
// in the advance's currency; its lines are entered through MT_Detail3 with that currency.
// Lines can be entered once the date, the type, the rate period, the employee and the advance
// are all set; while the voucher has lines its employee and advance stay as they are.
//
// Called by MT_CashSettle with GlobalRequest 1, 2, 3 or 6 and the voucher in CATRHDR; answers
// in GlobalResponse. Registered under its name in the header-form registry.
#pragma once

void MT_CashSettleForm();

namespace cb {
void RegisterSettlementForm();
}  // namespace cb
