// MR_BookVoucher: one voucher of any kind for reading, from the book's detail: its header,
// its lines with their totals, its approval rows beside the rules of the approval set in force
// for its total, and from the highlighted line its cost centres, checks and allocations. Nothing is
// saved: the form is opened without a request, shows no OK and no line buttons.
//
// The voucher's key enters the lists' filters as a quoted site and a bare number; the approval
// rules are asked with the same key, the system number as a number.
#include <string>

#include "common/amount_picture.h"
#include "common/header_forms.h"
#include "common/templates/record_form.h"
#include "costcentre/mt_cost_center.h"
#include "platform/bruma/carrier.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/tables/ap.h"
#include "platform/bruma/tables/ar.h"
#include "platform/bruma/tables/ca_contra.h"
#include "platform/bruma/tables/ca_types.h"
#include "platform/bruma/tables/ca_voucher_views.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/bruma/tables/dummytotals.h"
#include "platform/bruma/tables/gl.h"
#include "platform/bruma/tables/qy_approval.h"
#include "platform/bruma/tables/qy_people.h"
#include "platform/bruma/tables/qy_periods.h"
#include "platform/bruma/tables/qy_setup.h"
#include "platform/db/book_routines.h"
#include "platform/db/quote.h"
#include "platform/runtime/event.h"
#include "platform/runtime/message.h"
#include "platform/runtime/text.h"
#include "reports/book_voucher.h"

namespace {

using cb::Decimal;
using cb::templates::ListSlots;

// OwnSetup ties this number to the tick picture of the approval list and ApprovalRows puts it in a
// cell; 0 there means no icon.
constexpr int kTickIcon = 1;
constexpr const char* kNotYet = "The window for this is not available yet.";

// Shows the approval flag as a picture instead of a value: RowFlags sets the icon of the first
// cell, and FillQueueField hands the base every column but 1, so no text is written beside the
// tick. Both rely on CAT3:Approved being column 1 in the list's queue fields.
class ApprovalRows : public cb::templates::SqlList {
  protected:
    void RowFlags(cb::ListRow& row) override {
        if (!row.cells.empty()) row.cells[0].icon = CAT3.Approved != 0 ? kTickIcon : 0;
    }
    void FillQueueField(cb::ListRow& row, int column) override {
        if (column != 1) SqlList::FillQueueField(row, column);
    }
};

// Passes on whether the list found records; BookVoucher hooks on_found in its constructor and
// keeps the answer in any_line_, which FollowLine and React test before they use the line in CAT2.
class LineRows : public cb::templates::SqlList {
  public:
    std::function<void(bool)> on_found;

  protected:
    void RecordsFound(bool any) override {
        if (on_found) on_found(any);
    }
};

// Everything hangs on one fetched header. OwnSetup reads it into CAT4, then the type, the rules
// and the totals that depend on it. Afterwards the event handlers let the base work first and then
// call FollowLine, which sets the partner and the buttons from the highlighted line in CAT2. The
// table buffers are global and get overwritten by later lookups, so values needed later are copied
// into members or read again.
class BookVoucher : public cb::templates::RecordForm {
  public:
    BookVoucher(std::string site, std::int32_t sys)
        : RecordForm("MR_BookVoucher", "telbu$MR_BookVoucher"), site_(std::move(site)), sys_(sys) {
        PrimaryFile = &Access::CATRHDR;
        PrimaryTable = &Relate::CATRHDR;
        OpenedTables = {&Relate::CATRTYPE,        &Relate::GLCOA,
                        &Relate::QYEMPLOYEE,      &Relate::QYXRPERIOD,
                        &Relate::QYXRTYPE,        &Relate::VSUMCATRDTL,
                        &Relate::QYAPPROVALSET,   &Relate::QYAPPROVALSETDTL,
                        &Relate::APSUPPLIER,      &Relate::ARCUSTOMER,
                        &Relate::CACONTRAACCLIST, &Relate::GLCOACC,
                        &Relate::DUMMYTOTALS,     &Relate::CATRDTL,
                        &Relate::CATRHDRAPPROVAL};
        Caption.keep_designed_title = true;
        ListSlots lines;
        lines.name = "SQL11";
        lines.prefix = "CAT2";
        lines.list = "?LIST";
        lines.joins = {{"GLC7:KEY1", "CAT2:COAID"}, {"CAC5:KEY1", "CAT2:ListID"}};
        lines.select_fields = {{"CAT2:CA_DetSys", "CAT2:KEY1"},
                               {"CAT2:ListID"},
                               {"GLC7:Code"},
                               {"CAC5:Description"},
                               {"CAT2:Remarks"},
                               {"CAT2:CurrencyID"},
                               {"CAT2:Amount"},
                               {"CAT2:XRRateAcc"},
                               {"CAT2:AmountCA"},
                               {"CAT2:Amount1"},
                               {"CAT2:Amount2"},
                               {"CAT2:COAID"},
                               {"CAT2:SiteID"},
                               {"CAT2:CATRSys"},
                               {"CAT2:CustomerID"},
                               {"CAT2:SupplierID"},
                               {"GLC7:COAID"},
                               {"CAC5:ListID"}};
        // The number is the list column; 0 carries a field in the row without showing it.
        // FollowLine needs the hidden customer and supplier, and React needs the line's key to
        // fetch it again. OwnSetup addresses columns 7 to 11 by number, so a new order here must
        // be followed there.
        lines.queue_fields = {
            {1, "CAT2:CA_DetSys"},   {2, "CAT2:ListID"},    {3, "GLC7:Code"},
            {4, "CAC5:Description"}, {5, "CAT2:Remarks"},   {6, "CAT2:CurrencyID"},
            {7, "CAT2:Amount"},      {8, "CAT2:XRRateAcc"}, {9, "CAT2:AmountCA"},
            {10, "CAT2:Amount1"},    {11, "CAT2:Amount2"},  {12, "CAT2:COAID"},
            {0, "CAT2:SiteID"},      {0, "CAT2:CATRSys"},   {0, "CAT2:CustomerID"},
            {0, "CAT2:SupplierID"}};
        lines.where_clause = Key("CAT2");
        lines.insert = "?INSERT";
        lines.change = "?CHANGE";
        lines.del = "?DELETE";
        line_rows_.on_found = [this](bool any) { any_line_ = any; };
        // Pushed first, so this is EmbeddedList(0), the list FollowLine asks for its selected row.
        EmbeddedLists.push_back({lines, &line_rows_});
        ListSlots approvals;
        approvals.name = "SQL3";
        approvals.prefix = "CAT3";
        approvals.list = "?LIST:2";
        approvals.select_fields = {{"CAT3:ApproverNo", "CAT3:KEY1"},
                                   {"CAT3:Approved"},
                                   {"CAT3:ApproverID"},
                                   {"CAT3:SiteID"},
                                   {"CAT3:CATRSys"}};
        // The flag comes first here, though second in the select, because ApprovalRows draws its
        // tick in column 1.
        approvals.queue_fields = {{1, "CAT3:Approved"},
                                  {2, "CAT3:ApproverID"},
                                  {3, "CAT3:ApproverNo"},
                                  {0, "CAT3:SiteID"},
                                  {0, "CAT3:CATRSys"}};
        approvals.where_clause = Key("CAT3");
        approvals.insert = "?INSERT2";
        approvals.change = "?CHANGE2";
        approvals.del = "?DELETE2";
        EmbeddedLists.push_back({approvals, &approval_rows_});
    }

  protected:
    void BindLocals(cb::WindowBindings& b) override {
        b.Bind("LOC:TypeDesc", type_desc_, 20)
            .Bind("LOC:EmpName", employee_, 30)
            .Bind("LOC:CcyCA", currency_, 3)
            .Bind("LOC:Partner", partner_, 40)
            .Bind("LOC:RateType", rate_type_, 5)
            .Bind("LOC:RateDesc", rate_desc_, 25)
            .Bind("LOC:SetDesc", set_desc_, 40)
            .Bind("LOC:Sequential", sequential_, 40)
            .Bind("LOC:Partial", partial_, 40)
            .Bind("LOC:TAmountCA", total_ca_)
            .Bind("LOC:TAmount1", total1_)
            .Bind("LOC:TAmount2", total2_)
            .Bind("LOC:Ccy1", ccy1_, 3)
            .Bind("LOC:Ccy2", ccy2_, 3);
    }

    // The order matters: ReadType needs TrType from the header, the heading of column 9 needs the
    // currency ReadType finds, and ReadRules and the set's description need the approval set it
    // stores.
    void OwnSetup() override {
        cb::db::RegisterBookRoutines();
        cb::Window& w = *window();
        CAT4.Clear();
        CAT4.SiteID = site_;
        CAT4.CATRSys = sys_;
        found_ = Access::CATRHDR.GetByKey(CAT4.KEY1) == 0;
        ccy1_ = cb::ClipCopy(GLO.CCY1.str());
        ccy2_ = cb::ClipCopy(GLO.CCY2.str());
        const std::string picture = cb::AmountPicture();
        for (int column = 7; column <= 11; ++column)
            w.SetColumnPicture(Control("?LIST"), column, picture);
        for (const char* c :
             {"?LOC:TAmountCA", "?LOC:TAmount1", "?LOC:TAmount2", "?CAT4:XRStdRate"})
            w.SetPicture(Control(c), picture);
        if (CAT4.Advance_ != 0) {
            QYEM.Clear();
            QYEM.EmployeeID = CAT4.EmployeeID.str();
            if (Access::QYEMPLOYEE.GetByKey(QYEM.QYEMPLOYEE) == 0)
                employee_ = cb::ClipCopy(QYEM.EmpName.str());
            // Shown even when the employee is not found; the name is then blank.
            w.Unhide(Control("?EMPLOYEEPROMPT"));
        } else {
            w.Hide(Control("?EMPLOYEEPROMPT"));
        }
        ReadType();
        w.SetColumnHeader(Control("?LIST"), 9, currency_);
        w.SetColumnHeader(Control("?LIST"), 10, ccy1_);
        w.SetColumnHeader(Control("?LIST"), 11, ccy2_);
        ReadRules();
        QYA.Clear();
        QYA.AppSetID = CATRTYPE_set_;
        if (Access::QYAPPROVALSET.GetByKey(QYA.KEY1) == 0)
            set_desc_ = cb::ClipCopy(QYA.Description.str());
        w.SetIconList(Control("?LIST:2"), kTickIcon, "~YES3.ICO");
        RelatedRows();
        // The allocation window is looked up by name and may be absent. The tip then explains the
        // button, which FollowLine never enables in that case.
        if (!cb::ListWindow("MR_BookVoucherAllocation")) w.SetTip(Control("?PMTALLOC"), kNotYet);
        w.Display();
    }

    // The rate type and the totals, read again before each redisplay.
    void RelatedRows() override {
        // Two steps: the voucher's rate period gives the rate type, and the type gives its
        // description. A lookup that fails leaves the earlier text in place.
        QYX3.Clear();
        QYX3.XRPeriod = CAT4.XRPeriod;
        if (Access::QYXRPERIOD.GetByKey(QYX3.KEY1) == 0) {
            QYXT.Clear();
            QYXT.XRType = QYX3.XRType.str();
            rate_type_ = cb::ClipCopy(QYX3.XRType.str());
            if (Access::QYXRTYPE.GetByKey(QYXT.QYXRTYPE) == 0)
                rate_desc_ = cb::ClipCopy(QYXT.Description.str());
        }
        // The totals come from one summed row under the voucher's key, not from adding up the
        // list. Without such a row the members keep the values they had.
        VSU1.Clear();
        VSU1.SiteID = site_;
        VSU1.CATRSys = sys_;
        if (Access::VSUMCATRDTL.GetByKey(VSU1.PK_) == 0) {
            total_ca_ = VSU1.TAmountCA;
            total1_ = VSU1.TAmount1;
            total2_ = VSU1.TAmount2;
        }
    }

    int TakeFieldEvent() override {
        const int field = Field();
        const int rv = RecordForm::TakeFieldEvent();
        if (field != 0 && field == Control("?LIST")) FollowLine();
        HideEditing();
        return rv;
    }

    int TakeWindowEvent() override {
        const int rv = RecordForm::TakeWindowEvent();
        // The base handler may have closed the window, and on a close event there is nothing left
        // to refresh.
        if (window() != nullptr && Event() != cb::kEventCloseWindow) {
            ReadType();
            FollowLine();
            HideEditing();
        }
        return rv;
    }

    int React(int field) override {
        if (field == Control("?COSTCENTER") || field == Control("?CHECKS")) {
            window()->Update();
            // The highlighted line whole, and its own account (not the type's cash account
            // the view reads on each event).
            if (any_line_ && Access::CATRDTL.GetByKey(CATRDTL_Record::KEY1) == 0) {
                GLC7.Clear();
                GLC7.COAID = CAT2.COAID;
                Access::GLCOA.GetByKey(GLC7.KEY1);
                // The called window takes its line from the global buffers: MR_BookVoucherCheck
                // copies site, voucher, line, list and account from CAT2 as it is constructed. So
                // the whole line is fetched first, and nothing opens if that fails. Clearing the
                // request keeps an earlier one from reaching the window.
                GlobalRequest = 0;
                if (field == Control("?COSTCENTER"))
                    cb::costcentre::RunBookCostCentreWindow();
                else
                    MR_BookVoucherCheck();
            }
            // The lines, the rate type and the totals read again in full.
            ReadType();
            Reset(1);
            // Comes after the reload, which may have changed the highlighted line or left none, so
            // that partner and buttons match what is now shown.
            FollowLine();
            return cb::bruma::kLevelNotify;
        }
        if (field == Control("?PMTALLOC")) {
            window()->Update();
            if (auto allocation = cb::ListWindow("MR_BookVoucherAllocation")) {
                GlobalRequest = 0;
                allocation();
            }
            Reset(0);
            return cb::bruma::kLevelNotify;
        }
        if (field == Control("?EXIT")) {
            Post(cb::kEventCloseWindow);
            return cb::bruma::kLevelNotify;
        }
        return cb::bruma::kLevelBenign;
    }

  private:
    // Builds the filter for one alias. With site MNL and number 57, Key("CAT2") gives
    // CAT2."SITEID" = 'MNL' AND CAT2."CATRSYS" = 57. The alias goes in as it stands, so it must be
    // a fixed name from the code.
    std::string Key(const char* alias) const {
        return std::string(alias) + ".\"SITEID\" = " + cb::db::SqlText(cb::ClipCopy(site_)) +
               " AND " + alias + ".\"CATRSYS\" = " + cb::db::SqlInt(sys_);
    }

    // Called after the base handlers, so that whatever they did to these buttons, they end up
    // hidden.
    void HideEditing() {
        if (window() == nullptr) return;
        for (const char* c : {"?INSERT", "?CHANGE", "?DELETE", "?OK"}) window()->Hide(Control(c));
    }

    // Fills the members that depend on the voucher's type. If the type is not found, the earlier
    // values stay. As a side effect GLC7 is left on the type's account, so code that needs the
    // line's account must read it again after this.
    void ReadType() {
        CAT.Clear();
        CAT.TrType = CAT4.TrType.str();
        if (Access::CATRTYPE.GetByKey(CAT.KEY1) != 0) return;
        type_desc_ = cb::ClipCopy(CAT.Description.str()).substr(0, 20);
        CATRTYPE_set_ = cb::ClipCopy(CAT.AppSetID.str());
        checks_ = CAT.Checks_ != 0;
        GLC7.Clear();
        GLC7.COAID = CAT.COAID;
        if (Access::GLCOA.GetByKey(GLC7.KEY1) == 0) currency_ = cb::ClipCopy(GLC7.CurrencyID.str());
    }

    // One whole number of the rule in force; nullopt when the query failed (said) or gave
    // no row.
    std::optional<std::int64_t> Rule(const char* column) {
        cb::bruma::SqlCarrierView view(cb::bruma::kSlotInt, 0, cb::bruma::SqlReaction::FileError);
        // Goes from the voucher to its type and the type's approval set, and lets QYApproval_PK
        // pick the detail row for the voucher's tamount1. A voucher without a row in vsumcatrdtl
        // gets no rule, as the join is then empty. The column name is pasted in unquoted, so
        // callers may pass only fixed names, as ReadRules does.
        const std::string sql =
            std::string("select ") + column +
            " from DBA.QYApprovalSetDtl, DBA.CATRHdr, DBA.CATRType, DBA.vsumcatrdtl where "
            "CATRType.TrType=CATrHdr.TrType and CATrType.AppsetID=QYApprovalSetDtl.AppsetID and "
            "CATRHdr.SiteID=" +
            cb::db::SqlText(cb::ClipCopy(site_)) + " and CATRHdr.CATRSys=" + cb::db::SqlInt(sys_) +
            " and vsumcatrdtl.siteid=catrhdr.siteid and vsumcatrdtl.catrsys=catrhdr.catrsys and "
            "QYApprovalSetDtl.PK=DBA.QYApproval_PK(CATRType.AppSetID,vsumcatrdtl.tamount1)";
        // NoCheck leaves a failed run to this code, which shows the error text and returns
        // nullopt; an empty result below returns the same without a message.
        if (view.Run(sql, cb::bruma::SqlReaction::NoCheck) != 0) {
            cb::Message(view.FileError(), "File Error", cb::Icon::Stop);
            return std::nullopt;
        }
        if (view.Next() != 0) return std::nullopt;
        return static_cast<std::int64_t>(DUM.IntSlot);
    }

    void ReadRules() {
        // The texts only when the set has a detail row at all.
        QYA2.Clear();
        QYA2.AppSetID = CATRTYPE_set_;
        bool any = false;
        // Set places the read at the set's key and GetNext takes the next row in key order, which
        // may belong to another set: with rows for A and C only, asking for B would bring C. Hence
        // the comparison of the set ID.
        if (!CATRTYPE_set_.empty() &&
            Access::QYAPPROVALSETDTL.Set(QYA2.FK_QYAPPROVALSETDTL_REF_QYAPPROVALSET) == 0 &&
            Access::QYAPPROVALSETDTL.GetNext() == 0)
            any = cb::ClipCopy(QYA2.AppSetID.str()) == CATRTYPE_set_;
        if (!any) return;
        const auto minimal = Rule("minimal_");
        const auto sequential = Rule("Sequential_");
        const auto partial = Rule("Partial_");
        // One missing answer leaves both texts blank, so the rules are not shown by half.
        if (!minimal || !sequential || !partial) return;
        // A flag counts as set only when it is 1. With Sequential_ 0, Partial_ 1 and minimal_ 2
        // the texts are "Not Sequential" and "Partial, Minimal = 2"; without Partial_ the minimum
        // is not shown.
        sequential_ = *sequential == 1 ? "Sequential" : "Not Sequential";
        partial_ = *partial == 1 ? "Partial, Minimal = " + std::to_string(*minimal) : "Not Partial";
    }

    // The highlighted line's partner, and the buttons that act on it.
    void FollowLine() {
        if (window() == nullptr) return;
        cb::Window& w = *window();
        // Rows count from 1, so less than 1 means nothing is highlighted. CAT2 may then still hold
        // an earlier row and is not read.
        if (!any_line_ || EmbeddedList(0).SelectedRow() < 1) {
            partner_.clear();
            for (const char* c : {"?PMTALLOC", "?COSTCENTER", "?CHECKS"}) w.Disable(Control(c));
            w.Display(Control("?LOC:Partner"));
            return;
        }
        partner_.clear();
        if (!cb::ClipCopy(CAT2.SupplierID.str()).empty()) {
            APS4.Clear();
            APS4.SuppID = CAT2.SupplierID.str();
            if (Access::APSUPPLIER.GetByKey(APS4.KEY1) == 0)
                partner_ = cb::ClipCopy(APS4.SuppName.str()).substr(0, 40);
        }
        // A customer takes precedence over a supplier on the same line. The name is cleared before
        // the lookup, so a customer that is not found shows blank instead of the supplier's name.
        if (!cb::ClipCopy(CAT2.CustomerID.str()).empty()) {
            ARC7.Clear();
            ARC7.CustID = CAT2.CustomerID.str();
            partner_.clear();
            if (Access::ARCUSTOMER.GetByKey(ARC7.KEY1) == 0)
                partner_ = cb::ClipCopy(ARC7.CustName.str()).substr(0, 40);
        }
        CAC5.Clear();
        CAC5.ListID = CAT2.ListID.str();
        if (Access::CACONTRAACCLIST.GetByKey(CAC5.KEY1) == 0) {
            // The flag alone is not enough: the button is enabled only if the window it opens can
            // be found too.
            if (CAC5.PmtAlloc_ != 0 && cb::ListWindow("MR_BookVoucherAllocation"))
                w.Enable(Control("?PMTALLOC"));
            else
                w.Disable(Control("?PMTALLOC"));
        }
        // Cost Center for an account that requires a split; Checks on a type with checks.
        GLCCC.Clear();
        GLCCC.COAID = CAT2.COAID;
        // As in ReadRules, GetNext may land on the row of a later account, so the row counts only
        // if its COAID equals the line's. One matching row is enough.
        const bool split = Access::GLCOACC.Set(GLCCC.KEY1) == 0 && Access::GLCOACC.GetNext() == 0 &&
                           GLCCC.COAID == CAT2.COAID;
        if (split)
            w.Enable(Control("?COSTCENTER"));
        else
            w.Disable(Control("?COSTCENTER"));
        if (checks_)
            w.Enable(Control("?CHECKS"));
        else
            w.Disable(Control("?CHECKS"));
        w.Display(Control("?LOC:Partner"));
    }

    std::string site_;
    std::int32_t sys_ = 0;
    bool found_ = false;
    // False until the line list reports records, so the buttons that act on a line start disabled.
    bool any_line_ = false;
    bool checks_ = false;
    std::string type_desc_, employee_, currency_, partner_, rate_type_, rate_desc_, set_desc_;
    // CATRTYPE_set_ is the clipped approval set ID of the voucher's type. It is empty until
    // ReadType finds the type, and an empty one makes ReadRules stop before its queries.
    std::string sequential_, partial_, ccy1_, ccy2_, CATRTYPE_set_;
    Decimal total_ca_, total1_, total2_;
    // Both lists are members because EmbeddedLists keeps their addresses.
    LineRows line_rows_;
    ApprovalRows approval_rows_;
};

}  // namespace

void MR_BookVoucher(const std::string& site, std::int32_t sys) {
    // Cleared before the window is built, since this global may still hold the request of an
    // earlier window.
    GlobalRequest = 0;
    BookVoucher window(site, sys);
    window.Procedure();
}
