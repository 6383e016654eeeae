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
               .cleared_translated = true}) {}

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

    // The selected line's check rows; afterwards the line's other currencies follow the
    // amount its checks gave it, and a saved voucher's approval rows are built again.
    void Checks() override {
        Update();
        const std::string site = CAT2.SiteID.str();
        const std::int32_t sys = CAT2.CATRSys;
        const std::int32_t line = CAT2.CA_DetSys;
        MT_Check(static_cast<std::int16_t>(Request));
        Reset(1);
        if (GLO.CANOTCOPY == 0 && RecomputeLine(site, sys, line) && !NewVoucher() &&
            CAT4.Approved != 1 &&
            cb::bruma::GetDetailApproved(Clip(CAT4.SiteID.str()), CAT4.CATRSys, "CA") == 0) {
            Reset(1);
            RebuildApprovalRows(VSU1.TAmount1);
            EmbeddedList(1).ResetQueue();
            Post(cb::kEventNewSelection, Control("?LIST:2"));
        }
        Reset(1);
        EmbeddedList(0).ResetQueue();
        Post(cb::kEventNewSelection, Control("?LIST"));
    }

  private:
    // The line's rate to currency 1 from the voucher's period, then its amounts in currency 1,
    // currency 2 and the cash account's currency from its Amount. A rate of 0 would make the
    // amounts meaningless: the line stays as it is and the user is told which rate is
    // missing. True: the line was written.
    bool RecomputeLine(const std::string& site, std::int32_t sys, std::int32_t line) {
        CAT2.SiteID = site;
        CAT2.CATRSys = sys;
        CAT2.CA_DetSys = line;
        if (line == 0 || Access::CATRDTL.GetByKey(CATRDTL_Record::KEY1) != 0) return false;
        QYX4.XRPeriod = CAT4.XRPeriod;
        QYX4.Ccy1 = GLO.CCY1.str();
        QYX4.Ccy2 = CAT2.CurrencyID.str();
        if (Access::QYXRATE.GetByKey(QYXRATE_Record::KEY1) == 0) CAT2.XRRateAcc = QYX4.Rate;
        const auto missing = [this](const std::string& to) {
            cb::Message(Translate("The line's amounts were not recomputed: the rate is missing: ") +
                            ClipCopy(GLO.CCY1.str()) + " / " + to + Translate(", rate period ") +
                            std::to_string(CAT4.XRPeriod),
                        Translate("Warning"), cb::Icon::Exclamation);
            return false;
        };
        if (CAT4.XRStdRate == Decimal()) return missing(ClipCopy(GLO.CCY2.str()));
        if (CAT2.XRRateCA == 0.0) return missing(ClipCopy(AccountCurrency()));
        const auto amount1 = Decimal::TryMulRate(CAT2.Amount, CAT2.XRRateAcc);
        const auto amount2 = amount1 ? Decimal::TryDiv(*amount1, CAT4.XRStdRate) : std::nullopt;
        const auto amount_ca =
            amount1 ? Decimal::TryDivRate(*amount1, CAT2.XRRateCA) : std::nullopt;
        if (!amount1 || !amount2 || !amount_ca) {
            cb::Message(Translate("The line's amount in the cash account's currency does not fit."),
                        Translate("Warning"), cb::Icon::Exclamation);
            return false;
        }
        CAT2.Amount1 = *amount1;
        CAT2.Amount2 = *amount2;
        CAT2.AmountCA = *amount_ca;
        return Access::CATRDTL.PutRow() == 0;
    }

    std::string completed_site_;
    std::int32_t completed_sys_ = 0;

    static std::string AccountCurrency() {
        CAT.TrType = CAT4.TrType.str();
        if (Access::CATRTYPE.GetByKey(CATRTYPE_Record::KEY1) != 0) return {};
        GLC7.COAID = CAT.COAID;
        return Access::GLCOA.GetByKey(GLCOA_Record::KEY1) == 0 ? GLC7.CurrencyID.str()
                                                               : std::string();
    }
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
