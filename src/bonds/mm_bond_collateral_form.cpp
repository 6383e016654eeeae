// MM_BondCollateralForm: one collateral of the group in CAG. A new collateral takes the next
// number of the group as it is written (two stations adding at once both keep theirs) and the
// group's currency.
//
// Whatever lowers what the collateral adds to the credit limit (a delete, the Ignore tick, a
// new or changed amount or currency) is tested as a delete is: the group's remaining limit
// for the stored credit limit less what the collateral adds now, plus what it will add, may
// not fall below 0. What a collateral adds is its amount converted into the group's currency
// as the credit limit adds it; an ignored collateral adds nothing, so its delete is not
// tested.
#include "bonds/bond_support.h"
#include "bonds/bonds.h"
#include "common/amount_picture.h"
#include "common/rights.h"
#include "common/templates/record_form.h"
#include "platform/bruma/tables/ca_bonds.h"
#include "platform/bruma/tables/dummytotals.h"
#include "platform/bruma/tables/qy_periods.h"
#include "platform/runtime/keycodes.h"
#include "platform/runtime/message.h"

namespace {

using cb::Decimal;

constexpr int kRefuse = cb::bruma::kLevelNotify;
constexpr cb::RightsMask kRestrictIgnore = cb::RightBit(2);

thread_local CABONDCOLLATERAL_Record collateral_history;

class BondCollateralForm : public cb::templates::RecordForm {
  public:
    BondCollateralForm() : RecordForm("MM_BondCollateralForm", "telbu$MM_BondCollateralForm") {
        PrimaryFile = &Access::CABONDCOLLATERAL;
        PrimaryTable = &Relate::CABONDCOLLATERAL;
        OpenedTables = {&Relate::CABONDCOLLATERAL, &Relate::CABONDGROUP, &Relate::DUMMYTOTALS,
                        &Relate::QYCURRENCY};
        PrimeKeySlot = &CABONDCOLLATERAL_Record::CABONDCOLLATERAL;
        SetHistory(CAR, collateral_history,
                   {{"?CAR:No_", 2},
                    {"?CAR:Type_", 3},
                    {"?CAR:Amount", 4},
                    {"?CAR:Expired", 5},
                    {"?CAR:Remarks", 6},
                    {"?CAR:CurrencyID", 7},
                    {"?CAR:Ignored", 8},
                    {"?CAR:Remarks2", 9}},
                   cb::kCtrlH);
        RightsSlot = cb::RightsDecl{
            "MM_BondCollateralForm", cb::bonds::RightsList("Access|Restrict Ignore"), {}};
        DropLists = {{"?CAR:CurrencyID",
                      &Relate::QYCURRENCY,
                      &QYCURRENCY_Record::KEY1,
                      "",
                      "",
                      {"QYC:CurrencyID"},
                      {{"QYC:CurrencyID", "CAR:CurrencyID"}}}};
    }

  protected:
    void PrimeFields() override {
        CAR.BondGroupID = CAG.BondGroupID.str();
        CAR.CurrencyID = CAG.CurrencyID.str();
        RecordForm::PrimeFields();
        CAR.BondGroupID = CAG.BondGroupID.str();
        CAR.CurrencyID = CAG.CurrencyID.str();
    }

    int PrimeUpdate() override {
        if (Request == cb::bruma::DeleteRecord) {
            const std::optional<Decimal> counted = StoredValue();
            if (!counted) return 1;
            if (*counted != Decimal() &&
                !LimitHolds(*counted, Decimal(),
                            "Cannot delete this collateral because it will reduce remaining "
                            "credit limit and cause exceeded credit limit"))
                return 1;
        }
        return RecordForm::PrimeUpdate();
    }

    void OwnSetup() override {
        cb::Window& w = *window();
        w.SetPicture(Control("?CAR:Amount"), cb::AmountPicture());
        // The Restrict Ignore right keeps the box from a user below the supervisor level.
        if (Rights() && Rights()->Has(kRestrictIgnore) && !cb::SupervisorLevel())
            w.Disable(Control("?CAR:Ignored"));
        w.Display();
    }

    std::optional<int> CheckBefore(int field) override {
        cb::Window& w = *window();
        if (field == Control("?CAR:Ignored") && !AcceptAll() && CAR.Ignored == 1) {
            const std::optional<Decimal> counted = StoredValue();
            if (!counted ||
                (*counted != Decimal() &&
                 !LimitHolds(*counted, Decimal(),
                             "Cannot ignore this collateral because it will reduce remaining "
                             "credit limit and cause exceeded credit limit"))) {
                CAR.Ignored = 0;
                w.Display();
                return kRefuse;
            }
        } else if (field == Control(OkButton) && Request != cb::bruma::ViewRecord) {
            if (CAR.Type_.empty()) {
                w.Select(Control("?CAR:Type_"));
                return kRefuse;
            }
            if (CAR.Amount == Decimal()) {
                w.Select(Control("?CAR:Amount"));
                return kRefuse;
            }
            // What the collateral will add against what it adds now.
            const std::optional<Decimal> before = StoredValue();
            if (!before) return kRefuse;
            Decimal after;
            if (CAR.Ignored != 1) {
                const std::optional<Decimal> converted =
                    cb::bonds::InGroupCurrency(CAR.CurrencyID.str(), group_currency_, CAR.Amount);
                if (!converted) {
                    w.Select(Control("?CAR:CurrencyID"));
                    return kRefuse;
                }
                after = *converted;
            }
            if (after < *before &&
                !LimitHolds(*before, after,
                            "Cannot change this collateral because it will reduce remaining "
                            "credit limit and cause exceeded credit limit")) {
                w.Select(Control("?CAR:Amount"));
                return kRefuse;
            }
        }
        return std::nullopt;
    }

  private:
    // What the stored row adds to the credit limit now (0 for a new or ignored row); reads the
    // stored group first.
    std::optional<Decimal> StoredValue() {
        const std::optional<cb::bonds::StoredGroup> group =
            cb::bonds::ReadStoredGroup(CAG.BondGroupID.str());
        if (!group) return std::nullopt;
        group_currency_ = group->currency;
        group_limit_ = group->credit_limit;
        if (Request == cb::bruma::InsertRecord) return Decimal();
        return cb::bonds::StoredCollateralValue(CAG.BondGroupID.str(), CAR.No_, group_currency_);
    }

    // Whether the group's bonds still fit the stored credit limit less `before` plus `after`;
    // the message when they do not.
    bool LimitHolds(Decimal before, Decimal after, const char* refusal) {
        const std::optional<Decimal> less = Decimal::TrySub(group_limit_, before);
        const std::optional<Decimal> limit = less ? Decimal::TryAdd(*less, after) : std::nullopt;
        if (!limit) return false;
        const std::optional<Decimal> remain =
            cb::bonds::RemainingLimit(CAG.BondGroupID.str(), *limit);
        if (!remain) return false;
        if (*remain < Decimal()) {
            cb::Message(refusal, "Warning", cb::Icon::Exclamation);
            return false;
        }
        return true;
    }

    std::string group_currency_;
    Decimal group_limit_;
};

}  // namespace

void MM_BondCollateralForm() {
    BondCollateralForm form;
    form.Procedure();
}
