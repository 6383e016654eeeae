// MS_BankAccount: the bank-kind cash accounts only, over the second buffer CAC8; opened by the
// host's menu.
#pragma once

void MS_BankAccount();
