// A small company for the reconciliation windows: bank 1103 (BCA) and bank 1104 of entity
// E01, a cash account, periods 313 to 315 (January to March 2026, 314 current), receipt (BR,
// kind "3") and disbursement (BD, kind "4") types of 1103, and a user holding every right of
// the reconciliation windows.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/access/access.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/tables/ca_accounts.h"
#include "platform/db/reconciliation_routines.h"
#include "platform/db/routines.h"
#include "support/fixtures/temp_database.h"
#include "support/harness/harness.h"

namespace cb::test {

// Several statements in one text, so it has to go through ExecBatch. A voucher reaches its bank
// through the COAID of its type: BR and BD lead to 1103, while 1104 has no type and so gets no
// voucher from these rows.
constexpr const char* kReconcileCompany = R"sql(
INSERT INTO GLCOA (COAID, Code, LongDesc, CurrencyID, EntityID) VALUES
  (1101, '1101.01', 'Kas IDR', 'IDR', 'E01'), (1103, '1103.01', 'Bank BCA', 'IDR', 'E01'),
  (1104, '1104.01', 'Bank Mandiri', 'IDR', 'E01');
INSERT INTO CACASHACCOUNTS (COAID, No_, CB_, Code) VALUES
  (1101, 1, 1, '1101.01'), (1103, 2, 2, '1103.01'), (1104, 3, 2, '1104.01');
INSERT INTO CATRTYPE (TrType, COAID, DocType) VALUES ('BR', 1103, '3'), ('BD', 1103, '4'), ('CR', 1101, '1');
INSERT INTO QYPERIOD (PeriodID, Description, StartDate, EndDate) VALUES
  (313, 'January', '2026-01-01', '2026-01-31'), (314, 'February', '2026-02-01', '2026-02-28'),
  (315, 'March', '2026-03-01', '2026-03-31');
)sql";

// Base of the reconciliation tests: SetUp builds the company and the session, the helpers add rows
// and read them back, and h_ plays the user at the windows.
class ReconcileFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        ds_SetPath(cb::access::kDataLocation, "", "");
        // The login and the globals outlive a single test, so both are reset before anything is
        // built.
        cb::access::Logout();
        GlobalRequest = 0;
        GlobalResponse = 0;
        cb::db::RegisterReconciliationRoutines();
        ASSERT_TRUE(db_.db().ExecBatch(kReconcileCompany).ok());
        ASSERT_TRUE(
            cb::access::AddUser(db_.db(), {"CLERK", "Carl", "Clerk", 1, 0}, "clerk-pw").ok());
        // Rights are given before the login, and to a user who has just been added; the masks set
        // the lowest 2 and the lowest 12 bits.
        Rights("TRecon", 0x3);
        Rights("RecConfirm", 0xFFF);
        ASSERT_EQ(cb::access::Login("CLERK", "clerk-pw"), cb::access::LoginResult::Accepted);
        // The open period is February 2026, so a test's bank dates have to lie between 01-02-2026
        // and 28-02-2026 to be accepted.
        GLO.CURRENTPERIOD = 314;
        GLO.CURRENTLOGIN = "CLERK";
        GLO.SITEID1 = "";
        GLO.SITEID2 = "ZZZZZZZZZZ";
        GLO.ENTITY1 = "E01";
        GLO.ENTITY2 = "E01";
        // Cleared first so that no field of an earlier test's account stays beside the new COAID.
        CAC3.Clear();
        CAC3.COAID = 1103;
    }
    void TearDown() override { cb::access::Logout(); }

    void Rights(const std::string& name, std::uint32_t mask) {
        ASSERT_TRUE(cb::access::SetRights(db_.db(), name, "CLERK", mask).ok());
    }
    // Returns void because ASSERT_TRUE needs it. A failure leaves only this helper, and the
    // calling test goes on with the failure recorded.
    void Exec(const std::string& sql) {
        const cb::db::Status s = db_.db().ExecBatch(sql);
        ASSERT_TRUE(s.ok()) << sql << ": " << s.message;
    }
    // An approved voucher of one line on its type's bank: "C" brings money in, "D" takes it out.
    void Voucher(int sys, const std::string& number, const std::string& type, int period,
                 const std::string& date, const std::string& dc, const std::string& amount,
                 const std::string& bank_date = "", const std::string& entity = "E01") {
        // The bank date also decides the Reconciled flag: without one the row holds NULL and 0,
        // with "2026-02-10" it holds that date and 1. No CA_BANKBALANCE row is written here; a
        // test that needs the movement beforehand inserts it itself.
        const std::string bank = bank_date.empty() ? "NULL" : "'" + bank_date + "'";
        Exec(
            "INSERT INTO CATRHDR (SiteID, CATRSys, TrNo, ManualRef, TrDate, TrType, DocType, "
            "PeriodID, EntityID, Approved, Void_, Reconciled, BankDate, OrgTRNo) VALUES ('JKT', " +
            std::to_string(sys) + ", '" + number + "', '', '" + date + "', '" + type + "', '" +
            (type == "BD" ? "4" : "3") + "', " + std::to_string(period) + ", '" + entity +
            "', 1, 0, " + (bank_date.empty() ? "0" : "1") + ", " + bank + ", '')");
        // The single line is booked on 5001, the other side of the entry, not on the bank. The
        // amount goes in unquoted, so it must be a plain number such as "100".
        Exec(
            "INSERT INTO CATRDTL (SiteID, CATRSys, CA_DetSys, COAID, DC, Amount, AmountCA, "
            "Amount1, Amount2) VALUES ('JKT', " +
            std::to_string(sys) + ", 1, 5001, '" + dc + "', " + amount + ", " + amount + ", " +
            amount + ", 0)");
    }
    void Line(int sys, const std::string& date, int receipt, const std::string& amount,
              int match = 0, const std::string& id = "") {
        Exec(
            "INSERT INTO CA_BANKSTATEMENT (Sys, BankID, BankType, BankDate, Remark1, Remark2, "
            "AmountDb, AmountCr, FMatch, AccountCode) VALUES (" +
            std::to_string(sys) + ", 1103, " + std::to_string(receipt) + ", '" + date +
            "', 'line " + std::to_string(sys) + "', '" + id + "', " +
            (receipt == 1 ? amount : "0") + ", " + (receipt == 1 ? "0" : amount) + ", " +
            std::to_string(match) + ", '1103.01')");
    }
    // The rows of a query, each as its values' texts joined by "|".
    std::vector<std::string> Query(const std::string& sql) {
        cb::db::Rows rows;
        const cb::db::Status s = db_.db().Query(sql, {}, rows);
        // EXPECT rather than ASSERT, because a function that returns a value cannot use the fatal
        // form.
        EXPECT_TRUE(s.ok()) << sql << ": " << s.message;
        std::vector<std::string> out;
        for (const auto& r : rows.rows) {
            std::string line;
            for (std::size_t i = 0; i < r.size(); ++i) {
                // The bar stands between values only, so a flag of 0 followed by an empty text
                // reads "0|".
                if (i > 0) line += "|";
                line += cb::db::ValueText(r[i]);
            }
            out.push_back(line);
        }
        return out;
    }

    // Declared before the harness, so the database is built first and destroyed last.
    cb::testing::TempDatabase db_;
    Harness h_;
};

// A list's column `column` (first 0) of every row.
inline std::vector<std::string> Column(const WindowView& w, const std::string& list,
                                       std::size_t column) {
    // A column beyond the end of a row makes at() throw instead of reading past it.
    std::vector<std::string> out;
    for (const auto& row : w.Rows(list)) out.push_back(row.at(column));
    return out;
}

}  // namespace cb::test
