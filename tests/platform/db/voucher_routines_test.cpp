// The database's voucher routines and rules on a small company: approval sets of each kind
// and the order in which approvals make a header approved, the rebuilding of approval rows,
// the checks (a passing and a refusing voucher each, and a failing statement), posting and
// unposting, renumbering, temporary numbers and the views that must not show them.
#include "platform/db/voucher_routines.h"

#include <gtest/gtest.h>

#include <chrono>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "platform/db/quote.h"
#include "platform/db/routines.h"
#include "platform/runtime/date_time.h"
#include "platform/schema/schema.h"
#include "temp_database.h"

namespace cb::db {
namespace {

// Approval sets: PLAIN (all three, any order), SEQ (all three in order), GRP (group 1 = A, B;
// group 2 = C), PART (two of three), SEQPART (two of three, in order); RANGE has one approver
// up to 1,000,000 and two above. Type NONE has no approval set.
constexpr const char* kCompany = R"sql(
INSERT INTO GLCOA (COAID, Code, LongDesc, CurrencyID, EntityID, SystemAcc_) VALUES
  (101, '1101', 'Cash IDR', 'IDR', 'E01', 6), (201, '1201', 'Receivable', 'IDR', 'E01', 0),
  (501, '6101', 'Office', 'IDR', 'E01', 0), (502, '6102', 'Travel', 'IDR', 'E01', 0);
INSERT INTO GLCOACC (COAID, CC_No) VALUES (501, 1);
INSERT INTO CACONTRAACCLIST (ListID, COAID, Description, ConnType, PostAR_, PmtAlloc_, AR_TypeID) VALUES
  ('EXP', 501, 'Office', 0, 0, 0, ''), ('TRV', 502, 'Travel', 0, 0, 0, ''), ('AR', 201, 'Customers', 2, 1, 1, 'ARP');
INSERT INTO ARCUSTOMER (CustID, CustName) VALUES ('C001', 'PT Maju Jaya');
INSERT INTO CATRTYPE (TrType, COAID, DocType, AppSetID) VALUES
  ('PLAIN', 101, '1', 'PLAIN'), ('SEQ', 101, '1', 'SEQ'), ('GRP', 101, '1', 'GRP'), ('PART', 101, '1', 'PART'),
  ('SEQPART', 101, '1', 'SEQPART'), ('RANGE', 101, '1', 'RANGE'), ('NONE', 101, '1', ''),
  ('CD', 101, '2', 'PLAIN'), ('AS', 101, '9', 'PLAIN');
INSERT INTO QYAPPROVALSETDTL (PK, AppSetID, Module, AmountFrom, AmountTo, Sequential_, Group_, Partial_, Minimal_) VALUES
  (1, 'PLAIN', 'CA', 0, 0, 0, 0, 0, 0), (2, 'SEQ', 'CA', 0, 0, 1, 0, 0, 0), (3, 'GRP', 'CA', 0, 0, 1, 1, 0, 0),
  (4, 'PART', 'CA', 0, 0, 0, 0, 1, 2), (5, 'SEQPART', 'CA', 0, 0, 1, 0, 1, 2),
  (6, 'RANGE', 'CA', 0, 1000000, 0, 0, 0, 0), (7, 'RANGE', 'CA', 1000000.0001, 0, 0, 0, 0, 0);
INSERT INTO QYAPPROVALSETUSERS (PK, ApproverNo, ApproverID, GroupNo) VALUES
  (1, 1, 'A', 1), (1, 2, 'B', 1), (1, 3, 'C', 1), (2, 1, 'A', 1), (2, 2, 'B', 1), (2, 3, 'C', 1),
  (3, 1, 'A', 1), (3, 2, 'B', 1), (3, 3, 'C', 2), (4, 1, 'A', 1), (4, 2, 'B', 1), (4, 3, 'C', 1),
  (5, 1, 'A', 1), (5, 2, 'B', 1), (5, 3, 'C', 1), (6, 1, 'A', 1), (7, 1, 'A', 1), (7, 2, 'B', 1);
INSERT INTO QYXRATE (XRPeriod, Ccy1, Ccy2, Rate) VALUES (1703, 'IDR', 'USD', 16000), (1703, 'IDR', 'IDR', 1);
)sql";

class VoucherRoutines : public ::testing::Test {
  protected:
    void SetUp() override {
        SetClockForTesting([] {
            return ClockReading{Date::FromYmd(2017, 3, 1), Time::FromHms(10, 20, 30)};
        });
        RegisterVoucherRoutines();
        db_ = temp_.Open();
        ASSERT_TRUE(db_);
        Status status = CreateSchema(*db_);
        ASSERT_TRUE(status.ok()) << status.message;
        status = db_->ExecBatch(kCompany);
        ASSERT_TRUE(status.ok()) << status.message;
    }
    void TearDown() override { SetClockForTesting({}); }

    void Sql(const std::string& sql) {
        Status status = RunOriginalSql(*db_, sql, nullptr);
        ASSERT_TRUE(status.ok()) << sql << ": " << status.message;
    }
    // The first value of a statement's first row ("(no row)" when none).
    std::string Value(const std::string& sql) {
        Rows rows;
        Status status = RunOriginalSql(*db_, sql, &rows);
        EXPECT_TRUE(status.ok()) << sql << ": " << status.message;
        if (rows.rows.empty()) return "(no row)";
        const SqlValue& v = rows.rows.front().front();
        if (auto* i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
        if (auto* d = std::get_if<double>(&v)) return std::to_string(*d);
        if (auto* s = std::get_if<std::string>(&v)) return *s;
        return "NULL";
    }
    Status Run(const std::string& sql) { return RunOriginalSql(*db_, sql, nullptr); }
    // The first column of every row, joined by `separator` (the engines' aggregates differ).
    std::string List(const std::string& sql, const std::string& separator) {
        Rows rows;
        Status status = RunOriginalSql(*db_, sql, &rows);
        EXPECT_TRUE(status.ok()) << sql << ": " << status.message;
        std::string out;
        for (const auto& r : rows.rows) {
            if (!out.empty()) out += separator;
            if (auto* i = std::get_if<std::int64_t>(&r.front())) out += std::to_string(*i);
            if (auto* t = std::get_if<std::string>(&r.front())) out += *t;
        }
        return out;
    }
    // Takes a table away so that a routine's statement on it fails (the server drops the views
    // that read it too; SQLite leaves them to fail when read).
    void DropTable(const std::string& table) {
        Sql("drop table " + table +
            (testing::EngineUnderTest() == Engine::Postgres ? " cascade" : ""));
    }

    // A voucher of site JKT with one line per amount (expense list EXP, side C).
    void Voucher(int sys, const std::string& type, std::vector<std::string> amounts,
                 const std::string& number = "") {
        const std::string no = number.empty() ? "V" + std::to_string(sys) : number;
        Sql("insert into CATRHDR (SiteID, CATRSys, TrNo, TrType, DocType, TrDate, PeriodID, "
            "EntityID, InsertLoginID,"
            " Approved, Posted, Void_, Printed) values ('JKT', " +
            std::to_string(sys) + ", " + SqlText(no) + ", " + SqlText(type) +
            ", '1', '2017-03-01', 207, 'E01', 'CLERK', 0, 0, 0, 0)");
        int line = 0;
        for (const std::string& a : amounts) Line(sys, ++line, "EXP", 501, a);
    }
    void Line(int sys, int line, const std::string& list, int coaid, const std::string& amount,
              const std::string& customer = "") {
        Sql("insert into CATRDTL (SiteID, CATRSys, CA_DetSys, ListID, COAID, DC, CurrencyID, "
            "Amount, AmountCA, Amount1,"
            " Amount2, CustomerID, XRRateAcc, XRRateCA) values ('JKT', " +
            std::to_string(sys) + ", " + std::to_string(line) + ", " + SqlText(list) + ", " +
            std::to_string(coaid) + ", 'C', 'IDR', " + amount + ", " + amount + ", " + amount +
            ", " + amount + ", " + SqlText(customer) + ", 1, 1)");
    }
    void BuildApproval(int sys, const std::string& type, const std::string& total) {
        Sql("Call DBA.CACreate_CATRHdr_Approval('JKT'," + std::to_string(sys) + "," +
            SqlText(type) + "," + total + ")");
    }
    void SetApproved(int sys, int approver, int approved) {
        // As the windows write an approval row: through the table, the database derives the rest.
        Sql("update CATRHDRAPPROVAL set Approved = " + std::to_string(approved) +
            " where SiteID = 'JKT' and CATRSys = " + std::to_string(sys) +
            " and ApproverNo = " + std::to_string(approver));
    }
    std::string Header(int sys, const char* column) {
        return Value(std::string("select ") + column +
                     " from CATRHDR where SiteID = 'JKT' and CATRSys = " + std::to_string(sys));
    }
    std::string Count(const std::string& from_where) {
        return Value("select count(*) from " + from_where);
    }

    testing::TempDatabase temp_;
    std::unique_ptr<Connection> db_;
};

// --- Approval ---------------------------------------------------------------------------------

TEST_F(VoucherRoutines, ApprovalsMakeTheHeaderApprovedInTheOrderTheSetDemands) {
    struct Step {
        int approver;  // negative: that approver takes the approval back
        int header_approved;
    };
    struct Case {
        const char* type;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        // Plain: every approver, in any order; taking one back takes the header back.
        {"PLAIN", {{3, 0}, {1, 0}, {2, 1}, {-1, 0}, {1, 1}}},
        // Sequential: an approval out of turn does not count until those before it are given.
        {"SEQ", {{2, 0}, {1, 0}, {3, 1}}},
        {"SEQ", {{1, 0}, {2, 0}, {3, 1}, {-2, 0}}},
        // By groups: group 2 counts only once group 1 is complete; within a group any order.
        {"GRP", {{3, 0}, {2, 0}, {1, 1}}},
        {"GRP", {{2, 0}, {1, 0}, {3, 1}}},
        // Partial: two of three suffice, the third is not needed.
        {"PART", {{1, 0}, {3, 1}, {2, 1}, {-1, 1}, {-3, 0}}},
        // Sequential and partial: the first two in order.
        {"SEQPART", {{2, 0}, {3, 0}, {1, 1}}},
    };
    int sys = 0;
    for (const Case& c : cases) {
        ++sys;
        SCOPED_TRACE(std::string(c.type) + " voucher " + std::to_string(sys));
        Voucher(sys, c.type, {"100"});
        BuildApproval(sys, c.type, "100");
        ASSERT_EQ(Count("CATRHDRAPPROVAL where CATRSys = " + std::to_string(sys)), "3");
        EXPECT_EQ(Header(sys, "Approved"), "0");
        int n = 0;
        for (const Step& s : c.steps) {
            SCOPED_TRACE("step " + std::to_string(++n));
            SetApproved(sys, s.approver < 0 ? -s.approver : s.approver, s.approver < 0 ? 0 : 1);
            EXPECT_EQ(Header(sys, "Approved"), std::to_string(s.header_approved));
        }
        // The check routine derives the same state the rows' writes gave.
        const std::string before = Header(sys, "Approved");
        Sql("update CATRHDR set Approved = 1 - Approved where CATRSys = " + std::to_string(sys));
        Sql("NoResultCall DBA.CATrHdr_CheckApproval('JKT' , " + std::to_string(sys) + ")");
        EXPECT_EQ(Header(sys, "Approved"), before);
    }
}

TEST_F(VoucherRoutines, ApprovalRowsComeFromTheDetailRowInForceForTheTotal) {
    struct Case {
        const char* type;
        const char* total;
        const char* approvers;  // ApproverID of each row, in order
    };
    const Case cases[] = {
        {"RANGE", "1000000", "A"},        // the last total of the first range
        {"RANGE", "1000000.0001", "AB"},  // the first of the second
        {"RANGE", "0", "A"},
        {"GRP", "5", "ABC"},
        {"NONE", "5", ""},  // a type without approval set: no rows
    };
    int sys = 0;
    for (const Case& c : cases) {
        ++sys;
        SCOPED_TRACE(std::string(c.type) + " " + c.total);
        Voucher(sys, c.type, {});
        BuildApproval(sys, c.type, c.total);
        EXPECT_EQ(List("select ApproverID from CATRHDRAPPROVAL where CATRSys = " +
                           std::to_string(sys) + " and Approved = 0 order by ApproverNo",
                       ""),
                  c.approvers);
    }
    // The number of the detail row in force follows the voucher's line total.
    Voucher(10, "RANGE", {"999999", "1"});
    EXPECT_EQ(Value("Select DBA.GetPK_Approval('JKT',10,'CA')"), "6");
    Line(10, 3, "EXP", 501, "0.0001");
    EXPECT_EQ(Value("Select DBA.GetPK_Approval('JKT',10,'CA')"), "7");
    Voucher(11, "NONE", {"5"});
    EXPECT_EQ(Value("Select DBA.GetPK_Approval('JKT',11,'CA')"), "0");
}

TEST_F(VoucherRoutines, ApprovalRowsAreRebuiltOnlyWhileNoneIsApproved) {
    Voucher(1, "PLAIN", {"100"});
    BuildApproval(1, "PLAIN", "100");
    // Unapproved rows are replaced by the rows of the new total's rule.
    BuildApproval(1, "RANGE", "5");
    EXPECT_EQ(Count("CATRHDRAPPROVAL where CATRSys = 1"), "1");
    BuildApproval(1, "PLAIN", "100");
    SetApproved(1, 2, 1);
    Status status = Run("Call DBA.CACreate_CATRHdr_Approval('JKT',1,'RANGE',5)");
    EXPECT_EQ(status.code, kDriverError);
    EXPECT_NE(status.message.find("has begun"), std::string::npos) << status.message;
    EXPECT_EQ(Count("CATRHDRAPPROVAL where CATRSys = 1"), "3");
    EXPECT_EQ(Count("CATRHDRAPPROVAL where CATRSys = 1 and ApproverNo = 2 and Approved = 1"), "1");
    // A voucher that does not exist, or a total that is not an amount, is refused.
    EXPECT_EQ(Run("Call DBA.CACreate_CATRHdr_Approval('JKT',99,'PLAIN',5)").code, kDriverError);
    EXPECT_EQ(Run("Call DBA.CACreate_CATRHdr_Approval('JKT',1,'PLAIN','12x')").code, kDriverError);
}

TEST_F(VoucherRoutines, GroupOrderAndTheBeginningOfApproval) {
    Voucher(1, "GRP", {"100"});
    BuildApproval(1, "GRP", "100");
    auto allowed = [&](int approver, int group) {
        return Value("select DBA.QY_AllowedToApprove('JKT',1, 'CA'," + std::to_string(approver) +
                     "," + std::to_string(group) + ")");
    };
    auto may_unapprove = [&](int group) {
        return Value("Select DBA.QY_AllowedToUnapprove('JKT',1,'CA'," + std::to_string(group) +
                     ")");
    };
    EXPECT_EQ(Value("Select DBA.GETDETAILAPPROVED('JKT',1,'CA')"), "0");
    EXPECT_EQ(allowed(1, 1), "1");
    EXPECT_EQ(allowed(3, 2), "0");  // group 1 is not complete
    SetApproved(1, 1, 1);
    EXPECT_EQ(Value("Select DBA.GETDETAILAPPROVED('JKT',1,'CA')"), "1");
    EXPECT_EQ(allowed(3, 2), "0");
    SetApproved(1, 2, 1);
    EXPECT_EQ(allowed(3, 2), "1");
    SetApproved(1, 3, 1);
    EXPECT_EQ(may_unapprove(1), "0");  // group 2 must take its approval back first
    EXPECT_EQ(may_unapprove(2), "1");
    SetApproved(1, 3, 0);
    EXPECT_EQ(may_unapprove(1), "1");
}

// Whether any step is approved is a question that only reads: it is answered while another
// workstation's writing transaction is open (it takes no writers' lock, so it waits for none;
// this connection gives up on a lock within a moment here), and it sees what that transaction
// commits once it has.
TEST_F(VoucherRoutines, TheApprovedQuestionWaitsForNoWriter) {
    Voucher(1, "GRP", {"100"});
    BuildApproval(1, "GRP", "100");
    const bool server = db_->engine() == Engine::Postgres;
    ASSERT_TRUE(
        db_->ExecBatch(server ? "SET lock_timeout = '1s'" : "PRAGMA busy_timeout = 100").ok());
    auto other = temp_.Open();
    ASSERT_TRUE(other);
    {
        TransactionGuard writing(*other);
        ASSERT_TRUE(other
                        ->Exec("update CATRHDRAPPROVAL set Approved = 1 where SiteID = 'JKT' and "
                               "CATRSys = 1 and ApproverNo = 1")
                        .ok());
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(Value("Select DBA.GETDETAILAPPROVED('JKT',1,'CA')"), "0");
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));
        ASSERT_TRUE(writing.Commit().ok());
    }
    EXPECT_EQ(Value("Select DBA.GETDETAILAPPROVED('JKT',1,'CA')"), "1");
}

// --- Checks -----------------------------------------------------------------------------------

TEST_F(VoucherRoutines, ChecksPassRefuseAndFailWhenTheirStatementFails) {
    // Voucher 1 passes every check; voucher 2 fails each.
    Voucher(1, "PLAIN", {"100"});
    Sql("insert into CATRCCDTL (SiteID, CATRSys, CA_DetSys, CC_No, CC_ID, Amount) values"
        " ('JKT', 1, 1, 1, 'ADM', 33.3333), ('JKT', 1, 1, 1, 'FIN', 33.3333), ('JKT', 1, 1, 1, "
        "'OPS', 33.3334)");
    Line(1, 2, "TRV", 502, "50");  // an account that needs no split
    Line(1, 3, "AR", 201, "500", "C001");
    Sql("insert into RPPMTALLOCATION (SiteID, CATRSys, CA_DetSys, No_, SchSiteID, SchSys, SchNo_, "
        "Amount) values"
        " ('JKT', 1, 3, 0, 'JKT', 1, 1, 200), ('JKT', 1, 3, 0, 'JKT', 1, 2, 300)");
    Voucher(2, "PLAIN", {"100"});
    Line(2, 2, "EXP", 501, "10");
    Sql("insert into CATRCCDTL (SiteID, CATRSys, CA_DetSys, CC_No, CC_ID, Amount) values"
        " ('JKT', 2, 1, 1, 'ADM', 100), ('JKT', 2, 2, 1, 'ADM', 6)");
    Line(2, 3, "AR", 201, "500", "C001");
    Sql("insert into RPPMTALLOCATION (SiteID, CATRSys, CA_DetSys, No_, SchSiteID, SchSys, SchNo_, "
        "Amount) values"
        " ('JKT', 2, 3, 0, 'JKT', 1, 1, 300)");
    Line(2, 4, "TRV", 0, "1");
    Line(2, 5, "TRV", 9999, "1");
    struct Case {
        const char* call;      // with %d for the voucher
        const char* passing;   // its value for voucher 1
        const char* refusing;  // for voucher 2
        const char* break_it;  // a table without which the check cannot be made
    };
    const Case cases[] = {
        {"Select DBA.CATRHdr_CheckCC('JKT', %d)", "0", "2", "CATRCCDTL"},
        {"Select DBA.CA_CheckPmtAllocation('JKT', %d)", "1", "0", "RPPMTALLOCATION"},
        {"Select DBA.CA_CheckCOAID('JKT',%d)", "0", "2", "GLCOA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        char call1[128], call2[128];
        std::snprintf(call1, sizeof call1, c.call, 1);
        std::snprintf(call2, sizeof call2, c.call, 2);
        EXPECT_EQ(Value(call1), c.passing);
        EXPECT_EQ(Value(call2), c.refusing);
    }
    // A failing statement is the driver's error, never a value that reads as passed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.break_it);
        DropTable(c.break_it);
        char call1[128];
        std::snprintf(call1, sizeof call1, c.call, 1);
        Rows rows;
        Status status = RunOriginalSql(*db_, call1, &rows);
        EXPECT_EQ(status.code, kDriverError);
        EXPECT_NE(status.message.find("no such table"), std::string::npos) << status.message;
        EXPECT_TRUE(rows.rows.empty());
    }
}

// The routines SQL calls inside its statements give there what their calls give: on SQLite the
// same C++ routine, on the server its server function. The vouchers cover each answer.
TEST_F(VoucherRoutines, RoutinesInsideStatementsGiveWhatTheirCallsGive) {
    Voucher(1, "GRP", {"100"});
    BuildApproval(1, "GRP", "100");
    SetApproved(1, 1, 1);
    SetApproved(1, 2, 1);
    Voucher(2, "RANGE", {"999999", "2"});
    BuildApproval(2, "RANGE", "1000001");
    Line(2, 3, "AR", 201, "500", "C001");
    Sql("insert into RPPMTALLOCATION (SiteID, CATRSys, CA_DetSys, No_, Amount) values ('JKT', 2, "
        "3, 0, 200)");
    Sql("insert into CATRCCDTL (SiteID, CATRSys, CA_DetSys, CC_No, CC_ID, Amount) values ('JKT', "
        "2, 2, 1, 'ADM', 2)");
    Line(2, 4, "TRV", 0, "1");
    Voucher(3, "NONE", {});
    const char* calls[] = {
        "DBA.GETDETAILAPPROVED('JKT', %d, 'CA')",
        "DBA.GetPK_Approval('JKT', %d, 'CA')",
        "DBA.GetPK_Approval('JKT', %d, '')",
        "DBA.QY_AllowedToApprove('JKT', %d, 'CA', 3, 2)",
        "DBA.QY_AllowedToApprove('JKT', %d, 'CA', 1, 1)",
        "DBA.QY_AllowedToUnapprove('JKT', %d, 'CA', 1)",
        "DBA.CA_CheckPmtAllocation('JKT', %d)",
        "DBA.CATRHdr_CheckCC('JKT', %d)",
        "DBA.CA_CheckCOAID('JKT', %d)",
    };
    for (const char* call : calls) {
        for (int sys : {1, 2, 3}) {
            char text[160];
            std::snprintf(text, sizeof text, call, sys);
            SCOPED_TRACE(text);
            const std::string called = Value(std::string("Select ") + text);
            EXPECT_NE(called, "NULL");
            EXPECT_EQ(Value(std::string("select ") + text +
                            " from CATRHDR where CATRSys = " + std::to_string(sys)),
                      called);
            // And over the rows: the key's values as the arguments.
            std::string over_rows = text;
            over_rows.replace(over_rows.find("'JKT', " + std::to_string(sys)), 8 + (sys > 9),
                              "SiteID, CATRSys");
            EXPECT_EQ(Value("select count(*) from CATRHDR where CATRSys = " + std::to_string(sys) +
                            " and " + over_rows + " = " + called),
                      "1");
        }
    }
}

// One table of cases for the rule in C++ (ApprovedByRule, what SQLite's triggers call) and for
// the database's own derivation (cb_voucher_approved, the server's function on PostgreSQL):
// each case's rule becomes an approval set, its steps a voucher's approval rows.
TEST_F(VoucherRoutines, ApprovalRuleCasesOfTheRuleItself) {
    using S = ApprovalStep;
    struct Case {
        ApprovalRule rule;
        std::vector<S> steps;
        bool approved;
    };
    const Case cases[] = {
        {{}, {}, false},                           // no rows approve nothing
        {{}, {{1, 1, true}, {2, 1, true}}, true},  // plain: every row
        {{}, {{1, 1, true}, {2, 1, false}}, false},
        {{.partial = true, .minimal = 5},
         {{1, 1, true}, {2, 1, true}},
         true},  // minimal above the rows: all
        {{.partial = true, .minimal = 0}, {{1, 1, true}, {2, 1, false}}, true},  // minimal 0: one
        {{.partial = true, .minimal = 0}, {{1, 1, false}, {2, 1, false}}, false},
        // Sequential: only the approvals before the first open one count.
        {{.sequential = true}, {{1, 1, false}, {2, 1, true}, {3, 1, true}}, false},
        {{.sequential = true, .partial = true, .minimal = 2},
         {{1, 1, true}, {2, 1, true}, {3, 1, false}},
         true},
        {{.sequential = true, .partial = true, .minimal = 2},
         {{1, 1, true}, {2, 1, false}, {3, 1, true}},
         false},
        // By groups: a later group's approvals count once the groups before it are complete,
        // whatever the approvers' order inside the group.
        {{.sequential = true, .by_groups = true}, {{1, 1, true}, {2, 1, true}, {3, 2, true}}, true},
        {{.sequential = true, .by_groups = true, .partial = true, .minimal = 3},
         {{1, 1, true}, {2, 1, true}, {3, 2, false}, {4, 2, true}},
         true},
        {{.sequential = true, .by_groups = true, .partial = true, .minimal = 3},
         {{1, 1, true}, {2, 1, false}, {3, 2, true}, {4, 2, true}},
         false},
        {{.sequential = true, .by_groups = true, .partial = true, .minimal = 2},
         {{1, 2, true}, {2, 1, false}, {3, 1, true}},
         false},
        // Groups without the sequential flag: plain.
        {{.by_groups = true}, {{1, 2, true}, {2, 1, true}}, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE("case " + std::to_string(++n));
        EXPECT_EQ(ApprovedByRule(c.rule, c.steps), c.approved);
        const std::string set = SqlText("R" + std::to_string(n)), sys = std::to_string(100 + n);
        Sql("insert into QYAPPROVALSETDTL (PK, AppSetID, Module, AmountFrom, AmountTo, "
            "Sequential_, Group_, Partial_,"
            " Minimal_) values (" +
            sys + ", " + set + ", 'CA', 0, 0, " + std::to_string(int{c.rule.sequential}) + ", " +
            std::to_string(int{c.rule.by_groups}) + ", " + std::to_string(int{c.rule.partial}) +
            ", " + std::to_string(c.rule.minimal) + ")");
        Sql("insert into CATRTYPE (TrType, COAID, DocType, AppSetID) values (" + set +
            ", 101, '1', " + set + ")");
        Voucher(100 + n, "R" + std::to_string(n), {"100"});
        for (const S& step : c.steps) {
            Sql("insert into CATRHDRAPPROVAL (SiteID, CATRSys, ApproverNo, ApproverID, Approved, "
                "GroupNo) values"
                " ('JKT', " +
                sys + ", " + std::to_string(step.approver_no) + ", 'U" +
                std::to_string(step.approver_no) + "', " + std::to_string(int{step.approved}) +
                ", " + std::to_string(step.group_no) + ")");
        }
        EXPECT_EQ(Value("select coalesce(cb_voucher_approved('JKT', " + sys + "), -1)"),
                  c.steps.empty() ? "-1"
                  : c.approved    ? "1"
                                  : "0");
        EXPECT_EQ(Header(100 + n, "Approved"), c.approved ? "1" : "0");
    }
    // A type without approval set: every approver, in any order.
    Voucher(99, "NONE", {"100"});
    Sql("insert into CATRHDRAPPROVAL (SiteID, CATRSys, ApproverNo, ApproverID, Approved, GroupNo) "
        "values"
        " ('JKT', 99, 2, 'B', 1, 1), ('JKT', 99, 1, 'A', 0, 1)");
    EXPECT_EQ(Header(99, "Approved"), "0");
    Sql("update CATRHDRAPPROVAL set Approved = 1 where CATRSys = 99 and ApproverNo = 1");
    EXPECT_EQ(Header(99, "Approved"), "1");
    Sql("delete from CATRHDRAPPROVAL where CATRSys = 99");
    EXPECT_EQ(Header(99, "Approved"), "0");
}

// --- Posting ----------------------------------------------------------------------------------

class Posting : public VoucherRoutines {
  protected:
    void SetUp() override {
        VoucherRoutines::SetUp();
        // An approved receipt: 100 of office expenses and 500 from a customer, allocated.
        Voucher(1, "RANGE", {"100"}, "CR-0001");
        Line(1, 2, "AR", 201, "500", "C001");
        Sql("insert into RPPMTALLOCATION (SiteID, CATRSys, CA_DetSys, No_, SchSiteID, SchSys, "
            "SchNo_, Amount) values"
            " ('JKT', 1, 2, 0, 'JKT', 1, 1, 500)");
        BuildApproval(1, "RANGE", "600");
        SetApproved(1, 1, 1);
        ASSERT_EQ(Header(1, "Approved"), "1");
    }
    Status Post(int sys) {
        return Run("NoResultCall DBA.CA_ManualPost('JKT'," + std::to_string(sys) +
                   ",'ADMIN       ','B1')");
    }
};

TEST_F(Posting, WritesTheVouchersJournalUnderItsNumberAndUnpostingTakesItBack) {
    Status status = Post(1);
    ASSERT_TRUE(status.ok()) << status.message;
    EXPECT_EQ(Header(1, "Posted"), "1");
    EXPECT_EQ(Value("select JournalNo || '/' || BatchID || '/' || CATRSys from GLTRHDR"),
              "CR-0001/B1/1");
    // Two postings a line, the cash account opposite the contra account; the journal balances.
    EXPECT_EQ(Count("GLTRDTL where JournalNo = 'CR-0001'"), "4");
    EXPECT_EQ(Value("select sum(case DC when 'D' then Amount1 else -Amount1 end) from GLTRDTL"),
              "0");
    EXPECT_EQ(Value("select sum(Amount1) from GLTRDTL where COAID = 101 and DC = 'D'"), "600");
    // The customer line's receivable transaction, linked both ways, and its allocation's journal.
    EXPECT_EQ(Value("select TRManualRef || '/' || CustID from RPTRANSHDR"), "CR-0001/C001");
    EXPECT_EQ(Value("select Amount from RPTRANSHDR"), "500");
    EXPECT_EQ(Value("select count(*) from CATRDTL d join RPTRANSHDR r on r.TRNo = d.TRNo where "
                    "d.CA_DetSys = 2"),
              "1");
    EXPECT_EQ(Value("select JournalFlag || '/' || JournalNo from RPPMTALLOCATION"), "1/CR-0001");

    status = Run("NoResultCall DBA.CA_ManualUnpost('JKT',1,'ADMIN       ')");
    ASSERT_TRUE(status.ok()) << status.message;
    EXPECT_EQ(Header(1, "Posted"), "0");
    EXPECT_EQ(Header(1, "Approved"), "1");
    EXPECT_EQ(Count("GLTRHDR") + Count("GLTRDTL") + Count("RPTRANSHDR"), "000");
    EXPECT_EQ(Value("select JournalFlag || '/' || TrNo from RPPMTALLOCATION"), "0/");
    // Posted again, then the ledger posts the journal: the voucher can no longer be unposted.
    ASSERT_TRUE(Post(1).ok());
    Sql("update GLTRHDR set Posted = 1");
    status = Run("NoResultCall DBA.CA_ManualUnpost('JKT',1,'ADMIN')");
    EXPECT_EQ(status.code, kDriverError);
    EXPECT_EQ(Header(1, "Posted"), "1");
    EXPECT_EQ(Count("GLTRDTL"), "4");
}

TEST_F(Posting, RefusesAVoucherItMayNotPostAndLeavesNothingWritten) {
    struct Case {
        const char* setup;  // what makes voucher 1 unpostable
        const char* reason;
    };
    const Case cases[] = {
        {"update CATRHDRAPPROVAL set Approved = 0", "not approved"},
        {"update CATRHDRAPPROVAL set Approved = 0; update CATRHDR set Void_ = 1", "void"},
        {"update CATRHDR set Posted = 1", "posted already"},
        {"update CATRHDR set TrNo = ':17'", "no number"},
        {"update CATRDTL set COAID = 0 where CA_DetSys = 1", "account"},
        {"insert into GLTRHDR (JournalNo, SiteID, CATRSys) values ('CR-0001', 'SBY', 4)",
         "cannot be written"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setup);
        ASSERT_TRUE(db_->Begin().ok());
        Sql(c.setup);
        Status status = Post(1);
        EXPECT_EQ(status.code, kDriverError);
        EXPECT_NE(status.message.find(c.reason), std::string::npos) << status.message;
        EXPECT_EQ(Count("GLTRDTL") + Count("RPTRANSHDR"), "00");
        EXPECT_EQ(Count("GLTRHDR where CATRSys = 1"), "0");
        EXPECT_EQ(Value("select count(*) from CATRDTL where TRNo <> ''"), "0");
        ASSERT_TRUE(db_->Rollback().ok());
    }
    // A failure half way (the receivable table gone) takes the journal back with it.
    DropTable("RPTRANSHDR");
    EXPECT_EQ(Post(1).code, kDriverError);
    EXPECT_EQ(Count("GLTRHDR") + Count("GLTRDTL"), "00");
    EXPECT_EQ(Header(1, "Posted"), "0");
}

// --- Changes of state: what the routines find, and what the database refuses -------------------

TEST_F(VoucherRoutines, StateChangesAnswerFromTheStoredVoucher) {
    struct Case {
        const char* setup;  // voucher 1 is new, of the plain set (A, B and C approve)
        const char* call;
        VoucherChange found;
        const char* after;  // a query and what it gives afterwards
        const char* expected;
    };
    const Case cases[] = {
        {"", "Select DBA.CA_ApproveStep('JKT',1,1,'A','2017-03-01')", VoucherChange::Done,
         "select Approved || '/' || ApprovedDate from CATRHDRAPPROVAL where CATRSys = 1 and "
         "ApproverNo = 1",
         "1/2017-03-01"},
        {"", "Select DBA.CA_ApproveStep('JKT',1,1,'a  ','2017-03-01')", VoucherChange::Done,
         "select Approved from CATRHDRAPPROVAL where CATRSys = 1 and ApproverNo = 1", "1"},
        {"", "Select DBA.CA_ApproveStep('JKT',1,1,'B','2017-03-01')", VoucherChange::NoStep,
         "select count(*) from CATRHDRAPPROVAL where Approved = 1", "0"},
        {"", "Select DBA.CA_ApproveStep('JKT',1,9,'A','2017-03-01')", VoucherChange::NoStep,
         "select count(*) from CATRHDRAPPROVAL where Approved = 1", "0"},
        {"", "Select DBA.CA_ApproveStep('JKT',2,1,'A','2017-03-01')", VoucherChange::Gone,
         "select count(*) from CATRHDRAPPROVAL where Approved = 1", "0"},
        {"update CATRHDRAPPROVAL set Approved = 1 where ApproverNo = 1",
         "Select DBA.CA_ApproveStep('JKT',1,1,'A','2017-03-01')", VoucherChange::StepApproved,
         "select count(*) from CATRHDRAPPROVAL where ApproverNo = 1 and ApprovedDate is null", "1"},
        {"update CATRHDR set Void_ = 1", "Select DBA.CA_ApproveStep('JKT',1,1,'A','2017-03-01')",
         VoucherChange::Void, "select count(*) from CATRHDRAPPROVAL where Approved = 1", "0"},
        {"update CATRHDR set Posted = 1", "Select DBA.CA_ApproveStep('JKT',1,1,'A','2017-03-01')",
         VoucherChange::Posted, "select count(*) from CATRHDRAPPROVAL where Approved = 1", "0"},
        {"", "Select DBA.CA_VoidVoucher('JKT',1,'CLERK')", VoucherChange::Done,
         "select Void_ || '/' || ChangeLoginID from CATRHDR", "1/CLERK"},
        {"update CATRHDR set Void_ = 1, ChangeLoginID = 'BOSS'",
         "Select DBA.CA_VoidVoucher('JKT',1,'CLERK')", VoucherChange::Void,
         "select ChangeLoginID from CATRHDR", "BOSS"},
        {"update CATRHDRAPPROVAL set Approved = 1 where ApproverNo = 2",
         "Select DBA.CA_VoidVoucher('JKT',1,'CLERK')", VoucherChange::InApproval,
         "select Void_ from CATRHDR", "0"},
        {"update CATRHDR set Posted = 1", "Select DBA.CA_VoidVoucher('JKT',1,'CLERK')",
         VoucherChange::Posted, "select Void_ from CATRHDR", "0"},
        {"", "Select DBA.CA_VoidVoucher('JKT',7,'CLERK')", VoucherChange::Gone,
         "select Void_ from CATRHDR", "0"},
        {"update CATRHDRAPPROVAL set Approved = 1",
         "Select DBA.CA_ChangeRemark('JKT',1,'It''s paid')", VoucherChange::Done,
         "select HdrRemarks from CATRHDR", "It's paid"},
        {"update CATRHDR set HdrRemarks = 'kept', Void_ = 1",
         "Select DBA.CA_ChangeRemark('JKT',1,'new')", VoucherChange::Void,
         "select HdrRemarks from CATRHDR", "kept"},
        {"update CATRHDR set HdrRemarks = 'kept', Posted = 1",
         "Select DBA.CA_ChangeRemark('JKT',1,'new')", VoucherChange::Posted,
         "select HdrRemarks from CATRHDR", "kept"},
    };
    Voucher(1, "PLAIN", {"100"});
    BuildApproval(1, "PLAIN", "100");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call + std::string(" after ") + c.setup);
        ASSERT_TRUE(db_->Begin().ok());
        if (*c.setup) Sql(c.setup);
        EXPECT_EQ(Value(c.call), std::to_string(static_cast<std::int64_t>(c.found)));
        EXPECT_EQ(Value(c.after), c.expected);
        ASSERT_TRUE(db_->Rollback().ok());
    }
}

TEST_F(VoucherRoutines, AVoucherIsNeverVoidAndApprovedWhoeverWrites) {
    // Written directly, as any program might: the second of the two writes is refused.
    Voucher(1, "PART", {"100"});
    BuildApproval(1, "PART", "100");
    struct Case {
        const char* first;
        const char* second;  // refused
        const char* reason;
    };
    const Case cases[] = {
        {"update CATRHDRAPPROVAL set Approved = 1 where ApproverNo = 1",
         "update CATRHDR set Void_ = 1", "voided"},
        {"update CATRHDRAPPROVAL set Approved = 1 where ApproverNo < 3",
         "update CATRHDR set Void_ = 1", "voided"},
        {"update CATRHDR set Void_ = 1",
         "update CATRHDRAPPROVAL set Approved = 1 where ApproverNo = 1", "approved"},
        {"update CATRHDR set Void_ = 1", "update CATRHDR set Approved = 1", "approved"},
        {"update CATRHDR set Posted = 1", "update CATRHDR set Void_ = 1", "voided"},
        // A posted voucher keeps the approvals its journal was made under.
        {"update CATRHDRAPPROVAL set Approved = 1 where ApproverNo < 3; update CATRHDR set Posted "
         "= 1",
         "update CATRHDRAPPROVAL set Approved = 0 where ApproverNo = 1", "taken back"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " then " + c.second);
        ASSERT_TRUE(db_->Begin().ok());
        Sql(c.first);
        const std::string before = Header(1, "Void_ || '/' || Approved || '/' || Posted");
        const std::string rows =
            List("select Approved from CATRHDRAPPROVAL order by ApproverNo", ",");
        Status status = Run(c.second);
        EXPECT_EQ(status.code, kDriverError);
        EXPECT_NE(status.message.find(c.reason), std::string::npos) << status.message;
        EXPECT_EQ(Header(1, "Void_ || '/' || Approved || '/' || Posted"), before);
        EXPECT_EQ(List("select Approved from CATRHDRAPPROVAL order by ApproverNo", ","), rows);
        ASSERT_TRUE(db_->Rollback().ok());
    }
    // Nothing else is held back: the void voucher's other columns, the unposted voucher's rows.
    Sql("update CATRHDR set Void_ = 1; update CATRHDR set HdrRemarks = 'x', Approved = 0");
    Sql("update CATRHDR set Void_ = 0; update CATRHDRAPPROVAL set Approved = 1; update "
        "CATRHDRAPPROVAL set Approved = 0");
}

// Two workstations, each on its own connection, send their changes of one voucher at the same
// moment, round after round: one of them changes it, the other changes nothing and learns why,
// and the voucher is never left void with an approval.
TEST_F(VoucherRoutines, TwoWorkstationsRacingOnOneVoucherNeverBothWin) {
    constexpr int kRounds = 100;
    const char* approve = "Select DBA.CA_ApproveStep('JKT',?,1,'A','2017-03-01')";
    const char* void_it = "Select DBA.CA_VoidVoucher('JKT',?,'B')";
    struct Race {
        const char* what;
        const char* first;
        const char* second;
        VoucherChange first_loses;   // what the first finds when the second won
        VoucherChange second_loses;  // and the other way round
    };
    const Race races[] = {
        {"approve against void", approve, void_it, VoucherChange::Void, VoucherChange::InApproval},
        {"void against void", void_it, void_it, VoucherChange::Void, VoucherChange::Void},
        {"approve against approve", approve, approve, VoucherChange::StepApproved,
         VoucherChange::StepApproved},
    };
    std::unique_ptr<Connection> stations[2] = {temp_.Open(), temp_.Open()};
    ASSERT_TRUE(stations[0] && stations[1]);
    int sys = 100;
    for (const Race& race : races) {
        SCOPED_TRACE(race.what);
        int first_won = 0;
        for (int round = 0; round < kRounds; ++round) {
            ++sys;
            Voucher(sys, "PLAIN", {"100"});
            BuildApproval(sys, "PLAIN", "100");
            std::string sql[2] = {race.first, race.second};
            for (std::string& text : sql) text.replace(text.find('?'), 1, std::to_string(sys));
            Status status[2];
            std::int64_t found[2] = {-1, -1};
            std::latch start(2);
            auto station = [&](int i) {
                Rows rows;
                start.arrive_and_wait();
                status[i] = RunOriginalSql(*stations[i], sql[i], &rows);
                if (status[i].ok() && !rows.rows.empty()) {
                    if (const auto* v = std::get_if<std::int64_t>(&rows.rows.front().front()))
                        found[i] = *v;
                }
            };
            std::thread a(station, 0), b(station, 1);
            a.join();
            b.join();
            ASSERT_TRUE(status[0].ok()) << status[0].message;
            ASSERT_TRUE(status[1].ok()) << status[1].message;
            const auto done = static_cast<std::int64_t>(VoucherChange::Done);
            ASSERT_TRUE((found[0] == done) != (found[1] == done))
                << "round " << round << ": " << found[0] << ", " << found[1];
            if (found[0] == done) {
                ++first_won;
                EXPECT_EQ(found[1], static_cast<std::int64_t>(race.second_loses))
                    << "round " << round;
            } else {
                EXPECT_EQ(found[0], static_cast<std::int64_t>(race.first_loses))
                    << "round " << round;
            }
            const std::string s = std::to_string(sys);
            ASSERT_EQ(Value("select count(*) from CATRHDR h where h.CATRSys = " + s +
                            " and h.Void_ = 1 and exists"
                            " (select 1 from CATRHDRAPPROVAL a where a.SiteID = h.SiteID and "
                            "a.CATRSys = h.CATRSys"
                            " and a.Approved = 1)"),
                      "0");
        }
        // Who wins is the machine's business; that each can is not.
        RecordProperty(race.what, first_won);
    }
}

// --- Numbers ----------------------------------------------------------------------------------

TEST_F(VoucherRoutines, ChangeOfNumberRenumbersTheVoucherAndWhatNamesIt) {
    Voucher(1, "CD", {"100"}, "CD-0001");
    Sql("update CATRHDR set DocType = '2', Advance_ = 1 where CATRSys = 1");
    Voucher(2, "AS", {"40"}, "AS-0001");
    Sql("update CATRHDR set DocType = '9', AdvanceNo = 'CD-0001' where CATRSys = 2");
    Voucher(3, "PLAIN", {"1"}, "CR-0003");
    struct Case {
        const char* call;
        const char* refusal;  // nullptr: it succeeds
    };
    const Case cases[] = {
        {"NoResultCall DBA.CAChangeTRNo('CD-0001','CR-0003','2','ADMIN')", "is used"},
        {"NoResultCall DBA.CAChangeTRNo('CD-0001',':5','2','ADMIN')", "may not begin"},
        {"NoResultCall DBA.CAChangeTRNo('CD-0001','','2','ADMIN')", "empty"},
        {"NoResultCall DBA.CAChangeTRNo('CD-0001','CD-0001234567890','2','ADMIN')", "longer"},
        {"NoResultCall DBA.CAChangeTRNo('CD-0001','CD-9','1','ADMIN')",
         "not found"},  // another kind
        {"NoResultCall DBA.CAChangeTRNo('CD-0001','CD-0009','2','ADMIN')", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        Status status = Run(c.call);
        if (c.refusal == nullptr) {
            EXPECT_TRUE(status.ok()) << status.message;
        } else {
            EXPECT_EQ(status.code, kDriverError);
            EXPECT_NE(status.message.find(c.refusal), std::string::npos) << status.message;
        }
    }
    EXPECT_EQ(Header(1, "TrNo || '/' || ChangeLoginID"), "CD-0009/ADMIN");
    EXPECT_EQ(Header(2, "AdvanceNo"), "CD-0009");
    // A posted voucher's journal carries its number: it keeps it.
    Sql("update CATRHDR set Posted = 1 where CATRSys = 3");
    EXPECT_EQ(Run("NoResultCall DBA.CAChangeTRNo('CR-0003','CR-0004','1','ADMIN')").code,
              kDriverError);
    // A void voucher keeps the number it was voided under, one in approval the number its
    // approvers saw: tested where the number is written, whatever the window saw before.
    Sql("update CATRHDR set Posted = 0, Void_ = 1 where CATRSys = 3");
    Status status = Run("NoResultCall DBA.CAChangeTRNo('CR-0003','CR-0004','1','ADMIN')");
    EXPECT_NE(status.message.find("is void"), std::string::npos) << status.message;
    Sql("update CATRHDR set Void_ = 0 where CATRSys = 3");
    BuildApproval(3, "PLAIN", "1");
    SetApproved(3, 2, 1);
    status = Run("NoResultCall DBA.CAChangeTRNo('CR-0003','CR-0004','1','ADMIN')");
    EXPECT_NE(status.message.find("has begun"), std::string::npos) << status.message;
    EXPECT_EQ(Header(3, "TrNo"), "CR-0003");
    // The number is unique over every voucher, whatever the way it is written.
    EXPECT_EQ(Run("update CATRHDR set TrNo = 'CD-0009' where CATRSys = 3").code, kDriverError);
}

TEST_F(VoucherRoutines, TemporaryNumbersAreGivenAndTheirVouchersRemovedWithEveryRowOfThem) {
    // Two headers written before they have a number, by two logins; each gets its own.
    Sql("insert into CATRHDR (SiteID, CATRSys, TrNo, TrType, InsertLoginID) values ('JKT', 1, '', "
        "'PLAIN', 'CLERK')");
    Sql("insert into CATRHDR (SiteID, CATRSys, TrType, InsertLoginID) values ('SBY', 1, 'PLAIN', "
        "'ADMIN')");
    Voucher(2, "PLAIN", {"100"});
    const std::string first = Header(1, "TrNo");
    EXPECT_EQ(first.substr(0, 1), ":");
    EXPECT_NE(first, Value("select TrNo from CATRHDR where SiteID = 'SBY'"));
    // The first one gets a line, a cost-centre split, an allocation and approval rows.
    Line(1, 1, "AR", 201, "100", "C001");
    Sql("insert into CATRCCDTL (SiteID, CATRSys, CA_DetSys, CC_No, CC_ID, Amount) values ('JKT', "
        "1, 2, 1, '0', 5)");
    Sql("insert into RPPMTALLOCATION (SiteID, CATRSys, CA_DetSys, No_, Amount) values ('JKT', 1, "
        "1, 0, 100)");
    BuildApproval(1, "PLAIN", "100");
    // Totals show it to its own form; the voucher list's partner view does not.
    EXPECT_EQ(Value("select TAmount1 from VSUMCATRDTL where SiteID = 'JKT' and CATRSys = 1"),
              "100");
    EXPECT_EQ(Count("VCATRHDR_CUSTSUPP"), "1");
    EXPECT_EQ(Count("VCATRHDR_CUSTSUPP where CATRSys = 2"), "1");
    // The next start of CLERK's program removes CLERK's; '' removes every login's.
    EXPECT_EQ(Value("Select DBA.CA_DeleteTemporaryVouchers('CLERK')"), "1");
    EXPECT_EQ(Count("CATRHDR where SiteID = 'JKT' and CATRSys = 1"), "0");
    for (const char* table : {"CATRDTL", "CATRCCDTL", "RPPMTALLOCATION", "CATRHDRAPPROVAL"}) {
        EXPECT_EQ(Count(std::string(table) + " where SiteID = 'JKT' and CATRSys = 1"), "0")
            << table;
    }
    EXPECT_EQ(Value("Select DBA.CA_DeleteTemporaryVouchers('')"), "1");
    EXPECT_EQ(Count("CATRHDR"), "1");
    EXPECT_EQ(Count("CATRDTL where CATRSys = 2"), "1");
}

TEST_F(VoucherRoutines, AllocationsAreNumberedPerLineAndLowerWhatIsOpen) {
    Sql("insert into RPTRANSHDR (SiteID, Sys, TRNo, CustID, CurrencyID, Amount) values ('JKT', 1, "
        "'INV-1', 'C001', 'IDR', 900)");
    Sql("insert into RPPMTSCH (SiteID, Sys, No_, DueDate, Amount) values ('JKT', 1, 1, "
        "'2017-03-31', 500),"
        " ('JKT', 1, 2, '2017-04-30', 400)");
    Voucher(1, "PLAIN", {});
    Line(1, 1, "AR", 201, "350", "C001");
    Voucher(2, "PLAIN", {});
    Line(2, 1, "AR", 201, "100", "C001");
    // Written with No_ 0, as the line forms write them: the database numbers them per line.
    for (const char* a : {"1, 1, 200", "1, 2, 100", "2, 1, 100"}) {
        Sql(std::string("insert into RPPMTALLOCATION (SiteID, CATRSys, SchNo_, Amount, CA_DetSys, "
                        "No_, SchSiteID,"
                        " SchSys) values ('JKT', ") +
            a + ", 1, 0, 'JKT', 1)");
    }
    EXPECT_EQ(List("select No_ from RPPMTALLOCATION where CATRSys = 1 order by No_", ","), "1,2");
    EXPECT_EQ(Value("select Discrepancy from VINVOICETOPAY where No_ = 1"), "200");
    EXPECT_EQ(Value("select Discrepancy from VINVOICETOPAY where No_ = 2"), "300");
    // A void voucher pays nothing.
    Sql("update CATRHDR set Void_ = 1 where CATRSys = 2");
    EXPECT_EQ(Value("select Discrepancy from VINVOICETOPAY where No_ = 1"), "300");
    EXPECT_EQ(Value("select AmtPaid from VINVOICETOPAY where No_ = 1"), "200");
}

TEST_F(VoucherRoutines, ConversionBetweenCurrencies) {
    struct Case {
        const char* call;
        const char* value;  // nullptr: refused
    };
    const Case cases[] = {
        {"Select DBA.GETCONVCURR(1703, 'USD', 'IDR', 2.5)", "40000"},  // one USD is 16000 IDR
        {"Select DBA.GETCONVCURR(1703, 'IDR', 'USD', 40000)", "2.5"},  // the pair the other way
        {"Select DBA.GETCONVCURR(1703, 'EUR', 'EUR', 12.34)", "12.340000"},
        {"Select DBA.GETCONVCURR(1703, 'EUR', 'IDR', 1)", nullptr},
        {"Select DBA.GETCONVCURR(1704, 'USD', 'IDR', 1)", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        if (c.value == nullptr) {
            EXPECT_EQ(Run(c.call).code, kDriverError);
        } else {
            std::string v = Value(c.call);
            if (v.find('.') != std::string::npos &&
                std::string(c.value).find('.') != std::string::npos) {
                EXPECT_DOUBLE_EQ(std::stod(v), std::stod(c.value));
            } else {
                EXPECT_EQ(v, c.value);
            }
        }
    }
}

}  // namespace
}  // namespace cb::db
