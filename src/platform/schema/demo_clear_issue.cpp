// The issue-checks voucher (type IC, approved by the first login alone) pays PT Kertas
// Nusantara two advances with checks drawn on E01's BCA account, effective on the voucher's
// day so that a clearing of the same day may follow; the clearing voucher (type CIC) clears
// CK-200006 on a line of the issued-checks account and has its approval rows, none approved.
#include "platform/schema/demo_clear_issue.h"

#include <cstdint>

#include "platform/db/routines.h"
#include "platform/schema/all.h"
#include "platform/schema/demo_vouchers.h"

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace cb::db {

namespace {

Status Call(Connection& db, const char* routine, std::vector<SqlValue> args) {
    Status s = CallRoutine(db, routine, args, nullptr);
    if (!s.ok()) s.message = std::string(routine) + ": " + s.message;
    return s;
}

// The next counter of the type's sequence set of the month, taken.
Status TakeCounter(Connection& db, const std::string& type, Date today, std::int32_t& counter) {
    const std::vector<SqlValue> key{type, DemoSequenceSet(type, today)};
    Rows rows;
    if (Status s = db.Query("SELECT NextNo FROM CANUMBERING WHERE TrType = ?1 AND SeqSet = ?2", key,
                            rows, 1);
        !s.ok())
        return s;
    if (rows.rows.empty()) return Status::Error("no numbering row of " + type);
    counter = static_cast<std::int32_t>(std::get<std::int64_t>(rows.rows.at(0).at(0)));
    return db.Exec("UPDATE CANUMBERING SET NextNo = NextNo + 1 WHERE TrType = ?1 AND SeqSet = ?2",
                   key);
}

}  // namespace

Status AddClearIssueDemo(Connection& db, demo::Writer& w, Date today,
                         const std::vector<std::string>& logins) {
    const std::string first = logins.empty() ? std::string("ADMIN") : logins.front();
    Rows next;
    if (Status s = db.Query("SELECT coalesce(max(CATRSys), 0) FROM CATRHDR WHERE SiteID = 'JKT'",
                            {}, next, 1);
        !s.ok()) {
        return s;
    }
    const std::int32_t issue =
        static_cast<std::int32_t>(std::get<std::int64_t>(next.rows.at(0).at(0))) + 1;
    const std::int32_t clearing = issue + 1;
    std::int32_t issue_no = 0;
    std::int32_t clearing_no = 0;
    if (Status s = TakeCounter(db, "IC", today, issue_no); !s.ok()) return s;
    if (Status s = TakeCounter(db, "CIC", today, clearing_no); !s.ok()) return s;
    const Decimal std_rate = Decimal::FromInt(16000 + 25 * today.Month());
    const auto check_row = [&](std::int32_t voucher, std::int32_t line, const char* number,
                               std::int64_t value, std::int16_t kind, const char* remarks) {
        const Decimal amount = Decimal::FromInt(value);
        w.Add(CACHECKDTL_Record{.CurrencyID = "IDR",
                                .Amount1 = amount,
                                .Amount2 = (amount / std_rate).Round(4),
                                .SupplierID = "S001",
                                .Remarks = remarks,
                                .SiteID = "JKT",
                                .CATRSys = voucher,
                                .CA_DetSys = line,
                                .EntityID = "E01",
                                .ChkNo = number,
                                .BankID = "BCA",
                                .TransID = kind,
                                .Date_Issued = today,
                                .Date_Effective = today,
                                .Amount = amount,
                                .BankCOAID = 1111});
    };
    AddDemoVoucher(w,
                   DemoVoucher{issue,
                               "IC",
                               "8",
                               issue_no,
                               "Checks to PT Kertas Nusantara for two orders (approved)",
                               {{"AP-ADV", 1303, 1'500'000, "", "S001", "Advance for PO-0004/5"}}},
                   today, first);
    check_row(issue, 1, "CK-200006", 900'000, 2, "Advance for PO-0004");
    check_row(issue, 1, "CK-200007", 600'000, 2, "Advance for PO-0005");
    AddDemoVoucher(w,
                   DemoVoucher{clearing,
                               "CIC",
                               "7",
                               clearing_no,
                               "Clearing of CK-200006 (new)",
                               {{"AP-ADV", 1303, 900'000, "", "S001", "CK-200006 cleared"}}},
                   today, first);
    check_row(clearing, 1, "CK-200006", 900'000, 6, "CK-200006 cleared");
    if (!w.status().ok()) return w.status();
    const std::int64_t i = issue;
    const std::int64_t c = clearing;
    if (Status s = Call(db, "CACreate_CATRHdr_Approval",
                        {std::string("JKT"), i, std::string("IC"), std::int64_t{1'500'000}});
        !s.ok())
        return s;
    const std::vector<SqlValue> args{today.ToIso(), i, first};
    if (Status s = db.Exec("UPDATE CATRHDRAPPROVAL SET Approved = 1, ApprovedDate = ?1 WHERE "
                           "SiteID = 'JKT' AND CATRSys = ?2 AND ApproverID = ?3",
                           args);
        !s.ok())
        return s;
    if (Status s = Call(db, "CATrHdr_CheckApproval", {std::string("JKT"), i}); !s.ok()) return s;
    return Call(db, "CACreate_CATRHdr_Approval",
                {std::string("JKT"), c, std::string("CIC"), std::int64_t{900'000}});
}

}  // namespace cb::db
