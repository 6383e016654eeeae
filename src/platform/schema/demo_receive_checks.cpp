// The receive-checks vouchers take the numbers after the ones the demo company already has,
// of type RC (approved by the first login alone); each line is a customer's check, due a week
// after the voucher, to be deposited to E01's BCA account. Each is a customer advance (a list
// without payment allocation), so each can be approved as it stands.
#include "platform/schema/demo_receive_checks.h"

#include <cstdint>

#include "platform/db/routines.h"
#include "platform/schema/all.h"
#include "platform/schema/demo_vouchers.h"

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace cb::db {

namespace {

// How far the second pass takes a receipt: approval rows alone for New, the first login's approval
// for Approved, and CA_ManualPost on top of it for Posted.
enum class State { New, Approved, Posted };

// One voucher with one line and one check for the line's whole amount. The bank here is the
// check's own, while the account it goes to is the same for all three, 1111.
struct Receipt {
    State state;
    const char* remarks;
    DemoLine line;
    const char* check;
    const char* bank;
};

// Names the routine in front of a failure's message, since the caller runs several in a row and
// passes the status on unchanged.
Status Call(Connection& db, const char* routine, std::vector<SqlValue> args) {
    Status s = CallRoutine(db, routine, args, nullptr);
    if (!s.ok()) s.message = std::string(routine) + ": " + s.message;
    return s;
}

}  // namespace

// Writes the three vouchers with their checks and the counter through the writer, then walks the
// same vouchers again by key to approve and post them. The routines look the vouchers up by site
// and key, so the rows have to come first.
Status AddReceiveCheckDemo(Connection& db, demo::Writer& w, Date today,
                           const std::vector<std::string>& logins) {
    const std::string first = logins.empty() ? std::string("ADMIN") : logins.front();
    const Receipt receipts[] = {
        {State::New,
         "Check of PT Maju Jaya (new)",
         {"AR-ADV", 1203, 4'500'000, "C001", "", "Check for April"},
         "BG-100001",
         "MANDIRI"},
        {State::Approved,
         "Check of CV Sinar (approved)",
         {"AR-ADV", 1203, 2'000'000, "C002", "", "Advance for the March delivery"},
         "BG-100002",
         "BNI"},
        {State::Posted,
         "Check of PT Maju Jaya (posted)",
         {"AR-ADV", 1203, 1'750'000, "C001", "", "Advance for the spare parts"},
         "BG-100003",
         "CITI"},
    };
    Rows next;
    // An aggregate without grouping gives a row even for an empty table, and coalesce makes it 0;
    // the increment in the loop then starts the keys at 1.
    if (Status s = db.Query("SELECT coalesce(max(CATRSys), 0) FROM CATRHDR WHERE SiteID = 'JKT'",
                            {}, next, 1);
        !s.ok()) {
        return s;
    }
    std::int32_t sys = static_cast<std::int32_t>(std::get<std::int64_t>(next.rows.at(0).at(0)));
    std::int32_t number = 1;
    // Divides the rupiah amount into Amount2. In April the rate is 16000 + 25 * 4 = 16100, which
    // turns 4,500,000 into 279.5031.
    const Decimal std_rate = Decimal::FromInt(16000 + 25 * today.Month());
    // Carries key, target state and amount from the writing pass to the approving one.
    struct Made {
        std::int32_t sys;
        State state;
        std::int64_t amount;
    };
    std::vector<Made> made;
    for (const Receipt& r : receipts) {
        ++sys;
        AddDemoVoucher(w, DemoVoucher{sys, "RC", "5", number++, r.remarks, {r.line}}, today, first);
        const Decimal amount = Decimal::FromInt(r.line.amount);
        w.Add(CACHECKDTL_Record{.CurrencyID = "IDR",
                                .Amount1 = amount,
                                .Amount2 = (amount / std_rate).Round(4),
                                .CustomerID = r.line.customer,
                                .Remarks = r.line.remarks,
                                .SiteID = "JKT",
                                .CATRSys = sys,
                                .CA_DetSys = 1,
                                .EntityID = "E01",
                                .ChkNo = r.check,
                                .BankID = r.bank,
                                .TransID = 1,
                                .Date_Issued = today,
                                .Date_Effective = today.AddDays(7),
                                .Amount = amount,
                                .BankCOAID = 1111});
        made.push_back({sys, r.state, r.line.amount});
    }
    // A failed Add is seen only in the writer's status, so it is read before the counter is
    // written and again before the routines run.
    if (!w.status().ok()) return w.status();
    // Three receipts used the numbers 1 to 3, so the number now stands at 4, the next free one.
    w.Add(CANUMBERING_Record{
        .TrType = "RC", .SeqSet = DemoSequenceSet("RC", today), .NextNo = number});
    if (!w.status().ok()) return w.status();
    const std::string iso = today.ToIso();
    for (const auto& [key, state, amount] : made) {
        const std::int64_t k = key;
        // Runs for the new voucher too, which thereby waits with its approver rows unsigned.
        if (Status s = Call(db, "CACreate_CATRHdr_Approval",
                            {std::string("JKT"), k, std::string("RC"), amount});
            !s.ok()) {
            return s;
        }
        if (state == State::New) continue;
        const std::vector<SqlValue> args{iso, k, first};
        // Marks the first login's row alone; it needs the rows the call above made.
        if (Status s = db.Exec("UPDATE CATRHDRAPPROVAL SET Approved = 1, ApprovedDate = ?1 WHERE "
                               "SiteID = 'JKT' AND CATRSys = ?2 AND ApproverID = ?3",
                               args);
            !s.ok()) {
            return s;
        }
        // Has to follow the update, as it judges the approver rows as they stand, and to precede
        // posting.
        if (Status s = Call(db, "CATrHdr_CheckApproval", {std::string("JKT"), k}); !s.ok())
            return s;
        if (state == State::Posted) {
            if (Status s =
                    Call(db, "CA_ManualPost", {std::string("JKT"), k, first, std::string("DEMO")});
                !s.ok())
                return s;
        }
    }
    return Status::Ok();
}

}  // namespace cb::db
