// MT_IssueForm: its slot values and the rules of its own. Beside the bank disbursement form it
// keeps its Checks right before Payment Allocation (so that right and the date right sit one
// slot further), opens the selected line's check rows and derives the line's other currencies
// again from the amount the checks gave it, moves a voucher with lines to a new rate period
// through the database, adds the checks' entity and total to the approval, refuses to
// unapprove a voucher whose check was taken further, and does not delete a voucher that still
// has check rows. A voucher whose checks went further keeps its lines and header as they are.
// Its closing test looks at the voucher completed last in the window.
#include "checks/mt_issue_form.h"

#include <cstdint>
#include <optional>
#include <string>

#include "checks/check_model.h"
#include "checks/check_voucher_form.h"
#include "checks/mt_check.h"
#include "common/header_forms.h"
#include "common/rights.h"
#include "platform/bruma/carrier.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/tables/ca_types.h"
#include "platform/bruma/tables/ca_voucher_views.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/bruma/tables/gl.h"
#include "platform/bruma/tables/qy_periods.h"
#include "platform/bruma/voucher_library.h"
#include "platform/db/quote.h"
#include "platform/runtime/decimal.h"
#include "platform/runtime/event.h"
#include "platform/runtime/message.h"
#include "platform/runtime/text.h"
#include "vouchers/header_fields.h"
#include "vouchers/voucher_header_form.h"
#include "vouchers/voucher_queries.h"

namespace {

using cb::Clip;
using cb::ClipCopy;
using cb::Decimal;
using cb::bruma::SqlReaction;
using cb::db::SqlInt;
using cb::db::SqlText;
using cb::vouchers::AskNumber;

// The disbursements' date rule: no server-date day window.
const cb::vouchers::HeaderKind kIssueCheckFields{"8", "", "", true, false};

class IssueForm : public cb::checks::CheckVoucherForm {
  public:
    IssueForm()
        : CheckVoucherForm(
              "MT_IssueForm", "telbu$telbu058",
              {.doc_type = "8",
               .rights_name = "fIssueChecks",
               .rights_list = "Access|Insert|Change|Delete||||CostCenter|Check|PmtAllocation|"
                              "Immediate|TrDate||||||||||||||||||||",
               .right_slots = {.pmt_allocation = 10, .checks = 9},
               .insert_caption = "New Issue Checks",
               .change_caption = "Change/View Issue Checks",
               .line_form = "MT_Detail1",
               .line_form_flag = 1,
               .fields = &kIssueCheckFields,
               .posted_disables_line_buttons = false,
               .void_disables_change = true,
               .date_right_control = "?CAT4:TRDATE",
               .date_right_slot = 12,
               .disbursement = true,
               .approval_tests = cb::vouchers::VoucherTests::BankDisbursement,
               .empty_type_disables_allocation = true},
              // A voucher whose checks went further: no line added or removed, and its header
              // fields stay as they are. One of whose checks was cleared, cancelled or
              // deposited stays approved.
              {.further_disables = {"?INSERT", "?DELETE", "?CAT4:TRDATE", "?TRTYPESTR",
                                    "?CAT4:ENTITYID", "?CAT4:TRNO", "?CAT4:MANUALREF",
                                    "?CAT4:HDRREMARKS", "?CAT4:ADVANCE_", "?CAT4:EMPLOYEEID",
                                    "?CALLLOOKUP"},
               .cleared_refusal = "Access Denied!|Cannot unapprove document because this check "
                                  "is already cleared.",
               .cleared_icon = cb::Icon::Stop,
               .cleared_translated = true,
               .line_follows_checks = true}) {}

  protected:
    // The template refuses an approved voucher and one with allocations; a voucher that still
    // has check rows (its own issue rows included) is not deleted either.
    bool MoreDeleteTests() override {
        const auto checks = AskNumber(
            "select 1 where exists(select 1 from DBA.CACheckDtl where SiteID=" +
                SqlText(Clip(CAT4.SiteID.str())) + " and CATRSys=" + SqlInt(CAT4.CATRSys) + ")",
            SqlReaction::Untitled);
        if (!checks) return false;
        if (*checks == 1) {
            cb::Message(Translate("Cannot delete this record because Check exist."),
                        Translate("Warning"), cb::Icon::Stop);
            return false;
        }
        return true;
    }

    void OwnSetup() override {
        CheckVoucherForm::OwnSetup();
        window()->Disable("?CHECKS");
    }

    // The checks' entity and their total against the lines'.
    bool MoreApprovalTests() override { return cb::checks::ReceiveCheckApprovalTests(); }

    // The lines' queue follows the amounts the database recomputed.
    void AmountsRecomputed() override { EmbeddedList(0).ResetQueue(); }

    // The voucher a completion stored is the one the closing test asks about (with quick
    // entry the window has moved on to the next one by then).
    int TakeCompleted() override {
        const std::string site = ClipCopy(CAT4.SiteID.str());
        const std::int32_t sys = CAT4.CATRSys;
        const int rv = CheckVoucherForm::TakeCompleted();
        if (rv == 0 && Response == cb::bruma::RequestCompleted) {
            completed_site_ = site;
            completed_sys_ = sys;
        }
        return rv;
    }

    // Closing asks about the cost-centre split of the voucher completed last in this window,
    // in place of the template's test of the voucher shown: before a completion there is
    // nothing to ask. An uneven split keeps the window open.
    int TakeCloseEvent() override {
        QYP.PeriodID = GLO.CURRENTPERIOD;
        const bool open_period =
            Access::QYPERIOD.GetByKey(QYPERIOD_Record::KEY1) == 0 && QYP.CAStatus == 0;
        if (CAT4.Approved != 1 && open_period && !ViewMode() && completed_sys_ != 0) {
            const auto line = AskNumber("Select DBA.CATRHdr_CheckCC(" + SqlText(completed_site_) +
                                            "," + SqlInt(completed_sys_) + ")",
                                        SqlReaction::Untitled);
            CAT2.SiteID = completed_site_;
            CAT2.CATRSys = completed_sys_;
            CAT2.CA_DetSys = line ? static_cast<std::int32_t>(*line) : 0;
            if (line && *line != 0 && Access::CATRDTL.GetByKey(CATRDTL_Record::KEY1) == 0) {
                GLC7.COAID = CAT2.COAID;
                if (Access::GLCOA.GetByKey(GLCOA_Record::KEY1) != 0) GLC7.Clear();
                cb::Message(Translate("Cost Center total for Account Code = ") +
                                ClipCopy(GLC7.Code.str()) + Translate(" must be 100%."),
                            Translate("Warning"), cb::Icon::Exclamation);
                window()->Cycle();
                return cb::bruma::kLevelNotify;
            }
        }
        return cb::templates::RecordForm::TakeCloseEvent();
    }

  private:
    std::string completed_site_;
    std::int32_t completed_sys_ = 0;
};

}  // namespace

void MT_IssueForm() {
    IssueForm form;
    form.Procedure();
}

namespace cb {
void RegisterIssueCheckForm() {
    RegisterHeaderForm("MT_IssueForm", MT_IssueForm);
    RegisterCheckWindows();
}
}  // namespace cb
