// The reconciliation routines on the caller's connection, inside each routine's transaction:
// every test a routine makes is made again on the rows as stored here, and every refusal or
// failure leaves nothing of the routine behind (the registry's transaction undoes it).
#include "platform/db/reconciliation_routines.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/db/quote.h"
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

// An amount the engine gave back, or the reason it is none.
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

// A date argument: NULL or empty is no date; anything else must be one.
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

// A date as the windows show it, day-month-year.
std::string ShownDate(Date d) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d-%02d-%04d", d.Day(), d.Month(), d.Year());
    return text;
}

SqlValue DateParam(const std::optional<Date>& d) {
    if (!d) return SqlValue{};
    return d->ToIso();
}

std::string Text(const SqlValue& v) {
    return ClipCopy(ValueText(v));
}

std::int64_t Whole(const SqlValue& v) {
    return WholeNumber(v).value_or(0);
}

// The sums and extent of the ticked rows of one side.
struct Ticked {
    std::int64_t rows = 0;
    Decimal in, out;     // receipts / debits, disbursements / credits
    std::string latest;  // the latest date, "" when none
};

Status ReadTicked(const char* routine, Connection& db, const std::string& sql, std::int64_t account,
                  Ticked& t) {
    Rows rows;
    if (Status s = db.Query(sql, std::vector<SqlValue>{account}, rows); !s.ok()) return s;
    if (rows.rows.empty()) return Status::Ok();
    const auto& r = rows.rows.front();
    t.rows = Whole(r[0]);
    if (Status s = ReadAmount(routine, r[1], t.in); !s.ok()) return s;
    if (Status s = ReadAmount(routine, r[2], t.out); !s.ok()) return s;
    t.latest = Text(r[3]);
    return Status::Ok();
}

// The number of a stored match identifier, 0 for any other text.
std::int64_t IdentifierNumber(const std::string& id) {
    if (id.size() < 2 || id[0] != 'M') return 0;
    std::int64_t n = 0;
    for (std::size_t i = 1; i < id.size(); ++i) {
        if (id[i] < '0' || id[i] > '9' || n > 99'999'999'999LL) return 0;
        n = n * 10 + (id[i] - '0');
    }
    return n;
}

Status Changed(const char* routine, Connection& db, std::int64_t expected, const char* what) {
    if (db.Changes() == expected) return Status::Ok();
    return Refuse(routine, std::string(what) + " changed while the match was written");
}

// ---------------------------------------------------------------------------------------
// CA_ReconciliationInit

// A movement as CA_BANKBALANCE holds it, beside the match state the reconciliation keeps.
struct Movement {
    std::string site;
    std::int64_t sys = 0;
    std::string entity;
    std::int64_t account = 0, period = 0;
    std::string tr_date, tr_no, chk_no, manual_ref, org_tr_no;
    Decimal debit, credit;
    std::int64_t reconcile = 0;
    std::string bank_date;

    bool operator==(const Movement&) const = default;
    std::vector<SqlValue> Params() const {
        return {site,
                sys,
                entity,
                account,
                period,
                tr_date.empty() ? SqlValue{} : SqlValue{tr_date},
                tr_no,
                chk_no,
                manual_ref,
                org_tr_no,
                AmountParam(debit),
                AmountParam(credit),
                reconcile,
                bank_date.empty() ? SqlValue{} : SqlValue{bank_date}};
    }
};

using MovementKey = std::pair<std::string, std::int64_t>;

// What the init reads about the account: the movements up to the period (wanted), the vouchers
// on the account of a later period (their rows stay until their voucher leaves it), the rows
// held now with their match state. The whole account on a first init; on a later one only the
// noted vouchers (`noted`: the reads join CA_BANKCHANGE, an index range of the account).
struct InitRead {
    std::map<MovementKey, Movement> wanted;
    std::map<MovementKey, bool> later;
    std::map<MovementKey, std::pair<Movement, std::int64_t>> held;
};

Status ReadForInit(const char* name, Connection& db, std::int64_t account, std::int64_t period,
                   bool noted, InitRead& out) {
    const auto join = [noted](const char* site, const char* sys) {
        if (!noted) return std::string();
        return std::string(" JOIN CA_BANKCHANGE m ON m.COAID = ?1 AND m.SiteID = ") + site +
               " AND m.Sys = " + sys;
    };
    const std::vector<SqlValue> both{account, period};
    const std::vector<SqlValue> one{account};
    // 1. The check numbers of the account's vouchers, per voucher in number order.
    std::map<MovementKey, std::string> checks;
    {
        Rows rows;
        if (Status s =
                db.Query("SELECT c.SiteID, c.CATRSys, c.ChkNo FROM CACHECKDTL c" +
                             join("c.SiteID", "c.CATRSys") +
                             " JOIN CATRHDR h ON h.SiteID = c.SiteID AND h.CATRSys = c.CATRSys"
                             " JOIN CATRTYPE t ON t.TrType = h.TrType"
                             " WHERE t.COAID = ?1 AND h.PeriodID <= ?2 ORDER BY c.SiteID, "
                             "c.CATRSys, c.ChkNo",
                         both, rows);
            !s.ok())
            return s;
        for (const auto& r : rows.rows) {
            std::string& list = checks[{Text(r[0]), Whole(r[1])}];
            const std::string number = Text(r[2]);
            if (number.empty()) continue;
            if (!list.empty()) list += ", ";
            list += number;
        }
        for (auto& [key, list] : checks) {
            if (list.size() > 255) list.resize(255);
        }
    }
    // 2. What the account's approved movements are now.
    {
        Rows rows;
        if (Status s = db.Query(
                "SELECT v.SiteID, v.Sys, v.EntityID, v.PeriodID, v.TrDate, v.TrNo, v.ManualRef,"
                " v.OrgTrNo, v.Debit, v.Credit, v.Reconciled, v.BankDate FROM " +
                    // The notes first (SQLite keeps a CROSS JOIN's order): else the engine may
                    // walk the account's every movement and look each up among the notes.
                    (noted ? std::string("CA_BANKCHANGE m CROSS JOIN VCA_BOOKDETAIL v WHERE "
                                         "m.COAID = ?1 AND m.SiteID = v.SiteID AND m.Sys = v.Sys"
                                         " AND")
                           : std::string("VCA_BOOKDETAIL v WHERE")) +
                    " v.COAID = ?1 AND v.Approved = 1",
                one, rows);
            !s.ok())
            return s;
        for (const auto& r : rows.rows) {
            Movement m;
            m.site = Text(r[0]);
            m.sys = Whole(r[1]);
            m.entity = Text(r[2]);
            m.account = account;
            m.period = Whole(r[3]);
            if (m.period > period) {
                out.later[{m.site, m.sys}] = true;
                continue;
            }
            m.tr_date = Text(r[4]);
            m.tr_no = Text(r[5]);
            m.manual_ref = Text(r[6]);
            m.org_tr_no = Text(r[7]);
            if (Status s = ReadAmount(name, r[8], m.debit); !s.ok()) return s;
            if (Status s = ReadAmount(name, r[9], m.credit); !s.ok()) return s;
            m.bank_date = Text(r[11]);
            m.reconcile = Whole(r[10]) != 0 ? 1 : 0;
            if (auto found = checks.find({m.site, m.sys}); found != checks.end())
                m.chk_no = found->second;
            MovementKey key{m.site, m.sys};
            out.wanted.emplace(std::move(key), std::move(m));
        }
    }
    // 3. What the reconciliation holds for the account.
    {
        Rows rows;
        if (Status s = db.Query(
                "SELECT b.SiteID, b.Sys, b.EntityID, b.COAID, b.PeriodID, b.TrDate, b.TrNo,"
                " b.ChkNo, b.ManualRef, b.OrgTrNo, b.Debit, b.Credit, b.Reconcile, b.BankDate,"
                " b.FMatch FROM CA_BANKBALANCE b" +
                    join("b.SiteID", "b.Sys") + " WHERE b.COAID = ?1",
                one, rows);
            !s.ok())
            return s;
        for (const auto& r : rows.rows) {
            Movement m;
            m.site = Text(r[0]);
            m.sys = Whole(r[1]);
            m.entity = Text(r[2]);
            m.account = Whole(r[3]);
            m.period = Whole(r[4]);
            m.tr_date = Text(r[5]);
            m.tr_no = Text(r[6]);
            m.chk_no = Text(r[7]);
            m.manual_ref = Text(r[8]);
            m.org_tr_no = Text(r[9]);
            if (Status s = ReadAmount(name, r[10], m.debit); !s.ok()) return s;
            if (Status s = ReadAmount(name, r[11], m.credit); !s.ok()) return s;
            m.reconcile = Whole(r[12]) != 0 ? 1 : 0;
            m.bank_date = Text(r[13]);
            MovementKey key{m.site, m.sys};
            out.held.emplace(std::move(key), std::pair{std::move(m), Whole(r[14])});
        }
    }
    return Status::Ok();
}

// An upsert of `rows` movements: a new one added open, a held one brought up to date unless a
// match holds it (its state and identifier are the reconciliation's own).
std::string UpsertMovements(std::size_t rows) {
    std::string sql =
        "INSERT INTO CA_BANKBALANCE (SiteID, Sys, EntityID, COAID, PeriodID, TrDate, TrNo, ChkNo,"
        " ManualRef, OrgTrNo, Debit, Credit, Reconcile, BankDate, HdrRemarks, FMatch) VALUES ";
    for (std::size_t r = 0; r < rows; ++r) {
        sql += r == 0 ? "(" : ", (";
        for (std::size_t c = 1; c <= 14; ++c) sql += "?" + std::to_string(r * 14 + c) + ", ";
        sql += "'', 0)";
    }
    return sql +
           " ON CONFLICT (SiteID, Sys) DO UPDATE SET EntityID = excluded.EntityID,"
           " COAID = excluded.COAID, PeriodID = excluded.PeriodID, TrDate = excluded.TrDate,"
           " TrNo = excluded.TrNo, ChkNo = excluded.ChkNo, ManualRef = excluded.ManualRef,"
           " OrgTrNo = excluded.OrgTrNo, Debit = excluded.Debit, Credit = excluded.Credit,"
           " Reconcile = excluded.Reconcile, BankDate = excluded.BankDate"
           " WHERE CA_BANKBALANCE.FMatch <= 1";
}

// The rows brought to what was read: rows whose voucher left (void, unapproved, removed,
// another account) gone, unless a match holds them; then the new and changed ones. A match's
// rows stay as it made them; a later period's stay as they are.
Status WriteForInit(Connection& db, const InitRead& read) {
    for (const auto& [key, row] : read.held) {
        if (read.wanted.count(key) != 0 || read.later.count(key) != 0 || row.second >= 2) continue;
        if (Status s =
                db.Exec("DELETE FROM CA_BANKBALANCE WHERE SiteID = ?1 AND Sys = ?2 AND FMatch <= 1",
                        std::vector<SqlValue>{key.first, key.second});
            !s.ok())
            return s;
    }
    std::vector<const Movement*> writes;
    for (const auto& [key, m] : read.wanted) {
        auto found = read.held.find(key);
        if (found != read.held.end() && (found->second.first == m || found->second.second >= 2))
            continue;
        writes.push_back(&m);
    }
    // Many rows to a statement (a first init writes every movement; on the server each
    // statement is a round trip), in a few fixed sizes so the prepared texts stay few.
    std::size_t done = 0;
    for (const std::size_t size : {std::size_t{200}, std::size_t{20}, std::size_t{1}}) {
        const std::string sql = UpsertMovements(size);
        for (; writes.size() - done >= size; done += size) {
            std::vector<SqlValue> params;
            params.reserve(size * 14);
            for (std::size_t i = done; i < done + size; ++i) {
                std::vector<SqlValue> row = writes[i]->Params();
                params.insert(params.end(), row.begin(), row.end());
            }
            if (Status s = db.Exec(sql, params); !s.ok()) return s;
        }
    }
    return Status::Ok();
}

// A first init of the account: every voucher read and compared, then the account kept, so
// that from now on the database notes what changes. On the server the voucher tables are held
// against writers meanwhile (a write not yet committed when the vouchers are read would else
// be noted by nobody); that is once per account. The vouchers of a later period are noted, so
// the init of their period brings them in.
Status FirstInit(const char* name, Connection& db, std::int64_t account, std::int64_t period) {
    if (db.engine() == Engine::Postgres) {
        if (Status s = db.Exec("LOCK TABLE CATRTYPE, CATRHDR, CATRDTL, CACHECKDTL IN SHARE MODE");
            !s.ok())
            return s;
    }
    InitRead read;
    if (Status s = ReadForInit(name, db, account, period, false, read); !s.ok()) return s;
    if (Status s = WriteForInit(db, read); !s.ok()) return s;
    const std::vector<SqlValue> one{account};
    if (Status s = db.Exec("DELETE FROM CA_BANKCHANGE WHERE COAID = ?1", one); !s.ok()) return s;
    for (const auto& [key, unused] : read.later) {
        if (Status s = db.Exec("INSERT INTO CA_BANKCHANGE (COAID, SiteID, Sys, Changes)"
                               " VALUES (?1, ?2, ?3, 1)",
                               std::vector<SqlValue>{account, key.first, key.second});
            !s.ok())
            return s;
    }
    return db.Exec("INSERT INTO CA_BANKKEPT (COAID) VALUES (?1) ON CONFLICT (COAID) DO NOTHING",
                   one);
}

// A later init: the noted vouchers alone. The notes are first claimed (their count set to 0),
// then the vouchers read and the rows written, then the claimed notes taken away at once. A
// write after the claim counts its note up again (on the server it waits for the claim to
// commit, and finds it gone or counted 0): that note stays for the next init, so a write on
// another workstation meanwhile is never lost. A voucher of a later period keeps its note
// until its period's init. A row a match holds is left as the match made it, and its voucher's
// note stays while the match is unconfirmed: the reversal then leaves the row open for the next
// init to bring up to date, and notes nothing itself. A confirmed match is never reversed, so
// its notes are taken away.
Status NotedInit(const char* name, Connection& db, std::int64_t account, std::int64_t period) {
    const std::vector<SqlValue> one{account};
    Rows any;
    if (Status s = db.Query("SELECT 1 FROM CA_BANKCHANGE WHERE COAID = ?1", one, any, 1); !s.ok())
        return s;
    if (any.rows.empty()) return Status::Ok();
    if (Status s = db.Exec("UPDATE CA_BANKCHANGE SET Changes = 0 WHERE COAID = ?1", one); !s.ok())
        return s;
    InitRead read;
    if (Status s = ReadForInit(name, db, account, period, true, read); !s.ok()) return s;
    if (Status s = WriteForInit(db, read); !s.ok()) return s;
    if (Status s = db.Exec(
            "UPDATE CA_BANKCHANGE SET Changes = Changes + 1 WHERE COAID = ?1 AND Changes = 0 AND"
            " EXISTS (SELECT 1 FROM CA_BANKBALANCE b WHERE b.SiteID = CA_BANKCHANGE.SiteID AND"
            " b.Sys = CA_BANKCHANGE.Sys AND b.FMatch = 2)",
            one);
        !s.ok())
        return s;
    for (const auto& [key, unused] : read.later) {
        if (Status s = db.Exec("UPDATE CA_BANKCHANGE SET Changes = Changes + 1 WHERE COAID = ?1"
                               " AND SiteID = ?2 AND Sys = ?3",
                               std::vector<SqlValue>{account, key.first, key.second});
            !s.ok())
            return s;
    }
    return db.Exec("DELETE FROM CA_BANKCHANGE WHERE COAID = ?1 AND Changes = 0", one);
}

Status ReconciliationInit(RoutineCall& call) {
    const char* name = "CA_ReconciliationInit";
    Connection& db = call.db;
    const auto account = WholeNumber(call.Arg(0));
    const auto period = WholeNumber(call.Arg(1));
    if (!account || !period) return Refuse(name, "an account and a period expected");
    Rows kept;
    if (Status s = db.Query("SELECT 1 FROM CA_BANKKEPT WHERE COAID = ?1",
                            std::vector<SqlValue>{*account}, kept);
        !s.ok())
        return s;
    return kept.rows.empty() ? FirstInit(name, db, *account, *period)
                             : NotedInit(name, db, *account, *period);
}

// ---------------------------------------------------------------------------------------
// CA_ReconcileMatch, CA_ReconcileConfirm, CA_ReconcileReverse

Status ReconcileMatch(RoutineCall& call) {
    const char* name = "CA_ReconcileMatch";
    Connection& db = call.db;
    const auto account = WholeNumber(call.Arg(0));
    if (!account) return Refuse(name, "an account expected");
    std::optional<std::int64_t> period;
    if (!std::holds_alternative<std::monostate>(call.Arg(1))) {
        period = WholeNumber(call.Arg(1));
        if (!period)
            return Refuse(name, "the period '" + ValueText(call.Arg(1)) + "' is no number");
    }
    // 1. The ticked rows of both sides as stored now: a tick another user gave after the
    //    window compared its sums counts here, and unequal sums match nothing.
    Ticked lines, moves;
    if (Status s =
            ReadTicked(name, db,
                       "SELECT count(*), coalesce(sum(AmountDb), 0), coalesce(sum(AmountCr), "
                       "0), max(BankDate) FROM CA_BANKSTATEMENT WHERE BankID = ?1 AND "
                       "FMatch = 1",
                       *account, lines);
        !s.ok())
        return s;
    if (Status s = ReadTicked(name, db,
                              "SELECT count(*), coalesce(sum(Debit), 0), coalesce(sum(Credit), 0),"
                              " max(TrDate) FROM CA_BANKBALANCE WHERE COAID = ?1 AND FMatch = 1",
                              *account, moves);
        !s.ok())
        return s;
    if (lines.in != moves.in || lines.out != moves.out) {
        return Refuse(name, "the ticked bank statement lines (receipts " + lines.in.ToString() +
                                ", disbursements " + lines.out.ToString() +
                                ") differ from the ticked bank transactions (debits " +
                                moves.in.ToString() + ", credits " + moves.out.ToString() + ")");
    }
    if (lines.rows == 0 && moves.rows == 0) return Status::Ok();
    // 2. The bank date: the latest line's, not before the period's first day; without lines
    //    the period's last day. Without a period, the latest line's or movement's date.
    std::string bank_date = lines.rows > 0 ? lines.latest : moves.latest;
    if (period) {
        Rows rows;
        if (Status s = db.Query("SELECT StartDate, EndDate FROM QYPERIOD WHERE PeriodID = ?1",
                                std::vector<SqlValue>{*period}, rows);
            !s.ok())
            return s;
        if (rows.rows.empty())
            return Refuse(name, "period " + std::to_string(*period) + " is not known");
        const std::string start = Text(rows.rows.front()[0]), end = Text(rows.rows.front()[1]);
        if (lines.rows == 0)
            bank_date = end;
        else if (bank_date < start)
            bank_date = start;
    }
    if (bank_date.empty()) return Refuse(name, "the match has no date to reconcile with");
    // 3. A new identifier, past every one stored.
    std::int64_t last = 0;
    for (const char* sql : {"SELECT max(Remark2) FROM CA_BANKSTATEMENT",
                            "SELECT max(HdrRemarks) FROM CA_BANKBALANCE"}) {
        Rows rows;
        if (Status s = db.Query(sql, {}, rows); !s.ok()) return s;
        if (!rows.rows.empty()) last = std::max(last, IdentifierNumber(Text(rows.rows.front()[0])));
    }
    const std::string id = MatchIdentifier(last + 1);
    // 4. Both sides matched, the movements and their vouchers reconciled: one statement each
    //    over all the match's rows. The movements first: a voucher's bank date then changes to
    //    what its movement holds, which its change-note trigger leaves unnoted (there is nothing
    //    for the next init to bring up to date). The vouchers are reached from the match's rows
    //    by their key (a join; a row-value IN walked every voucher of the site on SQLite); one
    //    that holds the date and flag already is left unwritten (on the server each row
    //    written takes a new version).
    const std::vector<SqlValue> p{*account, id, bank_date};
    if (Status s = db.Exec(
            "UPDATE CA_BANKSTATEMENT SET FMatch = 2, Remark2 = ?2 WHERE BankID = ?1 AND FMatch = 1",
            std::vector<SqlValue>{*account, id});
        !s.ok())
        return s;
    if (Status s = Changed(name, db, lines.rows, "a ticked statement line"); !s.ok()) return s;
    if (Status s = db.Exec(
            "UPDATE CA_BANKBALANCE SET FMatch = 2, HdrRemarks = ?2, Reconcile = 1, BankDate = ?3"
            " WHERE COAID = ?1 AND FMatch = 1",
            p);
        !s.ok())
        return s;
    if (Status s = Changed(name, db, moves.rows, "a ticked bank transaction"); !s.ok()) return s;
    if (Status s =
            db.Exec("UPDATE CATRHDR SET BankDate = ?3, Reconciled = 1 FROM CA_BANKBALANCE b WHERE"
                    " b.HdrRemarks = ?2 AND b.COAID = ?1 AND CATRHDR.SiteID = b.SiteID AND"
                    " CATRHDR.CATRSys = b.Sys AND (CATRHDR.BankDate IS NULL OR CATRHDR.BankDate"
                    " <> ?3 OR CATRHDR.Reconciled IS NULL OR CATRHDR.Reconciled <> 1)",
                    p);
        !s.ok())
        return s;
    return Status::Ok();
}

Status ReconcileConfirm(RoutineCall& call) {
    const auto account = WholeNumber(call.Arg(0));
    if (!account) return Refuse("CA_ReconcileConfirm", "an account expected");
    const std::vector<SqlValue> p{*account};
    if (Status s = call.db.Exec(
            "UPDATE CA_BANKSTATEMENT SET FMatch = 3 WHERE BankID = ?1 AND FMatch = 2", p);
        !s.ok())
        return s;
    return call.db.Exec("UPDATE CA_BANKBALANCE SET FMatch = 3 WHERE COAID = ?1 AND FMatch = 2", p);
}

Status ReconcileReverse(RoutineCall& call) {
    const char* name = "CA_ReconcileReverse";
    Connection& db = call.db;
    const auto account = WholeNumber(call.Arg(0));
    if (!account) return Refuse(name, "an account expected");
    const std::string id = Text(call.Arg(1));
    if (id.empty()) return Status::Ok();  // no match named: nothing to undo
    const std::vector<SqlValue> p{*account, id};
    for (const char* sql :
         {"SELECT 1 FROM CA_BANKSTATEMENT WHERE BankID = ?1 AND Remark2 = ?2 AND FMatch = 3",
          "SELECT 1 FROM CA_BANKBALANCE WHERE COAID = ?1 AND HdrRemarks = ?2 AND FMatch = 3"}) {
        Rows rows;
        if (Status s = db.Query(sql, p, rows, 1); !s.ok()) return s;
        if (!rows.rows.empty()) return Refuse(name, "the match " + id + " is confirmed");
    }
    // A voucher changed while its row was matched stays noted (NotedInit), so the reversal has
    // nothing to note: the next init brings such a row up to date and finds the others as the
    // reversal leaves them. The movements are cleared first and then their vouchers' bank dates
    // and flags (those that hold any), which the header's change-note trigger then takes as no
    // change (reconciliation_changes.h). The server does both in one statement (the vouchers
    // reached from the movements it clears; the header's trigger runs after it, on the cleared
    // rows); SQLite reads the match's vouchers first and then clears each one by its key.
    const std::string matched = " WHERE COAID = ?1 AND HdrRemarks = ?2 AND FMatch = 2";
    const std::string clear_movements =
        "UPDATE CA_BANKBALANCE SET FMatch = 0, HdrRemarks = '', Reconcile = 0, BankDate = NULL" +
        matched;
    const auto clear_vouchers = [](const std::string& from, const std::string& where) {
        return "UPDATE CATRHDR SET BankDate = NULL, Reconciled = 0" + from + " WHERE " + where +
               " AND (CATRHDR.BankDate IS NOT NULL OR CATRHDR.Reconciled IS NULL OR"
               " CATRHDR.Reconciled <> 0)";
    };
    if (db.engine() == Engine::Postgres) {
        if (Status s = db.Exec("WITH b AS (" + clear_movements + " RETURNING SiteID, Sys) " +
                                   clear_vouchers(" FROM b",
                                                  "CATRHDR.SiteID = b.SiteID AND"
                                                  " CATRHDR.CATRSys = b.Sys"),
                               p);
            !s.ok())
            return s;
    } else {
        Rows vouchers;
        if (Status s = db.Query("SELECT SiteID, Sys FROM CA_BANKBALANCE" + matched, p, vouchers);
            !s.ok())
            return s;
        if (Status s = db.Exec(clear_movements, p); !s.ok()) return s;
        const std::string one = clear_vouchers("", "SiteID = ?1 AND CATRSys = ?2");
        for (const auto& v : vouchers.rows) {
            if (Status s = db.Exec(one, std::vector<SqlValue>{v[0], v[1]}); !s.ok()) return s;
        }
    }
    return db.Exec(
        "UPDATE CA_BANKSTATEMENT SET FMatch = 0, Remark2 = '' WHERE BankID = ?1 AND Remark2 = ?2"
        " AND FMatch = 2",
        p);
}

// ---------------------------------------------------------------------------------------
// CA_ReconcileBankDate, CA_FlagRecon

enum class Writer : std::int64_t { Save = 1, EditDate = 2, VoucherForm = 3, HeaderForm = 4 };

Status ReconcileBankDate(RoutineCall& call) {
    const char* name = "CA_ReconcileBankDate";
    Connection& db = call.db;
    const std::string site = Text(call.Arg(0));
    const auto sys = WholeNumber(call.Arg(1));
    std::optional<Date> date;
    if (Status s = ReadDate(name, call.Arg(2), date); !s.ok()) return s;
    const auto writer_number = WholeNumber(call.Arg(3));
    if (!sys || !writer_number || *writer_number < 1 || *writer_number > 4)
        return Refuse(name, "a voucher, a bank date and a writer (1 to 4) expected");
    const auto writer = static_cast<Writer>(*writer_number);
    // The reconciled flag: the date's, but a header form's own box is its own.
    std::int64_t flag = date ? 1 : 0;
    if (writer == Writer::HeaderForm && !std::holds_alternative<std::monostate>(call.Arg(5))) {
        const auto given = WholeNumber(call.Arg(5));
        if (!given) return Refuse(name, "a reconciled flag (0 or 1) expected");
        flag = *given != 0 ? 1 : 0;
    }
    const std::vector<SqlValue> key{site, *sys};

    // 1. The voucher and its movement as stored now.
    Rows header;
    if (Status s = db.Query("SELECT TrNo, OrgTRNo FROM CATRHDR WHERE SiteID = ?1 AND CATRSys = ?2",
                            key, header);
        !s.ok())
        return s;
    if (header.rows.empty()) return Refuse(name, "the voucher is no longer there");
    const std::string number = Text(header.rows.front()[0]);
    Rows movement;
    if (Status s = db.Query(
            "SELECT FMatch, Reconcile, BankDate FROM CA_BANKBALANCE WHERE SiteID = ?1 AND Sys = ?2",
            key, movement);
        !s.ok())
        return s;
    const bool has_movement = !movement.rows.empty();
    const std::int64_t match = has_movement ? Whole(movement.rows.front()[0]) : 0;
    // A header form writes its whole row first and then brings the movement along: a row
    // without a movement, or whose movement holds the same date and flag, has nothing to
    // follow (its other fields may change whatever a match holds).
    if (writer == Writer::HeaderForm) {
        if (!has_movement) return Status::Ok();
        const auto held = Date::TryParseIso(Text(movement.rows.front()[2]).substr(0, 10));
        const bool held_date = held && !held->IsNull();
        const bool same_date = held_date == date.has_value() && (!date || *held == *date);
        if (same_date && (Whole(movement.rows.front()[1]) != 0 ? 1 : 0) == flag)
            return Status::Ok();
    }
    // 2. What this writer may change.
    if (!has_movement && writer != Writer::VoucherForm)
        return Refuse(name, "transaction " + number + " is not in the reconciliation");
    if (match >= 2) {
        return Refuse(name, "transaction " + number + " is " +
                                (match == 2 ? "matched" : "confirmed") +
                                "; its bank date changes only by unmatching it");
    }
    if (writer == Writer::Save) {
        if (match == 1) return Refuse(name, "transaction " + number + " is ticked for a match");
        if (Whole(movement.rows.front()[1]) != 0) {
            const auto on = Date::TryParseIso(Text(movement.rows.front()[2]));
            return Refuse(name, "transaction " + number + " has been reconciled on " +
                                    (on ? ShownDate(*on) : std::string("an earlier date")));
        }
    }
    // 3. The voucher and its movement together.
    std::string set = "UPDATE CATRHDR SET BankDate = ?3, Reconciled = ?4";
    std::vector<SqlValue> values{site, *sys, DateParam(date), flag};
    if (writer == Writer::VoucherForm && !std::holds_alternative<std::monostate>(call.Arg(4))) {
        set += ", ChangeLoginID = ?5";
        values.push_back(Text(call.Arg(4)));
    }
    if (Status s = db.Exec(set + " WHERE SiteID = ?1 AND CATRSys = ?2", values); !s.ok()) return s;
    if (has_movement) {
        if (Status s = db.Exec(
                "UPDATE CA_BANKBALANCE SET BankDate = ?3, Reconcile = ?4 WHERE SiteID = ?1 AND"
                " Sys = ?2",
                std::vector<SqlValue>{site, *sys, DateParam(date), flag});
            !s.ok())
            return s;
    }
    // 4. The voucher form tells the database of a bank date given, with the couple number.
    if (writer == Writer::VoucherForm && date) {
        const std::vector<SqlValue> couple{Text(header.rows.front()[1])};
        if (Status s = CallRoutine(db, "CA_FlagRecon", couple, nullptr); !s.ok()) return s;
    }
    return Status::Ok();
}

// Kept as a call the voucher's bank date form makes: the couple voucher keeps its own bank
// date (it is reconciled on its own account), so nothing is written here.
Status FlagRecon(RoutineCall& call) {
    if (!std::holds_alternative<std::string>(call.Arg(0)))
        return Refuse("CA_FlagRecon", "a couple number (text) expected");
    return Status::Ok();
}

}  // namespace

std::vector<std::string> ReconciliationStorageStatements(Engine engine) {
    if (engine != Engine::Postgres) return {};
    const std::string setting = "fillfactor=" + std::to_string(kHeaderFillFactor);
    return {
        "DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_class c WHERE c.oid = "
        "to_regclass('catrhdr') AND coalesce(c.reloptions, '{}') @> ARRAY['" +
        setting + "']) THEN ALTER TABLE CATRHDR SET (" + setting + "); END IF; END $$"};
}

std::vector<std::string> ReconciliationDroppedIndexStatements() {
    std::vector<std::string> out;
    for (const char* index :
         {"CA_BANKBALANCE_Reconcile_", "CA_BANKBALANCE_Summary_", "CA_BANKSTATEMENT_Summary_"})
        out.push_back("DROP INDEX IF EXISTS " + SqlIdentifier(index));
    return out;
}

std::string MatchIdentifier(std::int64_t n) {
    std::string digits = std::to_string(n);
    if (digits.size() < 9) digits.insert(0, 9 - digits.size(), '0');
    return "M" + digits;
}

void RegisterReconciliationRoutines() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterRoutine("CA_ReconciliationInit", ReconciliationInit);
        RegisterRoutine("CA_ReconcileMatch", ReconcileMatch);
        RegisterRoutine("CA_ReconcileConfirm", ReconcileConfirm);
        RegisterRoutine("CA_ReconcileReverse", ReconcileReverse);
        RegisterRoutine("CA_ReconcileBankDate", ReconcileBankDate);
        RegisterRoutine("CA_FlagRecon", FlagRecon);
    });
}

}  // namespace cb::db
