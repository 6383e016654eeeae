// The SQL list kit and the key lookup on the PostgreSQL server, on 1,000,000 voucher headers
// (CATRHDR) ordered by voucher number: opening the list on its first page, paging down ten
// times, positioning by the search entry, reversing the order, and reading one voucher by its
// number through the file manager (every column of the row, as on the plain side), and pages
// and searches at vouchers picked at random over the table; each beside the same statements
// sent directly with libpq (prepared once), both sides by turns. Prints each step's medians
// and the ratio.
//   bench_list_kit_pg CONNINFO [rows] [repeats]   (or CB_BENCH_PG=CONNINFO)
// The rows are made in a schema of their own, dropped at the end.
#include <libpq-fe.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "list_steps.h"
#include "pg_admin.h"
#include "platform/bruma/file_manager.h"
#include "platform/bruma/ktx_sql1.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/db/connection.h"

namespace {

using cb::bench::Admin;

using cb::bruma::KtxSql1;

constexpr int kPage = 20;
int repeats = 30;

std::string TrNo(int i) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "T%07d", i);
    return buf;
}

const char* const kFields[] = {"SiteID",    "CATRSys", "TrNo",       "TrDate",
                               "ManualRef", "Amount",  "HdrRemarks", "Posted"};

struct List {
    cb::ListQueue queue;
    KtxSql1 list;
    std::string locator;
    cb::bruma::KtxLocManager locator_manager;

    void Open() {
        list.Init("BenchList", "SQL1");
        list.SetView(CATRHDR, "CAT4");
        list.File = &Access::CATRHDR;
        list.SetQueue(queue);
        int n = 0;
        for (const char* f : kFields) {
            const std::string field = std::string("CAT4:") + f;
            const cb::bruma::Key* key = std::string(f) == "TrNo"     ? &CAT4.TrNo_
                                        : std::string(f) == "SiteID" ? &CAT4.KEY1
                                                                     : nullptr;
            list.AddSelectField(++n, field, CATRHDR, Access::CATRHDR, key, key ? "CAT4:KEY" : "",
                                "CAT4");
            list.AddQueueField(n, field);
        }
        list.SetFilterScope(1);
        list.SetJoinType(3);
        list.SetOrder(7);
        list.SetPageRows(kPage);
        list.InitLocator(locator, "", "", "", 6, "@D10-", 0, locator_manager);
        list.ApplyOrder(3);  // by TrNo
        list.SelectBrowse(1);
    }
};

// The same statements sent directly: prepared once, every value of every row read.
struct Plain {
    PGconn* conn = nullptr;
    std::string last_trno, last_site, last_sys;

    void Prepare(const std::string& conninfo) {
        conn = PQconnectdb(conninfo.c_str());
        std::string cols;
        for (const char* f : kFields)
            cols += std::string(cols.empty() ? "" : ", ") + "\"" + Lower(f) + "\"";
        const std::string base = "SELECT " + cols + " FROM catrhdr ";
        const std::string order =
            " ORDER BY trno ASC NULLS FIRST, siteid ASC NULLS FIRST, catrsys ASC NULLS FIRST "
            "LIMIT " +
            std::to_string(kPage);
        Check(PQprepare(conn, "first", (base + order).c_str(), 0, nullptr));
        Check(PQprepare(conn, "first_desc",
                        (base +
                         " ORDER BY trno DESC NULLS LAST, siteid DESC NULLS LAST, catrsys DESC "
                         "NULLS LAST LIMIT " +
                         std::to_string(kPage))
                            .c_str(),
                        0, nullptr));
        Check(PQprepare(
            conn, "after",
            (base + "WHERE trno >= $1 AND (trno, siteid, catrsys) > ($1, $2, $3)" + order).c_str(),
            0, nullptr));
        Check(PQprepare(conn, "from", (base + "WHERE trno >= $1" + order).c_str(), 0, nullptr));
        // GetByKey reads the whole row into the record buffer: the plain lookup reads every column.
        std::string all;
        for (const cb::bruma::ColumnDecl& c : CATRHDR.decl().columns)
            all += std::string(all.empty() ? "" : ", ") + "\"" + Lower(c.name) + "\"";
        Check(PQprepare(conn, "key",
                        ("SELECT " + all + " FROM catrhdr WHERE trno = $1 LIMIT 1").c_str(), 0,
                        nullptr));
    }
    static std::string Lower(std::string s) {
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    }
    void Check(PGresult* r) {
        if (PQresultStatus(r) != PGRES_COMMAND_OK && PQresultStatus(r) != PGRES_TUPLES_OK)
            std::fprintf(stderr, "%s", PQerrorMessage(conn));
        PQclear(r);
    }
    int Read(const char* name, std::vector<const char*> params = {}) {
        PGresult* r = PQexecPrepared(conn, name, static_cast<int>(params.size()), params.data(),
                                     nullptr, nullptr, 0);
        int rows = PQntuples(r);
        for (int i = 0; i < rows; ++i) {
            for (int c = 0; c < PQnfields(r); ++c) (void)PQgetvalue(r, i, c);
            last_site = PQgetvalue(r, i, 0);
            last_sys = PQgetvalue(r, i, 1);
            last_trno = PQgetvalue(r, i, 2);
        }
        PQclear(r);
        return rows;
    }
    int After() {
        const std::string trno = last_trno, site = last_site, sys = last_sys;
        return Read("after", {trno.c_str(), site.c_str(), sys.c_str()});
    }
    ~Plain() { PQfinish(conn); }
};

void Run(const std::string& server, int rows) {
    const std::string schema = "cb_bench_" + std::to_string(rows);
    const std::string conninfo = cb::bench::FreshSchema(server, schema);
    if (conninfo.empty()) return;
    cb::db::CloseThreadConnection();
    cb::db::ConfigureDatabase({cb::db::Engine::Postgres, "", conninfo});
    cb::db::Connection* db = cb::db::ThreadConnection();
    if (!db) return;
    for (const std::string& sql : cb::bruma::CreateStatements(CATRHDR.decl(), db->engine()))
        db->ExecBatch(sql);
    // Voucher numbers in an order of their own (a permutation of the row numbers).
    const std::string n = std::to_string(rows);
    db->ExecBatch(
        "INSERT INTO CATRHDR (SiteID, CATRSys, TrNo, TrDate, ManualRef, Amount, HdrRemarks, Posted)"
        " SELECT 'S01', g, 'T' || lpad(((g::bigint * 7919) % " +
        n +
        ")::text, 7, '0'), DATE '2017-03-01',"
        " 'R' || g, 1234.5, 'Remarks of voucher ' || g, 0 FROM generate_series(1, " +
        n +
        ") g;"
        " ANALYZE CATRHDR");
    Plain plain;
    plain.Prepare(conninfo);
    const std::string middle = TrNo(rows / 2) + "5";

    // Both sides by turns, one of each per repeat (the machine's speed drifts within seconds).
    using cb::bench::PairedStep;
    std::vector<cb::bench::Step> steps;
    steps.push_back(PairedStep(
        "open, first page",
        [] {
            List l;
            l.Open();
        },
        [&] { plain.Read("first"); }, repeats));
    {
        List l;
        l.Open();
        steps.push_back(PairedStep(
            "page down x10",
            [&] {
                l.list.Navigate(cb::kHomeKey);
                for (int i = 0; i < 10; ++i) l.list.Navigate(cb::kPgDnKey);
            },
            [&] {
                plain.Read("first");
                for (int i = 0; i < 10; ++i) plain.After();
            },
            repeats));
        steps.push_back(PairedStep(
            "search entry",
            [&] {
                l.locator = middle;
                l.list.Locate();
            },
            [&] { plain.Read("from", {middle.c_str()}); }, repeats));
        bool desc = false;
        steps.push_back(PairedStep(
            "reverse order", [&] { l.list.ForceHeaderClick("CAT4:TrNo"); },
            [&] {
                desc = !desc;
                plain.Read(desc ? "first_desc" : "first");
            },
            repeats));
        if (desc) l.list.ForceHeaderClick("CAT4:TrNo");  // upwards again
        // Pages spread over the table: a search at a voucher picked at random (untimed), then
        // the page after it; and searches at random places.
        std::string target;
        auto aim = [&](int at) {
            target = TrNo(static_cast<int>((static_cast<long long>(at) * 7919) % rows));
        };
        steps.push_back(cb::bench::SpreadStep(
            "spread: Page Down",
            [&](int at) {
                aim(at);
                l.locator = target;
                l.list.Locate();
            },
            [&] { l.list.Navigate(cb::kPgDnKey); },
            [&](int at) {
                aim(at);
                plain.Read("from", {target.c_str()});
            },
            [&] { plain.After(); }, repeats, rows));
        steps.push_back(cb::bench::SpreadStep(
            "spread: search", aim,
            [&] {
                l.locator = target;
                l.list.Locate();
            },
            aim, [&] { plain.Read("from", {target.c_str()}); }, repeats, rows));
        if (l.list.RowCount() != static_cast<std::size_t>(kPage))
            std::printf("unexpected page of %zu rows\n", l.list.RowCount());
    }
    std::string key;
    steps.push_back(cb::bench::SpreadStep(
        "key lookup", [&](int at) { key = TrNo(at); },
        [&] {
            CAT4.TrNo = key;
            if (Access::CATRHDR.GetByKey(CAT4.TrNo_) != 0) std::printf("lookup failed\n");
        },
        [&](int at) { key = TrNo(at); }, [&] { plain.Read("key", {key.c_str()}); }, repeats, rows));
    std::printf("%d rows on the server\n", rows);
    for (const cb::bench::Step& s : steps) {
        std::printf("  %-18s data layer %9.1f us   plain libpq %9.1f us   ratio %.2f\n", s.name,
                    s.ours, s.direct, s.ours / s.direct);
    }
    cb::db::CloseThreadConnection();
    Admin(server, "DROP SCHEMA IF EXISTS " + schema + " CASCADE");
}

}  // namespace

int main(int argc, char** argv) {
    const char* env = std::getenv("CB_BENCH_PG");
    std::string server = argc > 1 ? argv[1] : env ? env : "";
    if (server.empty()) {
        std::fprintf(stderr,
                     "usage: bench_list_kit_pg CONNINFO [rows] [repeats] (or CB_BENCH_PG)\n");
        return 2;
    }
    int rows = argc > 2 ? std::atoi(argv[2]) : 1'000'000;
    if (argc > 3) repeats = std::max(1, std::atoi(argv[3]));
    Run(server, rows);
    return 0;
}
