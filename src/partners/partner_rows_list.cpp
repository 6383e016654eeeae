// The partner windows' one template member: the table's fields as list columns, and a filter
// that names the partner only as a quoted value.
#include "partners/partner_rows_list.h"

#include "platform/bruma/table_registry.h"
#include "platform/db/quote.h"

namespace cb::partners {

PartnerRowsList::PartnerRowsList(const PartnerRows& rows)
    : SelectListWindow(rows.procedure, rows.module) {
    if (const bruma::DeclaredTable* table = bruma::FindDeclared(rows.prefix))
        OwnTables = {&table->Relation()};
    Slots.prefix = rows.prefix;
    int column = 0;
    for (const std::string& field : rows.fields) {
        Slots.select_fields.push_back({field, column == 0 ? rows.key_name : std::string()});
        Slots.queue_fields.push_back({++column, field});
    }
    Slots.where_clause =
        rows.prefix + ".\"" + rows.partner_column + "\" = " + cb::db::SqlText(rows.partner);
    if (!rows.rule.empty()) Slots.where_clause += " and " + rows.rule;
    Slots.sort_choices = rows.sort_choices;
}

void ShowPartnerRows(const PartnerRows& rows) {
    PartnerRowsList window(rows);
    window.Procedure();
}

}  // namespace cb::partners
