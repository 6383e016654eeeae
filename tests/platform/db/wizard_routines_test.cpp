// The check wizards' routines on a small company with checks in every state: which checks each
// fill takes; the two functions the lists ask; the vouchers each procedure makes (kind, row,
// list, account, amounts, number, approval rows); a refused run leaving everything as it was;
// a check held by two sessions making one voucher; and the session draw (a marker that no
// count sees, two draws never sharing a number, rows refused for a session nobody drew).
#include "platform/db/wizard_routines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <latch>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/db/routines.h"
#include "platform/schema/schema.h"
#include "support/fixtures/query_texts.h"
#include "temp_database.h"

namespace cb::db {
namespace {

using Texts = std::vector<std::string>;

// Bank accounts 1111 (BCA: a plain list ABCA before its wizard list WBCA, and the couple list
// XCPL), 1112 (Mandiri: a blocked wizard list AMDR before WMDR) and 1119 (no list). Types of
// the three kinds the wizards make, numbered by the system (CIC, DRC, RRC), one by hand (MAN),
// the couple type BDX of XCPL booking on the received-checks account 1301.
constexpr const char* kCompany = R"sql(
INSERT INTO GLCOA (COAID, Code, LongDesc, CurrencyID, EntityID) VALUES
  (1111, '1111', 'Bank BCA', 'IDR', 'E01'), (1112, '1112', 'Bank Mandiri', 'IDR', 'E01'),
  (1119, '1119', 'Bank Niaga', 'IDR', 'E01'), (1301, '1301', 'Checks received', 'IDR', 'E01'),
  (2101, '2101', 'Checks issued', 'IDR', 'E01'), (2201, '2201', 'Receivable', 'IDR', 'E01'),
  (6101, '6101', 'Bank charges', 'IDR', 'E01');
INSERT INTO CACONTRAACCLIST (ListID, COAID, Description, ConnType, Wizard_, Blocked_, CreateCouple_, CoupleTrType) VALUES
  ('ABCA', 1111, 'BCA', 0, 0, 0, 0, ''), ('WBCA', 1111, 'BCA wizard', 0, 1, 0, 0, ''),
  ('XCPL', 1111, 'BCA couple', 0, 1, 0, 1, 'BDX'), ('AMDR', 1112, 'Mandiri blocked', 0, 1, 1, 0, ''),
  ('WMDR', 1112, 'Mandiri wizard', 0, 1, 0, 0, ''), ('RCL', 1301, 'Checks received', 2, 0, 0, 0, ''),
  ('ICL', 2101, 'Checks issued', 1, 0, 0, 0, ''), ('CXL', 6101, 'Charges', 0, 0, 0, 0, '');
INSERT INTO CATRTYPE (TrType, COAID, DocType, Numbering, CL, Inflow_, AppSetID, System_, ListID) VALUES
  ('CIC', 2101, '7', '2', 4, 0, 'PLAIN', 0, ''), ('DRC', 1301, '6', '3', 3, 0, 'PLAIN', 0, ''),
  ('RRC', 1301, '5', '2', 4, 1, 'PLAIN', 0, ''), ('MAN', 2101, '7', '1', 0, 0, '', 0, ''),
  ('BDX', 1111, '4', '2', 4, 0, '', 1, 'RCL'), ('ISS', 2101, '8', '2', 4, 0, '', 0, ''),
  ('RCV', 1301, '5', '2', 4, 1, '', 0, '');
INSERT INTO QYAPPROVALSETDTL (PK, AppSetID, Module, AmountFrom, AmountTo, Sequential_, Group_, Partial_, Minimal_) VALUES
  (1, 'PLAIN', 'CA', 0, 0, 0, 0, 0, 0);
INSERT INTO QYAPPROVALSETUSERS (PK, ApproverNo, ApproverID, GroupNo) VALUES (1, 1, 'A', 1), (1, 2, 'B', 1);
INSERT INTO QYPERIOD (PeriodID, Year, Month, StartDate, EndDate, CAStatus) VALUES
  (1703, 2017, 3, '2017-03-01', '2017-03-31', 0);
INSERT INTO QYSETUP (ID, CoupleInDetail_) VALUES (1, 0);
INSERT INTO CATRHDR (SiteID, CATRSys, DocType, EntityID, TrDate, TrNo, TrType, Approved, Void_, Posted) VALUES
  ('JKT', 1, '8', 'E01', '2017-03-01', 'ISS1', 'ISS', 1, 0, 0),
  ('JKT', 2, '8', 'E01', '2017-03-01', 'ISS2', 'ISS', 0, 0, 0),
  ('JKT', 3, '8', 'E01', '2017-03-01', 'ISS3', 'ISS', 0, 1, 0),
  ('JKT', 4, '7', 'E01', '2017-03-03', 'CIC1', 'CIC', 1, 0, 0),
  ('JKT', 5, '5', 'E01', '2017-03-01', 'RCV1', 'RCV', 1, 0, 0),
  ('JKT', 6, '6', 'E01', '2017-03-05', 'DRC1', 'DRC', 1, 0, 0),
  ('JKT', 7, '5', 'E01', '2017-03-08', 'RRC1', 'RRC', 1, 0, 0),
  ('JKT', 8, '5', 'E01', '2017-03-01', 'RCV2', 'RCV', 0, 0, 0),
  ('JKT', 9, '6', 'E01', '2017-03-06', 'DRC2', 'DRC', 0, 1, 0),
  ('SBY', 1, '8', 'E01', '2017-03-01', 'ISS4', 'ISS', 1, 0, 0),
  ('JKT', 10, '5', 'E01', '2017-03-16', 'RCV3', 'RCV', 1, 0, 0);
INSERT INTO CATRDTL (SiteID, CATRSys, CA_DetSys, ListID, COAID, Amount) VALUES
  ('JKT', 1, 1, 'ICL', 2101, 0), ('JKT', 2, 1, 'ICL', 2101, 0), ('JKT', 3, 1, 'ICL', 2101, 0),
  ('JKT', 4, 1, 'WBCA', 1111, 0), ('JKT', 5, 1, 'RCL', 1301, 0), ('JKT', 6, 1, 'WBCA', 1111, 0),
  ('JKT', 7, 1, 'XCPL', 1111, 0), ('JKT', 8, 1, 'RCL', 1301, 0), ('JKT', 9, 1, 'WBCA', 1111, 0),
  ('SBY', 1, 1, 'ICL', 2101, 0), ('JKT', 10, 1, 'RCL', 1301, 0);
)sql";

// One row of a check's history, written to CACHECKDTL by SetUp. Site and sys name the voucher in
// kCompany that carries it, and a check with several rows has passed through several vouchers:
// R-REJ was received on voucher 5, deposited on 6 and received back on 7. A new state needs its
// voucher in kCompany as well as its row here.
struct Row {
    const char* site;
    int sys;
    const char* check;
    // The kind of step, stored as TransID. The same numbers come back as the process types the
    // tests pass to Hold: a clearing run holds type 6 and writes TransID 6.
    int trans;
    const char* entity;
    const char* effective;
    // Written to both Amount and Amount1, and a tenth of it to Amount2, so that 1000 gives 1000,
    // 1000 and 100 and a mix-up with Amount2 shows in the expected texts.
    long amount;
    // Stored as BankCOAID. The wizards look up a contra list by this account, so 1119 makes a
    // check that a fill takes but a clearing run refuses.
    int bank;
};

// The checks, named by their state. I- issued, R- received.
constexpr Row kRows[] = {
    {"JKT", 1, "I-OPEN", 2, "E01", "2017-03-05", 1000, 1111},
    {"JKT", 1, "I-LATE", 2, "E01", "2017-03-20", 1100, 1111},  // due after the date
    {"JKT", 1, "I-ENT", 2, "E02", "2017-03-05", 1200, 1111},   // another entity
    {"JKT", 1, "I-CLEAR", 2, "E01", "2017-03-05", 1300, 1111},
    {"JKT", 4, "I-CLEAR", 6, "E01", "2017-03-05", 1300, 1111},  // cleared on voucher 4
    {"JKT", 1, "I-XLIST", 2, "E01", "2017-03-05", 1400, 1119},  // a bank without list
    {"JKT", 2, "I-UNAPP", 2, "E01", "2017-03-05", 1500, 1111},
    {"JKT", 3, "I-VOID", 2, "E01", "2017-03-05", 1600, 1111},
    {"SBY", 1, "I-SITE", 2, "E01", "2017-03-05", 1700, 1111},  // another site
    {"JKT", 5, "R-OPEN", 1, "E01", "2017-03-05", 2000, 1111},
    {"JKT", 5, "R-LATE", 1, "E01", "2017-03-20", 2100, 1111},
    {"JKT", 5, "R-DEP", 1, "E01", "2017-03-05", 2200, 1111},
    {"JKT", 6, "R-DEP", 5, "E01", "2017-03-05", 2200, 1111},  // deposited, last
    {"JKT", 5, "R-REJ", 1, "E01", "2017-03-05", 2300, 1111},
    {"JKT", 6, "R-REJ", 5, "E01", "2017-03-05", 2300, 1111},
    {"JKT", 7, "R-REJ", 7, "E01", "2017-03-05", 2300, 1111},  // received back, last
    {"JKT", 8, "R-UNAPP", 1, "E01", "2017-03-05", 2400, 1111},
    {"JKT", 5, "R-VDEP", 1, "E01", "2017-03-05", 2500, 1111},
    {"JKT", 9, "R-VDEP", 5, "E01", "2017-03-05", 2500, 1111},  // its deposit void
    {"JKT", 10, "R-NEW", 1, "E01", "2017-03-05", 2600, 1111},  // received after the date
};

// Gives each test its own database holding the company and the checks above, with helpers to draw
// a session, put checks in it and call a procedure as the window does.
class WizardRoutines : public ::testing::Test {
  protected:
    // The order matters: the tables must exist before the company goes in, and the company's
    // vouchers are in place before the checks that name them. A failed ASSERT ends the setup, so
    // later steps don't pile up further errors.
    void SetUp() override {
        RegisterWizardRoutines();
        db_ = temp_.Open();
        ASSERT_TRUE(db_);
        Status status = CreateSchema(*db_);
        ASSERT_TRUE(status.ok()) << status.message;
        status = db_->ExecBatch(kCompany);
        ASSERT_TRUE(status.ok()) << status.message;
        // Nothing in these tests inserts into CACHECKS; the checks read from it later follow from
        // these CACHECKDTL rows. The amounts are multiples of 100, so the whole-number division by
        // 10 is exact.
        for (const Row& r : kRows) {
            Exec(
                "INSERT INTO CACHECKDTL (SiteID, CATRSys, CA_DetSys, ChkNo, TransID, Amount, "
                "Amount1, Amount2, CurrencyID, EntityID, BankID, Date_Issued, Date_Effective, "
                "CustomerID, SupplierID, Remarks, BankCOAID, AccountNo) VALUES ('" +
                std::string(r.site) + "', " + std::to_string(r.sys) + ", 1, '" + r.check + "', " +
                std::to_string(r.trans) + ", " + std::to_string(r.amount) + ", " +
                std::to_string(r.amount) + ", " + std::to_string(r.amount / 10) + ", 'IDR', '" +
                r.entity + "', 'BNI', '2017-03-01', '" + r.effective +
                "', 'C001', 'S001', 'Check " + r.check + "', " + std::to_string(r.bank) +
                ", '77-1')");
        }
    }
    // The source is set by a free function and outlives the fixture. Clearing it here covers a
    // test that stops at a failed ASSERT, whose source would otherwise keep references to locals
    // that are gone.
    void TearDown() override { SetWizardSessionSource({}); }

    // Sends the statement straight to the connection, in the database's own SQL. The ASSERT leaves
    // this helper and not the test, so the test goes on with the failure recorded.
    void Exec(const std::string& sql) {
        const Status s = db_->Exec(sql);
        ASSERT_TRUE(s.ok()) << sql << ": " << s.message;
    }
    // Gives one string per row with the columns joined by a bar, the form of the expected texts
    // such as "A|0".
    Texts Query(const std::string& sql) { return cb::testing::QueryTexts(*db_, sql, "-"); }
    // Takes statements as the program writes them, with the DBA. prefix and NoResultCall, which
    // RunOriginalSql has to handle before the database sees them. The status is returned unchecked
    // because some tests expect a refusal.
    Status Run(const std::string& sql, Rows* rows = nullptr) {
        return RunOriginalSql(*db_, sql, rows);
    }
    // Reads the first column of the first row. No row, or a value that is no whole number, gives
    // -1, which can't be mistaken for the counts, flags and session numbers expected here, since
    // these are 0 or more.
    std::int64_t Value(const std::string& sql) {
        Rows rows;
        const Status s = Run(sql, &rows);
        EXPECT_TRUE(s.ok()) << sql << ": " << s.message;
        if (rows.rows.empty() || rows.rows[0].empty()) return -1;
        return WholeNumber(rows.rows[0][0]).value_or(-1);
    }
    // Reserves a session by leaving a marker row of process type 0 in CACHECKSTOPROCESS. It has to
    // come before Hold or a fill, and it changes what World returns.
    std::int64_t Draw() { return Value("select DBA.CA_WizNewSession()"); }
    // Leaves out process type 0, or the session's own marker would be listed among its checks.
    Texts Session(std::int64_t session) {
        return Query("SELECT ChkNo FROM CACHECKSTOPROCESS WHERE SessionID = " +
                     std::to_string(session) + " AND ProcessType <> 0 ORDER BY ChkNo");
    }
    // Puts a check into a session without a fill and so without the fill's conditions, which lets
    // a test hold a check that can't be processed. The session must have been drawn, and the
    // process type must suit the procedure to be run.
    void Hold(std::int64_t session, int process_type, const std::string& check) {
        Exec("INSERT INTO CACHECKSTOPROCESS (ChkNo, ProcessType, SessionID) VALUES ('" + check +
             "', " + std::to_string(process_type) + ", " + std::to_string(session) + ")");
    }
    // The window's call: the type padded to its 50 characters, the login to its 12.
    static std::string Call(const char* procedure, std::int64_t session, const char* type,
                            int rate_period, const std::string& tail = "") {
        // "CIC" becomes CIC and 47 blanks. The expected vouchers still show CIC, and A for the
        // padded login, so these calls also test that the blanks are dropped.
        std::string padded(type);
        padded.resize(50, ' ');
        // The date, period 1703, site and entity are the same for all calls; the tail adds the
        // further arguments some procedures take and must bring its own leading comma.
        // NoResultCall is 12 characters long, and ACheckIsProcessedOnce relies on that when it
        // swaps the word for Call to read a result.
        return std::string("NoResultCall DBA.") + procedure + "(" + std::to_string(session) +
               ", '2017-03-15', '" + padded + "', 15500.5, " + std::to_string(rate_period) +
               ", 'E01', 1703, 'JKT', 'A           ', 'IDR'" + tail + ")";
    }
    // Everything a run may touch, to compare before and after.
    Texts World() {
        // Vouchers are listed by key, so one made and not taken back appears as an extra text.
        Texts all =
            Query("SELECT SiteID, CATRSys, TrNo, DocType FROM CATRHDR ORDER BY SiteID, CATRSys");
        // The flags show whether a refused run left a check marked as cleared, bounced or
        // cancelled.
        for (const std::string& t :
             Query("SELECT ChkNo, Cleared_, Bounced_, Cancelled_ FROM CACHECKS ORDER BY ChkNo"))
            all.push_back(t);
        // Markers are included here, unlike in Session, so a lost reservation shows too.
        for (const std::string& t : Query("SELECT ChkNo, ProcessType, SessionID FROM "
                                          "CACHECKSTOPROCESS ORDER BY SessionID, ChkNo"))
            all.push_back(t);
        // A refused run must also give back the voucher number it took, or the next voucher would
        // leave a gap.
        for (const std::string& t :
             Query("SELECT TrType, SeqSet, NextNo FROM CANUMBERING ORDER BY TrType"))
            all.push_back(t);
        // UNION ALL keeps all three counts even when two are equal; a plain UNION would merge them
        // and could hide a change.
        for (const std::string& t :
             Query("SELECT count(*) FROM CATRDTL UNION ALL SELECT count(*) FROM CACHECKDTL UNION "
                   "ALL SELECT count(*) FROM CATRHDRAPPROVAL"))
            all.push_back(t);
        return all;
    }

    // Declared before the connection because members are destroyed in reverse order: the
    // connection closes first, then the database it uses goes.
    testing::TempDatabase temp_;
    std::unique_ptr<Connection> db_;
};

// Compares three answers for each wizard: the checks expected, the rows the fill writes, and the
// condition from WizardCheckQualifies run on its own. If fill and condition drift apart, the lists
// would show other checks than the session holds.
TEST_F(WizardRoutines, EachFillTakesTheChecksItsWizardCanProcess) {
    // The texts must be sorted by check number, as Session returns them. Wizards 3 and 4 have no
    // due date limit, so I-LATE and R-LATE appear there and not under 1 and 2. R-VDEP counts as
    // open because its deposit is void, R-REJ because it came back, while R-NEW is left out
    // everywhere: its voucher is dated 16 March.
    struct Case {
        int wizard;
        Texts checks;
    };
    // On 15 March in site JKT, entity E01.
    const Case cases[] = {
        {1, {"I-OPEN", "I-XLIST"}},
        {2, {"R-OPEN", "R-REJ", "R-VDEP"}},
        {3, {"I-LATE", "I-OPEN", "I-XLIST"}},
        {4, {"R-LATE", "R-OPEN", "R-REJ", "R-VDEP"}},
        {5, {"R-DEP"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("wizard " + std::to_string(c.wizard));
        // A new session per wizard keeps the fills apart. The earlier sessions stay, so wizard 3
        // takes I-OPEN while wizard 1's session still holds it: a fill doesn't lock a check, and
        // the run has to settle who gets it.
        const std::int64_t session = Draw();
        ASSERT_GT(session, 0);
        const std::string fill = "NoResultCall DBA.CACreateProcessChecks" +
                                 std::to_string(c.wizard) + "(" + std::to_string(session) +
                                 ",'2017-03-15','JKT','E01')";
        ASSERT_TRUE(Run(fill).ok());
        EXPECT_EQ(Session(session), c.checks);
        // Each row once, of the wizard's process type; a second fill adds nothing.
        ASSERT_TRUE(Run(fill).ok());
        EXPECT_EQ(Session(session), c.checks);
        // DISTINCT must leave a single text, so a row of another process type fails the
        // comparison.
        EXPECT_EQ(Query("SELECT DISTINCT ProcessType FROM CACHECKSTOPROCESS WHERE SessionID = " +
                        std::to_string(session) + " AND ProcessType <> 0"),
                  Texts{std::to_string(WizardOf(c.wizard)->process_type)});
        // The condition the lists use gives the same checks.
        EXPECT_EQ(Query("SELECT c.ChkNo FROM CACHECKS c WHERE " +
                        WizardCheckQualifies(c.wizard, "c", "'2017-03-15'", "'JKT'", "'E01'") +
                        " ORDER BY c.ChkNo"),
                  c.checks);
    }
    // On the late check's due date wizard 1 takes it; site and entity compare without blanks.
    const std::int64_t session = Draw();
    // The limit includes the day itself: I-LATE is due on 2017-03-20 and is taken on 2017-03-20.
    ASSERT_TRUE(Run("NoResultCall DBA.CACreateProcessChecks1(" + std::to_string(session) +
                    ",'2017-03-20','JKT ','E01 ')")
                    .ok());
    EXPECT_EQ(Session(session), (Texts{"I-LATE", "I-OPEN", "I-XLIST"}));
}

// Both functions are called alone first, then together in one statement, where their arguments
// come from the columns of the rows being read.
TEST_F(WizardRoutines, TheFunctionsTheListsAskInsideTheirSql) {
    struct Case {
        const char* call;
        std::int64_t last;
    };
    // The answer is 1 when the given voucher bears the check's latest transaction, void vouchers
    // not counted. For R-VDEP, voucher 9 is void, so 9 gives 0 and the receipt on 5 gives 1.
    // R-OPEN has no row on voucher 6 and gives 0. The last case shows that trailing blanks don't
    // matter.
    const Case last[] = {
        {"'R-DEP', 'JKT', 5", 0},      {"'R-DEP', 'JKT', 6", 1},  {"'R-REJ', 'JKT', 6", 0},
        {"'R-REJ', 'JKT', 7", 1},      {"'R-VDEP', 'JKT', 5", 1}, {"'R-VDEP', 'JKT', 9", 0},
        {"'R-OPEN', 'JKT', 6", 0},     {"'I-OPEN', 'JKT', 1", 1}, {"'I-CLEAR', 'JKT', 1", 0},
        {"'R-OPEN  ', 'JKT  ', 5", 1},
    };
    for (const Case& c : last) {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(Value(std::string("select DBA.CA_IsLastTransCheck(") + c.call + ")"), c.last);
    }
    // Kind 0 gives the date the check falls due and kind 1 the date it was issued. Another kind or
    // an unknown check gives null, which coalesce turns into a dash. This goes through Query, so
    // the function is called by its name in the database.
    EXPECT_EQ(Query("SELECT coalesce(CAST(x.v AS TEXT), '-') FROM (SELECT "
                    "ca_datelimitcheck('R-LATE', 0) AS v UNION ALL SELECT "
                    "ca_datelimitcheck('R-LATE', 1) UNION ALL SELECT ca_datelimitcheck('R-LATE', "
                    "2) UNION ALL SELECT ca_datelimitcheck('NONE', 0)) x"),
              (Texts{"2017-03-20", "2017-03-01", "-", "-"}));
    // Inside a list's statement, as the wizards' filters write them.
    Rows rows;
    // Three checks have a deposit row: R-DEP, R-REJ and R-VDEP. R-REJ was received back afterwards
    // and the deposit of R-VDEP is void, so the last condition leaves one.
    ASSERT_TRUE(Run("select count(*) from DBA.CAChecks CAC2 where "
                    "DBA.\"CA_DateLimitCheck\"(CAC2.\"ChkNo\",0)<='2017-03-15' and exists(select 1 "
                    "from DBA.CACheckDtl as b join DBA.CATRHdr as c on(b.SiteID = c.SiteID and "
                    "b.CATrSys = c.CATrSys) where b.ChkNo=CAC2.\"ChkNo\" and c.DocType='6' and "
                    "b.TransID=5 and DBA.CA_IsLastTransCheck(b.ChkNo,c.SiteID,c.CATRSys)=1)",
                    &rows)
                    .ok());
    ASSERT_EQ(rows.rows.size(), 1u);
    EXPECT_EQ(WholeNumber(rows.rows[0][0]), 1);  // R-DEP
}

// Runs each procedure on a session of one check and compares the voucher's header, line, check row
// and approval rows whole, so a value in the wrong column can't pass.
TEST_F(WizardRoutines, EachProcedureMakesOneVoucherPerCheck) {
    struct Case {
        const char* procedure;
        int process_type;
        const char* check;
        const char* type;
        std::string tail;
        // DocType|TrType|TrNo|TrDate|PeriodID|EntityID|XRPeriod|Amount|Amount1|Amount2|
        // Approved|InsertLoginID|LastLoginID
        std::string header;
        // ListID|COAID|DC|Amount|AmountCA|Amount1|Amount2|CurrencyID|CustomerID
        std::string line;
        // ChkNo|TransID|BankID|BankCOAID|Date_Issued|Date_Effective|Amount|CustomerID|AccountNo
        std::string check_row;
    };
    // Period 1703 and rate period 1704 differ so that a swap would show. Clearing and deposit take
    // WBCA, passing over the plain ABCA; a rejection takes the couple list XCPL and credits it;
    // bank 1112 gives WMDR since AMDR is blocked. In the cancels, account '0' means the list's own
    // account, so CXL gives 6101, while '2201' replaces it. An empty list on a cancelled receipt
    // gives RCL on 1301, as on the receipt's line.
    const Case cases[] = {
        {"CA_WizClearIssue", 6, "I-OPEN", "CIC", "",
         "7|CIC|CIC0001|2017-03-15|1703|E01|1704|1000|1000|100|0|A|A",
         "WBCA|1111|D|1000|1000|1000|100|IDR|C001",
         "I-OPEN|6|BNI|1111|2017-03-01|2017-03-05|1000|C001|77-1"},
        {"CA_WizDeposite", 5, "R-OPEN", "DRC", "",
         "6|DRC|DRC1703001|2017-03-15|1703|E01|1704|2000|2000|200|0|A|A",
         "WBCA|1111|D|2000|2000|2000|200|IDR|C001",
         "R-OPEN|5|BNI|1111|2017-03-01|2017-03-05|2000|C001|77-1"},
        {"CA_WizDepositeOtherBank", 5, "R-OPEN", "DRC", ", 1112",
         "6|DRC|DRC1703001|2017-03-15|1703|E01|1704|2000|2000|200|0|A|A",
         "WMDR|1112|D|2000|2000|2000|200|IDR|C001",
         "R-OPEN|5|BNI|1112|2017-03-01|2017-03-05|2000|C001|77-1"},
        {"CA_WizCancelIssue", 4, "I-LATE", "CIC", ", 'CXL', '0'",
         "7|CIC|CIC0001|2017-03-15|1703|E01|1704|1100|1100|110|0|A|A",
         "CXL|6101|D|1100|1100|1100|110|IDR|C001",
         "I-LATE|4|BNI|1111|2017-03-01|2017-03-20|1100|C001|77-1"},
        {"CA_WizCancelIssue", 4, "I-OPEN", "CIC", ", 'CXL', '2201'",
         "7|CIC|CIC0001|2017-03-15|1703|E01|1704|1000|1000|100|0|A|A",
         "CXL|2201|D|1000|1000|1000|100|IDR|C001",
         "I-OPEN|4|BNI|1111|2017-03-01|2017-03-05|1000|C001|77-1"},
        {"CA_WizCancelReceive", 3, "R-OPEN", "DRC", ", '', '0'",
         "6|DRC|DRC1703001|2017-03-15|1703|E01|1704|2000|2000|200|0|A|A",
         "RCL|1301|D|2000|2000|2000|200|IDR|C001",
         "R-OPEN|3|BNI|1111|2017-03-01|2017-03-05|2000|C001|77-1"},
        {"CA_WizCancelReceive", 3, "R-REJ", "DRC", ", 'CXL  ', '0'",
         "6|DRC|DRC1703001|2017-03-15|1703|E01|1704|2300|2300|230|0|A|A",
         "CXL|6101|D|2300|2300|2300|230|IDR|C001",
         "R-REJ|3|BNI|1111|2017-03-01|2017-03-05|2300|C001|77-1"},
        {"CA_WizRejected", 7, "R-DEP", "RRC", "",
         "5|RRC|RRC0001|2017-03-15|1703|E01|1704|2200|2200|220|0|A|A",
         "XCPL|1111|C|2200|2200|2200|220|IDR|C001",
         "R-DEP|7|BNI|1111|2017-03-01|2017-03-05|2200|C001|77-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.procedure) + " " + c.check);
        const std::int64_t session = Draw();
        Hold(session, c.process_type, c.check);
        Rows made;
        const std::string call = Call(c.procedure, session, c.type, 1704, c.tail);
        const Status s = Run(call, &made);
        ASSERT_TRUE(s.ok()) << call << ": " << s.message;
        // The vouchers of JKT in kCompany end at 10, so the next one is 11; SBY counts for itself.
        // A voucher added to kCompany for JKT moves this number.
        const std::string where = " WHERE SiteID = 'JKT' AND CATRSys = 11";
        EXPECT_EQ(Query("SELECT DocType, TrType, TrNo, TrDate, PeriodID, EntityID, XRPeriod, "
                        "Amount, Amount1, Amount2, Approved, InsertLoginID, LastLoginID FROM "
                        "CATRHDR" +
                        where),
                  Texts{c.header});
        // The expected value is a list of one text, so a second line on the voucher fails as well.
        EXPECT_EQ(Query("SELECT ListID, COAID, DC, Amount, AmountCA, Amount1, Amount2, "
                        "CurrencyID, CustomerID FROM CATRDTL" +
                        where),
                  Texts{c.line});
        EXPECT_EQ(Query("SELECT ChkNo, TransID, BankID, BankCOAID, Date_Issued, Date_Effective, "
                        "Amount, CustomerID, AccountNo FROM CACHECKDTL" +
                        where),
                  Texts{c.check_row});
        // The approval set PLAIN names A and B, and both start at 0. A makes the voucher here, and
        // that doesn't count as A's approval.
        EXPECT_EQ(Query("SELECT ApproverID, Approved FROM CATRHDRAPPROVAL" + where +
                        " ORDER BY ApproverNo"),
                  (Texts{"A|0", "B|0"}));
        EXPECT_EQ(Query("SELECT count(*) FROM CATRHDR WHERE CATRSys > 11"), Texts{"0"});
        // The voucher made, the session keeps its rows for the entry to delete.
        EXPECT_EQ(Session(session), Texts{c.check});
        ASSERT_TRUE(
            Run("NoResultCall DBA.CADeleteProcessChecks(" + std::to_string(session) + ")").ok());
        // Makes the next case start afresh. Removing the header has to remove its line, check and
        // approval rows too, since later cases use number 11 and the checks I-OPEN and R-OPEN
        // again. Without the second deletion the numbers would run on, and the later CIC cases
        // would not get CIC0001.
        Exec("DELETE FROM CATRHDR WHERE CATRSys = 11");
        Exec("DELETE FROM CANUMBERING");
    }
}

// A run is all or nothing: one check that can't be processed takes back the vouchers already made
// for the others.
TEST_F(WizardRoutines, ARefusedRunMakesNothingAndKeepsTheSession) {
    struct Case {
        const char* why;
        std::string call;
        const char* says;
    };
    const std::int64_t session = Draw();
    // I-OPEN is made first; I-XLIST, on a bank without a wizard list, then refuses the run.
    Hold(session, 6, "I-OPEN");
    Hold(session, 6, "I-XLIST");
    const std::int64_t cancel = Draw();
    // The cancel procedures need a session of their own, as their process type is 4 and not 6.
    Hold(cancel, 4, "I-OPEN");
    // The same two sessions serve all these cases, which works because a refusal leaves them
    // intact. Rate period 0 is reported although I-XLIST would refuse that run too. The doubled
    // quote must reach the procedure as one, so the message names O'X.
    const Case cases[] = {
        {"rate period 0", Call("CA_WizClearIssue", session, "CIC", 0),
         "There is no appropriate Exchange Rate ID for this type."},
        {"a bank without a wizard list", Call("CA_WizClearIssue", session, "CIC", 1704),
         "no wizard list on bank account 1119"},
        {"a type numbered by hand", Call("CA_WizClearIssue", session, "MAN", 1704),
         "not numbered by the system"},
        {"a type of another kind", Call("CA_WizClearIssue", session, "DRC", 1704),
         "is not of document kind 7"},
        {"no such type", Call("CA_WizClearIssue", session, "NOPE", 1704),
         "no transaction type NOPE"},
        {"a list that holds a quote",
         Call("CA_WizCancelIssue", cancel, "CIC", 1704, ", 'O''X', '0'"), "no contra list O'X"},
        {"a blocked list", Call("CA_WizCancelIssue", cancel, "CIC", 1704, ", 'AMDR', '0'"),
         "no contra list AMDR"},
        {"no list", Call("CA_WizCancelIssue", cancel, "CIC", 1704, ", '', '0'"), "no contra list"},
        {"no such account", Call("CA_WizCancelIssue", cancel, "CIC", 1704, ", 'CXL', '99'"),
         "no account 99"},
        {"a session nobody drew", Call("CA_WizClearIssue", 4711, "CIC", 1704), "not reserved"},
    };
    // Taken after the draws and holds, which change the tables themselves.
    const Texts before = World();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const Status s = Run(c.call);
        EXPECT_FALSE(s.ok());
        // Looks for a part of the message, so the words around it may change.
        EXPECT_NE(s.message.find(c.says), std::string::npos) << s.message;
        EXPECT_EQ(World(), before);
    }
    // A deposit to a bank account without a wizard list.
    const std::int64_t deposit = Draw();
    Hold(deposit, 5, "R-OPEN");
    // The new session added a marker and a row, so the earlier picture no longer fits and a new
    // one is needed.
    const Texts held = World();
    const Status s = Run(Call("CA_WizDepositeOtherBank", deposit, "DRC", 1704, ", 1119"));
    EXPECT_NE(s.message.find("no wizard list on bank account 1119"), std::string::npos)
        << s.message;
    EXPECT_EQ(World(), held);
    // A date outside the period.
    std::string outside = Call("CA_WizClearIssue", session, "CIC", 1704);
    // The date is 10 characters long and stands once in the call, so nothing else is changed.
    // Period 1703 ends on 31 March, which puts 2 April outside it.
    outside.replace(outside.find("2017-03-15"), 10, "2017-04-02");
    EXPECT_NE(Run(outside).message.find("outside period 1703"), std::string::npos);
    EXPECT_EQ(World(), held);
}

// Follows checks held by several sessions at once. The run looks at the check's state again and
// passes over one that is no longer open: that is a success with 0 vouchers, not a refusal.
TEST_F(WizardRoutines, ACheckIsProcessedOnce) {
    // The session's key refuses a check twice.
    const std::int64_t one = Draw();
    Hold(one, 6, "I-OPEN");
    // The trailing blanks make a different text but the same check, so the key must compare
    // without them.
    EXPECT_FALSE(db_->Exec("INSERT INTO CACHECKSTOPROCESS (ChkNo, ProcessType, SessionID) VALUES "
                           "('I-OPEN  ', 6, " +
                           std::to_string(one) + ")")
                     .ok());
    // Held by two sessions of wizard 1 and one of wizard 3: the first run makes the voucher,
    // the others find the check cleared and make none.
    const std::int64_t two = Draw();
    Hold(two, 6, "I-OPEN");
    const std::int64_t three = Draw();
    Hold(three, 4, "I-OPEN");
    // With Call in place of NoResultCall the procedure's result comes back as a row: the number of
    // vouchers made.
    EXPECT_EQ(Value(Call("CA_WizClearIssue", one, "CIC", 1704).replace(0, 12, "Call")), 1);
    // The first voucher is not approved yet and still keeps the check from a second run; waiting
    // for approval would let both sessions book it.
    EXPECT_EQ(Value(Call("CA_WizClearIssue", two, "CIC", 1704).replace(0, 12, "Call")), 0);
    EXPECT_EQ(
        Value(Call("CA_WizCancelIssue", three, "CIC", 1704, ", 'CXL', '0'").replace(0, 12, "Call")),
        0);
    // TransID 4 is a cancel and 6 a clearing, so one row in all proves that neither later run
    // added its own.
    EXPECT_EQ(Query("SELECT count(*) FROM CACHECKDTL WHERE ChkNo = 'I-OPEN' AND TransID IN (4, "
                    "6)"),
              Texts{"1"});
    // A received check in a deposit and a cancel session: its receipt is no longer its last
    // transaction once deposited.
    const std::int64_t deposit = Draw();
    Hold(deposit, 5, "R-OPEN");
    const std::int64_t cancel = Draw();
    Hold(cancel, 3, "R-OPEN");
    EXPECT_EQ(Value(Call("CA_WizDeposite", deposit, "DRC", 1704).replace(0, 12, "Call")), 1);
    EXPECT_EQ(
        Value(Call("CA_WizCancelReceive", cancel, "DRC", 1704, ", '', '0'").replace(0, 12, "Call")),
        0);
    // Running the same session again makes nothing, although it still holds R-OPEN, because the
    // deposit is now the check's last transaction.
    EXPECT_EQ(Value(Call("CA_WizDeposite", deposit, "DRC", 1704).replace(0, 12, "Call")), 0);
    // Voiding the deposit gives the check back to the cancel session.
    Exec("UPDATE CATRHDR SET Void_ = 1 WHERE DocType = '6' AND TrDate = '2017-03-15'");
    // The date picks out the deposit made by this test, as those in kCompany are of 5 and 6 March.
    // With it void, the receipt on voucher 5 is the last transaction again, and the session that
    // got 0 before now gets its voucher.
    EXPECT_EQ(
        Value(Call("CA_WizCancelReceive", cancel, "DRC", 1704, ", '', '0'").replace(0, 12, "Call")),
        1);
}

// Feeds the draw a fixed series of numbers to show which it takes and which it passes over, then
// tries the ways a row could enter a session that was not drawn.
TEST_F(WizardRoutines, TheDrawReservesANumberNoOtherRunHas) {
    // A number some row bears is drawn again, whatever its process type; so is one outside
    // 1 to 900,000,000.
    std::vector<std::int64_t> numbers = {42, 42, 0, 900'000'001, 43, 900'000'000};
    // The first draw takes 42. The second passes over 42, 0 and 900,000,001 and takes 43. The
    // third takes 900,000,000, as the upper limit is included. That uses up the series, and at()
    // would throw on a further call.
    std::size_t next = 0;
    std::mutex m;
    SetWizardSessionSource([&] {
        std::lock_guard lock(m);
        return numbers.at(next++);
    });
    EXPECT_EQ(Draw(), 42);
    EXPECT_EQ(Draw(), 43);
    EXPECT_EQ(Draw(), 900'000'000);
    // The marker is invisible to the lists' count and totals.
    EXPECT_EQ(Value("select Count(ChkNo) from DBA.CAChecksToProcess a where processtype=6 and "
                    "SessionID=42"),
              0);
    // The marker's check number matches no check, so the join finds no row, the sum is null and
    // isnull makes it 0.
    EXPECT_EQ(Value("select isnull(sum(Amount1),0) from DBA.CAChecksToProcess a, DBA.CAChecks b "
                    "where a.chkno=b.chkno and SessionID=42"),
              0);
    // Rows go only into a reserved session, and the deletion takes the reservation too.
    EXPECT_FALSE(
        db_->Exec("INSERT INTO CACHECKSTOPROCESS (ChkNo, ProcessType, SessionID) VALUES ('I-OPEN', "
                  "6, 44)")
            .ok());
    EXPECT_FALSE(Run("NoResultCall DBA.CACreateProcessChecks1(44,'2017-03-15','JKT','E01')").ok());
    Hold(42, 6, "I-OPEN");
    // Moving a row is another way into session 44 and must be refused like an insert; 42 is
    // reserved, so the row itself was accepted.
    EXPECT_FALSE(
        db_->Exec("UPDATE CACHECKSTOPROCESS SET SessionID = 44 WHERE ChkNo = 'I-OPEN'").ok());
    ASSERT_TRUE(Run("NoResultCall DBA.CADeleteProcessChecks(42)").ok());
    // Neither the held row nor the marker of 42 is left, and the other two reservations stay.
    EXPECT_EQ(Query("SELECT SessionID FROM CACHECKSTOPROCESS ORDER BY SessionID"),
              (Texts{"43", "900000000"}));
    // The source refers to the locals of this test, so it is taken out before they go.
    SetWizardSessionSource({});
}

// Starts several threads that draw at the same moment, to show that looking for a free number and
// reserving it can't be split by another run.
TEST_F(WizardRoutines, RunsDrawingAtOnceGetDifferentSessions) {
    // Every draw offers the same few numbers first: the runs must still end apart.
    std::atomic<int> offered{0};
    // The division offers each number twice: counts 0 and 1 give 1, counts 2 and 3 give 2. The two
    // offers may reach different threads, and then one of them has to draw again. The counter is
    // atomic because the threads share it.
    SetWizardSessionSource([&] { return 1 + offered++ / 2; });
    constexpr int kRuns = 4, kEach = 5;
    // Sized before the threads start, and each thread writes to its own element, so no lock is
    // needed.
    std::vector<std::vector<std::int64_t>> got(kRuns);
    // Holds the threads until all four have a connection, so that their draws overlap instead of
    // following one another.
    std::latch start(kRuns);
    std::vector<std::thread> runs;
    for (int r = 0; r < kRuns; ++r) {
        // The number r is copied because the loop changes it; the rest is taken by reference and
        // lives until the threads are joined.
        runs.emplace_back([&, r] {
            auto db = temp_.Open();
            start.arrive_and_wait();
            for (int i = 0; i < kEach; ++i) {
                Rows rows;
                // A failed draw adds nothing, so it shows later as a list shorter than 5.
                const Status s = RunOriginalSql(*db, "select DBA.CA_WizNewSession()", &rows);
                if (s.ok() && !rows.rows.empty())
                    got[r].push_back(WholeNumber(rows.rows[0][0]).value_or(-1));
            }
        });
    }
    // The results are read and the source is cleared after this, when no thread can still be using
    // them.
    for (std::thread& t : runs) t.join();
    std::set<std::int64_t> all;
    for (const auto& g : got) {
        EXPECT_EQ(g.size(), static_cast<std::size_t>(kEach));
        all.insert(g.begin(), g.end());
    }
    // A set keeps equal numbers once, so a size of 20 means that no two draws agreed.
    EXPECT_EQ(all.size(), static_cast<std::size_t>(kRuns * kEach));
    // The table must agree with what the threads were told: one marker for each number handed out.
    EXPECT_EQ(Query("SELECT count(*) FROM CACHECKSTOPROCESS WHERE ProcessType = 0"),
              Texts{std::to_string(kRuns * kEach)});
    SetWizardSessionSource({});
    // Without a source of its own the draw is random within the range.
    const std::int64_t drawn = Draw();
    // The number can't be foreseen here, so the limits are tested and not a value.
    EXPECT_GE(drawn, 1);
    EXPECT_LE(drawn, 900'000'000);
}

}  // namespace
}  // namespace cb::db
