/*
 * Turns a window's event loop into lines of text, such as "Accepted" and a control's name, so that
 * a test can compare the order of events.
 */
#include "event_log.h"

namespace cb::test {

std::string EventName(int event) {
    switch (event) {
        case kEventAccepted:
            return "Accepted";
        case kEventNewSelection:
            return "NewSelection";
        case kEventAlertKey:
            return "AlertKey";
        case kEventRejected:
            return "Rejected";
        case kEventHeaderPressed:
            return "HeaderPressed";
        case kEventSelected:
            return "Selected";
        case kEventCloseWindow:
            return "CloseWindow";
        case kEventCloseDown:
            return "CloseDown";
        case kEventOpenWindow:
            return "OpenWindow";
        case kEventLoseFocus:
            return "LoseFocus";
        case kEventGainFocus:
            return "GainFocus";
        case kEventTimer:
            return "Timer";
        case kEventCompleted:
            return "Completed";
        case kEventSized:
            return "Sized";
        case kEventListRefresh:
            return "ListRefresh";
        default:
            // An unlisted event keeps its number, so 999 would read "Event999".
            return "Event" + std::to_string(event);
    }
}

std::string CurrentEventText(const Window& w) {
    std::string text = EventName(w.Event());
    // An event without a control gives its name alone; a control without a name appears by its
    // number.
    if (const ControlState* c = w.Control(w.Field()))
        text += " " + (c->name.empty() ? std::to_string(c->number) : c->name);
    return text;
}

std::vector<std::string> RunLoop(Window& w, const std::function<void(Window&)>& handle) {
    std::vector<std::string> log;
    while (w.Accept()) {
        // Logged before the handler runs, since the handler may change the window.
        log.push_back(CurrentEventText(w));
        // Calling an empty std::function would throw.
        if (handle) handle(w);
    }
    return log;
}

}  // namespace cb::test
