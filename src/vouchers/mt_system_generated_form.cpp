// MT_SystemGeneratedForm is the header form template with what a database-made voucher does
// not have left out (no quick form, no kind, no header save before an approval) and a few
// rules of its own:
// - the title names the voucher's own kind;
// - every header field but the bank date and the couple number stays disabled after every
//   event, and a new line or a deleted one is never offered;
// - Cost Center is disabled by every window event and enabled again by choosing a line whose
//   account needs a cost-centre split;
// - the approval step first reads the header and the period again: a voucher posted or voided
//   meanwhile, or a period no longer open, changes nothing whatever the button showed; the
//   voucher tests run on every approval;
// - OK writes the header only over the row the form read (a reconciliation done meanwhile is
//   not overwritten) and rebuilds the approval rows only while the voucher is neither
//   approved nor in approval.
#include "vouchers/mt_system_generated_form.h"

#include "common/header_forms.h"
#include "common/rights.h"
#include "common/voucher_change_rules.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/tables/ca_types.h"
#include "platform/bruma/tables/ca_voucher_views.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/bruma/tables/qy_periods.h"
#include "platform/bruma/voucher_library.h"
#include "platform/runtime/message.h"
#include "platform/runtime/text.h"
#include "vouchers/header_fields.h"
#include "vouchers/voucher_header_form.h"

namespace cb {

std::string_view SystemVoucherKindCaption(std::string_view doc_type) {
    static constexpr std::string_view kCaptions[] = {
        "Cash Receipt",         "Cash Disbursement", "Bank Receipt",
        "Bank Disbursement",    "Receive Checks",    "Deposit Received Checks",
        "Cancel Issued Checks", "Issue Checks",      "Advance Settlement"};
    if (doc_type.size() != 1 || doc_type[0] < '1' || doc_type[0] > '9') return {};
    return kCaptions[doc_type[0] - '1'];
}

}  // namespace cb

namespace {

using namespace cb::bruma;
using cb::RightBit;
using cb::RightEffect;

// The header controls a system-generated voucher never lets the user change.
constexpr const char* kReadOnlyHeader[] = {
    "?CAT4:TRDATE",    "?TRTYPESTR",       "?TRTYPESTR2",          "?CAT4:ENTITYID",
    "?CAT4:TRNO",      "?CAT4:XRPERIOD",   "?CALLLOOKUP:2",        "?CAT4:XRSTDRATE",
    "?CAT4:MANUALREF", "?CAT4:HDRREMARKS", "?CAT4:ADVANCE_",       "?CAT4:EMPLOYEEID",
    "?CALLLOOKUP",     "?CAT4:RECONCILED", "?LOC:IMMEDIATEAPPROVE"};

class SystemGeneratedForm : public cb::templates::VoucherHeaderForm {
  public:
    SystemGeneratedForm()
        : VoucherHeaderForm("MT_SystemGeneratedForm", "telbu$MT_SystemGeneratedForm",
                            {.doc_type = "",
                             .rights_name = "fSystemGenerated",
                             .rights_list = "Access|Insert|Change|Delete|Cost Center|Checks|"
                                            "Payment Allocation|||||||||||||||||||||||||",
                             .insert_caption = "New System Generated Voucher ",
                             .change_caption = "Change/View ",
                             .line_form = "MT_Detail1",
                             .line_form_flag = 0,
                             .fields = &cb::vouchers::kCashDisbursementFields,
                             .locked_delete = {.text = "Cannot delete Approved record",
                                               .title = "Warning",
                                               .icon = cb::Icon::Stop},
                             .approval_saves_header = false,
                             .approval_tests_every_time = true}) {
        // Its own rights list: Cost Center, Checks and Payment Allocation in slots 5 to 7.
        RightsSlot = cb::RightsDecl{"fSystemGenerated",
                                    Header().rights_list,
                                    {{RightBit(2), "?INSERT", RightEffect::Hide},
                                     {RightBit(3), "?CHANGE", RightEffect::Hide},
                                     {RightBit(4), "?DELETE", RightEffect::Hide},
                                     {RightBit(5), "?COSTCENTER", RightEffect::Hide},
                                     {RightBit(6), "?CHECKS", RightEffect::Hide},
                                     {RightBit(7), "?PMT_ALLOCATION", RightEffect::Hide}}};
    }

    int Init() override {
        // The title names the voucher's own kind and number.
        Caption.change =
            Translate("Change/View " +
                      std::string(cb::SystemVoucherKindCaption(cb::ClipCopy(CAT4.DocType.str())))) +
            " (" + cb::ClipCopy(CAT4.TrNo.str()) + ")";
        Caption.suffix = CaptionSlot::KeySuffix::None;
        return VoucherHeaderForm::Init();
    }

    int TakeWindowEvent() override {
        const int rv = VoucherHeaderForm::TakeWindowEvent();
        if (window() != nullptr) ReadOnlyHeader();
        return rv;
    }

  protected:
    // Checks opens the voucher's check rows, as on the receive-checks form.
    std::optional<int> CheckBefore(int field) override {
        if (field == Control("?CHECKS") && !AcceptAll()) {
            if (const auto checks = cb::ListWindow("MT_Check")) {
                Update();
                GlobalRequest = Request;
                checks();
                Reset(1);
            }
            return kLevelBenign;
        }
        return VoucherHeaderForm::CheckBefore(field);
    }

    void OwnSetup() override {
        VoucherHeaderForm::OwnSetup();
        // The window keeps Checks hidden until the rights are first set again, as they are
        // whenever the form gains the focus: shown here, hidden again without the right.
        window()->Unhide(Control("?CHECKS"));
        ApplyRights();
        if (!cb::ListWindow("MT_Check")) {
            window()->Disable(Control("?CHECKS"));
            window()->SetTip(Control("?CHECKS"), "This window is not available yet.");
        }
        ReadOnlyHeader();
    }

    // The stored header decides, whatever the button showed: a voucher posted or voided
    // meanwhile, or a period no longer open, is neither approved nor unapproved.
    bool ApprovalStepAllowed(bool approve) override {
        // The stored row is only looked at: the buffer stays as the form shows it.
        const CATRHDR_Record shown = CAT4;
        const cb::db::VoucherChange found =
            cb::vouchers::StoredStateStops(cb::vouchers::VoucherAction::Approve);
        CAT4 = shown;
        if (found != cb::db::VoucherChange::Done) {
            if (approve) {
                cb::vouchers::TellRefusal(cb::vouchers::VoucherAction::Approve, found);
            } else {
                cb::Message("The voucher was posted or voided meanwhile; it is not unapproved.",
                            "Warning", cb::Icon::Exclamation);
            }
            window()->Disable(Control("?APPROVE"));
            return false;
        }
        QYP.PeriodID = GLO.CURRENTPERIOD;
        if (Access::QYPERIOD.GetByKey(QYPERIOD_Record::KEY1) != 0 || QYP.CAStatus != 0) {
            cb::Message("The current period is not open; the approval is not changed.", "Warning",
                        cb::Icon::Exclamation);
            window()->Disable(Control("?APPROVE"));
            return false;
        }
        return true;
    }

    // OK writes the header over the row the form read (a row changed elsewhere meanwhile is
    // refused, so a reconciliation done since is never overwritten): of its fields only the
    // bank date, the couple number and the change stamp can differ, the others are disabled.
    std::optional<int> OwnOk() override {
        Update();
        CAT4.ChangeLoginID = GLO.CURRENTLOGIN.str();
        if (!SaveHeader()) return kLevelNotify;
        if (CAT4.Approved != 1 && GetDetailApproved(CAT4.SiteID.str(), CAT4.CATRSys, "CA") == 0) {
            VSU1.SiteID = CAT4.SiteID.str();
            VSU1.CATRSys = CAT4.CATRSys;
            if (Access::VSUMCATRDTL.GetByKey(VSUMCATRDTL_Record::PK_) != 0) VSU1.Clear();
            const bool built = RebuildApprovalRows(VSU1.TAmount1);
            // The database derives the header's flags from the rows it built.
            RereadRowNow();
            if (!built) return kLevelNotify;
        }
        Reset(1);
        return kLevelBenign;
    }

  private:
    void ReadOnlyHeader() {
        if (Request != ChangeRecord && Request != ViewRecord) return;
        cb::Window& w = *window();
        for (const char* c : kReadOnlyHeader) w.Disable(Control(c));
        w.Disable(Control("?INSERT"));
        w.Disable(Control("?DELETE"));
        // Cost Center waits for a line to be chosen again: choosing one whose account needs a
        // split enables it (the template's rule), any other event of the window disables it.
        w.Disable(Control("?COSTCENTER"));
        if (CAT4.Approved == 1) w.Disable(Control("?CHANGE"));
        CAT.TrType = CAT4.TrType.str();
        if (Access::CATRTYPE.GetByKey(CATRTYPE_Record::KEY1) != 0 || CAT.Checks_ != 1)
            w.Disable(Control("?CHECKS"));
    }
};

}  // namespace

void MT_SystemGeneratedForm() {
    SystemGeneratedForm form;
    form.Procedure();
}

namespace cb {
void RegisterSystemGeneratedForm() {
    RegisterHeaderForm("MT_SystemGeneratedForm", MT_SystemGeneratedForm);
}
}  // namespace cb
