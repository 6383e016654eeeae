// The open-check pick list of the check form over 1,000,000 checks: the list kit's list over
// CACHECKS joined to the view VBROWSECHECKTRANS (each check with the row that received it and
// that row's voucher), with the filter of a deposit voucher's row (received checks of the
// voucher's entity, on approved vouchers not void, not gone further, effective by the
// voucher's date), opened on its first page, paged down ten times, searched by a check number
// and reversed, each beside the plain SQLite statements reading the same rows. Prints each
// step's time and ratio.
//
// bench_open_checks [checks [repeats]]; medians of `repeats` (30) runs.
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "checks/check_model.h"
#include "checks/mt_list_check.h"
#include "list_steps.h"
#include "platform/bruma/ktx_sql1.h"
#include "platform/bruma/tables/ca_checks.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/db/connection.h"
#include "platform/db/sqlite_functions.h"
#include "platform/schema/all.h"

namespace {

using cb::bruma::KtxSql1;

constexpr int kPage = 20;
constexpr int kChecksPerVoucher = 1000;
int repeats = 30;

std::string Number(int i) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "BG%08d", i);
    return buf;
}

const char* const kCheckFields[] = {"ChkNo",          "Remarks",     "CurrencyID", "Amount",
                                    "Date_Effective", "Date_Issued", "BankID"};
const char* const kViewFields[] = {"ChkNo",    "EntityID", "Date_Effective", "Date_Issued",
                                   "BankID",   "Amount",   "Cleared_",       "IO",
                                   "Approved", "Void_"};

// The row being entered: a deposit of a received check on a voucher of E01 dated 2026-12-01.
void DepositRow() {
    CAT4.EntityID = "E01";
    CAT4.DocType = "6";
    CAT4.TrDate = cb::Date::FromYmd(2026, 12, 1);
    CAC4.TransID = cb::checks::kDeposit;
}

struct List {
    cb::ListQueue queue;
    KtxSql1 list;
    std::string locator;
    cb::bruma::KtxLocManager locator_manager;
    int order = 1;  // the select field the list opens ordered by: the check's own number

    void Open() {
        DepositRow();
        list.Init("BenchOpenChecks", "SQL1");
        list.SetView(CACHECKS, "CAC2");
        list.File = &Access::CACHECKS;
        list.SetQueue(queue);
        int n = 0;
        for (const char* f : kCheckFields) {
            const std::string field = std::string("CAC2:") + f;
            const bool key = std::string(f) == "ChkNo";
            list.AddSelectField(++n, field, CACHECKS, Access::CACHECKS, key ? &CAC2.KEY1 : nullptr,
                                key ? "CAC2:KEY1" : "", "CAC2");
            list.AddQueueField(n, field);
        }
        for (const char* f : kViewFields) {
            const std::string field = std::string("vBC:") + f;
            const bool key = std::string(f) == "ChkNo";
            list.AddSelectField(++n, field, VBROWSECHECKTRANS, Access::VBROWSECHECKTRANS,
                                key ? &vBC.KEY_CHKNO : nullptr, key ? "vBC:KEY_CHKNO" : "", "vBC");
            list.AddQueueField(n, field);
        }
        list.AddRelation("vBC", vBC.KEY_CHKNO, "CAC2:ChkNo");
        list.SetFilterScope(1);
        list.SetGlobalFilter(cb::checks::OpenCheckFilter(0));
        list.SetJoinType(3);
        list.SetOrder(7);
        list.SetPageRows(kPage);
        list.InitLocator(locator, "", "", "", 6, "@D10-", 0, locator_manager);
        list.ApplyOrder(order);
        list.SelectBrowse(1);
    }
};

// The same list ordered by the view's check number (the "Check No" sort choice).
struct ViewOrderList : List {
    ViewOrderList() { order = 8; }
};

// The plain statements: the same columns, join and conditions, prepared once.
struct Plain {
    sqlite3* db = nullptr;
    sqlite3_stmt* first = nullptr;
    sqlite3_stmt* first_desc = nullptr;
    sqlite3_stmt* after = nullptr;
    sqlite3_stmt* from = nullptr;
    std::string last;

    // `order`: the column the rows are ordered by, "c.ChkNo" or "v.ChkNo".
    void Prepare(const std::string& path, const std::string& order_by = "c.ChkNo") {
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        cb::db::RegisterSqliteFunctions(db);
        std::string cols;
        for (const char* f : kCheckFields)
            cols += std::string(cols.empty() ? "" : ", ") + "c.\"" + f + "\"";
        for (const char* f : kViewFields) cols += std::string(", v.\"") + f + "\"";
        const std::string base =
            "SELECT " + cols +
            " FROM CACHECKS c LEFT JOIN VBROWSECHECKTRANS v ON v.ChkNo = c.ChkNo WHERE "
            "v.Cleared_ = 0 AND v.IO = 1 AND v.Approved = 1 AND v.Void_ = 0 AND v.EntityID = "
            "'E01' AND (v.TransID = 1 OR v.TransID = 2) AND v.Date_Effective <= '2026-12-01' ";
        const std::string order = " ORDER BY " + order_by + " LIMIT " + std::to_string(kPage);
        auto prepare = [&](const std::string& sql, sqlite3_stmt** s) {
            if (sqlite3_prepare_v2(db, sql.c_str(), -1, s, nullptr) != SQLITE_OK)
                std::printf("%s\n", sqlite3_errmsg(db));
        };
        prepare(base + order, &first);
        prepare(base + " ORDER BY " + order_by + " DESC LIMIT " + std::to_string(kPage),
                &first_desc);
        prepare(base + "AND " + order_by + " > ?1" + order, &after);
        prepare(base + "AND " + order_by + " >= ?1" + order, &from);
    }
    int Read(sqlite3_stmt* s) {
        int rows = 0;
        while (sqlite3_step(s) == SQLITE_ROW) {
            ++rows;
            for (int c = 0; c < sqlite3_column_count(s); ++c) (void)sqlite3_column_text(s, c);
            last = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        }
        sqlite3_reset(s);
        return rows;
    }
    int After() {
        sqlite3_bind_text(after, 1, last.c_str(), -1, SQLITE_TRANSIENT);
        return Read(after);
    }
    int From(const std::string& number) {
        sqlite3_bind_text(from, 1, number.c_str(), -1, SQLITE_TRANSIENT);
        return Read(from);
    }
    ~Plain() {
        for (sqlite3_stmt* s : {first, first_desc, after, from}) sqlite3_finalize(s);
        sqlite3_close(db);
    }
};

// Vouchers of a thousand received checks each: one in ten not approved, one in fifty void;
// every eighth check deposited further, every third of entity E02, every seventh not yet
// effective. The rows are what the database's rules keep from the check rows.
void Fill(int checks) {
    cb::db::Connection* db = cb::db::ThreadConnection();
    for (const cb::bruma::TableDecl* decl :
         {&CATRHDR.decl(), &CACHECKDTL.decl(), &CACHECKS.decl(), &VBROWSECHECKTRANS.decl()}) {
        for (const std::string& sql : cb::bruma::CreateStatements(*decl, db->engine()))
            db->ExecBatch(sql);
    }
    db->Begin();
    const int vouchers = (checks + kChecksPerVoucher - 1) / kChecksPerVoucher;
    for (int v = 1; v <= vouchers; ++v) {
        const std::vector<cb::db::SqlValue> h{std::int64_t{v}, "RC" + std::to_string(v),
                                              std::int64_t{v % 10 == 0 ? 0 : 1},
                                              std::int64_t{v % 50 == 0 ? 1 : 0}};
        db->Exec(
            "INSERT INTO CATRHDR (SiteID, CATRSys, TrNo, DocType, EntityID, TrDate, Approved, "
            "Void_) VALUES ('S01', ?1, ?2, '5', 'E01', '2026-11-01', ?3, ?4)",
            h);
    }
    for (int i = 0; i < checks; ++i) {
        const std::string entity = i % 3 == 0 ? "E02" : "E01";
        const std::string effective = i % 7 == 0 ? "2027-01-15" : "2026-11-15";
        const std::vector<cb::db::SqlValue> d{std::int64_t{i / kChecksPerVoucher + 1}, Number(i),
                                              entity, effective};
        db->Exec(
            "INSERT INTO CACHECKDTL (SiteID, CATRSys, CA_DetSys, ChkNo, TransID, EntityID, "
            "BankID, CurrencyID, Amount, Date_Issued, Date_Effective) VALUES ('S01', ?1, 1, ?2, "
            "1, ?3, 'BNI', 'IDR', 1500000, '2026-11-01', ?4)",
            d);
        const std::vector<cb::db::SqlValue> c{
            Number(i), entity, effective,
            i % 8 == 0 ? cb::db::SqlValue{std::string("2026-11-20")} : cb::db::SqlValue{},
            "Check number " + std::to_string(i)};
        db->Exec(
            "INSERT INTO CACHECKS (SiteID, EntityID, ChkNo, IO, BankID, Date_Issued, "
            "Date_Effective, Date_Deposited, Amount, CurrencyID, Amount1, Amount2, CustomerID, "
            "SupplierID, Remarks, Cleared_, Bounced_, Cancelled_, BankCOAID) VALUES ('S01', ?2, "
            "?1, 1, 'BNI', '2026-11-01', ?3, ?4, 1500000, 'IDR', 1500000, 100, 'C001', '', ?5, 0, "
            "0, 0, 11)",
            c);
    }
    db->Commit();
}

template <typename L>
void Steps(const char* what, const std::string& path, const std::string& order_by,
           const char* sort_field, int checks) {
    Plain plain;
    plain.Prepare(path, order_by);
    const std::string middle = Number(checks / 2) + "5";  // between two numbers: the next one

    using cb::bench::Step;
    std::vector<Step> steps;
    cb::bench::OpenStep<L>(plain, repeats, steps);
    {
        L l;
        l.Open();
        cb::bench::PageSearchReverseSteps(l, plain, middle, sort_field, repeats, steps);
        if (l.list.RowCount() != static_cast<std::size_t>(kPage))
            std::printf("unexpected page of %zu rows\n", l.list.RowCount());
        // Every row shown is an open check of E01 (the view's columns after the check's).
        for (const cb::ListRow& row : l.queue) {
            if (row.cells.size() < 9 || row.cells[8].text != "E01") {
                std::printf("a row that is not an open check of E01\n");
                break;
            }
        }
    }
    std::printf("%d checks, %s\n", checks, what);
    for (const Step& s : steps) {
        std::printf("  %-18s list kit %9.1f us   plain SQLite %9.1f us   ratio %.2f\n", s.name,
                    s.ours, s.direct, s.ours / s.direct);
    }
}

void Run(int checks) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("cb-bench-open-checks-" + std::to_string(checks));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "bench.db").string();
    cb::db::CloseThreadConnection();
    cb::db::ConfigureDatabase({cb::db::Engine::Sqlite, path, ""});
    Fill(checks);
    Steps<List>("ordered by the check's number (as the window opens)", path, "c.ChkNo",
                "CAC2:ChkNo", checks);
    Steps<ViewOrderList>("ordered by the view's number (the \"Check No\" sort)", path, "v.ChkNo",
                         "vBC:ChkNo", checks);
    cb::db::CloseThreadConnection();
    std::filesystem::remove_all(folder);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> sizes{1'000'000};
    if (argc > 1) sizes = {std::atoi(argv[1])};
    if (argc > 2) repeats = std::max(1, std::atoi(argv[2]));
    for (int checks : sizes) Run(checks);
    return 0;
}
