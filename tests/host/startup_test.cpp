// Start-up: the module started with the host's error handler, the translation by the language
// setting, the database with the demo company and its users made once; exit stops the module
// once.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <utility>

#include "common/library.h"
#include "host/context_window.h"
#include "host/host_errors.h"
#include "host_fixture.h"
#include "master/ms_loan_history.h"
#include "platform/bruma/settings.h"
#include "platform/siblings/siblings.h"

namespace cb::host::testing {
namespace {

std::int64_t Count(const char* sql) {
    db::Connection* db = db::ThreadConnection();
    db::Rows rows;
    EXPECT_TRUE(db->Query(sql, {}, rows).ok()) << sql;
    return rows.rows.empty() ? -1 : std::get<std::int64_t>(rows.rows[0][0]);
}

using StartupTest = HostFixture;

TEST_F(StartupTest, NewDatabaseGetsTheDemoCompanyAndItsUsersOnce) {
    StartResult first = Start();
    ASSERT_TRUE(first.ok) << first.error;
    EXPECT_TRUE(first.created);
    EXPECT_TRUE(std::filesystem::exists(settings_.database));
    ASSERT_EQ(first.demo_logins.size(), 2u);
    EXPECT_FALSE(admin_password_.empty());
    EXPECT_FALSE(clerk_password_.empty());
    EXPECT_NE(admin_password_, clerk_password_);
    EXPECT_EQ(Count("SELECT count(*) FROM SECUSERS"), 2);
    EXPECT_EQ(Count("SELECT count(*) FROM QYSETUP"), 1);
    // The supervisor works in both entities, the clerk at the head office only.
    EXPECT_EQ(Count("SELECT count(*) FROM LOGINENTITIES WHERE LoginID = 'ADMIN'"), 2);
    EXPECT_EQ(
        Count("SELECT count(*) FROM LOGINENTITIES WHERE LoginID = 'CLERK' AND EntityID = 'E01'"),
        1);
    EXPECT_EQ(Count("SELECT count(*) FROM LOGINENTITIES WHERE LoginID = 'CLERK'"), 1);
    // Only hashes are stored: neither password appears anywhere in the users' rows.
    db::Rows rows;
    ASSERT_TRUE(db::ThreadConnection()->Query("SELECT * FROM SECUSERS", {}, rows).ok());
    for (const auto& row : rows.rows)
        for (const auto& v : row)
            if (const auto* s = std::get_if<std::string>(&v)) {
                EXPECT_EQ(s->find(admin_password_), std::string::npos);
                EXPECT_EQ(s->find(clerk_password_), std::string::npos);
            }
    EXPECT_EQ(bruma::GetConfig(kReportingCurrency1Key, "G", "G", ""), "IDR");
    EXPECT_EQ(bruma::GetConfig(kReportingCurrency2Key, "G", "G", ""), "USD");
    EXPECT_EQ(bruma::GetConfig("VERSION", "G", "", ""), CB_VERSION) << "the about box shows it";

    WipeDemoPasswords(first.demo_logins);
    EXPECT_TRUE(first.demo_logins.empty());

    // A second start finds the company: nothing is made again and no password is handed out;
    // the first passwords still open the door.
    db::CloseThreadConnection();
    StartResult second = StartHost(settings_);
    ASSERT_TRUE(second.ok) << second.error;
    EXPECT_FALSE(second.created);
    EXPECT_TRUE(second.demo_logins.empty());
    EXPECT_EQ(Count("SELECT count(*) FROM SECUSERS"), 2);
    EXPECT_EQ(access::Login("ADMIN", admin_password_), access::LoginResult::Accepted);
    EXPECT_EQ(access::Login("CLERK", "not-the-password"), access::LoginResult::Refused);
}

// A start removes the loan-history rows a window of an earlier run on this machine left
// behind when it never closed; another machine's are left for its own next start.
TEST_F(StartupTest, AStartRemovesTheHistoryRowsAnEndedRunLeft) {
    ASSERT_TRUE(Start().ok);
    db::Connection* db = db::ThreadConnection();
    const std::vector<db::SqlValue> here = {cash::HistoryMachineKey()};
    ASSERT_TRUE(
        db->Exec("INSERT INTO CACASHACCOUNTS_PROJECTFINHISTORY (SessionID, BankLoanAcc, TRNo, "
                 "Type, TRDate,"
                 " ProjectID, Amount) VALUES (1, 0, 'T1', 'SESSION', '2025-03-15', ?1, 2147483000),"
                 " (2, 0, 'T2', 'SESSION', '2025-03-15', 'OTHERHOST1', 2147483000)",
                 here)
            .ok());
    ASSERT_TRUE(
        db->Exec(
              "INSERT INTO CACASHACCOUNTS_PROJECTFINHISTORY (SessionID, BankLoanAcc, TRNo, Type, "
              "TRDate)"
              " VALUES (1, 1141, 'X', 'Loan', '2025-03-01'), (2, 1141, 'X', 'Loan', '2025-03-01')")
            .ok());
    db::CloseThreadConnection();
    ASSERT_TRUE(StartHost(settings_).ok);
    EXPECT_EQ(Count("SELECT count(*) FROM CACASHACCOUNTS_PROJECTFINHISTORY WHERE SessionID = 1"),
              0);
    EXPECT_EQ(Count("SELECT count(*) FROM CACASHACCOUNTS_PROJECTFINHISTORY WHERE SessionID = 2"),
              2);
}

TEST_F(StartupTest, ADatabaseThatCannotBeOpenedIsReportedNotStarted) {
    // A plain file where the database's folder should be.
    std::ofstream(folder_ / "blocker") << "x";
    settings_.database = folder_ / "blocker" / "company.db";
    StartResult r = Start();
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("company.db"), std::string::npos) << r.error;
    EXPECT_TRUE(r.demo_logins.empty());
}

unsigned Mode(const std::filesystem::path& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    return static_cast<unsigned>(st.st_mode & 07777);
}

// The books and the password hashes are the user's alone: the folders made for them and the
// file with its journal files, whatever the umask lets others have.
TEST_F(StartupTest, ANewDatabaseIsPrivateToTheUser) {
    settings_.database = folder_ / "made" / "here" / "company.db";
    const mode_t old_mask = ::umask(022);
    StartResult r = Start();
    ::umask(old_mask);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.warnings.empty());
    EXPECT_EQ(Mode(folder_ / "made"), 0700u);
    EXPECT_EQ(Mode(folder_ / "made" / "here"), 0700u);
    EXPECT_EQ(Mode(settings_.database), 0600u);
    // The write-ahead log and its index exist while the database is open.
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::filesystem::path journal = settings_.database.string() + suffix;
        ASSERT_TRUE(std::filesystem::exists(journal)) << journal;
        EXPECT_EQ(Mode(journal), 0600u) << journal;
    }
}

TEST_F(StartupTest, AnExistingDatabaseOthersCanReadIsWarnedOf) {
    ASSERT_TRUE(Start().ok);
    db::CloseThreadConnection();
    const struct {
        unsigned mode;
        bool warned;
    } cases[] = {{0600, false}, {0640, true}, {0604, true}, {0620, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        ASSERT_EQ(::chmod(settings_.database.c_str(), c.mode), 0);
        StartResult r = StartHost(settings_);
        db::CloseThreadConnection();
        ASSERT_TRUE(r.ok) << r.error;
        ASSERT_EQ(r.warnings.size(), c.warned ? 1u : 0u);
        if (c.warned) {
            EXPECT_NE(r.warnings[0].find(settings_.database.string()), std::string::npos)
                << r.warnings[0];
            EXPECT_NE(r.warnings[0].find("can be read by other users"), std::string::npos)
                << r.warnings[0];
        }
    }
}

// The settings folder holds the user's defaults: a folder others may write into is said at
// start, one of the user's own is not.
TEST_F(StartupTest, ASettingsFolderOthersCanWriteIsWarnedOf) {
    const std::filesystem::path folder =
        std::filesystem::path(std::getenv("XDG_CONFIG_HOME")) / "cashbank";
    std::filesystem::create_directories(folder);
    for (const auto& [mode, warned] :
         {std::pair{0700u, false}, std::pair{0777u, true}, std::pair{0730u, true}}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(::chmod(folder.c_str(), mode), 0);
        StartResult r = StartHost(settings_);
        db::CloseThreadConnection();
        ASSERT_TRUE(r.ok) << r.error;
        ASSERT_EQ(r.warnings.size(), warned ? 1u : 0u);
        if (warned) {
            EXPECT_NE(r.warnings[0].find("The settings folder " + folder.string()),
                      std::string::npos)
                << r.warnings[0];
        }
    }
    ::chmod(folder.c_str(), 0700);
}

// Found at start, not at the first save.
TEST_F(StartupTest, AReadOnlyDatabaseIsSaidAtStart) {
    ASSERT_TRUE(Start().ok);
    db::CloseThreadConnection();
    ASSERT_EQ(::chmod(settings_.database.c_str(), 0400), 0);
    StartResult r = StartHost(settings_);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("cannot be written: the file is read-only (mode 0400)"),
              std::string::npos)
        << r.error;
    ::chmod(settings_.database.c_str(), 0600);
}

TEST_F(StartupTest, ModuleStartsWithTheHostsErrorHandler) {
    ASSERT_TRUE(Start().ok);
    EXPECT_TRUE(frame::TheLibrary().started());
    EXPECT_EQ(frame::ErrorsInForce(), &TheHostErrors());
    ASSERT_NE(frame::SettingsInForce(), nullptr);
    EXPECT_NE(frame::SettingsInForce(), frame::TheLibrary().OwnSettings())
        << "the host's own settings object is in force";
}

TEST_F(StartupTest, IndonesianLoadsTheTranslationTable) {
    const std::size_t before = frame::TheLibrary().pairs_loaded();
    ASSERT_TRUE(Start().ok);
    EXPECT_EQ(frame::TheLibrary().pairs_loaded(), before) << "English needs no table";
    settings_.language = Language::Indonesian;
    db::CloseThreadConnection();
    ASSERT_TRUE(StartHost(settings_).ok);
    EXPECT_EQ(frame::TheLibrary().pairs_loaded(), 688u);
}

// Stopping unloads the module for the rest of the process, so this runs in a fresh process
// of its own and leaves the other tests a started module.
using StartupDeathTest = HostFixture;

TEST_F(StartupDeathTest, ExitStopsTheModuleOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            if (!Start().ok) std::_Exit(2);
            siblings::ClearSiblingCalls();
            StopHost();
            StopHost();
            int kills = 0;
            for (const auto& call : siblings::SiblingCalls()) kills += call.entry == "BRUMA:KILL";
            const bool once = kills == 1 && siblings::SiblingCalls().size() == 4;
            std::_Exit(once && frame::TheLibrary().stopped() && frame::TheLibrary().unloaded() ? 0
                                                                                               : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace cb::host::testing
