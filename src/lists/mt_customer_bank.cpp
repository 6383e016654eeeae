// MT_CustomerBank: its slot values, the caption and filter by the customer ID (without its
// trailing blanks, a quote inside it doubled), the blocked-row icon and the sort button that
// changes no order.
#include "lists/mt_customer_bank.h"

#include <string>

#include "common/templates/select_list_window.h"
#include "platform/bruma/tables/ar.h"
#include "platform/bruma/tables/ca_banks.h"
#include "platform/db/quote.h"
#include "platform/runtime/text.h"

namespace {

using cb::ClipCopy;
using cb::templates::ListSlots;

constexpr int kBlockedIcon = 1;  // entry 1 of the list's icon list

// The rows of the list: a blocked account (any value but 0) shows the icon in column "B".
class CustomerBankRows : public cb::templates::SqlList {
  protected:
    void RowFlags(cb::ListRow& row) override {
        if (row.cells.empty()) return;
        row.cells[0].icon = ARCB.Blocked != 0 ? kBlockedIcon : 0;
    }
};

class CustomerBankPick : public cb::templates::SelectListWindow {
  public:
    explicit CustomerBankPick(const std::string& customer)
        : SelectListWindow("MT_CustomerBank", "telbu$telbu274"), customer_(ClipCopy(customer)) {
        OwnTables = {&Relate::ARCUSTOMERBANK};
        Slots.prefix = "ARCB";
        Slots.joins = {{"CAB:KEY1", "ARCB:BankName"}};
        Slots.select_fields = {{"ARCB:CustID", "ARCB:ARCustomerBank"},
                               {"ARCB:No"},
                               {"ARCB:BankName", "ARCB:FK_CABanks"},
                               {"ARCB:AccountNo"},
                               {"ARCB:AccountHolder"},
                               {"ARCB:Remarks"},
                               {"ARCB:Blocked"},
                               {"CAB:BankID", "CAB:KEY1"}};
        Slots.queue_fields = {{1, "ARCB:Blocked"},   {2, "ARCB:BankName"},
                              {3, "ARCB:AccountNo"}, {4, "ARCB:AccountHolder"},
                              {5, "ARCB:Remarks"},   {0, "CAB:BankID"},
                              {0, "ARCB:No"}};
        FilterFields = {"CAB:BankID", "ARCB:No"};
        UseList(rows_);
    }

  protected:
    void BuildFilter(ListSlots& slots) override {
        slots.where_clause = "ARCB.\"CustID\" = " + cb::db::SqlText(customer_);
        // The caption and the icon, while the window opens, before the list fills.
        window()->SetTitle("Browse Customer Bank for Customer ID = " + customer_);
        window()->SetIconList(Control("?LIST"), kBlockedIcon, "~Wizcncl.ico");
    }

  private:
    std::string customer_;
    CustomerBankRows rows_;
};

}  // namespace

void MT_CustomerBank(const std::string& customer) {
    CustomerBankPick window(customer);
    window.Procedure();
}
