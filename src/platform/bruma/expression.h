// The small evaluator behind drop-list filters and report parameters: comparisons, logic and
// arithmetic over record fields, globals, names a procedure bound and constants. It has no
// function calls, no assignment and no way to reach anything but the values of those names,
// so an expression built from data can compute a value and nothing else.
//
//   QYXT:XRType <> ''              CAB:Blocked = 0 AND (GLO:CURRENTPERIOD >= 3 OR LOC:All)
//
// Operators, loosest first: OR XOR; AND; NOT ~; = == <> ~= != < > <= =< >= => ~< ~>; &
// (text concatenation); + -; * / %; unary - +. Keywords and names ignore case. Texts are
// quoted with ' or " (a doubled quote inside stands for one); trailing blanks never count
// when texts are compared, and case does. Numbers compare as numbers (exactly, as amounts,
// unless a real takes part); a text compared with a number compares as a number when it
// reads as one. Dates and times take part as their day number and raw value, as the runtime
// has them. True is 1, false 0; a number is true when it is not 0, a text when not blank.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/binding.h"
#include "platform/runtime/value.h"

namespace cb::bruma {

// Names an expression may read beyond the fields and globals, looked up first (a report's
// parameters). nullopt = not known here.
using ExpressionNames = std::function<std::optional<Value>(std::string_view name)>;

// Makes a procedure's variable (or a fixed value) known to expressions on this thread under
// `name` while the object lives; a later binding of the same name hides an earlier one.
class BoundName {
  public:
    BoundName(std::string name, cb::Variable& variable);
    BoundName(std::string name, Value value);
    ~BoundName();
    BoundName(const BoundName&) = delete;
    BoundName& operator=(const BoundName&) = delete;

  private:
    std::string name_;
};

class Expression {
  public:
    struct Node;
    // nullopt, with the reason in `error`, when the text is not an expression.
    static std::optional<Expression> Parse(std::string_view text, std::string* error = nullptr);

    // The value; nullopt (with the reason) when a name is unknown or arithmetic fails
    // (division by zero, overflow).
    std::optional<Value> Evaluate(const ExpressionNames& names = {},
                                  std::string* error = nullptr) const;
    // The value as a truth; nullopt as Evaluate.
    std::optional<bool> Test(const ExpressionNames& names = {}, std::string* error = nullptr) const;
    const std::string& text() const { return text_; }

  private:
    std::string text_;
    std::shared_ptr<const Node> root_;
};

// Parse and evaluate in one step.
std::optional<Value> EvaluateExpression(std::string_view text, const ExpressionNames& names = {},
                                        std::string* error = nullptr);

// The truth of a value, as expressions see it.
bool IsTrue(const Value& v);

}  // namespace cb::bruma
