// The surety-bond routines, on the caller's connection inside the routine's transaction.
// Amounts are computed as Decimals; every value reaches SQL as a bound parameter.
#include "platform/db/bond_routines.h"

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/routines.h"
#include "platform/db/sqlite_amounts.h"
#include "platform/db/voucher_number.h"
#include "platform/db/voucher_routines.h"
#include "platform/runtime/date_time.h"
#include "platform/runtime/decimal.h"
#include "platform/runtime/text.h"

namespace cb::db {

namespace {

using cb::ClipCopy;

// An amount in the form the engine keeps it exactly (sqlite_amounts.h, AmountParameter).
SqlValue AmountSql(Decimal d) {
    return AmountParameter(d);
}

// Puts the routine's name in front of the reason, so an error raised in a shared helper such as
// Remaining or WriteVoucher still tells which registered routine was running. That is why the
// helpers carry `name` along.
Status Fail(const char* name, const std::string& why) {
    return Status::Error(std::string(name) + ": " + why);
}

// NULL reads as zero, while a value that has no exact amount gives nullopt. Callers turn nullopt
// into an error, so an unreadable amount never enters a sum as 0. Where NULL itself must be
// refused, the caller has to test for it, as BondCLRemainMaster does.
std::optional<Decimal> AmountOf(const SqlValue& v) {
    if (std::holds_alternative<std::monostate>(v)) return Decimal();
    return AmountFromSql(v).amount;
}

// A rate is a double, as every rate of the vouchers; an empty one is 0.
std::optional<double> RateOf(const SqlValue& v) {
    if (std::holds_alternative<std::monostate>(v)) return 0.0;
    if (const double* d = std::get_if<double>(&v)) return *d;
    if (const std::int64_t* i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
    return std::nullopt;
}

std::string TextOf(const SqlValue& v) {
    return ClipCopy(ValueText(v));
}

// Anything that is not a whole number becomes 0, which suits flags and keys where 0 means "no" or
// "none". An argument that must be present, such as a rate period, goes through WholeNumber
// directly so that its absence can be refused.
std::int64_t IntOf(const SqlValue& v) {
    return WholeNumber(v).value_or(0);
}

// One row of a query, or none.
Status OneRow(Connection& db, std::string_view sql, const std::vector<SqlValue>& params,
              std::vector<SqlValue>& row, bool& found) {
    // `found` is false after a failed query as well as after an empty one, so callers look at the
    // status first. `row` keeps its former content when nothing was found.
    Rows rows;
    Status s = db.Query(sql, params, rows, 1);
    found = s.ok() && !rows.rows.empty();
    if (found) row = rows.rows.front();
    return s;
}

// `sys` is 0 while the bond has no disbursement voucher, and `receipt_no` is empty while it has no
// receipt. `site` and `sys` together are the key of the disbursement. Of the decimals only
// `required` is money: the other five are percentages of it, turned into amounts by Part.
struct Bond {
    bool found = false;
    std::string id, group, currency, site, receipt_no, disb_no;
    std::int64_t sys = 0;
    Decimal required, surety, ltv, margin, provision, admin;
    double rate = 0;
    std::string valid_from, valid_to;
};

// An unknown bond is no error here: the status is ok and `found` stays false, so each caller
// decides whether that is a message or a failure. Columns are taken by position, so a change to
// the SELECT list must be carried through every index below.
Status ReadBond(Connection& db, const char* name, const std::string& id, Bond& b) {
    std::vector<SqlValue> r;
    Status s =
        OneRow(db,
               "SELECT BondID, BondGroupID, CurrencyID, SiteID, coalesce(CATRSys, 0), "
               "coalesce(BankReceiptNo, ''), coalesce(BankDisbNo, ''), RequiredAmount, Rate, "
               "SuretyBondPct, BankFinancing, SelfFinancing, Provisi, AdminFeePct, "
               "ValidFromDate, ValidToDate FROM CABOND WHERE BondID = ?1",
               {id}, r, b.found);
    if (!s.ok() || !b.found) return s;
    b.id = TextOf(r[0]);
    b.group = TextOf(r[1]);
    b.currency = TextOf(r[2]);
    b.site = TextOf(r[3]);
    b.sys = IntOf(r[4]);
    b.receipt_no = TextOf(r[5]);
    b.disb_no = TextOf(r[6]);
    const std::optional<double> rate = RateOf(r[8]);
    if (!rate) return Fail(name, "the rate of bond " + b.id + " is not a number");
    b.rate = *rate;
    // Slot i belongs to column 7 + i of the SELECT. Slot 1 is empty because column 8 is the rate,
    // read above as a double; slot 2 thus takes column 9, the surety percentage. The order must
    // follow the SELECT.
    Decimal* amounts[] = {&b.required, nullptr,      &b.surety, &b.ltv,
                          &b.margin,   &b.provision, &b.admin};
    for (int i = 0; i < 7; ++i) {
        if (amounts[i] == nullptr) continue;
        const std::optional<Decimal> a = AmountOf(r[7 + i]);
        if (!a) return Fail(name, "an amount of bond " + b.id + " cannot be read exactly");
        *amounts[i] = *a;
    }
    // The validity dates stay text, since BondCreateBankOut compares them with an ISO date as
    // strings.
    b.valid_from = ValueText(r[14]);
    b.valid_to = ValueText(r[15]);
    return {};
}

// The order of `lists` is a contract: entry i is the contra list for part i of the bond, and the
// percentage arrays in BondCreateBankOut and BondCreateBankIn are laid out the same way.
struct Group {
    bool found = false;
    std::string currency;
    std::string lists[5];  // surety bond, loan to value, margin deposit, provision, admin fee
    Decimal credit_limit, provision_min, admin_min;
};

// As with ReadBond, a missing group leaves the status ok and `found` false.
Status ReadGroup(Connection& db, const char* name, const std::string& id, Group& g) {
    std::vector<SqlValue> r;
    Status s = OneRow(db,
                      "SELECT CurrencyID, SuretyBondListID, LoanToValueListID, "
                      "MarginDepositListID, ProvisionListID, AdminFeeListID, CreditLimit, "
                      "ProvisionMinValue, AdminFeeMinValue FROM CABONDGROUP WHERE BondGroupID = ?1",
                      {id}, r, g.found);
    if (!s.ok() || !g.found) return s;
    g.currency = TextOf(r[0]);
    // Columns 1 to 5 are the lists and 6 to 8 the amounts read below, so both loops depend on the
    // order of the SELECT.
    for (int i = 0; i < 5; ++i) g.lists[i] = TextOf(r[1 + i]);
    Decimal* amounts[] = {&g.credit_limit, &g.provision_min, &g.admin_min};
    for (int i = 0; i < 3; ++i) {
        const std::optional<Decimal> a = AmountOf(r[6 + i]);
        if (!a) return Fail(name, "an amount of bond group " + id + " cannot be read exactly");
        *amounts[i] = *a;
    }
    return {};
}

// The credit limit less the group's bonds not yet received, each Rate x RequiredAmount.
Status Remaining(Connection& db, const char* name, const std::string& group, Decimal limit,
                 const std::string& leave_out, Decimal& remain) {
    // `leave_out` skips one bond, so its own use does not count against the limit; an empty string
    // names no particular bond to skip. With a limit of 1000 and open bonds of 200 at rate 1 and
    // 300 at rate 2, the result is 1000 - 200 - 600 = 200. Nothing holds the result at zero when
    // the bonds exceed the limit.
    Rows rows;
    Status s = db.Query(
        "SELECT Rate, RequiredAmount FROM CABOND WHERE BondGroupID = ?1 AND "
        "coalesce(BankReceiptNo, '') = '' AND BondID <> ?2",
        std::vector<SqlValue>{group, leave_out}, rows);
    if (!s.ok()) return s;
    remain = limit;
    for (const auto& r : rows.rows) {
        const std::optional<double> rate = RateOf(r[0]);
        const std::optional<Decimal> amount = AmountOf(r[1]);
        // An unreadable rate or amount and a product out of range all end as an empty `used`,
        // which empties `left` too, so the one test below catches every case.
        std::optional<Decimal> used =
            rate && amount ? Decimal::TryMulRate(*amount, *rate) : std::optional<Decimal>();
        std::optional<Decimal> left = used ? Decimal::TrySub(remain, *used) : std::nullopt;
        if (!left) return Fail(name, "the bonds of group " + group + " cannot be added exactly");
        remain = *left;
    }
    return {};
}

// `amount` of `from` in `to` at the rate period, as GETCONVCURR converts it.
Status Convert(Connection& db, std::int64_t period, const std::string& from, const std::string& to,
               Decimal amount, Decimal& out) {
    // Equal currencies skip the routine, so the amount stays exactly as it was and no rate has to
    // exist for the period.
    if (from == to) {
        out = amount;
        return {};
    }
    Rows rows;
    const std::vector<SqlValue> args{period, from, to, AmountSql(amount)};
    Status s = CallRoutine(db, "GETCONVCURR", args, &rows);
    if (!s.ok()) return s;
    const std::optional<Decimal> a =
        rows.rows.empty() ? std::nullopt : AmountOf(rows.rows.front().front());
    if (!a) return Status::Error("GETCONVCURR: no converted amount");
    out = *a;
    return {};
}

// Works on the limit the caller passes, not on the stored one, and writes nothing. This lets a
// limit be tried out, with the bond in the third argument left out of the use.
Status BondCLRemainMaster(RoutineCall& call) {
    const char* name = "CA_BondCLRemainMaster";
    const std::string group = TextOf(call.Arg(0));
    const std::optional<Decimal> limit = AmountOf(call.Arg(1));
    // AmountOf would read NULL as a limit of zero, so NULL is tested separately and refused.
    if (!limit || std::holds_alternative<std::monostate>(call.Arg(1)))
        return Fail(name, "the credit limit is not an amount");
    Decimal remain;
    if (Status s = Remaining(call.db, name, group, *limit, TextOf(call.Arg(2)), remain); !s.ok())
        return s;
    call.Return(AmountSql(remain));
    return {};
}

// Stores the group's credit limit from its collateral and its remaining limit; the answer is
// the remaining limit. Nothing is stored unless both were computed.
Status StoreCredit(Connection& db, const char* name, const std::string& group_id,
                   std::int64_t period, Decimal* remain_out) {
    // Runs in three steps: sum the collateral in the group's currency, subtract the open bonds
    // through Remaining, then store both figures. `remain_out` may be null when the caller does
    // not need the result.
    Group g;
    if (Status s = ReadGroup(db, name, group_id, g); !s.ok()) return s;
    if (!g.found) return Fail(name, "no bond group " + group_id);
    Rows rows;
    // Collateral marked Ignored adds nothing; a NULL mark counts as not ignored.
    if (Status s = db.Query(
            "SELECT CurrencyID, Amount, No_ FROM CABONDCOLLATERAL WHERE BondGroupID = ?1 AND "
            "coalesce(Ignored, 0) = 0",
            std::vector<SqlValue>{group_id}, rows);
        !s.ok())
        return s;
    Decimal limit;
    for (const auto& r : rows.rows) {
        const std::optional<Decimal> amount = AmountOf(r[1]);
        if (!amount) return Fail(name, "a collateral amount cannot be read exactly");
        Decimal converted;
        // Each item is converted before it is added, because collateral may be held in several
        // currencies. The item's number is put into the error so the user can find the row whose
        // conversion failed.
        if (Status s = Convert(db, period, TextOf(r[0]), g.currency, *amount, converted); !s.ok())
            return Fail(name, "collateral " + ValueText(r[2]) + ": " + s.message);
        const std::optional<Decimal> sum = Decimal::TryAdd(limit, converted);
        if (!sum) return Fail(name, "the credit limit is too large");
        limit = *sum;
    }
    Decimal remain;
    if (Status s = Remaining(db, name, group_id, limit, "", remain); !s.ok()) return s;
    // Limit and remainder go into one UPDATE, so the stored pair always comes from the same
    // calculation.
    if (Status s =
            db.Exec("UPDATE CABONDGROUP SET CreditLimit = ?2, CLRemain = ?3 WHERE BondGroupID = ?1",
                    std::vector<SqlValue>{group_id, AmountSql(limit), AmountSql(remain)});
        !s.ok())
        return s;
    if (remain_out != nullptr) *remain_out = remain;
    return {};
}

// The only entry that recomputes the limit from the collateral. The receipt routines go through
// StoreRemain, which takes the stored limit as it is.
Status BondRefreshCL(RoutineCall& call) {
    const char* name = "CA_BondRefreshCL";
    const std::optional<std::int64_t> period = WholeNumber(call.Arg(1));
    if (!period) return Fail(name, "the rate period is not a number");
    Decimal remain;
    if (Status s = StoreCredit(call.db, name, TextOf(call.Arg(0)), *period, &remain); !s.ok())
        return s;
    call.Return(AmountSql(remain));
    return {};
}

// The group's CLRemain again from its stored credit limit (after a receipt or its void).
Status StoreRemain(Connection& db, const char* name, const std::string& group_id) {
    // A group that does not exist is passed over with an ok status, unlike in StoreCredit. Call
    // this after the bond's receipt number has been changed, since Remaining reads CABOND to
    // decide which bonds still count.
    Group g;
    if (Status s = ReadGroup(db, name, group_id, g); !s.ok() || !g.found) return s;
    Decimal remain;
    if (Status s = Remaining(db, name, group_id, g.credit_limit, "", remain); !s.ok()) return s;
    return db.Exec("UPDATE CABONDGROUP SET CLRemain = ?2 WHERE BondGroupID = ?1",
                   std::vector<SqlValue>{group_id, AmountSql(remain)});
}

// One part of the bond to be booked: the contra list that supplies its account, and its amount in
// the bond's currency.
struct Line {
    std::string list;
    Decimal amount;
};

// Writes a numbered bank voucher of `kind` with its lines; `sys` and `number` answer its key.
Status WriteVoucher(Connection& db, const char* name, const std::string& kind,
                    const std::string& type, const std::string& date, const std::string& site,
                    std::int64_t rate_period, const std::string& login, const Bond& bond,
                    const std::vector<Line>& lines, std::int64_t& sys, std::string& number) {
    // Checks the type and period, takes a number and a key, converts all lines, then writes
    // header, lines and approval rows in that order. The bond row is not touched: the caller
    // stores `sys` and `number` there and writes the history.
    std::vector<SqlValue> t;
    bool found = false;
    if (Status s = OneRow(db,
                          "SELECT t.DocType, t.COAID, g.EntityID, g.CurrencyID FROM CATRTYPE t "
                          "LEFT JOIN GLCOA g ON g.COAID = t.COAID WHERE t.TrType = ?1",
                          {type}, t, found);
        !s.ok())
        return s;
    if (!found) return Fail(name, "no transaction type " + type);
    // Keeps a receipt type from being used for a disbursement and the reverse. The kind also
    // decides the debit or credit side of the lines further down.
    if (TextOf(t[0]) != kind) return Fail(name, "transaction type " + type + " is of another kind");
    const std::string entity = TextOf(t[2]);
    const std::string account_ccy = TextOf(t[3]);
    std::vector<SqlValue> p;
    // Both ends of a period are inclusive, so a voucher dated on the first or last day belongs to
    // it.
    if (Status s =
            OneRow(db, "SELECT PeriodID FROM QYPERIOD WHERE StartDate <= ?1 AND EndDate >= ?1",
                   {date}, p, found);
        !s.ok())
        return s;
    if (!found) return Fail(name, "no period holds " + date);
    const std::int64_t period = IntOf(p[0]);
    std::string reporting[2];
    // A reporting currency that is not configured stays empty; the voucher is still written, with
    // zero in that currency's amounts.
    for (int i = 0; i < 2; ++i) {
        std::vector<SqlValue> c;
        if (Status s = OneRow(db, "SELECT Value FROM QYCONFIG WHERE ConfigKey = ?1",
                              {std::string(i == 0 ? "ReportingCurrency1" : "ReportingCurrency2")},
                              c, found);
            !s.ok())
            return s;
        if (found) reporting[i] = TextOf(c[0]);
    }
    // The number is taken only after the type and the period have been accepted, as it depends on
    // both.
    if (Status s = TakeVoucherNumber(db, name, type, period, number); !s.ok()) return s;
    std::vector<SqlValue> n;
    // The key counts per site: a site whose highest key is 41 gets 42, and a site without vouchers
    // starts at 1.
    if (Status s = OneRow(db, "SELECT coalesce(max(CATRSys), 0) + 1 FROM CATRHDR WHERE SiteID = ?1",
                          {site}, n, found);
        !s.ok())
        return s;
    sys = IntOf(n[0]);
    // Totals in the currency of the type's account, then in reporting currency 1 and 2. `parts`
    // below must keep this order.
    Decimal totals[3];
    // Holds a converted line until the header is in place. The header carries the totals, so all
    // lines have to be converted before the first insert.
    struct Written {
        std::string list;
        std::int64_t coaid;
        Decimal amount, ca, a1, a2;
    };
    std::vector<Written> written;
    for (const Line& l : lines) {
        std::vector<SqlValue> c;
        if (Status s = OneRow(db, "SELECT COAID FROM CACONTRAACCLIST WHERE ListID = ?1", {l.list},
                              c, found);
            !s.ok())
            return s;
        if (!found) return Fail(name, "no contra list " + l.list);
        Written w{l.list, IntOf(c[0]), l.amount, {}, {}, {}};
        // Each target currency is converted straight from the line's own amount, not from another
        // converted figure, so no rounding is carried from one into the next.
        if (Status s = Convert(db, rate_period, bond.currency, account_ccy, l.amount, w.ca);
            !s.ok())
            return s;
        Decimal* in_reporting[] = {&w.a1, &w.a2};
        for (int i = 0; i < 2; ++i) {
            if (reporting[i].empty()) continue;
            if (Status s = Convert(db, rate_period, bond.currency, reporting[i], l.amount,
                                   *in_reporting[i]);
                !s.ok())
                return s;
        }
        const Decimal parts[] = {w.ca, w.a1, w.a2};
        for (int i = 0; i < 3; ++i) {
            const std::optional<Decimal> sum = Decimal::TryAdd(totals[i], parts[i]);
            if (!sum) return Fail(name, "the voucher's total is too large");
            totals[i] = *sum;
        }
        written.push_back(w);
    }
    // The header has no amount in the bond's currency: Amount is the total in the account's
    // currency. The voucher starts unapproved, unposted and not void, and the login is entered in
    // all three login columns.
    if (Status s = db.Exec(
            "INSERT INTO CATRHDR (SiteID, CATRSys, TrNo, ManualRef, TrDate, TrType, DocType, "
            "PeriodID, EntityID, XRPeriod, XRStdRate, Amount, Amount1, Amount2, Approved, Posted, "
            "Void_, Printed, Reconciled, Advance_, EmployeeID, AdvanceNo, HdrRemarks, OrgTRNo, "
            "InsertLoginID, ChangeLoginID, LastLoginID) VALUES (?1, ?2, ?3, '', ?4, ?5, ?6, ?7, "
            "?8, ?9, 0, ?10, ?11, ?12, 0, 0, 0, 0, 0, 0, '', '', ?13, '', ?14, ?14, ?14)",
            std::vector<SqlValue>{site, sys, number, date, type, kind, period, entity, rate_period,
                                  AmountSql(totals[0]), AmountSql(totals[1]), AmountSql(totals[2]),
                                  "Surety Bond " + bond.id, login});
        !s.ok())
        return s;
    // Disbursement lines (kind "4") are debits and receipt lines credits, so a receipt books the
    // returned parts on the opposite side of the same lists.
    const std::string dc = kind == "4" ? "D" : "C";
    std::int64_t line_no = 0;
    // Lines are numbered from 1 in the order the caller listed them. Here Amount is in the bond's
    // currency and AmountCA in the account's, unlike the header's Amount.
    for (const Written& w : written) {
        if (Status s = db.Exec(
                "INSERT INTO CATRDTL (SiteID, CATRSys, CA_DetSys, ListID, COAID, DC, EntityID, "
                "PeriodID, Amount, AmountCA, Amount1, Amount2, CustomerID, SupplierID, Spare_, "
                "LineMark, Remarks, XRRateAcc, XRRateCA, CurrencyID, TRNo, CoupleTRNo, "
                "CoupleTRType, CoupleListID, ProjectID, LastLoginID) VALUES (?1, ?2, ?3, ?4, ?5, "
                "?6, ?7, ?8, ?9, ?10, ?11, ?12, '', '', 0, '', ?13, 0, 0, ?14, '', '', '', '', '', "
                "?15)",
                std::vector<SqlValue>{site, sys, ++line_no, w.list, w.coaid, dc, entity, period,
                                      AmountSql(w.amount), AmountSql(w.ca), AmountSql(w.a1),
                                      AmountSql(w.a2), "Surety Bond " + bond.id, bond.currency,
                                      login});
            !s.ok())
            return s;
    }
    // The approval rows of the type's approval set, as for every voucher written.
    const std::vector<SqlValue> approval{site, sys, type, AmountSql(totals[1])};
    // The approval set is given the total in reporting currency 1, not the one in the account's
    // currency.
    return CallRoutine(db, "CACreate_CATRHdr_Approval", approval, nullptr);
}

// The bond's percentage of its required amount.
std::optional<Decimal> Part(const Bond& b, Decimal pct) {
    // Multiplies before dividing, so the only division is the one by 100: 250000 at 10 gives
    // 2500000, then 25000. An out-of-range step gives nullopt.
    const std::optional<Decimal> times = Decimal::TryMul(b.required, pct);
    return times ? Decimal::TryDiv(*times, Decimal::FromInt(100)) : std::nullopt;
}

// Events are numbered per bond. The aggregate yields a row even when the bond has no history, so
// the first event gets Sys 1 and the insert always has a row to write.
Status History(Connection& db, const std::string& bond, int status, const std::string& number,
               const std::string& login) {
    const std::string now = Date::Today().ToIso() + " " + Time::Now().ToHms();
    return db.Exec(
        "INSERT INTO CABONDHISTORY (BondID, Sys, EventDate, Status_, TRNo, UserID) SELECT ?1, "
        "coalesce(max(Sys), 0) + 1, ?2, ?3, ?4, ?5 FROM CABONDHISTORY WHERE BondID = ?1",
        std::vector<SqlValue>{bond, now, std::int64_t{status}, number, login});
}

// Whether the bond's history holds an event of `status` before now: an earlier voucher that
// was voided since (the bond has none now).
Status HadEvent(Connection& db, const std::string& bond, int a, int b, bool& had) {
    // `a` is the code of a first event and `b` that of a repeated one. Both are looked for, so a
    // third voucher is recognised as a repeat just as the second is.
    std::vector<SqlValue> r;
    return OneRow(db,
                  "SELECT 1 FROM CABONDHISTORY WHERE BondID = ?1 AND (Status_ = ?2 OR Status_ = "
                  "?3)",
                  {bond, std::int64_t{a}, std::int64_t{b}}, r, had);
}

// Refusals a user can meet in normal work (unknown bond, already disbursed, not valid on the date)
// come back as the answer text with an ok status. Everything else is an error. A caller therefore
// cannot take an ok status as proof that a voucher was written.
Status BondCreateBankOut(RoutineCall& call) {
    const char* name = "CA_BondCreateBankOut";
    const std::string type = TextOf(call.Arg(0));
    const std::optional<Date> date = Date::TryParseIso(ClipCopy(ValueText(call.Arg(1))));
    const std::string site = TextOf(call.Arg(2));
    const std::string bond_id = TextOf(call.Arg(3));
    const std::optional<std::int64_t> rate_period = WholeNumber(call.Arg(4));
    const std::string login = TextOf(call.Arg(5));
    if (!date || date->IsNull()) return Fail(name, "the date is not a date");
    if (!rate_period) return Fail(name, "the rate period is not a number");
    Connection& db = call.db;
    Bond b;
    if (Status s = ReadBond(db, name, bond_id, b); !s.ok()) return s;
    if (!b.found) {
        call.Return("Surety Bond ID = " + bond_id + " does not exist.");
        return {};
    }
    if (b.sys != 0 || !b.disb_no.empty()) {
        call.Return("Surety Bond ID = " + b.id + " already has Bank Disbursement " + b.disb_no +
                    ".");
        return {};
    }
    const std::string iso = date->ToIso();
    // ISO dates sort as text, so plain string comparison works, and both limits are inclusive: a
    // bond valid to 2024-06-30 can still be disbursed on that day. An empty end date counts as
    // earlier than any date and is refused.
    if (b.valid_from > iso || b.valid_to < iso) {
        call.Return("Surety Bond ID = " + b.id + " is not valid at " + iso + ".");
        return {};
    }
    Group g;
    if (Status s = ReadGroup(db, name, b.group, g); !s.ok()) return s;
    if (!g.found) return Fail(name, "no bond group " + b.group);
    // Same order as Group::lists; the indexes 3 and 4 used for the minimums below are provision
    // and admin fee.
    const Decimal pcts[] = {b.surety, b.ltv, b.margin, b.provision, b.admin};
    std::vector<Line> lines;
    for (int i = 0; i < 5; ++i) {
        std::optional<Decimal> amount = Part(b, pcts[i]);
        if (!amount) return Fail(name, "a part of the required amount is out of range");
        // Zero parts are dropped before the minimums apply, so a bond with 0 percent provision
        // gets no provision line. With 1 percent of 100000 the part is 1000, which a minimum of
        // 1500 raises to 1500.
        if (*amount == Decimal()) continue;
        if (i == 3 && *amount < g.provision_min) amount = g.provision_min;
        if (i == 4 && *amount < g.admin_min) amount = g.admin_min;
        // Tested only for parts that book an amount, so a group may leave out the list of a part
        // its bonds do not use.
        if (g.lists[i].empty())
            return Fail(name, "bond group " + b.group + " has no list for a part of the bond");
        lines.push_back({g.lists[i], *amount});
    }
    if (lines.empty()) return Fail(name, "the bond books no amount");
    std::int64_t sys = 0;
    std::string number;
    if (Status s = WriteVoucher(db, name, "4", type, iso, site, *rate_period, login, b, lines, sys,
                                number);
        !s.ok())
        return s;
    // The condition on CATRSys lets the update succeed only while the bond still has no
    // disbursement. The count of changed rows below is what reveals a lost race, since an update
    // that matches nothing is no error in SQL.
    if (Status s = db.Exec(
            "UPDATE CABOND SET SiteID = ?2, CATRSys = ?3, BankDisbNo = ?4 WHERE BondID = ?1 AND "
            "coalesce(CATRSys, 0) = 0",
            std::vector<SqlValue>{b.id, site, sys, number});
        !s.ok())
        return s;
    if (db.Changes() != 1) return Fail(name, "bond " + b.id + " was disbursed meanwhile");
    bool voided_before = false;
    // Must be asked before History writes the new event, or it would find that one and report
    // every disbursement as a repeat. Status 2 is recorded for the first disbursement and 4 for a
    // later one. The voiding routines write no event, so the old entry is the only trace of the
    // earlier voucher.
    if (Status s = HadEvent(db, b.id, 2, 4, voided_before); !s.ok()) return s;
    if (Status s = History(db, b.id, voided_before ? 4 : 2, number, login); !s.ok()) return s;
    call.Return("Bank Disbursement " + number + " for Surety Bond ID = " + b.id +
                " has been created.");
    return {};
}

// Unlike the disbursement, every refusal here is an error, and success returns no answer row. The
// receipt may be written at another site than the disbursement, which is looked up under the
// bond's own site and key.
Status BondCreateBankIn(RoutineCall& call) {
    const char* name = "CA_BondCreateBankIn";
    const std::string type = TextOf(call.Arg(0));
    const std::optional<Date> date = Date::TryParseIso(ClipCopy(ValueText(call.Arg(1))));
    const std::string site = TextOf(call.Arg(2));
    const std::string bond_id = TextOf(call.Arg(3));
    const std::string login = TextOf(call.Arg(4));
    if (!date || date->IsNull()) return Fail(name, "the date is not a date");
    Connection& db = call.db;
    Bond b;
    if (Status s = ReadBond(db, name, bond_id, b); !s.ok()) return s;
    if (!b.found) return Fail(name, "no surety bond " + bond_id);
    if (b.sys == 0) return Fail(name, "surety bond " + b.id + " has no bank disbursement");
    if (!b.receipt_no.empty())
        return Fail(name, "surety bond " + b.id + " has bank receipt " + b.receipt_no);
    std::vector<SqlValue> v;
    bool found = false;
    if (Status s = OneRow(db, "SELECT TrDate FROM CATRHDR WHERE SiteID = ?1 AND CATRSys = ?2",
                          {b.site, b.sys}, v, found);
        !s.ok())
        return s;
    const std::string iso = date->ToIso();
    // A receipt on the day of the disbursement is accepted; an earlier one is refused, and so is a
    // bond whose disbursement voucher no longer exists.
    if (!found || ValueText(v[0]) > iso)
        return Fail(name,
                    "the bank disbursement of surety bond " + b.id + " is dated after " + iso);
    Group g;
    if (Status s = ReadGroup(db, name, b.group, g); !s.ok()) return s;
    if (!g.found) return Fail(name, "no bond group " + b.group);
    // Only the first three parts come back; provision and admin fee are not returned. A bond of
    // 100000 with 10, 5 and 2 percent gives lines of 10000, 5000 and 2000.
    const Decimal pcts[] = {b.surety, b.ltv, b.margin};
    std::vector<Line> lines;
    for (int i = 0; i < 3; ++i) {
        const std::optional<Decimal> amount = Part(b, pcts[i]);
        if (!amount) return Fail(name, "a part of the required amount is out of range");
        if (*amount == Decimal()) continue;
        if (g.lists[i].empty()) return Fail(name, "bond group " + b.group + " lacks a list");
        lines.push_back({g.lists[i], *amount});
    }
    if (lines.empty()) return Fail(name, "surety bond " + b.id + " books no amount");
    std::int64_t sys = 0;
    std::string number;
    // The receipt takes the disbursement's rate period.
    std::vector<SqlValue> rp;
    if (Status s = OneRow(db, "SELECT XRPeriod FROM CATRHDR WHERE SiteID = ?1 AND CATRSys = ?2",
                          {b.site, b.sys}, rp, found);
        !s.ok())
        return s;
    if (Status s = WriteVoucher(db, name, "3", type, iso, site, found ? IntOf(rp[0]) : 0, login, b,
                                lines, sys, number);
        !s.ok())
        return s;
    // The same guard as at the disbursement: the update matches only while no receipt is recorded,
    // and the row count tells whether it did.
    if (Status s = db.Exec("UPDATE CABOND SET BankReceiptNo = ?2 WHERE BondID = ?1 AND "
                           "coalesce(BankReceiptNo, '') = ''",
                           std::vector<SqlValue>{b.id, number});
        !s.ok())
        return s;
    if (db.Changes() != 1) return Fail(name, "surety bond " + b.id + " was received meanwhile");
    // Asked before the new event is written, as for the disbursement; here 3 marks the first
    // receipt and 5 a repeated one.
    bool voided_before = false;
    if (Status s = HadEvent(db, b.id, 3, 5, voided_before); !s.ok()) return s;
    if (Status s = History(db, b.id, voided_before ? 5 : 3, number, login); !s.ok()) return s;
    // Comes last because the bond stops using the credit limit once its receipt number is stored.
    // Disbursement needs no such step: a bond counts from the time it exists until it is received.
    return StoreRemain(db, name, b.group);
}

// Voids the voucher (site, sys): 1 when it is posted, else 0 once void. A reconciled or
// bank-dated voucher, or one that cannot be voided, is refused.
Status VoidOne(Connection& db, const char* name, const std::string& site, std::int64_t sys,
               const std::string& login, std::int64_t& answer) {
    // `answer` tells the caller whether to clear the bond's columns: on 0 it does, on 1 the bond
    // keeps its voucher. An error leaves the decision to neither.
    std::vector<SqlValue> h;
    bool found = false;
    if (Status s = OneRow(db,
                          "SELECT coalesce(Posted, 0), coalesce(Reconciled, 0), BankDate, "
                          "coalesce(Void_, 0) FROM CATRHDR WHERE SiteID = ?1 AND CATRSys = ?2",
                          {site, sys}, h, found);
        !s.ok())
        return s;
    if (!found) {
        answer = 0;  // the voucher is gone: only the bond's columns are left to clear
        return {};
    }
    // Tested before the bank check, so a voucher both posted and reconciled answers 1 rather than
    // failing.
    if (IntOf(h[0]) != 0) {
        answer = 1;
        return {};
    }
    if (IntOf(h[1]) != 0 || !ValueText(h[2]).empty())
        return Fail(name, "the voucher is reconciled with the bank");
    // A voucher already void skips the call and still answers 0, so the bond can be released from
    // it.
    if (IntOf(h[3]) == 0) {
        Rows result;
        const std::vector<SqlValue> args{site, sys, login};
        if (Status s = CallRoutine(db, "CA_VoidVoucher", args, &result); !s.ok()) return s;
        // An empty result becomes -1, so that it is not mistaken for an outcome of 0.
        const std::int64_t outcome = result.rows.empty() ? -1 : IntOf(result.rows.front().front());
        if (outcome != static_cast<std::int64_t>(VoucherChange::Done))
            return Fail(name, "the voucher cannot be voided (it is in approval)");
    }
    answer = 0;
    return {};
}

// Undoes the disbursement only while no receipt exists, so the two vouchers are voided in the
// reverse order of their creation. The answer is 1 for a posted voucher, with the bond left as it
// was.
Status BondVoidBankOut(RoutineCall& call) {
    const char* name = "CA_BondVoidBankOut";
    Connection& db = call.db;
    Bond b;
    if (Status s = ReadBond(db, name, TextOf(call.Arg(0)), b); !s.ok()) return s;
    if (!b.found || b.sys == 0) return Fail(name, "the surety bond has no bank disbursement");
    if (!b.receipt_no.empty()) return Fail(name, "the bank receipt is to be voided first");
    std::int64_t answer = 0;
    if (Status s = VoidOne(db, name, b.site, b.sys, TextOf(call.Arg(1)), answer); !s.ok()) return s;
    if (answer == 0) {
        // Clearing the key and the number together is what lets BondCreateBankOut accept the bond
        // again, as it tests both. The group's remaining limit does not change, because the bond
        // has no receipt before or after.
        if (Status s = db.Exec(
                "UPDATE CABOND SET SiteID = '', CATRSys = 0, BankDisbNo = '' WHERE BondID = ?1",
                std::vector<SqlValue>{b.id});
            !s.ok())
            return s;
    }
    call.Return(answer);
    return {};
}

Status BondVoidBankIn(RoutineCall& call) {
    const char* name = "CA_BondVoidBankIn";
    Connection& db = call.db;
    Bond b;
    if (Status s = ReadBond(db, name, TextOf(call.Arg(0)), b); !s.ok()) return s;
    if (!b.found || b.sys == 0 || b.receipt_no.empty())
        return Fail(name, "the surety bond has no bank receipt");
    std::vector<SqlValue> v;
    bool found = false;
    // The bond keeps only the number of its receipt, so the site and key are found through the
    // header.
    if (Status s = OneRow(db, "SELECT SiteID, CATRSys FROM CATRHDR WHERE TrNo = ?1", {b.receipt_no},
                          v, found);
        !s.ok())
        return s;
    std::int64_t answer = 0;
    // If no voucher carries the number, `answer` stays 0 and the bond is cleared all the same, as
    // VoidOne does for a missing disbursement.
    if (found) {
        if (Status s = VoidOne(db, name, TextOf(v[0]), IntOf(v[1]), TextOf(call.Arg(1)), answer);
            !s.ok())
            return s;
    }
    if (answer == 0) {
        if (Status s = db.Exec("UPDATE CABOND SET BankReceiptNo = '' WHERE BondID = ?1",
                               std::vector<SqlValue>{b.id});
            !s.ok())
            return s;
        // Without its receipt the bond counts against the limit again, so the remainder is
        // computed after the column has been cleared.
        if (Status s = StoreRemain(db, name, b.group); !s.ok()) return s;
    }
    call.Return(answer);
    return {};
}

}  // namespace

// The once flag makes repeated and concurrent calls harmless. The voucher routines are registered
// first, so a caller need not do that separately. The names are what callers use to reach the
// routines and match the `name` each one puts in its errors.
void RegisterBondRoutines() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterVoucherRoutines();
        RegisterRoutine("CA_BondCLRemainMaster", BondCLRemainMaster);
        RegisterRoutine("CA_BondRefreshCL", BondRefreshCL);
        RegisterRoutine("CA_BondCreateBankOut", BondCreateBankOut);
        RegisterRoutine("CA_BondCreateBankIn", BondCreateBankIn);
        RegisterRoutine("CA_BondVoidBankOut", BondVoidBankOut);
        RegisterRoutine("CA_BondVoidBankIn", BondVoidBankIn);
    });
}

}  // namespace cb::db
