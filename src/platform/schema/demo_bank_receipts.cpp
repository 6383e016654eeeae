// The bank receipts take the numbers after the ones the demo company already has, of type BR
// (approved by groups: the second login's group first); approvals are written on the
// approvers' rows, posting is CA_ManualPost's, and the reconciled one carries its bank date
// as the reconciliation leaves it. The void receipt keeps its allocation, which pays nothing.
#include "platform/schema/demo_bank_receipts.h"

#include <cstdint>

#include "platform/db/routines.h"
#include "platform/schema/all.h"
#include "platform/schema/demo_vouchers.h"

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace cb::db {

namespace {

enum class State { New, InApproval, Posted, Reconciled, Void };

struct Receipt {
    State state;
    const char* remarks;
    DemoLine line;
    std::int32_t invoice;  // the invoice (RPTRANSHDR Sys) whose first schedule it pays; 0 = none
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

Status AddBankReceiptDemo(Connection& db, demo::Writer& w, Date today,
                          const std::vector<std::string>& logins) {
    const std::string first = logins.empty() ? std::string("ADMIN") : logins.front();
    const std::string second = logins.size() > 1 ? logins[1] : first;
    const Receipt receipts[] = {
        {State::New,
         "Takings of the week (new)",
         {"REVENUE", 1401, 3'250'000, "", "", "Shop takings transferred"},
         0},
        {State::InApproval,
         "Payment of INV-0001 (in approval)",
         {"AR", 1201, 10'000'000, "C001", "", "Transfer from PT Maju Jaya"},
         1},
        {State::Posted,
         "Interest of the month (posted)",
         {"REVENUE", 1401, 1'250'000, "", "", "Bank interest credited"},
         0},
        {State::Reconciled,
         "Branch transfer (reconciled)",
         {"REVENUE", 1401, 900'000, "", "", "Transfer from the Surabaya shop"},
         0},
        {State::Void,
         "Payment of INV-0003 (void)",
         {"AR", 1201, 2'750'000, "C003", "", "Transfer entered twice"},
         3},
    };

    // 1. The next voucher keys and the type's next counter of the month.
    Rows next;
    if (Status s = db.Query("SELECT coalesce(max(CATRSys), 0) FROM CATRHDR WHERE SiteID = 'JKT'",
                            {}, next, 1);
        !s.ok()) {
        return s;
    }
    std::int32_t sys = static_cast<std::int32_t>(std::get<std::int64_t>(next.rows.at(0).at(0)));
    const std::string seq = DemoSequenceSet("BR", today);
    Rows counter;
    const std::vector<SqlValue> seq_arg{seq};
    if (Status s = db.Query("SELECT NextNo FROM CANUMBERING WHERE TrType = 'BR' AND SeqSet = ?1",
                            seq_arg, counter, 1);
        !s.ok()) {
        return s;
    }
    std::int32_t number =
        counter.rows.empty()
            ? 1
            : static_cast<std::int32_t>(std::get<std::int64_t>(counter.rows[0][0]));

    // 2. The vouchers and their allocations.
    struct Made {
        std::int32_t sys;
        State state;
        std::int64_t amount;
    };
    std::vector<Made> made;
    for (const Receipt& r : receipts) {
        ++sys;
        AddDemoVoucher(w, DemoVoucher{sys, "BR", "3", number++, r.remarks, {r.line}}, today, first);
        if (r.invoice != 0) {
            w.Add(RPPMTALLOCATION_Record{.SiteID = "JKT",
                                         .CATRSys = sys,
                                         .CA_DetSys = 1,
                                         .No_ = 1,
                                         .TrDate = today,
                                         .SchSiteID = "JKT",
                                         .SchSys = r.invoice,
                                         .SchNo_ = 1,
                                         .Amount = Decimal::FromInt(r.line.amount),
                                         .EntryDate = today,
                                         .PrincipalAmt = Decimal::FromInt(r.line.amount),
                                         .FromMovt = "0",
                                         .FromCA_ = 1,
                                         .AllocationFlag = 1});
        }
        made.push_back({sys, r.state, r.line.amount});
    }
    if (!w.status().ok()) return w.status();
    if (counter.rows.empty()) {
        w.Add(CANUMBERING_Record{.TrType = "BR", .SeqSet = seq, .NextNo = number});
        if (!w.status().ok()) return w.status();
    } else if (Status s = Exec(
                   db, "UPDATE CANUMBERING SET NextNo = ?1 WHERE TrType = 'BR' AND SeqSet = ?2",
                   {std::int64_t{number}, seq});
               !s.ok()) {
        return s;
    }

    // 3. Approval rows, the approvals of each state in the set's order, posting, the bank's
    //    reconciliation and the void.
    const std::string iso = today.ToIso();
    for (const auto& [key, state, amount] : made) {
        const std::int64_t k = key;
        if (Status s = Call(db, "CACreate_CATRHdr_Approval",
                            {std::string("JKT"), k, std::string("BR"), amount});
            !s.ok()) {
            return s;
        }
        std::vector<std::string> approvers;
        if (state == State::InApproval) approvers = {second};
        if (state == State::Posted || state == State::Reconciled) approvers = {second, first};
        for (const std::string& login : approvers) {
            if (Status s = Exec(db,
                                "UPDATE CATRHDRAPPROVAL SET Approved = 1, ApprovedDate = ?1 WHERE "
                                "SiteID = 'JKT'"
                                " AND CATRSys = ?2 AND ApproverID = ?3",
                                {iso, k, login});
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
        if (state == State::Void) {
            if (Status s = Exec(
                    db, "UPDATE CATRHDR SET Void_ = 1 WHERE SiteID = 'JKT' AND CATRSys = ?1", {k});
                !s.ok()) {
                return s;
            }
        }
    }
    return Status::Ok();
}

}  // namespace cb::db
