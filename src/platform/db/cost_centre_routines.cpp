// The show-all routines keep one thing true: the line's split changes only through
// QY_CopyCCID, whole or not at all, and a work row never stands for a cost centre of another
// line or group. Every value reaches SQL as a bound parameter.
#include "platform/db/cost_centre_routines.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/routines.h"
#include "platform/db/sqlite_amounts.h"
#include "platform/db/voucher_routines.h"
#include "platform/runtime/decimal.h"
#include "platform/runtime/text.h"

namespace cb::db {

namespace {

// Prefixes the reason with the routine's name, so the user reads "QY_CopyCCID: the line number is
// not a number", and gives it the driver's error 90 like an engine failure.
Status ArgError(const char* routine, const std::string& what) {
    return Status::Error(std::string(routine) + ": " + what);
}

// Reads a stored amount whichever type the engine returned: whole number, real or text, the text
// with its blanks clipped first. Null counts as zero, while a value that does not convert gives
// nullopt, so a caller can refuse unreadable data instead of saving it as zero.
std::optional<Decimal> AmountOf(const SqlValue& v) {
    if (const auto* i = std::get_if<std::int64_t>(&v)) return Decimal::TryFromInt(*i);
    if (const auto* d = std::get_if<double>(&v)) return Decimal::TryFromDouble(*d);
    if (const auto* s = std::get_if<std::string>(&v)) return Decimal::TryParse(Clip(*s));
    if (std::holds_alternative<std::monostate>(v)) return Decimal();
    return std::nullopt;
}

// An amount in the form the engine keeps it exactly (sqlite_amounts.h, AmountParameter).
SqlValue AmountValue(Decimal d) {
    // Amounts bound in this file go through here, so one written to a work row and read back by
    // QY_CopyCCID keeps its decimals.
    return AmountParameter(d);
}

// The line and group the call names: site, voucher, line, module, group.
struct WorkKey {
    std::string site;
    std::int64_t sys = 0;
    std::int64_t line = 0;
    std::string module;
    std::int64_t group = 0;
};

// Fills the key from the first five arguments, which the three routines share in the same order.
// The count is tested before any argument is read. On an error the key may be half filled (site
// and module are set before the numbers are checked), so callers must return at once and not use
// it.
Status ReadWorkKey(RoutineCall& call, const char* routine, WorkKey& key) {
    if (call.args.size() < 5)
        return ArgError(routine, "the site, voucher, line, module and group are required");
    key.site = ClipCopy(ValueText(call.Arg(0)));
    key.module = ClipCopy(ValueText(call.Arg(3)));
    const auto sys = WholeNumber(call.Arg(1));
    const auto line = WholeNumber(call.Arg(2));
    const auto group = WholeNumber(call.Arg(4));
    if (!sys) return ArgError(routine, "the voucher number is not a number");
    if (!line) return ArgError(routine, "the line number is not a number");
    if (!group) return ArgError(routine, "the cost-centre group is not a number");
    // A blank module stands for "CA". The key is completed here, before any SQL, so the three
    // routines find the same work rows whether the caller passed "CA" or nothing.
    if (key.module.empty()) key.module = "CA";
    key.sys = *sys;
    key.line = *line;
    key.group = *group;
    return Status::Ok();
}

// The line's amounts and currency.
struct LineValues {
    Decimal amount;
    Decimal amount_ca;
    std::string currency;
};

// Finds the voucher line and doubles as the test that it exists: no row is an error naming line,
// voucher and site. QY_ProrateCCID and QY_CopyCCID call it before their first write, so a wrong
// key changes nothing.
Status ReadLine(RoutineCall& call, const char* routine, const WorkKey& key, LineValues& line) {
    Rows rows;
    const std::vector<SqlValue> p{key.site, key.sys, key.line};
    if (Status s = call.db.Query("SELECT Amount, AmountCA, CurrencyID FROM CATRDTL"
                                 " WHERE SiteID = ?1 AND CATRSys = ?2 AND CA_DetSys = ?3",
                                 p, rows, 1);
        !s.ok())
        return s;
    if (rows.rows.empty()) {
        return ArgError(routine, "line " + std::to_string(key.line) + " of voucher " +
                                     std::to_string(key.sys) + " of site " + key.site +
                                     " not found");
    }
    const auto amount = AmountOf(rows.rows[0][0]);
    const auto amount_ca = AmountOf(rows.rows[0][1]);
    if (!amount || !amount_ca) return ArgError(routine, "the line's amounts cannot be read");
    line = {*amount, *amount_ca, ClipCopy(ValueText(rows.rows[0][2]))};
    return Status::Ok();
}

// pct / 100 x amount, rounded once to four decimals, half away from zero.
std::optional<Decimal> PercentShare(Decimal pct, Decimal amount) {
    // Both raw values carry the factor kUnit, so dividing by kUnit x 100 removes one of them and
    // the percent, and leaves a raw amount. The product of two 64-bit values needs 128 bits.
    const __int128 num = static_cast<__int128>(pct.Raw()) * amount.Raw();
    const __int128 den = static_cast<__int128>(Decimal::kUnit) * 100;
    __int128 q = num / den;
    const __int128 r = num % den;
    // Division truncates towards zero and the remainder has the sign of the product, so the step
    // goes away from zero on either side. 50 percent of 0.0001 leaves a remainder of exactly half
    // and gives 0.0001; of -0.0001 it gives -0.0001.
    if ((r < 0 ? -r : r) * 2 >= den) q += (num < 0 ? -1 : 1);
    // The quotient may still be too large for the 64 bits of a Decimal; it is refused here,
    // because the cast below would silently change the amount.
    if (q > INT64_MAX || q < INT64_MIN) return std::nullopt;
    return Decimal::FromRaw(static_cast<std::int64_t>(q));
}

// Starts at FROM so that a SELECT list or DELETE can be put before it and further conditions after
// it. The numbers ?1 to ?5 follow the order of WorkParams; change the two together.
constexpr const char* kWorkRowsOfGroup =
    " FROM QYTEMPCCID WHERE SiteID = ?1 AND Sys = ?2 AND LineNo = ?3 AND Module = ?4"
    " AND CC_No = ?5";

std::vector<SqlValue> WorkParams(const WorkKey& k) {
    return {k.site, k.sys, k.line, k.module, k.group};
}

// Rebuilds the group's work rows from the stored split, so choices made in them and not yet copied
// are lost. The delete comes first, which lets the chooser be opened again without doubling rows.
Status InsCCIDTemp(RoutineCall& call) {
    const char* name = "QY_InsCCIDTemp";
    WorkKey key;
    if (Status s = ReadWorkKey(call, name, key); !s.ok()) return s;
    const auto p = WorkParams(key);
    if (Status s = call.db.Exec(std::string("DELETE") + kWorkRowsOfGroup, p); !s.ok()) return s;
    // The open cost centres of the group, those of the split with its values; then the split's
    // rows whose cost centre is closed or not (or no longer) in the group's list.
    if (Status s = call.db.Exec(
            "INSERT INTO QYTEMPCCID (SiteID, Sys, LineNo, Module, CC_No, CC_ID, Pct, Amount,"
            " Amount1, Amount2, Selected)"
            " SELECT ?1, ?2, ?3, ?4, c.CC_No, c.CC_ID, coalesce(d.Pct, 0), coalesce(d.Amount, 0),"
            " coalesce(d.Amount1, 0), coalesce(d.Amount2, 0),"
            " CASE WHEN d.CC_ID IS NULL THEN 0 ELSE 1 END"
            " FROM GLCOSTCENTER c LEFT JOIN CATRCCDTL d ON d.SiteID = ?1 AND d.CATRSys = ?2"
            " AND d.CA_DetSys = ?3 AND d.CC_No = c.CC_No AND d.CC_ID = c.CC_ID"
            " WHERE c.CC_No = ?5 AND (c.Closed = 0 OR d.CC_ID IS NOT NULL)",
            p);
        !s.ok())
        return s;
    // Adds the split's rows whose cost centre has no GLCOSTCENTER row in the group at all. A
    // closed cost centre that the split uses already came with the insert above, through its "OR
    // d.CC_ID IS NOT NULL". The two inserts therefore never give the same cost centre.
    return call.db.Exec(
        "INSERT INTO QYTEMPCCID (SiteID, Sys, LineNo, Module, CC_No, CC_ID, Pct, Amount,"
        " Amount1, Amount2, Selected)"
        " SELECT ?1, ?2, ?3, ?4, d.CC_No, d.CC_ID, d.Pct, d.Amount, d.Amount1, d.Amount2, 1"
        " FROM CATRCCDTL d WHERE d.SiteID = ?1 AND d.CATRSys = ?2 AND d.CA_DetSys = ?3"
        " AND d.CC_No = ?5 AND NOT EXISTS (SELECT 1 FROM GLCOSTCENTER c"
        " WHERE c.CC_No = d.CC_No AND c.CC_ID = d.CC_ID)",
        p);
}

// Reads one general setting. A missing row is not an error: out becomes empty and the status stays
// ok, so the caller cannot tell a missing setting from an empty one.
Status ConfigValue(Connection& db, const char* key, std::string& out) {
    Rows rows;
    const std::vector<SqlValue> p{std::string(key)};
    if (Status s = db.Query("SELECT Value FROM QYCONFIG WHERE ConfigKey = ?1 AND ConfigType = 'G'"
                            " AND Scope = 'G'",
                            p, rows, 1);
        !s.ok())
        return s;
    out = rows.rows.empty() ? std::string() : ClipCopy(ValueText(rows.rows[0][0]));
    return Status::Ok();
}

// Converts through the registered GETCONVCURR routine, whose answer is the first column of its
// first row. No row or an unreadable value is an error, so a failed conversion is never stored as
// zero. Out is set on success alone.
Status Converted(Connection& db, std::int64_t period, const std::string& from,
                 const std::string& to, Decimal amount, Decimal& out) {
    Rows rows;
    const std::vector<SqlValue> args{period, from, to, AmountValue(amount)};
    if (Status s = CallRoutine(db, "GETCONVCURR", args, &rows); !s.ok()) return s;
    const auto v = rows.rows.empty() ? std::optional<Decimal>() : AmountOf(rows.rows[0][0]);
    if (!v) return Status::Error("GETCONVCURR gave no amount");
    out = *v;
    return Status::Ok();
}

// Spreads the line over the selected work rows. The line, period and currencies are read before
// the first update, so a refusal for one of them leaves the work rows untouched.
Status ProrateCCID(RoutineCall& call) {
    const char* name = "QY_ProrateCCID";
    WorkKey key;
    if (Status s = ReadWorkKey(call, name, key); !s.ok()) return s;
    const auto period = WholeNumber(call.Arg(5));
    if (!period) return ArgError(name, "the rate period is not a number");
    LineValues line;
    if (Status s = ReadLine(call, name, key, line); !s.ok()) return s;
    std::string ccy1, ccy2;
    if (Status s = ConfigValue(call.db, "ReportingCurrency1", ccy1); !s.ok()) return s;
    if (Status s = ConfigValue(call.db, "ReportingCurrency2", ccy2); !s.ok()) return s;
    Rows rows;
    const auto p = WorkParams(key);
    // The order by CC_ID decides which row is last and takes the remainder; without it that row
    // could differ from one run to the next.
    if (Status s = call.db.Query(
            std::string("SELECT CC_ID") + kWorkRowsOfGroup + " AND Selected = 1 ORDER BY CC_ID", p,
            rows);
        !s.ok())
        return s;
    const auto n = static_cast<std::int64_t>(rows.rows.size());
    // Nothing selected is a success with nothing to do, and the return also keeps the divisions
    // below from dividing by zero.
    if (n == 0) return Status::Ok();
    // Equal shares cut to four decimals; the last row takes what is left, so the rows add up
    // exactly to the line (and their percentages to 100).
    const std::int64_t pct_each = (100 * Decimal::kUnit / n) / 10 * 10;  // three decimals
    // Works on raw units and truncates. For 100.00 over three rows this is 33.3333, and the last
    // row gets 100.00 - 66.6666 = 33.3334. A negative line works the same way, with the remainder
    // negative too.
    const std::int64_t amount_each = line.amount.Raw() / n;
    for (std::int64_t i = 0; i < n; ++i) {
        const bool last = i == n - 1;
        // With three rows the first two get 33.333 and the last 100 - 66.666 = 33.334. One row is
        // both first and last and gets the full 100.
        const Decimal pct =
            Decimal::FromRaw(last ? 100 * Decimal::kUnit - pct_each * (n - 1) : pct_each);
        const Decimal amount =
            Decimal::FromRaw(last ? line.amount.Raw() - amount_each * (n - 1) : amount_each);
        Decimal amount1, amount2;
        // Converts the row's own share, so Amount1 and Amount2 get no remainder of their own. A
        // failure is reported under this routine's name, in front of the conversion's message.
        if (Status s = Converted(call.db, *period, line.currency, ccy1, amount, amount1); !s.ok())
            return ArgError(name, s.message);
        if (Status s = Converted(call.db, *period, line.currency, ccy2, amount, amount2); !s.ok())
            return ArgError(name, s.message);
        const std::vector<SqlValue> u{key.site,
                                      key.sys,
                                      key.line,
                                      key.module,
                                      key.group,
                                      rows.rows[i][0],
                                      AmountValue(pct),
                                      AmountValue(amount),
                                      AmountValue(amount1),
                                      AmountValue(amount2)};
        if (Status s = call.db.Exec("UPDATE QYTEMPCCID SET Pct = ?7, Amount = ?8, Amount1 = ?9,"
                                    " Amount2 = ?10 WHERE SiteID = ?1 AND Sys = ?2 AND LineNo = ?3"
                                    " AND Module = ?4 AND CC_No = ?5 AND CC_ID = ?6",
                                    u);
            !s.ok())
            return s;
    }
    return Status::Ok();
}

// Replaces the line's stored split for one group. It opens no transaction itself: an error after
// the delete relies on the transaction around the call to bring the old rows back.
Status CopyCCID(RoutineCall& call) {
    const char* name = "QY_CopyCCID";
    WorkKey key;
    if (Status s = ReadWorkKey(call, name, key); !s.ok()) return s;
    LineValues line;
    if (Status s = ReadLine(call, name, key, line); !s.ok()) return s;
    Rows rows;
    const auto p = WorkParams(key);
    if (Status s = call.db.Query(std::string("SELECT CC_ID, Pct, Amount, Amount1, Amount2") +
                                     kWorkRowsOfGroup + " AND Selected = 1",
                                 p, rows);
        !s.ok())
        return s;
    // The delete is limited to the group, so the line's split in other groups stays. It runs even
    // when no work row is selected, which leaves the group without a split.
    const std::vector<SqlValue> k{key.site, key.sys, key.line, key.group};
    if (Status s = call.db.Exec("DELETE FROM CATRCCDTL WHERE SiteID = ?1 AND CATRSys = ?2"
                                " AND CA_DetSys = ?3 AND CC_No = ?4",
                                k);
        !s.ok())
        return s;
    for (const auto& r : rows.rows) {
        const auto pct = AmountOf(r[1]);
        const auto amount = AmountOf(r[2]);
        const auto amount1 = AmountOf(r[3]);
        const auto amount2 = AmountOf(r[4]);
        if (!pct || !amount || !amount1 || !amount2)
            return ArgError(name, "a work row's amounts cannot be read");
        // The work rows hold no AmountCA, so it is derived here from the percentage: 33.333
        // percent of an AmountCA of 250 is 83.3325. Each row is rounded by itself.
        const auto amount_ca = PercentShare(*pct, line.amount_ca);
        if (!amount_ca) return ArgError(name, "the share of AmountCA is out of range");
        const std::vector<SqlValue> v{key.site,
                                      key.sys,
                                      key.line,
                                      key.group,
                                      ClipCopy(ValueText(r[0])),
                                      AmountValue(*pct),
                                      AmountValue(*amount),
                                      AmountValue(*amount_ca),
                                      AmountValue(*amount1),
                                      AmountValue(*amount2)};
        if (Status s = call.db.Exec(
                "INSERT INTO CATRCCDTL (SiteID, CATRSys, CA_DetSys, CC_No, CC_ID, Pct_, Pct,"
                " Amount, AmountCA, Amount1, Amount2) VALUES (?1, ?2, ?3, ?4, ?5, 1, ?6, ?7, ?8,"
                " ?9, ?10)",
                v);
            !s.ok())
            return s;
    }
    return Status::Ok();
}

}  // namespace

// May be called from several threads: call_once lets one register and makes the others wait until
// it has finished. The voucher routines are included because QY_ProrateCCID calls GETCONVCURR by
// name.
void RegisterCostCentreRoutines() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterVoucherRoutines();  // GETCONVCURR
        RegisterRoutine("QY_InsCCIDTemp", InsCCIDTemp);
        RegisterRoutine("QY_ProrateCCID", ProrateCCID);
        RegisterRoutine("QY_CopyCCID", CopyCCID);
    });
}

}  // namespace cb::db
