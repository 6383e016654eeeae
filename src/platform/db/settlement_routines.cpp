// The write-off routines read the advances through the view VCAADVANCE_TO_SETTLE, so what
// qualifies is judged on what the settlements hold when the routine runs, not when the run
// was filled.
#include "platform/db/settlement_routines.h"

#include <cmath>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/routines.h"
#include "platform/db/sqlite_amounts.h"
#include "platform/db/voucher_number.h"
#include "platform/runtime/decimal.h"

namespace cb::db {

namespace {

// Returning this from a routine fails the whole call: Invoke turns the code into the driver's
// error and its transaction guard undoes the rows already written. Helpers take the routine's name
// only so that the message tells which routine refused.
Status Fail(const char* name, const std::string& why) {
    return Status::Error(std::string(name) + ": " + why);
}

SqlValue AmountSql(Decimal d) {
    return AmountParameter(d);
}

// NULL counts as an amount of 0, so nullopt is left for a value that cannot be read as an amount.
// Callers that must tell NULL from 0 have to test for it before calling.
std::optional<Decimal> AmountOf(const SqlValue& v) {
    if (std::holds_alternative<std::monostate>(v)) return Decimal();
    return AmountFromSql(v).amount;
}

// Only blanks at the end are cut, so padded key columns compare and concatenate as their bare
// text; leading blanks stay. NULL becomes "".
std::string TextOf(const SqlValue& v) {
    std::string s = ValueText(v);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// When no row matches, `found` is false, the Status is still ok and `row` keeps what it held
// before. Test `found` before indexing `row`.
Status OneRow(Connection& db, const char* sql, std::vector<SqlValue> args,
              std::vector<SqlValue>& row, bool& found) {
    Rows rows;
    if (Status s = db.Query(sql, args, rows, 1); !s.ok()) return s;
    found = !rows.rows.empty();
    if (found) row = rows.rows.front();
    return {};
}

// The threshold argument (a decimal number, quoted or not), above 0.
Status Threshold(const char* name, const SqlValue& v, Decimal& out) {
    std::optional<Decimal> t;
    if (const auto* s = std::get_if<std::string>(&v)) {
        std::string text = *s;
        while (!text.empty() && text.back() == ' ') text.pop_back();
        t = Decimal::TryParse(text);
    } else {
        // A missing or NULL threshold becomes 0 here, so it is refused by the check for a value
        // above 0, not as something that is no number.
        t = AmountOf(v);
    }
    if (!t) return Fail(name, "the threshold is not a number");
    // A threshold of 0 or less could match no advance, since the query wants the remainder's size
    // strictly below it. Refusing it tells the caller so, where the run would otherwise quietly do
    // nothing.
    if (*t <= Decimal()) return Fail(name, "the threshold must be above 0");
    out = *t;
    return {};
}

// The advances of the entity dated up to `end` whose remainder is not 0 and below the
// threshold in size; `selected_of`: only those of that session's selected rows.
constexpr const char* kQualifyingSql =
    "SELECT v.SiteID, v.CATRSys, v.TrNo, v.EmployeeID, v.Curr_Ori,"
    " round(v.TAmountCA - v.AmtSettled, 4) AS Rest FROM VCAADVANCE_TO_SETTLE v"
    " WHERE v.EntityID = ?1 AND v.TrDate <= ?2"
    " AND round(v.TAmountCA - v.AmtSettled, 4) <> 0"
    " AND abs(round(v.TAmountCA - v.AmtSettled, 4)) < ?3";

// `end` stays the text read from QYPERIOD: it is both the upper limit for the advances' dates and
// the date put on the write-off vouchers.
struct Period {
    std::string end;
    std::int64_t year = 0, month = 0;
    std::int64_t closing_rate = 0;  // the rate period of the period's closing rates; 0 none
};

Status ReadPeriod(Connection& db, const char* name, std::int64_t period, Period& p) {
    std::vector<SqlValue> row;
    bool found = false;
    if (Status s = OneRow(db,
                          "SELECT EndDate, Year, Month, ClosingRateID FROM QYPERIOD WHERE "
                          "PeriodID = ?1",
                          {period}, row, found);
        !s.ok())
        return s;
    if (!found) return Fail(name, "no period " + std::to_string(period));
    p.end = TextOf(row[0]);
    p.year = WholeNumber(row[1]).value_or(0);
    p.month = WholeNumber(row[2]).value_or(0);
    // A ClosingRateID that is NULL or not a whole number ends up as 0, meaning none. That is no
    // error here, because filling the list needs no rates; FixDiscrepancies refuses such a period
    // itself.
    p.closing_rate = WholeNumber(row[3]).value_or(0);
    return {};
}

// A company setting of the settings store; empty when there is none.
Status Setting(Connection& db, const char* key, std::string& out) {
    std::vector<SqlValue> row;
    bool found = false;
    if (Status s = OneRow(db,
                          "SELECT Value FROM QYCONFIG WHERE ConfigKey = ?1 AND ConfigType = 'G' "
                          "AND Scope = 'G'",
                          {std::string(key)}, row, found);
        !s.ok())
        return s;
    // A setting that does not exist is not a failure at this point; the caller gets an empty text
    // and has to cope with it.
    out = found ? TextOf(row[0]) : std::string();
    return {};
}

// The rate of `to` in `from` in a rate period (QYXRATE), as the line forms read it.
Status RateOf(Connection& db, const char* name, std::int64_t rate_period, const std::string& from,
              const std::string& to, double& rate) {
    std::vector<SqlValue> row;
    bool found = false;
    if (Status s =
            OneRow(db, "SELECT Rate FROM QYXRATE WHERE XRPeriod = ?1 AND Ccy1 = ?2 AND Ccy2 = ?3",
                   {rate_period, from, to}, row, found);
        !s.ok())
        return s;
    // A row whose rate is NULL is treated like a missing row, so no amount is ever worked out from
    // an unset rate.
    if (!found || std::holds_alternative<std::monostate>(row[0]))
        return Fail(
            name, "no rate " + from + "/" + to + " in rate period " + std::to_string(rate_period));
    // The rate can arrive as a double, an integer or text, and each is brought to a double. Text
    // such as "2.00" is already taken by WholeNumber, while "1.25" falls through to the decimal
    // parser.
    if (const auto* d = std::get_if<double>(&row[0])) {
        rate = *d;
    } else if (const auto whole = WholeNumber(row[0])) {
        rate = static_cast<double>(*whole);
    } else {
        const std::optional<Decimal> r = Decimal::TryParse(TextOf(row[0]));
        if (!r) return Fail(name, "the rate " + from + "/" + to + " is not a number");
        rate = r->ToDouble();
    }
    return {};
}

// A write-off line's amounts at the period's closing rates, as a line form derives them: the
// reporting amount is the amount at the account currency's rate, the second reporting amount
// that at the standard rate; the line is in its cash account's currency, so AmountCA is the
// amount itself.
struct WriteOffAmounts {
    Decimal amount1, amount2;
    double rate = 0, std_rate = 0;
};

// Both rates are looked up from the first reporting currency, and the second amount is derived
// from the first, not from the original amount. With a remainder of 10, a rate of 1.2 and a
// standard rate of 0.8, amount1 is 10 * 1.2 = 12 and amount2 is 12 / 0.8 = 15.
Status ClosingAmounts(Connection& db, const char* name, const Period& p,
                      const std::string& currency, Decimal amount, WriteOffAmounts& out) {
    std::string ccy1, ccy2;
    if (Status s = Setting(db, "ReportingCurrency1", ccy1); !s.ok()) return s;
    if (Status s = Setting(db, "ReportingCurrency2", ccy2); !s.ok()) return s;
    if (Status s = RateOf(db, name, p.closing_rate, ccy1, currency, out.rate); !s.ok()) return s;
    if (Status s = RateOf(db, name, p.closing_rate, ccy1, ccy2, out.std_rate); !s.ok()) return s;
    const std::optional<Decimal> amount1 = Decimal::TryMulRate(amount, out.rate);
    if (!amount1) return Fail(name, "the reporting amount is out of range");
    out.amount1 = *amount1;
    const std::optional<Decimal> std_rate = Decimal::TryFromDouble(out.std_rate);
    // A standard rate of zero, or one that does not fit a Decimal, gives a second amount of 0 and
    // avoids the division. Only a division that itself fails stops the run.
    const std::optional<Decimal> amount2 = std_rate && !std_rate->IsZero()
                                               ? Decimal::TryDiv(*amount1, *std_rate)
                                               : std::optional<Decimal>(Decimal());
    if (!amount2) return Fail(name, "the second reporting amount is out of range");
    out.amount2 = *amount2;
    return {};
}

// Fills the session's list with the advances that qualify now and returns how many were added,
// found by counting the session's rows before and after the insert. Calling it again adds only
// advances not yet listed, so a repeat with nothing new returns 0.
Status AddRows(RoutineCall& call) {
    const char* name = "CAAdvWO_to_Process";
    const auto session = WholeNumber(call.Arg(0));
    if (!session) return Fail(name, "the session is not a number");
    Decimal threshold;
    if (Status s = Threshold(name, call.Arg(1), threshold); !s.ok()) return s;
    const std::string entity = TextOf(call.Arg(2));
    const auto period = WholeNumber(call.Arg(3));
    if (!period) return Fail(name, "the period is not a number");
    Period p;
    if (Status s = ReadPeriod(call.db, name, *period, p); !s.ok()) return s;
    Rows before;
    // The same key and condition serve both counts, so their difference is the number of new rows,
    // which enter with Selected 0. Rows with a negative Selected are left out of both counts, yet
    // still keep their advance from being listed again.
    const std::vector<SqlValue> key{*session};
    if (Status s = call.db.Query(
            "SELECT count(*) FROM WRITEOFFCAADVTOPROCESS WHERE SessionID = ?1 AND Selected >= 0",
            key, before, 1);
        !s.ok())
        return s;
    // The first three values fill ?1 to ?3 inside kQualifyingSql, so their order is fixed; ?4 is
    // the session in the text around it. With a threshold of 5, an advance of 100 settled for 96.5
    // leaves 3.5 and qualifies, one settled for 95 leaves exactly 5 and does not.
    const std::vector<SqlValue> args{entity, p.end, AmountSql(threshold), *session};
    if (Status s = call.db.Exec(std::string("INSERT INTO WRITEOFFCAADVTOPROCESS (TrNo, SessionID, "
                                            "CCy, Outstanding, Selected) SELECT q.TrNo, ?4, "
                                            "q.Curr_Ori, q.Rest, 0 FROM (") +
                                    kQualifyingSql +
                                    ") q WHERE NOT EXISTS (SELECT 1 FROM WRITEOFFCAADVTOPROCESS w "
                                    "WHERE w.TrNo = q.TrNo AND w.SessionID = ?4)",
                                args);
        !s.ok())
        return s;
    Rows after;
    if (Status s = call.db.Query(
            "SELECT count(*) FROM WRITEOFFCAADVTOPROCESS WHERE SessionID = ?1 AND Selected >= 0",
            key, after, 1);
        !s.ok())
        return s;
    call.Return(WholeNumber(after.rows.at(0).at(0)).value_or(0) -
                WholeNumber(before.rows.at(0).at(0)).value_or(0));
    return {};
}

// Writes one voucher, a header with a single line, for each selected advance of the session, has
// it approved through CACreate_CATRHdr_Approval, and returns how many were made. Everything runs
// in the routine's one transaction, so a failure on the last advance also removes the vouchers of
// the earlier ones.
Status FixDiscrepancies(RoutineCall& call) {
    const char* name = "CA_FixAdvanceDiscrepancy";
    Connection& db = call.db;
    const auto session = WholeNumber(call.Arg(0));
    if (!session) return Fail(name, "the session is not a number");
    Decimal threshold;
    if (Status s = Threshold(name, call.Arg(1), threshold); !s.ok()) return s;
    const std::string list = TextOf(call.Arg(2));
    const std::string entity = TextOf(call.Arg(3));
    const auto period = WholeNumber(call.Arg(4));
    if (!period) return Fail(name, "the period is not a number");
    const std::string login = TextOf(call.Arg(5));
    std::vector<SqlValue> l;
    bool found = false;
    if (Status s =
            OneRow(db, "SELECT COAID FROM CACONTRAACCLIST WHERE ListID = ?1", {list}, l, found);
        !s.ok())
        return s;
    // An empty list is refused even if the table holds a row with an empty ListID.
    if (list.empty() || !found) return Fail(name, "no contra list " + list);
    const std::int64_t coaid = WholeNumber(l[0]).value_or(0);
    Period p;
    if (Status s = ReadPeriod(db, name, *period, p); !s.ok()) return s;
    // Checked before the loop, so a period without closing rates is refused even when no advance
    // is selected.
    if (p.closing_rate == 0)
        return Fail(name, "period " + std::to_string(*period) + " has no closing rate");
    Rows rows;
    // The join takes the selection from the list but the remainder from the view, not from the
    // stored Outstanding. A selected advance that has since been settled, or no longer falls below
    // this call's threshold, drops out without an error. The rows are all read before the first
    // write, and their order makes voucher numbers follow the advance numbers.
    if (Status s =
            db.Query(std::string("SELECT q.SiteID, q.CATRSys, q.TrNo, q.EmployeeID, "
                                 "q.Curr_Ori, q.Rest FROM (") +
                         kQualifyingSql +
                         ") q JOIN WRITEOFFCAADVTOPROCESS w ON w.TrNo = q.TrNo AND "
                         "w.SessionID = ?4 AND w.Selected = 1 ORDER BY q.TrNo",
                     std::vector<SqlValue>{entity, p.end, AmountSql(threshold), *session}, rows);
        !s.ok())
        return s;
    std::int64_t made = 0;
    for (const auto& r : rows.rows) {
        const std::string site = TextOf(r[0]);
        const std::string advance = TextOf(r[2]);
        const std::string employee = TextOf(r[3]);
        const std::string currency = TextOf(r[4]);
        // The remainder keeps its sign: an advance of 100 settled for 103 gives -3, and the
        // voucher carries -3.
        const std::optional<Decimal> rest = AmountOf(r[5]);
        if (!rest) return Fail(name, "the remainder of " + advance + " is not an amount");
        // A settlement type of the entity in the advance's currency, and its rate period.
        std::vector<SqlValue> t;
        // Looked up per advance because the currency can differ from row to row. If several types
        // fit, the ordering makes the lowest TrType win on every run.
        if (Status s = OneRow(db,
                              "SELECT t.TrType FROM CATRTYPE t JOIN GLCOA a ON "
                              "a.COAID = t.COAID WHERE t.DocType = '9' AND t.System_ = 0 AND "
                              "a.EntityID = ?1 AND a.CurrencyID = ?2 ORDER BY t.TrType",
                              {entity, currency}, t, found);
            !s.ok())
            return s;
        if (!found) return Fail(name, "no settlement type of entity " + entity + " in " + currency);
        const std::string type = TextOf(t[0]);
        // The remainder is booked at the period's closing rates (the run needs them).
        WriteOffAmounts at;
        // Done before a voucher number is taken, so a missing rate stops the run first.
        if (Status s = ClosingAmounts(db, name, p, currency, *rest, at); !s.ok()) return s;
        std::string number;
        if (Status s = TakeVoucherNumber(db, name, type, *period, number); !s.ok()) return s;
        std::vector<SqlValue> n;
        // Must be read inside the loop, after the previous header was inserted: if a site's
        // highest CATRSys is 41, its first voucher gets 42 and the next 43. A site without headers
        // starts at 1.
        if (Status s =
                OneRow(db, "SELECT coalesce(max(CATRSys), 0) + 1 FROM CATRHDR WHERE SiteID = ?1",
                       {site}, n, found);
            !s.ok())
            return s;
        const std::int64_t sys = WholeNumber(n.at(0)).value_or(1);
        const SqlValue amount = AmountSql(*rest);
        // Placeholders are numbered by the value list, not by column: ?14 to ?16 (standard rate,
        // Amount1, Amount2) sit in the middle of the columns, and ?13 fills all three login
        // columns. A new value belongs at the end of the list. The standard rate is stored rounded
        // to 4 places, 1.23456 as 1.2346, while Amount2 was worked out from the unrounded one.
        if (Status s = db.Exec(
                "INSERT INTO CATRHDR (SiteID, CATRSys, TrNo, ManualRef, TrDate, TrType, DocType, "
                "PeriodID, EntityID, XRPeriod, XRStdRate, Amount, Amount1, Amount2, Approved, "
                "Posted, Void_, Printed, Reconciled, Advance_, EmployeeID, AdvanceNo, HdrRemarks, "
                "OrgTRNo, InsertLoginID, ChangeLoginID, LastLoginID) VALUES (?1, ?2, ?3, '', ?4, "
                "?5, '9', ?6, ?7, ?8, ?14, ?9, ?15, ?16, 0, 0, 0, 0, 0, 1, ?10, ?11, ?12, '', ?13, "
                "?13, ?13)",
                std::vector<SqlValue>{
                    site, sys, number, p.end, type, *period, entity, p.closing_rate, amount,
                    employee, advance, "Write-off of the rest of advance " + advance, login,
                    AmountSql(Decimal::TryFromDouble(at.std_rate).value_or(Decimal()).Round(4)),
                    AmountSql(at.amount1), AmountSql(at.amount2)});
            !s.ok())
            return s;
        // The line number is fixed at 1 because each voucher has just this line. ?7 fills both
        // Amount and AmountCA, and ?13 both rate columns, as the line is in its cash account's
        // currency.
        if (Status s = db.Exec(
                "INSERT INTO CATRDTL (SiteID, CATRSys, CA_DetSys, ListID, COAID, DC, EntityID, "
                "PeriodID, Amount, AmountCA, Amount1, Amount2, CustomerID, SupplierID, Spare_, "
                "LineMark, Remarks, XRRateAcc, XRRateCA, CurrencyID, TRNo, CoupleTRNo, "
                "CoupleTRType, CoupleListID, ProjectID, LastLoginID) VALUES (?1, ?2, 1, ?3, ?4, "
                "'D', ?5, ?6, ?7, ?7, ?11, ?12, '', '', 0, '', ?8, ?13, ?13, ?9, '', '', '', '', "
                "'', ?10)",
                std::vector<SqlValue>{site, sys, list, coaid, entity, *period, amount,
                                      "Advance rounding " + advance, currency, login,
                                      AmountSql(at.amount1), AmountSql(at.amount2), at.rate});
            !s.ok())
            return s;
        // Called once header and line both exist. It runs in a savepoint of this routine's
        // transaction, and if no routine of that name is registered the call fails and so does the
        // run.
        const std::vector<SqlValue> approval{site, sys, type, std::int64_t{0}};
        if (Status s = CallRoutine(db, "CACreate_CATRHdr_Approval", approval, nullptr); !s.ok())
            return s;
        ++made;
    }
    call.Return(made);
    return {};
}

}  // namespace

// Further calls do nothing, so they cannot overwrite a routine that was replaced in the meantime.
// Both are registered as routines that may write, which is what gives each call the transaction
// its failures rely on.
void RegisterSettlementRoutines() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterRoutine("CAAdvWO_to_Process", AddRows);
        RegisterRoutine("CA_FixAdvanceDiscrepancy", FixDiscrepancies);
    });
}

}  // namespace cb::db
