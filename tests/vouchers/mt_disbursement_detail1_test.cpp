// The disbursement forms with their real line form: on the demo data, a cash and a bank
// disbursement entered from their lists with a supplier line and a free line through
// MT_Detail1, approved, posted and unposted; the database after each.
#include "common/header_forms.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/db/cash_routines.h"
#include "platform/db/suite_routines.h"
#include "voucher_list_fixture.h"
#include "vouchers/mt_bank_out.h"
#include "vouchers/mt_bank_out_form.h"
#include "vouchers/mt_cash_out.h"
#include "vouchers/mt_cash_out_form.h"
#include "vouchers/mt_detail1.h"

namespace cb::test {
namespace {

// Plays one complete user session per disbursement list, cash then bank, and checks the stored
// voucher, its lines and its journal. The fixture grants the rights, registers the real forms and
// database routines and fills the GLO session values the windows run on. The test first queues the
// steps for each window on a Harness; they take effect when Run starts the list procedure, so the
// Check lambdas read the database in mid-session, while the checks after Run see only the final
// state.
constexpr std::uint32_t kAllListRights = 0x1FFFF;
constexpr std::uint32_t kAllFormRights = 0x7FF;

class DisbursementWithLines : public VoucherListTest {
  public:
    DisbursementWithLines() : VoucherListTest("CashDisbursement", false) {}
    void SetUp() override {
        VoucherListTest::SetUp();
        LogIn(kAllListRights);
        // The grants come before the second login, so that CLERK's session starts with them in
        // place.
        for (const char* rights : {"fCashDisbursement", "fBankDisbursement"})
            ASSERT_TRUE(cb::access::SetRights(db_.db(), rights, "CLERK", kAllFormRights).ok());
        for (const char* rights : {"BankDisbursement", "UpdateCATRDtl"})
            ASSERT_TRUE(cb::access::SetRights(db_.db(), rights, "CLERK", 0xFFFFFFFF).ok());
        ASSERT_EQ(cb::access::Login("CLERK", "clerk-pw"), cb::access::LoginResult::Accepted);
        cb::RegisterCashDisbursementForm();
        cb::RegisterBankDisbursementForm();
        cb::RegisterDisbursementLineForm();
        // The lambda reads the login at each call, so a later change of user is followed.
        cb::db::RegisterSuiteRoutines([] { return GLO.CURRENTLOGIN.str(); });
        cb::db::RegisterCashRoutines();
        const cb::Date today = cb::Date::Today();
        GLO.CURRENTSITEID = "JKT";
        GLO.CURRENTENTITYID = "E01";
        GLO.CCY1 = "IDR";
        GLO.CCY2 = "USD";
        // Year and month as YYMM: March 2026 gives 26 * 100 + 3 = 2603.
        GLO.CACURRENTXRPERIOD = (today.Year() % 100) * 100 + today.Month();
        GLO.CAIMMEDIATEAPPROVE = 0;
        // CLERK alone approves the disbursement types here.
        Exec("UPDATE CATRTYPE SET AppSetID = 'AS1' WHERE TrType IN ('CD', 'BD')");
    }
    void TearDown() override {
        // The forms are registered by name outside the fixture, so empty entries replace them
        // here, before the base class tears down.
        cb::RegisterLineForm("MT_Detail1", {});
        cb::RegisterHeaderForm("MT_CashOutForm", {});
        cb::RegisterHeaderForm("MT_BankOutForm", {});
        VoucherListTest::TearDown();
    }
    // Takes the highest CATRSys as the latest voucher, so call it before another one is saved.
    int NewestSys() {
        return std::stoi(One("SELECT max(CATRSys) FROM CATRHDR WHERE SiteID = 'JKT'"));
    }
};

TEST_F(DisbursementWithLines, ASupplierLineAndAFreeLineAreEnteredApprovedPostedAndUnposted) {
    struct Kind {
        const char* list;
        void (*procedure)();
        const char* form;
        const char* doc_type;
        // Zero-based position of the voucher number in a list row; the two lists differ by one
        // column.
        std::size_t no_column;
    };
    const Kind kinds[] = {{"MT_CashOut", MT_CashOut, "MT_CashOutForm", "2", 7},
                          {"MT_BankOut", MT_BankOut, "MT_BankOutForm", "4", 8}};
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.list);
        std::string number;
        // A fresh harness for each kind keeps the messages of one session out of the next.
        Harness h;
        auto list = h.On(k.list);
        list.Press("?INSERT");
        h.On(k.form).ChooseRow("?TRTYPESTR", 1).Press("?INSERT").Press("?INSERT").Press("?OK");
        // Each new line opens on the contra-list pick list: the supplier advances (row 2), then
        // the bank charges (row 3).
        h.On("MT_Wizard3_ListCAL")
            .Check([](const WindowView& w) {
                // Rows counts from zero but ChooseRow from one: at(1) is the row that ChooseRow
                // picks as 2.
                EXPECT_EQ(w.Rows("?LIST").at(1).at(0), "AP-ADV");
                EXPECT_EQ(w.Rows("?LIST").at(2).at(0), "BANKCHG");
            })
            .ChooseRow("?LIST", 2)
            .Press("?SELECT");
        h.On("MT_Wizard3_ListCAL").ChooseRow("?LIST", 3).Press("?SELECT");
        h.On("MT_Detail1")
            .Set("?CAT2:SUPPLIERID", "S001")
            .Set("?CAT2:AMOUNT", "275000")
            .Set("?CAT2:REMARKS", "Down payment")
            .Press("?OK");
        // This line gets no supplier. With the first it makes the header amount: 275000 + 25000 =
        // 300000.
        h.On("MT_Detail1").Set("?CAT2:AMOUNT", "25000").Set("?CAT2:REMARKS", "Stamps").Press("?OK");
        list.Check([&](const WindowView& w) {
                const auto rows = w.Rows("?LIST");
                // A failed ASSERT leaves only this lambda; the queued steps still run, with number
                // empty.
                ASSERT_FALSE(rows.empty());
                number = rows.back().at(k.no_column);
            })
            .Press("?APPROVE")
            .Press("?POSTED");
        h.On("MT_Posting").ChooseRow("?BATCHIDSTR", 1).Press("?OK");
        // The posted state must be checked here, because the next press of the same button unposts
        // the voucher.
        list.Check([&](const WindowView&) {
                EXPECT_EQ(One("SELECT Posted FROM CATRHDR WHERE TrNo = '" + number + "'"), "1");
                EXPECT_NE(One("SELECT count(*) FROM GLTRHDR WHERE JournalNo = '" + number + "'"),
                          "0");
            })
            .Press("?POSTED")
            .Press("?EXIT");
        ASSERT_TRUE(h.Run(k.procedure));
        EXPECT_TRUE(h.Messages().empty()) << h.MessageTexts().front();
        const int sys = NewestSys();
        const std::string key = " WHERE SiteID = 'JKT' AND CATRSys = " + std::to_string(sys);
        EXPECT_EQ(Header(sys, "TrNo"), number);
        EXPECT_EQ(Header(sys, "DocType"), k.doc_type);
        EXPECT_EQ(Header(sys, "Amount"), "300000");
        EXPECT_EQ(Header(sys, "Approved"), "1");
        // Unposting takes back the posting but leaves the approval standing.
        EXPECT_EQ(Header(sys, "Posted"), "0");
        EXPECT_EQ(One("SELECT SupplierID FROM CATRDTL" + key + " AND CA_DetSys = 1"), "S001");
        EXPECT_EQ(One("SELECT ListID FROM CATRDTL" + key + " AND CA_DetSys = 2"), "BANKCHG");
        // The journal found in mid-session must be gone again.
        EXPECT_EQ(One("SELECT count(*) FROM GLTRHDR WHERE JournalNo = '" + number + "'"), "0");
    }
}

}  // namespace
}  // namespace cb::test
