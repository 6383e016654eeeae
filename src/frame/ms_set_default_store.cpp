// The defaults' keys, written once, and the reading and writing of the two stores.
#include "frame/ms_set_default_store.h"

#include <array>
#include <stdexcept>

#include "platform/bruma/globals.h"
#include "platform/bruma/settings.h"
#include "platform/db/connection.h"
#include "platform/runtime/binding.h"
#include "platform/runtime/ini.h"
#include "platform/runtime/value.h"

namespace cb::frame {

namespace {

constexpr std::array<ModuleDefault, 27> kDefaults{{
    {"Glo:CACurrentXRPeriod", "GLO:CACURRENTXRPERIOD"},
    {"Glo:DefaultContraAccList", "GLO:DEFAULTCONTRAACCLIST"},
    {"Glo:DefaultProjectID", "GLO:DEFAULTPROJECTID"},  // kept as read: no window edits it
    {"Glo:DefaultBank", "GLO:DEFAULTBANK"},
    {"Glo:CANotCopy", "GLO:CANOTCOPY"},
    {"Glo:CACopyAllocation", "GLO:CACOPYALLOCATION"},
    {"Glo:CAImmediateApprove", "GLO:CAIMMEDIATEAPPROVE"},
    {"Glo:ReceiveCheck", "GLO:RECEIVECHECK"},
    {"Glo:ListID1", "GLO:LISTID1"},
    {"Glo:ListID2", "GLO:LISTID2"},
    {"Glo:ListID3", "GLO:LISTID3"},
    {"Glo:ListID4", "GLO:LISTID4"},
    {"Glo:ListID5", "GLO:LISTID5"},
    {"Glo:ListID6", "GLO:LISTID6"},
    {"Glo:ListID7", "GLO:LISTID7"},
    {"Glo:ListID8", "GLO:LISTID8"},
    {"Glo:ListID9", "GLO:LISTID9"},
    {"Glo:ListID10", "GLO:LISTID10"},
    {"CA:SingleEntity1", "CA:SingleEntity1"},
    {"CA:SingleEntity2", "CA:SingleEntity2"},
    {"CA:SingleEntity3", "CA:SingleEntity3"},
    {"CA:SingleEntity4", "CA:SingleEntity4"},
    {"CA:SingleEntity5", "CA:SingleEntity5"},
    {"CA:SingleEntity6", "CA:SingleEntity6"},
    {"CA:SingleEntity7", "CA:SingleEntity7"},
    {"CA:SingleEntity8", "CA:SingleEntity8"},
    {"CA:SingleEntity9", "CA:SingleEntity9"},
}};
constexpr std::size_t kGeneral = 8;   // the general values come first
constexpr std::size_t kListIDs = 10;  // then the list IDs

constexpr std::string_view kModule = "CA";
constexpr std::string_view kSection = "Preserved";
constexpr std::string_view kReadFile = ".\\ca.ini";
constexpr std::string_view kWriteFile = ".\\CA.INI";

cb::Variable& Global(std::string_view name) {
    cb::Variable* v = cb::ResolveVariable(name);
    // The table above names only declared globals; a miss is a defect of this file.
    if (v == nullptr) throw std::logic_error("unknown global " + std::string(name));
    return *v;
}

std::string Login() {
    return GLO.CURRENTLOGIN.str();
}

}  // namespace

std::span<const ModuleDefault> ModuleDefaults() {
    return kDefaults;
}

std::vector<ModuleDefault> OldWindowDefaults() {
    std::vector<ModuleDefault> out(kDefaults.begin(), kDefaults.begin() + kGeneral);
    out.insert(out.end(), kDefaults.begin() + kGeneral + kListIDs, kDefaults.end());
    out.insert(out.end(), kDefaults.begin() + kGeneral, kDefaults.begin() + kGeneral + 4);
    return out;
}

bool UserLimited() {
    return cb::TextToInt(bruma::GetConfig("ZUV_UserLimited", "G", "G", "0")) == 1;
}

std::string StoredText(std::string_view global) {
    return cb::ToText(Global(global).Get());
}

void ReadDefaults(std::span<const ModuleDefault> defaults, MissingDefault missing,
                  bool per_user_only) {
    const bool per_user = UserLimited();
    if (per_user_only && !per_user) return;
    for (const ModuleDefault& d : defaults) {
        cb::Variable& global = Global(d.global);
        const std::string fallback = missing == MissingDefault::Zero ? "0" : StoredText(d.global);
        const std::string text =
            per_user ? bruma::GetPreserved(kModule, Login(), d.key, fallback, kSection)
                     : cb::GetIniEntry(kReadFile, kSection, d.key, fallback);
        global.Set(text);  // the global's type decides: a number that is no number reads 0
    }
}

void ReadSessionDefaults() {
    static constexpr std::array<ModuleDefault, 1> kSession{
        {{"Glo:CACopyAllocation", "GLO:CACOPYALLOCATION"}}};
    ReadDefaults(kSession, MissingDefault::Zero);
}

bool WriteDefaults(std::span<const ModuleDefault> defaults, bool per_user_only) {
    const bool per_user = UserLimited();
    if (per_user_only && !per_user) return true;
    // All the values or none: one transaction for the per-user store, one replacement of the
    // settings file, so a failure or a crash part way never leaves half the new values.
    if (per_user) {
        db::Connection* db = db::ThreadConnection();
        if (db == nullptr) return false;
        db::TransactionGuard guard(*db);
        if (!guard.begin_status().ok()) return false;
        for (const ModuleDefault& d : defaults) {
            if (bruma::SetPreserved(kModule, Login(), d.key, StoredText(d.global), kSection) != 0)
                return false;
        }
        return guard.Commit().ok();
    }
    std::vector<std::pair<std::string, std::string>> entries;
    for (const ModuleDefault& d : defaults)
        entries.emplace_back(std::string(d.key), StoredText(d.global));
    return cb::PutIniEntries(kWriteFile, kSection, entries);
}

}  // namespace cb::frame
