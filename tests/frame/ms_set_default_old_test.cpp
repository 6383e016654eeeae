// MS_SetDefault_Old: only the per-user store is read and written (21 values), the globals it
// edits change even when nothing is stored, the three suite-wide settings are written at once
// and survive Cancel, and its list drops and looser contra-list rule.
#include "frame/ms_set_default_old.h"

#include <gtest/gtest.h>

#include "frame/defaults_fixture.h"

namespace {

using cb::test::Harness;
using cb::test::WindowView;
using Ids = std::vector<std::string>;

class MSSetDefaultOld : public cb::testing::DefaultsTest {};

TEST_F(MSSetDefaultOld, WithTheSettingsFileItReadsAndWritesNothingYetTheGlobalsChange) {
    Store(false, "Glo:DefaultBank", "BCA");
    GLO.DEFAULTBANK = "BNI";
    Harness h;
    h.On("MS_SetDefault_Old")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Title(), "Set Default");
            EXPECT_EQ(w.Value("?GLO:DEFAULTBANK"), "BNI");  // the global as it stood
        })
        .Press("?GLO:CAIMMEDIATEAPPROVE")
        .Press("?OK");
    ASSERT_TRUE(h.Run(MS_SetDefault_Old));
    EXPECT_EQ(GLO.CAIMMEDIATEAPPROVE, 1);
    EXPECT_EQ(InFile("Glo:CAImmediateApprove"), "<none>");
    EXPECT_EQ(InFile("Glo:DefaultBank"), "BCA");
}

TEST_F(MSSetDefaultOld, WithThePerUserStoreItKeepsTheGlobalForWhatIsNotStoredAndWrites21Values) {
    UsePerUserStore(true);
    Store(true, "Glo:DefaultBank", "BCA");
    Store(true, "CA:SingleEntity4", "1");
    Store(true, "Glo:ListID5", "CUST");  // not one of the older window's values
    GLO.DEFAULTCONTRAACCLIST = "FREE";
    Harness h;
    h.On("MS_SetDefault_Old")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Value("?GLO:DEFAULTBANK"), "BCA");
            EXPECT_EQ(w.Value("?GLO:DEFAULTCONTRAACCLIST"), "FREE");
            EXPECT_EQ(w.Value("?CA:SingleEntity4"), "1");
            EXPECT_EQ(GLO.LISTID5.str(), "");
        })
        .Press("?OK");
    ASSERT_TRUE(h.Run(MS_SetDefault_Old));
    int written = 0;
    for (const cb::frame::ModuleDefault& d : cb::frame::ModuleDefaults()) {
        if (PerUser(d.key) != "<none>") ++written;
    }
    EXPECT_EQ(written, 22);  // the 21, and the list ID 5 stored before
    EXPECT_EQ(PerUser("Glo:DefaultContraAccList"), "FREE");
    EXPECT_EQ(PerUser("Glo:ListID6"), "<none>");
}

TEST_F(MSSetDefaultOld, TheSuiteWideSettingsAreWrittenAtOnceAndSurviveCancel) {
    ASSERT_EQ(cb::bruma::SetConfig("CA_AmtFormat", "G", "G", "2"), 0);
    Harness h;
    h.On("MS_SetDefault_Old")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Value("?LOC:AmtFormat"), "2");
            EXPECT_EQ(w.Value("?LOC:DetailBankBook"), "1");  // "CA_DetailBankBook" defaults to 1
            EXPECT_EQ(w.Value("?LOC:EnforceServerDate"), "0");
        })
        .Press("?AMTFORMAT4")
        .Press("?LOC:DetailBankBook")
        .Press("?LOC:EnforceServerDate")
        .Press("?CANCEL");
    ASSERT_TRUE(h.Run(MS_SetDefault_Old));
    EXPECT_EQ(cb::bruma::GetConfig("CA_AmtFormat", "G", "G", ""), "4");
    EXPECT_EQ(cb::bruma::GetConfig("CA_DetailBankBook", "G", "G", ""), "0");
    EXPECT_EQ(cb::bruma::GetConfig("CA_ENFORCE_SERVER_DATE", "G", "G", ""), "1");
}

TEST_F(MSSetDefaultOld, TheListDropsOfferTheirKindAndTheContraListIsOnlyLookedUp) {
    GLO.RECEIVECHECK = 1;
    Harness h;
    h.On("MS_SetDefault_Old")
        // No test of kind or blocking: a surety-bond list is taken as it stands.
        .Set("?GLO:DEFAULTCONTRAACCLIST", "BOND")
        .Check([](const WindowView& w) { EXPECT_EQ(w.Value("?GLO:DEFAULTCONTRAACCLIST"), "BOND"); })
        // An unknown one opens the pick list; cancelled, the field keeps the focus.
        .Set("?GLO:DEFAULTCONTRAACCLIST", "NONE")
        .Check([](const WindowView& w) { EXPECT_TRUE(w.Focused("?GLO:DEFAULTCONTRAACCLIST")); })
        .ChooseTab("?CURRENTTAB", 3)
        .Check([](const WindowView& w) {
            std::vector<std::string> ids;
            for (const auto& row : w.Rows("?GLO:LISTID1")) ids.push_back(row.at(0));
            EXPECT_EQ(ids, (Ids{"CUST", "CUST2", "CUSTB"}));
            // Every list of type 0, blocked or not; a type left empty reads as 0 in the buffer.
            EXPECT_EQ(w.Rows("?GLO:LISTID3").size(), 8u);
        })
        .ChooseRow("?GLO:LISTID1", 2)
        .Check([](const WindowView& w) { EXPECT_EQ(w.Value("?LOC:Description1"), "List CUST2"); })
        .Press("?CANCEL");
    h.On("MS_ContraAccount").Press("?EXIT");
    ASSERT_TRUE(h.Run(MS_SetDefault_Old));
    EXPECT_EQ(GLO.LISTID1.str(), "CUST2");
}

}  // namespace
