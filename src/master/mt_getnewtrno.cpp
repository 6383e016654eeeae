// The voucher number: the type read, the sequence set worked out, and the counter row read,
// advanced and written in one transaction.
#include "master/mt_getnewtrno.h"

#include <cstdio>
#include <optional>

#include "platform/bruma/tables/ca_types.h"
#include "platform/bruma/tables/qy_periods.h"
#include "platform/db/connection.h"
#include "platform/runtime/message.h"

namespace cb::numbering {

namespace {

std::string Digits(std::int64_t value, int width) {
    char text[32];
    std::snprintf(text, sizeof text, "%0*lld", width, static_cast<long long>(value));
    return text;
}

}  // namespace

bool SequenceSet(std::string_view mode, std::int32_t period, int year, int month,
                 std::string& out) {
    if (mode == "2") {
        out.clear();
    } else if (mode == "3") {
        out = Digits(period, 4);
    } else if (mode == "4") {
        out = Digits(year, 4).substr(2) + Digits(month, 2);
    } else if (mode == "5") {
        out = Digits(year, 4);
    } else {
        return false;
    }
    return true;
}

std::string CounterText(std::int64_t counter, int length) {
    return Digits(counter, length < 0 ? 0 : length);
}

}  // namespace cb::numbering

namespace {

constexpr const char* kUpdateFailure = "Sequence update failure";
constexpr int kBeginAttempts = 10;

// Takes the counter of (CAN.TrType, CAN.SeqSet) inside the caller's transaction; nullopt when
// none could be taken (the reason was shown).
std::optional<std::int64_t> TakeCounter() {
    if (Access::CANUMBERING.GetByKey(CANUMBERING_Record::KEY1) == 0) {
        const std::int64_t counter = CAN.NextNo;
        CAN.NextNo = static_cast<std::int32_t>(counter + 1);
        // PutRow writes only over the row as it was read: a taker that came first makes it fail.
        if (Access::CANUMBERING.PutRow() != 0) {
            cb::Message(kUpdateFailure);
            return std::nullopt;
        }
        return counter;
    }
    // The first number of a new sequence set. The key makes a second first taker's insert
    // fail, so two of them never both get 1.
    CAN.NextNo = 2;
    if (Access::CANUMBERING.AddRow() != 0) return std::nullopt;
    return 1;
}

}  // namespace

std::string MT_GETNEWTRNO(std::string_view transaction_type, std::int32_t period) {
    CAT.TrType = transaction_type;
    if (Access::CATRTYPE.GetByKey(CATRTYPE_Record::KEY1) != 0) return {};
    const std::string type = CAT.TrType.str();
    const std::string mode = CAT.Numbering.str();

    int year = 0;
    int month = 0;
    if (mode == "4" || mode == "5") {
        QYP.PeriodID = period;
        if (Access::QYPERIOD.GetByKey(QYPERIOD_Record::KEY1) != 0) {
            cb::Message("Period record:" + std::to_string(period) + " not found");
            return {};
        }
        year = QYP.Year;
        month = QYP.Month;
    }
    std::string sequence_set;
    if (!cb::numbering::SequenceSet(mode, period, year, month, sequence_set)) return {};

    cb::db::Status status;
    cb::db::Connection* db = cb::db::ThreadConnection(&status);
    if (db == nullptr) {
        cb::Message(kUpdateFailure);
        return {};
    }
    // The transaction takes the counter for itself while it runs. Many takers at once may
    // keep one waiting longer than the database waits by itself, so it asks again a few
    // times before giving up.
    std::optional<cb::db::TransactionGuard> transaction;
    for (int attempt = 0; attempt < kBeginAttempts; ++attempt) {
        transaction.emplace(*db);
        if (transaction->begin_status().ok()) break;
        transaction.reset();
    }
    if (!transaction) {
        cb::Message(kUpdateFailure);
        return {};
    }
    CAN.TrType = type;
    CAN.SeqSet = sequence_set;
    const std::optional<std::int64_t> counter = TakeCounter();
    if (!counter) return {};  // the guard rolls back

    std::string number = type + sequence_set + cb::numbering::CounterText(*counter, CAT.CL);
    if (number.size() > static_cast<std::size_t>(kVoucherNumberLength)) {
        // The counter outgrew the number: a shortened number would repeat an earlier one.
        cb::Message(kUpdateFailure);
        return {};
    }
    if (!transaction->Commit().ok()) {
        cb::Message(kUpdateFailure);
        return {};
    }
    return number;
}
