// MT_RatePeriod: its slot values and the filter built from the caller's voucher date when
// the window opens.
#include "lists/mt_rate_period.h"

#include "common/templates/select_list_window.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/bruma/tables/qy_periods.h"
#include "platform/db/quote.h"

namespace {

using cb::templates::ListSlots;

class RatePeriodPick : public cb::templates::SelectListWindow {
  public:
    RatePeriodPick() : SelectListWindow("MT_RatePeriod", "telbu$MT_RatePeriod") {
        OwnTables = {&Relate::CATRHDR, &Relate::QYXRPERIOD};
        Slots.prefix = "QYX3";
        Slots.select_fields = {
            {"QYX3:XRPeriod", "QYX3:KEY1"},
            {"QYX3:Date1"},
            {"QYX3:Date2"},
            {"QYX3:XRType", "QYX3:FK_QYXRPERIOD_REF_QYXRTYPE"},
        };
        Slots.queue_fields = {
            {1, "QYX3:XRPeriod"}, {2, "QYX3:Date1"}, {3, "QYX3:Date2"}, {4, "QYX3:XRType"}};
        FilterFields = {"CAT4:TrDate"};
        Slots.sort_choices = {{"XR Period", "QYX3:XRPeriod"},
                              {"Date 1", "QYX3:Date1"},
                              {"Date 2", "QYX3:Date2"},
                              {"XR Type", "QYX3:XRType"}};
    }

  protected:
    // Both bounds hold the voucher date, so a date on a period's first or last day offers it.
    // A voucher without a date is written NULL and offers no period.
    void BuildFilter(ListSlots& slots) override {
        const std::string date = cb::db::SqlDate(CAT4.TrDate);
        slots.global_filter = "QYX3.date1 <=" + date + " and QYX3.date2 >= " + date;
    }
};

}  // namespace

void MT_RatePeriod() {
    RatePeriodPick window;
    window.Procedure();
}
