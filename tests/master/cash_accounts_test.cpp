// The cash-account windows driven as a user drives them: the account code's fixed-currency
// rule by kind, the tabs each kind shows, the OK checks of a bank, a bank loan's credit limit
// and due date with the exception-log row of a stored change, the key that never moves from
// under the rows naming it, the collateral numbering and the bank-account list.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "master/ms_bank_account.h"
#include "master/ms_cash_account.h"
#include "master/ms_cash_account_form.h"
#include "master/ms_change_date_cl.h"
#include "master/ms_loan_collateral_form.h"
#include "master/ms_loan_history.h"
#include "platform/access/access.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/tables/ca_accounts.h"
#include "platform/db/suite_routines.h"
#include "platform/runtime/keycodes.h"
#include "platform/runtime/message.h"
#include "platform/runtime/process.h"
#include "platform/runtime/thread.h"
#include "support/fixtures/temp_database.h"
#include "support/harness/harness.h"

namespace {

// A cell's text without the blanks a right-aligned picture pads it with.
std::string TrimmedCell(std::string s) {
    s.erase(0, s.find_first_not_of(' '));
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

using cb::bruma::RequestCancelled;
using cb::bruma::RequestCompleted;
using cb::test::Harness;
using cb::test::WindowView;
using Texts = std::vector<std::string>;

constexpr const char* kFixedCcy = "Access denied !|Fixed Currency is ticked off.";

class CashAccounts : public ::testing::Test {
  protected:
    void SetUp() override {
        ds_SetPath(cb::access::kDataLocation, "", "");
        cb::access::Logout();
        GlobalRequest = 0;
        GlobalResponse = 0;
        CAC3.Clear();
        ASSERT_TRUE(
            cb::access::AddUser(db_.db(), {"CLERK", "Clerk", "Last", 1, 0}, "pw-CLERK").ok());
        ASSERT_TRUE(cb::access::SetRights(db_.db(), "TCACashAccount", "CLERK", 0x1F).ok());
        ASSERT_TRUE(cb::access::SetRights(db_.db(), "MS_CashAccountForm", "CLERK", 0x07).ok());
        ASSERT_EQ(cb::access::Login("CLERK", "pw-CLERK"), cb::access::LoginResult::Accepted);
        GLO.CURRENTLOGIN = "CLERK";
        cb::db::RegisterSuiteRoutines([] { return GLO.CURRENTLOGIN.str(); });
        Exec(
            "INSERT INTO QYCONFIG (ConfigKey, ConfigType, Scope, Value) VALUES "
            "('UsePF_and_InvSch', 'G', 'G', '1')");
        // Ledger accounts: fixed, floating, blocked, not a cash account; 20 and 21 are stored.
        Exec(
            "INSERT INTO GLCOA (COAID, Code, LongDesc, CurrencyID, EntityID, Blocked, FixedCcy, "
            "SystemAcc_) VALUES "
            "(10, '1-110', 'Fixed IDR', 'IDR', 'E1', 0, 1, 6), (11, '1-111', 'Floating', 'USD', "
            "'E1', 0, 0, 6), "
            "(12, '1-112', 'Blocked', 'IDR', 'E1', 1, 1, 6), (13, '1-113', 'Ordinary', 'IDR', "
            "'E1', 0, 1, 0), "
            "(14, '1-114', 'Other fixed', 'IDR', 'E2', 0, 1, 6), "
            "(20, '2-100', 'Loan BNI', 'IDR', 'E1', 0, 1, 6), (21, '2-200', 'Bank BCA', 'IDR', "
            "'E2', 0, 1, 6)");
        Exec(
            "INSERT INTO CABANKS (BankID, Description) VALUES ('BCA', 'Bank Central Asia'), "
            "('BNI', 'Bank BNI')");
        Exec(
            "INSERT INTO CACASHACCOUNTS (COAID, No_, CB_, Code, CreditLimit, CLRemain, LoanType, "
            "LoanStartDate, "
            "LoanDueDate, PrintGroup, BankDescription, BankID, BankAccountNo) VALUES "
            "(20, 1, 5, '2-100', 1000, 600, 2, '2026-01-01', '2026-12-31', 'LOAN', '', '', ''), "
            "(21, 2, 2, '2-200', 0, 0, 0, NULL, NULL, 'BANK', 'Bank Central Asia', 'BCA', '001')");
        Exec(
            "INSERT INTO QYPROJECTS (ProjectID, Description, ThirdPartyFinancing, ProposedAmount, "
            "BankLoanAccount, "
            "BankDisbDocNo, LoanStartDate) VALUES ('P1', 'Plant', 1, 400, 20, 'BD001', "
            "'2026-02-01')");
    }
    void TearDown() override { cb::access::Logout(); }

    void Exec(const std::string& sql) { ASSERT_TRUE(db_.db().Exec(sql).ok()) << sql; }
    Texts Query(const std::string& sql) {
        cb::db::Rows rows;
        EXPECT_TRUE(db_.db().Query(sql, {}, rows).ok()) << sql;
        Texts out;
        for (const auto& r : rows.rows) {
            std::string line;
            for (const auto& v : r) {
                if (!line.empty()) line += "|";
                if (const auto* s = std::get_if<std::string>(&v)) line += *s;
                if (const auto* i = std::get_if<std::int64_t>(&v)) line += std::to_string(*i);
                if (const auto* d = std::get_if<double>(&v)) line += std::to_string(*d);
            }
            out.push_back(line);
        }
        return out;
    }
    static void OpenForm(int request, std::int32_t coaid = 0) {
        CAC3.Clear();
        if (coaid != 0) {
            CAC3.COAID = coaid;
            Access::CACASHACCOUNTS.GetByKey(CACASHACCOUNTS_Record::KEY1);
        }
        GlobalRequest = request;
        MS_CashAccountForm();
    }

    cb::testing::TempDatabase db_;
    Harness h_;
};

// A fixed-currency account suits every kind but Checks (refused silently); a floating one
// only Checks and Advance, the others refusing it with the message.
TEST_F(CashAccounts, AccountCodeFollowsTheFixedCurrencyRuleOfItsKind) {
    struct Case {
        const char* kind;
        const char* code;
        bool accepted;
        bool message;
    };
    const Case cases[] = {
        {"1", "1-110", true, false},  {"2", "1-110", true, false},  {"3", "1-110", false, false},
        {"4", "1-110", true, false},  {"5", "1-110", true, false},  {"1", "1-111", false, true},
        {"2", "1-111", false, true},  {"3", "1-111", true, false},  {"4", "1-111", true, false},
        {"5", "1-111", false, true},  {"1", "1-112", false, false}, {"1", "1-113", false, false},
        {"1", "9-999", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("kind ") + c.kind + " code " + c.code);
        Harness h;
        auto form = h.On("MS_CashAccountForm");
        form.ChooseRow("?CAC3:CB_", std::stoi(c.kind)).Set("?CAC3:Code", c.code);
        if (c.message) {
            form.Check([](const WindowView& w) {
                    ASSERT_TRUE(w.Box().has_value());
                    EXPECT_EQ(w.Box()->text, kFixedCcy);
                    EXPECT_EQ(w.Box()->title, "Warning");
                })
                .Answer(cb::kButtonOk);
        }
        form.Check([&c](const WindowView& w) {
                if (c.accepted) {
                    EXPECT_EQ(w.Value("?CAC3:Code"), c.code);
                    EXPECT_NE(w.Value("?CAC3:COAID"), "0");
                    EXPECT_FALSE(w.Value("?GLC7:LongDesc").empty());
                } else {
                    EXPECT_EQ(w.Value("?CAC3:Code"), "");
                    EXPECT_EQ(w.Value("?GLC7:LongDesc"), "");
                    EXPECT_TRUE(w.Focused("?CAC3:Code"));
                }
            })
            .Press("?Cancel");
        // Cancel asks only when the row was changed.
        if (c.accepted || c.kind != std::string("1")) form.Answer(cb::kButtonYes);
        ASSERT_TRUE(h.Run([] { OpenForm(cb::bruma::InsertRecord); }));
        EXPECT_EQ(GlobalResponse, RequestCancelled);
    }
    EXPECT_EQ(Query("SELECT count(*) FROM CACASHACCOUNTS"), Texts{"2"});
}

// Which tabs each kind shows once its account is valid; an escrow bank shows the loan type
// alone, and going back to Deactivated hides it and clears the loan type.
TEST_F(CashAccounts, KindShowsItsTabs) {
    struct Case {
        const char* kind;
        bool bank_info, loan, collateral, bank_drop, financing;
    };
    const Case cases[] = {{"1", false, false, false, false, false},
                          {"2", true, false, false, true, true},
                          {"3", false, false, false, false, false},
                          {"4", false, false, false, false, false},
                          {"5", false, true, true, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("kind ") + c.kind);
        Harness h;
        h.On("MS_CashAccountForm")
            .Check([](const WindowView& w) {
                EXPECT_EQ(w.Title(), "New Cash/Bank Account");
                EXPECT_TRUE(w.Hidden("?Tab:2"));  // a kind chosen before a code changes nothing
                EXPECT_FALSE(w.Visible("?History"));
            })
            .ChooseRow("?CAC3:CB_", std::stoi(c.kind))
            .Check([](const WindowView& w) { EXPECT_TRUE(w.Hidden("?Tab:2")); })
            .Set("?CAC3:Code", c.kind == std::string("3") ? "1-111" : "1-110")
            .Check([&c](const WindowView& w) {
                EXPECT_EQ(!w.Hidden("?Tab:2"), c.bank_info);
                EXPECT_EQ(!w.Hidden("?Tab:3"), c.loan);
                EXPECT_EQ(!w.Hidden("?Tab:4"), c.collateral);
                EXPECT_EQ(!w.Hidden("?BankDrop"), c.bank_drop);
                EXPECT_EQ(!w.Hidden("?CAC3:ProjectFinancing"), c.financing);
                if (c.loan) {
                    EXPECT_EQ(w.Value("?CAC3:LoanType"), "2");
                    EXPECT_TRUE(
                        w.Disabled("?LIST7"));  // no collateral before the account is stored
                }
            })
            .Press("?Cancel")
            .Answer(cb::kButtonYes);
        ASSERT_TRUE(h.Run([] { OpenForm(cb::bruma::InsertRecord); }));
    }
    Harness escrow;  // the tables' harnesses took the fixture's display away
    escrow.On("MS_CashAccountForm")
        .ChooseRow("?CAC3:CB_", 2)
        .Set("?CAC3:Code", "1-110")
        .ChooseRow("?CAC3:ProjectFinancing", 2)
        .Check([](const WindowView& w) {
            EXPECT_FALSE(w.Hidden("?Tab:3"));
            EXPECT_TRUE(w.Hidden("?Tab:4"));
            EXPECT_FALSE(w.Visible("?CAC3:CreditLimit"));
            EXPECT_EQ(w.Value("?CAC3:LoanType"), "2");
        })
        .ChooseRow("?CAC3:ProjectFinancing", 1)
        .Check([](const WindowView& w) {
            EXPECT_TRUE(w.Hidden("?Tab:3"));
            EXPECT_EQ(w.Value("?CAC3:LoanType"), "0");
        })
        .Press("?Cancel")
        .Answer(cb::kButtonYes);
    ASSERT_TRUE(escrow.Run([] { OpenForm(cb::bruma::InsertRecord); }));
}

// A bank needs its name, its bank and its account number, in that order.
TEST_F(CashAccounts, BankOkChecks) {
    struct Case {
        const char* name;
        int bank_row;  // 0 none
        const char* account_no;
        const char* message;  // "" none
        const char* focus;
    };
    const Case cases[] = {
        {"", 1, "001", "", "?CAC3:BankDescription"},
        {"My bank", 0, "001", "Please choose a bank.", "?BankDrop"},
        {"My bank", 1, "", "Please insert bank account no.", "?CAC3:BankAccountNo"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.focus);
        Harness h;
        auto form = h.On("MS_CashAccountForm");
        form.ChooseRow("?CAC3:CB_", 2).Set("?CAC3:Code", "1-110");
        if (c.bank_row != 0) form.ChooseRow("?BankDrop", c.bank_row);
        form.ChooseTab("?CurrentTab", 2).Set("?CAC3:BankDescription", c.name);
        form.Set("?CAC3:BankAccountNo", c.account_no).Press("?OK");
        if (*c.message != 0) {
            form.Check([&c](const WindowView& w) {
                    ASSERT_TRUE(w.Box().has_value());
                    EXPECT_EQ(w.Box()->text, c.message);
                })
                .Answer(cb::kButtonOk);
        }
        form.Check([&c](const WindowView& w) { EXPECT_TRUE(w.Focused(c.focus)); })
            .Press("?Cancel")
            .Answer(cb::kButtonYes);
        ASSERT_TRUE(h.Run([] { OpenForm(cb::bruma::InsertRecord); }));
    }
    EXPECT_EQ(Query("SELECT count(*) FROM CACASHACCOUNTS"), Texts{"2"});
}

// A kind changed from Banks to Cash saves none of the eight bank texts; the bank chosen stays.
TEST_F(CashAccounts, OtherKindsKeepNoBankTextsButTheirBank) {
    h_.On("MS_CashAccountForm")
        .ChooseRow("?CAC3:CB_", 2)
        .Set("?CAC3:Code", "1-110")
        .ChooseRow("?BankDrop", 1)
        .ChooseTab("?CurrentTab", 2)
        .Set("?CAC3:BankDescription", "My bank")
        .Set("?CAC3:BankAddress", "Jl. Sudirman 1\nJakarta")
        .Set("?CAC3:BankPhoneNo", "021-1")
        .Set("?CAC3:BankFaxNo", "021-2")
        .Set("?CAC3:BankContact", "Ani")
        .Set("?CAC3:BankAccountNo", "777")
        .Set("?CAC3:BankAccountType", "Giro")
        .Set("?CAC3:BankAccountHolder", "PT Maju")
        .ChooseTab("?CurrentTab", 1)
        .ChooseRow("?CAC3:CB_", 1)
        .Press("?OK");
    ASSERT_TRUE(h_.Run([] { OpenForm(cb::bruma::InsertRecord); }));
    EXPECT_EQ(GlobalResponse, RequestCompleted);
    EXPECT_EQ(Query("SELECT CB_, BankDescription, BankAddress, BankPhoneNo, BankFaxNo, "
                    "BankContact, BankAccountNo, "
                    "BankAccountType, BankAccountHolder, coalesce(BankID, '') FROM CACASHACCOUNTS "
                    "WHERE COAID = 10"),
              Texts{"1|||||||||BCA"});
}

// A bank's address takes several lines and is stored as typed.
TEST_F(CashAccounts, BankAddressTakesSeveralLines) {
    h_.On("MS_CashAccountForm")
        .ChooseRow("?CAC3:CB_", 2)
        .Set("?CAC3:Code", "1-110")
        .ChooseRow("?BankDrop", 2)
        .ChooseTab("?CurrentTab", 2)
        .Set("?CAC3:BankDescription", "My bank")
        .Set("?CAC3:BankAddress", "Jl. Sudirman 1\nJakarta 10220")
        .Set("?CAC3:BankAccountNo", "777")
        .Press("?OK");
    ASSERT_TRUE(h_.Run([] { OpenForm(cb::bruma::InsertRecord); }));
    EXPECT_EQ(GlobalResponse, RequestCompleted);
    EXPECT_EQ(Query("SELECT BankAddress, BankID FROM CACASHACCOUNTS WHERE COAID = 10"),
              Texts{"Jl. Sudirman 1\nJakarta 10220|BNI"});
}

// A new bank loan needs a limit and both dates; its remainder comes from the database.
TEST_F(CashAccounts, NewBankLoanNeedsLimitAndDates) {
    h_.On("MS_CashAccountForm")
        .ChooseRow("?CAC3:CB_", 5)
        .Set("?CAC3:Code", "1-110")
        .Press("?OK")
        .Check([](const WindowView& w) {
            EXPECT_FALSE(w.Box().has_value());
            EXPECT_TRUE(w.Focused("?CAC3:CreditLimit"));
        })
        .ChooseTab("?CurrentTab", 3)
        .Set("?CAC3:CreditLimit", "2500.75")
        .Check([](const WindowView& w) { EXPECT_EQ(w.Value("?CAC3:CLRemain"), "2,500.75"); })
        .Press("?OK")
        .Check([](const WindowView& w) { EXPECT_TRUE(w.Focused("?CAC3:LoanStartDate")); })
        .Set("?CAC3:LoanStartDate", "01-03-2026")
        .Press("?OK")
        .Check([](const WindowView& w) { EXPECT_TRUE(w.Focused("?CAC3:LoanDueDate")); })
        .Set("?CAC3:LoanDueDate", "01-03-2026")
        .Press("?OK");
    ASSERT_TRUE(h_.Run([] { OpenForm(cb::bruma::InsertRecord); }));
    EXPECT_EQ(GlobalResponse, RequestCompleted);
    EXPECT_EQ(Query("SELECT CB_, LoanType, LoanStartDate, LoanDueDate FROM CACASHACCOUNTS WHERE "
                    "COAID = 10"),
              Texts{"5|2|2026-03-01|2026-03-01"});
}

// The credit limit never falls below the applied credit (400 of project P1); a confirmed
// change writes one exception-log row naming both changes, a cancelled form writes none.
TEST_F(CashAccounts, CreditLimitChangeIsLoggedOnlyWhenStored) {
    for (const bool confirm : {false, true}) {
        SCOPED_TRACE(confirm ? "confirmed" : "cancelled");
        Harness h;
        auto form = h.On("MS_CashAccountForm");
        form.Check([](const WindowView& w) {
                EXPECT_TRUE(w.Disabled("?CAC3:CreditLimit"));
                EXPECT_FALSE(w.Hidden("?Tab:4"));
            })
            .ChooseTab("?CurrentTab", 3)
            .Press("?ChangeDateCL");
        h.On("MS_ChangeDateCL")
            .Check([](const WindowView& w) {
                EXPECT_EQ(w.Value("?LOC:CLApplied"), "400.0000");
                EXPECT_EQ(w.Value("?LOC:Ccy:1"), "IDR");
            })
            .Set("?LOC:CreditLimit", "399.99")
            .Check([](const WindowView& w) {
                ASSERT_TRUE(w.Box().has_value());
                EXPECT_EQ(
                    w.Box()->text,
                    "New Credit Limit must be greater than or equal with Credit Limit Applied.");
            })
            .Answer(cb::kButtonOk)
            .Check([](const WindowView& w) { EXPECT_EQ(w.Value("?LOC:CreditLimit"), "1,000.00"); })
            .Set("?LOC:CreditLimit", "400")
            .Check([](const WindowView& w) { EXPECT_EQ(w.Value("?LOC:CLRemain"), "0.00"); })
            .Set("?LOC:CreditLimit", "1500.5")
            .Set("?LOC:LoanDueDate", "01-01-2026")
            .Check([](const WindowView& w) {
                ASSERT_TRUE(w.Box().has_value());
                EXPECT_EQ(w.Box()->text, "Loan Due Date must be greater than Loan Start Date.");
            })
            .Answer(cb::kButtonOk)
            .Set("?LOC:LoanDueDate", "30-06-2027")
            .Press("?OK");
        form.Check([](const WindowView& w) { EXPECT_EQ(w.Value("?CAC3:CLRemain"), "1,100.50"); });
        if (confirm) {
            form.Press("?OK");
        } else {
            form.Press("?Cancel").Answer(cb::kButtonYes);
        }
        ASSERT_TRUE(h.Run([] { OpenForm(cb::bruma::ChangeRecord, 20); }));
        if (confirm) {
            EXPECT_EQ(Query("SELECT CreditLimit, CLRemain, LoanDueDate FROM CACASHACCOUNTS WHERE "
                            "COAID = 20"),
                      Texts{"1500.500000|1100.500000|2027-06-30"});
            EXPECT_EQ(
                Query("SELECT EventStr FROM QYEXCEPTIONLOG"),
                Texts{
                    "User CLERK changes Cash Accounts (Code = 2-100) CreditLimit : 1000 to 1500.5; "
                    "LoanDueDate : 31-12-2026 to 30-06-2027"});
        } else {
            EXPECT_EQ(Query("SELECT count(*) FROM QYEXCEPTIONLOG"), Texts{"0"});
            EXPECT_EQ(Query("SELECT CreditLimit FROM CACASHACCOUNTS WHERE COAID = 20"),
                      Texts{"1000"});
        }
    }
}

// The log row and the account's change are one write: storage that refuses either leaves
// neither (the form stays open with the database's message), and a completed OK leaves both.
TEST_F(CashAccounts, ExceptionLogRowStandsOrFallsWithTheAccountsWrite) {
    struct Case {
        const char* what;
        const char* trigger;  // SQLite form; nullptr: storage takes everything
        const char* refusal;  // the message the box shows
    };
    const Case cases[] = {
        {"the account's write refused",
         "CREATE TRIGGER refuse_it BEFORE UPDATE ON CACASHACCOUNTS BEGIN SELECT RAISE(ABORT, "
         "'account locked'); END",
         "account locked"},
        {"the log row refused",
         "CREATE TRIGGER refuse_it BEFORE INSERT ON QYEXCEPTIONLOG BEGIN SELECT RAISE(ABORT, 'log "
         "is full'); END",
         "log is full"},
        {"completed", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.trigger != nullptr) {
            ASSERT_TRUE(cb::testing::RunTriggerSql(db_.db(), c.trigger).ok());
        }
        Harness h;
        auto form = h.On("MS_CashAccountForm");
        form.ChooseTab("?CurrentTab", 3).Press("?ChangeDateCL");
        h.On("MS_ChangeDateCL").Set("?LOC:CreditLimit", "2000").Press("?OK");
        form.Press("?OK");
        if (c.refusal != nullptr) {
            const std::string refusal = c.refusal;
            form.Check([refusal](const WindowView& w) {
                    ASSERT_TRUE(w.Box().has_value());
                    EXPECT_NE(w.Box()->text.find(refusal), std::string::npos) << w.Box()->text;
                })
                .Answer(cb::kButtonOk)
                .Press("?Cancel")
                .Answer(cb::kButtonYes);
        }
        ASSERT_TRUE(h.Run([] { OpenForm(cb::bruma::ChangeRecord, 20); }));
        if (c.refusal != nullptr) {
            EXPECT_EQ(Query("SELECT CreditLimit FROM CACASHACCOUNTS WHERE COAID = 20"),
                      Texts{"1000"});
            EXPECT_EQ(Query("SELECT count(*) FROM QYEXCEPTIONLOG"), Texts{"0"});
            ASSERT_TRUE(cb::testing::RunTriggerSql(db_.db(), "DROP TRIGGER refuse_it").ok());
        } else {
            EXPECT_EQ(Query("SELECT CreditLimit FROM CACASHACCOUNTS WHERE COAID = 20"),
                      Texts{"2000"});
            EXPECT_EQ(
                Query("SELECT EventStr FROM QYEXCEPTIONLOG"),
                Texts{
                    "User CLERK changes Cash Accounts (Code = 2-100) CreditLimit : 1000 to 2000"});
        }
    }
}

// The dialog on its own, over account 20 (limit 1000, applied 400, start 01-01-2026, due
// 31-12-2026): each boundary pair of its two checks side by side.
TEST_F(CashAccounts, ChangeDialogChecksTheLimitAndTheDueDateAtTheirBoundaries) {
    struct Case {
        const char* field;
        const char* typed;
        const char* refusal;  // nullptr: accepted
        const char* shown;    // the field afterwards
        const char* remain;   // the remaining limit afterwards
    };
    const Case cases[] = {
        {"?LOC:CreditLimit", "400", nullptr, "400.00", "0.00"},
        {"?LOC:CreditLimit", "399.99",
         "New Credit Limit must be greater than or equal with Credit Limit Applied.", "1,000.00",
         "600.00"},
        {"?LOC:LoanDueDate", "02-01-2026", nullptr, "02-01-2026", "600.00"},
        {"?LOC:LoanDueDate", "01-01-2026", "Loan Due Date must be greater than Loan Start Date.",
         "31-12-2026", "600.00"},
        {"?LOC:LoanDueDate", "31-12-2025", "Loan Due Date must be greater than Loan Start Date.",
         "31-12-2026", "600.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.typed);
        Harness h;
        auto dialog = h.On("MS_ChangeDateCL");
        dialog.Set(c.field, c.typed);
        if (c.refusal != nullptr) {
            const std::string refusal = c.refusal;
            dialog
                .Check([refusal](const WindowView& w) {
                    ASSERT_TRUE(w.Box().has_value());
                    EXPECT_EQ(w.Box()->text, refusal);
                    EXPECT_EQ(w.Box()->title, "Warning");
                })
                .Answer(cb::kButtonOk);
        }
        const std::string field = c.field, shown = c.shown, remain = c.remain;
        const bool refused = c.refusal != nullptr;
        dialog
            .Check([=](const WindowView& w) {
                EXPECT_FALSE(w.Box().has_value());
                EXPECT_EQ(w.Value(field), shown);
                EXPECT_EQ(w.Value("?LOC:CLRemain"), remain);
                if (refused) {
                    EXPECT_TRUE(w.Focused(field));
                }
            })
            .Press("?Cancel");
        ASSERT_TRUE(h.Run([] {
            CAC3.Clear();
            CAC3.COAID = 20;
            Access::CACASHACCOUNTS.GetByKey(CACASHACCOUNTS_Record::KEY1);
            MS_ChangeDateCL("IDR");
        }));
    }
}

// How the dialog ends: OK hands the values to the buffer only when the limit is not 0 and a
// due date is given (else the empty field takes the focus, without a message); Cancel after
// changing both leaves the buffer as it was. Either way the answer is the current login.
TEST_F(CashAccounts, ChangeDialogHandsBackOnlyWhatOkAccepted) {
    Exec("UPDATE QYPROJECTS SET ThirdPartyFinancing = 0");  // nothing applied: a limit of 0 passes
                                                            // its check
    struct Case {
        const char* what;
        const char* limit;
        const char* due;
        const char* end;      // the button that ends it
        const char* focused;  // after a refused OK, nullptr: OK closed it
        int response;
        const char* buffer;  // CreditLimit|CLRemain|LoanDueDate afterwards
    };
    const Case cases[] = {
        {"OK", "1500", "30-06-2027", "?OK", nullptr, RequestCompleted, "1500|1500|2027-06-30"},
        {"OK with a limit of 0", "0", "30-06-2027", "?OK", "?LOC:CreditLimit", RequestCancelled,
         "1000|600|2026-12-31"},
        {"OK without a due date", "1500", "", "?OK", "?LOC:LoanDueDate", RequestCancelled,
         "1000|600|2026-12-31"},
        {"Cancel after both changed", "1500", "30-06-2027", "?Cancel", nullptr, RequestCancelled,
         "1000|600|2026-12-31"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h;
        auto dialog = h.On("MS_ChangeDateCL");
        dialog.Set("?LOC:CreditLimit", c.limit).Set("?LOC:LoanDueDate", c.due).Press(c.end);
        if (c.focused != nullptr) {
            const std::string focused = c.focused;
            dialog
                .Check([focused](const WindowView& w) {
                    EXPECT_FALSE(w.Box().has_value());
                    EXPECT_TRUE(w.Focused(focused));
                })
                .Press("?Cancel");
        }
        std::string login;
        GLO.CURRENTLOGIN = "CLERK";
        ASSERT_TRUE(h.Run([&login] {
            CAC3.Clear();
            CAC3.COAID = 20;
            Access::CACASHACCOUNTS.GetByKey(CACASHACCOUNTS_Record::KEY1);
            login = MS_ChangeDateCL("IDR");
        }));
        EXPECT_EQ(login, "CLERK");
        EXPECT_EQ(GlobalResponse, c.response);
        EXPECT_EQ(CAC3.CreditLimit.ToString() + "|" + CAC3.CLRemain.ToString() + "|" +
                      CAC3.LoanDueDate.ToIso(),
                  c.buffer);
    }
}

// Without the bank-loan switch the kind list has no Bank Loan, and a stored loan shows only
// its General tab.
TEST_F(CashAccounts, WithoutTheLoanSwitchOnlyGeneralShows) {
    Exec("UPDATE QYCONFIG SET Value = '0' WHERE ConfigKey = 'UsePF_and_InvSch'");
    h_.On("MS_CashAccountForm")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Rows("?CAC3:CB_").size(), 4u);
            for (const char* tab : {"?Tab:2", "?Tab:3", "?Tab:4"})
                EXPECT_TRUE(w.Hidden(tab)) << tab;
            EXPECT_FALSE(w.Visible("?BankDrop"));
        })
        .Press("?OK");
    ASSERT_TRUE(h_.Run([] { OpenForm(cb::bruma::ChangeRecord, 20); }));
    EXPECT_EQ(GlobalResponse, RequestCompleted);
    EXPECT_EQ(Query("SELECT count(*) FROM QYEXCEPTIONLOG"), Texts{"0"});
}

// A remaining-limit question the database cannot answer is shown and refuses the limit; the
// form stays open and nothing is saved.
TEST_F(CashAccounts, FailedRemainingLimitRefusesWithTheDriversMessage) {
    Exec("DROP TABLE QYPROJECTS");
    h_.On("MS_CashAccountForm")
        .ChooseRow("?CAC3:CB_", 5)
        .Set("?CAC3:Code", "1-110")
        .ChooseTab("?CurrentTab", 3)
        .Set("?CAC3:CreditLimit", "100")
        .Check([](const WindowView& w) {
            ASSERT_TRUE(w.Box().has_value());
            EXPECT_EQ(w.Box()->title, "File Error");
        })
        .Answer(cb::kButtonOk)
        .Check([](const WindowView& w) {
            EXPECT_TRUE(w.Focused("?CAC3:CreditLimit"));
            EXPECT_EQ(w.Value("?CAC3:CLRemain"), "0.00");
        })
        .Press("?Cancel")
        .Answer(cb::kButtonYes);
    ASSERT_TRUE(h_.Run([] { OpenForm(cb::bruma::InsertRecord); }));
    EXPECT_FALSE(h_.ProgramEnded().has_value());
    EXPECT_EQ(Query("SELECT count(*) FROM CACASHACCOUNTS"), Texts{"2"});
}

TEST_F(CashAccounts, ExceptionLogTextNamesWhatChanged) {
    using cb::cash::ExceptionLogText;
    using cb::cash::LoanChange;
    EXPECT_EQ(
        ExceptionLogText({"ANA   ", "2-100  ", "", "", "31-12-2026", "30-06-2027"}),
        "User ANA changes Cash Accounts (Code = 2-100) LoanDueDate : 31-12-2026 to 30-06-2027");
    EXPECT_EQ(ExceptionLogText({"ANA", "2-100", "1000", "2000", "", ""}),
              "User ANA changes Cash Accounts (Code = 2-100) CreditLimit : 1000 to 2000");
    EXPECT_EQ(ExceptionLogText({"ANA", "2-100", "", "", "", ""}), "");
}

// A stored account whose new code names another ledger account keeps its key while rows
// still name it; without such rows the key follows the code.
TEST_F(CashAccounts, KeyDoesNotMoveFromUnderRowsNamingIt) {
    Exec(
        "INSERT INTO CATRTYPE (TrType, COAID, Description, Numbering, DocType) VALUES ('BI', 21, "
        "'Bank in', '1', '3')");
    h_.On("MS_CashAccountForm")
        .Set("?CAC3:Code", "1-114")
        .Press("?OK")
        .Check([](const WindowView& w) {
            ASSERT_TRUE(w.Box().has_value());
            EXPECT_NE(w.Box()->text.find("transaction types"), std::string::npos);
        })
        .Answer(cb::kButtonOk)
        .Press("?Cancel")
        .Answer(cb::kButtonYes);
    ASSERT_TRUE(h_.Run([] { OpenForm(cb::bruma::ChangeRecord, 21); }));
    EXPECT_EQ(Query("SELECT COAID, Code FROM CACASHACCOUNTS WHERE CB_ = 2"), Texts{"21|2-200"});

    Exec("DELETE FROM CATRTYPE");
    Harness free;  // a display of its own for the second opening
    free.On("MS_CashAccountForm").Set("?CAC3:Code", "1-114").Press("?OK");
    ASSERT_TRUE(free.Run([] { OpenForm(cb::bruma::ChangeRecord, 21); }));
    EXPECT_EQ(Query("SELECT COAID, Code FROM CACASHACCOUNTS WHERE CB_ = 2"), Texts{"14|1-114"});
}

// Collateral numbers follow the account's highest; two stations adding at once both keep theirs.
TEST_F(CashAccounts, CollateralNumbersNeverCollide) {
    Exec(
        "INSERT INTO CALOANCOLLATERAL (COAID, No_, Type_, CurrencyID, Amount) VALUES (20, 1, "
        "'Deposit', 'IDR', 5), "
        "(20, 2, 'Deposit', 'IDR', 5), (20, 5, 'Deposit', 'IDR', 5)");
    h_.On("MS_LoanCollateralForm")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Value("?CAL:No_"), "6");
            EXPECT_EQ(w.Value("?CAL:CurrencyID"), "IDR");
        })
        .Set("?CAL:Amount", "100")
        .Press("?OK");
    ASSERT_TRUE(h_.Run([] {
        CAC3.Clear();
        CAC3.COAID = 20;
        CAL.Clear();
        GlobalRequest = cb::bruma::InsertRecord;
        MS_LoanCollateralForm();
    }));
    EXPECT_EQ(Query("SELECT No_ FROM CALOANCOLLATERAL WHERE COAID = 20 ORDER BY No_"),
              (Texts{"1", "2", "5", "6"}));

    Harness h;
    for (int i = 0; i < 2; ++i)
        h.On("MS_LoanCollateralForm").Set("?CAL:Remarks", "station").Press("?OK");
    ASSERT_TRUE(h.Run([] {
        auto add = [] {
            CAC3.Clear();
            CAC3.COAID = 20;
            CAL.Clear();
            GlobalRequest = cb::bruma::InsertRecord;
            MS_LoanCollateralForm();
        };
        cb::StartThread(add);
        cb::StartThread(add);
    }));
    EXPECT_EQ(Query("SELECT No_ FROM CALOANCOLLATERAL WHERE COAID = 20 AND Remarks = 'station' "
                    "ORDER BY No_"),
              (Texts{"7", "8"}));
}

// The history of the loan shows the financed project with its totals; two windows draw two
// sessions, and a closed window leaves no rows.
TEST_F(CashAccounts, LoanHistorySessionsAreTheirOwn) {
    const std::string a = "TOKENA", b = "TOKENB";
    const std::int64_t first = cb::cash::DrawHistorySession(a);
    const std::int64_t second = cb::cash::DrawHistorySession(b);
    EXPECT_NE(first, 0);
    EXPECT_NE(first, second);
    cb::cash::EndHistorySession(first, 20, a);
    cb::cash::EndHistorySession(second, 20, b);
    EXPECT_EQ(Query("SELECT count(*) FROM CACASHACCOUNTS_PROJECTFINHISTORY"), Texts{"0"});

    h_.On("MS_LoanHistory")
        .Check([](const WindowView& w) {
            ASSERT_EQ(w.Rows("?LIST").size(), 1u);
            EXPECT_EQ(w.Rows("?LIST")[0][0], "P1");
            EXPECT_EQ(w.Value("?LOC:TotalLoanAmount"), "400.00");
            EXPECT_EQ(w.Value("?LOC:Code"),
                      "2-100 ( Loan BNI )");  // a display string shows no trailing blank
        })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run([] {
        CAC3.Clear();
        CAC3.COAID = 20;
        Access::CACASHACCOUNTS.GetByKey(CACASHACCOUNTS_Record::KEY1);
        MS_LoanHistory();
    }));
    EXPECT_EQ(Query("SELECT count(*) FROM CACASHACCOUNTS_PROJECTFINHISTORY"), Texts{"0"});
}

// With four decimals set, the collateral list and the history rows show four decimals too.
TEST_F(CashAccounts, FourDecimalAmountsReachTheCollateralListAndTheHistoryRows) {
    Exec(
        "INSERT INTO QYCONFIG (ConfigKey, ConfigType, Scope, Value) VALUES ('CA_AmtFormat', 'G', "
        "'G', '4')");
    Exec(
        "INSERT INTO CALOANCOLLATERAL (COAID, No_, Type_, CurrencyID, Amount) VALUES (20, 1, "
        "'Deposit', 'IDR', "
        "1234.5678)");
    h_.On("MS_CashAccountForm")
        .ChooseTab("?CurrentTab", 4)
        .Check([](const WindowView& w) {
            ASSERT_EQ(w.Rows("?LIST7").size(), 1u);
            EXPECT_EQ(TrimmedCell(w.Rows("?LIST7")[0].at(3)), "1,234.5678");
        })
        .Press("?Cancel");
    ASSERT_TRUE(h_.Run([] { OpenForm(cb::bruma::ChangeRecord, 20); }));
    h_.On("MS_LoanHistory")
        .Check([](const WindowView& w) {
            ASSERT_EQ(w.Rows("?LIST").size(), 1u);
            for (const std::size_t column : {5u, 7u, 8u}) {
                const std::string cell = TrimmedCell(w.Rows("?LIST")[0].at(column));
                ASSERT_GE(cell.size(), 5u) << column;
                EXPECT_EQ(cell[cell.size() - 5], '.') << column << ": " << cell;
            }
            EXPECT_EQ(w.Value("?LOC:TotalLoanAmount"), "400.0000");
        })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run([] {
        CAC3.Clear();
        CAC3.COAID = 20;
        Access::CACASHACCOUNTS.GetByKey(CACASHACCOUNTS_Record::KEY1);
        MS_LoanHistory();
    }));
}

// The collateral form's history key is Ctrl+H: it puts back the last collateral written here.
TEST_F(CashAccounts, CollateralHistoryKeyIsCtrlH) {
    auto add = [] {
        CAC3.Clear();
        CAC3.COAID = 20;
        CAL.Clear();
        GlobalRequest = cb::bruma::InsertRecord;
        MS_LoanCollateralForm();
    };
    h_.On("MS_LoanCollateralForm").Set("?CAL:Remarks", "Land deed 12").Press("?OK");
    h_.On("MS_LoanCollateralForm")
        .Key("?CAL:Remarks", cb::kCtrlQuote)  // not this form's key
        .Check([](const WindowView& w) { EXPECT_EQ(w.Value("?CAL:Remarks"), ""); })
        .Key("?CAL:Remarks", cb::kCtrlH)
        .Check([](const WindowView& w) { EXPECT_EQ(w.Value("?CAL:Remarks"), "Land deed 12"); })
        .Press("?OK");
    ASSERT_TRUE(h_.Run([&] {
        add();
        add();
    }));
    EXPECT_EQ(Query("SELECT No_, Remarks FROM CALOANCOLLATERAL WHERE COAID = 20 ORDER BY No_"),
              (Texts{"1|Land deed 12", "2|Land deed 12"}));
}

// Rows of windows that ended without closing go at the next start, and only those: a session
// of a process still running here, or of another machine, may belong to an open window, even
// one left open over midnight; a draw removes nothing.
TEST_F(CashAccounts, AbandonedHistorySessionsGoAtTheNextStartOnly) {
    const std::string here = cb::cash::HistoryMachineKey();
    const std::string running = std::to_string(::getppid());
    const std::string gone = "2147483000";  // above any process number the system hands out
    const std::string mine = std::to_string(cb::ProcessId());
    struct Case {
        int session;
        std::string owner;  // "" an owner-less marker of the earlier layout; "-" no marker at all
        std::string pid;
        const char* date;
        bool kept;
    };
    const std::vector<Case> cases = {
        {1, here, running, "2000-01-01", true},       // a running process's window over midnight
        {2, here, gone, "2999-01-01", false},         // its process is gone
        {3, here, mine, "2999-01-01", false},         // an earlier process with this one's number
        {4, "OTHERHOST1", gone, "2000-01-01", true},  // another machine's: it cannot be told here
        {5, "", "0", "2000-01-01", false},            // owner-less, from before today
        {6, "", "0", "2999-01-01", true},             // owner-less, today's or later
        {7, "-", "0", "2999-01-01", false},           // rows no marker holds
    };
    for (const Case& c : cases) {
        const std::string n = std::to_string(c.session);
        if (c.owner != "-") {
            Exec(
                "INSERT INTO CACASHACCOUNTS_PROJECTFINHISTORY (SessionID, BankLoanAcc, TRNo, Type, "
                "TRDate, ProjectID, "
                "Amount) VALUES (" +
                n + ", 0, 'T" + n + "', 'SESSION', '" + c.date + "', '" + c.owner + "', " + c.pid +
                ")");
        }
        Exec(
            "INSERT INTO CACASHACCOUNTS_PROJECTFINHISTORY (SessionID, BankLoanAcc, TRNo, Type, "
            "TRDate) VALUES (" +
            n + ", 20, 'X', 'Loan', '2026-02-01')");
    }
    const std::string token = "TOKENC";
    const std::int64_t drawn = cb::cash::DrawHistorySession(token);
    EXPECT_EQ(drawn, 8);
    EXPECT_EQ(Query("SELECT count(DISTINCT SessionID) FROM CACASHACCOUNTS_PROJECTFINHISTORY WHERE "
                    "SessionID < 8"),
              Texts{"7"});
    cb::cash::EndHistorySession(drawn, 20, token);

    EXPECT_EQ(cb::cash::RemoveAbandonedHistorySessions(), 2);
    Texts kept;
    for (const Case& c : cases) {
        if (c.kept) kept.push_back(std::to_string(c.session));
    }
    EXPECT_EQ(
        Query("SELECT DISTINCT SessionID FROM CACASHACCOUNTS_PROJECTFINHISTORY ORDER BY SessionID"),
        kept);
    EXPECT_EQ(Query("SELECT count(*) FROM CACASHACCOUNTS_PROJECTFINHISTORY WHERE BankLoanAcc = 20"),
              Texts{"3"});
}

// The bank-account list shows kind 2 only; the account list shows every account.
TEST_F(CashAccounts, ListsShowTheirAccounts) {
    Exec("INSERT INTO CACASHACCOUNTS (COAID, No_, CB_, Code) VALUES (14, 3, NULL, '1-114')");
    h_.On("MS_BankAccount")
        .Check([](const WindowView& w) {
            ASSERT_EQ(w.Rows("?LIST").size(), 1u);
            EXPECT_EQ(w.Rows("?LIST")[0][2], "Bank Central Asia");
        })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run([] { MS_BankAccount(); }));
    h_.On("MS_CashAccount")
        .Check([](const WindowView& w) { EXPECT_EQ(w.Rows("?LIST").size(), 3u); })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run([] { MS_CashAccount(); }));
}

}  // namespace
