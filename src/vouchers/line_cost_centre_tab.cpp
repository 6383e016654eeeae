// The cost-centre tab's steps. Every refusal leaves the entry as it was (or with the previous
// value restored) and writes nothing.
#include "vouchers/line_cost_centre_tab.h"

#include "common/header_forms.h"
#include "common/rights.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/tables/ca_contra.h"
#include "platform/bruma/tables/ca_voucher_views.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/bruma/tables/gl.h"
#include "platform/bruma/tables/gl_journal.h"
#include "platform/bruma/tables/qy_periods.h"
#include "platform/runtime/event.h"
#include "platform/runtime/message.h"
#include "platform/runtime/text.h"
#include "vouchers/cost_centre_split.h"
#include "vouchers/line_rules.h"

namespace cb::vouchers {

using bruma::kLevelBenign;
using bruma::kLevelNotify;

namespace {

const Decimal kHundred = Decimal::FromInt(100);

// Lets negative lines be compared by size with the same tests as positive ones.
Decimal Magnitude(Decimal d) {
    return d.Sign() < 0 ? -d : d;
}

// Taken from the line buffer at each call, so CAT2 must hold the line being edited whenever
// totals, work rows or the list are handled.
SplitLine LineOfBuffer() {
    return {CAT2.SiteID.str(), CAT2.CATRSys, CAT2.CA_DetSys};
}

// A window of the cost-centre floor by its name; false when none is registered.
bool Open(std::string_view name) {
    // The window runs to its end inside this call. A true result says that it ran, not that the
    // user completed it, so the pick steps test GlobalResponse as well.
    const auto window = ListWindow(name);
    if (!window) return false;
    window();
    return true;
}

}  // namespace

LineCostCentreTab::LineCostCentreTab(CostCentreTabHost host) : host_(std::move(host)) {}

// Gives 0 while the form has no window, a value Accepted turns away before it compares any
// control.
int LineCostCentreTab::Control(std::string_view name) const {
    cb::Window* w = host_.form.window();
    return w != nullptr ? w->Number(std::string(name)) : 0;
}

// The two missing cases differ: with no rights available at all everything is permitted, but a
// right whose name is not in the list is denied. Slots count from 1.
bool LineCostCentreTab::HasRight(std::string_view name) const {
    const WindowRights* rights = host_.rights ? host_.rights() : nullptr;
    if (rights == nullptr) return true;
    for (int slot = 1; slot <= kRightsSlots; ++slot) {
        if (rights->List().Name(slot) == name) return rights->Has(RightBit(slot));
    }
    return false;
}

// Read from the tables at each call and not cached, so a lock set meanwhile is seen by the next
// test.
std::optional<SplitVoucherState> LineCostCentreTab::ReadState() {
    return ReadSplitState(CAT4.PeriodID);
}

// A state that cannot be read counts as locked. Save and Delete are judged by this test.
bool LineCostCentreTab::Locked() {
    const std::optional<SplitVoucherState> s = ReadState();
    return !s || SplitLocked(*s);
}

// Decides how buttons look. With buttons_ignore_posted a posted voucher does not lock them, though
// an approved, void or approval-begun one does; Save still applies the stricter Locked.
bool LineCostCentreTab::ButtonsLocked(const std::optional<SplitVoucherState>& s) const {
    if (!s) return true;
    if (!host_.buttons_ignore_posted) return SplitLocked(*s);
    return s->approved || s->void_ || s->approval_begun;
}

// An empty result hands the event back as not belonging to the tab. A refused percentage or amount
// gives the notify level, the other handled controls the benign one. The input is taken in with
// Update before values are used.
std::optional<int> LineCostCentreTab::Accepted(int field) {
    if (field == 0 || host_.form.window() == nullptr) return std::nullopt;
    cb::Window& w = W();
    auto is = [&](const char* name) { return field == Control(name); };
    if (is("?LOC:USETPL")) {
        host_.form.Update();
        for (const char* c : {"?LOC:TPL:PROMPT", "?LOC:TPL", "?CALLLOOKUP:6"})
            host_.use_template != 0 ? w.Unhide(c) : w.Hide(c);
        w.Display();
    } else if (is("?LOC:TPL")) {
        host_.form.Update();
        // A template that was not applied is wiped from the field, so the id left showing is one
        // that took effect.
        if (ApplyCostCentreTemplate(host_.template_id) != TemplateOutcome::Applied)
            host_.template_id.clear();
        // Applying a template can change the group's rows, so totals and list are both read again.
        ShowCostCentreTotals();
        if (host_.restart_list) host_.restart_list();
        host_.form.Reset(1);
    } else if (is("?CALLLOOKUP:6")) {
        host_.form.Update();
        QYC5.TemplateID = ClipCopy(host_.template_id);
        GLC7.COAID = CAT2.COAID;
        host_.form.Post(cb::kEventAccepted, Control("?LOC:TPL"));
        GlobalRequest = bruma::SelectRecord;
        // The id is replaced after a completed pick; after a cancelled one, or with no such
        // window, the field keeps what it had.
        if (Open("MT_CostCenterTemplate") && GlobalResponse == bruma::RequestCompleted)
            host_.template_id = ClipCopy(QYC5.TemplateID.str());
        host_.form.Reset(1);
    } else if (is("?CCI:CC_ID")) {
        host_.form.Update();
        GLC8.CC_No = static_cast<std::int32_t>(host_.group);
        GLC8.CC_ID = ClipCopy(host_.id);
        // An empty, unknown or closed cost centre empties the id and description without a
        // message. Save then stops at the empty id.
        if (ClipCopy(host_.id).empty() ||
            Access::GLCOSTCENTER.GetByKey(GLCOSTCENTER_Record::KEY1) != 0 || GLC8.Closed != 0) {
            host_.id.clear();
            host_.description.clear();
        } else {
            host_.description = ClipCopy(GLC8.Description.str());
        }
        w.Display();
    } else if (field == Control(host_.id_button)) {
        host_.form.Update();
        // The chosen group is placed in the shared buffers because the window is called without
        // arguments.
        GLO.CC_No = static_cast<std::int32_t>(host_.group);
        GLC8.CC_No = GLO.CC_No;
        GLC8.CC_ID = ClipCopy(host_.id);
        host_.form.Post(cb::kEventAccepted, Control("?CCI:CC_ID"));
        GlobalRequest = bruma::SelectRecord;
        if (Open("MT_CostCenterList") && GlobalResponse == bruma::RequestCompleted)
            host_.id = ClipCopy(GLC8.CC_ID.str());
        host_.form.Reset(1);
    } else if (is("?CCI:PCT_")) {
        host_.form.Update();
        ShowPercentEntry();
        w.Display();
    } else if (is("?CCI:PCT")) {
        host_.form.Update();
        // The room was worked out by Clear or RowChosen. A value beyond it is replaced by the last
        // accepted one, and the amounts still match that older value.
        if (!FitsRoom(host_.pct, room_.pct)) {
            Refuse("?CCI:PCT");
            host_.pct = previous_pct_;
            w.Display();
            return kLevelNotify;
        }
        const LineAmountSet line{CAT2.Amount, CAT2.AmountCA, CAT2.Amount1, CAT2.Amount2};
        // The line's four amounts are shared out by the percentage: 25 percent of a line of 200 is
        // 50. When no share can be formed, amounts and remembered values stay as they were.
        if (const std::optional<CostCentreShare> share = PercentShare(host_.pct, line)) {
            host_.amount = share->amounts.amount;
            host_.amount1 = share->amounts.amount1;
            host_.amount2 = share->amounts.amount2;
            amount_ca_ = share->amounts.amount_ca;
            // Both remembered values move together, since an entry in either field sets the other.
            previous_pct_ = host_.pct;
            previous_amount_ = host_.amount;
        }
        w.Display();
    } else if (is("?CCI:AMOUNT")) {
        host_.form.Update();
        if (!FitsRoom(host_.amount, room_.amount)) {
            Refuse("?CCI:AMOUNT");
            host_.amount = previous_amount_;
            w.Display();
            return kLevelNotify;
        }
        const LineAmountSet line{CAT2.Amount, CAT2.AmountCA, CAT2.Amount1, CAT2.Amount2};
        const LineRates rates{CAT2.XRRateAcc, CAT2.XRRateCA, CAT4.XRStdRate};
        // The reverse of the percentage step: the typed amount sets the percentage, and the line's
        // rates are passed for its counterparts in the other currencies.
        if (const auto share = AmountShare(host_.amount, line, rates)) {
            host_.pct = share->pct;
            host_.amount1 = share->amounts.amount1;
            host_.amount2 = share->amounts.amount2;
            amount_ca_ = share->amounts.amount_ca;
            previous_pct_ = host_.pct;
            previous_amount_ = host_.amount;
        }
        w.Display();
    } else if (is("?SAVE:2")) {
        Save();
    } else if (is("?CLEAR:2")) {
        host_.form.Update();
        Clear();
    } else if (is("?SHOWALL")) {
        // The chooser's rows of this line and group are made again; another group's stay.
        const SplitLine line = LineOfBuffer();
        // The work rows are prepared before the chooser opens, and the line's key and the group
        // are left in the shared buffers, since the window takes no arguments.
        const auto group = static_cast<std::int32_t>(host_.group);
        PrepareShowAllWorkRows(line, group);
        host_.form.Update();
        CATC.SiteID = line.site;
        CATC.CATRSys = line.sys;
        CATC.CA_DetSys = line.line;
        vCC.cc_no = group;
        Open("MT_CostCenterShowAll");
        w.Display();
        // The chooser can change the group's rows, so totals, buttons and list are refreshed
        // whatever its response was.
        ShowCostCentreTotals();
        if (host_.restart_list) host_.restart_list();
        host_.form.Reset(1);
    } else {
        return std::nullopt;
    }
    return kLevelBenign;
}

// Serves percentages and amounts alike. It tells the user and moves the cursor; restoring an
// earlier value is the caller's part.
void LineCostCentreTab::Refuse(const char* control) {
    Message(host_.form.Translate("Total Percentage is more than 100%"),
            host_.form.Translate("Warning"), Icon::Information);
    W().Select(control);
}

// Keeps one of the two fields open for typing. A flag of 1 shows the percentage and closes the
// amount; other values hide the percentage and open the amount.
void LineCostCentreTab::ShowPercentEntry() {
    cb::Window& w = W();
    if (host_.pct_flag == 1) {
        w.Unhide("?CCI:PCT:PROMPT");
        w.Unhide("?CCI:PCT");
        w.Enable("?CCI:PCT");
        w.Disable("?CCI:AMOUNT");
    } else {
        w.Hide("?CCI:PCT:PROMPT");
        w.Hide("?CCI:PCT");
        w.Disable("?CCI:PCT");
        w.Enable("?CCI:AMOUNT");
    }
}

// Stores the group's totals in the host, even without a window, and then sets the buttons from
// them. The room is not updated here: Clear and RowChosen derive it from these totals afterwards.
void LineCostCentreTab::ShowCostCentreTotals() {
    const std::optional<GroupTotals> totals =
        ReadGroupTotals(LineOfBuffer(), static_cast<std::int32_t>(host_.group));
    host_.total_pct = totals ? totals->pct : Decimal();
    host_.total_amount = totals ? totals->amount : Decimal();
    if (host_.form.window() == nullptr) return;
    W().Display("?LOC:TPCT");
    W().Display("?LOC:TAMOUNT");
    SetCostCentreButtons();
}

// A group at 100 percent or more, or a locked voucher, closes Insert. Save is touched in that case
// only while its caption is "Save", so a row chosen from a full group can still be changed as
// RowChosen allowed.
void LineCostCentreTab::SetCostCentreButtons() {
    cb::Window& w = W();
    if (host_.total_pct >= kHundred || ButtonsLocked(ReadState())) {
        w.Disable("?INSERT:2");
        const ControlState* save = w.Control(Control("?SAVE:2"));
        // The caption doubles as the tab's mode and is compared as plain text, so it has to be set
        // untranslated, as Clear and RowChosen do.
        if (save != nullptr && save->text == "Save") {
            const bool free_changed =
                host_.free_line_account_changed && host_.free_line_account_changed();
            free_changed ? w.Enable("?SAVE:2") : w.Disable("?SAVE:2");
        }
    } else {
        w.Enable("?INSERT:2");
        w.Enable("?SAVE:2");
    }
}

// While the form is accepting all of its fields the entry is spared, because clearing it then
// would throw away what the user typed.
void LineCostCentreTab::GroupChosen() {
    ShowCostCentreTotals();
    if (!host_.form.AcceptAll()) Clear();
    GLO.CC_No = static_cast<std::int32_t>(host_.group);
}

// Takes a stored share into the entry. The line's part of the key comes from CAT2, while the group
// and cost centre must already be in CATC. If the row cannot be read, the entry stays as it is.
void LineCostCentreTab::RowChosen() {
    if (host_.totals_on_row_chosen) ShowCostCentreTotals();
    CATC.SiteID = CAT2.SiteID.str();
    CATC.CATRSys = CAT2.CATRSys;
    CATC.CA_DetSys = CAT2.CA_DetSys;
    if (Access::CATRCCDTL.GetByKey(CATRCCDTL_Record::CATRCCDTL) != 0) return;
    host_.id = ClipCopy(CATC.CC_ID.str());
    // The user may pick another cost centre for the row; Save needs the former id to find the
    // stored row.
    id_at_choosing_ = host_.id;
    GLC8.CC_No = CATC.CC_No;
    GLC8.CC_ID = CATC.CC_ID.str();
    host_.description = Access::GLCOSTCENTER.GetByKey(GLCOSTCENTER_Record::KEY1) == 0
                            ? ClipCopy(GLC8.Description.str())
                            : std::string();
    host_.pct_flag = CATC.Pct_;
    // The stored values are also the ones to go back to when the first edit is refused.
    host_.pct = previous_pct_ = CATC.Pct;
    host_.amount = previous_amount_ = CATC.Amount;
    host_.amount1 = CATC.Amount1;
    host_.amount2 = CATC.Amount2;
    // Held in the tab and not in the host, and written back by Save.
    amount_ca_ = CATC.AmountCA;
    cb::Window& w = W();
    w.SetText(Control("?SAVE:2"), "Change");
    const std::optional<SplitVoucherState> s = ReadState();
    // The period test differs too: with buttons_ignore_posted statuses 1 and 2 close the button,
    // otherwise anything but 0 does. A status of 3 would pass the first test and fail the second.
    const bool open = !ButtonsLocked(s) &&
                      (host_.buttons_ignore_posted ? s->period_status != 1 && s->period_status != 2
                                                   : s->period_status == 0);
    const bool free_changed = host_.free_line_account_changed && host_.free_line_account_changed();
    open || free_changed ? w.Enable("?SAVE:2") : w.Disable("?SAVE:2");
    // The row's own share is passed along so that it does not count against itself: in a group at
    // 80 percent, a row holding 30 may grow to 50.
    room_ = RoomOfGroup(CAT2.Amount, GroupTotals{host_.total_pct, host_.total_amount},
                        RowShare{CATC.Pct, CATC.Amount});
    ShowPercentEntry();
    w.Display();
}

// Returns the entry to a new row entered by amount. The caption is set before the totals because
// the button step reads it, and the room is worked out after them because it uses them.
void LineCostCentreTab::Clear() {
    host_.id.clear();
    host_.description.clear();
    host_.pct_flag = 0;
    host_.pct = previous_pct_ = Decimal();
    host_.amount = previous_amount_ = Decimal();
    host_.amount1 = host_.amount2 = amount_ca_ = Decimal();
    id_at_choosing_.clear();
    cb::Window& w = W();
    w.SetText(Control("?SAVE:2"), "Save");
    ShowPercentEntry();
    ShowCostCentreTotals();
    room_ = RoomOfGroup(CAT2.Amount, GroupTotals{host_.total_pct, host_.total_amount});
    w.Display();
}

// Stores the entry as a new or changed share. A refusal returns before any write, with the entry
// still on screen for correction.
void LineCostCentreTab::Save() {
    cb::Window& w = W();
    host_.form.Update();
    // 1. The row as it was chosen (a new one is not found).
    CATC.SiteID = CAT2.SiteID.str();
    CATC.CATRSys = CAT2.CATRSys;
    CATC.CA_DetSys = CAT2.CA_DetSys;
    CATC.CC_No = static_cast<std::int32_t>(host_.group);
    CATC.CC_ID = id_at_choosing_;
    // The caption tells a change from a new row.
    const bool change =
        w.Control(Control("?SAVE:2")) != nullptr && w.Control(Control("?SAVE:2"))->text == "Change";
    // The stored row is looked up under the id it had when chosen. The read fills CATC, so the
    // entry has to be copied over it afterwards; done the other way round, the typed values would
    // be lost.
    const bool found = change && Access::CATRCCDTL.GetByKey(CATRCCDTL_Record::CATRCCDTL) == 0;
    // 2. The entry into the row.
    CATC.CC_ID = ClipCopy(host_.id);
    CATC.Pct_ = static_cast<std::int16_t>(host_.pct_flag);
    CATC.Pct = host_.pct;
    CATC.Amount = host_.amount;
    CATC.Amount1 = host_.amount1;
    CATC.Amount2 = host_.amount2;
    CATC.AmountCA = amount_ca_;
    // 3.-4. A cost centre, a list, and a share within the room.
    if (ClipCopy(host_.id).empty()) {
        w.Select("?CCI:CC_ID");
        return;
    }
    if (ClipCopy(CAT2.ListID.str()).empty()) {
        w.Select("?CAT2:LISTID");
        return;
    }
    // The value tested is the one the user can type in, the percentage for a flag of 1 and the
    // amount otherwise. Zero is not a share and sends the cursor back.
    const bool by_pct = host_.pct_flag == 1;
    const char* control = by_pct ? "?CCI:PCT" : "?CCI:AMOUNT";
    const Decimal value = by_pct ? host_.pct : host_.amount;
    if (value.IsZero()) {
        w.Select(control);
        return;
    }
    // Tested again here because a value can reach Save without having passed its field's own
    // check.
    if (!FitsRoom(value, by_pct ? room_.pct : room_.amount)) {
        Refuse(control);
        return;
    }
    // 5. The group's stored total with this amount beyond the line.
    const SplitLine line = LineOfBuffer();
    // The stored total is read anew, since the room dates from the last clearing or row choice.
    // For a new row on a line of -100 with -60 stored, an entry of -50 makes 110 by size and is
    // refused.
    if (const std::optional<GroupTotals> t =
            ReadGroupTotals(line, static_cast<std::int32_t>(host_.group))) {
        const Decimal total = change ? Magnitude(t->amount) - Magnitude(host_.amount)
                                     : Magnitude(t->amount) + Magnitude(host_.amount);
        if (total > Magnitude(CAT2.Amount)) {
            Refuse("?CCI:PCT");
            return;
        }
    }
    // 6. A locked voucher's rows change only for a free line whose account was changed.
    const bool free_changed = host_.free_line_account_changed && host_.free_line_account_changed();
    // The lock is read at the last moment before the write, so an approval given during the entry
    // still counts.
    if (Locked() && !free_changed) {
        Message(host_.form.Translate(host_.locked_save_refusal), host_.form.Translate("Warning"),
                Icon::Exclamation);
        return;
    }
    // A row found under its former id is rewritten, cost centre included; otherwise a new one is
    // added.
    const int rv = found ? Access::CATRCCDTL.PutRow() : Access::CATRCCDTL.AddRow();
    if (rv != 0) return;  // the file manager reported it
    // 7. The list on the group again, the entry emptied.
    if (host_.restart_list) host_.restart_list();
    // Also refreshes totals, buttons and room, so the next entry is measured with the stored row
    // included.
    Clear();
}

void LineCostCentreTab::ClearShowAllWorkRows() {
    // The qualified name is needed: unqualified, the call would find this method itself.
    cb::vouchers::ClearShowAllWorkRows(LineOfBuffer(), static_cast<std::int32_t>(host_.group));
}

// Opens the entry controls after the line's account was changed and remembers the grant in
// granted_, which CallRowForm hands on to the row form with each later call.
void LineCostCentreTab::OpenForChangedAccount() {
    cb::Window& w = W();
    for (const char* c :
         {"?LOC:USETPL", "?LOC:TPL", "?CALLLOOKUP:6", "?CCI:CC_ID", "?CCI:PCT_", "?CCI:PCT",
          "?CCI:AMOUNT", "?SAVE:2", "?CLEAR:2", "?DELETE:2", "?SHOWALL", "?COSTCENTERDTL"})
        w.Enable(c);
    w.Enable(host_.id_button);
    granted_ = true;
    Glo.CCEditAllowed = 1;
}

bool LineCostCentreTab::InsertAllowed() {
    return HasRight("CC Insert");
}

bool LineCostCentreTab::ChangeAllowed() {
    return HasRight("CC Change");
}

// A missing right refuses without a message, a locked voucher with one. As in Save, a free line
// whose account was changed passes the lock.
bool LineCostCentreTab::DeleteAllowed() {
    if (!HasRight("CC Delete")) return false;
    const bool free_changed = host_.free_line_account_changed && host_.free_line_account_changed();
    if (Locked() && !free_changed) {
        Message(host_.form.Translate(" Cannot delete detail from approved transaction."),
                host_.form.Translate("Warning"), Icon::Exclamation);
        return false;
    }
    return true;
}

// Opens the form of a single row for the list. Its inputs travel through shared buffers and
// globals, so they are set right before the call and the permission is withdrawn right after it.
void LineCostCentreTab::CallRowForm() {
    // Kept aside because the reads before the call could change the global; it is set again just
    // before the window opens.
    const int request = GlobalRequest;
    const auto group = static_cast<std::int32_t>(host_.group);
    vCC.coaid = CAT2.COAID;
    vCC.cc_no = group;
    ReadGroupTotals(LineOfBuffer(), group);
    // A new row gets the line's key and the group in advance, as the list has no row to take them
    // from.
    if (request == bruma::InsertRecord) {
        CATC.SiteID = CAT2.SiteID.str();
        CATC.CATRSys = CAT2.CATRSys;
        CATC.CA_DetSys = CAT2.CA_DetSys;
        CATC.CC_No = group;
    }
    // The permission this form granted goes to this call of the row form only.
    Glo.CCEditAllowed = granted_ ? 1 : 0;
    GlobalRequest = request;
    // With no such window registered the call counts as cancelled, so an old response is not taken
    // for this one.
    if (!Open("MT_CostCenterForm")) GlobalResponse = bruma::RequestCancelled;
    Glo.CCEditAllowed = 0;
    ShowCostCentreTotals();
    // After a delete request the entry may still describe the row that was removed, so it is
    // emptied, except while the form is accepting all of its fields.
    if (request == bruma::DeleteRecord && !host_.form.AcceptAll()) Clear();
}

namespace {

// Passes the list's permission questions on to the tab, so rights and locks are decided in one
// place.
class CostCentreRows : public templates::SqlList {
  public:
    explicit CostCentreRows(LineCostCentreTab& tab) : tab_(tab) {}

  protected:
    bool InsertGuard() override { return tab_.InsertAllowed(); }
    bool ChangeGuard() override { return tab_.ChangeAllowed(); }
    bool DeleteGuard() override { return tab_.DeleteAllowed(); }

  private:
    // Held by reference, so the tab has to outlive the list.
    LineCostCentreTab& tab_;
};

}  // namespace

// The caller owns the list and must destroy it before the tab it was made for.
std::unique_ptr<templates::SqlList> CostCentreRowsList(LineCostCentreTab& tab) {
    return std::make_unique<CostCentreRows>(tab);
}

}  // namespace cb::vouchers
