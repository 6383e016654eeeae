// The demo company's deposits of received checks: one waiting for approval and one approved,
// each with one line to E01's BCA account carrying one check of an approved or posted demo
// receipt, written as the module would leave them.
#pragma once

#include <string>
#include <vector>

#include "platform/db/connection.h"
#include "platform/runtime/date_time.h"
#include "platform/schema/demo_writer.h"

namespace cb::db {

// After AddReceiveCheckDemo (the checks it receives exist).
Status AddDepositDemo(Connection& db, demo::Writer& w, Date today,
                      const std::vector<std::string>& logins);

}  // namespace cb::db
