// The database's side of the checks: the rules that keep CACHECKS (one row per check number)
// from the check rows of the voucher lines (CACHECKDTL), and the routines the check vouchers
// call by name.
//
// Rules (triggers, on both engines):
// - a row of TransID 1 (receive) or 2 (issue) makes the check, IO 1 or 0, with the row's data,
//   and a change of that row changes the check; the check goes with the last such row;
// - rows of TransID 5 (deposit), 6 (clear), 3 or 4 (cancel) and 7 (re-receive rejected) of a
//   voucher that is not void mark the check deposited (on the voucher's date), cleared (on the
//   voucher's date), cancelled or bounced; the marks follow the rows and the vouchers' void
//   flag, so a row removed or a voucher voided takes its mark away.
//
// Routines:
//   CATRHdr_CheckEntity(site, voucher): the number of the voucher's check rows whose entity is
//     not the header's (0: all agree).
//   CA_CheckClear(site, voucher): 1 once a check of the voucher was taken further by another
//     voucher that is not void (a row of TransID 3 or 4 cancelled, 5 deposited, 6 cleared),
//     else 0.
//   CA_ChangeAmount(site, voucher, period[, currency 1, currency 2]): the voucher moved to the
//     rate period: its standard rate (currency 1 to 2), each line's rates (currency 1 to the
//     line's and to the cash account's currency) and the line amounts derived again from each
//     line's Amount, its check rows' Amount1 and Amount2, and the header's totals. Without the
//     currencies the company's reporting currencies are taken. A rate the period lacks (or a
//     zero one), and a voucher approved, posted, void or in approval, refuse the whole call, so
//     the period and the amounts change together or not at all.
//   QY_EditDeleteLog(module, kind, type, number, login): one row of the edit-and-delete log.
#pragma once

#include <string>
#include <vector>

#include "platform/db/connection.h"

namespace cb::db {

// Registers the routines (once; later calls do nothing). Safe from any thread.
void RegisterCheckRoutines();

// The rules' statements for the engine (run by schema creation after the tables and views).
std::vector<std::string> CheckSchemaStatements(Engine engine);

}  // namespace cb::db
