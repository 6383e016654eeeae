/*
 * Reads and writes payment allocations in the database and holds the writes to the allocation
 * rules. Insert, change, delete and the copy into the line run inside InTransaction, where any
 * refusal leaves the transaction uncommitted. Insert and change write first and test afterwards,
 * so the test reads the schedule with the new amount in place. Queries deliver their values in the
 * shared DUM slots, which a later query can overwrite, so a value must be taken out before the
 * next query runs. The allocation windows are reached through procedures registered at run time.
 */
#include "vouchers/allocation_store.h"

#include <functional>
#include <mutex>

#include "platform/bruma/globals.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/bruma/tables/dummytotals.h"
#include "platform/bruma/voucher_library.h"
#include "platform/db/connection.h"
#include "platform/db/quote.h"
#include "platform/runtime/message.h"
#include "platform/runtime/text.h"

namespace cb::vouchers {

namespace {

using bruma::SqlCarrierView;
using bruma::SqlReaction;
using db::SqlAmount;
using db::SqlDate;
using db::SqlInt;
using db::SqlText;

// Matches all allocations of the line, and in CATRDTL the line itself. A statement meant for one
// allocation has to add No_, as the update and the delete below do.
std::string LineWhere(const AllocationLineKey& line) {
    return "SiteID = " + SqlText(ClipCopy(line.site)) + " and CATRSys = " + SqlInt(line.sys) +
           " and CA_DetSys = " + SqlInt(line.det);
}

std::string HeaderWhere(const std::string& site, std::int64_t sys) {
    return "SiteID = " + SqlText(ClipCopy(site)) + " and CATRSys = " + SqlInt(sys);
}

// One row of a query into the projected slots: 1 read, 0 no row, -1 failed (`message`).
int ReadOne(SqlCarrierView& view, const std::string& sql, std::string& message) {
    // NoCheck leaves the failure to the return value, so callers must keep -1 apart from 0: a
    // failed read does not prove that the row is missing.
    if (view.Run(sql, SqlReaction::NoCheck) != 0) {
        message = view.FileError();
        return -1;
    }
    if (view.Next() != 0) {
        // Next also returns non-zero at the end of the rows; only an error code makes that a
        // failure.
        if (view.ErrorCode() != 0) {
            message = view.FileError();
            return -1;
        }
        return 0;
    }
    return 1;
}

// The voucher as stored: 1 locked, 0 open, nullopt gone (`check` says) or failed.
std::optional<bool> StoredVoucherLocked(const std::string& site, std::int64_t sys,
                                        AllocationCheck& check) {
    SqlCarrierView view(bruma::kSlotInt);
    const int read = ReadOne(view,
                             "select case when Approved = 1 or Posted = 1 or Void_ = 1 then 1 "
                             "else 0 end from DBA.CATRHDR where " +
                                 HeaderWhere(site, sys),
                             check.message);
    if (read < 0) {
        check.refusal = AllocationRefusal::Failed;
        return std::nullopt;
    }
    if (read == 0) {
        check.refusal = AllocationRefusal::HeaderGone;
        return std::nullopt;
    }
    // The header's flags decide first. A header without them is still locked when
    // GetDetailApproved answers 1.
    if (DUM.IntSlot == 1) return true;
    return bruma::GetDetailApproved(ClipCopy(site), sys, "CA") == 1;
}

// A write and its test in one transaction: `write` runs first, then the test; a refusal or a
// failure rolls both back.
AllocationCheck InTransaction(const std::function<AllocationCheck()>& work) {
    AllocationCheck check;
    db::Connection* connection = db::ThreadConnection();
    if (connection == nullptr) {
        check.refusal = AllocationRefusal::Failed;
        check.message = "no database connection";
        return check;
    }
    // The guard undoes the work unless Commit is reached, so each return between here and there
    // leaves the database as it was.
    db::TransactionGuard transaction(*connection);
    if (!transaction.begin_status().ok()) {
        check.refusal = AllocationRefusal::Failed;
        check.message = transaction.begin_status().message;
        return check;
    }
    // The work runs once and before this function returns, which is why the callers' lambdas can
    // capture their arguments by reference.
    check = work();
    if (check.refusal != AllocationRefusal::None) return check;  // rolled back by the guard
    // A failed commit replaces the success that the work reported, so None means that the write is
    // really stored.
    if (const db::Status done = transaction.Commit(); !done.ok()) {
        check.refusal = AllocationRefusal::Failed;
        check.message = done.message;
    }
    return check;
}

AllocationCheck Statement(const std::string& sql) {
    AllocationCheck check;
    if (bruma::CarrierStatement(sql, SqlReaction::NoCheck) != 0) {
        check.refusal = AllocationRefusal::Failed;
        // The status is taken at once, before another statement can replace it.
        check.message = bruma::LastCarrierStatus().message;
    }
    return check;
}

}  // namespace

AllocationLineKey BufferedLineKey() {
    // The key is that of the line CAT2 holds at this moment, so the buffer must be on the wanted
    // line before the call.
    return {ClipCopy(CAT2.SiteID.str()), CAT2.CATRSys, CAT2.CA_DetSys};
}

// A result of nullopt means that the query failed, not that nothing is allocated: a Sum without
// grouping returns one row even for a line that has no allocations.
std::optional<Decimal> AllocatedTotal(const AllocationLineKey& line, SqlReaction reaction) {
    SqlCarrierView view(bruma::kSlotAmount);
    if (view.Run("select Sum(amount) from DBA.RPPmtAllocation where " + LineWhere(line),
                 reaction) != 0)
        return std::nullopt;
    if (view.Next(reaction) != 0 && view.ErrorCode() != 0) return std::nullopt;
    return DUM.AmountSlot;
}

// Has three outcomes: a value, a schedule that is gone (nullopt with *failed false) and a failed
// query (nullopt with *failed true). A caller that passes no `failed` cannot tell the last two
// apart. The message is overwritten in each case, with empty text when nothing went wrong.
std::optional<ScheduleOpen> ReadScheduleOpen(const ScheduleKey& schedule, bool* failed,
                                             std::string* message) {
    SqlCarrierView view(bruma::kSlotInt, bruma::kSlotAmount);
    std::string why;
    // The integer slot carries only the sign of Amount, as -1, 0 or 1, which leaves the amount
    // slot for Discrepancy, the part still open.
    const int read =
        ReadOne(view,
                "select case when Amount < 0 then -1 when Amount > 0 then 1 else 0 "
                "end, Discrepancy from DBA.VInvoiceToPay where SiteID = " +
                    SqlText(ClipCopy(schedule.site)) + " and Sys = " + SqlInt(schedule.sys) +
                    " and No_ = " + SqlInt(schedule.no),
                why);
    if (failed != nullptr) *failed = read < 0;
    if (message != nullptr) *message = why;
    if (read <= 0) return std::nullopt;
    return ScheduleOpen{static_cast<int>(DUM.IntSlot), DUM.AmountSlot};
}

PeriodQuery FirstPeriodWithoutClosingRate(const PeriodSpan& span) {
    PeriodQuery q;
    SqlCarrierView view(bruma::kSlotInt);
    // Both ends of the span count. For 10 to 12 with the rates of 11 and 12 missing, the answer is
    // 11; ordering by PeriodID is what makes it the earliest.
    const int read = ReadOne(view,
                             "select first(PeriodID) from DBA.QYPeriod where PeriodID between " +
                                 SqlInt(span.low) + " and " + SqlInt(span.high) +
                                 " and ClosingRateID=0 order by PeriodID",
                             q.message);
    if (read < 0) {
        q.failed = true;
        return q;
    }
    // Without a matching row `period` keeps its initial value, so the caller must look at `failed`
    // before it reads that as "all rates are there".
    if (read == 1 && DUM.IntSlot != 0) q.period = static_cast<std::int32_t>(DUM.IntSlot);
    return q;
}

AccountQuery EscrowAccountOf(const std::string& schedule_site, std::int64_t schedule_sys) {
    AccountQuery q;
    SqlCarrierView view(bruma::kSlotInt);
    // The isnull turns a missing match into 0. An account of 0 thus covers a schedule without a
    // project, a project without third-party financing and one without an escrow account, while a
    // failed query is told through `failed`.
    const int read = ReadOne(
        view,
        "select isnull((select b.EscrowAccount from DBA.RPTransHdr as a join DBA.QYProjects as b "
        "on (b.ProjectID=a.ProjectID) where a.SiteID=" +
            SqlText(ClipCopy(schedule_site)) + " and a.Sys=" + SqlInt(schedule_sys) +
            " and b.ThirdPartyFinancing = 1 and b.EscrowAccount <> 0),0)",
        q.message);
    if (read < 0) {
        q.failed = true;
        return q;
    }
    q.account = read == 1 ? DUM.IntSlot : 0;
    return q;
}

// Tests what the database holds now, so after an insert or change it must run in the same
// transaction as the write. Without a schedule only the voucher's state is tested, which is all a
// delete needs.
AllocationCheck CheckStoredAllocation(const std::string& header_site, std::int64_t header_sys,
                                      const ScheduleKey* schedule) {
    AllocationCheck check;
    const std::optional<bool> locked = StoredVoucherLocked(header_site, header_sys, check);
    if (!locked) return check;
    if (*locked) {
        check.refusal = AllocationRefusal::Locked;
        return check;
    }
    if (schedule == nullptr) return check;
    bool failed = false;
    // The `failed` flag matters here, because a missing schedule and a failed query lead to
    // different refusals below.
    const std::optional<ScheduleOpen> open = ReadScheduleOpen(*schedule, &failed, &check.message);
    if (!open) {
        // A schedule that is gone pays nothing: the allocation would pay beyond it.
        check.refusal = failed ? AllocationRefusal::Failed : AllocationRefusal::OverAllocated;
        return check;
    }
    // OverAllocated looks only at the sign of its first argument, so the -1, 0 or 1 from the query
    // can stand for the schedule's amount. With sign 1, an open amount of -5 after the write is
    // refused.
    if (OverAllocated(Decimal::FromInt(open->sign), open->open))
        check.refusal = AllocationRefusal::OverAllocated;
    return check;
}

std::string RefusalText(const AllocationCheck& check, bool deleting) {
    switch (check.refusal) {
        case AllocationRefusal::None:
            return "";
        case AllocationRefusal::Locked:
            // The only text that depends on `deleting`; the other refusals read the same for each
            // kind of write.
            return deleting ? "Cannot delete detail from approved transaction."
                            : "Cannot change detail from approved transaction.";
        case AllocationRefusal::OverAllocated:
            return "The amount is more than the schedule still has open.";
        case AllocationRefusal::HeaderGone:
            return "The voucher of this line cannot be read.";
        case AllocationRefusal::Failed:
            return check.message;
    }
    return check.message;
}

AllocationCheck InsertAllocation(const AllocationRow& row, const std::string& header_site,
                                 std::int64_t header_sys) {
    return InTransaction([&] {
        // One of two marker columns is set to 1: AllocationFlag for flag_column 2, FromCA_ for any
        // other value. The name goes into the SQL unquoted, so it must come from these fixed words
        // and never from data.
        const std::string flag = row.flag_column == 2 ? "AllocationFlag" : "FromCA_";
        std::string sql =
            "insert into DBA.RPPmtAllocation (SiteID, CATRSys, CA_DetSys, No_, TrDate, SchSiteID, "
            "SchSys, SchNo_, Amount, EntryDate, PrincipalAmt, InterestAmt, " +
            flag + ") values (" + SqlText(ClipCopy(row.line.site)) + ", " + SqlInt(row.line.sys) +
            ", " + SqlInt(row.line.det) + ", 0, " + SqlDate(row.tr_date) + ", " +
            SqlText(ClipCopy(row.schedule.site)) + ", " + SqlInt(row.schedule.sys) + ", " +
            SqlInt(row.schedule.no) + ", " + SqlAmount(row.amount) + ", " +
            SqlDate(row.entry_date) + ", " + SqlAmount(row.principal.value_or(Decimal())) + ", " +
            SqlAmount(row.interest.value_or(Decimal())) + ", 1)";
        // A refused insert returns before the test, so the database's own message is kept and not
        // replaced by the result of a later query.
        AllocationCheck written = Statement(sql);
        if (written.refusal != AllocationRefusal::None) return written;
        return CheckStoredAllocation(header_site, header_sys, &row.schedule);
    });
}

// The schedule's key is not updated; row.schedule serves only the test afterwards. It must
// therefore name the schedule this allocation already pays, or the wrong one would be tested.
AllocationCheck ChangeAllocationAmount(const AllocationRow& row, const std::string& header_site,
                                       std::int64_t header_sys) {
    return InTransaction([&] {
        std::string sql = "update DBA.RPPmtAllocation set Amount = " + SqlAmount(row.amount) +
                          ", EntryDate = " + SqlDate(row.entry_date);
        // Parts without a value keep what is stored, unlike on insert, where a missing part is
        // written as 0.
        if (row.principal) sql += ", PrincipalAmt = " + SqlAmount(*row.principal);
        if (row.interest) sql += ", InterestAmt = " + SqlAmount(*row.interest);
        sql += " where " + LineWhere(row.line) + " and No_ = " + SqlInt(row.no);
        AllocationCheck written = Statement(sql);
        if (written.refusal != AllocationRefusal::None) return written;
        return CheckStoredAllocation(header_site, header_sys, &row.schedule);
    });
}

AllocationCheck DeleteAllocation(const AllocationLineKey& line, std::int64_t no,
                                 const std::string& header_site, std::int64_t header_sys) {
    return InTransaction([&] {
        // Here the test comes before the statement: only the voucher's state can forbid a delete,
        // and that does not depend on the row being removed.
        AllocationCheck check = CheckStoredAllocation(header_site, header_sys, nullptr);
        if (check.refusal != AllocationRefusal::None) return check;
        return Statement("delete from DBA.RPPmtAllocation where " + LineWhere(line) +
                         " and No_ = " + SqlInt(no));
    });
}

// Sets the line's four amounts from the total of its allocations, working from stored values and
// not from the caller's buffer. The steps are the header's kind and state, its standard rate, the
// total, the line's own rates and then the update. CAT2 is reloaded on the way, so changes in it
// that were not saved are lost.
CopyResult CopyAllocationsIntoLine(const AllocationLineKey& line, const std::string& header_site,
                                   std::int64_t header_sys) {
    CopyResult result;
    if (GLO.CACOPYALLOCATION != 1) return result;
    bool zero_rate = false;
    LineAmountSet amounts;
    // The refusal returned here mainly decides between commit and rollback. What the caller is
    // told also depends on zero_rate, and the amounts leave the lambda through the captured
    // variable.
    const AllocationCheck check = InTransaction([&]() -> AllocationCheck {
        AllocationCheck c;
        // The header as stored: its kind, its state and its standard rate.
        SqlCarrierView kind(bruma::kSlotCode);
        // The state is part of the condition, so a locked header gives no row, just as a missing
        // one does.
        const int read = ReadOne(kind,
                                 "select DocType from DBA.CATRHDR where " +
                                     HeaderWhere(header_site, header_sys) +
                                     " and Approved = 0 and Posted = 0 and Void_ = 0",
                                 c.message);
        if (read < 0) {
            c.refusal = AllocationRefusal::Failed;
            return c;
        }
        // The setting was tested at the top, so 1 is passed and only the kind is decided here: "1"
        // to "4" go on, others are left uncopied.
        if (read == 0 || !CopyModeApplies(ClipCopy(DUM.CodeSlot.str()), 1) ||
            bruma::GetDetailApproved(ClipCopy(header_site), header_sys, "CA") == 1) {
            c.refusal = AllocationRefusal::Locked;  // not copied: nothing to tell
            return c;
        }
        SqlCarrierView rate(bruma::kSlotAmount);
        if (ReadOne(
                rate,
                "select XRStdRate from DBA.CATRHDR where " + HeaderWhere(header_site, header_sys),
                c.message) < 0) {
            c.refusal = AllocationRefusal::Failed;
            return c;
        }
        // Copied out now because AllocatedTotal delivers its sum in the same amount slot.
        const Decimal std_rate = DUM.AmountSlot;
        const std::optional<Decimal> total = AllocatedTotal(line, SqlReaction::NoCheck);
        if (!total) {
            c.refusal = AllocationRefusal::Failed;
            c.message = bruma::LastCarrierStatus().message;
            return c;
        }
        // The line as stored, by its key, into the buffer.
        CAT2.SiteID = line.site;
        CAT2.CATRSys = static_cast<std::int32_t>(line.sys);
        CAT2.CA_DetSys = static_cast<std::int32_t>(line.det);
        if (Access::CATRDTL.GetByKey(CATRDTL_Record::KEY1) != 0) {
            c.refusal = AllocationRefusal::HeaderGone;
            return c;
        }
        const std::optional<LineAmountSet> follow =
            FollowAllocations(*total, LineRates{CAT2.XRRateAcc, CAT2.XRRateCA, std_rate});
        if (!follow) {
            zero_rate = true;
            // Any refusal would do to end the transaction without a commit; zero_rate carries the
            // real reason to the code below.
            c.refusal = AllocationRefusal::Locked;
            return c;
        }
        amounts = *follow;
        return Statement("update DBA.CATRDTL set Amount = " + SqlAmount(amounts.amount) +
                         ", AmountCA = " + SqlAmount(amounts.amount_ca) +
                         ", Amount1 = " + SqlAmount(amounts.amount1) +
                         ", Amount2 = " + SqlAmount(amounts.amount2) + " where " + LineWhere(line));
    });
    // Tested first, because the refusal alone would look like a locked voucher. Locked and
    // HeaderGone match no branch, so the result keeps its initial outcome.
    if (zero_rate) {
        result.outcome = CopyOutcome::ZeroRate;
    } else if (check.refusal == AllocationRefusal::Failed) {
        result.outcome = CopyOutcome::Failed;
        result.message = check.message;
    } else if (check.refusal == AllocationRefusal::None) {
        result.outcome = CopyOutcome::Written;
        // The buffer takes the new amounts only after the commit, so it does not show amounts that
        // were rolled back.
        CAT2.Amount = amounts.amount;
        CAT2.AmountCA = amounts.amount_ca;
        CAT2.Amount1 = amounts.amount1;
        CAT2.Amount2 = amounts.amount2;
    }
    return result;
}

namespace {
// Lets this code hand out the windows' procedures without depending on the windows themselves. The
// mutex guards both members, so they are read and replaced only while it is held.
struct AllocationProcedures {
    std::mutex mutex;
    AllocationFormProcedure form;
    std::function<void()> schedule_pick;
};
AllocationProcedures& Procedures() {
    // Created on first use, so registration works even while other static objects are still being
    // set up.
    static AllocationProcedures p;
    return p;
}
}  // namespace

void RegisterAllocationProcedures(AllocationFormProcedure form,
                                  std::function<void()> schedule_pick) {
    AllocationProcedures& p = Procedures();
    std::lock_guard lock(p.mutex);
    p.form = std::move(form);
    p.schedule_pick = std::move(schedule_pick);
}

AllocationFormProcedure AllocationFormCall() {
    AllocationProcedures& p = Procedures();
    std::lock_guard lock(p.mutex);
    // Returns a copy, so the caller runs the procedure after the lock is released. Run under the
    // lock, a window that asked for a procedure again would block itself.
    return p.form;
}

std::function<void()> SchedulePickCall() {
    AllocationProcedures& p = Procedures();
    std::lock_guard lock(p.mutex);
    // Empty until something is registered; the caller must test it, since calling an empty
    // std::function throws.
    return p.schedule_pick;
}

// Speaks only for a zero rate or a failure. A written copy and one that did not apply pass in
// silence, so callers can hand over any result.
void TellCopyResult(const CopyResult& result) {
    if (result.outcome == CopyOutcome::ZeroRate) {
        Message(
            "The line's amounts do not follow its allocations: a rate of the line or of the "
            "voucher is 0.",
            "Warning", Icon::Exclamation);
    } else if (result.outcome == CopyOutcome::Failed) {
        Message(result.message, "File Error", Icon::Stop);
    }
}

}  // namespace cb::vouchers
