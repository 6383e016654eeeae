// The transaction-type windows driven as a user drives them: a new type from the list, the
// type-ID clash with other modules, the users clean-up after a change of entity (and none
// after a refused OK), the counter length, the user form's logins, copying users and the
// counters of a type.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "master/mm_copy_user.h"
#include "master/mm_numbering.h"
#include "master/mm_numbering_form.h"
#include "master/mm_transaction_type.h"
#include "master/mm_transaction_type_form.h"
#include "platform/access/access.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/tables/ca_types.h"
#include "platform/runtime/message.h"
#include "support/fixtures/query_texts.h"
#include "support/fixtures/temp_database.h"
#include "support/harness/harness.h"

namespace {

using cb::bruma::RequestCancelled;
using cb::bruma::RequestCompleted;
using cb::test::Harness;
using cb::test::WindowView;
using Texts = std::vector<std::string>;

// Each test gets a temporary database holding four logins, three ledger accounts and one approval
// set, and then works the windows through a scripted harness. The steps queued with h_.On are
// written first and are played while h_.Run executes the window procedure, so a check inside a
// script sees the window as it stands at that step. Tests and windows share process-wide state:
// the CAT record buffer, GlobalRequest going in and GlobalResponse coming out. A run therefore
// loads or clears CAT and sets the request before the form opens. The results are then read back
// from the tables with plain SQL.
class TransactionTypes : public ::testing::Test {
  protected:
    // The globals and the session outlive a test, so they are reset here before anything is
    // stored. A failed ASSERT in SetUp makes gtest skip the test body.
    void SetUp() override {
        ds_SetPath(cb::access::kDataLocation, "", "");
        cb::access::Logout();
        GlobalRequest = 0;
        GlobalResponse = 0;
        CAT.Clear();
        // OFF is the one login stored with -1 where the others have 1; the user form must leave it
        // out although it has access to E1. First names are built from the login, so ANA appears
        // as "ANAfirst Last".
        for (const char* login : {"CLERK", "ANA", "BOB", "OFF"}) {
            ASSERT_TRUE(cb::access::AddUser(db_.db(),
                                            {login, std::string(login) + "first", "Last",
                                             login == std::string("OFF") ? -1 : 1, 0},
                                            "pw-" + std::string(login))
                            .ok());
        }
        ASSERT_TRUE(cb::access::SetRights(db_.db(), "TCATRType", "CLERK", 0x7F).ok());
        ASSERT_TRUE(cb::access::SetRights(db_.db(), "CATRType", "CLERK", 0x1F).ok());
        ASSERT_TRUE(cb::access::SetRights(db_.db(), "MM_Numbering", "CLERK", 0x0F).ok());
        ASSERT_EQ(cb::access::Login("CLERK", "pw-CLERK"), cb::access::LoginResult::Accepted);
        // The windows read the current login from this global. The first test relies on it when it
        // expects CLERK as the user of the type it creates.
        GLO.CURRENTLOGIN = "CLERK";
        // Ledger accounts: 1 cash of E1, 2 cash of E2, 3 bank of E1.
        Exec(
            "INSERT INTO GLCOA (COAID, Code, LongDesc, EntityID, Blocked, SystemAcc_) VALUES "
            "(1, '1-100', 'Cash E1', 'E1', 0, 6), (2, '2-100', 'Cash E2', 'E2', 0, 6), (3, "
            "'1-300', 'Bank E1', 'E1', 0, 6)");
        // CB_ tells the account kinds apart: 1 for the two cash accounts, 2 for the bank account.
        // The form accepts 1-300 for document kind 3 and refuses it for kind 1.
        Exec(
            "INSERT INTO CACASHACCOUNTS (COAID, CB_, Code) VALUES (1, 1, '1-100'), (2, 1, "
            "'2-100'), (3, 2, '1-300')");
        // Access overlaps on purpose: E1 has CLERK, ANA and OFF, E2 has ANA and BOB. Moving a type
        // from E1 to E2 must therefore drop CLERK and keep ANA, who has both.
        Exec(
            "INSERT INTO LOGINENTITIES (LoginID, EntityID) VALUES ('CLERK', 'E1'), ('ANA', 'E1'), "
            "('ANA', 'E2'), "
            "('BOB', 'E2'), ('OFF', 'E1')");
        Exec("INSERT INTO QYAPPROVALSET (AppSetID, Description) VALUES ('AS1', 'Two signatures')");
    }
    void TearDown() override { cb::access::Logout(); }

    // The ASSERT leaves this helper and not the calling test, which runs on after a failed
    // statement; the SQL is printed so that the first failure can be found.
    void Exec(const std::string& sql) { ASSERT_TRUE(db_.db().Exec(sql).ok()) << sql; }
    // Each row comes back as one string with its columns joined by "|", for example "CP|3" for a
    // type and its next number.
    Texts Query(const std::string& sql) { return cb::testing::QueryTexts(db_.db(), sql); }
    // Sorted by login so that the result can be compared with a fixed list. The type is pasted
    // into the SQL as it is, so pass only IDs without a quote.
    Texts Users(const std::string& type) {
        return Query("SELECT LoginID FROM CATRTYPEUSERS WHERE TrType = '" + type +
                     "' ORDER BY LoginID");
    }
    // A stored cash-receipt type of account 1 (E1), numbered continuously.
    void StoredType(const std::string& type) {
        // Written straight to the table, past the form, so no creator is added to CATRTYPEUSERS
        // and the type starts without users. The counter length of 5 lies within the limit of the
        // types stored here.
        Exec(
            "INSERT INTO CATRTYPE (TrType, COAID, Description, Numbering, DocType, Inflow_, "
            "Checks_, System_, CL, Code, "
            "AppSetID) VALUES ('" +
            type + "', 1, 'Cash in', '2', '1', 1, 0, 0, 5, '1-100', 'AS1')");
    }
    // The form works on the record in the CAT buffer, so the stored row must be fetched by its key
    // before the form is called. Being static, it can be called from lambdas that capture nothing.
    static void OpenForm(int request, const std::string& type) {
        CAT.Clear();
        CAT.TrType = type;
        Access::CATRTYPE.GetByKey(CATRTYPE_Record::KEY1);
        GlobalRequest = request;
        MM_TransactionTypeForm();
    }

    // Declared before the harness, so it is destroyed after it and the database outlives the
    // harness.
    cb::testing::TempDatabase db_;
    Harness h_;
};

TEST_F(TransactionTypes, NewTypeFromTheListStartsManualAsCashInAndItsCreatorMayUseIt) {
    // The handle is kept because the list's script goes on after the form has closed: Insert opens
    // the form, and the checks queued on the list further down run when control is back there.
    auto list = h_.On("MM_TransactionType");
    list.Check([](const WindowView& w) { EXPECT_EQ(w.Title(), "Transaction Type"); })
        .Press("?INSERT");
    h_.On("MM_TransactionTypeForm")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Title(), "New Transaction Type");
            EXPECT_EQ(w.Value("?CAT:DocType"), "1");
            EXPECT_EQ(w.Value("?CAT:Numbering"), "1");
            EXPECT_TRUE(w.Disabled("?CAT:CL"));
            EXPECT_TRUE(w.Disabled("?Tab:2"));  // users come once the type is stored
            EXPECT_TRUE(w.Disabled("?CAT:ListID"));
        })
        .Set("?CAT:TrType", "CR")
        .Set("?CAT:Description", "Cash receipts")
        .Set("?CAT:AppSetID", "AS1")
        .Set("?CAT:Code", "1-100")
        .Check([](const WindowView& w) {
            // Only the account code was entered; the entity and the ledger description are looked
            // up from it, here account 1 of E1.
            EXPECT_EQ(w.Value("?LOC:Entity"), "E1");
            EXPECT_EQ(w.Value("?GLC7:LongDesc"), "Cash E1");
        })
        .Press("?OK");
    list.Check([](const WindowView& w) {
            // The size is asserted first because the next line indexes row 0. A failed ASSERT
            // leaves the lambda alone, and the script continues.
            ASSERT_EQ(w.Rows("?LIST").size(), 1u);
            EXPECT_EQ(w.Rows("?LIST")[0][0], "CR");
            EXPECT_TRUE(w.Disabled("?Numbering"));  // numbered by hand: no counters
        })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run([] { MM_TransactionType(); }));
    // Inflow_, Checks_ and COAID were never typed in: the form derives the first two from document
    // kind 1 and the third from code 1-100. CL is 0 because numbering stayed manual.
    EXPECT_EQ(
        Query("SELECT TrType, DocType, Numbering, Inflow_, Checks_, COAID, Code, CL FROM CATRTYPE"),
        Texts{"CR|1|1|1|0|1|1-100|0"});
    EXPECT_EQ(Users("CR"), Texts{"CLERK"});
}

// A type ID of another module's type table is refused although no cash type has it.
TEST_F(TransactionTypes, TypeIdOfAnotherModuleIsRefused) {
    // One ID per table, so each refusal can be traced to the question about that table.
    Exec("INSERT INTO QYTRTYPE (TrType) VALUES ('QT')");
    Exec("INSERT INTO GLJOURNALTYPE (JournalType) VALUES ('GJ')");
    Exec("INSERT INTO RPTRTYPE (TrType) VALUES ('RP')");
    Exec("INSERT INTO PRTRTYPE (TrType) VALUES ('PR')");
    // O'Q is in none of the tables. Its quote has to pass through the clash questions and the
    // insert as plain data, and the type must be stored.
    for (const char* id : {"QT", "GJ", "RP", "PR", "O'Q"}) {
        SCOPED_TRACE(id);
        const bool clash = std::string(id) != "O'Q";
        auto form = h_.On("MM_TransactionTypeForm");
        form.Set("?CAT:TrType", id)
            .Set("?CAT:AppSetID", "AS1")
            .Set("?CAT:Code", "1-100")
            .Press("?OK");
        // The refused form stays open with the entered values, so its script must go on to leave
        // it. Cancel then asks for confirmation, which a form without changes does not do.
        if (clash) {
            form.Check([](const WindowView& w) {
                    ASSERT_TRUE(w.Box().has_value());
                    EXPECT_EQ(w.Box()->text,
                              "Please change type, type already used on other Transaction Type");
                    EXPECT_EQ(w.Box()->title, "Information");
                })
                .Answer(cb::kButtonOk)
                .Check([](const WindowView& w) { EXPECT_TRUE(w.Focused("?CAT:TrType")); })
                .Press("?Cancel")
                .Answer(cb::kButtonYes);
        }
        ASSERT_TRUE(h_.Run([] {
            // The buffer still holds the previous pass's values, so it is cleared for each new
            // type.
            CAT.Clear();
            GlobalRequest = cb::bruma::InsertRecord;
            MM_TransactionTypeForm();
        }));
        EXPECT_EQ(GlobalResponse, clash ? RequestCancelled : RequestCompleted);
        // The quote is doubled here because this check builds its SQL as text. A clash must leave
        // no row, and O'Q must leave exactly one.
        EXPECT_EQ(Query("SELECT TrType FROM CATRTYPE WHERE TrType = '" +
                        std::string(clash ? id : "O''Q") + "'")
                      .size(),
                  clash ? 0u : 1u);
    }
}

// A clash question that fails refuses the OK with the driver's message alone: the clash
// message would name a clash nobody found.
TEST_F(TransactionTypes, FailedClashQuestionRefusesWithTheDriversMessageOnly) {
    Exec("ALTER TABLE RPTRTYPE RENAME TO RPTRTYPE_GONE");  // the third question now fails
    h_.On("MM_TransactionTypeForm")
        .Set("?CAT:TrType", "NEW")
        .Set("?CAT:AppSetID", "AS1")
        .Set("?CAT:Code", "1-100")
        .Press("?OK")
        .Check([](const WindowView& w) {
            ASSERT_TRUE(w.Box().has_value());
            std::string text = w.Box()->text;
            // Lower-cased so that the search below does not depend on the case of the table name
            // in the message. The cast to unsigned char is needed because tolower is undefined for
            // negative char values.
            for (char& ch : text)
                ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            EXPECT_NE(text.find("rptrtype"), std::string::npos) << w.Box()->text;
            EXPECT_EQ(w.Box()->icon, cb::Icon::Stop);
        })
        .Answer(cb::kButtonIgnore)
        .Check([](const WindowView& w) {
            // No second box may follow the driver's message. The focus still returns to the type
            // ID, as it does after a real clash.
            EXPECT_FALSE(w.Box().has_value());
            EXPECT_TRUE(w.Focused("?CAT:TrType"));
        })
        .Press("?Cancel")
        .Answer(cb::kButtonYes);
    ASSERT_TRUE(h_.Run([] {
        CAT.Clear();
        GlobalRequest = cb::bruma::InsertRecord;
        MM_TransactionTypeForm();
    }));
    EXPECT_EQ(h_.Messages().size(), 2u);  // the driver's message and Cancel's question
    EXPECT_EQ(GlobalResponse, RequestCancelled);
    EXPECT_TRUE(Query("SELECT TrType FROM CATRTYPE WHERE TrType = 'NEW'").empty());
}

// Moving the account to another entity removes, with the OK that stores it, the users without
// access to the new entity; an OK the framework refuses removes nobody.
TEST_F(TransactionTypes, UsersCleanUpTakesEffectOnlyWithTheStoringOk) {
    StoredType("CR");
    // BOB is stored as a user although he has no access to E1, the type's present entity. That
    // lets the move to E2 show both a user who stays and one who goes.
    Exec(
        "INSERT INTO CATRTYPEUSERS (TrType, LoginID) VALUES ('CR', 'CLERK'), ('CR', 'ANA'), ('CR', "
        "'BOB')");
    // Aborts each update of CATRTYPE while the table stays readable, so the form opens normally
    // and fails only when it writes.
    ASSERT_TRUE(cb::testing::RunTriggerSql(db_.db(),
                                           "CREATE TRIGGER refuse_type BEFORE UPDATE ON CATRTYPE "
                                           "BEGIN SELECT RAISE(ABORT, 'type locked'); END")
                    .ok());
    const std::string info =
        "Changing entity ID will delete users who have no access to the new entity from this "
        "transaction type.";
    // First run: the notice about the users is confirmed, then the write is refused with a box of
    // its own. The form stays open after that, which is why Cancel and its question follow.
    h_.On("MM_TransactionTypeForm")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Title(), "Change/View Transaction Type");
            EXPECT_TRUE(w.Disabled("?CAT:TrType"));
            EXPECT_TRUE(w.Disabled("?CAT:DocType"));
            EXPECT_TRUE(w.Enabled("?XRType"));  // no vouchers of the type yet
            EXPECT_EQ(w.Rows("?LIST10").size(), 3u);
        })
        .Set("?CAT:Code", "2-100")
        .Press("?OK")
        .Check([&](const WindowView& w) { EXPECT_EQ(w.Box()->text, info); })
        .Answer(cb::kButtonOk)
        .Check([](const WindowView& w) { ASSERT_TRUE(w.Box().has_value()); })  // the refused write
        .Answer(cb::kButtonOk)
        .Press("?Cancel")
        .Answer(cb::kButtonYes);
    ASSERT_TRUE(h_.Run([] { OpenForm(cb::bruma::ChangeRecord, "CR"); }));
    // Confirming the notice must not delete anyone by itself; the three users are still there
    // because the record was not stored.
    EXPECT_EQ(Users("CR"), (Texts{"ANA", "BOB", "CLERK"}));

    // The same change again without the trigger, so the different outcome can come only from the
    // write succeeding.
    ASSERT_TRUE(cb::testing::RunTriggerSql(db_.db(), "DROP TRIGGER refuse_type").ok());
    h_.On("MM_TransactionTypeForm")
        .Set("?CAT:Code", "2-100")
        .Press("?OK")
        .Check([&](const WindowView& w) { EXPECT_EQ(w.Box()->text, info); })
        .Answer(cb::kButtonOk);
    ASSERT_TRUE(h_.Run([] { OpenForm(cb::bruma::ChangeRecord, "CR"); }));
    EXPECT_EQ(GlobalResponse, RequestCompleted);
    EXPECT_EQ(Query("SELECT COAID, Code FROM CATRTYPE"), Texts{"2|2-100"});
    // CLERK has access to E1 alone and is removed; ANA and BOB have access to E2 and stay.
    EXPECT_EQ(Users("CR"), (Texts{"ANA", "BOB"}));
}

// Once vouchers of a type exist its default rate type is fixed; a question that fails is not
// taken for "none exist".
TEST_F(TransactionTypes, DefaultRateTypeFixedOnceVouchersExistOrWhenTheQuestionFails) {
    StoredType("CR");
    StoredType("CP");
    // The voucher belongs to CR only. CP serves as the contrast, so a form that looked for
    // vouchers of whatever type would fail the second pass.
    Exec("INSERT INTO CATRHDR (SiteID, CATRSys, TrNo, TrType) VALUES ('JKT', 1, 'CR00001', 'CR')");
    for (const char* type : {"CR", "CP"}) {
        const bool used = std::string(type) == "CR";
        h_.On("MM_TransactionTypeForm")
            .Check([used](const WindowView& w) { EXPECT_EQ(w.Disabled("?XRType"), used); })
            .Press("?Cancel");
        ASSERT_TRUE(h_.Run([type] { OpenForm(cb::bruma::ChangeRecord, type); })) << type;
    }
    // The next run opens CP, which has no vouchers, so a disabled rate type can result only from
    // the failed question.
    Exec("ALTER TABLE CATRHDR RENAME TO CATRHDR_GONE");  // the question now fails
    h_.On("MM_TransactionTypeForm")
        .Answer(cb::kButtonOk)  // the driver's message, titled "File Error"
        .Check([](const WindowView& w) { EXPECT_TRUE(w.Disabled("?XRType")); })
        .Press("?Cancel");
    ASSERT_TRUE(h_.Run([] { OpenForm(cb::bruma::ChangeRecord, "CP"); }));
    ASSERT_FALSE(h_.Messages().empty());
    EXPECT_EQ(h_.Messages().front().request.title, "File Error");
}

TEST_F(TransactionTypes, CounterLengthLimitByNumberingMode) {
    // The limits fit 15 less the length of the type ID, less 4 more in modes 3, 4 and 5: ABCDE
    // gives 15 - 5 = 10 in mode 2 and 6 in mode 3, CR gives 13 and 9. Trailing blanks do not
    // count, so "CR   " is also 13. Manual numbering, mode 1, has no counter and gives 0.
    const struct {
        const char* type;
        const char* mode;
        int limit;
    } cases[] = {{"ABCDE", "2", 10}, {"ABCDE", "3", 6}, {"ABCDE", "4", 6}, {"ABCDE", "5", 6},
                 {"CR   ", "2", 13}, {"CR", "3", 9},    {"CR", "1", 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(cb::types::MaximumCounterLength(c.type, c.mode), c.limit)
            << c.type << " " << c.mode;
    }
    // In the form: too long a counter is refused with the limit; a fitting one is stored.
    StoredType("ABCDE");
    // The stored type uses mode 2, so 10 is the last length allowed and 11 the first refused. The
    // warning comes as soon as the field is entered, before OK.
    h_.On("MM_TransactionTypeForm")
        .Set("?CAT:CL", "11")
        .Check([](const WindowView& w) {
            ASSERT_TRUE(w.Box().has_value());
            EXPECT_EQ(w.Box()->text, "Maximum Counter Length = 10");
            EXPECT_EQ(w.Box()->title, "Warning");
        })
        .Answer(cb::kButtonOk)
        .Set("?CAT:CL", "10")
        .Press("?OK");
    ASSERT_TRUE(h_.Run([] { OpenForm(cb::bruma::ChangeRecord, "ABCDE"); }));
    EXPECT_EQ(Query("SELECT CL FROM CATRTYPE"), Texts{"10"});
}

// Choosing manual numbering sets the counter length to 0 and disables it; changing the
// document kind of a new type clears an account chosen for the old kind.
TEST_F(TransactionTypes, ManualNumberingAndDocumentKindReset) {
    StoredType("CR");
    // The stored type starts with mode 2 and length 5, so the 0 seen after choosing row 1 was put
    // there by the form.
    h_.On("MM_TransactionTypeForm")
        .Check([](const WindowView& w) { EXPECT_TRUE(w.Enabled("?CAT:CL")); })
        .ChooseRow("?CAT:Numbering", 1)
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Value("?CAT:CL"), "0");
            EXPECT_TRUE(w.Disabled("?CAT:CL"));
        })
        .Press("?OK");
    ASSERT_TRUE(h_.Run([] { OpenForm(cb::bruma::ChangeRecord, "CR"); }));
    EXPECT_EQ(Query("SELECT Numbering, CL FROM CATRTYPE"), Texts{"1|0"});

    h_.On("MM_TransactionTypeForm")
        .Set("?CAT:TrType", "BR")
        .Set("?CAT:Code", "1-300")  // a bank account is refused for a cash receipt
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Value("?CAT:Code"), "");
            EXPECT_TRUE(w.Focused("?CAT:Code"));
        })
        .Set("?CAT:Code", "1-100")
        .ChooseRow("?CAT:DocType", 3)  // bank receipt: the cash account goes
        .Check([](const WindowView& w) {
            // The entity is derived from the account, so it has to go when the account is cleared.
            EXPECT_EQ(w.Value("?CAT:Code"), "");
            EXPECT_EQ(w.Value("?LOC:Entity"), "");
        })
        .Set("?CAT:Code", "1-300")
        .Set("?CAT:AppSetID", "AS1")
        .Press("?OK");
    ASSERT_TRUE(h_.Run([] {
        CAT.Clear();
        GlobalRequest = cb::bruma::InsertRecord;
        MM_TransactionTypeForm();
    }));
    // Document kind 3 is stored as an inflow without checks, with account 3 found from code 1-300.
    EXPECT_EQ(Query("SELECT DocType, Inflow_, Checks_, COAID FROM CATRTYPE WHERE TrType = 'BR'"),
              Texts{"3|1|0|3"});
}

// The user form offers the logins with access to the type's entity, active ones only, sorted.
TEST_F(TransactionTypes, UserFormOffersTheLoginsOfTheTypesEntity) {
    StoredType("CR");
    auto form = h_.On("MM_TransactionTypeForm");
    // The users are on the second tab, which can be used here because the type is already stored.
    form.ChooseTab("?CurrentTab", 2).Press("?ADD");
    h_.On("MM_TypeUserForm")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Title(), "Cash Transaction Type Users");
            Texts offered;
            for (const auto& row : w.Rows("?CATU:LoginID")) offered.push_back(row.at(0));
            // Of the logins with access to E1, OFF is left out as inactive; BOB is missing because
            // he has access to E2 only.
            EXPECT_EQ(offered, (Texts{"ANA", "CLERK"}));
        })
        .Set("?CATU:LoginID", "ANA")
        .Check([](const WindowView& w) { EXPECT_EQ(w.Value("?LOC:UserName"), "ANAfirst Last"); })
        .Press("?OK");
    // The user form stores its row itself, so ANA remains a user of the type even though the type
    // form is then cancelled.
    form.Check([](const WindowView& w) { EXPECT_EQ(w.Rows("?LIST10").size(), 1u); })
        .Press("?Cancel");
    ASSERT_TRUE(h_.Run([] { OpenForm(cb::bruma::ChangeRecord, "CR"); }));
    EXPECT_EQ(Users("CR"), Texts{"ANA"});
}

// Copying users gives the target every login of the source and keeps the ones it had.
TEST_F(TransactionTypes, CopyUserCopiesEveryLoginAndSkipsThoseThere) {
    StoredType("CR");
    StoredType("CP");
    StoredType("CX");
    // ANA is in both source and target to exercise the duplicate case. CX has a user of its own to
    // show that a type not chosen stays untouched.
    Exec(
        "INSERT INTO CATRTYPEUSERS (TrType, LoginID) VALUES ('CR', 'CLERK'), ('CR', 'ANA'), ('CR', "
        "'BOB'), "
        "('CP', 'ANA'), ('CX', 'OFF')");
    h_.On("MM_CopyUser")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Title(), "Copy Cash Transaction Type Users");
            EXPECT_EQ(w.Value("?FromID"), "CR");
            Texts offered;
            for (const auto& row : w.Rows("?ToID")) offered.push_back(row.at(0));
            EXPECT_EQ(offered, (Texts{"CP", "CX"}));  // every type but the source
        })
        .ChooseRow("?ToID", 1)
        .Press("?OK");
    ASSERT_TRUE(h_.Run([] { MM_CopyUser("CR"); }));
    // ANA appears once. BOB is copied although he has no access to the type's entity: the copy
    // goes by the source's list alone.
    EXPECT_EQ(Users("CP"), (Texts{"ANA", "BOB", "CLERK"}));
    EXPECT_EQ(Users("CR"), (Texts{"ANA", "BOB", "CLERK"}));
    EXPECT_EQ(Users("CX"), Texts{"OFF"});
}

// The counters of a type: Insert and Delete unavailable; a counter corrected by hand; a new
// counter of a type numbered by hand is refused.
TEST_F(TransactionTypes, NumberingListsTheTypesCounters) {
    StoredType("CR");
    StoredType("CP");
    // CP has a counter too; it must neither appear in CR's list nor change when CR's counter is
    // corrected.
    Exec("INSERT INTO CANUMBERING (TrType, SeqSet, NextNo) VALUES ('CR', '', 17), ('CP', '', 3)");
    auto list = h_.On("MM_Numbering");
    list.Check([](const WindowView& w) {
            EXPECT_EQ(w.Title(), "Update CA Numbering");
            EXPECT_EQ(w.Value("?CAT:TrType"), "CR");
            EXPECT_EQ(w.Rows("?LIST").size(), 1u);
            EXPECT_TRUE(w.Disabled("?INSERT"));
            EXPECT_TRUE(w.Disabled("?DELETE"));
        })
        .Press("?CHANGE");
    h_.On("MM_NumberingForm").Set("?CAN:NextNo", "40").Press("?OK");
    // Checked again after the form returns, because coming back to the list must not enable
    // Insert.
    list.Check([](const WindowView& w) { EXPECT_TRUE(w.Disabled("?INSERT")); }).Press("?EXIT");
    // MM_Numbering takes no argument and works on the type in the CAT buffer, so the record is
    // loaded first.
    ASSERT_TRUE(h_.Run([] {
        CAT.Clear();
        CAT.TrType = "CR";
        Access::CATRTYPE.GetByKey(CATRTYPE_Record::KEY1);
        MM_Numbering();
    }));
    EXPECT_EQ(Query("SELECT TrType, NextNo FROM CANUMBERING ORDER BY TrType"),
              (Texts{"CP|3", "CR|40"}));

    Exec("UPDATE CATRTYPE SET Numbering = '1' WHERE TrType = 'CR'");
    // No form script is queued, since the refusal comes before the form opens; its message is
    // answered outside any window.
    h_.Outside().Answer(cb::kButtonOk);
    ASSERT_TRUE(h_.Run([] {
        // The table was changed behind the buffer, so the type is read again; otherwise CAT could
        // still carry the old numbering mode.
        CAT.Clear();
        CAT.TrType = "CR";
        Access::CATRTYPE.GetByKey(CATRTYPE_Record::KEY1);
        GlobalRequest = cb::bruma::InsertRecord;
        MM_NumberingForm(5);
    }));
    EXPECT_EQ(h_.MessageTexts(), Texts{"Manual/Numbering not defined."});
    EXPECT_NE(GlobalResponse, RequestCompleted);
}

}  // namespace
