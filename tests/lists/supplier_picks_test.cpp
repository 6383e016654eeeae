// The supplier pick lists: each list's filter against a small fixture (account rule, entity,
// blocked suppliers, the supplier-group range, the user limit), the dispatcher's choice of
// list, and the detail pane with its payables buttons.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "lists/contra_fixture.h"
#include "lists/mt_list_supplier.h"
#include "lists/partner_fixture.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/settings.h"
#include "platform/bruma/tables/ap.h"
#include "platform/bruma/tables/ca_contra.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/bruma/tables/gl.h"
#include "platform/runtime/ini.h"
#include "platform/runtime/message.h"
#include "platform/siblings/siblings.h"
#include "support/fixtures/temp_database.h"
#include "support/harness/harness.h"

namespace {

using cb::bruma::RequestCancelled;
using cb::bruma::RequestCompleted;
using cb::bruma::SelectRecord;
using cb::test::Harness;
using cb::test::WindowView;
using cb::testing::FirstColumn;
using Ids = std::vector<std::string>;

// The tests here drive the supplier lists through shared record buffers: a test puts the account
// in CAT2, the entity in GLC7 and the group range in Glo, opens a list under a scripted harness,
// then reads the rows shown and GlobalResponse. SetUp fills a fresh database and empties those
// buffers, because they are globals and would carry one test's line into the next. Later tests
// take the same path to check the loaded range, the dispatcher and the detail pane.
class SupplierPicks : public ::testing::Test {
  protected:
    void SetUp() override {
        cb::testing::AddSupplierFixture(db_.db());
        cb::bruma::ResetGlobals();
        APS4.Clear();
        CAT2.Clear();
        CAT4.Clear();
        GLC7.Clear();
        GLO.CURRENTLOGIN = "ANN";
        GlobalRequest = 0;
        GlobalResponse = 0;
    }
    // Copies the first column while the window is up, then leaves by Exit. The rows keep their
    // display order, so callers compare order as well as content. Exit picks nothing, hence the
    // cancelled answer checked on each call.
    Ids Offered(const std::string& procedure, const std::function<void()>& list) {
        Ids shown;
        Harness h;
        h.On(procedure).Check([&](const WindowView& w) { shown = FirstColumn(w); }).Press("?EXIT");
        GlobalRequest = SelectRecord;
        EXPECT_TRUE(h.Run(list));
        EXPECT_EQ(GlobalResponse, RequestCancelled);
        return shown;
    }

    cb::testing::TempDatabase db_;
};

TEST_F(SupplierPicks, EachListOffersTheSuppliersItsRulesAdmit) {
    // One expected result per list for the same inputs. P1 is in group 0, P2 in 1 and PO in 2, so
    // the range 0..1 lets list 3 show P1 and P2, while list 1 on account 302 still shows only P1.
    struct Case {
        const char* what;
        const char* limited;
        int from, to;
        int account;
        const char* entity;
        Ids list1, list2, list3, list4;
    };
    // PB is blocked and offered by no list.
    const std::vector<Case> cases = {
        {"range 0..0, as never loaded: group 0 alone",
         "0",
         0,
         0,
         301,
         "E1",
         {},
         {"P1"},
         {"P1"},
         {}},
        {"range 0..1", "0", 0, 1, 302, "E1", {"P1"}, {}, {"P1", "P2"}, {}},
        {"range 1..1, E2 payable", "0", 1, 1, 311, "E2", {}, {"P2"}, {"P2"}, {}},
        {"range 2..0 is empty", "0", 2, 0, 311, "E2", {}, {}, {}, {}},
        {"advance of E2", "0", 0, 2, 313, "E2", {}, {}, {"P1", "P2", "PO"}, {"P1", "P2", "PO"}},
        {"limited: G2 has no row in E1", "1", 0, 2, 311, "E2", {}, {"P1", "PO"}, {"P1", "PO"}, {}},
        {"an unexpected limit value", "3", 0, 2, 301, "E1", {}, {}, {}, {}},
        {"no entity in the account buffer", "0", 0, 2, 301, "", {}, {}, {"P1", "P2", "PO"}, {}},
    };
    // Each pass writes the limit, the range, the account and the entity again, so no case leans on
    // the one before. With the range 0..2 and the limit at 1, P2 drops out and lists 2 and 3 keep
    // P1 and PO.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(cb::bruma::SetConfig("ZUV_Supplier_UserLimited", "G", "G", c.limited), 0);
        Glo.FromSuppGroup = c.from;
        Glo.ToSuppGroup = c.to;
        CAT2.COAID = c.account;
        GLC7.EntityID = c.entity;
        EXPECT_EQ(Offered("MT_ListSupplier", MT_ListSupplier), c.list1);
        EXPECT_EQ(Offered("MT_ListSupplier2", MT_ListSupplier2), c.list2);
        EXPECT_EQ(Offered("MT_ListSupplier3", MT_ListSupplier3), c.list3);
        EXPECT_EQ(Offered("MT_ListSupplier4", MT_ListSupplier4), c.list4);
    }
}

// The range as a line form loads it when it opens: the list and the typed-supplier check of
// the line forms (InSupplierGroupRange) offer the same groups; a range stored nowhere, or
// stored as 0..0, is group 0 alone.
TEST_F(SupplierPicks, TheListAndTheTypedSupplierCheckApplyTheSameLoadedRange) {
    struct Case {
        const char* what;
        const char* from;  // nullptr: not stored
        const char* to;
        Ids offered;  // by list 3: every supplier not blocked
    };
    const std::vector<Case> cases = {
        {"never stored", nullptr, nullptr, {"P1"}},
        {"stored as 0..0", "0", "0", {"P1"}},
        {"stored as 1..2", "1", "2", {"P2", "PO"}},
        {"only the upper bound stored", nullptr, "1", {"P1", "P2"}},
    };
    // These numbers must match the groups the supplier fixture stores, since the typed check below
    // is given only a group. The order is that of the list's rows, so one expected vector serves
    // both results.
    const std::vector<std::pair<std::string, int>> groups = {{"P1", 0}, {"P2", 1}, {"PO", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Bounds written by the previous case would survive in the file and turn "never stored"
        // into "stored".
        if (const auto file = cb::ResolveIniFile(".\\ap.ini")) std::filesystem::remove(*file);
        // The range in memory has to go as well, and before the load below, so that the ini
        // entries alone decide it.
        cb::bruma::ResetGlobals();
        ASSERT_EQ(cb::bruma::SetConfig("ZUV_UserLimited", "G", "G", "0"), 0);
        if (c.from != nullptr) {
            ASSERT_TRUE(cb::PutIniEntry(".\\ap.ini", "Preserved", "Glo:FromSuppGroup", c.from));
        }
        // A bound left out counts as 0: with only the upper bound 1 stored the range is 0..1,
        // which admits P1 and P2.
        if (c.to != nullptr) {
            ASSERT_TRUE(cb::PutIniEntry(".\\ap.ini", "Preserved", "Glo:ToSuppGroup", c.to));
        }
        cb::bruma::LoadSupplierGroupRange();
        EXPECT_EQ(Offered("MT_ListSupplier3", MT_ListSupplier3), c.offered);
        Ids typed;
        for (const auto& [id, group] : groups) {
            if (cb::lists::InSupplierGroupRange(group)) typed.push_back(id);
        }
        EXPECT_EQ(typed, c.offered);
    }
}

TEST_F(SupplierPicks, TheDispatcherOpensTheListTheContraListAndTheKindCallFor) {
    cb::testing::AddPostingLists(db_.db());
    // The list id alone does not settle the choice. For AP, kind 2 opens list 2, while kind 8
    // opens list 1 with the flag at 0 and list 2 with it at 1; APBOTH opens list 1 for kind 6 and
    // list 2 for kind 4.
    struct Case {
        const char* list;
        const char* kind;
        int check_to_payable;
        const char* opens;  // nullptr: none
    };
    const std::vector<Case> cases = {
        {"NONE", "1", 0, "MT_ListSupplier3"},  {"APADV", "2", 0, "MT_ListSupplier4"},
        {"AR2", "2", 0, "MT_ListSupplier3"},   {"AP", "2", 0, "MT_ListSupplier2"},
        {"AP", "8", 0, "MT_ListSupplier"},     {"AP", "8", 1, "MT_ListSupplier2"},
        {"APBOTH", "6", 0, "MT_ListSupplier"}, {"APBOTH", "4", 0, "MT_ListSupplier2"},
        {"MISSING", "2", 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.list) + " kind " + c.kind);
        // There is no WHERE, so whichever setup row the dispatcher reads carries this case's flag.
        ASSERT_TRUE(db_.db()
                        .Exec("UPDATE APTABLENAMES SET CheckToPayable_=?1",
                              std::vector<cb::db::SqlValue>{std::int64_t{c.check_to_payable}})
                        .ok());
        CAT2.ListID = c.list;
        CAT4.DocType = c.kind;
        Harness h;
        if (c.opens != nullptr) {
            h.On(c.opens).Press("?EXIT");
        } else {
            h.Outside().Answer(cb::kButtonOk);  // why no list opens
        }
        GlobalRequest = SelectRecord;
        // Starting from completed makes the check below meaningful: for MISSING no list runs, so
        // the dispatcher itself must have set cancelled.
        GlobalResponse = RequestCompleted;  // what an earlier list left
        ASSERT_TRUE(h.Run(MT_CHOOSESUPPLIER));
        EXPECT_EQ(GlobalResponse, RequestCancelled);
        Ids opened;
        // An opened window is recorded as its name, possibly followed by a space and more text;
        // only the name is compared. Without a space, find returns npos and substr keeps the whole
        // string.
        for (const std::string& w : h.OpenedWindows()) opened.push_back(w.substr(0, w.find(' ')));
        // Comparing the whole vector also proves that no second list opened after the first.
        EXPECT_EQ(opened, c.opens ? Ids{c.opens} : Ids{});
    }
    // A check voucher without the payables setup row: no list, and cancelled.
    ASSERT_TRUE(db_.db().Exec("DELETE FROM APTABLENAMES").ok());
    CAT2.ListID = "AP";
    CAT4.DocType = "5";
    Harness h;
    // Preset again for the same reason as in the loop: no list runs here that could answer
    // cancelled.
    GlobalResponse = RequestCompleted;
    ASSERT_TRUE(h.Run(MT_CHOOSESUPPLIER));
    EXPECT_TRUE(h.OpenedWindows().empty());
    EXPECT_EQ(GlobalResponse, RequestCancelled);
}

TEST_F(SupplierPicks, ListOneReadsTheOrderBlockAndListTwoLeavesTheButtonsAlone) {
    Glo.FromSuppGroup = 0;
    Glo.ToSuppGroup = 2;
    CAT2.COAID = 302;
    GLC7.EntityID = "E1";
    // The call log outlives a single run, and the comparison below expects exactly this test's
    // five calls.
    cb::siblings::ClearSiblingCalls();
    Harness h;
    h.On("MT_ListSupplier")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Title(), "Browse Supplier Records...");
            EXPECT_EQ(w.Control("?LIST").format.columns.at(3).header, "Category");
            EXPECT_EQ(w.Text("?STRING1"), "Category");
            EXPECT_TRUE(w.Hidden("?STRING2"));
            EXPECT_EQ(FirstColumn(w), (Ids{"P1", "PO"}));
        })
        .ChooseRow("?LIST", 2)  // PO: orders blocked, doubtful
        .Check([](const WindowView& w) {
            // The order block of PO disables the two order buttons only; the statement button
            // stays usable, which the next presses rely on.
            EXPECT_TRUE(w.Disabled("?PURCHISTORY"));
            EXPECT_TRUE(w.Disabled("?OUTSTANDINGORDER"));
            EXPECT_FALSE(w.Disabled("?SUPPSTATEMENT"));
            EXPECT_EQ(w.Text("?STRING30"), "Doubtful");
        })
        .Press("?SUPPSTATEMENT")
        .Press("?OUTSTANDING")
        .Press("?ADVANCE")
        .ChooseRow("?LIST", 1)
        .Check([](const WindowView& w) { EXPECT_FALSE(w.Disabled("?PURCHISTORY")); })
        .Press("?PURCHISTORY")
        .Press("?OUTSTANDINGORDER")
        .Press("?SELECT");
    GlobalRequest = SelectRecord;
    ASSERT_TRUE(h.Run(MT_ListSupplier));
    EXPECT_EQ(GlobalResponse, RequestCompleted);
    // The cursor went from PO back to row 1 before Select, so the buffer must hold P1 and not the
    // supplier visited first.
    EXPECT_EQ(APS4.SuppID.str(), "P1");
    std::vector<std::pair<std::string, std::string>> calls;
    // Each recorded call carries the supplier highlighted when its button was pressed: three for
    // PO, then the two order calls for P1, where those buttons are enabled again.
    for (const auto& c : cb::siblings::SiblingCalls()) calls.emplace_back(c.entry, c.partner);
    EXPECT_EQ(calls,
              (std::vector<std::pair<std::string, std::string>>{{"MORKA:TSUPPSTATEMENT", "PO"},
                                                                {"MORKA:TAP_OUTSTANDING", "PO"},
                                                                {"MORKA:TAPADVANCE", "PO"},
                                                                {"MORKA:TM_POHISTORY", "P1"},
                                                                {"MORKA:TM_POOUTSTANDING", "P1"}}));

    // Only the account changes for list 2; the range and the entity are whatever the first half
    // left in the globals.
    CAT2.COAID = 301;
    Harness h2;
    h2.On("MT_ListSupplier2")
        .ChooseRow("?LIST", 2)
        .Check([](const WindowView& w) {
            EXPECT_FALSE(w.Disabled("?PURCHISTORY"));  // list 2 never toggles the buttons
            EXPECT_EQ(w.Text("?STRING28"), "Doubtful");
        })
        .Press("?EXIT");
    GlobalRequest = SelectRecord;
    ASSERT_TRUE(h2.Run(MT_ListSupplier2));
}

}  // namespace
