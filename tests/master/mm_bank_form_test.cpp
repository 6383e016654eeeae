// MM_BankForm opened directly, as MM_Bank's CallUpdate and other callers open it: view mode,
// the buffer after completion, and the history copy kept per thread.
#include "master/mm_bank_form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/bruma/globals.h"
#include "platform/bruma/tables/ca_banks.h"
#include "platform/runtime/keycodes.h"
#include "platform/runtime/thread.h"
#include "support/fixtures/temp_database.h"
#include "support/harness/harness.h"

namespace {

using cb::bruma::RequestCancelled;
using cb::bruma::RequestCompleted;
using cb::test::Harness;
using cb::test::WindowView;

// One harness serves a whole test, so a test may script and run it more than once, as the history
// test does.
class MMBankForm : public ::testing::Test {
  protected:
    void SetUp() override {
        // The request, the response and the CAB buffer are globals that outlive a test, so they
        // are reset before the row is stored.
        GlobalRequest = 0;
        GlobalResponse = 0;
        CAB.Clear();
        ASSERT_TRUE(
            db_.db()
                .Exec(
                    "INSERT INTO CABANKS (BankID, Description) VALUES ('BCA', 'Bank Central Asia')")
                .ok());
    }
    // Gives each bank as BankID|Description in ID order. Both columns must hold text, because
    // std::get throws for a NULL or a number.
    std::vector<std::string> Stored() {
        cb::db::Rows rows;
        EXPECT_TRUE(db_.db()
                        .Query("SELECT BankID, Description FROM CABANKS ORDER BY BankID", {}, rows)
                        .ok());
        std::vector<std::string> out;
        for (const auto& r : rows.rows)
            out.push_back(std::get<std::string>(r[0]) + "|" + std::get<std::string>(r[1]));
        return out;
    }
    // The caller's row in the buffer, as a list leaves it.
    static void Open(int request, const char* bank = "BCA",
                     const char* description = "Bank Central Asia") {
        // Nothing is read from the database, so the default arguments have to match the row stored
        // by SetUp. For an insert the caller passes blanks.
        CAB.Clear();
        CAB.BankID = bank;
        CAB.Description = description;
        GlobalRequest = request;
        MM_BankForm();
    }

    cb::testing::TempDatabase db_;
    Harness h_;
};

TEST_F(MMBankForm, ViewClosesOnOkWithoutWriting) {
    h_.On("MM_BankForm")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Title(), "View Record");
            EXPECT_EQ(w.Value("?CAB:Description"), "Bank Central Asia");
        })
        .Set("?CAB:Description", "Edited in view")
        .Press("?OK");
    ASSERT_TRUE(h_.Run([] { Open(cb::bruma::ViewRecord); }));
    // OK in view mode answers Cancelled, so the caller can tell that nothing was saved; the edited
    // text is dropped.
    EXPECT_EQ(GlobalResponse, RequestCancelled);
    EXPECT_EQ(Stored(), std::vector<std::string>{"BCA|Bank Central Asia"});
}

TEST_F(MMBankForm, ChangeAnswersCompletedAndLeavesTheRowInTheBuffer) {
    h_.On("MM_BankForm").Set("?CAB:Description", "BCA Changed").Press("?OK");
    ASSERT_TRUE(h_.Run([] { Open(cb::bruma::ChangeRecord); }));
    EXPECT_EQ(GlobalResponse, RequestCompleted);
    // The caller finds the saved values in CAB and need not read the row again.
    EXPECT_EQ(CAB.Description, "BCA Changed");
    EXPECT_EQ(Stored(), std::vector<std::string>{"BCA|BCA Changed"});
}

// The history key puts back the value of the row last written on this thread; another thread
// starts with a blank history copy.
TEST_F(MMBankForm, HistoryCopyIsKeptPerThread) {
    // Two scripts for the same window play in the order given: this one for the change of BCA, the
    // next for the insert of BRI.
    h_.On("MM_BankForm").Set("?CAB:Description", "Written Before").Press("?OK");
    h_.On("MM_BankForm")
        .Set("?CAB:BankID", "BRI")
        .Key("?CAB:Description", cb::kCtrlQuote)
        .Check(
            [](const WindowView& w) { EXPECT_EQ(w.Value("?CAB:Description"), "Written Before"); })
        .Press("?OK");
    // Both forms open in one Run on one thread, so the description saved for BCA is there for the
    // key to fetch while BRI is entered.
    ASSERT_TRUE(h_.Run([] {
        Open(cb::bruma::ChangeRecord);
        Open(cb::bruma::InsertRecord, "", "");
    }));
    EXPECT_EQ(Stored(), (std::vector<std::string>{"BCA|Written Before", "BRI|Written Before"}));

    // On the new thread the key replaces Typed with a blank. If the copy were shared between
    // threads, Written Before would appear instead.
    h_.On("MM_BankForm")
        .Set("?CAB:Description", "Typed")
        .Key("?CAB:Description", cb::kCtrlQuote)
        .Check([](const WindowView& w) { EXPECT_EQ(w.Value("?CAB:Description"), ""); })
        .Close();
    ASSERT_TRUE(h_.Run([] { cb::StartThread([] { Open(cb::bruma::ChangeRecord); }); }));
}

}  // namespace
