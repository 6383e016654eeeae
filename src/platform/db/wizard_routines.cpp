// The check wizards' routines. One condition (WizardCheckQualifies) says which checks a wizard
// takes; the fills write the session's rows by it and the voucher procedures make vouchers
// only for the session rows that still meet it when they run, so a check that another run has
// processed meanwhile (its starting voucher no longer its last transaction, its state moved
// on) is left alone. Every value reaches SQL as a bound parameter.
#include "platform/db/wizard_routines.h"

#include <chrono>
#include <initializer_list>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/db/routines.h"
#include "platform/db/sqlite_amounts.h"
#include "platform/db/voucher_number.h"
#include "platform/db/voucher_routines.h"
#include "platform/runtime/date_time.h"
#include "platform/runtime/decimal.h"
#include "platform/runtime/text.h"

namespace cb::db {

namespace {

// Session numbers run from 1 to this value, both ends included. RandomSession draws within that
// range and NewSession skips any candidate outside it, so a source set for the draw is held to the
// same bounds.
constexpr std::int64_t kHighestSession = 900'000'000;
// Shared by Reserved and by the triggers of both engines, so routine and table refuse in the same
// words. The triggers splice it into a quoted SQL literal, and on the server into a RAISE format,
// so the text must hold no single quote and no percent sign.
constexpr const char* kNotReserved = "The wizard session is not reserved.";
constexpr const char* kNoRatePeriod = "There is no appropriate Exchange Rate ID for this type.";

// A flag without a value counts as 0. It is written "(f IS NULL OR f = 0)" rather than
// "coalesce(f, 0) = 0": the server estimates the first from its column statistics, while for
// the second it guesses a tiny share and then plans a pick list's page as if a handful of
// checks qualified (a sort of them all, a compiled plan, a scan of the session per check).
constexpr const char* kIssued =
    "(CHECK.Cleared_ IS NULL OR CHECK.Cleared_ = 0) AND (CHECK.Bounced_ IS NULL OR "
    "CHECK.Bounced_ = 0) AND (CHECK.Cancelled_ IS NULL OR CHECK.Cancelled_ = 0) AND CHECK.IO = 0";
// Unlike the issued condition this one does not look at Bounced_, so a received check with that
// flag set can still be taken again. The word CHECK is a placeholder that CheckState replaces with
// the alias of the check table.
constexpr const char* kReceived =
    "(CHECK.Cleared_ IS NULL OR CHECK.Cleared_ = 0) AND (CHECK.Cancelled_ IS NULL OR "
    "CHECK.Cancelled_ = 0) AND CHECK.IO = 1";
// A deposit marks a received check deposited (Date_Deposited) rather than cleared; both say
// the bank took it.
constexpr const char* kDeposited =
    "(CHECK.Cleared_ = 1 OR CHECK.Date_Deposited IS NOT NULL) AND (CHECK.Cancelled_ IS NULL OR "
    "CHECK.Cancelled_ = 0) AND CHECK.IO = 1";

// The rows chain through their document and row kinds. Wizard 2 starts from document kind 5 with
// row kind 1 or 7 and writes kind 6 with row kind 5, which is the start wizard 5 asks for. Wizard
// 5 writes kind 5 with row kind 7, which wizards 2 and 4 accept as a start again. The process type
// marks a wizard's rows in a session, so it must differ from row to row here and must not be 0,
// the marker's type.
const WizardKind kWizards[] = {
    {1, 6, kIssued, "8", "2", 0, "7", 6, "CA_WizClearIssue"},
    {2, 5, kReceived, "5", "1, 7", 0, "6", 5, "CA_WizDeposite"},
    {3, 4, kIssued, "8", "2", 1, "7", 4, "CA_WizCancelIssue"},
    {4, 3, kReceived, "5", "1, 7", 1, "6", 3, "CA_WizCancelReceive"},
    {5, 7, kDeposited, "6", "5", 0, "5", 7, "CA_WizRejected"},
};

// The search resumes behind the inserted text, so a replacement that itself contains the searched
// word is not replaced again. `from` must not be empty, because an empty search text matches at
// every position.
std::string Replace(std::string text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// A later row of the check on a voucher that is not void than the voucher `me` (an alias of
// CATRHDR): a later date, or the same date and a higher voucher number (then site).
std::string LaterLiveRow(const std::string& check, const std::string& me) {
    // The comparison is strict, so a voucher is not later than itself even when it holds several
    // rows of the check. Against a voucher of 5 March with number 40, one of 5 March with number
    // 41 is later and one of 4 March with number 99 is not. Rows of kind 100 and rows on void
    // vouchers do not count, but a voucher still waiting for approval does.
    return "EXISTS (SELECT 1 FROM CACHECKDTL wo JOIN CATRHDR woh ON woh.SiteID = wo.SiteID AND "
           "woh.CATRSys = wo.CATRSys WHERE wo.ChkNo = " +
           check +
           " AND wo.TransID <> 100 AND (woh.Void_ IS NULL OR woh.Void_ = 0) AND (woh.TrDate > " +
           me + ".TrDate OR (woh.TrDate = " + me + ".TrDate AND (woh.CATRSys > " + me +
           ".CATRSys OR (woh.CATRSys = " + me + ".CATRSys AND woh.SiteID > " + me + ".SiteID)))))";
}

// The check's starting row `row` on its voucher `hdr` as the wizard wants it. The row kind is
// tested with a unary plus (no value changes): SQLite, which plans without statistics, would
// otherwise read the row by the row kind's own index, every row of that kind for each check
// (and drive a session's statement from all of them); so it reads the check's own rows by
// number, which are a few.
std::string SourceRow(const WizardKind& w, const std::string& row, const std::string& hdr,
                      const std::string& date) {
    // The voucher must be approved and dated no later than the wizard's date. The later-row test
    // has no such date bound: with a wizard date of 10 March, a live voucher of 12 March still
    // disqualifies the check.
    return "+" + row + ".TransID IN (" + w.source_trans + ") AND " + hdr + ".DocType = '" +
           w.source_doc + "' AND (" + hdr + ".Void_ IS NULL OR " + hdr + ".Void_ = 0) AND " + hdr +
           ".Approved = 1 AND " + hdr + ".TrDate <= " + date + " AND NOT " +
           LaterLiveRow(row + ".ChkNo", hdr);
}

// Builds the part of the condition that concerns the check itself, while SourceRow covers its
// history. The pick condition and ReadSources both use the two, which keeps what a list offers and
// what a run processes in agreement.
std::string CheckState(const WizardKind& w, std::string_view check, const std::string& date,
                       const std::string& site, const std::string& entity) {
    const std::string c(check);
    // The alias is put in before the other conditions are appended, so the replacement touches the
    // state text alone. Limit kind 0 compares the effective date and any other kind the issue
    // date. A check without that date does not qualify, since a comparison with NULL is not true.
    return Replace(w.state, "CHECK", c) + " AND " + c + ".SiteID = " + site + " AND " + c +
           ".EntityID = " + entity + " AND " + c +
           (w.limit_kind == 0 ? ".Date_Effective" : ".Date_Issued") + " <= " + date;
}

Status Fail(const char* name, const std::string& why) {
    return Status::Error(std::string(name) + ": " + why);
}

std::string TextOf(const SqlValue& v) {
    return ClipCopy(ValueText(v));
}

// NULL reads as a zero amount, while a value that cannot be read comes back empty. Callers must
// keep the two apart: ReadSources accepts the first and stops on the second.
std::optional<Decimal> AmountOf(const SqlValue& v) {
    if (std::holds_alternative<std::monostate>(v)) return Decimal();
    return AmountFromSql(v).amount;
}

// Accepts a real, an integer or decimal text. NULL and other text give no value rather than 0, so
// ReadRun can refuse a missing rate and RateInCcy1 can treat it as absent.
std::optional<double> RealOf(const SqlValue& v) {
    if (const double* d = std::get_if<double>(&v)) return *d;
    if (const std::int64_t* i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
    if (const std::string* s = std::get_if<std::string>(&v)) {
        const std::optional<Decimal> d = Decimal::TryParse(ClipCopy(Trim(*s)));
        if (d) return d->ToDouble();
    }
    return std::nullopt;
}

// Finding no row is not an error: the status is Ok, `found` is false and `row` keeps what it held
// before. Callers must therefore test `found` before they read `row`, above all where they reuse
// one vector for several queries. When several rows match, the statement's ORDER BY decides which
// one is taken.
Status OneRow(Connection& db, const std::string& sql, const std::vector<SqlValue>& params,
              std::vector<SqlValue>& row, bool& found) {
    Rows rows;
    Status s = db.Query(sql, params, rows, 1);
    found = s.ok() && !rows.rows.empty();
    if (found) row = rows.rows.front();
    return s;
}

// --- The session ----------------------------------------------------------------------------

std::mutex source_mutex;
// Guarded by source_mutex. While it is empty, numbers come from RandomSession.
std::function<std::int64_t()> session_source;

// The generator is per thread, so drawing needs no lock of its own. The clock is mixed into the
// seed because the standard lets random_device be deterministic on some platforms.
std::int64_t RandomSession() {
    static thread_local std::mt19937_64 random{
        std::random_device{}() ^
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count())};
    return std::uniform_int_distribution<std::int64_t>(1, kHighestSession)(random);
}

std::int64_t NextCandidate() {
    // The lock is held while the source runs. The mutex is not recursive, so a source must not
    // call SetWizardSessionSource or draw a session itself.
    std::lock_guard lock(source_mutex);
    return session_source ? session_source() : RandomSession();
}

// A session is reserved while its marker exists, the row with process type 0 that NewSession
// writes. Rows for checks do not count as a reservation.
Status Reserved(Connection& db, const char* name, std::int64_t session) {
    std::vector<SqlValue> row;
    bool found = false;
    if (Status s = OneRow(db,
                          "SELECT 1 FROM CACHECKSTOPROCESS WHERE SessionID = ?1 AND ProcessType "
                          "= 0",
                          {session}, row, found);
        !s.ok())
        return s;
    if (!found) return Fail(name, std::string(kNotReserved) + " (" + std::to_string(session) + ")");
    return Status::Ok();
}

Status SessionArg(RoutineCall& call, const char* name, std::int64_t& session) {
    const auto n = WholeNumber(call.Arg(0));
    if (!n) return Fail(name, "the session is not a number");
    session = *n;
    return Status::Ok();
}

// The draw and the reservation are one transaction (the routine's), which holds the
// database's write lock while it runs: no second draw reads between them, and the key
// (SessionID, ChkNo) would refuse a second marker of one number all the same.
Status NewSession(RoutineCall& call) {
    const char* name = "CA_WizNewSession";
    // The loop is bounded so that a source which keeps returning taken or out-of-range numbers
    // ends in an error instead of hanging. Each rejected candidate uses up one attempt.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const std::int64_t n = NextCandidate();
        if (n < 1 || n > kHighestSession) continue;
        std::vector<SqlValue> row;
        bool taken = false;
        // Any row of the number makes it taken, not just a marker, so a new session does not
        // inherit check rows left under the same number.
        if (Status s = OneRow(call.db, "SELECT 1 FROM CACHECKSTOPROCESS WHERE SessionID = ?1", {n},
                              row, taken);
            !s.ok())
            return s;
        if (taken) continue;
        // The marker carries an empty check number and type 0. It has to come first: the table's
        // triggers let type 0 through and refuse rows of other types until it is there.
        if (Status s = call.db.Exec(
                "INSERT INTO CACHECKSTOPROCESS (ChkNo, ProcessType, SessionID) VALUES ('', 0, ?1)",
                std::vector<SqlValue>{n});
            !s.ok())
            return s;
        call.Return(n);
        return Status::Ok();
    }
    return Fail(name, "no free session number was drawn");
}

Status DeleteSession(RoutineCall& call) {
    std::int64_t session = 0;
    if (Status s = SessionArg(call, "CADeleteProcessChecks", session); !s.ok()) return s;
    // Removes the marker together with the check rows, so the number is free to be drawn again and
    // later fills of it are refused. A session without rows is not an error.
    return call.db.Exec("DELETE FROM CACHECKSTOPROCESS WHERE SessionID = ?1",
                        std::vector<SqlValue>{session});
}

// Arguments are session, date, site and entity. A repeated fill adds checks that have come to
// qualify since, and leaves the rows already in the session as they are.
Status Fill(RoutineCall& call, const WizardKind& w) {
    const std::string name = "CACreateProcessChecks" + std::to_string(w.wizard);
    std::int64_t session = 0;
    if (Status s = SessionArg(call, name.c_str(), session); !s.ok()) return s;
    const std::optional<Date> date = Date::TryParseIso(TextOf(call.Arg(1)));
    if (!date || date->IsNull()) return Fail(name.c_str(), "the date is not a date");
    if (Status s = Reserved(call.db, name.c_str(), session); !s.ok()) return s;
    // The last condition looks for the check under any process type, because the key is session
    // and check number. A check that another wizard put into this session therefore keeps its
    // first type, and the run of this wizard will not pick it up.
    const std::string sql =
        "INSERT INTO CACHECKSTOPROCESS (ChkNo, ProcessType, SessionID) SELECT c.ChkNo, " +
        std::to_string(w.process_type) + ", ?1 FROM CACHECKS c WHERE " +
        WizardCheckQualifies(w.wizard, "c", "?2", "?3", "?4") +
        " AND NOT EXISTS (SELECT 1 FROM CACHECKSTOPROCESS x WHERE x.SessionID = ?1 AND x.ChkNo = "
        "c.ChkNo)";
    return call.db.Exec(sql, std::vector<SqlValue>{session, date->ToIso(), TextOf(call.Arg(2)),
                                                   TextOf(call.Arg(3))});
}

// --- The two functions ----------------------------------------------------------------------

Status DateLimit(RoutineCall& call) {
    // A kind other than 0 or 1 answers NULL rather than an error, as the server's version does
    // through a CASE without ELSE. A check that is not found gives NULL too.
    const auto kind = WholeNumber(call.Arg(1));
    if (!kind || (*kind != 0 && *kind != 1)) {
        call.Return(SqlValue{});
        return Status::Ok();
    }
    std::vector<SqlValue> row;
    bool found = false;
    if (Status s = OneRow(call.db,
                          *kind == 0 ? "SELECT Date_Effective FROM CACHECKS WHERE ChkNo = ?1"
                                     : "SELECT Date_Issued FROM CACHECKS WHERE ChkNo = ?1",
                          {TextOf(call.Arg(0))}, row, found);
        !s.ok())
        return s;
    call.Return(found ? row.front() : SqlValue{});
    return Status::Ok();
}

// Arguments are check, site and voucher number. A voucher that is not a whole number cannot be the
// last transaction, so the answer is 0 and no query is made.
Status IsLastTrans(RoutineCall& call) {
    const auto sys = WholeNumber(call.Arg(2));
    if (!sys) {
        call.Return(std::int64_t{0});
        return Status::Ok();
    }
    std::vector<SqlValue> row;
    bool found = false;
    if (Status s = OneRow(call.db, "SELECT " + IsLastTransSql("?1", "?2", "?3"),
                          {TextOf(call.Arg(0)), TextOf(call.Arg(1)), *sys}, row, found);
        !s.ok())
        return s;
    call.Return(found ? WholeNumber(row.front()).value_or(0) : 0);
    return Status::Ok();
}

// --- The vouchers ---------------------------------------------------------------------------

struct Run {
    // The arguments common to the voucher procedures, in a form ready to bind. `date` is ISO text,
    // which is what allows the plain string comparison against the period's bounds.
    std::int64_t session = 0;
    std::string date, type, entity, site, login, ccy1;
    // Written to the header as its standard rate. It takes no part in converting amounts, which
    // uses the rates of the rate period.
    double rate = 0;
    std::int64_t rate_period = 0, period = 0;
    // The transaction type.
    std::int64_t type_coaid = 0;
    // Decides the side of the voucher line: credit when the type brings money in, debit otherwise.
    bool inflow = false;
    // The currency of the type's own account. It stays empty when the type has no account on file
    // or the account has no currency, and amounts are then not converted.
    std::string account_ccy;
};

// Checks everything that does not depend on a single check before any voucher is made. Arguments 0
// to 9 are common to the procedures; the ones after them belong to the contra rule and are read by
// MakeVouchers.
Status ReadRun(RoutineCall& call, const char* name, const WizardKind& w, Run& r) {
    if (call.args.size() < 10)
        return Fail(name, "10 arguments expected, " + std::to_string(call.args.size()) + " given");
    if (Status s = SessionArg(call, name, r.session); !s.ok()) return s;
    const std::optional<Date> date = Date::TryParseIso(TextOf(call.Arg(1)));
    if (!date || date->IsNull()) return Fail(name, "the date is not a date");
    r.date = date->ToIso();
    r.type = TextOf(call.Arg(2));
    const std::optional<double> rate = RealOf(call.Arg(3));
    if (!rate) return Fail(name, "the rate is not a number");
    r.rate = *rate;
    const auto rate_period = WholeNumber(call.Arg(4));
    if (!rate_period) return Fail(name, "the rate period is not a number");
    r.rate_period = *rate_period;
    r.entity = TextOf(call.Arg(5));
    const auto period = WholeNumber(call.Arg(6));
    if (!period) return Fail(name, "the period is not a number");
    r.period = *period;
    r.site = TextOf(call.Arg(7));
    r.login = TextOf(call.Arg(8));
    r.ccy1 = TextOf(call.Arg(9));
    // No voucher without its rates.
    if (r.rate_period == 0) return Fail(name, kNoRatePeriod);
    if (Status s = Reserved(call.db, name, r.session); !s.ok()) return s;
    std::vector<SqlValue> t;
    bool found = false;
    // The outer join keeps a type whose account is unknown, so a missing account is not reported
    // as a missing type.
    if (Status s = OneRow(call.db,
                          "SELECT t.DocType, t.COAID, coalesce(t.Inflow_, 0), "
                          "coalesce(g.CurrencyID, '') FROM CATRTYPE t LEFT JOIN GLCOA g ON "
                          "g.COAID = t.COAID WHERE t.TrType = ?1",
                          {r.type}, t, found);
        !s.ok())
        return s;
    if (!found) return Fail(name, "no transaction type " + r.type);
    // The document kind of the chosen type must be the one the wizard writes. A later wizard finds
    // its starting rows by that kind, so a wrong type would break the chain between them.
    if (TextOf(t[0]) != w.voucher_doc)
        return Fail(name,
                    "transaction type " + r.type + " is not of document kind " + w.voucher_doc);
    r.type_coaid = WholeNumber(t[1]).value_or(0);
    r.inflow = WholeNumber(t[2]).value_or(0) == 1;
    r.account_ccy = TextOf(t[3]);
    std::vector<SqlValue> p;
    if (Status s = OneRow(call.db, "SELECT StartDate, EndDate FROM QYPERIOD WHERE PeriodID = ?1",
                          {r.period}, p, found);
        !s.ok())
        return s;
    if (!found) return Fail(name, "no period " + std::to_string(r.period));
    // Both bounds belong to the period. Comparing text works because ISO dates sort in calendar
    // order: "2024-03-31" is below "2024-04-01".
    if (r.date < ValueText(p[0]) || r.date > ValueText(p[1]))
        return Fail(name, r.date + " lies outside period " + std::to_string(r.period));
    return Status::Ok();
}

// One session check to process, with its starting row.
struct Source {
    // Values copied from the check row, which the new voucher's header, line and check row repeat.
    std::string chk, bank, issued, effective, ccy, customer, supplier, remarks, entity;
    Decimal amount, amount1, amount2;
    std::int64_t bank_coaid = 0;
    // The site, voucher and line of the starting row. GivenOrReceipt uses them to find the line
    // the check came in on.
    std::string row_site, account_no;
    std::int64_t row_sys = 0, row_line = 0;
};

// Reads the checks of the session and applies the wizard's condition again, so a row that was
// picked earlier but no longer qualifies drops out without an error. The whole list is loaded
// before the first voucher is written, so the run's own inserts do not change it.
Status ReadSources(Connection& db, const char* name, const WizardKind& w, const Run& r,
                   std::vector<Source>& out) {
    const std::string sql =
        "SELECT c.ChkNo, coalesce(c.BankID, ''), c.Date_Issued, c.Date_Effective, "
        "coalesce(c.CurrencyID, ''), c.Amount, c.Amount1, c.Amount2, coalesce(c.CustomerID, ''), "
        "coalesce(c.SupplierID, ''), coalesce(c.Remarks, ''), coalesce(c.EntityID, ''), "
        "coalesce(c.BankCOAID, 0), b.SiteID, b.CATRSys, b.CA_DetSys, coalesce(b.AccountNo, '') "
        "FROM CACHECKSTOPROCESS s JOIN CACHECKS c ON c.ChkNo = s.ChkNo JOIN CACHECKDTL b ON "
        "b.ChkNo = c.ChkNo JOIN CATRHDR h ON h.SiteID = b.SiteID AND h.CATRSys = b.CATRSys "
        "WHERE s.SessionID = ?1 AND s.ProcessType = " +
        std::to_string(w.process_type) + " AND " + CheckState(w, "c", "?4", "?2", "?3") + " AND " +
        SourceRow(w, "b", "h", "?4") + " ORDER BY c.ChkNo, b.SiteID, b.CATRSys, b.CA_DetSys";
    Rows rows;
    if (Status s = db.Query(sql, std::vector<SqlValue>{r.session, r.site, r.entity, r.date}, rows);
        !s.ok())
        return s;
    for (const auto& v : rows.rows) {
        const std::string chk = TextOf(v[0]);
        // A check can have more than one starting row, and each gives a result row. The ordering
        // by check number puts them next to each other, which is why comparing with the last entry
        // is enough. Without that order a check could get two vouchers.
        if (!out.empty() && out.back().chk == chk) continue;  // its first starting row
        Source x;
        x.chk = chk;
        x.bank = TextOf(v[1]);
        x.issued = ValueText(v[2]);
        x.effective = ValueText(v[3]);
        x.ccy = TextOf(v[4]);
        const std::optional<Decimal> a = AmountOf(v[5]), a1 = AmountOf(v[6]), a2 = AmountOf(v[7]);
        // One unreadable amount stops the whole run. Reading it as zero would put a wrong amount
        // on the voucher.
        if (!a || !a1 || !a2) return Fail(name, "an amount of check " + chk + " cannot be read");
        x.amount = *a;
        x.amount1 = *a1;
        x.amount2 = *a2;
        x.customer = TextOf(v[8]);
        x.supplier = TextOf(v[9]);
        x.remarks = TextOf(v[10]);
        x.entity = TextOf(v[11]);
        x.bank_coaid = WholeNumber(v[12]).value_or(0);
        x.row_site = TextOf(v[13]);
        x.row_sys = WholeNumber(v[14]).value_or(0);
        x.row_line = WholeNumber(v[15]).value_or(0);
        x.account_no = TextOf(v[16]);
        out.push_back(std::move(x));
    }
    return Status::Ok();
}

// The other side of the voucher: the list and the account its line books on.
struct Contra {
    std::string list;
    std::int64_t coaid = 0;
};

// The first wizard list that is not blocked on the bank account.
Status WizardListOn(Connection& db, const char* name, std::int64_t bank, const std::string& chk,
                    Contra& c) {
    // The lowest list number wins when several lists fit, so repeated runs choose the same one. A
    // check without a bank account is looked up as account 0.
    std::vector<SqlValue> row;
    bool found = false;
    if (Status s = OneRow(db,
                          "SELECT ListID, COAID FROM CACONTRAACCLIST WHERE COAID = ?1 AND Wizard_ "
                          "= 1 AND coalesce(Blocked_, 0) = 0 AND coalesce(ConnType, 0) <> 3 ORDER "
                          "BY ListID",
                          {bank}, row, found);
        !s.ok())
        return s;
    if (!found)
        return Fail(name,
                    "no wizard list on bank account " + std::to_string(bank) + " of check " + chk);
    c = {TextOf(row[0]), WholeNumber(row[1]).value_or(0)};
    return Status::Ok();
}

// Takes the list the user named. `account` replaces the list's own account when it is not 0, and
// the account that results must exist in the chart of accounts, whichever of the two it came from.
Status GivenList(Connection& db, const char* name, const std::string& list, std::int64_t account,
                 Contra& c) {
    std::vector<SqlValue> row;
    bool found = false;
    if (Status s = OneRow(db,
                          "SELECT ListID, COAID FROM CACONTRAACCLIST WHERE ListID = ?1 AND "
                          "coalesce(Blocked_, 0) = 0",
                          {list}, row, found);
        !s.ok())
        return s;
    // An empty name is refused even if a list with a blank number exists.
    if (list.empty() || !found) return Fail(name, "no contra list " + list);
    c = {TextOf(row[0]), account != 0 ? account : WholeNumber(row[1]).value_or(0)};
    if (Status s = OneRow(db, "SELECT 1 FROM GLCOA WHERE COAID = ?1", {c.coaid}, row, found);
        !s.ok())
        return s;
    if (!found) return Fail(name, "no account " + std::to_string(c.coaid));
    return Status::Ok();
}

// The receiving bank account's couple list for receiving a rejected check back: a wizard list
// that makes a couple voucher, whose couple type is a system bank disbursement of the same
// account and whose own list books on the cash account of the chosen type. With the couple on
// each line (QYSETUP) any wizard list of the account serves.
Status RejectedList(Connection& db, const char* name, const Run& r, const Source& x, Contra& c) {
    std::vector<SqlValue> row;
    bool found = false;
    if (Status s = OneRow(db, "SELECT coalesce(CoupleInDetail_, 0) FROM QYSETUP WHERE ID = 1", {},
                          row, found);
        !s.ok())
        return s;
    // A missing setup row counts as the setting being off, so the stricter search below applies.
    if (found && WholeNumber(row[0]).value_or(0) != 0)
        return WizardListOn(db, name, x.bank_coaid, x.chk, c);
    // Here `a` is the bank account's list, `b` the couple type it names and `l` the list of that
    // type. The last condition ties the couple to this run: its list must book on the account of
    // the chosen transaction type.
    if (Status s = OneRow(db,
                          "SELECT a.ListID, a.COAID FROM CACONTRAACCLIST a JOIN CATRTYPE b ON "
                          "a.CoupleTrType = b.TrType JOIN CACONTRAACCLIST l ON b.ListID = l.ListID "
                          "WHERE a.COAID = ?1 AND coalesce(a.Blocked_, 0) = 0 AND a.CreateCouple_ "
                          "= 1 AND a.Wizard_ = 1 AND a.COAID = b.COAID AND b.System_ = 1 AND "
                          "b.DocType = '4' AND l.COAID = ?2 ORDER BY a.ListID",
                          {x.bank_coaid, r.type_coaid}, row, found);
        !s.ok())
        return s;
    if (!found)
        return Fail(name, "bank account " + std::to_string(x.bank_coaid) + " of check " + x.chk +
                              " has no couple list for type " + r.type);
    c = {TextOf(row[0]), WholeNumber(row[1]).value_or(0)};
    return Status::Ok();
}

// The rate of `ccy` in currency 1 at the rate period, when the period has one.
Status RateInCcy1(Connection& db, const Run& r, const std::string& ccy,
                  std::optional<double>& rate) {
    // The result has three forms: a rate, no rate with status Ok, or a failed query. Resetting
    // first matters because a caller may pass a variable that still holds another currency's rate.
    rate.reset();
    if (TextEquals(ccy, r.ccy1)) {
        rate = 1.0;
        return Status::Ok();
    }
    std::vector<SqlValue> row;
    bool found = false;
    if (Status s = OneRow(db,
                          "SELECT Rate FROM QYXRATE WHERE XRPeriod = ?1 AND Ccy1 = ?2 AND Ccy2 = "
                          "?3",
                          {r.rate_period, r.ccy1, ccy}, row, found);
        !s.ok())
        return s;
    // A stored rate of 0 counts as missing. MakeVoucher divides by the result, so it must not be
    // passed on.
    if (found) {
        const std::optional<double> v = RealOf(row[0]);
        if (v && *v != 0) rate = *v;
    }
    return Status::Ok();
}

SqlValue AmountSql(Connection& db, Decimal d) {
    return AmountParameter(d, db.engine());
}

// Writes one voucher for one check: header, a single line, the check's new row and the approval
// rows. The rates and amounts are settled first, so a missing rate is reported before a number is
// taken. `row_bank` is the bank account recorded on the check's row and may differ from the
// check's own.
Status MakeVoucher(Connection& db, const char* name, const WizardKind& w, const Run& r,
                   const Source& x, const Contra& contra, std::int64_t row_bank) {
    // 1. The line's rates and its amount in the cash account's currency.
    std::optional<double> rate_acc;
    if (Status s = RateInCcy1(db, r, x.ccy, rate_acc); !s.ok()) return s;
    // A currency the period has no rate of: the rate the check was taken at.
    if (!rate_acc && !x.amount.IsZero()) rate_acc = x.amount1.ToDouble() / x.amount.ToDouble();
    // Without a conversion the cash account gets the check's amount and rate as they are.
    Decimal amount_ca = x.amount;
    std::optional<double> rate_ca = rate_acc;
    // Converts by way of currency 1. A check of 100 with an Amount1 of 130 and an account currency
    // at rate 1.25 gives 130 / 1.25 = 104. When the account is in currency 1 its rate is 1, so the
    // result is Amount1 itself. There is no fallback rate for the account's currency as there is
    // for the check's.
    if (!TextEquals(x.ccy, r.account_ccy) && !r.account_ccy.empty()) {
        if (Status s = RateInCcy1(db, r, r.account_ccy, rate_ca); !s.ok()) return s;
        if (!rate_ca)
            return Fail(name, "rate period " + std::to_string(r.rate_period) + " has no rate of " +
                                  r.ccy1 + " to " + r.account_ccy);
        const std::optional<Decimal> ca = Decimal::TryDivRate(x.amount1, *rate_ca);
        if (!ca) return Fail(name, "the amount of check " + x.chk + " does not fit");
        amount_ca = *ca;
    }
    const std::optional<Decimal> std_rate = Decimal::TryFromDouble(r.rate);
    if (!std_rate) return Fail(name, "the rate does not fit");
    // 2. The number and the voucher's key.
    std::string number;
    // The number depends on the type and the period, so ReadRun must have accepted both before
    // this call.
    if (Status s = TakeVoucherNumber(db, name, r.type, r.period, number); !s.ok()) return s;
    std::vector<SqlValue> n;
    bool found = false;
    // Keys count up per site: after 41 comes 42, and a site without vouchers starts at 1. Reading
    // the highest key and inserting the next one must stay in one transaction, or two runs could
    // choose the same key.
    if (Status s = OneRow(db, "SELECT coalesce(max(CATRSys), 0) + 1 FROM CATRHDR WHERE SiteID = ?1",
                          {r.site}, n, found);
        !s.ok())
        return s;
    // This key links the header, line, check row and approval rows that follow. The header goes
    // first and starts neither approved nor posted.
    const std::int64_t sys = WholeNumber(n.at(0)).value_or(1);
    // 3. Header, line, check row and approval rows.
    if (Status s = db.Exec(
            "INSERT INTO CATRHDR (SiteID, CATRSys, TrNo, ManualRef, TrDate, TrType, DocType, "
            "PeriodID, EntityID, XRPeriod, XRStdRate, Amount, Amount1, Amount2, Approved, Posted, "
            "Void_, Printed, Reconciled, Advance_, EmployeeID, AdvanceNo, HdrRemarks, OrgTRNo, "
            "InsertLoginID, ChangeLoginID, LastLoginID) VALUES (?1, ?2, ?3, '', ?4, ?5, ?6, ?7, "
            "?8, ?9, ?10, ?11, ?12, ?13, 0, 0, 0, 0, 0, 0, '', '', ?14, '', ?15, ?15, ?15)",
            std::vector<SqlValue>{r.site, sys, number, r.date, r.type, std::string(w.voucher_doc),
                                  r.period, r.entity, r.rate_period, AmountSql(db, *std_rate),
                                  AmountSql(db, amount_ca), AmountSql(db, x.amount1),
                                  AmountSql(db, x.amount2), x.remarks, r.login});
        !s.ok())
        return s;
    // The voucher has exactly one line, number 1. Amount is in the check's currency and AmountCA
    // in the cash account's. A rate that stayed unknown, possible for a check with amount zero, is
    // stored as 0.
    if (Status s = db.Exec(
            "INSERT INTO CATRDTL (SiteID, CATRSys, CA_DetSys, ListID, COAID, DC, EntityID, "
            "PeriodID, Amount, AmountCA, Amount1, Amount2, CustomerID, SupplierID, Spare_, "
            "LineMark, Remarks, XRRateAcc, XRRateCA, CurrencyID, TRNo, CoupleTRNo, "
            "CoupleTRType, CoupleListID, ProjectID, LastLoginID) VALUES (?1, ?2, 1, ?3, ?4, ?5, "
            "?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, 0, '', ?14, ?15, ?16, ?17, '', '', '', '', '', "
            "?18)",
            std::vector<SqlValue>{
                r.site, sys, contra.list, contra.coaid, std::string(r.inflow ? "C" : "D"), r.entity,
                r.period, AmountSql(db, x.amount), AmountSql(db, amount_ca),
                AmountSql(db, x.amount1), AmountSql(db, x.amount2), x.customer, x.supplier,
                x.remarks, rate_acc.value_or(0), rate_ca.value_or(0), x.ccy, r.login});
        !s.ok())
        return s;
    // Adds the check's next step under the wizard's own row kind. If the check started on a
    // voucher of 5 March with number 40 and this one is of 10 March with number 41, LaterLiveRow
    // now finds it and the check no longer qualifies, even before approval. Empty dates are
    // written as NULL, not as empty text.
    if (Status s = db.Exec(
            "INSERT INTO CACHECKDTL (CurrencyID, Amount1, Amount2, CustomerID, SupplierID, "
            "Remarks, SiteID, CATRSys, CA_DetSys, ChkSys, EntityID, ChkNo, BankID, TransID, "
            "Date_Issued, Date_Effective, Amount, BankCOAID, AccountNo) VALUES (?1, ?2, ?3, ?4, "
            "?5, ?6, ?7, ?8, 1, 0, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17)",
            std::vector<SqlValue>{x.ccy, AmountSql(db, x.amount1), AmountSql(db, x.amount2),
                                  x.customer, x.supplier, x.remarks, r.site, sys, x.entity, x.chk,
                                  x.bank, std::int64_t{w.voucher_trans},
                                  x.issued.empty() ? SqlValue{} : SqlValue{x.issued},
                                  x.effective.empty() ? SqlValue{} : SqlValue{x.effective},
                                  AmountSql(db, x.amount), row_bank, x.account_no});
        !s.ok())
        return s;
    // Comes last because the approval rows belong to the header and need its key. The amount
    // passed is the one in currency 1, so vouchers in different currencies are measured alike.
    const std::vector<SqlValue> approval{r.site, sys, r.type, AmountSql(db, x.amount1)};
    return CallRoutine(db, "CACreate_CATRHdr_Approval", approval, nullptr);
}

// How a run finds the contra account: from the check's own bank, from one bank for all checks,
// from a list the user gives, from that list or else the line the check came in on, or from the
// bank's couple list.
enum class ContraRule { BankList, OtherBank, Given, GivenOrReceipt, Couple };

// Common body of the voucher procedures: read the arguments, collect the checks that still
// qualify, then choose a contra account and write a voucher for each. It returns the number of
// vouchers made.
Status MakeVouchers(RoutineCall& call, int wizard, ContraRule rule) {
    // The pointer is used unchecked, so `wizard` must be one of the numbers in kWizards.
    const WizardKind& w = *WizardOf(wizard);
    // Both deposit procedures use the row of wizard 2, whose name is that of the plain deposit.
    // The other one needs its own name for its error messages.
    const char* name = rule == ContraRule::OtherBank ? "CA_WizDepositeOtherBank" : w.procedure;
    Run r;
    if (Status s = ReadRun(call, name, w, r); !s.ok()) return s;
    std::int64_t other_bank = 0;
    std::string list;
    std::int64_t account = 0;
    if (rule == ContraRule::OtherBank) {
        const auto bank = WholeNumber(call.Arg(10));
        // 0 is refused as well, since it stands for "no account" elsewhere in these routines.
        if (!bank || *bank == 0) return Fail(name, "the bank account is not a number");
        other_bank = *bank;
    } else if (rule == ContraRule::Given || rule == ContraRule::GivenOrReceipt) {
        list = TextOf(call.Arg(10));
        const SqlValue& key = call.Arg(11);
        // A NULL or blank account is allowed and leaves `account` at 0, which tells GivenList to
        // use the list's own account. Other text must be a whole number.
        if (!std::holds_alternative<std::monostate>(key) && !TextOf(key).empty()) {
            const auto a = WholeNumber(key);
            if (!a) return Fail(name, "the account is not a number");
            account = *a;
        }
    }
    std::vector<Source> sources;
    if (Status s = ReadSources(call.db, name, w, r, sources); !s.ok()) return s;
    std::int64_t made = 0;
    for (const Source& x : sources) {
        Contra contra;
        // The check's own bank is recorded unless the deposit goes to another one.
        std::int64_t row_bank = x.bank_coaid;
        Status s;
        switch (rule) {
            case ContraRule::BankList:
                s = WizardListOn(call.db, name, x.bank_coaid, x.chk, contra);
                break;
            case ContraRule::OtherBank:
                s = WizardListOn(call.db, name, other_bank, x.chk, contra);
                // The contra list and the check's new row must name the same bank, so both use the
                // chosen account.
                row_bank = other_bank;
                break;
            case ContraRule::Given:
                s = GivenList(call.db, name, list, account, contra);
                break;
            case ContraRule::GivenOrReceipt:
                // Without a list the check is booked back on the list and account of the line it
                // came in on, and the account argument is not used. Under the Given rule an empty
                // list is an error instead.
                if (!list.empty()) {
                    s = GivenList(call.db, name, list, account, contra);
                } else {
                    std::vector<SqlValue> line;
                    bool found = false;
                    s = OneRow(call.db,
                               "SELECT coalesce(ListID, ''), coalesce(COAID, 0) FROM CATRDTL WHERE "
                               "SiteID = ?1 AND CATRSys = ?2 AND CA_DetSys = ?3",
                               {x.row_site, x.row_sys, x.row_line}, line, found);
                    // The query itself succeeded here, so a missing line has to be turned into an
                    // error by hand. Otherwise the voucher would be written with an empty list and
                    // account 0.
                    if (s.ok() && !found)
                        s = Fail(name, "the receipt line of check " + x.chk + " is gone");
                    if (s.ok()) contra = {TextOf(line[0]), WholeNumber(line[1]).value_or(0)};
                }
                break;
            case ContraRule::Couple:
                s = RejectedList(call.db, name, r, x, contra);
                break;
        }
        // The first failure ends the run with its reason instead of skipping the check, so a
        // returned count means that each collected check got its voucher.
        if (!s.ok()) return s;
        if (Status m = MakeVoucher(call.db, name, w, r, x, contra, row_bank); !m.ok()) return m;
        ++made;
    }
    // A session in which nothing qualifies any more returns 0 and is not an error.
    call.Return(made);
    return Status::Ok();
}

// --- The rule -------------------------------------------------------------------------------

constexpr const char* kNoMarker =
    "NOT EXISTS (SELECT 1 FROM CACHECKSTOPROCESS m WHERE m.SessionID = NEW.SessionID AND "
    "m.ProcessType = 0)";

// The same reservation rule as Reserved, enforced by the table for rows written by other
// statements. A row (check 100, type 6, session 42) is accepted when session 42 has its row of
// type 0. A NULL type counts as -1, so it needs the marker too. There are two triggers because one
// SQLite trigger handles a single event.
std::vector<std::string> SqliteStatements() {
    const std::string when =
        std::string("coalesce(new.ProcessType, -1) <> 0 AND ") + Replace(kNoMarker, "NEW.", "new.");
    const std::string refuse =
        std::string(" BEGIN SELECT RAISE(ABORT, '") + kNotReserved + "'); END";
    return {
        "CREATE TRIGGER IF NOT EXISTS CACHECKSTOPROCESS_RESERVED BEFORE INSERT ON "
        "CACHECKSTOPROCESS FOR EACH ROW WHEN " +
            when + refuse,
        "CREATE TRIGGER IF NOT EXISTS CACHECKSTOPROCESS_RESERVED_CHANGED BEFORE UPDATE ON "
        "CACHECKSTOPROCESS FOR EACH ROW WHEN " +
            when + refuse,
    };
}

// The server needs a function and a trigger that calls it, and one trigger can serve both insert
// and update. Both are replaced if they exist, so the statement can be run again. They are
// returned as one string, with the function first because the trigger refers to it.
std::vector<std::string> ServerStatements() {
    return {std::string(
                "CREATE OR REPLACE FUNCTION cacheckstoprocess_reserved() RETURNS trigger LANGUAGE "
                "plpgsql AS $$ BEGIN IF coalesce(NEW.ProcessType, -1) <> 0 AND ") +
            kNoMarker + " THEN RAISE EXCEPTION '" + kNotReserved +
            "'; END IF; RETURN NEW; END $$; CREATE OR REPLACE TRIGGER cacheckstoprocess_reserved "
            "BEFORE INSERT OR UPDATE ON CACHECKSTOPROCESS FOR EACH ROW EXECUTE FUNCTION "
            "cacheckstoprocess_reserved()"};
}

// Turns ?1 into $1 and so on, the form a server function uses for its arguments. Each question
// mark is changed, so the SQL must not contain one inside a literal.
std::string ServerParameters(std::string sql) {
    for (std::size_t at = sql.find('?'); at != std::string::npos; at = sql.find('?', at))
        sql[at] = '$';
    return sql;
}

}  // namespace

// The result points into a constant table and stays valid for the life of the program. Unknown
// numbers give null.
const WizardKind* WizardOf(int wizard) {
    for (const WizardKind& w : kWizards) {
        if (w.wizard == wizard) return &w;
    }
    return nullptr;
}

std::string IsLastTransSql(const std::string& check, const std::string& site,
                           const std::string& voucher) {
    // The arguments are SQL expressions, not values, and `check` appears more than once in the
    // result. Placeholders must therefore be numbered, such as ?1, so that one bound value serves
    // each use. Neither approval nor row kind of the voucher's own row is tested, unlike in
    // SourceRow.
    return "(CASE WHEN EXISTS (SELECT 1 FROM CACHECKDTL wd JOIN CATRHDR wm ON wm.SiteID = "
           "wd.SiteID AND wm.CATRSys = wd.CATRSys WHERE wd.ChkNo = " +
           check + " AND wd.SiteID = " + site + " AND wd.CATRSys = " + voucher +
           " AND coalesce(wm.Void_, 0) = 0 AND NOT " + LaterLiveRow(check, "wm") +
           ") THEN 1 ELSE 0 END)";
}

// The returned text expects a check table under the alias `check` in the surrounding statement.
// The other arguments are SQL expressions, and `date` is used twice, once for the check's limit
// and once for the voucher.
std::string WizardCheckQualifies(int wizard, std::string_view check, const std::string& date,
                                 const std::string& site, const std::string& entity) {
    const WizardKind* w = WizardOf(wizard);
    // A condition that is false for every row, so an unknown wizard gives an empty list instead of
    // broken SQL.
    if (w == nullptr) return "1 = 0";
    const std::string c(check);
    // The starting row is counted rather than tested with EXISTS: the server turns an EXISTS
    // into a join over every check's starting rows and sorts the result for each page, while a
    // count stays a test of the one check (a few rows by its number), so a list walks its
    // order's index and stops after the page, forward and reverse, as SQLite does.
    return CheckState(*w, check, date, site, entity) +
           " AND (SELECT count(*) FROM CACHECKDTL wb JOIN CATRHDR wh ON wh.SiteID = wb.SiteID AND "
           "wh.CATRSys = wb.CATRSys WHERE wb.ChkNo = " +
           c + ".ChkNo AND " + SourceRow(*w, "wb", "wh", date) + ") > 0";
}

// Takes effect with the next draw. Passing an empty function brings the random numbers back.
void SetWizardSessionSource(std::function<std::int64_t()> source) {
    std::lock_guard lock(source_mutex);
    session_source = std::move(source);
}

// These statements need the table CACHECKSTOPROCESS to exist. An engine other than the two gets
// none.
std::vector<std::string> WizardSchemaStatements(Engine engine) {
    if (engine == Engine::Postgres) return ServerStatements();
    if (engine == Engine::Sqlite) return SqliteStatements();
    return {};
}

std::vector<std::string> WizardIndexStatements(Engine engine) {
    // The server sorts no value lowest only when the index says so, as the list kit orders.
    const std::string nf = engine == Engine::Postgres ? " NULLS FIRST" : "";
    // Builds the column list with the null order on each column. For the server, two names become
    // "ChkNo NULLS FIRST, TransID NULLS FIRST". SQLite sorts nulls first by itself, so nothing is
    // added there.
    auto columns = [&](std::initializer_list<const char*> names) {
        std::string s;
        for (const char* n : names) s += std::string(s.empty() ? "" : ", ") + n + nf;
        return s;
    };
    return {
        // A check's rows by number with their kind and their voucher's key: the condition's
        // two probes (the starting row, a later row that is not void) read the index alone.
        "CREATE INDEX IF NOT EXISTS CACHECKDTL_WIZARD_ ON CACHECKDTL (" +
            columns({"ChkNo", "TransID", "SiteID", "CATRSys"}) + ")",
        // The checks of one site, entity and direction in number order: the pick lists walk
        // only the checks their filter's equalities admit, in both directions.
        "CREATE INDEX IF NOT EXISTS CACHECKS_WIZARD_ ON CACHECKS (" +
            columns({"SiteID", "EntityID", "IO", "ChkNo"}) + ")",
    };
}

void RegisterWizardRoutines() {
    static std::once_flag once;
    // Repeated calls do nothing, and a second thread waits until the first has finished
    // registering.
    std::call_once(once, [] {
        // MakeVoucher calls the approval routine by its name, so the voucher routines have to be
        // registered for the procedures below to work.
        RegisterVoucherRoutines();
        RegisterRoutine("CA_WizNewSession", NewSession);
        RegisterRoutine("CADeleteProcessChecks", DeleteSession);
        for (const WizardKind& w : kWizards) {
            // Registers CACreateProcessChecks1 to CACreateProcessChecks5. Capturing by reference
            // is valid after the loop because `w` refers to an element of the static table, not to
            // a local copy.
            RegisterRoutine("CACreateProcessChecks" + std::to_string(w.wizard),
                            [&w](RoutineCall& call) { return Fill(call, w); });
        }
        RegisterRoutine("CA_DateLimitCheck", DateLimit);
        RegisterRoutine("CA_IsLastTransCheck", IsLastTrans);
        RegisterRoutine("CA_WizClearIssue", [](RoutineCall& call) {
            return MakeVouchers(call, 1, ContraRule::BankList);
        });
        RegisterRoutine("CA_WizDeposite", [](RoutineCall& call) {
            return MakeVouchers(call, 2, ContraRule::BankList);
        });
        // Takes the same checks as the plain deposit, including those filled for wizard 2. What
        // differs is the bank account given as an extra argument.
        RegisterRoutine("CA_WizDepositeOtherBank", [](RoutineCall& call) {
            return MakeVouchers(call, 2, ContraRule::OtherBank);
        });
        RegisterRoutine("CA_WizCancelIssue",
                        [](RoutineCall& call) { return MakeVouchers(call, 3, ContraRule::Given); });
        RegisterRoutine("CA_WizCancelReceive", [](RoutineCall& call) {
            return MakeVouchers(call, 4, ContraRule::GivenOrReceipt);
        });
        RegisterRoutine("CA_WizRejected", [](RoutineCall& call) {
            return MakeVouchers(call, 5, ContraRule::Couple);
        });
        // The two functions the lists call inside their statements, on the server too.
        RegisterServerFunction(
            "ca_datelimitcheck",
            "CREATE OR REPLACE FUNCTION ca_datelimitcheck(p_check bpchar, p_kind bigint) RETURNS "
            "date LANGUAGE plpgsql STABLE AS $f$ BEGIN RETURN (SELECT CASE WHEN $2 = 0 THEN "
            "Date_Effective WHEN $2 = 1 THEN Date_Issued END FROM CACHECKS WHERE ChkNo = $1); END "
            "$f$");
        // The body comes from the same SQL as the routine, so a list and a direct call give the
        // same answer. STABLE tells the server that the function reads tables without changing
        // them.
        RegisterServerFunction(
            "ca_islasttranscheck",
            "CREATE OR REPLACE FUNCTION ca_islasttranscheck(p_check bpchar, p_site bpchar, "
            "p_voucher bigint) RETURNS bigint LANGUAGE plpgsql STABLE AS $f$ BEGIN RETURN "
            "(SELECT " +
                ServerParameters(IsLastTransSql("?1", "?2", "?3")) + "); END $f$");
    });
}

}  // namespace cb::db
