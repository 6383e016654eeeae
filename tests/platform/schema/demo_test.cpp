// The demo company: its invariants as queries that must return no row, asked for several
// days of the year (the periods and rates follow today's date); what the pick lists need to
// show rows; and all-or-nothing creation.
#include "platform/schema/demo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/db/temp_database.h"
#include "platform/runtime/date_time.h"
#include "platform/schema/schema.h"

namespace cb::db {
namespace {

// Runs the demo-data creator on a new schema and judges the result by SQL, with one table of
// queries that must find nothing and one whose counts must be above zero. The fixture fixes the
// clock to its parameter day and builds the schema but leaves the data out, so each test can set
// options or a refusing table before it calls CreateDemoData. Queries get the same day as the
// clock through Params. The later tests reuse that fixture under a second suite name, for one day,
// to check a repeated run, a failed run and what the logins get.
struct Check {
    // Streamed into each assertion on the check, so a failure names the rule that broke and not
    // just a row of the table.
    const char* what;
    // What the result means depends on the table that holds the check: in kInvariants each
    // returned row is a violation, in kOffered the query gives one row whose first column is an
    // integer that must be above zero.
    const char* sql;
    // Null, the default, means sql runs on both engines. A second spelling is needed for date
    // arithmetic, which SQLite does with date() and modifiers, and for conditions used as numbers:
    // SQLite gives 1 or 0 for DocType IN (...), while Postgres gives a boolean that it doesn't
    // compare with an integer, hence the CASE.
    const char* server_sql = nullptr;  // the same check where the server spells it otherwise
};

// ?1 is today's date, ?2 its year.
const Check kInvariants[] = {
    {"a period for every month of the year, once",
     "WITH RECURSIVE m(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM m WHERE n < 12)"
     " SELECT n FROM m WHERE (SELECT count(*) FROM QYPERIOD WHERE Year = ?2 AND Month = n) <> 1"},
    {"each period runs from the first to the last day of its month",
     "SELECT PeriodID FROM QYPERIOD WHERE StartDate <> printf('%04d-%02d-01', Year, Month)"
     " OR EndDate <> date(StartDate, '+1 month', '-1 day')",
     "SELECT PeriodID FROM QYPERIOD WHERE StartDate <> make_date(Year, Month, 1)"
     " OR EndDate <> CAST(StartDate + interval '1 month' - interval '1 day' AS date)"},
    {"consecutive months are consecutive periods",
     "SELECT p.PeriodID FROM QYPERIOD p JOIN QYPERIOD q ON q.PeriodID = p.PeriodID + 1"
     " WHERE q.StartDate <> date(p.EndDate, '+1 day')",
     "SELECT p.PeriodID FROM QYPERIOD p JOIN QYPERIOD q ON q.PeriodID = p.PeriodID + 1"
     " WHERE q.StartDate <> p.EndDate + 1"},
    {"exactly one open period",
     "SELECT 1 WHERE (SELECT count(*) FROM QYPERIOD WHERE CAStatus = 0) <> 1"},
    {"the open period is today's",
     "SELECT PeriodID FROM QYPERIOD WHERE CAStatus = 0 AND NOT (StartDate <= ?1 AND EndDate >= "
     "?1)"},
    {"every day of each period has one rate period of each rate type",
     "SELECT p.PeriodID, t.XRType FROM QYPERIOD p, QYXRTYPE t WHERE (SELECT count(*) FROM "
     "QYXRPERIOD r"
     " WHERE r.XRType = t.XRType AND r.Date1 <= p.StartDate AND r.Date2 >= p.EndDate) <> 1"},
    // A rate is the value of one Ccy2 in Ccy1: one USD is thousands of IDR.
    {"every rate period has both rates between IDR and USD",
     "SELECT r.XRPeriod FROM QYXRPERIOD r WHERE NOT EXISTS (SELECT 1 FROM QYXRATE x WHERE "
     "x.XRPeriod ="
     " r.XRPeriod AND x.Ccy1 = 'IDR' AND x.Ccy2 = 'USD' AND x.Rate > 1000) OR NOT EXISTS (SELECT 1 "
     "FROM"
     " QYXRATE x WHERE x.XRPeriod = r.XRPeriod AND x.Ccy1 = 'USD' AND x.Ccy2 = 'IDR' AND x.Rate > 0"
     " AND x.Rate < 0.001)"},
    {"every account's entity and currency exist",
     "SELECT COAID FROM GLCOA g WHERE NOT EXISTS (SELECT 1 FROM QYENTITY e WHERE e.EntityID = "
     "g.EntityID)"
     " OR NOT EXISTS (SELECT 1 FROM QYCURRENCY c WHERE c.CurrencyID = g.CurrencyID)"},
    {"every cash account has its ledger account: a cash or bank account of the same code",
     "SELECT c.COAID FROM CACASHACCOUNTS c LEFT JOIN GLCOA g ON g.COAID = c.COAID"
     " WHERE g.COAID IS NULL OR g.SystemAcc_ <> 6 OR g.Code <> c.Code OR g.Blocked <> 0"},
    {"the ledger accounts of cash, bank, advance and loan accounts hold one currency, check "
     "accounts not",
     "SELECT c.COAID FROM CACASHACCOUNTS c JOIN GLCOA g ON g.COAID = c.COAID"
     " WHERE g.FixedCcy <> CASE WHEN c.CB_ = 3 THEN 0 ELSE 1 END"},
    {"every bank account names a bank",
     "SELECT COAID FROM CACASHACCOUNTS c WHERE c.CB_ = 2 AND NOT EXISTS (SELECT 1 FROM CABANKS b"
     " WHERE b.BankID = c.BankID)"},
    {"every cost-centre account exists",
     "SELECT COAID FROM GLCOACC a WHERE NOT EXISTS (SELECT 1 FROM GLCOA g WHERE g.COAID = "
     "a.COAID)"},
    {"every transaction type posts to a cash account of the kind its document kind needs",
     "SELECT t.TrType FROM CATRTYPE t LEFT JOIN CACASHACCOUNTS c ON c.COAID = t.COAID"
     " WHERE c.COAID IS NULL OR c.Code <> t.Code OR c.CB_ <> CASE WHEN t.DocType IN ('1','2') THEN "
     "1"
     " WHEN t.DocType IN ('3','4') THEN 2 WHEN t.DocType IN ('5','6','7','8') THEN 3 ELSE 4 END"},
    {"Inflow_ and Checks_ follow the document kind",
     "SELECT TrType FROM CATRTYPE WHERE Inflow_ <> (DocType IN ('1','3','5','7'))"
     " OR Checks_ <> (DocType IN ('5','6','7','8'))",
     "SELECT TrType FROM CATRTYPE WHERE Inflow_ <> CASE WHEN DocType IN ('1','3','5','7') THEN 1 "
     "ELSE 0 END"
     " OR Checks_ <> CASE WHEN DocType IN ('5','6','7','8') THEN 1 ELSE 0 END"},
    {"counter lengths keep the number within 15 characters",
     "SELECT TrType FROM CATRTYPE WHERE CASE Numbering WHEN '1' THEN CL <> 0"
     " WHEN '2' THEN CL < 1 OR CL > 15 - length(TrType) ELSE CL < 1 OR CL > 11 - length(TrType) "
     "END"},
    {"a system-generated type names a couple list on its own cash account",
     "SELECT t.TrType FROM CATRTYPE t WHERE t.System_ = 1 AND NOT EXISTS (SELECT 1 FROM "
     "CACONTRAACCLIST l"
     " WHERE l.ListID = t.ListID AND l.COAID = t.COAID)"},
    {"every type has users, and each may use the type's entity",
     "SELECT t.TrType FROM CATRTYPE t JOIN GLCOA g ON g.COAID = t.COAID WHERE NOT EXISTS (SELECT 1 "
     "FROM"
     " CATRTYPEUSERS u WHERE u.TrType = t.TrType) OR EXISTS (SELECT 1 FROM CATRTYPEUSERS u WHERE"
     " u.TrType = t.TrType AND NOT EXISTS (SELECT 1 FROM LOGINENTITIES e WHERE e.LoginID = "
     "u.LoginID"
     " AND e.EntityID = g.EntityID))"},
    {"a type ID is not a type of another module",
     "SELECT TrType FROM CATRTYPE WHERE TrType IN (SELECT TrType FROM QYTRTYPE UNION SELECT "
     "JournalType"
     " FROM GLJOURNALTYPE UNION SELECT TrType FROM RPTRTYPE UNION SELECT TrType FROM PRTRTYPE)"},
    {"every contra list books to an existing account of its code; partner lists fix it",
     "SELECT l.ListID FROM CACONTRAACCLIST l LEFT JOIN GLCOA g ON g.COAID = l.COAID"
     " WHERE g.COAID IS NULL OR g.Code <> l.Code OR (l.ConnType <> 0 AND l.FixedCOAID <> 1)"},
    {"receivable and payable switches match the list's partner and name types of the right side",
     "SELECT ListID FROM CACONTRAACCLIST WHERE (PostAR_ = 1 AND PostARAdv_ = 1) OR (PostAP_ = 1 AND"
     " PostAPAdv_ = 1) OR (ConnType <> 2 AND PostAR_ + PostARAdv_ > 0) OR (ConnType <> 1 AND"
     " PostAP_ + PostAPAdv_ > 0) OR (PostAR_ = 1 AND AR_TypeID NOT IN (SELECT TrType FROM RPTRTYPE"
     " WHERE RP_ = 1 AND TransCode = AR_TransCode)) OR (PostAP_ = 1 AND AP_TypeID NOT IN (SELECT "
     "TrType"
     " FROM RPTRTYPE WHERE RP_ = 0 AND TransCode = AP_TransCode))"},
    {"every login's entity exists",
     "SELECT LoginID FROM LOGINENTITIES l WHERE NOT EXISTS (SELECT 1 FROM QYENTITY e WHERE "
     "e.EntityID = l.EntityID)"},
    {"every employee has exactly one default entity, and its entities exist",
     "SELECT EmployeeID FROM QYEMPLOYEE m WHERE (SELECT count(*) FROM QYEMPLOYEEENTITIES e WHERE"
     " e.EmployeeID = m.EmployeeID AND e.Default_ = 1) <> 1 OR EXISTS (SELECT 1 FROM "
     "QYEMPLOYEEENTITIES e"
     " WHERE e.EmployeeID = m.EmployeeID AND e.EntityID NOT IN (SELECT EntityID FROM QYENTITY))"},
    // A GL group kept in one entity only is what the user limit hides from logins without it.
    {"every customer's GL group has an entity, and its rows name accounts of their entity",
     "SELECT c.CustID FROM ARCUSTOMER c WHERE NOT EXISTS (SELECT 1 FROM ARGLGROUPDTL d WHERE d.ID "
     "= c.GL_GroupID)"
     " UNION ALL SELECT d.ID FROM ARGLGROUPDTL d WHERE NOT EXISTS (SELECT 1 FROM GLCOA a JOIN "
     "GLCOA v ON"
     " v.EntityID = a.EntityID JOIN GLCOA f ON f.EntityID = a.EntityID WHERE a.COAID = d.AR_Acc AND"
     " v.COAID = d.AR_Advance AND f.COAID = d.AR_DeferredPmt AND a.EntityID = d.EntityID)"},
    {"every supplier's GL group has an entity, and its rows name accounts of their entity",
     "SELECT s.SuppID FROM APSUPPLIER s WHERE NOT EXISTS (SELECT 1 FROM APGLGROUPDTL d WHERE d.ID "
     "= s.GL_GroupID)"
     " UNION ALL SELECT d.ID FROM APGLGROUPDTL d WHERE NOT EXISTS (SELECT 1 FROM GLCOA a JOIN "
     "GLCOA v ON"
     " v.EntityID = a.EntityID JOIN GLCOA f ON f.EntityID = a.EntityID WHERE a.COAID = d.AP_Acc AND"
     " v.COAID = d.AP_Advance AND f.COAID = d.AP_DeferredPmt AND a.EntityID = d.EntityID)"},
    {"every order names a partner, and delivers no more than it is worth",
     "SELECT OrderNo FROM SOHDR o WHERE DeliveredAmt > Amount OR NOT EXISTS (SELECT 1 FROM "
     "ARCUSTOMER c"
     " WHERE c.CustID = o.CustID) UNION ALL SELECT OrderNo FROM POHDR o WHERE DeliveredAmt > "
     "Amount OR NOT"
     " EXISTS (SELECT 1 FROM APSUPPLIER s WHERE s.SuppID = o.SuppID)"},
    {"every customer and supplier group exists",
     "SELECT CustID FROM ARCUSTOMER c WHERE GroupA_ID NOT IN (SELECT GroupA_ID FROM "
     "ARCUSTOMERGROUPA)"
     " OR GroupB_ID NOT IN (SELECT GroupB_ID FROM ARCUSTOMERGROUPB) OR GroupC_ID NOT IN (SELECT "
     "GroupC_ID"
     " FROM ARCUSTOMERGROUPC) OR GroupD_ID NOT IN (SELECT GroupD_ID FROM ARCUSTOMERGROUPD) OR "
     "SalesRepID"
     " NOT IN (SELECT SalesRepID FROM ARSALESREP) UNION ALL SELECT SuppID FROM APSUPPLIER WHERE "
     "GroupA_ID"
     " NOT IN (SELECT GroupA_ID FROM APSUPPLIERGROUPA) OR GroupB_ID NOT IN (SELECT GroupB_ID FROM"
     " APSUPPLIERGROUPB)"},
    {"every customer bank account names a bank",
     "SELECT CustID FROM ARCUSTOMERBANK WHERE BankName NOT IN (SELECT BankID FROM CABANKS)"},
    {"a financed project names a bank-loan account",
     "SELECT ProjectID FROM QYPROJECTS p WHERE ThirdPartyFinancing = 1 AND NOT EXISTS (SELECT 1 "
     "FROM"
     " CACASHACCOUNTS c WHERE c.COAID = p.BankLoanAccount AND c.CB_ = 5)"},
    {"check-book numbers are open numbers of bank accounts, registered today",
     "SELECT ChkNo FROM CA_CHECKBOOK b WHERE Status_ <> 0 OR substr(RegisterDate, 1, 10) <> ?1 OR "
     "NOT EXISTS"
     " (SELECT 1 FROM CACASHACCOUNTS c WHERE c.COAID = b.COAID AND c.CB_ = 2)",
     "SELECT ChkNo FROM CA_CHECKBOOK b WHERE Status_ <> 0 OR CAST(RegisterDate AS date) <> CAST(?1 "
     "AS date)"
     " OR NOT EXISTS (SELECT 1 FROM CACASHACCOUNTS c WHERE c.COAID = b.COAID AND c.CB_ = 2)"},
};

// What the pick lists and master windows offer must not be empty: each query counts rows.
const Check kOffered[] = {
    {"cash accounts of each document kind (cash-account pick list)",
     "WITH RECURSIVE k(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM k WHERE n < 9) SELECT min(c) "
     "FROM (SELECT"
     " (SELECT count(*) FROM CACASHACCOUNTS a JOIN GLCOA g ON g.COAID = a.COAID WHERE g.Blocked = "
     "0 AND"
     " g.SystemAcc_ = 6 AND a.CB_ = CASE WHEN n <= 2 THEN 1 WHEN n <= 4 THEN 2 WHEN n <= 8 THEN 3 "
     "ELSE 4 END)"
     " AS c FROM k) AS x"},
    {"transaction types of each document kind",
     "WITH RECURSIVE k(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM k WHERE n < 9) SELECT min(c) "
     "FROM (SELECT"
     " (SELECT count(*) FROM CATRTYPE WHERE DocType = CAST(n AS TEXT)) AS c FROM k) AS x"},
    {"system-generated types (couple-type pick list)",
     "SELECT count(*) FROM CATRTYPE t JOIN GLCOA g ON g.COAID = t.COAID WHERE t.System_ = 1 AND"
     " t.Numbering <> '1' AND g.Blocked = 0"},
    {"suppliers of group 0, offered before a group range is stored",
     "SELECT count(*) FROM APSUPPLIER WHERE BlockAP_ = 0 AND GroupA_ID = 0"},
    {"unblocked customers and suppliers whose GL group has no row in E01 (hidden by the user "
     "limit)",
     "SELECT min(c) FROM (SELECT count(*) AS c FROM ARCUSTOMER p WHERE p.BlockAR_ = 0 AND NOT "
     "EXISTS (SELECT 1"
     " FROM ARGLGROUPDTL d WHERE d.ID = p.GL_GroupID AND d.EntityID = 'E01') UNION ALL SELECT "
     "count(*) FROM"
     " APSUPPLIER p WHERE p.BlockAP_ = 0 AND NOT EXISTS (SELECT 1 FROM APGLGROUPDTL d WHERE d.ID = "
     "p.GL_GroupID"
     " AND d.EntityID = 'E01')) AS x"},
    {"the user limits switched on",
     "SELECT count(*) - 2 FROM QYCONFIG WHERE ConfigKey IN ('ZUV_Customer_UserLimited', "
     "'ZUV_Supplier_UserLimited',"
     " 'ZUV_UserLimited') AND Value = '1'"},
    {"unblocked customers and suppliers blocked for orders",
     "SELECT min(c) FROM (SELECT count(*) AS c FROM ARCUSTOMER WHERE BlockAR_ = 0 AND BlockSO_ = 1 "
     "UNION ALL"
     " SELECT count(*) FROM APSUPPLIER WHERE BlockAP_ = 0 AND BlockPO_ = 1) AS x"},
    {"advances, open orders and finished orders of both sides (the partner windows)",
     "SELECT min(c) FROM (SELECT count(*) AS c FROM RPTRANSHDR t JOIN RPTRTYPE r ON r.TrType = "
     "t.TrType WHERE"
     " r.RP_ = 1 AND r.TransCode = 34 AND t.CustID <> '' UNION ALL SELECT count(*) FROM RPTRANSHDR "
     "t JOIN"
     " RPTRTYPE r ON r.TrType = t.TrType WHERE r.RP_ = 0 AND r.TransCode = 32 AND t.SuppID <> '' "
     "UNION ALL"
     " SELECT count(*) FROM SOHDR WHERE Status_ = 0 AND DeliveredAmt < Amount UNION ALL SELECT "
     "count(*) FROM"
     " SOHDR WHERE Status_ <> 0 UNION ALL SELECT count(*) FROM POHDR WHERE Status_ = 0 AND "
     "DeliveredAmt < Amount"
     " UNION ALL SELECT count(*) FROM POHDR WHERE Status_ <> 0) AS x"},
    {"customers whose GL group receives on E01's receivable account",
     "SELECT count(*) FROM ARCUSTOMER c JOIN ARGLGROUPDTL d ON d.ID = c.GL_GroupID WHERE "
     "c.BlockAR_ = 0"
     " AND d.EntityID = 'E01' AND d.AR_Acc = 1201"},
    {"customer lists, free lists and a project list",
     "SELECT min(c) FROM (SELECT count(*) AS c FROM CACONTRAACCLIST WHERE ConnType = 2 AND "
     "Blocked_ = 0"
     " UNION ALL SELECT count(*) FROM CACONTRAACCLIST WHERE ConnType = 0 AND Blocked_ = 0 UNION ALL"
     " SELECT count(*) FROM CACONTRAACCLIST WHERE ConnType = 4) AS x"},
    {"receivable advance and payable advance types of the advance-type pick lists",
     "SELECT min(c) FROM (SELECT count(*) AS c FROM RPTRTYPE r JOIN QYTRANSCODE q ON q.Code = "
     "r.TransCode"
     " WHERE r.RP_ = 1 AND r.System_ = 1 AND r.TransCode IN (14, 34) AND r.Numbering <> '1' UNION "
     "ALL"
     " SELECT count(*) FROM RPTRTYPE r JOIN QYTRANSCODE q ON q.Code = r.TransCode WHERE r.RP_ = 0 "
     "AND"
     " r.System_ = 1 AND r.TransCode IN (11, 12, 32) AND r.Numbering <> '1') AS x"},
    {"unblocked employees of each entity",
     "SELECT min(c) FROM (SELECT (SELECT count(*) FROM QYEMPLOYEE m JOIN QYEMPLOYEEENTITIES x ON"
     " x.EmployeeID = m.EmployeeID WHERE m.Block_ = 0 AND x.EntityID = e.EntityID) AS c FROM "
     "QYENTITY e) AS x"},
    {"rate periods covering today",
     "SELECT count(*) FROM QYXRPERIOD WHERE Date1 <= ?1 AND Date2 >= ?1"},
    {"banks, sites, approval sets, check kinds, form sets",
     "SELECT min(c) FROM (SELECT count(*) AS c FROM CABANKS UNION ALL SELECT count(*) FROM QYSITE"
     " UNION ALL SELECT count(*) FROM QYAPPROVALSET UNION ALL SELECT count(*) - 6 FROM CACHKTRTYPE"
     " UNION ALL SELECT count(*) FROM QYFORMSET) AS x"},
};

// The parameter is the ISO day the test takes as today. GoogleTest makes a new fixture object for
// each test and each day, so no test sees rows through another's connection object or relies on
// the order of the tests.
class DemoData : public ::testing::TestWithParam<const char*> {
  protected:
    // Order matters: the clock is fixed before anything can ask for the date, and the tables exist
    // before a test fills them or makes one refuse rows. A fatal assertion here makes GoogleTest
    // skip the test body, so the tests use db_ without checking it again.
    void SetUp() override {
        // The result is dereferenced without a test, so each day in the instantiations must be a
        // valid ISO date.
        today_ = *Date::TryParseIso(GetParam());
        // The lambda holds its own copy of the date and not the fixture pointer, so it stays valid
        // however long the clock hook keeps it. The time is fixed at 9:30 too, so a run that
        // passes real midnight doesn't move to another day.
        SetClockForTesting([d = today_] { return ClockReading{d, Time::FromHms(9, 30, 0)}; });
        db_ = temp_.Open();
        ASSERT_TRUE(db_);
        // Only the tables are made here. The demo rows are left to each test, since one of them
        // must put a refusal on a table first.
        Status status = CreateSchema(*db_);
        ASSERT_TRUE(status.ok()) << status.message;
    }
    // Gives the clock hook an empty value, so the fixed day doesn't reach tests that run later in
    // the same process. GoogleTest calls this even when SetUp stopped at a failed assertion.
    void TearDown() override { SetClockForTesting({}); }

    // The parameters a check names: ?2 needs both, ?1 the date alone.
    std::vector<SqlValue> Params(std::string_view sql) const {
        // ?2 is looked for first, because it is the second position and needs a value in the first
        // one too, even in a query that names ?2 alone, as the month check does. For 2016-02-29
        // such a query gets the text 2016-02-29 and the integer 2016.
        if (sql.find("?2") != std::string_view::npos)
            return {today_.ToIso(), std::int64_t{today_.Year()}};
        // Reached only when ?2 is absent, so one value fills the one position, however many times
        // the query repeats ?1.
        if (sql.find("?1") != std::string_view::npos) return {today_.ToIso()};
        // A query without parameters gets an empty list, so the values bound match the positions
        // the text names.
        return {};
    }

    // Declared before db_, and so destroyed after it: the connection is gone before the temporary
    // database it was opened from.
    testing::TempDatabase temp_;
    std::unique_ptr<Connection> db_;
    // The one source of the day: the clock gets a copy and Params binds it. If the two differed,
    // checks such as the open period being today's would compare the data with another day.
    Date today_;
};

// Both tables are checked on one creation of the data, so the test runs once for each day and not
// once for each query. The leap day exercises the month ends: for February 2016 the start
// 2016-02-01 plus one month is 2016-03-01, less one day is 2016-02-29, which the period's EndDate
// must equal.
TEST_P(DemoData, KeepsItsInvariantsAndOffersRows) {
    Status status = CreateDemoData(*db_);
    ASSERT_TRUE(status.ok()) << status.message;
    const bool server = db_->engine() == Engine::Postgres;
    // Tests server_sql for null as well as the engine, because most checks have one spelling and a
    // null pointer must not reach Query or the string_view of Params.
    auto sql_of = [&](const Check& c) { return server && c.server_sql ? c.server_sql : c.sql; };
    // Each query selects what breaks its rule. For the counter lengths, a type ID of 3 characters
    // allows CL from 1 to 12 under numbering '2' (15 - 3) and from 1 to 8 under the other counted
    // kinds (11 - 3), while numbering '1' needs 0; a type outside its range comes back as a row.
    for (const Check& check : kInvariants) {
        Rows rows;
        // Params reads the same spelling that is run, so the values bound follow the text sent to
        // this engine and not the other one.
        status = db_->Query(sql_of(check), Params(sql_of(check)), rows);
        // Fatal, because a query that failed could leave rows empty, and the next line would take
        // that for a rule that holds.
        ASSERT_TRUE(status.ok()) << check.what << ": " << status.message;
        // Not fatal, so one broken rule doesn't hide the others: the loop goes on and the run
        // reports each of them with its number of rows.
        EXPECT_TRUE(rows.rows.empty()) << check.what << ": " << rows.rows.size() << " violations";
    }
    // Where a check covers several groups, it takes the smallest count, so one empty group fails
    // it: with rows for document kinds 1 to 8 and none for 9, min(c) is 0. Some counts have a
    // number taken off to raise the bar: three user limits switched on give 3 - 2 = 1 and pass,
    // two give 0 and fail; check kinds need at least seven rows, as 7 - 6 = 1.
    for (const Check& check : kOffered) {
        Rows rows;
        status = db_->Query(sql_of(check), Params(sql_of(check)), rows);
        ASSERT_TRUE(status.ok()) << check.what << ": " << status.message;
        // Must hold before the first row is indexed below. An aggregate without GROUP BY gives one
        // row even over empty tables, so another number means the query was written in the wrong
        // form.
        ASSERT_EQ(rows.rows.size(), 1u) << check.what;
        // Null unless the column holds a 64-bit integer. That also catches a min over no groups,
        // which SQL gives as NULL: with no entity at all, the check on employees of each entity
        // ends here and not as a count.
        const auto* count = std::get_if<std::int64_t>(&rows.rows[0][0]);
        ASSERT_NE(count, nullptr) << check.what;
        // The subtracted counts can fall below zero, so the test is for above zero and not for
        // unequal to it.
        EXPECT_GT(*count, 0) << check.what;
    }
}

// The first and last day of a year, a leap day and a day inside the year.
INSTANTIATE_TEST_SUITE_P(Days, DemoData,
                         ::testing::Values("2017-01-01", "2017-08-15", "2016-02-29", "2017-12-31"));

using DemoDataOnce = DemoData;

// The second call must succeed, not just leave the data alone: a creator that stopped on a
// duplicate key would fail here. The two counts cover the ledger accounts and the users of the
// transaction types.
TEST_P(DemoDataOnce, SecondRunAddsNothing) {
    ASSERT_TRUE(CreateDemoData(*db_).ok());
    Rows before;
    ASSERT_TRUE(
        db_->Query("SELECT (SELECT count(*) FROM GLCOA), (SELECT count(*) FROM CATRTYPEUSERS)", {},
                   before)
            .ok());
    Status status = CreateDemoData(*db_);
    ASSERT_TRUE(status.ok()) << status.message;
    Rows after;
    ASSERT_TRUE(
        db_->Query("SELECT (SELECT count(*) FROM GLCOA), (SELECT count(*) FROM CATRTYPEUSERS)", {},
                   after)
            .ok());
    // Compares whole rows, so both counts are checked at once, and a difference in either one
    // fails.
    EXPECT_EQ(before.rows, after.rows);
}

// Storage that refuses one row late in the company: nothing of it is left, and the message
// says what failed.
TEST_P(DemoDataOnce, FailingHalfWayLeavesNoRow) {
    // Placed after SetUp has made the table and before the data is created, so CreateDemoData
    // itself meets the refusal. The text given here is the one looked for in the status below.
    ASSERT_TRUE(testing::RefuseInserts(*db_, "QYEMPLOYEE", "employee table is full").ok());
    Status status = CreateDemoData(*db_);
    // The code must be that of the driver and the message must still contain the storage's own
    // text, so what the database refused reaches the caller through the creator.
    EXPECT_EQ(status.code, kDriverError);
    EXPECT_NE(status.message.find("employee table is full"), std::string::npos) << status.message;
    Rows rows;
    // Sums three tables other than the refusing one. Counts can't be negative, so a sum of 0
    // proves that each of the three is empty.
    ASSERT_TRUE(db_->Query("SELECT (SELECT count(*) FROM QYSETUP) + (SELECT count(*) FROM GLCOA) +"
                           " (SELECT count(*) FROM ARCUSTOMER)",
                           {}, rows)
                    .ok());
    // The expected value is built as a 64-bit integer because a variant compares equal only when
    // both sides hold the same alternative.
    EXPECT_EQ(rows.rows.at(0).at(0), SqlValue{std::int64_t{0}});
}

// The logins passed are the ones given the entities and types.
TEST_P(DemoDataOnce, GivesThePassedLoginsTheirAccess) {
    // UNION drops duplicates, so each login comes back once, however many types and entities it
    // has. Exactly two rows means that no other login, such as one from the defaults, was given
    // access as well.
    DemoOptions options;
    options.logins = {"SUPER", "TELLER"};
    ASSERT_TRUE(CreateDemoData(*db_, options).ok());
    Rows rows;
    ASSERT_TRUE(
        db_->Query(
               "SELECT DISTINCT LoginID FROM CATRTYPEUSERS UNION SELECT LoginID FROM LOGINENTITIES"
               " ORDER BY 1",
               {}, rows)
            .ok());
    // Fatal, since the lines below index both rows. ORDER BY 1 puts SUPER before TELLER whatever
    // the order of creation.
    ASSERT_EQ(rows.rows.size(), 2u);
    EXPECT_EQ(rows.rows[0][0], SqlValue{std::string("SUPER")});
    EXPECT_EQ(rows.rows[1][0], SqlValue{std::string("TELLER")});
}

// A head-office login gets E01 and only E01's types, and a supplier-group range of its own.
TEST_P(DemoDataOnce, GivesHeadOfficeLoginsTheHeadOfficeOnly) {
    // The two lists are filled with different logins, so that the full access of SUPER can be told
    // from the limited access of TELLER in the same data.
    DemoOptions options;
    options.logins = {"SUPER"};
    options.head_office_logins = {"TELLER"};
    ASSERT_TRUE(CreateDemoData(*db_, options).ok());
    // Turns the first column of each row into text, so a count of 0 comes back as the one string
    // "0" and can be compared like a name. A value that is neither text nor integer, such as NULL,
    // is left out and makes the list shorter.
    auto texts = [&](const std::string& sql) {
        Rows rows;
        // EXPECT and not ASSERT, because the fatal macros return without a value and can't stand
        // in a lambda that returns a list. A failed query is still reported, with its SQL.
        EXPECT_TRUE(db_->Query(sql, {}, rows).ok()) << sql;
        std::vector<std::string> out;
        for (const auto& r : rows.rows) {
            if (const auto* s = std::get_if<std::string>(&r.at(0))) out.push_back(*s);
            if (const auto* i = std::get_if<std::int64_t>(&r.at(0)))
                out.push_back(std::to_string(*i));
        }
        return out;
    };
    // The exact list proves both sides: SUPER has both entities, and TELLER has E01 and no second
    // row.
    EXPECT_EQ(texts("SELECT LoginID || ' ' || EntityID FROM LOGINENTITIES ORDER BY 1"),
              (std::vector<std::string>{"SUPER E01", "SUPER E02", "TELLER E01"}));
    // A type carries no entity in this query; it is reached through the type's cash account, from
    // COAID to the ledger account and its EntityID. A single type of TELLER on an E02 account
    // would make the count 1.
    EXPECT_EQ(texts("SELECT count(*) FROM CATRTYPEUSERS u JOIN CATRTYPE t ON t.TrType = u.TrType "
                    "JOIN GLCOA g"
                    " ON g.COAID = t.COAID WHERE u.LoginID = 'TELLER' AND g.EntityID <> 'E01'"),
              std::vector<std::string>{"0"});
    // Needed beside the check above, which would also find 0 if TELLER had been given no types at
    // all.
    EXPECT_NE(texts("SELECT count(*) FROM CATRTYPEUSERS WHERE LoginID = 'TELLER'"),
              std::vector<std::string>{"0"});
    // Both ends of the stored range are 1, so it covers supplier group 1 alone. The exact list
    // also fails if TELLER has other stored values under module AP.
    EXPECT_EQ(texts("SELECT EntryKey || '=' || Value FROM QYPRESERVED WHERE Module = 'AP' AND "
                    "LoginID = 'TELLER'"
                    " ORDER BY 1"),
              (std::vector<std::string>{"Glo:FromSuppGroup=1", "Glo:ToSuppGroup=1"}));
}

// The suite name comes from the word written in TEST_P, so the alias gives these tests a suite of
// their own on the same fixture class. They run for this one day, while the suite named DemoData
// runs for its four. A test added under DemoDataOnce is picked up here without further change.
INSTANTIATE_TEST_SUITE_P(Day, DemoDataOnce, ::testing::Values("2017-08-15"));

}  // namespace
}  // namespace cb::db
