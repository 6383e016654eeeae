// MT_ReconcileForm: the bank date of one voucher header (the one in the CAT4 buffer),
// opened with GlobalRequest 2 (change) or 6 (view); insert and delete requests are refused.
// MT_ReconcileFormOfVoucher is the menu's way in: it asks for a bank voucher's number first.
#pragma once

void MT_ReconcileForm();
void MT_ReconcileFormOfVoucher();
