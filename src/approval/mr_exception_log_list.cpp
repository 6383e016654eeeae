// MR_ExceptionLogList: the rows of one session of the exception log's work table, searched,
// sorted and printed; the session reaches the list's filter as a number and the report as
// its parameter, so neither ever shows another reading's rows.
#include <cstdint>
#include <string>

#include "approval/exception_log.h"
#include "common/templates/sql_list_window.h"
#include "platform/bruma/tables/ca_periods.h"
#include "platform/bruma/tables/dummytotals.h"
#include "platform/bruma/tables/qy_setup.h"
#include "platform/db/quote.h"

namespace {

// The session number is used twice: the constructor fixes it as the report's parameter, and
// BuildFilter puts it in the list's filter. Both must keep the same number, or the print would
// differ from the screen.
class ExceptionLogList : public cb::templates::SqlListWindow {
  public:
    explicit ExceptionLogList(std::int64_t session)
        : SqlListWindow("MR_ExceptionLogList", "telbu$MR_ExceptionLogList"), session_(session) {
        OpenedTables = {&Relate::DUMMYTOTALS, &Relate::QYTEMPEXCEPTIONLOG,
                        &Relate::QY_PRINTBUTTONPARAMETER};
        Slots.prefix = "QYE2";
        Slots.select_fields = {
            {"QYE2:EventDate_DATE"}, {"QYE2:EventDate_TIME"},       {"QYE2:Menu"},
            {"QYE2:Submenu"},        {"QYE2:EventStatus"},          {"QYE2:EventStr"},
            {"QYE2:UserID"},         {"QYE2:SessionID", "QYE2:PK"}, {"QYE2:Sys"}};
        // The number is the list column; fields with 0 travel with the row but have no column of
        // their own.
        Slots.queue_fields = {
            {1, "QYE2:EventDate_DATE"}, {2, "QYE2:EventDate_TIME"}, {3, "QYE2:Menu"},
            {4, "QYE2:Submenu"},        {5, "QYE2:EventStatus"},    {6, "QYE2:EventStr"},
            {7, "QYE2:UserID"},         {0, "QYE2:SessionID"},      {0, "QYE2:Sys"}};
        Slots.sort_choices = {{"Date", "QYE2:EventDate_DATE"}, {"Time", "QYE2:EventDate_TIME"},
                              {"Menu", "QYE2:Menu"},           {"Submenu", "QYE2:Submenu"},
                              {"Status", "QYE2:EventStatus"},  {"Event", "QYE2:EventStr"}};
        // RightBit counts the names in the rights string from one, so Print is bit 2, and a login
        // without it does not see the button.
        RightsSlot = cb::RightsDecl{"BrowseCA_QYExceptionLog",
                                    "Access|Print",
                                    {{cb::RightBit(2), "?PRINT", cb::RightEffect::Hide}}};
        PrintKind kind = PrintKind::Master("Report Exception Log");
        kind.parameters = {{"SessionID", std::to_string(session)}};
        Prints = {{"?PRINT", "2010032", kind}};
    }

  protected:
    void BuildFilter(cb::templates::ListSlots& slots) override {
        // Session 42 gives QYE2."SessionID" = 42. The caller passes 0 after a failed copy, which
        // matches no rows.
        slots.global_filter = "QYE2.\"SessionID\" = " + cb::db::SqlInt(session_);
    }

  private:
    std::int64_t session_;
};

}  // namespace

// The caller deletes the session's rows as soon as this returns, so it must not return while the
// list is still in use.
void MR_ExceptionLogList(std::int64_t session) {
    ExceptionLogList window(session);
    window.Procedure();
}
