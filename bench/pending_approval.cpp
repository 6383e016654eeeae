// The pending approval window (MT_PendingApproval) on the headless display, over the demo
// company with N more approval rows: N / 2 vouchers of cash and bank receipts over 100 periods
// and four sites, each with a line and two approval rows (CLERK's and BOSS's). The vouchers of
// the earlier periods are approved, but every twentieth, left waiting; in the current period
// (1% of the vouchers) CLERK has approved every fifth already and every tenth is void, so the
// filter refuses rows on the walk. Steps: the window opened (its first page), Page Down from
// the top, Down at the page's last row, End and Home, each beside a plain SQLite statement
// reading the same page (the same columns, joins and filter, the approval turn asked of the
// same routine), prepared once, each row read into plain values, run by turns with the
// window's step. What the window's step costs is all of it: the key through the display, the
// list's read and cells, and the window's own work for the new row (the chosen voucher read
// again as stored, its lines, approval rows, totals and relation text).
//
// bench_pending_approval [approval rows [repeats]]; without arguments 10,000 and 1,000,000.
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "approval/mt_pending_approval.h"
#include "platform/access/access.h"
#include "platform/bruma/globals.h"
#include "platform/db/approval_routines.h"
#include "platform/db/sqlite_functions.h"
#include "platform/db/voucher_routines.h"
#include "platform/runtime/date_time.h"
#include "platform/schema/demo.h"
#include "support/fixtures/temp_database.h"
#include "support/harness/harness.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kPeriods = 100;
int repeats = 30;

double Micros(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::micro>(b - a).count();
}

struct Timing {
    std::vector<double> ours, plain;
    void Add(double a, double b) {
        ours.push_back(a);
        plain.push_back(b);
    }
    static double Median(std::vector<double> v) {
        if (v.empty()) return 0;
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }
};

// The columns the pending list reads, its joins and its filter, as a plain statement writes
// them; the order is the list's: the voucher's date and key, then the approver.
constexpr int kColumnCount = 27;
const char* const kSelect =
    "SELECT h.TrDate, h.TrNo, h.ManualRef, a.SiteID, a.CATRSys, a.ApproverNo, a.ApproverID,"
    " a.GroupNo, h.SiteID, h.CATRSys, h.EntityID, h.PeriodID, h.XRPeriod, h.XRStdRate, h.TrType,"
    " h.HdrRemarks, h.OrgTRNo, h.Approved, h.DocType, h.Void_, t.TrType, t.Description,"
    " x.XRPeriod, x.Date1, x.Date2, x.XRType, xt.XRType"
    " FROM CATRHDRAPPROVAL AS a JOIN CATRHDR AS h ON h.SiteID = a.SiteID AND h.CATRSys = "
    "a.CATRSys"
    " LEFT JOIN CATRTYPE AS t ON t.TrType = h.TrType LEFT JOIN QYXRPERIOD AS x ON x.XRPeriod = "
    "h.XRPeriod"
    " LEFT JOIN QYXRTYPE AS xt ON xt.XRType = x.XRType"
    " WHERE a.SiteID >= '' AND a.SiteID <= 'ZZZZZZZZZZ' AND h.EntityID >= '' AND h.EntityID <= "
    "'ZZZZZZZZZZ' AND h.PeriodID = ?9 AND a.ApproverID = 'CLERK' AND h.Approved = 0 AND "
    "a.Approved = 0 AND h.Void_ = 0"
    " AND QY_AllowedToApprove(a.SiteID, a.CATRSys, 'CA', a.ApproverNo, a.GroupNo) = 1";

struct Plain {
    sqlite3* db = nullptr;
    int period = 0;
    int rows = 20;
    sqlite3_stmt* first[2] = {};
    sqlite3_stmt* after[2] = {};
    sqlite3_stmt* one = nullptr;
    std::vector<std::vector<std::string>> page;
    std::vector<sqlite3_value*> last;  // the last row's order values

    Plain(sqlite3* d, int p, int r) : db(d), period(p), rows(r) {
        for (int d2 = 0; d2 < 2; ++d2) {
            const char* dir = d2 ? " DESC" : "";
            const std::string order = std::string(" ORDER BY h.TrDate") + dir + ", h.SiteID" + dir +
                                      ", h.CATRSys" + dir + ", a.ApproverNo" + dir;
            const std::string after_row = std::string(" AND h.TrDate ") + (d2 ? "<=" : ">=") +
                                          " ?1 AND (h.TrDate, h.SiteID, h.CATRSys, a.ApproverNo) " +
                                          (d2 ? "<" : ">") + " (?1, ?2, ?3, ?4)";
            const std::string limit = " LIMIT " + std::to_string(rows);
            Prepare(kSelect + order + limit, &first[d2]);
            Prepare(kSelect + after_row + order + limit, &after[d2]);
            if (d2 == 0) Prepare(kSelect + after_row + order + " LIMIT 1", &one);
        }
    }
    ~Plain() {
        for (sqlite3_stmt* s : {first[0], first[1], after[0], after[1], one}) sqlite3_finalize(s);
        for (sqlite3_value* v : last) sqlite3_value_free(v);
    }
    // The engine's plan of the page after a row, printed once: how the page is read.
    void PrintPlan() {
        const std::string sql = std::string("EXPLAIN QUERY PLAN ") + sqlite3_sql(after[0]);
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) return;
        while (sqlite3_step(s) == SQLITE_ROW)
            std::printf("    plan: %s\n", reinterpret_cast<const char*>(sqlite3_column_text(s, 3)));
        sqlite3_finalize(s);
    }
    void Prepare(const std::string& sql, sqlite3_stmt** s) {
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, s, nullptr) != SQLITE_OK)
            std::printf("%s\n%s\n", sqlite3_errmsg(db), sql.c_str());
    }
    int Read(sqlite3_stmt* s) {
        sqlite3_bind_int(s, 9, period);
        page.resize(64);
        int n = 0;
        std::vector<sqlite3_value*> key;
        while (sqlite3_step(s) == SQLITE_ROW) {
            auto& r = page[static_cast<std::size_t>(std::min(n, 63))];
            r.resize(kColumnCount);
            for (int i = 0; i < kColumnCount; ++i) {
                const unsigned char* t = sqlite3_column_text(s, i);
                r[static_cast<std::size_t>(i)].assign(t ? reinterpret_cast<const char*>(t) : "");
            }
            for (sqlite3_value* v : key) sqlite3_value_free(v);
            key.clear();
            for (int c : {0, 8, 9, 5}) key.push_back(sqlite3_value_dup(sqlite3_column_value(s, c)));
            ++n;
        }
        sqlite3_reset(s);
        if (!key.empty()) {
            for (sqlite3_value* v : last) sqlite3_value_free(v);
            last = key;
        }
        return n;
    }
    int First(bool desc) { return Read(first[desc]); }
    // The page (or the one row) after the last row read; near the end the last full page.
    int After(bool single) {
        sqlite3_stmt* s = single ? one : after[0];
        for (int i = 0; i < 4 && i < static_cast<int>(last.size()); ++i)
            sqlite3_bind_value(s, i + 1, last[static_cast<std::size_t>(i)]);
        const int n = Read(s);
        return !single && n < rows ? First(true) : n;
    }
};

void Fill(cb::db::Connection& db, int approval_rows, int period, cb::Date today) {
    // The current period's vouchers in the month's rate period, as the demo's.
    const std::string rate_period = std::to_string((today.Year() % 100) * 100 + today.Month());
    const std::string vouchers = std::to_string(approval_rows / 2);
    const std::string p = std::to_string(period);
    // Voucher i: period `period - i % 100`, dated within its month's first 28 days.
    const std::string headers =
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < " + vouchers +
        " - 1) INSERT INTO CATRHDR (SiteID, CATRSys, TrNo, ManualRef, TrDate, TrType, DocType,"
        " PeriodID, EntityID, XRPeriod, XRStdRate, Amount, Amount1, Amount2, HdrRemarks, Approved,"
        " Posted, Void_, Printed, Reconciled)"
        " SELECT 'S' || (i % 4), 1000 + i, printf('P%08d', i), printf('R%05d', (i * 31) % 50000),"
        " date('2000-01-01', '+' || ((" +
        p + " - i % 100 - 1) / 12) || ' years', '+' || ((" + p +
        " - i % 100 - 1) % 12) || ' months', '+' || ((i / 100) % 28) || ' days'),"
        " CASE WHEN i % 2 = 0 THEN 'CR' ELSE 'BR' END, CASE WHEN i % 2 = 0 THEN '1' ELSE '3' "
        "END, " +
        p + " - i % 100, 'E0' || (1 + i % 3), CASE WHEN i % 100 = 0 THEN " + rate_period +
        " ELSE 0 END, 1, 1000 + i % 997, 1000 + i % 997, 0,"
        " printf('Pending %06d', i),"
        // Earlier periods approved (every twentieth left waiting); the current one not.
        " CASE WHEN i % 100 <> 0 AND (i / 100) % 20 <> 7 THEN 1 ELSE 0 END,"
        " 0, CASE WHEN i % 100 = 0 AND (i / 100) % 10 = 3 THEN 1 ELSE 0 END, 0, 0 FROM n";
    const std::string lines =
        "INSERT INTO CATRDTL (SiteID, CATRSys, CA_DetSys, ListID, COAID, CustomerID, SupplierID,"
        " Remarks, CurrencyID, Amount, AmountCA, Amount1, Amount2, PeriodID, EntityID)"
        " SELECT h.SiteID, h.CATRSys, 1, 'AR', 1201, (SELECT min(CustID) FROM ARCUSTOMER), '',"
        " 'Line', 'IDR', h.Amount, h.Amount, h.Amount, 0, h.PeriodID, h.EntityID FROM CATRHDR h"
        " WHERE h.CATRSys >= 1000";
    // Two rows a voucher: CLERK's (approved on the approved vouchers and on every fifth of the
    // current period) and BOSS's (approved on the approved vouchers).
    const std::string approvals =
        "INSERT INTO CATRHDRAPPROVAL (SiteID, CATRSys, ApproverNo, ApproverID, Approved, GroupNo)"
        " SELECT h.SiteID, h.CATRSys, 1, 'CLERK',"
        " CASE WHEN h.Approved = 1 OR (h.PeriodID = " +
        p +
        " AND h.CATRSys % 5 = 2) THEN 1 ELSE 0 END, 1 FROM CATRHDR h WHERE h.CATRSys >= 1000"
        " UNION ALL SELECT h.SiteID, h.CATRSys, 2, 'BOSS', h.Approved, 1 FROM CATRHDR h"
        " WHERE h.CATRSys >= 1000";
    for (const std::string& sql : {headers, lines, approvals}) {
        if (cb::db::Status st = db.ExecBatch(sql); !st.ok())
            std::printf("fill failed: %s\n%s\n", st.message.c_str(), sql.c_str());
    }
}

void Run(int approval_rows) {
    cb::testing::TempDatabase temp;
    cb::db::Connection& db = temp.db();
    cb::access::Logout();
    if (!cb::db::CreateDemoData(db, {{"CLERK", "BOSS"}}).ok()) std::printf("no demo data\n");
    cb::access::AddUser(db, {"CLERK", "Carl", "Clerk", 1, 0}, "clerk-pw");
    cb::access::SetRights(db, "PendingApp", "CLERK", 0xFFFF);
    cb::access::Login("CLERK", "clerk-pw");
    const cb::Date today = cb::Date::Today();
    const int period = (today.Year() - 2000) * 12 + today.Month();
    const auto t0 = Clock::now();
    Fill(db, approval_rows, period, today);
    std::printf("filled %d approval rows in %.1f s\n", approval_rows,
                Micros(t0, Clock::now()) / 1e6);
    GLO.CURRENTPERIOD = period;
    GLO.SITEID1 = "";
    GLO.SITEID2 = "ZZZZZZZZZZ";
    GLO.ENTITY1 = "";
    GLO.ENTITY2 = "ZZZZZZZZZZ";
    GLO.CURRENTUSERGROUP = "";
    cb::db::RegisterApprovalRoutines();
    // The plain side: a connection of its own with the program's flags; the approval turn is
    // the same routine, run on the program's connection.
    sqlite3* direct = nullptr;
    sqlite3_open_v2(temp.path().c_str(), &direct, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                    nullptr);
    cb::db::RegisterSqliteFunctions(direct);
    cb::db::DefineRoutineFunction(direct, &db, "QY_AllowedToApprove");
    int page_rows = 0;
    {
        cb::test::Harness h;
        h.On("MT_PendingApproval")
            .Check([&](const cb::test::WindowView& w) {
                page_rows = static_cast<int>(w.Rows("?LIST").size());
            })
            .Press("?EXIT");
        h.Run(MT_PendingApproval);
    }
    Plain p(direct, period, page_rows);
    {
        const int pending = p.First(false);
        std::printf("  %d rows a page (the plain first page: %d)\n", page_rows, pending);
        p.PrintPlan();
    }
    auto print = [](const char* name, const Timing& t) {
        const double a = Timing::Median(t.ours), b = Timing::Median(t.plain);
        std::printf("  %-22s window %9.1f us   plain %9.1f us   ratio %6.2f\n", name, a, b, a / b);
    };
    // The opening: the window opened, beside the plain first page.
    {
        Timing t;
        for (int r = 0; r < std::max(3, repeats / 5); ++r) {
            cb::test::Harness h;
            auto start = std::make_shared<Clock::time_point>(Clock::now());
            h.On("MT_PendingApproval")
                .Check([&, start](const cb::test::WindowView&) {
                    const auto opened = Clock::now();
                    const auto a = Clock::now();
                    p.First(false);
                    t.Add(Micros(*start, opened), Micros(a, Clock::now()));
                })
                .Press("?EXIT");
            *start = Clock::now();
            h.Run(MT_PendingApproval);
        }
        print("open", t);
    }
    Timing pgdn, edge, end, home;
    auto mark = std::make_shared<Clock::time_point>();
    cb::test::Harness h;
    cb::test::Script s = h.On("MT_PendingApproval");
    auto tick = [mark](const cb::test::WindowView&) { *mark = Clock::now(); };
    auto timed = [&, mark](Timing& t, auto plain) {
        return [&t, mark, plain](const cb::test::WindowView&) {
            const auto ours = Clock::now();
            const auto a = Clock::now();
            plain();
            t.Add(Micros(*mark, ours), Micros(a, Clock::now()));
        };
    };
    for (int r = 0; r < repeats; ++r) {
        // From the top: Page Down, Down at the page's last row, End and Home.
        s.Check([&](const cb::test::WindowView&) { p.First(false); });
        s.Check(tick).Key("?LIST", cb::kPgDnKey).Check(timed(pgdn, [&] { p.After(false); }));
        s.ChooseRow("?LIST", page_rows);
        s.Check(tick).Key("?LIST", cb::kDownKey).Check(timed(edge, [&] { p.After(true); }));
        s.Check(tick).Key("?LIST", cb::kEndKey).Check(timed(end, [&] { p.First(true); }));
        s.Check(tick).Key("?LIST", cb::kHomeKey).Check(timed(home, [&] { p.First(false); }));
    }
    s.Press("?EXIT");
    if (!h.Run(MT_PendingApproval)) std::printf("  the window's script failed\n");
    print("Page Down", pgdn);
    print("Down at the edge", edge);
    print("End", end);
    print("Home", home);
    sqlite3_close(direct);
    cb::access::Logout();
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> sizes{10'000, 1'000'000};
    if (argc > 1) sizes = {std::atoi(argv[1])};
    if (argc > 2) repeats = std::max(1, std::atoi(argv[2]));
    for (int n : sizes) Run(n);
    return 0;
}
