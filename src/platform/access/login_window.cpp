// The login window the host shows before anything else. The password lives only in one
// local: the window's password entry hands typed text straight to it and keeps none in the
// window's state. The local is wiped right after the check, whatever its outcome, and on
// every way the window closes (Cancel, the close box, the display stopping under it);
// nothing writes it anywhere.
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

// Wipes the secret however the scope is left, an exception included.
struct WipeAtEnd {
    std::string& secret;
    ~WipeAtEnd() { Wipe(secret); }
};

}  // namespace

bool LoginWindow() {
    std::string login;
    std::string password;
    password.reserve(64);  // typed text fits without moving, so no copy is left behind unwiped
    WipeAtEnd wipe{password};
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
    return accepted;
}

}  // namespace cb::access
