// PrintReport, step by step: the report file from the database, the log-on, the parameters of
// QY_PRINTBUTTONPARAMETER, the print kinds, and the reset that leaves nothing loaded.
#include "common/print_report.h"

#include <gtest/gtest.h>

#include "platform/bruma/globals.h"
#include "platform/report/report_object.h"
#include "platform/report/report_test_support.h"
#include "platform/schema/all.h"
#include "support/fixtures/temp_database.h"
#include "support/harness/harness.h"

namespace {

using cb::report::CrystalReport;
using cb::report::ParameterValue;
using cb::report::ReportParameter;

// The globals, the clock, the display and the report object live outside the fixture, so each test
// starts by resetting them and gets its own database and report folder. PrintReport clears the
// report object before it returns; what the object held is therefore copied from inside the print
// callback, and the tests read those copies. A test chooses its own display, either with Borrow or
// through the harness.
class PrintReportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        cb::bruma::ResetGlobals();
        CrystalReport().Reset();
        SetReportExpressionEvaluator(nullptr);
        // The clock stands still at 15 August 2017, 10:00, which is the date the "Today" parameter
        // is later expected to carry.
        cb::SetClockForTesting([] {
            return cb::ClockReading{cb::Date::FromYmd(2017, 8, 15), cb::Time::FromHms(10, 0, 0)};
        });
        folder.CopyShipped("2010015.json");
        // Three ways to be found or not: an entry with a file, an entry with only a label
        // (2000001), and an identifier with no entry at all, such as 9999999.
        // AnIdentifierWithoutAFileShowsNothingAndResets depends on 2000001 having no file.
        folder.Write("report_index.json", R"({"reports": [
            {"id": "2010015", "file": "2010015.json"},
            {"id": "2000001", "label": "Print"},
            {"id": "2000003", "file": "voucher.json", "label": "Print"},
            {"id": "7000001", "file": "params.json"}]})");
        // The query prints the voucher number, so the preview test can recognise the voucher by
        // looking for BR/17/0001 in the PDF's text.
        folder.Write("voucher.json", R"({"title": "CA Bank Receipt",
            "query": "select TrNo from DBA.CATRHDR order by TrNo", "columns": [{"field": "TrNo"}]})");
        // The parameters are declared, not used: the test reads what the report object received.
        folder.Write("params.json", R"({"title": "Parameters",
            "parameters": [{"name": "Period"}, {"name": "Start", "type": "date"}],
            "query": "select 1 as n", "columns": [{"field": "n", "type": "int"}]})");
        // These names are searched for in the printed PDF, which shows that the report really ran
        // its query against this database.
        Exec(
            "insert into CABANKS(BankID, Description) values ('BCA', 'Bank Central Asia'), ('BNI', "
            "'Bank Negara')");
        // Printed starts at 0. The voucher tests read it back to tell a print that counted from
        // one that did not.
        Exec(
            "insert into CATRHDR(SiteID, CATRSys, TrNo, Printed) values ('JKT', 7, 'BR/17/0001', "
            "0)");
        // Runs while the document is being handed over, when the report is still loaded and logged
        // on. Reading CrystalReport() after PrintReport would find it already reset. The callback
        // writes to members of this fixture, so the display must not be used after the test ends.
        display.on_print = [this](const cb::PrintedDocument&) {
            loaded_at_print = CrystalReport().Loaded();
            logged_on_at_print = CrystalReport().LoggedOn();
            file_at_print = CrystalReport().FileName();
            parameters_at_print = CrystalReport().Parameters();
        };
    }
    // The display has to be uninstalled here: Borrow's pointer does not keep the fixture's display
    // alive, and an installed one would dangle once the fixture is destroyed.
    void TearDown() override {
        cb::SetClockForTesting({});
        SetReportExpressionEvaluator(nullptr);
        cb::SetDisplay(nullptr);
    }
    // A failed ASSERT returns from this helper only; the calling test is marked as failed but
    // carries on. The statement is added to the message because one test may run several.
    void Exec(const std::string& sql) {
        cb::db::Status s = database.db().ExecBatch(sql);
        ASSERT_TRUE(s.ok()) << s.message << "\n" << sql;
    }
    // Adds one parameter row, by default for report 7000001. In these tests kind S names a current
    // value, U gives the value itself and E an expression; the type decides whether the report
    // receives text or a date. The values are bound, not pasted into the SQL, so one with an
    // apostrophe needs no escaping.
    void Parameter(const std::string& name, const std::string& type, const std::string& kind,
                   const std::string& value, const std::string& report = "7000001") {
        cb::db::Rows none;
        std::vector<cb::db::SqlValue> p{report, name, type, kind, value};
        cb::db::Status s = database.db().Exec(
            "insert into QY_PRINTBUTTONPARAMETER(ReportID, ParamName, DataType, SourceKind, "
            "ParamValue) "
            "values (?1, ?2, ?3, ?4, ?5)",
            p);
        ASSERT_TRUE(s.ok()) << s.message;
    }
    // Finds a parameter by its exact name among those copied at print time, or gives null if the
    // report did not receive it. The pointer leads into parameters_at_print and is good only until
    // the next print replaces that vector.
    const ParameterValue* Received(const std::string& name) {
        for (const ParameterValue& p : parameters_at_print)
            if (p.name == name) return &p;
        return nullptr;
    }

    cb::testing::TempDatabase database;
    cb::testing::ReportFolder folder;
    cb::testing::RecordingDisplay display;
    bool loaded_at_print = false;
    bool logged_on_at_print = false;
    std::string file_at_print;
    std::vector<ParameterValue> parameters_at_print;
};

// Installs the fixture's recording display (the harness installs its own where windows open).
std::shared_ptr<cb::Display> Borrow(cb::testing::RecordingDisplay& d) {
    // The deleter does nothing because the fixture owns the display as a plain member; the default
    // one would call delete on an object that never came from new.
    return std::shared_ptr<cb::Display>(&d, [](cb::Display*) {});
}

// A master print has no record behind it, hence the module "None", the key "0" and the number 0.
// The report has no parameter rows here, and that must not stop it from printing.
TEST_F(PrintReportTest, MasterPrintWithoutParameterRows) {
    // The log-on values are made easy to recognise, so the search at the end of the test cannot
    // hit ordinary report text by chance.
    GLO.DSN = "cashbank-dsn-Secret1";
    GLO.UID = "dba-Secret2";
    GLO.PWD = "Pw-Secret3";
    cb::SetDisplay(Borrow(display));
    PrintReport("2010015", PrintKind::Master("Master Bank"));

    ASSERT_EQ(display.printed().size(), 1u);
    const cb::PrintedDocument d = display.printed()[0];
    EXPECT_EQ(d.title, "Master Bank");
    EXPECT_EQ(d.module, "None");
    EXPECT_EQ(d.key_text, "0");
    EXPECT_EQ(d.key_number, 0);
    EXPECT_EQ(d.mode, 1);
    // These two were recorded during the print. Together with the check on Loaded() below they
    // show the order: load, log on, print, reset.
    EXPECT_TRUE(loaded_at_print);
    EXPECT_TRUE(logged_on_at_print);
    EXPECT_EQ(file_at_print, "2010015.json");
    EXPECT_TRUE(parameters_at_print.empty());
    EXPECT_FALSE(CrystalReport().Loaded());  // reset after the print
    EXPECT_TRUE(display.messages().empty());

    // The text is extracted from the PDF because a PDF may store its content compressed, where a
    // search of the raw bytes would miss it. For the same reason the log-on values are looked for
    // in both forms.
    std::string text = cb::testing::PdfBytesText(display.contents().at(0), folder.out() / "check");
    for (const char* expected : {"Master Bank", "BCA", "Bank Central Asia", "BNI", "Bank Negara"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    // The log-on values reach neither the file nor what the user sees.
    std::string bytes = cb::testing::ReadFile(d.path);
    // Only the tail of each value is searched for, so a value written with its front part cut off
    // is found too.
    for (const char* secret : {"Secret1", "Secret2", "Secret3"}) {
        EXPECT_EQ(bytes.find(secret), std::string::npos) << secret;
        EXPECT_EQ(text.find(secret), std::string::npos) << secret;
    }
}

// Fifteen rows go in and eleven parameters should come out. Lower, Unknown, OtherKind and Later
// are dropped without a message, each for a different reason, and the print goes on without them.
TEST_F(PrintReportTest, ParameterRowsByKind) {
    GLO.CURRENTPERIOD = 7;
    GLO.CURRENTLOGIN = "ADMIN";
    GLO.CURRENTSITEID = "JKT";
    GLO.CURRENTENTITYID = "E01";
    // StartDate and EndDate are looked up through the current period, so period 7 needs a row
    // here. CurrentPeriod needs only the number in GLO.
    Exec(
        "insert into QYPERIOD(PeriodID, StartDate, EndDate) values (7, '2017-08-01', "
        "'2017-08-31')");
    Parameter("Period", "Text", "S", "CurrentPeriod");
    Parameter("Login", "Text", "S", "CurrentLogin");
    Parameter("Site", "Text", "S", "CurrentSite");
    Parameter("Entity", "Text", "S", "CurrentEntity");
    Parameter("Start", "Date", "S", "StartDate");
    Parameter("End", "Date", "S", "EndDate");
    Parameter("Today", "Date", "S", "Today");
    // For a Date row the plain value is a day number: "77000" arrives as
    // Date::FromDayNumber(77000). The next row holds the same digits as Text and must stay text,
    // apostrophe included.
    Parameter("AsOf", "Date", "U", "77000");
    Parameter("Note", "Text", "U", "it's 77000");
    Parameter("Lower", "Text", "S", "currentperiod");  // names are exact: no parameter
    // Neither a source name that does not exist nor, in the next row, a kind other than S, U and E
    // yields a parameter.
    Parameter("Unknown", "Text", "S", "CurrentYear");
    Parameter("OtherKind", "Text", "X", "CurrentPeriod");
    Parameter("Formula", "Text", "E", "GLO:CURRENTPERIOD + 1");
    Parameter("FormulaDate", "Date", "E", "today");
    // This row belongs to report 7000002 and must not turn up when 7000001 is printed.
    Parameter("Later", "Text", "U", "of another report", "7000002");
    SetReportExpressionEvaluator([](std::string_view e) -> std::optional<cb::Value> {
        if (e == "today") return cb::Value(cb::Date::FromYmd(2017, 1, 2));
        return cb::Value(std::string("evaluated ") + std::string(e));
    });
    cb::SetDisplay(Borrow(display));
    PrintReport("7000001", PrintKind::Master("Parameters"));
    ASSERT_EQ(display.printed().size(), 1u);

    // Each entry states both halves of a value: a text parameter must leave the date at its
    // default, and a date parameter must leave the text empty. The login comes with its trailing
    // blanks, ADMIN plus seven spaces making twelve characters, while site and entity come without
    // any.
    struct Expect {
        const char* name;
        ReportParameter::Kind kind;
        std::string text;
        cb::Date date;
    } expected[] = {
        {"Period", ReportParameter::Kind::Text, "7", {}},  // the number as text, not a date
        {"Login", ReportParameter::Kind::Text, "ADMIN       ", {}},
        {"Site", ReportParameter::Kind::Text, "JKT", {}},
        {"Entity", ReportParameter::Kind::Text, "E01", {}},
        {"Start", ReportParameter::Kind::Date, "", cb::Date::FromYmd(2017, 8, 1)},
        {"End", ReportParameter::Kind::Date, "", cb::Date::FromYmd(2017, 8, 31)},
        {"Today", ReportParameter::Kind::Date, "", cb::Date::FromYmd(2017, 8, 15)},
        {"AsOf", ReportParameter::Kind::Date, "", cb::Date::FromDayNumber(77000)},
        {"Note", ReportParameter::Kind::Text, "it's 77000", {}},
        {"Formula", ReportParameter::Kind::Text, "evaluated GLO:CURRENTPERIOD + 1", {}},
        {"FormulaDate", ReportParameter::Kind::Date, "", cb::Date::FromYmd(2017, 1, 2)},
    };
    // The count catches a parameter that should not be there under whatever name; the loop below
    // alone would check only the expected ones.
    EXPECT_EQ(parameters_at_print.size(), std::size(expected));
    for (const Expect& e : expected) {
        const ParameterValue* p = Received(e.name);
        ASSERT_NE(p, nullptr) << e.name;
        EXPECT_EQ(p->kind, e.kind) << e.name;
        EXPECT_EQ(p->text, e.text) << e.name;
        EXPECT_EQ(p->date, e.date) << e.name;
    }
    // The count already rules these out, but here a failure says which of the four rows slipped
    // through.
    for (const char* absent : {"Lower", "Unknown", "OtherKind", "Later"})
        EXPECT_EQ(Received(absent), nullptr) << absent;
}

// No row is inserted for period 99, so the two dates have nothing to come from and are left out
// instead of being sent empty. The period number itself needs no row and still arrives as "99".
// Neither gap keeps the report from printing.
TEST_F(PrintReportTest, PeriodDatesOfAMissingPeriodAndUnevaluatedExpressionsAreLeftOut) {
    GLO.CURRENTPERIOD = 99;
    Parameter("Start", "Date", "S", "StartDate");
    Parameter("End", "Date", "S", "EndDate");
    Parameter("Period", "Text", "S", "CurrentPeriod");
    Parameter("Formula", "Text", "E", "1 +");  // not an expression: no parameter
    cb::SetDisplay(Borrow(display));
    PrintReport("7000001", PrintKind::Master("Parameters"));
    ASSERT_EQ(display.printed().size(), 1u);
    ASSERT_EQ(parameters_at_print.size(), 1u);
    EXPECT_EQ(parameters_at_print[0].name, "Period");
    EXPECT_EQ(parameters_at_print[0].text, "99");
}

// No evaluator is installed, as SetUp passed nullptr, so the framework's own does the work. With
// the period at 7 it computes 7 * 100 + 1 = 701, and the number reaches the Text parameter as
// "701".
TEST_F(PrintReportTest, ExpressionsAreEvaluatedByTheFrameworkOverTheGlobals) {
    GLO.CURRENTPERIOD = 7;
    Parameter("Formula", "Text", "E", "GLO:CURRENTPERIOD * 100 + 1");
    cb::SetDisplay(Borrow(display));
    PrintReport("7000001", PrintKind::Master("Parameters"));
    ASSERT_EQ(display.printed().size(), 1u);
    ASSERT_EQ(parameters_at_print.size(), 1u);
    EXPECT_EQ(parameters_at_print[0].name, "Formula");
    EXPECT_EQ(parameters_at_print[0].text, "701");
}

TEST_F(PrintReportTest, VoucherPreviewIsAlwaysModeZero) {
    CAT4.SiteID = "JKT";
    CAT4.CATRSys = 7;
    CAT4.TrNo = "BR/17/0001";
    // The preview opens a window, so this test uses the harness and its display in place of
    // Borrow.
    cb::test::Harness h;
    h.On("ReportPreview")
        .Check([](const cb::test::WindowView& w) {
            EXPECT_EQ(w.Title(), "CA Bank Receipt");
            // The report control's image holds the PDF on show; its text must contain the number
            // of the voucher made current above.
            EXPECT_NE(cb::testing::PdfText(w.Control("?REPORT").image).find("BR/17/0001"),
                      std::string::npos);
        })
        .Press("?CLOSE");
    // The database would permit printing this voucher (mode 1); a preview still previews.
    ASSERT_TRUE(
        h.Run([] { PrintReport("2000003", PrintKind::VoucherPreview("CA Bank Receipt")); }));
    // The report object is also reset after a preview, once the user has closed the window.
    EXPECT_FALSE(CrystalReport().Loaded());
    cb::db::Rows rows;
    ASSERT_TRUE(database.db().Query("select Printed from CATRHDR", {}, rows).ok());
    // Looking at a voucher does not count as printing it, so the row keeps its 0.
    EXPECT_EQ(rows.rows[0][0], cb::db::SqlValue(std::int64_t{0}));
}

// The print asks the database for its mode and gets 1 for a voucher not yet printed. The document
// carries the voucher's key, site JKT and number 7, and after the print the row's Printed has gone
// from 0 to 1.
TEST_F(PrintReportTest, VoucherPrintTakesTheModeTheDatabasePermits) {
    CAT4.SiteID = "JKT";
    CAT4.CATRSys = 7;
    CAT4.TrNo = "BR/17/0001";
    cb::SetDisplay(Borrow(display));  // a preview would wait for the user and fail here
    PrintReport("2000003", PrintKind::VoucherPrint("CA Bank Receipt"));
    ASSERT_EQ(display.printed().size(), 1u);
    const cb::PrintedDocument d = display.printed()[0];
    EXPECT_EQ(d.title, "CA Bank Receipt");
    EXPECT_EQ(d.module, "CA");
    EXPECT_EQ(d.key_text, "JKT");
    EXPECT_EQ(d.key_number, 7);
    EXPECT_EQ(d.mode, 1);
    cb::db::Rows rows;
    ASSERT_TRUE(database.db().Query("select Printed from CATRHDR", {}, rows).ok());
    EXPECT_EQ(rows.rows[0][0], cb::db::SqlValue(std::int64_t{1}));
}

// A list makes its print kinds when it opens; the print takes the voucher current then.
TEST_F(PrintReportTest, AVoucherPrintKindTakesTheVoucherCurrentWhenThePrintRuns) {
    // A second voucher of another site, so the row marked afterwards tells which of the two was
    // printed.
    Exec("insert into CATRHDR(SiteID, CATRSys, TrNo, Printed) values ('SBY', 9, 'BR/17/0002', 0)");
    CAT4.SiteID = "JKT";
    CAT4.CATRSys = 7;
    CAT4.TrNo = "BR/17/0001";
    // Made while JKT/7 is current, then used after SBY/9 has taken its place. A kind that copied
    // the keys at this point would print and mark the wrong voucher.
    const PrintKind made_at_opening = PrintKind::VoucherPrint("CA Bank Receipt");
    CAT4.SiteID = "SBY";
    CAT4.CATRSys = 9;
    CAT4.TrNo = "BR/17/0002";
    cb::SetDisplay(Borrow(display));
    PrintReport("2000003", made_at_opening);
    ASSERT_EQ(display.printed().size(), 1u);
    EXPECT_EQ(display.printed()[0].key_text, "SBY");
    EXPECT_EQ(display.printed()[0].key_number, 9);
    cb::db::Rows rows;
    ASSERT_TRUE(database.db().Query("select SiteID from CATRHDR where Printed = 1", {}, rows).ok());
    // Exactly one marked row: SBY was printed, and JKT, current when the kind was made, is
    // untouched.
    ASSERT_EQ(rows.rows.size(), 1u);
    EXPECT_EQ(rows.rows[0][0], cb::db::SqlValue(std::string("SBY")));
}

// A display that takes no document (no printer): nothing counts as printed.
TEST_F(PrintReportTest, AVoucherIsMarkedPrintedOnlyWhenADisplayTookTheDocument) {
    CAT4.SiteID = "JKT";
    CAT4.CATRSys = 7;
    CAT4.TrNo = "BR/17/0001";
    // Both passes use the same voucher. Since neither may mark it, the second one also starts from
    // Printed = 0.
    for (const bool with_display : {false, true}) {
        SCOPED_TRACE(with_display ? "a display that takes nothing" : "no display");
        // Makes the recording display turn documents down. It matters only in the pass that
        // installs it; the other has no display at all.
        display.accept_prints = false;
        cb::SetDisplay(with_display ? Borrow(display) : nullptr);
        PrintReport("2000003", PrintKind::VoucherPrint("CA Bank Receipt"));
        cb::db::Rows rows;
        ASSERT_TRUE(database.db().Query("select Printed from CATRHDR", {}, rows).ok());
        EXPECT_EQ(rows.rows[0][0], cb::db::SqlValue(std::int64_t{0}));
    }
}

TEST_F(PrintReportTest, AnIdentifierWithoutAFileShowsNothingAndResets) {
    cb::SetDisplay(Borrow(display));
    for (const char* id : {"2000001", "9999999"}) {
        // A report is loaded beforehand on purpose. Otherwise Loaded() would be false anyway and
        // the check below would prove nothing about the reset.
        ASSERT_TRUE(CrystalReport().Load("2010015.json"));  // left over from somewhere
        PrintReport(id, PrintKind::Master("Nothing"));
        EXPECT_FALSE(CrystalReport().Loaded()) << id;
    }
    EXPECT_TRUE(display.printed().empty());
    // An identifier without a file is passed over in silence, unlike the missing index in the next
    // test, which brings up a message box.
    EXPECT_TRUE(display.messages().empty());
}

TEST_F(PrintReportTest, AFailingReportFunctionShowsFileErrorAndPrintsNothing) {
    // Takes away the index itself, so the lookup fails before any report file can be found. That
    // counts as an error and not as an unknown identifier.
    std::filesystem::remove(folder.reports() / "report_index.json");
    cb::SetDisplay(Borrow(display));
    PrintReport("2010015", PrintKind::Master("Master Bank"));
    EXPECT_TRUE(display.printed().empty());
    ASSERT_EQ(display.messages().size(), 1u);
    EXPECT_EQ(display.messages()[0].title, "File Error");
    EXPECT_EQ(display.messages()[0].icon, cb::Icon::Stop);
    // The message names the file that could not be read, so the user can tell what is missing.
    EXPECT_NE(display.messages()[0].text.find("report_index.json"), std::string::npos);
    EXPECT_FALSE(CrystalReport().Loaded());
}

// Checks only the values the factories fill in; nothing is printed and no database is needed. It
// runs without the fixture, so it sets the CAT4 fields it uses itself and leaves them set, which
// is why PrintReportTest resets the globals in SetUp.
TEST(PrintKinds, TheTableOfKinds) {
    PrintKind master = PrintKind::Master("Report Daily Cash");
    EXPECT_EQ(master.module, "None");
    EXPECT_EQ(master.key_text, "0");
    EXPECT_EQ(master.mode, 1);
    EXPECT_FALSE(master.mode_from_permission);
    // A bond request has its own module and mode 2, and it takes its key from the argument, not
    // from the current voucher.
    PrintKind bond = PrintKind::BondRequest("BOND-01");
    EXPECT_EQ(bond.title, "Submit Request for Bank");
    EXPECT_EQ(bond.module, "CABond");
    EXPECT_EQ(bond.key_text, "BOND-01");
    EXPECT_EQ(bond.key_number, 0);
    EXPECT_EQ(bond.mode, 2);
    CAT4.SiteID = "SBY";
    CAT4.CATRSys = 12;
    CAT4.TrNo = "CR/1";
    // The voucher kinds keep no copy of the voucher's keys: the print takes them when it runs.
    PrintKind preview = PrintKind::VoucherPreview("CA Cash Receipt");
    EXPECT_EQ(preview.module, "CA");
    EXPECT_TRUE(preview.keys_from_voucher);
    EXPECT_EQ(preview.mode, 0);
    EXPECT_FALSE(preview.mode_from_permission);
    PrintKind print = PrintKind::VoucherPrint("CA Cash Receipt");
    // For a voucher print the mode is not settled here: the flag makes the print ask the database
    // when it runs. The preview leaves the flag off and stays at mode 0.
    EXPECT_TRUE(print.mode_from_permission);
    EXPECT_TRUE(print.keys_from_voucher);
    EXPECT_FALSE(master.keys_from_voucher);
    EXPECT_FALSE(bond.keys_from_voucher);
}

}  // namespace
