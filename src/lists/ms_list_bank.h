// MS_ListBank: the bank pick list of the module defaults windows, over every bank of CABANKS.
// The caller puts the current bank in CAB.BankID, sets GlobalRequest to 4 and calls it;
// completed leaves the chosen bank in CAB, cancelled leaves the caller's value to the caller.
#pragma once

void MS_ListBank();
