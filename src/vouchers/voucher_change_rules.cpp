/*
 * Answers two separate questions about changing a voucher: whether the signed-in user may, from
 * globals and rights, and whether the stored header still allows it; neither test calls the other.
 */
#include "vouchers/voucher_change_rules.h"

#include <cctype>

#include "common/rights.h"
#include "frame/ms_set_default_rules.h"
#include "platform/access/access.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/tables/ca_vouchers.h"

namespace cb::vouchers {

std::optional<ChangeNoRights> ChangeNoRightsOfKind(std::string_view doc_type) {
    if (doc_type == "1") return ChangeNoRights{"CashReceipt", 6};
    if (doc_type == "2") return ChangeNoRights{"CashDisbursement", 6};
    if (doc_type == "3") return ChangeNoRights{"BankReceipt", 6};
    if (doc_type == "4") return ChangeNoRights{"BankDisbursement", 6};
    if (doc_type == "5") {
        // An unknown variant counts as the standard list, so slot 10 applies.
        const bool single_entry = GLO.RECEIVECHECK == 1 && cb::frame::SingleEntryVariant().value_or(false);
        return ChangeNoRights{"ReceiveChecks", single_entry ? 8 : 10};
    }
    if (doc_type == "6") return ChangeNoRights{"DepositRecChecks", 8};
    if (doc_type == "7") return ChangeNoRights{"CancelIssuedChecks", 8};
    if (doc_type == "8") return ChangeNoRights{"IssueChecks", 8};
    if (doc_type == "9") return ChangeNoRights{"CashSettle", 8};
    return std::nullopt;
}

bool MayChangeNumber(std::string_view doc_type) {
    // Supervisors pass before the kind is looked up, so even an unlisted kind gives true.
    if (cb::SupervisorLevel()) return true;
    const std::optional<ChangeNoRights> rights = ChangeNoRightsOfKind(doc_type);
    if (!rights) return false;
    std::string group = GLO.CURRENTUSERGROUP.str();
    while (!group.empty() && group.back() == ' ') group.pop_back();
    // With padding cut and case folded, "ChangeNo  " matches "CHANGENO" below.
    for (char& c : group) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::uint32_t mask = ds_Allowed(AppNumQueue, rights->name);
    // The restrict bit takes the permission away: for kind "2", Access with slot 6 set gives
    // false.
    return group == "CHANGENO" && (mask & cb::RightBit(rights->restrict_slot)) == 0 &&
           (mask & cb::kAccessRight) != 0;
}

bool HeaderStillChangeable() {
    // The read replaces CAT4 with the stored row, so unsaved edits there are lost; a failed read
    // counts as not changeable.
    if (Access::CATRHDR.GetByKey(CATRHDR_Record::KEY1) != 0) return false;
    return CAT4.Posted == 0 && CAT4.Void_ == 0;
}

}  // namespace cb::vouchers
