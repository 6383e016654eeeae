// MM_TransactionTypeForm: the form of one transaction type and, on its Users tab, the logins
// allowed to use it. Request in GlobalRequest, the row in the CAT buffer; the answer in
// GlobalResponse.
#pragma once

#include <string>

void MM_TransactionTypeForm();

namespace cb::types {

// The longest counter length of a type with `type_id` numbered by `mode` (0 for manual).
int MaximumCounterLength(const std::string& type_id, const std::string& mode);

}  // namespace cb::types
