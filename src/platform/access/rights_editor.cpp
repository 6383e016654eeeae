// ds_SetAccess: the rights editor for one rights name. It lists the users; the right names of
// the window's rights list are its check boxes, showing the chosen user's mask. Only a
// supervisor may open it (a clerk gets a refusal rather than a read-only view: the rights of
// other users are none of a clerk's business), and the level is asked again before saving.
// Bits of slots the list leaves empty are kept as stored, since windows that share a rights
// name may name different slots. All changed masks are written together or not at all.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/access/access.h"
#include "platform/access/access_internal.h"
#include "platform/runtime/message.h"
#include "platform/runtime/window.h"

namespace cb::access {

namespace {

constexpr int kSlots = 32;
constexpr const char* kTitle = "Access Rights";

std::array<std::string, kSlots> SplitSlots(std::string_view list) {
    std::array<std::string, kSlots> slots;
    std::size_t start = 0;
    for (int slot = 0; slot < kSlots; ++slot) {
        const std::size_t bar = list.find('|', start);
        slots[static_cast<std::size_t>(slot)] = std::string(list.substr(start, bar - start));
        if (bar == std::string_view::npos) break;
        start = bar + 1;
    }
    return slots;
}

struct UserMask {
    std::string login;
    std::uint32_t stored = 0;
    std::uint32_t mask = 0;
};

void Refuse(std::string_view text) {
    Message(text, kTitle, Icon::Exclamation);
}

db::Status SaveMasks(db::Connection& db, std::string_view rights_name,
                     const std::vector<UserMask>& users) {
    db::TransactionGuard guard(db);
    if (!guard.begin_status().ok()) return guard.begin_status();
    for (const UserMask& u : users) {
        if (u.mask == u.stored) continue;
        db::Status s = SetRights(db, rights_name, u.login, u.mask);
        if (!s.ok()) return s;
    }
    return guard.Commit();
}

}  // namespace

void RunRightsEditor(std::string_view rights_name, std::string_view rights_list) {
    // 1. Only a supervisor, and only with the library's data at hand.
    if (ds_CurrentLevel(AppNumQueue) != kSupervisorLevel) {
        Refuse("Only a supervisor may change access rights.");
        return;
    }
    db::Connection* db = LibraryConnection();
    db::Status status;
    std::optional<std::vector<SECUSERS_Record>> records;
    if (db != nullptr) records = ReadUsers(*db, &status);
    if (!records) {
        Message(status.message.empty() ? "The access rights cannot be read." : status.message,
                kTitle, Icon::Stop);
        return;
    }

    // 2. Each user's mask under the name, and the rows the list shows.
    std::vector<UserMask> users;
    ListQueue rows;
    for (const SECUSERS_Record& r : *records) {
        std::optional<std::uint32_t> mask = UserRights(*db, rights_name, r.LoginID.str(), &status);
        if (!mask) {
            Message(status.message, kTitle, Icon::Stop);
            return;
        }
        users.push_back({r.LoginID.str(), *mask, *mask});
        rows.push_back(
            ListRow{{{r.LoginID.str()}, {FullName(r)}, {std::to_string(r.UserLevel)}}, {}});
    }

    // 3. The window: one check box per named slot.
    const std::array<std::string, kSlots> slots = SplitSlots(rights_list);
    std::array<int, kSlots> checks{};
    WindowBindings bindings;
    for (int k = 0; k < kSlots; ++k)
        bindings.Bind("LOC:Right" + std::to_string(k + 1), checks[static_cast<std::size_t>(k)]);
    bindings.List("?USERS", rows);
    auto w = Window::Open("ds_rights", "DS$RIGHTS", "ds_SetAccess", bindings);
    w->SetTitle(std::string(kTitle) + ": " + std::string(rights_name));
    for (int k = 0; k < kSlots; ++k) {
        const std::string control = "?RIGHT" + std::to_string(k + 1);
        if (slots[static_cast<std::size_t>(k)].empty())
            w->Hide(control);
        else
            w->SetText(control, slots[static_cast<std::size_t>(k)]);
    }
    int current = 0;  // index into users of the user shown, -1 when none
    auto show = [&](int row) {
        current = row - 1;
        const std::uint32_t mask = current >= 0 ? users[static_cast<std::size_t>(current)].mask : 0;
        for (int k = 0; k < kSlots; ++k) checks[static_cast<std::size_t>(k)] = (mask >> k) & 1u;
        for (int k = 0; k < kSlots; ++k)
            if (current < 0) w->Disable("?RIGHT" + std::to_string(k + 1));
        w->Display();
    };
    w->Display();
    if (!users.empty()) w->SetSelected("?USERS", 1);
    show(users.empty() ? 0 : 1);

    // 4. The loop.
    while (w->Accept()) {
        const int field = w->Field();
        if (w->Event() == kEventNewSelection && field == w->Number("?USERS")) {
            show(w->Selected("?USERS"));
            continue;
        }
        if (w->Event() != kEventAccepted) continue;
        if (field == w->Number("?CANCEL")) {
            w->Close();
        } else if (field == w->Number("?OK")) {
            // The level may have changed while the editor was open.
            if (ds_CurrentLevel(AppNumQueue) != kSupervisorLevel) {
                Refuse("Only a supervisor may change access rights.");
                w->Close();
                continue;
            }
            db::Connection* save_db = LibraryConnection();
            db::Status s = save_db ? SaveMasks(*save_db, rights_name, users)
                                   : db::Status::Error("The access rights cannot be written.");
            if (s.ok())
                w->Close();
            else
                Message(s.message, kTitle, Icon::Stop);
        } else if (current >= 0) {
            for (int k = 0; k < kSlots; ++k) {
                if (field != w->Number("?RIGHT" + std::to_string(k + 1))) continue;
                w->Update(field);
                std::uint32_t& mask = users[static_cast<std::size_t>(current)].mask;
                const std::uint32_t bit = std::uint32_t{1} << k;
                mask = checks[static_cast<std::size_t>(k)] ? (mask | bit) : (mask & ~bit);
            }
        }
    }
}

}  // namespace cb::access

void ds_SetAccess(std::int32_t, std::string_view rights_name, std::string_view rights_list) {
    cb::access::RunRightsEditor(rights_name, rights_list);
}
