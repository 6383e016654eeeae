#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>

#include "message_recorder.h"
#include "support/fixtures/temp_database.h"
// The voucher tables and those the database's voucher rules work on.
#include "platform/bruma/tables/ca_checks.h"
#include "platform/bruma/tables/ca_types.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/bruma/tables/qy_approval.h"
#include "platform/bruma/tables/rp_invoices.h"
#include "platform/db/quote.h"
#include "test_tables.h"

namespace cb::bruma {
namespace {

void AddBank(const char* id, const char* description, Date reg = {}) {
    TTB.Clear();
    TTB.BankID = id;
    TTB.Description = description;
    TTB.RegDate = reg;
    ASSERT_EQ(Access::TTBANK.AddRow(), 0) << id;
}

std::vector<std::string> ReadOn(FileManager& fm, std::size_t limit = 1000) {
    std::vector<std::string> ids;
    while (ids.size() < limit && fm.GetNext() == 0) ids.push_back(TTB.BankID.str());
    return ids;
}

TEST(FileManager, GetAndProbeByKey) {
    testing::TempDatabase tmp;
    AddBank("BCA", "Central Asia");
    AddBank("MDR", "Mandiri");
    TTB.Clear();
    TTB.BankID = "MDR";
    EXPECT_EQ(Access::TTBANK.GetByKey(TTB.KEY1), 0);
    EXPECT_EQ(TTB.Description, "Mandiri");
    TTB.BankID = "XXX";
    EXPECT_NE(Access::TTBANK.ProbeByKey(TTB.KEY1), 0);
    EXPECT_EQ(TTB.Description, "Mandiri");  // a miss leaves the buffer as it was
    // A key value with an apostrophe is a value, never SQL.
    TTB.BankID = "x' or '1'='1";
    EXPECT_NE(Access::TTBANK.GetByKey(TTB.KEY1), 0);
}

// The lookup a key keeps prepared belongs to its connection: once the process moved to
// another database, the same GetByKey reads that one, never the closed one.
TEST(FileManager, GetByKeyReadsTheDatabaseOpenNow) {
    for (const char* description : {"In the first", "In the second"}) {
        testing::TempDatabase tmp;
        AddBank("BCA", description);
        TTB.Clear();
        TTB.BankID = "BCA";
        ASSERT_EQ(Access::TTBANK.GetByKey(TTB.KEY1), 0);
        EXPECT_EQ(TTB.Description, description);
        db::CloseThreadConnection();  // the same database again, on a new connection
        TTB.Description = "";
        ASSERT_EQ(Access::TTBANK.GetByKey(TTB.KEY1), 0);
        EXPECT_EQ(TTB.Description, description);
    }
}

TEST(FileManager, GetNextFollowsKeyOrderAcrossBatches) {
    testing::TempDatabase tmp;
    // More rows than one batch, many sharing one Description (a Dup key).
    for (int i = 0; i < 150; ++i) {
        char id[8];
        std::snprintf(id, sizeof id, "B%03d", i);
        AddBank(id, i % 3 == 0 ? "Same" : "Other");
    }
    TTB.Clear();
    Access::TTBANK.SetAtStart(TTB.KEY1);
    std::vector<std::string> all = ReadOn(Access::TTBANK);
    ASSERT_EQ(all.size(), 150u);
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));

    // Positioned on the Dup key at "Same": every "Same" row once, in key order, then nothing.
    TTB.Clear();
    TTB.Description = "same";
    Access::TTBANK.Set(TTB.KEY2);
    std::vector<std::string> same = ReadOn(Access::TTBANK);
    EXPECT_EQ(same.size(), 50u);
    EXPECT_EQ(std::set<std::string>(same.begin(), same.end()).size(), 50u);

    // Positioned in the middle of a unique key: the first row not below the value.
    TTB.Clear();
    TTB.BankID = "B0995";
    Access::TTBANK.Set(TTB.KEY1);
    EXPECT_EQ(ReadOn(Access::TTBANK), std::vector<std::string>(all.begin() + 100, all.end()));
}

TEST(FileManager, RowsWithoutADateComeFirstOnADateKey) {
    testing::TempDatabase tmp;
    AddBank("A", "x", Date::FromYmd(2017, 3, 1));
    AddBank("B", "x");
    AddBank("C", "x", Date::FromYmd(2017, 2, 1));
    TTB.Clear();
    Access::TTBANK.Set(TTB.KEY3);  // no date and blank description: the start of the key
    EXPECT_EQ(ReadOn(Access::TTBANK), (std::vector<std::string>{"B", "C", "A"}));
    TTB.Clear();
    TTB.RegDate = Date::FromYmd(2017, 2, 15);
    Access::TTBANK.Set(TTB.KEY3);
    EXPECT_EQ(ReadOn(Access::TTBANK), (std::vector<std::string>{"A"}));
}

TEST(FileManager, AddWithADuplicateKeyIsRefusedAndReported) {
    testing::TempDatabase tmp;
    testing::MessageRecorder boxes;
    AddBank("BCA", "first");
    TTB.Clear();
    TTB.BankID = "bca  ";  // the same key to the database: case and trailing blanks do not count
    TTB.Description = "second";
    EXPECT_NE(Access::TTBANK.AddRow(), 0);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    // No window shows the key: it is named by its field.
    EXPECT_EQ(boxes.boxes()[0].text,
              "A record with BankID \"bca\" exists already; this one was not saved.");
    db::Rows rows;
    ASSERT_TRUE(tmp.db().Query("select Description from TTBANK", {}, rows).ok());
    ASSERT_EQ(rows.rows.size(), 1u);
    EXPECT_EQ(std::get<std::string>(rows.rows[0][0]), "first");
}

TEST(FileManager, PutAndRemoveAreRefusedWhenAnotherStationChangedTheRow) {
    testing::TempDatabase tmp;
    testing::MessageRecorder boxes;
    auto other = tmp.OpenSecond();
    struct Case {
        const char* name;
        const char* other_sql;  // what the other station does between our read and our write
        bool remove;
    };
    const Case cases[] = {
        {"changed then put", "update TTBANK set Description = 'theirs' where BankID = 'K'", false},
        {"removed then put", "delete from TTBANK where BankID = 'K'", false},
        {"changed then remove", "update TTBANK set Balance = 1 where BankID = 'K'", true},
        {"case-only change then put",
         "update TTBANK set Description = 'ORIGINAL' where BankID = 'K'", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(tmp.db().ExecBatch("delete from TTBANK").ok());
        AddBank("K", "original");
        TTB.BankID = "K";
        ASSERT_EQ(Access::TTBANK.GetByKey(TTB.KEY1), 0);
        ASSERT_TRUE(other->ExecBatch(c.other_sql).ok());
        boxes.clear();
        TTB.Description = "mine";
        EXPECT_NE(c.remove ? Access::TTBANK.RemoveRow() : Access::TTBANK.PutRow(), 0);
        EXPECT_EQ(boxes.boxes().size(), 1u);
        db::Rows rows;
        ASSERT_TRUE(
            tmp.db()
                .Query("select Description from TTBANK where Description = 'mine'", {}, rows)
                .ok());
        EXPECT_TRUE(rows.rows.empty());
    }
    // Unchanged since read: the write goes through, and the written row is the one read next.
    ASSERT_TRUE(tmp.db().ExecBatch("delete from TTBANK").ok());
    AddBank("K", "original");
    TTB.BankID = "K";
    ASSERT_EQ(Access::TTBANK.GetByKey(TTB.KEY1), 0);
    TTB.Description = "mine";
    EXPECT_EQ(Access::TTBANK.PutRow(), 0);
    TTB.Description = "mine again";
    EXPECT_EQ(Access::TTBANK.PutRow(), 0);
    EXPECT_EQ(Access::TTBANK.RemoveRow(), 0);
    EXPECT_NE(Access::TTBANK.RemoveRow(), 0);  // nothing read any more
}

// The numbering counter: read, advance, write back; a refused write means "take again".
// Two identical rows of a table without a unique key: a put or remove of "the row last read"
// would reach both, so both are refused and reported, and the rows stay.
TEST(FileManager, PutAndRemoveOnATableWithoutAUniqueKeyAreRefused) {
    testing::TempDatabase tmp;
    testing::MessageRecorder boxes;
    for (int i = 0; i < 2; ++i) {
        TTK.Clear();
        TTK.Code = "A";
        TTK.Amount = Decimal::Parse("5");
        ASSERT_EQ(Access::TTNOKEY.AddRow(), 0);
    }
    ASSERT_EQ(Access::TTNOKEY.SetAtStart(TTK.KEY1), 0);
    ASSERT_EQ(Access::TTNOKEY.GetNext(), 0);
    TTK.Amount = Decimal::Parse("6");
    EXPECT_NE(Access::TTNOKEY.PutRow(), 0);
    EXPECT_NE(Access::TTNOKEY.RemoveRow(), 0);
    ASSERT_EQ(boxes.boxes().size(), 2u);
    EXPECT_NE(boxes.boxes()[0].text.find("no unique key"), std::string::npos)
        << boxes.boxes()[0].text;
    db::Rows rows;
    ASSERT_TRUE(tmp.db().Query("select count(*) from TTNOKEY where Amount = 5", {}, rows).ok());
    EXPECT_EQ(std::get<std::int64_t>(rows.rows[0][0]), 2);
}

TEST(FileManager, TwoTakersOfOneCounterNeverShareAValue) {
    testing::TempDatabase tmp;
    testing::MessageRecorder boxes;  // refusals are reported; the takers retry
    TTN.TrType = "CR";
    TTN.SeqSet = "";
    TTN.NextNo = 1;
    ASSERT_EQ(Access::TTCOUNTER.AddRow(), 0);
    constexpr int kTakes = 1000;
    auto taker = [](std::vector<int>& taken) {
        while (taken.size() < kTakes) {
            TTN.Clear();
            TTN.TrType = "CR";
            if (Access::TTCOUNTER.GetByKey(TTN.KEY1) != 0) continue;
            int value = TTN.NextNo;
            TTN.NextNo = value + 1;
            if (Access::TTCOUNTER.PutRow() == 0) taken.push_back(value);
        }
        db::CloseThreadConnection();
    };
    std::vector<int> a, b;
    std::thread ta(taker, std::ref(a)), tb(taker, std::ref(b));
    ta.join();
    tb.join();
    std::set<int> all(a.begin(), a.end());
    all.insert(b.begin(), b.end());
    EXPECT_EQ(all.size(), 2u * kTakes);
    EXPECT_EQ(*all.rbegin(), 2 * kTakes);
}

TEST(FileManager, CheckFieldAndOpening) {
    testing::TempDatabase tmp;
    EXPECT_EQ(Access::TTBANK.CheckField(1), 0);
    EXPECT_EQ(Access::TTBANK.CheckField(9), 0);
    EXPECT_NE(Access::TTBANK.CheckField(10), 0);
    EXPECT_NE(Access::TTBANK.CheckField(0), 0);
    EXPECT_EQ(Relate::TTBANK.OpenTable(0), 0);
    EXPECT_TRUE(Access::TTBANK.IsOpen());
    EXPECT_EQ(Relate::TTBANK.CloseTable(0), 0);
    EXPECT_FALSE(Access::TTBANK.IsOpen());
}

TEST(FileManager, OpeningAMissingTableIsReported) {
    testing::TempDatabase tmp;
    testing::MessageRecorder boxes;
    ASSERT_TRUE(tmp.db().ExecBatch("drop table TTCOUNTER").ok());
    EXPECT_NE(Relate::TTCOUNTER.OpenTable(0), 0);
    EXPECT_EQ(Access::TTCOUNTER.ErrorCode(), db::kDriverError);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_NE(boxes.boxes()[0].text.find("TTCOUNTER"), std::string::npos);
}

// A table found at one opening is not looked for again at the next; one dropped since, through
// the program's connection, is reported at the next opening as one never there.
TEST(FileManager, ATableDroppedAfterAnOpeningIsReportedAtTheNextOpening) {
    testing::TempDatabase tmp;
    testing::MessageRecorder boxes;
    ASSERT_EQ(Relate::TTCOUNTER.OpenTable(0), 0);
    ASSERT_EQ(Relate::TTCOUNTER.CloseTable(0), 0);
    ASSERT_EQ(Relate::TTCOUNTER.OpenTable(0), 0);
    ASSERT_EQ(Relate::TTCOUNTER.CloseTable(0), 0);
    EXPECT_TRUE(boxes.boxes().empty());
    ASSERT_TRUE(tmp.db().Exec("drop table TTCOUNTER").ok());
    EXPECT_NE(Relate::TTCOUNTER.OpenTable(0), 0);
    EXPECT_EQ(Access::TTCOUNTER.ErrorCode(), db::kDriverError);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_NE(boxes.boxes()[0].text.find("TTCOUNTER"), std::string::npos);
}

// A header written before it has a number: the buffer shows the temporary number the
// database gave it, and the row can be written again (its number, its line saved against it).
TEST(FileManager, AddedRowIsReadBackAsTheDatabaseStoredIt) {
    testing::TempDatabase tmp;
    CAT4.Clear();
    CAT4.SiteID = "JKT";
    CAT4.CATRSys = 7;
    ASSERT_EQ(Access::CATRHDR.AddRow(), 0);
    ASSERT_EQ(CAT4.TrNo.str().substr(0, 1), ":");
    const std::string temporary = CAT4.TrNo.str();
    CAT4.TrNo = "CR-0007";
    EXPECT_EQ(Access::CATRHDR.PutRow(), 0);
    CAT4.Clear();
    CAT4.SiteID = "JKT";
    CAT4.CATRSys = 7;
    ASSERT_EQ(Access::CATRHDR.GetByKey(CAT4.KEY1), 0);
    EXPECT_EQ(CAT4.TrNo, "CR-0007");
    EXPECT_NE(temporary, "CR-0007");
}

// A header primed (written before OK), a line saved against it, approval rows built; the form
// is cancelled and removes the header: nothing of the voucher is left.
TEST(FileManager, RemovedHeaderTakesItsLinesAndApprovalRowsWithIt) {
    testing::TempDatabase tmp;
    CAT4.Clear();
    CAT4.SiteID = "JKT";
    CAT4.CATRSys = 8;
    ASSERT_EQ(Access::CATRHDR.AddRow(), 0);
    CAT2.Clear();
    CAT2.SiteID = "JKT";
    CAT2.CATRSys = 8;
    CAT2.CA_DetSys = 1;
    CAT2.Amount = Decimal::FromInt(100);
    ASSERT_EQ(Access::CATRDTL.AddRow(), 0);
    CAT3.Clear();
    CAT3.SiteID = "JKT";
    CAT3.CATRSys = 8;
    CAT3.ApproverNo = 1;
    CAT3.ApproverID = "ADMIN";
    ASSERT_EQ(Access::CATRHDRAPPROVAL.AddRow(), 0);
    ASSERT_EQ(Access::CATRHDR.RemoveRow(), 0);
    db::Rows left;
    ASSERT_TRUE(
        tmp.db()
            .Query("select (select count(*) from CATRHDR) + (select count(*) from CATRDTL) +"
                   " (select count(*) from CATRHDRAPPROVAL)",
                   {}, left)
            .ok());
    EXPECT_EQ(left.rows.at(0).at(0), db::SqlValue{std::int64_t{0}});
}

}  // namespace
}  // namespace cb::bruma
