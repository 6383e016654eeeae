// MT_Detail4: the compact line form of one fixed line of a single-entry receipt of customer
// checks, a member of VoucherLineForm. The single-entry header form calls it with
// GlobalRequest change, the voucher in CAT4 and the line's key (the fixed position 1 to 10 in
// CA_DetSys) in CAT2; a position without its line yet gets one when the form opens. It
// changes or views the line (insert and delete are refused); the answer is GlobalResponse.
// Lines 1 to 7 take customer lists that pass the customer's GL group, lines 8 to 10 free lists.
#pragma once

void MT_Detail4();

namespace cb {
// Registers MT_Detail4 as the line form of that name (the host does it at start-up).
void RegisterSingleEntryLineForm();
}  // namespace cb
