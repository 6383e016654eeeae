// The access-control library: logins against salted hashes, masks and levels read from the
// database on every question, failing closed, and the demo users' one-time passwords.
#include "platform/access/access.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/access/demo_users.h"
#include "platform/access/password.h"
#include "platform/bruma/globals.h"
#include "support/fixtures/another_program.h"
#include "support/fixtures/temp_database.h"

namespace {

using cb::access::LoginResult;

// Runs the access library against a temporary database with two users, the supervisor SUPER and
// the plain user CLERK, and checks what the ds_ functions then say of the current login. The
// library's location and login outlive a single test, so the fixture sets the location and logs
// out before a test and logs out again after it. A typical test logs in, changes rows through the
// library's setters or plain SQL, and expects the very next question to give the new answer
// without another login. The demo user test has no fixture and does this setup itself.
class AccessTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // One test closes the tables and names another location, so this must be set anew before
        // users are added or asked about.
        ds_SetPath(cb::access::kDataLocation, "", "");
        cb::access::Logout();
        // The fields are login, first name, last name, level and default mask. The default mask
        // answers for a rights name without a row of its own: all 32 bits for SUPER, only bit 0
        // for CLERK.
        Add({"SUPER", "Sue", "Visor", 3, 0xFFFFFFFFu}, "super-secret");
        Add({"CLERK", "Carl", "Clerk", 1, 0x1u}, "clerk-secret");
    }
    void TearDown() override { cb::access::Logout(); }

    // ASSERT_TRUE returns from this helper alone. Gtest skips the test body when that happens
    // within SetUp, but after a failed Add in a test body the test runs on.
    void Add(const cb::access::NewUser& u, const std::string& password) {
        cb::db::Status s = cb::access::AddUser(db_.db(), u, password);
        ASSERT_TRUE(s.ok()) << s.message;
    }
    // Reads the column with plain SQL, past the library, so a test sees what is really stored. An
    // unknown login gives an empty string, not a failure.
    std::string StoredHash(const std::string& login) {
        cb::db::Rows rows;
        // The span below points at this variable, so it must live until Query has returned.
        const cb::db::SqlValue key{login};
        EXPECT_TRUE(db_.db()
                        .Query("SELECT PasswordHash FROM SECUSERS WHERE LoginID = ?",
                               std::span(&key, 1), rows)
                        .ok());
        return rows.rows.empty() ? std::string() : std::get<std::string>(rows.rows[0][0]);
    }

    // As a member it is built before SetUp and destroyed after TearDown, so the logout still has
    // its database.
    cb::testing::TempDatabase db_;
};

TEST_F(AccessTest, LoginChecksThePasswordAndMakesTheUserCurrent) {
    struct Case {
        const char* login;
        const char* password;
        LoginResult expected;
    };
    const Case cases[] = {
        {"CLERK", "clerk-secret", LoginResult::Accepted},
        {"clerk", "clerk-secret", LoginResult::Accepted},  // logins compare without case
        {"CLERK", "clerk-secreT", LoginResult::Refused},
        {"CLERK", "", LoginResult::Refused},
        {"CLERK", "super-secret", LoginResult::Refused},  // another user's password
        {"NOBODY", "clerk-secret", LoginResult::Refused},
    };
    // No logout stands between the cases. After the second one CLERK is logged in, and the refused
    // third one must leave no current login, so a failed attempt also ends the session before it.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.login) + " / " + c.password);
        EXPECT_EQ(cb::access::Login(c.login, c.password), c.expected);
        // Typing "clerk" must give "CLERK": the current login is the stored one, not the typed
        // one.
        EXPECT_EQ(cb::access::CurrentLogin(), c.expected == LoginResult::Accepted ? "CLERK" : "");
        EXPECT_EQ(GLO.CURRENTLOGIN, c.expected == LoginResult::Accepted ? "CLERK" : "");
    }
}

TEST_F(AccessTest, OnlyASaltedSlowHashIsStored) {
    // TWIN gets CLERK's password on purpose: with equal passwords only the salt can make the two
    // stored hashes differ.
    Add({"TWIN", "", "", 1, 0}, "clerk-secret");
    const std::string a = StoredHash("CLERK");
    const std::string b = StoredHash("TWIN");
    EXPECT_NE(a, "clerk-secret");
    EXPECT_EQ(a.find("clerk-secret"), std::string::npos);
    // Searching backwards from position 0 can match only at the very start, so this is a test of
    // the prefix.
    EXPECT_EQ(a.rfind("$argon2id$", 0), 0u) << a;
    EXPECT_NE(a, b);  // the same password under its own salt
    EXPECT_TRUE(cb::access::VerifyPassword(a, "clerk-secret"));
    EXPECT_TRUE(cb::access::VerifyPassword(b, "clerk-secret"));
    EXPECT_FALSE(cb::access::VerifyPassword("clerk-secret", "clerk-secret"));  // not a hash

    ASSERT_TRUE(cb::access::SetPassword(db_.db(), "CLERK", "new-secret").ok());
    EXPECT_EQ(cb::access::Login("CLERK", "clerk-secret"), LoginResult::Refused);
    EXPECT_EQ(cb::access::Login("CLERK", "new-secret"), LoginResult::Accepted);
}

TEST_F(AccessTest, AddUserRefusesWhatStorageWouldChangeOrWhatCouldNotLogIn) {
    // Each row breaks one rule: an empty login, one too long, a trailing blank, a level above 3, a
    // level below -1, an empty password, a login already taken. Levels 4 and -2 are the first
    // values beyond the two ends.
    const struct {
        cb::access::NewUser user;
        const char* password;
    } cases[] = {
        {{"", "", "", 1, 0}, "pw"},
        {{"ABCDEFGHIJKLM", "", "", 1, 0}, "pw"},  // 13 characters; 12 is the longest
        {{"CLERK2 ", "", "", 1, 0}, "pw"},
        {{"CLERK2", "", "", 4, 0}, "pw"},
        {{"CLERK2", "", "", -2, 0}, "pw"},
        {{"CLERK2", "", "", 1, 0}, ""},
        {{"clerk", "", "", 1, 0}, "pw"},  // the same login in other letters
    };
    for (const auto& c : cases) {
        // The quotes make the trailing blank of "CLERK2 " visible in a failure.
        SCOPED_TRACE("'" + c.user.login + "'");
        EXPECT_FALSE(cb::access::AddUser(db_.db(), c.user, c.password).ok());
    }
    // The same letters without the 13th are accepted, which pins the limit from both sides.
    EXPECT_TRUE(cb::access::AddUser(db_.db(), {"ABCDEFGHIJKL", "", "", 1, 0}, "pw").ok());
}

TEST_F(AccessTest, MasksComeFromTheNamesRowElseTheDefaultAndFailClosed) {
    EXPECT_EQ(ds_Allowed(AppNumQueue, "TCABanks"), 0u);  // nobody logged in
    ASSERT_EQ(cb::access::Login("CLERK", "clerk-secret"), LoginResult::Accepted);
    EXPECT_EQ(ds_Allowed(AppNumQueue, "TCABanks"), 0x1u);
    // Bits 0 and 4 together give 0x11, the mask expected once this row exists.
    ASSERT_TRUE(cb::access::SetRights(db_.db(), "TCABanks", "CLERK", 0x1u | 0x10u).ok());
    EXPECT_EQ(ds_Allowed(AppNumQueue, "TCABanks"), 0x11u);
    // Rights names compare without case, as logins do.
    EXPECT_EQ(ds_Allowed(AppNumQueue, "tcabanks"), 0x11u);
    // This name has no row for CLERK, so the default mask 0x1 answers; the row for TCABanks must
    // not leak into it.
    EXPECT_EQ(ds_Allowed(AppNumQueue, "MM_Numbering"), 0x1u);
    ASSERT_TRUE(cb::access::SetRights(db_.db(), "Everything", "CLERK", 0xFFFFFFFFu).ok());
    EXPECT_EQ(ds_Allowed(AppNumQueue, "Everything"), 0xFFFFFFFFu);  // bit 31 survives storage

    // A user disabled after logging in keeps nothing.
    ASSERT_TRUE(cb::access::SetLevel(db_.db(), "CLERK", cb::access::kDisabledLevel).ok());
    // The TCABanks row still holds 0x11 and no logout took place; the disabled level alone brings
    // the mask to 0.
    EXPECT_EQ(ds_Allowed(AppNumQueue, "TCABanks"), 0u);
    EXPECT_EQ(cb::access::Login("CLERK", "clerk-secret"), LoginResult::Refused);
}

TEST_F(AccessTest, WithoutItsLocationTheLibraryGrantsNothing) {
    ASSERT_EQ(cb::access::Login("SUPER", "super-secret"), LoginResult::Accepted);
    // SUPER's login was accepted just before, yet with the tables closed the mask and the level
    // must fall to 0 instead of keeping earlier values.
    ds_CloseTables();
    EXPECT_EQ(ds_Allowed(AppNumQueue, "TCABanks"), 0u);
    EXPECT_EQ(ds_CurrentLevel(AppNumQueue), 0);
    // Failed is kept apart from Refused: the password is right, but it could not be checked.
    EXPECT_EQ(cb::access::Login("SUPER", "super-secret"), LoginResult::Failed);
    ds_SetPath("DBA.OTHER", "", "");
    EXPECT_EQ(cb::access::Login("SUPER", "super-secret"), LoginResult::Failed);
    ds_SetPath("DBA.SEC", "", "");
    EXPECT_EQ(cb::access::Login("SUPER", "super-secret"), LoginResult::Accepted);
    EXPECT_EQ(ds_Allowed(AppNumQueue, "TCABanks"), 0xFFFFFFFFu);
}

TEST_F(AccessTest, LevelAndNameAreReadAtEachQuestion) {
    EXPECT_EQ(ds_CurrentLevel(AppNumQueue), 0);
    EXPECT_EQ(ds_CurrentName(AppNumQueue), "");
    ASSERT_EQ(cb::access::Login("CLERK", "clerk-secret"), LoginResult::Accepted);
    EXPECT_EQ(ds_CurrentLevel(AppNumQueue), 1);
    // The name is the first and last name joined by one blank.
    EXPECT_EQ(ds_CurrentName(AppNumQueue), "Carl Clerk");
    // No new login follows, so the level 3 below can come only from reading the row again.
    ASSERT_TRUE(cb::access::SetLevel(db_.db(), "CLERK", 3).ok());
    EXPECT_EQ(ds_CurrentLevel(AppNumQueue), 3);
}

// The login's row and rights are kept between questions only while nothing can have changed:
// a change made through this connection, another connection or another program counts at
// the next question (another program's, on the server, once its notice has come).
TEST_F(AccessTest, AChangeMadeAnywhereCountsAtTheNextQuestion) {
    const bool server = db_.db().engine() == cb::db::Engine::Postgres;
    // The second writer's lambda uses this connection by reference, so it has to outlive the
    // loops.
    std::unique_ptr<cb::db::Connection> second = db_.OpenSecond();
    struct Writer {
        const char* who;
        bool waits;  // the server's notice of the change comes a moment later
        std::function<void(const std::string&)> write;
    };
    const Writer writers[] = {
        {"this connection", false,
         [&](const std::string& sql) { ASSERT_TRUE(db_.db().Exec(sql).ok()) << sql; }},
        {"another connection", false,
         [&](const std::string& sql) { ASSERT_TRUE(second->Exec(sql).ok()) << sql; }},
        {"another program", server,
         [&](const std::string& sql) {
             cb::testing::WriteAsAnotherProgram(db_.db().engine(), db_.setting(), sql);
         }},
    };
    // Level, name and mask are all given for every change, so a change to one also shows that the
    // other two kept their values.
    struct Change {
        const char* what;
        const char* sql;
        int level;
        const char* name;
        std::uint32_t mask;
    };
    const Change changes[] = {
        {"level lowered", "UPDATE SECUSERS SET UserLevel = 1 WHERE LoginID = 'SUPER'", 1,
         "Sue Visor", 0x11},
        {"user disabled", "UPDATE SECUSERS SET UserLevel = -1 WHERE LoginID = 'SUPER'", -1,
         "Sue Visor", 0},
        {"name changed", "UPDATE SECUSERS SET FirstName = 'Susan' WHERE LoginID = 'SUPER'", 3,
         "Susan Visor", 0x11},
        {"right removed",
         "UPDATE SECRIGHTS SET Mask = 1 WHERE LoginID = 'SUPER' AND RightsName = 'TCABanks'", 3,
         "Sue Visor", 0x1},
        {"rights row removed", "DELETE FROM SECRIGHTS WHERE LoginID = 'SUPER'", 3, "Sue Visor",
         0xFFFFFFFFu},  // the default mask again
    };
    // One login serves all 15 combinations of writer and change. Disabling the user does not end
    // it: once the level is 3 again, the answers return.
    ASSERT_EQ(cb::access::Login("SUPER", "super-secret"), LoginResult::Accepted);
    for (const Writer& w : writers) {
        for (const Change& c : changes) {
            SCOPED_TRACE(std::string(w.who) + ": " + c.what);
            // The change before may have disabled or renamed the user or deleted the rights row,
            // so all three values are put back first. After a deletion SetRights has to create the
            // row again.
            ASSERT_TRUE(cb::access::SetLevel(db_.db(), "SUPER", 3).ok());
            ASSERT_TRUE(cb::access::SetRights(db_.db(), "TCABanks", "SUPER", 0x11).ok());
            ASSERT_TRUE(db_.db()
                            .Exec("UPDATE SECUSERS SET FirstName = 'Sue' WHERE LoginID = 'SUPER'")
                            .ok());
            // The second round can be answered from kept rows, so the write below has to displace
            // values already in use.
            for (int twice = 0; twice < 2; ++twice) {
                EXPECT_EQ(ds_CurrentLevel(AppNumQueue), 3);
                EXPECT_EQ(ds_CurrentName(AppNumQueue), "Sue Visor");
                EXPECT_EQ(ds_Allowed(AppNumQueue, "TCABanks"), 0x11u);
            }
            // Taken before the write, because the wait below compares against it; a stamp read
            // afterwards might already count the change.
            const std::uint64_t before = cb::testing::SettledStamp(db_.db());
            w.write(c.sql);
            if (w.waits) cb::testing::StampAfter(db_.db(), before, true);
            EXPECT_EQ(ds_Allowed(AppNumQueue, "TCABanks"), c.mask);
            EXPECT_EQ(ds_CurrentLevel(AppNumQueue), c.level);
            EXPECT_EQ(ds_CurrentName(AppNumQueue), c.name);
        }
    }
}

// A window's opening asks for the rights, the level and the name, some of them twice, and
// its list asks the level at every user action: while nothing changes, the user row and each
// rights row are read once.
TEST_F(AccessTest, QuestionsReadTheUserRowAgainOnlyAfterAChange) {
    ASSERT_EQ(cb::access::Login("SUPER", "super-secret"), LoginResult::Accepted);
    ASSERT_TRUE(cb::access::SetRights(db_.db(), "TCABanks", "SUPER", 0x11).ok());
    // The observer shares ownership of the counters. A failed ASSERT leaves the test before the
    // observer is removed, while the connection lives on in the fixture.
    auto users = std::make_shared<int>(0);
    auto rights = std::make_shared<int>(0);
    // The changes made by the setup have to be over before counting starts, or their late notice
    // would cause an extra read.
    cb::testing::SettledStamp(db_.db());
    db_.db().ObserveStatements([users, rights](std::string_view sql) {
        if (cb::testing::NamesTable(sql, "SECUSERS")) ++*users;
        if (cb::testing::NamesTable(sql, "SECRIGHTS")) ++*rights;
    });
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ds_Allowed(AppNumQueue, "TCABanks"), 0x11u);
        EXPECT_EQ(ds_CurrentLevel(AppNumQueue), 3);
        EXPECT_EQ(ds_CurrentName(AppNumQueue), "Sue Visor");
        EXPECT_EQ(ds_CurrentLevel(AppNumQueue), 3);
        // CashReceipt has no row, and that answer is kept as well: three rounds still cost one
        // read for this name.
        EXPECT_EQ(ds_Allowed(AppNumQueue, "CashReceipt"), 0xFFFFFFFFu);
    }
    EXPECT_EQ(*users, 1);
    EXPECT_EQ(*rights, 2);  // one per rights name
    std::unique_ptr<cb::db::Connection> second = db_.OpenSecond();
    ASSERT_TRUE(second->Exec("UPDATE SECUSERS SET UserLevel = 2 WHERE LoginID = 'SUPER'").ok());
    EXPECT_EQ(ds_CurrentLevel(AppNumQueue), 2);
    EXPECT_EQ(ds_Allowed(AppNumQueue, "TCABanks"), 0x11u);
    // The change makes both kinds of row be read again, but only when asked for: TCABanks brings
    // the rights count from 2 to 3, and CashReceipt, not asked again, adds nothing.
    EXPECT_EQ(*users, 2);
    EXPECT_EQ(*rights, 3);
    db_.db().ObserveStatements({});
}

TEST_F(AccessTest, UsersExListsEveryUserInLoginOrder) {
    // Added last but sorting first, ANNE shows that the order is by login, and that disabled users
    // are listed too.
    Add({"ANNE", "Anne", "Ash", cb::access::kDisabledLevel, 0}, "pw");
    // The leftover entry must be gone afterwards: three users give three entries, not four.
    std::vector<DsUserEntry> queue{{"stale", "", "", 0}};
    ds_UsersEx(AppNumQueue, queue);
    ASSERT_EQ(queue.size(), 3u);
    EXPECT_EQ(queue[0].login, "ANNE");
    EXPECT_EQ(queue[0].number, -1);
    EXPECT_EQ(queue[1].login, "CLERK");
    EXPECT_EQ(queue[1].first_name, "Carl");
    EXPECT_EQ(queue[1].last_name, "Clerk");
    EXPECT_EQ(queue[2].login, "SUPER");
    EXPECT_EQ(queue[2].number, 3);
}

TEST(DemoUsers, PasswordsAreRandomReturnedOnceAndOnlyHashed) {
    cb::testing::TempDatabase db;
    ds_SetPath(cb::access::kDataLocation);
    std::vector<cb::access::DemoLogin> made;
    ASSERT_TRUE(cb::access::CreateDemoUsers(db.db(), made).ok());
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0].login, "ADMIN");
    EXPECT_EQ(made[1].login, "CLERK");
    EXPECT_EQ(made[0].password.size(), 16u);
    EXPECT_NE(made[0].password, made[1].password);

    // The query looks for either password anywhere inside any stored hash, so no row found means
    // neither was stored readably.
    cb::db::Rows rows;
    const cb::db::SqlValue params[] = {made[0].password, made[1].password};
    ASSERT_TRUE(db.db()
                    .Query("SELECT LoginID FROM SECUSERS WHERE instr(PasswordHash, ?) > 0 "
                           "OR instr(PasswordHash, ?) > 0",
                           params, rows)
                    .ok());
    EXPECT_TRUE(rows.rows.empty());

    ASSERT_EQ(cb::access::Login("CLERK", made[1].password), LoginResult::Accepted);
    // The mask is 0x1 + 0x2 + 0x4.
    EXPECT_EQ(ds_Allowed(AppNumQueue, "TCABanks"), 0x7u);  // Access, Insert, Change
    ASSERT_EQ(cb::access::Login("ADMIN", made[0].password), LoginResult::Accepted);
    EXPECT_EQ(ds_CurrentLevel(AppNumQueue), cb::access::kSupervisorLevel);
    EXPECT_EQ(ds_Allowed(AppNumQueue, "TCABanks"), 0xFFFFFFFFu);

    // A second creation changes nothing and tells no password.
    std::vector<cb::access::DemoLogin> again;
    ASSERT_TRUE(cb::access::CreateDemoUsers(db.db(), again).ok());
    EXPECT_TRUE(again.empty());
    EXPECT_EQ(cb::access::Login("ADMIN", made[0].password), LoginResult::Accepted);
    cb::access::Logout();
}

TEST(Password, RandomPasswordsUseTheUnambiguousAlphabet) {
    // The length gives the check its force: drawn evenly from all 62 letters and digits, 200
    // characters would miss these five less than once in ten million tries.
    const std::string p = cb::access::RandomPassword(200);
    EXPECT_EQ(p.size(), 200u);
    EXPECT_EQ(p.find_first_of("0O1lI"), std::string::npos);
    EXPECT_NE(p, cb::access::RandomPassword(200));
}

}  // namespace
