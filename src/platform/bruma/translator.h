// The translator: pairs of an English text and its translation, and the showing of a window's
// texts by those pairs. A text is translated only by a pair whose English side is exactly that
// text (case and blanks count: the table holds texts that differ only in them). When an
// English text has several pairs, the first added wins; a pair with an empty translation
// leaves the English text, so no caption ever goes blank. Texts without a pair stay English.
#pragma once

#include <cstddef>
#include <cstdint>
#include <shared_mutex>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace cb {
class Window;
}

namespace cb::bruma {

class TranslatorClass {
  public:
    void Init();  // empty: no pairs
    void Kill();  // drops the pairs

    // A translation table: ITEMS (2 bytes, little-endian), then ITEMS pairs, each text one
    // length byte followed by that many bytes; bytes after the counted pairs are not read.
    // False, with nothing added, when the table ends before ITEMS pairs.
    bool AddTranslation(std::span<const std::uint8_t> table);
    void AddTranslation(const std::vector<std::pair<std::string, std::string>>& pairs);
    void AddTranslation(std::string_view english, std::string_view translated);

    // The text by its pair, or the text itself.
    std::string TranslateString(std::string_view text) const;
    // True when a pair gives the text another text (out = it).
    bool Find(std::string_view text, std::string& out) const;
    std::size_t Count() const;  // distinct English texts held

  private:
    mutable std::shared_mutex mutex_;  // the host may add pairs while windows translate
    std::unordered_map<std::string, std::string> pairs_;
};

}  // namespace cb::bruma
