// The triggers that note changed vouchers for CA_ReconciliationInit. Each one only notes: what
// the voucher's movement is now is read by the init itself, through VCA_BOOKDETAIL, so the
// notes never need to agree with the book's rules, only to be there for every write that can
// change what the init reads (a note too many costs the init one voucher read, never a result).
// A voucher is noted under kept accounts only: an account no init has kept yet is read whole
// by its first init anyway.
#include "platform/db/reconciliation_changes.h"

#include <utility>

#include "platform/db/trigger_text.h"

namespace cb::db {

namespace {

// The columns whose change may change a movement, as the init reads it.
constexpr const char* kHeaderColumns =
    "SiteID, CATRSys, TrType, TrNo, Void_, Approved, PeriodID, EntityID, TrDate, ManualRef, "
    "OrgTRNo, BankDate, Reconciled";
constexpr const char* kHeaderMovementColumns =
    "SiteID, CATRSys, TrType, TrNo, Void_, Approved, PeriodID, EntityID, TrDate, ManualRef, "
    "OrgTRNo";
constexpr const char* kHeaderBankColumns = "BankDate, Reconciled";
constexpr const char* kLineColumns = "SiteID, CATRSys, DC, Amount, AmountCA, Amount1";
constexpr const char* kCheckColumns = "SiteID, CATRSys, ChkNo";
constexpr const char* kTypeColumns = "TrType, COAID";

// An INSERT noting the vouchers "SELECT <columns> <from>" gives (columns: an account, a site and
// a voucher number; from: its FROM and WHERE clauses, a WHERE always there); a note already
// there counts one write more.
std::string NoteBankChanges(const std::string& columns, const std::string& from) {
    return "INSERT INTO CA_BANKCHANGE (COAID, SiteID, Sys, Changes) SELECT " + columns + ", 1 " +
           from +
           " ON CONFLICT (COAID, SiteID, Sys) DO UPDATE SET Changes = CA_BANKCHANGE.Changes + 1";
}

std::string Held(const std::string& site, const std::string& sys) {
    return "(SELECT held.COAID FROM CA_BANKBALANCE held WHERE held.SiteID = " + site +
           " AND held.Sys = " + sys + ")";
}

// The kept accounts voucher (site, sys) may belong to, as a list for "k.COAID IN (...)": its
// type's account (through its header) and the account its movement is held under. The
// subqueries' own names (vh, vt, held) must not be the caller's.
std::string BankChangeAccounts(const std::string& site, const std::string& sys) {
    return "(SELECT vt.COAID FROM CATRHDR vh JOIN CATRTYPE vt ON vt.TrType = vh.TrType"
           " WHERE vh.SiteID = " +
           site + " AND vh.CATRSys = " + sys + "), " + Held(site, sys);
}

// Voucher (site, sys) under the given kept accounts; only when `only` holds, if given.
std::string Note(const std::string& site, const std::string& sys, const std::string& accounts,
                 const std::string& only) {
    return NoteBankChanges("k.COAID, " + site + ", " + sys,
                           "FROM CA_BANKKEPT k WHERE k.COAID IN (" + accounts + ")" +
                               (only.empty() ? "" : " AND (" + only + ")"));
}

// Header r (new or old): its type's account and its held one.
std::string NoteHeader(const std::string& r, const std::string& only) {
    return Note(r + ".SiteID", r + ".CATRSys",
                "(SELECT t.COAID FROM CATRTYPE t WHERE t.TrType = " + r + ".TrType), " +
                    Held(r + ".SiteID", r + ".CATRSys"),
                only);
}

// The voucher of line or check row r (new or old).
std::string NoteVoucherOf(const std::string& r, const std::string& only) {
    return Note(r + ".SiteID", r + ".CATRSys", BankChangeAccounts(r + ".SiteID", r + ".CATRSys"),
                only);
}

// Every voucher of the types and accounts named.
std::string NoteType(const std::string& types, const std::string& accounts) {
    return NoteBankChanges("k.COAID, h.SiteID, h.CATRSys",
                           "FROM CA_BANKKEPT k JOIN CATRHDR h ON h.TrType IN (" + types +
                               ") WHERE k.COAID IN (" + accounts + ")");
}

struct Table {
    const char* name;      // the table
    const char* columns;   // the columns whose change counts
    const char* identity;  // the columns naming the voucher and accounts a note goes to
    std::string (*note)(const std::string& r, const std::string& only);
};

std::string NoteTypeRow(const std::string& r, const std::string&) {
    return NoteType(r + ".TrType", r + ".COAID");
}

const Table kTables[] = {{"CATRHDR", kHeaderColumns, "SiteID, CATRSys, TrType", NoteHeader},
                         {"CATRDTL", kLineColumns, "SiteID, CATRSys", NoteVoucherOf},
                         {"CACHECKDTL", kCheckColumns, "SiteID, CATRSys", NoteVoucherOf},
                         {"CATRTYPE", kTypeColumns, "TrType, COAID", NoteTypeRow}};

// A header's change that counts. A change of its bank date and flag alone, to what its held
// movement holds already, is left unnoted: a match, a reversal and the bank-date writers write
// the movement in the same transaction, and the init would find nothing to bring up to date (a
// note an earlier write left stays). So a match of 1,000 pairs leaves no 1,000 notes for the
// next opening to read. `distinct` as ChangedColumns takes it, `same` its negation.
std::string HeaderChanged(const char* distinct, const char* same) {
    return "(" + ChangedColumns(kHeaderMovementColumns, distinct) + ") OR ((" +
           ChangedColumns(kHeaderBankColumns, distinct) +
           ") AND NOT EXISTS (SELECT 1 FROM CA_BANKBALANCE held WHERE held.SiteID = new.SiteID"
           " AND held.Sys = new.CATRSys AND held.BankDate " +
           same +
           " new.BankDate AND held.Reconcile = CASE WHEN coalesce(new.Reconciled, 0) <> 0 THEN 1"
           " ELSE 0 END))";
}

std::string ChangeCounts(const Table& t, bool server) {
    if (t.note == NoteHeader)
        return server ? HeaderChanged("IS DISTINCT FROM", "IS NOT DISTINCT FROM")
                      : HeaderChanged("IS NOT", "IS");
    return ChangedColumns(t.columns, server ? "IS DISTINCT FROM" : "IS NOT");
}

// A change of a type notes the vouchers of both its keys under both its accounts at once (one
// statement: the server refuses a note written twice in one statement, and two would not).
// A row's change notes its voucher as it is now, and as it was only when the row names
// another voucher or type now: else the second note is the first one counted again.
std::string NoteChange(const Table& t, const char* distinct) {
    if (t.note == NoteTypeRow) return NoteType("old.TrType, new.TrType", "old.COAID, new.COAID");
    return t.note("old", ChangedColumns(t.identity, distinct)) + "; " + t.note("new", "");
}

std::vector<std::string> SqliteStatements() {
    std::vector<std::string> out;
    auto trigger = [&out](const std::string& name, const std::string& event,
                          const std::string& when, const std::string& body) {
        // The connection replaces a trigger of that name when its text differs, else keeps it.
        out.push_back("CREATE TRIGGER IF NOT EXISTS " + name + " " + event + " FOR EACH ROW" +
                      (when.empty() ? "" : " WHEN " + when) + " BEGIN " + body + "; END");
    };
    for (const Table& t : kTables) {
        const std::string name = std::string(t.name) + "_BANK_";
        trigger(name + "ADDED", std::string("AFTER INSERT ON ") + t.name, "", t.note("new", ""));
        trigger(name + "REMOVED", std::string("AFTER DELETE ON ") + t.name, "", t.note("old", ""));
        trigger(name + "CHANGED", std::string("AFTER UPDATE OF ") + t.columns + " ON " + t.name,
                ChangeCounts(t, false), NoteChange(t, "IS NOT"));
    }
    return out;
}

// `condition` (a ChangedColumns text over old and new) over rows o (before) and r (after).
std::string Paired(std::string condition) {
    for (const auto& [from, to] :
         {std::pair<std::string, std::string>{"old.", "o."}, {"new.", "r."}}) {
        for (std::size_t at = 0; (at = condition.find(from, at)) != std::string::npos;) {
            condition.replace(at, from.size(), to);
            at += to.size();
        }
    }
    return condition;
}

// The header's notes on the server, one call a statement over the rows it wrote (a match
// writes 1,000 bank dates in one statement; a function call a row was most of the notes'
// cost). Each row after the write (r) is paired with the row of its key before it (o), and
// counts as the row trigger on SQLite counts it: a row with no such pair, or changed as
// HeaderChanged says, is noted as it is now; a row before whose key and type no row after
// keeps is noted as it was.
std::string ServerHeaderNotes() {
    const auto note = [](const char* rows, const std::string& only) {
        return NoteBankChanges(
            "k.COAID, r.SiteID, r.CATRSys",
            std::string("FROM ") + rows +
                " r JOIN CA_BANKKEPT k ON k.COAID IN ((SELECT t.COAID FROM CATRTYPE t WHERE "
                "t.TrType = r.TrType), " +
                Held("r.SiteID", "r.CATRSys") + ") WHERE " + (only.empty() ? "true" : only));
    };
    const std::string same_bank =
        "EXISTS (SELECT 1 FROM CA_BANKBALANCE held WHERE held.SiteID = r.SiteID AND held.Sys ="
        " r.CATRSys AND held.BankDate IS NOT DISTINCT FROM r.BankDate AND held.Reconcile = CASE"
        " WHEN coalesce(r.Reconciled, 0) <> 0 THEN 1 ELSE 0 END)";
    const std::string unchanged =
        "NOT EXISTS (SELECT 1 FROM removed o WHERE o.SiteID = r.SiteID AND o.CATRSys = "
        "r.CATRSys AND NOT (" +
        Paired(ChangedColumns(kHeaderMovementColumns, "IS DISTINCT FROM")) + ") AND (NOT (" +
        Paired(ChangedColumns(kHeaderBankColumns, "IS DISTINCT FROM")) + ") OR " + same_bank + "))";
    const std::string kept_identity =
        "NOT EXISTS (SELECT 1 FROM added n WHERE n.SiteID = r.SiteID AND n.CATRSys = r.CATRSys"
        " AND n.TrType IS NOT DISTINCT FROM r.TrType)";
    return "IF TG_OP = 'INSERT' THEN " + note("added", "") + "; ELSIF TG_OP = 'DELETE' THEN " +
           note("removed", "") + "; ELSE " + note("removed", kept_identity) + "; " +
           note("added", unchanged) + "; END IF;";
}

std::vector<std::string> ServerStatements() {
    // The header's row trigger of earlier versions gives way to its statement triggers.
    std::vector<std::string> out = {
        "DROP TRIGGER IF EXISTS catrhdr_bank_changes ON CATRHDR",
        "DROP FUNCTION IF EXISTS catrhdr_bank_changes()",
        ServerStatementTriggers("catrhdr_bank_notes", "CATRHDR", ServerHeaderNotes())};
    for (const Table& t : kTables) {
        if (t.note == NoteHeader) continue;
        std::string name = std::string(t.name) + "_bank_changes";
        for (char& c : name) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        // PL/pgSQL reads new and old as NEW and OLD; a delete has no NEW, an insert no OLD.
        const std::string body = "IF TG_OP = 'DELETE' THEN " + t.note("old", "") +
                                 "; ELSIF TG_OP = 'INSERT' THEN " + t.note("new", "") + "; ELSIF " +
                                 ChangeCounts(t, true) + " THEN " +
                                 NoteChange(t, "IS DISTINCT FROM") + "; END IF;";
        out.push_back(ServerRowTrigger(
            name, std::string("AFTER INSERT OR DELETE OR UPDATE OF ") + t.columns, t.name, body));
    }
    return out;
}

}  // namespace

std::vector<std::string> ReconciliationChangeStatements(Engine engine) {
    return engine == Engine::Postgres ? ServerStatements() : SqliteStatements();
}

}  // namespace cb::db
