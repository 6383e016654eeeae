// The transaction-type pick lists: which types each offers, and MT_ListType2 changing the
// caller's line only when a type is chosen.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "lists/contra_fixture.h"
#include "lists/mm_list_ap_type1.h"
#include "lists/mm_list_ap_type2.h"
#include "lists/mm_list_ar_type1.h"
#include "lists/mm_list_ar_type2.h"
#include "lists/mm_list_ca_type.h"
#include "lists/mt_list_type2.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/tables/ca_types.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "support/fixtures/temp_database.h"
#include "support/harness/harness.h"

namespace {

using cb::bruma::RequestCancelled;
using cb::bruma::RequestCompleted;
using cb::bruma::SelectRecord;
using cb::test::Harness;
using cb::test::WindowView;
using Ids = std::vector<std::string>;

// Each test opens a type list over rows that mostly differ from an offered one in a single column,
// so a dropped filter shows up as an extra type. SetUp stores accounts, cash types, transaction
// codes and receivable or payable types; Offered opens a list, reads its first column and exits.
// SetUp clears no record buffer, so a test must set each field its list reads, as the MT_ListType2
// test does with CAT2.
class TypePicks : public ::testing::Test {
  protected:
    void SetUp() override {
        // Accounts 1 and 2 are open and 3 is blocked. Account 9 is left out on purpose: the type
        // NOACC points at it, and BLK points at 3.
        Exec(
            "INSERT INTO GLCOA (COAID, Code, EntityID, Blocked) VALUES (1, '1-100', 'E1', 0), (2, "
            "'1-200', 'E1', 0), "
            "(3, '1-300', 'E1', 1)");
        // type, account, numbering, document kind, system
        Exec(
            "INSERT INTO CATRTYPE (TrType, COAID, Description, Numbering, DocType, Checks_, "
            "System_) VALUES "
            "('SYS1', 1, 'System cash', '2', '1', 0, 1), ('SYS4', 2, 'System bank out', '3', '4', "
            "0, 1), "
            "('MAN', 1, 'Manual', '1', '1', 0, 1), ('USER', 1, 'Not system', '2', '1', 0, 0), "
            "('BLK', 3, 'Blocked account', '2', '2', 0, 1), ('NOACC', 9, 'No account', '2', '2', "
            "0, 1)");
        // Code 15 has no row here, although the type PNOC uses it.
        Exec(
            "INSERT INTO QYTRANSCODE (Code, Desc_Eng) VALUES (11, 'AP eleven'), (12, 'AP twelve'), "
            "(13, 'AR thirteen'), "
            "(14, 'AR fourteen'), (32, 'AP thirty-two'), (34, 'AR thirty-four')");
        // type, code, receivable, system, numbering
        Exec(
            "INSERT INTO RPTRTYPE (TrType, Description, TransCode, RP_, System_, Numbering) VALUES "
            "('R14', 'AR 14', 14, 1, 1, '2'), ('R34', 'AR 34', 34, 1, 1, '3'), ('R13', 'AR 13', "
            "13, 1, 1, '2'), "
            "('R12', 'AR code 12', 12, 1, 1, '2'), ('RMAN', 'AR manual', 14, 1, 1, '1'), "
            "('RUSR', 'AR not system', 14, 1, 0, '2'), ('P12', 'AP 12', 12, 0, 1, '2'), ('P11', "
            "'AP 11', 11, 0, 1, '2'), "
            "('P32', 'AP 32', 32, 0, 1, '4'), ('P14', 'AP code 14', 14, 0, 1, '2'), ('PNOC', 'AP "
            "no code', 15, 0, 1, '2')");
    }
    void Exec(const std::string& sql) { ASSERT_TRUE(db_.db().Exec(sql).ok()) << sql; }
    Ids Offered(const std::string& window, const std::function<void()>& open) {
        Ids shown;
        Harness h;
        h.On(window)
            .Check([&](const WindowView& w) { shown = cb::testing::FirstColumn(w); })
            .Press("?EXIT");
        // The request is set inside the run, just before the list opens, so the list starts in
        // select mode.
        EXPECT_TRUE(h.Run([&] {
            GlobalRequest = SelectRecord;
            open();
        }));
        EXPECT_EQ(GlobalResponse, RequestCancelled);
        return shown;
    }

    cb::testing::TempDatabase db_;
};

TEST_F(TypePicks, EachListOffersItsTypes) {
    // Among the cash types MAN fails on numbering 1, USER on the system flag, and BLK and NOACC on
    // their account. Code 13 separates the two receivable lists: R13 is in the first only. R12 and
    // P14 carry a code of the other side and appear nowhere.
    const struct {
        const char* window;
        std::function<void()> open;
        Ids offered;
    } cases[] = {
        {"MM_ListCAType", MM_ListCAType, {"SYS1", "SYS4"}},
        {"MM_ListARType1", MM_ListARType1, {"R13", "R14", "R34"}},
        {"MM_ListARType2", MM_ListARType2, {"R14", "R34"}},
        {"MM_ListAPType1", MM_ListAPType1, {"P11", "P12", "P32"}},
        {"MM_ListAPType2", MM_ListAPType2, {"P11", "P12", "P32"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        EXPECT_EQ(Offered(c.window, c.open), c.offered);
    }
}

TEST_F(TypePicks, ListType2OffersTheLinesAccountAndChangesTheLineOnlyOnAChoice) {
    // Account 1 also has MAN and USER, which stay out because of their numbering and system flag.
    CAT2.COAID = 1;
    EXPECT_EQ(Offered("MT_ListType2", MT_ListType2), Ids{"SYS1"});
    CAT2.COAID = 0;
    EXPECT_TRUE(Offered("MT_ListType2", MT_ListType2).empty());

    // Exit: the line keeps its couple type although the caller put another into CAT.
    CAT2.COAID = 2;
    // Neither OLD nor TYPED is a stored type, so the value found after Exit tells whether the line
    // was kept or overwritten from CAT.
    CAT2.CoupleTRType = "OLD";
    CAT.TrType = "TYPED";
    EXPECT_EQ(Offered("MT_ListType2", MT_ListType2), Ids{"SYS4"});
    EXPECT_EQ(CAT2.CoupleTRType.str(), "OLD");

    // CAT2.COAID is still 2, so row 1 is SYS4, and choosing it must replace OLD in the line.
    Harness h;
    h.On("MT_ListType2").ChooseRow("?LIST", 1).Press("?SELECT");
    ASSERT_TRUE(h.Run([] {
        GlobalRequest = SelectRecord;
        MT_ListType2();
    }));
    EXPECT_EQ(GlobalResponse, RequestCompleted);
    EXPECT_EQ(CAT2.CoupleTRType.str(), "SYS4");
}

}  // namespace
