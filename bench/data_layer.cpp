// The data layer's cost over the engine: a GetByKey on a table of 1,000,000 rows and a query
// through the carrier, each beside the same statement run directly on SQLite in the same run.
// Prints the ratio of each pair at the end.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>

#include "platform/bruma/carrier.h"
#include "platform/bruma/table.h"
#include "platform/db/connection.h"
#include "platform/db/quote.h"
#include "platform/db/sqlite_functions.h"

#define CB_COLUMNS_BENCHBANK(COLUMN, KEY) \
    COLUMN(BankID, Text, 10)              \
    COLUMN(Description, Text, 40)         \
    COLUMN(Balance, Decimal, 0)           \
    COLUMN(RegDate, Date, 0)              \
    KEY(KEY1, Unique, BankID)
CB_DECLARE_TABLE(BENCHBANK, BNB, CB_COLUMNS_BENCHBANK)

namespace {

constexpr int kRows = 1'000'000;
std::string db_path;
sqlite3* direct = nullptr;
std::map<std::string, double> ns_per_op;

std::string Id(int i) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "K%07d", i);
    return buf;
}

void Setup() {
    auto folder = std::filesystem::temp_directory_path() / "cb-bench-data-layer";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    db_path = (folder / "bench.db").string();
    cb::db::ConfigureDatabase({cb::db::Engine::Sqlite, db_path, ""});
    cb::db::Connection* db = cb::db::ThreadConnection();
    for (const std::string& sql : cb::bruma::CreateStatements(BENCHBANK.decl(), db->engine())) db->ExecBatch(sql);
    db->Begin();
    for (int i = 0; i < kRows; ++i) {
        std::vector<cb::db::SqlValue> row{Id(i), std::string("Bank ") + std::to_string(i), double(i) / 4,
                                          std::string("2017-03-01")};
        db->Exec("insert into BENCHBANK values (?1, ?2, ?3, ?4)", row);
    }
    db->Commit();
    // The flags the program opens its database with: no locking of the connection per call.
    sqlite3_open_v2(db_path.c_str(), &direct, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    cb::db::RegisterSqliteFunctions(direct);
}

template <class F>
void Timed(benchmark::State& state, const char* name, F&& f) {
    std::mt19937 rng(42);
    std::uniform_int_distribution<int> pick(0, kRows - 1);
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) f(pick(rng));
    auto ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    ns_per_op[name] = ns / static_cast<double>(state.iterations());
}

void BM_GetByKey(benchmark::State& state) {
    Timed(state, "GetByKey", [](int i) {
        BNB.BankID = Id(i);
        benchmark::DoNotOptimize(Access::BENCHBANK.GetByKey(BNB.KEY1));
    });
}

void BM_GetByKeyDirect(benchmark::State& state) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(direct,
                       "SELECT \"BankID\", \"Description\", \"Balance\", \"RegDate\" FROM \"BENCHBANK\" "
                       "WHERE \"BankID\" IS ?1 LIMIT 1",
                       -1, &stmt, nullptr);
    Timed(state, "GetByKey direct", [stmt](int i) {
        std::string id = Id(i);
        sqlite3_bind_text(stmt, 1, id.c_str(), static_cast<int>(id.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(stmt) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_text(stmt, 1));
            benchmark::DoNotOptimize(sqlite3_column_double(stmt, 2));
        }
        sqlite3_reset(stmt);
    });
    sqlite3_finalize(stmt);
}

void BM_CarrierQuery(benchmark::State& state) {
    cb::bruma::SqlCarrierView view(cb::bruma::kSlotAmount);
    Timed(state, "carrier query", [&view](int i) {
        view.Run("select Balance from DBA.BENCHBANK where BankID = " + cb::db::SqlText(Id(i)),
                 cb::bruma::SqlReaction::NoCheck);
        view.Next();
        benchmark::DoNotOptimize(DUM.AmountSlot);
    });
}

void BM_CarrierQueryDirect(benchmark::State& state) {
    Timed(state, "carrier query direct", [](int i) {
        // The same text, prepared and run by the engine itself each time.
        std::string sql = "select Balance from BENCHBANK where BankID = " + cb::db::SqlText(Id(i));
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(direct, sql.c_str(), -1, &stmt, nullptr);
        if (sqlite3_step(stmt) == SQLITE_ROW) benchmark::DoNotOptimize(sqlite3_column_double(stmt, 0));
        sqlite3_finalize(stmt);
    });
}

BENCHMARK(BM_GetByKey);
BENCHMARK(BM_GetByKeyDirect);
BENCHMARK(BM_CarrierQuery);
BENCHMARK(BM_CarrierQueryDirect);

}  // namespace

int main(int argc, char** argv) {
    Setup();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    auto ratio = [](const char* ours, const char* direct_name) {
        if (ns_per_op.count(ours) && ns_per_op.count(direct_name) && ns_per_op[direct_name] > 0) {
            std::printf("%-14s %10.0f ns   direct SQLite %10.0f ns   ratio %.2f\n", ours, ns_per_op[ours],
                        ns_per_op[direct_name], ns_per_op[ours] / ns_per_op[direct_name]);
        }
    };
    ratio("GetByKey", "GetByKey direct");
    ratio("carrier query", "carrier query direct");
    sqlite3_close(direct);
    cb::db::CloseThreadConnection();
    std::filesystem::remove_all(std::filesystem::path(db_path).parent_path());
    return 0;
}
