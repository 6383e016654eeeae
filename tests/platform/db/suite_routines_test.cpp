// The suite's routines as the module calls them: the exception-log inserts with every field
// of the row, their all-or-nothing failures, and the ID punctuation check.
#include "platform/db/suite_routines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/db/quote.h"
#include "platform/db/routines.h"
#include "platform/runtime/date_time.h"
#include "platform/schema/schema.h"
#include "temp_database.h"

namespace cb::db {
namespace {

// Each test gets a temporary database of its own with the whole schema, a clock standing still and
// a known login, so the log rows can be compared value by value. A fatal failure in SetUp keeps
// the test body from running, so the tests use db_ without checking it again.
class SuiteRoutines : public ::testing::Test {
  protected:
    void SetUp() override {
        SetClockForTesting([] {
            return ClockReading{Date::FromYmd(2017, 8, 15), Time::FromHms(10, 20, 30)};
        });
        // The callback supplies the login for QYInsert_QYExceptionLog, which takes no login
        // argument; QYInsert_QYExceptionLogLogin is given its own.
        RegisterSuiteRoutines([] { return std::string("CLERK   "); });
        db_ = temp_.Open();
        ASSERT_TRUE(db_);
        Status status = CreateSchema(*db_);
        ASSERT_TRUE(status.ok()) << status.message;
    }
    // The clock is set outside the fixture, so it would outlast the test; the empty function takes
    // the fixed reading away.
    void TearDown() override { SetClockForTesting({}); }

    // Gives the log's rows in Sys order, so log[0] is the first one numbered. The column order
    // here is the order of the values in the expected rows, and both must change together. A
    // failed query is reported with EXPECT because ASSERT cannot be used in a function that
    // returns a value.
    std::vector<std::vector<SqlValue>> Log() {
        Rows rows;
        Status status = db_->Query(
            "SELECT Sys, EventDate, EventStatus, EventStr, Module, Menu, Submenu, UserID FROM "
            "QYEXCEPTIONLOG"
            " ORDER BY Sys",
            {}, rows);
        EXPECT_TRUE(status.ok()) << status.message;
        return rows.rows;
    }

    // Declared before db_ so that it is destroyed after it: the connection closes before its
    // database goes.
    testing::TempDatabase temp_;
    std::unique_ptr<Connection> db_;
};

using Row = std::vector<SqlValue>;
SqlValue T(const char* s) {
    return std::string(s);
}
// Fixes the alternative as a 64-bit integer: two SqlValues are equal only when they hold the same
// type, so a 1 held as double would not match.
SqlValue I(std::int64_t i) {
    return i;
}

TEST_F(SuiteRoutines, ExceptionLogRowsCarryEveryFieldAndAreNumberedInOrder) {
    // The check-book void and the unapproval, as their windows send them.
    Status status = RunOriginalSql(*db_,
                                   "NORESULTCALL DBA.QYInsert_QYExceptionLogLogin(0, 'User: ADMIN "
                                   "void check No: BCA000001, on Check Book"
                                   " master'  , 'CA', 'Master', 'Check Book', 'ADMIN')",
                                   nullptr);
    ASSERT_TRUE(status.ok()) << status.message;
    // SqlText quotes the message, since the apostrophe in O'Neil would otherwise end the SQL
    // literal early.
    status = RunOriginalSql(*db_,
                            "NORESULTCALL DBA.QYInsert_QYExceptionLog(0, " +
                                SqlText("User O'Neil unapprove trno: CR001") +
                                ", 'CA', 'Transactions', 'Approve')",
                            nullptr);
    ASSERT_TRUE(status.ok()) << status.message;

    const auto log = Log();
    // Fatal, because the lines below index both rows.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], (Row{I(1), T("2017-08-15 10:20:30"), I(0),
                           T("User: ADMIN void check No: BCA000001, on Check Book master"), T("CA"),
                           T("Master"), T("Check Book"), T("ADMIN")}));
    // Without a login argument the session's login is named, without its padding.
    EXPECT_EQ(log[1],
              (Row{I(2), T("2017-08-15 10:20:30"), I(0), T("User O'Neil unapprove trno: CR001"),
                   T("CA"), T("Transactions"), T("Approve"), T("CLERK")}));
}

TEST_F(SuiteRoutines, FailedInsertLeavesNoRow) {
    struct Case {
        const char* what;
        const char* sql;
        // Looked for anywhere in the message, so text around it may change.
        const char* message_part;
    };
    const Case cases[] = {
        {"too few arguments",
         "NoResultCall DBA.QYInsert_QYExceptionLogLogin(0, 'text', 'CA', 'Master', 'Place')",
         "6 arguments expected, 5 given"},
        {"storage refuses the row",
         "NoResultCall DBA.QYInsert_QYExceptionLog(0, 'text', 'CA', 'Master', 'Place')",
         "exception log is full"},
        // A status that is not a whole number is refused, never logged as 0.
        {"status of letters",
         "NoResultCall DBA.QYInsert_QYExceptionLog('x', 'text', 'CA', 'Master', 'Place')",
         "QYInsert_QYExceptionLog: the status is not a whole number"},
        {"status with a fraction",
         "NoResultCall DBA.QYInsert_QYExceptionLogLogin(1.5, 'text', 'CA', 'Master', 'Place', 'A')",
         "QYInsert_QYExceptionLogLogin: the status is not a whole number"},
    };
    // Refusal is in place for all the cases, yet three expect a message about their arguments:
    // those checks must come before the insert, or "exception log is full" would be reported
    // instead.
    ASSERT_TRUE(testing::RefuseInserts(*db_, "QYEXCEPTIONLOG", "exception log is full").ok());
    for (const Case& c : cases) {
        Status status = RunOriginalSql(*db_, c.sql, nullptr);
        EXPECT_EQ(status.code, kDriverError) << c.what;
        EXPECT_NE(status.message.find(c.message_part), std::string::npos)
            << c.what << ": " << status.message;
    }
    EXPECT_TRUE(Log().empty());
}

// A routine that logs and then fails: its log row goes with the rest of its work.
TEST_F(SuiteRoutines, LogRowOfAFailingRoutineIsUndone) {
    RegisterRoutine("Test_LogThenFail", [](RoutineCall& call) {
        const std::vector<SqlValue> args = {I(0),        T("about to fail"), T("CA"),
                                            T("Master"), T("Test"),          T("ADMIN")};
        // The nested call runs on the caller's own connection, call.db, so its insert belongs to
        // the work that is undone when the outer routine returns an error.
        Status status = CallRoutine(call.db, "QYInsert_QYExceptionLogLogin", args, nullptr);
        if (!status.ok()) return status;
        return Status::Error("the routine's second step failed");
    });
    Status status = RunOriginalSql(*db_, "NoResultCall DBA.Test_LogThenFail()", nullptr);
    EXPECT_EQ(status.code, kDriverError);
    EXPECT_TRUE(Log().empty());
}

TEST_F(SuiteRoutines, CheckPunctuationFindsTheCharactersAnIdMayNotHold) {
    struct Case {
        const char* id;
        std::int64_t expected;
    };
    // Only trailing blanks are ignored: "EMP001   " gives 0, while " EMP001" and "EMP 001" give 1.
    // Comma, hyphen and full stop are allowed, and an empty ID gives 0.
    const Case cases[] = {
        {"EMP001", 0}, {"EMP 001", 1},   {" EMP001", 1}, {"O'NEIL", 1},
        {"A\"B", 1},   {"EMP001   ", 0},  // padding of a fixed-width field is not part of the ID
        {"", 0},       {"A,B-C.D", 0},
    };
    for (const Case& c : cases) {
        Rows rows;
        Status status = RunOriginalSql(
            *db_, std::string("SELECT DBA.QY_CheckPunctuation(") + SqlText(c.id) + ")", &rows);
        ASSERT_TRUE(status.ok()) << c.id << ": " << status.message;
        ASSERT_EQ(rows.rows.size(), 1u) << c.id;
        // The brackets make leading and trailing blanks of the ID visible in a failure.
        EXPECT_EQ(rows.rows[0].at(0), SqlValue{c.expected}) << "[" << c.id << "]";
    }
}

}  // namespace
}  // namespace cb::db
