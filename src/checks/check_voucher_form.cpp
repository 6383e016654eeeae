// CheckVoucherForm: the check vouchers' shared header-form rules.
#include "checks/check_voucher_form.h"

#include <string_view>
#include <utility>

#include "checks/check_model.h"
#include "checks/mt_check.h"
#include "platform/bruma/carrier.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/tables/ca_types.h"
#include "platform/bruma/tables/ca_voucher_views.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/bruma/tables/dummytotals.h"
#include "platform/bruma/tables/gl.h"
#include "platform/bruma/tables/qy_periods.h"
#include "platform/bruma/voucher_library.h"
#include "platform/db/quote.h"
#include "platform/runtime/event.h"
#include "platform/runtime/picture.h"
#include "platform/runtime/text.h"
#include "vouchers/voucher_queries.h"

namespace cb::checks {

using cb::Clip;
using cb::ClipCopy;
using cb::Decimal;
using cb::bruma::SqlReaction;
using cb::db::SqlInt;
using cb::db::SqlText;

// The check slots hold what differs between the check windows: whether the date or the line
// follows the checks, which controls are disabled, and how a refusal to unapprove is worded. The
// methods below read them to choose their path.
CheckVoucherForm::CheckVoucherForm(std::string procedure, std::string module, HeaderSlots slots,
                                   CheckSlots check_slots)
    : VoucherHeaderForm(std::move(procedure), std::move(module), std::move(slots)),
      check_slots_(std::move(check_slots)) {}

// A voucher whose checks went further (deposited, cleared...) keeps its lines: none is added
// or removed. A failing question locks as if they had.
void CheckVoucherForm::OwnSetup() {
    // The base setup runs before CAT4 is copied. The three remembered values are the last accepted
    // ones: React puts the date back from them, and ChangeAmounts compares and restores the period
    // and standard rate.
    VoucherHeaderForm::OwnSetup();
    period_seen_ = CAT4.XRPeriod;
    std_rate_seen_ = CAT4.XRStdRate;
    date_seen_ = CAT4.TrDate;
    // The question is asked once, at setup; TakeEvent then only reads further_ and does not query
    // again for each event.
    if (!NewVoucher()) {
        const auto further = ProcessedFurther(CAT4.SiteID.str(), CAT4.CATRSys, CAT4.DocType.str(),
                                              SqlReaction::Untitled);
        further_ = !further || *further;
    }
}

int CheckVoucherForm::TakeEvent() {
    const int rv = VoucherHeaderForm::TakeEvent();
    // The base handling may have closed the window, so it is tested before any control is touched.
    // Both steps are repeated after each event, with FurtherLocks last so that its disabling wins
    // over ChecksButton.
    if (window() != nullptr && window()->IsOpen()) {
        ChecksButton();
        if (further_) FurtherLocks();
    }
    return rv;
}

std::optional<int> CheckVoucherForm::CheckBefore(int field) {
    // While all fields are being accepted together, the button must not open the check window, so
    // that case goes to the base. Otherwise the press is fully handled here and the base does not
    // see it.
    if (field == Control("?CHECKS") && !AcceptAll()) {
        Checks();
        return cb::bruma::kLevelBenign;
    }
    return VoucherHeaderForm::CheckBefore(field);
}

int CheckVoucherForm::React(int field) {
    const bool date = field == Control("?CAT4:TRDATE") && !AcceptAll();
    // The check question is asked only for a date that has really changed and lies in the current
    // period; a date outside the period goes on to the base handling. A refusal leaves before
    // date_seen_ is updated, so the remembered date stays the accepted one.
    if (date && check_slots_.date_follows_checks && CAT4.TrDate != date_seen_ && DateInPeriod() &&
        !DateFollowsChecks()) {
        // Refused: the date accepted before comes back.
        CAT4.TrDate = date_seen_;
        window()->Display(Control("?CAT4:TRDATE"));
        window()->Select(Control("?CAT4:TRDATE"));
        return cb::bruma::kLevelNotify;
    }
    const int rv = VoucherHeaderForm::React(field);
    // A newly accepted date is treated like a typed rate period. This comes after the base
    // reaction, and date_seen_ moves on only once both have run.
    if ((field == Control("?CAT4:XRPERIOD") || date) && !AcceptAll()) RatePeriodTyped();
    if (date) date_seen_ = CAT4.TrDate;
    return rv;
}

// The date within the current period; the template's own rule refuses it otherwise.
bool CheckVoucherForm::DateInPeriod() {
    QYP.PeriodID = GLO.CURRENTPERIOD;
    if (Access::QYPERIOD.GetByKey(QYPERIOD_Record::KEY1) != 0) return false;
    // Both ends belong to the period: for 1 to 31 January, the 31st passes and 1 February does
    // not.
    return !(CAT4.TrDate < QYP.StartDate) && !(QYP.EndDate < CAT4.TrDate);
}

// A failing question refuses.
bool CheckVoucherForm::DateFollowsChecks() {
    const std::string site = SqlText(Clip(CAT4.SiteID.str()));
    const std::string sys = SqlInt(CAT4.CATRSys);
    cb::bruma::SqlCarrierView view(cb::bruma::kSlotDate, 0, SqlReaction::Untitled);
    // Descending order puts the latest effective date first, so comparing with that one row covers
    // all dated checks. With a latest date of 10 May, a voucher date of 8 May is refused.
    if (view.Run("select first Date_Effective from DBA.CACheckDtl where SiteID=" + site +
                     " and CATRSys=" + sys +
                     " and Date_Effective is not null order by Date_Effective desc",
                 SqlReaction::Untitled) != 0) {
        return false;
    }
    if (view.Next() == 0) {
        const cb::Date effective = DUM.DateSlot;
        if (CAT4.TrDate < effective) {
            cb::Message("Date must be equal or greater than effective date of check " +
                            cb::FormatPicture(cb::Value(effective), "@d6-") + ".",
                        "Warning", cb::Icon::Stop);
            return false;
        }
    } else if (view.ErrorCode() != 0) {
        return false;
    }
    // A date that passed the comparison is still refused if the voucher has any check row, dated
    // or not. Only a voucher without checks can therefore change its date; the first query decides
    // which message the user sees.
    const auto checks = cb::vouchers::AskNumber(
        "Select 1 where exists(select * from DBA.CACheckDtl where SiteID=" + site +
            " and CATRSys=" + sys + ")",
        SqlReaction::FileError);
    if (!checks) return false;
    if (*checks == 1) {
        cb::Message("Can not change because this transaction already have check", "Information",
                    cb::Icon::Information);
        return false;
    }
    return true;
}

// True is the blocking answer here, the reverse of UnapproveAllowed, which is why a failed
// question returns true. The query follows each line's CoupleTRNo to the other voucher's header
// and looks for one that is reconciled.
bool CheckVoucherForm::CoupleVoucherReconciled() {
    const auto reconciled = cb::vouchers::AskNumber(
        "Select 1 where exists(select * from DBA.CATRDtl d join DBA.CATRHdr c on "
        "c.TrNo=d.CoupleTRNo where d.SiteID=" +
            SqlText(Clip(CAT4.SiteID.str())) + " and d.CATRSys=" + SqlInt(CAT4.CATRSys) +
            " and isnull(d.CoupleTRNo,'')<>'' and c.Reconciled=1)",
        SqlReaction::Untitled);
    if (!reconciled) return true;
    if (*reconciled == 1) {
        cb::Message(
            "Access Denied!|Cannot unapprove document because some detail has been reconciled.",
            "Warning", cb::Icon::Stop);
        return true;
    }
    return false;
}

bool CheckVoucherForm::UnapproveAllowed() {
    // An empty refusal text switches the cleared-check test off and leaves the decision to the
    // base. With a text set, CA_CheckClear alone decides: 0 allows, any other number or a failed
    // question refuses.
    if (check_slots_.cleared_refusal.empty()) return VoucherHeaderForm::UnapproveAllowed();
    const auto cleared =
        cb::vouchers::AskNumber("Select DBA.CA_CheckClear(" + SqlText(Clip(CAT4.SiteID.str())) +
                                    "," + SqlInt(CAT4.CATRSys) + ")",
                                SqlReaction::Untitled);
    if (!cleared) return false;
    if (*cleared != 0) {
        if (check_slots_.cleared_translated) {
            cb::Message(Translate(check_slots_.cleared_refusal), Translate("Warning"),
                        check_slots_.cleared_icon);
        } else {
            cb::Message(check_slots_.cleared_refusal, "Warning", check_slots_.cleared_icon);
        }
        return false;
    }
    return true;
}

void CheckVoucherForm::Checks() {
    Update();
    if (!check_slots_.line_follows_checks) {
        MT_Check(static_cast<std::int16_t>(Request));
        Reset(1);
        return;
    }
    // The line's key is copied before the check window opens, so that LineFromChecks can fetch the
    // same line whatever CAT2 holds after MT_Check and Reset.
    const std::string site = CAT2.SiteID.str();
    const std::int32_t sys = CAT2.CATRSys;
    const std::int32_t line = CAT2.CA_DetSys;
    MT_Check(static_cast<std::int16_t>(Request));
    Reset(1);
    // The order of these conditions matters: LineFromChecks recomputes and saves the line as part
    // of the test. The conditions after it decide only whether the approval rows are rebuilt, not
    // whether the line is saved.
    if (GLO.CANOTCOPY == 0 && LineFromChecks(site, sys, line) && !NewVoucher() &&
        CAT4.Approved != 1 &&
        cb::bruma::GetDetailApproved(Clip(CAT4.SiteID.str()), CAT4.CATRSys, "CA") == 0) {
        // Reset runs after the line was saved and before VSU1.TAmount1 is read for the approval
        // rows; keep it between the two.
        Reset(1);
        RebuildApprovalRows(VSU1.TAmount1);
        ApprovalRows().ResetQueue();
        Post(cb::kEventNewSelection, Control("?LIST:2"));
    }
    // The line list is refreshed on this path even when no line was recomputed.
    Reset(1);
    EmbeddedList(0).ResetQueue();
    Post(cb::kEventNewSelection, Control("?LIST"));
}

// The line's rate to currency 1 from the voucher's period, then its amounts in currency 1,
// currency 2 and the cash account's currency from its Amount. A rate of 0 would make the
// amounts meaningless: the line stays as it is and the user is told which rate is missing.
bool CheckVoucherForm::LineFromChecks(const std::string& site, std::int32_t sys,
                                      std::int32_t line) {
    CAT2.SiteID = site;
    CAT2.CATRSys = sys;
    CAT2.CA_DetSys = line;
    // A line number of 0 means there is no line to recompute. The fetch also replaces CAT2 with
    // the stored row, so the Amount used below is the saved one.
    if (line == 0 || Access::CATRDTL.GetByKey(CATRDTL_Record::KEY1) != 0) return false;
    QYX4.XRPeriod = CAT4.XRPeriod;
    QYX4.Ccy1 = GLO.CCY1.str();
    QYX4.Ccy2 = CAT2.CurrencyID.str();
    // When the period has no rate for this currency pair, the line keeps the XRRateAcc it was
    // stored with.
    if (Access::QYXRATE.GetByKey(QYXRATE_Record::KEY1) == 0) CAT2.XRRateAcc = QYX4.Rate;
    const auto missing = [this](const std::string& to) {
        cb::Message(Translate("The line's amounts were not recomputed: the rate is missing: ") +
                        ClipCopy(GLO.CCY1.str()) + " / " + to + Translate(", rate period ") +
                        std::to_string(CAT4.XRPeriod),
                    Translate("Warning"), cb::Icon::Exclamation);
        return false;
    };
    // Both rates are divisors below, so they are tested before any calculation.
    if (CAT4.XRStdRate == Decimal()) return missing(ClipCopy(GLO.CCY2.str()));
    if (CAT2.XRRateCA == 0.0) return missing(TypeAccountCurrency());
    // An Amount of 100 with XRRateAcc 1.5 gives Amount1 150; XRStdRate 2 then gives Amount2 75,
    // and XRRateCA 3 gives AmountCA 50. All three results are checked before any is assigned, so
    // an overflow leaves the line's amounts as they were.
    const auto amount1 = Decimal::TryMulRate(CAT2.Amount, CAT2.XRRateAcc);
    const auto amount2 = amount1 ? Decimal::TryDiv(*amount1, CAT4.XRStdRate) : std::nullopt;
    const auto amount_ca = amount1 ? Decimal::TryDivRate(*amount1, CAT2.XRRateCA) : std::nullopt;
    if (!amount1 || !amount2 || !amount_ca) {
        cb::Message(Translate("The line's amount in the cash account's currency does not fit."),
                    Translate("Warning"), cb::Icon::Exclamation);
        return false;
    }
    CAT2.Amount1 = *amount1;
    CAT2.Amount2 = *amount2;
    CAT2.AmountCA = *amount_ca;
    // True is returned only when the row was really stored, and Checks rebuilds the approval rows
    // only then.
    return Access::CATRDTL.PutRow() == 0;
}

// The currency is found in two steps, from the voucher type to its account and from the account to
// its currency. If either lookup fails the result is empty, and the missing-rate message then
// shows no currency after the slash.
std::string CheckVoucherForm::TypeAccountCurrency() {
    CAT.TrType = CAT4.TrType.str();
    if (Access::CATRTYPE.GetByKey(CATRTYPE_Record::KEY1) != 0) return {};
    GLC7.COAID = CAT.COAID;
    return Access::GLCOA.GetByKey(GLCOA_Record::KEY1) == 0 ? ClipCopy(GLC7.CurrencyID.str())
                                                           : std::string();
}

void CheckVoucherForm::ChangeAmounts() {
    if (CAT4.XRPeriod == period_seen_ || CAT4.XRPeriod == 0) return;
    const auto lines = cb::vouchers::VoucherHasLines(SqlReaction::Untitled);
    // The header is saved before the procedure runs, because the procedure works in the database
    // and not on the form's buffer.
    if (lines && *lines && SaveHeader()) {
        const int failed = cb::bruma::CarrierStatement(
            "NoResultCall DBA.CA_ChangeAmount(" + SqlText(Clip(CAT4.SiteID.str())) + "," +
                SqlInt(CAT4.CATRSys) + "," + SqlInt(CAT4.XRPeriod) + "," +
                SqlText(Clip(GLO.CCY1.str())) + "," + SqlText(Clip(GLO.CCY2.str())) + ")",
            SqlReaction::Untitled);
        // The new period is already stored at this point, so putting the old values back in CAT4
        // is not enough: the header is saved a second time.
        if (failed != 0) {
            CAT4.XRPeriod = period_seen_;
            CAT4.XRStdRate = std_rate_seen_;
            SaveHeader();
        }
        // The row is read again after success and failure alike, so that the form shows what the
        // database now holds.
        RereadRowNow();
        Reset(1);
        AmountsRecomputed();
    }
    // After a failure these are the restored old values, so nothing moves. For a voucher without
    // lines the new period is simply accepted as the one to compare with next time.
    period_seen_ = CAT4.XRPeriod;
    std_rate_seen_ = CAT4.XRStdRate;
}

void CheckVoucherForm::FurtherLocks() {
    cb::Window& w = *window();
    for (const std::string& c : check_slots_.further_disables) w.Disable(std::string_view(c));
    // The second list and FurtherLockedMore apply only when the form is locked as well. An empty
    // second list also skips FurtherLockedMore.
    if (check_slots_.further_locked_disables.empty() || !Locked()) return;
    for (const std::string& c : check_slots_.further_locked_disables)
        w.Disable(std::string_view(c));
    FurtherLockedMore();
}

// The button needs a voucher type with Checks_ set to 1 and at least one line. Lines are looked up
// only when the type allows checks, which saves a query on each event, and a failed lookup leaves
// the button disabled.
void CheckVoucherForm::ChecksButton() {
    CAT.TrType = CAT4.TrType.str();
    const bool checks = !CAT4.TrType.empty() &&
                        Access::CATRTYPE.GetByKey(CATRTYPE_Record::KEY1) == 0 && CAT.Checks_ == 1;
    const auto lines =
        checks ? cb::vouchers::VoucherHasLines(SqlReaction::NoCheck) : std::optional<bool>(false);
    if (checks && lines && *lines) {
        window()->Enable("?CHECKS");
    } else {
        window()->Disable("?CHECKS");
    }
}

}  // namespace cb::checks
