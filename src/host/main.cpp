// The suite's main program as far as the cash-and-bank module needs it: starts the module and
// the database (creating the demo company in a new one), serves the windows to a browser on
// 127.0.0.1 and runs one session (splash, login, context, menu). Ctrl+C, SIGTERM and SIGHUP
// end it cleanly.
#include <pthread.h>
#include <signal.h>

#include <cstdlib>
#include <exception>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/display_texts.h"
#include "host/menu.h"
#include "host/session.h"
#include "host/settings.h"
#include "host/startup.h"
#include "platform/access/demo_users.h"
#include "platform/display/browser.h"
#include "platform/runtime/display.h"
#include "platform/runtime/thread.h"

namespace {

void PrintLogins(const cb::host::StartResult& started) {
    if (started.demo_logins.empty()) {
        std::cout << "Log in as " << cb::access::kDemoSupervisor << " or " << cb::access::kDemoClerk
                  << " (their passwords were printed when this database was created).\n";
        return;
    }
    std::cout << "Demo logins (the passwords are shown this once and stored only as hashes):\n";
    for (const cb::access::DemoLogin& l : started.demo_logins) {
        std::cout << "  " << l.login << "  password " << l.password
                  << (l.level >= 3 ? "  (supervisor)" : "  (clerk)") << '\n';
    }
}

// The browser display is stopped once, by whichever comes first: the end of the session or a
// request to stop the program.
std::once_flag display_stopped;
void StopDisplay(cb::BrowserDisplay& browser) {
    std::call_once(display_stopped, [&] { browser.Stop(); });
}

// Ends the session when the program is asked to stop: stopping the browser display unwinds
// every window that waits for the user, and the module is stopped as on Exit. A second
// request ends the program at once.
void WatchSignals(sigset_t signals, std::shared_ptr<cb::BrowserDisplay> browser) {
    std::thread([signals, browser] {
        int signal = 0;
        if (sigwait(&signals, &signal) != 0) return;
        std::cout << "\nStopping...\n" << std::flush;
        StopDisplay(*browser);
        if (sigwait(&signals, &signal) == 0) std::_Exit(128 + signal);
    }).detach();
}

}  // namespace

int main(int argc, char** argv) {
    using namespace cb::host;
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::cout << "cashbank: the cash-and-bank module in a browser.\n" << SettingsUsage();
        return 0;
    }
    std::string error;
    auto settings = ReadHostSettings(
        args, [](const char* name) { return std::getenv(name); }, &error);
    if (!settings) {
        std::cerr << error << '\n' << SettingsUsage();
        return 2;
    }

    // Every thread started from here on inherits the blocked signals; one thread waits for them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGHUP);  // the terminal closed: stop as on Ctrl+C
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    // 1. The browser display first: a start that cannot serve (the port taken) ends before it
    // makes anything, so no new database exists whose demo passwords nobody was shown. Only
    // the splash and the login are shown before a login.
    cb::BrowserOptions browser_options;
    browser_options.port = settings->port;
    auto browser = std::make_shared<cb::BrowserDisplay>(browser_options);
    browser->AllowBeforeLogin(kSplashProcedure);
    browser->AllowBeforeLogin("ds_Login");
    if (!browser->Start(&error)) {
        std::cerr << "Cannot serve the windows: " << error << '\n';
        return 1;
    }

    // 2. The module and the database.
    StartResult started = StartHost(*settings);
    for (const std::string& warning : started.warnings) std::cerr << "Warning: " << warning << '\n';
    if (!started.ok) {
        std::cerr << started.error << '\n';
        browser->Stop();
        StopHost();
        return 1;
    }
    if (settings->language == Language::Indonesian) {
        browser->SetTexts(cb::host::ClientWords());
        browser->SetTranslate(&cb::host::ShownText);
    }
    cb::SetDisplay(browser);
    WatchSignals(signals, browser);

    std::cout << "Database: " << started.database.string()
              << (started.created ? " (new: demo company created)" : "") << '\n';
    PrintLogins(started);
    WipeDemoPasswords(started.demo_logins);
    std::cout << "Open this address in a browser on this machine:\n  " << browser->Address() << '\n'
              << "Press Ctrl+C to stop.\n"
              << std::flush;

    // 3. The session, then the way out: the module stopped and unloaded once.
    int code = 0;
    try {
        SessionOptions options;
        options.on_logged_in = [browser] { browser->SetLoggedIn(true); };
        // Stopping the display below tells the page that the program has ended.
        if (RunSession(options) == SessionEnd::MenuExited)
            std::cout << "The program has ended: the user chose Exit.\n" << std::flush;
    } catch (const cb::DisplayStopped&) {
        // Asked to stop: the windows have closed as the display unwound them.
    } catch (const std::exception& e) {
        std::cerr << "The program failed: " << e.what() << '\n';
        code = 1;
    }
    StopDisplay(*browser);
    try {
        cb::WaitForThreads();
    } catch (const cb::DisplayStopped&) {
    } catch (const std::exception& e) {
        std::cerr << "A window thread failed: " << e.what() << '\n';
        code = 1;
    }
    cb::SetDisplay(nullptr);
    StopHost();
    return code;
}
