// The advances, all of EMP002 (whose ID other modules already fix), are cash disbursements of
// type CD with Advance_ set and their employee, booked on the employee-advance account through
// the list EMP-ADV (the issued checks' demo makes it); the settlements are of type AS and name
// the advance they settle. Numbers follow the types' counters as the module takes them;
// approvals are written on the approvers' rows and posting is CA_ManualPost's.
#include "platform/schema/demo_settlements.h"

#include <cstdint>

#include "platform/db/routines.h"
#include "platform/db/settlement_routines.h"
#include "platform/schema/all.h"
#include "platform/schema/demo_vouchers.h"

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace cb::db {

namespace {

constexpr std::int32_t kAdvanceAccount = 1131;  // "Employee Advances" of E01

// An advance and, where settled is not 0, the settlement to write against it. The settled amount
// stays below the advance: 1,000,000 less 400,000 leaves 600,000 open, and 750,000 less 749,990
// leaves the small remainder of 10.
struct Advance {
    const char* employee;
    const char* remarks;
    std::int64_t amount;
    // The settlement written against it (0: none), its expense list and account.
    std::int64_t settled;
    const char* list;
    std::int32_t coaid;
};

// Adds the routine's name to a failure's message, so the step that failed can be told from the
// others.
Status Call(Connection& db, const char* routine, std::vector<SqlValue> args) {
    Status s = CallRoutine(db, routine, args, nullptr);
    if (!s.ok()) s.message = std::string(routine) + ": " + s.message;
    return s;
}

// Does for plain statements what Call does for routines, with the SQL text as the prefix.
Status Exec(Connection& db, const char* sql, std::vector<SqlValue> args) {
    Status s = db.Exec(sql, args);
    if (!s.ok()) s.message = std::string(sql) + ": " + s.message;
    return s;
}

// The type's next counter of the month, 1 when the type has not numbered yet.
Status NextCounter(Connection& db, const std::string& type, Date today, std::int32_t& number,
                   bool& found) {
    Rows counter;
    const std::vector<SqlValue> args{type, DemoSequenceSet(type, today)};
    if (Status s = db.Query("SELECT NextNo FROM CANUMBERING WHERE TrType = ?1 AND SeqSet = ?2",
                            args, counter, 1);
        !s.ok()) {
        return s;
    }
    // The caller hands this flag back to SaveCounter, which must know whether there is a row to
    // update or one to add.
    found = !counter.rows.empty();
    number = found ? static_cast<std::int32_t>(std::get<std::int64_t>(counter.rows[0][0])) : 1;
    return Status::Ok();
}

// Stores the next free number, not the last one used. A counter NextCounter did not find is added
// through the writer, whose status is then returned; an existing one is updated in place, because
// a second row for the same type and sequence would leave two counters.
Status SaveCounter(Connection& db, demo::Writer& w, const std::string& type, Date today,
                   std::int32_t number, bool found) {
    const std::string seq = DemoSequenceSet(type, today);
    if (!found) {
        w.Add(CANUMBERING_Record{.TrType = type, .SeqSet = seq, .NextNo = number});
        return w.status();
    }
    return Exec(db, "UPDATE CANUMBERING SET NextNo = ?1 WHERE TrType = ?2 AND SeqSet = ?3",
                {std::int64_t{number}, type, seq});
}

}  // namespace

// Reads the shared list, the highest key and both counters first, writes the vouchers, saves the
// counters, and then approves and posts by key. Advances end up posted, settlements stay new with
// their approval rows.
Status AddSettlementDemo(Connection& db, demo::Writer& w, Date today,
                         const std::vector<std::string>& logins) {
    // Comes before the first CallRoutine, so that the routines it registers can be found by then.
    RegisterSettlementRoutines();
    const std::string first = logins.empty() ? std::string("ADMIN") : logins.front();
    // The employee advances' list is shared with the issued checks' demo; whichever runs
    // first makes it.
    Rows list;
    // A count gives one row even when nothing matches, so reading the first cell below needs no
    // check for an empty result.
    if (Status s =
            db.Query("SELECT count(*) FROM CACONTRAACCLIST WHERE ListID = 'EMP-ADV'", {}, list, 1);
        !s.ok()) {
        return s;
    }
    if (std::get<std::int64_t>(list.rows.at(0).at(0)) == 0) {
        w.Add(CACONTRAACCLIST_Record{.ListID = "EMP-ADV",
                                     .COAID = kAdvanceAccount,
                                     .Description = "Employee advances",
                                     .Code = "1131.01",
                                     .InsertLoginID = first});
    }
    // The Made entries point into this array, so it has to live until the last loop is done.
    const Advance advances[] = {
        {"EMP002", "Travel advance Bandung (open)", 5'000'000, 0, "", 0},
        {"EMP002", "Office supplies advance (partly settled)", 1'000'000, 400'000, "EXP-OFF", 1501},
        {"EMP002", "Seminar advance (small remainder)", 750'000, 749'990, "BANKCHG", 1503},
    };

    Rows next;
    if (Status s = db.Query("SELECT coalesce(max(CATRSys), 0) FROM CATRHDR WHERE SiteID = 'JKT'",
                            {}, next, 1);
        !s.ok()) {
        return s;
    }
    // The last key in use, or 0 for none; each voucher increments it before taking it. From a
    // highest key of 40 the advances get 41, 42 and 44, and the settlements 43 and 45.
    std::int32_t sys = static_cast<std::int32_t>(std::get<std::int64_t>(next.rows.at(0).at(0)));
    std::int32_t cd_no = 0, as_no = 0;
    bool cd_found = false, as_found = false;
    // Both counters are read before any voucher is written, and go up in memory until SaveCounter
    // stores them.
    if (Status s = NextCounter(db, "CD", today, cd_no, cd_found); !s.ok()) return s;
    if (Status s = NextCounter(db, "AS", today, as_no, as_found); !s.ok()) return s;

    // Links the two keys of a pair with their definition, so the second pass can point the
    // settlement at its advance.
    struct Made {
        std::int32_t advance;
        std::int32_t settlement;  // 0: none
        const Advance* def;
    };
    std::vector<Made> made;
    for (const Advance& a : advances) {
        Made m{++sys, 0, &a};
        AddDemoVoucher(w,
                       DemoVoucher{m.advance,
                                   "CD",
                                   "2",
                                   cd_no++,
                                   a.remarks,
                                   {{"EMP-ADV", kAdvanceAccount, a.amount, "", "", a.remarks}}},
                       today, first);
        // The settlement takes the key right after its advance, but numbers itself from the AS
        // counter.
        if (a.settled != 0) {
            m.settlement = ++sys;
            AddDemoVoucher(w,
                           DemoVoucher{m.settlement,
                                       "AS",
                                       "9",
                                       as_no++,
                                       "Receipts handed in",
                                       {{a.list, a.coaid, a.settled, "", "", "Receipts"}}},
                           today, first);
            // Office expenses are split by cost centre.
            if (a.coaid == 1501) {
                // One cost centre takes the whole line, so the split's amounts equal the line's
                // 400,000. The settlement on account 1503 gets no such row.
                w.Add(CATRCCDTL_Record{.SiteID = "JKT",
                                       .CATRSys = m.settlement,
                                       .CA_DetSys = 1,
                                       .CC_No = 1,
                                       .CC_ID = "ADM",
                                       .Pct_ = 0,
                                       .Pct = Decimal(),
                                       .Amount = Decimal::FromInt(a.settled),
                                       .AmountCA = Decimal::FromInt(a.settled),
                                       .Amount1 = Decimal::FromInt(a.settled)});
            }
        }
        made.push_back(m);
    }
    // Read before the counters are saved, so that they do not move on for vouchers that failed to
    // be written.
    if (!w.status().ok()) return w.status();
    // Three advances and two settlements were numbered: counters that started at 1 are saved as 4
    // and 3.
    if (Status s = SaveCounter(db, w, "CD", today, cd_no, cd_found); !s.ok()) return s;
    if (Status s = SaveCounter(db, w, "AS", today, as_no, as_found); !s.ok()) return s;

    const std::string iso = today.ToIso();
    for (const Made& m : made) {
        const std::int64_t k = m.advance;
        // Voucher rows are written without these two fields, so the header is marked as an
        // employee's advance here, before its approval rows are made.
        if (Status s = Exec(db,
                            "UPDATE CATRHDR SET Advance_ = 1, EmployeeID = ?1 WHERE SiteID = "
                            "'JKT' AND CATRSys = ?2",
                            {std::string(m.def->employee), k});
            !s.ok()) {
            return s;
        }
        if (Status s = Call(db, "CACreate_CATRHdr_Approval",
                            {std::string("JKT"), k, std::string("CD"), m.def->amount});
            !s.ok()) {
            return s;
        }
        // Names no approver, so every approver row of this voucher is signed at once, however many
        // its approval set asks for.
        if (Status s = Exec(db,
                            "UPDATE CATRHDRAPPROVAL SET Approved = 1, ApprovedDate = ?1 WHERE "
                            "SiteID = 'JKT' AND CATRSys = ?2",
                            {iso, k});
            !s.ok()) {
            return s;
        }
        if (Status s = Call(db, "CATrHdr_CheckApproval", {std::string("JKT"), k}); !s.ok())
            return s;
        // Follows the approval check and comes before the settlement is linked, so the settlement
        // refers to an advance already posted.
        if (Status s =
                Call(db, "CA_ManualPost", {std::string("JKT"), k, first, std::string("DEMO")});
            !s.ok()) {
            return s;
        }
        if (m.settlement == 0) continue;
        const std::int64_t st = m.settlement;
        // The link is the advance's voucher number, not its key: the inner select looks up TrNo by
        // the advance's key (?2) while the outer update changes the settlement (?3).
        if (Status s = Exec(db,
                            "UPDATE CATRHDR SET Advance_ = 1, EmployeeID = ?1, AdvanceNo = "
                            "(SELECT TrNo FROM CATRHDR WHERE SiteID = 'JKT' AND CATRSys = ?2)"
                            " WHERE SiteID = 'JKT' AND CATRSys = ?3",
                            {std::string(m.def->employee), k, st});
            !s.ok()) {
            return s;
        }
        // The settlement's turn ends with its approval rows; it is neither signed nor posted, and
        // its amount is the settled one rather than the advance's.
        if (Status s = Call(db, "CACreate_CATRHdr_Approval",
                            {std::string("JKT"), st, std::string("AS"), m.def->settled});
            !s.ok()) {
            return s;
        }
    }
    return Status::Ok();
}

}  // namespace cb::db
