// CheckVoucherForm: what the header forms of the check vouchers (receive checks, issue checks,
// deposits) do alike, between the voucher header form template and each of them: a voucher
// moved to another rate period has its lines recomputed by the database, a voucher whose
// checks went further keeps its lines (and, as each form says, its header), the Checks button
// follows the voucher's type and lines, and, where the form asks for it, a voucher whose check
// went further stays approved. A member may also have its date follow its checks and its lines
// follow the amounts their checks give them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/date_time.h"
#include "platform/runtime/decimal.h"
#include "platform/runtime/message.h"
#include "vouchers/voucher_header_form.h"

namespace cb::checks {

class CheckVoucherForm : public cb::templates::VoucherHeaderForm {
  public:
    struct CheckSlots {
        // Disabled on a voucher whose checks went further.
        std::vector<std::string> further_disables{};
        // Disabled too once such a voucher is approved, void or in approval.
        std::vector<std::string> further_locked_disables{};
        // Shown when unapproving a voucher one of whose checks went further; empty: the form
        // does not ask.
        std::string cleared_refusal{};
        Icon cleared_icon = Icon::Exclamation;
        // Whether that refusal (and its title) is shown in the user's language.
        bool cleared_translated = false;
        // The voucher's date follows its checks: never before their latest effective date,
        // and not changed at all once the voucher has a check row.
        bool date_follows_checks = false;
        // After Checks the line's other currencies are derived again from the Amount its
        // checks gave it, and a saved voucher's approval rows are built again.
        bool line_follows_checks = false;
    };

    CheckVoucherForm(std::string procedure, std::string module, HeaderSlots slots,
                     CheckSlots check_slots);

  protected:
    void OwnSetup() override;
    int TakeEvent() override;
    std::optional<int> CheckBefore(int field) override;
    int React(int field) override;
    bool UnapproveAllowed() override;

    // The Checks button: the selected line's check rows.
    virtual void Checks();
    // A rate period or date the user typed: the amounts follow the new period.
    virtual void RatePeriodTyped() { ChangeAmounts(); }
    // After the database recomputed the voucher's amounts and the form read them back.
    virtual void AmountsRecomputed() {}
    // More of a locked voucher that stays as it is, once its checks went further.
    virtual void FurtherLockedMore() {}

    // A voucher with lines moved to another rate period (typed, looked up, or found after a
    // date change): the database recomputes its lines and totals at the new period's rates.
    // The form's header is saved first and read back after, so the form goes on from what
    // the routine wrote; when the routine refuses, the old period comes back, so the period
    // and the amounts never disagree.
    void ChangeAmounts();

    // Unapproving: a line's couple voucher is reconciled. True: refused (message shown); a
    // failing question refuses too.
    bool CoupleVoucherReconciled();

  private:
    // The date typed against the checks (date_follows_checks); true: the new date may stand.
    bool DateFollowsChecks();
    bool DateInPeriod();
    // The selected line's other currencies from its Amount at the voucher's rates; true: the
    // line was written.
    bool LineFromChecks(const std::string& site, std::int32_t sys, std::int32_t line);
    std::string TypeAccountCurrency();

    void FurtherLocks();
    // Checks: a type that carries checks and a voucher with a line.
    void ChecksButton();

    CheckSlots check_slots_;
    bool further_ = false;
    // The rate period (and its standard rate) the voucher's amounts were last computed at.
    std::int32_t period_seen_ = 0;
    Decimal std_rate_seen_;
    // The date last accepted (date_follows_checks).
    Date date_seen_;
};

}  // namespace cb::checks
