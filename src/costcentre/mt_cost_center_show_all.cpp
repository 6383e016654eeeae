// MT_CostCenterShowAll: a double click selects or deselects a cost centre, the current row's
// percentage gives its amount, Prorate spreads the line over the selection, and OK copies the
// selection into the line's split once the selection is whole: no selected row without a
// percentage, the amounts adding up to the line, the voucher not locked. Only OK changes the
// split; the work rows go when the window closes.
#include "costcentre/mt_cost_center_show_all.h"

#include <optional>
#include <string>

#include "common/templates/sql_list_window.h"
#include "platform/bruma/carrier.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/bruma/tables/dummytotals.h"
#include "platform/bruma/tables/gl_journal.h"
#include "platform/bruma/voucher_library.h"
#include "platform/db/cost_centre_routines.h"
#include "platform/db/quote.h"
#include "platform/runtime/event.h"
#include "platform/runtime/keycodes.h"
#include "platform/runtime/message.h"
#include "platform/runtime/text.h"
#include "vouchers/cost_centre_rules.h"
#include "vouchers/cost_centre_split.h"
#include "vouchers/line_rules.h"

namespace {

using cb::Decimal;
using cb::bruma::CarrierStatement;
using cb::bruma::kLevelBenign;
using cb::bruma::kLevelNotify;
using cb::bruma::SqlCarrierView;
using cb::bruma::SqlReaction;
using cb::db::SqlInt;
using cb::db::SqlText;
namespace v = cb::vouchers;

// OwnSetup registers the icon in the list under this index and RowFlags puts the same index in the
// cell, so the two must agree.
constexpr int kSelectedIcon = 1;

class WorkRows : public cb::templates::SqlList {
  protected:
    void RowFlags(cb::ListRow& row) override {
        // Cells count from 0 while the queue columns count from 1, so cells[0] is the Selected
        // column that FillQueueField leaves without text.
        if (!row.cells.empty()) row.cells[0].icon = QYTCC.Selected == 1 ? kSelectedIcon : 0;
    }

  public:
    // The S column is its icon alone.
    void FillQueueField(cb::ListRow& row, int column) override {
        if (column == 1) return;
        SqlList::FillQueueField(row, column);
    }
};

// Toggle, SaveAndNext and Prorate write straight to the work rows in the database; afterwards the
// list, the current row and the totals are read back from there. The members therefore hold only
// the line's fixed data and a copy of the highlighted row. Ok judges the stored rows, so a
// percentage typed but not saved has no part in its checks.
class ShowAllChooser : public cb::templates::SqlListWindow {
  public:
    ShowAllChooser() : SqlListWindow("MT_CostCenterShowAll", "telbu$MT_CostCenterShowAll") {
        // The line, group, amounts, currency and rate period are copied out of the shared buffers
        // once, so the buffers must be filled before construction. Later statements use these
        // copies, and moving another record into CATC, CAT2 or vCC does not redirect them.
        line_ = {CATC.SiteID.str(), CATC.CATRSys, CATC.CA_DetSys};
        group_ = vCC.cc_no;
        line_amounts_ = {CAT2.Amount, CAT2.AmountCA, CAT2.Amount1, CAT2.Amount2};
        currency_ = cb::ClipCopy(CAT2.CurrencyID.str());
        rate_period_ = CAT4.XRPeriod;
        OpenedTables = {&Relate::QYTEMPCCID, &Relate::CATRHDR, &Relate::DUMMYTOTALS,
                        &Relate::GLCOSTCENTER};
        Slots.prefix = "QYTCC";
        Slots.joins = {{"GLC8:KEY1", "QYTCC:CC_No,QYTCC:CC_ID"}};
        // The key first: the rows keep their order when a toggle changes Selected.
        Slots.select_fields = {{"QYTCC:CC_ID", "QYTCC:QYTEMPCCID"},
                               {"QYTCC:Selected"},
                               {"GLC8:Description"},
                               {"QYTCC:Pct"},
                               {"QYTCC:Amount"},
                               {"QYTCC:SiteID"},
                               {"QYTCC:Sys"},
                               {"QYTCC:LineNo"},
                               {"QYTCC:Module"},
                               {"QYTCC:CC_No"}};
        // The column numbers are relied on elsewhere: FillQueueField skips 1, and OwnSetup heads 5
        // with the line's currency.
        Slots.queue_fields = {{1, "QYTCC:Selected"}, {2, "QYTCC:CC_ID"},  {3, "GLC8:Description"},
                              {4, "QYTCC:Pct"},      {5, "QYTCC:Amount"}, {0, "QYTCC:SiteID"},
                              {0, "QYTCC:Sys"},      {0, "QYTCC:LineNo"}, {0, "QYTCC:Module"},
                              {0, "QYTCC:CC_No"}};
        // These are the same five conditions as in WhereOfGroup, here with the table's prefix.
        // Change both together, or the totals and OK's checks would cover other rows than the list
        // shows.
        Slots.global_filter = "QYTCC.SiteID = " + SqlText(line_.site) +
                              " and QYTCC.Sys = " + SqlInt(line_.sys) +
                              " and QYTCC.LineNo = " + SqlInt(line_.line) +
                              " and QYTCC.Module = 'CA' and QYTCC.CC_No = " + SqlInt(group_);
        UseList(rows_);
    }

  protected:
    void BindLocals(cb::WindowBindings& b) override {
        // The handlers call Update before they read pct_, so that they work with what was typed,
        // and Display after they change a bound value.
        b.Bind("LOC:CC_ID", current_id_, 10)
            .Bind("LOC:Description", current_description_, 40)
            .Bind("LOC:Pct", pct_)
            .Bind("LOC:Amount", amount_)
            .Bind("LOC:TotalPct", total_pct_)
            .Bind("LOC:TotalAmount", total_amount_);
    }

    void OwnSetup() override {
        cb::Window& w = *window();
        cb::db::RegisterCostCentreRoutines();
        w.SetTitle(Translate("Choose CC ID for CC No '") + std::to_string(group_) + "'");
        w.SetColumnHeader(Control("?LIST"), 5, currency_);
        w.SetIconList(Control("?LIST"), kSelectedIcon, "~yes3.ico");
        // The totals are read at the start as well, since work rows can already be selected when
        // the window opens.
        Totals();
    }

    using cb::templates::SqlListWindow::Open;
    void Open() override {
        SqlListWindow::Open();
        // This has to follow the base Open, because it reads the list's highlighted row and sets
        // whether the percentage can be entered.
        TakeCurrentRow();
    }

    int TakeFieldEvent() override {
        const int rv = SqlListWindow::TakeFieldEvent();
        // Any event on the list reads the row again, which replaces a typed percentage that was
        // not saved with the stored one.
        if (Field() == Control("?LIST")) TakeCurrentRow();
        return rv;
    }

    int TakeAccepted() override {
        const int field = Field();
        cb::Window& w = *window();
        if (!AcceptAll()) {
            // The key code tells a double click from other ways the list is accepted; those go on
            // to the base class.
            if (field == Control("?LIST") && KeyCode() == cb::kMouseLeft2) {
                Toggle();
                return kLevelNotify;
            }
            if (field == Control("?LOC:Pct")) {
                Update();
                const auto share = v::PercentShare(pct_, line_amounts_);
                // This only previews the amount; the row is written by SaveAndNext. A percentage
                // that gives no share shows zero.
                amount_ = share ? share->amounts.amount : Decimal();
                w.Display();
            } else if (field == Control("?SaveNext")) {
                Update();
                SaveAndNext();
            } else if (field == Control("?Prorate")) {
                Prorate();
            } else if (field == Control("?OK")) {
                Update();
                Ok();
                return kLevelNotify;
            } else if (field == Control("?Cancel")) {
                SetResponse(cb::bruma::RequestCancelled);
                return kLevelNotify;
            }
        }
        return SqlListWindow::TakeAccepted();
    }

    // Whatever closes the window, its work rows go.
    void Closing() override {
        v::ClearShowAllWorkRows(line_, group_);
        SqlListWindow::Closing();
    }

  private:
    // The text starts with a space and ends inside the where clause, so callers can put it right
    // after the table name and append further " and" conditions.
    std::string WhereOfGroup() const {
        return " where SiteID=" + SqlText(line_.site) + " and Sys=" + SqlInt(line_.sys) +
               " and LineNo = " + SqlInt(line_.line) +
               " and Module = 'CA' and CC_No=" + SqlInt(group_);
    }

    // The selected rows' totals; false when they could not be read (shown).
    bool Totals() {
        // The sums arrive in the order of the slots: sum(pct) in DUM.RealSlot, sum(amount) in
        // DUM.AmountSlot.
        SqlCarrierView view(cb::bruma::kSlotReal, cb::bruma::kSlotAmount, SqlReaction::StopBox);
        const bool ok = view.Run("select sum(pct),sum(amount) from DBA.QYTempCCID" +
                                     WhereOfGroup() + " and Selected = 1",
                                 SqlReaction::NoCheck) == 0 &&
                        (view.Next() == 0 || view.ErrorCode() == 0);
        if (!ok) {
            cb::Message("Error Sum pct = " + view.FileError());
            return false;
        }
        // The percentage sum comes as a binary floating-point number, so it is rounded to three
        // decimals: 99.99999999999999 becomes 100. The amount is not rounded, since Ok compares it
        // exactly.
        total_pct_ = Decimal::TryFromDouble(DUM.RealSlot).value_or(Decimal()).Round(3);
        total_amount_ = DUM.AmountSlot;
        if (window() != nullptr) window()->Display();
        return true;
    }

    // The highlighted row into the window; its percentage is entered only while selected.
    void TakeCurrentRow() {
        cb::Window& w = *window();
        if (List().RowCount() == 0 || List().SelectedRow() < 1) {
            // With no current row, Toggle and SaveAndNext return without touching the database.
            current_.reset();
            w.Disable("?LOC:Pct");
            return;
        }
        // Brings the highlighted row into the QYTCC and GLC8 buffers, which the lines below read.
        List().Update();
        current_ = cb::ClipCopy(QYTCC.CC_ID.str());
        current_id_ = *current_;
        current_description_ = cb::ClipCopy(GLC8.Description.str());
        pct_ = QYTCC.Pct;
        amount_ = QYTCC.Amount;
        selected_ = QYTCC.Selected == 1;
        if (selected_) {
            w.Enable("?LOC:Pct");
        } else {
            w.Disable("?LOC:Pct");
        }
        w.Display();
    }

    std::string WhereOfCurrent() const {
        return WhereOfGroup() + " and CC_ID = " + SqlText(current_.value_or(""));
    }

    // Selecting and deselecting both start the row from zero.
    void Toggle() {
        TakeCurrentRow();
        if (!current_) return;
        // The database flips the stored flag, so the result does not depend on selected_. A newly
        // selected row has 0 percent, and Ok refuses it until it gets a percentage.
        if (CarrierStatement("Update DBA.QYTempCCID set Selected=(if Selected=0 then 1 else 0 "
                             "endif), pct = 0, Amount = 0, Amount1 = 0, Amount2 = 0" +
                                 WhereOfCurrent(),
                             SqlReaction::FileError) != 0)
            return;
        List().Reset(1);
        // The posted event brings TakeFieldEvent back to TakeCurrentRow once the list is reloaded,
        // which enables or disables the percentage for the new state.
        Post(cb::kEventNewSelection, Control("?LIST"));
        Totals();
    }

    void SaveAndNext() {
        // The button can be pressed on a deselected row too, so the flag is tested here; otherwise
        // such a row would get an amount that the totals leave out.
        if (!current_ || !selected_) return;
        QYTCC.SiteID = line_.site;
        QYTCC.Sys = line_.sys;
        QYTCC.LineNo = line_.line;
        QYTCC.Module = "CA";
        QYTCC.CC_No = group_;
        QYTCC.CC_ID = *current_;
        // The full key is set first, so the row is fetched fresh and only its percentage and
        // amounts are replaced below.
        if (Access::QYTEMPCCID.GetByKey(QYTEMPCCID_Record::QYTEMPCCID) != 0) return;
        const auto share = v::PercentShare(pct_, line_amounts_);
        if (!share) return;
        // Both further amounts are converted from the share's amount in the line's currency, at
        // the rate period taken at opening. If either conversion gives nothing, the row stays as
        // it was, never half updated.
        const auto amount1 = cb::bruma::GetConvCurr(
            rate_period_, currency_, cb::ClipCopy(GLO.CCY1.str()), share->amounts.amount);
        const auto amount2 = cb::bruma::GetConvCurr(
            rate_period_, currency_, cb::ClipCopy(GLO.CCY2.str()), share->amounts.amount);
        if (!amount1 || !amount2) return;
        QYTCC.Pct = pct_;
        QYTCC.Amount = share->amounts.amount;
        QYTCC.Amount1 = *amount1;
        QYTCC.Amount2 = *amount2;
        if (Access::QYTEMPCCID.PutRow() != 0) return;
        // The reload comes before the move down, so the saved values show and TakeCurrentRow then
        // reads the next row, ready for its percentage.
        List().Reset(1);
        List().Navigate(cb::kDownKey);
        TakeCurrentRow();
        Totals();
        window()->Select("?LOC:Pct");
    }

    void Prorate() {
        if (CarrierStatement("NoresultCall DBA.QY_ProrateCCID(" + SqlText(line_.site) + "," +
                                 SqlInt(line_.sys) + "," + SqlInt(line_.line) + ",'CA'," +
                                 SqlInt(group_) + "," + SqlInt(rate_period_) + ")",
                             SqlReaction::FileError) != 0)
            return;
        // The procedure changes the rows behind the list, so the list is reloaded before the
        // current row and the totals are taken from it.
        Reset(1);
        TakeCurrentRow();
        Totals();
    }

    void Ok() {
        // 1. No selected cost centre without a percentage.
        SqlCarrierView zero(cb::bruma::kSlotInt);
        // The query returns a single 1 if such a row exists and no row otherwise.
        if (zero.Run("select 1 where exists (select * from DBA.QYTempCCID" + WhereOfGroup() +
                         " and Selected = 1 and pct = 0)",
                     SqlReaction::NoCheck) != 0) {
            cb::Message("Error Sum pct = " + zero.FileError());
            return;
        }
        if (zero.Next() == 0 && DUM.IntSlot == 1) {
            cb::Message(Translate("There are CC ID with zero percent"), Translate("Warning"),
                        cb::Icon::Exclamation);
            return;
        }
        // A failed fetch also yields no row, so without this test it would pass as "no zero
        // percentages".
        if (zero.ErrorCode() != 0) {
            cb::Message("Error Sum pct = " + zero.FileError());
            return;
        }
        // 2. The selection adds up to the line. A total that cannot be read refuses too.
        if (!Totals()) return;
        // The comparison is exact: for a line of 100.00, shares of 60.00 and 39.99 are refused.
        // The percentage total is not tested, so 99.999 percent passes if the amounts add up.
        if (total_amount_ != line_amounts_.amount) {
            cb::Message(Translate("Cost Center total must be same with detail amount"),
                        Translate("Warning"), cb::Icon::Exclamation);
            return;
        }
        // 3. The voucher as stored now.
        const bool found = Access::CATRHDR.GetByKey(CATRHDR_Record::KEY1) == 0;
        // The state is filled only from a header that was read; one that was not found is refused
        // by the test below.
        v::SplitVoucherState s;
        if (found) {
            s.approved = CAT4.Approved == 1;
            s.posted = CAT4.Posted == 1;
            s.void_ = CAT4.Void_ == 1;
            s.approval_begun =
                cb::bruma::GetDetailApproved(CAT4.SiteID.str(), CAT4.CATRSys, "CA") == 1;
        }
        if (!found || v::SplitLocked(s)) {
            cb::Message(Translate("Cannot change detail from approved transaction."),
                        Translate("Warning"), cb::Icon::Exclamation);
            Response = cb::bruma::RequestCancelled;
            return;
        }
        // 4. The split of the group replaced; a failure leaves it as it was and keeps the
        //    window open with the work.
        if (CarrierStatement("NoresultCall DBA.QY_CopyCCID(" + SqlText(line_.site) + "," +
                                 SqlInt(line_.sys) + "," + SqlInt(line_.line) + ",'CA'," +
                                 SqlInt(group_) + ")",
                             SqlReaction::NoCheck) != 0) {
            cb::Message("QY_CopyCCID= " + cb::bruma::LastCarrierStatus().message,
                        Translate("File Error"), cb::Icon::Stop);
            return;
        }
        // Completion is reported only here, after the copy has succeeded; Closing then removes the
        // work rows.
        SetResponse(cb::bruma::RequestCompleted);
    }

    v::SplitLine line_;
    std::int32_t group_ = 0;
    v::LineAmountSet line_amounts_;
    std::string currency_;
    std::int32_t rate_period_ = 0;
    // Empty while no row is highlighted.
    std::optional<std::string> current_;
    bool selected_ = false;
    std::string current_id_;
    std::string current_description_;
    Decimal pct_;
    Decimal amount_;
    // Sums over the selected rows as stored at the last call of Totals.
    Decimal total_pct_;
    Decimal total_amount_;
    WorkRows rows_;
};

}  // namespace

void MT_CostCenterShowAll() {
    ShowAllChooser window;
    window.Procedure();
}
