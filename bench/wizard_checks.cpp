// The check pick list of the clear wizard over 100,000 issued checks: the list kit's list over
// CACHECKS with the filter the window sets (the wizard's qualifying conditions for the process
// date, the current site and entity, and not yet in this session), opened on its first page,
// paged down ten times, searched by a check number and reversed, each beside the plain SQLite
// statement reading the same rows. Prints each step's time and ratio.
//
// bench_wizard_checks [checks [repeats]]; medians of `repeats` (30) runs. CB_BENCH_PG=CONNINFO:
// on the server instead (plain side libpq). CB_BENCH_PLANS: each step's statement and plan
// (EXPLAIN ANALYZE on the server). CB_BENCH_FILLS: the five fills and the clear wizard's
// procedure timed once (=read: not the run that makes the vouchers).
#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "checks/mt_wizard_kinds.h"
#include "list_steps.h"
#include "pg_admin.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/ktx_sql1.h"
#include "platform/bruma/tables/ca_check_wizard.h"
#include "platform/bruma/tables/ca_checks.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/db/connection.h"
#include "platform/db/quote.h"
#include "platform/db/routines.h"
#include "platform/db/sqlite_functions.h"
#include "platform/db/wizard_routines.h"
#include "platform/schema/all.h"

namespace {

using cb::bench::Admin;

using cb::bruma::KtxSql1;

constexpr int kPage = 20;
constexpr int kChecksPerVoucher = 10;
constexpr std::int32_t kSession = 7;
int repeats = 30;
bool plans = false;
bool fills = false;         // CB_BENCH_FILLS set: the fills and a procedure run timed once
bool make_vouchers = true;  // CB_BENCH_FILLS=read: the procedure only as far as it reads  //
                            // CB_BENCH_PLANS set: each step's last statement and its plan printed

// The statement the list ran last and the engine's plan of it.
void PrintPlan(const char* step, KtxSql1& list) {
    if (!plans) return;
    const cb::bruma::KtxQuery& q = list.Query();
    std::printf("-- %s\n%s\n", step, q.last_sql().c_str());
    cb::db::Rows rows;
    cb::db::Connection* db = cb::db::ThreadConnection();
    const char* explain =
        db->engine() == cb::db::Engine::Postgres ? "EXPLAIN ANALYZE " : "EXPLAIN QUERY PLAN ";
    if (!db->Query(explain + q.last_sql(), q.last_params(), rows).ok()) return;
    for (const auto& r : rows.rows) std::printf("   %s\n", cb::db::ValueText(r.back()).c_str());
}

cb::Date ProcessDate() {
    return cb::Date::FromYmd(2026, 12, 1);
}

std::string Number(int i) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "CK%08d", i);
    return buf;
}

const char* const kCheckFields[] = {"ChkNo",          "Remarks",     "CurrencyID", "Amount",
                                    "Date_Effective", "Date_Issued", "BankID"};

// The pick list's filter, as the window builds it.
std::string PickFilter() {
    return cb::checks::wizard::Qualifies(cb::checks::wizard::KindOf(1), "CAC2", ProcessDate()) +
           " and not exists(select 1 from DBA.CAChecksToProcess where SessionID=" +
           cb::db::SqlInt(kSession) + " and ChkNo=CAC2.\"ChkNo\")";
}

struct List {
    cb::ListQueue queue;
    KtxSql1 list;
    std::string locator;
    cb::bruma::KtxLocManager locator_manager;

    void Open() {
        list.Init("BenchWizardChecks", "SQL1");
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
        list.SetFilterScope(1);
        list.SetGlobalFilter(PickFilter());
        list.SetPageRows(kPage);
        list.InitLocator(locator, "", "", "", 6, "@D10-", 0, locator_manager);
        list.ApplyOrder(1);
        list.SelectBrowse(1);
    }
};

// The plain statements: the same columns and conditions, prepared once.
struct Plain {
    sqlite3* db = nullptr;
    sqlite3_stmt* first = nullptr;
    sqlite3_stmt* first_desc = nullptr;
    sqlite3_stmt* after = nullptr;
    sqlite3_stmt* from = nullptr;
    std::string last;

    void Prepare(const std::string& path) {
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        cb::db::RegisterSqliteFunctions(db);
        std::string cols;
        for (const char* f : kCheckFields)
            cols += std::string(cols.empty() ? "" : ", ") + "c.\"" + f + "\"";
        const std::string base =
            "SELECT " + cols + " FROM CACHECKS c WHERE " +
            cb::db::WizardCheckQualifies(1, "c", "'2026-12-01'", "'S01'", "'E01'") +
            " AND NOT EXISTS (SELECT 1 FROM CACHECKSTOPROCESS s WHERE s.SessionID = " +
            std::to_string(kSession) + " AND s.ChkNo = c.ChkNo) ";
        const std::string order = " ORDER BY c.ChkNo LIMIT " + std::to_string(kPage);
        auto prepare = [&](const std::string& sql, sqlite3_stmt** s) {
            if (sqlite3_prepare_v2(db, sql.c_str(), -1, s, nullptr) != SQLITE_OK)
                std::printf("%s\n", sqlite3_errmsg(db));
        };
        prepare(base + order, &first);
        prepare(base + " ORDER BY c.ChkNo DESC LIMIT " + std::to_string(kPage), &first_desc);
        prepare(base + "AND c.ChkNo > ?1" + order, &after);
        prepare(base + "AND c.ChkNo >= ?1" + order, &from);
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

// The same statements on the server, sent with libpq (prepared once, every value read).
struct PlainPg {
    PGconn* conn = nullptr;
    const char* first = "first";
    const char* first_desc = "first_desc";
    std::string last;

    void Prepare(const std::string& conninfo) {
        conn = PQconnectdb(conninfo.c_str());
        std::string cols;
        for (const char* f : kCheckFields) cols += std::string(cols.empty() ? "" : ", ") + "c." + f;
        const std::string base =
            "SELECT " + cols + " FROM CACHECKS c WHERE " +
            cb::db::WizardCheckQualifies(1, "c", "'2026-12-01'", "'S01'", "'E01'") +
            " AND NOT EXISTS (SELECT 1 FROM CACHECKSTOPROCESS s WHERE s.SessionID = " +
            std::to_string(kSession) + " AND s.ChkNo = c.ChkNo) ";
        const std::string order = " ORDER BY c.ChkNo NULLS FIRST LIMIT " + std::to_string(kPage);
        Check(PQprepare(conn, first, (base + order).c_str(), 0, nullptr));
        Check(PQprepare(
            conn, first_desc,
            (base + " ORDER BY c.ChkNo DESC NULLS LAST LIMIT " + std::to_string(kPage)).c_str(), 0,
            nullptr));
        Check(PQprepare(conn, "after", (base + "AND c.ChkNo > $1" + order).c_str(), 0, nullptr));
        Check(PQprepare(conn, "from", (base + "AND c.ChkNo >= $1" + order).c_str(), 0, nullptr));
    }
    void Check(PGresult* r) {
        if (PQresultStatus(r) != PGRES_COMMAND_OK && PQresultStatus(r) != PGRES_TUPLES_OK)
            std::fprintf(stderr, "%s", PQerrorMessage(conn));
        PQclear(r);
    }
    int Read(const char* name, const char* param = nullptr) {
        PGresult* r = PQexecPrepared(conn, name, param ? 1 : 0, &param, nullptr, nullptr, 0);
        const int rows = PQntuples(r);
        for (int i = 0; i < rows; ++i) {
            for (int c = 0; c < PQnfields(r); ++c) (void)PQgetvalue(r, i, c);
            last = PQgetvalue(r, i, 0);
        }
        PQclear(r);
        return rows;
    }
    int After() {
        const std::string from = last;
        return Read("after", from.c_str());
    }
    int From(const std::string& number) { return Read("from", number.c_str()); }
    ~PlainPg() { PQfinish(conn); }
};

// Issue vouchers of ten checks each: one in ten not approved, one in fifty void;
// every eighth check cleared, every third of entity E02, every seventh not yet effective, and
// every hundredth already in this session.
void Fill(int checks) {
    cb::db::Connection* db = cb::db::ThreadConnection();
    // Every table with its keys (the procedures read types, periods, lists and approval rules),
    // the session rule and the wizards' indexes; no other trigger, so the rows below are
    // written as they stand.
    for (const cb::bruma::TableDecl* decl : cb::bruma::RegisteredTables()) {
        if (decl->kind != cb::bruma::TableKind::Table) continue;
        for (const std::string& sql : cb::bruma::CreateStatements(*decl, db->engine()))
            db->ExecBatch(sql);
    }
    for (const std::string& sql : cb::db::WizardSchemaStatements(db->engine())) db->ExecBatch(sql);
    for (const std::string& sql : cb::db::WizardIndexStatements(db->engine())) db->ExecBatch(sql);
    db->Begin();
    const int vouchers = (checks + kChecksPerVoucher - 1) / kChecksPerVoucher;
    for (int v = 1; v <= vouchers; ++v) {
        const std::vector<cb::db::SqlValue> h{std::int64_t{v}, "IC" + std::to_string(v),
                                              std::int64_t{v % 10 == 0 ? 0 : 1},
                                              std::int64_t{v % 50 == 0 ? 1 : 0}};
        db->Exec(
            "INSERT INTO CATRHDR (SiteID, CATRSys, TrNo, DocType, EntityID, TrDate, Approved, "
            "Void_) VALUES ('S01', ?1, ?2, '8', 'E01', '2026-11-01', ?3, ?4)",
            h);
    }
    db->Exec("INSERT INTO CACHECKSTOPROCESS (ChkNo, ProcessType, SessionID) VALUES ('', 0, 7)");
    for (int i = 0; i < checks; ++i) {
        const std::string entity = i % 3 == 0 ? "E02" : "E01";
        const std::string effective = i % 7 == 0 ? "2027-01-15" : "2026-11-15";
        const std::vector<cb::db::SqlValue> d{std::int64_t{i / kChecksPerVoucher + 1}, Number(i),
                                              entity, effective};
        db->Exec(
            "INSERT INTO CACHECKDTL (SiteID, CATRSys, CA_DetSys, ChkNo, TransID, EntityID, "
            "BankID, CurrencyID, Amount, Date_Issued, Date_Effective) VALUES ('S01', ?1, 1, ?2, "
            "2, ?3, 'BCA', 'IDR', 1500000, '2026-11-01', ?4)",
            d);
        const std::vector<cb::db::SqlValue> c{Number(i), entity, effective,
                                              std::int64_t{i % 8 == 0 ? 1 : 0},
                                              "Check number " + std::to_string(i)};
        db->Exec(
            "INSERT INTO CACHECKS (SiteID, EntityID, ChkNo, IO, BankID, Date_Issued, "
            "Date_Effective, Amount, CurrencyID, Amount1, Amount2, SupplierID, Remarks, Cleared_, "
            "Bounced_, Cancelled_, BankCOAID) VALUES ('S01', ?2, ?1, 0, 'BCA', '2026-11-01', ?3, "
            "1500000, 'IDR', 1500000, 100, 'S001', ?5, ?4, 0, 0, 1111)",
            c);
        if (i % 100 == 1) {
            db->Exec(
                "INSERT INTO CACHECKSTOPROCESS (ChkNo, ProcessType, SessionID) VALUES (?1, 6, 7)",
                std::vector<cb::db::SqlValue>{Number(i)});
        }
    }
    db->Commit();
}

double Millis(const std::function<void()>& step) {
    const auto start = std::chrono::steady_clock::now();
    step();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// Once each: the five fills into a session of their own, and the clear wizard's procedure
// over its filled session in two runs: refused at its first check (no wizard list on the
// bank: the session's qualifying rows read, nothing made), then making a voucher per check.
void FillAndProcedure(int checks) {
    cb::db::RegisterWizardRoutines();
    cb::db::Connection& db = *cb::db::ThreadConnection();
    auto run = [&](const std::string& sql, cb::db::Rows* rows = nullptr) {
        const cb::db::Status s = cb::db::RunOriginalSql(db, sql, rows);
        if (!s.ok()) std::printf("  (%s)\n", s.message.c_str());
    };
    auto count = [&](const std::string& sql) {
        cb::db::Rows rows;
        run(sql, &rows);
        return rows.rows.empty() ? std::string("?") : cb::db::ValueText(rows.rows[0][0]);
    };
    std::int64_t session1 = 0;
    for (int wizard = 1; wizard <= 5; ++wizard) {
        const std::string session = count("select DBA.CA_WizNewSession()");
        if (wizard == 1) session1 = std::atoll(session.c_str());
        const double ms = Millis([&] {
            run("NoResultCall DBA.CACreateProcessChecks" + std::to_string(wizard) + "(" + session +
                ",'2026-12-01','S01','E01')");
        });
        std::printf("  fill %d             %9.1f ms  %s rows\n", wizard, ms,
                    count("select count(*) from CACHECKSTOPROCESS where SessionID = " + session +
                          " and ProcessType <> 0")
                        .c_str());
    }
    run("INSERT INTO CATRTYPE (TrType, COAID, DocType, Numbering, CL, Inflow_, AppSetID, System_, "
        "ListID) VALUES ('CIC', 2101, '7', '2', 6, 0, '', 0, '')");
    run("INSERT INTO GLCOA (COAID, Code, LongDesc, CurrencyID, EntityID) VALUES (1111, '1111', "
        "'Bank', 'IDR', 'E01'), (2101, '2101', 'Checks issued', 'IDR', 'E01')");
    run("INSERT INTO QYPERIOD (PeriodID, Year, Month, StartDate, EndDate, CAStatus) VALUES (323, "
        "2026, 12, '2026-12-01', '2026-12-31', 0)");
    const std::string call = "NoResultCall DBA.CA_WizClearIssue(" + std::to_string(session1) +
                             ", '2026-12-01', 'CIC', 1, 5, 'E01', 323, 'S01', 'A', 'IDR')";
    double ms = Millis([&] { run(call); });
    std::printf("  clear, refused     %9.1f ms  (its session's rows read)\n", ms);
    // A session of one check among the 100,000: what the run reads grows with the session.
    const std::string one = count("select DBA.CA_WizNewSession()");
    run("INSERT INTO CACHECKSTOPROCESS (ChkNo, ProcessType, SessionID) VALUES ('" +
        Number(checks / 2 + 2) + "', 6, " + one + ")");
    ms = Millis([&] {
        run("NoResultCall DBA.CA_WizClearIssue(" + one +
            ", '2026-12-01', 'CIC', 1, 5, 'E01', 323, 'S01', 'A', 'IDR')");
    });
    std::printf("  clear, 1 check     %9.1f ms  (refused likewise)\n", ms);
    if (!make_vouchers) return;
    run("INSERT INTO CACONTRAACCLIST (ListID, COAID, Description, ConnType, Wizard_, Blocked_, "
        "CreateCouple_, CoupleTrType) VALUES ('WBCA', 1111, 'BCA wizard', 0, 1, 0, 0, '')");
    ms = Millis([&] { run(call); });
    std::printf("  clear, made        %9.1f ms  %s vouchers\n", ms,
                count("select count(*) from CATRHDR where DocType = '7'").c_str());
}

template <class PlainSide>
void Steps(const std::string& path, int checks, const char* plain_name) {
    PlainSide plain;
    plain.Prepare(path);
    const std::string middle = Number(checks / 2) + "5";  // between two numbers: the next one

    using cb::bench::Step;
    std::vector<Step> steps;
    cb::bench::OpenStep<List>(plain, repeats, steps);
    {
        List l;
        l.Open();
        const bool desc =
            cb::bench::PageSearchReverseSteps(l, plain, middle, "CAC2:ChkNo", repeats, steps);
        if (desc) l.list.ForceHeaderClick("CAC2:ChkNo");  // upwards again
        steps.push_back(cb::bench::PairedStep(
            "End", [&] { l.list.Navigate(cb::kEndKey); }, [&] { plain.Read(plain.first_desc); },
            repeats));
        if (plans) {
            l.list.Navigate(cb::kHomeKey);
            PrintPlan("Home", l.list);
            l.list.Navigate(cb::kPgDnKey);
            PrintPlan("Page Down", l.list);
            l.locator = middle;
            l.list.Locate();
            PrintPlan("search entry", l.list);
            l.list.Navigate(cb::kEndKey);
            PrintPlan("End", l.list);
            l.list.ForceHeaderClick("CAC2:ChkNo");
            PrintPlan("reverse order", l.list);
            l.list.ForceHeaderClick("CAC2:ChkNo");
        }
        if (l.list.RowCount() != static_cast<std::size_t>(kPage))
            std::printf("unexpected page of %zu rows\n", l.list.RowCount());
    }
    std::printf("%d checks, the clear wizard's check pick list\n", checks);
    for (const Step& s : steps) {
        std::printf("  %-18s list kit %9.1f us   plain %s %9.1f us   ratio %.2f\n", s.name, s.ours,
                    plain_name, s.direct, s.ours / s.direct);
    }
    if (fills) FillAndProcedure(checks);
}

void Run(int checks) {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("cb-bench-wizard-checks-" + std::to_string(checks));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "bench.db").string();
    cb::db::CloseThreadConnection();
    cb::db::ConfigureDatabase({cb::db::Engine::Sqlite, path, ""});
    GLO.CURRENTSITEID = "S01";
    GLO.CURRENTENTITYID = "E01";
    Fill(checks);
    Steps<Plain>(path, checks, "SQLite");
    cb::db::CloseThreadConnection();
    if (std::getenv("CB_BENCH_KEEP") == nullptr) std::filesystem::remove_all(folder);
}

// The same on the server, in a schema of its own (dropped at the end); the server plans by the
// statistics ANALYZE gathers after the fill.
void RunServer(const std::string& server, int checks) {
    const std::string schema = "cb_bench_wizard_" + std::to_string(checks);
    const std::string conninfo = cb::bench::FreshSchema(server, schema);
    if (conninfo.empty()) return;
    cb::db::CloseThreadConnection();
    cb::db::ConfigureDatabase({cb::db::Engine::Postgres, "", conninfo});
    GLO.CURRENTSITEID = "S01";
    GLO.CURRENTENTITYID = "E01";
    Fill(checks);
    cb::db::ThreadConnection()->ExecBatch("ANALYZE");
    Steps<PlainPg>(conninfo, checks, "libpq");
    cb::db::CloseThreadConnection();
    if (std::getenv("CB_BENCH_KEEP") == nullptr)
        Admin(server, "DROP SCHEMA IF EXISTS " + schema + " CASCADE");
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> sizes{100'000};
    if (argc > 1) sizes = {std::atoi(argv[1])};
    if (argc > 2) repeats = std::max(1, std::atoi(argv[2]));
    plans = std::getenv("CB_BENCH_PLANS") != nullptr;
    fills = std::getenv("CB_BENCH_FILLS") != nullptr;
    make_vouchers = !fills || std::string(std::getenv("CB_BENCH_FILLS")) != "read";
    const char* server = std::getenv("CB_BENCH_PG");
    for (int checks : sizes) {
        if (server != nullptr && *server != '\0')
            RunServer(server, checks);
        else
            Run(checks);
    }
    return 0;
}
