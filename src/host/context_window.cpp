/*
 * Reads the sites, entities and periods a login may work with, shows them in three drop lists and
 * turns the rows picked on OK into the session globals. ReadOffer fills an Offer, RowsOf makes
 * queue rows whose value is the ID, the window writes that ID into a bound string, and Find looks
 * it up again in the same Offer. The globals are written after all three IDs were found, so a
 * cancel or a failed read leaves them as they were. GLO.CURRENTLOGIN must be set beforehand,
 * because it selects the entities.
 */
#include "host/context_window.h"

#include <algorithm>
#include <vector>

#include "host/display_texts.h"
#include "host/window_texts.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/settings.h"
#include "platform/db/connection.h"
#include "platform/runtime/date_time.h"
#include "platform/runtime/event.h"
#include "platform/runtime/message.h"
#include "platform/runtime/window.h"

namespace cb::host {

namespace {

struct Choice {
    std::string id;  // what the drop list's variable receives
    std::string description;
    std::string note;  // a period's status
    int number = 0;    // a period's PeriodID
};

// A value that is neither text nor a whole number, NULL among them, gives an empty text, and
// ReadOffer takes an empty date as absent.
std::string TextOf(const db::SqlValue& v) {
    if (const auto* s = std::get_if<std::string>(&v)) return *s;
    if (const auto* i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
    return {};
}

std::int64_t NumberOf(const db::SqlValue& v) {
    if (const auto* i = std::get_if<std::int64_t>(&v)) return *i;
    if (const auto* d = std::get_if<double>(&v)) return static_cast<std::int64_t>(*d);
    return 0;
}

// The words stay English here because RowsOf passes them through ShownText, whose pairs are keyed
// by these exact spellings. Another status gives no note, and the period is then listed by its ID.
std::string PeriodStatus(std::int64_t status) {
    switch (status) {
        case 0:
            return "open";
        case 1:
            return "closed";
        case 2:
            return "permanently closed";
        default:
            return {};
    }
}

struct Offer {
    std::vector<Choice> sites;
    std::vector<Choice> entities;
    std::vector<Choice> periods;
    // An index into periods; it stays 0, the lowest PeriodID, when no period has begun.
    std::size_t default_period = 0;
};

// What the user may choose: every site, the login's entities, every period. The period of
// today is offered first; without one, the last period that has begun.
db::Status ReadOffer(const std::string& login, Offer& offer) {
    db::Status status;
    db::Connection* db = db::ThreadConnection(&status);
    if (db == nullptr) return status;
    db::Rows rows;
    status = db->Query("SELECT SiteID, Description FROM QYSITE ORDER BY SiteID", {}, rows);
    if (!status.ok()) return status;
    for (const auto& r : rows.rows) offer.sites.push_back({TextOf(r[0]), TextOf(r[1]), {}, 0});

    rows = {};
    const db::SqlValue params[] = {login};
    // The left join keeps an entity that has no QYENTITY row; its empty description makes RowsOf
    // show the bare ID.
    status = db->Query(
        "SELECT e.EntityID, coalesce(q.Description, '') FROM LOGINENTITIES e "
        "LEFT JOIN QYENTITY q ON q.EntityID = e.EntityID WHERE e.LoginID = ?1 ORDER BY e.EntityID",
        params, rows);
    if (!status.ok()) return status;
    for (const auto& r : rows.rows) offer.entities.push_back({TextOf(r[0]), TextOf(r[1]), {}, 0});

    rows = {};
    status = db->Query(
        "SELECT PeriodID, Description, StartDate, EndDate, CAStatus FROM QYPERIOD ORDER BY "
        "PeriodID",
        {}, rows);
    if (!status.ok()) return status;
    // ISO dates sort as text in date order, so the comparisons below need StartDate and EndDate in
    // that same form.
    const std::string today = Date::Today().ToIso();
    bool found_today = false;
    for (const auto& r : rows.rows) {
        const std::string start = TextOf(r[2]);
        const std::string end = TextOf(r[3]);
        // Rows come by PeriodID, and a period that has begun replaces the default until one
        // contains today. With January to April at 0 to 3 and today in mid-March, the index goes
        // 0, 1, 2 and stays there; in June no period contains today and it ends at 3. A period
        // without an end date does not count as containing today.
        if (!found_today && !start.empty() && start <= today) {
            offer.default_period = offer.periods.size();
            found_today = !end.empty() && today <= end;
        }
        offer.periods.push_back({TextOf(r[0]), TextOf(r[1]), PeriodStatus(NumberOf(r[4])),
                                 static_cast<int>(NumberOf(r[0]))});
    }
    return db::Status::Ok();
}

// One cell a row, readable in a drop list: "JKT - Jakarta Head Office", "March 2025 (open)".
ListQueue RowsOf(const std::vector<Choice>& choices) {
    ListQueue rows;
    for (const Choice& c : choices) {
        ListRow row;
        if (c.note.empty()) {
            row.cells = {{c.description.empty() ? c.id : c.id + " - " + c.description}};
        } else {
            row.cells = {{c.description + " (" + ShownText(c.note) + ")"}};
        }
        row.value = c.id;
        rows.push_back(std::move(row));
    }
    return rows;
}

// The result points into the vector, so the Offer must stay unchanged while the pointer is in use.
const Choice* Find(const std::vector<Choice>& choices, const std::string& id) {
    for (const Choice& c : choices)
        if (c.id == id) return &c;
    return nullptr;
}

// 3. The session globals from a choice that was checked against the offer.
void FillGlobals(const Offer& offer, const ChosenContext& chosen) {
    GLO.CURRENTSITEID = chosen.site;
    GLO.CURRENTENTITYID = chosen.entity;
    GLO.CURRENTPERIOD = chosen.period;
    // Both lists are in the database's order of IDs, the order list filters compare in.
    GLO.SITEID1 = offer.sites.front().id;
    // front() and back() need at least one row; ContextWindow has checked that before it opens the
    // window.
    GLO.SITEID2 = offer.sites.back().id;
    GLO.ENTITY1 = offer.entities.front().id;
    GLO.ENTITY2 = offer.entities.back().id;
    GLO.CCY1 = bruma::GetConfig(kReportingCurrency1Key, "G", "G", "");
    GLO.CCY2 = bruma::GetConfig(kReportingCurrency2Key, "G", "G", "");
    GLO.DATE = Date::Today();
}

}  // namespace

std::optional<ChosenContext> ContextWindow() {
    // 1. What may be chosen.
    const std::string login = GLO.CURRENTLOGIN.str();
    Offer offer;
    if (db::Status s = ReadOffer(login, offer); !s.ok()) {
        Message(s.message, "Context", Icon::Exclamation);
        return std::nullopt;
    }
    std::string missing;
    if (offer.entities.empty())
        missing = "The login " + login + " may use no entity.";
    else if (offer.sites.empty())
        missing = "The company has no site.";
    else if (offer.periods.empty())
        missing = "The company has no accounting period.";
    if (!missing.empty()) {
        Message(missing, "Context", Icon::Exclamation);
        return std::nullopt;
    }

    // 2. The window, on the first site, the first entity and the period of today.
    std::string site = offer.sites.front().id;
    std::string entity = offer.entities.front().id;
    std::string period = offer.periods[offer.default_period].id;
    ListQueue site_rows = RowsOf(offer.sites);
    ListQueue entity_rows = RowsOf(offer.entities);
    ListQueue period_rows = RowsOf(offer.periods);
    // The window writes into these strings, so they must outlive it; declared before w, they are
    // destroyed after it.
    WindowBindings bindings;
    bindings.Bind("LOC:Site", site, 10)
        .Bind("LOC:Entity", entity, 10)
        .Bind("LOC:Period", period, 11)
        .List("?LOC:Site", site_rows)
        .List("?LOC:Entity", entity_rows)
        .List("?LOC:Period", period_rows);
    auto w = Window::Open("host_context", "HOST$CONTEXT", "HOST_Context", bindings);
    TranslateWindowTexts(*w);

    std::optional<ChosenContext> result;
    while (w->Accept()) {
        if (w->Event() != kEventAccepted) continue;
        if (w->Field() == w->Number("?CANCEL")) {
            w->Close();
        } else if (w->Field() == w->Number("?OK")) {
            // Brings the fields' contents into site, entity and period before Find reads them.
            w->Update();
            // A choice must be one offered: the browser sends values, and a value that names
            // another login's entity must not become the session's.
            const Choice* s = Find(offer.sites, site);
            const Choice* e = Find(offer.entities, entity);
            const Choice* p = Find(offer.periods, period);
            if (s == nullptr || e == nullptr || p == nullptr) {
                Message("Choose a site, an entity and a period from the lists.", "Context",
                        Icon::Exclamation);
                w->Select(s == nullptr   ? "?LOC:Site"
                          : e == nullptr ? "?LOC:Entity"
                                         : "?LOC:Period");
                continue;
            }
            // Built from the offer's own rows, so the period number and the descriptions belong to
            // the IDs picked.
            ChosenContext chosen{s->id, e->id, e->description, p->number, p->description};
            // Must come before the move below, which gives up the texts of chosen.
            FillGlobals(offer, chosen);
            result = std::move(chosen);
            w->Close();
        }
    }
    return result;
}

std::string DescribeContext(const ChosenContext& context) {
    std::string line =
        GLO.CURRENTLOGIN.str() + " - site " + context.site + " - entity " + context.entity;
    if (!context.entity_description.empty()) line += " " + context.entity_description;
    return line + " - " + context.period_description;
}

}  // namespace cb::host
