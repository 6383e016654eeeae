// MT_RatePeriod: the periods that cover the caller's voucher date, of every rate type, with
// both bounds included; no period for a date outside them; a pick into the voucher's period.
#include "lists/mt_rate_period.h"

#include <gtest/gtest.h>

#include "lists/contra_fixture.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/bruma/tables/qy_periods.h"
#include "support/fixtures/temp_database.h"
#include "support/harness/harness.h"

namespace {

using cb::Date;
using cb::bruma::RequestCancelled;
using cb::bruma::RequestCompleted;
using cb::bruma::SelectRecord;
using cb::test::Harness;
using cb::test::WindowView;
using Ids = std::vector<std::string>;

// Rows come from a temporary database, while the voucher and period buffers are globals that
// outlive a test, so SetUp clears both after adding the periods.
class MTRatePeriod : public ::testing::Test {
  protected:
    void SetUp() override {
        // Periods 2 and 3 overlap from 10 to 20 August under different rate types, so a date in
        // that span must offer two rows. Periods 1 and 2 meet without a gap, which tests both
        // bounds.
        AddPeriod(1, "2017-07-01", "2017-07-31", "TAX");
        AddPeriod(2, "2017-08-01", "2017-08-31", "TAX");
        AddPeriod(3, "2017-08-10", "2017-08-20", "BI");
        AddPeriod(4, "2017-09-01", "2017-09-30", "BI");
        CAT4.Clear();
        QYX3.Clear();
    }
    void AddPeriod(int number, const char* from, const char* to, const char* type) {
        ASSERT_TRUE(db_.db()
                        .Exec("INSERT INTO QYXRPERIOD (XRPeriod, Date1, Date2, XRType) VALUES (?1, "
                              "?2, ?3, ?4)",
                              std::vector<cb::db::SqlValue>{std::int64_t{number}, std::string(from),
                                                            std::string(to), std::string(type)})
                        .ok());
    }
    // The caller's side: the voucher's period into QYX3.XRPeriod, back on completed.
    static void PickPeriod() {
        // The list starts on the period already in the buffer, so the voucher's value has to be
        // copied in before the call.
        QYX3.XRPeriod = CAT4.XRPeriod;
        GlobalRequest = SelectRecord;
        MT_RatePeriod();
        // Copying back only on completed is what keeps the voucher's period when the list is left
        // with Exit.
        if (GlobalResponse == RequestCompleted) CAT4.XRPeriod = QYX3.XRPeriod;
    }

    cb::testing::TempDatabase db_;
};

TEST_F(MTRatePeriod, OffersThePeriodsThatCoverTheVoucherDate) {
    struct Case {
        const char* date;
        Ids offered;
    };
    const std::vector<Case> cases = {
        {"2017-07-31", {"1"}},       // last day of period 1
        {"2017-08-01", {"2"}},       // first day of period 2
        {"2017-08-10", {"2", "3"}},  // two rate types
        {"2017-08-20", {"2", "3"}}, {"2017-08-21", {"2"}}, {"2017-10-01", {}},  // no period
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        // The parse result is dereferenced unchecked, so each case needs a valid ISO date.
        CAT4.TrDate = *Date::TryParseIso(c.date);
        // No inserted period has number 9, so a choice wrongly copied back would show as a changed
        // value.
        CAT4.XRPeriod = 9;
        // The check runs inside Run, so it stores what it saw here for comparison afterwards.
        Ids shown;
        std::string date_shown;
        Harness h;
        h.On("MT_RatePeriod")
            .Check([&](const WindowView& w) {
                shown = cb::testing::FirstColumn(w);
                date_shown = w.Value("?CAT4:TrDate");
            })
            .Press("?EXIT");
        ASSERT_TRUE(h.Run(PickPeriod));
        EXPECT_EQ(shown, c.offered);
        EXPECT_FALSE(date_shown.empty());
        EXPECT_EQ(GlobalResponse, RequestCancelled);
        EXPECT_EQ(CAT4.XRPeriod, 9);  // Exit leaves the voucher's period
    }
}

TEST_F(MTRatePeriod, AChoiceBecomesTheVouchersPeriod) {
    CAT4.TrDate = *Date::TryParseIso("2017-08-15");
    // 15 August lies in periods 2 and 3. Starting on 2 means that picking the second row must
    // change the value to 3.
    CAT4.XRPeriod = 2;
    Harness h;
    h.On("MT_RatePeriod")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Title(), "Select Exchange Rate Period");
            EXPECT_EQ(cb::testing::HighlightedRow(w).at(0), "2");  // the voucher's period
            // Rows and cells count from 0 here, but DoubleClick counts rows from 1: at(1) and row
            // 2 are both period 3.
            EXPECT_EQ(w.Rows("?LIST").at(1).at(3), "BI");
        })
        .DoubleClick("?LIST", 2);
    ASSERT_TRUE(h.Run(PickPeriod));
    EXPECT_EQ(GlobalResponse, RequestCompleted);
    EXPECT_EQ(CAT4.XRPeriod, 3);
    EXPECT_EQ(QYX3.XRType.str(), "BI");
}

}  // namespace
