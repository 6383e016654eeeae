// The write-off's windows: the set-up and the run are members of the process window template,
// the selection list of the SQL list window template. Every value that enters SQL goes
// through the quoting helpers; the session's rows go at the end of a run in every outcome.
#include "settlement/write_off.h"

#include <random>

#include "common/amount_picture.h"
#include "common/templates/process_window.h"
#include "common/templates/sql_list_window.h"
#include "lists/mm_contra_account_select.h"
#include "platform/bruma/carrier.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/settings.h"
#include "platform/bruma/tables/ca_advance_work.h"
#include "platform/bruma/tables/ca_contra.h"
#include "platform/bruma/tables/ca_voucher_views.h"
#include "platform/bruma/tables/dummytotals.h"
#include "platform/db/connection.h"
#include "platform/db/quote.h"
#include "platform/db/routines.h"
#include "platform/db/settlement_routines.h"
#include "platform/runtime/event.h"
#include "platform/runtime/keycodes.h"
#include "platform/runtime/message.h"
#include "platform/runtime/text.h"

namespace {

using namespace cb::bruma;
using cb::ClipCopy;
using cb::Decimal;
using cb::db::SqlInt;
using cb::db::SqlText;

// Kept untranslated and passed through Translate where it is shown: by the run's refusals and by
// Process in the selection list.
constexpr const char* kRunTitle = "Warning: Write-Off CA Advance Rounding";

// The threshold as the configuration holds it; 0 when it is not a number.
Decimal ConfiguredThreshold() {
    // A missing entry reads as "0" and unreadable text also becomes zero, so both end in the run's
    // refusal of a threshold not above 0.
    return Decimal::TryParse(ClipCopy(GetConfig("CAAdvWO_UseAmt", "G", "G", "0")))
        .value_or(Decimal());
}

// The list's description; nullopt when the list does not exist.
std::optional<std::string> ListDescription(const std::string& id) {
    // An empty id returns before the shared CAC5 buffer is touched; any other id overwrites its
    // key. A list with a blank description still gives a value, so callers can use the result as a
    // test of existence.
    if (cb::Clip(id).empty()) return std::nullopt;
    CAC5.ListID = id;
    if (Access::CACONTRAACCLIST.GetByKey(CACONTRAACCLIST_Record::KEY1) != 0) return std::nullopt;
    return CAC5.Description.str();
}

// Three outcomes are kept apart: nullopt when the statement or the fetch failed, 0 when there was
// simply no row, otherwise the first value, which arrives in the shared DUM buffer. Callers depend
// on nullopt to tell a failed routine from one that returned 0.
std::optional<std::int64_t> AskNumber(const std::string& sql, SqlReaction reaction) {
    SqlCarrierView view(kSlotInt, 0, reaction);
    if (view.Run(sql, reaction) != 0) return std::nullopt;
    if (view.Next(reaction) != 0) return view.ErrorCode() != 0 ? std::nullopt : std::optional(0);
    return DUM.IntSlot;
}

// The set-up window and the run share the contra-list entry and its lookup.
class WriteOffWindow : public cb::templates::ProcessWindow {
  public:
    // The procedure name is needed again for the rights declaration below, so it is copied to the
    // base while the module is moved. The settlement routines are registered during construction,
    // ahead of any statement this window runs.
    WriteOffWindow(std::string procedure, std::string module)
        : ProcessWindow(procedure, std::move(module)) {
        cb::db::RegisterSettlementRoutines();
        Tables = {&Relate::CACONTRAACCLIST};
        RightsSlot = cb::RightsDecl{procedure, "Access", {}};
        Lookups = {{.number = 1,
                    .pick = [] { MM_ContraAccountSelect(); },
                    .key_field = "CAC5:ListID",
                    .file = &Access::CACONTRAACCLIST,
                    .key = &CACONTRAACCLIST_Record::KEY1}};
    }

  protected:
    void BindLocals(cb::WindowBindings& b) override {
        b.Bind("LOC:CAAMOUNTWO", threshold_)
            .Bind("LOC:CAACCWO", list_, 10)
            .Bind("LOC:ACCDESC", description_, 50);
    }

    // The configuration's values, the list shown by its description (empty when it is gone).
    void LoadSetUp() {
        threshold_ = ConfiguredThreshold();
        list_ = ClipCopy(GetConfig("CAAdvWO_UseCode", "G", "G", ""));
        // Looking the configured code up at once means that a list deleted since it was saved
        // comes up empty, which the run then refuses.
        ListTyped();
    }

    // An unknown code is cleared together with its description, so afterwards list_ is either
    // empty or names a list that existed at this moment. SetUp of the run relies on this when it
    // tests only for an empty code.
    void ListTyped() {
        const std::optional<std::string> description = ListDescription(list_);
        description_ = description.value_or("");
        if (!description) list_.clear();
    }

    // The buttons handled here return a level; nullopt leaves the field to the template. The typed
    // code returns nullopt even after its lookup, so the template still gets it.
    std::optional<int> Before(int field) override {
        // An accept-all pass does not look the code up here; the run and the selection list check
        // the list again before they use it.
        if (field == Control("?LOC:CAACCWO") && !AcceptAll()) {
            Update();
            ListTyped();
            Reset(0);
            return std::nullopt;
        }
        // Update comes first so that a code just typed is what CAC5 is primed with. Only a
        // completed pick is copied back, so a cancelled one leaves the code and its description as
        // they were.
        if (field == Control("?CALLLOOKUP")) {
            Update();
            CAC5.ListID = list_;
            if (Run(1, SelectRecord) == RequestCompleted) {
                list_ = ClipCopy(CAC5.ListID.str());
                description_ = CAC5.Description.str();
            }
            ApplyRights();
            Reset(1);
            return cb::bruma::kLevelBenign;
        }
        if (field == Control("?CANCEL")) {
            Post(cb::kEventCloseWindow);
            return cb::bruma::kLevelBenign;
        }
        // Update brings the screen's values into the bound members before Ok reads them.
        if (field == Control("?OK")) {
            Update();
            Ok();
            return cb::bruma::kLevelBenign;
        }
        return std::nullopt;
    }

    // The caller does not close the window afterwards. An override posts the close event itself
    // when it is done, and returns without it to keep the window open.
    virtual void Ok() = 0;

    Decimal threshold_;
    std::string list_;
    std::string description_;
};

// Edits the two configuration values that the run loads as its starting values. It shares loading
// and lookup with the run through the base class and adds only the saving.
class WriteOffSetUp : public WriteOffWindow {
  public:
    WriteOffSetUp() : WriteOffWindow("CA_WriteOffAdvDef", "telbu$telbu285") {}

  protected:
    void SetUp() override {
        LoadSetUp();
        window()->Display();
    }
    // Saved as they stand: the run refuses what it cannot use.
    void Ok() override {
        // The names and the "G" arguments must match those read in ConfiguredThreshold and
        // LoadSetUp, and the amount is stored as text that TryParse has to read back.
        SetConfig("CAAdvWO_UseAmt", "G", "G", threshold_.ToString());
        SetConfig("CAAdvWO_UseCode", "G", "G", list_);
        Post(cb::kEventCloseWindow);
    }
};

// Control passes through two stages. SetUp collects the threshold, list, entity, period and end
// date, or refuses; Ok then reserves a session number, fills the work table under it, opens the
// selection list and deletes the session's rows once that list has closed.
class WriteOffRun : public WriteOffWindow {
  public:
    WriteOffRun() : WriteOffWindow("CA_WriteOffAdv", "telbu$telbu286") {
        CounterSlot = Counter::Window;
        Carrier = true;
    }

  protected:
    void BindLocals(cb::WindowBindings& b) override {
        WriteOffWindow::BindLocals(b);
        b.Bind("LOC:CLOSINGRATEID", closing_rate_);
    }

    void SetUp() override {
        LoadSetUp();
        // Shown before the checks, so the values being refused are visible behind the message.
        window()->Display();
        // A threshold not above 0 would write off nothing (or everything): refused.
        if (threshold_ <= Decimal() || list_.empty()) {
            cb::Message(Translate("Cannot process write-off CA advance rounding.|Complete required "
                                  "write-off info first in Setup: Set Write-Off: Write Off CA "
                                  "Advance Rounding."),
                        Translate(kRunTitle), cb::Icon::Exclamation);
            return Refused();
        }
        // One test for 0 covers three cases: isnull turns a missing period or an empty rate into
        // 0, and value_or does the same for a failed statement. The rate itself is only checked
        // and bound to the window; the routines are given the period instead.
        closing_rate_ = AskNumber(
                            "select isnull((select ClosingRateID from DBA.QYPeriod where "
                            "PeriodID = " +
                                SqlInt(GLO.CURRENTPERIOD) + "),0)",
                            SqlReaction::FileError)
                            .value_or(0);
        if (closing_rate_ == 0) {
            cb::Message(Translate("Closing rate for period ") + std::to_string(GLO.CURRENTPERIOD) +
                            Translate(" is not available. |This is needed to perform "
                                      "calculations for this process."),
                        Translate(kRunTitle), cb::Icon::Exclamation);
            return Refused();
        }
        // Entity and period are copied once, so the fill, the selection list and the final routine
        // all work on the same pair even if the globals change while the windows are open.
        entity_ = ClipCopy(GLO.CURRENTENTITYID.str());
        period_ = GLO.CURRENTPERIOD;
        SqlCarrierView view(kSlotDate, 0, SqlReaction::FileError);
        if (view.Run("select EndDate from DBA.QYPeriod where PeriodID = " + SqlInt(period_),
                     SqlReaction::FileError) == 0 &&
            view.Next() == 0) {
            end_date_ = DUM.DateSlot;
        }
        window()->Display();
    }

    void Ok() override {
        // Refused only posts the close event, so an OK could still be handled before the window
        // goes; the flag stops it from starting a run.
        if (refused_) return;
        // The list chosen here serves this run; it must still exist.
        if (threshold_ <= Decimal() || !ListDescription(list_)) {
            cb::Message(Translate("Cannot process write-off CA advance rounding.|Complete required "
                                  "write-off info first in Setup: Set Write-Off: Write Off CA "
                                  "Advance Rounding."),
                        Translate(kRunTitle), cb::Icon::Exclamation);
            // No close is posted here, so the user can choose another list and press OK again.
            return;
        }
        const std::optional<std::int32_t> session = DrawSession();
        if (session) {
            // Only success matters here, not the number: a result of 0 still opens the selection
            // list, while nullopt skips it and goes straight to the deletion.
            const std::optional<std::int64_t> filled =
                AskNumber("select DBA.CAAdvWO_to_Process(" + SqlInt(*session) + "," +
                              SqlText(threshold_.ToString()) + "," + SqlText(entity_) + "," +
                              SqlInt(period_) + ")",
                          SqlReaction::FileError);
            // The call returns when the selection window has closed. The rows must exist until
            // then, because the list reads and marks them in the table, so the deletion has to
            // come after it.
            if (filled) MT_ListAdvanceWO(*session, threshold_, list_, period_, entity_, end_date_);
            // The run's rows and its marker go whatever happened above.
            if (CarrierStatement(
                    "delete from DBA.WriteOffCAAdvtoProcess where SessionID = " + SqlInt(*session),
                    SqlReaction::FileError) != 0) {
                return;
            }
        }
        // Also reached when no session could be drawn, since DrawSession has already shown its
        // message. A failed deletion returns above and leaves the window open.
        Post(cb::kEventCloseWindow);
    }

  private:
    void Refused() {
        refused_ = true;
        Post(cb::kEventCloseWindow);
    }

    // One more than the highest session present, held by this run's marker row: a second run
    // drawing the same number at the same moment finds two markers, and both draw again.
    std::optional<std::int32_t> DrawSession() {
        cb::db::Status status;
        cb::db::Connection* db = cb::db::ThreadConnection(&status);
        if (db == nullptr) {
            cb::Message(status.message, Translate("File Error"), cb::Icon::Stop);
            return std::nullopt;
        }
        std::random_device random;
        // Each pass inserts a marker, counts the markers under its number and keeps the number
        // only if it is alone. The limit of 20 keeps repeated collisions from looping forever.
        for (int attempt = 0; attempt < 20; ++attempt) {
            char token[16];
            // The tilde, 8 hex digits and 5 more make 14 characters, which with the terminator fit
            // the 16-byte buffer; the mask keeps the second part to 5 digits. The token is stored
            // as TrNo so that this run can find its own row again.
            std::snprintf(token, sizeof token, "~%08X%05X", random(), random() & 0xFFFFF);
            const std::vector<cb::db::SqlValue> marker{std::string(token)};
            // Number and row are made in one statement. With a highest session of 41 the marker
            // gets 42; in an empty table max is null, coalesce makes it 0, and the first number is
            // 1. Selected -1 sets the marker apart from advance rows, which the list and MarkShown
            // take only from 0 upwards.
            status = db->Exec(
                "INSERT INTO WRITEOFFCAADVTOPROCESS (TrNo, SessionID, CCy, Outstanding, Selected) "
                "SELECT ?1, coalesce(max(SessionID), 0) + 1, '', 0, -1 FROM WRITEOFFCAADVTOPROCESS",
                marker);
            cb::db::Rows rows;
            if (status.ok()) {
                status = db->Query(
                    "SELECT m.SessionID, (SELECT count(*) FROM WRITEOFFCAADVTOPROCESS o WHERE "
                    "o.SessionID = m.SessionID AND o.Selected = -1) FROM WRITEOFFCAADVTOPROCESS m "
                    "WHERE m.TrNo = ?1",
                    marker, rows, 1);
            }
            // A database error, or a marker that cannot be read back, ends the attempts at once;
            // only a shared number is worth another draw.
            if (!status.ok() || rows.rows.empty()) break;
            const auto session = cb::db::WholeNumber(rows.rows[0][0]);
            // A count of 1 means that the only marker under this number is our own. It stays in
            // the table, keeping the number taken, until Ok deletes by session.
            if (session && cb::db::WholeNumber(rows.rows[0][1]).value_or(0) == 1)
                return static_cast<std::int32_t>(*session);
            // Deleted by token and not by session, because the other run's marker carries the same
            // session number and must not be removed with ours.
            db->Exec("DELETE FROM WRITEOFFCAADVTOPROCESS WHERE TrNo = ?1", marker);
        }
        // The status is still ok when the attempts ran out or the marker was not found, so those
        // cases get a text of their own; otherwise the database's message is shown.
        cb::Message(status.ok() ? Translate("No session number could be drawn.") : status.message,
                    Translate("File Error"), cb::Icon::Stop);
        return std::nullopt;
    }

    std::int64_t closing_rate_ = 0;
    std::string entity_;
    std::int32_t period_ = 0;
    cb::Date end_date_;
    bool refused_ = false;
};

class WriteOffRows : public cb::templates::SqlList {
  protected:
    // Turns the mark into an icon and blanks the cell's text, so the raw 0 or 1 is not shown. The
    // flag is read from the WOADV buffer and not from the row, so the buffer must hold the record
    // being drawn.
    void RowFlags(cb::ListRow& row) override {
        if (row.cells.empty()) return;
        row.cells[0].icon = WOADV.Selected == 1 ? 1 : 0;
        row.cells[0].text.clear();
    }
};

// The marks live in the work table, not in memory: each toggle or mark-all is written by SQL and
// then read back for display. Process therefore hands the routine just the session number and no
// list of chosen advances.
class WriteOffSelection : public cb::templates::SqlListWindow {
  public:
    WriteOffSelection(std::int32_t session, Decimal threshold, std::string list,
                      std::int32_t period, std::string entity, cb::Date end)
        : SqlListWindow("MT_ListAdvanceWO", "telbu$telbu287"),
          session_(session),
          threshold_(threshold),
          list_(std::move(list)),
          period_(period),
          entity_(std::move(entity)),
          end_(end) {
        UseList(rows_);
        OpenedTables = {&Relate::WRITEOFFCAADVTOPROCESS, &Relate::VCAADVANCE_TO_SETTLE,
                        &Relate::CACONTRAACCLIST, &Relate::DUMMYTOTALS};
        // The run's own right: the list may be opened on its own.
        RightsSlot = cb::RightsDecl{"CA_WriteOffAdv", "Access", {}};
        Slots.prefix = "WOADV";
        Slots.select_fields = {{"WOADV:TrNo", "WOADV:ASA1412"},
                               {"WOADV:SessionID"},
                               {"WOADV:CCy"},
                               {"WOADV:Outstanding"},
                               {"WOADV:Selected"},
                               {"VCAS:TrDate"},
                               {"VCAS:TrNo", "VCAS:NO_"},
                               {"VCAS:ManualRef"},
                               {"VCAS:TAmountCA"},
                               {"VCAS:EmployeeID"},
                               {"VCAS:AmtSettled"},
                               {"VCAS:Curr_Ori"}};
        // Column 1 is the cell that WriteOffRows replaces by an icon, and columns 7 and 8 are the
        // ones OwnSetup gives the amount picture; keep the numbers in step with both.
        Slots.queue_fields = {
            {1, "WOADV:Selected"}, {2, "VCAS:TrDate"},     {3, "VCAS:TrNo"},
            {4, "VCAS:ManualRef"}, {5, "VCAS:EmployeeID"}, {6, "WOADV:CCy"},
            {7, "VCAS:TAmountCA"}, {8, "VCAS:AmtSettled"}, {9, "WOADV:Outstanding"},
            {0, "WOADV:TrNo"},     {0, "WOADV:SessionID"}, {0, "VCAS:Curr_Ori"}};
        Slots.joins = {{"VCAS:NO_", "WOADV:TrNo"}};
        Slots.sort_choices = {
            {"Advance No", "VCAS:TrNo"},         {"Manual Ref", "VCAS:ManualRef"},
            {"Employee ID", "VCAS:EmployeeID"},  {"CCY", "WOADV:CCy"},
            {"Amount", "VCAS:TAmountCA"},        {"Amount Settled", "VCAS:AmtSettled"},
            {"Outstanding", "WOADV:Outstanding"}};
    }

  protected:
    // Selected >= 0 hides the session's own marker row, which holds -1. The date limit includes
    // the last day: with an end date of 31 January an advance of that day is listed and one of 1
    // February is not. MarkShown repeats these limits and must change with them.
    void BuildFilter(cb::templates::ListSlots& slots) override {
        slots.global_filter =
            "WOADV.\"SessionID\" = " + SqlInt(session_) +
            " and WOADV.\"Selected\" >= 0 and vCAS.\"TrDate\"<=" + cb::db::SqlDate(end_);
    }

    void OwnSetup() override {
        cb::Window& w = *window();
        // Icon 1 is the number RowFlags sets on a selected row; 0 there leaves the cell without an
        // icon.
        w.SetIconList(Control("?LIST"), 1, "~yes3.ico");
        const std::string picture = cb::AmountPicture();
        for (int column : {7, 8}) w.SetColumnPicture(Control("?LIST"), column, picture);
    }

    int TakeAccepted() override {
        const int field = Field();
        // An accept-all pass goes directly to the template, so it can neither change marks nor
        // start the processing.
        if (!AcceptAll()) {
            if (field == Control("?LIST") && KeyCode() == cb::kMouseLeft2) {
                Toggle();
                return kLevelNotify;
            }
            if (field == Control("?SELECTALL")) return MarkShown(1);
            if (field == Control("?UNSELECTALL")) return MarkShown(0);
            if (field == Control("?PROCESS")) return Process();
        }
        return SqlListWindow::TakeAccepted();
    }

  private:
    void Toggle() {
        // With no rows or no selected row there is no current advance whose number could be used
        // below.
        if (List().RowCount() == 0 || List().SelectedRow() < 1) return;
        // Loads the selected row into WOADV, whose TrNo names the record to update.
        List().Update();
        // The new mark is computed from the stored value, not from the one on screen: null or 0
        // becomes 1, anything else becomes 0.
        CarrierStatement(
            "update DBA.WriteOffCAAdvtoProcess set Selected=(if isnull(Selected,0)=0 then 1 else 0 "
            "endif) where Trno=" +
                SqlText(WOADV.TrNo.str()) + " and SessionID=" + SqlInt(session_),
            SqlReaction::FileError);
        // Read back from the table, so the icon shows what is stored even when the update failed.
        List().RefreshRowFromTable();
        Post(cb::kEventNewSelection, Control("?LIST"));
    }

    // Only the rows the list shows: those of advances dated up to the period's end.
    int MarkShown(int flag) {
        Update();
        // Without the test for Selected >= 0 the marker would lose its -1 and count as an ordinary
        // row. The date condition keeps advances that the list does not show from being marked
        // unseen.
        CarrierStatement("update DBA.WriteOffCAAdvtoProcess set Selected= " + SqlInt(flag) +
                             " where SessionID=" + SqlInt(session_) +
                             " and Selected >= 0 and TrNo in (select TrNo from "
                             "DBA.VCAADVANCE_TO_SETTLE where TrDate <= " +
                             cb::db::SqlDate(end_) + ")",
                         SqlReaction::FileError);
        Reset(1);
        List().Reset(1);
        return kLevelBenign;
    }

    int Process() {
        Update();
        // The values came in through the constructor and the list may have been deleted while this
        // window was open, so both are checked again just before use. A refusal leaves the window
        // and its marks in place.
        if (threshold_ <= Decimal() || !ListDescription(list_)) {
            cb::Message(Translate("Cannot process write-off CA advance rounding.|Complete required "
                                  "write-off info first in Setup: Set Write-Off: Write Off CA "
                                  "Advance Rounding."),
                        Translate(kRunTitle), cb::Icon::Exclamation);
            return kLevelNotify;
        }
        // The routine's result is the count shown to the user, and 0 is reported like any other
        // number. On nullopt no success message appears, yet the window closes all the same.
        const std::optional<std::int64_t> made = AskNumber(
            "select DBA.CA_FixAdvanceDiscrepancy(" + SqlInt(session_) + "," +
                SqlText(threshold_.ToString()) + "," + SqlText(list_) + "," + SqlText(entity_) +
                "," + SqlInt(period_) + "," + SqlText(ClipCopy(GLO.CURRENTLOGIN.str())) + ")",
            SqlReaction::FileError);
        if (made) {
            cb::Message(std::to_string(*made) +
                            Translate(" transaction(s) CA Adjustment created successfully."),
                        Translate("Write-off CA Rounding"), cb::Icon::Information);
        }
        // Closing returns control to Ok of the run, which then deletes the session's rows.
        Post(cb::kEventCloseWindow);
        return kLevelNotify;
    }

    WriteOffRows rows_;
    std::int32_t session_;
    Decimal threshold_;
    std::string list_;
    std::int32_t period_;
    std::string entity_;
    cb::Date end_;
};

}  // namespace

void CA_WriteOffAdvDef() {
    WriteOffSetUp window;
    window.Procedure();
}

void CA_WriteOffAdv() {
    WriteOffRun window;
    window.Procedure();
}

// The session's rows must already be in the work table. This window marks and processes them but
// neither creates nor deletes them; that remains with the caller.
void MT_ListAdvanceWO(std::int32_t session, Decimal threshold, const std::string& list,
                      std::int32_t period, const std::string& entity, cb::Date end_date) {
    WriteOffSelection window(session, threshold, list, period, entity, end_date);
    window.Procedure();
}
