// A database file of a test's own in a fresh temporary folder, removed with the fixture, so
// tests can run in parallel processes.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/db/connection.h"

namespace cb::db::testing {

class TempDatabase {
  public:
    TempDatabase() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "cb-db-test-XXXXXX").string();
        if (char* made = ::mkdtemp(pattern.data())) folder_ = made;
        path_ = (folder_ / "test.db").string();
    }
    ~TempDatabase() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    TempDatabase(const TempDatabase&) = delete;
    TempDatabase& operator=(const TempDatabase&) = delete;

    const std::string& path() const { return path_; }

    // A new connection to the file; fails the test when it cannot be opened.
    std::unique_ptr<Connection> Open() const {
        Status status;
        auto connection = OpenSqlite(path_, status);
        EXPECT_TRUE(status.ok()) << status.message;
        return connection;
    }

  private:
    std::filesystem::path folder_;
    std::string path_;
};

}  // namespace cb::db::testing
