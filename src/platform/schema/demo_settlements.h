// The demo company's employee advances and their settlements: advances paid out by cash
// disbursement and approved and posted, one still wholly open, one partly settled by a new
// settlement, and one settled down to a small remainder that the advance write-off clears.
#pragma once

#include <string>
#include <vector>

#include "platform/db/connection.h"
#include "platform/runtime/date_time.h"
#include "platform/schema/demo_writer.h"

namespace cb::db {

// After AddVoucherDemo (its approval sets, batch and numbering rows exist).
Status AddSettlementDemo(Connection& db, demo::Writer& w, Date today,
                         const std::vector<std::string>& logins);

}  // namespace cb::db
