// Reading the translation table and looking texts up. Windows are translated by the window
// manager (window_manager.cpp), which knows which of a window's texts a person reads.
#include "platform/bruma/translator.h"

#include <mutex>

namespace cb::bruma {

// Takes no lock here, because Kill locks the mutex itself and it is not recursive.
void TranslatorClass::Init() {
    Kill();
}

void TranslatorClass::Kill() {
    std::unique_lock lock(mutex_);
    pairs_.clear();
}

bool TranslatorClass::AddTranslation(std::span<const std::uint8_t> table) {
    if (table.size() < 2) return false;
    // Low byte first: bytes 2C 01 give 0x012C, so 300 pairs.
    const std::size_t items = table[0] | (static_cast<std::size_t>(table[1]) << 8);
    std::vector<std::pair<std::string, std::string>> pairs;
    pairs.reserve(items);
    std::size_t at = 2;
    // Reads one text at the shared position and moves past it; a length byte of 0 gives an empty
    // text.
    auto text = [&](std::string& out) {
        if (at >= table.size()) return false;
        const std::size_t n = table[at++];
        // After the increment the position is at most the table's size, so this subtraction cannot
        // wrap.
        if (table.size() - at < n) return false;
        out.assign(reinterpret_cast<const char*>(table.data() + at), n);
        at += n;
        return true;
    };
    for (std::size_t i = 0; i < items; ++i) {
        std::pair<std::string, std::string> p;
        // Pairs collect in a local list first, so a table cut short leaves the shared map
        // untouched.
        if (!text(p.first) || !text(p.second)) return false;
        pairs.push_back(std::move(p));
    }
    AddTranslation(pairs);
    return true;
}

void TranslatorClass::AddTranslation(
    const std::vector<std::pair<std::string, std::string>>& pairs) {
    std::unique_lock lock(mutex_);
    // emplace leaves an existing key alone, which makes the first translation win.
    for (const auto& [english, translated] : pairs) pairs_.emplace(english, translated);
}

void TranslatorClass::AddTranslation(std::string_view english, std::string_view translated) {
    std::unique_lock lock(mutex_);
    pairs_.emplace(std::string(english), std::string(translated));
}

bool TranslatorClass::Find(std::string_view text, std::string& out) const {
    if (text.empty()) return false;
    std::shared_lock lock(mutex_);
    auto it = pairs_.find(std::string(text));
    if (it == pairs_.end() || it->second.empty() || it->second == text) return false;
    // Copied while the lock is held, since Kill could otherwise destroy the entry during the read.
    out = it->second;
    return true;
}

std::string TranslatorClass::TranslateString(std::string_view text) const {
    std::string out;
    return Find(text, out) ? out : std::string(text);
}

std::size_t TranslatorClass::Count() const {
    std::shared_lock lock(mutex_);
    return pairs_.size();
}

}  // namespace cb::bruma
