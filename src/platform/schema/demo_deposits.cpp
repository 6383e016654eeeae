// The deposits take the checks of the approved and the posted demo receipts (the new receipt's
// check waits for its receipt's approval), of type DRC (approved by the first login alone).
#include "platform/schema/demo_deposits.h"

#include <cstdint>

#include "platform/db/routines.h"
#include "platform/schema/all.h"
#include "platform/schema/demo_vouchers.h"

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace cb::db {

namespace {

struct Deposit {
    bool approved;
    const char* remarks;
    DemoLine line;
    const char* check;
    const char* bank;
    const char* customer;
};

Status Call(Connection& db, const char* routine, std::vector<SqlValue> args) {
    Status s = CallRoutine(db, routine, args, nullptr);
    if (!s.ok()) s.message = std::string(routine) + ": " + s.message;
    return s;
}

}  // namespace

Status AddDepositDemo(Connection& db, demo::Writer& w, Date today,
                      const std::vector<std::string>& logins) {
    const std::string first = logins.empty() ? std::string("ADMIN") : logins.front();
    const Deposit deposits[] = {
        {false,
         "Deposit of the CV Sinar check",
         {"TRF-BCA", 1111, 2'000'000, "", "", "Check BG-100002 to BCA"},
         "BG-100002",
         "BNI",
         "C002"},
        {true,
         "Deposit of the PT Maju Jaya check (approved)",
         {"TRF-BCA", 1111, 1'750'000, "", "", "Check BG-100003 to BCA"},
         "BG-100003",
         "CITI",
         "C001"},
    };
    Rows next;
    if (Status s = db.Query("SELECT coalesce(max(CATRSys), 0) FROM CATRHDR WHERE SiteID = 'JKT'",
                            {}, next, 1);
        !s.ok()) {
        return s;
    }
    std::int32_t sys = static_cast<std::int32_t>(std::get<std::int64_t>(next.rows.at(0).at(0)));
    std::int32_t number = 1;
    const Decimal std_rate = Decimal::FromInt(16000 + 25 * today.Month());
    for (const Deposit& d : deposits) {
        ++sys;
        AddDemoVoucher(w, DemoVoucher{sys, "DRC", "6", number++, d.remarks, {d.line}}, today,
                       first);
        const Decimal amount = Decimal::FromInt(d.line.amount);
        w.Add(CACHECKDTL_Record{.CurrencyID = "IDR",
                                .Amount1 = amount,
                                .Amount2 = (amount / std_rate).Round(4),
                                .CustomerID = d.customer,
                                .Remarks = d.line.remarks,
                                .SiteID = "JKT",
                                .CATRSys = sys,
                                .CA_DetSys = 1,
                                .EntityID = "E01",
                                .ChkNo = d.check,
                                .BankID = d.bank,
                                .TransID = 5,
                                .Date_Issued = today,
                                .Date_Effective = today,
                                .Amount = amount,
                                .BankCOAID = 1111});
        if (!w.status().ok()) return w.status();
        const std::int64_t k = sys;
        if (Status s = Call(db, "CACreate_CATRHdr_Approval",
                            {std::string("JKT"), k, std::string("DRC"), d.line.amount});
            !s.ok()) {
            return s;
        }
        if (!d.approved) continue;
        const std::vector<SqlValue> args{today.ToIso(), k, first};
        if (Status s = db.Exec("UPDATE CATRHDRAPPROVAL SET Approved = 1, ApprovedDate = ?1 WHERE "
                               "SiteID = 'JKT' AND CATRSys = ?2 AND ApproverID = ?3",
                               args);
            !s.ok()) {
            return s;
        }
        if (Status s = Call(db, "CATrHdr_CheckApproval", {std::string("JKT"), k}); !s.ok())
            return s;
    }
    w.Add(CANUMBERING_Record{
        .TrType = "DRC", .SeqSet = DemoSequenceSet("DRC", today), .NextNo = number});
    return w.status();
}

}  // namespace cb::db
