// The room, completeness and lock rules of a line's cost-centre split.
#include "vouchers/cost_centre_rules.h"

namespace cb::vouchers {

namespace {

Decimal Magnitude(Decimal d) {
    return d.Sign() < 0 ? -d : d;
}

const Decimal kHundred = Decimal::FromInt(100);

}  // namespace

GroupRoom RoomOfGroup(Decimal line_amount, const std::optional<GroupTotals>& totals,
                      const std::optional<RowShare>& changed_row) {
    // A group without totals has no rows yet, so it starts with the full 100 percent and the whole
    // line amount.
    GroupRoom room{kHundred, line_amount};
    if (totals) {
        room.pct = room.pct - totals->pct;
        room.amount = room.amount - totals->amount;
    }
    // The totals already include the stored row, so its share is added back before its new value
    // is tested. With a line of 500, totals of 60 percent and 300, and a changed row of 20 percent
    // and 100, the room is 40 + 20 = 60 percent and 200 + 100 = 300.
    if (changed_row) {
        room.pct = room.pct + changed_row->pct;
        room.amount = room.amount + changed_row->amount;
    }
    return room;
}

bool FitsRoom(Decimal value, Decimal room) {
    return Magnitude(value) <= Magnitude(room);
}

std::optional<std::size_t> FirstIncompleteGroup(
    Decimal line_amount, std::span<const std::optional<GroupTotals>> required) {
    for (std::size_t i = 0; i < required.size(); ++i) {
        // The comparison is exact, without a rounding tolerance. A required group without rows is
        // incomplete even when the line amount is 0.
        if (!required[i] || required[i]->amount != line_amount) return i;
    }
    return std::nullopt;
}

bool SplitComplete(Decimal line_amount, std::span<const std::optional<GroupTotals>> required) {
    return !FirstIncompleteGroup(line_amount, required).has_value();
}

bool SplitLocked(const SplitVoucherState& s) {
    return s.approved || s.posted || s.void_ || s.approval_begun;
}

bool SplitWindowLocked(const SplitVoucherState& s) {
    return SplitLocked(s) || s.period_status != 0;
}

bool CloseNeedsCompleteSplit(const SplitVoucherState& s) {
    return !(s.approved || s.posted || s.void_ || s.period_status != 0);
}

bool InsertOffered(Decimal pct_total) {
    return pct_total < kHundred;
}

}  // namespace cb::vouchers
