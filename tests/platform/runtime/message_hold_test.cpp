// Boxes while a hold is in force (a database transaction is open): a box that only tells waits
// for the last hold to end and comes in its order; a question is asked at once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/message.h"

namespace cb {
namespace {

class MessageHoldTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetMessageHandler([this](const MessageRequest& r) {
            shown_.push_back(r.text);
            return r.buttons == kButtonOk ? kButtonOk : kButtonNo;
        });
    }
    void TearDown() override { SetMessageHandler({}); }
    std::vector<std::string> shown_;
};

TEST_F(MessageHoldTest, ToldBoxesWaitForTheLastHoldAndKeepTheirOrder) {
    {
        MessageHold outer;
        EXPECT_EQ(Message("first"), kButtonOk);
        {
            MessageHold inner;
            Message("second", "Warning", Icon::Exclamation);
            EXPECT_TRUE(MessagesHeld());
        }
        EXPECT_TRUE(shown_.empty());  // the outer hold is still in force
        Message("third");
        outer.Release();
        EXPECT_EQ(shown_, (std::vector<std::string>{"first", "second", "third"}));
        EXPECT_FALSE(MessagesHeld());
        Message("after the release");
        outer.Release();  // a second release changes nothing
    }
    EXPECT_EQ(shown_.back(), "after the release");
    EXPECT_EQ(shown_.size(), 4u);
}

TEST_F(MessageHoldTest, AQuestionCannotWaitForItsAnswer) {
    MessageHold hold;
    Message("told");
    EXPECT_EQ(
        Message("Are you sure?", "Confirm", Icon::Question, kButtonYes | kButtonNo, kButtonNo),
        kButtonNo);
    EXPECT_EQ(shown_, std::vector<std::string>{"Are you sure?"});
    hold.Release();
    EXPECT_EQ(shown_, (std::vector<std::string>{"Are you sure?", "told"}));
}

}  // namespace
}  // namespace cb
