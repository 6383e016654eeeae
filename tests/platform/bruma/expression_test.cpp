// The expression evaluator: what it computes over constants, fields, globals and bound names,
// and what it refuses to read at all.
#include "platform/bruma/expression.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/bruma/globals.h"
#include "test_tables.h"

namespace cb::bruma {
namespace {

// Folds both outcomes into one string so that cases can be compared as plain text: the value as
// text, or the message after "error: " when no value came back.
std::string Eval(const std::string& text, const ExpressionNames& names = {}) {
    std::string error;
    auto v = EvaluateExpression(text, names, &error);
    return v ? ToText(*v) : "error: " + error;
}

TEST(Expression, ComputesOverConstantsFieldsGlobalsAndBoundNames) {
    ResetGlobals();
    GLO.CURRENTLOGIN = "ADMIN";
    GLO.CURRENTPERIOD = 5;
    TTB.Clear();
    TTB.BankID = "BCA";
    TTB.Balance = Decimal::Parse("1500.25");
    // The binding lasts as long as this object, so it has to stay in scope until the last case has
    // run.
    BoundName limit("LOC:Limit", Value(std::int64_t{100}));
    // Returning nullopt means the name is not known here, which leaves LOC:Limit to its binding
    // and the GLO and TTB names to their buffers.
    const ExpressionNames report = [](std::string_view name) -> std::optional<Value> {
        if (name == "RPT:From") return Value(std::int64_t{3});
        return std::nullopt;
    };
    struct Case {
        const char* text;
        const char* value;
    };
    // Comparisons and logic give 1 or 0. NOT applies to a whole comparison: with a period of 5,
    // NOT GLO:CURRENTPERIOD > 10 is NOT (5 > 10), hence 1, whereas (NOT 5) > 10 would give 0.
    // Unary minus binds tighter than plus, so -5 + 2 is -3 and not -7.
    const Case cases[] = {
        {"1 + 2 * 3", "7"},
        {"(1 + 2) * 3", "9"},
        {"-5 + 2", "-3"},
        {"10 / 4", "2.5"},
        {"7 % 3", "1"},
        {"0.1 + 0.2 = 0.3", "1"},  // amounts are exact
        {"'AB' = 'AB  '", "1"},    // trailing blanks never count
        {"'ab' = 'AB'", "0"},      // case does
        {"'It''s' & ' ok'", "It's ok"},
        {"'12' = 12", "1"},  // a text that reads as a number compares as one
        {"'12a' = 12", "0"},
        {"3 <> 4", "1"},
        {"3 ~= 3", "0"},
        {"2 =< 2", "1"},
        {"2 ~< 3", "0"},  // not less than
        {"1 XOR 1", "0"},
        {"NOT 0 AND ~ ''", "1"},
        {"1 OR 1 / 0", "1"},  // decided by its left side
        {"GLO:CURRENTLOGIN = 'ADMIN'", "1"},
        {"glo:CurrentPeriod >= 3 AND NOT GLO:CURRENTPERIOD > 10", "1"},
        {"TTB:BankID = 'BCA' AND TTB:Balance > 1500.2", "1"},
        {"TTB:Balance * 2", "3000.5"},
        {"LOC:Limit - 1", "99"},
        {"RPT:From + LOC:Limit", "103"},
    };
    for (const Case& c : cases) EXPECT_EQ(Eval(c.text, report), c.value) << c.text;
}

TEST(Expression, RefusesWhatIsNotAComparisonLogicOrArithmetic) {
    // 1001 characters that are well formed, so the refusal comes from the depth of nesting alone.
    const std::string deep = std::string(500, '(') + "1" + std::string(500, ')');
    struct Case {
        std::string text;
        const char* error;
    };
    // Each error is only a fragment of the expected message. 9223372036854775807 is the largest
    // 64-bit signed integer, so adding 1 must be refused instead of wrapping round.
    const Case cases[] = {
        {"SYSTEM('rm -rf /')", "expressions call nothing"},
        {"UNKNOWN:Name = 1", "unknown name UNKNOWN:Name"},
        {"1 / 0", "division by zero"},
        {"5 % 0", "division by zero"},
        {"(1 + 2", "a ')' is missing"},
        {"'open", "a quoted text is not closed"},
        {"1 = = 2", "unexpected '='"},
        {"1 2", "unexpected '2'"},
        {"GLO:DATE; 1", "unexpected character ';'"},
        {"9223372036854775807 + 1", "too large"},
        {deep, "nested too deeply"},
    };
    for (const Case& c : cases) {
        const std::string got = Eval(c.text);
        EXPECT_NE(got.find(c.error), std::string::npos) << c.text.substr(0, 40) << " gave " << got;
        // Searching backwards from position 0 can match only at the start, so this tests the
        // prefix that Eval adds on failure.
        EXPECT_EQ(got.rfind("error: ", 0), 0u) << c.text.substr(0, 40);
    }
}

TEST(Expression, BoundNamesLiveWithTheirBinding) {
    std::string text = "first";
    // Keeps a pointer to the caller's string, not a copy, so Get returns whatever the string holds
    // at that moment.
    struct TextVariable : Variable {
        std::string* text;
        explicit TextVariable(std::string& t) : text(&t) {}
        ValueType Type() const override { return ValueType::Text; }
        Value Get() const override { return *text; }
        void Set(const Value& v) override { *text = ToText(v); }
    } variable(text);
    // Parsed while LOC:Name has no binding. Parsing accepts the name, and each Test call looks it
    // up afresh.
    auto e = Expression::Parse("LOC:Name = 'second'");
    ASSERT_TRUE(e);
    {
        BoundName outer("LOC:Name", Value(std::string("second")));
        EXPECT_EQ(e->Test(), std::optional<bool>(true));
        {
            BoundName inner("LOC:Name", variable);  // hides the outer binding
            EXPECT_EQ(e->Test(), std::optional<bool>(false));
            text = "second";  // read when evaluated, not when bound
            EXPECT_EQ(e->Test(), std::optional<bool>(true));
            // Put back so that the next result can be true only through the outer binding's
            // "second", not through this variable.
            text = "first";
        }
        EXPECT_EQ(e->Test(), std::optional<bool>(true));
    }
    // An unresolved name gives no answer at all, which callers must tell apart from false.
    EXPECT_FALSE(e->Test().has_value());  // unbound again
}

}  // namespace
}  // namespace cb::bruma
