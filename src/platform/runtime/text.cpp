// Fixed-length text helpers. Only ASCII letters change case: the stored data is byte text and
// an identifier's case rules must not depend on the workstation's locale.
#include "platform/runtime/text.h"

#include <algorithm>

namespace cb {

namespace {

char UpperChar(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The shorter text reads as if extended with blanks, so "ab" equals "ab  ", while "ab\t" sorts
// before "ab" because a tab is below a blank.
template <class Map>
int ComparePadded(std::string_view a, std::string_view b, Map map) {
    const std::size_t n = std::max(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        // Compared as unsigned so bytes from 0x80 up sort after ASCII even where char is signed.
        const auto ca = static_cast<unsigned char>(map(i < a.size() ? a[i] : ' '));
        const auto cb = static_cast<unsigned char>(map(i < b.size() ? b[i] : ' '));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    return 0;
}

}  // namespace

std::string Fixed(std::string_view text, int size) {
    if (size <= 0) return std::string();
    const auto n = static_cast<std::size_t>(size);
    std::string out(text.substr(0, n));
    if (text.size() > n) {
        // text[out.size()] is the first byte cut off; while it is a UTF-8 continuation byte, the
        // cut splits a character. "aé" (61 C3 A9) at size 2 drops C3 and becomes "a" plus a blank.
        while (!out.empty() && (static_cast<unsigned char>(text[out.size()]) & 0xC0) == 0x80) {
            out.pop_back();
        }
    }
    out.resize(n, ' ');
    return out;
}

// The result views the caller's storage and must not outlive it.
std::string_view Clip(std::string_view text) {
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

std::string ClipCopy(std::string_view text) {
    return std::string(Clip(text));
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    return Clip(text);
}

std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = UpperChar(c);
    return out;
}

bool TextEquals(std::string_view a, std::string_view b) {
    return Clip(a) == Clip(b);
}

int TextCompare(std::string_view a, std::string_view b) {
    return ComparePadded(a, b, [](char c) { return c; });
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return CompareIgnoreCase(a, b) == 0;
}

// Letters fold to upper case, so "_" (0x5F) sorts after every letter.
int CompareIgnoreCase(std::string_view a, std::string_view b) {
    return ComparePadded(a, b, UpperChar);
}

// The size check makes trailing blanks count: "AB" and "AB " differ here, though CompareIgnoreCase
// gives 0.
bool NameEquals(std::string_view a, std::string_view b) {
    return a.size() == b.size() && CompareIgnoreCase(a, b) == 0;
}

}  // namespace cb
