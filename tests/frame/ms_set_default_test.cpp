// MS_SetDefault driven as a user drives it: the 27 values read from either store when it
// opens and written only by OK, a value accepted and then cancelled staying in force, the
// single-entry option and layout by the suite variant, the list-ID and contra-list rules, the
// lookups, the rights of lists 1 to 4 and the rate-period drop list.
#include "frame/ms_set_default.h"

#include <gtest/gtest.h>

#include <map>

#include "common/rights.h"
#include "frame/defaults_fixture.h"
#include "frame/ms_set_default_store.h"
#include "platform/runtime/message.h"

namespace {

using cb::frame::ModuleDefault;
using cb::frame::ModuleDefaults;
using cb::frame::StoredText;
using cb::test::Harness;
using cb::test::WindowView;

// A value for every default, each valid, so none is dropped when the window opens.
const std::map<std::string, std::string> kStored = {
    {"Glo:CACurrentXRPeriod", "12"},  {"Glo:DefaultContraAccList", "FREE"},
    {"Glo:DefaultProjectID", "PRJ1"}, {"Glo:DefaultBank", "BNI"},
    {"Glo:CANotCopy", "1"},           {"Glo:CACopyAllocation", "1"},
    {"Glo:CAImmediateApprove", "0"},  {"Glo:ReceiveCheck", "1"},
    {"Glo:ListID1", "CUST"},          {"Glo:ListID2", "CUST2"},
    {"Glo:ListID3", "CUST"},          {"Glo:ListID4", "CUST2"},
    {"Glo:ListID5", "CUST"},          {"Glo:ListID6", "CUST2"},
    {"Glo:ListID7", "CUST"},          {"Glo:ListID8", "FREE"},
    {"Glo:ListID9", "FREE2"},         {"Glo:ListID10", "FREE3"},
    {"CA:SingleEntity1", "1"},        {"CA:SingleEntity2", "0"},
    {"CA:SingleEntity3", "1"},        {"CA:SingleEntity4", "0"},
    {"CA:SingleEntity5", "1"},        {"CA:SingleEntity6", "0"},
    {"CA:SingleEntity7", "1"},        {"CA:SingleEntity8", "0"},
    {"CA:SingleEntity9", "1"},
};

class MSSetDefault : public cb::testing::DefaultsTest {
  protected:
    void StoreAll(bool per_user, const std::map<std::string, std::string>& values) {
        for (const auto& [key, value] : values) Store(per_user, key, value);
    }
    std::map<std::string, std::string> StoredNow(bool per_user) {
        std::map<std::string, std::string> out;
        for (const ModuleDefault& d : ModuleDefaults())
            out[std::string(d.key)] = Stored(per_user, d.key);
        return out;
    }
    static std::map<std::string, std::string> Globals() {
        std::map<std::string, std::string> out;
        for (const ModuleDefault& d : ModuleDefaults())
            out[std::string(d.key)] = StoredText(d.global);
        return out;
    }
};

TEST_F(MSSetDefault, ReadsThe27ValuesFromEachStoreAndWritesThemOnlyOnOk) {
    for (const bool per_user : {false, true}) {
        SCOPED_TRACE(per_user ? "per-user store" : "settings file");
        UsePerUserStore(per_user);
        StoreAll(per_user, kStored);
        cb::bruma::ResetGlobals();
        GLO.CURRENTLOGIN = "CLERK";
        {
            Harness h;
            h.On("MS_SetDefault")
                .Check([](const WindowView& w) {
                    EXPECT_EQ(Globals(), kStored);
                    EXPECT_EQ(w.Value("?GLO:DEFAULTBANK"), "BNI");
                    EXPECT_EQ(cb::testing::Trimmed(w.Value("?XRPERIOD")), "12");
                    EXPECT_EQ(w.Value("?LOC:Description9"), "List FREE2");
                    EXPECT_FALSE(w.Hidden("?TAB:LISTID"));
                    EXPECT_EQ(w.State().width, 351);
                    EXPECT_TRUE(w.Focused("?XRPERIOD:PROMPT"));
                })
                .Set("?GLO:DEFAULTBANK", "BCA")
                .Press("?CANCEL");
            ASSERT_TRUE(h.Run(MS_SetDefault));
        }
        // Cancel wrote nothing, yet the accepted bank stays in force.
        EXPECT_EQ(StoredNow(per_user), kStored);
        EXPECT_EQ(GLO.DEFAULTBANK.str(), "BCA");
        {
            Harness h;
            h.On("MS_SetDefault")
                .Set("?GLO:DEFAULTBANK", "BCA")
                .Press("?GLO:CANOTCOPY")
                .Press("?OK");
            ASSERT_TRUE(h.Run(MS_SetDefault));
        }
        std::map<std::string, std::string> expected = kStored;
        expected["Glo:DefaultBank"] = "BCA";
        expected["Glo:CANotCopy"] = "0";
        EXPECT_EQ(StoredNow(per_user), expected);
    }
    // The settings file was written as ".\CA.INI" and is the one read as ".\ca.ini".
    EXPECT_EQ(InFile("Glo:DefaultBank"), "BCA");
}

TEST_F(MSSetDefault, WithNothingStoredTheValuesReadZeroAndListIDsOfNoSuchListAreDropped) {
    struct Case {
        bool list_zero_exists;  // a customer list with the ID "0"
        const char* kept;       // what every list ID holds after opening
    };
    for (const Case c : {Case{false, ""}, Case{true, "0"}}) {
        SCOPED_TRACE(c.list_zero_exists ? "list 0 exists" : "no list 0");
        if (c.list_zero_exists) cb::testing::AddContra(db_.db(), "0", 2, 0, 1);
        Harness h;
        h.On("MS_SetDefault")
            .Check([&](const WindowView& w) {
                EXPECT_EQ(w.Value("?GLO:DEFAULTCONTRAACCLIST"), "0");
                EXPECT_EQ(w.Value("?GLO:DEFAULTBANK"), "0");
                EXPECT_EQ(w.Selected("?XRPERIOD"), 0);  // no rate period is chosen
                // Lists 8 to 10 need only exist when the window opens: a customer list stays.
                for (int k = 1; k <= 10; ++k)
                    EXPECT_EQ(w.Value("?GLO:LISTID" + std::to_string(k)), c.kept) << k;
            })
            .Press("?CANCEL");
        ASSERT_TRUE(h.Run(MS_SetDefault));
    }
    EXPECT_FALSE(SettingsFileExists());
}

TEST_F(MSSetDefault, TheSuiteVariantDecidesTheSingleEntryOption) {
    struct Case {
        const char* column5;  // nullptr: no setup row
        bool option_shown;
        int width;
        const char* stored;  // "Glo:ReceiveCheck" after OK
    };
    const std::vector<Case> cases = {
        {"1", false, 236, "0"},     // not the single-entry variant: the option is off
        {" 2", true, 351, "1"},     // read as a number
        {nullptr, true, 351, "1"},  // no row: the layout of the description
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column5 ? c.column5 : "no row");
        SetVariant(c.column5);
        StoreAll(false, kStored);
        Harness h;
        h.On("MS_SetDefault")
            .Check([&](const WindowView& w) {
                EXPECT_EQ(w.Hidden("?GLO:RECEIVECHECK"), !c.option_shown);
                EXPECT_EQ(w.Hidden("?TAB:LISTID"), !c.option_shown);
                EXPECT_EQ(w.State().width, c.width);
            })
            .Press("?OK");
        ASSERT_TRUE(h.Run(MS_SetDefault));
        EXPECT_EQ(InFile("Glo:ReceiveCheck"), c.stored);
    }
}

TEST_F(MSSetDefault, SingleEntryWidensTheWindowAndOkWantsEveryListID) {
    Harness h;
    h.On("MS_SetDefault")
        .Check([](const WindowView& w) {
            EXPECT_TRUE(w.Hidden("?TAB:LISTID"));
            EXPECT_EQ(w.State().width, 236);
        })
        .Press("?GLO:RECEIVECHECK")
        .Check([](const WindowView& w) {
            EXPECT_FALSE(w.Hidden("?TAB:LISTID"));
            EXPECT_EQ(w.State().width, 351);
            EXPECT_EQ(w.Control("?OK").x, 255);
        })
        .Press("?OK")
        .Answer(cb::kButtonOk)
        .Press("?CANCEL");
    ASSERT_TRUE(h.Run(MS_SetDefault));
    ASSERT_EQ(h.Messages().size(), 1u);
    EXPECT_EQ(h.Messages()[0].request.text,
              "Please complete default List ID for AR Receipt Check Single Entry");
    EXPECT_EQ(h.Messages()[0].request.title, "Warning");
    EXPECT_EQ(h.Messages()[0].request.icon, cb::Icon::Stop);
    EXPECT_FALSE(SettingsFileExists());  // nothing written
}

TEST_F(MSSetDefault, AListIDStaysOnlyWhenItIsOfItsKindUnblockedAndOnAnUnblockedAccount) {
    StoreAll(false, {{"Glo:ReceiveCheck", "1"}});
    struct Case {
        int k;
        const char* typed;
        bool kept;
    };
    const std::vector<Case> cases = {
        {3, "CUST2", true},   {3, "CUSTB", false},   // a blocked customer list
        {8, "FREE2", true},   {8, "CUST", false},    // a customer list among the free ones
        {1, "BOND", false},   {9, "BLKACC", false},  // a bond list; a blocked account
        {10, "NOACC", false}, {2, "NONE", false},    // a missing account; no such list
    };
    Harness h;
    auto script = h.On("MS_SetDefault");
    script.ChooseTab("?CURRENTTAB", 2);
    for (const Case& c : cases) {
        const std::string field = "?GLO:LISTID" + std::to_string(c.k);
        const std::string description = "?LOC:Description" + std::to_string(c.k);
        script.Set(field, c.typed).Check([=](const WindowView& w) {
            SCOPED_TRACE(c.typed);
            EXPECT_EQ(w.Value(field), c.kept ? c.typed : "");
            EXPECT_EQ(w.Value(description), c.kept ? "List " + std::string(c.typed) : "");
        });
    }
    script.Press("?CANCEL");
    ASSERT_TRUE(h.Run(MS_SetDefault));
    EXPECT_TRUE(h.Messages().empty());  // refused silently
}

TEST_F(MSSetDefault, TheLookupsFillTheirFieldsAndTheFieldsOwnRulesRun) {
    StoreAll(false, {{"Glo:ReceiveCheck", "1"}, {"Glo:DefaultBank", "BCA"}});
    Harness h;
    h.On("MS_SetDefault")
        // A surety-bond list is refused without a message, the field keeps the focus.
        .Set("?GLO:DEFAULTCONTRAACCLIST", "BOND")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Value("?GLO:DEFAULTCONTRAACCLIST"), "");
            EXPECT_TRUE(w.Focused("?GLO:DEFAULTCONTRAACCLIST"));
        })
        .Press("?LOOKUPCONTRA")
        .Check([](const WindowView& w) { EXPECT_EQ(w.Value("?GLO:DEFAULTCONTRAACCLIST"), "PROJ"); })
        // A bank that does not exist opens the bank list; cancelled, the field keeps the focus.
        .Set("?GLO:DEFAULTBANK", "XYZ")
        .Check([](const WindowView& w) { EXPECT_TRUE(w.Focused("?GLO:DEFAULTBANK")); })
        .Set("?GLO:DEFAULTBANK", "QQQ")
        .Check([](const WindowView& w) { EXPECT_EQ(w.Value("?GLO:DEFAULTBANK"), "BNI"); })
        .ChooseTab("?CURRENTTAB", 2)
        .Press("?LOOKUPLIST8")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Value("?GLO:LISTID8"), "FREE3");
            EXPECT_EQ(w.Value("?LOC:Description8"), "List FREE3");  // the field's rule ran
        })
        .Press("?CANCEL");
    h.On("MS_ContraAccount").ChooseRow("?LIST", 6).Press("?SELECT");
    h.On("MS_ListBank").Press("?EXIT");
    h.On("MS_ListBank").ChooseRow("?LIST", 2).Press("?SELECT");
    h.On("MS_ListContra2")
        .Check([](const WindowView& w) {
            EXPECT_EQ(cb::testing::FirstColumn(w),
                      (std::vector<std::string>{"FREE", "FREE2", "FREE3"}));
        })
        .ChooseRow("?LIST", 3)
        .Press("?SELECT");
    ASSERT_TRUE(h.Run(MS_SetDefault));
    // Cancelled: the chosen values stay in force, and nothing was written.
    EXPECT_EQ(GLO.DEFAULTCONTRAACCLIST.str(), "PROJ");
    EXPECT_EQ(GLO.DEFAULTBANK.str(), "BNI");
    EXPECT_EQ(InFile("Glo:DefaultBank"), "BCA");
}

TEST_F(MSSetDefault, TheRightsOfListsOneToFourGuardTheirFieldAndButton) {
    StoreAll(false, {{"Glo:ReceiveCheck", "1"}});
    LogIn(cb::testing::kAllDefaultsRights & ~cb::RightBit(4));  // no List3
    Harness h;
    h.On("MS_SetDefault")
        .Check([](const WindowView& w) {
            EXPECT_TRUE(w.Disabled("?GLO:LISTID3"));
            EXPECT_TRUE(w.Disabled("?LOOKUPLIST3"));
            EXPECT_FALSE(w.Disabled("?GLO:LISTID4"));
            EXPECT_FALSE(w.Disabled("?GLO:LISTID5"));
        })
        .Press("?CANCEL");
    ASSERT_TRUE(h.Run(MS_SetDefault));
}

TEST_F(MSSetDefault, ARatePeriodChosenStaysInForceAfterCancel) {
    Harness h;
    h.On("MS_SetDefault").ChooseRow("?XRPERIOD", 1).Press("?CANCEL");
    ASSERT_TRUE(h.Run(MS_SetDefault));
    EXPECT_EQ(GLO.CACURRENTXRPERIOD, 11);
    EXPECT_FALSE(SettingsFileExists());
}

}  // namespace

namespace {

// The values of kStored each changed, so a store holding a mix of old and new shows it.
std::map<std::string, std::string> Changed() {
    std::map<std::string, std::string> out = kStored;
    out["Glo:CACurrentXRPeriod"] = "11";
    out["Glo:DefaultBank"] = "BCA";
    for (auto& [key, value] : out) {
        if (value == "1") {
            value = "0";
        } else if (value == "0") {
            value = "1";
        } else if (key.rfind("Glo:ListID", 0) == 0) {
            value = value == "CUST" ? "CUST2" : "CUST";
        }
    }
    out["Glo:DefaultContraAccList"] = "FREE2";
    out["Glo:DefaultProjectID"] = "PRJ2";
    return out;
}

void SetGlobals(const std::map<std::string, std::string>& values) {
    for (const ModuleDefault& d : ModuleDefaults())
        cb::ResolveVariable(d.global)->Set(values.at(std::string(d.key)));
}

TEST_F(MSSetDefault, ASaveStoppedAtAnyPointOfTheSettingsFileLeavesAllOldOrAllNewValues) {
    const auto changed = Changed();
    for (const char* point : {"created", "half written", "written", "synced", "renamed"}) {
        SCOPED_TRACE(point);
        std::filesystem::remove_all(settings_);
        StoreAll(false, kStored);
        SetGlobals(changed);
        cb::SetIniWriteInterruptForTesting([point](std::string_view at) { return at == point; });
        EXPECT_FALSE(cb::frame::WriteDefaults(ModuleDefaults()));
        cb::SetIniWriteInterruptForTesting(nullptr);
        const auto now = StoredNow(false);
        EXPECT_TRUE(now == kStored || now == changed);
        EXPECT_EQ(now == changed, std::string(point) == "renamed");
        // The next save takes the leftover temporary file away.
        ASSERT_TRUE(cb::frame::WriteDefaults(ModuleDefaults()));
        EXPECT_EQ(StoredNow(false), changed);
        std::vector<std::string> files;
        for (const auto& e : std::filesystem::directory_iterator(settings_))
            files.push_back(e.path().filename());
        EXPECT_EQ(files,
                  std::vector<std::string>{"ca.ini"});  // the file StoreAll made, kept by name
    }
}

TEST_F(MSSetDefault, AFailedWriteOfAnyPerUserValueLeavesAllOldValuesAndTheWindowSaysSo) {
    UsePerUserStore(true);
    GLO.CURRENTLOGIN = "CLERK";
    const auto changed = Changed();
    for (const ModuleDefault& d : ModuleDefaults()) {
        SCOPED_TRACE(d.key);
        StoreAll(true, kStored);
        SetGlobals(changed);
        // The store refuses this one key, wherever it comes in the save.
        const std::string key(d.key);
        ASSERT_TRUE(
            cb::testing::RunTriggerSql(
                db_.db(),
                "CREATE TRIGGER fail_one BEFORE UPDATE ON QYPRESERVED WHEN NEW.EntryKey = '" + key +
                    "' BEGIN SELECT RAISE(ABORT, 'disk full'); END")
                .ok());
        EXPECT_FALSE(cb::frame::WriteDefaults(ModuleDefaults()));
        EXPECT_EQ(StoredNow(true), kStored);
        ASSERT_TRUE(cb::testing::RunTriggerSql(db_.db(), "DROP TRIGGER fail_one").ok());
    }
    // Through the window: OK tells the user and the window stays open.
    StoreAll(true, kStored);
    ASSERT_TRUE(cb::testing::RunTriggerSql(db_.db(),
                                           "CREATE TRIGGER fail_one BEFORE UPDATE ON QYPRESERVED "
                                           "BEGIN SELECT RAISE(ABORT, 'disk full'); END")
                    .ok());
    Harness h;
    h.On("MS_SetDefault")
        .Set("?GLO:DEFAULTBANK", "BCA")
        .Press("?OK")
        .Answer(cb::kButtonOk)
        .Press("?CANCEL");
    ASSERT_TRUE(h.Run(MS_SetDefault));
    EXPECT_EQ(h.MessageTexts(), std::vector<std::string>{cb::frame::kDefaultsNotSaved});
    EXPECT_EQ(StoredNow(true), kStored);
}

// Stored text that is not a number of the global's range gives 0, never a crash, a cut
// number or the number at the start of the text.
TEST_F(MSSetDefault, StoredTextThatIsNoNumberOfTheGlobalReadsZero) {
    const struct {
        const char* stored;
        int expected;
    } cases[] = {
        {"99999999999999999999", 0},
        {"4294967308", 0},
        {"2147483648", 0},
        {"2147483647", 2147483647},
        {"12abc", 0},
        {" 12 ", 12},
        {"-12", -12},
        {"12.9", 12},
    };
    for (const bool per_user : {false, true}) {
        UsePerUserStore(per_user);
        GLO.CURRENTLOGIN = "CLERK";
        for (const auto& c : cases) {
            SCOPED_TRACE(c.stored);
            Store(per_user, "Glo:CACurrentXRPeriod", c.stored);
            Store(per_user, "CA:SingleEntity1", c.stored);
            Harness h;
            h.On("MS_SetDefault").Press("?CANCEL");
            ASSERT_TRUE(h.Run(MS_SetDefault));
            EXPECT_EQ(GLO.CACURRENTXRPERIOD, c.expected);
        }
    }
}

}  // namespace
