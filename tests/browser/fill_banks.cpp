// Fills the bank table of a program's database with many made-up banks, for the browser test
// that times key presses in a long bank list. Usage: fill_banks DATABASE COUNT
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/db/sqlite_functions.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: fill_banks DATABASE COUNT\n");
        return 2;
    }
    const long count = std::strtol(argv[2], nullptr, 10);
    if (count < 1 || count > 10'000'000) {
        std::fprintf(stderr, "COUNT must be 1 to 10000000\n");
        return 2;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "cannot open %s\n", argv[1]);
        return 1;
    }
    cb::db::RegisterSqliteFunctions(db);  // the table's text collation
    // Ids "Z0000001"...: after the demo company's banks in the list's order.
    const std::string sql =
        "BEGIN; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
        std::to_string(count) +
        ") INSERT INTO CABANKS (BankID, Description) SELECT printf('Z%07d', i), "
        "printf('Made-up bank %07d', i) FROM n; COMMIT;";
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) std::fprintf(stderr, "%s\n", error ? error : "the insert failed");
    sqlite3_free(error);
    sqlite3_close(db);
    return rc == SQLITE_OK ? 0 : 1;
}
