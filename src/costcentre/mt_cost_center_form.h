// MT_CostCenterForm: one row of a line's cost-centre split. Request in GlobalRequest (insert,
// change, delete, view); the line in CATRDTL, the voucher in CATRHDR, the group in VCCDTL,
// its totals in VSUMCACCDTL and, but for insert, the row in CATRCCDTL.
#pragma once

void MT_CostCenterForm();
