// The bond movement dialogs and their pick lists. A bond is tested when its ID is accepted
// and again at OK, against the date then in force; the rate period too. Every value reaches
// the statements through the quoting helpers, and a failed statement ends the action with
// the driver's message.
#include "bonds/bond_movement.h"

#include <cstdlib>

#include "bonds/bond_support.h"
#include "bonds/bonds.h"
#include "common/amount_picture.h"
#include "common/header_forms.h"
#include "lists/select_xr_rate_date.h"
#include "platform/bruma/carrier.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/tables/ar.h"
#include "platform/bruma/tables/ca_bonds.h"
#include "platform/bruma/tables/ca_types.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/bruma/tables/dummytotals.h"
#include "platform/bruma/tables/qy_periods.h"
#include "platform/db/bond_routines.h"
#include "platform/db/quote.h"
#include "platform/db/routines.h"
#include "platform/runtime/message.h"
#include "platform/runtime/text.h"

namespace cb::bonds {

namespace {

using bruma::SqlReaction;
using db::SqlText;

// Position of CAO:RequiredAmount in the pick list's queue_fields. If the columns there are
// reordered this number must follow, or the amount picture lands on another column.
constexpr int kAmountColumn = 9;

// Adds trailing blanks up to the width and never cuts: "AB" at width 5 gains three blanks, a text
// of seven characters stays at seven.
std::string Padded(std::string text, std::size_t width) {
    text.resize(width < text.size() ? text.size() : width, ' ');
    return text;
}

// The document kind FillTypes filters on: "4" for CreateOut, "3" for every other movement.
// MP_ListBondToVoid takes the same two digits as its mode.
const char* DocKind(Movement m) {
    return m == Movement::CreateOut ? "4" : "3";
}

// Both create dialogs share the rights entry MP_BondBankOut and both void dialogs share
// MP_VoidBondBankOut, so a change to one entry reaches two dialogs. Only the create pair ties a
// right to ?PDATE being read-only.
RightsDecl MovementRights(Movement m) {
    if (m == Movement::CreateOut || m == Movement::CreateIn)
        return RightsDecl{"MP_BondBankOut",
                          RightsList("Access|Date"),
                          {{RightBit(2), "?PDATE", RightEffect::ReadOnly}}};
    return RightsDecl{"MP_VoidBondBankOut", RightsList("Access"), {}};
}

}  // namespace

// The pick lists get their date as a day number written out in decimal, the form PickBond passes.
// Text that does not begin with a number counts as day number 0.
Date DateOfDayNumber(const std::string& text) {
    return Date::FromDayNumber(static_cast<std::int32_t>(std::atol(text.c_str())));
}

BondMovementWindow::BondMovementWindow(Movement movement, std::string procedure, std::string module)
    : ProcessWindow(std::move(procedure), std::move(module)), movement_(movement) {
    db::RegisterBondRoutines();
    // One list serves all four movements and covers the lookups of the checks below: the period in
    // DateAccepted, the type in TypeAccepted, the rate period and its rates in RateAccepted and
    // RateCheck, the bond and its group in BondAccepted, the voucher in Qualifies.
    Tables = {&Relate::QYPERIOD, &Relate::CATRTYPE,    &Relate::QYXRPERIOD, &Relate::QYXRATE,
              &Relate::CABOND,   &Relate::CABONDGROUP, &Relate::CATRHDR};
    Carrier = true;
    CounterSlot = Counter::Window;
    RightsSlot = MovementRights(movement);
    ResponseButtons = {{"?CANCELBUTTON", false}};
}

// Date and type are bound only in the dated dialogs and the rate only for CreateOut, so the other
// methods test Dated() or the movement before they touch those fields.
void BondMovementWindow::BindLocals(WindowBindings& b) {
    if (Dated()) {
        b.Bind("LOC:PDate", date_);
        b.Bind("LOC:PTrType", type_, 5);
        b.List("?PTYPEDESC", types_);
    }
    if (movement_ == Movement::CreateOut) b.Bind("LOC:PRate", rate_);
    b.Bind("LOC:PBond", bond_, 10);
    b.Bind("LOC:SBond", description_, 50);
}

// The date starts as today and goes through the same test as a typed one. If the current period is
// March and today is in April, the box appears at opening and the date starts out empty.
void BondMovementWindow::SetUp() {
    if (!Dated()) return;
    FillTypes();
    date_ = Date::Today();
    window()->Display();
    DateAccepted();
}

// The types of the window's kind that the login may use, not system-generated, whose cash
// account is not a project-financing account.
void BondMovementWindow::FillTypes() {
    // Emptied before the query, so a failure leaves an empty list and not the types of an earlier
    // fill.
    types_.clear();
    db::Status status;
    db::Connection* db = db::ThreadConnection(&status);
    db::Rows rows;
    if (db != nullptr)
        status = db->Query(
            "SELECT t.TrType, t.Description FROM CATRTYPEUSERS u JOIN CATRTYPE t ON t.TrType = "
            "u.TrType JOIN CACASHACCOUNTS a ON a.COAID = t.COAID WHERE t.DocType = ?1 AND "
            "u.LoginID = ?2 AND coalesce(t.System_, 0) = 0 AND coalesce(a.ProjectFinancing, 0) "
            "= 0 ORDER BY t.TrType",
            std::vector<db::SqlValue>{std::string(DocKind(movement_)),
                                      std::string(Clip(GLO.CURRENTLOGIN.str()))},
            rows);
    if (db == nullptr || !status.ok()) {
        bruma::React(SqlReaction::Untitled, status.message);
        return;
    }
    for (const auto& r : rows.rows) {
        ListRow row;
        row.cells.push_back(ListCell{ClipCopy(db::ValueText(r[1]))});
        // The cell shows the description while the row's value carries the type code, padded to
        // the five characters LOC:PTrType is bound with.
        row.value = Padded(ClipCopy(db::ValueText(r[0])), 5);
        types_.push_back(row);
    }
}

// Accepts a date inside the current period, both ends included: for a period of 1 to 31 March, the
// 1st and the 31st pass, while 1 April is reported and blanked. On every false return the date is
// null, which Ok refuses in the dated dialogs.
bool BondMovementWindow::DateAccepted() {
    Window& w = *window();
    QYP.PeriodID = GLO.CURRENTPERIOD;
    if (Access::QYPERIOD.GetByKey(QYPERIOD_Record::KEY1) != 0) {
        date_ = Date();
        w.Display();
        return false;
    }
    if (date_.DayNumber() < QYP.StartDate.DayNumber() ||
        date_.DayNumber() > QYP.EndDate.DayNumber()) {
        Message("Date must be between " + DayText(QYP.StartDate) + " and " + DayText(QYP.EndDate) +
                    " for this period",
                "Information", Icon::Information);
        date_ = Date();
        w.Display();
        w.Select(Control("?PDATE"));
        return false;
    }
    // Another date can fall into another rate period, so the period is looked up again once a type
    // is chosen. Only CreateOut carries a rate.
    if (!type_.empty() && movement_ == Movement::CreateOut) TypeAccepted();
    w.Display();
    return true;
}

// The rate period of the type's default rate type that covers the date.
void BondMovementWindow::TypeAccepted() {
    if (date_.IsNull() || movement_ != Movement::CreateOut) return;
    CAT.TrType = type_;
    if (Access::CATRTYPE.GetByKey(CATRTYPE_Record::KEY1) != 0) return;
    // Both ends of a rate period count as covered. Where several periods cover the date, the order
    // makes "first" take the lowest number: of 12 and 15, rate_ becomes 12.
    const std::optional<std::int64_t> period = CarrierInt(
        "select first XRPeriod from DBA.QYXRPeriod where XRType = " +
            SqlText(Clip(CAT.DefaultXRType.str())) + " and Date1 <= " + db::SqlDate(date_) +
            " and Date2 >= " + db::SqlDate(date_) + " order by XRPeriod",
        SqlReaction::Untitled);
    // No value at all leaves rate_ as it was; a value of 0 is stored and reported below as no
    // period found.
    if (!period) return;
    rate_ = static_cast<std::int32_t>(*period);
    window()->Display();
    if (rate_ == 0) {
        Message("There is no appropriate Exchange Rate ID for this type.", "Information",
                Icon::Information);
        return;
    }
    // The result is not needed here: on a missing rate RateCheck has already told the user and set
    // rate_ to 0.
    RateCheck();
}

// A rate period that does not cover the date is no rate period; an unknown one is chosen.
bool BondMovementWindow::RateAccepted() {
    Window& w = *window();
    // An empty rate passes, so the user can leave the field and fill in the others first; Ok tests
    // for 0 on its own.
    if (rate_ == 0) return true;
    QYX3.XRPeriod = rate_;
    if (Access::QYXRPERIOD.GetByKey(QYXRPERIOD_Record::KEY1) == 0) {
        // A null date covers nothing, so a rate period cannot be kept before the date is set. The
        // number is dropped to 0 without a box, and the false return makes Before refuse the
        // field.
        if (date_.IsNull() || date_.DayNumber() < QYX3.Date1.DayNumber() ||
            date_.DayNumber() > QYX3.Date2.DayNumber()) {
            rate_ = 0;
            w.Display();
            return false;
        }
        return RateCheck();
    }
    // The number is not on file, so the list of rate periods for the date is opened. The request
    // is set before the call and the response read after it, and the chosen period is taken from
    // the QYX3 buffer.
    GlobalRequest = bruma::SelectRecord;
    SelectXRRate_Date(date_);
    if (GlobalResponse == bruma::RequestCompleted) {
        rate_ = QYX3.XRPeriod;
        w.Display();
        return RateCheck();
    }
    w.Select(Control("?PRATE"));
    return false;
}

// The rate period must hold the rates from the first reporting currency to the group's and
// to the bond's currency (a currency needs none to itself).
bool BondMovementWindow::RateCheck() {
    // With any of the four values missing there is nothing to test yet, and that counts as passed.
    // The check runs again from the type, the rate and the bond, so the fields can be filled in
    // any order.
    if (date_.IsNull() || type_.empty() || rate_ == 0 || bond_.empty()) return true;
    // With USD as first reporting currency, a group in USD and a bond in EUR, the group is skipped
    // and only the USD to EUR rate is looked up. The first missing rate ends the loop, so the user
    // gets one box at a time.
    for (const std::string& ccy : {group_ccy_, bond_ccy_}) {
        if (TextEquals(Clip(ccy), Clip(GLO.CCY1.str()))) continue;
        QYX4.XRPeriod = rate_;
        QYX4.Ccy1 = GLO.CCY1.str();
        QYX4.Ccy2 = ccy;
        if (Access::QYXRATE.GetByKey(QYXRATE_Record::KEY1) == 0) continue;
        Message("Rate for Exchange Rate Period = " + std::to_string(rate_) +
                    ", Currency=" + ClipCopy(ccy) + " had not been set",
                "Warning", Icon::Information);
        // Set to 0 so that the period cannot reach the statement: Ok refuses a CreateOut without a
        // rate.
        rate_ = 0;
        window()->Display();
        window()->Select(Control("?PRATE"));
        return false;
    }
    return true;
}

// Reads the bond into the CAO buffer and tests whether it is at the right stage for this movement.
// BondAccepted then copies its fields from that buffer. The conditions mirror the filters of the
// pick lists at the end of this file, so a rule changed here must be changed there too, or the
// list offers bonds the dialog rejects.
bool BondMovementWindow::Qualifies() {
    CAO.BondID = bond_;
    if (bond_.empty() || Access::CABOND.GetByKey(CABOND_Record::CABOND) != 0) return false;
    switch (movement_) {
        case Movement::CreateOut:
            // The date must lie within the bond's validity, both ends included, and no voucher may
            // be attached yet: CATRSys is 0 until then.
            return !date_.IsNull() && CAO.ValidFromDate.DayNumber() <= date_.DayNumber() &&
                   CAO.ValidToDate.DayNumber() >= date_.DayNumber() && CAO.CATRSys == 0;
        case Movement::CreateIn: {
            // A receipt needs a bond that has its voucher but no receipt number.
            if (CAO.CATRSys == 0 || !CAO.BankReceiptNo.empty()) return false;
            // At least one of the three must differ from zero; a bond with all three at zero gets
            // no receipt.
            if (CAO.SuretyBondPct == Decimal() && CAO.BankFinancing == Decimal() &&
                CAO.SelfFinancing == Decimal())
                return false;
            // The voucher the bond points to is loaded into CAT4 to compare dates. With a voucher
            // of 10 March, a receipt on the 10th passes and one on the 9th does not; a voucher
            // that cannot be read disqualifies the bond.
            CAT4.SiteID = CAO.SiteID.str();
            CAT4.CATRSys = CAO.CATRSys;
            return !date_.IsNull() && Access::CATRHDR.GetByKey(CATRHDR_Record::KEY1) == 0 &&
                   CAT4.TrDate.DayNumber() <= date_.DayNumber();
        }
        case Movement::VoidOut:
            // The receipt number separates the two voids: once a bond has one, it qualifies for
            // VoidIn and no longer for VoidOut.
            return CAO.CATRSys != 0 && CAO.BankReceiptNo.empty();
        case Movement::VoidIn:
            return CAO.CATRSys != 0 && !CAO.BankReceiptNo.empty();
    }
    return false;
}

// Takes over the bond in bond_ or blanks it. An empty ID is accepted, since the field may be left
// empty until OK; an ID that does not qualify is cleared without a box and gives false.
bool BondMovementWindow::BondAccepted() {
    if (bond_.empty()) {
        ClearBond();
        return true;
    }
    if (!Qualifies()) {
        ClearBond();
        return false;
    }
    description_ = CAO.Desc_.str();
    // Both currencies are kept in members because RateCheck also runs later, when the type or the
    // rate changes, without reading the bond again.
    bond_ccy_ = CAO.CurrencyID.str();
    CAG.BondGroupID = CAO.BondGroupID.str();
    group_ccy_ = Access::CABONDGROUP.GetByKey(CABONDGROUP_Record::CABONDGROUP) == 0
                     ? CAG.CurrencyID.str()
                     : std::string();
    window()->Display();
    // A missing rate does not reject the bond. RateCheck sets rate_ to 0 instead, and the refusal
    // at OK then falls on the rate field.
    if (movement_ == Movement::CreateOut) RateCheck();
    return true;
}

// Clears the ID together with the currencies, so RateCheck cannot test a new entry against the
// currencies of the bond before it.
void BondMovementWindow::ClearBond() {
    bond_.clear();
    description_.clear();
    bond_ccy_.clear();
    group_ccy_.clear();
    window()->Display();
}

void BondMovementWindow::PickBond() {
    Update();
    CAO.BondID = bond_;
    GlobalRequest = bruma::SelectRecord;
    // The create lists need the date to filter on and get it as a day number in text; the void
    // lists get the document kind instead.
    const std::string day = std::to_string(date_.DayNumber());
    switch (movement_) {
        case Movement::CreateOut:
            MP_ListBondToDisb(day);
            break;
        case Movement::CreateIn:
            MP_ListBondToReceipt(day);
            break;
        case Movement::VoidOut:
            MP_ListBondToVoid("4");
            break;
        case Movement::VoidIn:
            MP_ListBondToVoid("3");
            break;
    }
    // Without a completed choice bond_ keeps its former value. Either way BondAccepted runs below,
    // so a picked bond passes the same test as a typed one.
    if (GlobalResponse == bruma::RequestCompleted) bond_ = ClipCopy(CAO.BondID.str());
    Reset(1);
    BondAccepted();
}

// Routes each accepted control to its check. A refused date or rate holds the user on the field
// through Refuse, the two lookup buttons end with kLevelNotify once their list has closed, and
// controls not named here pass on with nullopt.
std::optional<int> BondMovementWindow::Before(int field) {
    Window& w = *window();
    if (Dated() && field == Control("?PDATE")) {
        if (!DateAccepted()) return Refuse(Control("?PDATE"));
    } else if (Dated() && field == Control("?PTYPEDESC")) {
        TypeAccepted();
    } else if (movement_ == Movement::CreateOut && field == Control("?PRATE")) {
        if (!RateAccepted()) return Refuse(Control("?PRATE"));
    } else if (movement_ == Movement::CreateOut && field == Control("?CALLLOOKUP")) {
        Update();
        GlobalRequest = bruma::SelectRecord;
        SelectXRRate_Date(date_);
        if (GlobalResponse == bruma::RequestCompleted) rate_ = QYX3.XRPeriod;
        Reset(1);
        // The picked period goes through the same test as a typed one. If it does not fit, rate_
        // is 0 afterwards, so the button needs no refusal of its own.
        RateAccepted();
        return bruma::kLevelNotify;
    } else if (field == Control("?PBOND")) {
        // The result is not used: a bond that does not qualify has been blanked by then, and Ok
        // refuses an empty bond.
        BondAccepted();
    } else if (field == Control("?CALLLOOKUP:2")) {
        PickBond();
        return bruma::kLevelNotify;
    } else if (field == Control("?OKBUTTON")) {
        return Ok();
    }
    (void)w;
    return std::nullopt;
}

// Empty fields are refused first, in the order date, type, rate, bond, each with the focus on its
// own control. Only then are the bond and rate tested again and the one statement of the movement
// run.
std::optional<int> BondMovementWindow::Ok() {
    Window& w = *window();
    if (Dated() && date_.IsNull()) return Refuse(Control("?PDATE"));
    if (Dated() && type_.empty()) return Refuse(Control("?PTYPEDESC"));
    if (movement_ == Movement::CreateOut && rate_ == 0) return Refuse(Control("?PRATE"));
    if (bond_.empty()) return Refuse(Control("?PBOND"));
    // The bond and the rate period again, at the date now in force.
    if (!BondAccepted()) return Refuse(Control("?PBOND"));
    // The extra test for 0 is needed because RateAccepted lets 0 pass, and the BondAccepted call
    // just above may have set it: a rate missing for the bond's currency ends here on ?PRATE.
    if (movement_ == Movement::CreateOut && (!RateAccepted() || rate_ == 0))
        return Refuse(Control("?PRATE"));
    const std::string bond = ClipCopy(bond_);
    const std::string args_tail = SqlText(PaddedLogin());
    switch (movement_) {
        case Movement::CreateOut: {
            // The routine answers with a text, which is shown to the user as it comes.
            const std::string sql = "select DBA.CA_BondCreateBankOut( " +
                                    SqlText(Padded(type_, 5)) + " , " + db::SqlDate(date_) + " , " +
                                    SqlText(Clip(GLO.CURRENTSITEID.str())) + " , " + SqlText(bond) +
                                    " , " + db::SqlInt(rate_) + " , " + args_tail + ")";
            bruma::SqlCarrierView view(bruma::kSlotText, 0, SqlReaction::Untitled);
            // NoCheck leaves the reporting to the box below, which names the bond. A fetch that
            // brings no row counts as a failure only when an error code came with it.
            if (view.Run(sql, SqlReaction::NoCheck) != 0 ||
                (view.Next() != 0 && view.ErrorCode() != 0)) {
                Message("Fail to Create Bank Disbursement for Surety Bond ID = " + bond + ".|" +
                            view.FileError(),
                        "File Error", Icon::Stop);
            } else {
                Message(ClipCopy(DUM.TextSlot.str()), "Information", Icon::Information);
            }
            break;
        }
        case Movement::CreateIn: {
            // This call gives back no row, unlike the other movements, so its outcome has to be
            // read from the bond afterwards.
            const std::string sql = "NoResultCall DBA.CA_BondCreateBankIn( " +
                                    SqlText(Padded(type_, 5)) + " , " + db::SqlDate(date_) + " , " +
                                    SqlText(Clip(GLO.CURRENTSITEID.str())) + " , " + SqlText(bond) +
                                    " , " + args_tail + ")";
            if (bruma::CarrierStatement(sql, SqlReaction::NoCheck) != 0) {
                Message("Fail to Create Bank Receipt for Surety Bond ID = " + bond + ".|" +
                            bruma::LastCarrierStatus().message,
                        "File Error", Icon::Stop);
                break;
            }
            // Success is what the bond, read again, shows: its receipt number.
            CAO.BondID = bond;
            if (Access::CABOND.GetByKey(CABOND_Record::CABOND) == 0 && !CAO.BankReceiptNo.empty())
                Message(
                    "Bank Receipt for Surety Bond ID = " + bond + " has been created succesfully.",
                    "Information", Icon::Information);
            else
                Message("Fail to Create Bank Receipt for Surety Bond ID = " + bond + ".",
                        "File Error", Icon::Stop);
            break;
        }
        case Movement::VoidOut:
        case Movement::VoidIn: {
            const bool out = movement_ == Movement::VoidOut;
            // Both voids take the same arguments and differ only in the routine and the wording. A
            // result of 1 means the voucher was already posted and is reported as a warning; any
            // other result shows no box.
            const std::string sql = std::string("select DBA.") +
                                    (out ? "CA_BondVoidBankOut" : "CA_BondVoidBankIn") + "( " +
                                    SqlText(bond) + " , " + args_tail + ")";
            const char* what = out ? "Bank Disbursement" : "Bank Receipt";
            bruma::SqlCarrierView view(bruma::kSlotInt, 0, SqlReaction::Untitled);
            if (view.Run(sql, SqlReaction::NoCheck) != 0 ||
                (view.Next() != 0 && view.ErrorCode() != 0)) {
                Message(std::string("Fail to Void ") + what + " voucher.|" + view.FileError(),
                        "File Error", Icon::Stop);
            } else if (DUM.IntSlot == 1) {
                Message(std::string("Fail to Void ") + what + " voucher for Surety Bond ID = " +
                            bond + ".|Transaction has been posted.",
                        "Warning", Icon::Exclamation);
            }
            break;
        }
    }
    (void)w;
    SetResponse(bruma::RequestCompleted);
    return std::nullopt;
}

// One list class serves the three pick lists, which differ in their filter and in whether the bond
// group is joined. The filter is ready SQL text, so callers must have quoted every value in it.
BondPickList::BondPickList(std::string procedure, std::string module, std::string filter,
                           bool with_group)
    : SelectListWindow(std::move(procedure), std::move(module)), filter_(std::move(filter)) {
    OwnTables = {&Relate::CABOND, &Relate::ARCUSTOMER, &Relate::CABONDGROUP};
    Slots.prefix = "CAO";
    // The customer is joined for ARC7:CustName, which is both a column and a sort choice below.
    Slots.joins = {{"ARC7:KEY1", "CAO:CustID"}};
    if (with_group) Slots.joins.push_back({"CAG:CABONDGROUP", "CAO:BondGroupID"});
    Slots.select_fields = {{"CAO:BondID", "CAO:CABOND"},
                           {"CAO:BankGuaranteeNo"},
                           {"CAO:Desc_"},
                           {"CAO:RequestDocNo"},
                           {"CAO:RequestDate"},
                           {"CAO:CustID", "CAO:FK_ARCUSTOMER"},
                           {"ARC7:CustName"},
                           {"CAO:CurrencyID"},
                           {"CAO:RequiredAmount"},
                           {"CAO:BankDisbNo"},
                           {"CAO:BankReceiptNo"}};
    // The numbers are the list's columns. A new or moved column has to be matched in select_fields
    // and sort_choices, and in kAmountColumn if the amount shifts.
    Slots.queue_fields = {
        {1, "CAO:BondID"},       {2, "CAO:BankGuaranteeNo"}, {3, "CAO:Desc_"},
        {4, "CAO:RequestDocNo"}, {5, "CAO:RequestDate"},     {6, "CAO:CustID"},
        {7, "ARC7:CustName"},    {8, "CAO:CurrencyID"},      {9, "CAO:RequiredAmount"},
        {10, "CAO:BankDisbNo"},  {11, "CAO:BankReceiptNo"}};
    Slots.sort_choices = {{"Surety Bond ID", "CAO:BondID"},
                          {"Surety Bond No", "CAO:BankGuaranteeNo"},
                          {"Description", "CAO:Desc_"},
                          {"Request Doc No", "CAO:RequestDocNo"},
                          {"Request Date", "CAO:RequestDate"},
                          {"Cust ID", "CAO:CustID"},
                          {"Customer Name", "ARC7:CustName"},
                          {"Ccy", "CAO:CurrencyID"},
                          {"Amount", "CAO:RequiredAmount"},
                          {"Bank Disb No", "CAO:BankDisbNo"},
                          {"Bank Receipt No", "CAO:BankReceiptNo"}};
    // All three pick lists use this one rights entry, so a right changed under that name applies
    // to each of them.
    RightsSlot = RightsDecl{"TEmpployee", RightsList("Access|Insert|Change|Delete"), {}};
}

// Hands over the fixed filter and also sets the picture of the amount column, which needs an
// existing window; without one only the filter is set.
void BondPickList::BuildFilter(templates::ListSlots& slots) {
    slots.global_filter = filter_;
    if (window() != nullptr)
        window()->SetColumnPicture(Control("?LIST"), kAmountColumn, AmountPicture());
}

}  // namespace cb::bonds

namespace {

using cb::bonds::Movement;

// The window lives on the stack for one run, so nothing entered in a dialog carries over to its
// next opening.
template <Movement M>
void RunMovement(const char* procedure, const char* module) {
    cb::bonds::BondMovementWindow window(M, procedure, module);
    window.Procedure();
}

}  // namespace

void MP_BondBankOut() {
    RunMovement<Movement::CreateOut>("MP_BondBankOut", "telbu$telbu210");
}
void MP_BondBankIn() {
    RunMovement<Movement::CreateIn>("MP_BondBankIn", "telbu$telbu217");
}
void MP_VoidBondBankOut() {
    RunMovement<Movement::VoidOut>("MP_VoidBondBankOut", "telbu$telbu265");
}
void MP_VoidBondBankIn() {
    RunMovement<Movement::VoidIn>("MP_VoidBondBankIn", "telbu$telbu269");
}

// Offers the bonds CreateOut accepts on that date. For 15 March, validity must begin on or before
// the 15th and end on or after it; isnull lets a NULL CATRSys count as 0, meaning no voucher yet.
void MP_ListBondToDisb(const std::string& date) {
    const std::string d = cb::db::SqlDate(cb::bonds::DateOfDayNumber(date));
    cb::bonds::BondPickList window("MP_ListBondToDisb", "telbu$telbu212",
                                   "CAO.\"ValidFromDate\" <= " + d +
                                       " and CAO.\"ValidToDate\" >= " + d +
                                       " and isnull(CAO.\"CATRSys\",0) = 0",
                                   false);
    window.Procedure();
}

// Offers the bonds CreateIn accepts: a voucher dated no later than the given date, no receipt
// number, and at least one of the three amounts not zero. The subselect fetches the voucher's date
// by site and number, as Qualifies does through CAT4.
void MP_ListBondToReceipt(const std::string& date) {
    const std::string d = cb::db::SqlDate(cb::bonds::DateOfDayNumber(date));
    cb::bonds::BondPickList window(
        "MP_ListBondToReceipt", "telbu$telbu268",
        "isnull(CAO.\"CATRSys\",0) <> 0 and (select TrDate from DBA.CATRHdr where SiteID=CAO."
        "\"SiteID\" and CATRSys=CAO.\"CATRSys\") <= " +
            d +
            " and isnull(CAO.\"BankReceiptNo\",'')='' and (CAO.\"SuretyBondPct\"<>0 or "
            "CAO.\"BankFinancing\"<>0 or CAO.\"SelfFinancing\"<>0)",
        true);
    window.Procedure();
}

// Starts from bonds with a voucher and narrows by mode: "3" keeps those with a receipt number, for
// voiding the receipt, and "4" those without, for voiding the disbursement. Another mode adds no
// condition.
void MP_ListBondToVoid(const std::string& mode) {
    std::string filter = "isnull(CAO.\"CATRSys\",0) <> 0";
    if (mode == "3") filter += " and isnull(CAO.\"BankReceiptNo\",'') <> ''";
    if (mode == "4") filter += " and isnull(CAO.\"BankReceiptNo\",'') = ''";
    cb::bonds::BondPickList window("MP_ListBondToVoid", "telbu$telbu267", filter, true);
    window.Procedure();
}

namespace cb {
// Registers the four dialogs under their procedure names. The pick lists are left out: they take a
// date or mode and are opened from PickBond.
void RegisterBondWindows() {
    RegisterListWindow("MP_BondBankOut", MP_BondBankOut);
    RegisterListWindow("MP_BondBankIn", MP_BondBankIn);
    RegisterListWindow("MP_VoidBondBankOut", MP_VoidBondBankOut);
    RegisterListWindow("MP_VoidBondBankIn", MP_VoidBondBankIn);
}
}  // namespace cb
