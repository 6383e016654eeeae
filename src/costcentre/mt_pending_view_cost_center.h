// MT_PendingViewCostCenter: the read-only split of the line in the CATRDTL buffer, opened by
// the pending approval list.
#pragma once

void MT_PendingViewCostCenter();
