// MT_PendingViewCostCenter: the allocation window's read-only member.
#include "costcentre/mt_pending_view_cost_center.h"

#include "costcentre/mt_cost_center.h"

void MT_PendingViewCostCenter() {
    cb::costcentre::RunCostCentreWindow(true);
}
