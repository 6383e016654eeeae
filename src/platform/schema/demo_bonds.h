// The demo company's surety bonds: the bond contra lists, one group with two collateral in
// two currencies, and three bonds: entered, disbursed, and disbursed and received, whose bank
// vouchers are made by the bond routines as the bank windows make them.
#pragma once

#include <string>
#include <vector>

#include "platform/db/connection.h"
#include "platform/runtime/date_time.h"
#include "platform/schema/demo_writer.h"

namespace cb::db {

// After AddBankReceiptDemo (the bank types, rates and periods exist).
Status AddBondDemo(Connection& db, demo::Writer& w, Date today,
                   const std::vector<std::string>& logins);

}  // namespace cb::db
