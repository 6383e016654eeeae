// The system-generated vouchers take the numbers after the demo company's; each is written as
// the database would leave it: approval rows from CACreate_CATRHdr_Approval, approvals on the
// approvers' rows, posting by CA_ManualPost, the reconciled one with its bank date as the
// reconciliation leaves it. The bank receipt type is approved by the two logins in turn, so
// the one in approval has a row for each; its new voucher allocates the second schedule of
// INV-0001, which no other demo voucher pays.
#include "platform/schema/demo_system_vouchers.h"

#include <cstdint>

#include "platform/db/routines.h"
#include "platform/schema/all.h"
#include "platform/schema/demo_vouchers.h"

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace cb::db {

namespace {

enum class State { New, InApproval, Posted, Reconciled };

struct SystemVoucher {
    const char* type;
    const char* doc_type;
    State state;
    const char* remarks;
    DemoLine line;
    bool allocated;  // the line pays INV-0001's second schedule
};

Status Call(Connection& db, const char* routine, std::vector<SqlValue> args) {
    Status s = CallRoutine(db, routine, args, nullptr);
    if (!s.ok()) s.message = std::string(routine) + ": " + s.message;
    return s;
}

Status Exec(Connection& db, const char* sql, std::vector<SqlValue> args) {
    Status s = db.Exec(sql, args);
    if (!s.ok()) s.message = std::string(sql) + ": " + s.message;
    return s;
}

}  // namespace

Status AddSystemVoucherDemo(Connection& db, demo::Writer& w, Date today,
                            const std::vector<std::string>& logins) {
    const std::string first = logins.empty() ? std::string("ADMIN") : logins.front();
    const SystemVoucher vouchers[] = {
        {"SCR",
         "1",
         State::Posted,
         "Interest moved to the cash box (system)",
         {"REVENUE", 1401, 1'500'000, "", "", "Interest paid out in cash"},
         false},
        {"SBR",
         "3",
         State::InApproval,
         "Sweep from the deposit account (system)",
         {"REVENUE", 1401, 2'000'000, "", "", "Deposit interest swept in"},
         false},
        {"SBR",
         "3",
         State::New,
         "Direct debit of INV-0001 (system)",
         {"AR", 1201, 5'000'000, "C001", "", "Collected by direct debit"},
         true},
        {"SBD",
         "4",
         State::Reconciled,
         "Monthly bank charges (system)",
         {"BANKCHG", 1503, 250'000, "", "", "Account fee of the month"},
         false},
    };
    // The bank receipt type: the second login approves, then the first.
    if (Status s = Exec(db, "UPDATE CATRTYPE SET AppSetID = 'AS2' WHERE TrType = 'SBR'", {});
        !s.ok())
        return s;

    // 1. The next voucher keys.
    Rows next;
    if (Status s = db.Query("SELECT coalesce(max(CATRSys), 0) FROM CATRHDR WHERE SiteID = 'JKT'",
                            {}, next, 1);
        !s.ok()) {
        return s;
    }
    std::int32_t sys = static_cast<std::int32_t>(std::get<std::int64_t>(next.rows.at(0).at(0)));

    // 2. The vouchers and the allocation.
    struct Made {
        std::int32_t sys;
        const char* type;
        State state;
        std::int64_t amount;
    };
    std::vector<Made> made;
    std::int32_t counter = 0;
    for (const SystemVoucher& v : vouchers) {
        ++sys;
        AddDemoVoucher(w, DemoVoucher{sys, v.type, v.doc_type, ++counter, v.remarks, {v.line}},
                       today, first);
        if (v.allocated) {
            w.Add(RPPMTALLOCATION_Record{.SiteID = "JKT",
                                         .CATRSys = sys,
                                         .CA_DetSys = 1,
                                         .No_ = 1,
                                         .TrDate = today,
                                         .SchSiteID = "JKT",
                                         .SchSys = 1,
                                         .SchNo_ = 2,
                                         .Amount = Decimal::FromInt(v.line.amount),
                                         .EntryDate = today,
                                         .PrincipalAmt = Decimal::FromInt(v.line.amount),
                                         .FromMovt = "0",
                                         .FromCA_ = 1,
                                         .AllocationFlag = 1});
        }
        made.push_back({sys, v.type, v.state, v.line.amount});
    }
    if (!w.status().ok()) return w.status();

    // 3. Approval rows, approvals in the set's order, posting and the bank's reconciliation.
    const std::string iso = today.ToIso();
    for (const auto& [key, type, state, amount] : made) {
        const std::int64_t k = key;
        if (Status s = Call(db, "CACreate_CATRHdr_Approval",
                            {std::string("JKT"), k, std::string(type), amount});
            !s.ok()) {
            return s;
        }
        // The first step of its set (the one approver of the others): by its number, so a
        // company with one login also keeps a voucher in approval.
        if (state != State::New) {
            if (Status s = Exec(db,
                                "UPDATE CATRHDRAPPROVAL SET Approved = 1, ApprovedDate = ?1 WHERE "
                                "SiteID = 'JKT' AND CATRSys = ?2 AND ApproverNo = 1",
                                {iso, k});
                !s.ok()) {
                return s;
            }
        }
        if (Status s = Call(db, "CATrHdr_CheckApproval", {std::string("JKT"), k}); !s.ok())
            return s;
        if (state == State::Posted || state == State::Reconciled) {
            if (Status s =
                    Call(db, "CA_ManualPost", {std::string("JKT"), k, first, std::string("DEMO")});
                !s.ok())
                return s;
        }
        if (state == State::Reconciled) {
            if (Status s = Exec(db,
                                "UPDATE CATRHDR SET Reconciled = 1, BankDate = ?1 WHERE SiteID = "
                                "'JKT' AND CATRSys = ?2",
                                {iso, k});
                !s.ok()) {
                return s;
            }
        }
    }
    return Status::Ok();
}

}  // namespace cb::db
