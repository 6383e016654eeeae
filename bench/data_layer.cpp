// The data layer's cost over the engine: a GetByKey on a table of 1,000,000 rows and a query
// through the carrier, each beside the same statement run directly on SQLite, both sides by
// turns over the same keys spread over the table, reading the same columns. Prints each pair's
// medians and ratio.
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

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
    for (const std::string& sql : cb::bruma::CreateStatements(BENCHBANK.decl(), db->engine()))
        db->ExecBatch(sql);
    db->Begin();
    for (int i = 0; i < kRows; ++i) {
        std::vector<cb::db::SqlValue> row{Id(i), std::string("Bank ") + std::to_string(i),
                                          double(i) / 4, std::string("2017-03-01")};
        db->Exec("insert into BENCHBANK values (?1, ?2, ?3, ?4)", row);
    }
    db->Commit();
    // The flags the program opens its database with: no locking of the connection per call.
    sqlite3_open_v2(db_path.c_str(), &direct, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    cb::db::RegisterSqliteFunctions(direct);
}

// The keys of one sample: 64 rows spread over the table, the same for both sides.
std::vector<int> Keys(std::mt19937& rng) {
    std::uniform_int_distribution<int> pick(0, kRows - 1);
    std::vector<int> keys(64);
    for (int& k : keys) k = pick(rng);
    return keys;
}

struct Pair {
    std::vector<double> ours, direct;  // ns a call
    static double Median(std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }
};

// Both sides by turns, one sample of each per repeat over the same keys, so both see the
// machine as it is at that moment (its speed drifts within seconds).
template <class Ours, class Direct>
Pair ByTurns(int repeats, Ours&& ours, Direct&& direct) {
    std::mt19937 rng(42);
    Pair p;
    for (int r = 0; r < repeats; ++r) {
        const std::vector<int> keys = Keys(rng);
        auto start = std::chrono::steady_clock::now();
        for (int k : keys) ours(k);
        p.ours.push_back(
            std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start)
                .count() /
            64);
        start = std::chrono::steady_clock::now();
        for (int k : keys) direct(k);
        p.direct.push_back(
            std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start)
                .count() /
            64);
    }
    return p;
}

// What a plain program keeps of a row: each column as what it is.
struct PlainRow {
    std::string id, description, day;
    double balance = 0;
};
PlainRow plain_row;
volatile double sink = 0;

void Report(const char* name, const Pair& p) {
    const double a = Pair::Median(p.ours), b = Pair::Median(p.direct);
    std::printf("%-14s %10.0f ns   direct SQLite %10.0f ns   ratio %.2f\n", name, a, b, a / b);
}

void Run(int repeats) {
    // GetByKey reads the whole row (four columns) into the record buffer; the direct side
    // reads the same four columns into plain values.
    sqlite3_stmt* by_key = nullptr;
    sqlite3_prepare_v2(
        direct,
        "SELECT \"BankID\", \"Description\", \"Balance\", \"RegDate\" FROM \"BENCHBANK\" "
        "WHERE \"BankID\" IS ?1 LIMIT 1",
        -1, &by_key, nullptr);
    Report("GetByKey", ByTurns(
                           repeats,
                           [](int i) {
                               BNB.BankID = Id(i);
                               Access::BENCHBANK.GetByKey(BNB.KEY1);
                           },
                           [by_key](int i) {
                               const std::string id = Id(i);
                               sqlite3_bind_text(by_key, 1, id.c_str(), static_cast<int>(id.size()),
                                                 SQLITE_TRANSIENT);
                               if (sqlite3_step(by_key) == SQLITE_ROW) {
                                   auto text = [&](int c) {
                                       const unsigned char* t = sqlite3_column_text(by_key, c);
                                       return t ? reinterpret_cast<const char*>(t) : "";
                                   };
                                   plain_row.id.assign(text(0));
                                   plain_row.description.assign(text(1));
                                   plain_row.balance = sqlite3_column_double(by_key, 2);
                                   plain_row.day.assign(text(3));
                               }
                               sqlite3_reset(by_key);
                           }));
    sqlite3_finalize(by_key);
    // The carrier runs a text it is given (translated, then prepared or found prepared); the
    // direct side prepares and runs the same text each time and reads the same one column.
    cb::bruma::SqlCarrierView view(cb::bruma::kSlotAmount);
    Report("carrier query",
           ByTurns(
               repeats,
               [&view](int i) {
                   view.Run(
                       "select Balance from DBA.BENCHBANK where BankID = " + cb::db::SqlText(Id(i)),
                       cb::bruma::SqlReaction::NoCheck);
                   view.Next();
                   sink = DUM.AmountSlot.ToDouble();
               },
               [](int i) {
                   const std::string sql =
                       "select Balance from BENCHBANK where BankID = " + cb::db::SqlText(Id(i));
                   sqlite3_stmt* stmt = nullptr;
                   sqlite3_prepare_v2(direct, sql.c_str(), -1, &stmt, nullptr);
                   if (sqlite3_step(stmt) == SQLITE_ROW) sink = sqlite3_column_double(stmt, 0);
                   sqlite3_finalize(stmt);
               }));
}

}  // namespace

// bench_data_layer [repeats]: medians of the samples (64 calls each), by turns.
int main(int argc, char** argv) {
    Setup();
    Run(argc > 1 ? std::max(1, std::atoi(argv[1])) : 200);
    sqlite3_close(direct);
    cb::db::CloseThreadConnection();
    std::filesystem::remove_all(std::filesystem::path(db_path).parent_path());
    return 0;
}
