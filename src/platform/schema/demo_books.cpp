#include "platform/schema/demo_books.h"

#include "platform/schema/all.h"

namespace cb::db {

void AddBookPrintParameters(demo::Writer& w) {
    struct Row {
        const char* report;
        const char* name;
        const char* kind;
        const char* value;
    };
    const Row rows[] = {{"2010020", "Period", "S", "CurrentPeriod"},
                        {"2010020", "FromEntity", "E", "FromEntity"},
                        {"2010020", "ToEntity", "E", "ToEntity"},
                        {"2010021", "Code", "E", "Init:Code"},
                        {"2010021", "PerID", "E", "PerID"},
                        // The cash reports: the login whose rows CA_DailyCash prepared.
                        {"2010022", "Login", "S", "CurrentLogin"},
                        {"2010023", "Login", "S", "CurrentLogin"},
                        {"2010024", "Login", "S", "CurrentLogin"},
                        {"2010025", "Login", "S", "CurrentLogin"},
                        // The cash flow: the period, the currency chosen and the beginnings.
                        {"2010026", "Period", "S", "CurrentPeriod"},
                        {"2010026", "PrintType", "E", "PrintType_"},
                        {"2010026", "Begin1", "E", "CABegin1"},
                        {"2010026", "Begin2", "E", "CABegin2"},
                        {"2010026", "Ccy1", "E", "Glo:CCY1"},
                        {"2010026", "Ccy2", "E", "Glo:CCY2"},
                        {"2010027", "Period", "S", "CurrentPeriod"},
                        {"2010027", "PrintType", "E", "PrintType_"},
                        {"2010027", "Begin1", "E", "CABegin1"},
                        {"2010027", "Begin2", "E", "CABegin2"},
                        {"2010027", "Ccy1", "E", "Glo:CCY1"},
                        {"2010027", "Ccy2", "E", "Glo:CCY2"},
                        // The check status prints: the entity the window shows.
                        {"2010030", "Entity", "E", "Loc:EntityID"},
                        {"2010031", "Entity", "E", "Loc:EntityID"},
                        {"2010042", "Entity", "E", "Loc:EntityID"},
                        {"2010043", "Entity", "E", "Loc:EntityID"},
                        {"2010044", "Entity", "E", "Loc:EntityID"},
                        {"2010045", "Entity", "E", "Loc:EntityID"}};
    for (const Row& r : rows) {
        w.Add(QY_PRINTBUTTONPARAMETER_Record{.ReportID = r.report,
                                             .ParamName = r.name,
                                             .DataType = "String",
                                             .SourceKind = r.kind,
                                             .ParamValue = r.value});
    }
}

}  // namespace cb::db
