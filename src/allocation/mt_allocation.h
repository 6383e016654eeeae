// The Invoices Paid windows of one voucher line (the line in the thread's CATRDTL buffer, its
// voucher in CATRHDR): the list whose Insert, Change and Delete open the allocation form
// (MT_Allocation, rights "MT_Allocation"), the book voucher's viewer, and the pending approval
// list's read-only viewer. Each shows the line's amount, the total allocated and what is left.
#pragma once

void MT_Allocation();
void MR_BookVoucherAllocation();
void MT_PendingViewAllocation();

namespace cb {
// Registers the windows the voucher forms and the approval list open by name
// (common/header_forms.h): "MT_Allocation", "MR_BookVoucherAllocation",
// "MT_PendingViewAllocation".
void RegisterAllocationWindows();
}  // namespace cb
