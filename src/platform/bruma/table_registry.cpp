// The declarations by record prefix: registered at start, read by every list set-up.
#include "platform/bruma/table_registry.h"

#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/runtime/text.h"

namespace cb::bruma {

namespace {

struct Registry {
    std::mutex mutex;
    std::deque<DeclaredTable> tables;  // a deque: the entries never move once registered
    std::unordered_map<std::string, const DeclaredTable*> by_prefix;  // in capitals
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

}  // namespace

DeclaredTable::DeclaredTable(const TableDecl& (*decl)(), FileManager& (*file)(),
                             RelationManager& (*relation)())
    : decl_(decl), file_(file), relation_(relation) {
    const std::size_t count = decl_().keys.size();
    keys_.reserve(count);
    for (std::size_t i = 0; i < count; ++i) keys_.push_back(Key{decl_, static_cast<int>(i)});
}

const Key* DeclaredTable::FindKey(std::string_view name) const {
    const KeyDecl* found = decl().FindKey(name);
    if (found == nullptr) return nullptr;
    return &keys_[static_cast<std::size_t>(found - decl().keys.data())];
}

void RegisterDeclaredTable(const TableDecl& (*decl)(), FileManager& (*file)(),
                           RelationManager& (*relation)()) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    // A prefix declared twice is refused by the table registry itself; the first one stays.
    const std::string prefix = Upper(decl().prefix);
    if (r.by_prefix.count(prefix) != 0) return;
    r.by_prefix.emplace(prefix, &r.tables.emplace_back(decl, file, relation));
}

const DeclaredTable* FindDeclared(std::string_view prefix) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    const auto found = r.by_prefix.find(Upper(prefix));
    return found == r.by_prefix.end() ? nullptr : found->second;
}

const Key* FindDeclaredKey(std::string_view qualified_name) {
    const std::size_t colon = qualified_name.find(':');
    if (colon == std::string_view::npos) return nullptr;
    const DeclaredTable* table = FindDeclared(qualified_name.substr(0, colon));
    return table != nullptr ? table->FindKey(qualified_name.substr(colon + 1)) : nullptr;
}

}  // namespace cb::bruma
