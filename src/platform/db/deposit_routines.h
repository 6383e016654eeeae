// The database's side of the deposits of received checks: the two questions the deposit form
// asks before an unapprove, and the rule that a check is deposited once.
//
// Routines:
//   CA_CheckReject(site, voucher): the number of the voucher's checks that came back rejected
//     (a row of TransID 7 of the same check number on a voucher that is not void); 0 none.
//   CA_CheckReturnAllocation(site, voucher): the number of allocations still in place that
//     were made from the voucher's lines when it was posted (an allocation whose TrNo is the
//     receivable or payable transaction a line made); 0 none.
//
// Rule (a trigger on both engines): a row of TransID 5 (deposit) is refused while the same
// check number has another row of TransID 5 on a voucher that is not void, so a check lies
// on one deposit at a time; a deposit voided gives its checks free again.
#pragma once

#include <string>
#include <vector>

#include "platform/db/connection.h"

namespace cb::db {

// Registers the routines (once; later calls do nothing). Safe from any thread.
void RegisterDepositRoutines();

// The rule's statements for the engine (run by schema creation after the check rules).
std::vector<std::string> DepositSchemaStatements(Engine engine);

}  // namespace cb::db
