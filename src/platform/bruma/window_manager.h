// The window manager every window procedure subclasses: it runs set-up, the accept loop and
// shut-down around one cb::Window, hands each event to the overridable Take* operations, and
// carries the update-form machinery (priming a new row, the accept-all pass started by the OK
// control, writing the row through the update file, delete, view, Cancel, the history copy).
// An override calls the framework's operation of the same name (WindowManager::TakeAccepted()).
//
// Handler results: 0 (kLevelBenign) go on; 5 (kLevelNotify) ends the event and the accept-all
// pass; 3 (kLevelFatal) closes the window at once. Set-up results: 0 the window runs; 3 set-up
// failed; 4 (kLevelCancel) refused (no access right); 5 priming refused. A non-0 set-up result
// skips the accept loop; Run then gives Response, which stays cancelled unless set.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bruma/error_class.h"
#include "platform/bruma/file_manager.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/table_decl.h"
#include "platform/runtime/value.h"
#include "platform/runtime/window.h"
#include "platform/runtime/window_bindings.h"

// VCRREQUEST: the thread's record-navigation request, shared by its windows and the framework.
inline thread_local int VCRRequest = 0;

namespace cb::bruma {

inline constexpr int kLevelFatal = 3;   // close the window now / set-up failed
inline constexpr int kLevelCancel = 4;  // set-up refused: the window never opens

// Values of the action members.
enum InsertActionValue : int {
    kInsertNone = 1,    // the request is not carried out (view mode)
    kInsertCaller = 2,  // write the new row and end completed (the default)
    kInsertBatch = 3,   // write the new row, prime the next one and stay open
};
enum ChangeActionValue : int {
    kChangeNone = 1,
    kChangeCaller = 2,  // write the row back and end completed (the default)
};
enum DeleteActionValue : int {
    kDeleteNone = 1,
    kDeleteForm = 2,  // the form shows the row; OK asks for confirmation, then deletes (default)
    kDeleteWarn = 3,  // priming asks for confirmation and deletes; the window never opens
    kDeleteAuto = 4,  // priming deletes without a question (the caller asked); never opens
};
enum CancelActionValue : int {
    kCancelCancel = 0,  // Cancel and the close box end the window at once (the default)
    kCancelQuery = 2,   // ask before dropping changes made to the row
};

class WindowManager;
class TranslatorClass;

// Something added to a window manager with AddItem (a toolbar, a list object, a drop list, a
// resizer, a toolbar updater). The manager forwards its work to every item in the order added.
class WindowComponent {
  public:
    virtual ~WindowComponent() = default;
    // Every event reaches each item before the manager's own handling; a non-0 result ends
    // the event with that result (5 also ends the accept-all pass).
    virtual int TakeEvent() { return 0; }
    virtual void Reset(int /*force*/) {}  // the row changed: show it again
    virtual void Update() {}              // controls into the variables the item owns
    virtual void SetAlerts() {}
    virtual void Kill() {}  // the window is ending
};

class WindowManager {
  public:
    // `procedure` names the window (the headless display finds windows by it).
    explicit WindowManager(std::string procedure);
    virtual ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    // --- Operations, in slot order ----------------------------------------------------
    // The accept loop: each event to TakeEvent until the window closes. Returns Response.
    virtual int Ask();
    // Set-up. The framework's: Response := cancelled, the members to their defaults. 0 = go on.
    virtual int Init();
    // Shut-down: items' Kill, the window closed. Non-0 when already done (a second call).
    virtual int Kill();
    // The opening work once the window is up (its OpenWindow event): the translator applied,
    // the row shown (Reset(1)), the focus on FirstField, TakeDisableButton.
    virtual void Open();
    // Binds the window this manager runs (opened by the procedure; it must outlive the run).
    virtual int Open(cb::Window& window);
    // Opens the window from its description and keeps it; 3 (reported through Errors) when
    // the description is missing or broken.
    int Open(std::string_view module, std::string_view label, const cb::WindowBindings& bindings);
    // The slot values of a new row; called by PrimeUpdate after the row was cleared.
    virtual void PrimeFields();
    // Prepares the update file's row for Request: insert clears and primes a new row; change
    // and delete read the row again by its primary key (missing: reported, non-0); a delete
    // with kDeleteWarn is asked and carried out here, one with kDeleteAuto carried out. Non-0 = the
    // window is not to open.
    virtual int PrimeUpdate();
    // Shows the row again: ForcedReset += force; nothing else while the accept-all pass runs;
    // otherwise every item's Reset and every control redisplayed.
    virtual void Reset(int force = 0);
    // Puts the history copy's value of the control's column back into the row and shows it.
    virtual int RestoreField(int control);
    // Init, Ask (when Init gave 0) and Kill; returns Response (1 completed, 2 cancelled).
    virtual int Run();
    // The lookup hook: a member overrides it to open pick list `number` with `request` (call
    // the framework's first, then CallLookup). The framework's opens nothing: cancelled.
    virtual int Run(int number, int request);
    virtual void SetAlerts();  // the history key and every item's alerts
    // Response := response and the window is asked to close.
    virtual void SetResponse(int response);
    // Accepted: a button added with a response ends the window with it; the OK control
    // starts the accept-all pass (a delete goes straight to completion).
    virtual int TakeAccepted();
    // The accept-all pass went through: the row is written, changed or deleted as Request
    // asks, through the update file; success ends the window completed (batch insert: primes
    // the next row). A failed write is reported through Errors and the window stays open.
    virtual int TakeCompleted();
    // CloseWindow and CloseDown: with CancelAction kCancelQuery and the row changed, asks
    // first (No keeps the window open); a cancelled form puts the row back as it was.
    virtual int TakeCloseEvent();
    // One event: every item first, then by kind (Accepted, NewSelection, Rejected, Selected,
    // the history key, then TakeFieldEvent) or TakeWindowEvent. 5 ends an accept-all pass.
    virtual int TakeEvent();
    virtual int TakeFieldEvent();  // any field event; the framework's does nothing
    virtual int TakeNewSelection();
    // A notification from another thread. The runtime has no cross-thread notify event yet,
    // so nothing calls it; the framework's does nothing.
    virtual int TakeNotify(unsigned notify_code, int thread, long parameter);
    virtual int TakeRejected();  // typed text did not fit: the focus goes back to the control
    virtual int TakeSelected();
    // Window events: OpenWindow runs Open(); the close events go to TakeCloseEvent.
    virtual int TakeWindowEvent();
    virtual void Update();  // every control into its variable, and every item's Update
    // Where a form enables or disables its buttons by request and state; called by Open().
    // The framework's does nothing.
    virtual int TakeDisableButton();
    // The write of a new row and of a changed row (TakeCompleted); 0 = written.
    virtual int SaveOnInsertAction();
    virtual int SaveOnChangeAction();
    // Writes that belong to the completed row's write, all or nothing with it (the log row
    // of a changed credit limit, the entity rows that follow a changed ID): called inside
    // the write's transaction once the row was written (or deleted), with the request being
    // completed. Non-0 refuses the completion and undoes the row's write with them; the
    // override reports why. The framework's writes nothing.
    virtual int WriteAlongside(int /*request*/) { return 0; }
    // The same for a write of the form's row while the window is open (SaveRowNow): called in
    // its transaction once the row was written; non-0 undoes the write (the override reports
    // why). The framework's writes nothing.
    virtual int WriteAlongsideNow() { return 0; }

    // --- Set-up --------------------------------------------------------------------------
    void AddItem(WindowComponent& item);
    void AddItem(TranslatorClass& translator);  // the window's texts shown by their pairs
    // A button that ends the window with `response` (Cancel with 2) once its Accepted event
    // was handled without refusal.
    void AddItem(int control, int response);
    void AddUpdateFile(FileManager& file);
    // The history copy: a record of the primary's layout kept by the procedure per thread.
    // It is filled from the row after each successful write; the history key restores fields.
    void AddHistoryFile(const TableDecl& decl, void* primary, void* history);
    template <class Record>
    void AddHistoryFile(Record& primary, Record& history) {
        AddHistoryFile(Record::Decl(), &primary, &history);
    }
    void AddHistoryField(int control, int column);  // column: first 1, in declared order

    // --- Helpers for members -------------------------------------------------------------
    // The body of a lookup: cancelled in view mode without calling `pick`; otherwise
    // GlobalRequest := request, `pick` runs, and its GlobalResponse is the result.
    int CallLookup(int request, const std::function<void()>& pick);
    cb::Window* window() const { return window_; }
    bool AcceptAll() const { return window_ != nullptr && window_->AcceptAll(); }
    void Post(int event, cb::ControlId control = 0);
    int Event() const { return window_ ? window_->Event() : 0; }
    int Field() const { return window_ ? window_->Field() : 0; }
    int KeyCode() const { return window_ ? window_->KeyCode() : 0; }
    const std::string& procedure() const { return procedure_; }
    // A text by the translator's pairs (unchanged without a translator or a pair).
    std::string Translate(std::string_view text) const;
    FileManager* update_file() const { return update_file_; }
    // True when the update file's row differs from what it was when the window opened.
    bool RowChanged() const;

    // --- Members ---------------------------------------------------------------------------
    int Request = 0;  // the RecordRequest this call serves (GlobalRequest at set-up)
    int Response = RequestCancelled;     // becomes GlobalResponse
    int FirstField = 0;                  // control focused when the window opens, 0 = the first
    int* VCRRequest = nullptr;           // the thread's ::VCRRequest
    ErrorClass* Errors = nullptr;        // where the framework reports; the library's when unset
    bool FilesOpened = false;            // set by a member's set-up once its tables are open
    int ForcedReset = 0;                 // grows by every Reset's force argument
    int HistoryKey = 0;                  // key that restores a field from the history copy (734)
    RelationManager* Primary = nullptr;  // the table the form updates
    int InsertAction = kInsertCaller;
    int ChangeAction = kChangeCaller;
    int DeleteAction = kDeleteForm;
    int CancelAction = kCancelCancel;
    int OKControl = 0;             // control whose acceptance completes the form; 0 = none
    bool BatchProcessing = false;  // a view request is set up like a change
    // Insert priming that writes the new row at once, before OK, so that rows hanging on it
    // (lines, their allocations) can be saved under its key while the window is open: once
    // PrimeFields has run, the row is numbered by this key (FileManager::PrimeAutoInc) and
    // added. Completion then writes the entries over it; a window that ends without
    // completing the row removes it, with the rows AddPrimedChild names. nullptr: the new
    // row is written by completion only.
    const Key* PrimeKey = nullptr;
    // Rows of `file` whose `key` begins with the primed row's primary key columns: removed
    // together with a primed row that was never completed.
    void AddPrimedChild(FileManager& file, const Key& key);
    // A write of the form's row while the window is open (a voucher header saved before a
    // line is opened against it): the stored row must still be the one the form last read or
    // wrote, or the write is refused and reported ("changed at another station"); the row
    // as written is then the one the form goes on from, and the one completion compares
    // (RereadRowNow).
    // Non-0: not written.
    int SaveRowNow();
    // The stored row read again by its primary key into the update file's buffer, and made
    // the one the form goes on from (the database may have changed it meanwhile: a flag it
    // derives, a total); a changed row then has nothing left unsaved for Cancel to ask about
    // (a new row has, until it is completed). Non-0: not read (a missing row is reported).
    int RereadRowNow();
    // A primed row is in the database and not yet completed.
    bool PrimedRowPending() const { return primed_pending_; }
    // A field rule's write of the form's row before OK (a changed or a primed row; a new row
    // not primed is not written): the row as the buffer holds it. The row
    // so written is what completion later compares against, so the form's own early write is
    // never taken for another station's change. 0 = written; a failure is reported.
    int WriteRowNow();

  private:
    struct ResponseButton {
        int control;
        int response;
    };
    struct HistoryField {
        int control;
        int column;
    };
    ErrorClass& Reporter() const { return Errors != nullptr ? *Errors : LibraryErrors(); }
    int EffectiveRequest() const;
    int FinishEvent(int result);
    std::uint64_t selections_at_event_ = 0;  // the window's focus choices when the event began
    int CarryOutDelete(bool ask);
    int RereadRow();
    int CheckRowUnchanged();
    int PrimeAndWrite();
    int DropPrimedRow();
    int Write(int (WindowManager::*save)());
    int InOneTransaction(const std::function<int()>& write);
    void CopyRowToHistory();
    void ApplyTranslator();

    std::string procedure_;
    cb::Window* window_ = nullptr;
    std::unique_ptr<cb::Window> owned_window_;
    std::vector<WindowComponent*> items_;
    std::vector<ResponseButton> response_buttons_;
    TranslatorClass* translator_ = nullptr;
    FileManager* update_file_ = nullptr;
    const TableDecl* history_decl_ = nullptr;
    void* history_primary_ = nullptr;
    void* history_copy_ = nullptr;
    std::vector<HistoryField> history_fields_;
    std::vector<db::SqlValue> opened_row_;  // the update file's row when the window opened
    std::vector<db::SqlValue> primed_row_;  // the row as stored when primed for change or delete
    std::vector<db::SqlValue> caller_row_;  // the buffer as the caller left it, put back on Cancel
    std::deque<cb::ListQueue> translated_items_;  // fixed drop-list items shown translated
    bool translated_ = false;
    struct PrimedChild {
        FileManager* file;
        const Key* key;
    };
    std::vector<PrimedChild> primed_children_;
    std::vector<db::SqlValue> primed_key_;  // primary key of the primed row, in key order
    bool primed_pending_ = false;
    bool batch_stored_ = false;  // a batch insert stored a row: the answer is completed
    bool dead_ = false;
    bool opened_ = false;
};

}  // namespace cb::bruma
