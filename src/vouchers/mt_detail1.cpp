// MT_Detail1, the disbursement and check line form: its slot values and what its lines do their
// own way: the contra lists of every kind with their connection and wizard rules, the account
// rule with the cash-or-bank and advance tests, the amount's floor (the allocated total) and
// ceiling (a project's loan balance), the project, the couple fields, the opening's locks by
// the current and the voucher's period, the account code's state after every event, the
// delete with its check rows and the advance flag OK sets on the header. The partners and
// their GL-group checks, the entity rule, the pick buttons, completion and closing are the
// VoucherLineForm template's.
#include "vouchers/mt_detail1.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/header_forms.h"
#include "lists/account_pick.h"
#include "lists/mt_getprojectfinancingdetsys.h"
#include "lists/mt_list_cal2.h"
#include "lists/mt_list_customer.h"
#include "lists/mt_list_project.h"
#include "lists/mt_list_supplier.h"
#include "lists/mt_list_type2.h"
#include "lists/mt_wizard3_list_cal.h"
#include "platform/bruma/carrier.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/settings.h"
#include "platform/bruma/voucher_library.h"
#include "platform/db/connection.h"
#include "platform/db/quote.h"
#include "platform/runtime/event.h"
#include "platform/runtime/message.h"
#include "platform/runtime/text.h"
#include "platform/schema/all.h"
#include "vouchers/voucher_line_form.h"

namespace {

using namespace cb::bruma;
using cb::ClipCopy;
using cb::Decimal;
using cb::db::SqlInt;
using cb::db::SqlText;

constexpr int kRefuse = kLevelNotify;
constexpr cb::RightsMask kChgApprove = cb::RightBit(2);

// A column of a plain query as text (no value: empty).
std::string TextOf(const cb::db::SqlValue& v) {
    if (const auto* text = std::get_if<std::string>(&v)) return *text;
    if (const auto* n = std::get_if<std::int64_t>(&v)) return std::to_string(*n);
    return {};
}

bool CheckKind(std::string_view kind) {
    return kind == "5" || kind == "6" || kind == "7" || kind == "8";
}

cb::templates::LineFormDecl DisbursementDecl() {
    using cb::RightBit;
    using cb::RightEffect;
    using Decl = cb::templates::LineFormDecl;
    Decl decl;
    decl.procedure = "MT_Detail1";
    decl.module = "telbu$telbu019";
    decl.form = cb::vouchers::LineForm::Disbursement;
    decl.quick_entry = {{"2", "CA_QuickForm2"},
                        {"4", "CA_QuickForm4"},
                        {"5", "CA_QuickForm5"},
                        {"8", "CA_QuickForm8"}};
    decl.entity_kinds = {"2", "4", "5", "6", "7", "8"};
    decl.project_kind = "4";
    decl.contra_lists = Decl::ContraLists::All;
    decl.opened_tables = {&Relate::APGLGROUPDTL,    &Relate::APSUPPLIER,
                          &Relate::APTABLENAMES,    &Relate::ARCUSTOMER,
                          &Relate::ARGLGROUPDTL,    &Relate::ARTABLENAMES,
                          &Relate::CACONTRAACCLIST, &Relate::CACASHACCOUNTS,
                          &Relate::CACHECKDTL,      &Relate::CACHECKS,
                          &Relate::CATRCCDTL,       &Relate::CATRDTL,
                          &Relate::CATRHDR,         &Relate::CATRTYPE,
                          &Relate::DUMMYTOTALS,     &Relate::GLCOSTCENTERNAMES,
                          &Relate::QYCCTPL,         &Relate::QYCCTPLDTL,
                          &Relate::QYCONFIG,        &Relate::QYCURRENCY,
                          &Relate::QYPERIOD,        &Relate::QYXRPERIOD,
                          &Relate::QYXRATE,         &Relate::RPPMTALLOCATION,
                          &Relate::VCCDTL,          &Relate::VINVOICETOPAY,
                          &Relate::VSUMCACCDTL,     &Relate::GLCOA,
                          &Relate::GLCOACC,         &Relate::QYPROJECTS,
                          &Relate::QYSETUP,         &Relate::GLCOSTCENTER,
                          &Relate::LOGINENTITIES};
    // History: the receipt form's fields, and the couple type and list.
    decl.history = {{"?CAT2:LISTID", 4},        {"?CAT2:CURRENCYID", 20},  {"?CAT2:AMOUNT", 9},
                    {"?CAT2:AMOUNT1", 11},      {"?CAT2:AMOUNT2", 12},     {"?CAT2:REMARKS", 17},
                    {"?CAT2:CUSTOMERID", 13},   {"?CAT2:PROJECTID", 25},   {"?CAT2:SUPPLIERID", 14},
                    {"?CAT2:COUPLETRTYPE", 23}, {"?CAT2:COUPLELISTID", 24}};
    // Lookup 2, the account list, takes the form's cash-or-bank permission (the constructor).
    decl.lookups = {{1, [] { MT_Wizard3_ListCAL(0); }},
                    {3, [] { MT_CHOOSECUSTOMER(); }},
                    {4, [] { MT_ListProject(CAT2.COAID); }},
                    {5, [] { MT_CHOOSESUPPLIER(); }},
                    {6, [] { MT_ListType2(); }},
                    {7, [] { MT_ListCAL2(); }}};
    decl.currency_control = "?CAT2:CURRENCYID";
    decl.cost_centre_id_button = "?CALLLOOKUP:8";
    decl.allocation_list = "SQL3";
    decl.cost_centre_list = "SQL16";
    decl.allocation_schedule_column = true;
    decl.delete_texts = {"Are you sure you want to delete the highlighted record?",
                         "Cannot delete this record because payment allocations exist.",
                         "Cannot delete this record because Check exist.",
                         "Cannot delete detail from approved transaction."};
    decl.customer_lookup = 3;
    decl.supplier_lookup = 5;
    decl.customer_message_end = "";
    decl.deferred_kinds = {"5", "6", "7", "8"};
    decl.blocked_partner_restored = true;
    decl.typed_supplier_picks = false;
    decl.allocation_copy_zero_kinds = {"2", "4"};
    decl.rights = cb::RightsDecl{"UpdateCATRDtl",
                                 "Access|Chg_Approve|CC Save|CC Delete|CC Template|CC Insert|CC "
                                 "Change|CC Show All|Pmt Save/Change|Pmt "
                                 "Delete||||||||||||||||||||||",
                                 {{RightBit(2), "?LOC:ACCCODE", RightEffect::Disable},
                                  {RightBit(2), "?CALLLOOKUP:5", RightEffect::Disable},
                                  {RightBit(3), "?SAVE:2", RightEffect::Hide},
                                  {RightBit(4), "?DELETE:2", RightEffect::Hide},
                                  {RightBit(5), "?LOC:USETPL", RightEffect::Disable},
                                  {RightBit(6), "?INSERT:2", RightEffect::Hide},
                                  {RightBit(6), "?INSERT:2", RightEffect::Disable},
                                  {RightBit(7), "?CHANGE:2", RightEffect::Hide},
                                  {RightBit(7), "?CHANGE:2", RightEffect::Disable},
                                  {RightBit(8), "?SHOWALL", RightEffect::Hide},
                                  {RightBit(9), "?GROUPPMTSAVE", RightEffect::Disable},
                                  {RightBit(9), "?SAVE", RightEffect::Disable},
                                  {RightBit(9), "?INSERT", RightEffect::Disable},
                                  {RightBit(9), "?CHANGE", RightEffect::Disable},
                                  {RightBit(10), "?GROUPPMTDELETE", RightEffect::Disable},
                                  {RightBit(10), "?DELETE", RightEffect::Disable}}};
    // The allocation page: negative schedules compared by size, no escrow question, the
    // refusals without a leading blank, and Clear keeps the remembered schedule.
    decl.allocation_tab.by_size = true;
    decl.allocation_tab.escrow_question = false;
    decl.allocation_tab.insert_refusal = "Cannot insert / update detail from approved transaction.";
    decl.allocation_tab.update_refusal = "Cannot update detail from approved transaction.";
    decl.allocation_tab.clear_keeps_schedule = true;
    // The cost-centre page: Save's refusal with its leading blank; a chosen row shows the
    // group's totals read again.
    decl.cost_centre_tab.locked_save_refusal =
        " Cannot change cost center from approved transaction.";
    decl.cost_centre_tab.totals_on_row_chosen = true;
    return decl;
}

class DisbursementLineForm : public cb::templates::VoucherLineForm {
  public:
    explicit DisbursementLineForm(std::uint8_t flag)
        : VoucherLineForm(DisbursementDecl()), flag_(flag) {
        LookupSlot accounts;
        accounts.number = 2;
        accounts.pick = [this] { MT_ListCOAID2(cash_bank_allowed_); };
        Lookups.push_back(std::move(accounts));
    }

  protected:
    // --- Opening -----------------------------------------------------------------------------

    void PrimeNewLine() override {
        CAT2.ListID = GLO.DEFAULTCONTRAACCLIST.str();
        OpenCustomer.clear();
        OpenSupplier.clear();
        RememberedProject.clear();
        ProjectDesc.clear();
        loan_balance_ = Decimal();
        if (ReadLineList()) {
            CAT2.COAID = CAC5.COAID;
            if (ReadLineAccount()) AccountEntity = GLC7.EntityID.str();
        }
    }

    void PrimeNewLineOpen() override {
        // The default list goes through the list's own rules, as a typed one does.
        Post(cb::kEventAccepted, Control("?CAT2:LISTID"));
    }

    void LockOnOpening() override {
        cb::Window& w = *window();
        // Checks of the voucher that went further lock its lines (LockClosedLine below).
        RecomputeCheckProcessed();
        // The unallocated rest: always shown on check vouchers; hidden in allocation-copy mode.
        if (!CheckKind(ClipCopy(CAT4.DocType.str())) && GLO.CACOPYALLOCATION == 1) {
            for (const char* c : {"?LOC:DISCREPANCYALLOCATION:PROMPT", "?CAT2:CURRENCYID:3",
                                  "?LOC:DISCREPANCYALLOCATION"}) {
                w.Hide(c);
            }
        }
        if (GLO.CCY1 == GLO.CCY2.str()) {
            w.Hide("?CAT2:AMOUNT2");
            w.Hide("?GLO:CCY2");
        }
        // The cost-centre entry and the project by the current period.
        QYP.PeriodID = GLO.CURRENTPERIOD;
        const bool current_closed = Access::QYPERIOD.GetByKey(QYPERIOD_Record::KEY1) == 0 &&
                                    (QYP.CAStatus == 1 || QYP.CAStatus == 2);
        if (CAT4.Approved != 0 || current_closed || CAT4.Void_ != 0 || ApprovalBegun()) {
            for (const char* c : {"?LOC:USETPL", "?INSERT:2", "?DELETE:2", "?SAVE:2", "?SHOWALL",
                                  "?COSTCENTERDTL", "?CAT2:PROJECTID", "?CAT2:PROJECTID:CL"}) {
                w.Disable(c);
            }
        }
        // The partner lock: allocations, check rows, an approved voucher or a closed current
        // period keep the currency, the amount and a partner (the list stays open).
        if (Request == ChangeRecord || Request == ViewRecord) {
            if (LineHasAllocation() || LineHasCheckRows() || VoucherLocked() || current_closed) {
                for (const char* c : {CurrencyControl(), "?CAT2:AMOUNT"}) w.Disable(c);
                DisableFilledPartners();
            }
        }
        // The line lock by the voucher's own period and state.
        const std::optional<bool> open = PeriodOpen();
        if ((open && !*open) || CAT4.Void_ != 0 || CAT4.Approved != 0 || ApprovalBegun()) {
            for (const char* c : {"?CAT2:LISTID", "?CALLLOOKUP", "?LOC:ACCCODE", "?CALLLOOKUP:5",
                                  "?CAT2:AMOUNT", "?CAT2:AMOUNT1", "?GLO:CCY2", "?CAT2:AMOUNT2",
                                  CurrencyControl(), "?CAT2:REMARKS", "?INSERT", "?DELETE", "?SAVE",
                                  "?CLEAR", "?ALC:TAMOUNT3", "?PMA:SCHNO_", "?CALLLOOKUP:2"}) {
                w.Disable(c);
            }
            DisableFilledPartners();
        }
        // The voucher lock (the project stays as the current period left it).
        LockClosedLine();
    }

    void PrepareLineForChange() override {
        cb::Window& w = *window();
        OpenCustomer = CAT2.CustomerID.str();
        OpenSupplier = CAT2.SupplierID.str();
        const bool list = ReadLineList();
        if (list && ReadLineAccount()) {
            AccCode = GLC7.Code.str();
            if (GLC7.FixedCcy != 0) w.Disable(CurrencyControl());
        }
        const int conn = list ? CAC5.ConnType : 0;
        ShowPartnerRows(conn);
        ShowStoredPartnerName(conn);
        if (conn == 0) w.Hide("?PMT_ALLOCATION");
        if (conn == 1 || conn == 2) AllocationPageRule(false);
        if (ProjectFinancing()) {
            QYP2.ProjectID = CAT2.ProjectID.str();
            ProjectDesc = Access::QYPROJECTS.GetByKey(QYPROJECTS_Record::KEY1) == 0
                              ? QYP2.Description.str()
                              : "";
            RememberedProject = CAT2.ProjectID.str();
        } else {
            CAT2.ProjectID = "";
            ProjectDesc.clear();
            RememberedProject.clear();
            loan_balance_ = Decimal();
        }
        SetAmountState(true);
        if (ReadLineAccount()) AccountEntity = GLC7.EntityID.str();
        // A connected list's line is not saved in a locked voucher; a free list's keeps OK in
        // an approved one, for the account change of a Chg_Approve user.
        if (CAT4.Posted != 0 || CAT4.Void_ != 0 ||
            (conn != 0 && (CAT4.Approved != 0 || ApprovalBegun()))) {
            w.Disable("?OK");
        }
    }

    void OpenAccountForChange() override {
        // Approved or in approval: a free list's account stays open (the rights and
        // SetAccountCodeState decide); posted or void: closed.
        if (CAT4.Approved != 0 || ApprovalBegun()) EnableAccountCode(LineList().conn_type == 0);
        if (CAT4.Posted != 0 || CAT4.Void_ != 0) EnableAccountCode(false);
        cash_bank_allowed_ = CashBankAllowed();
    }

    void OpeningDone() override {
        cb::Window& w = *window();
        one_customer_rule_ = cb::TextToInt(GetConfig("CA_DefAcc", "G", "G", "1")) == 1;
        opened_ = true;
        open_amount_ = CAT2.Amount;
        open_line_ = {CAT2.ListID.str(),     CAT2.Amount,        CAT2.CustomerID.str(),
                      CAT2.SupplierID.str(), CAT2.Remarks.str(), CAT2.ProjectID.str()};
        // One contra list on an advance voucher: its lines after the first take the first's.
        const std::string kind = ClipCopy(CAT4.DocType.str());
        if ((kind == "2" || kind == "4" || kind == "8") && CAT4.Advance_ == 1) AdvanceListLock();
        // The couple fields matter where the suite's setup asks for them on every line.
        QYS.ID = 1;
        if (Access::QYSETUP.GetByKey(QYSETUP_Record::KEY1) == 0 && QYS.CoupleInDetail_ == 1)
            w.Unhide("?COUPLETAB");
        // An allocated line keeps its list, account, currency and partners; a line without
        // allocations keeps what the opening's locks closed.
        allocated_ = LineHasAllocation();
        if (allocated_) FreezeAllocatedLine();
        // The rights in force before the first event: the account code asks Chg_Approve.
        if (cb::WindowRights* rights = RightsInForce()) rights->FetchRights();
        SetAccountCodeState();
    }

    // --- Events ------------------------------------------------------------------------------

    int TakeEvent() override {
        const int rv = VoucherLineForm::TakeEvent();
        // The account code's state, then the rights over it (a missing Chg_Approve closes it).
        if (window() != nullptr) {
            SetAccountCodeState();
            ApplyRights();
        }
        return rv;
    }

    int FieldRule(int field) override {
        if (field == Control("?CAT2:LISTID")) return ListAccepted();
        if (field == Control("?CALLLOOKUP")) return ListButton();
        if (field == Control("?LOC:ACCCODE")) return AccountAccepted();
        if (field == Control("?CALLLOOKUP:5")) return AccountButton();
        if (field == Control(CurrencyControl())) return CurrencyAccepted();
        if (field == Control("?CAT2:AMOUNT")) return AmountAccepted();
        if (field == Control("?CAT2:PROJECTID")) return ProjectAccepted();
        if (field == Control("?CAT2:PROJECTID:CL")) return ProjectButton();
        if (field == Control("?CAT2:COUPLETRTYPE")) return CoupleTypeAccepted();
        if (field == Control("?CAT2:COUPLELISTID")) return CoupleListAccepted();
        if (field == Control("?CALLLOOKUP:7")) return CoupleListButton();
        const int rv = VoucherLineForm::FieldRule(field);
        // A partner taken (a supplier also when it was refused and emptied) goes to the
        // line's check at once.
        if ((field == Control("?CAT2:CUSTOMERID") && rv == kLevelBenign) ||
            field == Control("?CAT2:SUPPLIERID")) {
            UpdateCheckPartner();
        }
        return rv;
    }

    // One customer per receive-checks voucher (CA_DefAcc 1): a customer other than the one
    // the voucher's other lines carry is refused. A query that fails refuses too.
    bool PartnerTaken(cb::vouchers::Partner partner) override {
        if (partner != cb::vouchers::Partner::Customer || ClipCopy(CAT4.DocType.str()) != "5" ||
            !one_customer_rule_ || ClipCopy(CAT2.CustomerID.str()).empty()) {
            return true;
        }
        SqlCarrierView view(kSlotText);
        const std::string sql = "Select Distinct CustomerID from DBA.CATrDtl where SiteID=" +
                                SqlText(CAT2.SiteID.str()) +
                                " and CATRSys=" + SqlInt(CAT2.CATRSys) + " and CA_DetSys <> " +
                                SqlInt(CAT2.CA_DetSys) + " and CustomerID <> ''";
        std::string other;
        if (view.Run(sql, SqlReaction::Untitled) != 0) return RefuseCustomer();
        if (view.Next(SqlReaction::Untitled) == 0)
            other = ClipCopy(DUM.TextSlot.str());
        else if (view.ErrorCode() != 0)
            return RefuseCustomer();
        if (other.empty() || other == ClipCopy(CAT2.CustomerID.str())) return true;
        cb::Message(Translate("This Receive Check cannot use more than one customer.|Please use "
                              "Customer ID = ") +
                        other + ". ",
                    Translate("Warning"), cb::Icon::Stop);
        return RefuseCustomer();
    }

    // The account's split: the page shown while the line can carry one (a list and an
    // account; a connected list's line with an amount, on a voucher not locked), hidden when
    // the account needs none.
    void RefreshCostCentreTab() override {
        cb::Window* w = window();
        if (w == nullptr) return;
        const bool list = ReadLineList();
        const int conn = list ? CAC5.ConnType : 0;
        if (!list || CAT2.COAID == 0 || (conn != 0 && CAT2.Amount.IsZero()) || CAT4.Void_ != 0 ||
            CAT4.Posted != 0 || (conn != 0 && (CAT4.Approved != 0 || ApprovalBegun()))) {
            return;
        }
        const std::optional<std::int64_t> needed = QueryInt(
            "Select 1 From GLCOACC Where COAID=" + SqlInt(CAT2.COAID), SqlReaction::Untitled);
        if (!needed || *needed != 1 || CAT2.Amount.IsZero()) {
            w->Hide("?COSTCENTER");
            ResizeLineWindow();
            return;
        }
        // The split's routines read the line's amount from its row: it is written first,
        // while the voucher may still be changed (the opening shows the row as stored).
        if (opened_ && !VoucherLocked()) WriteRowNow();
        VoucherLineForm::RefreshCostCentreTab();
    }

    // --- OK ----------------------------------------------------------------------------------

    // A Chg_Approve user may save the account change of a free list's line in an approved
    // voucher (or one in approval) that is not posted or void, and nothing else of the line.
    bool LockedVoucherChangeAllowed() override {
        if (Request != ChangeRecord || CAT4.Posted != 0 || CAT4.Void_ != 0) return false;
        const cb::WindowRights* rights = RightsInForce();
        Update();
        if (rights == nullptr || !rights->Has(kChgApprove) || !ReadLineList() ||
            CAC5.ConnType != 0 || AccCode == OpenAccCode) {
            return false;
        }
        return CAT2.ListID.str() == open_line_.list && CAT2.Amount == open_line_.amount &&
               CAT2.CustomerID.str() == open_line_.customer &&
               CAT2.SupplierID.str() == open_line_.supplier &&
               CAT2.Remarks.str() == open_line_.remarks &&
               CAT2.ProjectID.str() == open_line_.project;
    }

    std::optional<int> OkRule() override {
        // An account change let through on a locked voucher is checked again by the account
        // rule before it is saved.
        if (VoucherLocked() && !AccountUsable(ClipCopy(AccCode))) {
            window()->Select("?LOC:ACCCODE");
            return kRefuse;
        }
        // The allocated total that allocation-copy mode's zero amounts rest on, read now.
        if (const std::optional<Decimal> total = AllocatedTotal()) {
            TotalAllocated = *total;
        } else {
            return kRefuse;
        }
        if (const std::optional<int> rv = VoucherLineForm::OkRule()) return rv;
        // An advance account makes the voucher an advance; the header follows in the line's
        // save (WriteAlongside), so a refused save leaves it as it was.
        mark_advance_ = false;
        if (Request == InsertRecord || AccountChanged) {
            CAC3.COAID = CAT2.COAID;
            if (CAT2.COAID != 0 &&
                Access::CACASHACCOUNTS.GetByKey(CACASHACCOUNTS_Record::KEY1) == 0 &&
                CAC3.CB_ == 4 && CAT4.Advance_ != 1) {
                mark_advance_ = true;
            }
        }
        return std::nullopt;
    }

    int WriteAlongside(int request) override {
        if (const int rv = VoucherLineForm::WriteAlongside(request); rv != 0) return rv;
        if (!mark_advance_ || (request != InsertRecord && request != ChangeRecord)) return 0;
        // The header as read again at OK, with its advance flag, in the line's transaction.
        CAT4.Advance_ = 1;
        if (Access::CATRHDR.PutRow() != 0) {
            CAT4.Advance_ = 0;
            return kRefuse;
        }
        return 0;
    }

    void AfterCompletion(bool stored) override {
        // A save that did not stand leaves the header as the database holds it.
        if (!stored && mark_advance_) ReadHeaderAgain();
        mark_advance_ = false;
        VoucherLineForm::AfterCompletion(stored);
        if (stored && Request == InsertRecord && InsertAction == kInsertBatch) {
            open_amount_ = Decimal();
            open_line_ = {};
        }
    }

    // --- Delete ------------------------------------------------------------------------------

    // The header read again: a voucher that is gone lets its line go; one that cannot be read
    // (a driver error) refuses, as the allocation and cost-centre deletes do.
    bool DeleteAllowedByHeader() override {
        const std::optional<std::int64_t> exists =
            QueryInt("Select 1 where exists(select 1 from DBA.CATRHdr where SiteID=" +
                         SqlText(CAT2.SiteID.str()) + " and CATRSys=" + SqlInt(CAT2.CATRSys) + ")",
                     SqlReaction::Untitled);
        if (!exists) return false;
        if (*exists == 0) return true;
        CAT4.SiteID = CAT2.SiteID.str();
        CAT4.CATRSys = CAT2.CATRSys;
        return ReadHeaderAgain() && !VoucherLocked();
    }

    void BindLocals(cb::WindowBindings& bindings) override {
        VoucherLineForm::BindLocals(bindings);
        bindings.Bind("LOC:TRTYPEDESC", type_description_, 50)
            .Bind("LOC:LISTIDDESC", list_description_, 50);
    }

  private:
    struct OpenLine {
        std::string list;
        Decimal amount;
        std::string customer, supplier, remarks, project;
    };

    bool ApprovalBegun() const {
        return GetDetailApproved(CAT4.SiteID.str(), CAT4.CATRSys, "CA") == 1;
    }

    void DisableFilledPartners() {
        cb::Window& w = *window();
        if (!CAT2.CustomerID.empty()) {
            w.Disable("?CAT2:CUSTOMERID");
            w.Disable("?CALLLOOKUP:3");
        }
        if (!CAT2.SupplierID.empty()) {
            w.Disable("?CAT2:SUPPLIERID");
            w.Disable("?CALLLOOKUP:4");
        }
    }

    // The line's allocated total; nullopt when it could not be read (after the driver's box).
    std::optional<Decimal> AllocatedTotal() {
        return QueryAmount("Select Sum(amount) from DBA.RPPmtAllocation where SiteID=" +
                               SqlText(CAT2.SiteID.str()) + " and CATRSys=" + SqlInt(CAT2.CATRSys) +
                               " and CA_DetSys=" + SqlInt(CAT2.CA_DetSys),
                           SqlReaction::Untitled);
    }

    // LOC:CashBankAllowed: cash and bank accounts are offered unless the form pays out and the
    // line's list is free (or there is none).
    std::uint8_t CashBankAllowed() {
        const bool list = ReadLineList();
        return (flag_ == 1 && (!list || CAC5.ConnType == 0)) ? 0 : 1;
    }

    // After the line's allocations changed (and at opening, for an allocated line).
    void FreezeAllocatedLine() override {
        allocated_ = LineHasAllocation();
        VoucherLineForm::FreezeAllocatedLine();
    }

    // A voucher whose checks went further closes the line's account, amounts, remarks and
    // partners, and leaves its allocation and cost-centre entries open; a closed period or a
    // locked voucher closes everything (the template's).
    void LockClosedLine() override {
        if (window() == nullptr) return;
        RecomputeCheckProcessed();
        const std::optional<bool> open = PeriodOpen();
        if (!open) return;
        if (LineClosed()) {
            VoucherLineForm::LockClosedLine();
            return;
        }
        if (!check_processed_) return;
        for (const char* c :
             {"?CAT2:LISTID", "?CALLLOOKUP", "?LOC:ACCCODE", "?CALLLOOKUP:5", CurrencyControl(),
              "?CAT2:AMOUNT", "?CAT2:AMOUNT1", "?CAT2:AMOUNT2", "?CAT2:REMARKS", "?CAT2:CUSTOMERID",
              "?CALLLOOKUP:3", "?CAT2:SUPPLIERID", "?CALLLOOKUP:4"}) {
            window()->Disable(c);
        }
    }

    // LOC:CheckProcessed: a check row of the voucher (any line) of a kind other than receipt
    // or issue. Asked for the check kinds only; a query that fails counts as processed, so
    // the locks hold.
    void RecomputeCheckProcessed() {
        check_processed_ = false;
        if (!CheckKind(ClipCopy(CAT4.DocType.str()))) return;
        const std::optional<std::int64_t> found = QueryInt(
            "select 1 where exists(select 1 from DBA.CACheckDtl where TransID not in (1,2,100) "
            "and SiteID=" +
                SqlText(CAT2.SiteID.str()) + " and CATRSys=" + SqlInt(CAT2.CATRSys) + ")",
            SqlReaction::Untitled);
        check_processed_ = !found || *found == 1;
    }

    bool RefuseCustomer() {
        CAT2.CustomerID = "";
        CustName.clear();
        Reset();
        window()->Select("?CAT2:CUSTOMERID");
        return false;
    }

    // The line's partner into its first check (the lowest number) and that check, at once,
    // on receive-checks and issue-checks vouchers: the customer's name, or the supplier's
    // within the user's supplier groups, as the remarks. Both rows or neither; a failure is
    // told.
    void UpdateCheckPartner() {
        const std::string kind = ClipCopy(CAT4.DocType.str());
        if (kind != "5" && kind != "8") return;
        cb::db::Status status;
        cb::db::Connection* db = cb::db::ThreadConnection(&status);
        if (db == nullptr) {
            cb::Message(status.message, "", cb::Icon::Exclamation);
            return;
        }
        const std::vector<cb::db::SqlValue> line = {
            ClipCopy(CAT2.SiteID.str()), std::int64_t{CAT2.CATRSys}, std::int64_t{CAT2.CA_DetSys}};
        cb::db::Rows rows;
        status = db->Query(
            "SELECT ChkNo, Remarks FROM CACHECKDTL WHERE SiteID = ?1 AND CATRSys = ?2 AND "
            "CA_DetSys = ?3 ORDER BY ChkNo",
            line, rows);
        if (!status.ok()) {
            cb::Message(status.message, "", cb::Icon::Exclamation);
            return;
        }
        if (rows.rows.empty()) return;
        const std::string number = TextOf(rows.rows.front()[0]);
        std::string remarks = TextOf(rows.rows.front()[1]);
        const std::string customer = ClipCopy(CAT2.CustomerID.str());
        const std::string supplier = ClipCopy(CAT2.SupplierID.str());
        // A line without a partner leaves no name on its check; a supplier outside the user's
        // groups is not named, and the check keeps the remarks it had.
        if (customer.empty() && supplier.empty())
            remarks.clear();
        else if (!customer.empty() && ReadPartner(cb::vouchers::Partner::Customer, customer))
            remarks = ClipCopy(ARC7.CustName.str());
        if (!supplier.empty() && ReadPartner(cb::vouchers::Partner::Supplier, supplier))
            remarks = ClipCopy(APS4.SuppName.str());
        std::vector<cb::db::SqlValue> values = {customer, supplier, remarks};
        std::string failure;
        {
            cb::db::TransactionGuard transaction(*db);
            const auto run = [&](const std::string& sql, std::vector<cb::db::SqlValue> args) {
                if (!failure.empty()) return;
                if (const cb::db::Status s = db->Exec(sql, args); !s.ok()) failure = s.message;
            };
            if (!transaction.begin_status().ok()) failure = transaction.begin_status().message;
            std::vector<cb::db::SqlValue> row = values;
            row.insert(row.end(), line.begin(), line.end());
            row.push_back(number);
            run("UPDATE CACHECKDTL SET CustomerID = ?1, SupplierID = ?2, Remarks = ?3 WHERE "
                "SiteID = ?4 AND CATRSys = ?5 AND CA_DetSys = ?6 AND ChkNo = ?7",
                row);
            std::vector<cb::db::SqlValue> check = values;
            check.push_back(number);
            run("UPDATE CACHECKS SET CustomerID = ?1, SupplierID = ?2, Remarks = ?3 WHERE "
                "ChkNo = ?4",
                check);
            if (failure.empty()) {
                if (const cb::db::Status done = transaction.Commit(); !done.ok())
                    failure = done.message;
            }
        }
        if (!failure.empty()) cb::Message(failure, "", cb::Icon::Exclamation);
    }

    // The amount entry by the voucher's type: a check type's amount follows its checks unless
    // the user types it (GLO:CANOTCOPY); otherwise allocation-copy mode, a locked voucher or
    // (for a stored line) allocations keep it.

    void SetAmountState(bool stored_line) {
        cb::Window& w = *window();
        CAT.TrType = CAT4.TrType.str();
        const bool checks =
            Access::CATRTYPE.GetByKey(CATRTYPE_Record::KEY1) == 0 && CAT.Checks_ != 0;
        const bool locked =
            CAT4.Approved != 0 || CAT4.Void_ != 0 || ApprovalBegun() || check_processed_;
        bool enabled = true;
        if (checks) {
            if (GLO.CANOTCOPY != 0)
                enabled = !locked;
            else
                enabled = !CheckKind(ClipCopy(CAT4.DocType.str()));
        } else {
            enabled = !(CopiesAllocation() || (stored_line && (locked || LineHasAllocation())));
        }
        // A stored line's opening only closes the amount: what the locks closed stays closed.
        if (!enabled)
            w.Disable("?CAT2:AMOUNT");
        else if (!stored_line)
            w.Enable("?CAT2:AMOUNT");
    }

    // The allocation page of a partner list: shown for a list that allocates with its partner
    // and a currency. `exception`: outside receive and issue checks a customer list of a
    // receivable type with TransCode 13, or a supplier list of a payable type with TransCode
    // 11, hides it. `enable_only` keeps its visibility and enables or disables it instead.
    void AllocationPageRule(bool enable_only, bool exception = true) {
        cb::Window& w = *window();
        const cb::templates::ContraListRow list = LineList();
        bool shown = cb::vouchers::AllocationTabShown(list.conn_type, CAT2.CustomerID.str(),
                                                      CAT2.SupplierID.str(), CAT2.CurrencyID.str(),
                                                      list.pmt_alloc);
        const std::string kind = ClipCopy(CAT4.DocType.str());
        if (exception && kind != "5" && kind != "8" &&
            ((list.conn_type == 2 && CAC5.AR_TransCode == 13) ||
             (list.conn_type == 1 && CAC5.AP_TransCode == 11))) {
            shown = false;
        }
        if (enable_only)
            shown ? w.Enable("?PMT_ALLOCATION") : w.Disable("?PMT_ALLOCATION");
        else
            shown ? w.Unhide("?PMT_ALLOCATION") : w.Hide("?PMT_ALLOCATION");
        ResizeLineWindow();
    }

    // The account code and its button after every event: closed in a posted or void voucher,
    // a closed period, on an allocated line and once the voucher's checks went further;
    // in an approved one (or one in approval) open only to a Chg_Approve user on a list
    // without a fixed account; otherwise open unless the list fixes the account.
    void SetAccountCodeState() {
        CAT4.SiteID = CAT2.SiteID.str();
        CAT4.CATRSys = CAT2.CATRSys;
        if (ReadHeaderAgain()) {
            const bool list = ReadLineList();
            // A closed period and the line's allocations keep it closed too, as the opening's
            // locks and FreezeAllocatedLine left it.
            const std::optional<bool> open = PeriodOpen();
            if (CAT4.Posted != 0 || CAT4.Void_ != 0 || (open && !*open) || allocated_ ||
                check_processed_) {
                EnableAccountCode(false);
            } else if (CAT4.Approved != 0 || ApprovalBegun()) {
                const cb::WindowRights* rights = RightsInForce();
                EnableAccountCode(list && CAC5.FixedCOAID == 0 && rights != nullptr &&
                                  rights->Has(kChgApprove));
            } else if (list) {
                EnableAccountCode(CAC5.FixedCOAID == 0);
            }
        }
        if (cb::Clip(AccCode).empty()) {
            GLC7.LongDesc = "";
            CAT2.XRRateAcc = 0;
            CAT2.CurrencyID = "";
        }
    }

    // An advance voucher's lines share one contra list, the first line's (the lowest number).
    void AdvanceListLock() {
        const std::optional<std::int64_t> lines = QueryInt(
            "Select Count(CATRSys) from DBA.CATRDtl where SiteID=" + SqlText(CAT4.SiteID.str()) +
                " and CATRSys=" + SqlInt(CAT4.CATRSys),
            SqlReaction::Untitled);
        if (!lines || *lines <= 1) return;
        same_list_lock_ = true;
        if (Request == InsertRecord) {
            SqlCarrierView view(kSlotText);
            const std::string sql =
                "Select First ListID from DBA.CATRDtl where SiteID=" + SqlText(CAT4.SiteID.str()) +
                " and CATRSys=" + SqlInt(CAT4.CATRSys) + " Order by CA_DetSys asc";
            if (view.Run(sql, SqlReaction::Untitled) != 0 || view.Next(SqlReaction::Untitled) != 0)
                return;
            CAT2.ListID = ClipCopy(DUM.TextSlot.str());
        }
        Post(cb::kEventAccepted, Control("?CAT2:LISTID"));
    }

    // --- The contra list -----------------------------------------------------------------------

    int RefuseList() {
        CAT2.ListID = "";
        CAC5.Clear();
        Reset();
        window()->Select("?CAT2:LISTID");
        return kRefuse;
    }

    int ListAccepted() {
        cb::Window& w = *window();
        // 1. The typed list, or the pick list for one not found.
        const std::string typed = ClipCopy(CAT2.ListID.str());
        CAC5.ListID = typed;
        if (typed.empty() || Access::CACONTRAACCLIST.GetByKey(CACONTRAACCLIST_Record::KEY1) != 0) {
            if (Run(1, SelectRecord) != RequestCompleted) {
                w.Select("?CAT2:LISTID");
                return kRefuse;
            }
            CAT2.ListID = CAC5.ListID.str();
        }
        Reset();
        // 2. The list's rules, the partners' groups and the rate of its account's currency.
        if (ValidateContraList() != kLevelBenign) return kRefuse;
        CheckPartnerGLGroups();
        if (!CheckListCurrencyRate()) return kRefuse;
        UpdateCheckPartner();
        // 3. Cash and bank accounts by the list; one list on an advance voucher.
        cash_bank_allowed_ = CashBankAllowed();
        if (same_list_lock_) {
            w.Disable("?CAT2:LISTID");
            w.Disable("?CALLLOOKUP");
        }
        RefreshCostCentreTab();
        Reset();
        return kLevelBenign;
    }

    int ListButton() {
        return PickButton(
            1, "?CAT2:LISTID", [] { CAC5.ListID = CAT2.ListID.str(); },
            [] { CAT2.ListID = CAC5.ListID.str(); });
    }

    // The connection rule of the voucher's kind, the entity rule and the login's entities; an
    // accepted list fills the line's partner rows, account, currency and rate.
    int ValidateContraList() {
        cb::Window& w = *window();
        // 1.-2. The voucher's project line, the list and its connection type.
        const std::optional<std::int32_t> project_line =
            MT_GETPROJECTFINANCINGDETSYS(CAT2.SiteID.str(), CAT2.CATRSys);
        if (!ReadLineList() || CAC5.ConnType == 3 ||
            cb::vouchers::DisbursementListRefused(CAC5.ConnType, CAC5.Wizard_,
                                                  ClipCopy(CAT4.DocType.str()), project_line,
                                                  CAT2.CA_DetSys)) {
            return RefuseList();
        }
        // 3.-5. Its account, the entity rule and the login's right on the entity.
        GLC7.COAID = CAC5.COAID;
        const bool account = CAC5.COAID != 0 && Access::GLCOA.GetByKey(GLCOA_Record::KEY1) == 0;
        if (!account || GLC7.Blocked != 0 || CAC5.Blocked_ != 0 ||
            !EntityRuleHolds(GLC7.EntityID.str()) || !LoginHasEntity(GLC7.EntityID.str())) {
            return RefuseList();
        }
        const std::int32_t list_account = CAC5.COAID;
        // 7. The partner rows of the list's kind (a project only on its bank-loan account).
        KeepPartnersOf(CAC5.ConnType);
        ShowPartnerRows(CAC5.ConnType);
        if (!ProjectFinancing()) loan_balance_ = Decimal();
        ReadLineList();
        if (CAC5.ConnType == 0)
            w.Hide("?PMT_ALLOCATION");
        else if (CAC5.ConnType == 1 || CAC5.ConnType == 2)
            AllocationPageRule(false);
        // 8. The amount entry.
        SetAmountState(false);
        // 9. The list's account, its currency and rate; the amounts follow.
        CAT2.COAID = list_account;
        if (ReadLineAccount()) {
            AccCode = GLC7.Code.str();
            AccountEntity = GLC7.EntityID.str();
            TakeAccountCurrency();
            RecomputeCheckProcessed();
            const bool fixed = GLC7.FixedCcy != 0 || CAT4.Approved != 0 || CAT4.Posted != 0 ||
                               CAT4.Void_ != 0 || ApprovalBegun() || check_processed_;
            fixed ? w.Disable(CurrencyControl()) : w.Enable(CurrencyControl());
        }
        Post(cb::kEventAccepted, Control("?CAT2:AMOUNT"));
        // 10. A list that allocates shows its page; the height follows.
        if (CAC5.PmtAlloc_ == 1 && CAC5.ConnType != 0) AllocationPageRule(false);
        ResizeLineWindow();
        Reset();
        return kLevelBenign;
    }

    // The rate of the list account's currency; without one the list and the account leave.
    bool CheckListCurrencyRate() {
        if (!ReadLineList()) return true;
        GLC7.COAID = CAC5.COAID;
        if (Access::GLCOA.GetByKey(GLCOA_Record::KEY1) != 0) return true;
        if (CheckCurrencyRate(GLC7.CurrencyID.str())) return true;
        CAT2.ListID = "";
        CAC5.Clear();
        AccCode.clear();
        GLC7.Clear();
        CAT2.CurrencyID = "";
        Reset();
        window()->Select("?CAT2:LISTID");
        return false;
    }

    // --- The account -----------------------------------------------------------------------------

    int RefuseAccount() {
        AccCode.clear();
        GLC7.Clear();
        Reset();
        window()->Select("?LOC:ACCCODE");
        RefreshCostCentreTab();
        return kRefuse;
    }

    // The account of `code` may stand on the line: known, open, an ordinary account, of the
    // voucher's entities and the login's; on an advance voucher an advance account; a cash or
    // bank account only where the list allows one. A test that cannot be made refuses.
    bool AccountUsable(const std::string& code) {
        if (code.empty()) return false;
        GLC7.Code = code;
        if (Access::GLCOA.GetByKey(GLCOA_Record::CODE_) != 0 || GLC7.Blocked != 0 ||
            GLC7.SystemAcc_ != 0 || !EntityRuleHolds(GLC7.EntityID.str()) ||
            !LoginHasEntity(GLC7.EntityID.str())) {
            return false;
        }
        if (CAT4.Advance_ == 1) {
            const std::optional<std::int64_t> advance = QueryInt(
                "Select if exists (select * from DBA.GLCOA a join DBA.CACashAccounts b on "
                "a.COAID=b.COAID where b.CB_ = 4 and a.Code=" +
                    SqlText(code) + ") then 1 else 0 endif",
                SqlReaction::FileError);
            if (!advance || *advance != 1) return false;
        }
        cash_bank_allowed_ = CashBankAllowed();
        const std::optional<std::int64_t> cash_bank = QueryInt(
            "Select 1 From  DBA.GLCOA a join DBA.CACashAccounts b on a.COAID=b.COAID where a.Code "
            "=" +
                SqlText(code) + " and b.CB_ in (1,2)",
            SqlReaction::Untitled);
        if (!cash_bank || (*cash_bank == 1 && cash_bank_allowed_ == 0)) return false;
        GLC7.Code = code;
        return Access::GLCOA.GetByKey(GLCOA_Record::CODE_) == 0;
    }

    int AccountAccepted() {
        cb::Window& w = *window();
        const std::string code = ClipCopy(AccCode);
        if (!AccountUsable(code)) return RefuseAccount();
        // 6. Accepted: the account, its currency and rate, the partners' groups, the rate check.
        CAT2.COAID = GLC7.COAID;
        AccountEntity = GLC7.EntityID.str();
        TakeAccountCurrency();
        const bool fixed =
            GLC7.FixedCcy != 0 || CAT4.Approved != 0 || ApprovalBegun() || check_processed_;
        fixed ? w.Disable(CurrencyControl()) : w.Enable(CurrencyControl());
        Post(cb::kEventAccepted, Control("?CAT2:AMOUNT"));
        CheckPartnerGLGroups();
        if (!CheckCurrencyRate(GLC7.CurrencyID.str())) {
            AccCode.clear();
            GLC7.Clear();
            CAT2.CurrencyID = "";
        }
        RefreshCostCentreTab();
        Reset();
        return kLevelBenign;
    }

    int AccountButton() {
        return PickButton(
            2, "?LOC:ACCCODE", [this] { GLC7.Code = AccCode; },
            [this] {
                AccCode = GLC7.Code.str();
                CAT2.COAID = GLC7.COAID;
            });
    }

    // --- Currency and amount ---------------------------------------------------------------------

    int CurrencyAccepted() {
        cb::Window& w = *window();
        if (!CAT2.ListID.empty()) {
            if (ReadLineList()) {
                const int conn = CAC5.ConnType;
                if (conn == 0 || conn == 1 || conn == 2) {
                    KeepPartnersOf(conn);
                    ShowPartnerRows(conn);
                }
                if (conn == 0)
                    w.Disable("?PMT_ALLOCATION");
                else
                    AllocationPageRule(true);
            }
            if (const auto rate = LookUpLineRate(CAT2.CurrencyID.str())) CAT2.XRRateAcc = *rate;
            Post(cb::kEventAccepted, Control("?CAT2:AMOUNT"));
        }
        if (!CheckCurrencyRate(CAT2.CurrencyID.str())) CAT2.CurrencyID = "";
        if (CAT4.Approved == 0 && !CAT2.Amount.IsZero()) ComputeLineAmounts();
        Reset();
        return kLevelBenign;
    }

    // The amount's ceiling (a bank disbursement's project: its loan balance) and floor (the
    // line's allocated total); the template derives the other amounts afterwards.
    int AmountAccepted() {
        if (CAT4.Approved == 0 && !ApprovalBegun() && ProjectFinancing() &&
            !CAT2.ProjectID.empty()) {
            const std::optional<Decimal> balance = LoanBalance();
            if (!balance) return RestoreAmount();
            if (CAT2.Amount > *balance) {
                cb::Message("Amount detail cannot exceed Loan Balance (" +
                                ClipCopy(CAT2.CurrencyID.str()) + " " + balance->ToString() + ").",
                            Translate("Warning"), cb::Icon::Information);
                CAT2.Amount = *balance;
                window()->Select("?CAT2:AMOUNT");
            }
        }
        const std::optional<Decimal> total = AllocatedTotal();
        if (!total) return RestoreAmount();
        if (*total > CAT2.Amount && *total > Decimal()) {
            cb::Message(
                Translate("Detail amount must be greater than or equal with total allocated."),
                Translate("Warning"), cb::Icon::Information);
            CAT2.Amount = open_amount_;
        }
        open_amount_ = CAT2.Amount;
        return kLevelBenign;
    }

    // A refused amount: the previous one, with its derived amounts, back in the line.
    int RestoreAmount() {
        CAT2.Amount = open_amount_;
        ComputeLineAmounts();
        window()->Select("?CAT2:AMOUNT");
        return kRefuse;
    }

    // The project's loan balance for this line; nullopt after the driver's box.
    std::optional<Decimal> LoanBalance() {
        return QueryAmount("Select DBA.CA_PFProjectLoanBalance(" + SqlText(CAT2.ProjectID.str()) +
                               "," + SqlText(CAT2.SiteID.str()) + "," + SqlInt(CAT2.CATRSys) + "," +
                               SqlInt(CAT2.CA_DetSys) + ")",
                           SqlReaction::Untitled);
    }

    // --- Project -------------------------------------------------------------------------------

    // A project typed on a bank disbursement's project line: a financed project whose loan has
    // started on the line's bank-loan account sets the amount to its loan balance.
    int ProjectAccepted() {
        ReadLineList();
        if (!ProjectFinancing() || CAT2.ProjectID.str() == RememberedProject) return kLevelBenign;
        QYP2.ProjectID = CAT2.ProjectID.str();
        const bool found =
            !CAT2.ProjectID.empty() && Access::QYPROJECTS.GetByKey(QYPROJECTS_Record::KEY1) == 0;
        int rv = kLevelBenign;
        if (found && QYP2.ThirdPartyFinancing == 1 && !QYP2.LoanStartDate.IsNull() &&
            QYP2.BankLoanAccount == CAT2.COAID) {
            ProjectDesc = QYP2.Description.str();
            if (const std::optional<Decimal> balance = LoanBalance()) {
                loan_balance_ = *balance;
                CAT2.Amount = *balance;
                Post(cb::kEventAccepted, Control("?CAT2:AMOUNT"));
            } else {
                CAT2.ProjectID = RememberedProject;
                rv = kRefuse;
            }
        } else {
            CAT2.ProjectID = RememberedProject;
            rv = kRefuse;
        }
        RememberedProject = CAT2.ProjectID.str();
        Reset();
        WriteRowNow();
        return rv;
    }

    int ProjectButton() {
        return PickButton(
            4, "?CAT2:PROJECTID", [] { QYP2.ProjectID = CAT2.ProjectID.str(); },
            [] { CAT2.ProjectID = QYP2.ProjectID.str(); });
    }

    // --- Couple fields ---------------------------------------------------------------------------

    int CoupleTypeAccepted() {
        cb::Window& w = *window();
        const std::string typed = ClipCopy(CAT2.CoupleTRType.str());
        if (typed.empty() && !w.Required("?CAT2:COUPLETRTYPE")) return kLevelBenign;
        const std::optional<std::int64_t> usable = QueryInt(
            "Select if exists(select * from DBA.CATRType a join DBA.GLCOA b on a.COAID=b.COAID "
            "where b.Blocked = 0 and a.System_ = 1 and a.Numbering <>1 and a.TrType=" +
                SqlText(typed) + ") then 1 else 0 endif",
            SqlReaction::FileError);
        if (!usable || *usable != 1) {
            CAT2.CoupleTRType = "";
            type_description_.clear();
            Reset();
            w.Select("?CAT2:COUPLETRTYPE");
            return kRefuse;
        }
        CAT.TrType = typed;
        if (Access::CATRTYPE.GetByKey(CATRTYPE_Record::KEY1) != 0) {
            if (Run(6, SelectRecord) != RequestCompleted) {
                w.Select("?CAT2:COUPLETRTYPE");
                return kRefuse;
            }
            CAT2.CoupleTRType = CAT.TrType.str();
        }
        Reset();
        return kLevelBenign;
    }

    int CoupleListAccepted() {
        cb::Window& w = *window();
        const std::string typed = ClipCopy(CAT2.CoupleListID.str());
        if (typed.empty() && !w.Required("?CAT2:COUPLELISTID")) return kLevelBenign;
        const std::optional<std::int64_t> usable = QueryInt(
            "Select if exists(select * from DBA.CAContraAccList a join DBA.GLCOA b on "
            "a.COAID=b.COAID where b.Blocked = 0 and a.Blocked_=0 and a.Wizard_=0 and a.ListID=" +
                SqlText(typed) + ") then 1 else 0 endif",
            SqlReaction::FileError);
        if (!usable || *usable != 1) {
            CAT2.CoupleListID = "";
            list_description_.clear();
            Reset();
            w.Select("?CAT2:COUPLELISTID");
            return kRefuse;
        }
        CAC5.ListID = typed;
        const bool found = Access::CACONTRAACCLIST.GetByKey(CACONTRAACCLIST_Record::KEY1) == 0;
        if (!found && Run(7, SelectRecord) == RequestCompleted)
            CAT2.CoupleListID = CAC5.ListID.str();
        // The line's own list back in the list buffer.
        ReadLineList();
        Reset();
        if (!found && CAT2.CoupleListID.str() == typed) {
            w.Select("?CAT2:COUPLELISTID");
            return kRefuse;
        }
        return kLevelBenign;
    }

    int CoupleListButton() {
        Update();
        CAC5.ListID = CAT2.CoupleListID.str();
        if (Run(7, SelectRecord) == RequestCompleted) CAT2.CoupleListID = CAC5.ListID.str();
        ReadLineList();
        Reset(1);
        return kLevelBenign;
    }

    std::uint8_t flag_;
    std::uint8_t cash_bank_allowed_ = 0;  // LOC:CashBankAllowed: 0 until a list is accepted
    bool same_list_lock_ = false;         // LOC:SameListLock
    bool mark_advance_ = false;           // OK found an advance account: the header follows
    bool allocated_ = false;              // the line has allocations (FreezeAllocatedLine)
    bool check_processed_ = false;        // LOC:CheckProcessed
    bool one_customer_rule_ = false;      // LOC:OneCustomerRule (CA_DefAcc)
    bool opened_ = false;                 // the opening is done: accepted fields may write
    Decimal open_amount_;                 // LOC:OpenAmount, then the amount last accepted
    Decimal loan_balance_;
    OpenLine open_line_;
    std::string type_description_, list_description_;
};

}  // namespace

void cb::RegisterDisbursementLineForm() {
    RegisterLineForm("MT_Detail1",
                     [](int flag) { MT_Detail1(static_cast<std::uint8_t>(flag != 0 ? 1 : 0)); });
}

void MT_Detail1(std::uint8_t disbursement_flag) {
    DisbursementLineForm form(disbursement_flag);
    form.Procedure();
}
