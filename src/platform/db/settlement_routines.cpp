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
#include "platform/runtime/decimal.h"

namespace cb::db {

namespace {

Status Fail(const char* name, const std::string& why) {
    return Status::Error(std::string(name) + ": " + why);
}

SqlValue AmountSql(Decimal d) {
    return AmountParameter(d);
}

std::optional<Decimal> AmountOf(const SqlValue& v) {
    if (std::holds_alternative<std::monostate>(v)) return Decimal();
    return AmountFromSql(v).amount;
}

std::string TextOf(const SqlValue& v) {
    std::string s = ValueText(v);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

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
        t = AmountOf(v);
    }
    if (!t) return Fail(name, "the threshold is not a number");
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

struct Period {
    std::string end;
    std::int64_t year = 0, month = 0;
};

Status ReadPeriod(Connection& db, const char* name, std::int64_t period, Period& p) {
    std::vector<SqlValue> row;
    bool found = false;
    if (Status s = OneRow(db, "SELECT EndDate, Year, Month FROM QYPERIOD WHERE PeriodID = ?1",
                          {period}, row, found);
        !s.ok())
        return s;
    if (!found) return Fail(name, "no period " + std::to_string(period));
    p.end = TextOf(row[0]);
    p.year = WholeNumber(row[1]).value_or(0);
    p.month = WholeNumber(row[2]).value_or(0);
    return {};
}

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
    const std::vector<SqlValue> key{*session};
    if (Status s = call.db.Query(
            "SELECT count(*) FROM WRITEOFFCAADVTOPROCESS WHERE SessionID = ?1 AND Selected >= 0",
            key, before, 1);
        !s.ok())
        return s;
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

// The next number of the type in the period, as the module's numbering takes it.
Status TakeNumber(Connection& db, const char* name, const std::string& type, const Period& p,
                  std::int64_t period, std::string& number) {
    std::vector<SqlValue> t;
    bool found = false;
    if (Status s =
            OneRow(db, "SELECT Numbering, CL FROM CATRTYPE WHERE TrType = ?1", {type}, t, found);
        !s.ok())
        return s;
    if (!found) return Fail(name, "no transaction type " + type);
    const std::string mode = TextOf(t[0]);
    const std::int64_t length = WholeNumber(t[1]).value_or(0);
    char set[16] = "";
    if (mode == "3")
        std::snprintf(set, sizeof set, "%04lld", static_cast<long long>(period));
    else if (mode == "4")
        std::snprintf(set, sizeof set, "%02lld%02lld", static_cast<long long>(p.year % 100),
                      static_cast<long long>(p.month));
    else if (mode == "5")
        std::snprintf(set, sizeof set, "%04lld", static_cast<long long>(p.year));
    else if (mode != "2")
        return Fail(name, "transaction type " + type + " is not numbered by the system");
    std::vector<SqlValue> c;
    if (Status s = OneRow(db, "SELECT NextNo FROM CANUMBERING WHERE TrType = ?1 AND SeqSet = ?2",
                          {type, std::string(set)}, c, found);
        !s.ok())
        return s;
    const std::int64_t counter = found ? WholeNumber(c[0]).value_or(1) : 1;
    const Status written =
        found ? db.Exec("UPDATE CANUMBERING SET NextNo = ?3 WHERE TrType = ?1 AND SeqSet = ?2",
                        std::vector<SqlValue>{type, std::string(set), counter + 1})
              : db.Exec("INSERT INTO CANUMBERING (TrType, SeqSet, NextNo) VALUES (?1, ?2, 2)",
                        std::vector<SqlValue>{type, std::string(set)});
    if (!written.ok()) return written;
    std::string digits = std::to_string(counter);
    while (digits.size() < static_cast<std::size_t>(length)) digits.insert(digits.begin(), '0');
    number = type + set + digits;
    if (number.size() > 15) return Fail(name, "the numbering of type " + type + " is full");
    return {};
}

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
    if (list.empty() || !found) return Fail(name, "no contra list " + list);
    const std::int64_t coaid = WholeNumber(l[0]).value_or(0);
    Period p;
    if (Status s = ReadPeriod(db, name, *period, p); !s.ok()) return s;
    Rows rows;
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
        const std::optional<Decimal> rest = AmountOf(r[5]);
        if (!rest) return Fail(name, "the remainder of " + advance + " is not an amount");
        // A settlement type of the entity in the advance's currency, and its rate period.
        std::vector<SqlValue> t;
        if (Status s = OneRow(db,
                              "SELECT t.TrType, t.DefaultXRType FROM CATRTYPE t JOIN GLCOA a ON "
                              "a.COAID = t.COAID WHERE t.DocType = '9' AND t.System_ = 0 AND "
                              "a.EntityID = ?1 AND a.CurrencyID = ?2 ORDER BY t.TrType",
                              {entity, currency}, t, found);
            !s.ok())
            return s;
        if (!found) return Fail(name, "no settlement type of entity " + entity + " in " + currency);
        const std::string type = TextOf(t[0]);
        std::vector<SqlValue> x;
        if (Status s = OneRow(db,
                              "SELECT XRPeriod FROM QYXRPERIOD WHERE XRType = ?1 AND Date1 <= ?2 "
                              "AND Date2 >= ?2 ORDER BY XRPeriod",
                              {TextOf(t[1]), p.end}, x, found);
            !s.ok())
            return s;
        const std::int64_t rate_period = found ? WholeNumber(x[0]).value_or(0) : 0;
        std::string number;
        if (Status s = TakeNumber(db, name, type, p, *period, number); !s.ok()) return s;
        std::vector<SqlValue> n;
        if (Status s =
                OneRow(db, "SELECT coalesce(max(CATRSys), 0) + 1 FROM CATRHDR WHERE SiteID = ?1",
                       {site}, n, found);
            !s.ok())
            return s;
        const std::int64_t sys = WholeNumber(n.at(0)).value_or(1);
        const SqlValue amount = AmountSql(*rest);
        if (Status s = db.Exec(
                "INSERT INTO CATRHDR (SiteID, CATRSys, TrNo, ManualRef, TrDate, TrType, DocType, "
                "PeriodID, EntityID, XRPeriod, XRStdRate, Amount, Amount1, Amount2, Approved, "
                "Posted, Void_, Printed, Reconciled, Advance_, EmployeeID, AdvanceNo, HdrRemarks, "
                "OrgTRNo, InsertLoginID, ChangeLoginID, LastLoginID) VALUES (?1, ?2, ?3, '', ?4, "
                "?5, '9', ?6, ?7, ?8, 0, ?9, 0, 0, 0, 0, 0, 0, 0, 1, ?10, ?11, ?12, '', ?13, ?13, "
                "?13)",
                std::vector<SqlValue>{site, sys, number, p.end, type, *period, entity, rate_period,
                                      amount, employee, advance,
                                      "Write-off of the rest of advance " + advance, login});
            !s.ok())
            return s;
        if (Status s = db.Exec(
                "INSERT INTO CATRDTL (SiteID, CATRSys, CA_DetSys, ListID, COAID, DC, EntityID, "
                "PeriodID, Amount, AmountCA, Amount1, Amount2, CustomerID, SupplierID, Spare_, "
                "LineMark, Remarks, XRRateAcc, XRRateCA, CurrencyID, TRNo, CoupleTRNo, "
                "CoupleTRType, CoupleListID, ProjectID, LastLoginID) VALUES (?1, ?2, 1, ?3, ?4, "
                "'D', ?5, ?6, ?7, ?7, 0, 0, '', '', 0, '', ?8, 0, 0, ?9, '', '', '', '', '', ?10)",
                std::vector<SqlValue>{site, sys, list, coaid, entity, *period, amount,
                                      "Advance rounding " + advance, currency, login});
            !s.ok())
            return s;
        const std::vector<SqlValue> approval{site, sys, type, std::int64_t{0}};
        if (Status s = CallRoutine(db, "CACreate_CATRHdr_Approval", approval, nullptr); !s.ok())
            return s;
        ++made;
    }
    call.Return(made);
    return {};
}

}  // namespace

void RegisterSettlementRoutines() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterRoutine("CAAdvWO_to_Process", AddRows);
        RegisterRoutine("CA_FixAdvanceDiscrepancy", FixDiscrepancies);
    });
}

}  // namespace cb::db
