// MT_SystemGeneratedForm: the form of one system-generated voucher, opened by the
// system-generated voucher list through the header-form registry (request in GlobalRequest,
// voucher in the CATRHDR buffer). A member of the voucher header form template for vouchers
// of every kind: the header is the database's and read-only but for the bank date and the
// couple number; the login's approval row is worked on the Approval tab, and the selected
// line's cost centres and payment allocations are reached from below the sheet. Its lines are
// shown in MT_Detail1 (flag 0).
#pragma once

#include <string>
#include <string_view>

void MT_SystemGeneratedForm();

namespace cb {
// Puts MT_SystemGeneratedForm into the header-form registry (the program does it at start).
void RegisterSystemGeneratedForm();
// The title's name of a document kind ("1" "Cash Receipt" ... "9" "Advance Settlement"); ""
// for any other.
std::string_view SystemVoucherKindCaption(std::string_view doc_type);
}  // namespace cb
