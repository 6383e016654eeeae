// The host's windows speak the module's language: once TELBUTRANSLATOR has loaded the
// translation table, their texts are shown by their pairs, as the module's windows are.
// Texts without a pair (most of the host's own) stay English.
#pragma once

#include <string>
#include <string_view>

namespace cb {
class Window;
}

namespace cb::host {

// The text by the module's translator, or the text itself.
std::string TranslateText(std::string_view text);
// The window's title and every control's caption, prompt, tip and status text.
void TranslateWindowTexts(Window& window);

}  // namespace cb::host
