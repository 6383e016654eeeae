// The PostgreSQL connection's own parts: the text it sends (names, parameters, statements),
// the database setting and what is shown of it, and, on the test server (CB_TEST_PG), the
// failures a transaction meets on a shared server: a deadlock is error 90 with the server's
// message, and a transaction the server failed never commits as a success.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <chrono>
#include <thread>

#include "platform/db/pg_support.h"
#include "temp_database.h"

namespace cb::db {
namespace {

TEST(ServerText, NamesParametersAndStatementsAreTheServersOwn) {
    struct Case {
        const char* sql;
        const char* sent;
        int parameters;
    } cases[] = {
        {"SELECT \"BankID\" FROM \"CABANKS\" WHERE \"BankID\" = ?1", "SELECT \"bankid\" FROM \"cabanks\" WHERE \"bankid\" = $1", 1},
        {"insert into T values (?, ?, ?)", "insert into T values ($1, $2, $3)", 3},
        {"select ?2, ?", "select $2, $3", 3},
        {"select 'it''s \"Q\" ?' , \"A\"\"b\"", "select 'it''s \"Q\" ?' , \"a\"\"b\"", 0},
        {"select a -- \"X\" ?\n, b /* ? \"Y\" */", "select a -- \"X\" ?\n, b /* ? \"Y\" */", 0},
        {"select $$ \"Z\" ? $$, $1", "select $$ \"Z\" ? $$, $1", 1},
        {"select x COLLATE \"C\" from \"T\"", "select x COLLATE \"C\" from \"t\"", 0},
        {"select a$1 from t", "select a$1 from t", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        int parameters = -1;
        EXPECT_EQ(NormaliseForServer(c.sql, &parameters), c.sent);
        EXPECT_EQ(parameters, c.parameters);
    }
    std::vector<std::string> statements;
    NormaliseForServer("create table A (x int); ; insert into A values (';');\n", nullptr, &statements);
    EXPECT_EQ(statements, (std::vector<std::string>{"create table A (x int);", " insert into A values (';');"}));
}

TEST(DatabaseSetting, AServerStringOrAFileAndNoPasswordShown) {
    struct Case {
        const char* setting;
        Engine engine;
        const char* shown;
    } cases[] = {
        {"/var/lib/cashbank/cashbank.db", Engine::Sqlite, "/var/lib/cashbank/cashbank.db"},
        {"cash=bank.db", Engine::Sqlite, "cash=bank.db"},
        {"postgresql://clerk@db.example/cashbank", Engine::Postgres, "postgresql://clerk@db.example/cashbank"},
        {"postgresql://clerk:s3cr%40t@db.example:5433/cashbank", Engine::Postgres,
         "postgresql://clerk:***@db.example:5433/cashbank"},
        {"POSTGRES://db/cb?sslmode=require&password=hunter2&user=u", Engine::Postgres,
         "POSTGRES://db/cb?sslmode=require&password=***&user=u"},
        {"host=db dbname=cashbank password='a b\\' c' user=clerk", Engine::Postgres,
         "host=db dbname=cashbank password=*** user=clerk"},
        {"dbname=cashbank password = plain", Engine::Postgres, "dbname=cashbank password = ***"},
        {"service=cashbank", Engine::Postgres, "service=cashbank"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        DatabaseConfig config = DatabaseConfigFromSetting(c.setting);
        EXPECT_EQ(config.engine, c.engine);
        const std::string& kept = c.engine == Engine::Postgres ? config.conninfo : config.path;
        EXPECT_EQ(kept, c.setting);
        EXPECT_EQ(c.engine == Engine::Postgres ? RedactConnectionString(c.setting) : kept, c.shown);
    }
    // A server that cannot be reached: the message names it, never the password.
    Status status;
    auto none = OpenPostgres("postgresql://clerk:hunter2@/cashbank?host=/nonexistent-socket-folder", status);
    EXPECT_FALSE(none);
    EXPECT_EQ(status.code, kDriverError);
    EXPECT_EQ(status.message.find("hunter2"), std::string::npos) << status.message;
}

class OnTheServer : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!cb::testing::TestServer()) GTEST_SKIP() << "no PostgreSQL server for the tests (CB_TEST_PG)";
        db_ = std::make_unique<testing::TempDatabase>(Engine::Postgres);
    }
    std::unique_ptr<testing::TempDatabase> db_;
};

// Two workstations lock two rows in opposite order: the server breaks the cycle by failing
// the statement of the one that checks first (here ours, by the shorter deadlock_timeout).
// That statement is error 90 with the server's words; the transaction goes on without it,
// and nothing reports the failed write as done.
TEST_F(OnTheServer, ADeadlockIsErrorNinetyWithTheServersMessage) {
    auto ours = db_->Open();
    ASSERT_TRUE(ours && ours->ExecBatch("create table R (k integer primary key, v integer);"
                                        "insert into R values (1, 0), (2, 0)")
                            .ok());
    // The other workstation is a plain libpq connection (two of ours would queue on the
    // program's transaction lock instead of crossing).
    const std::string conninfo = db_->config().conninfo;
    PGconn* other = PQconnectdb(conninfo.c_str());
    ASSERT_EQ(PQstatus(other), CONNECTION_OK);
    auto exec = [other](const char* sql) {
        PGresult* r = PQexec(other, sql);
        bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
        PQclear(r);
        return ok;
    };
    ASSERT_TRUE(exec("SET deadlock_timeout = '10s'"));
    ASSERT_TRUE(ours->ExecBatch("SET deadlock_timeout = '50ms'").ok());
    ASSERT_TRUE(exec("BEGIN; UPDATE R SET v = 2 WHERE k = 2"));
    ASSERT_TRUE(ours->Begin().ok());
    ASSERT_TRUE(ours->Exec("UPDATE R SET v = 1 WHERE k = 1").ok());
    bool other_ok = false;
    std::thread crossing([&] {
        other_ok = exec("UPDATE R SET v = 2 WHERE k = 1");  // waits for our row 1
        exec("ROLLBACK");
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    Status s = ours->Exec("UPDATE R SET v = 1 WHERE k = 2");  // waits for theirs: a cycle
    EXPECT_EQ(s.code, kDriverError);
    EXPECT_NE(s.message.find("deadlock detected"), std::string::npos) << s.message;
    EXPECT_TRUE(ours->Commit().ok());  // what ran before the failed statement stands
    crossing.join();
    PQfinish(other);
    EXPECT_TRUE(other_ok);
    Rows rows;
    ASSERT_TRUE(ours->Query("select v from R order by k", {}, rows).ok());
    EXPECT_EQ(rows.rows[0][0], SqlValue{std::int64_t{1}});
    EXPECT_EQ(rows.rows[1][0], SqlValue{std::int64_t{0}});  // the failed write is not there
}

// A failure the server keeps for the whole transaction (a deferred constraint checked at
// COMMIT) is the commit's error, never a success, and nothing of it stays.
TEST_F(OnTheServer, ACommitTheServerRefusesIsAnErrorAndKeepsNothing) {
    auto c = db_->Open();
    ASSERT_TRUE(c && c->ExecBatch("create table P (id integer primary key);"
                                  "create table C (p integer references P(id) deferrable initially deferred)")
                         .ok());
    {
        TransactionGuard guard(*c);
        ASSERT_TRUE(c->Exec("insert into C values (7)").ok());  // checked only at commit
        Status s = guard.Commit();
        EXPECT_EQ(s.code, kDriverError);
        EXPECT_NE(s.message.find("foreign key"), std::string::npos) << s.message;
    }
    EXPECT_EQ(c->TransactionDepth(), 0);
    Rows rows;
    ASSERT_TRUE(c->Query("select count(*) from C", {}, rows).ok());
    EXPECT_EQ(rows.rows[0][0], SqlValue{std::int64_t{0}});
    // The connection is usable again for the next transaction.
    TransactionGuard again(*c);
    ASSERT_TRUE(c->Exec("insert into P values (7)").ok());
    EXPECT_TRUE(again.Commit().ok());
}

}  // namespace
}  // namespace cb::db
