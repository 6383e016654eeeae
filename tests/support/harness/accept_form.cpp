/*
 * Keeps one integer flag for the whole process and makes it resolvable by name from the first call
 * on, registering it once.
 */
#include "accept_form.h"

#include <mutex>

#include "platform/runtime/window_description.h"

namespace cb::test {

MemoryVariable& GloFlag() {
    static MemoryVariable flag(ValueType::Int);
    static std::once_flag registered;
    std::call_once(registered, [] {
        AddVariableResolver([](std::string_view name) -> Variable* {
            return SameControlName(name, "GLO:Flag") ? &flag : nullptr;
        });
    });
    return flag;
}

}  // namespace cb::test
