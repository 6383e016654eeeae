// Settings over QYCONFIG and QYPRESERVED through the calling thread's connection, with bound
// parameters; the window bookkeeping counters.
#include "platform/bruma/settings.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <optional>

#include "platform/bruma/tables/config.h"
#include "platform/db/connection.h"
#include "platform/runtime/text.h"

namespace cb::bruma {
namespace {

// Keys are stored as their Text fields hold them: without trailing blanks.
template <int N>
std::string Field(std::string_view v) {
    return Text<N>(v).str();
}

// Whether the text fits a field of N characters as the field keeps it (trailing blanks of a
// padded field do not count): what does not fit is refused, never cut, so a cut key can
// never reach another key's row and a value is never stored shorter than it was given.
template <int N>
bool Fits(std::string_view v, bool padded = true) {
    if (padded) v = Clip(v);
    return TextLength(v) <= static_cast<std::size_t>(N);
}

std::string ReadOne(const char* sql, std::vector<db::SqlValue> params,
                    std::string_view default_value) {
    db::Connection* db = db::ThreadConnection();
    if (db == nullptr) return std::string(default_value);
    db::Rows rows;
    if (!db->Query(sql, params, rows, 1).ok() || rows.rows.empty())
        return std::string(default_value);
    const db::SqlValue& v = rows.rows.front().front();
    if (std::holds_alternative<std::monostate>(v)) return std::string(default_value);
    return detail::SqlValueText(v);
}

// A setting as this thread read it last, with the change stamp it was read at: windows ask the
// same few settings at each opening (the amount picture's), and while the connection's stamp
// holds nothing can have changed them (QYCONFIG is one of the server's stamped tables); the
// row read last, or its absence, answers. A failed read is not kept.
struct KeptSetting {
    std::string key, type, scope;
    std::optional<std::string> value;  // nullopt: no row, or no value in it
    std::uint64_t stamp = 0;
};
thread_local std::vector<KeptSetting> kept_settings;
constexpr std::size_t kKeptSettings = 32;

thread_local std::string last_write_error;

int Write(const char* sql, std::vector<db::SqlValue> params) {
    db::Status status;
    db::Connection* db = db::ThreadConnection(&status);
    if (db != nullptr) status = db->Exec(sql, params);
    last_write_error = status.message;
    return status.code;
}

int Refuse(std::string message) {
    last_write_error = std::move(message);
    return db::kDriverError;
}

std::mutex bookkeeping_mutex;
WindowBookkeeping bookkeeping;

// One window opening (non-0) or closing; a count never goes below 0.
void CountWindow(int& count, int opening) {
    std::lock_guard lock(bookkeeping_mutex);
    if (opening != 0) {
        ++count;
    } else if (count > 0) {
        --count;
    }
}

}  // namespace

std::string GetConfig(std::string_view key, std::string_view type, std::string_view scope,
                      std::string_view default_value) {
    if (!Fits<60>(key) || !Fits<1>(type) || !Fits<1>(scope)) return std::string(default_value);
    db::Connection* db = db::ThreadConnection();
    if (db == nullptr) return std::string(default_value);
    const std::uint64_t stamp = db->ChangeStamp();  // taken before the read it answers for
    for (const KeptSetting& k : kept_settings) {
        if (k.stamp == stamp && k.key == key && k.type == type && k.scope == scope)
            return k.value ? *k.value : std::string(default_value);
    }
    const std::vector<db::SqlValue> params = {Field<60>(key), Field<1>(type), Field<1>(scope)};
    db::Rows rows;
    if (!db->Query("SELECT \"Value\" FROM \"QYCONFIG\" WHERE \"ConfigKey\" = ?1 AND "
                   "\"ConfigType\" = ?2 AND \"Scope\" = ?3",
                   params, rows, 1)
             .ok())
        return std::string(default_value);
    std::optional<std::string> value;
    if (!rows.rows.empty() && !std::holds_alternative<std::monostate>(rows.rows.front().front()))
        value = detail::SqlValueText(rows.rows.front().front());
    // What was kept at another stamp can never answer again.
    std::erase_if(kept_settings, [stamp](const KeptSetting& k) { return k.stamp != stamp; });
    if (kept_settings.size() >= kKeptSettings) kept_settings.erase(kept_settings.begin());
    kept_settings.push_back(
        {std::string(key), std::string(type), std::string(scope), value, stamp});
    return value ? *value : std::string(default_value);
}

int SetConfig(std::string_view key, std::string_view type, std::string_view scope,
              std::string_view value) {
    if (!Fits<60>(key) || !Fits<1>(type) || !Fits<1>(scope)) {
        return Refuse("the setting's key " + std::string(key) +
                      " is longer than the settings store holds");
    }
    if (!Fits<254>(value, false)) {
        return Refuse("the value of the setting " + std::string(key) +
                      " is longer than the 254 characters the settings store holds");
    }
    return Write(
        "INSERT INTO \"QYCONFIG\" (\"ConfigKey\", \"ConfigType\", \"Scope\", \"Value\") VALUES "
        "(?1, ?2, ?3, ?4) "
        "ON CONFLICT (\"ConfigKey\", \"ConfigType\", \"Scope\") DO UPDATE SET \"Value\" = "
        "excluded.\"Value\"",
        {Field<60>(key), Field<1>(type), Field<1>(scope), CString<254>(value).str()});
}

std::string GetPreserved(std::string_view module, std::string_view login, std::string_view key,
                         std::string_view default_value, std::string_view section) {
    if (!Fits<10>(module) || !Fits<20>(login) || !Fits<40>(section) || !Fits<60>(key)) {
        return std::string(default_value);
    }
    return ReadOne(
        "SELECT \"Value\" FROM \"QYPRESERVED\" WHERE \"Module\" = ?1 AND \"LoginID\" = ?2 AND "
        "\"Section\" = ?3 "
        "AND \"EntryKey\" = ?4",
        {Field<10>(module), Field<20>(login), Field<40>(section), Field<60>(key)}, default_value);
}

int SetPreserved(std::string_view module, std::string_view login, std::string_view key,
                 std::string_view value, std::string_view section) {
    if (!Fits<10>(module) || !Fits<20>(login) || !Fits<40>(section) || !Fits<60>(key)) {
        return Refuse("the preserved value's key " + std::string(key) +
                      " is longer than the store holds");
    }
    if (!Fits<254>(value, false)) {
        return Refuse("the preserved value " + std::string(key) +
                      " is longer than the 254 characters the store holds");
    }
    return Write(
        "INSERT INTO \"QYPRESERVED\" (\"Module\", \"LoginID\", \"Section\", \"EntryKey\", "
        "\"Value\") "
        "VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT (\"Module\", \"LoginID\", \"Section\", "
        "\"EntryKey\") "
        "DO UPDATE SET \"Value\" = excluded.\"Value\"",
        {Field<10>(module), Field<20>(login), Field<40>(section), Field<60>(key),
         CString<254>(value).str()});
}

const std::string& LastSettingsError() {
    return last_write_error;
}

void SetCountWindow(int opening) {
    CountWindow(bookkeeping.count_window, opening);
}

void SetCountWindow2(int opening) {
    CountWindow(bookkeeping.count_window2, opening);
}

void SetCountPendApproval(int opening) {
    CountWindow(bookkeeping.count_pend_approval, opening);
}

void MyAccesSecurity(int mode, std::string_view rights_name) {
    std::lock_guard lock(bookkeeping_mutex);
    if (mode == 1) {
        bookkeeping.secured.emplace_back(rights_name);
    } else if (mode == 2) {
        auto it = std::find(bookkeeping.secured.rbegin(), bookkeeping.secured.rend(), rights_name);
        if (it != bookkeeping.secured.rend()) bookkeeping.secured.erase(std::next(it).base());
    }
}

WindowBookkeeping CurrentWindowBookkeeping() {
    std::lock_guard lock(bookkeeping_mutex);
    return bookkeeping;
}

void ResetWindowBookkeeping() {
    std::lock_guard lock(bookkeeping_mutex);
    bookkeeping = WindowBookkeeping{};
}

}  // namespace cb::bruma
