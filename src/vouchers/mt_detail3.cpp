// MT_Detail3, the settlement line form: its slot values and what a settlement line does its own
// way: the free and supplier lists only, the account rule, the currency that may change after
// the account (refused currencies put the previous one back), the amount of a stored line that
// is not edited, and the ceiling of the advance on the amount, the currency and OK. The ceiling
// is tested once more where the line is written, in the write's transaction, with the
// advance's header row locked: two stations cannot together settle more than the advance. The
// partners, their GL-group checks, the entity rule, the pick buttons, completion and closing
// are the VoucherLineForm template's.
#include "vouchers/mt_detail3.h"

#include <optional>
#include <string>

#include "common/header_forms.h"
#include "lists/account_pick.h"
#include "lists/mt_list_customer.h"
#include "lists/mt_list_supplier.h"
#include "lists/select_cal_detail3.h"
#include "platform/bruma/carrier.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/voucher_library.h"
#include "platform/db/connection.h"
#include "platform/db/quote.h"
#include "platform/db/routines.h"
#include "platform/runtime/event.h"
#include "platform/runtime/message.h"
#include "platform/runtime/text.h"
#include "platform/schema/all.h"
#include "vouchers/line_rules.h"
#include "vouchers/voucher_line_form.h"

namespace {

using namespace cb::bruma;
using cb::ClipCopy;
using cb::Decimal;
using cb::db::SqlInt;
using cb::db::SqlText;

constexpr int kRefuse = kLevelNotify;
constexpr const char* kCeilingText = "Amount Settled exceeds outstanding advance amount.";
constexpr const char* kAdvanceGoneText = "The advance this settlement settles cannot be read.";

cb::templates::LineFormDecl SettlementDecl() {
    using cb::RightBit;
    using cb::RightEffect;
    using Decl = cb::templates::LineFormDecl;
    Decl decl;
    decl.procedure = "MT_Detail3";
    decl.module = "telbu$telbu066";
    decl.form = cb::vouchers::LineForm::Settlement;
    decl.quick_entry = {{"9", "CA_QuickForm9"}};
    decl.entity_kinds = {"9"};
    decl.contra_lists = Decl::ContraLists::All;
    decl.opened_tables = {&Relate::APGLGROUPDTL,
                          &Relate::APSUPPLIER,
                          &Relate::APTABLENAMES,
                          &Relate::ARCUSTOMER,
                          &Relate::ARGLGROUPDTL,
                          &Relate::ARTABLENAMES,
                          &Relate::CACONTRAACCLIST,
                          &Relate::CACHECKDTL,
                          &Relate::CATRCCDTL,
                          &Relate::CATRDTL,
                          &Relate::CATRHDR,
                          &Relate::CATRTYPE,
                          &Relate::DUMMYTOTALS,
                          &Relate::GLCOSTCENTERNAMES,
                          &Relate::QYCCTPL,
                          &Relate::QYCCTPLDTL,
                          &Relate::QYCONFIG,
                          &Relate::QYCURRENCY,
                          &Relate::QYPERIOD,
                          &Relate::QYXRPERIOD,
                          &Relate::QYXRATE,
                          &Relate::RPPMTALLOCATION,
                          &Relate::VCCDTL,
                          &Relate::VINVOICETOPAY,
                          &Relate::VSUMCACCDTL,
                          &Relate::GLCOA,
                          &Relate::GLCOACC,
                          &Relate::QYPROJECTS,
                          &Relate::GLCOSTCENTER,
                          &Relate::LOGINENTITIES,
                          &Relate::VCAADVANCE_TO_SETTLE};
    decl.history = {{"?CAT2:LISTID", 4},      {"?CAT2:CURRENCYID", 20}, {"?CAT2:AMOUNT", 9},
                    {"?CAT2:AMOUNT1", 11},    {"?CAT2:AMOUNT2", 12},    {"?CAT2:REMARKS", 17},
                    {"?CAT2:CUSTOMERID", 13}, {"?CAT2:SUPPLIERID", 14}};
    decl.lookups = {{1, [] { Select_CAL_Detail3(); }},
                    {2, [] { MT_ListCOAID2(1); }},
                    {4, [] { MT_CHOOSECUSTOMER(); }},
                    {5, [] { MT_CHOOSESUPPLIER(); }}};
    decl.currency_control = "?CAT2:CURRENCYID";
    decl.cost_centre_id_button = "?CALLLOOKUP:8";
    decl.allocation_list = "SQL3";
    decl.cost_centre_list = "SQL2";
    decl.delete_texts = {"Are you sure you want to delete the highlighted record?",
                         "Cannot delete this record because payment allocations exist.", "",
                         "Cannot delete detail from approved transaction."};
    decl.allocation_tab.escrow_question = false;
    decl.cost_centre_tab.locked_save_refusal =
        " Cannot change cost center from approved transaction.";
    decl.cost_centre_tab.changed_account_reopens = false;
    decl.cost_centre_tab.buttons_ignore_posted = true;
    decl.allocation_tab.insert_refusal = "Cannot insert / update detail from approved transaction.";
    decl.customer_lookup = 4;
    decl.supplier_lookup = 5;
    decl.rights = cb::RightsDecl{"MT_Detail3",
                                 "Access|CC Save|CC Delete|CC Template|CC Insert|CC Change|CC "
                                 "Show All|Pmt Save/Change|Pmt Delete|||||||||||||||||||||||",
                                 {{RightBit(2), "?SAVE:2", RightEffect::Hide},
                                  {RightBit(3), "?DELETE:2", RightEffect::Hide},
                                  {RightBit(4), "?LOC:USETPL", RightEffect::Disable},
                                  {RightBit(5), "?INSERT:2", RightEffect::Hide},
                                  {RightBit(5), "?INSERT:2", RightEffect::Disable},
                                  {RightBit(6), "?CHANGE:2", RightEffect::Hide},
                                  {RightBit(6), "?CHANGE:2", RightEffect::Disable},
                                  {RightBit(7), "?SHOWALL", RightEffect::Hide},
                                  {RightBit(8), "?GROUPPMTSAVE", RightEffect::Disable},
                                  {RightBit(8), "?INSERT", RightEffect::Disable},
                                  {RightBit(8), "?SAVE", RightEffect::Disable},
                                  {RightBit(8), "?CHANGE", RightEffect::Disable},
                                  {RightBit(9), "?GROUPPMTDELETE", RightEffect::Disable},
                                  {RightBit(9), "?DELETE", RightEffect::Disable}}};
    return decl;
}

class SettlementLineForm : public cb::templates::VoucherLineForm {
  public:
    explicit SettlementLineForm(std::string currency)
        : VoucherLineForm(SettlementDecl()), currency_(ClipCopy(currency).substr(0, 3)) {}

  protected:
    void BindLocals(cb::WindowBindings& b) override {
        VoucherLineForm::BindLocals(b);
        b.Bind("LOC:CCY:2", currency_, 3).Bind("LOC:MAXVALUE", max_value_);
    }

    void PrimeNewLine() override {
        CAT2.ListID = GLO.DEFAULTCONTRAACCLIST.str();
        CAT2.DC = "D";
        open_amount_ = open_amount_ca_ = Decimal();
        ReadAdvance(false);
    }

    void PrimeNewLineOpen() override {
        // The default list goes through the list's own rules, as a typed one does.
        Post(cb::kEventAccepted, Control("?CAT2:LISTID"));
        ResizeLineWindow();
    }

    void PrepareLineForChange() override {
        cb::Window& w = *window();
        // 1.-3. A stored line's amounts stay; what it had when opened.
        for (const char* c : {"?CAT2:AMOUNT", "?CAT2:AMOUNT1", "?CAT2:AMOUNT2"}) w.Disable(c);
        open_amount_ = CAT2.Amount;
        open_amount_ca_ = CAT2.AmountCA;
        previous_currency_ = CAT2.CurrencyID.str();
        ReadAdvance(false);
        // 4.-5. The list, the account and its code, the tab and the partner rows.
        if (ReadLineList()) {
            if (ReadLineAccount()) {
                AccCode = GLC7.Code.str();
                if (GLC7.FixedCcy != 0)
                    w.Disable(CurrencyControl());
                else
                    w.Enable(CurrencyControl());
            }
            ApplyAllocationTabRule();
            ShowPartnerRows(CAC5.ConnType);
            ShowStoredPartnerName(CAC5.ConnType);
        }
        // 7.
        if (ReadLineAccount()) AccountEntity = GLC7.EntityID.str();
    }

    // The line's AmountCA is in the advance's currency: its rate is that currency's.
    void OpeningDone() override {
        if (const auto rate = LookUpLineRate(currency_)) CAT2.XRRateCA = *rate;
        CAT2.DC = "D";
    }

    int FieldRule(int field) override {
        if (field == Control("?CAT2:LISTID")) return ListAccepted();
        if (field == Control("?CALLLOOKUP"))
            return PickButton(
                1, "?CAT2:LISTID", [] { CAC5.ListID = CAT2.ListID.str(); },
                [] { CAT2.ListID = CAC5.ListID.str(); });
        if (field == Control("?LOC:ACCCODE")) return AccountAccepted();
        if (field == Control("?CALLLOOKUP:5"))
            return PickButton(
                2, "?LOC:ACCCODE", [this] { GLC7.Code = AccCode; },
                [this] {
                    AccCode = GLC7.Code.str();
                    CAT2.COAID = GLC7.COAID;
                });
        if (field == Control(CurrencyControl())) return CurrencyAccepted();
        if (field == Control("?CAT2:AMOUNT")) return AmountAccepted();
        return VoucherLineForm::FieldRule(field);
    }

    // A schedule taken on the allocation tab is paid at most what the advance leaves open
    // beside what the line held when it was opened.
    std::optional<Decimal> AllocationCeiling() override {
        ReadAdvance(false);
        return max_value_ + open_amount_;
    }

    std::optional<int> OkRule() override {
        if (const std::optional<int> rv = VoucherLineForm::OkRule()) return rv;
        // The ceiling as the database holds the advance now.
        if (!ReadAdvance(true)) {
            cb::Message(Translate(kAdvanceGoneText), Translate("Warning"), cb::Icon::Stop);
            return kRefuse;
        }
        if (CAT2.AmountCA > max_value_) return RefuseAmount();
        return std::nullopt;
    }

    // In the write's transaction: the advance's header row is locked (a second station's
    // write waits here), then the advance as stored with this line must not be settled beyond
    // its amount. A refusal is told once the transaction has been rolled back.
    int WriteAlongside(int request) override {
        if (const int rv = VoucherLineForm::WriteAlongside(request); rv != 0) return rv;
        if (request != InsertRecord && request != ChangeRecord) return 0;
        ceiling_refusal_.clear();
        cb::db::Status status;
        cb::db::Connection* db = cb::db::ThreadConnection(&status);
        if (db == nullptr) {
            ceiling_refusal_ = status.message;
            return kRefuse;
        }
        const std::vector<cb::db::SqlValue> advance{ClipCopy(CAT4.AdvanceNo.str())};
        status = db->Exec(
            "UPDATE CATRHDR SET Advance_ = Advance_ WHERE TrNo = ?1 AND DocType IN ('2', '4')",
            advance);
        cb::db::Rows rows;
        if (status.ok()) {
            status = db->Query(
                "SELECT CASE WHEN round(TAmountCA - AmtSettled, 4) < 0 THEN 1 ELSE 0 END FROM "
                "VCAADVANCE_TO_SETTLE WHERE TrNo = ?1",
                advance, rows, 1);
        }
        if (!status.ok()) {
            ceiling_refusal_ = status.message;
            return kRefuse;
        }
        if (rows.rows.empty()) {
            ceiling_refusal_ = kAdvanceGoneText;
            return kRefuse;
        }
        if (cb::db::WholeNumber(rows.rows[0][0]).value_or(1) != 0) {
            ceiling_refusal_ = kCeilingText;
            return kRefuse;
        }
        return 0;
    }

    int TakeCompleted() override {
        ceiling_refusal_.clear();
        const int rv = VoucherLineForm::TakeCompleted();
        if (!ceiling_refusal_.empty()) {
            const std::string text = ceiling_refusal_;
            ceiling_refusal_.clear();
            if (text == kCeilingText) {
                ReadAdvance(true);
                return RefuseAmount();
            }
            cb::Message(Translate(text), Translate("Warning"), cb::Icon::Stop);
            return kRefuse;
        }
        return rv;
    }

  private:
    // The advance of the header into VCAS; `counting_line`: this line's stored AmountCA counts
    // as open (the amount and OK), else what the view holds (the opening). A failed read of
    // the stored amount leaves the ceiling as it was and answers false.
    bool ReadAdvance(bool counting_line) {
        VCAS.TrNo = CAT4.AdvanceNo.str();
        if (CAT4.AdvanceNo.empty() ||
            Access::VCAADVANCE_TO_SETTLE.GetByKey(VCAADVANCE_TO_SETTLE_Record::NO_) != 0)
            return false;
        Decimal stored;
        if (counting_line) {
            const std::optional<Decimal> s = QueryAmount(
                "select y.AmountCA from DBA.CATRHdr as z,DBA.CATRDtl as y where z.Doctype = '9' "
                "and z.Void_ = 0 and y.SiteID = z.SiteID and y.CATRsys = z.CATRSys and "
                "z.AdvanceNo = " +
                    SqlText(CAT4.AdvanceNo.str()) + " and z.siteid = " +
                    SqlText(CAT4.SiteID.str()) + " and z.catrsys = " + SqlInt(CAT4.CATRSys) +
                    " and y.CA_DetSys = " + SqlInt(CAT2.CA_DetSys),
                SqlReaction::FileError);
            if (!s) return false;
            stored = *s;
        }
        max_value_ = VCAS.TAmountCA - (VCAS.AmtSettled - stored);
        return true;
    }

    int RefuseAmount() {
        cb::Message(Translate(kCeilingText), Translate("Warning"), cb::Icon::Stop, cb::kButtonOk);
        CAT2.Amount = CAT2.AmountCA = CAT2.Amount1 = CAT2.Amount2 = Decimal();
        Reset();
        window()->Select("?CAT2:AMOUNT");
        return kRefuse;
    }

    // The list and account fields emptied, the list field selected.
    int RefuseList() {
        CAT2.ListID = "";
        CAC5.Clear();
        AccCode.clear();
        GLC7.Clear();
        previous_currency_.clear();
        Reset();
        window()->Select("?CAT2:LISTID");
        RefreshCostCentreTab();
        return kRefuse;
    }

    int ListAccepted() {
        cb::Window& w = *window();
        // 1. Free and supplier lists only.
        if (!ReadLineList() || (CAC5.ConnType != 0 && CAC5.ConnType != 1)) return RefuseList();
        // 2.-4. The list's account, the login's right on its entity, the entity rule.
        EnableAccountCode(CAC5.FixedCOAID != 1);
        GLC7.COAID = CAC5.COAID;
        const bool account = Access::GLCOA.GetByKey(GLCOA_Record::KEY1) == 0;
        if (!account || GLC7.Blocked != 0 || !LoginHasEntity(GLC7.EntityID.str()) ||
            CAC5.Blocked_ != 0 || CAT4.DocType != "9" || !EntityRuleHolds(GLC7.EntityID.str())) {
            return RefuseList();
        }
        // 5. The partner fields of the list's kind.
        AccountEntity = GLC7.EntityID.str();
        KeepPartnersOf(CAC5.ConnType);
        ShowPartnerRows(CAC5.ConnType);
        // 6. The account, its currency and rate.
        ApplyAllocationTabRule();
        CAT2.COAID = CAC5.COAID;
        if (ReadLineAccount()) {
            AccCode = GLC7.Code.str();
            TakeAccountCurrency();
            previous_currency_ = CAT2.CurrencyID.str();
            if (GLC7.FixedCcy != 0)
                w.Disable(CurrencyControl());
            else
                w.Enable(CurrencyControl());
        }
        // 7. The amount's rule, the partner checks, the list account's rate.
        Reset();
        Post(cb::kEventAccepted, Control("?CAT2:AMOUNT"));
        CheckPartnerGLGroups();
        if (ReadLineList() && ReadLineAccount() && !CheckCurrencyRate(GLC7.CurrencyID.str())) {
            CAT2.CurrencyID = "";
            return RefuseList();
        }
        // 8.
        RefreshCostCentreTab();
        return kLevelBenign;
    }

    int AccountAccepted() {
        cb::Window& w = *window();
        // 1.-2. The account by its code, the login's entity, no system account, the entity rule.
        GLC7.Code = ClipCopy(AccCode);
        const bool found =
            !cb::Clip(AccCode).empty() && Access::GLCOA.GetByKey(GLCOA_Record::CODE_) == 0;
        if (!found || GLC7.Blocked != 0 || GLC7.SystemAcc_ != 0 ||
            !LoginHasEntity(GLC7.EntityID.str()) || CAT4.DocType != "9" ||
            !EntityRuleHolds(GLC7.EntityID.str())) {
            AccCode.clear();
            GLC7.Clear();
            CAT2.COAID = 0;
            Reset();
            w.Select("?LOC:ACCCODE");
            RefreshCostCentreTab();
            return kRefuse;
        }
        // 3.-5. The account, its currency and rate; the amount's rule.
        CAT2.COAID = GLC7.COAID;
        TakeAccountCurrency();
        if (GLC7.FixedCcy != 0 || CAT4.Approved == 1 ||
            GetDetailApproved(CAT4.SiteID.str(), CAT4.CATRSys, "CA") == 1) {
            w.Disable(CurrencyControl());
        } else {
            w.Enable(CurrencyControl());
        }
        AccountEntity = GLC7.EntityID.str();
        Reset();
        Post(cb::kEventAccepted, Control("?CAT2:AMOUNT"));
        if (!CheckCurrencyRate(GLC7.CurrencyID.str())) {
            AccCode.clear();
            GLC7.Clear();
            CAT2.CurrencyID = "";
            Reset();
        }
        RefreshCostCentreTab();
        return kLevelBenign;
    }

    // A currency without a rate, or one whose amount would exceed the advance, puts back the
    // previous one. The rule runs again for it only when it is another, non-empty currency:
    // the previous one never loops back to the refused one.
    int CurrencyAccepted() {
        ApplyAllocationTabRule();
        ResizeLineWindow();
        const std::string chosen = CAT2.CurrencyID.str();
        const std::optional<double> rate = LookUpLineRate(chosen);
        auto put_back = [&] {
            CAT2.CurrencyID = previous_currency_;
            Reset();
            if (!cb::Clip(previous_currency_).empty() && previous_currency_ != chosen)
                Post(cb::kEventAccepted, Control(CurrencyControl()));
            Post(cb::kEventAccepted, Control("?CAT2:AMOUNT"));
            return kLevelBenign;
        };
        if (!rate) {
            CAT2.XRRateAcc = 0.0;
            cb::Message(Translate("Exchange Rate for CurrencyID = " + ClipCopy(chosen) +
                                  " has not been set"),
                        Translate("Warning"), cb::Icon::Stop);
            return put_back();
        }
        if (CAT4.Approved == 0) {
            const cb::vouchers::LineRates rates{*rate, CAT2.XRRateCA, CAT4.XRStdRate};
            const auto set = cb::vouchers::ComputeLineAmounts(CAT2.Amount, rates, false);
            if (!set || set->amount_ca > max_value_ + open_amount_ca_) {
                cb::Message(Translate(kCeilingText), Translate("Warning"), cb::Icon::Stop,
                            cb::kButtonOk);
                return put_back();
            }
            CAT2.XRRateAcc = *rate;
            if (!CAT2.Amount.IsZero()) {
                CAT2.AmountCA = set->amount_ca;
                CAT2.Amount1 = set->amount1;
                CAT2.Amount2 = set->amount2;
            }
        }
        previous_currency_ = CAT2.CurrencyID.str();
        Reset();
        Post(cb::kEventAccepted, Control("?CAT2:AMOUNT"));
        return kLevelBenign;
    }

    // The amount in the advance's currency within what the advance leaves open, this line's
    // stored amount counting as open.
    int AmountAccepted() {
        ReadAdvance(true);
        const cb::vouchers::LineRates rates{CAT2.XRRateAcc, CAT2.XRRateCA, CAT4.XRStdRate};
        if (const auto set = cb::vouchers::ComputeLineAmounts(CAT2.Amount, rates, false)) {
            CAT2.AmountCA = set->amount_ca;
            CAT2.Amount1 = set->amount1;
            CAT2.Amount2 = set->amount2;
        }
        Reset();
        if (CAT2.AmountCA > max_value_) return RefuseAmount();
        CAT2.DC = "D";
        return kLevelBenign;
    }

    std::string currency_;  // LOC:CCY:2
    Decimal max_value_;     // LOC:MAXVALUE
    Decimal open_amount_, open_amount_ca_;
    std::string previous_currency_;
    std::string ceiling_refusal_;
};

}  // namespace

void cb::RegisterSettlementLineForm() {
    RegisterCurrencyLineForm("MT_Detail3",
                             [](const std::string& currency) { MT_Detail3(currency); });
}

void MT_Detail3(const std::string& currency) {
    SettlementLineForm form(currency);
    form.Procedure();
}
