// The field rules of a voucher header form: the two type drops, the exchange-rate period of
// the voucher's type and date and its standard rate, the server-date rule of the receipt
// forms, and the date, rate period, number, advance and employee fields. Every rule works on
// the thread's header buffer (CAT4) and the database, shows its messages itself, and returns
// what the window must change (an Outcome); the form applies it to its controls. The rules
// keep their own state in one FieldState the form holds per call.
//
// A check whose query fails refuses, after the driver's message: it never counts as passed.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "common/amount_picture.h"
#include "common/rights.h"
#include "platform/bruma/file_drop.h"
#include "platform/runtime/control.h"
#include "platform/runtime/date_time.h"

namespace cb::vouchers {

// What differs between the header forms for these rules; the form passes its own.
struct HeaderKind {
    std::string doc_type;       // DocumentKind: "1" cash receipt, "3" bank receipt
    std::string backdated_key;  // days a new voucher may lie before the server date
    std::string postdated_key;  // days after it
    // The bank receipt form writes three of the messages without their full stop: the
    // period message of the date, the refused type change and the new-rate notice.
    bool full_stops = true;
    // The receipts' server-date rule (ServerDateWindow: day limits around the server date).
    // The disbursement forms have none: their date follows the TrDate right alone, and a new
    // voucher's date is editable by everyone while "CA_ENFORCE_SERVER_DATE" is 0.
    bool server_date_window = true;
    // The bank disbursement form writes the two messages of a type change (its refusal and the
    // new-rate notice) without their full stop, its others with it.
    bool bare_type_messages = false;
    // The cash disbursement form's wording of the missing rate period after a change of date;
    // empty: "There is no appropriate Exchange Rate ID for this type.".
    std::string no_rate_after_date{};
    // The bank disbursement form's rate-period rules: a changed date looks for the rate
    // period of the voucher's own type (read again first) and takes it without making it the
    // last accepted one, so accepting ?CAT4:XRPERIOD afterwards checks it as if typed; a typed
    // period whose rate is taken resets the window with force before the test for lines.
    bool date_period_checked_again = false;
    bool typed_rate_resets = false;
    // The deposit form names what keeps the type: a first line with a check refuses with
    // "... has check(s)" (stop icon), other lines with the "... has detail(s)." refusal.
    bool type_kept_by_checks = false;
    // The settlement form writes the period message of the date without its full stop, its
    // others with it.
    bool bare_period_message = false;
    // A form without full stops (full_stops false) still writes the notice after a typed rate
    // period on a voucher with lines with its full stop.
    bool typed_rate_notice_stop = false;
};
extern const HeaderKind kCashReceiptFields;  // "1", "CashReceiptBackdated", "CashReceiptPostdated"
extern const HeaderKind kBankReceiptFields;  // "3", "BankReceiptBackdated", "BankReceiptPostdated"
extern const HeaderKind kCashDisbursementFields;  // "2", no day limits
extern const HeaderKind kBankDisbursementFields;  // "4", no day limits

// The slot of the ChangeTrDate right in the header forms' rights list: it lifts the
// server-date limits.
inline constexpr RightsMask kChangeTrDateRight = RightBit(10);

// The rules' state for one call of the form (the form's LOC: values of these fields).
struct FieldState {
    std::string saved_tr_type;        // LOC:SavedTrType: the last accepted type
    std::string saved_entity_id;      // LOC:SavedEntityID: its entity
    Date last_tr_date;                // LOC:LastTrDate: the last accepted voucher date
    std::int32_t last_xr_period = 0;  // LOC:LastXRPeriod: the last accepted rate period
    // The server-date rule.
    Date server_date;           // LOC:ServerDate
    int enforce = 0;            // LOC:EnforceServerDate: "CA_ENFORCE_SERVER_DATE"
    bool date_limited = false;  // LOC:DateLimited
    int backdated_days = 0;     // LOC:BackdatedDays
    int postdated_days = 0;     // LOC:PostdatedDays
    // True while the voucher's rate period has no rate between the two reporting currencies
    // (or there is no period): OK is refused until a period with a rate is chosen.
    bool rate_missing = false;
};

// What a rule asks of the window. Unset optionals leave the controls as they are.
struct Outcome {
    bool stop = false;          // the handler ends here; before the framework: refuse the event
    std::string select;         // the control to select ("?CAT4:TRDATE"), "" none
    std::optional<bool> lines;  // ?LIST, ?INSERT, ?CHANGE and ?DELETE enabled / disabled
    std::optional<bool> ok;     // ?OK enabled / disabled
    // ?CAT4:TRNO editable (a manually numbered type) / read-only, skipped in the tab order
    // and not required.
    std::optional<bool> number_editable;
    // ?CAT4:EMPLOYEEID:PROMPT, ?CAT4:EMPLOYEEID and ?CALLLOOKUP shown / hidden.
    std::optional<bool> employee_fields;
    enum class Reset { None, Plain, Forced };
    Reset reset = Reset::None;  // the window's reset wanted
    bool display = false;       // every field shown again
};

// --- Type drops ----------------------------------------------------------------------------

enum class TypeDrop {
    New,    // ?TRTYPESTR: the login's usable types of the kind, for a new voucher
    Saved,  // ?TRTYPESTR2: the login's types of the kind, shown (disabled) for a saved one
};
// The drop's filter over CATRTYPEUSERS (CATU) joined to CATRTYPE (CAT), CACASHACCOUNTS and
// GLCOA (GLC7); a change request limits both drops to the voucher's own type. It names
// Glo:CurrentLogin, Glo:Entity1 and Glo:Entity2 and CAT4:TrType, which the filter evaluates.
std::string TypeDropFilter(const HeaderKind& kind, TypeDrop drop, int request);
// Sets up a drop of the form's open window on CATRTYPEUSERS: the joins, the order (the
// CATRTYPEUSERS key, the new-voucher drop then CAT:Description), the filter, the type's
// description shown, CAT4:TrType := CATU:TrType on a choice. The caller adds it to the form.
void InitTypeDrop(bruma::FileDropClass& drop, ControlId control, ListQueue& queue,
                  bruma::WindowManager& owner, const HeaderKind& kind, TypeDrop which, int request);

// A type was chosen in ?TRTYPESTR (before the framework's handling; the caller skips it while
// the window accepts all fields, when the type text is empty, and when CAT4:TrType equals
// state.saved_tr_type). Takes the type's account currency and entity, refuses a change of
// type on a voucher with lines (the former type and entity come back), sets the number
// field by the numbering mode for a new voucher, and looks for the rate period.
// `account_ccy`: the form's ?ORG_CCY value.
Outcome TypeChosen(FieldState& state, const HeaderKind& kind, int request,
                   std::string& account_ccy);

// --- Rate period ---------------------------------------------------------------------------

enum class RateSearch {
    Type,  // after a type choice: a period without the reporting-currency rate ends the search
    Date,  // after a date change: the search goes on to the next period
};
// FindRatePeriod: the first rate period of the type's default rate type (CAT:DefaultXRType of
// the type buffer) containing CAT4:TrDate, and its GLO:CCY1-to-GLO:CCY2 rate as CAT4:XRStdRate.
Outcome FindRatePeriod(FieldState& state, const HeaderKind& kind, RateSearch variant);

// The rate period typed in ?CAT4:XRPERIOD (after the framework; the caller skips it while the
// window accepts all fields). Nothing happens while it equals state.last_xr_period.
Outcome RatePeriodTyped(FieldState& state, const HeaderKind& kind);

// --- Date ----------------------------------------------------------------------------------

// "CA_ENFORCE_SERVER_DATE" into state.enforce (every request, when the form starts: the
// date's editability after each event depends on it).
void ReadServerDateSetting(FieldState& state);
// ServerDateWindow at the start of a new voucher: the server date becomes the voucher date
// (a failed read shows the driver's message in a "File Error" box and goes on), the limit is
// worked out and the day counts are read. True: the date is editable and an accepted event is
// to be posted to ?CAT4:TRDATE, so the date is checked at once.
bool ServerDateAtStart(FieldState& state, const HeaderKind& kind, RightsMask rights);
// The limit (LOC:DateLimited): false with ChangeTrDate, at supervisor level or while the rule
// is off.
bool DateLimited(const FieldState& state, RightsMask rights);
// The date's editability after each event, for the framework's current request: true
// editable, false read-only, nullopt left as it is.
std::optional<bool> DateEditable(const FieldState& state, int request, RightsMask rights);
// The disbursements' date rule (no server-date window): editable with the TrDate right (the
// rights list's slot 10), and on a new voucher by every user while "CA_ENFORCE_SERVER_DATE"
// is 0. The locking of an approved, void or in-approval voucher comes on top of it.
bool DisbursementDateEditable(const FieldState& state, int request, RightsMask rights);
// The day window of a new, limited voucher under setting 1 (the day counts read again): true
// when CAT4:TrDate lies within it or the window does not apply. Outside: the message, the
// date cleared; the caller selects ?CAT4:TRDATE and stops.
bool DayWindowAllows(FieldState& state, const HeaderKind& kind, int request);
// OK on a new voucher: the limit worked out again (the rights may have changed), then the day
// window as above.
bool DayWindowAllowsOk(FieldState& state, const HeaderKind& kind, int request, RightsMask rights);
// TAKESELECTED on ?CAT4:TRDATE: true when an accepted event is to be posted to the date (the
// first entry into a voucher that has a date).
bool CheckDateOnFirstEntry(const FieldState& state);

// The date accepted in ?CAT4:TRDATE (after the framework; the caller skips it while the window
// accepts all fields): within the current period, the day window of a new voucher, the
// allocation date rule ("CA_FilterInvoiceDate" + kind, "CA_FilterTrDateDueDate" + kind),
// then the rate period when a type is chosen (`type_chosen`: the type text is not empty).
Outcome DateAccepted(FieldState& state, const HeaderKind& kind, int request, bool type_chosen);

// --- Number, advance, employee --------------------------------------------------------------

// The number typed in ?CAT4:TRNO (before the framework; the caller skips it while the window
// accepts all fields): for a manually numbered type, a number another voucher uses is
// refused with "Transaction No already exists" and emptied.
Outcome NumberTyped();

// ?CAT4:ADVANCE_ accepted: the employee fields follow the flag; clearing it empties the
// employee.
Outcome AdvanceToggled();

// ?CAT4:EMPLOYEEID accepted. `lookup` opens the employee pick list (the form's lookup 2) and
// returns GLOBALRESPONSE, with the choice in QYEM:EmployeeID; `required`: the field is
// required; `accepting_all`: the window accepts all fields. `employee_name`: ?EMPSTR.
Outcome EmployeeAccepted(const std::function<int()>& lookup, bool required, bool accepting_all,
                         std::string& employee_name);

// --- Header refresh -------------------------------------------------------------------------

// The employee's name for ?EMPSTR when CAT4:EmployeeID is found; unchanged otherwise.
void RefreshEmployeeName(std::string& employee_name);

}  // namespace cb::vouchers
