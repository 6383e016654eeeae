// The library's life cycle: load, the once-guards of TELBU:INIT and TELBU:KILL, the order and
// arguments of the sibling calls, the error handler attached to the file managers, unload.
#include "common/library.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/access/access.h"
#include "platform/bruma/globals.h"
#include "platform/schema/all.h"
#include "platform/siblings/siblings.h"

namespace cb::frame {
namespace {

using siblings::SiblingCall;

// The settings class is the data library's; the life cycle only passes it on, so any address
// stands for the host's object.

std::vector<std::string> Entries(const std::vector<SiblingCall>& calls) {
    std::vector<std::string> out;
    for (const SiblingCall& c : calls) out.push_back(c.entry);
    return out;
}

const std::vector<std::string> kInitOrder = {"BRUMA:INIT", "FANDU:INIT", "MORKA:INIT",
                                             "SIPRE:INIT"};
const std::vector<std::string> kKillOrder = {"BRUMA:KILL", "FANDU:KILL", "MORKA:KILL",
                                             "SIPRE:KILL"};

class LibraryTest : public ::testing::Test {
  protected:
    void SetUp() override { siblings::ClearSiblingCalls(); }
    // The handlers of a test die with it: give this thread's managers the data library's back
    // so later tests in the same process never report through a dead one.
    void TearDown() override {
        for (auto manager : bruma::FileManagerAccessors())
            manager().SetErrors(bruma::LibraryErrors());
    }
};

TEST_F(LibraryTest, LoadPutsOwnHandlerInForceAndTellsTheAccessLibrary) {
    AppNameDesc = "";
    Library lib;
    EXPECT_EQ(lib.ErrorsInForce(), &lib.OwnErrors());
    EXPECT_EQ(AppNameDesc, "vemra");
    access::FontSetting font = access::DefaultFont();
    EXPECT_EQ(font.name, "Ms Sans Serif");
    EXPECT_EQ(font.size, 8);
    EXPECT_EQ(font.weight, 400);
    EXPECT_FALSE(lib.started());
    EXPECT_TRUE(siblings::SiblingCalls().empty()) << "loading starts no sibling";
}

TEST_F(LibraryTest, InitStartsSiblingsInOrderWithTheGivenObjectsOnce) {
    Library lib;
    bruma::ErrorClass host_errors;
    bruma::IniClass host_settings_storage;
    bruma::IniClass* host_settings = &host_settings_storage;

    lib.Init(&host_errors, host_settings);
    EXPECT_EQ(lib.ErrorsInForce(), &host_errors);
    EXPECT_EQ(lib.SettingsInForce(), host_settings);
    std::vector<SiblingCall> calls = siblings::SiblingCalls();
    ASSERT_EQ(Entries(calls), kInitOrder);
    for (const SiblingCall& c : calls) {
        EXPECT_EQ(c.errors, &host_errors) << c.entry;
        EXPECT_EQ(c.settings, host_settings) << c.entry;
    }
    EXPECT_EQ(&Access::CABANKS.Errors(), &host_errors);
    EXPECT_EQ(&Access::CATRHDR.Errors(), &host_errors);

    // A second call with other objects changes nothing and starts nobody again.
    bruma::ErrorClass other_errors;
    bruma::IniClass other_settings;
    lib.Init(&other_errors, &other_settings);
    EXPECT_EQ(lib.ErrorsInForce(), &host_errors);
    EXPECT_EQ(lib.SettingsInForce(), host_settings);
    EXPECT_EQ(&Access::CABANKS.Errors(), &host_errors);
    EXPECT_EQ(siblings::SiblingCalls().size(), kInitOrder.size());
}

TEST_F(LibraryTest, InitWithNullHandlerKeepsOwnHandlerAndPassesTheNullOn) {
    Library lib;
    bruma::IniClass settings_storage;
    bruma::IniClass* settings = &settings_storage;

    lib.Init(nullptr, settings);
    EXPECT_EQ(lib.ErrorsInForce(), &lib.OwnErrors());
    EXPECT_EQ(lib.SettingsInForce(), settings);
    // Every declared table's manager of this thread reports through the own handler.
    for (auto manager : bruma::FileManagerAccessors()) {
        ASSERT_EQ(&manager().Errors(), &lib.OwnErrors()) << manager().decl().name;
    }
    std::vector<SiblingCall> calls = siblings::SiblingCalls();
    ASSERT_EQ(Entries(calls), kInitOrder);
    for (const SiblingCall& c : calls) {
        EXPECT_EQ(c.errors, nullptr) << c.entry << " gets the null exactly as passed";
        EXPECT_EQ(c.settings, settings) << c.entry;
    }
}

TEST_F(LibraryTest, InitTouchesOnlyTheCallingThreadsManagers) {
    Library lib;
    bruma::ErrorClass host_errors;
    lib.Init(&host_errors, nullptr);
    const bruma::ErrorClass* seen_on_other_thread = nullptr;
    std::thread later([&] { seen_on_other_thread = &Access::CABANKS.Errors(); });
    later.join();
    EXPECT_EQ(seen_on_other_thread, &bruma::LibraryErrors());
    EXPECT_EQ(&Access::CABANKS.Errors(), &host_errors);
}

TEST_F(LibraryTest, KillStopsSiblingsInOrderOnceAndKeepsTheObjects) {
    Library lib;
    bruma::ErrorClass host_errors;
    lib.Init(&host_errors, nullptr);
    siblings::ClearSiblingCalls();

    lib.Kill();
    std::vector<SiblingCall> calls = siblings::SiblingCalls();
    ASSERT_EQ(Entries(calls), kKillOrder);
    for (const SiblingCall& c : calls) {
        EXPECT_EQ(c.errors, nullptr);
        EXPECT_EQ(c.settings, nullptr);
    }
    lib.Kill();
    EXPECT_EQ(siblings::SiblingCalls().size(), kKillOrder.size()) << "a second KILL stops nobody";
    EXPECT_EQ(lib.ErrorsInForce(), &host_errors) << "KILL does not end the objects; unloading does";

    // After KILL, INIT stays spent: each acts once per load.
    siblings::ClearSiblingCalls();
    lib.Init(nullptr, nullptr);
    EXPECT_TRUE(siblings::SiblingCalls().empty());
}

TEST_F(LibraryTest, UnloadLeavesNothingInForceOnce) {
    Library lib;
    lib.Unload();
    EXPECT_EQ(lib.ErrorsInForce(), nullptr);
    EXPECT_EQ(lib.SettingsInForce(), nullptr);
    EXPECT_TRUE(lib.unloaded());
    lib.Unload();  // once; a second unload does nothing
    EXPECT_TRUE(lib.unloaded());
}

TEST_F(LibraryTest, TranslatorCallReadsTheCountedPairsEachTime) {
    Library lib;
    EXPECT_EQ(lib.pairs_loaded(), 0u) << "no pairs until TELBUTRANSLATOR";
    ASSERT_NE(lib.Translator(), nullptr);
    EXPECT_EQ(lib.Translator()->TranslateString("&Insert"), "&Insert") << "English until loaded";
    lib.LoadTranslation();
    EXPECT_EQ(lib.pairs_loaded(), 688u);
    // The translator got the table: a pair, the first of two pairs of one English text, an
    // empty Indonesian text (English shown), a text differing only in case, and no pair at all.
    EXPECT_EQ(lib.Translator()->TranslateString("&Insert"), "Tambah");
    EXPECT_EQ(lib.Translator()->TranslateString("Amount CA"), "Amount CA");
    EXPECT_EQ(lib.Translator()->TranslateString("Our Bank"), "Our Bank");
    EXPECT_EQ(lib.Translator()->TranslateString("UnApproved"), "Tidak disahkan");
    EXPECT_EQ(lib.Translator()->TranslateString("No such window text"), "No such window text");
    lib.LoadTranslation();  // no guard: the same pairs again
    EXPECT_EQ(lib.pairs_loaded(), 688u);
}

}  // namespace
}  // namespace cb::frame
