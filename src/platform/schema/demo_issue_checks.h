// The demo company's issue-checks vouchers: one new, one approved, one posted whose checks were
// later cleared and cancelled by a clear-or-cancel voucher, and a new employee advance, each
// with its check on its line, written as the module would leave them (the check rows make the
// checks through the database's rules).
#pragma once

#include <string>
#include <vector>

#include "platform/db/connection.h"
#include "platform/runtime/date_time.h"
#include "platform/schema/demo_writer.h"

namespace cb::db {

// After AddReceiveCheckDemo (the vouchers take the next numbers of the site).
Status AddIssueCheckDemo(Connection& db, demo::Writer& w, Date today,
                         const std::vector<std::string>& logins);

}  // namespace cb::db
