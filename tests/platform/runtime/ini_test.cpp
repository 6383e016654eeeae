// Settings files: defaults for what is missing, writing then reading, names without case, and
// the names that would reach outside the settings folder.
#include "platform/runtime/ini.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

namespace cb {
namespace {

namespace fs = std::filesystem;

// Checks that settings are written to and read from real files, through GetIniEntry, PutIniEntry,
// ResolveIniFile and SettingsFolderWarning. Before each test the fixture picks a folder of the
// test's own under the temporary directory and names it in CB_SETTINGS_DIR, which is how the
// functions learn where to work. Tests write with PutIniEntry and read back with GetIniEntry, or
// go round them with plain streams to set up or compare exact bytes. The environment and the umask
// belong to the whole process, so what a test changes must be put back before the next one.
class IniTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps two runs at the same time apart, the test name the tests of one
        // run.
        root_ = fs::temp_directory_path() /
                ("cb-ini-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        // Only named here, not created: the tests rely on the first write making it.
        folder_ = root_ / "settings";
        ::setenv("CB_SETTINGS_DIR", folder_.c_str(), 1);
        // Copied into a string, since a later setenv may invalidate the pointer. An empty optional
        // means the variable was unset.
        if (const char* xdg = std::getenv("XDG_CONFIG_HOME")) saved_xdg_ = xdg;
    }
    void TearDown() override {
        ::unsetenv("CB_SETTINGS_DIR");
        if (saved_xdg_) {
            ::setenv("XDG_CONFIG_HOME", saved_xdg_->c_str(), 1);
        } else {
            ::unsetenv("XDG_CONFIG_HOME");
        }
        fs::remove_all(root_);
    }
    // A file that cannot be opened gives an empty string, not a failure.
    std::string Contents(const std::string& name) {
        std::ifstream in(folder_ / name);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path root_;
    fs::path folder_;
    std::optional<std::string> saved_xdg_;
};

TEST_F(IniTest, MissingFileOrEntryGivesTheDefault) {
    EXPECT_EQ(GetIniEntry(".\\ca.ini", "Printer", "Port", "LPT1"), "LPT1");
    EXPECT_FALSE(fs::exists(folder_));  // reading creates nothing
    // From here the file exists, so the two reads below miss the entry and then the section.
    ASSERT_TRUE(PutIniEntry(".\\ca.ini", "Printer", "Port", "LPT2"));
    EXPECT_EQ(GetIniEntry(".\\ca.ini", "Printer", "Copies", "1"), "1");
    EXPECT_EQ(GetIniEntry(".\\ca.ini", "Other", "Port", "none"), "none");
}

TEST_F(IniTest, WriteThenReadAcrossCases) {
    ASSERT_TRUE(PutIniEntry(".\\VZ.INI", "Setup", "LastSite", "JKT01"));
    EXPECT_TRUE(fs::exists(folder_ / "VZ.INI"));
    EXPECT_EQ(GetIniEntry(".\\vz.ini", "SETUP", "lastsite", ""), "JKT01");
    EXPECT_EQ(GetIniEntry("VZ.INI", "setup", "LastSite", ""), "JKT01");
    // Rewriting replaces the entry in place; other sections and lines stay.
    ASSERT_TRUE(PutIniEntry(".\\ap.ini", "A", "One", "1"));
    ASSERT_TRUE(PutIniEntry(".\\ap.ini", "B", "Two", "2"));
    // Finds [A] and One whatever the case: the line takes the new spelling ONE, the heading keeps
    // its own.
    ASSERT_TRUE(PutIniEntry(".\\ap.ini", "a", "ONE", "uno"));
    // A new entry goes to the end of its section, before the blank line that parts it from [B].
    ASSERT_TRUE(PutIniEntry(".\\ap.ini", "A", "Three", "3"));
    EXPECT_EQ(Contents("ap.ini"), "[A]\nONE=uno\nThree=3\n\n[B]\nTwo=2\n");
    EXPECT_EQ(GetIniEntry(".\\ap.ini", "A", "One", ""), "uno");
    EXPECT_EQ(GetIniEntry(".\\ap.ini", "B", "Two", ""), "2");
}

TEST_F(IniTest, ReadsFilesWrittenElsewhere) {
    fs::create_directories(folder_);
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before the first read.
    std::ofstream(folder_ / "Ca.Ini") << "; comment\r\n[Report]\r\n  Font = Arial  \r\nBad line\r\n"
                                         "[Other]\r\nFont=Courier\r\n";
    EXPECT_EQ(GetIniEntry(".\\ca.ini", "report", "FONT", ""), "Arial");
    EXPECT_EQ(GetIniEntry(".\\ca.ini", "Other", "Font", ""), "Courier");
    ASSERT_TRUE(PutIniEntry(".\\CA.INI", "Report", "Size", "10"));
    EXPECT_FALSE(fs::exists(folder_ / "CA.INI"));  // the existing file was written
    EXPECT_EQ(GetIniEntry(".\\ca.ini", "Report", "Size", ""), "10");
    EXPECT_EQ(GetIniEntry(".\\ca.ini", "Report", "Font", ""), "Arial");
}

TEST_F(IniTest, RefusesNamesAndTextThatReachOutside) {
    // Parent steps and subfolders with either slash, an absolute path, a drive, and names with
    // nothing left after ".\".
    const char* names[] = {"..\\ca.ini",  ".\\..\\ca.ini", "../ca.ini", "sub/ca.ini", "sub\\ca.ini",
                           "/etc/ca.ini", "C:ca.ini",      "",          ".\\",        ".."};
    for (const char* name : names) {
        EXPECT_FALSE(PutIniEntry(name, "S", "E", "V")) << name;
        EXPECT_EQ(GetIniEntry(name, "S", "E", "dflt"), "dflt") << name;
    }
    // Where "..\ca.ini" would land, one level above the settings folder.
    EXPECT_FALSE(fs::exists(root_ / "ca.ini"));
    EXPECT_FALSE(fs::exists(folder_ / "sub"));
    // Text that would add lines or sections of its own.
    EXPECT_FALSE(PutIniEntry(".\\ca.ini", "S", "E", "v\n[Evil]\nX=1"));
    EXPECT_FALSE(PutIniEntry(".\\ca.ini", "S]\n[T", "E", "v"));
    // Written out this would be "E=F=v", the same line as entry E with the value "F=v".
    EXPECT_FALSE(PutIniEntry(".\\ca.ini", "S", "E=F", "v"));
    EXPECT_FALSE(PutIniEntry(".\\ca.ini", "S", "", "v"));
    EXPECT_FALSE(fs::exists(folder_ / "ca.ini"));
}

TEST_F(IniTest, FolderFallsBackToTheUsersConfigFolder) {
    ::unsetenv("CB_SETTINGS_DIR");
    ::setenv("XDG_CONFIG_HOME", (root_ / "xdg").c_str(), 1);
    EXPECT_EQ(ResolveIniFile(".\\ca.ini"), root_ / "xdg" / "cashbank" / "ca.ini");
    ::unsetenv("XDG_CONFIG_HOME");
    // A home of the test's own: the user's folder may hold a CA.INI of its own, which the
    // name would then find, and a test never looks into it.
    const char* home = std::getenv("HOME");
    const std::optional<std::string> saved_home =
        home ? std::optional<std::string>(home) : std::nullopt;
    ::setenv("HOME", (root_ / "home").c_str(), 1);
    // Neither file nor folder exists yet, so the name comes back as given; below, an existing
    // CA.INI gives its own spelling.
    EXPECT_EQ(ResolveIniFile("ca.ini"), root_ / "home" / ".config" / "cashbank" / "ca.ini");
    fs::create_directories(root_ / "home" / ".config" / "cashbank");
    std::ofstream(root_ / "home" / ".config" / "cashbank" / "CA.INI") << "[Preserved]\n";
    EXPECT_EQ(ResolveIniFile("ca.ini"), root_ / "home" / ".config" / "cashbank" / "CA.INI");
    // TearDown does not put HOME back, so the test has to.
    if (saved_home) {
        ::setenv("HOME", saved_home->c_str(), 1);
    } else {
        ::unsetenv("HOME");
    }
}

// Keeps the permission bits with setuid, setgid and sticky, and drops the file type. A failed stat
// is reported and gives 0.
unsigned ModeOf(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    return static_cast<unsigned>(st.st_mode & 07777);
}

// The folder (and every folder made on the way to it) is the user's alone whatever the umask;
// the file is 0600 as before.
TEST_F(IniTest, TheSettingsFolderIsMadePrivateWhateverTheUmask) {
    for (mode_t mask : {mode_t{000}, mode_t{022}}) {
        SCOPED_TRACE("umask " + std::to_string(mask));
        // The second pass must create the folders anew, or it would only see the modes left by the
        // first.
        fs::remove_all(root_);
        folder_ = root_ / "config" / "cashbank";
        ::setenv("CB_SETTINGS_DIR", folder_.c_str(), 1);
        // Put back before the ASSERT below, which could leave the test with the changed umask in
        // force.
        const mode_t saved = ::umask(mask);
        const bool written = PutIniEntry(".\\CA.INI", "Preserved", "DefaultBank", "BCA");
        ::umask(saved);
        ASSERT_TRUE(written);
        EXPECT_EQ(ModeOf(root_ / "config"), 0700u);
        EXPECT_EQ(ModeOf(folder_), 0700u);
        EXPECT_EQ(ModeOf(folder_ / "CA.INI"), 0600u);
        EXPECT_EQ(SettingsFolderWarning(), "");
    }
}

TEST_F(IniTest, AFolderOthersCanWriteIsWarnedOf) {
    EXPECT_EQ(SettingsFolderWarning(), "") << "no folder yet: nothing to say";
    ASSERT_TRUE(PutIniEntry("ca.ini", "Preserved", "DefaultBank", "BCA"));
    // Only write permission for group or others counts: 0750 lets the group read and stays silent,
    // 0702 warns.
    const std::pair<unsigned, bool> cases[] = {
        {0700, false}, {0750, false}, {0770, true}, {0702, true}, {0777, true}};
    for (const auto& [mode, warned] : cases) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(::chmod(folder_.c_str(), mode), 0);
        const std::string warning = SettingsFolderWarning();
        EXPECT_EQ(!warning.empty(), warned) << warning;
        if (warned) {
            EXPECT_NE(warning.find(folder_.string()), std::string::npos) << warning;
            EXPECT_NE(warning.find("chmod 700"), std::string::npos) << warning;
        }
    }
    ::chmod(folder_.c_str(), 0700);
}

}  // namespace
}  // namespace cb
