// MM_Bank driven as a user drives it, with MM_BankForm behind it: maintenance with what the
// database then holds, picking a bank, the list after a change, the rights, the sort button,
// the cleared request globals and the print of the bank report.
#include "master/mm_bank.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/access/access.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/tables/ca_banks.h"
#include "platform/report/report_test_support.h"
#include "platform/runtime/keycodes.h"
#include "platform/runtime/message.h"
#include "support/fixtures/temp_database.h"
#include "support/harness/harness.h"

namespace {

using cb::bruma::RequestCancelled;
using cb::bruma::RequestCompleted;
using cb::test::Harness;
using cb::test::WindowView;

// Bits run from 0x01 for Access up to 0x10 for Print, in the order listed, so a test drops a right
// by clearing its bit: 0x0F lacks Print, 0x17 lacks Delete, 0x1E lacks Access.
constexpr std::uint32_t kAllRights = 0x1F;  // Access, Insert, Change, Delete, Print

// Each test first queues steps on the harness per window name, then Run starts the procedure and
// plays them. Checks in the lambdas therefore execute inside Run, after any globals the test sets
// just before it.
class MMBank : public ::testing::Test {
  protected:
    // The request globals, the bank buffer and the login outlive a single test, so they are reset
    // here; otherwise one test's leftover bank or response could satisfy the next one's checks.
    void SetUp() override {
        ds_SetPath(cb::access::kDataLocation, "", "");
        cb::access::Logout();
        GlobalRequest = 0;
        GlobalResponse = 0;
        CAB.Clear();
        // The user has to exist before LogIn, which stores rights for CLERK and signs in with this
        // password.
        ASSERT_TRUE(
            cb::access::AddUser(db_.db(), {"CLERK", "Carl", "Clerk", 1, 0}, "clerk-pw").ok());
        LogIn(kAllRights);
    }
    void TearDown() override { cb::access::Logout(); }

    // Replaces the clerk's rights on the bank table and signs in again. Tests call it a second
    // time to narrow the rights that SetUp granted in full.
    void LogIn(std::uint32_t mask) {
        ASSERT_TRUE(cb::access::SetRights(db_.db(), "TCABanks", "CLERK", mask).ok());
        ASSERT_EQ(cb::access::Login("CLERK", "clerk-pw"), cb::access::LoginResult::Accepted);
    }
    // Inserts by SQL, past the form and its checks, so rows can be in place before the window
    // opens.
    void AddBank(const std::string& id, const std::string& description) {
        ASSERT_TRUE(db_.db()
                        .Exec("INSERT INTO CABANKS (BankID, Description) VALUES (?1, ?2)",
                              std::vector<cb::db::SqlValue>{id, description})
                        .ok());
    }
    // "ID|Description" of every stored bank, by ID.
    std::vector<std::string> Stored() {
        cb::db::Rows rows;
        // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function
        // returning void.
        EXPECT_TRUE(db_.db()
                        .Query("SELECT BankID, Description FROM CABANKS ORDER BY BankID", {}, rows)
                        .ok());
        std::vector<std::string> out;
        // Both columns must hold text: std::get throws on a value held as another type.
        for (const auto& r : rows.rows)
            out.push_back(std::get<std::string>(r[0]) + "|" + std::get<std::string>(r[1]));
        return out;
    }

    // Declared before the harness so that it is built first and destroyed last, as members are
    // destroyed in reverse order.
    cb::testing::TempDatabase db_;
    Harness h_;
};

// Bank IDs in the order displayed, which lets a test check sorting as well as content.
std::vector<std::string> Ids(const WindowView& w) {
    std::vector<std::string> out;
    for (const auto& row : w.Rows("?LIST")) out.push_back(row.at(0));
    return out;
}

// The selection counts from 1 and anything below 1 means no highlighted row, which gives an empty
// string. Selection 2 reads index 1.
std::string Highlighted(const WindowView& w, std::size_t column = 0) {
    const int sel = w.Selected("?LIST");
    return sel < 1 ? std::string()
                   : w.Rows("?LIST").at(static_cast<std::size_t>(sel - 1)).at(column);
}

TEST_F(MMBank, InsertChangeAndDeleteReachTheDatabase) {
    AddBank("BNI", "Bank Negara");
    // Keeping the handle lets later steps continue the same list window after each form closes.
    // Every On("MM_BankForm") below serves one opening, taken in the order queued: insert, change,
    // delete.
    auto list = h_.On("MM_Bank");
    list.Check([](const WindowView& w) {
            EXPECT_EQ(w.Title(), "Browse Bank Records...");
            EXPECT_TRUE(w.Hidden("?SELECT"));  // not opened to select
        })
        .Press("?INSERT");
    h_.On("MM_BankForm")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Title(), "Record Will Be Added");
            EXPECT_TRUE(w.Focused("?CAB:BankID:Prompt"));
        })
        .Set("?CAB:BankID", "BCA")
        .Set("?CAB:Description", "Bank Central Asia")
        .Press("?OK");
    // BCA sorts ahead of BNI, so the new bank is row 1 and BNI has moved to row 2, the row picked
    // next for the change.
    list.Check([](const WindowView& w) {
            EXPECT_EQ(Ids(w), (std::vector<std::string>{"BCA", "BNI"}));
            EXPECT_EQ(Highlighted(w), "BCA");  // the new row
        })
        .ChooseRow("?LIST", 2)
        .Press("?CHANGE");
    h_.On("MM_BankForm")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Title(), "Record Will Be Changed");
            EXPECT_EQ(w.Value("?CAB:Description"), "Bank Negara");
        })
        .Set("?CAB:Description", "Bank Negara Indonesia")
        .Press("?OK");
    list.Check([](const WindowView& w) { EXPECT_EQ(Highlighted(w, 1), "Bank Negara Indonesia"); })
        .ChooseRow("?LIST", 1)
        .Press("?DELETE");
    // Deleting also passes through the form: OK raises a question, and only the Yes answer leads
    // to the removal checked next.
    h_.On("MM_BankForm")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Title(), "");  // a delete request shows an empty title
            EXPECT_EQ(w.Value("?CAB:BankID"), "BCA");
        })
        .Press("?OK")
        .Answer(cb::kButtonYes);
    list.Check([](const WindowView& w) { EXPECT_EQ(Ids(w), std::vector<std::string>{"BNI"}); })
        .Press("?EXIT");

    ASSERT_TRUE(h_.Run(MM_Bank));
    // Leaving by Exit answers cancelled although three changes were saved: the response tells
    // whether a bank was chosen, not whether data changed.
    EXPECT_EQ(GlobalResponse, RequestCancelled);
    EXPECT_EQ(Stored(), std::vector<std::string>{"BNI|Bank Negara Indonesia"});
}

TEST_F(MMBank, DuplicateBankIdIsRefusedAndTheFormStaysOpen) {
    AddBank("BCA", "Bank Central Asia");
    // The Exit step is reached only after the form has closed, so the refused save and the second
    // attempt both happen within one opening of the form.
    h_.On("MM_Bank").Press("?INSERT").Press("?EXIT");
    h_.On("MM_BankForm")
        .Set("?CAB:BankID", "bca")  // identifiers compare without regard to case
        .Set("?CAB:Description", "Second")
        .Press("?OK")
        .Answer(cb::kButtonOk)
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Value("?CAB:BankID"), "bca");  // what was entered is kept
            EXPECT_EQ(w.Value("?CAB:Description"), "Second");
        })
        .Set("?CAB:BankID", "BRI")
        .Press("?OK");
    ASSERT_TRUE(h_.Run(MM_Bank));
    // One message for two presses of OK: the refusal spoke once and the save under BRI raised
    // nothing.
    ASSERT_EQ(h_.Messages().size(), 1u);
    // rfind with position 0 can match only at the start, so this tests for a prefix and tolerates
    // more text after the name.
    EXPECT_EQ(h_.Messages()[0].window.rfind("MM_BankForm", 0), 0u);  // over the form
    // Which bank is there already, in the form's words; the box is titled with the form's
    // caption, never the procedure's name, and the engine's text is not shown.
    EXPECT_EQ(h_.Messages()[0].request.text,
              "A record with Bank ID \"bca\" exists already; this one was not saved.");
    EXPECT_EQ(h_.Messages()[0].request.title, "Record Will Be Added");
    // The existing bank is untouched, and the description typed before the refusal was saved with
    // the corrected ID.
    EXPECT_EQ(Stored(), (std::vector<std::string>{"BCA|Bank Central Asia", "BRI|Second"}));
}

TEST_F(MMBank, OpenedToSelectReturnsTheDoubleClickedBankOrCancelsOnEsc) {
    AddBank("BCA", "Bank Central Asia");
    AddBank("BNI", "Bank Negara");
    AddBank("BRI", "Bank Rakyat");

    h_.On("MM_Bank")
        .Check([](const WindowView& w) {
            EXPECT_TRUE(w.Visible("?SELECT"));
            // The highlight comes from CAB.BankID, which is set to BNI below but before Run, so it
            // starts on row 2 instead of the first row.
            EXPECT_EQ(Highlighted(w), "BNI");  // the caller's bank
            EXPECT_EQ(GlobalRequest, 0);       // cleared while the list is open
            EXPECT_EQ(GlobalResponse, 0);
        })
        .DoubleClick("?LIST", 3);
    CAB.BankID = "BNI";
    GlobalRequest = cb::bruma::SelectRecord;
    ASSERT_TRUE(h_.Run(MM_Bank));
    // Row 3 in ID order is BRI. The whole row lands in the buffer, replacing the BNI the caller
    // put there.
    EXPECT_EQ(GlobalResponse, RequestCompleted);
    EXPECT_EQ(CAB.BankID, "BRI");
    EXPECT_EQ(CAB.Description, "Bank Rakyat");

    h_.On("MM_Bank").Key("?LIST", cb::kEscKey);
    // Set again because the first run cleared it. GlobalResponse still holds completed from that
    // run, so the cancelled answer below must come from this one.
    GlobalRequest = cb::bruma::SelectRecord;
    ASSERT_TRUE(h_.Run(MM_Bank));
    EXPECT_EQ(GlobalResponse, RequestCancelled);
}

TEST_F(MMBank, EnterInSelectModeOpensTheFormForChange) {
    AddBank("BCA", "Bank Central Asia");
    // Enter does not choose the bank even in select mode; it edits the highlighted row, and the
    // list stays open until Exit.
    h_.On("MM_Bank").Key("?LIST", cb::kEnterKey).Press("?EXIT");
    h_.On("MM_BankForm")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Title(), "Record Will Be Changed");
            // The title already shows a change while the global reads zero, so the form has taken
            // the request and cleared it by now.
            EXPECT_EQ(GlobalRequest, 0);
        })
        .Set("?CAB:Description", "BCA Renamed")
        .Press("?OK");
    GlobalRequest = cb::bruma::SelectRecord;
    ASSERT_TRUE(h_.Run(MM_Bank));
    EXPECT_EQ(GlobalResponse, RequestCancelled);  // Exit: nothing was chosen
    EXPECT_EQ(Stored(), std::vector<std::string>{"BCA|BCA Renamed"});
}

TEST_F(MMBank, ChangingTheLastRowOfALongListKeepsItHighlighted) {
    for (int i = 1; i <= 60; ++i) {
        // Padding to two digits makes text order match number order: B09 comes before B10, and B60
        // is last.
        const std::string n = (i < 10 ? "0" : "") + std::to_string(i);
        AddBank("B" + n, "Bank " + n);
    }
    h_.On("MM_Bank")
        .Key("?LIST", cb::kEndKey)
        .Check([](const WindowView& w) { EXPECT_EQ(Highlighted(w), "B60"); })
        .Press("?CHANGE")
        .Check([](const WindowView& w) {
            EXPECT_EQ(Highlighted(w), "B60");
            EXPECT_EQ(Highlighted(w, 1), "Last One");
            // Compared with the number of rows the list shows, not with 60, since a long list may
            // show only a part of its banks.
            EXPECT_EQ(w.Selected("?LIST"), static_cast<int>(w.Rows("?LIST").size()));
        })
        .Press("?EXIT");
    h_.On("MM_BankForm").Set("?CAB:Description", "Last One").Press("?OK");
    ASSERT_TRUE(h_.Run(MM_Bank));
    EXPECT_EQ(Stored().back(), "B60|Last One");
}

// Sorted by description, a change that moves the bank elsewhere in the order keeps that bank
// highlighted and in the buffers: on the same page, and when it moved off the page shown.
TEST_F(MMBank, AChangedBankThatMovesInTheOrderStaysHighlighted) {
    // The rows expected fit a page of 20. With 40 others there are 41 banks: "Zulu" is 41st, the
    // last row of the last page, so 20. "Bank 10x" falls after "Bank 10", 11th on the first page.
    // "Bank 30x" is 31st; the last page starts at 22, so it shows at row 10.
    struct Case {
        int banks;              // "Bank 01".. besides the one renamed
        const char* renamed;    // the new description of the first bank, "Alpha"
        std::size_t row_after;  // where the renamed bank then shows (1-based)
    };
    for (const Case& c : {Case{3, "Zulu", 4}, Case{40, "Zulu", 20}, Case{40, "Bank 10x", 11},
                          Case{40, "Bank 30x", 10}}) {
        SCOPED_TRACE(c.renamed + std::string(" among ") + std::to_string(c.banks));
        // All cases share one database, so each starts by emptying the table.
        ASSERT_TRUE(db_.db().Exec("DELETE FROM CABANKS").ok());
        // "Alpha" sorts before every "Bank nn", so this bank is the first row once the list is
        // sorted by description.
        AddBank("A00", "Alpha");
        for (int i = 1; i <= c.banks; ++i) {
            const std::string n = (i < 10 ? "0" : "") + std::to_string(i);
            AddBank("B" + n, "Bank " + n);
        }
        const std::string renamed = c.renamed;
        const std::size_t row_after = c.row_after;
        h_.On("MM_Bank")
            .ChooseRow("?SORTLIST", 2)
            .Press("?SORTBUTTON")
            .Check([](const WindowView& w) { EXPECT_EQ(Highlighted(w), "A00"); })
            .Press("?CHANGE")
            .Check([&](const WindowView& w) {
                EXPECT_EQ(Highlighted(w), "A00");
                EXPECT_EQ(Highlighted(w, 1), renamed);
                EXPECT_EQ(static_cast<std::size_t>(w.Selected("?LIST")), row_after);
                EXPECT_EQ(CAB.BankID, "A00");  // the highlighted bank is the one in the buffer
                EXPECT_EQ(CAB.Description, renamed);
            })
            .Press("?EXIT");
        h_.On("MM_BankForm").Set("?CAB:Description", renamed).Press("?OK");
        ASSERT_TRUE(h_.Run(MM_Bank));
    }
}

// Renaming Alpha to Zulu moves A1 from row 1 to row 3, leaving A2 on row 1. Select has to follow
// the bank, not the old row number, or it would return Beta.
TEST_F(MMBank, SelectAfterAChangeThatMovedTheBankReturnsTheChangedBank) {
    AddBank("A1", "Alpha");
    AddBank("A2", "Beta");
    AddBank("A3", "Mid");
    h_.On("MM_Bank")
        .ChooseRow("?SORTLIST", 2)
        .Press("?SORTBUTTON")
        .ChooseRow("?LIST", 1)
        .Press("?CHANGE")
        .Press("?SELECT");
    h_.On("MM_BankForm").Set("?CAB:Description", "Zulu").Press("?OK");
    GlobalRequest = cb::bruma::SelectRecord;
    ASSERT_TRUE(h_.Run(MM_Bank));
    EXPECT_EQ(GlobalResponse, RequestCompleted);
    EXPECT_EQ(CAB.BankID, "A1");
    EXPECT_EQ(CAB.Description, "Zulu");
}

TEST_F(MMBank, RightsGovernTheButtonsAndKeys) {
    AddBank("BCA", "Bank Central Asia");
    // Without Print: no Print button. Without Delete: the Delete key does nothing.
    LogIn(0x0F);
    // A missing Print right hides its button, whereas a missing Delete right, checked further
    // down, leaves the button visible but disabled.
    h_.On("MM_Bank")
        .Check([](const WindowView& w) {
            EXPECT_FALSE(w.Visible("?PRINT"));
            EXPECT_TRUE(w.Enabled("?DELETE"));
        })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run(MM_Bank));

    // 0x17 is 0x1F without 0x08: Print is back and Delete is gone.
    LogIn(0x17);
    h_.On("MM_Bank")
        .Check([](const WindowView& w) {
            EXPECT_TRUE(w.Visible("?PRINT"));
            EXPECT_FALSE(w.Enabled("?DELETE"));
        })
        .Key("?LIST", cb::kDeleteKey)  // no form, no question
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run(MM_Bank));
    EXPECT_TRUE(h_.Messages().empty());
    EXPECT_EQ(Stored(), std::vector<std::string>{"BCA|Bank Central Asia"});

    // Without Access the window never opens.
    LogIn(0x1E);
    // With no window open, the refusal is answered outside any window's script.
    h_.Outside().Answer(cb::kButtonOk);
    ASSERT_TRUE(h_.Run(MM_Bank));
    EXPECT_EQ(GlobalResponse, RequestCancelled);
    EXPECT_EQ(h_.MessageTexts(),
              std::vector<std::string>{"You do not have access to this window."});
}

// Rights granted meanwhile count once the list gains the focus again (here: when the form
// opened from it closes).
TEST_F(MMBank, RightsAreFetchedAgainOnGainingTheFocus) {
    LogIn(0x0F);
    h_.On("MM_Bank")
        .Check([](const WindowView& w) { EXPECT_FALSE(w.Visible("?PRINT")); })
        .Press("?INSERT")
        .Check([](const WindowView& w) { EXPECT_TRUE(w.Visible("?PRINT")); })
        .Press("?EXIT");
    // The grant is made while the form is open, without a new login, so the list can learn of it
    // only by reading the rights again. Cancel shows that no saved record is needed for that.
    h_.On("MM_BankForm")
        .Check([this](const WindowView&) {
            ASSERT_TRUE(cb::access::SetRights(db_.db(), "TCABanks", "CLERK", kAllRights).ok());
        })
        .Press("?Cancel");
    ASSERT_TRUE(h_.Run(MM_Bank));
}

TEST_F(MMBank, SortButton) {
    AddBank("A1", "Zeta");
    AddBank("A2", "Alpha");
    AddBank("A3", "Mid");
    // Descriptions run against the IDs: by description the order is Alpha, Mid, Zeta, hence A2,
    // A3, A1, and reversed A1, A3, A2. Neither equals the ID order A1, A2, A3, so each press is
    // told apart.
    h_.On("MM_Bank")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Rows("?SORTLIST"),
                      (std::vector<std::vector<std::string>>{{"Bank ID"}, {"Description"}}));
        })
        .Press("?SORTBUTTON")  // no choice made: the order stays
        .Check([](const WindowView& w) {
            EXPECT_EQ(Ids(w), (std::vector<std::string>{"A1", "A2", "A3"}));
        })
        .ChooseRow("?SORTLIST", 2)
        .Press("?SORTBUTTON")
        .Check([](const WindowView& w) {
            EXPECT_EQ(Ids(w), (std::vector<std::string>{"A2", "A3", "A1"}));
        })
        .Press("?SORTBUTTON")  // the same choice again: reversed
        .Check([](const WindowView& w) {
            EXPECT_EQ(Ids(w), (std::vector<std::string>{"A1", "A3", "A2"}));
        })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run(MM_Bank));
}

TEST_F(MMBank, RequestGlobalsAreClearedWhileTheListIsOpen) {
    h_.On("MM_Bank")
        .Check([](const WindowView&) {
            EXPECT_EQ(GlobalRequest, 0);
            EXPECT_EQ(GlobalResponse, 0);
        })
        .Press("?EXIT");
    // Both start out non-zero, so the zeros seen in the window are its own clearing and not the
    // reset in SetUp. The cancelled answer likewise has to replace a completed one.
    GlobalRequest = cb::bruma::ChangeRecord;
    GlobalResponse = RequestCompleted;
    ASSERT_TRUE(h_.Run(MM_Bank));
    EXPECT_EQ(GlobalResponse, RequestCancelled);
}

TEST_F(MMBank, PrintRendersTheMasterBankReport) {
    cb::testing::ReportFolder folder;
    // The report is drawn from the shipped layout, and the index written next maps the report's ID
    // to that file.
    folder.CopyShipped("2010015.json");
    folder.Write("report_index.json",
                 R"({"reports": [{"id": "2010015", "file": "2010015.json"}]})");
    AddBank("BCA", "Bank Central Asia");
    AddBank("BNI", "Bank Negara");
    h_.On("MM_Bank").Press("?PRINT").Press("?EXIT");
    ASSERT_TRUE(h_.Run(MM_Bank));
    EXPECT_TRUE(h_.Messages().empty());

    const auto printed = h_.Printed();
    // Fatal on purpose: the next step reads the first printed document and needs it to exist.
    ASSERT_EQ(printed.size(), 1u);
    const std::string text = cb::testing::PdfBytesText(printed[0].bytes, folder.out() / "check");
    // Looks for each text anywhere in the print, so position and order are not checked; a failure
    // prints the whole extracted text.
    for (const char* expected : {"Master Bank", "BCA", "Bank Central Asia", "BNI", "Bank Negara"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
}

}  // namespace
