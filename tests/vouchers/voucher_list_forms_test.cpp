// Insert, change and delete on the cash receipt list go through the header form named for the
// kind, found in the header-form registry: here a stand-in that follows the forms' contract
// (request in GlobalRequest, voucher in the CATRHDR buffer, answer in GlobalResponse).
#include "common/header_forms.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/bruma/window_manager.h"
#include "platform/runtime/message.h"
#include "voucher_list_fixture.h"
#include "vouchers/mt_cash_in.h"

namespace cb::test {
namespace {

using cb::bruma::RequestCancelled;
using cb::bruma::RequestCompleted;

struct FormCall {
    int request;
    std::string site;
    int sys;
    std::string last_login;  // of the stored header when the form was called
};

class VoucherForms : public VoucherListTest {
  protected:
    void TearDown() override {
        cb::RegisterHeaderForm("MT_CashInForm", {});
        VoucherListTest::TearDown();
    }
    // The stand-in answers `answer`; a completed delete removes the header, a completed
    // change writes a remark.
    void UseForm(int answer) {
        cb::RegisterHeaderForm("MT_CashInForm", [this, answer] {
            calls_.push_back({GlobalRequest, CAT4.SiteID.str(), CAT4.CATRSys,
                              Header(CAT4.CATRSys, "LastLoginID")});
            if (answer == RequestCompleted && GlobalRequest == 3) {
                Exec("DELETE FROM CATRHDR WHERE SiteID = 'JKT' AND CATRSys = " +
                     std::to_string(CAT4.CATRSys));
            }
            if (answer == RequestCompleted && GlobalRequest == 2) {
                Exec("UPDATE CATRHDR SET HdrRemarks = 'changed' WHERE CATRSys = " +
                     std::to_string(CAT4.CATRSys));
            }
            GlobalResponse = answer;
        });
    }
    std::vector<FormCall> calls_;
};

TEST_F(VoucherForms, WithoutTheFormInsertAndChangeSayItIsNotAvailable) {
    h_.On("MT_CashIn")
        .Press("?INSERT")
        .Answer(cb::kButtonOk)
        .ChooseRow("?LIST", 2)
        .Press("?CHANGE")
        .Answer(cb::kButtonOk)
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_CashIn));
    EXPECT_EQ(h_.MessageTexts(),
              (std::vector<std::string>{"The voucher form is not available yet.",
                                        "The voucher form is not available yet."}));
    EXPECT_EQ(One("SELECT count(*) FROM CATRHDR"), "6");
}

TEST_F(VoucherForms, ChangeHandsTheSelectedVoucherAndKeepsItsRowSelected) {
    UseForm(RequestCompleted);
    h_.On("MT_CashIn")
        .ChooseRow("?LIST", 3)
        .Press("?CHANGE")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Selected("?LIST"), 3);
            EXPECT_EQ(w.Rows("?LIST").at(2).at(12), "changed");
        })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_CashIn));
    ASSERT_EQ(calls_.size(), 1u);
    EXPECT_EQ(calls_[0].request, 2);
    EXPECT_EQ(calls_[0].site, "JKT");
    EXPECT_EQ(calls_[0].sys, 3);
}

TEST_F(VoucherForms, DeleteStampsTheLoginAndACancelledDeleteLeavesNoStamp) {
    Exec("UPDATE CATRHDR SET LastLoginID = 'BOSS'");
    UseForm(RequestCancelled);
    h_.On("MT_CashIn").ChooseRow("?LIST", 1).Press("?DELETE").Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_CashIn));
    ASSERT_EQ(calls_.size(), 1u);
    EXPECT_EQ(calls_[0].request, 3);
    EXPECT_EQ(calls_[0].last_login, "CLERK");  // stamped before the form decides
    EXPECT_EQ(Header(1, "LastLoginID"), "BOSS");
    EXPECT_EQ(One("SELECT count(*) FROM CATRHDR"), "6");
}

TEST_F(VoucherForms, ACompletedDeleteRemovesTheVoucherFromTheList) {
    UseForm(RequestCompleted);
    const std::string gone = Header(1, "TrNo");
    h_.On("MT_CashIn")
        .ChooseRow("?LIST", 1)
        .Press("?DELETE")
        .Check([&](const WindowView& w) {
            EXPECT_EQ(w.Rows("?LIST").size(), 5u);
            EXPECT_NE(Numbers(w).at(0), gone);
        })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_CashIn));
    EXPECT_EQ(One("SELECT count(*) FROM CATRHDR WHERE CATRSys = 1"), "0");
}

}  // namespace
}  // namespace cb::test
