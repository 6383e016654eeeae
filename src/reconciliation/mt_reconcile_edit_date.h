// MT_ReconcileEditDate: the bank date of the bank transaction of the voucher numbered
// `transaction_no`, given, changed or removed ("Delete Bank Date"). Started by the workspace
// on a thread of its own, without a request.
#pragma once

#include <string>

void MT_ReconcileEditDate(const std::string& transaction_no);
