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
    PQclear(PQexec(c, "SET client_min_messages = warning"));
    PGresult* r = PQexec(c, sql.c_str());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    if (!ok) std::fprintf(stderr, "%s: %s", sql.c_str(), PQerrorMessage(c));
    PQclear(r);
    PQfinish(c);
    return ok;
}

// The connection text that works in `schema` of the server (its search path).
inline std::string SchemaConninfo(const std::string& server, const std::string& schema) {
    return server + (server.find("://") != std::string::npos
                         ? std::string(server.find('?') == std::string::npos ? "?" : "&") +
                               "options=-csearch_path%3D" + schema
                         : " options='-csearch_path=" + schema + "'");
}

// Makes `schema` afresh on the server and gives the connection text that works in it (its
// search path); empty when the schema cannot be made.
inline std::string FreshSchema(const std::string& server, const std::string& schema) {
    Admin(server, "DROP SCHEMA IF EXISTS " + schema + " CASCADE");
    if (!Admin(server, "CREATE SCHEMA " + schema)) return {};
    return SchemaConninfo(server, schema);
}

// Whether `name` is a plain lower-case name the server takes unquoted (a schema the bench
// names from its command line goes into statements only so).
inline bool PlainName(const std::string& name) {
    if (name.empty() || name.size() > 60 || (name[0] >= '0' && name[0] <= '9')) return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

// The first column of the first row `sql` gives on `c` ("" when none, or on failure: the
// server's message on stderr).
inline std::string Value(PGconn* c, const std::string& sql) {
    PGresult* r = PQexec(c, sql.c_str());
    std::string v;
    if (PQresultStatus(r) != PGRES_TUPLES_OK && PQresultStatus(r) != PGRES_COMMAND_OK)
        std::fprintf(stderr, "%s: %s", sql.c_str(), PQerrorMessage(c));
    else if (PQntuples(r) > 0 && PQnfields(r) > 0)
        v = PQgetvalue(r, 0, 0);
    PQclear(r);
    return v;
}

}  // namespace cb::bench
