// MM_TransactionType: the list of the module's transaction types, opened by the host's menu.
// Its buttons open the type form, copy one type's users to another and show a type's counters.
#pragma once

void MM_TransactionType();
