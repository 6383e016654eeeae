// Who may change a voucher's number and remark, and in which states: the lists decide it for
// their buttons, and the exported number and remark windows test it again themselves.
#pragma once

#include <string>
#include <string_view>

namespace cb::vouchers {

// The rights name of the voucher list of a document kind ("1" -> "CashReceipt"); "" when the
// kind has no list yet.
std::string RightsNameOfKind(std::string_view doc_type);

// Supervisor level, or the "CHANGENO" group without the "Restrict ChangeNo" right of the
// kind's list.
bool MayChangeNumber(std::string_view doc_type);

// The header in CAT4, read again by its key: false when it is gone, posted or void.
bool HeaderStillChangeable();

}  // namespace cb::vouchers
