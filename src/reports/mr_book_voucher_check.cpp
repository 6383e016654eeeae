// MR_BookVoucherCheck: the check rows of the book voucher view's highlighted line (the line in
// CATRDTL, its voucher in CATRHDR) with their total, added, changed and deleted through the
// check form. The stored voucher's state rules Insert and Delete: once it is approved, posted,
// void or its approval has begun they are refused (Change still opens the form, which refuses
// a change itself).
#include <string>

#include "checks/mt_check_form.h"
#include "common/amount_picture.h"
#include "common/templates/sql_list_window.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/tables/ca_banks.h"
#include "platform/bruma/tables/ca_checks.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/bruma/tables/qy_periods.h"
#include "platform/db/quote.h"
#include "platform/runtime/event.h"
#include "platform/runtime/text.h"
#include "reports/book_voucher.h"
#include "vouchers/cost_centre_split.h"

namespace {

using cb::Decimal;

// Whether the voucher in CAT4, read again, may still take new or fewer check rows.
bool VoucherOpen() {
    const auto state = cb::vouchers::ReadSplitState(GLO.CURRENTPERIOD);
    return state && !cb::vouchers::SplitLocked(*state);
}

class CheckRows : public cb::templates::SqlList {
  protected:
    bool InsertGuard() override { return VoucherOpen(); }
    bool DeleteGuard() override { return VoucherOpen(); }
};

class BookVoucherChecks : public cb::templates::SqlListWindow {
  public:
    BookVoucherChecks() : SqlListWindow("MR_BookVoucherCheck", "telbu$MR_BookVoucherCheck") {
        OpenedTables = {&Relate::CACHECKDTL, &Relate::VSUMCACHECKDTL, &Relate::CATRHDR,
                        &Relate::CATRDTL, &Relate::QYPERIOD};
        site_ = cb::ClipCopy(CAT2.SiteID.str());
        sys_ = CAT2.CATRSys;
        line_ = CAT2.CA_DetSys;
        list_id_ = cb::ClipCopy(CAT2.ListID.str());
        coaid_ = CAT2.COAID;
        Slots.prefix = "CAC4";
        Slots.joins = {{"CAC:KEY1", "CAC4:TransID"}, {"CAB:KEY1", "CAC4:BankID"}};
        Slots.select_fields = {{"CAC4:ChkNo", "CAC4:KEY1"},
                               {"CAC4:TransID"},
                               {"CAC4:Date_Effective"},
                               {"CAC4:Amount"},
                               {"CAB:Description"},
                               {"CAC4:Remarks"},
                               {"CAC4:SiteID"},
                               {"CAC4:CATRSys"},
                               {"CAC4:CA_DetSys"},
                               {"CAC4:ChkSys"},
                               {"CAC:TransID"},
                               {"CAB:BankID"}};
        Slots.queue_fields = {{1, "CAC4:TransID"},        {2, "CAC4:ChkNo"},
                              {3, "CAC4:Date_Effective"}, {4, "CAC4:Amount"},
                              {5, "CAB:Description"},     {6, "CAC4:Remarks"},
                              {0, "CAC4:SiteID"},         {0, "CAC4:CATRSys"},
                              {0, "CAC4:CA_DetSys"},      {0, "CAC4:ChkSys"}};
        Slots.where_clause = "CAC4.\"SITEID\" = " + cb::db::SqlText(site_) +
                             " AND CAC4.\"CATRSYS\" = " + cb::db::SqlInt(sys_) +
                             " AND CAC4.\"CA_DETSYS\" = " + cb::db::SqlInt(line_);
        Slots.update_form = [this] { CallForm(); };
        UseList(rows_);
    }

  protected:
    bool OffersSortChoices() const override { return false; }

    void BindLocals(cb::WindowBindings& b) override {
        b.Bind("LOC:ListID", list_id_, 10).Bind("LOC:COAID", coaid_).Bind("LOC:Total", total_);
    }

    void OwnSetup() override {
        const std::string picture = cb::AmountPicture();
        window()->SetColumnPicture(Control("?LIST"), 4, picture);
        window()->SetPicture(Control("?LOC:Total"), picture);
        AfterEvent();
    }

    int TakeEvent() override {
        const int rv = SqlListWindow::TakeEvent();
        if (window() != nullptr) AfterEvent();
        return rv;
    }

  private:
    // The form works on the line and voucher the view left (the list kit's buffers are put
    // back to them first).
    void CallForm() {
        const int request = GlobalRequest;
        CAT2.SiteID = site_;
        CAT2.CATRSys = sys_;
        CAT2.CA_DetSys = line_;
        Access::CATRDTL.GetByKey(CATRDTL_Record::KEY1);
        GlobalRequest = request;
        MT_CheckForm();
    }

    // The total of the line's checks, and Insert and Delete by the stored voucher's state.
    void AfterEvent() {
        cb::Window& w = *window();
        total_ = Decimal();
        VSUM4.Clear();
        VSUM4.SiteID = site_;
        VSUM4.CATRSys = sys_;
        VSUM4.CA_DetSys = line_;
        if (Access::VSUMCACHECKDTL.GetByKey(VSUM4.PK_) == 0) total_ = VSUM4.Amount;
        const bool open = VoucherOpen();
        for (const char* c : {"?INSERT", "?DELETE"}) {
            if (open)
                w.Enable(Control(c));
            else
                w.Disable(Control(c));
        }
        w.Enable(Control("?CHANGE"));
        w.Display();
    }

    std::string site_, list_id_;
    std::int32_t sys_ = 0, line_ = 0;
    std::int64_t coaid_ = 0;
    Decimal total_;
    CheckRows rows_;
};

}  // namespace

void MR_BookVoucherCheck() {
    BookVoucherChecks window;
    window.Procedure();
}
