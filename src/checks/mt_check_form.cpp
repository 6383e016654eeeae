// MT_CheckForm: its slot values and its own rules: the opening by the voucher's kind, the
// number fields, the amounts in the reporting currencies, the drawee bank, the OK steps, the
// delete guard and the fresh read of the voucher inside the row's write.
#include "checks/mt_check_form.h"

#include <memory>
#include <optional>
#include <string>

#include "checks/check_model.h"
#include "checks/mt_list_check.h"
#include "common/amount_picture.h"
#include "common/templates/record_form.h"
#include "lists/mt_list_customer.h"
#include "lists/mt_list_supplier.h"
#include "master/mm_bank.h"
#include "master/mm_check_book.h"
#include "platform/bruma/carrier.h"
#include "platform/bruma/expression.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/settings.h"
#include "platform/bruma/tables/ap.h"
#include "platform/bruma/tables/ar.h"
#include "platform/bruma/tables/ca_accounts.h"
#include "platform/bruma/tables/ca_banks.h"
#include "platform/bruma/tables/ca_checks.h"
#include "platform/bruma/tables/ca_contra.h"
#include "platform/bruma/tables/ca_types.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/bruma/tables/dummytotals.h"
#include "platform/bruma/tables/gl.h"
#include "platform/bruma/tables/qy_periods.h"
#include "platform/db/quote.h"
#include "platform/runtime/event.h"
#include "platform/runtime/message.h"
#include "platform/runtime/text.h"
#include "vouchers/voucher_queries.h"

namespace {

using cb::Clip;
using cb::ClipCopy;
using cb::Icon;
using cb::Trim;
using cb::bruma::DeleteRecord;
using cb::bruma::InsertRecord;
using cb::bruma::SqlReaction;
using cb::db::SqlInt;
using cb::db::SqlText;
using namespace cb::checks;

// Enters, shows, changes or deletes one check row of a voucher line. The row lives in the shared
// CAC4 buffer, with the line in CAT2 and the voucher in CAT4. The voucher's kind gives the row's
// TransID, and the flags read for that TransID into CAC decide whether the number is new, comes
// from the check book or names a check on record. CheckBefore tests each field as it is accepted,
// React fills the fields that depend on it, and OkSteps goes through the whole row again on OK.
// WriteAlongside then has the last word, since it reads the voucher again within the write. This
// level is what the steps return to stop.
constexpr int kRefuse = cb::bruma::kLevelNotify;

// Kept outside the form so that it survives from one opening to the next; each thread has its own.
thread_local CACHECKDTL_Record check_history;

std::string Kind() {
    // Trimmed because the kind is compared with one-character texts throughout the form.
    return std::string(Trim(CAT4.DocType.str()));
}

// The voucher of the row, read again: approved or with its approval begun, posted, void.
struct VoucherState {
    // Stays false when the voucher does not exist, which the callers refuse just as they do a
    // locked one.
    bool found = false;
    bool approved = false;  // Approved 1 or its approval has begun
    bool posted = false;
    bool void_ = false;
};
std::optional<VoucherState> ReadVoucher() {
    // The one number of the answer arrives in DUM.IntSlot, so it has to be taken from there before
    // another question uses the same slot.
    cb::bruma::SqlCarrierView view(cb::bruma::kSlotInt, 0, SqlReaction::Untitled);
    const std::string key =
        "SiteID=" + SqlText(Clip(CAC4.SiteID.str())) + " and CATRSys=" + SqlInt(CAC4.CATRSys);
    if (view.Run("select isnull(Approved,0) * 1 + isnull(Posted,0) * 2 + isnull(Void_,0) * 4 + "
                 "(select count(*) from DBA.CATRHdrApproval a where a.SiteID=h.SiteID and "
                 "a.CATRSys=h.CATRSys and a.Approved=1) * 8 + 16 from DBA.CATRHdr h where " +
                     key,
                 SqlReaction::Untitled) != 0) {
        return std::nullopt;
    }
    VoucherState state;
    // The end of the rows without an error means there is no such voucher and gives the empty
    // state; an error gives no value, so the two are not confused.
    if (view.Next() != 0) return view.ErrorCode() == 0 ? std::optional(state) : std::nullopt;
    const std::int64_t flags = DUM.IntSlot;
    state.found = (flags & 16) != 0;
    state.approved = (flags & 1) != 0 || (flags & ~std::int64_t{31}) != 0;
    state.posted = (flags & 2) != 0;
    state.void_ = (flags & 4) != 0;
    return state;
}

// One pending-check test for every path that takes an existing check: the check must not
// wait in a voucher that is not approved and not void (an empty Approved counts as not
// approved), the row being entered left out. nullopt: the question failed.
std::optional<bool> CheckPending(const std::string& number) {
    // The row is left out by the key of its line, so other rows of this same line do not count as
    // another voucher waiting.
    const auto found = cb::vouchers::AskNumber(
        "Select 1 where exists(select * from DBA.CaChecks a join DBA.CACheckDtl b on "
        "a.ChkNo=b.ChkNo join DBA.CATrDtl c on b.SiteID=c.SiteID And b.CATRSys=c.CATRSys And "
        "b.CA_DetSys=c.CA_DetSys join DBA.CATRHdr d on c.SiteID=d.SiteID And c.CATRSys=d.CATRSys "
        "where a.ChkNo=" +
            SqlText(number) +
            " And isnull(d.Approved,0) <> 1 and isnull(d.Void_,0) = 0 and not(b.SiteID=" +
            SqlText(Clip(CAC4.SiteID.str())) + " and b.CATRSys=" + SqlInt(CAC4.CATRSys) +
            " and b.CA_Detsys=" + SqlInt(CAC4.CA_DetSys) + "))",
        SqlReaction::Untitled);
    // Callers must tell this from false: each of them refuses when the question failed.
    if (!found) return std::nullopt;
    return *found == 1;
}

// The rate of the check currency to currency 1 in the voucher's period, when it has one.
std::optional<double> CheckCurrencyRate(const std::string& currency) {
    // Currency 1 against itself still uses a rate stored for the period, and falls back to 1 when
    // there is none, so a check in currency 1 always has a rate.
    if (cb::TextEquals(Clip(currency), Clip(GLO.CCY1.str()))) {
        QYX4.XRPeriod = CAT4.XRPeriod;
        QYX4.Ccy1 = GLO.CCY1.str();
        QYX4.Ccy2 = currency;
        if (Access::QYXRATE.GetByKey(QYXRATE_Record::KEY1) == 0) return QYX4.Rate;
        return 1.0;
    }
    QYX4.XRPeriod = CAT4.XRPeriod;
    QYX4.Ccy1 = GLO.CCY1.str();
    QYX4.Ccy2 = currency;
    // For another currency there is no sensible fallback; no value is returned and Convert then
    // works with 0.
    if (Access::QYXRATE.GetByKey(QYXRATE_Record::KEY1) != 0) return std::nullopt;
    return QYX4.Rate;
}

void Warn(const std::string& text, Icon icon) {
    cb::Message(text, "Warning", icon);
}

// One object serves one opening. The working copies it holds are bound to the screen and must be
// carried to and from CAC4 by the methods below.
class CheckForm : public cb::templates::RecordForm {
  public:
    CheckForm() : RecordForm("MT_CheckForm", "telbu$telbu039") {
        PrimaryFile = &Access::CACHECKDTL;
        PrimaryTable = &Relate::CACHECKDTL;
        OpenedTables = {&Relate::CACHECKDTL,     &Relate::CACHECKS,    &Relate::CACHKTRTYPE,
                        &Relate::CATRHDR,        &Relate::CATRDTL,     &Relate::CACONTRAACCLIST,
                        &Relate::CACASHACCOUNTS, &Relate::GLCOA,       &Relate::CABANKS,
                        &Relate::ARCUSTOMER,     &Relate::APSUPPLIER,  &Relate::QYXRATE,
                        &Relate::QYCURRENCY,     &Relate::DUMMYTOTALS, &Relate::CA_CHECKBOOK};
        Caption.view = "View Record";
        Caption.insert = "New Check Detail";
        Caption.change = "Changing a Check Detail";
        // The history works by column number, so each control is tied to its column by name, and a
        // reordered table does not mix them up.
        SetHistory(CAC4, check_history,
                   {{"?CAC4:ACCOUNTNO", Column("AccountNo")},
                    {"?CAC4:CHKNO", Column("ChkNo")},
                    {"?CAC4:DATE_EFFECTIVE", Column("Date_Effective")},
                    {"?CAC4:AMOUNT", Column("Amount")},
                    {"?CAC4:CUSTOMERID", Column("CustomerID")},
                    {"?CAC4:SUPPLIERID", Column("SupplierID")},
                    {"?CAC4:REMARKS", Column("Remarks")}});
        Lookups = {
            {5, [] { MT_ListCustomer(); }, "?CAC4:CUSTOMERID", "ARC7:CustID", &Access::ARCUSTOMER,
             &ARCUSTOMER_Record::KEY1, false, 0, "?LOOKUP_CUS", false},
            {6, [] { MT_ListSupplier(); }, "?CAC4:SUPPLIERID", "APS4:SuppID", &Access::APSUPPLIER,
             &APSUPPLIER_Record::KEY1, false, 0, "?LOOKUP_SUP", false},
        };
        // Choosing an account writes its COAID to the row, and choosing a currency writes its
        // code. The account list reads GLCOA along with each row because its filter tests the
        // entity there; Loc:EntityID is no table field but the name bound in EarlySetup.
        DropLists = {{"?BANKACCSTR",
                      &Relate::CACASHACCOUNTS,
                      &CACASHACCOUNTS_Record::FK_CACASHACCOUNTS_REF_GLCOA,
                      "",
                      "CAC3:CB_=2 AND GLC7:EntityID=Loc:EntityID",
                      {"CAC3:BankDescription"},
                      {{"CAC3:COAID", "CAC4:BankCOAID"}},
                      {{&Access::GLCOA, &GLCOA_Record::KEY1, "CAC3:COAID"}}},
                     {"?LOC:CURRENCYID",
                      &Relate::QYCURRENCY,
                      &QYCURRENCY_Record::KEY1,
                      "",
                      "",
                      {"QYC:CurrencyID"},
                      {{"QYC:CurrencyID", "CAC4:CurrencyID"}}}};
    }

  protected:
    static int Column(const char* name) {
        const auto& columns = CACHECKDTL_Record::Decl().columns;
        // Counts from 1, so the first column gives 1, and 0 is left to mean that there is no
        // column of that name.
        for (std::size_t i = 0; i < columns.size(); ++i)
            if (columns[i].name == name) return static_cast<int>(i + 1);
        return 0;
    }

    void BindLocals(cb::WindowBindings& b) override {
        b.Bind("LOC:STATUS", status_);
        b.Bind("DESCRSTR", descr_, 25);
        b.Bind("BANKACCSTR", bank_account_, 40);
        b.Bind("LOC:BANKIDFROMCABANKS", bank_from_banks_, 10);
        b.Bind("LOC:BANKIDFROMCUSTBANK", bank_from_customer_, 10);
        b.Bind("LOC:CUSTBANKNO", customer_bank_no_);
        b.Bind("BANKIDSTR", bank_text_, 40);
        b.Bind("NEWGIRO", new_giro_, 15);
        b.Bind("NEWCHECKBOOK", new_check_book_, 15);
        b.Bind("LOC:CURRENCYID", currency_, 3);
    }

    // The entity of the voucher's type names the bank accounts offered; it is bound by name
    // before the drop list reads its filter.
    void EarlySetup() override {
        // The entity is reached through the account of the voucher's type: the type gives the
        // COAID, and that account gives the entity.
        const auto entity = cb::bruma::QY_STRINGLOOKUP(
            "b.EntityID from DBA.CATRType as a,DBA.GLCOA as b where a.TRType=" +
            SqlText(Clip(CAT4.TrType.str())) + " and a.COAID=b.COAID");
        entity_ = ClipCopy(entity);
        // Held as a member so that the name stays bound as long as the form may read the list
        // again.
        entity_name_ = std::make_unique<cb::bruma::BoundName>("Loc:EntityID", cb::Value(entity_));
    }

    void PrimeFields() override {
        CAC4.Date_Issued = CAT4.TrDate;
        RecordForm::PrimeFields();
    }

    int PrimeUpdate() override {
        // Only a delete has its own steps here; the other requests go straight to the template.
        if (Request != DeleteRecord) return RecordForm::PrimeUpdate();
        const int answer =
            cb::Message("Are you sure you want to delete the highlighted record?", "Confirm Delete",
                        Icon::Question, cb::kButtonYes | cb::kButtonNo, cb::kButtonNo);
        // The voucher is read after the answer and not before, so the time spent at the question
        // does not make its state stale. No is the default button.
        if (answer != cb::kButtonYes) return kRefuse;
        // A voucher that cannot be read is not one to delete from.
        const auto voucher = ReadVoucher();
        if (!voucher) return kRefuse;
        // The posted flag is tested only for a delete; a missing voucher is refused with the same
        // message.
        if (!voucher->found || voucher->approved || voucher->posted || voucher->void_) {
            Warn("Cannot delete detail from approved transaction.", Icon::Stop);
            return kRefuse;
        }
        // The user has already confirmed above, hence the automatic delete.
        DeleteAction = cb::bruma::kDeleteAuto;
        return RecordForm::PrimeUpdate();
    }

    void OwnSetup() override {
        cb::Window& w = *window();
        // Common: the row belongs to the line and the voucher's entity.
        CAC4.SiteID = CAT2.SiteID.str();
        // Taken from the line on every request, so a row cannot be written under another line's
        // key.
        CAC4.CATRSys = CAT2.CATRSys;
        CAC4.CA_DetSys = CAT2.CA_DetSys;
        if (Request == InsertRecord) CAC4.EntityID = CAT4.EntityID.str();
        new_giro_.clear();
        new_check_book_.clear();
        check_rate_.reset();
        const std::string kind = Kind();
        if (Request == InsertRecord) {
            CAC4.BankID = "";
            // The currency is held twice, as the text on the screen and in the row; wherever one
            // is set the other has to follow.
            currency_ = ClipCopy(CAT2.CurrencyID.str());
            CAC4.CurrencyID = currency_;
            status_ = 0;
            // Must come before NumberFields, which reads the kind's flags by this value. Kind 7
            // starts with the choice that status 1 stands for, matching the status set further
            // down.
            CAC4.TransID = KindForNewRow(kind, kind == "7");
            // These kinds start from the voucher's date, which the user may still change.
            if (kind == "5" || kind == "8") CAC4.Date_Effective = CAT4.TrDate;
            // These kinds take a check on record, and AcceptExistingCheck copies its currency,
            // amount and date, so they are not typed here.
            if (kind == "6" || kind == "7") {
                for (const char* c : {"?LOC:CURRENCYID", "?CAC4:AMOUNT", "?CAC4:DATE_EFFECTIVE"})
                    w.Disable(c);
            }
            if (kind == "7") {
                w.Unhide("?LOC:STATUS");
                status_ = 1;
            }
            // For an issued check, React fills the currency and the bank from the chosen bank
            // account, so neither is entered by hand.
            if (kind == "8") {
                w.Disable("?LOC:CURRENCYID");
                w.Disable("?LOC:BANKIDFROMCABANKS");
                w.Disable("?CALLLOOKUP");
            }
            NumberFields();
            // Only a new row takes the line's partner; the other branch passes false so that the
            // partner stored with the row is kept.
            Partner(true);
        } else {
            currency_ = ClipCopy(CAC4.CurrencyID.str());
            // The number of a stored row is fixed, because it is what ties the row to its check.
            w.SetReadOnly(Control("?CAC4:CHKNO"), true);
            w.Disable("?BANKACCSTR");
            w.Hide("?LOOKUPGIRO");
            // Has to run before the flag is tested, since CAC may still hold the kind of an
            // earlier row.
            ReadKind();
            // The amount and currency of a check on record belong to that check and not to this
            // row.
            if (CAC.ExistingCheck_ == 1) {
                w.Disable("?LOC:CURRENCYID");
                w.Disable("?CAC4:AMOUNT");
            }
            Partner(false);
            if (kind == "6" || kind == "7") w.Disable("?CAC4:DATE_EFFECTIVE");
            if (kind == "8") {
                w.Disable("?LOC:CURRENCYID");
                w.Disable("?LOC:BANKIDFROMCABANKS");
                w.Disable("?CALLLOOKUP");
            }
        }
        // The tail.
        w.SetText(Control("?CAC4:BANKCOAID:PROMPT"),
                  CAC4.TransID == kReceive ? "Bank Account to Deposit to:"
                  : CAC4.TransID == kIssue ? "Bank Account to Issue from:"
                                           : "Bank to Deposit to:");
        w.SetPicture("?CAC4:AMOUNT", cb::AmountPicture());
        // The screen's copy of the bank is filled from the row here, after the row has its bank
        // and before the lock below looks at any field.
        bank_from_banks_ = ClipCopy(CAC4.BankID.str());
        BankText();
        // An account number of 0 means none was chosen and gives an empty text without a read.
        CAC3.COAID = CAC4.BankCOAID;
        bank_account_ =
            CAC4.BankCOAID != 0 && Access::CACASHACCOUNTS.GetByKey(CACASHACCOUNTS_Record::KEY1) == 0
                ? ClipCopy(CAC3.BankDescription.str())
                : std::string();
        const auto voucher = ReadVoucher();
        // A voucher that could not be read counts as locked.
        const bool voucher_locked = !voucher || voucher->approved;
        // Only an existing row loses its OK button here. A new row keeps it, and WriteAlongside is
        // what refuses the write.
        if (Request != InsertRecord && voucher_locked) w.Disable(Control(OkButton));
        // The range relies on the order of the TransID values from kCancelReceived to
        // kReReceiveRejected. Existing rows of those kinds have their fields closed even on an
        // open voucher, while their OK button stays unless the voucher is locked.
        if (voucher_locked || (CAC4.TransID >= kCancelReceived &&
                               CAC4.TransID <= kReReceiveRejected && Request != InsertRecord)) {
            for (const char* c :
                 {"?CAC4:CHKNO", "?BANKIDSTR", "?BANKACCSTR", "?LOC:CURRENCYID",
                  "?CAC4:DATE_EFFECTIVE", "?CAC4:AMOUNT", "?CAC4:CUSTOMERID", "?CAC4:SUPPLIERID",
                  "?CAC4:REMARKS", "?LOC:BANKIDFROMCABANKS", "?CALLLOOKUP",
                  "?LOC:BANKIDFROMCUSTBANK", "?LOC:CUSTBANKNO", "?CALLLOOKUP:2"})
                w.Disable(c);
        }
        w.Display();
    }

    std::optional<int> CheckBefore(int field) override {
        // A level returned from here ends the handling of the field; no value lets the template
        // carry on with it. Refusals put the cursor back on the field.
        cb::Window& w = *window();
        if (field == Control(OkButton) && !ViewMode()) {
            // Takes the values on the screen into the bound variables first, otherwise the steps
            // would test what was there before the last typing.
            Update();
            return OkSteps();
        }
        // The two number fields are told apart by the same test taken both ways, so only one of
        // them is ever accepted for a given row.
        if (field == Control("?NEWGIRO") && Request == InsertRecord && !CheckBookInUse()) {
            if (!AcceptNewNumber()) {
                w.Select(field);
                return kRefuse;
            }
        } else if (field == Control("?NEWCHECKBOOK") && Request == InsertRecord &&
                   CheckBookInUse()) {
            if (!AcceptCheckBookNumber()) {
                w.Select(field);
                return kRefuse;
            }
        } else if (field == Control("?LOOKUPCHECKBOOK")) {
            Update();
            // The list is opened on the chosen account and placed at the number typed so far.
            CCB.COAID = CAC4.BankCOAID;
            CCB.ChkNo = new_check_book_;
            const std::string account = std::to_string(CAC4.BankCOAID);
            if (CallLookup(cb::bruma::SelectRecord, [account] { MM_CheckBook(account); }) ==
                cb::bruma::RequestCompleted) {
                // The picked number is only shown here. It is tested when the field is accepted,
                // or by OkSteps at the latest.
                new_check_book_ = ClipCopy(CCB.ChkNo.str());
            }
            Reset(1);
            w.Display();
            return cb::bruma::kLevelBenign;
        } else if (field == Control("?CAC4:CHKNO") && Request == InsertRecord &&
                   CAC.ExistingCheck_ == 1) {
            if (!AcceptExistingCheck()) {
                // Shown again before the refusal, because the failed test may have emptied the
                // number.
                w.Display();
                w.Select(field);
                return kRefuse;
            }
            w.Display();
        } else if (field == Control("?LOOKUPGIRO")) {
            CAC2.ChkNo = CAC4.ChkNo.str();
            if (CallLookup(cb::bruma::SelectRecord, [this] { MT_ListCheck(status_); }) ==
                cb::bruma::RequestCompleted) {
                CAC4.ChkNo = CAC2.ChkNo.str();
                w.Display();
                // A picked number is sent through the same event as a typed one, so it meets the
                // same tests and its data is copied in one place.
                w.Post(cb::kEventAccepted, Control("?CAC4:CHKNO"));
            }
            return cb::bruma::kLevelBenign;
        } else if (field == Control("?LOC:STATUS") && Kind() == "7" && Request == InsertRecord) {
            Update();
            // Switching the status changes the row's kind, so the flags are read again and the
            // number fields follow before the window is shown.
            CAC4.TransID = KindForNewRow("7", status_ == 1);
            NumberFields();
            w.Display();
        } else if (field == Control("?LOC:BANKIDFROMCABANKS") && !AcceptAll()) {
            Update();
            // Left out of the pass that accepts all fields, because OkSteps tests the bank itself
            // and in a different way.
            if (!DraweeBank(false)) {
                w.Select(field);
                return kRefuse;
            }
            w.Display();
        } else if (field == Control("?CALLLOOKUP")) {
            Update();
            CAB.BankID = bank_from_banks_;
            if (CallLookup(cb::bruma::SelectRecord, [] { MM_Bank(); }) ==
                cb::bruma::RequestCompleted) {
                bank_from_banks_ = ClipCopy(CAB.BankID.str());
                CAC4.BankID = bank_from_banks_;
                w.Display();
                // Posting the event lets the picked bank be looked up and described just as a
                // typed one is.
                w.Post(cb::kEventAccepted, Control("?LOC:BANKIDFROMCABANKS"));
            }
            return cb::bruma::kLevelBenign;
        }
        return std::nullopt;
    }

    int React(int field) override {
        cb::Window& w = *window();
        // Only new checks are converted as they are typed; a check on record was converted when it
        // was accepted.
        if ((field == Control("?CAC4:AMOUNT") || field == Control("?LOC:CURRENCYID")) &&
            CAC.NewNumber_ == 1) {
            Update();
            Convert();
            w.Display();
        } else if (field == Control("?BANKACCSTR") && CAC4.TransID == kIssue) {
            // For an issued check the account decides both the currency and the drawee bank, so
            // both are replaced on each choice. An account missing from either table leaves the
            // values that table would give.
            GLC7.COAID = CAC4.BankCOAID;
            if (Access::GLCOA.GetByKey(GLCOA_Record::KEY1) == 0) {
                currency_ = ClipCopy(GLC7.CurrencyID.str());
                CAC4.CurrencyID = currency_;
            }
            CAC3.COAID = CAC4.BankCOAID;
            if (Access::CACASHACCOUNTS.GetByKey(CACASHACCOUNTS_Record::KEY1) == 0) {
                bank_from_banks_ = ClipCopy(CAC3.BankID.str());
                SetDraweeBank();
            }
            // A number of another account's book no longer applies.
            if (!AcceptAll() && CheckBookInUse()) new_check_book_.clear();
            w.Display();
        }
        return cb::bruma::kLevelBenign;
    }

    // The row goes into a voucher read again inside the row's own transaction: one approved
    // or taken into approval since the form looked is refused, and nothing is stored.
    int WriteAlongside(int request) override {
        // Zero lets the write go on. A delete is not tested here because PrimeUpdate has read the
        // voucher for it.
        if (request != InsertRecord && request != cb::bruma::ChangeRecord) return 0;
        const auto voucher = ReadVoucher();
        // No message of its own: the failed question has already been reported.
        if (!voucher) return kRefuse;
        if (!voucher->found || voucher->approved || voucher->void_) {
            Warn("Access Denied!|Cannot change because check has been approved.", Icon::Stop);
            return kRefuse;
        }
        return 0;
    }

  private:
    void ReadKind() {
        CAC.TransID = CAC4.TransID;
        // An unknown kind clears the flags, so that the row does not take over the number rules of
        // a kind read before.
        if (Access::CACHKTRTYPE.GetByKey(CACHKTRTYPE_Record::KEY1) != 0) CAC.Clear();
        descr_ = ClipCopy(CAC.DescriptionEng.str());
    }

    // Which of the number fields the row's kind asks for.
    void NumberFields() {
        cb::Window& w = *window();
        ReadKind();
        // The check book is asked about first, because a kind with new numbers meets both of the
        // first two conditions when the book is in use.
        if (CAC.NewNumber_ == 1 && CheckBookInUse()) {
            w.Unhide("?NEWCHECKBOOK");
            w.Unhide("?LOOKUPCHECKBOOK");
            w.Hide("?NEWGIRO");
            w.Hide("?CAC4:CHKNO");
            w.Hide("?LOOKUPGIRO");
            w.Select("?NEWCHECKBOOK");
        } else if (CAC.NewNumber_ == 1) {
            w.Unhide("?NEWGIRO");
            w.Hide("?NEWCHECKBOOK");
            w.Hide("?LOOKUPCHECKBOOK");
            w.Hide("?CAC4:CHKNO");
            w.Hide("?LOOKUPGIRO");
            w.Select("?NEWGIRO");
        } else if (CAC.ExistingCheck_ == 1) {
            w.Unhide("?CAC4:CHKNO");
            w.Unhide("?LOOKUPGIRO");
            w.Hide("?NEWGIRO");
            w.Hide("?NEWCHECKBOOK");
            w.Hide("?LOOKUPCHECKBOOK");
            // The currency comes with the check once its number is accepted, so it can be seen but
            // not typed.
            w.SetReadOnly(Control("?LOC:CURRENCYID"), true);
        }
    }

    // The partner fields by the line's contra list; a new row takes the line's partner.
    void Partner(bool copy) {
        cb::Window& w = *window();
        CAC5.ListID = CAT2.ListID.str();
        // A line without a contra list counts as 0, which hides both partners.
        const int conn =
            Access::CACONTRAACCLIST.GetByKey(CACONTRAACCLIST_Record::KEY1) == 0 ? CAC5.ConnType : 0;
        // 1 shows the supplier, 2 the customer and 4 both; any other value shows neither.
        const bool customer = conn == 2 || conn == 4;
        const bool supplier = conn == 1 || conn == 4;
        for (const char* c : {"?CAC4:CUSTOMERID", "?CAC4:CUSTOMERID:Prompt", "?LOOKUP_CUS"})
            customer ? w.Unhide(c) : w.Hide(c);
        for (const char* c : {"?CAC4:SUPPLIERID", "?CAC4:SUPPLIERID:Prompt", "?LOOKUP_SUP"})
            supplier ? w.Unhide(c) : w.Hide(c);
        if (!copy) return;
        // With 4 nothing is copied, since the line does not say which of the two partners the
        // check belongs to.
        if (conn == 1) {
            CAC4.SupplierID = CAT2.SupplierID.str();
            APS4.SuppID = CAT2.SupplierID.str();
            // The name becomes the remark, cut to its first 50 characters; a partner not found
            // leaves the remark as it was.
            if (Access::APSUPPLIER.GetByKey(APSUPPLIER_Record::KEY1) == 0)
                CAC4.Remarks = ClipCopy(APS4.SuppName.str()).substr(0, 50);
        } else if (conn == 2) {
            CAC4.CustomerID = CAT2.CustomerID.str();
            ARC7.CustID = CAT2.CustomerID.str();
            if (Access::ARCUSTOMER.GetByKey(ARCUSTOMER_Record::KEY1) == 0)
                CAC4.Remarks = ClipCopy(ARC7.CustName.str()).substr(0, 50);
        }
    }

    void BankText() {
        CAB.BankID = CAC4.BankID.str();
        // The empty bank is tested first, so no record is looked up for it and the text is simply
        // emptied.
        bank_text_ = !ClipCopy(CAC4.BankID.str()).empty() &&
                             Access::CABANKS.GetByKey(CABANKS_Record::KEY1) == 0
                         ? ClipCopy(CAB.Description.str())
                         : std::string();
    }

    // The drawee bank of LOC:BANKIDFROMCABANKS: its description, or everything emptied.
    void SetDraweeBank() {
        // An account number belongs to the bank it was entered for, so changing the bank empties
        // it. DraweeBank puts it back where it should stay.
        CAC4.AccountNo = "";
        CAB.BankID = bank_from_banks_;
        // The row, the screen's copy and the description change together in both branches, so they
        // never name different banks.
        if (!bank_from_banks_.empty() && Access::CABANKS.GetByKey(CABANKS_Record::KEY1) == 0) {
            CAC4.BankID = CAB.BankID.str();
            bank_text_ = ClipCopy(CAB.Description.str());
        } else {
            CAC4.BankID = "";
            bank_from_banks_.clear();
            bank_text_.clear();
        }
    }

    // A typed bank that does not exist opens the bank list; Cancel there empties the bank.
    bool DraweeBank(bool ok_pass) {
        bank_from_banks_ = ClipCopy(bank_from_banks_);
        // An empty bank passes here; OkSteps refuses it separately where the bank group is shown.
        if (bank_from_banks_.empty()) return true;
        CAB.BankID = bank_from_banks_;
        if (Access::CABANKS.GetByKey(CABANKS_Record::KEY1) != 0) {
            // The result is false only when the user leaves the list without a choice; a choice
            // there replaces what was typed.
            if (CallLookup(cb::bruma::SelectRecord, [] { MM_Bank(); }) !=
                cb::bruma::RequestCompleted) {
                CAC4.BankID = "";
                bank_from_banks_.clear();
                bank_text_.clear();
                return false;
            }
            bank_from_banks_ = ClipCopy(CAB.BankID.str());
        }
        // On OK only the bank's code is stored. Running SetDraweeBank then would empty the account
        // number just before the row is written.
        if (!ok_pass) {
            const std::string account = CAC4.AccountNo.str();
            SetDraweeBank();
            CAC4.AccountNo = account;  // the drawer's account stays with a bank picked again
        } else {
            CAC4.BankID = bank_from_banks_;
        }
        return true;
    }

    // A new number: not blank, and not a check on record. It is stored as it was looked up,
    // without leading blanks, so the same number typed again is found as a duplicate.
    bool AcceptNewNumber() {
        Update();
        // For example, a number typed as two blanks and 4711 is looked up and stored as 4711.
        const std::string number(Trim(new_giro_));
        if (number.empty()) {
            cb::Message("Check number cannot be empty.", "Warning", Icon::Information);
            return false;
        }
        CAC2.ChkNo = number;
        // A result of 0 means that the number was found, which here is the failure.
        if (Access::CACHECKS.GetByKey(CACHECKS_Record::KEY1) == 0) {
            cb::Message("Check No is not unique.", "Warning", Icon::Information);
            new_giro_.clear();
            window()->Display();
            return false;
        }
        // Only this line carries the typed number into the row; the screen field holds a copy that
        // is not written by itself.
        CAC4.ChkNo = number;
        return true;
    }

    // Issued checks take their numbers from the bank account's check book, by setting.
    bool CheckBookInUse() const {
        // Depends on the row's current TransID, so it must be asked again after the kind changes.
        // Without the setting the answer is no.
        return CAC4.TransID == kIssue &&
               Trim(cb::bruma::GetConfig("CA_UseCheckBookinIssueCheckTra", "G", "G", "0")) == "1";
    }

    // A number of the chosen bank account's book that is still open, and not a check on
    // record; a number the book does not hold for the account (or holds issued or void) is
    // emptied without a word.
    bool AcceptCheckBookNumber() {
        Update();
        const std::string number(Trim(new_check_book_));
        CCB.COAID = CAC4.BankCOAID;
        CCB.ChkNo = new_check_book_;
        // The tests stand in this order because the status means something only once the book's
        // record has been read, and that read needs a number and an account.
        if (number.empty() || CAC4.BankCOAID == 0 ||
            Access::CA_CHECKBOOK.GetByKey(CA_CHECKBOOK_Record::CA_CHECKBOOK) != 0 ||
            CCB.Status_ != 0) {
            new_check_book_.clear();
            window()->Display();
            return false;
        }
        CAC2.ChkNo = number;
        // Being open in the book is not enough: a check already recorded under the number still
        // refuses it.
        if (Access::CACHECKS.GetByKey(CACHECKS_Record::KEY1) == 0) {
            cb::Message("Check No is not unique.", "Warning", Icon::Information);
            new_check_book_.clear();
            window()->Display();
            return false;
        }
        // Shown in the number field too, so a later field's update keeps it.
        CAC4.ChkNo = new_check_book_;
        window()->Display();
        return true;
    }

    // An existing check typed or picked: on record, effective (unless an issued check is
    // cancelled), still open, and not waiting in another voucher; its data copied.
    bool AcceptExistingCheck() {
        Update();
        const std::string number(Trim(CAC4.ChkNo.str()));
        CAC2.ChkNo = number;
        if (number.empty() || Access::CACHECKS.GetByKey(CACHECKS_Record::KEY1) != 0) {
            // In the pass that accepts all fields no list may open, so an unknown number is just
            // refused.
            if (AcceptAll()) return false;
            CAC2.ChkNo = number;
            if (CallLookup(cb::bruma::SelectRecord, [this] { MT_ListCheck(status_); }) !=
                cb::bruma::RequestCompleted)
                return false;
            // The list leaves the picked number in CAC2, and the whole record is read by it before
            // any of its data is used.
            if (Access::CACHECKS.GetByKey(CACHECKS_Record::KEY1) != 0) return false;
        }
        // Kind 7 with status 0 is the one case in which a check not yet effective may be taken.
        const bool cancel_issued = Kind() == "7" && status_ == 0;
        // For example, a check effective on 20 March is refused and its number emptied on a
        // voucher dated 10 March, while one effective on the 10th passes.
        if (!cancel_issued && CAC2.Date_Effective > CAT4.TrDate) {
            CAC4.ChkNo = "";
            return false;
        }
        // Open: listed by the pick list's own rule.
        const std::string filter = OpenCheckFilter(status_);
        // A typed number never went through the pick list, so the list's condition is put to the
        // database for this one check.
        const auto open = cb::vouchers::AskNumber(
            "select 1 where exists(select 1 from DBA.VBROWSECHECKTRANS vBC where vBC.ChkNo=" +
                SqlText(Clip(CAC2.ChkNo.str())) + " and " + filter + ")",
            SqlReaction::Untitled);
        // A failed question is treated like a check that is not open.
        if (!open || *open != 1) {
            CAC4.ChkNo = "";
            return false;
        }
        const auto pending = CheckPending(ClipCopy(CAC2.ChkNo.str()));
        // Both outcomes refuse, but the message is only for a check that is known to wait; a
        // failed question has reported itself.
        if (!pending || *pending) {
            if (pending)
                Warn("Access Denied!|Cannot process because this check is unapproved.", Icon::Stop);
            return false;
        }
        // Nothing is copied before all tests have passed, so a refused check leaves no amount,
        // bank or partner of its own in the row.
        CAC4.ChkNo = CAC2.ChkNo.str();
        CAC4.EntityID = CAC2.EntityID.str();
        CAC4.CurrencyID = CAC2.CurrencyID.str();
        currency_ = ClipCopy(CAC2.CurrencyID.str());
        CAC4.Remarks = CAC2.Remarks.str();
        CAC4.BankID = CAC2.BankID.str();
        CAC4.CustomerID = CAC2.CustomerID.str();
        CAC4.SupplierID = CAC2.SupplierID.str();
        CAC4.Date_Effective = CAC2.Date_Effective;
        CAC4.Amount = CAC2.Amount;
        CAC4.BankCOAID = CAC2.BankCOAID;
        bank_from_banks_ = ClipCopy(CAC4.BankID.str());
        BankText();
        // Has to follow the copying above, because it reads the row's currency and amount.
        Convert();
        CAC3.COAID = CAC4.BankCOAID;
        if (Access::CACASHACCOUNTS.GetByKey(CACASHACCOUNTS_Record::KEY1) == 0)
            bank_account_ = ClipCopy(CAC3.BankDescription.str());
        return true;
    }

    // The check's amounts in the reporting currencies at the rate of its own currency in
    // the voucher's period; no rate: 0, never the rate of an earlier check.
    void Convert() {
        // The rate is set anew each time, and a failed lookup empties it.
        check_rate_ = CheckCurrencyRate(ClipCopy(CAC4.CurrencyID.str()));
        const auto amounts = ConvertCheck(CAC4.Amount, check_rate_.value_or(0.0), CAT4.XRStdRate);
        // When no result can be given the amounts become zero, so values from an earlier amount or
        // currency do not stay behind.
        CAC4.Amount1 = amounts ? amounts->amount1 : cb::Decimal();
        CAC4.Amount2 = amounts ? amounts->amount2 : cb::Decimal();
    }

    std::optional<int> OkSteps() {
        // The steps run in order and the first that fails ends them, with the cursor on its field
        // where there is one. Several refuse without a message and let the cursor show what is
        // lacking.
        cb::Window& w = *window();
        const std::string kind = Kind();
        // 1.
        if (kind == "8" && CAC4.TransID == kIssue) {
            CAC3.COAID = CAC4.BankCOAID;
            // A missing account and an account without a bank are refused alike, since the drawee
            // bank of an issued check comes from there.
            if (Access::CACASHACCOUNTS.GetByKey(CACASHACCOUNTS_Record::KEY1) != 0 ||
                ClipCopy(CAC3.BankID.str()).empty()) {
                cb::Message("Incomplete Bank ID for this Cash/Bank Account");
                return kRefuse;
            }
        }
        // 2. The effective-date tolerance of a receipt allocated to invoices.
        if (kind == "5" && CAC4.TransID == kReceive &&
            Trim(cb::bruma::GetConfig("CA:OneCheck", "G", "G", "2")) == "2") {
            if (!WithinEffectiveDateTolerance(CAT4.SiteID.str(), CAT4.CATRSys,
                                              CAC4.Date_Effective)) {
                // A date out of tolerance is emptied so that the next test refuses it together
                // with one never entered; the user then has to type a new date.
                CAC4.Date_Effective = cb::Date();
                w.Display();
            }
            if (CAC4.Date_Effective == cb::Date()) {
                w.Select("?CAC4:DATE_EFFECTIVE");
                return kRefuse;
            }
        }
        // 3. The check must not wait in another voucher.
        if ((kind == "6" || kind == "7" || (kind == "5" && CAC4.TransID == kReReceiveRejected))) {
            // Asked again although the number was tested when it was entered, because another
            // voucher may have taken the check since.
            const auto pending = CheckPending(ClipCopy(CAC4.ChkNo.str()));
            if (!pending) return kRefuse;
            if (*pending) {
                Warn("Access Denied!|Cannot process because this check is unapproved.", Icon::Stop);
                return kRefuse;
            }
        }
        // 5.-6.
        if (!w.Hidden("?GROUPCABANKS") && ClipCopy(bank_from_banks_).empty()) {
            // The test applies only while the bank group is shown; where it is hidden an empty
            // bank is accepted.
            cb::Message("\"From Bank\" cannot be empty!", "Warning", Icon::Information);
            w.Select("?LOC:BANKIDFROMCABANKS");
            return kRefuse;
        }
        // This may still open the bank list, and leaving that list without a choice stops the
        // save.
        if (!DraweeBank(true)) return kRefuse;
        // 7.
        if (CAC4.BankCOAID == 0) {
            std::string prompt = w.Text(Control("?CAC4:BANKCOAID:PROMPT"));
            // Takes off the colon at the end, so that "Bank Account to Deposit to:" is quoted
            // without it; an empty prompt has nothing to take off.
            if (!prompt.empty()) prompt.pop_back();
            cb::Message("\"" + prompt + "\" cannot be empty!", "Warning", Icon::Information);
            w.Select("?BANKACCSTR");
            return kRefuse;
        }
        // 8.
        if (Request == InsertRecord) {
            // Number rules apply to new rows only, as the number of a stored row can no longer be
            // changed.
            if (CAC.ExistingCheck_ == 1 && ClipCopy(CAC4.ChkNo.str()).empty()) {
                w.Select("?CAC4:CHKNO");
                return kRefuse;
            }
            if (CAC.NewNumber_ == 1 && CheckBookInUse()) {
                // The number picked through the lookup is taken here at the latest.
                if (Trim(new_check_book_).empty() || !AcceptCheckBookNumber()) {
                    w.Select("?NEWCHECKBOOK");
                    return kRefuse;
                }
            } else if (CAC.NewNumber_ == 1 && Trim(new_giro_).empty()) {
                w.Select("?NEWGIRO");
                return kRefuse;
            }
        }
        // 9.
        if (CAC4.Date_Effective == cb::Date()) {
            // Covers the kinds that the tolerance step above passed over.
            w.Select("?CAC4:DATE_EFFECTIVE");
            return kRefuse;
        }
        // 10.
        if ((CAC4.TransID == kReceive || CAC4.TransID == kIssue) && CAC4.Amount == cb::Decimal()) {
            // A zero amount passes only for kind 5 and only with the setting at 1; an issued check
            // needs an amount whatever the setting says.
            const bool zero_allowed =
                kind == "5" &&
                Trim(cb::bruma::GetConfig("CA_AllowZeroReceiveCheckAmount", "G", "G", "0")) == "1";
            if (!zero_allowed) {
                w.Select("?CAC4:AMOUNT");
                return kRefuse;
            }
        }
        // Done last so that the stored amounts match the final amount and currency. A check on
        // record keeps the conversion made when it was accepted.
        if (CAC.NewNumber_ == 1) Convert();
        return std::nullopt;
    }

    // The choice that kind 7 offers. It selects the row's TransID and is also handed to the pick
    // list and to its filter, so all three have to see the same value.
    std::int64_t status_ = 0;
    std::string descr_;
    std::string bank_account_;
    // What is typed or picked as the drawee bank; it reaches the row through SetDraweeBank or, on
    // OK, through DraweeBank.
    std::string bank_from_banks_;
    std::string bank_from_customer_;
    std::int64_t customer_bank_no_ = 0;
    std::string bank_text_;
    // Stays apart from the row's number until AcceptNewNumber has tested it.
    std::string new_giro_;
    // Like the typed number it is only a candidate, and it is emptied when the book or the checks
    // on record refuse it.
    std::string new_check_book_;
    std::string currency_;
    std::string entity_;
    std::unique_ptr<cb::bruma::BoundName> entity_name_;
    // Empty when the period has no rate for the check's currency.
    std::optional<double> check_rate_;
};

}  // namespace

void MT_CheckForm() {
    // The caller must have the voucher and the line in their buffers, since the setup reads both
    // before the first field is shown.
    CheckForm form;
    form.Procedure();
}
