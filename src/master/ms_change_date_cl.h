// MS_ChangeDateCL: the credit limit and due date of a stored bank-loan account. Reads and, on
// OK, writes CreditLimit, CLRemain and LoanDueDate of the caller's CAC3 buffer (the caller
// saves them); returns the current login whichever button closed it. GlobalResponse is 1
// after OK, 2 after Cancel.
#pragma once

#include <string>

std::string MS_ChangeDateCL(const std::string& currency);
