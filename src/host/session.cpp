#include "host/session.h"

#include "frame/ms_set_default_store.h"
#include "host/context_window.h"
#include "host/splash.h"
#include "platform/access/access.h"
#include "platform/bruma/globals.h"
#include "platform/db/quote.h"
#include "platform/db/routines.h"

namespace cb::host {

namespace {

// Whatever way the session ends, nobody stays logged in.
struct LogoutAtEnd {
    ~LogoutAtEnd() { access::Logout(); }
};

// Headers that an earlier run of this login wrote at insert priming and never completed still
// carry their temporary number: they are no vouchers, so they go before any window lists
// them. A failure leaves them to the next start (the lists never show such headers).
void RemoveUnfinishedVouchers(const std::string& login) {
    db::Connection* db = db::ThreadConnection();
    if (db == nullptr || !db::HasRoutine("CA_DeleteTemporaryVouchers")) return;
    db::RunOriginalSql(*db, "Select DBA.CA_DeleteTemporaryVouchers(" + db::SqlText(login) + ")",
                       nullptr);
}

}  // namespace

SessionEnd RunSession(const SessionOptions& options) {
    // 1. A clean start: no context left from anything before.
    bruma::ResetGlobals();
    GlobalRequest = 0;
    GlobalResponse = 0;
    LogoutAtEnd logout;

    // 2. The splash, on its own thread; it closes by itself once seen for its time, and the
    // login comes after it, never drawn over it.
    Splash splash(options.splash, options.splash_time);
    splash.WaitClosed();

    // 3. The login.
    if (!access::LoginWindow()) return SessionEnd::LoginCancelled;
    RemoveUnfinishedVouchers(GLO.CURRENTLOGIN.str());
    frame::ReadSessionDefaults();
    if (options.on_logged_in) options.on_logged_in();

    // 4. Site, entity and period.
    std::optional<ChosenContext> context = ContextWindow();
    if (!context) return SessionEnd::ContextCancelled;

    // 5. The menu: the host's main window.
    MenuWindow(DescribeContext(*context), options.menu,
               options.about != nullptr ? *options.about : AboutEntry());
    return SessionEnd::MenuExited;
}

}  // namespace cb::host
