// The receipt line form as the cash receipt header form opens it: a line added, changed and
// deleted from the header's line list, on the demo company's new cash receipt.
#include "common/header_forms.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "voucher_list_fixture.h"
#include "vouchers/mt_cash_in_form.h"
#include "vouchers/mt_detail2.h"

namespace cb::test {
namespace {

using cb::bruma::ChangeRecord;
using cb::bruma::RequestCompleted;

// Fixture for driving the real line form through the header form. The test must set new_line_
// before it calls NewLine, which reads the row under that number.
class LineFromHeaderTest : public VoucherListTest {
  protected:
    void SetUp() override {
        VoucherListTest::SetUp();
        ASSERT_TRUE(cb::access::SetRights(db_.db(), "fCashReceipt", "CLERK", 0x7FF).ok());
        ASSERT_TRUE(cb::access::SetRights(db_.db(), "UpdateCAReceipt", "CLERK", 0xFFFFFFFFu).ok());
        // Both registrations outlive the fixture object, so TearDown replaces each with an empty
        // one.
        cb::RegisterCashReceiptForm();
        cb::RegisterReceiptLineForm();
        GLO.CURRENTSITEID = "JKT";
        GLO.CCY1 = "IDR";
        GLO.CCY2 = "USD";
        // The test never types a list, so the REVENUE it later finds on the stored line comes from
        // this default.
        GLO.DEFAULTCONTRAACCLIST = "REVENUE";
    }
    void TearDown() override {
        cb::RegisterLineForm("MT_Detail2", {});
        cb::RegisterHeaderForm("MT_CashInForm", {});
        VoucherListTest::TearDown();
    }
    std::string Lines() {
        return One("SELECT count(*) FROM CATRDTL WHERE SiteID = 'JKT' AND CATRSys = 1");
    }
    // The column text goes into the SELECT unquoted, so an expression such as CAST(Amount AS TEXT)
    // works as well as a name.
    std::string NewLine(const std::string& column) {
        return One("SELECT " + column +
                   " FROM CATRDTL WHERE SiteID = 'JKT' AND CATRSys = 1 AND CA_DetSys = " +
                   std::to_string(new_line_));
    }
    int new_line_ = 0;
};

TEST_F(LineFromHeaderTest, AReceiptLineAddedChangedAndDeletedFromTheHeaderForm) {
    const int before = std::stoi(Lines());
    new_line_ =
        std::stoi(One("SELECT max(CA_DetSys) FROM CATRDTL WHERE SiteID = 'JKT' AND CATRSys = 1")) +
        1;
    const int row = before + 1;  // the new line is listed last
    // These steps are only queued here and play once Run opens the form. Each check after ?INSERT
    // or ?CHANGE sees the table as the line form's own script below left it.
    h_.On("MT_CashInForm")
        .Press("?INSERT")
        .Check([&](const WindowView& w) {
            EXPECT_EQ(Lines(), std::to_string(before + 1));
            EXPECT_EQ(NewLine("ListID"), "REVENUE");
            // Only the leading digits are compared, so 250 and 250.0000 both pass.
            EXPECT_EQ(NewLine("CAST(Amount AS TEXT)").substr(0, 3), "250");
            EXPECT_EQ(w.Rows("?LIST").size(), static_cast<std::size_t>(row));
        })
        .ChooseRow("?LIST", row)
        .Press("?CHANGE")
        .Check([&](const WindowView&) {
            EXPECT_EQ(NewLine("CAST(Amount AS TEXT)").substr(0, 3), "300");
        })
        .ChooseRow("?LIST", row)
        .Press("?DELETE")
        .Answer(kButtonYes)  // the line form's question
        .Check([&](const WindowView& w) {
            EXPECT_EQ(Lines(), std::to_string(before));
            EXPECT_EQ(w.Rows("?LIST").size(), static_cast<std::size_t>(before));
        })
        .Press("?CANCEL");
    h_.On("MT_Detail2")
        .Check([](const WindowView& w) { EXPECT_EQ(w.Title(), "Adding transaction detail"); })
        .Set("?CAT2:AMOUNT", "250")
        .Press("?OK");
    // Played at the line form's second opening, the one ?CHANGE causes; deletion needs no script,
    // only the answer to its question.
    h_.On("MT_Detail2")
        .Check([](const WindowView& w) { EXPECT_EQ(w.Title(), "Changing transaction detail"); })
        .Set("?CAT2:AMOUNT", "300")
        .Press("?OK");
    // The voucher's key and the request are globals, so they must be set before the form is
    // called.
    ASSERT_TRUE(h_.Run([] {
        CAT4.Clear();
        CAT4.SiteID = "JKT";
        CAT4.CATRSys = 1;
        GlobalRequest = ChangeRecord;
        MT_CashInForm();
    }));
    // Being the first message, it also shows that adding and changing the line raised none.
    EXPECT_EQ(h_.MessageTexts().front(),
              " Are you sure you want to delete the highlighted record?");
}

}  // namespace
}  // namespace cb::test
