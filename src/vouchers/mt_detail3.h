// MT_Detail3: the line form of the advance settlements (document kind "9"), a member of
// VoucherLineForm. The settlement form calls it with the request in GlobalRequest, the header
// in CAT4 and, but for insert, the line in CAT2; the answer is GlobalResponse. The argument is
// the currency of the advance being settled: the line's AmountCA is in it, and no line may take
// the advance beyond its amount (what the advance's other settlement lines leave open, this
// line's stored amount counting as open). The header forms find it by name in the currency
// line-form registry (common/header_forms.h).
#pragma once

#include <string>

void MT_Detail3(const std::string& currency);

namespace cb {
// Registers MT_Detail3 under its name (the host does it at start-up).
void RegisterSettlementLineForm();
}  // namespace cb
