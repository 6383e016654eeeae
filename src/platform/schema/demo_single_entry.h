// The contra lists of the single-entry receipt of customer checks: seven customer lists for
// the receivable positions 1 to 7 (the customers' checks, booked on the deferred-payment
// account the demo's receivables setup asks for) and three free lists for the positions 8 to
// 10 (cash and a transfer received beside the checks, and a rounding difference). A user sets
// them as the ten defaults in the module defaults window.
#pragma once

#include <string>

#include "platform/runtime/date_time.h"
#include "platform/schema/demo_writer.h"

namespace cb::db {

void AddSingleEntryListsDemo(demo::Writer& w, Date today, const std::string& creator);

}  // namespace cb::db
