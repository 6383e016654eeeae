// MT_ReconcileUnmatch: both lists find the match's rows by its identifier (the statement lines
// matched or confirmed, the transactions reconciled within the user's site and entity range);
// the totals count every row carrying the identifier. Neither list changes a row.
#include "reconciliation/mt_reconcile_unmatch.h"

#include "common/templates/sql_list_window.h"
#include "platform/bruma/carrier.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/tables/ca_reconciliation.h"
#include "platform/bruma/tables/dummytotals.h"
#include "platform/db/quote.h"
#include "platform/db/reconciliation_routines.h"
#include "platform/runtime/event.h"
#include "platform/runtime/message.h"
#include "platform/runtime/text.h"
#include "reconciliation/reconcile_lists.h"

namespace {

using cb::Decimal;
using cb::templates::ListSlots;

// Shows the two sides of one match, bank transactions in the main list and statement lines in the
// second, and undoes the match on request. The constructor splits the text argument into account
// and identifier, and the identifier then drives both list filters and the four totals. The main
// list gets its filter from BuildFilter, the second one from Init, once the base class has set it
// up. The window itself writes no rows: TakeAccepted hands the undoing to the database procedure
// CA_ReconcileReverse.
class UnmatchWindow : public cb::templates::SqlListWindow {
  public:
    explicit UnmatchWindow(const std::string& argument)
        : SqlListWindow("MT_ReconcileUnmatch", "telbu$MT_ReconcileUnmatch") {
        // The first bar separates the two parts. Without one the whole text is the identifier and
        // account_ stays 0.
        const std::size_t bar = argument.find('|');
        if (bar != std::string::npos) {
            account_ = static_cast<std::int32_t>(std::atol(argument.substr(0, bar).c_str()));
            identifier_ = cb::ClipCopy(argument.substr(bar + 1));
        } else {
            identifier_ = cb::ClipCopy(argument);
        }
        OpenedTables = {&Relate::CA_BANKBALANCE, &Relate::CA_BANKSTATEMENT, &Relate::DUMMYTOTALS};
        Slots = cb::reconciliation::BankTransactionSlots("?LIST:2");
        UseList(bank_rows_);
        ListSlots lines = cb::reconciliation::StatementLineSlots("?LIST");
        SecondSlots = lines;
        UseSecondList(statement_rows_);
    }

    // The routines are registered before the base Init, so this is done before the Unmatch button
    // can make its call. When the base Init fails, its code is returned at once and the second
    // list is not touched.
    int Init() override {
        cb::db::RegisterReconciliationRoutines();
        const int rv = SqlListWindow::Init();
        if (rv != 0) return rv;
        SecondList()->ApplyOrder(1);
        SecondList()->ForceGlobalFilter("CR2.\"FMatch\">=2 and CR2.\"Remark2\"=" +
                                        cb::db::SqlText(identifier_));
        window()->Display();
        return rv;
    }

  protected:
    bool OffersSortChoices() const override { return false; }

    void BindLocals(cb::WindowBindings& b) override {
        b.Bind("LOC:StatementDb", statement_db_)
            .Bind("LOC:StatementCr", statement_cr_)
            .Bind("LOC:BankDb", bank_db_)
            .Bind("LOC:BankCr", bank_cr_);
    }

    // Both ranges include their ends and apply to this list only. The totals ignore them: with
    // sites 01 to 03 allowed, a debit of 100 at site 01 and one of 50 at site 09 list as 100 but
    // add up to 150.
    void BuildFilter(ListSlots& slots) override {
        slots.global_filter =
            "CR3.\"SiteID\">=" + cb::db::SqlText(cb::ClipCopy(GLO.SITEID1.str())) +
            " and CR3.\"SiteID\"<=" + cb::db::SqlText(cb::ClipCopy(GLO.SITEID2.str())) +
            " and CR3.\"EntityID\">=" + cb::db::SqlText(cb::ClipCopy(GLO.ENTITY1.str())) +
            " and CR3.\"EntityID\"<=" + cb::db::SqlText(cb::ClipCopy(GLO.ENTITY2.str())) +
            " and CR3.\"Reconcile\"=1 and CR3.\"HdrRemarks\"=" + cb::db::SqlText(identifier_);
    }

    // The four totals, once, over every row carrying the identifier.
    void OwnSetup() override {
        const std::string id = cb::db::SqlText(identifier_);
        // Each text ends just before the value, so the quoted identifier can be appended to it;
        // the pointer names the member that receives the sum.
        const std::pair<const char*, Decimal*> sums[] = {
            {"select sum(Debit) from DBA.CA_BankBalance where HdrRemarks = ", &bank_db_},
            {"select sum(Credit) from DBA.CA_BankBalance where HdrRemarks = ", &bank_cr_},
            {"select sum(AmountDb) from DBA.CA_BankStatement where Remark2 = ", &statement_db_},
            {"select sum(AmountCr) from DBA.CA_BankStatement where Remark2 = ", &statement_cr_}};
        for (const auto& [text, target] : sums) {
            // Every sum arrives in the same shared DUM.AmountSlot, so it is copied out before the
            // next query runs. A query that fails leaves its total at the initial value, and the
            // others are still tried.
            cb::bruma::SqlCarrierView view(cb::bruma::kSlotAmount, 0,
                                           cb::bruma::SqlReaction::FileError);
            if (view.Run(text + id, cb::bruma::SqlReaction::FileError) != 0) continue;
            *target = view.Next() == 0 ? DUM.AmountSlot : Decimal();
        }
        window()->SetIconList(Control("?LIST:2"), cb::reconciliation::kTickIcon, "~YES3.ICO");
        window()->SetIconList(Control("?LIST"), cb::reconciliation::kTickIcon, "~YES3.ICO");
    }

    int TakeAccepted() override {
        const int field = Field();
        // The test for 0 keeps an event without a field from matching a control number that is 0
        // as well.
        if (field != 0 && field == Control("?Cancel")) {
            Post(cb::kEventCloseWindow);
            return cb::bruma::kLevelNotify;
        }
        if (field != 0 && field == Control("?UNMATCH")) {
            // The account and the identifier go to the procedure together. NoCheck leaves the
            // reporting to this code, which shows the carrier's message when the status is not 0;
            // the lists are emptied and the window closes in either case.
            if (cb::bruma::CarrierStatement("NoResultCall DBA.CA_ReconcileReverse(" +
                                                cb::db::SqlInt(account_) + ", " +
                                                cb::db::SqlText(identifier_) + ")",
                                            cb::bruma::SqlReaction::NoCheck) != 0) {
                cb::Message(cb::bruma::LastCarrierStatus().message, "Unmatch Reconciliation",
                            cb::Icon::Stop);
            }
            List().ResetQueue();
            SecondList()->ResetQueue();
            Post(cb::kEventCloseWindow);
            return cb::bruma::kLevelNotify;
        }
        return SqlListWindow::TakeAccepted();
    }

  private:
    // Needed only for the reversal call; the lists and totals go by the identifier alone.
    std::int32_t account_ = 0;
    std::string identifier_;
    // Filled once in OwnSetup and bound to the window's fields by BindLocals.
    Decimal statement_db_, statement_cr_, bank_db_, bank_cr_;
    cb::reconciliation::BankTransactionRows bank_rows_;
    cb::reconciliation::StatementLineRows statement_rows_;
};

}  // namespace

// Counterpart of the parsing in UnmatchWindow's constructor, so the two must change together. The
// account comes first because a number contains no bar: 1200 and "AB|7" become "1200|AB|7", which
// is read back as 1200 and "AB|7".
std::string UnmatchArgument(std::int32_t account, const std::string& identifier) {
    return std::to_string(account) + "|" + identifier;
}

void MT_ReconcileUnmatch(const std::string& argument) {
    UnmatchWindow window(argument);
    window.Procedure();
}
