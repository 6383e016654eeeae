// The reconciliation routines and the book views on a small company with two bank accounts:
// the movements the init keeps as vouchers are added, changed, unapproved and voided (ticks
// kept), matches balanced to the last place or refused, a match against a tick given behind
// the window's check, a failure in the middle of a match, reversals of another account's or a
// confirmed match, and the bank-date writer's refusals.
#include "platform/db/reconciliation_routines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/db/routines.h"
#include "platform/schema/schema.h"
#include "temp_database.h"

namespace cb::db {
namespace {

// Bank 1103 takes receipts (BR) and disbursements (BD, kind "4"); bank 1104 its own receipts.
// Periods 313 (January 2026) to 315 (March).
constexpr const char* kCompany = R"sql(
INSERT INTO GLCOA (COAID, Code, LongDesc, CurrencyID, EntityID) VALUES
  (1103, '1103.01', 'Bank BCA', 'IDR', 'E01'), (1104, '1104.01', 'Bank Mandiri', 'IDR', 'E01');
INSERT INTO CACASHACCOUNTS (COAID, No_, CB_, Code) VALUES (1103, 1, 2, '1103.01'), (1104, 2, 2, '1104.01');
INSERT INTO CATRTYPE (TrType, COAID, DocType) VALUES ('BR', 1103, '3'), ('BD', 1103, '4'), ('BR2', 1104, '3');
INSERT INTO QYPERIOD (PeriodID, Description, StartDate, EndDate) VALUES
  (313, 'January', '2026-01-01', '2026-01-31'), (314, 'February', '2026-02-01', '2026-02-28'),
  (315, 'March', '2026-03-01', '2026-03-31');
)sql";

class Reconciliation : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterReconciliationRoutines();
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
    // An approved voucher of one line: DC "C" for money in on a receipt, "D" out.
    void Voucher(int sys, const std::string& number, const std::string& type, int period,
                 const std::string& date, const std::string& dc, const std::string& amount,
                 int approved = 1) {
        Exec(
            "INSERT INTO CATRHDR (SiteID, CATRSys, TrNo, ManualRef, TrDate, TrType, PeriodID, "
            "EntityID, Approved, Void_, Reconciled, OrgTRNo) VALUES ('JKT', " +
            std::to_string(sys) + ", '" + number + "', 'M-" + number + "', '" + date + "', '" +
            type + "', " + std::to_string(period) + ", 'E01', " + std::to_string(approved) +
            ", 0, 0, '')");
        Exec(
            "INSERT INTO CATRDTL (SiteID, CATRSys, CA_DetSys, COAID, DC, Amount, AmountCA, "
            "Amount1, Amount2) VALUES ('JKT', " +
            std::to_string(sys) + ", 1, 5001, '" + dc + "', " + amount + ", " + amount + ", " +
            amount + ", 0)");
    }
    void Line(int sys, const std::string& date, int receipt, const std::string& amount,
              int bank = 1103) {
        Exec(
            "INSERT INTO CA_BANKSTATEMENT (Sys, BankID, BankType, BankDate, Remark1, Remark2, "
            "AmountDb, AmountCr, FMatch, AccountCode) VALUES (" +
            std::to_string(sys) + ", " + std::to_string(bank) + ", " + std::to_string(receipt) +
            ", '" + date + "', 'line', '', " + (receipt == 1 ? amount : "0") + ", " +
            (receipt == 1 ? "0" : amount) + ", 0, '')");
    }
    Status Run(const std::string& sql) { return RunOriginalSql(*db_, sql, nullptr); }
    void Ok(const std::string& sql) {
        Status s = Run(sql);
        ASSERT_TRUE(s.ok()) << sql << ": " << s.message;
    }
    // The rows of a query, each as its values' texts joined by "|".
    std::vector<std::string> Query(const std::string& sql) {
        Rows rows;
        Status s = db_->Query(sql, {}, rows);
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
    std::vector<std::string> Movements() {
        return Query(
            "SELECT TrNo, PeriodID, Debit, Credit, FMatch, Reconcile, coalesce(CAST(BankDate AS "
            "TEXT), ''), "
            "ChkNo FROM CA_BANKBALANCE ORDER BY TrNo");
    }
    // Every movement row held, with the columns an init or a match may change.
    std::vector<std::string> HeldRows() {
        return Query(
            "SELECT COAID, TrNo, PeriodID, CAST(TrDate AS TEXT), Debit, Credit, FMatch, Reconcile,"
            " coalesce(CAST(BankDate AS TEXT), ''), ChkNo, HdrRemarks, ManualRef FROM "
            "CA_BANKBALANCE ORDER BY TrNo");
    }
    // The init of both kept bank accounts for the period, as their workspaces open it.
    void OpenBothAccounts() {
        Ok("NoResultCall DBA.CA_ReconciliationInit(1103, 314)");
        Ok("NoResultCall DBA.CA_ReconciliationInit(1104, 314)");
    }
    // What a match or a reversal may touch, as one text to compare before and after.
    std::vector<std::string> Everything() {
        auto a = Query("SELECT Sys, FMatch, Remark2 FROM CA_BANKSTATEMENT ORDER BY Sys");
        auto b = Query(
            "SELECT TrNo, FMatch, HdrRemarks, Reconcile, coalesce(CAST(BankDate AS TEXT), '') FROM "
            "CA_BANKBALANCE ORDER BY TrNo");
        auto c = Query(
            "SELECT TrNo, Reconciled, coalesce(CAST(BankDate AS TEXT), '') FROM CATRHDR ORDER BY "
            "TrNo");
        a.insert(a.end(), b.begin(), b.end());
        a.insert(a.end(), c.begin(), c.end());
        return a;
    }

    testing::TempDatabase temp_;
    std::unique_ptr<Connection> db_;
};

TEST(MatchIdentifier, IsFixedWidthSoTheGreatestIsTheLatest) {
    EXPECT_EQ(MatchIdentifier(1), "M000000001");
    EXPECT_EQ(MatchIdentifier(1234567890), "M1234567890");
    EXPECT_LT(MatchIdentifier(9), MatchIdentifier(10));
}

TEST_F(Reconciliation, BookDetailTakesTheCashSideOfEachLineAsPosted) {
    Voucher(1, "BR-1", "BR", 314, "2026-02-03", "C", "100");    // receipt: in
    Voucher(2, "BD-1", "BD", 314, "2026-02-04", "D", "40.25");  // disbursement: out
    Voucher(3, "BR-2", "BR", 314, "2026-02-05", "C", "-5.5");   // a negative receipt: out
    Voucher(4, "BR-3", "BR", 313, "2026-01-10", "C", "10", 0);  // unapproved: in the book
    Voucher(5, ":5", "BR", 314, "2026-02-06", "C", "1");        // temporary number: not
    Voucher(6, "BR-V", "BR", 314, "2026-02-06", "C", "7");      // void: not
    Exec("UPDATE CATRHDR SET Approved = 0 WHERE CATRSys = 6");
    Exec("UPDATE CATRHDR SET Void_ = 1 WHERE CATRSys = 6");
    EXPECT_EQ(Query("SELECT TrNo, COAID, PeriodID, Debit, Credit, Approved FROM VCA_BOOKDETAIL "
                    "ORDER BY TrNo"),
              (std::vector<std::string>{"BD-1|1103|314|0|40.25|1", "BR-1|1103|314|100|0|1",
                                        "BR-2|1103|314|0|5.5|1", "BR-3|1103|313|10|0|0"}));
    // The book: from the first period with a movement, with the periods without any; the
    // beginning of a period is what came before it, the ending exact.
    EXPECT_EQ(Query("SELECT COAID, PeriodID, EntityID, Code, Beginning, Debit, Credit, Ending "
                    "FROM VCA_BOOKHEADER ORDER BY COAID, PeriodID"),
              (std::vector<std::string>{"1103|313|E01|1103.01|0|10|0|10",
                                        "1103|314|E01|1103.01|10|100|45.75|64.25",
                                        "1103|315|E01|1103.01|64.25|0|0|64.25"}));
}

TEST_F(Reconciliation, InitFollowsTheVouchersAndKeepsTicks) {
    Voucher(1, "BR-1", "BR", 314, "2026-02-03", "C", "100");
    Voucher(2, "BD-1", "BD", 314, "2026-02-04", "D", "40");
    Voucher(3, "BR-2", "BR", 313, "2026-01-04", "C", "15");
    Voucher(4, "BR-U", "BR", 314, "2026-02-05", "C", "9", 0);  // unapproved: left out
    Voucher(5, "BR-L", "BR", 315, "2026-03-02", "C", "8");     // after the period: left out
    Voucher(6, "BR-O", "BR2", 314, "2026-02-02", "C", "11");   // the other bank
    Exec(
        "INSERT INTO CACHECKDTL (SiteID, CATRSys, CA_DetSys, ChkNo, Amount) VALUES "
        "('JKT', 2, 1, 'K2', 20), ('JKT', 2, 1, 'K1', 20)");
    Ok("NoResultCall DBA.CA_ReconciliationInit(1103, 314)");
    EXPECT_EQ(Movements(),
              (std::vector<std::string>{"BD-1|314|0|40|0|0||K1, K2", "BR-1|314|100|0|0|0||",
                                        "BR-2|313|15|0|0|0||"}));
    // A tick, then the vouchers change: one added, one changed, one unapproved, one voided,
    // one given a bank date on its header.
    Exec("UPDATE CA_BANKBALANCE SET FMatch = 1 WHERE TrNo = 'BR-1'");
    Exec("UPDATE CA_BANKBALANCE SET FMatch = 1 WHERE TrNo = 'BR-2'");
    Exec("UPDATE CATRHDR SET Approved = 1 WHERE TrNo = 'BR-U'");
    Exec("UPDATE CATRDTL SET Amount = 120, AmountCA = 120, Amount1 = 120 WHERE CATRSys = 1");
    Exec("UPDATE CATRHDR SET Approved = 0 WHERE TrNo = 'BD-1'");
    Exec("UPDATE CATRHDR SET Approved = 0 WHERE TrNo = 'BR-2'");
    Exec("UPDATE CATRHDR SET Void_ = 1 WHERE TrNo = 'BR-2'");
    Ok("NoResultCall DBA.CA_ReconciliationInit(1103, 314)");
    EXPECT_EQ(Movements(),
              (std::vector<std::string>{"BR-1|314|120|0|1|0||", "BR-U|314|9|0|0|0||"}));
    // A later period brings its movements; an earlier one removes none of them.
    Ok("NoResultCall DBA.CA_ReconciliationInit(1103, 315)");
    Ok("NoResultCall DBA.CA_ReconciliationInit(1103, 314)");
    EXPECT_EQ(Movements().size(), 3u);
    EXPECT_EQ(Query("SELECT count(*) FROM CA_BANKBALANCE WHERE COAID = 1104"),
              (std::vector<std::string>{"0"}));
    Status s = Run("NoResultCall DBA.CA_ReconciliationInit(1103, '')");
    EXPECT_FALSE(s.ok());
}

// A later init reads only the vouchers the database noted as changed: each way a voucher can
// change between two openings must be noted, or the rows go stale. Each case changes the
// vouchers of both banks' kept rows, opens both again, and must give what a first init (which
// reads every voucher) gives on the same vouchers.
TEST_F(Reconciliation, ALaterInitSeesEveryKindOfChange) {
    Voucher(1, "BR-1", "BR", 314, "2026-02-03", "C", "100");
    Voucher(2, "BD-1", "BD", 314, "2026-02-04", "D", "40");
    Voucher(3, "BR-2", "BR", 313, "2026-01-04", "C", "15");
    Voucher(4, "BR-U", "BR", 314, "2026-02-05", "C", "9", 0);
    Voucher(5, "BR-O", "BR2", 314, "2026-02-02", "C", "11");
    Voucher(6, "BR-L", "BR", 315, "2026-03-02", "C", "8");
    Exec(
        "INSERT INTO CACHECKDTL (SiteID, CATRSys, CA_DetSys, ChkNo, Amount) VALUES "
        "('JKT', 2, 1, 'K1', 20)");
    OpenBothAccounts();
    ASSERT_EQ(Query("SELECT COAID FROM CA_BANKKEPT ORDER BY COAID"),
              (std::vector<std::string>{"1103", "1104"}));
    struct Case {
        const char* name;
        std::string change;
        bool shows = true;  // false: the rows as a first init gives them stay as they were
    };
    const std::vector<Case> cases = {
        {"a line's amount",
         "UPDATE CATRDTL SET Amount = 120, AmountCA = 120, Amount1 = 120 WHERE "
         "CATRSys = 1"},
        {"a line's side", "UPDATE CATRDTL SET DC = 'D' WHERE CATRSys = 1"},
        {"a line added",
         "INSERT INTO CATRDTL (SiteID, CATRSys, CA_DetSys, COAID, DC, Amount, "
         "AmountCA, Amount1, Amount2) VALUES ('JKT', 1, 2, 5001, 'C', 5, 5, 5, 0)"},
        {"a line removed", "DELETE FROM CATRDTL WHERE CATRSys = 1 AND CA_DetSys = 2"},
        {"a header unapproved", "UPDATE CATRHDR SET Approved = 0 WHERE CATRSys = 2"},
        {"a header approved", "UPDATE CATRHDR SET Approved = 1 WHERE CATRSys IN (2, 4)"},
        {"a header voided",
         "UPDATE CATRHDR SET Approved = 0 WHERE CATRSys = 3; "
         "UPDATE CATRHDR SET Void_ = 1 WHERE CATRSys = 3"},
        {"a header's date, number and reference",
         "UPDATE CATRHDR SET TrDate = '2026-02-07', TrNo = 'BR-1A', ManualRef = 'X' WHERE "
         "CATRSys = 1"},
        {"a header's bank date",
         "UPDATE CATRHDR SET BankDate = '2026-02-09', Reconciled = 1 WHERE "
         "CATRSys = 4"},
        // What a match does: the movement first, then its header to the same date and flag.
        {"a movement's bank date, then its header's to the same",
         "UPDATE CA_BANKBALANCE SET BankDate = '2026-02-11', Reconcile = 1 WHERE TrNo = 'BR-U';"
         " UPDATE CATRHDR SET BankDate = '2026-02-11', Reconciled = 1 WHERE CATRSys = 4"},
        {"a header's bank date to its movement's, with its reference",
         "UPDATE CA_BANKBALANCE SET BankDate = NULL, Reconcile = 0 WHERE TrNo = 'BR-U';"
         " UPDATE CATRHDR SET BankDate = NULL, Reconciled = 0, ManualRef = 'Y' WHERE CATRSys = 4"},
        {"a header's flag alone, its movement's date kept",
         "UPDATE CA_BANKBALANCE SET BankDate = '2026-02-11', Reconcile = 1 WHERE TrNo = 'BR-U';"
         " UPDATE CATRHDR SET BankDate = '2026-02-11', Reconciled = 0 WHERE CATRSys = 4"},
        {"a check added",
         "INSERT INTO CACHECKDTL (SiteID, CATRSys, CA_DetSys, ChkNo, Amount) "
         "VALUES ('JKT', 2, 1, 'K0', 20)"},
        {"a check renumbered", "UPDATE CACHECKDTL SET ChkNo = 'K9' WHERE ChkNo = 'K1'"},
        {"a header's type, to the other bank",
         "UPDATE CATRHDR SET TrType = 'BR2' WHERE CATRSys = 1"},
        {"a type's account, to the other bank",
         "UPDATE CATRTYPE SET COAID = 1104 WHERE TrType = "
         "'BD'"},
        {"a type's account, back", "UPDATE CATRTYPE SET COAID = 1103 WHERE TrType = 'BD'"},
        {"a header moved to a later period", "UPDATE CATRHDR SET PeriodID = 315 WHERE CATRSys = 4",
         false},
        {"a voucher of a later period added",
         "INSERT INTO CATRHDR (SiteID, CATRSys, TrNo, ManualRef, TrDate, TrType, PeriodID, "
         "EntityID, Approved, Void_, Reconciled, OrgTRNo) VALUES ('JKT', 7, 'BR-M', '', "
         "'2026-03-05', 'BR', 315, 'E01', 1, 0, 0, '')",
         false},
        {"a header removed",
         "DELETE FROM CATRDTL WHERE CATRSys = 5; DELETE FROM CATRHDR WHERE "
         "CATRSys = 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = HeldRows();
        Exec(c.change);
        OpenBothAccounts();
        const auto later = HeldRows();
        if (c.shows) {
            EXPECT_NE(later, before);
        }
        EXPECT_EQ(Query("SELECT count(*) FROM CA_BANKCHANGE WHERE COAID = 1104"),
                  (std::vector<std::string>{"0"}));
        // What a first init gives.
        Exec("DELETE FROM CA_BANKKEPT");
        OpenBothAccounts();
        EXPECT_EQ(HeldRows(), later);
    }
    // The later period's init brings in what its vouchers are now.
    Ok("NoResultCall DBA.CA_ReconciliationInit(1103, 315)");
    EXPECT_EQ(Query("SELECT TrNo, PeriodID FROM CA_BANKBALANCE WHERE PeriodID = 315 ORDER BY TrNo"),
              (std::vector<std::string>{"BR-L|315", "BR-M|315", "BR-U|315"}));
    EXPECT_EQ(Query("SELECT count(*) FROM CA_BANKCHANGE"), (std::vector<std::string>{"0"}));
}

// A first init writes its rows many to a statement: every one arrives as the view gives it.
TEST_F(Reconciliation, AFirstInitWritesEveryMovementOfALargeAccount) {
    std::string headers, lines;
    for (int i = 1; i <= 221; ++i) {  // 200 + 20 + 1
        const std::string n = std::to_string(i);
        headers += std::string(headers.empty() ? "" : ", ") + "('JKT', " + n + ", 'BR-" + n +
                   "', '', '2026-02-03', '" + (i % 3 == 0 ? "BD" : "BR") +
                   "', 314, 'E01', 1, 0, 0, '')";
        lines += std::string(lines.empty() ? "" : ", ") + "('JKT', " + n + ", 1, 5001, '" +
                 (i % 3 == 0 ? "D" : "C") + "', " + n + ".5, " + n + ".5, " + n + ".5, 0)";
    }
    Exec(
        "INSERT INTO CATRHDR (SiteID, CATRSys, TrNo, ManualRef, TrDate, TrType, PeriodID, "
        "EntityID, Approved, Void_, Reconciled, OrgTRNo) VALUES " +
        headers);
    Exec(
        "INSERT INTO CATRDTL (SiteID, CATRSys, CA_DetSys, COAID, DC, Amount, AmountCA, Amount1, "
        "Amount2) VALUES " +
        lines);
    Ok("NoResultCall DBA.CA_ReconciliationInit(1103, 314)");
    const char* wanted =
        "SELECT SiteID, Sys, EntityID, PeriodID, TrNo, Debit, Credit FROM %s ORDER BY Sys";
    char view[200], held[200];
    std::snprintf(view, sizeof view, wanted, "VCA_BOOKDETAIL");
    std::snprintf(held, sizeof held, wanted, "CA_BANKBALANCE");
    EXPECT_EQ(Query(held).size(), 221u);
    EXPECT_EQ(Query(held), Query(view));
}

// A tick stays through a change; a matched row stays as its match made it until the match is
// reversed, and the next init then brings it up to date.
TEST_F(Reconciliation, ALaterInitKeepsTicksAndCatchesUpAfterAReversal) {
    Voucher(1, "BR-1", "BR", 314, "2026-02-03", "C", "100");
    Voucher(2, "BR-2", "BR", 314, "2026-02-04", "C", "40");
    Ok("NoResultCall DBA.CA_ReconciliationInit(1103, 314)");
    Line(1, "2026-02-10", 1, "40");
    Exec("UPDATE CA_BANKBALANCE SET FMatch = 1 WHERE TrNo = 'BR-2'");
    Exec("UPDATE CA_BANKSTATEMENT SET FMatch = 1");
    Ok("NoResultCall DBA.CA_ReconcileMatch(1103, 314)");
    Exec("UPDATE CA_BANKBALANCE SET FMatch = 1 WHERE TrNo = 'BR-1'");
    Exec("UPDATE CATRDTL SET Amount = 120, AmountCA = 120, Amount1 = 120 WHERE CATRSys = 1");
    Exec("UPDATE CATRDTL SET Amount = 45, AmountCA = 45, Amount1 = 45 WHERE CATRSys = 2");
    Ok("NoResultCall DBA.CA_ReconciliationInit(1103, 314)");
    EXPECT_EQ(Query("SELECT TrNo, Debit, FMatch, HdrRemarks FROM CA_BANKBALANCE ORDER BY TrNo"),
              (std::vector<std::string>{"BR-1|120|1|", "BR-2|40|2|M000000001"}));
    Ok("NoResultCall DBA.CA_ReconcileReverse(1103, 'M000000001')");
    Ok("NoResultCall DBA.CA_ReconciliationInit(1103, 314)");
    EXPECT_EQ(Query("SELECT TrNo, Debit, FMatch, HdrRemarks FROM CA_BANKBALANCE ORDER BY TrNo"),
              (std::vector<std::string>{"BR-1|120|1|", "BR-2|45|0|"}));
}

class ReconcileMatch : public Reconciliation {
  protected:
    void SetUp() override {
        Reconciliation::SetUp();
        Voucher(1, "BR-1", "BR", 314, "2026-02-03", "C", "100");
        Voucher(2, "BD-1", "BD", 314, "2026-02-04", "D", "40");
        Voucher(3, "BR-2", "BR", 314, "2026-02-05", "C", "25");
        Voucher(4, "BR-O", "BR2", 314, "2026-02-05", "C", "25");
        Ok("NoResultCall DBA.CA_ReconciliationInit(1103, 314)");
        Ok("NoResultCall DBA.CA_ReconciliationInit(1104, 314)");
        Line(1, "2026-02-10", 1, "100");
        Line(2, "2026-02-12", 0, "40");
        Line(3, "2026-02-14", 1, "25");
        Line(4, "2026-02-14", 1, "25", 1104);
    }
    void Tick(const std::string& lines, const std::string& numbers) {
        Exec("UPDATE CA_BANKSTATEMENT SET FMatch = 1 WHERE Sys IN (" + lines + ")");
        Exec("UPDATE CA_BANKBALANCE SET FMatch = 1 WHERE TrNo IN (" + numbers + ")");
    }
};

TEST_F(ReconcileMatch, ABalancedMatchReconcilesBothSidesAndTheVouchers) {
    Tick("1, 2", "'BR-1', 'BD-1'");
    Ok("NoResultCall DBA.CA_ReconcileMatch(1103, 314)");
    EXPECT_EQ(Query("SELECT Sys, FMatch, Remark2 FROM CA_BANKSTATEMENT WHERE FMatch > 0 ORDER BY "
                    "Sys"),
              (std::vector<std::string>{"1|2|M000000001", "2|2|M000000001"}));
    EXPECT_EQ(Query("SELECT TrNo, FMatch, HdrRemarks, Reconcile, BankDate FROM CA_BANKBALANCE "
                    "WHERE FMatch > 0 ORDER BY TrNo"),
              (std::vector<std::string>{"BD-1|2|M000000001|1|2026-02-12",
                                        "BR-1|2|M000000001|1|2026-02-12"}));
    EXPECT_EQ(Query("SELECT TrNo, Reconciled, BankDate FROM CATRHDR WHERE Reconciled = 1 ORDER "
                    "BY TrNo"),
              (std::vector<std::string>{"BD-1|1|2026-02-12", "BR-1|1|2026-02-12"}));
    // The next match takes the next identifier; lines dated before the period give its first
    // day, a match without lines its last day.
    Exec("UPDATE CA_BANKSTATEMENT SET BankDate = '2026-01-20' WHERE Sys = 3");
    Tick("3", "'BR-2'");
    Ok("NoResultCall DBA.CA_ReconcileMatch(1103, 314)");
    EXPECT_EQ(Query("SELECT HdrRemarks, BankDate FROM CA_BANKBALANCE WHERE TrNo = 'BR-2'"),
              (std::vector<std::string>{"M000000002|2026-02-01"}));
    Exec("UPDATE CA_BANKBALANCE SET FMatch = 1 WHERE TrNo = 'BR-O'");
    Exec("UPDATE CATRDTL SET Amount = 0, AmountCA = 0, Amount1 = 0 WHERE CATRSys = 4");
    Exec("UPDATE CA_BANKBALANCE SET Debit = 0 WHERE TrNo = 'BR-O'");
    Ok("NoResultCall DBA.CA_ReconcileMatch(1104, 314)");
    EXPECT_EQ(Query("SELECT HdrRemarks, BankDate FROM CA_BANKBALANCE WHERE TrNo = 'BR-O'"),
              (std::vector<std::string>{"M000000003|2026-02-28"}));
    // Nothing ticked: nothing matched.
    const auto before = Everything();
    Ok("NoResultCall DBA.CA_ReconcileMatch(1103, 314)");
    EXPECT_EQ(Everything(), before);
}

// Match writes each side in one statement: a voucher of several lines and checks is written
// once, rows of another account (ticked too) and untick rows are left, and the vouchers' bank
// dates leave no change notes, since their movements hold the same; the next init still agrees
// with a first one, and so after the reversal, which notes its rows again.
TEST_F(ReconcileMatch, AMatchTouchesItsOwnRowsOnlyAndLeavesTheInitNothingToRead) {
    Exec(
        "INSERT INTO CATRDTL (SiteID, CATRSys, CA_DetSys, COAID, DC, Amount, AmountCA, Amount1, "
        "Amount2) VALUES ('JKT', 1, 2, 5001, 'C', 10, 10, 10, 0)");
    Exec(
        "INSERT INTO CACHECKDTL (SiteID, CATRSys, CA_DetSys, ChkNo, Amount) VALUES "
        "('JKT', 1, 1, 'K1', 60), ('JKT', 1, 2, 'K2', 50)");
    Exec("UPDATE CA_BANKSTATEMENT SET AmountDb = 110 WHERE Sys = 1");
    Ok("NoResultCall DBA.CA_ReconciliationInit(1103, 314)");
    Tick("1, 2, 4", "'BR-1', 'BD-1', 'BR-O'");
    ASSERT_EQ(Query("SELECT count(*) FROM CA_BANKCHANGE"), (std::vector<std::string>{"0"}));
    const auto other = [this] {
        auto a = Query("SELECT Sys, FMatch, Remark2 FROM CA_BANKSTATEMENT WHERE Sys IN (3, 4)");
        auto b = Query(
            "SELECT b.TrNo, b.FMatch, b.HdrRemarks, b.Reconcile, coalesce(CAST(b.BankDate AS "
            "TEXT), ''), h.Reconciled, coalesce(CAST(h.BankDate AS TEXT), '') FROM CA_BANKBALANCE"
            " b JOIN CATRHDR h ON h.SiteID = b.SiteID AND h.CATRSys = b.Sys WHERE b.TrNo IN "
            "('BR-2', 'BR-O') ORDER BY b.TrNo");
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const auto untouched = other();
    const auto held = [this] {
        return Query(
            "SELECT COAID, TrNo, PeriodID, CAST(TrDate AS TEXT), Debit, Credit, FMatch, Reconcile,"
            " coalesce(CAST(BankDate AS TEXT), ''), ChkNo, HdrRemarks FROM CA_BANKBALANCE ORDER BY"
            " TrNo");
    };
    const auto first_init = [this] {
        Exec("DELETE FROM CA_BANKKEPT");
        Ok("NoResultCall DBA.CA_ReconciliationInit(1103, 314)");
        Ok("NoResultCall DBA.CA_ReconciliationInit(1104, 314)");
    };

    Ok("NoResultCall DBA.CA_ReconcileMatch(1103, 314)");
    EXPECT_EQ(Query("SELECT TrNo, Debit, Credit, ChkNo, FMatch, HdrRemarks, Reconcile, BankDate "
                    "FROM CA_BANKBALANCE WHERE FMatch = 2 ORDER BY TrNo"),
              (std::vector<std::string>{"BD-1|0|40||2|M000000001|1|2026-02-12",
                                        "BR-1|110|0|K1, K2|2|M000000001|1|2026-02-12"}));
    EXPECT_EQ(Query("SELECT TrNo, Reconciled, BankDate FROM CATRHDR WHERE CATRSys IN (1, 2) ORDER "
                    "BY TrNo"),
              (std::vector<std::string>{"BD-1|1|2026-02-12", "BR-1|1|2026-02-12"}));
    EXPECT_EQ(other(), untouched);
    EXPECT_EQ(Query("SELECT count(*) FROM CA_BANKCHANGE"), (std::vector<std::string>{"0"}));
    auto matched = held();
    Ok("NoResultCall DBA.CA_ReconciliationInit(1103, 314)");
    EXPECT_EQ(held(), matched);
    first_init();
    EXPECT_EQ(held(), matched);

    // While matched, BR-1's amount changes and its header loses its bank date behind the
    // routines' back; BD-1's amount changes: the inits leave both rows as the match holds them,
    // and keep both vouchers' notes for the init after a reversal.
    Exec(
        "UPDATE CATRDTL SET Amount = 70, AmountCA = 70, Amount1 = 70 WHERE CATRSys = 1 AND "
        "CA_DetSys = 1");
    Exec("UPDATE CATRDTL SET Amount = 45, AmountCA = 45, Amount1 = 45 WHERE CATRSys = 2");
    Exec("UPDATE CATRHDR SET BankDate = NULL, Reconciled = 0 WHERE CATRSys = 1");
    const std::vector<std::string> noted{"1103|1", "1103|2"};
    for (int init = 1; init <= 2; ++init) {
        Ok("NoResultCall DBA.CA_ReconciliationInit(1103, 314)");
        EXPECT_EQ(held(), matched);
        EXPECT_EQ(Query("SELECT COAID, Sys FROM CA_BANKCHANGE ORDER BY Sys"), noted);
    }

    // Reversed: both rows brought up to date by the next init, as a first init gives them; the
    // other account's tick stays. The reversal adds no note of its own.
    Ok("NoResultCall DBA.CA_ReconcileReverse(1103, 'M000000001')");
    EXPECT_EQ(Query("SELECT COAID, Sys FROM CA_BANKCHANGE ORDER BY Sys"), noted);
    EXPECT_EQ(Query("SELECT count(*) FROM CA_BANKBALANCE WHERE FMatch > 0 OR Reconcile <> 0 OR "
                    "HdrRemarks <> '' OR BankDate IS NOT NULL"),
              (std::vector<std::string>{"1"}));  // BR-O, ticked on the other account
    EXPECT_EQ(Query("SELECT count(*) FROM CATRHDR WHERE Reconciled <> 0 OR BankDate IS NOT NULL"),
              (std::vector<std::string>{"0"}));
    EXPECT_EQ(other(), untouched);
    Ok("NoResultCall DBA.CA_ReconciliationInit(1103, 314)");
    const auto reversed = held();
    EXPECT_EQ(Query("SELECT TrNo, Debit, Credit FROM CA_BANKBALANCE WHERE TrNo IN ('BR-1', "
                    "'BD-1') ORDER BY TrNo"),
              (std::vector<std::string>{"BD-1|0|45", "BR-1|80|0"}));
    first_init();
    EXPECT_EQ(held(), reversed);
    Exec("UPDATE CA_BANKSTATEMENT SET AmountDb = 80 WHERE Sys = 1");
    Exec("UPDATE CA_BANKSTATEMENT SET AmountCr = 45 WHERE Sys = 2");
    Tick("1, 2", "'BR-1', 'BD-1'");
    Ok("NoResultCall DBA.CA_ReconcileMatch(1103, 314)");
    Ok("NoResultCall DBA.CA_ReconcileConfirm(1103)");
    EXPECT_EQ(Query("SELECT TrNo, FMatch, HdrRemarks FROM CA_BANKBALANCE WHERE FMatch >= 2 ORDER "
                    "BY TrNo"),
              (std::vector<std::string>{"BD-1|3|M000000001", "BR-1|3|M000000001"}));
    EXPECT_EQ(Query("SELECT Sys, FMatch FROM CA_BANKSTATEMENT ORDER BY Sys"),
              (std::vector<std::string>{"1|3", "2|3", "3|0", "4|1"}));
    EXPECT_EQ(other(), untouched);
}

// What happens to a voucher while a match holds its row, then the reversal: the reversal notes
// nothing itself, the inits meanwhile keep the notes of the vouchers written, and the init
// after the reversal gives what a first init gives. A voucher written after a reversal is
// noted as any other.
TEST_F(ReconcileMatch, TheInitAfterAReversalAgreesWithAFirstInit) {
    struct Case {
        const char* name;
        std::string while_matched;       // "" = nothing; @ stands for the voucher's number
        std::vector<std::string> noted;  // "account|voucher" as the reversal leaves the notes
    };
    const std::vector<Case> cases = {
        {"nothing", "", {}},
        {"a line's amount",
         "UPDATE CATRDTL SET Amount = 90, AmountCA = 90, Amount1 = 90 WHERE CATRSys = @",
         {"1103|@"}},
        {"a check added",
         "INSERT INTO CACHECKDTL (SiteID, CATRSys, CA_DetSys, ChkNo, Amount) VALUES ('JKT', @, 1, "
         "'K7', 5)",
         {"1103|@"}},
        {"the header's bank date cleared",
         "UPDATE CATRHDR SET BankDate = NULL, Reconciled = 0 WHERE CATRSys = @",
         {"1103|@"}},
        {"the header's reference and date",
         "UPDATE CATRHDR SET ManualRef = 'R', TrDate = '2026-02-20' WHERE CATRSys = @",
         {"1103|@"}},
        {"unapproved", "UPDATE CATRHDR SET Approved = 0 WHERE CATRSys = @", {"1103|@"}},
        {"moved to the other bank",
         "UPDATE CATRHDR SET TrType = 'BR2' WHERE CATRSys = @",
         {"1103|@", "1104|@"}},
        {"removed",
         "DELETE FROM CATRDTL WHERE CATRSys = @; DELETE FROM CATRHDR WHERE CATRSys = @",
         {"1103|@"}},
    };
    const auto with = [](std::string text, int sys) {
        for (std::size_t at; (at = text.find('@')) != std::string::npos;)
            text.replace(at, 1, std::to_string(sys));
        return text;
    };
    const auto notes = [this] {
        return Query("SELECT COAID, Sys FROM CA_BANKCHANGE ORDER BY Sys, COAID");
    };
    // One voucher and one statement line of its amount per case.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const int sys = 11 + static_cast<int>(i);
        const std::string amount = std::to_string(sys);
        Voucher(sys, "BR-" + amount, "BR", 314, "2026-02-06", "C", amount);
        Line(sys, "2026-02-15", 1, amount);
    }
    OpenBothAccounts();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const int sys = 11 + static_cast<int>(i);
        Tick(std::to_string(sys), "'BR-" + std::to_string(sys) + "'");
        Ok("NoResultCall DBA.CA_ReconcileMatch(1103, 314)");
        // Every earlier match is reversed: the identifier is the first again.
        const std::string id = MatchIdentifier(1);
        ASSERT_EQ(Query("SELECT Sys FROM CA_BANKBALANCE WHERE HdrRemarks = '" + id + "'"),
                  (std::vector<std::string>{std::to_string(sys)}));
        ASSERT_EQ(notes(), (std::vector<std::string>{}));
        const auto matched = HeldRows();
        if (!c.while_matched.empty()) Exec(with(c.while_matched, sys));
        OpenBothAccounts();
        EXPECT_EQ(HeldRows(), matched);
        Ok("NoResultCall DBA.CA_ReconcileReverse(1103, '" + id + "')");
        std::vector<std::string> noted;
        for (const std::string& n : c.noted) noted.push_back(with(n, sys));
        EXPECT_EQ(notes(), noted);
        EXPECT_EQ(Query("SELECT count(*) FROM CATRHDR WHERE CATRSys = " + std::to_string(sys) +
                        " AND (BankDate IS NOT NULL OR Reconciled <> 0)"),
                  (std::vector<std::string>{"0"}));
        OpenBothAccounts();
        EXPECT_EQ(notes(), (std::vector<std::string>{}));
        const auto reversed = HeldRows();
        Exec("DELETE FROM CA_BANKKEPT");
        OpenBothAccounts();
        EXPECT_EQ(HeldRows(), reversed);
    }
    // The first case's voucher, written after its reversal: noted, and brought up to date.
    Exec("UPDATE CATRDTL SET Amount = 7, AmountCA = 7, Amount1 = 7 WHERE CATRSys = 11");
    EXPECT_EQ(notes(), (std::vector<std::string>{"1103|11"}));
    OpenBothAccounts();
    EXPECT_EQ(Query("SELECT Debit FROM CA_BANKBALANCE WHERE Sys = 11"),
              (std::vector<std::string>{"7"}));
    const auto written = HeldRows();
    Exec("DELETE FROM CA_BANKKEPT");
    OpenBothAccounts();
    EXPECT_EQ(HeldRows(), written);
}

// On the server the voucher header keeps room on its pages for the bank dates a match writes:
// a database made before gets the setting at its next start, a later start leaves it, and a
// match over rows written before and after the setting reconciles them all.
TEST_F(ReconcileMatch, TheHeadersStorageLeavesRoomOnTheServer) {
    if (db_->engine() != Engine::Postgres) GTEST_SKIP() << "SQLite rewrites a row in place";
    const std::string options =
        "SELECT coalesce(array_to_string(reloptions, ','), '') FROM pg_class WHERE oid = "
        "to_regclass('catrhdr')";
    const std::vector<std::string> in_force{"fillfactor=" + std::to_string(kHeaderFillFactor)};
    EXPECT_EQ(Query(options), in_force);
    Exec("ALTER TABLE CATRHDR RESET (fillfactor)");
    ASSERT_EQ(Query(options), (std::vector<std::string>{""}));
    Voucher(5, "BR-5", "BR", 314, "2026-02-06", "C", "5");  // written under the old storage
    for (int start = 1; start <= 2; ++start) {
        Status s = CreateSchema(*db_);
        ASSERT_TRUE(s.ok()) << s.message;
        EXPECT_EQ(Query(options), in_force);
    }
    Voucher(6, "BR-6", "BR", 314, "2026-02-06", "C", "6");
    Ok("NoResultCall DBA.CA_ReconciliationInit(1103, 314)");
    Line(5, "2026-02-16", 1, "11");
    Tick("5", "'BR-5', 'BR-6'");
    Ok("NoResultCall DBA.CA_ReconcileMatch(1103, 314)");
    EXPECT_EQ(Query("SELECT TrNo, Reconciled, BankDate FROM CATRHDR WHERE CATRSys IN (5, 6) ORDER "
                    "BY TrNo"),
              (std::vector<std::string>{"BR-5|1|2026-02-16", "BR-6|1|2026-02-16"}));
    Ok("NoResultCall DBA.CA_ReconcileReverse(1103, 'M000000001')");
    EXPECT_EQ(Query("SELECT count(*) FROM CATRHDR WHERE Reconciled <> 0 OR BankDate IS NOT NULL"),
              (std::vector<std::string>{"0"}));
}

// A database of an earlier version still has the summary's indexes: its next start drops
// them, a second start finds nothing to do, and a match and its reversal work as before. The
// indexes the lists, the match and the unmatch window read by stay.
TEST_F(ReconcileMatch, TheSummarysFormerIndexesAreDroppedAtTheNextStart) {
    const bool pg = db_->engine() == Engine::Postgres;
    // The server keeps the names in lower case.
    const std::string indexes =
        pg ? "SELECT lower(indexname) FROM pg_indexes WHERE schemaname = current_schema() AND "
             "tablename IN ('ca_bankbalance', 'ca_bankstatement') ORDER BY 1"
           : "SELECT lower(name) FROM sqlite_master WHERE type = 'index' AND tbl_name IN "
             "('CA_BANKBALANCE', 'CA_BANKSTATEMENT') AND name NOT LIKE 'sqlite_autoindex%' "
             "ORDER BY 1";
    const std::vector<std::string> kept = Query(indexes);
    for (const char* name : {"ca_bankbalance_match_", "ca_bankbalance_hdrremarks_",
                             "ca_bankbalance_reconciled_", "ca_bankstatement_match_"})
        EXPECT_NE(std::find(kept.begin(), kept.end(), name), kept.end()) << name;
    Exec(
        "CREATE INDEX \"CA_BANKBALANCE_Reconcile_\" ON CA_BANKBALANCE (COAID, Reconcile, "
        "PeriodID, BankDate)");
    Exec(
        "CREATE INDEX \"CA_BANKBALANCE_Summary_\" ON CA_BANKBALANCE (COAID, Reconcile, "
        "PeriodID, BankDate, FMatch, Debit, Credit)");
    Exec(
        "CREATE INDEX \"CA_BANKSTATEMENT_Summary_\" ON CA_BANKSTATEMENT (BankID, FMatch, "
        "BankDate, AmountDb, AmountCr)");
    ASSERT_EQ(Query(indexes).size(), kept.size() + 3);
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        Status s = CreateSchema(*db_);
        ASSERT_TRUE(s.ok()) << s.message;
        EXPECT_EQ(Query(indexes), kept);
    }
    Tick("1, 2", "'BR-1', 'BD-1'");
    const auto before = Everything();
    Ok("NoResultCall DBA.CA_ReconcileMatch(1103, 314)");
    EXPECT_EQ(Query("SELECT TrNo, FMatch, Reconcile, BankDate FROM CA_BANKBALANCE WHERE "
                    "HdrRemarks = 'M000000001' ORDER BY TrNo"),
              (std::vector<std::string>{"BD-1|2|1|2026-02-12", "BR-1|2|1|2026-02-12"}));
    Ok("NoResultCall DBA.CA_ReconcileReverse(1103, 'M000000001')");
    Tick("1, 2", "'BR-1', 'BD-1'");
    EXPECT_EQ(Everything(), before);
}

TEST_F(ReconcileMatch, UnequalSumsAndFailuresLeaveEverythingAsItWas) {
    struct Case {
        const char* name;
        std::string lines, numbers, before_call;
    };
    const std::vector<Case> cases = {
        {"one ten-thousandth off", "1", "'BR-1'",
         "UPDATE CA_BANKSTATEMENT SET AmountDb = 100.0001 WHERE Sys = 1"},
        {"receipts against credits", "1", "'BD-1'", ""},
        // The window compared 100 against 100; then another user ticked a line.
        {"a tick behind the window's check", "1", "'BR-1'",
         "UPDATE CA_BANKSTATEMENT SET FMatch = 1 WHERE Sys = 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Exec("UPDATE CA_BANKSTATEMENT SET FMatch = 0");
        Exec("UPDATE CA_BANKSTATEMENT SET AmountDb = 100 WHERE Sys = 1");
        Exec("UPDATE CA_BANKBALANCE SET FMatch = 0");
        Tick(c.lines, c.numbers);
        if (!c.before_call.empty()) Exec(c.before_call);
        const auto before = Everything();
        Status s = Run("NoResultCall DBA.CA_ReconcileMatch(1103, 314)");
        EXPECT_FALSE(s.ok());
        EXPECT_NE(s.message.find("differ"), std::string::npos) << s.message;
        EXPECT_EQ(Everything(), before);
    }
    // A failure in the middle (the vouchers cannot be written) undoes the match's first steps.
    Exec("UPDATE CA_BANKSTATEMENT SET FMatch = 0");
    Exec("UPDATE CA_BANKBALANCE SET FMatch = 0");
    Tick("1", "'BR-1'");
    if (db_->engine() == Engine::Postgres) {
        Exec(
            "CREATE FUNCTION cb_test_refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
            "RAISE EXCEPTION 'injected failure'; END $$");
        Exec(
            "CREATE TRIGGER cb_test_refuse BEFORE UPDATE OF bankdate ON catrhdr FOR EACH ROW "
            "EXECUTE FUNCTION cb_test_refuse()");
    } else {
        Exec(
            "CREATE TRIGGER cb_test_refuse BEFORE UPDATE OF BankDate ON CATRHDR BEGIN SELECT "
            "RAISE(ABORT, 'injected failure'); END");
    }
    const auto before = Everything();
    Status s = Run("NoResultCall DBA.CA_ReconcileMatch(1103, 314)");
    EXPECT_FALSE(s.ok());
    EXPECT_NE(s.message.find("injected failure"), std::string::npos) << s.message;
    EXPECT_EQ(Everything(), before);
}

TEST_F(ReconcileMatch, ReversalUndoesOnlyAnUnconfirmedMatchOfItsAccount) {
    Tick("1, 2", "'BR-1', 'BD-1'");
    Ok("NoResultCall DBA.CA_ReconcileMatch(1103, 314)");
    Tick("4", "'BR-O'");
    Ok("NoResultCall DBA.CA_ReconcileMatch(1104, 314)");
    // Another account's identifier, an unknown one, none: nothing changes.
    auto before = Everything();
    Ok("NoResultCall DBA.CA_ReconcileReverse(1104, 'M000000001')");
    Ok("NoResultCall DBA.CA_ReconcileReverse(1103, 'M000000099')");
    Ok("NoResultCall DBA.CA_ReconcileReverse(1103, '')");
    EXPECT_EQ(Everything(), before);
    // Confirmed: refused.
    Ok("NoResultCall DBA.CA_ReconcileConfirm(1104)");
    Status s = Run("NoResultCall DBA.CA_ReconcileReverse(1104, 'M000000002')");
    EXPECT_FALSE(s.ok());
    EXPECT_NE(s.message.find("confirmed"), std::string::npos);
    EXPECT_EQ(Query("SELECT FMatch FROM CA_BANKSTATEMENT WHERE Sys = 4"),
              (std::vector<std::string>{"3"}));
    // The account's own: open again, dates and flags cleared on both sides and the vouchers.
    Ok("NoResultCall DBA.CA_ReconcileReverse(1103, 'M000000001')");
    EXPECT_EQ(Query("SELECT Sys, FMatch, Remark2 FROM CA_BANKSTATEMENT WHERE BankID = 1103 ORDER "
                    "BY Sys"),
              (std::vector<std::string>{"1|0|", "2|0|", "3|0|"}));
    EXPECT_EQ(
        Query(
            "SELECT TrNo, FMatch, HdrRemarks, Reconcile, coalesce(CAST(BankDate AS TEXT), '') FROM "
            "CA_BANKBALANCE WHERE COAID = 1103 ORDER BY TrNo"),
        (std::vector<std::string>{"BD-1|0||0|", "BR-1|0||0|", "BR-2|0||0|"}));
    EXPECT_EQ(Query("SELECT count(*) FROM CATRHDR WHERE Reconciled = 1 OR BankDate IS NOT NULL"),
              (std::vector<std::string>{"1"}));  // BR-O, confirmed on the other bank
}

TEST_F(ReconcileMatch, BankDateWritersReadTheMovementAgain) {
    struct Case {
        const char* name;
        std::string prepare, call, refusal;  // refusal "" = written
    };
    const std::vector<Case> cases = {
        {"save on an open movement", "", "('JKT', 1, '2026-02-20', 1)", ""},
        {"save on a ticked movement", "UPDATE CA_BANKBALANCE SET FMatch = 1 WHERE Sys = 1",
         "('JKT', 1, '2026-02-20', 1)", "ticked"},
        {"save on a reconciled movement",
         "UPDATE CA_BANKBALANCE SET Reconcile = 1, BankDate = '2026-02-15' WHERE Sys = 1",
         "('JKT', 1, '2026-02-20', 1)", "reconciled on 15-02-2026"},
        {"edit date on a ticked movement", "UPDATE CA_BANKBALANCE SET FMatch = 1 WHERE Sys = 1",
         "('JKT', 1, '2026-02-20', 2)", ""},
        {"edit date on a matched movement", "UPDATE CA_BANKBALANCE SET FMatch = 2 WHERE Sys = 1",
         "('JKT', 1, '2026-02-20', 2)", "matched"},
        {"the voucher form on a confirmed movement",
         "UPDATE CA_BANKBALANCE SET FMatch = 3 WHERE Sys = 1", "('JKT', 1, '2026-02-20', 3, 'EVA')",
         "confirmed"},
        {"a voucher that is gone", "", "('JKT', 77, '2026-02-20', 2)", "no longer there"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Exec("UPDATE CA_BANKBALANCE SET FMatch = 0, Reconcile = 0, BankDate = NULL");
        Exec("UPDATE CATRHDR SET Reconciled = 0, BankDate = NULL");
        if (!c.prepare.empty()) Exec(c.prepare);
        const auto before = Everything();
        Status s = Run("NoResultCall DBA.CA_ReconcileBankDate" + c.call);
        if (c.refusal.empty()) {
            ASSERT_TRUE(s.ok()) << s.message;
            EXPECT_EQ(Query("SELECT Reconcile, BankDate FROM CA_BANKBALANCE WHERE Sys = 1"),
                      (std::vector<std::string>{"1|2026-02-20"}));
            EXPECT_EQ(Query("SELECT Reconciled, BankDate FROM CATRHDR WHERE CATRSys = 1"),
                      (std::vector<std::string>{"1|2026-02-20"}));
        } else {
            EXPECT_FALSE(s.ok());
            EXPECT_NE(s.message.find(c.refusal), std::string::npos) << s.message;
            EXPECT_EQ(Everything(), before);
        }
    }
    // No date removes it from both; the voucher form names the login that changed it, and a
    // voucher not in the reconciliation yet takes its date alone.
    Ok("NoResultCall DBA.CA_ReconcileBankDate('JKT', 1, NULL, 2)");
    EXPECT_EQ(Query("SELECT Reconcile, coalesce(CAST(BankDate AS TEXT), '') FROM CA_BANKBALANCE "
                    "WHERE Sys = 1"),
              (std::vector<std::string>{"0|"}));
    Exec("DELETE FROM CA_BANKBALANCE WHERE Sys = 3");
    Ok("NoResultCall DBA.CA_ReconcileBankDate('JKT', 3, '2026-02-09', 3, 'EVA')");
    EXPECT_EQ(Query("SELECT Reconciled, BankDate, ChangeLoginID FROM CATRHDR WHERE CATRSys = 3"),
              (std::vector<std::string>{"1|2026-02-09|EVA"}));
    EXPECT_FALSE(Run("NoResultCall DBA.CA_ReconcileBankDate('JKT', 3, '2026-02-31', 3)").ok());
}

// A header form has written its whole row (bank date and its own reconciled box included) and
// brings the movement along: one that agrees is left alone, even under a match; one a match
// holds is not changed; the box is the form's, not the date's.
TEST_F(ReconcileMatch, AHeaderFormsWriteBringsItsMovementAlong) {
    struct Case {
        const char* name;
        std::string movement;  // the movement's FMatch, Reconcile, BankDate
        std::string header;    // the header as the form wrote it: Reconciled, BankDate
        std::string call;      // date, writer 4, login, flag
        std::string refusal;   // "" = the movement follows the header
    };
    const std::vector<Case> cases = {
        {"a date on an open movement", "0, 0, NULL", "0, '2026-02-20'", "'2026-02-20', 4, NULL, 0",
         ""},
        {"the box alone", "0, 0, NULL", "1, NULL", "NULL, 4, NULL, 1", ""},
        {"a date removed from a ticked movement", "1, 1, '2026-02-15'", "0, NULL",
         "NULL, 4, NULL, 0", ""},
        {"a matched movement that agrees", "2, 1, '2026-02-15'", "1, '2026-02-15'",
         "'2026-02-15', 4, NULL, 1", ""},
        {"a matched movement given another date", "2, 1, '2026-02-15'", "1, '2026-02-16'",
         "'2026-02-16', 4, NULL, 1", "matched"},
        {"a confirmed movement unticked", "3, 1, '2026-02-15'", "0, '2026-02-15'",
         "'2026-02-15', 4, NULL, 0", "confirmed"},
        {"a flag that is no number", "0, 0, NULL", "0, NULL", "NULL, 4, NULL, 'x'", "flag"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto set = [](const std::string& columns, const std::string& values) {
            return "(" + columns + ") = (" + values + ")";
        };
        Exec("UPDATE CA_BANKBALANCE SET " + set("FMatch, Reconcile, BankDate", c.movement) +
             " WHERE Sys = 1");
        Exec("UPDATE CATRHDR SET " + set("Reconciled, BankDate", c.header) + " WHERE CATRSys = 1");
        const auto before = Everything();
        Status s = Run("NoResultCall DBA.CA_ReconcileBankDate('JKT', 1, " + c.call + ")");
        if (c.refusal.empty()) {
            ASSERT_TRUE(s.ok()) << s.message;
            EXPECT_EQ(Query("SELECT Reconcile, coalesce(CAST(BankDate AS TEXT), '') FROM "
                            "CA_BANKBALANCE WHERE Sys = 1"),
                      Query("SELECT Reconciled, coalesce(CAST(BankDate AS TEXT), '') FROM CATRHDR "
                            "WHERE CATRSys = 1"));
        } else {
            EXPECT_FALSE(s.ok());
            EXPECT_NE(s.message.find(c.refusal), std::string::npos) << s.message;
            EXPECT_EQ(Everything(), before);
        }
    }
    // A voucher not in the reconciliation has nothing to bring along.
    Exec("DELETE FROM CA_BANKBALANCE WHERE Sys = 3");
    const auto before = Everything();
    Ok("NoResultCall DBA.CA_ReconcileBankDate('JKT', 3, '2026-02-09', 4, NULL, 1)");
    EXPECT_EQ(Everything(), before);
}

}  // namespace
}  // namespace cb::db
