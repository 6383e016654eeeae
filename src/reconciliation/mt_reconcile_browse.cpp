// MT_ReconcileBrowse: the bank transactions of the account in CAC3 (its first list) and its
// bank statement lines (the second), the two tabs and their filters, ticking by double click,
// the bank date of "Save and go to next row", Match and Confirm, the summary and the three side
// windows on threads of their own.
//
// What the window shows decides nothing by itself: ticks, saves and matches read the row or the
// sums again where they write (the database's routines for bank dates and matches), so another
// user's work in between is never overwritten.
#include "reconciliation/mt_reconcile_browse.h"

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
#include "platform/bruma/tables/qy_periods.h"
#include "platform/bruma/tables/qy_setup.h"
#include "platform/db/quote.h"
#include "platform/db/reconciliation_routines.h"
#include "platform/runtime/event.h"
#include "platform/runtime/keycodes.h"
#include "platform/runtime/message.h"
#include "platform/runtime/text.h"
#include "platform/runtime/thread.h"
#include "reconciliation/mt_reconcile_edit_date.h"
#include "reconciliation/mt_reconcile_entry_begin.h"
#include "reconciliation/mt_reconcile_ubs.h"
#include "reconciliation/mt_reconcile_unmatch.h"
#include "reconciliation/reconcile_lists.h"
#include "reconciliation/reconcile_shared.h"
#include "reconciliation/reconcile_totals.h"

namespace {

using cb::Decimal;
using cb::RightBit;
using cb::RightEffect;
using cb::templates::ListSlots;

constexpr int kUnreconciled = 1;
constexpr int kReconciled = 2;
constexpr int kBankDateColumn = 7;  // of the bank transaction list
constexpr int kBankDateWidth = 45;

class Workspace : public cb::templates::SqlListWindow {
  public:
    Workspace() : SqlListWindow("MT_ReconcileBrowse", "telbu$MT_ReconcileBrowse") {
        account_ = CAC3.COAID;
        OpenedTables = {
            &Relate::CACASHACCOUNTS,         &Relate::CA_BANKBALANCE, &Relate::CA_BANKSTATEMENT,
            &Relate::CA_BEGINBALANCE,        &Relate::DUMMYTOTALS,    &Relate::QYPERIOD,
            &Relate::QY_PRINTBUTTONPARAMETER};
        // The bank transactions, in date order when the window opens.
        Slots = cb::reconciliation::BankTransactionSlots("?LIST:2");
        UseList(bank_rows_);
        // The statement lines, in the order they were entered.
        ListSlots lines = cb::reconciliation::StatementLineSlots("?LIST");
        const std::int32_t account = account_;
        lines.update_form = [account] { MT_ReconcileUBS(account); };
        SecondSlots = lines;
        UseSecondList(statement_rows_);

        RightsSlot = cb::RightsDecl{
            "RecConfirm",
            "Access|Confirm|SaveBankDate|Insert|Change|Delete|Match|EntryBegin|EditBankDate|"
            "Unmatch|PrintReconciled|PrintBankRecon",
            {{RightBit(2), "?CONFIRM", RightEffect::Disable},
             {RightBit(3), "?SAVE", RightEffect::Hide},
             {RightBit(4), "?INSERT", RightEffect::Disable},
             {RightBit(4), "?GROUPINSERT", RightEffect::Disable},
             {RightBit(5), "?CHANGE", RightEffect::Disable},
             {RightBit(6), "?DELETE", RightEffect::Disable},
             {RightBit(6), "?GROUPDELETE", RightEffect::Disable},
             {RightBit(7), "?MATCH", RightEffect::Hide},
             {RightBit(8), "?ENTRY", RightEffect::Hide},
             {RightBit(9), "?EDIT", RightEffect::Hide},
             {RightBit(10), "?UNMATCH", RightEffect::Hide},
             {RightBit(11), "?PRINTRECON", RightEffect::Hide},
             {RightBit(12), "?PRINTBANKRECON", RightEffect::Hide}}};
        Prints = {{"?PRINTRECON", "2010012", PrintKind::Master("Reconciled Bank Statement")},
                  {"?PRINTBANKRECON", "2010011", PrintKind::Master("Reconciled Bank Statement")}};
        // The side windows run on threads of their own and learn their context from their
        // text argument and the database; this window shows their work at its next refresh.
        ExtraButtons = {{"?ENTRY",
                         [account] {
                             const std::string arg = std::to_string(account);
                             cb::StartThread([arg] { MT_ReconcileEntryBegin(arg); });
                         }},
                        {"?EDIT",
                         [] {
                             const std::string arg = cb::ClipCopy(CR3.TrNo.str());
                             cb::StartThread([arg] { MT_ReconcileEditDate(arg); });
                         }},
                        {"?UNMATCH", [this] {
                             // The account goes with the identifier: the reversal is this
                             // account's.
                             const std::string arg =
                                 UnmatchArgument(account_, cb::ClipCopy(CR3.HdrRemarks.str()));
                             cb::StartThread([arg] { MT_ReconcileUnmatch(arg); });
                             unmatch_started_ = true;
                         }}};
    }

    int Init() override {
        cb::db::RegisterReconciliationRoutines();
        const int rv = SqlListWindow::Init();
        if (rv != 0) return rv;
        // The statement list's buttons; a double click ticks here, so Change has Enter.
        SecondList()->InitUpdate("?INSERT", cb::kInsertKey, "?CHANGE", cb::kEnterKey, "?DELETE",
                                 cb::kDeleteKey);
        // The template's binding alerted the double click on the statement list for Change;
        // here it is the list's accepted event again, as on the bank transaction list.
        window()->Unalert(Control("?LIST"), cb::kMouseLeft2);
        SecondList()->ApplyOrder(1);
        ShowTab(kUnreconciled);
        return rv;
    }

  protected:
    void BindLocals(cb::WindowBindings& b) override {
        b.Bind("LOC:Date", date_)
            .Bind("LOC:SG1_BEGIN", totals_.begin)
            .Bind("LOC:SG1_UNRECONDB", totals_.unrecon_db)
            .Bind("LOC:SG1_UNRECONCR", totals_.unrecon_cr)
            .Bind("LOC:SG1_CPRECONDB", totals_.cp_recon_db)
            .Bind("LOC:SG1_CPRECONCR", totals_.cp_recon_cr)
            .Bind("LOC:SG1_CPUNRECONDB", totals_.cp_unrecon_db)
            .Bind("LOC:SG1_CPUNRECONCR", totals_.cp_unrecon_cr)
            .Bind("LOC:SG1_ENDING", totals_.ending)
            .Bind("LOC:SG2_UNRECONDB", totals_.statement_db)
            .Bind("LOC:SG2_UNRECONCR", totals_.statement_cr)
            .Bind("LOC:SG2_MOVDB", totals_.recon_db)
            .Bind("LOC:SG2_MOVCR", totals_.recon_cr)
            .Bind("LOC:SG2_RECONDB", totals_.movement_db)
            .Bind("LOC:SG2_RECONCR", totals_.movement_cr)
            .Bind("LOC:SG2_BALANCE", totals_.unallocated);
    }

    // Opening, after the window opened: the movements brought up to date, the bank's stored
    // beginning, the summary, the pictures and icons.
    void OwnSetup() override {
        cb::bruma::OpenCarrier(cb::bruma::SqlReaction::FileError);
        // A failed init is said, and the window opens on the rows as they stand.
        if (cb::bruma::CarrierStatement("NoResultCall DBA.CA_ReconciliationInit(" +
                                            cb::db::SqlInt(account_) + "," +
                                            cb::db::SqlInt(GLO.CURRENTPERIOD) + ")",
                                        cb::bruma::SqlReaction::NoCheck) != 0) {
            cb::Message(cb::bruma::LastCarrierStatus().message, "File Error", cb::Icon::Stop);
        }
        Decimal begin;
        cb::reconciliation::SetBankBalance(
            cb::reconciliation::StoredBeginBalance(account_, GLO.CURRENTPERIOD, begin) ? begin
                                                                                       : Decimal());
        const std::string picture = cb::AmountPicture();
        for (const char* figure :
             {"?SG1_BEGIN", "?SG1_UNRECONDB", "?SG1_UNRECONCR", "?SG1_CPRECONDB", "?SG1_CPRECONCR",
              "?SG1_CPUNRECONDB", "?SG1_CPUNRECONCR", "?SG1_ENDING", "?SG2_UNRECONDB",
              "?SG2_UNRECONCR", "?SG2_MOVDB", "?SG2_MOVCR", "?SG2_RECONDB", "?SG2_RECONCR",
              "?SG2_BALANCE"}) {
            window()->SetPicture(Control(figure), picture);
        }
        window()->SetColumnPicture(Control("?LIST:2"), 8, picture);
        window()->SetColumnPicture(Control("?LIST:2"), 9, picture);
        window()->SetColumnPicture(Control("?LIST"), 4, picture);
        window()->SetColumnPicture(Control("?LIST"), 5, picture);
        window()->SetIconList(Control("?LIST:2"), cb::reconciliation::kTickIcon, "~YES3.ICO");
        window()->SetIconList(Control("?LIST"), cb::reconciliation::kTickIcon, "~YES3.ICO");
        RefreshTotals();
    }

    void BuildFilter(ListSlots& slots) override { slots.global_filter = BankFilter(tab_); }

    int TakeFieldEvent() override {
        const int field = Field();
        // A double click that a list alerts arrives as the alert key, else as the list's
        // accepted event (TakeAccepted): either way it ticks here, never opens a form.
        if (field != 0 && Event() == cb::kEventAlertKey && window()->KeyCode() == cb::kMouseLeft2 &&
            (field == Control("?LIST") || field == Control("?LIST:2")))
            return DoubleClicked(field);
        const int rv = SqlListWindow::TakeFieldEvent();
        if (field != 0 && field == Control("?SHEET") && Event() == cb::kEventNewSelection) {
            ShowTab(window()->Choice(field));
        } else if (field != 0 && field == Control("?LIST:2") && Event() == cb::kEventNewSelection) {
            FollowTransaction();
        }
        return rv;
    }

    int TakeAccepted() override {
        const int field = Field();
        if (field == 0 || AcceptAll()) return SqlListWindow::TakeAccepted();
        const bool double_click = window()->KeyCode() == cb::kMouseLeft2;
        if (double_click && (field == Control("?LIST") || field == Control("?LIST:2")))
            return DoubleClicked(field);
        if (field == Control("?LIST:2")) {
            if (tab_ == kReconciled) return ChooseReconciled();
            if (CR3.Reconcile != 0) {
                window()->Disable(Control("?SAVE"));
                SayReconciled();
            }
            return cb::bruma::kLevelNotify;
        }
        if (field == Control("?LOC:DATE")) {
            window()->Update(field);
            if (cb::reconciliation::BankDateRefused(date_)) {
                date_ = cb::Date();
                window()->Display(field);
                window()->Select(field);
            }
            return cb::bruma::kLevelNotify;
        }
        if (field == Control("?SAVE")) return SaveBankDate();
        if (field == Control("?MATCH")) return Match();
        if (field == Control("?CONFIRM")) return Confirm();
        const int rv = SqlListWindow::TakeAccepted();
        if (field == Control("?INSERT") || field == Control("?CHANGE") ||
            field == Control("?DELETE"))
            RefreshTotals();
        if (unmatch_started_) {
            // At once, without waiting for the unmatch window.
            unmatch_started_ = false;
            RefreshTotals();
            Refill();
        }
        return rv;
    }

  private:
    // A double click ticks on the Unreconciled tab; on the Reconciled tab it chooses the
    // transaction (what Unmatch and Edit Bank Date may do with it) and ticks nothing.
    int DoubleClicked(int field) {
        if (field == Control("?LIST")) return TickLine();
        return tab_ == kReconciled ? ChooseReconciled() : TickTransaction();
    }

    // --- Tabs and filters -------------------------------------------------------------------
    std::string Dates(const char* op, cb::Date d) const {
        return std::string(op) + " " + cb::db::SqlDate(d);
    }

    // Each tab's filter names only its own condition, so the engine serves the tab's page from
    // an index in the list's order (the Reconciled tab's rows by account, state and bank date)
    // rather than walking every row of the account to find a few.
    std::string BankFilter(int tab) const {
        const cb::reconciliation::Period p = cb::reconciliation::CurrentPeriod();
        const std::string per = cb::db::SqlInt(GLO.CURRENTPERIOD);
        const std::string own =
            "CR3.\"COAID\"=" + cb::db::SqlInt(account_) +
            " and CR3.\"EntityID\">=" + cb::db::SqlText(cb::ClipCopy(GLO.ENTITY1.str())) +
            " and CR3.\"EntityID\"<=" + cb::db::SqlText(cb::ClipCopy(GLO.ENTITY2.str()));
        if (tab == kReconciled) {
            return own + " and CR3.\"Reconcile\"=1 and CR3.\"BankDate\" " + Dates(">=", p.start) +
                   " and CR3.\"BankDate\" " + Dates("<=", p.end);
        }
        return own + " and ((CR3.\"Reconcile\"=0 and CR3.\"PeriodID\" <= " + per +
               ") or (CR3.\"Reconcile\"=1 and CR3.\"PeriodID\" <= " + per +
               " and CR3.\"BankDate\" " + Dates(">", p.end) + "))";
    }

    // A matched line is in state 2 or 3 (confirmed), the only states past a tick.
    std::string StatementFilter(int tab) const {
        const cb::reconciliation::Period p = cb::reconciliation::CurrentPeriod();
        const std::string own = "CR2.\"BankDate\" " + Dates("<=", p.end) +
                                " and CR2.\"BankID\"=" + cb::db::SqlInt(account_);
        if (tab == kReconciled) {
            return own + " and CR2.\"FMatch\" in (2, 3) and CR2.\"BankDate\" " +
                   Dates(">=", p.start);
        }
        return own + " and CR2.\"FMatch\"<=1";
    }

    void ShowTab(int tab) {
        tab_ = tab == kReconciled ? kReconciled : kUnreconciled;
        cb::Window& w = *window();
        if (w.Choice(Control("?SHEET")) != tab_) w.SetChoice(Control("?SHEET"), tab_);
        w.SetColumnWidth(Control("?LIST:2"), kBankDateColumn,
                         tab_ == kReconciled ? kBankDateWidth : 0);
        if (tab_ == kReconciled) {
            w.Disable(Control("?EDIT"));
            w.Disable(Control("?UNMATCH"));
        }
        List().ForceGlobalFilter(BankFilter(tab_));
        SecondList()->ForceGlobalFilter(StatementFilter(tab_));
        FollowTransaction();
        w.Display();
    }

    // Both lists read again from their page's first row (a page read earlier in this event
    // would otherwise only be shown again).
    void Refill() {
        List().ResetQueue();
        SecondList()->ResetQueue();
        FollowTransaction();
        window()->Display();
    }

    // --- The current transaction ----------------------------------------------------------
    // The bank date entry and Save follow the highlighted transaction on the Unreconciled tab:
    // open ones take a date, ticked or matched ones do not.
    void FollowTransaction() {
        if (tab_ != kUnreconciled) return;
        cb::Window& w = *window();
        const bool any = List().SelectedRow() >= 1;
        if (any && CR3.FMatch == 0) {
            w.Enable(Control("?LOC:DATE"));
            if (CR3.Reconcile == 0) w.Enable(Control("?SAVE"));
        } else {
            w.Disable(Control("?LOC:DATE"));
            w.Disable(Control("?SAVE"));
        }
        remembered_row_ = List().SelectedRow();
    }

    void SayReconciled() {
        cb::Message("This transaction has been reconciled on " +
                        cb::reconciliation::ShownDate(CR3.BankDate) + ".",
                    "Warning", cb::Icon::Stop);
    }

    // The transaction's state as stored now; false when it is gone.
    bool ReadTransaction() {
        if (List().SelectedRow() < 1) return false;
        return Access::CA_BANKBALANCE.GetByKey(CR3.PK_BankBalance) == 0;
    }

    int ChooseReconciled() {
        cb::Window& w = *window();
        if (!ReadTransaction()) return cb::bruma::kLevelNotify;
        w.Enable(Control("?EDIT"));
        w.Enable(Control("?UNMATCH"));
        if (CR3.FMatch == 2) {
            w.Disable(Control("?EDIT"));
        } else if (CR3.FMatch == 3) {
            w.Disable(Control("?EDIT"));
            w.Disable(Control("?UNMATCH"));
        } else {
            w.Disable(Control("?UNMATCH"));
        }
        return cb::bruma::kLevelNotify;
    }

    // --- Ticks ------------------------------------------------------------------------------
    // A tick is one statement that turns 0 into 1 and 1 into 0 and nothing else, so a row
    // matched meanwhile by another user keeps its state.
    int TickLine() {
        if (tab_ == kUnreconciled && SecondList()->SelectedRow() >= 1) {
            Tick("update DBA.CA_BankStatement set FMatch = 1 - FMatch where Sys=" +
                 cb::db::SqlInt(CR2.Sys) + " and FMatch<=1");
        }
        RefreshTotals();
        return cb::bruma::kLevelNotify;
    }

    int TickTransaction() {
        if (!ReadTransaction()) {
            Refill();
            RefreshTotals();
            return cb::bruma::kLevelNotify;
        }
        if (CR3.Reconcile != 0) {
            SayReconciled();
            return cb::bruma::kLevelNotify;
        }
        Tick("update DBA.CA_BankBalance set FMatch = 1 - FMatch where SiteID=" +
             cb::db::SqlText(cb::ClipCopy(CR3.SiteID.str())) +
             " and Sys=" + cb::db::SqlInt(CR3.Sys) + " and FMatch<=1 and Reconcile=0");
        RefreshTotals();
        return cb::bruma::kLevelNotify;
    }

    void Tick(const std::string& sql) {
        if (cb::bruma::CarrierStatement(sql, cb::bruma::SqlReaction::FileError) == 0) Refill();
    }

    // --- Save and go to next row ---------------------------------------------------------
    int SaveBankDate() {
        window()->Update(Control("?LOC:DATE"));
        if (!date_.IsNull() && ReadTransaction()) {
            cb::reconciliation::WriteBankDate(cb::ClipCopy(CR3.SiteID.str()), CR3.Sys, date_,
                                              cb::reconciliation::BankDateWriter::Save,
                                              "Save and go to next row");
        }
        if (!date_.IsNull()) {
            // The saved transaction has left the tab: the one now at its place is current.
            const int row = remembered_row_;
            List().ResetQueue();
            SecondList()->ResetQueue();
            const int rows =
                static_cast<int>(window()->State().Find(Control("?LIST:2"))->rows.size());
            if (rows > 0)
                window()->SetSelected(Control("?LIST:2"), row < 1 ? 1 : std::min(row, rows));
            Post(cb::kEventNewSelection, Control("?LIST:2"));
            window()->Display();
        }
        RefreshTotals();
        return cb::bruma::kLevelNotify;
    }

    // --- Match and Confirm ------------------------------------------------------------------
    int Match() {
        // The ticked sums of both sides, compared pair by pair to the last place.
        Decimal sums[4];
        const std::string coaid = cb::db::SqlInt(account_);
        const char* texts[4] = {"select sum(AmountDb) from DBA.CA_BankStatement where BankID=",
                                "select sum(AmountCr) from DBA.CA_BankStatement where BankID=",
                                "select sum(Debit) from DBA.CA_BankBalance where COAID=",
                                "select sum(Credit) from DBA.CA_BankBalance where COAID="};
        const char* names[4] = {"Bank Statement Debit : ", "Bank Statement Credit : ",
                                "Bank Balance Debit : ", "Bank Balance Credit : "};
        for (int i = 0; i < 4; ++i) {
            cb::bruma::SqlCarrierView view(cb::bruma::kSlotAmount, 0,
                                           cb::bruma::SqlReaction::FileError);
            if (view.Run(texts[i] + coaid + " and FMatch=1", cb::bruma::SqlReaction::NoCheck) !=
                0) {
                // A sum that cannot be read ends Match: it is never taken as 0.
                cb::Message(names[i] + view.FileError());
                return cb::bruma::kLevelNotify;
            }
            sums[i] = view.Next() == 0 ? DUM.AmountSlot : Decimal();
        }
        if (sums[0] != sums[2] || sums[1] != sums[3]) {
            cb::Message("Summary between Bank Statement and Bank Balance is not equal.",
                        "Verification process failed", cb::Icon::Stop);
            return cb::bruma::kLevelNotify;
        }
        if (cb::bruma::CarrierStatement("NoResultCall DBA.CA_ReconcileMatch(" + coaid + "," +
                                            cb::db::SqlInt(GLO.CURRENTPERIOD) + ")",
                                        cb::bruma::SqlReaction::NoCheck) != 0) {
            cb::Message(cb::bruma::LastCarrierStatus().message, "Reconciliation Match",
                        cb::Icon::Stop);
        }
        Refill();
        RefreshTotals();
        return cb::bruma::kLevelNotify;
    }

    int Confirm() {
        cb::Window& w = *window();
        for (const char* c : {"?LIST", "?LIST:2", "?INSERT", "?CHANGE", "?DELETE", "?MATCH",
                              "?ENTRY", "?EDIT", "?UNMATCH"})
            w.Disable(Control(c));
        if (cb::bruma::CarrierStatement(
                "NoResultCall DBA.CA_ReconcileConfirm(" + cb::db::SqlInt(account_) + ")",
                cb::bruma::SqlReaction::NoCheck) != 0) {
            cb::Message(cb::bruma::LastCarrierStatus().message, "Reconciliation Match",
                        cb::Icon::Stop);
        }
        List().ResetQueue();
        SecondList()->ResetQueue();
        w.Display();
        return cb::bruma::kLevelNotify;
    }

    // --- The summary ------------------------------------------------------------------------
    void RefreshTotals() {
        const cb::reconciliation::Period p = cb::reconciliation::CurrentPeriod();
        if (p.found) period_ = p;
        const bool ok = cb::reconciliation::ComputeTotals(
            account_, GLO.CURRENTPERIOD, period_.start, period_.end,
            cb::reconciliation::BankBalance(), totals_);
        if (ok && totals_.match_allowed)
            window()->Enable(Control("?MATCH"));
        else
            window()->Disable(Control("?MATCH"));
        window()->Display();
        BindReportValues();
    }

    // The names the reports' evaluated parameters may use, as the last refresh left them.
    void BindReportValues() {
        report_names_.clear();
        const std::pair<const char*, cb::Value> names[] = {
            {"Glo:BankBalance", cb::reconciliation::BankBalance()},
            {"Glo:EndingBalance", totals_.bank_ending},
            {"StartDate_", period_.start},
            {"EndDate_", period_.end},
            {"CPEB_", totals_.ending}};
        for (const auto& [name, value] : names)
            report_names_.push_back(std::make_unique<cb::bruma::BoundName>(name, value));
    }

    std::int32_t account_ = 0;
    int tab_ = kUnreconciled;
    int remembered_row_ = 0;
    bool unmatch_started_ = false;
    cb::Date date_;
    cb::reconciliation::Period period_;
    cb::reconciliation::Totals totals_;
    std::vector<std::unique_ptr<cb::bruma::BoundName>> report_names_;
    cb::reconciliation::BankTransactionRows bank_rows_;
    cb::reconciliation::StatementLineRows statement_rows_;
};

}  // namespace

void MT_ReconcileBrowse() {
    Workspace window;
    window.Procedure();
}
