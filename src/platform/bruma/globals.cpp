// By-name access to the suite's globals for the window runtime.
#include "platform/bruma/globals.h"

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/bruma/settings.h"
#include "platform/runtime/binding.h"
#include "platform/runtime/ini.h"
#include "platform/runtime/text.h"

namespace cb::bruma {
namespace {

// A process-wide global: one object for every thread.
class GlobalVariable : public Variable {
  public:
    // The record arrives as an untyped pointer, so `get` and `set` must be the accessors of a
    // member of that very record's type. The table macros below guarantee this by building all
    // three from the same declaration.
    GlobalVariable(ValueType type, int size, void* record, Value (*get)(const void*),
                   void (*set)(void*, const Value&))
        : type_(type), size_(size), record_(record), get_(get), set_(set) {}
    ValueType Type() const override { return type_; }
    int Size() const override { return size_; }
    Value Get() const override { return get_(record_); }
    void Set(const Value& v) override { set_(record_, v); }

  private:
    ValueType type_;
    int size_;
    void* record_;
    Value (*get_)(const void*);
    void (*set_)(void*, const Value&);
};

// A global kept per thread: the calling thread's object.
class ThreadGlobalVariable : public Variable {
  public:
    ThreadGlobalVariable(ValueType type, int size, Value (*get)(const void*),
                         void (*set)(void*, const Value&))
        : type_(type), size_(size), get_(get), set_(set) {}
    ValueType Type() const override { return type_; }
    int Size() const override { return size_; }
    // The address of `Glo` is taken at each call and not kept, because one object of this class
    // serves all threads and a stored address would tie it to the thread that built the table.
    Value Get() const override { return get_(&Glo); }
    void Set(const Value& v) override { set_(&Glo, v); }

  private:
    ValueType type_;
    int size_;
    Value (*get_)(const void*);
    void (*set_)(void*, const Value&);
};

// The calling thread's request globals.
class RequestVariable : public Variable {
  public:
    explicit RequestVariable(bool response) : response_(response) {}
    ValueType Type() const override { return ValueType::Int; }
    Value Get() const override {
        return static_cast<std::int64_t>(response_ ? GlobalResponse : GlobalRequest);
    }
    // The conditional picks the variable to assign to, and the range passed is that of the 32-bit
    // int both variables hold.
    void Set(const Value& v) override {
        (response_ ? GlobalResponse : GlobalRequest) =
            static_cast<int>(ToIntWithin(v, INT32_MIN, INT32_MAX));
    }

  private:
    bool response_;
};

using Table = std::unordered_map<std::string, std::unique_ptr<Variable>>;

// Expects a local `table` where it is expanded. CURRENTLOGIN of GLO is stored under
// "GLO:CURRENTLOGIN", and WizardDocType under "GLO:WIZARDDOCTYPE". Type and size come from the
// member's traits, not from the macro's own `type` and `size` arguments.
#define CB_GLOBAL_ENTRY(record, prefix, type_t, name, type, size)                                \
    table.emplace(Upper(prefix ":" #name),                                                       \
                  std::make_unique<GlobalVariable>(detail::Member<&type_t::name>::Traits::kType, \
                                                   detail::Member<&type_t::name>::Traits::kSize, \
                                                   &record, &detail::Member<&type_t::name>::Get, \
                                                   &detail::Member<&type_t::name>::Set));
#define CB_GLO_ENTRY(name, type, size) CB_GLOBAL_ENTRY(GLO, "GLO", GloGlobals, name, type, size)
#define CB_CA_ENTRY(name, type, size) CB_GLOBAL_ENTRY(CA, "CA", CaGlobals, name, type, size)
// Shares the "GLO:" prefix with the process-wide entries. Since emplace keeps an entry that is
// already there, a name declared in both lists would reach the process-wide one, so names must
// differ across them even when case is ignored.
#define CB_THREAD_ENTRY(name, type, size)                                                       \
    table.emplace(Upper("GLO:" #name), std::make_unique<ThreadGlobalVariable>(                  \
                                           detail::Member<&ThreadGlobals::name>::Traits::kType, \
                                           detail::Member<&ThreadGlobals::name>::Traits::kSize, \
                                           &detail::Member<&ThreadGlobals::name>::Get,          \
                                           &detail::Member<&ThreadGlobals::name>::Set));

// Built on the first call, which the language makes safe when threads race for it, and only read
// afterwards. The table is never deleted, so the pointers ResolveGlobal hands out stay valid until
// the process ends.
const Table& Globals() {
    static const Table* globals = [] {
        auto* t = new Table;
        Table& table = *t;
        CB_GLO_GLOBALS(CB_GLO_ENTRY)
        CB_CA_GLOBALS(CB_CA_ENTRY)
        CB_THREAD_GLOBALS(CB_THREAD_ENTRY)
        table.emplace("GLOBALREQUEST", std::make_unique<RequestVariable>(false));
        table.emplace("GLOBALRESPONSE", std::make_unique<RequestVariable>(true));
        return t;
    }();
    return *globals;
}

// Names are stored in upper case and the request is raised the same way, so "glo:CurrentLogin"
// finds GLO:CURRENTLOGIN. An unknown name gives null; the table keeps ownership of what is
// returned.
Variable* ResolveGlobal(std::string_view name) {
    auto it = Globals().find(Upper(name));
    return it == Globals().end() ? nullptr : it->second.get();
}

}  // namespace

// The static's initializer adds the resolver on the first call only; later calls just return true.
bool RegisterGlobalsResolver() {
    static const bool registered = (AddVariableResolver(&ResolveGlobal), true);
    return registered;
}

// GlobalRequest, GlobalResponse and AppNameDesc keep their values, as do the `Glo` objects of
// other threads.
void ResetGlobals() {
    GLO = GloGlobals{};
    CA = CaGlobals{};
    Glo = ThreadGlobals{};
}

void LoadSupplierGroupRange() {
    // A bound stored nowhere is 0 from the settings file, and stays as it was from the
    // login's values: a user whose range nobody set is offered supplier group 0 alone.
    const bool by_login = GetConfig("ZUV_UserLimited", "G", "G", "0") == "1";
    // The current value is handed over as the default text only for the login's values: a bound of
    // 5 with nothing stored stays 5 there, but becomes 0 from the settings file.
    auto bound = [by_login](const char* key, std::int32_t current) -> std::int32_t {
        const std::string text = by_login ? GetPreserved("AP", GLO.CURRENTLOGIN.str(), key,
                                                         std::to_string(current), "Preserved")
                                          : GetIniEntry(".\\ap.ini", "Preserved", key, "0");
        return static_cast<std::int32_t>(TextToInt(text, INT32_MIN, INT32_MAX));
    };
    // Each bound is looked up on its own. With a range of 3 to 7 and only a lower bound of 5
    // stored for the login, the result is 5 to 7.
    Glo.FromSuppGroup = bound("Glo:FromSuppGroup", Glo.FromSuppGroup);
    Glo.ToSuppGroup = bound("Glo:ToSuppGroup", Glo.ToSuppGroup);
}

}  // namespace cb::bruma
