// SelectXRRate_Date: its two lists' slot values and the link between them. The periods list
// forces the rates list's filter to the period of each row it fetches; a periods list with no
// row leaves the rates list empty.
#include "lists/select_xr_rate_date.h"

#include <string>

#include "common/templates/select_list_window.h"
#include "platform/bruma/tables/qy_periods.h"
#include "platform/db/quote.h"

namespace {

using cb::templates::ListSlots;
using cb::templates::SqlList;

// The periods list: every row it fetches names the rates the lower list shows.
class PeriodsList : public SqlList {
  public:
    explicit PeriodsList(SqlList& rates) : rates_(rates) {}

  protected:
    void RowFetched(int /*row*/) override {
        Show(rates_.GetFieldSqlName("QYX4:XRPeriod") + " = " + cb::db::SqlInt(QYX3.XRPeriod));
    }
    void RecordsFound(bool any) override {
        if (!any) Show("1 = 2");
    }

  private:
    // The kit fetches the highlighted row on every update of the window: the rates are read
    // again only when the period changed.
    void Show(const std::string& filter) {
        if (rates_.GetGlobalFilter() != filter) rates_.ForceGlobalFilter(filter);
    }
    SqlList& rates_;
};

class RateByDatePick : public cb::templates::SelectListWindow {
  public:
    explicit RateByDatePick(cb::Date date)
        : SelectListWindow("SelectXRRate_Date", "telbu$telbu272", Layout::Plain),
          date_(date),
          periods_(rates_) {
        OwnTables = {&Relate::QYXRPERIOD, &Relate::QYXRATE};
        Slots.prefix = "QYX3";
        Slots.select_fields = {{"QYX3:XRPeriod", "QYX3:KEY1"},
                               {"QYX3:Date1"},
                               {"QYX3:Date2"},
                               {"QYX3:XRType", "QYX3:FK_QYXRPERIOD_REF_QYXRTYPE"}};
        Slots.queue_fields = {
            {1, "QYX3:XRPeriod"}, {2, "QYX3:XRType"}, {3, "QYX3:Date1"}, {4, "QYX3:Date2"}};
        UseList(periods_);

        ListSlots rates;
        rates.name = "SQL6";
        rates.prefix = "QYX4";
        rates.select_fields = {
            {"QYX4:XRPeriod", "QYX4:KEY1"}, {"QYX4:Ccy1"}, {"QYX4:Ccy2"}, {"QYX4:Rate"}};
        rates.queue_fields = {{1, "QYX4:Ccy1"}, {2, "QYX4:Ccy2"}, {3, "QYX4:Rate"}};
        rates.list = "?LIST:2";
        SecondSlots = rates;
        UseSecondList(rates_);
    }

    int Init() override {
        const int rv = SelectListWindow::Init();
        if (rv == 0) {
            List().AddToolbarTarget(Toolbar());
            rates_.AddToolbarTarget(Toolbar());
        }
        return rv;
    }

  protected:
    // Both bounds hold the date, so a period whose first or last day is the date is offered;
    // the rate type is not asked. No date is written NULL and offers no period.
    void BuildFilter(ListSlots& slots) override {
        const std::string date = cb::db::SqlDate(date_);
        slots.global_filter = "QYX3.date1 <=" + date + " and QYX3.date2 >= " + date;
    }

  private:
    cb::Date date_;
    SqlList rates_;
    PeriodsList periods_;
};

}  // namespace

void SelectXRRate_Date(cb::Date date) {
    RateByDatePick window(date);
    window.Procedure();
}
