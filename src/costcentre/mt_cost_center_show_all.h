// MT_CostCenterShowAll: the chooser of every cost centre of one group for one line, over the
// work rows the caller made (QY_InsCCIDTemp). The caller leaves the line key in CATRCCDTL,
// the group in VCCDTL, the line in CATRDTL and the voucher in CATRHDR.
#pragma once

void MT_CostCenterShowAll();
