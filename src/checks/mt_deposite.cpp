// MT_Deposite: its slot values and the rules of its own. The list adds to the template's
// approval the checks' entity and the checks' total against the lines (no allocation test: a
// deposit pays no invoice), and to its post the limit of one check per voucher where checks
// are booked on the customers' deferred-payment accounts. Insert stays disabled whatever the
// rights; Checks Wizard opens the deposit and cancel-received wizards.
#include "checks/mt_deposite.h"

#include <string>

#include "checks/check_model.h"
#include "checks/check_voucher_list.h"
#include "common/rights.h"
#include "platform/bruma/carrier.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/settings.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/bruma/tables/dummytotals.h"
#include "platform/bruma/tables/qy_periods.h"
#include "platform/db/quote.h"
#include "platform/runtime/message.h"
#include "platform/runtime/text.h"
#include "vouchers/header_approval.h"
#include "vouchers/voucher_list_window.h"
#include "vouchers/voucher_queries.h"

namespace cb::checks {

bool DepositCheckTotalAgrees(bool currency1) {
    using bruma::SqlReaction;
    const std::string site = db::SqlText(Clip(CAT4.SiteID.str()));
    const std::string sys = db::SqlInt(CAT4.CATRSys);
    const std::string checks = currency1 ? "Amount1" : "Amount";
    const std::string lines = currency1 ? "TAmount1" : "TAmount";
    bruma::SqlCarrierView view(bruma::kSlotAmount, 0, SqlReaction::Untitled);
    if (view.Run("select (select isnull(sum(" + checks + "),0) from DBA.CACheckDtl where SiteID=" +
                     site + " and CATRSys=" + sys + ") - isnull((select " + lines +
                     " from DBA.VSUMCATRDTL where SiteID=" + site + " and CATRSys=" + sys + "),0)",
                 SqlReaction::Untitled) != 0) {
        return false;
    }
    if (view.Next() != 0 && view.ErrorCode() != 0) return false;
    const Decimal difference = DUM.AmountSlot;
    if (difference == Decimal()) return true;
    Message("Check amount is not same with voucher total.|Discrepancy in home currency 1 is " +
                ClipCopy(GLO.CCY1.str()) + " " + difference.ToString(),
            "Warning", Icon::Exclamation);
    return false;
}

}  // namespace cb::checks

namespace {

using cb::Clip;
using cb::bruma::SqlReaction;
using cb::db::SqlInt;
using cb::db::SqlText;
using cb::templates::VoucherListWindow;
using cb::vouchers::AskNumber;

class DepositList : public cb::checks::CheckVoucherList {
  public:
    DepositList()
        : CheckVoucherList("MT_Deposite", "telbu$telbu052", Slots(), "DRC",
                           cb::checks::CheckVoucherList::Insert::Held) {
        // Hdr Remarks is disabled without its right (not hidden), and Checks Wizard has a
        // right of its own.
        for (cb::GovernedControl& g : RightsSlot->governed) {
            if (g.control == "?HDRREMARKS") g.effect = cb::RightEffect::Disable;
        }
        RightsSlot->governed.push_back({cb::RightBit(13), "?WIZARD", cb::RightEffect::Hide});
    }

  protected:
    static VoucherSlots Slots() {
        VoucherSlots slots{"6",
                           "DepositRecChecks",
                           "2000006",
                           "CA Deposit Rec Checks",
                           "MT_DepositeForm",
                           "Unposting Deposite Receipt Checks"};
        slots.rights_list =
            "Access|Insert|Change|Delete|Posted/Unpost||Print|Restrict "
            "ChangeNo|Void||Approve|Preview|Checks Wizard|Reprint|Hdr Remarks|||||||||||||||||";
        slots.right_slots = {
            .approve = 11, .remarks = 15, .preview = 12, .reprint = 14, .restrict_change_no = 8};
        slots.remarks_control = "?HDRREMARKS";
        slots.unpost_needs_approval = true;
        slots.approved_icon_nonzero = true;
        slots.order_from_own_rule = true;
        slots.approval_tests = cb::vouchers::VoucherTests::Deposit;
        slots.allocation_test = false;
        return slots;
    }

    // The tests run only for a voucher the database has not yet marked approved, in an open
    // period, as the template's own voucher tests.
    bool MoreApprovalTests() override {
        if (CAT4.Approved == 1) return true;
        QYP.PeriodID = GLO.CURRENTPERIOD;
        if (Access::QYPERIOD.GetByKey(QYPERIOD_Record::KEY1) != 0 || QYP.CAStatus != 0) return true;
        const auto entity =
            AskNumber("Select DBA.CATRHdr_CheckEntity(" + SqlText(Clip(CAT4.SiteID.str())) + "," +
                          SqlInt(CAT4.CATRSys) + ")",
                      SqlReaction::Untitled);
        if (!entity) return false;
        if (*entity != 0) {
            cb::Message(
                "Cannot approve document !|Entity header must be same with entity check(s).",
                "Warning", cb::Icon::Exclamation);
            return false;
        }
        return cb::checks::DepositCheckTotalAgrees(true);
    }

    // One check per voucher where received checks are booked on the customers' deferred-payment
    // accounts and the settings ask for it. A failing question refuses.
    bool MorePostTests() override {
        const auto deferred = AskNumber(
            "Select 1 where exists(select * from DBA.ARTableNames where ID=1 and "
            "isnull(CheckToReceivable_,0)=0)",
            SqlReaction::Untitled);
        if (!deferred) return false;
        if (*deferred != 1) return true;
        if (Clip(cb::bruma::GetConfig("CA_DefAcc", "G", "G", "1")) != "1" ||
            Clip(cb::bruma::GetConfig("CA:OneCheck", "G", "G", "1")) != "2")
            return true;
        const auto count = AskNumber(
            "select count(*) from DBA.CACheckDtl where SiteID=" + SqlText(Clip(CAT4.SiteID.str())) +
                " and CATRSys=" + SqlInt(CAT4.CATRSys),
            SqlReaction::Untitled);
        if (!count) return false;
        if (*count > 1) {
            cb::Message("Access Denied!|Cannot post document because has checks more than one.",
                        "Warning", cb::Icon::Stop);
            return false;
        }
        return true;
    }
};

}  // namespace

void MT_Deposite() {
    DepositList window;
    window.Procedure();
}
