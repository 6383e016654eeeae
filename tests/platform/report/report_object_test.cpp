// The report folder, its index, the report object and the database's report functions.
#include "platform/report/report_object.h"

#include <gtest/gtest.h>

#include "platform/bruma/carrier.h"
#include "platform/db/routines.h"
#include "platform/report/report_files.h"
#include "platform/report/report_routines.h"
#include "platform/report/report_test_support.h"
#include "platform/schema/all.h"
#include "support/fixtures/temp_database.h"

namespace cb::report {
namespace {

// The query returns both parameters as columns. That puts their values on the page, where the
// tests can read which value was really used.
const char* kBankReport = R"({"title": "Master Bank",
    "parameters": [{"name": "Site"}, {"name": "AsOf", "type": "date"}],
    "query": "select BankID, Description, :Site as Site, :AsOf as AsOf from DBA.CABANKS order by BankID",
    "columns": [{"field": "BankID", "header": "Bank ID"}, {"field": "Description", "header": "Description"},
                {"field": "Site"}, {"field": "AsOf", "type": "date", "picture": "@d6-"}]})";

// Only the name is judged: no file is written here, yet the good names resolve. Blanks around a
// name are dropped, while a blank inside it, a backslash, a colon, a control character, an empty
// step or a step of dots refuses it. A subfolder such as test/ is allowed.
TEST(ReportFiles, ANameFromOutsideStaysInsideTheFolder) {
    testing::ReportFolder folder;
    struct Case {
        const char* name;
        bool allowed;
    } cases[] = {
        {"2010015.json", true},
        {"test/params.json", true},
        {"  2010015.json  ", true},
        {"", false},
        {"../secret.json", false},
        {"a/../../b.json", false},
        {"/etc/passwd", false},
        {"a\\b.json", false},
        {"a//b.json", false},
        {"./a.json", false},
        {"a/", false},
        {"a b.json", false},
        {"c:x.json", false},
        {"a\n.json", false},
    };
    for (const Case& c : cases) {
        auto path = ResolveReportFile(c.name);
        EXPECT_EQ(path.has_value(), c.allowed) << c.name;
        if (path) {
            // The slash at the end matters. Without it a path in a neighbouring folder whose name
            // merely starts the same, such as reports2, would pass as inside.
            EXPECT_EQ(path->string().rfind(folder.reports().string() + "/", 0), 0u)
                << path->string();
        }
    }
}

// Goes from no index, through a good one and one changed in place, to one with a misspelt key.
// Each write replaces the file, and outside a ReportIndexReadOnce scope each read must see the
// latest content.
TEST(ReportFiles, TheIndexFindsPaddedIdentifiersAndSaysWhatIsWrong) {
    testing::ReportFolder folder;
    std::string error;
    EXPECT_FALSE(ReadReportIndex(&error));
    EXPECT_NE(error.find("report_index.json"), std::string::npos);

    folder.Write("report_index.json", R"({"reports": [{"id": "2010015", "file": "2010015.json"},
                                                    {"id": "2000001R", "label": "Reprint"}]})");
    auto index = ReadReportIndex(&error);
    ASSERT_TRUE(index) << error;
    // Identifiers arrive padded with blanks to a fixed length, so the blanks at the end must not
    // count. Case is ignored as well, as the lookup of "2000001r" shows.
    const ReportIndexEntry* e = FindReport(*index, "2010015                         ");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->file, "2010015.json");
    ASSERT_NE(FindReport(*index, "2000001r"), nullptr);
    EXPECT_EQ(FindReport(*index, "2000001r")->label, "Reprint");
    // An identifier has to match in full: "2000001" is only the beginning of the entry "2000001R"
    // and must not find it.
    EXPECT_EQ(FindReport(*index, "2000001"), nullptr);

    // A caption changed in place (the same size, at once) is read as it is now.
    folder.Write("report_index.json", R"({"reports": [{"id": "2000001R", "label": "Reprint"}]})");
    ASSERT_TRUE((index = ReadReportIndex(&error))) << error;
    EXPECT_EQ(FindReport(*index, "2000001R")->label, "Reprint");
    // "Ulangan" and "Reprint" both have seven letters, so the file keeps its size and may keep its
    // time stamp too. Noticing a change by those two alone would return the old caption.
    folder.Write("report_index.json", R"({"reports": [{"id": "2000001R", "label": "Ulangan"}]})");
    ASSERT_TRUE((index = ReadReportIndex(&error))) << error;
    EXPECT_EQ(FindReport(*index, "2000001R")->label, "Ulangan");

    // An unknown key fails the whole index and is named in the error, so a typing mistake doesn't
    // pass as an entry without a file.
    folder.Write("report_index.json", R"({"reports": [{"id": "1", "fiel": "x"}]})");
    EXPECT_FALSE(ReadReportIndex(&error));
    EXPECT_NE(error.find("fiel"), std::string::npos);
}

// A window's opening asks each print caption on its own; the index is read once for all of
// them, and the next opening reads the file as it is then. A failed read is not kept.
TEST(ReportFiles, AnOpeningsQuestionsShareOneReadOfTheIndexTheNextOpeningReadsItAgain) {
    testing::ReportFolder folder;
    std::string error;
    const char* kReprint = R"({"reports": [{"id": "2000001R", "label": "Reprint"}]})";
    const char* kUlangan = R"({"reports": [{"id": "2000001R", "label": "Ulangan"}]})";
    // Asks for the index anew on each call, as separate questions from a window would. A failed
    // read returns the error in brackets, so one comparison covers both outcomes.
    auto label = [&] {
        auto index = ReadReportIndex(&error);
        const ReportIndexEntry* e = index ? FindReport(*index, "2000001R") : nullptr;
        return e ? e->label : "(" + error + ")";
    };
    folder.Write("report_index.json", kReprint);
    {
        // The shared read lasts as long as this object lives, which is why it has a name and
        // stands in a block of its own.
        const ReportIndexReadOnce opening;
        EXPECT_EQ(label(), "Reprint");
        // Changes the file in the middle of the opening. The answer must stay "Reprint", so that
        // all captions of one window come from the same state of the index.
        folder.Write("report_index.json", kUlangan);  // the same size, at once
        EXPECT_EQ(label(), "Reprint");
        const ReportIndexReadOnce inner;  // a nested one changes nothing
        EXPECT_EQ(label(), "Reprint");
    }
    // The outer scope has ended, and the read it kept has gone with it.
    EXPECT_EQ(label(), "Ulangan");
    {
        const ReportIndexReadOnce opening;
        EXPECT_EQ(label(), "Ulangan");
    }
    std::filesystem::remove(folder.reports() / "report_index.json");
    {
        const ReportIndexReadOnce opening;
        // Keeping this failure would leave the caption wrong for the rest of the opening. The
        // write that follows must therefore be seen inside the same scope.
        EXPECT_NE(label().find("no report index"), std::string::npos);
        folder.Write("report_index.json", kReprint);
        EXPECT_EQ(label(), "Reprint");
    }
}

// Two banks and the report with parameters, freshly made for each test. Nothing is loaded
// beforehand, because loading is part of what is tested.
class ReportObjectTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(database.db()
                        .Exec("insert into CABANKS(BankID, Description) values "
                              "('BCA', 'Bank Central'), ('BNI', 'Bank Negara')")
                        .ok());
        folder.Write("2010015.json", kBankReport);
    }
    testing::TempDatabase database;
    testing::ReportFolder folder;
    CrystalRpt report;
};

// Takes the report object through its life: load, log on, set parameters, render, reset. Rendering
// fails both before the log-on and after the reset, so each state along the way is checked.
TEST_F(ReportObjectTest, LoadsLogsOnTakesParametersAndRenders) {
    ASSERT_TRUE(report.Load("2010015.json")) << report.LoadError();
    EXPECT_EQ(report.FileName(), "2010015.json");
    EXPECT_FALSE(report.LoggedOn());
    std::string pdf;
    EXPECT_EQ(report.Render({}, pdf).code, db::kDriverError);  // not logged on

    report.LogOn("cashbank", "", "dba", "sql");
    report.StringParameter("Site", "JKT");
    report.StringParameter("site", "SBY");  // the same parameter again: the last value counts
    report.DateParameter("AsOf", Date::FromYmd(2017, 8, 15));
    // Three calls leave two parameters: "site" replaced the value of "Site" instead of adding an
    // entry.
    ASSERT_EQ(report.Parameters().size(), 2u);
    db::Status s = report.Render({}, pdf);
    ASSERT_TRUE(s.ok()) << s.message;
    std::string text = testing::PdfBytesText(pdf, folder.out());
    for (const char* expected :
         {"Master Bank", "BCA", "Bank Central", "BNI", "Bank Negara", "SBY", "15-08-2017"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    // The replaced value must not appear anywhere on the page.
    EXPECT_EQ(text.find("JKT"), std::string::npos);

    report.Reset();
    EXPECT_FALSE(report.Loaded());
    EXPECT_FALSE(report.LoggedOn());
    EXPECT_TRUE(report.Parameters().empty());
    EXPECT_EQ(report.Render({}, pdf).code, db::kDriverError);
}

// Everything else is in place, so the parameter left out is the only possible cause. It goes
// unnoticed while loading and setting values, and is reported at the render.
TEST_F(ReportObjectTest, AMissingParameterIsNamedWhenRendering) {
    ASSERT_TRUE(report.Load("2010015.json"));
    report.LogOn("", "", "", "");
    report.StringParameter("Site", "JKT");
    std::string pdf;
    db::Status s = report.Render({}, pdf);
    EXPECT_EQ(s.code, db::kDriverError);
    EXPECT_NE(s.message.find("AsOf"), std::string::npos);
}

TEST_F(ReportObjectTest, LoadFailsForNamesFilesAndDefinitionsThatAreNotThere) {
    folder.Write("broken.json", R"({"title": "x"})");
    // One name for each way to fail: none given, no such file, leading out of the folder,
    // absolute, and a file whose definition lacks its query.
    for (const char* name : {"", "missing.json", "../2010015.json", "/tmp/x.json", "broken.json"}) {
        // Loads a good report again in each round. Otherwise Loaded() would already be false from
        // the round before, and the check that a failed load clears the object would prove
        // nothing.
        ASSERT_TRUE(report.Load("2010015.json"));
        EXPECT_FALSE(report.Load(name)) << name;
        EXPECT_FALSE(report.Loaded()) << name;  // what was loaded before is gone too
        EXPECT_FALSE(report.LoadError().empty()) << name;
    }
}

TEST_F(ReportObjectTest, TheLogOnSecretIsKeptNowhere) {
    const std::string secret = "Pw-7c1e9f";
    ASSERT_TRUE(report.Load("2010015.json"));
    // The secret is worked into the data source and user texts as well as the password, so keeping
    // any of the three would be noticed.
    report.LogOn("dsn-" + secret, "", "uid-" + secret, secret);
    report.StringParameter("Site", "JKT");
    report.DateParameter("AsOf", Date::FromYmd(2017, 8, 15));
    std::string pdf;
    ASSERT_TRUE(report.Render({}, pdf).ok());
    EXPECT_EQ(pdf.find(secret), std::string::npos);
    // Searched a second time as extracted text, because page content in a PDF can be compressed
    // and then doesn't show in the raw bytes.
    EXPECT_EQ(testing::PdfBytesText(pdf, folder.out()).find(secret), std::string::npos);
    EXPECT_EQ(report.LoadError().find(secret), std::string::npos);
    for (const ParameterValue& p : report.Parameters())
        EXPECT_EQ(p.text.find(secret), std::string::npos);
}

// Runs the report functions through SQL, with an index that holds one entry with a file and two
// with only a label. The routines are registered before any statement is run.
class ReportRoutinesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterReportRoutines();
        folder.Write("report_index.json", R"({"reports": [{"id": "2010015", "file": "2010015.json"},
            {"id": "2000001", "label": "Print"}, {"id": "2000001R", "label": "Reprint"}]})");
    }
    // Returns the single value of a one-row query. A failed statement gives an empty value and is
    // not a test failure here, so a test that expects failure passes a status pointer and judges
    // it itself.
    db::SqlValue One(const std::string& sql, db::Status* status = nullptr) {
        db::Rows rows;
        db::Status s = db::RunOriginalSql(database.db(), sql, &rows);
        if (status) *status = s;
        // EXPECT and not ASSERT, since ASSERT can only be used in functions that return nothing.
        EXPECT_TRUE(!s.ok() || rows.rows.size() == 1u) << sql;
        return s.ok() && !rows.rows.empty() ? rows.rows[0][0] : db::SqlValue{};
    }
    testing::TempDatabase database;
    testing::ReportFolder folder;
};

TEST_F(ReportRoutinesTest, AnswerFileLabelAndPrintModeFromTheIndex) {
    const std::string id = "'2010015                         '";  // as the module sends it
    EXPECT_EQ(One("Select DBA.QY_CallReportID(" + id + ")"),
              db::SqlValue(std::string("2010015.json")));
    // An entry without a file and an identifier that isn't in the index give the same answer, an
    // empty string, and neither fails the call.
    EXPECT_EQ(One("Select DBA.QY_CallReportID('2000001')"), db::SqlValue(std::string()));
    EXPECT_EQ(One("Select DBA.QY_CallReportID('9999999')"), db::SqlValue(std::string()));
    EXPECT_EQ(One("Select DBA.QY_LabelReportID('2000001')"), db::SqlValue(std::string("Print")));
    EXPECT_EQ(One("Select DBA.QY_LabelReportID('2000001R')"), db::SqlValue(std::string("Reprint")));
    // In these cases the answer follows the file: 1 for the entry that has one, 0 for the entry
    // with only a label, with the remaining arguments unchanged.
    EXPECT_EQ(One("Select DBA.QY_PermissionReportID(" + id + ",'CR/17/0001','CA',2)"),
              db::SqlValue(std::int64_t{1}));
    EXPECT_EQ(One("Select DBA.QY_PermissionReportID('2000001','CR/17/0001','CA',2)"),
              db::SqlValue(std::int64_t{0}));

    // Through the carrier's text view, as PrintReport reads it.
    bruma::SqlCarrierView view(bruma::kSlotText);
    // Run only starts the statement. The value reaches DUM.TextSlot with the call to Next, and
    // both return 0 on success.
    ASSERT_EQ(view.Run("Select DBA.QY_CallReportID(" + id + ")", bruma::SqlReaction::NoCheck), 0);
    ASSERT_EQ(view.Next(), 0);
    EXPECT_EQ(DUM.TextSlot.str(), "2010015.json");
}

// An unknown identifier is a normal, empty answer, but an index that can't be read is an error.
// The caller can thus tell "no such report" from "reports not installed".
TEST_F(ReportRoutinesTest, AMissingIndexFailsTheCall) {
    std::filesystem::remove(folder.reports() / "report_index.json");
    db::Status s;
    One("Select DBA.QY_CallReportID('2010015')", &s);
    EXPECT_EQ(s.code, db::kDriverError);
    EXPECT_NE(s.message.find("report_index.json"), std::string::npos);
}

}  // namespace
}  // namespace cb::report
