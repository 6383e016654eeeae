// CheckVoucherForm: the check vouchers' shared header-form rules.
#include "checks/check_voucher_form.h"

#include <string_view>
#include <utility>

#include "checks/check_model.h"
#include "checks/mt_check.h"
#include "platform/bruma/carrier.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/tables/ca_types.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/db/quote.h"
#include "platform/runtime/text.h"
#include "vouchers/voucher_queries.h"

namespace cb::checks {

using cb::bruma::SqlReaction;
using cb::db::SqlInt;
using cb::db::SqlText;

CheckVoucherForm::CheckVoucherForm(std::string procedure, std::string module, HeaderSlots slots,
                                   CheckSlots check_slots)
    : VoucherHeaderForm(std::move(procedure), std::move(module), std::move(slots)),
      check_slots_(std::move(check_slots)) {}

// A voucher whose checks went further (deposited, cleared...) keeps its lines: none is added
// or removed. A failing question locks as if they had.
void CheckVoucherForm::OwnSetup() {
    VoucherHeaderForm::OwnSetup();
    period_seen_ = CAT4.XRPeriod;
    std_rate_seen_ = CAT4.XRStdRate;
    if (!NewVoucher()) {
        const auto further = ProcessedFurther(CAT4.SiteID.str(), CAT4.CATRSys, CAT4.DocType.str(),
                                              SqlReaction::Untitled);
        further_ = !further || *further;
    }
}

int CheckVoucherForm::TakeEvent() {
    const int rv = VoucherHeaderForm::TakeEvent();
    if (window() != nullptr && window()->IsOpen()) {
        ChecksButton();
        if (further_) FurtherLocks();
    }
    return rv;
}

std::optional<int> CheckVoucherForm::CheckBefore(int field) {
    if (field == Control("?CHECKS") && !AcceptAll()) {
        Checks();
        return cb::bruma::kLevelBenign;
    }
    return VoucherHeaderForm::CheckBefore(field);
}

int CheckVoucherForm::React(int field) {
    const int rv = VoucherHeaderForm::React(field);
    if ((field == Control("?CAT4:XRPERIOD") || field == Control("?CAT4:TRDATE")) && !AcceptAll())
        RatePeriodTyped();
    return rv;
}

bool CheckVoucherForm::UnapproveAllowed() {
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
    MT_Check(static_cast<std::int16_t>(Request));
    Reset(1);
}

void CheckVoucherForm::ChangeAmounts() {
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
        AmountsRecomputed();
    }
    period_seen_ = CAT4.XRPeriod;
    std_rate_seen_ = CAT4.XRStdRate;
}

void CheckVoucherForm::FurtherLocks() {
    cb::Window& w = *window();
    for (const std::string& c : check_slots_.further_disables) w.Disable(std::string_view(c));
    if (check_slots_.further_locked_disables.empty() || !Locked()) return;
    for (const std::string& c : check_slots_.further_locked_disables)
        w.Disable(std::string_view(c));
    FurtherLockedMore();
}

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
