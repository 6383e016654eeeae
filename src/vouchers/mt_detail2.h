// MT_Detail2: the line form of cash and bank receipts (document kinds "1" and "3"), a member
// of VoucherLineForm. The header form calls it with the request in GlobalRequest, the header
// in CAT4 and, but for insert, the line in CAT2; the answer is GlobalResponse. The header
// forms find it by name in the line-form registry (common/header_forms.h).
#pragma once

void MT_Detail2();

namespace cb {
// Registers MT_Detail2 as the line form of that name (the host does it at start-up).
void RegisterReceiptLineForm();
}  // namespace cb
