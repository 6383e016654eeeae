// What keeps CA_ReconciliationInit short: for every bank account the init keeps (CA_BANKKEPT),
// the database notes each voucher whose movement may have changed since (CA_BANKCHANGE), with
// triggers on both engines on every write the init reads:
//
//   CATRHDR   inserted, deleted, or its key, type, number, void, approval, period, entity,
//             date, references, bank date or reconciled flag changed (the bank date and flag
//             alone changed to what its CA_BANKBALANCE row holds already is no change: the
//             routines that write both write the row first);
//   CATRDTL   a line inserted, deleted, or its key, side or amounts changed;
//   CACHECKDTL a check row inserted, deleted, or its key or check number changed;
//   CATRTYPE  a type inserted, deleted, or its key or cash account changed (each voucher of it).
//
// A voucher is noted under each kept account it may belong to: its type's account before and
// after the write and the account its CA_BANKBALANCE row is held under. A later init reads the
// notes of its account alone (an index range), brings those rows up to date and takes the notes
// away, so with nothing changed it reads no voucher.
#pragma once

#include <string>
#include <vector>

#include "platform/db/connection.h"

namespace cb::db {

// The triggers (sent once per start: the connection replaces one whose text changed).
std::vector<std::string> ReconciliationChangeStatements(Engine engine);

}  // namespace cb::db
