// What the module's contra-list pick lists share: the view of CACONTRAACCLIST (CAC5) joined
// to its ledger account in GLCOA (GLC7) by GLC7:KEY1 on CAC5:COAID, the fields they read, the
// three columns (list ID, description, account code) and the sort choices. Each list then
// states only its filter, its window and where its fields differ.
#pragma once

#include <string>
#include <vector>

#include "common/templates/select_list_window.h"

namespace cb::lists {

using templates::ListSlots;

// The view: primary CACONTRAACCLIST under "CAC5", GLCOA joined under "GLC7".
void ContraListView(ListSlots& slots);
// The keys that order the view's fields, for KeyedFields: CAC5:ListID by CAC5:KEY1, CAC5:Code
// by CAC5:FK_Code, GLC7:COAID by GLC7:KEY1, GLC7:Code by GLC7:Code_; other fields order by
// nothing.
const std::vector<ListSlots::SelectField>& ContraKeys();
// The sort choices "List ID", "Description" and "Code COA" (the column reads "Code").
void ContraSortChoices(ListSlots& slots);

// The contra pick lists that also read the connection type: Select_CAL_Detail3,
// MS_ListContra1 and MS_ListContra2. Full layout; their filter names the three hidden fields.
class ContraPick : public templates::SelectListWindow {
  public:
    ContraPick(std::string procedure, std::string module, std::string filter);
};

}  // namespace cb::lists
