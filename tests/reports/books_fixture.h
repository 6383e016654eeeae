// A small company for the book windows: cash 1101 and bank 1103 of entity E01, bank 1104 with
// rows of E01, E02 and E03, one account of each other kind (checks 1190, advance 1195, bank
// loan 1198) with movements, periods 313 to 315 (January to March 2026, 314 current) and a
// user holding every right of the book windows. The user's entity range is E01 to E02.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/access/access.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/tables/ca_accounts.h"
#include "platform/db/book_routines.h"
#include "platform/db/routines.h"
#include "platform/runtime/text.h"
#include "support/fixtures/temp_database.h"
#include "support/harness/harness.h"

namespace cb::test {

// Gives each test its own database, a logged-in user and known process globals, on which derived
// fixtures post vouchers and drive windows. SetUp loads this script first, then adds the user,
// grants rights and logs in, because each step builds on the one before. Voucher relies on the
// CATRTYPE rows here: a voucher names a type, and the type leads to its cash or bank account.
// Query reads tables back and RowTexts reads window lists, both as cells joined by "|", so
// expected rows can be written as plain strings.
constexpr const char* kBookCompany = R"sql(
INSERT INTO GLCOA (COAID, Code, LongDesc, CurrencyID, EntityID) VALUES
  (1101, '1101.01', 'Kas IDR', 'IDR', 'E01'), (1103, '1103.01', 'Bank BCA', 'IDR', 'E01'),
  (1104, '1104.01', 'Bank Mandiri', 'USD', 'E01'), (1190, '1190.01', 'Checks', 'IDR', 'E01'),
  (1195, '1195.01', 'Advance', 'IDR', 'E01'), (1198, '1198.01', 'Bank loan', 'IDR', 'E01');
INSERT INTO CACASHACCOUNTS (COAID, No_, CB_, Code) VALUES
  (1101, 1, 1, '1101.01'), (1103, 2, 2, '1103.01'), (1104, 3, 2, '1104.01'),
  (1190, 4, 3, '1190.01'), (1195, 5, 4, '1195.01'), (1198, 6, 5, '1198.01');
INSERT INTO CATRTYPE (TrType, COAID, DocType) VALUES ('BR', 1103, '3'), ('BD', 1103, '4'),
  ('CR', 1101, '1'), ('BR4', 1104, '3'), ('CK', 1190, '5'), ('AD', 1195, '2'), ('BL', 1198, '3');
INSERT INTO QYPERIOD (PeriodID, Description, StartDate, EndDate) VALUES
  (313, 'January', '2026-01-01', '2026-01-31'), (314, 'February', '2026-02-01', '2026-02-28'),
  (315, 'March', '2026-03-01', '2026-03-31');
)sql";

class BookFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        ds_SetPath(cb::access::kDataLocation, "", "");
        // Session and globals belong to the process, so what an earlier test left is cleared
        // before anything is set up.
        cb::access::Logout();
        GlobalRequest = 0;
        GlobalResponse = 0;
        cb::db::RegisterBookRoutines();
        // A fatal failure here makes GoogleTest skip the test body, but an ASSERT leaves just this
        // function, so a derived SetUp still runs on after its call to this one.
        ASSERT_TRUE(db_.db().ExecBatch(kBookCompany).ok());
        ASSERT_TRUE(
            cb::access::AddUser(db_.db(), {"CLERK", "Carl", "Clerk", 1, 0}, "clerk-pw").ok());
        // Rights are granted before the login; tests that change a mask later log in again.
        Rights("MR_CashBankAccount", 0xFFFFFFFF);
        Rights("MR_BookDetail", 0xFFFFFFFF);
        ASSERT_EQ(cb::access::Login("CLERK", "clerk-pw"), cb::access::LoginResult::Accepted);
        GLO.CURRENTPERIOD = 314;
        GLO.CURRENTLOGIN = "CLERK";
        GLO.ENTITY1 = "E01";
        GLO.ENTITY2 = "E02";
        // Tests that open the detail window directly choose the account by setting CAC3.COAID, so
        // no account may linger from an earlier test.
        CAC3.Clear();
    }
    void TearDown() override { cb::access::Logout(); }

    void Rights(const std::string& name, std::uint32_t mask) {
        ASSERT_TRUE(cb::access::SetRights(db_.db(), name, "CLERK", mask).ok());
    }
    // The ASSERT ends this helper, not the caller, so a test goes on after a failed statement and
    // is reported as failed.
    void Exec(const std::string& sql) {
        const cb::db::Status s = db_.db().ExecBatch(sql);
        ASSERT_TRUE(s.ok()) << sql << ": " << s.message;
    }
    // A voucher of one line on its type's account: "C" brings money in, "D" takes it out.
    void Voucher(int sys, const std::string& number, const std::string& type, int period,
                 const std::string& date, const std::string& dc, const std::string& amount,
                 const std::string& entity = "E01", int reconciled = 0) {
        // Arguments are pasted into the SQL as they stand: texts must hold no single quote, and
        // amount must be a number literal such as 40.25. The manual reference and remarks derive
        // from the number, so "BD-1" gives "M-BD-1" and "about BD-1".
        Exec(
            "INSERT INTO CATRHDR (SiteID, CATRSys, TrNo, ManualRef, TrDate, TrType, PeriodID, "
            "EntityID, Approved, Void_, Reconciled, OrgTRNo, HdrRemarks) VALUES ('JKT', " +
            std::to_string(sys) + ", '" + number + "', 'M-" + number + "', '" + date + "', '" +
            type + "', " + std::to_string(period) + ", '" + entity + "', 1, 0, " +
            std::to_string(reconciled) + ", '', 'about " + number + "')");
        // The line is tied to its header by SiteID and CATRSys, so sys must differ between
        // vouchers. Amount, AmountCA and Amount1 are equal and Amount2 is 0; a test that needs a
        // second currency has to update it afterwards.
        Exec(
            "INSERT INTO CATRDTL (SiteID, CATRSys, CA_DetSys, COAID, DC, Amount, AmountCA, "
            "Amount1, Amount2) VALUES ('JKT', " +
            std::to_string(sys) + ", 1, 5001, '" + dc + "', " + amount + ", " + amount + ", " +
            amount + ", 0)");
    }
    std::vector<std::string> Query(const std::string& sql) {
        cb::db::Rows rows;
        // EXPECT is used because ASSERT cannot stand in a function that returns a value; after a
        // failed query the caller still gets a vector.
        const cb::db::Status s = cb::db::RunOriginalSql(db_.db(), sql, &rows);
        EXPECT_TRUE(s.ok()) << sql << ": " << s.message;
        std::vector<std::string> out;
        for (const auto& r : rows.rows) {
            std::string line;
            for (std::size_t i = 0; i < r.size(); ++i) {
                if (i > 0) line += "|";
                line += cb::db::ValueText(r[i]);
            }
            out.push_back(line);
        }
        return out;
    }

    // Declared before the harness, so it is destroyed after it.
    cb::testing::TempDatabase db_;
    Harness h_;
};

// The cells of a list's row, each column joined by "|".
inline std::vector<std::string> RowTexts(const WindowView& w, const std::string& list,
                                         std::vector<std::size_t> columns) {
    std::vector<std::string> out;
    for (const auto& row : w.Rows(list)) {
        std::string line;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (i > 0) line += "|";
            // Columns count from 0 and keep the order asked for; padding is trimmed so that
            // expected texts need none.
            line += std::string(cb::Trim(row.at(columns[i])));
        }
        out.push_back(line);
    }
    return out;
}

}  // namespace cb::test
