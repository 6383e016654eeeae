// Closing, reopening and the balance transfer, driven from their windows, with the period's
// status and the beginning balances the database then holds; and the routines' own tests of
// the stored state, which hold when a window's tests are bypassed or outrun.
#include "approval/period_processes.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "approval_fixture.h"
#include "platform/bruma/settings.h"
#include "platform/db/period_routines.h"
#include "platform/db/routines.h"
#include "platform/runtime/message.h"

namespace cb::test {
namespace {

using Texts = std::vector<std::string>;

// The tests here drive the close, reopen and balance transfer windows through a scripted harness
// against a test database, and some call the routines' SQL directly. A test first writes the
// period rows, vouchers and flags it needs, then runs the window with prepared button presses and
// message answers. It compares the texts shown and reads the outcome back from the database, so
// what was stored is checked as well as what the user saw. Status texts run 0 for open, 1 for
// closed and 2 for permanently closed. Cases that share one database restore the baseline rows
// before they run.
class PeriodProcesses : public ProcessTest {
  protected:
    // Every voucher of the period posted or moved away, the next period set and the previous
    // one closed: a close then passes every test.
    void ReadyToClose() {
        // The vouchers are moved six periods back instead of being posted, and this is not limited
        // to the current period. A null flag counts as 0, so a row with neither flag set moves
        // too. Posted and void vouchers stay where they are. The previous period's status is not
        // touched here; a test that depends on it sets it itself.
        Exec("UPDATE CATRHDR SET PeriodID = " + std::to_string(period_ - 6) +
             " WHERE coalesce(Posted, 0) = 0 AND coalesce(Void_, 0) = 0");
        AddPeriod(period_ + 1);
    }
    // Sends the routine call straight to the test's own connection, with no window and therefore
    // none of its questions in between. The status is returned unasserted because several tests
    // expect a refusal and read its message.
    cb::db::Status Call(const std::string& sql) {
        return cb::db::RunOriginalSql(db_.db(), sql, nullptr);
    }
};

TEST_F(PeriodProcesses, CloseRunsItsChecksInOrderAndWritesTheStatusOnlyWhenAllPass) {
    struct Case {
        const char* name;
        // Holds one or more statements separated by a semicolon and a space, run after the
        // baseline has been restored. An empty text leaves the baseline as it is.
        std::string setup;
        const char* button;
        std::string message;
        const char* status_after;
    };
    const std::string prev = std::to_string(period_ - 1), next = std::to_string(period_ + 1);
    const std::string current = std::to_string(period_);
    // The refusal rows spoil one condition of a period that is otherwise ready, so the message
    // tells which check answered. The fourth row needs no setup: the baseline leaves the previous
    // period at 1, which is enough for a close but not for a permanent one, where the last row
    // raises it to 2.
    const std::vector<Case> cases = {
        {"an unposted voucher", "UPDATE CATRHDR SET PeriodID = " + current + " WHERE CATRSys = 3",
         "?CLOSE",
         "There are some transactions that have not been posted.|They should be posted before "
         "closing period",
         "0"},
        {"the next period missing", "DELETE FROM QYPERIOD WHERE PeriodID = " + next, "?CLOSE",
         "Next Accounting Period has not been set.", "0"},
        {"the previous period open", "UPDATE QYPERIOD SET CAStatus = 0 WHERE PeriodID = " + prev,
         "?CLOSE", "Previous period has not been closed.", "0"},
        {"permanently, the previous only closed", "", "?PERMANENT",
         "Previous period has not been closed permanently.", "0"},
        {"an account of fixed currency in a supplier group",
         "UPDATE GLCOA SET FixedCcy = 1 WHERE COAID = (SELECT min(COAID) FROM GLCOA); INSERT INTO "
         "APGLGROUPDTL (ID, EntityID, AP_Acc, AP_Advance, AP_DeferredPmt) SELECT 'G9', 'E9', "
         "min(COAID), 0, 0 FROM GLCOA",
         "?CLOSE", "There are some accounts with fixed currency in AP GL Group.", "0"},
        {"every test passed", "", "?CLOSE", "Success : Closing Accounting Period " + current, "1"},
        {"permanently from open after a permanent close",
         "UPDATE QYPERIOD SET CAStatus = 2 WHERE PeriodID = " + prev, "?PERMANENT",
         "Success : Closing Accounting Period " + current, "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The next period is deleted first because ReadyToClose adds it again below; the second
        // case then takes it away once more through its setup.
        Exec("DELETE FROM QYPERIOD WHERE PeriodID = " + next);
        // A passing case leaves the period closed. Without this reset the last case would start
        // from status 1, left by the case before it, and would not test a permanent close from
        // open.
        Exec("UPDATE QYPERIOD SET CAStatus = 0 WHERE PeriodID = " + current);
        Exec("UPDATE QYPERIOD SET CAStatus = 1 WHERE PeriodID = " + prev);
        // This and the following delete undo the fixed currency case, whose flag and group row
        // would otherwise make the two later successes fail.
        Exec("UPDATE GLCOA SET FixedCcy = 0");
        Exec("DELETE FROM APGLGROUPDTL WHERE ID = 'G9'");
        ReadyToClose();
        // Splits the setup at the separators. For "A; B" the first end is 1 and the next start is
        // 2, so the second piece is " B" with a harmless leading blank. The last piece ends at the
        // text's size, which puts the next start past it and ends the loop. A literal containing
        // the separator would be cut in two, so setups must avoid one.
        for (std::size_t at = 0, end; at < c.setup.size(); at = end + 1) {
            end = c.setup.find("; ", at);
            if (end == std::string::npos) end = c.setup.size();
            Exec(c.setup.substr(at, end - at));
        }
        Harness h;
        const int opened = cb::bruma::CurrentWindowBookkeeping().count_window;
        // One answer is enough for all the cases, because a refusal and a success both show a
        // single message.
        h.On("MP_PeriodClose").Press(c.button).Answer(cb::kButtonOk);
        ASSERT_TRUE(h.Run(MP_PeriodClose));
        // Comparing the whole list also proves that no second message followed the first.
        EXPECT_EQ(h.MessageTexts(), Texts{c.message});
        EXPECT_EQ(Status(period_), c.status_after);
        // The counter hears the opening and the one closing of the run.
        EXPECT_EQ(cb::bruma::CurrentWindowBookkeeping().count_window, opened);
    }
}

TEST_F(PeriodProcesses, CloseButtonsFollowTheStatusAndTheRights) {
    AddPeriod(period_ + 1);
    struct Case {
        int status;
        std::uint32_t rights;
        bool close_enabled, permanent_enabled, close_shown, permanent_shown;
    };
    // Status governs enabling and rights govern visibility, independently of each other. Status 1
    // disables the plain close and 2 disables both buttons. Rights 0x5 lack bit 0x2 and hide
    // ?CLOSE, while 0x3 lack bit 0x4 and hide ?PERMANENT; in both rows the hidden button still
    // counts as enabled, since the period is open.
    for (const Case& c : std::vector<Case>{{0, 0x7, true, true, true, true},
                                           {1, 0x7, false, true, true, true},
                                           {2, 0x7, false, false, true, true},
                                           {0, 0x5, true, true, false, true},
                                           {0, 0x3, true, true, true, false}}) {
        SCOPED_TRACE(std::to_string(c.status) + "/" + std::to_string(c.rights));
        Exec("UPDATE QYPERIOD SET CAStatus = " + std::to_string(c.status) +
             " WHERE PeriodID = " + std::to_string(period_));
        Grant("MP_PeriodClose", c.rights);
        Harness h;
        h.On("MP_PeriodClose")
            .Check([&](const WindowView& w) {
                EXPECT_EQ(!w.Disabled("?CLOSE"), c.close_enabled);
                EXPECT_EQ(!w.Disabled("?PERMANENT"), c.permanent_enabled);
                EXPECT_EQ(!w.Hidden("?CLOSE"), c.close_shown);
                EXPECT_EQ(!w.Hidden("?PERMANENT"), c.permanent_shown);
            })
            .Press("?Cancel");
        ASSERT_TRUE(h.Run(MP_PeriodClose));
        // Opening the window and cancelling it must stay silent whatever the status and rights
        // are.
        EXPECT_TRUE(h.MessageTexts().empty());
    }
}

TEST_F(PeriodProcesses, TheCloseRoutineTestsThePeriodAgainWhereItWritesTheStatus) {
    const std::string p = "'" + std::to_string(period_) + "'";
    // An unposted voucher the window was not asked about.
    EXPECT_FALSE(Call("NoResultCall DBA.CACreate_ClosePeriod(" + p + ", 1, 'CLERK')").ok());
    EXPECT_EQ(Status(period_), "0");
    ReadyToClose();
    // The same call that was just refused now passes, so the unposted voucher or the absent next
    // period was the reason and not the form of the call.
    ASSERT_TRUE(Call("NoResultCall DBA.CACreate_ClosePeriod(" + p + ", 1, 'CLERK')").ok());
    EXPECT_EQ(Status(period_), "1");
    // Closing a closed period again, and reopening or changing a permanently closed one.
    const cb::db::Status again =
        Call("NoResultCall DBA.CACreate_ClosePeriod(" + p + ", 1, 'CLERK')");
    EXPECT_FALSE(again.ok());
    // The message is checked as well as the failure, so that an unrelated database error cannot
    // pass for the refusal.
    EXPECT_NE(again.message.find("closed already"), std::string::npos) << again.message;
    // The window's cases show that a permanent close asks for a permanently closed previous
    // period. Raising it here lets the period go from 1 to 2, after which the repeat and the
    // reopen below are refused.
    Exec("UPDATE QYPERIOD SET CAStatus = 2 WHERE PeriodID = " + std::to_string(period_ - 1));
    ASSERT_TRUE(Call("NoResultCall DBA.CACreate_ClosePeriod(" + p + ", 2, 'CLERK')").ok());
    EXPECT_FALSE(Call("NoResultCall DBA.CACreate_ClosePeriod(" + p + ", 2, 'CLERK')").ok());
    EXPECT_FALSE(Call("NoResultCall DBA.CACreate_ReopenPeriod(" + p + ", 'CLERK')").ok());
    // Reading the status last shows that neither refused call changed it.
    EXPECT_EQ(Status(period_), "2");
}

// Whichever comes first of an unpost and a close, the other one is refused: the close finds
// the voucher unposted, or the unpost finds the period closed.
TEST_F(PeriodProcesses, AnUnpostAndACloseNeverLeaveAClosedPeriodWithAnUnpostedVoucher) {
    // Voucher 4 stays in the period because it is posted. With the other unposted ones moved away,
    // its unpost is the one thing that can make the close fail.
    ReadyToClose();
    const std::string p = "'" + std::to_string(period_) + "'";
    const std::string unpost = "NoResultCall DBA.CA_ManualUnpost('JKT', 4, 'CLERK')";
    const std::string close = "NoResultCall DBA.CACreate_ClosePeriod(" + p + ", 1, 'CLERK')";
    // 1. The unpost first, on another workstation still inside its transaction: the close
    //    waits for it and then finds the voucher unposted.
    {
        std::unique_ptr<cb::db::Connection> other = db_.OpenSecond();
        ASSERT_TRUE(other);
        // Declared outside the transaction's block because the closing thread writes it and the
        // checks after the join read it.
        cb::db::Status closed;
        {
            // The unpost stays uncommitted while the guard is open, which is the state the other
            // workstation's close has to run into.
            cb::db::TransactionGuard transaction(*other);
            ASSERT_TRUE(transaction.begin_status().ok());
            ASSERT_TRUE(cb::db::RunOriginalSql(*other, unpost, nullptr).ok());
            std::thread closer([&] {
                // The closing thread opens a connection of its own, so that its close really
                // competes with the open transaction instead of running inside it.
                std::unique_ptr<cb::db::Connection> third = db_.OpenSecond();
                closed = cb::db::RunOriginalSql(*third, close, nullptr);
            });
            // The pause gives the close time to reach its wait. The expected result does not hang
            // on it: a close that starts after the commit finds the voucher unposted just the
            // same.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            // The commit has to come before the join, since the close may be waiting for this very
            // transaction and the join would then wait for the close.
            ASSERT_TRUE(transaction.Commit().ok());
            closer.join();
        }
        EXPECT_FALSE(closed.ok());
        EXPECT_EQ(Status(period_), "0");
        EXPECT_EQ(Header(4, "Posted"), "0");
    }
    // 2. The close first: the post back and any later unpost are refused.
    Exec("UPDATE CATRHDR SET PeriodID = " + std::to_string(period_ - 6) + " WHERE CATRSys = 4");
    // Voucher 4 is unposted by now and was moved out of the period just above, otherwise this
    // close would be refused as in the first part.
    ASSERT_TRUE(Call(close).ok());
    // A plain update puts the voucher back behind the routines' backs, so that the post meets an
    // unposted voucher in a closed period.
    Exec("UPDATE CATRHDR SET PeriodID = " + std::to_string(period_) + " WHERE CATRSys = 4");
    const cb::db::Status post = Call("NoResultCall DBA.CA_ManualPost('JKT', 4, 'CLERK', 'DEMO')");
    EXPECT_FALSE(post.ok());
    EXPECT_NE(post.message.find("is closed"), std::string::npos) << post.message;
    EXPECT_EQ(Header(4, "Posted"), "0");
    // With no posted voucher left in the closed period, there is none that a later unpost could
    // turn back.
    EXPECT_EQ(One("SELECT count(*) FROM CATRHDR WHERE PeriodID = " + std::to_string(period_) +
                  " AND Posted = 1"),
              "0");
}

// A reopen needs the period itself at status 1, the following period open or absent, and the
// ledger's status at 0. The first three cases break one of the last two conditions, and the period
// must then still read 1.
TEST_F(PeriodProcesses, ReopenOnlyAClosedPeriodWhoseNextPeriodAndLedgerAreOpen) {
    struct Case {
        const char* name;
        int next_status;  // -1: no next period
        int gl_status;
        std::string message;
        const char* status_after;
    };
    const std::string current = std::to_string(period_);
    for (const Case& c : std::vector<Case>{
             {"the next period closed", 1, 0, "Next period has to be reopened first.", "1"},
             {"the next period permanently closed", 2, 0, "Next period has to be reopened first.",
              "1"},
             {"the ledger has it closed", 0, 1,
              "General Ledger application has to be reopened first.", "1"},
             {"no next period", -1, 0, "Success : Re-opening Accounting Period " + current, "0"},
             {"the next period open", 0, 0, "Success : Re-opening Accounting Period " + current,
              "0"}}) {
        SCOPED_TRACE(c.name);
        // The row is removed before each case and added again with that case's status, so a value
        // of -1 simply leaves it absent.
        Exec("DELETE FROM QYPERIOD WHERE PeriodID = " + std::to_string(period_ + 1));
        if (c.next_status >= 0) AddPeriod(period_ + 1, c.next_status);
        // The period is put back to 1 each time because a successful case reopens it to 0.
        Exec("UPDATE QYPERIOD SET CAStatus = 1, GLStatus = " + std::to_string(c.gl_status) +
             " WHERE PeriodID = " + current);
        Harness h;
        h.On("MP_PeriodReopen").Press("?OK").Answer(cb::kButtonOk);
        ASSERT_TRUE(h.Run(MP_PeriodReopen));
        EXPECT_EQ(h.MessageTexts(), Texts{c.message});
        EXPECT_EQ(Status(period_), c.status_after);
    }
    // Open and permanently closed periods offer no OK.
    for (int status : {0, 2}) {
        Exec("UPDATE QYPERIOD SET CAStatus = " + std::to_string(status) +
             " WHERE PeriodID = " + current);
        Harness h;
        h.On("MP_PeriodReopen")
            .Check([](const WindowView& w) { EXPECT_TRUE(w.Disabled("?OK")); })
            .Press("?Cancel");
        ASSERT_TRUE(h.Run(MP_PeriodReopen));
    }
}

// Periods m5..m8 of the demo's year, with today's period beyond them taken away so the
// transfer's target is m8: the beginning of m5 and the cash postings of m5, m6 and m7.
class BalanceTransfer : public ProcessTest {
  protected:
    void SetUp() override {
        ProcessTest::SetUp();
        // Steps back from today's period to January of the same year, so the periods under test do
        // not depend on the month of the run. If today is March and its period is 291, January is
        // 289, m5_ is 293 and the target is 296.
        const std::int64_t january = period_ - (cb::Date::Today().Month() - 1);
        m5_ = january + 4;
        Exec("DELETE FROM QYPERIOD WHERE PeriodID > " + std::to_string(m5_ + 3));
        Exec("UPDATE QYPERIOD SET CATransferBalance_ = 1");
        // The transfer starts from the current period, so this makes m5 the source of the first
        // step.
        GLO.CURRENTPERIOD = static_cast<std::int32_t>(m5_);
        cash_ = One("SELECT min(COAID) FROM CACASHACCOUNTS");
        // The target already holds 999 in all three columns. A good run has to replace these
        // values, and a stopped run has to leave them, which makes the two outcomes easy to tell
        // apart.
        Exec(
            "INSERT INTO CABEGINBALANCE (COAID, PeriodID, EntityID, Beginning, Beginning1,"
            " Beginning2) VALUES (" +
            cash_ + ", " + std::to_string(m5_) + ", 'E1', 100, 10, 1), (" + cash_ + ", " +
            std::to_string(m5_ + 3) + ", 'E1', 999, 999, 999)");
        // Posted: +50 in m5, -20 in m6, +3.5 in m7; void and unposted ones in m7 count nothing.
        Movement(101, m5_, "D", "50", "5", "0.5", 1, 0);
        // A credit on the cash account lowers the balance. The second and third amounts are a
        // tenth and a hundredth of the first, so a mix-up of the columns would show in the totals.
        Movement(102, m5_ + 1, "C", "20", "2", "0.2", 1, 0);
        Movement(103, m5_ + 2, "D", "3.5", "0.35", "0.035", 1, 0);
        Movement(104, m5_ + 2, "D", "1000", "1000", "1000", 0, 1);
        Movement(105, m5_ + 2, "D", "7", "7", "7", 0, 0);
    }
    // Writes a voucher header, a journal header under the same number, and two journal lines. The
    // journal header is stored with Posted 0 in all cases, so whether a movement counts depends on
    // the voucher's flags.
    void Movement(int sys, std::int64_t period, const char* dc, const char* amount,
                  const char* amount1, const char* amount2, int posted, int void_) {
        // The quotes are part of the text, so 101 gives 'TB101' ready to be placed in all four
        // inserts.
        const std::string no = "'TB" + std::to_string(sys) + "'";
        Exec(
            "INSERT INTO CATRHDR (SiteID, CATRSys, TrNo, TrType, DocType, PeriodID, EntityID,"
            " Posted, Void_, Approved) VALUES ('JKT', " +
            std::to_string(sys) + ", " + no + ", (SELECT min(TrType) FROM CATRTYPE), '1', " +
            std::to_string(period) + ", 'E1', " + std::to_string(posted) + ", " +
            std::to_string(void_) + ", 0)");
        Exec(
            "INSERT INTO GLTRHDR (JournalNo, SiteID, CATRSys, Module, PeriodID, EntityID, "
            "Posted) VALUES (" +
            no + ", 'JKT', " + std::to_string(sys) + ", 'CA', " + std::to_string(period) +
            ", 'E1', 0)");
        Exec(
            "INSERT INTO GLTRDTL (JournalNo, LineNo, COAID, DC, CurrencyID, Amount, Amount1,"
            " Amount2) VALUES (" +
            no + ", 1, " + cash_ + ", '" + dc + "', 'IDR', " + amount + ", " + amount1 + ", " +
            amount2 + ")");
        // The contra side, on an account that is no cash account.
        Exec(
            "INSERT INTO GLTRDTL (JournalNo, LineNo, COAID, DC, CurrencyID, Amount, Amount1,"
            " Amount2) VALUES (" +
            no + ", 2, 999999, 'X', 'IDR', " + amount + ", " + amount1 + ", " + amount2 + ")");
    }
    // The three balances in ten-thousandths, so every engine gives them as whole numbers.
    std::vector<std::string> Balance(std::int64_t period) {
        // The account, entity and period together pick one row, and the same condition serves all
        // three columns. A balance of 133.5 comes back as 1335000.
        const std::string where = " FROM CABEGINBALANCE WHERE COAID = " + cash_ +
                                  " AND EntityID = 'E1' AND PeriodID = " + std::to_string(period);
        std::vector<std::string> out;
        for (const char* column : {"Beginning", "Beginning1", "Beginning2"}) {
            out.push_back(
                One(std::string("SELECT CAST(round(") + column + " * 10000) AS INTEGER)" + where));
        }
        return out;
    }
    // Plays one transfer and returns the messages shown. The caller passes one answer per message
    // it expects: one for a plain success, two when a refusal or an error is followed by the
    // report of the periods done.
    std::vector<std::string> Run(const std::vector<int>& answers) {
        Harness h;
        Script s = h.On("MP_TransferBalance");
        s.Check(
            [&](const WindowView& w) { EXPECT_EQ(w.Value("?TOPERIOD"), std::to_string(m5_ + 3)); });
        s.Press("?OK");
        for (int a : answers) s.Answer(a);
        // An EXPECT is used because gtest's ASSERT macros return without a value and cannot stand
        // in a function that returns one.
        EXPECT_TRUE(h.Run(MP_TransferBalance));
        return h.MessageTexts();
    }
    std::int64_t m5_ = 0;
    std::string cash_;
};

TEST_F(BalanceTransfer, CarriesEachPeriodForwardAndASecondRunGivesTheSameBalances) {
    const Texts success{"Success : Balance Transfer from Period " + std::to_string(m5_) +
                        " to Period " + std::to_string(m5_ + 3)};
    EXPECT_EQ(Run({cb::kButtonOk}), success);
    // The first column goes 100 + 50 = 150, then 150 - 20 = 130, then 130 + 3.5 = 133.5. The
    // second ends at 10 + 5 - 2 + 0.35 = 13.35 and the third at 1 + 0.5 - 0.2 + 0.035 = 1.335.
    EXPECT_EQ(Balance(m5_ + 1), (Texts{"1500000", "150000", "15000"}));
    EXPECT_EQ(Balance(m5_ + 2), (Texts{"1300000", "130000", "13000"}));
    EXPECT_EQ(Balance(m5_ + 3), (Texts{"1335000", "133500", "13350"}));
    // The second run starts from m5's unchanged beginning again. If it added to the stored
    // balances instead of replacing them, m8 would no longer be 133.5.
    EXPECT_EQ(Run({cb::kButtonOk}), success);
    EXPECT_EQ(Balance(m5_ + 3), (Texts{"1335000", "133500", "13350"}));
    // The count covers all accounts, so it proves both that the old m8 row was replaced and not
    // joined by another, and that the contra account got no row.
    EXPECT_EQ(
        One("SELECT count(*) FROM CABEGINBALANCE WHERE PeriodID = " + std::to_string(m5_ + 3)),
        "1");
}

TEST_F(BalanceTransfer, AFailureAtTheLastPeriodLeavesItAsItWasAndReportsThoseDone) {
    // The database refuses the rows of m8.
    const bool server = db_.db().engine() == cb::db::Engine::Postgres;
    if (server) {
        Exec(
            "CREATE FUNCTION refuse_m8() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN IF "
            "NEW.PeriodID = " +
            std::to_string(m5_ + 3) +
            " THEN RAISE EXCEPTION 'm8 refused'; END IF; RETURN NEW; END $$");
        Exec(
            "CREATE TRIGGER refuse_m8 BEFORE INSERT ON CABEGINBALANCE FOR EACH ROW EXECUTE "
            "FUNCTION refuse_m8()");
    } else {
        Exec("CREATE TRIGGER refuse_m8 BEFORE INSERT ON CABEGINBALANCE WHEN NEW.PeriodID = " +
             std::to_string(m5_ + 3) + " BEGIN SELECT RAISE(ABORT, 'm8 refused'); END");
    }
    // Two answers are needed: one for the database's error and one for the report of the periods
    // completed before it.
    const Texts shown = Run({cb::kButtonOk, cb::kButtonOk});
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(shown[0].find("m8 refused"), std::string::npos) << shown[0];
    EXPECT_EQ(shown[1], "Success : Balance Transfer from Period " + std::to_string(m5_) +
                            " to Period " + std::to_string(m5_ + 2));
    // The balance of m7 survives the failure of the next step, so the periods already carried are
    // not rolled back with the last one.
    EXPECT_EQ(Balance(m5_ + 2), (Texts{"1300000", "130000", "13000"}));
    // The old 999 values are intact even though the refusal came at the insert, so anything done
    // to m8 earlier in that step was undone.
    EXPECT_EQ(Balance(m5_ + 3), (Texts{"9990000", "9990000", "9990000"}));
}

TEST_F(BalanceTransfer, StopsAtAPeriodWithoutTheTransferFlagAfterReportingThoseDone) {
    // The flag belongs to the period a step starts from. The steps from m5 to m6 and from m6 to m7
    // still run, and the one from m7 to m8 is refused, which is why the message and the report
    // both name m7.
    Exec("UPDATE QYPERIOD SET CATransferBalance_ = 0 WHERE PeriodID = " + std::to_string(m5_ + 2));
    EXPECT_EQ(Run({cb::kButtonOk, cb::kButtonOk}),
              (Texts{"Balance Transfer for Ledgerwell isn't allowed for period " +
                         std::to_string(m5_ + 2),
                     "Success : Balance Transfer from Period " + std::to_string(m5_) +
                         " to Period " + std::to_string(m5_ + 2)}));
    EXPECT_EQ(Balance(m5_ + 3), (Texts{"9990000", "9990000", "9990000"}));
}

}  // namespace
}  // namespace cb::test
