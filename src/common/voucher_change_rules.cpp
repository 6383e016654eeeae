/*
 * Decides whether a voucher may be changed, by the user's rights and by the voucher's stored
 * state, and words the refusal. The state tests read the header again through CATRHDR's KEY1, so
 * the key fields in CAT4 must be set before the call, and the record read then replaces what the
 * buffer held. Both StoredStateStops and AskChange answer with a VoucherChange, which TellRefusal
 * turns into a message; Done means that nothing stood in the way.
 */
#include "common/voucher_change_rules.h"

#include <cctype>

#include "common/rights.h"
#include "common/suite_setup.h"
#include "platform/access/access.h"
#include "platform/bruma/carrier.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/bruma/tables/dummytotals.h"
#include "platform/bruma/voucher_library.h"
#include "platform/runtime/message.h"
#include "platform/runtime/text.h"

namespace cb::vouchers {

// The match is exact, so a kind with a trailing blank finds no rights.
std::optional<ChangeNoRights> ChangeNoRightsOfKind(std::string_view doc_type) {
    if (doc_type == "1") return ChangeNoRights{"CashReceipt", 6};
    if (doc_type == "2") return ChangeNoRights{"CashDisbursement", 6};
    if (doc_type == "3") return ChangeNoRights{"BankReceipt", 6};
    if (doc_type == "4") return ChangeNoRights{"BankDisbursement", 6};
    if (doc_type == "5") {
        // The variant is asked for only when RECEIVECHECK is 1, and an unknown variant counts as
        // the standard list, slot 10.
        const bool single_entry = GLO.RECEIVECHECK == 1 && cb::SingleEntryVariant().value_or(false);
        return ChangeNoRights{"ReceiveChecks", single_entry ? 8 : 10};
    }
    if (doc_type == "6") return ChangeNoRights{"DepositRecChecks", 8};
    if (doc_type == "7") return ChangeNoRights{"CancelIssuedChecks", 8};
    if (doc_type == "8") return ChangeNoRights{"IssueChecks", 8};
    if (doc_type == "9") return ChangeNoRights{"CashSettle", 8};
    return std::nullopt;
}

bool MayChangeNumber(std::string_view doc_type) {
    // Tested before the kind is looked up, so a supervisor passes even for a kind that has no
    // rights entry.
    if (cb::SupervisorLevel()) return true;
    const std::optional<ChangeNoRights> rights = ChangeNoRightsOfKind(doc_type);
    if (!rights) return false;
    std::string group = ClipCopy(GLO.CURRENTUSERGROUP.str());
    for (char& c : group) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::uint32_t mask = ds_Allowed(AppNumQueue, rights->name);
    // The restricting right works in reverse: holding it takes the change away. An empty mask
    // passes that test but fails the Access test, so a user without any right is refused.
    return group == "CHANGENO" && (mask & cb::RightBit(rights->restrict_slot)) == 0 &&
           (mask & cb::kAccessRight) != 0;
}

bool HeaderStillChangeable() {
    // A nonzero result means the header could not be read, and CAT4 must not be judged then.
    if (Access::CATRHDR.GetByKey(CATRHDR_Record::KEY1) != 0) return false;
    return CAT4.Posted == 0 && CAT4.Void_ == 0;
}

using cb::db::VoucherChange;
using namespace cb::bruma;

VoucherChange StoredStateStops(VoucherAction action) {
    if (Access::CATRHDR.GetByKey(CATRHDR_Record::KEY1) != 0) return VoucherChange::Gone;
    // Unposting is settled before the void and posted tests, because a posted voucher is just what
    // it needs; the Posted test below would refuse it.
    if (action == VoucherAction::Unpost)
        return CAT4.Posted == 0 ? VoucherChange::NotPosted : VoucherChange::Done;
    if (CAT4.Void_ != 0) return VoucherChange::Void;
    if (CAT4.Posted != 0) return VoucherChange::Posted;
    // Approval stops only voiding. The details are asked only when the header itself is not
    // approved, so one approved detail is enough to refuse.
    if (action == VoucherAction::Void &&
        (CAT4.Approved == 1 || GetDetailApproved(CAT4.SiteID.str(), CAT4.CATRSys, "CA") != 0)) {
        return VoucherChange::InApproval;
    }
    // Reached only for a voucher neither void nor posted. Approve and Remark have no further test
    // and end in Done.
    if (action == VoucherAction::Post && CAT4.Approved != 1) return VoucherChange::NotApproved;
    return VoucherChange::Done;
}

// Two switches build the sentence: the first picks the ending for the action, the second the
// cause. When the other workstation did the very same thing, the text says so instead: Void
// finding Void gives "The voucher was voided meanwhile at another workstation; nothing was
// changed."
std::string RefusalText(VoucherAction action, VoucherChange found) {
    if (found == VoucherChange::Done) return {};
    // What the action would have done, for the sentences that name it.
    const char* not_done = "it is not changed.";
    switch (action) {
        case VoucherAction::Approve:
            not_done = "it is not approved.";
            break;
        case VoucherAction::Void:
            not_done = "it is not voided.";
            break;
        case VoucherAction::Post:
            not_done = "it is not posted.";
            break;
        case VoucherAction::Unpost:
            not_done = "it is not unposted.";
            break;
        case VoucherAction::Remark:
            not_done = "its remark is not changed.";
            break;
    }
    const std::string elsewhere = " meanwhile at another workstation; nothing was changed.";
    switch (found) {
        case VoucherChange::Done:
            return {};
        case VoucherChange::Gone:
            return std::string("The voucher was deleted meanwhile; ") + not_done;
        case VoucherChange::Void:
            // For a remark, void and posted both leave the switch and share the sentence after it.
            if (action == VoucherAction::Remark) break;
            if (action == VoucherAction::Void) return "The voucher was voided" + elsewhere;
            return std::string("The voucher was voided meanwhile; ") + not_done;
        case VoucherChange::Posted:
            if (action == VoucherAction::Remark) break;
            if (action == VoucherAction::Post) return "The voucher was posted" + elsewhere;
            if (action == VoucherAction::Void)
                return "The voucher was approved or posted meanwhile; it is not voided.";
            return std::string("The voucher was posted meanwhile; ") + not_done;
        case VoucherChange::InApproval:
            if (action == VoucherAction::Void)
                return "The voucher was approved or posted meanwhile; it is not voided.";
            return std::string("The voucher was approved meanwhile; ") + not_done;
        case VoucherChange::StepApproved:
            return "This approval was given" + elsewhere;
        case VoucherChange::NoStep:
            return "Approval record not found.";
        case VoucherChange::NotApproved:
            return std::string("The voucher was unapproved meanwhile; ") + not_done;
        case VoucherChange::NotPosted:
            return "The voucher was unposted" + elsewhere;
    }
    return "The remark of a posted or void voucher cannot be changed.";
}

// The result is true when the action was refused, so a caller can stop on it.
bool TellRefusal(VoucherAction action, VoucherChange found) {
    if (found == VoucherChange::Done) return false;
    cb::Message(RefusalText(action, found),
                action == VoucherAction::Remark ? "Change Remark in Header" : "Warning",
                cb::Icon::Exclamation);
    return true;
}

// The statement makes the change itself, so each call runs it once more. Its single row arrives in
// DUM.IntSlot, which is read only after both Run and Next gave 0.
std::optional<VoucherChange> AskChange(const std::string& sql) {
    SqlCarrierView view(kSlotInt, 0, SqlReaction::FileError);
    if (view.Run(sql, SqlReaction::FileError) != 0 || view.Next(SqlReaction::FileError) != 0)
        return std::nullopt;
    const std::int64_t found = DUM.IntSlot;
    // The range is tested before the cast, so no number outside the enumeration gets through.
    // NotPosted serves as the upper bound: a value placed after it would be turned into nullopt
    // until this line follows.
    if (found < 0 || found > static_cast<std::int64_t>(VoucherChange::NotPosted))
        return std::nullopt;
    return static_cast<VoucherChange>(found);
}

}  // namespace cb::vouchers
