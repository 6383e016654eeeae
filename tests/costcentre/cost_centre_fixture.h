// The receipt line company of the line form tests with a line to split: line 7 of JKT/1 on
// expense account 5 (USD, groups 1 "Department" and 2 "Project"), amount 100 (1,500,000 in
// currency 1 at 15000). Group 1 has D1 "Sales", D2 "Office" and D3 "Closed" (closed); group 2
// has P1. Templates of account 5: DEPT (D1 60 %, D2 40 %), PRJ (P1 100 %); a template DEPT
// of account 6 too. CLERK has every right of the cost-centre windows unless a test says.
#pragma once

#include <string>
#include <vector>

#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/bruma/tables/gl.h"
#include "platform/bruma/tables/gl_journal.h"
#include "platform/db/cost_centre_routines.h"
#include "vouchers/line_form_fixture.h"

namespace cb::test {

class CostCentreTest : public LineFormTest {
  public:
    void SetUp() override {
        LineFormTest::SetUp();
        cb::db::RegisterCostCentreRoutines();
        Exec("INSERT INTO GLCOACC (COAID, CC_No) VALUES (5, 2)");
        Exec("INSERT INTO GLCOSTCENTERNAMES (No_, Description) VALUES (2, 'Project')");
        Exec(
            "INSERT INTO GLCOSTCENTER (CC_No, CC_ID, Description, Closed) VALUES (1, 'D3', "
            "'Closed', 1), (2, 'P1', 'Project one', 0)");
        Exec(
            "INSERT INTO QYCCTPL (TemplateID, Description, COAID) VALUES ('DEPT', 'Departments', "
            "5), ('PRJ', 'Project', 5), ('DEPT', 'Other account', 6)");
        Exec(
            "INSERT INTO QYCCTPLDTL (TemplateID, LineNo, CC_No, CC_ID, Pct, COAID) VALUES "
            "('DEPT', 1, 1, 'D1', 60, 5), ('DEPT', 2, 1, 'D2', 40, 5), ('PRJ', 1, 2, 'P1', 100, 5),"
            " ('DEPT', 1, 1, 'D2', 100, 6)");
        Exec(
            "INSERT INTO QYCONFIG (ConfigKey, ConfigType, Scope, Value) VALUES "
            "('ReportingCurrency1', 'G', 'G', 'IDR'), ('ReportingCurrency2', 'G', 'G', 'USD'), "
            "('CCShowAll', 'G', 'G', '1')");
        Exec(
            "INSERT INTO CATRDTL (SiteID, CATRSys, CA_DetSys, ListID, COAID, CurrencyID, Amount, "
            "AmountCA, Amount1, Amount2, XRRateAcc, XRRateCA, DC) VALUES ('JKT', 1, 7, 'FREE', 5, "
            "'USD', 100, 1500000, 1500000, 100, 15000, 1, 'C')");
        GLO.CURRENTPERIOD = 1;
        CostCentreRights(0xFFFFFFFFu);
    }

    void CostCentreRights(std::uint32_t mask) {
        ASSERT_TRUE(cb::access::SetRights(db_.db(), "CATrCCDtl", "CLERK", mask).ok());
        ASSERT_TRUE(
            cb::access::SetRights(db_.db(), "MT_PendingViewCostCenter", "CLERK", mask).ok());
        ASSERT_EQ(cb::access::Login("CLERK", "clerk-pw"), cb::access::LoginResult::Accepted);
    }

    // The line to split in CAT2, its voucher in CAT4 and its account in GLC7, as a header
    // form leaves them.
    void LeaveLine(int line = 7) {
        LoadHeader();
        LoadLine(line);
        Relate::GLCOA.OpenTable();
        GLC7.COAID = CAT2.COAID;
        ASSERT_EQ(Access::GLCOA.GetByKey(GLCOA_Record::KEY1), 0);
        Relate::GLCOA.CloseTable();
    }

    void Split(int group, const char* id, const char* pct, const char* amount) {
        Exec(std::string("INSERT INTO CATRCCDTL (SiteID, CATRSys, CA_DetSys, CC_No, CC_ID, Pct_, "
                         "Pct, Amount, AmountCA, Amount1, Amount2) VALUES ('JKT', 1, 7, ") +
             std::to_string(group) + ", '" + id + "', 1, " + pct + ", " + amount + ", 0, 0, 0)");
    }
    // The line's split, "group|id|pct_|pct|amount|amountca|amount1|amount2" in key order.
    std::vector<std::string> SplitRows() {
        return Rows(
            "SELECT CC_No, CC_ID, Pct_, Pct, Amount, AmountCA, Amount1, Amount2 FROM CATRCCDTL "
            "WHERE SiteID = 'JKT' AND CATRSys = 1 AND CA_DetSys = 7 ORDER BY CC_No, CC_ID");
    }
    // The voucher in one of the states the windows lock on.
    void State(const std::string& state) {
        if (state == "approved") Exec("UPDATE CATRHDR SET Approved = 1");
        if (state == "posted") Exec("UPDATE CATRHDR SET Posted = 1");
        if (state == "void") Exec("UPDATE CATRHDR SET Void_ = 1");
        if (state == "closed period") Exec("UPDATE QYPERIOD SET CAStatus = 1");
        if (state == "in approval") {
            Exec(
                "INSERT INTO CATRHDRAPPROVAL (SiteID, CATRSys, ApproverNo, ApproverID, Approved, "
                "GroupNo) VALUES ('JKT', 1, 1, 'A', 1, 1), ('JKT', 1, 2, 'B', 0, 1)");
        }
    }
};

}  // namespace cb::test
