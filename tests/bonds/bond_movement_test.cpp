// The bank movements of a bond, driven from their dialogs: which bonds each accepts and each
// pick list offers, the rate messages, the vouchers and the bond's columns after OK, a void
// refused for a posted or reconciled voucher, and the bank receipt list's two bond buttons.
#include "bond_fixture.h"
#include "common/header_forms.h"
#include "vouchers/mt_bank_in.h"

namespace cb::test {
namespace {

using cb::kButtonOk;

class BondMovement : public BondTest {
  protected:
    void SetUp() override {
        BondTest::SetUp();
        today_ = cb::Date::Today();
        // SB-OLD: valid until yesterday; SB-NIL: disbursed, but books nothing on receipt.
        const std::string yesterday = today_.AddDays(-1).ToIso();
        Exec(
            "INSERT INTO CABOND (BondID, Desc_, BondGroupID, CurrencyID, RequiredAmount, Rate, "
            "ValidFromDate, ValidToDate, CATRSys, BankReceiptNo, BankDisbNo) VALUES ('SB-OLD', "
            "'Expired', 'SBG-BNI', 'IDR', 10, 1, '" +
            std::to_string(year_ - 1) + "-01-01', '" + yesterday + "', 0, '', '')");
        Exec(
            "INSERT INTO CABOND (BondID, Desc_, BondGroupID, CurrencyID, RequiredAmount, Rate, "
            "ValidFromDate, ValidToDate, SiteID, CATRSys, BankReceiptNo, BankDisbNo, "
            "SuretyBondPct, BankFinancing, SelfFinancing) SELECT 'SB-NIL', 'Nothing to book', "
            "BondGroupID, CurrencyID, 10, 1, ValidFromDate, ValidToDate, SiteID, CATRSys, '', "
            "BankDisbNo, 0, 0, 0 FROM CABOND WHERE BondID = 'SB-002'");
    }
    std::string Bond(const std::string& id, const std::string& columns) {
        return One("SELECT " + columns + " FROM CABOND WHERE BondID = '" + id + "'");
    }
    cb::Date today_;
};

// Which bond each window keeps when its ID is typed.
TEST_F(BondMovement, BondsAcceptedByStateAndDate) {
    struct Case {
        const char* window;
        std::function<void()> open;
        Texts kept;
        Texts emptied;
    };
    const Case cases[] = {
        {"MP_BondBankOut", MP_BondBankOut, {"SB-001"}, {"SB-002", "SB-003", "SB-OLD", "NONE"}},
        {"MP_BondBankIn", MP_BondBankIn, {"SB-002"}, {"SB-001", "SB-003", "SB-NIL", "NONE"}},
        {"MP_VoidBondBankOut", MP_VoidBondBankOut, {"SB-002", "SB-NIL"}, {"SB-001", "SB-003"}},
        {"MP_VoidBondBankIn", MP_VoidBondBankIn, {"SB-003"}, {"SB-001", "SB-002"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        Harness h;
        auto s = h.On(c.window);
        for (const std::string& id : c.kept)
            s.Set("?PBOND", id).Check([id](const WindowView& w) {
                EXPECT_EQ(w.Value("?PBOND"), id);
                EXPECT_NE(w.Value("?SBOND"), "");
            });
        for (const std::string& id : c.emptied)
            s.Set("?PBOND", id).Check([id](const WindowView& w) {
                EXPECT_EQ(w.Value("?PBOND"), "") << id;
                EXPECT_EQ(w.Value("?SBOND"), "") << id;
            });
        s.Press("?CANCELBUTTON");
        ASSERT_TRUE(h.Run(c.open));
        EXPECT_TRUE(h.MessageTexts().empty());
    }
}

// What each pick list offers, by date or mode.
TEST_F(BondMovement, PickListsByDateAndMode) {
    const std::string day = std::to_string(today_.DayNumber());
    struct Case {
        const char* window;
        std::function<void()> open;
        Texts bonds;
    };
    const Case cases[] = {
        {"MP_ListBondToDisb", [day] { MP_ListBondToDisb(day); }, {"SB-001"}},
        {"MP_ListBondToReceipt", [day] { MP_ListBondToReceipt(day); }, {"SB-002"}},
        {"MP_ListBondToVoid", [] { MP_ListBondToVoid("4"); }, {"SB-002", "SB-NIL"}},
        {"MP_ListBondToVoid", [] { MP_ListBondToVoid("3"); }, {"SB-003"}},
        {"MP_ListBondToVoid", [] { MP_ListBondToVoid("9"); }, {"SB-002", "SB-003", "SB-NIL"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        Harness h;
        h.On(c.window)
            .Check([&](const WindowView& w) {
                Texts ids;
                for (const auto& row : w.Rows("?LIST")) ids.push_back(row.at(0));
                EXPECT_EQ(ids, c.bonds);
            })
            .Press("?EXIT");
        GlobalRequest = cb::bruma::SelectRecord;
        ASSERT_TRUE(h.Run(c.open));
    }
}

// The disbursement of SB-001: its voucher books the bond's percentages of 100,000,000 on the
// group's lists; the bond names the voucher and its history the event.
TEST_F(BondMovement, DisbursementMadeAndItsVoucher) {
    std::string answer;
    h_.On("MP_BondBankOut")
        .Check([&](const WindowView& w) {
            EXPECT_EQ(w.Value("?PDATE"), Day(today_.Month(), today_.Day()));
        })
        .ChooseRow("?PTYPEDESC", 1)
        .Check([](const WindowView& w) {
            std::string rate = w.Value("?PRATE");  // shown with its thousands separator
            std::erase(rate, ',');
            EXPECT_EQ(rate, std::to_string(GLO.CACURRENTXRPERIOD));
        })
        .Set("?PBOND", "SB-001")
        .Press("?OKBUTTON")
        .Answer(kButtonOk);
    ASSERT_TRUE(h_.Run(MP_BondBankOut));
    const std::string sys = Bond("SB-001", "CATRSys");
    ASSERT_NE(sys, "0");
    const std::string no = Bond("SB-001", "BankDisbNo");
    EXPECT_EQ(h_.MessageTexts(),
              Texts{"Bank Disbursement " + no + " for Surety Bond ID = SB-001 has been created."});
    EXPECT_EQ(One("SELECT TrNo, DocType, TrType, Amount FROM CATRHDR "
                  "WHERE SiteID = 'JKT' AND CATRSys = " +
                  sys),
              no + "|4|BD|36500000");
    EXPECT_EQ(Query("SELECT ListID, DC, Amount FROM CATRDTL WHERE SiteID = 'JKT' "
                    "AND CATRSys = " +
                    sys + " ORDER BY CA_DetSys"),
              (Texts{"SB-GUAR|D|10000000", "SB-LTV|D|20000000", "SB-MARGIN|D|5000000",
                     "BANKCHG|D|1000000", "BANKCHG|D|500000"}));
    EXPECT_EQ(One("SELECT Status_, TRNo FROM CABONDHISTORY WHERE BondID = 'SB-001'"), "2|" + no);
}

// A rate period without the bond's currency is reported and taken back.
TEST_F(BondMovement, RateMessages) {
    Exec("UPDATE CABOND SET CurrencyID = 'USD' WHERE BondID = 'SB-001'");
    Exec("DELETE FROM QYXRATE WHERE XRPeriod = " + std::to_string(GLO.CACURRENTXRPERIOD) +
         " AND Ccy2 = 'USD'");
    h_.On("MP_BondBankOut")
        .ChooseRow("?PTYPEDESC", 1)
        .Set("?PBOND", "SB-001")
        .Answer(kButtonOk)
        .Check([](const WindowView& w) { EXPECT_EQ(w.Value("?PRATE"), "0"); })
        .Press("?OKBUTTON")  // no rate period: the focus goes there, nothing is sent
        .Check([](const WindowView& w) { EXPECT_TRUE(w.Focused("?PRATE")); })
        .Press("?CANCELBUTTON");
    ASSERT_TRUE(h_.Run(MP_BondBankOut));
    EXPECT_EQ(h_.MessageTexts(),
              Texts{"Rate for Exchange Rate Period = " + std::to_string(GLO.CACURRENTXRPERIOD) +
                    ", Currency=USD had not been set"});
    EXPECT_EQ(Bond("SB-001", "CATRSys"), "0");
}

// The receipt of SB-002, then its void and the void of its disbursement.
TEST_F(BondMovement, ReceiptAndVoids) {
    // Not received after the receipt: SB-001 and the fixture's two bonds of 10 each.
    const std::int64_t limit =
        std::stoll(One("SELECT CreditLimit FROM CABONDGROUP WHERE BondGroupID = 'SBG-BNI'"));
    const std::string before = std::to_string(limit - 100'000'020 - 250'000'000);
    h_.On("MP_BondBankIn")
        .ChooseRow("?PTYPEDESC", 1)
        .Set("?PBOND", "SB-002")
        .Press("?OKBUTTON")
        .Answer(kButtonOk);
    ASSERT_TRUE(h_.Run(MP_BondBankIn));
    EXPECT_EQ(h_.MessageTexts(),
              Texts{"Bank Receipt for Surety Bond ID = SB-002 has been created succesfully."});
    const std::string receipt = Bond("SB-002", "BankReceiptNo");
    ASSERT_NE(receipt, "");
    EXPECT_EQ(One("SELECT DocType, Amount FROM CATRHDR WHERE TrNo = '" + receipt + "'"),
              "3|87500000");
    EXPECT_EQ(One("SELECT CLRemain FROM CABONDGROUP WHERE BondGroupID = 'SBG-BNI'"),
              std::to_string(limit - 100'000'020));

    // A posted receipt is not voided; once unposted it is, and then the disbursement.
    Exec("UPDATE CATRHDR SET Posted = 1 WHERE TrNo = '" + receipt + "'");
    Harness posted;
    posted.On("MP_VoidBondBankIn").Set("?PBOND", "SB-002").Press("?OKBUTTON").Answer(kButtonOk);
    ASSERT_TRUE(posted.Run(MP_VoidBondBankIn));
    EXPECT_EQ(posted.MessageTexts(),
              Texts{"Fail to Void Bank Receipt voucher for Surety Bond ID = SB-002.|Transaction "
                    "has been posted."});
    EXPECT_EQ(Bond("SB-002", "BankReceiptNo"), receipt);

    Exec("UPDATE CATRHDR SET Posted = 0 WHERE TrNo = '" + receipt + "'");
    Harness voids;
    voids.On("MP_VoidBondBankIn").Set("?PBOND", "SB-002").Press("?OKBUTTON");
    ASSERT_TRUE(voids.Run(MP_VoidBondBankIn));
    EXPECT_TRUE(voids.MessageTexts().empty());
    EXPECT_EQ(Bond("SB-002", "BankReceiptNo"), "");
    EXPECT_EQ(One("SELECT Void_ FROM CATRHDR WHERE TrNo = '" + receipt + "'"), "1");
    EXPECT_EQ(One("SELECT CLRemain FROM CABONDGROUP WHERE BondGroupID = 'SBG-BNI'"), before);

    // A reconciled disbursement is refused as a failed void.
    const std::string disbursement = Bond("SB-002", "BankDisbNo");
    Exec("UPDATE CATRHDR SET Reconciled = 1 WHERE TrNo = '" + disbursement + "'");
    Harness reconciled;
    reconciled.On("MP_VoidBondBankOut")
        .Set("?PBOND", "SB-002")
        .Press("?OKBUTTON")
        .Answer(kButtonOk);
    ASSERT_TRUE(reconciled.Run(MP_VoidBondBankOut));
    ASSERT_EQ(reconciled.Messages().size(), 1u);
    EXPECT_EQ(reconciled.Messages()[0].request.title, "File Error");
    EXPECT_EQ(reconciled.MessageTexts()[0].rfind("Fail to Void Bank Disbursement voucher.|", 0),
              0u);
    EXPECT_NE(Bond("SB-002", "CATRSys"), "0");

    Exec("UPDATE CATRHDR SET Reconciled = 0 WHERE TrNo = '" + disbursement + "'");
    Harness out;
    out.On("MP_VoidBondBankOut").Set("?PBOND", "SB-002").Press("?OKBUTTON");
    ASSERT_TRUE(out.Run(MP_VoidBondBankOut));
    EXPECT_EQ(Bond("SB-002", "CATRSys, BankDisbNo"), "0|");
    EXPECT_EQ(One("SELECT Void_ FROM CATRHDR WHERE TrNo = '" + disbursement + "'"), "1");

    // Disbursed again: the history says an earlier one was voided.
    Harness again;
    again.On("MP_BondBankOut")
        .ChooseRow("?PTYPEDESC", 1)
        .Set("?PBOND", "SB-002")
        .Press("?OKBUTTON")
        .Answer(kButtonOk);
    ASSERT_TRUE(again.Run(MP_BondBankOut));
    EXPECT_EQ(One("SELECT Status_ FROM CABONDHISTORY WHERE BondID = 'SB-002' ORDER BY Sys DESC"),
              "4");
}

// The bank receipt list's Create Bond and Void Bond open their windows once registered.
TEST_F(BondMovement, BankReceiptListOpensTheBondWindows) {
    cb::RegisterBondWindows();
    h_.On("MT_BankIn")
        .Check([](const WindowView& w) {
            EXPECT_TRUE(w.Enabled("?BB"));
            EXPECT_TRUE(w.Enabled("?VOIDBOND"));
        })
        .Press("?BB")
        .Press("?VOIDBOND")
        .Press("?EXIT");
    h_.On("MP_BondBankIn").Press("?CANCELBUTTON");
    h_.On("MP_VoidBondBankIn").Press("?CANCELBUTTON");
    ASSERT_TRUE(h_.Run(MT_BankIn));
    cb::RegisterListWindow("MP_BondBankOut", {});
    cb::RegisterListWindow("MP_BondBankIn", {});
    cb::RegisterListWindow("MP_VoidBondBankOut", {});
    cb::RegisterListWindow("MP_VoidBondBankIn", {});
}

}  // namespace
}  // namespace cb::test
