// MT_PendingViewCheck: the checks of a line waiting for approval, read-only, a member of the
// SQL list window template. The pending approval window opens it by name (the list-window
// registry) with the line in CATRDTL and the voucher in CATRHDR. Its three update buttons
// are shown but bound to nothing: no check is added, changed or removed here. The rows are
// ordered by check number.
#include <string>

#include "common/amount_picture.h"
#include "common/templates/sql_list_window.h"
#include "platform/bruma/tables/ca_banks.h"
#include "platform/bruma/tables/ca_checks.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/db/quote.h"
#include "platform/runtime/text.h"

void MT_PendingViewCheck();

namespace {

class PendingChecks : public cb::templates::SqlListWindow {
  public:
    PendingChecks() : SqlListWindow("MT_PendingViewCheck", "telbu$MT_PendingViewCheck") {
        OpenedTables = {&Relate::CACHECKDTL, &Relate::CATRDTL, &Relate::CATRHDR,
                        &Relate::VSUMCACHECKDTL};
        Slots.prefix = "CAC4";
        Slots.joins = {{"CAC:KEY1", "CAC4:TransID"}, {"CAB:KEY1", "CAC4:BankID"}};
        Slots.select_fields = {{"CAC4:TransID"},        {"CAC4:ChkNo", "CAC4:FK_CHKNO"},
                               {"CAC4:Date_Effective"}, {"CAC4:Amount"},
                               {"CAB:Description"},     {"CAC4:Remarks"},
                               {"CAC4:SiteID"},         {"CAC4:CATRSys"},
                               {"CAC4:CA_DetSys"}};
        Slots.queue_fields = {
            {1, "CAC4:TransID"}, {2, "CAC4:ChkNo"},      {3, "CAC4:Date_Effective"},
            {4, "CAC4:Amount"},  {5, "CAB:Description"}, {6, "CAC4:Remarks"},
            {0, "CAC4:SiteID"},  {0, "CAC4:CATRSys"},    {0, "CAC4:CA_DetSys"}};
        RightsSlot = cb::RightsDecl{"CAChecksDtl", "Access|||||||||||||||||||||||||||||||", {}};
    }

  protected:
    void BindLocals(cb::WindowBindings& b) override { b.Bind("LOC:Total", total_); }

    void BuildFilter(cb::templates::ListSlots& slots) override {
        slots.where_clause = "CAC4.\"SITEID\" = " + cb::db::SqlText(cb::Clip(CAT2.SiteID.str())) +
                             " AND CAC4.\"CATRSYS\" = " + cb::db::SqlInt(CAT2.CATRSys) +
                             " AND CAC4.\"CA_DETSYS\" = " + cb::db::SqlInt(CAT2.CA_DetSys);
    }

    void OwnSetup() override {
        cb::Window& w = *window();
        if (CAT4.Approved != 0) {
            w.Disable("?INSERT");
            w.Disable("?DELETE");
        }
        const std::string picture = cb::AmountPicture();
        w.SetColumnPicture(Control("?LIST"), 4, picture);
        w.SetPicture("?LOC:Total", picture);
        VSUM4.SiteID = CAT2.SiteID.str();
        VSUM4.CATRSys = CAT2.CATRSys;
        VSUM4.CA_DetSys = CAT2.CA_DetSys;
        total_ = Access::VSUMCACHECKDTL.GetByKey(VSUMCACHECKDTL_Record::PK_) == 0 ? VSUM4.Amount
                                                                                  : cb::Decimal();
        w.Display();
    }

  private:
    cb::Decimal total_;
};

}  // namespace

void MT_PendingViewCheck() {
    PendingChecks window;
    window.Procedure();
}
