/*
 * Checks the settings kept in the database and the small in-memory records beside them. Tests of
 * stored values open a TempDatabase first; the Get and Set calls name no connection and work on
 * the one it sets up. A read takes the caller's default, which comes back when no row answers,
 * while a write returns 0 or an error number. Window counts outlast a test, so their test resets
 * them at both ends, and procedure names form a stack for each thread.
 */
#include "platform/bruma/settings.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/bruma/tables/config.h"
#include "support/fixtures/another_program.h"
#include "support/fixtures/temp_database.h"

namespace cb::bruma {
namespace {

TEST(Settings, ConfigValuesWithTheirDefault) {
    testing::TempDatabase tmp;
    EXPECT_EQ(GetConfig("UsePF_and_InvSch", "G", "G", "0"), "0");
    EXPECT_EQ(SetConfig("UsePF_and_InvSch", "G", "G", "1"), 0);
    EXPECT_EQ(GetConfig("UsePF_and_InvSch", "G", "G", "0"), "1");
    // Lower case and a trailing blank still reach the row stored under the mixed-case key.
    EXPECT_EQ(GetConfig("usepf_and_invsch ", "G", "G", "0"),
              "1");  // keys as the database compares them
    EXPECT_EQ(SetConfig("UsePF_and_InvSch", "G", "G", "it's 2"),
              0);  // overwritten, quotes are data
    EXPECT_EQ(GetConfig("UsePF_and_InvSch", "G", "G", "0"), "it's 2");
    EXPECT_EQ(GetConfig("UsePF_and_InvSch", "X", "G", "none"), "none");  // another type
}

// A setting asked again while nothing changed is answered by the read before (a window asks
// the same few at each opening); a change by this connection, another workstation or another
// program counts at the next question, and a key without a row gives each caller's default.
TEST(Settings, AKeptSettingIsReadAgainAfterAnyChange) {
    testing::TempDatabase tmp;
    const bool server = tmp.db().engine() == db::Engine::Postgres;
    ASSERT_EQ(SetConfig("CA_AmtFormat", "G", "G", "2"), 0);
    // The observer holds its own share of the counter, so the count stays valid for as long as the
    // connection keeps the callback.
    auto reads = std::make_shared<int>(0);
    // Installed after the first SetConfig, so the statements of that write are not counted.
    tmp.db().ObserveStatements([reads](std::string_view sql) {
        if (cb::testing::NamesTable(sql, "QYCONFIG")) ++*reads;
    });
    cb::testing::SettledStamp(tmp.db());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(GetConfig("CA_AmtFormat", "G", "G", "x"), "2");
        EXPECT_EQ(GetConfig("CA_Missing", "G", "G", i == 0 ? "x" : "y"), i == 0 ? "x" : "y");
    }
    // Six questions cost two statements, one for each key in the first pass. That CA_Missing has
    // no row is remembered too, but not the default given with it: the first pass answers x and
    // the later ones y.
    EXPECT_EQ(*reads, 2);
    std::unique_ptr<db::Connection> station = tmp.OpenSecond();
    ASSERT_TRUE(station);
    struct Writer {
        const char* who;
        bool waits;  // the server's notice of another program's write comes a moment later
        std::function<void(const std::string&)> write;
    };
    // Only the first writer goes through SetConfig. The other two change the row with plain SQL,
    // so the kept value has to be dropped without any settings call telling of the change. The
    // value is joined into the SQL text as it is, which works because the loop passes digits only.
    const Writer writers[] = {
        {"this connection", false,
         [&](const std::string& value) {
             ASSERT_EQ(SetConfig("CA_AmtFormat", "G", "G", value), 0);
         }},
        {"another workstation", false,
         [&](const std::string& value) {
             ASSERT_TRUE(station
                             ->Exec("UPDATE QYCONFIG SET Value = '" + value +
                                    "' WHERE ConfigKey = 'CA_AmtFormat'")
                             .ok());
         }},
        {"another program", server,
         [&](const std::string& value) {
             cb::testing::WriteAsAnotherProgram(
                 tmp.db().engine(), tmp.setting(),
                 "UPDATE QYCONFIG SET Value = '" + value + "' WHERE ConfigKey = 'CA_AmtFormat'");
         }},
    };
    // Counts up before each write, so the writers store 4, 5 and 6. Each differs from the value
    // before it, and an answer kept from an earlier read would show.
    int value = 3;
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.who);
        // Taken before the write, so that the wait below has a stamp from before the change to
        // compare with.
        const std::uint64_t before = cb::testing::SettledStamp(tmp.db());
        w.write(std::to_string(++value));
        if (w.waits) cb::testing::StampAfter(tmp.db(), before, true);
        EXPECT_EQ(GetConfig("CA_AmtFormat", "G", "G", "x"), std::to_string(value));
    }
    // An empty observer takes the place of the counting one.
    tmp.db().ObserveStatements({});
}

// What the store cannot hold whole is refused with a reason and leaves the stored value as it
// was: the last length that fits beside the first that does not, in characters.
TEST(Settings, ValuesAndKeysLongerThanTheStoreHoldsAreRefusedNotCut) {
    testing::TempDatabase tmp;
    const std::string fits(254, 'x');
    // The last character takes two bytes. A limit counted in bytes would refuse this value at 255,
    // while one counted in characters takes it at 254.
    const std::string wide = std::string(253, 'x') + "\xC3\x89";  // 254 characters, 255 bytes
    const std::string too_long(255, 'x');
    const std::string key_fits(60, 'k');
    // 61 characters, the first 60 being key_fits, so a key cut to size would land on the row of
    // key_fits.
    const std::string key_too_long = key_fits + "2";
    // Key and value are pointers to the strings above, and the loop recognises the too-long key by
    // its address, not by its text.
    struct Case {
        const std::string* key;
        const std::string* value;
        bool stored;
    };
    const std::string plain_key = "Glo:DefaultBank";
    const Case cases[] = {
        {&plain_key, &fits, true}, {&plain_key, &wide, true},     {&plain_key, &too_long, false},
        {&key_fits, &fits, true},  {&key_too_long, &fits, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key->size());
        SCOPED_TRACE(c.value->size());
        // Puts a known value in place, so a refused write can be told from one that was cut and
        // stored. With the too-long key even this write is refused with 90, and no row exists
        // afterwards.
        ASSERT_EQ(SetConfig(*c.key, "G", "G", "old"), c.key == &key_too_long ? 90 : 0);
        ASSERT_EQ(SetPreserved("CA", "ADMIN", *c.key, "old", "Preserved"),
                  c.key == &key_too_long ? 90 : 0);
        EXPECT_EQ(SetConfig(*c.key, "G", "G", *c.value), c.stored ? 0 : 90);
        // A successful write leaves the reason empty, even when the case before it was refused; a
        // refused one leaves a text.
        EXPECT_EQ(LastSettingsError().empty(), c.stored);
        EXPECT_EQ(SetPreserved("CA", "ADMIN", *c.key, *c.value, "Preserved"), c.stored ? 0 : 90);
        EXPECT_EQ(LastSettingsError().empty(), c.stored);
        // Three outcomes: a stored value reads back whole, a refused value leaves "old", and a
        // refused key has no row, so the default "none" comes back.
        const std::string expected = c.stored ? *c.value : c.key == &key_too_long ? "none" : "old";
        EXPECT_EQ(GetConfig(*c.key, "G", "G", "none"), expected);
        EXPECT_EQ(GetPreserved("CA", "ADMIN", *c.key, "none", "Preserved"), expected);
    }
    // A key cut to 60 characters would have reached this row.
    EXPECT_EQ(GetConfig(key_too_long, "G", "G", "none"), "none");
    EXPECT_EQ(GetConfig(key_fits, "G", "G", "none"), fits);
}

TEST(Settings, PreservedValuesPerUserModuleAndSection) {
    testing::TempDatabase tmp;
    EXPECT_EQ(GetPreserved("CA", "ADMIN", "Glo:DefaultBank", "0", "Preserved"), "0");
    ASSERT_EQ(SetPreserved("CA", "ADMIN", "Glo:DefaultBank", "BCA", "Preserved"), 0);
    ASSERT_EQ(SetPreserved("CA", "OTHER", "Glo:DefaultBank", "MDR", "Preserved"), 0);
    // Blanks after the user name do not count, and the row of OTHER has not replaced this one.
    EXPECT_EQ(GetPreserved("CA", "ADMIN   ", "Glo:DefaultBank", "0", "Preserved"), "BCA");
    EXPECT_EQ(GetPreserved("CA", "OTHER", "Glo:DefaultBank", "0", "Preserved"), "MDR");
    // The same user and key under another module, and then under another section, is a different
    // setting, so the default is given.
    EXPECT_EQ(GetPreserved("AP", "ADMIN", "Glo:DefaultBank", "0", "Preserved"), "0");
    EXPECT_EQ(GetPreserved("CA", "ADMIN", "Glo:DefaultBank", "0", "CA Report Setting"), "0");
}

TEST(Settings, NoStoreGivesTheDefault) {
    {
        testing::TempDatabase tmp;
        // Without the table a read still answers with its default, but a write must report
        // failure, since the value would otherwise be lost unnoticed.
        ASSERT_TRUE(tmp.db().ExecBatch("drop table QYCONFIG").ok());
        EXPECT_EQ(GetConfig("K", "G", "G", "dflt"), "dflt");
        EXPECT_NE(SetConfig("K", "G", "G", "v"), 0);
    }
}

TEST(Settings, WindowBookkeeping) {
    ResetWindowBookkeeping();
    // A nonzero argument counts a window in and 0 counts one out: 1 + 1 - 1 leaves 1. The second
    // count is kept apart from the first.
    SetCountWindow(1);
    SetCountWindow(1);
    SetCountWindow(0);
    SetCountWindow2(1);
    // Here 1 adds the window's name to the secured list and 2 takes it off, so of the two names
    // added only MT_BankIn is left.
    MyAccesSecurity(1, "MT_CashIn");
    MyAccesSecurity(1, "MT_BankIn");
    MyAccesSecurity(2, "MT_CashIn");
    WindowBookkeeping b = CurrentWindowBookkeeping();
    EXPECT_EQ(b.count_window, 1);
    EXPECT_EQ(b.count_window2, 1);
    EXPECT_EQ(b.secured, (std::vector<std::string>{"MT_BankIn"}));
    // The first call takes the count from 1 to 0 and the second must leave it there, or the next
    // window opened would be counted wrongly.
    SetCountWindow(0);
    SetCountWindow(0);  // never below none open
    EXPECT_EQ(CurrentWindowBookkeeping().count_window, 0);
    ResetWindowBookkeeping();
}

TEST(ErrorClass, ProcedureNamesStackPerThread) {
    ErrorClass& e = LibraryErrors();
    // A call with a name pushes it, a call without one pops, and GetProcedureName reads the top.
    // Each push therefore needs its own pop.
    e.SetProcedureName("MT_CashIn");
    e.SetProcedureName("MT_CashInForm");
    EXPECT_EQ(e.GetProcedureName(), "MT_CashInForm");
    // Starts as a text the thread cannot give, so the empty answer below is known to come from the
    // thread's own stack.
    std::string elsewhere = "?";
    std::thread([&] { elsewhere = e.GetProcedureName(); }).join();
    EXPECT_EQ(elsewhere, "");
    e.SetProcedureName();
    EXPECT_EQ(e.GetProcedureName(), "MT_CashIn");
    e.SetProcedureName();
    e.SetProcedureName();  // popping an empty stack is harmless
    EXPECT_EQ(e.GetProcedureName(), "");
    EXPECT_NE(ErrorClass::MessageText(kMsgInsertIllegal),
              ErrorClass::MessageText(kMsgDeleteIllegal));
}

}  // namespace
}  // namespace cb::bruma
