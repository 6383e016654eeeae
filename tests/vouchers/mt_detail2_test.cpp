// The receipt line form driven through the headless display: a new line primed, numbered,
// converted and stored; a cancelled line leaving nothing; the contra-list kinds with their
// checks and messages; deletion; locks; the cost-centre test; quick entry.
#include <gtest/gtest.h>

#include "platform/bruma/settings.h"
#include "vouchers/line_form_fixture.h"
#include "vouchers/mt_detail2.h"

namespace cb::test {
namespace {

using cb::bruma::ChangeRecord;
using cb::bruma::DeleteRecord;
using cb::bruma::InsertRecord;
using cb::bruma::RequestCancelled;
using cb::bruma::RequestCompleted;
using cb::bruma::ViewRecord;

std::string Trim(std::string s) {
    s.erase(0, s.find_first_not_of(' '));
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

class ReceiptLineTest : public LineFormTest {
public:
    int RunForm(int request) {
        GlobalRequest = request;
        EXPECT_TRUE(h_.Run([] { MT_Detail2(); }));
        return GlobalResponse;
    }
    std::vector<std::string> Line(int line) {
        return Rows("SELECT ListID, COAID, CurrencyID, Amount, AmountCA, Amount1, Amount2, DC, CustomerID, "
                    "LastLoginID FROM CATRDTL WHERE SiteID = 'JKT' AND CATRSys = 1 AND CA_DetSys = " +
                    std::to_string(line));
    }
};

TEST_F(ReceiptLineTest, ANewLineIsPrimedConvertedAndStoredUnderTheNextNumber) {
    LoadHeader();
    h_.On("MT_Detail2")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Title(), "Adding transaction detail");
            // The default list went through the list's rules: its account and currency.
            EXPECT_EQ(Trim(w.Value("?CAT2:LISTID")), "FREE");
            EXPECT_EQ(Trim(w.Value("?LOC:ACCCODE")), "5-010");
            EXPECT_EQ(Trim(w.Value("?CAT2:CURRENCYID:4")), "USD");
            EXPECT_TRUE(w.Hidden("?CAT2:CUSTOMERID"));
        })
        .Set("?CAT2:AMOUNT", "10")
        .Check([](const WindowView& w) {
            EXPECT_EQ(Trim(w.Value("?CAT2:AMOUNT1")), "150,000.00");
            EXPECT_EQ(Trim(w.Value("?CAT2:AMOUNT2")), "10.00");
            // The account needs a cost-centre split: its tab is shown, and the window is tall.
            EXPECT_FALSE(w.Hidden("?COSTCENTER"));
            EXPECT_EQ(w.Height(), 352);
        })
        .Press("?OK")
        .Answer(kButtonOk)  // "Cost Center total amount isn't same with detail amount"
        .Check([this](const WindowView&) {
            // The new line is already stored under its number (6, after 1, 2 and 5), so the
            // cost-centre tab can save its split under that key before OK.
            EXPECT_EQ(Rows("SELECT CA_DetSys FROM CATRDTL WHERE CATRSys = 1 ORDER BY CA_DetSys"),
                      (std::vector<std::string>{"1", "2", "5", "6"}));
            Exec("INSERT INTO CATRCCDTL (SiteID, CATRSys, CA_DetSys, CC_No, CC_ID, Pct_, Pct, Amount) VALUES "
                 "('JKT', 1, 6, 1, 'D1', 1, 100, 10)");
        })
        .Press("?OK");
    EXPECT_EQ(RunForm(InsertRecord), RequestCompleted);
    EXPECT_EQ(h_.MessageTexts(), std::vector<std::string>{"Cost Center total amount isn't same with detail amount"});
    EXPECT_EQ(Line(6), std::vector<std::string>{"FREE|5|USD|10|150000|150000|10|C||CLERK"});
}

}  // namespace
}  // namespace cb::test
