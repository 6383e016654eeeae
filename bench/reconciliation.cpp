// The reconciliation workspace MT_ReconcileBrowse on the headless display over one bank account
// with N statement lines and N bank transactions (approved receipts and disbursements of one
// period): the init of a first opening and of a later one, the opening, a tick, Page Down in
// each list, a tab change and back, Match of 1,000 ticked pairs and the init after it; each
// step beside a plain statement reading the same page (or what the init reads) on a connection
// of its own. A step is the time between the checks that surround it in the window's script:
// the event through the display, the window's work and the refresh. Then the routines alone on
// the same 1,000 pairs: the match reversed, matched again and confirmed, one call each.
//
// bench_reconciliation [rows]; 100,000 without an argument. On the server with
// CB_TEST_ENGINE=postgres and CB_TEST_PG, as the tests take them.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/access/access.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/tables/ca_accounts.h"
#include "platform/db/book_totals.h"
#include "platform/db/reconciliation_routines.h"
#include "platform/db/reconciliation_sums.h"
#include "platform/db/routines.h"
#include "platform/db/sqlite_checkpoint.h"
#include "platform/runtime/keycodes.h"
#include "platform/schema/all.h"
#include "reconciliation/mt_reconcile_browse.h"
#include "support/fixtures/temp_database.h"
#include "support/harness/harness.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

void Exec(cb::db::Connection& db, const std::string& sql) {
    const cb::db::Status s = db.ExecBatch(sql);
    if (!s.ok()) std::printf("%s\n  %s\n", sql.c_str(), s.message.c_str());
}

// N vouchers of bank 1103 in period 314 (every tenth a disbursement) and N statement lines.
void Fill(cb::db::Connection& db, int n) {
    Exec(db, R"sql(
INSERT INTO GLCOA (COAID, Code, LongDesc, CurrencyID, EntityID) VALUES (1103, '1103.01', 'Bank BCA', 'IDR', 'E01');
INSERT INTO CACASHACCOUNTS (COAID, No_, CB_, Code) VALUES (1103, 1, 2, '1103.01');
INSERT INTO CATRTYPE (TrType, COAID, DocType) VALUES ('BR', 1103, '3'), ('BD', 1103, '4');
INSERT INTO QYPERIOD (PeriodID, Description, StartDate, EndDate) VALUES
  (313, 'January', '2026-01-01', '2026-01-31'), (314, 'February', '2026-02-01', '2026-02-28');
)sql");
    const bool pg = db.engine() == cb::db::Engine::Postgres;
    const std::string count = std::to_string(n);
    // The numbers 1..N as k(i), a voucher number and a date of February from i.
    const std::string numbers =
        pg ? " FROM generate_series(1, " + count + ") AS k(i)"
           : " FROM (WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < " +
                 count + ") SELECT i FROM k) k";
    const std::string number = pg ? "'B' || lpad(i::text, 8, '0')" : "'B' || printf('%08d', i)";
    const std::string date =
        pg ? "DATE '2026-02-01' + (i % 28)" : "date('2026-02-01', '+' || (i % 28) || ' days')";
    Exec(db, "BEGIN");
    // On the server the rows' triggers (a function call each) would take minutes: they are set
    // aside for the fill, and the book's kept totals and movement key and the summary's sums filled
    // once after it.
    if (pg) Exec(db, "SET LOCAL session_replication_role = replica");
    Exec(db,
         "INSERT INTO CATRHDR (SiteID, CATRSys, TrNo, ManualRef, TrDate, TrType, DocType, "
         "PeriodID, EntityID, Approved, Void_, Reconciled, OrgTRNo) SELECT 'JKT', i, " +
             number + ", '', " + date +
             ", CASE WHEN i % 10 = 0 THEN 'BD' ELSE 'BR' END, CASE WHEN i % 10 = 0 THEN '4' ELSE "
             "'3' END, 314, 'E01', 1, 0, 0, ''" +
             numbers);
    Exec(db,
         "INSERT INTO CATRDTL (SiteID, CATRSys, CA_DetSys, COAID, DC, Amount, AmountCA, "
         "Amount1, Amount2) SELECT 'JKT', i, 1, 5001, CASE WHEN i % 10 = 0 THEN 'D' ELSE 'C' "
         "END, 1000 + i % 500, 1000 + i % 500, 1000 + i % 500, 0" +
             numbers);
    Exec(db,
         "INSERT INTO CA_BANKSTATEMENT (Sys, BankID, BankType, BankDate, Remark1, Remark2, "
         "AmountDb, AmountCr, FMatch, AccountCode) SELECT i, 1103, CASE WHEN i % 10 = 0 THEN "
         "0 ELSE 1 END, " +
             date +
             ", 'line ' || i, '', CASE WHEN i % 10 = 0 THEN 0 ELSE 1000 + i % 500 END, CASE WHEN "
             "i % 10 = 0 THEN 1000 + i % 500 ELSE 0 END, 0, '1103.01'" +
             numbers);
    if (pg) {
        for (auto refill : {cb::db::RefillBookTotals, cb::db::RefillBookMovements,
                            cb::db::RefillReconciliationSums}) {
            if (const cb::db::Status s = refill(db); !s.ok())
                std::printf("%s\n", s.message.c_str());
        }
    }
    Exec(db, "COMMIT");
    if (pg) Exec(db, "ANALYZE");
}

// A plain statement on a connection of its own, every value read.
double Plain(cb::db::Connection& db, const std::string& sql) {
    const auto t0 = Clock::now();
    cb::db::Rows rows;
    const cb::db::Status s = db.Query(sql, {}, rows);
    if (!s.ok()) std::printf("plain: %s\n", s.message.c_str());
    return Ms(t0, Clock::now());
}

// On the server: where its log is now, in bytes.
long long ServerLogAt(cb::db::Connection& db) {
    if (db.engine() != cb::db::Engine::Postgres) return 0;
    cb::db::Rows rows;
    if (!db.Query("SELECT pg_wal_lsn_diff(pg_current_wal_insert_lsn(), '0/0')::bigint", {}, rows)
             .ok() ||
        rows.rows.empty())
        return 0;
    return cb::db::WholeNumber(rows.rows[0][0]).value_or(0);
}

// One routine called as the windows call it, timed; on the server with the bytes its log
// took (the work of the writes, which the machine's load does not change).
void Call(cb::db::Connection& db, const char* which, const std::string& call) {
    const long long log_before = ServerLogAt(db);
    const auto t0 = Clock::now();
    const cb::db::Status s = cb::db::RunOriginalSql(db, call, nullptr);
    if (!s.ok()) std::printf("%s\n", s.message.c_str());
    const double ms = Ms(t0, Clock::now());
    if (db.engine() == cb::db::Engine::Postgres)
        std::printf("%-34s %9.1f ms (server log %lld kB)\n", which, ms,
                    (ServerLogAt(db) - log_before) / 1024);
    else
        std::printf("%-34s %9.1f ms\n", which, ms);
}

// On the server: how many voucher header rows were rewritten since the last call, and how many
// of them as a HOT update (the new version on its page, no index entry); the counts the server
// keeps, flushed first (they are kept per session and sent at its next idle moment).
void HeaderUpdates(cb::db::Connection& db) {
    if (db.engine() != cb::db::Engine::Postgres) return;
    static long long last_updated = 0, last_hot = 0;
    cb::db::Rows rows;
    (void)db.Query("SELECT pg_stat_force_next_flush()", {}, rows);
    rows = {};
    if (!db.Query("SELECT n_tup_upd, n_tup_hot_upd FROM pg_stat_user_tables WHERE relid = "
                  "to_regclass('catrhdr')",
                  {}, rows)
             .ok() ||
        rows.rows.empty())
        return;
    const long long updated = cb::db::WholeNumber(rows.rows[0][0]).value_or(0);
    const long long hot = cb::db::WholeNumber(rows.rows[0][1]).value_or(0);
    std::printf("  voucher headers rewritten %lld, HOT %lld\n", updated - last_updated,
                hot - last_hot);
    last_updated = updated;
    last_hot = hot;
}

void Init(cb::db::Connection& db, const char* which) {
    Call(db, which, "NoResultCall DBA.CA_ReconciliationInit(1103, 314)");
}

}  // namespace

int main(int argc, char** argv) {
    const int n = argc > 1 ? std::atoi(argv[1]) : 100'000;
    cb::testing::TempDatabase temp;
    cb::db::Connection& db = temp.db();
    cb::db::RegisterReconciliationRoutines();
    const auto t0 = Clock::now();
    Fill(db, n);
    std::printf("filled %d vouchers and %d statement lines in %.1f s\n", n, n,
                Ms(t0, Clock::now()) / 1000);
    std::unique_ptr<cb::db::Connection> plain = temp.OpenSecond();
    std::printf("engine: %s\n", db.engine() == cb::db::Engine::Postgres ? "PostgreSQL" : "SQLite");

    // The init: a first one writes every movement, a later one finds nothing changed.
    Init(db, "init, first opening");
    // The server plans by its statistics: brought up to date over the rows the first init
    // wrote, as its autovacuum does soon after.
    if (db.engine() == cb::db::Engine::Postgres) Exec(db, "ANALYZE");
    Init(db, "init, later opening");
    // Ticked pairs for Match: 1,000 receipts with their statement lines.
    Exec(db,
         "UPDATE CA_BANKBALANCE SET FMatch = 1 WHERE Sys IN (SELECT Sys FROM CA_BANKBALANCE WHERE "
         "Sys % 10 <> 0 ORDER BY Sys LIMIT 1000)");
    Exec(db,
         "UPDATE CA_BANKSTATEMENT SET FMatch = 1 WHERE Sys IN (SELECT Sys FROM CA_BANKSTATEMENT "
         "WHERE Sys % 10 <> 0 ORDER BY Sys LIMIT 1000)");

    cb::access::Logout();
    cb::access::AddUser(db, {"CLERK", "Carl", "Clerk", 1, 0}, "clerk-pw");
    cb::access::SetRights(db, "RecConfirm", "CLERK", 0xFFF);
    cb::access::Login("CLERK", "clerk-pw");
    GLO.CURRENTPERIOD = 314;
    GLO.ENTITY1 = "E01";
    GLO.ENTITY2 = "E01";
    CAC3.COAID = 1103;

    std::vector<std::pair<const char*, Clock::time_point>> marks;
    auto mark = [&marks](const char* step) {
        return
            [&marks, step](const cb::test::WindowView&) { marks.emplace_back(step, Clock::now()); };
    };
    cb::test::Harness h;
    h.On("MT_ReconcileBrowse")
        .Check(mark("open"))
        .DoubleClick("?LIST:2", 2)
        .Check(mark("tick"))
        .DoubleClick("?LIST:2", 2)
        .Check(mark("tick again"))
        .Key("?LIST:2", cb::kPgDnKey)
        .Check(mark("page down, transactions"))
        .Key("?LIST", cb::kPgDnKey)
        .Check(mark("page down, statement"))
        .ChooseTab("?SHEET", 2)
        .Check(mark("tab change"))
        .ChooseTab("?SHEET", 1)
        .Check(mark("tab change back"))
        .Press("?MATCH")
        .Check(mark("match of 1,000 pairs"))
        .Press("?EXIT");
    const auto start = Clock::now();
    if (!h.Run(MT_ReconcileBrowse)) std::printf("the window's script failed\n");
    auto before = start;
    for (const auto& [step, at] : marks) {
        std::printf("%-34s %9.1f ms\n", step, Ms(before, at));
        before = at;
    }
    {
        cb::db::Rows rows;
        (void)db.Query(
            "SELECT (SELECT count(*) FROM CA_BANKBALANCE WHERE FMatch = 2), (SELECT count(*) FROM "
            "CA_BANKCHANGE)",
            {}, rows);
        if (!rows.rows.empty())
            std::printf("matched %s, noted %s\n", cb::db::ValueText(rows.rows[0][0]).c_str(),
                        cb::db::ValueText(rows.rows[0][1]).c_str());
    }
    // The match's bank dates are its movements' already: nothing is noted for the next opening.
    Init(db, "init after the match");
    Init(db, "init, nothing changed again");
    // The routines alone on the same 1,000 pairs, three rounds (the machine's load shows in
    // the spread): the match undone, the next init, the pairs ticked again and matched (the
    // identifier is the first again, none being stored); at the end the match confirmed.
    HeaderUpdates(db);
    for (int round = 1; round <= 3; ++round) {
        Call(db, "reverse of 1,000 pairs (routine)",
             "NoResultCall DBA.CA_ReconcileReverse(1103, 'M000000001')");
        HeaderUpdates(db);
        Init(db, "init after the reversal");
        Exec(db,
             "UPDATE CA_BANKBALANCE SET FMatch = 1 WHERE Sys IN (SELECT Sys FROM CA_BANKBALANCE "
             "WHERE Sys % 10 <> 0 ORDER BY Sys LIMIT 1000)");
        Exec(db,
             "UPDATE CA_BANKSTATEMENT SET FMatch = 1 WHERE Sys IN (SELECT Sys FROM "
             "CA_BANKSTATEMENT WHERE Sys % 10 <> 0 ORDER BY Sys LIMIT 1000)");
        Call(db, "match of 1,000 pairs (routine)", "NoResultCall DBA.CA_ReconcileMatch(1103, 314)");
        HeaderUpdates(db);
        Init(db, "init after the match");
    }
    Call(db, "confirm of 1,000 pairs (routine)", "NoResultCall DBA.CA_ReconcileConfirm(1103)");
    // Plain statements: a page of each list in its order and what the init and summary read.
    const std::pair<const char*, const char*> plains[] = {
        {"plain page, transactions",
         "SELECT * FROM CA_BANKBALANCE WHERE COAID = 1103 AND Reconcile = 0 AND PeriodID <= 314 "
         "ORDER BY TrDate, SiteID, Sys LIMIT 20"},
        {"plain page, statement",
         "SELECT * FROM CA_BANKSTATEMENT WHERE BankID = 1103 AND FMatch <= 1 AND BankDate <= "
         "'2026-02-28' ORDER BY Sys LIMIT 20"},
        {"plain page, reconciled transactions",
         "SELECT * FROM CA_BANKBALANCE WHERE COAID = 1103 AND EntityID >= 'E01' AND EntityID <= "
         "'E01' AND Reconcile = 1 AND BankDate >= '2026-02-01' AND BankDate <= '2026-02-28' ORDER "
         "BY TrDate, SiteID, Sys LIMIT 20"},
        {"plain page, matched statement",
         "SELECT * FROM CA_BANKSTATEMENT WHERE BankDate <= '2026-02-28' AND BankID = 1103 AND "
         "FMatch IN (2, 3) AND BankDate >= '2026-02-01' ORDER BY Sys LIMIT 20"},
        {"plain movements (first init's read)",
         "SELECT v.SiteID, v.Sys, v.EntityID, v.PeriodID, v.TrDate, v.TrNo, v.ManualRef, "
         "v.OrgTrNo, v.Debit, v.Credit, v.Reconciled, v.BankDate FROM VCA_BOOKDETAIL v WHERE "
         "v.COAID = 1103 AND v.Approved = 1"},
        {"plain held rows (first init's read)", "SELECT * FROM CA_BANKBALANCE WHERE COAID = 1103"},
        {"plain notes (a later init's read)",
         "SELECT SiteID, Sys, Changes FROM CA_BANKCHANGE WHERE COAID = 1103"},
        {"plain book beginning",
         "SELECT sum(Beginning) FROM VCA_BOOKHEADER WHERE COAID = 1103 AND PeriodID = 314"},
        {"plain unreconciled sum",
         "SELECT sum(Debit) FROM CA_BANKBALANCE WHERE COAID = 1103 AND ((Reconcile = 0 AND "
         "PeriodID <= 314) OR (Reconcile = 1 AND PeriodID <= 314 AND BankDate > '2026-02-28'))"},
        {"plain ticked sums",
         "SELECT sum(Debit), sum(Credit) FROM CA_BANKBALANCE WHERE COAID = 1103 AND FMatch = 1"},
    };
    for (const auto& [what, sql] : plains)
        std::printf("%-34s %9.1f ms\n", what, Plain(*plain, sql));
    // A voucher written as the forms write one, 1,000 times (each header and its line in a
    // transaction of its own): what the header's storage costs a writer.
    {
        const auto w0 = Clock::now();
        for (int i = 1; i <= 1000; ++i) {
            const std::string sys = std::to_string(n + i);
            Exec(db, "BEGIN");
            Exec(db,
                 "INSERT INTO CATRHDR (SiteID, CATRSys, TrNo, ManualRef, TrDate, TrType, DocType, "
                 "PeriodID, EntityID, Approved, Void_, Reconciled, OrgTRNo) VALUES ('JKT', " +
                     sys + ", 'W" + sys +
                     "', '', '2026-02-27', 'BR', '3', 314, 'E01', 1, 0, 0, '')");
            Exec(db,
                 "INSERT INTO CATRDTL (SiteID, CATRSys, CA_DetSys, COAID, DC, Amount, AmountCA, "
                 "Amount1, Amount2) VALUES ('JKT', " +
                     sys + ", 1, 5001, 'C', 10, 10, 10, 0)");
            Exec(db, "COMMIT");
        }
        std::printf("%-34s %9.3f ms\n", "a voucher written (1,000 times)",
                    Ms(w0, Clock::now()) / 1000);
    }
    if (db.engine() == cb::db::Engine::Postgres) {
        cb::db::Rows rows;
        if (db.Query("SELECT pg_relation_size(to_regclass('catrhdr')) / 8192", {}, rows).ok() &&
            !rows.rows.empty())
            std::printf("voucher header pages %s\n", cb::db::ValueText(rows.rows[0][0]).c_str());
    }
    if (db.engine() == cb::db::Engine::Sqlite) {
        // Where the log's checkpoints ran: on the program's thread, or on a commit that found
        // the log past the commits' limit (the fill and the first init write that much).
        const cb::db::CheckpointCounts c = cb::db::SqliteCheckpointCounts();
        std::printf("log checkpoints on the thread %lld, on a commit %lld\n",
                    static_cast<long long>(c.background), static_cast<long long>(c.on_commit));
    }
    plain.reset();
    cb::access::Logout();
    return 0;
}
