// The window manager's loop, dispatch and update-form machinery. A row is only ever written
// by TakeCompleted (or a kDeleteWarn priming) through the update file, and only while the
// database still holds the row as it was primed; every refusal reaches the user through
// Errors and leaves the window open with what was entered.
#include "platform/bruma/window_manager.h"

#include <algorithm>
#include <deque>
#include <optional>
#include <utility>

#include "platform/bruma/translator.h"
#include "platform/bruma/window_manager_detail.h"
#include "platform/db/connection.h"
#include "platform/db/held_reads.h"
#include "platform/runtime/message.h"
#include "platform/runtime/window_description.h"

namespace cb::bruma {
namespace detail {
namespace {

// A Key names its table through a function; the framework reads tables it only knows at run
// time, so the function reads the table from here for the one call it is used in.
thread_local const TableDecl* key_table = nullptr;
const TableDecl& KeyTable() {
    return *key_table;
}

template <class Call>
int WithKey(FileManager& file, int index, Call call) {
    key_table = &file.decl();
    const int rv = call(Key{&KeyTable, index});
    key_table = nullptr;
    return rv;
}

}  // namespace

int ReadByPrimaryKey(FileManager& file) {
    const TableDecl& decl = file.decl();
    const KeyDecl* primary = decl.PrimaryKey();
    if (primary == nullptr) return kMsgNoRowRead;
    const auto index = static_cast<int>(primary - decl.keys.data());
    return WithKey(file, index, [&](const Key& key) { return file.GetByKey(key); });
}

int RemoveByPrimaryKey(FileManager& file, const std::vector<db::SqlValue>& values) {
    const TableDecl& decl = file.decl();
    const KeyDecl* primary = decl.PrimaryKey();
    if (primary == nullptr) return kMsgNoRowRead;
    const auto index = static_cast<int>(primary - decl.keys.data());
    return WithKey(file, index, [&](const Key& key) { return file.RemoveMatching(key, values); });
}

int SetAtStartOfKey(FileManager& file, int index) {
    if (index < 0 || index >= static_cast<int>(file.decl().keys.size())) return kMsgNoRowRead;
    return WithKey(file, index, [&](const Key& key) { return file.SetAtStart(key); });
}

}  // namespace detail

using detail::ReadByPrimaryKey;

namespace {

std::vector<db::SqlValue> PrimaryKeyValues(const TableDecl& decl) {
    std::vector<db::SqlValue> values;
    if (const KeyDecl* primary = decl.PrimaryKey()) {
        for (int n : primary->columns) values.push_back(decl.column(n).to_sql(decl.buffer()));
    }
    return values;
}

}  // namespace

WindowManager::WindowManager(std::string procedure) : procedure_(std::move(procedure)) {}

WindowManager::~WindowManager() = default;

// --- Loop and life cycle ---------------------------------------------------------------------

int WindowManager::Ask() {
    if (window_ == nullptr) return Response;
    while (window_->Accept()) {
        if (TakeEvent() == kLevelFatal) {
            window_->Close();
            break;
        }
    }
    return Response;
}

int WindowManager::Init() {
    dead_ = false;
    opened_ = false;
    batch_stored_ = false;
    primed_pending_ = false;
    Response = RequestCancelled;
    return kLevelBenign;
}

int WindowManager::Kill() {
    if (dead_) return kLevelNotify;
    dead_ = true;
    // However the window ended (Cancel, the close box, a fatal handler, the program closing
    // down), a primed row that was never completed is no row of anyone's.
    DropPrimedRow();
    for (WindowComponent* item : items_) item->Kill();
    if (window_ != nullptr) window_->Close();
    return kLevelBenign;
}

int WindowManager::Run() {
    {
        // The opening's reads (rights, settings, the first rows) share one read transaction
        // up to the window's first wait for the user (held_reads.h).
        const db::HeldReads opening(db::ThreadConnection());
        if (Init() == kLevelBenign) Ask();
    }
    Kill();
    return Response;
}

int WindowManager::Run(int, int) {
    return RequestCancelled;
}

int WindowManager::CallLookup(int request, const std::function<void()>& pick) {
    if (EffectiveRequest() == ViewRecord) return RequestCancelled;
    GlobalRequest = request;
    pick();
    return GlobalResponse;
}

int WindowManager::Open(cb::Window& window) {
    window_ = &window;
    ApplyTranslator();
    return kLevelBenign;
}

int WindowManager::Open(std::string_view module, std::string_view label,
                        const cb::WindowBindings& bindings) {
    std::string error;
    owned_window_ = cb::Window::TryOpen(module, label, procedure_, bindings, &error);
    if (!owned_window_) {
        Reporter().ThrowFile(kMsgOpenFailed, module, error);
        return kLevelFatal;
    }
    return Open(*owned_window_);
}

void WindowManager::Open() {
    if (opened_ || window_ == nullptr) return;
    opened_ = true;
    Reset(1);
    // What "changed" means for Cancel: anything after the form's own set-up.
    if (update_file_ != nullptr)
        opened_row_ = ReadColumns(update_file_->decl(), update_file_->decl().buffer());
    if (FirstField != 0) window_->Select(FirstField);
    TakeDisableButton();
}

// --- Priming ---------------------------------------------------------------------------------

int WindowManager::EffectiveRequest() const {
    return Request == ViewRecord && BatchProcessing ? ChangeRecord : Request;
}

void WindowManager::PrimeFields() {}

int WindowManager::PrimeUpdate() {
    if (update_file_ == nullptr) return kLevelBenign;
    const TableDecl& decl = update_file_->decl();
    caller_row_ = ReadColumns(decl, decl.buffer());
    switch (EffectiveRequest()) {
        case InsertRecord:
            decl.clear(decl.buffer());
            PrimeFields();
            return PrimeAndWrite();
        case ChangeRecord:
            return RereadRow();
        case DeleteRecord: {
            if (const int rv = RereadRow(); rv != 0) return rv;
            if (DeleteAction != kDeleteWarn && DeleteAction != kDeleteAuto) return kLevelBenign;
            // The window is not to open either way: the answer is the response.
            Response = CarryOutDelete(DeleteAction == kDeleteWarn) == kLevelBenign
                           ? RequestCompleted
                           : RequestCancelled;
            if (Response == RequestCancelled) WriteColumns(decl, decl.buffer(), caller_row_);
            return kLevelNotify;
        }
        default:
            return kLevelBenign;
    }
}

// The caller's buffer may come from a list that read the row itself; reading it again here
// makes it the update file's row, so the write goes exactly to it.
int WindowManager::RereadRow() {
    const int rv = ReadByPrimaryKey(*update_file_);
    if (rv != 0) {
        if (update_file_->ErrorCode() != 90)
            Reporter().ThrowFile(kMsgRecordChanged, update_file_->decl().name);
        return kLevelNotify;
    }
    primed_row_ = ReadColumns(update_file_->decl(), update_file_->decl().buffer());
    return kLevelBenign;
}

// Just before a write: the primed row read again, so the update file's "row last read" is it
// (whatever the form read of the same table since) and a change by someone else in between
// is refused instead of overwritten.
int WindowManager::CheckRowUnchanged() {
    const TableDecl& decl = update_file_->decl();
    const std::vector<db::SqlValue> edited = ReadColumns(decl, decl.buffer());
    WriteColumns(decl, decl.buffer(), primed_row_);
    const int rv = ReadByPrimaryKey(*update_file_);
    const std::vector<db::SqlValue> stored = ReadColumns(decl, decl.buffer());
    WriteColumns(decl, decl.buffer(), edited);
    if (rv != 0 && update_file_->ErrorCode() == 90) return kLevelNotify;  // reported by the read
    if (rv != 0 || stored != primed_row_) {
        Reporter().ThrowFile(kMsgRecordChanged, decl.name);
        return kLevelNotify;
    }
    return kLevelBenign;
}

int WindowManager::SaveRowNow() {
    if (update_file_ == nullptr || primed_row_.empty()) return kLevelNotify;
    ErrorClass& previous = update_file_->Errors();
    update_file_->SetErrors(Reporter());
    int rv = kLevelBenign;
    db::Connection* connection = db::ThreadConnection();
    if (connection == nullptr) {
        rv = CheckRowUnchanged();
        if (rv == 0) rv = update_file_->PutRow();
        if (rv == 0) rv = WriteAlongsideNow();
    } else {
        db::TransactionGuard transaction(*connection);
        if (!transaction.begin_status().ok()) {
            Reporter().ThrowFile(kMsgPutFailed, update_file_->decl().name,
                                 transaction.begin_status().message);
            rv = kLevelNotify;
        }
        if (rv == 0) rv = CheckRowUnchanged();
        if (rv == 0) rv = update_file_->PutRow();
        if (rv == 0) rv = WriteAlongsideNow();
        if (rv == 0) {
            if (const db::Status done = transaction.Commit(); !done.ok()) {
                Reporter().ThrowFile(kMsgPutFailed, update_file_->decl().name, done.message);
                rv = kLevelNotify;
            }
        }
    }
    update_file_->SetErrors(previous);
    if (rv != 0) return rv;
    return RereadRowNow();
}

int WindowManager::RereadRowNow() {
    if (update_file_ == nullptr) return kLevelNotify;
    const int rv = RereadRow();
    // What the window shows now is stored: closing it leaves nothing unsaved to ask about.
    // A new row stays unsaved work until it is completed, whatever was written of it.
    if (rv == 0 && EffectiveRequest() != InsertRecord) opened_row_ = primed_row_;
    return rv;
}

// The new row numbered and added at once (PrimeKey); the form goes on from the row as the
// database stored it, which may have completed it (a temporary number, say). A refusal is
// reported over the window and keeps it from opening.
int WindowManager::PrimeAndWrite() {
    primed_pending_ = false;
    if (PrimeKey == nullptr || update_file_ == nullptr) return kLevelBenign;
    ErrorClass& previous = update_file_->Errors();
    update_file_->SetErrors(Reporter());
    int rv = update_file_->PrimeAutoInc(*PrimeKey);
    if (rv == 0) {
        primed_key_ = PrimaryKeyValues(update_file_->decl());
        primed_pending_ = true;
        rv = ReadByPrimaryKey(*update_file_);
    }
    update_file_->SetErrors(previous);
    if (rv != 0) {
        DropPrimedRow();
        return kLevelNotify;
    }
    primed_row_ = ReadColumns(update_file_->decl(), update_file_->decl().buffer());
    return kLevelBenign;
}

// Removes the primed row that was never completed, and the rows saved against it, all or
// nothing. A failure is reported; nothing is left half removed.
int WindowManager::DropPrimedRow() {
    if (!primed_pending_ || update_file_ == nullptr) return kLevelBenign;
    primed_pending_ = false;
    db::Status status;
    db::Connection* db = db::ThreadConnection(&status);
    if (db == nullptr) {
        Reporter().ThrowFile(kMsgRemoveFailed, update_file_->decl().name, status.message);
        return kLevelNotify;
    }
    db::TransactionGuard guard(*db);
    int rv = 0;
    if (!guard.begin_status().ok()) {
        Reporter().ThrowFile(kMsgRemoveFailed, update_file_->decl().name,
                             guard.begin_status().message);
        rv = kMsgRemoveFailed;
    }
    for (const PrimedChild& child : primed_children_) {
        if (rv != 0) break;
        ErrorClass& previous = child.file->Errors();
        child.file->SetErrors(Reporter());
        rv = child.file->RemoveMatching(*child.key, primed_key_);
        child.file->SetErrors(previous);
    }
    if (rv == 0) {
        ErrorClass& previous = update_file_->Errors();
        update_file_->SetErrors(Reporter());
        rv = detail::RemoveByPrimaryKey(*update_file_, primed_key_);
        update_file_->SetErrors(previous);
    }
    if (rv == 0) {
        if (const db::Status committed = guard.Commit(); !committed.ok()) {
            Reporter().ThrowFile(kMsgRemoveFailed, update_file_->decl().name, committed.message);
            rv = kMsgRemoveFailed;
        }
    }
    return rv == 0 ? kLevelBenign : kLevelNotify;
}

void WindowManager::AddPrimedChild(FileManager& file, const Key& key) {
    primed_children_.push_back(PrimedChild{&file, &key});
}

// --- Completion ------------------------------------------------------------------------------

int WindowManager::SaveOnInsertAction() {
    // Not primed (the priming of a batch's next row failed): numbered now, as priming would.
    if (!primed_pending_)
        return PrimeKey != nullptr ? update_file_->PrimeAutoInc(*PrimeKey) : update_file_->AddRow();
    // The primed row is there already: the entries go over it. It is read again as primed
    // (what was entered kept aside), so the write goes to exactly that row whatever the form
    // read of the table since, and whatever rows saved against it changed in it meanwhile.
    // A primed row someone removed in between is added again.
    const TableDecl& decl = update_file_->decl();
    const std::vector<db::SqlValue> edited = ReadColumns(decl, decl.buffer());
    WriteColumns(decl, decl.buffer(), primed_row_);
    int rv = ReadByPrimaryKey(*update_file_);
    WriteColumns(decl, decl.buffer(), edited);
    if (rv != 0 && update_file_->ErrorCode() == 90) return rv;  // reported by the read
    rv = rv == 0 ? update_file_->PutRow() : update_file_->AddRow();
    if (rv == 0) primed_pending_ = false;
    return rv;
}

int WindowManager::SaveOnChangeAction() {
    if (const int rv = CheckRowUnchanged(); rv != 0) return rv;
    return update_file_->PutRow();
}

// Runs one write with the window's error handler as the update file's, so a refusal is
// reported where the window reports.
int WindowManager::Write(int (WindowManager::*save)()) {
    ErrorClass& previous = update_file_->Errors();
    update_file_->SetErrors(Reporter());
    // A write rolled back with what WriteAlongside added leaves the primed row as primed: it is
    // still the form's to remove when the form ends without completing it.
    const bool primed = primed_pending_;
    const int rv = InOneTransaction([&] { return (this->*save)(); });
    if (rv != 0) primed_pending_ = primed;
    update_file_->SetErrors(previous);
    return rv;
}

// The row's write and what WriteAlongside adds to it, in one transaction: both stay or
// neither does. Without a connection the write itself reports the failure. What the write
// reports (a row changed at another station, a refusal) is held by the transaction and shown
// once it has been rolled back, so no other station waits while the user reads it.
int WindowManager::InOneTransaction(const std::function<int()>& write) {
    db::Connection* connection = db::ThreadConnection();
    if (connection == nullptr) return write();
    db::TransactionGuard transaction(*connection);
    if (!transaction.begin_status().ok()) {
        Reporter().ThrowFile(kMsgPutFailed, update_file_->decl().name,
                             transaction.begin_status().message);
        return kLevelNotify;
    }
    int rv = write();
    if (rv == 0) rv = WriteAlongside(EffectiveRequest());
    if (rv != 0) return rv;  // the guard rolls the row's write back with the rest
    if (const db::Status done = transaction.Commit(); !done.ok()) {
        Reporter().ThrowFile(kMsgPutFailed, update_file_->decl().name, done.message);
        return kLevelNotify;
    }
    return 0;
}

int WindowManager::CarryOutDelete(bool ask) {
    if (ask) {
        const int answer =
            Message(Translate("Are you sure you want to delete this record?"),
                    Translate("Confirm Delete"), Icon::Question, kButtonYes | kButtonNo, kButtonNo);
        if (answer != kButtonYes) return kLevelNotify;
    }
    ErrorClass& previous = update_file_->Errors();
    update_file_->SetErrors(Reporter());
    const int rv = InOneTransaction([&] {
        const int unchanged = CheckRowUnchanged();
        return unchanged != 0 ? unchanged : update_file_->RemoveRow(1);
    });
    update_file_->SetErrors(previous);
    return rv == 0 ? kLevelBenign : kLevelNotify;
}

int WindowManager::WriteRowNow() {
    if (update_file_ == nullptr) return kLevelNotify;
    const int request = EffectiveRequest();
    if (request != ChangeRecord && !(request == InsertRecord && primed_pending_))
        return kLevelNotify;
    const TableDecl& decl = update_file_->decl();
    // The row's key is the one primed or read: the write goes to exactly that row.
    const std::vector<db::SqlValue> edited = ReadColumns(decl, decl.buffer());
    WriteColumns(decl, decl.buffer(), primed_row_);
    int rv = ReadByPrimaryKey(*update_file_);
    WriteColumns(decl, decl.buffer(), edited);
    if (rv != 0) return kLevelNotify;  // the read reported why
    ErrorClass& previous = update_file_->Errors();
    update_file_->SetErrors(Reporter());
    rv = update_file_->PutRow();  // one statement: all or nothing by itself
    update_file_->SetErrors(previous);
    if (rv != 0) return kLevelNotify;
    primed_row_ = ReadColumns(decl, decl.buffer());
    return kLevelBenign;
}

int WindowManager::TakeCompleted() {
    if (update_file_ == nullptr) {
        SetResponse(RequestCompleted);
        return kLevelBenign;
    }
    const TableDecl& decl = update_file_->decl();
    switch (EffectiveRequest()) {
        case InsertRecord: {
            if (InsertAction == kInsertNone) break;
            if (Write(&WindowManager::SaveOnInsertAction) != 0) return kLevelNotify;
            CopyRowToHistory();
            if (InsertAction != kInsertBatch) {
                SetResponse(RequestCompleted);
                return kLevelBenign;
            }
            // Batch: the caller learns of the stored rows when the user finally closes.
            Response = RequestCompleted;
            batch_stored_ = true;
            caller_row_ = ReadColumns(decl, decl.buffer());
            decl.clear(decl.buffer());
            PrimeFields();
            // A next row that cannot be primed is reported; the window stays with it
            // unwritten, and completing it adds it.
            PrimeAndWrite();
            Reset(1);
            opened_row_ = ReadColumns(decl, decl.buffer());
            if (FirstField != 0 && window_ != nullptr) window_->Select(FirstField);
            return kLevelBenign;
        }
        case ChangeRecord: {
            if (ChangeAction == kChangeNone) break;
            if (Write(&WindowManager::SaveOnChangeAction) != 0) return kLevelNotify;
            CopyRowToHistory();
            SetResponse(RequestCompleted);
            return kLevelBenign;
        }
        case DeleteRecord: {
            if (DeleteAction == kDeleteNone) break;
            if (CarryOutDelete(DeleteAction != kDeleteNone) != kLevelBenign) return kLevelNotify;
            SetResponse(RequestCompleted);
            return kLevelBenign;
        }
        default:
            break;
    }
    SetResponse(RequestCancelled);
    return kLevelBenign;
}

bool WindowManager::RowChanged() const {
    if (update_file_ == nullptr || opened_row_.empty()) return false;
    const TableDecl& decl = update_file_->decl();
    return ReadColumns(decl, decl.buffer()) != opened_row_;
}

int WindowManager::TakeCloseEvent() {
    if (Response == RequestCompleted) return kLevelBenign;
    if (Event() == kEventCloseWindow && CancelAction == kCancelQuery && window_ != nullptr) {
        Update();
        // Text typed and refused is a change too: leaving would drop it unasked.
        if (RowChanged() || window_->Refused() != 0) {
            const int answer =
                Message(Translate("The record was changed. Leave without saving the changes?"),
                        Translate("Cancel"), Icon::Question, kButtonYes | kButtonNo, kButtonNo);
            if (answer != kButtonYes) {
                window_->Cycle();
                return kLevelNotify;
            }
        }
    }
    // Nothing was written (since the last stored row of a batch): the caller finds the buffer
    // as it left it, or as last stored.
    if (update_file_ != nullptr && !caller_row_.empty())
        WriteColumns(update_file_->decl(), update_file_->decl().buffer(), caller_row_);
    if (batch_stored_) Response = RequestCompleted;
    return kLevelBenign;
}

// --- Dispatch --------------------------------------------------------------------------------

int WindowManager::FinishEvent(int result) {
    if (result == kLevelNotify && window_ != nullptr) {
        if (AcceptAll()) window_->EndAcceptAll();
        // A refusal that gave a control the focus back: that control is the one to mend.
        if (window_->State().selections != selections_at_event_) window_->Mark(window_->Focus());
    }
    return result;
}

int WindowManager::TakeEvent() {
    if (window_ != nullptr) selections_at_event_ = window_->State().selections;
    for (WindowComponent* item : items_)
        if (const int rv = item->TakeEvent(); rv != 0) return FinishEvent(rv);
    const int event = Event();
    int rv = kLevelBenign;
    if (IsWindowEvent(event)) {
        if (event == kEventCompleted) rv = TakeCompleted();
        if (rv == kLevelBenign) rv = TakeWindowEvent();
        return FinishEvent(rv);
    }
    switch (event) {
        case kEventAccepted: {
            rv = TakeAccepted();
            const int field = Field();
            if (rv == kLevelBenign) {
                auto b =
                    std::find_if(response_buttons_.begin(), response_buttons_.end(),
                                 [field](const ResponseButton& r) { return r.control == field; });
                if (b != response_buttons_.end()) SetResponse(b->response);
            }
            break;
        }
        case kEventNewSelection:
            rv = TakeNewSelection();
            break;
        case kEventRejected:
            rv = TakeRejected();
            break;
        case kEventSelected:
            rv = TakeSelected();
            break;
        case kEventAlertKey:
            if (HistoryKey != 0 && KeyCode() == HistoryKey) {
                rv = RestoreField(Field());
                window_->SetKeyCode(0);
            }
            break;
        default:
            break;
    }
    if (rv == kLevelBenign) rv = TakeFieldEvent();
    return FinishEvent(rv);
}

int WindowManager::TakeAccepted() {
    if (OKControl != 0 && Field() == OKControl && window_ != nullptr) {
        // A delete validates nothing: the row goes as it is.
        if (EffectiveRequest() == DeleteRecord) {
            Post(kEventCompleted);
        } else if (!AcceptAll()) {
            window_->BeginAcceptAll();
        }
    }
    return kLevelBenign;
}

int WindowManager::TakeWindowEvent() {
    switch (Event()) {
        case kEventOpenWindow:
            Open();
            return kLevelBenign;
        case kEventCloseWindow:
        case kEventCloseDown: {
            // A close handler that refuses (a member's own, say) keeps the window open.
            const int rv = TakeCloseEvent();
            if (rv != kLevelBenign && rv != kLevelFatal && window_ != nullptr) window_->Cycle();
            return rv;
        }
        default:
            return kLevelBenign;
    }
}

int WindowManager::TakeFieldEvent() {
    return kLevelBenign;
}
int WindowManager::TakeNewSelection() {
    return kLevelBenign;
}
int WindowManager::TakeNotify(unsigned, int, long) {
    return kLevelBenign;
}
int WindowManager::TakeSelected() {
    return kLevelBenign;
}
int WindowManager::TakeDisableButton() {
    return kLevelBenign;
}

int WindowManager::TakeRejected() {
    if (window_ != nullptr) window_->Select(Field());
    return kLevelNotify;
}

void WindowManager::SetResponse(int response) {
    Response = response;
    Post(kEventCloseWindow);
}

void WindowManager::Post(int event, cb::ControlId control) {
    if (window_ != nullptr) window_->Post(event, control);
}

// --- Showing and reading ---------------------------------------------------------------------

void WindowManager::Reset(int force) {
    ForcedReset += force;
    if (AcceptAll()) return;
    for (WindowComponent* item : items_) item->Reset(force);
    if (window_ != nullptr) window_->Display(0);
}

void WindowManager::Update() {
    for (WindowComponent* item : items_) item->Update();
    if (window_ != nullptr) window_->Update(0);
}

void WindowManager::SetAlerts() {
    if (window_ != nullptr && HistoryKey != 0 && !history_fields_.empty())
        window_->Alert(HistoryKey);
    for (WindowComponent* item : items_) item->SetAlerts();
}

// --- Set-up ----------------------------------------------------------------------------------

void WindowManager::AddItem(WindowComponent& item) {
    items_.push_back(&item);
}

void WindowManager::AddItem(TranslatorClass& translator) {
    translator_ = &translator;
    ApplyTranslator();
}

void WindowManager::AddItem(int control, int response) {
    response_buttons_.push_back(ResponseButton{control, response});
}

void WindowManager::AddUpdateFile(FileManager& file) {
    update_file_ = &file;
}

void WindowManager::AddHistoryFile(const TableDecl& decl, void* primary, void* history) {
    history_decl_ = &decl;
    history_primary_ = primary;
    history_copy_ = history;
}

void WindowManager::AddHistoryField(int control, int column) {
    history_fields_.push_back(HistoryField{control, column});
}

// --- History ---------------------------------------------------------------------------------

void WindowManager::CopyRowToHistory() {
    if (history_decl_ == nullptr) return;
    for (const FieldDecl& f : history_decl_->fields) f.set(history_copy_, f.get(history_primary_));
}

int WindowManager::RestoreField(int control) {
    if (history_decl_ == nullptr || window_ == nullptr) return kLevelBenign;
    for (const HistoryField& h : history_fields_) {
        if (h.control != control) continue;
        if (h.column < 1 || h.column > static_cast<int>(history_decl_->columns.size())) break;
        for (int index : history_decl_->column(h.column).fields) {
            const FieldDecl& f = history_decl_->fields[static_cast<std::size_t>(index)];
            f.set(history_primary_, f.get(history_copy_));
        }
        window_->Display(control);
        break;
    }
    return kLevelBenign;
}

// --- Translation -----------------------------------------------------------------------------

std::string WindowManager::Translate(std::string_view text) const {
    return translator_ != nullptr ? translator_->TranslateString(text) : std::string(text);
}

// Shows the window's texts by their pairs: the title, every caption, tip and status text,
// list column headers and the fixed items of drop lists (whose values stay the English
// texts, so code comparing them is not affected).
void WindowManager::ApplyTranslator() {
    if (translator_ == nullptr || window_ == nullptr || translated_) return;
    translated_ = true;
    // A translator without pairs shows every text as it is: nothing to look up.
    if (translator_->Count() == 0) return;
    const WindowState& state = window_->State();
    std::string out;
    if (translator_->Find(state.title, out)) window_->SetTitle(out);
    // The fixed items come from the description the window was opened from.
    const WindowDescription& description = window_->Description();
    const int count = static_cast<int>(state.controls.size());
    for (int n = 1; n <= count; ++n) {
        // Each text is read before the setter replaces it; the controls stay where they are.
        const ControlState& c = *state.Find(n);
        if (translator_->Find(c.text, out)) window_->SetText(n, out);
        if (translator_->Find(c.tip, out)) window_->SetTip(n, out);
        if (translator_->Find(c.message, out)) window_->SetMessageText(n, out);
        for (std::size_t col = 0; col < c.format.columns.size(); ++col)
            if (translator_->Find(c.format.columns[col].header, out))
                window_->SetColumnHeader(n, static_cast<int>(col + 1), out);
        const bool fixed_items =
            n <= static_cast<int>(description.controls.size()) &&
            !description.controls[static_cast<std::size_t>(n - 1)].rows.empty();
        if (!fixed_items) continue;
        ListQueue items;
        bool any = false;
        for (const ListRow& row : description.controls[static_cast<std::size_t>(n - 1)].rows) {
            ListRow shown = row;
            shown.value = row.Value();
            for (ListCell& cell : shown.cells) {
                std::string translated;
                if (translator_->Find(cell.text, translated)) {
                    cell.text = std::move(translated);
                    any = true;
                }
            }
            items.push_back(std::move(shown));
        }
        if (!any) continue;
        translated_items_.push_back(std::move(items));
        window_->SetRows(n, &translated_items_.back());
        window_->Display(n);
    }
}

}  // namespace cb::bruma
