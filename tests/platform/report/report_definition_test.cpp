/*
 * Checks how the JSON text of a report file becomes a ReportDefinition, or is turned down with a
 * message. The text goes straight to ParseReportDefinition, so no folder, database or rendering
 * takes part. One test reads a definition that uses the optional parts, one looks at the defaults
 * that apply when they are left out, and a table of faulty texts pins down the wording that tells
 * a report's author where to look. The second argument is only a name to quote in messages; no
 * such file has to exist.
 */
#include "platform/report/report_definition.h"

#include <gtest/gtest.h>

namespace cb::report {
namespace {

// Most values here differ from the defaults, so a key that was read but not stored would show up.
TEST(ReportDefinition, ReadsEveryPart) {
    std::string error;
    auto d = ParseReportDefinition(R"({
        "title": "Master Bank", "orientation": "landscape",
        "parameters": [{"name": "StartDate", "type": "date"}, {"name": "Site"}],
        "query": ["select a,", "b from t"],
        "groups": [{"field": "a", "label": "Kind", "totals": false}],
        "grand_total": false,
        "columns": [
            {"field": "a", "header": "A", "picture": "@s10", "width": 90},
            {"field": "b", "type": "amount", "picture": "@n-25.2", "total": true, "align": "left"}
        ]})",
                                   "x.json", &error);
    ASSERT_TRUE(d) << error;
    EXPECT_EQ(d->title, "Master Bank");
    EXPECT_TRUE(d->landscape);
    ASSERT_EQ(d->parameters.size(), 2u);
    EXPECT_EQ(d->parameters[0].kind, ReportParameter::Kind::Date);
    // "Site" states no type, and a parameter without one is text.
    EXPECT_EQ(d->parameters[1].kind, ReportParameter::Kind::Text);
    // Parameter names are found without regard to case: the file says "StartDate".
    EXPECT_NE(d->FindParameter("startdate"), nullptr);
    // A query may be written as a list of lines. They are joined with line breaks, so the end of
    // one line can't run into the start of the next.
    EXPECT_EQ(d->query, "select a,\nb from t");
    ASSERT_EQ(d->columns.size(), 2u);
    EXPECT_EQ(d->columns[0].width, 90);
    EXPECT_FALSE(d->columns[0].right);
    EXPECT_FALSE(d->columns[1].right);  // numbers are right-aligned unless told otherwise
    // True because column b has "total": true. Switching off the group's totals and the grand
    // total doesn't change the answer, which is about columns.
    EXPECT_TRUE(d->HasTotals());
    EXPECT_FALSE(d->grand_total);
    ASSERT_EQ(d->groups.size(), 1u);
    EXPECT_FALSE(d->groups[0].totals);
}

// The counterpart of the test above: neither "align" nor "grand_total" is given, so the int column
// goes right and the grand total is on. It also passes no place for an error text, which the
// parser allows.
TEST(ReportDefinition, NumbersAlignRightByDefault) {
    auto d = ParseReportDefinition(
        R"({"title": "t", "query": "select 1 as n", "columns": [{"field": "n", "type": "int"}]})",
        "x", nullptr);
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->columns[0].right);
    EXPECT_TRUE(d->grand_total);
}

TEST(ReportDefinition, RefusesBrokenFilesNamingThePlace) {
    // A valid columns part shared by many cases, so that the fault under test is the only one in
    // the text and its message can't be hidden by another.
    const std::string columns = R"("columns": [{"field": "a"}])";
    // The message is a fragment that must occur somewhere in the error, not the whole wording.
    struct Case {
        std::string text;
        std::string message;
    } cases[] = {
        {"not json", "x.json"},
        {R"({"query": "select 1", )" + columns + "}", "\"title\" is missing"},
        {R"({"title": "t", )" + columns + "}", "\"query\" is missing"},
        {R"({"title": "t", "query": "  ", )" + columns + "}", "\"query\" is empty"},
        {R"({"title": "t", "query": "select 1", "columns": []})", "at least one column"},
        {R"({"title": "t", "query": "select 1", "colums": [], )" + columns + "}",
         "unknown key \"colums\""},
        {R"({"title": "t", "query": "select 1", "columns": [{"header": "A"}]})",
         "\"field\" is missing"},
        {R"({"title": "t", "query": "select 1", "columns": [{"field": "a", "type": "money"}]})",
         "unknown type \"money\""},
        {R"({"title": "t", "query": "select 1", "columns": [{"field": "a", "total": true}]})",
         "can be totalled"},
        {R"({"title": "t", "query": "select 1", "columns": [{"field": "a", "type": "amount", "total_by": "c"}]})",
         "needs \"total\""},
        {R"({"title": "t", "query": "select 1", "columns": [{"field": "a", "width": 5}]})",
         "\"width\""},
        {R"({"title": "t", "query": "select 1", "orientation": "up", )" + columns + "}",
         "\"orientation\""},
        {R"({"title": "t", "query": "select 1", "parameters": [{"name": "a"}, {"name": "A"}], )" +
             columns + "}",
         "named twice"},
        {R"({"title": "t", "query": "select 1", "parameters": [{"name": "a b"}], )" + columns + "}",
         "letters, digits"},
        {R"({"title": "t", "query": "select 1", "parameters": [{"name": "a", "type": "number"}], )" +
             columns + "}",
         "\"type\""},
        {R"({"title": "t", "query": "select 1", "groups": [{"label": "x"}], )" + columns + "}",
         "group 1"},
    };
    // Each text must give no definition, and the error must name both the fault and the file.
    // Parameters "a" and "A" count as the same name, in line with the lookup that ignores case.
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseReportDefinition(c.text, "x.json", &error)) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.text << "\n-> " << error;
        EXPECT_NE(error.find("x.json"), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace cb::report
