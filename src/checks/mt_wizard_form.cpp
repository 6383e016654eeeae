// MT_Wizard1_Form..MT_Wizard5_Form, the session check form (a member of the record form
// template on CACHECKSTOPROCESS), and MT_Wizard1_ListCheck..MT_Wizard5_ListCheck, the check
// pick lists (members of the select list template). The form accepts a typed number by the
// wizard's conditions with the site and the date limit; the pick list offers the checks the
// form would accept that are not yet in this session. The number and the date reach SQL as
// quoted values.
#include <cstdint>
#include <optional>
#include <string>

#include "checks/mt_wizard.h"
#include "checks/mt_wizard_kinds.h"
#include "common/templates/record_form.h"
#include "common/templates/select_list_window.h"
#include "platform/bruma/carrier.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/tables/ca_banks.h"
#include "platform/bruma/tables/ca_check_wizard.h"
#include "platform/bruma/tables/ca_checks.h"
#include "platform/bruma/tables/dummytotals.h"
#include "platform/db/quote.h"
#include "platform/runtime/message.h"
#include "platform/runtime/text.h"

namespace {

using cb::bruma::SqlCarrierView;
using cb::bruma::SqlReaction;
using cb::checks::wizard::Kind;
using cb::checks::wizard::KindOf;

// The numbered entry points resolve a wizard through KindOf and run one of two template windows
// for the caller's session. The form stamps new rows with the wizard's process type and session,
// opens the pick list from its lookup, and tests a typed number with a count query. The pick list
// puts the same Qualifies text into its filter. Both take the date limit from GLO.DATE, so it must
// be set before either opens. The record below feeds the form's field history and outlives each
// form on its thread.
thread_local CACHECKSTOPROCESS_Record session_row_history;

// Works on the shared record buffers: CAC6 holds the session row being edited and CAC2 the check
// it names. DUMMYTOTALS is opened as well because the queries made through AskInt return their
// result in DUM.
class SessionCheckForm : public cb::templates::RecordForm {
  public:
    SessionCheckForm(const Kind& kind, std::int32_t session)
        : RecordForm(kind.form, kind.form_module, "P1$FORMWINDOW"), kind_(kind), session_(session) {
        cb::checks::wizard::RegisterWizardRoutines();
        PrimaryFile = &Access::CACHECKSTOPROCESS;
        PrimaryTable = &Relate::CACHECKSTOPROCESS;
        OpenedTables = {&Relate::CACHECKSTOPROCESS, &Relate::CACHECKS, &Relate::DUMMYTOTALS};
        FirstFieldSlot = 1;
        Caption.insert = "Adding Checks To Process Record";
        Caption.change = "Changing Checks To Process Record";
        SetHistory(CAC6, session_row_history, {{"?CAC6:ChkNo", 1}});
        // The lookup passes the form's own wizard and session on, so the list leaves out what this
        // session already holds. The lambda captures this, so the form must stay in place while
        // the lookup can run.
        Lookups = {{.number = 1,
                    .pick = [this] { cb::checks::wizard::OpenCheckPick(kind_.number, session_); },
                    .control = "?CAC6:ChkNo",
                    .key_column = "CAC2:ChkNo",
                    .pick_file = &Access::CACHECKS,
                    .pick_key = &CACHECKS_Record::KEY1,
                    .button = "?CALLLOOKUP"}};
    }

  protected:
    void PrimeFields() override {
        // The template primes first, so that it cannot overwrite the two values set after it. They
        // tie the row to its wizard and session: wizard 1 writes ProcessType 6, not 1, and
        // SessionRows finds the row by that pair.
        RecordForm::PrimeFields();
        CAC6.ProcessType = static_cast<std::int16_t>(kind_.process_type);
        CAC6.SessionID = session_;
    }

    void OwnSetup() override {
        // The carrier has to be open before SessionReserved below, which asks its question through
        // it.
        if (cb::bruma::OpenCarrier(SqlReaction::StopBox) != 0) return;
        cb::Window& w = *window();
        // With both currencies the same, the second amount would tell nothing new. Clipping makes
        // values that differ only in trailing blanks count as equal.
        if (cb::Clip(GLO.CCY1.str()) == cb::Clip(GLO.CCY2.str())) {
            w.Hide("?GLO:CCY2");
            w.Hide("?CAC2:Amount2");
        }
        // A viewed row is shown as it stands: its number takes no typing.
        if (ViewMode()) w.SetReadOnly(Control("?CAC6:ChkNo"), true);
        // A form on a session no entry window holds saves nothing.
        if (!cb::checks::wizard::SessionReserved(session_) ||
            (Request == cb::bruma::ChangeRecord && CAC6.SessionID != session_)) {
            // The second condition covers a change: a row of session 12 opened by a form for
            // session 15 cannot be saved, even if 15 is reserved. A failed reservation query also
            // ends here, since SessionReserved then returns false.
            w.Disable("?OK");
        }
        RelatedRows();
    }

    // Loads the check named by the session row into CAC2. A failed read clears the buffer again
    // and puts back only the number, so details of an earlier check never stand beside the new
    // one.
    void RelatedRows() override {
        CAC2.Clear();
        CAC2.ChkNo = CAC6.ChkNo.str();
        if (Access::CACHECKS.GetByKey(CACHECKS_Record::KEY1) != 0) {
            CAC2.Clear();
            CAC2.ChkNo = CAC6.ChkNo.str();
        }
    }

    // Judges only the check number; nullopt lets the other fields, and an accepted number, go on
    // to the normal handling. Update comes first because Accepted reads CAC6.ChkNo rather than the
    // control.
    std::optional<int> CheckBefore(int field) override {
        if (field != Control("?CAC6:ChkNo")) return std::nullopt;
        Update();
        if (Accepted()) return std::nullopt;
        // A refused number is removed from the record before the redisplay, so it cannot be saved
        // later, and the focus returns to the field.
        CAC6.ChkNo = "";
        cb::Window& w = *window();
        w.Display();
        w.Select(field);
        return cb::bruma::kLevelNotify;
    }

  private:
    // The check of the typed number belongs to the current site and entity and qualifies for
    // the wizard up to the process date.
    bool Accepted() {
        const std::string number = cb::ClipCopy(CAC6.ChkNo.str());
        // An empty number passes here so that the user can leave the field; this test judges only
        // what was typed.
        if (number.empty()) return true;
        const std::optional<std::int64_t> ok = cb::checks::wizard::AskInt(
            "select count(*) from DBA.CAChecks CAC2 where CAC2.\"ChkNo\"=" +
            cb::db::SqlText(number) + " and " +
            cb::checks::wizard::Qualifies(kind_, "CAC2", GLO.DATE));
        // A failed query counts as a refusal, just like a count of 0 for a number that is unknown
        // or does not qualify.
        return ok && *ok == 1;
    }

    // Refers to an entry of the static wizard table, so it stays valid however long the window
    // lives.
    const Kind& kind_;
    std::int32_t session_;
};

// Lists checks joined to their bank. The CAC2 prefix given to the slots must match the alias
// passed to Qualifies in BuildFilter, or the conditions would name a table the query does not
// have.
class CheckPick : public cb::templates::SelectListWindow {
  public:
    CheckPick(const Kind& kind, std::int32_t session)
        : SelectListWindow(kind.pick, kind.pick_module), kind_(kind), session_(session) {
        cb::checks::wizard::RegisterWizardRoutines();
        OwnTables = {&Relate::CACHECKS};
        Slots.prefix = "CAC2";
        Slots.joins = {{"CAB:KEY1", "CAC2:BankID"}};
        Slots.select_fields = {{"CAC2:SiteID"},
                               {"CAC2:EntityID"},
                               {"CAC2:ChkNo", "CAC2:KEY1"},
                               {"CAC2:IO"},
                               {"CAC2:BankID"},
                               {"CAC2:Date_Issued"},
                               {"CAC2:Date_Effective"},
                               {"CAC2:Amount"},
                               {"CAC2:CurrencyID"},
                               {"CAC2:Remarks"},
                               {"CAC2:Cleared_"},
                               {"CAC2:Bounced_"},
                               {"CAC2:Cancelled_"},
                               {"CAC2:CustomerID"},
                               {"CAB:BankID"}};
        // Holds the same fifteen columns as select_fields, in another order. A column added here
        // must be selected there too.
        Slots.queue_fields = {
            {1, "CAC2:ChkNo"},      {2, "CAC2:Remarks"},        {3, "CAC2:CurrencyID"},
            {4, "CAC2:Amount"},     {5, "CAC2:Date_Effective"}, {6, "CAC2:Date_Issued"},
            {7, "CAC2:BankID"},     {0, "CAC2:SiteID"},         {0, "CAC2:EntityID"},
            {0, "CAC2:IO"},         {0, "CAC2:Cleared_"},       {0, "CAC2:Bounced_"},
            {0, "CAC2:Cancelled_"}, {0, "CAC2:CustomerID"},     {0, "CAB:BankID"}};
        // Offers six of the seven columns numbered 1 to 7 above; the currency has no sort choice.
        Slots.sort_choices = {
            {"Check No", "CAC2:ChkNo"},          {"Remarks", "CAC2:Remarks"},
            {"Amount", "CAC2:Amount"},           {"Date Effective", "CAC2:Date_Effective"},
            {"Date Issued", "CAC2:Date_Issued"}, {"Bank ID", "CAC2:BankID"}};
    }

  protected:
    // The subquery looks at the session alone, not at the process type, so any row of this session
    // with the number hides the check. A row in another session does not: a check held in session
    // 12 is still offered in session 15.
    void BuildFilter(cb::templates::ListSlots& slots) override {
        slots.global_filter =
            cb::checks::wizard::Qualifies(kind_, "CAC2", GLO.DATE) +
            " and not exists(select 1 from DBA.CAChecksToProcess where SessionID=" +
            cb::db::SqlInt(session_) + " and ChkNo=CAC2.\"ChkNo\")";
    }

  private:
    const Kind& kind_;
    std::int32_t session_;
};

// KindOf throws for a number outside 1 to 5 before any window is built. The form is a local
// object, so it and its lookup lambda last exactly as long as this call.
void RunForm(int number, std::int32_t session) {
    SessionCheckForm form(KindOf(number), session);
    form.Procedure();
}

void RunPick(int number, std::int32_t session) {
    CheckPick window(KindOf(number), session);
    window.Procedure();
}

}  // namespace

// These five are separate functions because OpenSessionForm keeps them in a table of plain
// function pointers. The literal in each must agree with its place in that table.
void MT_Wizard1_Form(std::int32_t session) {
    RunForm(1, session);
}
void MT_Wizard2_Form(std::int32_t session) {
    RunForm(2, session);
}
void MT_Wizard3_Form(std::int32_t session) {
    RunForm(3, session);
}
void MT_Wizard4_Form(std::int32_t session) {
    RunForm(4, session);
}
void MT_Wizard5_Form(std::int32_t session) {
    RunForm(5, session);
}

// The pick lists follow the same pattern, reached through OpenCheckPick from the form's lookup.
void MT_Wizard1_ListCheck(std::int32_t session) {
    RunPick(1, session);
}
void MT_Wizard2_ListCheck(std::int32_t session) {
    RunPick(2, session);
}
void MT_Wizard3_ListCheck(std::int32_t session) {
    RunPick(3, session);
}
void MT_Wizard4_ListCheck(std::int32_t session) {
    RunPick(4, session);
}
void MT_Wizard5_ListCheck(std::int32_t session) {
    RunPick(5, session);
}
