// The voucher list's opening. Its reads (rights, period, captions, first page) share one read
// transaction of the file, and none of it may be held while the list waits for the user, at
// its first wait or at a box the opening shows: another station then writes at once, and the
// file's log can be checkpointed whole (not past a read transaction still open). A list
// opened again takes the period row the last one read while nothing changed.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/report/report_test_support.h"
#include "support/fixtures/another_program.h"
#include "voucher_list_fixture.h"
#include "vouchers/mt_cash_in.h"

namespace cb::test {
namespace {

using VoucherListOpening = VoucherListTest;

TEST_F(VoucherListOpening, NothingOfItsReadsIsHeldWhenTheListWaitsOrShowsABox) {
    if (db_.db().engine() != cb::db::Engine::Sqlite) GTEST_SKIP() << "SQLite's read lock";
    cb::testing::ReportFolder folder;
    folder.Write("report_index.json", R"({"reports": []})");
    h_.On("MT_CashIn")
        .Check([&](const WindowView& w) {
            EXPECT_EQ(w.Rows("?LIST").size(), 6u);
            EXPECT_TRUE(NothingHeld());
        })
        .Key("?LIST", kDownKey)
        .Check([&](const WindowView&) { EXPECT_TRUE(NothingHeld()); })
        // An approved and a posted voucher: their buttons ask no routine, so the action's
        // last statements are reads.
        .ChooseRow("?LIST", 3)
        .Check([&](const WindowView&) { EXPECT_TRUE(NothingHeld()); })
        .ChooseRow("?LIST", 4)
        .Check([&](const WindowView&) { EXPECT_TRUE(NothingHeld()); })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_CashIn));

    // Without a report index each print caption's question fails with a box, which the
    // opening shows between its reads.
    std::filesystem::remove(folder.reports() / "report_index.json");
    Harness h;
    h.On("MT_CashIn")
        .Check([&](const WindowView&) { EXPECT_TRUE(NothingHeld()); })
        .Answer(kButtonOk)
        .Check([&](const WindowView&) { EXPECT_TRUE(NothingHeld()); })
        .Answer(kButtonOk)
        .Check([&](const WindowView& w) {
            EXPECT_EQ(w.Rows("?LIST").size(), 6u);
            EXPECT_TRUE(NothingHeld());
        })
        .Press("?EXIT");
    ASSERT_TRUE(h.Run(MT_CashIn));
}

// A list opened again while nothing changed takes the period row the last opening read; a
// period closed in between, by another station or another program, counts at the next opening
// (its buttons held), and a period opened again frees them at the opening after.
TEST_F(VoucherListOpening, AListOpenedAgainReadsThePeriodOnlyAfterAChange) {
    const bool server = db_.db().engine() == cb::db::Engine::Postgres;
    std::unique_ptr<cb::db::Connection> station = db_.OpenSecond();
    ASSERT_TRUE(station);
    const std::string period = std::to_string(GLO.CURRENTPERIOD);
    const auto period_reads = cb::testing::CountStatementsNaming(db_.db(), "QYPERIOD");
    auto open = [&](bool insert) {
        Harness h;
        h.On("MT_CashIn")
            .Check([insert](const WindowView& w) { EXPECT_EQ(w.Enabled("?INSERT"), insert); })
            .Press("?EXIT");
        EXPECT_TRUE(h.Run(MT_CashIn));
    };
    open(true);
    cb::testing::SettledStamp(db_.db());
    *period_reads = 0;
    open(true);
    EXPECT_EQ(*period_reads, 0);
    struct Change {
        const char* who;
        int status;
        bool waits;  // the server's notice of another program's write comes a moment later
        std::function<void(const std::string&)> write;
    };
    const Change changes[] = {
        {"closed by another station", 1, false,
         [&](const std::string& sql) { ASSERT_TRUE(station->Exec(sql).ok()) << sql; }},
        {"opened by another program", 0, server,
         [&](const std::string& sql) {
             cb::testing::WriteAsAnotherProgram(db_.db().engine(), db_.setting(), sql);
         }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.who);
        const std::uint64_t before = cb::testing::SettledStamp(db_.db());
        c.write("UPDATE QYPERIOD SET CAStatus = " + std::to_string(c.status) +
                " WHERE PeriodID = " + period);
        if (c.waits) cb::testing::StampAfter(db_.db(), before, true);
        *period_reads = 0;
        open(c.status == 0);
        EXPECT_GE(*period_reads, 1);
    }
    db_.db().ObserveStatements({});
}

// The print button's caption is the report index's as the folder holds it at each opening:
// a caption rewritten at once to a text of the same size, one longer than the button's twelve
// characters, an entry taken out and another report folder each show at the next opening.
TEST_F(VoucherListOpening, ThePrintCaptionIsTheReportIndexsAtEachOpening) {
    cb::testing::ReportFolder folder;
    auto index = [](const std::string& print) {
        return R"({"reports": [{"id": "2000001", "label": ")" + print +
               R"("}, {"id": "2000001R", "label": "Reprint"}]})";
    };
    auto shown = [&] {
        std::string text;
        Harness h;
        h.On("MT_CashIn")
            .Check([&](const WindowView& w) { text = w.Text("?PRINT"); })
            .Press("?EXIT");
        EXPECT_TRUE(h.Run(MT_CashIn));
        return text;
    };
    struct Case {
        const char* what;
        std::string index;
        const char* shown;
    };
    const Case cases[] = {
        {"as written", index("Print A"), "Print A"},
        {"rewritten at once, the same size", index("Print B"), "Print B"},
        {"longer than the button", index("Print this voucher"), "Print this v"},
        {"no entry", R"({"reports": []})", ""},
        {"written again", index("Print A"), "Print A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        folder.Write("report_index.json", c.index);
        EXPECT_EQ(shown(), c.shown);
    }
    folder.Write("other/report_index.json", index("Print C"));
    report::SetReportsDirectory((folder.reports() / "other").string());
    EXPECT_EQ(shown(), "Print C");
    report::SetReportsDirectory(folder.reports().string());
    EXPECT_EQ(shown(), "Print A");
}

}  // namespace
}  // namespace cb::test
