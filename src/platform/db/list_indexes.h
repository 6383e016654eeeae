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

}  // namespace cb::db
