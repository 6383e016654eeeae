// The number as MT_GETNEWTRNO takes it in the windows, for routines that make vouchers in the
// database: the same modes, period parts and counter row.
#include "platform/db/voucher_number.h"

#include <cstdio>
#include <vector>

#include "platform/db/routines.h"
#include "platform/runtime/text.h"

namespace cb::db {

namespace {

Status Fail(const char* routine, const std::string& why) {
    return Status::Error(std::string(routine) + ": " + why);
}

// `found` is false both when the query fails and when it matches no row, so callers test the
// status first and `found` second. `row` is written only when a row came back.
Status OneRow(Connection& db, const char* sql, const std::vector<SqlValue>& params,
              std::vector<SqlValue>& row, bool& found) {
    Rows rows;
    Status s = db.Query(sql, params, rows, 1);
    found = s.ok() && !rows.rows.empty();
    if (found) row = rows.rows.front();
    return s;
}

}  // namespace

Status TakeVoucherNumber(Connection& db, const char* routine, const std::string& type,
                         std::int64_t period, std::string& number) {
    std::vector<SqlValue> t;
    bool found = false;
    if (Status s =
            OneRow(db, "SELECT Numbering, CL FROM CATRTYPE WHERE TrType = ?1", {type}, t, found);
        !s.ok())
        return s;
    if (!found) return Fail(routine, "no transaction type " + type);
    const std::string mode = ClipCopy(ValueText(t[0]));
    // A length that gives no whole number counts as 0, which leaves the counter without leading
    // zeros.
    const std::int64_t length = WholeNumber(t[1]).value_or(0);
    std::string set;
    // Mode 3 uses the period number itself, filled to four digits: period 37 gives "0037", and a
    // longer one keeps all its digits. Mode 2 leaves `set` empty, so the type has a single counter
    // row across all periods.
    if (mode == "3") {
        set = std::to_string(period);
        while (set.size() < 4) set.insert(set.begin(), '0');
    } else if (mode == "4" || mode == "5") {
        std::vector<SqlValue> p;
        if (Status s = OneRow(db, "SELECT Year, Month FROM QYPERIOD WHERE PeriodID = ?1", {period},
                              p, found);
            !s.ok())
            return s;
        if (!found) return Fail(routine, "no period " + std::to_string(period));
        char text[16];
        const int year = static_cast<int>(WholeNumber(p[0]).value_or(0));
        const int month = static_cast<int>(WholeNumber(p[1]).value_or(0));
        // For March 2024 mode 4 gives "2403", a new counter each month, and mode 5 gives "2024",
        // one counter for the whole year.
        if (mode == "4")
            std::snprintf(text, sizeof text, "%02d%02d", year % 100, month);
        else
            std::snprintf(text, sizeof text, "%04d", year);
        set = text;
    } else if (mode != "2") {
        return Fail(routine, "transaction type " + type + " is not numbered by the system");
    }
    std::vector<SqlValue> c;
    if (Status s = OneRow(db, "SELECT NextNo FROM CANUMBERING WHERE TrType = ?1 AND SeqSet = ?2",
                          {type, set}, c, found);
        !s.ok())
        return s;
    // NextNo holds the number to hand out next. With no row yet this call takes 1 and stores 2; a
    // row holding 7 gives 7 and is left at 8.
    std::int64_t counter = 1;
    if (found) {
        counter = WholeNumber(c[0]).value_or(1);
        if (Status s =
                db.Exec("UPDATE CANUMBERING SET NextNo = ?3 WHERE TrType = ?1 AND SeqSet = ?2",
                        std::vector<SqlValue>{type, set, counter + 1});
            !s.ok())
            return s;
    } else if (Status s =
                   db.Exec("INSERT INTO CANUMBERING (TrType, SeqSet, NextNo) VALUES (?1, ?2, 2)",
                           std::vector<SqlValue>{type, set});
               !s.ok()) {
        return s;
    }
    // Type "CR", period part "2403", counter 7 and length 4 give "CR24030007". A counter with more
    // digits than the length is kept whole, so the number grows instead of repeating.
    std::string digits = std::to_string(counter);
    while (digits.size() < static_cast<std::size_t>(length)) digits.insert(digits.begin(), '0');
    number = type + set + digits;
    // The counter is already advanced here, so the caller has to roll back its transaction on this
    // error to undo that.
    if (number.size() > 15) return Fail(routine, "the numbering of type " + type + " is full");
    return Status::Ok();
}

}  // namespace cb::db
