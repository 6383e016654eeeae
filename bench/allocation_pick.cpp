// The customer's invoice pick list of payment allocation over 1,000,000 schedules, each with an
// allocation: the list kit's list over VINVOICETOPAY with the pick list's filter (the line's
// customer, currency and entity, something still open, no collection), opened on its first
// page and paged down ten times, beside plain SQLite statements reading the same rows with the
// same sums of what each schedule's allocations pay. Prints each step's time and ratio.
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "list_steps.h"
#include "platform/bruma/ktx_sql1.h"
#include "platform/db/connection.h"
#include "platform/db/sqlite_functions.h"
#include "platform/schema/all.h"
#include "vouchers/allocation_rules.h"

namespace {

using cb::bruma::KtxSql1;

// Both sides must page by the same count: the list takes it through SetPageRows and the plain
// statements as their LIMIT. Run also expects the list to hold exactly this many rows after the
// last Page Down.
constexpr int kPage = 20;
// C17 gets the invoices whose zero-based number ends in 017 (17, 1017, 2017, ...), which Fill
// gives one schedule each: 910 rows out of 1,000,000 schedules. Eleven pages take 220 of them, so
// sizes below about 241,000 run out before the tenth Page Down.
constexpr int kCustomers = 1000;  // schedules spread over this many customers
int repeats = 30;

// These values are repeated as literals in Plain::Prepare and in the rows Fill writes; change one
// and the two sides no longer read the same rows.
std::string Filter() {
    cb::vouchers::PickFilter f;
    f.partner = "C17";
    f.currency = "IDR";
    f.entity = "E01";
    f.sign = 2;
    return cb::vouchers::PickListFilter(f);
}

// The order matters: Plain::Prepare selects its columns in the same order, and Run reads
// cells[13], counted from zero, as Discrepancy.
const char* const kFields[] = {"SiteID",  "Sys",         "No_",     "EntityID",
                               "TRDate",  "TRNo",        "DueDate", "TRManualRef",
                               "CustID",  "CurrencyID",  "NetAmt",  "Amount",
                               "AmtPaid", "Discrepancy", "OrderNo", "ShipNo"};

struct List {
    // Declared before the list so that it is destroyed after it; the list is handed this queue in
    // Open.
    cb::ListQueue queue;
    KtxSql1 list;

    void Open() {
        list.Init("BenchAllocationCustomer", "SQL1");
        list.SetView(VINVOICETOPAY, "VIN3");
        list.File = &Access::VINVOICETOPAY;
        list.SetQueue(queue);
        int n = 0;
        for (const char* f : kFields) {
            const std::string field = std::string("VIN3:") + f;
            const bool key = std::string(f) == "SiteID";
            // SiteID alone is registered with the view's primary key; the other fields pass a null
            // key and an empty key name.
            list.AddSelectField(++n, field, VINVOICETOPAY, Access::VINVOICETOPAY,
                                key ? &VIN3.PK : nullptr, key ? "VIN3:PK" : "", "VIN3");
            list.AddQueueField(n, field);
        }
        list.SetFilterScope(1);
        list.SetJoinType(3);
        list.SetOrder(7);
        list.SetPageRows(kPage);
        list.SetWhereClause(Filter());
        list.ApplyOrder(1);
        list.SelectBrowse(1);
    }
};

// The plain statements: the schedules of the customer's invoices with the sums of their
// allocations, by the schedule key, a page at a time.
struct Plain {
    sqlite3* db = nullptr;
    sqlite3_stmt* first = nullptr;
    sqlite3_stmt* after = nullptr;
    std::string last_site;
    long long last_sys = 0, last_no = 0;

    void Prepare(const std::string& path) {
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        // SQLite keeps application functions per connection, so this second connection needs its
        // own registration.
        cb::db::RegisterSqliteFunctions(db);
        // What a schedule has been paid: the sum of its allocations, leaving out those whose
        // voucher is void, and 0 rather than NULL when there are none. Fill's rows give 500 paid
        // on 1000, so 500 stays open.
        const std::string paid =
            "(SELECT coalesce(sum(a.Amount), 0) FROM RPPMTALLOCATION a WHERE a.SchSiteID = "
            "s.SiteID AND a.SchSys = s.Sys AND a.SchNo_ = s.No_ AND NOT EXISTS (SELECT 1 FROM "
            "CATRHDR h WHERE h.SiteID = a.SiteID AND h.CATRSys = a.CATRSys AND h.Void_ <> 0))";
        // The paid sum is used three times: as AmtPaid, in Discrepancy and in the test for
        // something still open. That test rounds to two decimals so a floating-point remainder
        // does not keep a settled schedule. The text ends in a space because more conditions and
        // the ORDER BY are appended.
        const std::string base =
            "SELECT s.SiteID, s.Sys, s.No_, t.EntityID, t.TrDate, t.TRNo, s.DueDate, "
            "t.TRManualRef, t.CustID, t.CurrencyID, t.NetAmt, s.Amount, " +
            paid + ", s.Amount - " + paid +
            ", t.OrderNo, t.ShipNo FROM RPPMTSCH s JOIN RPTRANSHDR t ON t.SiteID = s.SiteID AND "
            "t.Sys = s.Sys WHERE s.PaymentCloseFlag = 0 AND t.CustID = 'C17' AND t.CurrencyID = "
            "'IDR' AND t.EntityID = 'E01' AND round(s.Amount - " +
            paid +
            ", 2) <> 0 AND NOT EXISTS (SELECT 1 FROM ARCOLLECTIONDTL c WHERE c.InvoiceNo = t.TRNo "
            "AND c.Selected = 2) AND s.Amount > 0 ";
        const std::string order = " ORDER BY s.SiteID, s.Sys, s.No_ LIMIT " + std::to_string(kPage);
        auto prepare = [&](const std::string& sql, sqlite3_stmt** s) {
            if (sqlite3_prepare_v2(db, sql.c_str(), -1, s, nullptr) != SQLITE_OK)
                std::printf("%s\n", sqlite3_errmsg(db));
        };
        prepare(base + order, &first);
        // Later pages continue from the last key read instead of skipping rows by OFFSET. The row
        // value compares SiteID, then Sys, then No_, matching the ORDER BY: page one ends at
        // ('S01', 19018, 1), so the next starts at Sys 20018.
        prepare(base + "AND (s.SiteID, s.Sys, s.No_) > (?1, ?2, ?3)" + order, &after);
    }
    // Fetches every column as text so that the values are really produced, and remembers the key
    // of the last row for After. An empty page leaves that key as it was.
    int Read(sqlite3_stmt* s) {
        int rows = 0;
        while (sqlite3_step(s) == SQLITE_ROW) {
            ++rows;
            for (int c = 0; c < sqlite3_column_count(s); ++c) (void)sqlite3_column_text(s, c);
            last_site = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            last_sys = sqlite3_column_int64(s, 1);
            last_no = sqlite3_column_int64(s, 2);
        }
        // A stepped statement must be reset before After can bind it again; the reset also ends
        // its read of the database.
        sqlite3_reset(s);
        return rows;
    }
    // Needs an earlier Read, which sets the key to continue from. SQLITE_TRANSIENT makes SQLite
    // copy the site, since Read assigns last_site anew while the statement is still running on the
    // bound value.
    int After() {
        sqlite3_bind_text(after, 1, last_site.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(after, 2, last_sys);
        sqlite3_bind_int64(after, 3, last_no);
        return Read(after);
    }
    ~Plain() {
        // Statements go before the connection: sqlite3_close refuses to close one that still has
        // unfinalized statements.
        for (sqlite3_stmt* s : {first, after}) sqlite3_finalize(s);
        sqlite3_close(db);
    }
};

// Invoices of one schedule each, a tenth of them with a second; every schedule has an
// allocation of half its amount from a voucher line.
void Fill(int schedules) {
    cb::db::Connection* db = cb::db::ThreadConnection();
    for (const cb::bruma::TableDecl* decl :
         {&RPTRANSHDR.decl(), &RPPMTSCH.decl(), &RPPMTALLOCATION.decl(), &CATRHDR.decl(),
          &ARCOLLECTIONDTL.decl(), &VINVOICETOPAY.decl()}) {
        for (const std::string& sql : cb::bruma::CreateStatements(*decl, db->engine()))
            db->ExecBatch(sql);
    }
    // One transaction for the whole fill; otherwise each insert would commit by itself.
    db->Begin();
    db->Exec("INSERT INTO CATRHDR (SiteID, CATRSys, TrNo, Void_) VALUES ('S01', 1, 'V1', 0)");
    int sys = 0;
    // Here sys counts invoices while i counts schedules and moves only in the inner loop. The
    // inner test on i stops the fill at exactly the requested number, even between the two
    // schedules of one invoice.
    for (int i = 0; i < schedules; ++sys) {
        const std::vector<cb::db::SqlValue> t{std::int64_t{sys + 1},
                                              "INV" + std::to_string(sys + 1),
                                              "C" + std::to_string(sys % kCustomers)};
        db->Exec(
            "INSERT INTO RPTRANSHDR (SiteID, Sys, TRNo, TrDate, PeriodID, EntityID, CustID, "
            "SuppID, CurrencyID, Amount, NetAmt) VALUES ('S01', ?1, ?2, '2026-01-10', 1, 'E01', "
            "?3, '', 'IDR', 2000, 2000)",
            t);
        const int count = sys % 10 == 0 ? 2 : 1;
        for (int n = 1; n <= count && i < schedules; ++n, ++i) {
            const std::vector<cb::db::SqlValue> s{std::int64_t{sys + 1}, std::int64_t{n}};
            db->Exec(
                "INSERT INTO RPPMTSCH (SiteID, Sys, No_, DueDate, Amount, NetAmt, PrincipalAmt, "
                "InterestAmt, PaymentCloseFlag) VALUES ('S01', ?1, ?2, '2026-02-10', 1000, 1000, "
                "1000, 0, 0)",
                s);
            // All allocations hang on the same voucher line, so the running number i + 1 tells
            // them apart.
            const std::vector<cb::db::SqlValue> a{std::int64_t{i + 1}, std::int64_t{sys + 1},
                                                  std::int64_t{n}};
            db->Exec(
                "INSERT INTO RPPMTALLOCATION (SiteID, CATRSys, CA_DetSys, No_, SchSiteID, SchSys, "
                "SchNo_, Amount) VALUES ('S01', 1, 1, ?1, 'S01', ?2, ?3, 500)",
                a);
        }
    }
    db->Commit();
}

void Run(int schedules) {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("cb-bench-allocation-pick-" + std::to_string(schedules));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "bench.db").string();
    // The thread's connection is closed before the configuration changes, so that Fill works on
    // the new file and not on one left open by an earlier size.
    cb::db::CloseThreadConnection();
    cb::db::ConfigureDatabase({cb::db::Engine::Sqlite, path, ""});
    // The fill comes first because Prepare compiles its statements against tables and rows that
    // must already exist.
    Fill(schedules);
    Plain plain;
    plain.Prepare(path);

    using cb::bench::Step;
    std::vector<Step> steps;
    cb::bench::OpenStep<List>(plain, repeats, steps);
    {
        List l;
        l.Open();
        steps.push_back(cb::bench::PairedStep(
            "page down x10",
            [&] {
                // Home returns to the first page, so every repeat covers the same eleven pages as
                // the plain side, which starts again from its first statement.
                l.list.Navigate(cb::kHomeKey);
                for (int i = 0; i < 10; ++i) l.list.Navigate(cb::kPgDnKey);
            },
            [&] {
                plain.Read(plain.first);
                for (int i = 0; i < 10; ++i) plain.After();
            },
            repeats));
        if (l.list.RowCount() != static_cast<std::size_t>(kPage))
            std::printf("unexpected page of %zu rows\n", l.list.RowCount());
        // The sums: every schedule shows what its allocation paid and what is left.
        if (!l.queue.empty() && (l.queue.front().cells.size() < 14 ||
                                 l.queue.front().cells[13].text.find("500") == std::string::npos))
            std::printf("the open amount is missing\n");
    }
    std::printf("%d schedules and allocations\n", schedules);
    for (const Step& s : steps) {
        // A ratio above 1 means the list kit took longer than plain SQLite.
        std::printf("  %-18s list kit %9.1f us   plain SQLite %9.1f us   ratio %.2f\n", s.name,
                    s.ours, s.direct, s.ours / s.direct);
    }
    cb::db::CloseThreadConnection();
    std::filesystem::remove_all(folder);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> sizes{1'000'000};
    if (argc > 1) sizes = {std::atoi(argv[1])};
    // At least one run, whatever the argument holds.
    if (argc > 2) repeats = std::max(1, std::atoi(argv[2]));
    for (int schedules : sizes) Run(schedules);
    return 0;
}
