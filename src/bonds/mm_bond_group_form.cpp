// MM_BondGroupForm: one bond group with its five contra lists, percentages, currency, dates
// and, on its second tab, its collateral. A group that has bonds is locked: only its
// collateral and, through MM_BondGroupChDate, its dates change then.
//
// What the form stores: OK writes the group's own fields and, in the same transaction, the
// credit limit and remaining limit computed again from the stored collateral and bonds. After
// every return from the collateral form only those two are computed and stored again; the
// other edits on screen wait for OK. A has-bonds question that failed is no answer: its
// message is shown and the form neither deletes, unlocks nor writes the group.
#include <array>

#include "bonds/bond_support.h"
#include "bonds/bonds.h"
#include "common/amount_picture.h"
#include "common/templates/record_form.h"
#include "platform/bruma/carrier.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/tables/ca_bonds.h"
#include "platform/bruma/tables/ca_contra.h"
#include "platform/bruma/tables/dummytotals.h"
#include "platform/bruma/tables/gl.h"
#include "platform/bruma/tables/qy_periods.h"
#include "platform/db/bond_routines.h"
#include "platform/db/quote.h"
#include "platform/runtime/date_time.h"
#include "platform/runtime/keycodes.h"
#include "platform/runtime/message.h"
#include "platform/runtime/text.h"

namespace {

using cb::Decimal;
using cb::bruma::SqlReaction;
using cb::db::SqlText;

constexpr int kRefuse = cb::bruma::kLevelNotify;
constexpr int kCollateralAmountColumn = 4;

thread_local CABONDGROUP_Record group_history;

// The five contra-list fields: entry, lookup button, the connection type they take.
struct ListField {
    const char* entry;
    const char* button;
    short connection_type;
};
constexpr std::array<ListField, 5> kListFields = {{
    {"?CAG:SuretyBondListID", "?LookupSuretyBond", 3},
    {"?CAG:LoanToValueListID", "?LookupLoanToValue", 3},
    {"?CAG:MarginDepositListID", "?LookupMarginDeposit", 3},
    {"?CAG:ProvisionListID", "?LookupProvision", 0},
    {"?CAG:AdminFeeListID", "?LookupAdminFee", 0},
}};

struct PercentField {
    const char* control;
    const char* message;
};
constexpr std::array<PercentField, 6> kPercentFields = {{
    {"?CAG:SuretyBondPct", "Surety Bond percentage cannot higher than 100"},
    {"?CAG:LoanToValuePct", "Loan to Value percentage cannot higher than 100"},
    {"?CAG:MarginDepositPct", "Margin Deposit percentage cannot higher than 100"},
    {"?CAG:ProvisionPct", "Provision percentage cannot higher than 100"},
    {"?CAG:AdminFeePct", "Admin Fee percentage cannot higher than 100"},
    {"?CAG:OtherCCYCLPct", "CL Applied for Other Ccy cannot higher than 100"},
}};

cb::bruma::CString<10>* ListValue(int index) {
    switch (index) {
        case 0:
            return &CAG.SuretyBondListID;
        case 1:
            return &CAG.LoanToValueListID;
        case 2:
            return &CAG.MarginDepositListID;
        case 3:
            return &CAG.ProvisionListID;
        default:
            return &CAG.AdminFeeListID;
    }
}

Decimal* PercentValue(int index) {
    Decimal* values[] = {&CAG.SuretyBondPct, &CAG.LoanToValuePct, &CAG.MarginDepositPct,
                         &CAG.ProvisionPct,  &CAG.AdminFeePct,    &CAG.OtherCCYCLPct};
    return values[index];
}

class BondGroupForm;

// The collateral list: the group step before Insert and Change, and after every return the
// credit limit stored again and, after a delete, its exception-log line.
class CollateralRows : public cb::templates::SqlList {
  public:
    explicit CollateralRows(BondGroupForm& form) : form_(form) {}
    int CallUpdate(int request) override;
    // The type column shows the kind's text, as the collateral form's drop list does.
    void FillQueueField(cb::ListRow& row, int column) override;

  private:
    BondGroupForm& form_;
};

class BondGroupForm : public cb::templates::RecordForm {
  public:
    BondGroupForm() : RecordForm("MM_BondGroupForm", "telbu$telbu205", "TELBU205$QUICKWINDOW") {
        cb::db::RegisterBondRoutines();
        PrimaryFile = &Access::CABONDGROUP;
        PrimaryTable = &Relate::CABONDGROUP;
        OpenedTables = {&Relate::CABONDGROUP,     &Relate::CABONDCOLLATERAL, &Relate::CABOND,
                        &Relate::CACONTRAACCLIST, &Relate::DUMMYTOTALS,      &Relate::GLCOA,
                        &Relate::QYCURRENCY};
        SetHistory(CAG, group_history,
                   {{"?CAG:BondGroupID", 1}, {"?CAG:Desc_", 2}, {"?CAG:Address", 8}}, cb::kCtrlH);
        RightsSlot =
            cb::RightsDecl{"MM_BondGroupForm",
                           cb::bonds::RightsList("Access|Insert|Change|Delete|Change Date"),
                           {{cb::RightBit(2), "?Insert8", cb::RightEffect::Hide},
                            {cb::RightBit(2), "?Insert8", cb::RightEffect::Disable},
                            {cb::RightBit(3), "?Change8", cb::RightEffect::Hide},
                            {cb::RightBit(3), "?Change8", cb::RightEffect::Disable},
                            {cb::RightBit(4), "?Delete8", cb::RightEffect::Hide},
                            {cb::RightBit(4), "?Delete8", cb::RightEffect::Disable},
                            {cb::RightBit(5), "?ChangeDateGroup", cb::RightEffect::Hide},
                            {cb::RightBit(5), "?ChangeDateGroup", cb::RightEffect::Disable}}};
        DropLists = {{"?CAG:CurrencyID",
                      &Relate::QYCURRENCY,
                      &QYCURRENCY_Record::KEY1,
                      "",
                      "",
                      {"QYC:CurrencyID"},
                      {{"QYC:CurrencyID", "CAG:CurrencyID"}}}};
        cb::templates::ListSlots collateral;
        collateral.name = "SQL8";
        collateral.prefix = "CAR";
        collateral.select_fields = {{"CAR:BondGroupID", "CAR:CABONDCOLLATERAL"},
                                    {"CAR:No_"},
                                    {"CAR:Type_"},
                                    {"CAR:CurrencyID"},
                                    {"CAR:Amount"},
                                    {"CAR:Expired"},
                                    {"CAR:Remarks"},
                                    {"CAR:Remarks2"},
                                    {"CAR:Ignored"}};
        collateral.queue_fields = {
            {1, "CAR:No_"},      {2, "CAR:Type_"},       {3, "CAR:CurrencyID"},
            {4, "CAR:Amount"},   {5, "CAR:Expired"},     {6, "CAR:Remarks"},
            {7, "CAR:Remarks2"}, {0, "CAR:BondGroupID"}, {0, "CAR:Ignored"}};
        collateral.update_form = MM_BondCollateralForm;
        collateral.list = "?LIST8";
        collateral.insert = "?Insert8";
        collateral.change = "?Change8";
        collateral.del = "?Delete8";
        EmbeddedLists.push_back({collateral, &rows_});
    }

    // --- The collateral list's steps --------------------------------------------------------

    // Insert without a loan-to-value list only moves the focus there.
    bool NeedsLoanToValue() {
        if (!CAG.LoanToValueListID.empty()) return false;
        window()->Select(Control("?CAG:LoanToValueListID"));
        return true;
    }

    // Before a collateral is added or changed: a group found to have bonds is locked (its
    // row read again, the edits dropped). Nothing is written. False when the question failed.
    bool GroupStep() {
        Update();
        const std::optional<bool> has = cb::bonds::BondGroupHasBonds(CAG.BondGroupID.str());
        if (!has) return false;
        if (*has) {
            ReadStoredGroup();
            Lock();
        }
        return true;
    }

    // After every return from the collateral form: the two computed columns of the stored
    // group, computed again from what is stored; the screen's other values stay as they are.
    void RefreshCredit() {
        const std::string id = CAG.BondGroupID.str();
        const std::optional<Decimal> remain =
            cb::bonds::CarrierAmount("select DBA.CA_BondRefreshCL(" + SqlText(id) + ", " +
                                         cb::db::SqlInt(GLO.CACURRENTXRPERIOD) + ")",
                                     SqlReaction::Untitled);
        if (!remain) return;
        const std::optional<Decimal> limit = cb::bonds::CarrierAmount(
            "select CreditLimit from DBA.CABondGroup where BondGroupID = " + SqlText(id),
            SqlReaction::Untitled);
        if (!limit) return;
        TakeStored({&CABONDGROUP_Record::CreditLimit, &CABONDGROUP_Record::CLRemain}, {});
        window()->Display();
    }

    // Columns the database wrote meanwhile, taken from the stored row, which becomes the row
    // the form goes on from (OK compares with it); the other values on screen stay.
    void TakeStored(std::initializer_list<Decimal CABONDGROUP_Record::*> amounts,
                    std::initializer_list<cb::Date CABONDGROUP_Record::*> dates) {
        const CABONDGROUP_Record edits = CAG;
        if (RereadRowNow() != 0) {
            CAG = edits;
            return;
        }
        CABONDGROUP_Record stored = CAG;
        CAG = edits;
        for (auto column : amounts) CAG.*column = stored.*column;
        for (auto column : dates) CAG.*column = stored.*column;
    }

    // The deleted collateral, still in CAR, goes to the exception log.
    void LogDeletedCollateral() {
        const std::string text =
            "User (" + cb::ClipCopy(GLO.CURRENTLOGIN.str()) +
            ") delete collateral for BondGroupID=" + cb::ClipCopy(CAG.BondGroupID.str()) +
            ", Type=" + cb::ClipCopy(CAR.Type_.str()) +
            ", Amount=" + cb::ClipCopy(CAR.CurrencyID.str()) + " " + CAR.Amount.ToString() +
            ", Expired=" + cb::bonds::DayText(CAR.Expired) +
            ", Remarks=" + cb::ClipCopy(CAR.Remarks.str()) +
            ", OtherRemarks=" + cb::ClipCopy(CAR.Remarks2.str()) +
            ", Ignore=" + (CAR.Ignored == 1 ? "Yes" : "No");
        cb::bruma::CarrierStatement("NORESULTCALL DBA.QYInsert_QYExceptionLog(0, " + SqlText(text) +
                                        ", 'CA', 'Master', 'Surety Bond & Group')",
                                    SqlReaction::Untitled);
    }

    std::string Shown(const char* text) const { return Translate(text); }

  protected:
    void PrimeFields() override {
        RecordForm::PrimeFields();
        CAG.CurrencyID = "IDR";
    }

    // A group with bonds is not deleted; neither is one whose bonds could not be asked for.
    int PrimeUpdate() override {
        if (Request == cb::bruma::DeleteRecord) {
            const std::optional<bool> has = cb::bonds::BondGroupHasBonds(CAG.BondGroupID.str());
            if (!has) return 1;
            if (*has) {
                cb::Message("Cannot delete Bond Group that already had details.", "Warning",
                            cb::Icon::Exclamation);
                return 1;
            }
        }
        return RecordForm::PrimeUpdate();
    }

    void OwnSetup() override {
        cb::Window& w = *window();
        const std::string signed_picture = cb::AmountPicture();
        const std::string unsigned_picture = cb::bonds::UnsignedAmountPicture();
        for (const char* c : {"?CAG:CreditLimit", "?CAG:CLRemain"})
            w.SetPicture(Control(c), signed_picture);
        for (const char* c : {"?CAG:ProvisionMinValue", "?CAG:AdminFeeMinValue"})
            w.SetPicture(Control(c), unsigned_picture);
        if (Request == cb::bruma::InsertRecord) {
            w.Disable(Control("?Tab:2"));
        } else if (Request == cb::bruma::ChangeRecord) {
            w.Disable(Control("?CAG:BondGroupID"));
            // Unanswered counts as having bonds: nothing is unlocked on a failed question.
            const std::optional<bool> has = cb::bonds::BondGroupHasBonds(CAG.BondGroupID.str());
            if (!has || *has) Lock();
        } else if (Request == cb::bruma::ViewRecord) {
            for (const ListField& f : kListFields) w.Disable(Control(f.button));
            for (const char* c :
                 {"?CAG:CurrencyID", "?Insert8", "?Change8", "?Delete8", "?ChangeDate"})
                w.Disable(Control(c));
        }
        // The list holds this group's collateral only (a new group's: none yet).
        EmbeddedLists[0].slots.where_clause =
            "CAR.\"BONDGROUPID\" = " + SqlText(CAG.BondGroupID.str());
        w.Display();
    }

    std::optional<int> CheckBefore(int field) override {
        cb::Window& w = *window();
        for (std::size_t i = 0; i < kPercentFields.size(); ++i) {
            if (field != Control(kPercentFields[i].control)) continue;
            if (*PercentValue(static_cast<int>(i)) > Decimal::FromInt(100)) {
                cb::Message(kPercentFields[i].message, "Warning", cb::Icon::Exclamation);
                *PercentValue(static_cast<int>(i)) = Decimal::FromInt(100);
                w.Display(field);
                w.Select(field);
                return kRefuse;
            }
            return std::nullopt;
        }
        if (AcceptAll()) return std::nullopt;
        for (std::size_t i = 0; i < kListFields.size(); ++i) {
            if (field == Control(kListFields[i].entry)) {
                if (!ListAccepted(static_cast<int>(i))) return kRefuse;
                return std::nullopt;
            }
            if (field == Control(kListFields[i].button)) {
                Update();
                CAC5.ListID = ListValue(static_cast<int>(i))->str();
                const short type = kListFields[i].connection_type;
                if (CallLookup(cb::bruma::SelectRecord, [type] { MM_ListCALBondGroup(type); }) ==
                    cb::bruma::RequestCompleted)
                    *ListValue(static_cast<int>(i)) = CAC5.ListID.str();
                Reset(1);
                ListAccepted(static_cast<int>(i));
                return kRefuse;  // the button's own event ends here
            }
        }
        if (field == Control("?ChangeDate")) {
            Update();
            MM_BondGroupChDate();
            TakeStored({}, {&CABONDGROUP_Record::BondStartDate, &CABONDGROUP_Record::BondDueDate});
            Reset(1);
            return kRefuse;
        }
        if (field == Control(OkButton) && Request != cb::bruma::ViewRecord &&
            Request != cb::bruma::DeleteRecord) {
            if (!CAG.BondDueDate.IsNull() &&
                CAG.BondDueDate.DayNumber() < CAG.BondStartDate.DayNumber()) {
                cb::Message("Due Date must be later than Start Date.", "Warning",
                            cb::Icon::Exclamation);
                w.Select(Control("?CAG:BondDueDate"));
                return kRefuse;
            }
            const std::optional<bool> has = cb::bonds::BondGroupHasBonds(CAG.BondGroupID.str());
            if (!has) return kRefuse;  // the edits stay on screen
            if (*has) {
                cb::Message("Access denied !|Cannot update Bond Group that already had details.",
                            "Warning", cb::Icon::Exclamation);
                ReadStoredGroup();
                Lock();
                return kRefuse;
            }
        }
        return std::nullopt;
    }

    // With the row written, in its transaction: the credit limit and remaining limit from
    // what is stored. A group removed takes its collateral with it.
    int WriteAlongside(int request) override {
        const std::string id = CAG.BondGroupID.str();
        if (request == cb::bruma::DeleteRecord) {
            return cb::bruma::CarrierStatement(
                "delete from DBA.CABondCollateral where BondGroupID = " + SqlText(id),
                SqlReaction::Untitled);
        }
        const std::optional<Decimal> remain =
            cb::bonds::CarrierAmount("select DBA.CA_BondRefreshCL(" + SqlText(id) + ", " +
                                         cb::db::SqlInt(GLO.CACURRENTXRPERIOD) + ")",
                                     SqlReaction::Untitled);
        return remain ? 0 : 1;
    }

  private:
    // The list entry as accepted: a list of the right connection type, not blocked, whose
    // account exists and is not blocked; loan to value also needs a fixed-currency account,
    // whose currency becomes the group's. An invalid entry is cleared and selected.
    bool ListAccepted(int index) {
        cb::Window& w = *window();
        cb::bruma::CString<10>& value = *ListValue(index);
        if (value.empty()) return true;
        bool valid = false;
        CAC5.ListID = value.str();
        if (Access::CACONTRAACCLIST.GetByKey(CACONTRAACCLIST_Record::KEY1) == 0 &&
            CAC5.Blocked_ == 0 && CAC5.ConnType == kListFields[index].connection_type) {
            GLC7.COAID = CAC5.COAID;
            valid = Access::GLCOA.GetByKey(GLCOA_Record::KEY1) == 0 && GLC7.Blocked != 1;
        }
        if (valid && index == 1) {
            if (GLC7.FixedCcy == 1) {
                CAG.CurrencyID = GLC7.CurrencyID.str();
            } else {
                cb::Message("GLCOA of Loan to Value must have \"fixed currency\" ticked-on",
                            "Warning", cb::Icon::Exclamation);
                valid = false;
            }
        }
        if (!valid) {
            value = "";
            w.Display();
            w.Select(Control(kListFields[index].entry));
            return false;
        }
        w.Display();
        return true;
    }

    void ReadStoredGroup() {
        Access::CABONDGROUP.GetByKey(CABONDGROUP_Record::CABONDGROUP);
        Reset(1);
    }

    void Lock() {
        cb::Window& w = *window();
        w.Unhide(Control("?ChangeDate"));
        w.Disable(Control("?GeneralGroup"));
        w.Disable(Control(OkButton));
    }

    CollateralRows rows_{*this};
};

void CollateralRows::FillQueueField(cb::ListRow& row, int column) {
    SqlList::FillQueueField(row, column);
    if (column != 2 || row.cells.size() < 2) return;
    static const std::pair<const char*, const char*> kinds[] = {
        {"Deposit", "Deposit"},
        {"BankGuarantee", "Bank Guarantee"},
        {"VehicleReg", "Vehicle Reg"},
        {"LandDeed", "Land Deed"},
        {"PerformanceBond", "PerformanceBond"},
        {"BidBond", "Bid Bond"},
        {"Other", "Other"}};
    for (const auto& [stored, shown] : kinds) {
        if (cb::TextEquals(cb::Clip(CAR.Type_.str()), stored))
            row.cells[1].text = form_.Shown(shown);
    }
}

int CollateralRows::CallUpdate(int request) {
    const auto refused = [] {
        GlobalResponse = cb::bruma::RequestCancelled;
        return kRefuse;
    };
    if (request == cb::bruma::InsertRecord) {
        if (form_.NeedsLoanToValue() || !form_.GroupStep()) return refused();
    } else if (request == cb::bruma::ChangeRecord) {
        if (!form_.NeedsLoanToValue() && !form_.GroupStep()) return refused();
    }
    const int rv = SqlList::CallUpdate(request);
    const bool completed = GlobalResponse == cb::bruma::RequestCompleted;
    form_.RefreshCredit();
    if (request == cb::bruma::DeleteRecord && completed) form_.LogDeletedCollateral();
    return rv;
}

}  // namespace

void MM_BondGroupForm() {
    BondGroupForm form;
    form.Procedure();
}
