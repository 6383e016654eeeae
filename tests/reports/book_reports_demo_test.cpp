// Every report of the books, the check status and the cash reports rendered on the demo
// company with the values their windows give: each loads from the shipped index, runs its
// query on both engines and prints its title and rows; the detail's running balance ends at the
// book's ending.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/bruma/globals.h"
#include "platform/db/book_routines.h"
#include "platform/db/quote.h"
#include "platform/db/routines.h"
#include "platform/db/suite_routines.h"
#include "platform/report/report_object.h"
#include "platform/report/report_routines.h"
#include "platform/report/report_test_support.h"
#include "platform/runtime/picture.h"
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
    // The detail's running balance ends at the ending the book shows for the account and
    // period (over its entities), on the row of the period's last movement.
    const std::string where =
        " where a.Code = " + cb::db::SqlText(code) + " and b.PeriodID = " + period;
    const std::string ending = One(db,
                                   "select sum(b.Ending) from DBA.vCA_BookHeader b join DBA.GLCOA a"
                                   " on a.COAID = b.COAID" +
                                       where);
    const std::string last = One(db,
                                 "select b.TrNo from DBA.vCA_BookDetail b join DBA.GLCOA a"
                                 " on a.COAID = b.COAID" +
                                     where + " order by b.TrDate desc, b.SiteID desc, b.Sys desc");
    std::string shown = cb::FormatPicture(cb::TextToAmount(ending), "@n-25.2");
    shown.erase(0, shown.find_first_not_of(' '));
    ASSERT_FALSE(last.empty());
    // The demo company has rows for every report.
    for (const char* id :
         {"2010020", "2010021", "2010022", "2010023", "2010024", "2010025", "2010026", "2010027",
          "2010030", "2010031", "2010042", "2010043", "2010044", "2010045"}) {
        SCOPED_TRACE(id);
        folder.CopyShipped(std::string(id) + ".json");
        const std::string file = One(db, std::string("Select DBA.QY_CallReportID('") + id + "')");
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
        const std::string text = cb::testing::PdfBytesText(pdf, folder.out() / id);
        EXPECT_NE(text.find(definition->title), std::string::npos) << text;
        EXPECT_EQ(text.find("No rows to print."), std::string::npos) << text;
        if (std::string(id) == "2010021") {
            const std::size_t row = text.find(last);
            ASSERT_NE(row, std::string::npos) << last << "\n" << text;
            EXPECT_NE(text.find(shown, row), std::string::npos) << shown << "\n" << text;
        }
    }
}

}  // namespace
