// What the server benches share: the throw-away schema a bench fills and drops.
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

// Makes `schema` afresh on the server and gives the connection text that works in it (its
// search path); empty when the schema cannot be made.
inline std::string FreshSchema(const std::string& server, const std::string& schema) {
    Admin(server, "DROP SCHEMA IF EXISTS " + schema + " CASCADE");
    if (!Admin(server, "CREATE SCHEMA " + schema)) return {};
    return server + (server.find("://") != std::string::npos
                         ? std::string(server.find('?') == std::string::npos ? "?" : "&") +
                               "options=-csearch_path%3D" + schema
                         : " options='-csearch_path=" + schema + "'");
}

}  // namespace cb::bench
