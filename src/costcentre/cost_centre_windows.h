// The cost-centre windows, registered by name for the windows of lower floors that open
// them: the voucher header forms (MT_CostCenter), the line forms' cost-centre tabs (the row
// form, the template and ID lists, the show-all chooser) and the pending approval list
// (MT_PendingViewCostCenter). See common/header_forms.h.
#pragma once

namespace cb {
void RegisterCostCentreWindows();
}  // namespace cb
