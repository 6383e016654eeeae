// The cash and bank book MR_CashBankAccount and its detail MR_BookDetail on the headless display
// over N vouchers spread over ten cash and bank accounts and twelve periods, a tenth of them
// (N / 10) movements of one bank account in the current period: the book's opening and Page
// Down, that account's detail's opening, Page Down and period change (to the period before
// and back); each step beside a plain statement reading the same page or sum on a connection
// of its own.
// A step is the time between the checks that surround it in the window's script.
//
// bench_books [vouchers]; 1,000,000 without an argument. With CB_TEST_ENGINE=postgres and
// CB_TEST_PG (as the tests take them) on the server, which plans by the statistics ANALYZE
// gathered after the fill.
#include "reports/books.h"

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
#include "platform/db/routines.h"
#include "platform/runtime/keycodes.h"
#include "platform/schema/all.h"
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

// Accounts 1100..1109 (1100 cash, the others banks), periods 303..314 (2025-03 to 2026-02).
// Voucher i: account 1103 in period 314 when i % 10 = 0, else account 1100 + i % 10 in a
// period of its own (i % 12); every seventh a disbursement.
void Fill(cb::db::Connection& db, int n) {
    const bool pg = db.engine() == cb::db::Engine::Postgres;
    Exec(db, "BEGIN");
    for (int a = 0; a < 10; ++a) {
        const std::string coaid = std::to_string(1100 + a);
        Exec(db, "INSERT INTO GLCOA (COAID, Code, LongDesc, CurrencyID, EntityID) VALUES (" +
                     coaid + ", '" + coaid + ".01', 'Account " + coaid + "', 'IDR', 'E01')");
        Exec(db, "INSERT INTO CACASHACCOUNTS (COAID, No_, CB_, Code) VALUES (" + coaid + ", " +
                     std::to_string(a + 1) + ", " + (a == 0 ? "1" : "2") + ", '" + coaid + ".01')");
        Exec(db, "INSERT INTO CATRTYPE (TrType, COAID, DocType) VALUES ('T" + std::to_string(a) +
                     "', " + coaid + ", '3')");
    }
    for (int p = 0; p < 12; ++p) {
        const int month = (p + 2) % 12 + 1;  // 303 is March 2025
        const int year = p < 10 ? 2025 : 2026;
        char start[16];
        std::snprintf(start, sizeof start, "%04d-%02d-01", year, month);
        Exec(db,
             "INSERT INTO QYPERIOD (PeriodID, Description, StartDate, EndDate) VALUES (" +
                 std::to_string(303 + p) + ", 'P" + std::to_string(p) + "', '" + start + "', " +
                 (pg ? "CAST(DATE '" + std::string(start) + "' + interval '1 month' AS date) - 1"
                     : "date('" + std::string(start) + "', '+1 month', '-1 day')") +
                 ")");
    }
    const std::string count = std::to_string(n);
    const std::string period = "CASE WHEN i % 10 = 0 THEN 314 ELSE 303 + i % 12 END";
    const std::string keys = pg ? " FROM generate_series(1, " + count + ") AS i" : " FROM k";
    const std::string with =
        pg ? ""
           : "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < " + count +
                 ") ";
    const std::string number = pg ? "'V' || lpad(i::text, 8, '0')" : "'V' || printf('%08d', i)";
    const std::string day =
        pg ? "(SELECT StartDate + (i % 28) FROM QYPERIOD WHERE PeriodID = " + period + ")"
           : "(SELECT date(StartDate, '+' || (i % 28) || ' days') FROM "
             "QYPERIOD WHERE PeriodID = " +
                 period + ")";
    Exec(db, with +
                 "INSERT INTO CATRHDR (SiteID, CATRSys, TrNo, ManualRef, TrDate, TrType, DocType, "
                 "PeriodID, EntityID, Approved, Void_, Reconciled, OrgTRNo, HdrRemarks) SELECT "
                 "'JKT', i, " +
                 number + ", '', " + day +
                 ", CASE WHEN i % 10 = 0 THEN 'T3' ELSE 'T' || (i % 10) END, '3', " + period +
                 ", 'E01', 1, 0, 0, '', 'voucher ' || i" + keys);
    Exec(db, with +
                 "INSERT INTO CATRDTL (SiteID, CATRSys, CA_DetSys, COAID, DC, Amount, AmountCA, "
                 "Amount1, Amount2) SELECT 'JKT', i, 1, 5001, CASE WHEN i % 7 = 0 THEN 'D' ELSE "
                 "'C' END, 1000 + i % 500, 1000 + i % 500, 1000 + i % 500, 0" +
                 keys);
    Exec(db, "COMMIT");
}

// A plain statement on a connection of its own, every row read.
double Plain(cb::db::Connection& db, const std::string& sql) {
    const auto t0 = Clock::now();
    cb::db::Rows rows;
    if (cb::db::Status s = db.Query(sql, {}, rows); !s.ok()) {
        std::printf("plain: %s\n", s.message.c_str());
        return 0;
    }
    return Ms(t0, Clock::now());
}

}  // namespace

int main(int argc, char** argv) {
    const int n = argc > 1 ? std::atoi(argv[1]) : 1'000'000;
    cb::testing::TempDatabase temp;
    cb::db::Connection& db = temp.db();
    auto t0 = Clock::now();
    // On the server the kept totals' row triggers, in one transaction of a million vouchers,
    // update the same few rows again and again, and every update walks the versions the
    // transaction left of that row: the fill would take hours. The bench sets them aside for
    // the fill and lets the schema step make them again, which fills the totals at once.
    const bool pg = db.engine() == cb::db::Engine::Postgres;
    if (pg) {
        Exec(db,
             "DROP TRIGGER catrdtl_book_totals ON CATRDTL; DROP TRIGGER catrhdr_book_totals ON "
             "CATRHDR; DROP TRIGGER catrhdr_book_removed ON CATRHDR");
    }
    Fill(db, n);
    if (pg) {
        if (cb::db::Status s = cb::db::KeepBookTotals(db); !s.ok())
            std::printf("totals: %s\n", s.message.c_str());
        Exec(db, "ANALYZE");
    }
    std::printf("filled %d vouchers in %.1f s\n", n, Ms(t0, Clock::now()) / 1000);
    std::unique_ptr<cb::db::Connection> second = temp.OpenSecond();
    cb::db::Connection& plain = *second;
    if (db.engine() == cb::db::Engine::Postgres) std::printf("on the server\n");

    cb::access::Logout();
    cb::access::AddUser(db, {"CLERK", "Carl", "Clerk", 1, 0}, "clerk-pw");
    cb::access::SetRights(db, "MR_CashBankAccount", "CLERK", 0xFFFFFFFF);
    cb::access::SetRights(db, "MR_BookDetail", "CLERK", 0xFFFFFFFF);
    cb::access::Login("CLERK", "clerk-pw");
    GLO.CURRENTPERIOD = 314;
    GLO.ENTITY1 = "E01";
    GLO.ENTITY2 = "E01";

    std::vector<std::pair<const char*, Clock::time_point>> marks;
    auto mark = [&marks](const char* step) {
        return
            [&marks, step](const cb::test::WindowView&) { marks.emplace_back(step, Clock::now()); };
    };
    cb::test::Harness h;
    h.On("MR_CashBankAccount")
        .Check(mark("book: open"))
        .Key("?LIST", cb::kPgDnKey)
        .Check(mark("book: page down"))
        .Press("?EXIT");
    auto start = Clock::now();
    if (!h.Run(MR_CashBankAccount)) std::printf("the book's script failed\n");
    auto before = start;
    for (const auto& [step, at] : marks) {
        std::printf("%-28s %9.1f ms\n", step, Ms(before, at));
        before = at;
    }
    // The detail of account 1103, as the book's Change opens it.
    marks.clear();
    CAC3.COAID = 1103;
    h.On("MR_BookDetail")
        .Check(mark("detail: open"))
        .Key("?LIST", cb::kPgDnKey)
        .Check(mark("detail: page down"))
        .ChooseRow("?LOC:Period", 11)
        .Check(mark("detail: period before"))
        .ChooseRow("?LOC:Period", 12)
        .Check(mark("detail: period back"))
        .Press("?EXIT");
    start = Clock::now();
    if (!h.Run(MR_BookDetail)) std::printf("the detail's script failed\n");
    before = start;
    for (const auto& [step, at] : marks) {
        std::printf("%-28s %9.1f ms\n", step, Ms(before, at));
        before = at;
    }
    // The server orders no value first only when told, as the list kit tells it.
    const char* nulls_first = db.engine() == cb::db::Engine::Postgres ? " NULLS FIRST" : "";
    std::printf("%-28s %9.1f ms\n", "plain book page",
                Plain(plain,
                      "SELECT * FROM VCA_BOOKHEADER WHERE PeriodID = 314 AND EntityID BETWEEN "
                      "'E01' AND 'E01' ORDER BY COAID LIMIT 20"));
    std::printf(
        "%-28s %9.1f ms\n", "plain detail page",
        Plain(plain, std::string("SELECT * FROM VCA_BOOKDETAIL WHERE COAID = 1103 AND PeriodID = "
                                 "314 ORDER BY TrDate") +
                         nulls_first + ", SiteID" + nulls_first + ", Sys" + nulls_first +
                         " LIMIT 20"));
    std::printf("%-28s %9.1f ms\n", "plain detail sums",
                Plain(plain,
                      "SELECT sum(Debit), sum(Credit) FROM VCA_BOOKDETAIL WHERE COAID = 1103 AND "
                      "PeriodID = 314"));
    std::printf("%-28s %9.1f ms\n", "plain beginning",
                Plain(plain,
                      "SELECT sum(Beginning) FROM VCA_BOOKHEADER WHERE COAID = 1103 AND PeriodID "
                      "= 314"));
    cb::access::Logout();
    return 0;
}
