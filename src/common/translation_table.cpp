// Reading and writing the byte layout of the translation table. The reader never reads past
// the end it is given: a damaged table yields fewer pairs, never a crash.
#include "common/translation_table.h"

namespace cb::frame {
namespace {

// A forward cursor over the table's bytes. at_ never moves past the end, so the subtractions of
// at_ from the size cannot wrap around. A Count or Text that fails leaves at_ where it was.
class Reader {
  public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    bool Count(std::size_t& n) {
        if (bytes_.size() - at_ < 2) return false;
        // Low byte first: the bytes 0x2C 0x01 give 300.
        n = static_cast<std::size_t>(bytes_[at_]) |
            (static_cast<std::size_t>(bytes_[at_ + 1]) << 8);
        at_ += 2;
        return true;
    }
    bool Text(std::string& out) {
        if (at_ >= bytes_.size()) return false;
        std::size_t n = bytes_[at_];
        // The test above leaves at least the length byte, so the extra 1 cannot wrap. With 3 bytes
        // left and a length byte of 3, only 2 text bytes remain and the read is refused.
        if (bytes_.size() - at_ - 1 < n) return false;
        out.assign(reinterpret_cast<const char*>(bytes_.data() + at_ + 1), n);
        at_ += 1 + n;
        return true;
    }
    // When only the second text fails, p is half filled and at_ stands after the first, so the
    // callers drop the pair and stop.
    bool Pair(TranslationPair& p) { return Text(p.english) && Text(p.indonesian); }
    bool AtEnd() const { return at_ == bytes_.size(); }

  private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

void PutText(std::vector<std::uint8_t>& out, const std::string& text) {
    // The cast keeps the low eight bits: a text of 256 bytes would get length 0 and its bytes
    // would be read as further texts.
    out.push_back(static_cast<std::uint8_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}

}  // namespace

std::vector<TranslationPair> ReadTranslationPairs(std::span<const std::uint8_t> table,
                                                  bool* complete) {
    std::vector<TranslationPair> pairs;
    Reader reader(table);
    std::size_t count = 0;
    bool whole = reader.Count(count);
    // A count of 3 over two whole pairs returns those two with whole false; a table under two
    // bytes returns none.
    for (std::size_t i = 0; whole && i < count; ++i) {
        TranslationPair p;
        whole = reader.Pair(p);
        if (whole) pairs.push_back(std::move(p));
    }
    if (complete != nullptr) *complete = whole;
    return pairs;
}

std::vector<TranslationPair> ReadAllTranslationPairs(std::span<const std::uint8_t> table,
                                                     bool* complete) {
    std::vector<TranslationPair> pairs;
    Reader reader(table);
    std::size_t count = 0;
    bool whole = reader.Count(count);
    while (whole && !reader.AtEnd()) {
        TranslationPair p;
        whole = reader.Pair(p);
        if (whole) pairs.push_back(std::move(p));
    }
    // Ending exactly after a pair is not enough: a count of 5 with 4 pairs stored is still
    // incomplete.
    if (complete != nullptr) *complete = whole && pairs.size() >= count;
    return pairs;
}

std::vector<std::uint8_t> WriteTranslationTable(const std::vector<TranslationPair>& counted,
                                                const std::vector<TranslationPair>& uncounted) {
    std::vector<std::uint8_t> out;
    // Only the counted pairs enter the count, which is why they must also be written first.
    out.push_back(static_cast<std::uint8_t>(counted.size() & 0xFF));
    out.push_back(static_cast<std::uint8_t>((counted.size() >> 8) & 0xFF));
    for (const auto* part : {&counted, &uncounted}) {
        for (const TranslationPair& p : *part) {
            PutText(out, p.english);
            PutText(out, p.indonesian);
        }
    }
    return out;
}

}  // namespace cb::frame
