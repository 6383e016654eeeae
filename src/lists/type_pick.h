// What the transaction-type pick lists share: the module's own types (CATRTYPE under "CAT",
// its ledger account in GLCOA under "GLC7") and the receivable and payable types of the suite
// (RPTRTYPE under "RPT1", its transaction code in QYTRANSCODE under "QYT6"). The four
// receivable and payable lists differ only in window and filter.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "common/templates/select_list_window.h"

namespace cb::lists {

// The view of the module's types with their account joined; `fields` are select fields of
// CATRTYPE ("CAT:TrType") or GLCOA ("GLC7:COAID"), each with the key that orders by it.
void CashTypeView(templates::ListSlots& slots, std::initializer_list<std::string_view> fields);

// A receivable or payable type list: plain layout, the type, its description and its
// transaction code's description.
class SuiteTypePick : public templates::SelectListWindow {
  public:
    SuiteTypePick(std::string procedure, std::string module, std::string filter);
};

// The filters of the four lists.
inline constexpr const char* kReceivableTypes1 =
    "RPT1.\"RP_\" = 1 and RPT1.\"System_\"=1 and (RPT1.\"Transcode\"=14 OR RPT1.\"TRANSCODE\"=34 "
    "OR "
    "RPT1.\"TRANSCODE\"=13) and RPT1.\"Numbering\"<>1 AND RPT1.\"TRANSCODE\"=QYT6.\"CODE\"";
inline constexpr const char* kReceivableTypes2 =
    "RPT1.\"RP_\" = 1 and RPT1.\"System_\"=1 and (RPT1.\"Transcode\"=14 OR RPT1.\"TRANSCODE\"=34) "
    "and "
    "RPT1.\"Numbering\"<>1 AND RPT1.\"TRANSCODE\"=QYT6.\"CODE\"";
inline constexpr const char* kPayableTypes =
    "RPT1.\"RP_\" = 0 and RPT1.\"System_\"=1 and (RPT1.\"Transcode\"=12 OR RPT1.\"TRANSCODE\"=32 "
    "OR "
    "RPT1.\"TRANSCODE\"=11) and RPT1.\"Numbering\"<>1 AND RPT1.\"TRANSCODE\"=QYT6.\"CODE\"";

}  // namespace cb::lists
