// MP_CreateCheck: the run window's own rules: the bank-account code check, the run's checks
// (each refusal selects the field to mend, without a message) and the routine's call.
#include "master/mp_create_check.h"

#include <cstdint>
#include <optional>
#include <string>

#include "common/templates/process_window.h"
#include "lists/ms_bank_account_select.h"
#include "platform/bruma/carrier.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/tables/ca_accounts.h"
#include "platform/bruma/tables/ca_checks.h"
#include "platform/bruma/tables/gl.h"
#include "platform/db/check_book_routines.h"
#include "platform/db/quote.h"
#include "platform/runtime/event.h"
#include "platform/runtime/message.h"
#include "platform/runtime/text.h"

namespace {

using cb::ClipCopy;
using cb::db::SqlInt;
using cb::db::SqlText;

constexpr std::int16_t kBanks = 2;

// Counts the digits without the sign: 0 gives 1 and 1250 gives 4. The widening to 64 bits comes
// before the negation because the lowest 32-bit value has no positive counterpart in 32 bits.
int Digits(std::int32_t n) {
    return static_cast<int>(std::to_string(n < 0 ? -static_cast<std::int64_t>(n) : n).size());
}

// Before routes the accepted field. An accepted code fills CAC3, GLC7, CCB.COAID and the bank
// text, and Ok later builds the call from CCB.COAID and the bound run fields. The account id
// therefore comes from the code check and not from the screen.
class CreateCheck : public cb::templates::ProcessWindow {
  public:
    CreateCheck() : ProcessWindow("MP_CreateCheck", "telbu$MP_CreateCheck") {
        cb::db::RegisterCheckBookRoutines();
        Tables = {&Relate::CACASHACCOUNTS, &Relate::CA_CHECKBOOK, &Relate::GLCOA};
        Carrier = true;
        ResponseButtons = {{"?Cancel", false}};
        // The leading 1 is the number by which Before names this lookup in LookupField and
        // LookupButton, so the three must agree.
        Lookups = {{1, [] { MS_BankAccountSelect(); }, "CAC3:Code", &Access::CACASHACCOUNTS,
                    &CACASHACCOUNTS_Record::FK_Code}};
    }

  protected:
    void BindLocals(cb::WindowBindings& b) override {
        b.Bind("LOC:BankInfo", bank_info_, 90);
        b.Bind("LOC:Prefix", prefix_, 15);
        b.Bind("LOC:StartNo", first_);
        b.Bind("LOC:EndNo", last_);
        b.Bind("LOC:CounterLength", length_);
        b.Bind("LOC:RegisterDate", date_);
        b.Bind("LOC:RegisterTime", time_);
    }

    // 1. A run is registered at the server's date and time unless the user changes them.
    void SetUp() override {
        // The table buffers live outside this window. Clearing them keeps an account id left there
        // earlier from being taken for this run, since Ok refuses a CCB.COAID of 0.
        CAC3.Clear();
        CCB.Clear();
        date_ = cb::bruma::ServerDate();
        time_ = cb::bruma::ServerTime();
        window()->Display();
    }

    std::optional<int> Before(int field) override {
        const int code = Control("?CAC3:Code");
        if (field == code) {
            // 2. The code names a bank account whose ledger account is not blocked.
            if (AcceptAll()) return LookupField(code, 1, true);
            if (!BankAccountAccepted()) {
                // The code, the id and the bank text are emptied together, so an id accepted
                // earlier cannot stay behind a refused code and reach the routine.
                CAC3.Code = "";
                CCB.COAID = 0;
                bank_info_.clear();
                window()->Display();
                return Refuse(code);
            }
            window()->Display();
        } else if (field == Control("?LookupAccount")) {
            PostAccepted(code);
            LookupButton(code, 1);
        } else if (field == Control("?OK")) {
            return Ok();
        }
        return std::nullopt;
    }

  private:
    // Two key reads decide: the code must find a bank-kind row in CAC3, and that row's COAID must
    // find an unblocked row in GLC7. CCB.COAID and the bank text are written only on success;
    // clearing them after a refusal is left to Before.
    bool BankAccountAccepted() {
        const std::string code = ClipCopy(CAC3.Code.str());
        bool valid = !code.empty();
        if (valid) {
            // The clipped code goes back into the buffer before the read, because the key lookup
            // takes its value from there.
            CAC3.Code = code;
            valid = Access::CACASHACCOUNTS.GetByKey(CACASHACCOUNTS_Record::FK_Code) == 0 &&
                    CAC3.CB_ == kBanks;
        }
        if (valid) {
            GLC7.COAID = CAC3.COAID;
            valid = Access::GLCOA.GetByKey(GLCOA_Record::KEY1) == 0 && GLC7.Blocked == 0;
        }
        if (!valid) return false;
        CCB.COAID = CAC3.COAID;
        // Description "Main" with number "123" shows as "Main - 123". An empty description leaves
        // the whole text empty, even when there is a number.
        bank_info_ = CAC3.BankDescription.empty() ? std::string()
                                                  : ClipCopy(CAC3.BankDescription.str()) + " - " +
                                                        ClipCopy(CAC3.BankAccountNo.str());
        return true;
    }

    // 3. The run's checks in order, each selecting its field; then the routine. A failed call
    //    keeps the window open with the driver's message.
    std::optional<int> Ok() {
        Update();
        const std::string prefix = ClipCopy(prefix_);
        if (ClipCopy(CAC3.Code.str()).empty() || CCB.COAID == 0)
            return Refuse(Control("?CAC3:Code"));
        if (prefix.empty()) return Refuse(Control("?LOC:Prefix"));
        if (first_ == 0) return Refuse(Control("?LOC:StartNo"));
        // Equal ends pass, so a run may hold a single check.
        if (last_ < first_) return Refuse(Control("?LOC:EndNo"));
        // The end number is the longest of the run, so it alone is measured: length 4 suits an end
        // of 9999, while 10000 has five digits and is refused.
        if (length_ < Digits(last_)) return Refuse(Control("?LOC:CounterLength"));
        // The arguments go by position: account id, prefix, first, last, counter length, then date
        // and time as one text. A null time is sent as midnight.
        const std::string sql =
            "NORESULTCALL DBA.CA_CreateCheckBook(" + SqlInt(CCB.COAID) + ", " + SqlText(prefix) +
            ", " + SqlInt(first_) + ", " + SqlInt(last_) + ", " + SqlInt(length_) + ", " +
            SqlText(date_.ToIso() + " " + (time_.IsNull() ? "00:00:00" : time_.ToHms())) + ")";
        if (cb::bruma::CarrierStatement(sql, cb::bruma::SqlReaction::FileError) != 0)
            return cb::bruma::kLevelNotify;
        cb::Message("Create Check Success.", "Create Check", cb::Icon::Information);
        SetResponse(cb::bruma::RequestCompleted);
        Post(cb::kEventCloseWindow);
        return cb::bruma::kLevelBenign;
    }

    std::string bank_info_;
    std::string prefix_;
    std::int32_t first_ = 0;
    std::int32_t last_ = 0;
    std::int32_t length_ = 0;
    cb::Date date_;
    cb::Time time_;
};

}  // namespace

void MP_CreateCheck() {
    // The run fields start afresh with each call because the window object is local.
    CreateCheck window;
    window.Procedure();
}
