// MT_Wizard1..MT_Wizard5: the session list of a wizard run, a member of the SQL list window
// template (its Insert, Change and Delete open the session check form). The count and the
// totals ask the database over the session's rows that qualify by the list's own conditions,
// so they agree with the rows shown; Create Document first removes the rows that no longer
// qualify, then hands the session to the create window, and the list ends when it returns.
#include <cstdint>
#include <optional>
#include <string>

#include "checks/mt_wizard.h"
#include "checks/mt_wizard_kinds.h"
#include "common/amount_picture.h"
#include "common/templates/sql_list_window.h"
#include "platform/bruma/carrier.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/settings.h"
#include "platform/bruma/tables/ca_accounts.h"
#include "platform/bruma/tables/ca_check_wizard.h"
#include "platform/bruma/tables/ca_checks.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/bruma/tables/dummytotals.h"
#include "platform/db/quote.h"
#include "platform/db/wizard_routines.h"
#include "platform/runtime/event.h"
#include "platform/runtime/message.h"
#include "platform/runtime/text.h"

namespace {

using cb::bruma::SqlCarrierView;
using cb::bruma::SqlReaction;
using cb::checks::wizard::Kind;
using cb::checks::wizard::KindOf;
using cb::checks::wizard::Source;

// A sum over the session's qualifying rows; 0 after a failure (its message was shown).
cb::Decimal Sum(const std::string& column, const Kind& kind, std::int32_t session, cb::Date date) {
    // The view is opened on the amount slot, so the fetched sum arrives in DUM.AmountSlot. It is
    // returned by value, which leaves the slot free for the next statement.
    SqlCarrierView view(cb::bruma::kSlotAmount, 0, SqlReaction::StopBox);
    // The order matters: the fetch is tried only once the statement has run with code 0. A failed
    // statement and a fetch that brings no row both end in a zero amount, so callers cannot tell
    // them from a true sum of 0.
    if (view.Run("select sum(b." + column + ") from " +
                     cb::checks::wizard::QualifyingSessionRows(kind, session, date),
                 SqlReaction::StopBox) != 0 ||
        view.Next() != 0) {
        return cb::Decimal();
    }
    return DUM.AmountSlot;
}

// One class serves all five wizards: the constructor lays out the columns from the kind, OwnSetup
// finds out whether the session is reserved and loads the totals, and an accepted Create button
// leads to CreateDocument. The flag reserved_ governs both the filter and the totals, so an
// unreserved session shows neither rows nor sums.
class SessionList : public cb::templates::SqlListWindow {
  public:
    SessionList(const Kind& kind, std::int32_t session, cb::Date date)
        : SqlListWindow(kind.list, kind.list_module), kind_(kind), session_(session), date_(date) {
        cb::checks::wizard::RegisterWizardRoutines();
        OpenedTables = {&Relate::CACHECKSTOPROCESS, &Relate::DUMMYTOTALS};
        Slots.prefix = "CAC6";
        Slots.joins = {{"CAC2:KEY1", "CAC6:ChkNo"},
                       {"CAC4:FK_CHKNO", "CAC2:ChkNo"},
                       {"CAT4:KEY1", "CAC4:SiteID,CAC4:CATRSys"},
                       {"CAC3:KEY1", "CAC4:BankCOAID"}};
        Slots.select_fields = {{"CAC6:ChkNo"},
                               {"CAC6:SessionID"},
                               {"CAC6:ProcessType"},
                               {"CAC2:EntityID"},
                               {"CAC2:Date_Effective"},
                               {"CAC4:Date_Issued"},
                               {"CAT4:TrDate"},
                               {"CAC2:Remarks"},
                               {"CAC2:BankID"},
                               {"CAC3:BankDescription"},
                               {"CAC2:CurrencyID"},
                               {"CAC2:Amount"},
                               {"CAC2:Amount1"},
                               {"CAC2:Amount2"},
                               {"CAC2:ChkNo"},
                               {"CAC2:Cleared_"},
                               {"CAC2:Bounced_"},
                               {"CAC2:Cancelled_"},
                               {"CAC2:IO"},
                               {"CAC4:ChkNo"},
                               {"CAC4:TransID"},
                               {"CAT4:DocType"},
                               {"CAT4:Approved"},
                               {"CAT4:Void_"},
                               {"CAT4:SiteID"},
                               {"CAT4:CATRSys"}};
        const bool received = kind.source == Source::Received;
        const bool issued = kind.source == Source::Issued;
        const char* date4 = kind.number == 1 ? "CAC4:Date_Issued" : "CAT4:TrDate";
        Slots.queue_fields = {{1, "CAC6:ChkNo"},
                              {2, "CAC2:EntityID"},
                              {3, "CAC2:Date_Effective"},
                              {4, date4},
                              {5, "CAC2:Remarks"}};
        // The columns after the fifth are numbered as they are added, because the number of bank
        // columns varies. Issued checks get bank ID 6, bank description 7, currency 8 and amounts
        // 9 to 11; deposited checks have one bank column, so currency is 7 and the amounts are 8
        // to 10.
        int column = 6;
        if (issued || kind.source == Source::Deposited) {
            Slots.queue_fields.push_back({column++, "CAC2:BankID"});
            if (issued) Slots.queue_fields.push_back({column++, "CAC3:BankDescription"});
        } else {
            Slots.queue_fields.push_back({column++, "CAC3:BankDescription"});
            Slots.queue_fields.push_back({column++, "CAC2:BankID"});
        }
        Slots.queue_fields.push_back({column++, "CAC2:CurrencyID"});
        // Remembered because OwnSetup sets the pictures and RefreshTotals the headers by column
        // number. A column added before this point shifts all three amounts, and both follow by
        // themselves.
        amount_column_ = column;
        for (const char* f : {"CAC2:Amount", "CAC2:Amount1", "CAC2:Amount2"})
            Slots.queue_fields.push_back({column++, f});
        // These fields travel with the row without being displayed, so they get column 0. Both
        // dates are in the list because only one of them is column 4: for wizard 1 that is
        // CAC4:Date_Issued, and just CAT4:TrDate is added here.
        for (const char* f : {"CAC6:SessionID", "CAC6:ProcessType", "CAC2:ChkNo", "CAC2:Cleared_",
                              "CAC2:Bounced_", "CAC2:Cancelled_", "CAC2:IO", "CAC4:ChkNo",
                              "CAC4:TransID", "CAT4:DocType", "CAT4:Approved", "CAT4:Void_",
                              "CAT4:SiteID", "CAT4:CATRSys", "CAC4:Date_Issued", "CAT4:TrDate"}) {
            bool shown = false;
            // The scan also sees the fields already added with column 0, so a field enters the
            // queue once even if it were named twice above.
            for (const auto& q : Slots.queue_fields) shown = shown || q.field == f;
            if (!shown) Slots.queue_fields.push_back({0, f});
        }
        Slots.sort_choices = {{"Check No", "CAC6:ChkNo"},
                              {"Entity ID", "CAC2:EntityID"},
                              {"Effective Date", "CAC2:Date_Effective"},
                              // Wizard 1 shows the check row's issue date in that column.
                              {"Transaction Date", date4},
                              {"Remarks", "CAC2:Remarks"}};
        // The two bank fields change roles with the source. For issued checks CAC2:BankID is our
        // bank and CAC3:BankDescription the supplier's; for received checks it is the other way
        // round. The labels must stay in step with the column order chosen above.
        if (issued) {
            Slots.sort_choices.push_back({"Our Bank", "CAC2:BankID"});
            Slots.sort_choices.push_back({"Supplier Bank", "CAC3:BankDescription"});
        } else if (received) {
            Slots.sort_choices.push_back({"Our Bank", "CAC3:BankDescription"});
            Slots.sort_choices.push_back({"Customer Bank", "CAC2:BankID"});
        } else {
            Slots.sort_choices.push_back({"Our Bank", "CAC2:BankID"});
        }
        Slots.sort_choices.push_back({"Amount", "CAC2:Amount"});
        Slots.sort_choices.push_back({"Amount1", "CAC2:Amount1"});
        Slots.sort_choices.push_back({"Amount2", "CAC2:Amount2"});
        // The session form may add or remove rows, so the totals and the state of the Create
        // button are worked out again as soon as it returns. The form is given the wizard number
        // and the session, not the selected row.
        Slots.update_form = [this] {
            cb::checks::wizard::OpenSessionForm(kind_.number, session_);
            RefreshTotals();
        };
    }

  protected:
    void BindLocals(cb::WindowBindings& b) override {
        b.Bind("LOC:TOTALCHECKS", total_checks_)
            .Bind("LOC:TOTALAMOUNT1", total1_)
            .Bind("LOC:TOTALAMOUNT2", total2_);
    }

    // The filter uses the same Qualifies condition for the check itself, then ties the row to this
    // session and process type and narrows the voucher side to one source row. Changing the
    // condition here alone would make the rows differ from the count and totals.
    void BuildFilter(cb::templates::ListSlots& slots) override {
        // Only a session an entry window holds is shown: no list acts on another run's rows.
        if (!reserved_) {
            // A condition that is never true gives an empty list, whereas an empty filter would
            // put no limit on the rows. As reserved_ starts out false, this is also the result
            // until OwnSetup has asked.
            slots.global_filter = "1=0";
            return;
        }
        // The rule supplies the source document kind and the list of source transactions for this
        // wizard. The list is placed between the brackets of "in" as ready SQL text, while the
        // other values pass through the quoting helpers.
        const cb::db::WizardKind* rule = cb::db::WizardOf(kind_.number);
        // The row shown is the check's source row itself: the qualifying check's row on the
        // voucher that holds its last transaction. Its kind is tested out of the index choice
        // (a unary plus), as the qualifying condition does, so SQLite reads the session's
        // checks' own rows rather than every row of that kind.
        slots.global_filter =
            cb::checks::wizard::Qualifies(kind_, "CAC2", date_) +
            " and CAC6.\"SessionID\"=" + cb::db::SqlInt(session_) +
            " and CAC6.\"ProcessType\"=" + cb::db::SqlInt(kind_.process_type) +
            " and CAT4.\"DocType\"=" + cb::db::SqlText(rule->source_doc) +
            " and +CAC4.\"TransID\" in (" + rule->source_trans +
            ") and CAT4.\"Approved\"=1 and CAT4.\"Void_\"=0 and " +
            cb::db::IsLastTransSql("CAC2.\"ChkNo\"", "CAT4.\"SiteID\"", "CAT4.\"CATRSys\"") + "=1";
    }

    void OwnSetup() override {
        // This must come before RefreshTotals below, which asks the database nothing while
        // reserved_ is false.
        reserved_ = cb::checks::wizard::SessionReserved(session_);
        cb::Window& w = *window();
        const std::string picture = cb::AmountPicture();
        for (const char* c : {"?LOC:TOTALAMOUNT1", "?LOC:TOTALAMOUNT2"})
            w.SetPicture(Control(c), picture);
        // The three amount columns are neighbours, so with amount_column_ 9 the picture goes to
        // columns 9, 10 and 11.
        for (int c = amount_column_; c < amount_column_ + 3; ++c)
            w.SetColumnPicture(Control("?LIST"), c, picture);
        // When both home currencies have the same code, the second total, its currency and its
        // prompt are hidden. Both codes are clipped first, so padding does not make equal codes
        // look different.
        if (cb::Clip(GLO.CCY1.str()) == cb::Clip(GLO.CCY2.str())) {
            for (const char* c : {"?LOC:TOTALAMOUNT2", "?GLO:CCY2", "?TOTAL2PROMPT"}) w.Hide(c);
        }
        cb::bruma::SetCountWindow2(1);
        RefreshTotals();
    }

    int TakeAccepted() override {
        const int field = Field();
        // While the window is accepting all its controls in one pass, the Create button must not
        // act as if it had been pressed; the template handles that case and every other control.
        if (!AcceptAll() && field == Control("?CREATE")) return CreateDocument();
        return SqlListWindow::TakeAccepted();
    }

    void Closing() override {
        // After the create window its own 0 stands for this list's 1.
        if (!ended_by_create_) cb::bruma::SetCountWindow2(0);
        SqlListWindow::Closing();
    }

  private:
    // Everything is set to zero first, so an unreserved session ends with zero totals and a
    // disabled button. A count that fails also reads 0 and disables Create.
    void RefreshTotals() {
        cb::Window& w = *window();
        total_checks_ = 0;
        total1_ = cb::Decimal();
        total2_ = cb::Decimal();
        if (reserved_) {
            total_checks_ = static_cast<std::int32_t>(
                cb::checks::wizard::AskInt(
                    "select count(*) from " +
                    cb::checks::wizard::QualifyingSessionRows(kind_, session_, date_))
                    .value_or(0));
            total1_ = Sum("Amount1", kind_, session_, date_);
            total2_ = Sum("Amount2", kind_, session_, date_);
        }
        // Create is offered only while at least one row qualifies, whatever the sums are, since
        // amounts could add up to 0 with checks present.
        if (total_checks_ != 0)
            w.Enable("?CREATE");
        else
            w.Disable("?CREATE");
        // Only the second and third amount columns are headed by the home currencies, for example
        // 10 and 11 when the amounts start at 9. The first is in the check's own currency, shown
        // in the column before it.
        w.SetColumnHeader(Control("?LIST"), amount_column_ + 1, cb::ClipCopy(GLO.CCY1.str()));
        w.SetColumnHeader(Control("?LIST"), amount_column_ + 2, cb::ClipCopy(GLO.CCY2.str()));
        w.Display();
    }

    int CreateDocument() {
        namespace wz = cb::checks::wizard;
        const std::optional<std::int64_t> invalid =
            wz::AskInt(wz::HasInvalid(kind_, session_, date_));
        // When the question itself failed, nothing is deleted or created and the list stays open.
        if (!invalid) return cb::bruma::kLevelBenign;
        if (*invalid == 1) {
            cb::Message(
                Translate("Invalid check(s) is detected and will be automatically deleted from "
                          "the list"),
                Translate("Warning"), cb::Icon::Exclamation);
            cb::bruma::CarrierStatement(wz::PurgeInvalid(kind_, session_, date_),
                                        SqlReaction::FileError);
            // The count is taken after the purge, so it decides on what is really left. A failed
            // count is treated like an empty session, and the create window does not open.
            const std::optional<std::int64_t> left = wz::AskInt(
                "select count(*) from " + wz::QualifyingSessionRows(kind_, session_, date_));
            // The list is read again in its order so that the purged rows leave the screen before
            // the user goes on.
            List().ApplyOrder(1);
            List().SelectBrowse(1);
            if (!left || *left == 0) {
                // With nothing left this also disables Create. When rows remain the totals are not
                // recomputed, as the list closes after the create window anyway.
                RefreshTotals();
                return cb::bruma::kLevelBenign;
            }
            window()->Display();
        }
        Update();
        wz::OpenCreateWindow(kind_.number, session_, date_);
        // Set before the close event is posted, because Closing reads it to decide whether to
        // reset the count window setting itself.
        ended_by_create_ = true;
        Post(cb::kEventCloseWindow);
        return cb::bruma::kLevelBenign;
    }

    // Held by reference, so the kind must outlive the window.
    const Kind& kind_;
    std::int32_t session_;
    cb::Date date_;
    bool reserved_ = false;
    bool ended_by_create_ = false;
    int amount_column_ = 9;
    std::int32_t total_checks_ = 0;
    cb::Decimal total1_;
    cb::Decimal total2_;
};

// The five entry points differ only in the number, which selects the kind. The window lives on the
// stack for the length of one run, so no state passes from one run to the next.
void RunList(int number, std::int32_t session, cb::Date date) {
    SessionList window(KindOf(number), session, date);
    window.Procedure();
}

}  // namespace

void MT_Wizard1(std::int32_t session, cb::Date date) {
    RunList(1, session, date);
}
void MT_Wizard2(std::int32_t session, cb::Date date) {
    RunList(2, session, date);
}
void MT_Wizard3(std::int32_t session, cb::Date date) {
    RunList(3, session, date);
}
void MT_Wizard4(std::int32_t session, cb::Date date) {
    RunList(4, session, date);
}
void MT_Wizard5(std::int32_t session, cb::Date date) {
    RunList(5, session, date);
}
