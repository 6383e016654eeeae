/*
 * Looks texts up in the module's translator and writes the results back over a window's title and
 * controls. With no translator loaded, a text comes back as given and the window is left
 * untouched.
 */
#include "host/window_texts.h"

#include "common/library.h"
#include "platform/bruma/translator.h"
#include "platform/runtime/window.h"

namespace cb::host {

std::string TranslateText(std::string_view text) {
    const bruma::TranslatorClass* translator = frame::Translator();
    return translator != nullptr ? translator->TranslateString(text) : std::string(text);
}

void TranslateWindowTexts(Window& window) {
    if (frame::Translator() == nullptr) return;
    window.SetTitle(TranslateText(window.Title()));
    for (const ControlState& c : window.State().controls) {
        // Empty texts are skipped, so they are neither looked up nor set.
        if (!c.text.empty()) window.SetText(c.number, TranslateText(c.text));
        if (!c.tip.empty()) window.SetTip(c.number, TranslateText(c.tip));
        if (!c.message.empty()) window.SetMessageText(c.number, TranslateText(c.message));
    }
}

}  // namespace cb::host
