// QY_CRPREVIEWPRINT: the preview window, the document handed to the display, the voucher's
// printed mark, and what happens when there is nothing to show.
#include "platform/report/preview_print.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "platform/report/report_test_support.h"
#include "platform/schema/all.h"
#include "support/fixtures/temp_database.h"
#include "support/harness/harness.h"

namespace cb::report {
namespace {

// Supplies one bank row and a small report definition over it. Loading is left to the tests,
// because one of them needs the report object while nothing is loaded and another loads a
// different file.
class PreviewPrintTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(database.db()
                        .Exec("insert into CABANKS(BankID, Description) values "
                              "('BCA', 'Bank Central')")
                        .ok());
        folder.Write("banks.json", R"({"title": "Master Bank",
            "query": "select BankID, Description from DBA.CABANKS",
            "columns": [{"field": "BankID"}, {"field": "Description"}]})");
        report.Reset();
    }
    // A failed ASSERT leaves only this helper, not the calling test, so the log-on is then skipped
    // and the test carries on with an unloaded report.
    void Load() {
        ASSERT_TRUE(report.Load("banks.json")) << report.LoadError();
        report.LogOn("", "", "", "");
    }
    testing::TempDatabase database;
    testing::ReportFolder folder;
    CrystalRpt report;
};

// The steps for the window are laid down before Run, which then makes the call and plays them
// against the window it opens. The last argument of QY_CRPREVIEWPRINT selects the way out: 0
// previews, 1 prints.
TEST_F(PreviewPrintTest, PreviewShowsTheRenderedReportInItsWindow) {
    Load();
    std::string pdf_path;
    test::Harness h;
    h.On("Master Bank")
        .Check([&](const test::WindowView& w) {
            // The path is picked up while the window is open, the only time the file can be seen.
            // It is kept outside the lambda so that the test can check after closing that the file
            // is gone.
            pdf_path = w.Control("?REPORT").image;
            EXPECT_TRUE(std::filesystem::exists(pdf_path)) << pdf_path;
            std::string text = testing::PdfText(pdf_path);
            EXPECT_NE(text.find("Bank Central"), std::string::npos) << text;
        })
        .Press("?CLOSE");
    // Starts at a value that isn't success, so that the 0 checked below must come from the call
    // itself.
    int result = -1;
    ASSERT_TRUE(
        h.Run([&] { result = QY_CRPREVIEWPRINT(report, 0, "Master Bank", "None", "0", 0, 0); }));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(h.OpenedWindows().size(), 1u);
    EXPECT_FALSE(pdf_path.empty());
    EXPECT_FALSE(std::filesystem::exists(pdf_path));  // a preview leaves no file behind
}

TEST_F(PreviewPrintTest, PrintHandsThePdfToTheDisplay) {
    Load();
    // Set up before the call so that the document is recorded here. The scope keeps both the
    // description of each print and the bytes of its file.
    testing::RecordingDisplayScope display;
    EXPECT_EQ(QY_CRPREVIEWPRINT(report, 0, "Master Bank", "None", "0", 0, 1), 0);
    ASSERT_EQ(display->printed().size(), 1u);
    PrintedDocument d = display->printed()[0];
    EXPECT_EQ(d.title, "Master Bank");
    EXPECT_EQ(d.module, "None");
    EXPECT_EQ(d.key_text, "0");
    EXPECT_EQ(d.key_number, 0);
    EXPECT_EQ(d.mode, 1);
    EXPECT_EQ(std::filesystem::path(d.path).parent_path(), folder.out());
    // The bytes come from the recording, as the file itself no longer exists at this point. The
    // text extraction gets a subfolder of its own, apart from where the print was written.
    EXPECT_NE(testing::PdfBytesText(display->contents().at(0), folder.out() / "check")
                  .find("Bank Central"),
              std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(d.path));  // taken by the display, the file goes
    // Masks out the owner's bits and wants nothing left for group and others: 0700 passes, 0750
    // does not.
    auto perms = std::filesystem::status(folder.out()).permissions();
    EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none);
    EXPECT_TRUE(display->messages().empty());
}

// The module code "CA", the site and the number together tell the print which CATRHDR row to mark.
// The same call in preview mode must leave that row alone.
TEST_F(PreviewPrintTest, PrintingAVoucherMarksItPrinted) {
    // The two extra rows each share just one half of the key with the printed voucher: ('JKT', 8)
    // the site and ('SBY', 7) the number. An update that compared only one of the two columns
    // would mark a second row.
    ASSERT_TRUE(database.db()
                    .Exec("insert into CATRHDR(SiteID, CATRSys, TrNo, Printed) values "
                          "('JKT', 7, 'CR/1', 0), ('JKT', 8, 'CR/2', 0), ('SBY', 7, 'CR/3', 0)")
                    .ok());
    Load();
    testing::RecordingDisplayScope display;
    // The site comes padded with blanks, as from a fixed-length field. It must still match 'JKT'
    // in the table, and it reaches the display without the padding.
    EXPECT_EQ(QY_CRPREVIEWPRINT(report, 0, "CA Cash Receipt", "CA", "JKT       ", 7, 1), 0);
    EXPECT_EQ(display->printed().at(0).key_text, "JKT");
    db::Rows rows;
    ASSERT_TRUE(database.db()
                    .Query("select SiteID, CATRSys from CATRHDR where Printed = 1", {}, rows)
                    .ok());
    ASSERT_EQ(rows.rows.size(), 1u);
    EXPECT_EQ(rows.rows[0][0], db::SqlValue(std::string("JKT")));
    EXPECT_EQ(rows.rows[0][1], db::SqlValue(std::int64_t{7}));

    // A preview of the voucher leaves it as it was.
    ASSERT_TRUE(database.db().Exec("update CATRHDR set Printed = 0").ok());
    test::Harness h;
    h.On("ReportPreview").Press("?CLOSE");
    ASSERT_TRUE(h.Run([&] { QY_CRPREVIEWPRINT(report, 0, "CA Cash Receipt", "CA", "JKT", 7, 0); }));
    // Emptied before reuse, so the count read below can't be mistaken for the row left by the
    // earlier query.
    rows = {};
    ASSERT_TRUE(
        database.db().Query("select count(*) from CATRHDR where Printed = 1", {}, rows).ok());
    EXPECT_EQ(rows.rows[0][0], db::SqlValue(std::int64_t{0}));
}

// Another local user plants links under the names print files would take: every print makes
// a new file of its own and the files the links name stay as they were.
TEST_F(PreviewPrintTest, APrintIntoAFolderWithPlantedLinksLeavesTheirTargetsAsTheyWere) {
    Load();
    // Lies beside the output folder, not in it, so it can change only if a print writes through
    // one of the links.
    const std::filesystem::path victim = folder.out().parent_path() / "victim.txt";
    std::ofstream(victim) << "keep me";
    // Makes the folder if it isn't there yet, since the links have to be in place before the first
    // print. An existing folder is no error.
    std::filesystem::create_directories(folder.out());
    for (int n = 1; n <= 50; ++n) {
        std::filesystem::create_symlink(victim,
                                        folder.out() / ("report-" + std::to_string(n) + ".pdf"));
    }
    // This link points to a file that doesn't exist. Opening it for writing in the ordinary way
    // would create none.pdf, so the absence of that file afterwards shows the link was not
    // followed, which the links to victim.txt can't show for this case.
    std::filesystem::create_symlink(folder.out().parent_path() / "none.pdf",
                                    folder.out() / "report-51.pdf");
    testing::RecordingDisplayScope display;
    // Two prints, so that the paths can be compared: the second must not take the name of the
    // first, even though the first file has already been removed.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(QY_CRPREVIEWPRINT(report, 0, "Master Bank", "None", "0", 0, 1), 0);
    ASSERT_EQ(display->printed().size(), 2u);
    EXPECT_EQ(testing::ReadFile(victim), "keep me");
    EXPECT_FALSE(std::filesystem::exists(folder.out().parent_path() / "none.pdf"));
    EXPECT_NE(display->printed()[0].path, display->printed()[1].path);
    // rfind with position 0 tests for a prefix, so this asks that each recorded document starts as
    // a PDF does.
    for (const std::string& bytes : display->contents()) EXPECT_EQ(bytes.rfind("%PDF", 0), 0u);
}

// The folder of the process's own: made fresh (never one already there), 0700, and each
// print's file gone once the display took it.
TEST_F(PreviewPrintTest, WithoutAFolderGivenPrintsGoToAFreshPrivateFolder) {
    SetReportOutputDirectory("");
    const std::filesystem::path own = ReportOutputDirectory();
    EXPECT_EQ(own.filename().string().rfind("cashbank-reports-", 0), 0u);
    // The process id alone won't do as the ending: anyone could work out that name beforehand and
    // create the folder first.
    EXPECT_NE(own.filename().string(), "cashbank-reports-" + std::to_string(::getpid()));
    // Compares the whole set of permission bits, so the owner must have full access and nobody
    // else any.
    EXPECT_EQ(std::filesystem::status(own).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
    Load();
    testing::RecordingDisplayScope display;
    EXPECT_EQ(QY_CRPREVIEWPRINT(report, 0, "Master Bank", "None", "0", 0, 1), 0);
    ASSERT_EQ(display->printed().size(), 1u);
    // The folder was asked for before the print, and the print must land in that same one: it is
    // made once and then kept, not made anew for each call.
    EXPECT_EQ(std::filesystem::path(display->printed()[0].path).parent_path(), own);
    EXPECT_TRUE(std::filesystem::is_empty(own));
}

// Without a loaded report both modes return a non-zero result and stay silent. That differs from a
// report that loads and then fails, which does bring up a message.
TEST_F(PreviewPrintTest, NothingLoadedShowsNothing) {
    testing::RecordingDisplayScope display;
    EXPECT_NE(QY_CRPREVIEWPRINT(report, 0, "Master Bank", "None", "0", 0, 1), 0);
    EXPECT_NE(QY_CRPREVIEWPRINT(report, 0, "Master Bank", "None", "0", 0, 0), 0);
    EXPECT_TRUE(display->printed().empty());
    EXPECT_TRUE(display->messages().empty());
}

// The definition is well formed and loads, because its SQL isn't tried at that point. The unknown
// column comes to light only when the query runs during the print, and the user is then told.
TEST_F(PreviewPrintTest, AReportThatCannotBeMadeSaysWhyAndPrintsNothing) {
    folder.Write("broken.json", R"({"title": "t", "query": "select nope from DBA.CABANKS",
        "columns": [{"field": "nope"}]})");
    ASSERT_TRUE(report.Load("broken.json"));
    report.LogOn("", "", "", "");
    testing::RecordingDisplayScope display;
    EXPECT_NE(QY_CRPREVIEWPRINT(report, 0, "Master Bank", "None", "0", 0, 1), 0);
    EXPECT_TRUE(display->printed().empty());
    ASSERT_EQ(display->messages().size(), 1u);
    // The message carries the title passed by the caller, not the "t" from the definition.
    EXPECT_EQ(display->messages()[0].title, "Master Bank");
    EXPECT_NE(display->messages()[0].text.find("nope"), std::string::npos);
}

}  // namespace
}  // namespace cb::report
