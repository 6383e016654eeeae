// MT_ListCheck: the pick list of open checks, a member of the select-list template. The
// check form opens it with GlobalRequest select, the voucher in the CATRHDR buffer and the
// row being entered in CACHECKDTL; it lists the checks of the voucher's entity, in the row's
// direction (received for a deposit, issued otherwise), received or issued on an approved
// voucher that is not void and not gone further, and effective on the voucher's date unless
// the row cancels an issued check (`clear_flag` 0 on a kind "7" voucher). On Select the check
// is in the CACHECKS buffer.
#pragma once

#include <cstdint>
#include <string>

void MT_ListCheck(std::int16_t clear_flag);

namespace cb::checks {
// The list's filter for the voucher in CAT4 and the row in CAC4, as the list builds it.
std::string OpenCheckFilter(std::int16_t clear_flag);
}  // namespace cb::checks
