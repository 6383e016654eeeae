// The demo company's receive-checks vouchers: one new, one approved and one posted, each with
// a customer's check on its line, written as the module would leave them (the check rows make
// the checks through the database's rules).
#pragma once

#include <string>
#include <vector>

#include "platform/db/connection.h"
#include "platform/runtime/date_time.h"
#include "platform/schema/demo_writer.h"

namespace cb::db {

// After AddVoucherDemo (its approval sets, batch and numbering rows exist).
Status AddReceiveCheckDemo(Connection& db, demo::Writer& w, Date today,
                           const std::vector<std::string>& logins);

}  // namespace cb::db
