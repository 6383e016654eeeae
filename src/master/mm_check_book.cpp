// MM_CheckBook: its slot values, the filter by the account number, the buttons that follow
// the highlighted number's status, the rights' own rules (Create Check#, Void, picking, view
// mode) and the Void and Create Check# buttons.
#include "master/mm_check_book.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>

#include "common/templates/sql_list_window.h"
#include "lists/ms_bank_account_select.h"
#include "master/mm_check_book_form.h"
#include "master/mp_create_check.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/tables/ca_accounts.h"
#include "platform/bruma/tables/ca_checks.h"
#include "platform/bruma/tables/dummytotals.h"
#include "platform/db/quote.h"
#include "platform/runtime/event.h"
#include "platform/runtime/message.h"
#include "platform/runtime/text.h"

namespace cb::master {

std::optional<std::int32_t> CheckBookAccount(const std::string& text) {
    const std::string_view digits = Trim(text);
    if (digits.empty()) return std::nullopt;
    std::int32_t value = 0;
    const char* end = digits.data() + digits.size();
    const auto [ptr, ec] = std::from_chars(digits.data(), end, value);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

}  // namespace cb::master

namespace {

using cb::bruma::RequestCompleted;
using cb::bruma::SelectRecord;
using cb::bruma::ViewRecord;
using cb::templates::ListSlots;

enum CheckBookStatus : std::uint8_t { kOpen = 0, kIssued = 1, kVoid = 2 };
constexpr int kIssuedIcon = 1;
constexpr int kVoidIcon = 2;
constexpr cb::RightsMask kCreateCheckRight = cb::RightBit(2);
constexpr cb::RightsMask kRestrictVoidRight = cb::RightBit(3);

// The rows: the status column shows Void and Issued by their icons, Open by none.
class CheckBookRows : public cb::templates::SqlList {
  protected:
    void RowFlags(cb::ListRow& row) override {
        if (row.cells.empty()) return;
        row.cells[0].icon = CCB.Status_ == kVoid     ? kVoidIcon
                            : CCB.Status_ == kIssued ? kIssuedIcon
                                                     : 0;
    }

  public:
    // The status column is its icon alone: its number would only crowd the narrow column.
    void FillQueueField(cb::ListRow& row, int column) override {
        if (column == 1) return;
        SqlList::FillQueueField(row, column);
    }
};

class CheckBookList : public cb::templates::SqlListWindow {
  public:
    explicit CheckBookList(const std::string& account)
        : SqlListWindow("MM_CheckBook", "telbu$MM_CheckBook"),
          account_(cb::master::CheckBookAccount(account)),
          account_text_(account) {
        OpenedTables = {&Relate::CA_CHECKBOOK, &Relate::CACASHACCOUNTS, &Relate::DUMMYTOTALS};
        Slots.prefix = "CCB";
        Slots.joins = {{"CAC3:KEY1", "CCB:COAID"}};
        Slots.select_fields = {
            {"CCB:Status_"},
            {"CAC3:BankAccountNo"},
            {"CCB:ChkNo", "CCB:CHKNO_KEY"},
            {"CCB:RegisterDate_DATE"},
            {"CCB:RegisterDate_TIME"},
            {"CCB:COAID", "CCB:FK_CA_CHECKBOOK_REF_GLCOA"},
            {"CCB:Remarks"},
        };
        Slots.queue_fields = {{1, "CCB:Status_"},
                              {2, "CAC3:BankAccountNo"},
                              {3, "CCB:ChkNo"},
                              {4, "CCB:RegisterDate_DATE"},
                              {5, "CCB:RegisterDate_TIME"},
                              {0, "CCB:COAID"},
                              {0, "CCB:Remarks"}};
        Slots.sort_choices = {{"Status", "CCB:Status_"},
                              {"Bank Account", "CAC3:BankAccountNo"},
                              {"Check No", "CCB:ChkNo"},
                              {"Register Date", "CCB:RegisterDate_DATE"}};
        Slots.update_form = [] { MM_CheckBookForm(0); };
        RightsSlot =
            cb::RightsDecl{"CheckBook",
                           "Access|Create Check|Restrict Void|||||||||||||||||||||||||||||",
                           {{kCreateCheckRight, "?CreateCheck", cb::RightEffect::Hide}}};
        UseList(rows_);
    }

  protected:
    // S is 1 when picking: the open numbers of the account only; else the whole book. The
    // account enters the statement only as a number.
    void BuildFilter(ListSlots& slots) override {
        if (!account_) {
            slots.where_clause = "1 = 0";
            return;
        }
        const std::string s = Request == SelectRecord ? "1" : "0";
        slots.where_clause = "(( " + s + "=0 ) or (" + s +
                             "=1 and CCB.Status_ = 0 and CCB.COAID=" + cb::db::SqlInt(*account_) +
                             " ))";
    }

    void OwnSetup() override {
        cb::Window& w = *window();
        w.SetIconList(Control("?LIST"), kIssuedIcon, "~YES3.ICO");
        w.SetIconList(Control("?LIST"), kVoidIcon, "~WIZCNCL.ICO");
        if (Request == SelectRecord) {
            for (const char* c : {"?INSERT", "?CHANGE", "?DELETE"}) w.Disable(c);
        }
        if (cb::WindowRights* rights = RightsInForce()) {
            rights->apply_rule = [this](cb::Window& win) { OwnRights(win); };
        }
        if (!account_) {
            cb::Message("The bank account \"" + account_text_ +
                            "\" is not a number: no check numbers are listed.",
                        "Check Book", cb::Icon::Exclamation);
        }
    }

    // The buttons follow the first row as soon as the list shows it.
    using cb::templates::SqlListWindow::Open;
    void Open() override {
        SqlListWindow::Open();
        StatusButtons();
    }

    int TakeFieldEvent() override {
        const int rv = SqlListWindow::TakeFieldEvent();
        StatusButtons();
        return rv;
    }

    int TakeAccepted() override {
        const int field = Field();
        if (field != 0 && field == Control("?Void") && !AcceptAll()) {
            VoidNumber();
        } else if (field != 0 && field == Control("?CreateCheck") && !AcceptAll()) {
            Update();
            GlobalRequest = 0;
            MP_CreateCheck();
            AfterOwnButton();
        }
        const int rv = SqlListWindow::TakeAccepted();
        for (const char* c : {"?INSERT", "?CHANGE", "?DELETE"}) {
            if (field != 0 && field == Control(c)) RefetchRights();
        }
        StatusButtons();
        return rv;
    }

  private:
    bool Picking() const { return Request == SelectRecord; }

    // Create Check# only with its right; Void for users without the Restrict Void right and
    // for supervisors; neither while picking. Viewing the book leaves only the list: the
    // search entry read-only and every button off, Exit too (Esc and the close box still
    // close the window).
    void OwnRights(cb::Window& w) {
        const cb::WindowRights* rights = RightsInForce();
        const bool may_void =
            rights != nullptr && (!rights->Has(kRestrictVoidRight) || cb::SupervisorLevel());
        if (Picking()) {
            w.Hide("?CreateCheck");
            w.Hide("?Void");
        } else if (may_void) {
            w.Unhide("?Void");
        } else {
            w.Hide("?Void");
        }
        if (Request == ViewRecord) {
            w.SetReadOnly(Control("?LOCATOR"), true);
            for (const char* c :
                 {"?BUTTONLOCATORCLEAR", "?SORTLIST", "?SORTBUTTON", "?INSERT", "?CHANGE",
                  "?DELETE", "?SELECT", "?CreateCheck", "?Void", "?EXIT"}) {
                w.Disable(c);
            }
        }
    }

    void RefetchRights() {
        if (cb::WindowRights* rights = RightsInForce()) {
            rights->FetchRights();
            rights->ResetRights(*window());
        }
        ApplyRights();
    }

    // Void and Delete are for an open number only; with no rows there is nothing to void.
    void StatusButtons() {
        cb::Window* w = window();
        if (w == nullptr || Request == ViewRecord) return;
        if (List().RowCount() == 0 || List().SelectedRow() < 1) {
            w->Disable("?Void");
            return;
        }
        const bool open = CCB.Status_ == kOpen;
        auto follow = [&](const char* button) { open ? w->Enable(button) : w->Disable(button); };
        follow("?Void");
        if (!Picking()) follow("?DELETE");  // picking keeps Delete off
    }

    // The highlighted number read again by its key: only an open number is voided.
    void VoidNumber() {
        Update();
        if (List().SelectedRow() < 1) return;
        if (Access::CA_CHECKBOOK.GetByKey(CA_CHECKBOOK_Record::CA_CHECKBOOK) == 0 &&
            CCB.Status_ == kOpen) {
            GlobalRequest = cb::bruma::ChangeRecord;
            MM_CheckBookForm(1);
        }
        AfterOwnButton();
    }

    // The window shown again, the rows read again and the list told of its row, so the
    // buttons follow the number now highlighted.
    void AfterOwnButton() {
        RefetchRights();
        Reset(1);
        window()->Display();
        Post(cb::kEventNewSelection, Control("?LIST"));
    }

    std::optional<std::int32_t> account_;
    std::string account_text_;
    CheckBookRows rows_;
};

}  // namespace

void MM_CheckBook(const std::string& account) {
    CheckBookList window(account);
    window.Procedure();
}

void MM_CheckBookOfChosenAccount() {
    CAC3.Clear();
    GlobalRequest = SelectRecord;
    MS_BankAccountSelect();
    if (GlobalResponse != RequestCompleted) return;
    const std::string account = std::to_string(CAC3.COAID);
    GlobalRequest = 0;
    GlobalResponse = 0;
    MM_CheckBook(account);
}
