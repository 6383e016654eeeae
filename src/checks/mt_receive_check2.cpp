// MT_ReceiveCheck2: its slot values and the approval tests of a single-entry receipt: the
// inter-entity rule, the couple test of the first line, the checks' entity and the checks
// against the fixed lines (positions 1 to 7 the receivable receipts, 8 and above beside them).
#include "checks/mt_receive_check2.h"

#include "checks/check_voucher_list.h"
#include "checks/single_entry_rules.h"
#include "platform/bruma/carrier.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/bruma/tables/qy_periods.h"
#include "platform/db/quote.h"
#include "platform/runtime/message.h"
#include "platform/runtime/text.h"
#include "vouchers/voucher_list_window.h"
#include "vouchers/voucher_queries.h"

namespace {

using cb::bruma::SqlReaction;
using cb::templates::VoucherListWindow;

class SingleEntryReceiptList : public cb::checks::CheckVoucherList {
  public:
    SingleEntryReceiptList()
        : CheckVoucherList("MT_ReceiveCheck2", "telbu$telbu171", Slots(), "RC",
                           cb::checks::CheckVoucherList::Insert::Allowed) {}

  protected:
    static VoucherSlots Slots() {
        VoucherSlots slots{"5",
                           "ReceiveChecks",
                           "2000005",
                           "CA Received Checks",
                           "MT_ReceiveCheck2Form",
                           "Unposting Receive Checks"};
        // The standard list registers the same name with Restrict Change No in slot 10; each
        // list reads only its own slots of the one mask.
        slots.rights_list =
            "Access|Insert|Change|Delete|Post/Unpost||Print|Restrict "
            "ChangeNo|Void||Approve|Preview|Checks Wizard|Reprint|Hdr Remarks|||||||||||||||||";
        slots.right_slots = {
            .approve = 11, .remarks = 15, .preview = 12, .reprint = 14, .restrict_change_no = 8};
        slots.remarks_control = "?HDRREMARKS";
        slots.order_from_own_rule = true;
        slots.unpost_needs_approval = true;
        slots.currency_amount_columns = false;
        // A closed period holds Insert, Delete and Post; Change No, Void and the remark follow
        // the voucher as in an open one.
        slots.closed_period_by_state = true;
        // The allocation is one of the voucher's tests here, before the order of approvers.
        slots.allocation_test = false;
        return slots;
    }

    // The tests run only for a voucher the database has not yet marked approved, in an open
    // period, as the template's own voucher tests. A question that fails refuses.
    bool MoreApprovalTests() override {
        if (CAT4.Approved == 1) return true;
        QYP.PeriodID = GLO.CURRENTPERIOD;
        if (Access::QYPERIOD.GetByKey(QYPERIOD_Record::KEY1) != 0 || QYP.CAStatus != 0) return true;
        const auto violated = cb::checks::InterEntityViolated(SqlReaction::Untitled);
        if (!violated) return false;
        if (*violated) {
            cb::Message("Inter-entity requirements violation. Cannot Approve this transaction.",
                        "Warning", cb::Icon::Stop);
            return false;
        }
        if (!cb::checks::FirstLineCouplePasses(SqlReaction::Untitled)) return false;
        const auto entity = cb::vouchers::AskNumber(
            "Select DBA.CATRHdr_CheckEntity(" + cb::db::SqlText(cb::Clip(CAT4.SiteID.str())) + "," +
                cb::db::SqlInt(CAT4.CATRSys) + ")",
            SqlReaction::Untitled);
        if (!entity) return false;
        if (*entity != 0) {
            cb::Message(
                "Cannot approve document !|Entity header must be same with entity check(s).",
                "Warning", cb::Icon::Exclamation);
            return false;
        }
        if (!cb::checks::ReceiptBalances(SqlReaction::Untitled)) return false;
        const auto allocated = cb::vouchers::AskNumber(
            "Select DBA.CA_CheckPmtAllocation(" + cb::db::SqlText(cb::Clip(CAT4.SiteID.str())) +
                ", " + cb::db::SqlInt(CAT4.CATRSys) + ")",
            SqlReaction::Untitled);
        if (!allocated) return false;
        if (*allocated == 0) {
            cb::Message("Access Denied !|Amount is not fully allocated.", "Warning",
                        cb::Icon::Exclamation);
            return false;
        }
        return true;
    }
};

}  // namespace

void MT_ReceiveCheck2() {
    SingleEntryReceiptList window;
    window.Procedure();
}
