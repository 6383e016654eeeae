// MR_CheckStatusList: every check row naming the check in CAC2, with its voucher line's
// remarks, its voucher's approval mark, date and number and the kind of check transaction, in
// the order of the check rows' key. The check number enters SQL as a quoted literal.
#include "common/templates/select_list_window.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/tables/ca_checks.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/db/quote.h"
#include "platform/runtime/text.h"
#include "reports/checks_status.h"

namespace {

using cb::templates::ListSlots;

constexpr int kTickIcon = 1;

class HistoryRows : public cb::templates::SqlList {
  protected:
    void RowFlags(cb::ListRow& row) override {
        if (!row.cells.empty()) row.cells[0].icon = CAT4.Approved != 0 ? kTickIcon : 0;
    }
};

class CheckHistory : public cb::templates::SelectListWindow {
  public:
    CheckHistory()
        : SelectListWindow("MR_CheckStatusList", "telbu$MR_CheckStatusList", Layout::Plain) {
        check_ = cb::ClipCopy(CAC2.ChkNo.str());
        OwnTables = {&Relate::CACHECKDTL, &Relate::CACHECKS};
        Slots.prefix = "CAC4";
        Slots.joins = {{"CAT2:KEY1", "CAC4:SiteID,CAC4:CATRSys,CAC4:CA_DetSys"},
                       {"CAT4:KEY1", "CAT2:SiteID,CAT2:CATRSys"},
                       {"CAC:KEY1", "CAC4:TransID"}};
        Slots.select_fields = {{"CAC4:SiteID", "CAC4:KEY1"},
                               {"CAC4:CATRSys"},
                               {"CAC4:CA_DetSys"},
                               {"CAC4:ChkSys"},
                               {"CAT2:SiteID"},
                               {"CAT2:CATRSys"},
                               {"CAT2:CA_DetSys"},
                               {"CAT2:Remarks"},
                               {"CAT4:SiteID"},
                               {"CAT4:CATRSys"},
                               {"CAT4:TrDate"},
                               {"CAT4:TrNo"},
                               {"CAT4:Approved"},
                               {"CAC:TransID"},
                               {"CAC:DescriptionEng"},
                               {"CAC4:ChkNo"}};
        Slots.queue_fields = {{1, "CAT4:Approved"},      {2, "CAT4:TrDate"},    {3, "CAT4:TrNo"},
                              {4, "CAC:DescriptionEng"}, {5, "CAT2:Remarks"},   {0, "CAC4:SiteID"},
                              {0, "CAC4:CATRSys"},       {0, "CAC4:CA_DetSys"}, {0, "CAC4:ChkNo"}};
        UseList(rows_);
    }

  protected:
    void BindLocals(cb::WindowBindings& b) override { b.Bind("LOC:ChkNo", check_, 15); }

    // No check number: no rows.
    void BuildFilter(ListSlots& slots) override {
        slots.global_filter =
            check_.empty() ? std::string("1 = 2") : "CAC4.\"CHKNO\" = " + cb::db::SqlText(check_);
        // The tick, while the window opens, before the list fills.
        window()->SetIconList(Control("?LIST"), kTickIcon, "~YES3.ICO");
    }

  private:
    std::string check_;
    HistoryRows rows_;
};

}  // namespace

void MR_CheckStatusList() {
    CheckHistory window;
    window.Procedure();
}
