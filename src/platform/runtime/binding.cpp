// The process-wide list of variable resolvers. Resolvers are added once at start-up (the data
// library, a procedure's locals) and asked in the order they were added; each one decides
// per thread what a name means, so the list itself holds no per-user state.
#include "platform/runtime/binding.h"

#include <memory>
#include <mutex>
#include <vector>

namespace cb {

namespace {

using ResolverList = std::vector<VariableResolver>;

// Replaced whole on every addition, so a reader holds a snapshot that never changes under it.
std::mutex resolvers_mutex;
std::shared_ptr<const ResolverList>& Resolvers() {
    static std::shared_ptr<const ResolverList> resolvers = std::make_shared<ResolverList>();
    return resolvers;
}

}  // namespace

void AddVariableResolver(VariableResolver resolver) {
    if (!resolver) return;
    std::lock_guard lock(resolvers_mutex);
    auto next = std::make_shared<ResolverList>(*Resolvers());
    next->push_back(std::move(resolver));
    Resolvers() = std::move(next);
}

// Names are matched case-insensitively by the resolvers themselves (they know their own
// spellings); this only walks the list. The walk runs on a snapshot, outside the lock, so a
// resolver may itself resolve a name or add a resolver.
Variable* ResolveVariable(std::string_view name) {
    std::shared_ptr<const ResolverList> resolvers;
    {
        std::lock_guard lock(resolvers_mutex);
        resolvers = Resolvers();
    }
    for (const auto& resolver : *resolvers) {
        if (Variable* v = resolver(name)) return v;
    }
    return nullptr;
}

}  // namespace cb
