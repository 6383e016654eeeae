// What the allocation windows and the line forms' allocation tab read and write of a line's
// allocations: the line's total, a schedule's open amount, the closing-rate and escrow
// queries of a schedule's checks, the test every write of an allocation makes inside its own
// transaction, and the line's amounts following its allocations. Every value reaches SQL
// through the quoting helpers; nothing here shows a box inside a transaction: what went wrong
// comes back to the window, which tells the user once the transaction has ended.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/bruma/carrier.h"
#include "platform/runtime/decimal.h"
#include "vouchers/allocation_rules.h"

namespace cb::vouchers {

struct AllocationLineKey {
    std::string site;
    std::int64_t sys = 0;
    std::int64_t det = 0;
};
struct ScheduleKey {
    std::string site;
    std::int64_t sys = 0;
    std::int64_t no = 0;
};

// The line's key as the thread's CATRDTL buffer holds it.
AllocationLineKey BufferedLineKey();

// The sum of the line's allocations (0 without any); nullopt after `reaction` when the query
// fails.
std::optional<Decimal> AllocatedTotal(const AllocationLineKey& line, bruma::SqlReaction reaction);

// A schedule's amount and what it still has open, as the database holds them now; nullopt when
// there is no such schedule or the query fails (`failed` tells which, and `message` why).
struct ScheduleOpen {
    int sign = 0;  // of the schedule's amount: -1 for a credit note, 1, or 0
    Decimal open;  // Discrepancy
    Decimal Amount() const { return Decimal::FromInt(sign); }  // enough for the sign rules
};
std::optional<ScheduleOpen> ReadScheduleOpen(const ScheduleKey& schedule, bool* failed = nullptr,
                                             std::string* message = nullptr);

// The first period of `span` without a closing rate. `failed` with the driver's message when
// the query fails: the caller refuses the schedule.
struct PeriodQuery {
    bool failed = false;
    std::string message;
    std::optional<std::int32_t> period;
};
PeriodQuery FirstPeriodWithoutClosingRate(const PeriodSpan& span);

// The escrow account of the project of the schedule's invoice, when the project is financed
// and has one; 0 otherwise.
struct AccountQuery {
    bool failed = false;
    std::string message;
    std::int64_t account = 0;
};
AccountQuery EscrowAccountOf(const std::string& schedule_site, std::int64_t schedule_sys);

// Why a write or a delete of an allocation was refused inside its transaction.
enum class AllocationRefusal {
    None,
    Locked,         // the voucher is approved, posted, void or in approval
    OverAllocated,  // the schedule would be paid beyond its amount
    HeaderGone,     // the voucher cannot be read
    Failed,         // a query failed: `message` holds the driver's text
};
struct AllocationCheck {
    AllocationRefusal refusal = AllocationRefusal::None;
    std::string message;
};
// The test of a write: run inside the write's transaction, after the allocation row was
// written (or removed). The voucher's state as stored, and, for a write, the schedule's open
// amount as it now stands, this row included (`schedule` nullptr for a delete).
AllocationCheck CheckStoredAllocation(const std::string& header_site, std::int64_t header_sys,
                                      const ScheduleKey* schedule);
// The user's text for a refusal of a write ("Cannot change detail ...") and of a delete.
std::string RefusalText(const AllocationCheck& check, bool deleting);

// An allocation row written or removed in one transaction with its test: inserted (`no` 0: the
// database numbers it) or changed (by its key), or deleted by its key.
struct AllocationRow {
    AllocationLineKey line;
    std::int64_t no = 0;
    ScheduleKey schedule;
    Date tr_date;
    Date entry_date;
    Decimal amount;
    std::optional<Decimal> principal;  // the split, written only by the forms that make one
    std::optional<Decimal> interest;
    int flag_column = 0;  // 1 FromCA_, 2 AllocationFlag: the origin mark set to 1 on insert
};
AllocationCheck InsertAllocation(const AllocationRow& row, const std::string& header_site,
                                 std::int64_t header_sys);
AllocationCheck ChangeAllocationAmount(const AllocationRow& row, const std::string& header_site,
                                       std::int64_t header_sys);
AllocationCheck DeleteAllocation(const AllocationLineKey& line, std::int64_t no,
                                 const std::string& header_site, std::int64_t header_sys);

// Allocation-copy mode after a completed change of the line's allocations: the stored header
// is tested (kinds "1" to "4", neither approved, posted nor void, approval not begun), the
// line's four amounts become its allocated total and are written by the line's key, in one
// transaction, and the CATRDTL buffer holds them. Nothing is written without copy mode.
enum class CopyOutcome { NotApplied, Written, ZeroRate, Failed };
struct CopyResult {
    CopyOutcome outcome = CopyOutcome::NotApplied;
    std::string message;  // Failed: the driver's text
};
CopyResult CopyAllocationsIntoLine(const AllocationLineKey& line, const std::string& header_site,
                                   std::int64_t header_sys);
// Tells the user what a copy did not do (nothing for NotApplied and Written).
void TellCopyResult(const CopyResult& result);

// The allocation windows the line forms open belong to a higher floor: the allocation folder
// registers them here when the program starts. The form (MT_CHOOSEALLOCATION) takes the line's
// unallocated amount with the request in GlobalRequest; the schedule pick list
// (MT_CHOOSETYPEALLOCATION1) leaves its choice in VINVOICETOPAY. Empty while none is registered.
using AllocationFormProcedure = std::function<void(Decimal unallocated)>;
void RegisterAllocationProcedures(AllocationFormProcedure form,
                                  std::function<void()> schedule_pick);
AllocationFormProcedure AllocationFormCall();
std::function<void()> SchedulePickCall();

}  // namespace cb::vouchers
