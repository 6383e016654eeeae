// The voucher list template: the list definition every voucher list shares, the period
// guard, the button states of the selected row, the row refresh after an action, and the
// actions themselves (approve, post, unpost, void, print, remark, number). Every value that
// enters SQL text goes through the quoting helpers; a check whose query fails refuses.
#include "vouchers/voucher_list_window.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <functional>
#include <optional>
#include <tuple>

#include "approval/mt_posting.h"
#include "common/header_forms.h"
#include "common/print_report.h"
#include "common/voucher_change_rules.h"
#include "platform/access/access.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/settings.h"
#include "platform/bruma/tables/ca_types.h"
#include "platform/bruma/tables/ca_voucher_views.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/bruma/tables/dummytotals.h"
#include "platform/bruma/tables/gl.h"
#include "platform/bruma/tables/gl_journal.h"
#include "platform/bruma/tables/qy_approval.h"
#include "platform/bruma/tables/qy_periods.h"
#include "platform/bruma/tables/qy_setup.h"
#include "platform/bruma/tables/rp_invoices.h"
#include "platform/bruma/voucher_library.h"
#include "platform/db/connection.h"
#include "platform/db/quote.h"
#include "platform/db/routines.h"
#include "platform/report/report_files.h"
#include "platform/report/report_object.h"
#include "platform/runtime/date_time.h"
#include "platform/runtime/event.h"
#include "platform/runtime/message.h"
#include "platform/runtime/text.h"
#include "vouchers/header_approval.h"
#include "vouchers/header_fields.h"
#include "vouchers/mt_change_no.h"
#include "vouchers/mt_change_remark.h"

namespace cb::templates {

using namespace cb::bruma;
using cb::db::SqlInt;
using cb::db::SqlText;
using cb::vouchers::StoredStateStops;
using cb::vouchers::TellRefusal;
using cb::vouchers::VoucherAction;

namespace {

constexpr int kSupervisor = 3;

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// One number from the carrier; nullopt when the statement failed (its message was shown).
std::optional<std::int64_t> AskNumber(const std::string& sql, SqlReaction reaction) {
    SqlCarrierView view(kSlotInt, 0, SqlReaction::FileError);
    if (view.Run(sql, reaction) != 0) return std::nullopt;
    view.Next();
    return DUM.IntSlot;
}

std::optional<std::string> AskText(const std::string& sql, SqlReaction reaction) {
    SqlCarrierView view(kSlotText, 0, SqlReaction::FileError);
    if (view.Run(sql, reaction) != 0) return std::nullopt;
    view.Next();
    return DUM.TextSlot.str();
}

// The login's approval step of a voucher.
struct Step {
    int number = 0;
    int group = 0;
    bool approved = false;
};

// The voucher's approval rows as the list reads them with each row, in one value (one index
// seek per row): the lowest bit says whether any step is approved (GETDETAILAPPROVED), the
// rest is the login's step of lowest number as number * 512 + group * 2 + approved, or -1
// when the login has none. The rows' columns are small numbers (a step number of at most
// 32767, a group of at most 255), so the packing is exact.
std::string ApprovalValueSql(const std::string& login) {
    return "(select coalesce(min(case when a.ApproverID = " + login +
           " then a.ApproverNo * 512 + coalesce(a.GroupNo, 0) * 2 + case when "
           "coalesce(a.Approved, 0) = 0 then 0 else 1 end end), -1) * 2 + coalesce(max(case when "
           "a.Approved = 1 then 1 else 0 end), 0) from DBA.CATRHDRAPPROVAL a where a.SiteID = "
           "CAT4.\"SiteID\" and a.CATRSys = CAT4.\"CATRSys\")";
}

struct RowApproval {
    std::optional<Step> own;
    bool any_approved = false;
};

std::optional<RowApproval> DecodeApproval(const cb::db::SqlValue* value) {
    const auto packed = value ? cb::db::WholeNumber(*value) : std::nullopt;
    if (!packed) return std::nullopt;
    RowApproval out;
    out.any_approved = *packed % 2 != 0;
    const std::int64_t own = (*packed - (out.any_approved ? 1 : 0)) / 2;
    if (own >= 0)
        out.own = Step{static_cast<int>(own / 512), static_cast<int>(own / 2 % 256), own % 2 != 0};
    return out;
}

void Warn(std::string_view text, cb::Icon icon, std::string_view caption = "Warning") {
    cb::Message(text, caption, icon);
}

// The current period's row as the thread's lists read it last, with the change stamp it was
// read at (0: none kept).
struct KeptPeriod {
    QYPERIOD_Record row{};
    bool found = false;
    std::uint64_t stamp = 0;
};
thread_local KeptPeriod kept_period;

// The change stamp as the thread's lists last saw it and the first user action it was seen in:
// a list opened later that finds the same value knows that nothing changed since that action's
// question, though it has no answer of its own before.
struct SeenStamp {
    std::uint64_t stamp = 0;
    std::uint64_t since = 0;
};
thread_local SeenStamp seen_stamp;

// GETDETAILAPPROVED of the voucher the buffers held last when a list took its buttons from its
// row, with the change stamp under which the answer holds (0: none kept). A list opened on
// those buffers asks it of the voucher before its first page.
struct KeptDetail {
    std::string site;
    std::int64_t sys = 0;
    bool approved = false;
    std::uint64_t stamp = 0;
};
thread_local KeptDetail kept_detail;

}  // namespace

// The list object: the row icons, the no-rows flag, and the header form behind Insert,
// Change and Delete with the delete stamp around it.
class VoucherListWindow::VoucherRows : public SqlList {
  public:
    explicit VoucherRows(VoucherListWindow& owner) : owner_(owner) {}

    int CallUpdate(int request) override {
        const auto form = HeaderForm(owner_.voucher_.header_form);
        if (!form) {
            cb::Message("The voucher form is not available yet.", "Information",
                        cb::Icon::Information);
            GlobalResponse = RequestCancelled;
            return RequestCancelled;
        }
        // The row the list shows selected afterwards gets the buttons of its own state.
        if (request != DeleteRecord) {
            const int rv = SqlList::CallUpdate(request);
            owner_.Post(kEventNewSelection, owner_.Control("?LIST"));
            return rv;
        }
        // The delete stamp names who asked for the delete; a delete the form refused or the
        // user cancelled must not leave it behind.
        const std::string site = CAT4.SiteID.str();
        const std::int64_t sys = CAT4.CATRSys;
        std::optional<std::string> before;
        auto& stamp =
            owner_.voucher_.delete_stamps_change_login ? CAT4.ChangeLoginID : CAT4.LastLoginID;
        if (Access::CATRHDR.GetByKey(CATRHDR_Record::KEY1) == 0) {
            before = stamp.str();
            stamp = GLO.CURRENTLOGIN.str();
            if (Access::CATRHDR.PutRow() != 0) return RequestCancelled;  // reported by the manager
        }
        const int rv = SqlList::CallUpdate(request);
        if (GlobalResponse != RequestCompleted && before) {
            CAT4.SiteID = site;
            CAT4.CATRSys = static_cast<std::int32_t>(sys);
            if (Access::CATRHDR.GetByKey(CATRHDR_Record::KEY1) == 0) {
                stamp = *before;
                Access::CATRHDR.PutRow();
            }
        }
        owner_.Post(kEventNewSelection, owner_.Control("?LIST"));
        return rv;
    }

  protected:
    void RowFlags(ListRow& row) override {
        // At most five icon columns, counted in place: no vector per row of a page.
        std::array<int, 5> icons{};
        std::size_t n = 0;
        const VoucherSlots& v = owner_.voucher_;
        if (v.reconcile_column) icons[n++] = v.reconcile_icon && CAT4.Reconciled != 0 ? 3 : 0;
        if (v.void_column) icons[n++] = CAT4.Void_ != 0 ? 2 : 0;
        icons[n++] = CAT4.Posted != 0 ? 3 : 0;
        icons[n++] = CAT4.Printed != 0 ? 1 : 0;
        icons[n++] = (v.approved_icon_nonzero ? CAT4.Approved != 0 : CAT4.Approved == 1) ? 3 : 0;
        if (row.cells.size() < n) return;
        for (std::size_t i = 0; i < n; ++i) {
            row.cells[i].icon = icons[i];
            row.cells[i].text.clear();
        }
    }
    void RecordsFound(bool any) override { owner_.no_rows_ = !any; }

  private:
    VoucherListWindow& owner_;
};

VoucherListWindow::VoucherListWindow(std::string procedure, std::string module, VoucherSlots slots)
    : SqlListWindow(std::move(procedure), std::move(module)), voucher_(std::move(slots)) {
    rows_ = new VoucherRows(*this);
    UseList(*rows_);
    // Between a move by the list's keys and the new selection it posts, the window applies the
    // rights' rule and the period guard: controls, the period's row and globals, none of the
    // list's tables. The row the move loaded is still in the buffers at the new selection.
    rows_->SetMoveLoadsOnce(true);
    OpenedTables = {&Relate::CATRHDR,          &Relate::CATRDTL,
                    &Relate::DUMMYTOTALS,      &Relate::QYPERIOD,
                    &Relate::GLTRHDR,          &Relate::RPTRANSHDR,
                    &Relate::RPPMTALLOCATION,  &Relate::CATRHDRAPPROVAL,
                    &Relate::QYAPPROVALSETDTL, &Relate::QY_PRINTBUTTONPARAMETER};
    Slots.prefix = "CAT4";
    Slots.select_fields.insert(Slots.select_fields.end(), {
                                                              {"CAT4:SiteID", "CAT4:KEY1"},
                                                              {"CAT4:CATRSys"},
                                                              {"CAT4:EntityID"},
                                                              {"CAT4:TrDate"},
                                                              {"CAT4:TrNo", "CAT4:TrNo_"},
                                                              {"CAT4:ManualRef", "CAT4:ManualRef_"},
                                                              {voucher_.amount_field},
                                                              {"CAT4:Reconciled"},
                                                              {"CAT4:Posted"},
                                                              {"CAT4:HdrRemarks"},
                                                              {"CAT4:Approved"},
                                                              {"CAT4:Printed"},
                                                              {"CAT4:Void_"},
                                                              {"vCS:Description_"},
                                                              {"CAT:TrType", "CAT:KEY1"},
                                                              {"GLC7:COAID", "GLC7:KEY1"},
                                                              {"GLC7:CurrencyID"},
                                                          });
    // The rate period is read with each voucher, after the header's own fields: the first
    // select field is the list's opening order, which stays the header's key (an index serves
    // it; an order by the joined period would sort every voucher of the kind in the period).
    if (voucher_.rate_period_relation) {
        const auto description =
            std::find_if(Slots.select_fields.begin(), Slots.select_fields.end(),
                         [](const auto& f) { return f.field == "vCS:Description_"; });
        Slots.select_fields.insert(description, {"QYX3:XRPeriod"});
    }
    // The columns in display order; the bank lists begin with the reconcile icon.
    std::vector<const char*> columns;
    if (voucher_.reconcile_column) columns.push_back("CAT4:Reconciled");
    if (voucher_.void_column) columns.push_back("CAT4:Void_");
    for (const char* c :
         {"CAT4:Posted", "CAT4:Printed", "CAT4:Approved", "CAT4:EntityID", "CAT4:SiteID",
          "CAT4:TrDate", "CAT4:TrNo", "CAT4:ManualRef", "vCS:Description_", "GLC7:CurrencyID",
          voucher_.amount_field.c_str(), "CAT4:HdrRemarks"}) {
        if (!voucher_.currency_amount_columns &&
            (std::string_view(c) == "GLC7:CurrencyID" || voucher_.amount_field == c))
            continue;
        columns.push_back(c);
    }
    for (std::size_t i = 0; i < columns.size(); ++i) {
        Slots.queue_fields.push_back({static_cast<int>(i + 1), columns[i]});
    }
    Slots.queue_fields.push_back({0, "CAT4:CATRSys"});
    amount_column_ = voucher_.currency_amount_columns ? static_cast<int>(columns.size()) - 1 : 0;
    if (voucher_.rate_period_relation) Slots.joins.push_back({"QYX3:KEY1", "CAT4:XRPeriod"});
    Slots.joins.insert(Slots.joins.end(), {{"vCS:KEY1", "CAT4:SiteID,CAT4:CATRSys"},
                                           {"CAT:KEY1", "CAT4:TrType"},
                                           {"GLC7:KEY1", "CAT:COAID"}});
    if (!voucher_.amount_join.empty())
        Slots.joins.push_back({voucher_.amount_join, voucher_.amount_join_on});
    Slots.sort_choices = {{"Entity ID", "CAT4:EntityID"},   {"Site ID", "CAT4:SiteID"},
                          {"Date", "CAT4:TrDate"},          {"No", "CAT4:TrNo"},
                          {"Manual Ref", "CAT4:ManualRef"}, {"Description", "vCS:Description_"},
                          {"Ccy", "GLC7:CurrencyID"},       {"Amount", voucher_.amount_field},
                          {"Remarks", "CAT4:HdrRemarks"}};
    if (!voucher_.currency_amount_columns) {
        std::erase_if(Slots.sort_choices, [](const auto& choice) {
            return choice.caption == "Ccy" || choice.caption == "Amount";
        });
    }
    Slots.update_form = [this] {
        if (const auto form = HeaderForm(voucher_.header_form)) form();
    };
    using cb::RightBit;
    using cb::RightEffect;
    const RightSlots& r = voucher_.right_slots;
    std::vector<cb::GovernedControl> governed;
    // A slot of 0: the list has no such right (nor, mostly, the control).
    for (const auto& [slot, control, effect] :
         std::initializer_list<std::tuple<int, std::string, RightEffect>>{
             {r.insert, "?INSERT", RightEffect::Disable},
             {r.change, "?CHANGE", RightEffect::Disable},
             {r.del, "?DELETE", RightEffect::Disable},
             {r.post, "?POSTED", RightEffect::Hide},
             {r.void_, "?VOID", RightEffect::Hide},
             {r.approve, "?APPROVE", RightEffect::Hide},
             {r.remarks, voucher_.remarks_control, RightEffect::Hide},
             {r.preview, "?PREVIEW", RightEffect::Hide},
             {r.reprint, "?GROUPREPRINT", RightEffect::Hide}}) {
        if (slot != 0) governed.push_back({RightBit(slot), control, effect});
    }
    if (r.create_bond != 0 && !voucher_.create_bond_control.empty()) {
        governed.push_back(
            {RightBit(r.create_bond), voucher_.create_bond_control, RightEffect::Hide});
    }
    if (r.void_bond != 0 && !voucher_.void_bond_control.empty()) {
        governed.push_back({RightBit(r.void_bond), voucher_.void_bond_control, RightEffect::Hide});
    }
    RightsSlot = cb::RightsDecl{voucher_.rights_name, voucher_.rights_list, std::move(governed)};
}

VoucherListWindow::~VoucherListWindow() {
    delete rows_;
}

void VoucherListWindow::BuildFilter(ListSlots& slots) {
    slots.global_filter =
        (voucher_.doc_type.empty() ? std::string()
                                   : "CAT4.DocType=" + SqlText(voucher_.doc_type) + " and ") +
        "CAT4.\"SiteID\">=" + SqlText(GLO.SITEID1.str()) +
        " and CAT4.\"SiteID\"<=" + SqlText(GLO.SITEID2.str()) +
        " and CAT4.\"EntityID\">=" + SqlText(GLO.ENTITY1.str()) +
        " and CAT4.\"EntityID\"<=" + SqlText(GLO.ENTITY2.str()) +
        " and CAT4.\"PeriodID\"=" + SqlInt(GLO.CURRENTPERIOD) +
        " and exists(select * from DBA.CATRTypeUsers where TRType=CAT4.\"TRType\" and LoginID=" +
        SqlText(GLO.CURRENTLOGIN.padded()) + ") and CAT.\"System_\"=" + SqlInt(tab_flag_);
}

void VoucherListWindow::OwnSetup() {
    // What the buttons of a new row ask besides its header, read with each row of a page (by
    // the voucher's key, for the page's rows only): its approval rows (ApprovalValueSql). A
    // row read in the user's current action then needs no read of its own.
    Slots.row_values = {ApprovalValueSql(SqlText(GLO.CURRENTLOGIN.str()))};
    if (RightsInForce() != nullptr) {
        RightsInForce()->reset_rule = [this](Window& w) {
            w.Unhide(Control("?GROUP1"));
            w.Hide(Control("?CHANGETRNO"));
        };
        RightsInForce()->apply_rule = [this](Window& w) { RightsRules(w); };
    }
    // 1.6 The period guard; 1.7 void and post before the first selection.
    PeriodGuard();
    if (!CAT4.SiteID.empty() && CAT4.Approved == 0 && CAT4.Posted == 0 && CAT4.Void_ == 0 &&
        !BufferDetailApproved()) {
        window()->Enable(Control("?VOID"));
        if (!voucher_.opening_keeps_post) window()->Disable(Control("?POSTED"));
    } else {
        window()->Disable(Control("?VOID"));
    }
    tab_flag_ = voucher_.fixed_tab < 0 ? 0 : voucher_.fixed_tab;
    // 1.9 The amount picture.
    if (amount_column_ != 0)
        window()->SetColumnPicture(Control("?LIST"), amount_column_, cb::AmountPicture());
    // 1.10
    if (cb::SupervisorLevel())
        window()->Unhide(Control("?CHANGETRNO"));
    else
        window()->Hide(Control("?CHANGETRNO"));
    // 1.11 The print and reprint labels, from one read of the report index; taken from the
    // index without a statement, which is asked only when the index cannot be read (it then
    // shows why).
    const report::ReportIndexReadOnce index;
    auto label = [](const std::string& id) {
        std::optional<std::string> text = report::ReportLabel(id);
        if (!text)
            text = AskText("Select DBA.QY_LabelReportID(" + SqlText(cb::Fixed(id, 32)) + ")",
                           SqlReaction::FileError);
        return text ? std::string(ClipText(*text, 12)) : std::string();
    };
    print_label_ = label(voucher_.report_id);
    window()->SetText(Control("?PRINT"), print_label_);
    reprint_label_ = label(voucher_.report_id + "R");
    window()->SetText(Control("?PRINT"), reprint_label_);
    // 1.12 The icon list.
    window()->SetIconList(Control("?LIST"), 1, "~print.ico");
    window()->SetIconList(Control("?LIST"), 2, "~wizcncl.ico");
    window()->SetIconList(Control("?LIST"), 3, "~yes3.ico");
    BondButtons();
}

int VoucherListWindow::Init() {
    const int rv = SqlListWindow::Init();
    if (rv == 0 && window() != nullptr) Post(kEventNewSelection, Control("?LIST"));
    return rv;
}

void VoucherListWindow::Closing() {
    report::CrystalReport().Reset();
    SqlListWindow::Closing();
}

void VoucherListWindow::RightsRules(Window& w) {
    const WindowRights* rights = RightsInForce();
    if (rights == nullptr) return;
    const bool supervisor = Supervisor();
    if (supervisor || (!rights->Has(cb::RightBit(voucher_.right_slots.restrict_change_no)) &&
                       Upper(ClipCopy(GLO.CURRENTUSERGROUP.str())) == "CHANGENO")) {
        w.Unhide(Id("?CHANGETRNO"));
    }
    print_allowed_ = rights->Has(cb::RightBit(voucher_.right_slots.print)) || supervisor;
    reprint_allowed_ = rights->Has(cb::RightBit(voucher_.right_slots.reprint)) || supervisor;
    if (print_allowed_ || reprint_allowed_)
        w.Unhide(Id("?GROUP1"));
    else
        w.Hide(Id("?GROUP1"));
    BondButtons();
}

// The button states, the rights' rule and the print button ask some twenty controls by name
// on every event, and a name is found by comparing it with each control's in turn (about a
// tenth of the window's work for a step past the page's edge). A control's number stays the
// same while the window is open: each name is looked up once, then found by its address
// among the few asked.
int VoucherListWindow::Id(std::string_view name) {
    const cb::Window* w = window();
    if (w != ids_window_) {
        ids_.clear();
        ids_window_ = w;
    }
    for (const auto& [n, id] : ids_)
        if (n.data() == name.data() && n.size() == name.size()) return id;
    const int id = Control(std::string(name));
    if (w != nullptr) ids_.emplace_back(name, id);
    return id;
}

// A surety bond button opens its window once that window is registered; until then it stays
// disabled and its tip says why.
void VoucherListWindow::BondButtons() {
    if (window() == nullptr) return;
    for (const auto& [control, procedure] :
         {std::pair{&voucher_.create_bond_control, &voucher_.create_bond_procedure},
          std::pair{&voucher_.void_bond_control, &voucher_.void_bond_procedure}}) {
        if (control->empty() || ListWindow(*procedure)) continue;
        const int id = Id(*control);
        window()->Disable(id);
        window()->SetTip(id, "The surety bond window is not available yet.");
    }
}

// The period guard runs on every event and the button states of a new row ask the period
// too: a Down key past the page's edge (the key, then the new selection the list posts) read
// the same row three times. The row is taken once per user action: every action of the user
// (a key, a click, a press, in this window or a form it opened) takes it anew before its
// events are handled, so a period closed meanwhile holds its buttons before the user's next
// press is taken, as before; only the events the window posts to itself in the wake of one
// action share that action's row. Taken anew, it is read again only when the connection's
// change stamp says the database may have changed since the last read (by anyone).
bool VoucherListWindow::ReadPeriod() {
    const std::uint64_t turn = cb::Window::UserActions();
    const bool same_period = period_row_.PeriodID == GLO.CURRENTPERIOD;
    if (period_turn_ == turn && same_period) {
        QYP = period_row_;
        return period_found_;
    }
    const std::uint64_t stamp = ActionStamp();
    if (same_period && period_stamp_ != 0 && period_stamp_ == stamp) {
        period_turn_ = turn;
        QYP = period_row_;
        return period_found_;
    }
    // A list opened again (or another list of the thread) while nothing changed takes the row
    // the thread read last.
    if (kept_period.stamp != 0 && kept_period.stamp == stamp &&
        kept_period.row.PeriodID == GLO.CURRENTPERIOD) {
        period_row_ = kept_period.row;
        period_found_ = kept_period.found;
        period_stamp_ = stamp;
        period_turn_ = turn;
        QYP = period_row_;
        return period_found_;
    }
    QYP.PeriodID = GLO.CURRENTPERIOD;
    period_found_ = Access::QYPERIOD.GetByKey(QYPERIOD_Record::KEY1) == 0;
    period_row_ = QYP;
    period_turn_ = turn;
    // The row, or its absence, is kept; a failed read is not.
    constexpr int kNoRow = 35;  // the file manager's answer for a key without a row
    period_stamp_ = period_found_ || Access::QYPERIOD.ErrorCode() == kNoRow ? stamp : 0;
    kept_period = {period_row_, period_found_, period_stamp_};
    return period_found_;
}

// A row read in action R after the stamp was last seen to move (action M < R) is the voucher
// as stored when the stamp is the same now: every write to its header or approval rows since
// the question in M moves it (docs/db.md), and the row was read after that question. A row
// read in M itself may have been read before M's question, so it does not count.
bool VoucherListWindow::SelectedRowUnchanged() {
    const std::optional<std::uint64_t> read = List().SelectedRowReadAt();
    if (!read) return false;
    const std::uint64_t stamp = ActionStamp();
    return stamp != 0 && *read > stamp_moved_turn_;
}

// The login's level decides Change No and the print buttons on every event (a level changed
// meanwhile counts at the user's next action); the events of one action share one answer.
// The answer is kept with the action's change stamp and the login it is for, and asked of the
// access library again only when the database may have changed since or another login is in;
// a level of 0 (no login, no user row, a failed read) is never kept.
bool VoucherListWindow::Supervisor() {
    const std::uint64_t turn = cb::Window::UserActions();
    if (level_turn_ == turn) return supervisor_;
    level_turn_ = turn;
    const std::uint64_t stamp = ActionStamp();
    std::string login = cb::access::CurrentLogin();
    if (stamp != 0 && stamp == level_stamp_ && login == level_login_) return supervisor_;
    const int level = ds_CurrentLevel(AppNumQueue);
    supervisor_ = level == cb::access::kSupervisorLevel;
    level_stamp_ = level != 0 ? stamp : 0;
    level_login_ = std::move(login);
    return supervisor_;
}

// What can have changed in the database is asked once per user action, before the period
// and the level are taken for it: both are kept with that stamp and read again only when it
// moved. Each question is a statement of its own on SQLite (the engine's data version under
// a read lock of its own: two system calls and some 3,000 instructions, beside a step past
// the page's edge of about 80,000), so the period and the level share one. The stamp is taken
// before either is read, so a change landing after it moves the next action's stamp.
std::uint64_t VoucherListWindow::ActionStamp() {
    const std::uint64_t turn = cb::Window::UserActions();
    if (stamp_turn_ == turn) return action_stamp_;
    db::Connection* db = db::ThreadConnection();
    const std::uint64_t stamp = db != nullptr ? db->ChangeStamp() : 0;
    // A value the thread's lists saw first in an earlier action has not moved since that
    // action's question: a list opened since (no answer of its own yet) counts from there.
    if (stamp == 0 || stamp != action_stamp_)
        stamp_moved_turn_ = stamp != 0 && stamp == seen_stamp.stamp ? seen_stamp.since : turn;
    if (stamp != seen_stamp.stamp) seen_stamp = {stamp, turn};
    action_stamp_ = stamp;
    stamp_turn_ = turn;
    return stamp;
}

bool VoucherListWindow::PeriodOpen() {
    return ReadPeriod() && QYP.CAStatus == 0;
}

void VoucherListWindow::PeriodGuard() {
    if (window() == nullptr) return;
    if (!ReadPeriod()) return;
    std::vector<std::string> held;
    if (QYP.StartingPeriod_ != 0)
        held = {"?INSERT", "?CHANGE", "?DELETE"};
    else if (QYP.CAStatus == 1 || QYP.CAStatus == 2)
        held = {"?INSERT", "?DELETE", "?POSTED"};
    else
        return;
    if (voucher_.period_holds_change_no) held.insert(held.end(), {"?CHANGETRNO", "?VOID"});
    // The bond windows write vouchers too: the period holds them as it holds Insert.
    for (const std::string* bond : {&voucher_.create_bond_control, &voucher_.void_bond_control}) {
        if (!bond->empty()) held.push_back(*bond);
    }
    for (const std::string& c : held) window()->Disable(Control(c));
}

int VoucherListWindow::TakeEvent() {
    if (voucher_.sets_doctype) GLO.DOCTYPE = voucher_.doc_type;
    PeriodGuard();
    return SqlListWindow::TakeEvent();
}

int VoucherListWindow::TakeWindowEvent() {
    if (voucher_.reports_opening && Event() == kEventOpenWindow) {
        SetCountWindow(1);
        MyAccesSecurity(1, voucher_.rights_name);
    } else if (voucher_.reports_opening && Event() == kEventCloseWindow) {
        SetCountWindow(0);
        MyAccesSecurity(2, voucher_.rights_name);
    }
    return SqlListWindow::TakeWindowEvent();
}

int VoucherListWindow::TakeFieldEvent() {
    if (window() != nullptr && Field() == Id("?SHEET1") && Event() == kEventNewSelection) {
        ChangeTab();
        return WindowManager::TakeFieldEvent();
    }
    if (window() == nullptr || Field() != Id("?LIST")) return SqlListWindow::TakeFieldEvent();
    if (const int rv = List().TakeListFieldEvent(Field(), Event()); rv != 0) return rv;
    ButtonStates();
    if (voucher_.closed_period_by_state) PeriodGuard();
    return WindowManager::TakeFieldEvent();
}

void VoucherListWindow::ChangeTab() {
    const int flag = window()->Choice(Control("?SHEET1")) == 2 ? 1 : 0;
    if (voucher_.fixed_tab >= 0 || flag == tab_flag_) return;
    tab_flag_ = flag;
    CAT4.SiteID = "";
    CAT4.CATRSys = 0;
    BuildFilter(Slots);
    List().ForceGlobalFilter(Slots.global_filter);
    Post(kEventNewSelection, Control("?LIST"));
}

void VoucherListWindow::ButtonStates() {
    Window& w = *window();
    // "?REMARKS" names the list's Hdr Remarks button, whatever its control is called.
    auto id = [&](const char* n) {
        return std::string_view(n) == "?REMARKS" ? Id(voucher_.remarks_control) : Id(n);
    };
    auto disable = [&](std::initializer_list<const char*> names) {
        for (const char* n : names) w.Disable(id(n));
    };
    auto enable = [&](std::initializer_list<const char*> names) {
        for (const char* n : names) w.Enable(id(n));
    };
    header_whole_ = false;
    const std::optional<ButtonInputs> last_inputs = std::move(button_inputs_);
    button_inputs_.reset();
    // 4.1
    if (no_rows_ || List().RowCount() == 0) {
        disable({"?PREVIEW", "?APPROVE", "?PRINT", "?POSTED", "?REMARKS", "?VOID", "?CHANGETRNO"});
        return;
    }
    const WindowRights* rights = RightsInForce();
    auto has = [&](int slot) {
        return slot != 0 && (rights == nullptr || rights->Has(cb::RightBit(slot)));
    };
    std::optional<bool> period_open;
    // The row the list read from the database within this very action is the voucher as
    // stored at this moment, its approval rows included (the page's statement read them with
    // it): its buttons need no read of their own. So is a row kept on the page since an
    // earlier action while the change stamp shows that nothing was written since (a focus
    // moved to the list, say): it is taken into the buffers again, as at its selection. A row
    // the stamp cannot vouch for may be older than the voucher, and is read again by key; so
    // is one whose statement did not read the approval rows (an order led by a joined column).
    const bool read_now = List().SelectedRowReadThisAction();
    const bool unchanged = !read_now && SelectedRowUnchanged();
    std::optional<RowApproval> approval;
    if (read_now || unchanged) approval = DecodeApproval(List().SelectedRowValue(kApprovalValue));
    if (approval && unchanged) List().Update();
    const bool from_row = approval.has_value();
    // The row's answer holds while the stamp does, when the stamp it was read under was seen
    // before the row was read (see SelectedRowUnchanged).
    if (from_row) {
        const std::optional<std::uint64_t> read = List().SelectedRowReadAt();
        const std::uint64_t stamp = ActionStamp();
        if (read && stamp != 0 && *read > stamp_moved_turn_)
            kept_detail = {CAT4.SiteID.str(), CAT4.CATRSys, approval->any_approved, stamp};
    }
    // A row from the database's state now sets the buttons from what ButtonInputs holds alone;
    // the same again, with every button as those states left it, would change nothing.
    std::optional<ButtonInputs> inputs;
    if (from_row) {
        period_open = PeriodOpen();
        const auto packed = cb::db::WholeNumber(*List().SelectedRowValue(kApprovalValue));
        inputs = ButtonInputs{&w,
                              packed.value_or(0),
                              CAT4.Approved == 1,
                              CAT4.Approved != 0,
                              CAT4.Posted == 1,
                              CAT4.Posted == 0,
                              CAT4.Void_ == 1,
                              CAT4.Printed != 0,
                              tab_flag_,
                              has(voucher_.right_slots.approve),
                              has(voucher_.right_slots.remarks),
                              print_allowed_,
                              reprint_allowed_,
                              *period_open,
                              QYP.StartingPeriod_ != 0};
        if (last_inputs == inputs && ButtonsRevision() == button_revision_) {
            button_inputs_ = inputs;  // the login's step (own_approver_) is the one set then
            return;
        }
    }
    // Whichever way the states end, what they rest on is kept with them.
    struct Keep {
        VoucherListWindow& self;
        const std::optional<ButtonInputs>& inputs;
        ~Keep() {
            if (!inputs) return;
            self.button_inputs_ = inputs;
            self.button_revision_ = self.ButtonsRevision();
        }
    } keep{*this, inputs};
    // 4.2 The login's approval row.
    if (!has(voucher_.right_slots.approve)) {
        w.Hide(Id("?APPROVE"));
    } else {
        own_approver_ = 0;
        own_group_ = 0;
        std::optional<Step> step;
        if (from_row) {
            step = approval->own;
        } else {
            CAT3.SiteID = CAT4.SiteID.str();
            CAT3.CATRSys = CAT4.CATRSys;
            CAT3.ApproverID = GLO.CURRENTLOGIN.str();
            if (Access::CATRHDRAPPROVAL.GetByKey(CATRHDRAPPROVAL_Record::KEY2) == 0 &&
                Upper(ClipCopy(CAT3.ApproverID.str())) == Upper(ClipCopy(GLO.CURRENTLOGIN.str())) &&
                CAT3.SiteID == CAT4.SiteID.str() && CAT3.CATRSys == CAT4.CATRSys) {
                step = Step{CAT3.ApproverNo, CAT3.GroupNo, CAT3.Approved != 0};
            }
        }
        if (!step) {
            w.Disable(Id("?APPROVE"));
        } else {
            w.Unhide(Id("?APPROVE"));
            own_approver_ = step->number;
            own_group_ = step->group;
            period_open = PeriodOpen();
            if (*period_open && CAT4.Posted == 0 && CAT4.Void_ == 0 && !step->approved)
                enable({"?APPROVE"});
            else
                disable({"?APPROVE"});
        }
    }
    // 4.3 The current period (read once for both: the row stays in QYP).
    if (!period_open) period_open = PeriodOpen();
    if (!*period_open && !voucher_.closed_period_by_state) {
        if (voucher_.closed_period_keeps_print) return;
        disable({"?POSTED", "?CHANGETRNO", "?VOID", "?APPROVE", "?REMARKS"});
        enable({"?PRINT"});
        PrintButton();
        return;
    }
    // 4.4 The header again (read once), unless the row is the header as stored now: the
    //     buttons ask only the page's columns of it, and an action reads the rest (TakeRow).
    if (!from_row) {
        if (Access::CATRHDR.GetByKey(CATRHDR_Record::KEY1) != 0) {
            if (voucher_.approved_first)
                disable({"?PREVIEW", "?POSTED", "?CHANGETRNO", "?VOID", "?REMARKS", "?PRINT"});
            else
                disable({"?PREVIEW", "?POSTED", "?CHANGETRNO", "?VOID", "?APPROVE", "?REMARKS",
                         "?PRINT"});
            return;
        }
        header_whole_ = true;
    }
    // 4.5
    enable({"?PREVIEW", "?PRINT"});
    PrintButton();
    auto remarks = [&] {
        if (has(voucher_.right_slots.remarks))
            enable({"?REMARKS"});
        else
            disable({"?REMARKS"});
    };
    if (tab_flag_ == 1) {
        disable({"?POSTED", "?CHANGETRNO", "?VOID", "?REMARKS"});
    } else if (voucher_.approved_first) {
        ApprovedFirstStates(remarks, from_row);
    } else if (CAT4.Posted == 1 && voucher_.unpost_needs_approval && CAT4.Approved != 1) {
        disable({"?POSTED", "?CHANGETRNO", "?VOID", "?APPROVE", "?REMARKS"});
    } else if (CAT4.Posted == 1) {
        enable({"?POSTED"});
        w.SetText(Id("?POSTED"), "&Unpost");
        disable({"?CHANGETRNO", "?VOID", "?APPROVE", "?REMARKS"});
    } else {
        w.SetText(Id("?POSTED"), "&Post");
        if (CAT4.Approved == 1 || DetailApproved(from_row)) {
            disable({"?CHANGETRNO", "?VOID"});
            remarks();
            if (CAT4.Approved == 1)
                enable({"?POSTED"});
            else
                disable({"?POSTED"});
        } else if (CAT4.Void_ == 1) {
            disable({"?CHANGETRNO", "?VOID", "?APPROVE", "?REMARKS", "?PRINT", "?POSTED"});
        } else {
            enable({"?CHANGETRNO", "?VOID"});
            remarks();
            disable({"?POSTED"});
        }
    }
}

std::uint64_t VoucherListWindow::ButtonsRevision() {
    const WindowState& state = window()->State();
    std::uint64_t r = 0;
    for (const char* n :
         {"?PREVIEW", "?APPROVE", "?PRINT", "?POSTED", "?VOID", "?CHANGETRNO", "?GROUP1"})
        r = std::max(r, state.ControlRevision(Id(n)));
    return std::max(r, state.ControlRevision(Id(voucher_.remarks_control)));
}

// Approved decides first; Posted matters only for an approved voucher.
void VoucherListWindow::ApprovedFirstStates(const std::function<void()>& remarks, bool from_row) {
    Window& w = *window();
    auto set = [&](const char* n, bool on) {
        const int id = std::string_view(n) == "?REMARKS" ? Id(voucher_.remarks_control) : Id(n);
        if (on)
            w.Enable(id);
        else
            w.Disable(id);
    };
    if (CAT4.Approved == 1 || DetailApproved(from_row)) {
        set("?VOID", false);
        set("?CHANGETRNO", false);
        if (CAT4.Approved != 1) {
            set("?POSTED", false);
            remarks();
        } else if (CAT4.Posted == 0) {
            set("?POSTED", true);
            w.SetText(Id("?POSTED"), "&Post");
            remarks();
        } else {
            set("?POSTED", true);
            w.SetText(Id("?POSTED"), "&Unpost");
            set("?REMARKS", false);
        }
    } else if (CAT4.Void_ == 1) {
        for (const char* n : {"?CHANGETRNO", "?VOID", "?PRINT", "?REMARKS", "?POSTED"})
            set(n, false);
    } else {
        // A starting period holds Change No and Void as the period guard set them.
        const bool held = voucher_.period_holds_change_no && QYP.StartingPeriod_ != 0;
        for (const char* n : {"?CHANGETRNO", "?VOID"}) set(n, !held);
        set("?PRINT", true);
        PrintButton();
        remarks();
        set("?POSTED", false);
    }
}

bool VoucherListWindow::BufferDetailApproved() {
    const std::uint64_t stamp = ActionStamp();
    if (stamp != 0 && kept_detail.stamp == stamp && kept_detail.sys == CAT4.CATRSys &&
        kept_detail.site == CAT4.SiteID.str())
        return kept_detail.approved;
    return GetDetailApproved(CAT4.SiteID.str(), CAT4.CATRSys, "CA") != 0;
}

bool VoucherListWindow::DetailApproved(bool from_row) {
    if (from_row) {
        if (const auto approval = DecodeApproval(List().SelectedRowValue(kApprovalValue)))
            return approval->any_approved;
    }
    return GetDetailApproved(CAT4.SiteID.str(), CAT4.CATRSys, "CA") == 1;
}

void VoucherListWindow::TakeRow() {
    Update();
    WholeHeader();
}

void VoucherListWindow::WholeHeader() {
    if (header_whole_ || no_rows_ || List().RowCount() == 0) return;
    if (Access::CATRHDR.GetByKey(CATRHDR_Record::KEY1) == 0) header_whole_ = true;
}

void VoucherListWindow::PrintButton() {
    Window& w = *window();
    if (w.Hidden(Id("?GROUP1"))) return;
    const bool printed = CAT4.Printed != 0;
    if (printed ? reprint_allowed_ : print_allowed_)
        w.Unhide(Id("?PRINT"));
    else
        w.Hide(Id("?PRINT"));
    w.SetText(Id("?PRINT"), printed ? reprint_label_ : print_label_);
}

void VoucherListWindow::RefreshRow() {
    List().RefreshRowFromTable();
    Post(kEventNewSelection, Id("?LIST"));
}

int VoucherListWindow::TakeAccepted() {
    const int field = Field();
    if (const int rv = TakeListAccepted(field); rv != 0) return rv;
    if (field != 0 && field == Control("?PREVIEW")) {
        WholeHeader();
        Print(true);
    }
    const int rv = WindowManager::TakeAccepted();
    TakeSortButton(field);
    if (field == 0) return rv;
    if (field == Control("?APPROVE")) {
        Approve();
    } else if (field == Control("?POSTED")) {
        TakeRow();
        if (CAT4.Posted == 0)
            PostVoucher();
        else
            Unpost();
    } else if (field == Control("?VOID")) {
        TakeRow();
        Void();
    } else if (field == Control("?PRINT")) {
        TakeRow();
        Print(false);
    } else if (field == Control(voucher_.remarks_control)) {
        TakeRow();
        Remarks();
    } else if (field == Control("?CHANGETRNO")) {
        TakeRow();
        ChangeNo();
    } else if (!voucher_.create_bond_control.empty() &&
               field == Control(voucher_.create_bond_control)) {
        TakeRow();
        Bond(voucher_.create_bond_procedure);
    } else if (!voucher_.void_bond_control.empty() &&
               field == Control(voucher_.void_bond_control)) {
        TakeRow();
        Bond(voucher_.void_bond_procedure);
    }
    return rv;
}

// --- Approve ------------------------------------------------------------------------------

void VoucherListWindow::Approve() {
    TakeRow();
    // The row may be older than the voucher: one voided or posted meanwhile says so.
    if (TellRefusal(VoucherAction::Approve, StoredStateStops(VoucherAction::Approve)))
        return RefreshRow();
    const std::string site = SqlText(CAT4.SiteID.str());
    const std::string sys = SqlInt(CAT4.CATRSys);
    // A query that fails refuses the approval: its message was shown in the untitled box.
    auto ask = [](const std::string& sql) { return AskNumber(sql, SqlReaction::Untitled); };
    // 1. The voucher tests, unless the database already marked the header approved.
    if (CAT4.Approved != 1 && PeriodOpen()) {
        int cc_line = 0;
        if (!cb::vouchers::VoucherApprovable(CAT4.Amount, true, cc_line, voucher_.approval_tests))
            return;
    }
    if (!MoreApprovalTests()) return;
    // 2. The rule in force. The group flag is this voucher's own: without a rule row there is
    //    no group order, and the sequential flag of the window's last approval stays.
    const auto pk = ask("Select DBA.GetPK_Approval(" + site + "," + sys + ",'CA')");
    if (!pk) return;
    int group_flag = 0;
    if (voucher_.order_from_own_rule) sequential_ = 0;
    QYA2.PK = static_cast<std::int32_t>(*pk);
    if (*pk != 0 && Access::QYAPPROVALSETDTL.GetByKey(QYAPPROVALSETDTL_Record::PK_) == 0) {
        sequential_ = QYA2.Sequential_;
        group_flag = QYA2.Group_;
    }
    // 3. The order.
    cb::vouchers::ApprovalState order;
    order.approver_no = own_approver_;
    order.group_no = own_group_;
    order.sequential = sequential_;
    if (!cb::vouchers::ApprovalOrderAllows(order, true, group_flag)) return;
    // 4. The allocation (a settlement tests it among the voucher tests).
    if (voucher_.allocation_test &&
        voucher_.approval_tests != cb::vouchers::VoucherTests::Settlement) {
        const auto allocated = ask("Select DBA.CA_CheckPmtAllocation(" + site + ", " + sys + ")");
        if (!allocated) return;
        if (*allocated == 0)
            return Warn("Access Denied !|Amount is not fully allocated.", cb::Icon::Exclamation);
    }
    // 5. The login's own step, on the workstation's date. The database writes it where it
    //    reads the voucher and the step as stored: the rows may have been rebuilt since the
    //    selection, and another workstation may have voided, posted or approved meanwhile.
    if (own_approver_ == 0) {
        return Warn(
            cb::vouchers::RefusalText(VoucherAction::Approve, cb::db::VoucherChange::NoStep),
            cb::Icon::Exclamation);
    }
    const auto found = cb::vouchers::AskChange(
        "Select DBA.CA_ApproveStep(" + site + "," + sys + "," + SqlInt(own_approver_) + "," +
        SqlText(GLO.CURRENTLOGIN.str()) + "," + cb::db::SqlDate(cb::Date::Today()) + ")");
    if (found) TellRefusal(VoucherAction::Approve, *found);
    RefreshRow();
}

// --- Post, unpost, void -------------------------------------------------------------------

void VoucherListWindow::PostVoucher() {
    // The row may be older than the voucher: posted, voided or unapproved meanwhile.
    if (TellRefusal(VoucherAction::Post, StoredStateStops(VoucherAction::Post)))
        return RefreshRow();
    // 1. The closing rate of the previous period, found by date: identifiers need not be
    //    consecutive.
    QYP.PeriodID = GLO.CURRENTPERIOD;
    if (Access::QYPERIOD.GetByKey(QYPERIOD_Record::KEY1) == 0 && QYP.StartingPeriod_ != 1) {
        SqlCarrierView view(kSlotInt, 0, SqlReaction::FileError);
        std::int64_t rate = 0;
        if (view.Run("select ClosingRateID from DBA.QYPeriod where EndDate < " +
                         cb::db::SqlDate(QYP.StartDate) + " order by EndDate desc",
                     SqlReaction::NoCheck) != 0) {
            cb::Message(voucher_.closing_rate_failure + view.FileError());
        } else {
            view.Next();
            rate = DUM.IntSlot;
        }
        if (rate == 0)
            return Warn("There is no closing rate in previous period.", cb::Icon::Exclamation);
    }
    if (!MorePostTests()) return;
    // 2. The accounts.
    const auto missing = AskNumber(
        "Select DBA.CA_CheckCOAID(" + SqlText(CAT4.SiteID.str()) + "," + SqlInt(CAT4.CATRSys) + ")",
        SqlReaction::FileError);
    if (!missing) return;
    if (*missing != 0)
        return Warn("Access Denied!|Cannot post document because COAID is null.", cb::Icon::Stop);
    // 3.
    MT_Posting();
    RefreshRow();
}

void VoucherListWindow::Unpost() {
    // The row may be older than the voucher: unposted (or deleted) meanwhile.
    if (TellRefusal(VoucherAction::Unpost, StoredStateStops(VoucherAction::Unpost)))
        return RefreshRow();
    if (CAT4.Approved != 1) return;
    const std::string& caption = voucher_.unpost_caption;
    // 1. The voucher's own journal.
    GLT6.JournalNo = CAT4.TrNo.str();
    if (Access::GLTRHDR.GetByKey(GLTRHDR_Record::INDEX_1) == 0 && GLT6.Posted == 1) {
        return Warn(
            "Error : Cannot unpost because computer generated journal in G/L has been posted.",
            cb::Icon::Stop, caption);
    }
    // 2. Journals of the invoices the voucher's transactions paid.
    SqlCarrierView view(kSlotText, 0, SqlReaction::FileError);
    if (view.Run("select a.JournalNo from DBA.CATRDtl d join DBA.RPTransHdr t on t.TRNo=d.TRNo"
                 " join DBA.RPPmtAllocation a on a.TrNo=t.TRNo join DBA.GLTrHdr j on "
                 "j.JournalNo=a.JournalNo"
                 " where d.SiteID=" +
                     SqlText(CAT4.SiteID.str()) + " and d.CATRSys=" + SqlInt(CAT4.CATRSys) +
                     " and d.TRNo<>'' and a.JournalFlag=1 and a.JournalNo<>'' and j.Posted=1 order "
                     "by d.CA_DetSys",
                 SqlReaction::FileError) != 0) {
        return;
    }
    if (view.Next() == 0) {
        return Warn(
            "Error : Cannot unpost because paid invoice computer generated journal in G/L no. " +
                cb::Fixed(DUM.TextSlot.str(), 15) + " has been posted.",
            cb::Icon::Stop, caption);
    }
    // 3.
    CarrierStatement("NoResultCall DBA.CA_ManualUnpost(" + SqlText(CAT4.SiteID.str()) + "," +
                         SqlInt(CAT4.CATRSys) + "," + SqlText(GLO.CURRENTLOGIN.padded()) + ")",
                     SqlReaction::FileError);
    RefreshRow();
}

void VoucherListWindow::Void() {
    // The row may be older than the voucher: one voided, approved or posted meanwhile says so
    // instead of doing nothing.
    if (TellRefusal(VoucherAction::Void, StoredStateStops(VoucherAction::Void)))
        return RefreshRow();
    if (cb::Message(
            "Are you sure you want to void this record ?|Voided records can not be restored.",
            "Void", cb::Icon::Question, cb::kButtonYes | cb::kButtonNo,
            cb::kButtonNo) != cb::kButtonYes) {
        return;
    }
    // The database tests the state again where it writes it: another workstation may have
    // voided, approved or posted the voucher while the question was open.
    const auto found =
        cb::vouchers::AskChange("Select DBA.CA_VoidVoucher(" + SqlText(CAT4.SiteID.str()) + "," +
                                SqlInt(CAT4.CATRSys) + "," + SqlText(GLO.CURRENTLOGIN.str()) + ")");
    if (found) TellRefusal(VoucherAction::Void, *found);
    RefreshRow();
}

// --- Print, remark, number ----------------------------------------------------------------

// Printing may mark the voucher printed, so its row is read again; a preview changes nothing.
void VoucherListWindow::Print(bool preview) {
    PrintReport(voucher_.report_id, preview ? PrintKind::VoucherPreview(voucher_.report_title)
                                            : PrintKind::VoucherPrint(voucher_.report_title));
    if (!preview || voucher_.preview_refreshes_row) RefreshRow();
}

void VoucherListWindow::Remarks() {
    MT_ChangeRemark();
    Reset(0);
    // The row shows the remark as stored; the kit alone would keep showing the old one.
    RefreshRow();
}

void VoucherListWindow::ChangeNo() {
    MT_ChangeNo();
    Reset(0);
    RefreshRow();
}

// The bond windows take nothing from the list and may leave another voucher in the buffer:
// the row is read back afterwards.
void VoucherListWindow::Bond(const std::string& procedure) {
    const auto window = ListWindow(procedure);
    if (!window) return;
    window();
    Reset(0);
    RefreshRow();
}

}  // namespace cb::templates
