// Batch post and unpost over the cash receipt world (1 new, 2 in approval, 3 approved, 4
// posted, 5 void, 6 approved), with a voucher of a system type and one of a type the login may
// not use: what the database holds after a run and what the box reports.
#include "approval/batch_posting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "approval_fixture.h"
#include "platform/runtime/message.h"

namespace cb::test {
namespace {

using Texts = std::vector<std::string>;

class BatchPosting : public ProcessTest {
  protected:
    void SetUp() override {
        ProcessTest::SetUp();
        Exec("INSERT INTO GLBATCH (BatchID, Description) VALUES ('B1', 'Daily batch')");
        Exec("INSERT INTO GLBATCHUSERS (BatchID, LoginID) VALUES ('B1', 'CLERK')");
        type_ = One("SELECT min(TrType) FROM CATRTYPEUSERS WHERE LoginID = 'CLERK'");
    }
    // Voucher `sys` becomes one of a new type within the login's range of types: a system
    // type the login may use, or an ordinary one the login may not.
    void OfNewType(int sys, const std::string& type, bool system, bool login_may_use) {
        Exec(
            "INSERT INTO CATRTYPE (TrType, COAID, Description, Numbering, DocType, System_) "
            "SELECT '" +
            type + "', COAID, 'Added', Numbering, DocType, " + (system ? "1" : "0") +
            " FROM CATRTYPE WHERE TrType = '" + type_ + "'");
        if (login_may_use)
            Exec("INSERT INTO CATRTYPEUSERS (TrType, LoginID) VALUES ('" + type + "', 'CLERK')");
        Exec("UPDATE CATRHDR SET TrType = '" + type + "' WHERE CATRSys = " + std::to_string(sys));
    }
    std::string Journals(int sys) {
        return One(
            "SELECT count(*) FROM GLTRHDR WHERE JournalNo = (SELECT TrNo FROM CATRHDR "
            "WHERE SiteID = 'JKT' AND CATRSys = " +
            std::to_string(sys) + ")");
    }
    Texts Post(Harness& h) {
        h.On("MP_BatchPost")
            .Check([](const WindowView& w) {
                EXPECT_TRUE(w.Hidden("?MESSAGE_STR"));
                EXPECT_EQ(w.Value("?FROMNO"), "0");
                EXPECT_EQ(w.Value("?TONO"), "Z");
            })
            .Press("?OKBUTTON")  // no batch chosen: the focus goes to the batch list, no box
            .Check([](const WindowView& w) { EXPECT_TRUE(w.Focused("?FROMBATCHIDSTR")); })
            .ChooseRow("?FROMBATCHIDSTR", 1)
            .Press("?OKBUTTON")
            .Answer(cb::kButtonOk);
        EXPECT_TRUE(h.Run(MP_BatchPost));
        return h.MessageTexts();
    }
    std::string type_;
};

TEST_F(BatchPosting, PostsTheApprovedVouchersOfTheRangesAndCountsTheRestAsFailed) {
    // 6 is approved, but of a system type; 2 is in approval, of a type the login may not use.
    OfNewType(6, type_ + "S", true, true);
    OfNewType(2, type_ + "X", false, false);
    Harness h;
    EXPECT_EQ(Post(h), (Texts{"1 Journal(s) posted successfully.|1 Journal(s) failed to be "
                              "posted."}));
    EXPECT_EQ(h.Messages().at(0).request.title, "CA Post to GL");
    EXPECT_EQ(Header(3, "Posted"), "1");
    EXPECT_EQ(One("SELECT BatchID FROM GLTRHDR WHERE SiteID = 'JKT' AND CATRSys = 3"), "B1");
    for (int sys : {1, 2, 5, 6}) {
        SCOPED_TRACE(sys);
        EXPECT_EQ(Header(sys, "Posted"), "0");
        EXPECT_EQ(Journals(sys), "0");
    }
}

TEST_F(BatchPosting, AVoucherWhosePostingFailsIsLeftWholeAndTheOthersArePosted) {
    // Voucher 3's number is taken in the ledger already: its journal cannot be written.
    Exec(
        "INSERT INTO GLTRHDR (JournalNo, SiteID, CATRSys, Module, Posted) SELECT TrNo, 'ZZZ', 0,"
        " 'GL', 0 FROM CATRHDR WHERE CATRSys = 3");
    const std::string lines = One("SELECT count(*) FROM GLTRDTL");
    Harness h;
    EXPECT_EQ(Post(h), (Texts{"1 Journal(s) posted successfully.|3 Journal(s) failed to be "
                              "posted."}));
    EXPECT_EQ(Header(3, "Posted"), "0");
    EXPECT_EQ(Header(6, "Posted"), "1");
    EXPECT_EQ(One("SELECT count(*) FROM GLTRHDR WHERE SiteID = 'JKT' AND CATRSys = 3"), "0");
    EXPECT_EQ(One("SELECT count(*) FROM RPTRANSHDR WHERE SrcSiteID = 'JKT' AND SrcCATRSys = 3"),
              "0");
    EXPECT_GT(std::stoi(One("SELECT count(*) FROM GLTRDTL")), std::stoi(lines));
}

TEST_F(BatchPosting, NothingIsPostedOrUnpostedInAPeriodThatIsNotOpen) {
    Exec("UPDATE QYPERIOD SET CAStatus = 1 WHERE PeriodID = " + std::to_string(period_));
    Harness h;
    EXPECT_EQ(Post(h), (Texts{"0 Journal(s) posted successfully.|4 Journal(s) failed to be "
                              "posted."}));
    EXPECT_EQ(One("SELECT count(*) FROM CATRHDR WHERE Posted = 1"), "1");
    Harness u;
    u.On("MP_BatchUnpost").Press("?OKBUTTON").Answer(cb::kButtonOk);
    ASSERT_TRUE(u.Run(MP_BatchUnpost));
    EXPECT_EQ(u.MessageTexts(), (Texts{"0 Journal(s) unposted successfully.|1 Journal(s) failed "
                                       "to be unposted."}));
    EXPECT_EQ(Header(4, "Posted"), "1");
}

TEST_F(BatchPosting, UnpostTakesBackThePostedVouchersOfTheRanges) {
    Harness h;
    h.On("MP_BatchUnpost")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Title(), "CA Unpost from GL");
            EXPECT_FALSE(w.Has("?FROMBATCHIDSTR"));
        })
        .Press("?OKBUTTON")
        .Answer(cb::kButtonOk);
    ASSERT_TRUE(h.Run(MP_BatchUnpost));
    EXPECT_EQ(h.MessageTexts(), (Texts{"1 Journal(s) unposted successfully.|0 Journal(s) failed "
                                       "to be unposted."}));
    EXPECT_EQ(Header(4, "Posted"), "0");
    EXPECT_EQ(Journals(4), "0");
}

TEST_F(BatchPosting, RangesAreCheckedBeforeAnythingIsCounted) {
    struct Case {
        const char* name;
        const char* control;
        std::string value;
        std::string message;
        const char* focused;
    };
    const cb::Date today = cb::Date::Today();
    const cb::Date first = cb::Date::FromYmd(today.Year(), today.Month(), 1);
    auto d6 = [](cb::Date d) { return cb::FormatPicture(cb::Value(d), "@d6-"); };
    for (const Case& c :
         std::vector<Case>{{"numbers reversed", "?FROMNO", "ZZ",
                            "To No must be greater than or equal with From No", "?TONO"},
                           {"no first number", "?FROMNO", "", "", "?FROMNO"}}) {
        SCOPED_TRACE(c.name);
        Harness h;
        Script s = h.On("MP_BatchPost");
        s.ChooseRow("?FROMBATCHIDSTR", 1).Set(c.control, c.value).Press("?OKBUTTON");
        if (!c.message.empty()) s.Answer(cb::kButtonOk);
        s.Check([&](const WindowView& w) {
             EXPECT_TRUE(w.Focused(c.focused));
             EXPECT_TRUE(w.Hidden("?MESSAGE_STR"));
         }).Press("?CANCELBUTTON");
        ASSERT_TRUE(h.Run(MP_BatchPost));
        EXPECT_EQ(h.MessageTexts(), c.message.empty() ? Texts{} : Texts{c.message});
    }
    // A date outside the period typed into its field is set back to the period's bound.
    Harness h;
    h.On("MP_BatchPost")
        .Set("?FROMDATE", d6(cb::Date::FromDayNumber(first.DayNumber() - 1)))
        .Answer(cb::kButtonOk)
        .Check([&](const WindowView& w) { EXPECT_EQ(w.Value("?FROMDATE"), d6(first)); })
        .Press("?CANCELBUTTON");
    ASSERT_TRUE(h.Run(MP_BatchPost));
    EXPECT_EQ(h.MessageTexts(), (Texts{"From Date must be between " + d6(first) + " and " +
                                       d6(first.LastOfMonth())}));
    EXPECT_EQ(One("SELECT count(*) FROM CATRHDR WHERE Posted = 1"), "1");
}

}  // namespace
}  // namespace cb::test
