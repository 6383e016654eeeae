// MS_CashAccountForm: the account form's slot values and its own rules: the account code
// check (fixed currency by kind), the kind and project-financing rules that show the tabs,
// the bank and bank-loan checks of OK, the remaining credit limit, the form set, the bank-loan
// buttons, the collateral list and the exception-log row of a changed credit limit or due date.
#include "master/ms_cash_account_form.h"

#include <optional>
#include <string>
#include <vector>

#include "common/amount_picture.h"
#include "common/templates/record_form.h"
#include "lists/account_pick.h"
#include "master/ms_change_date_cl.h"
#include "master/ms_loan_collateral_form.h"
#include "master/ms_loan_history.h"
#include "master/tqyformset.h"
#include "platform/bruma/carrier.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/settings.h"
#include "platform/bruma/tables/ca_accounts.h"
#include "platform/bruma/tables/ca_banks.h"
#include "platform/bruma/tables/ca_checks.h"
#include "platform/bruma/tables/ca_types.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/bruma/tables/dummytotals.h"
#include "platform/bruma/tables/gl.h"
#include "platform/bruma/tables/qy_periods.h"
#include "platform/bruma/tables/qy_setup.h"
#include "platform/db/cash_routines.h"
#include "platform/db/quote.h"
#include "platform/runtime/message.h"
#include "platform/runtime/picture.h"
#include "platform/runtime/text.h"

namespace cb::cash {

// Builds the log sentence from texts alone. Login AB, code 1101 and a limit going from "100" to
// "250" give "User AB changes Cash Accounts (Code = 1101) CreditLimit : 100 to 250". When all four
// values are empty the result is empty, which WriteAlongside takes as nothing to log.
std::string ExceptionLogText(const LoanChange& c) {
    const bool limit = !c.old_limit.empty() || !c.new_limit.empty();
    // One filled side is enough, so a due date set for the first time or removed is still logged,
    // with the other side left blank.
    const bool due = !c.old_due.empty() || !c.new_due.empty();
    if (!limit && !due) return "";
    std::string text =
        "User " + ClipCopy(c.login) + " changes Cash Accounts (Code = " + ClipCopy(c.code) + ") ";
    if (limit) text += "CreditLimit : " + c.old_limit + " to " + c.new_limit;
    if (limit && due) text += "; ";
    if (due) text += "LoanDueDate : " + c.old_due + " to " + c.new_due;
    return text;
}

}  // namespace cb::cash

namespace {

using cb::Date;
using cb::Decimal;
using cb::bruma::SqlCarrierView;
using cb::bruma::SqlReaction;
using cb::db::SqlAmount;
using cb::db::SqlInt;
using cb::db::SqlText;

constexpr int kRefuse = cb::bruma::kLevelNotify;
// These numbers are the values held in CAC3.CB_ and the row values of the kind list built in
// OwnSetup, so they cannot be renumbered here alone.
enum Kind : std::int16_t { kCash = 1, kBanks = 2, kChecks = 3, kAdvance = 4, kBankLoan = 5 };
// Must match the number given to CAL:Amount in the collateral queue fields; otherwise the amount
// picture lands on another column.
constexpr int kCollateralAmountColumn = 4;  // "Amount" of the collateral list
constexpr const char* kFixedCcy = "Access denied !|Fixed Currency is ticked off.";

// Kept outside the form object, so it outlasts a single opening of the form, with a separate copy
// for each thread.
thread_local CACASHACCOUNTS_Record account_history;

// A null date becomes empty text, which ExceptionLogText reads as no value on that side.
std::string DateText(Date d) {
    return d.IsNull() ? "" : cb::FormatPicture(cb::Value(d), "@d6-");
}

// OwnSetup records the account as opened and shows the tabs its kind calls for. CheckBefore then
// applies the rules field by field: the code sets the account id, and the kind sets the tabs and
// the loan type. At OK, OkChecks repeats the account rules and compares with the opening values.
// It leaves any log text in pending_log_, WriteAlongside writes it with the record, and
// AfterCompletion clears it once stored.
class CashAccountForm : public cb::templates::RecordForm {
  public:
    CashAccountForm() : RecordForm("MS_CashAccountForm", "telbu$MS_CashAccountForm") {
        cb::db::RegisterCashRoutines();
        PrimaryFile = &Access::CACASHACCOUNTS;
        PrimaryTable = &Relate::CACASHACCOUNTS;
        OpenedTables = {&Relate::CABANKS,
                        &Relate::CACASHACCOUNTS,
                        &Relate::CACASHACCOUNTS2,
                        &Relate::CADAILYCASHBALANCE,
                        &Relate::CALOANCOLLATERAL,
                        &Relate::DUMMYTOTALS,
                        &Relate::GLCOA,
                        &Relate::QYCURRENCY,
                        &Relate::QYFORMSET,
                        &Relate::QYPERIOD};
        // Bits 2 and 3 stand for the second and third names. OwnSetup also hides both groups
        // itself whenever the request is not a change.
        RightsSlot = cb::RightsDecl{"MS_CashAccountForm",
                                    "Access|Change Date & CL|History|||||||||||||||||||||||||||||",
                                    {{cb::RightBit(2), "?ChangeGroup", cb::RightEffect::Hide},
                                     {cb::RightBit(3), "?HistoryGroup", cb::RightEffect::Hide}}};
        CancelActionSlot = 2;
        Caption.insert = "New Cash/Bank Account";
        Caption.change = "Change/View Cash/Bank Account";
        SetHistory(CAC3, account_history,
                   {{"?CAC3:Code", 22},
                    {"?CAC3:COAID", 1},
                    {"?CAC3:CB_", 3},
                    {"?CAC3:CF_", 13},
                    {"?CAC3:ProjectFinancing", 14},
                    {"?CAC3:BankDescription", 5},
                    {"?CAC3:BankAddress", 6},
                    {"?CAC3:BankPhoneNo", 7},
                    {"?CAC3:BankFaxNo", 8},
                    {"?CAC3:BankContact", 9},
                    {"?CAC3:BankAccountNo", 10},
                    {"?CAC3:BankAccountType", 11},
                    {"?CAC3:BankAccountHolder", 12},
                    {"?CAC3:CreditLimit", 15},
                    {"?CAC3:LoanType", 16},
                    {"?CAC3:LoanStartDate", 19},
                    {"?CAC3:LoanDueDate", 20},
                    {"?CAC3:CLRemain", 21},
                    {"?CAC3:FormSetID", 23}},
                   734);
        DropLists = {{"?BankDrop",
                      &Relate::CABANKS,
                      &CABANKS_Record::KEY1,
                      "",
                      "",
                      {"CAB:Description"},
                      {{"CAB:BankID", "CAC3:BankID"}}}};
        // The first lookup reads CAC3.CB_ when it is called, so the accounts offered follow the
        // kind chosen at that moment and not the kind at opening.
        Lookups = {
            {1, [] { MM_ListCOAID(CAC3.CB_); }, "?CAC3:Code", "GLC7:Code", &Access::GLCOA,
             &GLCOA_Record::CODE_, false, 0, "?LookupCode", true},
            {2, [] { TQYFORMSET(); }, "?CAC3:FormSetID", "QYFS:FormSetID", nullptr, nullptr, false,
             0, "?LookupFormSet", true},
            {3, {}, "?CAC3:COAID", "", nullptr, nullptr, false, 1, "", false},
        };
        // No where clause is given here because the account is not known until the form opens;
        // OwnSetup adds it.
        cb::templates::ListSlots collateral;
        collateral.name = "SQL7";
        collateral.prefix = "CAL";
        collateral.select_fields = {
            {"CAL:COAID", "CAL:CALoanCollateral"},
            {"CAL:No_"},
            {"CAL:Type_"},
            {"CAL:Amount"},
            {"CAL:Expired"},
            {"CAL:Remarks"},
            {"CAL:CurrencyID"},
            {"CAL:Remarks2"},
        };
        collateral.queue_fields = {{1, "CAL:No_"},      {2, "CAL:Type_"},   {3, "CAL:CurrencyID"},
                                   {4, "CAL:Amount"},   {5, "CAL:Expired"}, {6, "CAL:Remarks"},
                                   {7, "CAL:Remarks2"}, {0, "CAL:COAID"}};
        collateral.update_form = MS_LoanCollateralForm;
        collateral.list = "?LIST7";
        collateral.insert = "?Insert7";
        collateral.change = "?Change7";
        collateral.del = "?Delete7";
        // OwnSetup reaches this list as EmbeddedLists[0], so a list pushed before it would receive
        // the collateral filter instead.
        EmbeddedLists.push_back({collateral, nullptr});
    }

  protected:
    void BindLocals(cb::WindowBindings& bindings) override {
        bindings.Bind("LOC:Bank", bank_shown_, 40);
    }

    // The kind is set after the base class has primed the record, so a new account starts as cash
    // whatever the base put there.
    void PrimeFields() override {
        RecordForm::PrimeFields();
        CAC3.CB_ = kCash;
    }

    void OwnSetup() override {
        cb::Window& w = *window();
        // Only the value 1 turns project financing on; atoi makes 0 of text that does not start
        // with a number.
        use_pf_ = std::atoi(cb::bruma::GetConfig("UsePF_and_InvSch", "G", "G", "0").c_str());
        amount_picture_ = cb::AmountPicture();
        for (const char* c : {"?CAC3:CreditLimit", "?CAC3:CLRemain"})
            w.SetPicture(Control(c), amount_picture_);
        w.SetColumnPicture(Control("?LIST7"), kCollateralAmountColumn, amount_picture_);
        // Taken before any code check can move CAC3.COAID. The collateral filter and the key check
        // in OkChecks both rely on this first value.
        coaid_at_open_ = CAC3.COAID;
        // Without project financing the list offers four kinds and leaves out the bank loan, kind
        // 5. The rows are handed over by address, which is why they are a member and not a local.
        if (use_pf_ != 1) {
            kinds_ = {{{cb::ListCell{"Cash"}}, "1"},
                      {{cb::ListCell{"Banks"}}, "2"},
                      {{cb::ListCell{"Checks"}}, "3"},
                      {{cb::ListCell{"Advance"}}, "4"}};
            w.SetRows(Control("?CAC3:CB_"), &kinds_);
        }
        // Everything optional is hidden first, so the branches below need only unhide what their
        // kind shows.
        for (const char* c : {"?Tab:2", "?Tab:3", "?Tab:4"}) w.Hide(c);
        ShowProjectFinancing(false);
        if (Request == cb::bruma::ChangeRecord) {
            ReadAccountByCode();
            // Kind and project financing are closed to editing on a stored account, so their rules
            // in CheckBefore serve new accounts.
            w.Disable("?CAC3:CB_");
            w.Disable("?CAC3:ProjectFinancing");
            if (CAC3.CB_ == kBanks) {
                w.Unhide("?Tab:2");
                ShowBank(true);
                if (use_pf_ == 1) {
                    ShowProjectFinancing(true);
                    if (CAC3.ProjectFinancing == 2) EscrowTab();
                }
            } else if (CAC3.CB_ == kBankLoan) {
                ShowBank(false);
                if (use_pf_ == 1) {
                    LoanTabs();
                    // On a stored loan these three are not typed here. A new limit or due date
                    // comes through the ?ChangeDateCL button, and the opening values kept below
                    // let LoanChanged see it.
                    for (const char* c :
                         {"?CAC3:CreditLimit", "?CAC3:LoanStartDate", "?CAC3:LoanDueDate"})
                        w.Disable(c);
                    limit_at_open_ = CAC3.CreditLimit;
                    due_at_open_ = CAC3.LoanDueDate;
                }
            } else {
                ShowBank(false);
                // Kinds other than bank and bank loan carry no project financing, so a value left
                // in the record is reset.
                CAC3.ProjectFinancing = 0;
            }
        } else {
            ShowBank(false);
            w.Hide("?HistoryGroup");
            w.Hide("?ChangeGroup");
            if (Request == cb::bruma::ViewRecord) ReadAccountByCode();
        }
        // For account 42 the filter reads CAL."COAID" =42. It uses the opening id, so it stays on
        // the stored account even if the code is changed later.
        EmbeddedLists[0].slots.where_clause = "CAL.\"COAID\" =" + SqlInt(coaid_at_open_);
        // Runs after the reads by code and loads GLC7 again by account id, so the ledger fields
        // first shown belong to the stored id.
        RelatedRows();
        w.Display();
    }

    // Loads the rows the record points to: the ledger account by id and the bank by its ID. An id
    // of 0 or a failed read clears GLC7, so no earlier account's name or currency remains on
    // display.
    void RelatedRows() override {
        GLC7.COAID = CAC3.COAID;
        if (CAC3.COAID == 0 || Access::GLCOA.GetByKey(GLCOA_Record::KEY1) != 0) GLC7.Clear();
        CAB.BankID = CAC3.BankID.str();
        // The name is filled only when there is a bank ID and its row is found; a bank ID without
        // a row shows as blank.
        bank_shown_ = (!CAC3.BankID.empty() && Access::CABANKS.GetByKey(CABANKS_Record::KEY1) == 0)
                          ? CAB.Description.str()
                          : "";
    }

    // An empty result lets the field go on, and kRefuse stops it. Rules guarded by AcceptAll run
    // when the field itself is accepted and are skipped in the pass over all fields, so that pass
    // neither switches tabs nor queries the remaining limit again.
    std::optional<int> CheckBefore(int field) override {
        cb::Window& w = *window();
        if (field == Control("?CAC3:Code")) {
            // The code check also runs in the accept-all pass of OK.
            if (!AccountAccepted(true)) return kRefuse;
            // False, because AccountAccepted has just tested the currency; only the tabs and the
            // dependent fields still have to follow the kind.
            if (!AcceptAll()) KindRules(false);
            w.Display();
        } else if (field == Control("?CAC3:CB_") && !AcceptAll()) {
            if (!KindRules(true)) return kRefuse;
            w.Display();
        } else if (field == Control("?CAC3:ProjectFinancing") && !AcceptAll()) {
            ProjectFinancingRule();
            w.Display();
        } else if (field == Control("?CAC3:CreditLimit") && !AcceptAll()) {
            if (!Remaining()) {
                w.Select(field);
                return kRefuse;
            }
            w.Display();
        } else if (field == Control("?CAC3:FormSetID") && !AcceptAll()) {
            QYFS.FormSetID = CAC3.FormSetID.str();
            // The form set is optional: an empty ID passes without a read, and an unknown one is
            // erased and selected again.
            if (!CAC3.FormSetID.empty() &&
                Access::QYFORMSET.GetByKey(QYFORMSET_Record::QYFORMSET) != 0) {
                CAC3.FormSetID = "";
                w.Display();
                w.Select(field);
                return kRefuse;
            }
        } else if (field == Control("?History")) {
            Update();
            MS_LoanHistory();
            Reset();
        } else if (field == Control("?ChangeDateCL")) {
            Update();
            // The login returned by the window is kept only if the record now differs from its
            // opening values. It is the name the log text will carry.
            const std::string login = MS_ChangeDateCL(GLC7.CurrencyID.str());
            Reset();
            if (LoanChanged()) log_login_ = login;
            w.Display();
        } else if (field == Control(OkButton) && !ViewMode()) {
            // In view mode OK skips these checks, as there is nothing to store.
            return OkChecks();
        }
        return std::nullopt;
    }

    // The log row goes in the account's own transaction: a write the database refuses leaves
    // no log row, and a log row the database refuses undoes the account's write.
    int WriteAlongside(int request) override {
        // Only a change is logged, and only when OkChecks prepared a text; inserts, deletes and
        // unchanged loans pass straight through.
        if (request != cb::bruma::ChangeRecord || pending_log_.empty())
            return cb::bruma::kLevelBenign;
        if (cb::bruma::CarrierStatement("NoResultCall DBA.QYInsert_QYExceptionLog(0, " +
                                            SqlText(pending_log_) +
                                            ", 'CA', 'Master', 'Cash Accounts')",
                                        SqlReaction::FileError) != 0) {
            return kRefuse;
        }
        return cb::bruma::kLevelBenign;
    }

    // After a failed store the text stays, which does no harm because the next OK clears and
    // rebuilds it.
    void AfterCompletion(bool stored) override {
        if (stored) pending_log_.clear();
    }

  private:
    // Compares with the opening values and not with the last edit, so a limit moved away and back
    // again counts as unchanged. Those values are recorded only for a stored bank loan with
    // project financing on.
    bool LoanChanged() const {
        return CAC3.CreditLimit != limit_at_open_ ||
               CAC3.LoanDueDate.DayNumber() != due_at_open_.DayNumber();
    }

    void ShowBank(bool on) {
        cb::Window& w = *window();
        for (const char* c : {"?BankDrop:Prompt", "?BankDrop"}) on ? w.Unhide(c) : w.Hide(c);
    }
    void ShowProjectFinancing(bool on) {
        cb::Window& w = *window();
        for (const char* c : {"?CAC3:ProjectFinancing:Prompt", "?CAC3:ProjectFinancing"})
            on ? w.Unhide(c) : w.Hide(c);
    }
    // A bank's escrow: the loan tab with the loan type alone.
    void EscrowTab() {
        cb::Window& w = *window();
        w.Unhide("?Tab:3");
        w.Hide("?NONESCROWGROUP1");
        w.Hide("?NONESCROWGROUP2");
        w.Hide("?Tab:4");
    }
    // Unhides the two groups that EscrowTab hides, since a new account can go from an escrow bank
    // to a bank loan in the same form.
    void LoanTabs() {
        cb::Window& w = *window();
        w.Hide("?Tab:2");
        w.Unhide("?Tab:3");
        w.Unhide("?NONESCROWGROUP1");
        w.Unhide("?NONESCROWGROUP2");
        w.Unhide("?Tab:4");
    }

    // Leaves GLC7 holding either the row of the typed code or nothing, so after a false result no
    // caller can read the previous account's flags. An empty code fails without a database read.
    bool ReadAccountByCode() {
        GLC7.Code = CAC3.Code.str();
        if (CAC3.Code.empty() || Access::GLCOA.GetByKey(GLCOA_Record::CODE_) != 0) {
            GLC7.Clear();
            return false;
        }
        return true;
    }

    // The id is cleared with the code so that the two never name different accounts, and the
    // cursor returns to the code.
    void RefuseAccount() {
        cb::Window& w = *window();
        CAC3.COAID = 0;
        CAC3.Code = "";
        GLC7.LongDesc = "";
        GLC7.CurrencyID = "";
        w.Display();
        w.Select("?CAC3:Code");
    }

    // Checks and advance are left out. AccountAccepted holds checks to the opposite rule and lets
    // an advance account have the flag either way.
    static bool NeedsFixedCurrency(std::int16_t kind) {
        return kind == kCash || kind == kBanks || kind == kBankLoan;
    }

    // The code names a ledger cash or bank account, not blocked, whose fixed-currency flag
    // suits the kind; the account id then follows the code.
    bool AccountAccepted(bool take_id) {
        // The read has to come first, because the other two tests look at the row it loads into
        // GLC7.
        if (!ReadAccountByCode() || GLC7.Blocked != 0 || GLC7.SystemAcc_ != 6) {
            RefuseAccount();
            return false;
        }
        // With FixedCcy 0, kinds 1, 2 and 5 are refused with a message. With FixedCcy 1, kind 3 is
        // refused silently below. Kind 4 passes with both.
        if (GLC7.FixedCcy == 0 && NeedsFixedCurrency(CAC3.CB_)) {
            cb::Message(kFixedCcy, "Warning", cb::Icon::Exclamation);
            RefuseAccount();
            return false;
        }
        if (GLC7.FixedCcy == 1 && CAC3.CB_ == kChecks) {
            RefuseAccount();
            return false;
        }
        // The id is taken only after every refusal is behind. On a stored account it may now
        // differ from coaid_at_open_, which OkChecks looks for.
        if (take_id) CAC3.COAID = GLC7.COAID;
        return true;
    }

    // What the kind shows; `check_account`: a typed kind first re-checks the account's currency.
    bool KindRules(bool check_account) {
        cb::Window& w = *window();
        if (check_account && NeedsFixedCurrency(CAC3.CB_)) {
            // Without a valid code nothing changes yet: the code's check runs these rules again.
            if (!ReadAccountByCode()) return true;
            if (GLC7.FixedCcy == 0) {
                cb::Message(kFixedCcy, "Warning", cb::Icon::Exclamation);
                RefuseAccount();
                return false;
            }
        }
        switch (CAC3.CB_) {
            case kBanks:
                w.Unhide("?Tab:2");
                if (use_pf_ == 1) {
                    ShowProjectFinancing(true);
                    // Lets the tabs and the loan type follow the project-financing value already
                    // in the record, not just a later edit of it.
                    ProjectFinancingRule();
                } else {
                    CAC3.ProjectFinancing = 0;
                    ShowProjectFinancing(false);
                    w.Hide("?Tab:3");
                    w.Hide("?Tab:4");
                }
                ShowBank(true);
                break;
            case kBankLoan:
                CAC3.ProjectFinancing = 0;
                ShowProjectFinancing(false);
                LoanTabs();
                // Collateral rows name the account by its id, and a new account is not stored yet,
                // so the list stays closed until the loan is opened for change.
                if (Request == cb::bruma::InsertRecord) {
                    for (const char* c : {"?LIST7", "?Insert7", "?Change7", "?Delete7"})
                        w.Disable(c);
                }
                CAC3.LoanType = 2;
                ShowBank(false);
                break;
            default:
                for (const char* c : {"?Tab:2", "?Tab:3", "?Tab:4"}) w.Hide(c);
                ShowProjectFinancing(false);
                ShowBank(false);
                CAC3.ProjectFinancing = 0;
                break;
        }
        return true;
    }

    // Works for banks, from KindRules and from an edit of the field itself. A value of 0 hides the
    // loan tabs and resets the loan type; a value of 2 shows the escrow tab and sets loan type 2,
    // replacing whatever was chosen before.
    void ProjectFinancingRule() {
        cb::Window& w = *window();
        if (use_pf_ != 1 || CAC3.ProjectFinancing == 0) {
            w.Hide("?Tab:3");
            w.Hide("?Tab:4");
            CAC3.LoanType = 0;
        } else if (CAC3.ProjectFinancing == 2) {
            EscrowTab();
            CAC3.LoanType = 2;
        }
    }

    // CLRemain from the database for the typed limit. A failed query is shown and refuses
    // what asked for it; the stored remainder is then left as it was.
    bool Remaining() {
        SqlCarrierView view(cb::bruma::kSlotAmount);
        const std::string sql = "select DBA.CA_PFCLRemainMaster(" + SqlInt(CAC3.COAID) + " , " +
                                SqlAmount(CAC3.CreditLimit) + ")";
        if (view.Run(sql, SqlReaction::FileError) != 0) return false;
        // A non-zero result from Next counts as a failure only when an error code comes with it.
        if (view.Next(SqlReaction::FileError) != 0 && view.ErrorCode() != 0) return false;
        CAC3.CLRemain = DUM.AmountSlot;
        return true;
    }

    // The tables whose rows name the account by its key; a changed key would orphan them.
    std::string RowsNamingKey(std::int32_t coaid) {
        struct Named {
            const char* what;
            const char* sql;
        };
        const Named named[] = {
            {"transaction types", "select count(*) from DBA.CATRType where COAID = "},
            {"check books", "select count(*) from DBA.CA_CheckBook where COAID = "},
            {"collateral", "select count(*) from DBA.CALoanCollateral where COAID = "},
            {"vouchers", "select count(*) from DBA.CATRDtl where COAID = "}};
        std::string found;
        for (const Named& n : named) {
            // A fresh view for each count, so every query starts with its own carrier.
            SqlCarrierView view(cb::bruma::kSlotInt);
            if (view.Run(n.sql + SqlInt(coaid), SqlReaction::FileError) != 0) return "the database";
            if (view.Next(SqlReaction::FileError) != 0 && view.ErrorCode() != 0)
                return "the database";
            if (DUM.IntSlot != 0) found += (found.empty() ? "" : ", ") + std::string(n.what);
        }
        return found;
    }

    std::optional<int> OkChecks() {
        cb::Window& w = *window();
        // Emptied first, so that a text prepared by an earlier OK that was then refused cannot be
        // written with this one.
        pending_log_.clear();
        // 1, 2. The account exists and suits the kind's currency rule.
        if (!ReadAccountByCode()) {
            RefuseAccount();
            return kRefuse;
        }
        if (GLC7.FixedCcy == 0 && NeedsFixedCurrency(CAC3.CB_)) {
            cb::Message(kFixedCcy, "Warning", cb::Icon::Exclamation);
            RefuseAccount();
            return kRefuse;
        }
        // 3. A bank needs its name, bank and account number; other kinds keep none of the
        //    eight bank texts, while the bank ID keeps its value.
        if (CAC3.CB_ == kBanks) {
            if (CAC3.BankDescription.empty()) {
                w.Select("?CAC3:BankDescription");
                return kRefuse;
            }
            if (CAC3.BankID.empty()) {
                cb::Message("Please choose a bank.", "Warning", cb::Icon::Exclamation);
                w.Select("?BankDrop");
                return kRefuse;
            }
            if (CAC3.BankAccountNo.empty()) {
                cb::Message("Please insert bank account no.", "Warning", cb::Icon::Exclamation);
                w.Select("?CAC3:BankAccountNo");
                return kRefuse;
            }
        } else {
            CAC3.BankDescription = "";
            CAC3.BankAddress = "";
            CAC3.BankPhoneNo = "";
            CAC3.BankFaxNo = "";
            CAC3.BankContact = "";
            CAC3.BankAccountNo = "";
            CAC3.BankAccountType = "";
            CAC3.BankAccountHolder = "";
            w.Display();  // the accept-all pass takes the screen's values
        }
        // 4. A bank loan's limit and dates.
        if (use_pf_ == 1 && CAC3.CB_ == kBankLoan) {
            // A new loan needs a limit that is not zero, then its remainder, then both dates. The
            // remainder is computed here because the accept-all pass skips the query in
            // CheckBefore.
            if (Request == cb::bruma::InsertRecord) {
                if (CAC3.CreditLimit == Decimal()) {
                    w.Select("?CAC3:CreditLimit");
                    return kRefuse;
                }
                if (!Remaining()) {
                    w.Select("?CAC3:CreditLimit");
                    return kRefuse;
                }
                if (CAC3.LoanStartDate.IsNull()) {
                    w.Select("?CAC3:LoanStartDate");
                    return kRefuse;
                }
                if (CAC3.LoanDueDate.IsNull()) {
                    w.Select("?CAC3:LoanDueDate");
                    return kRefuse;
                }
            } else if (Request == cb::bruma::ChangeRecord && LoanChanged()) {
                // Only the pair that changed is filled in. With just a new limit both due texts
                // stay empty, and ExceptionLogText leaves that half of the sentence out.
                cb::cash::LoanChange change{log_login_, CAC3.Code.str(), "", "", "", ""};
                if (CAC3.CreditLimit != limit_at_open_) {
                    change.old_limit = SqlAmount(limit_at_open_);
                    change.new_limit = SqlAmount(CAC3.CreditLimit);
                }
                if (CAC3.LoanDueDate.DayNumber() != due_at_open_.DayNumber()) {
                    change.old_due = DateText(due_at_open_);
                    change.new_due = DateText(CAC3.LoanDueDate);
                }
                // Only kept here; the row is written in WriteAlongside, inside the account's
                // transaction.
                pending_log_ = cb::cash::ExceptionLogText(change);
            }
        }
        // The key of a stored account does not move from under the rows that name it.
        if (Request == cb::bruma::ChangeRecord && GLC7.COAID != coaid_at_open_) {
            const std::string named = RowsNamingKey(coaid_at_open_);
            if (!named.empty()) {
                cb::Message("The account code cannot change to another ledger account while " +
                                named + " still name this account.",
                            "Warning", cb::Icon::Exclamation);
                // The change is refused after the log text was built, so the text is dropped with
                // it.
                pending_log_.clear();
                w.Select("?CAC3:Code");
                return kRefuse;
            }
        }
        return std::nullopt;
    }

    int use_pf_ = 0;
    // Stands until OwnSetup replaces it with the picture from AmountPicture.
    std::string amount_picture_ = "@n-25.2";
    std::int32_t coaid_at_open_ = 0;
    // This and due_at_open_ keep their default values unless a stored bank loan is opened for
    // change with project financing on.
    Decimal limit_at_open_;
    Date due_at_open_;
    std::string log_login_;
    // Filled by OkChecks, written by WriteAlongside and cleared by AfterCompletion; empty means
    // there is no log row to write.
    std::string pending_log_;
    std::string bank_shown_;
    // The kind control is given the address of this queue, so it has to live as long as the form.
    cb::ListQueue kinds_;
};

}  // namespace

void MS_CashAccountForm() {
    CashAccountForm form;
    form.Procedure();
}
