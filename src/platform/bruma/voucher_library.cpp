// Each function is one call of its database routine; the routine's failure is shown here,
// once, with the table it was about, and answered with the value that refuses.
#include "platform/bruma/voucher_library.h"

#include <string>
#include <vector>

#include "platform/bruma/error_class.h"
#include "platform/db/routines.h"
#include "platform/db/sqlite_amounts.h"
#include "platform/db/voucher_routines.h"

namespace cb::bruma {

namespace {

// The routine's one value, or nothing after the failure was shown.
std::optional<db::SqlValue> CallFunction(const char* routine, const char* table,
                                         std::vector<db::SqlValue> args) {
    db::RegisterVoucherRoutines();
    db::Status status;
    db::Connection* db = db::ThreadConnection(&status);
    db::Rows rows;
    if (db != nullptr) status = db::CallRoutine(*db, routine, args, &rows);
    if (db == nullptr || !status.ok()) {
        LibraryErrors().ThrowFile(kMsgReadFailed, table, status.message);
        return std::nullopt;
    }
    if (rows.rows.empty() || rows.rows.front().empty()) return db::SqlValue{};
    return rows.rows.front().front();
}

}  // namespace

std::int32_t GetDetailApproved(std::string_view site, std::int64_t voucher,
                               std::string_view module) {
    auto value = CallFunction("GETDETAILAPPROVED", "CATRHDRAPPROVAL",
                              {std::string(site), voucher, std::string(module)});
    if (!value) return 1;
    const auto* flag = std::get_if<std::int64_t>(&*value);
    return flag != nullptr && *flag == 0 ? 0 : 1;
}

std::optional<Decimal> GetConvCurr(std::int32_t rate_period, std::string_view from,
                                   std::string_view to, Decimal amount) {
    // The amount goes as its exact text: the routine reads every digit.
    auto value = CallFunction(
        "GETCONVCURR", "QYXRATE",
        {std::int64_t{rate_period}, std::string(from), std::string(to), amount.ToString()});
    if (!value) return std::nullopt;
    db::AmountRead read = db::AmountFromSql(*value);
    if (!read.amount) {
        LibraryErrors().ThrowFile(kMsgReadFailed, "QYXRATE", read.error);
        return std::nullopt;
    }
    return read.amount;
}

}  // namespace cb::bruma
