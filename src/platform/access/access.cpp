// The library's state (location, font, current user) and its storage. The current user is
// process-wide, as one host process serves one logged-in user; every question about rights
// or level answers from the database as it is then, so a change made in the rights editor,
// or by another workstation, counts from the next question on: the login's user row and
// rights are kept only while the connection's change stamp says nothing can have changed
// since they were read. Values reach SQL only as bound parameters.
#include "platform/access/access.h"

#include <cctype>
#include <mutex>

#include "platform/access/access_internal.h"
#include "platform/access/access_tables.h"
#include "platform/access/password.h"
#include "platform/bruma/globals.h"
#include "platform/db/quote.h"
#include "platform/runtime/message.h"
#include "platform/runtime/text.h"

namespace cb::access {

namespace {

struct LibraryState {
    std::mutex mutex;
    std::string location = kDataLocation;  // "" after ds_CloseTables
    FontSetting font;
    std::string current_login;  // "" = nobody
};

LibraryState& State() {
    static LibraryState state;
    return state;
}

std::string ColumnList(const bruma::TableDecl& decl) {
    std::string names;
    for (const bruma::ColumnDecl& c : decl.columns) {
        if (!names.empty()) names += ", ";
        names += db::SqlIdentifier(c.name);
    }
    return names;
}

std::string SelectSql(const bruma::TableDecl& decl, std::string_view where) {
    return "SELECT " + ColumnList(decl) + " FROM " + db::SqlIdentifier(decl.sql_table) + " " +
           std::string(where);
}

std::string InsertSql(const bruma::TableDecl& decl) {
    std::string marks;
    for (std::size_t i = 0; i < decl.columns.size(); ++i) marks += i == 0 ? "?" : ", ?";
    return "INSERT INTO " + db::SqlIdentifier(decl.sql_table) + " (" + ColumnList(decl) +
           ") VALUES (" + marks + ")";
}

db::Status NotFound(std::string_view login) {
    return db::Status::Error("no user " + std::string(login));
}

// The user's mask under the rights name: the name's row, else `default_mask`.
std::optional<std::uint32_t> ReadMask(db::Connection& db, std::string_view rights_name,
                                      std::string_view login, std::uint32_t default_mask,
                                      db::Status* status) {
    db::Rows rows;
    const db::SqlValue keys[] = {std::string(rights_name), std::string(login)};
    db::Status s =
        db.Query("SELECT \"Mask\" FROM \"SECRIGHTS\" WHERE \"RightsName\" = ? AND \"LoginID\" = ?",
                 keys, rows, 1);
    if (status) *status = s;
    if (!s.ok()) return std::nullopt;
    if (rows.rows.empty()) return default_mask;
    const db::SqlValue& v = rows.rows.front().front();
    const std::int64_t* mask = std::get_if<std::int64_t>(&v);
    return mask ? static_cast<std::uint32_t>(*mask) : 0u;
}

// What the calling thread's connection read of one login, and the change stamp it was read
// at: a window's opening asks the level, the name and the rights (each of which reads the
// user row) several times, and every user action asks the level again.
struct KeptLogin {
    std::uint64_t stamp = 0;  // 0: nothing kept
    std::string login;
    std::optional<SECUSERS_Record> user;
    std::vector<std::pair<std::string, std::uint32_t>> masks;  // rights name, mask
};
thread_local KeptLogin kept_login;

// The user row of `login` as the database holds it now (nullptr: none, or a failed read).
const SECUSERS_Record* KeptUser(db::Connection& db, const std::string& login) {
    KeptLogin& k = kept_login;
    // The stamp is taken before the read: a change landing in between moves the next one.
    const std::uint64_t stamp = db.ChangeStamp();
    if (k.stamp != stamp || k.login != login) {
        db::Status s;
        k.user = ReadUser(db, login, &s);
        k.masks.clear();
        k.login = login;
        k.stamp = s.ok() ? stamp : 0;
    }
    return k.user ? &*k.user : nullptr;
}

// The mask of the user KeptUser just gave, under one rights name (nullopt: a failed read).
std::optional<std::uint32_t> KeptMask(db::Connection& db, const SECUSERS_Record& user,
                                      std::string_view rights_name) {
    KeptLogin& k = kept_login;
    for (const auto& [name, mask] : k.masks) {
        if (name == rights_name) return mask;
    }
    std::optional<std::uint32_t> mask =
        ReadMask(db, rights_name, k.login, static_cast<std::uint32_t>(user.DefaultMask), nullptr);
    if (mask && k.stamp != 0) k.masks.emplace_back(std::string(rights_name), *mask);
    return mask;
}

}  // namespace

// --- Internal services (access_internal.h) ------------------------------------------------

bool HasLocation() {
    std::lock_guard lock(State().mutex);
    return cb::NameEquals(State().location, kDataLocation);
}

db::Connection* LibraryConnection() {
    if (!HasLocation()) return nullptr;
    return db::ThreadConnection();
}

std::optional<SECUSERS_Record> ReadUser(db::Connection& db, std::string_view login,
                                        db::Status* status) {
    const bruma::TableDecl& decl = SECUSERS_Record::Decl();
    db::Rows rows;
    const db::SqlValue key{std::string(login)};
    // Read on every user action of a list (the login's level): the text is built once.
    static const std::string sql = SelectSql(decl, "WHERE \"LoginID\" = ?");
    db::Status s = db.Query(sql, std::span(&key, 1), rows, 1);
    if (status) *status = s;
    if (!s.ok() || rows.rows.empty()) return std::nullopt;
    SECUSERS_Record user;
    bruma::WriteColumns(decl, &user, rows.rows.front());
    return user;
}

std::optional<std::vector<SECUSERS_Record>> ReadUsers(db::Connection& db, db::Status* status) {
    const bruma::TableDecl& decl = SECUSERS_Record::Decl();
    db::Rows rows;
    db::Status s = db.Query(SelectSql(decl, "ORDER BY \"LoginID\""), {}, rows);
    if (status) *status = s;
    if (!s.ok()) return std::nullopt;
    std::vector<SECUSERS_Record> users(rows.rows.size());
    for (std::size_t i = 0; i < rows.rows.size(); ++i)
        bruma::WriteColumns(decl, &users[i], rows.rows[i]);
    return users;
}

std::string FullName(const SECUSERS_Record& user) {
    std::string first = ClipCopy(user.FirstName.str());
    std::string last = ClipCopy(user.LastName.str());
    if (first.empty()) return last;
    if (last.empty()) return first;
    return first + " " + last;
}

// --- Administration ---------------------------------------------------------------------

std::optional<std::uint32_t> UserRights(db::Connection& db, std::string_view rights_name,
                                        std::string_view login, db::Status* status) {
    db::Status s;
    std::optional<SECUSERS_Record> user = ReadUser(db, login, &s);
    if (!user) {
        if (status) *status = s.ok() ? NotFound(login) : s;
        return std::nullopt;
    }
    return ReadMask(db, rights_name, login, static_cast<std::uint32_t>(user->DefaultMask), status);
}

db::Status AddUser(db::Connection& db, const NewUser& user, std::string_view password) {
    // 1. The login must survive storage unchanged: Text drops trailing blanks and clips.
    if (user.login.empty() || user.login.size() > 12 || user.login.front() == ' ' ||
        user.login.back() == ' ')
        return db::Status::Error("a login has 1 to 12 characters and no blank at either end");
    if (user.level < kDisabledLevel || user.level > kSupervisorLevel)
        return db::Status::Error("a level lies between -1 and 3");
    if (password.empty()) return db::Status::Error("a user needs a password");
    // 2. Only the hash is kept.
    std::optional<std::string> hash = HashPassword(password);
    if (!hash) return db::Status::Error("the password hash could not be made");
    SECUSERS_Record rec;
    rec.LoginID = user.login;
    rec.FirstName = user.first_name;
    rec.LastName = user.last_name;
    rec.UserLevel = static_cast<std::int16_t>(user.level);
    rec.PasswordHash = *hash;
    rec.DefaultMask = static_cast<std::int32_t>(user.default_mask);
    const bruma::TableDecl& decl = SECUSERS_Record::Decl();
    std::vector<db::SqlValue> values = bruma::ReadColumns(decl, &rec);
    return db.Exec(InsertSql(decl), values);
}

db::Status SetPassword(db::Connection& db, std::string_view login, std::string_view password) {
    if (password.empty()) return db::Status::Error("a user needs a password");
    std::optional<std::string> hash = HashPassword(password);
    if (!hash) return db::Status::Error("the password hash could not be made");
    const db::SqlValue params[] = {*hash, std::string(login)};
    db::Status s =
        db.Exec("UPDATE \"SECUSERS\" SET \"PasswordHash\" = ? WHERE \"LoginID\" = ?", params);
    if (s.ok() && db.Changes() == 0) return NotFound(login);
    return s;
}

db::Status SetLevel(db::Connection& db, std::string_view login, int level) {
    if (level < kDisabledLevel || level > kSupervisorLevel)
        return db::Status::Error("a level lies between -1 and 3");
    const db::SqlValue params[] = {std::int64_t{level}, std::string(login)};
    db::Status s =
        db.Exec("UPDATE \"SECUSERS\" SET \"UserLevel\" = ? WHERE \"LoginID\" = ?", params);
    if (s.ok() && db.Changes() == 0) return NotFound(login);
    return s;
}

db::Status SetRights(db::Connection& db, std::string_view rights_name, std::string_view login,
                     std::uint32_t mask) {
    if (rights_name.empty() || bruma::TextLength(rights_name) > 40)
        return db::Status::Error("a rights name has 1 to 40 characters");
    db::TransactionGuard guard(db);
    if (!guard.begin_status().ok()) return guard.begin_status();
    db::Status s;
    if (!ReadUser(db, login, &s)) return s.ok() ? NotFound(login) : s;
    const db::SqlValue keys[] = {std::string(rights_name), std::string(login)};
    s = db.Exec("DELETE FROM \"SECRIGHTS\" WHERE \"RightsName\" = ? AND \"LoginID\" = ?", keys);
    if (!s.ok()) return s;
    SECRIGHTS_Record rec;
    rec.RightsName = std::string(rights_name);
    rec.LoginID = std::string(login);
    rec.Mask = static_cast<std::int32_t>(mask);
    const bruma::TableDecl& decl = SECRIGHTS_Record::Decl();
    std::vector<db::SqlValue> values = bruma::ReadColumns(decl, &rec);
    s = db.Exec(InsertSql(decl), values);
    if (!s.ok()) return s;
    return guard.Commit();
}

// --- Login ------------------------------------------------------------------------------

LoginResult Login(std::string_view login, std::string_view password) {
    Logout();
    db::Connection* db = LibraryConnection();
    if (db == nullptr) return LoginResult::Failed;
    db::Status status;
    std::optional<SECUSERS_Record> user = ReadUser(*db, ClipCopy(login), &status);
    if (!status.ok()) return LoginResult::Failed;
    // An unknown login costs one verification too, so timing does not tell logins apart.
    if (!user) {
        VerifyAgainstNothing(password);
        return LoginResult::Refused;
    }
    if (!VerifyPassword(user->PasswordHash.str(), password)) return LoginResult::Refused;
    if (user->UserLevel == kDisabledLevel) return LoginResult::Refused;
    {
        std::lock_guard lock(State().mutex);
        State().current_login = ClipCopy(user->LoginID.str());
    }
    GLO.CURRENTLOGIN = user->LoginID.str();
    return LoginResult::Accepted;
}

void Logout() {
    {
        std::lock_guard lock(State().mutex);
        State().current_login.clear();
    }
    GLO.CURRENTLOGIN = "";
}

std::string CurrentLogin() {
    std::lock_guard lock(State().mutex);
    return State().current_login;
}

FontSetting DefaultFont() {
    std::lock_guard lock(State().mutex);
    return State().font;
}

}  // namespace cb::access

// --- The calls the module makes ---------------------------------------------------------

using namespace cb::access;

std::uint32_t ds_Allowed(std::int32_t, std::string_view rights_name) {
    const std::string login = CurrentLogin();
    cb::db::Connection* db = LibraryConnection();
    if (login.empty() || db == nullptr) return 0;
    // A disabled user keeps no rights, even in a window opened before the level changed.
    const SECUSERS_Record* user = KeptUser(*db, login);
    if (!user || user->UserLevel == kDisabledLevel) return 0;
    return KeptMask(*db, *user, rights_name).value_or(0);
}

void ds_SecwinMessage(std::string_view key) {
    if (key == "AccessRestricted") {
        cb::Message("You do not have access to this window.", "Access Restricted",
                    cb::Icon::Exclamation);
        return;
    }
    cb::Message(std::string(key), "Access Control", cb::Icon::Exclamation);
}

int ds_CurrentLevel(std::int32_t) {
    const std::string login = CurrentLogin();
    cb::db::Connection* db = LibraryConnection();
    if (login.empty() || db == nullptr) return 0;
    const SECUSERS_Record* user = KeptUser(*db, login);
    return user ? user->UserLevel : 0;
}

std::string ds_CurrentName(std::int32_t) {
    const std::string login = CurrentLogin();
    cb::db::Connection* db = LibraryConnection();
    if (login.empty() || db == nullptr) return {};
    const SECUSERS_Record* user = KeptUser(*db, login);
    return user ? FullName(*user) : std::string();
}

void ds_UsersEx(std::int32_t, std::vector<DsUserEntry>& queue) {
    queue.clear();
    cb::db::Connection* db = LibraryConnection();
    if (db == nullptr) return;
    std::optional<std::vector<SECUSERS_Record>> users = ReadUsers(*db, nullptr);
    if (!users) return;
    for (const SECUSERS_Record& u : *users)
        queue.push_back({u.FirstName.str(), u.LastName.str(), u.LoginID.str(), u.UserLevel});
}

void ds_SetPath(std::string_view location, std::string_view, std::string_view) {
    std::lock_guard lock(State().mutex);
    State().location = std::string(location);
}

void ds_SetDefaultFont(std::string_view name, int size, int weight, int, int) {
    std::lock_guard lock(State().mutex);
    State().font = FontSetting{std::string(name), size, weight};
}

void ds_CloseTables() {
    std::lock_guard lock(State().mutex);
    State().location.clear();
}
