// What the cash and bank account pick lists share: the view of CACASHACCOUNTS (CAC3) joined to
// its ledger account in GLCOA (GLC7) by GLC7:KEY1 on CAC3:COAID, the fields with the keys
// that order them, and the five sort choices.
#pragma once

#include <string>
#include <vector>

#include "common/templates/select_list_window.h"

namespace cb::lists {

// The view: primary CACASHACCOUNTS under "CAC3", GLCOA joined under "GLC7".
void CashAccountView(templates::ListSlots& slots);
// The keys that order the view's fields, for KeyedFields; other fields order by nothing.
const std::vector<templates::ListSlots::SelectField>& CashAccountKeys();
// "Account Code", "Long Description", "CCY", "Entity ID", "COAID".
void CashAccountSortChoices(templates::ListSlots& slots);

// The document kind's cash-account kind: 1 for "1"/"2", 2 for "3"/"4", 3 for "5".."8", 4 for
// anything else (the advance kind).
int CashAccountKindOf(const std::string& document_kind);

}  // namespace cb::lists
