// The disbursement line form's cost-centre page through the headless display: when it is
// shown by the line's list, amount and voucher state, the line written at once for the
// split's routines, a chosen row showing the group's totals read again, and Save's refusal
// on a voucher approved meanwhile.
#include <gtest/gtest.h>

#include "vouchers/mt_detail1.h"
#include "vouchers/mt_detail1_fixture.h"

namespace cb::test {
namespace {

using cb::bruma::ChangeRecord;
using cb::bruma::RequestCancelled;

class DisbursementCostCentreTest : public DisbursementLineTest {
  public:
    // A row of line 1 of voucher 10 in group 1 (account 5 needs the group).
    void Split(const std::string& id, const std::string& pct, const std::string& amount) {
        Exec(
            "INSERT INTO CATRCCDTL (SiteID, CATRSys, CA_DetSys, CC_No, CC_ID, Pct_, Pct, Amount, "
            "AmountCA, Amount1, Amount2) VALUES ('JKT', 10, 1, 1, '" +
            id + "', 1, " + pct + ", " + amount + ", " + amount + ", " + amount + ", 0)");
    }
    void OpenLine() {
        LoadHeader(10);
        LoadSysLine(10, 1);
    }
};

// The page of a stored line on account 5 (which needs a split): shown for a free list's line
// with an amount, also on an approved voucher; a connected list's line without an amount, or
// of an approved voucher, and any line of a void one leave it as the window has it (hidden).
TEST_F(DisbursementCostCentreTest, ThePageByListAmountAndVoucherState) {
    struct Case {
        const char* list;
        const char* amount;
        const char* state;
        bool shown;
    };
    const std::vector<Case> cases = {
        {"FREE", "10", "Approved = 0", true},  {"FREE", "0", "Approved = 0", false},
        {"SUPP", "0", "Approved = 0", false},  {"SUPP", "10", "Approved = 0", true},
        {"SUPP", "10", "Approved = 1", false}, {"FREE", "10", "Approved = 1", true},
        {"FREE", "10", "Void_ = 1", false},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.list) + " " + c.amount + " " + c.state;
        Exec("UPDATE CATRHDR SET Approved = 0, Void_ = 0 WHERE CATRSys = 10");
        Exec(std::string("UPDATE CATRHDR SET ") + c.state + " WHERE CATRSys = 10");
        Exec("DELETE FROM CATRDTL");
        Exec("DELETE FROM CATRCCDTL");
        AddLine(10, 1, c.list, 5, c.amount,
                std::string(c.list) == "SUPP" ? ", SupplierID" : ", Remarks",
                std::string(c.list) == "SUPP" ? ", 'S1'" : ", ''");
        if (std::string(c.amount) != "0") Split("D1", "100", c.amount);
        OpenLine();
        h_.On("MT_Detail1")
            .Check([c, what](const WindowView& w) {
                EXPECT_EQ(w.Hidden("?COSTCENTER"), !c.shown) << what;
            })
            .Press("?CANCEL");
        EXPECT_EQ(RunForm(ChangeRecord), RequestCancelled) << what;
    }
}

// A new amount on a line whose account needs a split is written at once, so the split's
// routines (the chooser's proration) work on it.
TEST_F(DisbursementCostCentreTest, TheLineIsWrittenForItsSplit) {
    AddLine(10, 1, "FREE", 5, "10");
    Split("D1", "100", "10");
    OpenLine();
    h_.On("MT_Detail1")
        .Set("?CAT2:AMOUNT", "20")
        .Check([this](const WindowView& w) {
            EXPECT_FALSE(w.Hidden("?COSTCENTER"));
            EXPECT_EQ(Rows("SELECT Amount FROM CATRDTL WHERE CATRSys = 10"),
                      std::vector<std::string>{"20"});
            Exec("UPDATE CATRCCDTL SET Amount = 20 WHERE CATRSys = 10");
        })
        .Press("?CANCEL")
        .Answer(kButtonYes);
    EXPECT_EQ(RunForm(ChangeRecord), RequestCancelled);
}

// A row chosen from the list shows the group's totals as they stand (a row added at another
// station included); its Save on a voucher approved meanwhile is refused with the form's text.
TEST_F(DisbursementCostCentreTest, AChosenRowShowsTheTotalsAndSaveIsRefusedOnceApproved) {
    AddLine(10, 1, "FREE", 5, "10");
    Split("D1", "60", "6");
    Split("D2", "40", "4");
    OpenLine();
    h_.On("MT_Detail1")
        .ChooseTab("?SHEET2", 2)
        .Check([this](const WindowView& w) {
            EXPECT_EQ(Trimmed(w.Value("?LOC:TPCT")), "100.000");
            // Another station takes D2 down to 30 %.
            Exec("UPDATE CATRCCDTL SET Pct = 30, Amount = 3 WHERE CC_ID = 'D2'");
        })
        .ChooseRow("?LIST:2", 2)
        .Check([this](const WindowView& w) {
            EXPECT_EQ(Trimmed(w.Value("?LOC:TPCT")), "90.000");
            EXPECT_EQ(w.Text("?SAVE:2"), "Change");
            Exec("UPDATE CATRHDR SET Approved = 1 WHERE CATRSys = 10");
        })
        .Press("?SAVE:2")
        .Answer(kButtonOk)
        .Press("?CANCEL");
    EXPECT_EQ(RunForm(ChangeRecord), RequestCancelled);
    EXPECT_EQ(h_.MessageTexts(),
              std::vector<std::string>{" Cannot change cost center from approved transaction."});
}

}  // namespace
}  // namespace cb::test
