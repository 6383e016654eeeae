// The deposit routines and the one-deposit rule. Both routines count rows, so the form can
// refuse on any non-zero answer; the rule is a trigger so that no path (a form, a wizard, a
// statement typed elsewhere) puts a check on two live deposits.
#include "platform/db/deposit_routines.h"

#include <mutex>
#include <string>
#include <vector>

#include "platform/db/routines.h"
#include "platform/runtime/text.h"

namespace cb::db {

namespace {

// Shared by both engines' triggers, where it is pasted into a quoted SQL literal. Keep it free of
// apostrophes, and of percent signs, which RAISE EXCEPTION reads as placeholders.
constexpr const char* kTwiceDeposited = "The check is already on another deposit.";

// Another live deposit row of the check `r` (new / NEW), the row `old` itself left out.
std::string OtherDeposit(const std::string& r, const std::string& old) {
    std::string sql =
        "EXISTS (SELECT 1 FROM CACHECKDTL d JOIN CATRHDR h ON h.SiteID = d.SiteID AND h.CATRSys "
        "= d.CATRSys WHERE d.ChkNo = " +
        r + ".ChkNo AND d.TransID = 5 AND coalesce(h.Void_, 0) = 0";
    // An update finds the row's stored form still in the table. Without this exclusion, changing
    // any column of a deposit row would make it clash with itself. An insert has no old row and
    // passes an empty name.
    if (!old.empty()) {
        sql += " AND NOT (d.SiteID = " + old + ".SiteID AND d.CATRSys = " + old +
               ".CATRSys AND d.CA_DetSys = " + old + ".CA_DetSys AND d.ChkNo = " + old + ".ChkNo)";
    }
    return sql + ")";
}

// SQLite gets one trigger for inserts and one for updates, since old exists in the second alone.
// ABORT undoes the whole refused statement. With IF NOT EXISTS a trigger already present keeps its
// text, so an edit here does not reach such a database.
std::vector<std::string> SqliteStatements() {
    const std::string refuse =
        std::string(" BEGIN SELECT RAISE(ABORT, '") + kTwiceDeposited + "'); END";
    return {
        "CREATE TRIGGER IF NOT EXISTS CACHECKDTL_ONE_DEPOSIT BEFORE INSERT ON CACHECKDTL FOR "
        "EACH ROW WHEN new.TransID = 5 AND " +
            OtherDeposit("new", "") + refuse,
        "CREATE TRIGGER IF NOT EXISTS CACHECKDTL_ONE_DEPOSIT_CHANGED BEFORE UPDATE ON CACHECKDTL "
        "FOR EACH ROW WHEN new.TransID = 5 AND " +
            OtherDeposit("new", "old") + refuse,
    };
}

// One text creates the function first and then the trigger that names it. RETURN NEW is needed: a
// BEFORE trigger that returns null makes the server skip the row silently.
std::vector<std::string> ServerStatements() {
    return {
        "CREATE OR REPLACE FUNCTION cacheckdtl_one_deposit() RETURNS trigger LANGUAGE plpgsql AS "
        "$$ BEGIN IF NEW.TransID = 5 AND ((TG_OP = 'INSERT' AND " +
        OtherDeposit("NEW", "") + ") OR (TG_OP = 'UPDATE' AND " + OtherDeposit("NEW", "OLD") +
        ")) THEN RAISE EXCEPTION '" + kTwiceDeposited +
        "'; END IF; RETURN NEW; END $$; CREATE OR REPLACE TRIGGER cacheckdtl_one_deposit BEFORE "
        "INSERT OR UPDATE ON CACHECKDTL FOR EACH ROW EXECUTE FUNCTION cacheckdtl_one_deposit()"};
}

// The count `sql` gives for the voucher (?1 the site, ?2 the voucher number).
Status CountFor(RoutineCall& call, const char* routine, const char* sql) {
    if (call.args.size() < 2)
        return Status::Error(std::string(routine) +
                             ": the site and the voucher number are required");
    const auto sys = WholeNumber(call.Arg(1));
    if (!sys) return Status::Error(std::string(routine) + ": the voucher number is not a number");
    const std::vector<SqlValue> params = {ClipCopy(ValueText(call.Arg(0))), *sys};
    Rows rows;
    if (Status s = call.db.Query(sql, params, rows, 1); !s.ok()) return s;
    const SqlValue v =
        rows.rows.empty() || rows.rows.front().empty() ? SqlValue{} : rows.rows.front().front();
    // No row, or a value that is not a whole number, is returned as 0.
    call.Return(WholeNumber(v).value_or(0));
    return Status::Ok();
}

// Counts the voucher's checks that have a TransID 7 row on another voucher that is not void.
// DISTINCT counts a check once even when two such rows match it.
Status CheckReject(RoutineCall& call) {
    return CountFor(call, "CA_CheckReject",
                    "SELECT count(DISTINCT mine.ChkNo) FROM CACHECKDTL mine JOIN CACHECKDTL back "
                    "ON back.ChkNo = mine.ChkNo AND back.TransID = 7 JOIN CATRHDR h ON h.SiteID "
                    "= back.SiteID AND h.CATRSys = back.CATRSys AND coalesce(h.Void_, 0) = 0 "
                    "WHERE mine.SiteID = ?1 AND mine.CATRSys = ?2 AND NOT (back.SiteID = "
                    "mine.SiteID AND back.CATRSys = mine.CATRSys)");
}

// Counts allocations, not lines: two lines with the same TRNo count an allocation once. Blank
// numbers are left out so that they cannot match allocations with a blank TrNo.
Status CheckReturnAllocation(RoutineCall& call) {
    return CountFor(call, "CA_CheckReturnAllocation",
                    "SELECT count(*) FROM RPPMTALLOCATION a WHERE a.TrNo IN (SELECT d.TRNo FROM "
                    "CATRDTL d WHERE d.SiteID = ?1 AND d.CATRSys = ?2 AND coalesce(d.TRNo, '') "
                    "<> '')");
}

}  // namespace

// The statements can be run again on a database that already has the triggers.
std::vector<std::string> DepositSchemaStatements(Engine engine) {
    if (engine == Engine::Postgres) return ServerStatements();
    if (engine == Engine::Sqlite) return SqliteStatements();
    return {};
}

void RegisterDepositRoutines() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterRoutine("CA_CheckReject", CheckReject);
        RegisterRoutine("CA_CheckReturnAllocation", CheckReturnAllocation);
    });
}

}  // namespace cb::db
