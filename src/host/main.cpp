// The suite's main program as far as the cash-and-bank module needs it. For now it makes
// sure the database exists (the schema, and the demo company in a new database) and says
// that the windows are not served yet.
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "platform/db/connection.h"
#include "platform/db/demo.h"
#include "platform/db/schema.h"

namespace {

// The database file: CB_DATABASE, else the per-user data folder of this program.
std::filesystem::path DatabasePath() {
    if (const char* path = std::getenv("CB_DATABASE"); path && *path) return path;
    std::filesystem::path base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::filesystem::path(home) / ".local" / "share";
    } else {
        base = std::filesystem::current_path();
    }
    return base / "cashbank" / "cashbank.db";
}

}  // namespace

int main() {
    const auto path = DatabasePath();
    const bool is_new = !std::filesystem::exists(path);
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    cb::db::ConfigureDatabase({cb::db::Engine::Sqlite, path.string(), ""});
    cb::db::Status status;
    cb::db::Connection* db = cb::db::ThreadConnection(&status);
    if (!db) {
        std::cerr << "Cannot open the database " << path << ": " << status.message << '\n';
        return 1;
    }
    status = cb::db::CreateSchema(*db);
    if (status.ok() && is_new) status = cb::db::CreateDemoData(*db);
    if (!status.ok()) {
        std::cerr << "Cannot prepare the database " << path << ": " << status.message << '\n';
        return 1;
    }
    std::cout << "Database: " << path.string() << (is_new ? " (demo company created)" : "")
              << '\n'
              << "The windows are not served in the browser yet: the module's windows are "
                 "built and tested through the test command for now.\n";
    return 0;
}
