// MT_ListAdvance: the pick list of the open advances a settlement may settle, over the view
// VCAADVANCE_TO_SETTLE: the advances of the settlement's employee (CAT4:EmployeeID) in the
// currency of the settlement type's cash account, dated on or before the settlement
// (CAT4:TrDate), of the user's current entity, whose amount less the amount settled, rounded to
// two decimals, is above 0. Advances of every site are offered.
//
// How a caller opens it: put the typed number into VCAS.TrNo, set GlobalRequest to 4
// (SelectRecord) and call MT_ListAdvance(). GlobalResponse 1 (completed) leaves the chosen
// advance in the VCAS buffer; 2 (cancelled) leaves the caller's number as it was. The list
// reads the header's type into CAT and its cash account into GLC7, and writes nothing.
#pragma once

#include <string>

#include "platform/runtime/date_time.h"

void MT_ListAdvance();

namespace cb::settlement {

// The list's two conditions (its global filter and its WHERE text) for a settlement in
// `currency` (three blanks: none) dated `date`, of `employee`, for the user's `entity`; every
// value quoted.
struct AdvancePickConditions {
    std::string global_filter;
    std::string where_clause;
};
AdvancePickConditions AdvancePickConditionsOf(const std::string& currency, Date date,
                                              const std::string& employee,
                                              const std::string& entity);

}  // namespace cb::settlement
