// The SQL list kit on a voucher list with its partners' names: 1,000,000 voucher headers
// (CATRHDR), each with a line naming a customer or a supplier, listed by voucher number with
// the name from the view VCATRHDR_CUSTSUPP joined by the voucher key. Each step (open on the
// first page, ten pages down, the search entry, the reversed order) beside the plain SQLite
// statements that return the same rows, in the same run; prints each step's time and ratio.
// A second run lists the disbursement headers alone (half of them), as the cash disbursement
// list filters them by document kind, beside the plain statements with the same condition. A
// third lists the system-generated headers (every tenth) with each one's line total from the
// view VSUMCATR_HDR joined by the voucher key, as the system-generated voucher list shows it.
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "list_steps.h"
#include "platform/bruma/ktx_sql1.h"
#include "platform/db/connection.h"
#include "platform/db/sqlite_functions.h"
#include "platform/schema/all.h"

namespace {

using cb::bruma::KtxSql1;

constexpr int kPage = 20;
int repeats = 30;

std::string TrNo(int i) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "V%07d", i);
    return buf;
}

const char* const kFields[] = {"SiteID", "CATRSys",    "TrNo",  "TrDate",
                               "Amount", "HdrRemarks", "Posted"};

struct List {
    cb::ListQueue queue;
    KtxSql1 list;
    std::string locator;
    cb::bruma::KtxLocManager locator_manager;
    std::string filter;       // the list's WHERE text, empty for every header
    bool line_total = false;  // the line total from VSUMCATR_HDR beside the partner's name

    void Open() {
        list.Init("BenchVoucherList", "SQL1");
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
        list.AddSelectField(++n, "vCS:Description_", VCATRHDR_CUSTSUPP, Access::VCATRHDR_CUSTSUPP,
                            nullptr, "", "vCS");
        list.AddQueueField(n, "vCS:Description_");
        list.AddRelation("vCS", vCS.KEY1, "CAT4:SiteID,CAT4:CATRSys");
        if (line_total) {
            list.AddSelectField(++n, "vSuCA:TAmountCA", VSUMCATR_HDR, Access::VSUMCATR_HDR, nullptr,
                                "", "vSuCA");
            list.AddQueueField(n, "vSuCA:TAmountCA");
            list.AddRelation("vSuCA", vSuCA.KEY1, "CAT4:SiteID,CAT4:CATRSys");
        }
        list.SetFilterScope(1);
        if (!filter.empty()) list.SetGlobalFilter(filter);
        list.SetJoinType(3);
        list.SetOrder(7);
        list.SetPageRows(kPage);
        list.InitLocator(locator, "", "", "", 6, "@D10-", 0, locator_manager);
        list.ApplyOrder(3);  // by TrNo
        list.SelectBrowse(1);
    }
};

// The cash disbursement list's rows: the headers of document kind 2.
struct DisbursementList : List {
    DisbursementList() { filter = "CAT4.\"DocType\"='2'"; }
};

// The system-generated voucher list's rows: the headers of the system types, each with its
// line total.
struct SystemList : List {
    SystemList() {
        filter = "CAT4.\"TrType\"='SYS'";
        line_total = true;
    }
};

// The plain statements: the same columns and the same join, prepared once.
struct Plain {
    sqlite3* db = nullptr;
    sqlite3_stmt* first = nullptr;
    sqlite3_stmt* first_desc = nullptr;
    sqlite3_stmt* after = nullptr;
    sqlite3_stmt* from = nullptr;
    std::string last_trno, last_site;
    long long last_sys = 0;

    // `where`: the condition on the headers (h), empty for every header.
    void Prepare(const std::string& path, const std::string& where = "", bool line_total = false) {
        // The flags the program opens its database with: no locking of the connection per call.
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        cb::db::RegisterSqliteFunctions(db);
        std::string cols;
        for (const char* f : kFields)
            cols += std::string(cols.empty() ? "" : ", ") + "h.\"" + f + "\"";
        const std::string base =
            "SELECT " + cols + ", v.Description_" + (line_total ? ", t.TAmountCA" : "") +
            " FROM CATRHDR h LEFT JOIN VCATRHDR_CUSTSUPP v"
            " ON v.SiteID = h.SiteID AND v.CATRSys = h.CATRSys " +
            (line_total ? "LEFT JOIN VSUMCATR_HDR t ON t.SiteID = h.SiteID AND t.CATRSys = "
                          "h.CATRSys "
                        : "");
        const std::string order =
            " ORDER BY h.TrNo, h.SiteID, h.CATRSys LIMIT " + std::to_string(kPage);
        auto prepare = [&](const std::string& sql, sqlite3_stmt** s) {
            if (sqlite3_prepare_v2(db, sql.c_str(), -1, s, nullptr) != SQLITE_OK)
                std::printf("%s\n", sqlite3_errmsg(db));
        };
        const std::string all = where.empty() ? "" : "WHERE " + where + " ";
        const std::string also = where.empty() ? "WHERE " : "WHERE " + where + " AND ";
        prepare(base + all + order, &first);
        prepare(base + all + " ORDER BY h.TrNo DESC, h.SiteID DESC, h.CATRSys DESC LIMIT " +
                    std::to_string(kPage),
                &first_desc);
        prepare(base + also + "(h.TrNo, h.SiteID, h.CATRSys) > (?1, ?2, ?3)" + order, &after);
        prepare(base + also + "h.TrNo >= ?1" + order, &from);
    }
    int Read(sqlite3_stmt* s) {
        int rows = 0;
        while (sqlite3_step(s) == SQLITE_ROW) {
            ++rows;
            for (int c = 0; c < sqlite3_column_count(s); ++c) (void)sqlite3_column_text(s, c);
            last_site = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            last_sys = sqlite3_column_int64(s, 1);
            last_trno = reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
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
    int From(const std::string& trno) {
        sqlite3_bind_text(from, 1, trno.c_str(), -1, SQLITE_TRANSIENT);
        return Read(from);
    }
    ~Plain() {
        for (sqlite3_stmt* s : {first, first_desc, after, from}) sqlite3_finalize(s);
        sqlite3_close(db);
    }
};

void Fill(int rows) {
    cb::db::Connection* db = cb::db::ThreadConnection();
    for (const cb::bruma::TableDecl* decl :
         {&CATRHDR.decl(), &CATRDTL.decl(), &ARCUSTOMER.decl(), &APSUPPLIER.decl(),
          &VCATRHDR_CUSTSUPP.decl(), &VSUMCATR_HDR.decl()}) {
        for (const std::string& sql : cb::bruma::CreateStatements(*decl, db->engine()))
            db->ExecBatch(sql);
    }
    db->Begin();
    for (int i = 0; i < 100; ++i) {
        const std::vector<cb::db::SqlValue> c{"C" + std::to_string(i),
                                              "Customer number " + std::to_string(i)};
        db->Exec("INSERT INTO ARCUSTOMER (CustID, CustName) VALUES (?1, ?2)", c);
        const std::vector<cb::db::SqlValue> s{"S" + std::to_string(i),
                                              "Supplier number " + std::to_string(i)};
        db->Exec("INSERT INTO APSUPPLIER (SuppID, SuppName) VALUES (?1, ?2)", s);
    }
    // Voucher numbers in an order of their own, as vouchers of several types are numbered.
    std::vector<int> numbers(static_cast<std::size_t>(rows));
    for (int i = 0; i < rows; ++i) numbers[static_cast<std::size_t>(i)] = i;
    std::shuffle(numbers.begin(), numbers.end(), std::mt19937(7));
    for (int i = 0; i < rows; ++i) {
        const std::vector<cb::db::SqlValue> h{
            std::string("S01"),
            std::int64_t{i + 1},
            TrNo(numbers[static_cast<std::size_t>(i)]),
            std::string("2017-03-01"),
            1234.5,
            std::string("Remarks of voucher ") + std::to_string(i),
            std::int64_t{0},
            std::string(i % 2 == 0 ? "2" : "1"),
            std::string(i % 10 == 0 ? "SYS" : "ORD")};
        db->Exec(
            "INSERT INTO CATRHDR (SiteID, CATRSys, TrNo, TrDate, Amount, HdrRemarks, Posted, "
            "DocType, TrType) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)",
            h);
        const bool customer = i % 3 != 0;
        const std::vector<cb::db::SqlValue> d{
            std::string("S01"), std::int64_t{i + 1},
            customer ? "C" + std::to_string(i % 100) : std::string(),
            customer ? std::string() : "S" + std::to_string(i % 100)};
        db->Exec(
            "INSERT INTO CATRDTL (SiteID, CATRSys, CA_DetSys, CustomerID, SupplierID, Amount)"
            " VALUES (?1, ?2, 1, ?3, ?4, 1234.5)",
            d);
    }
    db->Commit();
}

template <typename L>
void Steps(const char* what, const std::string& path, const std::string& where, int rows) {
    Plain plain;
    plain.Prepare(path, where, L().line_total);
    const std::string middle = TrNo(rows / 2) + "5";  // not a voucher number: the next one

    using cb::bench::Step;
    std::vector<Step> steps;
    cb::bench::OpenStep<L>(plain, repeats, steps);
    {
        L l;
        l.Open();
        cb::bench::PageSearchReverseSteps(l, plain, middle, "CAT4:TrNo", repeats, steps);
        if (l.list.RowCount() != static_cast<std::size_t>(kPage))
            std::printf("unexpected page of %zu rows\n", l.list.RowCount());
        if (!l.queue.empty() &&
            (l.queue.front().cells.size() < 8 || l.queue.front().cells[7].text.empty()))
            std::printf("the partner's name is missing\n");
        if (l.line_total && !l.queue.empty() &&
            (l.queue.front().cells.size() < 9 || l.queue.front().cells[8].text.empty()))
            std::printf("the line total is missing\n");
    }
    std::printf("%d vouchers, %s\n", rows, what);
    for (const Step& s : steps) {
        std::printf("  %-18s list kit %9.1f us   plain SQLite %9.1f us   ratio %.2f\n", s.name,
                    s.ours, s.direct, s.ours / s.direct);
    }
}

void Run(int rows) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("cb-bench-voucher-list-" + std::to_string(rows));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "bench.db").string();
    cb::db::CloseThreadConnection();
    cb::db::ConfigureDatabase({cb::db::Engine::Sqlite, path, ""});
    Fill(rows);
    Steps<List>("every header", path, "", rows);
    Steps<DisbursementList>("the disbursement headers", path, "h.DocType = '2'", rows);
    Steps<SystemList>("the system-generated headers with their line totals", path,
                      "h.TrType = 'SYS'", rows);
    cb::db::CloseThreadConnection();
    std::filesystem::remove_all(folder);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> sizes{1'000'000};
    if (argc > 1) sizes = {std::atoi(argv[1])};
    if (argc > 2) repeats = std::max(1, std::atoi(argv[2]));
    for (int rows : sizes) Run(rows);
    return 0;
}
