// A schema of a test's own on the PostgreSQL server the test run provides (CB_TEST_PG holds
// its connection string; scripts/test.sh starts a throw-away cluster and sets it). Dropped
// with everything in it when the object goes. Without CB_TEST_PG there is no server: tests
// of the server skip.
#pragma once

#include <libpq-fe.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <random>
#include <stdexcept>
#include <string>

namespace cb::testing {

inline const char* TestServer() {
    const char* url = std::getenv("CB_TEST_PG");
    return url && *url ? url : nullptr;
}

// The engine the database fixtures give: PostgreSQL when CB_TEST_ENGINE is "postgres" (the
// second pass of scripts/test.sh runs the database tests so), else SQLite.
inline bool ServerIsUnderTest() {
    const char* engine = std::getenv("CB_TEST_ENGINE");
    return engine && std::string(engine) == "postgres";
}

class PgSchema {
  public:
    PgSchema() {
        const char* server = TestServer();
        if (!server) throw std::runtime_error("CB_TEST_PG is not set");
        static std::atomic<int> counter{0};
        std::random_device random;
        name_ = "cbt_" + std::to_string(::getpid()) + "_" + std::to_string(counter++) + "_" +
                std::to_string(random() % 100000);
        server_ = server;
        Admin("CREATE SCHEMA " + name_);
        // search_path: the schema alone, so what a test creates and finds is its own.
        if (server_.find("://") != std::string::npos) {
            conninfo_ = server_ + (server_.find('?') == std::string::npos ? "?" : "&") +
                        "options=-csearch_path%3D" + name_;
        } else {
            conninfo_ = server_ + " options='-csearch_path=" + name_ + "'";
        }
    }
    ~PgSchema() {
        try {
            Admin("DROP SCHEMA IF EXISTS " + name_ + " CASCADE");
        } catch (...) {
        }
    }
    PgSchema(const PgSchema&) = delete;
    PgSchema& operator=(const PgSchema&) = delete;

    const std::string& conninfo() const { return conninfo_; }
    const std::string& name() const { return name_; }

  private:
    void Admin(const std::string& sql) const {
        PGconn* c = PQconnectdb(server_.c_str());
        std::string error;
        if (PQstatus(c) != CONNECTION_OK) {
            error = PQerrorMessage(c);
        } else {
            PGresult* r = PQexec(c, ("SET client_min_messages = warning; " + sql).c_str());
            if (PQresultStatus(r) != PGRES_COMMAND_OK) error = PQresultErrorMessage(r);
            PQclear(r);
        }
        PQfinish(c);
        if (!error.empty()) throw std::runtime_error(sql + ": " + error);
    }

    std::string server_, name_, conninfo_;
};

}  // namespace cb::testing
