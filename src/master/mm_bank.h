// MM_Bank: the bank list, the model member of the SQL list window. Opened by the host's menu
// to maintain banks, and with GlobalRequest 4 by a form that picks a bank (the chosen bank is
// then in CAB.BankID).
#pragma once

void MM_Bank();
