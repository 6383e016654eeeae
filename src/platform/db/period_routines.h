// The database's routines of the period processes and of batch posting: closing, reopening
// and carrying balances forward, the fixed-currency test of the partners' ledger groups, the
// posting and unposting of whole ranges of vouchers, and the count of the vouchers a batch run
// would take, over the same selection the run takes them by; and the copy of the exception
// log's entries that a reading of the log lists.
#pragma once

#include <cstdint>
#include <string>

#include "platform/db/connection.h"

namespace cb::db {

// Registers with the routine registry (once; later calls do nothing):
//   CACreate_ClosePeriod(period, status, login)  CAStatus := 1 closed or 2 permanently closed,
//       refused unless the period is open (closed, for 2), has no unposted voucher that is not
//       void, has a next period, and its previous period is closed (permanently, for 2)
//   CACreate_ReopenPeriod(period, login)  CAStatus := 0 of a closed (1) period whose next
//       period is open and which the ledger has open (GLStatus 0)
//   CheckCOAFixedAcc(module) -> the number of accounts with a fixed currency in the ledger
//       groups of 'AP' or 'AR' ('IN' and any other module have none here)
//   CA_TransferBalance(period)  the beginning balances of period + 1 replaced by the ending
//       balances of period (beginning plus the posted, not void movements of the period)
//   QY_CheckTrType(module, kind, login, type) -> 1 when the login may use the type
//   CA_BatchCount(selection, login, from date, to date, from type, to type, from no, to no,
//       from entity, to entity) -> the number of vouchers of the selection in the ranges
//   CA_BatchPost(login, batch, from date, to date, from type, to type, from no, to no,
//       from entity, to entity) -> the vouchers posted; each by CA_ManualPost on its own,
//       a voucher that cannot be posted is left whole
//   CA_BatchUnpost(login, from date, ..., to entity) -> the vouchers unposted, likewise
//   QY_InsertTempExceptionLog(from date, to date, login, module) -> a new session, under which
//       the module's exception-log entries of the dates are copied into QYTEMPEXCEPTIONLOG
// Every one runs in one transaction and refuses (error 90 with the reason) rather than report
// a check it could not make as passed.
void RegisterPeriodRoutines();

// The selections of CA_BatchCount (its first argument).
enum class BatchSelection : std::int64_t {
    ApprovedUnposted = 1,    // what a batch post posts
    UnapprovedUnposted = 2,  // what it cannot post: not approved yet
    Posted = 3,              // what a batch unpost unposts, void or not
};

// Refuses (error 90 naming `routine`) a change of a voucher of `period` unless the module has
// the period open (CAStatus 0). A period without a row is not refused: no close can reach it.
Status PeriodOpenForChange(Connection& db, const char* routine, std::int64_t period);

}  // namespace cb::db
