// MT_CostCenter: the groups the line's account requires and the rows of the chosen group,
// the line's amounts and the group's totals, Insert while the group has room, the lock that
// follows the voucher's state after every event, the template entry, Show All, and the close
// that waits for a complete split while the voucher may still be changed.
#include "costcentre/mt_cost_center.h"

#include <optional>
#include <string>

#include "common/amount_picture.h"
#include "common/templates/sql_list_window.h"
#include "costcentre/mt_cost_center_form.h"
#include "costcentre/mt_cost_center_show_all.h"
#include "costcentre/mt_cost_center_template.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/settings.h"
#include "platform/bruma/tables/ca_voucher_views.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/bruma/tables/config.h"
#include "platform/bruma/tables/dummytotals.h"
#include "platform/bruma/tables/gl.h"
#include "platform/bruma/tables/gl_journal.h"
#include "platform/bruma/tables/qy_periods.h"
#include "platform/db/cost_centre_routines.h"
#include "platform/db/quote.h"
#include "platform/runtime/event.h"
#include "platform/runtime/message.h"
#include "platform/runtime/text.h"
#include "vouchers/cost_centre_rules.h"
#include "vouchers/cost_centre_split.h"

namespace {

using cb::bruma::kLevelBenign;
using cb::bruma::kLevelNotify;
using cb::db::SqlInt;
using cb::db::SqlText;
using cb::templates::ListSlots;
namespace v = cb::vouchers;

constexpr cb::RightsMask kInsertRight = cb::RightBit(2);
constexpr cb::RightsMask kChangeRight = cb::RightBit(3);
constexpr cb::RightsMask kDeleteRight = cb::RightBit(4);
constexpr cb::RightsMask kUseRight = cb::RightBit(5);
constexpr cb::RightsMask kTemplateRight = cb::RightBit(6);
constexpr cb::RightsMask kShowAllRight = cb::RightBit(7);

class CostCentreWindow;

// The rows of the group: a list action without its right is refused (cancelled, no form).
class SplitRows : public cb::templates::SqlList {
  public:
    explicit SplitRows(CostCentreWindow& owner) : owner_(owner) {}

  protected:
    bool InsertGuard() override;
    bool ChangeGuard() override;
    bool DeleteGuard() override;

  private:
    CostCentreWindow& owner_;
};

class CostCentreWindow : public cb::templates::SqlListWindow {
  public:
    // The viewer of a pending line is the read-only member: no update form, no template, no
    // Show All, its buttons never enabled, no close test, and its own rights.
    // The book's member (MR_BookVoucherCostCenter) is the allocation window without rights
    // and without Show All.
    explicit CostCentreWindow(bool viewer, bool book = false)
        : SqlListWindow(book     ? "MR_BookVoucherCostCenter"
                        : viewer ? "MT_PendingViewCostCenter"
                                 : "MT_CostCenter",
                        book     ? "telbu$MR_BookVoucherCostCenter"
                        : viewer ? "telbu$MT_PendingViewCostCenter"
                                 : "telbu$MT_CostCenter"),
          viewer_(viewer),
          book_(book),
          rows_(*this) {
        OpenedTables = {&Relate::CATRCCDTL,    &Relate::CATRHDR,     &Relate::DUMMYTOTALS,
                        &Relate::QYCCTPL,      &Relate::QYCCTPLDTL,  &Relate::QYCONFIG,
                        &Relate::VCCDTL,       &Relate::VSUMCACCDTL, &Relate::QYPERIOD,
                        &Relate::GLCOSTCENTER, &Relate::CATRDTL,     &Relate::GLCOA};
        // The line, its voucher and its account, as the caller left them; the caller finds its
        // buffers so again when the window closes, whatever the window read meanwhile.
        caller_header_ = CAT4;
        caller_line_ = CAT2;
        caller_account_ = GLC7;
        line_ = {CAT2.SiteID.str(), CAT2.CATRSys, CAT2.CA_DetSys};
        coaid_ = CAT2.COAID;
        line_amount_ = CAT2.Amount;
        currency_ = cb::ClipCopy(CAT2.CurrencyID.str());
        // The groups list "SQL6".
        Slots.name = "SQL6";
        Slots.prefix = "vCC";
        Slots.select_fields = {
            {"vCC:coaid", "vCC:COAID_"}, {"vCC:cc_no", "vCC:PK_"}, {"vCC:description"}};
        Slots.queue_fields = {{1, "vCC:cc_no"}, {2, "vCC:description"}, {0, "vCC:coaid"}};
        Slots.where_clause = "vCC.coaid = " + SqlInt(coaid_);
        Slots.list = "?List:2";
        // The rows list "SQL1": the rows of the line in the current group.
        ListSlots rows;
        rows.name = "SQL1";
        rows.prefix = "CATC";
        rows.joins = {{"GLC8:KEY1", "CATC:CC_No,CATC:CC_ID"}};
        rows.select_fields = {{"CATC:SiteID"},
                              {"CATC:CATRSys"},
                              {"CATC:CA_DetSys"},
                              {"CATC:CC_No"},
                              {"CATC:CC_ID", "CATC:CATRCCDTL"},
                              {"CATC:Pct"},
                              {"CATC:Amount"},
                              {"GLC8:Description"}};
        rows.queue_fields = {{1, "CATC:CC_ID"},     {2, "GLC8:Description"}, {3, "CATC:Pct"},
                             {4, "CATC:Amount"},    {0, "CATC:SiteID"},      {0, "CATC:CATRSys"},
                             {0, "CATC:CA_DetSys"}, {0, "CATC:CC_No"}};
        rows.where_clause = RowsFilter(std::nullopt);
        rows.list = "?List";
        rows.insert = "?Insert";
        rows.change = "?Change";
        rows.del = "?Delete";
        if (!viewer_) rows.update_form = [this] { CallRowForm(); };
        SecondSlots = rows;
        UseSecondList(rows_);
        if (viewer_) {
            RightsSlot = cb::RightsDecl{
                "MT_PendingViewCostCenter", "Access|||||||||||||||||||||||||||||||", {}};
            return;
        }
        if (book_) return;
        RightsSlot = cb::RightsDecl{"CATrCCDtl",
                                    "Access|Insert|Change|Delete|Use_|Template|ShowAll|||||||||||||"
                                    "||||||||||||",
                                    {{kInsertRight, "?Insert", cb::RightEffect::Hide},
                                     {kChangeRight, "?Change", cb::RightEffect::Hide},
                                     {kDeleteRight, "?Delete", cb::RightEffect::Hide},
                                     {kUseRight, "?LOC:UseTemplate", cb::RightEffect::Disable},
                                     {kTemplateRight, "?LOC:UseTemplate", cb::RightEffect::Disable},
                                     {kShowAllRight, "?ShowAll", cb::RightEffect::Disable}}};
    }

    bool Granted(cb::RightsMask right) {
        const cb::WindowRights* rights = RightsInForce();
        return rights == nullptr || rights->Has(right);
    }

  protected:
    void BindLocals(cb::WindowBindings& b) override {
        b.Bind("LOC:Currency", currency_, 3)
            .Bind("LOC:UseTemplate", use_template_)
            .Bind("LOC:TemplateID", template_id_, 10)
            .Bind("LOC:TotalPct", total_pct_)
            .Bind("LOC:TotalAmount", total_amount_);
    }

    void OwnSetup() override {
        cb::Window& w = *window();
        cb::db::RegisterCostCentreRoutines();
        // 1. The line key for the row form, template application and show-all; the line's
        //    currency over the amount column.
        CATC.SiteID = line_.site;
        CATC.CATRSys = line_.sys;
        CATC.CA_DetSys = line_.line;
        w.SetColumnHeader(Control("?List"), 4, currency_);
        if (viewer_) {
            // The line's own account, whatever the caller left in the buffer.
            GLC7.COAID = coaid_;
            Access::GLCOA.GetByKey(GLCOA_Record::KEY1);
            for (const char* c : {"?LOC:UseTemplate", "?LOC:TemplateID:Prompt", "?LOC:TemplateID",
                                  "?CallLookup", "?ShowAll"})
                w.Hide(c);
            // The amounts with the suite's amount picture (two or four decimals).
            const std::string picture = cb::AmountPicture();
            for (const char* c :
                 {"?CAT2:Amount", "?CAT2:Amount1", "?CAT2:Amount2", "?LOC:TotalAmount"})
                w.SetPicture(Control(c), picture);
            w.SetColumnPicture(Control("?List"), 4, picture);
        }
        // 2. Show All only where the suite offers it.
        if (!viewer_ && (book_ || cb::bruma::GetConfig("CCShowAll", "G", "G", "0") != "1"))
            w.Hide("?ShowAll");
        // 3. The current period, read once; the header is read on every event.
        period_ = GLO.CURRENTPERIOD;
        // 5. One reporting currency: its second amount is not shown.
        if (cb::ClipCopy(GLO.CCY1.str()) == cb::ClipCopy(GLO.CCY2.str())) {
            w.Hide("?GLO:CCY2");
            w.Hide("?CAT2:Amount2");
        }
        // 6. The template entry follows its box.
        if (!viewer_) TemplateEntryShown();
    }

    using cb::templates::SqlListWindow::Open;
    void Open() override {
        SqlListWindow::Open();
        AfterEvent();
    }

    int TakeEvent() override {
        const int rv = SqlListWindow::TakeEvent();
        if (window() != nullptr) AfterEvent();
        return rv;
    }

    int TakeAccepted() override {
        const int field = Field();
        cb::Window& w = *window();
        if (!AcceptAll() && !viewer_) {
            if (field == Control("?LOC:TemplateID")) {
                Update();
                if (v::ApplyCostCentreTemplate(template_id_) != v::TemplateOutcome::Applied) {
                    template_id_.clear();
                }
                Refresh();
            } else if (field == Control("?CallLookup")) {
                Update();
                QYC5.TemplateID = template_id_;
                GLC7.COAID = coaid_;
                GlobalRequest = cb::bruma::SelectRecord;
                MT_CostCenterTemplate();
                if (GlobalResponse == cb::bruma::RequestCompleted) {
                    template_id_ = cb::ClipCopy(QYC5.TemplateID.str());
                    Refresh();
                    Post(cb::kEventAccepted, Control("?LOC:TemplateID"));
                }
            } else if (field == Control("?LOC:UseTemplate")) {
                Update();
                TemplateEntryShown();
            } else if (field == Control("?ShowAll")) {
                if (const std::optional<std::int32_t> group = CurrentGroup()) {
                    v::PrepareShowAllWorkRows(line_, *group);
                    Update();
                    vCC.cc_no = *group;
                    CATC.SiteID = line_.site;
                    CATC.CATRSys = line_.sys;
                    CATC.CA_DetSys = line_.line;
                    MT_CostCenterShowAll();
                    Reset(0);
                    Refresh();
                }
            }
        }
        w.Display();
        return SqlListWindow::TakeAccepted();
    }

    // The close waits for a complete split while the voucher may still be changed; leaving
    // is always possible once it is locked, so no state keeps the user in the window.
    int TakeCloseEvent() override {
        if (const int rv = SqlListWindow::TakeCloseEvent(); rv != 0 || viewer_) return rv;
        const std::optional<v::SplitVoucherState> state = v::ReadSplitState(period_);
        if (!state || !v::CloseNeedsCompleteSplit(*state)) return kLevelBenign;
        if (!v::LineSplitComplete(line_, coaid_, line_amount_)) {
            cb::Message(Translate("Cost Center total amount isn't same with detail amount"),
                        Translate("Warning"), cb::Icon::Exclamation);
            window()->Cycle();
            return kLevelNotify;
        }
        return kLevelBenign;
    }

    void Closing() override {
        SqlListWindow::Closing();
        CAT4 = caller_header_;
        CAT2 = caller_line_;
        GLC7 = caller_account_;
    }

  private:
    std::string RowsFilter(std::optional<std::int32_t> group) const {
        if (!group) return "1 = 2";
        return "CATC.SiteID = " + SqlText(line_.site) + " AND CATC.CATRSys = " + SqlInt(line_.sys) +
               " AND CATC.CA_DetSys = " + SqlInt(line_.line) +
               " AND CATC.CC_No = " + SqlInt(*group);
    }

    // The group of the highlighted row of the groups list, nullopt when it has none.
    std::optional<std::int32_t> CurrentGroup() {
        if (List().RowCount() == 0 || List().SelectedRow() < 1) return std::nullopt;
        List().Update();
        return vCC.cc_no;
    }

    // After every event: the rows list on the current group, the totals, Insert by the
    // percentage total, the lock by the voucher's state, then the rights again.
    void AfterEvent() {
        cb::Window& w = *window();
        const std::optional<std::int32_t> group = CurrentGroup();
        if (group != shown_group_ || !rows_started_) {
            rows_started_ = true;
            shown_group_ = group;
            SecondList()->SetWhereClause(RowsFilter(group));
            SecondList()->Reset(1);
        }
        const std::optional<v::GroupTotals> totals =
            group ? v::ReadGroupTotals(line_, *group) : std::nullopt;
        total_pct_ = totals ? totals->pct.Round(3) : cb::Decimal();
        total_amount_ = totals ? totals->amount : cb::Decimal();
        if (viewer_) {
            for (const char* c : {"?Insert", "?Change", "?Delete"}) w.Disable(c);
            ApplyRights();
            w.Display();
            return;
        }
        if (v::InsertOffered(total_pct_)) {
            w.Enable("?Insert");
        } else {
            w.Disable("?Insert");
        }
        const std::optional<v::SplitVoucherState> state = v::ReadSplitState(period_);
        const bool locked = !state || v::SplitWindowLocked(*state);
        for (const char* c : {"?LOC:UseTemplate", "?Change", "?Delete", "?ShowAll"}) {
            if (locked) {
                w.Disable(c);
            } else {
                w.Enable(c);
            }
        }
        ApplyRights();
        w.Display();
    }

    void TemplateEntryShown() {
        cb::Window& w = *window();
        for (const char* c : {"?LOC:TemplateID:Prompt", "?LOC:TemplateID", "?CallLookup"}) {
            if (use_template_ != 0) {
                w.Unhide(c);
            } else {
                w.Hide(c);
            }
        }
    }

    // The lists and totals read again.
    void Refresh() {
        Reset(1);
        AfterEvent();
    }

    // The row form, with the line key and the group in their buffers. The window grants no
    // permission to change a locked voucher's rows: whatever a line form left is cleared.
    void CallRowForm() {
        const int request = GlobalRequest;
        CAT2.SiteID = line_.site;
        CAT2.CATRSys = line_.sys;
        CAT2.CA_DetSys = line_.line;
        Access::CATRDTL.GetByKey(CATRDTL_Record::KEY1);
        if (shown_group_) {
            vCC.coaid = coaid_;
            vCC.cc_no = *shown_group_;
            v::ReadGroupTotals(line_, *shown_group_);
        }
        if (request == cb::bruma::InsertRecord) {
            CATC.SiteID = line_.site;
            CATC.CATRSys = line_.sys;
            CATC.CA_DetSys = line_.line;
        }
        Glo.CCEditAllowed = 0;
        GlobalRequest = request;
        MT_CostCenterForm();
    }

    bool viewer_;
    bool book_;
    CATRHDR_Record caller_header_;
    CATRDTL_Record caller_line_;
    GLCOA_Record caller_account_;
    v::SplitLine line_;
    std::int32_t coaid_ = 0;
    cb::Decimal line_amount_;
    std::string currency_;
    int use_template_ = 0;
    std::string template_id_;
    cb::Decimal total_pct_;
    cb::Decimal total_amount_;
    std::int32_t period_ = 0;
    std::optional<std::int32_t> shown_group_;
    bool rows_started_ = false;
    SplitRows rows_;
};

bool SplitRows::InsertGuard() {
    return owner_.Granted(kInsertRight);
}
bool SplitRows::ChangeGuard() {
    return owner_.Granted(kChangeRight);
}
bool SplitRows::DeleteGuard() {
    return owner_.Granted(kDeleteRight);
}

}  // namespace

namespace cb::costcentre {
void RunCostCentreWindow(bool viewer) {
    CostCentreWindow window(viewer);
    window.Procedure();
}
void RunBookCostCentreWindow() {
    CostCentreWindow window(false, true);
    window.Procedure();
}
}  // namespace cb::costcentre

void MT_CostCenter() {
    cb::costcentre::RunCostCentreWindow(false);
}
