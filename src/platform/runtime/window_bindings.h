// The variables a procedure hands to its window when it opens it: its locals by the names its
// window description uses ("LOC:Description"), and the queues its lists show. Names the
// procedure does not bind are looked up through cb::ResolveVariable (record fields, globals).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/runtime/binding.h"
#include "platform/runtime/control.h"
#include "platform/runtime/value.h"

namespace cb {

class WindowBindings {
  public:
    // A variable of the procedure's own; it must outlive the window.
    WindowBindings& Bind(std::string name, Variable& variable);
    // Plain C++ locals, converted on the way in the way fields are. `size` clips a text
    // (0 = any length).
    WindowBindings& Bind(std::string name, std::string& text, int size = 0);
    WindowBindings& Bind(std::string name, std::int64_t& number);
    WindowBindings& Bind(std::string name, int& number);
    WindowBindings& Bind(std::string name, double& real);
    WindowBindings& Bind(std::string name, Decimal& amount);
    WindowBindings& Bind(std::string name, Date& date);
    WindowBindings& Bind(std::string name, Time& time);
    // The rows the list or drop list control `control` ("?LIST") shows.
    WindowBindings& List(std::string control, ListQueue& rows);

    // The variable bound under `name` (any case); nullptr when the procedure bound none.
    Variable* Find(std::string_view name) const;
    std::shared_ptr<Variable> FindShared(std::string_view name) const;
    ListQueue* FindList(std::string_view control) const;

  private:
    std::vector<std::pair<std::string, std::shared_ptr<Variable>>> variables_;
    std::vector<std::pair<std::string, ListQueue*>> lists_;
};

}  // namespace cb
