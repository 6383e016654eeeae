// MT_Detail1: the line form of the vouchers that pay out or move checks (cash and bank
// disbursements "2" and "4", receive checks "5", deposits "6", cleared or cancelled issued
// checks "7", issue checks "8", and the system-generated vouchers' lines), a member of
// VoucherLineForm. The header form calls it with the request in GlobalRequest, the header in
// CAT4 and, but for insert, the line in CAT2; the answer is GlobalResponse. The argument is
// the disbursement flag: 1 from the cash and bank disbursement and issue-check forms, 0 from
// the others; with 1 a line on a free contra list takes no cash or bank account. The header
// forms find it by name in the line-form registry (common/header_forms.h).
#pragma once

#include <cstdint>

void MT_Detail1(std::uint8_t disbursement_flag);

namespace cb {
// Registers MT_Detail1 as the line form of that name (the host does it at start-up).
void RegisterDisbursementLineForm();
}  // namespace cb
