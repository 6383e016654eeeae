// The wizard lists are one per bank account of both entities (E01's BCA and Mandiri, E02's),
// so every clear and deposit wizard run finds its contra list. The checks: an approved issue
// voucher's two checks wait to be cleared or cancelled (wizards 1 and 3), an approved receipt's
// first two checks to be deposited or cancelled (wizards 2 and 4), and its third, deposited to
// BCA by an approved deposit, to be received back rejected (wizard 5).
#include "platform/schema/demo_wizards.h"

#include <cstdint>

#include "platform/db/routines.h"
#include "platform/schema/all.h"
#include "platform/schema/demo_vouchers.h"

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace cb::db {

namespace {

// One array of these feeds both a voucher's lines and its check rows, so the amounts agree and
// check i belongs to line i + 1.
struct Check {
    const char* number;
    std::int64_t amount;
    const char* bank;
};

// Adds the routine's name to a failure message, so the caller can tell which of the approval steps
// stopped.
Status Call(Connection& db, const char* routine, std::vector<SqlValue> args) {
    Status s = CallRoutine(db, routine, args, nullptr);
    if (!s.ok()) s.message = std::string(routine) + ": " + s.message;
    return s;
}

// Reads the first column of the first row. No row is not a failure: the value is then an empty
// SqlValue and the status is still Ok, so callers must allow for it. When the query fails, the
// value is left as it was.
Status One(Connection& db, const char* sql, const std::vector<SqlValue>& args, SqlValue& value) {
    Rows rows;
    if (Status s = db.Query(sql, args, rows, 1); !s.ok()) return s;
    value = rows.rows.empty() ? SqlValue{} : rows.rows.front().front();
    return Status::Ok();
}

// The type's next counter of the month's sequence set, taken for `count` vouchers.
Status TakeCounters(Connection& db, const std::string& type, Date today, int count,
                    std::int32_t& first) {
    const std::string set = DemoSequenceSet(type, today);
    SqlValue next;
    if (Status s = One(db, "SELECT NextNo FROM CANUMBERING WHERE TrType = ?1 AND SeqSet = ?2",
                       {type, set}, next);
        !s.ok())
        return s;
    // A set without a row starts at 1, and the stored NextNo is the first counter not taken. With
    // no row and a count of 1, the caller gets 1 and the new row holds 2; with NextNo at 7 the
    // caller gets 7 and the row moves to 8.
    first = static_cast<std::int32_t>(WholeNumber(next).value_or(1));
    // An empty value means there is no row for this type and set, and an UPDATE would change
    // nothing, so the row is inserted instead.
    if (std::holds_alternative<std::monostate>(next)) {
        return db.Exec("INSERT INTO CANUMBERING (TrType, SeqSet, NextNo) VALUES (?1, ?2, ?3)",
                       std::vector<SqlValue>{type, set, std::int64_t{first + count}});
    }
    return db.Exec("UPDATE CANUMBERING SET NextNo = ?3 WHERE TrType = ?1 AND SeqSet = ?2",
                   std::vector<SqlValue>{type, set, std::int64_t{first + count}});
}

// The three steps depend on each other: the routine makes the approval rows, the update marks this
// login's row, and the check derives the header from the rows. The amount is passed in by the
// caller and must be the voucher's total.
Status Approve(Connection& db, std::int64_t sys, const std::string& type, std::int64_t amount,
               const std::string& login, const std::string& iso) {
    if (Status s = Call(db, "CACreate_CATRHdr_Approval", {std::string("JKT"), sys, type, amount});
        !s.ok())
        return s;
    if (Status s = db.Exec("UPDATE CATRHDRAPPROVAL SET Approved = 1, ApprovedDate = ?1 WHERE "
                           "SiteID = 'JKT' AND CATRSys = ?2 AND ApproverID = ?3",
                           std::vector<SqlValue>{iso, sys, login});
        !s.ok())
        return s;
    return Call(db, "CATrHdr_CheckApproval", {std::string("JKT"), sys});
}

}  // namespace

// Adds the wizard lists, then writes three vouchers with their check rows through AddDemoVoucher,
// then approves them. Keys and counters are read from the database and not fixed, so the vouchers
// follow whatever is there already; the first failure is returned at once.
Status AddWizardDemo(Connection& db, demo::Writer& w, Date today,
                     const std::vector<std::string>& logins) {
    const std::string first = logins.empty() ? std::string("ADMIN") : logins.front();
    const std::string iso = today.ToIso();
    // 1. A wizard list on each bank account.
    struct Bank {
        int entity;
        int n;
        const char* id;
        const char* description;
    };
    const Bank banks[] = {{1, 111, "WIZ-BCA", "Checks wizard BCA"},
                          {1, 112, "WIZ-MDR", "Checks wizard Mandiri"},
                          {2, 111, "WIZ-BCA2", "Checks wizard BCA Surabaya"},
                          {2, 112, "WIZ-MDR2", "Checks wizard Mandiri Surabaya"}};
    for (const Bank& b : banks) {
        // The account number is built from entity and account: entity 2 with 112 gives 2112.
        const std::int32_t coaid = b.entity * 1000 + b.n;
        SqlValue code;
        // The list row keeps its own copy of the account's code, so it is looked up by COAID
        // first.
        if (Status s =
                One(db, "SELECT Code FROM GLCOA WHERE COAID = ?1", {std::int64_t{coaid}}, code);
            !s.ok())
            return s;
        w.Add(CACONTRAACCLIST_Record{.ListID = b.id,
                                     .COAID = coaid,
                                     .Description = b.description,
                                     .Wizard_ = 1,
                                     .Code = ValueText(code),
                                     .RegisterDate_DATE = today,
                                     .RegisterDate_TIME = Time::FromHms(8, 0, 0),
                                     .InsertLoginID = first});
    }
    if (!w.status().ok()) return w.status();
    // 2. The vouchers: a receipt of three checks, the deposit of its third, an issue of two.
    SqlValue last;
    // The new vouchers are numbered after the highest key of the site. With no voucher yet, max
    // gives null and coalesce turns it into 0, so the first one gets 1.
    if (Status s =
            One(db, "SELECT coalesce(max(CATRSys), 0) FROM CATRHDR WHERE SiteID = 'JKT'", {}, last);
        !s.ok())
        return s;
    std::int32_t sys = static_cast<std::int32_t>(WholeNumber(last).value_or(0));
    std::int32_t rc = 0, drc = 0, ic = 0;
    if (Status s = TakeCounters(db, "RC", today, 1, rc); !s.ok()) return s;
    if (Status s = TakeCounters(db, "DRC", today, 1, drc); !s.ok()) return s;
    if (Status s = TakeCounters(db, "IC", today, 1, ic); !s.ok()) return s;
    // The same rate formula as in AddDemoVoucher. The two must stay equal, or the USD value of a
    // check would differ from that of its voucher line.
    const Decimal std_rate = Decimal::FromInt(16000 + 25 * today.Month());
    // Writes the check that belongs to one voucher line; voucher and line must be the keys
    // AddDemoVoucher gave that line. The kind differs by use: 1 on the receipt, 5 on the deposit,
    // 2 on the issue. Exactly one of customer and supplier is filled in each call.
    const auto check_row = [&](std::int32_t voucher, std::int32_t line, const Check& c,
                               std::int16_t kind, const char* customer, const char* supplier) {
        const Decimal amount = Decimal::FromInt(c.amount);
        w.Add(CACHECKDTL_Record{.CurrencyID = "IDR",
                                .Amount1 = amount,
                                .Amount2 = (amount / std_rate).Round(4),
                                .CustomerID = customer,
                                .SupplierID = supplier,
                                .Remarks = std::string("Check ") + c.number,
                                .SiteID = "JKT",
                                .CATRSys = voucher,
                                .CA_DetSys = line,
                                .EntityID = "E01",
                                .ChkNo = c.number,
                                .BankID = c.bank,
                                .TransID = kind,
                                .Date_Issued = today,
                                .Date_Effective = today,
                                .Amount = amount,
                                .BankCOAID = 1111});
    };
    const Check received[] = {{"BG-400001", 1'000'000, "BNI"},
                              {"BG-400002", 1'500'000, "CITI"},
                              {"BG-400003", 2'250'000, "MANDIRI"}};
    // Incremented before use, since sys holds the last key taken. The key is kept under its own
    // name for the check rows and the approval below.
    const std::int32_t receipt = ++sys;
    DemoVoucher r{receipt, "RC", "5", rc, "Checks of PT Maju Jaya for the wizards", {}};
    for (const Check& c : received)
        r.lines.push_back({"AR-ADV", 1203, c.amount, "C001", "", "Advance paid by check"});
    AddDemoVoucher(w, r, today, first);
    // Line numbers start at 1 while the array starts at 0, hence i + 1.
    for (std::int32_t i = 0; i < 3; ++i) check_row(receipt, i + 1, received[i], 1, "C001", "");
    const std::int32_t deposit = ++sys;
    // The deposit moves the third check, so its one line repeats that check's 2,250,000 as a
    // literal and must change with it.
    AddDemoVoucher(w,
                   DemoVoucher{deposit,
                               "DRC",
                               "6",
                               drc,
                               "Deposit of check BG-400003",
                               {{"TRF-BCA", 1111, 2'250'000, "", "", "Check BG-400003 to BCA"}}},
                   today, first);
    // The same check number now stands on two vouchers, as received on the receipt and as
    // deposited here, with the customer kept on both. The first two checks have no such second row
    // and so remain to be deposited or cancelled.
    check_row(deposit, 1, received[2], 5, "C001", "");
    const Check issued[] = {{"CK-400001", 800'000, "BCA"}, {"CK-400002", 650'000, "BCA"}};
    const std::int32_t issue = ++sys;
    DemoVoucher v{issue, "IC", "8", ic, "Checks to PT Kertas Nusantara for the wizards", {}};
    for (const Check& c : issued)
        v.lines.push_back({"AP-ADV", 1303, c.amount, "", "S001", "Advance paid by check"});
    AddDemoVoucher(w, v, today, first);
    for (std::int32_t i = 0; i < 2; ++i) check_row(issue, i + 1, issued[i], 2, "", "S001");
    // The approvals below work on the database directly, so a failed write has to end the run
    // here.
    if (!w.status().ok()) return w.status();
    // 3. All three approved by the first login.
    if (Status s = Approve(db, receipt, "RC", 4'750'000, first, iso); !s.ok()) return s;
    // The totals are literals that must match the lines: 1,000,000 + 1,500,000 + 2,250,000 =
    // 4,750,000 for the receipt, 2,250,000 for the deposit and 800,000 + 650,000 = 1,450,000 for
    // the issue.
    if (Status s = Approve(db, deposit, "DRC", 2'250'000, first, iso); !s.ok()) return s;
    return Approve(db, issue, "IC", 1'450'000, first, iso);
}

}  // namespace cb::db
