/*
 * Exercises SQL statements whose results travel through the slots of the shared DUM buffer. A view
 * is made for one or two slots, Run executes a query and each Next brings one row into those
 * slots, returning nonzero when there is none. Because DUM is shared by all views and by
 * CarrierStatement, the tests fill it with stale values first and check that they are gone
 * afterwards. The failure tests record message boxes and replace the exit action, so reactions to
 * errors can be observed without ending the process.
 */
#include "platform/bruma/carrier.h"

#include <gtest/gtest.h>

#include "message_recorder.h"
#include "platform/db/quote.h"
#include "support/fixtures/temp_database.h"
#include "test_tables.h"

namespace cb::bruma {
namespace {

// Each slot gets a value that differs from its cleared state, so a slot that was skipped would
// show up in ExpectCleared.
void FillSlots() {
    DUM.IntSlot = 7;
    DUM.DateSlot = Date::FromYmd(2000, 1, 1);
    DUM.RealSlot = 1.5;
    DUM.CodeSlot = "X";
    DUM.TextSlot = "left over";
    DUM.AmountSlot = Decimal::FromInt(9);
}

void ExpectCleared() {
    EXPECT_EQ(DUM.IntSlot, 0);
    EXPECT_TRUE(DUM.DateSlot.IsNull());
    EXPECT_EQ(DUM.RealSlot, 0.0);
    EXPECT_TRUE(DUM.CodeSlot.empty());
    EXPECT_TRUE(DUM.TextSlot.empty());
    EXPECT_TRUE(DUM.AmountSlot.IsZero());
}

TEST(Carrier, EveryStatementClearsTheSixSlotsAndNoRowReadsCleared) {
    testing::TempDatabase tmp;
    SqlCarrierView flag(kSlotInt);
    FillSlots();
    // TTBANK is still empty, so exists is false and the query yields no row. Run still returns 0:
    // an empty result is not an error and only Next reports it.
    ASSERT_EQ(flag.Run("Select 1 where exists (select 1 from DBA.TTBANK)", SqlReaction::Untitled),
              0);
    ExpectCleared();
    EXPECT_NE(flag.Next(), 0);  // no row: the flag reads 0
    ExpectCleared();

    // Filled again because the slots are already clear by now; otherwise the check after the
    // insert would prove nothing.
    FillSlots();
    ASSERT_EQ(CarrierStatement("Insert Into DBA.TTBANK(BankID, Description) values(" +
                                   db::SqlText("O'Neil") + ", 'x')",
                               SqlReaction::Untitled),
              0);
    ExpectCleared();

    // Two queries in a row on one view: the second starts from cleared slots.
    SqlCarrierView text(kSlotText);
    ASSERT_EQ(text.Run("select BankID from DBA.TTBANK", SqlReaction::Untitled), 0);
    ASSERT_EQ(text.Next(), 0);
    EXPECT_EQ(DUM.TextSlot, "O'Neil");
    // The query succeeds without rows, so the O'Neil left by the previous query would remain
    // visible if Run did not clear the slot.
    ASSERT_EQ(text.Run("select BankID from DBA.TTBANK where 1 = 0", SqlReaction::Untitled), 0);
    EXPECT_NE(text.Next(), 0);
    EXPECT_TRUE(DUM.TextSlot.empty());
}

TEST(Carrier, TwoSlotsAndSeveralRows) {
    testing::TempDatabase tmp;
    ASSERT_TRUE(
        tmp.db()
            .ExecBatch("insert into TTBANK(BankID, Rate, Balance) values ('A', 0.5, 10.25), "
                       "('B', 2, -3.5)")
            .ok());
    // Slots are matched to the selected columns by position: Rate goes to RealSlot and Balance to
    // AmountSlot.
    SqlCarrierView view(kSlotReal, kSlotAmount);
    ASSERT_EQ(
        view.Run("select Rate, Balance from DBA.TTBANK order by BankID", SqlReaction::Untitled), 0);
    ASSERT_EQ(view.Next(), 0);
    EXPECT_EQ(DUM.RealSlot, 0.5);
    EXPECT_EQ(DUM.AmountSlot, Decimal::Parse("10.25"));
    ASSERT_EQ(view.Next(), 0);
    EXPECT_EQ(DUM.RealSlot, 2.0);
    EXPECT_EQ(DUM.AmountSlot, Decimal::Parse("-3.5"));
    // Two rows were inserted, so the third Next finds the end.
    EXPECT_NE(view.Next(), 0);
}

TEST(Carrier, ErrorNinetyAndTheFourReactions) {
    testing::TempDatabase tmp;
    // -1 stands for "the exit action was not called"; the action overwrites it with the code it is
    // given.
    int exit_code = -1;
    SetExitAction([&](int code) { exit_code = code; });
    struct Case {
        SqlReaction reaction;
        std::size_t boxes;
        const char* title;
        Icon icon;
        bool stop_box;
    };
    const Case cases[] = {
        {SqlReaction::FileError, 1, "File Error", Icon::Stop, false},
        {SqlReaction::Untitled, 1, "", Icon::None, false},
        {SqlReaction::StopBox, 1, "", Icon::Stop, true},
        {SqlReaction::NoCheck, 0, "", Icon::None, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.reaction));
        testing::MessageRecorder boxes;  // the stop box is answered Ignore: the work goes on
        // The same view is used for Run and Next, so the error of the one statement is seen by two
        // checks but may produce one box at most.
        SqlCarrierView view(kSlotInt);
        FillSlots();
        EXPECT_EQ(view.Run("select count(*) from DBA.NO_SUCH_TABLE", c.reaction), db::kDriverError);
        EXPECT_NE(view.FileError().find("NO_SUCH_TABLE"), std::string::npos) << view.FileError();
        // A failed statement clears the slots too, so a caller that ignores the error does not
        // read old values.
        ExpectCleared();
        // Checking again after the read shows nothing twice.
        EXPECT_EQ(view.Next(c.reaction), db::kDriverError);
        ASSERT_EQ(boxes.boxes().size(), c.boxes);
        if (c.boxes == 1) {
            const MessageRequest box = boxes.boxes()[0];
            EXPECT_EQ(box.text, view.FileError());
            EXPECT_EQ(box.title, c.title);
            EXPECT_EQ(box.icon, c.icon);
            EXPECT_EQ(box.stop_box, c.stop_box);
        }
        // The statement form reacts the same way.
        boxes.clear();
        EXPECT_EQ(CarrierStatement("delete from DBA.NO_SUCH_TABLE", c.reaction), db::kDriverError);
        EXPECT_EQ(boxes.boxes().size(), c.boxes);
    }
    // None of the four reactions ended the program, not even StopBox, because its box was answered
    // Ignore.
    EXPECT_EQ(exit_code, -1);

    // A check made only after the read shows the statement's failure there.
    testing::MessageRecorder boxes;
    SqlCarrierView view(kSlotInt);
    // NoCheck stays silent but the failure is kept with the view, so the later Next with Untitled
    // can still show it.
    view.Run("select nonsense(", SqlReaction::NoCheck);
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(view.Next(SqlReaction::Untitled), db::kDriverError);
    EXPECT_EQ(boxes.boxes().size(), 1u);
    // The action captures the local exit_code by reference, so it has to be removed before this
    // function returns.
    SetExitAction(nullptr);
}

TEST(Carrier, EndingFromTheStopBoxRollsBackWhatWasBegun) {
    testing::TempDatabase tmp;
    int exit_code = -1;
    SetExitAction([&](int code) { exit_code = code; });
    // This recorder answers Abort, which makes the stop box take the path that ends the program.
    testing::MessageRecorder boxes(kButtonAbort);
    ASSERT_TRUE(tmp.db().Begin().ok());
    ASSERT_TRUE(tmp.db().ExecBatch("insert into TTBANK(BankID) values ('HALF')").ok());
    CarrierStatement("update DBA.NO_SUCH_TABLE set x = 1", SqlReaction::StopBox);
    // The replaced action returns instead of exiting, so the test can go on to see that the
    // transaction was closed and that the HALF row inserted inside it is gone.
    EXPECT_EQ(exit_code, 1);
    EXPECT_EQ(tmp.db().TransactionDepth(), 0);
    db::Rows rows;
    ASSERT_TRUE(tmp.db().Query("select * from TTBANK", {}, rows).ok());
    EXPECT_TRUE(rows.rows.empty());
    SetExitAction(nullptr);
}

TEST(Carrier, ServerValuesAndLookups) {
    testing::TempDatabase tmp;
    SetClockForTesting([] {
        return ClockReading{Date::FromYmd(2017, 8, 15), Time::FromHms(9, 7, 5)};
    });
    EXPECT_FALSE(ServerDate().IsNull());
    EXPECT_FALSE(ServerTime().IsNull());
    SetClockForTesting(nullptr);
    ASSERT_TRUE(
        tmp.db().ExecBatch("insert into TTBANK(BankID, RegDate) values ('A', '2017-03-01')").ok());
    // The lookups are given the text from the column list on, without the select keyword.
    EXPECT_EQ(QY_INTLOOKUP("count(*) from DBA.TTBANK"), 1);
    EXPECT_EQ(QY_DATELOOKUP("RegDate from DBA.TTBANK where BankID = " + db::SqlText("A")),
              Date::FromYmd(2017, 3, 1));
    EXPECT_EQ(QY_STRINGLOOKUP("BankID from DBA.TTBANK"), "A");
    EXPECT_EQ(QY_INTLOOKUP("count(*) from DBA.TTBANK where BankID = 'none'"), 0);
}

}  // namespace
}  // namespace cb::bruma
