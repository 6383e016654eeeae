// The cash receipt list driven as a user drives it: which vouchers it lists, the buttons each
// state of the selected voucher leaves usable, approval under each kind of approval set with
// the header's Approved as the database derives it, posting, unposting, voiding, the number
// and the remark.
#include "vouchers/mt_cash_in.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "common/header_forms.h"
#include "common/rights.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/runtime/message.h"
#include "platform/runtime/text.h"
#include "support/fixtures/another_program.h"
#include "voucher_list_fixture.h"
#include "vouchers/mt_bank_in.h"

namespace cb::test {
namespace {

// The buttons a selected voucher's state gives (Preview is on for every voucher).
struct Buttons {
    bool approve, post, void_, change_no, remarks;
    const char* post_caption;
};

void ExpectButtons(const WindowView& w, const Buttons& b) {
    EXPECT_EQ(w.Enabled("?APPROVE"), b.approve);
    EXPECT_EQ(w.Enabled("?POSTED"), b.post);
    EXPECT_EQ(w.Text("?POSTED"), b.post_caption);
    EXPECT_EQ(w.Enabled("?VOID"), b.void_);
    EXPECT_EQ(w.Enabled("?CHANGETRNO"), b.change_no);
    EXPECT_EQ(w.Enabled("?REMARKS"), b.remarks);
    EXPECT_TRUE(w.Enabled("?PREVIEW"));
}

class MTCashIn : public VoucherListTest {
  protected:
    // 40 unapproved copies of voucher 1, numbered 01001-01040: before the six in number order.
    void AddFortyBeforeTheSix() {
        Exec(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40) "
            "INSERT INTO CATRHDR (SiteID, CATRSys, TrNo, ManualRef, TrDate, TrType, DocType, "
            "PeriodID, EntityID, Amount, HdrRemarks, Approved, Posted, Void_, Printed, Reconciled) "
            "SELECT SiteID, 100 + i, '0' || (1000 + i), ManualRef, TrDate, TrType, DocType, "
            "PeriodID, EntityID, Amount, HdrRemarks, 0, 0, 0, 0, 0 FROM CATRHDR, n "
            "WHERE SiteID = 'JKT' AND CATRSys = 1");
    }
    // Who writes while the list is open: another station (a connection of this process) and
    // another program.
    struct Writer {
        const char* who;
        bool waits;  // the server's notice of another program's change comes a moment later
        std::function<void(const std::string&)> write;
    };
    std::vector<Writer> WritersElsewhere(cb::db::Connection& station, bool server) {
        return {
            {"another station", false,
             [&station](const std::string& sql) {
                 ASSERT_TRUE(station.ExecBatch(sql).ok()) << sql;
             }},
            {"another program", server,
             [this](const std::string& sql) {
                 cb::testing::WriteAsAnotherProgram(db_.db().engine(), db_.setting(), sql);
             }},
        };
    }
    std::string No(int sys) { return Header(sys, "TrNo"); }
    std::vector<std::string> AllNos(std::initializer_list<int> sys) {
        std::vector<std::string> out;
        for (int s : sys) out.push_back(No(s));
        return out;
    }
};

struct FilterCase {
    const char* what;
    std::function<void(VoucherListTest&)> setup;
    int tab;
    std::vector<int> listed;
};

class MTCashInFilter : public MTCashIn, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(MTCashInFilter, ListsTheVouchersOfThePeriodRangesTypesOfTheLoginAndTab) {
    const FilterCase& c = GetParam();
    c.setup(*this);
    std::vector<std::string> expected;
    for (int s : c.listed) expected.push_back(No(s));
    auto list = h_.On("MT_CashIn");
    if (c.tab == 2) list.ChooseTab("?SHEET1", 2);
    list.Check([&](const WindowView& w) {
            EXPECT_EQ(w.Title(), "Cash Receipt");
            EXPECT_EQ(Numbers(w), expected);
        })
        .Press("?EXIT");
    EXPECT_TRUE(h_.Run(MT_CashIn));
}

const FilterCase kFilterCases[] = {
    {"everything in range", [](VoucherListTest&) {}, 1, {1, 2, 3, 4, 5, 6}},
    {"another document kind",
     [](VoucherListTest& t) { t.Exec("UPDATE CATRHDR SET DocType = '2' WHERE CATRSys IN (2, 5)"); },
     1,
     {1, 3, 4, 6}},
    {"sites above the range", [](VoucherListTest&) { GLO.SITEID1 = "K"; }, 1, {}},
    {"entities below the range", [](VoucherListTest&) { GLO.ENTITY2 = "E00"; }, 1, {}},
    {"another period", [](VoucherListTest&) { GLO.CURRENTPERIOD = GLO.CURRENTPERIOD - 1; }, 1, {}},
    {"a type the login may not use",
     [](VoucherListTest& t) {
         t.Exec("DELETE FROM CATRTYPEUSERS WHERE TrType = 'CD' AND LoginID = 'CLERK'");
     },
     1,
     {1, 3, 4, 6}},
    {"system-generated tab",
     [](VoucherListTest& t) { t.Exec("UPDATE CATRTYPE SET System_ = 1 WHERE TrType = 'BD'"); },
     2,
     {6}},
    {"ordinary tab without the system type",
     [](VoucherListTest& t) { t.Exec("UPDATE CATRTYPE SET System_ = 1 WHERE TrType = 'BD'"); },
     1,
     {1, 2, 3, 4, 5}},
};

INSTANTIATE_TEST_SUITE_P(Cases, MTCashInFilter, ::testing::ValuesIn(kFilterCases),
                         [](const ::testing::TestParamInfo<FilterCase>& info) {
                             std::string name;
                             for (const char* p = info.param.what; *p; ++p) {
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             }
                             return name;
                         });

TEST_F(MTCashIn, ButtonsFollowTheSelectedVouchersState) {
    struct Case {
        const char* state;
        int row;
        bool approve, post, void_, change_no, remarks, print;
        const char* post_caption;
    };
    const Case cases[] = {
        {"new", 1, true, false, true, true, true, true, "&Post"},
        {"in approval", 2, true, false, false, false, true, true, "&Post"},
        {"approved", 3, false, true, false, false, true, true, "&Post"},
        {"posted", 4, false, true, false, false, false, true, "&Unpost"},
        {"void", 5, false, false, false, false, false, false, "&Post"},
        {"approved by one of two", 6, false, true, false, false, true, true, "&Post"},
    };
    auto list = h_.On("MT_CashIn");
    for (const Case& c : cases) {
        list.ChooseRow("?LIST", c.row).Check([c](const WindowView& w) {
            SCOPED_TRACE(c.state);
            ExpectButtons(w, {c.approve, c.post, c.void_, c.change_no, c.remarks, c.post_caption});
            EXPECT_EQ(w.Enabled("?PRINT"), c.print);
        });
    }
    list.Check([](const WindowView& w) {
            EXPECT_TRUE(w.Hidden("?CHANGETRNO"));  // neither supervisor nor of the CHANGENO group
            EXPECT_EQ(w.Rows("?LIST").size(), 6u);
        })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_CashIn));
}

// A row the list reads from the database within the user's action (here each step Down past
// the page's edge, in number order behind 40 new vouchers numbered before the six) is the
// voucher as stored then: its buttons come from that row and the approval values read with
// it, and are those a click on the same voucher gives. Changes made while the list is open
// count: a voucher unposted and a login's step approved before the step reaches them, and a
// voucher posted while its row stays on the page, reached then by Up (read again by key).
TEST_F(MTCashIn, ARowReadInTheUsersActionGivesTheButtonsOfItsStoredState) {
    AddFortyBeforeTheSix();
    // By voucher (1-6), as ButtonsFollowTheSelectedVouchersState has them, but CLERK's step of
    // voucher 2 approved (its last open step: the database marks the header approved) and
    // voucher 4 unposted meanwhile: both are then approved ones.
    const std::map<std::string, std::pair<int, Buttons>> by_no = {
        {No(1), {1, {true, false, true, true, true, "&Post"}}},
        {No(2), {2, {false, true, false, false, true, "&Post"}}},
        {No(3), {3, {false, true, false, false, true, "&Post"}}},
        {No(4), {4, {false, true, false, false, true, "&Post"}}},
        {No(5), {5, {false, false, false, false, false, "&Post"}}},
        {No(6), {6, {false, true, false, false, true, "&Post"}}},
    };
    // The six in the list's number order.
    std::vector<int> in_order;
    cb::db::Rows order;
    ASSERT_TRUE(db_.db()
                    .Query("SELECT CATRSys FROM CATRHDR WHERE CATRSys <= 6 ORDER BY TrNo, SiteID, "
                           "CATRSys",
                           {}, order)
                    .ok());
    for (const auto& r : order.rows)
        in_order.push_back(static_cast<int>(std::get<std::int64_t>(r[0])));
    ASSERT_EQ(in_order.size(), 6u);
    const auto third = std::find(in_order.begin(), in_order.end(), 3) - in_order.begin();
    auto seen = std::make_shared<std::vector<int>>();
    auto page_rows = std::make_shared<std::size_t>(0);
    auto check = [&, seen, page_rows](const WindowView& w) {
        const auto rows = w.Rows("?LIST");
        const int sel = w.Selected("?LIST");
        ASSERT_GE(sel, 1);
        const std::string no = rows.at(static_cast<std::size_t>(sel - 1)).at(7);
        const auto found = by_no.find(no);
        if (found == by_no.end()) return;  // one of the 40
        // A step past the edge: the page is full and the voucher came in as its last row.
        EXPECT_EQ(static_cast<std::size_t>(sel), rows.size());
        EXPECT_EQ(rows.size(), *page_rows);
        const auto& [sys, e] = found->second;
        seen->push_back(sys);
        SCOPED_TRACE("voucher " + std::to_string(sys));
        ExpectButtons(w, e);
    };
    auto list = h_.On("MT_CashIn");
    list.ChooseRow("?SORTLIST", 4).Press("?SORTBUTTON").Key("?LIST", kHomeKey);
    list.Check([&, page_rows](const WindowView& w) {
        *page_rows = w.Rows("?LIST").size();
        ASSERT_LT(*page_rows, 40u);  // the six lie beyond the first page
        EXPECT_EQ(w.Rows("?LIST").front().at(7), "01001");
        Exec("UPDATE CATRHDR SET Posted = 0 WHERE SiteID = 'JKT' AND CATRSys = 4");
        Exec(
            "UPDATE CATRHDRAPPROVAL SET Approved = 1 WHERE SiteID = 'JKT' AND CATRSys = 2 AND "
            "ApproverID = 'CLERK'");
    });
    for (int i = 1; i < 46; ++i) list.Key("?LIST", kDownKey).Check(check);
    list.Check([seen, in_order](const WindowView&) {
            EXPECT_EQ(*seen, in_order);
            seen->clear();
        })
        .Check([&](const WindowView& w) {
            // Voucher 3 is posted while its row stays on the page; Up onto it reads it again.
            const auto rows = w.Rows("?LIST");
            ASSERT_GE(rows.size(), 6u);
            EXPECT_EQ(rows[rows.size() - 6 + static_cast<std::size_t>(third)].at(7), No(3));
            Exec("UPDATE CATRHDR SET Posted = 1 WHERE SiteID = 'JKT' AND CATRSys = 3");
        });
    for (auto i = third; i < 5; ++i) list.Key("?LIST", kUpKey);
    list.Check([&](const WindowView& w) {
        const auto rows = w.Rows("?LIST");
        EXPECT_EQ(rows.at(static_cast<std::size_t>(w.Selected("?LIST") - 1)).at(7), No(3));
        EXPECT_TRUE(w.Enabled("?POSTED"));
        EXPECT_EQ(w.Text("?POSTED"), "&Unpost");
        EXPECT_FALSE(w.Enabled("?REMARKS"));
        EXPECT_FALSE(w.Enabled("?VOID"));
    });
    list.Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_CashIn));
}

// Steps past the page's edge through vouchers of one state leave the buttons as they are; a
// voucher another station changed just before the step brings it in, and the period closed and
// opened again meanwhile, give the buttons of what is stored, and the next voucher of the first
// state gives its buttons again.
TEST_F(MTCashIn, ButtonsOfEachRowAStepBringsInFollowWhatAnotherStationChanged) {
    AddFortyBeforeTheSix();
    const std::string period = std::to_string(GLO.CURRENTPERIOD);
    const Buttons posted{false, true, false, false, false, "&Unpost"};
    const Buttons voided{false, false, false, false, false, "&Post"};
    struct Change {
        int after;               // the steps past the edge before it (the page's rows aside)
        const char* sql;         // what the other station writes; %d the voucher the step brings in
        const Buttons* buttons;  // the buttons then; nullptr: those of the first state
        bool closed;             // a closed period: Post, Void, Change No, Remarks held, Print on
    };
    const Change changes[] = {
        {2, "UPDATE CATRHDR SET Posted = 1 WHERE SiteID = 'JKT' AND CATRSys = %d", &posted, false},
        {4, "UPDATE CATRHDR SET Void_ = 1 WHERE SiteID = 'JKT' AND CATRSys = %d", &voided, false},
        {6, "UPDATE QYPERIOD SET CAStatus = 1 WHERE PeriodID = ", nullptr, true},
        {7, "UPDATE QYPERIOD SET CAStatus = 0 WHERE PeriodID = ", nullptr, false},
    };
    auto page_rows = std::make_shared<std::size_t>(0);
    h_.On("MT_CashIn")
        .Check([page_rows](const WindowView& w) { *page_rows = w.Rows("?LIST").size(); })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_CashIn));
    ASSERT_GT(*page_rows, 1u);
    ASSERT_LE(*page_rows, 28u);  // twelve steps stay among the 40
    auto first = std::make_shared<std::optional<Buttons>>();
    auto buttons_of = [](const WindowView& w) {
        return Buttons{w.Enabled("?APPROVE"),    w.Enabled("?POSTED"),  w.Enabled("?VOID"),
                       w.Enabled("?CHANGETRNO"), w.Enabled("?REMARKS"), nullptr};
    };
    auto list = h_.On("MT_CashIn");
    list.ChooseRow("?SORTLIST", 4).Press("?SORTBUTTON").Key("?LIST", kHomeKey);
    list.Check([page_rows](const WindowView& w) {
        ASSERT_EQ(w.Rows("?LIST").size(), *page_rows);
        EXPECT_EQ(w.Rows("?LIST").front().at(7), "01001");
    });
    list.ChooseRow("?LIST", static_cast<int>(*page_rows));
    auto steps = std::make_shared<int>(0);
    for (int step = 1; step <= 12; ++step) {
        for (const Change& c : changes) {
            if (c.after + 1 != step) continue;
            list.Check([&, c, page_rows, steps](const WindowView&) {
                // The voucher the next step brings in: number 1001 + the page's rows + steps.
                const int sys = 100 + static_cast<int>(*page_rows) + *steps + 1;
                std::string sql = c.sql;
                const auto at = sql.find("%d");
                if (at != std::string::npos)
                    sql.replace(at, 2, std::to_string(sys));
                else
                    sql += period;
                Exec(sql);
            });
        }
        list.Key("?LIST", kDownKey).Check([&, step, page_rows, first, steps](const WindowView& w) {
            ++*steps;
            SCOPED_TRACE("step " + std::to_string(step));
            const auto rows = w.Rows("?LIST");
            ASSERT_EQ(rows.size(), *page_rows);
            EXPECT_EQ(w.Selected("?LIST"), static_cast<int>(rows.size()));
            const Change* change = nullptr;
            for (const Change& c : changes)
                if (c.after + 1 == step) change = &c;
            if (change != nullptr && change->closed) {
                for (const char* c : {"?POSTED", "?APPROVE", "?VOID", "?CHANGETRNO", "?REMARKS"})
                    EXPECT_TRUE(w.Disabled(c)) << c;
                EXPECT_TRUE(w.Enabled("?PRINT"));
                return;
            }
            if (change != nullptr && change->buttons != nullptr) {
                ExpectButtons(w, *change->buttons);
                return;
            }
            if (!*first) {
                *first = buttons_of(w);
                EXPECT_EQ(w.Text("?POSTED"), "&Post");
            }
            const Buttons b = buttons_of(w);
            const Buttons& e = **first;
            EXPECT_EQ(b.approve, e.approve);
            EXPECT_EQ(b.post, e.post);
            EXPECT_EQ(b.void_, e.void_);
            EXPECT_EQ(b.change_no, e.change_no);
            EXPECT_EQ(b.remarks, e.remarks);
            EXPECT_EQ(w.Text("?POSTED"), "&Post");
            EXPECT_TRUE(w.Enabled("?VOID"));  // the first state: neither posted nor void
        });
    }
    list.Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_CashIn));
    EXPECT_EQ(*steps, 12);
}

// Every move of the list's keys leaves the voucher it highlights in the record buffers, where
// the buttons and the actions read it: within the page, past its edge both ways, a page at a
// time, to either end.
TEST_F(MTCashIn, EachMoveOfTheListsKeysLeavesTheHighlightedVoucherInTheBuffers) {
    AddFortyBeforeTheSix();
    auto page_rows = std::make_shared<int>(0);
    h_.On("MT_CashIn")
        .Check([page_rows](const WindowView& w) {
            *page_rows = static_cast<int>(w.Rows("?LIST").size());
        })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_CashIn));
    ASSERT_GT(*page_rows, 1);
    ASSERT_LT(*page_rows, 23);  // more than two pages of the 46
    struct Move {
        const char* what;
        int row;  // chosen first (0: none)
        int key;
    } moves[] = {{"Down within the page", 0, kDownKey},
                 {"Down past the edge", *page_rows, kDownKey},
                 {"Down past the edge again", 0, kDownKey},
                 {"Up past the edge", 1, kUpKey},
                 {"Page Down", 0, kPgDnKey},
                 {"End", 0, kEndKey},
                 {"Up within the page", 0, kUpKey},
                 {"Page Up", 0, kPgUpKey},
                 {"Home", 0, kHomeKey}};
    auto list = h_.On("MT_CashIn");
    list.ChooseRow("?SORTLIST", 4).Press("?SORTBUTTON").Key("?LIST", kHomeKey);
    for (const Move& m : moves) {
        if (m.row != 0) list.ChooseRow("?LIST", m.row);
        list.Key("?LIST", m.key).Check([m](const WindowView& w) {
            SCOPED_TRACE(m.what);
            const auto rows = w.Rows("?LIST");
            const int sel = w.Selected("?LIST");
            ASSERT_GE(sel, 1);
            const auto& row = rows.at(static_cast<std::size_t>(sel - 1));
            EXPECT_EQ(ClipCopy(CAT4.SiteID.str()), row.at(5));
            EXPECT_EQ(ClipCopy(CAT4.TrNo.str()), row.at(7));
        });
    }
    list.Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_CashIn));
}

TEST_F(MTCashIn, AnEmptyListOrAClosedPeriodLeavesOnlyWhatItMay) {
    Exec("DELETE FROM CATRTYPEUSERS WHERE LoginID = 'CLERK'");
    h_.On("MT_CashIn")
        .Check([](const WindowView& w) {
            EXPECT_TRUE(w.Rows("?LIST").empty());
            for (const char* c : {"?PREVIEW", "?APPROVE", "?PRINT", "?POSTED", "?REMARKS", "?VOID",
                                  "?CHANGETRNO"}) {
                EXPECT_TRUE(w.Disabled(c)) << c;
            }
        })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_CashIn));
}

TEST_F(MTCashIn, ClosedPeriodKeepsChangeAndPrint) {
    Exec("UPDATE QYPERIOD SET CAStatus = 1 WHERE PeriodID = " + std::to_string(GLO.CURRENTPERIOD));
    h_.On("MT_CashIn")
        .ChooseRow("?LIST", 1)
        .Check([](const WindowView& w) {
            for (const char* c : {"?INSERT", "?DELETE", "?POSTED", "?APPROVE", "?VOID",
                                  "?CHANGETRNO", "?REMARKS"}) {
                EXPECT_TRUE(w.Disabled(c)) << c;
            }
            EXPECT_TRUE(w.Enabled("?CHANGE"));
            EXPECT_TRUE(w.Enabled("?PRINT"));
        })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_CashIn));
}

// The events of one user action read the period and the login's level once; a period closed
// or a level changed while the list is open counts from the user's next action on (here the
// next row chosen): the period holds Insert, Delete and Post, the supervisor sees Change No.
TEST_F(MTCashIn, APeriodClosedOrALevelChangedMeanwhileCountsAtTheNextAction) {
    const std::string period = std::to_string(GLO.CURRENTPERIOD);
    h_.On("MT_CashIn")
        .ChooseRow("?LIST", 1)
        .Check([&](const WindowView& w) {
            EXPECT_TRUE(w.Enabled("?INSERT"));
            EXPECT_TRUE(w.Hidden("?CHANGETRNO"));
            Exec("UPDATE QYPERIOD SET CAStatus = 1 WHERE PeriodID = " + period);
            ASSERT_TRUE(cb::access::SetLevel(db_.db(), "CLERK", cb::access::kSupervisorLevel).ok());
        })
        .ChooseRow("?LIST", 2)
        .Check([&](const WindowView& w) {
            for (const char* c : {"?INSERT", "?DELETE", "?POSTED", "?APPROVE", "?VOID"})
                EXPECT_TRUE(w.Disabled(c)) << c;
            EXPECT_FALSE(w.Hidden("?CHANGETRNO"));
        })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_CashIn));
}

// The same from another station and from another program: the period closed and the login
// made a supervisor count at the user's next action, the level lowered back at the action
// after (the print group, which the login's rights leave to the supervisor here, shows and
// hides again).
TEST_F(MTCashIn, APeriodOrALevelChangedElsewhereCountsAtTheNextAction) {
    LogIn(kAllVoucherRights & ~(cb::RightBit(7) | cb::RightBit(14)));
    const bool server = db_.db().engine() == cb::db::Engine::Postgres;
    std::unique_ptr<cb::db::Connection> station = db_.OpenSecond();
    const std::vector<Writer> writers = WritersElsewhere(*station, server);
    const std::string period = std::to_string(GLO.CURRENTPERIOD);
    for (const Writer& writer : writers) {
        SCOPED_TRACE(writer.who);
        Exec("UPDATE QYPERIOD SET CAStatus = 0 WHERE PeriodID = " + period);
        ASSERT_TRUE(cb::access::SetLevel(db_.db(), "CLERK", 1).ok());
        auto change = [&](int status, int level) {
            const std::uint64_t before = cb::testing::SettledStamp(db_.db());
            writer.write("UPDATE QYPERIOD SET CAStatus = " + std::to_string(status) +
                         " WHERE PeriodID = " + period + "; UPDATE SECUSERS SET UserLevel = " +
                         std::to_string(level) + " WHERE LoginID = 'CLERK'");
            if (writer.waits) cb::testing::StampAfter(db_.db(), before, true);
        };
        Harness h;
        h.On("MT_CashIn")
            .ChooseRow("?LIST", 1)
            .Check([&](const WindowView& w) {
                EXPECT_TRUE(w.Enabled("?INSERT"));
                EXPECT_TRUE(w.Enabled("?DELETE"));
                EXPECT_FALSE(w.Visible("?GROUP1"));
                EXPECT_TRUE(w.Hidden("?CHANGETRNO"));
                change(1, cb::access::kSupervisorLevel);
            })
            .ChooseRow("?LIST", 2)
            .Check([&](const WindowView& w) {
                for (const char* c : {"?INSERT", "?DELETE", "?POSTED", "?APPROVE", "?VOID"})
                    EXPECT_TRUE(w.Disabled(c)) << c;
                EXPECT_FALSE(w.Hidden("?CHANGETRNO"));
                EXPECT_TRUE(w.Visible("?GROUP1"));
                change(1, 1);
            })
            .ChooseRow("?LIST", 1)
            .Check([](const WindowView& w) { EXPECT_FALSE(w.Visible("?GROUP1")); })
            .Press("?EXIT");
        ASSERT_TRUE(h.Run(MT_CashIn));
    }
}

// While nothing changes, the opening reads the login's user row once and the user's actions
// (rows chosen, keys within the page, End and Home) read neither the period nor the user row
// again; a change by another station is read at the next action, and then nothing again.
TEST_F(MTCashIn, NothingReadsThePeriodOrTheLoginAgainUntilSomethingChanged) {
    auto period_reads = std::make_shared<int>(0);
    auto user_reads = std::make_shared<int>(0);
    std::unique_ptr<cb::db::Connection> station = db_.OpenSecond();
    cb::testing::SettledStamp(db_.db());
    db_.db().ObserveStatements([period_reads, user_reads](std::string_view sql) {
        if (cb::testing::NamesTable(sql, "QYPERIOD")) ++*period_reads;
        if (cb::testing::NamesTable(sql, "SECUSERS")) ++*user_reads;
    });
    auto expect_reads = [period_reads, user_reads](int period, int user) {
        return [=](const WindowView&) {
            EXPECT_EQ(*period_reads, period);
            EXPECT_EQ(*user_reads, user);
        };
    };
    h_.On("MT_CashIn")
        .Check([=](const WindowView&) {
            // The opening asks for the rights, the level (twice) and the name: one read.
            EXPECT_EQ(*user_reads, 1);
            *period_reads = *user_reads = 0;
        })
        .ChooseRow("?LIST", 1)
        .ChooseRow("?LIST", 3)
        .Key("?LIST", kDownKey)
        .Key("?LIST", kUpKey)
        .Key("?LIST", kEndKey)
        .Key("?LIST", kHomeKey)
        .ChooseRow("?LIST", 2)
        .Check(expect_reads(0, 0))
        .Check([&](const WindowView&) {
            ASSERT_TRUE(station
                            ->Exec("UPDATE QYPERIOD SET CAStatus = 1 WHERE PeriodID = " +
                                   std::to_string(GLO.CURRENTPERIOD))
                            .ok());
        })
        .ChooseRow("?LIST", 1)
        .Check([&](const WindowView& w) {
            EXPECT_TRUE(w.Disabled("?INSERT"));
            EXPECT_GE(*period_reads, 1);
            EXPECT_GE(*user_reads, 1);
            // On the server the station's notice comes too, a moment later: once it is in,
            // and read at one more action, nothing is read again.
            cb::testing::SettledStamp(db_.db());
        })
        .ChooseRow("?LIST", 3)
        .Check([=](const WindowView&) { *period_reads = *user_reads = 0; })
        .ChooseRow("?LIST", 2)
        .Key("?LIST", kDownKey)
        .Check(expect_reads(0, 0))
        .Check([&](const WindowView&) { db_.db().ObserveStatements({}); })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_CashIn));
}

// The focus moved away from the list and back (a search entry, then a key for the list): the
// highlighted voucher read in an earlier action is taken as stored while nothing was written
// since, with no read of its own; a change to its header or its approval rows by another
// station or another program meanwhile is read at the focus, and its buttons are then those a
// fresh selection of the stored voucher gives.
TEST_F(MTCashIn, TheFocusBackOnTheListReadsTheVoucherAgainOnlyAfterAChange) {
    const bool server = db_.db().engine() == cb::db::Engine::Postgres;
    std::unique_ptr<cb::db::Connection> station = db_.OpenSecond();
    const std::vector<Writer> writers = WritersElsewhere(*station, server);
    // A bare SQLite handle has not the functions the voucher tables' triggers call: another
    // program writes them on the server only (SQLite's stamp sees any other handle's commit,
    // ChangeStamp.MovesAtEveryChangeAKeptReadMustSee).
    const std::size_t writer_count = server ? 2 : 1;
    const char* const changes[] = {
        "UPDATE CATRHDR SET Void_ = 1 WHERE SiteID = 'JKT' AND CATRSys = 1",
        "UPDATE CATRHDRAPPROVAL SET Approved = 1 WHERE SiteID = 'JKT' AND CATRSys = 1",
    };
    using State = std::vector<std::string>;
    auto state = [](const WindowView& w) {
        State out;
        for (const char* c : {"?APPROVE", "?POSTED", "?VOID", "?CHANGETRNO", "?REMARKS", "?PRINT"})
            out.push_back(std::string(c) + (w.Enabled(c) ? " on" : " off"));
        out.push_back(w.Text("?POSTED"));
        return out;
    };
    // Reads of the voucher beside the list's pages: by key, or the routine on its approvals.
    auto reads = std::make_shared<int>(0);
    db_.db().ObserveStatements([reads](std::string_view sql) {
        const bool voucher = cb::testing::NamesTable(sql, "CATRHDR");
        if (voucher && !cb::testing::NamesTable(sql, "CAT4")) ++*reads;
    });
    for (std::size_t n = 0; n < writer_count; ++n) {
        const Writer& writer = writers[n];
        for (const char* change : changes) {
            SCOPED_TRACE(std::string(writer.who) + ": " + change);
            Exec("UPDATE CATRHDR SET Void_ = 0 WHERE SiteID = 'JKT' AND CATRSys = 1");
            Exec("UPDATE CATRHDRAPPROVAL SET Approved = 0 WHERE SiteID = 'JKT' AND CATRSys = 1");
            cb::testing::SettledStamp(db_.db());
            State before, after, fresh;
            Harness h;
            h.On("MT_CashIn")
                .Key("?LIST", kHomeKey)  // the page read in an action after the opening's
                .ChooseRow("?LIST", 1)
                .Key("?LOCATOR", kRightKey)
                .Check([&](const WindowView& w) {
                    before = state(w);
                    *reads = 0;
                })
                .Key("?LIST", kRightKey)
                .Check([&](const WindowView& w) {
                    EXPECT_EQ(*reads, 0) << "nothing changed: the row is taken as read";
                    EXPECT_EQ(state(w), before);
                })
                .Key("?LOCATOR", kRightKey)
                .Check([&](const WindowView&) {
                    const std::uint64_t stamp = cb::testing::SettledStamp(db_.db());
                    writer.write(change);
                    if (writer.waits) cb::testing::StampAfter(db_.db(), stamp, true);
                    *reads = 0;
                })
                .Key("?LIST", kRightKey)
                .Check([&](const WindowView& w) {
                    EXPECT_GE(*reads, 1) << "the change is read at the focus";
                    after = state(w);
                })
                .Press("?EXIT");
            ASSERT_TRUE(h.Run(MT_CashIn));
            Harness again;
            again.On("MT_CashIn")
                .ChooseRow("?LIST", 1)
                .Check([&](const WindowView& w) { fresh = state(w); })
                .Press("?EXIT");
            ASSERT_TRUE(again.Run(MT_CashIn));
            EXPECT_EQ(after, fresh);
            EXPECT_NE(after, before);
        }
    }
    db_.db().ObserveStatements({});
}

// The cash list keeps the blank between its text and the driver's message; then the refusal.
TEST_F(MTCashIn, AFailedClosingRateQuestionIsShownAndRefusesThePost) {
    BreakClosingRateQuery();
    h_.On("MT_CashIn")
        .ChooseRow("?LIST", 3)
        .Press("?POSTED")
        .Answer(cb::kButtonOk)
        .Answer(cb::kButtonOk)
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_CashIn));
    const std::vector<ShownMessage> shown = h_.Messages();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].request.text.rfind("Closing Rate = ", 0), 0u) << shown[0].request.text;
    EXPECT_GT(shown[0].request.text.size(), 15u);
    EXPECT_EQ(shown[0].request.title, "");
    EXPECT_EQ(shown[1].request.text, "There is no closing rate in previous period.");
    EXPECT_EQ(Header(3, "Posted"), "0");
}

// The receipt lists' System Generated tab on the demo as it is: the demo's system-generated
// cash receipt (approved and posted) and bank receipts (one in approval with the second login's
// approval given, one new with an allocated line). None of them is posted, voided, renumbered
// or given a remark from there; Preview and Print follow the row, Approve the login's turn.
class MTReceiptListsSystemTab : public VoucherListTest {
  protected:
    MTReceiptListsSystemTab() : VoucherListTest("CashReceipt", false) {}
};

TEST_F(MTReceiptListsSystemTab, ShowsTheDemosSystemVouchersWithTheirButtonsHeld) {
    ASSERT_TRUE(cb::access::SetRights(db_.db(), "BankReceipt", "CLERK", 0x1FFFF).ok());
    LogIn(0x1FFFF);
    struct Row {
        const char* remarks;
        bool approve;  // Approve enabled; pressed, the login's row is approved only in its turn
        const char* approved_after;  // CLERK's row's Approved after the press ("" not pressed)
        const char* refusal = "";    // the press's box
    };
    struct Case {
        const char* list;
        void (*procedure)();
        const char* doc_type;
        std::size_t number_column;
        std::vector<Row> rows;  // in the list's order (by number)
    };
    const Case cases[] = {
        {"MT_CashIn", MT_CashIn, "1", 7, {{"Interest moved to the cash box (system)", false, ""}}},
        {"MT_BankIn",
         MT_BankIn,
         "3",
         8,
         // The second login approves first: the first login's turn has come on the one in
         // approval, not yet on the new one.
         {{"Sweep from the deposit account (system)", true, "1"},
          {"Direct debit of INV-0001 (system)", true, "0",
           "Access denied !|Another user must approve first."}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        std::vector<std::string> expected;
        for (const Row& r : c.rows) {
            expected.push_back(One(std::string("SELECT TrNo FROM CATRHDR WHERE HdrRemarks = '") +
                                   r.remarks + "'"));
        }
        // Every system voucher of the kind in the period is one of these.
        EXPECT_EQ(One("SELECT count(*) FROM CATRHDR h JOIN CATRTYPE t ON t.TrType = h.TrType "
                      "WHERE t.System_ = 1 AND h.DocType = '" +
                      std::string(c.doc_type) +
                      "' AND h.PeriodID = " + std::to_string(GLO.CURRENTPERIOD)),
                  std::to_string(c.rows.size()));
        Harness h;
        auto list = h.On(c.list);
        list.ChooseTab("?SHEET1", 2).Check([&](const WindowView& w) {
            std::vector<std::string> numbers;
            for (const auto& row : w.Rows("?LIST")) numbers.push_back(row.at(c.number_column));
            EXPECT_EQ(numbers, expected);
        });
        for (std::size_t i = 0; i < c.rows.size(); ++i) {
            const Row r = c.rows[i];
            list.ChooseRow("?LIST", static_cast<int>(i + 1)).Check([r](const WindowView& w) {
                SCOPED_TRACE(r.remarks);
                for (const char* held :
                     {"?POSTED", "?VOID", "?CHANGETRNO", "?REMARKS", "?BUTTON15"}) {
                    if (w.Has(held)) {
                        EXPECT_FALSE(w.Enabled(held)) << held;
                    }
                }
                EXPECT_TRUE(w.Enabled("?PREVIEW"));
                EXPECT_TRUE(w.Enabled("?PRINT"));
                EXPECT_EQ(w.Enabled("?APPROVE"), r.approve);
            });
            if (*r.approved_after != '\0') list.Press("?APPROVE");
            if (*r.refusal != '\0') list.Answer(cb::kButtonOk);
        }
        list.Press("?EXIT");
        ASSERT_TRUE(h.Run(c.procedure));
        std::vector<std::string> refusals;
        for (const Row& r : c.rows) {
            if (*r.refusal != '\0') refusals.push_back(r.refusal);
        }
        EXPECT_EQ(h.MessageTexts(), refusals);
        for (const Row& r : c.rows) {
            if (*r.approved_after == '\0') continue;
            EXPECT_EQ(One(std::string("SELECT a.Approved FROM CATRHDRAPPROVAL a JOIN CATRHDR h ON "
                                      "h.SiteID = a.SiteID AND h.CATRSys = a.CATRSys WHERE "
                                      "a.ApproverID = 'CLERK' AND h.HdrRemarks = '") +
                          r.remarks + "'"),
                      r.approved_after)
                << r.remarks;
        }
    }
}

TEST_F(MTCashIn, WithoutAccessTheListDoesNotOpen) {
    LogIn(0);
    h_.Outside().Answer(cb::kButtonOk);
    ASSERT_TRUE(h_.Run(MT_CashIn));
    EXPECT_EQ(h_.MessageTexts(),
              std::vector<std::string>{"You do not have access to this window."});
    EXPECT_TRUE(h_.OpenedWindows().empty() || h_.OpenedWindows().front() != "MT_CashIn");
    EXPECT_EQ(GlobalResponse, cb::bruma::RequestCancelled);
}

}  // namespace
}  // namespace cb::test
