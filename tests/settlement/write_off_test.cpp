// The advance write-off driven as a user drives it over the demo advances (EMP002's seminar
// advance keeps 10.00 open; the others keep far more): the set-up saved and cancelled, the
// run's refusals, a run that writes off the marked advance, and the session's rows gone after
// every end.
#include "settlement/write_off.h"

#include "platform/bruma/settings.h"
#include "platform/runtime/message.h"
#include "settlement_fixture.h"

namespace cb::test {
namespace {

// Fixture for both write-off procedures: a logged-in clerk with rights to them, two reporting
// currencies and a closing rate for the current period. A test then only has to set the threshold
// and the contra list.
class WriteOff : public SettlementTest {
  protected:
    void SetUp() override {
        SettlementTest::SetUp();
        // A failed ASSERT in SetUp keeps the test body from running, so no test starts with a
        // missing right or login.
        for (const char* rights : {"CA_WriteOffAdvDef", "CA_WriteOffAdv"})
            ASSERT_TRUE(cb::access::SetRights(db_.db(), rights, "CLERK", 1).ok());
        ASSERT_EQ(cb::access::Login("CLERK", "clerk-pw"), cb::access::LoginResult::Accepted);
        // The reporting currencies as the program's start stores them, and the month's rate
        // period as the current period's closing rate.
        ASSERT_EQ(cb::bruma::SetConfig("ReportingCurrency1", "G", "G", "IDR"), 0);
        // The second reporting currency is what the run's Amount2 values are checked in further
        // down.
        ASSERT_EQ(cb::bruma::SetConfig("ReportingCurrency2", "G", "G", "USD"), 0);
        // Only the current period gets a closing rate, the one of the current rate period. The
        // refusal case without a closing rate takes it away again.
        Exec("UPDATE QYPERIOD SET ClosingRateID = " + std::to_string(GLO.CACURRENTXRPERIOD) +
             " WHERE PeriodID = " + std::to_string(GLO.CURRENTPERIOD));
    }
    // Writes the settings directly and not through the set-up form, which clears an unknown list.
    // That way a test can also start from a stored list that does not exist.
    void Configure(const std::string& amount, const std::string& list) {
        ASSERT_EQ(cb::bruma::SetConfig("CAAdvWO_UseAmt", "G", "G", amount), 0);
        ASSERT_EQ(cb::bruma::SetConfig("CAAdvWO_UseCode", "G", "G", list), 0);
    }
    // Counts the rows of all sessions, so a result of "0" means that no run at all has left any.
    std::string WorkRows() { return One("SELECT count(*) FROM WRITEOFFCAADVTOPROCESS"); }
};

// Within one visit an unknown list is cleared and a known one brings up its description, then OK
// stores both values. A second visit changes the list and cancels.
TEST_F(WriteOff, TheSetUpIsSavedOnOkAndLeftAsItWasOnCancel) {
    h_.On("CA_WriteOffAdvDef")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Title(), "Set Write off CA Advance Rounding");
            EXPECT_EQ(w.Value("?LOC:CAACCWO"), "");
        })
        .Set("?LOC:CAACCWO", "NOSUCH")
        .Check([](const WindowView& w) { EXPECT_EQ(w.Value("?LOC:CAACCWO"), ""); })
        .Set("?LOC:CAAMOUNTWO", "25")
        .Set("?LOC:CAACCWO", "BANKCHG")
        .Check([](const WindowView& w) { EXPECT_EQ(w.Value("?LOC:ACCDESC"), "Bank charges"); })
        .Press("?OK");
    ASSERT_TRUE(h_.Run(CA_WriteOffAdvDef));
    // Compared as a number, so the way the amount is written as text does not matter. Text that
    // cannot be parsed gives an empty optional, which equals no number, and the default "0" would
    // fail as well.
    EXPECT_EQ(cb::Decimal::TryParse(cb::bruma::GetConfig("CAAdvWO_UseAmt", "G", "G", "0")),
              cb::Decimal::FromInt(25));
    EXPECT_EQ(cb::bruma::GetConfig("CAAdvWO_UseCode", "G", "G", ""), "BANKCHG");
    // A second harness starts with an empty script. That it shows the description at once proves
    // that the form reads the stored list when it opens.
    Harness again;
    again.On("CA_WriteOffAdvDef")
        .Check([](const WindowView& w) { EXPECT_EQ(w.Value("?LOC:ACCDESC"), "Bank charges"); })
        .Set("?LOC:CAACCWO", "EXP-OFF")
        .Press("?CANCEL");
    ASSERT_TRUE(again.Run(CA_WriteOffAdvDef));
    EXPECT_EQ(cb::bruma::GetConfig("CAAdvWO_UseCode", "G", "G", ""), "BANKCHG");
}

struct RefusalCase {
    const char* what;
    const char* amount;
    const char* list;
    bool closing_rate;
    // Only the beginning is compared, because the text may go on with details such as the period.
    const char* message_start;
};

class WriteOffRefusal : public WriteOff, public ::testing::WithParamInterface<RefusalCase> {};

// The script answers one message and presses nothing: the refusal must come by itself when the run
// starts, before any selection list opens.
TEST_P(WriteOffRefusal, AnIncompleteSetUpOrAMissingClosingRateRefusesTheRun) {
    const RefusalCase& c = GetParam();
    Configure(c.amount, c.list);
    // Without a WHERE this clears the rate of every period, so it does not matter which one the
    // run looks at. 0 stands for no closing rate.
    if (!c.closing_rate) Exec("UPDATE QYPERIOD SET ClosingRateID = 0");
    h_.On("CA_WriteOffAdv").Answer(cb::kButtonOk);
    ASSERT_TRUE(h_.Run(CA_WriteOffAdv));
    ASSERT_EQ(h_.MessageTexts().size(), 1u);
    // rfind with start position 0 can match only at the beginning, so a result of 0 means that the
    // message starts with the expected text.
    EXPECT_EQ(h_.MessageTexts()[0].rfind(c.message_start, 0), 0u) << h_.MessageTexts()[0];
    EXPECT_EQ(WorkRows(), "0");
    // The demo data holds two settlements; a third would be a voucher made in spite of the
    // refusal.
    EXPECT_EQ(One("SELECT count(*) FROM CATRHDR WHERE DocType = '9'"), "2");
}

// Each row spoils one part of a set-up that otherwise works: 100, BANKCHG and a closing rate are
// what the successful run below uses.
const RefusalCase kRefusals[] = {
    {"no threshold", "0", "BANKCHG", true, "Cannot process write-off"},
    {"a negative threshold", "-5", "BANKCHG", true, "Cannot process write-off"},
    {"no list", "100", "", true, "Cannot process write-off"},
    {"a list that is gone", "100", "GONE", true, "Cannot process write-off"},
    {"no closing rate", "100", "BANKCHG", false, "Closing rate for period "},
};

INSTANTIATE_TEST_SUITE_P(Cases, WriteOffRefusal, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<RefusalCase>& info) {
                             std::string name;
                             for (const char* p = info.param.what; *p; ++p) {
                                 // Case names may hold no spaces, so "no closing rate" becomes
                                 // "noclosingrate".
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             }
                             return name;
                         });

// A run over the demo: only the seminar advance's 10.00 is below the threshold; marked and
// processed, it becomes a settlement of 10.00 on the list's account, and the run's rows go.
// Another run's rows stand beside it: this run takes the next number and leaves them.
TEST_F(WriteOff, ARunWritesOffTheMarkedAdvanceAndLeavesNoRowsOfItsOwn) {
    Configure("100", "BANKCHG");
    Exec(
        "INSERT INTO WRITEOFFCAADVTOPROCESS (TrNo, SessionID, CCy, Outstanding, Selected) "
        "VALUES ('OTHER-RUN', 7, 'IDR', 1, 1)");
    const std::string advance = Advance("Seminar advance (small remainder)");
    h_.On("CA_WriteOffAdv")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Title(), "Write Off CA Advance Rounding");
            EXPECT_EQ(w.Value("?LOC:ACCDESC"), "Bank charges");
        })
        .Press("?OK");
    // This window opens from the OK in the one before, within the same Run.
    h_.On("MT_ListAdvanceWO")
        .Check([&](const WindowView& w) {
            const auto rows = w.Rows("?LIST");
            ASSERT_EQ(rows.size(), 1u);
            EXPECT_EQ(rows[0].at(2), advance);
            EXPECT_EQ(w.Control("?LIST").rows.at(0).cells.at(0).icon, 0);
            // The foreign row has session 7, so this run must have taken 7 + 1 = 8. The number 8
            // written out below rests on this check.
            EXPECT_EQ(One("SELECT max(SessionID) FROM WRITEOFFCAADVTOPROCESS"), "8");
            // A row of this run the list does not show: Select All leaves it.
            Exec(
                "INSERT INTO WRITEOFFCAADVTOPROCESS (TrNo, SessionID, CCy, Outstanding, "
                "Selected) VALUES ('NOT-SHOWN', 8, 'IDR', 1, 0)");
        })
        .DoubleClick("?LIST", 1)
        .Check([](const WindowView& w) {
            // The icon of the first cell is the mark: 1 is marked, 0 is not. Two double-clicks
            // take it from 0 to 1 and back to 0, so that Select All starts from an unmarked row
            // and its effect can be seen.
            EXPECT_EQ(w.Control("?LIST").rows.at(0).cells.at(0).icon, 1);
        })
        .DoubleClick("?LIST", 1)
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Control("?LIST").rows.at(0).cells.at(0).icon, 0);
        })
        .Press("?SELECTALL")
        .Check([&](const WindowView& w) {
            EXPECT_EQ(w.Control("?LIST").rows.at(0).cells.at(0).icon, 1);
            // Had Select All marked the table and not the rows shown, this one would read 1.
            EXPECT_EQ(One("SELECT Selected FROM WRITEOFFCAADVTOPROCESS WHERE TrNo = 'NOT-SHOWN'"),
                      "0");
        })
        .Press("?PROCESS")
        .Answer(cb::kButtonOk);
    ASSERT_TRUE(h_.Run(CA_WriteOffAdv));
    ASSERT_EQ(h_.MessageTexts(),
              std::vector<std::string>{"1 transaction(s) CA Adjustment created successfully."});
    // The row that was neither shown nor marked goes too: the clean-up takes the whole session,
    // not just what was processed.
    EXPECT_EQ(One("SELECT count(*) FROM WRITEOFFCAADVTOPROCESS WHERE SessionID = 8"), "0");
    EXPECT_EQ(One("SELECT count(*) FROM WRITEOFFCAADVTOPROCESS WHERE SessionID = 7"), "1");
    // The settlement the advance already had plus the one this run made.
    EXPECT_EQ(
        One("SELECT count(*) FROM CATRHDR WHERE DocType = '9' AND AdvanceNo = '" + advance + "'"),
        "2");
    // Document type and advance number fit both settlements, so the remark is what singles out the
    // one of this run.
    EXPECT_EQ(
        One("SELECT d.ListID FROM CATRHDR h JOIN CATRDTL d ON d.SiteID = h.SiteID AND "
            "d.CATRSys = h.CATRSys WHERE h.DocType = '9' AND h.AdvanceNo = '" +
            advance + "' AND h.HdrRemarks = 'Write-off of the rest of advance " + advance + "'"),
        "BANKCHG");
    EXPECT_EQ(One("SELECT CASE WHEN round(TAmountCA - AmtSettled, 4) = 0 THEN 'closed' ELSE "
                  "'open' END FROM VCAADVANCE_TO_SETTLE WHERE TrNo = '" +
                  advance + "'"),
              "closed");
    // The 10.00 (Rupiah) is booked in both reporting currencies at the period's closing rates,
    // which are the voucher's rate period: the books in dollars lose nothing either.
    const std::string of_run =
        " FROM CATRHDR h JOIN CATRDTL d ON d.SiteID = h.SiteID AND "
        "d.CATRSys = h.CATRSys WHERE h.DocType = '9' AND h.HdrRemarks = "
        "'Write-off of the rest of advance " +
        advance + "'";
    const std::string closing =
        One("SELECT p.ClosingRateID FROM QYPERIOD p JOIN CATRHDR h ON h.PeriodID = p.PeriodID "
            "WHERE h.HdrRemarks = 'Write-off of the rest of advance " +
            advance + "'");
    // Without this, a period and a voucher that both hold 0 would pass the next comparison.
    ASSERT_NE(closing, "0");
    EXPECT_EQ(One("SELECT h.XRPeriod" + of_run), closing);
    // The rate is Rupiah per dollar, so Rupiah are divided by it. At a rate of 16,000, for
    // example, 10 Rupiah would be 0.000625 dollars.
    const double usd =
        std::stod(One("SELECT CAST(Rate AS TEXT) FROM QYXRATE WHERE XRPeriod = " + closing +
                      " AND Ccy1 = 'IDR' AND Ccy2 = 'USD'"));
    const auto dollars =
        cb::Decimal::TryDiv(cb::Decimal::FromInt(10), cb::Decimal::FromDouble(usd));
    ASSERT_TRUE(dollars);
    // So small an amount could round to 0. An expected value of 0 would then accept a voucher that
    // books nothing in dollars.
    ASSERT_FALSE(dollars->IsZero());
    // Rupiah is the first reporting currency, so header and line carry the 10 unconverted.
    for (const char* amount1 : {"h.Amount1", "d.Amount1"})
        EXPECT_EQ(cb::Decimal::TryParse(
                      One(std::string("SELECT CAST(") + amount1 + " AS TEXT)" + of_run)),
                  cb::Decimal::FromInt(10))
            << amount1;
    for (const char* amount2 : {"h.Amount2", "d.Amount2"})
        EXPECT_EQ(cb::Decimal::TryParse(
                      One(std::string("SELECT CAST(") + amount2 + " AS TEXT)" + of_run)),
                  *dollars)
            << amount2;
    // The header keeps the rate to four decimals, so the expected rate is rounded the same way.
    EXPECT_EQ(cb::Decimal::TryParse(One("SELECT CAST(h.XRStdRate AS TEXT)" + of_run)),
              cb::Decimal::FromDouble(usd).Round(4));
}

// Leaving the selection list without Process makes nothing and removes the run's rows.
TEST_F(WriteOff, ExitWithoutProcessMakesNothingAndRemovesTheRunsRows) {
    Configure("100", "BANKCHG");
    h_.On("CA_WriteOffAdv").Press("?OK");
    h_.On("MT_ListAdvanceWO")
        .Check([&](const WindowView& w) {
            EXPECT_EQ(w.Rows("?LIST").size(), 1u);
            // Proves that the run had rows while its list was open; otherwise finding none at the
            // end would say nothing about the clean-up.
            EXPECT_NE(WorkRows(), "0");
        })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run(CA_WriteOffAdv));
    EXPECT_TRUE(h_.MessageTexts().empty());
    EXPECT_EQ(WorkRows(), "0");
    EXPECT_EQ(One("SELECT count(*) FROM CATRHDR WHERE DocType = '9'"), "2");
}

}  // namespace
}  // namespace cb::test
