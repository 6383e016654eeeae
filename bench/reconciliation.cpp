// The reconciliation workspace MT_ReconcileBrowse on the headless display over one bank account
// with N statement lines and N bank transactions (approved receipts and disbursements of one
// period): the init of a first opening and of a later one, the opening, a tick, Page Down in
// each list, a tab change and back, and Match of 1,000 ticked pairs; each step beside a plain
// SQLite statement reading the same page (or, for the init and the match, doing the same
// writes) on a connection of its own. A step is the time between the checks that surround it
// in the window's script: the event through the display, the window's work and the refresh.
//
// bench_reconciliation [rows]; 100,000 without an argument. SQLite only.
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/access/access.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/tables/ca_accounts.h"
#include "platform/db/reconciliation_routines.h"
#include "platform/db/routines.h"
#include "platform/db/sqlite_functions.h"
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
    const std::string count = std::to_string(n);
    Exec(db, "BEGIN");
    Exec(db,
         "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < " + count +
             ") INSERT INTO CATRHDR (SiteID, CATRSys, TrNo, ManualRef, TrDate, TrType, DocType, "
             "PeriodID, EntityID, Approved, Void_, Reconciled, OrgTRNo) SELECT 'JKT', i, "
             "'B' || printf('%08d', i), '', date('2026-02-01', '+' || (i % 28) || ' days'), "
             "CASE WHEN i % 10 = 0 THEN 'BD' ELSE 'BR' END, CASE WHEN i % 10 = 0 THEN '4' ELSE "
             "'3' END, 314, 'E01', 1, 0, 0, '' FROM k");
    Exec(db,
         "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < " + count +
             ") INSERT INTO CATRDTL (SiteID, CATRSys, CA_DetSys, COAID, DC, Amount, AmountCA, "
             "Amount1, Amount2) SELECT 'JKT', i, 1, 5001, CASE WHEN i % 10 = 0 THEN 'D' ELSE 'C' "
             "END, 1000 + i % 500, 1000 + i % 500, 1000 + i % 500, 0 FROM k");
    Exec(db,
         "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < " + count +
             ") INSERT INTO CA_BANKSTATEMENT (Sys, BankID, BankType, BankDate, Remark1, Remark2, "
             "AmountDb, AmountCr, FMatch, AccountCode) SELECT i, 1103, CASE WHEN i % 10 = 0 THEN "
             "0 ELSE 1 END, date('2026-02-01', '+' || (i % 28) || ' days'), 'line ' || i, '', "
             "CASE WHEN i % 10 = 0 THEN 0 ELSE 1000 + i % 500 END, CASE WHEN i % 10 = 0 THEN "
             "1000 + i % 500 ELSE 0 END, 0, '1103.01' FROM k");
    Exec(db, "COMMIT");
}

double Plain(sqlite3* db, const std::string& sql) {
    const auto t0 = Clock::now();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        std::printf("plain: %s\n", sqlite3_errmsg(db));
        return 0;
    }
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(stmt); ++c) sqlite3_column_text(stmt, c);
    }
    sqlite3_finalize(stmt);
    return Ms(t0, Clock::now());
}

}  // namespace

int main(int argc, char** argv) {
    const int n = argc > 1 ? std::atoi(argv[1]) : 100'000;
    cb::testing::TempDatabase temp;
    cb::db::Connection& db = temp.db();
    cb::db::RegisterReconciliationRoutines();
    auto t0 = Clock::now();
    Fill(db, n);
    std::printf("filled %d vouchers and %d statement lines in %.1f s\n", n, n,
                Ms(t0, Clock::now()) / 1000);
    sqlite3* plain = nullptr;
    sqlite3_open_v2(temp.path().c_str(), &plain, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                    nullptr);
    cb::db::RegisterSqliteFunctions(plain);

    // The init: a first one writes every movement, a later one finds nothing changed.
    for (const char* which : {"init, first opening", "init, later opening"}) {
        t0 = Clock::now();
        const cb::db::Status s = cb::db::RunOriginalSql(
            db, "NoResultCall DBA.CA_ReconciliationInit(1103, 314)", nullptr);
        if (!s.ok()) std::printf("%s\n", s.message.c_str());
        std::printf("%-28s %9.1f ms\n", which, Ms(t0, Clock::now()));
    }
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
        std::printf("%-28s %9.1f ms\n", step, Ms(before, at));
        before = at;
    }
    // Plain statements: a page of each list in its order and the ticked sums.
    std::printf("%-28s %9.1f ms\n", "plain page, transactions",
                Plain(plain,
                      "SELECT * FROM CA_BANKBALANCE WHERE COAID = 1103 AND Reconcile = 0 AND "
                      "PeriodID <= 314 ORDER BY TrDate, SiteID, Sys LIMIT 20"));
    std::printf("%-28s %9.1f ms\n", "plain page, statement",
                Plain(plain,
                      "SELECT * FROM CA_BANKSTATEMENT WHERE BankID = 1103 AND FMatch <= 1 AND "
                      "BankDate <= '2026-02-28' ORDER BY Sys LIMIT 20"));
    std::printf("%-28s %9.1f ms\n", "plain movements (init's read)",
                Plain(plain,
                      "SELECT v.SiteID, v.Sys, v.EntityID, v.PeriodID, v.TrDate, v.TrNo, "
                      "v.ManualRef, v.OrgTrNo, v.Debit, v.Credit, v.Reconciled, v.BankDate FROM "
                      "VCA_BOOKDETAIL v WHERE v.COAID = 1103 AND v.Approved = 1"));
    std::printf("%-28s %9.1f ms\n", "plain held rows (init's read)",
                Plain(plain, "SELECT * FROM CA_BANKBALANCE WHERE COAID = 1103"));
    std::printf("%-28s %9.1f ms\n", "plain book beginning",
                Plain(plain,
                      "SELECT sum(Beginning) FROM VCA_BOOKHEADER WHERE COAID = 1103 AND PeriodID "
                      "= 314"));
    std::printf("%-28s %9.1f ms\n", "plain unreconciled sum",
                Plain(plain,
                      "SELECT sum(Debit) FROM CA_BANKBALANCE WHERE COAID = 1103 AND ((Reconcile = "
                      "0 AND PeriodID <= 314) OR (Reconcile = 1 AND PeriodID <= 314 AND BankDate > "
                      "'2026-02-28'))"));
    std::printf("%-28s %9.1f ms\n", "plain ticked sums",
                Plain(plain,
                      "SELECT sum(Debit), sum(Credit) FROM CA_BANKBALANCE WHERE COAID = 1103 AND "
                      "FMatch = 1"));
    sqlite3_close(plain);
    cb::access::Logout();
    return 0;
}
