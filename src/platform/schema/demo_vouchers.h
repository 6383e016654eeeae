// The vouchers of the demo company: approval sets of each kind with their approvers among the
// demo logins, numbering rows, open invoice schedules, cost centres, and vouchers of the
// current period in every state (new, in approval, approved, posted, void).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/db/connection.h"
#include "platform/runtime/date_time.h"
#include "platform/schema/demo_writer.h"

namespace cb::db {

// One demo voucher: its lines all in IDR on E01's accounts, numbered as the type's numbering
// makes them from `counter`; the header's totals are the sums of the lines.
struct DemoLine {
    const char* list;
    std::int32_t coaid;
    std::int64_t amount;  // IDR
    const char* customer;
    const char* supplier;
    const char* remarks;
};
struct DemoVoucher {
    std::int32_t sys;
    const char* type;
    const char* doc_type;
    std::int32_t counter;  // of the type's sequence set
    const char* remarks;
    std::vector<DemoLine> lines;
};
void AddDemoVoucher(demo::Writer& w, const DemoVoucher& v, Date today, const std::string& creator);
// The type's sequence set of the month, as in the demo numbering rows.
std::string DemoSequenceSet(const std::string& type, Date today);

// Adds them to the company CreateDemoData is writing (its master data exists); the approval
// rows and the posting come from the database's own routines, as they would in use.
Status AddVoucherDemo(Connection& db, demo::Writer& w, Date today,
                      const std::vector<std::string>& logins);

}  // namespace cb::db
