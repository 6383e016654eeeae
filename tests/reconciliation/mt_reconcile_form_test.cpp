// MT_ReconcileForm from the menu's question: a bank voucher found by its number, its bank date
// given and cleared with its movement, the requests the form refuses, a matched movement kept.
#include "reconciliation/mt_reconcile_form.h"

#include <gtest/gtest.h>

#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/runtime/message.h"
#include "reconcile_fixture.h"

namespace {

using cb::test::WindowView;

// Two vouchers of period 314 with their bank movements: BR-1 is open (Reconcile 0, FMatch 0), BD-2
// is already matched (FMatch 2). A voucher and its movement carry the same number and Sys, so a
// test can look for one change in both tables.
class VoucherBankDate : public cb::test::ReconcileFixture {
  protected:
    void SetUp() override {
        // The base goes first: it inserts the bank and voucher types these rows name and logs in
        // CLERK, the login expected later in ChangeLoginID.
        ReconcileFixture::SetUp();
        Voucher(1, "BR-1", "BR", 314, "2026-02-03", "C", "100");
        Voucher(2, "BD-2", "BD", 314, "2026-02-04", "D", "40");
        Exec("UPDATE CATRHDR SET ManualRef = 'REF-1', HdrRemarks = 'rent' WHERE CATRSys = 1");
        // Voucher() fills only CATRHDR and CATRDTL, so the movements are inserted here. The sides
        // are mirrored: the "C" line of 100 on BR-1 is a Debit of 100 here, the "D" line of 40 on
        // BD-2 a Credit.
        Exec(
            "INSERT INTO CA_BANKBALANCE (SiteID, Sys, EntityID, COAID, PeriodID, TrDate, TrNo, "
            "ChkNo, ManualRef, OrgTrNo, Debit, Credit, Reconcile, HdrRemarks, FMatch) VALUES "
            "('JKT', 1, 'E01', 1103, 314, '2026-02-03', 'BR-1', '', '', '', 100, 0, 0, '', 0), "
            "('JKT', 2, 'E01', 1103, 314, '2026-02-04', 'BD-2', '', '', '', 0, 40, 1, 'M000000004',"
            " 2)");
    }
};

TEST_F(VoucherBankDate, TheMenuAsksForABankVoucherThenTheFormWritesBothRows) {
    // The unknown number brings up one message, answered with OK, and the question stays open for
    // a second number.
    h_.On("MT_ReconcileFormOfVoucher")
        .Set("?LOC:TrNo", "NOPE")
        .Press("?OK")
        .Answer(cb::kButtonOk)
        .Set("?LOC:TrNo", "BR-1")
        .Press("?OK");
    h_.On("MT_ReconcileForm")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Title(), "Record Will Be Changed  (BR-1)");
            EXPECT_EQ(w.Value("?CAT4:ManualRef"), "REF-1");
            EXPECT_EQ(w.Value("?GLC7:CurrencyID"), "IDR");
            EXPECT_EQ(w.Value("?VSU1:TAmountCA"), "100.00");
            EXPECT_TRUE(w.ReadOnly("?CAT4:TrNo"));
        })
        .Set("?CAT4:BankDate", "12-02-2026")
        .Press("?OK");
    ASSERT_TRUE(h_.Run(MT_ReconcileFormOfVoucher));
    EXPECT_EQ(GlobalResponse, cb::bruma::RequestCompleted);
    // The date is typed day first, so 12-02-2026 is stored as 2026-02-12.
    EXPECT_EQ(Query("SELECT Reconciled, BankDate, ChangeLoginID FROM CATRHDR WHERE CATRSys = 1"),
              (std::vector<std::string>{"1|2026-02-12|CLERK"}));
    EXPECT_EQ(Query("SELECT Reconcile, BankDate FROM CA_BANKBALANCE WHERE Sys = 1"),
              (std::vector<std::string>{"1|2026-02-12"}));
    ASSERT_EQ(h_.Messages().size(), 1u);
    EXPECT_EQ(h_.Messages()[0].request.text, "No bank voucher has this number.");

    // Cleared: both flags 0; Cancel after typing writes nothing.
    h_.On("MT_ReconcileForm").Set("?CAT4:BankDate", "").Press("?OK");
    // Without the menu's question the caller has to load the voucher into CAT4 and set the request
    // before it opens the form.
    ASSERT_TRUE(h_.Run([] {
        CAT4.TrNo = "BR-1";
        ASSERT_EQ(Access::CATRHDR.GetByKey(CAT4.TrNo_), 0);
        GlobalRequest = cb::bruma::ChangeRecord;
        MT_ReconcileForm();
    }));
    EXPECT_EQ(Query("SELECT Reconciled, coalesce(CAST(BankDate AS TEXT), '') FROM CATRHDR WHERE "
                    "CATRSys = 1"),
              (std::vector<std::string>{"0|"}));
    EXPECT_EQ(Query("SELECT Reconcile FROM CA_BANKBALANCE WHERE Sys = 1"),
              (std::vector<std::string>{"0"}));
}

TEST_F(VoucherBankDate, AMatchedMovementKeepsItsDateAndOtherRequestsAreRefused) {
    // OK is refused with a message and leaves the form open, so the script needs Cancel to end it,
    // which is why the response is RequestCancelled.
    h_.On("MT_ReconcileForm")
        .Set("?CAT4:BankDate", "20-02-2026")
        .Press("?OK")
        .Answer(cb::kButtonOk)
        .Press("?Cancel");
    ASSERT_TRUE(h_.Run([] {
        CAT4.TrNo = "BD-2";
        ASSERT_EQ(Access::CATRHDR.GetByKey(CAT4.TrNo_), 0);
        GlobalRequest = cb::bruma::ChangeRecord;
        MT_ReconcileForm();
    }));
    EXPECT_EQ(GlobalResponse, cb::bruma::RequestCancelled);
    EXPECT_EQ(Query("SELECT coalesce(CAST(BankDate AS TEXT), '') FROM CATRHDR WHERE CATRSys = 2"),
              (std::vector<std::string>{""}));
    // Counted before the loop below, since messages add up over the runs of one test.
    ASSERT_EQ(h_.Messages().size(), 1u);
    EXPECT_NE(h_.Messages()[0].request.text.find("matched"), std::string::npos);
    // Insert and delete: the error handler's refusals, no form.
    for (int request : {cb::bruma::InsertRecord, cb::bruma::DeleteRecord}) {
        // No window is open to take the answer, so it is queued outside any window.
        h_.Outside().Answer(cb::kButtonOk);
        ASSERT_TRUE(h_.Run([request] {
            GlobalRequest = request;
            MT_ReconcileForm();
        }));
        EXPECT_EQ(GlobalResponse, cb::bruma::RequestCancelled);
    }
}

}  // namespace
