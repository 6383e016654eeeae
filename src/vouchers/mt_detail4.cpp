// MT_Detail4, the single-entry check line form: its slot values and what its line does its own
// way: the line read (or made) at its fixed position, the side and customer by position, the
// customer GL-group test of the receivable lines and their "#" mark, the contra lists by
// position (customer lists on 1 to 7, free ones above), the locks by the voucher's state and
// its checks, the columns of its allocation list. The allocation buttons, the amounts, the
// account rules and OK's voucher test are the VoucherLineForm template's.
#include "vouchers/mt_detail4.h"

#include "common/header_forms.h"
#include "lists/account_pick.h"
#include "lists/mt_list_contra.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/voucher_library.h"
#include "platform/db/quote.h"
#include "platform/runtime/event.h"
#include "platform/runtime/message.h"
#include "platform/runtime/text.h"
#include "platform/schema/all.h"
#include "vouchers/voucher_line_form.h"

namespace {

using namespace cb::bruma;
using cb::ClipCopy;

constexpr int kRefuse = kLevelNotify;
constexpr int kReceivableLines = 7;

// The line number of the form on this thread (the list pick asks for it).
thread_local std::int32_t current_line = 0;

cb::templates::LineFormDecl SingleEntryDecl() {
    using cb::RightBit;
    using cb::RightEffect;
    cb::templates::LineFormDecl decl;
    decl.procedure = "MT_Detail4";
    decl.module = "telbu$telbu167";
    decl.form = cb::vouchers::LineForm::SingleEntryCheck;
    decl.entity_kinds = {"5"};
    decl.contra_lists = cb::templates::LineFormDecl::ContraLists::All;
    decl.currency_control = "?CAT2:CURRENCYID";
    decl.opened_tables = {&Relate::APGLGROUPDTL,    &Relate::APSUPPLIER,
                          &Relate::APTABLENAMES,    &Relate::ARCUSTOMER,
                          &Relate::ARGLGROUPDTL,    &Relate::ARTABLENAMES,
                          &Relate::CACHECKDTL,      &Relate::CACONTRAACCLIST,
                          &Relate::CATRCCDTL,       &Relate::CATRDTL,
                          &Relate::CATRHDR,         &Relate::CATRTYPE,
                          &Relate::DUMMYTOTALS,     &Relate::GLCOSTCENTERNAMES,
                          &Relate::QYCURRENCY,      &Relate::QYPERIOD,
                          &Relate::QYXRPERIOD,      &Relate::QYXRATE,
                          &Relate::RPPMTALLOCATION, &Relate::VINVOICETOPAY,
                          &Relate::GLCOA,           &Relate::GLCOACC,
                          &Relate::VCCDTL,          &Relate::VSUMCACCDTL,
                          &Relate::QYCONFIG,        &Relate::LOGINENTITIES};
    // History: list, currency, the amounts, remarks and the customer.
    decl.history = {{"?CAT2:LISTID", 4},     {"?CAT2:CURRENCYID", 20}, {"?CAT2:AMOUNT", 9},
                    {"?CAT2:AMOUNT1", 11},   {"?CAT2:AMOUNT2", 12},    {"?CAT2:REMARKS", 17},
                    {"?CAT2:CUSTOMERID", 13}};
    decl.lookups = {{1, [] { MT_CHOOSELISTID(current_line); }}, {2, [] { MT_ListCOAID2(1); }}};
    // The allocations with the invoice's schedule, due date and amount beside the amount paid.
    decl.allocation_columns = [](cb::templates::ListSlots& list) {
        list.select_fields = {{"PMA:SiteID"},      {"PMA:CATRSys"},
                              {"PMA:CA_DetSys"},   {"PMA:No_", "PMA:RPPMTALLOCATION"},
                              {"PMA:SchNo_"},      {"PMA:Amount"},
                              {"VIN3:TRNo"},       {"VIN3:DueDate"},
                              {"VIN3:CurrencyID"}, {"VIN3:Amount"}};
        list.queue_fields = {{1, "VIN3:TRNo"},    {2, "PMA:SchNo_"},      {3, "PMA:No_"},
                             {4, "VIN3:DueDate"}, {5, "VIN3:CurrencyID"}, {6, "VIN3:Amount"},
                             {7, "PMA:Amount"},   {0, "PMA:SiteID"},      {0, "PMA:CATRSys"},
                             {0, "PMA:CA_DetSys"}};
    };
    decl.allocation_amount_columns = {6, 7};
    decl.rights =
        cb::RightsDecl{"MT_Detail4",
                       "Access|Insert|Change|Delete|CostCenter|||||||||||||||||||||||||||",
                       {{RightBit(2), "?INSERT", RightEffect::Disable},
                        {RightBit(3), "?CHANGE", RightEffect::Disable},
                        {RightBit(4), "?DELETE", RightEffect::Disable},
                        {RightBit(5), "?COSTCENTER", RightEffect::Disable}}};
    return decl;
}

class SingleEntryLineForm : public cb::templates::VoucherLineForm {
  public:
    SingleEntryLineForm() : VoucherLineForm(SingleEntryDecl()) {}

  protected:
    // Change and view only. The fixed position's line is read again; one that does not exist
    // yet is made now, and stays when the form is cancelled.
    int PrimeUpdate() override {
        if (Request == InsertRecord) {
            (Errors != nullptr ? *Errors : LibraryErrors()).Throw(kMsgInsertIllegal);
            return kLevelFatal;
        }
        if (Request == DeleteRecord) {
            if (DeleteChecksRefuse()) return kLevelNotify;
            (Errors != nullptr ? *Errors : LibraryErrors()).Throw(kMsgDeleteIllegal);
            return kLevelFatal;
        }
        line_ = CAT2.CA_DetSys;
        current_line = line_;
        if (Access::CATRDTL.GetByKey(CATRDTL_Record::KEY1) != 0 || CAT2.ListID.empty()) {
            if (Request == ChangeRecord && !MakeLine()) return kLevelNotify;
        }
        return VoucherLineForm::PrimeUpdate();
    }

    // Opening steps 3 to 15 of this form, after the template's set-up.
    void PrepareLineForChange() override { Prepare(); }
    void OpeningDone() override {
        if (Request == ViewRecord) Prepare();
        // The allocation form and the cost-centre window are found by name.
        if (!cb::ListWindow("MT_CostCenter")) {
            window()->Disable("?COSTCENTER");
            window()->SetTip(Control("?COSTCENTER"), "This window is not available yet.");
        }
    }

    // A line's locks are this form's (Prepare), not the template's partner locks.
    void LockOnOpening() override {
        if (GLO.CCY1 == GLO.CCY2.str()) {
            window()->Hide("?CAT2:AMOUNT2");
            window()->Hide("?GLO:CCY2");
        }
    }

    int FieldRule(int field) override {
        if (field == Control("?CAT2:LISTID")) return ListAccepted();
        if (field == Control("?CALLLOOKUP")) {
            return PickButton(
                1, "?CAT2:LISTID", [] { CAC5.ListID = CAT2.ListID.str(); },
                [] { CAT2.ListID = CAC5.ListID.str(); });
        }
        if (field == Control("?LOC:ACCCODE")) return AccountAccepted();
        if (field == Control("?CALLLOOKUP:5")) {
            return PickButton(
                2, "?LOC:ACCCODE", [this] { GLC7.Code = AccCode; },
                [this] {
                    AccCode = GLC7.Code.str();
                    CAT2.COAID = GLC7.COAID;
                });
        }
        if (field == Control(CurrencyControl())) {
            if (!CAT2.ListID.empty()) {
                if (const auto rate = LookUpLineRate(CAT2.CurrencyID.str())) CAT2.XRRateAcc = *rate;
                Post(cb::kEventAccepted, Control("?CAT2:AMOUNT"));
            }
            return kLevelBenign;
        }
        if (field == Control("?COSTCENTER")) {
            if (const auto open = cb::ListWindow("MT_CostCenter")) {
                Update();
                open();
                Reset(1);
            }
            return kLevelBenign;
        }
        return kLevelBenign;
    }

    // OK needs a list (the template asks the currency and the voucher's state).
    std::optional<int> OkRule() override {
        Update();
        if (ClipCopy(CAT2.ListID.str()).empty()) {
            window()->Select("?CAT2:LISTID");
            return kRefuse;
        }
        return std::nullopt;
    }

  private:
    bool Receivable() const { return line_ <= kReceivableLines; }

    // The rate of the cash account's currency of the voucher's type, when the period has it.
    std::optional<double> CashRate() {
        CAT.TrType = CAT4.TrType.str();
        if (Access::CATRTYPE.GetByKey(CATRTYPE_Record::KEY1) != 0) return std::nullopt;
        GLC7.COAID = CAT.COAID;
        if (Access::GLCOA.GetByKey(GLCOA_Record::KEY1) != 0) return std::nullopt;
        return LookUpLineRate(GLC7.CurrencyID.str());
    }

    // The position's line as the header's regeneration would make it, on the user's default
    // list of new lines.
    bool MakeLine() {
        const std::int32_t line = line_;
        CAT2.Clear();
        CAT2.SiteID = CAT4.SiteID.str();
        CAT2.CATRSys = CAT4.CATRSys;
        CAT2.CA_DetSys = line;
        CAT2.PeriodID = CAT4.PeriodID;
        CAT2.LineMark = "";
        CAT2.CustomerID = Receivable() ? ClipCopy(CAT4.HdrRemarks.str()) : std::string();
        CAT2.DC = Receivable() ? "C" : "D";
        CAT2.XRRateCA = CashRate().value_or(0.0);
        CAT2.ListID = GLO.DEFAULTCONTRAACCLIST.str();
        CAC5.ListID = CAT2.ListID.str();
        if (!CAT2.ListID.empty() &&
            Access::CACONTRAACCLIST.GetByKey(CACONTRAACCLIST_Record::KEY1) == 0) {
            CAT2.COAID = CAC5.COAID;
            GLC7.COAID = CAC5.COAID;
            if (Access::GLCOA.GetByKey(GLCOA_Record::KEY1) == 0) {
                CAT2.CurrencyID = GLC7.CurrencyID.str();
                CAT2.EntityID = GLC7.EntityID.str();
                CAT2.XRRateAcc = LookUpLineRate(GLC7.CurrencyID.str()).value_or(0.0);
            }
        }
        return Access::CATRDTL.AddRow() == 0;
    }

    // The customer GL-group test of a receivable line: the account must be the group's
    // receivable account (or, with checks booked on the deferred account, that one). A missing
    // customer passes; a missing group row fails without a message.
    bool CustomerGroupPasses() {
        ART.ID = 1;
        const bool receivable = Access::ARTABLENAMES.GetByKey(ARTABLENAMES_Record::KEY1) == 0 &&
                                ART.CheckToReceivable_ != 0;
        ARC7.CustID = CAT2.CustomerID.str();
        if (CAT2.CustomerID.empty() || Access::ARCUSTOMER.GetByKey(ARCUSTOMER_Record::KEY1) != 0)
            return true;
        GLC7.COAID = CAT2.COAID;
        const std::string entity =
            Access::GLCOA.GetByKey(GLCOA_Record::KEY1) == 0 ? GLC7.EntityID.str() : std::string();
        ARG22.ID = ARC7.GL_GroupID.str();
        ARG22.EntityID = entity;
        if (Access::ARGLGROUPDTL.GetByKey(ARGLGROUPDTL_Record::KEY1) != 0) return false;
        if ((receivable ? ARG22.AR_Acc : ARG22.AR_DeferredPmt) == CAT2.COAID) return true;
        cb::Message(receivable
                        ? "Account ID must be in 'Account Receivable' in Customer GL Group"
                        : "Account ID must be in 'Deferred Payment account' in Customer GL Group",
                    "Warning", cb::Icon::Stop);
        return false;
    }

    void BlankList() {
        CAT2.ListID = "";
        CAT2.COAID = 0;
        CAC5.Clear();
        AccCode.clear();
        GLC7.Clear();
    }

    void Prepare() {
        cb::Window& w = *window();
        // 3. The customer only on the receivable lines; each line keeps its side.
        if (!Receivable()) {
            w.Hide("?CAT2:CUSTOMERID:PROMPT");
            w.Hide("?CAT2:CUSTOMERID");
        }
        CAT2.DC = Receivable() ? "C" : "D";
        // 4. The cash account's rate; the line's own currency keeps its own rate.
        if (const auto rate = CashRate()) CAT2.XRRateCA = *rate;
        // 7. A line whose account failed the customer's group shows no list or account.
        if (ClipCopy(CAT2.LineMark.str()) == "#") {
            BlankList();
            w.Display();
            return;
        }
        // 8.-9.
        ReadLineList();
        const bool fixed = CAC5.FixedCOAID == 1;
        if (ReadLineAccount()) {
            AccCode = GLC7.Code.str();
            if (GLC7.FixedCcy != 0) w.Disable(CurrencyControl());
        }
        if (Receivable() && !CustomerGroupPasses()) {
            BlankList();
            Post(cb::kEventAccepted, Control("?CAT2:LISTID"));
        }
        // 10.
        if (CAC5.ConnType == 2)
            w.Unhide("?PMT_ALLOCATION");
        else
            w.Hide("?PMT_ALLOCATION");
        GLCCC.COAID = CAT2.COAID;
        if (CAT2.COAID != 0 && Access::GLCOACC.GetByKey(GLCOACC_Record::KEY1) == 0)
            w.Unhide("?COSTCENTER");
        else
            w.Hide("?COSTCENTER");
        EnableAccountCode(!(fixed || CAT4.Posted == 1));
        // 11. A check of the voucher taken further (deposited, cleared) holds the line.
        const auto further = QueryInt(
            "select 1 where exists(select 1 from DBA.CACheckDtl where TransID not in (1,2,100) "
            "and SiteID=" +
                cb::db::SqlText(CAT4.SiteID.str()) +
                " and CATRSys=" + cb::db::SqlInt(CAT4.CATRSys) + ")",
            SqlReaction::Untitled);
        const bool processed = !further || *further == 1;
        const bool begun = GetDetailApproved(CAT4.SiteID.str(), CAT4.CATRSys, "CA") == 1;
        const std::optional<bool> open = PeriodOpen();
        const bool closed = open && !*open;
        // 12.
        if ((CAT4.Approved != 1 && LineHasAllocation()) || CAT4.Approved == 1 || closed ||
            processed || begun) {
            for (const char* c : {"?CAT2:LISTID", "?CALLLOOKUP", CurrencyControl()}) w.Disable(c);
        }
        // 14.
        const bool locked = closed || CAT4.Void_ == 1 || CAT4.Approved == 1 || begun;
        if (locked || processed) {
            for (const char* c : {"?CAT2:LISTID", "?CALLLOOKUP", "?LOC:ACCCODE", "?CALLLOOKUP:5",
                                  "?CAT2:AMOUNT", CurrencyControl(), "?CAT2:REMARKS"})
                w.Disable(c);
        }
        if (locked) {
            for (const char* c : {"?INSERT", "?DELETE", "?OK"}) w.Disable(c);
        }
        w.Display();
    }

    // The list by position: customer lists on the receivable lines, free lists above; its
    // account usable under the single-entity rule of receive checks; a receivable line's
    // account within the customer's group.
    int ListAccepted() {
        cb::Window& w = *window();
        const auto refuse = [&] {
            BlankList();
            w.Select("?CAT2:LISTID");
            Reset();
            return kRefuse;
        };
        CAC5.ListID = CAT2.ListID.str();
        if (CAT2.ListID.empty() ||
            Access::CACONTRAACCLIST.GetByKey(CACONTRAACCLIST_Record::KEY1) != 0)
            return refuse();
        if (CAC5.ConnType != (Receivable() ? 2 : 0)) return refuse();
        GLC7.COAID = CAC5.COAID;
        if (Access::GLCOA.GetByKey(GLCOA_Record::KEY1) != 0 || GLC7.Blocked != 0 ||
            ClipCopy(CAT4.DocType.str()) != "5" || !EntityRuleHolds(GLC7.EntityID.str()))
            return refuse();
        CAT2.COAID = CAC5.COAID;
        AccCode = GLC7.Code.str();
        AccountEntity = GLC7.EntityID.str();
        TakeAccountCurrency();
        GLC7.FixedCcy != 0 ? w.Disable(CurrencyControl()) : w.Enable(CurrencyControl());
        if (Receivable()) {
            if (!CustomerGroupPasses()) return refuse();
            CAT2.LineMark = "";
        }
        EnableAccountCode(CAC5.FixedCOAID != 1 && CAT4.Posted != 1);
        Post(cb::kEventAccepted, Control("?CAT2:AMOUNT"));
        Reset();
        return kLevelBenign;
    }

    int AccountAccepted() {
        cb::Window& w = *window();
        GLC7.Code = AccCode;
        const bool found = !ClipCopy(AccCode).empty() &&
                           Access::GLCOA.GetByKey(GLCOA_Record::CODE_) == 0 && GLC7.Blocked == 0 &&
                           GLC7.SystemAcc_ == 0 && EntityRuleHolds(GLC7.EntityID.str());
        if (!found) {
            AccCode.clear();
            GLC7.Clear();
            w.Select("?LOC:ACCCODE");
            Reset();
            return kRefuse;
        }
        CAT2.COAID = GLC7.COAID;
        AccountEntity = GLC7.EntityID.str();
        TakeAccountCurrency();
        GLC7.FixedCcy != 0 ? w.Disable(CurrencyControl()) : w.Enable(CurrencyControl());
        Post(cb::kEventAccepted, Control("?CAT2:AMOUNT"));
        Reset();
        return kLevelBenign;
    }

    // A delete request on the line (the header form never makes one): the question, then the
    // allocations and the voucher's state refuse it; a line that passes still is not deleted.
    bool DeleteChecksRefuse() {
        if (cb::Message("Are you sure you want to delete the highlighted record?", "Confirm Delete",
                        cb::Icon::Question, cb::kButtonYes | cb::kButtonNo,
                        cb::kButtonNo) != cb::kButtonYes)
            return true;
        if (LineHasAllocation()) {
            cb::Message("Cannot delete this record because payment allocations exist.", "Warning",
                        cb::Icon::Stop);
            return true;
        }
        if (ReadHeaderAgain() && VoucherLocked()) {
            cb::Message("Cannot delete detail from approved transaction.", "Warning",
                        cb::Icon::Stop);
            return true;
        }
        return false;
    }

    std::int32_t line_ = 0;
};

}  // namespace

void MT_Detail4() {
    SingleEntryLineForm form;
    form.Procedure();
}

namespace cb {
void RegisterSingleEntryLineForm() {
    RegisterLineForm("MT_Detail4", [](int) { MT_Detail4(); });
}
}  // namespace cb
