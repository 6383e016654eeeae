// The demo company's system-generated vouchers: vouchers the database makes on its own types
// (System_ 1) of cash receipts, bank receipts and bank disbursements, in the current period and
// in the states their list and the receipt lists' System Generated tab show: approved and
// posted, in approval with a row for each demo login, reconciled with a bank date, and a new
// one with an allocated line.
#pragma once

#include <string>
#include <vector>

#include "platform/db/connection.h"
#include "platform/runtime/date_time.h"
#include "platform/schema/demo_writer.h"

namespace cb::db {

// After AddVoucherDemo (its approval sets, invoices and numbering exist) and once the system
// types are written.
Status AddSystemVoucherDemo(Connection& db, demo::Writer& w, Date today,
                            const std::vector<std::string>& logins);

}  // namespace cb::db
