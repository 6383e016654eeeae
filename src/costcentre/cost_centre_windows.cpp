// The by-name registration of the cost-centre windows, and the database routines they call.
#include "costcentre/cost_centre_windows.h"

#include "common/header_forms.h"
#include "costcentre/mt_cost_center.h"
#include "costcentre/mt_cost_center_form.h"
#include "costcentre/mt_cost_center_list.h"
#include "costcentre/mt_cost_center_show_all.h"
#include "costcentre/mt_cost_center_template.h"
#include "costcentre/mt_pending_view_cost_center.h"
#include "platform/db/cost_centre_routines.h"

namespace cb {

// The database routines are registered before the windows that call them. Each string is the key a
// window is opened by, so it must stay the same as the name its openers use. The allocation
// window's own set-up registers the routines again, so that call must bear repeating.
void RegisterCostCentreWindows() {
    db::RegisterCostCentreRoutines();
    RegisterListWindow("MT_CostCenter", MT_CostCenter);
    RegisterListWindow("MT_CostCenterForm", MT_CostCenterForm);
    RegisterListWindow("MT_CostCenterTemplate", MT_CostCenterTemplate);
    RegisterListWindow("MT_CostCenterList", MT_CostCenterList);
    RegisterListWindow("MT_CostCenterShowAll", MT_CostCenterShowAll);
    RegisterListWindow("MT_PendingViewCostCenter", MT_PendingViewCostCenter);
}

}  // namespace cb
