// The demo company's bank receipts beside the one the voucher demo makes: one of each state
// the bank receipt list shows (new, in approval, posted, reconciled, void), written as the
// module would leave them.
#pragma once

#include <string>
#include <vector>

#include "platform/db/connection.h"
#include "platform/runtime/date_time.h"
#include "platform/schema/demo_writer.h"

namespace cb::db {

// After AddVoucherDemo (its approval sets, invoices, batch and numbering rows exist).
Status AddBankReceiptDemo(Connection& db, demo::Writer& w, Date today,
                          const std::vector<std::string>& logins);

}  // namespace cb::db
