// The database side of a line's cost-centre split that the allocation window and the line
// forms' cost-centre tabs share: the totals of a group, the groups an account requires, the
// completeness of a line, the voucher state the locks read, the work rows of the show-all
// chooser, and template application. Each works on the thread's record buffers and
// connection; the rules themselves are in cost_centre_rules.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vouchers/cost_centre_rules.h"

namespace cb::vouchers {

// The line a split belongs to.
struct SplitLine {
    std::string site;
    std::int32_t sys = 0;
    std::int32_t line = 0;
};

// VSUMCACCDTL of the line and group; nullopt: the group has no rows.
std::optional<GroupTotals> ReadGroupTotals(const SplitLine& line, std::int32_t group);

// The groups the account requires (VCCDTL by COAID_), in key order.
std::vector<std::int32_t> RequiredGroups(std::int32_t coaid);

// Whether the line's split adds up in every required group (rule of cost_centre_rules.h).
bool LineSplitComplete(const SplitLine& line, std::int32_t coaid, Decimal line_amount);

// The voucher in the CATRHDR buffer read again by KEY1 (left in the buffer), with whether its
// approval has begun and the module status of `period` (QYPERIOD; a period that cannot be
// read counts as closed). nullopt: the header is no longer there.
std::optional<SplitVoucherState> ReadSplitState(std::int32_t period);

// The show-all work rows of the line: those of `group` deleted (the chooser's rows of the
// line's other groups stay), then made again by QY_InsCCIDTemp. A failed statement shows
// "Delete QYTempCCID : " or "QY_InsCCIDTemp : " with the driver's message (untitled).
void PrepareShowAllWorkRows(const SplitLine& line, std::int32_t group);

// The show-all work rows of the line and group deleted, as the chooser closes.
void ClearShowAllWorkRows(const SplitLine& line, std::int32_t group);

// Template application for the line in the CATRDTL buffer: the template named `typed`
// (trimmed, upper case) of the line's account replaces the line's rows of the template's
// groups with percentage rows. Asks "Change the template ?" when the line has rows;
// shows "Cannot find TemplateID " + the name when there is none. The delete and the inserts
// are one transaction: a failure shows the driver's message ("File Error") and leaves the
// split as it was.
enum class TemplateOutcome { Applied, NotFound, Declined, Failed };
TemplateOutcome ApplyCostCentreTemplate(const std::string& typed);

}  // namespace cb::vouchers
