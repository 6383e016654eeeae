// MT_ChangeNo asks the rights of the list of the voucher's own kind: a login of the CHANGENO
// group renumbers a voucher of any kind unless that list's "Restrict ChangeNo" right holds
// it back, whichever slot the list keeps that right in.
#include "vouchers/mt_change_no.h"

#include <gtest/gtest.h>

#include "common/rights.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/db/voucher_routines.h"
#include "vouchers/voucher_list_fixture.h"

namespace cb::test {
namespace {

class MTChangeNo : public VoucherListTest {
  protected:
    // Voucher 1 (new, its approval not begun) made a voucher of `kind`, with CLERK holding
    // Access and, when `restricted`, the restriction of `rights` in `slot` as well.
    void Renumber(const std::string& kind, const std::string& rights, int slot, bool restricted,
                  const std::string& new_no) {
        Exec("UPDATE CATRHDR SET DocType = '" + kind + "' WHERE SiteID = 'JKT' AND CATRSys = 1");
        ASSERT_TRUE(cb::access::SetRights(db_.db(), rights, "CLERK",
                                          cb::kAccessRight | (restricted ? cb::RightBit(slot) : 0u))
                        .ok());
        ASSERT_EQ(cb::access::Login("CLERK", "clerk-pw"), cb::access::LoginResult::Accepted);
        GLO.CURRENTUSERGROUP = "changeno";
        CAT4.Clear();
        CAT4.SiteID = "JKT";
        CAT4.CATRSys = 1;
        ASSERT_EQ(Access::CATRHDR.GetByKey(CATRHDR_Record::KEY1), 0);
        Harness h;
        auto window = h.On("MT_ChangeNo").Set("?LOC:NEWTRNO", new_no).Press("?OKBUTTON");
        if (restricted) {
            window
                .Check([](const WindowView& w) {
                    ASSERT_TRUE(w.Box().has_value());
                    EXPECT_EQ(w.Box()->text, "The number of this voucher cannot be changed.");
                })
                .Answer(cb::kButtonOk)
                .Press("?CANCELBUTTON");
        }
        ASSERT_TRUE(h.Run(MT_ChangeNo));
    }
};

TEST_F(MTChangeNo, EveryVoucherKindAsksTheRightsOfItsOwnList) {
    cb::db::RegisterVoucherRoutines();
    struct Case {
        const char* kind;
        const char* rights;
        int slot;
        bool single_entry;  // GLO:RECEIVECHECK 1 and the suite's single-entry variant
    };
    const Case cases[] = {
        {"1", "CashReceipt", 6, false},      {"2", "CashDisbursement", 6, false},
        {"3", "BankReceipt", 6, false},      {"4", "BankDisbursement", 6, false},
        {"5", "ReceiveChecks", 10, false},   {"5", "ReceiveChecks", 8, true},
        {"6", "DepositRecChecks", 8, false}, {"7", "CancelIssuedChecks", 8, false},
        {"8", "IssueChecks", 8, false},      {"9", "CashSettle", 8, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.rights +
                     (c.single_entry ? " single entry" : ""));
        GLO.RECEIVECHECK = c.single_entry ? 1 : 0;
        Exec(std::string("UPDATE QYSETUP SET Column_5 = '") + (c.single_entry ? "2" : "1") +
             "' WHERE ID = 1");
        const std::string before = Header(1, "TrNo");
        Renumber(c.kind, c.rights, c.slot, true, "NO-" + std::to_string(++n));
        EXPECT_EQ(Header(1, "TrNo"), before);
        const std::string renumbered = "NO-" + std::to_string(++n);
        Renumber(c.kind, c.rights, c.slot, false, renumbered);
        EXPECT_EQ(Header(1, "TrNo"), renumbered);
    }
    GLO.RECEIVECHECK = 0;
}

}  // namespace
}  // namespace cb::test
