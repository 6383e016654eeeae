// Linked into every test program: before any test runs, the process gets a home folder of its
// own (and the settings and data folders under it), and the settings a developer may have
// exported for the program are dropped, so no test can read or write the settings or the
// database of whoever runs it. The folder goes when the process ends.
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace {

class TestHome {
  public:
    TestHome() {
        std::string pattern = (std::filesystem::temp_directory_path() / "cbhome-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) abort();
        folder_ = pattern;
        setenv("HOME", folder_.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (folder_ / ".config").c_str(), 1);
        setenv("XDG_DATA_HOME", (folder_ / ".local" / "share").c_str(), 1);
        setenv("XDG_CACHE_HOME", (folder_ / ".cache").c_str(), 1);
        unsetenv("CB_SETTINGS_DIR");
        unsetenv("CB_DATABASE");
    }
    ~TestHome() {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

  private:
    std::filesystem::path folder_;
};

const TestHome test_home;

}  // namespace
