// The SQL list kit driven as a user drives a list window: through the headless display, on
// a window built the way the module's list templates build theirs, over tables of its own.
#include "platform/bruma/ktx_sql1.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/bruma/window_manager.h"
#include "platform/db/connection.h"
#include "platform/db/quote.h"
#include "platform/db/routines.h"
#include "platform/runtime/keycodes.h"
#include "support/fixtures/temp_database.h"
#include "support/harness/accept_form.h"
#include "support/harness/harness.h"

#define CB_COLUMNS_KTXGROUP(COLUMN, KEY) \
    COLUMN(GrpID, Short, 0)              \
    COLUMN(Description, CString, 30)     \
    COLUMN(Blocked, Short, 0)            \
    KEY(KEY1, Primary, GrpID)
CB_DECLARE_TABLE(KTXGROUP, KTG, CB_COLUMNS_KTXGROUP)

#define CB_COLUMNS_KTXITEM(COLUMN, KEY) \
    COLUMN(ItemID, Text, 10)            \
    COLUMN(Name, CString, 40)           \
    COLUMN(Grp, Short, 0)               \
    COLUMN(Flag, Short, 0)              \
    COLUMN(RegDate, Date, 0)            \
    COLUMN(Note, CString, 20)           \
    KEY(KEY1, Primary, ItemID)          \
    KEY(NAME_, Dup, Name)               \
    KEY(GRP_, Dup, Grp)
CB_DECLARE_TABLE(KTXITEM, KTI, CB_COLUMNS_KTXITEM)

namespace cb::bruma {
namespace {

using test::Harness;
using test::WindowView;

std::string Id(int i) {
    std::string s = std::to_string(i);
    return "I" + std::string(4 - s.size(), '0') + s;
}

// Rows I0001..I00nn; group i % 3 + 1 (so many rows share a group), names in reverse order of
// the IDs, every seventh row flagged.
void AddItems(db::Connection& db, int count) {
    db::TransactionGuard guard(db);
    for (int g = 1; g <= 3; ++g) {
        ASSERT_TRUE(
            db.Exec("INSERT INTO KTXGROUP VALUES (?, ?, 0)",
                    std::vector<db::SqlValue>{std::int64_t{g}, "Group " + std::to_string(g)})
                .ok());
    }
    for (int i = 1; i <= count; ++i) {
        std::vector<db::SqlValue> v{Id(i),
                                    "Name " + Id(count + 1 - i),
                                    std::int64_t{i % 3 + 1},
                                    std::int64_t{i % 7 == 0 ? 1 : 0},
                                    std::string("2017-03-01"),
                                    std::string()};
        ASSERT_TRUE(db.Exec("INSERT INTO KTXITEM VALUES (?, ?, ?, ?, ?, ?)", v).ok());
    }
    ASSERT_TRUE(guard.Commit().ok());
}

std::vector<std::string> Column(const WindowView& w, std::size_t column) {
    std::vector<std::string> out;
    for (const auto& row : w.Rows("?LIST")) out.push_back(row.at(column));
    return out;
}

std::string HighlightedId(const WindowView& w) {
    const int sel = w.Selected("?LIST");
    if (sel < 1) return "";
    return w.Rows("?LIST").at(static_cast<std::size_t>(sel - 1)).at(0);
}

// What a test changes of the list window: its filters, page size and list slots.
struct ListOptions {
    std::string global_filter;
    std::string where_clause;
    int page_rows = 5;
    std::function<int(KtxSql1&, int)> call_update;  // the member's update form
    std::function<void(ListRow&)> update_queue;
    int reset_sort_column = 0;
    std::function<void(KtxSql1&)> refresh;              // what ?REFRESH does to the list
    std::vector<std::string> row_values;                // AddRowValue's
    std::vector<std::pair<int, std::string>> pictures;  // list columns shown in another picture
    bool move_loads_once = false;                       // SetMoveLoadsOnce
    std::function<void()> after_key;                    // run once the list took a key of its own
    bool press_refresh_first = false;  // ?REFRESH pressed ahead of the list's key handling
    std::vector<std::string>* buffers_seen = nullptr;  // at each new selection: ItemID Name
};

class ItemListSql : public KtxSql1 {
  public:
    explicit ItemListSql(const ListOptions& o) : options_(o) {}
    int CallUpdate(int request) override {
        if (!options_.call_update) return KtxSql1::CallUpdate(request);
        GlobalRequest = request;
        GlobalResponse = options_.call_update(*this, request);
        return GlobalResponse;
    }
    void UpdateQueue(ListRow& row) override {
        if (options_.update_queue) options_.update_queue(row);
        KtxSql1::UpdateQueue(row);
    }

  private:
    const ListOptions& options_;
};

// A list window as the module's list templates write one, over KTXITEM joined to KTXGROUP.
class ItemList : public WindowManager {
  public:
    explicit ItemList(const ListOptions& o) : WindowManager("KTX_ItemList"), list(o), options_(o) {}

    int Init() override {
        Request = GlobalRequest;
        if (const int rv = WindowManager::Init(); rv != 0) return rv;
        GlobalRequest = 0;
        GlobalResponse = 0;
        WindowBindings b;
        b.Bind("LOC:Locator", locator_, 200).Bind("LOC:SortChoice", sort_choice_, 40);
        b.List("?LIST", queue_).List("?SORTLIST", sort_captions_);
        if (const int rv = Open("test/ktx_list", "P1$BROWSEWINDOW", b); rv != 0) return rv;
        for (const auto& [column, picture] : options_.pictures)
            window()->SetColumnPicture("?LIST", column, picture);
        Relate::KTXITEM.OpenTable();
        Relate::KTXGROUP.OpenTable();
        list.ProcedureName = procedure();
        list.Owner = this;
        list.Init(procedure(), "SQL1");
        list.SetActiveInvisible(1);
        list.Preset = 255;
        list.SetView(KTXITEM, "KTI");
        list.File = &Access::KTXITEM;
        list.SetQueue(queue_);
        list.SetList("?LIST");
        list.SetAlert(1);
        list.ResetRows();
        list.SetFillForward();
        list.AddSelectField(1, "KTI:ItemID", KTXITEM, Access::KTXITEM, &KTI.KEY1, "KTI:KEY1",
                            "KTI");
        list.AddSelectField(2, "KTI:Name", KTXITEM, Access::KTXITEM, &KTI.NAME_, "KTI:NAME_",
                            "KTI");
        list.AddSelectField(3, "KTI:Grp", KTXITEM, Access::KTXITEM, &KTI.GRP_, "KTI:GRP_", "KTI");
        list.AddSelectField(4, "KTG:Description", KTXGROUP, Access::KTXGROUP, nullptr, "", "KTG");
        list.AddSelectField(5, "KTI:RegDate", KTXITEM, Access::KTXITEM, nullptr, "", "KTI");
        list.AddSelectField(6, "KTI:Flag", KTXITEM, Access::KTXITEM, nullptr, "", "KTI");
        list.AddQueueField(1, "KTI:ItemID");
        list.AddQueueField(2, "KTI:Name");
        list.AddQueueField(3, "KTI:Grp");
        list.AddQueueField(4, "KTG:Description");
        list.AddQueueField(5, "KTI:RegDate");
        list.AddQueueField(0, "KTI:Flag", 1);
        list.AddRelation("KTG", KTG.KEY1, "KTI:Grp");
        for (const std::string& value : options_.row_values) list.AddRowValue(value);
        list.SetFilterScope(options_.global_filter.empty() ? 1 : 2);
        if (!options_.global_filter.empty()) list.SetGlobalFilter(options_.global_filter);
        list.SetColumnMessage(0);
        list.AllowSwapping(1);
        list.SaveBrowseFormat(0);
        list.SetJoinType(3);
        if (!options_.where_clause.empty()) list.SetWhereClause(options_.where_clause);
        list.SetOrder(7);
        list.SetPageRows(options_.page_rows);
        if (options_.reset_sort_column != 0) list.ResetSortColumn(options_.reset_sort_column);
        list.SetMoveLoadsOnce(options_.move_loads_once);
        FirstField = window()->Number("?LIST");
        list.InitUpdate("?INSERT", kInsertKey, "?CHANGE",
                        Request == SelectRecord ? kEnterKey : kMouseLeft2, "?DELETE", kDeleteKey);
        list.InitSelect("?SELECT", kMouseLeft2, Request, RequestCompleted, GlobalRequest);
        list.InitClose("?EXIT", kEscKey, 0, GlobalRequest);
        SetAlerts();
        list.InitLocator(locator_, "?LOCATOR", "?BUTTONLOCATORCLEAR", "?SEARCHPROMPT", 6, "@D10-",
                         0, locator_manager_);
        list.ApplyOrder(1);
        list.SelectBrowse(1);
        return 0;
    }
    int Kill() override {
        if (const int rv = WindowManager::Kill(); rv != 0) return rv;
        Relate::KTXGROUP.CloseTable();
        Relate::KTXITEM.CloseTable();
        return 0;
    }
    int TakeWindowEvent() override {
        const int rv = WindowManager::TakeWindowEvent();
        if (Event() == kEventOpenWindow) {
            for (const char* caption : {"Item ID", "Name", "Group", "Registered"}) {
                ListRow row;
                row.cells.push_back(ListCell{caption});
                sort_captions_.push_back(row);
            }
            window()->Display("?SORTLIST");
        }
        return rv;
    }
    int TakeFieldEvent() override {
        if (Field() == window()->Number("?LIST")) {
            const bool key = Event() == kEventAlertKey;
            if (key && options_.press_refresh_first)
                Post(kEventAccepted, window()->Number("?REFRESH"));
            const int rv = list.TakeFieldEvent(Field(), Event());
            list.SetSortColor();
            if (key && options_.after_key) options_.after_key();
            if (Event() == kEventNewSelection && options_.buffers_seen != nullptr)
                options_.buffers_seen->push_back(KTI.ItemID.str() + " " + KTI.Name.str());
            if (rv != 0) return rv;
        }
        return WindowManager::TakeFieldEvent();
    }
    int TakeAccepted() override {
        if (!AcceptAll()) {
            if (const int rv = list.TakeAccepted(Field(), Event()); rv != 0) return rv;
        }
        const int rv = WindowManager::TakeAccepted();
        if (Field() == window()->Number("?REFRESH") && options_.refresh) options_.refresh(list);
        if (Field() == window()->Number("?SORTBUTTON")) {
            Update();
            static const char* const kSortFields[] = {"KTI:ItemID", "KTI:Name", "KTI:Grp",
                                                      "KTI:RegDate"};
            const int choice = window()->Selected("?SORTLIST");
            if (choice >= 1 && choice <= 4) list.ForceHeaderClick(kSortFields[choice - 1]);
            Update();
            Reset(1);
        }
        return rv;
    }
    void Reset(int force) override {
        ForcedReset += force;
        if (AcceptAll()) return;
        list.Reset(force);
        WindowManager::Reset(force);
    }
    void Update() override {
        list.Update();
        WindowManager::Update();
    }

    ItemListSql list;

  private:
    const ListOptions& options_;
    ListQueue queue_;
    ListQueue sort_captions_;
    std::string locator_;
    std::string sort_choice_;
    KtxLocManager locator_manager_;
};

void RunItemList(const ListOptions& o) {
    ItemList w(o);
    GlobalResponse = w.Run();
}

class KtxSql1Test : public ::testing::Test {
  protected:
    void SetUp() override {
        GlobalRequest = 0;
        GlobalResponse = 0;
        KTI.Clear();
        KTG.Clear();
    }
    cb::testing::TempDatabase db_;
    Harness h_;
    ListOptions options_;
};

// Every ID the list shows while the user pages through it to the end, and back.
struct Walk {
    std::vector<std::string> forward;
    std::vector<std::string> backward;
};

TEST_F(KtxSql1Test, OpensOnTheFirstPageInTheFirstOrderAndShowsTheJoinedColumns) {
    AddItems(db_.db(), 12);
    h_.On("KTX_ItemList")
        .Check([](const WindowView& w) {
            EXPECT_EQ(Column(w, 0),
                      (std::vector<std::string>{"I0001", "I0002", "I0003", "I0004", "I0005"}));
            EXPECT_EQ(w.Rows("?LIST").at(0).at(1), "Name I0012");
            EXPECT_EQ(w.Rows("?LIST").at(0).at(3), "Group 2");  // joined by KTI:Grp
            EXPECT_EQ(w.Rows("?LIST").at(0).at(4), "2017-03-01");
            EXPECT_EQ(w.Selected("?LIST"), 1);
            EXPECT_TRUE(w.Hidden("?SELECT"));  // not opened to select
        })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run([&] { RunItemList(options_); }));
    EXPECT_EQ(GlobalResponse, RequestCancelled);
}

// Each cell is its field in its column's picture: texts cut by characters, whole numbers
// right-aligned or too wide, a number in a text column, days at the calendar's ends, a leap
// day, no day, a joined column without a value. Openings one after another in the window's
// pictures and in others show each opening's own pictures.
TEST_F(KtxSql1Test, EachCellShowsItsFieldInItsColumnsPictureAtEachOpening) {
    {
        db::Connection& db = db_.db();
        db::TransactionGuard guard(db);
        struct Group {
            std::int64_t id;
            db::SqlValue description;
        };
        const Group groups[] = {{1, std::string("Group 1")},
                                {-7, std::string("Thirty characters of a group x")},
                                {1000, std::monostate{}},
                                {0, std::string()}};
        for (const Group& g : groups)
            ASSERT_TRUE(db.Exec("INSERT INTO KTXGROUP VALUES (?, ?, 0)",
                                std::vector<db::SqlValue>{g.id, g.description})
                            .ok());
        struct Item {
            const char* id;
            const char* name;
            std::int64_t group;
            db::SqlValue day;
        };
        const Item items[] = {
            {"A1", "caf\xC3\xA9 au lait", 1, std::string("2017-03-01")},
            {"A2", "Forty characters of a name, every one...", -7, std::monostate{}},
            {"A3", "", 1000, std::string("2000-02-29")},
            {"A4", "N", 0, std::string("1801-01-01")},
            {"A5", "\xC3\xA9t\xC3\xA9", 1, std::string("9999-12-31")},
        };
        for (const Item& i : items)
            ASSERT_TRUE(db.Exec("INSERT INTO KTXITEM VALUES (?, ?, ?, 0, ?, '')",
                                std::vector<db::SqlValue>{std::string(i.id), std::string(i.name),
                                                          i.group, i.day})
                            .ok());
        ASSERT_TRUE(guard.Commit().ok());
    }
    using Rows = std::vector<std::vector<std::string>>;
    struct Opening {
        std::vector<std::pair<int, std::string>> pictures;
        Rows shown;
    };
    const Opening window_pictures{{},
                                  {{"A1", "caf\xC3\xA9 au lait", "  1", "Group 1", "2017-03-01"},
                                   {"A2", "Forty characters of a name, every one...", " -7",
                                    "Thirty characters of a group x", ""},
                                   {"A3", "", "###", "", "2000-02-29"},
                                   {"A4", "N", "  0", "", "1801-01-01"},
                                   {"A5", "\xC3\xA9t\xC3\xA9", "  1", "Group 1", "9999-12-31"}}};
    const Opening other_pictures{{{2, "@s4"}, {3, "@s2"}, {4, "@s5"}, {5, "@d6-"}},
                                 {{"A1", "caf\xC3\xA9", "1", "Group", "01-03-2017"},
                                  {"A2", "Fort", "-7", "Thirt", ""},
                                  {"A3", "", "10", "", "29-02-2000"},
                                  {"A4", "N", "0", "", "01-01-1801"},
                                  {"A5", "\xC3\xA9t\xC3\xA9", "1", "Group", "31-12-9999"}}};
    const Opening dates_only{{{3, "@n-7"}, {5, "@d1"}},
                             {{"A1", "caf\xC3\xA9 au lait", "      1", "Group 1", "03/01/17"},
                              {"A2", "Forty characters of a name, every one...", "     -7",
                               "Thirty characters of a group x", ""},
                              {"A3", "", "  1,000", "", "02/29/00"},
                              {"A4", "N", "      0", "", "01/01/01"},
                              {"A5", "\xC3\xA9t\xC3\xA9", "      1", "Group 1", "12/31/99"}}};
    int opening = 0;
    for (const Opening* o : {&window_pictures, &window_pictures, &other_pictures, &window_pictures,
                             &dates_only, &other_pictures, &dates_only, &window_pictures}) {
        ++opening;
        options_.pictures = o->pictures;
        h_.On("KTX_ItemList")
            .Check([&](const WindowView& w) {
                const Rows rows = w.Rows("?LIST");
                ASSERT_EQ(rows.size(), o->shown.size()) << "opening " << opening;
                for (std::size_t r = 0; r < rows.size(); ++r) {
                    ASSERT_GE(rows[r].size(), 5u);
                    EXPECT_EQ(Rows::value_type(rows[r].begin(), rows[r].begin() + 5), o->shown[r])
                        << "opening " << opening << ", row " << r + 1;
                }
            })
            .Press("?EXIT");
        ASSERT_TRUE(h_.Run([&] { RunItemList(options_); })) << "opening " << opening;
    }
}

// The list's own keys reach it as its field events: each set-up call binds the keys again,
// and each key is alerted on the list once, whether it was bound once or three times.
TEST_F(KtxSql1Test, EachOfTheListsKeysIsAlertedOnTheListOnce) {
    AddItems(db_.db(), 3);
    h_.On("KTX_ItemList")
        .Check([](const WindowView& w) {
            const ControlState* list = w.State().Find("?LIST");
            ASSERT_NE(list, nullptr);
            for (int key : {kUpKey, kDownKey, kPgUpKey, kPgDnKey, kHomeKey, kEndKey, kInsertKey,
                            kMouseLeft2, kDeleteKey, kEscKey})
                EXPECT_EQ(std::count(list->alerts.begin(), list->alerts.end(), key), 1) << key;
        })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run([&] { RunItemList(options_); }));
}

// A list opened after another has closed reads into the room the closed one left, and one of a
// set-up a closed list had takes that list's query: each shows its own rows only, however many
// fewer it has, whichever lists were open before.
TEST_F(KtxSql1Test, AListOpenedAfterAnotherClosedShowsOnlyItsOwnRows) {
    AddItems(db_.db(), 12);
    struct Case {
        const char* where;
        std::vector<std::string> ids;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"",
         {"I0001", "I0002", "I0003", "I0004", "I0005"},
         {"Name I0012", "Name I0011", "Name I0010", "Name I0009", "Name I0008"}},
        {"KTI.\"ItemID\" IN ('I0007', 'I0011')", {"I0007", "I0011"}, {"Name I0006", "Name I0002"}},
        {"KTI.\"ItemID\" = 'none'", {}, {}},
        {"KTI.\"ItemID\" >= 'I0010'",
         {"I0010", "I0011", "I0012"},
         {"Name I0003", "Name I0002", "Name I0001"}},
    };
    for (const Case& c : {cases[0], cases[1], cases[2], cases[3], cases[1], cases[0], cases[3]}) {
        options_.where_clause = c.where;
        h_.On("KTX_ItemList")
            .Check([&](const WindowView& w) {
                EXPECT_EQ(Column(w, 0), c.ids) << c.where;
                EXPECT_EQ(Column(w, 1), c.names) << c.where;
            })
            .Press("?EXIT");
        ASSERT_TRUE(h_.Run([&] { RunItemList(options_); })) << c.where;
    }
}

TEST_F(KtxSql1Test, SortChoiceOrdersByItsColumnAndASecondPressReverses) {
    AddItems(db_.db(), 12);
    h_.On("KTX_ItemList")
        .ChooseRow("?SORTLIST", 2)
        .Press("?SORTBUTTON")
        .Check([](const WindowView& w) {
            EXPECT_EQ(Column(w, 1),
                      (std::vector<std::string>{"Name I0001", "Name I0002", "Name I0003",
                                                "Name I0004", "Name I0005"}));
            EXPECT_EQ(HighlightedId(w), "I0012");
        })
        .Press("?SORTBUTTON")
        .Check([](const WindowView& w) {
            EXPECT_EQ(Column(w, 1),
                      (std::vector<std::string>{"Name I0012", "Name I0011", "Name I0010",
                                                "Name I0009", "Name I0008"}));
        })
        .ChooseRow("?SORTLIST", 1)
        .Press("?SORTBUTTON")
        .Check([](const WindowView& w) { EXPECT_EQ(Column(w, 0).front(), "I0001"); })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run([&] { RunItemList(options_); }));
}

// A click on a column header orders as the sort choice does, and shares its state: the
// second press on the same field reverses whether it came from the header or the button.
TEST_F(KtxSql1Test, AHeaderClickOrdersByItsColumnAndASecondClickReverses) {
    AddItems(db_.db(), 12);
    const std::vector<std::string> names_up{"Name I0001", "Name I0002", "Name I0003", "Name I0004",
                                            "Name I0005"};
    const std::vector<std::string> names_down{"Name I0012", "Name I0011", "Name I0010",
                                              "Name I0009", "Name I0008"};
    h_.On("KTX_ItemList")
        .ChooseRow("?LIST", 3)
        .ClickHeader("?LIST", 2)
        .Check([&](const WindowView& w) {
            EXPECT_EQ(Column(w, 1), names_up);
            EXPECT_EQ(HighlightedId(w), "I0012");  // the list starts from its first row
        })
        .ClickHeader("?LIST", 2)
        .Check([&](const WindowView& w) {
            EXPECT_EQ(Column(w, 1), names_down);
            EXPECT_EQ(HighlightedId(w), "I0001");
        })
        .ChooseRow("?SORTLIST", 2)
        .Press("?SORTBUTTON")  // the same field by the button: back to ascending
        .Check([&](const WindowView& w) { EXPECT_EQ(Column(w, 1), names_up); })
        .ClickHeader("?LIST", 1)
        .Check([](const WindowView& w) { EXPECT_EQ(Column(w, 0).front(), "I0001"); })
        .ClickHeader("?LIST", 1)
        .Check([](const WindowView& w) {
            EXPECT_EQ(Column(w, 0),
                      (std::vector<std::string>{"I0012", "I0011", "I0010", "I0009", "I0008"}));
        })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run([&] {
        ItemList w(options_);
        GlobalResponse = w.Run();
        EXPECT_EQ(w.list.SortField(), 1);
        EXPECT_TRUE(w.list.Descending());
    }));
}

// The joined description and the date were given no key: no sort columns. A click on their
// header leaves the order, the page and the highlight as they were, and the next click on
// the sort column still reverses it.
TEST_F(KtxSql1Test, AHeaderClickOnAColumnWithoutAKeyChangesNothing) {
    AddItems(db_.db(), 12);
    for (int column : {4, 5}) {
        SCOPED_TRACE(column);
        std::vector<std::vector<std::string>> before;
        h_.On("KTX_ItemList")
            .ClickHeader("?LIST", 2)
            .Key("?LIST", kPgDnKey)
            .ChooseRow("?LIST", 3)
            .Check([&before](const WindowView& w) { before = w.Rows("?LIST"); })
            .ClickHeader("?LIST", column)
            .Check([&before](const WindowView& w) {
                EXPECT_EQ(w.Rows("?LIST"), before);
                EXPECT_EQ(w.Selected("?LIST"), 3);
            })
            .ClickHeader("?LIST", 2)
            .Check([](const WindowView& w) { EXPECT_EQ(Column(w, 1).front(), "Name I0012"); })
            .Press("?EXIT");
        ASSERT_TRUE(h_.Run([&] { RunItemList(options_); }));
    }
}

TEST_F(KtxSql1Test, SortButtonWithoutAChoiceKeepsTheOrder) {
    AddItems(db_.db(), 8);
    h_.On("KTX_ItemList")
        .Press("?SORTBUTTON")
        .Check([](const WindowView& w) { EXPECT_EQ(Column(w, 0).front(), "I0001"); })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run([&] { RunItemList(options_); }));
}

// Paging by key over a column where many rows share one value: forward to the end and back
// to the start must show every row exactly once, in the order the database gives.
TEST_F(KtxSql1Test, PagingAcrossPagesWithEqualSortValuesShowsEveryRowOnce) {
    constexpr int kRows = 23;
    AddItems(db_.db(), kRows);
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "reversed" : "ascending");
        std::vector<std::string> expected;
        db::Rows rows;
        ASSERT_TRUE(db_.db()
                        .Query(std::string("SELECT ItemID FROM KTXITEM ORDER BY Grp") +
                                   (reversed ? " DESC" : "") + ", ItemID" +
                                   (reversed ? " DESC" : ""),
                               {}, rows)
                        .ok());
        for (const auto& r : rows.rows) expected.push_back(std::get<std::string>(r[0]));

        Walk walk;
        auto note = [&](std::vector<std::string>& into) {
            return [&into](const WindowView& w) {
                for (const auto& id : Column(w, 0))
                    if (into.empty() || std::find(into.begin(), into.end(), id) == into.end())
                        into.push_back(id);
            };
        };
        auto script = h_.On("KTX_ItemList");
        script.ChooseRow("?SORTLIST", 3).Press("?SORTBUTTON");
        if (reversed) script.Press("?SORTBUTTON");
        script.Check(note(walk.forward));
        for (int i = 0; i < 5; ++i) script.Key("?LIST", kPgDnKey).Check(note(walk.forward));
        script.Check(
            [](const WindowView& w) { EXPECT_EQ(w.Selected("?LIST"), 5); });  // the last row
        std::vector<std::string>* back = &walk.backward;
        auto note_back = [back](const WindowView& w) {
            auto ids = Column(w, 0);
            for (auto it = ids.rbegin(); it != ids.rend(); ++it)
                if (std::find(back->begin(), back->end(), *it) == back->end()) back->push_back(*it);
        };
        script.Check(note_back);
        for (int i = 0; i < 5; ++i) script.Key("?LIST", kPgUpKey).Check(note_back);
        // Down past the bottom of a page scrolls by one row.
        script.Key("?LIST", kDownKey)
            .Key("?LIST", kDownKey)
            .Key("?LIST", kDownKey)
            .Key("?LIST", kDownKey)
            .Key("?LIST", kDownKey)
            .Check([&expected](const WindowView& w) {
                EXPECT_EQ(Column(w, 0),
                          (std::vector<std::string>(expected.begin() + 1, expected.begin() + 6)));
                EXPECT_EQ(w.Selected("?LIST"), 5);
            })
            .Key("?LIST", kEndKey)
            .Check(
                [&expected](const WindowView& w) { EXPECT_EQ(HighlightedId(w), expected.back()); })
            .Key("?LIST", kHomeKey)
            .Check(
                [&expected](const WindowView& w) { EXPECT_EQ(HighlightedId(w), expected.front()); })
            .Press("?EXIT");
        ASSERT_TRUE(h_.Run([&] { RunItemList(options_); }));
        EXPECT_EQ(walk.forward, expected);
        std::vector<std::string> reverse_expected(expected.rbegin(), expected.rend());
        EXPECT_EQ(walk.backward, reverse_expected);
    }
}

// Down past the page's last row and Up past its first move the page by one row and format
// only the row that comes into view: at every step the page shows the rows, in the order,
// texts and icons a fresh fill of the same rows shows (noted from whole pages read by PgDn).
TEST_F(KtxSql1Test, AStepPastThePagesEdgeShowsWhatAFreshFillShows) {
    constexpr int kRows = 13;
    AddItems(db_.db(), kRows);
    options_.update_queue = [](ListRow& row) { row.cells.at(0).icon = KTI.Flag == 1 ? 1 : 0; };
    struct Case {
        int sort_choice;  // 1 ItemID (the order it opens in), 2 Name, 3 Grp
        int presses;      // of the sort button: a second press of the same choice reverses
        const char* order_by;
    } cases[] = {{1, 0, "ItemID"},
                 {1, 1, "ItemID DESC"},
                 {3, 1, "Grp, ItemID"},
                 {3, 2, "Grp DESC, ItemID DESC"},
                 {2, 2, "Name DESC, ItemID DESC"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order_by);
        std::vector<std::string> order;
        db::Rows rows;
        ASSERT_TRUE(
            db_.db()
                .Query(std::string("SELECT ItemID FROM KTXITEM ORDER BY ") + c.order_by, {}, rows)
                .ok());
        for (const auto& r : rows.rows) order.push_back(std::get<std::string>(r[0]));

        using Cells = std::vector<std::pair<std::string, int>>;  // text and icon of each cell
        std::map<std::string, Cells> fresh;                      // by ItemID, from whole pages
        auto cells_of = [](const ListRow& row) {
            Cells out;
            for (const ListCell& cell : row.cells) out.emplace_back(cell.text, cell.icon);
            return out;
        };
        auto note = [&](const WindowView& w) {
            for (const ListRow& row : w.Control("?LIST").rows)
                fresh[row.cells.at(0).text] = cells_of(row);
        };
        // The page expected after a step: `first` its first row in the order, `selected` the row.
        auto expect = [&](std::size_t first, int selected) {
            return [&, first, selected](const WindowView& w) {
                const auto& shown = w.Control("?LIST").rows;
                ASSERT_EQ(shown.size(), 5u);
                for (std::size_t i = 0; i < shown.size(); ++i) {
                    EXPECT_EQ(shown[i].cells.at(0).text, order.at(first + i)) << "row " << i + 1;
                    EXPECT_EQ(cells_of(shown[i]), fresh[order.at(first + i)])
                        << order.at(first + i);
                }
                EXPECT_EQ(w.Selected("?LIST"), selected);
                EXPECT_EQ(KTI.ItemID, order.at(first + static_cast<std::size_t>(selected) -
                                               1));  // in the buffer
            };
        };
        auto script = h_.On("KTX_ItemList");
        script.ChooseRow("?SORTLIST", c.sort_choice);
        for (int i = 0; i < c.presses; ++i) script.Press("?SORTBUTTON");
        script.Check(note);
        for (int i = 0; i < 3; ++i) script.Key("?LIST", kPgDnKey).Check(note);
        script.Key("?LIST", kHomeKey);
        for (std::size_t k = 1; k < order.size(); ++k) {
            script.Key("?LIST", kDownKey)
                .Check(expect(k < 5 ? 0 : k - 4, k < 5 ? static_cast<int>(k) + 1 : 5));
        }
        script.Key("?LIST", kDownKey)
            .Check(expect(order.size() - 5, 5));  // the last row: nothing moves
        for (std::size_t k = order.size() - 1; k-- > 0;) {
            const std::size_t first = std::min(k, order.size() - 5);
            script.Key("?LIST", kUpKey).Check(expect(first, static_cast<int>(k - first) + 1));
        }
        script.Key("?LIST", kUpKey).Check(expect(0, 1)).Press("?EXIT");
        ASSERT_TRUE(h_.Run([&] { RunItemList(options_); }));
        EXPECT_EQ(fresh.size(), order.size());
    }
}

// A move by the list's keys loads the row it highlights into the buffers and posts the new
// selection, which loads it again, unless the window said its own handling in between writes
// none of the list's buffers and the news is the very next event it takes. After each kind of
// move, what the window's handler of the new selection finds in the buffers.
TEST_F(KtxSql1Test, ANewSelectionAfterAMoveFindsTheRowTheMoveHighlightedInTheBuffers) {
    AddItems(db_.db(), 13);
    auto scribble = [] { KTI.Name = "scribbled"; };
    struct Case {
        const char* what;
        bool loads_once;
        bool scribble_after_key;  // the key's handler writes the buffer after the list's move
        bool scribble_between;    // an event taken between the move and its news writes it
        bool scribble_stays;      // the handler of the news finds the scribble
    } cases[] = {
        {"a window that did not say so: loaded again", false, true, false, false},
        {"nothing written in between", true, false, false, false},
        {"the window's word taken: the row stays as the move loaded it", true, true, false, true},
        {"another event between the move and its news: loaded again", true, false, true, false},
    };
    struct Move {
        const char* what;
        int row;  // the row chosen first (0: none)
        int key;
    } moves[] = {{"Down within the page", 0, kDownKey},
                 {"Down past the edge", 5, kDownKey},
                 {"Up past the edge", 1, kUpKey},
                 {"Page Down", 0, kPgDnKey},
                 {"Page Down to the last page", 0, kPgDnKey},
                 {"End", 0, kEndKey},
                 {"Up within the page", 0, kUpKey},
                 {"Home", 0, kHomeKey}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> seen;
        ListOptions o;
        o.move_loads_once = c.loads_once;
        o.buffers_seen = &seen;
        if (c.scribble_after_key) o.after_key = scribble;
        if (c.scribble_between) {
            o.press_refresh_first = true;
            o.refresh = [scribble](KtxSql1&) { scribble(); };
        }
        auto script = h_.On("KTX_ItemList");
        for (const Move& m : moves) {
            if (m.row != 0) script.ChooseRow("?LIST", m.row);
            auto before = std::make_shared<std::size_t>(0);
            script.Check([&seen, before](const WindowView&) { *before = seen.size(); });
            script.Key("?LIST", m.key).Check([&, m, before](const WindowView& w) {
                SCOPED_TRACE(m.what);
                ASSERT_EQ(seen.size(), *before + 1) << "one new selection";
                const int sel = w.Selected("?LIST");
                ASSERT_GE(sel, 1);
                const auto rows = w.Rows("?LIST");
                const auto& row = rows.at(static_cast<std::size_t>(sel - 1));
                EXPECT_EQ(seen.back(),
                          row.at(0) + " " + (c.scribble_stays ? "scribbled" : row.at(1)));
            });
        }
        script.Press("?EXIT");
        ASSERT_TRUE(h_.Run([&] { RunItemList(o); }));
    }
}

// Page Down on the list's last page (or on a list shorter than a page) reads that page again
// and highlights its last row: the rows show what is stored now, a change another user made
// to them meanwhile included, as the rows of any page Page Down reads do.
TEST_F(KtxSql1Test, PageDownOnTheLastPageReadsItAgainAndHighlightsItsLastRow) {
    struct Case {
        int items;
        bool end_first;  // on the last page by End first (a list longer than a page)
        const char* last;
        int selected;
    } cases[] = {{12, true, "I0012", 5}, {3, false, "I0003", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.items);
        cb::testing::TempDatabase db;
        AddItems(db.db(), c.items);
        auto script = h_.On("KTX_ItemList");
        if (c.end_first) script.Key("?LIST", kEndKey);
        script.ChooseRow("?LIST", 1)
            .Check([&](const WindowView&) {
                ASSERT_TRUE(db.db()
                                .Exec("UPDATE KTXITEM SET Name = 'Changed meanwhile' WHERE "
                                      "ItemID = ?1",
                                      std::vector<db::SqlValue>{std::string(c.last)})
                                .ok());
            })
            .Key("?LIST", kPgDnKey)
            .Check([&](const WindowView& w) {
                EXPECT_EQ(HighlightedId(w), c.last);
                EXPECT_EQ(w.Selected("?LIST"), c.selected);
                EXPECT_EQ(Column(w, 1).back(), "Changed meanwhile");
            })
            .Press("?EXIT");
        ASSERT_TRUE(h_.Run([&] { RunItemList(options_); }));
    }
}

TEST_F(KtxSql1Test, SearchEntryPositionsInTheCurrentOrder) {
    AddItems(db_.db(), 30);
    struct Case {
        const char* text;
        bool by_name_reversed;
        const char* highlighted;
    } cases[] = {
        {"I0012", false, "I0012"},      // the row itself
        {"i001", false, "I0010"},       // a prefix, in any case
        {"I00125", false, "I0013"},     // missing: the next row
        {"Z", false, "I0030"},          // past the end: the last row
        {"", false, "I0001"},           // empty: the first row
        {"Name I0005", true, "I0026"},  // reversed by name: the row with that name
        {"Name I002", true, "I0002"},   // a prefix reversed: the highest name beginning so
        // Reversed by day: the day itself is the bound (no text bound for a day, which the
        // server would refuse), its rows first, in their key order reversed.
        {"2017-03-02", true, "I0030"},
        {"2017-02-28", true, "I0025"},
    };
    // Days: the 1st for most rows, the 2nd for the last five, the 28th of February for six.
    ASSERT_TRUE(
        db_.db().Exec("UPDATE KTXITEM SET RegDate = '2017-03-02' WHERE ItemID > 'I0025'").ok());
    ASSERT_TRUE(db_.db()
                    .Exec("UPDATE KTXITEM SET RegDate = '2017-02-28' WHERE ItemID > 'I0019' AND "
                          "ItemID <= 'I0025'")
                    .ok());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto script = h_.On("KTX_ItemList");
        const bool by_day = c.text[0] == '2';
        if (c.by_name_reversed)
            script.ChooseRow("?SORTLIST", by_day ? 4 : 2).Press("?SORTBUTTON").Press("?SORTBUTTON");
        script.Set("?LOCATOR", c.text)
            .Check([&c](const WindowView& w) { EXPECT_EQ(HighlightedId(w), c.highlighted); })
            .Press("?EXIT");
        ASSERT_TRUE(h_.Run([&] { RunItemList(options_); }));
    }
}

// A search whose page from the value comes up short is filled with the rows just before it:
// the list's last full page, in order, the found row highlighted where it lies; upwards by
// number and downwards by name (the names run against the numbers, so both end at I0030), for
// several counts of missing rows.
TEST_F(KtxSql1Test, ASearchNearTheEndShowsTheLastFullPage) {
    AddItems(db_.db(), 30);
    struct Case {
        const char* text;
        bool by_name_reversed;
        const char* highlighted;
    } cases[] = {
        // A page holds five rows: one, two, three and four of them missing.
        {"I0027", false, "I0027"},     {"I0029", false, "I0029"},     {"I0030", false, "I0030"},
        {"Name I0003", true, "I0028"}, {"Name I0002", true, "I0029"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto script = h_.On("KTX_ItemList");
        if (c.by_name_reversed)
            script.ChooseRow("?SORTLIST", 2).Press("?SORTBUTTON").Press("?SORTBUTTON");
        script.Set("?LOCATOR", c.text)
            .Check([&c](const WindowView& w) {
                const auto rows = w.Rows("?LIST");
                ASSERT_EQ(rows.size(), 5u);
                for (std::size_t i = 0; i < rows.size(); ++i) {
                    const std::string id = Id(static_cast<int>(30 - (rows.size() - 1 - i)));
                    EXPECT_EQ(rows[i].at(0), id) << "row " << i + 1;
                }
                EXPECT_EQ(HighlightedId(w), c.highlighted);
            })
            .Press("?EXIT");
        ASSERT_TRUE(h_.Run([&] { RunItemList(options_); }));
    }
}

TEST_F(KtxSql1Test, ClearingTheSearchEntryGoesBackToTheFirstRow) {
    AddItems(db_.db(), 30);
    h_.On("KTX_ItemList")
        .Set("?LOCATOR", "I0020")
        .Press("?BUTTONLOCATORCLEAR")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Value("?LOCATOR"), "");
            EXPECT_EQ(HighlightedId(w), "I0001");
        })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run([&] { RunItemList(options_); }));
}

// The module's own CALLUPDATE after a completed change: note the position and the count,
// SetRows, ResetQueue, select the position again.
int TemplateChange(KtxSql1& list, ItemList*& window, const std::string& new_name) {
    KTI.Name = new_name;
    if (Access::KTXITEM.PutRow() != 0) return RequestCancelled;
    const int position = window->window()->Selected("?LIST");
    list.SetRows(window->window()->RowCount("?LIST"));
    list.ResetQueue();
    window->window()->SetSelected("?LIST", position);
    return RequestCompleted;
}

TEST_F(KtxSql1Test, ChangingTheLastRowOfALongListKeepsItHighlighted) {
    AddItems(db_.db(), 200);
    ItemList* window = nullptr;
    int calls = 0;
    options_.call_update = [&](KtxSql1& list, int request) {
        ++calls;
        EXPECT_EQ(request, ChangeRecord);
        EXPECT_EQ(KTI.ItemID, "I0200");  // the highlighted row, read again whole
        return TemplateChange(list, window, "Changed");
    };
    h_.On("KTX_ItemList")
        .Key("?LIST", kEndKey)
        .Check([](const WindowView& w) { EXPECT_EQ(HighlightedId(w), "I0200"); })
        .Press("?CHANGE")
        .Check([](const WindowView& w) {
            EXPECT_EQ(HighlightedId(w), "I0200");
            EXPECT_EQ(w.Rows("?LIST").at(static_cast<std::size_t>(w.Selected("?LIST") - 1)).at(1),
                      "Changed");
            EXPECT_EQ(w.Rows("?LIST").size(), 5u);
        })
        .DoubleClick("?LIST", 5)  // a double-click changes too, outside select mode
        .Check([](const WindowView& w) { EXPECT_EQ(HighlightedId(w), "I0200"); })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run([&] {
        ItemList w(options_);
        window = &w;
        GlobalResponse = w.Run();
    }));
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(KTI.Name, "Changed");
}

TEST_F(KtxSql1Test, AChangedSortValueKeepsTheRowHighlightedWhereItMoved) {
    AddItems(db_.db(), 40);
    options_.call_update = [&](KtxSql1&, int) {
        KTI.Name = "AAA first";  // moves the row to the top of the name order
        return Access::KTXITEM.PutRow() == 0 ? RequestCompleted : RequestCancelled;
    };
    h_.On("KTX_ItemList")
        .ChooseRow("?SORTLIST", 2)
        .Press("?SORTBUTTON")
        .Key("?LIST", kPgDnKey)
        .Key("?LIST", kPgDnKey)
        .Check([](const WindowView& w) { EXPECT_EQ(HighlightedId(w), "I0030"); })
        .Press("?CHANGE")
        .Check([](const WindowView& w) {
            EXPECT_EQ(HighlightedId(w), "I0030");
            EXPECT_EQ(w.Rows("?LIST").at(static_cast<std::size_t>(w.Selected("?LIST") - 1)).at(1),
                      "AAA first");
        })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run([&] { RunItemList(options_); }));
}

TEST_F(KtxSql1Test, InsertHighlightsTheNewRow) {
    AddItems(db_.db(), 30);
    options_.call_update = [&](KtxSql1&, int request) {
        EXPECT_EQ(request, InsertRecord);
        KTI.Clear();
        KTI.ItemID = "I0015A";
        KTI.Name = "New one";
        KTI.Grp = 1;
        return Access::KTXITEM.AddRow() == 0 ? RequestCompleted : RequestCancelled;
    };
    h_.On("KTX_ItemList")
        .Key("?LIST", kInsertKey)
        .Check([](const WindowView& w) { EXPECT_EQ(HighlightedId(w), "I0015A"); })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run([&] { RunItemList(options_); }));
}

TEST_F(KtxSql1Test, DeleteIsConfirmedBeforeItIsCarriedOut) {
    AddItems(db_.db(), 12);
    h_.On("KTX_ItemList")
        .ChooseRow("?LIST", 3)
        .Press("?DELETE")
        .Answer(kButtonNo)
        .Check([](const WindowView& w) { EXPECT_EQ(HighlightedId(w), "I0003"); })
        .Key("?LIST", kDeleteKey)
        .Answer(kButtonYes)
        .Check([](const WindowView& w) {
            EXPECT_EQ(Column(w, 0),
                      (std::vector<std::string>{"I0001", "I0002", "I0004", "I0005", "I0006"}));
            EXPECT_EQ(HighlightedId(w), "I0004");
        })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run([&] { RunItemList(options_); }));
    db::Rows rows;
    ASSERT_TRUE(
        db_.db().Query("SELECT count(*) FROM KTXITEM WHERE ItemID = 'I0003'", {}, rows).ok());
    EXPECT_EQ(std::get<std::int64_t>(rows.rows.at(0).at(0)), 0);
    EXPECT_EQ(h_.MessageTexts(),
              (std::vector<std::string>{"Are you sure you want to delete this record?",
                                        "Are you sure you want to delete this record?"}));
}

TEST_F(KtxSql1Test, ADisabledDeleteButtonTakesTheDeleteKeyWithIt) {
    AddItems(db_.db(), 5);
    ItemList* window = nullptr;
    h_.On("KTX_ItemList")
        .Check([&window](const WindowView&) { window->window()->Disable("?DELETE"); })
        .Key("?LIST", kDeleteKey)  // no box: nothing happens
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run([&] {
        ItemList w(options_);
        window = &w;
        GlobalResponse = w.Run();
    }));
    EXPECT_TRUE(h_.MessageTexts().empty());
}

TEST_F(KtxSql1Test, SelectModeOpensOnTheCallersRowAndReturnsTheChosenRow) {
    AddItems(db_.db(), 60);
    struct Case {
        const char* name;
        std::function<void(test::Script&)> act;
        int response;
        const char* id;  // the buffer afterwards
    } cases[] = {
        {"double-click", [](test::Script& s) { s.DoubleClick("?LIST", 2); }, RequestCompleted,
         "I0042"},
        {"select button", [](test::Script& s) { s.ChooseRow("?LIST", 3).Press("?SELECT"); },
         RequestCompleted, "I0043"},
        {"esc", [](test::Script& s) { s.Key("?LIST", kEscKey); }, RequestCancelled, nullptr},
        {"exit", [](test::Script& s) { s.Press("?EXIT"); }, RequestCancelled, nullptr},
        {"close box", [](test::Script& s) { s.Close(); }, RequestCancelled, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KTI.Clear();
        KTI.ItemID = "I0041";  // the caller's value
        GlobalRequest = SelectRecord;
        auto script = h_.On("KTX_ItemList");
        script.Check([](const WindowView& w) {
            EXPECT_EQ(HighlightedId(w), "I0041");
            EXPECT_FALSE(w.Hidden("?SELECT"));
            EXPECT_EQ(GlobalRequest, 0);
        });
        c.act(script);
        ASSERT_TRUE(h_.Run([&] { RunItemList(options_); }));
        EXPECT_EQ(GlobalResponse, c.response);
        if (c.id != nullptr) {
            EXPECT_EQ(KTI.ItemID, c.id);
            const int n = std::stoi(std::string(c.id).substr(1));
            EXPECT_EQ(KTI.Name, "Name " + Id(61 - n));
            EXPECT_EQ(KTI.Flag, n % 7 == 0 ? 1 : 0);  // a hidden field of the row
            EXPECT_EQ(KTG.Description, "Group " + std::to_string(n % 3 + 1));  // the joined row too
        }
    }
}

TEST_F(KtxSql1Test, SelectModeEnterOpensTheFormInsteadOfChoosing) {
    AddItems(db_.db(), 5);
    int requests = 0;
    options_.call_update = [&](KtxSql1&, int request) {
        requests = request;
        return RequestCancelled;
    };
    GlobalRequest = SelectRecord;
    h_.On("KTX_ItemList").Key("?LIST", kEnterKey).Press("?EXIT");
    ASSERT_TRUE(h_.Run([&] { RunItemList(options_); }));
    EXPECT_EQ(requests, ChangeRecord);
    EXPECT_EQ(GlobalResponse, RequestCancelled);
}

TEST_F(KtxSql1Test, FiltersOnPrefixAliasesWithQuotedNamesAndCorrelatedSubqueries) {
    AddItems(db_.db(), 30);
    ASSERT_TRUE(db_.db().Exec("UPDATE KTXGROUP SET Blocked = 1 WHERE GrpID = 3").ok());
    // Flagged rows out, blocked groups out (quoted names in another case than declared), and
    // only items of a group that has a row with a higher ID in the same group.
    options_.global_filter =
        "KTI.\"FLAG\"=0 and KTG.\"blocked\"=0 and exists (select 1 from DBA.KTXITEM x where "
        "x.\"Grp\" = "
        "KTI.\"Grp\" and x.ItemID > KTI.\"ItemID\")";
    options_.where_clause = "isnull(KTI.\"Note\", '') = ''";
    options_.page_rows = 30;
    h_.On("KTX_ItemList")
        .Check([](const WindowView& w) {
            std::vector<std::string> expected;
            for (int i = 1; i <= 30; ++i) {
                const int group = i % 3 + 1;
                if (i % 7 != 0 && group != 3 && i + 3 <= 30) expected.push_back(Id(i));
            }
            EXPECT_EQ(Column(w, 0), expected);
        })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run([&] { RunItemList(options_); }));
}

TEST_F(KtxSql1Test, UpdateQueueSetsARowsIcon) {
    AddItems(db_.db(), 8);
    options_.update_queue = [](ListRow& row) { row.cells.at(0).icon = KTI.Flag == 1 ? 1 : 0; };
    options_.page_rows = 8;
    h_.On("KTX_ItemList")
        .Check([](const WindowView& w) {
            const auto& rows = w.Control("?LIST").rows;
            ASSERT_EQ(rows.size(), 8u);
            for (std::size_t i = 0; i < rows.size(); ++i)
                EXPECT_EQ(rows[i].cells[0].icon, i == 6 ? 1 : 0) << i;
            EXPECT_EQ(rows[6].cells[0].text, "I0007");
        })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run([&] { RunItemList(options_); }));
}

TEST_F(KtxSql1Test, AFailingFilterIsReportedAndShowsNoRows) {
    AddItems(db_.db(), 5);
    options_.global_filter = "KTI.\"NoSuchColumn\" = 1";
    h_.On("KTX_ItemList")
        .Answer(kButtonOk)
        .Check([](const WindowView& w) { EXPECT_TRUE(w.Rows("?LIST").empty()); })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run([&] { RunItemList(options_); }));
    ASSERT_FALSE(h_.MessageTexts().empty());
    EXPECT_NE(h_.MessageTexts().front().find("NoSuchColumn"), std::string::npos);
}

TEST_F(KtxSql1Test, ResetSortColumnOrdersEachFillByThatColumnWhenItCanBeOrderedBy) {
    AddItems(db_.db(), 6);
    struct Case {
        int column;
        const char* first;  // the first row's ID
    } cases[] = {
        {2, "I0006"},  // by name: the names run against the IDs
        {4, "I0001"},  // the joined description has no key: ApplyOrder's order stays
        {0, "I0001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        options_.reset_sort_column = c.column;
        h_.On("KTX_ItemList")
            .Check([&](const WindowView& w) { EXPECT_EQ(Column(w, 0).at(0), c.first); })
            .Press("?EXIT");
        ASSERT_TRUE(h_.Run([&] { RunItemList(options_); }));
    }
}

TEST_F(KtxSql1Test, RefreshRowFromTableShowsTheStoredRowAndDropsOneTheFilterNoLongerAdmits) {
    AddItems(db_.db(), 6);
    options_.global_filter = "KTI.\"Note\" <> 'OUT'";
    options_.refresh = [](KtxSql1& list) { list.RefreshRowFromTable(); };
    h_.On("KTX_ItemList")
        .ChooseRow("?LIST", 2)
        .Check([&](const WindowView&) {
            ASSERT_TRUE(db_.db()
                            .ExecBatch("UPDATE KTXITEM SET Name = 'Renamed' WHERE ItemID = 'I0002'")
                            .ok());
        })
        .Press("?REFRESH")
        .Check([](const WindowView& w) {
            EXPECT_EQ(Column(w, 1).at(1), "Renamed");
            EXPECT_EQ(HighlightedId(w), "I0002");
        })
        .Check([&](const WindowView&) {
            ASSERT_TRUE(
                db_.db().ExecBatch("UPDATE KTXITEM SET Note = 'OUT' WHERE ItemID = 'I0002'").ok());
        })
        .Press("?REFRESH")
        .Check([](const WindowView& w) {
            EXPECT_EQ(Column(w, 0),
                      (std::vector<std::string>{"I0001", "I0003", "I0004", "I0005", "I0006"}));
        })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run([&] { RunItemList(options_); }));
}

// A row value comes with each row its statement reads (a correlated subquery here: the other
// items of the row's group), the row read again by key included. The highlighted row counts as
// read in the user's action only when a read of that action brought it: a row kept from the
// page read at an earlier action does not, the row RefreshRowFromTable read again does.
TEST_F(KtxSql1Test, ARowValueComesWithItsRowAndTheRowTellsTheActionThatReadIt) {
    AddItems(db_.db(), 6);
    options_.row_values = {
        "(select count(*) from DBA.KTXITEM x where x.\"Grp\" = KTI.\"Grp\" and x.ItemID <> "
        "KTI.\"ItemID\")"};
    struct Seen {
        bool before = true, after = false;
        std::optional<std::int64_t> value;
    };
    auto seen = std::make_shared<Seen>();
    options_.refresh = [seen](KtxSql1& list) {
        seen->before = list.SelectedRowReadThisAction();
        list.RefreshRowFromTable();
        seen->after = list.SelectedRowReadThisAction();
        if (const db::SqlValue* v = list.SelectedRowValue(0)) seen->value = db::WholeNumber(*v);
    };
    h_.On("KTX_ItemList")
        .ChooseRow("?LIST", 2)  // I0002, of group 3 with I0005
        .Check([&](const WindowView&) {
            ASSERT_TRUE(db_.db().Exec("UPDATE KTXITEM SET Grp = 3 WHERE ItemID = 'I0001'").ok());
        })
        .Press("?REFRESH")
        .Check([seen](const WindowView& w) {
            EXPECT_EQ(HighlightedId(w), "I0002");
            EXPECT_FALSE(seen->before);  // the page was read when the list opened
            EXPECT_TRUE(seen->after);
            EXPECT_EQ(seen->value, 2);  // I0001 moved into the group meanwhile
        })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run([&] { RunItemList(options_); }));
}

// In an order led by a column of a joined table SQLite would compute a row value for every
// row the filter admits before its sort, so it is left unread there (NULL); the server
// computes it after the sort for the page's rows only, and reads it with them.
TEST_F(KtxSql1Test, InAnOrderLedByAJoinedColumnOnlyTheServerReadsTheRowValues) {
    AddItems(db_.db(), 6);
    options_.row_values = {
        "(select count(*) from DBA.KTXITEM x where x.\"Grp\" = KTI.\"Grp\" and x.ItemID <> "
        "KTI.\"ItemID\")"};
    struct Seen {
        bool sorted = false;
        int sort_field = 0;
        std::optional<std::int64_t> value;
    };
    auto seen = std::make_shared<Seen>();
    options_.refresh = [seen](KtxSql1& list) {
        if (!seen->sorted) {  // the first press orders by the group's description
            list.ForceHeaderClick("KTG:Description");
            seen->sorted = true;
            return;
        }
        seen->sort_field = list.SortField();
        const db::SqlValue* v = list.SelectedRowValue(0);
        if (v != nullptr && !std::holds_alternative<std::monostate>(*v))
            seen->value = db::WholeNumber(*v);
    };
    const bool server = db_.db().engine() == db::Engine::Postgres;
    h_.On("KTX_ItemList")
        .Press("?REFRESH")
        .ChooseRow("?LIST", 1)  // I0003, of "Group 1" with I0006
        .Press("?REFRESH")
        .Check([seen, server](const WindowView& w) {
            EXPECT_EQ(seen->sort_field, 4);
            EXPECT_EQ(HighlightedId(w), "I0003");
            if (server) {
                EXPECT_EQ(seen->value, 1);
            } else {
                EXPECT_FALSE(seen->value.has_value());
            }
        })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run([&] { RunItemList(options_); }));
}

TEST_F(KtxSql1Test, GetFieldSqlNameGivesTheNameAFilterWrites) {
    AddItems(db_.db(), 6);
    std::vector<std::string> names;
    options_.refresh = [&](KtxSql1& list) {
        for (const char* field : {"KTI:Grp", "KTG:Description", "XYZ:Other"})
            names.push_back(list.GetFieldSqlName(field));
        // The way a dependent list filters on another list's row.
        list.ForceGlobalFilter(list.GetFieldSqlName("KTI:Grp") + " = " + db::SqlInt(2));
    };
    h_.On("KTX_ItemList")
        .Press("?REFRESH")
        .Check([](const WindowView& w) {
            // Group i % 3 + 1 = 2: the IDs 1 and 4.
            EXPECT_EQ(Column(w, 0), (std::vector<std::string>{"I0001", "I0004"}));
        })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run([&] { RunItemList(options_); }));
    EXPECT_EQ(names,
              (std::vector<std::string>{"KTI.\"Grp\"", "KTG.\"Description\"", "XYZ.\"Other\""}));
}

// A control the set-up names is looked up once per window, and again in another window: the
// same name may have another number there, and a window opened after one closed may take the
// closed one's memory.
TEST(KtxControlTest, ANameIsLookedUpAgainInEachWindow) {
    KtxControl list("?LIST");
    KtxControl missing("?NOSUCHCONTROL");
    KtxControl numbered(3);
    auto open_list = [](std::string& locator, std::string& choice, ListQueue& rows,
                        ListQueue& captions) {
        WindowBindings b;
        b.Bind("LOC:Locator", locator, 200).Bind("LOC:SortChoice", choice, 40);
        b.List("?LIST", rows).List("?SORTLIST", captions);
        return Window::Open("test/ktx_list", "P1$BROWSEWINDOW", "KTX_ItemList", b);
    };
    std::string locator, choice;
    ListQueue rows, captions;
    test::AcceptFormLocals locals;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // By turns a window whose ?LIST is another control.
        std::unique_ptr<Window> w = round % 2 == 0 ? open_list(locator, choice, rows, captions)
                                                   : test::OpenAcceptForm(locals);
        ASSERT_NE(w, nullptr);
        const int number = w->Number("?LIST");
        ASSERT_NE(number, 0);
        EXPECT_EQ(list.Resolve(w.get()), number);
        EXPECT_EQ(list.Resolve(w.get()), number);  // found again, not looked up
        EXPECT_EQ(missing.Resolve(w.get()), 0);
        EXPECT_EQ(numbered.Resolve(w.get()), 3);
        EXPECT_EQ(list.Resolve(nullptr), 0);
        w->Close();
    }
    std::unique_ptr<Window> a = open_list(locator, choice, rows, captions);
    std::unique_ptr<Window> b = test::OpenAcceptForm(locals);
    ASSERT_NE(a->Number("?LIST"), b->Number("?LIST"));  // else the test shows nothing
    EXPECT_EQ(list.Resolve(a.get()), a->Number("?LIST"));
    EXPECT_EQ(list.Resolve(b.get()), b->Number("?LIST"));
    EXPECT_EQ(list.Resolve(a.get()), a->Number("?LIST"));
    b->Close();
    a->Close();
}

}  // namespace
}  // namespace cb::bruma
