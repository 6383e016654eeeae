// The cash and bank book MR_CashBankAccount and its detail MR_BookDetail on the headless display
// over N vouchers spread over ten cash and bank accounts and twelve periods, a tenth of them
// (N / 10) movements of one bank account in the current period: the book's opening, Page Down
// and its detail's opening, Page Down and period change (to the period before and back); each
// step beside a plain SQLite statement reading the same page or sum on a connection of its own.
// A step is the time between the checks that surround it in the window's script.
//
// bench_books [vouchers]; 1,000,000 without an argument. SQLite only.
#include "reports/books.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/access/access.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/tables/ca_accounts.h"
#include "platform/db/routines.h"
#include "platform/db/sqlite_functions.h"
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
        Exec(db, "INSERT INTO QYPERIOD (PeriodID, Description, StartDate, EndDate) VALUES (" +
                     std::to_string(303 + p) + ", 'P" + std::to_string(p) + "', '" + start +
                     "', date('" + start + "', '+1 month', '-1 day'))");
    }
    const std::string count = std::to_string(n);
    const std::string period = "CASE WHEN i % 10 = 0 THEN 314 ELSE 303 + i % 12 END";
    Exec(db,
         "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < " + count +
             ") INSERT INTO CATRHDR (SiteID, CATRSys, TrNo, ManualRef, TrDate, TrType, DocType, "
             "PeriodID, EntityID, Approved, Void_, Reconciled, OrgTRNo, HdrRemarks) SELECT 'JKT', "
             "i, 'V' || printf('%08d', i), '', (SELECT date(StartDate, '+' || (i % 28) || ' "
             "days') FROM QYPERIOD WHERE PeriodID = " +
             period + "), CASE WHEN i % 10 = 0 THEN 'T3' ELSE 'T' || (i % 10) END, '3', " + period +
             ", 'E01', 1, 0, 0, '', 'voucher ' || i FROM k");
    Exec(db,
         "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < " + count +
             ") INSERT INTO CATRDTL (SiteID, CATRSys, CA_DetSys, COAID, DC, Amount, AmountCA, "
             "Amount1, Amount2) SELECT 'JKT', i, 1, 5001, CASE WHEN i % 7 = 0 THEN 'D' ELSE 'C' "
             "END, 1000 + i % 500, 1000 + i % 500, 1000 + i % 500, 0 FROM k");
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
    const int n = argc > 1 ? std::atoi(argv[1]) : 1'000'000;
    cb::testing::TempDatabase temp;
    cb::db::Connection& db = temp.db();
    auto t0 = Clock::now();
    Fill(db, n);
    std::printf("filled %d vouchers in %.1f s\n", n, Ms(t0, Clock::now()) / 1000);
    sqlite3* plain = nullptr;
    sqlite3_open_v2(temp.path().c_str(), &plain, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                    nullptr);
    cb::db::RegisterSqliteFunctions(plain);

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
    auto book = h.On("MR_CashBankAccount");
    book.Check(mark("book: open"))
        .Key("?LIST", cb::kPgDnKey)
        .Check(mark("book: page down"))
        .DoubleClick("?LIST", 4);  // 1103
    h.On("MR_BookDetail")
        .Check(mark("detail: open"))
        .Key("?LIST", cb::kPgDnKey)
        .Check(mark("detail: page down"))
        .ChooseRow("?LOC:Period", 11)
        .Check(mark("detail: period before"))
        .ChooseRow("?LOC:Period", 12)
        .Check(mark("detail: period back"))
        .Press("?EXIT");
    book.Check(mark("detail: closed")).Press("?EXIT");
    const auto start = Clock::now();
    if (!h.Run(MR_CashBankAccount)) std::printf("the window's script failed\n");
    auto before = start;
    for (const auto& [step, at] : marks) {
        std::printf("%-28s %9.1f ms\n", step, Ms(before, at));
        before = at;
    }
    std::printf("%-28s %9.1f ms\n", "plain book page",
                Plain(plain,
                      "SELECT * FROM VCA_BOOKHEADER WHERE PeriodID = 314 AND EntityID BETWEEN "
                      "'E01' AND 'E01' ORDER BY COAID LIMIT 20"));
    std::printf("%-28s %9.1f ms\n", "plain detail page",
                Plain(plain,
                      "SELECT * FROM VCA_BOOKDETAIL WHERE COAID = 1103 AND PeriodID = 314 ORDER BY "
                      "TrDate, SiteID, Sys LIMIT 20"));
    std::printf("%-28s %9.1f ms\n", "plain detail sums",
                Plain(plain,
                      "SELECT sum(Debit), sum(Credit) FROM VCA_BOOKDETAIL WHERE COAID = 1103 AND "
                      "PeriodID = 314"));
    std::printf("%-28s %9.1f ms\n", "plain beginning",
                Plain(plain,
                      "SELECT sum(Beginning) FROM VCA_BOOKHEADER WHERE COAID = 1103 AND PeriodID "
                      "= 314"));
    sqlite3_close(plain);
    cb::access::Logout();
    return 0;
}
