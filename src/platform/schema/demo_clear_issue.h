// The demo company's clearing of an issued check waiting for approval: an approved
// issue-checks voucher with two checks, and a clear-or-cancel voucher (type CIC) that clears
// the first of them and is not yet approved, written as the module would leave them.
#pragma once

#include <string>
#include <vector>

#include "platform/db/connection.h"
#include "platform/runtime/date_time.h"
#include "platform/schema/demo_writer.h"

namespace cb::db {

// After AddIssueCheckDemo (the vouchers take the next numbers of the site and of the types'
// counters).
Status AddClearIssueDemo(Connection& db, demo::Writer& w, Date today,
                         const std::vector<std::string>& logins);

}  // namespace cb::db
