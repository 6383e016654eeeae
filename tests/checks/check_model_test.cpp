// The check model on a small world of two receive-checks vouchers and a deposit: the question
// whether a voucher's checks went further, by kind and TransID; the count rule by its
// settings; the conversions of a check and of a line; the database's rules that keep CACHECKS
// from the check rows (made, changed, marked, unmarked by a void, dropped); the open-check view;
// and the routines of the check vouchers.
#include "checks/check_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/bruma/carrier.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/settings.h"
#include "platform/db/check_routines.h"
#include "platform/db/routines.h"
#include "platform/db/voucher_routines.h"
#include "platform/runtime/message.h"
#include "support/fixtures/query_texts.h"
#include "support/fixtures/temp_database.h"
#include "support/harness/harness.h"

namespace {

using cb::Decimal;
using cb::checks::CheckLimit;
using Texts = std::vector<std::string>;

class CheckModel : public ::testing::Test {
  protected:
    void SetUp() override {
        cb::db::RegisterVoucherRoutines();
        // 1 a receipt (kind 5), 2 a deposit (kind 6), 3 an issue (kind 8), 4 a cash receipt.
        Exec(
            "INSERT INTO CATRHDR (SiteID, CATRSys, DocType, EntityID, TrDate, TrNo, TrType, "
            "Approved, Void_, Posted) VALUES "
            "('JKT', 1, '5', 'E01', '2017-03-01', 'RC1', 'RC', 1, 0, 0),"
            "('JKT', 2, '6', 'E01', '2017-03-10', 'DRC1', 'DRC', 0, 0, 0),"
            "('JKT', 3, '8', 'E01', '2017-03-01', 'IC1', 'IC', 0, 0, 0),"
            "('JKT', 4, '1', 'E01', '2017-03-01', 'CR1', 'CR', 0, 0, 0)");
        Exec(
            "INSERT INTO CATRDTL (SiteID, CATRSys, CA_DetSys, Amount) VALUES ('JKT', 1, 1, 0), "
            "('JKT', 1, 2, 0), ('JKT', 2, 1, 0), ('JKT', 3, 1, 0), ('JKT', 4, 1, 0)");
        AddRow(1, 1, "G-001", 1, "1000", "E01");
        AddRow(1, 2, "G-002", 1, "500", "E01");
    }
    void Exec(const std::string& sql) { ASSERT_TRUE(db_.db().Exec(sql).ok()) << sql; }
    Texts Query(const std::string& sql) { return cb::testing::QueryTexts(db_.db(), sql); }
    void AddRow(int sys, int line, const std::string& number, int kind, const std::string& amount,
                const std::string& entity) {
        Exec(
            "INSERT INTO CACHECKDTL (SiteID, CATRSys, CA_DetSys, ChkNo, TransID, Amount, "
            "Amount1, Amount2, CurrencyID, EntityID, BankID, Date_Issued, Date_Effective, "
            "CustomerID, Remarks, BankCOAID) VALUES ('JKT', " +
            std::to_string(sys) + ", " + std::to_string(line) + ", '" + number + "', " +
            std::to_string(kind) + ", " + amount + ", " + amount + ", 0, 'IDR', '" + entity +
            "', 'BCA', '2017-03-01', '2017-03-05', 'C001', 'Toko Maju', 1121)");
    }
    std::int64_t Call(const std::string& sql) {
        cb::db::Rows rows;
        const cb::db::Status s = cb::db::RunOriginalSql(db_.db(), sql, &rows);
        EXPECT_TRUE(s.ok()) << sql << ": " << s.message;
        if (rows.rows.empty()) return -1;
        return cb::db::WholeNumber(rows.rows[0][0]).value_or(-1);
    }
    Texts Check(const std::string& number) {
        return Query(
            "SELECT IO, Amount, coalesce(CAST(Date_Deposited AS TEXT), '-'), "
            "coalesce(CAST(Date_Cleared AS TEXT), '-'), "
            "Cleared_, Cancelled_, Bounced_ FROM CACHECKS WHERE ChkNo = '" +
            number + "'");
    }

    cb::testing::TempDatabase db_;
};

TEST_F(CheckModel, ProcessedFurtherByKindAndTransID) {
    struct Case {
        int kind_added;  // a row of this TransID added to voucher 3 (0: none)
        const char* doc_type;
        int voucher;
        bool further;
    };
    const Case cases[] = {
        {0, "5", 1, false}, {0, "8", 3, false}, {2, "8", 3, false}, {100, "8", 3, false},
        {5, "8", 3, true},  {6, "8", 3, true},  {4, "8", 3, true},  {7, "8", 3, true},
        {3, "8", 3, true},  {5, "1", 4, false}, {5, "9", 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind_added) + " on kind " + c.doc_type);
        Exec("DELETE FROM CACHECKDTL WHERE CATRSys IN (3, 4)");
        if (c.kind_added != 0)
            AddRow(c.voucher, 1, "X-" + std::to_string(c.kind_added), c.kind_added, "10", "E01");
        EXPECT_EQ(cb::checks::ProcessedFurther("JKT", c.voucher, c.doc_type,
                                               cb::bruma::SqlReaction::NoCheck),
                  std::optional<bool>(c.further));
    }
    // A deposit voucher is processed further with its first check row.
    EXPECT_EQ(cb::checks::ProcessedFurther("JKT", 2, "6", cb::bruma::SqlReaction::NoCheck),
              std::optional<bool>(false));
    AddRow(2, 1, "G-001", 5, "1000", "E01");
    EXPECT_EQ(cb::checks::ProcessedFurther("JKT", 2, "6", cb::bruma::SqlReaction::NoCheck),
              std::optional<bool>(true));
    // A receipt whose check was deposited later is not processed further itself.
    EXPECT_EQ(cb::checks::ProcessedFurther("JKT", 1, "5", cb::bruma::SqlReaction::NoCheck),
              std::optional<bool>(false));
}

TEST(CheckCountRule, BySetting) {
    struct Case {
        const char* doc_type;
        const char* setting;
        CheckLimit limit;
    };
    const Case cases[] = {
        {"5", "1", CheckLimit::OnePerLine},    {"5", "2", CheckLimit::OnePerVoucher},
        {"5", "3", CheckLimit::None},          {"5", "", CheckLimit::None},
        {"8", "2", CheckLimit::OnePerVoucher}, {"8", "1", CheckLimit::None},
        {"8", "", CheckLimit::None},           {"6", "2", CheckLimit::None},
        {"7", "1", CheckLimit::None}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.doc_type) + "/" + c.setting);
        EXPECT_EQ(cb::checks::CountRule(c.doc_type, c.setting), c.limit);
    }
}

TEST(CheckAmounts, ConversionsOfACheckAndOfALine) {
    // 1000.00 at 2.5 with a standard rate of 0.5.
    const auto check = cb::checks::ConvertCheck(Decimal::Parse("1000"), 2.5, Decimal::Parse("0.5"));
    ASSERT_TRUE(check);
    EXPECT_EQ(check->amount1, Decimal::Parse("2500"));
    EXPECT_EQ(check->amount2, Decimal::Parse("5000"));
    // The rate is kept with four decimals; a zero standard rate gives 0, not a failure.
    const auto kept = cb::checks::ConvertCheck(Decimal::Parse("100"), 1.23456, Decimal());
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->amount1, Decimal::Parse("123.46"));
    EXPECT_EQ(kept->amount2, Decimal());
    // A line of checks totalling 100.00 at XRRateAcc 2.5; a line without checks is zeroed.
    const auto line = cb::checks::AmountsFromChecks(
        cb::checks::CheckSums{Decimal::Parse("100"), Decimal::Parse("250"), Decimal::Parse("25")},
        2.5);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->amount, Decimal::Parse("100"));
    EXPECT_EQ(line->amount_ca, Decimal::Parse("250"));
    EXPECT_EQ(line->amount2, Decimal::Parse("25"));
    const auto empty = cb::checks::AmountsFromChecks(std::nullopt, 2.5);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->amount, Decimal());
    EXPECT_EQ(empty->amount_ca, Decimal());
}

// The receipt's rows made the checks; a change of the row changes the check; the deposit marks
// it and a void of the deposit takes the mark away; the last receive row takes the check.
TEST_F(CheckModel, TheRulesKeepTheChecksFromTheRows) {
    EXPECT_EQ(Check("G-001"), Texts{"1|1000|-|-|0|0|0"});
    Exec("UPDATE CACHECKDTL SET Amount = 1200 WHERE ChkNo = 'G-001' AND TransID = 1");
    EXPECT_EQ(Check("G-001"), Texts{"1|1200|-|-|0|0|0"});
    AddRow(2, 1, "G-001", 5, "1200", "E01");
    EXPECT_EQ(Check("G-001"), Texts{"1|1200|2017-03-10|-|0|0|0"});
    // The view no longer offers it; the other check stays open.
    EXPECT_EQ(Query("SELECT ChkNo, Cleared_, Approved, TransID FROM VBROWSECHECKTRANS ORDER BY "
                    "ChkNo"),
              (Texts{"G-001|1|1|1", "G-002|0|1|1"}));
    Exec("UPDATE CATRHDR SET Void_ = 1 WHERE CATRSys = 2");
    EXPECT_EQ(Check("G-001"), Texts{"1|1200|-|-|0|0|0"});
    Exec("UPDATE CATRHDR SET Void_ = 0 WHERE CATRSys = 2");
    EXPECT_EQ(Check("G-001"), Texts{"1|1200|2017-03-10|-|0|0|0"});
    Exec("DELETE FROM CACHECKDTL WHERE CATRSys = 2");
    EXPECT_EQ(Check("G-001"), Texts{"1|1200|-|-|0|0|0"});
    // Kinds 3, 4, 6 and 7 mark cancelled, cleared and bounced.
    AddRow(3, 1, "I-001", 2, "75", "E01");
    EXPECT_EQ(Check("I-001"), Texts{"0|75|-|-|0|0|0"});
    AddRow(2, 1, "I-001", 6, "75", "E01");
    EXPECT_EQ(Check("I-001"), Texts{"0|75|-|2017-03-10|1|0|0"});
    Exec("DELETE FROM CACHECKDTL WHERE CATRSys = 2");
    AddRow(2, 1, "I-001", 4, "75", "E01");
    EXPECT_EQ(Check("I-001"), Texts{"0|75|-|-|0|1|0"});
    AddRow(2, 1, "G-002", 7, "500", "E01");
    EXPECT_EQ(Check("G-002"), Texts{"1|500|-|-|0|0|1"});
    // The voucher deleted takes its rows and, with the receive rows, the checks.
    Exec("DELETE FROM CATRHDR WHERE CATRSys = 1");
    EXPECT_EQ(Query("SELECT ChkNo FROM CACHECKS ORDER BY ChkNo"), Texts{"I-001"});
}

// A number already on record cannot be received a second time: the database refuses the row.
TEST_F(CheckModel, ASecondReceiptOfANumberIsRefused) {
    const cb::db::Status s = db_.db().Exec(
        "INSERT INTO CACHECKDTL (SiteID, CATRSys, CA_DetSys, ChkNo, TransID, Amount) VALUES "
        "('JKT', 3, 1, 'G-001', 2, 5)");
    EXPECT_FALSE(s.ok());
    EXPECT_EQ(Query("SELECT count(*) FROM CACHECKDTL WHERE ChkNo = 'G-001'"), Texts{"1"});
}

TEST_F(CheckModel, RoutinesOfTheCheckVouchers) {
    // The entity of the checks against the header's.
    EXPECT_EQ(Call("Select DBA.CATRHdr_CheckEntity('JKT', 1)"), 0);
    AddRow(1, 1, "G-003", 1, "5", "E02");
    EXPECT_EQ(Call("Select DBA.CATRHdr_CheckEntity('JKT', 1)"), 1);
    // Deposited or cleared, on a voucher that is not void.
    EXPECT_EQ(Call("Select DBA.CA_CheckClear('JKT', 1)"), 0);
    AddRow(2, 1, "G-002", 5, "500", "E01");
    EXPECT_EQ(Call("Select DBA.CA_CheckClear('JKT', 1)"), 1);
    Exec("UPDATE CATRHDR SET Void_ = 1 WHERE CATRSys = 2");
    EXPECT_EQ(Call("Select DBA.CA_CheckClear('JKT', 1)"), 0);
    // The log of a delete.
    ASSERT_TRUE(cb::db::RunOriginalSql(db_.db(),
                                       "NoResultCall DBA.QY_EditDeleteLog('CA', 5, 'RC', "
                                       "'RC1', 'CLERK')",
                                       nullptr)
                    .ok());
    EXPECT_EQ(Query("SELECT Sys, Module, DocType, TrType, TrNo, UserID FROM QYEDITDELETELOG"),
              Texts{"1|CA|5|RC|RC1|CLERK"});
}

// The new period's rates or nothing: a period without a rate leaves the voucher as it was.
TEST_F(CheckModel, ChangeAmountMovesPeriodAndAmountsTogether) {
    Exec(
        "INSERT INTO GLCOA (COAID, Code, CurrencyID, EntityID) VALUES (1121, '1121', 'IDR', "
        "'E01')");
    Exec("INSERT INTO CATRTYPE (TrType, COAID, DocType) VALUES ('RC', 1121, '5')");
    Exec(
        "UPDATE CATRDTL SET Amount = 100, CurrencyID = 'USD', XRRateAcc = 15000, XRRateCA = 1, "
        "Amount1 = 1500000, AmountCA = 1500000 WHERE CATRSys = 1 AND CA_DetSys = 1");
    // The routine moves only a voucher that is not approved yet.
    Exec("UPDATE CATRHDR SET XRPeriod = 1701, XRStdRate = 15000, Approved = 0 WHERE CATRSys = 1");
    Exec("DELETE FROM CATRDTL WHERE CATRSys = 1 AND CA_DetSys = 2");
    Exec("INSERT INTO QYXRATE (XRPeriod, Ccy1, Ccy2, Rate) VALUES (1702, 'IDR', 'USD', 16000)");
    // 1703 lacks the line's currency: refused, nothing changes.
    const cb::db::Status refused = cb::db::RunOriginalSql(
        db_.db(), "NoResultCall DBA.CA_ChangeAmount('JKT', 1, 1703, 'IDR', 'USD')", nullptr);
    EXPECT_FALSE(refused.ok());
    EXPECT_EQ(Query("SELECT XRPeriod, XRStdRate FROM CATRHDR WHERE CATRSys = 1"),
              Texts{"1701|15000"});
    ASSERT_TRUE(
        cb::db::RunOriginalSql(
            db_.db(), "NoResultCall DBA.CA_ChangeAmount('JKT', 1, 1702, 'IDR', 'USD')", nullptr)
            .ok());
    EXPECT_EQ(Query("SELECT XRPeriod, XRStdRate, Amount, Amount1, Amount2 FROM CATRHDR WHERE "
                    "CATRSys = 1"),
              Texts{"1702|16000|1600000|1600000|100"});
    EXPECT_EQ(Query("SELECT XRRateAcc, Amount1, AmountCA, Amount2 FROM CATRDTL WHERE CATRSys = 1"),
              Texts{"16000|1600000|1600000|100"});
}

// The tolerance of a receipt allocated to an invoice due on 2017-03-01 with a limit of 5 days:
// effective on 03-06 passes, on 03-07 it is refused; not switched on, without allocation or
// without a due date it never refuses. A limit that is not a whole number counts 0.
TEST_F(CheckModel, TheEffectiveDateTolerance) {
    Exec(
        "INSERT INTO RPPMTSCH (SiteID, Sys, No_, DueDate, Amount) VALUES ('JKT', 7, 1, "
        "'2017-03-01', 1000), ('JKT', 8, 1, NULL, 1000)");
    struct Case {
        const char* switched_on;
        const char* limit;
        int schedule;  // 0: no allocation
        int day;       // of March 2017
        bool within;
    };
    const Case cases[] = {{"1", "5", 7, 6, true},        {"1", "5", 7, 7, false},
                          {"0", "5", 7, 30, true},       {"1", "5", 0, 30, true},
                          {"1", "5", 8, 30, true},       {"1", "5.5", 7, 2, false},
                          {"1", "0 or 1=1", 7, 1, true}, {"1", "0 or 1=1", 7, 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.switched_on) + " " + c.limit + " " + std::to_string(c.day));
        Exec("DELETE FROM RPPMTALLOCATION");
        if (c.schedule != 0) {
            Exec(
                "INSERT INTO RPPMTALLOCATION (SiteID, CATRSys, CA_DetSys, No_, SchSiteID, "
                "SchSys, SchNo_, Amount) VALUES ('JKT', 1, 1, 1, 'JKT', " +
                std::to_string(c.schedule) + ", 1, 1000)");
        }
        cb::bruma::SetConfig("CA:ConsiderEffectiveDate", "G", "G", c.switched_on);
        cb::bruma::SetConfig("CA:ConsiderEffectiveDateLimit", "G", "G", c.limit);
        cb::test::Harness h;
        bool within = true;
        if (!c.within) h.Outside().Answer(cb::kButtonOk);
        ASSERT_TRUE(h.Run([&] {
            within = cb::checks::WithinEffectiveDateTolerance("JKT", 1,
                                                              cb::Date::FromYmd(2017, 3, c.day));
        }));
        EXPECT_EQ(within, c.within);
        if (!c.within) {
            EXPECT_EQ(h.MessageTexts(), std::vector<std::string>{
                                            "Tolerance of receive check effective date exceeded"});
        }
    }
    EXPECT_EQ(cb::checks::ToleranceLimitDays(" 5 "), 5);
    EXPECT_EQ(cb::checks::ToleranceLimitDays("5; drop table CATRHDR"), 0);
}

}  // namespace
