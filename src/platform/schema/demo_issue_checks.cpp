// The issue-checks vouchers are of type IC (approved by the first login alone); each line pays
// a supplier's advance or an employee's advance with a check drawn on E01's BCA account,
// effective a week after the voucher. The clear-or-cancel voucher (type CIC) of the posted one
// clears its first check and cancels its second, so the list shows a voucher whose checks went
// further. The employee advances' contra list posts to the advance account 1131.
#include "platform/schema/demo_issue_checks.h"

#include <cstdint>

#include "platform/db/routines.h"
#include "platform/schema/all.h"
#include "platform/schema/demo_vouchers.h"

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace cb::db {

namespace {

// How far the second pass of AddIssueCheckDemo takes a voucher: New gets its approval rows and
// stops there, Approved is also signed by the first login, and Posted goes on to CA_ManualPost.
enum class State { New, Approved, Posted };

struct CheckDef {
    const char* number;
    std::int64_t amount;
};

// One voucher with a single line and the checks that pay it. The check amounts have to add up to
// the line's amount, as those of the posted one do: 2,000,000 + 500,000 = 2,500,000.
struct Issue {
    State state;
    const char* remarks;
    DemoLine line;
    std::vector<CheckDef> checks;
    // Null for a supplier's advance; a value makes the second pass set Advance_ and EmployeeID on
    // the voucher's header.
    const char* employee;  // an employee advance
};

// Puts the routine's name before the message of a failed call, so an error from the long chain
// below tells which step stopped it.
Status Call(Connection& db, const char* routine, std::vector<SqlValue> args) {
    Status s = CallRoutine(db, routine, args, nullptr);
    if (!s.ok()) s.message = std::string(routine) + ": " + s.message;
    return s;
}

// Approves one voucher in three steps whose order matters: the first call makes the approver rows,
// the update marks the row of the login, and the last call evaluates the result. The update finds
// its row by ApproverID, so the login has to be the approver those rows name.
Status Approve(Connection& db, std::int64_t sys, const std::string& type, std::int64_t amount,
               const std::string& login, const std::string& iso) {
    if (Status s = Call(db, "CACreate_CATRHdr_Approval", {std::string("JKT"), sys, type, amount});
        !s.ok())
        return s;
    const std::vector<SqlValue> args{iso, sys, login};
    if (Status s = db.Exec("UPDATE CATRHDRAPPROVAL SET Approved = 1, ApprovedDate = ?1 WHERE "
                           "SiteID = 'JKT' AND CATRSys = ?2 AND ApproverID = ?3",
                           args);
        !s.ok())
        return s;
    return Call(db, "CATrHdr_CheckApproval", {std::string("JKT"), sys});
}

}  // namespace

// Works in two passes: the voucher, check and numbering rows go through the writer first, then
// routines and updates on the connection bring each voucher to its state by its key. The first
// failure ends the work and is returned.
Status AddIssueCheckDemo(Connection& db, demo::Writer& w, Date today,
                         const std::vector<std::string>& logins) {
    const std::string first = logins.empty() ? std::string("ADMIN") : logins.front();
    // AddSettlementDemo counts the rows with this ListID before it adds its own, so when it runs
    // later it uses this one.
    w.Add(CACONTRAACCLIST_Record{.ListID = "EMP-ADV",
                                 .COAID = 1131,
                                 .Description = "Employee advances",
                                 .Code = "1131.01",
                                 .RegisterDate_DATE = today,
                                 .InsertLoginID = first});
    const Issue issues[] = {
        {State::New,
         "Check to PT Kertas Nusantara (new)",
         {"AP-ADV", 1303, 3'000'000, "", "S001", "Advance for PO-0003"},
         {{"CK-200001", 3'000'000}},
         nullptr},
        {State::Approved,
         "Check to PT Kertas Nusantara (approved)",
         {"AP-ADV", 1303, 1'200'000, "", "S001", "Advance for the paper stock"},
         {{"CK-200002", 1'200'000}},
         nullptr},
        {State::Posted,
         "Check to PT Kertas Nusantara (posted)",
         {"AP-ADV", 1303, 2'500'000, "", "S001", "Advance for PO-0001"},
         {{"CK-200003", 2'000'000}, {"CK-200004", 500'000}},
         nullptr},
        {State::New,
         "Travel advance of Siti Rahmawati (new)",
         {"EMP-ADV", 1131, 750'000, "", "", "Travel to Surabaya"},
         {{"CK-200005", 750'000}},
         "EMP002"},
    };
    Rows next;
    // With no voucher at the site max() is null and coalesce turns it into 0, so there is one row
    // to read below and the first key becomes 1.
    if (Status s = db.Query("SELECT coalesce(max(CATRSys), 0) FROM CATRHDR WHERE SiteID = 'JKT'",
                            {}, next, 1);
        !s.ok()) {
        return s;
    }
    std::int32_t sys = static_cast<std::int32_t>(std::get<std::int64_t>(next.rows.at(0).at(0)));
    std::int32_t number = 1;
    // Rupiah for one unit of the second currency amount, varying with the month: in April 16000 +
    // 25 * 4 = 16100, so a check of 3,000,000 gets Amount2 = 186.3354 after rounding to four
    // places.
    const Decimal std_rate = Decimal::FromInt(16000 + 25 * today.Month());
    // Shared by the issuing and the clearing voucher, so a check keeps the same bank, account and
    // dates in both. The kind becomes TransID: 2 where a check is issued, 6 where it is cleared
    // and 4 where it is cancelled.
    const auto check_row = [&](std::int32_t voucher, std::int32_t line, const CheckDef& c,
                               std::int16_t kind, const char* supplier, const char* remarks) {
        const Decimal amount = Decimal::FromInt(c.amount);
        w.Add(CACHECKDTL_Record{.CurrencyID = "IDR",
                                .Amount1 = amount,
                                .Amount2 = (amount / std_rate).Round(4),
                                .SupplierID = supplier,
                                .Remarks = remarks,
                                .SiteID = "JKT",
                                .CATRSys = voucher,
                                .CA_DetSys = line,
                                .EntityID = "E01",
                                .ChkNo = c.number,
                                .BankID = "BCA",
                                .TransID = kind,
                                .Date_Issued = today,
                                .Date_Effective = today.AddDays(7),
                                .Amount = amount,
                                .BankCOAID = 1111});
    };
    // What the second pass needs of a voucher once its rows are written.
    struct Made {
        std::int32_t sys;
        State state;
        std::int64_t amount;
        const char* employee;
    };
    std::vector<Made> made;
    for (const Issue& i : issues) {
        ++sys;
        AddDemoVoucher(w, DemoVoucher{sys, "IC", "8", number++, i.remarks, {i.line}}, today, first);
        for (const CheckDef& c : i.checks) check_row(sys, 1, c, 2, i.line.supplier, i.line.remarks);
        made.push_back({sys, i.state, i.line.amount, i.employee});
    }
    // The clear-or-cancel voucher of the posted one's checks: CK-200003 cleared, CK-200004
    // cancelled, on lines of the issued-checks account.
    const std::int32_t clearing = ++sys;
    AddDemoVoucher(w,
                   DemoVoucher{clearing,
                               "CIC",
                               "7",
                               1,
                               "Clearing of CK-200003, CK-200004 cancelled",
                               {{"AP-ADV", 1303, 2'000'000, "", "S001", "CK-200003 cleared"},
                                {"AP-ADV", 1303, 500'000, "", "S001", "CK-200004 cancelled"}}},
                   today, first);
    // Number and amount repeat those of the issued check, and the line number follows the order of
    // the two lines above: 1 clears, 2 cancels.
    check_row(clearing, 1, {"CK-200003", 2'000'000}, 6, "S001", "CK-200003 cleared");
    check_row(clearing, 2, {"CK-200004", 500'000}, 4, "S001", "CK-200004 cancelled");
    // The Add calls report nothing themselves; a failure shows in the writer's status, which has
    // to be read before anything builds on the rows.
    if (!w.status().ok()) return w.status();
    // The loop has already moved the number past the last one used: four vouchers take 1 to 4 and
    // NextNo is stored as 5. The single CIC voucher took 1, hence 2 below.
    w.Add(CANUMBERING_Record{
        .TrType = "IC", .SeqSet = DemoSequenceSet("IC", today), .NextNo = number});
    w.Add(
        CANUMBERING_Record{.TrType = "CIC", .SeqSet = DemoSequenceSet("CIC", today), .NextNo = 2});
    if (!w.status().ok()) return w.status();
    const std::string iso = today.ToIso();
    for (const auto& [key, state, amount, employee] : made) {
        const std::int64_t k = key;
        // Done ahead of the approval calls, so the header already carries its employee when the
        // routines run.
        if (employee != nullptr) {
            const std::vector<SqlValue> args{std::string(employee), k};
            if (Status s = db.Exec("UPDATE CATRHDR SET Advance_ = 1, EmployeeID = ?1 WHERE SiteID "
                                   "= 'JKT' AND CATRSys = ?2",
                                   args);
                !s.ok())
                return s;
        }
        if (state == State::New) {
            if (Status s = Call(db, "CACreate_CATRHdr_Approval",
                                {std::string("JKT"), k, std::string("IC"), amount});
                !s.ok())
                return s;
            continue;
        }
        // Posting comes after this, so a posted voucher has passed the same approval as an
        // approved one.
        if (Status s = Approve(db, k, "IC", amount, first, iso); !s.ok()) return s;
        if (state == State::Posted) {
            if (Status s =
                    Call(db, "CA_ManualPost", {std::string("JKT"), k, first, std::string("DEMO")});
                !s.ok())
                return s;
        }
    }
    // The amount is the sum of both clearing lines, 2,000,000 + 500,000. The voucher is approved
    // here but not passed to CA_ManualPost.
    return Approve(db, clearing, "CIC", 2'500'000, first, iso);
}

}  // namespace cb::db
