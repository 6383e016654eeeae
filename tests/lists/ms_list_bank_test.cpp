// MS_ListBank as the defaults windows call it: every bank, starting on the caller's bank, the
// chosen bank into the caller's field, and a cancelled pick that leaves the field alone.
#include "lists/ms_list_bank.h"

#include <gtest/gtest.h>

#include "lists/contra_fixture.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/tables/ca_banks.h"
#include "platform/runtime/keycodes.h"
#include "support/fixtures/temp_database.h"
#include "support/harness/harness.h"

namespace {

using cb::bruma::RequestCancelled;
using cb::bruma::RequestCompleted;
using cb::bruma::SelectRecord;
using cb::test::Harness;
using cb::test::WindowView;
using Ids = std::vector<std::string>;

class MSListBank : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* id : {"BCA", "BNI", "BRI", "MDR"}) {
            ASSERT_TRUE(
                db_.db()
                    .Exec("INSERT INTO CABANKS (BankID, Description) VALUES (?1, ?2)",
                          std::vector<cb::db::SqlValue>{std::string(id), "Bank " + std::string(id)})
                    .ok());
        }
        CAB.Clear();
        GLO.DEFAULTBANK = "BRI";
    }
    // The caller's side: the default bank into CAB.BankID, back on completed.
    static void PickDefaultBank() {
        CAB.BankID = GLO.DEFAULTBANK.str();
        GlobalRequest = SelectRecord;
        MS_ListBank();
        if (GlobalResponse == RequestCompleted) GLO.DEFAULTBANK = CAB.BankID.str();
    }

    cb::testing::TempDatabase db_;
    Harness h_;
};

TEST_F(MSListBank, ShowsEveryBankFromTheCallersBankAndCopiesTheChoiceBack) {
    h_.On("MS_ListBank")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Title(), "Browse Bank Records...");
            EXPECT_EQ(cb::testing::FirstColumn(w), (Ids{"BCA", "BNI", "BRI", "MDR"}));
            EXPECT_EQ(cb::testing::HighlightedRow(w), (Ids{"BRI", "Bank BRI"}));
            EXPECT_TRUE(w.Visible("?SELECT"));  // hidden in the description, shown to select
            EXPECT_TRUE(w.Hidden("?INSERT"));
        })
        .Set("?LOCATOR", "BN")  // the search entry positions in bank-id order
        .Check([](const WindowView& w) { EXPECT_EQ(cb::testing::HighlightedRow(w).at(0), "BNI"); })
        .Press("?SELECT");
    ASSERT_TRUE(h_.Run(PickDefaultBank));
    EXPECT_EQ(GlobalResponse, RequestCompleted);
    EXPECT_EQ(GLO.DEFAULTBANK.str(), "BNI");
    EXPECT_EQ(CAB.Description.str(), "Bank BNI");
}

TEST_F(MSListBank, EscLeavesTheDefaultBankAsItWas) {
    h_.On("MS_ListBank").ChooseRow("?LIST", 4).Key(cb::kEscKey);
    ASSERT_TRUE(h_.Run(PickDefaultBank));
    EXPECT_EQ(GlobalResponse, RequestCancelled);
    EXPECT_EQ(GLO.DEFAULTBANK.str(), "BRI");
}

}  // namespace
