// A popup menu: items with a text and a name, their texts shown by the translator's pairs.
// Ask shows the menu on the display (cb::PopupMenu) and gives the chosen item's name, or ""
// when nothing was chosen; every action a popup carries is also on the window's buttons.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace cb::bruma {

class TranslatorClass;

class PopupClass {
  public:
    struct Item {
        std::string name;
        std::string text;  // as shown: translated
    };
    void Init(TranslatorClass* translator = nullptr);
    void Kill() { items_.clear(); }
    void AddTranslator(TranslatorClass& translator);  // translates the items held and later ones
    // Adds an item; the name defaults to the text without its "&" marks.
    void AddItem(std::string_view text, std::string_view name = {});
    std::string Ask();  // "" when nothing was chosen
    const std::vector<Item>& items() const { return items_; }

  private:
    TranslatorClass* translator_ = nullptr;
    std::vector<Item> items_;
    std::vector<std::string> english_;  // the texts as added
};

}  // namespace cb::bruma
