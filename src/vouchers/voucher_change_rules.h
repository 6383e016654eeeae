// Who may change a voucher's number and remark, and in which states: the lists decide it for
// their buttons, and the exported number and remark windows test it again themselves.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace cb::vouchers {

// The voucher list of a document kind whose rights decide Change No: its rights name and the
// slot of "Restrict ChangeNo" in its rights list ("1" -> "CashReceipt", slot 6; "8" ->
// "IssueChecks", slot 8). Kind "5" has two lists under one name: the single-entry list
// (GLO:RECEIVECHECK 1 and the suite's single-entry variant) keeps the right in slot 8, the
// standard list in slot 10. nullopt for any other kind.
struct ChangeNoRights {
    std::string name;
    int restrict_slot;
};
std::optional<ChangeNoRights> ChangeNoRightsOfKind(std::string_view doc_type);

// Supervisor level, or the "CHANGENO" group with Access and without the "Restrict ChangeNo"
// right of the kind's list.
bool MayChangeNumber(std::string_view doc_type);

// The header in CAT4, read again by its key: false when it is gone, posted or void.
bool HeaderStillChangeable();

}  // namespace cb::vouchers
