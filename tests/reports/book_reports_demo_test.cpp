// Every report of the books, the check status and the cash reports rendered on the demo
// company with the values their windows give: each loads from the shipped index, runs its
// query on both engines and prints its title, and those over movements print rows (the
// detail's running balance among them).
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/bruma/globals.h"
#include "platform/db/book_routines.h"
#include "platform/db/routines.h"
#include "platform/db/suite_routines.h"
#include "platform/report/report_object.h"
#include "platform/report/report_routines.h"
#include "platform/report/report_test_support.h"
#include "platform/schema/demo.h"
#include "support/fixtures/temp_database.h"

namespace {

std::string One(cb::db::Connection& db, const std::string& sql) {
    cb::db::Rows rows;
    const cb::db::Status s = cb::db::RunOriginalSql(db, sql, &rows);
    EXPECT_TRUE(s.ok()) << sql << ": " << s.message;
    if (rows.rows.empty()) return "";
    return cb::db::ValueText(rows.rows[0][0]);
}

TEST(BookReportsOnTheDemoCompany, EachRendersItsTitleAndItsRows) {
    cb::testing::TempDatabase database;
    cb::db::RegisterSuiteRoutines([] { return GLO.CURRENTLOGIN.str(); });
    cb::db::RegisterBookRoutines();
    cb::report::RegisterReportRoutines();
    ASSERT_TRUE(cb::db::CreateDemoData(database.db()).ok());
    cb::testing::ReportFolder folder;
    folder.CopyShipped("report_index.json");
    auto& db = database.db();
    // The period of today, and an account that moves in it.
    const std::string today = cb::Date::Today().ToIso();
    const std::string period = One(db, "select PeriodID from QYPERIOD where StartDate <= '" +
                                           today + "' and EndDate >= '" + today + "'");
    ASSERT_FALSE(period.empty());
    const std::string code =
        One(db,
            "select a.Code from DBA.vCA_BookDetail v join DBA.GLCOA a on a.COAID = v.COAID"
            " where v.PeriodID = " +
                period + " order by a.Code");
    ASSERT_FALSE(code.empty()) << "the demo company moves no cash account this period";
    ASSERT_TRUE(
        cb::db::RunOriginalSql(
            db, "NoResultCall DBA.CA_DailyCash(NULL,'" + today + "','0','zzzz','ADMIN')", nullptr)
            .ok());
    const std::map<std::string, std::string> values = {
        {"Period", period}, {"PerID", period},  {"FromEntity", "E01"}, {"ToEntity", "E99"},
        {"Code", code},     {"Login", "ADMIN"}, {"Entity", "E01"},     {"PrintType", "1"},
        {"Begin1", "0"},    {"Begin2", "0"},    {"Ccy1", "IDR"},       {"Ccy2", "USD"}};
    struct Case {
        const char* id;
        bool rows;  // the demo company has rows for it
    } cases[] = {{"2010020", true},  {"2010021", true},  {"2010022", true},  {"2010023", true},
                 {"2010024", true},  {"2010025", true},  {"2010026", true},  {"2010027", true},
                 {"2010030", false}, {"2010031", false}, {"2010042", false}, {"2010043", false},
                 {"2010044", false}, {"2010045", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        folder.CopyShipped(std::string(c.id) + ".json");
        const std::string file = One(db, std::string("Select DBA.QY_CallReportID('") + c.id + "')");
        cb::report::CrystalRpt report;
        ASSERT_TRUE(report.Load(file)) << report.LoadError();
        const auto definition = report.Definition();
        ASSERT_TRUE(definition);
        for (const auto& p : definition->parameters)
            report.StringParameter(p.name, values.at(p.name));
        report.LogOn("", "", "", "");
        std::string pdf;
        const cb::db::Status s =
            report.Render({cb::Date::FromYmd(2026, 1, 1), cb::Time::FromHms(8, 0, 0)}, pdf);
        ASSERT_TRUE(s.ok()) << s.message;
        const std::string text = cb::testing::PdfBytesText(pdf, folder.out() / c.id);
        EXPECT_NE(text.find(definition->title), std::string::npos) << text;
        if (c.rows) {
            EXPECT_EQ(text.find("No rows to print."), std::string::npos) << text;
        }
    }
}

}  // namespace
