// The exception log routines write exactly one row each, numbered one above the highest
// number in the log by the same statement that inserts it, so two sessions writing at once
// never take the same number.
#include "platform/db/suite_routines.h"

#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/db/routines.h"
#include "platform/runtime/date_time.h"
#include "platform/runtime/text.h"

namespace cb::db {

namespace {

// Arguments: status, text, module, menu, place[, login].
Status InsertExceptionLog(RoutineCall& call, const char* name, std::size_t arg_count,
                          const std::string& login) {
    // 1. The caller must pass every argument: a log row without its text or place would
    // record nothing useful, so such a call is refused rather than stored half empty.
    if (call.args.size() < arg_count) {
        return Status::Error(std::string(name) + ": " + std::to_string(arg_count) +
                             " arguments expected, " + std::to_string(call.args.size()) + " given");
    }
    const std::optional<std::int64_t> status = WholeNumber(call.args[0]);
    if (!status) return Status::Error(std::string(name) + ": the status is not a whole number");
    // 2. One insert, numbered in the same statement.
    const std::string when = Date::Today().ToIso() + " " + Time::Now().ToHms();
    const std::vector<SqlValue> values = {
        when,
        *status,
        ValueText(call.args[1]),
        ClipCopy(ValueText(call.args[2])),
        ClipCopy(ValueText(call.args[3])),
        ClipCopy(ValueText(call.args[4])),
        ClipCopy(login),
    };
    return call.db.Exec(
        "INSERT INTO \"QYEXCEPTIONLOG\" (\"Sys\", \"EventDate\", \"EventStatus\", \"EventStr\","
        " \"Module\", \"Menu\", \"Submenu\", \"UserID\")"
        " SELECT COALESCE(MAX(\"Sys\"), 0) + 1, ?, ?, ?, ?, ?, ?, ? FROM \"QYEXCEPTIONLOG\"",
        values);
}

}  // namespace

bool HasForbiddenIdCharacter(std::string_view id) {
    return Clip(id).find_first_of("'\" ") != std::string_view::npos;
}

void RegisterSuiteRoutines(std::function<std::string()> current_login) {
    RegisterRoutine("QYInsert_QYExceptionLog", [current_login](RoutineCall& call) {
        return InsertExceptionLog(call, "QYInsert_QYExceptionLog", 5,
                                  current_login ? current_login() : std::string());
    });
    RegisterRoutine("QYInsert_QYExceptionLogLogin", [](RoutineCall& call) {
        std::string login = call.args.size() >= 6 ? ValueText(call.args[5]) : std::string();
        return InsertExceptionLog(call, "QYInsert_QYExceptionLogLogin", 6, login);
    });
    RegisterRoutine("QY_CheckPunctuation", [](RoutineCall& call) {
        call.Return(std::int64_t{HasForbiddenIdCharacter(ValueText(call.Arg(0))) ? 1 : 0});
        return Status::Ok();
    });
}

}  // namespace cb::db
