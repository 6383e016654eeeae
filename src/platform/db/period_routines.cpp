// The period and batch routines decide on the periods and vouchers as stored when they write,
// in their own transaction (the write lock on SQLite, the schema's writer lock on the server):
// a close that finds no unposted voucher cannot meet one posted back meanwhile, since every
// post and unpost tests the period's status in a transaction of its own. What a window tested
// before the call is tested here again. Every value reaches SQL as a bound parameter.
#include "platform/db/period_routines.h"

#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/db/routines.h"
#include "platform/runtime/date_time.h"
#include "platform/runtime/text.h"

namespace cb::db {

namespace {

Status Refused(const char* routine, const std::string& why) {
    return Status::Error(std::string(routine) + ": " + why);
}

// One value of a one-row query; NULL when there is no row.
Status QueryValue(Connection& db, std::string_view sql, std::span<const SqlValue> params,
                  SqlValue& out, bool* found = nullptr) {
    Rows rows;
    if (Status s = db.Query(sql, params, rows, 1); !s.ok()) return s;
    if (found) *found = !rows.rows.empty();
    out = rows.rows.empty() || rows.rows.front().empty() ? SqlValue{} : rows.rows.front().front();
    return Status::Ok();
}

struct Period {
    bool found = false;
    std::int64_t ca_status = 0;
    std::int64_t gl_status = 0;
};

Status ReadPeriod(Connection& db, std::int64_t id, Period& p) {
    Rows rows;
    const std::vector<SqlValue> key{id};
    if (Status s = db.Query("SELECT coalesce(CAStatus, 0), coalesce(GLStatus, 0) FROM QYPERIOD"
                            " WHERE PeriodID = ?1",
                            key, rows, 1);
        !s.ok())
        return s;
    p.found = !rows.rows.empty();
    if (p.found) {
        p.ca_status = WholeNumber(rows.rows.front()[0]).value_or(0);
        p.gl_status = WholeNumber(rows.rows.front()[1]).value_or(0);
    }
    return Status::Ok();
}

Status PeriodArgument(RoutineCall& call, const char* routine, std::int64_t& period) {
    const auto p = WholeNumber(call.Arg(0));
    if (!p) return Refused(routine, "the period is not a number");
    period = *p;
    return Status::Ok();
}

// --- Closing and reopening ----------------------------------------------------------------

Status ClosePeriod(RoutineCall& call) {
    const char* name = "CACreate_ClosePeriod";
    std::int64_t period = 0;
    if (Status s = PeriodArgument(call, name, period); !s.ok()) return s;
    const auto status = WholeNumber(call.Arg(1));
    if (!status || (*status != 1 && *status != 2))
        return Refused(name, "the new status must be 1 (closed) or 2 (permanently closed)");
    Connection& db = call.db;
    // 1. The period itself: closing asks an open period, closing permanently one that is not
    //    permanently closed yet. A permanently closed period never changes again.
    Period self;
    if (Status s = ReadPeriod(db, period, self); !s.ok()) return s;
    if (!self.found) return Refused(name, "period " + std::to_string(period) + " not found");
    if (self.ca_status == 2)
        return Refused(name, "period " + std::to_string(period) + " is permanently closed");
    if (*status == 1 && self.ca_status != 0)
        return Refused(name, "period " + std::to_string(period) + " is closed already");
    // 2. No voucher of the period left unposted, but the void ones.
    SqlValue unposted;
    const std::vector<SqlValue> key{period};
    if (Status s = QueryValue(db,
                              "SELECT count(*) FROM CATRHDR WHERE PeriodID = ?1 AND "
                              "coalesce(Posted, 0) = 0 AND coalesce(Void_, 0) = 0",
                              key, unposted);
        !s.ok())
        return s;
    if (WholeNumber(unposted).value_or(1) != 0)
        return Refused(name, "period " + std::to_string(period) + " has unposted vouchers");
    // 3. The next period set, the previous one (when there is one) closed far enough.
    Period next, previous;
    if (Status s = ReadPeriod(db, period + 1, next); !s.ok()) return s;
    if (!next.found) return Refused(name, "the next period has not been set");
    if (Status s = ReadPeriod(db, period - 1, previous); !s.ok()) return s;
    if (previous.found && *status == 1 && previous.ca_status == 0)
        return Refused(name, "the previous period has not been closed");
    if (previous.found && *status == 2 && previous.ca_status != 2)
        return Refused(name, "the previous period has not been closed permanently");
    // 4. The status, from the one tested.
    const std::vector<SqlValue> write{*status, period, self.ca_status};
    if (Status s = db.Exec("UPDATE QYPERIOD SET CAStatus = ?1 WHERE PeriodID = ?2 AND "
                           "coalesce(CAStatus, 0) = ?3",
                           write);
        !s.ok())
        return s;
    if (db.Changes() != 1) return Refused(name, "the period changed while it was written");
    return Status::Ok();
}

Status ReopenPeriod(RoutineCall& call) {
    const char* name = "CACreate_ReopenPeriod";
    std::int64_t period = 0;
    if (Status s = PeriodArgument(call, name, period); !s.ok()) return s;
    Connection& db = call.db;
    Period self, next;
    if (Status s = ReadPeriod(db, period, self); !s.ok()) return s;
    if (!self.found) return Refused(name, "period " + std::to_string(period) + " not found");
    if (self.ca_status != 1)
        return Refused(name, "period " + std::to_string(period) + " is not closed");
    if (Status s = ReadPeriod(db, period + 1, next); !s.ok()) return s;
    if (next.found && next.ca_status != 0)
        return Refused(name, "the next period has to be reopened first");
    if (self.gl_status != 0) return Refused(name, "the general ledger has the period closed");
    const std::vector<SqlValue> write{period};
    if (Status s = db.Exec("UPDATE QYPERIOD SET CAStatus = 0 WHERE PeriodID = ?1 AND CAStatus = 1"
                           " AND coalesce(GLStatus, 0) = 0",
                           write);
        !s.ok())
        return s;
    if (db.Changes() != 1) return Refused(name, "the period changed while it was written");
    return Status::Ok();
}

// Accounts with a fixed currency among the accounts of a partners' ledger group: closing
// would leave their balances unrevalued.
Status CheckFixedAccounts(RoutineCall& call) {
    const std::string module = Upper(ClipCopy(ValueText(call.Arg(0))));
    const char* sql = nullptr;
    if (module == "AP") {
        sql =
            "SELECT count(*) FROM GLCOA a WHERE a.FixedCcy = 1 AND EXISTS (SELECT 1 FROM "
            "APGLGROUPDTL g WHERE a.COAID IN (g.AP_Acc, g.AP_Advance, g.AP_DeferredPmt))";
    } else if (module == "AR") {
        sql =
            "SELECT count(*) FROM GLCOA a WHERE a.FixedCcy = 1 AND EXISTS (SELECT 1 FROM "
            "ARGLGROUPDTL g WHERE a.COAID IN (g.AR_Acc, g.AR_Advance, g.AR_DeferredPmt))";
    }
    // The inventory's ledger groups are not kept in this company's database: none to test.
    if (sql == nullptr) {
        call.Return(std::int64_t{0});
        return Status::Ok();
    }
    SqlValue count;
    if (Status s = QueryValue(call.db, sql, {}, count); !s.ok()) return s;
    call.Return(WholeNumber(count).value_or(0));
    return Status::Ok();
}

// --- The balance transfer ---------------------------------------------------------------

// The ending of period ?1 per cash account and entity: its beginning plus the cash postings
// of the posted, not void vouchers of the period (a debit adds, a credit takes away).
constexpr const char* kEndingSql =
    "SELECT COAID, EntityID, sum(b), sum(b1), sum(b2) FROM ("
    " SELECT COAID, EntityID, Beginning AS b, Beginning1 AS b1, Beginning2 AS b2"
    " FROM CABEGINBALANCE WHERE PeriodID = ?1"
    " UNION ALL"
    " SELECT d.COAID, j.EntityID,"
    " CASE WHEN d.DC = 'C' THEN 0 - d.Amount ELSE d.Amount END,"
    " CASE WHEN d.DC = 'C' THEN 0 - d.Amount1 ELSE d.Amount1 END,"
    " CASE WHEN d.DC = 'C' THEN 0 - d.Amount2 ELSE d.Amount2 END"
    " FROM GLTRDTL d JOIN GLTRHDR j ON j.JournalNo = d.JournalNo"
    " JOIN CATRHDR h ON h.SiteID = j.SiteID AND h.CATRSys = j.CATRSys"
    " WHERE j.Module = 'CA' AND h.PeriodID = ?1 AND h.Posted = 1 AND coalesce(h.Void_, 0) = 0"
    " AND d.COAID IN (SELECT COAID FROM CACASHACCOUNTS)"
    ") m GROUP BY COAID, EntityID";

Status TransferBalance(RoutineCall& call) {
    const char* name = "CA_TransferBalance";
    std::int64_t period = 0;
    if (Status s = PeriodArgument(call, name, period); !s.ok()) return s;
    Connection& db = call.db;
    Period self, next;
    if (Status s = ReadPeriod(db, period, self); !s.ok()) return s;
    if (!self.found) return Refused(name, "period " + std::to_string(period) + " not found");
    if (Status s = ReadPeriod(db, period + 1, next); !s.ok()) return s;
    if (!next.found) return Refused(name, "period " + std::to_string(period + 1) + " not found");
    // The endings first, then the next period's rows replaced by them: a second run gives the
    // same balances, and a failure anywhere leaves the next period as it was.
    Rows endings;
    const std::vector<SqlValue> from{period};
    if (Status s = db.Query(kEndingSql, from, endings); !s.ok()) return s;
    const std::vector<SqlValue> to{period + 1};
    if (Status s = db.Exec("DELETE FROM CABEGINBALANCE WHERE PeriodID = ?1", to); !s.ok()) return s;
    for (const auto& r : endings.rows) {
        const std::vector<SqlValue> row{r[0], period + 1, r[1], r[2], r[3], r[4]};
        if (Status s = db.Exec("INSERT INTO CABEGINBALANCE (COAID, PeriodID, EntityID, Beginning,"
                               " Beginning1, Beginning2) VALUES (?1, ?2, ?3, coalesce(?4, 0),"
                               " coalesce(?5, 0), coalesce(?6, 0))",
                               row);
            !s.ok())
            return s;
    }
    call.Return(static_cast<std::int64_t>(endings.rows.size()));
    return Status::Ok();
}

// --- Batch posting ------------------------------------------------------------------------

// Whether login ?L may use type ?T: the one text QY_CheckTrType and the batch selection both
// use. Every document kind of the module keeps its types in CATRTYPE, so the kind the callers
// pass chooses nothing further.
constexpr std::string_view kTypeOfLogin =
    "EXISTS (SELECT 1 FROM CATRTYPEUSERS u WHERE u.TrType = ?T AND u.LoginID = ?L)";

std::string Substituted(std::string_view text, std::string_view type, std::string_view login) {
    std::string out(text);
    auto put = [&out](std::string_view mark, std::string_view value) {
        for (std::size_t at = out.find(mark); at != std::string::npos;
             at = out.find(mark, at + value.size())) {
            out.replace(at, mark.size(), value);
        }
    };
    put("?T", type);
    put("?L", login);
    return out;
}

Status CheckTrType(RoutineCall& call) {
    const std::string login = ClipCopy(ValueText(call.Arg(2)));
    const std::string type_text = ValueText(call.Arg(3));
    const std::string type(Trim(type_text));
    SqlValue allowed;
    const std::vector<SqlValue> p{type, login};
    if (Status s = QueryValue(
            call.db,
            "SELECT CASE WHEN " + Substituted(kTypeOfLogin, "?1", "?2") + " THEN 1 ELSE 0 END", p,
            allowed);
        !s.ok())
        return s;
    call.Return(WholeNumber(allowed).value_or(0));
    return Status::Ok();
}

// The ranges of a batch run: the login, then from/to date, type, number and entity.
struct BatchRanges {
    std::string login;
    std::vector<SqlValue> params() const { return values; }
    std::vector<SqlValue> values;  // login, dates, types, numbers, entities (?1..?9)
};

Status ReadRanges(RoutineCall& call, const char* routine, std::size_t first, BatchRanges& r) {
    if (call.args.size() < first + 9)
        return Refused(routine, "the login and the ranges are required");
    r.login = ClipCopy(ValueText(call.Arg(first)));
    r.values.clear();
    r.values.emplace_back(r.login);
    for (std::size_t i = first + 1; i < first + 9; ++i) {
        r.values.emplace_back(ClipCopy(ValueText(call.Arg(i))));
    }
    return Status::Ok();
}

// The vouchers of one selection in the ranges, in key order: the one text the counts of the
// windows and the runs take them by.
std::string SelectionSql(BatchSelection selection, std::string_view columns) {
    std::string state;
    switch (selection) {
        case BatchSelection::ApprovedUnposted:
            state = "coalesce(h.Void_, 0) = 0 AND h.Approved = 1 AND coalesce(h.Posted, 0) = 0";
            break;
        case BatchSelection::UnapprovedUnposted:
            state =
                "coalesce(h.Void_, 0) = 0 AND coalesce(h.Approved, 0) = 0 AND coalesce(h.Posted, "
                "0) = 0";
            break;
        case BatchSelection::Posted:
            state = "h.Approved = 1 AND h.Posted = 1";
            break;
    }
    return "SELECT " + std::string(columns) +
           " FROM CATRHDR h JOIN CATRTYPE t ON t.TrType = h.TrType"
           " WHERE h.TrDate >= ?2 AND h.TrDate <= ?3 AND h.TrType >= ?4 AND h.TrType <= ?5"
           " AND h.TrNo >= ?6 AND h.TrNo <= ?7 AND h.EntityID >= ?8 AND h.EntityID <= ?9"
           " AND " +
           state + " AND coalesce(t.System_, 0) = 0 AND " +
           Substituted(kTypeOfLogin, "h.TrType", "?1");
}

Status BatchCount(RoutineCall& call) {
    const char* name = "CA_BatchCount";
    const auto selection = WholeNumber(call.Arg(0));
    if (!selection || *selection < 1 || *selection > 3)
        return Refused(name, "the selection must be 1, 2 or 3");
    BatchRanges ranges;
    if (Status s = ReadRanges(call, name, 1, ranges); !s.ok()) return s;
    SqlValue count;
    const auto params = ranges.params();
    if (Status s =
            QueryValue(call.db, SelectionSql(static_cast<BatchSelection>(*selection), "count(*)"),
                       params, count);
        !s.ok())
        return s;
    call.Return(WholeNumber(count).value_or(0));
    return Status::Ok();
}

// Each voucher of the selection through `routine` in a savepoint of its own: a voucher that
// fails is left whole (journal, partner transactions, links and flag together or not at all)
// and the run goes on. The result is the number done.
Status BatchRun(RoutineCall& call, const char* name, BatchSelection selection,
                std::string_view routine, std::size_t first_range,
                const std::vector<SqlValue>& trailing) {
    BatchRanges ranges;
    if (Status s = ReadRanges(call, name, first_range, ranges); !s.ok()) return s;
    Rows vouchers;
    const auto params = ranges.params();
    if (Status s = call.db.Query(
            SelectionSql(selection, "h.SiteID, h.CATRSys") + " ORDER BY h.SiteID, h.CATRSys",
            params, vouchers);
        !s.ok())
        return s;
    std::int64_t done = 0;
    for (const auto& v : vouchers.rows) {
        std::vector<SqlValue> args{v[0], v[1], call.Arg(first_range)};
        args.insert(args.end(), trailing.begin(), trailing.end());
        if (CallRoutine(call.db, routine, args, nullptr).ok()) ++done;
    }
    call.Return(done);
    return Status::Ok();
}

Status BatchPost(RoutineCall& call) {
    const char* name = "CA_BatchPost";
    // The ranges follow the login and the batch: the batch goes to each voucher's posting.
    if (call.args.size() < 10)
        return Refused(name, "the login, the batch and the ranges are required");
    const std::string batch = ClipCopy(ValueText(call.Arg(1)));
    if (batch.empty()) return Refused(name, "no batch chosen");
    std::vector<SqlValue> shifted;
    shifted.reserve(call.args.size());
    shifted.push_back(call.Arg(0));
    for (std::size_t i = 2; i < call.args.size(); ++i) shifted.push_back(call.Arg(i));
    Rows ignored;
    RoutineCall ranges{call.db, shifted, ignored};
    const Status s =
        BatchRun(ranges, name, BatchSelection::ApprovedUnposted, "CA_ManualPost", 0, {batch});
    call.result = ignored;
    return s;
}

Status BatchUnpost(RoutineCall& call) {
    return BatchRun(call, "CA_BatchUnpost", BatchSelection::Posted, "CA_ManualUnpost", 0, {});
}

// --- The exception log's reading -------------------------------------------------------

// QY_InsertTempExceptionLog(from, to, login, module): the module's entries of from..to (an
// entry of the last day counts whatever its time) copied under a new session, whose number is
// the result. The session is drawn in the same transaction, from a counter of its own, so two
// readings never share one, also when one of them finds nothing.
Status InsertTempExceptionLog(RoutineCall& call) {
    const char* name = "QY_InsertTempExceptionLog";
    const auto from = Date::TryParseIso(ClipCopy(ValueText(call.Arg(0))));
    const auto to = Date::TryParseIso(ClipCopy(ValueText(call.Arg(1))));
    if (!from || !to) return Refused(name, "the dates must be given as year-month-day");
    const std::string module = ClipCopy(ValueText(call.Arg(3)));
    Connection& db = call.db;
    // 1. The session.
    const std::vector<SqlValue> table{std::string("QYTEMPEXCEPTIONLOG")};
    if (Status s = db.Exec("UPDATE QYTEMPSESSION SET LastSession = LastSession + 1 WHERE "
                           "WorkTable = ?1",
                           table);
        !s.ok())
        return s;
    if (db.Changes() == 0) {
        if (Status s = db.Exec("INSERT INTO QYTEMPSESSION (WorkTable, LastSession) SELECT ?1, "
                               "coalesce(max(SessionID), 0) + 1 FROM QYTEMPEXCEPTIONLOG",
                               table);
            !s.ok())
            return s;
    }
    SqlValue session_value;
    if (Status s = QueryValue(db, "SELECT LastSession FROM QYTEMPSESSION WHERE WorkTable = ?1",
                              table, session_value);
        !s.ok())
        return s;
    const auto session = WholeNumber(session_value);
    if (!session) return Refused(name, "no session could be drawn");
    // 2. The entries, split into their date and time.
    Rows entries;
    const std::vector<SqlValue> range{module, from->ToIso(),
                                      Date::FromDayNumber(to->DayNumber() + 1).ToIso()};
    if (Status s = db.Query("SELECT Sys, EventDate, EventStatus, EventStr, Menu, Submenu, UserID"
                            " FROM QYEXCEPTIONLOG WHERE Module = ?1 AND EventDate >= ?2 AND "
                            "EventDate < ?3 ORDER BY Sys",
                            range, entries);
        !s.ok())
        return s;
    for (const auto& r : entries.rows) {
        const std::string stamp = ValueText(r[1]);
        const SqlValue date = stamp.size() >= 10 ? SqlValue{stamp.substr(0, 10)} : SqlValue{};
        const SqlValue time = stamp.size() >= 19 ? SqlValue{stamp.substr(11, 8)} : SqlValue{};
        const std::vector<SqlValue> row{*session, r[0], date, time, r[2], r[3], r[4], r[5], r[6]};
        if (Status s = db.Exec("INSERT INTO QYTEMPEXCEPTIONLOG (SessionID, Sys, EventDate_DATE,"
                               " EventDate_TIME, EventStatus, EventStr, Menu, Submenu, UserID)"
                               " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)",
                               row);
            !s.ok())
            return s;
    }
    call.Return(*session);
    return Status::Ok();
}

}  // namespace

Status PeriodOpenForChange(Connection& db, const char* routine, std::int64_t period) {
    Period p;
    if (Status s = ReadPeriod(db, period, p); !s.ok()) return s;
    if (p.found && p.ca_status != 0) {
        return Refused(routine, "period " + std::to_string(period) +
                                    (p.ca_status == 2 ? " is permanently closed" : " is closed"));
    }
    return Status::Ok();
}

void RegisterPeriodRoutines() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterRoutine("CACreate_ClosePeriod", ClosePeriod);
        RegisterRoutine("CACreate_ReopenPeriod", ReopenPeriod);
        RegisterRoutine("CheckCOAFixedAcc", CheckFixedAccounts);
        RegisterRoutine("CA_TransferBalance", TransferBalance);
        RegisterRoutine("QY_CheckTrType", CheckTrType);
        RegisterRoutine("CA_BatchCount", BatchCount);
        RegisterRoutine("CA_BatchPost", BatchPost);
        RegisterRoutine("CA_BatchUnpost", BatchUnpost);
        RegisterRoutine("QY_InsertTempExceptionLog", InsertTempExceptionLog);
    });
}

}  // namespace cb::db
