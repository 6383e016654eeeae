// A header form that changes its controls while it runs, as the voucher forms do when a
// voucher is approved: captions of a tab and a button, skip and required on an entry, a list
// column's picture, heading and width, the window's caption and height, the focus, a group
// made read-only as a whole; and the events it posts itself (a new selection on a list, an
// accepted entry, the window's own size event), which reach its handlers as the user's do.
// Also the spin box and the option group as the user fills them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/templates/header_line_tables.h"
#include "common/templates/record_form.h"
#include "platform/bruma/globals.h"
#include "platform/db/quote.h"
#include "support/fixtures/temp_database.h"
#include "support/harness/harness.h"

namespace {

using cb::bruma::RequestCompleted;
using cb::test::Harness;
using cb::test::WindowView;

std::vector<std::string> handled;  // what the form's handlers saw, in order

class PropertiesForm : public cb::templates::RecordForm {
  public:
    PropertiesForm() : RecordForm("TPL_PropertiesForm", "test/templates_props") {
        PrimaryFile = &Access::TPLHDR;
        PrimaryTable = &Relate::TPLHDR;
        OpenedTables = {&Relate::TPLHDR, &Relate::TPLLINE};
        FirstFieldSlot = 0;
        EmbeddedListSlot lines;
        lines.slots.name = "SQL10";
        lines.slots.prefix = "TPLL";
        lines.slots.select_fields = {
            {"TPLL:LineSys", "TPLL:KEY1"}, {"TPLL:Amount"}, {"TPLL:HdrSys"}};
        lines.slots.queue_fields = {{1, "TPLL:LineSys"}, {2, "TPLL:Amount"}, {3, "TPLL:HdrSys"}};
        EmbeddedLists.push_back(std::move(lines));
    }

  protected:
    void OwnSetup() override {
        EmbeddedLists[0].slots.where_clause = "TPLL.\"HdrSys\" = " + cb::db::SqlInt(TPH.HdrSys);
    }
    int React(int field) override {
        if (field != Control("?APPROVE")) return cb::bruma::kLevelBenign;
        cb::Window& w = *window();
        approved_ = !approved_;
        w.SetText("?APPROVE", approved_ ? "Unapprove" : "Approve");
        w.SetText("?TAB:2", approved_ ? "Approved" : "Approval");
        w.SetSkip("?TPH:Period", approved_);
        w.SetRequired("?TPH:Note", !approved_);
        w.SetReadOnly("?GROUPTRDATE", approved_);
        w.SetColumnPicture("?LIST", 2, approved_ ? "@n-25.4" : "@n-25.2");
        w.SetColumnHeader("?LIST", 2, approved_ ? "USD" : "Amount");
        w.SetColumnWidth("?LIST", 3, approved_ ? 0 : 40);
        w.SetTitle(approved_ ? "Header 4 (approved)" : "Header 4");
        w.SetHeight(approved_ ? 352 : 196);
        EmbeddedList(0).Reset(1);
        w.SetSelected("?LIST", 2);
        Post(cb::kEventNewSelection, "?LIST");
        Post(cb::kEventAccepted, "?TPH:Period");
        // The form tells itself that its height changed, as the line forms do after resizing.
        if (w.Height() != height_) Post(cb::kEventSized);
        height_ = w.Height();
        w.Select("?TPH:Period");
        return cb::bruma::kLevelBenign;
    }
    // After the template's field handling, which hands the list its event (the kit reads
    // the chosen row into the buffer).
    int TakeFieldEvent() override {
        const int rv = RecordForm::TakeFieldEvent();
        if (Event() == cb::kEventNewSelection && Field() == Control("?LIST"))
            handled.push_back("new selection, line " + std::to_string(TPLL.LineSys));
        return rv;
    }
    int TakeAccepted() override {
        if (Field() == Control("?TPH:Period") && !AcceptAll())
            handled.push_back("accepted period " + std::to_string(TPH.Period));
        return RecordForm::TakeAccepted();
    }
    int TakeWindowEvent() override {
        if (Event() == cb::kEventSized)
            handled.push_back("sized " + std::to_string(window()->Height()));
        return RecordForm::TakeWindowEvent();
    }

  private:
    bool approved_ = false;
    int height_ = 196;
};

void TPL_PropertiesForm() {
    PropertiesForm form;
    form.Procedure();
}

class RuntimePropertiesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        handled.clear();
        ASSERT_TRUE(
            db_.db()
                .ExecBatch("INSERT INTO TPLHDR VALUES ('S1', 4, 'O', 'Old', 3);"
                           "INSERT INTO TPLLINE VALUES ('S1', 4, 1, 5.0), ('S1', 4, 2, 7.125)")
                .ok());
        TPH.Clear();
        TPH.SiteID = "S1";
        TPH.HdrSys = 4;
        GlobalRequest = cb::bruma::ChangeRecord;
    }
    std::string Stored() {
        cb::db::Rows rows;
        EXPECT_TRUE(db_.db()
                        .Query("SELECT TrNo, Note, Period FROM TPLHDR WHERE HdrSys = 4", {}, rows)
                        .ok());
        if (rows.rows.size() != 1) return "";
        const auto& r = rows.rows.front();
        return std::get<std::string>(r[0]) + "|" + std::get<std::string>(r[1]) + "|" +
               std::to_string(std::get<std::int64_t>(r[2]));
    }
    cb::testing::TempDatabase db_;
    Harness h_;
};

TEST_F(RuntimePropertiesTest, PropertiesChangedWhileTheFormRunsAreWhatItShows) {
    auto note = [](const WindowView& w) { return w.State().Number("?TPH:Note"); };
    h_.On("TPL_PropertiesForm")
        .Press("?APPROVE")
        .ChooseTab("?SHEET1", 2)
        .Check([&](const WindowView& w) {
            EXPECT_EQ(w.Text("?APPROVE"), "Unapprove");
            EXPECT_EQ(w.Text("?TAB:2"), "Approved");
            EXPECT_TRUE(w.Control("?TPH:Period").skip);
            EXPECT_FALSE(w.Control("?TPH:Note").required);
            // The group is read-only, and with it the entry inside it.
            EXPECT_FALSE(w.ReadOnly("?TPH:Note"));
            EXPECT_TRUE(w.State().ReadOnlyInEffect(note(w)));
            EXPECT_EQ(w.Title(), "Header 4 (approved)");
            EXPECT_EQ(w.Height(), 352);
            EXPECT_TRUE(w.Focused("?TPH:Period"));
            const cb::ControlState& list = w.Control("?LIST");
            EXPECT_EQ(list.format.columns[1].header, "USD");
            EXPECT_EQ(list.format.columns[2].width, 0);
            ASSERT_EQ(list.rows.size(), 2u);
            EXPECT_EQ(list.rows[1].cells[1].text.substr(
                          list.rows[1].cells[1].text.find_first_not_of(' ')),
                      "7.1250");
        })
        .Press("?APPROVE")
        .Check([&](const WindowView& w) {
            EXPECT_EQ(w.Text("?APPROVE"), "Approve");
            EXPECT_EQ(w.Text("?TAB:2"), "Approval");
            EXPECT_FALSE(w.State().ReadOnlyInEffect(note(w)));
            EXPECT_EQ(w.Control("?LIST").format.columns[2].width, 40);
            const std::string& cell = w.Control("?LIST").rows[1].cells[1].text;
            EXPECT_EQ(cell.substr(cell.find_first_not_of(' ')), "7.13");
        })
        .ChooseTab("?SHEET1", 1)
        // Required again: OK with an empty note stops there and writes nothing.
        .Set("?TPH:Note", "")
        .Press("?OK")
        .Check([](const WindowView& w) { EXPECT_TRUE(w.Focused("?TPH:Note")); })
        .Set("?TPH:Note", "Approved once")
        .Set("?TPH:Period", "7")
        .Press("?OPTION1:Radio2")
        .Press("?OK");
    ASSERT_TRUE(h_.Run(TPL_PropertiesForm));
    EXPECT_EQ(GlobalResponse, RequestCompleted);
    EXPECT_EQ(Stored(), "C|Approved once|7");
    // The posted events reached the handlers after the button's own, in the order posted;
    // the list's new selection found its row in the buffer.
    EXPECT_EQ(handled,
              (std::vector<std::string>{"new selection, line 2", "accepted period 3", "sized 352",
                                        "new selection, line 2", "accepted period 3", "sized 196",
                                        "accepted period 7"}));
}

}  // namespace
