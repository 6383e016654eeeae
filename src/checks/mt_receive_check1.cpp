// MT_ReceiveCheck1 and MT_ReceiveCheck1Form: their slot values and the rules of their own.
// The list adds the receive-check approval tests (the checks' entity, the check total against
// the lines, the effective-date tolerance) to the template's; the form adds the Checks button,
// which opens the selected line's check rows, and the delete guards on allocations and checks.
#include "checks/mt_receive_check1.h"

#include <optional>
#include <string>

#include "checks/check_model.h"
#include "checks/check_voucher_form.h"
#include "checks/check_voucher_list.h"
#include "checks/mt_check.h"
#include "common/header_forms.h"
#include "platform/bruma/carrier.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/settings.h"
#include "platform/bruma/tables/ca_types.h"
#include "platform/bruma/tables/ca_voucher_views.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/bruma/tables/qy_periods.h"
#include "platform/db/quote.h"
#include "platform/runtime/message.h"
#include "platform/runtime/text.h"
#include "vouchers/header_fields.h"
#include "vouchers/voucher_header_form.h"
#include "vouchers/voucher_list_window.h"
#include "vouchers/voucher_queries.h"

namespace {

using cb::Clip;
using cb::bruma::SqlReaction;
using cb::db::SqlInt;
using cb::db::SqlText;
using cb::templates::VoucherListWindow;
using cb::vouchers::AskNumber;

void Warn(const std::string& text, cb::Icon icon) {
    cb::Message(text, "Warning", icon);
}

class ReceiveCheckList : public cb::checks::CheckVoucherList {
  public:
    ReceiveCheckList()
        : CheckVoucherList("MT_ReceiveCheck1", "telbu$MT_ReceiveCheck1", Slots(), "RC",
                           cb::checks::CheckVoucherList::Insert::Allowed) {}

  protected:
    static VoucherSlots Slots() {
        VoucherSlots slots{"5",
                           "ReceiveChecks",
                           "2000005",
                           "CA Received Checks",
                           "MT_ReceiveCheck1Form",
                           "Unposting Receive Checks"};
        slots.rights_list =
            "Access|Insert|Change|Delete|Post/Unpost||Print||Void|Restrict Change "
            "No|Approve|Preview|Checks Wizard|Reprint|Hdr Remarks|||||||||||||||||";
        slots.right_slots = {.approve = 11, .remarks = 15, .preview = 12, .reprint = 14};
        slots.order_from_own_rule = true;
        slots.delete_stamps_change_login = true;
        return slots;
    }

    // The tests run only for a voucher the database has not yet marked approved, in an open
    // period, as the template's own voucher tests.
    bool MoreApprovalTests() override {
        if (CAT4.Approved == 1) return true;
        QYP.PeriodID = GLO.CURRENTPERIOD;
        if (Access::QYPERIOD.GetByKey(QYPERIOD_Record::KEY1) != 0 || QYP.CAStatus != 0) return true;
        return cb::checks::ReceiveCheckApprovalTests();
    }
};

const cb::vouchers::HeaderKind kReceiveCheckFields{"5", "ReceiveCheckBackdated",
                                                   "ReceiveCheckPostdated", true};

// A voucher whose checks went further keeps its lines: none is added or removed, and once it
// is approved or in approval its header stays as it is. One of whose checks was deposited or
// cleared stays approved.
class ReceiveCheckForm : public cb::checks::CheckVoucherForm {
  public:
    ReceiveCheckForm()
        : CheckVoucherForm(
              "MT_ReceiveCheck1Form", "telbu$MT_ReceiveCheck1Form",
              {.doc_type = "5",
               .rights_name = "fReceiveChecks",
               .insert_caption = "New Receive Checks",
               .change_caption = "Change/View Receive Checks",
               .line_form = "MT_Detail1",
               .fields = &kReceiveCheckFields,
               .date_right_slot = 12},
              {.further_disables = {"?INSERT", "?DELETE"},
               .further_locked_disables = {"?CAT4:TRDATE", "?TRTYPESTR", "?CAT4:ENTITYID",
                                           "?CAT4:TRNO", "?CAT4:XRSTDRATE"},
               .cleared_refusal = "Access Denied!|Cannot unapprove document because this check "
                                  "is already deposited.",
               .cleared_icon = cb::Icon::Exclamation}) {
        // Its own rights list: Checks in slot 9, Payment Allocation in 10, Immediate in 11 and
        // ChangeTrDate in 12; Cost Center is disabled, not hidden.
        using cb::RightBit;
        using cb::RightEffect;
        RightsSlot = cb::RightsDecl{
            "fReceiveChecks",
            "Access|Insert|Change|Delete||||CostCenter|Check|PmtAllocation|Immediate|ChangeTrDate"
            "||||||||||||||||||||",
            {{RightBit(2), "?INSERT", RightEffect::Hide},
             {RightBit(3), "?CHANGE", RightEffect::Hide},
             {RightBit(4), "?DELETE", RightEffect::Hide},
             {RightBit(8), "?COSTCENTER", RightEffect::Disable},
             {RightBit(9), "?CHECKS", RightEffect::Hide},
             {RightBit(10), "?PMT_ALLOCATION", RightEffect::Hide},
             {RightBit(11), "?LOC:IMMEDIATEAPPROVE", RightEffect::Hide},
             {RightBit(12), "?GROUPTRDATE", RightEffect::ReadOnly}}};
    }

  protected:
    int PrimeUpdate() override {
        if (Request == cb::bruma::DeleteRecord && !DeleteAllowed()) return cb::bruma::kLevelNotify;
        return CheckVoucherForm::PrimeUpdate();
    }

    // The edit-and-delete log row goes with the delete: both or neither.
    int WriteAlongside(int request) override {
        if (request != cb::bruma::DeleteRecord) return CheckVoucherForm::WriteAlongside(request);
        return cb::bruma::CarrierStatement("NoResultCall DBA.QY_EditDeleteLog('CA', 5, " +
                                               SqlText(Clip(CAT4.TrType.str())) + ", " +
                                               SqlText(Clip(CAT4.TrNo.str())) + ", " +
                                               SqlText(Clip(GLO.CURRENTLOGIN.str())) + ")",
                                           SqlReaction::Untitled) == 0
                   ? 0
                   : cb::bruma::kLevelNotify;
    }

    bool MoreApprovalTests() override { return cb::checks::ReceiveCheckApprovalTests(); }

  private:
    // The voucher's allocations and checks stay: a voucher with either is not deleted.
    bool DeleteAllowed() {
        const std::string site = SqlText(Clip(CAT4.SiteID.str()));
        const std::string sys = SqlInt(CAT4.CATRSys);
        const auto allocations = AskNumber(
            "Select 1 where exists(select * from DBA.RPPmtAllocation where SiteID=" + site +
                " and CATRSys=" + sys + ")",
            SqlReaction::Untitled);
        if (!allocations) return false;
        if (*allocations == 1) {
            Warn("Cannot delete this record because payment allocations exist.",
                 cb::Icon::Exclamation);
            return false;
        }
        const auto checks =
            AskNumber("Select 1 where exists(select * from DBA.CACheckDtl where SiteID=" + site +
                          " and CATRSys=" + sys + " and TransID <> 7)",
                      SqlReaction::Untitled);
        if (!checks) return false;
        if (*checks == 1) {
            Warn("Cannot delete this record because Check exist.", cb::Icon::Exclamation);
            return false;
        }
        return true;
    }
};

}  // namespace

void MT_ReceiveCheck1() {
    ReceiveCheckList window;
    window.Procedure();
}

void MT_ReceiveCheck1Form() {
    ReceiveCheckForm form;
    form.Procedure();
}

namespace cb {
void RegisterReceiveCheckForm() {
    RegisterHeaderForm("MT_ReceiveCheck1Form", MT_ReceiveCheck1Form);
    RegisterCheckWindows();
}
}  // namespace cb
