// The sums of RefreshTotals, each one query through the carrier's amount slot with the account
// and period as bare numbers and the dates quoted. A query that fails ends the refresh there:
// a figure never reads a failed query as 0, and Match stays off.
#include "reconciliation/reconcile_totals.h"

#include "platform/bruma/carrier.h"
#include "platform/bruma/tables/dummytotals.h"
#include "platform/db/quote.h"
#include "platform/runtime/message.h"

namespace cb::reconciliation {

namespace {

// One sum; false after the box "<what> : <driver's message>".
bool Sum(const std::string& sql, const char* what, Decimal& out) {
    out = Decimal();
    bruma::SqlCarrierView view(bruma::kSlotAmount, 0, bruma::SqlReaction::FileError);
    if (view.Run(sql, bruma::SqlReaction::NoCheck) != 0) {
        cb::Message(std::string(what) + " : " + view.FileError());
        return false;
    }
    if (view.Next() == 0) out = DUM.AmountSlot;
    return true;
}

}  // namespace

bool ComputeTotals(std::int32_t account, std::int32_t period, Date start, Date end,
                   Decimal bank_beginning, Totals& t) {
    t = Totals{};
    const std::string coaid = db::SqlInt(account);
    const std::string per = db::SqlInt(period);
    const std::string from = db::SqlDate(start), to = db::SqlDate(end);
    const std::string balance = " from DBA.CA_BankBalance where COAID=" + coaid;
    const std::string statement = " from DBA.CA_BankStatement where BankID=" + coaid;
    // 1. The book's beginning.
    if (!Sum("select sum(Beginning) from DBA.vCA_BookHeader where COAID=" + coaid +
                 " and PeriodID=" + per,
             "Beginning Balance", t.begin))
        return false;
    // 2. Unreconciled in the current and earlier periods.
    const std::string unrecon = " and ((Reconcile=0 and PeriodID<=" + per +
                                ") or (Reconcile=1 and PeriodID<=" + per + " and BankDate>" + to +
                                "))";
    if (!Sum("select sum(Debit)" + balance + unrecon, "Unreconciled Debit", t.unrecon_db) ||
        !Sum("select sum(Credit)" + balance + unrecon, "Unreconciled Credit", t.unrecon_cr))
        return false;
    // 3. Reconciled, of the period, with a bank date inside it.
    const std::string cp_recon =
        " and Reconcile=1 and PeriodID=" + per + " and BankDate between " + from + " and " + to;
    if (!Sum("select sum(Debit)" + balance + cp_recon, "Reconciled Debit", t.cp_recon_db) ||
        !Sum("select sum(Credit)" + balance + cp_recon, "Reconciled Credit", t.cp_recon_cr))
        return false;
    // 4. Unreconciled, of the period.
    const std::string cp_unrecon = " and ((Reconcile=0 and PeriodID=" + per +
                                   ") or (Reconcile=1 and PeriodID=" + per + " and BankDate>" + to +
                                   "))";
    if (!Sum("select sum(Debit)" + balance + cp_unrecon, "Unreconciled Debit", t.cp_unrecon_db) ||
        !Sum("select sum(Credit)" + balance + cp_unrecon, "Unreconciled Credit", t.cp_unrecon_cr))
        return false;
    // 5. The book's ending.
    t.ending = t.begin + (t.cp_recon_db + t.cp_unrecon_db) - (t.cp_recon_cr + t.cp_unrecon_cr);
    // 6. Open and ticked statement lines up to the period's end.
    const std::string open_lines = " and FMatch<=1 and BankDate<=" + to;
    if (!Sum("select sum(AmountDb)" + statement + open_lines, "Bank Statement Debit",
             t.statement_db) ||
        !Sum("select sum(AmountCr)" + statement + open_lines, "Bank Statement Credit",
             t.statement_cr))
        return false;
    // 7. Reconciled with a bank date inside the period, whatever its own period.
    const std::string recon = " and Reconcile=1 and BankDate between " + from + " and " + to;
    if (!Sum("select sum(Debit)" + balance + recon, "Bank Balance Debit", t.recon_db) ||
        !Sum("select sum(Credit)" + balance + recon, "Bank Balance Credit", t.recon_cr))
        return false;
    // 8. The statement's movement.
    t.movement_db = t.recon_db + t.statement_db;
    t.movement_cr = t.recon_cr + t.statement_cr;
    // 9.-10. The ticked nets over the whole account.
    Decimal ticked_lines, ticked_moves;
    if (!Sum("select sum(AmountDb) - sum(AmountCr)" + statement + " and FMatch=1",
             "Bank Statement Summary", ticked_lines) ||
        !Sum("select sum(Debit) - sum(Credit)" + balance + " and FMatch=1", "Bank Balance Debit",
             ticked_moves))
        return false;
    t.unallocated = ticked_moves - ticked_lines;
    t.match_allowed = t.unallocated == Decimal();
    // 11. The bank's ending: its stored beginning and the period's reconciled movements.
    t.bank_ending = bank_beginning + t.recon_db - t.recon_cr;
    return true;
}

}  // namespace cb::reconciliation
