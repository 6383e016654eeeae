// Reading window descriptions. The reader is strict: an unknown key, kind or flag, a parent
// that is not declared before its child, a tab outside a sheet or a list format that does not
// parse is an error naming the control, so a broken description fails when it is first
// loaded rather than showing a half-built window.
#include "platform/runtime/window_description.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/runtime/file_stamp.h"
#include "platform/runtime/text.h"

namespace cb {
namespace {

using nlohmann::json;

// One table serves both directions of the translation. Names must be in lower case, because
// ControlKindFromName() lowers what it is given before comparing. A kind left out here could not
// be used in a description.
constexpr std::pair<ControlKind, std::string_view> kKindNames[] = {
    {ControlKind::Prompt, "prompt"}, {ControlKind::Entry, "entry"},
    {ControlKind::String, "string"}, {ControlKind::Button, "button"},
    {ControlKind::Check, "check"},   {ControlKind::Option, "option"},
    {ControlKind::Radio, "radio"},   {ControlKind::DropList, "droplist"},
    {ControlKind::Combo, "combo"},   {ControlKind::List, "list"},
    {ControlKind::Sheet, "sheet"},   {ControlKind::Tab, "tab"},
    {ControlKind::Group, "group"},   {ControlKind::Panel, "panel"},
    {ControlKind::Image, "image"},   {ControlKind::Spin, "spin"},
};

std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // bytes of UTF-8 text can be where char is signed.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The result is a view into the argument and must not outlive it. One question mark at most is
// removed.
std::string_view StripQuestion(std::string_view s) {
    return !s.empty() && s.front() == '?' ? s.substr(1) : s;
}

// Thrown by the readers below and turned into an error text by ParseWindowModule(). It does not
// derive from std::exception, so a handler for that type would not see it.
struct ParseError {
    std::string message;
};

// Counts from 1, as control numbers do: index 0 is reported as control 1.
std::string Where(const WindowDescription& w, const json& control, std::size_t index) {
    std::string where = "window " + (w.label.empty() ? std::string("(no label)") : w.label);
    where += ", control " + std::to_string(index + 1);
    // This runs before the control has been checked, so it may be something other than an object,
    // or have a name that is not a text. Either way the position alone must do.
    if (control.is_object() && control.contains("name") && control["name"].is_string())
        where += " " + control["name"].get<std::string>();
    return where;
}

// An absent key reads as an empty text, so callers cannot tell the two apart; a key of the wrong
// type is an error. The presence test has to come first, since indexing a const json object with a
// missing key is undefined.
std::string Text(const json& object, const char* key, const std::string& where) {
    if (!object.contains(key)) return {};
    const json& v = object[key];
    if (!v.is_string()) throw ParseError{where + ": \"" + key + "\" must be a text"};
    return v.get<std::string>();
}

// An absent key reads as 0. A fraction such as 1.5 is refused rather than rounded.
int Number(const json& object, const char* key, const std::string& where) {
    if (!object.contains(key)) return 0;
    const json& v = object[key];
    if (!v.is_number_integer()) throw ParseError{where + ": \"" + key + "\" must be a number"};
    return v.get<int>();
}

// Call this before reading an object's fields: it also establishes that the value is an object,
// which Text() and Number() rely on.
void CheckKeys(const json& object, std::initializer_list<std::string_view> allowed,
               const std::string& where) {
    if (!object.is_object()) throw ParseError{where + ": must be an object"};
    for (const auto& item : object.items()) {
        bool known = false;
        for (std::string_view key : allowed) known = known || item.key() == key;
        if (!known) throw ParseError{where + ": unknown key \"" + item.key() + "\""};
    }
}

// "Cash|#1|Banks|#2": items separated by bars, an item followed by "#value" gives its value.
std::vector<ListRow> ParseItems(std::string_view from) {
    std::vector<ListRow> rows;
    std::size_t start = 0;
    // Running up to and including the end makes the last item count even when it is empty: "A|"
    // gives two rows, and an empty text gives one empty row.
    while (start <= from.size()) {
        std::size_t bar = from.find('|', start);
        if (bar == std::string_view::npos) bar = from.size();
        std::string_view item = from.substr(start, bar - start);
        // In "Cash|#1|Banks|#2", "#1" goes to the row Cash just added and "#2" to Banks, so two
        // rows result. A "#" item at the very start has no row to belong to and becomes a row
        // itself; a second "#" item in succession replaces the value set by the first.
        if (!item.empty() && item.front() == '#' && !rows.empty()) {
            rows.back().value = std::string(item.substr(1));
        } else {
            rows.push_back(ListRow{{ListCell{std::string(item)}}, {}});
        }
        start = bar + 1;
    }
    return rows;
}

// Reads what can be judged from the control alone. The parent key is let through here but resolved
// by ReadWindow(), which knows the controls declared earlier.
ControlState ReadControl(const WindowDescription& w, const json& c, std::size_t index) {
    const std::string where = Where(w, c, index);
    CheckKeys(c,
              {"name", "kind", "text", "use", "picture", "tip", "message", "image", "format",
               "from", "parent", "flags", "value", "values"},
              where);
    ControlState s;
    // Numbers start at 1, which leaves 0 free to mean no parent.
    s.number = static_cast<int>(index) + 1;
    s.name = Text(c, "name", where);
    const auto kind = ControlKindFromName(Text(c, "kind", where));
    // A missing kind arrives as an empty name, which matches nothing in the table, so both
    // mistakes end here.
    if (!kind) throw ParseError{where + ": missing or unknown \"kind\""};
    s.kind = *kind;
    s.text = Text(c, "text", where);
    s.use = Text(c, "use", where);
    s.picture = Text(c, "picture", where);
    s.tip = Text(c, "tip", where);
    s.message = Text(c, "message", where);
    s.image = Text(c, "image", where);
    s.radio_value = Text(c, "value", where);
    if (c.contains("values")) {
        const json& v = c["values"];
        // The order of the tests matters: the elements may be looked at only once the value is
        // known to be an array of two.
        if (s.kind != ControlKind::Check || !v.is_array() || v.size() != 2 || !v[0].is_string() ||
            !v[1].is_string())
            throw ParseError{where + ": \"values\" is [true, false] texts of a check box"};
        s.true_value = v[0].get<std::string>();
        s.false_value = v[1].get<std::string>();
    }
    if (c.contains("format")) {
        if (s.kind != ControlKind::List && s.kind != ControlKind::DropList &&
            s.kind != ControlKind::Combo)
            throw ParseError{where + ": only lists and drop lists have a format"};
        std::string format_error;
        auto format = ParseListFormat(Text(c, "format", where), &format_error);
        if (!format) throw ParseError{where + ": list format: " + format_error};
        s.format = std::move(*format);
    }
    if (c.contains("from")) {
        if (s.kind != ControlKind::DropList && s.kind != ControlKind::Combo &&
            s.kind != ControlKind::List)
            throw ParseError{where + ": only lists and drop lists have items"};
        s.rows = ParseItems(Text(c, "from", where));
    }
    if (c.contains("flags")) {
        const json& flags = c["flags"];
        if (!flags.is_array()) throw ParseError{where + ": \"flags\" must be a list"};
        for (const json& f : flags) {
            // A flag that is not a text becomes an empty one and falls through to the unknown flag
            // error.
            const std::string flag = f.is_string() ? f.get<std::string>() : std::string();
            if (flag == "hidden")
                s.hidden = true;
            else if (flag == "disabled")
                s.disabled = true;
            else if (flag == "readonly")
                s.read_only = true;
            else if (flag == "required")
                s.required = true;
            else if (flag == "skip")
                s.skip = true;
            else if (flag == "default")
                s.default_button = true;
            else if (flag == "multiline")
                s.multiline = true;
            else if (flag == "password")
                s.password = true;
            else
                throw ParseError{where + ": unknown flag \"" + flag + "\""};
        }
    }
    return s;
}

// Controls are read in one pass, in file order. The checks on parents depend on d.controls holding
// exactly the controls before the current one, so that control n is at index n - 1.
WindowDescription ReadWindow(const std::string& module, const json& w, std::size_t index) {
    // The label has not been read yet, so errors at this level give the window's position, counted
    // from 1.
    const std::string where = "window " + std::to_string(index + 1);
    CheckKeys(w, {"label", "title", "icon", "font", "size", "controls"}, where);
    WindowDescription d;
    d.module = module;
    d.label = Text(w, "label", where);
    d.title = Text(w, "title", where);
    d.icon = Text(w, "icon", where);
    if (w.contains("font")) {
        CheckKeys(w["font"], {"name", "size", "weight"}, where + " font");
        d.font.name = Text(w["font"], "name", where);
        d.font.size = Number(w["font"], "size", where);
        d.font.weight = Number(w["font"], "weight", where);
    }
    if (w.contains("size")) {
        CheckKeys(w["size"], {"width", "height"}, where + " size");
        d.width = Number(w["size"], "width", where);
        d.height = Number(w["size"], "height", where);
    }
    if (w.contains("controls")) {
        const json& controls = w["controls"];
        if (!controls.is_array()) throw ParseError{where + ": \"controls\" must be a list"};
        std::set<std::string> names;
        for (std::size_t i = 0; i < controls.size(); ++i) {
            ControlState s = ReadControl(d, controls[i], i);
            const std::string at = Where(d, controls[i], i);
            // Names are compared without the question mark and without regard to case, so "?List"
            // and "LIST" clash. Any number of controls may go unnamed.
            if (!s.name.empty() && !names.insert(Lower(StripQuestion(s.name))).second)
                throw ParseError{at + ": the name is used twice"};
            const std::string parent = Text(controls[i], "parent", at);
            if (!parent.empty()) {
                // The name index is not built yet, so Number() scans the controls added so far. A
                // control naming itself or a later one as its parent therefore gets 0 and is
                // refused.
                s.parent = d.Number(parent);
                if (s.parent == 0)
                    throw ParseError{at + ": parent " + parent + " is not declared before it"};
            }
            // Panel stands in when there is no parent: it is neither a container nor a sheet or
            // option box, so the checks below need no separate case for it.
            const ControlKind parent_kind =
                s.parent ? d.controls[s.parent - 1].kind : ControlKind::Panel;
            const bool container =
                parent_kind == ControlKind::Sheet || parent_kind == ControlKind::Tab ||
                parent_kind == ControlKind::Group || parent_kind == ControlKind::Option;
            if (s.parent && !container)
                throw ParseError{at + ": parent must be a sheet, tab, group or option"};
            // Comparing the two conditions catches both mistakes at once: a tab with no sheet
            // around it, and any other control placed straight in a sheet.
            if ((s.kind == ControlKind::Tab) != (s.parent && parent_kind == ControlKind::Sheet))
                throw ParseError{at + ": tabs, and only tabs, sit directly in a sheet"};
            if (s.kind == ControlKind::Radio && parent_kind != ControlKind::Option)
                throw ParseError{at + ": a radio sits in an option box"};
            // The first tab of a sheet makes tab 1 the chosen one; later tabs find the choice
            // already set.
            if (s.kind == ControlKind::Tab && d.controls[s.parent - 1].choice == 0)
                d.controls[s.parent - 1].choice = 1;
            d.controls.push_back(std::move(s));
        }
    }
    // Must come after the last control is added, since the index is built from the list as it
    // stands and Number() uses nothing else from then on.
    d.names = std::make_shared<const ControlNames>(d.controls);
    return d;
}

// A module's description as last read: the file's stamp then and its text, so that an
// unchanged file is neither read nor parsed again and a changed one is.
struct KeptModule {
    std::string path;
    FileStamp stamp;
    std::string text;
    std::shared_ptr<const ModuleDescription> parsed;
};
// Guards the cache and the directory override alike. It is not recursive, so code holding it must
// not call WindowsDirectory(), which takes it too.
std::mutex cache_mutex;
// Keyed by the module name in lower case.
std::map<std::string, KeptModule>& Cache() {
    static std::map<std::string, KeptModule> cache;
    return cache;
}
std::string& DirectoryOverride() {
    static std::string directory;
    return directory;
}

// The name becomes part of a file path, so it must stay below the windows directory. "test/accept"
// passes; "/accept", "../accept", "a//b" and "a/" do not, the last because the loop also looks at
// the empty part after a final slash.
bool SafeModuleName(std::string_view module) {
    if (module.empty() || module.front() == '/' || module.find('\\') != std::string_view::npos)
        return false;
    std::size_t start = 0;
    while (start <= module.size()) {
        std::size_t slash = module.find('/', start);
        if (slash == std::string_view::npos) slash = module.size();
        std::string_view part = module.substr(start, slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = slash + 1;
    }
    return true;
}

}  // namespace

std::string_view ControlKindName(ControlKind kind) {
    for (const auto& [k, name] : kKindNames)
        if (k == kind) return name;
    return "?";
}

std::optional<ControlKind> ControlKindFromName(std::string_view name) {
    const std::string lower = Lower(name);
    for (const auto& [k, n] : kKindNames)
        if (n == lower) return k;
    return std::nullopt;
}

bool SameControlName(std::string_view a, std::string_view b) {
    return NameEquals(StripQuestion(a), StripQuestion(b));
}

namespace {

char FoldName(char c) {  // as CompareIgnoreCase folds: ASCII letters to upper case
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The name rule's order, `folded` already folded: by length (names of different lengths never
// match), then by folded letters.
int CompareName(std::string_view folded, std::string_view name) {
    // Length decides first, so "OK" sorts before "LIST" whatever the letters are.
    if (folded.size() != name.size()) return folded.size() < name.size() ? -1 : 1;
    for (std::size_t i = 0; i < name.size(); ++i) {
        // Bytes are compared unsigned so that the order of non-ASCII names does not depend on
        // whether char is signed.
        const auto a = static_cast<unsigned char>(folded[i]);
        const auto b = static_cast<unsigned char>(FoldName(name[i]));
        if (a != b) return a < b ? -1 : 1;
    }
    return 0;
}

}  // namespace

ControlNames::ControlNames(const std::vector<ControlState>& controls) : controls_(controls.size()) {
    for (const ControlState& c : controls) {
        std::string name(StripQuestion(c.name));
        for (char& ch : name) ch = FoldName(ch);
        // A control with no name, or named just "?", gets no entry and can be reached by number
        // only.
        if (!name.empty()) sorted_.emplace_back(std::move(name), c.number);
    }
    // The order must be the one Find() searches by. Being stable, the sort keeps equal names in
    // control order, so the search meets the first of them, as the scan in
    // WindowDescription::Number() does.
    std::stable_sort(sorted_.begin(), sorted_.end(), [](const auto& a, const auto& b) {
        return CompareName(a.first, b.first) < 0;
    });
}

int ControlNames::Find(std::string_view name) const {
    name = StripQuestion(name);
    if (name.empty()) return 0;
    const auto at = std::lower_bound(
        sorted_.begin(), sorted_.end(), name,
        [](const auto& entry, std::string_view n) { return CompareName(entry.first, n) < 0; });
    // lower_bound gives the first entry not below the name, which may be a different name or the
    // end, hence the second comparison.
    return at != sorted_.end() && CompareName(at->first, name) == 0 ? at->second : 0;
}

// Uses the index once it exists and scans while the description is still being built. Both ways
// must follow the same name rule, or a parent could resolve differently from a later lookup.
int WindowDescription::Number(std::string_view name) const {
    if (names) return names->Find(name);
    // Without this test an empty name would match a control called "?".
    if (StripQuestion(name).empty()) return 0;
    for (const ControlState& c : controls)
        if (!c.name.empty() && SameControlName(c.name, name)) return c.number;
    return 0;
}

const WindowDescription* ModuleDescription::Find(std::string_view label) const {
    // An empty label means the first window, whatever its own label is.
    if (label.empty()) return windows.empty() ? nullptr : &windows.front();
    for (const WindowDescription& w : windows)
        if (Lower(w.label) == Lower(label)) return &w;
    return nullptr;
}

std::optional<ModuleDescription> ParseWindowModule(std::string_view text, std::string* error) {
    // The last two arguments turn exceptions off and allow comments in the file. A syntax error
    // therefore comes back as a discarded value, tested next.
    const json doc = json::parse(text.begin(), text.end(), nullptr, false, true);
    if (doc.is_discarded()) {
        if (error) *error = "not valid JSON";
        return std::nullopt;
    }
    try {
        CheckKeys(doc, {"module", "windows"}, "module");
        ModuleDescription m;
        m.module = Text(doc, "module", "module");
        if (!doc.contains("windows") || !doc["windows"].is_array())
            throw ParseError{"module: \"windows\" must be a list"};
        std::set<std::string> labels;
        for (std::size_t i = 0; i < doc["windows"].size(); ++i) {
            m.windows.push_back(ReadWindow(m.module, doc["windows"][i], i));
            // Labels are folded as Find() folds them, since a second window with the same label
            // could never be found. Two windows without a label clash as well.
            if (!labels.insert(Lower(m.windows.back().label)).second)
                throw ParseError{"window " + m.windows.back().label + ": label used twice"};
        }
        return m;
    } catch (const ParseError& e) {
        if (error) *error = e.message;
        return std::nullopt;
    }
}

// A directory set by SetWindowsDirectory() comes first, then a non-empty CB_WINDOWS_DIR, then the
// source tree.
std::string WindowsDirectory() {
    {
        std::lock_guard lock(cache_mutex);
        if (!DirectoryOverride().empty()) return DirectoryOverride();
    }
    if (const char* env = std::getenv("CB_WINDOWS_DIR"); env && *env) return env;
    return std::string(CB_SOURCE_DIR) + "/resources/windows";
}

void SetWindowsDirectory(std::string directory) {
    std::lock_guard lock(cache_mutex);
    DirectoryOverride() = std::move(directory);
    // Dropping the cache does not disturb descriptions already handed out, as their holders share
    // ownership.
    Cache().clear();
}

// Tries the cache by file stamp, then by file text, and parses only when both fail. Reading and
// parsing happen outside the lock, so two threads may parse the same file at once; each gets a
// valid description and the one stored last stays.
std::shared_ptr<const ModuleDescription> LoadWindowModule(std::string_view module,
                                                          std::string* error) {
    if (!SafeModuleName(module)) {
        if (error) *error = "window module name \"" + std::string(module) + "\" is not allowed";
        return nullptr;
    }
    // The key ignores case but the path keeps the name as given. "Accept" and "accept" thus share
    // one entry though they may be different files, which is why a hit must also match the path.
    const std::string key = Lower(module);
    const std::string path = WindowsDirectory() + "/" + std::string(module) + ".json";
    // Read at run time: an unchanged file gives the description read before; a changed one
    // (or one whose stamp cannot vouch for it) is read again, and parsed when its text moved.
    const std::optional<FileStamp> stamp = StampFile(path);
    // The stamp is taken before the text is read. If the file changes in between, the newer text
    // is kept with the older stamp and the next call looks again; the other order could pair old
    // text with a new stamp and hide the change.
    if (!stamp) {
        if (error) *error = "no window description " + path;
        return nullptr;
    }
    {
        std::lock_guard lock(cache_mutex);
        if (auto it = Cache().find(key); it != Cache().end() && it->second.path == path &&
                                         StillTheSame(it->second.stamp, *stamp))
            return it->second.parsed;
    }
    std::string text;
    // The file can disappear after its stamp was taken, so this failure is reported just like a
    // missing file.
    if (!ReadWholeFile(path, text)) {
        if (error) *error = "no window description " + path;
        return nullptr;
    }
    {
        std::lock_guard lock(cache_mutex);
        if (auto it = Cache().find(key);
            it != Cache().end() && it->second.path == path && it->second.text == text) {
            // Same text under a new stamp, for example after the file was merely saved again:
            // renewing the stamp lets the next call stop at the first test, and callers go on
            // sharing one description.
            it->second.stamp = *stamp;
            return it->second.parsed;
        }
    }
    std::string parse_error;
    auto parsed = ParseWindowModule(text, &parse_error);
    // A failed parse stores nothing and leaves any earlier entry alone, but the caller gets the
    // error rather than the old description.
    if (!parsed) {
        if (error) *error = path + ": " + parse_error;
        return nullptr;
    }
    // The file names its module without the folder it sits in ("test/accept" holds "accept").
    const std::string_view base = module.substr(module.rfind('/') + 1);
    // For a name without a slash, rfind gives npos, and adding 1 wraps to 0, so the base is the
    // whole name. A file that names no module is accepted.
    if (!parsed->module.empty() && Lower(parsed->module) != Lower(base)) {
        if (error) *error = path + ": names module " + parsed->module;
        return nullptr;
    }
    // From here on the module goes by the name it was asked for, folder included, and its windows
    // must follow. This has to be done before the description becomes const.
    parsed->module = std::string(module);
    for (WindowDescription& w : parsed->windows) w.module = parsed->module;
    auto shared = std::make_shared<const ModuleDescription>(std::move(*parsed));
    std::lock_guard lock(cache_mutex);
    // Replaces whatever was kept under this key; windows opened from the earlier description keep
    // it alive themselves.
    Cache()[key] = KeptModule{path, *stamp, std::move(text), shared};
    return shared;
}

}  // namespace cb
