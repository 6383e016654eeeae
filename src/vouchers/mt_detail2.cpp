// MT_Detail2, the receipt line form: its slot values and the rules of a receipt line: the new
// line's default list, the set-up of a stored line, the contra list, account, currency,
// amount, customer, supplier and project of the first tab, the partners' GL-group checks and
// the OK button's own checks. Everything else is the VoucherLineForm template's.
#include "vouchers/mt_detail2.h"

#include "common/header_forms.h"
#include "lists/mt_getprojectfinancingdetsys.h"
#include "lists/mt_list_supplier.h"
#include "platform/bruma/carrier.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/settings.h"
#include "platform/bruma/tables/all.h"
#include "platform/bruma/voucher_library.h"
#include "platform/db/quote.h"
#include "platform/runtime/event.h"
#include "platform/runtime/message.h"
#include "vouchers/voucher_line_form.h"

namespace {

using namespace cb::bruma;
using cb::db::SqlText;

constexpr int kRefuse = kLevelNotify;

std::string Trim(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// 1 when the carrier's query answers 1; a failed query answers nothing (never "yes").
bool AnswersOne(const std::string& sql, SqlReaction reaction) {
    SqlCarrierView view(kSlotInt);
    if (view.Run(sql, reaction) != 0) return false;
    return view.Next(reaction) == 0 && DUM.IntSlot == 1;
}

cb::templates::LineFormDecl ReceiptDecl() {
    using cb::RightBit;
    using cb::RightEffect;
    cb::templates::LineFormDecl decl;
    decl.procedure = "MT_Detail2";
    decl.module = "telbu$telbu122";
    decl.form = cb::vouchers::LineForm::Receipt;
    decl.quick_entry = {{"1", "CA_QuickForm1"}, {"3", "CA_QuickForm3"}};
    decl.rights = cb::RightsDecl{
        "UpdateCAReceipt",
        "Access|Chg_Approve|CC Save|CC Delete|CC Template|CC Insert|CC Change|CC Show All||Pmt Save/Change|Pmt "
        "Delete|||||||||||||||||||||",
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
         {RightBit(10), "?GROUPPMTSAVE", RightEffect::Disable},
         {RightBit(10), "?INSERT", RightEffect::Disable},
         {RightBit(10), "?SAVE", RightEffect::Disable},
         {RightBit(10), "?CHANGE", RightEffect::Disable},
         {RightBit(11), "?GROUPPMTDELETE", RightEffect::Disable},
         {RightBit(11), "?DELETE", RightEffect::Disable}}};
    return decl;
}

class ReceiptLineForm : public cb::templates::VoucherLineForm {
  public:
    ReceiptLineForm() : VoucherLineForm(ReceiptDecl()) {}

  protected:
    // A new line starts on the user's default list and its account.
    void PrimeNewLine() override {
        CAT2.ListID = GLO.DEFAULTCONTRAACCLIST.str();
        RememberedProject.clear();
        ProjectDesc.clear();
        if (ReadLineList()) {
            CAT2.COAID = CAC7.COAID;
            if (ReadLineAccount()) AccountEntity = GLC7.EntityID.str();
        }
    }

    void PrimeNewLineOpen() override {
        cb::Window& w = *window();
        if (ReadLineList() && (CAC7.FixedCOAID == 1 || CAT4.Posted != 0)) {
            w.Disable("?LOC:ACCCODE");
            w.Disable("?CALLLOOKUP:5");
        } else {
            w.Enable("?LOC:ACCCODE");
            w.Enable("?CALLLOOKUP:5");
        }
        // The default list goes through the list's own rules, as a typed one does.
        Post(cb::kEventAccepted, Control("?CAT2:LISTID"));
    }

    void PrepareLineForChange() override {
        cb::Window& w = *window();
        // 1.-3. The list, the account and its code, the allocation tab.
        ReadLineList();
        if (ReadLineAccount()) {
            AccCode = GLC7.Code.str();
            if (GLC7.FixedCcy != 0) w.Disable("?CAT2:CURRENCYID:4");
        }
        ApplyAllocationTabRule();
        // 4.-5. The partner and project rows of the list's kind.
        ShowPartnerRows(CAC7.ConnType);
        if (CAC7.ConnType == 1) {
            APS4.SuppID = CAT2.SupplierID.str();
            if (Access::APSUPPLIER.GetByKey(APSUPPLIER_Record::KEY1) == 0) SuppName = APS4.SuppName.str();
        } else if (CAC7.ConnType == 2) {
            ARC7.CustID = CAT2.CustomerID.str();
            if (Access::ARCUSTOMER.GetByKey(ARCUSTOMER_Record::KEY1) == 0) CustName = ARC7.CustName.str();
        }
        if (ProjectFinancing()) {
            QYP2.ProjectID = CAT2.ProjectID.str();
            ProjectDesc = Access::QYPROJECTS.GetByKey(QYPROJECTS_Record::KEY1) == 0 ? QYP2.Description.str() : "";
            RememberedProject = CAT2.ProjectID.str();
        } else {
            CAT2.ProjectID = "";
            ProjectDesc.clear();
            RememberedProject.clear();
        }
        // 6. The amount: fixed by allocation-copy mode, a locked voucher or allocations.
        const bool copy_mode = GLO.CACOPYALLOCATION == 1 && CAC7.ConnType != 0 && CAC7.PmtAlloc_ == 1;
        if (copy_mode || VoucherLocked() || LineHasAllocation()) w.Disable("?CAT2:AMOUNT");
        if (!LineHasAllocation()) w.Disable("?CHANGE");
        // 8. A receipt of a system type keeps its account.
        CAT.TrType = CAT4.TrType.str();
        if (Access::CATRTYPE.GetByKey(CATRTYPE_Record::KEY1) == 0 && CAT.System_ == 1) {
            w.Disable("?LOC:ACCCODE");
            w.Disable("?CALLLOOKUP:5");
        }
        if (ReadLineAccount()) AccountEntity = GLC7.EntityID.str();
        // 10. OK is off in a posted or void voucher, and for a partner line once approval began.
        if (CAT4.Posted != 0 || CAT4.Void_ != 0 ||
            (CAC7.ConnType != 0 &&
             (CAT4.Approved != 0 || GetDetailApproved(CAT4.SiteID.str(), CAT4.CATRSys, "CA") == 1))) {
            w.Disable("?OK");
        }
    }

    int FieldRule(int field) override {
        if (field == Control("?CAT2:LISTID")) return ListAccepted();
        if (field == Control("?CALLLOOKUP")) return ListButton();
        if (field == Control("?LOC:ACCCODE")) return AccountAccepted();
        if (field == Control("?CALLLOOKUP:5")) return AccountButton();
        if (field == Control("?CAT2:CURRENCYID:4")) return CurrencyAccepted();
        if (field == Control("?CAT2:AMOUNT")) return ProposedAmountQuestion();
        if (field == Control("?CAT2:CUSTOMERID")) return PartnerAccepted(true);
        if (field == Control("?CALLLOOKUP:3")) return PartnerButton(true);
        if (field == Control("?CAT2:SUPPLIERID")) return PartnerAccepted(false);
        if (field == Control("?CALLLOOKUP:4")) return PartnerButton(false);
        if (field == Control("?CAT2:PROJECTID")) return ProjectAccepted();
        if (field == Control("?CAT2:PROJECTID:CL")) return ProjectButton();
        return kLevelBenign;
    }

    std::optional<int> OkRule() override {
        // 4. A changed account of a free list, on a line opened for change.
        ReadLineList();
        AccountChanged = Request == ChangeRecord && CAC7.ConnType == 0 && AccCode != OpenAccCode;
        // 5. A partner list needs its partner.
        if (CAC7.ConnType == 1 && CAT2.SupplierID.empty()) {
            window()->Select("?CAT2:SUPPLIERID");
            return kRefuse;
        }
        if (CAC7.ConnType == 2 && CAT2.CustomerID.empty()) {
            window()->Select("?CAT2:CUSTOMERID");
            return kRefuse;
        }
        // 6. A new line, or a free line whose account changed: its project and its account.
        if (Request == InsertRecord || AccountChanged) {
            if (ProjectFinancing() && CAT2.ProjectID.empty()) {
                window()->Select("?CAT2:PROJECTID");
                return kRefuse;
            }
            if (CAT2.COAID == 0) {
                window()->Select(CAC7.FixedCOAID == 1 ? "?CAT2:LISTID" : "?LOC:ACCCODE");
                return kRefuse;
            }
            if (GLO.CACOPYALLOCATION == 1 && CAC7.ConnType != 0 && CAC7.PmtAlloc_ == 1 && TotalAllocated.IsZero()) {
                CAT2.Amount = CAT2.AmountCA = CAT2.Amount1 = CAT2.Amount2 = cb::Decimal();
            }
        }
        return std::nullopt;
    }

  private:
    // Project financing applies to this line: bank receipts, a project list, the switch on.
    bool ProjectFinancing() const {
        return GetConfig("UsePF_and_InvSch", "G", "G", "0") == "1" && CAT4.DocType == "3" && CAC7.ConnType == 4;
    }

    bool LoginHasEntity(const std::string& entity) {
        return AnswersOne("Select 1 where exists (select 1 from DBA.LoginEntities where EntityID=" + SqlText(entity) +
                              " and LoginID=" + SqlText(Trim(GLO.CURRENTLOGIN.str())) + ")",
                          SqlReaction::Untitled);
    }

    bool EntityRuleHolds(const std::string& entity) const {
        const int flag = CAT4.DocType == "3" ? CA.SingleEntity3 : CA.SingleEntity1;
        return cb::vouchers::ReceiptEntityRuleHolds(CAT4.DocType.str(), flag, entity, CAT4.EntityID.str(),
                                                    GLO.ENTITY1.str(), GLO.ENTITY2.str());
    }

    void ShowPartnerRows(int conn_type) {
        cb::Window& w = *window();
        const cb::vouchers::PartnerFields shown = cb::vouchers::PartnerFieldsOf(conn_type);
        const auto row = [&](std::initializer_list<const char*> controls, bool visible) {
            for (const char* c : controls) visible ? w.Unhide(c) : w.Hide(c);
        };
        row({"?CAT2:CUSTOMERID:PROMPT", "?CAT2:CUSTOMERID", "?CALLLOOKUP:3", "?LOC:CUSTNAME"}, shown.customer);
        row({"?CAT2:SUPPLIERID:PROMPT", "?CAT2:SUPPLIERID", "?CALLLOOKUP:4", "?LOC:SUPPNAME"}, shown.supplier);
        row({"?CAT2:PROJECTID:PROMPT", "?CAT2:PROJECTID", "?CAT2:PROJECTID:CL", "?PROJECTDESC"},
            shown.project && ProjectFinancing());
    }

    // The list and account fields emptied, the list field selected.
    int RefuseList(bool currency_too) {
        CAT2.ListID = "";
        CAC7.Clear();
        AccCode.clear();
        GLC7.Clear();
        CAT2.COAID = 0;
        if (currency_too) CAT2.CurrencyID = "";
        Reset();
        window()->Select("?CAT2:LISTID");
        RefreshCostCentreTab();
        return kRefuse;
    }

    int ListAccepted() {
        // 1. The list, and the voucher's project line when it matters.
        const std::string typed = Trim(CAT2.ListID.str());
        if (typed.empty()) return RefuseList(false);
        CAC7.ListID = typed;
        bool exists = Access::CACRCONTRAACCLIST.GetByKey(CACRCONTRAACCLIST_Record::ListID_) == 0;
        if (exists) {
            std::optional<std::int32_t> project_line = 0;
            if (CAT4.DocType == "3" && CAC7.ConnType == 4) {
                project_line = MT_GETPROJECTFINANCINGDETSYS(CAT2.SiteID.str(), CAT2.CATRSys);
            }
            if (cb::vouchers::ReceiptListRefused(CAC7.ConnType, CAT4.DocType.str(), project_line, CAT2.CA_DetSys)) {
                return RefuseList(false);
            }
        } else {
            // 2. No such list: the pick list, starting at the typed ID.
            CAC7.ListID = typed;
            if (Run(1, SelectRecord) != RequestCompleted) {
                window()->Select("?CAT2:LISTID");
                return kRefuse;
            }
            CAT2.ListID = CAC7.ListID.str();
            Reset();
            if (!ReadLineList()) return RefuseList(false);
        }
        // 3. The list's account, and the login's right on its entity.
        CAT2.COAID = CAC7.COAID;
        cb::Window& w = *window();
        if (CAC7.FixedCOAID == 1) {
            w.Disable("?LOC:ACCCODE");
            w.Disable("?CALLLOOKUP:5");
        } else {
            w.Enable("?LOC:ACCCODE");
            w.Enable("?CALLLOOKUP:5");
        }
        const bool account = ReadLineAccount();
        AccCode = account ? GLC7.Code.str() : "";
        const bool login = account && LoginHasEntity(GLC7.EntityID.str());
        // 4. Accepted only with every test passed.
        if (!account || !EntityRuleHolds(GLC7.EntityID.str()) || GLC7.Blocked != 0 || CAC7.Blocked_ != 0 || !login) {
            return RefuseList(false);
        }
        // 5. The partner fields of the list's kind.
        AccountEntity = GLC7.EntityID.str();
        const int kind = CAC7.ConnType;
        const cb::vouchers::PartnerFields keeps = cb::vouchers::PartnerFieldsOf(kind);
        if (!keeps.customer) {
            CAT2.CustomerID = "";
            CustName.clear();
        }
        if (!keeps.supplier) {
            CAT2.SupplierID = "";
            SuppName.clear();
        }
        if (!keeps.project || !ProjectFinancing()) {
            CAT2.ProjectID = "";
            ProjectDesc.clear();
            if (!keeps.project) RememberedProject.clear();
        } else {
            QYP2.ProjectID = CAT2.ProjectID.str();
            if (CAT2.ProjectID.empty() || Access::QYPROJECTS.GetByKey(QYPROJECTS_Record::KEY1) != 0 ||
                QYP2.BankLoanAccount != CAT2.COAID) {
                CAT2.ProjectID = "";
                RememberedProject.clear();
                ProjectDesc.clear();
            }
        }
        ShowPartnerRows(kind);
        // 6. The amount's state, the currency and its rate, the tabs, the amount recomputed.
        if (GLO.CACOPYALLOCATION == 1 && kind != 0 && CAC7.PmtAlloc_ == 1) w.Disable("?CAT2:AMOUNT");
        else w.Enable("?CAT2:AMOUNT");
        CAT2.CurrencyID = GLC7.CurrencyID.str();
        if (const auto rate = LookUpLineRate(GLC7.CurrencyID.str())) CAT2.XRRateAcc = *rate;
        if (GLC7.FixedCcy == 1) w.Disable("?CAT2:CURRENCYID:4");
        else w.Enable("?CAT2:CURRENCYID:4");
        ApplyAllocationTabRule();
        ResizeLineWindow();
        Post(cb::kEventAccepted, Control("?CAT2:AMOUNT"));
        CheckCustomerGLGroup();
        CheckSupplierGLGroup();
        // 7. The list account's currency needs a rate in the voucher's rate period.
        if (!CheckCurrencyRate(GLC7.CurrencyID.str())) return RefuseList(true);
        // 8.
        RefreshCostCentreTab();
        Reset();
        return kLevelBenign;
    }

    int ListButton() {
        Update();
        CAC7.ListID = CAT2.ListID.str();
        if (Run(1, SelectRecord) == RequestCompleted) CAT2.ListID = CAC7.ListID.str();
        Reset(1);
        Post(cb::kEventAccepted, Control("?CAT2:LISTID"));
        return kLevelBenign;
    }

    int AccountAccepted() {
        cb::Window& w = *window();
        // 1.-2. The account among those of receipts, the login's entity and the entity rule.
        vCAR.Code = Trim(AccCode);
        const bool found = !Trim(AccCode).empty() && Access::VCARECEIPT_COA.GetByKey(VCARECEIPT_COA_Record::Code_) == 0;
        if (!found || vCAR.Blocked != 0 || vCAR.SystemAcc_ != 0 || !LoginHasEntity(vCAR.EntityID.str()) ||
            !EntityRuleHolds(vCAR.EntityID.str())) {
            AccCode.clear();
            GLC7.Clear();
            Reset();
            w.Select("?LOC:ACCCODE");
            RefreshCostCentreTab();
            return kRefuse;
        }
        // 3. Accepted: the account, its currency and rate, the partner checks.
        GLC7.Code = vCAR.Code.str();
        if (Access::GLCOA.GetByKey(GLCOA_Record::CODE_) != 0) GLC7.Clear();
        CAT2.COAID = GLC7.COAID;
        CAT2.CurrencyID = GLC7.CurrencyID.str();
        if (const auto rate = LookUpLineRate(GLC7.CurrencyID.str())) CAT2.XRRateAcc = *rate;
        if (GLC7.FixedCcy != 0 || CAT4.Approved != 0 || GetDetailApproved(CAT4.SiteID.str(), CAT4.CATRSys, "CA") != 0) {
            w.Disable("?CAT2:CURRENCYID:4");
        } else {
            w.Enable("?CAT2:CURRENCYID:4");
        }
        AccountEntity = GLC7.EntityID.str();
        Post(cb::kEventAccepted, Control("?CAT2:AMOUNT"));
        CheckCustomerGLGroup();
        CheckSupplierGLGroup();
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
        Update();
        vCAR.Code = AccCode;
        if (Run(2, SelectRecord) == RequestCompleted) {
            AccCode = vCAR.Code.str();
            CAT2.COAID = vCAR.COAID;
        }
        Reset(1);
        Post(cb::kEventAccepted, Control("?LOC:ACCCODE"));
        return kLevelBenign;
    }

    int CurrencyAccepted() {
        ReadLineList();
        ApplyAllocationTabRule();
        ResizeLineWindow();
        const std::string currency = CAT2.CurrencyID.str();
        const std::optional<double> rate =
            cb::vouchers::RateAfterCurrencyChoice(Decl().form, LookUpLineRate(currency), CAT2.XRRateAcc);
        CAT2.XRRateAcc = rate.value_or(0.0);
        if (!CheckCurrencyRate(currency)) CAT2.CurrencyID = "";
        Post(cb::kEventAccepted, Control("?CAT2:AMOUNT"));
        Reset();
        return kLevelBenign;
    }

    // The proposed-amount question of a project line; No caps the amount at the project's.
    int ProposedAmountQuestion() {
        if (CAT4.Approved != 0 || GetDetailApproved(CAT4.SiteID.str(), CAT4.CATRSys, "CA") != 0) return kLevelBenign;
        ReadLineList();
        if (!ProjectFinancing() || CAT2.ProjectID.empty()) return kLevelBenign;
        QYP2.ProjectID = CAT2.ProjectID.str();
        if (Access::QYPROJECTS.GetByKey(QYPROJECTS_Record::KEY1) != 0) return kLevelBenign;
        if (AskProposedAmount()) return kLevelBenign;
        window()->Select("?CAT2:AMOUNT");
        return kLevelBenign;
    }

    // True when the amount stands; false when it was capped.
    bool AskProposedAmount() {
        if (CAT2.Amount <= QYP2.ProposedAmount) return true;
        const std::string text = "Amount detail exceeds Proposed Amount (" + Trim(CAT2.CurrencyID.str()) + " " +
                                 QYP2.ProposedAmount.ToString() + "). Do you want to  process anyway?";
        if (cb::Message(text, Translate("Warning"), cb::Icon::Question, cb::kButtonYes | cb::kButtonNo,
                        cb::kButtonNo) == cb::kButtonYes) {
            return true;
        }
        CAT2.Amount = QYP2.ProposedAmount;
        return false;
    }

    // The customer (or supplier) typed: looked up, checked against the list's GL group.
    int PartnerAccepted(bool customer) {
        cb::Window& w = *window();
        const char* field = customer ? "?CAT2:CUSTOMERID" : "?CAT2:SUPPLIERID";
        const std::string typed = Trim(customer ? CAT2.CustomerID.str() : CAT2.SupplierID.str());
        // 1. Empty and not required: nothing. Missing: the pick list at the typed ID.
        if (typed.empty() && !w.Required(field)) return kLevelBenign;
        if (!ReadPartner(customer, typed)) {
            if (Run(customer ? 4 : 6, SelectRecord) != RequestCompleted) {
                (customer ? CAT2.CustomerID : CAT2.SupplierID) = "";
                w.Select(field);
                return kRefuse;
            }
            if (customer) CAT2.CustomerID = ARC7.CustID.str();
            else CAT2.SupplierID = APS4.SuppID.str();
        }
        Reset();
        // 2. The partner checks, the allocation tab and totals.
        CheckCustomerGLGroup();
        CheckSupplierGLGroup();
        ReadLineList();
        ApplyAllocationTabRule();
        ComputeAllocationTotals();
        // 3. A customer of a GL group outside the login's entities, when customers are limited.
        if (customer && !CAT2.CustomerID.empty() && ReadPartner(true, CAT2.CustomerID.str())) {
            if (GetConfig("ZUV_Customer_UserLimited", "G", "G", "0") == "1") {
                SqlCarrierView view(kSlotInt);
                const std::string sql =
                    "Select if exists(select 1 from DBA.ARGLGroupDtl a join ARCustomer b on a.ID=b.GL_GroupID and "
                    "b.CustID=" + SqlText(CAT2.CustomerID.str()) +
                    " and exists(select 1 from DBA.LoginEntities where EntityID=a.EntityID and LoginID=" +
                    SqlText(Trim(GLO.CURRENTLOGIN.str())) + ")) then 1 else 0 endif";
                // A query that fails refuses the customer too: the limit is never taken as met.
                const bool allowed = view.Run(sql, SqlReaction::FileError) == 0 && view.Next() == 0 && DUM.IntSlot == 1;
                if (!allowed) {
                    CAT2.CustomerID = "";
                    CustName.clear();
                    w.Select(field);
                    Reset();
                    return kRefuse;
                }
            }
            CustName = ARC7.CustName.str();
        }
        // 4.
        RefreshCostCentreTab();
        Reset();
        return kLevelBenign;
    }

    // The projects of the line's bank-loan account, starting at the typed one; the chosen
    // project goes through the project field's own checks.
    int ProjectButton() {
        Update();
        QYP2.ProjectID = CAT2.ProjectID.str();
        if (Run(5, SelectRecord) == RequestCompleted) CAT2.ProjectID = QYP2.ProjectID.str();
        Reset(1);
        Post(cb::kEventAccepted, Control("?CAT2:PROJECTID"));
        return kLevelBenign;
    }

    int PartnerButton(bool customer) {
        Update();
        const char* field = customer ? "?CAT2:CUSTOMERID" : "?CAT2:SUPPLIERID";
        if (!AcceptAll()) Post(cb::kEventAccepted, Control(field));
        if (customer) ARC7.CustID = CAT2.CustomerID.str();
        else APS4.SuppID = CAT2.SupplierID.str();
        if (Run(customer ? 4 : 6, SelectRecord) == RequestCompleted) {
            if (customer) CAT2.CustomerID = ARC7.CustID.str();
            else CAT2.SupplierID = APS4.SuppID.str();
        }
        Reset(1);
        return kLevelBenign;
    }

    // The partner into its buffer: a supplier counts only within the supplier-group range.
    bool ReadPartner(bool customer, const std::string& id) {
        if (Trim(id).empty()) return false;
        if (customer) {
            ARC7.CustID = id;
            return Access::ARCUSTOMER.GetByKey(ARCUSTOMER_Record::KEY1) == 0;
        }
        APS4.SuppID = id;
        return Access::APSUPPLIER.GetByKey(APSUPPLIER_Record::KEY1) == 0 &&
               cb::lists::InSupplierGroupRange(APS4.GroupA_ID);
    }

    // The line's account must be the group's account of the kind the list posts to.
    void AccountRefused(const char* message) {
        cb::Message(Translate(message), Translate("Warning"), cb::Icon::Stop);
        CAT2.COAID = 0;
        AccCode = "0";
        window()->Select(CAC7.FixedCOAID == 1 ? "?CAT2:LISTID" : "?LOC:ACCCODE");
    }

    void CheckCustomerGLGroup() {
        // 1.-2. The receivable and the advance account of the customer's group.
        ReadLineList();
        const auto group_row = [&]() {
            ARG22.ID = ARC7.GL_GroupID.str();
            ARG22.EntityID = GLC7.EntityID.str();
            return Access::ARGLGROUPDTL.GetByKey(ARGLGROUPDTL_Record::KEY1) == 0;
        };
        if (CAC7.PostAR_ == 1 && ReadPartner(true, CAT2.CustomerID.str()) && ReadLineAccount() && group_row() &&
            CAT2.COAID != ARG22.AR_Acc) {
            AccountRefused("Account ID must be in 'Account Receivable' in Customer GL Group.");
        }
        if (CAC7.PostARAdv_ == 1 && ReadPartner(true, CAT2.CustomerID.str()) && ReadLineAccount() && group_row() &&
            CAT2.COAID != ARG22.AR_Advance) {
            AccountRefused("Account ID must be in 'Account Advance' in Customer GL Group.");
        }
        // 3. A missing or blocked customer leaves the line; so does one whose group has no
        //    accounts for the account's entity.
        cb::Window& w = *window();
        if (!ReadPartner(true, CAT2.CustomerID.str())) {
            Reset();
            CAT2.CustomerID = "";
            CustName.clear();
            w.Hide("?LOC:CUSTNAME");
            return;
        }
        if (ARC7.BlockAR_ == 1) {
            CAT2.CustomerID = "";  // the remembered customer: none
            CustName.clear();
            Reset();
            return;
        }
        CustName = ARC7.CustName.str();
        w.Unhide("?LOC:CUSTNAME");
        if ((CAC7.PostAR_ == 1 || CAC7.PostARAdv_ == 1) && ReadLineAccount() && !group_row()) {
            Reset();
            CAT2.CustomerID = "";
            CustName.clear();
            w.Hide("?LOC:CUSTNAME");
        }
    }

    void CheckSupplierGLGroup() {
        ReadLineList();
        const auto group_row = [&]() {
            APG2.ID = APS4.GL_GroupID.str();
            APG2.EntityID = GLC7.EntityID.str();
            return Access::APGLGROUPDTL.GetByKey(APGLGROUPDTL_Record::KEY1) == 0;
        };
        if (CAC7.PostAP_ == 1 && ReadPartner(false, CAT2.SupplierID.str()) && ReadLineAccount() && group_row() &&
            CAT2.COAID != APG2.AP_Acc) {
            AccountRefused("Account ID must be in 'Account Payable' in Supplier GL Group.");
        }
        if (CAC7.PostAPAdv_ == 1 && ReadPartner(false, CAT2.SupplierID.str()) && ReadLineAccount() && group_row() &&
            CAT2.COAID != APG2.AP_Advance) {
            AccountRefused("Account ID must be in 'Account Advance' in Supplier GL Group.");
        }
        cb::Window& w = *window();
        if (!ReadPartner(false, CAT2.SupplierID.str())) {
            Reset();
            CAT2.SupplierID = "";
            SuppName.clear();
            w.Hide("?LOC:SUPPNAME");
            return;
        }
        if (APS4.BlockAP_ == 1) {
            CAT2.SupplierID = "";
            SuppName.clear();
            Reset();
            return;
        }
        SuppName = APS4.SuppName.str();
        w.Unhide("?LOC:SUPPNAME");
        if ((CAC7.PostAP_ == 1 || CAC7.PostAPAdv_ == 1) && ReadLineAccount() && !group_row()) {
            Reset();
            CAT2.SupplierID = "";
            SuppName.clear();
            w.Hide("?LOC:SUPPNAME");
        }
    }

    // A project typed on a bank receipt's project line: one not yet financed, on the line's
    // bank-loan account, takes the voucher's date as its loan start.
    int ProjectAccepted() {
        ReadLineList();
        if (!ProjectFinancing() || CAT2.ProjectID.str() == RememberedProject) return kLevelBenign;
        // 1. Refused silently: the previous project back, the line written with it.
        QYP2.ProjectID = CAT2.ProjectID.str();
        const bool found = !CAT2.ProjectID.empty() && Access::QYPROJECTS.GetByKey(QYPROJECTS_Record::KEY1) == 0;
        if (!found || QYP2.ThirdPartyFinancing != 1 || !QYP2.LoanStartDate.IsNull() ||
            QYP2.BankLoanAccount != CAT2.COAID) {
            CAT2.ProjectID = RememberedProject;
            Reset();
            WriteRowNow();
            return kRefuse;
        }
        // 2. Accepted: its loan starts on the voucher's date; the previous project's no more.
        ProjectDesc = QYP2.Description.str();
        QYP2.LoanStartDate = CAT4.TrDate;
        Access::QYPROJECTS.PutRow();
        const cb::Decimal proposed = QYP2.ProposedAmount;
        if (!RememberedProject.empty()) {
            QYP2.ProjectID = RememberedProject;
            if (Access::QYPROJECTS.GetByKey(QYPROJECTS_Record::KEY1) == 0) {
                QYP2.LoanStartDate = cb::Date();
                Access::QYPROJECTS.PutRow();
            }
            QYP2.ProjectID = CAT2.ProjectID.str();
            Access::QYPROJECTS.GetByKey(QYPROJECTS_Record::KEY1);
        }
        // 3. The proposed-amount question; a capped amount recomputes the rest.
        QYP2.ProposedAmount = proposed;
        if (!AskProposedAmount()) ComputeLineAmounts();
        // 4.
        RememberedProject = CAT2.ProjectID.str();
        Reset();
        WriteRowNow();
        return kLevelBenign;
    }
};

}  // namespace

void cb::RegisterReceiptLineForm() { RegisterLineForm("MT_Detail2", MT_Detail2); }

void MT_Detail2() {
    ReceiptLineForm form;
    form.Procedure();
}
