// Indexes of the lists' orders that a column's own order cannot give, made by schema creation.
#pragma once

#include <string>
#include <vector>

#include "platform/db/connection.h"

namespace cb::db {

// The statements for the engine: on SQLite the voucher lists' Amount order, which sorts by
// the exact amount key (cb_amount_key, the program's function), gets an index on that key
// beside the column's own (the server orders the column itself, which its own index serves).
std::vector<std::string> ListIndexStatements(Engine engine);

// The orders of a voucher list of every kind (the system-generated vouchers), whose filter
// fixes the period but not the kind, so the kind-led indexes serve none of its orders: one
// index per order on a header column, led by the period and ending in the voucher key. The
// date's order is the pending approval list's index (CATRHDR's PendingDate_). Both engines.
std::vector<std::string> AnyKindListIndexStatements(Engine engine);

}  // namespace cb::db
