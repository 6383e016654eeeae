// Reads of the reconciliation's two fields go through the carrier, so the thread's CATRHDR
// buffer, which holds the form's voucher, is left as it is.
#include "vouchers/bank_reconciliation.h"

#include <string>

#include "platform/bruma/carrier.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/db/quote.h"
#include "platform/runtime/message.h"

namespace cb::vouchers {

using namespace cb::bruma;

std::optional<Reconciliation> StoredReconciliation(std::string_view site, std::int32_t sys) {
    SqlCarrierView view(kSlotInt, kSlotDate, SqlReaction::Untitled);
    if (view.Run("select isnull(Reconciled,0), BankDate from DBA.CATRHdr where SiteID=" + db::SqlText(site) +
                     " and CATRSys=" + db::SqlInt(sys),
                 SqlReaction::Untitled) != 0) {
        return std::nullopt;
    }
    Reconciliation r;
    if (view.Next() == 0) {
        r.reconciled = static_cast<std::int16_t>(DUM.IntSlot);
        r.bank_date = DUM.DateSlot;
    }
    return r;
}

bool MayUnapproveBankVoucher() {
    const std::optional<Reconciliation> stored = StoredReconciliation(CAT4.SiteID.str(), CAT4.CATRSys);
    if (!stored) return false;
    if (!stored->Begun()) return true;
    cb::Message("Cannot unapprove !|This transaction has been reconciled", "Warning", cb::Icon::Exclamation);
    return false;
}

void ClearReconciliation() {
    CAT4.Reconciled = 0;
    CAT4.BankDate = Date();
}

}  // namespace cb::vouchers
