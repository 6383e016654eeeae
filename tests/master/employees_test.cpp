// The employee windows driven as a user would: MM_Employee and its form MM_EmployeeForm, the
// entity row form fUpdateEntities and the login-entity pick list TLOGINENTITIES. What is
// stored is read back from the database.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lists/contra_fixture.h"
#include "lists/mt_list_project.h"
#include "master/mm_employee.h"
#include "master/mm_employee_form.h"
#include "platform/access/access.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/bruma/tables/qy_people.h"
#include "platform/bruma/tables/qy_setup.h"
#include "platform/db/suite_routines.h"
#include "platform/runtime/keycodes.h"
#include "platform/schema/demo.h"
#include "support/fixtures/query_texts.h"
#include "support/fixtures/temp_database.h"
#include "support/harness/harness.h"

namespace {

using cb::bruma::RequestCancelled;
using cb::bruma::RequestCompleted;
using cb::test::Harness;
using cb::test::WindowView;
using Texts = std::vector<std::string>;

// CLERK with every right of the employee windows.
void LogInClerk(cb::db::Connection& db) {
    // A login made before this call is dropped first. The clerk and its rights are then written
    // before Login is called, the same order the test of the blocked right uses when it swaps a
    // mask. A failing ASSERT leaves only this function, not the caller.
    ds_SetPath(cb::access::kDataLocation, "", "");
    cb::access::Logout();
    ASSERT_TRUE(cb::access::AddUser(db, {"CLERK", "Carl", "Clerk", 1, 0}, "clerk-pw").ok());
    ASSERT_TRUE(cb::access::SetRights(db, "TEmpployee", "CLERK", 0x1Fu).ok());
    // With mask 0x03 the form shows its Block_ check box, and with 0x01 it does not, as a later
    // test checks.
    ASSERT_TRUE(cb::access::SetRights(db, "MM_EmployeeForm", "CLERK", 0x03u).ok());
    ASSERT_EQ(cb::access::Login("CLERK", "clerk-pw"), cb::access::LoginResult::Accepted);
}

// Each test gets a fresh fixture and so its own database, while GLO, the record buffers and the
// request globals are process-wide and must be put back by SetUp.
class Employees : public ::testing::Test {
  protected:
    void SetUp() override {
        // The lambda reads the current login each time it is called, so it can be registered
        // before anyone has logged in.
        cb::db::RegisterSuiteRoutines([] { return GLO.CURRENTLOGIN.str(); });
        LogInClerk(db_.db());
        // The test that adds an employee expects E01 in the first entity row, so a change here
        // must be matched there.
        GLO.CURRENTENTITYID = "E01";
        // The clerk may use E01, E02 and E09 (which the suite does not know); E03 is another
        // login's.
        Exec(
            "INSERT INTO QYENTITY (EntityID, Description) VALUES ('E01', 'Head office'), ('E02', "
            "'Branch'), "
            "('E03', 'Other company')");
        // The entity tests need one row of each kind: E01 already held by FREE, E02 free to add,
        // E09 missing from QYENTITY, and E03 under a login other than CLERK.
        Exec(
            "INSERT INTO LOGINENTITIES (LoginID, EntityID) VALUES ('CLERK', 'E01'), ('CLERK', "
            "'E02'), "
            "('CLERK', 'E09'), ('OTHER', 'E03')");
        // FREE is used nowhere and belongs to E01; HELD is blocked.
        Exec(
            "INSERT INTO QYEMPLOYEE (EmployeeID, EmpName, Block_) VALUES ('FREE', 'Free Person', "
            "0), "
            "('HELD', 'Held Person', 1)");
        // LastLoginID is left out and stays NULL, which tells seeded rows from rows saved through
        // the entity form. HELD has no entity row at all.
        Exec(
            "INSERT INTO QYEMPLOYEEENTITIES (EmployeeID, EntityID, Default_) VALUES ('FREE', "
            "'E01', 1)");
        // These globals keep the values of the test that ran before, so a leftover request or
        // employee could otherwise reach the first window opened.
        GlobalRequest = 0;
        GlobalResponse = 0;
        QYEM.Clear();
        QYEM2.Clear();
    }
    void TearDown() override { cb::access::Logout(); }

    // ASSERT ends only this helper when a statement fails; the test itself runs on with the
    // failure recorded, and the streamed text shows which SQL it was.
    void Exec(const std::string& sql) { ASSERT_TRUE(db_.db().Exec(sql).ok()) << sql; }
    // Each row comes back as one text with its columns joined by a bar and SQL NULL written as the
    // word NULL, as in FREE|E01|1|NULL.
    Texts Select(const std::string& sql) { return cb::testing::QueryTexts(db_.db(), sql, "NULL"); }
    // The ORDER BY covers both ID columns, so the whole table can be compared with a fixed list
    // whatever the insertion order.
    Texts EntityRows() {
        return Select(
            "SELECT EmployeeID, EntityID, Default_, LastLoginID FROM QYEMPLOYEEENTITIES "
            "ORDER BY EmployeeID, EntityID");
    }
    // The employee form for a stored employee, as the list opens it.
    static void OpenForm(int request, const char* id) {
        // The buffer is cleared so that only the ID steers the key read; a result of 0 means the
        // row was found. If it was not, ASSERT returns before the form opens and the scripted
        // steps are left unused. Call it inside Harness::Run, where the script is active.
        QYEM.Clear();
        QYEM.EmployeeID = id;
        ASSERT_EQ(Access::QYEMPLOYEE.GetByKey(QYEMPLOYEE_Record::QYEMPLOYEE), 0);
        GlobalRequest = request;
        MM_EmployeeForm();
    }

    cb::testing::TempDatabase db_;
};

TEST_F(Employees, TheListMarksOnlyBlockedEmployees) {
    Harness h;
    h.On("MM_Employee")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Title(), "Browse Employee Records...");
            const auto& list = w.Control("?LIST");
            // The size is asserted, not just expected, because the lines below index both rows.
            ASSERT_EQ(list.rows.size(), 2u);
            EXPECT_EQ(cb::testing::Trimmed(list.rows[0].cells.at(1).text), "FREE");
            // Cell 0 carries the mark and cell 1 the ID. Icon numbers count from 1 with 0 for no
            // icon, so the 1 on HELD refers to icons.at(0).
            EXPECT_EQ(list.rows[0].cells[0].icon, 0);
            EXPECT_EQ(cb::testing::Trimmed(list.rows[1].cells.at(1).text), "HELD");
            EXPECT_EQ(list.rows[1].cells[0].icon, 1);
            EXPECT_EQ(list.icons.at(0), "~yes3.ico");
            EXPECT_TRUE(w.Visible("?PRINT"));
        })
        .Press("?EXIT");
    ASSERT_TRUE(h.Run(MM_Employee));
}

TEST_F(Employees, IdsWithAForbiddenCharacterAreRefusedAndCleared) {
    struct Case {
        const char* id;
        bool refused;
    };
    // The three refused IDs bring up the same message text, whichever character is at fault;
    // EMP-01 shows that a hyphen passes.
    const Case cases[] = {
        {"O'NEIL", true},   // refused before the database is asked
        {"SAY\"HI", true},  // the database's rule
        {"TWO WORDS", true},
        {"EMP-01", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Harness h;
        // The script is kept in a variable because its steps differ by case. They are only
        // recorded here and play when Run opens the form.
        auto script = h.On("MM_EmployeeForm").Set("?QYEM:EmployeeID", c.id);
        // The box appears as soon as the field is accepted, so its answer has to stand directly
        // after Set and before the check.
        if (c.refused) script.Answer(cb::kButtonOk);
        script
            .Check([&](const WindowView& w) {
                EXPECT_EQ(cb::testing::Trimmed(w.Value("?QYEM:EmployeeID")), c.refused ? "" : c.id);
                if (c.refused) {
                    EXPECT_TRUE(w.Focused("?QYEM:EmployeeID"));
                }
            })
            .Press("?Cancel");
        // A refused ID has been cleared, so Cancel closes without asking. EMP-01 is still in the
        // field and makes Cancel ask first, which needs this answer.
        if (!c.refused) script.Answer(cb::kButtonYes);  // leave the typed ID unsaved
        GlobalRequest = cb::bruma::InsertRecord;
        ASSERT_TRUE(h.Run(MM_EmployeeForm));
        const auto messages = h.Messages();
        if (c.refused) {
            ASSERT_EQ(messages.size(), 1u);
            const cb::MessageRequest& box = messages[0].request;
            EXPECT_EQ(box.title, "Warning: Employee ID");
            EXPECT_EQ(box.text, "Cannot contain any of the following characters:', \"[space]");
            EXPECT_EQ(box.icon, cb::Icon::Exclamation);
        } else {
            // Both branches count one message, but here it is the question on leaving; a refusal
            // of EMP-01 would show up as another title or a second box.
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].request.title, "Cancel");
        }
    }
}

TEST_F(Employees, ANewEmployeeIsStoredWithItsFirstEntity) {
    Harness h;
    // Each window plays its own script: ?INSERT opens the form, the form's steps run to its
    // closing OK, and the list then goes on with ?EXIT.
    h.On("MM_Employee").Press("?INSERT").Press("?EXIT");
    h.On("MM_EmployeeForm")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Title(), "Record Will Be Added");
            EXPECT_TRUE(w.Disabled("?Tab:2"));  // entities only for a stored employee
            EXPECT_FALSE(cb::testing::Trimmed(w.Value("?QYEM:RegisterDate_DATE")).empty());
        })
        .Press("?OK")  // a blank ID: nothing happens but the focus
        .Check([](const WindowView& w) { EXPECT_TRUE(w.Focused("?QYEM:EmployeeID")); })
        .Set("?QYEM:EmployeeID", "NEW1")
        .Set("?QYEM:EmpName", "New Person")
        .Press("?OK");
    ASSERT_TRUE(h.Run(MM_Employee));
    // This also covers the first OK on the blank ID, which must move the focus without a message
    // box.
    EXPECT_TRUE(h.Messages().empty());
    EXPECT_EQ(
        Select("SELECT EmpName, InsertLoginID, Block_ FROM QYEMPLOYEE WHERE EmployeeID = 'NEW1'"),
        Texts{"New Person|CLERK|0"});
    // Only the presence of the date is tested, since its value depends on the day of the run.
    EXPECT_EQ(Select("SELECT COUNT(*) FROM QYEMPLOYEE WHERE EmployeeID = 'NEW1' AND RegisterDate "
                     "IS NOT NULL"),
              Texts{"1"});
    // The first row is the default one (Default_ 1) and has no LastLoginID, unlike a row added
    // through fUpdateEntities, which carries the login.
    EXPECT_EQ(EntityRows(), (Texts{"FREE|E01|1|NULL", "NEW1|E01|1|NULL"}));
}

// The entity row goes with the employee's row: when it cannot be written the OK is refused
// with the driver's message and no employee is stored either.
TEST_F(Employees, AFailingFirstEntityRowRefusesTheOkAndStoresNothing) {
    // The trigger blocks only the entity table. The insert into QYEMPLOYEE could succeed by
    // itself, so NEW2 missing there shows that the two writes are undone together.
    ASSERT_TRUE(
        cb::testing::RunTriggerSql(db_.db(),
                                   "CREATE TRIGGER no_entities BEFORE INSERT ON QYEMPLOYEEENTITIES "
                                   "BEGIN SELECT RAISE(ABORT, 'entity rows refused'); END")
            .ok());
    Harness h;
    // After the refusal the form stays open with the typed ID. That unsaved entry is why Cancel
    // asks and a second answer is needed.
    h.On("MM_EmployeeForm")
        .Set("?QYEM:EmployeeID", "NEW2")
        .Press("?OK")
        .Answer(cb::kButtonOk)
        .Check([](const WindowView& w) {
            EXPECT_EQ(cb::testing::Trimmed(w.Value("?QYEM:EmployeeID")), "NEW2");
        })
        .Press("?Cancel")
        .Answer(cb::kButtonYes);
    GlobalRequest = cb::bruma::InsertRecord;
    ASSERT_TRUE(h.Run(MM_EmployeeForm));
    EXPECT_EQ(GlobalResponse, RequestCancelled);
    const auto messages = h.Messages();
    ASSERT_EQ(messages.size(), 2u);  // the refusal, then the question on leaving
    // The message is searched for the trigger's text instead of compared whole, so words the
    // driver puts around it do not matter.
    EXPECT_NE(messages[0].request.text.find("entity rows refused"), std::string::npos);
    EXPECT_TRUE(Select("SELECT EmployeeID FROM QYEMPLOYEE WHERE EmployeeID = 'NEW2'").empty());
    // A refused write must leave the program running, not end it.
    EXPECT_FALSE(h.ProgramEnded().has_value());
}

// Each place of the suite that names an employee fixes its ID; used nowhere, it may change.
TEST_F(Employees, AnIdInUseAnywhereCannotChange) {
    struct Case {
        const char* table;
        const char* column;
    };
    // A table with two employee columns is listed once for each. Only the named column is filled,
    // so a usage check that skipped, say, NewCaretakerID would fail its own case. A new column
    // that names an employee belongs in this list.
    const Case cases[] = {
        {"CATRHDR", "EmployeeID"},           {"FA_TRANS", "OldCaretakerID"},
        {"FA_TRANS", "NewCaretakerID"},      {"FA_ITEM", "CaretakerID"},
        {"INLOADSHEET", "DriverID"},         {"INLOADSHEET", "AssistantID"},
        {"PRTRANSHDR", "RequestorID"},       {"MF_ORDERHDR", "RequestorID"},
        {"MF_ORDERPURCHASE", "RequestorID"}, {"MF_PRTRANSHDR", "RequestorID"},
        {"MF_SHIFTDTL", "EmployeeID"},       {"FA_CATEGORY", "CaretakerID"},
        {"QYDISPATCH", "DriverID"},          {"QYDISPATCH", "AssistantID"},
    };
    // Opens the form for FREE, notes whether the ID field is enabled and cancels. It uses EXPECT
    // because ASSERT cannot be used in a function that returns a value.
    auto id_enabled = [&]() {
        bool enabled = false;
        Harness h;
        h.On("MM_EmployeeForm")
            .Check([&](const WindowView& w) { enabled = w.Enabled("?QYEM:EmployeeID"); })
            .Press("?Cancel");
        EXPECT_TRUE(h.Run([] { OpenForm(cb::bruma::ChangeRecord, "FREE"); }));
        EXPECT_TRUE(h.Messages().empty());
        return enabled;
    };
    // The unused ID must start out enabled, or the disabled results in the loop would prove
    // nothing.
    EXPECT_TRUE(id_enabled());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + "." + c.column);
        // CATRHDR is keyed by two columns, the other tables by Sys. The first case becomes INSERT
        // INTO CATRHDR (SiteID, CATRSys, EmployeeID) VALUES ('S1', 1, 'FREE'), the second INSERT
        // INTO FA_TRANS (Sys, OldCaretakerID) VALUES (1, 'FREE').
        const std::string key = std::string(c.table) == "CATRHDR" ? "SiteID, CATRSys" : "Sys";
        const std::string key_values = std::string(c.table) == "CATRHDR" ? "'S1', 1" : "1";
        Exec("INSERT INTO " + std::string(c.table) + " (" + key + ", " + c.column + ") VALUES (" +
             key_values + ", 'FREE')");
        EXPECT_FALSE(id_enabled());
        // Emptying the table makes FREE unused again, so each case stands alone, and frees key 1
        // for the next case on the same table.
        Exec("DELETE FROM " + std::string(c.table));
    }
    // Another employee's use does not count.
    Exec("INSERT INTO FA_ITEM (Sys, CaretakerID) VALUES (1, 'HELD')");
    // The row names HELD while the form shows FREE, so the check has to compare the ID and not
    // merely find rows in the table.
    EXPECT_TRUE(id_enabled());
}

// A usage question that fails shows the driver's message and keeps the ID fixed: a failed
// question is no proof that the employee is unused.
TEST_F(Employees, AFailingUsageQuestionKeepsTheIdFixed) {
    // With the table gone, the query on it fails while the form is opening, which is why the
    // script answers a box before its first check.
    Exec("DROP TABLE QYDISPATCH");
    Harness h;
    h.On("MM_EmployeeForm")
        .Answer(cb::kButtonOk)
        .Check([](const WindowView& w) { EXPECT_TRUE(w.Disabled("?QYEM:EmployeeID")); })
        .Press("?Cancel");
    ASSERT_TRUE(h.Run([] { OpenForm(cb::bruma::ChangeRecord, "FREE"); }));
    // QYDISPATCH has two employee columns, yet the user sees one message and not one per column.
    ASSERT_EQ(h.Messages().size(), 1u);
    EXPECT_EQ(h.Messages()[0].request.title, "");
}

TEST_F(Employees, TheEntityRowsFollowAChangedIdInTheSameTransaction) {
    // FREE gets a second row to show that all its rows follow. HELD's row is the control: it must
    // keep its ID.
    Exec(
        "INSERT INTO QYEMPLOYEEENTITIES (EmployeeID, EntityID, Default_) VALUES ('FREE', 'E02', "
        "0), "
        "('HELD', 'E02', 1)");
    {
        // The braces end this harness before the second one further down is created.
        Harness h;
        h.On("MM_EmployeeForm").Set("?QYEM:EmployeeID", "FREED").Press("?OK");
        ASSERT_TRUE(h.Run([] { OpenForm(cb::bruma::ChangeRecord, "FREE"); }));
        EXPECT_EQ(GlobalResponse, RequestCompleted);
    }
    EXPECT_EQ(Select("SELECT EmployeeID, ChangeLoginID FROM QYEMPLOYEE ORDER BY EmployeeID"),
              (Texts{"FREED|CLERK", "HELD|NULL"}));
    // Only the employee ID changes in the moved rows; Default_ and LastLoginID stay as they were.
    EXPECT_EQ(EntityRows(), (Texts{"FREED|E01|1|NULL", "FREED|E02|0|NULL", "HELD|E02|1|NULL"}));

    // When the rows cannot follow, the ID does not change either.
    ASSERT_TRUE(
        cb::testing::RunTriggerSql(db_.db(),
                                   "CREATE TRIGGER keep_entities BEFORE UPDATE ON "
                                   "QYEMPLOYEEENTITIES BEGIN SELECT RAISE(ABORT, 'kept'); END")
            .ok());
    Harness h;
    // The first answer closes the refusal of the OK, the second confirms leaving with AGAIN still
    // unsaved.
    h.On("MM_EmployeeForm")
        .Set("?QYEM:EmployeeID", "AGAIN")
        .Press("?OK")
        .Answer(cb::kButtonOk)
        .Press("?Cancel")
        .Answer(cb::kButtonYes);
    // The employee is now stored as FREED; looking up FREE would fail in OpenForm before the form
    // opened.
    ASSERT_TRUE(h.Run([] { OpenForm(cb::bruma::ChangeRecord, "FREED"); }));
    EXPECT_EQ(GlobalResponse, RequestCancelled);
    // The trigger sits on the entity table only, so an unchanged QYEMPLOYEE means the new ID was
    // rolled back along with the rows.
    EXPECT_EQ(Select("SELECT EmployeeID FROM QYEMPLOYEE ORDER BY EmployeeID"),
              (Texts{"FREED", "HELD"}));
    EXPECT_EQ(EntityRows(), (Texts{"FREED|E01|1|NULL", "FREED|E02|0|NULL", "HELD|E02|1|NULL"}));
}

TEST_F(Employees, WithoutTheBlockedRightTheCheckBoxIsHidden) {
    // The run with 0x03 is the control: the same form and employee show the box, so its absence
    // under 0x01 comes from the mask.
    for (const std::uint32_t mask : {0x03u, 0x01u}) {
        SCOPED_TRACE(mask);
        // The mask is changed while logged out, and the login that follows is made with the new
        // rights in place.
        cb::access::Logout();
        ASSERT_TRUE(cb::access::SetRights(db_.db(), "MM_EmployeeForm", "CLERK", mask).ok());
        ASSERT_EQ(cb::access::Login("CLERK", "clerk-pw"), cb::access::LoginResult::Accepted);
        Harness h;
        h.On("MM_EmployeeForm")
            .Check(
                [&](const WindowView& w) { EXPECT_EQ(w.Visible("?QYEM:Block_"), mask == 0x03u); })
            .Press("?Cancel");
        ASSERT_TRUE(h.Run([] { OpenForm(cb::bruma::ChangeRecord, "FREE"); }));
    }
}

// Only the current login's entities, known to the suite, are taken; the row is stamped with
// the login that saved it.
TEST_F(Employees, AnEntityRowTakesOnlyTheLoginsOwnEntities) {
    // Three windows nest here: ?Insert6 opens fUpdateEntities, its ?LookupEntity opens
    // TLOGINENTITIES, and each close hands control back to the script of the window below.
    Harness h;
    h.On("MM_EmployeeForm")
        .ChooseTab("?CurrentTab", 2)
        .Check([](const WindowView& w) {
            EXPECT_EQ(cb::testing::FirstColumn(w, "?LIST6"), Texts{"E01"});
        })
        .Press("?Insert6")
        .Check([](const WindowView& w) {
            EXPECT_EQ(cb::testing::FirstColumn(w, "?LIST6"), (Texts{"E01", "E02"}));
        })
        .Press("?OK");
    h.On("fUpdateEntities")
        .Check([](const WindowView& w) { EXPECT_EQ(w.Title(), "Record will be Added"); })
        .Set("?LOC:EntityID", "E03")  // another login's
        .Check([](const WindowView& w) {
            // An entity of another login is wiped from the field, with the reason shown in the
            // description and the focus kept on the field.
            EXPECT_EQ(cb::testing::Trimmed(w.Value("?LOC:EntityID")), "");
            EXPECT_EQ(cb::testing::Trimmed(w.Value("?LOC:Description")), "Entity ID not found");
            EXPECT_TRUE(w.Focused("?LOC:EntityID"));
        })
        .Set("?LOC:EntityID", "E09")  // the login's, unknown to the suite
        .Check([](const WindowView& w) {
            EXPECT_EQ(cb::testing::Trimmed(w.Value("?LOC:Description")), "Entity IDE09 not found");
        })
        .Press("?OK")  // refused: the row is never written with an entity it refused
        .Check([](const WindowView& w) { EXPECT_TRUE(w.Focused("?LOC:EntityID")); })
        .Press("?LookupEntity")
        .Check([](const WindowView& w) {
            EXPECT_EQ(cb::testing::Trimmed(w.Value("?LOC:EntityID")), "E02");
            EXPECT_EQ(cb::testing::Trimmed(w.Value("?LOC:Description")), "Branch");
        })
        .Press("?OK");
    h.On("TLOGINENTITIES")
        .Check([](const WindowView& w) {
            // The pick list shows the login's rows as they are, so E09 appears although QYENTITY
            // lacks it, and E03 does not. Rows count from 1, so row 2 is E02.
            EXPECT_EQ(cb::testing::FirstColumn(w), (Texts{"E01", "E02", "E09"}));
        })
        .ChooseRow("?LIST", 2)
        .Press("?SELECT");
    ASSERT_TRUE(h.Run([] { OpenForm(cb::bruma::ChangeRecord, "FREE"); }));
    // One row was added, for E02: neither refused entity left a trace, FREE keeps E01 as its
    // default, and the new row has Default_ 0 and the login CLERK.
    EXPECT_EQ(EntityRows(), (Texts{"FREE|E01|1|NULL", "FREE|E02|0|CLERK"}));
}

// The demo company shows both: an employee whose ID is fixed by another module's use, and
// projects on the loan account on either side of their loan's start.
TEST(EmployeesOnTheDemoCompany, ShowAFixedIdAndProjectsByTheVouchersKind) {
    // There is no fixture here, so the test registers the routines, fills the database, logs in
    // and, at its end, logs out by itself.
    cb::testing::TempDatabase db;
    cb::db::RegisterSuiteRoutines([] { return GLO.CURRENTLOGIN.str(); });
    ASSERT_TRUE(cb::db::CreateDemoData(db.db()).ok());
    LogInClerk(db.db());
    for (const auto& [id, fixed] :
         std::vector<std::pair<const char*, bool>>{{"EMP001", false}, {"EMP002", true}}) {
        SCOPED_TRACE(id);
        // The same steps as OpenForm, written out because that helper belongs to the Employees
        // fixture.
        QYEM.Clear();
        QYEM.EmployeeID = id;
        ASSERT_EQ(Access::QYEMPLOYEE.GetByKey(QYEMPLOYEE_Record::QYEMPLOYEE), 0);
        Harness h;
        h.On("MM_EmployeeForm")
            .Check([&](const WindowView& w) { EXPECT_EQ(w.Disabled("?QYEM:EmployeeID"), fixed); })
            .Press("?Cancel");
        GlobalRequest = cb::bruma::ChangeRecord;
        ASSERT_TRUE(h.Run(MM_EmployeeForm));
    }
    for (const auto& [kind, project] :
         std::vector<std::pair<const char*, const char*>>{{"3", "PRJ01"}, {"4", "PRJ03"}}) {
        SCOPED_TRACE(kind);
        CAT4.Clear();
        // The list reads the document type from this buffer. The account passed below is 1141 both
        // times, so only this field turns the result from PRJ01 for type 3 into PRJ03 for type 4.
        CAT4.DocType = kind;
        Harness h;
        h.On("MT_ListProject")
            .Check([&](const WindowView& w) {
                EXPECT_EQ(cb::testing::FirstColumn(w), Texts{project});
            })
            .Press("?EXIT");
        GlobalRequest = cb::bruma::SelectRecord;
        ASSERT_TRUE(h.Run([] { MT_ListProject(1141); }));
    }
    // Without a TearDown the login would stay in the global state for whichever test runs next.
    cb::access::Logout();
}

}  // namespace
