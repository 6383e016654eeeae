// MS_CashAccountSelect: the cash or bank accounts a transaction type of `document_kind` may
// post to (not blocked, system-account kind 6, the cash-account kind the document kind needs).
// Called with GlobalRequest 4; completed leaves the chosen row in CAC3 and GLC7.
#pragma once

#include <string>

void MS_CashAccountSelect(const std::string& document_kind);
