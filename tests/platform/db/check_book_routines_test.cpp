// CA_CreateCheckBook as the run window calls it: the numbers a run writes (zero-filled to the
// counter length, open, at the given time), and every refusal leaving the book as it was: a
// number some account or the check list holds, an account that is no bank account, arguments
// that make no run.
#include "platform/db/check_book_routines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/db/routines.h"
#include "platform/schema/schema.h"
#include "temp_database.h"

namespace cb::db {
namespace {

class CheckBookRoutine : public ::testing::Test {
  protected:
    void SetUp() override {
        // The tests call the routine by name through RunOriginalSql, so it has to be registered
        // before any of them runs.
        RegisterCheckBookRoutines();
        db_ = temp_.Open();
        ASSERT_TRUE(db_);
        Status status = CreateSchema(*db_);
        ASSERT_TRUE(status.ok()) << status.message;
        // The two accounts differ in CB_: 21 has 2 and is accepted for a run, 10 has 1 and is
        // refused as no bank account.
        Exec(
            "INSERT INTO \"CACASHACCOUNTS\" (\"COAID\", \"No_\", \"CB_\", \"Code\") VALUES (21, 1, "
            "2, '2-100'), "
            "(10, 2, 1, '1-100')");
        Exec(
            "INSERT INTO \"CA_CHECKBOOK\" (\"COAID\", \"ChkNo\", \"RegisterDate\", \"Status_\", "
            "\"Remarks\") VALUES "
            "(21, 'K005', '2026-01-01 08:00:00', 0, '')");
        // L010 stands on the check list only, not in the book, so a clash with it shows that the
        // list is searched as well.
        Exec("INSERT INTO \"CACHECKS\" (\"ChkNo\", \"IO\") VALUES ('L010', 0)");
    }
    void Exec(const std::string& sql) {
        Status s = db_->Exec(sql);
        ASSERT_TRUE(s.ok()) << sql << ": " << s.message;
    }
    std::vector<std::string> Numbers() {
        Rows rows;
        Status s =
            db_->Query("SELECT \"ChkNo\" FROM \"CA_CHECKBOOK\" ORDER BY \"ChkNo\"", {}, rows);
        // EXPECT, not ASSERT: a fatal assertion returns without a value, which a function
        // returning a vector cannot do.
        EXPECT_TRUE(s.ok()) << s.message;
        std::vector<std::string> out;
        for (const auto& r : rows.rows) out.push_back(std::get<std::string>(r[0]));
        return out;
    }

    // Declared before `db_`, so it is destroyed after it: the connection closes while its database
    // still exists.
    testing::TempDatabase temp_;
    std::unique_ptr<Connection> db_;
};

// The length is a minimum: 7 at length 6 becomes 000007, while 1000 at length 3 keeps its four
// digits.
TEST(CheckBookNumber, FillsTheCounterWithLeadingZeros) {
    EXPECT_EQ(CheckBookNumber("BCA", 7, 6), "BCA000007");
    EXPECT_EQ(CheckBookNumber("BCA", 1000, 4), "BCA1000");
    EXPECT_EQ(CheckBookNumber("BCA", 1000, 3), "BCA1000");  // every digit is kept
    EXPECT_EQ(CheckBookNumber("", 12, 0), "12");
}

TEST_F(CheckBookRoutine, RegistersTheRunOpenAtTheGivenTime) {
    Status s = RunOriginalSql(
        *db_, "NORESULTCALL DBA.CA_CreateCheckBook(21, 'K', 6, 8, 3, '2026-03-02 10:15:00')",
        nullptr);
    ASSERT_TRUE(s.ok()) << s.message;
    // Start 6, end 8 and length 3 give K006 to K008, both ends included; K005 was there from the
    // set-up.
    EXPECT_EQ(Numbers(), (std::vector<std::string>{"K005", "K006", "K007", "K008"}));
    Rows rows;
    s = db_->Query("SELECT \"COAID\", \"Status_\" FROM \"CA_CHECKBOOK\" WHERE \"ChkNo\" = 'K007'",
                   {}, rows);
    ASSERT_TRUE(s.ok()) << s.message;
    ASSERT_EQ(rows.rows.size(), 1u);
    EXPECT_EQ(std::get<std::int64_t>(rows.rows[0][0]), 21);
    EXPECT_EQ(std::get<std::int64_t>(rows.rows[0][1]), 0);
}

TEST_F(CheckBookRoutine, ARefusedRunWritesNothing) {
    struct Case {
        const char* call;
        const char* says;
    };
    // Each call breaks one rule. K001 to K009 runs into K005, and L009 to L011 into L010.
    // LONGPREFIX1234 has 14 characters, so two digits make 16, one over the limit. The run of 1000
    // uses length 5, so its K00005 does not clash with K005.
    const Case cases[] = {
        {"(21, 'K', 1, 9, 3, '2026-03-02 10:15:00')", "K005 is already in the check book"},
        {"(10, 'K', 1, 9, 3, '2026-03-02 10:15:00')", "no bank account"},
        {"(21, 'L', 9, 11, 3, '2026-03-02 10:15:00')", "L010 is already on the check list"},
        {"(21, 'K', 0, 2, 3, '2026-03-02 10:15:00')", "above 0"},
        {"(21, 'K', 9, 8, 3, '2026-03-02 10:15:00')", "up to the end number"},
        {"(21, 'K', 1, 1000, 5, '2026-03-02 10:15:00')",
         nullptr},  // the longest run, next case one more
        {"(21, 'M', 1, 1001, 5, '2026-03-02 10:15:00')", "at most 1000 "},
        {"(21, 'LONGPREFIX1234', 1, 20, 2, '2026-03-02 10:15:00')", "longer than 15"},
        {"(21, 'K', 1, 2, 3, 'tomorrow')", "no date and time"},
        {"('21; drop', 'K', 1, 2, 3, '2026-03-02 10:15:00')", "expected"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        const std::vector<std::string> before = Numbers();
        Status s = RunOriginalSql(*db_, std::string("NORESULTCALL DBA.CA_CreateCheckBook") + c.call,
                                  nullptr);
        // A null `says` marks the one run that must succeed. Its 1000 numbers are deleted again so
        // that the later cases start from K005 alone.
        if (c.says == nullptr) {
            ASSERT_TRUE(s.ok()) << s.message;
            Exec("DELETE FROM \"CA_CHECKBOOK\" WHERE \"ChkNo\" <> 'K005'");
            continue;
        }
        EXPECT_FALSE(s.ok());
        EXPECT_NE(s.message.find(c.says), std::string::npos) << s.message;
        // For the first case this also shows that K001 to K004, which come before the clash, were
        // not left behind.
        EXPECT_EQ(Numbers(), before);
    }
}

}  // namespace
}  // namespace cb::db
