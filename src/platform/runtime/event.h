// Event numbers delivered by the accept loop. Field events (below 0x200) belong to a control;
// window events (0x200 and up) to the window itself, with field 0. Handlers and the data
// library compare against these numbers, so they never change.
#pragma once

namespace cb {

enum EventCode : int {
    kEventNone = 0,
    // Field events.
    kEventAccepted = 1,        // the user completed a control (typed and left, pressed, chose)
    kEventNewSelection = 2,    // a list row or a sheet's tab was chosen
    kEventAlertKey = 15,       // an alerted key was pressed; KeyCode() tells which
    kEventRejected = 26,       // typed text does not fit the control's picture
    kEventHeaderPressed = 32,  // a list's column header was clicked; WindowState::HeaderColumn
    kEventSelected = 257,      // a control received the focus
    // Window events.
    kEventCloseWindow = 513,  // the window is asked to close (close box, Cancel, a handler)
    kEventCloseDown = 514,    // the program is ending
    kEventOpenWindow = 515,   // first event of every window
    kEventLoseFocus = 517,
    kEventGainFocus = 518,  // the window became the active one again
    kEventTimer = 523,
    kEventCompleted = 549,     // the accept-all pass went through every control
    kEventSized = 561,         // the window's size changed
    kEventListRefresh = 1023,  // a list is to fetch its rows again
};

constexpr bool IsWindowEvent(int event) {
    return event >= 0x200;
}

}  // namespace cb
