// The splash window of a session. It runs on a thread of its own and takes no input: it
// ends by itself once a person has seen it for its time (on the browser display, from when
// the first browser is sent it), or at once when Ready() says the host's main window is.
// The session waits for it to end before the login opens, so the two never overlap.
//
// The splash procedure's window waits for "the user" like any window; while a Splash is
// alive, the process's display is wrapped so that this one window is answered with its close
// box when its time is up instead of asking the person (or the test script). Everything else
// passes through to the display underneath unchanged.
#pragma once

#include <chrono>
#include <memory>

#include "host/menu.h"

namespace cb::host {

class Splash {
  public:
    // Starts `procedure` (nullptr: shows nothing) and waits, briefly, until its window is
    // open, so that it is shown before the windows that follow it.
    Splash(MenuProcedure procedure, std::chrono::milliseconds show_for);
    // Ready(), waits for the splash window to close, and puts the display back.
    ~Splash();
    Splash(const Splash&) = delete;
    Splash& operator=(const Splash&) = delete;

    // The host's main window is ready: the splash closes now.
    void Ready();
    // Until the splash window has closed (at once when there is none). It closes once it
    // has been seen for its time, or when the display stops.
    void WaitClosed();

    struct State;

  private:
    std::shared_ptr<State> state_;
};

}  // namespace cb::host
