// The open-advances pick list of the settlement form over 1,000,000 voucher headers: the list
// kit's list over the view VCAADVANCE_TO_SETTLE (each employee advance with what the
// settlements not void have settled of it) with the filter of a settlement of EMP0007 (its
// open advances in Rupiah, dated up to the settlement, of the user's entity), opened on its
// first page, paged down ten times, searched by an advance number and reversed, each beside
// the plain SQLite statements reading the same rows. Prints each step's time and ratio.
//
// bench_open_advances [headers [repeats]]; medians of `repeats` (30) runs.
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "list_steps.h"
#include "platform/bruma/ktx_sql1.h"
#include "platform/bruma/tables/ca_types.h"
#include "platform/bruma/tables/ca_voucher_views.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/bruma/tables/gl.h"
#include "platform/db/connection.h"
#include "platform/db/sqlite_functions.h"
#include "settlement/mt_list_advance.h"

namespace {

using cb::bruma::KtxSql1;

constexpr int kPage = 20;
constexpr int kEmployees = 40;  // the advances' employees, EMP0000..
int repeats = 30;

std::string Number(int i) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "V%08d", i);
    return buf;
}

std::string Employee(int i) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "EMP%04d", i % kEmployees);
    return buf;
}

// The fields the list reads, in the window's order; SiteID with the view's key, TrNo with its
// number key.
const char* const kFields[] = {"SiteID",    "CATRSys",    "TrDate",     "TrNo",    "ManualRef",
                               "TAmountCA", "EmployeeID", "AmtSettled", "Curr_Ori"};

const cb::settlement::AdvancePickConditions& Conditions() {
    static const cb::settlement::AdvancePickConditions c = cb::settlement::AdvancePickConditionsOf(
        "IDR", cb::Date::FromYmd(2026, 12, 31), "EMP0007", "E01");
    return c;
}

struct List {
    cb::ListQueue queue;
    KtxSql1 list;
    std::string locator;
    cb::bruma::KtxLocManager locator_manager;
    int order = 1;  // the select field the list opens ordered by: the view's key

    void Open() {
        list.Init("BenchOpenAdvances", "SQL1");
        list.SetView(VCAADVANCE_TO_SETTLE, "VCAS");
        list.SetQueue(queue);
        int n = 0;
        for (const char* f : kFields) {
            const std::string field = std::string("VCAS:") + f;
            const std::string name = f;
            const cb::bruma::Key* key = name == "SiteID" ? &VCAS.PK_
                                        : name == "TrNo" ? &VCAS.NO_
                                                         : nullptr;
            list.AddSelectField(++n, field, VCAADVANCE_TO_SETTLE, Access::VCAADVANCE_TO_SETTLE, key,
                                name == "SiteID" ? "VCAS:PK_"
                                : name == "TrNo" ? "VCAS:NO_"
                                                 : "",
                                "VCAS");
            list.AddQueueField(n, field);
        }
        list.SetFilterScope(2);
        list.SetGlobalFilter(Conditions().global_filter);
        list.SetJoinType(3);
        list.SetWhereClause(Conditions().where_clause);
        list.SetOrder(7);
        list.SetPageRows(kPage);
        list.InitLocator(locator, "", "", "", 6, "@D10-", 0, locator_manager);
        list.ApplyOrder(order);
        list.SelectBrowse(1);
    }
};

// The same list ordered by the advance's number (the "Advance No" sort choice).
struct NumberOrderList : List {
    NumberOrderList() { order = 4; }
};

// The plain statements: the same columns and conditions over the view, prepared once.
struct Plain {
    sqlite3* db = nullptr;
    sqlite3_stmt* first = nullptr;
    sqlite3_stmt* first_desc = nullptr;
    sqlite3_stmt* after = nullptr;
    sqlite3_stmt* from = nullptr;
    std::string last;
    int key_column = 0;  // the column After and From continue by

    // `by_number`: ordered by TrNo, else by the view's key.
    void Prepare(const std::string& path, bool by_number) {
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        cb::db::RegisterSqliteFunctions(db);
        std::string cols;
        for (const char* f : kFields) cols += std::string(cols.empty() ? "" : ", ") + "v." + f;
        const std::string base =
            "SELECT " + cols +
            " FROM VCAADVANCE_TO_SETTLE v WHERE v.Curr_Ori = 'IDR' AND round(v.TAmountCA - "
            "v.AmtSettled, 2) > 0 AND v.TrDate <= '2026-12-31' AND v.EmployeeID = 'EMP0007' AND "
            "v.EntityID = 'E01' ";
        // The view's key is (SiteID, CATRSys); every advance of the bench is of one site.
        const std::string column = by_number ? "v.TrNo" : "v.SiteID, v.CATRSys";
        const std::string desc = by_number ? "v.TrNo DESC" : "v.SiteID DESC, v.CATRSys DESC";
        const std::string past = by_number ? "v.TrNo > ?1" : "(v.SiteID, v.CATRSys) > ('S01', ?1)";
        const std::string at = by_number ? "v.TrNo >= ?1" : "(v.SiteID, v.CATRSys) >= ('S01', ?1)";
        key_column = by_number ? 3 : 1;
        const std::string order = " ORDER BY " + column + " LIMIT " + std::to_string(kPage);
        auto prepare = [&](const std::string& sql, sqlite3_stmt** s) {
            if (sqlite3_prepare_v2(db, sql.c_str(), -1, s, nullptr) != SQLITE_OK)
                std::printf("%s\n", sqlite3_errmsg(db));
        };
        prepare(base + order, &first);
        prepare(base + " ORDER BY " + desc + " LIMIT " + std::to_string(kPage), &first_desc);
        prepare(base + "AND " + past + order, &after);
        prepare(base + "AND " + at + order, &from);
    }
    int Read(sqlite3_stmt* s) {
        int rows = 0;
        while (sqlite3_step(s) == SQLITE_ROW) {
            ++rows;
            for (int c = 0; c < sqlite3_column_count(s); ++c) (void)sqlite3_column_text(s, c);
            last = reinterpret_cast<const char*>(sqlite3_column_text(s, key_column));
        }
        sqlite3_reset(s);
        return rows;
    }
    int After() {
        if (key_column == 1)
            sqlite3_bind_int64(after, 1, std::stoll(last));
        else
            sqlite3_bind_text(after, 1, last.c_str(), -1, SQLITE_TRANSIENT);
        return Read(after);
    }
    int From(const std::string& value) {
        if (key_column == 1)
            sqlite3_bind_int64(from, 1, std::stoll(value));
        else
            sqlite3_bind_text(from, 1, value.c_str(), -1, SQLITE_TRANSIENT);
        return Read(from);
    }
    ~Plain() {
        for (sqlite3_stmt* s : {first, first_desc, after, from}) sqlite3_finalize(s);
        sqlite3_close(db);
    }
};

// Of every ten headers four are employee advances (cash disbursements with Advance_ 1, one
// line each), four settle the advance before them, two are cash receipts. Advances: one in
// five in dollars, one in three of entity E02, one in seven dated after the settlement; their
// settlements leave one in four settled in full, one in four down to 0.004 (not open), the
// others half open; one settlement in nine is void.
void Fill(int headers) {
    cb::db::Connection* db = cb::db::ThreadConnection();
    for (const cb::bruma::TableDecl* decl : {&CATRHDR.decl(), &CATRDTL.decl(), &CATRTYPE.decl(),
                                             &GLCOA.decl(), &VCAADVANCE_TO_SETTLE.decl()}) {
        for (const std::string& sql : cb::bruma::CreateStatements(*decl, db->engine()))
            db->ExecBatch(sql);
    }
    db->Begin();
    db->ExecBatch(
        "INSERT INTO GLCOA (COAID, Code, CurrencyID, EntityID) VALUES (11, '110', 'IDR', 'E01'), "
        "(12, '111', 'USD', 'E01');"
        "INSERT INTO CATRTYPE (TrType, DocType, COAID) VALUES ('CO', '2', 11), ('CU', '2', 12), "
        "('AS', '9', 11), ('CI', '1', 11)");
    for (int i = 0; i < headers; ++i) {
        const int slot = i % 10;
        const int a = i / 10 * 4 + slot % 4;  // the advance of the slot (or that it settles)
        std::string type = "CI", doc = "1", employee, advance_no, date = "2026-11-15";
        std::string entity = "E01", amount = "1000";
        std::int64_t is_advance = 0, is_void = 0;
        if (slot < 4) {
            type = a % 5 == 0 ? "CU" : "CO";
            doc = "2";
            is_advance = 1;
            employee = Employee(a);
            if (a % 3 == 0) entity = "E02";
            if (a % 7 == 0) date = "2027-01-15";
        } else if (slot < 8) {
            type = "AS";
            doc = "9";
            advance_no = Number(i - 4);
            is_void = i % 9 == 0 ? 1 : 0;
            amount = a % 4 == 0 ? "1000" : a % 4 == 1 ? "999.996" : "500";
        }
        const std::vector<cb::db::SqlValue> h{
            std::int64_t{i + 1}, Number(i), type,     doc,       entity, date,
            is_advance,          is_void,   employee, advance_no};
        db->Exec(
            "INSERT INTO CATRHDR (SiteID, CATRSys, TrNo, ManualRef, TrType, DocType, EntityID, "
            "TrDate, Advance_, Void_, EmployeeID, AdvanceNo) VALUES ('S01', ?1, ?2, ?2, ?3, ?4, "
            "?5, ?6, ?7, ?8, ?9, ?10)",
            h);
        const std::vector<cb::db::SqlValue> d{std::int64_t{i + 1}, amount};
        db->Exec(
            "INSERT INTO CATRDTL (SiteID, CATRSys, CA_DetSys, ListID, COAID, DC, Amount, "
            "AmountCA, Amount1, Amount2) VALUES ('S01', ?1, 1, 'L', 11, 'D', ?2, ?2, ?2, 0)",
            d);
    }
    db->Commit();
}

void Print(int headers, const char* what, const std::vector<cb::bench::Step>& steps) {
    std::printf("%d headers, %s\n", headers, what);
    for (const cb::bench::Step& s : steps) {
        std::printf("  %-18s list kit %9.1f us   plain SQLite %9.1f us   ratio %.2f\n", s.name,
                    s.ours, s.direct, s.ours / s.direct);
    }
}

// Every row shown is an advance of EMP0007 in Rupiah.
void CheckRows(const List& l) {
    if (l.list.RowCount() != static_cast<std::size_t>(kPage))
        std::printf("unexpected page of %zu rows\n", l.list.RowCount());
    for (const cb::ListRow& row : l.queue) {
        if (row.cells.size() < 9 || row.cells[6].text != "EMP0007" || row.cells[8].text != "IDR") {
            std::printf("a row that is not an open advance of EMP0007\n");
            break;
        }
    }
}

// As the window opens (by the view's key, which is CATRSys within the bench's one site): the
// opening and ten pages down.
void KeyOrderSteps(const std::string& path, int headers) {
    Plain plain;
    plain.Prepare(path, false);
    std::vector<cb::bench::Step> steps;
    cb::bench::OpenStep<List>(plain, repeats, steps);
    List l;
    l.Open();
    steps.push_back(cb::bench::PairedStep(
        "page down x10",
        [&] {
            l.list.Navigate(cb::kHomeKey);
            for (int i = 0; i < 10; ++i) l.list.Navigate(cb::kPgDnKey);
        },
        [&] {
            plain.Read(plain.first);
            for (int i = 0; i < 10; ++i) plain.After();
        },
        repeats));
    CheckRows(l);
    Print(headers, "ordered by the view's key (as the window opens)", steps);
}

// The "Advance No" sort choice: the opening, ten pages down, a search entry, the reverse order.
void NumberOrderSteps(const std::string& path, int headers) {
    Plain plain;
    plain.Prepare(path, true);
    const std::string middle = Number(headers / 2) + "5";  // between two numbers: the next one
    std::vector<cb::bench::Step> steps;
    cb::bench::OpenStep<NumberOrderList>(plain, repeats, steps);
    NumberOrderList l;
    l.Open();
    cb::bench::PageSearchReverseSteps(l, plain, middle, "VCAS:TrNo", repeats, steps);
    CheckRows(l);
    Print(headers, "ordered by the advance number (the \"Advance No\" sort)", steps);
}

void Run(int headers) {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("cb-bench-open-advances-" + std::to_string(headers));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "bench.db").string();
    cb::db::CloseThreadConnection();
    cb::db::ConfigureDatabase({cb::db::Engine::Sqlite, path, ""});
    Fill(headers);
    KeyOrderSteps(path, headers);
    NumberOrderSteps(path, headers);
    cb::db::CloseThreadConnection();
    std::filesystem::remove_all(folder);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> sizes{1'000'000};
    if (argc > 1) sizes = {std::atoi(argv[1])};
    if (argc > 2) repeats = std::max(1, std::atoi(argv[2]));
    for (int headers : sizes) Run(headers);
    return 0;
}
