// The contra-list and account pick lists of voucher lines and master forms: which rows each
// offers by document kind, single-entity flag, entity range and login (a quote in an entity
// or a login included), the project rule of receipt lines, the dispatcher of the receive-checks
// lines, and the project-line lookup.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "lists/account_pick.h"
#include "lists/contra_fixture.h"
#include "lists/mt_getprojectfinancingdetsys.h"
#include "lists/mt_list_cal2.h"
#include "lists/mt_list_cal3.h"
#include "lists/mt_list_contra.h"
#include "lists/select_cal_free.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/settings.h"
#include "platform/bruma/tables/ca_types.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "support/fixtures/temp_database.h"
#include "support/harness/harness.h"

namespace {

using cb::bruma::RequestCancelled;
using cb::bruma::SelectRecord;
using cb::test::Harness;
using cb::test::WindowView;
using Ids = std::vector<std::string>;

// These tests check which contra lists and accounts a voucher may use, as decided by CAT4 (the
// voucher), CAT2 (the line), the CA.SingleEntity flags and the current login. SetUp gives ANA the
// entities E1 and E2, and O'BRIEN the entities E1 and O'E, so switching the login swaps E2 rows
// for O'E rows. Within a test the buffers keep their values from one call of Offered to the next,
// so the order of the assignments matters.
class VoucherContraPicks : public ::testing::Test {
  protected:
    void SetUp() override {
        cb::testing::AddContraFixture(db_.db());
        cb::testing::AddAccount(db_.db(), 5, "1-500", "O'E");
        cb::testing::AddContra(db_.db(), "QUOTE", 0, 0, 5);
        // Runs after QUOTE is added, so that list gets the 0 as well.
        Exec("UPDATE CACONTRAACCLIST SET Wizard_ = 0");
        Exec(
            "INSERT INTO LOGINENTITIES (LoginID, EntityID) VALUES ('ANA', 'E1'), ('ANA', 'E2'), "
            "('O''BRIEN', 'E1'), ('O''BRIEN', 'O''E')");
        GLO.CURRENTLOGIN = "ANA";
        GLO.ENTITY1 = "";
        GLO.ENTITY2 = "ZZZ";
        // CAT4 and CAT2 are cleared below but CA is not, so a flag set by an earlier test has to
        // be put back here.
        for (auto* flag : {&CA.SingleEntity1, &CA.SingleEntity2, &CA.SingleEntity3,
                           &CA.SingleEntity4, &CA.SingleEntity5, &CA.SingleEntity6,
                           &CA.SingleEntity7, &CA.SingleEntity8, &CA.SingleEntity9}) {
            *flag = 0;
        }
        CAT4.Clear();
        CAT2.Clear();
        CAT4.EntityID = "E1";
    }
    void Exec(const std::string& sql) { ASSERT_TRUE(db_.db().Exec(sql).ok()) << sql; }
    // The first column of the list `window` shows; Exit answers cancelled.
    Ids Offered(const std::string& window, const std::function<void()>& open) {
        Ids shown;
        Harness h;
        h.On(window)
            .Check([&](const WindowView& w) { shown = cb::testing::FirstColumn(w); })
            .Press("?EXIT");
        EXPECT_TRUE(h.Run([&] {
            GlobalRequest = SelectRecord;
            open();
        }));
        EXPECT_EQ(GlobalResponse, RequestCancelled);
        return shown;
    }

    cb::testing::TempDatabase db_;
};

// A quote in the login or an entity code changes nothing but the rows.
TEST_F(VoucherContraPicks, FreeListFollowsTheRangeAndTheLoginsEntities) {
    EXPECT_EQ(Offered("Select_CAL_Free", Select_CAL_Free),
              (Ids{"CUST", "CUST2", "FREE", "FREE2", "PROJ", "SUPP"}));
    // CUST2 and FREE2 belong to E2 and drop out; QUOTE, on an account of O'E, comes in.
    GLO.CURRENTLOGIN = "O'BRIEN";
    EXPECT_EQ(Offered("Select_CAL_Free", Select_CAL_Free),
              (Ids{"CUST", "FREE", "PROJ", "QUOTE", "SUPP"}));
    // The range is now E2..ZZZ. E1 sorts before it, E2 is not among this login's entities, and O'E
    // lies inside, which leaves QUOTE.
    GLO.ENTITY1 = "E2";
    EXPECT_EQ(Offered("Select_CAL_Free", Select_CAL_Free), (Ids{"QUOTE"}));
}

TEST_F(VoucherContraPicks, DispatcherOpensTheListOfTheLine) {
    // The line number picks the window: 0, 1 and 7 open the first list, 8 and 9 the second. The
    // flag only narrows the rows to the voucher's entity E1; without it QUOTE shows although ANA
    // has no right to O'E.
    const struct {
        const char* kind;
        int flag;
        int line;
        const char* window;
        Ids offered;
    } cases[] = {
        {"5", 0, 1, "MT_ListContra1", {"CUST", "CUST2"}},
        {"5", 0, 7, "MT_ListContra1", {"CUST", "CUST2"}},
        {"5", 0, 0, "MT_ListContra1", {"CUST", "CUST2"}},
        {"5", 0, 8, "MT_ListContra2", {"FREE", "FREE2", "FREE3", "QUOTE"}},
        {"5", 1, 7, "MT_ListContra1", {"CUST"}},  // the voucher's entity only
        {"5", 1, 9, "MT_ListContra2", {"FREE"}},
        {"4", 0, 7, "MT_ListContra1", {}},  // not a receive-checks voucher
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " line " + std::to_string(c.line));
        CAT4.DocType = c.kind;
        CA.SingleEntity5 = static_cast<std::int16_t>(c.flag);
        EXPECT_EQ(Offered(c.window, [&] { MT_CHOOSELISTID(c.line); }), c.offered);
    }
    CAT4.EntityID = "O'E";  // a quote in the voucher's entity
    CAT4.DocType = "5";
    CA.SingleEntity5 = 1;
    EXPECT_EQ(Offered("MT_ListContra2", MT_ListContra2), Ids{"QUOTE"});
}

TEST_F(VoucherContraPicks, CoupleListsAreThoseOfTheTypesCashAccount) {
    // BD sits on account 1 and BD2 on account 2, so changing the voucher's type changes the
    // account whose lists are offered.
    Exec(
        "INSERT INTO CATRTYPE (TrType, COAID, Numbering, DocType) VALUES ('BD', 1, '2', '4'), "
        "('BD2', 2, '2', '4')");
    // SUPP becomes the one list with Wizard_ set, and it must be missing from the result below.
    Exec("UPDATE CACONTRAACCLIST SET Wizard_ = 1 WHERE ListID = 'SUPP'");
    CAT4.TrType = "BD";
    CAT4.DocType = "4";
    // Starting from an empty buffer proves that the type and account found in CAT afterwards were
    // put there by the list.
    CAT.Clear();
    EXPECT_EQ(Offered("MT_ListCAL2", MT_ListCAL2), (Ids{"CUST", "FREE", "PROJ"}));
    EXPECT_EQ(CAT.TrType.str(), "BD");  // the caller finds the voucher's type in the buffer
    EXPECT_EQ(CAT.COAID, 1);
    CAT4.TrType = "BD2";
    CA.SingleEntity4 = 1;  // account 2 is of E2, the voucher of E1
    EXPECT_TRUE(Offered("MT_ListCAL2", MT_ListCAL2).empty());
    CA.SingleEntity4 = 0;
    EXPECT_EQ(Offered("MT_ListCAL2", MT_ListCAL2), (Ids{"CUST2", "FREE2"}));
    // The type is still BD2, which gave two lists a moment ago, so the kind alone empties the
    // list.
    CAT4.DocType = "1";  // a receipt
    EXPECT_TRUE(Offered("MT_ListCAL2", MT_ListCAL2).empty());
    // Here the kind is right again but the type has no CATRTYPE row, so there is no cash account
    // to match.
    CAT4.TrType = "NONE";
    CAT4.DocType = "4";
    EXPECT_TRUE(Offered("MT_ListCAL2", MT_ListCAL2).empty());
}

// A bank receipt with project financing on carries one project line: another line is not
// offered project lists, the project line itself is.
TEST_F(VoucherContraPicks, ReceiptListsAndTheProjectRule) {
    CAT4.DocType = "1";
    EXPECT_EQ(Offered("MT_ListCAL3", MT_ListCAL3), (Ids{"CUST", "CUST2", "FREE", "FREE2", "PROJ"}));
    ASSERT_EQ(cb::bruma::SetConfig("UsePF_and_InvSch", "G", "G", "1"), 0);
    Exec(
        "INSERT INTO CATRDTL (SiteID, CATRSys, CA_DetSys, ListID) VALUES ('JKT', 10, 1, 'FREE'), "
        "('JKT', 10, 2, 'PROJ'), ('JKT', 10, 3, 'PROJ')");
    CAT2.SiteID = "JKT";
    CAT2.CATRSys = 10;
    CAT2.CA_DetSys = 3;
    EXPECT_EQ(Offered("MT_ListCAL3", MT_ListCAL3),
              (Ids{"CUST", "CUST2", "FREE", "FREE2", "PROJ"}));  // cash
    CAT4.DocType = "3";
    EXPECT_EQ(Offered("MT_ListCAL3", MT_ListCAL3), (Ids{"CUST", "CUST2", "FREE", "FREE2"}));
    CAT2.CA_DetSys = 2;
    EXPECT_EQ(Offered("MT_ListCAL3", MT_ListCAL3), (Ids{"CUST", "CUST2", "FREE", "FREE2", "PROJ"}));
    CAT4.DocType = "4";
    EXPECT_TRUE(Offered("MT_ListCAL3", MT_ListCAL3).empty());
    // A login and a voucher entity with a quote: the rows of that login's entities.
    CAT4.DocType = "1";
    CAT4.EntityID = "O'E";
    // SingleEntity1 is the flag for kind 1. With the voucher in O'E it removes the E1 lists this
    // login could otherwise see.
    CA.SingleEntity1 = 1;
    GLO.CURRENTLOGIN = "O'BRIEN";
    EXPECT_EQ(Offered("MT_ListCAL3", MT_ListCAL3), Ids{"QUOTE"});
}

TEST_F(VoucherContraPicks, ProjectLineLookup) {
    Exec(
        "INSERT INTO CATRDTL (SiteID, CATRSys, CA_DetSys, ListID) VALUES ('JKT', 10, 5, 'PROJ'), "
        "('JKT', 10, 3, 'PROJ'), ('JKT', 10, 1, 'FREE'), ('JKT', 11, 1, 'FREE')");
    EXPECT_EQ(MT_GETPROJECTFINANCINGDETSYS("JKT", 10), 0);  // project financing off
    ASSERT_EQ(cb::bruma::SetConfig("UsePF_and_InvSch", "G", "G", "1"), 0);
    EXPECT_EQ(MT_GETPROJECTFINANCINGDETSYS("JKT", 10), 3);
    // Receipt 11 has a line but no project line; 0 is the normal answer for that.
    EXPECT_EQ(MT_GETPROJECTFINANCINGDETSYS("JKT", 11), 0);
    EXPECT_EQ(MT_GETPROJECTFINANCINGDETSYS("O'X", 10), 0);
    // A lookup the database cannot answer is reported and answers "unknown", not 0.
    Exec("ALTER TABLE CATRDTL RENAME TO CATRDTL_GONE");
    // The failed lookup raises its message outside any window, and the run needs an answer to it.
    Harness h;
    h.Outside().Answer(cb::kButtonOk);
    ASSERT_TRUE(h.Run([] { EXPECT_FALSE(MT_GETPROJECTFINANCINGDETSYS("JKT", 10).has_value()); }));
    EXPECT_EQ(h.MessageTexts().size(), 1u);
}

TEST_F(VoucherContraPicks, AccountListsByKindEntityAndLogin) {
    // Levels the fixture's accounts before the special ones are added, so that 6 and 7 alone have
    // SystemAcc_ 6.
    Exec("UPDATE GLCOA SET SystemAcc_ = 0, FixedCcy = 0, AccType = 'A'");
    Exec(
        "INSERT INTO GLCOA (COAID, Code, LongDesc, EntityID, Blocked, SystemAcc_, FixedCcy) VALUES "
        "(6, '1-600', 'Cash E1', 'E1', 0, 6, 1), (7, '1-700', 'Checks E1', 'E1', 0, 6, 0), "
        "(8, '1-800', 'Advance E1', 'E1', 0, 0, 0)");
    // Account 8 with CB_ 4 is the advance account in the checks below; account 1 is a cash account
    // that is not a system account.
    Exec(
        "INSERT INTO CACASHACCOUNTS (COAID, CB_, Code) VALUES (6, 1, '1-600'), (7, 3, '1-700'), "
        "(8, 4, '1-800'), "
        "(1, 1, '1-100')");
    CAT4.DocType = "4";
    // 1-600 and 1-700 stay out as system accounts, and 1-500 because ANA has no right to O'E.
    // Passing 0 instead of 1 also removes the cash account 1-100, but keeps 1-800.
    EXPECT_EQ(Offered("MT_ListCOAID2", [] { MT_ListCOAID2(1); }), (Ids{"1-100", "1-200", "1-800"}));
    EXPECT_EQ(Offered("MT_ListCOAID2", [] { MT_ListCOAID2(0); }),
              (Ids{"1-200", "1-800"}));  // no cash account
    CAT4.Advance_ = 1;
    EXPECT_EQ(Offered("MT_ListCOAID2", [] { MT_ListCOAID2(1); }),
              (Ids{"1-800"}));  // advance accounts only
    // Advance_ is still 1, yet the full list returns: the advance rule applies to kind 4 and not
    // to kind 9.
    CAT4.DocType = "9";
    EXPECT_EQ(Offered("MT_ListCOAID2", [] { MT_ListCOAID2(1); }), (Ids{"1-100", "1-200", "1-800"}));
    CAT4.Advance_ = 0;
    // The voucher is of E1, so 1-200 of E2 goes.
    CA.SingleEntity4 = 1;
    CAT4.DocType = "4";
    EXPECT_EQ(Offered("MT_ListCOAID2", [] { MT_ListCOAID2(1); }), (Ids{"1-100", "1-800"}));
    CAT4.DocType = "1";
    EXPECT_TRUE(Offered("MT_ListCOAID2", [] { MT_ListCOAID2(1); }).empty());
    CAT4.DocType = "4";
    CAT4.EntityID = "O'E";
    GLO.CURRENTLOGIN = "O'BRIEN";
    EXPECT_EQ(Offered("MT_ListCOAID2", [] { MT_ListCOAID2(1); }), Ids{"1-500"});
    // Puts back the login, the entity and the flag, because the next list reads them too.
    GLO.CURRENTLOGIN = "ANA";
    CAT4.EntityID = "E1";
    CA.SingleEntity4 = 0;
    CAT4.DocType = "1";
    EXPECT_EQ(Offered("MT_ListCOAID3", MT_ListCOAID3), (Ids{"1-100", "1-200", "1-800"}));
    GLO.CURRENTLOGIN = "O'BRIEN";
    // The new login loses 1-200 of E2 and gains 1-500 of O'E.
    EXPECT_EQ(Offered("MT_ListCOAID3", MT_ListCOAID3), (Ids{"1-100", "1-500", "1-800"}));
    CAT4.DocType = "2";
    EXPECT_TRUE(Offered("MT_ListCOAID3", MT_ListCOAID3).empty());
    // This list ignores the login: 1-200 is shown although O'BRIEN has no right to E2.
    EXPECT_EQ(Offered("MM_ListCOAID", [] { MM_ListCOAID(0); }),
              (Ids{"1-100", "1-200", "1-400", "1-500", "1-600", "1-700", "1-800"}));
    // 1-100 has CB_ 1 too, but its SystemAcc_ and FixedCcy are 0, so only 1-600 is offered.
    EXPECT_EQ(Offered("MM_ListCOAID", [] { MM_ListCOAID(1); }), (Ids{"1-600"}));
    EXPECT_EQ(Offered("MM_ListCOAID", [] { MM_ListCOAID(3); }), (Ids{"1-700"}));
}

}  // namespace
