// The voucher header form template: set-up, priming of a new header that is written at once,
// the delete rules, the two lists and the work on lines, the header refresh, OK with the
// totals and the approval rows, completion (numbering, immediate approval, the quick form)
// and the close check. Every value that enters SQL text goes through the quoting helpers.
#include "vouchers/voucher_header_form.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "common/header_forms.h"
#include "lists/mt_employee_browse.h"
#include "lists/mt_rate_period.h"
#include "master/mt_getnewtrno.h"
#include "platform/bruma/carrier.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/settings.h"
#include "platform/bruma/tables/ap.h"
#include "platform/bruma/tables/ar.h"
#include "platform/bruma/tables/ca_accounts.h"
#include "platform/bruma/tables/ca_contra.h"
#include "platform/bruma/tables/ca_types.h"
#include "platform/bruma/tables/ca_voucher_views.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/bruma/tables/config.h"
#include "platform/bruma/tables/dummytotals.h"
#include "platform/bruma/tables/gl.h"
#include "platform/bruma/tables/qy_approval.h"
#include "platform/bruma/tables/qy_people.h"
#include "platform/bruma/tables/qy_periods.h"
#include "platform/bruma/tables/qy_setup.h"
#include "platform/bruma/tables/rp_invoices.h"
#include "platform/bruma/voucher_library.h"
#include "platform/db/approval_routines.h"
#include "platform/db/quote.h"
#include "platform/db/reconciliation_routines.h"
#include "platform/runtime/date_time.h"
#include "platform/runtime/event.h"
#include "platform/runtime/message.h"
#include "platform/runtime/text.h"
#include "vouchers/header_approval.h"
#include "vouchers/header_fields.h"
#include "vouchers/voucher_queries.h"

namespace cb::templates {

using namespace cb::bruma;
using cb::db::SqlAmount;
using cb::db::SqlInt;
using cb::db::SqlText;

namespace {

constexpr int kEventHeightChanged = 561;  // posted to itself: the line list refills once

constexpr RightsMask kInsertRight = RightBit(2);
constexpr RightsMask kChangeRight = RightBit(3);
constexpr RightsMask kDeleteRight = RightBit(4);

// One number from the carrier; nullopt when the statement failed (after the reaction).
std::optional<std::int64_t> CarrierInt(const std::string& sql, SqlReaction reaction) {
    return vouchers::AskNumber(sql, reaction);
}

std::optional<Decimal> CarrierAmount(const std::string& sql, SqlReaction reaction) {
    SqlCarrierView view(kSlotAmount, 0, reaction);
    if (view.Run(sql, reaction) != 0) return std::nullopt;
    if (view.Next(reaction) != 0) {
        if (view.ErrorCode() != 0) return std::nullopt;
        return Decimal{};
    }
    return DUM.AmountSlot;
}

std::string HeaderKeySql() {
    return "SiteID=" + SqlText(CAT4.SiteID.str()) + " and CATRSys=" + SqlInt(CAT4.CATRSys);
}

// Payment Allocation for the line in CAT2: its own contra list connects its partner (suppliers
// 1, customers 2), allows allocation, and the line has a currency. A missing list keeps the
// button as it was; while the Invoices Paid window is not registered it stays disabled.
void AllocationButtonForLine(cb::Window& w) {
    if (!ListWindow("MT_Allocation")) return;
    CAC5.ListID = CAT2.ListID.str();
    if (Access::CACONTRAACCLIST.GetByKey(CACONTRAACCLIST_Record::KEY1) != 0) return;
    const bool partner = (CAC5.ConnType == 1 && !Clip(CAT2.SupplierID.str()).empty()) ||
                         (CAC5.ConnType == 2 && !Clip(CAT2.CustomerID.str()).empty());
    if (partner && !Clip(CAT2.CurrencyID.str()).empty() && CAC5.PmtAlloc_ == 1)
        w.Enable("?PMT_ALLOCATION");
    else
        w.Disable("?PMT_ALLOCATION");
}

}  // namespace

// The form's state for one call (the LOC: values of the window).
struct VoucherHeaderForm::State {
    int opening_request = 0;
    std::string saved_site;
    std::int32_t saved_sys = 0;
    std::string type_text;   // ?TRTYPESTR: empty while no type is chosen
    std::string type_text2;  // ?TRTYPESTR2
    std::string employee_name;
    // LOC:LastEmployeeID: the last employee that passed validation in this window.
    std::string last_employee;
    std::string relation;
    std::string account_ccy;
    std::string set_description;
    // The Approve button's action, untranslated ("Approve" / "Unapprove"): the shown text
    // may be a translation.
    std::string approve_caption = vouchers::kApproveCaption;
    int immediate = 0;
    int height_at_init = 0;
    // The number the database gave the primed header: the header keeps it until completion
    // numbers the voucher, so it is never stored without a number.
    std::string temporary_number;
    bool refresh_lines = false;
    bool refresh_approvals = false;
    vouchers::FieldState fields;
    vouchers::ApprovalState approval;
};

// The line list: its guards carry the form's rules for new, changed and deleted lines.
class VoucherHeaderForm::LineList : public SqlList {
  public:
    explicit LineList(VoucherHeaderForm& form) : form_(form) {}

  protected:
    bool InsertGuard() override { return form_.LineInsertAllowed(); }
    bool ChangeGuard() override { return form_.LineChangeAllowed(); }
    bool DeleteGuard() override { return form_.LineDeleteAllowed(); }
    void RecordsFound(bool any) override { form_.LinesLoaded(any); }

  private:
    VoucherHeaderForm& form_;
};

// The approval list: the approved icon of each row.
class VoucherHeaderForm::ApprovalList : public SqlList {
  protected:
    void RowFlags(ListRow& row) override {
        if (row.cells.empty()) return;
        row.cells[0].icon = CAT3.Approved == 1 ? 1 : 0;
        row.cells[0].text.clear();
    }
};

VoucherHeaderForm::VoucherHeaderForm(std::string procedure, std::string module, HeaderSlots slots)
    : RecordForm(std::move(procedure), std::move(module)),
      slots_(std::move(slots)),
      state_(new State),
      lines_(new LineList(*this)),
      approvals_(new ApprovalList) {
    PrimaryFile = &Access::CATRHDR;
    PrimaryTable = &Relate::CATRHDR;
    OpenedTables = {&Relate::APSUPPLIER,        &Relate::ARCUSTOMER,
                    &Relate::CANUMBERING,       &Relate::CATRDTL,
                    &Relate::CATRHDR,           &Relate::CATRHDRAPPROVAL,
                    &Relate::CATRTYPE,          &Relate::CATRTYPEUSERS,
                    &Relate::CACASHACCOUNTS,    &Relate::DUMMYTOTALS,
                    &Relate::GLCOACC,           &Relate::QYAPPROVALSET,
                    &Relate::QYAPPROVALSETDTL,  &Relate::QYCONFIG,
                    &Relate::QYEMPLOYEE,        &Relate::QYEMPLOYEEENTITIES,
                    &Relate::QYENTITY,          &Relate::QYPERIOD,
                    &Relate::QYSETUP,           &Relate::QYXRATE,
                    &Relate::QYXRPERIOD,        &Relate::QYXRTYPE,
                    &Relate::VSUMCATRDTL,       &Relate::CACONTRAACCLIST,
                    &Relate::CACRCONTRAACCLIST, &Relate::GLCOA,
                    &Relate::QYCURRENCY,        &Relate::RPPMTALLOCATION,
                    &Relate::CATRCCDTL};
    RightsSlot = cb::RightsDecl{
        slots_.rights_name,
        slots_.rights_list,
        {{kInsertRight, "?INSERT", RightEffect::Hide},
         {kChangeRight, "?CHANGE", RightEffect::Hide},
         {kDeleteRight, "?DELETE", RightEffect::Hide},
         {RightBit(slots_.right_slots.cost_center), "?COSTCENTER", RightEffect::Hide},
         {RightBit(slots_.right_slots.pmt_allocation), "?PMT_ALLOCATION", RightEffect::Hide},
         {RightBit(slots_.date_right_slot), slots_.date_right_control, RightEffect::ReadOnly},
         {RightBit(slots_.right_slots.immediate), "?LOC:IMMEDIATEAPPROVE", RightEffect::Hide}}};
    if (slots_.right_slots.checks != 0) {
        RightsSlot->governed.push_back(
            {RightBit(slots_.right_slots.checks), "?CHECKS", RightEffect::Hide});
    }
    CancelActionSlot = kCancelQuery;
    FirstFieldSlot = 4;  // ?CAT4:TRDATE
    Caption.insert = slots_.insert_caption;
    Caption.change = slots_.change_caption;
    Caption.suffix = CaptionSlot::KeySuffix::OnChangeAndDelete;
    Caption.key = [] { return CAT4.TrNo.str(); };
    // A new header is written at once with the next number of its site; cancelled, it goes
    // again with everything saved under it, in one transaction.
    PrimeKeySlot = &CATRHDR_Record::KEY1;
    PrimedChildren = {{&Access::RPPMTALLOCATION, &RPPMTALLOCATION_Record::FK_CA},
                      {&Access::CATRCCDTL, &CATRCCDTL_Record::FK},
                      {&Access::CATRHDRAPPROVAL, &CATRHDRAPPROVAL_Record::KEY1},
                      {&Access::CATRDTL, &CATRDTL_Record::FK_CATRDTL_REF_CATRHDR}};
    // The two lookups of Run(number, request): the rate periods containing the voucher date
    // (the choice in QYX3) and the employees of the voucher's entity (the choice in QYEM).
    Lookups = {{.number = 1,
                .pick = [] { MT_RatePeriod(); },
                .control = "",
                .key_column = "",
                .button = ""},
               {.number = 2,
                .pick = [] { MT_EmployeeBrowse(CAT4.EntityID.str()); },
                .control = "",
                .key_column = "",
                .button = ""}};
    ResizerSlot = slots_.resizer;
    ResizerParentDefaults = true;

    // The history key restores a field from the last voucher this form completed on this
    // thread (one copy per form: a cash receipt's fields are not a bank receipt's).
    static thread_local std::map<std::string, CATRHDR_Record> history_copies;
    std::vector<std::string> history_controls = {
        "?CAT4:TRDATE",    "?CAT4:XRPERIOD", "?CAT4:XRSTDRATE",  "?CAT4:TRNO",
        "?CAT4:MANUALREF", "?CAT4:ADVANCE_", "?CAT4:EMPLOYEEID", "?CAT4:HDRREMARKS",
        "?CAT4:ORGTRNO",   "?CAT4:ENTITYID"};
    history_controls.insert(history_controls.end(), slots_.more_history.begin(),
                            slots_.more_history.end());
    std::vector<std::pair<std::string, int>> history_fields;
    for (const std::string& control : history_controls) {
        const std::string column = control.substr(control.find(':') + 1);
        if (const bruma::ColumnDecl* c = CATRHDR_Record::Decl().FindColumn(column))
            history_fields.emplace_back(control, c->number);
    }
    SetHistory(CAT4, history_copies[this->procedure()], std::move(history_fields));

    // The type drops: the login's types of the kind over their cash account's ledger account.
    const auto type_drop = [this](const char* control, bool usable) {
        DropListSlot d;
        d.control = control;
        d.table = &Relate::CATRTYPEUSERS;
        d.sort_key = &CATRTYPEUSERS_Record::CATRTYPEUSERS;
        if (usable && slots_.type_drop_by_description) d.append_order = "CAT:Description";
        d.filter = slots_.doc_type.empty()
                       ? std::string("CATU:LoginID=Glo:CurrentLogin and CAT:System_=1")
                       : "CAT:DocType=" + QuotedExpressionText(slots_.doc_type) +
                             " and CATU:LoginID=Glo:CurrentLogin" +
                             (usable ? " and CAT:System_=0 and GLC7:Blocked=0 and (GLC7:EntityID>="
                                       "Glo:Entity1 and GLC7:EntityID<=Glo:Entity2)"
                                     : "");
        d.fields = {"CAT:Description"};
        d.updates = {{"CATU:TrType", "CAT4:TrType"}};
        d.joins = {{&Access::CATRTYPE, &CATRTYPE_Record::KEY1, "CATU:TrType"},
                   {&Access::CACASHACCOUNTS, &CACASHACCOUNTS_Record::KEY1, "CAT:COAID"},
                   {&Access::GLCOA, &GLCOA_Record::KEY1, "CAC3:COAID"}};
        return d;
    };
    DropLists = {type_drop("?TRTYPESTR", true), type_drop("?TRTYPESTR2", false)};

    // The line list "SQL11"; its Description is the line's contra list, a disbursement's from
    // CACONTRAACCLIST (CAC5), a receipt's from CACRCONTRAACCLIST (CAC7).
    const bool all_lists = slots_.disbursement || slots_.lines_on_contra_lists;
    const std::string contra = all_lists ? "CAC5" : "CAC7";
    const std::string contra_key = all_lists ? "CAC5:KEY1" : "CAC7:ListID_";
    ListSlots lines;
    lines.name = "SQL11";
    lines.prefix = "CAT2";
    lines.select_fields = {
        {"CAT2:SiteID", "CAT2:KEY1"},
        {"CAT2:CATRSys"},
        {"CAT2:CA_DetSys"},
        {"CAT2:ListID", "CAT2:FK_CATRDTL_REF_CACONTRAACCLIST"},
        {"CAT2:COAID", "CAT2:COAID_"},
        {"CAT2:Amount"},
        {"CAT2:AmountCA"},
        {"CAT2:Amount1"},
        {"CAT2:Amount2"},
        {"CAT2:CustomerID"},
        {"CAT2:SupplierID"},
        {"CAT2:Remarks"},
        {"CAT2:XRRateAcc"},
        {"CAT2:XRRateCA"},
        {"CAT2:CurrencyID"},
        {contra + ":ListID", contra_key},
        {contra + ":Description"},
        {"GLC7:COAID", "GLC7:KEY1"},
        {"GLC7:Code", "GLC7:Code_"},
        {"GLC7:LongDesc", "GLC7:FK_GLCOA_REFERENCE_CACASHACCOUNTS"},
    };
    if (slots_.lines_join_currency) lines.select_fields.push_back({"QYC:CurrencyID", "QYC:KEY1"});
    if (slots_.line_column5 != "CAT2:Remarks") lines.select_fields.push_back({slots_.line_column5});
    lines.queue_fields = {
        {1, "CAT2:CA_DetSys"},        {2, "CAT2:ListID"},       {3, "GLC7:Code"},
        {4, contra + ":Description"}, {5, slots_.line_column5}, {6, "CAT2:CurrencyID"},
        {7, "CAT2:Amount"},           {8, "CAT2:AmountCA"},     {9, "CAT2:Amount1"},
        {10, "CAT2:Amount2"},         {11, "CAT2:COAID"},       {0, "CAT2:SiteID"},
        {0, "CAT2:CATRSys"},          {0, "CAT2:CustomerID"},   {0, "CAT2:SupplierID"},
        {0, "GLC7:LongDesc"},         {0, "CAT2:XRRateAcc"},    {0, "CAT2:XRRateCA"}};
    lines.joins = {{contra_key, "CAT2:ListID"}, {"GLC7:KEY1", "CAT2:COAID"}};
    if (slots_.lines_join_currency) lines.joins.push_back({"QYC:KEY1", "CAT2:CurrencyID"});
    lines.update_form = [this] { CallLineForm(GlobalRequest); };
    if (slots_.line_list) EmbeddedLists.push_back({lines, lines_});

    // The approval list "SQL3".
    ListSlots approvals;
    approvals.name = "SQL3";
    approvals.prefix = "CAT3";
    approvals.select_fields = {{"CAT3:SiteID", "CAT3:KEY1"}, {"CAT3:CATRSys"},  {"CAT3:ApproverNo"},
                               {"CAT3:ApproverID"},          {"CAT3:Approved"}, {"CAT3:GroupNo"},
                               {"CAT3:ApprovedDate"}};
    // The "A" column shows only the approved icon (RowFlags), no text of its own.
    approvals.queue_fields = {{0, "CAT3:Approved"},     {2, "CAT3:GroupNo"},
                              {3, "CAT3:ApproverNo"},   {4, "CAT3:ApproverID"},
                              {5, "CAT3:ApprovedDate"}, {0, "CAT3:SiteID"},
                              {0, "CAT3:CATRSys"}};
    approvals.list = "?LIST:2";
    approvals.insert = "";
    approvals.change = "";
    approvals.del = "";
    EmbeddedLists.push_back({approvals, approvals_});
}

VoucherHeaderForm::~VoucherHeaderForm() {
    delete approvals_;
    delete lines_;
    delete state_;
}

std::string VoucherHeaderForm::QuotedExpressionText(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        out += c;
        if (c == '\'') out += '\'';
    }
    return out + "'";
}

std::string VoucherHeaderForm::LineFilter() const {
    return "CAT2.\"SiteID\" = " + SqlText(CAT4.SiteID.str()) +
           " AND CAT2.\"CATRSys\" = " + SqlInt(CAT4.CATRSys);
}

std::string VoucherHeaderForm::ApprovalFilter() const {
    return "CAT3.\"SiteID\" = " + SqlText(CAT4.SiteID.str()) +
           " AND CAT3.\"CATRSys\" = " + SqlInt(CAT4.CATRSys);
}

// --- Set-up and shut-down -----------------------------------------------------------------------

int VoucherHeaderForm::Init() {
    *state_ = State{};
    // The quick form: after a completed new voucher the next one is primed in the same window.
    const bool quick = slots_.quick_form && !slots_.doc_type.empty() &&
                       GetConfig("CA_QuickForm" + slots_.doc_type, "G", "G", "0") == "1";
    InsertAction = quick ? kInsertBatch : kInsertCaller;
    const int rv = RecordForm::Init();
    if (rv != 0) return rv;
    state_->saved_site = CAT4.SiteID.str();
    state_->saved_sys = CAT4.CATRSys;
    state_->temporary_number = NewVoucher() ? CAT4.TrNo.str() : std::string();
    // Once both lists run on the header's key.
    RefreshHeader();
    return kLevelBenign;
}

void VoucherHeaderForm::BindLocals(cb::WindowBindings& bindings) {
    bindings.Bind("LOC:TrTypeStr", state_->type_text, 50);
    bindings.Bind("LOC:TrTypeStr2", state_->type_text2, 50);
    bindings.Bind("LOC:EmpStr", state_->employee_name, 50);
    bindings.Bind("LOC:Hubungan", state_->relation, 255);
    bindings.Bind("LOC:OrgCcy", state_->account_ccy, 3);
    bindings.Bind("LOC:SetDescription", state_->set_description, 41);
    bindings.Bind("LOC:ImmediateApprove", state_->immediate);
}

void VoucherHeaderForm::PrimeFields() {
    CAT4.PeriodID = GLO.CURRENTPERIOD;
    CAT4.SiteID = GLO.CURRENTSITEID.str();
    CAT4.EntityID = GLO.CURRENTENTITYID.str();
    CAT4.XRPeriod = GLO.CACURRENTXRPERIOD;
    CAT4.DocType = slots_.doc_type;
    CAT4.InsertLoginID = GLO.CURRENTLOGIN.str();
    const Date server = ServerDate(SqlReaction::FileError);
    CAT4.TrDate = server.IsNull() ? Date::Today() : server;
    RecordForm::PrimeFields();
}

// A field the user cannot change (a locked voucher's, the number of an automatically
// numbered type) is not changed by the history key either.
int VoucherHeaderForm::RestoreField(int control) {
    const cb::Window* w = window();
    if (w == nullptr || w->Disabled(control) || w->ReadOnly(control)) return kLevelBenign;
    return RecordForm::RestoreField(control);
}

int VoucherHeaderForm::PrimeUpdate() {
    if (Request != DeleteRecord) return RecordForm::PrimeUpdate();
    // The caller's buffer may be older than the row: the state is judged on the stored row.
    if (Access::CATRHDR.GetByKey(CATRHDR_Record::KEY1) != 0) return RecordForm::PrimeUpdate();
    const auto refuse = [this] {
        DeleteAction = kDeleteNone;
        return kLevelNotify;
    };
    if (CAT4.Approved == 1 || GetDetailApproved(CAT4.SiteID.str(), CAT4.CATRSys, "CA") == 1) {
        Message(Translate(slots_.locked_delete.text), Translate(slots_.locked_delete.title),
                slots_.locked_delete.icon);
        return refuse();
    }
    if (slots_.delete_asks &&
        Message(Translate("Are you sure you want to delete the highlighted record?"),
                Translate("Confirm Delete"), Icon::Question, kButtonYes | kButtonNo,
                kButtonNo) != kButtonYes) {
        return refuse();
    }
    // A failed allocation test refuses too: the voucher may carry allocations.
    const std::optional<std::int64_t> allocated = CarrierInt(
        "select 1 where exists(select 1 from DBA.RPPmtAllocation where " + HeaderKeySql() + ")",
        SqlReaction::FileError);
    if (!allocated) return refuse();
    if (*allocated == 1) {
        Message(Translate("Cannot delete this record because payment allocations exist."),
                Translate("Warning"), Icon::Stop);
        return refuse();
    }
    if (!MoreDeleteTests()) return refuse();
    DeleteAction = kDeleteAuto;
    return RecordForm::PrimeUpdate();
}

void VoucherHeaderForm::OwnSetup() {
    cb::Window& w = *window();
    state_->opening_request = Request;
    state_->height_at_init = w.Height();
    if (WindowRights* rights = RightsInForce()) {
        rights->reset_rule = [](cb::Window& win) { win.SetReadOnly("?CAT4:TRDATE", false); };
    }
    vouchers::ReadServerDateSetting(state_->fields);
    if (NewVoucher()) {
        if (!FieldKind().server_date_window) {
            // The date is the server's (the header refresh took it); a user without the date
            // right may still change it while the server date is not enforced, and its checks
            // run once on the server date.
            if ((DateRights() & vouchers::kChangeTrDateRight) == 0 && state_->fields.enforce == 0) {
                w.SetReadOnly("?CAT4:TRDATE", false);
                Post(kEventAccepted, Control("?CAT4:TRDATE"));
            }
        } else if (vouchers::ServerDateAtStart(state_->fields, FieldKind(), DateRights())) {
            w.SetReadOnly("?CAT4:TRDATE", false);
            Post(kEventAccepted, Control("?CAT4:TRDATE"));
        }
    }
    w.SetIconList(Control("?LIST:2"), 1, "~yes3.ico");
    // Both lists carry the key of the header on screen.
    if (slots_.line_list) EmbeddedLists[0].slots.where_clause = LineFilter();
    EmbeddedLists.back().slots.where_clause = ApprovalFilter();
    // A saved voucher shows only its own type.
    if (Request == ChangeRecord) {
        const std::string own =
            (slots_.doc_type.empty() ? std::string("CAT:System_=1")
                                     : "CAT:DocType=" + QuotedExpressionText(slots_.doc_type)) +
            " and CATU:LoginID=Glo:CurrentLogin and CAT:TrType = CAT4:TrType";
        DropLists[0].filter = own;
        DropLists[1].filter = own;
    }
    // Each button waits for its window, found by name: the cost-centre window follows the
    // selected line (LineSelected), Invoices Paid waits for a line.
    for (const char* button : {"?COSTCENTER", "?PMT_ALLOCATION"}) {
        w.Disable(button);
        if (!ListWindow(std::string_view(button) == "?COSTCENTER" ? "MT_CostCenter"
                                                                  : "MT_Allocation"))
            w.SetTip(Control(button), Translate("This window is not available yet."));
    }
}

RightsMask VoucherHeaderForm::Mask() const {
    return Rights() ? Rights()->Mask() : 0;
}

RightsMask VoucherHeaderForm::DateRights() const {
    return (Mask() & RightBit(slots_.date_right_slot)) != 0 ? vouchers::kChangeTrDateRight : 0;
}

const vouchers::HeaderKind& VoucherHeaderForm::FieldKind() const {
    return *slots_.fields;
}

// --- The header refresh ----------------------------------------------------------------------

void VoucherHeaderForm::RefreshHeader() {
    cb::Window& w = *window();
    State& s = *state_;
    if (s.opening_request == InsertRecord) {
        if (Clip(s.type_text).empty()) {
            for (const char* c : {"?INSERT", "?CHANGE", "?DELETE", "?COSTCENTER", "?OK"})
                w.Disable(c);
            if (slots_.empty_type_disables_allocation) w.Disable("?PMT_ALLOCATION");
        }
        CAT4.InsertLoginID = GLO.CURRENTLOGIN.str();
        s.fields.last_tr_date = Date{};
        s.fields.last_xr_period = 0;
        s.relation.clear();
        CAT2.CustomerID = "";
        CAT2.SupplierID = "";
        w.Unhide("?TRTYPESTR");
        w.Hide("?TRTYPESTR2");
        CAT4.PeriodID = GLO.CURRENTPERIOD;
        CAT4.SiteID = GLO.CURRENTSITEID.str();
        CAT4.EntityID = GLO.CURRENTENTITYID.str();
        s.fields.saved_tr_type.clear();
        s.fields.saved_entity_id.clear();
        CAT.TrType = CAT4.TrType.str();
        if (!CAT4.TrType.empty() && Access::CATRTYPE.GetByKey(CATRTYPE_Record::KEY1) == 0 &&
            CAT.DocType.str() == slots_.doc_type && CAT.System_ == 0) {
            CATU.TrType = CAT4.TrType.str();
            CATU.LoginID = GLO.CURRENTLOGIN.str();
            if (Access::CATRTYPEUSERS.GetByKey(CATRTYPEUSERS_Record::CATRTYPEUSERS) == 0) {
                s.fields.saved_tr_type = CAT4.TrType.str();
                GLC7.COAID = CAT.COAID;
                if (Access::GLCOA.GetByKey(GLCOA_Record::KEY1) == 0) {
                    s.account_ccy = GLC7.CurrencyID.str();
                    s.fields.saved_entity_id = GLC7.EntityID.str();
                }
            }
        }
        CAT4.XRPeriod = GLO.CACURRENTXRPERIOD;
        // The number of a new voucher is the temporary one until completion numbers it; a
        // manually numbered type is typed over it.
        CAT4.TrNo = "";
        w.Enable("?LOC:IMMEDIATEAPPROVE");
        s.immediate = GLO.CAIMMEDIATEAPPROVE;
        const Date server = ServerDate(SqlReaction::FileError);
        if (!server.IsNull()) CAT4.TrDate = server;
    } else {
        w.Disable("?LOC:IMMEDIATEAPPROVE");
        s.fields.saved_tr_type = CAT4.TrType.str();
        s.fields.saved_entity_id = CAT4.EntityID.str();
        CAT.TrType = CAT4.TrType.str();
        if (Access::CATRTYPE.GetByKey(CATRTYPE_Record::KEY1) == 0) {
            GLC7.COAID = CAT.COAID;
            if (Access::GLCOA.GetByKey(GLCOA_Record::KEY1) == 0)
                s.account_ccy = GLC7.CurrencyID.str();
        }
        const vouchers::ApprovalCaptions captions = vouchers::ApprovalCaptionsOf(s.approval);
        w.SetText("?STRING9", captions.sequential);
        w.SetText("?STRING10", captions.partial);
        if (captions.set_description) s.set_description = *captions.set_description;
        s.fields.last_tr_date = CAT4.TrDate;
        s.fields.last_xr_period = CAT4.XRPeriod;
        LockFields(Locked());
        CAT4.ChangeLoginID = GLO.CURRENTLOGIN.str();
        w.Disable("?TRTYPESTR");
        w.Disable("?TRTYPESTR2");
        w.Unhide("?TRTYPESTR2");
        w.Hide("?TRTYPESTR");
    }
    ColumnsAndPictures();
    Reset();
    vouchers::RefreshEmployeeName(s.employee_name);
    ApproveButtonAtRefresh();
    // A new voucher has no approval rows before OK builds them.
    if (NewVoucher() && slots_.new_voucher_disables_approve) w.Disable("?APPROVE");
    // The relation text of the line in the buffer, with its account's contra list and account.
    CAC5.COAID = CAT2.COAID;
    if (Access::CACONTRAACCLIST.GetByKey(CACONTRAACCLIST_Record::FK_CACONTRAACCLIST_REF_GLCOA) != 0)
        CAC5.Clear();
    GLC7.COAID = CAT2.COAID;
    if (Access::GLCOA.GetByKey(GLCOA_Record::KEY1) != 0) GLC7.Clear();
    RelationText();
    if (NewVoucher() && !slots_.new_voucher_shows_relation) s.relation.clear();
    RefreshHeaderMore();
    w.Display();
}

std::string& VoucherHeaderForm::AccountCurrency() {
    return state_->account_ccy;
}

std::string& VoucherHeaderForm::EmployeeName() {
    return state_->employee_name;
}

vouchers::FieldState& VoucherHeaderForm::Fields() {
    return state_->fields;
}

bool VoucherHeaderForm::TypeShown() const {
    return !Clip(state_->type_text).empty();
}

bool VoucherHeaderForm::Locked() const {
    return CAT4.Approved == 1 || CAT4.Posted == 1 || CAT4.Void_ == 1 ||
           GetDetailApproved(CAT4.SiteID.str(), CAT4.CATRSys, "CA") == 1;
}

void VoucherHeaderForm::LockFields(bool locked) {
    cb::Window& w = *window();
    if (locked && slots_.lock_closes_remarks_only) {
        w.Disable("?CAT4:MANUALREF");
        w.Disable("?CAT4:HDRREMARKS");
    } else if (locked) {
        for (const char* c : {"?INSERT", "?DELETE", "?CAT4:TRDATE", "?TRTYPESTR", "?CAT4:ENTITYID",
                              "?CAT4:TRNO", "?CAT4:MANUALREF", "?CAT4:HDRREMARKS", "?CAT4:ADVANCE_",
                              "?CAT4:EMPLOYEEID", "?CALLLOOKUP"}) {
            w.Disable(c);
        }
    }
    if (locked && slots_.void_disables_change && CAT4.Void_ == 1) w.Disable("?CHANGE");
    w.SetText("?TAB:5", Translate(CAT4.Approved == 1 ? "Approved" : "Approval"));
}

void VoucherHeaderForm::LineButtons(bool enabled) {
    cb::Window& w = *window();
    for (const char* c : {"?LIST", "?INSERT", "?CHANGE", "?DELETE"}) {
        if (enabled)
            w.Enable(c);
        else
            w.Disable(c);
    }
}

void VoucherHeaderForm::ColumnsAndPictures() {
    cb::Window& w = *window();
    const int list = Control("?LIST");
    w.SetColumnHeader(list, 8, state_->account_ccy);
    w.SetColumnHeader(list, 9, GLO.CCY1.str());
    w.SetColumnHeader(list, 10, GLO.CCY2.str());
    if (GLO.CCY1.str() == GLO.CCY2.str()) {
        w.Hide("?VSU1:TAMOUNT2");
        w.Hide("?GLO:CCY2");
        w.SetColumnWidth(list, 10, 0);
    }
    const std::string picture = cb::AmountPicture();
    for (int column = 7; column <= 10; ++column) w.SetColumnPicture(list, column, picture);
    for (const char* c :
         {"?VSU1:TAMOUNTCA", "?VSU1:TAMOUNT1", "?VSU1:TAMOUNT2", "?CAT4:XRSTDRATE"}) {
        w.SetPicture(Control(c), picture);
    }
}

// The relation text of the line in the buffers, as stored: the database's one rule for it
// (partner, account, remarks and couple number), which the pending approval list shows too.
void VoucherHeaderForm::RelationText() {
    // No line in the buffers (a new voucher's first): no text, as for a line not on file.
    if (CAT2.SiteID.empty() || CAT2.CATRSys == 0) {
        state_->relation.clear();
        return;
    }
    db::RegisterApprovalRoutines();
    state_->relation =
        QY_STRINGLOOKUP("DBA.CA_Hubungan(" + SqlText(ClipCopy(CAT2.SiteID.str())) + "," +
                        SqlInt(CAT2.CATRSys) + "," + SqlInt(CAT2.CA_DetSys) + ")");
}

void VoucherHeaderForm::SetApproveCaption(const std::string& caption) {
    if (caption.empty()) return;
    state_->approve_caption = caption;
    window()->SetText("?APPROVE", Translate(caption));
}

void VoucherHeaderForm::ApproveButtonAtRefresh() {
    cb::Window& w = *window();
    if (slots_.approve_from_own_row) {
        const std::string site = CAT4.SiteID.str();
        CAT3.Clear();
        CAT3.SiteID = site;
        CAT3.CATRSys = CAT4.CATRSys;
        CAT3.ApproverID = GLO.CURRENTLOGIN.str();
        if (Access::CATRHDRAPPROVAL.GetByKey(CATRHDRAPPROVAL_Record::KEY2) != 0) CAT3.Clear();
    }
    const vouchers::ButtonState b = vouchers::ApproveButtonAtRefresh();
    SetApproveCaption(b.caption);
    // The row the button acts on until another is chosen: the one in the buffer, when it is
    // this voucher's.
    if (CAT3.SiteID.str() == CAT4.SiteID.str() && CAT3.CATRSys == CAT4.CATRSys) {
        state_->approval.approver_no = CAT3.ApproverNo;
        state_->approval.group_no = CAT3.GroupNo;
    }
    if (b.enabled)
        w.Enable("?APPROVE");
    else
        w.Disable("?APPROVE");
}

// --- Events ----------------------------------------------------------------------------------

void VoucherHeaderForm::Open() {
    RecordForm::Open();
    // A saved advance opens on its employee: none was validated in this window yet.
    if (slots_.disbursement && window() != nullptr && CAT4.Advance_ == 1 &&
        state_->last_employee.empty()) {
        window()->Select(Control("?CAT4:EMPLOYEEID"));
    }
    // The line highlighted as the form opens counts as chosen, so the buttons that follow the
    // line (Cost Center, Invoices Paid) are right for a voucher of one line too.
    if (window() != nullptr && slots_.line_list && EmbeddedList(0).RowCount() > 0)
        Post(kEventNewSelection, Control("?LIST"));
    if (window() != nullptr && window()->Height() != state_->height_at_init) {
        state_->refresh_lines = true;
        Post(kEventHeightChanged);
    }
}

void VoucherHeaderForm::Reset(int force) {
    if (!AcceptAll()) {
        QYX3.XRPeriod = CAT4.XRPeriod;
        if (Access::QYXRPERIOD.GetByKey(QYXRPERIOD_Record::KEY1) != 0) QYX3.Clear();
        QYXT.XRType = QYX3.XRType.str();
        if (QYX3.XRType.empty() || Access::QYXRTYPE.GetByKey(QYXRTYPE_Record::QYXRTYPE) != 0)
            QYXT.Clear();
        VSU1.SiteID = CAT4.SiteID.str();
        VSU1.CATRSys = CAT4.CATRSys;
        if (Access::VSUMCATRDTL.GetByKey(VSUMCATRDTL_Record::PK_) != 0) {
            // A failed read shows the driver's message; the form stays with empty totals.
            if (Access::VSUMCATRDTL.ErrorCode() == 90)
                Message(Access::VSUMCATRDTL.FileError(), Translate("File Error"), Icon::Stop);
            VSU1.Clear();
        }
        CAT.TrType = CAT4.TrType.str();
        Access::CATRTYPE.GetByKey(CATRTYPE_Record::KEY1);
    }
    RecordForm::Reset(force);
}

int VoucherHeaderForm::TakeEvent() {
    const int rv = RecordForm::TakeEvent();
    if (window() != nullptr && true) DateEditability();
    return rv;
}

void VoucherHeaderForm::DateEditability() {
    if (!FieldKind().server_date_window) {
        window()->SetReadOnly("?CAT4:TRDATE", !vouchers::DisbursementDateEditable(
                                                  state_->fields, Request, DateRights()));
        return;
    }
    const std::optional<bool> editable =
        vouchers::DateEditable(state_->fields, Request, DateRights());
    if (editable) window()->SetReadOnly("?CAT4:TRDATE", !*editable);
}

int VoucherHeaderForm::TakeWindowEvent() {
    const int rv = RecordForm::TakeWindowEvent();
    cb::Window* w = window();
    if (w == nullptr) return rv;
    if (!slots_.doc_type.empty()) GLO.DOCTYPE = slots_.doc_type;
    CAT.TrType = CAT4.TrType.str();
    if (slots_.type_currency_each_event && Access::CATRTYPE.GetByKey(CATRTYPE_Record::KEY1) == 0) {
        GLC7.COAID = CAT.COAID;
        if (Access::GLCOA.GetByKey(GLCOA_Record::KEY1) == 0)
            state_->account_ccy = GLC7.CurrencyID.str();
    }
    if (slots_.disbursement) {
        EmployeeControls(CAT4.Advance_ != 0);
    } else {
        for (const char* c : {"?CAT4:EMPLOYEEID:PROMPT", "?CAT4:EMPLOYEEID", "?CALLLOOKUP"}) {
            if (CAT4.Advance_ == 0)
                w->Hide(c);
            else
                w->Unhide(c);
        }
    }
    if (slots_.posted_disables_line_buttons && CAT4.Approved == 1 && CAT4.Posted == 1) {
        w->Disable("?INSERT");
        w->Disable("?DELETE");
    }
    if (Event() == kEventHeightChanged) {
        if (state_->refresh_lines && slots_.line_list) EmbeddedList(0).Reset(1);
        if (state_->refresh_approvals) ApprovalRows().Reset(1);
        state_->refresh_lines = false;
        state_->refresh_approvals = false;
    }
    return rv;
}

int VoucherHeaderForm::TakeSelected() {
    const int rv = RecordForm::TakeSelected();
    if (!AcceptAll() && Field() == Control("?CAT4:TRDATE") &&
        vouchers::CheckDateOnFirstEntry(state_->fields)) {
        Post(kEventAccepted, Control("?CAT4:TRDATE"));
    }
    return rv;
}

int VoucherHeaderForm::TakeFieldEvent() {
    const int rv = RecordForm::TakeFieldEvent();
    if (rv != 0) return rv;
    if (Field() != 0 && Field() == Control("?LIST")) LineSelected();
    if (Field() != 0 && Field() == Control("?LIST:2") && Event() == kEventNewSelection)
        ApprovalRowSelected();
    return rv;
}

void VoucherHeaderForm::LineSelected() {
    cb::Window& w = *window();
    CAC5.COAID = CAT2.COAID;
    if (Access::CACONTRAACCLIST.GetByKey(CACONTRAACCLIST_Record::FK_CACONTRAACCLIST_REF_GLCOA) != 0)
        CAC5.Clear();
    GLC7.COAID = CAT2.COAID;
    if (Access::GLCOA.GetByKey(GLCOA_Record::KEY1) != 0) GLC7.Clear();
    CAT2.SiteID = CAT4.SiteID.str();
    CAT2.CATRSys = CAT4.CATRSys;
    Access::CATRDTL.GetByKey(CATRDTL_Record::KEY1);
    RelationText();
    AllocationButtonForLine(w);
    // The cost-centre window, for a line whose account needs a split.
    if (ListWindow("MT_CostCenter")) {
        SqlCarrierView needs(kSlotInt);
        const bool split = CAT2.COAID != 0 &&
                           needs.Run("Select 1 From GLCOACC Where COAID=" + SqlInt(CAT2.COAID),
                                     SqlReaction::Untitled) == 0 &&
                           needs.Next() == 0;
        split ? w.Enable("?COSTCENTER") : w.Disable("?COSTCENTER");
    }
    if (NewVoucher() && !slots_.new_voucher_shows_relation) state_->relation.clear();
    w.Display();
}

void VoucherHeaderForm::EmployeeControls(bool shown) {
    cb::Window& w = *window();
    for (const char* c :
         {"?CAT4:EMPLOYEEID:PROMPT", "?CAT4:EMPLOYEEID", "?CALLLOOKUP", "?EMPSTR"}) {
        if (shown)
            w.Unhide(c);
        else
            w.Hide(c);
    }
}

// A disbursement is an employee advance when one of its lines, with its contra list, posts to
// an advance account (a cash account of kind 4). The lines asked for are those of the header
// on screen; a failed question leaves the flag as stored.
void VoucherHeaderForm::LinesLoaded(bool any) {
    if (!slots_.disbursement || window() == nullptr) return;
    cb::Window& w = *window();
    State& s = *state_;
    if (!any) {
        CAT4.Advance_ = 0;
        CAT4.EmployeeID = "";
        s.last_employee.clear();
        s.employee_name.clear();
        EmployeeControls(false);
        w.Display();
        return;
    }
    const std::optional<std::int64_t> advance = CarrierInt(
        "select 1 where exists (select 1 from DBA.CATrDtl as a join DBA.CAContraAccList as b on "
        "a.ListID=b.ListID where a.SiteID=" +
            SqlText(CAT4.SiteID.str()) + " and a.CATRSys=" + SqlInt(CAT4.CATRSys) +
            " and a.COAID in (select COAID from DBA.CACashAccounts where CB_=4))",
        SqlReaction::Untitled);
    if (advance) {
        CAT4.Advance_ = *advance == 1 ? 1 : 0;
        EmployeeControls(CAT4.Advance_ == 1);
        if (CAT4.Advance_ == 1 && s.last_employee.empty()) w.Select(Control("?CAT4:EMPLOYEEID"));
    }
    w.Disable("?CAT4:ADVANCE_");
    w.Display();
}

void VoucherHeaderForm::ApprovalRowSelected() {
    cb::Window& w = *window();
    const std::optional<vouchers::ButtonState> b =
        vouchers::ApproveButtonForRow(state_->approval, CAT3.ApproverNo);
    if (!b) return;
    SetApproveCaption(b->caption);
    if (b->enabled)
        w.Enable("?APPROVE");
    else
        w.Disable("?APPROVE");
    if (b->set_description_shown) {
        if (*b->set_description_shown)
            w.Unhide("?STRING16");
        else
            w.Hide("?STRING16");
    }
}

// --- Lines ------------------------------------------------------------------------------------

bool VoucherHeaderForm::SaveHeader() {
    if (CAT4.SiteID.empty()) CAT4.SiteID = state_->saved_site;
    if (CAT4.CATRSys == 0) CAT4.CATRSys = state_->saved_sys;
    if (NewVoucher() && Clip(CAT4.TrNo.str()).empty()) CAT4.TrNo = state_->temporary_number;
    return SaveRowNow() == 0;
}

int VoucherHeaderForm::WriteAlongside(int request) {
    if (request == DeleteRecord) return kLevelBenign;
    return BankMovementFollows();
}

int VoucherHeaderForm::WriteAlongsideNow() {
    return BankMovementFollows();
}

// The header was just written: its bank date and reconciled flag go to its bank movement too,
// through the database's one writer of bank dates, which reads the movement again and
// refuses to change one a match holds. A header whose movement already agrees (or that has
// none) costs a read; a refusal undoes the header's write with it.
int VoucherHeaderForm::BankMovementFollows() {
    if (CAT4.CATRSys == 0) return kLevelBenign;
    db::RegisterReconciliationRoutines();
    const std::string call = "NoResultCall DBA.CA_ReconcileBankDate(" +
                             SqlText(ClipCopy(CAT4.SiteID.str())) + ", " + SqlInt(CAT4.CATRSys) +
                             ", " + cb::db::SqlDate(CAT4.BankDate) + ", 4, NULL, " +
                             SqlInt(CAT4.Reconciled != 0 ? 1 : 0) + ")";
    if (CarrierStatement(call, SqlReaction::NoCheck) == 0) return kLevelBenign;
    Message(LastCarrierStatus().message, Translate("File Error"), Icon::Stop);
    return kLevelNotify;
}

bool VoucherHeaderForm::LineInsertAllowed() {
    if (!Rights() || !Rights()->Has(kInsertRight)) return false;
    if (CAT4.SiteID.empty()) CAT4.SiteID = state_->saved_site;
    if (CAT4.CATRSys == 0) CAT4.CATRSys = state_->saved_sys;
    state_->fields.saved_tr_type = CAT4.TrType.str();
    state_->fields.saved_entity_id = CAT4.EntityID.str();
    Update();
    if (!SaveHeader()) return false;
    CarrierStatement("NoResultCall DBA.CATrHdr_CheckApproval(" + SqlText(CAT4.SiteID.str()) +
                         " , " + SqlInt(CAT4.CATRSys) + ")",
                     SqlReaction::Untitled);
    if (RereadRowNow() != 0) return false;
    if (Locked()) {
        Message(Translate("Cannot insert detail from approved transaction."), Translate("Warning"),
                Icon::Exclamation);
        return false;
    }
    if (FieldKind().server_date_window)
        state_->fields.date_limited = vouchers::DateLimited(state_->fields, DateRights());
    DateEditability();
    if (state_->opening_request == InsertRecord &&
        !vouchers::DayWindowAllows(state_->fields, FieldKind(), Request)) {
        window()->Select(Control("?CAT4:TRDATE"));
        return false;
    }
    return true;
}

bool VoucherHeaderForm::LineChangeAllowed() {
    if (!Rights() || !Rights()->Has(kChangeRight)) return false;
    state_->fields.saved_tr_type = CAT4.TrType.str();
    state_->fields.saved_entity_id = CAT4.EntityID.str();
    return true;
}

bool VoucherHeaderForm::LineDeleteAllowed() {
    if (!Rights() || !Rights()->Has(kDeleteRight) || CAT2.CA_DetSys == 0) return false;
    // The stored state decides; what was typed into the header stays.
    const CATRHDR_Record typed = CAT4;
    const bool found = Access::CATRHDR.GetByKey(CATRHDR_Record::KEY1) == 0;
    const bool locked = !found || Locked();
    CAT4 = typed;
    if (locked) {
        Message(Translate("Cannot delete detail from approved transaction."), Translate("Warning"),
                Icon::Exclamation);
        return false;
    }
    state_->fields.saved_tr_type = CAT4.TrType.str();
    state_->fields.saved_entity_id = CAT4.EntityID.str();
    return LineDeleteMoreAllowed();
}

int VoucherHeaderForm::CallLineForm(int request) {
    LineFormProcedure form = LineForm(slots_.line_form);
    if (slots_.line_form_takes_currency) {
        const CurrencyLineFormProcedure by_currency = CurrencyLineForm(slots_.line_form);
        form =
            by_currency
                ? LineFormProcedure([by_currency, this](int) { by_currency(state_->account_ccy); })
                : LineFormProcedure();
    }
    if (!form) {
        Message(Translate("The line form is not available yet."), Translate("Information"),
                Icon::Information);
        GlobalResponse = RequestCancelled;
        return RequestCancelled;
    }
    GlobalRequest = request;
    form(slots_.line_form_flag);
    const int response = GlobalResponse;
    // The line as the form left it may now allocate its partner's invoices (or no longer).
    if (response == RequestCompleted && request != DeleteRecord) AllocationButtonForLine(*window());
    Reset();
    AfterLineForm(request, response);
    if (CAT4.Approved != 1 && state_->opening_request == ChangeRecord &&
        GetDetailApproved(CAT4.SiteID.str(), CAT4.CATRSys, "CA") == 0) {
        RebuildApprovalRows(VSU1.TAmount1);
        EmbeddedList(1).ResetQueue();
    }
    GlobalResponse = response;
    return response;
}

bool VoucherHeaderForm::RebuildApprovalRows(Decimal total1) {
    return CarrierStatement("Call DBA.CACreate_CATRHdr_Approval(" +
                                SqlText(ClipCopy(CAT4.SiteID.str())) + "," + SqlInt(CAT4.CATRSys) +
                                "," + SqlText(CAT4.TrType.str()) + "," + SqlAmount(total1) + ")",
                            SqlReaction::FileError) == 0;
}

// --- Accepted events --------------------------------------------------------------------------

void VoucherHeaderForm::Apply(const vouchers::Outcome& outcome) {
    cb::Window& w = *window();
    if (outcome.lines) LineButtons(*outcome.lines);
    if (outcome.ok) {
        if (*outcome.ok)
            w.Enable("?OK");
        else
            w.Disable("?OK");
    }
    if (outcome.number_editable) {
        const int number = Control("?CAT4:TRNO");
        w.SetReadOnly(number, !*outcome.number_editable);
        w.SetSkip(number, !*outcome.number_editable);
        if (!*outcome.number_editable) w.SetRequired(number, false);
    }
    if (outcome.employee_fields) {
        for (const char* c : {"?CAT4:EMPLOYEEID:PROMPT", "?CAT4:EMPLOYEEID", "?CALLLOOKUP"}) {
            if (*outcome.employee_fields)
                w.Unhide(c);
            else
                w.Hide(c);
        }
    }
    if (outcome.reset == vouchers::Outcome::Reset::Forced)
        Reset(1);
    else if (outcome.reset == vouchers::Outcome::Reset::Plain)
        Reset();
    if (outcome.display) w.Display();
    if (!outcome.select.empty()) w.Select(Control(outcome.select));
}

std::optional<int> VoucherHeaderForm::CheckBefore(int field) {
    if (field == Control("?TRTYPESTR")) {
        if (slots_.type_after_framework) return std::nullopt;
        return TypeChosen();
    }
    if (field == Control("?CAT4:TRNO")) {
        if (!AcceptAll()) {
            Update();
            const vouchers::Outcome o = vouchers::NumberTyped();
            Apply(o);
            if (o.stop) return kLevelNotify;
        }
        return std::nullopt;
    }
    if (field == Control("?OK")) {
        if (ViewMode()) return std::nullopt;
        if (const std::optional<int> own = OwnOk()) {
            if (*own != 0) return *own;
            return std::nullopt;
        }
        if (const int rv = Ok(); rv != 0) return rv;
    }
    return std::nullopt;
}

// A type chosen in ?TRTYPESTR; a value refuses (or ends) the event with it.
std::optional<int> VoucherHeaderForm::TypeChosen() {
    if (!Clip(state_->type_text).empty() && !AcceptAll() &&
        Clip(CAT4.TrType.str()) != Clip(state_->fields.saved_tr_type)) {
        const vouchers::Outcome o =
            vouchers::TypeChosen(state_->fields, FieldKind(), Request, state_->account_ccy);
        Apply(o);
        if (o.stop) return kLevelNotify;
    }
    return std::nullopt;
}

int VoucherHeaderForm::React(int field) {
    cb::Window& w = *window();
    State& s = *state_;
    if (field == Control("?TRTYPESTR") && slots_.type_after_framework) {
        if (const std::optional<int> rv = TypeChosen()) return *rv;
    } else if (field == Control("?CAT4:TRDATE")) {
        if (!AcceptAll())
            Apply(
                vouchers::DateAccepted(s.fields, FieldKind(), Request, !Clip(s.type_text).empty()));
    } else if (field == Control("?CAT4:XRPERIOD")) {
        if (!AcceptAll()) Apply(vouchers::RatePeriodTyped(s.fields, FieldKind()));
    } else if (field == Control("?CALLLOOKUP:2")) {
        Update();
        QYX3.XRPeriod = CAT4.XRPeriod;
        if (Run(1, SelectRecord) == RequestCompleted) CAT4.XRPeriod = QYX3.XRPeriod;
        Reset(1);
        if (!AcceptAll()) Post(kEventAccepted, Control("?CAT4:XRPERIOD"));
    } else if (field == Control("?CAT4:ADVANCE_")) {
        Apply(vouchers::AdvanceToggled());
        if (slots_.disbursement) EmployeeControls(CAT4.Advance_ != 0);
    } else if (field == Control("?CAT4:EMPLOYEEID")) {
        vouchers::Outcome o = vouchers::EmployeeAccepted(
            [this, &s] {
                if (slots_.employee_lookup) return Run(2, SelectRecord);
                CAT4.EmployeeID = "";
                s.employee_name.clear();
                return static_cast<int>(RequestCancelled);
            },
            w.Required(Control("?CAT4:EMPLOYEEID")), AcceptAll(), s.employee_name);
        // Without the pick list the emptied employee is shown at once.
        if (o.stop && !slots_.employee_lookup) o.display = true;
        if (!o.stop && !Clip(CAT4.EmployeeID.str()).empty())
            s.last_employee = CAT4.EmployeeID.str();
        Apply(o);
    } else if (field == Control("?CALLLOOKUP")) {
        Update();
        QYEM.EmployeeID = CAT4.EmployeeID.str();
        if (slots_.employee_lookup && Run(2, SelectRecord) == RequestCompleted)
            CAT4.EmployeeID = QYEM.EmployeeID.str();
        Reset(1);
        if (!AcceptAll()) Post(kEventAccepted, Control("?CAT4:EMPLOYEEID"));
    } else if (field == Control("?APPROVE")) {
        Update();
        if (ApprovalStepAllowed(state_->approve_caption == vouchers::kApproveCaption))
            ApproveButton();
    } else if (field == Control("?COSTCENTER") && !AcceptAll()) {
        // The screen into the buffers; the line, its voucher and its account in theirs.
        Update();
        if (const auto open = ListWindow("MT_CostCenter")) {
            LineSelected();
            open();
            Reset(0);
        }
    } else if (field == Control("?PMT_ALLOCATION")) {
        // The line's amounts may follow its allocations: the list reads them again.
        if (const HeaderFormProcedure invoices_paid = ListWindow("MT_Allocation")) {
            Update();
            invoices_paid();
            Reset(0);
            Reset(1);
            EmbeddedList(0).ResetQueue();
            Post(kEventNewSelection, Control("?LIST"));
        }
    }
    return kLevelBenign;
}

void VoucherHeaderForm::ApproveButton() {
    cb::Window& w = *window();
    vouchers::ApprovalKind kind;
    if (slots_.approval_saves_header) kind.save_header = [this] { return SaveHeader() ? 0 : 1; };
    kind.reconciled_guard = slots_.reconciled_guard;
    kind.tests = slots_.approval_tests;
    kind.tests_every_approval = slots_.approval_tests_every_time;
    kind.unapprove_writes_header = slots_.unapprove_writes_header;
    kind.more_approval_tests = [this] { return MoreApprovalTests(); };
    kind.allocation_test = slots_.allocation_test;
    kind.order_from_own_rule = slots_.order_from_own_rule;
    kind.unapprove_allowed = [this] { return UnapproveAllowed(); };
    const vouchers::ApprovalResult r = vouchers::ApproveOrUnapprove(
        state_->approval, kind, state_->approve_caption, VSU1.TAmount1);
    SetApproveCaption(r.caption);
    if (r.written) {
        RereadRowNow();
        if (r.locked) {
            for (const char* c : {"?CAT4:TRDATE", "?TRTYPESTR", "?CAT4:TRNO", "?CAT4:MANUALREF",
                                  "?CAT4:HDRREMARKS", "?INSERT", "?DELETE"}) {
                w.Disable(c);
            }
            if (slots_.disbursement) {
                for (const char* c : {"?CAT4:ADVANCE_", "?CAT4:EMPLOYEEID", "?CALLLOOKUP"})
                    w.Disable(c);
            }
        } else {
            for (const char* c :
                 {"?CAT4:TRDATE", "?CAT4:MANUALREF", "?CAT4:HDRREMARKS", "?INSERT", "?DELETE"}) {
                w.Enable(c);
            }
            w.Disable("?TRTYPESTR");
            w.Disable("?CAT4:TRNO");
            // The line list's reload below disables the advance box again when there are lines.
            if (slots_.disbursement) {
                for (const char* c : {"?CAT4:ADVANCE_", "?CAT4:EMPLOYEEID", "?CALLLOOKUP"})
                    w.Enable(c);
            }
            ApplyRights();
        }
        // The tab tells the header's state as stored, also when an unapprove leaves other
        // approvals standing.
        w.SetText("?TAB:5", Translate(r.approved ? "Approved" : "Approval"));
    }
    if (r.reset || r.written) {
        Reset(1);
        if (slots_.line_list) EmbeddedList(0).ResetQueue();
        Post(kEventNewSelection, Control("?LIST:2"));
    }
}

// OK before the framework's handling: the header saved with its totals and its approval rows
// built, or the event refused with the field concerned selected.
int VoucherHeaderForm::Ok() {
    cb::Window& w = *window();
    State& s = *state_;
    Update();
    if (CAT4.SiteID.empty()) CAT4.SiteID = s.saved_site;
    if (CAT4.CATRSys == 0) CAT4.CATRSys = s.saved_sys;
    CAT4.LastLoginID = GLO.CURRENTLOGIN.str();
    if (NewVoucher()) {
        if (Clip(s.type_text).empty()) {
            w.Select(Control("?TRTYPESTR"));
            return kLevelNotify;
        }
        CAT.TrType = CAT4.TrType.str();
        const bool manual =
            Access::CATRTYPE.GetByKey(CATRTYPE_Record::KEY1) == 0 && CAT.Numbering == "1";
        if (manual) {
            if (Clip(CAT4.TrNo.str()).empty()) {
                w.Select(Control("?CAT4:TRNO"));
                return kLevelNotify;
            }
            if (CAT4.TrNo.str().front() == ':') {
                CAT4.TrNo = "";
                w.Display(Control("?CAT4:TRNO"));
                w.Select(Control("?CAT4:TRNO"));
                return kLevelNotify;
            }
            if (CAT4.XRPeriod == 0) {
                w.Select(Control("?CAT4:XRPERIOD"));
                return kLevelNotify;
            }
        }
    }
    // An employee advance is not saved without its employee (no message: the field says it).
    if (slots_.disbursement && CAT4.Advance_ == 1 && Clip(CAT4.EmployeeID.str()).empty()) {
        w.Select(Control("?CAT4:EMPLOYEEID"));
        return kLevelNotify;
    }
    // A rate period without the rate between the two reporting currencies is not saved.
    if (s.fields.rate_missing) {
        w.Select(Control("?CAT4:XRPERIOD"));
        return kLevelNotify;
    }
    // A voucher approved meanwhile is shown as stored and not saved over; a failed read
    // refuses too.
    const std::optional<std::int64_t> approved =
        CarrierInt("Select Approved from DBA.CATrHdr where SiteID=" + SqlText(CAT4.SiteID.str()) +
                       " And CATrSys=" + SqlInt(CAT4.CATRSys),
                   SqlReaction::Untitled);
    if (!approved) return kLevelNotify;
    if (*approved == 1) {
        const bool meanwhile = CAT4.Approved != 1;
        RereadRowNow();
        Reset(1);
        if (meanwhile) {
            Message(Translate("This voucher was approved meanwhile. It was not saved."),
                    Translate("Information"), Icon::Information);
            return kLevelNotify;
        }
        // Approved here or before the form opened: its fields are locked and it stays as stored.
        return kLevelBenign;
    }
    if (!SaveHeader()) return kLevelNotify;
    if (CAT4.Approved == 0 && CAT4.Void_ == 0) {
        s.approval.cc_check = 0;
        const std::optional<std::int64_t> cc =
            CarrierInt("Select DBA.CATRHdr_CheckCC(" + SqlText(CAT4.SiteID.str()) + ", " +
                           SqlInt(CAT4.CATRSys) + ")",
                       SqlReaction::Untitled);
        if (!cc) return kLevelNotify;
        s.approval.cc_check = static_cast<int>(*cc);
        if (*cc != 0) {
            Message(Translate("Cost Center total for line detail = ") + std::to_string(*cc) +
                        Translate(slots_.cc_ok_end.empty() ? " must be same with detail amount"
                                                           : slots_.cc_ok_end),
                    Translate("Warning"), Icon::Exclamation);
            return kLevelNotify;
        }
        const std::optional<std::int64_t> placeholder =
            CarrierInt("Select 1 where exists(select * from DBA.CATRCCDtl where SiteID=" +
                           SqlText(CAT4.SiteID.str()) + " And CATRSys=" + SqlInt(CAT4.CATRSys) +
                           " And CC_ID='0')",
                       SqlReaction::Untitled);
        if (!placeholder) return kLevelNotify;
        if (*placeholder == 1) {
            Message(Translate("Cannot approve transaction with default \"0\" cost center ID"),
                    Translate("Warning"), Icon::Exclamation);
            return kLevelNotify;
        }
    }
    // The totals of the lines; a failed sum keeps the form open with the driver's message.
    const auto sum = [this](const char* column) {
        return CarrierAmount(std::string("Select sum(") + column +
                                 ") from DBA.CATRDtl where SiteID=" + SqlText(CAT4.SiteID.str()) +
                                 " and CATRSys=" + SqlInt(CAT4.CATRSys),
                             slots_.sum_failure);
    };
    const std::optional<Decimal> amount = sum("AmountCA");
    const std::optional<Decimal> amount1 = amount ? sum("Amount1") : std::nullopt;
    const std::optional<Decimal> amount2 = amount1 ? sum("Amount2") : std::nullopt;
    if (!amount2) return kLevelNotify;
    CAT4.Amount = *amount;
    CAT4.Amount1 = *amount1;
    CAT4.Amount2 = *amount2;
    if (!SaveHeader()) return kLevelNotify;
    if (CAT4.Approved != 1 && GetDetailApproved(CAT4.SiteID.str(), CAT4.CATRSys, "CA") == 0) {
        // A voucher whose approval rows could not be built is not completed: it would go
        // unapproved without anyone to approve it.
        const bool built = RebuildApprovalRows(CAT4.Amount1);
        // The database may have derived the header's flags from the new rows.
        RereadRowNow();
        if (!built) return kLevelNotify;
    }
    Reset(1);
    if (!OkTestsPass()) return kLevelNotify;
    if (NewVoucher() && FieldKind().server_date_window) {
        if (!vouchers::DayWindowAllowsOk(s.fields, FieldKind(), Request, DateRights())) {
            w.Display();
            w.Select(Control("?CAT4:TRDATE"));
            return kLevelNotify;
        }
    }
    return kLevelBenign;
}

// --- Completion and closing -------------------------------------------------------------------

// The number of an automatically numbered type is taken inside the completion's write, in
// its transaction: a write that fails gives the number back (the counter is as it was), so
// the numbers of completed vouchers leave no gap. A voucher is never completed without its
// number: no number refuses the write.
int VoucherHeaderForm::SaveOnInsertAction() {
    CAT.TrType = CAT4.TrType.str();
    if (Access::CATRTYPE.GetByKey(CATRTYPE_Record::KEY1) == 0 && CAT.Numbering != "1") {
        const std::string number = MT_GETNEWTRNO(CAT4.TrType.str(), GLO.CURRENTPERIOD);
        if (Clip(number).empty()) return kLevelNotify;
        CAT4.TrNo = number;
    }
    return RecordForm::SaveOnInsertAction();
}

int VoucherHeaderForm::TakeCompleted() {
    State& s = *state_;
    const bool insert = NewVoucher();
    const std::string number_before = CAT4.TrNo.str();
    const std::string site = CAT4.SiteID.str();
    const std::int32_t sys = CAT4.CATRSys;
    const int rv = RecordForm::TakeCompleted();
    if (insert && rv != 0) {
        // Not completed: the number went back with the rolled-back write, and the voucher
        // keeps the one it had; the user sees why (shown once the transaction had ended).
        CAT4.TrNo = number_before;
        window()->Display(Control("?CAT4:TRNO"));
        window()->Select(Control("?CAT4:TRNO"));
        return rv;
    }
    if (rv != 0 || Response != RequestCompleted) return rv;
    // The approval flags are the database's: they are asked for once the header is stored,
    // so the completion's write never puts an older flag over them.
    const CATRHDR_Record next = CAT4;
    CAT4.SiteID = site;
    CAT4.CATRSys = sys;
    if (Access::CATRHDR.GetByKey(CATRHDR_Record::KEY1) == 0) {
        if (insert) {
            if (vouchers::TakeLoginsRow(s.approval) && s.immediate == 1) {
                vouchers::ApprovalKind kind;
                kind.save_header = [] { return Access::CATRHDR.PutRow(); };
                kind.reconciled_guard = slots_.reconciled_guard;
                kind.tests = slots_.approval_tests;
                kind.more_approval_tests = [this] { return MoreApprovalTests(); };
                kind.allocation_test = slots_.allocation_test;
                kind.order_from_own_rule = slots_.order_from_own_rule;
                kind.unapprove_allowed = [this] { return UnapproveAllowed(); };
                vouchers::ImmediateApproval(s.approval, kind);
            }
        } else {
            CarrierStatement("NoResultCall DBA.CATrHdr_CheckApproval(" + SqlText(site) + " , " +
                                 SqlInt(sys) + ")",
                             SqlReaction::Untitled);
        }
    }
    if (insert && InsertAction == kInsertBatch) {
        CAT4 = next;
        QuickFormRestart();
    } else {
        Access::CATRHDR.GetByKey(CATRHDR_Record::KEY1);
    }
    return rv;
}

void VoucherHeaderForm::QuickFormRestart() {
    cb::Window& w = *window();
    State& s = *state_;
    s.saved_site = CAT4.SiteID.str();
    s.saved_sys = CAT4.CATRSys;
    s.temporary_number = CAT4.TrNo.str();
    EmbeddedLists[0].slots.where_clause = LineFilter();
    RestartEmbeddedList(0, LineFilter());
    RestartEmbeddedList(1, ApprovalFilter());
    CAT4.EmployeeID = "";
    for (const char* c : {"?CAT4:EMPLOYEEID:PROMPT", "?CAT4:EMPLOYEEID", "?CALLLOOKUP"}) w.Hide(c);
    if (slots_.disbursement) w.Hide("?EMPSTR");
    s.employee_name.clear();
    s.last_employee.clear();
    QYX3.XRPeriod = 0;
    if (!slots_.restart_keeps_rate_type) {
        QYX3.Clear();
        QYXT.Clear();
    }
    s.type_text.clear();
    s.fields.saved_tr_type = "0";
    CAT2.Clear();
    APS4.Clear();
    GLC7.Clear();
    ARC7.Clear();
    VSU1.Clear();
    w.Disable("?PMT_ALLOCATION");
    if (slots_.restart_disables_cost_center) w.Disable("?COSTCENTER");
    w.Hide("?STRING16");
    RefreshHeader();
    w.Select(Control("?CAT4:TRDATE"));
}

int VoucherHeaderForm::TakeCloseEvent() {
    QYP.PeriodID = GLO.CURRENTPERIOD;
    const bool open_period =
        Access::QYPERIOD.GetByKey(QYPERIOD_Record::KEY1) == 0 && QYP.CAStatus == 0;
    if (CAT4.Approved != 1 && open_period && Response != RequestCompleted && !ViewMode()) {
        const std::optional<std::int64_t> cc =
            CarrierInt("Select DBA.CATRHdr_CheckCC(" + SqlText(CAT4.SiteID.str()) + "," +
                           SqlInt(CAT4.CATRSys) + ")",
                       SqlReaction::Untitled);
        state_->approval.cc_check = cc ? static_cast<int>(*cc) : 0;
        if (cc && *cc != 0) {
            CAT2.SiteID = CAT4.SiteID.str();
            CAT2.CATRSys = CAT4.CATRSys;
            CAT2.CA_DetSys = static_cast<std::int32_t>(*cc);
            if (Access::CATRDTL.GetByKey(CATRDTL_Record::KEY1) == 0) {
                GLC7.COAID = CAT2.COAID;
                Access::GLCOA.GetByKey(GLCOA_Record::KEY1);
                Message(
                    Translate("Cost Center total for Account Code = ") + ClipCopy(GLC7.Code.str()) +
                        Translate(!slots_.cc_close_end.empty() ? slots_.cc_close_end
                                  : FieldKind().full_stops     ? " must be same with detail amount."
                                                           : " must be same with detail amount"),
                    Translate("Warning"), Icon::Exclamation);
                window()->Cycle();
                return kLevelNotify;
            }
        }
    }
    return RecordForm::TakeCloseEvent();
}

}  // namespace cb::templates
