// The read-only windows of the receivables and payables modules that the partner pick lists
// open for their highlighted customer or supplier: one list of one table's rows of that
// partner, with no editing and no choice to hand back. Each window is its slot values.
#pragma once

#include <string>
#include <vector>

#include "common/templates/select_list_window.h"

namespace cb::partners {

// What one window lists: the table (by its record prefix), its shown fields (in the order of
// the description's columns), the sort choices, the column naming the partner and any further
// rule.
struct PartnerRows {
    std::string procedure;  // "TCUSTSTATEMENT"
    std::string module;     // window description "sipre$TCUSTSTATEMENT"
    std::string prefix;     // the table's record prefix, its alias in the filter
    std::string key_name;   // the table's primary key, "RPT:KEY1": it orders the first field
    std::vector<std::string> fields;  // "RPT:TrDate", ...
    std::vector<templates::ListSlots::SortChoice> sort_choices;
    std::string partner_column;  // "CustID": equal to `partner`
    std::string partner;
    std::string rule;  // SQL over the alias, "" for none; no outside value goes in here
};

class PartnerRowsList : public templates::SelectListWindow {
  public:
    explicit PartnerRowsList(const PartnerRows& rows);
};

// Opens the window of `rows` and returns when it closes.
void ShowPartnerRows(const PartnerRows& rows);

}  // namespace cb::partners
