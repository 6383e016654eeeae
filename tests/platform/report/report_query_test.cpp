/*
 * Exercises report queries at two levels: the rewriting of :Name markers into numbered ones,
 * checked on plain strings, and whole runs against a temporary database. The tests share one
 * definition shape, with a text parameter Site and a date parameter Day, and hand the values over
 * separately from the query text. Tests that read a bank row insert it into CABANKS first.
 * Together they pin that values reach the statement as data, and that missing values and anything
 * other than one select come back as kDriverError.
 */
#include "platform/report/report_query.h"

#include <gtest/gtest.h>

#include "platform/schema/all.h"
#include "support/fixtures/temp_database.h"

namespace cb::report {
namespace {

ReportColumn Column(std::string field) {
    ReportColumn c;
    c.field = std::move(field);
    return c;
}

// Leaves kind at its default, just as WithParameters does for Site, so the two agree; only dates
// set a kind.
ParameterValue Text(std::string name, std::string text) {
    ParameterValue v;
    v.name = std::move(name);
    v.text = std::move(text);
    return v;
}

ParameterValue DateValue(std::string name, Date date) {
    ParameterValue v;
    v.name = std::move(name);
    v.kind = ReportParameter::Kind::Date;
    v.date = date;
    return v;
}

// Both parameters are declared whether or not the query uses them, and the only declared column is
// a, which is why the queries meant to run name a result column a.
ReportDefinition WithParameters(std::string query) {
    ReportDefinition d;
    d.title = "t";
    d.query = std::move(query);
    d.parameters.resize(2);
    d.parameters[0].name = "Site";
    d.parameters[1].name = "Day";
    d.parameters[1].kind = ReportParameter::Kind::Date;
    d.columns = {Column("a")};
    return d;
}

// Numbers go by first use and ignore case: :site, :DAY, :Site becomes ?1, ?2, ?1. The order list
// has one entry per number, in the declared spelling, so its first entry is the parameter behind
// ?1. A doubled quote does not end a literal, and a double colon is no marker.
TEST(ReportQuery, NamedParametersBecomeNumberedOnesOutsideLiteralsAndComments) {
    struct Case {
        std::string sql, bound;
        std::vector<std::string> order;
    } cases[] = {
        {"select :Site", "select ?1", {"Site"}},
        {"select :site, :DAY, :Site", "select ?1, ?2, ?1", {"Site", "Day"}},
        {"select ':Site', \":Day\" from t", "select ':Site', \":Day\" from t", {}},
        {"select 'it''s :Site' || :Day", "select 'it''s :Site' || ?1", {"Day"}},
        {"select 1 -- :Site\n, :Day", "select 1 -- :Site\n, ?1", {"Day"}},
        {"select /* :Site */ :Day // :Site", "select /* :Site */ ?1 // :Site", {"Day"}},
        {"select '12:30', a::text", "select '12:30', a::text", {}},
    };
    for (const Case& c : cases) {
        std::string out;
        std::vector<std::string> order;
        ASSERT_TRUE(BindNamedParameters(c.sql, WithParameters(c.sql), out, order).ok()) << c.sql;
        EXPECT_EQ(out, c.bound);
        EXPECT_EQ(order, c.order) << c.sql;
    }
    std::string out;
    std::vector<std::string> order;
    db::Status s = BindNamedParameters("select :Nope", WithParameters(""), out, order);
    EXPECT_EQ(s.code, db::kDriverError);
    EXPECT_NE(s.message.find(":Nope"), std::string::npos);
}

// The framework builds a new fixture object for each test, so a row inserted by one test is not
// there for the next and the row counts of 1 hold.
class ReportQueryOnDatabase : public ::testing::Test {
  protected:
    testing::TempDatabase database;
};

TEST_F(ReportQueryOnDatabase, BindsTextAsTextAndDatesAsIsoOrNull) {
    // The second branch yields no row because of 1 = 0; it is there to put a union and current
    // date through the run.
    ReportDefinition d = WithParameters(
        "select :Site as a, typeof(:Site) as k, :Day as d, :Day is null as n from DBA.CABANKS "
        "union all select 'x', 'y', current date, 0 where 1 = 0");
    ReportData data;
    // The value is called site while the parameter is declared as Site: values are matched to
    // parameters without regard to case.
    std::vector<ParameterValue> values{Text("site", "7"),
                                       DateValue("Day", Date::FromYmd(2017, 3, 1))};
    ASSERT_TRUE(
        database.db().Exec("insert into CABANKS(BankID, Description) values('B', 'b')").ok());
    db::Status s = RunReportQuery(d, values, database.db(), data);
    ASSERT_TRUE(s.ok()) << s.message;
    ASSERT_EQ(data.rows.size(), 1u);
    EXPECT_EQ(data.rows[0][0], db::SqlValue(std::string("7")));
    EXPECT_EQ(data.rows[0][1], db::SqlValue(std::string("text")));
    EXPECT_EQ(data.rows[0][2], db::SqlValue(std::string("2017-03-01")));

    // A default Date binds as null, so n turns from 0 to 1. Reading that in row 0 also shows that
    // a second run replaces the rows in data instead of adding to them.
    values[1].date = Date();
    ASSERT_TRUE(RunReportQuery(d, values, database.db(), data).ok());
    EXPECT_EQ(data.rows[0][3], db::SqlValue(std::int64_t{1}));
}

TEST_F(ReportQueryOnDatabase, AValueCannotChangeTheStatement) {
    ASSERT_TRUE(
        database.db().Exec("insert into CABANKS(BankID, Description) values('B', 'b')").ok());
    ReportDefinition d = WithParameters("select BankID as a from DBA.CABANKS where BankID = :Site");
    ReportData data;
    // Pasted into the text, this value would make the condition true for every row. Bound, it is
    // compared whole with BankID, so the row B does not match.
    std::vector<ParameterValue> values{Text("Site", "B' or '1'='1")};
    ASSERT_TRUE(RunReportQuery(d, values, database.db(), data).ok());
    EXPECT_TRUE(data.rows.empty());
    values[0].text = "B'; delete from CABANKS; --";
    ASSERT_TRUE(RunReportQuery(d, values, database.db(), data).ok());
    db::Rows left;
    ASSERT_TRUE(database.db().Query("select count(*) from CABANKS", {}, left).ok());
    EXPECT_EQ(left.rows[0][0], db::SqlValue(std::int64_t{1}));
}

TEST_F(ReportQueryOnDatabase, RefusesMissingValuesAndStatementsThatAreNotOneSelect) {
    ReportData data;
    // Day is used by the query but has no value, so the run fails and names it.
    db::Status s = RunReportQuery(WithParameters("select :Day as a"), {}, database.db(), data);
    EXPECT_EQ(s.code, db::kDriverError);
    EXPECT_NE(s.message.find("Day"), std::string::npos);

    // The second statement begins as a valid select, so looking at the first word alone would let
    // its delete through.
    for (const char* sql : {"delete from CABANKS", "select 1 as a; delete from CABANKS",
                            "NoResultCall DBA.X()", "update CABANKS set BankID = 'x'"}) {
        s = RunReportQuery(WithParameters(sql), {}, database.db(), data);
        EXPECT_EQ(s.code, db::kDriverError) << sql;
    }
    // The original dialect is translated: owner, isnull, if/endif.
    s = RunReportQuery(WithParameters("select isnull(null, 'x') as a, if 1 = 1 then 'y' endif as b "
                                      "from DBA.CABANKS"),
                       {}, database.db(), data);
    // Passing with no values shows that declared parameters need one only when the query uses
    // them.
    EXPECT_TRUE(s.ok()) << s.message;
    s = RunReportQuery(WithParameters("select nope from DBA.CABANKS"), {}, database.db(), data);
    EXPECT_EQ(s.code, db::kDriverError);
}

}  // namespace
}  // namespace cb::report
