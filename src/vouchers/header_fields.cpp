// The header field rules. Each rule follows the order in which the form's handler runs; the
// messages are the form's own texts. The rate search, the server-date rule and the date
// checks read the database at the moment of the event and lock nothing.
#include "vouchers/header_fields.h"

#include <charconv>

#include "platform/access/access.h"
#include "platform/bruma/carrier.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/settings.h"
#include "platform/bruma/tables/ca_accounts.h"
#include "platform/bruma/tables/ca_types.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/bruma/tables/gl.h"
#include "platform/bruma/tables/qy_people.h"
#include "platform/bruma/tables/qy_periods.h"
#include "platform/db/quote.h"
#include "platform/runtime/message.h"
#include "platform/runtime/picture.h"
#include "platform/runtime/text.h"
#include "vouchers/voucher_queries.h"

namespace cb::vouchers {

using namespace cb::bruma;
using cb::db::SqlInt;
using cb::db::SqlText;

const HeaderKind kCashReceiptFields{"1", "CashReceiptBackdated", "CashReceiptPostdated", true};
const HeaderKind kBankReceiptFields{"3", "BankReceiptBackdated", "BankReceiptPostdated", false};
const HeaderKind kCashDisbursementFields{
    "2", "", "", false, false, false, "There is no apPropriate Exchange Rate ID for this type."};
const HeaderKind kBankDisbursementFields{"4", "", "", true, false, true, "", true, true};

namespace {

constexpr const char* kDateControl = "?CAT4:TRDATE";

// A whole number from the settings; anything else counts as 0.
int ConfigNumber(std::string_view key) {
    const std::string text = ClipCopy(GetConfig(key, "G", "G", "0"));
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size()) return 0;
    return value;
}

std::string DateText(Date d) {
    return d.IsNull() ? std::string() : FormatPicture(Value(d), "@d6-");
}

// A message that the bank receipt form writes without its full stop.
std::string Stopped(const HeaderKind& kind, std::string text) {
    if (kind.full_stops) text += '.';
    return text;
}

void Info(std::string_view text) {
    cb::Message(text, "Information", cb::Icon::Information);
}

// Unset parts of `later` keep what `earlier` asked.
void Merge(Outcome& earlier, const Outcome& later) {
    earlier.stop = earlier.stop || later.stop;
    if (!later.select.empty()) earlier.select = later.select;
    if (later.lines) earlier.lines = later.lines;
    if (later.ok) earlier.ok = later.ok;
    if (later.number_editable) earlier.number_editable = later.number_editable;
    if (later.employee_fields) earlier.employee_fields = later.employee_fields;
    if (later.reset > earlier.reset) earlier.reset = later.reset;
    earlier.display = earlier.display || later.display;
}

// The voucher's lines, as the rate and type rules ask: a failed question counts as lines
// present, which refuses the type change and holds the line buttons.
bool HasLines() {
    return VoucherHasLines(SqlReaction::Untitled).value_or(true);
}

// The reporting-currency rate of a period into QYX4; false when there is none.
bool ReadStandardRate(std::int32_t period) {
    QYX4.XRPeriod = period;
    QYX4.Ccy1 = GLO.CCY1.str();
    QYX4.Ccy2 = GLO.CCY2.str();
    return Access::QYXRATE.GetByKey(QYXRATE_Record::KEY1) == 0;
}

void TakeStandardRate() {
    CAT4.XRStdRate = Decimal::FromDouble(QYX4.Rate).Round(4);
}

void ReadRateType() {
    QYXT.XRType = QYX3.XRType.str();
    Access::QYXRTYPE.GetByKey(QYXRTYPE_Record::QYXRTYPE);
}

// A rate was taken: the line buttons and OK follow whether the voucher already has lines.
void RateTaken(Outcome& out, const HeaderKind& kind, bool after_type = false, bool typed = false) {
    if (HasLines()) {
        out.lines = false;
        const std::string notice = "Changes will be refreshed after window is reopened";
        if (after_type && kind.bare_type_messages)
            Info(notice);
        else if (typed && kind.typed_rate_notice_stop)
            Info(notice + ".");
        else
            Info(Stopped(kind, notice));
        out.ok = true;
        out.stop = true;
        return;
    }
    out.lines = true;
    out.ok = true;
}

bool IsInsert(int request) {
    return request == InsertRecord;
}

}  // namespace

// --- Type drops ----------------------------------------------------------------------------

std::string TypeDropFilter(const HeaderKind& kind, TypeDrop drop, int request) {
    const std::string base =
        "CAT:DocType=" + SqlText(kind.doc_type) + " and CATU:LoginID=Glo:CurrentLogin";
    if (request == ChangeRecord) return base + " and CAT:TrType = CAT4:TrType";
    if (drop == TypeDrop::Saved) return base;
    return base +
           " and CAT:System_=0 and GLC7:Blocked=0 and (GLC7:EntityID>=Glo:Entity1 and "
           "GLC7:EntityID<=Glo:Entity2)";
}

void InitTypeDrop(FileDropClass& drop, ControlId control, ListQueue& queue, WindowManager& owner,
                  const HeaderKind& kind, TypeDrop which, int request) {
    drop.Init(control, nullptr, Relate::CATRTYPEUSERS, queue, owner);
    drop.AddSortOrder(CATRTYPEUSERS_Record::CATRTYPEUSERS);
    if (which == TypeDrop::New) drop.AppendOrder("CAT:Description");
    drop.AddRelation(Access::CATRTYPE, CATRTYPE_Record::KEY1, "CATU:TrType");
    drop.AddRelation(Access::CACASHACCOUNTS, CACASHACCOUNTS_Record::KEY1, "CAT:COAID");
    drop.AddRelation(Access::GLCOA, GLCOA_Record::KEY1, "CAT:COAID");
    drop.SetFilter(TypeDropFilter(kind, which, request));
    drop.AddField("CAT:Description");
    drop.AddUpdateField("CATU:TrType", "CAT4:TrType");
}

Outcome TypeChosen(FieldState& state, const HeaderKind& kind, int request,
                   std::string& account_ccy) {
    Outcome out;
    // 1. The type's cash account gives the currency and the entity.
    CAT.TrType = CAT4.TrType.str();
    if (Access::CATRTYPE.GetByKey(CATRTYPE_Record::KEY1) == 0) {
        GLC7.COAID = CAT.COAID;
        if (Access::GLCOA.GetByKey(GLCOA_Record::KEY1) == 0) {
            account_ccy = GLC7.CurrencyID.str();
            CAT4.EntityID = GLC7.EntityID.str();
        }
        out.display = true;
    }
    // 2. A voucher with lines keeps its type.
    if (HasLines()) {
        const std::string refusal =
            "Cannot change transaction type. This transaction has detail(s)";
        // A failed question counts as a check: the type is kept either way.
        const bool checks =
            kind.type_kept_by_checks &&
            AskNumber("Select 1 where exists(select * from DBA.CACheckDtl c where c.SiteID=" +
                          SqlText(CAT4.SiteID.str()) + " and c.CATRSys=" + SqlInt(CAT4.CATRSys) +
                          " and c.CA_DetSys=(select min(d.CA_DetSys) from DBA.CATRDtl d where "
                          "d.SiteID=c.SiteID and d.CATRSys=c.CATRSys))",
                      SqlReaction::Untitled)
                    .value_or(1) == 1;
        if (checks) {
            cb::Message("Cannot change transaction type. This transaction has check(s)", "Warning",
                        cb::Icon::Stop);
        } else {
            cb::Message(kind.bare_type_messages ? refusal : Stopped(kind, refusal), "Warning",
                        cb::Icon::Exclamation);
        }
        CAT4.TrType = state.saved_tr_type;
        CAT.TrType = state.saved_tr_type;
        Access::CATRTYPE.GetByKey(CATRTYPE_Record::KEY1);
        CAT4.EntityID = state.saved_entity_id;
        out.reset = Outcome::Reset::Forced;
        out.stop = true;
        return out;
    }
    // 3.
    state.saved_tr_type = CAT4.TrType.str();
    state.saved_entity_id = CAT4.EntityID.str();
    // 4. The number is typed only for a manually numbered type.
    if (IsInsert(request)) out.number_editable = CAT.Numbering == "1";
    // 5.
    if (!CAT4.TrDate.IsNull()) Merge(out, FindRatePeriod(state, kind, RateSearch::Type));
    return out;
}

// --- Rate period ---------------------------------------------------------------------------

Outcome FindRatePeriod(FieldState& state, const HeaderKind& kind, RateSearch variant) {
    Outcome out;
    out.display = true;
    // 1. The periods of the type's default rate type, in the order of that key.
    const std::string rate_type = CAT.DefaultXRType.str();
    QYX3.XRType = rate_type;
    QYX3.XRPeriod = 0;
    if (Access::QYXRPERIOD.Set(QYXRPERIOD_Record::FK_QYXRPERIOD_REF_QYXRTYPE) == 0) {
        while (Access::QYXRPERIOD.GetNext() == 0) {
            // 2. The first period of the rate type that contains the date.
            if (QYX3.XRType != rate_type) break;  // past the rate type's periods
            if (QYX3.Date1 > CAT4.TrDate || CAT4.TrDate > QYX3.Date2) continue;
            // 3. Taken.
            const std::int32_t period = QYX3.XRPeriod;
            CAT4.XRPeriod = period;
            if (variant == RateSearch::Date && !kind.date_period_checked_again)
                state.last_xr_period = period;
            out.lines = true;
            if (ReadStandardRate(period)) {
                TakeStandardRate();
                state.rate_missing = false;
                if (variant == RateSearch::Type) {
                    ReadRateType();
                    out.reset = Outcome::Reset::Forced;
                }
                RateTaken(out, kind, variant == RateSearch::Type);
                return out;
            }
            Info("2nd currency rate for period " + std::to_string(period) + " unavailable.");
            if (variant == RateSearch::Type) {
                // The period stays; without its standard rate the voucher cannot be completed
                // until a period with a rate is chosen.
                state.rate_missing = true;
                out.ok = false;
                return out;
            }
        }
    }
    // 4. No (further) period.
    state.last_xr_period = 0;
    CAT4.XRPeriod = 0;
    CAT4.XRStdRate = Decimal{};
    state.rate_missing = true;
    out.lines = false;
    Info(variant == RateSearch::Date && !kind.no_rate_after_date.empty()
             ? kind.no_rate_after_date
             : std::string("There is no appropriate Exchange Rate ID for this type."));
    out.ok = false;
    return out;
}

Outcome RatePeriodTyped(FieldState& state, const HeaderKind& kind) {
    Outcome out;
    if (CAT4.XRPeriod == state.last_xr_period) return out;
    // 1. A period that exists and contains the date; else the last one comes back.
    QYX3.XRPeriod = CAT4.XRPeriod;
    if (Access::QYXRPERIOD.GetByKey(QYXRPERIOD_Record::KEY1) != 0 || CAT4.TrDate < QYX3.Date1 ||
        CAT4.TrDate > QYX3.Date2) {
        CAT4.XRPeriod = state.last_xr_period;
        out.display = true;
        out.select = "?CAT4:XRPERIOD";
    } else {
        // 2. Its reporting-currency rate.
        const std::int32_t period = CAT4.XRPeriod;
        state.last_xr_period = period;
        if (!ReadStandardRate(period)) {
            Info("2nd currency rate for period " + std::to_string(period) + " unavailable.");
            out.select = "?CAT4:XRPERIOD";
            state.rate_missing = true;
            out.ok = false;
        } else {
            TakeStandardRate();
            state.rate_missing = false;
            ReadRateType();
            out.display = true;
            if (kind.typed_rate_resets) out.reset = Outcome::Reset::Forced;
            RateTaken(out, kind, false, true);
            if (out.stop) return out;
        }
    }
    // 3. The period must also rate the cash account's currency.
    CAT.TrType = CAT4.TrType.str();
    if (Access::CATRTYPE.GetByKey(CATRTYPE_Record::KEY1) != 0) return out;
    GLC7.COAID = CAT.COAID;
    if (Access::GLCOA.GetByKey(GLCOA_Record::KEY1) != 0) return out;
    const std::string ccy = GLC7.CurrencyID.str();
    const auto rated = AskNumber(
        "Select 1 where exists (select * from DBA.QYXRate where XRPeriod=" + SqlInt(CAT4.XRPeriod) +
            " AND Ccy2=" + SqlText(ccy) + ")",
        SqlReaction::Untitled);
    if (rated && *rated == 1) return out;
    if (rated) {
        cb::Message("Exchange Rate for Currency " + ccy + " is not exists", "Warning",
                    cb::Icon::Exclamation);
    }
    CAT4.XRPeriod = 0;
    state.rate_missing = true;
    out.ok = false;
    out.display = true;
    return out;
}

// --- Date ----------------------------------------------------------------------------------

bool DateLimited(const FieldState& state, RightsMask rights) {
    return (rights & kChangeTrDateRight) == 0 && !cb::SupervisorLevel() && state.enforce != 0;
}

void ReadServerDateSetting(FieldState& state) {
    state.enforce = ConfigNumber("CA_ENFORCE_SERVER_DATE");
}

bool ServerDateAtStart(FieldState& state, const HeaderKind& kind, RightsMask rights) {
    // 1. The server's date is the new voucher's date.
    state.server_date = ServerDate(SqlReaction::FileError);
    CAT4.TrDate = state.server_date;
    // 2.
    state.date_limited = DateLimited(state, rights);
    // 3.
    if (!state.date_limited) return true;
    if (state.enforce != 1) return false;
    state.backdated_days = ConfigNumber(kind.backdated_key);
    state.postdated_days = ConfigNumber(kind.postdated_key);
    return true;
}

std::optional<bool> DateEditable(const FieldState& state, int request, RightsMask rights) {
    const bool lifted = (rights & kChangeTrDateRight) != 0 || cb::SupervisorLevel();
    const bool limited = !(state.enforce == 0 || (IsInsert(request) && lifted));
    if (!limited) return true;
    if (state.enforce == 1) return IsInsert(request) || lifted;
    return std::nullopt;
}

bool DisbursementDateEditable(const FieldState& state, int request, RightsMask rights) {
    return (rights & kChangeTrDateRight) != 0 || (IsInsert(request) && state.enforce == 0);
}

bool DayWindowAllows(FieldState& state, const HeaderKind& kind, int request) {
    if (!IsInsert(request) || !state.date_limited || state.enforce != 1) return true;
    state.backdated_days = ConfigNumber(kind.backdated_key);
    state.postdated_days = ConfigNumber(kind.postdated_key);
    const Date first = state.server_date.AddDays(-state.backdated_days);
    const Date last = state.server_date.AddDays(state.postdated_days);
    if (!CAT4.TrDate.IsNull() && first <= CAT4.TrDate && CAT4.TrDate <= last) return true;
    cb::Message("Transaction Date must be between " + DateText(first) + " and " + DateText(last) +
                    " for this transaction",
                "Warning", cb::Icon::Exclamation);
    CAT4.TrDate = Date{};
    return false;
}

bool DayWindowAllowsOk(FieldState& state, const HeaderKind& kind, int request, RightsMask rights) {
    if (IsInsert(request)) state.date_limited = DateLimited(state, rights);
    return DayWindowAllows(state, kind, request);
}

bool CheckDateOnFirstEntry(const FieldState& state) {
    return state.last_tr_date.IsNull() && !CAT4.TrDate.IsNull();
}

namespace {

// The allocation date rule: a voucher whose allocations pay an invoice due (or dated) after
// the new date keeps its date. True: refused (its message, or the driver's, was shown).
bool AllocationRefuses(const HeaderKind& kind) {
    if (ConfigNumber("CA_FilterInvoiceDate" + kind.doc_type) != 1) return false;
    const int compare = ConfigNumber("CA_FilterTrDateDueDate" + kind.doc_type);
    if (compare != 1 && compare != 2) return false;
    const std::string column = compare == 2 ? "c.DueDate" : "c.TRDate";
    // The voucher's allocations, by its key, and the schedules they pay.
    SqlCarrierView view(kSlotDate, 0, SqlReaction::Untitled);
    if (view.Run("Select " + column +
                     " from DBA.CATRHdr as a, DBA.RPPmtAllocation as b, DBA.vInvoicetoPay as c"
                     " where a.SiteID=b.SiteID and a.CATRSys=b.CATRSys and b.SchSiteID=c.SiteID and"
                     " b.SchSys=c.Sys and b.SchNo_=c.No_ and a.SiteID=" +
                     SqlText(CAT4.SiteID.str()) + " and a.CATRSys=" + SqlInt(CAT4.CATRSys),
                 SqlReaction::Untitled) != 0) {
        return true;  // a failed question keeps the date
    }
    while (view.Next() == 0) {
        if (DUM.DateSlot > CAT4.TrDate) {
            Info(compare == 2 ? "Cannot change transaction date because the transaction has "
                                "allocation with due date "
                                "more than transaction date"
                              : "Cannot change transaction date because the transaction has "
                                "allocation with TrDate "
                                "more than transaction date");
            return true;
        }
    }
    return false;
}

}  // namespace

Outcome DateAccepted(FieldState& state, const HeaderKind& kind, int request, bool type_chosen) {
    Outcome out;
    auto revert = [&] {
        CAT4.TrDate = state.last_tr_date;
        out.display = true;
        out.select = kDateControl;
        out.stop = true;
    };
    // 1. Within the current period; a new voucher also within the day window.
    QYP.PeriodID = GLO.CURRENTPERIOD;
    if (Access::QYPERIOD.GetByKey(QYPERIOD_Record::KEY1) == 0) {
        if (CAT4.TrDate < QYP.StartDate || CAT4.TrDate > QYP.EndDate) {
            const std::string text = "Transaction Date must be between " + DateText(QYP.StartDate) +
                                     " and " + DateText(QYP.EndDate) + " for this period";
            Info(kind.bare_period_message ? text : Stopped(kind, text));
            revert();
            return out;
        }
        if (!DayWindowAllows(state, kind, request)) {
            out.display = true;
            out.select = kDateControl;
            out.stop = true;
            return out;
        }
    }
    // 2. The allocation date rule.
    if (AllocationRefuses(kind)) {
        revert();
        return out;
    }
    // 3.
    state.last_tr_date = CAT4.TrDate;
    // 4. The rate type is the voucher's own type's.
    if (type_chosen && kind.date_period_checked_again) {
        CAT.TrType = CAT4.TrType.str();
        if (Access::CATRTYPE.GetByKey(CATRTYPE_Record::KEY1) != 0) CAT.Clear();
    }
    if (type_chosen) Merge(out, FindRatePeriod(state, kind, RateSearch::Date));
    return out;
}

// --- Number, advance, employee --------------------------------------------------------------

Outcome NumberTyped() {
    Outcome out;
    CAT.TrType = CAT4.TrType.str();
    if (Access::CATRTYPE.GetByKey(CATRTYPE_Record::KEY1) != 0 || CAT.Numbering != "1") return out;
    const std::string number = ClipCopy(CAT4.TrNo.str());
    if (number.empty()) return out;
    // Another voucher's number; a failed question keeps no number either.
    const auto used =
        AskNumber("Select 1 where exists(select 1 from DBA.CATRHdr where TRNo=" + SqlText(number) +
                      " and not(SiteID=" + SqlText(CAT4.SiteID.str()) +
                      " and CATRSys=" + SqlInt(CAT4.CATRSys) + "))",
                  SqlReaction::FileError);
    if (used && *used != 1) return out;
    if (used) cb::Message("Transaction No already exists", "Warning", cb::Icon::Stop);
    CAT4.TrNo = "";
    out.display = true;
    out.select = "?CAT4:TRNO";
    return out;
}

Outcome AdvanceToggled() {
    Outcome out;
    out.employee_fields = CAT4.Advance_ != 0;
    if (CAT4.Advance_ == 0) CAT4.EmployeeID = "";
    out.display = true;
    return out;
}

Outcome EmployeeAccepted(const std::function<int()>& lookup, bool required, bool accepting_all,
                         std::string& employee_name) {
    Outcome out;
    // 1.-2. An employee that does not exist is looked up.
    if (!(CAT4.EmployeeID.empty() && !required)) {
        QYEM.EmployeeID = CAT4.EmployeeID.str();
        if (Access::QYEMPLOYEE.GetByKey(QYEMPLOYEE_Record::QYEMPLOYEE) != 0) {
            if (lookup() != RequestCompleted) {
                out.select = "?CAT4:EMPLOYEEID";
                out.stop = true;
                return out;
            }
            CAT4.EmployeeID = QYEM.EmployeeID.str();
        }
    }
    // 3. Only an employee who is not blocked and belongs to the voucher's entity stays.
    out.reset = Outcome::Reset::Plain;
    if (accepting_all) return out;
    out.display = true;
    QYEM.EmployeeID = CAT4.EmployeeID.str();
    bool usable = !CAT4.EmployeeID.empty() &&
                  Access::QYEMPLOYEE.GetByKey(QYEMPLOYEE_Record::QYEMPLOYEE) == 0 &&
                  QYEM.Block_ != 1;
    if (usable) {
        QYEM2.EmployeeID = CAT4.EmployeeID.str();
        QYEM2.EntityID = CAT4.EntityID.str();
        usable = Access::QYEMPLOYEEENTITIES.GetByKey(QYEMPLOYEEENTITIES_Record::PK) == 0;
    }
    if (!usable) {
        employee_name.clear();
        CAT4.EmployeeID = "";
        out.select = "?CAT4:EMPLOYEEID";
        return out;
    }
    employee_name = QYEM.EmpName.str();
    return out;
}

// --- Header refresh -------------------------------------------------------------------------

void RefreshEmployeeName(std::string& employee_name) {
    if (CAT4.EmployeeID.empty()) return;
    QYEM.EmployeeID = CAT4.EmployeeID.str();
    if (Access::QYEMPLOYEE.GetByKey(QYEMPLOYEE_Record::QYEMPLOYEE) == 0)
        employee_name = QYEM.EmpName.str();
}

}  // namespace cb::vouchers
