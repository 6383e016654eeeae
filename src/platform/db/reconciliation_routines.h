// The database routines of bank reconciliation, each in one transaction:
//
//   CA_ReconciliationInit(account, period)  the account's bank movements up to the period in
//       CA_BANKBALANCE: the approved movements of VCA_BOOKDETAIL, their check numbers, bank
//       date and flag from the voucher; a row is added, brought up to date or removed as its
//       voucher changed. Match state and identifier are kept; a matched or confirmed row is
//       left as its match holds it. An account's first init reads every voucher and keeps the
//       account; a later one reads only the vouchers the database noted as changed since
//       (platform/db/reconciliation_changes.h), so with nothing changed it reads an index.
//   CA_ReconcileMatch(account [, period])  the ticked statement lines and movements of the
//       account become one match (state 2, a new identifier), once their sums agree again here:
//       receipts with debits, disbursements with credits. The movements and their vouchers are
//       reconciled with the latest bank date of the match's lines, not before the period's
//       first day; a match without lines takes the period's last day.
//   CA_ReconcileConfirm(account)  the account's matches confirmed (state 2 to 3).
//   CA_ReconcileReverse(account, identifier)  an unconfirmed match of that account undone:
//       its rows open again, identifier, bank dates and flags cleared (the vouchers' too).
//   CA_ReconcileBankDate(site, voucher, date, writer [, login [, flag]])  a voucher's bank date
//       and flag and its movement's written together; the movement read again here first.
//       Writer 1 (a bank date saved in the workspace) refuses a ticked, matched or reconciled
//       movement; writer 2 (the bank date window) and 3 (the voucher's bank date form, which
//       also names the login that changed it and tells CA_FlagRecon of a date given) refuse a
//       matched or confirmed one. Writer 4 (a voucher header form, in the transaction that
//       wrote its header) gives its own reconciled flag: a movement with that date and flag,
//       or none, is left alone; another is brought along as by writer 2. No date (NULL)
//       removes the bank date; the flag is the date's unless writer 4 gives one.
//   CA_FlagRecon(couple number)  accepted and left without effect (docs/reconciliation.md).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/db/connection.h"

namespace cb::db {

// Registers the routines (once; later calls do nothing). Safe from any thread.
void RegisterReconciliationRoutines();

// The match identifier numbered n ("M000000001"): fixed width, so the greatest stored one is
// the latest.
std::string MatchIdentifier(std::int64_t n);

// The voucher header's storage on the server: new rows fill its pages to kHeaderFillFactor
// percent only, so a match or a reversal rewriting the bank date and flag of every voucher on a
// page finds room for the new versions there (a version on another page takes a new entry in
// each of the header's fourteen indexes; one on its own page none). Half a page: the vouchers a
// match takes may be all the rows of their pages. Set once: a start that finds the setting in
// force sends nothing. It counts for the pages written from then on (an existing table keeps
// its full pages until they are rewritten). Nothing on SQLite, which rewrites a row in place.
inline constexpr int kHeaderFillFactor = 50;
std::vector<std::string> ReconciliationStorageStatements(Engine engine);

// The indexes earlier versions kept for the workspace's summary, whose sums the database now
// keeps itself (reconciliation_sums.h): dropped where a database still has them (both engines;
// a second start finds none). Each named a column a match writes in every one of its rows.
std::vector<std::string> ReconciliationDroppedIndexStatements();

}  // namespace cb::db
