// The book routines on the caller's connection, inside each routine's transaction: a failure
// anywhere leaves the login's earlier report rows as they were (the registry undoes them).
#include "platform/db/book_routines.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/book_rules.h"
#include "platform/db/routines.h"
#include "platform/db/sqlite_amounts.h"
#include "platform/runtime/date_time.h"
#include "platform/runtime/decimal.h"
#include "platform/runtime/text.h"

namespace cb::db {

namespace {

Status Refuse(const char* routine, const std::string& why) {
    return Status::Error(std::string(routine) + ": " + why);
}

Status ReadAmount(const char* routine, const SqlValue& v, Decimal& out) {
    AmountRead read = AmountFromSql(v);
    if (!read.amount) return Refuse(routine, read.error);
    out = *read.amount;
    return Status::Ok();
}

// An amount in the form the engine keeps it exactly (sqlite_amounts.h, AmountParameter).
SqlValue AmountParam(Decimal d) {
    return AmountParameter(d);
}

Status ReadDate(const char* routine, const SqlValue& v, std::optional<Date>& out) {
    out.reset();
    if (std::holds_alternative<std::monostate>(v)) return Status::Ok();
    const std::string text = ClipCopy(ValueText(v));
    if (text.empty()) return Status::Ok();
    auto date = Date::TryParseIso(text.substr(0, 10));
    if (!date || date->IsNull()) return Refuse(routine, "'" + text + "' is no date");
    out = *date;
    return Status::Ok();
}

SqlValue DateParam(const std::optional<Date>& d) {
    if (!d) return SqlValue{};
    return d->ToIso();
}

std::string Text(const SqlValue& v) {
    return ClipCopy(ValueText(v));
}

// The detail row of a set in force for a currency-1 total, in the engine's own SQL (?1 the
// set, ?2 the total). The cash module's rows and those of no module count.
constexpr const char* kRowInForceSql =
    "SELECT d.PK FROM QYAPPROVALSETDTL d WHERE d.AppSetID = ?1 AND d.AppSetID <> ''"
    " AND (d.Module = 'CA' OR d.Module = '' OR d.Module IS NULL)"
    " AND ?2 BETWEEN d.AmountFrom AND (CASE WHEN d.AmountTo = 0 THEN 9e18 ELSE d.AmountTo END)"
    " ORDER BY d.AmountFrom DESC, d.PK LIMIT 1";

Status ApprovalPk(RoutineCall& call) {
    const std::string set = Text(call.Arg(0));
    Decimal total;
    if (Status s = ReadAmount("QYApproval_PK", call.Arg(1), total); !s.ok()) return s;
    const std::vector<SqlValue> params{set, AmountParam(total)};
    Rows rows;
    if (Status s = call.db.Query(kRowInForceSql, params, rows, 1); !s.ok()) return s;
    call.Return(rows.rows.empty() ? std::int64_t{0} : WholeNumber(rows.rows[0][0]).value_or(0));
    return Status::Ok();
}

struct Account {
    std::int64_t coaid = 0;
    std::string code, description, currency;
};

struct Movement {
    std::string date, number, remarks;
    Decimal debit, credit;
};

Status DailyCash(RoutineCall& call) {
    const char* name = "CA_DailyCash";
    std::optional<Date> from, to;
    if (Status s = ReadDate(name, call.Arg(0), from); !s.ok()) return s;
    if (Status s = ReadDate(name, call.Arg(1), to); !s.ok()) return s;
    const std::string from_code = Text(call.Arg(2));
    const std::string to_code = Text(call.Arg(3));
    const std::string login = Text(call.Arg(4));
    if (login.empty()) return Refuse(name, "no login given");
    // "0" to "zzzz" is how the all-accounts windows say every account, whatever its code.
    const bool every_code = from_code == "0" && to_code == "zzzz";
    auto in_range = [&](const std::string& code) {
        if (every_code) return true;
        if (!from_code.empty() && code.compare(from_code) < 0) return false;
        if (!to_code.empty() && code.compare(to_code) > 0) return false;
        return true;
    };

    // 1. The cash and bank accounts of the range, in code order (bytes, as the range).
    Rows rows;
    if (Status s =
            call.db.Query("SELECT c.COAID, a.Code, a.LongDesc, a.CurrencyID FROM CACASHACCOUNTS c"
                          " JOIN GLCOA a ON a.COAID = c.COAID WHERE c.CB_ IN (1, 2)",
                          {}, rows);
        !s.ok())
        return s;
    std::map<std::string, std::vector<Account>> by_code;
    for (const auto& r : rows.rows) {
        Account a{WholeNumber(r[0]).value_or(0), Text(r[1]), Text(r[2]), Text(r[3])};
        if (in_range(a.code)) by_code[a.code].push_back(a);
    }

    // 2. Their movements up to the to date, in date order.
    std::map<std::int64_t, std::vector<Movement>> moves;
    std::optional<Date> first;
    for (const auto& [code, accounts] : by_code) {
        for (const Account& a : accounts) {
            Rows m;
            std::vector<SqlValue> p{a.coaid};
            std::string sql =
                "SELECT v.TrDate, v.TrNo, coalesce(h.HdrRemarks, ''), v.Debit, v.Credit"
                " FROM VCA_BOOKDETAIL v LEFT JOIN CATRHDR h ON h.SiteID = v.SiteID"
                " AND h.CATRSys = v.Sys WHERE v.COAID = ?1";
            if (to) {
                sql += " AND v.TrDate <= ?" + std::to_string(p.size() + 1);
                p.push_back(DateParam(to));
            }
            // Before the from date only the beginning counts, and that comes from the book.
            if (from) {
                sql += " AND v.TrDate >= ?" + std::to_string(p.size() + 1);
                p.push_back(DateParam(from));
            }
            sql += " ORDER BY v.TrDate, v.TrNo, v.SiteID, v.Sys";
            if (Status s = call.db.Query(sql, p, m); !s.ok()) return s;
            auto& list = moves[a.coaid];
            for (const auto& r : m.rows) {
                Movement mv;
                mv.date = Text(r[0]).substr(0, 10);
                mv.number = Text(r[1]);
                mv.remarks = Text(r[2]);
                if (Status s = ReadAmount(name, r[3], mv.debit); !s.ok()) return s;
                if (Status s = ReadAmount(name, r[4], mv.credit); !s.ok()) return s;
                auto d = Date::TryParseIso(mv.date);
                if (d && (!first || *d < *first)) first = *d;
                list.push_back(std::move(mv));
            }
        }
    }
    // No from date: the report starts at the first movement.
    if (!from) from = first;
    // The day the beginnings are read at: the from date; with no movement to start from, the
    // day after the to date (nothing moves in between, so the report begins where it ends).
    std::optional<Date> begin_day = from;
    if (!begin_day && to) begin_day = to->AddDays(1);
    // That day's period, for the beginnings (the book's rule for a date, book_rules.h).
    SqlValue begin_period;
    if (begin_day) {
        Rows period;
        const std::vector<SqlValue> day{DateParam(begin_day)};
        if (Status s = call.db.Query("SELECT q.PeriodID FROM QYPERIOD q WHERE q.StartDate <= ?1"
                                     " ORDER BY q.StartDate DESC, q.PeriodID DESC LIMIT 1",
                                     day, period);
            !s.ok())
            return s;
        if (!period.rows.empty()) begin_period = period.rows[0][0];
    }
    // Each account's beginning at that day, as the book gives it: the stored beginning of the
    // day's period (or the ending before it) plus the period's movements dated before the day.
    // With neither a from nor a to date and no movement at all, nothing comes before: 0.
    auto beginning = [&](const Account& a, Decimal& out) {
        out = Decimal();
        if (!begin_day) return Status::Ok();
        Rows r;
        const std::vector<SqlValue> p{a.coaid, DateParam(begin_day), begin_period};
        if (Status s = call.db.Query(
                "SELECT " CB_DETAIL_DAY_BEGINNING("Beginning", "AmountCA", "?1", "?2", "?3"), p, r);
            !s.ok())
            return s;
        if (r.rows.empty()) return Status::Ok();
        return ReadAmount(name, r.rows[0][0], out);
    };

    // 3. The login's rows replaced.
    const std::vector<SqlValue> who{login};
    if (Status s = call.db.Exec("DELETE FROM CA_DAILYCASH WHERE LoginID = ?1", who); !s.ok())
        return s;
    std::int64_t seq = 0;
    auto insert = [&](const Account& a, int kind, const Movement* mv, Decimal debit, Decimal credit,
                      Decimal balance) {
        const std::vector<SqlValue> p{login,
                                      ++seq,
                                      a.coaid,
                                      a.code,
                                      a.description,
                                      a.currency,
                                      std::int64_t{kind},
                                      DateParam(from),
                                      DateParam(to),
                                      mv ? SqlValue{mv->date} : SqlValue{},
                                      mv ? mv->number : std::string(),
                                      mv ? mv->remarks.substr(0, 100) : std::string(),
                                      AmountParam(debit),
                                      AmountParam(credit),
                                      AmountParam(balance)};
        return call.db.Exec(
            "INSERT INTO CA_DAILYCASH (LoginID, Seq, COAID, Code, LongDesc, CurrencyID, Kind,"
            " FromDate, ToDate, TrDate, TrNo, Remarks, Debit, Credit, Balance)"
            " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15)",
            p);
    };
    for (const auto& [code, accounts] : by_code) {
        for (const Account& a : accounts) {
            Decimal balance, debit, credit;
            if (Status s = beginning(a, balance); !s.ok()) return s;
            std::vector<const Movement*> inside;
            for (const Movement& mv : moves[a.coaid]) {
                auto d = Date::TryParseIso(mv.date);
                if (!(from && d && *d < *from)) inside.push_back(&mv);
            }
            if (Status s = insert(a, 1, nullptr, Decimal{}, Decimal{}, balance); !s.ok()) return s;
            for (const Movement* mv : inside) {
                balance = balance + mv->debit - mv->credit;
                debit = debit + mv->debit;
                credit = credit + mv->credit;
                if (Status s = insert(a, 2, mv, mv->debit, mv->credit, balance); !s.ok()) return s;
            }
            if (Status s = insert(a, 3, nullptr, debit, credit, balance); !s.ok()) return s;
        }
    }
    return Status::Ok();
}

}  // namespace

void RegisterBookRoutines() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterRoutine("QYApproval_PK", ApprovalPk);
        RegisterRoutine("CA_DailyCash", DailyCash);
        std::string body = kRowInForceSql;
        for (std::size_t at = body.find('?'); at != std::string::npos; at = body.find('?', at))
            body[at] = '$';
        RegisterServerFunction(
            "qyapproval_pk",
            "CREATE OR REPLACE FUNCTION qyapproval_pk(appset bpchar, total numeric) RETURNS bigint"
            " LANGUAGE plpgsql STABLE AS $f$ BEGIN RETURN coalesce((" +
                body + "), 0); END $f$");
    });
}

}  // namespace cb::db
