// RecordForm: the window template of every form that shows, adds, changes or deletes one row
// of its primary table, written once. A member is a subclass whose constructor fills the slot
// values (tables, rights, history map, captions, lookups, drop lists, embedded lists, resizer)
// and which overrides only its own rules (priming, own set-up, own checks, reactions, work
// after completion, related rows). The caller puts the request into GlobalRequest and the row
// into the record buffers; the answer is GlobalResponse, the row as written stays in the
// primary buffer.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/templates/module_window.h"
#include "common/templates/sql_list.h"
#include "platform/bruma/file_drop.h"
#include "platform/bruma/resize.h"
#include "platform/bruma/toolbar.h"
#include "platform/bruma/window_manager.h"
#include "platform/runtime/keycodes.h"

namespace cb::templates {

class RecordForm : public ModuleWindow {
  public:
    RecordForm(std::string procedure, std::string module, std::string label = "P1$QUICKWINDOW");
    ~RecordForm() override;

    int Init() override;
    int Ask() override;
    int Run() override;
    int Run(int number, int request) override;
    using bruma::WindowManager::Open;
    void Open() override;
    void Reset(int force = 0) override;
    int TakeAccepted() override;
    int TakeCompleted() override;
    int TakeFieldEvent() override;
    int TakeWindowEvent() override;
    void Update() override;

  protected:
    // --- Slots, filled by the member's constructor ---------------------------------------
    bruma::FileManager* PrimaryFile = nullptr;          // the update file
    bruma::RelationManager* PrimaryTable = nullptr;     // PRIMARY
    std::vector<bruma::RelationManager*> OpenedTables;  // opened in set-up, closed in Kill
    // RightsSlot (ModuleWindow).
    int FirstFieldSlot = 3;
    std::string OkButton = "?OK";
    std::string CancelButton = "?Cancel";
    std::optional<int> CancelActionSlot;  // 2, or unset: as the framework sets it
    bool Prints = false;                  // the form prints: Kill resets the report object
    // Insert priming that numbers the new row by this key and writes it at once, before OK
    // (WindowManager::PrimeKey), and the tables whose rows saved against a primed row go
    // with it when the form ends without completing it (each by a key that begins with the
    // primary table's key).
    const bruma::Key* PrimeKeySlot = nullptr;
    struct PrimedChildSlot {
        bruma::FileManager* file;
        const bruma::Key* key;
    };
    std::vector<PrimedChildSlot> PrimedChildren;

    // The history copy (one record per procedure and thread, kept between calls: a
    // thread_local of the member's file) and the control-to-column map.
    struct HistorySlot {
        const bruma::TableDecl* decl = nullptr;
        void* primary = nullptr;
        void* copy = nullptr;
        int key = kCtrlQuote;
        std::vector<std::pair<std::string, int>> fields;  // control, column (first 1)
    };
    HistorySlot History;
    template <class Record>
    void SetHistory(Record& primary, Record& copy, std::vector<std::pair<std::string, int>> fields,
                    int key = kCtrlQuote) {
        History = HistorySlot{&Record::Decl(), &primary, &copy, key, std::move(fields)};
    }

    // The caption by request; a delete request shows an empty title.
    struct CaptionSlot {
        std::string view = "View Record";
        std::string insert = "Record Will Be Added";
        std::string change = "Record Will Be Changed";
        enum class KeySuffix { None, OnChange, OnChangeAndDelete };
        KeySuffix suffix = KeySuffix::None;  // "  (key)" on change, "  (New)" on insert
        std::function<std::string()> key;    // the row's key as the suffix shows it
        bool keep_designed_title = false;    // the caption is computed but not shown
    };
    CaptionSlot Caption;

    // A lookup: the field, its pick list (opened through Run with `number`), the pick table's
    // key column and key, an optional lookup button and the field check after the lookup.
    struct LookupSlot {
        int number = 0;
        std::function<void()> pick;  // empty: the field has only its check
        std::string control;         // the lookup field, "?CAT:AppSetID"
        std::string key_column;      // "QYA:AppSetID"
        bruma::FileManager* pick_file = nullptr;
        const bruma::Key* pick_key = nullptr;
        bool look_up_empty = false;          // an empty, not required value is looked up too
        int check_column = 0;                // CHECKFIELD of the primary after the lookup
        std::string button;                  // its lookup button ("..."), "" when none
        bool button_posts_accepted = false;  // the field's own checks run on the chosen value
    };
    std::vector<LookupSlot> Lookups;

    // A drop list filled from a table, writing its source fields into the row.
    struct DropListSlot {
        std::string control;
        bruma::RelationManager* table = nullptr;
        const bruma::Key* sort_key = nullptr;
        std::string append_order;
        std::string filter;
        std::vector<std::string> fields;                           // shown, in order
        std::vector<std::pair<std::string, std::string>> updates;  // source, target
        // Tables joined to each row (FileDropClass::AddRelation): file, its key, the linking
        // fields of the rows already read.
        struct Join {
            bruma::FileManager* file;
            const bruma::Key* key;
            std::string linking;
        };
        std::vector<Join> joins{};
        std::vector<std::pair<std::string, std::string>> ranges{};  // field, the limit's name
    };
    std::vector<DropListSlot> DropLists;

    // An SQL list of child rows (on a tab), with its update form in its slots. `list`: a
    // member's own list object with list slots, nullptr for the template's.
    struct EmbeddedListSlot {
        ListSlots slots;
        SqlList* list = nullptr;
    };
    std::vector<EmbeddedListSlot> EmbeddedLists;

    std::optional<std::pair<int, int>> ResizerSlot;  // the resizer's two set-up values
    bool ResizerParentDefaults = false;  // the resizer's SetParentDefaults after its Init

    // --- Overrides a member may add -----------------------------------------------------
    // BindLocals (ModuleWindow), and:
    virtual void EarlySetup() {}  // before the history and the tables (a counter's period)
    virtual void OwnSetup() {}    // after the window opened: related rows, enabling by request
    // Runs before the framework sees an Accepted event; a value refuses the event with it
    // (the framework never sees it, so an OK is not carried out).
    virtual std::optional<int> CheckBefore(int /*field*/) { return std::nullopt; }
    // The member's own reaction to an accepted control, after the lookups; non-0 ends the
    // event with it.
    virtual int React(int /*field*/) { return bruma::kLevelBenign; }
    // After the framework's completion; `stored`: the row was written (or deleted).
    virtual void AfterCompletion(bool /*stored*/) {}
    // Related rows re-read before each redisplay (GetByKey of what the form shows beside).
    virtual void RelatedRows() {}

    void Closing() override;

    bool ViewMode() const { return Request == bruma::ViewRecord && !BatchProcessing; }
    SqlList& EmbeddedList(std::size_t index) { return *lists_[index].list; }
    // An embedded list set up again on the open window for another row (the next header of
    // a quick form): its filter replaced and its rows read again from the first, whether or
    // not its tab is showing.
    void RestartEmbeddedList(std::size_t index, std::string where_clause);

  private:
    struct ListState {
        ListQueue queue;
        SqlList own;
        SqlList* list = nullptr;
    };
    int FieldLookup(const LookupSlot& lookup, int control);
    void LookupButton(const LookupSlot& lookup);

    bruma::ToolbarUpdateClass toolbar_updater_;
    bruma::WindowResizeClass resizer_;
    std::deque<ListState> lists_;
    std::deque<ListQueue> drop_queues_;
    std::deque<bruma::FileDropClass> drops_;
};

}  // namespace cb::templates
