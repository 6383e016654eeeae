/*
 * Turns database questions into optional answers and compares logins. VoucherHasLines builds its
 * SQL from the key held in CAT4 and passes it to AskNumber, which runs it through a carrier view
 * and reads the result from the shared DUM.IntSlot. IsCurrentLogin clips and folds both sides with
 * Upper before comparing them.
 */
#include "vouchers/voucher_queries.h"

#include <cctype>

#include "platform/bruma/globals.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/db/quote.h"
#include "platform/runtime/text.h"

namespace cb::vouchers {

using namespace cb::bruma;

std::optional<std::int64_t> AskNumber(const std::string& sql, SqlReaction reaction) {
    SqlCarrierView view(kSlotInt, 0, reaction);
    if (view.Run(sql, reaction) != 0) return std::nullopt;
    view.Next();
    return DUM.IntSlot;
}

std::optional<bool> VoucherHasLines(SqlReaction reaction) {
    // The select gives 1 or no row at all, so a voucher without lines arrives as 0 and becomes
    // false, distinct from nullopt.
    const auto any = AskNumber("Select 1 where exists(select 1 from DBA.CATRDtl where SiteID=" +
                                   db::SqlText(CAT4.SiteID.str()) +
                                   " and CATRSys=" + db::SqlInt(CAT4.CATRSys) + ")",
                               reaction);
    if (!any) return std::nullopt;
    return *any == 1;
}

std::string Upper(std::string_view s) {
    std::string out(s);
    // toupper is undefined for negative char values, so each byte is made unsigned first.
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

bool IsCurrentLogin(std::string_view login) {
    return Upper(Clip(login)) == Upper(Clip(GLO.CURRENTLOGIN.str()));
}

}  // namespace cb::vouchers
