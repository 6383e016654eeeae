// Fills a program's database with many made-up cash and bank receipts beside the demo
// company's, for the browser test that times key presses in a long voucher list: COUNT
// vouchers of both kinds, by turns, over the 100 periods that end with the demo's current one,
// of the demo receipts' site, entity and types, each with a line naming a customer.
// Usage: fill_vouchers DATABASE COUNT
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/db/sqlite_functions.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: fill_vouchers DATABASE COUNT\n");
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
    cb::db::RegisterSqliteFunctions(db);  // the tables' text collation
    const std::string n = std::to_string(count);
    // Numbers "B00000000"...: a permutation of the row numbers, so the number order is not the
    // order the vouchers were written in.
    const std::string sql =
        "BEGIN;"
        " CREATE TEMP TABLE demo AS SELECT SiteID, EntityID, PeriodID, TrDate,"
        " (SELECT min(TrType) FROM CATRHDR WHERE DocType = '1') AS cash_type,"
        " (SELECT min(TrType) FROM CATRHDR WHERE DocType = '3') AS bank_type,"
        " (SELECT min(CustID) FROM ARCUSTOMER) AS c1, (SELECT max(CustID) FROM ARCUSTOMER) AS c2"
        " FROM CATRHDR WHERE DocType = '1' ORDER BY CATRSys LIMIT 1;"
        " WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < " +
        n +
        " - 1)"
        " INSERT INTO CATRHDR (SiteID, CATRSys, TrNo, ManualRef, TrDate, TrType, DocType, "
        "PeriodID, EntityID, Amount,"
        " HdrRemarks, Approved, Posted, Void_, Printed, Reconciled)"
        " SELECT d.SiteID, 1000000 + i, printf('B%08d', (i * 7919) % " +
        n +
        "), printf('R%05d', (i * 31) % 50000),"
        " d.TrDate, CASE WHEN i % 2 = 0 THEN d.cash_type ELSE coalesce(d.bank_type, d.cash_type) "
        "END,"
        " CASE WHEN i % 2 = 0 THEN '1' ELSE '3' END, d.PeriodID - (i / 2) % 100, d.EntityID,"
        " ((i * 13) % 100000) / 4.0, printf('Remark %05d', (i * 17) % 50000), 0, 0, 0, 0, 0 FROM "
        "n, demo d;"
        " INSERT INTO CATRDTL (SiteID, CATRSys, CA_DetSys, CustomerID, SupplierID, Amount)"
        " SELECT h.SiteID, h.CATRSys, 1, CASE WHEN h.CATRSys % 2 = 0 THEN d.c1 ELSE d.c2 END, '', "
        "h.Amount"
        " FROM CATRHDR h, demo d WHERE h.CATRSys >= 1000000;"
        " COMMIT;";
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) std::fprintf(stderr, "%s\n", error ? error : "the insert failed");
    sqlite3_free(error);
    sqlite3_close(db);
    return rc == SQLITE_OK ? 0 : 1;
}
