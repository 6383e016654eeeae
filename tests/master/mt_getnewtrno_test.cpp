// Voucher numbers: each numbering mode and period part, the first number of a sequence set,
// refused counter writes, and takers on several threads and several workstations at once.
#include "master/mt_getnewtrno.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/bruma/tables/ca_types.h"
#include "platform/db/connection.h"
#include "support/fixtures/temp_database.h"
#include "support/harness/harness.h"

namespace {

class Numbering : public ::testing::Test {
  protected:
    void SetUp() override {
        Exec(
            "INSERT INTO QYPERIOD (PeriodID, Description, Year, Month) VALUES "
            "(123, 'August 2017', 2017, 8), (7, 'December 2017', 2017, 12), (200, 'March 2009', "
            "2009, 3)");
    }
    void Exec(const std::string& sql) { ASSERT_TRUE(db_.db().Exec(sql).ok()) << sql; }
    void Type(const std::string& type, const std::string& mode, int length) {
        Exec("INSERT INTO CATRTYPE (TrType, Description, Numbering, DocType, CL) VALUES ('" + type +
             "', 'test type', '" + mode + "', '1', " + std::to_string(length) + ")");
    }
    void Counter(const std::string& type, const std::string& set, int next) {
        Exec("INSERT INTO CANUMBERING (TrType, SeqSet, NextNo) VALUES ('" + type + "', '" + set +
             "', " + std::to_string(next) + ")");
    }
    // "SeqSet=NextNo" of every counter row of `type`.
    std::vector<std::string> Counters(const std::string& type) {
        cb::db::Rows rows;
        EXPECT_TRUE(
            db_.db()
                .Query("SELECT SeqSet, NextNo FROM CANUMBERING WHERE TrType = ? ORDER BY SeqSet",
                       std::vector<cb::db::SqlValue>{type}, rows)
                .ok());
        std::vector<std::string> out;
        for (const auto& r : rows.rows) {
            out.push_back(std::get<std::string>(r[0]) + "=" +
                          std::to_string(std::get<std::int64_t>(r[1])));
        }
        return out;
    }

    cb::testing::TempDatabase db_;
};

TEST_F(Numbering, EachModeAndPeriodPart) {
    struct Case {
        const char* type;
        const char* mode;
        int length;
        int period;
        int next;  // the counter row's NextNo before the call; 0 = no row yet
        const char* seq_set;
        const char* number;
    };
    const Case cases[] = {
        {"CR", "3", 5, 123, 42, "0123", "CR012300042"},  // periodic: the period in four digits
        {"CR2", "2", 5, 123, 42, "", "CR200042"},        // continuous: no period part
        {"P7", "3", 4, 7, 0, "0007", "P700070001"},
        {"YM", "4", 3, 123, 9, "1708", "YM1708009"},     // year and month
        {"YMD", "4", 3, 7, 0, "1712", "YMD1712001"},     // December
        {"YM9", "4", 2, 200, 0, "0903", "YM9090301"},    // a year of the 2000s keeps its zero
        {"YY", "5", 6, 123, 0, "2017", "YY2017000001"},  // year
        {"ABCDE", "2", 10, 0, 0, "",
         "ABCDE0000000001"},                      // the longest counter of a five-character ID
        {"WIDE", "2", 2, 0, 100, "", "WIDE100"},  // a counter beyond its length keeps every digit
        {"C0", "2", 0, 0, 0, "", "C01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Type(c.type, c.mode, c.length);
        if (c.next != 0) Counter(c.type, c.seq_set, c.next);
        EXPECT_EQ(MT_GETNEWTRNO(c.type, c.period), c.number);
        EXPECT_EQ(CAN.SeqSet, c.seq_set);
        EXPECT_EQ(Counters(c.type),
                  std::vector<std::string>{std::string(c.seq_set) + "=" +
                                           std::to_string((c.next != 0 ? c.next : 1) + 1)});
    }
}

// Manual numbering, an unknown mode and a missing type make no number and write nothing.
TEST_F(Numbering, NoNumberWithoutAnAutomaticMode) {
    Type("MAN", "1", 0);
    Type("ODD", "7", 5);
    cb::test::Harness h;
    ASSERT_TRUE(h.Run([] {
        EXPECT_EQ(MT_GETNEWTRNO("MAN  ", 123), "");
        EXPECT_EQ(MT_GETNEWTRNO("ODD", 123), "");
        EXPECT_EQ(MT_GETNEWTRNO("NONE", 123), "");
    }));
    EXPECT_TRUE(h.MessageTexts().empty());
    EXPECT_TRUE(Counters("MAN").empty());
    EXPECT_TRUE(Counters("ODD").empty());
}

// The first number of a new sequence set is 1 and the row then holds 2; a new period starts
// its own row. A type passed blank-padded is used without its blanks.
TEST_F(Numbering, FirstNumberOfASequenceSetIsOne) {
    Type("CR", "3", 3);
    EXPECT_EQ(MT_GETNEWTRNO("CR   ", 123), "CR0123001");
    EXPECT_EQ(CAN.TrType, "CR");
    EXPECT_EQ(MT_GETNEWTRNO("CR   ", 123), "CR0123002");
    EXPECT_EQ(MT_GETNEWTRNO("CR   ", 7), "CR0007001");
    EXPECT_EQ(Counters("CR"), (std::vector<std::string>{"0007=2", "0123=3"}));
}

TEST_F(Numbering, MissingPeriodIsReportedForYearModes) {
    Type("YM", "4", 3);
    Type("YY", "5", 3);
    cb::test::Harness h;
    h.Outside().Answer(cb::kButtonOk).Answer(cb::kButtonOk);
    ASSERT_TRUE(h.Run([] {
        EXPECT_EQ(MT_GETNEWTRNO("YM", 99), "");
        EXPECT_EQ(MT_GETNEWTRNO("YY", 99), "");
    }));
    EXPECT_EQ(h.MessageTexts(), (std::vector<std::string>{"Period record:99 not found",
                                                          "Period record:99 not found"}));
    EXPECT_TRUE(Counters("YM").empty());
}

// A counter write the database refuses, and a counter that no longer fits the number, show
// "Sequence update failure", answer no number and leave the counter as it was.
TEST_F(Numbering, RefusedCounterGivesNoNumberAndKeepsTheCounter) {
    Type("CR", "2", 3);
    Counter("CR", "", 5);
    Type("ABCDE", "3", 6);
    Counter("ABCDE", "0123", 1000000);
    ASSERT_TRUE(cb::testing::RunTriggerSql(
                    db_.db(),
                    "CREATE TRIGGER refuse_cr BEFORE UPDATE ON CANUMBERING WHEN OLD.TrType = 'CR' "
                    "BEGIN SELECT RAISE(ABORT, 'counter locked'); END")
                    .ok());
    cb::test::Harness h;
    for (int i = 0; i < 3; ++i) h.Outside().Answer(cb::kButtonOk);
    ASSERT_TRUE(h.Run([] {
        EXPECT_EQ(MT_GETNEWTRNO("CR", 123), "");
        EXPECT_EQ(MT_GETNEWTRNO("ABCDE", 123), "");
    }));
    const std::vector<std::string> texts = h.MessageTexts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), "Sequence update failure");
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Sequence update failure"), 2);
    EXPECT_EQ(Counters("CR"), std::vector<std::string>{"=5"});
    EXPECT_EQ(Counters("ABCDE"), std::vector<std::string>{"0123=1000000"});
}

// Eight threads take numbers of one type at once, the first of them from a sequence set no
// one has counted yet: every number is taken once.
TEST_F(Numbering, EightThreadsNeverShareANumber) {
    Type("CR", "3", 6);
    constexpr int kThreads = 8;
    constexpr int kEach = 1000;
    std::vector<std::vector<std::string>> taken(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&taken, t] {
            for (int i = 0; i < kEach; ++i) taken[t].push_back(MT_GETNEWTRNO("CR", 123));
            cb::db::CloseThreadConnection();
        });
    }
    for (std::thread& t : threads) t.join();
    std::set<std::string> numbers;
    for (const auto& list : taken) numbers.insert(list.begin(), list.end());
    EXPECT_EQ(numbers.size(), static_cast<std::size_t>(kThreads * kEach));
    EXPECT_EQ(numbers.count(""), 0u);
    EXPECT_EQ(*numbers.begin(), "CR0123000001");
    EXPECT_EQ(*numbers.rbegin(), "CR0123008000");
    EXPECT_EQ(Counters("CR"), std::vector<std::string>{"0123=8001"});
}

// Workstations (processes with their own connections) taking numbers of one type at once:
// every number once, and the counter past the last.
void TakeInProcesses(const cb::testing::TempDatabase& db, int processes, int each,
                     std::multiset<std::string>& numbers) {
    std::vector<FILE*> pipes;
    for (int p = 0; p < processes; ++p) {
        const std::string command = std::string("'") + CB_NUMBERING_TAKER + "' '" + db.setting() +
                                    "' CR 123 " + std::to_string(each);
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        pipes.push_back(pipe);
    }
    for (FILE* pipe : pipes) {
        char line[64];
        while (std::fgets(line, sizeof line, pipe) != nullptr) {
            std::string number(line);
            if (!number.empty() && number.back() == '\n') number.pop_back();
            numbers.insert(number);
        }
        EXPECT_EQ(pclose(pipe), 0);
    }
}

// Eight workstations on the server. CB_TEST_NUMBERS_EACH sets how many each takes (10,000
// for the full check; the suite's run keeps to a thousand to stay quick).
TEST_F(Numbering, EightServerWorkstationsNeverShareANumber) {
    if (db_.db().engine() != cb::db::Engine::Postgres)
        GTEST_SKIP() << "the server is not under test";
    Type("CR", "2", 9);
    const char* each_setting = std::getenv("CB_TEST_NUMBERS_EACH");
    const int each = each_setting && std::atoi(each_setting) > 0 ? std::atoi(each_setting) : 1000;
    std::multiset<std::string> numbers;
    TakeInProcesses(db_, 8, each, numbers);
    EXPECT_EQ(numbers.size(), static_cast<std::size_t>(8 * each));
    EXPECT_EQ(std::set<std::string>(numbers.begin(), numbers.end()).size(), numbers.size());
    EXPECT_EQ(numbers.count(""), 0u);
    EXPECT_EQ(Counters("CR"), std::vector<std::string>{"=" + std::to_string(8 * each + 1)});
}

// Four workstations (processes with their own connections) on one database file.
TEST_F(Numbering, FourProcessesNeverShareANumber) {
    Type("CR", "2", 6);
    constexpr int kProcesses = 4;
    constexpr int kEach = 1000;
    std::vector<FILE*> pipes;
    for (int p = 0; p < kProcesses; ++p) {
        const std::string command = std::string("'") + CB_NUMBERING_TAKER + "' '" + db_.setting() +
                                    "' CR 123 " + std::to_string(kEach);
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        pipes.push_back(pipe);
    }
    std::multiset<std::string> numbers;
    for (FILE* pipe : pipes) {
        char line[64];
        while (std::fgets(line, sizeof line, pipe) != nullptr) {
            std::string number(line);
            if (!number.empty() && number.back() == '\n') number.pop_back();
            numbers.insert(number);
        }
        EXPECT_EQ(pclose(pipe), 0);
    }
    EXPECT_EQ(numbers.size(), static_cast<std::size_t>(kProcesses * kEach));
    EXPECT_EQ(std::set<std::string>(numbers.begin(), numbers.end()).size(), numbers.size());
    EXPECT_EQ(numbers.count(""), 0u);
    EXPECT_EQ(Counters("CR"), std::vector<std::string>{"=4001"});
}

}  // namespace
