// The line forms' "Payment Allocation" tab: its entry group (the schedule, its invoice data and
// the amount to pay), Save and Clear, the totals, and the allocation list whose Insert, Change
// and Delete open the allocation form. The tab's rules are the template's (VoucherLineForm,
// defined in line_allocation_tab.cpp); what the disbursement form does its own way is the slot
// AllocationTabDecl of LineFormDecl, with the receipts' values as its defaults.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "common/templates/sql_list.h"
#include "platform/runtime/decimal.h"
#include "vouchers/allocation_store.h"

namespace cb::vouchers {

struct AllocationTabDecl {
    // Negative schedules (credit notes) are compared by size: the disbursement form.
    bool by_size = false;
    // Bank receipts ask about the escrow account of a financed project's invoice.
    bool escrow_question = true;
    // Save's refusals on a locked voucher.
    std::string insert_refusal = " Cannot insert / update detail from approved transaction.";
    std::string update_refusal = " Cannot update detail from approved transaction.";
    // Clear keeps the remembered schedule, so Save right after it allocates to it again.
    bool clear_keeps_schedule = false;
};

// What the entry group holds beside its shown values.
struct AllocationEntry {
    ScheduleKey schedule;  // the remembered schedule: chosen by the lookup or a list row
    std::int32_t period = 0;
    Decimal maximum;        // the most the amount to pay may be
    bool changing = false;  // "Change": an allocation chosen from the list
    std::int64_t row_no = 0;
    Decimal row_amount;  // what the chosen allocation holds
};

// The allocation list of the tab: its Insert, Change and Delete end in the form's update call;
// Delete asks the form's guard first (a locked voucher refuses).
class AllocationTabList : public templates::SqlList {
  public:
    AllocationTabList(std::function<int(int)> update, std::function<bool()> delete_guard)
        : update_(std::move(update)), delete_guard_(std::move(delete_guard)) {}
    int CallUpdate(int request) override { return update_(request); }
    // The template's reload after a completed change, for the form's update call.
    void ReloadKeepingRow();

  protected:
    bool DeleteGuard() override { return delete_guard_(); }

  private:
    std::function<int(int)> update_;
    std::function<bool()> delete_guard_;
};

}  // namespace cb::vouchers
