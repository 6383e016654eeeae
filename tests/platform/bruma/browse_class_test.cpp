// The plain browse with its step locator, driven through the headless display on a pick
// window of the tests' own.
#include "platform/bruma/browse_class.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/bruma/window_manager.h"
#include "platform/runtime/keycodes.h"
#include "support/fixtures/temp_database.h"
#include "support/harness/harness.h"

// Extra is filled for each row but never displayed, which lets the test tell a fully loaded record
// from the text visible in the list. KEY1 on CodeID gives the browse its order and the locator its
// search field.
#define CB_COLUMNS_KTXCODE(COLUMN, KEY) \
    COLUMN(CodeID, CString, 10)         \
    COLUMN(Description, CString, 40)    \
    COLUMN(Extra, CString, 10)          \
    KEY(KEY1, Primary, CodeID)
CB_DECLARE_TABLE(KTXCODE, KTC, CB_COLUMNS_KTXCODE)

namespace cb::bruma {
namespace {

class CodePick : public WindowManager {
  public:
    CodePick() : WindowManager("KTX_CodePick") {}
    int Init() override {
        // Taken from the global first, because TakeAccepted later compares Request with
        // SelectRecord to decide whether ?EXIT means cancelled or completed.
        Request = GlobalRequest;
        if (const int rv = WindowManager::Init(); rv != 0) return rv;
        WindowBindings b;
        // The window and the browse must share this one queue: it is bound to ?LIST here and
        // handed to browse_.Init below, so rows the browse loads are the rows the window shows.
        b.List("?LIST", queue_);
        if (const int rv = Open("test/ktx_browse", "", b); rv != 0) return rv;
        browse_.Init("?LIST", queue_, KTXCODE, Access::KTXCODE, *this);
        browse_.AddSortOrder(KTC.KEY1);
        locator_.Init(0, "KTC:CodeID", 1, browse_);
        browse_.AddLocator(locator_);
        browse_.AddField("KTC:CodeID");
        browse_.AddField("KTC:Description");
        browse_.AddField("KTC:Extra");  // kept with the row, not shown
        // Four rows a page fixes the expectations of the test: ten records open on A1 to B2, and
        // the last full page is D2 to G1.
        browse_.list().SetPageRows(4);
        AddItem(browse_);
        FirstField = window()->Number("?LIST");
        return 0;
    }
    // The response is set before the base class handles the event. For ?SELECT, Update comes
    // first, and the caller then expects the chosen record in the KTC buffer.
    int TakeAccepted() override {
        if (Field() == window()->Number("?SELECT")) {
            Update();
            SetResponse(RequestCompleted);
        } else if (Field() == window()->Number("?EXIT")) {
            SetResponse(Request == SelectRecord ? RequestCancelled : RequestCompleted);
        }
        return WindowManager::TakeAccepted();
    }

  private:
    // Members are destroyed in reverse order, so the queue goes last, after the browse that was
    // set up with it.
    ListQueue queue_;
    BrowseClass browse_;
    StepLocatorClass locator_;
};

TEST(BrowseClass, StepLocatorAndPagingThenSelectLeavesTheRowInTheBuffer) {
    cb::testing::TempDatabase db;
    for (const char* id : {"A1", "A2", "B1", "B2", "C1", "D1", "D2", "E1", "F1", "G1"}) {
        ASSERT_TRUE(db.db()
                        .Exec("INSERT INTO KTXCODE VALUES (?, ?, ?)",
                              std::vector<db::SqlValue>{std::string(id), "Code " + std::string(id),
                                                        "x" + std::string(id)})
                        .ok());
    }
    auto ids = [](const test::WindowView& w) {
        std::vector<std::string> out;
        for (const auto& r : w.Rows("?LIST")) out.push_back(r.at(0));
        return out;
    };
    test::Harness h;
    h.On("KTX_CodePick")
        .Check([&](const test::WindowView& w) {
            EXPECT_EQ(ids(w), (std::vector<std::string>{"A1", "A2", "B1", "B2"}));
            EXPECT_EQ(w.Rows("?LIST").at(0).size(), 2u);
        })
        .Key("?LIST", 'D')
        .Check([&](const test::WindowView& w) {
            // Selected counts from one, so row n is at index n - 1.
            EXPECT_EQ(w.Rows("?LIST").at(static_cast<std::size_t>(w.Selected("?LIST") - 1)).at(0),
                      "D1");
        })
        .Key("?LIST", kPgDnKey)
        .Check([&](const test::WindowView& w) {  // the end is near: the last full page
            EXPECT_EQ(ids(w), (std::vector<std::string>{"D2", "E1", "F1", "G1"}));
        })
        .ChooseRow("?LIST", 2)
        .Press("?SELECT");
    // Must be set before the window runs, since CodePick::Init copies it.
    GlobalRequest = SelectRecord;
    ASSERT_TRUE(h.Run([] {
        CodePick w;
        GlobalResponse = w.Run();
    }));
    EXPECT_EQ(GlobalResponse, RequestCompleted);
    // Row 2 of the page D2, E1, F1, G1 is E1.
    EXPECT_EQ(KTC.CodeID, "E1");
    EXPECT_EQ(KTC.Extra, "xE1");
}

}  // namespace
}  // namespace cb::bruma
