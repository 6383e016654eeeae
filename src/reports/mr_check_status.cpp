// MR_CheckStatus: the checks of the chosen entity on the tab of their direction ("OUT" issued,
// "IN" received), the outstanding total of that entity and direction, the three prints of the
// direction shown and the history of the highlighted check.
//
// The entity and the check number enter SQL only as quoted literals; the direction as the
// number 0 or 1 and the text "OUT" or "IN" the window chose itself.
#include <memory>
#include <string>
#include <vector>

#include "common/amount_picture.h"
#include "common/print_report.h"
#include "common/rights.h"
#include "common/templates/sql_list_window.h"
#include "platform/bruma/carrier.h"
#include "platform/bruma/expression.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/tables/ca_banks.h"
#include "platform/bruma/tables/ca_books.h"
#include "platform/bruma/tables/ca_checks.h"
#include "platform/bruma/tables/dummytotals.h"
#include "platform/bruma/tables/gl.h"
#include "platform/bruma/tables/qy_people.h"
#include "platform/bruma/tables/qy_setup.h"
#include "platform/db/quote.h"
#include "platform/report/report_object.h"
#include "platform/runtime/event.h"
#include "platform/runtime/message.h"
#include "platform/runtime/text.h"
#include "reports/checks_status.h"

namespace {

using cb::Decimal;
using cb::templates::ListSlots;

constexpr int kTickIcon = 1;
constexpr int kIssued = 0;
constexpr int kReceived = 1;
// These are positions in Slots.queue_fields, so renumbering that list means changing them too.
constexpr int kDepositedColumn = 11;
constexpr int kClearedColumn = 12;
// A date column is shown at this width and hidden by setting its width to 0.
constexpr int kDateWidth = 50;

// The three state columns show their value and, when it is 1, the tick.
class CheckRows : public cb::templates::SqlList {
  public:
    std::function<void(bool)> on_found;

  protected:
    // Cells 0 to 2 must be the cleared, bounced and cancelled columns, as queue columns 1 to 3
    // are. Flags of 1, 0, 0 put a tick on the first cell only, and the size test protects a row
    // with fewer cells.
    void RowFlags(cb::ListRow& row) override {
        const int flags[] = {CAC2.Cleared_, CAC2.Bounced_, CAC2.Cancelled_};
        for (std::size_t i = 0; i < 3 && i < row.cells.size(); ++i)
            row.cells[i].icon = flags[i] == 1 ? kTickIcon : 0;
    }
    void RecordsFound(bool any) override {
        if (on_found) on_found(any);
    }
};

struct Reports {
    const char* print;
    const char* outstanding;
    const char* history;
};

// Any direction other than kReceived gets the issued reports.
Reports ReportsOf(int direction) {
    return direction == kReceived ? Reports{"2010030", "2010043", "2010045"}
                                  : Reports{"2010031", "2010042", "2010044"};
}

// The list filter, the total and the choice of report all read direction_, and the first two also
// read entity_. A change of tab or entity must therefore update these members before Refill, or
// the list and total would show the old selection.
class CheckStatus : public cb::templates::SqlListWindow {
  public:
    CheckStatus() : SqlListWindow("MR_CheckStatus", "telbu$MR_CheckStatus") {
        OpenedTables = {&Relate::CACHECKS, &Relate::DUMMYTOTALS, &Relate::QY_PRINTBUTTONPARAMETER,
                        &Relate::LOGINENTITIES, &Relate::QYENTITY};
        // entity_ is what the queries use, while entity_choice_ is what the screen edits; they are
        // brought together only when a choice is accepted or the tab changes.
        entity_ = cb::ClipCopy(GLO.CURRENTENTITYID.str());
        Slots.prefix = "CAC2";
        // In check number order: the first field's key orders the list.
        Slots.select_fields = {{"CAC2:ChkNo", "CAC2:KEY1"},
                               {"CAC2:Cleared_"},
                               {"CAC2:Bounced_"},
                               {"CAC2:Cancelled_"},
                               {"CAC2:CurrencyID"},
                               {"vCh:amount"},
                               {"vCh:amount1"},
                               {"vCh:amount2"},
                               {"vCh:Date_Effective"},
                               {"vCh:Date_Issued"},
                               {"vCh:Date_Deposited"},
                               {"vCh:Date_Cleared"},
                               {"vCh:OutStandingAmount"},
                               {"CAC2:CustomerID"},
                               {"CAC2:SupplierID"},
                               {"CAC2:Remarks"},
                               {"GLC7:LongDesc"},
                               {"CAB:Description"},
                               {"CAC2:Date_Issued"},
                               {"CAC2:Date_Effective"},
                               {"CAC2:Date_Deposited"},
                               {"CAC2:Date_Cleared"},
                               {"CAC2:Amount1"},
                               {"CAC2:Amount2"},
                               {"CAC2:IO"},
                               {"vCh:ChkNo"},
                               {"CAB:BankID"},
                               {"GLC7:COAID"}};
        // The number is the column in the list, and 0 carries a field along without showing it.
        // CheckRows relies on columns 1 to 3, and the headers, pictures and widths set in OwnSetup
        // and ShowTab rely on 6 to 13.
        Slots.queue_fields = {{1, "CAC2:Cleared_"},
                              {2, "CAC2:Bounced_"},
                              {3, "CAC2:Cancelled_"},
                              {4, "CAC2:ChkNo"},
                              {5, "CAC2:CurrencyID"},
                              {6, "vCh:amount"},
                              {7, "vCh:amount1"},
                              {8, "vCh:amount2"},
                              {9, "vCh:Date_Effective"},
                              {10, "vCh:Date_Issued"},
                              {11, "vCh:Date_Deposited"},
                              {12, "vCh:Date_Cleared"},
                              {13, "vCh:OutStandingAmount"},
                              {14, "CAC2:CustomerID"},
                              {15, "CAC2:SupplierID"},
                              {16, "CAC2:Remarks"},
                              {17, "GLC7:LongDesc"},
                              {18, "CAB:Description"},
                              {0, "CAC2:Date_Issued"},
                              {0, "CAC2:Date_Effective"},
                              {0, "CAC2:Date_Deposited"},
                              {0, "CAC2:Date_Cleared"},
                              {0, "CAC2:Amount1"},
                              {0, "CAC2:Amount2"},
                              {0, "CAC2:IO"},
                              {0, "vCh:ChkNo"},
                              {0, "CAB:BankID"},
                              {0, "GLC7:COAID"}};
        Slots.joins = {{"vCh:ChkNo_", "CAC2:ChkNo"},
                       {"CAB:KEY1", "CAC2:BankID"},
                       {"GLC7:KEY1", "CAC2:BankCOAID"}};
        Slots.sort_choices = {{"Check No", "CAC2:ChkNo"},        {"Ccy", "CAC2:CurrencyID"},
                              {"Amount", "vCh:amount"},          {"Remarks", "CAC2:Remarks"},
                              {"Bank Account", "GLC7:LongDesc"}, {"Bank Name", "CAB:Description"}};
        UseList(rows_);
        // The callback captures this, which holds because rows_ is a member and does not outlive
        // the window. FollowCheck reads the resulting flag.
        rows_.on_found = [this](bool any) { empty_ = !any; };
        // Bits count the list's places from 1, empty ones included: Access is 1, three places are
        // blank, Print is 5 and History is 8.
        RightsSlot = cb::RightsDecl{
            "TCAChecks",
            "Access||||Print|Print Outstanding|Print History|History||||||||||||||||||||||||",
            {{cb::RightBit(5), "?PRINT", cb::RightEffect::Hide},
             {cb::RightBit(6), "?PRINTOUTSTANDING", cb::RightEffect::Hide},
             {cb::RightBit(7), "?PRINTHISTORY", cb::RightEffect::Hide},
             {cb::RightBit(8), "?HISTORY", cb::RightEffect::Hide}}};
        // The history window takes its check number from CAC2, so it depends on FollowCheck having
        // loaded the highlighted row.
        ExtraButtons = {{"?HISTORY", [] { MR_CheckStatusList(); }}};
    }

  protected:
    void BindLocals(cb::WindowBindings& b) override {
        b.Bind("LOC:EntityID", entity_choice_, 10)
            .Bind("LOC:TOUTSTANDING", outstanding_)
            .List("?LOC:EntityID", entities_);
    }

    // Refill uses the same Filter, so the first fill and later ones select rows by one rule.
    void BuildFilter(ListSlots& slots) override { slots.global_filter = Filter(); }

    void OwnSetup() override {
        // The opening request is kept because FollowCheck needs it later, to leave History
        // disabled in view mode.
        request_ = Request;
        cb::Window& w = *window();
        for (const char* c : {"?INSERT", "?CHANGE", "?DELETE"}) w.Disable(Control(c));
        entity_choice_ = entity_;
        w.SetColumnHeader(Control("?LIST"), 7, "Amount 1 (" + cb::ClipCopy(GLO.CCY1.str()) + ")");
        w.SetColumnHeader(Control("?LIST"), 8, "Amount 2 (" + cb::ClipCopy(GLO.CCY2.str()) + ")");
        const std::string picture = cb::AmountPicture();
        w.SetPicture(Control("?LOC:TOUTSTANDING"), picture);
        for (int column : {6, 7, 8, 13}) w.SetColumnPicture(Control("?LIST"), column, picture);
        // The window opens on issued checks, so the deposited date is hidden and the cleared date
        // shown. ShowTab returns early when the direction has not changed and would not set these
        // widths for the first tab.
        w.SetColumnWidth(Control("?LIST"), kDepositedColumn, 0);
        w.SetColumnWidth(Control("?LIST"), kClearedColumn, kDateWidth);
        w.SetIconList(Control("?LIST"), kTickIcon, "~YES3.ICO");
        FillEntities();
        BindEntity();
        ComputeTotal();
        // View mode leaves the list itself usable but turns off the printing, sorting, entity
        // choice and history controls; the locator is made read-only instead of being disabled.
        if (request_ == cb::bruma::ViewRecord) {
            for (const char* c :
                 {"?BUTTONLOCATORCLEAR", "?SORTLIST", "?SORTBUTTON", "?LOC:EntityID", "?INSERT",
                  "?CHANGE", "?DELETE", "?SELECT", "?PRINT", "?PRINTOUTSTANDING", "?PRINTHISTORY",
                  "?HISTORY", "?EXIT"})
                w.Disable(Control(c));
            w.SetReadOnly(Control("?LOCATOR"), true);
        }
        w.Display();
    }

    int TakeFieldEvent() override {
        // The field is read before the base class handles the event, so the tests below concern
        // the control that raised it.
        const int field = Field();
        const int rv = SqlListWindow::TakeFieldEvent();
        if (field == 0) return rv;
        if (field == Control("?SHEET") && Event() == cb::kEventNewSelection) {
            ShowTab(window()->Choice(field));
        } else if (field == Control("?LIST")) {
            // This runs for every event on the list, after the base class has dealt with it, so
            // that a move of the highlight has already taken place.
            FollowCheck();
        }
        return rv;
    }

    int TakeAccepted() override {
        const int field = Field();
        // With no field, or while all fields are being accepted together, the base class acts
        // alone; otherwise that pass could refill the list or start a print.
        if (field == 0 || AcceptAll()) return SqlListWindow::TakeAccepted();
        if (field == Control("?LOC:EntityID")) {
            // The new choice must reach entity_choice_ before it is copied; then the bound name is
            // renewed for the prints and Refill brings list and total into line.
            window()->Update(field);
            entity_ = cb::ClipCopy(entity_choice_);
            BindEntity();
            Refill();
            return cb::bruma::kLevelNotify;
        }
        // The reports are picked by the direction at the moment of the click, so the same Print
        // button gives 2010031 for issued checks and 2010030 for received ones.
        const Reports reports = ReportsOf(direction_);
        const char* report = field == Control("?PRINT")              ? reports.print
                             : field == Control("?PRINTOUTSTANDING") ? reports.outstanding
                             : field == Control("?PRINTHISTORY")     ? reports.history
                                                                     : nullptr;
        if (report != nullptr) {
            window()->Update();
            PrintReport(report, PrintKind::Master("Report Check Status"));
            return cb::bruma::kLevelNotify;
        }
        // Other controls, ?HISTORY among them, are left to the base class.
        return SqlListWindow::TakeAccepted();
    }

    void Closing() override {
        // The bound names go before the base class closes the window.
        names_.clear();
        cb::report::CrystalReport().Reset();
        SqlListWindow::Closing();
    }

  private:
    // For issued checks of entity A1 this gives CAC2."IO" = 0 and CAC2."EntityID" = 'A1'.
    std::string Filter() const {
        return "CAC2.\"IO\" = " + cb::db::SqlInt(direction_) +
               " and CAC2.\"EntityID\" = " + cb::db::SqlText(entity_);
    }

    // The entities the login may use within the user's entity range, in key order.
    void FillEntities() {
        entities_.clear();
        cb::bruma::SqlCarrierView view(cb::bruma::kSlotText, 0, cb::bruma::SqlReaction::FileError);
        // Both range limits are inclusive. As the login is fixed by the where clause, the order by
        // LoginID and EntityID amounts to entity order.
        const std::string sql =
            "select e.EntityID from DBA.LoginEntities l join DBA.QYEntity e on e.EntityID = "
            "l.EntityID where l.LoginID = " +
            cb::db::SqlText(cb::ClipCopy(GLO.CURRENTLOGIN.str())) +
            " and e.EntityID >= " + cb::db::SqlText(cb::ClipCopy(GLO.ENTITY1.str())) +
            " and e.EntityID <= " + cb::db::SqlText(cb::ClipCopy(GLO.ENTITY2.str())) +
            " order by l.LoginID, l.EntityID";
        // When the query fails the choice list stays empty, since it was cleared above; entity_
        // keeps its value.
        if (view.Run(sql, cb::bruma::SqlReaction::FileError) != 0) return;
        while (view.Next() == 0) {
            cb::ListRow row;
            row.cells = {{cb::ClipCopy(DUM.TextSlot.str())}};
            entities_.push_back(std::move(row));
        }
    }

    // This must follow each change of entity_ once the window is open, as in the entity choice and
    // ShowTab, because the bound value is built from entity_ at the time of the call.
    void BindEntity() {
        names_.clear();
        names_.push_back(
            std::make_unique<cb::bruma::BoundName>("Loc:EntityID", cb::Value(entity_)));
    }

    // The outstanding total of the entity and direction, whatever the list shows; a failed
    // query says why and shows no total it did not read.
    void ComputeTotal() {
        outstanding_ = Decimal();
        cb::bruma::SqlCarrierView view(cb::bruma::kSlotAmount, 0,
                                       cb::bruma::SqlReaction::FileError);
        // The view names the direction in text while the list filter uses a number, so kReceived
        // is 'IN' here and 1 in Filter.
        const std::string sql =
            std::string("select Sum(OutStandingAmount) from DBA.vChecks where inout = '") +
            (direction_ == kReceived ? "IN" : "OUT") +
            "' and EntityID = " + cb::db::SqlText(entity_);
        // NoCheck leaves the error to this branch, so the user sees one message from here while
        // the total stays at the zero set above.
        if (view.Run(sql, cb::bruma::SqlReaction::NoCheck) != 0) {
            cb::Message(view.FileError(), "File Error", cb::Icon::Stop);
        } else if (view.Next() == 0) {
            outstanding_ = DUM.AmountSlot;
        }
        if (window() != nullptr) window()->Display(Control("?LOC:TOUTSTANDING"));
    }

    // Tab 2 holds received checks and any other tab issued ones. Selecting a tab with the same
    // direction does nothing, which avoids a needless refill.
    void ShowTab(int tab) {
        const int direction = tab == 2 ? kReceived : kIssued;
        if (direction == direction_) return;
        // The direction must change before the headers, widths and Refill, which all read it.
        direction_ = direction;
        // The entity is taken from the choice again, so the new tab shows the entity the screen
        // holds.
        entity_ = cb::ClipCopy(entity_choice_);
        BindEntity();
        cb::Window& w = *window();
        w.SetColumnHeader(Control("?LIST"), 10,
                          direction_ == kReceived ? "Received Date" : "Issued Date");
        // Exactly one of the two date columns is visible: received checks show the deposited date,
        // issued ones the cleared date.
        w.SetColumnWidth(Control("?LIST"), kDepositedColumn,
                         direction_ == kReceived ? kDateWidth : 0);
        w.SetColumnWidth(Control("?LIST"), kClearedColumn,
                         direction_ == kReceived ? 0 : kDateWidth);
        Refill();
    }

    // The order matters: the filter is forced before the queue is rebuilt, and FollowCheck runs
    // after that because it tests the rows and selection of the new list. The display comes last
    // to show the outcome of all steps.
    void Refill() {
        List().ForceGlobalFilter(Filter());
        List().ResetQueue();
        ComputeTotal();
        FollowCheck();
        window()->Display();
    }

    // The highlighted check's whole row into CAC2, where the history finds it; History only
    // while the list has rows.
    void FollowCheck() {
        cb::Window& w = *window();
        // Without rows or a highlighted line there is no check to follow, so History is disabled
        // and CAC2 is not read again.
        if (empty_ || List().SelectedRow() < 1) {
            w.Disable(Control("?HISTORY"));
            return;
        }
        // In view mode OwnSetup disabled History, and this test keeps it so while the highlight
        // moves.
        if (request_ != cb::bruma::ViewRecord) w.Enable(Control("?HISTORY"));
        for (const char* c : {"?INSERT", "?CHANGE", "?DELETE"}) w.Disable(Control(c));
        // The lookup uses the key fields already in CAC2, so the list must have put the
        // highlighted row there first.
        Access::CACHECKS.GetByKey(CAC2.KEY1);
    }

    std::string entity_;
    std::string entity_choice_;
    // Only ShowTab changes this; its start value matches the column widths set in OwnSetup.
    int direction_ = kIssued;
    int request_ = 0;
    // Starting as true keeps History disabled until the list reports that it found rows.
    bool empty_ = true;
    Decimal outstanding_;
    cb::ListQueue entities_;
    std::vector<std::unique_ptr<cb::bruma::BoundName>> names_;
    CheckRows rows_;
};

}  // namespace

void MR_CheckStatus() {
    CheckStatus window;
    window.Procedure();
}
