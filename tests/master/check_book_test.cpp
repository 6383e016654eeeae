// The check book driven as a user drives it: the account text turned into a number before it
// reaches the filter, picking only the open numbers of one account, registering a number
// (refused when the check list or any account's book has it), the bank-account code check,
// the void with its reason and its exception-log row (both or neither), a run of numbers with
// MP_CreateCheck, and the rights and view mode of the list.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "common/rights.h"
#include "master/mm_check_book.h"
#include "master/mm_check_book_form.h"
#include "master/mp_create_check.h"
#include "master/ms_bank_account.h"
#include "platform/access/access.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/tables/ca_accounts.h"
#include "platform/bruma/tables/ca_checks.h"
#include "platform/db/check_book_routines.h"
#include "platform/db/suite_routines.h"
#include "platform/runtime/keycodes.h"
#include "platform/runtime/message.h"
#include "support/fixtures/query_texts.h"
#include "support/fixtures/temp_database.h"
#include "support/harness/harness.h"

namespace {

using cb::bruma::RequestCancelled;
using cb::bruma::RequestCompleted;
using cb::bruma::SelectRecord;
using cb::test::Harness;
using cb::test::WindowView;
using Texts = std::vector<std::string>;

constexpr cb::RightsMask kAccess = 0x1, kCreateCheck = 0x2, kRestrictVoid = 0x4;

class CheckBook : public ::testing::Test {
  protected:
    void SetUp() override {
        ds_SetPath(cb::access::kDataLocation, "", "");
        cb::access::Logout();
        GlobalRequest = 0;
        GlobalResponse = 0;
        CAC3.Clear();
        CCB.Clear();
        LogIn(1, kAccess | kCreateCheck);
        cb::db::RegisterSuiteRoutines([] { return GLO.CURRENTLOGIN.str(); });
        // 21 and 22 bank accounts, 23 a bank whose ledger account is blocked, 10 a cash account.
        Exec(
            "INSERT INTO GLCOA (COAID, Code, LongDesc, CurrencyID, EntityID, Blocked) VALUES "
            "(10, '1-100', 'Petty cash', 'IDR', 'E1', 0), (21, '2-100', 'Bank BCA', 'IDR', 'E1', "
            "0), "
            "(22, '2-200', 'Bank BNI', 'IDR', 'E1', 0), (23, '2-300', 'Closed bank', 'IDR', 'E1', "
            "1)");
        Exec(
            "INSERT INTO CACASHACCOUNTS (COAID, No_, CB_, Code, BankDescription, BankAccountNo) "
            "VALUES "
            "(10, 1, 1, '1-100', '', ''), (21, 2, 2, '2-100', 'Bank Central Asia', '001-22'), "
            "(22, 3, 2, '2-200', 'Bank BNI', '900-1'), (23, 4, 2, '2-300', 'Old Bank', '777')");
        Exec(
            "INSERT INTO CA_CHECKBOOK (COAID, ChkNo, RegisterDate, Status_, Remarks) VALUES "
            "(21, 'A001', '2026-01-05 08:00:00', 0, ''), (21, 'A002', '2026-01-05 08:00:00', 1, "
            "''), "
            "(21, 'A003', '2026-01-05 08:00:00', 2, 'torn'), (21, 'A004', '2026-01-05 08:00:00', "
            "0, ''), "
            "(22, 'B001', '2026-01-06 09:30:00', 0, '')");
        Exec("INSERT INTO CACHECKS (ChkNo, IO, BankCOAID) VALUES ('C900', 0, 21)");
    }
    void TearDown() override { cb::access::Logout(); }

    void LogIn(int level, cb::RightsMask mask) {
        cb::access::Logout();
        const std::string login = "CLERK" + std::to_string(++users_);
        ASSERT_TRUE(cb::access::AddUser(db_.db(), {login, "Clerk", "Last", level, 0}, "pw").ok());
        ASSERT_TRUE(cb::access::SetRights(db_.db(), "CheckBook", login, mask).ok());
        ASSERT_EQ(cb::access::Login(login, "pw"), cb::access::LoginResult::Accepted);
        GLO.CURRENTLOGIN = login;
    }
    void Exec(const std::string& sql) { ASSERT_TRUE(db_.db().Exec(sql).ok()) << sql; }
    Texts Query(const std::string& sql) { return cb::testing::QueryTexts(db_.db(), sql); }
    // The stored number through the table's buffer (either engine's timestamp reads alike):
    // "status|YYYY-MM-DD hh:mm:ss", "" when the account has no such number.
    static std::string Stored(std::int32_t coaid, const std::string& number) {
        CCB.Clear();
        CCB.COAID = coaid;
        CCB.ChkNo = number;
        if (Access::CA_CHECKBOOK.GetByKey(CA_CHECKBOOK_Record::CA_CHECKBOOK) != 0) return "";
        return std::to_string(CCB.Status_) + "|" + CCB.RegisterDate_DATE.ToIso() + " " +
               CCB.RegisterDate_TIME.ToHms();
    }
    Texts Book() {
        return Query(
            "SELECT COAID, ChkNo, Status_, Remarks FROM CA_CHECKBOOK ORDER BY COAID, ChkNo");
    }
    Texts Log() {
        return Query(
            "SELECT EventStr, Module, Menu, Submenu, UserID FROM QYEXCEPTIONLOG ORDER BY Sys");
    }
    static Texts Column(const WindowView& w, std::size_t column) {
        Texts out;
        for (const auto& row : w.Rows("?LIST"))
            out.push_back(row.size() > column ? row[column] : "");
        return out;
    }
    // The row of check number `number` in the list (first 1), 0 when not listed.
    static int RowOf(const WindowView& w, const std::string& number) {
        const Texts numbers = Column(w, 2);
        for (std::size_t i = 0; i < numbers.size(); ++i)
            if (numbers[i] == number) return static_cast<int>(i + 1);
        return 0;
    }

    cb::testing::TempDatabase db_;
    int users_ = 0;
};

TEST_F(CheckBook, AccountTextIsANumberOrNothing) {
    struct Case {
        const char* text;
        std::optional<std::int32_t> account;
    };
    const Case cases[] = {{"21", 21},
                          {" 21 ", 21},
                          {"0", 0},
                          {"-5", -5},
                          {"2147483647", 2147483647},
                          {"2147483648", std::nullopt},
                          {"", std::nullopt},
                          {"21x", std::nullopt},
                          {"21 or 1=1", std::nullopt},
                          {"1.5", std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(cb::master::CheckBookAccount(c.text), c.account);
    }
}

// Keeping the book lists every number of every account; picking only the open numbers of the
// account asked for; a text that is no number lists nothing and says why.
TEST_F(CheckBook, ListsTheWholeBookOrTheOpenNumbersOfTheAccount) {
    struct Case {
        int request;
        const char* account;
        Texts numbers;
        bool message;
    };
    const std::vector<Case> cases = {
        {0, "0", {"A001", "A002", "A003", "A004", "B001"}, false},
        {0, "22", {"A001", "A002", "A003", "A004", "B001"}, false},
        {SelectRecord, "21", {"A001", "A004"}, false},
        {SelectRecord, "22", {"B001"}, false},
        {SelectRecord, "10", {}, false},
        {SelectRecord, "21 or 1=1", {}, true},
        {0, "x", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.request) + " " + c.account);
        Harness h;
        auto list = h.On("MM_CheckBook");
        if (c.message) {
            list.Check([&c](const WindowView& w) {
                    ASSERT_TRUE(w.Box().has_value());
                    EXPECT_EQ(w.Box()->text,
                              std::string("The bank account \"") + c.account +
                                  "\" is not a number: no check numbers are listed.");
                })
                .Answer(cb::kButtonOk);
        }
        Texts shown;
        bool picking_buttons_hidden = false;
        list.Check([&](const WindowView& w) {
                shown = Column(w, 2);
                picking_buttons_hidden = !w.Visible("?CreateCheck") && !w.Visible("?Void") &&
                                         w.Visible("?SELECT") && w.Disabled("?INSERT") &&
                                         w.Disabled("?CHANGE") && w.Disabled("?DELETE");
            })
            .Press("?EXIT");
        ASSERT_TRUE(h.Run([&c] {
            GlobalRequest = c.request;
            MM_CheckBook(c.account);
        }));
        Texts sorted = shown;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, c.numbers);
        if (c.request == SelectRecord) {
            EXPECT_TRUE(picking_buttons_hidden);
        }
    }
}

// Select leaves the chosen number in CCB and answers completed.
TEST_F(CheckBook, PickingLeavesTheChosenNumberInTheBuffer) {
    Harness h;
    h.On("MM_CheckBook")
        .Check([](const WindowView& w) { ASSERT_EQ(w.Rows("?LIST").size(), 2u); })
        .ChooseRow("?LIST", 2)
        .Press("?SELECT");
    ASSERT_TRUE(h.Run([] {
        GlobalRequest = SelectRecord;
        MM_CheckBook("21");
    }));
    EXPECT_EQ(GlobalResponse, RequestCompleted);
    EXPECT_EQ(CCB.COAID, 21);
    EXPECT_EQ(CCB.ChkNo.str(), "A004");
}

// The status icons, and Void and Delete only for an open number.
TEST_F(CheckBook, ButtonsFollowTheHighlightedNumbersStatus) {
    Harness h;
    struct Seen {
        int icon;
        bool void_on;
        bool delete_on;
    };
    std::vector<Seen> seen;
    auto list = h.On("MM_CheckBook");
    list.ClickHeader("?LIST", 3);  // by number: A001, A002, A003, A004, B001
    for (int row = 1; row <= 3; ++row) {
        list.ChooseRow("?LIST", row).Check([&seen, row](const WindowView& w) {
            const auto& cells = w.Control("?LIST").rows[static_cast<std::size_t>(row - 1)].cells;
            seen.push_back({cells[0].icon, w.Enabled("?Void"), w.Enabled("?DELETE")});
        });
    }
    list.Press("?EXIT");
    ASSERT_TRUE(h.Run([] { MM_CheckBook("0"); }));
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].icon, 0);  // open
    EXPECT_TRUE(seen[0].void_on);
    EXPECT_TRUE(seen[0].delete_on);
    EXPECT_EQ(seen[1].icon, 1);  // issued
    EXPECT_FALSE(seen[1].void_on);
    EXPECT_FALSE(seen[1].delete_on);
    EXPECT_EQ(seen[2].icon, 2);  // void
    EXPECT_FALSE(seen[2].void_on);
    EXPECT_FALSE(seen[2].delete_on);
}

// A book whose first row is issued opens with Void and Delete already off.
TEST_F(CheckBook, ButtonsFollowTheFirstRowAtOnce) {
    Exec("UPDATE CA_CHECKBOOK SET Status_ = 1 WHERE Status_ = 0");
    Harness h;
    h.On("MM_CheckBook")
        .Check([](const WindowView& w) {
            ASSERT_GE(w.Selected("?LIST"), 1);
            EXPECT_FALSE(w.Enabled("?Void"));
            EXPECT_FALSE(w.Enabled("?DELETE"));
        })
        .Press("?EXIT");
    ASSERT_TRUE(h.Run([] { MM_CheckBook("0"); }));
}

// Create Check# with its right only; Void hidden from a user holding Restrict Void unless a
// supervisor.
TEST_F(CheckBook, RightsShowCreateCheckAndVoid) {
    struct Case {
        int level;
        cb::RightsMask mask;
        bool create;
        bool void_shown;
    };
    const Case cases[] = {{1, kAccess, false, true},
                          {1, kAccess | kCreateCheck, true, true},
                          {1, kAccess | kRestrictVoid, false, false},
                          {3, kAccess | kRestrictVoid, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " " + std::to_string(c.mask));
        LogIn(c.level, c.mask);
        Harness h;
        h.On("MM_CheckBook")
            .Check([&c](const WindowView& w) {
                EXPECT_EQ(w.Visible("?CreateCheck"), c.create);
                EXPECT_EQ(w.Visible("?Void"), c.void_shown);
            })
            .Press("?EXIT");
        ASSERT_TRUE(h.Run([] { MM_CheckBook("0"); }));
    }
}

// Viewing the book: every button off, Exit too; Esc still closes the window, and so does the
// close box.
TEST_F(CheckBook, ViewModeLeavesOnlyTheListAndStillCloses) {
    for (bool by_key : {true, false}) {
        SCOPED_TRACE(by_key ? "Esc" : "close box");
        Harness h;
        auto list = h.On("MM_CheckBook");
        list.Check([](const WindowView& w) {
            for (const char* c : {"?INSERT", "?CHANGE", "?DELETE", "?Void", "?CreateCheck", "?EXIT",
                                  "?SORTBUTTON", "?BUTTONLOCATORCLEAR"}) {
                EXPECT_FALSE(w.Enabled(c)) << c;
            }
            EXPECT_TRUE(w.ReadOnly("?LOCATOR"));
            EXPECT_EQ(w.Rows("?LIST").size(), 5u);
        });
        if (by_key) {
            list.Key("?LIST", cb::kEscKey);
        } else {
            list.Close();
        }
        ASSERT_TRUE(h.Run([] {
            GlobalRequest = cb::bruma::ViewRecord;
            MM_CheckBook("0");
        }));
        EXPECT_EQ(GlobalResponse, RequestCancelled);
    }
}

// The number form opened to view shows the number and writes nothing; its close box closes it
// (an Esc no control takes is the close box in the browser).
TEST_F(CheckBook, ViewedNumberFormStillCloses) {
    Harness h;
    h.On("MM_CheckBookForm")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Title(), "View Record");
            EXPECT_EQ(w.Value("?CCB:ChkNo"), "A003");
            EXPECT_EQ(w.Value("?LOC:Status"), "Void");
            EXPECT_EQ(w.Value("?CCB:Remarks"), "torn");
            EXPECT_TRUE(w.Visible("?CCB:Remarks"));
            EXPECT_EQ(w.Value("?LOC:BankInfo"), "Bank Central Asia - 001-22");
        })
        .Close();
    const Texts before = Book();
    ASSERT_TRUE(h.Run([] {
        CCB.COAID = 21;
        CCB.ChkNo = "A003";
        Access::CA_CHECKBOOK.GetByKey(CA_CHECKBOOK_Record::CA_CHECKBOOK);
        GlobalRequest = cb::bruma::ViewRecord;
        MM_CheckBookForm(0);
    }));
    EXPECT_EQ(GlobalResponse, RequestCancelled);
    EXPECT_EQ(Book(), before);
}

// A new number needs an account and a number that neither the check list nor any account's
// book holds; a free one is stored open, at the server's date.
TEST_F(CheckBook, NewNumberIsRefusedWhenTheCheckListOrAnyBookHasIt) {
    struct Case {
        const char* number;
        const char* message;  // nullptr: stored
    };
    const Case cases[] = {
        {"C900", "Cannot insert checks, checks already exist on check list."},
        {"B001",
         "Cannot insert checks, checks already exist on master check book."},  // account 22's
        {"A001", "Cannot insert checks, checks already exist on master check book."},
        {"O'BRIEN", nullptr},
        {"A005", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        Harness h;
        auto form = h.On("MM_CheckBookForm");
        form.Check([](const WindowView& w) {
                EXPECT_EQ(w.Title(), "New Check");
                EXPECT_FALSE(w.Value("?CCB:RegisterDate_DATE").empty());
                EXPECT_EQ(w.Value("?LOC:Status"), "Open");
                EXPECT_TRUE(w.Hidden("?CCB:Remarks"));
            })
            .Set("?CAC3:Code", "2-100")
            .Check([](const WindowView& w) {
                EXPECT_EQ(w.Value("?LOC:BankInfo"), "Bank Central Asia - 001-22");
            })
            .Set("?CCB:ChkNo", c.number)
            .Press("?OK");
        if (c.message != nullptr) {
            form.Check([&c](const WindowView& w) {
                    ASSERT_TRUE(w.Box().has_value());
                    EXPECT_EQ(w.Box()->text, c.message);
                    EXPECT_EQ(w.Box()->title, "Warning");
                })
                .Answer(cb::kButtonOk)
                .Check([](const WindowView& w) { EXPECT_TRUE(w.Focused("?CCB:ChkNo")); })
                .Press("?Cancel")
                .Answer(cb::kButtonYes);
        }
        const Texts before = Book();
        ASSERT_TRUE(h.Run([] {
            CCB.Clear();
            GlobalRequest = cb::bruma::InsertRecord;
            MM_CheckBookForm(0);
        }));
        if (c.message != nullptr) {
            EXPECT_EQ(Book(), before);
        } else {
            const std::string stored = Stored(21, c.number);
            EXPECT_EQ(stored.substr(0, 12), "0|" + cb::Date::Today().ToIso());
        }
    }
}

// Only a bank account whose ledger account is not blocked is taken; anything else empties
// the code and its bank information without a message.
TEST_F(CheckBook, AccountCodeMustNameAnUnblockedBankAccount) {
    struct Case {
        const char* code;
        bool taken;
    };
    const Case cases[] = {{"2-200", true}, {"1-100", false}, {"2-300", false}, {"9-999", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Harness h;
        h.On("MM_CheckBookForm")
            .Set("?CAC3:Code", c.code)
            .Check([&c](const WindowView& w) {
                EXPECT_FALSE(w.Box().has_value());
                if (c.taken) {
                    EXPECT_EQ(w.Value("?CAC3:Code"), c.code);
                    EXPECT_EQ(w.Value("?LOC:BankInfo"), "Bank BNI - 900-1");
                } else {
                    EXPECT_EQ(w.Value("?CAC3:Code"), "");
                    EXPECT_EQ(w.Value("?LOC:BankInfo"), "");
                    EXPECT_TRUE(w.Focused("?CAC3:Code"));
                }
            })
            .Set("?CAC3:Code", "2-200")  // a row with an account: Cancel asks
            .Press("?Cancel")
            .Answer(cb::kButtonYes);
        ASSERT_TRUE(h.Run([] {
            CCB.Clear();
            GlobalRequest = cb::bruma::InsertRecord;
            MM_CheckBookForm(0);
        }));
    }
}

// The Void button of the list: a reason is required; the void and its log row are stored
// together; the number then shows as void.
TEST_F(CheckBook, VoidStoresTheReasonAndItsLogRowTogether) {
    Harness h;
    auto list = h.On("MM_CheckBook");
    list.ClickHeader("?LIST", 3).ChooseRow("?LIST", 4).Press("?Void");  // A004
    h.On("MM_CheckBookForm")
        .Check([](const WindowView& w) {
            EXPECT_TRUE(w.Hidden("?FieldsGroup"));
            EXPECT_TRUE(w.Visible("?CCB:Remarks"));
            EXPECT_TRUE(w.Visible("?VoidText1"));
        })
        .Press("?OK")
        .Check([](const WindowView& w) {
            ASSERT_TRUE(w.Box().has_value());
            EXPECT_EQ(w.Box()->text, "Reason to void must be specified.");
        })
        .Answer(cb::kButtonOk)
        .Set("?CCB:Remarks", "printed crooked")
        .Press("?OK");
    list.Check([](const WindowView& w) {
            const int row = RowOf(w, "A004");
            ASSERT_NE(row, 0);
            EXPECT_EQ(w.Control("?LIST").rows[static_cast<std::size_t>(row - 1)].cells[0].icon, 2);
        })
        .Press("?EXIT");
    ASSERT_TRUE(h.Run([] { MM_CheckBook("0"); }));
    EXPECT_EQ(Query("SELECT Status_, Remarks FROM CA_CHECKBOOK WHERE ChkNo = 'A004'"),
              Texts{"2|printed crooked"});
    EXPECT_EQ(Log(), Texts{"User: " + GLO.CURRENTLOGIN.str() +
                           " void check No: A004, on Check Book master|CA|Master|"
                           "Check Book|" +
                           GLO.CURRENTLOGIN.str()});
}

// A void the database refuses writes nothing: a number issued meanwhile by another user, or
// a log row that cannot be written (the void is undone with it).
TEST_F(CheckBook, RefusedVoidChangesNothing) {
    struct Case {
        const char* name;
        const char* number;
        const char* meanwhile;
        const char* message;  // the box's text, "" when the driver's message is shown
        const char* status;   // the number's status afterwards
    };
    const Case cases[] = {
        {"issued meanwhile", "A001", "UPDATE CA_CHECKBOOK SET Status_ = 1 WHERE ChkNo = 'A001'",
         "Cannot void issued check, please cancel.", "1"},
        {"log not writable", "A004", "DROP TABLE QYEXCEPTIONLOG", "", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string meanwhile = c.meanwhile;
        Harness h;
        h.On("MM_CheckBookForm")
            .Set("?CCB:Remarks", "lost")
            .Check([this, meanwhile](const WindowView&) { Exec(meanwhile); })
            .Press("?OK")
            .Check([&c](const WindowView& w) {
                ASSERT_TRUE(w.Box().has_value());
                if (*c.message != 0) {
                    EXPECT_EQ(w.Box()->text, c.message);
                }
            })
            .Answer(cb::kButtonOk)
            .Press("?Cancel")
            .Answer(cb::kButtonYes);
        const Texts before = Query("SELECT COAID, ChkNo, Remarks FROM CA_CHECKBOOK ORDER BY ChkNo");
        ASSERT_TRUE(h.Run([&c] {
            CCB.COAID = 21;
            CCB.ChkNo = c.number;
            Access::CA_CHECKBOOK.GetByKey(CA_CHECKBOOK_Record::CA_CHECKBOOK);
            GlobalRequest = cb::bruma::ChangeRecord;
            MM_CheckBookForm(1);
        }));
        EXPECT_NE(GlobalResponse, RequestCompleted);
        EXPECT_EQ(Query("SELECT COAID, ChkNo, Remarks FROM CA_CHECKBOOK ORDER BY ChkNo"), before);
        EXPECT_EQ(
            Query(std::string("SELECT Status_ FROM CA_CHECKBOOK WHERE ChkNo = '") + c.number + "'"),
            Texts{c.status});
        if (*c.message != 0) {
            EXPECT_EQ(Log(), Texts{});
        }
    }
}

}  // namespace

namespace {

// The run window's refusals, each selecting its field without a message, in the window's
// order; the boundary pairs side by side (end 1000 needs a counter length of 4; an end equal
// to the start passes).
TEST_F(CheckBook, RunWindowRefusesAnIncompleteRun) {
    struct Case {
        const char* code;
        const char* prefix;
        const char* first;
        const char* last;
        const char* length;
        const char* refused_at;  // nullptr: the run is registered
    };
    const Case cases[] = {
        {"", "Q", "1", "2", "1", "?CAC3:Code"},
        {"1-100", "Q", "1", "2", "1", "?CAC3:Code"},  // a cash account is no bank
        {"2-200", "", "1", "2", "1", "?LOC:Prefix"},
        {"2-200", "Q", "0", "2", "1", "?LOC:StartNo"},
        {"2-200", "Q", "5", "4", "1", "?LOC:EndNo"},
        {"2-200", "Q", "998", "1000", "3", "?LOC:CounterLength"},
        {"2-200", "Q", "998", "1000", "4", nullptr},
        {"2-200", "R", "7", "7", "1", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.prefix) + c.first + "-" + c.last + "/" + c.length);
        const Texts before = Book();
        Harness h;
        auto run = h.On("MP_CreateCheck");
        run.Check([](const WindowView& w) { EXPECT_FALSE(w.Value("?LOC:RegisterDate").empty()); });
        if (*c.code != 0) run.Set("?CAC3:Code", c.code);
        run.Set("?LOC:Prefix", c.prefix)
            .Set("?LOC:StartNo", c.first)
            .Set("?LOC:EndNo", c.last)
            .Set("?LOC:CounterLength", c.length)
            .Set("?LOC:RegisterDate", "02-03-2026")
            .Set("?LOC:RegisterTime", "10:15")
            .Press("?OK");
        if (c.refused_at != nullptr) {
            run.Check([&c](const WindowView& w) {
                   EXPECT_FALSE(w.Box().has_value());
                   EXPECT_TRUE(w.Focused(c.refused_at));
               })
                .Press("?Cancel");
        } else {
            run.Check([](const WindowView& w) {
                   ASSERT_TRUE(w.Box().has_value());
                   EXPECT_EQ(w.Box()->text, "Create Check Success.");
                   EXPECT_EQ(w.Box()->title, "Create Check");
               })
                .Answer(cb::kButtonOk);
        }
        ASSERT_TRUE(h.Run([] { MP_CreateCheck(); }));
        if (c.refused_at != nullptr) {
            EXPECT_EQ(Book(), before);
        } else {
            const int first = std::stoi(c.first), last = std::stoi(c.last);
            for (int n = first - 1; n <= last + 1; ++n) {
                const std::string number =
                    cb::db::CheckBookNumber(c.prefix, n, std::stoi(c.length));
                EXPECT_EQ(Stored(22, number), n < first || n > last ? "" : "0|2026-03-02 10:15:00")
                    << number;
            }
            EXPECT_EQ(Book().size(), before.size() + static_cast<std::size_t>(last - first + 1));
        }
    }
}

// A run that would register a number some account's book or the check list already has
// writes none of its numbers; the window stays open with the driver's message.
TEST_F(CheckBook, RunOverAnExistingNumberWritesNothing) {
    struct Case {
        const char* prefix;
        const char* first;
        const char* last;
        const char* taken;
    };
    const Case cases[] = {{"A", "3", "6", "A003"}, {"C", "899", "901", "C900"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.taken);
        const Texts before = Book();
        Harness h;
        h.On("MP_CreateCheck")
            .Set("?CAC3:Code", "2-200")
            .Set("?LOC:Prefix", c.prefix)
            .Set("?LOC:StartNo", c.first)
            .Set("?LOC:EndNo", c.last)
            .Set("?LOC:CounterLength", "3")
            .Press("?OK")
            .Check([&c](const WindowView& w) {
                ASSERT_TRUE(w.Box().has_value());
                EXPECT_EQ(w.Box()->title, "File Error");
                EXPECT_NE(w.Box()->text.find(c.taken), std::string::npos) << w.Box()->text;
            })
            .Answer(cb::kButtonOk)
            .Check([](const WindowView& w) { EXPECT_EQ(w.Value("?CAC3:Code"), "2-200"); })
            .Press("?Cancel");
        ASSERT_TRUE(h.Run([] { MP_CreateCheck(); }));
        EXPECT_EQ(Book(), before);
    }
}

// From the bank-account window: its Check Book button opens the book for the highlighted
// account, whose Create Check# button registers a run that the list then shows.
TEST_F(CheckBook, BankAccountWindowOpensTheBookAndARunShowsInIt) {
    Harness h;
    h.On("MS_BankAccount").ChooseRow("?LIST", 2).Press("?CheckBook").Press("?EXIT");
    auto book = h.On("MM_CheckBook");
    book.Check([](const WindowView& w) { EXPECT_EQ(w.Rows("?LIST").size(), 5u); })
        .Press("?CreateCheck");
    h.On("MP_CreateCheck")
        .Set("?CAC3:Code", "2-100")
        .Set("?LOC:Prefix", "Z")
        .Set("?LOC:StartNo", "1")
        .Set("?LOC:EndNo", "2")
        .Set("?LOC:CounterLength", "2")
        .Press("?OK")
        .Answer(cb::kButtonOk);
    book.Check([](const WindowView& w) {
            EXPECT_EQ(w.Rows("?LIST").size(), 7u);
            EXPECT_NE(RowOf(w, "Z01"), 0);
            EXPECT_NE(RowOf(w, "Z02"), 0);
        })
        .Press("?EXIT");
    ASSERT_TRUE(h.Run([] { MS_BankAccount(); }));
}

}  // namespace

namespace {

// The menu's entry: the account chosen first opens its book; a cancelled choice opens none.
TEST_F(CheckBook, MenuEntryOpensTheBookOfTheChosenAccount) {
    {
        Harness h;
        h.On("MS_BankAccountSelect")
            .Check([](const WindowView& w) {
                EXPECT_EQ(w.Rows("?LIST").size(), 2u);
            })  // unblocked banks
            .DoubleClick("?LIST", 1);
        h.On("MM_CheckBook")
            .Check([](const WindowView& w) {
                EXPECT_EQ(w.Rows("?LIST").size(), 5u);
                EXPECT_TRUE(w.Visible("?CreateCheck"));
                EXPECT_FALSE(w.Visible("?SELECT"));
            })
            .Press("?EXIT");
        ASSERT_TRUE(h.Run([] { MM_CheckBookOfChosenAccount(); }));
    }
    Harness h;
    h.On("MS_BankAccountSelect").Press("?EXIT");
    ASSERT_TRUE(h.Run([] { MM_CheckBookOfChosenAccount(); }));
    EXPECT_EQ(h.OpenedWindows().size(), 1u);  // the pick list alone
}

}  // namespace

namespace {

// The form's lookup button: the picked bank account's code and bank information are shown and
// the new number is stored for that account.
TEST_F(CheckBook, LookupButtonPicksTheNumbersAccount) {
    Harness h;
    auto form = h.On("MM_CheckBookForm");
    form.Press("?LookupAccount");
    h.On("MS_BankAccountSelect").DoubleClick("?LIST", 2);
    form.Check([](const WindowView& w) {
            EXPECT_EQ(w.Value("?CAC3:Code"), "2-200");
            EXPECT_EQ(w.Value("?LOC:BankInfo"), "Bank BNI - 900-1");
        })
        .Set("?CCB:ChkNo", "B002")
        .Press("?OK");
    ASSERT_TRUE(h.Run([] {
        CCB.Clear();
        GlobalRequest = cb::bruma::InsertRecord;
        MM_CheckBookForm(0);
    }));
    EXPECT_EQ(GlobalResponse, RequestCompleted);
    EXPECT_EQ(Stored(22, "B002").substr(0, 2), "0|");
}

}  // namespace
