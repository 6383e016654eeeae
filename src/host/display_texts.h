// What the browser display shows in Indonesian: the module's translation table first, then the
// project's own pairs for the texts the table does not hold (the host's windows, the
// display's own words, the boxes the runtime and the windows ask). docs/translation.md lists
// the own pairs.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace cb::host {

// The text as the display shows it once the translation is loaded (as it is before): its pair
// in the translation table, else the project's own pair; for a caption with an accelerator
// mark ("&Process") with neither, the same for its text without the mark; else the text.
std::string ShownText(std::string_view text);

// The display's own words (box buttons, "Working..."), by the keys of BrowserDisplay::SetTexts.
std::map<std::string, std::string> ClientWords();

}  // namespace cb::host
