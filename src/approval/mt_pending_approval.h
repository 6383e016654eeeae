// MT_PendingApproval: the vouchers of the current period waiting for the login's approval, of
// every document kind, with the selected voucher's header, lines and approval rows; Approve
// and Approve All approve through the database's tests (CA_ApprovePending, CA_ApproveAll),
// and the line buttons open the read-only viewers of the line's cost-centre split, checks
// and allocations by name.
#pragma once

void MT_PendingApproval();
