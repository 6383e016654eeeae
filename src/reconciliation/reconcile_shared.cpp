/*
 * Reads the period and beginning balance through carrier views, checks and writes bank dates, and
 * holds one balance in memory for the whole process. A view's Run starts a query and Next puts a
 * row into a shared DUM slot, so each value is copied out before the next query.
 */
#include "reconciliation/reconcile_shared.h"

#include <atomic>
#include <cstdio>

#include "platform/bruma/carrier.h"
#include "platform/bruma/globals.h"
#include "platform/db/quote.h"
#include "platform/db/reconciliation_routines.h"
#include "platform/runtime/message.h"
#include "platform/runtime/text.h"

namespace cb::reconciliation {

namespace {

// Only the amount is kept, not its account, so it must be set again when the account changes.
std::atomic<std::int64_t> bank_balance{0};

}  // namespace

Period CurrentPeriod() {
    Period p;
    bruma::SqlCarrierView view(bruma::kSlotDate, 0, bruma::SqlReaction::FileError);
    const std::string period = db::SqlInt(GLO.CURRENTPERIOD);
    if (view.Run("select StartDate from DBA.QYPeriod where PeriodID=" + period,
                 bruma::SqlReaction::FileError) != 0 ||
        view.Next() != 0)
        return p;
    // Taken now because the second query reuses DateSlot. If that query fails, start is set but
    // found stays false, so callers must test found first.
    p.start = DUM.DateSlot;
    if (view.Run("select EndDate from DBA.QYPeriod where PeriodID=" + period,
                 bruma::SqlReaction::FileError) != 0 ||
        view.Next() != 0)
        return p;
    p.end = DUM.DateSlot;
    p.found = true;
    return p;
}

std::string ShownDate(Date d) {
    if (d.IsNull()) return {};
    char text[16];
    std::snprintf(text, sizeof text, "%02d-%02d-%04d", d.Day(), d.Month(), d.Year());
    return text;
}

bool BankDateRefused(Date date) {
    if (date.IsNull()) return false;
    const Period p = CurrentPeriod();
    // Both ends are allowed: in a period from 01-03 to 31-03, 31-03 passes and 01-04 is refused.
    if (!p.found || (date >= p.start && date <= p.end)) return false;
    cb::Message("Bank Date must be between " + ShownDate(p.start) + " and " + ShownDate(p.end) +
                    " for this period.",
                "Information", cb::Icon::Information);
    return true;
}

Decimal BankBalance() {
    return Decimal::FromRaw(bank_balance.load());
}

void SetBankBalance(Decimal amount) {
    bank_balance.store(amount.Raw());
}

bool StoredBeginBalance(std::int32_t account, std::int32_t period, Decimal& amount) {
    amount = Decimal();
    bruma::SqlCarrierView view(bruma::kSlotAmount, 0, bruma::SqlReaction::FileError);
    if (view.Run("select Amount from DBA.CA_BeginBalance where COAID=" + db::SqlInt(account) +
                     " and PeriodID=" + db::SqlInt(period),
                 bruma::SqlReaction::FileError) != 0)
        return false;
    // A missing row leaves the 0 set above and still returns true, so only the return value tells
    // no balance from a failed read.
    if (view.Next() == 0) amount = DUM.AmountSlot;
    return true;
}

bool WriteBankDate(const std::string& site, std::int32_t voucher, Date date, BankDateWriter writer,
                   const std::string& title) {
    db::RegisterReconciliationRoutines();
    std::string call = "NoResultCall DBA.CA_ReconcileBankDate(" + db::SqlText(cb::ClipCopy(site)) +
                       ", " + db::SqlInt(voucher) + ", " + db::SqlDate(date) + ", " +
                       db::SqlInt(static_cast<int>(writer));
    // The login is a fifth argument that only the voucher form passes.
    if (writer == BankDateWriter::VoucherForm) call += ", " + db::SqlText(GLO.CURRENTLOGIN.str());
    call += ")";
    if (bruma::CarrierStatement(call, bruma::SqlReaction::NoCheck) == 0) return true;
    cb::Message(bruma::LastCarrierStatus().message, title, cb::Icon::Stop);
    return false;
}

}  // namespace cb::reconciliation
