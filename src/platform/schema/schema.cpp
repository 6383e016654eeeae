// Schema creation walks the table registry; including all.h is what links every declaration
// of the data library into any program that creates the schema.
#include "platform/schema/schema.h"

#include <cctype>
#include <string>
#include <vector>

#include "platform/db/book_totals.h"
#include "platform/db/change_stamp.h"
#include "platform/db/check_routines.h"
#include "platform/db/deposit_routines.h"
#include "platform/db/list_indexes.h"
#include "platform/db/quote.h"
#include "platform/db/reconciliation_changes.h"
#include "platform/db/reconciliation_routines.h"
#include "platform/db/reconciliation_sums.h"
#include "platform/db/routines.h"
#include "platform/db/voucher_routines.h"
#include "platform/db/wizard_routines.h"
#include "platform/schema/all.h"

namespace cb::db {

namespace {

// Before a view is made: a table of the view's name, left by a version that kept those rows
// itself, is renamed "<name>_OLD" (its rows stay, the view takes the name; once such a table is
// there, the schema is refused rather than a second one overwritten). A view of an older text
// is replaced by the connection itself when the view is sent (on SQLite, only when its text
// differs, so a second schema step leaves the schema as it is).
Status MakeRoomForView(Connection& db, const bruma::TableDecl& decl) {
    const bool pg = db.engine() == Engine::Postgres;
    const std::string name = decl.sql_table;
    std::string quoted = "'" + name + "'";
    // The server keeps unquoted names in lower case.
    if (pg) {
        for (char& c : quoted) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    Rows rows;
    const std::string kind_sql =
        pg ? "SELECT CASE c.relkind WHEN 'v' THEN 'view' ELSE 'table' END, '' FROM pg_class c"
             " WHERE c.oid = to_regclass(" +
                 quoted + ")"
           : "SELECT type, '' FROM sqlite_master WHERE type IN ('table', 'view') AND name = " +
                 quoted + " COLLATE NOCASE";
    if (Status s = db.Query(kind_sql, {}, rows); !s.ok()) return s;
    if (rows.rows.empty()) return Status::Ok();
    const std::string kind = ValueText(rows.rows[0][0]);
    if (kind == "table") {
        return db.ExecBatch("ALTER TABLE " + SqlIdentifier(name) + " RENAME TO " +
                            SqlIdentifier(name + "_OLD"));
    }
    return Status::Ok();
}

Status CreateKind(Connection& db, bruma::TableKind kind) {
    for (const bruma::TableDecl* decl : bruma::RegisteredTables()) {
        if (decl->kind != kind) continue;
        for (const std::string& sql : bruma::CreateStatements(*decl, db.engine())) {
            if (kind == bruma::TableKind::View) {
                if (Status s = MakeRoomForView(db, *decl); !s.ok()) {
                    return Status::Error(decl->name + ": " + s.message);
                }
            }
            // A view's text is the original dialect: the server needs its spellings (LIKE).
            Status status = kind == bruma::TableKind::View && db.engine() == Engine::Postgres
                                ? RunOriginalSql(db, sql, nullptr)
                                : db.ExecBatch(sql);
            if (!status.ok()) {
                return Status::Error(decl->name + ": " + status.message);
            }
        }
    }
    return Status::Ok();
}

// Runs each statement of a step in turn; the first that fails stops the step.
Status RunEach(Connection& db, const std::vector<std::string>& statements) {
    for (const std::string& sql : statements) {
        if (Status s = db.ExecBatch(sql); !s.ok()) return s;
    }
    return Status::Ok();
}

}  // namespace

Status CreateSchema(Connection& db) {
    TransactionGuard guard(db);
    if (!guard.begin_status().ok()) return guard.begin_status();
    // 1. Tables with their indexes (an alias adds nothing to its base table).
    Status status = CreateKind(db, bruma::TableKind::Table);
    // 2. Views, once every table they may read exists.
    if (status.ok()) status = CreateKind(db, bruma::TableKind::View);
    // 3. The database's own rules on the voucher tables (triggers).
    if (status.ok()) status = RunEach(db, VoucherSchemaStatements(db.engine()));
    // 4. The rules that keep the checks from the check rows of the voucher lines.
    if (status.ok()) status = RunEach(db, CheckSchemaStatements(db.engine()));
    // 5. A check lies on one live deposit at a time.
    if (status.ok()) status = RunEach(db, DepositSchemaStatements(db.engine()));
    // 6. The book's totals, kept as the vouchers are written.
    if (status.ok()) status = KeepBookTotals(db);
    // 7. The check wizards write only into a session a draw reserved.
    if (status.ok()) status = RunEach(db, WizardSchemaStatements(db.engine()));
    // 8. The book's movement key, so the detail reads an account's period in date order.
    if (status.ok()) status = KeepBookMovements(db);
    // 9. The lists' orders no column's own index gives (the exact amount key on SQLite).
    if (status.ok()) status = RunEach(db, ListIndexStatements(db.engine()));
    // 10. The indexes the wizards' qualifying condition and pick lists read by.
    if (status.ok()) status = RunEach(db, WizardIndexStatements(db.engine()));
    // 11. The vouchers changed since the reconciliation's last init, noted per kept account.
    if (status.ok()) status = RunEach(db, ReconciliationChangeStatements(db.engine()));
    // 12. The reconciliation summary's sums, kept as the movements and statement lines change.
    if (status.ok()) status = KeepReconciliationSums(db);
    // 13. The server's notice of a change to the period or the users and their rights, which
    // lets a connection keep what it read of them (change_stamp.h).
    if (status.ok()) status = RunEach(db, ChangeStampStatements(db.engine()));
    // 14. Room on the voucher header's pages for the bank dates a match writes (the server).
    if (status.ok()) status = RunEach(db, ReconciliationStorageStatements(db.engine()));
    // 15. The reconciliation's indexes its kept sums replaced, dropped (a match writes each).
    if (status.ok()) status = RunEach(db, ReconciliationDroppedIndexStatements());
    // 16. The orders of the list of every kind (the system-generated vouchers), by period.
    if (status.ok()) status = RunEach(db, AnyKindListIndexStatements(db.engine()));
    if (!status.ok()) return status;
    return guard.Commit();
}

}  // namespace cb::db
