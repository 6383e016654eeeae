// The report files the program ships for its master lists: each identifier resolves through
// the shipped index to a file that loads, and the rendered PDF holds the title and the rows of
// the table it lists.
#include <gtest/gtest.h>

#include "platform/db/routines.h"
#include "platform/report/report_object.h"
#include "platform/report/report_routines.h"
#include "platform/report/report_test_support.h"
#include "platform/schema/all.h"
#include "support/fixtures/temp_database.h"

namespace cb::report {
namespace {

// One shipped report: the table data it needs and what its PDF must then hold. The id serves
// twice, as the key looked up in the index and as the name of the definition file that gets
// copied.
struct MasterCase {
    const char* id;
    const char* title;
    // Each string goes to the database as one batch, in list order. A batch that fails ends the
    // case there and shows its SQL.
    std::vector<const char*> rows;      // inserts
    // Given as the report formats them, not as they were inserted: 1500000.5 goes in and
    // "1,500,000.50" is expected, '2018-12-31' comes out as "31-12-2018". Group headings such as
    // "Currency: IDR" and total lines count as texts too, at the place where they are printed.
    std::vector<const char*> expected;  // texts the PDF must hold, in order of appearance
};

// Rows may go in out of order, so that the expected order shows the report's own sorting: 'BNI' is
// inserted before 'BCA', yet "BCA" has to be found first. A new case needs its own id, because the
// id also becomes part of the test's name.
const MasterCase kCases[] = {
    {"2010015",
     "Master Bank",
     {"insert into CABANKS(BankID, Description) values ('BNI', 'Bank Negara'), ('BCA', 'Bank "
      "Central Asia')"},
     {"BCA", "Bank Central Asia", "BNI", "Bank Negara"}},
    {"2010013",
     "Master CA Transaction Type",
     {"insert into CATRTYPE(TrType, COAID, Description, Numbering, DocType, AppSetID, CL, Code, "
      "System_, ListID) values "
      "('CR', 11, 'Cash Receipt', '3', '1', 'APP1', 4, '1-1000', 0, ''), "
      "('BD', 12, 'Bank Payment', '2', '4', 'APP1', 6, '1-1100', 1, 'LST1')"},
     {"Doc Type: Cash IN", "CR", "Cash Receipt", "1-1000", "Periodic", "APP1", "Doc Type: Bank Out",
      "BD", "Bank Payment", "Continuous", "Yes", "LST1"}},
    {"2010014",
     "Master Contra Account List",
     {"insert into GLCOA(COAID, Code, LongDesc) values (21, '2-1000', 'Accounts Payable')",
      "insert into CACONTRAACCLIST(ListID, COAID, Description, ConnType, PostAP_, AP_TypeID, "
      "FixedCOAID, Code) values "
      "('AP01', 21, 'Supplier payment', 1, 1, 'PI', 1, '2-1000'), ('FREE', 0, 'Other costs', 0, 0, "
      "'', 0, '6-0000')"},
     {"Connection Type: Free", "FREE", "Other costs", "Connection Type: Supplier", "AP01",
      "Supplier payment", "2-1000", "Accounts Payable", "PI", "Yes"}},
    {"2010018",
     "Master Employee",
     {"insert into QYEMPLOYEE(EmployeeID, EmpName, RegisterDate, InsertLoginID, Block_) values "
      "('E001', 'Budi Santoso', '2017-08-15 10:20:30', 'ADMIN', 0), ('E002', 'Siti Aminah', NULL, "
      "'ADMIN', 1)",
      "insert into QYEMPLOYEEENTITIES(EmployeeID, EntityID, Default_) values ('E001', 'E01', 1), "
      "('E001', 'E02', 0)"},
     {"E001", "Budi Santoso", "15-08-2017", "ADMIN", "2", "E002", "Siti Aminah", "Yes"}},
    {"2010019",
     "Setup Cash Account",
     {"insert into GLCOA(COAID, Code, LongDesc, CurrencyID, EntityID) values "
      "(11, '1-1000', 'Petty Cash', 'IDR', 'E01'), (12, '1-1100', 'BCA Current', 'IDR', 'E01'), "
      "(13, '2-5000', 'Loan USD', 'USD', 'E02')",
      "insert into CACASHACCOUNTS(COAID, CB_, Code, BankID, BankAccountNo, CF_, CreditLimit, "
      "CLRemain, LoanDueDate) values "
      "(11, 1, '1-1000', '', '', 1, 0, 0, NULL), (12, 2, '1-1100', 'BCA', '123-456', 1, 0, 0, "
      "NULL), "
      "(13, 5, '2-5000', '', '', 0, 1500000.5, 250000, '2018-12-31')"},
     {"Currency: IDR", "Account Type: Cash", "1-1000", "Petty Cash", "Account Type: Banks",
      "1-1100", "BCA Current", "BCA", "123-456", "Currency: USD", "Account Type: Bank Loan",
      "2-5000", "Loan USD", "1,500,000.50", "250,000.00", "31-12-2018", "Total Currency USD",
      "1,500,000.50"}},
};

// Holds no state of its own. The database and the report folder are made inside the test body, so
// the rows of one case can't reach another.
class MasterReports : public ::testing::TestWithParam<MasterCase> {};

// Follows a report from its identifier to the finished PDF: the SQL function gives the file name,
// the report object loads and renders it, and the text taken from the PDF is compared with the
// case.
TEST_P(MasterReports, RenderTheirTableUnderTheirTitle) {
    const MasterCase& c = GetParam();
    testing::TempDatabase database;
    testing::ReportFolder folder;
    folder.CopyShipped("report_index.json");
    folder.CopyShipped(std::string(c.id) + ".json");
    // Has to come before the first call of DBA.QY_CallReportID, which is one of the report
    // functions that the database answers only through registered routines.
    RegisterReportRoutines();
    for (const char* sql : c.rows) {
        db::Status s = database.db().ExecBatch(sql);
        ASSERT_TRUE(s.ok()) << s.message << "\n" << sql;
    }

    db::Rows file;
    ASSERT_TRUE(db::RunOriginalSql(database.db(),
                                   std::string("Select DBA.QY_CallReportID('") + c.id + "')", &file)
                    .ok());
    CrystalRpt report;
    ASSERT_TRUE(report.Load(std::get<std::string>(file.rows.at(0).at(0)))) << report.LoadError();
    EXPECT_EQ(report.Definition()->title, c.title);
    // Rendering is refused until a log-on was made. Blank values are enough for that.
    report.LogOn("", "", "", "");
    std::string pdf;
    // A fixed date and time keep the printed output independent of the clock.
    db::Status s = report.Render({Date::FromYmd(2017, 9, 1), Time::FromHms(8, 0, 0)}, pdf);
    ASSERT_TRUE(s.ok()) << s.message;

    std::string text = testing::PdfBytesText(pdf, folder.out());
    // The search begins at the title, so a text that stood only above it would not count.
    std::size_t at = text.find(c.title);
    ASSERT_NE(at, std::string::npos) << text;
    for (const char* expected : c.expected) {
        std::size_t next = text.find(expected, at);
        EXPECT_NE(next, std::string::npos)
            << "\"" << expected << "\" after offset " << at << " in\n"
            << text;
        // The next search starts where this text was found, which enforces the order. After a miss
        // the offset stays where it was, so the remaining texts are still checked and one run
        // reports each that is absent.
        if (next != std::string::npos) at = next;
    }
}

// Gives names like Report2010015. GoogleTest accepts only letters, digits and underscores here and
// wants each name once.
INSTANTIATE_TEST_SUITE_P(Shipped, MasterReports, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string("Report") + info.param.id; });

}  // namespace
}  // namespace cb::report
