// MS_CashAccount: the list of every cash and bank account of every entity, with print; opened
// by the host's menu.
#pragma once

void MS_CashAccount();
