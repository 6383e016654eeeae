// The demo company's vouchers: their invariants as queries that must return no row, for
// several days of the year, and one voucher of every state the windows show.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/db/routines.h"
#include "platform/db/temp_database.h"
#include "platform/runtime/date_time.h"
#include "platform/schema/demo.h"
#include "platform/schema/schema.h"

namespace cb::db {
namespace {

// The two tables below share this shape but read it in opposite ways: a query of kInvariants
// passes when it returns no row, one of kStates when its single count is above zero. The label is
// what a failure prints.
struct Check {
    const char* what;
    const char* sql;
};

// Each query selects the offenders themselves. A null must not hide one, since a comparison with
// null drops the row: coalesce(..., -1) reports a header whose computed approval is null, and
// coalesce(h.Posted, 0) reports a journal that has no voucher at all. Debits count plus and
// credits minus, so D 100 and C 100 sum to 0; a journal without lines sums to null and its voucher
// is reported. For the counter, a voucher numbered 8 behind its prefix is a violation while NextNo
// is 8 or less.
const Check kInvariants[] = {
    {"header totals are the sums of the lines",
     "select h.CATRSys from CATRHDR h join VSUMCATRDTL v on v.SiteID = h.SiteID and v.CATRSys = "
     "h.CATRSys"
     " where round(h.Amount - v.TAmountCA, 4) <> 0 or round(h.Amount1 - v.TAmount1, 4) <> 0"
     " or round(h.Amount2 - v.TAmount2, 4) <> 0"},
    {"two vouchers with one number", "select TrNo from CATRHDR group by TrNo having count(*) > 1"},
    {"a voucher without its number",
     "select CATRSys from CATRHDR where TrNo = '' or substr(TrNo, 1, 1) = ':'"},
    {"a voucher outside the open period or not dated today",
     "select h.CATRSys from CATRHDR h join QYPERIOD p on p.PeriodID = h.PeriodID"
     " where p.CAStatus <> 0 or h.TrDate <> current date"},
    {"a header whose Approved is not what its rows give",
     "select CATRSys from CATRHDR where Approved <> coalesce(cb_voucher_approved(SiteID, CATRSys), "
     "-1)"},
    {"approval rows that are not the approvers of the rule in force",
     "select h.CATRSys from CATRHDR h where (select count(*) from CATRHDRAPPROVAL a where a.SiteID "
     "= h.SiteID"
     " and a.CATRSys = h.CATRSys) <> (select count(*) from QYAPPROVALSETUSERS u"
     " where u.PK = DBA.GetPK_Approval(h.SiteID, h.CATRSys, 'CA'))"},
    {"a split that does not add up",
     "select CATRSys from CATRHDR where DBA.CATRHdr_CheckCC(SiteID, CATRSys) <> 0"},
    {"an approved voucher not fully allocated",
     "select CATRSys from CATRHDR where Approved = 1 and DBA.CA_CheckPmtAllocation(SiteID, "
     "CATRSys) = 0"},
    {"a posted voucher without its balanced journal",
     "select h.CATRSys from CATRHDR h where h.Posted = 1 and not exists (select 1 from GLTRHDR j"
     " where j.JournalNo = h.TrNo and (select sum(case DC when 'D' then Amount1 else -Amount1 end) "
     "from GLTRDTL d"
     " where d.JournalNo = j.JournalNo) = 0)"},
    {"a journal of a voucher that is not posted",
     "select j.JournalNo from GLTRHDR j left join CATRHDR h on h.TrNo = j.JournalNo where "
     "coalesce(h.Posted, 0) <> 1"},
    {"a counter that would number a voucher again",
     "select h.TrNo from CATRHDR h join CANUMBERING n on substr(h.TrNo, 1, length(n.TrType || "
     "n.SeqSet)) ="
     " n.TrType || n.SeqSet where cast(substr(h.TrNo, length(n.TrType || n.SeqSet) + 1) as "
     "integer) >= n.NextNo"},
    {"an invoice schedule paid beyond its amount",
     "select TRNo from VINVOICETOPAY where (Amount > 0 and Discrepancy < 0) or (Amount < 0 and "
     "Discrepancy > 0)"},
    {"a schedule whose principal and interest do not make its open amount",
     "select TRNo from VINVOICETOPAY where PrincDiscrepancy + IntDiscrepancy <> Discrepancy"},
};

// Each must count at least one voucher.
const Check kStates[] = {
    {"new",
     "select count(*) from CATRHDR where Approved = 0 and Void_ = 0 and "
     "DBA.GETDETAILAPPROVED(SiteID, CATRSys, 'CA') = 0"},
    {"in approval",
     "select count(*) from CATRHDR where Approved = 0 and DBA.GETDETAILAPPROVED(SiteID, CATRSys, "
     "'CA') = 1"},
    {"approved", "select count(*) from CATRHDR where Approved = 1 and Posted = 0"},
    {"posted", "select count(*) from CATRHDR where Posted = 1"},
    {"void", "select count(*) from CATRHDR where Void_ = 1"},
    {"open invoices of customers",
     "select count(*) from VINVOICETOPAY where CustID <> '' and Discrepancy > 0"},
    {"open invoices of suppliers",
     "select count(*) from VINVOICETOPAY where SuppID <> '' and Discrepancy > 0"},
    {"approval sets of each kind",
     "select min(c) from (select count(*) as c from QYAPPROVALSETDTL where Sequential_ = 0 and "
     "Partial_ = 0"
     " union all select count(*) from QYAPPROVALSETDTL where Sequential_ = 1 and Group_ = 0"
     " union all select count(*) from QYAPPROVALSETDTL where Sequential_ = 1 and Group_ <> 0"
     " union all select count(*) from QYAPPROVALSETDTL where Partial_ = 1) as kinds"},
    {"cost centres of an account that requires a split",
     "select count(*) from VCCDTL v join GLCOSTCENTER c on c.CC_No = v.cc_no where c.Closed = 0"},
    {"numbering rows of the four kinds",
     "select count(distinct t.DocType) - 3 from CANUMBERING n join CATRTYPE t"
     " on t.TrType = n.TrType where t.DocType in ('1', '2', '3', '4')"},
};

class DemoVouchers : public ::testing::TestWithParam<const char*> {
  protected:
    // The clock is fixed before any data is made, because the demo vouchers have to carry the
    // tested day as their date. A failed ASSERT here keeps the test body from running.
    void SetUp() override {
        // The parse result is dereferenced unchecked, so every parameter of the suite must be a
        // valid ISO date.
        const Date today = *Date::TryParseIso(GetParam());
        // The day is captured by value because the clock function outlives this local variable.
        SetClockForTesting([today] { return ClockReading{today, Time::FromHms(9, 30, 0)}; });
        db_ = temp_.Open();
        ASSERT_TRUE(db_);
        Status status = CreateSchema(*db_);
        ASSERT_TRUE(status.ok()) << status.message;
        status = CreateDemoData(*db_);
        ASSERT_TRUE(status.ok()) << status.message;
    }
    // The clock is set through a free function and not held by the fixture, so the fixed day has
    // to be taken back here or it would reach later tests.
    void TearDown() override { SetClockForTesting({}); }

    // Declared before the connection so that it is destroyed after it: members go in reverse
    // order.
    testing::TempDatabase temp_;
    std::unique_ptr<Connection> db_;
};

TEST_P(DemoVouchers, KeepTheirInvariantsAndShowEveryState) {
    for (const Check& check : kInvariants) {
        Rows rows;
        // A query that cannot run ends the test, while a violation only records a failure, so one
        // run lists every broken invariant.
        Status status = RunOriginalSql(*db_, check.sql, &rows);
        ASSERT_TRUE(status.ok()) << check.what << ": " << status.message;
        EXPECT_TRUE(rows.rows.empty()) << check.what << ": " << rows.rows.size() << " violations";
    }
    for (const Check& check : kStates) {
        Rows rows;
        Status status = RunOriginalSql(*db_, check.sql, &rows);
        ASSERT_TRUE(status.ok()) << check.what << ": " << status.message;
        ASSERT_EQ(rows.rows.size(), 1u) << check.what;
        // A count of another type than a 64-bit integer gives a null pointer here, which the next
        // line catches before it is read.
        const auto* count = std::get_if<std::int64_t>(&rows.rows[0][0]);
        ASSERT_NE(count, nullptr) << check.what;
        // Two queries fold several conditions into one number. The approval sets take the smallest
        // of four counts, so 3, 2, 0 and 1 give 0 and fail. The numbering rows subtract 3 from the
        // distinct kinds: four give 1 and pass, three give 0.
        EXPECT_GT(*count, 0) << check.what;
    }
}

// The first and last day of a year and a leap day, where arithmetic on periods and dates is most
// likely to slip.
INSTANTIATE_TEST_SUITE_P(Days, DemoVouchers,
                         ::testing::Values("2017-01-01", "2016-02-29", "2017-12-31"));

}  // namespace
}  // namespace cb::db
