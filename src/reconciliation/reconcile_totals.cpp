// The sums of RefreshTotals, through the carrier's amount slot with the account and period as
// bare numbers and the dates quoted. A query that fails ends the refresh there:
// a figure never reads a failed query as 0, and Match stays off.
#include "reconciliation/reconcile_totals.h"

#include <string>
#include <utility>
#include <vector>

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

// Several sums of one table in one pass over the account's rows: `figures` conditions, each
// summing its column, one row per figure in their order. False after the box naming `what`.
bool Sums(const std::string& table, const std::string& account_condition,
          const std::vector<std::pair<std::string, std::string>>& figures, const char* what,
          std::vector<Decimal>& out) {
    out.assign(figures.size(), Decimal());
    std::string select, numbers;
    for (std::size_t i = 0; i < figures.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        select += (i == 0 ? "" : ", ") + std::string("coalesce(sum(case when ") +
                  figures[i].second + " then " + figures[i].first + " end), 0) as f" + n;
        numbers += (i == 0 ? "select 1 as n" : " union all select " + n);
    }
    std::string pick = "case k.n";
    for (std::size_t i = 0; i < figures.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        pick += " when " + n + " then s.f" + n;
    }
    pick += " end";
    bruma::SqlCarrierView view(bruma::kSlotAmount, 0, bruma::SqlReaction::FileError);
    if (view.Run("select " + pick + " from (select " + select + " from " + table + " where " +
                     account_condition + ") s, (" + numbers + ") k order by k.n",
                 bruma::SqlReaction::NoCheck) != 0) {
        cb::Message(std::string(what) + " : " + view.FileError());
        return false;
    }
    for (Decimal& figure : out) {
        if (view.Next() != 0) break;
        figure = DUM.AmountSlot;
    }
    return true;
}

}  // namespace

// The beginning is one sum over the book's kept rows; the bank movements' figures one pass over
// the account's kept sums (CA_BANKSUMS), the statement's one pass over its kept sums
// (CA_STATEMENTSUMS): a few rows per period and bank date, whatever the number of rows they add
// up (platform/db/reconciliation_sums.h). Each figure's condition is the one it has over the
// rows themselves, with a blank period or bank date excluded where the row's own comparison
// would be unknown (the kept row holds 0 or 1900-01-01 there, and its flag says so).
bool ComputeTotals(std::int32_t account, std::int32_t period, Date start, Date end,
                   Decimal bank_beginning, Totals& t) {
    t = Totals{};
    const std::string coaid = db::SqlInt(account);
    const std::string per = db::SqlInt(period);
    const std::string from = db::SqlDate(start), to = db::SqlDate(end);
    // 1. The book's beginning.
    if (!Sum("select sum(Beginning) from DBA.vCA_BookHeader where COAID=" + coaid +
                 " and PeriodID=" + per,
             "Beginning Balance", t.begin))
        return false;
    // 2. Unreconciled in the current and earlier periods; 3. reconciled, of the period, with a
    // bank date inside it; 4. unreconciled, of the period; 7. reconciled with a bank date
    // inside the period, whatever its own period; 10. the ticked movements.
    const std::string dated = "HasDate=1 and ";
    const std::string up_to = "HasPeriod=1 and PeriodID<=" + per;
    const std::string of_period = "HasPeriod=1 and PeriodID=" + per;
    const std::string unrecon = "((Reconcile=0 and " + up_to + ") or (Reconcile=1 and " + up_to +
                                " and " + dated + "BankDate>" + to + "))";
    const std::string cp_recon = "(Reconcile=1 and " + of_period + " and " + dated +
                                 "BankDate between " + from + " and " + to + ")";
    const std::string cp_unrecon = "((Reconcile=0 and " + of_period + ") or (Reconcile=1 and " +
                                   of_period + " and " + dated + "BankDate>" + to + "))";
    const std::string recon =
        "(Reconcile=1 and " + dated + "BankDate between " + from + " and " + to + ")";
    std::vector<Decimal> moves;
    if (!Sums("DBA.CA_BankSums", "COAID=" + coaid,
              {{"Debit", unrecon},
               {"Credit", unrecon},
               {"Debit", cp_recon},
               {"Credit", cp_recon},
               {"Debit", cp_unrecon},
               {"Credit", cp_unrecon},
               {"Debit", recon},
               {"Credit", recon},
               {"Debit", "FMatch=1"},
               {"Credit", "FMatch=1"}},
              "Unreconciled Debit", moves))
        return false;
    t.unrecon_db = moves[0];
    t.unrecon_cr = moves[1];
    t.cp_recon_db = moves[2];
    t.cp_recon_cr = moves[3];
    t.cp_unrecon_db = moves[4];
    t.cp_unrecon_cr = moves[5];
    t.recon_db = moves[6];
    t.recon_cr = moves[7];
    // 5. The book's ending.
    t.ending = t.begin + (t.cp_recon_db + t.cp_unrecon_db) - (t.cp_recon_cr + t.cp_unrecon_cr);
    // 6. Open and ticked statement lines up to the period's end; 9. the ticked lines.
    const std::string open_lines = "(FMatch<=1 and " + dated + "BankDate<=" + to + ")";
    std::vector<Decimal> lines;
    if (!Sums("DBA.CA_StatementSums", "BankID=" + coaid,
              {{"AmountDb", open_lines},
               {"AmountCr", open_lines},
               {"AmountDb", "FMatch=1"},
               {"AmountCr", "FMatch=1"}},
              "Bank Statement Debit", lines))
        return false;
    t.statement_db = lines[0];
    t.statement_cr = lines[1];
    // 8. The statement's movement.
    t.movement_db = t.recon_db + t.statement_db;
    t.movement_cr = t.recon_cr + t.statement_cr;
    // 9.-10. The ticked nets over the whole account.
    const Decimal ticked_lines = lines[2] - lines[3];
    const Decimal ticked_moves = moves[8] - moves[9];
    t.unallocated = ticked_moves - ticked_lines;
    t.match_allowed = t.unallocated == Decimal();
    // 11. The bank's ending: its stored beginning and the period's reconciled movements.
    t.bank_ending = bank_beginning + t.recon_db - t.recon_cr;
    return true;
}

}  // namespace cb::reconciliation
