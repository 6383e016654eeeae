// Creation of the database's schema: every table, index and view the data library declares
// (the headers of platform/bruma/tables/all.h and any other declaration linked in).
#pragma once

#include "platform/db/connection.h"

namespace cb::db {

// Creates what is missing and leaves what exists untouched, so it can run on every start.
// Tables and their indexes come first, then the views, which may read any table, then the
// triggers of the database's own rules. All of it
// or none: a failure rolls back and comes back as error 90 with the engine's message.
Status CreateSchema(Connection& db);

}  // namespace cb::db
