// MT_ReconcileUnmatch: what one match joined, the statement lines and the bank transactions
// with their totals, and "Unmatch", which reverses it through CA_ReconcileReverse. Started by
// the workspace on a thread of its own with UnmatchArgument: the workspace's account and the
// match identifier, since a match is reversed only on the account it was made on.
#pragma once

#include <cstdint>
#include <string>

void MT_ReconcileUnmatch(const std::string& argument);

// "<account>|<identifier>".
std::string UnmatchArgument(std::int32_t account, const std::string& identifier);
