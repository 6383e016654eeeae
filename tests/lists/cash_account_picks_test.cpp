// The cash and bank account pick lists: which accounts each offers, by document kind, blocked
// flag, system-account kind, entity range and login, and a pick copied back or cancelled.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "lists/contra_fixture.h"
#include "lists/ms_bank_account_select.h"
#include "lists/ms_cash_account_select.h"
#include "lists/select_ca_cash_account.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/tables/ca_accounts.h"
#include "platform/bruma/tables/gl.h"
#include "support/fixtures/temp_database.h"
#include "support/harness/harness.h"

namespace {

using cb::bruma::RequestCancelled;
using cb::bruma::RequestCompleted;
using cb::bruma::SelectRecord;
using cb::test::Harness;
using cb::test::WindowView;
using Ids = std::vector<std::string>;

// Each test runs on a fresh object of this class, so SetUp stores the same nine accounts for each
// one. Neighbouring bank accounts differ in few properties, which ties a wrong list to one rule.
// Expected codes are compared as whole vectors, so the order of the rows is checked too.
class CashAccountPicks : public ::testing::Test {
  protected:
    void SetUp() override {
        // code, cash-account kind, blocked (nullopt: NULL), system-account kind, entity
        Account(1, "CASH", 1, 0, 6, "E1");
        Account(2, "BANK", 2, 0, 6, "E1");
        Account(3, "CHECK", 3, 0, 6, "E2");
        Account(4, "ADV", 4, 0, 6, "E1");
        Account(5, "LOAN", 5, 0, 6, "E1");
        // Differs from BANK only in the blocked flag: the range list still offers it, the other
        // two lists do not.
        Account(6, "BANKBLK", 2, 1, 6, "E1");
        // A NULL flag has to count as not blocked, so this account is expected wherever an
        // unblocked bank account of E2 is.
        Account(7, "BANKNULL", 2, std::nullopt, 6, "E2");
        // Differs from BANK only in its system-account kind of 0, which keeps it out of
        // MS_CashAccountSelect alone.
        Account(8, "BANKSYS0", 2, 0, 0, "E1");
        Account(9, "CASHO'E", 1, 1, 6, "O'E");
        Exec(
            "INSERT INTO LOGINENTITIES (LoginID, EntityID) VALUES ('ANA', 'E1'), ('ANA', 'E2'), "
            "('O''BRIEN', 'O''E'), ('O''BRIEN', 'E1')");
        // The range from "" to "ZZZ" takes in E1, E2 and O'E, so an account missing from the range
        // list is missing because of the login or its kind.
        GLO.ENTITY1 = "";
        GLO.ENTITY2 = "ZZZ";
        GLO.CURRENTLOGIN = "ANA";
    }
    void Exec(const std::string& sql) { ASSERT_TRUE(db_.db().Exec(sql).ok()) << sql; }
    // Writes two rows under one COAID: the flags and the entity go to GLCOA, the cash-account kind
    // to CACASHACCOUNTS. Values are bound, so CASHO'E needs no doubled quote here, unlike in the
    // literal SQL of SetUp. ASSERT_TRUE returns from the function it stands in, so the helper must
    // return void.
    void Account(int coaid, const std::string& code, int kind, std::optional<int> blocked,
                 int system, const std::string& entity) {
        ASSERT_TRUE(
            db_.db()
                .Exec("INSERT INTO GLCOA (COAID, Code, LongDesc, EntityID, Blocked, SystemAcc_, "
                      "CurrencyID) "
                      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, 'IDR')",
                      std::vector<cb::db::SqlValue>{
                          std::int64_t{coaid}, code, "Account " + code, entity,
                          blocked ? cb::db::SqlValue{std::int64_t{*blocked}} : cb::db::SqlValue{},
                          std::int64_t{system}})
                .ok());
        ASSERT_TRUE(
            db_.db()
                .Exec(
                    "INSERT INTO CACASHACCOUNTS (COAID, CB_, Code, BankDescription, BankAccountNo) "
                    "VALUES (?1, ?2, ?3, 'Bank', ?4)",
                    std::vector<cb::db::SqlValue>{std::int64_t{coaid}, std::int64_t{kind}, code,
                                                  "No " + std::to_string(coaid)})
                .ok());
    }
    // The window script is registered before Run, because the check that copies the first column
    // has to be waiting when the list opens. Leaving by ?EXIT must answer RequestCancelled.
    Ids Offered(const std::string& window, const std::function<void()>& open) {
        Ids shown;
        h_.On(window)
            .Check([&](const WindowView& w) { shown = cb::testing::FirstColumn(w); })
            .Press("?EXIT");
        EXPECT_TRUE(h_.Run([&] {
            GlobalRequest = SelectRecord;
            open();
        }));
        EXPECT_EQ(GlobalResponse, RequestCancelled);
        return shown;
    }

    // Declared before the harness, so it is destroyed after it.
    cb::testing::TempDatabase db_;
    Harness h_;
};

TEST_F(CashAccountPicks, CashAccountSelectOffersTheKindOfTheDocumentKind) {
    const struct {
        const char* kind;
        Ids offered;
    } cases[] = {
        {"1", {"CASH"}},
        {"2", {"CASH"}},
        {"3", {"BANK", "BANKNULL"}},
        {"4", {"BANK", "BANKNULL"}},
        {"5", {"CHECK"}},
        {"8", {"CHECK"}},
        {"9", {"ADV"}},
        {" ", {"ADV"}},
        {"'", {"ADV"}},  // a quote is a document kind like any other, not part of the statement
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(Offered("MS_CashAccountSelect", [&] { MS_CashAccountSelect(c.kind); }),
                  c.offered);
    }
}

TEST_F(CashAccountPicks, BankAccountSelectOffersUnblockedBankAccountsOfAnySystemKind) {
    EXPECT_EQ(Offered("MS_BankAccountSelect", [] { MS_BankAccountSelect(); }),
              (Ids{"BANK", "BANKNULL", "BANKSYS0"}));
}

TEST_F(CashAccountPicks, RangeSelectOffersCashAndBankAccountsOfTheLoginsEntities) {
    EXPECT_EQ(Offered("SelectCACashAccount", [] { SelectCACashAccount(); }),
              (Ids{"BANK", "BANKBLK", "BANKNULL", "BANKSYS0", "CASH"}));
    // ENTITY2 is still "ZZZ", so the range is E2 to ZZZ. CHECK also belongs to E2 but is of kind
    // 3, which leaves BANKNULL.
    GLO.ENTITY1 = "E2";
    EXPECT_EQ(Offered("SelectCACashAccount", [] { SelectCACashAccount(); }), (Ids{"BANKNULL"}));
    // With E3 as the lower and E1 as the upper bound, no entity fits and the list is empty.
    GLO.ENTITY1 = "E3";
    GLO.ENTITY2 = "E1";
    EXPECT_TRUE(Offered("SelectCACashAccount", [] { SelectCACashAccount(); }).empty());
    // A login and an entity with a quote still give a valid filter with the right rows.
    GLO.ENTITY1 = "";
    GLO.ENTITY2 = "ZZZ";
    GLO.CURRENTLOGIN = "O'BRIEN";
    EXPECT_EQ(Offered("SelectCACashAccount", [] { SelectCACashAccount(); }),
              (Ids{"BANK", "BANKBLK", "BANKSYS0", "CASH", "CASHO'E"}));
}

TEST_F(CashAccountPicks, SelectLeavesTheChosenAccountInTheBuffers) {
    h_.On("MS_CashAccountSelect").ChooseRow("?LIST", 2).Press("?SELECT");
    ASSERT_TRUE(h_.Run([] {
        // Cleared so that the code and number checked below can only come from the pick. Row 2 of
        // the kind "3" list is BANKNULL, account 7.
        CAC3.Clear();
        GlobalRequest = SelectRecord;
        MS_CashAccountSelect("3");
    }));
    EXPECT_EQ(GlobalResponse, RequestCompleted);
    EXPECT_EQ(CAC3.Code.str(), "BANKNULL");
    EXPECT_EQ(CAC3.COAID, 7);
    // The pick fills the ledger account buffer as well, here with the entity of account 7.
    EXPECT_EQ(GLC7.EntityID.str(), "E2");
}

}  // namespace
