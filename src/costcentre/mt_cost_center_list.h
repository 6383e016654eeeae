// MT_CostCenterList: the pick list of the open cost centres of the group in GLO:CC_No; the
// chosen one is left in the GLCOSTCENTER buffer.
#pragma once

void MT_CostCenterList();
