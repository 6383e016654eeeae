// The partner windows' one template member: the table's fields as list columns, and a filter
// that names the partner only as a quoted value.
#include "partners/partner_rows_list.h"

#include "platform/db/quote.h"

namespace cb::partners {

PartnerRowsList::PartnerRowsList(const PartnerRows& rows) : SelectListWindow(rows.procedure, rows.module) {
    OwnTables = {rows.relation};
    Slots.primary = rows.table;
    Slots.prefix = rows.prefix;
    Slots.file = rows.file;
    int column = 0;
    for (const std::string& field : rows.fields) {
        const bool first = column == 0;
        Slots.select_fields.push_back({field, rows.table, rows.file, first ? rows.key : nullptr,
                                       first ? rows.key_name : std::string()});
        Slots.queue_fields.push_back({++column, field});
    }
    Slots.where_clause = rows.prefix + ".\"" + rows.partner_column + "\" = " + cb::db::SqlText(rows.partner);
    if (!rows.rule.empty()) Slots.where_clause += " and " + rows.rule;
    Slots.sort_choices = rows.sort_choices;
}

void ShowPartnerRows(const PartnerRows& rows) {
    PartnerRowsList window(rows);
    window.Procedure();
}

}  // namespace cb::partners
