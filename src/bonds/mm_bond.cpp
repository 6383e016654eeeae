// MM_Bond: the bonds of the group in CAG. Print Request prints the bank request of the
// highlighted bond (which marks it printed, "Pr"), History shows its events; both need a row.
#include "bonds/bond_support.h"
#include "bonds/bonds.h"
#include "common/amount_picture.h"
#include "common/print_report.h"
#include "common/templates/sql_list_window.h"
#include "platform/bruma/tables/ca_bonds.h"
#include "platform/bruma/tables/dummytotals.h"
#include "platform/bruma/tables/qy_setup.h"
#include "platform/db/quote.h"

namespace {

// The icon's number in the list: OwnSetup ties it to the print picture and RowFlags puts it in the
// cell. 0 leaves the cell without an icon.
constexpr int kPrintedIcon = 1;
// The position of CAO:RequiredAmount in queue_fields; if the columns are reordered, this must
// follow, or the amount picture lands on another column.
constexpr int kAmountColumn = 6;

// The rows of the bond list. It adds the printed mark to each row and passes on whether records
// were found, which BondList uses to switch its buttons.
class BondRows : public cb::templates::SqlList {
  public:
    std::function<void(bool)> on_found;

  protected:
    void RowFlags(cb::ListRow& row) override {
        // Cells count from 0 and columns from 1, so cell 0 is the "Pr" column. The flag comes from
        // CAO, which must hold the row being filled; that is why CAO:Printed is among the selected
        // fields.
        if (!row.cells.empty()) row.cells[0].icon = CAO.Printed != 0 ? kPrintedIcon : 0;
    }
    void RecordsFound(bool any) override {
        if (on_found) on_found(any);
    }

  public:
    // The "Pr" column is its icon alone.
    void FillQueueField(cb::ListRow& row, int column) override {
        // Without this return the column would also get the value of CAO:Printed as text beside
        // its icon.
        if (column == 1) return;
        SqlList::FillQueueField(row, column);
    }
};

// The window sets up its columns, rights and buttons in the constructor, and narrows the rows to
// one group in BuildFilter. Both extra buttons work on the bond in CAO.
class BondList : public cb::templates::SqlListWindow {
  public:
    BondList() : SqlListWindow("MM_Bond", "telbu$MM_Bond") {
        OpenedTables = {&Relate::CABOND, &Relate::CABONDGROUP, &Relate::DUMMYTOTALS,
                        &Relate::QY_PRINTBUTTONPARAMETER};
        Slots.prefix = "CAO";
        Slots.select_fields = {{"CAO:BondID", "CAO:CABOND"},
                               {"CAO:Desc_"},
                               {"CAO:CustID", "CAO:FK_ARCUSTOMER"},
                               {"CAO:Remarks"},
                               {"CAO:RequiredAmount"},
                               {"CAO:RequestDocNo"},
                               {"CAO:RequestDate"},
                               {"CAO:CurrencyID"},
                               {"CAO:Printed"}};
        Slots.queue_fields = {
            {1, "CAO:Printed"},      {2, "CAO:BondID"},      {3, "CAO:Desc_"},
            {4, "CAO:CustID"},       {5, "CAO:CurrencyID"},  {6, "CAO:RequiredAmount"},
            {7, "CAO:RequestDocNo"}, {8, "CAO:RequestDate"}, {9, "CAO:Remarks"}};
        Slots.sort_choices = {{"Pr", "CAO:Printed"},
                              {"Surety Bond ID", "CAO:BondID"},
                              {"Description", "CAO:Desc_"},
                              {"Customer ID", "CAO:CustID"},
                              {"CCY", "CAO:CurrencyID"},
                              {"Required Amount", "CAO:RequiredAmount"},
                              {"Request Doc No", "CAO:RequestDocNo"},
                              {"Request Date", "CAO:RequestDate"},
                              {"Remarks", "CAO:Remarks"}};
        Slots.update_form = MM_BondForm;
        // The bit numbers follow the order of the names: Access is 1, Insert 2, and so on to
        // History at 6. A name put in the middle would shift the bits after it.
        RightsSlot = cb::RightsDecl{
            "MM_Bond",
            cb::bonds::RightsList("Access|Insert|Change|Delete|Print Request|History"),
            {{cb::RightBit(2), "?INSERT", cb::RightEffect::Disable},
             {cb::RightBit(3), "?CHANGE", cb::RightEffect::Disable},
             {cb::RightBit(4), "?DELETE", cb::RightEffect::Disable},
             {cb::RightBit(5), "?PrintRequest", cb::RightEffect::Hide},
             {cb::RightBit(6), "?History", cb::RightEffect::Hide}}};
        ExtraButtons = {{"?PrintRequest",
                         [this] {
                             PrintReport("2010017", PrintKind::BondRequest(CAO.BondID.str()));
                             // Printing marks the bond as printed in the table, so the row is read
                             // again to show its icon at once.
                             List().RefreshRowFromTable();
                         }},
                        {"?History", [] { MM_BondHistory(); }}};
        // Set before the rows are handed to UseList, so the first report of found records already
        // has its receiver.
        rows_.on_found = [this](bool any) {
            // The rows may report while no window is open; there are no buttons to switch then.
            if (window() == nullptr) return;
            for (const char* c : {"?PrintRequest", "?History"}) {
                if (any)
                    window()->Enable(Control(c));
                else
                    window()->Disable(Control(c));
            }
        };
        UseList(rows_);
    }

  protected:
    void BuildFilter(cb::templates::ListSlots& slots) override {
        // The group is taken from CAG when the filter is built, so the caller must have the group
        // there before opening the list.
        slots.where_clause = "CAO.\"BondGroupID\" = " + cb::db::SqlText(CAG.BondGroupID.str());
    }

    void OwnSetup() override {
        window()->SetIconList(Control("?LIST"), kPrintedIcon, "~print.ico");
        window()->SetColumnPicture(Control("?LIST"), kAmountColumn, cb::AmountPicture());
        window()->Display();
    }

  private:
    BondRows rows_;
};

}  // namespace

void MM_Bond() {
    BondList window;
    window.Procedure();
}
