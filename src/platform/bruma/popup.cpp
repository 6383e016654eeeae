// Popup items and their translation.
#include "platform/bruma/popup.h"

#include "platform/bruma/translator.h"
#include "platform/runtime/message.h"

namespace cb::bruma {

void PopupClass::Init(TranslatorClass* translator) {
    translator_ = translator;
    items_.clear();
    english_.clear();
}

// Retranslates from the texts as added, not from those shown, so a second translator never
// receives the first one's output.
void PopupClass::AddTranslator(TranslatorClass& translator) {
    translator_ = &translator;
    for (std::size_t i = 0; i < items_.size(); ++i)
        items_[i].text = translator.TranslateString(english_[i]);
}

void PopupClass::AddItem(std::string_view text, std::string_view name) {
    std::string key(name);
    // The default name comes from the untranslated text, so callers can compare Ask's result in
    // any language: "&Edit" gives "Edit".
    if (key.empty()) {
        for (char c : text)
            if (c != '&') key += c;
    }
    english_.emplace_back(text);
    items_.push_back(
        Item{key, translator_ != nullptr ? translator_->TranslateString(text) : std::string(text)});
}

std::string PopupClass::Ask() {
    std::vector<std::string> texts;
    for (const Item& item : items_) texts.push_back(item.text);
    const int chosen = cb::PopupMenu(texts);
    // The menu's choice counts from 1, so 2 returns items_[1].name; zero or below returns "".
    return chosen > 0 ? items_[static_cast<std::size_t>(chosen - 1)].name : std::string();
}

}  // namespace cb::bruma
