// The SQL list window template on a member of the tests' own that uses the slots the bank
// list leaves empty: a filter built from a global when the list opens, a refusing Insert
// guard, the records-found slot enabling a button, and an extra button. Its window has no
// search entry, sort choices or print button.
#include "common/templates/sql_list_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/templates/template_tables.h"
#include "platform/bruma/globals.h"
#include "platform/db/quote.h"
#include "support/fixtures/temp_database.h"
#include "support/harness/harness.h"

namespace {

using cb::bruma::RequestCancelled;
using cb::bruma::RequestCompleted;
using cb::test::Harness;
using cb::test::WindowView;

struct Log {
    bool allow_insert = true;
    std::vector<int> form_requests;  // GlobalRequest of each update form call
    std::vector<std::string> extra;  // the row the extra button saw, and its GlobalRequest
} log_;

void TPL_ParentUpdate() {
    log_.form_requests.push_back(GlobalRequest);
    if (GlobalRequest == cb::bruma::InsertRecord) {
        TPP.Clear();
        TPP.ParentID = "N1";
        TPP.KindID = GLO.CURRENTSITEID.str();
        GlobalResponse = Access::TPLPARENT.AddRow() == 0 ? RequestCompleted : RequestCancelled;
        return;
    }
    GlobalResponse = RequestCancelled;
}

class ParentListObject : public cb::templates::SqlList {
  protected:
    bool InsertGuard() override { return log_.allow_insert; }
    void RecordsFound(bool any) override {
        if (cb::Window* w = ListWindow()) any ? w->Enable("?CHANGE") : w->Disable("?CHANGE");
    }
};

class ParentList : public cb::templates::SqlListWindow {
  public:
    ParentList() : SqlListWindow("TPL_ParentList", "test/templates_list") {
        OpenedTables = {&Relate::TPLPARENT};
        Slots.prefix = "TPP";
        Slots.select_fields = {{"TPP:ParentID", "TPP:KEY1"}, {"TPP:Name"}};
        Slots.queue_fields = {{1, "TPP:ParentID"}, {2, "TPP:Name"}, {0, "TPP:KindID"}};
        Slots.update_form = TPL_ParentUpdate;
        ExtraButtons = {{"?EXTRA", [] {
                             log_.extra.push_back(TPP.ParentID.str() + "/" + TPP.KindID.str() +
                                                  "/" + std::to_string(GlobalRequest));
                         }}};
        UseList(list_);
    }

  protected:
    void BuildFilter(cb::templates::ListSlots& slots) override {
        slots.where_clause = "TPP.\"KindID\" = " + cb::db::SqlText(GLO.CURRENTSITEID.str());
    }

  private:
    ParentListObject list_;
};

void TPL_ParentList() {
    ParentList list;
    list.Procedure();
}

class SqlListWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        log_ = Log{};
        GlobalRequest = 0;
        GlobalResponse = 0;
        cb::bruma::ResetGlobals();
        GLO.CURRENTSITEID = "JKT";
    }
    void Exec(const std::string& sql) { ASSERT_TRUE(db_.db().ExecBatch(sql).ok()) << sql; }

    cb::testing::TempDatabase db_;
    Harness h_;
};

std::vector<std::string> Ids(const WindowView& w) {
    std::vector<std::string> out;
    for (const auto& row : w.Rows("?LIST")) out.push_back(row.at(0));
    return out;
}

TEST_F(SqlListWindowTest, FilterIsBuiltFromTheGlobalsWhenTheListOpens) {
    Exec(
        "INSERT INTO TPLPARENT VALUES ('P1', 'Jakarta', 'JKT', 0), ('P2', 'Surabaya', 'SBY', 0), "
        "('P3', 'O''Brien', 'JKT', 0)");
    h_.On("TPL_ParentList")
        .Check([](const WindowView& w) {
            EXPECT_EQ(Ids(w), (std::vector<std::string>{"P1", "P3"}));
            GLO.CURRENTSITEID = "SBY";  // a later change does not refilter the open list
        })
        .Press("?INSERT")
        .Check([](const WindowView& w) {
            EXPECT_EQ(Ids(w), (std::vector<std::string>{"P1", "P3"}));
        })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run(TPL_ParentList));
    // The site's text went in as a quoted value: a quote in it cannot end the literal.
    GLO.CURRENTSITEID = "x' OR '1'='1";
    h_.On("TPL_ParentList")
        .Check([](const WindowView& w) { EXPECT_TRUE(Ids(w).empty()); })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run(TPL_ParentList));
}

TEST_F(SqlListWindowTest, RefusingGuardOpensNoFormAndAnswersCancelled) {
    log_.allow_insert = false;
    h_.On("TPL_ParentList")
        .Press("?INSERT")
        .Check([](const WindowView&) { EXPECT_EQ(GlobalResponse, RequestCancelled); })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run(TPL_ParentList));
    EXPECT_TRUE(log_.form_requests.empty());
}

TEST_F(SqlListWindowTest, RecordsFoundSlotFollowsTheRows) {
    h_.On("TPL_ParentList")
        .Check([](const WindowView& w) { EXPECT_TRUE(w.Disabled("?CHANGE")); })  // empty list
        .Press("?INSERT")
        .Check([](const WindowView& w) {
            EXPECT_EQ(Ids(w), std::vector<std::string>{"N1"});
            EXPECT_FALSE(w.Disabled("?CHANGE"));
        })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run(TPL_ParentList));
    EXPECT_EQ(log_.form_requests, std::vector<int>{cb::bruma::InsertRecord});
}

TEST_F(SqlListWindowTest, ExtraButtonSeesTheHighlightedRowAndACleanRequest) {
    Exec("INSERT INTO TPLPARENT VALUES ('P1', 'One', 'JKT', 0), ('P2', 'Two', 'JKT', 0)");
    h_.On("TPL_ParentList")
        .Check([](const WindowView& w) {
            EXPECT_FALSE(w.Has("?LOCATOR"));  // no search entry, no sort, no print
            EXPECT_EQ(cb::templates::HandlerInForce().GetProcedureName(), "TPL_ParentList");
        })
        .ChooseRow("?LIST", 2)
        .Press("?EXTRA")
        .Press("?EXIT");
    const std::string before = cb::templates::HandlerInForce().GetProcedureName();
    ASSERT_TRUE(h_.Run(TPL_ParentList));
    EXPECT_EQ(log_.extra, std::vector<std::string>{"P2/JKT/0"});  // the hidden field came along
    EXPECT_EQ(cb::templates::HandlerInForce().GetProcedureName(), before);
}

TEST_F(SqlListWindowTest, ExtraButtonStartsFromAClearedRequestAfterAnUpdateForm) {
    // The update form answers a change with cancelled and leaves GlobalRequest as it got it;
    // the window the extra button opens must not inherit that change request.
    Exec("INSERT INTO TPLPARENT VALUES ('P1', 'One', 'JKT', 0)");
    h_.On("TPL_ParentList").Press("?CHANGE").Press("?EXTRA").Press("?EXIT");
    ASSERT_TRUE(h_.Run(TPL_ParentList));
    EXPECT_EQ(log_.form_requests, std::vector<int>{cb::bruma::ChangeRecord});
    EXPECT_EQ(log_.extra, std::vector<std::string>{"P1/JKT/0"});
}

}  // namespace
