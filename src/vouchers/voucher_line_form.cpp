// The voucher line form template: the opening in its order (priming, locks, pictures, lists),
// the rates and amounts of a line, the delete rules, completion with the cost-centre test,
// the close test, quick entry and the lookups by number. Field rules of one form are its
// member's.
#include "vouchers/voucher_line_form.h"

#include <cctype>
#include <climits>
#include <mutex>
#include <string_view>

#include "common/amount_picture.h"
#include "platform/bruma/carrier.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/settings.h"
#include "platform/bruma/voucher_library.h"
#include "platform/db/quote.h"
#include "platform/runtime/event.h"
#include "platform/runtime/message.h"
#include "platform/runtime/text.h"
#include "platform/schema/all.h"

namespace cb::templates {

using namespace cb::bruma;
using cb::db::SqlInt;
using cb::db::SqlText;

namespace {

thread_local CATRDTL_Record line_history;

// CCI:CC_NO, the cost-centre group the thread's open line form works on. The group drop list
// writes its choice into it and shows the group it holds, and the cost-centre list's filter is
// built from it, so a form's group is its own: never a global that another open form set.
thread_local std::int64_t* form_group = nullptr;

class FormGroup : public cb::Variable {
  public:
    cb::ValueType Type() const override { return cb::ValueType::Int; }
    cb::Value Get() const override { return form_group != nullptr ? *form_group : std::int64_t{0}; }
    void Set(const cb::Value& v) override {
        if (form_group != nullptr) *form_group = cb::ToIntWithin(v, INT32_MIN, INT32_MAX);
    }
};

cb::Variable* ResolveFormGroup(std::string_view name) {
    static constexpr std::string_view kName = "CCI:CC_NO";
    if (form_group == nullptr || name.size() != kName.size()) return nullptr;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(name[i])) != kName[i]) return nullptr;
    }
    thread_local FormGroup variable;
    return &variable;
}

}  // namespace

VoucherLineForm::~VoucherLineForm() {
    form_group = previous_group_;
}

VoucherLineForm::VoucherLineForm(LineFormDecl decl)
    : RecordForm(decl.procedure, decl.module), decl_(std::move(decl)) {
    static std::once_flag resolver;
    std::call_once(resolver, [] { cb::AddVariableResolver(&ResolveFormGroup); });
    previous_group_ = form_group;
    form_group = &cc_no_;
    PrimaryFile = &Access::CATRDTL;
    PrimaryTable = &Relate::CATRDTL;
    OpenedTables = decl_.opened_tables;
    RightsSlot = decl_.rights;
    FirstFieldSlot = 0;  // the contra list, by name once the window is open (OwnSetup)
    OkButton = "?OK";
    CancelButton = "?CANCEL";
    CancelActionSlot = kCancelQuery;
    Caption.view = "View Record";
    Caption.insert = "Adding transaction detail";
    Caption.change = "Changing transaction detail";
    SetHistory(CAT2, line_history, decl_.history);
    // A new line is numbered and written when it is primed; rows saved under it go with it
    // when it is never completed.
    PrimeKeySlot = &CATRDTL_Record::KEY1;
    PrimedChildren = {{&Access::RPPMTALLOCATION, &RPPMTALLOCATION_Record::FK_CA},
                      {&Access::CATRCCDTL, &CATRCCDTL_Record::FK}};
    // Lookups by number: the pick lists the handlers open through Run.
    // (No field or button of their own: the member's handlers open them.)
    for (auto& [number, pick] : decl_.lookups) {
        LookupSlot slot;
        slot.number = number;
        slot.pick = pick;
        Lookups.push_back(std::move(slot));
    }
    // The currency and cost-centre group drop lists.
    DropLists = {{decl_.currency_control,
                  &Relate::QYCURRENCY,
                  &QYCURRENCY_Record::KEY1,
                  "",
                  "",
                  {"QYC:CurrencyID"},
                  {{"QYC:CurrencyID", "CAT2:CurrencyID"}}},
                 {"?VCC:DESCRIPTION",
                  &Relate::VCCDTL,
                  &VCCDTL_Record::PK_,
                  "",
                  "",
                  {"vCC:description"},
                  {{"vCC:cc_no", "CCI:CC_NO"}},
                  {},
                  {{"vCC:coaid", "CAT2:COAID"}}}};
    // The two lists of the lower sheet.
    ListSlots allocations;
    allocations.name = decl_.allocation_list;
    allocations.prefix = "PMA";
    allocations.joins = {{"VIN3:PK", "PMA:SchSiteID,PMA:SchSys,PMA:SchNo_"}};
    allocations.select_fields = {
        {"PMA:SiteID"}, {"PMA:CATRSys"}, {"PMA:CA_DetSys"}, {"PMA:No_", "PMA:RPPMTALLOCATION"}};
    if (decl_.allocation_schedule_column) allocations.select_fields.push_back({"PMA:SchNo_"});
    for (const char* f :
         {"PMA:Amount", "VIN3:TRNo", "VIN3:CurrencyID", "VIN3:OrderNo", "VIN3:ShipNo"}) {
        allocations.select_fields.push_back({f});
    }
    allocations.queue_fields = {{1, "VIN3:TRNo"},    {2, "VIN3:CurrencyID"}, {3, "PMA:Amount"},
                                {4, "VIN3:OrderNo"}, {5, "VIN3:ShipNo"},     {6, "PMA:No_"}};
    if (decl_.allocation_schedule_column) allocations.queue_fields.push_back({0, "PMA:SchNo_"});
    for (const char* f : {"PMA:SiteID", "PMA:CATRSys", "PMA:CA_DetSys"}) {
        allocations.queue_fields.push_back({0, f});
    }
    if (decl_.allocation_columns) decl_.allocation_columns(allocations);
    allocations.list = "?LIST";
    allocations.insert = "?INSERT";
    allocations.change = "?CHANGE";
    allocations.del = "?DELETE";
    allocation_list_ = std::make_unique<vouchers::AllocationTabList>(
        [this](int request) { return AllocationListUpdate(request); },
        [this] { return AllocationDeleteAllowed(); });
    cc_tab_ = std::make_unique<vouchers::LineCostCentreTab>(vouchers::CostCentreTabHost{
        *this,
        cc_no_,
        cc_id_,
        cc_description_,
        cc_pct_flag_,
        cc_pct_,
        cc_amount_,
        cc_amount1_,
        cc_amount2_,
        t_pct_,
        t_amount_,
        use_tpl_,
        tpl_,
        [this] { return RightsInForce(); },
        [this] {
            return decl_.cost_centre_tab.changed_account_reopens && LineList().conn_type == 0 &&
                   Request == ChangeRecord && Clip(AccCode) != Clip(OpenAccCode);
        },
        [this] { RestartEmbeddedList(1, CostCentreFilter()); },
        decl_.cost_centre_id_button,
        decl_.cost_centre_tab.locked_save_refusal,
        decl_.cost_centre_tab.totals_on_row_chosen,
        decl_.cost_centre_tab.buttons_ignore_posted});
    cost_centre_list_ = vouchers::CostCentreRowsList(*cc_tab_);
    EmbeddedLists.push_back({allocations, allocation_list_.get()});
    ListSlots centres;
    centres.name = decl_.cost_centre_list;
    centres.prefix = "CATC";
    centres.joins = {{"GLC8:KEY1", "CATC:CC_No,CATC:CC_ID"}};
    centres.select_fields = {{"CATC:SiteID"},
                             {"CATC:CATRSys"},
                             {"CATC:CA_DetSys"},
                             {"CATC:CC_No"},
                             {"CATC:CC_ID", "CATC:CATRCCDTL"},
                             {"CATC:Pct"},
                             {"CATC:Amount"},
                             {"GLC8:Description"}};
    centres.queue_fields = {{1, "CATC:CC_ID"},     {2, "GLC8:Description"}, {3, "CATC:Pct"},
                            {4, "CATC:Amount"},    {0, "CATC:SiteID"},      {0, "CATC:CATRSys"},
                            {0, "CATC:CA_DetSys"}, {0, "CATC:CC_No"}};
    centres.list = "?LIST:2";
    centres.insert = "?INSERT:2";
    centres.change = "?CHANGE:2";
    centres.del = "?DELETE:2";
    centres.update_form = [this] { cc_tab_->CallRowForm(); };
    EmbeddedLists.push_back({centres, cost_centre_list_.get()});
}

std::optional<std::int64_t> VoucherLineForm::QueryInt(const std::string& sql,
                                                      SqlReaction reaction) {
    SqlCarrierView view(kSlotInt);
    if (view.Run(sql, reaction) != 0) return std::nullopt;
    if (view.Next(reaction) != 0)
        return view.ErrorCode() != 0 ? std::nullopt : std::optional<std::int64_t>(0);
    return DUM.IntSlot;
}

std::optional<Decimal> VoucherLineForm::QueryAmount(const std::string& sql, SqlReaction reaction) {
    SqlCarrierView view(kSlotAmount);
    if (view.Run(sql, reaction) != 0) return std::nullopt;
    if (view.Next(reaction) != 0)
        return view.ErrorCode() != 0 ? std::nullopt : std::optional<Decimal>(Decimal());
    return DUM.AmountSlot;
}

// --- Shared rules ------------------------------------------------------------------------------

bool VoucherLineForm::VoucherLocked() const {
    if (CAT4.Approved != 0 || CAT4.Posted != 0 || CAT4.Void_ != 0) return true;
    return GetDetailApproved(CAT4.SiteID.str(), CAT4.CATRSys, "CA") == 1;
}

std::optional<bool> VoucherLineForm::PeriodOpen() {
    QYP.PeriodID = CAT4.PeriodID;
    if (Access::QYPERIOD.GetByKey(QYPERIOD_Record::KEY1) != 0) return std::nullopt;
    return QYP.CAStatus == 0;
}

bool VoucherLineForm::ReadHeaderAgain() {
    return Access::CATRHDR.GetByKey(CATRHDR_Record::KEY1) == 0;
}

bool VoucherLineForm::DeleteAllowedByHeader() {
    return !(ReadHeaderAgain() && VoucherLocked());
}

bool VoucherLineForm::LineHasCheckRows() {
    const std::optional<std::int64_t> found =
        QueryInt("Select 1 where exists(select 1 from DBA.CACheckDtl where SiteID = " +
                     SqlText(CAT2.SiteID.str()) + " and CATRSys=" + SqlInt(CAT2.CATRSys) +
                     " and CA_DetSys=" + SqlInt(CAT2.CA_DetSys) + ")",
                 SqlReaction::Untitled);
    return !found || *found == 1;
}

bool VoucherLineForm::LineHasAllocation() {
    const std::optional<std::int64_t> found =
        QueryInt("Select 1 where exists(select 1 from DBA.RPPmtAllocation where SiteID = " +
                     SqlText(CAT2.SiteID.str()) + " and CATRSys=" + SqlInt(CAT2.CATRSys) +
                     " and CA_DetSys=" + SqlInt(CAT2.CA_DetSys) + ")",
                 SqlReaction::Untitled);
    return !found || *found == 1;
}

std::optional<double> VoucherLineForm::LookUpLineRate(const std::string& currency) {
    QYX4.XRPeriod = CAT4.XRPeriod;
    QYX4.Ccy1 = GLO.CCY1.str();
    QYX4.Ccy2 = currency;
    if (Access::QYXRATE.GetByKey(QYXRATE_Record::KEY1) != 0) return std::nullopt;
    return QYX4.Rate;
}

bool VoucherLineForm::CheckCurrencyRate(const std::string& currency) {
    const std::optional<std::int64_t> found = QueryInt(
        "Select 1 where exists (select * from DBA.QYXRate where XRPeriod=" + SqlInt(CAT4.XRPeriod) +
            " AND Ccy2=" + SqlText(currency) + ")",
        SqlReaction::Untitled);
    if (found && *found == 1) return true;
    Message(Translate("Exchange Rate for Currency " + ClipCopy(currency) + " is not exists"),
            Translate("Warning"), Icon::Exclamation);
    return false;
}

void VoucherLineForm::ComputeLineAmounts() {
    // 1. Not in an approved voucher, nor once its approval has begun.
    const bool begun = GetDetailApproved(CAT4.SiteID.str(), CAT4.CATRSys, "CA") != 0;
    if (vouchers::MayRecompute(decl_.form, CAT4.Approved != 0, begun)) {
        // 2.-6. The three derived amounts.
        const vouchers::LineRates rates{CAT2.XRRateAcc, CAT2.XRRateCA, CAT4.XRStdRate};
        if (const auto set = vouchers::ComputeLineAmounts(
                CAT2.Amount, rates, vouchers::RulesOf(decl_.form).product_kept_first)) {
            CAT2.AmountCA = set->amount_ca;
            CAT2.Amount1 = set->amount1;
            CAT2.Amount2 = set->amount2;
        } else {
            Message(Translate("The amount is too large to be converted."), Translate("Warning"),
                    Icon::Exclamation);
            CAT2.Amount = Decimal();
            CAT2.AmountCA = CAT2.Amount1 = CAT2.Amount2 = Decimal();
        }
    }
    // 7. Whether or not they ran: the allocation totals, the cost-centre tab, the redisplay.
    ComputeAllocationTotals();
    RefreshCostCentreTab();
    Reset();
}

void VoucherLineForm::ComputeAllocationTotals() {
    const std::optional<Decimal> total = QueryAmount(
        "select Sum(amount) from DBA.RPPmtAllocation where SiteID=" + SqlText(CAT2.SiteID.str()) +
            " and CATrSys=" + SqlInt(CAT2.CATRSys) + " and CA_DetSys=" + SqlInt(CAT2.CA_DetSys),
        SqlReaction::Untitled);
    TotalAllocated = total.value_or(Decimal());
    Unallocated = Decimal::TrySub(CAT2.Amount, TotalAllocated).value_or(Decimal());
}

void VoucherLineForm::RefreshCostCentreTab() {
    if (window() == nullptr) return;
    GLCCC.COAID = CAT2.COAID;
    Access::GLCOACC.Set(GLCOACC_Record::KEY1);
    const bool needed =
        CAT2.COAID != 0 && Access::GLCOACC.GetNext() == 0 && GLCCC.COAID == CAT2.COAID;
    if (needed) {
        window()->Unhide("?COSTCENTER");
        // The first group the account requires becomes the form's group; the drop list, filled
        // again for the account, shows it, and its accepted event sets the list to it.
        vCC.coaid = CAT2.COAID;
        vCC.cc_no = 0;
        const bool group = Access::VCCDTL.Set(VCCDTL_Record::PK_) == 0 &&
                           Access::VCCDTL.GetNext() == 0 && vCC.coaid == CAT2.COAID;
        cc_no_ = group ? vCC.cc_no : 0;
        positioned_group_ = cc_no_;
        Post(cb::kEventAccepted, Control("?VCC:DESCRIPTION"));
    } else {
        window()->Hide("?COSTCENTER");
    }
    ResizeLineWindow();
    // A changed account's split may be made anew, even where the locks closed the entry.
    if (needed && decl_.cost_centre_tab.changed_account_reopens && Request == ChangeRecord &&
        Clip(AccCode) != Clip(OpenAccCode))
        cc_tab_->OpenForChangedAccount();
}

void VoucherLineForm::ResizeLineWindow() {
    cb::Window* w = window();
    if (w == nullptr) return;
    const int height =
        vouchers::LineWindowHeight(!w->Hidden("?PMT_ALLOCATION"), !w->Hidden("?COSTCENTER"));
    w->SetHeight(height);
    const int buttons = height - vouchers::kLineButtonsAboveBottom;
    w->SetPosition("?OK", 300, buttons);
    w->SetPosition("?CANCEL", 350, buttons);
}

void VoucherLineForm::ApplyAllocationTabRule() {
    if (window() == nullptr) return;
    const bool shown = vouchers::AllocationTabShown(LineList().conn_type, CAT2.CustomerID.str(),
                                                    CAT2.SupplierID.str(), CAT2.CurrencyID.str(),
                                                    LineList().pmt_alloc);
    if (shown)
        window()->Unhide("?PMT_ALLOCATION");
    else
        window()->Hide("?PMT_ALLOCATION");
}

bool VoucherLineForm::LineClosed() {
    const std::optional<bool> open = PeriodOpen();
    return open && (!*open || VoucherLocked());
}

void VoucherLineForm::LockClosedLine() {
    if (window() == nullptr || !LineClosed()) return;
    for (const char* c :
         {"?CAT2:LISTID",     "?CALLLOOKUP",     "?LOC:ACCCODE",
          "?CALLLOOKUP:5",    CurrencyControl(), "?CAT2:AMOUNT",
          "?CAT2:AMOUNT1",    "?CAT2:AMOUNT2",   "?CAT2:REMARKS",
          "?CAT2:CUSTOMERID", "?CALLLOOKUP:3",   "?CAT2:SUPPLIERID",
          "?CALLLOOKUP:4",    "?PMA:SCHNO_",     "?CALLLOOKUP:2",
          "?ALC:TAMOUNT3",    "?SAVE",           "?CLEAR",
          "?DELETE",          "?LOC:USETPL",     "?LOC:TPL",
          "?CALLLOOKUP:6",    "?CCI:CC_ID",      decl_.cost_centre_id_button.c_str(),
          "?CCI:PCT_",        "?CCI:PCT",        "?CCI:AMOUNT",
          "?SAVE:2",          "?CLEAR:2",        "?DELETE:2",
          "?SHOWALL",         "?COSTCENTERDTL"}) {
        window()->Disable(c);
    }
}

void VoucherLineForm::FreezeAllocatedLine() {
    if (window() == nullptr) return;
    cb::Window& w = *window();
    // A query that fails counts as an allocation: the line stays frozen rather than freed.
    const std::optional<std::int64_t> found = QueryInt(
        "Select first 1 from DBA.RPPmtAllocation where SiteID=" + SqlText(CAT2.SiteID.str()) +
            " and CATRSys=" + SqlInt(CAT2.CATRSys) + " and CA_DetSys=" + SqlInt(CAT2.CA_DetSys) +
            " order by 1",
        SqlReaction::Untitled);
    const bool allocated = !found || *found > 0;
    const std::initializer_list<const char*> frozen = {
        "?CAT2:LISTID",     "?CALLLOOKUP",   "?LOC:ACCCODE",     "?CALLLOOKUP:5", CurrencyControl(),
        "?CAT2:CUSTOMERID", "?CALLLOOKUP:3", "?CAT2:SUPPLIERID", "?CALLLOOKUP:4"};
    if (allocated) {
        for (const char* c : frozen) w.Disable(c);
        return;
    }
    for (const char* c : frozen) w.Enable(c);
    // A list's fixed account and an account's fixed currency stay as they are.
    ReadLineList();
    if (LineList().fixed_coaid == 1) EnableAccountCode(false);
    if (ReadLineAccount() && GLC7.FixedCcy != 0) w.Disable(CurrencyControl());
    LockClosedLine();
}

bool VoucherLineForm::ReadLineList() {
    if (decl_.contra_lists == LineFormDecl::ContraLists::All) {
        CAC5.ListID = CAT2.ListID.str();
        if (CAT2.ListID.empty() ||
            Access::CACONTRAACCLIST.GetByKey(CACONTRAACCLIST_Record::KEY1) != 0) {
            CAC5.Clear();
            return false;
        }
        return true;
    }
    CAC7.ListID = CAT2.ListID.str();
    if (CAT2.ListID.empty() ||
        Access::CACRCONTRAACCLIST.GetByKey(CACRCONTRAACCLIST_Record::ListID_) != 0) {
        CAC7.Clear();
        return false;
    }
    return true;
}

ContraListRow VoucherLineForm::LineList() const {
    ContraListRow row;
    const auto take = [&row](const auto& list) {
        row.list_id = list.ListID.str();
        row.coaid = list.COAID;
        row.conn_type = list.ConnType;
        row.blocked = list.Blocked_;
        row.post_ar = list.PostAR_;
        row.post_ap = list.PostAP_;
        row.post_ar_adv = list.PostARAdv_;
        row.post_ap_adv = list.PostAPAdv_;
        row.pmt_alloc = list.PmtAlloc_;
        row.fixed_coaid = list.FixedCOAID;
    };
    if (decl_.contra_lists == LineFormDecl::ContraLists::All)
        take(CAC5);
    else
        take(CAC7);
    return row;
}

bool VoucherLineForm::ReadLineAccount() {
    GLC7.COAID = CAT2.COAID;
    if (CAT2.COAID == 0 || Access::GLCOA.GetByKey(GLCOA_Record::KEY1) != 0) {
        GLC7.Clear();
        return false;
    }
    return true;
}

bool VoucherLineForm::QuickEntry() const {
    for (const auto& [kind, key] : decl_.quick_entry) {
        if (CAT4.DocType == kind && GetConfig(key, "G", "G", "0") == "1") return true;
    }
    return false;
}

std::string VoucherLineForm::AllocationFilter() const {
    return "PMA.\"SITEID\"=" + SqlText(CAT2.SiteID.str()) +
           " AND PMA.\"CATRSYS\"=" + SqlInt(CAT2.CATRSys) +
           " AND PMA.\"CA_DETSYS\"=" + SqlInt(CAT2.CA_DetSys);
}

std::string VoucherLineForm::CostCentreFilter() const {
    return "CATC.\"SITEID\" =" + SqlText(CAT2.SiteID.str()) +
           " AND CATC.\"CATRSYS\" =" + SqlInt(CAT2.CATRSys) +
           " AND CATC.\"CA_DETSYS\" =" + SqlInt(CAT2.CA_DetSys) +
           " AND CATC.\"CC_NO\" =" + SqlInt(cc_no_);
}

// --- Priming and the opening -------------------------------------------------------------------

void VoucherLineForm::TakeTypeSideAndRate() {
    CAT.TrType = CAT4.TrType.str();
    if (Access::CATRTYPE.GetByKey(CATRTYPE_Record::KEY1) != 0) return;
    GLC7.COAID = CAT.COAID;
    if (Access::GLCOA.GetByKey(GLCOA_Record::KEY1) == 0) {
        if (const auto rate = LookUpLineRate(GLC7.CurrencyID.str())) CAT2.XRRateCA = *rate;
    }
    CAT2.DC = vouchers::LineSideOf(CAT.Inflow_ == 1);
}

void VoucherLineForm::PrimeFields() {
    // The line's key and voucher fields from the header; the side and the cash account's rate.
    CAT2.SiteID = CAT4.SiteID.str();
    CAT2.CATRSys = CAT4.CATRSys;
    CAT2.EntityID = CAT4.EntityID.str();
    CAT2.PeriodID = CAT4.PeriodID;
    TakeTypeSideAndRate();
    CAT2.LastLoginID = GLO.CURRENTLOGIN.str();
    PrimeNewLine();
    RecordForm::PrimeFields();
}

int VoucherLineForm::PrimeUpdate() {
    if (Request != DeleteRecord) return RecordForm::PrimeUpdate();
    // Deleting a line: the question, the allocations, the voucher's state; then the framework
    // deletes it without showing the form.
    const LineFormDecl::DeleteTexts& texts = decl_.delete_texts;
    const int answer = Message(Translate(texts.question), Translate("Confirm Delete"),
                               Icon::Question, kButtonYes | kButtonNo, kButtonNo);
    if (answer != kButtonYes) return kLevelNotify;
    if (LineHasAllocation()) {
        Message(Translate(texts.allocations), Translate("Warning"), Icon::Stop);
        return kLevelNotify;
    }
    if (!texts.checks.empty() && LineHasCheckRows()) {
        Message(Translate(texts.checks), Translate("Warning"), Icon::Stop);
        return kLevelNotify;
    }
    if (!DeleteAllowedByHeader()) {
        Message(Translate(texts.locked), Translate("Warning"), Icon::Stop);
        return kLevelNotify;
    }
    DeleteAction = kDeleteAuto;
    return RecordForm::PrimeUpdate();
}

void VoucherLineForm::ApplyPictures() {
    cb::Window& w = *window();
    // Four places with the amount format "4", two otherwise. The rate, the allocation number
    // and the unallocated remainder are designed with pictures of their own, so they are
    // given the amount picture either way; the cost-centre amounts keep four places.
    const std::string picture = cb::AmountPicture();
    for (const char* c :
         {"?CAT2:AMOUNT", "?CAT2:AMOUNT1", "?CAT2:AMOUNT2", "?CAT2:XRRATEACC", "?LOC:TOTAL_ALOKASI",
          "?LOC:DISCREPANCYALLOCATION", "?ALC:AMOUNT", "?ALC:NETAMOUNT", "?ALC:TAMOUNT3"}) {
        w.SetPicture(c, picture);
    }
    for (const int column : decl_.allocation_amount_columns)
        w.SetColumnPicture("?LIST", column, picture);
}

void VoucherLineForm::LockOnOpening() {
    cb::Window& w = *window();
    // 13. The voucher lock: a closed period, or a void, approved, posted or approval-begun voucher.
    const std::optional<bool> open = PeriodOpen();
    const bool locked = VoucherLocked();
    if (LineClosed()) {
        LockClosedLine();
        w.Disable("?CAT2:PROJECTID");
        w.Disable("?CAT2:PROJECTID:CL");
    }
    // 14.
    if (GLO.CACOPYALLOCATION == 1) {
        for (const char* c : {"?LOC:DISCREPANCYALLOCATION:PROMPT", "?CAT2:CURRENCYID:3",
                              "?LOC:DISCREPANCYALLOCATION"}) {
            w.Hide(c);
        }
    }
    if (GLO.CCY1 == GLO.CCY2.str()) {
        w.Hide("?CAT2:AMOUNT2");
        w.Hide("?GLO:CCY2");
    }
    // 15. The partner lock: allocations, check rows, an approved voucher or a closed period.
    if (Request == ChangeRecord || Request == ViewRecord) {
        CAC4.SiteID = CAT2.SiteID.str();
        CAC4.CATRSys = CAT2.CATRSys;
        CAC4.CA_DetSys = CAT2.CA_DetSys;
        const bool checks =
            Access::CACHECKDTL.Set(CACHECKDTL_Record::FK_CACHECKDTL_REF_CATRDTL) == 0 &&
            Access::CACHECKDTL.GetNext() == 0 && CAC4.SiteID == CAT2.SiteID.str() &&
            CAC4.CATRSys == CAT2.CATRSys && CAC4.CA_DetSys == CAT2.CA_DetSys;
        if (LineHasAllocation() || checks || locked || (open && !*open)) {
            for (const char* c : {"?CAT2:LISTID", "?CALLLOOKUP", CurrencyControl(), "?CAT2:AMOUNT"})
                w.Disable(c);
            if (!CAT2.CustomerID.empty()) {
                w.Disable("?CAT2:CUSTOMERID");
                w.Disable("?CALLLOOKUP:3");
            }
            if (!CAT2.SupplierID.empty()) {
                w.Disable("?CAT2:SUPPLIERID");
                w.Disable("?CALLLOOKUP:4");
            }
        }
    }
}

void VoucherLineForm::OwnSetup() {
    cb::Window& w = *window();
    // 3. The focus starts on the contra list (and returns there for quick entry's next line).
    FirstField = Control("?CAT2:LISTID");
    // 9. The supplier-group range of this thread.
    LoadSupplierGroupRange();
    // 10.-11. The login stamp; the pictures by the amount format.
    CAT2.LastLoginID = GLO.CURRENTLOGIN.str();
    ApplyPictures();
    // 12.
    if (GetConfig("CCShowAll", "G", "G", "0") != "1") w.Hide("?SHOWALL");
    // 13.-15. The locks of the voucher, the period and the partner.
    LockOnOpening();
    // 16. The cost-centre permission starts closed. A stored line takes its side and the cash
    //     account's rate from the voucher's type again, as a new one did at priming: a line
    //     stored with a stale side or a rate of 0 would otherwise be saved with them, and its
    //     amount in the cash account's currency (the header's total) computed from them.
    Glo.CCEditAllowed = 0;
    if (Request != InsertRecord) TakeTypeSideAndRate();
    ReadLineList();
    if (ReadLineAccount()) {
        AccCode = GLC7.Code.str();
        AccountEntity = GLC7.EntityID.str();
    }
    if (Request == InsertRecord) PrimeNewLineOpen();
    if (Request == ChangeRecord) PrepareLineForChange();
    // 17. The lower lists' filters for this line, and the prompts shown by their ticks.
    EmbeddedLists[0].slots.where_clause = AllocationFilter();
    EmbeddedLists[1].slots.where_clause = CostCentreFilter();
    // 6. Quick entry: after a new line is saved the form stays open for the next.
    if (Request == InsertRecord && QuickEntry()) InsertAction = kInsertBatch;
    // 19. Change only: the cost-centre tab; the account code enabled unless fixed or posted.
    if (Request == ChangeRecord) {
        OpenAccCode = AccCode;
        OpenAccountForChange();
    }
    // 20. Totals, the tabs and the height.
    ComputeAllocationTotals();
    RefreshCostCentreTab();
    design_height_ = w.Height();
    OpeningDone();
    // The rights' rules: the form's own, then those of every line form: the editing of the
    // cost-centre tab waits for its own rules.
    if (WindowRights* rights = RightsInForce()) {
        rights->reset_rule = decl_.rights_reset_rule;
        rights->apply_rule = [own = decl_.rights_apply_rule](cb::Window& win) {
            if (own) own(win);
            win.Hide("?INSERT:2");
            win.Hide("?CHANGE:2");
        };
    }
    w.Display();
}

void VoucherLineForm::BindLocals(cb::WindowBindings& bindings) {
    bindings.Bind("LOC:ACCCODE", AccCode, 100)
        .Bind("LOC:CUSTNAME", CustName, 50)
        .Bind("LOC:SUPPNAME", SuppName, 50)
        .Bind("PROJECTDESC", ProjectDesc, 50)
        .Bind("LOC:TOTAL_ALOKASI", TotalAllocated)
        .Bind("LOC:DISCREPANCYALLOCATION", Unallocated)
        .Bind("ALC:AMOUNT", alc_amount_)
        .Bind("ALC:TRNO", alc_trno_, 15)
        .Bind("ALC:TRDATE", alc_date_)
        .Bind("ALC:CCY", alc_ccy_, 3)
        .Bind("ALC:NETAMOUNT", alc_net_)
        .Bind("ALC:TAMOUNT3", alc_to_pay_)
        .Bind("LOC:USETPL", use_tpl_)
        .Bind("LOC:TPL", tpl_, 10)
        .Bind("CCI:CC_NO", cc_no_)
        .Bind("CCI:CC_ID", cc_id_, 10)
        .Bind("CCI:DESCRIPTION", cc_description_, 25)
        .Bind("CCI:PCT_", cc_pct_flag_)
        .Bind("CCI:PCT", cc_pct_)
        .Bind("CCI:AMOUNT", cc_amount_)
        .Bind("CCI:AMOUNT1", cc_amount1_)
        .Bind("CCI:AMOUNT2", cc_amount2_)
        .Bind("LOC:TPCT", t_pct_)
        .Bind("LOC:TAMOUNT", t_amount_);
}

void VoucherLineForm::RelatedRows() {
    // The descriptions follow the line: its list, its account, the group's totals.
    ReadLineList();
    ReadLineAccount();
    VSUM3.SiteID = CAT2.SiteID.str();
    VSUM3.CATRSys = CAT2.CATRSys;
    VSUM3.CA_DetSys = CAT2.CA_DetSys;
    VSUM3.CC_No = static_cast<std::int32_t>(cc_no_);
    if (Access::VSUMCACCDTL.GetByKey(VSUMCACCDTL_Record::PK2) == 0) {
        t_pct_ = VSUM3.TPct;
        t_amount_ = VSUM3.TAmount;
    } else {
        t_pct_ = t_amount_ = Decimal();
    }
}

void VoucherLineForm::OpenAccountForChange() {
    if (CAT4.Posted != 0 || CAT4.Void_ != 0 || LineList().fixed_coaid == 1 ||
        ((CAT4.Approved != 0 || GetDetailApproved(CAT4.SiteID.str(), CAT4.CATRSys, "CA") == 1) &&
         LineList().conn_type != 0)) {
        EnableAccountCode(false);
    }
}

// --- Events ------------------------------------------------------------------------------------

int VoucherLineForm::TakeEvent() {
    const int rv = RecordForm::TakeEvent();
    // The cost-centre group chosen (the drop list wrote it into CCI:CC_NO): the list shows that
    // group's rows, and the cost-centre ID list will offer that group's centres.
    if (window() != nullptr && Event() == cb::kEventAccepted &&
        Field() == Control("?VCC:DESCRIPTION")) {
        // After the tab was set to the account's first group, the drop list is filled again for
        // the account and shows that group, whatever it showed before.
        if (positioned_group_) {
            cc_no_ = *positioned_group_;
            positioned_group_.reset();
            Reset(1);
        }
        GLO.CC_No = static_cast<std::int32_t>(cc_no_);
        RestartEmbeddedList(1, CostCentreFilter());
        Reset();
        cc_tab_->GroupChosen();
    }
    if (window() != nullptr && Event() == cb::kEventNewSelection && Field() == Control("?LIST:2"))
        cc_tab_->RowChosen();
    return rv;
}

int VoucherLineForm::Run(int number, int request) {
    return RecordForm::Run(number, request);
}

std::optional<int> VoucherLineForm::CheckBefore(int field) {
    if (field == 0 || field != Control("?OK") || ViewMode()) return std::nullopt;
    // 1. The voucher read again: an approved, posted or void one, or one in approval, is not
    //    changed by its lines.
    if (!ReadHeaderAgain() || (VoucherLocked() && !LockedVoucherChangeAllowed())) {
        Message(Translate(" Cannot insert/change/delete detail from approved transaction."),
                Translate("Warning"), Icon::Exclamation);
        return kLevelNotify;
    }
    // 2. A line needs a currency.
    Update();
    if (CAT2.CurrencyID.empty()) {
        window()->Select(CurrencyControl());
        return kLevelNotify;
    }
    // 3. The login of the save.
    CAT2.LastLoginID = GLO.CURRENTLOGIN.str();
    // 4.-6. The member's checks.
    return OkRule();
}

int VoucherLineForm::React(int field) {
    if (field == 0 || AcceptAll()) return kLevelBenign;
    if (const std::optional<int> rv = cc_tab_->Accepted(field)) return *rv;
    if (const std::optional<int> tab = AllocationTabRule(field)) return *tab;
    if (field == Control("?CAT2:AMOUNT")) {
        if (const int rv = FieldRule(field); rv != 0) return rv;
        ComputeLineAmounts();
        return kLevelBenign;
    }
    return FieldRule(field);
}

bool VoucherLineForm::CostCentresComplete() {
    if (CAT2.Amount.IsZero() || CAT2.COAID == 0) return true;
    vCC.coaid = CAT2.COAID;
    vCC.cc_no = 0;
    if (Access::VCCDTL.Set(VCCDTL_Record::PK_) != 0) return true;
    std::vector<std::int32_t> groups;
    while (Access::VCCDTL.GetNext() == 0 && vCC.coaid == CAT2.COAID) groups.push_back(vCC.cc_no);
    for (const std::int32_t group : groups) {
        VSUM3.SiteID = CAT2.SiteID.str();
        VSUM3.CATRSys = CAT2.CATRSys;
        VSUM3.CA_DetSys = CAT2.CA_DetSys;
        VSUM3.CC_No = group;
        if (Access::VSUMCACCDTL.GetByKey(VSUMCACCDTL_Record::PK2) != 0 ||
            VSUM3.TAmount != CAT2.Amount) {
            Message(Translate("Cost Center total amount isn't same with detail amount"),
                    Translate("Warning"), Icon::Exclamation);
            Reset(1);  // the group drop list filled again
            return false;
        }
    }
    return true;
}

int VoucherLineForm::TakeCompleted() {
    // 1. A new line, or a free line whose account changed: a partner list needs its partner.
    if (Request == InsertRecord || AccountChanged) {
        ReadLineList();
        if (SelectMissingPartner()) {
            Post(cb::kEventAccepted, Control("?CAT2:LISTID"));
            return kLevelNotify;
        }
    }
    // 2. The cost-centre split adds up, while the voucher may still be changed.
    const std::optional<bool> open = PeriodOpen();
    if (!VoucherLocked() && open.value_or(true) && !CostCentresComplete()) return kLevelNotify;
    // 3.-4. The framework saves the line; quick entry follows in AfterCompletion.
    return RecordForm::TakeCompleted();
}

void VoucherLineForm::AfterCompletion(bool stored) {
    if (!stored || Request != InsertRecord || InsertAction != kInsertBatch || window() == nullptr)
        return;
    // Quick entry: the next line, primed by the framework, with the form set up again for it.
    cb::Window& w = *window();
    CustName.clear();
    SuppName.clear();
    ProjectDesc.clear();
    RememberedProject.clear();
    AccCode.clear();
    for (const char* c : {"?CAT2:LISTID", "?CALLLOOKUP", "?CAT2:AMOUNT"}) w.Enable(c);
    for (const char* c :
         {"?CAT2:CUSTOMERID:PROMPT", "?CAT2:CUSTOMERID", "?CALLLOOKUP:3", "?LOC:CUSTNAME",
          "?CAT2:PROJECTID:PROMPT", "?CAT2:PROJECTID", "?CAT2:PROJECTID:CL", "?PROJECTDESC",
          "?CAT2:SUPPLIERID:PROMPT", "?CAT2:SUPPLIERID", "?CALLLOOKUP:4", "?LOC:SUPPNAME",
          "?PMT_ALLOCATION", "?COSTCENTER"}) {
        w.Hide(c);
    }
    RestartEmbeddedList(0, AllocationFilter());
    RestartEmbeddedList(1, CostCentreFilter());
    ComputeAllocationTotals();
    ResizeLineWindow();
    PrimeNewLineOpen();
    Reset(1);
}

int VoucherLineForm::TakeCloseEvent() {
    // A changed line closes only with a complete cost-centre split; a new one is not tested.
    if (Request == ChangeRecord && Response != RequestCompleted &&
        Event() == cb::kEventCloseWindow) {
        const std::optional<bool> open = PeriodOpen();
        if (!VoucherLocked() && open.value_or(true) && !CostCentresComplete()) {
            window()->Cycle();
            return kLevelNotify;
        }
    }
    return RecordForm::TakeCloseEvent();
}

int VoucherLineForm::WriteAlongside(int request) {
    // A deleted line takes its cost-centre split with it (its allocations refuse the delete).
    if (request != DeleteRecord) return 0;
    const std::vector<db::SqlValue> key = {CAT2.SiteID.str(), std::int64_t{CAT2.CATRSys},
                                           std::int64_t{CAT2.CA_DetSys}};
    return Access::CATRCCDTL.RemoveMatching(CATRCCDTL_Record::FK, key);
}

void VoucherLineForm::Closing() {
    // The cost-centre permission of this form is never left for the next one.
    Glo.CCEditAllowed = 0;
    RecordForm::Closing();
}

}  // namespace cb::templates
