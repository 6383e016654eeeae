// The cash receipt list over the demo company's first six vouchers, all made cash receipts so
// the list shows one voucher of every state: 1 new, 2 in approval (sequential, its first step
// done), 3 approved (by groups), 4 posted, 5 void, 6 approved by one of two. CLERK is the
// first approver of every set and BOSS the second. The demo's other vouchers (its bank
// receipts) are taken away with everything under them, so the cash world is those six; a bank
// list's fixture passes its rights name and keeps every voucher as the demo made it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/access/access.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/tables/qy_periods.h"
#include "platform/runtime/date_time.h"
#include "platform/schema/demo.h"
#include "support/fixtures/temp_database.h"
#include "support/harness/harness.h"

namespace cb::test {

inline constexpr std::uint32_t kAllVoucherRights = 0x3FFF;

class VoucherListTest : public ::testing::Test {
  public:
    explicit VoucherListTest(std::string rights_name = "CashReceipt", bool cash_receipts = true)
        : rights_name_(std::move(rights_name)), cash_receipts_(cash_receipts) {}

    void SetUp() override {
        ds_SetPath(cb::access::kDataLocation, "", "");
        cb::access::Logout();
        GlobalRequest = 0;
        GlobalResponse = 0;
        ASSERT_TRUE(cb::db::CreateDemoData(db_.db(), {{"CLERK", "BOSS"}}).ok());
        if (cash_receipts_) {
            for (const char* table :
                 {"CATRCCDTL", "RPPMTALLOCATION", "CATRHDRAPPROVAL", "CATRDTL"}) {
                Exec(std::string("DELETE FROM ") + table + " WHERE CATRSys > 6");
            }
            Exec(
                "DELETE FROM GLTRDTL WHERE JournalNo IN (SELECT TrNo FROM CATRHDR WHERE CATRSys > "
                "6)");
            Exec(
                "DELETE FROM GLTRHDR WHERE JournalNo IN (SELECT TrNo FROM CATRHDR WHERE CATRSys > "
                "6)");
            Exec("DELETE FROM CATRHDR WHERE CATRSys > 6");
            Exec("UPDATE CATRHDR SET DocType = '1'");
        }
        Exec("UPDATE QYPERIOD SET ClosingRateID = 1");
        ASSERT_TRUE(
            cb::access::AddUser(db_.db(), {"CLERK", "Carl", "Clerk", 1, 0}, "clerk-pw").ok());
        LogIn(kAllVoucherRights);
        const cb::Date today = cb::Date::Today();
        GLO.CURRENTPERIOD = (today.Year() - 2000) * 12 + today.Month();
        GLO.SITEID1 = "";
        GLO.SITEID2 = "ZZZZZZZZZZ";
        GLO.ENTITY1 = "";
        GLO.ENTITY2 = "ZZZZZZZZZZ";
        GLO.CURRENTUSERGROUP = "";
    }
    void TearDown() override { cb::access::Logout(); }

    void LogIn(std::uint32_t mask) {
        ASSERT_TRUE(cb::access::SetRights(db_.db(), rights_name_, "CLERK", mask).ok());
        ASSERT_EQ(cb::access::Login("CLERK", "clerk-pw"), cb::access::LoginResult::Accepted);
    }
    void Exec(const std::string& sql) { ASSERT_TRUE(db_.db().Exec(sql).ok()) << sql; }
    std::string One(const std::string& sql) {
        cb::db::Rows rows;
        const cb::db::Status status = db_.db().Query(sql, {}, rows);
        EXPECT_TRUE(status.ok()) << sql << ": " << status.message;
        if (rows.rows.empty()) return "<none>";
        const auto& v = rows.rows[0][0];
        if (const auto* s = std::get_if<std::string>(&v)) return *s;
        if (const auto* i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
        return "<null>";
    }
    std::string Header(int sys, const std::string& column) {
        return One("SELECT " + column +
                   " FROM CATRHDR WHERE SiteID = 'JKT' AND CATRSys = " + std::to_string(sys));
    }
    // The closing-rate question of Post fails while the current period itself is still read:
    // the table is replaced by a view on it whose other periods have an end date that cannot
    // be computed (an overflow on the file, a date that does not parse on the server).
    void BreakClosingRateQuery() {
        const bool server = db_.db().engine() == cb::db::Engine::Postgres;
        Exec("UPDATE QYPERIOD SET StartingPeriod_ = 0");
        Exec("ALTER TABLE QYPERIOD RENAME TO QYPERIOD_KEPT");
        std::string columns;
        for (const cb::bruma::ColumnDecl& c : QYPERIOD_Record::Decl().columns) {
            if (!columns.empty()) columns += ", ";
            if (c.name != "EndDate") {
                columns += c.name;
                continue;
            }
            columns += "CASE WHEN PeriodID = " + std::to_string(GLO.CURRENTPERIOD) +
                       " THEN EndDate ELSE " +
                       (server ? "to_date('x' || PeriodID, 'YYYY-MM-DD')"
                               : "abs(-9223372036854775807 - 1 + 0 * PeriodID)") +
                       " END AS EndDate";
        }
        Exec("CREATE VIEW QYPERIOD AS SELECT " + columns + " FROM QYPERIOD_KEPT");
    }
    // Another workstation's transaction while this one shows a box: it goes through at once,
    // as no transaction of this one may be open then (a waiting write gives up within a
    // second, so a box shown inside a transaction fails the test).
    void OtherStationWrites() {
        std::unique_ptr<cb::db::Connection> other = db_.OpenSecond();
        ASSERT_TRUE(other);
        const bool server = other->engine() == cb::db::Engine::Postgres;
        ASSERT_TRUE(
            other->ExecBatch(server ? "SET lock_timeout = '1s'" : "PRAGMA busy_timeout = 100")
                .ok());
        cb::db::TransactionGuard transaction(*other);
        ASSERT_TRUE(transaction.begin_status().ok()) << transaction.begin_status().message;
        const cb::db::Status written =
            other->Exec("UPDATE QYPERIOD SET ClosingRateID = ClosingRateID");
        ASSERT_TRUE(written.ok()) << written.message;
        EXPECT_TRUE(transaction.Commit().ok());
    }

    // Another station's write (a row the list never reads, written anew each time), which
    // waits for no lock of this one, then its checkpoint of the whole log: false when a read
    // transaction of this station still holds an older state.
    bool NothingHeld() {
        std::unique_ptr<cb::db::Connection> station = db_.OpenSecond();
        EXPECT_TRUE(station && station->ExecBatch("PRAGMA busy_timeout = 100").ok());
        if (!station) return false;
        {
            cb::db::TransactionGuard transaction(*station);
            const cb::db::Status written = station->Exec(
                "INSERT INTO QYCONFIG (ConfigKey, ConfigType, Scope, Value) VALUES "
                "('NothingHeld', 'G', 'G', '1') ON CONFLICT (ConfigKey, ConfigType, Scope) DO "
                "UPDATE SET Value = Value || '1'");
            EXPECT_TRUE(written.ok()) << written.message;
            EXPECT_TRUE(transaction.Commit().ok());
        }
        cb::db::Rows rows;
        EXPECT_TRUE(station->Query("PRAGMA wal_checkpoint(PASSIVE)", {}, rows).ok());
        return rows.rows.size() == 1 && rows.rows[0][1] == rows.rows[0][2];
    }

    std::string rights_name_;
    bool cash_receipts_;
    cb::testing::TempDatabase db_;
    Harness h_;
};

// The "No" column of every row of the list.
inline std::vector<std::string> Numbers(const WindowView& w) {
    std::vector<std::string> out;
    for (const auto& row : w.Rows("?LIST")) out.push_back(row.at(7));
    return out;
}

}  // namespace cb::test
