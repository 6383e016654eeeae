// The demo company's checks for the wizards: on the demo's day each wizard's fill takes the
// checks waiting in its state, and the clear, deposit and cancel procedures make their vouchers
// on the demo's wizard lists, types and periods.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/db/routines.h"
#include "platform/db/temp_database.h"
#include "platform/db/wizard_routines.h"
#include "platform/runtime/date_time.h"
#include "platform/schema/demo.h"
#include "platform/schema/schema.h"
#include "support/fixtures/query_texts.h"

namespace cb::db {
namespace {

using Texts = std::vector<std::string>;

class DemoWizards : public ::testing::TestWithParam<const char*> {
  protected:
    // The clock and the wizard routines are in place before the database is opened and filled. The
    // schema must exist before the demo rows go in, and a failure at any step keeps the test body
    // from running.
    void SetUp() override {
        today_ = *Date::TryParseIso(GetParam());
        // A local copy lets the lambda capture the day itself; naming the member would capture the
        // fixture's pointer instead.
        const Date today = today_;
        SetClockForTesting([today] { return ClockReading{today, Time::FromHms(9, 30, 0)}; });
        RegisterWizardRoutines();
        db_ = temp_.Open();
        ASSERT_TRUE(db_);
        Status status = CreateSchema(*db_);
        ASSERT_TRUE(status.ok()) << status.message;
        status = CreateDemoData(*db_);
        ASSERT_TRUE(status.ok()) << status.message;
    }
    void TearDown() override { SetClockForTesting({}); }

    // Runs a select or a procedure call and gives the first cell as text. A failed statement is
    // recorded but does not stop the test, and like an empty result it gives "", so a caller that
    // builds further SQL from the value has to check it first.
    std::string Value(const std::string& sql) {
        Rows rows;
        const Status s = RunOriginalSql(*db_, sql, &rows);
        EXPECT_TRUE(s.ok()) << sql << ": " << s.message;
        if (rows.rows.empty() || rows.rows[0].empty()) return "";
        return cb::testing::CellText(rows.rows[0][0]);
    }

    Date today_;
    testing::TempDatabase temp_;
    std::unique_ptr<Connection> db_;
};

TEST_P(DemoWizards, EachWizardFindsItsChecksAndMakesItsVouchers) {
    // What one wizard should do: the checks its fill must take, in number order, then the
    // procedure to call with its voucher type. A null procedure means that only the fill is
    // tested. The tail is pasted as it stands behind the last common argument, so it is empty or
    // starts with a comma.
    struct Case {
        int wizard;
        Texts checks;
        const char* procedure;
        const char* type;
        const char* tail;
        const char* list;  // of the line made for the first check
    };
    // The same checks occur in several cases, such as CK-200007 for wizards 1 and 3, which is why
    // each pass has to undo its vouchers.
    const Case cases[] = {
        {1, {"CK-200007", "CK-400001", "CK-400002"}, "CA_WizClearIssue", "CIC", "", "WIZ-BCA"},
        {2, {"BG-400001", "BG-400002"}, "CA_WizDeposite", "DRC", "", "WIZ-BCA"},
        {3,
         {"CK-200002", "CK-200007", "CK-400001", "CK-400002"},
         "CA_WizCancelIssue",
         "CIC",
         ", 'BANKCHG', '0'",
         "BANKCHG"},
        {4, {"BG-400001", "BG-400002"}, "CA_WizCancelReceive", "DRC", ", '', '0'", "AR-ADV"},
        {5, {"BG-400003"}, nullptr, nullptr, nullptr, nullptr},
    };
    const std::string iso = today_.ToIso();
    const std::string period = Value("select PeriodID from DBA.QYPeriod where CAStatus = 0");
    // The lowest BI rate period whose dates enclose the tested day, both ends included.
    const std::string rate_period =
        Value("select min(XRPeriod) from DBA.QYXRPeriod where XRType = 'BI' and Date1 <= '" + iso +
              "' and Date2 >= '" + iso + "'");
    ASSERT_FALSE(period.empty());
    ASSERT_FALSE(rate_period.empty());
    // The highest voucher key before any wizard has run. It must be read ahead of the loop, as
    // each pass deletes everything above it.
    const std::string last = Value("select max(CATRSys) from DBA.CATRHdr where SiteID = 'JKT'");
    for (const Case& c : cases) {
        SCOPED_TRACE("wizard " + std::to_string(c.wizard));
        // A new session for each wizard keeps its rows in CACHECKSTOPROCESS apart from those of
        // the passes before it.
        const std::string session = Value("select DBA.CA_WizNewSession()");
        // The wizard's number completes the routine's name: wizard 3 runs CACreateProcessChecks3.
        const Status fill =
            RunOriginalSql(*db_,
                           "NoResultCall DBA.CACreateProcessChecks" + std::to_string(c.wizard) +
                               "(" + session + ",'" + iso + "','JKT','E01')",
                           nullptr);
        ASSERT_TRUE(fill.ok()) << fill.message;
        EXPECT_EQ(cb::testing::QueryTexts(*db_,
                                          "SELECT ChkNo FROM CACHECKSTOPROCESS WHERE "
                                          "ProcessType <> 0 AND SessionID = " +
                                              session + " ORDER BY ChkNo"),
                  c.checks);
        if (c.procedure == nullptr) continue;
        // Session and periods go in unquoted as numbers. For wizard 3 the call ends in 'IDR',
        // 'BANKCHG', '0'), the last two coming from the tail.
        const std::string made =
            Value(std::string("Call DBA.") + c.procedure + "(" + session + ", '" + iso + "', '" +
                  c.type + "', 16000, " + rate_period + ", 'E01', " + period +
                  ", 'JKT', 'ADMIN', 'IDR'" + c.tail + ")");
        // One voucher is expected for each check, so wizard 1 must answer "3".
        EXPECT_EQ(made, std::to_string(c.checks.size()));
        // Follows the first check to the voucher line made for it. The filter on TransID picks the
        // wizard's own movement, since a check can have details from other vouchers too.
        EXPECT_EQ(cb::testing::QueryTexts(
                      *db_,
                      "SELECT l.ListID FROM CACHECKDTL k JOIN CATRDTL l ON l.SiteID = "
                      "k.SiteID AND l.CATRSys = k.CATRSys AND l.CA_DetSys = k.CA_DetSys "
                      "WHERE k.ChkNo = '" +
                          c.checks.front() +
                          "' AND k.TransID = " + std::to_string(WizardOf(c.wizard)->voucher_trans)),
                  Texts{c.list});
        // Undone for the next wizard, which may take the same checks.
        ASSERT_TRUE(
            db_->Exec("DELETE FROM CATRHDR WHERE SiteID = 'JKT' AND CATRSys > " + last).ok());
    }
}

// A day in the middle of a month and the last day of a year.
INSTANTIATE_TEST_SUITE_P(Days, DemoWizards, ::testing::Values("2017-03-15", "2017-12-31"));

}  // namespace
}  // namespace cb::db
