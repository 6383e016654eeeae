// The "Payment Allocation" tab of the line forms: the template's rules for its entry group,
// Save and Clear, its list's update call and the line following its allocations. A schedule
// is read by its key wherever the tab needs it (never from what a pick list left behind), and
// every allocation is written with its test in one transaction (vouchers/allocation_store.h).
#include "vouchers/line_allocation_tab.h"

#include "platform/bruma/globals.h"
#include "platform/bruma/settings.h"
#include "platform/bruma/tables/ca_types.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/bruma/tables/gl.h"
#include "platform/bruma/tables/qy_periods.h"
#include "platform/bruma/tables/rp_invoices.h"
#include "platform/runtime/event.h"
#include "platform/runtime/message.h"
#include "platform/runtime/text.h"
#include "vouchers/allocation_rules.h"
#include "vouchers/voucher_line_form.h"

namespace cb::vouchers {

// Does nothing while the list has no window. The row count is taken from the window before the
// queue is reset, so the refill works with the size the list control has now. AllocationListUpdate
// calls this after a completed change.
void AllocationTabList::ReloadKeepingRow() {
    if (Window* w = ListWindow(); w != nullptr) {
        SetRows(w->RowCount(ListControl()));
        ResetQueue();
    }
}

}  // namespace cb::vouchers

namespace cb::templates {

namespace {

using bruma::ChangeRecord;
using bruma::DeleteRecord;
using bruma::RequestCancelled;
using bruma::RequestCompleted;
using bruma::SelectRecord;
namespace rules = cb::vouchers;

// The setting arrives as text and passes through the amount filter, so callers can compare it as
// an integer, as the escrow test does with 1.
std::int64_t ConfigNumber(const std::string& key) {
    return rules::FilterAmountFormat(bruma::GetConfig(key, "G", "G", "0"));
}

// The value is clipped because it is compared with literals such as "3" and appended to setting
// names; padding would spoil both.
std::string Kind() {
    return ClipCopy(CAT4.DocType.str());
}

// Worked out anew on each call from the voucher's kind and the global switch, so nothing has to be
// refreshed when either of them changes.
bool TabCopyMode() {
    return rules::CopyModeApplies(Kind(), GLO.CACOPYALLOCATION != 0 ? 1 : 0);
}

}  // namespace

// An empty result means the event is not the tab's: the form is only viewed, or the field belongs
// to something else. A handled field gives a level, even when its step refused the input, so a
// caller cannot read success from it.
std::optional<int> VoucherLineForm::AllocationTabRule(int field) {
    if (ViewMode()) return std::nullopt;
    if (field == Control("?CALLLOOKUP:2")) {
        ScheduleLookup();
    } else if (field == Control("?PMA:SCHNO_")) {
        TabScheduleAccepted();
    } else if (field == Control("?ALC:TAMOUNT3")) {
        TabAmountAccepted();
    } else if (field == Control("?SAVE")) {
        return TabSave();
    } else if (field == Control("?CLEAR")) {
        TabClear();
    } else {
        return std::nullopt;
    }
    return bruma::kLevelBenign;
}

int VoucherLineForm::TakeFieldEvent() {
    // The base form handles the event first, and a nonzero result from it keeps the row from being
    // taken into the entry group.
    const int rv = RecordForm::TakeFieldEvent();
    // A row the user chose (not one the list selected itself while filling).
    if (rv == 0 && window() != nullptr && !ViewMode() && Event() == kEventNewSelection &&
        Field() == Control("?LIST") && KeyCode() != 0)
        AllocationRowChosen();
    return rv;
}

// Fills VIN3 from the key held in alc_entry_; callers go on to read VIN3 after a true result. An
// entry without a site or with a zero Sys gives false before the table is opened, which is the
// state ClearAllocationEntry leaves behind. The number alone is not tested here.
bool VoucherLineForm::ReadRememberedSchedule() {
    if (alc_entry_.schedule.site.empty() || alc_entry_.schedule.sys == 0) return false;
    Relate::VINVOICETOPAY.OpenTable();
    VIN3.SiteID = alc_entry_.schedule.site;
    VIN3.Sys = static_cast<std::int32_t>(alc_entry_.schedule.sys);
    VIN3.No_ = static_cast<std::int32_t>(alc_entry_.schedule.no);
    // The result is kept in a variable so that the table is closed again on both outcomes.
    const bool found = Access::VINVOICETOPAY.GetByKey(VINVOICETOPAY_Record::PK) == 0;
    Relate::VINVOICETOPAY.CloseTable();
    return found;
}

// Empties the shown values and the whole of alc_entry_, including the remembered schedule, the
// maximum and the changing flag. PMA.SchNo_ and the caption of the Save button are not touched; a
// caller that needs them reset does so itself.
void VoucherLineForm::ClearAllocationEntry() {
    alc_to_pay_ = Decimal();
    alc_amount_ = Decimal();
    alc_net_ = Decimal();
    alc_trno_.clear();
    alc_ccy_.clear();
    alc_date_ = Date();
    alc_entry_ = {};
    if (window() != nullptr) window()->Display();
}

void VoucherLineForm::ClearAllocationEntryForPartner() {
    // The schedules offered belong to the partner: nothing chosen for another stays. The
    // disbursement form keeps the remembered schedule, as its Clear does.
    const rules::AllocationEntry kept = alc_entry_;
    ClearAllocationEntry();
    if (decl_.allocation_tab.clear_keeps_schedule) {
        alc_entry_ = kept;
        // The kept copy may come from a chosen allocation. With the flag down, the next Save
        // inserts instead of changing that row, and its amount is no longer added to what the
        // schedule allows.
        alc_entry_.changing = false;
    }
    PMA.SchNo_ = 0;
    if (window() == nullptr) return;
    window()->SetText(Control("?SAVE"), Translate("Save"));
    window()->Display();
}

// PMA must hold the key of the wanted allocation on entry. A failed read leaves alc_entry_ as it
// was; a good one records the schedule's three-part key, the allocation's number and the amount it
// holds, which later limits give back to the user.
void VoucherLineForm::ReadAllocationSchedule() {
    // The row by its own key (the list leaves it in PMA), not by its amount.
    if (Access::RPPMTALLOCATION.GetByKey(RPPMTALLOCATION_Record::RPPMTALLOCATION) != 0) return;
    alc_entry_.schedule = {ClipCopy(PMA.SchSiteID.str()), PMA.SchSys, PMA.SchNo_};
    alc_entry_.row_no = PMA.No_;
    alc_entry_.row_amount = PMA.Amount;
}

// Picks a schedule and leaves all checking to TabScheduleAccepted, reached through the event
// posted at the end. That event is posted after a cancelled pick too, so the schedule already in
// the entry is then tested and proposed again.
void VoucherLineForm::ScheduleLookup() {
    Update();
    const std::function<void()> pick = rules::SchedulePickCall();
    VIN3.No_ = PMA.SchNo_;
    // Without a registered pick procedure the lookup counts as cancelled, and the remembered
    // schedule stays.
    const int response = pick ? CallLookup(SelectRecord, pick) : RequestCancelled;
    if (response == RequestCompleted) {
        PMA.SchNo_ = VIN3.No_;
        // The full key is stored, since the number on screen does not identify a schedule:
        // ReadRememberedSchedule needs site and Sys as well.
        alc_entry_.schedule = {ClipCopy(VIN3.SiteID.str()), VIN3.Sys, VIN3.No_};
        alc_entry_.period = VIN3.PeriodID;
    }
    window()->Display();
    Post(kEventAccepted, Control("?PMA:SCHNO_"));
}

// Runs the checks in order and fills the entry group once all have passed: schedule, escrow
// account, line account, silent rules, escrow question, closing rates, period status. Each failure
// goes through clear, so a half-filled group cannot be left behind.
void VoucherLineForm::TabScheduleAccepted() {
    cb::Window& w = *window();
    const rules::AllocationTabDecl& tab = decl_.allocation_tab;
    const std::string kind = Kind();
    // Empties the shown values but keeps alc_entry_ and the typed number. The emptied alc_trno_ is
    // what stops a later Save, since TabSave takes an empty one to mean that no schedule was
    // accepted.
    const auto clear = [&] {
        PMA.SchSiteID = "";
        PMA.SchSys = 0;
        alc_to_pay_ = Decimal();
        alc_net_ = Decimal();
        alc_amount_ = Decimal();
        alc_trno_.clear();
        alc_ccy_.clear();
        alc_date_ = Date();
        w.Display();
    };
    const auto missing = [&](const char* text) {
        Message(Translate(text), Translate("Warning"), Icon::Stop);
        clear();
    };
    // A typed number replaces just the number of the remembered key; site and Sys stay as the
    // lookup or a list row left them. A number typed before any schedule was remembered therefore
    // finds nothing and clears the group.
    alc_entry_.schedule.no = PMA.SchNo_;
    if (PMA.SchNo_ == 0 || !ReadRememberedSchedule()) return clear();
    alc_entry_.period = VIN3.PeriodID;
    // Escrow: bank receipts of a financed project's invoice.
    bool escrow_question = false;
    // All three conditions must hold before the escrow account is looked up: the form's own
    // option, document kind "3" and the setting at 1.
    if (tab.escrow_question && kind == "3" && ConfigNumber("UsePF_and_InvSch") == 1) {
        const rules::AccountQuery escrow =
            rules::EscrowAccountOf(ClipCopy(VIN3.SiteID.str()), VIN3.Sys);
        if (escrow.failed) {
            Message(escrow.message, Translate("File Error"), Icon::Stop);
            return clear();
        }
        CAT.TrType = CAT4.TrType.str();
        if (Access::CATRTYPE.GetByKey(CATRTYPE_Record::KEY1) != 0)
            return missing("The transaction type of this voucher cannot be read.");
        // An escrow account of 0 raises no question. The answer is only noted here and asked for
        // after the silent rules, so the user is not questioned about a schedule that would be
        // refused anyway.
        escrow_question = escrow.account != 0 && escrow.account != CAT.COAID;
    }
    // The line's account is read for its entity, which the rules compare with the entity of the
    // schedule.
    GLC7.COAID = CAT2.COAID;
    if (Access::GLCOA.GetByKey(GLCOA_Record::KEY1) != 0)
        return missing("The account of this line cannot be read.");
    const bool date_keys = rules::KindReadsDateKeys(kind);
    rules::ScheduleFacts facts;
    facts.schedule_no = PMA.SchNo_;
    facts.schedule_entity = ClipCopy(VIN3.EntityID.str());
    facts.line_entity = ClipCopy(GLC7.EntityID.str());
    facts.schedule_period = VIN3.PeriodID;
    // The setting names end in the document kind, so kind "3" would give "CA_FilterInvoiceDate3".
    // Kinds without such settings pass 0 for both.
    facts.date_limit =
        rules::DateLimitOf(date_keys ? ConfigNumber("CA_FilterInvoiceDate" + kind) : 0,
                           date_keys ? ConfigNumber("CA_FilterTrDateDueDate" + kind) : 0);
    facts.voucher_date = CAT4.TrDate;
    facts.invoice_date = VIN3.TRDate;
    facts.due_date = VIN3.DueDate;
    // These refusals show no message; the user just sees the group emptied.
    if (rules::RefusedSilently(facts)) return clear();
    if (escrow_question &&
        Message(Translate("Escrow account of selected ProjectID doesn't have same GLCOA with cash "
                          "account of transaction type. Do you want to continue?") +
                    "\"",
                Translate("Warning"), Icon::Information, kButtonYes | kButtonNo) != kButtonYes)
        return clear();
    // Stays empty when no span of periods has to be checked or when each period in the span has
    // its rate; otherwise it holds the first period without one, for the message below.
    std::optional<std::int32_t> missing_rate;
    if (const auto span =
            rules::ClosingRateSpan(CAT2.PeriodID, VIN3.PeriodID, ClipCopy(CAT2.CurrencyID.str()),
                                   ClipCopy(GLO.CCY1.str()), ClipCopy(GLO.CCY2.str()))) {
        const rules::PeriodQuery q = rules::FirstPeriodWithoutClosingRate(*span);
        if (q.failed) {
            Message(q.message, Translate("File Error"), Icon::Stop);
            return clear();
        }
        missing_rate = q.period;
    }
    // The status is read for one period, derived from the line's period and the schedule's.
    QYP.PeriodID = rules::StatusPeriod(CAT2.PeriodID, VIN3.PeriodID);
    if (Access::QYPERIOD.GetByKey(QYPERIOD_Record::KEY1) != 0)
        return missing("The period of this allocation cannot be read.");
    // Whether the line names a customer or a supplier is passed along with both statuses, so the
    // rule can pick the receivable or the payable side.
    const bool closed =
        rules::ClosedForLine(!ClipCopy(CAT2.CustomerID.str()).empty(),
                             !ClipCopy(CAT2.SupplierID.str()).empty(), QYP.ARStatus, QYP.APStatus);
    // Both reasons are reported when both apply, so the user learns of the missing rate together
    // with the closed period.
    if (closed || missing_rate) {
        if (closed)
            Message(Translate("Cannot create allocation from closed period!"), Translate("Warning"),
                    Icon::Stop);
        if (missing_rate)
            Message(Translate("Closing rate for period ") + std::to_string(*missing_rate) +
                        Translate(" is not available. |You must supply the rate for correct "
                                  "calculation of unrealized forex reversal."),
                    Translate("Warning"), Icon::Stop);
        return clear();
    }
    // The allocation buffer takes the schedule's key from the row just read, and not before the
    // last refusal is behind.
    PMA.SchSiteID = VIN3.SiteID.str();
    PMA.SchSys = VIN3.Sys;
    PMA.SchNo_ = VIN3.No_;
    // The totals come first because the proposal below takes Unallocated as an argument.
    ComputeAllocationTotals();
    alc_to_pay_ = rules::TabProposal(kind, TabCopyMode(), tab.by_size, Unallocated, VIN3.Amount,
                                     VIN3.Discrepancy);
    // A form's own ceiling (a settlement line: what the advance leaves open), beyond the
    // allocation row being changed.
    if (const std::optional<Decimal> ceiling = AllocationCeiling()) {
        // The row being changed is already counted in what the ceiling leaves, so its amount is
        // given back. With a ceiling of 300 and a row holding 200 the limit is 500, and a proposal
        // of 600 drops to 500; for a new allocation it would drop to 300.
        const Decimal limit = alc_entry_.changing ? *ceiling + alc_entry_.row_amount : *ceiling;
        if (alc_to_pay_ > limit) alc_to_pay_ = limit;
    }
    // The capped proposal becomes the upper limit that TabAmountAccepted applies to what the user
    // types.
    alc_entry_.maximum = alc_to_pay_;
    // Accepting a schedule ends a change in progress, so the next Save adds an allocation. The
    // flag must stay up until the ceiling above has used it.
    alc_entry_.changing = false;
    alc_date_ = VIN3.TRDate;
    alc_trno_ = ClipCopy(VIN3.TRNo.str());
    alc_ccy_ = ClipCopy(VIN3.CurrencyID.str());
    alc_amount_ = VIN3.Amount;
    alc_net_ = VIN3.NetAmt;
    w.SetText(Control("?SAVE"), Translate("Save"));
    w.Enable("?SAVE");
    w.Display();
}

// Reads the schedule again so that the typed amount is judged by what is open now. If the schedule
// cannot be read, open_now stays empty and its amount is zero, and the rule decides on the
// remaining values. TabSave calls this as well, after its own trimming.
void VoucherLineForm::TabAmountAccepted() {
    std::optional<Decimal> open_now;
    Decimal schedule_amount;
    if (ReadRememberedSchedule()) {
        open_now = VIN3.Discrepancy;
        schedule_amount = VIN3.Amount;
    }
    const rules::TabAmount r =
        rules::TabAmountAccepted(TabCopyMode(), alc_entry_.changing, decl_.allocation_tab.by_size,
                                 alc_to_pay_, alc_entry_.maximum, schedule_amount, open_now,
                                 alc_entry_.changing ? alc_entry_.row_amount : Decimal());
    // The rule may have replaced the typed amount, so the field is shown again before the cursor
    // is sent back to it.
    alc_to_pay_ = r.amount;
    window()->Display();
    if (r.select_again) window()->Select(Control("?ALC:TAMOUNT3"));
}

// Loads a stored allocation for changing. The allocation row is read first because it supplies the
// key by which the schedule is then read. The proposal checks of TabScheduleAccepted are not
// repeated here.
void VoucherLineForm::AllocationRowChosen() {
    cb::Window& w = *window();
    ReadAllocationSchedule();
    if (!ReadRememberedSchedule()) return;
    ComputeAllocationTotals();
    alc_amount_ = VIN3.Amount;
    alc_ccy_ = ClipCopy(VIN3.CurrencyID.str());
    alc_trno_ = ClipCopy(VIN3.TRNo.str());
    alc_date_ = VIN3.TRDate;
    alc_net_ = VIN3.NetAmt;
    // Shows the amount the allocation holds, not a fresh proposal.
    alc_to_pay_ = alc_entry_.row_amount;
    PMA.SchNo_ = static_cast<std::int32_t>(alc_entry_.schedule.no);
    alc_entry_.changing = true;
    // The row's own amount goes into the maximum, since changing the row frees what it holds now.
    alc_entry_.maximum =
        rules::TabChosenMaximum(decl_.allocation_tab.by_size, Unallocated, VIN3.Amount,
                                VIN3.Discrepancy, alc_entry_.row_amount);
    w.SetText(Control("?SAVE"), Translate("Change"));
    // A period whose state is unknown does not disable the button; one known to be closed or a
    // locked voucher does.
    const std::optional<bool> open = PeriodOpen();
    if ((open && !*open) || VoucherLocked())
        w.Disable("?SAVE");
    else
        w.Enable("?SAVE");
    w.Display();
}

// Writes the entry as a new or changed allocation. Each path returns the benign level, so the
// outcome shows in the messages, the selected control, GlobalResponse and the emptied entry. The
// order matters: header and lock, required fields, the line itself, the schedule's open amount,
// then the allocation.
int VoucherLineForm::TabSave() {
    cb::Window& w = *window();
    const rules::AllocationTabDecl& tab = decl_.allocation_tab;
    const std::string kind = Kind();
    Update();
    const auto refuse_locked = [&] {
        Message(Translate(alc_entry_.changing ? tab.update_refusal : tab.insert_refusal),
                Translate("Warning"), Icon::Exclamation);
        GlobalResponse = RequestCancelled;
        return bruma::kLevelBenign;
    };
    // The header is read again before the lock test, because the voucher may have been approved
    // elsewhere since the form opened. A header that cannot be read is treated as locked.
    if (!ReadHeaderAgain() || VoucherLocked()) return refuse_locked();
    if (ClipCopy(CAT2.ListID.str()).empty()) {
        w.Select(Control("?CAT2:LISTID"));
        return bruma::kLevelBenign;
    }
    // The transaction number is filled when a schedule is accepted or a row chosen, so an empty
    // one sends the user back to the schedule field.
    if (alc_trno_.empty()) {
        w.Select(Control("?PMA:SCHNO_"));
        return bruma::kLevelBenign;
    }
    // The line is stored before its allocation, which refers to it by key; if that write fails
    // nothing is allocated.
    if (WriteRowNow() != 0) return bruma::kLevelBenign;
    // What the schedule allows now, read by its key, with the chosen allocation's own amount.
    bool failed = false;
    std::string why;
    const std::optional<rules::ScheduleOpen> open =
        rules::ReadScheduleOpen(alc_entry_.schedule, &failed, &why);
    if (failed) {
        Message(why, Translate("File Error"), Icon::Stop);
        return bruma::kLevelBenign;
    }
    // A change gives back what the row holds: with 40 open on the schedule and 60 in the row, up
    // to 100 may be entered. A new allocation gets the 40.
    const Decimal allowance =
        (open ? open->open : Decimal()) + (alc_entry_.changing ? alc_entry_.row_amount : Decimal());
    const bool positive = open && open->sign > 0;
    // The test follows the schedule's sign: a positive one needs an allowance above zero, a
    // negative one below zero. When no schedule is found for a new allocation, the allowance is 0
    // and the sign counts as not positive, so the entry is refused here.
    if (positive ? allowance <= Decimal() : allowance >= Decimal()) {
        alc_to_pay_ = Decimal();
        GlobalResponse = RequestCancelled;
        w.Display();
        w.Select(Control("?ALC:TAMOUNT3"));
        return bruma::kLevelBenign;
    }
    // Trims to the allowance, by size for a negative schedule. An allowance of 100 turns 120 into
    // 100, and one of -50 turns -80 into -50.
    if (positive ? alc_to_pay_ > allowance : alc_to_pay_.Abs() > allowance.Abs())
        alc_to_pay_ = allowance;
    // The tab's own rule runs once more on the trimmed amount and may alter it, so the sign is
    // tested after it and not before.
    TabAmountAccepted();
    if (!rules::AmountSignAllowed(kind, alc_to_pay_)) {
        w.Select(Control("?ALC:TAMOUNT3"));
        return bruma::kLevelBenign;
    }
    rules::AllocationRow row;
    row.line = rules::BufferedLineKey();
    // Names the allocation to rewrite when changing.
    row.no = alc_entry_.row_no;
    row.schedule = alc_entry_.schedule;
    row.tr_date = CAT4.TrDate;
    row.entry_date = Date::Today();
    row.amount = alc_to_pay_;
    row.flag_column = 2;
    const rules::AllocationCheck check =
        alc_entry_.changing
            ? rules::ChangeAllocationAmount(row, ClipCopy(CAT4.SiteID.str()), CAT4.CATRSys)
            : rules::InsertAllocation(row, ClipCopy(CAT4.SiteID.str()), CAT4.CATRSys);
    // The voucher can become locked between the test at the top and this write. The entry has not
    // been cleared yet, so changing still selects the right refusal text.
    if (check.refusal == rules::AllocationRefusal::Locked) return refuse_locked();
    if (check.refusal != rules::AllocationRefusal::None) {
        // A driver failure carries its own message, shown untranslated; the other refusals are
        // turned into a translated text.
        const bool driver = check.refusal == rules::AllocationRefusal::Failed;
        Message(driver ? check.message : Translate(rules::RefusalText(check, false)),
                Translate(driver ? "File Error" : "Warning"),
                driver ? Icon::Stop : Icon::Exclamation);
        GlobalResponse = RequestCancelled;
        return bruma::kLevelBenign;
    }
    // Cleared after the write, because the row and the refusal texts depend on alc_entry_.
    ClearAllocationEntry();
    PMA.SchNo_ = 0;
    w.SetText(Control("?SAVE"), Translate("Save"));
    // Brings TotalAllocated and Unallocated up to date, which the button states below are decided
    // by.
    AllocationsChanged(true);
    // In copy mode the line's amount is derived from its allocations, so it is closed to typing.
    if (TabCopyMode()) {
        w.Enable("?CLEAR");
        w.Disable("?CAT2:AMOUNT");
    } else {
        if (TotalAllocated > Decimal()) {
            w.Enable("?DELETE");
            w.Disable("?CAT2:AMOUNT");
        }
        // A line of 100 with 60 allocated has 40 left, so the buttons stay open and the lookup
        // starts again. With nothing left both are disabled.
        if (!Unallocated.IsZero()) {
            w.Enable("?SAVE");
            w.Enable("?CLEAR");
            // The schedule lookup opens again for the next allocation.
            Post(kEventAccepted, Control("?CALLLOOKUP:2"));
        } else {
            w.Disable("?SAVE");
            w.Disable("?CLEAR");
        }
    }
    EmbeddedList(0).ResetQueue();
    w.Display();
    return bruma::kLevelBenign;
}

// The pending input is taken in first so that it is wiped together with the rest. Where the form
// keeps its schedule, the entry is put back after the clearing, without the change flag, and a
// following Save can allocate to the same schedule.
void VoucherLineForm::TabClear() {
    Update();
    if (decl_.allocation_tab.clear_keeps_schedule) {
        const rules::AllocationEntry kept = alc_entry_;
        ClearAllocationEntry();
        alc_entry_ = kept;
        alc_entry_.changing = false;
    } else {
        ClearAllocationEntry();
    }
    window()->Enable("?CALLLOOKUP:2");
    window()->SetText(Control("?SAVE"), Translate("Save"));
    window()->Display();
}

// Common end of a tab Save and of the list's update call. Pass false after a cancelled call:
// totals, the frozen state and the cost-centre tab are still refreshed, but the line's amounts
// stay.
void VoucherLineForm::AllocationsChanged(bool completed) {
    ComputeAllocationTotals();
    // Copy mode: after a completed change the line's amounts follow its allocations, written
    // by the form (its row stays the one completion compares); a locked voucher keeps its line.
    if (completed && TabCopyMode() && ReadHeaderAgain() && !VoucherLocked()) {
        const std::optional<vouchers::LineAmountSet> follow = rules::FollowAllocations(
            TotalAllocated, vouchers::LineRates{CAT2.XRRateAcc, CAT2.XRRateCA, CAT4.XRStdRate});
        // No amounts come back when a rate needed for them is zero; the user is told and the line
        // keeps its old ones.
        if (!follow) {
            rules::TellCopyResult({rules::CopyOutcome::ZeroRate, {}});
        } else {
            // The four amounts are replaced as a set, so the line does not mix values from
            // different totals.
            CAT2.Amount = follow->amount;
            CAT2.AmountCA = follow->amount_ca;
            CAT2.Amount1 = follow->amount1;
            CAT2.Amount2 = follow->amount2;
            WriteRowNow();
            // The totals are taken again because the line's amount has changed since the first
            // calculation, and Unallocated depends on it.
            ComputeAllocationTotals();
        }
    }
    FreezeAllocatedLine();
    RefreshCostCentreTab();
    window()->Display();
}

// Runs the allocation form for the list's Insert, Change and Delete and brings the tab in line
// with the outcome. Without a registered form the request is cancelled and nothing else happens.
int VoucherLineForm::AllocationListUpdate(int request) {
    const rules::AllocationFormProcedure form = rules::AllocationFormCall();
    if (!form) {
        GlobalResponse = RequestCancelled;
        return RequestCancelled;
    }
    // The form receives Unallocated as its argument, so it is recalculated just before the call.
    ComputeAllocationTotals();
    GlobalRequest = request;
    form(Unallocated);
    // The response is saved because the steps that follow can store the line and may set the
    // global again; it is put back before returning.
    const int response = GlobalResponse;
    // The cast is unchecked: the form's first embedded list must be an AllocationTabList.
    if (request == ChangeRecord && response == RequestCompleted)
        static_cast<vouchers::AllocationTabList&>(EmbeddedList(0)).ReloadKeepingRow();
    // The entry group may still hold the deleted allocation, and a Save from it would address a
    // row that is gone.
    if (request == DeleteRecord && response == RequestCompleted) {
        ClearAllocationEntry();
        PMA.SchNo_ = 0;
        window()->Enable("?CALLLOOKUP:2");
    }
    AllocationsChanged(response == RequestCompleted);
    Post(kEventNewSelection, Control("?LIST"));
    GlobalResponse = response;
    return response;
}

// The guard behind the list's Delete. It reads the header again so that an approval given
// meanwhile is noticed, and it refuses with a message both when the header cannot be read and when
// the voucher is locked.
bool VoucherLineForm::AllocationDeleteAllowed() {
    if (!ReadHeaderAgain()) {
        Message(Translate("The voucher of this line cannot be read."), Translate("Warning"),
                Icon::Stop);
        return false;
    }
    if (VoucherLocked()) {
        Message(Translate(" Cannot delete detail from approved transaction."), Translate("Warning"),
                Icon::Exclamation);
        return false;
    }
    return true;
}

}  // namespace cb::templates
