// The database routines of the cash and bank accounts' bank loans.
//
//   CA_PFCLApplied(account): the credit already applied on a bank-loan account, the proposed
//   amounts of the projects it finances.
//   CA_PFCLRemainMaster(account, credit limit): the credit that remains under that limit,
//   the limit less the applied credit.
//   CA_InsertProjectFinHistory(session, account): writes the account's history rows, one per
//   financed project, under the session number.
//   CA_PFProjectLoanBalance(project, site, voucher, line): the loan the project still gives,
//   its proposed amount less the amounts of its other lines on bank disbursements that are
//   not void; an unknown project is an error.
#pragma once

namespace cb::db {

// Registers the routines (once; later calls do nothing). Safe from any thread.
void RegisterCashRoutines();

}  // namespace cb::db
