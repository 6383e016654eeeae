// MT_CustomerBank: the pick list of one customer's bank accounts, for a check row's bank and
// account number. Every account of the customer is offered, a blocked one marked by an icon;
// the caller sets GlobalRequest to 4 and calls it with the customer ID; completed leaves the
// row in ARCB (and its bank's ID in CAB).
#pragma once

#include <string>

void MT_CustomerBank(const std::string& customer);
