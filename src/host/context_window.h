// The working context of a session: after login the user chooses the site, the entity (one
// of the login's entities) and the accounting period, and the suite's session globals are
// filled from that choice. Every window of the module reads them.
#pragma once

#include <optional>
#include <string>

namespace cb::host {

// The suite configuration keys (type "G", scope "G") of the two reporting currencies.
inline constexpr const char* kReportingCurrency1Key = "ReportingCurrency1";
inline constexpr const char* kReportingCurrency2Key = "ReportingCurrency2";

struct ChosenContext {
    std::string site;
    std::string entity;
    std::string entity_description;
    int period = 0;
    std::string period_description;
};

// The context window (resources/windows/host_context.json). On OK it fills GLO.CURRENTSITEID,
// CURRENTENTITYID, CURRENTPERIOD, the ranges SITEID1/SITEID2 (every site of the company) and
// ENTITY1/ENTITY2 (the lowest and highest of the login's entities), CCY1/CCY2 from the suite
// configuration and DATE (today). nullopt when the user cancels, when the login may use no
// entity or when the company has no site or period (a box says which).
std::optional<ChosenContext> ContextWindow();

// One line for the menu: "ADMIN - site JKT - entity E01 PT Demo - March 2025".
std::string DescribeContext(const ChosenContext& context);

}  // namespace cb::host
