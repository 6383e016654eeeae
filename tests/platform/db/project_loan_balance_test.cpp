// CA_PFProjectLoanBalance as the bank disbursement line asks it: the project's proposed amount
// less its other lines on bank disbursements that are not void (the line asked about, lines of
// other kinds and void vouchers do not count); an unknown project is an error, never 0.
#include <gtest/gtest.h>

#include <string>

#include "platform/db/cash_routines.h"
#include "platform/db/routines.h"
#include "platform/schema/schema.h"
#include "temp_database.h"

namespace cb::db {
namespace {

class ProjectLoanBalance : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterCashRoutines();
        db_ = temp_.Open();
        ASSERT_TRUE(db_);
        Status status = CreateSchema(*db_);
        ASSERT_TRUE(status.ok()) << status.message;
        Exec(
            "INSERT INTO \"QYPROJECTS\" (\"ProjectID\", \"Description\", "
            "\"ThirdPartyFinancing\", \"ProposedAmount\", \"BankLoanAccount\") VALUES ('P1', "
            "'Bridge', 1, 1000.5, 7)");
        // Voucher 1 and 2 bank disbursements, 3 a void one, 4 a bank receipt.
        for (const char* header : {"('JKT', 1, '4', 0)", "('JKT', 2, '4', 0)", "('JKT', 3, '4', 1)",
                                   "('JKT', 4, '3', 0)"}) {
            Exec(std::string("INSERT INTO \"CATRHDR\" (\"SiteID\", \"CATRSys\", \"DocType\", "
                             "\"Void_\") VALUES ") +
                 header);
        }
        for (const char* line :
             {"('JKT', 1, 1, 'P1', 100.25)", "('JKT', 1, 2, 'P1', 200)", "('JKT', 2, 1, 'P1', 300)",
              "('JKT', 3, 1, 'P1', 400)", "('JKT', 4, 1, 'P1', 500)", "('JKT', 2, 2, 'P2', 600)"}) {
            Exec(std::string("INSERT INTO \"CATRDTL\" (\"SiteID\", \"CATRSys\", \"CA_DetSys\", "
                             "\"ProjectID\", \"Amount\") VALUES ") +
                 line);
        }
    }
    void Exec(const std::string& sql) {
        Status s = db_->Exec(sql);
        ASSERT_TRUE(s.ok()) << sql << ": " << s.message;
    }
    // The balance as the form reads it, in its text; or the error's message.
    std::string Balance(const std::string& args) {
        Rows rows;
        const Status s =
            RunOriginalSql(*db_, "Select DBA.CA_PFProjectLoanBalance(" + args + ")", &rows);
        if (!s.ok()) return "error: " + s.message;
        if (rows.rows.size() != 1) return "rows: " + std::to_string(rows.rows.size());
        return ValueText(rows.rows[0][0]);
    }

    testing::TempDatabase temp_;
    std::unique_ptr<Connection> db_;
};

TEST_F(ProjectLoanBalance, TheProposedAmountLessTheProjectsOtherBankDisbursementLines) {
    // Line 1/2 asked about: 1000.5 - 100.25 - 300.
    EXPECT_EQ(Balance("'P1','JKT',1,2"), "600.25");
    // A new line (number 3): every stored bank disbursement line counts.
    EXPECT_EQ(Balance("'P1','JKT',1,3"), "400.25");
    // Another site's line of the same number is not the line asked about.
    EXPECT_EQ(Balance("'P1','BDG',1,2"), "400.25");
}

TEST_F(ProjectLoanBalance, AnUnknownProjectOrABadArgumentIsAnError) {
    EXPECT_NE(Balance("'P9','JKT',1,1").find("no project P9"), std::string::npos);
    EXPECT_NE(Balance("'P1','JKT','x',1").find("must be numbers"), std::string::npos);
}

}  // namespace
}  // namespace cb::db
