// The cost-centre tab of the receipt line form through the headless display: shares within
// the group's room (60 % then 50 %, a chosen row's own share, a negative line), a closed
// cost centre refused, Save and Change, the list's Delete on an approved voucher and without
// its right, a template and the ID list from the tab's lookups; the database after each.
#include <gtest/gtest.h>

#include "common/rights.h"
#include "costcentre/cost_centre_fixture.h"
#include "costcentre/cost_centre_windows.h"
#include "vouchers/mt_detail2.h"

namespace cb::test {
namespace {

using cb::bruma::ChangeRecord;

std::string Trimmed(std::string s) {
    s.erase(0, s.find_first_not_of(' '));
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

class LineCostCentreTabTest : public CostCentreTest {
  public:
    void SetUp() override {
        CostCentreTest::SetUp();
        cb::RegisterCostCentreWindows();
    }
    bool RunLine() {
        LeaveLine();
        GlobalRequest = ChangeRecord;
        return h_.Run([] { MT_Detail2(); });
    }
};

TEST_F(LineCostCentreTabTest, RowsStayWithinTheGroupsRoom) {
    Split(2, "P1", "100", "100");
    h_.On("MT_Detail2")
        .ChooseTab("?SHEET2", 2)
        .Check([](const WindowView& w) {
            EXPECT_FALSE(w.Hidden("?COSTCENTER"));
            EXPECT_EQ(Trimmed(w.Value("?CCI:CC_NO")), "1");
            EXPECT_TRUE(w.Enabled("?SAVE:2"));
        })
        // A closed cost centre is emptied.
        .Set("?CCI:CC_ID", "D3")
        .Check([](const WindowView& w) { EXPECT_EQ(Trimmed(w.Value("?CCI:CC_ID")), ""); })
        .Set("?CCI:CC_ID", "D1")
        .Check(
            [](const WindowView& w) { EXPECT_EQ(Trimmed(w.Value("?CCI:DESCRIPTION")), "Sales"); })
        .Press("?CCI:PCT_")
        .Set("?CCI:PCT", "60")
        .Press("?SAVE:2")
        .Check([this](const WindowView& w) {
            EXPECT_EQ(SplitRows()[0], "1|D1|1|60|60|900000|900000|60");
            EXPECT_EQ(w.Rows("?LIST:2").size(), 1u);
            EXPECT_EQ(Trimmed(w.Value("?CCI:CC_ID")), "");  // the entry emptied
        })
        // 50 % more does not fit; the previous percentage comes back.
        .Set("?CCI:CC_ID", "D2")
        .Press("?CCI:PCT_")
        .Set("?CCI:PCT", "50")
        .Answer(kButtonOk)
        .Check([](const WindowView& w) { EXPECT_EQ(Trimmed(w.Value("?CCI:PCT")), "0.000"); })
        .Set("?CCI:PCT", "40")
        .Press("?SAVE:2")
        .Check([](const WindowView& w) {
            EXPECT_EQ(Trimmed(w.Value("?LOC:TPCT")), "100.000");
            EXPECT_FALSE(w.Enabled("?SAVE:2"));  // nothing more fits
        })
        // A chosen row's own share is room: at 100 % its 40 % may be entered again.
        .ChooseRow("?LIST:2", 2)
        .Check([](const WindowView& w) {
            EXPECT_EQ(Trimmed(w.Value("?CCI:CC_ID")), "D2");
            EXPECT_EQ(w.Text("?SAVE:2"), "Change");
            EXPECT_TRUE(w.Enabled("?SAVE:2"));
        })
        .Set("?CCI:PCT", "40")
        .Press("?SAVE:2")
        .Press("?OK");
    EXPECT_TRUE(RunLine());
    EXPECT_EQ(h_.MessageTexts(), std::vector<std::string>{"Total Percentage is more than 100%"});
    EXPECT_EQ(SplitRows(),
              (std::vector<std::string>{"1|D1|1|60|60|900000|900000|60",
                                        "1|D2|1|40|40|600000|600000|40", "2|P1|1|100|100|0|0|0"}));
}

TEST_F(LineCostCentreTabTest, AChosenRowsShareCountsAsRoomAndANegativeLineComparesBySize) {
    Exec(
        "UPDATE CATRDTL SET Amount = -100, AmountCA = -1500000, Amount1 = -1500000, Amount2 = "
        "-100 WHERE CA_DetSys = 7");
    Split(1, "D1", "60", "-60");
    Split(1, "D2", "40", "-40");
    Split(2, "P1", "100", "-100");
    h_.On("MT_Detail2")
        .ChooseTab("?SHEET2", 2)
        .ChooseRow("?LIST:2", 2)
        .Press("?CCI:PCT_")  // entered by amount now
        // Its own -40 is room: -30 fits (magnitudes are compared).
        .Set("?CCI:AMOUNT", "-30")
        .Check([](const WindowView& w) { EXPECT_EQ(Trimmed(w.Value("?CCI:PCT")), "30.000"); })
        .Set("?CCI:AMOUNT", "-41")
        .Answer(kButtonOk)
        .Check([](const WindowView& w) { EXPECT_EQ(Trimmed(w.Value("?CCI:AMOUNT")), "-30.0000"); })
        .Set("?CCI:AMOUNT", "-40")
        .Press("?SAVE:2")
        .Press("?OK");
    EXPECT_TRUE(RunLine());
    EXPECT_EQ(h_.MessageTexts(), std::vector<std::string>{"Total Percentage is more than 100%"});
    EXPECT_EQ(SplitRows()[1], "1|D2|0|40|-40|-600000|-600000|-40");
}

TEST_F(LineCostCentreTabTest, TheListsDeleteRereadsTheVoucher) {
    Split(1, "D1", "100", "100");
    Split(2, "P1", "100", "100");
    h_.On("MT_Detail2")
        .ChooseTab("?SHEET2", 2)
        .ChooseRow("?LIST:2", 1)
        .Check([this](const WindowView& w) {
            EXPECT_TRUE(w.Enabled("?DELETE:2"));
            State("approved");  // approved meanwhile at another workstation
        })
        .Press("?DELETE:2")
        .Answer(kButtonOk)  // " Cannot delete detail from approved transaction."
        .Press("?CANCEL");
    EXPECT_TRUE(RunLine());
    EXPECT_EQ(h_.MessageTexts(),
              std::vector<std::string>{" Cannot delete detail from approved transaction."});
    EXPECT_EQ(SplitRows().size(), 2u);
}

TEST_F(LineCostCentreTabTest, DeleteThroughTheRowFormAndATemplateFromTheTab) {
    Split(1, "D1", "100", "100");
    Split(2, "P1", "100", "100");
    h_.On("MT_Detail2")
        .ChooseTab("?SHEET2", 2)
        .ChooseRow("?LIST:2", 1)
        .Press("?DELETE:2")
        .Answer(kButtonYes)  // the row form's question
        .Check([this](const WindowView& w) {
            EXPECT_EQ(SplitRows().size(), 1u);
            EXPECT_EQ(w.Rows("?LIST:2").size(), 0u);
        })
        .Press("?LOC:USETPL")
        .Set("?LOC:TPL", "dept")
        .Answer(kButtonYes)  // "Change the template ?": the line has rows of group 2
        .Check([this](const WindowView& w) {
            EXPECT_EQ(w.Rows("?LIST:2").size(), 2u);
            EXPECT_EQ(Trimmed(w.Value("?LOC:TPCT")), "100.000");
        })
        .Press("?OK");
    EXPECT_TRUE(RunLine());
    EXPECT_EQ(SplitRows(),
              (std::vector<std::string>{"1|D1|1|60|60|900000|900000|60",
                                        "1|D2|1|40|40|600000|600000|40", "2|P1|1|100|100|0|0|0"}));
}

TEST_F(LineCostCentreTabTest, WithoutTheCcDeleteRightTheListDeletesNothing) {
    Split(1, "D1", "100", "100");
    Split(2, "P1", "100", "100");
    LogIn(0xFFFFFFFFu & ~cb::RightBit(4));
    h_.On("MT_Detail2")
        .ChooseTab("?SHEET2", 2)
        .Check([](const WindowView& w) { EXPECT_FALSE(w.Visible("?DELETE:2")); })
        .ChooseRow("?LIST:2", 1)
        .Key("?LIST:2", cb::kDeleteKey)
        .Press("?OK");
    EXPECT_TRUE(RunLine());
    EXPECT_TRUE(h_.MessageTexts().empty());
    EXPECT_EQ(SplitRows().size(), 2u);
}

}  // namespace
}  // namespace cb::test
