// MS_BankAccountSelect: the bank accounts (cash-account kind 2) that are not blocked. Called
// with GlobalRequest 4; completed leaves the chosen row in CAC3 and GLC7.
#pragma once

void MS_BankAccountSelect();
