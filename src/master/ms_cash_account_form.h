// MS_CashAccountForm: the form of one cash or bank account. Opened by MS_CashAccount with the
// request in GlobalRequest and the account in the CAC3 buffer; the answer is GlobalResponse.
#pragma once

#include <string>

void MS_CashAccountForm();

namespace cb::cash {

// The exception-log text of a changed credit limit and/or due date ("" when neither changed).
struct LoanChange {
    std::string login;
    std::string code;
    std::string old_limit, new_limit;  // plain numbers, "" when the limit is unchanged
    std::string old_due, new_due;      // day-month-year with dashes, "" when unchanged
};
std::string ExceptionLogText(const LoanChange& change);

}  // namespace cb::cash
