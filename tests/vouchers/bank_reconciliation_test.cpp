// The unapprove guard of the bank header forms decides from the stored voucher alone: the
// CATRHDR buffer may say anything. A guard that cannot read the voucher refuses.
#include "vouchers/bank_reconciliation.h"

#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/runtime/message.h"
#include "voucher_list_fixture.h"

namespace cb::test {
namespace {

class BankReconciliation : public VoucherListTest {
protected:
    BankReconciliation() : VoucherListTest("BankReceipt", false) {}
    // Runs the guard on voucher `sys` with the buffer claiming `buffer_reconciled`.
    // `box`: the guard is expected to show one.
    static bool Guard(Harness& h, int sys, bool buffer_reconciled, bool box) {
        bool allowed = false;
        if (box) h.Outside().Answer(cb::kButtonOk);
        EXPECT_TRUE(h.Run([&] {
            CAT4.SiteID = "JKT";
            CAT4.CATRSys = sys;
            CAT4.Reconciled = buffer_reconciled ? 1 : 0;
            CAT4.BankDate = buffer_reconciled ? cb::Date::Today() : cb::Date();
            allowed = cb::vouchers::MayUnapproveBankVoucher();
        }));
        return allowed;
    }
};

TEST_F(BankReconciliation, TheStoredVoucherDecidesWhateverTheBufferSays) {
    struct Case {
        const char* what;
        const char* stored;  // SET clause of the stored voucher 3
        bool buffer_reconciled;
        bool allowed;
    };
    const Case cases[] = {
        {"reconciled without a bank date", "Reconciled = 1, BankDate = NULL", false, false},
        {"a bank date alone", "Reconciled = 0, BankDate = '2026-01-05'", false, false},
        {"neither, though the buffer says both", "Reconciled = 0, BankDate = NULL", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Exec(std::string("UPDATE CATRHDR SET ") + c.stored + " WHERE SiteID = 'JKT' AND CATRSys = 3");
        Harness h;
        EXPECT_EQ(Guard(h, 3, c.buffer_reconciled, !c.allowed), c.allowed);
        if (c.allowed) {
            EXPECT_TRUE(h.Messages().empty());
        } else {
            ASSERT_EQ(h.MessageTexts(), std::vector<std::string>{"Cannot unapprove !|This transaction has been reconciled"});
            EXPECT_EQ(h.Messages()[0].request.title, "Warning");
        }
    }
}

TEST_F(BankReconciliation, AVoucherNotStoredIsNotHeld) { EXPECT_TRUE(Guard(h_, 999, true, false)); }

TEST_F(BankReconciliation, AGuardThatCannotReadTheVoucherRefuses) {
    Exec("ALTER TABLE CATRHDR RENAME COLUMN BankDate TO BankDateGone");
    EXPECT_FALSE(Guard(h_, 3, false, true));
    ASSERT_EQ(h_.Messages().size(), 1u);
    EXPECT_NE(h_.MessageTexts()[0].find("BankDate"), std::string::npos) << h_.MessageTexts()[0];
}

}  // namespace
}  // namespace cb::test
