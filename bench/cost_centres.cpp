// The show-all chooser over a cost-centre group of N centres (10,000 unless told): the
// routine QY_InsCCIDTemp that makes the work rows, beside the same delete and insert sent as
// plain SQLite statements; and the chooser's first page as the window shows it on the
// headless display (opening, its first page of rows and the totals, then Cancel and the
// work rows' delete), beside a plain statement reading the same first page.
//
// bench_cost_centres [centres [repeats]]; medians of `repeats` (30) runs.
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "costcentre/mt_cost_center_show_all.h"
#include "platform/access/access.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/bruma/tables/gl_journal.h"
#include "platform/db/cost_centre_routines.h"
#include "platform/db/routines.h"
#include "platform/db/sqlite_functions.h"
#include "support/fixtures/temp_database.h"
#include "support/harness/harness.h"

namespace {

using Clock = std::chrono::steady_clock;
int repeats = 30;

double Micros(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::micro>(b - a).count();
}

// Sorts its own copy, leaving the caller's times in run order. With an even count it takes the
// upper of the two middle values: for 30 runs, the sixteenth smallest.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Runs a whole batch of statements, stopping at the first that fails. SQLite allocates the
// message, so it has to be released with sqlite3_free.
void Exec(sqlite3* db, const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::printf("plain: %s\n", error ? error : "?");
        sqlite3_free(error);
    }
}

void Run(int centres) {
    cb::testing::TempDatabase temp;
    cb::db::Connection& db = temp.db();
    cb::db::RegisterCostCentreRoutines();
    db.Exec("BEGIN");
    for (int i = 0; i < centres; ++i) {
        char id[16];
        // Zero padding makes text order equal number order up to 100,000 centres, which the page's
        // ORDER BY CC_ID relies on.
        std::snprintf(id, sizeof id, "C%05d", i);
        db.Exec(
            "INSERT INTO GLCOSTCENTER (CC_No, CC_ID, Description, Closed) VALUES (1, ?1, ?2, 0)",
            std::vector<cb::db::SqlValue>{std::string(id), std::string("Centre ") + id});
    }
    db.Exec(
        "INSERT INTO CATRDTL (SiteID, CATRSys, CA_DetSys, ListID, COAID, CurrencyID, Amount, "
        "AmountCA, Amount1, Amount2, DC) VALUES ('JKT', 1, 1, 'L', 5, 'IDR', 1000, 1000, 1000, "
        "1, 'C')");
    // The voucher line's one existing split, all of it on centre C00042. With more than 42
    // centres, that centre's work row comes out as selected with its amounts and the others with
    // zeros.
    db.Exec(
        "INSERT INTO CATRCCDTL (SiteID, CATRSys, CA_DetSys, CC_No, CC_ID, Pct_, Pct, Amount, "
        "AmountCA, Amount1, Amount2) VALUES ('JKT', 1, 1, 1, 'C00042', 1, 100, 1000, 1000, "
        "1000, 1)");
    db.Exec(
        "INSERT INTO CATRHDR (SiteID, CATRSys, TrNo, TrType, DocType, XRPeriod) VALUES "
        "('JKT', 1, 'CR1', 'CR', '1', 1)");
    // Committed before the second connection is used, which could not see the rows otherwise.
    db.Exec("COMMIT");
    sqlite3* direct = nullptr;
    sqlite3_open_v2(temp.path().c_str(), &direct, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                    nullptr);
    cb::db::RegisterSqliteFunctions(direct);
    const std::string routine = "NoResultCall DBA.QY_InsCCIDTemp('JKT',1,1,'CA',1)";
    // The literals repeat the routine's arguments. The left join keeps centres without a split,
    // and a closed centre stays only if the line already uses it. Every centre here is open, so N
    // rows are written.
    const std::string plain =
        "BEGIN; DELETE FROM QYTEMPCCID WHERE SiteID = 'JKT' AND Sys = 1 AND LineNo = 1 AND "
        "Module = 'CA' AND CC_No = 1; INSERT INTO QYTEMPCCID (SiteID, Sys, LineNo, Module, CC_No, "
        "CC_ID, Pct, Amount, Amount1, Amount2, Selected) SELECT 'JKT', 1, 1, 'CA', c.CC_No, "
        "c.CC_ID, coalesce(d.Pct, 0), coalesce(d.Amount, 0), coalesce(d.Amount1, 0), "
        "coalesce(d.Amount2, 0), CASE WHEN d.CC_ID IS NULL THEN 0 ELSE 1 END FROM GLCOSTCENTER c "
        "LEFT JOIN CATRCCDTL d ON d.SiteID = 'JKT' AND d.CATRSys = 1 AND d.CA_DetSys = 1 AND "
        "d.CC_No = c.CC_No AND d.CC_ID = c.CC_ID WHERE c.CC_No = 1 AND (c.Closed = 0 OR d.CC_ID "
        "IS NOT NULL); COMMIT";
    std::vector<double> by_routine, by_plain;
    // Both sides replace the same work rows in turn, so each run deletes what the other side just
    // inserted; only the routine's very first delete finds nothing.
    for (int i = 0; i < repeats; ++i) {
        auto t0 = Clock::now();
        const cb::db::Status s = cb::db::RunOriginalSql(db, routine, nullptr);
        by_routine.push_back(Micros(t0, Clock::now()));
        if (!s.ok()) std::printf("routine: %s\n", s.message.c_str());
        t0 = Clock::now();
        Exec(direct, plain);
        by_plain.push_back(Micros(t0, Clock::now()));
    }
    std::printf("%d centres: QY_InsCCIDTemp %.0f us, plain statements %.0f us (%.2f)\n", centres,
                Median(by_routine), Median(by_plain), Median(by_routine) / Median(by_plain));
    // The chooser's first page.
    std::vector<double> window, page;
    for (int i = 0; i < repeats; ++i) {
        // Makes the work rows afresh, outside the timing, because closing the chooser deletes
        // them.
        cb::db::RunOriginalSql(db, routine, nullptr);
        // The chooser is called without arguments; these globals name the same site, voucher, line
        // and centre group as the routine call, and the amount of the line inserted above.
        CATC.SiteID = "JKT";
        CATC.CATRSys = 1;
        CATC.CA_DetSys = 1;
        vCC.cc_no = 1;
        CAT2.SiteID = "JKT";
        CAT2.CATRSys = 1;
        CAT2.CA_DetSys = 1;
        CAT2.Amount = cb::Decimal::FromInt(1000);
        CAT2.CurrencyID = "IDR";
        CAT4.SiteID = "JKT";
        CAT4.CATRSys = 1;
        CAT4.XRPeriod = 1;
        cb::test::Harness h;
        std::size_t rows = 0;
        // The check notes how many rows the window shows on opening, which becomes the plain
        // statement's LIMIT, so both read a page of equal length.
        h.On("MT_CostCenterShowAll")
            .Check([&](const cb::test::WindowView& w) { rows = w.Rows("?LIST").size(); })
            .Press("?Cancel");
        auto t0 = Clock::now();
        h.Run([] { MT_CostCenterShowAll(); });
        window.push_back(Micros(t0, Clock::now()));
        // Cancel has removed the work rows, so they are made again before the plain page is timed.
        cb::db::RunOriginalSql(db, routine, nullptr);
        sqlite3_stmt* st = nullptr;
        // The timing covers preparing, stepping and finalizing, so the plain page pays for
        // compiling its statement on each run.
        t0 = Clock::now();
        sqlite3_prepare_v2(direct,
                           "SELECT t.CC_ID, t.Selected, c.Description, t.Pct, t.Amount FROM "
                           "QYTEMPCCID t LEFT JOIN GLCOSTCENTER c ON c.CC_No = t.CC_No AND c.CC_ID "
                           "= t.CC_ID WHERE t.SiteID = 'JKT' AND t.Sys = 1 AND t.LineNo = 1 AND "
                           "t.Module = 'CA' AND t.CC_No = 1 ORDER BY t.CC_ID LIMIT ?1",
                           -1, &st, nullptr);
        // A LIMIT of at least 1 keeps the statement reading a row even if the window showed none.
        sqlite3_bind_int64(st, 1, static_cast<sqlite3_int64>(std::max<std::size_t>(rows, 1)));
        while (sqlite3_step(st) == SQLITE_ROW) {
        }
        sqlite3_finalize(st);
        page.push_back(Micros(t0, Clock::now()));
        if (i == 0) std::printf("the chooser's first page shows %zu rows\n", rows);
    }
    std::printf(
        "%d centres: the chooser opened on its first page and closed %.0f us, the plain "
        "first page %.0f us\n",
        centres, Median(window), Median(page));
    // Closed here, before temp is destroyed at the end of the function, since this connection is
    // open on its database file.
    sqlite3_close(direct);
}

}  // namespace

int main(int argc, char** argv) {
    int centres = 10'000;
    if (argc > 1) centres = std::atoi(argv[1]);
    // At least one run, so that the medians have a time to work on.
    if (argc > 2) repeats = std::max(1, std::atoi(argv[2]));
    Run(centres);
    return 0;
}
