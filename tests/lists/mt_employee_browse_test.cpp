// MT_EmployeeBrowse as the voucher header forms call it: the unblocked employees of the entity
// passed, the chosen one left in QYEM, and a cancelled pick or a missing Access right that
// leaves the caller's field alone.
#include "lists/mt_employee_browse.h"

#include <gtest/gtest.h>

#include "lists/contra_fixture.h"
#include "platform/access/access.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/tables/qy_people.h"
#include "platform/runtime/keycodes.h"
#include "support/fixtures/temp_database.h"
#include "support/harness/harness.h"

namespace {

using cb::bruma::RequestCancelled;
using cb::bruma::RequestCompleted;
using cb::bruma::SelectRecord;
using cb::test::Harness;
using cb::test::WindowView;
using Ids = std::vector<std::string>;

class MTEmployeeBrowse : public ::testing::Test {
  protected:
    void SetUp() override {
        // A01..A03 in E01 (A02 in E02 too), B01 in E02 only, BLK blocked in E01, NONE in no
        // entity, EMPTY in the entity with an empty ID, QUOTE in the entity O'X.
        struct Employee {
            const char* id;
            const char* name;
            int block;
            std::vector<std::string> entities;
        };
        const Employee employees[] = {
            {"A01", "Zaenal", 0, {"E01"}},
            {"A02", "Yanti", 0, {"E01", "E02"}},
            {"A03", "Wati", 0, {"E01"}},
            {"B01", "Budi", 0, {"E02"}},
            {"BLK", "Blocked one", 1, {"E01", "E02"}},
            {"NONE", "No entity", 0, {}},
            {"EMPTY", "Empty entity", 0, {""}},
            {"QUOTE", "Quoted entity", 0, {"O'X"}},
        };
        for (const Employee& e : employees) {
            ASSERT_TRUE(
                db_.db()
                    .Exec(
                        "INSERT INTO QYEMPLOYEE (EmployeeID, EmpName, Block_) VALUES (?1, ?2, ?3)",
                        std::vector<cb::db::SqlValue>{std::string(e.id), std::string(e.name),
                                                      std::int64_t{e.block}})
                    .ok());
            for (const std::string& entity : e.entities) {
                ASSERT_TRUE(
                    db_.db()
                        .Exec("INSERT INTO QYEMPLOYEEENTITIES (EmployeeID, EntityID, Default_) "
                              "VALUES (?1, ?2, 0)",
                              std::vector<cb::db::SqlValue>{std::string(e.id), entity})
                        .ok());
            }
        }
        ds_SetPath(cb::access::kDataLocation, "", "");
        cb::access::Logout();
        ASSERT_TRUE(
            cb::access::AddUser(db_.db(), {"CLERK", "Carl", "Clerk", 1, 0}, "clerk-pw").ok());
        LogIn(0x0Fu);
        QYEM.Clear();
        GlobalRequest = 0;
        GlobalResponse = 0;
    }
    void TearDown() override { cb::access::Logout(); }
    void LogIn(std::uint32_t mask) {
        cb::access::Logout();
        ASSERT_TRUE(cb::access::SetRights(db_.db(), "TEmpployee", "CLERK", mask).ok());
        ASSERT_EQ(cb::access::Login("CLERK", "clerk-pw"), cb::access::LoginResult::Accepted);
    }

    // The caller's side, as a voucher header form does it: the field's value into the buffer,
    // the list to select, and the chosen ID back into the field on completed.
    void PickEmployee(const std::string& entity) {
        QYEM.EmployeeID = field_;
        GlobalRequest = SelectRecord;
        MT_EmployeeBrowse(entity);
        if (GlobalResponse == RequestCompleted) field_ = QYEM.EmployeeID.str();
    }

    cb::testing::TempDatabase db_;
    Harness h_;
    std::string field_ = "A03";
};

TEST_F(MTEmployeeBrowse, ListsOnlyTheUnblockedEmployeesOfTheEntityPassed) {
    struct Case {
        std::string entity;
        Ids listed;
    };
    const Case cases[] = {
        {"E01", {"A01", "A02", "A03"}},  // BLK is in E01 but blocked
        {"E02", {"A02", "B01"}},         // an employee of two entities is listed under each
        {"", {"EMPTY"}},                 // an empty ID is an entity of its own, not "any"
        {"O'X", {"QUOTE"}},              // a quote in the ID stays inside the literal
        {"E01' or '1'='1", {}},          // nor can it widen the filter
        {"E99", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entity);
        Harness h;
        h.On("MT_EmployeeBrowse")
            .Check([&](const WindowView& w) { EXPECT_EQ(cb::testing::FirstColumn(w), c.listed); })
            .Press("?EXIT");
        ASSERT_TRUE(h.Run([&] { PickEmployee(c.entity); }));
        EXPECT_EQ(GlobalResponse, RequestCancelled);
        EXPECT_EQ(field_, "A03");
    }
}

TEST_F(MTEmployeeBrowse, SelectCopiesTheChosenEmployeeIntoTheCallersField) {
    h_.On("MT_EmployeeBrowse")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Title(), "Browse Employee Records...");
            EXPECT_EQ(cb::testing::HighlightedRow(w),
                      (Ids{"A03", "Wati"}));  // starts on the field's value
            EXPECT_TRUE(w.Visible("?SELECT"));
            for (const char* button : {"?INSERT", "?CHANGE", "?DELETE"})
                EXPECT_TRUE(w.Hidden(button)) << button;
        })
        // By name: Wati, Yanti, Zaenal.
        .ChooseRow("?SORTLIST", 2)
        .Press("?SORTBUTTON")
        .Check([](const WindowView& w) {
            EXPECT_EQ(cb::testing::FirstColumn(w), (Ids{"A03", "A02", "A01"}));
        })
        .ChooseRow("?LIST", 3)
        .Press("?SELECT");
    ASSERT_TRUE(h_.Run([&] { PickEmployee("E01"); }));
    EXPECT_EQ(GlobalResponse, RequestCompleted);
    EXPECT_EQ(field_, "A01");
    EXPECT_EQ(QYEM.EmpName.str(), "Zaenal");
}

TEST_F(MTEmployeeBrowse, EscAndTheCloseBoxCancel) {
    for (const bool close_box : {false, true}) {
        SCOPED_TRACE(close_box);
        Harness h;
        auto script = h.On("MT_EmployeeBrowse").ChooseRow("?LIST", 1);
        if (close_box)
            script.Close();
        else
            script.Key(cb::kEscKey);
        ASSERT_TRUE(h.Run([&] { PickEmployee("E01"); }));
        EXPECT_EQ(GlobalResponse, RequestCancelled);
        EXPECT_EQ(field_, "A03");
    }
}

TEST_F(MTEmployeeBrowse, WithoutAccessItCancelsAtOnceAndTheOtherRightsChangeNothingVisible) {
    LogIn(0x0Eu);  // all but Access
    h_.Outside().Answer(cb::kButtonOk);
    ASSERT_TRUE(h_.Run([&] { PickEmployee("E01"); }));
    EXPECT_TRUE(h_.OpenedWindows().empty());
    EXPECT_EQ(h_.MessageTexts(), Ids{"You do not have access to this window."});
    EXPECT_EQ(GlobalResponse, RequestCancelled);
    EXPECT_EQ(field_, "A03");

    LogIn(0x01u);  // Access alone
    Harness h;
    h.On("MT_EmployeeBrowse")
        .Check([](const WindowView& w) {
            EXPECT_EQ(cb::testing::FirstColumn(w), (Ids{"A01", "A02", "A03"}));
            EXPECT_TRUE(w.Visible("?SELECT"));
        })
        .DoubleClick("?LIST", 2);
    ASSERT_TRUE(h.Run([&] { PickEmployee("E01"); }));
    EXPECT_EQ(GlobalResponse, RequestCompleted);
    EXPECT_EQ(field_, "A02");
}

}  // namespace
