// The voucher routines keep three things true: a voucher's approval rows are those of the
// detail row in force and are never replaced once one is approved; the header's Approved is
// what its rows give under that rule; a posted voucher has exactly one ledger journal, under
// its own number, and a check that cannot be made refuses instead of passing. A change of a
// voucher's state is decided on the voucher as stored when it is written, never on what a
// window showed, and a voucher is never void and approved at once.
// Every value reaches SQL as a bound parameter.
#include "platform/db/voucher_routines.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/db/check_routines.h"
#include "platform/db/period_routines.h"
#include "platform/db/routines.h"
#include "platform/db/sqlite_amounts.h"
#include "platform/db/trigger_text.h"
#include "platform/runtime/date_time.h"
#include "platform/runtime/decimal.h"
#include "platform/runtime/text.h"

namespace cb::db {

namespace {

// --- Argument and value helpers ------------------------------------------------------------

std::optional<Decimal> AmountOf(const SqlValue& v) {
    if (const auto* i = std::get_if<std::int64_t>(&v)) return Decimal::TryFromInt(*i);
    if (const auto* d = std::get_if<double>(&v)) return Decimal::TryFromDouble(*d);
    if (const auto* s = std::get_if<std::string>(&v)) return Decimal::TryParse(Clip(*s));
    if (std::holds_alternative<std::monostate>(v)) return Decimal();
    return std::nullopt;
}

// An amount in the form the engine keeps it exactly (sqlite_amounts.h, AmountParameter).
SqlValue AmountValue(Decimal d) {
    return AmountParameter(d);
}

Status ArgError(const char* routine, const char* what) {
    return Status::Error(std::string(routine) + ": " + what);
}

// The voucher key of arguments 0 and 1.
struct VoucherKey {
    std::string site;
    std::int64_t sys = 0;
    std::vector<SqlValue> params() const { return {site, sys}; }
};

Status ReadKey(RoutineCall& call, const char* routine, VoucherKey& key) {
    if (call.args.size() < 2)
        return ArgError(routine, "the site and the voucher number are required");
    key.site = ClipCopy(ValueText(call.Arg(0)));
    auto sys = WholeNumber(call.Arg(1));
    if (!sys) return ArgError(routine, "the voucher number is not a number");
    key.sys = *sys;
    return Status::Ok();
}

// One value of a one-row query; `found` false when there is no row.
Status QueryValue(Connection& db, std::string_view sql, std::span<const SqlValue> params,
                  SqlValue& out, bool* found = nullptr) {
    Rows rows;
    if (Status s = db.Query(sql, params, rows, 1); !s.ok()) return s;
    if (found) *found = !rows.rows.empty();
    out = rows.rows.empty() || rows.rows.front().empty() ? SqlValue{} : rows.rows.front().front();
    return Status::Ok();
}

// One value of a one-row query over the voucher the call names by its first two arguments.
Status VoucherValue(RoutineCall& call, const char* routine, std::string_view sql, SqlValue& out) {
    VoucherKey key;
    if (Status s = ReadKey(call, routine, key); !s.ok()) return s;
    return QueryValue(call.db, sql, key.params(), out);
}

// The header as the routines need it.
struct Header {
    bool found = false;
    std::string tr_no, tr_type, doc_type, entity;
    std::int64_t period = 0, approved = 0, posted = 0, void_ = 0;
    std::string tr_date;
    std::string remarks;
};

Status ReadHeader(Connection& db, const VoucherKey& key, Header& h) {
    Rows rows;
    const auto params = key.params();
    if (Status s = db.Query(
            "SELECT TrNo, TrType, DocType, EntityID, PeriodID, Approved, Posted, Void_, TrDate,"
            " HdrRemarks FROM CATRHDR WHERE SiteID = ?1 AND CATRSys = ?2",
            params, rows, 1);
        !s.ok()) {
        return s;
    }
    h.found = !rows.rows.empty();
    if (!h.found) return Status::Ok();
    const auto& r = rows.rows.front();
    h.tr_no = ValueText(r[0]);
    h.tr_type = ValueText(r[1]);
    h.doc_type = ValueText(r[2]);
    h.entity = ValueText(r[3]);
    h.period = WholeNumber(r[4]).value_or(0);
    h.approved = WholeNumber(r[5]).value_or(0);
    h.posted = WholeNumber(r[6]).value_or(0);
    h.void_ = WholeNumber(r[7]).value_or(0);
    h.tr_date = ValueText(r[8]);
    h.remarks = ValueText(r[9]);
    return Status::Ok();
}

Status NotFound(const char* routine, const VoucherKey& key) {
    return Status::Error(std::string(routine) + ": voucher " + std::to_string(key.sys) +
                         " of site " + key.site + " not found");
}

bool IsTemporaryNumber(std::string_view number) {
    return !number.empty() && number.front() == ':';
}

// --- The approval rule ------------------------------------------------------------------------

// The detail row in force: the one of the type's approval set and the module whose range holds
// the currency-1 total; of several, the one that starts highest. ?1 type, ?2 total, ?3 module.
constexpr const char* kRuleForTypeSql =
    "SELECT d.PK, d.Sequential_, d.Group_, d.Partial_, d.Minimal_ FROM CATRTYPE t"
    " JOIN QYAPPROVALSETDTL d ON d.AppSetID = t.AppSetID"
    " WHERE t.TrType = ?1 AND t.AppSetID <> '' AND (d.Module = ?3 OR d.Module = '')"
    " AND ?2 >= d.AmountFrom AND (d.AmountTo = 0 OR ?2 <= d.AmountTo)"
    " ORDER BY d.AmountFrom DESC, d.PK LIMIT 1";

// The same for a stored voucher: its type and the total of its lines' Amount1.
// ?1 site, ?2 voucher, ?3 module.
constexpr const char* kRuleForVoucherSql =
    "SELECT d.PK, d.Sequential_, d.Group_, d.Partial_, d.Minimal_ FROM CATRHDR h"
    " JOIN CATRTYPE t ON t.TrType = h.TrType"
    " JOIN QYAPPROVALSETDTL d ON d.AppSetID = t.AppSetID"
    " WHERE h.SiteID = ?1 AND h.CATRSys = ?2 AND t.AppSetID <> '' AND (d.Module = ?3 OR d.Module = "
    "'')"
    " AND (SELECT coalesce(sum(l.Amount1), 0) FROM CATRDTL l WHERE l.SiteID = h.SiteID AND "
    "l.CATRSys = h.CATRSys)"
    " BETWEEN d.AmountFrom AND (CASE WHEN d.AmountTo = 0 THEN 9e18 ELSE d.AmountTo END)"
    " ORDER BY d.AmountFrom DESC, d.PK LIMIT 1";

constexpr const char* kStepsSql =
    "SELECT ApproverNo, GroupNo, Approved FROM CATRHDRAPPROVAL WHERE SiteID = ?1 AND CATRSys = ?2";

ApprovalRule RuleOfRow(const std::vector<SqlValue>& r) {
    ApprovalRule rule;
    rule.sequential = WholeNumber(r[1]).value_or(0) == 1;
    rule.by_groups = WholeNumber(r[2]).value_or(0) != 0;
    rule.partial = WholeNumber(r[3]).value_or(0) == 1;
    rule.minimal = WholeNumber(r[4]).value_or(0);
    return rule;
}

Status RuleForVoucher(Connection& db, const VoucherKey& key, const std::string& module,
                      std::int64_t& pk, ApprovalRule& rule) {
    Rows rows;
    const std::vector<SqlValue> params{key.site, key.sys, module};
    if (Status s = db.Query(kRuleForVoucherSql, params, rows, 1); !s.ok()) return s;
    pk = 0;
    rule = ApprovalRule{};
    if (rows.rows.empty()) return Status::Ok();
    pk = WholeNumber(rows.rows.front()[0]).value_or(0);
    rule = RuleOfRow(rows.rows.front());
    return Status::Ok();
}

// --- The SQL function of the triggers (runs inside the statement that fired them) ----------

class Statement {
  public:
    Statement(sqlite3* db, const char* sql) {
        rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool ok() const { return rc_ == SQLITE_OK; }
    sqlite3_stmt* get() const { return stmt_; }

  private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_ = SQLITE_OK;
};

void VoucherApprovedFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    sqlite3* db = sqlite3_context_db_handle(ctx);
    auto bind_key = [&](sqlite3_stmt* s) {
        sqlite3_bind_value(s, 1, argv[0]);
        sqlite3_bind_value(s, 2, argv[1]);
    };
    // 1. The rows; none: nothing to derive.
    Statement steps_sql(db, kStepsSql);
    if (!steps_sql.ok()) {
        sqlite3_result_error(ctx, sqlite3_errmsg(db), -1);
        return;
    }
    bind_key(steps_sql.get());
    std::vector<ApprovalStep> steps;
    int rc;
    while ((rc = sqlite3_step(steps_sql.get())) == SQLITE_ROW) {
        steps.push_back({sqlite3_column_int64(steps_sql.get(), 0),
                         sqlite3_column_int64(steps_sql.get(), 1),
                         sqlite3_column_int64(steps_sql.get(), 2) == 1});
    }
    if (rc != SQLITE_DONE) {
        sqlite3_result_error(ctx, sqlite3_errmsg(db), -1);
        return;
    }
    if (steps.empty()) {
        sqlite3_result_null(ctx);
        return;
    }
    // 2. The rule in force (none: every approver must approve, in any order).
    Statement rule_sql(db, kRuleForVoucherSql);
    if (!rule_sql.ok()) {
        sqlite3_result_error(ctx, sqlite3_errmsg(db), -1);
        return;
    }
    bind_key(rule_sql.get());
    sqlite3_bind_text(rule_sql.get(), 3, "CA", -1, SQLITE_STATIC);
    ApprovalRule rule;
    rc = sqlite3_step(rule_sql.get());
    if (rc == SQLITE_ROW) {
        rule.sequential = sqlite3_column_int64(rule_sql.get(), 1) == 1;
        rule.by_groups = sqlite3_column_int64(rule_sql.get(), 2) != 0;
        rule.partial = sqlite3_column_int64(rule_sql.get(), 3) == 1;
        rule.minimal = sqlite3_column_int64(rule_sql.get(), 4);
    } else if (rc != SQLITE_DONE) {
        sqlite3_result_error(ctx, sqlite3_errmsg(db), -1);
        return;
    }
    sqlite3_result_int(ctx, ApprovedByRule(rule, steps) ? 1 : 0);
}

// --- Routines -----------------------------------------------------------------------------

Status CheckApproval(RoutineCall& call) {
    VoucherKey key;
    if (Status s = ReadKey(call, "CATrHdr_CheckApproval", key); !s.ok()) return s;
    Header h;
    if (Status s = ReadHeader(call.db, key, h); !s.ok()) return s;
    if (!h.found) return NotFound("CATrHdr_CheckApproval", key);
    // The rule and the rows read here and the rule applied in C++, so the routine derives the
    // flag on every engine (SQLite's triggers do the same after each row's change).
    Rows rows;
    if (Status s = call.db.Query(kStepsSql, key.params(), rows); !s.ok()) return s;
    if (rows.rows.empty()) return Status::Ok();
    std::vector<ApprovalStep> steps;
    for (const auto& r : rows.rows) {
        steps.push_back({WholeNumber(r[0]).value_or(0), WholeNumber(r[1]).value_or(0),
                         WholeNumber(r[2]).value_or(0) == 1});
    }
    std::int64_t pk = 0;
    ApprovalRule rule;
    if (Status s = RuleForVoucher(call.db, key, "CA", pk, rule); !s.ok()) return s;
    const std::vector<SqlValue> update{std::int64_t{ApprovedByRule(rule, steps) ? 1 : 0}, key.site,
                                       key.sys};
    return call.db.Exec("UPDATE CATRHDR SET Approved = ?1 WHERE SiteID = ?2 AND CATRSys = ?3",
                        update);
}

Status CreateApproval(RoutineCall& call) {
    const char* name = "CACreate_CATRHdr_Approval";
    // 1. Arguments: the voucher, its type and its currency-1 total.
    VoucherKey key;
    if (Status s = ReadKey(call, name, key); !s.ok()) return s;
    const std::string type = ClipCopy(ValueText(call.Arg(2)));
    auto total = AmountOf(call.Arg(3));
    if (!total) return ArgError(name, "the total is not an amount");
    // 2. The voucher must exist and its approval must not have begun: rows of which one is
    // approved are never replaced, so an approval is never lost to a rebuild.
    Header h;
    if (Status s = ReadHeader(call.db, key, h); !s.ok()) return s;
    if (!h.found) return NotFound(name, key);
    SqlValue begun;
    if (Status s = QueryValue(call.db,
                              "SELECT count(*) FROM CATRHDRAPPROVAL WHERE SiteID = ?1 AND CATRSys "
                              "= ?2 AND Approved = 1",
                              key.params(), begun);
        !s.ok())
        return s;
    if (h.approved == 1 || WholeNumber(begun).value_or(1) != 0) {
        return Status::Error(std::string(name) + ": the approval of voucher " + h.tr_no +
                             " has begun; its approval rows are kept");
    }
    // 3. The detail row in force for the type and total, and its approvers.
    Rows rule;
    const std::vector<SqlValue> rule_params{type, AmountValue(*total), std::string("CA")};
    if (Status s = call.db.Query(kRuleForTypeSql, rule_params, rule, 1); !s.ok()) return s;
    // 4. The rows again: one per approver, none approved.
    if (Status s = call.db.Exec("DELETE FROM CATRHDRAPPROVAL WHERE SiteID = ?1 AND CATRSys = ?2",
                                key.params());
        !s.ok())
        return s;
    if (rule.rows.empty()) return Status::Ok();
    const SqlValue pk = rule.rows.front()[0];
    const std::vector<SqlValue> insert_params{key.site, key.sys, pk};
    return call.db.Exec(
        "INSERT INTO CATRHDRAPPROVAL (SiteID, CATRSys, ApproverNo, ApproverID, Approved, GroupNo, "
        "ApprovedDate)"
        " SELECT ?1, ?2, ApproverNo, ApproverID, 0, GroupNo, NULL FROM QYAPPROVALSETUSERS WHERE PK "
        "= ?3",
        insert_params);
}

Status GetPkApproval(RoutineCall& call) {
    VoucherKey key;
    if (Status s = ReadKey(call, "GetPK_Approval", key); !s.ok()) return s;
    std::string module = ClipCopy(ValueText(call.Arg(2)));
    if (module.empty()) module = "CA";
    std::int64_t pk = 0;
    ApprovalRule rule;
    if (Status s = RuleForVoucher(call.db, key, module, pk, rule); !s.ok()) return s;
    call.Return(pk);
    return Status::Ok();
}

// 1 when no approval row of the voucher matches `rows` (a condition on the group number ?3):
// the group-order test both approval directions make.
Status NoApprovalRowsWhere(RoutineCall& call, const char* name, int group_arg, const char* rows) {
    VoucherKey key;
    if (Status s = ReadKey(call, name, key); !s.ok()) return s;
    auto group = WholeNumber(call.Arg(group_arg));
    if (!group) return ArgError(name, "the group number is not a number");
    std::vector<SqlValue> params = key.params();
    params.push_back(*group);
    SqlValue count;
    if (Status s = QueryValue(
            call.db,
            std::string(
                "SELECT count(*) FROM CATRHDRAPPROVAL WHERE SiteID = ?1 AND CATRSys = ?2 AND ") +
                rows,
            params, count);
        !s.ok())
        return s;
    call.Return(std::int64_t{WholeNumber(count).value_or(1) == 0 ? 1 : 0});
    return Status::Ok();
}

// 1 when every row of a lower group is approved (the voucher's earlier groups are done).
constexpr const char* kOpenLowerGroup = "GroupNo < ?3 AND Approved <> 1";
Status AllowedToApprove(RoutineCall& call) {
    return NoApprovalRowsWhere(call, "QY_AllowedToApprove", 4, kOpenLowerGroup);
}

// 1 when no row of a higher group is approved (the later groups have taken theirs back).
constexpr const char* kApprovedHigherGroup = "GroupNo > ?3 AND Approved = 1";
Status AllowedToUnapprove(RoutineCall& call) {
    return NoApprovalRowsWhere(call, "QY_AllowedToUnapprove", 3, kApprovedHigherGroup);
}

constexpr const char* kApprovedRowsSql =
    "SELECT count(*) FROM CATRHDRAPPROVAL WHERE SiteID = ?1 AND CATRSys = ?2 AND Approved = 1";

Status DetailApproved(RoutineCall& call) {
    SqlValue any;
    if (Status s = VoucherValue(call, "GETDETAILAPPROVED", kApprovedRowsSql, any); !s.ok())
        return s;
    call.Return(std::int64_t{WholeNumber(any).value_or(1) != 0 ? 1 : 0});
    return Status::Ok();
}

// The lines whose contra list asks for payment allocation and which are not allocated in full.
constexpr const char* kShortAllocationsSql =
    "SELECT count(*) FROM CATRDTL d JOIN CACONTRAACCLIST l ON l.ListID = d.ListID"
    " WHERE d.SiteID = ?1 AND d.CATRSys = ?2 AND l.PmtAlloc_ = 1"
    " AND round(coalesce((SELECT sum(a.Amount) FROM RPPMTALLOCATION a WHERE a.SiteID = d.SiteID"
    " AND a.CATRSys = d.CATRSys AND a.CA_DetSys = d.CA_DetSys), 0), 4) <> round(d.Amount, 4)";

// 1 when every line whose contra list asks for payment allocation is allocated in full.
Status CheckPmtAllocation(RoutineCall& call) {
    SqlValue short_lines;
    if (Status s = VoucherValue(call, "CA_CheckPmtAllocation", kShortAllocationsSql, short_lines);
        !s.ok())
        return s;
    call.Return(std::int64_t{WholeNumber(short_lines).value_or(1) == 0 ? 1 : 0});
    return Status::Ok();
}

// The first line (by number) of an account that needs a split whose split of some required
// group does not add up to the line's amount; 0 when every split adds up.
constexpr const char* kUnevenSplitSql =
    "SELECT min(d.CA_DetSys) FROM CATRDTL d JOIN GLCOACC g ON g.COAID = d.COAID"
    " WHERE d.SiteID = ?1 AND d.CATRSys = ?2"
    " AND round(coalesce((SELECT sum(c.Amount) FROM CATRCCDTL c WHERE c.SiteID = d.SiteID"
    " AND c.CATRSys = d.CATRSys AND c.CA_DetSys = d.CA_DetSys AND c.CC_No = g.CC_No), 0), 4)"
    " <> round(d.Amount, 4)";

Status CheckCC(RoutineCall& call) {
    SqlValue line;
    if (Status s = VoucherValue(call, "CATRHdr_CheckCC", kUnevenSplitSql, line); !s.ok()) return s;
    call.Return(WholeNumber(line).value_or(0));
    return Status::Ok();
}

// The lines without an account, or with one the chart does not hold, and the type's cash
// account when the chart lacks it.
constexpr const char* kMissingAccountsSql =
    "SELECT (SELECT count(*) FROM CATRDTL d WHERE d.SiteID = ?1 AND d.CATRSys = ?2"
    " AND (coalesce(d.COAID, 0) = 0 OR NOT EXISTS (SELECT 1 FROM GLCOA a WHERE a.COAID = d.COAID)))"
    " + (SELECT count(*) FROM CATRHDR h LEFT JOIN CATRTYPE t ON t.TrType = h.TrType"
    " WHERE h.SiteID = ?1 AND h.CATRSys = ?2"
    " AND NOT EXISTS (SELECT 1 FROM GLCOA a WHERE a.COAID = t.COAID AND coalesce(t.COAID, 0) <> "
    "0))";

Status CheckCOAID(RoutineCall& call) {
    SqlValue missing;
    if (Status s = VoucherValue(call, "CA_CheckCOAID", kMissingAccountsSql, missing); !s.ok())
        return s;
    call.Return(WholeNumber(missing).value_or(1));
    return Status::Ok();
}

std::string Flip(const std::string& dc) {
    return dc == "D" ? "C" : "D";
}

// The write of a state change tested just before it in the same transaction repeats the
// test in its WHERE and must have changed its one row: a writer that took no lock may have
// changed the voucher in between, and then nothing of the routine stays.
Status ChangedOne(Connection& db, const char* routine) {
    if (db.Changes() == 1) return Status::Ok();
    return Status::Error(std::string(routine) + ": the voucher changed while it was written");
}

Status ManualPost(RoutineCall& call) {
    const char* name = "CA_ManualPost";
    // 1. Arguments and the voucher: approved, not posted, not void, with its number.
    VoucherKey key;
    if (Status s = ReadKey(call, name, key); !s.ok()) return s;
    const std::string login = ClipCopy(ValueText(call.Arg(2)));
    const std::string batch = ClipCopy(ValueText(call.Arg(3)));
    Connection& db = call.db;
    Header h;
    if (Status s = ReadHeader(db, key, h); !s.ok()) return s;
    if (!h.found) return NotFound(name, key);
    // A closed period takes no change: a post racing a close ends before it or is refused.
    if (Status s = PeriodOpenForChange(db, name, h.period); !s.ok()) return s;
    const std::string number = ClipCopy(h.tr_no);
    if (h.posted != 0)
        return Status::Error(std::string(name) + ": voucher " + number + " is posted already");
    if (h.void_ != 0) return Status::Error(std::string(name) + ": voucher " + number + " is void");
    if (h.approved != 1)
        return Status::Error(std::string(name) + ": voucher " + number + " is not approved");
    if (number.empty() || IsTemporaryNumber(number)) {
        return Status::Error(std::string(name) + ": the voucher has no number yet");
    }
    // 2. Every account known, and no journal of that number yet.
    SqlValue missing;
    if (Status s = QueryValue(db, kMissingAccountsSql, key.params(), missing); !s.ok()) return s;
    if (WholeNumber(missing).value_or(1) != 0) {
        return Status::Error(std::string(name) + ": an account of voucher " + number +
                             " is missing");
    }
    SqlValue cash_account, cash_currency;
    {
        Rows rows;
        const std::vector<SqlValue> p{h.tr_type};
        if (Status s = db.Query(
                "SELECT t.COAID, a.CurrencyID FROM CATRTYPE t JOIN GLCOA a ON a.COAID = t.COAID"
                " WHERE t.TrType = ?1",
                p, rows, 1);
            !s.ok())
            return s;
        if (rows.rows.empty())
            return Status::Error(std::string(name) + ": the type " + h.tr_type + " is missing");
        cash_account = rows.rows.front()[0];
        cash_currency = rows.rows.front()[1];
    }
    // 3. The journal: a voucher's own journal carries its number.
    const std::vector<SqlValue> journal{number,    key.site,        key.sys,  std::string("CA"),
                                        batch,     h.tr_date,       h.period, h.entity,
                                        h.remarks, std::int64_t{0}, login};
    if (Status s = db.Exec(
            "INSERT INTO GLTRHDR (JournalNo, SiteID, CATRSys, Module, BatchID, TrDate, PeriodID,"
            " EntityID, Description, Posted, InsertLoginID)"
            " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)",
            journal);
        !s.ok()) {
        return Status::Error(std::string(name) + ": the journal " + number +
                             " cannot be written: " + s.message);
    }
    // 4. Per line: the contra posting and the cash posting opposite it, on the side the signed
    // amount gives; and the partner's transaction for a line that posts to a customer or supplier.
    Rows lines;
    if (Status s = db.Query("SELECT d.CA_DetSys, d.COAID, d.DC, d.CurrencyID, d.Amount, "
                            "d.AmountCA, d.Amount1, d.Amount2, d.Remarks,"
                            " d.CustomerID, d.SupplierID, d.ProjectID, l.PostAR_, l.PostAP_, "
                            "l.PostARAdv_, l.PostAPAdv_,"
                            " l.AR_TypeID, l.AP_TypeID, l.AR_AdvTypeID, l.AP_AdvTypeID"
                            " FROM CATRDTL d LEFT JOIN CACONTRAACCLIST l ON l.ListID = d.ListID"
                            " WHERE d.SiteID = ?1 AND d.CATRSys = ?2 ORDER BY d.CA_DetSys",
                            key.params(), lines);
        !s.ok())
        return s;
    std::int64_t journal_line = 0;
    for (const auto& r : lines.rows) {
        auto amount = AmountOf(r[4]), amount_ca = AmountOf(r[5]), amount1 = AmountOf(r[6]),
             amount2 = AmountOf(r[7]);
        if (!amount || !amount_ca || !amount1 || !amount2) {
            return Status::Error(std::string(name) + ": an amount of line " + ValueText(r[0]) +
                                 " cannot be read");
        }
        const bool negative =
            *amount1 < Decimal() || (*amount1 == Decimal() && *amount < Decimal());
        const std::string dc = Clip(ValueText(r[2])) == "D" ? "D" : "C";
        const std::string side = negative ? Flip(dc) : dc;
        auto abs = [](Decimal d) { return d < Decimal() ? -d : d; };
        if (*amount != Decimal() || *amount1 != Decimal()) {
            const std::vector<SqlValue> contra{number,
                                               ++journal_line,
                                               r[1],
                                               side,
                                               r[3],
                                               AmountValue(abs(*amount)),
                                               AmountValue(abs(*amount1)),
                                               AmountValue(abs(*amount2)),
                                               r[8]};
            const std::vector<SqlValue> cash{number,
                                             ++journal_line,
                                             cash_account,
                                             Flip(side),
                                             cash_currency,
                                             AmountValue(abs(*amount_ca)),
                                             AmountValue(abs(*amount1)),
                                             AmountValue(abs(*amount2)),
                                             r[8]};
            for (const auto* row : {&contra, &cash}) {
                if (Status s =
                        db.Exec("INSERT INTO GLTRDTL (JournalNo, LineNo, COAID, DC, CurrencyID, "
                                "Amount, Amount1,"
                                " Amount2, Remarks) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)",
                                *row);
                    !s.ok())
                    return s;
            }
        }
        const std::string customer = ClipCopy(ValueText(r[9])),
                          supplier = ClipCopy(ValueText(r[10]));
        const bool to_ar = !customer.empty() && (WholeNumber(r[12]).value_or(0) == 1 ||
                                                 WholeNumber(r[14]).value_or(0) == 1);
        const bool to_ap = !supplier.empty() && (WholeNumber(r[13]).value_or(0) == 1 ||
                                                 WholeNumber(r[15]).value_or(0) == 1);
        if (!to_ar && !to_ap) continue;
        const std::string rp_type =
            to_ar ? ValueText(WholeNumber(r[12]).value_or(0) == 1 ? r[16] : r[18])
                  : ValueText(WholeNumber(r[13]).value_or(0) == 1 ? r[17] : r[19]);
        SqlValue next;
        const std::vector<SqlValue> site_param{key.site};
        if (Status s =
                QueryValue(db, "SELECT coalesce(max(Sys), 0) + 1 FROM RPTRANSHDR WHERE SiteID = ?1",
                           site_param, next);
            !s.ok())
            return s;
        const std::int64_t sys = WholeNumber(next).value_or(1);
        char tr_no[32];
        std::snprintf(tr_no, sizeof tr_no, "CA%.3s-%07lld", key.site.c_str(),
                      static_cast<long long>(sys));
        const std::vector<SqlValue> rp{key.site,
                                       sys,
                                       std::string(tr_no),
                                       rp_type,
                                       h.tr_date,
                                       h.period,
                                       h.entity,
                                       to_ar ? customer : std::string(),
                                       to_ar ? std::string() : supplier,
                                       r[3],
                                       AmountValue(*amount),
                                       AmountValue(*amount),
                                       number,
                                       r[11],
                                       key.site,
                                       key.sys,
                                       r[0]};
        if (Status s = db.Exec("INSERT INTO RPTRANSHDR (SiteID, Sys, TRNo, TrType, TrDate, "
                               "PeriodID, EntityID, CustID,"
                               " SuppID, CurrencyID, Amount, NetAmt, TRManualRef, ProjectID, "
                               "SrcSiteID, SrcCATRSys,"
                               " SrcCA_DetSys) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, "
                               "?11, ?12, ?13, ?14,"
                               " ?15, ?16, ?17)",
                               rp);
            !s.ok())
            return s;
        const std::vector<SqlValue> link{std::string(tr_no), key.site, key.sys, r[0]};
        if (Status s = db.Exec("UPDATE CATRDTL SET TRNo = ?1 WHERE SiteID = ?2 AND CATRSys = ?3 "
                               "AND CA_DetSys = ?4",
                               link);
            !s.ok())
            return s;
        const std::vector<SqlValue> allocations{std::string(tr_no), key.site, key.sys, r[0],
                                                number};
        if (Status s =
                db.Exec("UPDATE RPPMTALLOCATION SET TrNo = ?1, JournalFlag = 1, JournalNo = ?5"
                        " WHERE SiteID = ?2 AND CATRSys = ?3 AND CA_DetSys = ?4",
                        allocations);
            !s.ok())
            return s;
    }
    // 5. The header: posted.
    const std::vector<SqlValue> done{login, key.site, key.sys};
    if (Status s = db.Exec(
            "UPDATE CATRHDR SET Posted = 1, LastLoginID = ?1 WHERE SiteID = ?2 AND CATRSys = ?3"
            " AND coalesce(Posted, 0) = 0 AND coalesce(Void_, 0) = 0 AND Approved = 1",
            done);
        !s.ok())
        return s;
    return ChangedOne(db, name);
}

Status ManualUnpost(RoutineCall& call) {
    const char* name = "CA_ManualUnpost";
    // 1. A posted voucher, whose journal the ledger has not posted yet.
    VoucherKey key;
    if (Status s = ReadKey(call, name, key); !s.ok()) return s;
    const std::string login = ClipCopy(ValueText(call.Arg(2)));
    Connection& db = call.db;
    Header h;
    if (Status s = ReadHeader(db, key, h); !s.ok()) return s;
    if (!h.found) return NotFound(name, key);
    // An unpost racing a close ends before it or is refused: a closed period never holds an
    // unposted voucher.
    if (Status s = PeriodOpenForChange(db, name, h.period); !s.ok()) return s;
    const std::string number = ClipCopy(h.tr_no);
    if (h.posted == 0)
        return Status::Error(std::string(name) + ": voucher " + number + " is not posted");
    Rows journal;
    const std::vector<SqlValue> number_param{number};
    if (Status s = db.Query("SELECT SiteID, CATRSys, Posted FROM GLTRHDR WHERE JournalNo = ?1",
                            number_param, journal, 1);
        !s.ok())
        return s;
    if (!journal.rows.empty()) {
        const auto& j = journal.rows.front();
        if (Clip(ValueText(j[0])) != key.site || WholeNumber(j[1]).value_or(-1) != key.sys) {
            return Status::Error(std::string(name) + ": the journal " + number +
                                 " belongs to another voucher");
        }
        if (WholeNumber(j[2]).value_or(1) != 0) {
            return Status::Error(std::string(name) + ": the journal " + number +
                                 " is posted in the ledger");
        }
    }
    // 2. The journal, the partners' transactions and their links go.
    const std::vector<SqlValue> src{key.site, key.sys};
    for (const char* sql :
         {"DELETE FROM GLTRDTL WHERE JournalNo IN (SELECT JournalNo FROM GLTRHDR WHERE SiteID = ?1"
          " AND CATRSys = ?2)",
          "DELETE FROM GLTRHDR WHERE SiteID = ?1 AND CATRSys = ?2",
          "DELETE FROM RPTRANSHDR WHERE SrcSiteID = ?1 AND SrcCATRSys = ?2",
          "UPDATE CATRDTL SET TRNo = '' WHERE SiteID = ?1 AND CATRSys = ?2",
          "UPDATE RPPMTALLOCATION SET TrNo = '', JournalFlag = 0, JournalNo = ''"
          " WHERE SiteID = ?1 AND CATRSys = ?2"}) {
        if (Status s = db.Exec(sql, src); !s.ok()) return s;
    }
    // 3. The header: approved again, not posted.
    const std::vector<SqlValue> done{login, key.site, key.sys};
    if (Status s = db.Exec(
            "UPDATE CATRHDR SET Posted = 0, LastLoginID = ?1 WHERE SiteID = ?2 AND CATRSys = ?3"
            " AND Posted = 1",
            done);
        !s.ok())
        return s;
    return ChangedOne(db, name);
}

Status ChangeTrNo(RoutineCall& call) {
    const char* name = "CAChangeTRNo";
    // 1. The new number: given, not temporary, short enough, not another voucher's.
    if (call.args.size() < 4)
        return ArgError(name, "the number, the new number, the kind and the login are required");
    const std::string old_no = ClipCopy(ValueText(call.Arg(0)));
    const std::string new_no = ClipCopy(ValueText(call.Arg(1)));
    const std::string kind = ClipCopy(ValueText(call.Arg(2)));
    const std::string login = ClipCopy(ValueText(call.Arg(3)));
    if (new_no.empty()) return ArgError(name, "the new number is empty");
    if (IsTemporaryNumber(new_no)) return ArgError(name, "a number may not begin with \":\"");
    if (new_no.size() > 15) return ArgError(name, "the new number is longer than 15 characters");
    Connection& db = call.db;
    Rows found;
    const std::vector<SqlValue> find{old_no, kind};
    if (Status s =
            db.Query("SELECT SiteID, CATRSys, Posted, Void_, Approved, (SELECT count(*) FROM "
                     "CATRHDRAPPROVAL a"
                     " WHERE a.SiteID = h.SiteID AND a.CATRSys = h.CATRSys AND a.Approved = 1)"
                     " FROM CATRHDR h WHERE TrNo = ?1 AND DocType = ?2",
                     find, found, 2);
        !s.ok())
        return s;
    if (found.rows.empty())
        return Status::Error(std::string(name) + ": voucher " + old_no + " not found");
    // 2. A posted voucher's journal carries its number: it keeps it until it is unposted. A
    //    void voucher keeps the number it was voided under, and one whose approval has begun
    //    the number its approvers saw.
    const auto& state = found.rows.front();
    if (WholeNumber(state[2]).value_or(0) != 0)
        return Status::Error(std::string(name) + ": voucher " + old_no + " is posted");
    if (WholeNumber(state[3]).value_or(0) != 0)
        return Status::Error(std::string(name) + ": voucher " + old_no + " is void");
    if (WholeNumber(state[4]).value_or(0) == 1 || WholeNumber(state[5]).value_or(1) != 0) {
        return Status::Error(std::string(name) + ": the approval of voucher " + old_no +
                             " has begun");
    }
    if (new_no == old_no) return Status::Ok();
    SqlValue taken;
    const std::vector<SqlValue> new_param{new_no};
    if (Status s = QueryValue(db, "SELECT count(*) FROM CATRHDR WHERE TrNo = ?1", new_param, taken);
        !s.ok())
        return s;
    if (WholeNumber(taken).value_or(1) != 0)
        return Status::Error(std::string(name) + ": number " + new_no + " is used");
    // 3. The voucher and what names it by number: settlements of an advance, couple vouchers.
    const std::vector<SqlValue> change{new_no, login, found.rows.front()[0], found.rows.front()[1]};
    if (Status s = db.Exec(
            "UPDATE CATRHDR SET TrNo = ?1, ChangeLoginID = ?2 WHERE SiteID = ?3 AND CATRSys = ?4"
            " AND coalesce(Posted, 0) = 0 AND coalesce(Void_, 0) = 0 AND coalesce(Approved, 0) = 0",
            change);
        !s.ok())
        return s;
    if (Status s = ChangedOne(db, name); !s.ok()) return s;
    const std::vector<SqlValue> refs{new_no, old_no};
    for (const char* sql : {"UPDATE CATRHDR SET AdvanceNo = ?1 WHERE AdvanceNo = ?2",
                            "UPDATE CATRHDR SET OrgTRNo = ?1 WHERE OrgTRNo = ?2",
                            "UPDATE CATRDTL SET CoupleTRNo = ?1 WHERE CoupleTRNo = ?2"}) {
        if (Status s = db.Exec(sql, refs); !s.ok()) return s;
    }
    return Status::Ok();
}

// --- Changes of a voucher's state from the windows ----------------------------------------
//
// Each one reads the stored voucher in its own transaction (the routine's: the write lock on
// SQLite, the schema's writer lock on the server), so what it tests is what the database holds
// now, not what a window showed; its write repeats the test in its WHERE, so a writer that
// took no lock cannot slip in between either. The result is a VoucherChange: what was done,
// or why nothing was.

// The header as stored now, and whether its approval has begun (approved, or a row approved).
Status StoredState(Connection& db, const VoucherKey& key, Header& h, bool& approval_begun) {
    if (Status s = ReadHeader(db, key, h); !s.ok()) return s;
    approval_begun = false;
    if (!h.found) return Status::Ok();
    SqlValue approved_rows;
    if (Status s = QueryValue(db, kApprovedRowsSql, key.params(), approved_rows); !s.ok()) return s;
    approval_begun = h.approved == 1 || WholeNumber(approved_rows).value_or(1) != 0;
    return Status::Ok();
}

Status Outcome(RoutineCall& call, VoucherChange found) {
    call.Return(static_cast<std::int64_t>(found));
    return Status::Ok();
}

// CA_ApproveStep(site, voucher, approver no, login, date): the login's step approved on the
// workstation's date. Refused for a voucher gone, void or posted, a step that is not the
// login's (the rows were rebuilt) or that is approved already.
Status ApproveStep(RoutineCall& call) {
    const char* name = "CA_ApproveStep";
    VoucherKey key;
    if (Status s = ReadKey(call, name, key); !s.ok()) return s;
    const auto approver = WholeNumber(call.Arg(2));
    if (!approver) return ArgError(name, "the approver number is not a number");
    const std::string login = ClipCopy(ValueText(call.Arg(3)));
    const std::string date = ClipCopy(ValueText(call.Arg(4)));
    if (date.empty()) return ArgError(name, "the approval date is required");
    Connection& db = call.db;
    Header h;
    bool begun = false;
    if (Status s = StoredState(db, key, h, begun); !s.ok()) return s;
    if (!h.found) return Outcome(call, VoucherChange::Gone);
    if (h.void_ != 0) return Outcome(call, VoucherChange::Void);
    if (h.posted != 0) return Outcome(call, VoucherChange::Posted);
    Rows step;
    const std::vector<SqlValue> step_key{key.site, key.sys, *approver, login};
    if (Status s =
            db.Query("SELECT Approved FROM CATRHDRAPPROVAL WHERE SiteID = ?1 AND CATRSys = ?2"
                     " AND ApproverNo = ?3 AND ApproverID = ?4",
                     step_key, step, 1);
        !s.ok())
        return s;
    if (step.rows.empty()) return Outcome(call, VoucherChange::NoStep);
    if (WholeNumber(step.rows.front()[0]).value_or(0) == 1)
        return Outcome(call, VoucherChange::StepApproved);
    const std::vector<SqlValue> write{key.site, key.sys, *approver, login, date};
    if (Status s =
            db.Exec("UPDATE CATRHDRAPPROVAL SET Approved = 1, ApprovedDate = ?5 WHERE SiteID = ?1"
                    " AND CATRSys = ?2 AND ApproverNo = ?3 AND ApproverID = ?4 AND "
                    "coalesce(Approved, 0) <> 1"
                    " AND EXISTS (SELECT 1 FROM CATRHDR h WHERE h.SiteID = ?1 AND h.CATRSys = ?2"
                    " AND coalesce(h.Void_, 0) = 0 AND coalesce(h.Posted, 0) = 0)",
                    write);
        !s.ok())
        return s;
    if (Status s = ChangedOne(db, name); !s.ok()) return s;
    return Outcome(call, VoucherChange::Done);
}

// CA_VoidVoucher(site, voucher, login): the voucher void, stamped with the login. Refused for
// a voucher gone, void already, posted, approved or whose approval has begun.
Status VoidVoucher(RoutineCall& call) {
    const char* name = "CA_VoidVoucher";
    VoucherKey key;
    if (Status s = ReadKey(call, name, key); !s.ok()) return s;
    const std::string login = ClipCopy(ValueText(call.Arg(2)));
    Connection& db = call.db;
    Header h;
    bool begun = false;
    if (Status s = StoredState(db, key, h, begun); !s.ok()) return s;
    if (!h.found) return Outcome(call, VoucherChange::Gone);
    if (h.void_ != 0) return Outcome(call, VoucherChange::Void);
    if (h.posted != 0) return Outcome(call, VoucherChange::Posted);
    if (begun) return Outcome(call, VoucherChange::InApproval);
    const std::vector<SqlValue> write{key.site, key.sys, login};
    if (Status s = db.Exec(
            "UPDATE CATRHDR SET Void_ = 1, ChangeLoginID = ?3 WHERE SiteID = ?1 AND CATRSys = ?2"
            " AND coalesce(Void_, 0) = 0 AND coalesce(Posted, 0) = 0 AND coalesce(Approved, 0) = 0 "
            "AND NOT EXISTS (SELECT 1 FROM"
            " CATRHDRAPPROVAL a WHERE a.SiteID = ?1 AND a.CATRSys = ?2 AND a.Approved = 1)",
            write);
        !s.ok())
        return s;
    if (Status s = ChangedOne(db, name); !s.ok()) return s;
    return Outcome(call, VoucherChange::Done);
}

// CA_ChangeRemark(site, voucher, remark): the header's remark replaced. Refused for a voucher
// gone, void or posted; nothing else of the header is written.
Status ChangeRemark(RoutineCall& call) {
    const char* name = "CA_ChangeRemark";
    VoucherKey key;
    if (Status s = ReadKey(call, name, key); !s.ok()) return s;
    const std::string remark = ValueText(call.Arg(2));
    Connection& db = call.db;
    Header h;
    if (Status s = ReadHeader(db, key, h); !s.ok()) return s;
    if (!h.found) return Outcome(call, VoucherChange::Gone);
    if (h.void_ != 0) return Outcome(call, VoucherChange::Void);
    if (h.posted != 0) return Outcome(call, VoucherChange::Posted);
    const std::vector<SqlValue> write{key.site, key.sys, remark};
    if (Status s = db.Exec("UPDATE CATRHDR SET HdrRemarks = ?3 WHERE SiteID = ?1 AND CATRSys = ?2"
                           " AND coalesce(Void_, 0) = 0 AND coalesce(Posted, 0) = 0",
                           write);
        !s.ok())
        return s;
    if (Status s = ChangedOne(db, name); !s.ok()) return s;
    return Outcome(call, VoucherChange::Done);
}

// Headers written at insert priming whose form never completed: they still carry the
// temporary number. '' removes every login's; the removal takes their rows with it.
Status DeleteTemporaryVouchers(RoutineCall& call) {
    const std::string login = ClipCopy(ValueText(call.Arg(0)));
    const std::vector<SqlValue> p{login};
    if (Status s = call.db.Exec("DELETE FROM CATRHDR WHERE substr(TrNo, 1, 1) = ':' AND (?1 = '' "
                                "OR InsertLoginID = ?1)",
                                p);
        !s.ok())
        return s;
    call.Return(call.db.Changes());
    return Status::Ok();
}

// An amount of `from` in `to` at the rate period: QYXRATE (period, to, from) holds the value
// of one `from` in `to`; its inverse pair divides. One currency converts to itself.
Status ConvertCurrency(RoutineCall& call) {
    const char* name = "GETCONVCURR";
    auto period = WholeNumber(call.Arg(0));
    if (!period) return ArgError(name, "the rate period is not a number");
    const std::string from = ClipCopy(ValueText(call.Arg(1)));
    const std::string to = ClipCopy(ValueText(call.Arg(2)));
    auto amount = AmountOf(call.Arg(3));
    if (!amount) return ArgError(name, "the amount is not an amount");
    if (from == to) {
        call.Return(AmountValue(*amount));
        return Status::Ok();
    }
    auto rate = [&](const std::string& c1, const std::string& c2, std::optional<double>& out) {
        SqlValue v;
        bool found = false;
        const std::vector<SqlValue> p{*period, c1, c2};
        Status s = QueryValue(
            call.db, "SELECT Rate FROM QYXRATE WHERE XRPeriod = ?1 AND Ccy1 = ?2 AND Ccy2 = ?3", p,
            v, &found);
        out.reset();
        if (s.ok() && found) {
            if (const auto* d = std::get_if<double>(&v)) out = *d;
            if (const auto* i = std::get_if<std::int64_t>(&v)) out = static_cast<double>(*i);
        }
        return s;
    };
    std::optional<double> direct, inverse;
    if (Status s = rate(to, from, direct); !s.ok()) return s;
    if (!direct || *direct <= 0) {
        if (Status s = rate(from, to, inverse); !s.ok()) return s;
    }
    std::optional<Decimal> result;
    if (direct && *direct > 0) {
        result = Decimal::TryMulRate(*amount, *direct);
    } else if (inverse && *inverse > 0) {
        result = Decimal::TryMulRate(*amount, 1.0 / *inverse);
    } else {
        return Status::Error(std::string(name) + ": no rate between " + from + " and " + to +
                             " in period " + std::to_string(*period));
    }
    if (!result) return Status::Error(std::string(name) + ": the converted amount is out of range");
    call.Return(AmountValue(*result));
    return Status::Ok();
}

}  // namespace

// The server twins of the routines that SQL calls inside its statements (GETDETAILAPPROVED
// in a WHERE; checks over many vouchers ask the rest):
// the same SQL as the C++ routines, the arguments as the function's parameters. PL/pgSQL,
// whose body the server reads at the first call, so they install before the tables exist.
std::string ServerTwin(const std::string& name, const std::string& parameters, std::string value) {
    // ?N of the routine's SQL is the function's Nth parameter.
    for (std::size_t at = value.find('?'); at != std::string::npos; at = value.find('?', at)) {
        value[at] = '$';
    }
    return "CREATE OR REPLACE FUNCTION " + name + "(" + parameters +
           ") RETURNS bigint LANGUAGE plpgsql STABLE AS $f$ BEGIN RETURN (" + value + "); END $f$";
}

void RegisterServerTwins() {
    const std::string key = "site bpchar, voucher bigint";
    auto when_none = [](const std::string& count_sql) {
        return "SELECT CASE WHEN (" + count_sql + ") = 0 THEN 1 ELSE 0 END";
    };
    const std::string rows =
        "SELECT count(*) FROM CATRHDRAPPROVAL WHERE SiteID = ?1 AND CATRSys = ?2 AND ";
    // The group is the routine's third parameter; the function has the module before it.
    auto group_at = [](std::string condition, const char* parameter) {
        return condition.replace(condition.find("?3"), 2, parameter);
    };
    RegisterServerFunction("getdetailapproved",
                           ServerTwin("getdetailapproved", key + ", module bpchar DEFAULT 'CA'",
                                      "SELECT CASE WHEN (" + std::string(kApprovedRowsSql) +
                                          ") <> 0 THEN 1 ELSE 0 END"));
    // An empty module is the cash module, as the routine reads it.
    std::string rule = kRuleForVoucherSql;
    const std::string module = "(CASE WHEN ?3 = '' OR ?3 IS NULL THEN 'CA' ELSE ?3 END)";
    for (std::size_t at = rule.find("?3"); at != std::string::npos;
         at = rule.find("?3", at + module.size())) {
        rule.replace(at, 2, module);
    }
    RegisterServerFunction("getpk_approval",
                           ServerTwin("getpk_approval", key + ", module bpchar DEFAULT 'CA'",
                                      "SELECT coalesce((SELECT PK FROM (" + rule + ") r), 0)"));
    RegisterServerFunction(
        "qy_allowedtoapprove",
        ServerTwin("qy_allowedtoapprove", key + ", module bpchar, approver bigint, group_no bigint",
                   when_none(rows + group_at(kOpenLowerGroup, "?5"))));
    RegisterServerFunction(
        "qy_allowedtounapprove",
        ServerTwin("qy_allowedtounapprove", key + ", module bpchar, group_no bigint",
                   when_none(rows + group_at(kApprovedHigherGroup, "?4"))));
    RegisterServerFunction("ca_checkpmtallocation", ServerTwin("ca_checkpmtallocation", key,
                                                               when_none(kShortAllocationsSql)));
    RegisterServerFunction(
        "catrhdr_checkcc",
        ServerTwin("catrhdr_checkcc", key,
                   "SELECT coalesce((" + std::string(kUnevenSplitSql) + "), 0)"));
    RegisterServerFunction("ca_checkcoaid", ServerTwin("ca_checkcoaid", key, kMissingAccountsSql));
}

bool ApprovedByRule(const ApprovalRule& rule, std::span<const ApprovalStep> steps) {
    // 1. No rows: nothing approves the voucher.
    if (steps.empty()) return false;
    std::vector<ApprovalStep> ordered(steps.begin(), steps.end());
    // 2. The approvals that count, in the order the rule demands.
    std::int64_t counted = 0;
    if (rule.sequential && rule.by_groups) {
        std::int64_t open_group = -1;  // the first group with an unapproved row
        for (const ApprovalStep& s : ordered) {
            if (!s.approved && (open_group < 0 || s.group_no < open_group)) open_group = s.group_no;
        }
        for (const ApprovalStep& s : ordered) {
            if (open_group < 0 || s.group_no < open_group ||
                (s.group_no == open_group && s.approved))
                ++counted;
        }
    } else if (rule.sequential) {
        std::sort(ordered.begin(), ordered.end(), [](const ApprovalStep& a, const ApprovalStep& b) {
            return a.approver_no < b.approver_no;
        });
        for (const ApprovalStep& s : ordered) {
            if (!s.approved) break;
            ++counted;
        }
    } else {
        counted = std::count_if(ordered.begin(), ordered.end(),
                                [](const ApprovalStep& s) { return s.approved; });
    }
    // 3. Every row, or the minimal count (at least one, at most all) of a partial rule.
    const auto all = static_cast<std::int64_t>(ordered.size());
    const std::int64_t needed = rule.partial ? std::clamp<std::int64_t>(rule.minimal, 1, all) : all;
    return counted >= needed;
}

void RegisterVoucherRoutines() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterRoutine("CATrHdr_CheckApproval", CheckApproval);
        RegisterRoutine("CACreate_CATRHdr_Approval", CreateApproval);
        RegisterRoutine("GetPK_Approval", GetPkApproval);
        RegisterRoutine("QY_AllowedToApprove", AllowedToApprove);
        RegisterRoutine("QY_AllowedToUnapprove", AllowedToUnapprove);
        RegisterRoutine("GETDETAILAPPROVED", DetailApproved, RoutineWrites::Never);
        RegisterRoutine("CA_CheckPmtAllocation", CheckPmtAllocation);
        RegisterRoutine("CATRHdr_CheckCC", CheckCC);
        RegisterRoutine("CA_CheckCOAID", CheckCOAID);
        RegisterRoutine("CA_ManualPost", ManualPost);
        RegisterRoutine("CA_ManualUnpost", ManualUnpost);
        RegisterRoutine("CAChangeTRNo", ChangeTrNo);
        RegisterRoutine("CA_ApproveStep", ApproveStep);
        RegisterRoutine("CA_VoidVoucher", VoidVoucher);
        RegisterRoutine("CA_ChangeRemark", ChangeRemark);
        RegisterRoutine("CA_DeleteTemporaryVouchers", DeleteTemporaryVouchers);
        RegisterRoutine("GETCONVCURR", ConvertCurrency);
        RegisterServerTwins();
        RegisterCheckRoutines();
    });
}

Status RegisterVoucherSqlFunctions(sqlite3* db) {
    int rc = sqlite3_create_function_v2(db, "cb_voucher_approved", 2, SQLITE_UTF8, nullptr,
                                        VoucherApprovedFunction, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return Status::Error(sqlite3_errmsg(db));
    return Status::Ok();
}

namespace {

// A voucher is never void and approved, or void while its approval has begun: whichever of
// the two writes comes second is refused, however it is made (the windows test the state
// before they write, these rules hold against any other writer). A posted voucher keeps its
// approvals: its journal was made under them.
constexpr const char* kVoidRefused =
    "an approved or posted voucher, or one in approval, cannot be voided";
constexpr const char* kApprovalOfVoidRefused = "a void voucher cannot be approved";
constexpr const char* kUnapprovalOfPostedRefused =
    "the approvals of a posted voucher cannot be taken back";
// ?V is the row's prefix (new / NEW).
constexpr const char* kVoidWhen =
    "?V.Void_ = 1 AND coalesce(?O.Void_, 0) <> 1 AND (?V.Approved = 1 OR ?V.Posted = 1 OR EXISTS "
    "(SELECT 1 FROM"
    " CATRHDRAPPROVAL a WHERE a.SiteID = ?V.SiteID AND a.CATRSys = ?V.CATRSys AND a.Approved = 1))";
constexpr const char* kHeaderApprovedWhen =
    "?V.Approved = 1 AND coalesce(?O.Approved, 0) <> 1 AND ?V.Void_ = 1";
constexpr const char* kRowApprovedWhen =
    "?V.Approved = 1 AND coalesce(?O.Approved, 0) <> 1 AND EXISTS (SELECT 1 FROM CATRHDR h WHERE"
    " h.SiteID = ?V.SiteID AND h.CATRSys = ?V.CATRSys AND h.Void_ = 1)";
constexpr const char* kRowUnapprovedWhen =
    "coalesce(?O.Approved, 0) = 1 AND coalesce(?V.Approved, 0) <> 1 AND EXISTS (SELECT 1 FROM "
    "CATRHDR h WHERE"
    " h.SiteID = ?V.SiteID AND h.CATRSys = ?V.CATRSys AND h.Posted = 1)";

std::string RowsNamed(std::string condition, const char* new_row, const char* old_row) {
    for (const auto& [mark, name] : {std::pair{"?V", new_row}, std::pair{"?O", old_row}}) {
        for (std::size_t at = condition.find(mark); at != std::string::npos;
             at = condition.find(mark, at)) {
            condition.replace(at, 2, name);
        }
    }
    return condition;
}

// Each guard: its name, its table, the column whose change fires it, the condition, the message.
struct StateGuard {
    const char* name;
    const char* table;
    const char* column;
    const char* when;
    const char* message;
};
constexpr StateGuard kStateGuards[] = {
    {"catrhdr_void_guard", "CATRHDR", "Void_", kVoidWhen, kVoidRefused},
    {"catrhdr_approved_guard", "CATRHDR", "Approved", kHeaderApprovedWhen, kApprovalOfVoidRefused},
    {"catrhdrapproval_void_guard", "CATRHDRAPPROVAL", "Approved", kRowApprovedWhen,
     kApprovalOfVoidRefused},
    {"catrhdrapproval_posted_guard", "CATRHDRAPPROVAL", "Approved", kRowUnapprovedWhen,
     kUnapprovalOfPostedRefused},
};

// cb_voucher_approved on the server: ApprovedByRule over the voucher's approval rows and the
// detail row in force (kRuleForVoucherSql), in SQL, so the triggers derive the flag inside the
// statement that changed a row, as SQLite's do. Keep the two in step: the approval tests run
// the same cases on both engines. The key is compared under the text collation explicitly: a
// parameter's own collation would otherwise conflict with the column's.
constexpr const char* kServerVoucherApproved = R"SQL(
CREATE OR REPLACE FUNCTION cb_voucher_approved(site bpchar, voucher bigint) RETURNS integer
LANGUAGE plpgsql STABLE AS $f$
DECLARE
  all_rows bigint;
  approved_rows bigint;
  open_group bigint;
  first_open bigint;
  counted bigint;
  needed bigint;
  sequential boolean := false;
  by_groups boolean := false;
  partial boolean := false;
  minimal bigint := 0;
  r record;
BEGIN
  -- 1. The rows; none: nothing to derive.
  SELECT count(*), count(*) FILTER (WHERE Approved = 1),
         min(coalesce(GroupNo, 0)) FILTER (WHERE coalesce(Approved, 0) <> 1),
         min(ApproverNo) FILTER (WHERE coalesce(Approved, 0) <> 1)
    INTO all_rows, approved_rows, open_group, first_open
    FROM CATRHDRAPPROVAL WHERE SiteID = site COLLATE cbtext AND CATRSys = voucher;
  IF all_rows = 0 THEN RETURN NULL; END IF;
  -- 2. The rule in force (none: every approver must approve, in any order).
  SELECT d.Sequential_, d.Group_, d.Partial_, d.Minimal_ INTO r FROM CATRHDR h
    JOIN CATRTYPE t ON t.TrType = h.TrType
    JOIN QYAPPROVALSETDTL d ON d.AppSetID = t.AppSetID
   WHERE h.SiteID = site COLLATE cbtext AND h.CATRSys = voucher AND t.AppSetID <> ''
     AND (d.Module = 'CA' OR d.Module = '')
     AND (SELECT coalesce(sum(l.Amount1), 0) FROM CATRDTL l WHERE l.SiteID = h.SiteID AND l.CATRSys = h.CATRSys)
         BETWEEN d.AmountFrom AND (CASE WHEN d.AmountTo = 0 THEN 9e18 ELSE d.AmountTo END)
   ORDER BY d.AmountFrom DESC, d.PK LIMIT 1;
  IF FOUND THEN
    sequential := coalesce(r.Sequential_ = 1, false);
    by_groups := coalesce(r.Group_ <> 0, false);
    partial := coalesce(r.Partial_ = 1, false);
    minimal := coalesce(r.Minimal_, 0);
  END IF;
  -- 3. The approvals that count, in the order the rule demands.
  IF sequential AND by_groups THEN
    SELECT count(*) INTO counted FROM CATRHDRAPPROVAL
     WHERE SiteID = site COLLATE cbtext AND CATRSys = voucher
       AND (open_group IS NULL OR coalesce(GroupNo, 0) < open_group
            OR (coalesce(GroupNo, 0) = open_group AND Approved = 1));
  ELSIF sequential THEN
    IF first_open IS NULL THEN
      counted := all_rows;
    ELSE
      SELECT count(*) INTO counted FROM CATRHDRAPPROVAL
       WHERE SiteID = site COLLATE cbtext AND CATRSys = voucher AND ApproverNo < first_open;
    END IF;
  ELSE
    counted := approved_rows;
  END IF;
  -- 4. Every row, or the minimal count (at least one, at most all) of a partial rule.
  needed := CASE WHEN partial THEN least(greatest(minimal, 1), all_rows) ELSE all_rows END;
  RETURN CASE WHEN counted >= needed THEN 1 ELSE 0 END;
END $f$)SQL";

// The same rules as server triggers (PL/pgSQL). The server has no row number of its own: a
// temporary voucher number comes from a sequence, and the rules that number a row set the
// value before the row is stored.
std::vector<std::string> ServerVoucherSchemaStatements() {
    std::vector<std::string> statements = {
        "CREATE SEQUENCE IF NOT EXISTS catrhdr_temporary_number",
        ServerRowTrigger("catrhdr_temporary_number", "BEFORE INSERT", "CATRHDR",
                         "IF coalesce(NEW.TrNo, '') = '' THEN NEW.TrNo := ':' || "
                         "nextval('catrhdr_temporary_number'); END IF;",
                         "NEW"),
        ServerRowTrigger(
            "catrhdr_dependent_rows", "AFTER DELETE", "CATRHDR",
            "DELETE FROM CATRDTL WHERE SiteID = OLD.SiteID AND CATRSys = OLD.CATRSys;"
            " DELETE FROM CATRHDRAPPROVAL WHERE SiteID = OLD.SiteID AND CATRSys = OLD.CATRSys;"
            " DELETE FROM CATRCCDTL WHERE SiteID = OLD.SiteID AND CATRSys = OLD.CATRSys;"
            " DELETE FROM RPPMTALLOCATION WHERE SiteID = OLD.SiteID AND CATRSys = OLD.CATRSys;"
            " DELETE FROM CACHECKDTL WHERE SiteID = OLD.SiteID AND CATRSys = OLD.CATRSys;",
            "OLD"),
        ServerRowTrigger(
            "rppmtallocation_number", "BEFORE INSERT", "RPPMTALLOCATION",
            "IF NEW.No_ = 0 THEN NEW.No_ := (SELECT coalesce(max(No_), 0) + 1 FROM RPPMTALLOCATION"
            " WHERE SiteID = NEW.SiteID AND CATRSys = NEW.CATRSys AND CA_DetSys = NEW.CA_DetSys); "
            "END IF;",
            "NEW"),
        kServerVoucherApproved,
        // The header's Approved after a change of one of its rows; a voucher left without rows
        // is not approved.
        ServerRowTrigger(
            "catrhdrapproval_approved", "AFTER INSERT OR UPDATE OR DELETE", "CATRHDRAPPROVAL",
            "DECLARE k record; BEGIN IF TG_OP = 'DELETE' THEN k := OLD; ELSE k := NEW; END IF;"
            " UPDATE CATRHDR SET Approved = coalesce(cb_voucher_approved(SiteID, CATRSys), 0)"
            " WHERE SiteID = k.SiteID AND CATRSys = k.CATRSys"
            " AND Approved IS DISTINCT FROM coalesce(cb_voucher_approved(SiteID, CATRSys), 0); "
            "END;",
            "NULL"),
    };
    // Fired, as on SQLite, only by a write naming the guarded column: a match's 1,000 bank
    // dates call no guard.
    for (const StateGuard& g : kStateGuards) {
        statements.push_back(
            ServerRowTrigger(g.name, std::string("BEFORE UPDATE OF ") + g.column, g.table,
                             "IF " + RowsNamed(g.when, "NEW", "OLD") + " THEN RAISE EXCEPTION '" +
                                 g.message + "'; END IF;",
                             "NEW"));
    }
    return statements;
}

}  // namespace

std::vector<std::string> VoucherSchemaStatements(Engine engine) {
    if (engine == Engine::Postgres) return ServerVoucherSchemaStatements();
    if (engine != Engine::Sqlite) return {};
    // The header's Approved after a change of one of its rows; a voucher left without rows is
    // not approved.
    auto approval_trigger = [](const char* name, const char* event, const std::string& row) {
        return std::string("CREATE TRIGGER IF NOT EXISTS ") + name + " AFTER " + event +
               " ON CATRHDRAPPROVAL FOR EACH ROW BEGIN"
               " UPDATE CATRHDR SET Approved = coalesce(cb_voucher_approved(SiteID, CATRSys), 0)"
               " WHERE SiteID = " +
               row + ".SiteID AND CATRSys = " + row +
               ".CATRSys"
               " AND Approved IS NOT coalesce(cb_voucher_approved(SiteID, CATRSys), 0); END";
    };
    std::vector<std::string> statements = {
        "CREATE TRIGGER IF NOT EXISTS CATRHDR_TEMPORARY_NUMBER AFTER INSERT ON CATRHDR FOR EACH ROW"
        " WHEN coalesce(new.TrNo, '') = '' BEGIN"
        " UPDATE CATRHDR SET TrNo = ':' || new.rowid WHERE rowid = new.rowid; END",
        "CREATE TRIGGER IF NOT EXISTS CATRHDR_DEPENDENT_ROWS AFTER DELETE ON CATRHDR FOR EACH ROW "
        "BEGIN"
        " DELETE FROM CATRDTL WHERE SiteID = old.SiteID AND CATRSys = old.CATRSys;"
        " DELETE FROM CATRHDRAPPROVAL WHERE SiteID = old.SiteID AND CATRSys = old.CATRSys;"
        " DELETE FROM CATRCCDTL WHERE SiteID = old.SiteID AND CATRSys = old.CATRSys;"
        " DELETE FROM RPPMTALLOCATION WHERE SiteID = old.SiteID AND CATRSys = old.CATRSys;"
        " DELETE FROM CACHECKDTL WHERE SiteID = old.SiteID AND CATRSys = old.CATRSys; END",
        "CREATE TRIGGER IF NOT EXISTS RPPMTALLOCATION_NUMBER AFTER INSERT ON RPPMTALLOCATION FOR "
        "EACH ROW"
        " WHEN new.No_ = 0 BEGIN"
        " UPDATE RPPMTALLOCATION SET No_ = (SELECT coalesce(max(No_), 0) + 1 FROM RPPMTALLOCATION"
        " WHERE SiteID = new.SiteID AND CATRSys = new.CATRSys AND CA_DetSys = new.CA_DetSys)"
        " WHERE rowid = new.rowid; END",
        approval_trigger("CATRHDRAPPROVAL_INSERTED", "INSERT", "new"),
        approval_trigger("CATRHDRAPPROVAL_CHANGED", "UPDATE", "new"),
        approval_trigger("CATRHDRAPPROVAL_REMOVED", "DELETE", "old"),
    };
    for (const StateGuard& g : kStateGuards) {
        statements.push_back(std::string("CREATE TRIGGER IF NOT EXISTS ") + g.name +
                             " BEFORE UPDATE OF " + g.column + " ON " + g.table +
                             " FOR EACH ROW WHEN " + RowsNamed(g.when, "new", "old") +
                             " BEGIN SELECT RAISE(ABORT, '" + g.message + "'); END");
    }
    return statements;
}

}  // namespace cb::db
