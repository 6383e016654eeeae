// The SQL list kit on a list of voucher headers (CATRHDR) ordered by voucher number, on
// 10,000 and on 1,000,000 rows: opening it on its first page, paging down ten times,
// positioning by the search entry, reversing the order, End, Home and a Down at the page's
// last row, each beside the plain SQLite statements that return the same rows, in the same
// run; the file manager's GetByKey beside a prepared lookup of the same row; and the
// resident size after 2,500 pages. Prints each step's time and ratio.
// The list runs without a window: what is timed is its SQL, its buffers and its queue.
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "list_steps.h"
#include "platform/bruma/ktx_sql1.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/db/connection.h"
#include "platform/db/sqlite_functions.h"

namespace {

using cb::bruma::KtxSql1;

constexpr int kPage = 20;
int repeats = 30;  // per step; a second argument changes it (for a profiler)

std::string TrNo(int i) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "T%07d", i);
    return buf;
}

// The fields the list reads, named as a window names them (in literals), in the order the
// plain statements read their columns; the plain statements name the column after the prefix.
constexpr std::string_view kPrefix = "CAT4:";
const char* const kFields[] = {"CAT4:SiteID",    "CAT4:CATRSys", "CAT4:TrNo",       "CAT4:TrDate",
                               "CAT4:ManualRef", "CAT4:Amount",  "CAT4:HdrRemarks", "CAT4:Posted"};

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
        // The keys of the fields that have one: SiteID the primary key, TrNo its own.
        const cb::bruma::Key* const keys[std::size(kFields)] = {&CAT4.KEY1, nullptr, &CAT4.TrNo_};
        for (std::size_t i = 0; i < std::size(kFields); ++i) {
            const int n = static_cast<int>(i + 1);
            list.AddSelectField(n, kFields[i], CATRHDR, Access::CATRHDR, keys[i],
                                keys[i] ? "CAT4:KEY" : "", "CAT4");
            list.AddQueueField(n, kFields[i]);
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

// The plain statements, prepared once; each call reads every column of every row.
struct Plain {
    sqlite3* db = nullptr;
    sqlite3_stmt* first = nullptr;
    sqlite3_stmt* first_desc = nullptr;
    sqlite3_stmt* after = nullptr;
    sqlite3_stmt* from = nullptr;
    sqlite3_stmt* after_one = nullptr;
    sqlite3_stmt* by_key = nullptr;
    std::string last_trno, last_site;
    long long last_sys = 0;
    // The rows read, as plain values, in room kept from one read to the next (as the list
    // keeps its page): a number as a number, a text as a string.
    struct Cell {
        long long whole = 0;
        double real = 0;
        std::string text;
    };
    std::vector<std::vector<Cell>> page;

    void Prepare(const std::string& path) {
        // The flags the program opens its database with: no locking of the connection per call.
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        cb::db::RegisterSqliteFunctions(db);
        std::string cols;
        for (std::string_view f : kFields) {
            cols += std::string(cols.empty() ? "" : ", ") + "\"" +
                    std::string(f.substr(kPrefix.size())) + "\"";
        }
        const std::string base = "SELECT " + cols + " FROM CATRHDR ";
        const std::string order = " ORDER BY TrNo, SiteID, CATRSys LIMIT " + std::to_string(kPage);
        sqlite3_prepare_v2(db, (base + order).c_str(), -1, &first, nullptr);
        sqlite3_prepare_v2(
            db,
            (base + " ORDER BY TrNo DESC, SiteID DESC, CATRSys DESC LIMIT " + std::to_string(kPage))
                .c_str(),
            -1, &first_desc, nullptr);
        sqlite3_prepare_v2(db,
                           (base + "WHERE (TrNo, SiteID, CATRSys) > (?1, ?2, ?3)" + order).c_str(),
                           -1, &after, nullptr);
        sqlite3_prepare_v2(db, (base + "WHERE TrNo >= ?1" + order).c_str(), -1, &from, nullptr);
        sqlite3_prepare_v2(
            db,
            (base +
             "WHERE (TrNo, SiteID, CATRSys) > (?1, ?2, ?3) ORDER BY TrNo, SiteID, CATRSys LIMIT 1")
                .c_str(),
            -1, &after_one, nullptr);
        // GetByKey reads the whole row: so does its plain lookup.
        std::string every;
        for (const cb::bruma::ColumnDecl& c : CATRHDR.decl().columns)
            every += (every.empty() ? "\"" : ", \"") + c.name + "\"";
        sqlite3_prepare_v2(
            db, ("SELECT " + every + " FROM CATRHDR WHERE SiteID = ?1 AND CATRSys = ?2").c_str(),
            -1, &by_key, nullptr);
    }
    int Read(sqlite3_stmt* s) {
        int rows = 0;
        const auto columns = static_cast<std::size_t>(sqlite3_column_count(s));
        while (sqlite3_step(s) == SQLITE_ROW) {
            if (page.size() <= static_cast<std::size_t>(rows)) page.emplace_back();
            std::vector<Cell>& row = page[static_cast<std::size_t>(rows++)];
            row.resize(columns);
            for (std::size_t c = 0; c < columns; ++c) {
                const int i = static_cast<int>(c);
                switch (sqlite3_column_type(s, i)) {
                    case SQLITE_INTEGER:
                        row[c].whole = sqlite3_column_int64(s, i);
                        break;
                    case SQLITE_FLOAT:
                        row[c].real = sqlite3_column_double(s, i);
                        break;
                    case SQLITE_NULL:
                        row[c].text.clear();
                        break;
                    default: {
                        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
                        row[c].text.assign(text,
                                           static_cast<std::size_t>(sqlite3_column_bytes(s, i)));
                    }
                }
            }
            // Every statement reads SiteID, CATRSys and TrNo first: the paging key of the row.
            last_site = row[0].text;
            last_sys = row[1].whole;
            last_trno = row[2].text;
        }
        sqlite3_reset(s);
        return rows;
    }
    int After() {
        sqlite3_bind_text(after, 1, last_trno.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(after, 2, last_site.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(after, 3, last_sys);
        return Read(after);
    }
    int AfterOne() {
        sqlite3_bind_text(after_one, 1, last_trno.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(after_one, 2, last_site.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(after_one, 3, last_sys);
        return Read(after_one);
    }
    int ByKey(const std::string& site, long long sys) {
        sqlite3_bind_text(by_key, 1, site.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(by_key, 2, sys);
        return Read(by_key);
    }
    int From(const std::string& trno) {
        sqlite3_bind_text(from, 1, trno.c_str(), -1, SQLITE_TRANSIENT);
        return Read(from);
    }
    ~Plain() {
        for (sqlite3_stmt* s : {first, first_desc, after, from, after_one, by_key})
            sqlite3_finalize(s);
        sqlite3_close(db);
    }
};

// The process's resident size in kB.
long ResidentKb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

cb::bench::Step Paired(const char* name, const std::function<void()>& ours,
                       const std::function<void()>& direct) {
    return cb::bench::PairedStep(name, ours, direct, repeats);
}

void Fill(int rows) {
    cb::db::Connection* db = cb::db::ThreadConnection();
    for (const std::string& sql : cb::bruma::CreateStatements(CATRHDR.decl(), db->engine()))
        db->ExecBatch(sql);
    // Voucher numbers in an order of their own, as vouchers of several types are numbered.
    std::vector<int> numbers(static_cast<std::size_t>(rows));
    for (int i = 0; i < rows; ++i) numbers[static_cast<std::size_t>(i)] = i;
    std::shuffle(numbers.begin(), numbers.end(), std::mt19937(7));
    db->Begin();
    for (int i = 0; i < rows; ++i) {
        std::vector<cb::db::SqlValue> v{std::string("S01"),
                                        std::int64_t{i + 1},
                                        TrNo(numbers[static_cast<std::size_t>(i)]),
                                        std::string("2017-03-01"),
                                        std::string("R") + std::to_string(i),
                                        1234.5,
                                        std::string("Remarks of voucher ") + std::to_string(i),
                                        std::int64_t{0}};
        db->Exec(
            "INSERT INTO CATRHDR (SiteID, CATRSys, TrNo, TrDate, ManualRef, Amount, HdrRemarks, "
            "Posted) "
            "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
            v);
    }
    db->Commit();
}

void Run(int rows) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("cb-bench-list-kit-" + std::to_string(rows));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "bench.db").string();
    cb::db::CloseThreadConnection();
    cb::db::ConfigureDatabase({cb::db::Engine::Sqlite, path, ""});
    Fill(rows);
    Plain plain;
    plain.Prepare(path);
    const std::string middle = TrNo(rows / 2) + "5";  // not a voucher number: the next one

    using cb::bench::Step;
    std::vector<Step> steps;
    cb::bench::OpenStep<List>(plain, repeats, steps);
    {
        List l;
        l.Open();
        const bool desc =
            cb::bench::PageSearchReverseSteps(l, plain, middle, "CAT4:TrNo", repeats, steps);
        steps.push_back(Paired(
            "End", [&] { l.list.Navigate(cb::kEndKey); },
            [&] { plain.Read(desc ? plain.first : plain.first_desc); }));
        steps.push_back(Paired(
            "Home", [&] { l.list.Navigate(cb::kHomeKey); },
            [&] { plain.Read(desc ? plain.first_desc : plain.first); }));
        // A Down at the page's last row: the page moves by one row. Beside it, the plain read
        // of the one row after the last one shown.
        if (desc) l.list.ForceHeaderClick("CAT4:TrNo");  // upwards again
        l.list.Navigate(cb::kHomeKey);
        for (int i = 1; i < kPage; ++i) l.list.Navigate(cb::kDownKey);
        plain.Read(plain.first);
        steps.push_back(Paired(
            "Down at the edge", [&] { l.list.Navigate(cb::kDownKey); }, [&] { plain.AfterOne(); }));
        // Pages spread over the table: a search at a voucher picked at random, untimed, then
        // the page after it (and the step past its edge).
        auto place = [&](int at) {
            l.locator = TrNo(at);
            l.list.Locate();
        };
        auto place_plain = [&](int at) { plain.From(TrNo(at)); };
        steps.push_back(cb::bench::SpreadStep(
            "spread: Page Down", place, [&] { l.list.Navigate(cb::kPgDnKey); }, place_plain,
            [&] { plain.After(); }, repeats, rows));
        std::string target;
        auto aim = [&](int at) { target = TrNo(at) + "5"; };  // between two numbers: the next one
        steps.push_back(cb::bench::SpreadStep(
            "spread: search", aim,
            [&] {
                l.locator = target;
                l.list.Locate();
            },
            aim, [&] { plain.From(target); }, repeats, rows));
        if (l.list.RowCount() != static_cast<std::size_t>(kPage))
            std::printf("unexpected page of %zu rows\n", l.list.RowCount());
    }
    {
        // GetByKey on the primary key of rows spread over the table.
        Access::CATRHDR.Open();
        std::mt19937 pick(3);
        std::vector<long long> keys;
        for (int i = 0; i < 64; ++i)
            keys.push_back(static_cast<long long>(pick() % static_cast<unsigned>(rows)) + 1);
        // Both sides read the same rows, in each connection's cache already: what is compared
        // is the path of a lookup, not the disk. (The pages of 64 rows spread over a million
        // fit a connection's default cache; those of 256 did not, and both sides then read
        // pages from the system by turns.)
        for (long long k : keys) {
            plain.ByKey("S01", k);
            CAT4.SiteID = "S01";
            CAT4.CATRSys = static_cast<std::int32_t>(k);
            Access::CATRHDR.GetByKey(CAT4.KEY1);
        }
        std::size_t n = 0, m = 0;
        steps.push_back(Paired(
            "GetByKey",
            [&] {
                CAT4.SiteID = "S01";
                CAT4.CATRSys = static_cast<std::int32_t>(keys[n++ % keys.size()]);
                if (Access::CATRHDR.GetByKey(CAT4.KEY1) != 0) std::printf("GetByKey failed\n");
            },
            [&] { plain.ByKey("S01", keys[m++ % keys.size()]); }));
        Access::CATRHDR.Close();
    }
    long opened_kb = 0, paged_kb = 0;
    {
        List l;
        l.Open();
        opened_kb = ResidentKb();
        for (int i = 0; i < 2500; ++i) l.list.Navigate(cb::kPgDnKey);
        paged_kb = ResidentKb();
    }
    std::printf("%d rows\n", rows);
    for (const Step& s : steps) {
        std::printf("  %-18s list kit %9.1f us   plain SQLite %9.1f us   ratio %.2f\n", s.name,
                    s.ours, s.direct, s.ours / s.direct);
    }
    std::printf("  resident size: %ld kB after opening, %ld kB after 2,500 pages (%+ld kB)\n",
                opened_kb, paged_kb, paged_kb - opened_kb);
    cb::db::CloseThreadConnection();
    std::filesystem::remove_all(folder);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> sizes{10'000, 1'000'000};
    if (argc > 1) sizes = {std::atoi(argv[1])};
    if (argc > 2) repeats = std::max(1, std::atoi(argv[2]));
    for (int rows : sizes) Run(rows);
    return 0;
}
