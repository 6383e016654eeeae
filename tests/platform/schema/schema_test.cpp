// Schema creation: every declaration of the data library becomes a table (with an index per
// key) or a view whose columns are the declared ones in order, and running it again on a
// database that has the schema and rows changes nothing.
#include "platform/schema/schema.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <set>
#include <string>
#include <vector>

#include "platform/db/temp_database.h"
#include "platform/schema/all.h"

namespace cb::db {
namespace {

// The server keeps names in lower case; SQLite as declared.
std::string AsStored(const Connection& db, std::string name) {
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char may hold.
    if (db.engine() == Engine::Postgres)
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

// The catalogue queries of each engine: a table's columns, its primary key's columns, the
// uniqueness of an index (1/0), and the number of objects the database holds.
struct Catalogue {
    // Takes the table's name and gives one column name a row, in table order.
    const char* columns;
    // Takes the table's name and gives the key's columns in the order of the key, which may differ
    // from the table's.
    const char* primary_key;
    // Takes the table's name and the index's name. No row means that there is no such index, which
    // callers tell apart from a 0 for one that is not unique.
    const char* index_unique;
    // Takes no parameter. Only a comparison of two counts from the same engine means anything, as
    // the engines count different things.
    const char* objects;
};
// Both sets are function statics, so the returned reference stays valid for the whole run.
const Catalogue& CatalogueOf(const Connection& db) {
    static const Catalogue sqlite{"SELECT name FROM pragma_table_info(?1) ORDER BY cid",
                                  "SELECT name FROM pragma_table_info(?1) WHERE pk > 0 ORDER BY pk",
                                  "SELECT \"unique\" FROM pragma_index_list(?1) WHERE name = ?2",
                                  "SELECT count(*) FROM sqlite_master"};
    // The names are lowered to match how the server stores them, and cast to text because the
    // callers read strings. The primary key is found by the name Postgres gives it by default, the
    // table's name with _pkey. Limiting the search to the current schema keeps out tables of the
    // same name elsewhere, and the CASE gives 1 or 0 as SQLite does.
    static const Catalogue server{
        "SELECT column_name::text FROM information_schema.columns WHERE table_schema = "
        "current_schema()"
        " AND table_name = lower(?1) ORDER BY ordinal_position",
        "SELECT a.attname::text FROM pg_index i JOIN pg_class c ON c.oid = i.indrelid JOIN "
        "pg_attribute a"
        " ON a.attrelid = c.oid AND a.attnum = ANY(i.indkey) JOIN pg_class x ON x.oid = "
        "i.indexrelid"
        " WHERE i.indisunique AND x.relname = lower(?1) || '_pkey' AND c.relname = lower(?1)"
        " AND c.relnamespace = current_schema()::regnamespace ORDER BY "
        "array_position(i.indkey::int2[], a.attnum)",
        "SELECT CASE WHEN i.indisunique THEN 1 ELSE 0 END FROM pg_index i JOIN pg_class x ON x.oid "
        "= i.indexrelid"
        " JOIN pg_class t ON t.oid = i.indrelid WHERE t.relname = lower(?1) AND x.relname = "
        "lower(?2)"
        " AND x.relnamespace = current_schema()::regnamespace",
        "SELECT count(*) FROM pg_class WHERE relnamespace = current_schema()::regnamespace"};
    return db.engine() == Engine::Postgres ? server : sqlite;
}

// A failing query is recorded and leaves the list empty, as a table that does not exist does, so
// the caller's comparison with the declared columns fails as well.
std::vector<std::string> ColumnNames(Connection& db, const std::string& table) {
    Rows rows;
    Status status = db.Query(CatalogueOf(db).columns, std::vector<SqlValue>{table}, rows);
    EXPECT_TRUE(status.ok()) << status.message;
    std::vector<std::string> names;
    for (const auto& row : rows.rows) names.push_back(std::get<std::string>(row.at(0)));
    return names;
}

// The names pass through AsStored so that they can be compared directly with what the catalogue
// returns on either engine.
std::vector<std::string> DeclaredColumns(const bruma::TableDecl& decl, const Connection& db) {
    std::vector<std::string> names;
    for (const bruma::ColumnDecl& c : decl.columns) names.push_back(AsStored(db, c.name));
    return names;
}

TEST(CreateSchema, MakesEveryDeclaredTableAndViewWithItsColumnsAndKeys) {
    testing::TempDatabase temp;
    auto db = temp.Open();
    ASSERT_TRUE(db);
    Status status = CreateSchema(*db);
    ASSERT_TRUE(status.ok()) << status.message;

    // Three kinds are told apart: an alias is checked against the columns of its base table, a
    // view for its exact columns, and a table for its columns and its keys too.
    for (const bruma::TableDecl* decl : bruma::RegisteredTables()) {
        SCOPED_TRACE(decl->name);
        // The lookup uses sql_table, the name in the database; the declaration's own name only
        // labels failures.
        const std::vector<std::string> actual = ColumnNames(*db, decl->sql_table);
        if (decl->kind == bruma::TableKind::Alias) {
            // A second buffer reads its base table: each of its columns must be there.
            const std::set<std::string> base(actual.begin(), actual.end());
            for (const std::string& column : DeclaredColumns(*decl, *db))
                EXPECT_TRUE(base.count(column)) << column;
            // Neither the order of the columns nor the keys are compared for an alias.
            continue;
        }
        // Comparing the vectors catches a missing, an extra and a misplaced column alike.
        EXPECT_EQ(actual, DeclaredColumns(*decl, *db));
        if (decl->kind != bruma::TableKind::Table) continue;
        for (const bruma::KeyDecl& key : decl->keys) {
            if (key.primary) {
                // The table's own primary key: its columns, in key order.
                Rows pk;
                status = db->Query(CatalogueOf(*db).primary_key,
                                   std::vector<SqlValue>{decl->sql_table}, pk);
                ASSERT_TRUE(status.ok()) << status.message;
                std::vector<std::string> names;
                for (const auto& row : pk.rows) names.push_back(std::get<std::string>(row.at(0)));
                // The key holds column numbers, which the declaration turns into names. Order
                // matters: a key on SiteID, CATRSys is not equal to one on CATRSys, SiteID.
                std::vector<std::string> wanted;
                for (int column : key.columns)
                    wanted.push_back(AsStored(*db, decl->column(column).name));
                EXPECT_EQ(names, wanted) << key.name;
                continue;
            }
            Rows index;
            // A key that is not primary has an index named after its table and itself, joined by
            // an underscore: a key K of CATRHDR would be CATRHDR_K.
            status = db->Query(
                CatalogueOf(*db).index_unique,
                std::vector<SqlValue>{decl->sql_table, decl->sql_table + "_" + key.name}, index);
            ASSERT_TRUE(status.ok()) << status.message;
            // This has to stop the test, because the next line reads the first row.
            ASSERT_EQ(index.rows.size(), 1u) << "no index for key " << key.name;
            EXPECT_EQ(std::get<std::int64_t>(index.rows[0][0]), key.unique ? 1 : 0) << key.name;
        }
    }
}

// The tables and views the module's windows name; a declaration header missing from all.h
// would leave its tables out of every database.
TEST(CreateSchema, RegistryHoldsTheSuitesAndTheModulesTables) {
    // A required minimum and not the full registry: further tables do not fail the test, but
    // removing or renaming one of these does.
    const char* const expected[] = {"CATRHDR",
                                    "CATRDTL",
                                    "CATRCCDTL",
                                    "CATRHDRAPPROVAL",
                                    "CATRTYPE",
                                    "CATRTYPEUSERS",
                                    "CANUMBERING",
                                    "CABANKS",
                                    "CA_CHECKBOOK",
                                    "CACHECKS",
                                    "CACHECKDTL",
                                    "CACHKTRTYPE",
                                    "CACASHACCOUNTS",
                                    "CACASHACCOUNTS2",
                                    "CACONTRAACCLIST",
                                    "CACRCONTRAACCLIST",
                                    "CALOANCOLLATERAL",
                                    "CACASHACCOUNTS_PROJECTFINHISTORY",
                                    "CADAILYCASHBALANCE",
                                    "DUMMYTOTALS",
                                    "GLCOA",
                                    "GLCOA2",
                                    "GLCOACC",
                                    "VCARECEIPT_COA",
                                    "QYPERIOD",
                                    "QYXRPERIOD",
                                    "QYXRATE",
                                    "QYXRTYPE",
                                    "QYAPPROVALSET",
                                    "QYSETUP",
                                    "QYCONFIG",
                                    "QYPROJECTS",
                                    "QYCURRENCY",
                                    "QYFORMSET",
                                    "QYEMPLOYEE",
                                    "QYEMPLOYEEENTITIES",
                                    "QYENTITY",
                                    "QYSITE",
                                    "LOGINENTITIES",
                                    "QY_PRINTBUTTONPARAMETER",
                                    "QYTRANSCODE",
                                    "RPTRTYPE",
                                    "ARCUSTOMER",
                                    "ARCUSTOMERGROUPA",
                                    "ARCUSTOMERGROUPB",
                                    "ARCUSTOMERGROUPC",
                                    "ARCUSTOMERGROUPD",
                                    "ARSALESREP",
                                    "ARGLGROUP",
                                    "ARGLGROUPDTL",
                                    "ARTABLENAMES",
                                    "APSUPPLIER",
                                    "APSUPPLIERGROUPA",
                                    "APSUPPLIERGROUPB",
                                    "APGLGROUP",
                                    "APGLGROUPDTL",
                                    "APTABLENAMES",
                                    "QYCOUNTRY",
                                    "QYTRTYPE",
                                    "GLJOURNALTYPE",
                                    "PRTRTYPE",
                                    "QYEXCEPTIONLOG",
                                    "FA_TRANS",
                                    "FA_ITEM",
                                    "INLOADSHEET",
                                    "PRTRANSHDR",
                                    "MF_ORDERHDR",
                                    "MF_ORDERPURCHASE",
                                    "MF_PRTRANSHDR",
                                    "MF_SHIFTDTL",
                                    "FA_CATEGORY",
                                    "QYDISPATCH"};
    for (const char* name : expected) EXPECT_NE(bruma::FindTable(name), nullptr) << name;
    // Prefixes name buffers: two declarations may never share one.
    std::set<std::string> prefixes;
    // The loop covers aliases and views too. When a prefix comes up a second time, insert reports
    // false and the failure names the later declaration.
    for (const bruma::TableDecl* decl : bruma::RegisteredTables()) {
        EXPECT_TRUE(prefixes.insert(decl->prefix).second) << decl->prefix << " of " << decl->name;
    }
}

TEST(CreateSchema, SecondRunKeepsSchemaAndRows) {
    testing::TempDatabase temp;
    auto db = temp.Open();
    ASSERT_TRUE(db);
    ASSERT_TRUE(CreateSchema(*db).ok());
    ASSERT_TRUE(
        db->Exec("INSERT INTO CABANKS (BankID, Description) VALUES ('BCA', 'Bank Central Asia')")
            .ok());
    // Taken after the first run, so an index or view that the second run made once more would
    // raise the number.
    const std::int64_t objects = testing::CountOf(*db, CatalogueOf(*db).objects);

    Status status = CreateSchema(*db);
    ASSERT_TRUE(status.ok()) << status.message;
    EXPECT_EQ(testing::CountOf(*db, CatalogueOf(*db).objects), objects);
    // A table dropped and made again would count 0 here, even with the number of objects
    // unchanged.
    EXPECT_EQ(testing::CountOf(*db, "SELECT count(*) FROM CABANKS"), 1);
}

// The system-generated list's orders by period: a start makes their indexes, also in a
// database made before them (they are dropped here as such a database lacks them), and a
// second start leaves them as they are.
TEST(CreateSchema, AStartGivesTheListOfEveryKindItsIndexes) {
    testing::TempDatabase temp;
    auto db = temp.Open();
    ASSERT_TRUE(db);
    ASSERT_TRUE(CreateSchema(*db).ok());
    // These names must match those CreateSchema gives, as they are both looked up and dropped by
    // name.
    const char* const indexes[] = {"CATRHDR_PeriodSite_", "CATRHDR_PeriodNo_",
                                   "CATRHDR_PeriodManualRef_", "CATRHDR_PeriodEntity_",
                                   "CATRHDR_PeriodRemarks_"};
    // True only for an index that exists and is not unique: no row gives false, and so does a
    // unique index, whose value is 1.
    auto present = [&](const char* index) {
        Rows rows;
        EXPECT_TRUE(db->Query(CatalogueOf(*db).index_unique,
                              std::vector<SqlValue>{std::string("CATRHDR"), std::string(index)},
                              rows)
                        .ok());
        return rows.rows.size() == 1 && std::get<std::int64_t>(rows.rows[0][0]) == 0;
    };
    for (const char* index : indexes) {
        EXPECT_TRUE(present(index)) << index;
        // The name is not quoted, so Postgres folds it to lower case, which is also how the lookup
        // searches for it.
        ASSERT_TRUE(db->Exec(std::string("DROP INDEX ") + index).ok()) << index;
        // Without proof that the index is gone, the last loop could pass on an index left from the
        // first run.
        EXPECT_FALSE(present(index)) << index;
    }
    ASSERT_TRUE(CreateSchema(*db).ok());
    for (const char* index : indexes) EXPECT_TRUE(present(index)) << index;
}

// The receipt view reads the contra lists: a list added to the table is one of its rows.
TEST(CreateSchema, ViewsReadTheirTables) {
    testing::TempDatabase temp;
    auto db = temp.Open();
    ASSERT_TRUE(db);
    ASSERT_TRUE(CreateSchema(*db).ok());
    // The list and the account below are tied by COAID 1201, the only value the two rows share.
    ASSERT_TRUE(
        db->Exec("INSERT INTO CACONTRAACCLIST (ListID, COAID, Description, ConnType, Blocked_)"
                 " VALUES ('AR', 1201, 'Customer payments', 2, 0)")
            .ok());
    ASSERT_TRUE(
        db->Exec("INSERT INTO GLCOA (COAID, Code, LongDesc) VALUES (1201, '1201.01', 'Receivable')")
            .ok());
    // The list was stored as 'AR' and is sought as 'ar  ', so this also holds the schema to
    // comparing the column without regard to case or trailing spaces.
    EXPECT_EQ(
        testing::CountOf(
            *db, "SELECT count(*) FROM CACRCONTRAACCLIST WHERE ListID = 'ar  ' AND COAID = 1201"),
        1);
    // The code '1201.01' was stored only in GLCOA, so finding it shows that the view reaches the
    // account's own columns.
    EXPECT_EQ(testing::CountOf(*db, "SELECT count(*) FROM VCARECEIPT_COA WHERE Code = '1201.01'"),
              1);
}

// The voucher lists' index on the exact amount key is the program's function: another SQLite
// program, without the program's functions, still opens the file and reads the vouchers.
TEST(CreateSchema, AnotherSqliteProgramStillReadsTheVouchers) {
    testing::TempDatabase temp;
    auto db = temp.Open();
    ASSERT_TRUE(db);
    // The skip leaves the test at once. A server database has no file that a second program could
    // open.
    if (db->engine() != Engine::Sqlite) GTEST_SKIP() << "an SQLite file";
    ASSERT_TRUE(CreateSchema(*db).ok());
    // The index must be there first, or the plain read below would prove nothing about it.
    EXPECT_EQ(testing::CountOf(*db,
                               "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = "
                               "'CATRHDR_ListAmountKey_'"),
              1);
    // The amounts are chosen so that number and text order differ: as numbers 3 comes before 12.5,
    // as text "12.5" would come before "3".
    ASSERT_TRUE(db->Exec("INSERT INTO CATRHDR (SiteID, CATRSys, DocType, PeriodID, Amount) VALUES "
                         "('S1', 1, '1', 5, 12.5), ('S1', 2, '1', 5, 3)")
                    .ok());
    // The program's own connection is closed first, so that what follows works on the file alone.
    db.reset();
    sqlite3* plain = nullptr;
    // Opened through the bare library, so this connection has none of the program's functions, and
    // read-only, so it cannot change the file.
    ASSERT_EQ(sqlite3_open_v2(temp.path().c_str(), &plain, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    std::string read;
    char* error = nullptr;
    // Joining an empty text to DocType makes the condition an expression, which an index on the
    // plain column cannot serve.
    const int rc = sqlite3_exec(
        plain, "SELECT CATRSys, Amount FROM CATRHDR WHERE DocType || '' = '1' ORDER BY Amount",
        [](void* out, int n, char** values, char**) {
            // Each value is added with a space behind it. A null column would arrive as a null
            // pointer, but both columns read here were filled above.
            for (int i = 0; i < n; ++i)
                *static_cast<std::string*>(out) += values[i] + std::string(" ");
            // Any other value than 0 would make sqlite3_exec stop and return SQLITE_ABORT.
            return 0;
        },
        &read, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    // The message is allocated by SQLite and must be released by it, after the line above has
    // printed it. With no error the pointer is null and the call does nothing.
    sqlite3_free(error);
    // Voucher 2 with amount 3 comes first and gives "2 3 ", then voucher 1 adds "1 12.5 ".
    EXPECT_EQ(read, "2 3 1 12.5 ");
    sqlite3_close(plain);
}

}  // namespace
}  // namespace cb::db
