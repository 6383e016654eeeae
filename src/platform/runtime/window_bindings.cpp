// Adapters that let a window read and write a procedure's plain C++ locals through the
// Variable interface, with the same conversions as record fields.
#include "platform/runtime/window_bindings.h"

#include <climits>

#include "platform/runtime/entry_check.h"
#include "platform/runtime/text.h"
#include "platform/runtime/window_description.h"

namespace cb {
namespace {

// A variable that is a reference to someone else's storage.
class Borrowed : public Variable {
  public:
    // Each call is forwarded through this reference, so destroying the adapter leaves the
    // procedure's variable untouched.
    explicit Borrowed(Variable& v) : v_(v) {}
    ValueType Type() const override { return v_.Type(); }
    int Size() const override { return v_.Size(); }
    Value Get() const override { return v_.Get(); }
    void Set(const Value& v) override { v_.Set(v); }

  private:
    Variable& v_;
};

class TextLocal : public Variable {
  public:
    TextLocal(std::string& s, int size) : s_(s), size_(size) {}
    ValueType Type() const override { return ValueType::Text; }
    int Size() const override { return size_; }
    Value Get() const override { return s_; }
    void Set(const Value& v) override {
        // The whole text is converted first and then cut in place. With a size_ of 2, "éab"
        // becomes "éa", which is 3 bytes, so the cut never lands inside a character.
        s_ = ToText(v);
        // Sizes count characters, as the fields' do.
        if (size_ > 0) s_.resize(Utf8Prefix(s_, static_cast<std::size_t>(size_)).size());
    }

  private:
    std::string& s_;
    int size_;
};

// kType must name the value type that is stored as a T. Set() takes a T out of the converted
// value, and std::get throws when the value holds another type.
template <class T, ValueType kType>
class Local : public Variable {
  public:
    explicit Local(T& v) : v_(v) {}
    ValueType Type() const override { return kType; }
    Value Get() const override { return v_; }
    // Conversion finishes before the assignment, so a conversion that throws leaves the local as
    // it was.
    void Set(const Value& v) override { v_ = std::get<T>(ConvertAssigned(kType, v)); }

  private:
    T& v_;
};

// Local<int> would not do here: integers travel as 64-bit values, so an int is widened on the way
// out and brought within its own range on the way in.
class IntLocal : public Variable {
  public:
    explicit IntLocal(int& v) : v_(v) {}
    ValueType Type() const override { return ValueType::Int; }
    Value Get() const override { return static_cast<std::int64_t>(v_); }
    void Set(const Value& v) override { v_ = static_cast<int>(ToIntWithin(v, INT_MIN, INT_MAX)); }

  private:
    int& v_;
};

}  // namespace

// Bindings are appended without a check for duplicates. The search takes the first match, so the
// earlier of two bindings of one name wins.
WindowBindings& WindowBindings::Bind(std::string name, Variable& variable) {
    variables_.emplace_back(std::move(name), std::make_shared<Borrowed>(variable));
    return *this;
}
// The adapter refers to the caller's string and keeps no copy; the string has to live as long as
// anyone holds the adapter.
WindowBindings& WindowBindings::Bind(std::string name, std::string& text, int size) {
    variables_.emplace_back(std::move(name), std::make_shared<TextLocal>(text, size));
    return *this;
}
WindowBindings& WindowBindings::Bind(std::string name, std::int64_t& number) {
    variables_.emplace_back(std::move(name),
                            std::make_shared<Local<std::int64_t, ValueType::Int>>(number));
    return *this;
}
WindowBindings& WindowBindings::Bind(std::string name, int& number) {
    variables_.emplace_back(std::move(name), std::make_shared<IntLocal>(number));
    return *this;
}
WindowBindings& WindowBindings::Bind(std::string name, double& real) {
    variables_.emplace_back(std::move(name),
                            std::make_shared<Local<double, ValueType::Real>>(real));
    return *this;
}
WindowBindings& WindowBindings::Bind(std::string name, Decimal& amount) {
    variables_.emplace_back(std::move(name),
                            std::make_shared<Local<Decimal, ValueType::Amount>>(amount));
    return *this;
}
WindowBindings& WindowBindings::Bind(std::string name, Date& date) {
    variables_.emplace_back(std::move(name), std::make_shared<Local<Date, ValueType::Date>>(date));
    return *this;
}
WindowBindings& WindowBindings::Bind(std::string name, Time& time) {
    variables_.emplace_back(std::move(name), std::make_shared<Local<Time, ValueType::Time>>(time));
    return *this;
}
// Only the queue's address is kept, with no shared ownership, so the queue must outlive its use by
// the window.
WindowBindings& WindowBindings::List(std::string control, ListQueue& rows) {
    lists_.emplace_back(std::move(control), &rows);
    return *this;
}

// Handing out the shared pointer lets a caller keep the adapter alive after this object is gone.
std::shared_ptr<Variable> WindowBindings::FindShared(std::string_view name) const {
    for (const auto& [n, v] : variables_)
        if (NameEquals(n, name)) return v;
    return nullptr;
}
// The shared pointer made here ends with the statement, so the result is good only while this
// object, or someone who called FindShared(), holds the adapter.
Variable* WindowBindings::Find(std::string_view name) const {
    return FindShared(name).get();
}

// Control names match with or without the leading question mark: "LIST" finds rows bound to
// "?LIST". Variable names get no such treatment.
ListQueue* WindowBindings::FindList(std::string_view control) const {
    for (const auto& [n, rows] : lists_)
        if (SameControlName(n, control)) return rows;
    return nullptr;
}

}  // namespace cb
