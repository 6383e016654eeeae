// The exception log read back while another reading is under way: each reading lists and
// prints its own session's rows only, and leaves none of them behind.
#include "approval/exception_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "approval_fixture.h"
#include "platform/db/routines.h"
#include "platform/report/report_test_support.h"
#include "platform/runtime/message.h"

namespace cb::test {
namespace {

using Texts = std::vector<std::string>;

// Runs the exception log windows over four log entries while another user's reading may still hold
// rows in the shared table QYTEMPEXCEPTIONLOG. A reading puts its matching entries there under a
// session number of its own, the list and the report show that session, and its rows are gone when
// the run ends. SetUp fills the log with entries on both sides of the date and module limits, and
// OtherReading plays the second user by calling the database routine itself.
class ExceptionLogReading : public ProcessTest {
  protected:
    void SetUp() override {
        ProcessTest::SetUp();
        const std::string today = cb::Date::Today().ToIso();
        const std::string yesterday =
            cb::Date::FromDayNumber(cb::Date::Today().DayNumber() - 1).ToIso();
        Exec("DELETE FROM QYEXCEPTIONLOG");
        // Entry 2 lies in the last second of today, so it is listed only if the end date covers
        // the whole day. Entry 3 misses by its date and entry 4 by its module.
        Entry(1, today + " 08:00:00", "CA", "Unapproved CR-1");
        Entry(2, today + " 23:59:59", "CA", "Late entry");
        Entry(3, yesterday + " 10:00:00", "CA", "Yesterday entry");
        Entry(4, today + " 09:00:00", "GL", "Other module");
    }
    void Entry(int sys, const std::string& when, const char* module, const char* text) {
        Exec(
            "INSERT INTO QYEXCEPTIONLOG (Sys, EventDate, EventStatus, EventStr, Module, Menu,"
            " Submenu, UserID) VALUES (" +
            std::to_string(sys) + ", '" + when + "', 1, '" + text + "', '" + module +
            "', 'Transactions', 'Approve', 'CLERK')");
    }
    // Another user's reading, still open: the session it drew.
    std::string OtherReading(const std::string& from, const std::string& to) {
        // Nothing here ends this reading, so the rows it drew stay in the table for the rest of
        // the test.
        cb::db::Rows rows;
        const cb::db::Status s = cb::db::RunOriginalSql(
            db_.db(),
            "Select DBA.QY_InsertTempExceptionLog('" + from + "', '" + to + "', 'BOSS', 'CA')",
            &rows);
        EXPECT_TRUE(s.ok()) << s.message;
        return rows.rows.empty() ? "" : cb::db::ValueText(rows.rows[0][0]);
    }
    static Texts Events(const WindowView& w) {
        Texts out;
        for (const auto& row : w.Rows("?LIST")) out.push_back(row.at(5));
        return out;
    }
};

TEST_F(ExceptionLogReading, ListsAndPrintsItsOwnSessionOnlyAndLeavesNothing) {
    cb::testing::ReportFolder folder;
    folder.CopyShipped("2010032.json");
    folder.Write("report_index.json",
                 R"({"reports": [{"id": "2010032", "file": "2010032.json"}]})");
    const std::string yesterday =
        cb::Date::FromDayNumber(cb::Date::Today().DayNumber() - 1).ToIso();
    // Drawn before the window opens and for yesterday alone, so it holds entry 3 and nothing else:
    // the one row still there at the end.
    const std::string other = OtherReading(yesterday, yesterday);
    h_.On("MR_ExceptionLog").Press("?OK");
    h_.On("MR_ExceptionLogList")
        .Check([&](const WindowView& w) {
            // Today's module entries, the last one at 23:59:59 too; not yesterday's reading.
            EXPECT_EQ(Events(w), (Texts{"Unapproved CR-1", "Late entry"}));
            // Looked up while the list is open, since the rows are gone afterwards. Entry 1 is not
            // in the other reading, so Sys = 1 finds this window's session.
            EXPECT_NE(One("SELECT min(SessionID) FROM QYTEMPEXCEPTIONLOG WHERE Sys = 1"), other);
        })
        .Press("?PRINT")
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run(MR_ExceptionLog));
    EXPECT_TRUE(h_.Messages().empty());
    const auto printed = h_.Printed();
    ASSERT_EQ(printed.size(), 1u);
    // The printed text is checked apart from the list: a report that ignored the session would
    // show "Yesterday entry" here.
    const std::string text = cb::testing::PdfBytesText(printed[0].bytes, folder.out() / "check");
    EXPECT_NE(text.find("Late entry"), std::string::npos) << text;
    EXPECT_EQ(text.find("Yesterday entry"), std::string::npos) << text;
    EXPECT_EQ(text.find("Other module"), std::string::npos) << text;
    // The reading's rows are gone; the other reading's stay until it ends.
    EXPECT_EQ(One("SELECT count(*) FROM QYTEMPEXCEPTIONLOG"), "1");
    EXPECT_EQ(One("SELECT SessionID FROM QYTEMPEXCEPTIONLOG"), other);
}

TEST_F(ExceptionLogReading, EmptyReadingsDrawSessionsOfTheirOwn) {
    // No entry falls on this day, so the table stays empty. A session number worked out from the
    // rows in it would come out the same twice.
    const std::string first = OtherReading("2001-01-01", "2001-01-01");
    const std::string second = OtherReading("2001-01-01", "2001-01-01");
    EXPECT_NE(first, second);
    EXPECT_EQ(One("SELECT count(*) FROM QYTEMPEXCEPTIONLOG"), "0");
}

TEST_F(ExceptionLogReading, WithoutPrintNoPrintButtonAndWithoutAccessTheSessionStillGoes) {
    Grant("BrowseCA_QYExceptionLog", 0x1);
    {
        Harness h;
        h.On("MR_ExceptionLog").Press("?OK");
        h.On("MR_ExceptionLogList")
            .Check([](const WindowView& w) { EXPECT_TRUE(w.Hidden("?PRINT")); })
            .Press("?EXIT");
        ASSERT_TRUE(h.Run(MR_ExceptionLog));
    }
    // With no rights at all a message takes the place of the list. The table must end up empty on
    // this path too, although the list's exit is never pressed.
    Grant("BrowseCA_QYExceptionLog", 0);
    Harness h;
    h.On("MR_ExceptionLog").Press("?OK").Answer(cb::kButtonOk);
    ASSERT_TRUE(h.Run(MR_ExceptionLog));
    ASSERT_EQ(h.Messages().size(), 1u);
    EXPECT_EQ(One("SELECT count(*) FROM QYTEMPEXCEPTIONLOG"), "0");
}

}  // namespace
}  // namespace cb::test
