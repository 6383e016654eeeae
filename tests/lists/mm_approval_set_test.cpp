// MM_ApprovalSet: the approval sets in key order with the step locator, Select and Exit, and
// the popup menu carrying the same two actions.
#include "lists/mm_approval_set.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/bruma/globals.h"
#include "platform/bruma/tables/qy_setup.h"
#include "platform/runtime/keycodes.h"
#include "support/fixtures/temp_database.h"
#include "support/harness/harness.h"

namespace {

using cb::bruma::RequestCancelled;
using cb::bruma::RequestCompleted;
using cb::bruma::SelectRecord;
using cb::test::Harness;
using cb::test::WindowView;

class MMApprovalSet : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(db_.db()
                        .Exec("INSERT INTO QYAPPROVALSET (AppSetID, Description) VALUES ('A1', "
                              "'One'), ('B1', 'Two'), "
                              "('C1', 'Three')")
                        .ok());
        QYA.Clear();
    }
    static void Pick(int request) {
        GlobalRequest = request;
        MM_ApprovalSet();
    }
    static std::string Highlighted(const WindowView& w) {
        const int row = w.Selected("?LIST");
        return row < 1 ? std::string()
                       : w.Rows("?LIST").at(static_cast<std::size_t>(row - 1)).at(0);
    }

    cb::testing::TempDatabase db_;
    Harness h_;
};

TEST_F(MMApprovalSet, StepLocatorAndSelectLeaveTheRowInTheBuffer) {
    h_.On("MM_ApprovalSet")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Title(), "Select Approval Set Record");
            EXPECT_EQ(w.Rows("?LIST").size(), 3u);
        })
        .Key("?LIST", 'B')
        .Check([](const WindowView& w) { EXPECT_EQ(Highlighted(w), "B1"); })
        .Press("?Select");
    ASSERT_TRUE(h_.Run([] { Pick(SelectRecord); }));
    EXPECT_EQ(GlobalResponse, RequestCompleted);
    EXPECT_EQ(QYA.AppSetID.str(), "B1");
    EXPECT_EQ(QYA.Description.str(), "Two");
}

// Exit chooses nothing: cancelled when a row was asked for, completed otherwise.
TEST_F(MMApprovalSet, ExitAnswersCancelledWhenOpenedToSelect) {
    const struct {
        int request;
        int answer;
    } cases[] = {{SelectRecord, RequestCancelled}, {0, RequestCompleted}};
    for (const auto& c : cases) {
        h_.On("MM_ApprovalSet").ChooseRow("?LIST", 3).Press("?Close");
        ASSERT_TRUE(h_.Run([&c] { Pick(c.request); }));
        EXPECT_EQ(GlobalResponse, c.answer) << c.request;
    }
}

// The right mouse button on the list opens the menu; its items do what the buttons do, and a
// menu left without a choice does nothing.
TEST_F(MMApprovalSet, PopupMenuSelectsOrExits) {
    h_.On("MM_ApprovalSet")
        .ChooseRow("?LIST", 3)
        .Key("?LIST", cb::kMouseRight)
        .Check([](const WindowView& w) {
            ASSERT_TRUE(w.Box().has_value());
            EXPECT_EQ(w.Box()->menu, (std::vector<std::string>{"&Select", "E&xit"}));
        })
        .Answer(4)  // nothing chosen
        .Check([](const WindowView& w) { EXPECT_EQ(Highlighted(w), "C1"); })
        .Key("?LIST", cb::kMouseRight)
        .Answer(1);  // Select
    ASSERT_TRUE(h_.Run([] { Pick(SelectRecord); }));
    EXPECT_EQ(GlobalResponse, RequestCompleted);
    EXPECT_EQ(QYA.AppSetID.str(), "C1");

    h_.On("MM_ApprovalSet").Key("?LIST", cb::kMouseRight).Answer(2);  // Exit
    ASSERT_TRUE(h_.Run([] { Pick(SelectRecord); }));
    EXPECT_EQ(GlobalResponse, RequestCancelled);
}

}  // namespace
