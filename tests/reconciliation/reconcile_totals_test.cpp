// The workspace's summary from the kept sums: after every kind of write the movements and
// statement lines see (the init's rows added, changed and removed, ticks, a match, its
// confirmation and reversal, statement lines entered, changed and deleted, bank dates given and
// removed, blank columns, a row moved to another account or deleted), every figure of
// ComputeTotals equals the same figure summed over the rows themselves, for both accounts, the
// periods before, of and after the workspace's and no period at all; and the kept rows equal
// the sums computed afresh. An existing database gets the sums at its next start.
#include "reconciliation/reconcile_totals.h"

#include <cctype>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/db/reconciliation_sums.h"
#include "platform/db/routines.h"
#include "platform/db/sqlite_amounts.h"
#include "platform/runtime/message.h"
#include "platform/schema/schema.h"
#include "reconcile_fixture.h"
#include "reconciliation/mt_reconcile_browse.h"

namespace cb::test {
namespace {

using cb::reconciliation::Totals;

// One period as the summary is asked for it. The two dates are either both given or both null;
// null stands for a period that was not found and reaches SQL as NULL and ComputeTotals as a
// default Date.
struct Span {
    std::int32_t period;
    const char* from;  // nullptr: no dates (a period not found)
    const char* to;
};
// The last span keeps period 314 but has no dates, so each comparison with BankDate gives NULL.
// Reconciled movements and open statement lines then count for nothing, while movements with
// Reconcile=0 are still picked by their PeriodID alone.
constexpr Span kSpans[] = {{313, "2026-01-01", "2026-01-31"},
                           {314, "2026-02-01", "2026-02-28"},
                           {315, "2026-03-01", "2026-03-31"},
                           {314, nullptr, nullptr}};

class SummarySums : public ReconcileFixture {
  protected:
    // The ASSERT leaves this helper, not the test that called it, so a caller that must stop after
    // a failed statement has to ask HasFatalFailure itself.
    void Run(const std::string& sql) {
        const cb::db::Status s = cb::db::RunOriginalSql(db_.db(), sql, nullptr);
        ASSERT_TRUE(s.ok()) << sql << ": " << s.message;
    }

    // The figures summed over the rows, by each figure's own condition.
    Totals Direct(std::int32_t account, const Span& span, Decimal bank_beginning) {
        const std::string a = std::to_string(account), p = std::to_string(span.period);
        // The dates are spliced into the SQL text as quoted literals. A missing one becomes the
        // bare word NULL, because a quoted 'NULL' would be compared as text.
        const std::string from = span.from ? "'" + std::string(span.from) + "'" : "NULL";
        const std::string to = span.to ? "'" + std::string(span.to) + "'" : "NULL";
        // Builds one SELECT with a conditional sum per figure and returns the sums in the order of
        // the list, which is what the fixed indices further down rely on. A CASE without ELSE
        // gives NULL for a row whose condition is false or NULL, sum passes over it, and coalesce
        // turns a sum over no rows into 0.
        auto sums = [&](const std::string& table, const std::string& where,
                        const std::vector<std::pair<const char*, std::string>>& figures) {
            std::string select;
            for (const auto& [column, condition] : figures)
                select += (select.empty() ? "" : ", ") + std::string("coalesce(sum(CASE WHEN ") +
                          condition + " THEN " + column + " END), 0)";
            cb::db::Rows rows;
            const std::string sql = "SELECT " + select + " FROM " + table + " WHERE " + where;
            const cb::db::Status s = db_.db().Query(sql, {}, rows);
            EXPECT_TRUE(s.ok()) << sql << ": " << s.message;
            std::vector<Decimal> out;
            for (std::size_t i = 0; i < figures.size(); ++i) {
                // After a failed query there is no row to index. The failure is already recorded
                // above, and zeros keep the result as long as the list of figures.
                const cb::db::AmountRead r = rows.rows.empty()
                                                 ? cb::db::AmountRead{Decimal(), ""}
                                                 : cb::db::AmountFromSql(rows.rows[0][i]);
                EXPECT_TRUE(r.amount) << r.error;
                out.push_back(r.amount.value_or(Decimal()));
            }
            return out;
        };
        // Outstanding at the end of the period: not reconciled, or reconciled with a bank date
        // after that end. A row with Reconcile=1, PeriodID 314 and BankDate 2026-03-02 is
        // outstanding for February, but for March it counts as reconciled.
        const std::string unrecon = "((Reconcile=0 AND PeriodID<=" + p +
                                    ") OR (Reconcile=1 AND PeriodID<=" + p + " AND BankDate>" + to +
                                    "))";
        const std::string cp_recon =
            "(Reconcile=1 AND PeriodID=" + p + " AND BankDate BETWEEN " + from + " AND " + to + ")";
        // The same two ways of being outstanding, for the period's own rows instead of all rows up
        // to it. A reconciled row whose bank date lies before the period's first day is in neither
        // this figure nor cp_recon.
        const std::string cp_unrecon = "((Reconcile=0 AND PeriodID=" + p +
                                       ") OR (Reconcile=1 AND PeriodID=" + p + " AND BankDate>" +
                                       to + "))";
        // No PeriodID here: the bank date alone places the movement, so a January voucher that the
        // bank booked in February belongs to February.
        const std::string recon = "(Reconcile=1 AND BankDate BETWEEN " + from + " AND " + to + ")";
        // Debit stands at the even indices and Credit at the odd ones. The last pair, m[8] and
        // m[9], sums the ticked rows of the account whatever their period or bank date.
        const std::vector<Decimal> m = sums("CA_BANKBALANCE", "COAID=" + a,
                                            {{"Debit", unrecon},
                                             {"Credit", unrecon},
                                             {"Debit", cp_recon},
                                             {"Credit", cp_recon},
                                             {"Debit", cp_unrecon},
                                             {"Credit", cp_unrecon},
                                             {"Debit", recon},
                                             {"Credit", recon},
                                             {"Debit", "FMatch=1"},
                                             {"Credit", "FMatch=1"}});
        // There is no lower bound, so open lines of earlier periods are carried along, and the
        // last day of the period is included. A line with a blank FMatch or a blank BankDate is
        // left out.
        const std::string open = "(FMatch<=1 AND BankDate<=" + to + ")";
        const std::vector<Decimal> l = sums("CA_BANKSTATEMENT", "BankID=" + a,
                                            {{"AmountDb", open},
                                             {"AmountCr", open},
                                             {"AmountDb", "FMatch=1"},
                                             {"AmountCr", "FMatch=1"}});
        // The condition 1=1 takes all the header rows of the account and period, so several rows
        // are added up and a missing header gives 0.
        const std::vector<Decimal> b =
            sums("VCA_BOOKHEADER", "COAID=" + a + " AND PeriodID=" + p, {{"Beginning", "1=1"}});
        Totals t;
        t.begin = b[0];
        t.unrecon_db = m[0];
        t.unrecon_cr = m[1];
        t.cp_recon_db = m[2];
        t.cp_recon_cr = m[3];
        t.cp_unrecon_db = m[4];
        t.cp_unrecon_cr = m[5];
        t.recon_db = m[6];
        t.recon_cr = m[7];
        // The book's ending uses the current period's figures alone. Adding unrecon_db or
        // unrecon_cr would count again what earlier periods left outstanding and the beginning
        // already holds.
        t.ending = t.begin + (t.cp_recon_db + t.cp_unrecon_db) - (t.cp_recon_cr + t.cp_unrecon_cr);
        t.statement_db = l[0];
        t.statement_cr = l[1];
        t.movement_db = t.recon_db + t.statement_db;
        t.movement_cr = t.recon_cr + t.statement_cr;
        // Net ticked movements less net ticked statement lines. A net of 155 on both sides gives 0
        // and allows the match; with nothing ticked the result is 0 as well, so match_allowed is
        // true then too.
        t.unallocated = (m[8] - m[9]) - (l[2] - l[3]);
        t.match_allowed = t.unallocated == Decimal();
        // The bank's beginning is handed in by the caller, not read from a table, so both
        // computations must get the same value for this figure to be comparable.
        t.bank_ending = bank_beginning + t.recon_db - t.recon_cr;
        return t;
    }

    // Every figure of ComputeTotals beside the direct one, for both accounts and every span.
    void ExpectFiguresAsDirect(const std::string& after) {
        const Decimal bank_beginning = Decimal::Parse("1000.5");
        for (const std::int32_t account : {1103, 1104}) {
            for (const Span& span : kSpans) {
                SCOPED_TRACE(after + ": account " + std::to_string(account) + ", period " +
                             std::to_string(span.period) + (span.from ? "" : " without dates"));
                Totals kept;
                const cb::Date from = span.from ? *cb::Date::TryParseIso(span.from) : cb::Date();
                const cb::Date to = span.to ? *cb::Date::TryParseIso(span.to) : cb::Date();
                // A failed read ends the whole comparison here: the figures in kept would mean
                // nothing, and the spans still to come are skipped.
                ASSERT_TRUE(cb::reconciliation::ComputeTotals(account, span.period, from, to,
                                                              bank_beginning, kept));
                const Totals direct = Direct(account, span, bank_beginning);
                // In each pair the value from the kept sums comes first and the one summed over
                // the rows second; the name tells which figure differs when one fails.
                const std::pair<const char*, std::pair<Decimal, Decimal>> figures[] = {
                    {"begin", {kept.begin, direct.begin}},
                    {"unrecon_db", {kept.unrecon_db, direct.unrecon_db}},
                    {"unrecon_cr", {kept.unrecon_cr, direct.unrecon_cr}},
                    {"cp_recon_db", {kept.cp_recon_db, direct.cp_recon_db}},
                    {"cp_recon_cr", {kept.cp_recon_cr, direct.cp_recon_cr}},
                    {"cp_unrecon_db", {kept.cp_unrecon_db, direct.cp_unrecon_db}},
                    {"cp_unrecon_cr", {kept.cp_unrecon_cr, direct.cp_unrecon_cr}},
                    {"ending", {kept.ending, direct.ending}},
                    {"statement_db", {kept.statement_db, direct.statement_db}},
                    {"statement_cr", {kept.statement_cr, direct.statement_cr}},
                    {"recon_db", {kept.recon_db, direct.recon_db}},
                    {"recon_cr", {kept.recon_cr, direct.recon_cr}},
                    {"movement_db", {kept.movement_db, direct.movement_db}},
                    {"movement_cr", {kept.movement_cr, direct.movement_cr}},
                    {"unallocated", {kept.unallocated, direct.unallocated}},
                    {"bank_ending", {kept.bank_ending, direct.bank_ending}}};
                for (const auto& [name, pair] : figures)
                    EXPECT_EQ(pair.first.ToString(), pair.second.ToString()) << name;
                EXPECT_EQ(kept.match_allowed, direct.match_allowed);
            }
        }
    }

    // Both tables of kept sums as one list of texts. The ORDER BY over the grouping columns makes
    // two readings comparable element by element, and the prefix keeps a statement row from
    // passing for a movement row. Counted is part of the text, so a wrong count fails even where
    // the amounts agree.
    std::vector<std::string> KeptRows() {
        std::vector<std::string> out = Query(
            "SELECT COAID, Reconcile, PeriodID, HasPeriod, BankDate, HasDate, FMatch, Counted, "
            "Debit, Credit FROM CA_BANKSUMS ORDER BY COAID, Reconcile, PeriodID, HasPeriod, "
            "BankDate, HasDate, FMatch");
        for (const std::string& row :
             Query("SELECT BankID, FMatch, BankDate, HasDate, Counted, AmountDb, AmountCr FROM "
                   "CA_STATEMENTSUMS ORDER BY BankID, FMatch, BankDate, HasDate"))
            out.push_back("statement " + row);
        return out;
    }

    // The kept rows are what summing the rows afresh gives.
    void ExpectKeptAsRefilled(const std::string& after) {
        // Read before the refill, which overwrites these rows; read later, the refill would be
        // compared with itself.
        const std::vector<std::string> kept = KeptRows();
        // Nothing commits this guard, so its end undoes the refill. The second reading has to
        // happen while it is still open.
        cb::db::TransactionGuard guard(db_.db());
        const cb::db::Status s = cb::db::RefillReconciliationSums(db_.db());
        ASSERT_TRUE(s.ok()) << s.message;
        EXPECT_EQ(kept, KeptRows()) << after;
        // The refill is thrown away: the triggers' rows stay what the next case builds on.
    }

    // Bank 1103: receipts and disbursements of January to March, some with a bank date inside
    // or after their period or a period later; statement lines of both banks.
    void Company() {
        // The first argument is the CATRSys that the later cases use to change a voucher. Between
        // them the vouchers cover no bank date, one inside the period (2), one after it (4, 6),
        // and an amount with four decimals (6).
        Voucher(1, "BR-01", "BR", 313, "2026-01-20", "C", "100");
        Voucher(2, "BR-02", "BR", 314, "2026-02-05", "C", "250.5", "2026-02-06");
        Voucher(3, "BD-03", "BD", 314, "2026-02-10", "D", "75.25");
        Voucher(4, "BR-04", "BR", 314, "2026-02-15", "C", "40", "2026-03-02");
        Voucher(5, "BR-05", "BR", 315, "2026-03-03", "C", "60");
        Voucher(6, "BD-06", "BD", 313, "2026-01-25", "D", "30.0001", "2026-02-01");
        // These lines repeat the amounts of vouchers 2, 3, 5 and 1, in that order, so that later
        // cases can tick a movement and a line that balance. Vouchers 4 and 6 have no counterpart.
        Line(1, "2026-02-06", 1, "250.5");
        Line(2, "2026-02-11", 0, "75.25");
        Line(3, "2026-03-05", 1, "60");
        Line(4, "2026-01-30", 1, "100");
        // Gives account 1104 a figure of its own from the start; otherwise a sum that mixed up the
        // two accounts could go unnoticed there for longer.
        Exec(
            "INSERT INTO CA_BANKSTATEMENT (Sys, BankID, BankType, BankDate, Remark1, Remark2, "
            "AmountDb, AmountCr, FMatch, AccountCode) VALUES (9, 1104, 1, '2026-02-03', 'other', "
            "'', 12, 0, 0, '1104.01')");
    }
};

TEST_F(SummarySums, EveryFigureEqualsTheRowsSumsAfterEveryKindOfWrite) {
    Company();
    // The cases share one database and run in this order, each on what the earlier ones left.
    // Moving or dropping one changes the rows, amounts and match numbers that the later ones count
    // on.
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"nothing held yet", [] {}},
        {"first init", [&] { Run("NoResultCall DBA.CA_ReconciliationInit(1103, 314)"); }},
        {"init of the later period",
         [&] { Run("NoResultCall DBA.CA_ReconciliationInit(1103, 315)"); }},
        {"a voucher added, init",
         [&] {
             Voucher(7, "BR-07", "BR", 314, "2026-02-20", "C", "55");
             Run("NoResultCall DBA.CA_ReconciliationInit(1103, 314)");
         }},
        {"a voucher's amount changed, init",
         [&] {
             Exec(
                 "UPDATE CATRDTL SET Amount = 80.125, AmountCA = 80.125, Amount1 = 80.125 "
                 "WHERE CATRSys = 3");
             Run("NoResultCall DBA.CA_ReconciliationInit(1103, 314)");
         }},
        {"a voucher unapproved and voided, init",
         [&] {
             // Voucher 5 belongs to period 315, so the init that has to notice its change is the
             // one for 315.
             Exec("UPDATE CATRHDR SET Approved = 0 WHERE CATRSys = 5");
             Exec("UPDATE CATRHDR SET Void_ = 1 WHERE CATRSys = 5");
             Run("NoResultCall DBA.CA_ReconciliationInit(1103, 315)");
         }},
        {"ticked",
         [&] {
             // One tick on each side, with amounts that no longer agree (80.125 and 75.25), so the
             // two do not cancel out in unallocated.
             Exec("UPDATE CA_BANKBALANCE SET FMatch = 1 WHERE Sys = 3");
             Exec("UPDATE CA_BANKSTATEMENT SET FMatch = 1 WHERE Sys = 2");
         }},
        {"unticked",
         [&] {
             // The way back: the amounts have to leave the ticked sums again and return to where
             // they were.
             Exec("UPDATE CA_BANKBALANCE SET FMatch = 0 WHERE Sys = 3");
             Exec("UPDATE CA_BANKSTATEMENT SET FMatch = 0 WHERE Sys = 2");
         }},
        {"two pairs ticked and matched",
         [&] {
             Exec("UPDATE CA_BANKBALANCE SET FMatch = 1 WHERE Sys IN (1, 7)");
             Line(5, "2026-02-21", 1, "55");
             Exec("UPDATE CA_BANKSTATEMENT SET FMatch = 1 WHERE Sys IN (4, 5)");
             Run("NoResultCall DBA.CA_ReconcileMatch(1103)");
         }},
        {"confirmed", [&] { Run("NoResultCall DBA.CA_ReconcileConfirm(1103)"); }},
        {"a match reversed",
         [&] {
             Exec("UPDATE CA_BANKSTATEMENT SET FMatch = 1 WHERE Sys = 2");
             Exec(
                 "UPDATE CATRDTL SET Amount = 75.25, AmountCA = 75.25, Amount1 = 75.25 "
                 "WHERE CATRSys = 3");
             Run("NoResultCall DBA.CA_ReconciliationInit(1103, 314)");
             Exec("UPDATE CA_BANKBALANCE SET FMatch = 1 WHERE Sys = 3");
             Run("NoResultCall DBA.CA_ReconcileMatch(1103)");
             Run("NoResultCall DBA.CA_ReconcileReverse(1103, 'M000000002')");
         }},
        {"statement lines added",
         [&] {
             Line(6, "2026-02-28", 0, "19.99");
             Line(7, "2026-03-01", 1, "1.01");
             Exec(
                 "INSERT INTO CA_BANKSTATEMENT (Sys, BankID, BankType, BankDate, Remark1, "
                 "Remark2, AmountDb, AmountCr, FMatch, AccountCode) VALUES (8, 1103, 1, NULL, "
                 "'no date', '', 7, NULL, 1, '1103.01')");
         }},
        {"statement lines changed",
         [&] {
             // One column at a time: the amount, the date across a month's end, the bank, FMatch
             // to blank, and a date where there was none. The last update touches nothing that is
             // summed and must leave the kept rows as they are.
             Exec("UPDATE CA_BANKSTATEMENT SET AmountCr = 20.5 WHERE Sys = 6");
             Exec("UPDATE CA_BANKSTATEMENT SET BankDate = '2026-02-27' WHERE Sys = 7");
             Exec("UPDATE CA_BANKSTATEMENT SET BankID = 1104 WHERE Sys = 3");
             Exec("UPDATE CA_BANKSTATEMENT SET FMatch = NULL WHERE Sys = 1");
             Exec("UPDATE CA_BANKSTATEMENT SET BankDate = '2026-02-10' WHERE Sys = 8");
             Exec("UPDATE CA_BANKSTATEMENT SET Remark1 = 'only the remark' WHERE Sys = 2");
         }},
        {"statement lines deleted",
         [&] { Exec("DELETE FROM CA_BANKSTATEMENT WHERE Sys IN (6, 9)"); }},
        {"bank dates given and removed",
         [&] {
             // A date given, one taken away by NULL, and one put on the last day of March, which
             // BETWEEN still counts as inside that period.
             Run("NoResultCall DBA.CA_ReconcileBankDate('JKT', 3, '2026-02-12', 2)");
             Run("NoResultCall DBA.CA_ReconcileBankDate('JKT', 4, NULL, 2)");
             Run("NoResultCall DBA.CA_ReconcileBankDate('JKT', 6, '2026-03-31', 2)");
         }},
        {"blank columns",
         [&] {
             // A blank Reconcile equals neither 0 nor 1, which takes the row out of the reconciled
             // and the outstanding figures. A blank PeriodID takes it out of those that ask for a
             // period, yet its tick still counts in unallocated and its bank date can still place
             // it in recon. A blank Debit adds nothing.
             Exec("UPDATE CA_BANKBALANCE SET Reconcile = NULL WHERE Sys = 6");
             Exec("UPDATE CA_BANKBALANCE SET PeriodID = NULL, FMatch = 1 WHERE Sys = 2");
             Exec("UPDATE CA_BANKBALANCE SET FMatch = NULL, Debit = NULL WHERE Sys = 4");
         }},
        {"a row moved to another account and one to none",
         [&] {
             // The amounts must leave 1103 and appear under 1104. With a blank COAID they must
             // appear under neither account, since NULL equals no number.
             Exec("UPDATE CA_BANKBALANCE SET COAID = 1104 WHERE Sys = 3");
             Exec("UPDATE CA_BANKBALANCE SET COAID = NULL WHERE Sys = 6");
         }},
        {"rows deleted", [&] { Exec("DELETE FROM CA_BANKBALANCE WHERE Sys IN (2, 6)"); }},
    };
    for (const auto& [after, write] : cases) {
        write();
        // A write that failed has only left its own helper. Going on would compare figures for a
        // state that the later cases do not expect.
        if (HasFatalFailure()) return;
        ExpectFiguresAsDirect(after);
        ExpectKeptAsRefilled(after);
    }
    // The writes reached the figures: the rows moved between the kept rows, not only counted.
    EXPECT_EQ(Query("SELECT count(*) FROM CA_BANKBALANCE WHERE FMatch = 3"),
              (std::vector<std::string>{"2"}));
}

// A database made before the sums were kept gets them at its next start, from the rows as they
// stand; a start after that changes nothing.
TEST_F(SummarySums, AnExistingDatabaseGetsTheSumsAtItsNextStart) {
    Company();
    Run("NoResultCall DBA.CA_ReconciliationInit(1103, 314)");
    Exec("UPDATE CA_BANKBALANCE SET FMatch = 1 WHERE Sys = 3");
    const std::vector<std::string> kept = KeptRows();
    // With no kept rows at this point, emptying the tables and filling them again would prove
    // nothing.
    ASSERT_FALSE(kept.empty());
    const bool pg = db_.db().engine() == cb::db::Engine::Postgres;
    for (const char* table : {"CA_BANKBALANCE", "CA_BANKSTATEMENT"}) {
        for (const char* event : {"ADDED", "REMOVED", "CHANGED"}) {
            // Gives names such as CA_BANKBALANCE_SUMS_ADDED, six in all. They have to match the
            // names the schema creates, or the drop fails.
            std::string name = std::string(table) + "_SUMS_" + event;
            if (pg) {
                // PostgreSQL wants the table named in DROP TRIGGER, SQLite takes the trigger's
                // name alone. The cast to unsigned char is needed because tolower is undefined for
                // negative values.
                for (char& c : name)
                    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                Exec("DROP TRIGGER " + name + " ON " + table);
            } else {
                Exec("DROP TRIGGER " + name);
            }
        }
    }
    // The triggers are gone by now, so the two tables stay empty whatever is written next, as in a
    // database that never kept sums.
    Exec("DELETE FROM CA_BANKSUMS; DELETE FROM CA_STATEMENTSUMS");
    // Written while the sums were not kept: the start's fill counts them.
    Exec("UPDATE CA_BANKSTATEMENT SET FMatch = 1 WHERE Sys = 2");
    // CreateSchema is what a start runs: here it has to find the sums empty, fill them and put the
    // triggers back.
    cb::db::Status s = cb::db::CreateSchema(db_.db());
    ASSERT_TRUE(s.ok()) << s.message;
    const std::vector<std::string> filled = KeptRows();
    EXPECT_NE(filled, kept);
    ExpectKeptAsRefilled("the start's fill");
    ExpectFiguresAsDirect("the start's fill");
    // Run again on filled tables: a fill that added to what is there would double the sums.
    s = cb::db::CreateSchema(db_.db());
    ASSERT_TRUE(s.ok()) << s.message;
    EXPECT_EQ(KeptRows(), filled);
    // The triggers are back.
    Exec("UPDATE CA_BANKSTATEMENT SET FMatch = 0 WHERE Sys = 2");
    ExpectKeptAsRefilled("a write after the start");
    EXPECT_NE(KeptRows(), filled);
}

// A kept sum the summary cannot read is said with the driver's message: Match stays off.
TEST_F(SummarySums, AFailedReadOfTheKeptSumsIsSaidAndKeepsMatchOff) {
    Company();
    Run("NoResultCall DBA.CA_ReconciliationInit(1103, 314)");
    // The statement sums go while the movement sums stay, so the reading fails partway through the
    // summary, at its first statement figure.
    Exec("DROP TABLE CA_STATEMENTSUMS");
    // The steps are laid down before the window runs: OK answers the message about the failed
    // read, then the Match button is looked at, then the window is left.
    h_.On("MT_ReconcileBrowse")
        .Answer(cb::kButtonOk)
        .Check([](const WindowView& w) { EXPECT_TRUE(w.Disabled("?MATCH")); })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_ReconcileBrowse));
    // One message, although more than one statement figure depends on the missing table.
    ASSERT_EQ(h_.Messages().size(), 1u);
    // rfind from position 0 tests for a beginning. What follows the label is the driver's own
    // text, which differs between the engines, so it is not compared.
    EXPECT_EQ(h_.Messages()[0].request.text.rfind("Bank Statement Debit : ", 0), 0u)
        << h_.Messages()[0].request.text;
}

}  // namespace
}  // namespace cb::test
