// The demo company's rows that show the employee windows and the project pick list at work:
// an employee another module already names (its ID is then fixed in the employee form), and a
// project whose loan has started beside the one still waiting for it.
#pragma once

#include "platform/runtime/date_time.h"
#include "platform/schema/demo_writer.h"

namespace cb::db {

// Adds them to the company CreateDemoData is writing (its employees and projects exist).
void AddEmployeeDemo(demo::Writer& w, Date today);

}  // namespace cb::db
