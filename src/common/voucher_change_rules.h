// Who may change a voucher's number and remark, and in which states: the lists decide it for
// their buttons, and the exported number and remark windows test it again themselves. And
// what the user is told when the stored voucher no longer allows a change the window offered
// (another workstation acted first, or the row shown was older than the voucher).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/db/voucher_routines.h"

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

// The changes of a voucher's state that the lists and their windows make.
enum class VoucherAction { Approve, Void, Post, Unpost, Remark };

// The header read again by its key into CAT4, and what of its stored state stops `action`
// (Done: nothing does; the approval step itself is the database routine's to test).
db::VoucherChange StoredStateStops(VoucherAction action);

// Why `action` changed nothing, as the user is told; "" for Done.
std::string RefusalText(VoucherAction action, db::VoucherChange found);

// Shows RefusalText in a "Warning" box (exclamation); false, and nothing shown, for Done.
bool TellRefusal(VoucherAction action, db::VoucherChange found);

// Sends one of the database's state changes ("Select DBA.CA_VoidVoucher(...)") and reads what
// it found; nullopt when the statement failed (the driver's message was shown in a "File
// Error" box) or gave a result no change has.
std::optional<db::VoucherChange> AskChange(const std::string& sql);

}  // namespace cb::vouchers
