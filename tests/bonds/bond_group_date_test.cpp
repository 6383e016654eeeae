// The date change of a group with bonds: the log line's change text by what changed, the new
// dates stored with it, and a line with an empty change text when nothing changed.
#include "bond_fixture.h"

namespace cb::test {
namespace {

TEST_F(BondTest, DateChangeLogsWhatChanged) {
    Exec("UPDATE CABONDGROUP SET BondStartDate = '2017-01-01', BondDueDate = '2017-12-31'");
    struct Case {
        const char* what;
        const char* start;
        const char* due;
        const char* change;
        const char* stored;
    };
    const Case cases[] = {
        {"due date only", "01-01-2017", "31-03-2018", "DueDate : 31-12-2017 to 31-03-2018",
         "2017-01-01|2018-03-31"},
        {"both", "02-01-2017", "30-04-2018",
         "StartDate : 01-01-2017 to 02-01-2017; DueDate : 31-03-2018 to 30-04-2018",
         "2017-01-02|2018-04-30"},
        {"none", "02-01-2017", "30-04-2018", "", "2017-01-02|2018-04-30"},
    };
    int lines = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h;
        h.On("MM_BondGroupChDate")
            .Set("?LOC:StartDate", c.start)
            .Set("?LOC:DueDate", c.due)
            .Press("?OK");
        ASSERT_TRUE(h.Run([] {
            LoadGroup();
            MM_BondGroupChDate();
        }));
        EXPECT_EQ(GlobalResponse, cb::bruma::RequestCompleted);
        EXPECT_EQ(One("SELECT count(*) FROM QYEXCEPTIONLOG"), std::to_string(++lines));
        EXPECT_EQ(
            One("SELECT EventStr, Submenu FROM QYEXCEPTIONLOG ORDER BY Sys DESC"),
            std::string("User CLERK changes Bond Group (SBG-BNI) ") + c.change + "|Bond Group");
        EXPECT_EQ(One("SELECT BondStartDate, BondDueDate FROM CABONDGROUP WHERE "
                      "BondGroupID = 'SBG-BNI'"),
                  c.stored);
    }
}

// A due date before the start date is refused; equal dates pass. A log line that fails stores
// no date.
TEST_F(BondTest, DateChangeRefusalsAndAFailedLogLine) {
    Exec("UPDATE CABONDGROUP SET BondStartDate = '2017-01-01', BondDueDate = '2017-12-31'");
    Exec("ALTER TABLE QYEXCEPTIONLOG RENAME TO QYEXCEPTIONLOG_AWAY");
    h_.On("MM_BondGroupChDate")
        .Set("?LOC:DueDate", "31-12-2016")
        .Press("?OK")
        .Answer(cb::kButtonOk)
        .Set("?LOC:DueDate", "01-01-2017")
        .Press("?OK")
        .Answer(cb::kButtonOk)
        .Press("?Cancel");
    ASSERT_TRUE(h_.Run([] {
        LoadGroup();
        MM_BondGroupChDate();
    }));
    Exec("ALTER TABLE QYEXCEPTIONLOG_AWAY RENAME TO QYEXCEPTIONLOG");
    ASSERT_EQ(h_.Messages().size(), 2u);
    EXPECT_EQ(h_.Messages()[0].request.text,
              "Bond Group Due Date must be greater than or equal with Bond Group Start Date");
    EXPECT_EQ(h_.Messages()[1].request.title, "File Error");
    EXPECT_EQ(One("SELECT BondDueDate FROM CABONDGROUP WHERE BondGroupID = 'SBG-BNI'"),
              "2017-12-31");
    EXPECT_EQ(GlobalResponse, cb::bruma::RequestCancelled);
}

}  // namespace
}  // namespace cb::test
