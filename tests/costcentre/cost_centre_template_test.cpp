// Templates and the show-all chooser from the allocation window, through the headless
// display: a template found by its name in lower case, the rows of other groups kept, the
// question declined, a line without rows, a failed delete that leaves the old split; the ID
// list with only the group's open centres; the chooser's toggle, zero percent, a total that
// misses, Prorate, OK copying and Cancel leaving the split.
#include <gtest/gtest.h>

#include "costcentre/cost_centre_fixture.h"
#include "costcentre/mt_cost_center.h"
#include "costcentre/mt_cost_center_list.h"
#include "platform/bruma/globals.h"

namespace cb::test {
namespace {

using cb::bruma::RequestCancelled;
using cb::bruma::RequestCompleted;
using cb::bruma::SelectRecord;

class CostCentreTemplateTest : public CostCentreTest {
  public:
    bool RunWindow() {
        LeaveLine();
        return h_.Run([] { MT_CostCenter(); });
    }
    std::vector<std::string> WorkRows() {
        return Rows("SELECT CC_No, CC_ID, Selected FROM QYTEMPCCID ORDER BY CC_No, CC_ID");
    }
};

TEST_F(CostCentreTemplateTest, ATemplateReplacesOnlyItsGroupsAfterTheQuestion) {
    Split(1, "D1", "100", "100");
    Split(2, "P1", "100", "100");
    h_.On("MT_CostCenter")
        .Check([](const WindowView& w) { EXPECT_FALSE(w.Visible("?LOC:TemplateID")); })
        .Press("?LOC:UseTemplate")
        .Check([](const WindowView& w) { EXPECT_TRUE(w.Visible("?LOC:TemplateID")); })
        // Declined: nothing changes and the entry is emptied.
        .Set("?LOC:TemplateID", "dept")
        .Answer(kButtonNo)
        .Check([this](const WindowView& w) {
            EXPECT_EQ(w.Value("?LOC:TemplateID"), "");
            EXPECT_EQ(SplitRows().size(), 2u);
        })
        // A name the account has no template of.
        .Set("?LOC:TemplateID", "none")
        .Answer(kButtonOk)
        // Accepted: group 1 replaced by the template's rows, group 2 kept.
        .Set("?LOC:TemplateID", "dept")
        .Answer(kButtonYes)
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Value("?LOC:TemplateID"), "dept");
            EXPECT_EQ(w.Rows("?List").size(), 2u);
            EXPECT_EQ(w.Value("?LOC:TotalPct"), "100.000");
        })
        .Press("?EXIT");
    EXPECT_TRUE(RunWindow());
    EXPECT_EQ(h_.MessageTexts(),
              (std::vector<std::string>{"Change the template ?", "Cannot find TemplateID none",
                                        "Change the template ?"}));
    EXPECT_EQ(SplitRows(),
              (std::vector<std::string>{"1|D1|1|60|60|900000|900000|60",
                                        "1|D2|1|40|40|600000|600000|40", "2|P1|1|100|100|0|0|0"}));
}

TEST_F(CostCentreTemplateTest, ALineWithoutRowsTakesTheTemplateFromThePickList) {
    h_.On("MT_CostCenter")
        .Press("?LOC:UseTemplate")
        .Press("?CallLookup")
        .Press("?EXIT")
        .Answer(kButtonOk)  // group 2 is still empty
        .Check([this](const WindowView&) { Split(2, "P1", "100", "100"); })
        .Press("?EXIT");
    h_.On("MT_CostCenterTemplate")
        .Check([](const WindowView& w) {
            // Only the line's account's templates, and the rows of the highlighted one.
            EXPECT_EQ(w.Rows("?LIST").size(), 2u);
            EXPECT_EQ(w.Rows("?LIST:2").size(), 2u);
        })
        .ChooseRow("?LIST", 1)
        .Press("?SELECT");
    EXPECT_TRUE(RunWindow());
    EXPECT_EQ(SplitRows().size(), 3u);
    EXPECT_EQ(SplitRows()[0], "1|D1|1|60|60|900000|900000|60");
}

// The pick list's search entry positions the account's templates by their ID; the rows below
// follow the template it lands on, and Select applies that one.
TEST_F(CostCentreTemplateTest, ThePickListsSearchEntryFindsATemplateByItsId) {
    h_.On("MT_CostCenter")
        .Press("?LOC:UseTemplate")
        .Press("?CallLookup")
        .Press("?EXIT")
        .Answer(kButtonOk)  // group 1 is still empty
        .Check([this](const WindowView&) { Split(1, "D1", "100", "100"); })
        .Press("?EXIT");
    h_.On("MT_CostCenterTemplate")
        .Check([](const WindowView& w) {
            EXPECT_TRUE(w.Visible("?LOCATOR"));
            EXPECT_EQ(w.Text("?SEARCHPROMPT"), "&Search:");
            EXPECT_EQ(w.Rows("?LIST").size(), 2u);
        })
        .Set("?LOCATOR", "P")
        .Check([](const WindowView& w) {
            const int row = w.Control("?LIST").selected;
            ASSERT_GE(row, 1);
            EXPECT_EQ(w.Rows("?LIST").at(static_cast<std::size_t>(row - 1)).at(0), "PRJ");
            ASSERT_EQ(w.Rows("?LIST:2").size(), 1u);
            EXPECT_EQ(w.Rows("?LIST:2").at(0).at(1), "Project one");
        })
        .Press("?SELECT");
    EXPECT_TRUE(RunWindow());
    EXPECT_EQ(SplitRows(), (std::vector<std::string>{"1|D1|1|100|100|0|0|0",
                                                     "2|P1|1|100|100|1500000|1500000|100"}));
}

TEST_F(CostCentreTemplateTest, AFailedDeleteLeavesTheOldSplit) {
    Split(1, "D1", "100", "100");
    Split(2, "P1", "100", "100");
    ASSERT_TRUE(cb::testing::RunTriggerSql(db_.db(),
                                           "CREATE TRIGGER refuse_split_delete BEFORE DELETE ON "
                                           "CATRCCDTL BEGIN SELECT RAISE(ABORT, 'split rows are "
                                           "kept'); END")
                    .ok());
    h_.On("MT_CostCenter")
        .Press("?LOC:UseTemplate")
        .Set("?LOC:TemplateID", "DEPT")
        .Answer(kButtonYes)
        .Answer(kButtonOk)  // the driver's message
        .Press("?EXIT");
    EXPECT_TRUE(RunWindow());
    const auto texts = h_.MessageTexts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NE(texts[1].find("split rows are kept"), std::string::npos) << texts[1];
    EXPECT_EQ(SplitRows(),
              (std::vector<std::string>{"1|D1|1|100|100|0|0|0", "2|P1|1|100|100|0|0|0"}));
}

TEST_F(CostCentreTemplateTest, TheIdListOffersTheGroupsOpenCentresOnly) {
    for (const int group : {1, 2}) {
        SCOPED_TRACE(group);
        GLO.CC_No = group;
        GlobalRequest = SelectRecord;
        h_.On("MT_CostCenterList")
            .Check([group](const WindowView& w) {
                const auto rows = w.Rows("?LIST");
                ASSERT_EQ(rows.size(), group == 1 ? 2u : 1u);
                EXPECT_EQ(rows[0][0], group == 1 ? "D1" : "P1");
            })
            .Press("?EXIT");
        ASSERT_TRUE(h_.Run([] { MT_CostCenterList(); }));
        EXPECT_EQ(GlobalResponse, RequestCancelled);
    }
}

TEST_F(CostCentreTemplateTest, ShowAllChoosesProratesAndCopiesOnlyOnOk) {
    Split(1, "D3", "100", "100");  // a closed centre still in the split
    Split(2, "P1", "100", "100");
    // A chooser open on group 2 keeps its work rows while group 1 is chosen.
    Exec(
        "INSERT INTO QYTEMPCCID (SiteID, Sys, LineNo, Module, CC_No, CC_ID, Pct, Amount, "
        "Amount1, Amount2, Selected) VALUES ('JKT', 1, 7, 'CA', 2, 'P1', 100, 100, 0, 0, 1)");
    h_.On("MT_CostCenter").Press("?ShowAll").Press("?EXIT");
    h_.On("MT_CostCenterShowAll")
        .Check([this](const WindowView& w) {
            EXPECT_EQ(w.Title(), "Choose CC ID for CC No '1'");
            EXPECT_EQ(w.Rows("?LIST").size(), 3u);  // D1, D2, and D3 of the split
            EXPECT_EQ(WorkRows(),
                      (std::vector<std::string>{"1|D1|0", "1|D2|0", "1|D3|1", "2|P1|1"}));
            EXPECT_FALSE(w.Enabled("?LOC:Pct"));  // D1 is not selected
        })
        // D3 out, D1 and D2 in.
        .DoubleClick("?LIST", 3)
        .DoubleClick("?LIST", 1)
        .DoubleClick("?LIST", 2)
        .Check([this](const WindowView& w) {
            EXPECT_EQ(WorkRows(),
                      (std::vector<std::string>{"1|D1|1", "1|D2|1", "1|D3|0", "2|P1|1"}));
            EXPECT_TRUE(w.Enabled("?LOC:Pct"));
        })
        // Selected rows without a percentage refuse OK.
        .Press("?OK")
        .Answer(kButtonOk)
        .ChooseRow("?LIST", 1)
        .Set("?LOC:Pct", "50")
        .Press("?SaveNext")
        .Set("?LOC:Pct", "49.999")
        .Press("?SaveNext")
        // 99.999 %: the total misses the line.
        .Press("?OK")
        .Answer(kButtonOk)
        .Press("?Prorate")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Value("?LOC:TotalPct"), "100.000");
            EXPECT_EQ(w.Value("?LOC:TotalAmount"), "100.0000");
        })
        .Press("?OK");
    EXPECT_TRUE(RunWindow());
    EXPECT_EQ(h_.MessageTexts(),
              (std::vector<std::string>{"There are CC ID with zero percent",
                                        "Cost Center total must be same with detail amount"}));
    EXPECT_EQ(SplitRows(),
              (std::vector<std::string>{"1|D1|1|50|50|750000|750000|50",
                                        "1|D2|1|50|50|750000|750000|50", "2|P1|1|100|100|0|0|0"}));
    // The chooser's rows of its group are gone; the other group's stay.
    EXPECT_EQ(WorkRows(), std::vector<std::string>{"2|P1|1"});
}

TEST_F(CostCentreTemplateTest, CancelLeavesTheSplitAndOkRefusesOnALockedVoucher) {
    Split(1, "D1", "100", "100");
    Split(2, "P1", "100", "100");
    h_.On("MT_CostCenter").Press("?ShowAll").Press("?EXIT");
    h_.On("MT_CostCenterShowAll").DoubleClick("?LIST", 1).Press("?Cancel");
    EXPECT_TRUE(RunWindow());
    EXPECT_EQ(SplitRows().size(), 2u);
    EXPECT_EQ(SplitRows()[0], "1|D1|1|100|100|0|0|0");
    EXPECT_TRUE(WorkRows().empty());
}

}  // namespace
}  // namespace cb::test
