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
        {"SELECT \"BankID\" FROM \"CABANKS\" WHERE \"BankID\" = ?1",
         "SELECT \"bankid\" FROM \"cabanks\" WHERE \"bankid\" = $1", 1},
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
    NormaliseForServer("create table A (x int); ; insert into A values (';');\n", nullptr,
                       &statements);
    EXPECT_EQ(statements, (std::vector<std::string>{"create table A (x int);",
                                                    " insert into A values (';');"}));
}

TEST(DatabaseSetting, AServerStringOrAFileAndNoPasswordShown) {
    struct Case {
        const char* setting;
        Engine engine;
        const char* shown;
    } cases[] = {
        {"/var/lib/cashbank/cashbank.db", Engine::Sqlite, "/var/lib/cashbank/cashbank.db"},
        {"cash=bank.db", Engine::Sqlite, "cash=bank.db"},
        {"postgresql://clerk@db.example/cashbank", Engine::Postgres,
         "postgresql://clerk@db.example/cashbank"},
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
    auto none = OpenPostgres("postgresql://clerk:hunter2@/cashbank?host=/nonexistent-socket-folder",
                             status);
    EXPECT_FALSE(none);
    EXPECT_EQ(status.code, kDriverError);
    EXPECT_EQ(status.message.find("hunter2"), std::string::npos) << status.message;
}

// The statements the connection holds prepared on the server, not counting this question's
// own text, which the connection keeps prepared too.
std::int64_t PreparedStatements(Connection& c) {
    Rows rows;
    EXPECT_TRUE(c.Query("select count(*) from pg_prepared_statements"
                        " where statement not like '%pg_prepared_statements%'",
                        {}, rows)
                    .ok());
    return std::get<std::int64_t>(rows.rows.at(0).at(0));
}

class OnTheServer : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!cb::testing::TestServer())
            GTEST_SKIP() << "no PostgreSQL server for the tests (CB_TEST_PG)";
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
    ASSERT_TRUE(
        c &&
        c->ExecBatch("create table P (id integer primary key);"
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

// A prepared query on the server: prepared once (a refused text refused at once), run again
// with new values of any kind over the caller's rows, its server statement kept for the next
// query of the same text; a failed run inside a transaction undoes only itself; a text whose
// parameter has no type of its own takes the values' types; a closed connection fails a run.
TEST_F(OnTheServer, APreparedQueryIsPreparedOnceAndRunsOverTheCallersRows) {
    auto c = db_->Open();
    ASSERT_TRUE(c &&
                c->ExecBatch("create table T (k integer, v text, a numeric(19,4));"
                             "insert into T values (1, 'a long text that needs its own room', 1.5),"
                             " (2, 'b', 922337203685477.5807), (3, null, null)")
                    .ok());
    auto statements = [&] { return PreparedStatements(*c); };
    const std::int64_t before = statements();
    const char* text = "select k, v, a from T where k >= ?1 order by k";
    Status status;
    auto q = c->PrepareQuery(text, status);
    ASSERT_TRUE(q && status.ok()) << status.message;
    std::vector<std::vector<SqlValue>> out;
    std::size_t rows = 0;
    ASSERT_TRUE(q->Run(std::vector<SqlValue>{std::int64_t{1}}, 10, out, rows).ok());
    ASSERT_EQ(rows, 3u);
    EXPECT_EQ(std::get<std::string>(out[0][1]), "a long text that needs its own room");
    EXPECT_EQ(std::get<double>(out[0][2]), 1.5);
    EXPECT_EQ(std::get<std::string>(out[1][2]), "922337203685477.5807");  // every digit
    EXPECT_TRUE(std::holds_alternative<std::monostate>(out[2][1]));
    // The same statement for a value of another kind; max_rows holds; rows past it stay.
    ASSERT_TRUE(q->Run(std::vector<SqlValue>{std::string("2")}, 1, out, rows).ok());
    ASSERT_EQ(rows, 1u);
    EXPECT_EQ(std::get<std::int64_t>(out[0][0]), 2);
    EXPECT_EQ(std::get<std::string>(out[0][1]), "b");
    EXPECT_EQ(out.size(), 3u);
    EXPECT_EQ(statements(), before + 1);
    EXPECT_EQ(q->Run({}, 10, out, rows).code, kDriverError);  // a parameter missing
    // A list opened again finds the statement its last instance left.
    q.reset();
    q = c->PrepareQuery(text, status);
    ASSERT_TRUE(q && status.ok());
    ASSERT_TRUE(q->Run(std::vector<SqlValue>{std::int64_t{3}}, 10, out, rows).ok());
    EXPECT_EQ(rows, 1u);
    EXPECT_EQ(statements(), before + 1);

    EXPECT_FALSE(c->PrepareQuery("select k from nowhere", status));
    EXPECT_EQ(status.code, kDriverError);
    EXPECT_NE(status.message.find("nowhere"), std::string::npos) << status.message;
    EXPECT_FALSE(c->PrepareQuery("select 1; select 2", status));

    // Inside a transaction a failing run undoes itself alone.
    auto divide = c->PrepareQuery("select 10 / ?1", status);
    ASSERT_TRUE(divide);
    {
        TransactionGuard guard(*c);
        ASSERT_TRUE(c->Exec("insert into T values (4, 'd', 0)").ok());
        EXPECT_EQ(divide->Run(std::vector<SqlValue>{std::int64_t{0}}, 1, out, rows).code,
                  kDriverError);
        EXPECT_EQ(rows, 0u);
        ASSERT_TRUE(divide->Run(std::vector<SqlValue>{std::int64_t{5}}, 1, out, rows).ok());
        EXPECT_EQ(std::get<std::int64_t>(out[0][0]), 2);
        ASSERT_TRUE(c->Exec("insert into T values (5, 'e', 0)").ok());
        ASSERT_TRUE(guard.Commit().ok());
    }
    Rows count;
    ASSERT_TRUE(c->Query("select count(*) from T", {}, count).ok());
    EXPECT_EQ(count.rows[0][0], SqlValue{std::int64_t{5}});

    // No type from the text: the values give it, run by run.
    auto echo = c->PrepareQuery("select ?1", status);
    ASSERT_TRUE(echo && status.ok()) << status.message;
    ASSERT_TRUE(echo->Run(std::vector<SqlValue>{std::int64_t{7}}, 1, out, rows).ok());
    EXPECT_EQ(out[0][0], SqlValue{std::int64_t{7}});
    ASSERT_TRUE(echo->Run(std::vector<SqlValue>{std::string("x")}, 1, out, rows).ok());
    EXPECT_EQ(out[0][0], SqlValue{std::string("x")});

    c.reset();
    EXPECT_FALSE(q->Usable());
    EXPECT_EQ(q->Run(std::vector<SqlValue>{std::int64_t{1}}, 10, out, rows).code, kDriverError);
    EXPECT_EQ(rows, 0u);
}

// A text run through Query or Exec again is kept prepared on the server (the first run is
// only noted, so a text carrying its values prepares nothing); what it reads and writes stays
// what the text says: after another workstation changed the table's columns the same text
// gives the new columns, outside and inside a transaction; a failed run, and a text the
// server refuses when it comes to preparing it, are still reported, and inside a transaction
// undo only themselves; a kept write still belongs to its transaction and goes with its
// rollback.
TEST_F(OnTheServer, ATextRunAgainIsKeptPreparedAndReadsWhatTheTableHoldsNow) {
    auto c = db_->Open();
    auto other = db_->Open();
    ASSERT_TRUE(c && other &&
                c->ExecBatch("create table T (k integer, v text);"
                             "insert into T values (1, 'a'), (2, 'b'), (0, 'z')")
                    .ok());
    auto statements = [&] { return PreparedStatements(*c); };
    auto read = [&](const std::vector<SqlValue>& key) {
        Rows rows;
        Status s = c->Query("select * from T where k = ?1", key, rows);
        EXPECT_TRUE(s.ok()) << s.message;
        return rows;
    };
    const std::int64_t before = statements();
    EXPECT_EQ(read({std::int64_t{1}}).rows.at(0).at(1), SqlValue{std::string("a")});
    EXPECT_EQ(statements(), before);
    EXPECT_EQ(read({std::int64_t{2}}).rows.at(0).at(1), SqlValue{std::string("b")});
    EXPECT_EQ(statements(), before + 1);
    EXPECT_EQ(read({std::int64_t{1}}).rows.at(0).at(1), SqlValue{std::string("a")});
    EXPECT_EQ(read({std::string("2")}).rows.at(0).at(1), SqlValue{std::string("b")});
    EXPECT_EQ(statements(), before + 2);  // a text value is a statement of its own
    for (int i = 3; i < 6; ++i) {         // values written into the text: nothing kept
        Rows rows;
        ASSERT_TRUE(c->Query("select v from T where k = " + std::to_string(i), {}, rows).ok());
    }
    EXPECT_EQ(statements(), before + 2);

    // Another workstation adds a column, then drops one: the kept text reads what is there.
    ASSERT_TRUE(other->ExecBatch("alter table T add column w text default 'new'").ok());
    Rows now = read({std::int64_t{1}});
    ASSERT_EQ(now.columns, (std::vector<std::string>{"k", "v", "w"}));
    EXPECT_EQ(now.rows.at(0).at(2), SqlValue{std::string("new")});
    ASSERT_TRUE(other->ExecBatch("alter table T drop column v").ok());
    {
        TransactionGuard guard(*c);
        now = read({std::int64_t{2}});
        EXPECT_EQ(now.columns, (std::vector<std::string>{"k", "w"}));
        ASSERT_TRUE(c->Exec("insert into T values (?1, ?2)",
                            std::vector<SqlValue>{std::int64_t{7}, std::string("x")})
                        .ok());
        ASSERT_TRUE(guard.Commit().ok());
    }
    EXPECT_EQ(read({std::int64_t{7}}).rows.at(0).at(1), SqlValue{std::string("x")});

    // A failing run, every time, also once it is kept; inside a transaction it undoes itself
    // alone and the transaction goes on.
    const char* divide = "select 10 / k from T where k = ?1";
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        Rows rows;
        EXPECT_EQ(c->Query(divide, std::vector<SqlValue>{std::int64_t{0}}, rows).code,
                  kDriverError);
        TransactionGuard guard(*c);
        ASSERT_TRUE(c->Exec("insert into T values (?1, ?2)",
                            std::vector<SqlValue>{std::int64_t{10 + run}, std::string("t")})
                        .ok());
        Status s = c->Query(divide, std::vector<SqlValue>{std::int64_t{0}}, rows);
        EXPECT_EQ(s.code, kDriverError);
        EXPECT_NE(s.message.find("division by zero"), std::string::npos) << s.message;
        ASSERT_TRUE(c->Query(divide, std::vector<SqlValue>{std::int64_t{10 + run}}, rows).ok());
        ASSERT_TRUE(guard.Commit().ok());
    }
    // A text refused when it is prepared (its table gone by then): the server's words.
    const char* gone = "select k from U where k = ?1";
    ASSERT_TRUE(c->ExecBatch("create table U (k integer)").ok());
    Rows rows;
    ASSERT_TRUE(c->Query(gone, std::vector<SqlValue>{std::int64_t{1}}, rows).ok());
    ASSERT_TRUE(other->ExecBatch("drop table U").ok());
    for (bool in_transaction : {false, true}) {
        SCOPED_TRACE(in_transaction);
        TransactionGuard guard(*c);
        if (!in_transaction) {
            ASSERT_TRUE(guard.Commit().ok());
        }
        Status s = c->Query(gone, std::vector<SqlValue>{std::int64_t{1}}, rows);
        EXPECT_EQ(s.code, kDriverError);
        EXPECT_NE(s.message.find("no such table"), std::string::npos) << s.message;
        if (in_transaction) {
            ASSERT_TRUE(c->Exec("insert into T values (?1, ?2)",
                                std::vector<SqlValue>{std::int64_t{20}, std::string("u")})
                            .ok());
            ASSERT_TRUE(guard.Commit().ok());
        }
    }
    // Kept writes of a transaction rolled back are gone with it.
    {
        TransactionGuard guard(*c);
        for (std::int64_t k = 30; k < 33; ++k)
            ASSERT_TRUE(
                c->Exec("insert into T values (?1, ?2)", std::vector<SqlValue>{k, std::string("r")})
                    .ok());
        // Not committed: the guard rolls it back.
    }
    Rows count;
    ASSERT_TRUE(c->Query("select count(*) from T where k >= 10", {}, count).ok());
    EXPECT_EQ(count.rows.at(0).at(0), SqlValue{std::int64_t{4}});  // 10, 11, 12 and 20
}

// A transaction that wrote nothing (a routine that only reads) still holds the writers' lock
// from its first statement, and ends without waiting for the server's answer to its commit:
// the lock is free for another workstation by the next statement. A transaction that wrote,
// even only through a function a SELECT called, is committed as before: a refusal at commit
// is its error, never a success, and nothing of it stays.
TEST_F(OnTheServer, ATransactionThatWroteNothingEndsAtOnceAndOneThatWroteCommitsAsBefore) {
    auto c = db_->Open();
    auto other = db_->Open();
    ASSERT_TRUE(
        c && other &&
        c->ExecBatch("create table P (id integer primary key);"
                     "create table C (p integer references P(id) deferrable initially deferred);"
                     "create function put_child() returns integer language sql as"
                     " 'insert into C values (7) returning 1'")
            .ok());
    auto lock_free = [&] {
        Rows rows;
        EXPECT_TRUE(
            other->Query("select pg_try_advisory_xact_lock(hashtext(current_schema()))", {}, rows)
                .ok());
        return rows.rows.at(0).at(0) == SqlValue{std::int64_t{1}};
    };
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        {
            TransactionGuard guard(*c);
            Rows rows;
            ASSERT_TRUE(c->Query("select count(*) from C", {}, rows).ok());
            EXPECT_FALSE(lock_free());
            ASSERT_TRUE(guard.Commit().ok());
        }
        EXPECT_EQ(c->TransactionDepth(), 0);
        Rows one;
        ASSERT_TRUE(c->Query("select 1", {}, one).ok());  // the connection goes on
        EXPECT_TRUE(lock_free());
    }
    {
        TransactionGuard guard(*c);
        Rows rows;
        ASSERT_TRUE(c->Query("select put_child()", {}, rows).ok());
        Status s = guard.Commit();
        EXPECT_EQ(s.code, kDriverError);
        EXPECT_NE(s.message.find("foreign key"), std::string::npos) << s.message;
    }
    Rows count;
    ASSERT_TRUE(c->Query("select count(*) from C", {}, count).ok());
    EXPECT_EQ(count.rows.at(0).at(0), SqlValue{std::int64_t{0}});
    EXPECT_TRUE(lock_free());
}

// A prepared query that asks for one plan for any values is planned once and keeps that plan
// run after run, whatever its values, while every other statement of the connection keeps
// the server's own choice (planned with its values at first): a statement's mode never leaks
// into the next one, inside a transaction or after its rollback. The rows stay what the text
// says.
TEST_F(OnTheServer, AQueryAskingForOnePlanKeepsItAndTheOthersKeepTheServersChoice) {
    auto c = db_->Open();
    ASSERT_TRUE(c && c->ExecBatch("create table T (k integer primary key, v text);"
                                  "insert into T select i, 'v' || i from generate_series(1, 50) i")
                         .ok());
    Status status;
    auto any = c->PrepareQuery("select k from T where k >= ?1 order by k limit 3", status);
    ASSERT_TRUE(any && status.ok()) << status.message;
    any->PlanForAnyValues();
    auto own = c->PrepareQuery("select k from T where k <= ?1 order by k desc limit 3", status);
    ASSERT_TRUE(own && status.ok()) << status.message;
    // The plans the server made of a statement, as (plans for any values, plans with values).
    auto plans = [&](const char* part) {
        Rows rows;
        EXPECT_TRUE(c->Query("select generic_plans, custom_plans from pg_prepared_statements"
                             " where strpos(statement, ?1) > 0",
                             std::vector<SqlValue>{std::string(part)}, rows)
                        .ok());
        EXPECT_EQ(rows.rows.size(), 1u) << part;
        if (rows.rows.size() != 1) return std::pair<std::int64_t, std::int64_t>{-1, -1};
        return std::pair{std::get<std::int64_t>(rows.rows[0][0]),
                         std::get<std::int64_t>(rows.rows[0][1])};
    };
    auto mode = [&] {
        Rows rows;
        EXPECT_TRUE(c->Query("select current_setting('plan_cache_mode')", {}, rows).ok());
        return rows.rows.empty() ? std::string() : std::get<std::string>(rows.rows[0][0]);
    };
    std::vector<std::vector<SqlValue>> out;
    std::size_t rows = 0;
    auto first = [&](PreparedQuery& q, std::int64_t k) {
        EXPECT_TRUE(q.Run(std::vector<SqlValue>{k}, 10, out, rows).ok());
        return rows == 0 ? std::int64_t{-1} : std::get<std::int64_t>(out[0][0]);
    };
    // By turns with the other statements, each run's first row, and what the connection's
    // next statement runs under.
    struct Step {
        const char* what;
        std::int64_t k, any_first, own_first;
    };
    const Step steps[] = {
        {"the start", 1, 1, 1},         {"the middle", 25, 25, 25},
        {"the end", 50, 50, 50},        {"past the end", 60, -1, 50},
        {"before the start", 0, 1, -1}, {"the middle again", 30, 30, 30},
        {"near the start", 2, 2, 2},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        EXPECT_EQ(first(*any, step.k), step.any_first);
        EXPECT_EQ(mode(), "auto");  // a text through Query: the server's choice
        EXPECT_EQ(first(*any, step.k), step.any_first);
        EXPECT_EQ(first(*own, step.k), step.own_first);
    }
    const auto kept = plans(">= $1");
    EXPECT_EQ(kept.first, 2 * static_cast<std::int64_t>(std::size(steps)));
    EXPECT_EQ(kept.second, 0);
    EXPECT_GE(plans("<= $1").second, 5);  // the server's first five plans use the values
    // A transaction after such a run, its rollback, and the runs after it.
    EXPECT_EQ(first(*any, 10), 10);
    {
        TransactionGuard guard(*c);
        ASSERT_TRUE(
            c->Exec("insert into T values (?1, 'x')", std::vector<SqlValue>{std::int64_t{-5}})
                .ok());
        EXPECT_EQ(mode(), "auto");
        EXPECT_EQ(first(*own, 0), -5);  // the transaction's own row
    }                                   // rolled back
    EXPECT_EQ(mode(), "auto");
    EXPECT_EQ(first(*any, -10), 1);  // the rolled-back row is gone
    EXPECT_EQ(mode(), "auto");
    EXPECT_EQ(plans(">= $1").second, 0);
    // A caller's own setting stands, even right after such a run.
    EXPECT_EQ(first(*any, 5), 5);
    ASSERT_TRUE(RunServerText(*c, "SET plan_cache_mode = force_custom_plan").ok());
    EXPECT_EQ(mode(), "force_custom_plan");
}

}  // namespace
}  // namespace cb::db
