// Parsing (recursive descent over a small token list) and evaluation of expressions. The
// parser builds a tree of constants, names and operators only; evaluation reads names and
// computes, nothing else. Nesting is bounded so a hostile text cannot exhaust the stack.
#include "platform/bruma/expression.h"

#include <algorithm>
#include <cctype>
#include <utility>
#include <variant>
#include <vector>

#include "platform/runtime/text.h"

namespace cb::bruma {

// Text becomes a list of tokens, the tokens become a tree of these nodes, and the tree is walked
// to a value as often as a caller asks. The parser goes down from the loosest operator to the
// tightest; the evaluator works out operands before the operator that joins them and turns them
// into Number for arithmetic. A failure travels up as a null pointer or an empty optional, while
// the first reason found is kept in a string. Parsed trees are not changed afterwards, so copies
// of an Expression share one. The state shared between calls is bound_names, which BoundName
// objects fill and name lookup reads.
struct Expression::Node {
    enum class Kind { Constant, Name, Unary, Binary } kind = Kind::Constant;
    std::string op;    // upper case: "AND", "<>", "-", ...
    Value value;       // Constant
    std::string name;  // Name
    // A unary node keeps its operand in left and leaves right null.
    std::shared_ptr<const Node> left, right;
};

namespace {

using Node = Expression::Node;
using NodePtr = std::shared_ptr<const Node>;

// Counts grammar levels, not brackets: going from Or down to Primary and back to Or through a '('
// adds 9. So 21 nested pairs around a constant still parse (Primary is reached at 197), and a 22nd
// pair goes past 200 and is refused.
constexpr int kMaxDepth = 200;

// --- Names bound by procedures ------------------------------------------------------------

struct Binding {
    std::string name;
    // Not owned. When set, lookup reads the variable and ignores value; when null, value is the
    // fixed answer.
    cb::Variable* variable = nullptr;
    Value value;
};
// The newest binding is at the back, and lookup searches from there. Each thread has its own list,
// so a binding is unseen by expressions evaluated on other threads.
thread_local std::vector<Binding> bound_names;

// --- Tokens ---------------------------------------------------------------------------------

struct Token {
    // End closes each token list. The parser never steps past it, which is what lets it peek
    // without a bounds check.
    enum class Kind { Number, Text, Name, Op, End } kind = Kind::End;
    std::string text;  // operator (upper case), name, text value or number
};

// The cast matters: the ctype functions are undefined for negative values, which a plain char
// above 127 can be.
bool IsNameStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
// A colon or dollar sign counts after the first character, so CAB:Blocked is one name and not
// three tokens.
bool IsNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == ':' || c == '$';
}

bool Tokenize(std::string_view s, std::vector<Token>& out, std::string& error) {
    // The first match wins, so the two-character operators must stay ahead of the single ones.
    // With "<" before "<=", the text "<=" would be read as two tokens.
    static const char* const kOps[] = {"==", "<>", "~=", "!=", "<=", "=<", ">=", "=>",
                                       "~<", "~>", "=",  "<",  ">",  "&",  "+",  "-",
                                       "*",  "/",  "%",  "~",  "(",  ")"};
    std::size_t i = 0;
    while (i < s.size()) {
        const char c = s[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (std::isdigit(static_cast<unsigned char>(c)) ||
                   (c == '.' && i + 1 < s.size() &&
                    std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
            std::size_t j = i;
            // Takes the whole run of digits and points, even "1.2.3"; whether it reads as a number
            // is decided in Primary.
            while (j < s.size() && (std::isdigit(static_cast<unsigned char>(s[j])) || s[j] == '.'))
                ++j;
            out.push_back({Token::Kind::Number, std::string(s.substr(i, j - i))});
            i = j;
        } else if (c == '\'' || c == '"') {
            std::string text;
            std::size_t j = i + 1;
            for (;;) {
                if (j >= s.size()) {
                    error = "a quoted text is not closed";
                    return false;
                }
                if (s[j] == c) {
                    // A doubled quote adds one quote and reading goes on: 'it''s' gives it's. The
                    // other kind of quote needs no doubling, since only the opening character is
                    // compared.
                    if (j + 1 < s.size() && s[j + 1] == c) {
                        text += c;
                        j += 2;
                        continue;
                    }
                    break;
                }
                text += s[j++];
            }
            out.push_back({Token::Kind::Text, std::move(text)});
            // The loop ended on the closing quote, so this steps over it.
            i = j + 1;
        } else if (IsNameStart(c)) {
            std::size_t j = i;
            while (j < s.size() && IsNameChar(s[j])) ++j;
            std::string name(s.substr(i, j - i));
            // Only the comparison uses upper case; a name keeps its own spelling, which the error
            // messages then show. The four words become operators here, so none of them can serve
            // as a name.
            const std::string upper = cb::Upper(name);
            if (upper == "AND" || upper == "OR" || upper == "XOR" || upper == "NOT")
                out.push_back({Token::Kind::Op, upper});
            else
                out.push_back({Token::Kind::Name, std::move(name)});
            i = j;
        } else {
            bool found = false;
            for (const char* op : kOps) {
                const std::string_view o(op);
                // Near the end of the text substr gives fewer characters, so a longer operator
                // just fails to match.
                if (s.substr(i, o.size()) == o) {
                    out.push_back({Token::Kind::Op, std::string(o)});
                    i += o.size();
                    found = true;
                    break;
                }
            }
            if (!found) {
                error = std::string("unexpected character '") + c + "'";
                return false;
            }
        }
    }
    out.push_back({Token::Kind::End, ""});
    return true;
}

// --- Parser ---------------------------------------------------------------------------------

class Parser {
  public:
    explicit Parser(std::vector<Token> tokens) : tokens_(std::move(tokens)) {}

    NodePtr Parse(std::string& error) {
        NodePtr root = Or(0);
        // A complete expression may still leave tokens behind: "1 2" stops after the 1 and is
        // refused with "unexpected '2'".
        if (root && Peek().kind != Token::Kind::End) Fail("unexpected '" + Peek().text + "'");
        // The error is tested rather than root, because leftover tokens set an error while root is
        // still a good tree.
        if (!error_.empty()) {
            error = error_;
            return nullptr;
        }
        return root;
    }

  private:
    const Token& Peek() const { return tokens_[pos_]; }
    // The kind is tested too, so a quoted '=' is not taken for the operator.
    bool IsOp(std::string_view op) const {
        return Peek().kind == Token::Kind::Op && Peek().text == op;
    }
    // Consumes one token at most. When nothing matches, both the position and `taken` stay as they
    // were.
    bool TakeOp(std::initializer_list<std::string_view> ops, std::string& taken) {
        for (std::string_view op : ops) {
            if (IsOp(op)) {
                taken = Peek().text;
                ++pos_;
                return true;
            }
        }
        return false;
    }
    // Keeps the first reason, which comes from the place where parsing really stopped. It returns
    // null so that a caller can report and give up in one statement.
    NodePtr Fail(std::string why) {
        if (error_.empty()) error_ = std::move(why);
        return nullptr;
    }
    static NodePtr Binary(std::string op, NodePtr l, NodePtr r) {
        auto n = std::make_shared<Node>();
        n->kind = Node::Kind::Binary;
        n->op = std::move(op);
        n->left = std::move(l);
        n->right = std::move(r);
        return n;
    }
    static NodePtr Unary(std::string op, NodePtr operand) {
        auto n = std::make_shared<Node>();
        n->kind = Node::Kind::Unary;
        n->op = std::move(op);
        n->left = std::move(operand);
        return n;
    }

    // One level of left-associative binary operators.
    template <class Next>
    NodePtr Level(int depth, std::initializer_list<std::string_view> ops, Next next) {
        if (depth > kMaxDepth) return Fail("the expression is nested too deeply");
        NodePtr left = (this->*next)(depth + 1);
        std::string op;
        // Looping instead of recursing to the right makes the operators group from the left: 10 -
        // 4 - 3 becomes (10 - 4) - 3, which is 3, not 9.
        while (left && TakeOp(ops, op)) {
            NodePtr right = (this->*next)(depth + 1);
            if (!right) return nullptr;
            left = Binary(op, left, right);
        }
        return left;
    }

    // OR and XOR share one level and so group from the left: 1 OR 1 XOR 1 is (1 OR 1) XOR 1, which
    // is 0.
    NodePtr Or(int d) { return Level(d, {"OR", "XOR"}, &Parser::And); }
    NodePtr And(int d) { return Level(d, {"AND"}, &Parser::Not); }
    // Sits above Compare, so NOT a = b negates the whole comparison. Calling itself allows NOT NOT
    // a, and each repeat counts towards the depth limit.
    NodePtr Not(int d) {
        if (d > kMaxDepth) return Fail("the expression is nested too deeply");
        std::string op;
        if (TakeOp({"NOT", "~"}, op)) {
            NodePtr operand = Not(d + 1);
            return operand ? Unary("NOT", operand) : nullptr;
        }
        return Compare(d + 1);
    }
    // Takes one comparison at most, without a loop: in 1 < 2 < 3 the second "<" is left over and
    // Parse refuses it. Brackets are needed to compare the result of a comparison.
    NodePtr Compare(int d) {
        NodePtr left = Concat(d + 1);
        std::string op;
        if (left &&
            TakeOp({"==", "<>", "~=", "!=", "<=", "=<", ">=", "=>", "~<", "~>", "=", "<", ">"},
                   op)) {
            NodePtr right = Concat(d + 1);
            if (!right) return nullptr;
            // The spellings are reduced to the six operators the evaluator tests for. "Not less"
            // (~<) turns into >= and "not greater" (~>) into <=. A new spelling must be added to
            // the token table, to the list above and here.
            if (op == "==") op = "=";
            if (op == "~=" || op == "!=") op = "<>";
            if (op == "=<") op = "<=";
            if (op == "=>") op = ">=";
            if (op == "~<") op = ">=";
            if (op == "~>") op = "<=";
            return Binary(op, left, right);
        }
        return left;
    }
    // Joining is looser than adding, so 'a' & 1 + 2 adds first and then joins the sum to the text.
    NodePtr Concat(int d) { return Level(d, {"&"}, &Parser::Add); }
    NodePtr Add(int d) { return Level(d, {"+", "-"}, &Parser::Mul); }
    NodePtr Mul(int d) { return Level(d, {"*", "/", "%"}, &Parser::Sign); }
    // A sign binds tighter than * and /, so -2 * 3 is (-2) * 3. Repeated signs such as --1 are
    // accepted, one level each.
    NodePtr Sign(int d) {
        if (d > kMaxDepth) return Fail("the expression is nested too deeply");
        std::string op;
        if (TakeOp({"-", "+"}, op)) {
            NodePtr operand = Sign(d + 1);
            return operand ? Unary(op, operand) : nullptr;
        }
        return Primary(d + 1);
    }
    NodePtr Primary(int d) {
        const Token t = Peek();
        auto n = std::make_shared<Node>();
        switch (t.kind) {
            case Token::Kind::Number: {
                ++pos_;
                // Digits without a point are read as a 64-bit integer; anything with a point goes
                // to Decimal below, so 1.0 is an amount and 1 an integer.
                if (t.text.find('.') == std::string::npos) {
                    std::int64_t v = 0;
                    bool overflow = false;
                    for (char c : t.text) {
                        // Once set, the flag stays set, whatever later digits do to v.
                        // 9223372036854775808 is one above the largest integer, so it is tried as
                        // a Decimal instead.
                        if (__builtin_mul_overflow(v, 10, &v) ||
                            __builtin_add_overflow(v, c - '0', &v))
                            overflow = true;
                    }
                    if (!overflow) {
                        n->value = v;
                        return n;
                    }
                }
                if (auto dec = Decimal::TryParse(t.text)) {
                    n->value = *dec;
                    return n;
                }
                return Fail("the number " + t.text + " cannot be read");
            }
            case Token::Kind::Text:
                ++pos_;
                n->value = t.text;
                return n;
            case Token::Kind::Name:
                ++pos_;
                // Caught here to give a clear message; otherwise the bracket would be reported
                // later as an unexpected token.
                if (IsOp("("))
                    return Fail("'" + t.text + "' is not a value: expressions call nothing");
                n->kind = Node::Kind::Name;
                n->name = t.text;
                return n;
            case Token::Kind::Op:
                if (t.text == "(") {
                    ++pos_;
                    // Brackets start again at the loosest operator, but carry the depth on, so the
                    // limit covers the whole nest.
                    NodePtr inner = Or(d + 1);
                    if (!inner) return nullptr;
                    if (!IsOp(")")) return Fail("a ')' is missing");
                    ++pos_;
                    return inner;
                }
                return Fail("unexpected '" + t.text + "'");
            case Token::Kind::End:
                return Fail("the expression ends too early");
        }
        return nullptr;
    }

    std::vector<Token> tokens_;
    std::size_t pos_ = 0;
    std::string error_;
};

// --- Values ---------------------------------------------------------------------------------

struct Number {
    // Tells which one of i, d and r holds the number. When kinds are mixed, a real wins over an
    // amount and an amount over an integer.
    enum class Kind { Int, Amount, Real } kind = Kind::Int;
    std::int64_t i = 0;
    Decimal d;
    double r = 0;
    // Not for a real, which would come out as the 0 left in i; callers deal with reals first.
    Decimal AsAmount() const { return kind == Kind::Amount ? d : Decimal::FromInt(i); }
    double AsReal() const {
        if (kind == Kind::Real) return r;
        return kind == Kind::Amount ? ToReal(d) : static_cast<double>(i);
    }
};

std::optional<Number> ToNumber(const Value& v) {
    Number n;
    if (const auto* i = std::get_if<std::int64_t>(&v)) {
        n.i = *i;
    } else if (const auto* d = std::get_if<Decimal>(&v)) {
        n.kind = Number::Kind::Amount;
        n.d = *d;
    } else if (const auto* r = std::get_if<double>(&v)) {
        n.kind = Number::Kind::Real;
        n.r = *r;
    } else if (std::holds_alternative<std::string>(v)) {
        // Text becomes an amount even when it holds a whole number, so '5' + 1 is worked out in
        // Decimal. Text is the one kind of value that can give nullopt.
        try {
            n.kind = Number::Kind::Amount;
            n.d = ToAmount(v);
        } catch (const std::exception&) {
            return std::nullopt;
        }
    } else {
        n.i = ToInt(v);  // dates and times by their numbers; nothing is 0
    }
    return n;
}

Value FromNumber(const Number& n) {
    switch (n.kind) {
        case Number::Kind::Int:
            return n.i;
        case Number::Kind::Amount:
            return n.d;
        case Number::Kind::Real:
            return n.r;
    }
    return Value{};
}

// Needs nothing but "<" from its type, so numbers, Decimal and Date can all use it.
int Sign3(auto a, auto b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

int CompareNumbers(const Number& a, const Number& b) {
    if (a.kind == Number::Kind::Real || b.kind == Number::Kind::Real)
        return Sign3(a.AsReal(), b.AsReal());
    // Two integers are compared directly, so large ones are not rounded through a double.
    if (a.kind == Number::Kind::Int && b.kind == Number::Kind::Int) return Sign3(a.i, b.i);
    // Decimal::FromInt cannot fail for an int that is already the other side of a comparison
    // with an amount unless it is huge: then the real comparison decides.
    auto da =
        a.kind == Number::Kind::Amount ? std::optional<Decimal>(a.d) : Decimal::TryFromInt(a.i);
    auto db =
        b.kind == Number::Kind::Amount ? std::optional<Decimal>(b.d) : Decimal::TryFromInt(b.i);
    if (!da || !db) return Sign3(a.AsReal(), b.AsReal());
    return Sign3(*da, *db);
}

int CompareTexts(std::string_view a, std::string_view b) {
    const int c = Clip(a).compare(Clip(b));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Tries the most specific reading first: two texts, then text against nothing, a date or a number,
// and plain text when none of these fits.
int CompareValues(const Value& a, const Value& b) {
    const auto* ta = std::get_if<std::string>(&a);
    const auto* tb = std::get_if<std::string>(&b);
    if (ta && tb) return CompareTexts(*ta, *tb);
    if (ta || tb) {
        const std::string& text = ta ? *ta : *tb;
        const Value& other = ta ? b : a;
        // With a = 5 and b = '7', the text is on the right: 7 against 5 gives 1, and the flip
        // makes it -1, so a is less.
        const int flip = ta ? 1 : -1;  // keep the order of a and b
        // A missing value equals a blank text, so comparing it with '' finds no difference.
        if (std::holds_alternative<std::monostate>(other)) return flip * CompareTexts(text, "");
        if (const auto* date = std::get_if<Date>(&other)) {
            // A text that is not an ISO date falls through to the number and text comparisons
            // instead of failing.
            if (auto parsed = Date::TryParseIso(std::string(Trim(text))))
                return flip * Sign3(*parsed, *date);
        }
        // '10' against 9 is greater by number, although as text it would sort before '9'. A text
        // that does not read as a decimal is compared as text.
        if (Decimal::TryParse(Trim(text))) {
            auto nt = ToNumber(text);
            auto no = ToNumber(other);
            if (nt && no) return flip * CompareNumbers(*nt, *no);
        }
        return flip * CompareTexts(text, ToText(other));
    }
    auto na = ToNumber(a);
    auto nb = ToNumber(b);
    // Both can be dereferenced without a test: texts were dealt with above, and no other kind
    // gives nullopt.
    return CompareNumbers(*na, *nb);
}

class Evaluator {
  public:
    Evaluator(const ExpressionNames& names, std::string* error) : names_(names), error_(error) {}

    std::optional<Value> Eval(const Node& n) {
        switch (n.kind) {
            case Node::Kind::Constant:
                return n.value;
            case Node::Kind::Name:
                return Lookup(n.name);
            case Node::Kind::Unary: {
                auto v = Eval(*n.left);
                if (!v) return std::nullopt;
                // Decided before the conversion to a number, so NOT works on texts too: NOT '' is
                // 1.
                if (n.op == "NOT") return Value(std::int64_t{IsTrue(*v) ? 0 : 1});
                auto num = ToNumber(*v);
                if (!num) return Fail("the value is not a number");
                if (n.op == "+") return FromNumber(*num);
                // The smallest integer has no positive counterpart in 64 bits, so it is left to
                // the amount line below.
                if (num->kind == Number::Kind::Int && num->i != INT64_MIN) return Value(-num->i);
                if (num->kind == Number::Kind::Real) return Value(-num->r);
                return Value(-num->AsAmount());
            }
            case Node::Kind::Binary:
                return Binary(n);
        }
        return std::nullopt;
    }

  private:
    // The first reason stays, and a caller that passed no string gets just the empty result.
    std::optional<Value> Fail(std::string why) {
        if (error_ && error_->empty()) *error_ = std::move(why);
        return std::nullopt;
    }

    // The caller's names come first, then this thread's bindings from newest to oldest, then the
    // runtime's variables. Changing the order changes which value a repeated name stands for.
    std::optional<Value> Lookup(const std::string& name) {
        // An empty function would throw when called, and the default argument is an empty one.
        if (names_) {
            if (auto v = names_(name)) return v;
        }
        for (auto it = bound_names.rbegin(); it != bound_names.rend(); ++it) {
            if (!cb::NameEquals(it->name, name)) continue;
            // The variable is read now, not when it was bound, so an expression sees its present
            // value.
            return it->variable ? it->variable->Get() : it->value;
        }
        if (cb::Variable* v = cb::ResolveVariable(name)) return v->Get();
        return Fail("unknown name " + name);
    }

    std::optional<Value> Binary(const Node& n) {
        const std::string& op = n.op;
        auto a = Eval(*n.left);
        if (!a) return std::nullopt;
        // AND and OR decide on their left side when they can; neither side can do anything
        // but compute, so this changes only which unknown names are reported.
        if (op == "AND" && !IsTrue(*a)) return Value(std::int64_t{0});
        if (op == "OR" && IsTrue(*a)) return Value(std::int64_t{1});
        auto b = Eval(*n.right);
        if (!b) return std::nullopt;
        if (op == "AND" || op == "OR") return Value(std::int64_t{IsTrue(*b) ? 1 : 0});
        // Compares truths, not bits: 2 XOR 3 is 0, since both are true.
        if (op == "XOR") return Value(std::int64_t{IsTrue(*a) != IsTrue(*b) ? 1 : 0});
        // Handled before any conversion to numbers, so & joins the text forms of numbers as well.
        if (op == "&") return Value(ToText(*a) + ToText(*b));
        if (op == "=" || op == "<>" || op == "<" || op == ">" || op == "<=" || op == ">=") {
            const int c = CompareValues(*a, *b);
            const bool r = op == "="    ? c == 0
                           : op == "<>" ? c != 0
                           : op == "<"  ? c < 0
                           : op == ">"  ? c > 0
                           : op == "<=" ? c <= 0
                                        : c >= 0;
            return Value(std::int64_t{r ? 1 : 0});
        }
        // Only arithmetic operators get this far, and they need a number on both sides.
        auto x = ToNumber(*a);
        auto y = ToNumber(*b);
        if (!x || !y) return Fail("a value is not a number");
        return Arithmetic(op, *x, *y);
    }

    std::optional<Value> Arithmetic(const std::string& op, const Number& x, const Number& y) {
        if (op == "%") {
            // The remainder is taken on integers, whatever kinds came in. Zero is tested after the
            // conversion, because the converted value is the one that divides.
            const std::int64_t a = ToInt(FromNumber(x));
            const std::int64_t b = ToInt(FromNumber(y));
            if (b == 0) return Fail("division by zero");
            // The quotient of this pair does not fit in 64 bits, which makes % undefined in C++;
            // the true remainder is 0.
            if (a == INT64_MIN && b == -1) return Value(std::int64_t{0});
            return Value(a % b);
        }
        if (x.kind == Number::Kind::Real || y.kind == Number::Kind::Real) {
            const double a = x.AsReal(), b = y.AsReal();
            if (op == "/" && b == 0) return Fail("division by zero");
            return Value(op == "+" ? a + b : op == "-" ? a - b : op == "*" ? a * b : a / b);
        }
        // Division is kept out, so 7 / 2 goes to Decimal instead of being cut to 3.
        if (x.kind == Number::Kind::Int && y.kind == Number::Kind::Int && op != "/") {
            std::int64_t r = 0;
            const bool overflow = op == "+"   ? __builtin_add_overflow(x.i, y.i, &r)
                                  : op == "-" ? __builtin_sub_overflow(x.i, y.i, &r)
                                              : __builtin_mul_overflow(x.i, y.i, &r);
            // On overflow the integers are tried again as amounts: 9223372036854775807 + 1 goes on
            // below rather than failing here.
            if (!overflow) return Value(r);
        }
        auto a =
            x.kind == Number::Kind::Amount ? std::optional<Decimal>(x.d) : Decimal::TryFromInt(x.i);
        auto b =
            y.kind == Number::Kind::Amount ? std::optional<Decimal>(y.d) : Decimal::TryFromInt(y.i);
        if (!a || !b) return Fail("a number is too large");
        if (op == "/" && b->IsZero()) return Fail("division by zero");
        auto r = op == "+"   ? Decimal::TryAdd(*a, *b)
                 : op == "-" ? Decimal::TrySub(*a, *b)
                 : op == "*" ? Decimal::TryMul(*a, *b)
                             : Decimal::TryDiv(*a, *b);
        if (!r) return Fail("a result is too large");
        return Value(*r);
    }

    const ExpressionNames& names_;
    std::string* error_;
};

}  // namespace

// --- Public ---------------------------------------------------------------------------------

BoundName::BoundName(std::string name, cb::Variable& variable) : name_(std::move(name)) {
    // Stores the address, so the variable must outlive this object. The object must also end on
    // the thread that made it, because the list belongs to that thread.
    bound_names.push_back(Binding{name_, &variable, {}});
}

BoundName::BoundName(std::string name, Value value) : name_(std::move(name)) {
    bound_names.push_back(Binding{name_, nullptr, std::move(value)});
}

// Searches for its own entry instead of removing the last one, so objects with different names may
// end in any order.
BoundName::~BoundName() {
    for (auto it = bound_names.rbegin(); it != bound_names.rend(); ++it) {
        if (it->name == name_) {
            // A reverse iterator's base() points one element further on, so the iterator is
            // advanced first to erase the entry itself.
            bound_names.erase(std::next(it).base());
            return;
        }
    }
}

bool IsTrue(const Value& v) {
    // A text is judged by being blank, not by its number: '0' is true, while the number 0 is
    // false.
    if (const auto* s = std::get_if<std::string>(&v)) return !Trim(*s).empty();
    if (const auto* r = std::get_if<double>(&v)) return *r != 0;
    if (const auto* d = std::get_if<Decimal>(&v)) return !d->IsZero();
    return ToInt(v) != 0;
}

std::optional<Expression> Expression::Parse(std::string_view text, std::string* error) {
    std::string why;
    std::vector<Token> tokens;
    if (!Tokenize(text, tokens, why)) {
        // `error` is written only on failure; after a successful parse it still holds what it held
        // before.
        if (error) *error = why;
        return std::nullopt;
    }
    Parser parser(std::move(tokens));
    NodePtr root = parser.Parse(why);
    if (!root) {
        if (error) *error = why;
        return std::nullopt;
    }
    Expression e;
    e.text_ = std::string(text);
    // Null was ruled out above, so Evaluate can follow root_ without a test.
    e.root_ = std::move(root);
    return e;
}

std::optional<Value> Expression::Evaluate(const ExpressionNames& names, std::string* error) const {
    // Needed before each run: the evaluator writes a reason only into an empty string, so an old
    // message would hide the new one.
    if (error) error->clear();
    Evaluator evaluator(names, error);
    try {
        return evaluator.Eval(*root_);
    } catch (const std::exception&) {  // a conversion of the runtime out of range
        if (error && error->empty()) *error = "a number is out of range";
        return std::nullopt;
    }
}

std::optional<bool> Expression::Test(const ExpressionNames& names, std::string* error) const {
    auto v = Evaluate(names, error);
    // An empty result means the test could not be decided, which is not the same as false; callers
    // must tell them apart.
    if (!v) return std::nullopt;
    return IsTrue(*v);
}

std::optional<Value> EvaluateExpression(std::string_view text, const ExpressionNames& names,
                                        std::string* error) {
    // Parses again on every call; for repeated use, keep an Expression and call Evaluate on it.
    auto e = Expression::Parse(text, error);
    if (!e) return std::nullopt;
    return e->Evaluate(names, error);
}

}  // namespace cb::bruma
