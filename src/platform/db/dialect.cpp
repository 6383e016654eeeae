// The original dialect read as tokens and rewritten for SQLite. What SQLite already reads
// the same way (select without FROM, "where exists", comma and nested joins, bare aliases,
// "Count (*)", count(distinct), identifiers in any case, quoted or not) passes unchanged;
// text/number comparisons rely on the columns' affinity, and dates are 'YYYY-MM-DD' text,
// so a date literal compares with a date column as the original server compares them.
// The rewrites, each on tokens only:
//   owner "DBA." (quoted or not)        dropped
//   NoResultCall / Call X(args)         a procedure call for the routine registry
//   commit                              nothing (each statement commits on its own)
//   insert ... on existing skip         INSERT OR IGNORE ...
//   delete T where ...                  DELETE FROM T where ...
//   current date|time|timestamp         cb_today() | cb_time() | cb_now()
//   now(*), today(*)                    cb_now(), cb_today()
//   isnull(a, b)                        coalesce(a, b)
//   if c then a [else b] endif          CASE WHEN c THEN a [ELSE b] END
//   select first ... / first(x)         the select with LIMIT 1
//   dateformat, round                   cb_dateformat, cb_round (original behaviour)
//   datediff(day, a, b), dateadd(...)   cb_datediff('day', a, b), cb_dateadd('day', ...)
#include "platform/db/dialect.h"

#include <cctype>
#include <cstdio>
#include <mutex>
#include <optional>
#include <set>
#include <string_view>
#include <unordered_map>

#include "platform/db/quote.h"
#include "platform/db/sqlite_amounts.h"
#include "platform/runtime/date_time.h"

namespace cb::db {

namespace {

enum class Tok { Word, Quoted, String, Number, Op, Param };

struct Token {
    Tok kind;
    std::string text;    // Quoted: the identifier itself; String: the literal as written
    bool space = false;  // blank, line break or comment before it in the source
};

bool IsIdentStart(char c) {
    auto u = static_cast<unsigned char>(c);
    return std::isalpha(u) || c == '_' || c == '#' || c == '@' || c == '$' || u >= 0x80;
}
bool IsIdentChar(char c) {
    return IsIdentStart(c) || std::isdigit(static_cast<unsigned char>(c));
}
bool IsDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

Status Tokenize(std::string_view sql, std::vector<Token>& out) {
    std::size_t i = 0;
    const std::size_t n = sql.size();
    bool space = false;
    auto at = [&](std::size_t k) { return k < n ? sql[k] : '\0'; };
    while (i < n) {
        char c = sql[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            space = true;
            ++i;
            continue;
        }
        if ((c == '-' && at(i + 1) == '-') || (c == '/' && at(i + 1) == '/')) {
            while (i < n && sql[i] != '\n') ++i;
            space = true;
            continue;
        }
        if (c == '/' && at(i + 1) == '*') {
            auto close = sql.find("*/", i + 2);
            if (close == std::string_view::npos) return Status::Error("unterminated comment");
            i = close + 2;
            space = true;
            continue;
        }
        Token token{Tok::Op, "", space};
        space = false;
        if (c == '\'') {
            std::size_t j = i + 1;
            while (true) {
                if (j >= n) return Status::Error("unterminated string literal");
                if (sql[j] == '\'') {
                    if (at(j + 1) != '\'') break;
                    j += 2;
                } else {
                    ++j;
                }
            }
            token.kind = Tok::String;
            token.text = std::string(sql.substr(i, j + 1 - i));
            i = j + 1;
        } else if (c == '"' || c == '`') {
            std::size_t j = i + 1;
            std::string name;
            while (true) {
                if (j >= n) return Status::Error("unterminated quoted identifier");
                if (sql[j] == c) {
                    if (at(j + 1) != c) break;
                    name.push_back(c);
                    j += 2;
                } else {
                    name.push_back(sql[j++]);
                }
            }
            token.kind = Tok::Quoted;
            token.text = std::move(name);
            i = j + 1;
        } else if (IsDigit(c) || (c == '.' && IsDigit(at(i + 1)))) {
            std::size_t j = i;
            while (IsDigit(at(j))) ++j;
            if (at(j) == '.') {
                ++j;
                while (IsDigit(at(j))) ++j;
            }
            if ((at(j) == 'e' || at(j) == 'E') &&
                (IsDigit(at(j + 1)) ||
                 ((at(j + 1) == '+' || at(j + 1) == '-') && IsDigit(at(j + 2))))) {
                j += 2;
                while (IsDigit(at(j))) ++j;
            }
            token.kind = Tok::Number;
            token.text = std::string(sql.substr(i, j - i));
            i = j;
        } else if (IsIdentStart(c)) {
            std::size_t j = i;
            while (j < n && IsIdentChar(sql[j])) ++j;
            token.kind = Tok::Word;
            token.text = std::string(sql.substr(i, j - i));
            i = j;
        } else if ((c == '?' && IsDigit(at(i + 1))) || (c == ':' && IsIdentStart(at(i + 1)))) {
            std::size_t j = i + 1;
            while (j < n && IsIdentChar(sql[j])) ++j;
            token.kind = Tok::Param;
            token.text = std::string(sql.substr(i, j - i));
            i = j;
        } else {
            static constexpr std::string_view kPairs[] = {
                "<>", "!=", "<=", ">=", "||", "==", "!<", "!>"};
            token.text = std::string(1, c);
            for (std::string_view pair : kPairs) {
                if (sql.substr(i, 2) == pair) token.text = std::string(pair);
            }
            i += token.text.size();
        }
        out.push_back(std::move(token));
    }
    return Status::Ok();
}

bool IsWord(const Token& t, std::string_view lower_word) {
    return t.kind == Tok::Word && Lower(t.text) == lower_word;
}
bool IsOp(const Token& t, std::string_view op) {
    return t.kind == Tok::Op && t.text == op;
}
bool IsName(const Token& t) {
    return t.kind == Tok::Word || t.kind == Tok::Quoted;
}

// Drops the owner of "DBA.X" and "DBA"."X" (but not a column "x.DBA" of some table).
std::vector<Token> DropOwner(const std::vector<Token>& in) {
    std::vector<Token> out;
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        const Token& t = in[i];
        bool owner = IsName(t) && Lower(t.text) == "dba" && i + 2 < in.size() &&
                     IsOp(in[i + 1], ".") && IsName(in[i + 2]) && !(i > 0 && IsOp(in[i - 1], "."));
        if (owner) {
            Token name = in[i + 2];
            name.space = t.space;
            out.push_back(std::move(name));
            i += 2;
            continue;
        }
        out.push_back(t);
    }
    return out;
}

bool PlainIdentifier(std::string_view word) {
    if (word.empty() || IsDigit(word.front())) return false;
    for (char c : word) {
        auto u = static_cast<unsigned char>(c);
        if (!(std::isalnum(u) || c == '_' || c == '$' || u >= 0x80)) return false;
    }
    return true;
}

// Writes tokens back as text, one blank where the source had any.
class Output {
  public:
    void Put(std::string_view text, bool space) {
        if (space && !text_.empty()) text_.push_back(' ');
        text_ += text;
    }
    std::string Take() { return std::move(text_); }

  private:
    std::string text_;
};

std::size_t MatchingClose(const std::vector<Token>& t, std::size_t open);

bool IsComparison(const Token& t) {
    static constexpr std::string_view kOps[] = {"=", "==", "<>", "!=", "<",
                                                ">", "<=", ">=", "!<", "!>"};
    if (t.kind != Tok::Op) return false;
    for (std::string_view op : kOps) {
        if (t.text == op) return true;
    }
    return false;
}

bool IsKeyword(const std::string& lower);

// A number written with at most four decimals that a double would alter, within the range of
// amounts: on SQLite it is written as the stored form of such an amount (its exact digits and
// the storage mark, sqlite_amounts.h), so it compares, adds and is stored as the amount it
// is. Nothing for any other number.
std::optional<std::string> StoredAmountLiteral(const std::string& text, bool negative) {
    if (text.find_first_of("eE") != std::string::npos) return std::nullopt;
    const std::size_t point = text.find('.');
    if (point == std::string::npos) return std::nullopt;  // integers go as integers
    if (text.find_first_not_of('0', point + 1 + Decimal::kScale) < text.size())
        return std::nullopt;  // digits past the fourth decimal: not an amount
    if (SignificantDigitsOfNumber(text) <= kExactDoubleDigits) return std::nullopt;
    const auto amount = Decimal::TryParse((negative ? "-" : "") + text);
    if (!amount) return std::nullopt;
    return "'" + amount->ToString() + kStoredAmountMark + "'";
}

// Whether a literal is the stored form of an amount (as StoredAmountLiteral writes it).
bool IsStoredAmountLiteral(const Token& k) {
    return k.kind == Tok::String && k.text.size() > 3 &&
           k.text[k.text.size() - 2] == kStoredAmountMark;
}

// A number the engine would hold as a double it cannot give back digit for digit.
Status CheckNumberLiteral(const std::string& text) {
    const bool real = text.find_first_of(".eE") != std::string::npos;
    std::string_view digits = text;
    while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
    const bool too_long_integer =
        !real && (digits.size() > 19 || (digits.size() == 19 && digits > "9223372036854775808"));
    if (too_long_integer || (real && SignificantDigitsOfNumber(text) > kExactDoubleDigits)) {
        return Status::Error("the number " + text + " has more than " +
                             std::to_string(kExactDoubleDigits) +
                             " significant digits, more than the database holds exactly");
    }
    return Status::Ok();
}

// The expression rewrites over a range of tokens. Subranges (the parts of an IF) are
// translated by recursion, so the rewrites nest to any depth.
class Rewriter {
  public:
    Rewriter(const std::vector<Token>& tokens, Engine engine, bool ddl = false)
        : t_(tokens), pg_(engine == Engine::Postgres), ddl_(ddl), collate_(CollatesLiterals()) {}

    Status Translate(std::size_t begin, std::size_t end, Output& out) {
        Range r{begin, end};
        std::size_t i = begin;
        while (i < end) {
            if (Status s = Step(r, i, out); !s.ok()) return s;
        }
        if (r.limit_one.front()) out.Put("LIMIT 1", true);
        return Status::Ok();
    }

    std::vector<std::string> TakeFunctions() { return std::move(functions_); }

  private:
    // The range one Translate writes, with one entry per open parenthesis: whether the
    // select inside ends in LIMIT 1, and whether it is a subquery compared as text (its value
    // then takes the collation).
    struct Range {
        std::size_t begin;
        std::size_t end;
        std::vector<bool> limit_one{false};
        std::vector<bool> compared{false};
    };

    // Text compares as in the module's columns wherever a literal or a subquery takes part
    // (case and trailing blanks do not count), not only against a column: a literal carries
    // the collation, and a comparison takes it from either side. Statements that take a
    // literal as a name or a setting are left as written.
    // On the server the columns' own type and collation rule every comparison with them, and
    // a collation on a literal would make it text, which a date or number column refuses to
    // meet: literals stay bare there.
    bool CollatesLiterals() const {
        return !pg_ && (t_.empty() || !(IsWord(t_[0], "pragma") || IsWord(t_[0], "attach") ||
                                        IsWord(t_[0], "detach")));
    }

    static std::string WithCollation() { return std::string(" COLLATE ") + kTextCollation; }

    // The token d places after i within the range, or null.
    const Token* Next(const Range& r, std::size_t i, std::size_t d) const {
        return i + d < r.end ? &t_[i + d] : nullptr;
    }
    bool NextIsOpen(const Range& r, std::size_t i) const {
        return Next(r, i, 1) && IsOp(*Next(r, i, 1), "(");
    }

    // Writes the token at i, with any that it takes along, and moves i past them.
    Status Step(Range& r, std::size_t& i, Output& out) {
        const Token& k = t_[i];
        if (IsOp(k, "(")) {
            OpenParenthesis(r, i, out);
        } else if (IsOp(k, ")")) {
            CloseParenthesis(r, i, out);
        } else if (k.kind == Tok::String) {
            StringLiteral(r, i, out);
        } else if (k.kind == Tok::Word) {
            return Word(r, i, out);
        } else {
            if (!pg_ && IsOp(k, "-") && i + 1 < r.end && t_[i + 1].kind == Tok::Number &&
                UnaryAt(r, i)) {
                // A negative amount of 16 or more digits: one literal, sign and all.
                if (auto literal = StoredAmountLiteral(t_[i + 1].text, true)) {
                    out.Put(*literal, k.space);
                    i += 2;
                    return Status::Ok();
                }
            }
            if (k.kind == Tok::Number && !pg_) {
                // The server holds every such number exactly as numeric; SQLite as a double,
                // or an amount a double would alter as its stored text.
                if (auto literal = StoredAmountLiteral(k.text, false)) {
                    out.Put(*literal, k.space);
                    ++i;
                    return Status::Ok();
                }
                if (Status s = CheckNumberLiteral(k.text); !s.ok()) return s;
            }
            out.Put(k.kind == Tok::Quoted ? SqlIdentifier(k.text) : k.text, k.space);
            ++i;
        }
        return Status::Ok();
    }

    // Whether the "-" at i is a sign rather than a subtraction: nothing that ends an operand
    // comes before it.
    bool UnaryAt(const Range& r, std::size_t i) const {
        if (i == r.begin) return true;
        const Token& p = t_[i - 1];
        if (p.kind == Tok::Op) return !IsOp(p, ")");
        if (p.kind == Tok::Word) return IsKeyword(Lower(p.text));
        return false;
    }

    void OpenParenthesis(Range& r, std::size_t& i, Output& out) {
        out.Put("(", t_[i].space);
        r.limit_one.push_back(false);
        bool operand = false;
        if (collate_ && Next(r, i, 1) && IsWord(*Next(r, i, 1), "select")) {
            const std::size_t close = MatchingClose(t_, i);
            operand =
                (i > r.begin && IsComparison(t_[i - 1])) ||
                (close != std::string::npos && close + 1 < r.end && IsComparison(t_[close + 1]));
        }
        r.compared.push_back(operand);
        ++i;
    }

    void CloseParenthesis(Range& r, std::size_t& i, Output& out) {
        const bool collate_c =
            !collate_after_.empty() && collate_after_.back() == r.limit_one.size() - 1;
        bool operand = false;
        if (r.limit_one.size() > 1) {
            if (r.limit_one.back()) out.Put("LIMIT 1", true);
            r.limit_one.pop_back();
            operand = r.compared.back();
            r.compared.pop_back();
        }
        out.Put(operand ? ")" + WithCollation() : std::string(")"), t_[i].space);
        if (collate_c) {
            out.Put("COLLATE \"C\"", true);
            collate_after_.pop_back();
        }
        ++i;
    }

    void StringLiteral(const Range& r, std::size_t& i, Output& out) {
        const Token& k = t_[i];
        const bool alias = i > r.begin && IsWord(t_[i - 1], "as");
        if (pg_ && alias) {
            // The server takes a name only as an identifier: AS 'Label' is AS "Label".
            std::string name = k.text.substr(1, k.text.size() - 2);
            for (std::size_t q = name.find("''"); q != std::string::npos;
                 q = name.find("''", q + 1))
                name.erase(q, 1);
            out.Put(SqlIdentifier(name), k.space);
        } else if (pg_ && ComparedWithLiteral(i, r.begin, r.end)) {
            // Two literals have no column to take the rule from: the literal itself says it
            // is module text (bpchar: no trailing blanks; cbtext: no case).
            out.Put("CAST(" + k.text + " AS bpchar) COLLATE " + kTextCollation, k.space);
        } else {
            out.Put(collate_ && !alias ? k.text + WithCollation() : k.text, k.space);
        }
        ++i;
    }

    // A word: a keyword the engines spell apart, a function's name, or a name.
    Status Word(Range& r, std::size_t& i, Output& out) {
        const Token& k = t_[i];
        const std::string w = Lower(k.text);
        if (w == "first" && AfterSelect(i, r.begin)) {
            r.limit_one.back() = true;
            ++i;
            return Status::Ok();
        }
        if (Clock(r, w, i, out) || DateArithmetic(r, w, i, out) || Like(r, w, i, out) ||
            ColumnType(r, w, i, out)) {
            return Status::Ok();
        }
        if (w == "if" && !AfterDdlWord(i, r.begin)) return TranslateIf(i, r.end, out);
        if (NextIsOpen(r, i)) {
            const char* renamed = w == "isnull"       ? "coalesce"
                                  : w == "dateformat" ? "cb_dateformat"
                                  : w == "round"      ? "cb_round"
                                                      : nullptr;
            functions_.push_back(renamed ? renamed : w);
            out.Put(renamed ? renamed : k.text, k.space);
            ++i;
            return Status::Ok();
        }
        out.Put(PlainIdentifier(k.text) ? k.text : SqlIdentifier(k.text), k.space);
        ++i;
        return Status::Ok();
    }

    // "current date|time|timestamp", "now()", "now(*)", "today()": the server clock.
    bool Clock(const Range& r, const std::string& w, std::size_t& i, Output& out) const {
        const Token& k = t_[i];
        if (w == "current" && Next(r, i, 1) && Next(r, i, 1)->kind == Tok::Word) {
            const std::string what = Lower(Next(r, i, 1)->text);
            const char* call = what == "date"        ? "cb_today()"
                               : what == "time"      ? "cb_time()"
                               : what == "timestamp" ? "cb_now()"
                                                     : nullptr;
            if (call) {
                out.Put(ServerClock(call), k.space);
                i += 2;
                return true;
            }
        }
        if ((w == "now" || w == "today") && NextIsOpen(r, i)) {
            std::size_t skip = 0;
            if (Next(r, i, 2) && IsOp(*Next(r, i, 2), "*") && Next(r, i, 3) &&
                IsOp(*Next(r, i, 3), ")"))
                skip = 4;
            if (Next(r, i, 2) && IsOp(*Next(r, i, 2), ")")) skip = 3;
            if (skip) {
                out.Put(ServerClock(w == "now" ? "cb_now()" : "cb_today()"), k.space);
                i += skip;
                return true;
            }
        }
        return false;
    }

    // "datediff(day, a, b)", "dateadd(month, n, d)": the unit becomes the first argument's text.
    bool DateArithmetic(Range& r, const std::string& w, std::size_t& i, Output& out) {
        if (!((w == "datediff" || w == "dateadd") && NextIsOpen(r, i) && Next(r, i, 2) &&
              Next(r, i, 2)->kind == Tok::Word && Next(r, i, 3) && IsOp(*Next(r, i, 3), ","))) {
            return false;
        }
        out.Put(w == "datediff" ? "cb_datediff" : "cb_dateadd", t_[i].space);
        out.Put("(", Next(r, i, 1)->space);
        r.limit_one.push_back(false);
        r.compared.push_back(false);
        out.Put("'" + Lower(Next(r, i, 2)->text) + "'", Next(r, i, 2)->space);
        out.Put(",", Next(r, i, 3)->space);
        i += 4;
        return true;
    }

    bool Like(const Range& r, const std::string& w, std::size_t& i, Output& out) {
        if (!pg_ || w != "like") return false;
        // The server refuses LIKE under the module's text collation; ILIKE under "C" matches
        // as SQLite's LIKE does (ASCII letters without case). The collation goes after the
        // pattern's first operand and so rules the whole pattern.
        out.Put("ILIKE", t_[i].space);
        ++i;
        if (i < r.end && IsOp(t_[i], "(")) {
            collate_after_.push_back(r.limit_one.size());
        } else if (i < r.end) {
            const Token& operand = t_[i];
            out.Put(operand.kind == Tok::Quoted ? SqlIdentifier(operand.text) : operand.text,
                    operand.space);
            out.Put("COLLATE \"C\"", true);
            ++i;
        }
        return true;
    }

    // The server's spelling of a column type in DDL.
    bool ColumnType(const Range& r, const std::string& w, std::size_t& i, Output& out) const {
        if (!pg_ || !ddl_) return false;
        if (w == "text" && Next(r, i, 1) && IsWord(*Next(r, i, 1), "collate")) {
            out.Put("bpchar", t_[i].space);  // trailing blanks do not count (docs/db.md)
            ++i;
            return true;
        }
        if (w == "real") {
            out.Put("double precision", t_[i].space);  // SQLite's REAL is an 8-byte double
            ++i;
            return true;
        }
        return false;
    }

    // The server date and time. On SQLite, functions that read the runtime's clock; on the
    // server the value itself, read from the same clock now, so both engines agree with
    // each other and with the program (and tests can fix it). Written as a plain literal,
    // which the server reads as whatever it meets: a date column, a text, a function's
    // date argument.
    std::string ServerClock(const char* sqlite_call) const {
        if (!pg_) return sqlite_call;
        std::string_view call = sqlite_call;
        if (call == "cb_today()") return "'" + Date::Today().ToIso() + "'";
        if (call == "cb_time()") return "'" + Time::Now().ToHms() + "'";
        char fraction[8];
        std::snprintf(fraction, sizeof fraction, ".%02d0", Time::Now().Hundredths());
        return "'" + Date::Today().ToIso() + " " + Time::Now().ToHms() + fraction + "'";
    }

    // Whether the string literal at i is compared with another string literal: the other
    // side of a comparison, or a literal IN list with a literal on its left.
    bool ComparedWithLiteral(std::size_t i, std::size_t begin, std::size_t end) const {
        auto is_string = [&](std::size_t k) {
            return k >= begin && k < end && t_[k].kind == Tok::String;
        };
        if (i >= begin + 2 && IsComparison(t_[i - 1]) && is_string(i - 2)) return true;
        if (i + 2 < end && IsComparison(t_[i + 1]) && is_string(i + 2)) return true;
        // The left operand: 'a' [not] in ('b', ...).
        std::size_t k = i + 1;
        if (k < end && IsWord(t_[k], "not")) ++k;
        if (k + 2 < end && IsWord(t_[k], "in") && IsOp(t_[k + 1], "(") && is_string(k + 2))
            return true;
        // Inside the list: back to its "(", then the IN and its left operand.
        std::size_t j = i;
        while (j > begin && (t_[j - 1].kind == Tok::String || IsOp(t_[j - 1], ","))) --j;
        if (j <= begin || !IsOp(t_[j - 1], "(") || j < begin + 2) return false;
        std::size_t in = j - 2;
        if (!IsWord(t_[in], "in")) return false;
        if (in > begin && IsWord(t_[in - 1], "not")) --in;
        return in > begin && is_string(in - 1);
    }

    // "select first x", "select distinct first x".
    bool AfterSelect(std::size_t i, std::size_t begin) const {
        if (i == begin) return false;
        if (IsWord(t_[i - 1], "select")) return true;
        return i - 1 > begin && (IsWord(t_[i - 1], "distinct") || IsWord(t_[i - 1], "all")) &&
               IsWord(t_[i - 2], "select");
    }

    // "drop table if exists", "create index if not exists": DDL, not an IF expression.
    bool AfterDdlWord(std::size_t i, std::size_t begin) const {
        if (i == begin) return false;
        const Token& p = t_[i - 1];
        return IsWord(p, "table") || IsWord(p, "index") || IsWord(p, "view") ||
               IsWord(p, "trigger");
    }

    // "if c then a [else b] endif" (also "end if") from t_[i] on; i ends after it.
    Status TranslateIf(std::size_t& i, std::size_t end, Output& out) {
        constexpr std::size_t kNone = static_cast<std::size_t>(-1);
        std::size_t then_at = kNone, else_at = kNone, end_at = kNone, end_width = 1;
        int paren = 0, nested = 0, cases = 0;
        for (std::size_t j = i + 1; j < end && end_at == kNone; ++j) {
            const Token& t = t_[j];
            if (IsOp(t, "(")) ++paren;
            if (IsOp(t, ")")) {
                if (paren == 0) break;
                --paren;
            }
            if (paren > 0 || t.kind != Tok::Word) continue;
            std::string w = Lower(t.text);
            bool end_if = w == "end" && j + 1 < end && IsWord(t_[j + 1], "if");
            if (w == "case") {
                ++cases;
            } else if (w == "end" && !end_if) {
                if (cases > 0) --cases;
            } else if (w == "if" && !AfterDdlWord(j, i)) {
                ++nested;
            } else if (w == "endif" || end_if) {
                if (nested > 0) {
                    --nested;
                    if (end_if) ++j;
                } else {
                    end_at = j;
                    end_width = end_if ? 2 : 1;
                }
            } else if (nested == 0 && cases == 0) {
                if (w == "then" && then_at == kNone) then_at = j;
                if (w == "else" && then_at != kNone && else_at == kNone) else_at = j;
            }
        }
        if (then_at == kNone || end_at == kNone) {
            return Status::Error("IF expression without THEN or ENDIF");
        }
        out.Put("CASE WHEN", t_[i].space);
        if (Status s = Translate(i + 1, then_at, out); !s.ok()) return s;
        out.Put("THEN", true);
        if (Status s = Translate(then_at + 1, else_at == kNone ? end_at : else_at, out); !s.ok())
            return s;
        if (else_at != kNone) {
            out.Put("ELSE", true);
            if (Status s = Translate(else_at + 1, end_at, out); !s.ok()) return s;
        }
        out.Put("END", true);
        i = end_at + end_width;
        return Status::Ok();
    }

    const std::vector<Token>& t_;
    const bool pg_;
    const bool ddl_;
    const bool collate_;  // literals and compared subqueries take the module's collation
    std::vector<std::string> functions_;
    std::vector<std::size_t> collate_after_;  // parenthesis depths whose ")" gets COLLATE "C"
};

// --- The arithmetic of amounts ----------------------------------------------------------------
// SQLite computes + - * / in doubles (or in integers, truncating a quotient), the server
// a numeric times a double precision rate as a double. Wherever an operand of + - * / is an
// amount (an amount column, a sum or rounding of one, a subquery selecting one), the step is
// written as a function computing the Decimal's result: cb_amount_add/_sub exactly,
// cb_amount_mul/_div with a rate or number rounded half away from zero to four places, and
// cb_amount_ratio (an amount over an amount: a rate) in doubles without integer division. On
// the server only the products and quotients need it; numeric adds exactly. This pass runs
// on the translated text, so every rewrite above has been made and the engine's spellings
// (coalesce, cb_round, CASE) are what it meets.

std::mutex& AmountColumnsMutex() {
    static std::mutex m;
    return m;
}
std::set<std::string>& AmountColumns() {
    static std::set<std::string> names;
    return names;
}

// Words that are never an operand: the reserved words around expressions. Any other word
// counts as a name (a column, a function): taking a name for a keyword could split a step
// away from its operands (k * Amount - Paid), while a keyword taken for a name only meets
// an operator where no one writes one.
bool IsKeyword(const std::string& lower) {
    static const std::set<std::string> kWords = {
        "and",     "or",     "not",      "in",     "is",     "like",    "glob",      "ilike",
        "between", "when",   "then",     "else",   "end",    "select",  "from",      "where",
        "group",   "by",     "order",    "having", "limit",  "offset",  "as",        "on",
        "join",    "using",  "distinct", "all",    "union",  "except",  "intersect", "values",
        "set",     "into",   "insert",   "update", "delete", "collate", "asc",       "desc",
        "escape",  "exists", "default",  "return", "returns"};
    return kWords.count(lower) > 0;
}

class AmountArithmetic {
  public:
    AmountArithmetic(const std::vector<Token>& t, bool pg) : t_(t), pg_(pg) {}

    // The range written out with its amount arithmetic; whether the range is one amount.
    bool Walk(std::size_t b, std::size_t e, Output& out) {
        std::size_t i = b;
        bool single_amount = false;
        bool only_one = true;
        bool first = true;
        bool in_order = false;  // within the items of an ORDER BY
        bool compound = false;  // a UNION's ORDER BY names result columns: left as written
        while (i < e) {
            if (OperandStart(i, e)) {
                Operand chain = Chain(i, e);
                if (!pg_) chain = Ordered(chain, i, e);
                if (!pg_ && in_order && !compound && chain.amount) {
                    chain.text = "cb_amount_key(" + chain.text + ")";
                    chain.amount = false;
                }
                out.Put(chain.text, chain.space);
                if (first)
                    single_amount = chain.amount;
                else
                    only_one = false;
                first = false;
                continue;
            }
            const std::string word = t_[i].kind == Tok::Word ? Lower(t_[i].text) : std::string();
            if (word == "by") {
                in_order = i > b && IsWord(t_[i - 1], "order");
            } else if (word == "union" || word == "except" || word == "intersect") {
                compound = true;
                in_order = false;
            } else if (word == "limit" || word == "offset" || word == "from" || word == "where") {
                in_order = false;
            }
            out.Put(Plain(t_[i]), t_[i].space);
            only_one = false;
            first = false;
            ++i;
        }
        return only_one && single_amount;
    }

  private:
    struct Operand {
        std::string text;
        bool amount = false;
        bool space = false;
        bool column = false;  // an amount column alone: cheap to read twice
        bool number = false;  // a number literal (not an amount's stored form), signed or not
    };

    static bool OrderComparison(const Token& k) {
        return IsOp(k, "<") || IsOp(k, ">") || IsOp(k, "<=") || IsOp(k, ">=") || IsOp(k, "!<") ||
               IsOp(k, "!>");
    }

    // SQLite orders every number before every text, so an amount kept as its exact text
    // (sqlite_amounts.h) would be greater than any number: an order comparison or a BETWEEN
    // with an amount on either side is written as cb_amount_cmp, which orders the amounts
    // themselves. Equality needs none: each amount has one stored form. `l` is the operand
    // ending at i.
    Operand Ordered(Operand l, std::size_t& i, std::size_t e) {
        if (i + 1 < e && OrderComparison(t_[i]) && OperandStart(i + 1, e)) {
            const std::size_t at = i;
            std::string op = t_[i].text;
            if (op == "!<") op = ">=";
            if (op == "!>") op = "<=";
            ++i;
            Operand r = Chain(i, e);
            Operand o;
            o.space = l.space;
            if (!l.amount && !r.amount) {
                o.text = l.text + (t_[at].space ? " " : "") + t_[at].text + (r.space ? " " : "") +
                         r.text;
            } else if ((l.column && r.number) || (l.number && r.column)) {
                o.text = ColumnAgainstNumber(l.column ? l : r, l.column ? op : Flipped(op),
                                             l.column ? r : l);
            } else {
                o.text = "cb_amount_cmp(" + l.text + ", " + r.text + ") " + op + " 0";
            }
            return o;
        }
        std::size_t j = i;
        const bool negated = j < e && IsWord(t_[j], "not");
        if (negated) ++j;
        if (!(j + 1 < e && IsWord(t_[j], "between") && OperandStart(j + 1, e))) return l;
        std::size_t k = j + 1;
        Operand low = Chain(k, e);
        if (!(k + 1 < e && IsWord(t_[k], "and") && OperandStart(k + 1, e))) return l;
        ++k;
        Operand high = Chain(k, e);
        if (!l.amount && !low.amount && !high.amount) return l;  // written as it is
        i = k;
        Operand o;
        o.space = l.space;
        o.text = std::string(negated ? "NOT " : "") + "(cb_amount_cmp(" + l.text + ", " + low.text +
                 ") >= 0 AND cb_amount_cmp(" + l.text + ", " + high.text + ") <= 0)";
        return o;
    }

    static std::string Flipped(const std::string& op) {
        if (op == "<") return ">";
        if (op == ">") return "<";
        if (op == "<=") return ">=";
        return "<=";
    }

    // An amount column against a number, as a book's `d.Amount < 0`: an amount held as a
    // number compares with a number exactly in the engine's own order (both are the nearest
    // doubles of at most 15 digits), and every number is below every text, so only an amount
    // kept as text (at or above '') needs cb_amount_cmp. Row after row the common case then
    // costs two of the engine's comparisons and no call. COLLATE BINARY (the engine's own
    // order, which an index on the column keeps serving) marks those comparisons as written:
    // this pass leaves an operand with a collation alone, so the text typed again is the same.
    static std::string ColumnAgainstNumber(const Operand& column, const std::string& op,
                                           const Operand& number) {
        const std::string as_is = column.text + " COLLATE BINARY";
        const std::string exact =
            "cb_amount_cmp(" + column.text + ", " + number.text + ") " + op + " 0";
        const std::string plain = as_is + " " + op + " " + number.text;
        // A text is above the number: "<" never holds as the engine compares, ">" always.
        if (op[0] == '<') return "(" + plain + " OR (" + as_is + " >= '' AND " + exact + "))";
        return "(" + plain + " AND (" + as_is + " < '' OR " + exact + "))";
    }

    static std::string Plain(const Token& k) {
        if (k.kind == Tok::Quoted) return SqlIdentifier(k.text);
        return k.text;
    }

    bool IsNameToken(std::size_t i) const {
        const Token& k = t_[i];
        return k.kind == Tok::Quoted || (k.kind == Tok::Word && !IsKeyword(Lower(k.text)));
    }

    bool OperandStart(std::size_t i, std::size_t e) const {
        const Token& k = t_[i];
        if (k.kind == Tok::Number || k.kind == Tok::String || k.kind == Tok::Param) return true;
        if (IsOp(k, "(")) return true;
        if (IsWord(k, "case")) return true;
        if ((IsOp(k, "-") || IsOp(k, "+")) && i + 1 < e) return OperandStart(i + 1, e);
        return IsNameToken(i);
    }

    std::string Sub(std::size_t b, std::size_t e, bool* amount = nullptr) {
        Output o;
        const bool a = Walk(b, e, o);
        if (amount) *amount = a;
        return o.Take();
    }

    // The ")" of the "(" at open within [open, e), or e.
    std::size_t Close(std::size_t open, std::size_t e) const {
        int depth = 0;
        for (std::size_t j = open; j < e; ++j) {
            if (IsOp(t_[j], "(")) ++depth;
            if (IsOp(t_[j], ")") && --depth == 0) return j;
        }
        return e;
    }

    // Whether the first item a select in [b, e) selects is an amount.
    bool SelectsAmount(std::size_t b, std::size_t e) {
        std::size_t j = b + 1;  // after "select"
        while (j < e && (IsWord(t_[j], "distinct") || IsWord(t_[j], "all"))) ++j;
        std::size_t stop = j;
        int depth = 0;
        for (; stop < e; ++stop) {
            if (IsOp(t_[stop], "(")) ++depth;
            if (IsOp(t_[stop], ")")) --depth;
            if (depth == 0 && (IsOp(t_[stop], ",") || IsWord(t_[stop], "from") ||
                               IsWord(t_[stop], "as") || IsWord(t_[stop], "limit")))
                break;
        }
        bool amount = false;
        if (stop > j) Sub(j, stop, &amount);
        return amount;
    }

    Operand Primary(std::size_t& i, std::size_t e) {
        const Token& k = t_[i];
        Operand o;
        o.space = k.space;
        if (IsOp(k, "-") || IsOp(k, "+")) {
            ++i;
            Operand inner = Primary(i, e);
            o.text = !pg_ && inner.amount && IsOp(k, "-") ? "cb_amount_neg(" + inner.text + ")"
                                                          : k.text + inner.text;
            o.amount = inner.amount;
            o.number = inner.number;
            return o;
        }
        if (IsOp(k, "(")) {
            const std::size_t close = Close(i, e);
            bool amount = false;
            std::string inner;
            if (i + 1 < close && IsWord(t_[i + 1], "select")) {
                inner = Sub(i + 1, close);
                amount = SelectsAmount(i + 1, close);
            } else {
                inner = Sub(i + 1, close, &amount);
            }
            o.text = "(" + inner + (close < e ? ")" : "");
            o.amount = amount;
            i = close < e ? close + 1 : e;
            return o;
        }
        if (IsWord(k, "case")) {
            std::size_t j = i + 1;
            int depth = 1;
            for (; j < e; ++j) {
                if (IsWord(t_[j], "case")) ++depth;
                if (IsWord(t_[j], "end") && --depth == 0) break;
            }
            Output body;
            body.Put("CASE", false);
            Walk(i + 1, j, body);
            if (j < e) body.Put("END", true);
            o.text = body.Take();
            i = j < e ? j + 1 : e;
            return o;
        }
        if (k.kind != Tok::Word && k.kind != Tok::Quoted) {
            o.text = k.text;
            o.amount = IsStoredAmountLiteral(k);
            o.number = k.kind == Tok::Number && !o.amount;
            ++i;
            return o;
        }
        // A name: a column (owner-qualified or not), t.*, or a function call.
        o.text = Plain(k);
        std::string last = Lower(k.text);
        ++i;
        while (i + 1 < e && IsOp(t_[i], ".") && !t_[i].space) {
            if (IsOp(t_[i + 1], "*")) {
                o.text += ".*";
                i += 2;
                return o;
            }
            if (!IsName(t_[i + 1])) break;
            o.text += "." + Plain(t_[i + 1]);
            last = Lower(t_[i + 1].text);
            i += 2;
        }
        const bool qualified = o.text != Plain(k);
        if (i < e && IsOp(t_[i], "(")) {
            const std::size_t close = Close(i, e);
            std::vector<bool> arg_amounts;
            std::string args;
            std::size_t start = i + 1;
            int depth = 0;
            for (std::size_t j = i + 1; j <= close && j <= e; ++j) {
                const bool at_end = j == close || j == e;
                if (!at_end && IsOp(t_[j], "(")) ++depth;
                if (!at_end && IsOp(t_[j], ")")) --depth;
                if (at_end || (depth == 0 && IsOp(t_[j], ","))) {
                    bool amount = false;
                    std::string arg = Sub(start, std::min(j, e), &amount);
                    if (!args.empty() || start > i + 1) args += start > i + 1 ? "," : "";
                    args += (start > i + 1 && !arg.empty() ? " " : "") + arg;
                    arg_amounts.push_back(amount);
                    start = j + 1;
                    if (at_end) break;
                }
            }
            o.text += "(" + args + (close < e ? ")" : "");
            i = close < e ? close + 1 : e;
            const bool first_amount = !arg_amounts.empty() && arg_amounts.front();
            bool any_amount = false;
            for (bool a : arg_amounts) any_amount = any_amount || a;
            if (last == "sum" || last == "total" || last == "abs" || last == "cb_round" ||
                last == "round" || last == "cb_amount_add" || last == "cb_amount_sub" ||
                last == "cb_amount_mul" || last == "cb_amount_div" || last == "cb_amount_neg" ||
                last == "cb_amount_abs" || last == "cb_amount_min" || last == "cb_amount_max") {
                o.amount = first_amount || last.rfind("cb_amount_", 0) == 0;
            } else if (last == "coalesce" || last == "ifnull" || last == "min" || last == "max" ||
                       last == "nullif") {
                o.amount = any_amount;
            }
            // The engine's min, max and abs would take an amount kept as text for a number
            // greater than every other (or read only its first digits): the amounts' own.
            const bool window = i < e && IsWord(t_[i], "over");
            if (!pg_ && o.amount && first_amount && arg_amounts.size() == 1 && !window &&
                (last == "min" || last == "max" || last == "abs") && !qualified) {
                o.text = "cb_amount_" + last + "(" + args + (close < e ? ")" : "");
            }
            // The engine's round (in SQL written for SQLite itself) rounds the double: the
            // Decimal's rounding instead, as the translator's cb_round.
            if (!pg_ && first_amount && last == "round" && !qualified && !window)
                o.text = "cb_round(" + args + (close < e ? ")" : "");
            return o;
        }
        o.amount = IsAmountColumn(last);
        o.column = o.amount;
        // A collation makes the operand text.
        if (i + 1 < e && IsWord(t_[i], "collate")) {
            o.text += " COLLATE " + Plain(t_[i + 1]);
            o.amount = false;
            o.column = false;
            i += 2;
        }
        return o;
    }

    static bool ArithmeticOp(const Token& k) {
        return IsOp(k, "+") || IsOp(k, "-") || IsOp(k, "*") || IsOp(k, "/");
    }

    Operand Combine(const Operand& l, const std::string& op, Operand r) {
        Operand o;
        o.space = l.space;
        if (!l.amount && !r.amount) {
            o.text = l.text + " " + op + " " + r.text;
            return o;
        }
        auto call = [&](const char* fn, const Operand& a, const Operand& b) {
            return std::string(fn) + "(" + a.text + ", " + b.text + ")";
        };
        o.amount = true;
        if (op == "+" || op == "-") {
            o.text = pg_ ? l.text + " " + op + " " + r.text
                         : call(op == "+" ? "cb_amount_add" : "cb_amount_sub", l, r);
        } else if (op == "*") {
            o.text = l.amount ? call("cb_amount_mul", l, r) : call("cb_amount_mul", r, l);
        } else if (l.amount && !r.amount) {
            o.text = call("cb_amount_div", l, r);
        } else {
            o.amount = false;
            o.text = pg_ ? l.text + " / " + r.text : call("cb_amount_ratio", l, r);
        }
        return o;
    }

    // operand (op operand)*: * and / before + and -, each left to right.
    Operand Chain(std::size_t& i, std::size_t e) {
        std::vector<Operand> terms;
        std::vector<std::string> adds;
        Operand term = Primary(i, e);
        while (i + 1 < e && ArithmeticOp(t_[i]) && OperandStart(i + 1, e)) {
            const std::string op = t_[i].text;
            ++i;
            Operand next = Primary(i, e);
            if (op == "*" || op == "/") {
                term = Combine(term, op, next);
            } else {
                terms.push_back(term);
                adds.push_back(op);
                term = next;
            }
        }
        terms.push_back(term);
        Operand result = terms.front();
        for (std::size_t k = 0; k < adds.size(); ++k)
            result = Combine(result, adds[k], terms[k + 1]);
        return result;
    }

    const std::vector<Token>& t_;
    const bool pg_;
};

// The words after which SQLite's own order of values would misplace an amount kept as text.
bool IsWordOfOrder(const Token& k) {
    if (k.kind != Tok::Word) return false;
    const std::string w = Lower(k.text);
    return w == "order" || w == "between" || w == "min" || w == "max" || w == "abs";
}
bool ContainsWordOfOrder(std::string_view sql) {
    const std::string lower = Lower(sql);
    for (const char* w : {"order", "between", "min", "max", "abs"}) {
        if (lower.find(w) != std::string::npos) return true;
    }
    return false;
}

// Writes the amount arithmetic of translated text; leaves text without any untouched.
Status TypeAmountArithmetic(std::string& sql, Engine engine) {
    const bool pg = engine == Engine::Postgres;
    // Most statements have no arithmetic at all: they are not read a second time. On SQLite
    // the order of amounts (comparisons, BETWEEN, ORDER BY, min, max, abs) is written too.
    if (sql.find_first_of(pg ? "+-*/" : "+-*/<>") == std::string::npos &&
        (pg || !ContainsWordOfOrder(sql)))
        return Status::Ok();
    std::vector<Token> tokens;
    if (Status s = Tokenize(sql, tokens); !s.ok()) return s;
    bool arithmetic = false, amount = false;
    for (const Token& k : tokens) {
        if (k.kind == Tok::Op && (k.text == "+" || k.text == "-" || k.text == "*" || k.text == "/"))
            arithmetic = true;
        if (!pg && (k.kind == Tok::Op ? (k.text == "<" || k.text == ">" || k.text == "<=" ||
                                         k.text == ">=" || k.text == "!<" || k.text == "!>")
                                      : IsWordOfOrder(k)))
            arithmetic = true;
        if ((k.kind == Tok::Word || k.kind == Tok::Quoted) && IsAmountColumn(k.text)) amount = true;
        if (IsStoredAmountLiteral(k)) amount = true;
    }
    if (!arithmetic || !amount) return Status::Ok();
    AmountArithmetic pass(tokens, engine == Engine::Postgres);
    Output out;
    pass.Walk(0, tokens.size(), out);
    sql = out.Take();
    return Status::Ok();
}

// The arguments between t[open] = "(" and t[close] = ")", each translated on its own.
Status SplitArguments(const std::vector<Token>& t, std::size_t open, std::size_t close,
                      std::vector<std::string>& args, Engine engine) {
    if (close == open + 1) return Status::Ok();
    std::size_t start = open + 1;
    int depth = 0;
    for (std::size_t j = open + 1; j <= close; ++j) {
        if (IsOp(t[j], "(")) ++depth;
        if (IsOp(t[j], ")") && j < close) --depth;
        if (j == close || (depth == 0 && IsOp(t[j], ","))) {
            if (j == start) return Status::Error("empty argument in a routine call");
            Rewriter rewriter(t, engine);
            Output out;
            if (Status s = rewriter.Translate(start, j, out); !s.ok()) return s;
            args.push_back(out.Take());
            if (Status s = TypeAmountArithmetic(args.back(), engine); !s.ok()) return s;
            start = j + 1;
        }
    }
    return Status::Ok();
}

// The ")" that closes t[open], or npos.
std::size_t MatchingClose(const std::vector<Token>& t, std::size_t open) {
    int depth = 0;
    for (std::size_t j = open; j < t.size(); ++j) {
        if (IsOp(t[j], "(")) ++depth;
        if (IsOp(t[j], ")") && --depth == 0) return j;
    }
    return std::string::npos;
}

// "NoResultCall X(args)", "Call "X"(args)", "call X".
Status TranslateCall(const std::vector<Token>& t, TranslatedStatement& st, Engine engine) {
    st.kind = TranslatedStatement::Kind::Call;
    st.wants_result = IsWord(t[0], "call");
    if (t.size() < 2 || !IsName(t[1])) return Status::Error("procedure name missing after CALL");
    st.routine = t[1].text;
    if (t.size() == 2) return Status::Ok();
    if (!IsOp(t[2], "(") || MatchingClose(t, 2) != t.size() - 1) {
        return Status::Error("syntax error in the call of procedure '" + st.routine + "'");
    }
    return SplitArguments(t, 2, t.size() - 1, st.args, engine);
}

// "Select [first] F(args)" and nothing more: a scalar routine the caller may run directly.
void NoteSingleFunctionCall(const std::vector<Token>& t, TranslatedStatement& st, Engine engine) {
    std::size_t name = 1;
    if (t.size() > 2 && IsWord(t[1], "first")) name = 2;
    if (t.size() < name + 3 || !IsWord(t[0], "select") || !IsName(t[name]) ||
        !IsOp(t[name + 1], "(") || MatchingClose(t, name + 1) != t.size() - 1) {
        return;
    }
    std::vector<std::string> args;
    if (!SplitArguments(t, name + 1, t.size() - 1, args, engine).ok()) return;
    st.single_function_call = true;
    st.routine = t[name].text;
    st.args = std::move(args);
}

Status TranslateStatement(std::vector<Token> t, TranslatedStatement& st, Engine engine) {
    const bool pg = engine == Engine::Postgres;
    bool skip_existing = false;
    t = DropOwner(t);
    if (IsWord(t[0], "noresultcall") || IsWord(t[0], "call")) return TranslateCall(t, st, engine);
    if (IsWord(t[0], "commit") &&
        (t.size() == 1 ||
         (t.size() == 2 && (IsWord(t[1], "work") || IsWord(t[1], "transaction"))))) {
        st.kind = TranslatedStatement::Kind::Nothing;
        return Status::Ok();
    }
    if (IsWord(t[0], "insert")) {
        int depth = 0;
        for (std::size_t j = 1; j + 2 < t.size(); ++j) {
            if (IsOp(t[j], "(")) ++depth;
            if (IsOp(t[j], ")")) --depth;
            if (depth != 0 || !IsWord(t[j], "on") || !IsWord(t[j + 1], "existing")) continue;
            bool skip = IsWord(t[j + 2], "skip");
            if (!skip && !IsWord(t[j + 2], "error")) {
                return Status::Error("INSERT ... ON EXISTING " + t[j + 2].text +
                                     " is not supported");
            }
            t.erase(t.begin() + static_cast<std::ptrdiff_t>(j),
                    t.begin() + static_cast<std::ptrdiff_t>(j + 3));
            if (skip && pg) {
                skip_existing = true;  // ON CONFLICT DO NOTHING, after the values
            } else if (skip) {
                t.insert(t.begin() + 1, Token{Tok::Word, "IGNORE", true});
                t.insert(t.begin() + 1, Token{Tok::Word, "OR", true});
            }
            break;
        }
    }
    if (IsWord(t[0], "delete") && t.size() > 1 && !IsWord(t[1], "from")) {
        t.insert(t.begin() + 1, Token{Tok::Word, "FROM", true});
    }
    NoteSingleFunctionCall(t, st, engine);
    Rewriter rewriter(t, engine, IsWord(t[0], "create") || IsWord(t[0], "alter"));
    Output out;
    if (Status s = rewriter.Translate(0, t.size(), out); !s.ok()) return s;
    if (skip_existing) out.Put("ON CONFLICT DO NOTHING", true);
    st.sql = out.Take();
    if (Status s = TypeAmountArithmetic(st.sql, engine); !s.ok()) return s;
    st.functions = rewriter.TakeFunctions();
    return Status::Ok();
}

Status CheckEngine(Engine engine) {
    if (engine == Engine::Sqlite || engine == Engine::Postgres) return Status::Ok();
    return Status::Error("no SQL translation for this engine");
}

}  // namespace

bool TypeAmountsInEngineSql(std::string_view sql, Engine engine, std::string& out) {
    std::string text(sql);
    if (!TypeAmountArithmetic(text, engine).ok() || text == sql) return false;
    out = std::move(text);
    return true;
}

namespace {

// The remembered translations. A new amount column changes how texts naming it translate,
// so registering one forgets them all; texts are many and small (each distinct literal makes
// a text of its own), so past a size the memory starts again rather than grow without end.
struct TranslationMemory {
    std::mutex mutex;
    std::unordered_map<std::string, std::shared_ptr<const Translation>> texts;
};
TranslationMemory& Remembered() {
    static TranslationMemory memory;
    return memory;
}
constexpr std::size_t kRememberedTexts = 1024;
constexpr std::size_t kRememberedTextSize = 4096;

void ForgetTranslations() {
    TranslationMemory& m = Remembered();
    std::lock_guard lock(m.mutex);
    m.texts.clear();
}

}  // namespace

void RegisterAmountColumn(std::string_view name) {
    bool added = false;
    {
        std::lock_guard lock(AmountColumnsMutex());
        added = AmountColumns().insert(Lower(name)).second;
    }
    if (added) ForgetTranslations();
}

bool IsAmountColumn(std::string_view name) {
    std::lock_guard lock(AmountColumnsMutex());
    return AmountColumns().count(Lower(name)) > 0;
}

Translation TranslateOriginalSql(std::string_view sql, Engine engine) {
    Translation result;
    if ((result.status = CheckEngine(engine)); !result.status.ok()) return result;
    std::vector<Token> tokens;
    if ((result.status = Tokenize(sql, tokens)); !result.status.ok()) return result;
    std::vector<Token> statement;
    auto flush = [&]() -> Status {
        if (statement.empty()) return Status::Ok();
        TranslatedStatement st;
        Status s = TranslateStatement(std::move(statement), st, engine);
        statement.clear();
        if (s.ok()) result.statements.push_back(std::move(st));
        return s;
    };
    for (Token& t : tokens) {
        if (IsOp(t, ";")) {
            if ((result.status = flush()); !result.status.ok()) return result;
            continue;
        }
        statement.push_back(std::move(t));
    }
    result.status = flush();
    if (result.status.ok() && result.statements.empty()) {
        result.status = Status::Error("no SQL statement in the text");
    }
    return result;
}

// Whether a text may read the clock (current date, time or timestamp, now(), today()): on the
// server the translation writes the clock's value into the statement, so a kept translation
// would run with the day and time it was first made. Any text with one of the words counts.
bool MayReadTheClock(std::string_view sql) {
    const std::string lower = Lower(sql);
    for (const char* word : {"current", "now", "today"}) {
        if (lower.find(word) != std::string::npos) return true;
    }
    return false;
}

std::shared_ptr<const Translation> RememberedTranslation(std::string_view sql, Engine engine) {
    if (sql.size() > kRememberedTextSize || (engine == Engine::Postgres && MayReadTheClock(sql)))
        return std::make_shared<const Translation>(TranslateOriginalSql(sql, engine));
    std::string key;
    key.reserve(sql.size() + 1);
    key += engine == Engine::Sqlite ? 's' : 'p';
    key += sql;
    TranslationMemory& m = Remembered();
    {
        std::lock_guard lock(m.mutex);
        if (auto it = m.texts.find(key); it != m.texts.end()) return it->second;
    }
    auto made = std::make_shared<const Translation>(TranslateOriginalSql(sql, engine));
    if (!made->status.ok()) return made;
    std::lock_guard lock(m.mutex);
    if (m.texts.size() >= kRememberedTexts) m.texts.clear();
    m.texts.emplace(std::move(key), made);
    return made;
}

Status TranslateOriginalFragment(std::string_view fragment, Engine engine, std::string& out) {
    if (Status s = CheckEngine(engine); !s.ok()) return s;
    std::vector<Token> tokens;
    if (Status s = Tokenize(fragment, tokens); !s.ok()) return s;
    for (const Token& t : tokens) {
        if (IsOp(t, ";")) return Status::Error("a part of a statement cannot hold ';'");
    }
    tokens = DropOwner(tokens);
    Rewriter rewriter(tokens, engine);
    Output text;
    if (Status s = rewriter.Translate(0, tokens.size(), text); !s.ok()) return s;
    out = text.Take();
    return TypeAmountArithmetic(out, engine);
}

}  // namespace cb::db
