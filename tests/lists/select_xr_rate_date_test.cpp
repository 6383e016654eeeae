// SelectXRRate_Date: the periods covering the date (both bounds, every rate type, none for a
// date in no period), the rates pane following the periods pane's row, the rate shown with
// two decimals, and the pick of a period with or without rates.
#include "lists/select_xr_rate_date.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "lists/contra_fixture.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/tables/qy_periods.h"
#include "platform/runtime/keycodes.h"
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
using Rows = std::vector<std::vector<std::string>>;

class RateByDate : public ::testing::Test {
  protected:
    void SetUp() override {
        Exec(
            "INSERT INTO QYXRPERIOD (XRPeriod, Date1, Date2, XRType) VALUES (1, '2017-07-01', "
            "'2017-07-31', 'TAX'), "
            "(2, '2017-08-01', '2017-08-31', 'TAX'), (3, '2017-08-10', '2017-08-20', 'BI'), "
            "(4, '2017-09-01', '2017-09-30', 'BI')");
        Exec(
            "INSERT INTO QYXRATE (XRPeriod, Ccy1, Ccy2, Rate) VALUES (1, 'USD', 'IDR', 13300), "
            "(2, 'USD', 'IDR', 13350.125), (2, 'SGD', 'IDR', 9800.5), (3, 'USD', 'IDR', "
            "13400.999)");
        QYX3.Clear();
    }
    void Exec(const std::string& sql) { ASSERT_TRUE(db_.db().Exec(sql).ok()) << sql; }
    static Ids Periods(const WindowView& w) { return cb::testing::FirstColumn(w); }

    cb::testing::TempDatabase db_;
};

void Pick(const char* date) {
    GlobalRequest = SelectRecord;
    SelectXRRate_Date(date == nullptr ? Date{} : *Date::TryParseIso(date));
}

// Which periods a date offers, and the rates the first of them shows.
TEST_F(RateByDate, OffersThePeriodsThatCoverTheDate) {
    struct Case {
        const char* date;
        Ids periods;
        std::size_t rates;  // rows of the rates pane for the first period
    };
    const std::vector<Case> cases = {
        {"2017-07-01", {"1"}, 1},       // first day of period 1
        {"2017-07-31", {"1"}, 1},       // last day of period 1
        {"2017-08-01", {"2"}, 2},       // the next day: the next period
        {"2017-08-10", {"2", "3"}, 2},  // two rate types together
        {"2017-08-20", {"2", "3"}, 2},
        {"2017-08-21", {"2"}, 2},
        {"2017-10-01", {}, 0},  // in no period: both panes empty
        {nullptr, {}, 0},       // no date
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date == nullptr ? "no date" : c.date);
        Ids periods;
        std::size_t rates = 99;
        bool select_shown = false;
        Harness h;
        h.On("SelectXRRate_Date")
            .Check([&](const WindowView& w) {
                periods = Periods(w);
                rates = w.Rows("?LIST:2").size();
                select_shown = w.Visible("?SELECT");
                EXPECT_EQ(w.Title(), "Exchange Rate");
            })
            .Press("?EXIT");
        ASSERT_TRUE(h.Run([&c] { Pick(c.date); }));
        std::sort(periods.begin(), periods.end());
        EXPECT_EQ(periods, c.periods);
        EXPECT_EQ(rates, c.rates);
        EXPECT_TRUE(select_shown);
        EXPECT_EQ(GlobalResponse, RequestCancelled);
    }
}

// Moving in the periods pane refills the rates pane with that period's rates only, each
// with two decimals; a period without rates shows none and can still be picked.
TEST_F(RateByDate, RatesFollowThePeriodRowAndAPeriodIsPicked) {
    Exec(
        "INSERT INTO QYXRPERIOD (XRPeriod, Date1, Date2, XRType) VALUES (5, '2017-08-15', "
        "'2017-08-15', 'ECB')");
    std::vector<std::pair<std::string, Rows>> seen;
    auto note = [&seen](const WindowView& w) {
        Rows rates = w.Rows("?LIST:2");
        for (auto& row : rates)
            for (std::string& cell : row) cell = cb::testing::Trimmed(cell);
        seen.emplace_back(cb::testing::HighlightedRow(w).at(0), rates);
    };
    Harness h;
    auto list = h.On("SelectXRRate_Date");
    list.Check(note);  // by period: 2, 3, 5
    list.ChooseRow("?LIST", 2).Check(note);
    list.Key("?LIST", cb::kDownKey).Check(note);
    list.Press("?SELECT");
    ASSERT_TRUE(h.Run([] { Pick("2017-08-15"); }));
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].first, "2");
    Rows two = seen[0].second;
    std::sort(two.begin(), two.end());
    EXPECT_EQ(two, (Rows{{"SGD", "IDR", "9,800.50"}, {"USD", "IDR", "13,350.13"}}));
    EXPECT_EQ(seen[1].first, "3");
    EXPECT_EQ(seen[1].second, (Rows{{"USD", "IDR", "13,401.00"}}));
    EXPECT_EQ(seen[2].first, "5");
    EXPECT_EQ(seen[2].second, Rows{});
    EXPECT_EQ(GlobalResponse, RequestCompleted);
    EXPECT_EQ(QYX3.XRPeriod, 5);
    EXPECT_EQ(QYX3.XRType.str(), "ECB");
}

}  // namespace

namespace {

// The close box answers cancelled as Exit does, whatever row was under the cursor.
TEST_F(RateByDate, ClosingTheWindowCancels) {
    Harness h;
    h.On("SelectXRRate_Date").ChooseRow("?LIST", 2).Close();
    ASSERT_TRUE(h.Run([] { Pick("2017-08-15"); }));
    EXPECT_EQ(GlobalResponse, RequestCancelled);
}

}  // namespace
