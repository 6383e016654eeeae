// The bank-loan routines, on the caller's connection inside the routine's transaction. Amounts
// are added as Decimals, never summed by the engine in floating point.
#include "platform/db/cash_routines.h"

#include <mutex>
#include <string>
#include <variant>
#include <vector>

#include "platform/db/routines.h"
#include "platform/db/sqlite_amounts.h"
#include "platform/runtime/decimal.h"

namespace cb::db {

namespace {

// An amount in the form the engine keeps it exactly (sqlite_amounts.h, AmountParameter).
SqlValue AmountSql(Decimal d) {
    return AmountParameter(d);
}

// The number is the 1-based place of the value in the vector sent with the statement: P(db, 2)
// gives "$2" or "?2" and takes the vector's second value. Adding or moving a value means
// renumbering the calls that follow it.
std::string P(const Connection& db, int n) {
    return (db.engine() == Engine::Postgres ? "$" : "?") + std::to_string(n);
}

// The applied credit of the account; nullopt with `error` set when it cannot be read exactly.
std::optional<Decimal> Applied(Connection& db, std::int64_t account, Status& error) {
    Rows rows;
    error = db.Query("SELECT \"ProposedAmount\" FROM \"QYPROJECTS\" WHERE \"BankLoanAccount\" = " +
                         P(db, 1) + " AND \"ThirdPartyFinancing\" = 1",
                     std::vector<SqlValue>{account}, rows);
    if (!error.ok()) return std::nullopt;
    // An account with no financed project skips the loop and returns this starting total, so
    // having no rows is an answer and not an error.
    Decimal total;
    for (const auto& r : rows.rows) {
        AmountRead a = AmountFromSql(r[0]);
        // An amount that cannot be read and a sum that does not fit both end as nullopt here. The
        // total is given up as a whole, since a partial one would understate the applied credit.
        std::optional<Decimal> sum = a.amount ? Decimal::TryAdd(total, *a.amount) : std::nullopt;
        if (!sum) {
            // An empty a.error means the amount itself was read, so the addition is what failed.
            error =
                Status::Error("CA_PFCLApplied: " +
                              (a.error.empty() ? std::string("the total is too large") : a.error));
            return std::nullopt;
        }
        total = *sum;
    }
    return total;
}

Status PFCLApplied(RoutineCall& call) {
    const std::optional<std::int64_t> account = WholeNumber(call.Arg(0));
    if (!account) return Status::Error("CA_PFCLApplied: the account must be a number");
    Status status;
    const std::optional<Decimal> applied = Applied(call.db, *account, status);
    // Applied returns nullopt only after setting its error, so status is a failure here and never
    // an accidental success without a result.
    if (!applied) return status;
    call.Return(AmountSql(*applied));
    return {};
}

Status PFCLRemainMaster(RoutineCall& call) {
    const std::optional<std::int64_t> account = WholeNumber(call.Arg(0));
    if (!account) return Status::Error("CA_PFCLRemainMaster: the account must be a number");
    // The limit is read before the projects are queried, so an unreadable one is refused without a
    // trip to the database.
    const AmountRead limit = AmountFromSql(call.Arg(1));
    if (!limit.amount) return Status::Error("CA_PFCLRemainMaster: " + limit.error);
    Status status;
    const std::optional<Decimal> applied = Applied(call.db, *account, status);
    if (!applied) return status;
    // With a limit of 1000 and projects of 400 and 250, the result is 350. Nothing stops it at
    // zero: projects of 1200 in all give -200.
    const std::optional<Decimal> remain = Decimal::TrySub(*limit.amount, *applied);
    if (!remain) return Status::Error("CA_PFCLRemainMaster: the remaining credit is too large");
    call.Return(AmountSql(*remain));
    return {};
}

Status InsertProjectFinHistory(RoutineCall& call) {
    const std::optional<std::int64_t> session = WholeNumber(call.Arg(0));
    const std::optional<std::int64_t> account = WholeNumber(call.Arg(1));
    if (!session || !account)
        return Status::Error("CA_InsertProjectFinHistory: session and account must be numbers");
    Connection& db = call.db;
    // The filter is the one Applied uses, so the rows written are those whose amounts make up the
    // applied credit. The LEFT JOIN keeps a project whose account has no GLCOA row, with an empty
    // currency. ProposedAmount goes from column to column inside the engine, without passing
    // through Decimal. No matching project writes nothing and still succeeds, and earlier rows of
    // the session are not removed.
    return db.Exec(
        "INSERT INTO \"CACASHACCOUNTS_PROJECTFINHISTORY\" (\"SessionID\", \"BankLoanAcc\", "
        "\"TRNo\", \"ProjectID\","
        " \"TRDate\", \"Type\", \"CurrencyID\", \"Amount\", \"CurrencyLoan\", \"LoanAmount\", "
        "\"ARAmount\")"
        " SELECT " +
            P(db, 1) +
            ", p.\"BankLoanAccount\", coalesce(p.\"BankDisbDocNo\", ''), p.\"ProjectID\","
            " coalesce(p.\"LoanStartDate\", p.\"ProposalDate\"), 'Loan', "
            "coalesce(g.\"CurrencyID\", ''),"
            " p.\"ProposedAmount\", coalesce(g.\"CurrencyID\", ''), p.\"ProposedAmount\", 0"
            " FROM \"QYPROJECTS\" p LEFT JOIN \"GLCOA\" g ON g.\"COAID\" = p.\"BankLoanAccount\""
            " WHERE p.\"BankLoanAccount\" = " +
            P(db, 2) + " AND p.\"ThirdPartyFinancing\" = 1",
        std::vector<SqlValue>{*session, *account});
}

// The loan a project still has to give: its proposed amount less the amounts of its other
// lines on bank disbursements that are not void. The line asked about is left out, so its own
// amount may be entered up to the balance again.
Status PFProjectLoanBalance(RoutineCall& call) {
    const char* name = "CA_PFProjectLoanBalance";
    const std::string project = ValueText(call.Arg(0));
    const std::string site = ValueText(call.Arg(1));
    const std::optional<std::int64_t> voucher = WholeNumber(call.Arg(2));
    const std::optional<std::int64_t> line = WholeNumber(call.Arg(3));
    if (!voucher || !line)
        return Status::Error(std::string(name) + ": the voucher and line must be numbers");
    Connection& db = call.db;
    Rows proposed;
    if (Status s = db.Query(
            "SELECT \"ProposedAmount\" FROM \"QYPROJECTS\" WHERE \"ProjectID\" = " + P(db, 1),
            std::vector<SqlValue>{project}, proposed);
        !s.ok())
        return s;
    // Without the project there is no amount to start from, and a zero balance would look like a
    // loan fully given.
    if (proposed.rows.empty()) return Status::Error(std::string(name) + ": no project " + project);
    const AmountRead start = AmountFromSql(proposed.rows[0][0]);
    if (!start.amount) return Status::Error(std::string(name) + ": " + start.error);
    Rows lines;
    // A line is left out only when site, voucher and line all match, so the same line number in
    // another voucher still counts. For a line not stored yet nothing matches and every stored
    // line is subtracted. A null Void_ counts as not void.
    if (Status s = db.Query(
            "SELECT d.\"Amount\" FROM \"CATRDTL\" d JOIN \"CATRHDR\" h ON h.\"SiteID\" = "
            "d.\"SiteID\" AND h.\"CATRSys\" = d.\"CATRSys\" WHERE d.\"ProjectID\" = " +
                P(db, 1) + " AND h.\"DocType\" = '4' AND coalesce(h.\"Void_\", 0) = 0" +
                " AND NOT (d.\"SiteID\" = " + P(db, 2) + " AND d.\"CATRSys\" = " + P(db, 3) +
                " AND d.\"CA_DetSys\" = " + P(db, 4) + ")",
            std::vector<SqlValue>{project, site, *voucher, *line}, lines);
        !s.ok())
        return s;
    // With 1000 proposed, other lines of 200 and 100, and the asked line stored at 300, the
    // balance is 700. The 300 is not subtracted, and lines beyond the proposed amount take the
    // balance below zero.
    Decimal balance = *start.amount;
    for (const auto& r : lines.rows) {
        const AmountRead a = AmountFromSql(r[0]);
        const std::optional<Decimal> rest =
            a.amount ? Decimal::TrySub(balance, *a.amount) : std::nullopt;
        if (!rest) {
            return Status::Error(
                std::string(name) + ": " +
                (a.error.empty() ? std::string("the balance is too large") : a.error));
        }
        balance = *rest;
    }
    call.Return(AmountSql(balance));
    return {};
}

}  // namespace

void RegisterCashRoutines() {
    static std::once_flag once;
    // A thread that arrives during the first call waits for it to finish, so whoever returns from
    // here finds all four names registered. The functions are local to this source, which makes
    // these names the way other code reaches them.
    std::call_once(once, [] {
        RegisterRoutine("CA_PFCLApplied", PFCLApplied);
        RegisterRoutine("CA_PFCLRemainMaster", PFCLRemainMaster);
        RegisterRoutine("CA_InsertProjectFinHistory", InsertProjectFinHistory);
        RegisterRoutine("CA_PFProjectLoanBalance", PFProjectLoanBalance);
    });
}

}  // namespace cb::db
