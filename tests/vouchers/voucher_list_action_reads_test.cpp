// The reads of each user action on the voucher list share one read transaction of the file:
// every step takes the file's shared lock once, however many statements it runs; a write of
// an action goes through although another station wrote after the action's first read; and a
// box the action shows ends the hold, as the next wait for the user does.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/db/held_reads_lock_count.h"
#include "platform/runtime/message.h"
#include "voucher_list_fixture.h"
#include "vouchers/mt_cash_in.h"

namespace cb::test {
namespace {

class VoucherListActionReads : public VoucherListTest {
  protected:
    // 40 new vouchers beside the six, so the list runs past its first page.
    void AddVouchers() {
        Exec(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40) "
            "INSERT INTO CATRHDR (SiteID, CATRSys, TrNo, ManualRef, TrDate, TrType, DocType, "
            "PeriodID, EntityID, Amount, HdrRemarks, Approved, Posted, Void_, Printed, "
            "Reconciled) SELECT SiteID, 100 + i, '0' || (1000 + i), ManualRef, TrDate, TrType, "
            "DocType, PeriodID, EntityID, Amount, HdrRemarks, 0, 0, 0, 0, 0 FROM CATRHDR, n "
            "WHERE SiteID = 'JKT' AND CATRSys = 1");
    }
};

// Each action of a person going through the list, Down past the page's edge (where the step
// reads a row and asks the change stamp) and at the list's ends (where a descending step also
// asks for the rows without a first value) included: the file's shared lock is taken once.
TEST_F(VoucherListActionReads, EachStepTakesTheFilesLockOnce) {
    if (db_.db().engine() != cb::db::Engine::Sqlite) GTEST_SKIP() << "SQLite's read lock";
    AddVouchers();
    // The thread's connection again, now counting its locks.
    const cb::db::testing::LockCount locks;
    cb::db::CloseThreadConnection();
    db_.db();
    auto before = std::make_shared<std::uint64_t>(0);
    auto page = std::make_shared<int>(0);
    auto list = h_.On("MT_CashIn");
    list.Check([before, page](const WindowView& w) {
        *page = static_cast<int>(w.Rows("?LIST").size());
        *before = cb::db::testing::LockCount::Taken();
    });
    auto once = [before](std::string what) {
        return [before, what](const WindowView&) {
            const std::uint64_t now = cb::db::testing::LockCount::Taken();
            EXPECT_EQ(now - *before, 1u) << what;
            *before = now;
        };
    };
    struct Step {
        const char* what;
        std::function<void(Script&)> act;
    };
    const Step steps[] = {
        {"choose row 2", [](Script& s) { s.ChooseRow("?LIST", 2); }},
        {"Down", [](Script& s) { s.Key("?LIST", kDownKey); }},
        {"Page Down", [](Script& s) { s.Key("?LIST", kPgDnKey); }},
        {"Page Up", [](Script& s) { s.Key("?LIST", kPgUpKey); }},
        {"End", [](Script& s) { s.Key("?LIST", kEndKey); }},
        {"Down at the list's last row", [](Script& s) { s.Key("?LIST", kDownKey); }},
        {"Home", [](Script& s) { s.Key("?LIST", kHomeKey); }},
        {"Up at the list's first row", [](Script& s) { s.Key("?LIST", kUpKey); }},
        {"choose the number order", [](Script& s) { s.ChooseRow("?SORTLIST", 4); }},
        {"the sort button", [](Script& s) { s.Press("?SORTBUTTON"); }},
    };
    for (const Step& step : steps) {
        step.act(list);
        list.Check(once(step.what));
    }
    // Down from the first row to past the page's edge, each step on its own.
    list.Key("?LIST", kHomeKey).Check(once("Home"));
    for (int i = 1; i <= 24; ++i)
        list.Key("?LIST", kDownKey).Check(once("Down " + std::to_string(i)));
    list.Check([page](const WindowView& w) {
            EXPECT_GE(*page, 2);
            EXPECT_LT(*page, 46);  // the list ran past its first page
            EXPECT_EQ(w.Selected("?LIST"), *page);
        })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_CashIn));
}

// The write of an action goes through when another station wrote after the action's first read
// (the held read transaction ends before the write, so the write never starts from its older
// state): the post, through the batch window, and the unpost, on both engines.
TEST_F(VoucherListActionReads, AnActionWritesAfterAnotherStationWroteDuringIt) {
    auto armed = std::make_shared<bool>(false);
    auto wrote = std::make_shared<int>(0);
    db_.db().ObserveStatements([this, armed, wrote](std::string_view sql) {
        if (!*armed || sql.find("QYPERIOD SET ClosingRateID = ClosingRateID") != sql.npos) return;
        *armed = false;  // the action's first statement ran: the other station writes now
        OtherStationWrites();
        ++*wrote;
    });
    auto arm = [armed](const WindowView&) { *armed = true; };
    auto list = h_.On("MT_CashIn");
    list.ChooseRow("?LIST", 3).Check(arm).Press("?POSTED");
    h_.On("MT_Posting").ChooseRow("?BATCHIDSTR", 1).Check(arm).Press("?OK");
    list.Check([this](const WindowView& w) {
            EXPECT_EQ(w.Text("?POSTED"), "&Unpost");
            EXPECT_EQ(Header(3, "Posted"), "1");
        })
        .Check(arm)
        .Press("?POSTED")
        .Check([this](const WindowView& w) {
            EXPECT_EQ(w.Text("?POSTED"), "&Post");
            EXPECT_EQ(Header(3, "Posted"), "0");
        })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_CashIn));
    db_.db().ObserveStatements({});
    EXPECT_EQ(*wrote, 3);
    EXPECT_TRUE(h_.MessageTexts().empty());
}

// A box inside an action (the void's question) ends the action's hold: while the person reads
// it another station writes at once and the log can be checkpointed whole; the action's work
// after the answer holds nothing at the next wait either.
TEST_F(VoucherListActionReads, ABoxInsideAnActionEndsItsHold) {
    if (db_.db().engine() != cb::db::Engine::Sqlite) GTEST_SKIP() << "SQLite's read lock";
    h_.On("MT_CashIn")
        .ChooseRow("?LIST", 1)
        .Check([this](const WindowView&) { EXPECT_TRUE(NothingHeld()); })
        .Press("?VOID")
        .Check([this](const WindowView&) { EXPECT_TRUE(NothingHeld()); })
        .Answer(cb::kButtonYes)
        .Check([this](const WindowView& w) {
            EXPECT_TRUE(w.Disabled("?VOID"));
            EXPECT_TRUE(NothingHeld());
        })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_CashIn));
    EXPECT_EQ(Header(1, "Void_"), "1");
}

}  // namespace
}  // namespace cb::test
