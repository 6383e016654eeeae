// A header form whose new row is numbered and written at priming, before OK, so lines and
// approval rows can be saved against it while the form is open: the row's number, the
// entries written over it on OK, the quick form that primes the next header and sets its two
// lists up again, and every way of leaving without completing it, after which neither the
// header nor anything saved against it is left. Also the refusals that keep the form from
// opening, and a close handler of the member's own that keeps the window open.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/templates/header_line_tables.h"
#include "common/templates/record_form.h"
#include "platform/bruma/globals.h"
#include "platform/db/quote.h"
#include "platform/runtime/message.h"
#include "support/fixtures/query_texts.h"
#include "support/fixtures/temp_database.h"
#include "support/harness/harness.h"

namespace {

using cb::bruma::RequestCancelled;
using cb::bruma::RequestCompleted;
using cb::test::Harness;
using cb::test::WindowView;

// The lines list's update form, windowless: a new line numbered by its key under the header
// as the form holds it, and the header's approval row, both written at once.
void TPL_HeaderLineForm() {
    GlobalResponse = RequestCancelled;
    if (GlobalRequest != cb::bruma::InsertRecord) return;
    TPLL.Clear();
    TPLL.SiteID = TPH.SiteID;
    TPLL.HdrSys = TPH.HdrSys;
    TPLL.Amount = cb::Decimal::Parse("12.50");
    if (Access::TPLLINE.PrimeAutoInc(TPLLINE_Record::KEY1) != 0) return;
    TPLA.Clear();
    TPLA.SiteID = TPH.SiteID;
    TPLA.HdrSys = TPH.HdrSys;
    TPLA.LoginID = "ANNE";
    GlobalResponse = Access::TPLAPPR.AddRow() == 0 ? RequestCompleted : RequestCancelled;
}

struct Options {
    bool quick = false;           // insert action batch
    bool refuse_priming = false;  // the member's PrimeUpdate refuses
    bool hold_close = false;      // the member's close handler keeps the window open once
};
Options options;
std::vector<std::string> restarts;  // the lines filter each restart of the lists was given

// The list's cells as shown, without the blanks the pictures pad them with.
std::vector<std::vector<std::string>> Cells(const WindowView& w, const std::string& list) {
    std::vector<std::vector<std::string>> rows = w.Rows(list);
    for (auto& row : rows)
        for (std::string& cell : row) {
            cell.erase(0, cell.find_first_not_of(' '));
            cell.erase(cell.find_last_not_of(' ') + 1);
        }
    return rows;
}

std::string KeyFilter(const char* alias) {
    return std::string(alias) + ".\"SiteID\" = " + cb::db::SqlText(TPH.SiteID.str()) + " AND " +
           alias + ".\"HdrSys\" = " + cb::db::SqlInt(static_cast<std::int64_t>(TPH.HdrSys));
}

class HeaderForm : public cb::templates::RecordForm {
  public:
    HeaderForm() : RecordForm("TPL_HeaderForm", "test/templates_header") {
        PrimaryFile = &Access::TPLHDR;
        PrimaryTable = &Relate::TPLHDR;
        OpenedTables = {&Relate::TPLHDR, &Relate::TPLLINE, &Relate::TPLAPPR};
        FirstFieldSlot = 0;
        PrimeKeySlot = &TPLHDR_Record::KEY1;
        PrimedChildren = {{&Access::TPLLINE, &TPLLINE_Record::KEY1},
                          {&Access::TPLAPPR, &TPLAPPR_Record::KEY1}};
        EmbeddedListSlot lines;
        lines.slots.name = "SQL10";
        lines.slots.prefix = "TPLL";
        lines.slots.select_fields = {{"TPLL:LineSys", "TPLL:KEY1"}, {"TPLL:Amount"}};
        lines.slots.queue_fields = {{1, "TPLL:LineSys"}, {2, "TPLL:Amount"}};
        lines.slots.update_form = TPL_HeaderLineForm;
        EmbeddedLists.push_back(std::move(lines));
        EmbeddedListSlot approvals;
        approvals.slots.name = "SQL11";
        approvals.slots.prefix = "TPLA";
        approvals.slots.select_fields = {{"TPLA:LoginID", "TPLA:KEY1"}};
        approvals.slots.queue_fields = {{1, "TPLA:LoginID"}};
        approvals.slots.list = "?LIST:2";
        approvals.slots.insert = "?INSERT:2";
        approvals.slots.change = "?CHANGE:2";
        approvals.slots.del = "?DELETE:2";
        EmbeddedLists.push_back(std::move(approvals));
    }

  protected:
    void EarlySetup() override {
        if (options.quick) InsertAction = cb::bruma::kInsertBatch;
    }
    void PrimeFields() override {
        TPH.SiteID = "S1";
        TPH.TrNo = ":";
        RecordForm::PrimeFields();
    }
    int PrimeUpdate() override {
        if (options.refuse_priming) return cb::bruma::kLevelNotify;
        return RecordForm::PrimeUpdate();
    }
    void OwnSetup() override {
        EmbeddedLists[0].slots.where_clause = KeyFilter("TPLL");
        EmbeddedLists[1].slots.where_clause = KeyFilter("TPLA");
    }
    void AfterCompletion(bool stored) override {
        if (!stored || InsertAction != cb::bruma::kInsertBatch) return;
        // The quick form goes on with the next header: both lists follow it.
        restarts.push_back(KeyFilter("TPLL"));
        RestartEmbeddedList(0, KeyFilter("TPLL"));
        RestartEmbeddedList(1, KeyFilter("TPLA"));
    }
    int TakeAccepted() override {
        const int rv = RecordForm::TakeAccepted();
        // A line brings its approval row: the approval list, on its hidden tab, reads again.
        if (Field() == Control("?INSERT")) EmbeddedList(1).ResetQueue();
        return rv;
    }
    int TakeCloseEvent() override {
        if (options.hold_close && Response != RequestCompleted) {
            options.hold_close = false;
            cb::Message("Complete the lines first.", "Information", cb::Icon::Information);
            return cb::bruma::kLevelNotify;
        }
        return RecordForm::TakeCloseEvent();
    }
};

void TPL_HeaderForm() {
    HeaderForm form;
    form.Procedure();
}

class PrimedHeaderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        options = Options{};
        restarts.clear();
        GlobalRequest = 0;
        GlobalResponse = 0;
        // Site S1 has numbers up to 4; another site's higher numbers do not count.
        Exec(
            "INSERT INTO TPLHDR VALUES ('S1', 4, 'CR-0004', 'Old', 0), ('S2', 9, 'CR-0009', "
            "'Other', 0)");
        Exec("INSERT INTO TPLLINE VALUES ('S1', 4, 1, 5.0)");
        Exec("INSERT INTO TPLAPPR VALUES ('S1', 4, 'BOB')");
    }
    void Exec(const std::string& sql) { ASSERT_TRUE(db_.db().ExecBatch(sql).ok()) << sql; }
    std::vector<std::string> Query(const std::string& sql) {
        return cb::testing::QueryTexts(db_.db(), sql);
    }
    // Every row of the three tables outside the fixture's own.
    std::vector<std::string> NewRows() {
        return Query(
            "SELECT 'H', SiteID, HdrSys, TrNo, Note FROM TPLHDR WHERE HdrSys NOT IN (4, 9) "
            "UNION ALL SELECT 'L', SiteID, HdrSys, CAST(LineSys AS TEXT), '' FROM TPLLINE WHERE "
            "HdrSys <> 4 "
            "UNION ALL SELECT 'A', SiteID, HdrSys, LoginID, '' FROM TPLAPPR WHERE HdrSys <> 4 "
            "ORDER BY 1, 3, 4");
    }
    static void Insert() {
        TPH.Clear();
        GlobalRequest = cb::bruma::InsertRecord;
        TPL_HeaderForm();
    }

    cb::testing::TempDatabase db_;
    Harness h_;
};

TEST_F(PrimedHeaderTest, NewHeaderIsNumberedAndStoredBeforeOkAndOkWritesTheEntriesOverIt) {
    h_.On("TPL_HeaderForm")
        .Check([&](const WindowView& w) {
            EXPECT_EQ(w.Value("?TPH:HdrSys"), "5");
            // Stored already, so a line can be saved against it.
            EXPECT_EQ(NewRows(), std::vector<std::string>{"H|S1|5|:|"});
        })
        .Set("?TPH:Note", "Cash in")
        .ChooseTab("?SHEET1", 2)
        .Press("?INSERT")
        .Check([](const WindowView& w) {
            EXPECT_EQ(Cells(w, "?LIST"), (std::vector<std::vector<std::string>>{{"1", "12.50"}}));
            EXPECT_EQ(Cells(w, "?LIST:2"), (std::vector<std::vector<std::string>>{{"ANNE"}}));
        })
        .Press("?OK");
    ASSERT_TRUE(h_.Run(Insert));
    EXPECT_EQ(GlobalResponse, RequestCompleted);
    EXPECT_EQ(NewRows(),
              (std::vector<std::string>{"A|S1|5|ANNE|", "H|S1|5|:|Cash in", "L|S1|5|1|"}));
    EXPECT_EQ(Query("SELECT COUNT(*) FROM TPLHDR"), std::vector<std::string>{"3"});
}

// However a new header's form ends without completing it, nothing of it is left: not the
// header written at priming, not the line and approval row saved against it.
TEST_F(PrimedHeaderTest, PrimedHeaderLeftWithoutOkLeavesNoHeaderLineOrApprovalRow) {
    struct Case {
        const char* name;
        std::function<void(cb::test::Script&)> leave;
    } cases[] = {
        {"Cancel", [](cb::test::Script& s) { s.Press("?Cancel"); }},
        {"close box", [](cb::test::Script& s) { s.Close(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cb::test::Script s = h_.On("TPL_HeaderForm");
        s.ChooseTab("?SHEET1", 2).Press("?INSERT").Check([&](const WindowView& w) {
            EXPECT_EQ(w.Rows("?LIST").size(), 1u);
            EXPECT_EQ(NewRows().size(), 3u);  // header, line, approval row
        });
        c.leave(s);
        ASSERT_TRUE(h_.Run(Insert));
        EXPECT_EQ(GlobalResponse, RequestCancelled);
        EXPECT_EQ(NewRows(), std::vector<std::string>{});
        // The fixture's own header keeps its line and approval row.
        EXPECT_EQ(Query("SELECT COUNT(*) FROM TPLLINE WHERE HdrSys = 4"),
                  std::vector<std::string>{"1"});
        EXPECT_EQ(Query("SELECT COUNT(*) FROM TPLAPPR WHERE HdrSys = 4"),
                  std::vector<std::string>{"1"});
    }
}

TEST_F(PrimedHeaderTest, QuickFormPrimesTheNextHeaderAndSetsBothListsUpForIt) {
    options.quick = true;
    h_.On("TPL_HeaderForm")
        .Set("?TPH:Note", "First")
        .ChooseTab("?SHEET1", 2)
        .Press("?INSERT")
        .Press("?OK")
        .Check([&](const WindowView& w) {
            // Still open, on the next header, whose lists show none of the first one's rows,
            // the approval list too although its tab is not showing.
            EXPECT_EQ(w.Value("?TPH:HdrSys"), "6");
            EXPECT_EQ(w.Value("?TPH:Note"), "");
            EXPECT_TRUE(w.Rows("?LIST").empty());
            EXPECT_TRUE(w.Rows("?LIST:2").empty());
            EXPECT_FALSE(w.Visible("?LIST:2"));
        })
        .Press("?INSERT")
        .Check([](const WindowView& w) {
            EXPECT_EQ(Cells(w, "?LIST"), (std::vector<std::vector<std::string>>{{"1", "12.50"}}));
            EXPECT_EQ(Cells(w, "?LIST:2"), (std::vector<std::vector<std::string>>{{"ANNE"}}));
        })
        .Press("?Cancel");
    ASSERT_TRUE(h_.Run(Insert));
    // The stored header counts: the caller learns that something was added.
    EXPECT_EQ(GlobalResponse, RequestCompleted);
    EXPECT_EQ(restarts.size(), 1u);
    EXPECT_EQ(NewRows(), (std::vector<std::string>{"A|S1|5|ANNE|", "H|S1|5|:|First", "L|S1|5|1|"}));
}

TEST_F(PrimedHeaderTest, RefusedPrimingKeepsTheFormFromOpening) {
    struct Case {
        const char* name;
        bool member_refuses;
        const char* trigger;  // makes the database refuse the primed row
    } cases[] = {
        {"the member's PrimeUpdate", true, ""},
        {"the database refuses the row", false,
         "CREATE TRIGGER refuse BEFORE INSERT ON TPLHDR BEGIN SELECT RAISE(ABORT, 'closed "
         "period'); END"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        options.refuse_priming = c.member_refuses;
        if (*c.trigger != '\0') {
            ASSERT_TRUE(cb::testing::RunTriggerSql(db_.db(), c.trigger).ok());
        }
        if (!c.member_refuses) h_.Outside().Answer(cb::kButtonOk);
        ASSERT_TRUE(h_.Run(Insert));
        EXPECT_EQ(GlobalResponse, RequestCancelled);
        EXPECT_TRUE(h_.OpenedWindows().empty());
        EXPECT_EQ(NewRows(), std::vector<std::string>{});
    }
    ASSERT_EQ(h_.Messages().size(), 1u);
    EXPECT_NE(h_.MessageTexts()[0].find("closed period"), std::string::npos);
}

TEST_F(PrimedHeaderTest, OwnCloseHandlerKeepsTheWindowOpen) {
    options.hold_close = true;
    h_.On("TPL_HeaderForm")
        .Press("?Cancel")
        .Answer(cb::kButtonOk)
        .Check([&](const WindowView& w) {
            EXPECT_EQ(w.Value("?TPH:HdrSys"), "5");
            EXPECT_EQ(NewRows(), std::vector<std::string>{"H|S1|5|:|"});  // still primed
        })
        .Set("?TPH:Note", "Kept")
        .Press("?OK");
    ASSERT_TRUE(h_.Run(Insert));
    EXPECT_EQ(h_.MessageTexts(), std::vector<std::string>{"Complete the lines first."});
    EXPECT_EQ(GlobalResponse, RequestCompleted);
    EXPECT_EQ(NewRows(), std::vector<std::string>{"H|S1|5|:|Kept"});
}

// The numbering behind priming: the next number after the highest among the rows that share
// the key's other columns, 1 for the first; and the removal by leading key columns, which
// never takes a whole table.
TEST_F(PrimedHeaderTest, PrimeAutoIncNumbersWithinTheLeadingColumnsAndRemoveMatchingNeedsAKey) {
    struct Case {
        const char* site;
        std::int32_t header;  // for a line: its header; 0 = a header itself
        std::int64_t number;
    } cases[] = {
        {"S1", 0, 5},
        {"S3", 0, 1},  // S2's 9 does not count for S1
        {"S1", 4, 2},
        {"S1", 7, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.site) + "/" + std::to_string(c.header));
        if (c.header == 0) {
            TPH.Clear();
            TPH.SiteID = c.site;
            ASSERT_EQ(Access::TPLHDR.PrimeAutoInc(TPLHDR_Record::KEY1), 0);
            EXPECT_EQ(TPH.HdrSys, c.number);
        } else {
            TPLL.Clear();
            TPLL.SiteID = c.site;
            TPLL.HdrSys = c.header;
            ASSERT_EQ(Access::TPLLINE.PrimeAutoInc(TPLLINE_Record::KEY1), 0);
            EXPECT_EQ(TPLL.LineSys, c.number);
        }
    }
    EXPECT_EQ(Query("SELECT COUNT(*) FROM TPLHDR"), std::vector<std::string>{"4"});
    EXPECT_NE(Access::TPLLINE.RemoveMatching(TPLLINE_Record::KEY1, {}), 0);
    EXPECT_EQ(Query("SELECT COUNT(*) FROM TPLLINE"), std::vector<std::string>{"3"});
    ASSERT_EQ(
        Access::TPLLINE.RemoveMatching(TPLLINE_Record::KEY1, {std::string("S1"), std::int64_t{4}}),
        0);
    EXPECT_EQ(Query("SELECT SiteID || '/' || HdrSys FROM TPLLINE"),
              std::vector<std::string>{"S1/7"});
}

}  // namespace
