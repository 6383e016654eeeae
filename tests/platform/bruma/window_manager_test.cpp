// The window manager driven as a user drives a form: a small record form on a table of its own
// (written the way the module's forms are: slot values and overrides only), a pick list it
// opens from a handler, and a drop list filled from a second table. Every test reads what the
// database holds afterwards.
#include "platform/bruma/window_manager.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/bruma/expression.h"
#include "platform/bruma/file_drop.h"
#include "platform/bruma/table.h"
#include "platform/runtime/keycodes.h"
#include "platform/runtime/message.h"
#include "support/fixtures/temp_database.h"
#include "support/harness/harness.h"

// The order of the columns matters: the form names its history field by position, and Description
// is 2. KEY1 is unique on ItemID, which is what makes a second "I1" fail to insert.
#define CB_COLUMNS_FWITEM(COLUMN, KEY) \
    COLUMN(ItemID, Text, 10)           \
    COLUMN(Description, Text, 40)      \
    COLUMN(Kind, Text, 2)              \
    COLUMN(Amount, Decimal, 0)         \
    KEY(KEY1, Unique, ItemID)
CB_DECLARE_TABLE(FWITEM, FWI, CB_COLUMNS_FWITEM)

#define CB_COLUMNS_FWKIND(COLUMN, KEY) \
    COLUMN(Kind, Text, 2)              \
    COLUMN(Description, Text, 20)      \
    COLUMN(Active, Short, 0)           \
    KEY(KEY1, Unique, Kind)            \
    KEY(KEY2, Dup, Active)
CB_DECLARE_TABLE(FWKIND, FWK, CB_COLUMNS_FWKIND)

namespace cb::bruma {
namespace {

using cb::test::Harness;
using cb::test::WindowView;

// What the form's handlers did, in order; the tests read it.
std::vector<std::string> form_log;
// The form's history copy: one per procedure and thread, kept between calls.
thread_local FWITEM_Record item_history;
// The drop list's filter for the next opening.
std::string kind_filter = "FWK:Active = 1";
// What the form writes along with a completed row: a kind row "L" (the log of the write),
// and whether it then refuses the completion.
bool writes_alongside = false;
// Read only when writes_alongside is true, because WriteAlongside returns before it otherwise.
bool alongside_refuses = false;

// --- A pick list of kinds: leaves the chosen row in the FWK buffer ----------------------

class PickKind : public WindowManager {
  public:
    PickKind() : WindowManager("FW_PickKind") {}

    // Fills the list completely before the window opens. The request is copied from the global
    // first, since the global is zeroed a few lines later.
    int Init() override {
        Request = GlobalRequest;
        if (const int rv = WindowManager::Init()) return rv;
        // Cleared before the window opens, so that nothing run while the pick list is up mistakes
        // the old request for its own.
        GlobalRequest = 0;
        GlobalResponse = 0;
        FWK.Clear();
        // Starting from a cleared buffer on KEY1 reads every kind in Kind order with no filter, so
        // the inactive "X" is listed too: A, B, C, X.
        Access::FWKIND.SetAtStart(FWK.KEY1);
        while (Access::FWKIND.GetNext() == 0) {
            // kinds_ and rows_ grow together, so the same index in both means the same kind.
            // TakeAccepted relies on this to turn a list row back into a key.
            kinds_.push_back(FWK.Kind.str());
            rows_.push_back(
                ListRow{{ListCell{FWK.Kind.str()}, ListCell{FWK.Description.str()}}, {}});
        }
        WindowBindings b;
        b.List("?LIST", rows_);
        return Open("test/fw_pick", "", b);
    }

    int TakeAccepted() override {
        const int rv = WindowManager::TakeAccepted();
        if (Field() == window()->Number("?SELECT")) {
            // List rows count from 1, and anything lower means no choice, which keeps the window
            // open without a response. Row 2 becomes kinds_[1], which is "B".
            const int row = window()->Selected("?LIST");
            if (row < 1) return kLevelNotify;
            FWK.Kind = kinds_[static_cast<std::size_t>(row - 1)];
            // Reading by key reloads the whole row, since the fill loop left the buffer elsewhere.
            // The caller takes its result from this buffer after the window has closed.
            Access::FWKIND.GetByKey(FWK.KEY1);
            SetResponse(RequestCompleted);
        } else if (Field() == window()->Number("?EXIT")) {
            SetResponse(RequestCancelled);
        }
        return rv;
    }

  private:
    ListQueue rows_;
    std::vector<std::string> kinds_;
};

void FW_PickKind() {
    PickKind pick;
    // The outcome leaves through GlobalResponse because the procedure itself returns nothing.
    GlobalResponse = pick.Run();
}

// --- The record form ------------------------------------------------------------------

class ItemForm : public WindowManager {
  public:
    ItemForm() : WindowManager("FW_ItemForm") {}

    // The order here is binding: tables open before priming, priming before the window, and the
    // window before anything that asks for a control number.
    int Init() override {
        LibraryErrors().SetProcedureName("FW_ItemForm");
        Request = GlobalRequest;
        if (const int rv = WindowManager::Init()) return rv;
        VCRRequest = &::VCRRequest;
        Errors = &LibraryErrors();
        GlobalRequest = 0;
        GlobalResponse = 0;
        HistoryKey = kCtrlQuote;
        // The history copy lives outside the form object, so a form opened later on the same
        // thread can still recall what an earlier one stored.
        AddHistoryFile(FWI, item_history);
        AddUpdateFile(Access::FWITEM);
        Relate::FWITEM.OpenTable();
        Relate::FWKIND.OpenTable();
        // Set only once both tables are open; Kill closes them on the strength of this flag.
        FilesOpened = true;
        Primary = &Relate::FWITEM;
        // Viewing turns off insert, change and delete and lets Cancel leave without a question.
        // Every other request gets the asking Cancel and goes through priming.
        const bool view = Request == ViewRecord && !BatchProcessing;
        if (view) {
            InsertAction = kInsertNone;
            DeleteAction = kDeleteNone;
            ChangeAction = kChangeNone;
            CancelAction = kCancelCancel;
        } else {
            ChangeAction = kChangeCaller;
            CancelAction = kCancelQuery;
            // A nonzero result ends Init before the window is opened. The warned and automatic
            // deletes further down finish their whole work here, which is why those tests see no
            // window.
            if (PrimeUpdate() != 0) return kLevelNotify;
        }
        WindowBindings b;
        // The width 20 matches the Description column of FWKIND, whose text this entry displays.
        b.Bind("LOC:KindDesc", kind_desc_, 20).List("?LOC:KindDesc", kinds_);
        if (const int rv = Open("test/fw_form", "", b)) return rv;
        // With 0 no control completes the record, so OK on a viewed row writes nothing;
        // TakeAccepted then has to close the window itself.
        OKControl = view ? 0 : window()->Number("?OK");
        AddItem(window()->Number("?CANCEL"), RequestCancelled);
        // 2 is the position of Description in the column list of FWITEM. Only this control is
        // registered, so the history key does nothing on the others.
        AddHistoryField(window()->Number("?FWI:Description"), 2);
        drop_.Init("?LOC:KindDesc", nullptr, Relate::FWKIND, kinds_, *this);
        // KEY2 holds only Active and allows duplicates, so it leaves active kinds unordered among
        // themselves. The appended description settles that: Advance, Bank, Cash.
        drop_.AddSortOrder(FWK.KEY2);
        drop_.AppendOrder("FWK:Description");
        // The filter is taken when the form is set up, so a test has to assign kind_filter before
        // it runs the form.
        drop_.SetFilter(kind_filter);
        drop_.AddField("FWK:Description");
        // The list shows descriptions but the record keeps the code: choosing "Advance" puts "A"
        // into FWI:Kind.
        drop_.AddUpdateField("FWK:Kind", "FWI:Kind");
        AddItem(drop_);
        SetAlerts();
        return kLevelBenign;
    }

    // The caption is more than decoration: the tests script the form by it, and message boxes use
    // it as their title. A delete gets an empty caption, so its script goes by the procedure name
    // instead.
    int Ask() override {
        const char* caption = Request == ViewRecord     ? "View Record"
                              : Request == InsertRecord ? "Record Will Be Added"
                              : Request == ChangeRecord ? "Record Will Be Changed"
                                                        : "";
        window()->SetTitle(caption);
        return WindowManager::Ask();
    }

    // The base goes first, and a nonzero result from it returns at once, leaving the tables and
    // the procedure name as they are.
    int Kill() override {
        if (const int rv = WindowManager::Kill()) return rv;
        if (FilesOpened) {
            Relate::FWITEM.CloseTable();
            Relate::FWKIND.CloseTable();
        }
        LibraryErrors().SetProcedureName();
        return kLevelBenign;
    }

    // Needed although it only forwards: overriding the two-argument Run alone would hide this one,
    // and form.Run() on an ItemForm would no longer compile.
    int Run() override { return WindowManager::Run(); }

    // Number 1 is the pick list, the only procedure this form can call. Any other number answers
    // as if the user had cancelled, so callers leave their fields alone.
    int Run(int number, int request) override {
        WindowManager::Run(number, request);
        if (number == 1) return CallLookup(request, [] { FW_PickKind(); });
        return RequestCancelled;
    }

    int TakeAccepted() override {
        const int field = Field();
        const cb::Window& w = *window();
        // Own check before the framework: a refusal means the framework never sees the event.
        if (field == w.Number("?FWI:Description") && FWI.Description == "BAD") {
            // Returning kLevelNotify from here also ends an accept-all pass, and Select puts the
            // focus on the field to mend.
            Message("Bad description", "Warning", Icon::Exclamation);
            window()->Select(field);
            return kLevelNotify;
        }
        // Logged after the form's own check and before the framework's, so a control refused by
        // the check above leaves no "pass" entry.
        if (AcceptAll()) form_log.push_back("pass " + w.State().Find(field)->name);
        const int rv = WindowManager::TakeAccepted();
        if (field == w.Number("?LOOKUP")) {
            Update();
            FWK.Kind = FWI.Kind;
            // The choice travels through the FWK buffer and is copied only when the pick list
            // completed. Reading the list has overwritten that buffer, so copying after a cancel
            // would change the item's kind.
            if (Run(1, SelectRecord) == RequestCompleted) FWI.Kind = FWK.Kind;
            Reset(1);
            // Posted rather than called, so the kind field's own handling starts only after this
            // handler has returned. During an accept-all pass nothing is posted, as the pass
            // visits the controls itself.
            if (!AcceptAll()) Post(kEventAccepted, "?FWI:Kind");
            form_log.push_back("lookup returned " + FWI.Kind.str());
        } else if (field == w.Number("?FWI:Kind") && !AcceptAll()) {
            form_log.push_back("kind accepted " + FWI.Kind.str());
        } else if (field == w.Number("?OK")) {
            Update();
            // OKControl is 0 for a view, so this post is what closes the window. The response
            // stays RequestCancelled because nothing was completed.
            if (Request == ViewRecord && !BatchProcessing) Post(kEventCloseWindow);
        }
        return rv;
    }

    // A nonzero result refuses the write it accompanies, and the row added here goes with it.
    // Active stays 0 after Clear, so the "L" row does not pass the drop list's usual filter.
    int WriteAlongside(int request) override {
        if (!writes_alongside) return kLevelBenign;
        FWK.Clear();
        FWK.Kind = "L";
        FWK.Description = std::to_string(request);
        if (Access::FWKIND.AddRow() != 0) return kLevelNotify;
        // The refusal comes after the log row was added on purpose: only then does an absent log
        // row show that the write was taken back.
        if (alongside_refuses) {
            Message("The log refused the write", "Warning", Icon::Exclamation);
            return kLevelNotify;
        }
        return kLevelBenign;
    }

  private:
    std::string kind_desc_;
    ListQueue kinds_;
    FileDropClass drop_;
};

void FW_ItemForm() {
    ItemForm form;
    GlobalResponse = form.Run();
}

// --- Fixture --------------------------------------------------------------------------

class WindowManagerTest : public ::testing::Test {
  protected:
    // The request globals, the flags and the history copy outlive a test, so each is put back
    // here; otherwise one test's leftovers would steer the next.
    void SetUp() override {
        form_log.clear();
        kind_filter = "FWK:Active = 1";
        writes_alongside = false;
        alongside_refuses = false;
        item_history.Clear();
        GlobalRequest = 0;
        GlobalResponse = 0;
        // Added in neither code nor description order, so a sorted list in a test shows the key at
        // work and not the order of insertion. "X" is the one inactive kind.
        AddKind("C", "Cash", 1);
        AddKind("B", "Bank", 1);
        AddKind("A", "Advance", 1);
        AddKind("X", "Closed", 0);
    }

    static void AddKind(const char* kind, const char* description, int active) {
        FWK.Clear();
        FWK.Kind = kind;
        FWK.Description = description;
        FWK.Active = static_cast<std::int16_t>(active);
        // ASSERT leaves only this helper, not the test that called it, but the failure is still
        // recorded. It also requires the helper to return void.
        ASSERT_EQ(Access::FWKIND.AddRow(), 0);
    }
    // Amount is not set, so it keeps its cleared value and shows as 0 in Items. The default kind
    // "C" is one of those SetUp adds.
    static void AddItem(const char* id, const char* description, const char* kind = "C") {
        FWI.Clear();
        FWI.ItemID = id;
        FWI.Description = description;
        FWI.Kind = kind;
        ASSERT_EQ(Access::FWITEM.AddRow(), 0);
    }
    // Every stored item as "ID|Description|Kind|Amount", in ID order.
    std::vector<std::string> Items() {
        db::Rows rows;
        EXPECT_TRUE(
            tmp_.db()
                .Query("SELECT ItemID, Description, Kind, Amount FROM FWITEM ORDER BY ItemID", {},
                       rows, 100)
                .ok());
        std::vector<std::string> out;
        for (const auto& r : rows.rows) {
            std::string line;
            for (std::size_t i = 0; i < r.size(); ++i) {
                if (i) line += "|";
                // Text is taken as it is, a null adds nothing between its bars, and numbers go
                // through a stream, which drops trailing zeros: an entered 12.50 reads back as
                // "I3|Three||12.5".
                std::visit(
                    [&](const auto& v) {
                        using T = std::decay_t<decltype(v)>;
                        if constexpr (std::is_same_v<T, std::string>)
                            line += v;
                        else if constexpr (!std::is_same_v<T, std::monostate>) {
                            std::ostringstream text;
                            text << v;
                            line += text.str();
                        }
                    },
                    r[i]);
            }
            out.push_back(line);
        }
        return out;
    }
    // Opens the form for `request` on the row `id` (as a list leaves it in the buffer).
    void OnRow(int request, const char* id) {
        FWI.Clear();
        FWI.ItemID = id;
        // Fetches the full row, not just the key, because the form works on what the buffer holds.
        // Running the form is left to the test, which must do so before anything else touches FWI
        // or GlobalRequest.
        ASSERT_EQ(Access::FWITEM.GetByKey(FWI.KEY1), 0);
        GlobalRequest = request;
    }

    // One database for each test, already built when SetUp adds the kinds.
    testing::TempDatabase tmp_;
};

// --- The accept-all pass -----------------------------------------------------------------

TEST_F(WindowManagerTest, AcceptAllPassStopsAtAHandlerReturning5) {
    Harness h;
    // The bad description is refused twice, hence two answers: once when it is entered, and again
    // when OK makes the pass accept it.
    h.On("FW_ItemForm")
        .Set("?FWI:ItemID", "I1")
        .Set("?FWI:Description", "BAD")
        .Answer(kButtonOk)
        .Press("?OK")  // the pass reaches the description, which refuses
        .Answer(kButtonOk)
        .Check([this](const WindowView& w) {
            // The refusal must also end the accept-all state; if it stayed set, later single
            // entries would be treated as part of a pass.
            EXPECT_FALSE(w.State().accept_all);
            EXPECT_TRUE(w.Focused("?FWI:Description"));
            EXPECT_TRUE(w.Control("?FWI:Description").marked) << "the field refused is marked";
            EXPECT_TRUE(Items().empty());
        })
        .Set("?FWI:Description", "Fine")
        .Check([](const WindowView& w) { EXPECT_FALSE(w.Control("?FWI:Description").marked); })
        .Press("?OK");
    GlobalRequest = InsertRecord;
    ASSERT_TRUE(h.Run(FW_ItemForm));
    // The first pass went no further than the refusing control; the second went through.
    EXPECT_EQ(form_log, (std::vector<std::string>{"pass ?FWI:ItemID", "pass ?FWI:ItemID",
                                                  "pass ?FWI:Description", "pass ?FWI:Kind",
                                                  "pass ?LOC:KindDesc", "pass ?FWI:Amount"}));
    // The kind was never chosen and the amount never entered, so they are stored empty and as 0.
    EXPECT_EQ(Items(), std::vector<std::string>{"I1|Fine||0"});
    EXPECT_EQ(GlobalResponse, RequestCompleted);
    EXPECT_EQ(GlobalRequest, 0);
}

// An amount the entry refused is never saved as 0 (on insert) or as the old amount (on change):
// OK gives the amount the focus back and writes nothing until the user mends it.
TEST_F(WindowManagerTest, ARefusedAmountStopsOkAndIsNeverStored) {
    AddItem("I1", "One");
    // Trailing letters, a word for no number, an exponent too large for a double, a comma as
    // decimal sign and a negative value: the entry refuses each of them.
    for (const char* text : {"12abc", "NaN", "1e400", "1,5", "-3"}) {
        for (const int request : {InsertRecord, ChangeRecord}) {
            SCOPED_TRACE(std::string(text) + (request == InsertRecord ? " insert" : " change"));
            Harness h;
            // The script is built in steps because an insert must first fill the key and
            // description, while a change finds them in the row.
            cb::test::Script form = h.On("FW_ItemForm");
            if (request == InsertRecord)
                form.Set("?FWI:ItemID", "I2").Set("?FWI:Description", "Two");
            form.Set("?FWI:Amount", text)
                .Press("?OK")
                .Check([&](const WindowView& w) {
                    // The refused text stays visible as typed, so the user can correct it, and the
                    // stored row is still the one from before.
                    EXPECT_TRUE(w.Focused("?FWI:Amount"));
                    EXPECT_FALSE(w.Control("?FWI:Amount").rejected.empty());
                    EXPECT_EQ(w.Value("?FWI:Amount"), text);
                    EXPECT_EQ(Items(), std::vector<std::string>{"I1|One|C|0"}) << "nothing written";
                })
                .Set("?FWI:Amount", "12.50")
                .Press("?OK");
            if (request == InsertRecord) {
                GlobalRequest = InsertRecord;
            } else {
                OnRow(ChangeRecord, "I1");
            }
            ASSERT_TRUE(h.Run(FW_ItemForm));
            EXPECT_EQ(GlobalResponse, RequestCompleted);
            if (request == InsertRecord) {
                EXPECT_EQ(Items(), (std::vector<std::string>{"I1|One|C|0", "I2|Two||12.5"}));
                // Each round puts the table back to the single row "I1|One|C|0", which the next
                // round's "nothing written" check expects. The change branch does this by
                // resetting the amount.
                ASSERT_TRUE(tmp_.db().Exec("DELETE FROM FWITEM WHERE ItemID = 'I2'").ok());
            } else {
                EXPECT_EQ(Items(), std::vector<std::string>{"I1|One|C|12.5"});
                ASSERT_TRUE(tmp_.db().Exec("UPDATE FWITEM SET Amount = 0").ok());
            }
        }
    }
}

// Leaving with a refused text in an entry asks first, as leaving with a change does.
TEST_F(WindowManagerTest, CancelWithARefusedEntryAsksBeforeLeaving) {
    Harness h;
    // No keeps the window and the refused text; only the second Cancel, answered Yes, leaves. The
    // buffer never took the text, so the question must come from the refusal itself.
    h.On("FW_ItemForm")
        .Set("?FWI:Amount", "12abc")
        .Press("?CANCEL")
        .Answer(kButtonNo)
        .Check([](const WindowView& w) { EXPECT_EQ(w.Value("?FWI:Amount"), "12abc"); })
        .Press("?CANCEL")
        .Answer(kButtonYes);
    GlobalRequest = InsertRecord;
    ASSERT_TRUE(h.Run(FW_ItemForm));
    EXPECT_EQ(GlobalResponse, RequestCancelled);
    EXPECT_EQ(h.MessageTexts(), (std::vector<std::string>{
                                    "The record was changed. Leave without saving the changes?",
                                    "The record was changed. Leave without saving the changes?"}));
    EXPECT_TRUE(Items().empty());
}

TEST_F(WindowManagerTest, RequiredEmptyFieldStopsThePassWithoutWriting) {
    Harness h;
    // The item ID is left empty, so OK stops there without a message box. Nothing has been entered
    // either, which is why Cancel needs no answer.
    h.On("FW_ItemForm")
        .Press("?OK")
        .Check([this](const WindowView& w) {
            EXPECT_TRUE(w.Focused("?FWI:ItemID"));
            EXPECT_TRUE(Items().empty());
        })
        .Press("?CANCEL");
    GlobalRequest = InsertRecord;
    ASSERT_TRUE(h.Run(FW_ItemForm));
    EXPECT_TRUE(Items().empty());
    EXPECT_EQ(GlobalResponse, RequestCancelled);
}

// --- Lookups and posted events -------------------------------------------------------------

TEST_F(WindowManagerTest, LookupOpenedFromAHandlerAndPostedAcceptedRunsAfterIt) {
    Harness h;
    // Two scripts run nested: pressing the lookup opens the pick list, whose script plays to its
    // end before this one goes on to its check.
    h.On("FW_ItemForm")
        .Set("?FWI:ItemID", "I1")
        .Press("?LOOKUP")
        .Check([](const WindowView& w) { EXPECT_EQ(w.Value("?FWI:Kind"), "B"); })
        .Press("?OK");
    h.On("Pick a Kind")
        .Check([](const WindowView& w) {
            // Open while the form's handler waits: the request globals are cleared for it.
            EXPECT_EQ(GlobalRequest, 0);
            // All four kinds, the inactive one included, because the pick list has no filter. Row
            // 2 in code order is "B".
            EXPECT_EQ(w.Rows("?LIST").size(), 4u);
        })
        .ChooseRow("?LIST", 2)
        .Press("?SELECT");
    GlobalRequest = InsertRecord;
    ASSERT_TRUE(h.Run(FW_ItemForm));
    // The handler read the pick list's row after it returned; the posted Accepted of the
    // kind field ran only after the handler had finished.
    ASSERT_GE(form_log.size(), 2u);
    EXPECT_EQ(form_log[0], "lookup returned B");
    EXPECT_EQ(form_log[1], "kind accepted B");
    EXPECT_EQ(Items(), std::vector<std::string>{"I1||B|0"});
}

TEST_F(WindowManagerTest, CancelledLookupKeepsTheField) {
    AddItem("I1", "One", "C");
    Harness h;
    h.On("FW_ItemForm")
        .Press("?LOOKUP")
        .Check([](const WindowView& w) { EXPECT_EQ(w.Value("?FWI:Kind"), "C"); })
        .Press("?CANCEL");
    // Leaving by the exit button answers RequestCancelled, so the form does not copy a kind back
    // and "C" survives. The later Cancel asks nothing, since the record is unchanged.
    h.On("Pick a Kind").Press("?EXIT");
    OnRow(ChangeRecord, "I1");
    ASSERT_TRUE(h.Run(FW_ItemForm));
    EXPECT_EQ(Items(), std::vector<std::string>{"I1|One|C|0"});
}

// --- Requests -------------------------------------------------------------------------------

TEST_F(WindowManagerTest, InsertChangeDeleteViewAndCancelWriteExactlyWhatTheyShould) {
    // The blocks below share one database and build on each other: the insert adds I3, the change
    // renames I2, the delete removes I1. Moving a block changes what the later ones must expect.
    AddItem("I1", "One");
    AddItem("I2", "Two");
    {
        SCOPED_TRACE("insert");
        Harness h;
        h.On("Record Will Be Added")
            .Set("?FWI:ItemID", "I3")
            .Set("?FWI:Description", "Three")
            .Set("?FWI:Amount", "12.50")
            .Press("?OK");
        GlobalRequest = InsertRecord;
        ASSERT_TRUE(h.Run(FW_ItemForm));
        EXPECT_EQ(GlobalResponse, RequestCompleted);
        EXPECT_EQ(Items(),
                  (std::vector<std::string>{"I1|One|C|0", "I2|Two|C|0", "I3|Three||12.5"}));
    }
    {
        SCOPED_TRACE("change");
        Harness h;
        h.On("Record Will Be Changed").Set("?FWI:Description", "Two changed").Press("?OK");
        OnRow(ChangeRecord, "I2");
        ASSERT_TRUE(h.Run(FW_ItemForm));
        EXPECT_EQ(GlobalResponse, RequestCompleted);
        EXPECT_EQ(Items(),
                  (std::vector<std::string>{"I1|One|C|0", "I2|Two changed|C|0", "I3|Three||12.5"}));
    }
    {
        SCOPED_TRACE("delete, No then Yes");
        Harness h;
        // A delete shows the record first and asks only on OK. No leaves all three rows and the
        // window in place, so OK can be pressed again.
        h.On("FW_ItemForm")
            .Check([](const WindowView& w) { EXPECT_EQ(w.Title(), ""); })
            .Press("?OK")
            .Answer(kButtonNo)
            .Check([this](const WindowView&) { EXPECT_EQ(Items().size(), 3u); })
            .Press("?OK")
            .Answer(kButtonYes);
        OnRow(DeleteRecord, "I1");
        ASSERT_TRUE(h.Run(FW_ItemForm));
        EXPECT_EQ(GlobalResponse, RequestCompleted);
        EXPECT_EQ(h.MessageTexts(),
                  (std::vector<std::string>{"Are you sure you want to delete this record?",
                                            "Are you sure you want to delete this record?"}));
        EXPECT_EQ(Items(), (std::vector<std::string>{"I2|Two changed|C|0", "I3|Three||12.5"}));
    }
    {
        SCOPED_TRACE("view: OK closes without writing, lookups open nothing");
        // Earlier blocks logged their accept-all passes, and the check below looks at the first
        // entry.
        form_log.clear();
        Harness h;
        // The description can still be typed over in a view, but OK discards it. The lookup
        // handler runs as well, yet no pick list opens and the kind stays "C".
        h.On("View Record").Set("?FWI:Description", "Not stored").Press("?LOOKUP").Press("?OK");
        OnRow(ViewRecord, "I2");
        ASSERT_TRUE(h.Run(FW_ItemForm));
        EXPECT_EQ(GlobalResponse, RequestCancelled);
        EXPECT_EQ(form_log.front(), "lookup returned C");
        EXPECT_EQ(Items(), (std::vector<std::string>{"I2|Two changed|C|0", "I3|Three||12.5"}));
    }
    {
        SCOPED_TRACE(
            "cancel after a change: asked, nothing written, the buffer as the caller left it");
        Harness h;
        h.On("Record Will Be Changed")
            .Set("?FWI:Description", "Dropped")
            .Press("?CANCEL")
            .Answer(kButtonNo)
            .Press("?CANCEL")
            .Answer(kButtonYes);
        OnRow(ChangeRecord, "I3");
        ASSERT_TRUE(h.Run(FW_ItemForm));
        EXPECT_EQ(GlobalResponse, RequestCancelled);
        // Cancel also has to undo the edit in the shared buffer: a caller that shows or uses FWI
        // afterwards must find "Three", not "Dropped".
        EXPECT_EQ(FWI.Description, "Three");
        EXPECT_EQ(Items(), (std::vector<std::string>{"I2|Two changed|C|0", "I3|Three||12.5"}));
    }
    {
        SCOPED_TRACE("cancel without a change asks nothing");
        Harness h;
        h.On("Record Will Be Changed").Press("?CANCEL");
        OnRow(ChangeRecord, "I3");
        ASSERT_TRUE(h.Run(FW_ItemForm));
        EXPECT_TRUE(h.MessageTexts().empty());
        EXPECT_EQ(GlobalResponse, RequestCancelled);
    }
}

TEST_F(WindowManagerTest, DeleteWarnAsksInPrimingAndNeverOpensTheWindow) {
    AddItem("I1", "One");
    AddItem("I2", "Two");
    class WarnForm : public ItemForm {
      public:
        // The action is set before the base primes, because priming is where the delete is
        // decided. Setting it after Init, as the batch form below does with its insert action,
        // would be too late.
        int PrimeUpdate() override {
            DeleteAction = kDeleteWarn;
            return ItemForm::PrimeUpdate();
        }
    };
    // No has to come first: it leaves I1 for the second round, whereas after Yes the row would be
    // gone and OnRow would fail.
    for (int answer : {kButtonNo, kButtonYes}) {
        Harness h;
        // Answers a box shown while no window is open, which is where a question asked in priming
        // appears.
        h.Outside().Answer(answer);
        OnRow(DeleteRecord, "I1");
        ASSERT_TRUE(h.Run([] {
            WarnForm form;
            GlobalResponse = form.Run();
        }));
        EXPECT_TRUE(h.OpenedWindows().empty());
        EXPECT_EQ(GlobalResponse, answer == kButtonYes ? RequestCompleted : RequestCancelled);
    }
    EXPECT_EQ(Items(), std::vector<std::string>{"I2|Two|C|0"});
}

TEST_F(WindowManagerTest, AutomaticDeleteDeletesInPrimingWithoutAQuestion) {
    class AutoForm : public ItemForm {
      public:
        int PrimeUpdate() override {
            DeleteAction = kDeleteAuto;
            return ItemForm::PrimeUpdate();
        }
    };
    struct Case {
        const char* name;
        bool gone;  // another station deleted the row after the caller's list read it
        int response;
        std::size_t messages;
    } cases[] = {
        {"deleted at once, unasked", false, RequestCompleted, 0},
        {"a row gone meanwhile is reported, not counted as deleted", true, RequestCancelled, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case removed I1, so the table is emptied and filled again to give both
        // cases the same start.
        ASSERT_TRUE(tmp_.db().ExecBatch("DELETE FROM FWITEM").ok());
        AddItem("I1", "One");
        AddItem("I2", "Two");
        OnRow(DeleteRecord, "I1");
        // The second connection deletes only after OnRow has read the row. The form therefore
        // holds a row that no longer exists, which it can notice only when it tries to delete it.
        if (c.gone) {
            ASSERT_TRUE(
                tmp_.OpenSecond()->ExecBatch("DELETE FROM FWITEM WHERE ItemID = 'I1'").ok());
        }
        Harness h;
        if (c.gone) h.Outside().Answer(kButtonOk);
        ASSERT_TRUE(h.Run([] {
            AutoForm form;
            GlobalResponse = form.Run();
        }));
        EXPECT_TRUE(h.OpenedWindows().empty());
        EXPECT_EQ(h.MessageTexts().size(), c.messages);
        EXPECT_EQ(GlobalResponse, c.response);
        // The table ends up the same in both cases, so only the response and the number of
        // messages show whether this form did the deleting.
        EXPECT_EQ(Items(), std::vector<std::string>{"I2|Two|C|0"});
    }
}

TEST_F(WindowManagerTest, BatchInsertPrimesTheNextRowAndAnswersCompletedAtTheEnd) {
    class BatchForm : public ItemForm {
      public:
        int Init() override {
            const int rv = ItemForm::Init();
            // Setting this after Init is early enough, as it matters only once OK has stored a
            // row. ItemForm::Init changes it for a view alone.
            InsertAction = kInsertBatch;
            return rv;
        }
    };
    Harness h;
    // OK stores the row and stays open with an empty one. Cancel then only ends the batch: with no
    // entry in the third row it asks nothing.
    h.On("Record Will Be Added")
        .Set("?FWI:ItemID", "I1")
        .Press("?OK")
        .Check([](const WindowView& w) { EXPECT_EQ(w.Value("?FWI:ItemID"), ""); })  // a fresh row
        .Set("?FWI:ItemID", "I2")
        .Press("?OK")
        .Press("?CANCEL");
    GlobalRequest = InsertRecord;
    ASSERT_TRUE(h.Run([] {
        BatchForm form;
        GlobalResponse = form.Run();
    }));
    // Completed although the last button was Cancel, because rows were stored, and the caller has
    // to learn that its list has changed.
    EXPECT_EQ(GlobalResponse, RequestCompleted);
    EXPECT_EQ(Items(), (std::vector<std::string>{"I1|||0", "I2|||0"}));
}

// --- Failed writes ----------------------------------------------------------------------------

TEST_F(WindowManagerTest, FailedWriteIsReportedAndKeepsTheWindowOpen) {
    AddItem("I1", "One");
    Harness h;
    // The unique key refuses the second "I1". The window keeps both entries, so changing the ID
    // alone is enough for the next OK to succeed.
    h.On("Record Will Be Added")
        .Set("?FWI:ItemID", "I1")  // taken
        .Set("?FWI:Description", "Duplicate")
        .Press("?OK")
        .Answer(kButtonOk)
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Value("?FWI:Description"), "Duplicate");  // what was entered stays
        })
        .Set("?FWI:ItemID", "I9")
        .Press("?OK");
    GlobalRequest = InsertRecord;
    ASSERT_TRUE(h.Run(FW_ItemForm));
    ASSERT_EQ(h.Messages().size(), 1u);
    // Which record is there, by the prompt the form shows; the engine's words are not shown,
    // and the box is titled with the form's caption, not its procedure's name.
    EXPECT_EQ(h.Messages()[0].request.text,
              "A record with Item ID \"I1\" exists already; this one was not saved.");
    EXPECT_EQ(h.Messages()[0].request.title, "Record Will Be Added");
    EXPECT_EQ(GlobalResponse, RequestCompleted);
    EXPECT_EQ(Items(), (std::vector<std::string>{"I1|One|C|0", "I9|Duplicate||0"}));
}

// What a form writes along with the row is in the row's transaction: a refusal there leaves
// neither the row's write nor the form's own rows, and the form stays open.
TEST_F(WindowManagerTest, WritesAlongsideTheRowStayOrGoWithIt) {
    AddItem("I1", "One");
    AddItem("I2", "Two");
    writes_alongside = true;
    // Counts the log rows in the database itself, not through the form's buffers. It returns a
    // value, so it uses EXPECT; ASSERT would not compile here.
    const auto log_rows = [this] {
        db::Rows rows;
        EXPECT_TRUE(
            tmp_.db().Query("SELECT Description FROM FWKIND WHERE Kind = 'L'", {}, rows, 10).ok());
        return rows.rows.size();
    };
    {
        SCOPED_TRACE("refused change: the row keeps its text, no log row, the window stays");
        alongside_refuses = true;
        Harness h;
        // The first answer closes the log's own message. The refused text is still an unsaved
        // change, so Cancel asks as well and needs the second answer.
        h.On("Record Will Be Changed")
            .Set("?FWI:Description", "Refused")
            .Press("?OK")
            .Answer(kButtonOk)
            .Check([](const WindowView& w) { EXPECT_EQ(w.Value("?FWI:Description"), "Refused"); })
            .Press("?CANCEL")
            .Answer(kButtonYes);
        OnRow(ChangeRecord, "I1");
        ASSERT_TRUE(h.Run(FW_ItemForm));
        EXPECT_EQ(h.MessageTexts().front(), "The log refused the write");
        EXPECT_EQ(GlobalResponse, RequestCancelled);
        EXPECT_EQ(Items(), (std::vector<std::string>{"I1|One|C|0", "I2|Two|C|0"}));
        EXPECT_EQ(log_rows(), 0u);
    }
    {
        SCOPED_TRACE("refused delete: the row stays");
        Harness h;
        // Yes confirms the delete and the next answer closes the refusal. Nothing was edited, so
        // the final Cancel leaves without a question.
        h.On("FW_ItemForm").Press("?OK").Answer(kButtonYes).Answer(kButtonOk).Press("?CANCEL");
        OnRow(DeleteRecord, "I2");
        ASSERT_TRUE(h.Run(FW_ItemForm));
        EXPECT_EQ(Items(), (std::vector<std::string>{"I1|One|C|0", "I2|Two|C|0"}));
        EXPECT_EQ(log_rows(), 0u);
    }
    {
        SCOPED_TRACE("completed change: the row and its log row");
        // This case also depends on the two before it: Kind is unique in FWKIND, so an "L" row
        // left behind by a refused write would make this insert fail.
        alongside_refuses = false;
        Harness h;
        h.On("Record Will Be Changed").Set("?FWI:Description", "One changed").Press("?OK");
        OnRow(ChangeRecord, "I1");
        ASSERT_TRUE(h.Run(FW_ItemForm));
        EXPECT_EQ(GlobalResponse, RequestCompleted);
        EXPECT_EQ(Items(), (std::vector<std::string>{"I1|One changed|C|0", "I2|Two|C|0"}));
        // The one row here comes from this change.
        EXPECT_EQ(log_rows(), 1u);
    }
}

TEST_F(WindowManagerTest, ChangeByAnotherStationIsNotOverwritten) {
    AddItem("I1", "One");
    // A second connection to the same database stands for the other user.
    auto other = tmp_.OpenSecond();
    Harness h;
    h.On("Record Will Be Changed")
        .Set("?FWI:Description", "Mine")
        .Check([&](const WindowView&) {
            const db::SqlValue params[] = {std::string("Theirs"), std::string("I1")};
            ASSERT_TRUE(
                other->Exec("UPDATE FWITEM SET Description = ? WHERE ItemID = ?", params).ok());
        })
        .Press("?OK")
        .Answer(kButtonOk)
        .Press("?CANCEL")
        .Answer(kButtonYes);
    OnRow(ChangeRecord, "I1");
    ASSERT_TRUE(h.Run(FW_ItemForm));
    EXPECT_EQ(GlobalResponse, RequestCancelled);
    // The other user's text survives and "Mine" is dropped. OK reported the conflict and kept the
    // window open, so the test has to cancel and confirm to get out.
    EXPECT_EQ(Items(), std::vector<std::string>{"I1|Theirs|C|0"});
}

// --- History ----------------------------------------------------------------------------------

TEST_F(WindowManagerTest, HistoryKeyRestoresAFieldFromTheLastStoredRow) {
    {
        // The first form is finished before the second starts. SetUp cleared the history copy, so
        // "Remembered" can only come from the row stored here.
        Harness h;
        h.On("FW_ItemForm")
            .Set("?FWI:ItemID", "I1")
            .Set("?FWI:Description", "Remembered")
            .Press("?OK");
        GlobalRequest = InsertRecord;
        ASSERT_TRUE(h.Run(FW_ItemForm));
    }
    Harness h;
    h.On("FW_ItemForm")
        .Set("?FWI:ItemID", "I2")
        .Set("?FWI:Description", "x")
        .Key("?FWI:Description", kCtrlQuote)
        .Check([](const WindowView& w) { EXPECT_EQ(w.Value("?FWI:Description"), "Remembered"); })
        .Key("?FWI:ItemID", kCtrlQuote)  // not a history field: nothing happens
        .Check([](const WindowView& w) { EXPECT_EQ(w.Value("?FWI:ItemID"), "I2"); })
        .Press("?OK");
    GlobalRequest = InsertRecord;
    ASSERT_TRUE(h.Run(FW_ItemForm));
    // The recalled text is a real entry, not just a display: it replaced the "x" and was saved
    // with I2.
    EXPECT_EQ(Items(), (std::vector<std::string>{"I1|Remembered||0", "I2|Remembered||0"}));
}

// --- Drop list -------------------------------------------------------------------------------

TEST_F(WindowManagerTest, DropListFilledFromATableWithAFilter) {
    AddItem("I1", "One", "B");
    kind_filter = "FWK:Active = 1 AND FWK:Kind <> LOC:Excluded";
    // The filter refers to this name, so it has to be bound before the form evaluates the filter,
    // and it stays in scope until the test ends.
    BoundName bound("LOC:Excluded", Value(std::string("C")));
    Harness h;
    h.On("Record Will Be Changed")
        .Check([](const WindowView& w) {
            // Active kinds but the excluded one, by the Dup key with the description appended.
            EXPECT_EQ(w.Rows("?LOC:KindDesc"),
                      (std::vector<std::vector<std::string>>{{"Advance"}, {"Bank"}}));
            // Nothing was picked yet: the list found the description that belongs to the stored
            // code "B".
            EXPECT_EQ(w.Value("?LOC:KindDesc"), "Bank");  // the stored row's choice
        })
        .ChooseRow("?LOC:KindDesc", 1)
        .Press("?OK");
    OnRow(ChangeRecord, "I1");
    ASSERT_TRUE(h.Run(FW_ItemForm));
    EXPECT_EQ(Items(), std::vector<std::string>{"I1|One|A|0"});
}

TEST_F(WindowManagerTest, DropListWithABrokenFilterShowsNothingAndSaysWhy) {
    // The comparison has no right-hand side, so the expression cannot be parsed.
    kind_filter = "FWK:Active = ";
    Harness h;
    // The answer stands first because the message appears during Init, before the user can do
    // anything. The form still opens, with an empty drop list, and can be cancelled.
    h.On("FW_ItemForm")
        .Answer(kButtonOk)  // shown while the form sets up its drop list
        .Check([](const WindowView& w) { EXPECT_TRUE(w.Rows("?LOC:KindDesc").empty()); })
        .Press("?CANCEL");
    GlobalRequest = InsertRecord;
    ASSERT_TRUE(h.Run(FW_ItemForm));
    // A single message: the bad filter is reported once and not again when the form is cancelled.
    ASSERT_EQ(h.Messages().size(), 1u);
    EXPECT_NE(h.Messages()[0].request.text.find("cannot be read"), std::string::npos);
}

}  // namespace
}  // namespace cb::bruma
