// The vouchers of the demo company: approval sets of each kind with their approvers among the
// demo logins, numbering rows, open invoice schedules, cost centres, and vouchers of the
// current period in every state (new, in approval, approved, posted, void).
#pragma once

#include <string>
#include <vector>

#include "platform/db/connection.h"
#include "platform/db/demo_writer.h"
#include "platform/runtime/date_time.h"

namespace cb::db {

// Adds them to the company CreateDemoData is writing (its master data exists); the approval
// rows and the posting come from the database's own routines, as they would in use.
Status AddVoucherDemo(Connection& db, demo::Writer& w, Date today, const std::vector<std::string>& logins);

}  // namespace cb::db
