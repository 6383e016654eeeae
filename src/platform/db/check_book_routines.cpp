// CA_CreateCheckBook on the caller's connection, inside the routine's transaction: every
// number of the run is checked before the first is written, so a refused run leaves the book
// as it was (the transaction undoes a failure met later as well).
#include "platform/db/check_book_routines.h"

#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/db/routines.h"
#include "platform/runtime/date_time.h"

namespace cb::db {

namespace {

constexpr std::size_t kNumberSize = 15;     // CA_CHECKBOOK.ChkNo
constexpr std::int64_t kLongestRun = 1000;  // numbers one call registers (a few dozen books)

std::string P(const Connection& db, int n) {
    return (db.engine() == Engine::Postgres ? "$" : "?") + std::to_string(n);
}

Status Refuse(const std::string& why) {
    return Status::Error("CA_CreateCheckBook: " + why);
}

// True when the statement gives a row; `error` holds a failure.
bool Exists(Connection& db, const std::string& sql, const std::string& number, Status& error) {
    Rows rows;
    error = db.Query(sql, std::vector<SqlValue>{number}, rows);
    return error.ok() && !rows.rows.empty();
}

Status CreateCheckBook(RoutineCall& call) {
    Connection& db = call.db;
    // 1. The arguments: numbers where numbers are asked, a run of one to kLongestRun numbers
    //    that each fit the number column, and a registration time that is one.
    const std::optional<std::int64_t> account = WholeNumber(call.Arg(0));
    const std::optional<std::int64_t> first = WholeNumber(call.Arg(2));
    const std::optional<std::int64_t> last = WholeNumber(call.Arg(3));
    const std::optional<std::int64_t> length = WholeNumber(call.Arg(4));
    const auto* prefix = std::get_if<std::string>(&call.Arg(1));
    const auto* when = std::get_if<std::string>(&call.Arg(5));
    if (!account || !first || !last || !length || prefix == nullptr || when == nullptr) {
        return Refuse(
            "account, prefix, first and last number, counter length and register date expected");
    }
    if (*first < 1 || *last < *first)
        return Refuse("the run must go from a number above 0 up to the end number");
    if (*last - *first >= kLongestRun)
        return Refuse("a run registers at most " + std::to_string(kLongestRun) + " numbers");
    if (*length < 0 || *length > static_cast<std::int64_t>(kNumberSize))
        return Refuse("the counter length is too long");
    if (CheckBookNumber(*prefix, *last, static_cast<int>(*length)).size() > kNumberSize) {
        return Refuse("the check number " +
                      CheckBookNumber(*prefix, *last, static_cast<int>(*length)) +
                      " is longer than " + std::to_string(kNumberSize) + " characters");
    }
    if (when->size() < 19 || !Date::TryParseIso(when->substr(0, 10)) ||
        !Time::TryParse(when->substr(11, 8))) {
        return Refuse("the register date '" + *when + "' is no date and time");
    }
    Rows found;
    if (Status s = db.Query(
            "SELECT 1 FROM \"CACASHACCOUNTS\" WHERE \"COAID\" = " + P(db, 1) + " AND \"CB_\" = 2",
            std::vector<SqlValue>{*account}, found);
        !s.ok()) {
        return s;
    }
    if (found.rows.empty())
        return Refuse("account " + std::to_string(*account) + " is no bank account");
    // 2. No number of the run may be registered already, nor be on the check list.
    const std::string in_book = "SELECT 1 FROM \"CA_CHECKBOOK\" WHERE \"ChkNo\" = " + P(db, 1);
    const std::string in_checks = "SELECT 1 FROM \"CACHECKS\" WHERE \"ChkNo\" = " + P(db, 1);
    for (std::int64_t n = *first; n <= *last; ++n) {
        const std::string number = CheckBookNumber(*prefix, n, static_cast<int>(*length));
        Status error;
        if (Exists(db, in_book, number, error))
            return Refuse("check number " + number + " is already in the check book");
        if (!error.ok()) return error;
        if (Exists(db, in_checks, number, error))
            return Refuse("check number " + number + " is already on the check list");
        if (!error.ok()) return error;
    }
    // 3. The run, open, registered at the given time.
    const std::string insert =
        "INSERT INTO \"CA_CHECKBOOK\" (\"COAID\", \"ChkNo\", \"RegisterDate\", \"Status_\", "
        "\"Remarks\")"
        " VALUES (" +
        P(db, 1) + ", " + P(db, 2) + ", " + P(db, 3) + ", 0, '')";
    const std::string timestamp = when->substr(0, 19);
    for (std::int64_t n = *first; n <= *last; ++n) {
        const std::vector<SqlValue> values = {
            *account, CheckBookNumber(*prefix, n, static_cast<int>(*length)), timestamp};
        if (Status s = db.Exec(insert, values); !s.ok()) return s;
    }
    return {};
}

}  // namespace

std::string CheckBookNumber(const std::string& prefix, std::int64_t n, int counter_length) {
    std::string digits = std::to_string(n);
    if (static_cast<int>(digits.size()) < counter_length) {
        digits.insert(0, static_cast<std::size_t>(counter_length) - digits.size(), '0');
    }
    return prefix + digits;
}

void RegisterCheckBookRoutines() {
    static std::once_flag once;
    std::call_once(once, [] { RegisterRoutine("CA_CreateCheckBook", CreateCheckBook); });
}

}  // namespace cb::db
