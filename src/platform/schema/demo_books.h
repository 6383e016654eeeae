// The parameter rows of the cash and bank book's reports: the book (2010020) over the current
// period and the window's entity range, the detail (2010021) over the window's account code
// and chosen period, the check status prints (2010030, 2010031, 2010042 to 2010045) over the
// entity the window shows.
#pragma once

#include "platform/schema/demo_writer.h"

namespace cb::db {

void AddBookPrintParameters(demo::Writer& w);

}  // namespace cb::db
