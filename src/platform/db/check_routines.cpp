// The check rules as triggers of both engines, and the check vouchers' routines. The marks of
// a check are computed again from all its rows whenever one of them or its voucher's void
// flag changes, so they never depend on the order in which rows came and went.
#include "platform/db/check_routines.h"

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/routines.h"
#include "platform/db/sqlite_amounts.h"
#include "platform/db/trigger_text.h"
#include "platform/runtime/date_time.h"
#include "platform/runtime/decimal.h"
#include "platform/runtime/text.h"

namespace cb::db {

namespace {

// --- Rules ----------------------------------------------------------------------------------

// The rows of the check `number` of TransID `kinds` on vouchers that are not void.
std::string LiveRows(const std::string& kinds, const char* what) {
    return std::string("(SELECT ") + what +
           " FROM CACHECKDTL d JOIN CATRHDR h ON h.SiteID = d.SiteID AND h.CATRSys = d.CATRSys"
           " WHERE d.ChkNo = CACHECKS.ChkNo AND d.TransID IN (" +
           kinds + ") AND coalesce(h.Void_, 0) = 0)";
}

// The marks of the checks `where` names, from their rows.
std::string MarkChecks(const std::string& where) {
    auto flag = [](const char* kinds) {
        return "CASE WHEN EXISTS " + LiveRows(kinds, "1") + " THEN 1 ELSE 0 END";
    };
    return "UPDATE CACHECKS SET Date_Deposited = " + LiveRows("5", "max(h.TrDate)") +
           ", Date_Cleared = " + LiveRows("6", "max(h.TrDate)") + ", Cleared_ = " + flag("6") +
           ", Cancelled_ = " + flag("3, 4") + ", Bounced_ = " + flag("7") + " WHERE " + where;
}

// The check of a receive or issue row `r` (new / NEW) written from the row.
std::string MakeCheck(const std::string& r) {
    return "INSERT INTO CACHECKS (SiteID, EntityID, ChkNo, IO, BankID, Date_Issued, "
           "Date_Effective, Amount, CurrencyID, Amount1, Amount2, CustomerID, SupplierID, "
           "Remarks, Cleared_, Bounced_, Cancelled_, BankCOAID) VALUES (" +
           r + ".SiteID, " + r + ".EntityID, " + r + ".ChkNo, CASE WHEN " + r +
           ".TransID = 1 THEN 1 ELSE 0 END, " + r + ".BankID, " + r + ".Date_Issued, " + r +
           ".Date_Effective, " + r + ".Amount, " + r + ".CurrencyID, " + r + ".Amount1, " + r +
           ".Amount2, " + r + ".CustomerID, " + r + ".SupplierID, " + r + ".Remarks, 0, 0, 0, " +
           r + ".BankCOAID)";
}

std::string ChangeCheck(const std::string& r) {
    return "UPDATE CACHECKS SET SiteID = " + r + ".SiteID, EntityID = " + r +
           ".EntityID, BankID = " + r + ".BankID, Date_Issued = " + r +
           ".Date_Issued, Date_Effective = " + r + ".Date_Effective, Amount = " + r +
           ".Amount, CurrencyID = " + r + ".CurrencyID, Amount1 = " + r +
           ".Amount1, Amount2 = " + r + ".Amount2, CustomerID = " + r +
           ".CustomerID, SupplierID = " + r + ".SupplierID, Remarks = " + r +
           ".Remarks, BankCOAID = " + r + ".BankCOAID WHERE ChkNo = " + r + ".ChkNo";
}

std::string DropCheck(const std::string& r) {
    return "DELETE FROM CACHECKS WHERE ChkNo = " + r +
           ".ChkNo AND NOT EXISTS (SELECT 1 FROM CACHECKDTL x WHERE x.ChkNo = " + r +
           ".ChkNo AND x.TransID IN (1, 2))";
}

std::string ChecksOfVoucher(const std::string& r) {
    return "ChkNo IN (SELECT ChkNo FROM CACHECKDTL WHERE SiteID = " + r +
           ".SiteID AND CATRSys = " + r + ".CATRSys)";
}

std::vector<std::string> SqliteStatements() {
    auto trigger = [](const char* name, const char* event, const char* when,
                      const std::string& body) {
        return std::string("CREATE TRIGGER IF NOT EXISTS ") + name + " " + event + " FOR EACH ROW" +
               (*when != 0 ? std::string(" WHEN ") + when : std::string()) + " BEGIN " + body +
               "; END";
    };
    return {
        trigger("CACHECKDTL_MAKES_CHECK", "AFTER INSERT ON CACHECKDTL", "new.TransID IN (1, 2)",
                MakeCheck("new")),
        trigger("CACHECKDTL_CHANGES_CHECK", "AFTER UPDATE ON CACHECKDTL", "new.TransID IN (1, 2)",
                ChangeCheck("new")),
        trigger("CACHECKDTL_DROPS_CHECK", "AFTER DELETE ON CACHECKDTL", "old.TransID IN (1, 2)",
                DropCheck("old")),
        trigger("CACHECKDTL_MARKS_ADDED", "AFTER INSERT ON CACHECKDTL", "new.TransID NOT IN (1, 2)",
                MarkChecks("ChkNo = new.ChkNo")),
        trigger("CACHECKDTL_MARKS_CHANGED", "AFTER UPDATE ON CACHECKDTL", "",
                MarkChecks("ChkNo IN (new.ChkNo, old.ChkNo)")),
        trigger("CACHECKDTL_MARKS_REMOVED", "AFTER DELETE ON CACHECKDTL",
                "old.TransID NOT IN (1, 2)", MarkChecks("ChkNo = old.ChkNo")),
        trigger("CATRHDR_VOID_MARKS", "AFTER UPDATE OF Void_ ON CATRHDR", "",
                MarkChecks(ChecksOfVoucher("new"))),
    };
}

std::vector<std::string> ServerStatements() {
    return {
        ServerRowTrigger("cacheckdtl_checks", "AFTER INSERT OR UPDATE OR DELETE", "CACHECKDTL",
                         "IF TG_OP = 'INSERT' AND NEW.TransID IN (1, 2) THEN " + MakeCheck("NEW") +
                             "; END IF;"
                             " IF TG_OP = 'UPDATE' AND NEW.TransID IN (1, 2) THEN " +
                             ChangeCheck("NEW") +
                             "; END IF;"
                             " IF TG_OP = 'DELETE' AND OLD.TransID IN (1, 2) THEN " +
                             DropCheck("OLD") +
                             "; END IF;"
                             " IF TG_OP <> 'DELETE' THEN " +
                             MarkChecks("ChkNo = NEW.ChkNo") +
                             "; END IF;"
                             " IF TG_OP <> 'INSERT' THEN " +
                             MarkChecks("ChkNo = OLD.ChkNo") + "; END IF;"),
        ServerRowTrigger("catrhdr_void_marks", "AFTER UPDATE OF Void_", "CATRHDR",
                         MarkChecks(ChecksOfVoucher("NEW")) + ";"),
    };
}

// --- Routines -------------------------------------------------------------------------------

struct Key {
    std::string site;
    std::int64_t sys = 0;
};

Status ReadKey(RoutineCall& call, const char* routine, Key& key) {
    if (call.args.size() < 2)
        return Status::Error(std::string(routine) +
                             ": the site and the voucher number are required");
    key.site = ClipCopy(ValueText(call.Arg(0)));
    const auto sys = WholeNumber(call.Arg(1));
    if (!sys) return Status::Error(std::string(routine) + ": the voucher number is not a number");
    key.sys = *sys;
    return Status::Ok();
}

Status CountOf(RoutineCall& call, const char* routine, const char* sql) {
    Key key;
    if (Status s = ReadKey(call, routine, key); !s.ok()) return s;
    Rows rows;
    const std::vector<SqlValue> params = {key.site, key.sys};
    if (Status s = call.db.Query(sql, params, rows, 1); !s.ok()) return s;
    const SqlValue v =
        rows.rows.empty() || rows.rows.front().empty() ? SqlValue{} : rows.rows.front().front();
    call.Return(WholeNumber(v).value_or(0));
    return Status::Ok();
}

Status CheckEntity(RoutineCall& call) {
    return CountOf(call, "CATRHdr_CheckEntity",
                   "SELECT count(*) FROM CACHECKDTL d JOIN CATRHDR h ON h.SiteID = d.SiteID AND "
                   "h.CATRSys = d.CATRSys WHERE d.SiteID = ?1 AND d.CATRSys = ?2 AND "
                   "coalesce(d.EntityID, '') <> coalesce(h.EntityID, '')");
}

// A check of the voucher taken further by another voucher that is not void: cancelled (3,
// 4), deposited (5) or cleared (6).
Status CheckClear(RoutineCall& call) {
    return CountOf(call, "CA_CheckClear",
                   "SELECT CASE WHEN EXISTS (SELECT 1 FROM CACHECKDTL mine JOIN CACHECKDTL later "
                   "ON later.ChkNo = mine.ChkNo AND later.TransID IN (3, 4, 5, 6) AND NOT "
                   "(later.SiteID = mine.SiteID AND later.CATRSys = mine.CATRSys) JOIN CATRHDR h "
                   "ON h.SiteID = later.SiteID AND h.CATRSys = later.CATRSys AND "
                   "coalesce(h.Void_, 0) = 0 WHERE mine.SiteID = ?1 AND mine.CATRSys = ?2) THEN 1 "
                   "ELSE 0 END");
}

// A rate of the period, when the period has one.
Status RateOf(Connection& db, std::int64_t period, const std::string& from, const std::string& to,
              std::optional<double>& rate) {
    rate.reset();
    if (TextEquals(from, to)) {
        rate = 1.0;
        return Status::Ok();
    }
    Rows rows;
    const std::vector<SqlValue> params = {period, from, to};
    if (Status s =
            db.Query("SELECT Rate FROM QYXRATE WHERE XRPeriod = ?1 AND Ccy1 = ?2 AND Ccy2 = ?3",
                     params, rows, 1);
        !s.ok())
        return s;
    if (rows.rows.empty() || rows.rows.front().empty()) return Status::Ok();
    const SqlValue& v = rows.rows.front().front();
    if (const auto* d = std::get_if<double>(&v)) rate = *d;
    if (const auto* i = std::get_if<std::int64_t>(&v)) rate = static_cast<double>(*i);
    return Status::Ok();
}

SqlValue AmountValue(Decimal d) {
    return AmountParameter(d);
}

// A company setting (QYCONFIG, as the settings store keeps it); empty when there is none.
Status Setting(Connection& db, const char* key, std::string& value) {
    Rows rows;
    const std::vector<SqlValue> params = {std::string(key)};
    if (Status s = db.Query(
            "SELECT \"Value\" FROM \"QYCONFIG\" WHERE \"ConfigKey\" = ?1 AND \"ConfigType\" = "
            "'G' AND \"Scope\" = 'G'",
            params, rows, 1);
        !s.ok())
        return s;
    value = rows.rows.empty() || rows.rows.front().empty()
                ? std::string()
                : ClipCopy(ValueText(rows.rows.front().front()));
    return Status::Ok();
}

// The check rows of one line at the period: each check's amount in currency 1 by the rate of
// its own currency (the line's when it has none), in currency 2 by the standard rate.
Status CheckRowsAtPeriod(Connection& db, const Key& key, const SqlValue& line, std::int64_t period,
                         const std::string& ccy1, const std::string& line_ccy, double standard) {
    Rows checks;
    const std::vector<SqlValue> params = {key.site, key.sys, line};
    if (Status s = db.Query("SELECT ChkNo, Amount, coalesce(CurrencyID, '') FROM CACHECKDTL "
                            "WHERE SiteID = ?1 AND CATRSys = ?2 AND CA_DetSys = ?3",
                            params, checks);
        !s.ok())
        return s;
    for (const auto& check : checks.rows) {
        const AmountRead amount = AmountFromSql(check[1]);
        if (!amount.amount) return Status::Error(amount.error);
        std::string ccy = ClipCopy(ValueText(check[2]));
        if (ccy.empty()) ccy = line_ccy;
        std::optional<double> rate;
        if (Status s = RateOf(db, period, ccy1, ccy, rate); !s.ok()) return s;
        if (!rate || *rate == 0)
            return Status::Error("rate period " + std::to_string(period) + " has no rate of " +
                                 ccy1 + " to " + ccy);
        const auto amount1 = Decimal::TryMulRate(*amount.amount, *rate);
        const auto amount2 = amount1 ? Decimal::TryDivRate(*amount1, standard) : std::nullopt;
        if (!amount1 || !amount2)
            return Status::Error("an amount of check " + ValueText(check[0]) + " does not fit");
        const std::vector<SqlValue> values = {
            AmountValue(*amount1), AmountValue(*amount2), key.site, key.sys, line, check[0]};
        if (Status s = db.Exec("UPDATE CACHECKDTL SET Amount1 = ?1, Amount2 = ?2 WHERE SiteID = "
                               "?3 AND CATRSys = ?4 AND CA_DetSys = ?5 AND ChkNo = ?6",
                               values);
            !s.ok())
            return s;
    }
    return Status::Ok();
}

Status ChangeAmount(RoutineCall& call) {
    const char* name = "CA_ChangeAmount";
    Key key;
    if (Status s = ReadKey(call, name, key); !s.ok()) return s;
    const auto period = WholeNumber(call.Arg(2));
    if (!period) return Status::Error(std::string(name) + ": the rate period is not a number");
    // The reporting currencies as the caller passes them, else the company's settings.
    std::string ccy1 = ClipCopy(ValueText(call.Arg(3)));
    std::string ccy2 = ClipCopy(ValueText(call.Arg(4)));
    if (ccy1.empty() && ccy2.empty()) {
        if (Status s = Setting(call.db, "ReportingCurrency1", ccy1); !s.ok()) return s;
        if (Status s = Setting(call.db, "ReportingCurrency2", ccy2); !s.ok()) return s;
    }
    if (ccy1.empty() || ccy2.empty())
        return Status::Error(std::string(name) + ": the two reporting currencies are required");
    // A voucher whose amounts are approved, posted or void keeps them.
    Rows state;
    const std::vector<SqlValue> key_params = {key.site, key.sys};
    if (Status s = call.db.Query(
            "SELECT coalesce(h.Approved, 0), coalesce(h.Posted, 0), coalesce(h.Void_, 0), "
            "(SELECT count(*) FROM CATRHDRAPPROVAL a WHERE a.SiteID = h.SiteID AND a.CATRSys = "
            "h.CATRSys AND a.Approved = 1) FROM CATRHDR h WHERE h.SiteID = ?1 AND h.CATRSys = ?2",
            key_params, state, 1);
        !s.ok())
        return s;
    if (state.rows.empty())
        return Status::Error(std::string(name) + ": voucher " + key.site + " " +
                             std::to_string(key.sys) + " not found");
    for (const SqlValue& v : state.rows.front()) {
        if (WholeNumber(v).value_or(1) != 0)
            return Status::Error(std::string(name) +
                                 ": the voucher is approved, posted, void or in approval");
    }
    auto missing = [&](const std::string& from, const std::string& to) {
        return Status::Error(std::string(name) + ": rate period " + std::to_string(*period) +
                             " has no rate of " + from + " to " + to);
    };
    std::optional<double> standard;
    if (Status s = RateOf(call.db, *period, ccy1, ccy2, standard); !s.ok()) return s;
    if (!standard || *standard == 0) return missing(ccy1, ccy2);
    Rows lines;
    const std::vector<SqlValue> params = {key.site, key.sys};
    if (Status s = call.db.Query(
            "SELECT d.CA_DetSys, d.Amount, d.CurrencyID, coalesce(a.CurrencyID, '') FROM CATRDTL "
            "d JOIN CATRHDR h ON h.SiteID = d.SiteID AND h.CATRSys = d.CATRSys LEFT JOIN "
            "CATRTYPE t ON t.TrType = h.TrType LEFT JOIN GLCOA a ON a.COAID = t.COAID WHERE "
            "d.SiteID = ?1 AND d.CATRSys = ?2",
            params, lines);
        !s.ok())
        return s;
    Decimal total_ca, total1, total2;
    for (const auto& line : lines.rows) {
        const AmountRead amount = AmountFromSql(line[1]);
        if (!amount.amount) return Status::Error(std::string(name) + ": " + amount.error);
        const std::string line_ccy = ClipCopy(ValueText(line[2]));
        const std::string cash_ccy = ClipCopy(ValueText(line[3]));
        std::optional<double> rate_acc, rate_ca;
        if (Status s = RateOf(call.db, *period, ccy1, line_ccy, rate_acc); !s.ok()) return s;
        if (!rate_acc || *rate_acc == 0) return missing(ccy1, line_ccy);
        if (Status s = RateOf(call.db, *period, ccy1, cash_ccy.empty() ? ccy1 : cash_ccy, rate_ca);
            !s.ok())
            return s;
        if (!rate_ca || *rate_ca == 0) return missing(ccy1, cash_ccy);
        const auto amount1 = Decimal::TryMulRate(*amount.amount, *rate_acc);
        const auto amount_ca = amount1 ? Decimal::TryDivRate(*amount1, *rate_ca) : std::nullopt;
        const auto amount2 = amount1 ? Decimal::TryDivRate(*amount1, *standard) : std::nullopt;
        if (!amount1 || !amount_ca || !amount2)
            return Status::Error(std::string(name) + ": an amount of line " + ValueText(line[0]) +
                                 " does not fit");
        total_ca = total_ca + *amount_ca;
        total1 = total1 + *amount1;
        total2 = total2 + *amount2;
        const std::vector<SqlValue> values = {*rate_acc,
                                              *rate_ca,
                                              AmountValue(*amount1),
                                              AmountValue(*amount_ca),
                                              AmountValue(*amount2),
                                              key.site,
                                              key.sys,
                                              line[0]};
        if (Status s = call.db.Exec(
                "UPDATE CATRDTL SET XRRateAcc = ?1, XRRateCA = ?2, Amount1 = ?3, AmountCA = ?4, "
                "Amount2 = ?5 WHERE SiteID = ?6 AND CATRSys = ?7 AND CA_DetSys = ?8",
                values);
            !s.ok())
            return s;
        if (Status s = CheckRowsAtPeriod(call.db, key, line[0], *period, ccy1, line_ccy, *standard);
            !s.ok())
            return Status::Error(std::string(name) + ": " + s.message);
    }
    const std::optional<Decimal> std_rate = Decimal::TryFromDouble(*standard);
    if (!std_rate) return Status::Error(std::string(name) + ": the standard rate does not fit");
    const std::vector<SqlValue> header = {*period,
                                          AmountValue(*std_rate),
                                          AmountValue(total_ca),
                                          AmountValue(total1),
                                          AmountValue(total2),
                                          key.site,
                                          key.sys};
    return call.db.Exec(
        "UPDATE CATRHDR SET XRPeriod = ?1, XRStdRate = ?2, Amount = ?3, Amount1 = ?4, Amount2 = "
        "?5 WHERE SiteID = ?6 AND CATRSys = ?7",
        header);
}

Status EditDeleteLog(RoutineCall& call) {
    const char* name = "QY_EditDeleteLog";
    if (call.args.size() < 5)
        return Status::Error(std::string(name) + ": 5 arguments expected, " +
                             std::to_string(call.args.size()) + " given");
    const auto kind = WholeNumber(call.Arg(1));
    if (!kind) return Status::Error(std::string(name) + ": the document kind is not a number");
    const std::string when = Date::Today().ToIso() + " " + Time::Now().ToHms();
    const std::vector<SqlValue> values = {when,
                                          ClipCopy(ValueText(call.Arg(0))),
                                          *kind,
                                          ClipCopy(ValueText(call.Arg(2))),
                                          ClipCopy(ValueText(call.Arg(3))),
                                          ClipCopy(ValueText(call.Arg(4)))};
    return call.db.Exec(
        "INSERT INTO \"QYEDITDELETELOG\" (\"Sys\", \"EventDate\", \"Module\", \"DocType\", "
        "\"TrType\", \"TrNo\", \"UserID\") SELECT COALESCE(MAX(\"Sys\"), 0) + 1, ?, ?, ?, ?, ?, "
        "? FROM \"QYEDITDELETELOG\"",
        values);
}

}  // namespace

std::vector<std::string> CheckSchemaStatements(Engine engine) {
    if (engine == Engine::Postgres) return ServerStatements();
    if (engine == Engine::Sqlite) return SqliteStatements();
    return {};
}

void RegisterCheckRoutines() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterRoutine("CATRHdr_CheckEntity", CheckEntity);
        RegisterRoutine("CA_CheckClear", CheckClear);
        RegisterRoutine("CA_ChangeAmount", ChangeAmount);
        RegisterRoutine("QY_EditDeleteLog", EditDeleteLog);
    });
}

}  // namespace cb::db
