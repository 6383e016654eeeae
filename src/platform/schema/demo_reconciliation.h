// The demo company's bank statement for its BCA account of E01: the bank's beginning balance
// of the current period and three statement lines of this month, one of them the interest the
// posted bank receipt books, so a first match can be tried at once.
#pragma once

#include "platform/runtime/date_time.h"
#include "platform/schema/demo_writer.h"

namespace cb::db {

void AddReconciliationDemo(demo::Writer& w, Date today);

// The parameter rows of the two reconciliation reports (2010011, 2010012).
void AddReconciliationPrintParameters(demo::Writer& w);

}  // namespace cb::db
