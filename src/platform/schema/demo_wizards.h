// The check wizards' demo: a wizard list on each bank account and checks waiting in each
// wizard's state, all effective today.
#pragma once

#include <string>
#include <vector>

#include "platform/db/connection.h"
#include "platform/runtime/date_time.h"
#include "platform/schema/demo_writer.h"

namespace cb::db {

// After the receipts, deposits and issues of the demo (their types and counters exist).
Status AddWizardDemo(Connection& db, demo::Writer& w, Date today,
                     const std::vector<std::string>& logins);

}  // namespace cb::db
