// A variable that keeps its value in itself: the stand-in for a record field or a global in
// tests that need a use variable without the data library.
#pragma once

#include <string>

#include "platform/runtime/binding.h"
#include "platform/runtime/value.h"

namespace cb::test {

class MemoryVariable : public Variable {
  public:
    explicit MemoryVariable(ValueType type, int size = 0)
        : type_(type), size_(size), value_(ConvertTo(type, Value())) {}
    ValueType Type() const override { return type_; }
    int Size() const override { return size_; }
    Value Get() const override { return value_; }
    void Set(const Value& v) override {
        value_ = ConvertTo(type_, v);
        if (auto* text = std::get_if<std::string>(&value_);
            text && size_ > 0 && static_cast<int>(text->size()) > size_)
            text->resize(static_cast<std::size_t>(size_));
    }

  private:
    ValueType type_;
    int size_;
    Value value_;
};

}  // namespace cb::test
