#include "host/startup.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "allocation/mt_allocation.h"
#include "bonds/bonds.h"
#include "checks/mt_clear_issue.h"
#include "checks/mt_deposite.h"
#include "checks/mt_issue_form.h"
#include "checks/mt_receive_check1.h"
#include "checks/mt_receive_check2.h"
#include "common/library.h"
#include "costcentre/cost_centre_windows.h"
#include "frame/telbu.h"
#include "host/context_window.h"
#include "host/host_errors.h"
#include "master/ms_loan_history.h"
#include "partners/partner_windows.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/ini_class.h"
#include "platform/bruma/settings.h"
#include "platform/db/bond_routines.h"
#include "platform/db/book_routines.h"
#include "platform/db/cash_routines.h"
#include "platform/db/connection.h"
#include "platform/db/period_routines.h"
#include "platform/db/reconciliation_routines.h"
#include "platform/db/settlement_routines.h"
#include "platform/db/suite_routines.h"
#include "platform/db/type_routines.h"
#include "platform/db/voucher_routines.h"
#include "platform/db/wizard_routines.h"
#include "platform/runtime/ini.h"
#include "platform/schema/demo.h"
#include "platform/schema/schema.h"
#include "settlement/mt_cash_settle_form.h"
#include "vouchers/mt_bank_in_form.h"
#include "vouchers/mt_bank_out_form.h"
#include "vouchers/mt_cash_in_form.h"
#include "vouchers/mt_cash_out_form.h"
#include "vouchers/mt_detail1.h"
#include "vouchers/mt_detail2.h"
#include "vouchers/mt_detail3.h"
#include "vouchers/mt_detail4.h"
#include "vouchers/mt_system_generated_form.h"

namespace cb::host {

namespace {

namespace fs = std::filesystem;

std::string ModeText(mode_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

// The folders of the database that do not exist yet, made private to the user (0700,
// whatever the umask): the file holds the books and the password hashes. A folder that is
// there already is left as its owner set it.
bool MakePrivateFolders(const fs::path& folder, std::string* error) {
    fs::path made;
    for (const fs::path& part : folder) {
        made /= part;
        if (::mkdir(made.c_str(), 0700) == 0) {
            ::chmod(made.c_str(), 0700);
        } else if (errno != EEXIST) {
            *error = "Cannot make the folder " + made.string() + ": " + std::strerror(errno);
            return false;
        }
    }
    return true;
}

// A new database file is made private to the user before the engine opens it: SQLite gives
// its journal files (-wal, -shm, -journal) the mode of the database file.
bool MakePrivateFile(const fs::path& path, std::string* error) {
    const int fd = ::open(path.c_str(), O_CREAT | O_RDWR | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        *error = "Cannot make the database " + path.string() + ": " + std::strerror(errno);
        return false;
    }
    const bool ok = ::fchmod(fd, 0600) == 0;
    const int saved = errno;
    ::close(fd);
    if (!ok)
        *error = "Cannot make the database " + path.string() + " private: " + std::strerror(saved);
    return ok;
}

// What is wrong with an existing database file before the engine opens it: an error when
// the program could not write it (found at start, not at the first save), a warning for
// each of its files that other users of the machine may read or write.
void CheckExistingDatabase(const fs::path& path, std::string* error,
                           std::vector<std::string>& warnings) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return;  // the engine says why it cannot open it
    if ((st.st_mode & S_IWUSR) == 0 || ::access(path.c_str(), W_OK) != 0) {
        *error = "The database " + path.string() +
                 " cannot be written: the file is read-only (mode " + ModeText(st.st_mode) +
                 "). Make it writable, or choose another database with --database.";
        return;
    }
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        *error = "The database " + path.string() + " cannot be written: its folder " +
                 folder.string() + " does not let the program make the database's journal.";
        return;
    }
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        const std::string file = path.string() + suffix;
        struct stat fst {};
        if (::stat(file.c_str(), &fst) != 0) continue;
        if ((fst.st_mode & (S_IRWXG | S_IRWXO)) != 0)
            warnings.push_back(
                "The database file " + file + " can be read by other users of this machine (mode " +
                ModeText(fst.st_mode) + "); chmod 600 " + file + " keeps it to you.");
    }
}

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
    options.logins = {access::kDemoSupervisor};
    options.head_office_logins = {access::kDemoClerk};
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
    // The per-user settings folder (the module's defaults, the lists' choices): said at start
    // when others could write into it.
    if (std::string warning = SettingsFolderWarning(); !warning.empty())
        result.warnings.push_back(std::move(warning));
    // 2. The windows in Indonesian: the translation table into the module's translator.
    if (settings.language == Language::Indonesian) frame::TelbuTranslator();
    // 3. The suite's routines; the exception log names the session's login.
    db::RegisterSuiteRoutines([] { return GLO.CURRENTLOGIN.str(); });
    db::RegisterTypeRoutines();
    db::RegisterCashRoutines();
    db::RegisterVoucherRoutines();
    db::RegisterReconciliationRoutines();
    db::RegisterBookRoutines();
    db::RegisterPeriodRoutines();
    db::RegisterSettlementRoutines();
    db::RegisterWizardRoutines();
    // The voucher lists open their header forms by name, and those their line forms.
    RegisterCashReceiptForm();
    RegisterBankReceiptForm();
    RegisterCashDisbursementForm();
    RegisterBankDisbursementForm();
    RegisterSystemGeneratedForm();
    RegisterReceiveCheckForm();
    RegisterReceiveCheck2Form();
    RegisterDepositWindows();
    RegisterIssueCheckForm();
    RegisterClearIssueWindows();
    RegisterReceiptLineForm();
    RegisterSingleEntryLineForm();
    RegisterCostCentreWindows();
    // The voucher forms open Invoices Paid, and the approval list its viewer, by name.
    RegisterAllocationWindows();
    // The surety bond windows the bank voucher lists open by name.
    db::RegisterBondRoutines();
    RegisterBondWindows();
    RegisterDisbursementLineForm();
    RegisterSettlementForm();
    RegisterSettlementLineForm();
    // The receivables and payables windows the partner pick lists' buttons open.
    partners::ProvidePartnerWindows();

    // 4. The database: its tables on every start, the demo company in a new one. The setting
    // names an SQLite file or a PostgreSQL server (a postgresql:// connection string).
    const db::DatabaseConfig config = db::DatabaseConfigFromSetting(settings.database.string());
    const bool server = config.engine == db::Engine::Postgres;
    // What the messages and the console show: never a password the string may hold.
    const std::string shown = server ? db::RedactConnectionString(config.conninfo) : config.path;
    result.database = shown;
    const std::filesystem::path& path = settings.database;
    // A new file is made private to the user; an existing one is checked before it is opened.
    bool is_new = !server && IsNewDatabase(path);
    if (!server) {
        std::string problem;
        if (is_new) {
            if (path.has_parent_path()) MakePrivateFolders(path.parent_path(), &problem);
            if (problem.empty()) MakePrivateFile(path, &problem);
        } else {
            CheckExistingDatabase(path, &problem, result.warnings);
        }
        if (!problem.empty()) {
            result.error = problem;
            return result;
        }
    }
    db::ConfigureDatabase(config);
    db::Status status;
    db::Connection* db = db::ThreadConnection(&status);
    if (db == nullptr) {
        result.error = "Cannot open the database " + shown + ": " + status.message;
        return result;
    }
    status = db::CreateSchema(*db);
    if (status.ok() && server) {
        // On a server, a company is new while the suite's setup row is missing: the demo
        // company writes it in the same transaction as the rest, so a failed one leaves none.
        db::Rows rows;
        status = db->Query("SELECT count(*) FROM QYSETUP", {}, rows);
        is_new =
            status.ok() && !rows.rows.empty() && rows.rows[0][0] == db::SqlValue{std::int64_t{0}};
    }
    if (status.ok() && is_new) status = CreateDemoCompany(*db, result.demo_logins);
    if (!status.ok()) {
        result.error = "Cannot prepare the database " + shown + ": " + status.message;
        if (is_new && !server) RemoveDatabaseFiles(path);
        return result;
    }
    // 5. The program's version, which the about box shows, as the suite keeps it.
    if (bruma::GetConfig("VERSION", "G", "", "") != CB_VERSION &&
        bruma::SetConfig("VERSION", "G", "", CB_VERSION) != 0) {
        result.error = "Cannot record the program's version in " + shown + ".";
        return result;
    }
    // 6. Loan-history rows of windows that ended without closing on this workstation.
    cash::RemoveAbandonedHistorySessions();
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
