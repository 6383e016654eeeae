// MT_CostCenter: the cost-centre allocation window of one voucher line. The caller leaves the
// line in the CATRDTL buffer, the voucher in CATRHDR and the line's account in GLCOA.
#pragma once

void MT_CostCenter();

namespace cb::costcentre {
// The allocation window, or (viewer) its read-only member MT_PendingViewCostCenter.
void RunCostCentreWindow(bool viewer);
// The book voucher view's member MR_BookVoucherCostCenter: the allocation window under its own
// name and description, without rights of its own and without Show All.
void RunBookCostCentreWindow();
}  // namespace cb::costcentre
