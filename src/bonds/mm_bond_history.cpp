// MM_BondHistory: the events of the bond in CAO, read-only; the status column shows the
// text of each row's status.
#include "bonds/bond_support.h"
#include "bonds/bonds.h"
#include "common/templates/select_list_window.h"
#include "platform/bruma/tables/ca_bonds.h"
#include "platform/db/quote.h"

namespace {

// Column positions count from 1, matching the numbers in Slots.queue_fields below, where 4 is
// CABH:Status_. If the status moves to another position there, this constant has to move with it.
constexpr int kStatusColumn = 4;

class HistoryRows : public cb::templates::SqlList {
  public:
    void FillQueueField(cb::ListRow& row, int column) override {
        // Cells are indexed from 0, so column 4 is written to cells[3]. The size test keeps a row
        // with fewer than four cells from being indexed past its end; such a row takes the base
        // handling instead.
        if (column == kStatusColumn && static_cast<int>(row.cells.size()) >= column) {
            row.cells[column - 1].text = cb::bonds::HistoryStatusText(CABH.Status_);
            return;
        }
        SqlList::FillQueueField(row, column);
    }
};

class BondHistory : public cb::templates::SelectListWindow {
  public:
    BondHistory() : SelectListWindow("MM_BondHistory", "telbu$MM_BondHistory") {
        OwnTables = {&Relate::CABONDHISTORY};
        Slots.prefix = "CABH";
        Slots.select_fields = {{"CABH:BondID"},         {"CABH:Sys", "CABH:CABONDHISTORY"},
                               {"CABH:EventDate_DATE"}, {"CABH:EventDate_TIME"},
                               {"CABH:Status_"},        {"CABH:TRNo"},
                               {"CABH:UserID"}};
        // The visible columns are numbered 1 to 6; BondID is carried under 0, without a column of
        // its own.
        Slots.queue_fields = {
            {1, "CABH:Sys"},     {2, "CABH:EventDate_DATE"}, {3, "CABH:EventDate_TIME"},
            {4, "CABH:Status_"}, {5, "CABH:TRNo"},           {6, "CABH:UserID"},
            {0, "CABH:BondID"}};
        Slots.sort_choices = {{"Sys", "CABH:Sys"},
                              {"Date", "CABH:EventDate_DATE"},
                              {"Time", "CABH:EventDate_TIME"},
                              {"Transaction No", "CABH:TRNo"},
                              {"User ID", "CABH:UserID"}};
        UseList(rows_);
    }

  protected:
    void BuildFilter(cb::templates::ListSlots& slots) override {
        // The bond number is read from CAO when the filter is built, so CAO must already hold the
        // wanted bond when the window is opened.
        slots.where_clause = "CABH.\"BondID\" = " + cb::db::SqlText(CAO.BondID.str());
    }

  private:
    HistoryRows rows_;
};

}  // namespace

void MM_BondHistory() {
    BondHistory window;
    window.Procedure();
}
