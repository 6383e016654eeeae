// MT_CashSettleForm is its slot values and the rules of its employee, advance and unsettled
// amount; the template does the rest (type, date, rate period, lines, approval, OK, numbering).
// A typed advance number is accepted only when the pick list would offer it; the unsettled
// amount is read again after every return of the line form.
#include "settlement/mt_cash_settle_form.h"

#include "common/header_forms.h"
#include "platform/bruma/carrier.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/tables/ca_types.h"
#include "platform/bruma/tables/ca_voucher_views.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/bruma/tables/dummytotals.h"
#include "platform/bruma/tables/gl.h"
#include "platform/bruma/tables/qy_people.h"
#include "platform/db/quote.h"
#include "platform/runtime/event.h"
#include "platform/runtime/text.h"
#include "settlement/mt_list_advance.h"
#include "vouchers/header_fields.h"
#include "vouchers/voucher_header_form.h"

namespace {

using namespace cb::bruma;
using cb::Clip;
using cb::ClipCopy;
using cb::Decimal;
using cb::db::SqlInt;
using cb::db::SqlText;

constexpr int kAmountCaColumn = 8;

const cb::vouchers::HeaderKind kSettlementFields = [] {
    cb::vouchers::HeaderKind kind{"9", "", "", true, false, false};
    kind.bare_period_message = true;
    return kind;
}();

cb::templates::VoucherHeaderForm::HeaderSlots SettlementSlots() {
    cb::templates::VoucherHeaderForm::HeaderSlots slots;
    slots.doc_type = "9";
    slots.rights_name = "fCashSettled";
    slots.rights_list =
        "Access|Insert|Change|Delete|TrDate||||CostCenter|PmtAllocation|Immediate||||||||||||||||"
        "|||||";
    slots.insert_caption = "New Advance Settlement";
    slots.change_caption = "Change/View Advance Settlement";
    slots.line_form = "MT_Detail3";
    slots.fields = &kSettlementFields;
    slots.date_right_control = "?CAT4:TRDATE";
    slots.approval_tests = cb::vouchers::VoucherTests::SettlementForm;
    slots.lines_on_contra_lists = true;
    slots.line_column5 = "CAT2:DC";
    slots.line_form_takes_currency = true;
    slots.type_currency_each_event = false;
    slots.delete_asks = false;
    slots.cc_ok_end = " must be 100%";
    slots.cc_close_end = " must be 100%.";
    slots.date_right_slot = 5;
    slots.right_slots = {.cost_center = 9, .pmt_allocation = 10, .immediate = 11};
    return slots;
}

std::optional<std::int64_t> AskNumber(const std::string& sql) {
    SqlCarrierView view(kSlotInt, 0, SqlReaction::FileError);
    if (view.Run(sql, SqlReaction::FileError) != 0) return std::nullopt;
    if (view.Next() != 0) return 0;
    return DUM.IntSlot;
}

class SettlementForm : public cb::templates::VoucherHeaderForm {
  public:
    SettlementForm() : VoucherHeaderForm("MT_CashSettleForm", "telbu$telbu064", SettlementSlots()) {
        OpenedTables.push_back(&Relate::VCAADVANCE_TO_SETTLE);
        Lookups.push_back({.number = 3,
                           .pick = [] { MT_ListAdvance(); },
                           .control = "",
                           .key_column = "",
                           .button = ""});
    }

    // A new settlement's line entry stays closed, whatever an event's rules enabled, until
    // its five values are set.
    int TakeEvent() override {
        const int rv = VoucherHeaderForm::TakeEvent();
        if (window() != nullptr && NewVoucher() && !line_entry_open_) LineButtons(false);
        return rv;
    }

    void PrimeFields() override {
        VoucherHeaderForm::PrimeFields();
        CAT4.Advance_ = 1;
    }

  protected:
    void BindLocals(cb::WindowBindings& b) override {
        VoucherHeaderForm::BindLocals(b);
        b.Bind("LOC:SISA", unsettled_);
    }

    void RefreshHeaderMore() override {
        cb::Window& w = *window();
        CAT4.Advance_ = 1;
        w.Disable("?CAT4:ADVANCE_");
        if (NewVoucher()) {
            CAT4.DocType = "9";
            LineButtons(false);
            for (const char* c : {"?COSTCENTER", "?OK", "?APPROVE"}) w.Disable(c);
            AmountCaColumn(false);
            unsettled_ = Decimal{};
            EmployeeName().clear();
            FreezeAdvance(false);
            Post(cb::kEventAccepted, Control("?CAT4:TRDATE"));
            return;
        }
        FreezeAdvance(HasLines() || Locked());
        if (ReadAdvance()) {
            if (const auto currency = AdvanceCurrency()) AccountCurrency() = *currency;
            AmountCaColumn(true);
        }
    }

    std::optional<int> CheckBefore(int field) override {
        const std::optional<int> rv = VoucherHeaderForm::CheckBefore(field);
        // Another type may belong to another entity: its employee must belong to it too.
        if (!rv && field == Control("?TRTYPESTR") && !AcceptAll() &&
            !Clip(CAT4.EmployeeID.str()).empty()) {
            QYEM2.EmployeeID = CAT4.EmployeeID.str();
            QYEM2.EntityID = CAT4.EntityID.str();
            if (Access::QYEMPLOYEEENTITIES.GetByKey(QYEMPLOYEEENTITIES_Record::PK) != 0) {
                CAT4.EmployeeID = "";
                EmployeeName().clear();
                window()->Display();
                window()->Select(Control("?CAT4:EMPLOYEEID"));
            }
        }
        return rv;
    }

    int React(int field) override {
        const std::string employee_before = CAT4.EmployeeID.str();
        const int rv = VoucherHeaderForm::React(field);
        cb::Window& w = *window();
        if (field == Control("?CAT4:TRDATE") || field == Control("?CAT4:XRPERIOD")) {
            // A new date or rate period of a voucher with lines has closed line entry with
            // its notice, until the form is opened again; without a period it stays closed.
            if (!AcceptAll() && (CAT4.XRPeriod == 0 || !HasLines())) EnableLineEntry();
        } else if (field == Control("?CAT4:EMPLOYEEID")) {
            // A valid employee takes none of the former one's advance.
            if (!AcceptAll() && !Clip(CAT4.EmployeeID.str()).empty() &&
                CAT4.EmployeeID.str() != employee_before && !Clip(CAT4.AdvanceNo.str()).empty()) {
                CAT4.AdvanceNo = "";
                unsettled_ = Decimal{};
                AmountCaColumn(false);
                EnableLineEntry();
                w.Display();
            }
        } else if (field == Control("?CAT4:ADVANCENO")) {
            if (!AcceptAll()) AdvanceTyped();
        } else if (field == Control("?CALLLOOKUP:3")) {
            Update();
            VCAS.TrNo = CAT4.AdvanceNo.str();
            if (Run(3, SelectRecord) == RequestCompleted) CAT4.AdvanceNo = VCAS.TrNo.str();
            Reset(1);
            if (!AcceptAll()) Post(cb::kEventAccepted, Control("?CAT4:ADVANCENO"));
        }
        return rv;
    }

    // A line whose removal would leave the advance settled beyond its amount stays.
    bool LineDeleteMoreAllowed() override {
        if (!ReadAdvance()) return true;
        const std::optional<Decimal> line = StoredLineAmountCA();
        if (!line) return false;
        if (VCAS.AmtSettled - *line > VCAS.TAmountCA) {
            window()->Disable("?DELETE");
            return false;
        }
        return true;
    }

    void AfterLineForm(int /*request*/, int /*response*/) override {
        ReadAdvance();
        FreezeAdvance(HasLines() || Locked());
        window()->Display();
    }

  private:
    // The advance of CAT4:AdvanceNo into VCAS and its unsettled amount; false (0 unsettled)
    // when the view does not hold it.
    bool ReadAdvance() {
        VCAS.TrNo = CAT4.AdvanceNo.str();
        if (Clip(CAT4.AdvanceNo.str()).empty() ||
            Access::VCAADVANCE_TO_SETTLE.GetByKey(VCAADVANCE_TO_SETTLE_Record::NO_) != 0) {
            unsettled_ = Decimal{};
            return false;
        }
        unsettled_ = VCAS.TAmountCA - VCAS.AmtSettled;
        return true;
    }

    // The currency of the cash account of the advance voucher's type; nullopt after the
    // driver's message when the statement failed.
    std::optional<std::string> AdvanceCurrency() {
        SqlCarrierView view(kSlotText, 0, SqlReaction::FileError);
        if (view.Run("select a.CurrencyID from DBA.CATRHdr h join DBA.CATRType t on t.TrType = "
                     "h.TrType join DBA.GLCOA a on a.COAID = t.COAID where h.TrNo = " +
                         SqlText(CAT4.AdvanceNo.str()),
                     SqlReaction::FileError) != 0) {
            return std::nullopt;
        }
        if (view.Next() != 0) return std::string();
        return ClipCopy(DUM.TextSlot.str());
    }

    // The currency of the settlement type's cash account (three blanks when there is none).
    std::string SettlementCurrency() {
        CAT.TrType = CAT4.TrType.str();
        if (Access::CATRTYPE.GetByKey(CATRTYPE_Record::KEY1) != 0) return "   ";
        GLC7.COAID = CAT.COAID;
        if (Access::GLCOA.GetByKey(GLCOA_Record::KEY1) != 0) return "   ";
        return GLC7.CurrencyID.str();
    }

    // A typed number passes the pick list's own conditions: the employee's open advance, in the
    // settlement's currency, dated on or before it, of the user's current entity.
    bool Offered() {
        return ClipCopy(VCAS.EmployeeID.str()) == ClipCopy(CAT4.EmployeeID.str()) &&
               ClipCopy(VCAS.Curr_Ori.str()) == ClipCopy(SettlementCurrency()) &&
               !CAT4.TrDate.IsNull() && VCAS.TrDate.DayNumber() <= CAT4.TrDate.DayNumber() &&
               (VCAS.TAmountCA - VCAS.AmtSettled).Round(2) > Decimal{} &&
               ClipCopy(VCAS.EntityID.str()) == ClipCopy(GLO.CURRENTENTITYID.str());
    }

    void AdvanceTyped() {
        cb::Window& w = *window();
        Update();
        std::optional<std::string> currency;
        if (ReadAdvance() && Offered()) currency = AdvanceCurrency();
        if (!currency || currency->empty()) {
            CAT4.AdvanceNo = "";
            unsettled_ = Decimal{};
            AmountCaColumn(false);
            EnableLineEntry();
            w.Display();
            w.Select(Control("?CAT4:ADVANCENO"));
            return;
        }
        AccountCurrency() = *currency;
        AmountCaColumn(true);
        EnableLineEntry();
        w.Display();
    }

    void AmountCaColumn(bool shown) {
        cb::Window& w = *window();
        const int list = Control("?LIST");
        w.SetColumnWidth(list, kAmountCaColumn, shown ? 80 : 0);
        w.SetColumnHeader(list, kAmountCaColumn, shown ? AccountCurrency() : std::string());
    }

    // Line entry opens once the date, the type, the rate period, the employee and the advance
    // are set; the header is written then, so the lines have it.
    void EnableLineEntry() {
        cb::Window& w = *window();
        const bool open = (Request == InsertRecord || Request == ChangeRecord) && !ViewMode() &&
                          !Fields().last_tr_date.IsNull() &&
                          (Request != InsertRecord || TypeShown()) && CAT4.XRPeriod != 0 &&
                          !Clip(CAT4.EmployeeID.str()).empty() &&
                          !Clip(CAT4.AdvanceNo.str()).empty() && !Locked();
        line_entry_open_ = open;
        LineButtons(open);
        if (open) {
            w.Enable("?OK");
            SaveHeader();
        } else if (Request == InsertRecord) {
            w.Disable("?OK");
        }
    }

    bool HasLines() {
        const std::optional<std::int64_t> any =
            AskNumber("select 1 where exists(select 1 from DBA.CATRDtl where SiteID=" +
                      SqlText(CAT4.SiteID.str()) + " and CATRSys=" + SqlInt(CAT4.CATRSys) + ")");
        return !any || *any == 1;
    }

    std::optional<Decimal> StoredLineAmountCA() {
        SqlCarrierView view(kSlotAmount, 0, SqlReaction::FileError);
        if (view.Run("Select AmountCA from DBA.CATrDtl where SiteID = " +
                         SqlText(CAT2.SiteID.str()) + " and CATrSys = " + SqlInt(CAT2.CATRSys) +
                         " and CA_DetSys = " + SqlInt(CAT2.CA_DetSys),
                     SqlReaction::FileError) != 0) {
            return std::nullopt;
        }
        if (view.Next() != 0) return Decimal{};
        return DUM.AmountSlot;
    }

    // The employee and the advance with their pick buttons stay as they are while the voucher
    // has lines (or is locked).
    void FreezeAdvance(bool frozen) {
        cb::Window& w = *window();
        for (const char* c :
             {"?CAT4:EMPLOYEEID", "?CALLLOOKUP", "?CAT4:ADVANCENO", "?CALLLOOKUP:3"}) {
            if (frozen)
                w.Disable(c);
            else
                w.Enable(c);
        }
    }

    Decimal unsettled_;
    bool line_entry_open_ = false;
};

}  // namespace

void MT_CashSettleForm() {
    SettlementForm form;
    form.Procedure();
}

namespace cb {
void RegisterSettlementForm() {
    RegisterHeaderForm("MT_CashSettleForm", MT_CashSettleForm);
}
}  // namespace cb
