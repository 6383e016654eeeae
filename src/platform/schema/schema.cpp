// Schema creation walks the table registry; including all.h is what links every declaration
// of the data library into any program that creates the schema.
#include "platform/schema/schema.h"

#include "platform/db/check_routines.h"
#include "platform/db/deposit_routines.h"
#include "platform/db/routines.h"
#include "platform/db/voucher_routines.h"
#include "platform/db/wizard_routines.h"
#include "platform/schema/all.h"

namespace cb::db {

namespace {

Status CreateKind(Connection& db, bruma::TableKind kind) {
    for (const bruma::TableDecl* decl : bruma::RegisteredTables()) {
        if (decl->kind != kind) continue;
        for (const std::string& sql : bruma::CreateStatements(*decl, db.engine())) {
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

}  // namespace

Status CreateSchema(Connection& db) {
    TransactionGuard guard(db);
    if (!guard.begin_status().ok()) return guard.begin_status();
    // 1. Tables with their indexes (an alias adds nothing to its base table).
    Status status = CreateKind(db, bruma::TableKind::Table);
    // 2. Views, once every table they may read exists.
    if (status.ok()) status = CreateKind(db, bruma::TableKind::View);
    // 3. The database's own rules on the voucher tables (triggers).
    for (const std::string& sql : VoucherSchemaStatements(db.engine())) {
        if (!status.ok()) break;
        status = db.ExecBatch(sql);
    }
    // 4. The rules that keep the checks from the check rows of the voucher lines.
    for (const std::string& sql : CheckSchemaStatements(db.engine())) {
        if (!status.ok()) break;
        status = db.ExecBatch(sql);
    }
    // 5. A check lies on one live deposit at a time.
    for (const std::string& sql : DepositSchemaStatements(db.engine())) {
        if (!status.ok()) break;
        status = db.ExecBatch(sql);
    }
    // 6. The check wizards write only into a session a draw reserved.
    for (const std::string& sql : WizardSchemaStatements(db.engine())) {
        if (!status.ok()) break;
        status = db.ExecBatch(sql);
    }
    if (!status.ok()) return status;
    return guard.Commit();
}

}  // namespace cb::db
