// The collateral of a group, kept from the group form's second tab: numbers, the credit limit
// and remaining limit stored after every change in the group's currency, the refusals of a
// change that lowers the limit below the bonds, and the log line of a delete.
#include "bond_fixture.h"
#include "platform/runtime/thread.h"

namespace cb::test {
namespace {

using cb::kButtonOk;
using cb::kButtonYes;

class BondCollateral : public BondTest {
  protected:
    void SetUp() override {
        BondTest::SetUp();
        Exec(
            "INSERT INTO CABONDGROUP (BondGroupID, Desc_, CurrencyID, BondStartDate, BondDueDate, "
            "LoanToValueListID, CreditLimit, CLRemain) VALUES ('SBG-NEW', 'No bonds yet', 'IDR', "
            "'" +
            std::to_string(year_) + "-01-01', '" + std::to_string(year_) +
            "-12-31', 'SB-LTV', 0, 0)");
        usd_ = std::stoll(One(
            "SELECT Rate FROM QYXRATE WHERE XRPeriod = " + std::to_string(GLO.CACURRENTXRPERIOD) +
            " AND Ccy1 = 'IDR' AND Ccy2 = 'USD'"));
    }
    static void OpenGroup(const std::string& group) {
        LoadGroup(group);
        GlobalRequest = cb::bruma::ChangeRecord;
        MM_BondGroupForm();
    }
    std::string Credit(const std::string& group) {
        return One("SELECT CreditLimit, CLRemain FROM CABONDGROUP WHERE BondGroupID = '" + group +
                   "'");
    }
    std::int64_t usd_ = 0;
};

// After 1, 2 and 5 the next is 6, in the group's currency; the credit limit adds every
// collateral not ignored in the group's currency, and each return stores it again.
TEST_F(BondCollateral, NumbersAndCreditLimitInMixedCurrencies) {
    Exec(
        "INSERT INTO CABONDCOLLATERAL (BondGroupID, No_, Type_, CurrencyID, Amount, Ignored) "
        "VALUES ('SBG-NEW', 1, 'Deposit', 'IDR', 1000000, 0), ('SBG-NEW', 2, 'Deposit', 'IDR', "
        "5, 1), ('SBG-NEW', 5, 'Other', 'IDR', 20, 0)");
    // The description typed before waits for OK, which the stored credit limit does not stop.
    h_.On("MM_BondGroupForm")
        .Set("?CAG:Desc_", "Edited before")
        .ChooseTab("?CurrentTab", 2)
        .Press("?Insert8")
        .Check([](const WindowView& w) { EXPECT_EQ(w.Value("?CAG:Desc_"), "Edited before"); })
        .Press("?OK");
    h_.On("MM_BondCollateralForm")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Value("?CAR:No_"), "6");
            EXPECT_EQ(w.Value("?CAR:CurrencyID"), "IDR");
        })
        .Press("?OK")  // no type: the type is selected, nothing written
        .Check([](const WindowView& w) { EXPECT_TRUE(w.Focused("?CAR:Type_")); })
        .ChooseRow("?CAR:Type_", 2)
        .Press("?OK")  // amount 0
        .Check([](const WindowView& w) { EXPECT_TRUE(w.Focused("?CAR:Amount")); })
        .ChooseRow("?CAR:CurrencyID", 2)  // USD
        .Set("?CAR:Amount", "100")
        .Press("?OK");
    ASSERT_TRUE(h_.Run([] { OpenGroup("SBG-NEW"); }));
    EXPECT_TRUE(h_.MessageTexts().empty());
    EXPECT_EQ(Query("SELECT No_ || Type_ || CurrencyID FROM CABONDCOLLATERAL WHERE BondGroupID = "
                    "'SBG-NEW' ORDER BY No_"),
              (Texts{"1DepositIDR", "2DepositIDR", "5OtherIDR", "6BankGuaranteeUSD"}));
    const std::string limit = std::to_string(1000000 + 20 + 100 * usd_);
    EXPECT_EQ(Credit("SBG-NEW"), limit + "|" + limit);
    EXPECT_EQ(One("SELECT Desc_ FROM CABONDGROUP WHERE BondGroupID = 'SBG-NEW'"), "Edited before");

    // Two stations adding at once both keep theirs.
    Harness h;
    for (int i = 0; i < 2; ++i)
        h.On("MM_BondCollateralForm")
            .Set("?CAR:Amount", "7")
            .ChooseRow("?CAR:Type_", 1)
            .Press("?OK");
    ASSERT_TRUE(h.Run([] {
        auto add = [] {
            LoadGroup("SBG-NEW");
            CAR.Clear();
            GlobalRequest = cb::bruma::InsertRecord;
            MM_BondCollateralForm();
        };
        cb::StartThread(add);
        cb::StartThread(add);
    }));
    EXPECT_EQ(Query("SELECT No_ FROM CABONDCOLLATERAL WHERE BondGroupID = 'SBG-NEW' AND Amount = "
                    "7 ORDER BY No_"),
              (Texts{"7", "8"}));
}

// A currency without a rate in the current rate period adds nothing it could not convert:
// the collateral is refused.
TEST_F(BondCollateral, CurrencyWithoutRateIsRefused) {
    Exec("INSERT INTO QYCURRENCY (CurrencyID, Description) VALUES ('SGD', 'Singapore dollar')");
    h_.On("MM_BondCollateralForm")
        .ChooseRow("?CAR:Type_", 1)
        .ChooseRow("?CAR:CurrencyID", 2)  // SGD, in key order after IDR
        .Set("?CAR:Amount", "-500")
        .Press("?OK")
        .Answer(kButtonOk)
        .Press("?Cancel");
    ASSERT_TRUE(h_.Run([] {
        LoadGroup("SBG-NEW");
        CAR.Clear();
        GlobalRequest = cb::bruma::InsertRecord;
        MM_BondCollateralForm();
    }));
    ASSERT_EQ(h_.MessageTexts().size(), 1u);
    EXPECT_NE(h_.MessageTexts()[0].find("no rate"), std::string::npos) << h_.MessageTexts()[0];
    EXPECT_EQ(One("SELECT count(*) FROM CABONDCOLLATERAL WHERE BondGroupID = 'SBG-NEW'"), "0");
}

// Delete and Ignore are refused when the bonds would exceed what is left; the delete of a
// collateral that may go writes its log line, and the credit limit is stored again.
TEST_F(BondCollateral, DeleteAndIgnoreRefusedBeyondTheBondsAndDeleteLogged) {
    // SB-001 now needs all but 10,000,000 of the limit.
    const std::int64_t limit = 2'000'000'000 + 50'000 * usd_;
    Exec("UPDATE CABOND SET RequiredAmount = " + std::to_string(limit - 250'000'000 - 10'000'000) +
         " WHERE BondID = 'SB-001'");
    h_.On("MM_BondGroupForm")
        .ChooseTab("?CurrentTab", 2)
        .ChooseRow("?LIST8", 2)
        .Press("?Delete8")
        .Answer(kButtonOk)
        .ChooseRow("?LIST8", 2)
        .Press("?Change8")
        .ChooseRow("?LIST8", 1)
        .Press("?Change8")
        .Press("?Cancel");
    h_.On("MM_BondCollateralForm")  // collateral 2, 50,000 USD: ticking Ignore is refused
        .Press("?CAR:Ignored")
        .Answer(kButtonOk)
        .Check([](const WindowView& w) { EXPECT_EQ(w.Value("?CAR:Ignored"), "0"); })
        .Set("?CAR:Amount", "60000")  // raising it passes
        .Press("?OK");
    h_.On("MM_BondCollateralForm")  // collateral 1: lowering it below the bonds is refused
        .Set("?CAR:Amount", "1000000000")
        .Press("?OK")
        .Answer(kButtonOk)
        .Press("?Cancel");
    ASSERT_TRUE(h_.Run([] { OpenGroup("SBG-BNI"); }));
    EXPECT_EQ(h_.MessageTexts(),
              (Texts{"Cannot delete this collateral because it will reduce remaining credit limit "
                     "and cause exceeded credit limit",
                     "Cannot ignore this collateral because it will reduce remaining credit limit "
                     "and cause exceeded credit limit",
                     "Cannot change this collateral because it will reduce remaining credit limit "
                     "and cause exceeded credit limit"}));
    const std::int64_t raised = 2'000'000'000 + 60'000 * usd_;
    EXPECT_EQ(Credit("SBG-BNI"),
              std::to_string(raised) + "|" + std::to_string(raised - limit + 10'000'000));

    // Back to a small bond: collateral 2 may go now, and its delete is logged.
    Exec("UPDATE CABOND SET RequiredAmount = 1000 WHERE BondID = 'SB-001'");
    Harness h;
    h.On("MM_BondGroupForm")
        .ChooseTab("?CurrentTab", 2)
        .ChooseRow("?LIST8", 2)
        .Press("?Delete8")
        .Press("?Cancel");
    h.On("MM_BondCollateralForm").Press("?OK").Answer(kButtonYes);
    ASSERT_TRUE(h.Run([] { OpenGroup("SBG-BNI"); }));
    EXPECT_EQ(One("SELECT count(*) FROM CABONDCOLLATERAL WHERE BondGroupID = 'SBG-BNI'"), "1");
    EXPECT_EQ(Credit("SBG-BNI"), "2000000000|" + std::to_string(2'000'000'000 - 250'001'000));
    EXPECT_EQ(One("SELECT EventStr, Module, Menu, Submenu FROM "
                  "QYEXCEPTIONLOG"),
              "User (CLERK) delete collateral for BondGroupID=SBG-BNI, Type=BankGuarantee, "
              "Amount=USD 60000, Expired=31-12-" +
                  std::to_string(year_ + 1) +
                  ", Remarks=Stand-by letter, OtherRemarks=, Ignore=No|CA|Master|Surety Bond & "
                  "Group");
}

}  // namespace
}  // namespace cb::test

namespace cb::test {
namespace {

// A bonds question that fails is no answer: the group step opens no collateral form and OK
// writes nothing, and the edits stay on screen until the question can be answered.
TEST_F(BondCollateral, FailedBondsQuestionStopsTheStepAndOk) {
    auto away = [this](bool gone) {
        Exec(gone ? "ALTER TABLE CABOND RENAME TO CABOND_AWAY"
                  : "ALTER TABLE CABOND_AWAY RENAME TO CABOND");
    };
    h_.On("MM_BondGroupForm")
        .Set("?CAG:Desc_", "Kept while the question fails")
        .Check([&](const WindowView&) { away(true); })
        .ChooseTab("?CurrentTab", 2)
        .Press("?Insert8")
        .Answer(cb::kButtonOk)
        .Press("?OK")
        .Answer(cb::kButtonOk)
        .Check([&](const WindowView& w) {
            EXPECT_EQ(w.Value("?CAG:Desc_"), "Kept while the question fails");
            away(false);
        })
        .Press("?OK");
    ASSERT_TRUE(h_.Run([] {
        LoadGroup("SBG-NEW");
        GlobalRequest = cb::bruma::ChangeRecord;
        MM_BondGroupForm();
    }));
    ASSERT_EQ(h_.Messages().size(), 2u);
    for (const auto& m : h_.Messages()) EXPECT_EQ(m.request.title, "");
    EXPECT_EQ(One("SELECT count(*) FROM CABONDCOLLATERAL WHERE BondGroupID = 'SBG-NEW'"), "0");
    EXPECT_EQ(One("SELECT Desc_ FROM CABONDGROUP WHERE BondGroupID = 'SBG-NEW'"),
              "Kept while the question fails");
}

}  // namespace
}  // namespace cb::test
