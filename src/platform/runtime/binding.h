// Use variables: the named storage a window control is bound to (a record field such as
// "CAB:BankID", a global such as "GLO:DEFAULTBANK", or a local of a procedure). The window
// runtime reads and writes them only through this interface; the data library registers a
// resolver for record fields and globals, a procedure binds its locals itself.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/runtime/value.h"

namespace cb {

class Variable {
  public:
    virtual ~Variable() = default;
    virtual ValueType Type() const = 0;
    virtual int Size() const { return 0; }  // characters of a text field, 0 when not fixed
    virtual Value Get() const = 0;
    virtual void Set(const Value& v) = 0;  // converts to Type(); text is clipped to Size()
};

// Finds the variable of a name ("CAB:BankID", "GLO:CURRENTLOGIN"), case-insensitively, for
// the calling thread; nullptr when no resolver knows it.
using VariableResolver = std::function<Variable*(std::string_view name)>;
void AddVariableResolver(VariableResolver resolver);
Variable* ResolveVariable(std::string_view name);

}  // namespace cb
