// MT_Detail2, the receipt line form: its slot values and what a receipt line does its own way:
// the new line's default list, the set-up of a stored line, the receipt lists and accounts,
// the currency and the project-financing rules of bank receipts. The partners, their GL-group
// checks, the entity rule, the pick buttons and the OK button's checks are the
// VoucherLineForm template's, as is everything else.
#include "vouchers/mt_detail2.h"

#include "common/header_forms.h"
#include "lists/account_pick.h"
#include "lists/mt_getprojectfinancingdetsys.h"
#include "lists/mt_list_cal3.h"
#include "lists/mt_list_customer.h"
#include "lists/mt_list_project.h"
#include "lists/mt_list_supplier.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/voucher_library.h"
#include "platform/runtime/event.h"
#include "platform/runtime/message.h"
#include "platform/runtime/text.h"
#include "platform/schema/all.h"
#include "vouchers/voucher_line_form.h"

namespace {

using namespace cb::bruma;
using cb::ClipCopy;

constexpr int kRefuse = kLevelNotify;

cb::templates::LineFormDecl ReceiptDecl() {
    using cb::RightBit;
    using cb::RightEffect;
    cb::templates::LineFormDecl decl;
    decl.procedure = "MT_Detail2";
    decl.module = "telbu$telbu122";
    decl.form = cb::vouchers::LineForm::Receipt;
    decl.quick_entry = {{"1", "CA_QuickForm1"}, {"3", "CA_QuickForm3"}};
    decl.entity_kinds = {"1", "3"};
    decl.project_kind = "3";
    decl.opened_tables = {
        &Relate::APGLGROUPDTL,      &Relate::APSUPPLIER,        &Relate::APTABLENAMES,
        &Relate::ARCUSTOMER,        &Relate::ARGLGROUPDTL,      &Relate::ARTABLENAMES,
        &Relate::CACRCONTRAACCLIST, &Relate::CACONTRAACCLIST,   &Relate::CATRCCDTL,
        &Relate::CATRDTL,           &Relate::CATRHDR,           &Relate::CATRTYPE,
        &Relate::DUMMYTOTALS,       &Relate::GLCOSTCENTERNAMES, &Relate::QYCCTPL,
        &Relate::QYCCTPLDTL,        &Relate::QYCONFIG,          &Relate::QYCURRENCY,
        &Relate::QYPERIOD,          &Relate::QYXRPERIOD,        &Relate::QYXRATE,
        &Relate::RPPMTALLOCATION,   &Relate::VCARECEIPT_COA,    &Relate::VCCDTL,
        &Relate::VINVOICETOPAY,     &Relate::VSUMCACCDTL,       &Relate::GLCOA,
        &Relate::GLCOACC,           &Relate::QYPROJECTS,        &Relate::CACHECKDTL,
        &Relate::GLCOSTCENTER,      &Relate::LOGINENTITIES};
    // History: list, rate, currency, the amounts, remarks and the partners.
    decl.history = {{"?CAT2:LISTID", 4},      {"?CAT2:CURRENCYID:4", 20}, {"?CAT2:AMOUNT", 9},
                    {"?CAT2:AMOUNT1", 11},    {"?CAT2:AMOUNT2", 12},      {"?CAT2:REMARKS", 17},
                    {"?CAT2:CUSTOMERID", 13}, {"?CAT2:PROJECTID", 25},    {"?CAT2:SUPPLIERID", 14}};
    decl.lookups = {{1, [] { MT_ListCAL3(); }},
                    {2, [] { MT_ListCOAID3(); }},
                    {4, [] { MT_CHOOSECUSTOMER(); }},
                    {5, [] { MT_ListProject(CAT2.COAID); }},
                    {6, [] { MT_CHOOSESUPPLIER(); }}};
    // A fixed account stays disabled after the rights are reset.
    decl.rights_reset_rule = [](cb::Window& win) {
        if (CAC7.FixedCOAID == 1) {
            win.Disable("?LOC:ACCCODE");
            win.Disable("?CALLLOOKUP:5");
        }
    };
    decl.rights = cb::RightsDecl{"UpdateCAReceipt",
                                 "Access|Chg_Approve|CC Save|CC Delete|CC Template|CC Insert|CC "
                                 "Change|CC Show All||Pmt Save/Change|Pmt "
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
        EnableAccountCode(!(ReadLineList() && (CAC7.FixedCOAID == 1 || CAT4.Posted != 0)));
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
        ShowStoredPartnerName(CAC7.ConnType);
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
        }
        // 6. The amount: fixed by allocation-copy mode, a locked voucher or allocations.
        if (CopiesAllocation() || VoucherLocked() || LineHasAllocation()) w.Disable("?CAT2:AMOUNT");
        if (!LineHasAllocation()) w.Disable("?CHANGE");
        // 8. A receipt of a system type keeps its account.
        CAT.TrType = CAT4.TrType.str();
        if (Access::CATRTYPE.GetByKey(CATRTYPE_Record::KEY1) == 0 && CAT.System_ == 1)
            EnableAccountCode(false);
        if (ReadLineAccount()) AccountEntity = GLC7.EntityID.str();
        // 10. OK is off in a posted or void voucher, and for a partner line once approval began.
        if (CAT4.Posted != 0 || CAT4.Void_ != 0 ||
            (CAC7.ConnType != 0 &&
             (CAT4.Approved != 0 ||
              GetDetailApproved(CAT4.SiteID.str(), CAT4.CATRSys, "CA") == 1))) {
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
        if (field == Control("?CAT2:PROJECTID")) return ProjectAccepted();
        if (field == Control("?CAT2:PROJECTID:CL")) return ProjectButton();
        return VoucherLineForm::FieldRule(field);
    }

  private:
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
        const std::string typed = ClipCopy(CAT2.ListID.str());
        if (typed.empty()) return RefuseList(false);
        CAC7.ListID = typed;
        bool exists = Access::CACRCONTRAACCLIST.GetByKey(CACRCONTRAACCLIST_Record::ListID_) == 0;
        if (exists) {
            std::optional<std::int32_t> project_line = 0;
            if (CAT4.DocType == "3" && CAC7.ConnType == 4) {
                project_line = MT_GETPROJECTFINANCINGDETSYS(CAT2.SiteID.str(), CAT2.CATRSys);
            }
            if (cb::vouchers::ReceiptListRefused(CAC7.ConnType, CAT4.DocType.str(), project_line,
                                                 CAT2.CA_DetSys)) {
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
        EnableAccountCode(CAC7.FixedCOAID != 1);
        const bool account = ReadLineAccount();
        AccCode = account ? GLC7.Code.str() : "";
        const bool login = account && LoginHasEntity(GLC7.EntityID.str());
        // 4. Accepted only with every test passed.
        if (!account || !EntityRuleHolds(GLC7.EntityID.str()) || GLC7.Blocked != 0 ||
            CAC7.Blocked_ != 0 || !login) {
            return RefuseList(false);
        }
        // 5. The partner fields of the list's kind.
        AccountEntity = GLC7.EntityID.str();
        KeepPartnersOf(CAC7.ConnType);
        ShowPartnerRows(CAC7.ConnType);
        // 6. The amount's state, the currency and its rate, the tabs, the amount recomputed.
        if (CopiesAllocation())
            w.Disable("?CAT2:AMOUNT");
        else
            w.Enable("?CAT2:AMOUNT");
        TakeAccountCurrency();
        if (GLC7.FixedCcy == 1)
            w.Disable("?CAT2:CURRENCYID:4");
        else
            w.Enable("?CAT2:CURRENCYID:4");
        ApplyAllocationTabRule();
        ResizeLineWindow();
        Post(cb::kEventAccepted, Control("?CAT2:AMOUNT"));
        CheckPartnerGLGroups();
        // 7. The list account's currency needs a rate in the voucher's rate period.
        if (!CheckCurrencyRate(GLC7.CurrencyID.str())) return RefuseList(true);
        // 8.
        RefreshCostCentreTab();
        Reset();
        return kLevelBenign;
    }

    int ListButton() {
        return PickButton(
            1, "?CAT2:LISTID", [] { CAC7.ListID = CAT2.ListID.str(); },
            [] { CAT2.ListID = CAC7.ListID.str(); });
    }

    int AccountAccepted() {
        cb::Window& w = *window();
        // 1.-2. The account among those of receipts, the login's entity and the entity rule.
        vCAR.Code = ClipCopy(AccCode);
        const bool found = !cb::Clip(AccCode).empty() &&
                           Access::VCARECEIPT_COA.GetByKey(VCARECEIPT_COA_Record::Code_) == 0;
        if (!found || vCAR.Blocked != 0 || vCAR.SystemAcc_ != 0 ||
            !LoginHasEntity(vCAR.EntityID.str()) || !EntityRuleHolds(vCAR.EntityID.str())) {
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
        TakeAccountCurrency();
        if (GLC7.FixedCcy != 0 || CAT4.Approved != 0 ||
            GetDetailApproved(CAT4.SiteID.str(), CAT4.CATRSys, "CA") != 0) {
            w.Disable("?CAT2:CURRENCYID:4");
        } else {
            w.Enable("?CAT2:CURRENCYID:4");
        }
        AccountEntity = GLC7.EntityID.str();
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
            2, "?LOC:ACCCODE", [this] { vCAR.Code = AccCode; },
            [this] {
                AccCode = vCAR.Code.str();
                CAT2.COAID = vCAR.COAID;
            });
    }

    int CurrencyAccepted() {
        ReadLineList();
        ApplyAllocationTabRule();
        ResizeLineWindow();
        const std::string currency = CAT2.CurrencyID.str();
        const std::optional<double> rate = cb::vouchers::RateAfterCurrencyChoice(
            Decl().form, LookUpLineRate(currency), CAT2.XRRateAcc);
        CAT2.XRRateAcc = rate.value_or(0.0);
        if (!CheckCurrencyRate(currency)) CAT2.CurrencyID = "";
        Post(cb::kEventAccepted, Control("?CAT2:AMOUNT"));
        Reset();
        return kLevelBenign;
    }

    // The proposed-amount question of a project line; No caps the amount at the project's.
    int ProposedAmountQuestion() {
        if (CAT4.Approved != 0 || GetDetailApproved(CAT4.SiteID.str(), CAT4.CATRSys, "CA") != 0)
            return kLevelBenign;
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
        const std::string text =
            "Amount detail exceeds Proposed Amount (" + ClipCopy(CAT2.CurrencyID.str()) + " " +
            QYP2.ProposedAmount.ToString() + "). Do you want to  process anyway?";
        if (cb::Message(text, Translate("Warning"), cb::Icon::Question,
                        cb::kButtonYes | cb::kButtonNo, cb::kButtonNo) == cb::kButtonYes) {
            return true;
        }
        CAT2.Amount = QYP2.ProposedAmount;
        return false;
    }

    // The projects of the line's bank-loan account, starting at the typed one; the chosen
    // project goes through the project field's own checks.
    int ProjectButton() {
        return PickButton(
            5, "?CAT2:PROJECTID", [] { QYP2.ProjectID = CAT2.ProjectID.str(); },
            [] { CAT2.ProjectID = QYP2.ProjectID.str(); });
    }

    // A project typed on a bank receipt's project line: one not yet financed, on the line's
    // bank-loan account, takes the voucher's date as its loan start.
    int ProjectAccepted() {
        ReadLineList();
        if (!ProjectFinancing() || CAT2.ProjectID.str() == RememberedProject) return kLevelBenign;
        // 1. Refused silently: the previous project back, the line written with it.
        QYP2.ProjectID = CAT2.ProjectID.str();
        const bool found =
            !CAT2.ProjectID.empty() && Access::QYPROJECTS.GetByKey(QYPROJECTS_Record::KEY1) == 0;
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

void cb::RegisterReceiptLineForm() {
    RegisterLineForm("MT_Detail2", [](int) { MT_Detail2(); });
}

void MT_Detail2() {
    ReceiptLineForm form;
    form.Procedure();
}
