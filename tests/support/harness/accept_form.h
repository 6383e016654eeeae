// The locals of the test window resources/windows/test/accept_form.json, bound the way a
// procedure binds its own, and its one global GLO:Flag served through a variable resolver.
#pragma once

#include <string>

#include "memory_variable.h"
#include "platform/runtime/window.h"

namespace cb::test {

struct AcceptFormLocals {
    std::string name;    // LOC:Name, 10 characters
    Decimal amount;      // LOC:Amount
    std::string kind;    // LOC:Kind: the chosen radio's text
    std::string type;    // LOC:Type: the drop list's value
    std::string remark;  // LOC:Remark
    ListQueue rows;      // ?LIST

    WindowBindings Bindings() {
        WindowBindings b;
        b.Bind("LOC:Name", name, 10)
            .Bind("LOC:Amount", amount)
            .Bind("LOC:Kind", kind)
            .Bind("LOC:Type", type)
            .Bind("LOC:Remark", remark)
            .List("?LIST", rows);
        return b;
    }
};

// GLO:Flag, a whole number resolved through cb::ResolveVariable (registered on first use).
MemoryVariable& GloFlag();

inline std::unique_ptr<Window> OpenAcceptForm(AcceptFormLocals& locals,
                                              const char* procedure = "AcceptForm") {
    GloFlag();
    return Window::Open("test/accept_form", "", procedure, locals.Bindings());
}

inline ListRow Row(std::string a, std::string b) {
    return ListRow{{ListCell{std::move(a)}, ListCell{std::move(b)}}, {}};
}

}  // namespace cb::test
