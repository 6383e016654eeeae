// The period and batch processes over the cash receipt world of the voucher lists (six
// vouchers of the current period, one of every state), with the login holding every right of
// the processes, and helpers to read what the database holds.
#pragma once

#include <string>

#include "common/rights.h"
#include "platform/db/period_routines.h"
#include "vouchers/voucher_list_fixture.h"

namespace cb::test {

class ProcessTest : public VoucherListTest {
  public:
    void SetUp() override {
        VoucherListTest::SetUp();
        cb::db::RegisterPeriodRoutines();
        for (const char* name : {"MP_PeriodClose", "MP_PeriodReopen", "MP_TransferBalance",
                                 "MP_BatchPost", "MP_BatchUnpost", "BrowseCA_QYExceptionLog"}) {
            Grant(name, 0xFFFFFFFFu);
        }
        cb::access::Logout();
        ASSERT_EQ(cb::access::Login("CLERK", "clerk-pw"), cb::access::LoginResult::Accepted);
        period_ = GLO.CURRENTPERIOD;
    }

    void Grant(const std::string& name, std::uint32_t mask) {
        ASSERT_TRUE(cb::access::SetRights(db_.db(), name, "CLERK", mask).ok());
    }
    std::string Status(std::int64_t period) {
        return One("SELECT CAStatus FROM QYPERIOD WHERE PeriodID = " + std::to_string(period));
    }
    // A period row after the last one the demo made.
    void AddPeriod(std::int64_t id, int ca_status = 0) {
        Exec(
            "INSERT INTO QYPERIOD (PeriodID, Description, StartDate, EndDate, GLStatus, CAStatus,"
            " CATransferBalance_, StartingPeriod_, ClosingRateID) VALUES (" +
            std::to_string(id) + ", 'Added', '2099-01-01', '2099-01-31', 0, " +
            std::to_string(ca_status) + ", 1, 0, 1)");
    }

  protected:
    std::int64_t period_ = 0;
};

}  // namespace cb::test
