#include "platform/schema/demo_employees.h"

#include "platform/bruma/tables/employee_usage.h"
#include "platform/bruma/tables/qy_setup.h"

namespace cb::db {

void AddEmployeeDemo(demo::Writer& w, Date today) {
    // Siti looks after a fixed asset, so her ID may no longer change.
    w.Add(FA_ITEM_Record{.Sys = 1, .CaretakerID = "EMP002"});
    // A second project on the BNI loan account (entity 1, account 141) whose loan has started:
    // bank disbursements offer it, bank receipts offer the one still waiting.
    const int year = today.Year();
    w.Add(QYPROJECTS_Record{.ProjectID = "PRJ03",
                            .Description = "Cold storage line",
                            .ThirdPartyFinancing = 1,
                            .ProposalDate = Date::FromYmd(year, 1, 10),
                            .ProposedAmount = Decimal::FromInt(250'000'000),
                            .BankDisbDocNo = "BD-0301",
                            .ProjectStartDate = Date::FromYmd(year, 1, 20),
                            .ProjectEndDate = Date::FromYmd(year, 10, 31),
                            .BankLoanAccount = 1141,
                            .LoanStartDate = Date::FromYmd(year, 1, 20)});
}

}  // namespace cb::db
