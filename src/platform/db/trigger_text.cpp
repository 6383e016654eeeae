/*
 * Builds PostgreSQL trigger definitions as text, running none of them. Each function is created
 * before the triggers that name it, and the body is pasted in unescaped, so it must end its own
 * statements with semicolons and contain no $$.
 */
#include "platform/db/trigger_text.h"

namespace cb::db {

std::string ChangedColumns(const char* columns, const char* distinct) {
    std::string out, rest = columns;
    while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        std::string column = rest.substr(0, comma);
        // Skips the comma and one blank: "a, b" with "<>" gives old.a <> new.a OR old.b <> new.b.
        rest = comma == std::string::npos ? "" : rest.substr(comma + 2);
        if (!out.empty()) out += " OR ";
        out += "old." + column + " " + distinct + " new." + column;
    }
    return out;
}

std::string ServerRowTrigger(const std::string& name, const std::string& when,
                             const std::string& table, const std::string& body,
                             const char* result) {
    return "CREATE OR REPLACE FUNCTION " + name +
           "() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN " + body + " RETURN " + result +
           "; END $$; CREATE OR REPLACE TRIGGER " + name + " " + when + " ON " + table +
           " FOR EACH ROW EXECUTE FUNCTION " + name + "()";
}

std::string ServerStatementTriggers(const std::string& name, const std::string& table,
                                    const std::string& body) {
    std::string out = "CREATE OR REPLACE FUNCTION " + name +
                      "() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN " + body +
                      " RETURN NULL; END $$";
    // PostgreSQL allows transition tables only on single-event triggers, hence three sharing one
    // function. The body must check TG_OP before reading them: an INSERT has no removed, a DELETE
    // no added.
    const char* const events[][3] = {
        {"_added", "INSERT", "NEW TABLE AS added"},
        {"_changed", "UPDATE", "OLD TABLE AS removed NEW TABLE AS added"},
        {"_removed", "DELETE", "OLD TABLE AS removed"}};
    for (const auto& e : events) {
        out += std::string("; CREATE OR REPLACE TRIGGER ") + name + e[0] + " AFTER " + e[1] +
               " ON " + table + " REFERENCING " + e[2] + " FOR EACH STATEMENT EXECUTE FUNCTION " +
               name + "()";
    }
    return out;
}

}  // namespace cb::db
