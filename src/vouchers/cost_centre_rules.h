// The rules of a line's cost-centre split that need no window: how much room a group has
// left, whether a line's split is complete, and whether a voucher's split may still be
// changed. The allocation window, the row form, template application, the show-all chooser
// and the line forms' cost-centre tabs all ask these, so each rule is written here once; the
// shares of one row (a percentage or an amount made into four amounts) are in line_rules.h.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "platform/runtime/decimal.h"

namespace cb::vouchers {

// The totals of one line's rows in one group (VSUMCACCDTL); nullopt: the group has no rows.
struct GroupTotals {
    Decimal pct;     // TPct
    Decimal amount;  // TAmount
};

// The room a group has left: 100 - TPct in percent, the line amount - TAmount in amount, with
// the row being changed (its own Pct and Amount) counted back in.
struct GroupRoom {
    Decimal pct;
    Decimal amount;
};
struct RowShare {
    Decimal pct;
    Decimal amount;
};
GroupRoom RoomOfGroup(Decimal line_amount, const std::optional<GroupTotals>& totals,
                      const std::optional<RowShare>& changed_row = std::nullopt);

// A value fits the room when its size does not exceed the room's size: signs are not
// compared, so -40 and +40 both fit a room of -50.
bool FitsRoom(Decimal value, Decimal room);

// A line's split is complete when every group its account requires has rows whose amounts
// add up exactly to the line's amount. `required` lists the totals of each required group in
// turn (nullopt for a group without rows); no required group: complete.
bool SplitComplete(Decimal line_amount, std::span<const std::optional<GroupTotals>> required);
// The first required group (its index in `required`) that does not add up; nullopt: none.
std::optional<std::size_t> FirstIncompleteGroup(
    Decimal line_amount, std::span<const std::optional<GroupTotals>> required);

// The voucher state the lock rules read: the header as re-read, whether its approval has
// begun, and the module status of the current period (0 open).
struct SplitVoucherState {
    bool approved = false;
    bool posted = false;
    bool void_ = false;
    bool approval_begun = false;
    int period_status = 0;
};
// A voucher's split is locked when the voucher is approved, posted or void, or its approval
// has begun.
bool SplitLocked(const SplitVoucherState& s);
// The allocation window locks its buttons also while the period is not open.
bool SplitWindowLocked(const SplitVoucherState& s);
// The allocation window tests completeness as it closes unless the voucher is approved,
// posted or void, or the period is not open (approval begun alone does not spare the test).
bool CloseNeedsCompleteSplit(const SplitVoucherState& s);
// Insert of the allocation window: offered while the group's percentage total is below 100.
bool InsertOffered(Decimal pct_total);

}  // namespace cb::vouchers
