// The book's views and routines on a small company: the book's periods chained (a beginning
// is the ending of the period before, an ending its beginning plus the period's movements),
// the daily balances beside the book, the checks' direction and outstanding amount, the
// approval row in force for a total (also called inside SQL), and the cash report's rows for
// a day, a range, codes and no from date.
#include "platform/db/book_routines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/bruma/tables/ca_reconciliation.h"
#include "platform/db/book_totals.h"
#include "platform/db/routines.h"
#include "platform/schema/schema.h"
#include "temp_database.h"

namespace cb::db {
namespace {

// Bank 1103 (BR in, BD out), cash 1101 (CR, a second currency amount), a check account 1190
// (kind 3), accounts whose codes sort apart on the two engines' own collations: "a100" and
// "zzzz.9". Periods 313 to 315 (January to March 2026).
constexpr const char* kCompany = R"sql(
INSERT INTO GLCOA (COAID, Code, LongDesc, CurrencyID, EntityID) VALUES
  (1101, '1101.01', 'Kas', 'IDR', 'E01'), (1103, '1103.01', 'Bank BCA', 'IDR', 'E01'),
  (1190, '1190.01', 'Checks', 'IDR', 'E01'), (1200, 'a100', 'Bank small', 'IDR', 'E01'),
  (1300, 'zzzz.9', 'Bank last', 'USD', 'E01');
INSERT INTO CACASHACCOUNTS (COAID, No_, CB_, Code) VALUES (1101, 1, 1, '1101.01'),
  (1103, 2, 2, '1103.01'), (1190, 3, 3, '1190.01'), (1200, 4, 2, 'a100'), (1300, 5, 2, 'zzzz.9');
INSERT INTO CATRTYPE (TrType, COAID, DocType, AppSetID) VALUES ('BR', 1103, '3', 'S1'),
  ('BD', 1103, '4', 'S1'), ('CR', 1101, '1', ''), ('CK', 1190, '5', ''), ('SR', 1200, '3', ''),
  ('ZR', 1300, '3', '');
INSERT INTO QYPERIOD (PeriodID, Description, StartDate, EndDate) VALUES
  (313, 'January', '2026-01-01', '2026-01-31'), (314, 'February', '2026-02-01', '2026-02-28'),
  (315, 'March', '2026-03-01', '2026-03-31');
INSERT INTO QYAPPROVALSETDTL (PK, AppSetID, Module, AmountFrom, AmountTo, Sequential_, Partial_, Minimal_) VALUES
  (1, 'S1', 'CA', 0, 100, 0, 0, 0), (2, 'S1', 'CA', 100.0001, 1000, 1, 0, 0),
  (3, 'S1', 'CA', 1000.0001, 0, 1, 1, 2), (4, 'S2', 'AP', 0, 0, 0, 0, 0);
)sql";

class Books : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterBookRoutines();
        db_ = temp_.Open();
        ASSERT_TRUE(db_);
        Status status = CreateSchema(*db_);
        ASSERT_TRUE(status.ok()) << status.message;
        status = db_->ExecBatch(kCompany);
        ASSERT_TRUE(status.ok()) << status.message;
    }
    void Exec(const std::string& sql) {
        Status s = db_->ExecBatch(sql);
        ASSERT_TRUE(s.ok()) << sql << ": " << s.message;
    }
    // A voucher of one line: DC "C" brings money in, "D" takes it out; amount1 and amount2
    // are its reporting-currency amounts.
    void Voucher(int sys, const std::string& number, const std::string& type, int period,
                 const std::string& date, const std::string& dc, const std::string& amount,
                 const std::string& entity = "E01", const std::string& amount2 = "0") {
        Exec(
            "INSERT INTO CATRHDR (SiteID, CATRSys, TrNo, ManualRef, TrDate, TrType, PeriodID, "
            "EntityID, Approved, Void_, Reconciled, OrgTRNo, HdrRemarks) VALUES ('JKT', " +
            std::to_string(sys) + ", '" + number + "', '', '" + date + "', '" + type + "', " +
            std::to_string(period) + ", '" + entity + "', 0, 0, 0, '', 'about " + number + "')");
        Exec(
            "INSERT INTO CATRDTL (SiteID, CATRSys, CA_DetSys, COAID, DC, Amount, AmountCA, "
            "Amount1, Amount2) VALUES ('JKT', " +
            std::to_string(sys) + ", 1, 5001, '" + dc + "', " + amount + ", " + amount + ", " +
            amount + ", " + amount2 + ")");
    }
    Status Run(const std::string& sql) { return RunOriginalSql(*db_, sql, nullptr); }
    std::vector<std::string> Query(const std::string& sql) {
        Rows rows;
        Status s = RunOriginalSql(*db_, sql, &rows);
        EXPECT_TRUE(s.ok()) << sql << ": " << s.message;
        std::vector<std::string> out;
        for (const auto& r : rows.rows) {
            std::string line;
            for (std::size_t i = 0; i < r.size(); ++i) {
                if (i > 0) line += "|";
                line += ValueText(r[i]);
            }
            out.push_back(line);
        }
        return out;
    }
    std::vector<std::string> Report(const std::string& login = "CLERK") {
        return Query(
            "SELECT Code, Kind, coalesce(CAST(TrDate AS TEXT), ''), TrNo, Debit, Credit, Balance "
            "FROM CA_DAILYCASH WHERE LoginID = '" +
            login + "' ORDER BY Seq");
    }

    testing::TempDatabase temp_;
    std::unique_ptr<Connection> db_;
};

// Movements over three periods, two entities, negative lines and an approved-or-not mix.
class BookMovements : public Books {
  protected:
    void SetUp() override {
        Books::SetUp();
        Voucher(1, "BR-1", "BR", 313, "2026-01-10", "C", "100.1234", "E01", "7.5");
        Voucher(2, "BD-1", "BD", 313, "2026-01-20", "D", "40.0001");
        Voucher(3, "BR-2", "BR", 314, "2026-02-03", "C", "-5.5");  // a negative receipt: out
        Voucher(4, "BR-3", "BR", 314, "2026-02-03", "C", "12", "E02");
        Voucher(5, "CR-1", "CR", 314, "2026-02-14", "C", "1000000000.25");
        Voucher(6, "BD-2", "BD", 315, "2026-03-02", "D", "0.25");
        Voucher(7, "CK-1", "CK", 314, "2026-02-05", "C", "9");  // a check account
        Voucher(8, "SR-1", "SR", 314, "2026-02-05", "C", "3");
        Voucher(9, "ZR-1", "ZR", 314, "2026-02-06", "C", "4");
    }
};

TEST_F(BookMovements, EachPeriodBeginsWhereThePeriodBeforeEnded) {
    // A beginning other than the ending of the period before it (by dates), per account and
    // entity, and an ending other than beginning + debit - credit: none.
    EXPECT_EQ(Query("SELECT b.COAID, b.EntityID, b.PeriodID FROM DBA.vCA_BookHeader b"
                    " JOIN QYPERIOD p ON p.PeriodID = b.PeriodID"
                    " JOIN QYPERIOD q ON q.EndDate = (SELECT max(r.EndDate) FROM QYPERIOD r"
                    " WHERE r.EndDate < p.StartDate)"
                    " JOIN DBA.vCA_BookHeader e ON e.COAID = b.COAID AND e.EntityID = b.EntityID"
                    " AND e.PeriodID = q.PeriodID WHERE b.Beginning <> e.Ending"),
              std::vector<std::string>{});
    EXPECT_EQ(Query("SELECT COAID, EntityID, PeriodID FROM DBA.vCA_BookHeader"
                    " WHERE Ending <> Beginning + Debit - Credit"),
              std::vector<std::string>{});
    EXPECT_EQ(
        Query("SELECT PeriodID, Beginning, Debit, Credit, Ending FROM DBA.vCA_BookHeader"
              " WHERE COAID = 1103 AND EntityID = 'E01' ORDER BY PeriodID"),
        (std::vector<std::string>{"313|0|100.1234|40.0001|60.1233", "314|60.1233|0|5.5|54.6233",
                                  "315|54.6233|0|0.25|54.3733"}));
}

TEST_F(BookMovements, DailyBalancesAreTheBookBeforeEachDay) {
    // Every cash account has a row for each period's first day, movement or not.
    EXPECT_EQ(Query("SELECT count(*) FROM CADAILYCASHBALANCE d JOIN QYPERIOD p"
                    " ON p.StartDate = d.BalDate"),
              (std::vector<std::string>{"15"}));
    // A period's first day holds what the book's beginnings of that period add up to over its
    // entities (the lines' currency-1 amounts equal their cash amounts here).
    EXPECT_EQ(Query("SELECT d.COAID, p.PeriodID FROM CADAILYCASHBALANCE d"
                    " JOIN QYPERIOD p ON p.StartDate = d.BalDate"
                    " WHERE d.Beginning1 <> coalesce((SELECT sum(b.Beginning) FROM"
                    " DBA.vCA_BookHeader b WHERE b.COAID = d.COAID AND b.PeriodID = p.PeriodID),"
                    " 0)"),
              std::vector<std::string>{});
    EXPECT_EQ(
        Query("SELECT CAST(BalDate AS TEXT), Beginning1, Beginning2 FROM CADAILYCASHBALANCE"
              " WHERE COAID = 1103 ORDER BY BalDate"),
        (std::vector<std::string>{"2026-01-01|0|0", "2026-01-10|0|0", "2026-01-20|100.1234|7.5",
                                  "2026-02-01|60.1233|7.5", "2026-02-03|60.1233|7.5",
                                  "2026-03-01|66.6233|7.5", "2026-03-02|66.6233|7.5"}));
    EXPECT_EQ(Query("SELECT Beginning1 FROM CADAILYCASHBALANCE WHERE COAID = 1101"
                    " AND BalDate = '2026-03-01'"),
              (std::vector<std::string>{"1000000000.25"}));
}

// The kept totals beside the lines: Differences() gives what the database keeps per account,
// entity and period (CABOOKTOTAL) against what the lines add up to when they are read
// (the book detail's spelling of the side rule), rows that differ either way, and
// rows whose Net is not Debit - Credit.
class BookTotals : public BookMovements {
  protected:
    std::vector<std::string> Differences() {
        const std::string kept =
            "SELECT COAID, EntityID, PeriodID, Vouchers, Debit, Credit FROM CABOOKTOTAL"
            " WHERE Vouchers <> 0 OR Debit <> 0 OR Credit <> 0 OR Net <> 0";
        // The book detail's own sums per voucher, in statements the program translates (so
        // they are exact on SQLite whatever the engine's own arithmetic in a view would give).
        auto side = [](const char* in) {
            return std::string(
                       "coalesce(sum(coalesce((select sum(abs(d.AmountCA)) from CATRDTL d"
                       " where d.SiteID = h.SiteID and d.CATRSys = h.CATRSys and ") +
                   in + "), 0)), 0)";
        };
        const std::string lines = "SELECT t.COAID, h.EntityID, h.PeriodID, count(*), " +
                                  side(CB_DETAIL_CASH_IN) + ", " + side("not " CB_DETAIL_CASH_IN) +
                                  CB_DETAIL_MOVING_VOUCHERS
                                  " GROUP BY t.COAID, h.EntityID, h.PeriodID";
        std::vector<std::string> out;
        for (const auto& row : Query("SELECT * FROM (" + kept + " EXCEPT " + lines + ") a"))
            out.push_back("kept only " + row);
        for (const auto& row : Query("SELECT * FROM (" + lines + " EXCEPT " + kept + ") a"))
            out.push_back("lines only " + row);
        for (const auto& row : Query("SELECT COAID, EntityID, PeriodID FROM CABOOKTOTAL"
                                     " WHERE Net <> Debit - Credit"))
            out.push_back("net " + row);
        // The detail's movement key: one row per numbered, not void header of a type with a
        // cash account, with the type's account and the header's period and date.
        const std::string moves = "SELECT SiteID, Sys, COAID, PeriodID, TrDate FROM CABOOKMOVE";
        const std::string headers =
            "SELECT h.SiteID, h.CATRSys, t.COAID, h.PeriodID, h.TrDate" CB_DETAIL_MOVING_VOUCHERS
            " AND t.COAID IS NOT NULL";
        for (const auto& row : Query("SELECT * FROM (" + moves + " EXCEPT " + headers + ") a"))
            out.push_back("key only " + row);
        for (const auto& row : Query("SELECT * FROM (" + headers + " EXCEPT " + moves + ") a"))
            out.push_back("header only " + row);
        for (const auto& row : Query("SELECT SiteID, Sys FROM CABOOKMOVE GROUP BY SiteID, Sys"
                                     " HAVING count(*) > 1"))
            out.push_back("twice " + row);
        // The detail through the key lists what the headers and their types give.
        const std::string detail =
            "SELECT COAID, PeriodID, TrDate, TrNo, Debit, Credit, SiteID, Sys, EntityID,"
            " Approved FROM VCA_BOOKDETAIL";
        const std::string direct = "SELECT t.COAID, h.PeriodID, h.TrDate, h.TrNo, " +
                                   side(CB_DETAIL_CASH_IN) + ", " + side("not " CB_DETAIL_CASH_IN) +
                                   ", h.SiteID, h.CATRSys, h.EntityID, coalesce(h.Approved, 0)" +
                                   CB_DETAIL_MOVING_VOUCHERS
                                   " GROUP BY t.COAID, h.PeriodID, h.TrDate, h.TrNo, h.SiteID,"
                                   " h.CATRSys, h.EntityID, h.Approved";
        for (const auto& row : Query("SELECT * FROM (" + detail + " EXCEPT " + direct + ") a"))
            out.push_back("detail only " + row);
        for (const auto& row : Query("SELECT * FROM (" + direct + " EXCEPT " + detail + ") a"))
            out.push_back("headers only " + row);
        return out;
    }
    std::vector<std::string> Book(int coaid, const std::string& entity = "E01") {
        return Query(
            "SELECT PeriodID, Beginning, Debit, Credit, Ending FROM DBA.vCA_BookHeader"
            " WHERE COAID = " +
            std::to_string(coaid) + " AND EntityID = '" + entity + "' ORDER BY PeriodID");
    }
};

TEST_F(BookTotals, KeptTotalsAgreeWithTheLinesAfterEveryKindOfWrite) {
    ASSERT_EQ(Differences(), std::vector<std::string>{});
    // Each write as the program sends it (translated, so an amount of nineteen digits reaches
    // SQLite in its exact form).
    struct Case {
        const char* what;
        const char* sql;
    } cases[] = {
        {"a line added",
         "INSERT INTO CATRDTL (SiteID, CATRSys, CA_DetSys, COAID, DC, Amount,"
         " AmountCA, Amount1, Amount2) VALUES ('JKT', 1, 2, 5002, 'D', 0.1, 0.1,"
         " 0.1, 0)"},
        {"a second tenth",
         "INSERT INTO CATRDTL (SiteID, CATRSys, CA_DetSys, COAID, DC, Amount,"
         " AmountCA, Amount1, Amount2) VALUES ('JKT', 1, 3, 5002, 'D', 0.2,"
         " 0.2, 0.2, 0)"},
        {"an amount changed",
         "UPDATE CATRDTL SET Amount = 7.77, AmountCA = 7.77, Amount1 = 7.77"
         " WHERE CATRSys = 2"},
        {"a side changed", "UPDATE CATRDTL SET DC = 'C' WHERE CATRSys = 2"},
        {"a line made negative", "UPDATE CATRDTL SET Amount1 = -3, Amount = -3 WHERE CATRSys = 5"},
        {"a line moved to another voucher",
         "UPDATE CATRDTL SET CATRSys = 6 WHERE CATRSys = 1"
         " AND CA_DetSys = 3"},
        {"a line deleted", "DELETE FROM CATRDTL WHERE CATRSys = 1 AND CA_DetSys = 2"},
        {"approved", "UPDATE CATRHDR SET Approved = 1 WHERE CATRSys IN (1, 2)"},
        {"voided", "UPDATE CATRHDR SET Void_ = 1 WHERE CATRSys = 3"},
        {"void taken back", "UPDATE CATRHDR SET Void_ = 0 WHERE CATRSys = 3"},
        {"type to the other side", "UPDATE CATRHDR SET TrType = 'BD' WHERE CATRSys = 1"},
        {"type of another account", "UPDATE CATRHDR SET TrType = 'CR' WHERE CATRSys = 6"},
        {"date and period",
         "UPDATE CATRHDR SET TrDate = '2026-03-20', PeriodID = 315"
         " WHERE CATRSys = 2"},
        {"every voucher's period", "UPDATE CATRHDR SET PeriodID = PeriodID + 0"},
        {"entity", "UPDATE CATRHDR SET EntityID = 'E02' WHERE CATRSys = 4"},
        {"a temporary number", "UPDATE CATRHDR SET TrNo = ':44' WHERE CATRSys = 4"},
        {"numbered again", "UPDATE CATRHDR SET TrNo = 'BR-3' WHERE CATRSys = 4"},
        {"a new voucher without number",
         "INSERT INTO CATRHDR (SiteID, CATRSys, TrNo, TrDate,"
         " TrType, PeriodID, EntityID, Void_) VALUES ('JKT', 20,"
         " '', '2026-02-10', 'BR', 314, 'E01', 0);"
         " INSERT INTO CATRDTL (SiteID, CATRSys, CA_DetSys, COAID,"
         " DC, Amount, AmountCA, Amount1, Amount2) VALUES ('JKT',"
         " 20, 1, 5001, 'C', 50, 50, 50, 0)"},
        {"and numbered", "UPDATE CATRHDR SET TrNo = 'BR-20' WHERE CATRSys = 20"},
        {"lines before their voucher",
         "INSERT INTO CATRDTL (SiteID, CATRSys, CA_DetSys, COAID,"
         " DC, Amount, AmountCA, Amount1, Amount2) VALUES ('JKT',"
         " 21, 1, 5001, 'C', 8, 8, 8, 0);"
         " INSERT INTO CATRHDR (SiteID, CATRSys, TrNo, TrDate,"
         " TrType, PeriodID, EntityID, Void_) VALUES ('JKT', 21,"
         " 'BR-21', '2026-02-11', 'BR', 314, 'E01', 0)"},
        {"a header deleted with its lines", "DELETE FROM CATRHDR WHERE CATRSys = 5"},
        {"lines deleted, then the header",
         "DELETE FROM CATRDTL WHERE CATRSys = 6;"
         " DELETE FROM CATRHDR WHERE CATRSys = 6"},
        {"a type's cash account changed", "UPDATE CATRTYPE SET COAID = 1200 WHERE TrType = 'BD'"},
        {"and back", "UPDATE CATRTYPE SET COAID = 1103 WHERE TrType = 'BD'"},
        {"a type removed", "DELETE FROM CATRTYPE WHERE TrType = 'ZR'"},
        {"and given again",
         "INSERT INTO CATRTYPE (TrType, COAID, DocType) VALUES ('ZR', 1300,"
         " '3')"},
        {"an amount of nineteen digits",
         "UPDATE CATRDTL SET Amount = 100000000000000.0001, AmountCA = 100000000000000.0001,"
         " Amount1 = 100000000000000.0001 WHERE CATRSys = 9"},
    };
    for (const Case& c : cases) {
        std::string rest = c.sql;
        while (!rest.empty()) {  // one statement at a time
            const std::size_t end = rest.find("; ");
            Status s = Run(rest.substr(0, end));
            ASSERT_TRUE(s.ok()) << c.what << ": " << s.message;
            rest = end == std::string::npos ? "" : rest.substr(end + 2);
        }
        EXPECT_EQ(Differences(), std::vector<std::string>{}) << c.what;
    }
    // An amount of nineteen digits is kept as it is.
    EXPECT_EQ(Query("SELECT count(*) FROM CABOOKTOTAL WHERE COAID = 1300 AND PeriodID = 314"
                    " AND Debit = 100000000000000.0001"),
              (std::vector<std::string>{"1"}));
    // The kept rows are what a fill from the vouchers gives.
    const auto kept = Query(
        "SELECT COAID, EntityID, PeriodID, Vouchers, Debit, Credit, Net FROM CABOOKTOTAL"
        " WHERE Vouchers <> 0 OR Debit <> 0 OR Credit <> 0 ORDER BY COAID, EntityID, PeriodID");
    Status s = RefillBookTotals(*db_);
    ASSERT_TRUE(s.ok()) << s.message;
    EXPECT_EQ(Query("SELECT COAID, EntityID, PeriodID, Vouchers, Debit, Credit, Net FROM"
                    " CABOOKTOTAL ORDER BY COAID, EntityID, PeriodID"),
              kept);
}

// The detail's page in date order comes from one range of the kept key's index: no sort of
// the period's movements, however many there are (SQLite's plan says so; the server's plan
// depends on its statistics, so the bench shows it there).
TEST_F(BookMovements, TheDetailsPageInDateOrderNeedsNoSort) {
    if (db_->engine() == Engine::Postgres) GTEST_SKIP() << "the server plans by statistics";
    Rows plan;
    Status s = db_->Query(
        "EXPLAIN QUERY PLAN SELECT * FROM VCA_BOOKDETAIL AS VCB2 WHERE VCB2.COAID = 1103"
        " AND VCB2.PeriodID = 314 AND VCB2.TrDate >= '2026-02-01' ORDER BY VCB2.TrDate,"
        " VCB2.COAID, VCB2.PeriodID, VCB2.SiteID, VCB2.Sys LIMIT 20",
        {}, plan);
    ASSERT_TRUE(s.ok()) << s.message;
    std::string text;
    for (const auto& r : plan.rows) text += ValueText(r.back()) + "\n";
    EXPECT_EQ(text.find("TEMP B-TREE"), std::string::npos) << text;
    EXPECT_NE(text.find("CABOOKMOVE_Detail_"), std::string::npos) << text;
}

TEST_F(BookTotals, TenthsAddUpExactly) {
    for (int i = 0; i < 10; ++i) {
        Exec(
            "INSERT INTO CATRDTL (SiteID, CATRSys, CA_DetSys, COAID, DC, Amount, AmountCA,"
            " Amount1, Amount2) VALUES ('JKT', 6, " +
            std::to_string(10 + i) + ", 5001, 'D', 0.1, 0.1, 0.1, 0)");
    }
    EXPECT_EQ(Differences(), std::vector<std::string>{});
    EXPECT_EQ(Query("SELECT Credit, Net FROM CABOOKTOTAL WHERE COAID = 1103 AND EntityID = 'E01'"
                    " AND PeriodID = 315"),
              (std::vector<std::string>{"1.25|-1.25"}));
    Exec("DELETE FROM CATRDTL WHERE CATRSys = 6 AND CA_DetSys >= 10");
    EXPECT_EQ(Query("SELECT Credit, Net FROM CABOOKTOTAL WHERE COAID = 1103 AND EntityID = 'E01'"
                    " AND PeriodID = 315"),
              (std::vector<std::string>{"0.25|-0.25"}));
}

TEST_F(BookTotals, AStoredBeginningBalanceStartsItsPeriod) {
    // The transfer's balance of 314 rules 314; the later periods go on from it; the earlier
    // period keeps what its movements give.
    Exec(
        "INSERT INTO CABEGINBALANCE (COAID, PeriodID, EntityID, Beginning, Beginning1,"
        " Beginning2) VALUES (1103, 314, 'E01', 1000, 1000, 0)");
    EXPECT_EQ(Book(1103),
              (std::vector<std::string>{"313|0|100.1234|40.0001|60.1233", "314|1000|0|5.5|994.5",
                                        "315|994.5|0|0.25|994.25"}));
    // A balance stored where the book has no movement yet: the account's rows start there.
    Exec(
        "INSERT INTO CABEGINBALANCE (COAID, PeriodID, EntityID, Beginning, Beginning1,"
        " Beginning2) VALUES (1103, 314, 'E09', 70.5, 70.5, 0)");
    EXPECT_EQ(Book(1103, "E09"),
              (std::vector<std::string>{"314|70.5|0|0|70.5", "315|70.5|0|0|70.5"}));
    // The book's rows and the stored ones agree wherever a balance is stored, and every other
    // period begins where the one before it ended.
    EXPECT_EQ(Query("SELECT b.COAID, b.EntityID FROM CABEGINBALANCE c JOIN DBA.vCA_BookHeader b"
                    " ON b.COAID = c.COAID AND b.EntityID = c.EntityID AND b.PeriodID = c.PeriodID"
                    " WHERE b.Beginning <> c.Beginning"),
              std::vector<std::string>{});
    EXPECT_EQ(Query("SELECT b.COAID, b.EntityID, b.PeriodID FROM DBA.vCA_BookHeader b"
                    " JOIN DBA.vCA_BookHeader e ON e.COAID = b.COAID AND e.EntityID = b.EntityID"
                    " AND e.PeriodID = b.PeriodID - 1 WHERE b.Beginning <> e.Ending"
                    " AND NOT EXISTS (SELECT 1 FROM CABEGINBALANCE c WHERE c.COAID = b.COAID"
                    " AND c.EntityID = b.EntityID AND c.PeriodID = b.PeriodID)"),
              std::vector<std::string>{});
    // The book's detail sums its beginning over the entities.
    EXPECT_EQ(Query("select sum(Beginning) from DBA.vCA_BookHeader where COAID=1103 and"
                    " PeriodID=315"),
              (std::vector<std::string>{"1077"}));  // 994.5 of E01, 12 of E02, 70.5 of E09
}

// Balances stored by the transfer (one unlike what the movements give, one of an entity without
// movements, an opening balance in the first period): the book, the daily balances and the
// cash report all begin from them, by one rule for the beginning of an account at a date.
TEST_F(BookTotals, StoredBeginningsRuleTheBookTheDailyBalancesAndTheCashReport) {
    Exec(
        "INSERT INTO CABEGINBALANCE (COAID, PeriodID, EntityID, Beginning, Beginning1,"
        " Beginning2) VALUES (1103, 314, 'E01', 1000, 1000, 3), (1103, 314, 'E09', 70.5, 70.5, 0),"
        " (1101, 313, 'E01', 5, 5, 2)");
    // Queries that must return nothing. The book: a period's beginning other than the ending of
    // the period before it (by dates) unless a balance is stored for it; a beginning other than
    // the one stored; an ending other than beginning + debit - credit.
    EXPECT_EQ(Query("SELECT b.COAID, b.EntityID, b.PeriodID FROM DBA.vCA_BookHeader b"
                    " JOIN QYPERIOD p ON p.PeriodID = b.PeriodID"
                    " JOIN QYPERIOD q ON q.EndDate = (SELECT max(r.EndDate) FROM QYPERIOD r"
                    " WHERE r.EndDate < p.StartDate)"
                    " JOIN DBA.vCA_BookHeader e ON e.COAID = b.COAID AND e.EntityID = b.EntityID"
                    " AND e.PeriodID = q.PeriodID WHERE b.Beginning <> e.Ending"
                    " AND NOT EXISTS (SELECT 1 FROM CABEGINBALANCE c WHERE c.COAID = b.COAID"
                    " AND c.EntityID = b.EntityID AND c.PeriodID = b.PeriodID)"),
              std::vector<std::string>{});
    EXPECT_EQ(Query("SELECT c.COAID, c.EntityID, c.PeriodID FROM CABEGINBALANCE c"
                    " LEFT JOIN DBA.vCA_BookHeader b ON b.COAID = c.COAID"
                    " AND b.EntityID = c.EntityID AND b.PeriodID = c.PeriodID"
                    " WHERE b.COAID IS NULL OR b.Beginning <> c.Beginning"),
              std::vector<std::string>{});
    EXPECT_EQ(Query("SELECT COAID, EntityID, PeriodID FROM DBA.vCA_BookHeader"
                    " WHERE Ending <> Beginning + Debit - Credit"),
              std::vector<std::string>{});
    // The daily balances: a period's first day other than the book's beginnings of the period
    // over its entities; any other day other than those beginnings plus the period's movements
    // (the book's detail) dated before it. The lines' currency-1 amounts and the stored
    // Beginning1 equal the account's own here.
    EXPECT_EQ(Query("SELECT d.COAID, p.PeriodID FROM CADAILYCASHBALANCE d"
                    " JOIN QYPERIOD p ON p.StartDate = d.BalDate"
                    " WHERE d.Beginning1 <> coalesce((SELECT sum(b.Beginning) FROM"
                    " DBA.vCA_BookHeader b WHERE b.COAID = d.COAID AND b.PeriodID = p.PeriodID),"
                    " 0)"),
              std::vector<std::string>{});
    EXPECT_EQ(Query("SELECT d.COAID, CAST(d.BalDate AS TEXT) FROM CADAILYCASHBALANCE d"
                    " JOIN QYPERIOD p ON p.StartDate <= d.BalDate AND p.EndDate >= d.BalDate"
                    " WHERE d.Beginning1 <> coalesce((SELECT sum(b.Beginning) FROM"
                    " DBA.vCA_BookHeader b WHERE b.COAID = d.COAID AND b.PeriodID = p.PeriodID),"
                    " 0) + coalesce((SELECT sum(v.Debit) - sum(v.Credit) FROM DBA.vCA_BookDetail v"
                    " WHERE v.COAID = d.COAID AND v.PeriodID = p.PeriodID"
                    " AND v.TrDate < d.BalDate), 0)"),
              std::vector<std::string>{});
    EXPECT_EQ(
        Query("SELECT CAST(BalDate AS TEXT), Beginning1, Beginning2 FROM CADAILYCASHBALANCE"
              " WHERE COAID = 1103 ORDER BY BalDate"),
        (std::vector<std::string>{"2026-01-01|0|0", "2026-01-10|0|0", "2026-01-20|100.1234|7.5",
                                  "2026-02-01|1070.5|3", "2026-02-03|1070.5|3", "2026-03-01|1077|3",
                                  "2026-03-02|1077|3"}));
    EXPECT_EQ(Query("SELECT CAST(BalDate AS TEXT), Beginning1, Beginning2 FROM CADAILYCASHBALANCE"
                    " WHERE COAID = 1101 ORDER BY BalDate"),
              (std::vector<std::string>{"2026-01-01|5|2", "2026-02-01|5|2", "2026-02-14|5|2",
                                        "2026-03-01|1000000005.25|2"}));
    // The cash report: each account's beginning is the daily balance of the from date, and its
    // ending (the to date the period's last day) the next period's first day.
    const Status month =
        Run("NoResultCall DBA.CA_DailyCash('2026-02-01','2026-02-28','0','zzzz','CLERK')");
    ASSERT_TRUE(month.ok()) << month.message;
    EXPECT_EQ(Query("SELECT r.Code, r.Kind FROM CA_DAILYCASH r JOIN CADAILYCASHBALANCE d"
                    " ON d.COAID = r.COAID AND ((r.Kind = 1 AND d.BalDate = '2026-02-01')"
                    " OR (r.Kind = 3 AND d.BalDate = '2026-03-01'))"
                    " WHERE r.LoginID = 'CLERK' AND r.Balance <> d.Beginning1"),
              std::vector<std::string>{});
    EXPECT_EQ(Query("SELECT count(*) FROM CA_DAILYCASH WHERE LoginID = 'CLERK' AND Kind <> 2"),
              (std::vector<std::string>{"8"}));
    // A day inside a period: the beginning at the day, then the day's movements.
    ASSERT_TRUE(Run("NoResultCall DBA.CA_DailyCash('2026-02-03','2026-02-03','1103.01',"
                    "'1103.01','CLERK')")
                    .ok());
    EXPECT_EQ(Report(), (std::vector<std::string>{
                            "1103.01|1|||0|0|1070.5", "1103.01|2|2026-02-03|BR-2|0|5.5|1065",
                            "1103.01|2|2026-02-03|BR-3|12|0|1077", "1103.01|3|||12|5.5|1077"}));
    // No from date: the first movement's day, which begins with the stored opening balance.
    ASSERT_TRUE(
        Run("NoResultCall DBA.CA_DailyCash('','2026-01-31','1101.01','1101.01','CLERK')").ok());
    EXPECT_EQ(Report(), (std::vector<std::string>{"1101.01|1|||0|0|5", "1101.01|3|||0|0|5"}));
    // A from date before every period: no book beginning yet, only the movements before it.
    ASSERT_TRUE(Run("NoResultCall DBA.CA_DailyCash('2025-12-15','2026-01-15','1103.01',"
                    "'1103.01','CLERK')")
                    .ok());
    EXPECT_EQ(Report(), (std::vector<std::string>{"1103.01|1|||0|0|0",
                                                  "1103.01|2|2026-01-10|BR-1|100.1234|0|100.1234",
                                                  "1103.01|3|||100.1234|0|100.1234"}));
}

// A database made before the totals were kept (its triggers missing, the table empty) and one
// that holds the daily balances as a table of its own: the schema made again fills the totals
// from the vouchers and puts the view in the table's place, the table's rows kept aside.
TEST_F(BookTotals, TheSchemaMadeAgainOnAnOlderDatabase) {
    const bool pg = db_->engine() == Engine::Postgres;
    if (pg) {
        Exec("DROP TRIGGER catrdtl_book_totals ON CATRDTL");
        Exec("DROP TRIGGER catrhdr_book_moves ON CATRHDR");
    } else {
        Exec("DROP TRIGGER CATRDTL_BOOK_ADDED");
        Exec("DROP TRIGGER CATRHDR_MOVE_ADDED");
    }
    Exec("DELETE FROM CABOOKTOTAL");
    Exec("DELETE FROM CABOOKMOVE");
    Exec("DROP VIEW CADAILYCASHBALANCE");
    Exec(std::string("CREATE TABLE CADAILYCASHBALANCE (COAID integer, BalDate date,"
                     " Beginning1 ") +
         (pg ? "numeric(19,4)" : "numeric") + ", Beginning2 " + (pg ? "numeric(19,4)" : "numeric") +
         "); INSERT INTO CADAILYCASHBALANCE VALUES (1103, '2026-01-01', 5, 6)");
    // An older text of a view on SQLite, which keeps the view it has unless told.
    if (!pg) Exec("DROP VIEW VCA_BOOKHEADER; CREATE VIEW VCA_BOOKHEADER AS SELECT 1 AS COAID");
    Status s = CreateSchema(*db_);
    ASSERT_TRUE(s.ok()) << s.message;
    EXPECT_EQ(Differences(), std::vector<std::string>{});
    EXPECT_EQ(Book(1103), (std::vector<std::string>{"313|0|100.1234|40.0001|60.1233",
                                                    "314|60.1233|0|5.5|54.6233",
                                                    "315|54.6233|0|0.25|54.3733"}));
    EXPECT_EQ(Query("SELECT Beginning1 FROM CADAILYCASHBALANCE WHERE COAID = 1103"
                    " AND BalDate = '2026-02-01'"),
              (std::vector<std::string>{"60.1233"}));
    EXPECT_EQ(Query("SELECT COAID, Beginning1, Beginning2 FROM CADAILYCASHBALANCE_OLD"),
              (std::vector<std::string>{"1103|5|6"}));
    // Made once more, nothing changes; the kept rows keep following the writes.
    s = CreateSchema(*db_);
    ASSERT_TRUE(s.ok()) << s.message;
    Exec("UPDATE CATRHDR SET Void_ = 1 WHERE CATRSys = 1");
    EXPECT_EQ(Differences(), std::vector<std::string>{});
}

TEST_F(Books, ChecksTellTheirDirectionAndWhatIsOutstanding) {
    Exec(
        "INSERT INTO CACHECKS (ChkNo, EntityID, IO, Amount, Amount1, Amount2, Cleared_, Bounced_,"
        " Cancelled_) VALUES ('IN-OPEN', 'E01', 1, 10.5, 10.5, 1, 0, 0, 0),"
        " ('IN-CLEAR', 'E01', 1, 20, 20, 2, 1, 0, 0), ('IN-BOUNCE', 'E01', 1, 30, 30, 3, 0, 1, 0),"
        " ('OUT-OPEN', 'E01', 0, 40.0001, 40, 4, 0, 0, 0),"
        " ('OUT-CANCEL', 'E01', 0, 50, 50, 5, 0, 0, 1), ('OUT-NULLS', 'E02', 0, 60, 60, 6, NULL,"
        " NULL, NULL)");
    EXPECT_EQ(
        Query("SELECT ChkNo, inout, EntityID, amount, OutStandingAmount FROM DBA.vChecks"
              " ORDER BY ChkNo"),
        (std::vector<std::string>{"IN-BOUNCE|IN|E01|30|30", "IN-CLEAR|IN|E01|20|0",
                                  "IN-OPEN|IN|E01|10.5|10.5", "OUT-CANCEL|OUT|E01|50|0",
                                  "OUT-NULLS|OUT|E02|60|60", "OUT-OPEN|OUT|E01|40.0001|40.0001"}));
    EXPECT_EQ(Query("select Sum(OutStandingAmount) from DBA.vChecks where inout = 'OUT' and "
                    "EntityID = 'E01'"),
              (std::vector<std::string>{"40.0001"}));
}

TEST_F(Books, TheApprovalRowInForceForATotal) {
    struct Case {
        const char* set;
        const char* total;
        const char* pk;
    } cases[] = {{"S1", "0", "1"},      {"S1", "100", "1"},       {"S1", "100.0001", "2"},
                 {"S1", "1000", "2"},   {"S1", "999999999", "3"}, {"S2", "5", "0"},
                 {"S3", "5", "0"},      {"", "5", "0"},           {"S1", "-1", "0"},
                 {"S1''; --", "5", "0"}};
    for (const Case& c : cases) {
        EXPECT_EQ(Query(std::string("Select DBA.QYApproval_PK('") + c.set + "', " + c.total + ")"),
                  (std::vector<std::string>{c.pk}))
            << c.set << " " << c.total;
    }
    // Inside SQL, as the voucher view asks for the rule of a voucher's total.
    Voucher(1, "BR-1", "BR", 314, "2026-02-03", "C", "150");
    EXPECT_EQ(Query("select  minimal_ + 10 * Sequential_ from DBA.QYApprovalSetDtl, DBA.CATRHdr,"
                    " DBA.CATRType, DBA.vsumcatrdtl where CATRType.TrType=CATrHdr.TrType and"
                    " CATrType.AppsetID=QYApprovalSetDtl.AppsetID and CATRHdr.SiteID='JKT' and"
                    " CATRHdr.CATRSys=1 and vsumcatrdtl.siteid=catrhdr.siteid  and "
                    " vsumcatrdtl.catrsys=catrhdr.catrsys and"
                    " QYApprovalSetDtl.PK=DBA.QYApproval_PK(CATRType.AppSetID,"
                    "vsumcatrdtl.tamount1)"),
              (std::vector<std::string>{"10"}));
}

TEST_F(BookMovements, DailyCashForADayARangeAndNoFromDate) {
    // One day: the balance before it, its movements, the balance after it.
    ASSERT_TRUE(Run("NoResultCall DBA.CA_DailyCash('2026-02-03','2026-02-03','1103.01',"
                    "'1103.01','CLERK       ')")
                    .ok());
    EXPECT_EQ(Report(),
              (std::vector<std::string>{
                  "1103.01|1|||0|0|60.1233", "1103.01|2|2026-02-03|BR-2|0|5.5|54.6233",
                  "1103.01|2|2026-02-03|BR-3|12|0|66.6233", "1103.01|3|||12|5.5|66.6233"}));
    // A range over every account ("0" to "zzzz"): the codes that sort outside it on either
    // engine's collation included, the check account (kind 3) not.
    ASSERT_TRUE(
        Run("NoResultCall DBA.CA_DailyCash('2026-02-01','2026-02-28','0','zzzz','CLERK')").ok());
    auto all = Report();
    std::vector<std::string> endings;
    for (const auto& row : all) {
        if (row.substr(row.find('|') + 1, 2) == "3|") endings.push_back(row);
    }
    EXPECT_EQ(endings, (std::vector<std::string>{"1101.01|3|||1000000000.25|0|1000000000.25",
                                                 "1103.01|3|||12|5.5|66.6233", "a100|3|||3|0|3",
                                                 "zzzz.9|3|||4|0|4"}));
    // Codes compare byte by byte on both engines: "a100" sorts after "Z".
    ASSERT_TRUE(
        Run("NoResultCall DBA.CA_DailyCash('2026-02-01','2026-02-28','1','Z','CLERK')").ok());
    EXPECT_EQ(Report().size(), 7u);  // 1101.01 (1 movement) and 1103.01 (2), each framed
    // No from date: from the first movement, so nothing comes before it.
    ASSERT_TRUE(
        Run("NoResultCall DBA.CA_DailyCash('','2026-01-31','1103.01','1103.01','CLERK')").ok());
    EXPECT_EQ(Report(), (std::vector<std::string>{"1103.01|1|||0|0|0",
                                                  "1103.01|2|2026-01-10|BR-1|100.1234|0|100.1234",
                                                  "1103.01|2|2026-01-20|BD-1|0|40.0001|60.1233",
                                                  "1103.01|3|||100.1234|40.0001|60.1233"}));
    EXPECT_EQ(Query("SELECT DISTINCT CAST(FromDate AS TEXT) FROM CA_DAILYCASH"),
              (std::vector<std::string>{"2026-01-10"}));
    // Another login's rows stay; a failing call keeps the login's rows as they were.
    ASSERT_TRUE(
        Run("NoResultCall DBA.CA_DailyCash('2026-03-01','2026-03-31','0','zzzz','OTHER')").ok());
    const auto before = Report();
    EXPECT_FALSE(
        Run("NoResultCall DBA.CA_DailyCash('not a date','2026-03-31','0','zzzz','CLERK')").ok());
    EXPECT_EQ(Report(), before);
    EXPECT_EQ(Report("OTHER").size(), 9u);
}

}  // namespace
}  // namespace cb::db
