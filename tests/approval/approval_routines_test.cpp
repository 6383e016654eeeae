// The pending approval routines on their own: the relation text of a line by its parts, and
// the check total rule of the chain (the checks against the lines in home currency 1).
#include "platform/db/approval_routines.h"

#include <string>
#include <vector>

#include "platform/db/routines.h"
#include "vouchers/voucher_list_fixture.h"

namespace cb::test {
namespace {

class ApprovalRoutines : public VoucherListTest {
  public:
    void SetUp() override {
        VoucherListTest::SetUp();
        cb::db::RegisterApprovalRoutines();
    }
    std::string Relation() {
        cb::db::Rows rows;
        const std::vector<cb::db::SqlValue> args{std::string("JKT"), std::int64_t{1},
                                                 std::int64_t{1}};
        const cb::db::Status s = cb::db::CallRoutine(db_.db(), "CA_Hubungan", args, &rows);
        EXPECT_TRUE(s.ok()) << s.message;
        return rows.rows.empty() ? "<none>" : cb::db::ValueText(rows.rows[0][0]);
    }
};

TEST_F(ApprovalRoutines, TheRelationTextJoinsItsPartsByTheLine) {
    Exec("INSERT INTO ARCUSTOMER (CustID, CustName) VALUES ('RELCUST', 'Relation Customer')");
    // The expected texts contain the account's description, so it is read from the database and
    // not written out here.
    const std::string account = One(
        "SELECT g.LongDesc FROM CATRDTL d JOIN GLCOA g ON g.COAID = d.COAID WHERE d.CATRSys = 1 "
        "AND d.CA_DetSys = 1");
    struct Case {
        const char* customer;
        int fixed;
        const char* remarks;
        std::string expected;
    };
    const Case cases[] = {
        {"RELCUST", 0, "paid", "Relation Customer, " + account + ", paid, CPL-9"},
        {"RELCUST", 0, "", "Relation Customer, " + account + ", CPL-9"},
        {"RELCUST", 1, "paid", "Relation Customer, paid, CPL-9"},
        {"RELCUST", 1, "", "Relation Customer, CPL-9"},
        {"", 1, "", ", CPL-9"},
        {"", 0, "paid", account + ", paid, CPL-9"},
        {"", 0, "", account + ", CPL-9"},
        {"NOSUCH", 0, "paid", ""},  // a partner that is not found: no text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.customer) + "/" + std::to_string(c.fixed) + "/" + c.remarks);
        Exec(std::string("UPDATE CATRDTL SET SupplierID = '', CustomerID = '") + c.customer +
             "', Remarks = '" + c.remarks +
             "', CoupleTRNo = 'CPL-9' WHERE CATRSys = 1 AND CA_DetSys = 1");
        // FixedCOAID sits on the account, so it is reached through the line's COAID. At 1 the
        // account drops out of the text: RELCUST with paid gives "Relation Customer, paid, CPL-9".
        Exec("UPDATE CACONTRAACCLIST SET FixedCOAID = " + std::to_string(c.fixed) +
             " WHERE COAID = (SELECT COAID FROM CATRDTL WHERE CATRSys = 1 AND CA_DetSys = 1)");
        EXPECT_EQ(Relation(), c.expected);
    }
}

}  // namespace
}  // namespace cb::test
