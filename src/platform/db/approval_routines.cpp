// The approval tests of the pending approval window, once for Approve and Approve All, and
// the relation text of a line. Every value is a bound parameter; a question that fails fails
// the call (error 90), so no test counts as passed that could not be made.
#include "platform/db/approval_routines.h"

#include <cctype>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/period_routines.h"
#include "platform/db/routines.h"
#include "platform/db/voucher_routines.h"
#include "platform/runtime/date_time.h"
#include "platform/runtime/text.h"

namespace cb::db {

namespace {

// Asks for one row at most and hands back its first column. A missing row and a row without
// columns both give an empty value, so a caller that must tell "no row" from an empty value passes
// `found`; Setting and the period test do.
Status One(Connection& db, std::string_view sql, std::span<const SqlValue> params, SqlValue& out,
           bool* found = nullptr) {
    Rows rows;
    if (Status s = db.Query(sql, params, rows, 1); !s.ok()) return s;
    if (found) *found = !rows.rows.empty();
    out = rows.rows.empty() || rows.rows.front().empty() ? SqlValue{} : rows.rows.front().front();
    return Status::Ok();
}

// What doesn't read as a whole number becomes 0, so an absent flag counts as not set. Where a bad
// number has to be refused instead, the routines call WholeNumber themselves and test the
// optional, as ReadVoucherKey does.
std::int64_t Whole(const SqlValue& v) {
    return WholeNumber(v).value_or(0);
}

std::string Text(const SqlValue& v) {
    return ClipCopy(ValueText(v));
}

// Only the first ten characters are parsed, the length of an ISO date, so a value that carries a
// time after the date still gives its date. Text that is no date gives an empty optional, which
// callers have to test before they compare.
std::optional<Date> DateOf(const SqlValue& v) {
    const std::string t = Text(v);
    return Date::TryParseIso(std::string_view(t).substr(0, 10));
}

// Puts the routine's name before the message, so the caller of a routine sees which one rejected
// its arguments.
Status ArgError(const char* routine, const std::string& what) {
    return Status::Error(std::string(routine) + ": " + what);
}

// A setting of the suite ("G", "G"), `fallback` when it has no row.
Status Setting(Connection& db, const char* key, const char* fallback, std::string& out) {
    SqlValue v;
    bool found = false;
    const std::vector<SqlValue> p{std::string(key)};
    if (Status s = One(db,
                       "SELECT Value FROM QYCONFIG WHERE ConfigKey = ?1 AND ConfigType = 'G' AND "
                       "Scope = 'G'",
                       p, v, &found);
        !s.ok())
        return s;
    // The fallback stands in for a missing row only. A row with an empty value returns empty text,
    // which is why the negative-amount test checks for empty as well as for "0".
    out = found ? Text(v) : std::string(fallback);
    return Status::Ok();
}

// `site` and `sys` are set by the caller before ReadVoucher fills in the rest. key() gives them in
// the order the statements bind them, ?1 the site and ?2 the number, so that order can't change
// without changing the SQL.
struct Voucher {
    std::string site;
    std::int64_t sys = 0;
    bool found = false;
    std::string tr_no, doc_type, type, employee;
    std::int64_t period = 0, approved = 0, void_ = 0, posted = 0, advance = 0;
    SqlValue amount;
    std::vector<SqlValue> key() const { return {site, sys}; }
};

// A voucher that isn't there is no error: the call returns Ok with `found` false and leaves the
// other fields as they were. Test `found` before using them.
Status ReadVoucher(Connection& db, Voucher& v) {
    Rows rows;
    if (Status s =
            db.Query("SELECT TrNo, DocType, TrType, EmployeeID, PeriodID, coalesce(Approved, 0),"
                     " coalesce(Void_, 0), coalesce(Posted, 0), coalesce(Advance_, 0), Amount"
                     " FROM CATRHDR WHERE SiteID = ?1 AND CATRSys = ?2",
                     v.key(), rows, 1);
        !s.ok())
        return s;
    v.found = !rows.rows.empty();
    if (!v.found) return Status::Ok();
    // The fields are taken by position, so the column list of the SELECT and the indexes 0 to 9
    // must change together.
    const auto& r = rows.rows.front();
    v.tr_no = Text(r[0]);
    v.doc_type = Text(r[1]);
    v.type = Text(r[2]);
    v.employee = Text(r[3]);
    v.period = Whole(r[4]);
    v.approved = Whole(r[5]);
    v.void_ = Whole(r[6]);
    v.posted = Whole(r[7]);
    v.advance = Whole(r[8]);
    // The amount keeps its stored type instead of being turned into text or a whole number,
    // because Negative chooses its comparison by that type.
    v.amount = r[9];
    return Status::Ok();
}

// One number of a query over the voucher (?1 site, ?2 number).
Status Count(Connection& db, const Voucher& v, std::string_view sql, std::int64_t& out) {
    SqlValue value;
    if (Status s = One(db, sql, v.key(), value); !s.ok()) return s;
    out = Whole(value);
    return Status::Ok();
}

// A routine of the voucher (site, number) as the window would call it; its one value.
Status Ask(Connection& db, const char* routine, const Voucher& v, SqlValue& out,
           std::vector<SqlValue> more = {}) {
    // Site and number come first, then the values in `more` in the order given. For example, the
    // approval step is called with site, number, approver, login and date.
    std::vector<SqlValue> args = v.key();
    for (SqlValue& m : more) args.push_back(std::move(m));
    Rows rows;
    if (Status s = CallRoutine(db, routine, args, &rows); !s.ok()) return s;
    // A routine that returns no row gives an empty value, which Whole then reads as 0. What 0
    // means depends on the question: for the cost centre and entity checks it passes, for the
    // payment allocation it refuses.
    out = rows.rows.empty() || rows.rows.front().empty() ? SqlValue{} : rows.rows.front().front();
    return Status::Ok();
}

// The length test keeps this a test of single kinds. Without it a search for "56" in "5678" would
// have to be ruled out elsewhere; here an empty or longer kind is simply not in the set.
bool KindIn(const std::string& kind, std::string_view kinds) {
    return kind.size() == 1 && kinds.find(kind[0]) != std::string_view::npos;
}

// Settings that come from the caller's arguments and not from the database. Both switch a test on
// only at the value 1; an argument that is not a number is read as 0 and leaves the test off.
struct ChainInputs {
    std::int64_t couple_in_detail = 0;  // QYSETUP CoupleInDetail_
    std::int64_t receive_check = 0;     // the user's single-entry receive-check default
};

// The outcome of a voucher's tests, kept apart from Status: Status tells whether the questions
// could be asked, `step` what they answered. The default Approved means nothing has refused yet.
// `detail` is filled only where a number helps the user, the cost centre result and the check
// difference.
struct Refusal {
    PendingApproval step = PendingApproval::Approved;
    std::string detail;
};

// The inter-entity rule of single-entry receive checks: debit-side lines (a debit of a positive
// amount, a credit of a negative one) and credit-side lines each spread over more than one
// entity of their accounts, the cash account's entity counting once more on the debit side
// when no debit-side line lies in it.
constexpr const char* kEntitySidesSql =
    "SELECT"
    " (SELECT count(DISTINCT g.EntityID) FROM CATRDTL d JOIN GLCOA g ON g.COAID = d.COAID"
    "  WHERE d.SiteID = ?1 AND d.CATRSys = ?2 AND round(d.Amount, 4) <> 0"
    "  AND ((d.DC = 'D' AND d.Amount > 0) OR (d.DC = 'C' AND d.Amount < 0))),"
    " (SELECT count(DISTINCT g.EntityID) FROM CATRDTL d JOIN GLCOA g ON g.COAID = d.COAID"
    "  WHERE d.SiteID = ?1 AND d.CATRSys = ?2 AND round(d.Amount, 4) <> 0"
    "  AND ((d.DC = 'C' AND d.Amount > 0) OR (d.DC = 'D' AND d.Amount < 0))),"
    " (SELECT count(*) FROM CATRDTL d JOIN GLCOA g ON g.COAID = d.COAID"
    "  JOIN CATRHDR h ON h.SiteID = d.SiteID AND h.CATRSys = d.CATRSys"
    "  JOIN CATRTYPE t ON t.TrType = h.TrType JOIN GLCOA c ON c.COAID = t.COAID"
    "  WHERE d.SiteID = ?1 AND d.CATRSys = ?2 AND round(d.Amount, 4) <> 0"
    "  AND ((d.DC = 'D' AND d.Amount > 0) OR (d.DC = 'C' AND d.Amount < 0))"
    "  AND coalesce(g.EntityID, '') = coalesce(c.EntityID, ''))";

// The couple rule: the first line (the lowest number) is a transfer to another cash account
// when its contra list's account is some type's cash account and some contra list has the
// voucher type's cash account; such a line needs both its couple type and couple list.
constexpr const char* kCoupleMissingSql =
    "SELECT count(*) FROM CATRDTL d JOIN CATRHDR h ON h.SiteID = d.SiteID AND h.CATRSys = "
    "d.CATRSys"
    " JOIN CATRTYPE t ON t.TrType = h.TrType JOIN CACONTRAACCLIST l ON l.ListID = d.ListID"
    " WHERE d.SiteID = ?1 AND d.CATRSys = ?2"
    " AND d.CA_DetSys = (SELECT min(f.CA_DetSys) FROM CATRDTL f WHERE f.SiteID = ?1 AND "
    "f.CATRSys = ?2)"
    " AND EXISTS (SELECT 1 FROM CATRTYPE o WHERE o.COAID = l.COAID)"
    " AND EXISTS (SELECT 1 FROM CACONTRAACCLIST c WHERE c.COAID = t.COAID)"
    " AND (coalesce(trim(d.CoupleTRType), '') = '' OR coalesce(trim(d.CoupleListID), '') = '')";

// The checks against the lines in home currency 1: single entry, the checks against lines 1 to
// 7 less lines 8 and above; otherwise against the voucher's line total.
constexpr const char* kSingleEntryCheckDiffSql =
    "SELECT round(round(coalesce((SELECT sum(c.Amount1) FROM CACHECKDTL c WHERE c.SiteID = ?1"
    " AND c.CATRSys = ?2), 0), 4) - (round(coalesce((SELECT sum(d.Amount1) FROM CATRDTL d"
    " WHERE d.SiteID = ?1 AND d.CATRSys = ?2 AND d.CA_DetSys BETWEEN 1 AND 7), 0), 4)"
    " - round(coalesce((SELECT sum(d.Amount1) FROM CATRDTL d WHERE d.SiteID = ?1 AND"
    " d.CATRSys = ?2 AND d.CA_DetSys >= 8), 0), 4)), 4)";
// A sum over no rows is NULL in SQL, hence the coalesce to 0. The result is checks less lines: no
// checks against lines of 250 gives -250, and that signed figure is what the refusal shows.
constexpr const char* kCheckDiffSql =
    "SELECT round(coalesce((SELECT sum(c.Amount1) FROM CACHECKDTL c WHERE c.SiteID = ?1"
    " AND c.CATRSys = ?2), 0) - coalesce((SELECT sum(d.Amount1) FROM CATRDTL d WHERE"
    " d.SiteID = ?1 AND d.CATRSys = ?2), 0), 4)";

// A number as the message shows it: plain, without trailing zeros.
std::string PlainNumber(const SqlValue& v) {
    // Zeros are cut only when there is a decimal point, or 100 would become 1. So "12.5000" gives
    // "12.5", "12.0000" loses its zeros and then the point to give "12", and "-0.0000" ends as
    // "-0", which is turned into "0".
    std::string t = Text(v);
    if (t.find('.') != std::string::npos) {
        while (!t.empty() && t.back() == '0') t.pop_back();
        if (!t.empty() && t.back() == '.') t.pop_back();
    }
    if (t.empty() || t == "-0") t = "0";
    return t;
}

// An amount below 0 at four decimals.
bool Negative(const SqlValue& amount) {
    // The limit is half of the fourth decimal, so a remainder such as -0.00004 from floating-point
    // sums counts as zero while -0.0001 counts as negative.
    if (const auto* d = std::get_if<double>(&amount)) return *d < -0.00005;
    if (const auto* i = std::get_if<std::int64_t>(&amount)) return *i < 0;
    const std::string t = Text(amount);
    if (t.empty() || t.front() != '-') return false;
    // The search for a digit from 1 to 9 comes first, so "-" or "-0.00" is answered without
    // calling std::stod, which throws on text that holds no number.
    return t.find_first_of("123456789") != std::string::npos && std::stod(t) < -0.00005;
}

// Takes the output of PlainNumber, where every form of zero has become "0"; raw text such as
// "0.00" would not match.
bool Zero(const std::string& plain) {
    return plain == "0";
}

// The tests of the chain on the voucher as stored, in their order; the first that fails.
Status Chain(Connection& db, const Voucher& v, const ChainInputs& in, Refusal& out) {
    // The result is reset first, so a Refusal used before can't carry its old step into this run.
    // Reaching the end without a refusal leaves it at Approved.
    out = Refusal{};
    // Records the reason and returns Ok, since a refusal is an answer and not a failure. That lets
    // each test leave the chain with `return refuse(...)`, and the caller must look at `out.step`
    // as well as at the Status.
    auto refuse = [&out](PendingApproval step, std::string detail = {}) {
        out.step = step;
        out.detail = std::move(detail);
        return Status::Ok();
    };
    std::int64_t n = 0;
    // 3.
    if (!v.tr_no.empty() && v.tr_no.front() == ':') return refuse(PendingApproval::NumberTemporary);
    // 4.-5.
    if (Status s =
            Count(db, v, "SELECT count(*) FROM CATRDTL WHERE SiteID = ?1 AND CATRSys = ?2", n);
        !s.ok())
        return s;
    // This has to come before the count of lines without an account: a voucher with no lines has
    // none of those either and would pass that test.
    if (n == 0) return refuse(PendingApproval::NoLines);
    if (Status s = Count(db, v,
                         "SELECT count(*) FROM CATRDTL WHERE SiteID = ?1 AND CATRSys = ?2 AND "
                         "coalesce(COAID, 0) = 0",
                         n);
        !s.ok())
        return s;
    if (n != 0) return refuse(PendingApproval::LineWithoutAccount);
    // 6.
    if (Negative(v.amount)) {
        std::string allow;
        if (Status s = Setting(db, "CA_AllowApproveNegCashDisb", "0", allow); !s.ok()) return s;
        // A negative amount passes only when the document type is "2" and the setting is neither
        // empty nor "0". With no row for the setting the fallback "0" applies and the voucher is
        // refused.
        if (v.doc_type != "2" || allow == "0" || allow.empty())
            return refuse(PendingApproval::NegativeAmount);
    }
    // 7. Single-entry receive checks.
    SqlValue variant;
    if (Status s = One(db, "SELECT Column_5 FROM QYSETUP WHERE ID = 1", {}, variant); !s.ok())
        return s;
    // Used twice: it switches on the entity test just below and later chooses which check
    // difference is computed. Document types other than "5" therefore always get the plain
    // difference.
    const bool single_entry = v.doc_type == "5" && in.receive_check == 1 && Text(variant) == "2";
    if (single_entry) {
        Rows sides;
        if (Status s = db.Query(kEntitySidesSql, v.key(), sides, 1); !s.ok()) return s;
        std::int64_t debit = 0, credit = 0, in_cash_entity = 0;
        if (!sides.rows.empty()) {
            debit = Whole(sides.rows[0][0]);
            credit = Whole(sides.rows[0][1]);
            in_cash_entity = Whole(sides.rows[0][2]);
        }
        // Worked case: debit-side lines all in entity A, the cash account in B, credit-side lines
        // in A and C. No debit-side line lies in B, so debit goes from 1 to 2, credit is 2, and
        // the voucher is refused. With the credit lines in A alone it would pass, because both
        // sides must exceed 1.
        if (in_cash_entity == 0) ++debit;
        if (debit > 1 && credit > 1) return refuse(PendingApproval::InterEntity);
    }
    // 8.
    if (in.couple_in_detail == 1) {
        if (Status s = Count(db, v, kCoupleMissingSql, n); !s.ok()) return s;
        if (n != 0) return refuse(PendingApproval::CoupleMissing);
    }
    // 9.-10.
    SqlValue value;
    if (Status s = Ask(db, "CATRHdr_CheckCC", v, value); !s.ok()) return s;
    if (Whole(value) != 0)
        return refuse(PendingApproval::CostCentreUneven, std::to_string(Whole(value)));
    if (Status s = Count(db, v,
                         "SELECT count(*) FROM CATRCCDTL WHERE SiteID = ?1 AND CATRSys = ?2 AND "
                         "trim(CC_ID) = '0'",
                         n);
        !s.ok())
        return s;
    if (n != 0) return refuse(PendingApproval::CostCentreZero);
    // 11.-12. The check vouchers.
    if (KindIn(v.doc_type, "5678")) {
        if (Status s = Ask(db, "CATRHdr_CheckEntity", v, value); !s.ok()) return s;
        if (Whole(value) != 0) return refuse(PendingApproval::CheckEntity);
        // The difference is already rounded to four decimals by the SQL, so the text comparison
        // that follows needs no tolerance: whatever doesn't print as "0" is a real difference.
        if (Status s =
                One(db, single_entry ? kSingleEntryCheckDiffSql : kCheckDiffSql, v.key(), value);
            !s.ok())
            return s;
        if (const std::string d = PlainNumber(value); !Zero(d))
            return refuse(PendingApproval::CheckTotal, d);
    }
    // 13.
    if (Status s = Ask(db, "CA_CheckPmtAllocation", v, value); !s.ok()) return s;
    // Here 0 is the refusal, the reverse of the two routine checks above, so an empty answer also
    // refuses.
    if (Whole(value) == 0) return refuse(PendingApproval::NotAllocated);
    // 14. Receive checks: the first check's effective date against the earliest due date of
    //     the schedules the voucher's allocations pay.
    if (v.doc_type == "5") {
        // With none of these settings stored the date test is off, because the second must be 1
        // and falls back to "0". The limit falls back to 0 days.
        std::string one_check, consider, limit;
        if (Status s = Setting(db, "CA:OneCheck", "2", one_check); !s.ok()) return s;
        if (Status s = Setting(db, "CA:ConsiderEffectiveDate", "0", consider); !s.ok()) return s;
        if (Status s = Setting(db, "CA:ConsiderEffectiveDateLimit", "0", limit); !s.ok()) return s;
        Rows first;
        if (Status s = db.Query(
                "SELECT TransID, Date_Effective FROM CACHECKDTL WHERE SiteID = ?1 AND CATRSys = ?2"
                " ORDER BY CA_DetSys, ChkNo",
                v.key(), first, 1);
            !s.ok())
            return s;
        if (Status s = Count(db, v,
                             "SELECT count(*) FROM RPPMTALLOCATION WHERE SiteID = ?1 AND CATRSys "
                             "= ?2",
                             n);
            !s.ok())
            return s;
        // All four conditions must hold: the first setting is 2, the first check (by line, then
        // check number) has TransID 1, the second setting is 1, and the voucher has at least one
        // allocation. Otherwise the dates are not compared.
        if (WholeNumber(std::string(one_check)).value_or(0) == 2 && !first.rows.empty() &&
            Whole(first.rows[0][0]) == 1 && WholeNumber(std::string(consider)).value_or(0) == 1 &&
            n > 0) {
            const std::int64_t days = WholeNumber(std::string(limit)).value_or(0);
            SqlValue due;
            if (Status s = One(db,
                               "SELECT min(s.DueDate) FROM RPPMTALLOCATION a JOIN RPPMTSCH s ON "
                               "s.SiteID = a.SchSiteID AND s.Sys = a.SchSys AND s.No_ = a.SchNo_"
                               " WHERE a.SiteID = ?1 AND a.CATRSys = ?2 AND s.DueDate IS NOT NULL",
                               v.key(), due);
                !s.ok())
                return s;
            const auto effective = DateOf(first.rows[0][1]);
            const auto earliest = DateOf(due);
            // The limit itself is still allowed. With a limit of 5, an effective date 5 days after
            // the earliest due date gives 0 and passes, and 6 days gives 1 and is refused. If
            // either date is missing or unreadable the test is passed over.
            if (effective && earliest && (*effective - *earliest) - days > 0)
                return refuse(PendingApproval::EffectiveDate);
        }
    }
    // 15.-16. Advances.
    if (KindIn(v.doc_type, "248") && v.advance == 1) {
        if (v.employee.empty()) return refuse(PendingApproval::NoEmployee);
        // Compares the total of all lines with the total of the lines whose cash account has CB_
        // 4. Lines of 300 and 200 on such accounts give 500 on both sides and pass; one more line
        // of 50 on another account makes it 550 against 500, and the answer is 1.
        if (Status s = One(db,
                           "SELECT CASE WHEN round(coalesce((SELECT sum(d.AmountCA) FROM CATRDTL d"
                           " WHERE d.SiteID = ?1 AND d.CATRSys = ?2), 0), 4) = round(coalesce(("
                           "SELECT sum(coalesce(d.AmountCA, 0)) FROM CATRDTL d JOIN CACASHACCOUNTS"
                           " a ON a.COAID = d.COAID WHERE d.SiteID = ?1 AND d.CATRSys = ?2 AND "
                           "a.CB_ = 4), 0), 4) THEN 0 ELSE 1 END",
                           v.key(), value);
            !s.ok())
            return s;
        if (Whole(value) != 0) return refuse(PendingApproval::AdvanceTotal);
    }
    return Status::Ok();
}

// The login's step of the voucher through the chain; `expected_key` (the approval set in
// force when the voucher was chosen) must still be in force. The write is CA_ApproveStep's:
// the step read again by its full key, still the login's and unapproved, and checked.
Status ApproveThroughChain(Connection& db, Voucher& v, std::int64_t approver,
                           const std::string& login, const std::string& date,
                           std::optional<std::int64_t> expected_key, const ChainInputs& in,
                           Refusal& out) {
    out = Refusal{};
    if (Status s = ReadVoucher(db, v); !s.ok()) return s;
    // The voucher has just been read again, so one that was approved, voided or posted since the
    // list was shown stops here as Gone, before the longer tests run.
    if (!v.found || v.void_ != 0 || v.approved != 0 || v.posted != 0) {
        out.step = PendingApproval::Gone;
        return Status::Ok();
    }
    SqlValue period_status;
    bool period_found = false;
    const std::vector<SqlValue> period{v.period};
    if (Status s = One(db, "SELECT coalesce(CAStatus, 0) FROM QYPERIOD WHERE PeriodID = ?1", period,
                       period_status, &period_found);
        !s.ok())
        return s;
    // A period without a row is treated like a closed one; only a stored status of 0 lets the
    // voucher go on.
    if (!period_found || Whole(period_status) != 0) {
        out.step = PendingApproval::PeriodClosed;
        return Status::Ok();
    }
    // Leaves in both cases, on a failed question and on a refusal. In the second `s` is Ok and the
    // reason is already in `out`.
    if (Status s = Chain(db, v, in, out); !s.ok() || out.step != PendingApproval::Approved)
        return s;
    SqlValue key;
    if (Status s = Ask(db, "GetPK_Approval", v, key, {std::string("CA")}); !s.ok()) return s;
    // Without an expected key the comparison is skipped; Approve All calls it that way, as it has
    // no key chosen earlier by the user.
    if (expected_key && Whole(key) != *expected_key) {
        out.step = PendingApproval::ListChanged;
        return Status::Ok();
    }
    SqlValue change;
    // This comes after every test, because each refusal above returns before reaching it. A new
    // test that must be able to stop an approval belongs ahead of this call.
    if (Status s = Ask(db, "CA_ApproveStep", v, change, {approver, login, date}); !s.ok()) return s;
    if (Whole(change) != static_cast<std::int64_t>(VoucherChange::Done)) {
        const auto c = static_cast<VoucherChange>(Whole(change));
        // Anything but Done is turned into a refusal: a step that is missing or already approved
        // means the user's list is out of date, and every other answer is reported as Gone. On
        // Done `out.step` keeps its Approved.
        out.step = c == VoucherChange::NoStep || c == VoucherChange::StepApproved
                       ? PendingApproval::ListChanged
                       : PendingApproval::Gone;
    }
    return Status::Ok();
}

// `name` serves only the error text. The number is checked for being a number, not for existing;
// ApproveThroughChain finds that out later and answers Gone.
Status ReadVoucherKey(RoutineCall& call, const char* name, Voucher& v) {
    v.site = ClipCopy(ValueText(call.Arg(0)));
    const auto sys = WholeNumber(call.Arg(1));
    if (v.site.empty()) return ArgError(name, "the site is required");
    if (!sys) return ArgError(name, "the voucher number is not a number");
    v.sys = *sys;
    return Status::Ok();
}

// CA_ApprovePending(site, voucher, approver no, login, date, approval key, couple, receive
// check) -> (result, detail).
Status ApprovePending(RoutineCall& call) {
    const char* name = "CA_ApprovePending";
    Voucher v;
    if (Status s = ReadVoucherKey(call, name, v); !s.ok()) return s;
    const auto approver = WholeNumber(call.Arg(2));
    if (!approver) return ArgError(name, "the approver number is not a number");
    const std::string login = ClipCopy(ValueText(call.Arg(3)));
    const std::string date = ClipCopy(ValueText(call.Arg(4)));
    // The parsed date is thrown away; the test only makes sure that the text handed on to the
    // approval step is a date.
    if (!Date::TryParseIso(date)) return ArgError(name, "the approval date is not a date");
    const auto key = WholeNumber(call.Arg(5));
    if (!key) return ArgError(name, "the approval key is not a number");
    ChainInputs in;
    in.couple_in_detail = WholeNumber(call.Arg(6)).value_or(0);
    in.receive_check = WholeNumber(call.Arg(7)).value_or(0);
    Refusal r;
    if (Status s = ApproveThroughChain(call.db, v, *approver, login, date, *key, in, r); !s.ok())
        return s;
    // A refused voucher still returns Ok with one row, so the caller has to read `result`. It is
    // the numeric value of PendingApproval, which makes the numbering of that enum part of what
    // callers depend on.
    call.result.columns = {"result", "detail"};
    call.result.rows = {{static_cast<std::int64_t>(r.step), r.detail}};
    return Status::Ok();
}

// SQL's LIKE as the pending list's search compares: "%" any run, "_" one character, letters
// without regard to case.
bool Like(std::string_view text, std::string_view pattern) {
    // `star` is the place of the latest "%" in the pattern and `mark` the place in the text where
    // its run ends for now. They are what the loop goes back to when a later character doesn't
    // fit.
    std::size_t t = 0, p = 0, star = std::string_view::npos, mark = 0;
    auto same = [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
    };
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == '_' || same(pattern[p], text[t]))) {
            ++t;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '%') {
            star = p++;
            mark = t;
        } else if (star != std::string_view::npos) {
            // Lets the run of the latest "%" take one more character and tries the rest again. For
            // "abcbd" against "a%bd", the first "b" fits but "c" is not "d", so the run grows to
            // "b", then to "bc", and "bd" fits at the end.
            p = star + 1;
            t = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '%') ++p;
    // The text is used up here, so what is left of the pattern must be able to match nothing: "ab"
    // fits "ab%" but not "ab_".
    return p == pattern.size();
}

// CA_ApproveAll(site from, site to, entity from, entity to, period, login, couple, date,
// pattern, sort column, receive check) -> the steps approved.
Status ApproveAll(RoutineCall& call) {
    const char* name = "CA_ApproveAll";
    const std::string site1 = ClipCopy(ValueText(call.Arg(0)));
    const std::string site2 = ClipCopy(ValueText(call.Arg(1)));
    const std::string entity1 = ClipCopy(ValueText(call.Arg(2)));
    const std::string entity2 = ClipCopy(ValueText(call.Arg(3)));
    const auto period = WholeNumber(call.Arg(4));
    if (!period) return ArgError(name, "the period is not a number");
    const std::string login = ClipCopy(ValueText(call.Arg(5)));
    ChainInputs in;
    in.couple_in_detail = WholeNumber(call.Arg(6)).value_or(0);
    const std::string date = ClipCopy(ValueText(call.Arg(7)));
    // The date does two jobs: as text it is the approval date written with each step, and parsed
    // it is the lower limit of the voucher date in the filter below.
    const auto from_date = Date::TryParseIso(date);
    if (!from_date) return ArgError(name, "the date is not a date");
    const std::string pattern = ClipCopy(ValueText(call.Arg(8)));
    const std::int64_t sort = WholeNumber(call.Arg(9)).value_or(1);
    in.receive_check = WholeNumber(call.Arg(10)).value_or(0);
    Connection& db = call.db;
    // The rows the pending list offers the login, in its opening order.
    Rows rows;
    // The list is read in full before the first approval, so a row may be out of date when its
    // turn comes. That is why the loop asks again whether it is the login's turn and
    // ApproveThroughChain reads the voucher anew.
    const std::vector<SqlValue> params{site1, site2, entity1, entity2, *period, login};
    if (Status s = db.Query(
            "SELECT a.SiteID, a.CATRSys, a.ApproverNo, a.GroupNo, h.TrNo, h.ManualRef, h.TrDate"
            " FROM CATRHDRAPPROVAL a JOIN CATRHDR h ON h.SiteID = a.SiteID AND h.CATRSys = "
            "a.CATRSys"
            " WHERE a.SiteID >= ?1 AND a.SiteID <= ?2 AND h.EntityID >= ?3 AND h.EntityID <= ?4"
            " AND h.PeriodID = ?5 AND a.ApproverID = ?6 AND coalesce(h.Approved, 0) = 0"
            " AND coalesce(a.Approved, 0) = 0 AND coalesce(h.Void_, 0) = 0"
            " ORDER BY h.TrDate, h.SiteID, h.CATRSys",
            params, rows);
        !s.ok())
        return s;
    std::int64_t approved = 0;
    for (const auto& r : rows.rows) {
        Voucher v;
        v.site = Text(r[0]);
        v.sys = Whole(r[1]);
        // Without a pattern every row goes through, whatever its date. With one, sort 2 compares
        // it with the voucher number and sort 3 with the manual reference; for other sorts its
        // text is not used, and rows dated before the given date or without a readable date are
        // skipped.
        if (!pattern.empty()) {
            if (sort == 2 && !Like(Text(r[4]), pattern)) continue;
            if (sort == 3 && !Like(Text(r[5]), pattern)) continue;
            if (sort != 2 && sort != 3) {
                const auto d = DateOf(r[6]);
                if (!d || *d < *from_date) continue;
            }
        }
        SqlValue turn;
        if (Status s = Ask(db, "QY_AllowedToApprove", v, turn,
                           {std::string("CA"), Whole(r[2]), Whole(r[3])});
            !s.ok())
            return s;
        // Asked before Begin, so a row that isn't the login's turn is passed over with no
        // savepoint to close.
        if (Whole(turn) != 1) continue;
        // Each voucher in a savepoint of its own: a refused one leaves nothing behind.
        if (Status s = db.Begin(); !s.ok()) return s;
        Refusal refusal;
        Status s = ApproveThroughChain(db, v, Whole(r[2]), login, date, std::nullopt, in, refusal);
        // A failed question ends the whole run with its error and no count is returned, unlike a
        // refusal, which only undoes its own voucher and lets the loop go on.
        if (!s.ok()) {
            db.Rollback();
            return s;
        }
        // The reason for a refusal is not kept: the caller learns only how many steps were
        // approved.
        if (refusal.step == PendingApproval::Approved) {
            if (Status c = db.Commit(); !c.ok()) return c;
            ++approved;
        } else if (Status c = db.Rollback(); !c.ok()) {
            return c;
        }
    }
    call.Return(approved);
    return Status::Ok();
}

// CA_Hubungan(site, voucher, line): partner name, the account's long description (unless the
// account's contra list fixes the account), remarks (always when no partner and a fixed
// account) and the couple number, joined by ", "; "" for a missing line or partner.
Status Hubungan(RoutineCall& call) {
    const char* name = "CA_Hubungan";
    Voucher v;
    if (Status s = ReadVoucherKey(call, name, v); !s.ok()) return s;
    const auto line = WholeNumber(call.Arg(2));
    if (!line) return ArgError(name, "the line number is not a number");
    Rows rows;
    const std::vector<SqlValue> key{v.site, v.sys, *line};
    if (Status s = call.db.Query(
            "SELECT d.SupplierID, d.CustomerID, d.Remarks, d.CoupleTRNo, g.LongDesc,"
            " (SELECT l.FixedCOAID FROM CACONTRAACCLIST l WHERE l.COAID = d.COAID ORDER BY "
            "l.ListID LIMIT 1),"
            " (SELECT s.SuppName FROM APSUPPLIER s WHERE s.SuppID = d.SupplierID),"
            " (SELECT c.CustName FROM ARCUSTOMER c WHERE c.CustID = d.CustomerID)"
            " FROM CATRDTL d LEFT JOIN GLCOA g ON g.COAID = d.COAID"
            " WHERE d.SiteID = ?1 AND d.CATRSys = ?2 AND d.CA_DetSys = ?3",
            key, rows, 1);
        !s.ok())
        return s;
    std::string text;
    if (!rows.rows.empty()) {
        const auto& r = rows.rows.front();
        const std::string supplier = Text(r[0]), customer = Text(r[1]);
        const bool partner = !supplier.empty() || !customer.empty();
        // The supplier goes first when a line has both. Columns 6 and 7 are the two name lookups,
        // NULL when the partner's row doesn't exist; the next test then leaves the whole text
        // empty.
        const SqlValue& found_name = !supplier.empty() ? r[6] : r[7];
        if (!partner || !std::holds_alternative<std::monostate>(found_name)) {
            // An account with no contra list gives NULL here, read as 0, so its description is
            // shown.
            const bool fixed = Whole(r[5]) != 0;
            const std::string remarks = Text(r[2]);
            std::vector<std::string> parts;
            if (partner) parts.push_back(Text(found_name));
            if (!fixed) parts.push_back(Text(r[4]));
            // Empty remarks are left out, except when neither a partner nor a description was
            // added; then they hold the first place, before the couple number.
            if (!remarks.empty() || (!partner && fixed)) parts.push_back(remarks);
            parts.push_back(Text(r[3]));
            for (std::size_t i = 0; i < parts.size(); ++i) text += (i == 0 ? "" : ", ") + parts[i];
        }
    }
    // The cut comes after joining, so a long description or remark can push the couple number out
    // of the result.
    call.Return(text.substr(0, 255));
    return Status::Ok();
}

}  // namespace

// May be called repeatedly: the once flag lets the registrations run a single time, also when
// threads call it together. The routines are found by name through CallRoutine, so this has to run
// before the first call to one of them.
void RegisterApprovalRoutines() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterVoucherRoutines();
        RegisterRoutine("CA_ApprovePending", ApprovePending);
        RegisterRoutine("CA_ApproveAll", ApproveAll);
        RegisterRoutine("CA_Hubungan", Hubungan);
    });
}

}  // namespace cb::db
