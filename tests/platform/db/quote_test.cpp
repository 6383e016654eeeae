// The quoting helpers: the literal each writes, and that the value arrives in the database
// unchanged whatever it holds (an apostrophe, a negative amount, 19 digits).
#include "platform/db/quote.h"

#include <gtest/gtest.h>

#include "platform/db/routines.h"
#include "temp_database.h"

namespace cb::db {
namespace {

// A quote character inside a value is doubled, so O'Neil's becomes 'O''Neil''s'. Text ends at an
// embedded NUL: the five-byte view gives 'ab'. An empty date and an overflowed real (1e300 * 1e10
// is infinity) both become an unquoted NULL. Amounts carry four decimals, so the raw value
// INT64_MAX reads 922337203685477.5807.
TEST(QuoteTest, LiteralsAsWritten) {
    struct Case {
        std::string literal, expected;
    } cases[] = {
        {SqlText("plain"), "'plain'"},
        {SqlText("O'Neil's"), "'O''Neil''s'"},
        {SqlText("'); delete from T; --"), "'''); delete from T; --'"},
        {SqlText(""), "''"},
        {SqlText(std::string_view("ab\0cd", 5)), "'ab'"},
        {SqlIdentifier("BankID"), "\"BankID\""},
        {SqlIdentifier("a\"; drop table T; --"), "\"a\"\"; drop table T; --\""},
        {SqlInt(0), "0"},
        {SqlInt(-42), "-42"},
        {SqlInt(INT64_MIN), "-9223372036854775808"},
        {SqlDate(Date::FromYmd(2017, 3, 1)), "'2017-03-01'"},
        {SqlDate(Date::FromYmd(2017, 8, 15)), "'2017-08-15'"},
        {SqlDate(Date()), "NULL"},
        {SqlAmount(Decimal::Parse("-1234.5")), "-1234.5"},
        {SqlAmount(Decimal::Parse("0.0001")), "0.0001"},
        {SqlAmount(Decimal::FromRaw(INT64_MAX)), "922337203685477.5807"},
        {SqlAmount(Decimal()), "0"},
        {SqlReal(1.1), "1.1"},
        {SqlReal(-0.000123), "-0.000123"},
        {SqlReal(1e300 * 1e10), "NULL"},
    };
    // EXPECT rather than ASSERT, so one wrong literal does not hide the cases after it.
    for (const auto& c : cases) EXPECT_EQ(c.literal, c.expected);
}

TEST(QuoteTest, ValuesReachTheDatabaseUnchanged) {
    testing::TempDatabase db;
    auto c = db.Open();
    ASSERT_TRUE(c);
    ASSERT_TRUE(c->ExecBatch("create table T (Remark text collate CBTEXT, Amount text, "
                             "TrDate text, Rate real)")
                    .ok());
    // Inside a literal, the apostrophe, semicolon, comment mark, DBA qualifier and if/then/endif
    // words must all stay plain text on the way through RunOriginalSql.
    const std::string remark = "Paid to O'Neil; -- \"DBA\".x if then endif";
    // Nineteen significant digits are more than a double can hold, so a detour through floating
    // point would show.
    const Decimal amount = Decimal::Parse("-123456789012345.6789");
    const Date date = Date::FromYmd(2017, 3, 1);
    // The amount is kept as text here so that the test sees every digit the literal carried.
    std::string insert = "Insert Into DBA.T(Remark, Amount, TrDate, Rate) values(" +
                         SqlText(remark) + ", '" + SqlAmount(amount) + "', " + SqlDate(date) +
                         ", " + SqlReal(0.1) + ")";
    ASSERT_TRUE(RunOriginalSql(*c, insert, nullptr).ok());
    Rows rows;
    // The filter reuses the same literals, so the row is found only if they also compare equal to
    // what was stored.
    Status s = RunOriginalSql(*c,
                              "select Remark, Amount, TrDate, Rate from DBA.T where Remark = " +
                                  SqlText(remark) + " and TrDate = " + SqlDate(date),
                              &rows);
    ASSERT_TRUE(s.ok()) << s.message;
    // Stops here if no row matched, since the checks below index row 0.
    ASSERT_EQ(rows.rows.size(), 1u);
    EXPECT_EQ(std::get<std::string>(rows.rows[0][0]), remark);
    EXPECT_EQ(Decimal::Parse(std::get<std::string>(rows.rows[0][1])), amount);
    EXPECT_EQ(std::get<std::string>(rows.rows[0][2]), "2017-03-01");
    // Exact equality is intended: the text SqlReal writes must parse back to the same double.
    EXPECT_EQ(std::get<double>(rows.rows[0][3]), 0.1);
}

}  // namespace
}  // namespace cb::db
