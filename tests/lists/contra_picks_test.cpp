// The contra-list pick lists Select_CAL_Detail3, MM_ContraAccountSelect, MS_ListContra1 and
// MS_ListContra2: which lists each offers, the entity rules of Select_CAL_Detail3 with its
// filter fixed when the window opens, and a pick back into the caller's field.
#include <gtest/gtest.h>

#include <functional>

#include "lists/contra_fixture.h"
#include "lists/mm_contra_account_select.h"
#include "lists/ms_list_contra1.h"
#include "lists/ms_list_contra2.h"
#include "lists/select_cal_detail3.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/tables/ca_contra.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "support/fixtures/temp_database.h"
#include "support/harness/harness.h"

namespace {

using cb::bruma::RequestCancelled;
using cb::bruma::RequestCompleted;
using cb::bruma::SelectRecord;
using cb::test::Harness;
using cb::test::WindowView;
using cb::testing::FirstColumn;
using Ids = std::vector<std::string>;

class ContraPicks : public ::testing::Test {
  protected:
    void SetUp() override {
        cb::testing::AddContraFixture(db_.db());
        cb::bruma::ResetGlobals();
        CAC5.Clear();
        CAT4.Clear();
        GlobalRequest = 0;
        GlobalResponse = 0;
    }
    void AddLoginEntity(const std::string& login, const std::string& entity) {
        ASSERT_TRUE(db_.db()
                        .Exec("INSERT INTO LOGINENTITIES (LoginID, EntityID) VALUES (?1, ?2)",
                              std::vector<cb::db::SqlValue>{login, entity})
                        .ok());
    }
    // The IDs the list shows when opened to select.
    Ids Offered(const std::string& procedure, const std::function<void()>& list) {
        Ids shown;
        Harness h;
        h.On(procedure).Check([&](const WindowView& w) { shown = FirstColumn(w); }).Press("?EXIT");
        GlobalRequest = SelectRecord;
        EXPECT_TRUE(h.Run(list));
        EXPECT_EQ(GlobalResponse, RequestCancelled);
        return shown;
    }

    cb::testing::TempDatabase db_;
};

TEST_F(ContraPicks, EachListOffersItsConnectionTypesOfUnblockedListsAndAccounts) {
    // Blocked lists, lists of a blocked or missing account and lists whose type or blocked
    // flag is NULL are offered by none.
    EXPECT_EQ(Offered("MM_ContraAccountSelect", MM_ContraAccountSelect),
              (Ids{"CUST", "CUST2", "FREE", "FREE2", "FREE3", "PROJ", "SUPP"}));
    EXPECT_EQ(Offered("MS_ListContra1", MS_ListContra1), (Ids{"CUST", "CUST2"}));
    EXPECT_EQ(Offered("MS_ListContra2", MS_ListContra2), (Ids{"FREE", "FREE2", "FREE3"}));
}

TEST_F(ContraPicks, ContraAccountSelectHasItsOwnWindowAndSortsByTheAccountNumber) {
    Harness h;
    h.On("MM_ContraAccountSelect")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Title(), "Select Contra Account List");
            EXPECT_FALSE(w.Has("?INSERT"));
            EXPECT_TRUE(w.Visible("?SELECT"));  // hidden in the description, shown to select
            EXPECT_EQ(w.Control("?LIST").format.columns.at(2).header, "Account Code");
            std::vector<std::string> captions;
            for (const auto& row : w.Rows("?SORTLIST")) captions.push_back(row.at(0));
            EXPECT_EQ(captions, (Ids{"List ID", "Description", "Account Code", "COAID"}));
        })
        .ChooseRow("?SORTLIST", 4)  // by the account number, then reversed
        .Press("?SORTBUTTON")
        .Press("?SORTBUTTON")
        .Check(
            [](const WindowView& w) { EXPECT_EQ(FirstColumn(w).front(), "FREE3"); })  // account 4
        .Press("?EXIT");
    GlobalRequest = SelectRecord;
    ASSERT_TRUE(h.Run(MM_ContraAccountSelect));
}

TEST_F(ContraPicks, ListContra1KeepsTheUpdateButtonsHidden) {
    Harness h;
    h.On("MS_ListContra1")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Title(), "Browse Contra Account List Records...");
            EXPECT_EQ(w.Text("?EXIT"), "Exit");
            EXPECT_TRUE(w.Hidden("?INSERT"));
        })
        .Press("?EXIT");
    GlobalRequest = SelectRecord;
    ASSERT_TRUE(h.Run(MS_ListContra1));
}

TEST_F(ContraPicks, Detail3FollowsTheSingleEntitySwitchAndTheLoginsEntities) {
    // Accounts: FREE, SUPP on E1; FREE2 on E2; FREE3 on E3. The login may work in E1 and E2.
    AddLoginEntity("ANN", "E1");
    AddLoginEntity("ANN", "E2");
    AddLoginEntity("BOB", "E3");
    GLO.CURRENTLOGIN = "ANN";
    struct Case {
        const char* what;
        int single;
        const char* from;
        const char* to;
        const char* header;
        Ids offered;
    };
    const std::vector<Case> cases = {
        // Switch 0: the user's range, both bounds included; the header entity plays no part.
        {"range E1..E3", 0, "E1", "E3", "E3", {"FREE", "FREE2", "SUPP"}},
        {"range E2..E2", 0, "E2", "E2", "E1", {"FREE2"}},
        {"range E3..E9: E3 is not the login's", 0, "E3", "E9", "E1", {}},
        // Switch 1: the header entity alone; none when it is not one of the login's.
        {"header E1", 1, "", "", "E1", {"FREE", "SUPP"}},
        {"header E3", 1, "E1", "E3", "E3", {}},
        {"switch 2", 2, "E1", "E3", "E1", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CA.SingleEntity9 = static_cast<std::int16_t>(c.single);
        GLO.ENTITY1 = c.from;
        GLO.ENTITY2 = c.to;
        CAT4.EntityID = c.header;
        EXPECT_EQ(Offered("Select_CAL_Detail3", Select_CAL_Detail3), c.offered);
    }
}

TEST_F(ContraPicks, Detail3BuildsItsFilterOnceWhenItOpens) {
    AddLoginEntity("ANN", "E1");
    AddLoginEntity("ANN", "E2");
    GLO.CURRENTLOGIN = "ANN";
    CA.SingleEntity9 = 1;
    CAT4.EntityID = "E1";
    Harness h;
    h.On("Select_CAL_Detail3")
        .Check([](const WindowView& w) {
            EXPECT_EQ(FirstColumn(w), (Ids{"FREE", "SUPP"}));
            // The caller's header and the switch change while the list is open ...
            CAT4.EntityID = "E2";
            CA.SingleEntity9 = 0;
            GLO.ENTITY1 = "E1";
            GLO.ENTITY2 = "E2";
        })
        .ChooseRow("?SORTLIST", 2)
        .Press("?SORTBUTTON")  // ... and the list fetches its rows again, by the same filter
        .Check([](const WindowView& w) {
            EXPECT_EQ(FirstColumn(w), (Ids{"FREE", "SUPP"}));
        })
        .ChooseRow("?LIST", 2)
        .Press("?SELECT");
    CAC5.ListID = "FREE";
    GlobalRequest = SelectRecord;
    ASSERT_TRUE(h.Run(Select_CAL_Detail3));
    EXPECT_EQ(GlobalResponse, RequestCompleted);
    EXPECT_EQ(CAC5.ListID.str(), "SUPP");
}

TEST_F(ContraPicks, AQuoteInTheLoginOrAnEntityStillGivesAValidFilter) {
    AddLoginEntity("O'NEIL", "E1");
    GLO.CURRENTLOGIN = "O'NEIL";
    CA.SingleEntity9 = 0;
    GLO.ENTITY1 = "E'";  // "E'" < "E1": the range still holds E1
    GLO.ENTITY2 = "E1";
    CAT4.EntityID = "E'1";
    Harness h;
    h.On("Select_CAL_Detail3")
        .Check([](const WindowView& w) {
            EXPECT_FALSE(w.Box().has_value());  // no refused statement
            EXPECT_EQ(FirstColumn(w), (Ids{"FREE", "SUPP"}));
        })
        .Press("?EXIT");
    GlobalRequest = SelectRecord;
    ASSERT_TRUE(h.Run(Select_CAL_Detail3));
    EXPECT_TRUE(h.Messages().empty());
}

}  // namespace
