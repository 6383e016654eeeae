// The system-generated voucher list driven as a user drives it. The demo's bank receipt type
// is made a system type, so its receipts (approved, new, in approval, posted, reconciled,
// void) are system-generated vouchers beside the demo's own; the cash receipts stay ordinary. What
// the list shows (of every kind, only the login's types, the current period and the ranges), the
// buttons it has and leaves usable by state and period, its rights, and printing.
#include "vouchers/mt_system_generated.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "common/header_forms.h"
#include "common/rights.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/bruma/window_manager.h"
#include "platform/report/report_test_support.h"
#include "platform/runtime/message.h"
#include "support/fixtures/another_program.h"
#include "voucher_list_fixture.h"
#include "vouchers/mt_bank_in.h"

namespace cb::test {
namespace {

constexpr std::uint32_t kAllRights = 0xF;  // Access, Print, Preview, Reprint
// Zero-based index into a row's texts, so it is the twelfth column of ?LIST.
constexpr std::size_t kAmountColumn = 11;

// Strips spaces only. Blank or empty text returns early, because substr with npos as its start
// would throw. With two spaces before "900,000.00", first is 2 and the last character is at 11, so
// 11 - 2 + 1 = 10 characters are kept.
std::string Trim(const std::string& s) {
    const auto first = s.find_first_not_of(' ');
    return first == std::string::npos ? std::string()
                                      : s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// Fixture for the tests of this list. A test queues its steps on a harness and nothing happens
// until Run plays them, so locals the checks capture by reference must live until Run returns, and
// a value a check stores can be used only after it.
class MTSystemGenerated : public VoucherListTest {
  protected:
    MTSystemGenerated() : VoucherListTest("TCASystemGenerated", false) {}
    void SetUp() override {
        VoucherListTest::SetUp();
        LogIn(kAllRights);
        // The flag sits on the type, not on the voucher, so this one update turns all BR vouchers
        // into system-generated ones. Tests that clear it have to set it back to 1 for their later
        // cases.
        Exec("UPDATE CATRTYPE SET System_ = 1 WHERE TrType = 'BR'");
    }
    // Finds a demo voucher by its exact remarks, so a changed demo text breaks the lookup. A state
    // that is not in the map makes at() throw; "printed" is not one of them.
    int Sys(const std::string& state) {
        static const std::map<std::string, std::string> kRemarks = {
            {"approved", "Payment of INV-0002 (approved)"},
            {"new", "Takings of the week (new)"},
            {"in approval", "Payment of INV-0001 (in approval)"},
            {"posted", "Interest of the month (posted)"},
            {"reconciled", "Branch transfer (reconciled)"},
            {"void", "Payment of INV-0003 (void)"}};
        return std::stoi(One("SELECT CATRSys FROM CATRHDR WHERE DocType = '3' AND HdrRemarks = '" +
                             kRemarks.at(state) + "'"));
    }
    // The numbers of the system-generated vouchers the database holds under that condition.
    std::vector<std::string> Expected(const std::string& where = "1 = 1") {
        // The condition is appended after an AND and may use the aliases h and t. An OR in it
        // would need its own parentheses, or it would let in vouchers of ordinary types. A failed
        // query is only recorded as a test failure, since ASSERT cannot be used in a function that
        // returns a value.
        cb::db::Rows rows;
        EXPECT_TRUE(db_.db()
                        .Query("SELECT h.TrNo FROM CATRHDR h JOIN CATRTYPE t ON t.TrType = "
                               "h.TrType WHERE t.System_ = 1 AND " +
                                   where,
                               {}, rows)
                        .ok());
        std::vector<std::string> out;
        for (const auto& r : rows.rows) out.push_back(std::get<std::string>(r[0]));
        // Sorted here, and the window's numbers through Sorted, so the comparisons test which
        // vouchers are shown and not their order.
        std::sort(out.begin(), out.end());
        return out;
    }
    static std::vector<std::string> Sorted(std::vector<std::string> v) {
        std::sort(v.begin(), v.end());
        return v;
    }
    // Gives the 1-based row that ChooseRow takes, or 0 when the number is not shown: a voucher
    // found at index 2 is row 3. Callers rule out 0 before they choose the row or index with row -
    // 1.
    static int RowOf(const WindowView& w, const std::string& no) {
        const auto numbers = Numbers(w);
        const auto it = std::find(numbers.begin(), numbers.end(), no);
        return it == numbers.end() ? 0 : static_cast<int>(it - numbers.begin() + 1);
    }
};

TEST_F(MTSystemGenerated, ShowsOnlyTheSystemVouchersWithoutTheReducedButtons) {
    const std::vector<std::string> expected = Expected();
    // One voucher for each of the six states Sys knows. Without this floor, an empty list would
    // match an empty expectation and the test would pass.
    ASSERT_GE(expected.size(), 6u);
    const std::string reconciled = Header(Sys("reconciled"), "TrNo");
    h_.On("MT_SystemGenerated")
        .Check([&](const WindowView& w) {
            EXPECT_EQ(w.Title(), "System Generated Transaction");
            EXPECT_EQ(Sorted(Numbers(w)), expected);
            for (const char* absent :
                 {"?APPROVE", "?POSTED", "?VOID", "?BUTTON15", "?REMARKS", "?CHANGETRNO"}) {
                // These controls must not exist in the window at all, while ?INSERT and ?DELETE
                // below exist but are disabled.
                EXPECT_FALSE(w.Has(absent)) << absent;
            }
            EXPECT_TRUE(w.Disabled("?INSERT"));
            EXPECT_TRUE(w.Disabled("?DELETE"));
            const int row = RowOf(w, reconciled);
            // Leaves only this check, not the whole test, but that is enough to keep row - 1 from
            // becoming an index of -1.
            ASSERT_NE(row, 0);
            const auto& cells = w.Control("?LIST").rows.at(row - 1).cells;
            // R (never an icon), P, Pr, A
            const std::vector<int> icons{0, 3, 0, 3};
            for (int i = 0; i < 4; ++i) EXPECT_EQ(cells.at(i).icon, icons[i]) << i;
            // The total of the lines in the cash account's currency.
            EXPECT_EQ(Trim(w.Rows("?LIST").at(row - 1).at(kAmountColumn)), "900,000.00");
        })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_SystemGenerated));
    EXPECT_TRUE(h_.Messages().empty());
}

TEST_F(MTSystemGenerated, FilterTakesEveryKindButOnlyTheLoginsTypesPeriodAndRanges) {
    // One change to the data or the ranges, with the vouchers that should remain. The condition is
    // evaluated after the change. For the login's types it has to name the missing type itself,
    // because the query in Expected does not look at CATRTYPEUSERS.
    struct Case {
        const char* what;
        std::vector<std::string> sql;  // the change, and after the case what undoes it
        const char* site1;
        const char* entity1;
        std::string where;  // the vouchers expected, beside System_ 1
    };
    const std::string posted = std::to_string(Sys("posted"));
    const std::string cash = One("SELECT min(CATRSys) FROM CATRHDR WHERE DocType = '1'");
    // Read before the loop, because the case that moves this receipt to SBD needs the old type to
    // put it back.
    const std::string cash_type = One("SELECT TrType FROM CATRHDR WHERE CATRSys = " + cash);
    // The site and entity values act as lower bounds: JKU sorts after the vouchers' site JKT, so
    // nothing is left. J'K sorts before JKT, so all the vouchers stay, which also shows that the
    // quote does not break the filter.
    const Case cases[] = {
        {"as the demo", {}, "", "", "1 = 1"},
        {"a cash receipt of a system type of kind 4",
         {"UPDATE CATRHDR SET TrType = 'SBD' WHERE CATRSys = " + cash,
          "UPDATE CATRHDR SET TrType = '" + cash_type + "' WHERE CATRSys = " + cash},
         "",
         "",
         "1 = 1"},
        {"an ordinary type again",
         {"UPDATE CATRTYPE SET System_ = 0 WHERE TrType = 'BR'",
          "UPDATE CATRTYPE SET System_ = 1 WHERE TrType = 'BR'"},
         "",
         "",
         "h.TrType <> 'BR'"},
        {"another login's type",
         {"DELETE FROM CATRTYPEUSERS WHERE TrType = 'BR' AND LoginID = 'CLERK'",
          "INSERT INTO CATRTYPEUSERS (TrType, LoginID) VALUES ('BR', 'CLERK')"},
         "",
         "",
         "h.TrType <> 'BR'"},
        {"another period",
         {"UPDATE CATRHDR SET PeriodID = PeriodID - 1 WHERE CATRSys = " + posted,
          "UPDATE CATRHDR SET PeriodID = PeriodID + 1 WHERE CATRSys = " + posted},
         "",
         "",
         "h.CATRSys <> " + posted},
        {"sites after the vouchers'", {}, "JKU", "", "1 = 0"},
        {"entities after the vouchers'", {}, "", "ZZ", "1 = 0"},
        {"a quote in the site range", {}, "J'K", "", "1 = 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.sql.empty()) Exec(c.sql[0]);
        // Both are set in every case, so a range from one case does not carry over into the next.
        GLO.SITEID1 = c.site1;
        GLO.ENTITY1 = c.entity1;
        // Has to follow the change above, since both the System_ flag and the period are read from
        // the tables as they now stand.
        const std::vector<std::string> expected =
            Expected(c.where + " AND h.PeriodID = " + std::to_string(GLO.CURRENTPERIOD));
        // A harness of its own for each case, so the messages checked below come from this opening
        // alone.
        Harness h;
        h.On("MT_SystemGenerated")
            .Check([&](const WindowView& w) { EXPECT_EQ(Sorted(Numbers(w)), expected); })
            .Press("?EXIT");
        ASSERT_TRUE(h.Run(MT_SystemGenerated));
        // front() is evaluated only when the expectation fails, that is when there is a message,
        // so it is not called on an empty list.
        EXPECT_TRUE(h.Messages().empty()) << h.MessageTexts().front();
        // Undoes the change so that each case starts from the same data.
        if (c.sql.size() > 1) Exec(c.sql[1]);
    }
}

// Opens the list twice per case: once in an ordinary open period to learn the voucher's row, then
// again under the case's period with that row chosen. The row stays valid because only QYPERIOD
// changes in between.
TEST_F(MTSystemGenerated, ButtonsByVoucherStateAndPeriod) {
    struct Case {
        const char* state;
        // Spliced into an UPDATE of QYPERIOD as its SET clause.
        const char* period;  // SQL for the current period
        bool change, preview, print;
    };
    const Case cases[] = {
        {"new", "StartingPeriod_ = 0, CAStatus = 0", true, true, true},
        {"approved", "StartingPeriod_ = 0, CAStatus = 0", true, true, true},
        {"posted", "StartingPeriod_ = 0, CAStatus = 0", true, true, true},
        {"void", "StartingPeriod_ = 0, CAStatus = 0", true, true, true},
        // The starting period holds Change; Print comes back with the first selection.
        {"new", "StartingPeriod_ = 1, CAStatus = 0", false, true, true},
        // A closed period leaves Preview and Print as the opening left them.
        {"new", "StartingPeriod_ = 0, CAStatus = 1", true, true, false},
        {"new", "StartingPeriod_ = 0, CAStatus = 2", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.state) + " / " + c.period);
        // Clears what the previous case wrote, so the row is always looked up in an open, ordinary
        // period.
        Exec("UPDATE QYPERIOD SET StartingPeriod_ = 0, CAStatus = 0 WHERE PeriodID = " +
             std::to_string(GLO.CURRENTPERIOD));
        const std::string no = Header(Sys(c.state), "TrNo");
        int row = 0;
        {
            // ChooseRow needs its number while the script is being built, but the row is known
            // only once a window has run, hence this separate opening.
            Harness h;
            h.On("MT_SystemGenerated")
                .Check([&](const WindowView& w) { row = RowOf(w, no); })
                .Press("?EXIT");
            ASSERT_TRUE(h.Run(MT_SystemGenerated));
        }
        ASSERT_NE(row, 0);
        // Written before the second opening, whose buttons are the ones being judged.
        Exec(std::string("UPDATE QYPERIOD SET ") + c.period +
             " WHERE PeriodID = " + std::to_string(GLO.CURRENTPERIOD));
        Harness h3;
        h3.On("MT_SystemGenerated")
            .ChooseRow("?LIST", row)
            .Check([&](const WindowView& w) {
                EXPECT_EQ(w.Enabled("?CHANGE"), c.change);
                EXPECT_EQ(w.Enabled("?PREVIEW"), c.preview);
                EXPECT_EQ(w.Enabled("?PRINT"), c.print);
                EXPECT_TRUE(w.Disabled("?INSERT"));
                EXPECT_TRUE(w.Disabled("?DELETE"));
            })
            .Press("?EXIT");
        ASSERT_TRUE(h3.Run(MT_SystemGenerated));
    }
}

// Each case sets the voucher's Printed flag, the login's level and its rights, then opens the list
// once to find the row and once to look at the buttons.
TEST_F(MTSystemGenerated, PrintAndReprintFollowTheRightsAndTheSupervisor) {
    struct Case {
        const char* what;
        // Rights taken out of kAllRights. RightBit counts in the order listed there: 2 is Print, 3
        // Preview, 4 Reprint.
        std::uint32_t removed;
        bool supervisor;
        const char* state;
        // print_shown counts only when group1 is true; the "neither" case gives it a value that is
        // not checked.
        bool group1, print_shown, preview_shown;
    };
    // Print needs its right for an unprinted voucher and Reprint for a printed one, so without
    // Reprint the printed voucher hides ?PRINT and the unprinted one shows it. The group
    // disappears only when both rights are missing. A supervisor gets the group and ?PRINT without
    // either right, but still loses ?PREVIEW without the Preview right.
    const Case cases[] = {
        {"all rights, unprinted", 0, false, "new", true, true, true},
        {"print without reprint, printed", cb::RightBit(4), false, "printed", true, false, true},
        {"print without reprint, unprinted", cb::RightBit(4), false, "new", true, true, true},
        {"reprint without print, unprinted", cb::RightBit(2), false, "new", true, false, true},
        {"neither", cb::RightBit(2) | cb::RightBit(4), false, "new", false, false, true},
        {"neither, supervisor", cb::RightBit(2) | cb::RightBit(4) | cb::RightBit(3), true, "new",
         true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // "printed" is not a state of the demo: the approved voucher stands in for it, with its
        // Printed flag set below.
        const bool printed = std::string(c.state) == "printed";
        const int sys = Sys(printed ? "approved" : "new");
        Exec("UPDATE CATRHDR SET Printed = " + std::string(printed ? "1" : "0") +
             " WHERE CATRSys = " + std::to_string(sys));
        // The level is stored before the login, so the session that opens the lists starts with
        // it.
        ASSERT_TRUE(cb::access::SetLevel(db_.db(), "CLERK", c.supervisor ? 3 : 1).ok());
        LogIn(kAllRights & ~c.removed);
        const std::string no = Header(sys, "TrNo");
        int row = 0;
        {
            Harness h;
            h.On("MT_SystemGenerated")
                .Check([&](const WindowView& w) { row = RowOf(w, no); })
                .Press("?EXIT");
            ASSERT_TRUE(h.Run(MT_SystemGenerated));
        }
        ASSERT_NE(row, 0);
        Harness h;
        h.On("MT_SystemGenerated")
            .ChooseRow("?LIST", row)
            .Check([&](const WindowView& w) {
                EXPECT_EQ(w.Visible("?GROUP1"), c.group1);
                if (c.group1) {
                    EXPECT_EQ(w.Visible("?PRINT"), c.print_shown);
                }
                EXPECT_EQ(w.Visible("?PREVIEW"), c.preview_shown);
            })
            .Press("?EXIT");
        ASSERT_TRUE(h.Run(MT_SystemGenerated));
    }
}

// The list's own look at the starting period takes the period row the opening took, as the
// template's guard does: a list opened again while nothing changed reads no period row, and a
// period made the starting one (or an ordinary one again) by another station or another
// program counts at the next opening (the starting period holds Change).
TEST_F(MTSystemGenerated, AListOpenedAgainReadsThePeriodOnlyAfterAChange) {
    const bool server = db_.db().engine() == cb::db::Engine::Postgres;
    // A second connection to the same database, playing the other station.
    std::unique_ptr<cb::db::Connection> station = db_.OpenSecond();
    ASSERT_TRUE(station);
    const std::string period = std::to_string(GLO.CURRENTPERIOD);
    // Counts the statements on the test's own connection that name QYPERIOD; the writes below go
    // through other connections.
    const auto period_reads = cb::testing::CountStatementsNaming(db_.db(), "QYPERIOD");
    bool change_at_opening = false;
    auto open = [&] {
        Harness h;
        h.On("MT_SystemGenerated")
            .Check([&](const WindowView& w) { change_at_opening = w.Enabled("?CHANGE"); })
            .Press("?EXIT");
        EXPECT_TRUE(h.Run(MT_SystemGenerated));
    };
    // The opening that first takes the period row. Without it the first "nothing changed" case
    // would be a first opening and would have to read.
    open();
    struct Case {
        const char* what;
        // The -1 is only a placeholder; the empty write is what makes a case skip its update.
        int starting;  // the period's StartingPeriod_ written before the opening; -1 none
        bool waits;    // the server's notice of another program's write comes a moment later
        std::function<void(const std::string&)> write;
        bool change;  // Change usable at the opening
        bool reads;   // the opening reads the period row
    };
    auto by_station = [&](const std::string& sql) { ASSERT_TRUE(station->Exec(sql).ok()) << sql; };
    // Writes with the engine and setting alone, outside the connections this test holds.
    auto by_program = [&](const std::string& sql) {
        cb::testing::WriteAsAnotherProgram(db_.db().engine(), db_.setting(), sql);
    };
    // The cases build on each other and cannot be reordered: the third expects Change to be held,
    // without a read, because the second left StartingPeriod_ at 1, and the fourth sets it back to
    // 0.
    const Case cases[] = {
        {"nothing changed", -1, false, nullptr, true, false},
        {"made the starting period by another station", 1, false, by_station, false, true},
        {"nothing changed in the starting period", -1, false, nullptr, false, false},
        {"made an ordinary period by another program", 0, server, by_program, true, true},
        {"nothing changed in the ordinary period", -1, false, nullptr, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Taken before the write, so that the wait below has an earlier stamp to compare with.
        const std::uint64_t before = cb::testing::SettledStamp(db_.db());
        if (c.write) {
            c.write("UPDATE QYPERIOD SET StartingPeriod_ = " + std::to_string(c.starting) +
                    " WHERE PeriodID = " + period);
            // On Postgres, an opening made before the notice arrives could still go by the old
            // period row.
            if (c.waits) cb::testing::StampAfter(db_.db(), before, true);
        }
        *period_reads = 0;
        // The counter is reset just before, so it holds the reads of this opening alone.
        open();
        EXPECT_EQ(change_at_opening, c.change);
        if (c.reads)
            EXPECT_GE(*period_reads, 1);
        else
            EXPECT_EQ(*period_reads, 0);
    }
    // Removes the statement observer before the test's locals go away.
    db_.db().ObserveStatements({});
}

// The bank receipt list's System Generated tab shows the same vouchers; none of them can be
// posted, voided, renumbered or given a remark there, while Preview and Print follow the row.
TEST_F(MTSystemGenerated, TheBankReceiptListsSystemTabShowsThemWithTheirButtonsHeld) {
    // This test opens another program's window, so it needs rights on BankReceipt. They are stored
    // before the login that follows.
    ASSERT_TRUE(cb::access::SetRights(db_.db(), "BankReceipt", "CLERK", 0x1FFFF).ok());
    ASSERT_EQ(cb::access::Login("CLERK", "clerk-pw"), cb::access::LoginResult::Accepted);
    // Narrowed to DocType 3, as the tab belongs to the bank receipt list and would not show system
    // vouchers of other kinds.
    const std::vector<std::string> expected =
        Expected("h.DocType = '3' AND h.PeriodID = " + std::to_string(GLO.CURRENTPERIOD));
    // With no vouchers the loop below would queue no checks and the buttons would go untested.
    ASSERT_FALSE(expected.empty());
    auto list = h_.On("MT_BankIn");
    list.ChooseTab("?SHEET1", 2).Check([&](const WindowView& w) {
        std::vector<std::string> numbers;
        // In this list the voucher number is at index 8 of the row.
        for (const auto& row : w.Rows("?LIST")) numbers.push_back(row.at(8));
        EXPECT_EQ(Sorted(numbers), expected);
    });
    // Only queues the steps; they run later in Run. That is why the check captures row by value:
    // the loop variable is gone by then.
    for (int row = 1; row <= static_cast<int>(expected.size()); ++row) {
        list.ChooseRow("?LIST", row).Check([row](const WindowView& w) {
            SCOPED_TRACE(row);
            for (const char* held : {"?POSTED", "?VOID", "?CHANGETRNO", "?BUTTON15"})
                EXPECT_FALSE(w.Enabled(held)) << held;
            EXPECT_TRUE(w.Enabled("?PREVIEW"));
        });
    }
    list.Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_BankIn));
}

// Adds a report folder holding the shipped report definition and its index, which the tests that
// really print need.
class MTSystemGeneratedPrint : public MTSystemGenerated {
  protected:
    void SetUp() override {
        MTSystemGenerated::SetUp();
        folder_.CopyShipped("2000009.json");
        folder_.CopyShipped("report_index.json");
    }
    cb::testing::ReportFolder folder_;
};

// Follows one unprinted voucher through a print: the button's text, the row's icon, the stored
// flag and the rendered document must all agree.
TEST_F(MTSystemGeneratedPrint, PrintRendersTheVoucherMarksItPrintedAndOffersTheReprint) {
    const int sys = Sys("new");
    const std::string no = Header(sys, "TrNo");
    int row = 0;
    auto list = h_.On("MT_SystemGenerated");
    list.Check([&](const WindowView& w) { row = RowOf(w, no); });
    list.Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_SystemGenerated));
    ASSERT_NE(row, 0);
    // A second harness, because the row found by the first opening is needed to build this script.
    Harness h;
    h.On("MT_SystemGenerated")
        .ChooseRow("?LIST", row)
        .Check([](const WindowView& w) { EXPECT_EQ(w.Text("?PRINT"), "Print"); })
        .Press("?PRINT")
        .Check([&](const WindowView& w) {
            EXPECT_EQ(w.Text("?PRINT"), "Reprint");
            // Cell 2 is the Pr column in the order R, P, Pr, A, so the open list shows the print
            // without being reopened.
            EXPECT_EQ(w.Control("?LIST").rows.at(row - 1).cells.at(2).icon, 1);
        })
        .Press("?EXIT");
    ASSERT_TRUE(h.Run(MT_SystemGenerated));
    EXPECT_TRUE(h.Messages().empty()) << h.MessageTexts().front();
    // Checks the stored flag as well, since the window could show the mark without the database
    // holding it.
    EXPECT_EQ(Header(sys, "Printed"), "1");
    const auto printed = h.Printed();
    // Stops the test here unless exactly one document was printed, because printed[0] is used
    // next.
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].document.title, "CA System Generated");
    const std::string text = cb::testing::PdfBytesText(printed[0].bytes, folder_.out() / "check");
    // The number ties the page to the chosen voucher; the other texts show that its heading,
    // description and amount were filled in.
    for (const std::string& expected :
         {no, std::string("System Generated"), std::string("Shop takings transferred"),
          std::string("3,250,000.00")}) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    }
}

}  // namespace
}  // namespace cb::test
