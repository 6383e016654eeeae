// A database of a test's own, removed with the fixture, so tests can run in parallel
// processes: a file in a fresh temporary folder on SQLite, a schema of its own on the test
// server on PostgreSQL. The engine is the one under test (CB_TEST_ENGINE, see
// support/pg_schema.h) unless the test names one.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <variant>

#include "platform/db/connection.h"
#include "support/pg_schema.h"

namespace cb::db::testing {

inline Engine EngineUnderTest() {
    return cb::testing::ServerIsUnderTest() ? Engine::Postgres : Engine::Sqlite;
}

class TempDatabase {
  public:
    explicit TempDatabase(Engine engine = EngineUnderTest()) : engine_(engine) {
        if (engine_ == Engine::Postgres) {
            schema_ = std::make_unique<cb::testing::PgSchema>();
            return;
        }
        std::string pattern =
            (std::filesystem::temp_directory_path() / "cb-db-test-XXXXXX").string();
        if (char* made = ::mkdtemp(pattern.data())) folder_ = made;
        path_ = (folder_ / "test.db").string();
    }
    ~TempDatabase() {
        std::error_code ignored;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
    }
    TempDatabase(const TempDatabase&) = delete;
    TempDatabase& operator=(const TempDatabase&) = delete;

    Engine engine() const { return engine_; }
    const std::string& path() const { return path_; }  // SQLite only
    DatabaseConfig config() const {
        if (engine_ == Engine::Postgres) return {Engine::Postgres, "", schema_->conninfo()};
        return {Engine::Sqlite, path_, ""};
    }
    // The declared type of a module text column in a test's own table.
    std::string TextType() const {
        return std::string(engine_ == Engine::Postgres ? "bpchar collate " : "text collate ") +
               kTextCollation;
    }

    // A new connection to the database; fails the test when it cannot be opened.
    std::unique_ptr<Connection> Open() const {
        Status status;
        auto connection = engine_ == Engine::Postgres ? OpenPostgres(schema_->conninfo(), status)
                                                      : OpenSqlite(path_, status);
        EXPECT_TRUE(status.ok()) << status.message;
        return connection;
    }

  private:
    Engine engine_;
    std::unique_ptr<cb::testing::PgSchema> schema_;
    std::filesystem::path folder_;
    std::string path_;
};

// Storage that refuses every new row of `table` with `message`, as a full disk or a
// constraint of the site's would: a trigger in the engine's own language.
inline Status RefuseInserts(Connection& db, const std::string& table, const std::string& message) {
    const std::string name = "refuse_" + table;
    if (db.engine() == Engine::Postgres) {
        return db.ExecBatch("CREATE FUNCTION " + name +
                            "() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN"
                            " RAISE EXCEPTION '" +
                            message + "'; END $$; CREATE TRIGGER " + name + " BEFORE INSERT ON " +
                            table + " FOR EACH ROW EXECUTE FUNCTION " + name + "()");
    }
    return db.ExecBatch("CREATE TRIGGER " + name + " BEFORE INSERT ON " + table +
                        " BEGIN SELECT RAISE(ABORT, '" + message + "'); END");
}

// The whole number in the first column of the query's first row (a count); -1 when it returns
// no row. A failed query fails the test.
inline std::int64_t CountOf(Connection& c, const std::string& sql) {
    Rows rows;
    Status s = c.Query(sql, {}, rows);
    EXPECT_TRUE(s.ok()) << s.message;
    return rows.rows.empty() ? -1 : std::get<std::int64_t>(rows.rows.at(0).at(0));
}

}  // namespace cb::db::testing
