// Window state to JSON and client actions back. Names are the client's (camelCase); the
// control kinds are the runtime's own names ("entry", "droplist"). Use variables and file
// paths stay out: the client needs what is shown, not where it comes from.
#include "platform/display/json_state.h"

#include <algorithm>
#include <cctype>

namespace cb::json_state {
namespace {

using nlohmann::json;

// A text by `translate`, or the text itself. Empty texts are never looked up.
std::string Shown(const Translate& translate, const std::string& text) {
    return translate && !text.empty() ? translate(text) : text;
}

std::string_view IconName(Icon icon) {
    switch (icon) {
        case Icon::None:
            return "none";
        case Icon::Stop:
            return "stop";
        case Icon::Exclamation:
            return "exclamation";
        case Icon::Information:
            return "information";
        case Icon::Question:
            return "question";
    }
    return "none";
}

json ColumnJson(const ListColumn& c, const Translate& tr) {
    return json{{"width", c.width},
                {"align", std::string(1, c.align)},
                {"indent", c.indent},
                {"header", Shown(tr, c.header)},
                {"headerAlign", std::string(1, c.header_align)},
                {"headerIndent", c.header_indent},
                {"picture", c.picture},
                {"tip", Shown(tr, c.tip)},
                {"rightBorder", c.right_border},
                {"resizable", c.resizable},
                {"icon", c.icon || c.transparent_icon},
                {"style", c.style || c.colour},
                {"group", c.group}};
}

json FormatJson(const ListFormat& f, const Translate& tr) {
    json columns = json::array();
    for (const ListColumn& c : f.columns) columns.push_back(ColumnJson(c, tr));
    json groups = json::array();
    for (const ListGroup& g : f.groups)
        groups.push_back(json{{"first", g.first},
                              {"count", g.count},
                              {"header", Shown(tr, g.header)},
                              {"rightBorder", g.right_border}});
    return json{{"columns", std::move(columns)}, {"groups", std::move(groups)}};
}

// `tr` only for a drop list's or combo's items (choices such as the sort orders); a list's
// rows are data. The value stays the untranslated text the window code compares.
json RowsJson(const std::vector<ListRow>& rows, const Translate& tr) {
    json out = json::array();
    for (const ListRow& r : rows) {
        json cells = json::array();
        for (const ListCell& c : r.cells) {
            json cell{{"text", Shown(tr, c.text)}};
            if (c.icon) cell["icon"] = c.icon;
            if (c.style) cell["style"] = c.style;
            cells.push_back(std::move(cell));
        }
        out.push_back(json{{"cells", std::move(cells)}, {"value", r.Value()}});
    }
    return out;
}

// Whether the option box's value names this radio. The runtime gives a radio its `value`, or
// its position among the option's radios when the variable is a number, or its text without
// "&"; the state does not say which applies, and the three cannot be confused in practice.
bool RadioChosen(const WindowState& w, const ControlState& radio) {
    const ControlState* option = w.Find(radio.parent);
    if (!option || option->value.empty()) return false;
    if (!radio.radio_value.empty()) return option->value == radio.radio_value;
    int index = 0;
    for (const ControlState& c : w.controls) {
        if (c.kind == ControlKind::Radio && c.parent == radio.parent) ++index;
        if (c.number == radio.number) break;
    }
    std::string text;
    for (char ch : radio.text)
        if (ch != '&') text += ch;
    return option->value == std::to_string(index) || option->value == text;
}

std::string ImageName(const std::string& image) {
    const auto slash = image.find_last_of("/\\");
    return slash == std::string::npos ? image : image.substr(slash + 1);
}

}  // namespace

json ControlJson(const WindowState& w, const ControlState& c, const Translate& tr) {
    // A caption string's value is its text: the two stay one text when translated.
    const bool caption_string = c.kind == ControlKind::String && c.value == c.text;
    json j{{"number", c.number},
           {"name", c.name},
           {"kind", std::string(ControlKindName(c.kind))},
           {"parent", c.parent},
           {"text", Shown(tr, c.text)},
           {"value", caption_string ? Shown(tr, c.value) : c.value},
           {"picture", c.picture},
           {"tip", Shown(tr, c.tip)},
           {"message", Shown(tr, c.message)},
           {"hidden", c.hidden},
           {"disabled", c.disabled},
           {"readOnly", w.ReadOnlyInEffect(c.number)},  // a read-only group covers its controls
           {"required", c.required},
           {"skip", c.skip},
           {"default", c.default_button},
           {"multiline", c.multiline},
           {"password", c.password},
           {"alerts", c.alerts}};
    // Why the text last typed was refused, for the entry's status line.
    if (!c.rejected.empty()) j["rejected"] = Shown(tr, c.rejected);
    if (c.marked) j["marked"] = true;
    // A password entry's value is never its text (the runtime keeps it out of the state);
    // the client learns only whether there is one, to clear its dots when it is wiped.
    if (c.password) j["filled"] = c.filled;
    if (c.x || c.y || c.width || c.height)
        j["position"] = json{{"x", c.x}, {"y", c.y}, {"width", c.width}, {"height", c.height}};
    switch (c.kind) {
        case ControlKind::Check:
            j["trueValue"] = c.true_value;
            j["falseValue"] = c.false_value;
            break;
        case ControlKind::Radio:
            j["checked"] = RadioChosen(w, c);
            break;
        case ControlKind::List:
        case ControlKind::DropList:
        case ControlKind::Combo:
            j["format"] = FormatJson(c.format, tr);
            j["rows"] = RowsJson(c.rows, c.kind == ControlKind::List ? Translate() : tr);
            j["selected"] = c.selected;
            j["icons"] = c.icons;
            break;
        case ControlKind::Sheet:
            j["choice"] = c.choice;
            break;
        case ControlKind::Button:
            // An image button's picture is a file name of the program's own ("CLEAR.GIF"); the
            // client draws a small icon for it. Only the name: where it lies stays here.
            j["image"] = ImageName(c.image);
            break;
        case ControlKind::Image:
            if (ShowsPdf(c)) {
                j["pdf"] = PdfAddress(w, c.number);
                j["image"] = "";
            }
            break;
        default:
            break;
    }
    return j;
}

bool ShowsPdf(const ControlState& c) {
    if (c.kind != ControlKind::Image || c.image.size() < 5) return false;
    std::string ext = c.image.substr(c.image.size() - 4);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    return ext == ".pdf";
}

std::string PdfAddress(const WindowState& w, int control) {
    const ControlState* c = w.Find(control);
    return "/api/pdf/" + std::to_string(w.id) + "/" + std::to_string(control) +
           "?r=" + std::to_string(c ? c->revision : w.revision);
}

json MessageJson(const MessageRequest& r, const Translate& tr) {
    json j{{"text", Shown(tr, r.text)},
           {"title", Shown(tr, r.title)},
           {"icon", std::string(IconName(r.icon))},
           {"buttons", r.buttons},
           {"defaultButton", r.default_button},
           {"stopBox", r.stop_box}};
    if (!r.menu.empty()) j["menu"] = r.menu;  // a popup menu (message.h), translated by its class
    return j;
}

json WindowHeadJson(const WindowState& w, const Translate& translate) {
    return json{
        {"id", w.id},
        {"thread", w.thread},
        {"depth", w.depth},
        {"procedure", w.procedure},
        {"label", w.label},
        {"title", Shown(translate, w.title)},
        {"font", json{{"name", w.font.name}, {"size", w.font.size}, {"weight", w.font.weight}}},
        // The size the window's description gives, every time: a window's code may
        // narrow the window as it hides a tab, but the browser's layout flows, and a
        // narrower frame only pushed fields and buttons out of their rows.
        {"width", w.described_width},
        {"height", w.described_height},
        {"focus", w.focus},
        {"selections", w.selections},
        {"acceptAll", w.accept_all},
        {"alerts", w.alerts},
        {"revision", w.revision}};
}

json WindowJson(const WindowState& w, const Translate& translate) {
    json controls = json::array();
    for (const ControlState& c : w.controls) controls.push_back(ControlJson(w, c, translate));
    json j = WindowHeadJson(w, translate);
    j["controls"] = std::move(controls);
    return j;
}

std::optional<UserAction> ParseAction(const json& body, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<UserAction> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    if (!body.is_object()) return fail("an action is a JSON object");
    const auto kind = body.find("kind");
    if (kind == body.end() || !kind->is_string()) return fail("an action needs its kind");
    static const std::pair<std::string_view, UserAction::Kind> kKinds[] = {
        {"set", UserAction::Kind::SetField},
        {"press", UserAction::Kind::Press},
        {"key", UserAction::Kind::Key},
        {"row", UserAction::Kind::ChooseRow},
        {"double", UserAction::Kind::DoubleClick},
        {"tab", UserAction::Kind::ChooseTab},
        {"header", UserAction::Kind::HeaderClick},
        {"close", UserAction::Kind::Close},
    };
    UserAction a;
    bool known = false;
    for (const auto& [name, k] : kKinds)
        if (*kind == name) a.kind = k, known = true;
    if (!known) return fail("unknown action kind");

    // Whole numbers in the ranges the runtime uses; anything else is not an action.
    auto number = [&](const char* key, int low, int high, int* out) {
        const auto it = body.find(key);
        if (it == body.end()) return true;
        if (!it->is_number_integer()) return false;
        const auto v = it->get<long long>();
        if (v < low || v > high) return false;
        *out = static_cast<int>(v);
        return true;
    };
    if (!number("control", 0, 100000, &a.control)) return fail("bad control number");
    if (!number("row", 0, 100000000, &a.row)) return fail("bad row number");
    if (!number("key", 0, 0xFFFF, &a.key)) return fail("bad key code");
    if (const auto t = body.find("text"); t != body.end()) {
        if (!t->is_string()) return fail("text must be a string");
        a.text = t->get<std::string>();
        if (a.text.size() > 65536) return fail("text too long");
    }
    using K = UserAction::Kind;
    const bool needs_control = a.kind != K::Close && a.kind != K::Key;
    if (needs_control && a.control == 0) return fail("the action needs a control");
    if ((a.kind == K::ChooseRow || a.kind == K::DoubleClick || a.kind == K::ChooseTab ||
         a.kind == K::HeaderClick) &&
        a.row == 0)
        return fail(a.kind == K::HeaderClick ? "the action needs a column (row)"
                                             : "the action needs a row");
    if (a.kind == K::Key && a.key == 0) return fail("the action needs a key");
    return a;
}

}  // namespace cb::json_state
