// MM_BondForm: one bond of the group in CAG. Its required amount must fit the group's
// remaining credit limit (bonds in another currency a share of it), its validity lies within
// the group's dates, a bond with bank vouchers has its fields fixed, and a bond that was used
// is never deleted.
//
// The credit test is made where the bond is written, in the write's transaction, against the
// remaining limit computed then from the stored bonds (the bond's own stored amount left out
// on a change); the group's CLRemain is stored again with the bond, and after a delete.
#include "bonds/bond_support.h"
#include "bonds/bonds.h"
#include "common/amount_picture.h"
#include "common/rights.h"
#include "common/templates/record_form.h"
#include "lists/mt_employee_browse.h"
#include "lists/mt_list_customer.h"
#include "platform/bruma/carrier.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/settings.h"
#include "platform/bruma/tables/ar.h"
#include "platform/bruma/tables/ca_bonds.h"
#include "platform/bruma/tables/dummytotals.h"
#include "platform/bruma/tables/qy_people.h"
#include "platform/bruma/tables/qy_periods.h"
#include "platform/db/bond_routines.h"
#include "platform/db/quote.h"
#include "platform/runtime/message.h"
#include "platform/runtime/text.h"

namespace {

using cb::Decimal;
using cb::bruma::SqlReaction;
using cb::db::SqlText;

// What CheckBefore returns to stop the field or OK from going on; nullopt lets the template
// continue.
constexpr int kRefuse = cb::bruma::kLevelNotify;

// Lives outside the form object, so the values kept for the history key outlast one opening of the
// form on the same thread.
thread_local CABOND_Record bond_history;

// The controls a disbursed bond keeps fixed; a received one also the guarantee and OK.
constexpr const char* kFixedWhenDisbursed[] = {
    "?CAO:CustID",      "?LookupCustomer",    "?CAO:CurrencyID",    "?CAO:RequiredAmount",
    "?CAO:Rate",        "?CAO:RequestDocNo",  "?CAO:RequestDate",   "?CAO:AddressedTo",
    "?CAO:Purpose",     "?CAO:ValidFromDate", "?CAO:ValidToDate",   "?CAO:SalesPerson",
    "?LookupRequestor", "?CAO:SuretyBondPct", "?CAO:BankFinancing", "?CAO:SelfFinancing",
    "?CAO:Provisi",     "?CAO:AdminFeePct"};

// The form works on the bond in CAO and its group in CAG. CheckBefore handles single fields and
// sends OK to OkChecks, which tests receipt and dates before the write; WriteAlongside then tests
// the credit and stores the group's remaining limit together with the bond. A refusal at either
// stage keeps the bond from being written.
class BondForm : public cb::templates::RecordForm {
  public:
    BondForm() : RecordForm("MM_BondForm", "telbu$MM_BondForm") {
        cb::db::RegisterBondRoutines();
        PrimaryFile = &Access::CABOND;
        PrimaryTable = &Relate::CABOND;
        OpenedTables = {&Relate::CABOND,     &Relate::CABONDGROUP,        &Relate::ARCUSTOMER,
                        &Relate::QYEMPLOYEE, &Relate::QYEMPLOYEEENTITIES, &Relate::QYCURRENCY,
                        &Relate::DUMMYTOTALS};
        SetHistory(CAO, bond_history, {{"?CAO:Desc_", 2}, {"?CAO:ContactPerson", 4}});
        RightsSlot =
            cb::RightsDecl{"MM_BondForm",
                           cb::bonds::RightsList("Access|ChangeSuretyBondNo"),
                           {{cb::RightBit(2), "?GuaranteeGroup", cb::RightEffect::Disable}}};
        DropLists = {{"?CAO:CurrencyID",
                      &Relate::QYCURRENCY,
                      &QYCURRENCY_Record::KEY1,
                      "",
                      "",
                      {"QYC:CurrencyID"},
                      {{"QYC:CurrencyID", "CAO:CurrencyID"}}}};
    }

  protected:
    void BindLocals(cb::WindowBindings& b) override {
        // The width of 50 matches the cut that CustomerName makes.
        b.Bind("LOC:CustName", cust_name_, 50);
        b.Bind("LOC:RequestorName", requestor_name_, 50);
        b.Bind("LOC:RequiredAmountCCYCL", amount_ccycl_);
    }

    void PrimeFields() override {
        RecordForm::PrimeFields();
        // Set after the base has primed the record, so the group's values are the ones that stay.
        // The percentages are copies: the bond keeps its own, and the user may change them without
        // touching the group.
        CAO.BondGroupID = CAG.BondGroupID.str();
        CAO.CurrencyID = CAG.CurrencyID.str();
        CAO.Rate = 1.0;
        CAO.RegisterDate_DATE = cb::bruma::ServerDate(SqlReaction::FileError);
        CAO.RegisterDate_TIME = cb::bruma::ServerTime(SqlReaction::FileError);
        CAO.SuretyBondPct = CAG.SuretyBondPct;
        CAO.SelfFinancing = CAG.MarginDepositPct;
        CAO.BankFinancing = CAG.LoanToValuePct;
        CAO.Provisi = CAG.ProvisionPct;
        CAO.AdminFeePct = CAG.AdminFeePct;
    }

    // A bond with a bank voucher is not deleted; nor one whose vouchers could not be asked for.
    int PrimeUpdate() override {
        if (Request == cb::bruma::DeleteRecord) {
            // Asks the stored row, not CAO, because another station may have added a voucher since
            // the record was read. The coalesce calls make NULL count as no voucher.
            const std::optional<bool> used = cb::bonds::AnyRow(
                "SELECT 1 FROM CABOND WHERE BondID = ?1 AND (coalesce(CATRSys, 0) <> 0 OR "
                "coalesce(BankDisbNo, '') <> '' OR coalesce(BankReceiptNo, '') <> '')",
                {std::string(cb::Clip(CAO.BondID.str()))});
            if (!used) return 1;
            if (*used) {
                cb::Message("Cannot delete Surety Bond ID that has been used in transaction.",
                            "Warning", cb::Icon::Exclamation);
                return 1;
            }
        }
        return RecordForm::PrimeUpdate();
    }

    void OwnSetup() override {
        cb::Window& w = *window();
        // Reads the group again by its key, since the currency rule and the rate prompt below
        // depend on its currency.
        Access::CABONDGROUP.GetByKey(CABONDGROUP_Record::CABONDGROUP);
        const std::string picture = cb::AmountPicture();
        for (const char* c : {"?CAO:RequiredAmount", "?LOC:RequiredAmountCCYCL"})
            w.SetPicture(Control(c), picture);
        if (Request == cb::bruma::ChangeRecord || Request == cb::bruma::ViewRecord) {
            CustomerName();
            RequestorName();
            // A bond stored without a currency is taken to be in the group's. This must come
            // before the currency rule, which would otherwise treat the empty currency as a
            // foreign one and ask for a rate.
            if (CAO.CurrencyID.empty()) CAO.CurrencyID = CAG.CurrencyID.str();
            // The ID identifies the stored row in the later checks and in the credit test, so it
            // stays fixed once the bond exists.
            w.Disable(Control("?CAO:BondID"));
            amount_ccycl_ = Converted();
            if (cb::bonds::Disbursed()) {
                for (const char* c : kFixedWhenDisbursed) w.Disable(Control(c));
                // Nested because Received() requires Disbursed(): a received bond has both sets of
                // controls locked, and OK as well.
                if (cb::bonds::Received()) {
                    for (const char* c : {"?CAO:BankGuaranteeNo", "?CAO:SuretyBondDate"})
                        w.Disable(Control(c));
                    w.Disable(Control(OkButton));
                }
            }
        }
        // Runs after the locks above and does not undo them, as it enables the rate only for a
        // bond that is not disbursed. The false keeps the focus where it is while the window
        // opens.
        CurrencyRule(false);
        w.Display();
    }

    // The order matters: the percentage caps come first and hold for single fields and for the
    // accept-all pass alike, then OK's checks, and last the reactions to one edited field.
    std::optional<int> CheckBefore(int field) override {
        cb::Window& w = *window();
        struct Capped {
            const char* control;
            Decimal* value;
            const char* message;
        };
        const Capped capped[] = {
            {"?CAO:BankFinancing", &CAO.BankFinancing, "Loan to Value cannot higher than 100"},
            {"?CAO:SelfFinancing", &CAO.SelfFinancing, "Margin Deposit cannot higher than 100"},
            {"?CAO:Provisi", &CAO.Provisi, "Provision cannot higher than 100"}};
        for (const Capped& c : capped) {
            // Exactly 100 is allowed. An entry of 120 gives the message, is set back to 100 and
            // keeps the focus on its field.
            if (field != Control(c.control) || *c.value <= Decimal::FromInt(100)) continue;
            cb::Message(c.message, "Warning", cb::Icon::Exclamation);
            *c.value = Decimal::FromInt(100);
            w.Display(field);
            w.Select(field);
            return kRefuse;
        }
        if (field == Control(OkButton) && Request != cb::bruma::ViewRecord &&
            Request != cb::bruma::DeleteRecord)
            return OkChecks();
        // What follows reacts to the user editing one field: messages, lookups and moves of the
        // focus. The accept-all pass skips it.
        if (AcceptAll()) return std::nullopt;
        if (field == Control("?CAO:CurrencyID")) {
            CurrencyRule(true);
        } else if (field == Control("?CAO:RequiredAmount") || field == Control("?CAO:Rate")) {
            // The amount and the rate both feed the converted amount, so a change to either one
            // recomputes it.
            amount_ccycl_ = Converted();
            w.Display();
        } else if (field == Control("?CAO:CustID")) {
            if (!CustomerAccepted()) return kRefuse;
        } else if (field == Control("?CAO:SalesPerson")) {
            if (!RequestorAccepted()) return kRefuse;
        } else if (field == Control("?LookupCustomer")) {
            Update();
            // The lookup works through the customer buffer: it starts from the bond's current ID,
            // and the choice is copied back only when the list was completed, so a cancelled
            // lookup leaves the ID alone.
            ARC7.CustID = CAO.CustID.str();
            if (CallLookup(cb::bruma::SelectRecord, [] { MT_ListCustomer3(); }) ==
                cb::bruma::RequestCompleted)
                CAO.CustID = ARC7.CustID.str();
            Reset(1);
            // Run after a cancelled lookup too; it refreshes the name, or clears an ID that does
            // not qualify. Its result is not needed, because the button returns kRefuse either
            // way, its work being done here.
            CustomerAccepted();
            return kRefuse;
        } else if (field == Control("?LookupRequestor")) {
            Update();
            QYEM.EmployeeID = CAO.SalesPerson.str();
            // Copied before the call and captured by value, so the list is opened for the entity
            // that was current when the button was pressed.
            const std::string entity = GLO.CURRENTENTITYID.str();
            if (CallLookup(cb::bruma::SelectRecord, [entity] { MT_EmployeeBrowse(entity); }) ==
                cb::bruma::RequestCompleted)
                CAO.SalesPerson = QYEM.EmployeeID.str();
            Reset(1);
            RequestorAccepted();
            return kRefuse;
        }
        return std::nullopt;
    }

    // In the write's transaction: the required amount against the remaining limit computed
    // now, then the group's remaining limit stored with the bond (or after its delete).
    int WriteAlongside(int request) override {
        const std::string group = CAO.BondGroupID.str();
        // The limit is read from the table rather than taken from CAG, which may be older than a
        // change made at another station.
        const std::optional<cb::bonds::StoredGroup> stored = cb::bonds::ReadStoredGroup(group);
        if (!stored) return 1;
        // A delete only frees credit, so it is not tested, but the remaining limit is still
        // computed and stored below.
        if (request != cb::bruma::DeleteRecord && !CreditFits(stored->credit_limit)) return 1;
        // Unlike the test in CreditFits, this leaves no bond out, so the stored remainder also
        // takes account of the bond being written.
        const std::optional<Decimal> remain =
            cb::bonds::RemainingLimit(group, stored->credit_limit);
        if (!remain) return 1;
        if (cb::bruma::CarrierStatement(
                "update DBA.CABondGroup set CLRemain = " + cb::db::SqlAmount(*remain) +
                    " where BondGroupID = " + SqlText(group),
                SqlReaction::Untitled) != 0)
            return 1;
        // Set only after the statement succeeded, so a failed update does not leave CAG ahead of
        // the table.
        CAG.CLRemain = *remain;
        return 0;
    }

  private:
    // The rate is the worth of one unit of the bond's currency in the group's currency: 200 at a
    // rate of 15 gives 3,000.
    Decimal Converted() const {
        return Decimal::TryMulRate(CAO.RequiredAmount, CAO.Rate).value_or(Decimal());
    }

    bool SameCurrency() const {
        // Both sides are clipped, so trailing blanks do not make equal currencies look different.
        return cb::TextEquals(cb::Clip(CAO.CurrencyID.str()), cb::Clip(CAG.CurrencyID.str()));
    }

    // The rate of a bond in the group's currency is 1; another currency shows the amount in
    // the group's currency and takes a rate, unless the bond's vouchers fix it.
    void CurrencyRule(bool select) {
        cb::Window& w = *window();
        if (SameCurrency()) {
            w.Hide(Control("?CCYCLGroup"));
            // Set before the conversion at the end, so the converted amount equals the required
            // amount.
            CAO.Rate = 1.0;
            w.Disable(Control("?CAO:Rate"));
        } else {
            w.Unhide(Control("?CCYCLGroup"));
            // The receipt number is tested by itself because Received() is false without a
            // disbursement; a bond holding only a receipt number has its rate locked too.
            if (cb::bonds::Disbursed() || !CAO.BankReceiptNo.empty() ||
                Request == cb::bruma::ViewRecord) {
                w.Disable(Control("?CAO:Rate"));
            } else {
                w.Enable(Control("?CAO:Rate"));
                if (select) w.Select(Control("?CAO:Rate"));
            }
        }
        w.SetText(Control("?CAO:Rate:Prompt"), "Rate (" + cb::ClipCopy(CAO.CurrencyID.str()) +
                                                   " - " + cb::ClipCopy(CAG.CurrencyID.str()) +
                                                   "):");
        // Must follow the branches above, since the first of them may have changed the rate.
        amount_ccycl_ = Converted();
        w.Display();
    }

    // Fills the shown name from the customer's record. An empty ID is not looked up, and an ID
    // that is not found clears the name, so the name of an earlier customer does not stay on the
    // window.
    void CustomerName() {
        ARC7.CustID = CAO.CustID.str();
        cust_name_ =
            !CAO.CustID.empty() && Access::ARCUSTOMER.GetByKey(ARCUSTOMER_Record::KEY1) == 0
                ? ARC7.CustName.str().substr(0, 50)
                : "";
    }

    void RequestorName() {
        QYEM.EmployeeID = CAO.SalesPerson.str();
        requestor_name_ = !CAO.SalesPerson.empty() &&
                                  Access::QYEMPLOYEE.GetByKey(QYEMPLOYEE_Record::QYEMPLOYEE) == 0
                              ? QYEM.EmpName.str()
                              : "";
    }

    // A customer not blocked for receivables; with ZUV_Customer_UserLimited 1 one whose
    // receivable group serves an entity of the login.
    bool CustomerAccepted() {
        cb::Window& w = *window();
        // An empty customer is accepted here and only clears the name; the same holds for an empty
        // requestor in RequestorAccepted.
        if (CAO.CustID.empty()) {
            cust_name_.clear();
            w.Display();
            return true;
        }
        const std::string limited =
            cb::ClipCopy(cb::bruma::GetConfig("ZUV_Customer_UserLimited", "G", "G", "0"));
        // Starts as false, so a setting other than empty, 0 or 1 runs no query and the customer is
        // refused.
        std::optional<bool> ok = false;
        const std::string id(cb::Clip(CAO.CustID.str()));
        if (limited == "0" || limited.empty()) {
            ok = cb::bonds::AnyRow(
                "SELECT 1 FROM ARCUSTOMER WHERE CustID = ?1 AND coalesce(BlockAR_, 0) = 0", {id});
        } else if (limited == "1") {
            ok = cb::bonds::AnyRow(
                "SELECT 1 FROM ARCUSTOMER c WHERE c.CustID = ?1 AND coalesce(c.BlockAR_, 0) = 0 "
                "AND EXISTS (SELECT 1 FROM ARGLGROUPDTL d JOIN LOGINENTITIES l ON l.EntityID = "
                "d.EntityID WHERE d.ID = c.GL_GroupID AND l.LoginID = ?2)",
                {id, std::string(cb::Clip(GLO.CURRENTLOGIN.str()))});
        }
        // A failed query counts as a refusal, like a customer that does not qualify: the ID and
        // the name are cleared and the focus returns to the field.
        if (ok.value_or(false)) {
            CustomerName();
            w.Display();
            return true;
        }
        CAO.CustID = "";
        cust_name_.clear();
        w.Display();
        w.Select(Control("?CAO:CustID"));
        return false;
    }

    // An employee not blocked who serves the current entity.
    bool RequestorAccepted() {
        cb::Window& w = *window();
        if (CAO.SalesPerson.empty()) {
            requestor_name_.clear();
            w.Display();
            return true;
        }
        // The employee must be linked to the current entity itself, whereas the limited customer
        // check accepts any entity of the login. A NULL Block_ counts as not blocked.
        const std::optional<bool> ok = cb::bonds::AnyRow(
            "SELECT 1 FROM QYEMPLOYEE e JOIN QYEMPLOYEEENTITIES x ON x.EmployeeID = e.EmployeeID "
            "WHERE e.EmployeeID = ?1 AND coalesce(e.Block_, 0) <> 1 AND x.EntityID = ?2",
            {std::string(cb::Clip(CAO.SalesPerson.str())),
             std::string(cb::Clip(GLO.CURRENTENTITYID.str()))});
        if (ok.value_or(false)) {
            RequestorName();
            w.Display();
            return true;
        }
        CAO.SalesPerson = "";
        requestor_name_.clear();
        w.Display();
        w.Select(Control("?CAO:SalesPerson"));
        return false;
    }

    // OK's checks before the row is written: a received bond, and the validity dates.
    std::optional<int> OkChecks() {
        cb::Window& w = *window();
        // OK was already disabled if the bond was received when the form opened; this query
        // catches a receipt stored since then. A failed query refuses as well, because the state
        // of the bond is then unknown.
        const std::optional<bool> received = cb::bonds::AnyRow(
            "SELECT 1 FROM CABOND WHERE BondID = ?1 AND coalesce(BankReceiptNo, '') <> ''",
            {std::string(cb::Clip(CAO.BondID.str()))});
        if (!received) return kRefuse;
        if (*received) {
            cb::Message("Cannot change Surety Bond ID that has been received.", "Warning",
                        cb::Icon::Exclamation);
            w.Disable(Control(OkButton));
            // Loads the stored bond over the edited values, so the window shows what the table
            // holds and the refused changes are dropped.
            Access::CABOND.GetByKey(CABOND_Record::CABOND);
            Reset(1);
            return kRefuse;
        }
        // The dates of the group can be changed in another window, so they are read again before
        // the range is tested.
        Access::CABONDGROUP.GetByKey(CABONDGROUP_Record::CABONDGROUP);
        const std::string range = cb::bonds::DayText(CAG.BondStartDate) + " and " +
                                  cb::bonds::DayText(CAG.BondDueDate) + ".";
        // Both ends belong to the range: for a group running from 1 January to 31 December, a bond
        // may start on the first day and end on the last.
        auto outside = [](cb::Date d) {
            return d.DayNumber() < CAG.BondStartDate.DayNumber() ||
                   d.DayNumber() > CAG.BondDueDate.DayNumber();
        };
        if (outside(CAO.ValidFromDate)) {
            cb::Message("Valid From Date must between " + range, "Warning", cb::Icon::Exclamation);
            w.Select(Control("?CAO:ValidFromDate"));
            return kRefuse;
        }
        if (outside(CAO.ValidToDate)) {
            cb::Message("Valid To Date must between " + range, "Warning", cb::Icon::Exclamation);
            w.Select(Control("?CAO:ValidToDate"));
            return kRefuse;
        }
        // The end must lie at least one day after the start; equal dates are refused. Both dates
        // are already known to be within the group's range here.
        if (CAO.ValidToDate.DayNumber() <= CAO.ValidFromDate.DayNumber()) {
            cb::Message("Valid To Date must after Valid From Date.", "Warning",
                        cb::Icon::Exclamation);
            w.Select(Control("?CAO:ValidToDate"));
            return kRefuse;
        }
        return std::nullopt;
    }

    // The required amount against the group's remaining limit without this bond; bonds in
    // another currency may use the group's share for other currencies of it.
    bool CreditFits(Decimal credit_limit) {
        cb::Window& w = *window();
        // Leaving this bond out keeps a change from being counted twice. With a credit limit of
        // 1,000, other bonds of 600 and this one stored at 300, the remainder is 400, so the bond
        // may be raised to 400.
        const std::optional<Decimal> remain =
            cb::bonds::RemainingLimit(CAO.BondGroupID.str(), credit_limit, CAO.BondID.str());
        if (!remain) return false;
        const std::string ccy = cb::ClipCopy(CAG.CurrencyID.str());
        // Computed again from the values about to be written, as both the comparison and the
        // messages below use it.
        amount_ccycl_ = Converted();
        if (!SameCurrency()) {
            // The share is taken of the remaining limit, not of the whole one. With 1,000
            // remaining and 30 percent the limit is 300: a bond of 20 at a rate of 15 converts to
            // 300 and passes, while one of 21 gives 315 and is refused.
            const std::optional<Decimal> share = Decimal::TryMul(*remain, CAG.OtherCCYCLPct);
            // If the share cannot be computed the limit becomes 0, so a positive amount is refused
            // rather than let through untested.
            const Decimal limit =
                share ? Decimal::TryDiv(*share, Decimal::FromInt(100)).value_or(Decimal())
                      : Decimal();
            if (amount_ccycl_ > limit) {
                cb::Message("Required Amount (" + ccy + " " + amount_ccycl_.ToString() +
                                ") must be <= " + CAG.OtherCCYCLPct.ToString() +
                                " % of Remaining Credit Limit (" + ccy + " " + limit.ToString() +
                                ")",
                            "Warning", cb::Icon::Exclamation);
                w.Select(Control("?CAO:RequiredAmount"));
                return false;
            }
        } else if (CAO.RequiredAmount > *remain) {
            // In the group's currency the rate is 1, so the required amount is compared without
            // conversion, and the whole remainder may be used.
            cb::Message("Required Amount (" + ccy + " " + amount_ccycl_.ToString() +
                            ") must be <= Remaining Credit Limit (" + ccy + " " +
                            remain->ToString() + ")",
                        "Warning", cb::Icon::Exclamation);
            w.Select(Control("?CAO:RequiredAmount"));
            return false;
        }
        return true;
    }

    // These three are bound to the window by BindLocals and are for display: the names follow the
    // IDs in CAO, and the amount is worked out again from the required amount and the rate.
    std::string cust_name_;
    std::string requestor_name_;
    Decimal amount_ccycl_;
};

}  // namespace

void MM_BondForm() {
    BondForm form;
    form.Procedure();
}
