// MT_Check: its slot values and its own rules: the lock of the check rows, the count rule
// after every event, the rights tested again before each call of the form, and after each
// call the line's amounts from its checks and the approval rows built again. A question that
// fails shows the driver's message and leaves the rows locked; nothing here ends the program.
#include "checks/mt_check.h"

#include <optional>
#include <string>

#include "checks/check_model.h"
#include "checks/mt_check_form.h"
#include "common/amount_picture.h"
#include "common/header_forms.h"
#include "common/templates/sql_list_window.h"
#include "platform/bruma/carrier.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/settings.h"
#include "platform/bruma/tables/ca_banks.h"
#include "platform/bruma/tables/ca_checks.h"
#include "platform/bruma/tables/ca_voucher_views.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/bruma/tables/dummytotals.h"
#include "platform/bruma/tables/gl.h"
#include "platform/bruma/voucher_library.h"
#include "platform/db/quote.h"
#include "platform/runtime/message.h"
#include "platform/runtime/text.h"
#include "vouchers/voucher_queries.h"

// Runs the window over the check rows of one voucher line and keeps that line in step with them.
// The line's key is copied when the window is built, while the voucher is read from the shared
// CAT4 buffer throughout. Each event goes to the template first, and then the button state is
// worked out again from the lock, the count rule and the rights. Each call of the check form
// passes through CheckRows::CallUpdate, which hands control to AfterForm: there the line is read
// back, its amounts are written from the checks, and the approval rows follow from the new totals.
void MT_PendingViewCheck();

namespace {

using cb::Clip;
using cb::ClipCopy;
using cb::bruma::SqlReaction;
using cb::db::SqlAmount;
using cb::db::SqlInt;
using cb::db::SqlText;
using namespace cb::checks;

// The bit numbers match the places of the names in the rights declaration below: Access is first,
// so Insert is 2, Change 3 and Delete 4.
constexpr cb::RightsMask kInsert = cb::RightBit(2), kChange = cb::RightBit(3),
                         kDelete = cb::RightBit(4);

// The rows hold a reference to the window and the window holds the rows by value, so the bodies
// that call the window stand after both types.
class CheckWindow;

// The rows; each update call tests its right first, whatever the buttons show.
class CheckRows : public cb::templates::SqlList {
  public:
    // The owner is still being built when this runs, so the constructor may only keep the
    // reference and must not call into it.
    explicit CheckRows(CheckWindow& owner) : owner_(owner) {}
    int CallUpdate(int request) override;

  protected:
    bool InsertGuard() override;
    bool ChangeGuard() override;
    bool DeleteGuard() override;

  private:
    CheckWindow& owner_;
};

// Holds its own copy of the line's key, because the check form and the lookups share the CAT2
// buffer and may leave another line in it.
class CheckWindow : public cb::templates::SqlListWindow {
  public:
    explicit CheckWindow(std::int16_t header_request)
        : SqlListWindow("MT_Check", "telbu$telbu038"),
          header_request_(header_request),
          rows_(*this),
          line_site_(ClipCopy(CAT2.SiteID.str())),
          line_sys_(CAT2.CATRSys),
          line_no_(CAT2.CA_DetSys) {
        OpenedTables = {&Relate::CACHECKDTL, &Relate::CATRDTL,        &Relate::CATRHDR,
                        &Relate::GLCOA,      &Relate::VSUMCACHECKDTL, &Relate::VSUMCATRDTL,
                        &Relate::DUMMYTOTALS};
        Slots.prefix = "CAC4";
        Slots.joins = {{"CAC:KEY1", "CAC4:TransID"}, {"CAB:KEY1", "CAC4:BankID"}};
        Slots.select_fields = {{"CAC4:ChkNo", "CAC4:FK_CHKNO"},
                               {"CAC4:Date_Effective"},
                               {"CAC4:CurrencyID"},
                               {"CAC4:Amount"},
                               {"CAC4:Amount1"},
                               {"CAB:Description"},
                               {"CAC4:Remarks"},
                               {"CAC4:SiteID"},
                               {"CAC4:CATRSys"},
                               {"CAC4:CA_DetSys"},
                               {"CAC4:TransID"}};
        // The display numbers must stay in step with OwnSetup, which sets the header and pictures
        // of columns 4 and 5. The fields with 0 carry the line's key and the kind along without a
        // numbered column.
        Slots.queue_fields = {
            {1, "CAC4:ChkNo"},     {2, "CAC4:Date_Effective"}, {3, "CAC4:CurrencyID"},
            {4, "CAC4:Amount"},    {5, "CAC4:Amount1"},        {6, "CAB:Description"},
            {7, "CAC4:Remarks"},   {0, "CAC4:SiteID"},         {0, "CAC4:CATRSys"},
            {0, "CAC4:CA_DetSys"}, {0, "CAC4:TransID"}};
        Slots.update_form = [] { MT_CheckForm(); };
        RightsSlot = cb::RightsDecl{"CAChecksDtl",
                                    "Access|Insert|Change|Delete||||||||||||||||||||||||||||",
                                    {{kInsert, "?INSERT", cb::RightEffect::Disable},
                                     {kChange, "?CHANGE", cb::RightEffect::Disable},
                                     {kDelete, "?DELETE", cb::RightEffect::Disable}}};
        UseList(rows_);
    }

    // A window with no rights in force refuses, so a missing rights record never opens a button.
    bool Allowed(cb::RightsMask bit) {
        const cb::WindowRights* rights = RightsInForce();
        return rights != nullptr && rights->Has(bit);
    }

    // After each use of the check form, completed or not.
    void AfterForm() {
        // The order matters: the line must be in CAT2 before its rate is used, and the approval
        // rows come last because their total is read after the line's new amounts were sent.
        ReadLine();
        LineFollowsChecks();
        Total();
        RebuildApprovalRows();
        window()->Display();
    }

  protected:
    void BindLocals(cb::WindowBindings& b) override {
        b.Bind("LOC:AccCode", account_code_, 100);
        b.Bind("LOC:TotalChecks1", total1_);
    }

    void BuildFilter(cb::templates::ListSlots& slots) override {
        // The filter uses the copied key and not CAT2, so a later rebuild of the list still shows
        // the line the window was opened for.
        slots.where_clause = "CAC4.\"SITEID\" = " + SqlText(line_site_) +
                             " AND CAC4.\"CATRSYS\" = " + SqlInt(line_sys_) +
                             " AND CAC4.\"CA_DETSYS\" = " + SqlInt(line_no_);
    }

    void OwnSetup() override {
        cb::Window& w = *window();
        // Paired with the reset to 0 in Closing; one without the other leaves the count set for
        // the windows that come after.
        cb::bruma::SetCountWindow2(1);
        w.SetColumnHeader(Control("?LIST"), 5, "Amount (" + ClipCopy(GLO.CCY1.str()) + ") ");
        const std::string picture = cb::AmountPicture();
        w.SetColumnPicture(Control("?LIST"), 4, picture);
        w.SetColumnPicture(Control("?LIST"), 5, picture);
        w.SetPicture("?T_CHECKS1", picture);
        // An account that is not found leaves the code empty, not the code of an account read
        // earlier.
        GLC7.COAID = CAT2.COAID;
        account_code_ =
            Access::GLCOA.GetByKey(GLCOA_Record::KEY1) == 0 ? ClipCopy(GLC7.Code.str()) : "";
        Total();
        Buttons();
        w.Display();
    }

    void Closing() override {
        cb::bruma::SetCountWindow2(0);
        SqlListWindow::Closing();
    }

    int TakeEvent() override {
        // The template may close the window while it handles the event, and Buttons works on the
        // window's controls, so it runs only while one is still open.
        const int rv = SqlListWindow::TakeEvent();
        if (window() != nullptr && window()->IsOpen()) Buttons();
        return rv;
    }

  private:
    // Approved, void, in approval or gone further; nullopt when a question failed.
    std::optional<bool> Locked() {
        // The buffer is tested first, so an approved or void voucher costs no question to the
        // database on each event.
        if (CAT4.Approved == 1 || CAT4.Void_ == 1) return true;
        const auto further = ProcessedFurther(CAT4.SiteID.str(), CAT4.CATRSys, CAT4.DocType.str(),
                                              SqlReaction::Untitled);
        if (!further) return std::nullopt;
        if (*further) return true;
        return cb::bruma::GetDetailApproved(Clip(CAT4.SiteID.str()), CAT4.CATRSys, "CA") == 1;
    }

    // The button state, after the rights: a refusal is a disabled button, never a message.
    void Buttons() {
        cb::Window& w = *window();
        // A button is on only when both the rule and the right agree; every other case disables
        // it, so the rules below can narrow the rights but never widen them.
        auto set = [&](const char* control, bool on, cb::RightsMask bit) {
            if (on && Allowed(bit)) {
                w.Enable(control);
            } else {
                w.Disable(control);
            }
        };
        const auto locked = Locked();
        // A failed question counts as locked. Change stays available so that a row can still be
        // opened; the form disables its own OK button when the voucher is approved.
        if (!locked || *locked) {
            set("?INSERT", false, kInsert);
            set("?CHANGE", true, kChange);
            set("?DELETE", false, kDelete);
            return;
        }
        bool insert = true;
        switch (CountRuleInForce(CAT4.DocType.str())) {
            case CheckLimit::OnePerLine: {
                // The question yields 1 when the line has a check and no row otherwise, so any
                // answer but 1 means there is room for one.
                const auto any = cb::vouchers::AskNumber(
                    "Select 1 where exists(select * from DBA.CACheckDtl where SiteID=" +
                        SqlText(line_site_) + " and CATRSys=" + SqlInt(line_sys_) +
                        " and CA_DetSys=" + SqlInt(line_no_) + ")",
                    SqlReaction::Untitled);
                // A question that failed has no answer and also keeps Insert disabled.
                insert = any && *any != 1;
                break;
            }
            case CheckLimit::OnePerVoucher: {
                const auto any = cb::vouchers::AskNumber(
                    "Select 1 where exists(select * from DBA.CACheckDtl where SiteID=" +
                        SqlText(line_site_) + " and CATRSys=" + SqlInt(line_sys_) + ")",
                    SqlReaction::Untitled);
                insert = any && *any != 1;
                break;
            }
            case CheckLimit::None:
                break;
        }
        set("?INSERT", insert, kInsert);
        set("?CHANGE", true, kChange);
        set("?DELETE", true, kDelete);
    }

    void ReadLine() {
        // The key is written back first, since the buffer may hold another line by now.
        CAT2.SiteID = line_site_;
        CAT2.CATRSys = line_sys_;
        CAT2.CA_DetSys = line_no_;
        Access::CATRDTL.GetByKey(CATRDTL_Record::KEY1);
    }

    std::optional<CheckSums> Sums() {
        VSUM4.SiteID = line_site_;
        VSUM4.CATRSys = line_sys_;
        VSUM4.CA_DetSys = line_no_;
        // No sum record is passed on as no value, which lets each caller decide: Total shows zero,
        // LineFollowsChecks leaves it to AmountsFromChecks.
        if (Access::VSUMCACHECKDTL.GetByKey(VSUMCACHECKDTL_Record::PK_) != 0) return std::nullopt;
        return CheckSums{VSUM4.Amount, VSUM4.Amount1, VSUM4.Amount2};
    }

    void Total() {
        const auto sums = Sums();
        total1_ = sums ? sums->amount1 : cb::Decimal();
    }

    // The line's amounts from its checks, written only where the stored voucher is neither
    // approved, void nor in approval: the statement tests it where it writes.
    void LineFollowsChecks() {
        // In these two cases the line keeps its own amounts, whatever its checks add up to.
        if (GLO.CANOTCOPY != 0 || ReceiveCheckMode(CAT4.DocType.str())) return;
        // Uses the account rate just read by ReadLine. No value means a result that does not fit,
        // and then nothing is written, so the four amounts never go out of step with one another.
        const auto amounts = AmountsFromChecks(Sums(), CAT2.XRRateAcc);
        if (!amounts) {
            cb::Message("The line's amount in the cash account's currency does not fit.", "Warning",
                        cb::Icon::Exclamation);
            return;
        }
        const std::string site = SqlText(line_site_);
        const std::string sys = SqlInt(line_sys_);
        // An empty Approved or Void_ counts as 0. When the voucher was approved in the meantime
        // the statement matches no line and changes nothing.
        cb::bruma::CarrierStatement(
            "update DBA.CATRDtl set Amount=" + SqlAmount(amounts->amount) + ", AmountCA=" +
                SqlAmount(amounts->amount_ca) + ", Amount1=" + SqlAmount(amounts->amount1) +
                ", Amount2=" + SqlAmount(amounts->amount2) + " where SiteID=" + site +
                " and CATRSys=" + sys + " and CA_DetSys=" + SqlInt(line_no_) +
                " and exists(select 1 from DBA.CATRHdr h where h.SiteID=" + site +
                " and h.CATRSys=" + sys +
                " and isnull(h.Approved,0)=0 and isnull(h.Void_,0)=0 and not exists(select 1 "
                "from DBA.CATRHdrApproval a where a.SiteID=h.SiteID and a.CATRSys=h.CATRSys and "
                "a.Approved=1))",
            SqlReaction::FileError);
        // Brings back what is stored, whether or not the statement matched the line.
        ReadLine();
    }

    void RebuildApprovalRows() {
        // Only a voucher form opened to change a record needs this; the request was handed in when
        // the window was opened.
        if (header_request_ != cb::bruma::ChangeRecord || CAT4.Approved == 1 || CAT4.Void_ == 1)
            return;
        // Any result but 0 leaves the approval rows alone, whereas Locked looks for 1 alone.
        if (cb::bruma::GetDetailApproved(Clip(CAT4.SiteID.str()), CAT4.CATRSys, "CA") != 0) return;
        VSU1.SiteID = CAT4.SiteID.str();
        VSU1.CATRSys = CAT4.CATRSys;
        // A voucher without a sum record is passed on with a total of zero.
        const cb::Decimal total = Access::VSUMCATRDTL.GetByKey(VSUMCATRDTL_Record::PK_) == 0
                                      ? VSU1.TAmount1
                                      : cb::Decimal();
        cb::bruma::CarrierStatement("Call DBA.CACreate_CATRHdr_Approval(" +
                                        SqlText(ClipCopy(CAT4.SiteID.str())) + "," +
                                        SqlInt(CAT4.CATRSys) + "," + SqlText(CAT4.TrType.str()) +
                                        "," + SqlAmount(total) + ")",
                                    SqlReaction::FileError);
    }

    std::int16_t header_request_;
    CheckRows rows_;
    // The key of the line, fixed for the life of the window; ReadLine copies it back into the
    // shared buffer.
    std::string line_site_;
    std::int32_t line_sys_ = 0;
    std::int32_t line_no_ = 0;
    std::string account_code_;
    cb::Decimal total1_;
};

bool CheckRows::InsertGuard() {
    return owner_.Allowed(kInsert);
}
bool CheckRows::ChangeGuard() {
    return owner_.Allowed(kChange);
}
bool CheckRows::DeleteGuard() {
    return owner_.Allowed(kDelete);
}

int CheckRows::CallUpdate(int request) {
    // The result is kept and returned unchanged, so the template sees the form's own outcome and
    // not that of the steps after it.
    const int rv = SqlList::CallUpdate(request);
    owner_.AfterForm();
    return rv;
}

}  // namespace

void MT_Check(std::int16_t header_request) {
    // CAT2 must hold the line at this moment, because the constructor copies its key; CAT4 must
    // stay on the voucher until the window closes.
    CheckWindow window(header_request);
    window.Procedure();
}

namespace cb {
// This only stores the functions. GlobalRequest is read when MT_Check is opened by name, so the
// caller has to set it just before.
void RegisterCheckWindows() {
    RegisterListWindow("MT_PendingViewCheck", MT_PendingViewCheck);
    // The voucher forms of another room (the system-generated form) open a voucher's checks
    // by name, with the form's request in GlobalRequest.
    RegisterListWindow("MT_Check", [] { MT_Check(static_cast<std::int16_t>(::GlobalRequest)); });
}
}  // namespace cb
