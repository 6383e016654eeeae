// A host started on a database of its own in a temporary folder, with the clock fixed on
// 15 March 2025 so the demo company's periods and the context's defaults are known.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "host/startup.h"
#include "platform/access/access.h"
#include "platform/db/connection.h"
#include "platform/runtime/date_time.h"

namespace cb::host::testing {

inline constexpr int kTodayPeriod = (2025 - 2000) * 12 + 3;  // the demo's March 2025

class HostFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        SetClockForTesting([] {
            return ClockReading{Date::FromYmd(2025, 3, 15), Time::FromHms(10, 0, 0)};
        });
        // The module's unload forgets where the users are; a test run after one in the same
        // process must find them again.
        ds_SetPath(access::kDataLocation);
        std::string pattern = (std::filesystem::temp_directory_path() / "cbhost-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        settings_.database = folder_ / "company.db";
    }
    void TearDown() override {
        access::Logout();
        db::CloseThreadConnection();
        SetClockForTesting({});
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

    // Starts the host and keeps the demo passwords of a new database for the test.
    StartResult Start() {
        StartResult r = StartHost(settings_);
        for (const access::DemoLogin& l : r.demo_logins) {
            if (l.login == access::kDemoSupervisor) admin_password_ = l.password;
            if (l.login == access::kDemoClerk) clerk_password_ = l.password;
        }
        return r;
    }

    std::filesystem::path folder_;
    HostSettings settings_;
    std::string admin_password_;
    std::string clerk_password_;
};

}  // namespace cb::host::testing
