// MM_CheckBookForm: the number form's slot values and its own rules: the server's date and
// time for a new number, the bank-account code check, the insert checks against the check
// list and the whole book, and the void (its reason, the status read from the database, the
// exception-log row written with the row or neither).
#include "master/mm_check_book_form.h"

#include <optional>
#include <string>

#include "common/templates/record_form.h"
#include "lists/ms_bank_account_select.h"
#include "platform/bruma/carrier.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/tables/ca_accounts.h"
#include "platform/bruma/tables/ca_checks.h"
#include "platform/bruma/tables/dummytotals.h"
#include "platform/bruma/tables/gl.h"
#include "platform/db/quote.h"
#include "platform/runtime/message.h"
#include "platform/runtime/text.h"

namespace {

using cb::ClipCopy;
using cb::bruma::SqlCarrierView;
using cb::bruma::SqlReaction;
using cb::db::SqlInt;
using cb::db::SqlText;

constexpr int kRefuse = cb::bruma::kLevelNotify;
enum CheckBookStatus : std::uint8_t { kOpen = 0, kIssued = 1, kVoid = 2 };
constexpr std::int16_t kBanks = 2;

thread_local CA_CHECKBOOK_Record check_history;

// One number asked of the database; nullopt when the question failed (after the driver's
// message in a "File Error" box): a failed question never lets a check pass.
std::optional<std::int64_t> AskNumber(const std::string& sql) {
    SqlCarrierView view(cb::bruma::kSlotInt);
    if (view.Run(sql, SqlReaction::FileError) != 0) return std::nullopt;
    if (view.Next(SqlReaction::FileError) != 0) {
        if (view.ErrorCode() != 0) return std::nullopt;
        return 0;  // no row: no such number
    }
    return DUM.IntSlot;
}

void Warn(const std::string& text) {
    cb::Message(text, "Warning", cb::Icon::Exclamation);
}

class CheckBookForm : public cb::templates::RecordForm {
  public:
    explicit CheckBookForm(std::uint8_t void_mode)
        : RecordForm("MM_CheckBookForm", "telbu$MM_CheckBookForm"), void_mode_(void_mode) {
        PrimaryFile = &Access::CA_CHECKBOOK;
        PrimaryTable = &Relate::CA_CHECKBOOK;
        OpenedTables = {&Relate::CA_CHECKBOOK, &Relate::CACASHACCOUNTS, &Relate::GLCOA,
                        &Relate::DUMMYTOTALS};
        FirstFieldSlot = 3;
        CancelActionSlot = 2;
        Caption.view = "View Record";
        Caption.insert = "New Check";
        Caption.change = "Changing a Check ";
        SetHistory(CCB, check_history,
                   {{"?CCB:ChkNo", 2},
                    {"?CCB:RegisterDate_DATE", 3},
                    {"?CCB:RegisterDate_TIME", 3},
                    {"?CCB:Remarks", 5}},
                   734);
        Lookups = {{1, [] { MS_BankAccountSelect(); }, "?CAC3:Code", "CAC3:Code",
                    &Access::CACASHACCOUNTS, &CACASHACCOUNTS_Record::FK_Code, false, 0,
                    "?LookupAccount", true}};
    }

  protected:
    void BindLocals(cb::WindowBindings& b) override {
        b.Bind("LOC:BankInfo", bank_info_, 90);
        b.Bind("LOC:Status", status_text_, 10);
    }

    void OwnSetup() override {
        cb::Window& w = *window();
        // 1. The void's reason and texts are hidden.
        for (const char* c : {"?CCB:Remarks", "?CCB:Remarks:Prompt", "?VoidText1", "?VoidText2"})
            w.Hide(c);
        if (Request == cb::bruma::InsertRecord) {
            // 2. A new number is open and registered at the server's date and time.
            CCB.RegisterDate_DATE = cb::bruma::ServerDate();
            CCB.RegisterDate_TIME = cb::bruma::ServerTime();
            CCB.Status_ = kOpen;
            CAC3.Clear();
            bank_info_.clear();
        } else {
            // 3. The number belongs to its account: neither changes here.
            for (const char* c : {"?CAC3:Code", "?LookupAccount", "?CCB:ChkNo"}) w.Disable(c);
            if (CCB.Status_ != kOpen) w.Disable("?CCB:Remarks");
            if (void_mode_ == 1) {
                Access::CA_CHECKBOOK.GetByKey(CA_CHECKBOOK_Record::CA_CHECKBOOK);
                w.Hide("?FieldsGroup");
                for (const char* c :
                     {"?CCB:Remarks", "?CCB:Remarks:Prompt", "?VoidText1", "?VoidText2"})
                    w.Unhide(c);
            }
        }
        // 4. The status, and the reason of a void number, read-only.
        status_text_ = CCB.Status_ == kIssued ? "Issued" : CCB.Status_ == kVoid ? "Void" : "Open";
        if (CCB.Status_ == kVoid) {
            w.Unhide("?CCB:Remarks");
            w.Unhide("?CCB:Remarks:Prompt");
            w.SetReadOnly(Control("?CCB:Remarks"), true);
        }
        RelatedRows();
        w.Display();
    }

    // The account of a number that is kept is read by the number's COAID. A new number's
    // account is the one its code names, in CAC3 as typed or picked.
    void RelatedRows() override {
        if (Request != cb::bruma::InsertRecord) {
            CAC3.COAID = CCB.COAID;
            if (CCB.COAID == 0 || Access::CACASHACCOUNTS.GetByKey(CACASHACCOUNTS_Record::KEY1) != 0)
                CAC3.Clear();
        }
        GLC7.COAID = CAC3.COAID;
        if (CAC3.COAID == 0 || Access::GLCOA.GetByKey(GLCOA_Record::KEY1) != 0) GLC7.Clear();
        bank_info_ = CAC3.BankDescription.empty() ? std::string()
                                                  : ClipCopy(CAC3.BankDescription.str()) + " - " +
                                                        ClipCopy(CAC3.BankAccountNo.str());
    }

    std::optional<int> CheckBefore(int field) override {
        cb::Window& w = *window();
        if (field == Control("?CAC3:Code")) {
            if (AcceptAll()) {
                CCB.COAID = 0;  // the lookup sets it again for a code found or picked
                return std::nullopt;
            }
            if (!BankAccountAccepted()) {
                CAC3.Code = "";
                CCB.COAID = 0;
                bank_info_.clear();
                w.Display();
                w.Select(field);
                return kRefuse;
            }
            CCB.COAID = CAC3.COAID;
            RelatedRows();
            w.Display();
        } else if (field == Control(OkButton) && !ViewMode()) {
            Update();
            if (Request == cb::bruma::InsertRecord) return InsertChecks();
            if (void_mode_ == 1) return VoidChecks();
        }
        return std::nullopt;
    }

    // The accept-all pass: a code found or picked names the number's account.
    int React(int field) override {
        if (field == Control("?CAC3:Code") && AcceptAll()) CCB.COAID = CAC3.COAID;
        return cb::bruma::kLevelBenign;
    }

    // The void's log row goes with the void: if it cannot be written, the void is undone too
    // and the form stays open with the driver's message.
    int WriteAlongside(int request) override {
        if (void_mode_ != 1 || request != cb::bruma::ChangeRecord) return 0;
        const std::string login = ClipCopy(GLO.CURRENTLOGIN.str());
        const std::string text = "User: " + login + " void check No: " + ClipCopy(CCB.ChkNo.str()) +
                                 ", on Check Book master";
        return cb::bruma::CarrierStatement(
                   "NORESULTCALL DBA.QYInsert_QYExceptionLogLogin(0, " + SqlText(text) +
                       "  , 'CA', 'Master', 'Check Book', " + SqlText(login) + ")",
                   SqlReaction::Untitled) == 0
                   ? 0
                   : kRefuse;
    }

  private:
    // The code names a bank account whose ledger account is not blocked.
    bool BankAccountAccepted() {
        const std::string code = ClipCopy(CAC3.Code.str());
        if (code.empty()) return false;
        CAC3.Code = code;
        if (Access::CACASHACCOUNTS.GetByKey(CACASHACCOUNTS_Record::FK_Code) != 0 ||
            CAC3.CB_ != kBanks)
            return false;
        GLC7.COAID = CAC3.COAID;
        return Access::GLCOA.GetByKey(GLCOA_Record::KEY1) == 0 && GLC7.Blocked == 0;
    }

    // A new number: an account and a number, and a number that is neither on the check list
    // nor registered for any account.
    std::optional<int> InsertChecks() {
        cb::Window& w = *window();
        if (ClipCopy(CAC3.Code.str()).empty() || CCB.COAID == 0) {
            w.Select("?CAC3:Code");
            return kRefuse;
        }
        const std::string number = ClipCopy(CCB.ChkNo.str());
        if (number.empty()) {
            w.Select("?CCB:ChkNo");
            return kRefuse;
        }
        struct Place {
            const char* table;
            const char* message;
        };
        for (const Place& p :
             {Place{"DBA.CAChecks", "Cannot insert checks, checks already exist on check list."},
              Place{"DBA.CA_CheckBook",
                    "Cannot insert checks, checks already exist on master check book."}}) {
            const std::optional<std::int64_t> found =
                AskNumber(std::string("select 1 where exists(select * from ") + p.table +
                          " where ChkNo=" + SqlText(number) + ")");
            if (!found || *found > 0) {
                if (found) Warn(p.message);
                w.Select("?CCB:ChkNo");
                return kRefuse;
            }
        }
        return std::nullopt;
    }

    // A void needs its reason, and the number must still be open in the database (another
    // user may have issued it meanwhile).
    std::optional<int> VoidChecks() {
        cb::Window& w = *window();
        if (ClipCopy(CCB.Remarks.str()).empty()) {
            Warn("Reason to void must be specified.");
            w.Select("?CCB:Remarks");
            return kRefuse;
        }
        const std::optional<std::int64_t> status =
            AskNumber("select Status_ from DBA.CA_CheckBook where COAID = " + SqlInt(CCB.COAID) +
                      " and ChkNo = " + SqlText(ClipCopy(CCB.ChkNo.str())));
        if (!status) return kRefuse;
        if (*status == kIssued) {
            Warn("Cannot void issued check, please cancel.");
            return kRefuse;
        }
        CCB.Status_ = kVoid;
        return std::nullopt;
    }

    std::uint8_t void_mode_;
    std::string bank_info_;
    std::string status_text_;
};

}  // namespace

void MM_CheckBookForm(std::uint8_t void_mode) {
    CheckBookForm form(void_mode);
    form.Procedure();
}
