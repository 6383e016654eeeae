// MT_CostCenterForm: the row's cost centre (an open one of its group), its share entered as a
// percentage or as an amount within the room the group has left, the delete's question and
// lock, and OK's checks against the voucher as stored. The permission a line form hands over
// to change a locked voucher's rows is taken once, as the form opens, and cleared.
#include "costcentre/mt_cost_center_form.h"

#include <optional>
#include <string>

#include "common/templates/record_form.h"
#include "costcentre/mt_cost_center_list.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/tables/ca_voucher_views.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/bruma/tables/gl_journal.h"
#include "platform/bruma/tables/qy_periods.h"
#include "platform/bruma/voucher_library.h"
#include "platform/runtime/message.h"
#include "platform/runtime/text.h"
#include "vouchers/cost_centre_rules.h"
#include "vouchers/line_rules.h"

namespace {

using cb::Decimal;
using cb::bruma::ChangeRecord;
using cb::bruma::DeleteRecord;
using cb::bruma::InsertRecord;
using cb::bruma::kLevelBenign;
using cb::bruma::kLevelNotify;
using cb::bruma::ViewRecord;
namespace v = cb::vouchers;

thread_local CATRCCDTL_Record row_history;

class CostCentreRowForm : public cb::templates::RecordForm {
  public:
    CostCentreRowForm() : RecordForm("MT_CostCenterForm", "telbu$MT_CostCenterForm") {
        PrimaryFile = &Access::CATRCCDTL;
        PrimaryTable = &Relate::CATRCCDTL;
        OpenedTables = {&Relate::CATRCCDTL, &Relate::CATRHDR,     &Relate::QYCCTPLDTL,
                        &Relate::VCCDTL,    &Relate::VSUMCACCDTL, &Relate::GLCOSTCENTER,
                        &Relate::CATRDTL};
        Caption.suffix = CaptionSlot::KeySuffix::OnChangeAndDelete;
        Caption.key = [] { return std::to_string(CATC.CC_No); };
        SetHistory(CATC, row_history,
                   {{"?CATC:CC_No", 4},
                    {"?CATC:CC_ID", 5},
                    {"?CATC:Pct_", 6},
                    {"?CATC:Pct", 7},
                    {"?CATC:Amount", 8},
                    {"?CATC:Amount1", 10},
                    {"?CATC:Amount2", 11}});
        // The group and its totals as the caller last read them: the basis of the room.
        group_ = vCC.cc_no;
        totals_pct_ = VSUM3.TPct;
        totals_amount_ = VSUM3.TAmount;
    }

  protected:
    // The permission is read once for this call and cleared, whatever the request: it
    // counts for a delete and a view; a change or insert of a locked voucher is refused.
    int PrimeUpdate() override {
        const std::int16_t granted = Glo.CCEditAllowed;
        Glo.CCEditAllowed = 0;
        permission_ = (Request == DeleteRecord || Request == ViewRecord) && granted == 1;
        if (Request != DeleteRecord) return RecordForm::PrimeUpdate();
        const int answer =
            cb::Message(Translate("Are you sure you want to delete the highlighted record?"),
                        Translate("Confirm Delete"), cb::Icon::Question,
                        cb::kButtonYes | cb::kButtonNo, cb::kButtonNo);
        if (answer != cb::kButtonYes) return kLevelNotify;
        // The voucher as stored now: a header that cannot be read refuses the delete.
        CAT4.SiteID = CATC.SiteID.str();
        CAT4.CATRSys = CATC.CATRSys;
        if (Access::CATRHDR.GetByKey(CATRHDR_Record::KEY1) != 0 ||
            (v::SplitLocked(HeaderState()) && !permission_)) {
            cb::Message(Translate(" Cannot delete detail from approved transaction."),
                        Translate("Warning"), cb::Icon::Stop);
            return kLevelNotify;
        }
        DeleteAction = cb::bruma::kDeleteAuto;
        return RecordForm::PrimeUpdate();
    }

    void PrimeFields() override {
        CATC.SiteID = CAT2.SiteID.str();
        CATC.CATRSys = CAT2.CATRSys;
        CATC.CA_DetSys = CAT2.CA_DetSys;
        CATC.CC_No = group_;
        RecordForm::PrimeFields();
    }

    void OwnSetup() override {
        cb::Window& w = *window();
        // 3.-4. The row's group; the room it has left, its own share counted back in.
        if (Request == InsertRecord) {
            CATC.SiteID = CAT2.SiteID.str();
            CATC.CATRSys = CAT2.CATRSys;
            CATC.CA_DetSys = CAT2.CA_DetSys;
            CATC.CC_No = group_;
        }
        RelatedRows();
        const std::optional<v::GroupTotals> totals = v::GroupTotals{totals_pct_, totals_amount_};
        std::optional<v::RowShare> own;
        if (Request != InsertRecord) own = v::RowShare{CATC.Pct, CATC.Amount};
        room_ = v::RoomOfGroup(CAT2.Amount, totals, own);
        previous_pct_ = own ? own->pct : Decimal();
        previous_amount_ = own ? own->amount : Decimal();
        // 5. The ID list offers this group.
        GLO.CC_No = CATC.CC_No;
        // 6.
        EntryByPercentage();
        // 7. A locked voucher: OK only with the line form's permission.
        if (Request != InsertRecord &&
            (CAT4.Approved == 1 || CAT4.Void_ == 1 ||
             cb::bruma::GetDetailApproved(CAT4.SiteID.str(), CAT4.CATRSys, "CA") == 1) &&
            !permission_) {
            w.Disable("?OK");
        }
        // 8.
        if (cb::ClipCopy(GLO.CCY1.str()) == cb::ClipCopy(GLO.CCY2.str())) {
            w.Hide("?GLO:CCY2");
            w.Hide("?CATC:Amount2");
        }
        w.Display();
    }

    void RelatedRows() override {
        if (AcceptAll()) return;
        GLC8.CC_No = CATC.CC_No;
        GLC8.CC_ID = CATC.CC_ID.str();
        if (Access::GLCOSTCENTER.GetByKey(GLCOSTCENTER_Record::KEY1) != 0) GLC8.Description = "";
        CAT2.SiteID = CATC.SiteID.str();
        CAT2.CATRSys = CATC.CATRSys;
        CAT2.CA_DetSys = CATC.CA_DetSys;
        Access::CATRDTL.GetByKey(CATRDTL_Record::KEY1);
    }

    std::optional<int> CheckBefore(int field) override {
        if (field == Control("?OK") && !ViewMode()) return OkChecks();
        if (AcceptAll()) return std::nullopt;
        cb::Window& w = *window();
        if (field == Control("?CATC:CC_ID")) {
            Update();
            CentreChecked();
            Reset(0);
        } else if (field == Control("?CallLookup")) {
            if (ViewMode()) return kLevelNotify;
            Update();
            GLC8.CC_No = CATC.CC_No;
            GLC8.CC_ID = CATC.CC_ID.str();
            GLO.CC_No = CATC.CC_No;
            GlobalRequest = cb::bruma::SelectRecord;
            MT_CostCenterList();
            if (GlobalResponse == cb::bruma::RequestCompleted) {
                CATC.CC_No = GLC8.CC_No;
                CATC.CC_ID = GLC8.CC_ID.str();
            }
            CentreChecked();
            Reset(1);
            w.Display();
        } else if (field == Control("?CATC:Pct_")) {
            Update();
            EntryByPercentage();
        } else if (field == Control("?CATC:Pct")) {
            Update();
            if (!v::FitsRoom(CATC.Pct, room_.pct)) {
                Refuse("?CATC:Pct");
                CATC.Pct = previous_pct_;
                w.Display();
                return kLevelNotify;
            }
            if (const auto share = v::PercentShare(CATC.Pct, Line())) Take(*share);
            w.Display();
        } else if (field == Control("?CATC:Amount")) {
            Update();
            if (!v::FitsRoom(CATC.Amount, room_.amount)) {
                Refuse("?CATC:Amount");
                CATC.Amount = previous_amount_;
                w.Display();
                return kLevelNotify;
            }
            if (const auto share = v::AmountShare(CATC.Amount, Line(), Rates())) Take(*share);
            w.Display();
        }
        return std::nullopt;
    }

  private:
    v::SplitVoucherState HeaderState() const {
        v::SplitVoucherState s;
        s.approved = CAT4.Approved == 1;
        s.posted = CAT4.Posted == 1;
        s.void_ = CAT4.Void_ == 1;
        s.approval_begun = cb::bruma::GetDetailApproved(CAT4.SiteID.str(), CAT4.CATRSys, "CA") == 1;
        return s;
    }

    v::LineAmountSet Line() const {
        return {CAT2.Amount, CAT2.AmountCA, CAT2.Amount1, CAT2.Amount2};
    }
    v::LineRates Rates() const { return {CAT2.XRRateAcc, CAT2.XRRateCA, CAT4.XRStdRate}; }

    void Take(const v::CostCentreShare& share) {
        CATC.Pct = share.pct;
        CATC.Amount = share.amounts.amount;
        CATC.AmountCA = share.amounts.amount_ca;
        CATC.Amount1 = share.amounts.amount1;
        CATC.Amount2 = share.amounts.amount2;
        previous_pct_ = CATC.Pct;
        previous_amount_ = CATC.Amount;
    }

    void Refuse(const char* control) {
        cb::Message(Translate("Total Percentage is more than 100%"), Translate("Warning"),
                    cb::Icon::Information);
        window()->Select(control);
    }

    // A cost centre of another group, or a closed one, is not taken.
    void CentreChecked() {
        GLC8.CC_No = CATC.CC_No;
        GLC8.CC_ID = cb::ClipCopy(CATC.CC_ID.str());
        if (GLC8.CC_ID.str().empty() ||
            Access::GLCOSTCENTER.GetByKey(GLCOSTCENTER_Record::KEY1) != 0 || GLC8.Closed == 1) {
            CATC.CC_ID = "";
            GLC8.Description = "";
        }
    }

    void EntryByPercentage() {
        cb::Window& w = *window();
        if (CATC.Pct_ == 1) {
            w.Unhide("?CATC:Pct:Prompt");
            w.Unhide("?CATC:Pct");
            w.Enable("?CATC:Pct");
            w.Disable("?CATC:Amount");
        } else {
            w.Hide("?CATC:Pct:Prompt");
            w.Hide("?CATC:Pct");
            w.Disable("?CATC:Pct");
            w.Enable("?CATC:Amount");
        }
    }

    std::optional<int> OkChecks() {
        cb::Window& w = *window();
        Update();
        // 1.-2. A cost centre, and a share within the room.
        if (cb::ClipCopy(CATC.CC_ID.str()).empty()) {
            w.Select("?CATC:CC_ID");
            return kLevelNotify;
        }
        const bool by_pct = CATC.Pct_ == 1;
        const char* control = by_pct ? "?CATC:Pct" : "?CATC:Amount";
        const Decimal value = by_pct ? CATC.Pct : CATC.Amount;
        if (value.IsZero()) {
            w.Select(control);
            return kLevelNotify;
        }
        if (!v::FitsRoom(value, by_pct ? room_.pct : room_.amount)) {
            Refuse(control);
            return kLevelNotify;
        }
        // 3. The voucher as stored now; one that cannot be read counts as locked.
        CAT4.SiteID = CATC.SiteID.str();
        CAT4.CATRSys = CATC.CATRSys;
        const bool found = Access::CATRHDR.GetByKey(CATRHDR_Record::KEY1) == 0;
        if ((!found || v::SplitLocked(HeaderState())) && !permission_) {
            cb::Message(Translate("Cannot change detail from approved transaction."),
                        Translate("Warning"), cb::Icon::Exclamation);
            Response = cb::bruma::RequestCancelled;
            return kLevelNotify;
        }
        // 4. The line and the description fresh, then the framework writes the row.
        Reset(1);
        return std::nullopt;
    }

    std::int32_t group_ = 0;
    Decimal totals_pct_;
    Decimal totals_amount_;
    bool permission_ = false;
    v::GroupRoom room_;
    Decimal previous_pct_;
    Decimal previous_amount_;
};

}  // namespace

void MT_CostCenterForm() {
    CostCentreRowForm form;
    form.Procedure();
}
