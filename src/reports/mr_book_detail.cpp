// MR_BookDetail: the movements of the account in CAC3 in the chosen period, the period's
// beginning (the book's, over every entity), the sums of its debits and credits and the
// ending, the header remarks of the highlighted movement's voucher and the Voucher button
// that opens that voucher read-only (MR_BookVoucher).
//
// Every figure is a Decimal read from the database again on each window event, so the ending
// is exactly beginning + debits - credits. The Voucher button follows the highlighted
// movement's own voucher (its site and system number): a movement whose voucher is not found
// disables it, so it never opens the voucher of a row highlighted before.
#include <memory>
#include <string>
#include <vector>

#include "common/amount_picture.h"
#include "common/rights.h"
#include "common/templates/sql_list_window.h"
#include "platform/bruma/carrier.h"
#include "platform/bruma/expression.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/tables/ca_accounts.h"
#include "platform/bruma/tables/ca_reconciliation.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/bruma/tables/dummytotals.h"
#include "platform/bruma/tables/gl.h"
#include "platform/bruma/tables/qy_periods.h"
#include "platform/bruma/tables/qy_setup.h"
#include "platform/db/quote.h"
#include "platform/runtime/event.h"
#include "platform/runtime/message.h"
#include "platform/runtime/text.h"
#include "reports/book_voucher.h"
#include "reports/books.h"

namespace {

using cb::Decimal;
using cb::templates::ListSlots;

constexpr int kTickIcon = 1;

class MovementRows : public cb::templates::SqlList {
  public:
    std::function<void(bool)> on_found;

  protected:
    void RowFlags(cb::ListRow& row) override {
        if (!row.cells.empty()) row.cells[0].icon = VCB2.Reconciled != 0 ? kTickIcon : 0;
    }
    void FillQueueField(cb::ListRow& row, int column) override {
        if (column != 1) SqlList::FillQueueField(row, column);
    }
    void RecordsFound(bool any) override {
        if (on_found) on_found(any);
    }
};

class BookDetail : public cb::templates::SqlListWindow {
  public:
    BookDetail() : SqlListWindow("MR_BookDetail", "telbu$MR_BookDetail") {
        account_ = CAC3.COAID;
        period_ = GLO.CURRENTPERIOD;
        OpenedTables = {&Relate::VCA_BOOKDETAIL,
                        &Relate::VCA_BOOKHEADER,
                        &Relate::CATRHDR,
                        &Relate::GLCOA,
                        &Relate::QYPERIOD,
                        &Relate::DUMMYTOTALS,
                        &Relate::QY_PRINTBUTTONPARAMETER};
        Slots.prefix = "VCB2";
        // In date order: the first field's key orders the list.
        Slots.select_fields = {{"VCB2:TrDate", "VCB2:PK_COAID"},
                               {"VCB2:Reconciled"},
                               {"VCB2:TrNo"},
                               {"VCB2:ManualRef"},
                               {"VCB2:OrgTrNo"},
                               {"VCB2:Debit"},
                               {"VCB2:Credit"},
                               {"VCB2:SiteID"},
                               {"VCB2:Sys"},
                               {"VCB2:COAID"},
                               {"VCB2:PeriodID"}};
        Slots.queue_fields = {{1, "VCB2:Reconciled"}, {2, "VCB2:TrDate"},  {3, "VCB2:TrNo"},
                              {4, "VCB2:ManualRef"},  {5, "VCB2:OrgTrNo"}, {6, "VCB2:Debit"},
                              {7, "VCB2:Credit"},     {0, "VCB2:SiteID"},  {0, "VCB2:Sys"},
                              {0, "VCB2:COAID"},      {0, "VCB2:PeriodID"}};
        UseList(rows_);
        rows_.on_found = [this](bool any) {
            if (!any) Disable("?VOUCHER");
        };
        RightsSlot = cb::RightsDecl{"MR_BookDetail",
                                    "Access|Voucher||||||||||||||||||||||||||||||",
                                    {{cb::RightBit(2), "?VOUCHER", cb::RightEffect::Hide}}};
        Prints = {{"?PRINT", "2010021", PrintKind::Master("Report Cash and Bank Book Detail")}};
    }

  protected:
    bool OffersSortChoices() const override { return false; }

    void BindLocals(cb::WindowBindings& b) override {
        b.Bind("LOC:Code", code_, 100)
            .Bind("LOC:Description", description_, 100)
            .Bind("LOC:Currency", currency_, 3)
            .Bind("LOC:Period", period_text_, 11)
            .Bind("LOC:Beginning", beginning_)
            .Bind("LOC:Debit", debit_)
            .Bind("LOC:Credit", credit_)
            .Bind("LOC:Ending", ending_)
            .Bind("LOC:Remarks", remarks_, 100)
            .List("?LOC:Period", periods_);
    }

    void BuildFilter(ListSlots& slots) override { slots.global_filter = Filter(); }

    void OwnSetup() override {
        // The account's code, description and currency; empty when it is not in GLCOA.
        GLC7.Clear();
        GLC7.COAID = account_;
        if (Access::GLCOA.GetByKey(GLC7.KEY1) == 0) {
            code_ = cb::ClipCopy(GLC7.Code.str());
            description_ = cb::ClipCopy(GLC7.LongDesc.str());
            currency_ = cb::ClipCopy(GLC7.CurrencyID.str());
        }
        FillPeriods();
        window()->SetIconList(Control("?LIST"), kTickIcon, "~YES3.ICO");
        ComputeBalances();
        FollowMovement();
        BindNames();
        window()->Display();
    }

    int TakeWindowEvent() override {
        const int rv = SqlListWindow::TakeWindowEvent();
        // Every event of the window itself reads the figures again: what another user posted
        // meanwhile, or a voucher just viewed, shows at once.
        if (window() != nullptr && Event() != cb::kEventCloseWindow) {
            ComputeBalances();
            window()->Display();
        }
        return rv;
    }

    int TakeFieldEvent() override {
        const int field = Field();
        const int rv = SqlListWindow::TakeFieldEvent();
        if (field != 0 && field == Control("?LIST")) FollowMovement();
        return rv;
    }

    int TakeAccepted() override {
        const int field = Field();
        if (field == 0 || AcceptAll()) return SqlListWindow::TakeAccepted();
        if (field == Control("?LOC:Period")) {
            window()->Update(field);
            ChoosePeriod();
            return cb::bruma::kLevelNotify;
        }
        if (field == Control("?VOUCHER")) {
            window()->Update();
            // The voucher the highlighted movement names, by its own key.
            if (voucher_) MR_BookVoucher(voucher_->first, voucher_->second);
            ComputeBalances();
            Reset(1);
            return cb::bruma::kLevelNotify;
        }
        return SqlListWindow::TakeAccepted();
    }

  private:
    void Disable(const char* control) {
        if (window() != nullptr) window()->Disable(Control(control));
    }

    std::string Filter() const {
        return "VCB2.\"COAID\"=" + cb::db::SqlInt(account_) +
               " and VCB2.\"PeriodID\"=" + cb::db::SqlInt(period_);
    }

    // The periods in the order of their key, each shown by its description.
    void FillPeriods() {
        periods_.clear();
        QYP.Clear();
        if (Access::QYPERIOD.SetAtStart(QYP.KEY1) == 0) {
            while (Access::QYPERIOD.GetNext() == 0) {
                cb::ListRow row;
                row.cells = {{cb::ClipCopy(QYP.Description.str())}};
                row.value = std::to_string(QYP.PeriodID);
                periods_.push_back(std::move(row));
            }
        }
        period_text_ = std::to_string(period_);
    }

    // One sum through the carrier's amount slot; false after the driver's message.
    bool Sum(const std::string& sql, Decimal& out) {
        out = Decimal();
        cb::bruma::SqlCarrierView view(cb::bruma::kSlotAmount, 0,
                                       cb::bruma::SqlReaction::FileError);
        if (view.Run(sql, cb::bruma::SqlReaction::NoCheck) != 0) {
            cb::Message(view.FileError(), "File Error", cb::Icon::Stop);
            return false;
        }
        if (view.Next() == 0) out = DUM.AmountSlot;
        return true;
    }

    // The period's beginning, debits and credits from the book over every entity (the book's
    // rows hold the movements' sums as the database keeps them, so they cost a few rows, not
    // every movement of the period), the ending from the three. A failed read keeps the
    // figures as they were and says why, once: never a beginning of 0 that the database did
    // not give.
    void ComputeBalances() {
        const std::string where =
            " where COAID=" + cb::db::SqlInt(account_) + " and PeriodID=" + cb::db::SqlInt(period_);
        Decimal beginning, debit, credit;
        if (!Sum("select sum(Beginning) from DBA.vCA_BookHeader" + where, beginning) ||
            !Sum("select sum(Debit) from DBA.vCA_BookHeader" + where, debit) ||
            !Sum("select sum(Credit) from DBA.vCA_BookHeader" + where, credit))
            return;
        beginning_ = beginning;
        debit_ = debit;
        credit_ = credit;
        ending_ = beginning + debit - credit;
        const std::string picture = cb::AmountPicture();
        for (const char* figure : {"?LOC:Beginning", "?LOC:Debit", "?LOC:Credit", "?LOC:Ending"})
            window()->SetPicture(Control(figure), picture);
        window()->SetColumnPicture(Control("?LIST"), 6, picture);
        window()->SetColumnPicture(Control("?LIST"), 7, picture);
        BindNames();
    }

    // The highlighted movement's voucher, read by its own key: its remarks and the Voucher
    // button; none found (or no row) disables the button.
    void FollowMovement() {
        voucher_.reset();
        if (rows_.SelectedRow() >= 1) {
            CAT4.Clear();
            CAT4.SiteID = VCB2.SiteID.str();
            CAT4.CATRSys = VCB2.Sys;
            if (Access::CATRHDR.GetByKey(CAT4.KEY1) == 0) {
                voucher_ = std::make_pair(cb::ClipCopy(CAT4.SiteID.str()),
                                          static_cast<std::int32_t>(CAT4.CATRSys));
                remarks_ = cb::ClipCopy(CAT4.HdrRemarks.str());
            }
        }
        if (!voucher_) remarks_.clear();
        if (window() == nullptr) return;
        if (voucher_)
            window()->Enable(Control("?VOUCHER"));
        else
            window()->Disable(Control("?VOUCHER"));
        window()->Display(Control("?LOC:Remarks"));
    }

    void ChoosePeriod() {
        const std::string text = cb::ClipCopy(period_text_);
        if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return;
        period_ = static_cast<std::int32_t>(std::stol(text));
        ComputeBalances();
        List().ForceGlobalFilter(Filter());
        List().ResetQueue();
        FollowMovement();
        Reset(1);
    }

    // The names the report's evaluated parameters read.
    void BindNames() {
        names_.clear();
        names_.push_back(std::make_unique<cb::bruma::BoundName>("Init:Code", cb::Value(code_)));
        names_.push_back(std::make_unique<cb::bruma::BoundName>(
            "PerID", cb::Value(static_cast<std::int64_t>(period_))));
    }

    std::int32_t account_ = 0;
    std::int32_t period_ = 0;
    std::string code_, description_, currency_, period_text_, remarks_;
    Decimal beginning_, debit_, credit_, ending_;
    cb::ListQueue periods_;
    std::optional<std::pair<std::string, std::int32_t>> voucher_;
    std::vector<std::unique_ptr<cb::bruma::BoundName>> names_;
    MovementRows rows_;
};

}  // namespace

void MR_BookDetail() {
    BookDetail window;
    window.Procedure();
}
