// MT_DepositeForm: its slot values and the rules of its own. A deposit's date follows its
// checks (never before the latest effective date, never changed once it has a check), its type
// stays once it has a line, and Checks brings the selected line to the deposit's own rates
// after the line's checks changed. Its unapprove is guarded by what the deposit set going: the
// allocations of its posted lines, a reconciled couple voucher, an allocation that cannot be
// returned, a check that came back rejected.
#include <cstdint>
#include <optional>
#include <string>

#include "checks/check_model.h"
#include "checks/check_voucher_form.h"
#include "checks/mt_check.h"
#include "checks/mt_deposite.h"
#include "common/header_forms.h"
#include "platform/bruma/carrier.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/settings.h"
#include "platform/bruma/tables/ca_types.h"
#include "platform/bruma/tables/ca_voucher_views.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/bruma/tables/dummytotals.h"
#include "platform/bruma/tables/qy_periods.h"
#include "platform/bruma/voucher_library.h"
#include "platform/db/deposit_routines.h"
#include "platform/db/quote.h"
#include "platform/runtime/message.h"
#include "platform/runtime/picture.h"
#include "platform/runtime/text.h"
#include "vouchers/header_fields.h"
#include "vouchers/line_rules.h"
#include "vouchers/voucher_header_form.h"
#include "vouchers/voucher_queries.h"

namespace {

using cb::Clip;
using cb::bruma::SqlReaction;
using cb::db::SqlAmount;
using cb::db::SqlInt;
using cb::db::SqlReal;
using cb::db::SqlText;
using cb::vouchers::AskNumber;

void Warn(const std::string& text, cb::Icon icon) {
    cb::Message(text, "Warning", icon);
}

// A deposit has no window of days around the server date: its date follows the TrDate right.
const cb::vouchers::HeaderKind kDepositFields{.doc_type = "6",
                                              .backdated_key = "",
                                              .postdated_key = "",
                                              .full_stops = true,
                                              .server_date_window = false,
                                              .type_kept_by_checks = true};

std::string Site() {
    return SqlText(Clip(CAT4.SiteID.str()));
}
std::string Sys() {
    return SqlInt(CAT4.CATRSys);
}

class DepositForm : public cb::checks::CheckVoucherForm {
  public:
    DepositForm()
        : CheckVoucherForm(
              "MT_DepositeForm", "telbu$MT_DepositeForm",
              {.doc_type = "6",
               .rights_name = "fDepositRecChecks",
               .rights_list = "Access|Insert|Change|Delete||||CostCenter|Check|PmtAllocation|"
                              "Immediate|TrDate||||||||||||||||||||",
               .right_slots =
                   {.cost_center = 8, .pmt_allocation = 10, .immediate = 11, .checks = 9},
               .insert_caption = "New Deposit Received Checks",
               .change_caption = "Change/View Deposit Received Checks",
               .line_form = "MT_Detail1",
               .fields = &kDepositFields,
               .posted_disables_line_buttons = false,
               .date_right_control = "?CAT4:TRDATE",
               .date_right_slot = 12,
               .approval_tests = cb::vouchers::VoucherTests::Deposit,
               .allocation_test = false,
               .quick_form = false},
              // A deposit's own check rows take its checks further: no line is added or
              // removed, and once approved, void or in approval its header stays as it is (a
              // void one's lines too).
              {.further_disables = {"?INSERT", "?DELETE"},
               .further_locked_disables = {"?CAT4:TRDATE", "?TRTYPESTR", "?CAT4:ENTITYID",
                                           "?CAT4:TRNO"},
               .date_follows_checks = true}) {}

  protected:
    int TakeCompleted() override {
        completing_ = true;
        const int rv = CheckVoucherForm::TakeCompleted();
        completing_ = false;
        return rv;
    }

    // A void deposit's lines stay as they are too.
    void FurtherLockedMore() override {
        if (CAT4.Void_ == 1) window()->Disable("?CHANGE");
    }

    // Approve: the checks' entity and their total against the lines in the lines' currency;
    // the immediate approval of a new deposit compares them in currency 1.
    bool MoreApprovalTests() override {
        const auto entity = AskNumber(
            "Select DBA.CATRHdr_CheckEntity(" + Site() + "," + Sys() + ")", SqlReaction::Untitled);
        if (!entity) return false;
        if (*entity != 0) {
            Warn("Cannot approve document !|Entity header must be same with entity check(s).",
                 cb::Icon::Exclamation);
            return false;
        }
        return cb::checks::DepositCheckTotalAgrees(completing_);
    }

    bool OkTestsPass() override { return cb::checks::DepositCheckTotalAgrees(false); }

    // After the template's allocation guards: the couple voucher's reconciliation, the
    // allocation that cannot be returned (when CA_DefAcc is "1") and a rejected check. A
    // failing question refuses.
    bool UnapproveAllowed() override {
        if (CoupleVoucherReconciled()) return false;
        if (Clip(cb::bruma::GetConfig("CA_DefAcc", "G", "G", "0")) == "1") {
            const auto kept =
                AskNumber("Select DBA.CA_CheckReturnAllocation(" + Site() + "," + Sys() + ")",
                          SqlReaction::Untitled);
            if (!kept) return false;
            if (*kept >= 1) {
                Warn("Cannot unapprove !|This transaction cannot return allocation",
                     cb::Icon::Exclamation);
                return false;
            }
        }
        const auto rejected = AskNumber("Select DBA.CA_CheckReject(" + Site() + "," + Sys() + ")",
                                        SqlReaction::Untitled);
        if (!rejected) return false;
        if (*rejected != 0) {
            Warn("Access Denied!|Cannot unapprove document because this check is already Rejected.",
                 cb::Icon::Stop);
            return false;
        }
        return true;
    }

  private:
    // Checks: the selected line's check rows; then the line at the deposit's own rates.
    void Checks() override {
        Update();
        const std::string site = CAT2.SiteID.str();
        const std::int32_t sys = CAT2.CATRSys;
        const std::int32_t line = CAT2.CA_DetSys;
        MT_Check(static_cast<std::int16_t>(Request));
        Reset(0);
        if (line != 0) LineAtVoucherRates(site, sys, line);
        Reset(1);
    }

    // The line's Amount (which its checks set) converted at the voucher's rate period:
    // XRRateAcc the rate of currency 1 to the line's currency (kept when the period has none),
    // Amount1, Amount2 and AmountCA from it, a zero divisor giving 0. Written only where the
    // stored voucher is neither approved, void nor in approval: the statement tests it.
    void LineAtVoucherRates(const std::string& site, std::int32_t sys, std::int32_t line) {
        if (GLO.CANOTCOPY != 0) return;
        CAT2.SiteID = site;
        CAT2.CATRSys = sys;
        CAT2.CA_DetSys = line;
        if (Access::CATRDTL.GetByKey(CATRDTL_Record::KEY1) != 0) return;
        QYX4.XRPeriod = CAT4.XRPeriod;
        QYX4.Ccy1 = GLO.CCY1.str();
        QYX4.Ccy2 = CAT2.CurrencyID.str();
        double rate = CAT2.XRRateAcc;
        if (Access::QYXRATE.GetByKey(QYXRATE_Record::KEY1) == 0) rate = QYX4.Rate;
        const auto amounts = cb::vouchers::ComputeLineAmounts(
            CAT2.Amount, {.rate_acc = rate, .rate_ca = CAT2.XRRateCA, .std_rate = CAT4.XRStdRate});
        if (!amounts) {
            Warn("The line's amounts do not fit.", cb::Icon::Exclamation);
            return;
        }
        const std::string s = SqlText(Clip(site));
        const std::string v = SqlInt(sys);
        const int failed = cb::bruma::CarrierStatement(
            "update DBA.CATRDtl set XRRateAcc=" + SqlReal(rate) + ", Amount1=" +
                SqlAmount(amounts->amount1) + ", Amount2=" + SqlAmount(amounts->amount2) +
                ", AmountCA=" + SqlAmount(amounts->amount_ca) + " where SiteID=" + s +
                " and CATRSys=" + v + " and CA_DetSys=" + SqlInt(line) +
                " and exists(select 1 from DBA.CATRHdr h where h.SiteID=" + s +
                " and h.CATRSys=" + v +
                " and isnull(h.Approved,0)=0 and isnull(h.Void_,0)=0 and not exists(select 1 "
                "from DBA.CATRHdrApproval a where a.SiteID=h.SiteID and a.CATRSys=h.CATRSys and "
                "a.Approved=1))",
            SqlReaction::FileError);
        if (failed != 0) return;
        // A changed deposit gets its approval rows for the new total.
        if (Request != cb::bruma::ChangeRecord || CAT4.Approved == 1 || CAT4.Void_ == 1 ||
            cb::bruma::GetDetailApproved(Clip(CAT4.SiteID.str()), CAT4.CATRSys, "CA") != 0)
            return;
        VSU1.SiteID = CAT4.SiteID.str();
        VSU1.CATRSys = CAT4.CATRSys;
        RebuildApprovalRows(Access::VSUMCATRDTL.GetByKey(VSUMCATRDTL_Record::PK_) == 0
                                ? VSU1.TAmount1
                                : cb::Decimal());
    }

    bool completing_ = false;
};

}  // namespace

void MT_DepositeForm() {
    DepositForm form;
    form.Procedure();
}

namespace cb {
void RegisterDepositWindows() {
    db::RegisterDepositRoutines();
    RegisterHeaderForm("MT_DepositeForm", MT_DepositeForm);
    RegisterCheckWindows();
}
}  // namespace cb
