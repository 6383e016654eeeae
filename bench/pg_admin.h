// What the server benches share: one statement run on a connection of its own, for the
// throw-away schema a bench fills and drops.
#pragma once

#include <libpq-fe.h>

#include <cstdio>
#include <string>

namespace cb::bench {

// Runs `sql` on a new connection to `conninfo`; false (the server's message on stderr) when
// the server refuses it.
inline bool Admin(const std::string& conninfo, const std::string& sql) {
    PGconn* c = PQconnectdb(conninfo.c_str());
    PGresult* r = PQexec(c, sql.c_str());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    if (!ok) std::fprintf(stderr, "%s: %s", sql.c_str(), PQerrorMessage(c));
    PQclear(r);
    PQfinish(c);
    return ok;
}

}  // namespace cb::bench
