// The project line of a voucher, asked through the carrier.
#include "lists/mt_getprojectfinancingdetsys.h"

#include "platform/bruma/carrier.h"
#include "platform/bruma/settings.h"
#include "platform/bruma/tables/dummytotals.h"
#include "platform/db/quote.h"

// Finds a voucher's lowest project-contra line with one aggregate query, read back through the DUM
// buffer. The setting is checked first, so no SQL runs while project financing is off. Failure
// gives an empty optional, kept apart from 0.
std::optional<std::int32_t> MT_GETPROJECTFINANCINGDETSYS(const std::string& site,
                                                         std::int32_t voucher) {
    if (cb::bruma::GetConfig("UsePF_and_InvSch", "G", "G", "0") != "1") return 0;
    cb::bruma::SqlCarrierView view(cb::bruma::kSlotInt);
    if (view.Run("select min(a.CA_DetSys) from DBA.CATRDtl as a join DBA.CAContraAccList as b on "
                 "(b.ListID = "
                 "a.ListID) where a.SiteID=" +
                     cb::db::SqlText(site) + " AND a.CATRSys=" + cb::db::SqlInt(voucher) +
                     " AND b.ConnType=4",
                 cb::bruma::SqlReaction::Untitled) != 0) {
        return std::nullopt;
    }
    // A min over no matching rows still returns one row holding null, so that case normally
    // reaches the last return.
    if (view.Next(cb::bruma::SqlReaction::Untitled) != 0) {
        return view.ErrorCode() != 0 ? std::nullopt : std::optional<std::int32_t>(0);
    }
    return DUM.IntSlot;  // a voucher without project lines reads as 0 (SQL null)
}
