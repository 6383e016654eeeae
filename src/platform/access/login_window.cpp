// The login window the host shows before anything else. The password lives only in the
// window's entry (a password entry, drawn as dots) and one local, both wiped right after the
// check, whatever its outcome; nothing writes it anywhere.
#include <sodium.h>

#include <string>

#include "platform/access/access.h"
#include "platform/runtime/message.h"
#include "platform/runtime/window.h"

namespace cb::access {

namespace {

void Wipe(std::string& secret) {
    if (!secret.empty()) sodium_memzero(secret.data(), secret.size());
    secret.clear();
}

}  // namespace

bool LoginWindow() {
    std::string login;
    std::string password;
    WindowBindings bindings;
    bindings.Bind("LOC:Login", login, 12).Bind("LOC:Password", password, 64);
    auto w = Window::Open("ds_login", "DS$LOGIN", "ds_Login", bindings);
    bool accepted = false;
    while (w->Accept()) {
        if (w->Event() == kEventCloseWindow) {
            Wipe(password);
            continue;
        }
        if (w->Event() != kEventAccepted) continue;
        if (w->Field() == w->Number("?CANCEL")) {
            Wipe(password);
            w->Display("?LOC:Password");
            w->Close();
        } else if (w->Field() == w->Number("?OK")) {
            w->Update();
            const LoginResult result = Login(login, password);
            Wipe(password);
            w->Display("?LOC:Password");
            if (result == LoginResult::Accepted) {
                accepted = true;
                w->Close();
            } else {
                Message(result == LoginResult::Refused ? "The login or the password is wrong."
                                                       : "The user list cannot be read.",
                        "Login", Icon::Exclamation);
                w->Select("?LOC:Password");
            }
        }
    }
    Wipe(password);
    return accepted;
}

}  // namespace cb::access
