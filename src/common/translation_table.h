// The module's translation table as the library carries it: a little-endian 16-bit count of
// the pairs to use, then the pairs, each an English and an Indonesian text, each text one
// length byte (0..255) and that many 7-bit ASCII bytes. Pairs beyond the count are stored
// but never read. The built table comes from resources/translation.txt (docs/translation.md).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace cb::frame {

struct TranslationPair {
    std::string english;
    std::string indonesian;  // empty: the English text stays as it is
    friend bool operator==(const TranslationPair&, const TranslationPair&) = default;
};

// The pairs the table's count names, in table order. A table cut short gives the pairs that
// are whole and sets *complete to false (true otherwise).
std::vector<TranslationPair> ReadTranslationPairs(std::span<const std::uint8_t> table,
                                                  bool* complete = nullptr);

// Every pair stored, counted or not: what the build checks the layout against.
std::vector<TranslationPair> ReadAllTranslationPairs(std::span<const std::uint8_t> table,
                                                     bool* complete = nullptr);

// The bytes of the layout for `counted` pairs followed by `uncounted` ones. Texts must be at
// most 255 bytes and there may be at most 65535 counted pairs (the caller checks both).
std::vector<std::uint8_t> WriteTranslationTable(const std::vector<TranslationPair>& counted,
                                                const std::vector<TranslationPair>& uncounted);

// The table built into the library (generated at build time from resources/translation.txt).
std::span<const std::uint8_t> TranslationTable();

}  // namespace cb::frame
