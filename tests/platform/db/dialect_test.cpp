// The translator's entry points beyond whole statements: a filter fragment that the list kit
// places into a SELECT of its own, and the refusals.
#include "platform/db/dialect.h"

#include <gtest/gtest.h>

#include "platform/runtime/date_time.h"
#include "temp_database.h"

namespace cb::db {
namespace {

TEST(DialectTest, AFilterFragmentRunsInsideACallersSelect) {
    testing::TempDatabase db;
    auto c = db.Open();
    ASSERT_TRUE(
        c && c->ExecBatch("create table GLCOA (COAID integer, Blocked integer, SystemAcc_ integer);"
                          "create table CACashAccounts (COAID integer, CB_ integer);"
                          "insert into GLCOA values (1, NULL, 6), (2, 0, 6), (3, 1, 6);"
                          "insert into CACashAccounts values (1, 3), (2, 2), (3, 3);")
                 .ok());
    // The cash-account select list's filter for document kind 5 (received checks: kind 3).
    std::string filter;
    Status s = TranslateOriginalFragment(
        "isnull(GLC7.\"Blocked\",0) = 0 and GLC7.\"SystemAcc_\" = 6 and (CAC3.\"CB_\" = (if '5' "
        "in ('1','2') then 1 else (if '5' in ('3','4') then 2 else (if '5' in ('5','6','7','8') "
        "then 3 else 4 endif) endif) endif))",
        Engine::Sqlite, filter);
    ASSERT_TRUE(s.ok()) << s.message;
    Rows rows;
    s = c->Query(
        "select CAC3.COAID from CACashAccounts CAC3 join GLCOA GLC7 on "
        "GLC7.COAID = CAC3.COAID where " +
            filter,
        {}, rows);
    ASSERT_TRUE(s.ok()) << s.message << "\n" << filter;
    ASSERT_EQ(rows.rows.size(), 1u);
    EXPECT_EQ(std::get<std::int64_t>(rows.rows[0][0]), 1);
}

TEST(DialectTest, Refusals) {
    for (Engine engine : {Engine::Sqlite, Engine::Postgres}) {
        std::string out;
        EXPECT_NE(TranslateOriginalFragment("a = 1; drop table T", engine, out)
                      .message.find("cannot hold ';'"),
                  std::string::npos);
        EXPECT_EQ(TranslateOriginalSql("  ; ", engine).status.code, kDriverError);
        EXPECT_NE(TranslateOriginalSql("Insert Into T(a) on existing update values(1)", engine)
                      .status.message.find("not supported"),
                  std::string::npos);
    }
}

// What the server is sent where it spells a construct otherwise than SQLite; that these run
// and answer as on SQLite is shown by the SQL files, which run on both engines.
TEST(DialectTest, ServerSpellings) {
    struct Case {
        const char* original;
        const char* sqlite;
        const char* server;
    };
    const Case cases[] = {
        {"Insert Into DBA.T(a) on existing skip values(1)", "Insert OR IGNORE Into T(a) values(1)",
         "Insert Into T(a) values(1) ON CONFLICT DO NOTHING"},
        {"select a from T where Name like 'ab%'",
         "select a from T where Name like 'ab%' COLLATE CBTEXT",
         "select a from T where Name ILIKE 'ab%' COLLATE \"C\""},
        {"select a from T where Name not like ('%' || b || '%')",
         "select a from T where Name not like ('%' COLLATE CBTEXT || b || '%' COLLATE CBTEXT)",
         "select a from T where Name not ILIKE ('%' || b || '%') COLLATE \"C\""},
        {"create table T (k text collate CBTEXT, x real)",
         "create table T (k text collate CBTEXT, x real)",
         "create table T (k bpchar collate CBTEXT, x double precision)"},
        {"select real from T", "select real from T", "select real from T"},
        {"select 1 where 'a' = 'A ' and 'b' in ('B', 'c') and d = 'x'",
         "select 1 where 'a' COLLATE CBTEXT = 'A ' COLLATE CBTEXT and 'b' COLLATE CBTEXT in ('B' "
         "COLLATE CBTEXT,"
         " 'c' COLLATE CBTEXT) and d = 'x' COLLATE CBTEXT",
         "select 1 where CAST('a' AS bpchar) COLLATE CBTEXT = CAST('A ' AS bpchar) COLLATE CBTEXT "
         "and CAST('b' AS"
         " bpchar) COLLATE CBTEXT in (CAST('B' AS bpchar) COLLATE CBTEXT, CAST('c' AS bpchar) "
         "COLLATE CBTEXT) and"
         " d = 'x'"},
        {"select 'x' as 'It''s'", "select 'x' COLLATE CBTEXT as 'It''s'", "select 'x' as \"It's\""},
        // An amount a double would alter goes to SQLite as its stored text, sign and all; a
        // number of more places or past 64 bits is refused there.
        {"insert into T values (1234567890123.4567, -922337203685477.5807, 5 -1234567890123.4567)",
         "insert into T values ('1234567890123.4567\x1f', '-922337203685477.5807\x1f', "
         "cb_amount_sub(5, '1234567890123.4567\x1f'))",
         "insert into T values (1234567890123.4567, -922337203685477.5807, 5 -1234567890123.4567)"},
        {"select 1234567890123.45678", "", "select 1234567890123.45678"},
        {"select 99999999999999999999", "", "select 99999999999999999999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.original);
        Translation sqlite = TranslateOriginalSql(c.original, Engine::Sqlite);
        Translation server = TranslateOriginalSql(c.original, Engine::Postgres);
        ASSERT_TRUE(server.status.ok()) << server.status.message;
        if (*c.sqlite == 0) {  // refused on SQLite: a double would alter the number
            EXPECT_EQ(sqlite.status.code, kDriverError);
        } else {
            ASSERT_TRUE(sqlite.status.ok()) << sqlite.status.message;
            EXPECT_EQ(sqlite.statements.at(0).sql, c.sqlite);
        }
        EXPECT_EQ(server.statements.at(0).sql, c.server);
    }
}

// The steps of amount arithmetic as each engine is sent them (what they compute is shown by
// amount_arithmetic.test); arithmetic without an amount is left as written.
TEST(DialectTest, AmountArithmeticIsWrittenAsTheDecimalsSteps) {
    RegisterAmountColumn("Amount");
    RegisterAmountColumn("Paid");
    struct Case {
        const char* original;
        const char* sqlite;
        const char* server;
    };
    const Case cases[] = {
        {"select a.Amount * b.Rate - 1 from A a, B b",
         "select cb_amount_sub(cb_amount_mul(a.Amount, b.Rate), 1) from A a, B b",
         "select cb_amount_mul(a.Amount, b.Rate) - 1 from A a, B b"},
        {"select count(*), t.*, i + 1, Amount from T t where k = -1",
         "select count(*), t.*, i + 1, Amount from T t where k = -1",
         "select count(*), t.*, i + 1, Amount from T t where k = -1"},
        {"select -Amount / 2, Amount / Paid, 2 * Paid from T",
         "select cb_amount_div(cb_amount_neg(Amount), 2), cb_amount_ratio(Amount, Paid), "
         "cb_amount_mul(Paid, 2) from T",
         "select cb_amount_div(-Amount, 2), Amount / Paid, cb_amount_mul(Paid, 2) from T"},
        {"select isnull((select sum(p.Paid) from P p), 0) * 2 from DBA.T",
         "select cb_amount_mul(coalesce((select sum(p.Paid) from P p), 0), 2) from T",
         "select cb_amount_mul(coalesce((select sum(p.Paid) from P p), 0), 2) from T"},
        {"select Key * Amount - Paid from T",
         "select cb_amount_sub(cb_amount_mul(Amount, Key), Paid) from T",
         "select cb_amount_mul(Amount, Key) - Paid from T"},
        {"update T set Amount = Amount - (if k = 1 then Paid else 0 endif) where Amount + 0.5 > 1",
         "update T set Amount = cb_amount_sub(Amount, (CASE WHEN k = 1 THEN Paid ELSE 0 END)) "
         "where cb_amount_cmp(cb_amount_add(Amount, 0.5), 1) > 0",
         "update T set Amount = Amount - (CASE WHEN k = 1 THEN Paid ELSE 0 END) where Amount + 0.5 "
         "> 1"},
        // The order of amounts on SQLite, which sorts an amount kept as text after every
        // number; equality and what holds no amount are left to the engine.
        {"select k from T where Amount >= Paid and Amount = 1 and k < 2 order by Amount desc, k",
         "select k from T where cb_amount_cmp(Amount, Paid) >= 0 and Amount = 1 and k < 2 order "
         "by cb_amount_key(Amount) desc, k",
         "select k from T where Amount >= Paid and Amount = 1 and k < 2 order by Amount desc, k"},
        {"select max(Amount), min(t.Paid), abs(Amount), max(k) from T t where Amount not between "
         "0 and Paid",
         "select cb_amount_max(Amount), cb_amount_min(t.Paid), cb_amount_abs(Amount), max(k) from "
         "T t where NOT (cb_amount_cmp(Amount, 0) >= 0 AND cb_amount_cmp(Amount, Paid) <= 0)",
         "select max(Amount), min(t.Paid), abs(Amount), max(k) from T t where Amount not between "
         "0 and Paid"},
        {"select Amount from T union select Paid from P order by 1, Amount",
         "select Amount from T union select Paid from P order by 1, Amount",
         "select Amount from T union select Paid from P order by 1, Amount"},
        {"select max(Amount) over (order by k) from T",
         "select max(Amount) over(order by k) from T",
         "select max(Amount) over (order by k) from T"},
        // A column against a number: the engine's comparison unless the amount is a text.
        {"select k from T where t.Amount < 0 and 1.5 <= Paid",
         "select k from T where (t.Amount COLLATE BINARY < 0 OR (t.Amount COLLATE BINARY >= '' "
         "AND cb_amount_cmp(t.Amount, 0) < 0)) and (Paid COLLATE BINARY >= 1.5 AND (Paid "
         "COLLATE BINARY < '' OR cb_amount_cmp(Paid, 1.5) >= 0))",
         "select k from T where t.Amount < 0 and 1.5 <= Paid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.original);
        Translation sqlite = TranslateOriginalSql(c.original, Engine::Sqlite);
        Translation server = TranslateOriginalSql(c.original, Engine::Postgres);
        ASSERT_TRUE(sqlite.status.ok()) << sqlite.status.message;
        ASSERT_TRUE(server.status.ok()) << server.status.message;
        EXPECT_EQ(sqlite.statements.at(0).sql, c.sqlite);
        EXPECT_EQ(server.statements.at(0).sql, c.server);
        // The connection passes the translated text through the same step once more: it must
        // find nothing left to write.
        std::string again;
        EXPECT_FALSE(TypeAmountsInEngineSql(c.sqlite, Engine::Sqlite, again)) << again;
    }
}

// A remembered translation is the one the translator makes now: per engine, made again once
// an amount column the text names is registered, and a text that cannot be read refused.
TEST(DialectTest, ARememberedTranslationIsTheTranslationMadeNow) {
    const std::string text = "select RememberedAmt * 2 - 1 from T";
    auto sql = [](const Translation& t) {
        return t.status.ok() && t.statements.size() == 1 ? t.statements[0].sql : t.status.message;
    };
    struct Expect {
        Engine engine;
        const char* before;
        const char* after;
    };
    const Expect engines[] = {
        {Engine::Sqlite, "select RememberedAmt * 2 - 1 from T",
         "select cb_amount_sub(cb_amount_mul(RememberedAmt, 2), 1) from T"},
        {Engine::Postgres, "select RememberedAmt * 2 - 1 from T",
         "select cb_amount_mul(RememberedAmt, 2) - 1 from T"},
    };
    for (const Expect& e : engines) {
        for (int twice = 0; twice < 2; ++twice)
            EXPECT_EQ(sql(*RememberedTranslation(text, e.engine)), e.before);
    }
    RegisterAmountColumn("RememberedAmt");
    for (const Expect& e : engines) {
        for (int twice = 0; twice < 2; ++twice) {
            EXPECT_EQ(sql(*RememberedTranslation(text, e.engine)), e.after);
            EXPECT_EQ(sql(*RememberedTranslation(text, e.engine)),
                      sql(TranslateOriginalSql(text, e.engine)));
        }
        for (int twice = 0; twice < 2; ++twice)
            EXPECT_EQ(RememberedTranslation("  ; ", e.engine)->status.code, kDriverError);
    }
}

// A text that reads the clock is translated at each run: the server's statement carries the
// clock's value, so a day or a time kept from an earlier run would be a wrong answer (a program
// left running past midnight, say).
TEST(DialectTest, ATextReadingTheClockCarriesTheClockOfEachRun) {
    struct Case {
        const char* text;
        const char* first;  // the server's statement on the first clock, then on the second
        const char* second;
    };
    const Case cases[] = {
        {"select CATRSys from CATRHDR where TrDate = current date",
         "select CATRSys from CATRHDR where TrDate = '2017-08-15'",
         "select CATRSys from CATRHDR where TrDate = '2017-08-16'"},
        {"select today(*) from T", "select '2017-08-15' from T", "select '2017-08-16' from T"},
        {"select current time from T", "select '10:20:30' from T", "select '10:21:00' from T"},
    };
    auto at = [](int day, int minute, int second) {
        SetClockForTesting([=] {
            return ClockReading{Date::FromYmd(2017, 8, day), Time::FromHms(10, minute, second)};
        });
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        at(15, 20, 30);
        for (int twice = 0; twice < 2; ++twice) {
            const auto made = RememberedTranslation(c.text, Engine::Postgres);
            ASSERT_TRUE(made->status.ok()) << made->status.message;
            EXPECT_EQ(made->statements.at(0).sql, c.first);
        }
        at(16, 21, 0);
        const auto later = RememberedTranslation(c.text, Engine::Postgres);
        ASSERT_TRUE(later->status.ok()) << later->status.message;
        EXPECT_EQ(later->statements.at(0).sql, c.second);
    }
    SetClockForTesting({});
}

}  // namespace
}  // namespace cb::db
