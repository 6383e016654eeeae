// The transaction-type routines, on the caller's connection inside the routine's transaction.
#include "platform/db/type_routines.h"

#include <mutex>
#include <string>
#include <variant>
#include <vector>

#include "platform/db/routines.h"
#include "platform/runtime/text.h"

namespace cb::db {

namespace {

Status CopyTypeUsers(RoutineCall& call) {
    if (call.args.size() < 2) return Status::Error("CACopyCATrTypeUsers: 2 arguments expected");
    // A type as the callers pass it (blank-padded to 5) without its trailing blanks.
    const std::string source = ClipCopy(ValueText(call.Arg(0)));
    const std::string target = ClipCopy(ValueText(call.Arg(1)));
    if (source.empty() || target.empty())
        return Status::Error("CACopyCATrTypeUsers: a type is empty");
    const bool pg = call.db.engine() == Engine::Postgres;
    const std::string p1 = pg ? "$1" : "?1";
    const std::string p2 = pg ? "$2" : "?2";
    return call.db.Exec(
        "INSERT INTO \"CATRTYPEUSERS\" (\"TrType\", \"LoginID\") SELECT " + p2 +
            ", s.\"LoginID\" FROM \"CATRTYPEUSERS\" s WHERE s.\"TrType\" = " + p1 +
            " AND NOT EXISTS (SELECT 1 FROM \"CATRTYPEUSERS\" t WHERE t.\"TrType\" = " + p2 +
            " AND t.\"LoginID\" = s.\"LoginID\")",
        std::vector<SqlValue>{source, target});
}

}  // namespace

void RegisterTypeRoutines() {
    static std::once_flag once;
    std::call_once(once, [] { RegisterRoutine("CACopyCATrTypeUsers", CopyTypeUsers); });
}

}  // namespace cb::db
