// On SQLite an amount kept as its exact text sorts after every number, so the voucher lists
// order an amount by cb_amount_key(Amount) (the list kit writes it so), which the column's own
// index cannot serve: each page sorted every voucher of the kind in the period. This index
// holds the order as the list walks it: the kind and the period the lists' filter fixes, the
// key, then the voucher key (the list's tie-break).
//
// The key is the program's function (deterministic and innocuous, so the engine keeps the
// index with trusted_schema off). What the index asks of another SQLite program: reading works
// (the schema loads, and no statement but the list's writes the key), but writing a voucher's
// Amount, kind, period or key, adding or removing a voucher, VACUUM, REINDEX and
// integrity_check need the function, as the text columns' collation already asks of them.
#include "platform/db/list_indexes.h"

namespace cb::db {

std::vector<std::string> ListIndexStatements(Engine engine) {
    if (engine != Engine::Sqlite) return {};
    return {
        "CREATE INDEX IF NOT EXISTS \"CATRHDR_ListAmountKey_\" ON \"CATRHDR\" (\"DocType\", "
        "\"PeriodID\", cb_amount_key(\"Amount\"), \"SiteID\", \"CATRSys\")",
    };
}

std::vector<std::string> AnyKindListIndexStatements(Engine engine) {
    // The server's indexes put the missing values first, as the list kit orders them (the
    // declared keys' indexes do the same).
    const std::string nulls = engine == Engine::Postgres ? " NULLS FIRST" : "";
    struct Order {
        const char* name;
        std::vector<const char*> columns;  // after the period
    };
    const Order orders[] = {{"Site", {"SiteID", "CATRSys"}},
                            {"No", {"TrNo", "SiteID", "CATRSys"}},
                            {"ManualRef", {"ManualRef", "SiteID", "CATRSys"}},
                            {"Entity", {"EntityID", "SiteID", "CATRSys"}},
                            {"Remarks", {"HdrRemarks", "SiteID", "CATRSys"}}};
    std::vector<std::string> out;
    for (const Order& o : orders) {
        std::string columns = "PeriodID" + nulls;
        for (const char* c : o.columns) columns += ", " + std::string(c) + nulls;
        out.push_back("CREATE INDEX IF NOT EXISTS CATRHDR_Period" + std::string(o.name) +
                      "_ ON CATRHDR (" + columns + ")");
    }
    return out;
}

}  // namespace cb::db
