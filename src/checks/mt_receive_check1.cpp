// MT_ReceiveCheck1 and MT_ReceiveCheck1Form: their slot values and the rules of their own.
// The list adds the receive-check approval tests (the checks' entity, the check total against
// the lines, the effective-date tolerance) to the template's; the form adds the Checks button,
// which opens the selected line's check rows, and the delete guards on allocations and checks.
#include "checks/mt_receive_check1.h"

#include <optional>
#include <string>

#include "checks/check_model.h"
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

class ReceiveCheckList : public VoucherListWindow {
  public:
    ReceiveCheckList() : VoucherListWindow("MT_ReceiveCheck1", "telbu$MT_ReceiveCheck1", Slots()) {}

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

    void OwnSetup() override {
        VoucherListWindow::OwnSetup();
        // The check-processing wizard is not built yet: its button waits with a tip.
        window()->Disable("?WIZARD");
    }

    int TakeEvent() override {
        const int rv = VoucherListWindow::TakeEvent();
        if (window() != nullptr && window()->IsOpen()) window()->Disable("?WIZARD");
        return rv;
    }
};

const cb::vouchers::HeaderKind kReceiveCheckFields{"5", "ReceiveCheckBackdated",
                                                   "ReceiveCheckPostdated", true};

class ReceiveCheckForm : public cb::templates::VoucherHeaderForm {
  public:
    ReceiveCheckForm()
        : VoucherHeaderForm("MT_ReceiveCheck1Form", "telbu$MT_ReceiveCheck1Form",
                            {.doc_type = "5",
                             .rights_name = "fReceiveChecks",
                             .insert_caption = "New Receive Checks",
                             .change_caption = "Change/View Receive Checks",
                             .line_form = "MT_Detail1",
                             .fields = &kReceiveCheckFields,
                             .date_right_slot = 12}) {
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
        return VoucherHeaderForm::PrimeUpdate();
    }

    std::optional<int> CheckBefore(int field) override {
        if (field == Control("?CHECKS") && !AcceptAll()) {
            Update();
            MT_Check(static_cast<std::int16_t>(Request));
            Reset(1);
            return cb::bruma::kLevelBenign;
        }
        return VoucherHeaderForm::CheckBefore(field);
    }

    int React(int field) override {
        const int rv = VoucherHeaderForm::React(field);
        if ((field == Control("?CAT4:XRPERIOD") || field == Control("?CAT4:TRDATE")) &&
            !AcceptAll())
            ChangeAmounts();
        return rv;
    }

    // The edit-and-delete log row goes with the delete: both or neither.
    int WriteAlongside(int request) override {
        if (request != cb::bruma::DeleteRecord) return VoucherHeaderForm::WriteAlongside(request);
        return cb::bruma::CarrierStatement("NoResultCall DBA.QY_EditDeleteLog('CA', 5, " +
                                               SqlText(Clip(CAT4.TrType.str())) + ", " +
                                               SqlText(Clip(CAT4.TrNo.str())) + ", " +
                                               SqlText(Clip(GLO.CURRENTLOGIN.str())) + ")",
                                           SqlReaction::Untitled) == 0
                   ? 0
                   : cb::bruma::kLevelNotify;
    }

    // A voucher whose checks went further (deposited, cleared...) keeps its lines: none is
    // added or removed, and once it is approved or in approval its header stays as it is.
    void OwnSetup() override {
        VoucherHeaderForm::OwnSetup();
        period_seen_ = CAT4.XRPeriod;
        std_rate_seen_ = CAT4.XRStdRate;
        if (!NewVoucher()) {
            const auto further = cb::checks::ProcessedFurther(
                CAT4.SiteID.str(), CAT4.CATRSys, CAT4.DocType.str(), SqlReaction::Untitled);
            further_ = !further || *further;
        }
    }

    int TakeEvent() override {
        const int rv = VoucherHeaderForm::TakeEvent();
        if (window() != nullptr && window()->IsOpen()) {
            ChecksButton();
            if (further_) FurtherLocks();
        }
        return rv;
    }

    bool MoreApprovalTests() override { return cb::checks::ReceiveCheckApprovalTests(); }

    // A voucher whose check was deposited or cleared stays approved.
    bool UnapproveAllowed() override {
        const auto cleared =
            AskNumber("Select DBA.CA_CheckClear(" + SqlText(Clip(CAT4.SiteID.str())) + "," +
                          SqlInt(CAT4.CATRSys) + ")",
                      SqlReaction::Untitled);
        if (!cleared) return false;
        if (*cleared != 0) {
            Warn(
                "Access Denied!|Cannot unapprove document because this check is already "
                "deposited.",
                cb::Icon::Exclamation);
            return false;
        }
        return true;
    }

  private:
    // A voucher with lines moved to another rate period (typed, or found after a date
    // change): the database recomputes its lines and totals at the new period's rates. The
    // form's header is saved first and read back after, so the form goes on from what the
    // routine wrote; when the routine refuses, the old period comes back, so the period and
    // the amounts never disagree.
    void ChangeAmounts() {
        if (CAT4.XRPeriod == period_seen_ || CAT4.XRPeriod == 0) return;
        const auto lines = cb::vouchers::VoucherHasLines(SqlReaction::Untitled);
        if (lines && *lines && SaveHeader()) {
            const int failed = cb::bruma::CarrierStatement(
                "NoResultCall DBA.CA_ChangeAmount(" + SqlText(Clip(CAT4.SiteID.str())) + "," +
                    SqlInt(CAT4.CATRSys) + "," + SqlInt(CAT4.XRPeriod) + "," +
                    SqlText(Clip(GLO.CCY1.str())) + "," + SqlText(Clip(GLO.CCY2.str())) + ")",
                SqlReaction::Untitled);
            if (failed != 0) {
                CAT4.XRPeriod = period_seen_;
                CAT4.XRStdRate = std_rate_seen_;
                SaveHeader();
            }
            RereadRowNow();
            Reset(1);
        }
        period_seen_ = CAT4.XRPeriod;
        std_rate_seen_ = CAT4.XRStdRate;
    }

    void FurtherLocks() {
        cb::Window& w = *window();
        w.Disable("?INSERT");
        w.Disable("?DELETE");
        if (!Locked()) return;
        for (const char* c :
             {"?CAT4:TRDATE", "?TRTYPESTR", "?CAT4:ENTITYID", "?CAT4:TRNO", "?CAT4:XRSTDRATE"})
            w.Disable(c);
    }

    // Checks: a type that carries checks and a voucher with a line.
    void ChecksButton() {
        CAT.TrType = CAT4.TrType.str();
        const bool checks = !CAT4.TrType.empty() &&
                            Access::CATRTYPE.GetByKey(CATRTYPE_Record::KEY1) == 0 &&
                            CAT.Checks_ == 1;
        const auto lines = checks ? cb::vouchers::VoucherHasLines(SqlReaction::NoCheck)
                                  : std::optional<bool>(false);
        if (checks && lines && *lines) {
            window()->Enable("?CHECKS");
        } else {
            window()->Disable("?CHECKS");
        }
    }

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

    bool further_ = false;
    // The rate period (and its standard rate) the voucher's amounts were last computed at.
    std::int32_t period_seen_ = 0;
    cb::Decimal std_rate_seen_;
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
