// The demo company with its employee advances, CLERK logged in with every right of the
// settlement list, form and line form, and the settlement windows registered. The demo's
// advances, all of EMP002: 5,000,000.00 still open ("Travel advance"), 1,000,000.00 of which
// a new settlement settles 400,000.00 ("Office supplies"), and 750,000.00 settled down to
// 10.00 ("Seminar advance").
#pragma once

#include <string>

#include "common/header_forms.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/db/suite_routines.h"
#include "settlement/mt_cash_settle_form.h"
#include "vouchers/mt_detail3.h"
#include "vouchers/voucher_list_fixture.h"

namespace cb::test {

class SettlementTest : public VoucherListTest {
  public:
    SettlementTest() : VoucherListTest("CashSettle", false) {}
    void SetUp() override {
        VoucherListTest::SetUp();
        LogIn(0x3FFF);
        ASSERT_TRUE(cb::access::SetRights(db_.db(), "fCashSettled", "CLERK", 0x7FF).ok());
        ASSERT_TRUE(cb::access::SetRights(db_.db(), "MT_Detail3", "CLERK", 0x1FF).ok());
        ASSERT_EQ(cb::access::Login("CLERK", "clerk-pw"), cb::access::LoginResult::Accepted);
        cb::RegisterSettlementForm();
        cb::RegisterSettlementLineForm();
        cb::db::RegisterSuiteRoutines([] { return GLO.CURRENTLOGIN.str(); });
        const cb::Date today = cb::Date::Today();
        GLO.CURRENTSITEID = "JKT";
        GLO.CURRENTENTITYID = "E01";
        GLO.CCY1 = "IDR";
        GLO.CCY2 = "USD";
        GLO.CACURRENTXRPERIOD = (today.Year() % 100) * 100 + today.Month();
        GLO.CAIMMEDIATEAPPROVE = 0;
        GLO.DEFAULTCONTRAACCLIST = "BANKCHG";  // an account without a cost-centre split
    }
    void TearDown() override {
        cb::RegisterHeaderForm("MT_CashSettleForm", {});
        cb::RegisterCurrencyLineForm("MT_Detail3", {});
        VoucherListTest::TearDown();
    }
    // The demo advance of that remark.
    std::string Advance(const std::string& remark) {
        return One(
            "SELECT TrNo FROM CATRHDR WHERE DocType = '2' AND Advance_ = 1 AND HdrRemarks "
            "= '" +
            remark + "'");
    }
    int NewestSys() {
        return std::stoi(One("SELECT max(CATRSys) FROM CATRHDR WHERE SiteID = 'JKT'"));
    }
    void CallForm(int request, int sys) {
        CAT4.Clear();
        CAT4.SiteID = "JKT";
        CAT4.CATRSys = sys;
        Access::CATRHDR.GetByKey(CATRHDR_Record::KEY1);
        GlobalRequest = request;
        MT_CashSettleForm();
    }
};

}  // namespace cb::test
