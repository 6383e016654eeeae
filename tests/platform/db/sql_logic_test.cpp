// Runs the *.test files under sql/ through RunOriginalSql, each in a database of its own.
// The files hold the SQL of the original dialect and what the engine must answer:
//
//   statement ok                 the statement (lines up to a blank line) succeeds
//   statement error <part>       it fails with error 90 and a message holding <part>
//   query                        the statement, a line "----", then the expected rows, one a
//                                line, values joined by " | " (NULL, (empty) for '')
//   schema                       the program's schema (tables, views, rules) is made, so a
//                                file can show what the real views compute
//
// A record may start with "onlyif sqlite|postgres" or "skipif sqlite|postgres": where the
// engines rightly answer otherwise (the stored form of an amount on SQLite, a sum past the
// range that SQLite refuses and the server's numeric holds). Lines starting with '#' are comments.
// The server clock reads 2017-03-01 10:20:30, and the test routines below are registered, so files
// can exercise the routine registry too. Every file runs on both engines: SQLite in a temporary
// file, PostgreSQL in a schema of its own on the server CB_TEST_PG names (skipped without it).
// Error parts match without case, as the server folds names.
#include <gtest/gtest.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/db/dialect.h"
#include "platform/db/routines.h"
#include "platform/runtime/date_time.h"
#include "platform/runtime/decimal.h"
#include "platform/schema/schema.h"
#include "temp_database.h"

namespace cb::db {
namespace {

namespace fs = std::filesystem;

fs::path TestFolder() {
    return fs::path(CB_SOURCE_DIR) / "tests" / "platform" / "db" / "sql";
}

std::string FormatValue(const SqlValue& v) {
    if (std::holds_alternative<std::monostate>(v)) return "NULL";
    if (auto* i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
    if (auto* d = std::get_if<double>(&v)) {
        // In plain decimals (0.0001, not 1e-04), as amounts are written; room for any double.
        char buffer[512];
        auto end = std::to_chars(buffer, buffer + sizeof buffer, *d, std::chars_format::fixed).ptr;
        return std::string(buffer, end);
    }
    const auto& s = std::get<std::string>(v);
    // An amount SQLite keeps as text shows as the amount, as the program reads it (and as the
    // server gives it).
    if (!s.empty() && s.back() == kStoredAmountMark) return s.substr(0, s.size() - 1);
    return s.empty() ? "(empty)" : s;
}

std::vector<std::string> FormatRows(const Rows& rows) {
    std::vector<std::string> lines;
    for (const auto& row : rows.rows) {
        std::string line;
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (i) line += " | ";
            line += FormatValue(row[i]);
        }
        lines.push_back(line);
    }
    return lines;
}

Status Fail(const std::string& message) {
    return Status::Error(message);
}

// Routines the files call. TestLog writes one row; TestInsertThenFail writes and then fails,
// so a file can show that nothing of a failed routine stays.
void RegisterTestRoutines() {
    // The amount columns the files use, as the table declarations register theirs.
    for (const char* name : {"Amount", "Paid", "Amount1"}) RegisterAmountColumn(name);
    // The routines SQL calls inside its statements, as the server runs them (same results).
    RegisterServerFunction("TestLog",
                           "CREATE OR REPLACE FUNCTION testlog(msg text) RETURNS integer"
                           " LANGUAGE sql VOLATILE AS"
                           " 'INSERT INTO testlog(msg) VALUES (msg); SELECT NULL::integer'");
    RegisterServerFunction("TestTwice",
                           "CREATE OR REPLACE FUNCTION testtwice(x numeric) RETURNS numeric"
                           " LANGUAGE sql IMMUTABLE AS 'SELECT x * 2'");
    RegisterServerFunction("TestInsertThenFail",
                           "CREATE OR REPLACE FUNCTION testinsertthenfail(n bigint) RETURNS integer"
                           " LANGUAGE plpgsql VOLATILE AS $$ BEGIN"
                           " FOR i IN 1..n LOOP INSERT INTO testlog(msg) VALUES ('row ' || i);"
                           " END LOOP; RAISE EXCEPTION 'stopped after % rows', n; END $$");
    RegisterRoutine("TestLog", [](RoutineCall& call) {
        SqlValue msg = call.Arg(0);
        return call.db.Exec("insert into TestLog(Msg) values(?1)", std::span(&msg, 1));
    });
    RegisterRoutine("TestInsertThenFail", [](RoutineCall& call) {
        auto n = std::get<std::int64_t>(call.Arg(0));
        for (std::int64_t i = 1; i <= n; ++i) {
            SqlValue msg = "row " + std::to_string(i);
            if (Status s = call.db.Exec("insert into TestLog(Msg) values(?1)", std::span(&msg, 1));
                !s.ok())
                return s;
        }
        return Fail("stopped after " + std::to_string(n) + " rows");
    });
    RegisterRoutine("TestThrow", [](RoutineCall& call) -> Status {
        SqlValue msg = "before the throw";
        call.db.Exec("insert into TestLog(Msg) values(?1)", std::span(&msg, 1));
        throw std::runtime_error("boom");
    });
    RegisterRoutine("TestTwice", [](RoutineCall& call) {
        const SqlValue& a = call.Arg(0);
        if (auto* i = std::get_if<std::int64_t>(&a)) {
            call.Return(*i * 2);
        } else if (auto* d = std::get_if<double>(&a)) {
            call.Return(*d * 2);
        } else {
            call.Return(std::monostate{});
        }
        return Status::Ok();
    });
    RegisterRoutine("TestEcho", [](RoutineCall& call) {
        call.result.columns.assign(call.args.size(), "arg");
        call.result.rows.emplace_back(call.args.begin(), call.args.end());
        return Status::Ok();
    });
    RegisterRoutine("TestRows", [](RoutineCall& call) {
        auto n = std::get<std::int64_t>(call.Arg(0));
        call.result.columns = {"n", "label"};
        for (std::int64_t i = 1; i <= n; ++i) {
            call.result.rows.push_back({i, "row " + std::to_string(i)});
        }
        return Status::Ok();
    });
}

struct Record {
    enum class Kind { Ok, Error, Query, Schema } kind;
    std::string only;  // the engine the record is for ("" = both)
    std::string skip;  // the engine it is not for
    int line = 0;
    std::string sql;
    std::string error_part;
    std::vector<std::string> expected;
};

std::string Trim(const std::string& s) {
    auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

std::vector<Record> ReadRecords(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    std::vector<Record> records;
    std::size_t i = 0;
    while (i < lines.size()) {
        std::string head = Trim(lines[i]);
        if (head.empty() || head.front() == '#') {
            ++i;
            continue;
        }
        Record r{};
        r.line = static_cast<int>(i) + 1;
        while (head.rfind("onlyif ", 0) == 0 || head.rfind("skipif ", 0) == 0) {
            (head[0] == 'o' ? r.only : r.skip) = Trim(head.substr(7));
            if (++i >= lines.size()) break;
            head = Trim(lines[i]);
        }
        if (head == "statement ok") {
            r.kind = Record::Kind::Ok;
        } else if (head.rfind("statement error", 0) == 0) {
            r.kind = Record::Kind::Error;
            r.error_part = Trim(head.substr(15));
        } else if (head == "query") {
            r.kind = Record::Kind::Query;
        } else if (head == "schema") {
            r.kind = Record::Kind::Schema;
        } else {
            ADD_FAILURE() << file.filename() << ":" << r.line << ": unknown directive " << head;
            return records;
        }
        ++i;
        bool rows = false;
        for (; i < lines.size() && !Trim(lines[i]).empty(); ++i) {
            if (r.kind == Record::Kind::Query && Trim(lines[i]) == "----") {
                rows = true;
            } else if (rows) {
                r.expected.push_back(Trim(lines[i]));
            } else {
                r.sql += (r.sql.empty() ? "" : "\n") + lines[i];
            }
        }
        records.push_back(std::move(r));
    }
    return records;
}

std::vector<std::string> TestFiles() {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(TestFolder(), ec)) {
        if (entry.path().extension() == ".test") names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string LowerCase(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

class SqlLogicTest : public ::testing::TestWithParam<std::tuple<std::string, Engine>> {};

TEST_P(SqlLogicTest, File) {
    const auto& [name, engine] = GetParam();
    if (engine == Engine::Postgres && !cb::testing::TestServer()) {
        GTEST_SKIP() << "no PostgreSQL server for the tests (CB_TEST_PG)";
    }
    RegisterTestRoutines();
    SetClockForTesting([] {
        return ClockReading{Date::FromYmd(2017, 3, 1), Time::FromHms(10, 20, 30)};
    });
    testing::TempDatabase db(engine);
    auto connection = db.Open();
    ASSERT_TRUE(connection);
    fs::path file = TestFolder() / (name + ".test");
    auto records = ReadRecords(file);
    ASSERT_FALSE(records.empty()) << file;
    const std::string engine_name = engine == Engine::Sqlite ? "sqlite" : "postgres";
    for (const Record& r : records) {
        if ((!r.only.empty() && r.only != engine_name) || r.skip == engine_name) continue;
        SCOPED_TRACE(name + ".test:" + std::to_string(r.line) + ": " + r.sql);
        if (r.kind == Record::Kind::Schema) {
            Status made = CreateSchema(*connection);
            ASSERT_TRUE(made.ok()) << made.message;
            continue;
        }
        Rows rows;
        Status status = RunOriginalSql(*connection, r.sql, &rows);
        switch (r.kind) {
            case Record::Kind::Ok:
                EXPECT_TRUE(status.ok()) << status.message;
                break;
            case Record::Kind::Error:
                EXPECT_EQ(status.code, kDriverError);
                EXPECT_NE(LowerCase(status.message).find(LowerCase(r.error_part)),
                          std::string::npos)
                    << "message: " << status.message;
                break;
            case Record::Kind::Query:
                EXPECT_TRUE(status.ok()) << status.message;
                EXPECT_EQ(FormatRows(rows), r.expected);
                break;
            case Record::Kind::Schema:
                break;
        }
    }
    SetClockForTesting({});
}

INSTANTIATE_TEST_SUITE_P(Files, SqlLogicTest,
                         ::testing::Combine(::testing::ValuesIn(TestFiles()),
                                            ::testing::Values(Engine::Sqlite, Engine::Postgres)),
                         [](const auto& info) {
                             return std::get<0>(info.param) +
                                    (std::get<1>(info.param) == Engine::Sqlite ? "_Sqlite"
                                                                               : "_Postgres");
                         });

}  // namespace
}  // namespace cb::db
