/*
 * Follows the tables declared in test_tables.h from their metadata through the record buffer to
 * the database and back. The buffer TTB and the globals belong to the calling thread and outlast a
 * test, so tests that fill them clear or reset them first. A name such as TTB:Balance is resolved
 * to the same storage the code reaches directly, which is why values set one way are read the
 * other way. Only the last test needs a database.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <thread>

#include "platform/bruma/globals.h"
#include "platform/runtime/binding.h"
#include "support/fixtures/temp_database.h"
#include "test_tables.h"

namespace cb::bruma {
namespace {

TEST(TableDecl, MetadataFollowsTheDeclaration) {
    const TableDecl& d = TTBANK.decl();
    EXPECT_EQ(d.name, "TTBANK");
    EXPECT_EQ(d.prefix, "TTB");
    ASSERT_EQ(d.columns.size(), 9u);
    // Columns are numbered from 1 in the order of the declaration, and found by name in any case.
    EXPECT_EQ(d.FindColumn("description")->number, 2);
    EXPECT_EQ(d.FindColumn("Stamp")->number, 7);
    // The timestamp is one column and two buffer fields of that column.
    EXPECT_EQ(d.FindField("stamp_date")->column, 7);
    EXPECT_EQ(d.FindField("STAMP_TIME")->column, 7);
    // Stamp names the column only; code that wants its value has to ask for one of the two fields.
    EXPECT_EQ(d.FindField("Stamp"), nullptr);
    // Every field by its name in any case; names no field has find nothing.
    for (const FieldDecl& f : d.fields) {
        std::string lower = f.name;
        // The cast to unsigned char is needed because std::tolower is undefined for negative
        // values, which a plain char can hold.
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(d.FindField(lower), &f) << f.name;
    }
    // A name with a letter outside ASCII, one of 80 characters and an empty one must all end in
    // null, not in a near match.
    EXPECT_EQ(d.FindField("descriptión"), nullptr);
    EXPECT_EQ(d.FindField(std::string(80, 'A')), nullptr);
    EXPECT_EQ(d.FindField(""), nullptr);
    // Without a Primary key the first Unique key is the primary.
    ASSERT_NE(d.PrimaryKey(), nullptr);
    EXPECT_EQ(d.PrimaryKey()->name, "KEY1");
    EXPECT_EQ(TTB.KEY3.decl().columns, (std::vector<int>{6, 2}));
    // The alias has its own buffer over the same table.
    EXPECT_EQ(TTBANK2.decl().sql_table, "TTBANK");
    // The alias is found under its own prefix although its SQL name is that of TTBANK. It yields
    // no create statements, since the table is already created by the declaration it stands for.
    EXPECT_EQ(FindTableByPrefix("ttb2"), &TTBANK2.decl());
    EXPECT_TRUE(CreateStatements(TTBANK2.decl(), db::Engine::Sqlite).empty());
}

TEST(TableDecl, TextFieldsClipAndIgnoreTrailingBlanks) {
    // Trailing blanks are dropped by str() and do not count in comparisons; padded() fills the
    // text up again to its five characters.
    Text<5> t = "AB   ";
    EXPECT_EQ(t.str(), "AB");
    EXPECT_TRUE(t == "AB");
    EXPECT_TRUE(t == "AB  ");
    EXPECT_EQ(t.padded(), "AB   ");
    t = "ABCDEFG";
    EXPECT_EQ(t.str(), "ABCDE");
    // The limit counts characters, not bytes: of these 12 bytes the first 10 are kept, and no
    // character is split.
    t = "\xC3\xA7\xC3\xA7\xC3\xA7\xC3\xA7\xC3\xA7\xC3\xA7";  // six two-byte characters
    EXPECT_EQ(t.str(), "\xC3\xA7\xC3\xA7\xC3\xA7\xC3\xA7\xC3\xA7");
    // Unlike Text, a CString keeps its trailing blanks.
    CString<5> c = "AB  ";
    EXPECT_EQ(c.str(), "AB  ");
}

TEST(TableDecl, FieldsByNameReachTheCallingThreadsBuffer) {
    TTB.Clear();
    ASSERT_TRUE(SetField("ttb:bankid", std::string("BCA")));
    EXPECT_EQ(TTB.BankID, "BCA");
    ASSERT_TRUE(SetField("TTB:Balance", Decimal::Parse("12.5")));
    EXPECT_EQ(TTB.Balance, Decimal::Parse("12.5"));
    Variable* v = ResolveVariable("TTB:Description");
    ASSERT_NE(v, nullptr);
    // The size is the length given in the declaration, not that of the text held now.
    EXPECT_EQ(v->Size(), 40);
    v->Set(std::string("Central Bank"));
    EXPECT_EQ(TTB.Description, "Central Bank");
    Value out;
    // Clear left the date unset, so the field is found and holds a null date; an unknown column or
    // prefix makes GetField return false instead.
    ASSERT_TRUE(GetField("TTB:Stamp_DATE", out));
    EXPECT_TRUE(std::get<Date>(out).IsNull());
    EXPECT_FALSE(GetField("TTB:NoSuchColumn", out));
    EXPECT_FALSE(GetField("NOPREFIX:BankID", out));

    // Another thread sees its own buffer through the same variable.
    std::string other;
    std::thread([&] { other = ToText(ResolveVariable("TTB:Description")->Get()); }).join();
    EXPECT_EQ(other, "");
    ClearBuffer(TTBANK.decl());
    EXPECT_EQ(TTB.Description, "");
}

TEST(TableDecl, GlobalsByName) {
    ResetGlobals();
    ResolveVariable("glo:currentlogin")->Set(std::string("ADMIN"));
    EXPECT_EQ(GLO.CURRENTLOGIN, "ADMIN");
    ResolveVariable("CA:SingleEntity9")->Set(std::int64_t{1});
    EXPECT_EQ(CA.SingleEntity9, 1);
    ResolveVariable("GLOBALREQUEST")->Set(std::int64_t{SelectRecord});
    EXPECT_EQ(GlobalRequest, SelectRecord);
    // Starts at -1, so the 0 read below is known to come from the other thread's own
    // GlobalRequest.
    int in_thread = -1;
    std::thread([&] { in_thread = GlobalRequest; }).join();
    EXPECT_EQ(in_thread, 0);  // per thread
    GlobalRequest = 0;
    ResetGlobals();
}

TEST(TableDecl, CreateStatementsDeclareKeysAndTheTextCollation) {
    std::vector<std::string> sql = CreateStatements(TTBANK.decl(), db::Engine::Sqlite);
    // The unique KEY1 becomes the primary key inside the table statement and gets no index of its
    // own. The others follow in declared order, so sql[1] is KEY2 and sql[2] is KEY3.
    ASSERT_EQ(sql.size(), 3u);  // the table with its primary key, two indexes
    EXPECT_NE(sql[0].find("\"BankID\" TEXT COLLATE CBTEXT"), std::string::npos);
    EXPECT_NE(sql[0].find("PRIMARY KEY (\"BankID\")"), std::string::npos);
    EXPECT_NE(
        sql[2].find(
            "INDEX IF NOT EXISTS \"TTBANK_KEY3\" ON \"TTBANK\" (\"RegDate\", \"Description\")"),
        std::string::npos);
    // A Dup key allows equal values, so its index must not be unique.
    EXPECT_EQ(sql[1].find("UNIQUE"), std::string::npos);
}

TEST(TableDecl, ColumnsRoundTripThroughTheDatabase) {
    testing::TempDatabase tmp;
    TTB.Clear();
    TTB.BankID = "B1";
    // A quote and trailing blanks, both of which have to survive the trip through SQL in a
    // CString.
    TTB.Remarks = "it's  ";
    TTB.Balance = Decimal::Parse("-1234567.8901");
    TTB.Rate = 0.125;
    TTB.RegDate = Date::FromYmd(2017, 3, 1);
    TTB.Stamp_DATE = Date::FromYmd(2017, 8, 15);
    TTB.Stamp_TIME = Time::FromHms(13, 5, 9);
    // The largest value a byte holds, with a negative Short after it: a column read with the wrong
    // sign would change one of them.
    TTB.Flag = 255;
    TTB.Count = -3;
    ASSERT_EQ(Access::TTBANK.AddRow(), 0);
    // A full copy, needed because the read below fills the same buffer TTB.
    TTBANK_Record saved = TTB;
    TTB.Clear();
    TTB.BankID = "b1";  // keys compare without case, as the database's text does
    ASSERT_EQ(Access::TTBANK.GetByKey(TTB.KEY1), 0);
    EXPECT_EQ(TTB.BankID, "B1");
    EXPECT_EQ(TTB.Remarks, saved.Remarks);
    EXPECT_EQ(TTB.Balance, saved.Balance);
    EXPECT_EQ(TTB.Rate, 0.125);
    EXPECT_EQ(TTB.RegDate, saved.RegDate);
    EXPECT_EQ(TTB.Stamp_DATE, saved.Stamp_DATE);
    EXPECT_EQ(TTB.Stamp_TIME, saved.Stamp_TIME);
    EXPECT_EQ(TTB.Flag, 255);
    EXPECT_EQ(TTB.Count, -3);
    db::Rows rows;
    ASSERT_TRUE(tmp.db().Query("select Stamp, RegDate from TTBANK", {}, rows).ok());
    // The date and time fields are stored together as one text in the single Stamp column, while
    // RegDate holds the date alone.
    EXPECT_EQ(std::get<std::string>(rows.rows.at(0).at(0)), "2017-08-15 13:05:09");
    EXPECT_EQ(std::get<std::string>(rows.rows.at(0).at(1)), "2017-03-01");
}

}  // namespace
}  // namespace cb::bruma
