// The schema's statements on SQLite: views and triggers compute amounts as the Decimal does,
// a database made before (its views and rules with SQLite's own arithmetic, or an older text)
// gets them as they are written now when the schema step runs on it, and a second run
// changes nothing.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "platform/db/dialect.h"
#include "platform/db/sqlite_amounts.h"
#include "platform/runtime/decimal.h"
#include "platform/schema/all.h"
#include "platform/schema/schema.h"
#include "temp_database.h"

namespace cb::db {
namespace {

using testing::TempDatabase;

// The value of a one-row, one-column query.
SqlValue One(Connection& db, const std::string& sql) {
    Rows rows;
    const Status status = db.Query(sql, {}, rows);
    EXPECT_TRUE(status.ok()) << sql << ": " << status.message;
    if (rows.rows.size() != 1 || rows.rows[0].empty()) return std::monostate{};
    return rows.rows[0][0];
}

std::string AmountShown(Connection& db, const std::string& sql) {
    const AmountRead read = AmountFromSql(One(db, sql));
    return read.amount ? read.amount->ToString() : "? " + read.error;
}

std::string HeldText(Connection& db, const std::string& name) {
    const SqlValue v = One(db, "SELECT sql FROM sqlite_master WHERE name = '" + name + "'");
    const auto* text = std::get_if<std::string>(&v);
    return text ? *text : "";
}

std::int64_t SchemaVersion(Connection& db) {
    const SqlValue v = One(db, "PRAGMA schema_version");
    const auto* n = std::get_if<std::int64_t>(&v);
    return n ? *n : -1;
}

// Statements sent to the file past the program's connection, as an earlier program sent its
// schema: SQLite's own arithmetic.
void SendAsWritten(const std::string& path, const std::string& sql) {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "") << "\n" << sql;
    sqlite3_free(error);
    sqlite3_close(raw);
}

// A voucher of bank COAID 10 with a credit line of 19 digits and a negative one of 16 (a
// credit too, of its absolute amount).
void InsertVoucher(Connection& db) {
    for (const char* sql : {
             "INSERT INTO QYPERIOD (PeriodID, StartDate, EndDate) VALUES (201701, '2017-01-01',"
             " '2017-01-31')",
             "INSERT INTO CATRTYPE (TrType, COAID) VALUES ('BR', 10)",
             "INSERT INTO CATRHDR (SiteID, CATRSys, TrNo, TrDate, TrType, DocType, PeriodID,"
             " EntityID, Void_) VALUES ('S1', 1, 'BR-1', '2017-01-05', 'BR', '1', 201701, 'E1', 0)",
             "INSERT INTO CATRDTL (SiteID, CATRSys, CA_DetSys, DC, Amount, AmountCA, Amount1)"
             " VALUES ('S1', 1, 1, 'C', ?1, ?1, ?1), ('S1', 1, 2, 'C', ?2, ?2, ?2)",
         }) {
        const std::vector<SqlValue> values{
            AmountParameter(Decimal::Parse("123456789012345.6789"), Engine::Sqlite),
            AmountParameter(Decimal::Parse("-100000000000.0001"), Engine::Sqlite)};
        const std::string text(sql);
        const bool bound = text.find("?1") != std::string::npos;
        ASSERT_TRUE(
            db.Exec(text, bound ? std::span<const SqlValue>(values) : std::span<const SqlValue>())
                .ok())
            << sql;
    }
}

TEST(SchemaStatements, AnExistingDatabaseGetsItsViewsAndRulesAsWrittenNowAndASecondRunNothing) {
    TempDatabase tmp(Engine::Sqlite);
    {
        auto db = tmp.Open();
        ASSERT_TRUE(db);
        ASSERT_TRUE(CreateSchema(*db).ok());
    }
    // The database as the program before left it: every view with its text as written, and a
    // rule of the vouchers with an older text.
    std::string old;
    for (const bruma::TableDecl* decl : bruma::RegisteredTables()) {
        if (decl->kind != bruma::TableKind::View) continue;
        old += "DROP VIEW \"" + decl->sql_table + "\"; CREATE VIEW \"" + decl->sql_table +
               "\" AS " + decl->view_sql + ";\n";
    }
    old +=
        "DROP TRIGGER CATRHDR_TEMPORARY_NUMBER; CREATE TRIGGER CATRHDR_TEMPORARY_NUMBER AFTER "
        "INSERT ON CATRHDR FOR EACH ROW WHEN coalesce(new.TrNo, '') = '' BEGIN UPDATE CATRHDR SET "
        "TrNo = '#' || new.rowid WHERE rowid = new.rowid; END;";
    SendAsWritten(tmp.path(), old);
    ASSERT_NE(HeldText(*tmp.Open(), "VCA_BOOKDETAIL").find("d.Amount1 < 0"), std::string::npos);

    auto db = tmp.Open();
    ASSERT_TRUE(db);
    InsertVoucher(*db);
    // SQLite's own order puts the negative amount kept as text above zero: a debit.
    EXPECT_NE(AmountShown(*db, "SELECT Credit FROM VCA_BOOKDETAIL WHERE TrNo = 'BR-1'"),
              "100000000000.0001");

    const Status status = CreateSchema(*db);
    ASSERT_TRUE(status.ok()) << status.message;
    EXPECT_EQ(AmountShown(*db, "SELECT Debit FROM VCA_BOOKDETAIL WHERE TrNo = 'BR-1'"),
              "123456789012345.6789");
    EXPECT_EQ(AmountShown(*db, "SELECT Credit FROM VCA_BOOKDETAIL WHERE TrNo = 'BR-1'"),
              "100000000000.0001");
    EXPECT_EQ(AmountShown(*db, "SELECT Ending FROM VCA_BOOKHEADER WHERE COAID = 10"),
              "123356789012345.6788");
    EXPECT_NE(HeldText(*db, "VCA_BOOKDETAIL").find("cb_amount_cmp(d.Amount1, 0) < 0"),
              std::string::npos);
    // The rule as written now: a voucher without a number gets the temporary one.
    ASSERT_TRUE(db->Exec("INSERT INTO CATRHDR (SiteID, CATRSys, TrNo) VALUES ('S1', 2, '')").ok());
    const SqlValue number = One(*db, "SELECT TrNo FROM CATRHDR WHERE CATRSys = 2");
    ASSERT_TRUE(std::holds_alternative<std::string>(number));
    EXPECT_EQ(std::get<std::string>(number).substr(0, 1), ":");

    // Once as written now, the schema step leaves every view and rule alone: the schema's
    // version (which every change of it raises) stays, and so do the rows.
    const std::int64_t version = SchemaVersion(*db);
    ASSERT_TRUE(CreateSchema(*db).ok());
    EXPECT_EQ(SchemaVersion(*db), version);
    EXPECT_EQ(One(*db, "SELECT count(*) FROM CATRDTL"), SqlValue{std::int64_t{2}});
}

TEST(SchemaStatements, TriggersComputeAmountsExactlyAndTablesStayAsWritten) {
    TempDatabase tmp(Engine::Sqlite);
    auto db = tmp.Open();
    ASSERT_TRUE(db);
    for (const char* name : {"Amount", "AmountCA", "Amount1"}) RegisterAmountColumn(name);
    const Status made = db->ExecBatch(
        "CREATE TABLE IF NOT EXISTS L (k integer primary key, Amount numeric(19,4),"
        " AmountCA numeric(19,4), Amount1 numeric(19,4), Sign integer, CHECK (Amount1 - 1 < 0"
        " OR Amount1 >= 0));\n"
        "CREATE TRIGGER IF NOT EXISTS L_OPEN AFTER INSERT ON L FOR EACH ROW BEGIN"
        " UPDATE L SET Amount1 = new.Amount - new.AmountCA,"
        " Sign = CASE WHEN new.Amount < 0 THEN -1 WHEN new.Amount > 0 THEN 1 ELSE 0 END"
        " WHERE k = new.k; END;");
    ASSERT_TRUE(made.ok()) << made.message;
    const struct {
        const char* amount;
        const char* paid;
        const char* open;
        std::int64_t sign;
    } cases[] = {
        {"123456789012345.6789", "123456789012345.6788", "0.0001", 1},
        {"-100000000000.0001", "-100000000000.0002", "0.0001", -1},
        {"100.3", "100.1", "0.2", 1},
        {"922337203685477.5807", "922337203685477.5807", "0", 1},
        {"-922337203685477.5808", "0.0001", "?", -1},  // past the range: the insert refused
    };
    std::int64_t k = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.amount) + " - " + c.paid);
        const std::vector<SqlValue> values{
            std::int64_t{++k}, AmountParameter(Decimal::Parse(c.amount), Engine::Sqlite),
            AmountParameter(Decimal::Parse(c.paid), Engine::Sqlite)};
        const Status inserted =
            db->Exec("INSERT INTO L (k, Amount, AmountCA) VALUES (?1, ?2, ?3)", values);
        if (std::string(c.open) == "?") {
            EXPECT_FALSE(inserted.ok());
            EXPECT_NE(inserted.message.find("outside the range of amounts"), std::string::npos)
                << inserted.message;
            continue;
        }
        ASSERT_TRUE(inserted.ok()) << inserted.message;
        const std::string where = " FROM L WHERE k = " + std::to_string(k);
        EXPECT_EQ(AmountShown(*db, "SELECT Amount1" + where), c.open);
        EXPECT_EQ(One(*db, "SELECT Sign" + where), SqlValue{c.sign});
    }
    EXPECT_NE(HeldText(*db, "L_OPEN").find("cb_amount_sub(new.Amount, new.AmountCA)"),
              std::string::npos);
    // A table's definition does not depend on the program's functions.
    EXPECT_EQ(HeldText(*db, "L").find("cb_amount"), std::string::npos);
}

}  // namespace
}  // namespace cb::db

namespace cb::db {
namespace {

// A view's result past the range: SQLite refuses the statement, the server gives the value
// at full width and the program refuses to read it as an amount. Never a value.
TEST(SchemaStatements, AViewsResultPastTheRangeIsRefusedOnEveryEngine) {
    TempDatabase tmp;
    auto db = tmp.Open();
    ASSERT_TRUE(db);
    ASSERT_TRUE(CreateSchema(*db).ok());
    ASSERT_TRUE(
        db->Exec("INSERT INTO RPTRANSHDR (SiteID, Sys, TRNo) VALUES ('S1', 7, 'INV-7')").ok());
    const std::vector<SqlValue> values{
        AmountParameter(Decimal::Parse("922337203685477.5807"), tmp.engine())};
    ASSERT_TRUE(db->Exec("INSERT INTO RPPMTSCH (SiteID, Sys, No_, Amount, InterestAmt) VALUES"
                         " ('S1', 7, 1, ?1, -1)",
                         values)
                    .ok());
    Rows rows;
    const Status status =
        db->Query("SELECT PrincipalAmt FROM VINVOICETOPAY WHERE TRNo = 'INV-7'", {}, rows);
    std::string refusal = status.message;
    if (status.ok()) {
        ASSERT_EQ(tmp.engine(), Engine::Postgres);
        ASSERT_EQ(rows.rows.size(), 1u);
        const AmountRead read = AmountFromSql(rows.rows[0][0]);
        EXPECT_FALSE(read.amount);
        refusal = read.error;
        EXPECT_NE(refusal.find("922337203685478.5807"), std::string::npos) << refusal;
    }
    EXPECT_NE(refusal.find("outside the range of amounts"), std::string::npos) << refusal;
}

// How a value is named when it stands for no amount.
TEST(SchemaStatements, AValueThatIsNoAmountIsNamedForWhatItIs) {
    const struct {
        SqlValue value;
        const char* amount;  // "" when refused
        const char* message;
    } cases[] = {
        {std::string("922337203685477.5807"), "922337203685477.5807", ""},
        {std::string("-922337203685477.5808") + kStoredAmountMark, "-922337203685477.5808", ""},
        {std::string("922337203685478.5807"), "",
         "the amount 922337203685478.5807 is outside the range of amounts"},
        {std::string("-1000000000000000000.0001") + kStoredAmountMark, "",
         "the amount -1000000000000000000.0001 is outside the range of amounts"},
        {std::string("12a"), "", "'12a' stored in the database is not an amount"},
        {std::string("1.2.3"), "", "'1.2.3' stored in the database is not an amount"},
    };
    for (const auto& c : cases) {
        const AmountRead read = AmountFromSql(c.value);
        SCOPED_TRACE(c.message);
        if (*c.amount) {
            ASSERT_TRUE(read.amount) << read.error;
            EXPECT_EQ(read.amount->ToString(), c.amount);
        } else {
            EXPECT_FALSE(read.amount);
            EXPECT_EQ(read.error, c.message);
        }
    }
}

}  // namespace
}  // namespace cb::db
