// MT_ReconcileEntryBegin: the bank's balance at the beginning of the current period for the
// bank account whose COAID the text argument writes, stored in CA_BEGINBALANCE on OK. Started
// by the workspace on a thread of its own.
#pragma once

#include <string>

void MT_ReconcileEntryBegin(const std::string& account);
