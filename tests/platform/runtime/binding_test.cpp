// The resolver list: asked in the order resolvers were added, the first that knows a name wins.
#include "platform/runtime/binding.h"

#include <gtest/gtest.h>

namespace cb {
namespace {

// Checks that a name is looked up through the resolvers in turn, and that a write through the
// variable found converts its value. FixedVariable holds an integer and converts on Set, so text
// is stored as a number.
class FixedVariable : public Variable {
  public:
    ValueType Type() const override { return ValueType::Int; }
    Value Get() const override { return value; }
    void Set(const Value& v) override { value = ConvertTo(ValueType::Int, v); }
    Value value = std::int64_t{0};
};

TEST(BindingTest, ResolversAreAskedInOrder) {
    // Static, so the captureless lambdas can name them and the pointers handed out stay valid
    // after the test ends.
    static FixedVariable first, second;
    AddVariableResolver([](std::string_view name) -> Variable* {
        return name == "BindingTest:A" ? &first : nullptr;
    });
    AddVariableResolver([](std::string_view name) -> Variable* {
        return name == "BindingTest:A" || name == "BindingTest:B" ? &second : nullptr;
    });
    EXPECT_EQ(ResolveVariable("BindingTest:A"), &first);
    EXPECT_EQ(ResolveVariable("BindingTest:B"), &second);
    EXPECT_EQ(ResolveVariable("BindingTest:C"), nullptr);
    ResolveVariable("BindingTest:B")->Set(Value(std::string("41 apples")));
    EXPECT_EQ(second.Get(), Value(std::int64_t{41}));
}

}  // namespace
}  // namespace cb
