// The lookups and checks both defaults windows share: the rights, the pick lists by lookup
// number, the suite variant that allows the single-entry receipt of checks, and the
// contra-list tests.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/rights.h"
#include "common/templates/process_window.h"

namespace cb::frame {

// "SetDefault": Access, then List1 to List4, which let the user change the receive-check
// lists 1 to 4: a missing right disables the list's field ?GLO:LISTIDk and, with
// `lookup_buttons`, its lookup button ?LOOKUPLISTk.
RightsDecl SetDefaultRights(bool lookup_buttons);

// Lookup numbers: 1 MS_ContraAccount (the default contra list), 2 MS_ListBank (the default
// bank), 3 MS_ListContra1 (list IDs 1 to 7), 4 MS_ListContra2 (list IDs 8 to 10).
enum DefaultsLookup : int {
    kLookupContra = 1,
    kLookupBank = 2,
    kLookupCustomerList = 3,
    kLookupFreeList = 4
};
std::vector<templates::ProcessWindow::Lookup> DefaultsLookups();
inline int ListLookup(int k) {
    return k <= 7 ? kLookupCustomerList : kLookupFreeList;
}

// The contra list `id` as a row: nullopt when there is none (the CAC5 buffer then holds it).
struct ContraFacts {
    int conn_type;
    bool blocked;
    bool account_usable;  // its account exists in GLCOA and is not blocked
    std::string description;
};
std::optional<ContraFacts> FindContraList(const std::string& id);

}  // namespace cb::frame
