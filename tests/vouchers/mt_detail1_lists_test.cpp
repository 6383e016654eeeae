// The line form's contra-list pick list MT_Wizard3_ListCAL on the vouchers of each kind: the
// kind's connection-type rule, the wizard lists of receive and issue checks, the login's
// entities and blocked lists and accounts, the wizard flag, one project line per bank
// disbursement; and the couple page the suite's setup asks for.
#include <gtest/gtest.h>

#include <algorithm>

#include "lists/mt_wizard3_list_cal.h"
#include "platform/bruma/settings.h"
#include "platform/bruma/tables/ca_types.h"
#include "platform/bruma/tables/gl.h"
#include "vouchers/mt_detail1_fixture.h"

namespace cb::test {
namespace {

using cb::bruma::InsertRecord;
using cb::bruma::RequestCancelled;
using cb::bruma::SelectRecord;

class WizardListTest : public DisbursementLineTest {
  public:
    // The list IDs the pick list offers, in their order.
    std::vector<std::string> Offered(std::int32_t wizard) {
        std::vector<std::string> ids;
        h_.On("MT_Wizard3_ListCAL")
            .Check([&ids](const WindowView& w) {
                for (const auto& row : w.Rows("?LIST")) ids.push_back(Trimmed(row.at(0)));
            })
            .Close();
        GlobalRequest = SelectRecord;
        EXPECT_TRUE(h_.Run([wizard] { MT_Wizard3_ListCAL(wizard); }));
        EXPECT_EQ(GlobalResponse, RequestCancelled);
        return ids;
    }
};

TEST_F(WizardListTest, TheListsOfEachKind) {
    struct Case {
        int sys;  // the header in CAT4
        std::vector<std::string> offered;
    };
    const std::vector<Case> cases = {
        // Cash disbursement: no customer lists; wizard lists too.
        {10, {"ADV", "EURO", "FREE", "FREE6", "OPEN", "PROJ", "SUPP", "WIZ"}},
        // Receive checks: no supplier lists and no wizard lists.
        {12, {"ADV", "CUST", "CUSTX", "EURO", "FREE", "FREE6", "OPEN", "PROJ"}},
        // Deposit: wizard lists again.
        {13, {"ADV", "CUST", "CUSTX", "EURO", "FREE", "FREE6", "OPEN", "PROJ", "WIZ"}},
        // A receipt's header: no branch holds.
        {1, {}},
    };
    for (const Case& c : cases) {
        LoadHeader(c.sys);
        std::vector<std::string> got = Offered(0);
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, c.offered) << c.sys;
    }
}

TEST_F(WizardListTest, TheWizardFlagTakesTheWizardTypesKindAndOffersWizardListsOnly) {
    LoadHeader(12);  // receive checks: the header is not what the wizard flag reads
    CAT.DocType = "7";
    GLC7.EntityID = "E1";
    EXPECT_EQ(Offered(1), std::vector<std::string>{"WIZ"});
    CAT.DocType = "8";  // issue checks never use a wizard list
    EXPECT_TRUE(Offered(1).empty());
    EXPECT_TRUE(Offered(2).empty()) << "a flag that is neither 0 nor 1 offers nothing";
}

TEST_F(WizardListTest, ABankDisbursementOffersProjectListsOnItsProjectLineOnly) {
    ASSERT_EQ(cb::bruma::SetConfig("UsePF_and_InvSch", "G", "G", "1"), 0);
    AddLine(11, 1, "PROJ", 7, "100");
    LoadHeader(11);
    CAT2.SiteID = "JKT";
    CAT2.CATRSys = 11;
    CAT2.CA_DetSys = 2;
    std::vector<std::string> got = Offered(0);
    EXPECT_EQ(std::count(got.begin(), got.end(), "PROJ"), 0);
    CAT2.CA_DetSys = 1;
    got = Offered(0);
    EXPECT_EQ(std::count(got.begin(), got.end(), "PROJ"), 1);
}

// The couple fields matter when the suite's setup asks for them on every line: the page shows.
TEST_F(DisbursementLineTest, TheCouplePageShowsWhenTheSetupAsksForCoupleLines) {
    for (const int couple : {0, 1}) {
        Exec("DELETE FROM QYSETUP");
        Exec("INSERT INTO QYSETUP (ID, Column_5, CoupleInDetail_) VALUES (1, '', " +
             std::to_string(couple) + ")");
        LoadHeader(10);
        h_.On("MT_Detail1")
            .Check([couple](const WindowView& w) {
                EXPECT_EQ(!w.Hidden("?COUPLETAB"), couple == 1) << couple;
            })
            .Press("?CANCEL")
            .Answer(kButtonYes);
        GlobalRequest = InsertRecord;
        EXPECT_TRUE(h_.Run([] { MT_Detail1(1); }));
    }
}

}  // namespace
}  // namespace cb::test

namespace cb::test {
namespace {

// The couple page's list button opens the couple lists (the cost-centre ID's button is
// another on this window).
TEST_F(DisbursementLineTest, TheCoupleListButtonOpensTheCoupleLists) {
    Exec("INSERT INTO QYSETUP (ID, Column_5, CoupleInDetail_) VALUES (1, '', 1)");
    LoadHeader(10);
    h_.On("MT_Detail1")
        .ChooseTab("?CURRENTTAB", 2)
        .Press("?CALLLOOKUP:7")
        .Press("?CANCEL")
        .Answer(kButtonYes);
    h_.On("MT_ListCAL2").Close();
    GlobalRequest = InsertRecord;
    // Run fails when a script is left unused: the couple list pick list was opened and closed.
    EXPECT_TRUE(h_.Run([] { MT_Detail1(1); }));
}

}  // namespace
}  // namespace cb::test
