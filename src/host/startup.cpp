#include "host/startup.h"

#include <sodium.h>

#include <system_error>

#include "frame/library.h"
#include "frame/telbu.h"
#include "host/context_window.h"
#include "host/host_errors.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/ini_class.h"
#include "platform/bruma/settings.h"
#include "platform/db/connection.h"
#include "platform/db/demo.h"
#include "platform/db/schema.h"
#include "platform/db/suite_routines.h"
#include "platform/db/voucher_routines.h"

namespace cb::host {

namespace {

// A database file that is not there yet, or holds nothing at all, is a new company.
bool IsNewDatabase(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return true;
    return std::filesystem::file_size(path, ec) == 0 && !ec;
}

// A new database that could not be filled is removed, so the next start tries again instead
// of finding an empty company nobody can log in to.
void RemoveDatabaseFiles(const std::filesystem::path& path) {
    db::CloseThreadConnection();
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        std::filesystem::remove(path.string() + suffix, ec);
}

// The demo company, its reporting currencies and its users, all of them or none.
db::Status CreateDemoCompany(db::Connection& db, std::vector<access::DemoLogin>& logins) {
    db::TransactionGuard guard(db);
    if (!guard.begin_status().ok()) return guard.begin_status();
    db::DemoOptions options;
    options.logins = {access::kDemoSupervisor, access::kDemoClerk};
    db::Status s = db::CreateDemoData(db, options);
    if (!s.ok()) return s;
    // The suite's setup row holds no reporting currencies, so the company's two live in the
    // suite configuration: Rupiah for the books, US dollars beside it.
    if (bruma::SetConfig(kReportingCurrency1Key, "G", "G", "IDR") != 0 ||
        bruma::SetConfig(kReportingCurrency2Key, "G", "G", "USD") != 0)
        return db::Status::Error("The reporting currencies cannot be stored.");
    std::vector<access::DemoLogin> made;
    s = access::CreateDemoUsers(db, made);
    if (!s.ok()) return s;
    s = guard.Commit();
    if (s.ok()) {
        logins = std::move(made);
    } else {
        WipeDemoPasswords(made);
    }
    return s;
}

// The host's settings object, handed to the module by TELBU:INIT: the module's lists keep
// what they remember in the host's own settings file. It lives as long as the process, since
// the module holds it from then on.
bruma::IniClass& TheHostSettingsObject() {
    static bruma::IniClass* settings = [] {
        auto* s = new bruma::IniClass;
        s->Init(".\\cashbank.ini", 0, 0);
        return s;
    }();
    return *settings;
}

}  // namespace

StartResult StartHost(const HostSettings& settings) {
    StartResult result;
    result.database = settings.database;

    // 1. The module: loading is its static initialisation; then TELBU:INIT with the host's
    // error handler and settings object.
    frame::TheLibrary();
    frame::Telbu::Init(&TheHostErrors(), &TheHostSettingsObject());
    // 2. The windows in Indonesian: the translation table into the module's translator.
    if (settings.language == Language::Indonesian) frame::TelbuTranslator();
    // 3. The suite's routines; the exception log names the session's login.
    db::RegisterSuiteRoutines([] { return GLO.CURRENTLOGIN.str(); });
    db::RegisterVoucherRoutines();

    // 4. The database: its tables on every start, the demo company in a new one.
    const std::filesystem::path& path = settings.database;
    const bool is_new = IsNewDatabase(path);
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    db::ConfigureDatabase({db::Engine::Sqlite, path.string(), ""});
    db::Status status;
    db::Connection* db = db::ThreadConnection(&status);
    if (db == nullptr) {
        result.error = "Cannot open the database " + path.string() + ": " + status.message;
        return result;
    }
    status = db::CreateSchema(*db);
    if (status.ok() && is_new) status = CreateDemoCompany(*db, result.demo_logins);
    if (!status.ok()) {
        result.error = "Cannot prepare the database " + path.string() + ": " + status.message;
        if (is_new) RemoveDatabaseFiles(path);
        return result;
    }
    // 5. The program's version, which the about box shows, as the suite keeps it.
    if (bruma::GetConfig("VERSION", "G", "", "") != CB_VERSION &&
        bruma::SetConfig("VERSION", "G", "", CB_VERSION) != 0) {
        result.error = "Cannot record the program's version in " + path.string() + ".";
        return result;
    }
    result.created = is_new;
    result.ok = true;
    return result;
}

void WipeDemoPasswords(std::vector<access::DemoLogin>& logins) {
    for (access::DemoLogin& l : logins)
        if (!l.password.empty()) sodium_memzero(l.password.data(), l.password.size());
    logins.clear();
}

void StopHost() {
    frame::Telbu::Kill();
    frame::UnloadLibrary();
}

}  // namespace cb::host
