// The record form template on a member of the tests' own, written as members are (slot values
// and overrides only): the caption by request with a key suffix, the field lookup and the
// lookup button through Run with a number, an own check before the framework, the work after
// completion, a drop list and an embedded list. Each test reads what the database holds.
#include "common/templates/record_form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/templates/template_tables.h"
#include "platform/bruma/globals.h"
#include "platform/db/quote.h"
#include "platform/runtime/message.h"
#include "support/fixtures/query_texts.h"
#include "support/fixtures/temp_database.h"
#include "support/harness/harness.h"

namespace {

using cb::bruma::RequestCancelled;
using cb::bruma::RequestCompleted;
using cb::test::Harness;
using cb::test::WindowView;

// The kind pick list, windowless: it records its calls and answers as the test says.
struct Pick {
    // Its size tells how often the pick list opened, and its entries tell under which request.
    std::vector<int> requests;  // GlobalRequest of each call
    int answer = RequestCancelled;
    std::string choice;
} pick;

// Writes the choice into TPK.KindID only when the answer is completed, so a cancelled pick leaves
// the lookup record as it was.
void TPL_PickKind() {
    pick.requests.push_back(GlobalRequest);
    if (pick.answer == RequestCompleted) TPK.KindID = pick.choice;
    GlobalResponse = pick.answer;
}

// Shared by all forms in a test and emptied in SetUp. An empty list means that no attempt to
// complete the form got as far as AfterCompletion.
std::vector<bool> completions;  // AfterCompletion's `stored`, per call

// The lines list's update form, windowless: an insert adds the next line of the parent.
void TPL_LineForm() {
    if (GlobalRequest == cb::bruma::InsertRecord) {
        TPC.Clear();
        TPC.ParentID = TPP.ParentID;
        TPC.LineNo = 9;
        TPC.Note = "Added";
        GlobalResponse = Access::TPLCHILD.AddRow() == 0 ? RequestCompleted : RequestCancelled;
        return;
    }
    GlobalResponse = RequestCancelled;
}

class ParentForm : public cb::templates::RecordForm {
  public:
    // Sets slots only, because the record is not known yet: the caption key is a function read
    // later, and the list's filter is left to OwnSetup.
    ParentForm() : RecordForm("TPL_ParentForm", "test/templates_form") {
        PrimaryFile = &Access::TPLPARENT;
        PrimaryTable = &Relate::TPLPARENT;
        OpenedTables = {&Relate::TPLPARENT, &Relate::TPLKIND, &Relate::TPLGROUP, &Relate::TPLCHILD};
        // Cancel asks before it drops entries. A test that changes a field and then cancels must
        // script an answer, while one that cancels an untouched form needs none.
        CancelActionSlot = cb::bruma::kCancelQuery;
        Caption.insert = "New Parent";
        Caption.change = "Change Parent";
        // The key is appended for a change request only: P1 gives "Change Parent  (P1)", whereas
        // an insert shows "(New)" and a delete has no suffix.
        Caption.suffix = CaptionSlot::KeySuffix::OnChange;
        Caption.key = [] { return TPP.ParentID.str(); };
        // Lookup 1 checks ?TPP:KindID against KEY1 of the kind table and calls TPL_PickKind for a
        // value that is not found. The same entry serves the ?LookupKind button, so field and
        // button need no handler of their own in this class.
        Lookups = {{1, TPL_PickKind, "?TPP:KindID", "TPK:KindID", &Access::TPLKIND,
                    &TPLKIND_Record::KEY1, false, 0, "?LookupKind", false}};
        // The list shows the group's name, while the last pair copies TPG:GroupID of the chosen
        // row into TPP:GroupID. The record therefore stores the number and not the text shown.
        DropLists = {{"?LOC:GroupName",
                      &Relate::TPLGROUP,
                      &TPLGROUP_Record::KEY1,
                      "",
                      "",
                      {"TPG:Name"},
                      {{"TPG:GroupID", "TPP:GroupID"}}}};
        // The numbers in queue_fields are the columns of the list, in the order of select_fields.
        // The button names are given because this window does not use the plain ?INSERT, ?CHANGE
        // and ?DELETE.
        EmbeddedListSlot lines;
        lines.slots.name = "SQL10";
        lines.slots.prefix = "TPC";
        lines.slots.select_fields = {{"TPC:LineNo", "TPC:KEY1"}, {"TPC:Note"}};
        lines.slots.queue_fields = {{1, "TPC:LineNo"}, {2, "TPC:Note"}};
        lines.slots.update_form = TPL_LineForm;
        lines.slots.list = "?List";
        lines.slots.insert = "?Insert:2";
        lines.slots.change = "?Change:2";
        lines.slots.del = "?Delete:2";
        // This must stay the first embedded list, since OwnSetup reaches it by index 0.
        EmbeddedLists.push_back(std::move(lines));
    }

  protected:
    void BindLocals(cb::WindowBindings& b) override { b.Bind("LOC:GroupName", group_name_, 20); }
    // Needs TPP.ParentID to hold the opened record's key already. SqlText turns the id into an SQL
    // literal, so P1 limits the list to the two lines of P1 and leaves out the one of P2.
    void OwnSetup() override {
        // The lines of this parent only, built once when the form opens.
        EmbeddedLists[0].slots.where_clause =
            "TPC.\"ParentID\" = " + cb::db::SqlText(TPP.ParentID.str());
    }
    // An empty optional lets the framework go on with the event; a value ends it with that result.
    // Only OK with the name BAD is stopped, so nothing is stored and AfterCompletion is not
    // reached.
    std::optional<int> CheckBefore(int field) override {
        if (field != Control(OkButton) || TPP.Name != "BAD") return std::nullopt;
        cb::Message("The name is not allowed.", "Warning", cb::Icon::Exclamation);
        // Brings the user back to the field to correct; the test checks this focus once the
        // message is answered.
        window()->Select("?TPP:Name");
        return cb::bruma::kLevelNotify;
    }
    void AfterCompletion(bool stored) override { completions.push_back(stored); }

  private:
    std::string group_name_;
};

void TPL_ParentForm() {
    ParentForm form;
    form.Procedure();
}

class RecordFormTest : public ::testing::Test {
  protected:
    // The pick list's state, the completions, the request and response globals and the TPP record
    // live outside the fixture, so they are reset here or one test would leak into the next. P2
    // has a line but no parent row, which lets the list test show that the filter works.
    void SetUp() override {
        pick = Pick{};
        completions.clear();
        GlobalRequest = 0;
        GlobalResponse = 0;
        TPP.Clear();
        Exec("INSERT INTO TPLKIND VALUES ('K1', 'Kind one'), ('K2', 'Kind two')");
        Exec("INSERT INTO TPLGROUP VALUES (1, 'Group one'), (2, 'Group two')");
        Exec("INSERT INTO TPLPARENT VALUES ('P1', 'First', 'K1', 1)");
        Exec("INSERT INTO TPLCHILD VALUES ('P1', 1, 'One'), ('P1', 2, 'Two'), ('P2', 1, 'Other')");
    }
    // The ASSERT ends only this helper, so a failed statement is reported with its SQL while the
    // calling test runs on.
    void Exec(const std::string& sql) { ASSERT_TRUE(db_.db().ExecBatch(sql).ok()) << sql; }
    std::vector<std::string> Query(const std::string& sql) {
        return cb::testing::QueryTexts(db_.db(), sql);
    }
    std::vector<std::string> Parents() {
        return Query("SELECT * FROM TPLPARENT ORDER BY ParentID");
    }
    // Sets no more than the key, so everything else a change form shows or writes back must come
    // from the stored row. An insert starts from a cleared record.
    static void Open(int request) {
        TPP.Clear();
        if (request != cb::bruma::InsertRecord) TPP.ParentID = "P1";
        GlobalRequest = request;
        TPL_ParentForm();
    }

    cb::testing::TempDatabase db_;
    Harness h_;
};

// Goes through the four requests on one harness, scripting the window anew for each. The forms are
// left untouched, so Cancel closes them without a question.
TEST_F(RecordFormTest, CaptionByRequestWithTheKeySuffix) {
    struct Case {
        int request;
        const char* title;
    } cases[] = {
        {cb::bruma::InsertRecord, "New Parent  (New)"},
        {cb::bruma::ChangeRecord, "Change Parent  (P1)"},
        {cb::bruma::DeleteRecord, ""},  // no caption, and this member's suffix is on change only
        {cb::bruma::ViewRecord, "View Record"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        h_.On("TPL_ParentForm")
            .Check([&](const WindowView& w) { EXPECT_EQ(w.Title(), c.title); })
            .Press("?Cancel");
        ASSERT_TRUE(h_.Run([&] { Open(c.request); }));
        EXPECT_EQ(GlobalResponse, RequestCancelled);
    }
}

// The pick list offers K2 in all three cases, but K2 may be stored only in the second. The first
// must keep the typed K1, and the third must store the parent without a kind.
TEST_F(RecordFormTest, FieldLookupOpensThePickListOnlyForAMissingValue) {
    struct Case {
        const char* typed;
        int answer;
        std::size_t picks;
        const char* stored;  // the new parent's kind, "" when the form wrote nothing
    } cases[] = {
        {"K1", RequestCancelled, 0, "K1"},  // on file: no pick list
        {"ZZ", RequestCompleted, 1, "K2"},  // missing: picked
        {"", RequestCancelled, 0, ""},      // empty and not required: not looked up
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The cases all insert N1, so the row from the case before has to go first or the next
        // insert would be a duplicate.
        Exec("DELETE FROM TPLPARENT WHERE ParentID = 'N1'");
        pick = Pick{{}, c.answer, "K2"};
        h_.On("TPL_ParentForm").Set("?TPP:ParentID", "N1").Set("?TPP:KindID", c.typed).Press("?OK");
        ASSERT_TRUE(h_.Run([] { Open(cb::bruma::InsertRecord); }));
        EXPECT_EQ(pick.requests.size(), c.picks);
        // Guards the index below, since the list is empty in the cases that open no pick list.
        if (c.picks > 0) {
            EXPECT_EQ(pick.requests[0], cb::bruma::SelectRecord);
        }
        // Expects exactly one row each time. For the empty value that is a stored N1 whose kind
        // reads as empty text, which differs from no row at all.
        EXPECT_EQ(Query("SELECT KindID FROM TPLPARENT WHERE ParentID = 'N1'"),
                  std::vector<std::string>{c.stored});
    }
}

// The value ZZ is looked up twice, once on leaving the field and once more during the OK, and both
// picks are cancelled. That gives two requests, no new parent and no completion, and the form
// stays open until Cancel is confirmed.
TEST_F(RecordFormTest, CancelledLookupKeepsTheFormOpenOnTheFieldAndStopsTheOk) {
    pick.answer = RequestCancelled;
    h_.On("TPL_ParentForm")
        .Set("?TPP:ParentID", "N1")
        .Set("?TPP:KindID", "ZZ")
        .Check([](const WindowView& w) {
            EXPECT_TRUE(w.Focused("?TPP:KindID"));
            EXPECT_EQ(w.Value("?TPP:KindID"), "ZZ");
        })
        .Press("?OK")  // the accept-all pass looks the value up again and stops there
        .Check([](const WindowView& w) {
            EXPECT_TRUE(w.Focused("?TPP:KindID"));
            // The pass over all fields must have been dropped; otherwise the form would still be
            // on its way to completing when the user goes on editing.
            EXPECT_FALSE(w.State().accept_all);
        })
        .Press("?Cancel")
        .Answer(cb::kButtonYes);  // leave without saving
    ASSERT_TRUE(h_.Run([] { Open(cb::bruma::InsertRecord); }));
    EXPECT_EQ(pick.requests.size(), 2u);
    EXPECT_EQ(GlobalResponse, RequestCancelled);
    EXPECT_EQ(Parents(), std::vector<std::string>{"P1|First|K1|1"});
    EXPECT_TRUE(completions.empty());
}

// Two runs in sequence, where the second relies on the K2 that the first one stored in P1.
TEST_F(RecordFormTest, LookupButtonPicksAndViewModeOpensNoPickList) {
    pick = Pick{{}, RequestCompleted, "K2"};
    h_.On("TPL_ParentForm")
        .Press("?LookupKind")
        .Check([](const WindowView& w) { EXPECT_EQ(w.Value("?TPP:KindID"), "K2"); })
        .Press("?OK");
    ASSERT_TRUE(h_.Run([] { Open(cb::bruma::ChangeRecord); }));
    EXPECT_EQ(pick.requests, std::vector<int>{cb::bruma::SelectRecord});
    EXPECT_EQ(Parents(), std::vector<std::string>{"P1|First|K2|1"});

    // The pick list would now answer K1, so a value still showing K2 proves that the button did
    // not open it in view mode.
    pick = Pick{{}, RequestCompleted, "K1"};
    h_.On("TPL_ParentForm")
        .Press("?LookupKind")
        .Check([](const WindowView& w) { EXPECT_EQ(w.Value("?TPP:KindID"), "K2"); })
        .Press("?OK");
    ASSERT_TRUE(h_.Run([] {
        // The record is filled by hand instead of through Open, so that KindID holds K2 when the
        // form is opened.
        TPP.Clear();
        TPP.ParentID = "P1";
        TPP.KindID = "K2";
        GlobalRequest = cb::bruma::ViewRecord;
        TPL_ParentForm();
    }));
    EXPECT_TRUE(pick.requests.empty());
    // OK on a form opened to view answers cancelled, as nothing was changed.
    EXPECT_EQ(GlobalResponse, RequestCancelled);
}

// BAD is refused with one message, then Good goes through on the second OK. The single true in
// completions shows that the refused attempt never reached the work after completion.
TEST_F(RecordFormTest, OwnCheckBeforeTheFrameworkRefusesTheOk) {
    h_.On("TPL_ParentForm")
        .Set("?TPP:Name", "BAD")
        .Press("?OK")
        .Answer(cb::kButtonOk)
        .Check([](const WindowView& w) { EXPECT_TRUE(w.Focused("?TPP:Name")); })
        .Set("?TPP:Name", "Good")
        .Press("?OK");
    ASSERT_TRUE(h_.Run([] { Open(cb::bruma::ChangeRecord); }));
    EXPECT_EQ(h_.MessageTexts(), std::vector<std::string>{"The name is not allowed."});
    EXPECT_EQ(GlobalResponse, RequestCompleted);
    EXPECT_EQ(Parents(), std::vector<std::string>{"P1|Good|K1|1"});
    EXPECT_EQ(completions, std::vector<bool>{true});
}

// AfterCompletion runs for the failed attempt as well: P1 exists already and gives false, then P3
// is stored on the same open form and gives true. Work placed there must therefore test its
// argument. P1 and P3 make the two parents at the end.
TEST_F(RecordFormTest, WorkAfterCompletionKnowsWhetherTheRowWasStored) {
    h_.On("TPL_ParentForm")
        .Set("?TPP:ParentID", "P1")  // a duplicate: the framework reports it
        .Press("?OK")
        .Answer(cb::kButtonOk)
        .Set("?TPP:ParentID", "P3")
        .Press("?OK");
    ASSERT_TRUE(h_.Run([] { Open(cb::bruma::InsertRecord); }));
    EXPECT_EQ(completions, (std::vector<bool>{false, true}));
    EXPECT_EQ(Parents().size(), 2u);
}

TEST_F(RecordFormTest, DropListWritesTheChosenRowIntoTheRecord) {
    h_.On("TPL_ParentForm")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Rows("?LOC:GroupName"),
                      (std::vector<std::vector<std::string>>{{"Group one"}, {"Group two"}}));
            // Row numbers count from 1, so 1 is "Group one", found through GroupID 1 of the stored
            // parent. Choosing row 2 below then writes group 2.
            EXPECT_EQ(w.Selected("?LOC:GroupName"), 1);  // the stored group
        })
        .ChooseRow("?LOC:GroupName", 2)
        .Press("?OK");
    ASSERT_TRUE(h_.Run([] { Open(cb::bruma::ChangeRecord); }));
    EXPECT_EQ(Parents(), std::vector<std::string>{"P1|First|K1|2"});
}

// The line numbers appear padded to three characters, as "  1". The inserted line stays in the
// table although the form is cancelled afterwards, because TPL_LineForm writes it directly and
// Cancel on a change form does not take it back.
TEST_F(RecordFormTest, EmbeddedListShowsTheRowsLinesAndTakesItsButtons) {
    h_.On("TPL_ParentForm")
        .ChooseTab("?CurrentTab", 2)
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Rows("?List"),
                      (std::vector<std::vector<std::string>>{{"  1", "One"}, {"  2", "Two"}}));
        })
        .Press("?Insert:2")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Rows("?List").size(), 3u);
            // Selected counts from 1 and the vector from 0, hence the minus one. The list must
            // have moved its selection to the new line, and at() throws if the position lies
            // outside the rows.
            EXPECT_EQ(w.Rows("?List").at(static_cast<std::size_t>(w.Selected("?List") - 1)).at(1),
                      "Added");
        })
        .Press("?Cancel");
    ASSERT_TRUE(h_.Run([] { Open(cb::bruma::ChangeRecord); }));
    EXPECT_EQ(Query("SELECT ParentID, LineNo FROM TPLCHILD ORDER BY ParentID, LineNo"),
              (std::vector<std::string>{"P1|1", "P1|2", "P1|9", "P2|1"}));
}

}  // namespace
