// The partner GL-group rule of the line forms on its supplier side, driven through the receipt
// line form: a stored supplier line (a receipt line cannot choose a supplier list, but one
// stored with it keeps its rules) whose supplier is typed again. The customer side is the
// receipt form's own tests, except a refused partner left without a choice, checked here for
// both kinds.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/runtime/ini.h"
#include "vouchers/line_form_fixture.h"
#include "vouchers/mt_detail2.h"

namespace cb::test {
namespace {

using cb::bruma::ChangeRecord;
using cb::bruma::RequestCancelled;

std::string Clipped(std::string s) {
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

class SupplierGroupTest : public LineFormTest {
  public:
    void SetUp() override {
        LineFormTest::SetUp();
        // Supplier S1 "Budi" of group H1: payable account 201 and advance account 202 for E1;
        // SB blocked, S2 of a group without a row for E1, S7 of supplier group 7.
        Exec(
            "INSERT INTO APGLGROUPDTL (ID, EntityID, AP_Acc, AP_Advance) VALUES ('H1', 'E1', 201, "
            "202)");
        Exec(
            "INSERT INTO APSUPPLIER (SuppID, SuppName, GL_GroupID, GroupA_ID, BlockAP_) VALUES "
            "('SB', 'Blocked', 'H1', 3, 1), ('S2', 'Citra', 'H2', 3, 0), ('S7', 'Dewi', 'H1', 7, "
            "0)");
        // The user's supplier-group range, which the form loads when it opens: groups 1 to 5.
        ASSERT_TRUE(cb::PutIniEntry(".\\ap.ini", "Preserved", "Glo:FromSuppGroup", "1"));
        ASSERT_TRUE(cb::PutIniEntry(".\\ap.ini", "Preserved", "Glo:ToSuppGroup", "5"));
    }
    void TearDown() override {
        if (const auto file = cb::ResolveIniFile(".\\ap.ini")) std::filesystem::remove(*file);
        LineFormTest::TearDown();
    }
};

TEST_F(SupplierGroupTest, TheLinesAccountMustBeTheSupplierGroupsAccountOfEachKindTheListPostsTo) {
    struct Case {
        const char* what;
        const char* list;  // SET clause of the SUPP list
        int coaid;         // the stored line's account
        const char* typed;
        const char* message;  // or empty
        const char* code;     // the account code shown afterwards
        const char *supplier, *name;
        bool name_shown;
    };
    const std::vector<Case> cases = {
        {"payables, the group's payable account", "PostAP_ = 1", 201, "S1", "", "2-010", "S1",
         "Budi", true},
        {"payables, another account", "PostAP_ = 1", 202, "S1",
         "Account ID must be in 'Account Payable' in Supplier GL Group.", "0", "S1", "Budi", true},
        {"advances, the group's advance account", "PostAPAdv_ = 1", 202, "S1", "", "2-020", "S1",
         "Budi", true},
        {"advances, the payable account", "PostAPAdv_ = 1", 201, "S1",
         "Account ID must be in 'Account Advance' in Supplier GL Group.", "0", "S1", "Budi", true},
        {"no posting: any account", "PostAP_ = 0", 202, "S1", "", "2-020", "S1", "Budi", true},
        {"a blocked supplier leaves the line", "PostAP_ = 1", 201, "SB", "", "2-010", "", "", true},
        {"a group without a row for the entity", "PostAP_ = 1", 201, "S2", "", "2-010", "", "",
         false},
    };
    for (const Case& c : cases) {
        Exec("UPDATE CACONTRAACCLIST SET PostAP_ = 0, PostAPAdv_ = 0 WHERE ListID = 'SUPP'");
        Exec(std::string("UPDATE CACONTRAACCLIST SET ") + c.list + " WHERE ListID = 'SUPP'");
        Exec("UPDATE CATRDTL SET ListID = 'SUPP', COAID = " + std::to_string(c.coaid) +
             ", SupplierID = 'S1' WHERE CA_DetSys = 1");
        LoadHeader();
        LoadLine(1);
        const std::size_t before = h_.MessageTexts().size();
        Script script = h_.On("MT_Detail2").Set("?CAT2:SUPPLIERID", c.typed);
        if (*c.message != '\0') script.Answer(kButtonOk);
        script
            .Check([&c](const WindowView& w) {
                EXPECT_EQ(Clipped(w.Value("?LOC:ACCCODE")), c.code) << c.what;
                EXPECT_EQ(Clipped(w.Value("?CAT2:SUPPLIERID")), c.supplier) << c.what;
                EXPECT_EQ(Clipped(w.Value("?LOC:SUPPNAME")), c.name) << c.what;
                EXPECT_EQ(!w.Hidden("?LOC:SUPPNAME"), c.name_shown) << c.what;
            })
            .Press("?CANCEL");
        // A refused account or a supplier taken off the line changed it: leaving asks.
        if (*c.message != '\0' || *c.supplier == '\0') script.Answer(kButtonYes);
        GlobalRequest = ChangeRecord;
        EXPECT_TRUE(h_.Run([] { MT_Detail2(); })) << c.what;
        EXPECT_EQ(GlobalResponse, RequestCancelled) << c.what;
        const std::vector<std::string> texts = h_.MessageTexts();
        ASSERT_GE(texts.size(), before) << c.what;
        const bool shown = texts.size() > before && texts[before] == c.message;
        EXPECT_EQ(shown, *c.message != '\0') << c.what;
    }
}

// A supplier of a group outside the user's range is not found when typed: its pick list opens
// (the one of a list posting to payables), and left without a choice the supplier field is
// selected again.
TEST_F(SupplierGroupTest, ASupplierOutsideTheUsersGroupsIsNotFound) {
    Exec("UPDATE CACONTRAACCLIST SET PostAP_ = 1 WHERE ListID = 'SUPP'");
    Exec("UPDATE CATRDTL SET ListID = 'SUPP', COAID = 201, SupplierID = 'S1' WHERE CA_DetSys = 1");
    LoadHeader();
    LoadLine(1);
    h_.On("MT_Detail2")
        .Set("?CAT2:SUPPLIERID", "S7")
        .Check([](const WindowView& w) { EXPECT_TRUE(w.Focused("?CAT2:SUPPLIERID")); })
        .Press("?CANCEL")
        .Answer(kButtonYes);
    h_.On("MT_ListSupplier2").Close();
    GlobalRequest = ChangeRecord;
    EXPECT_TRUE(h_.Run([] { MT_Detail2(); }));
    EXPECT_EQ(GlobalResponse, RequestCancelled);
    const std::vector<std::string> opened = h_.OpenedWindows();
    EXPECT_NE(std::find_if(
                  opened.begin(), opened.end(),
                  [](const std::string& name) { return name.rfind("MT_ListSupplier2", 0) == 0; }),
              opened.end());
}

// A typed partner that is refused and whose pick list is left without a choice is off the line,
// and the window shows it so: OK then asks for the partner instead of storing the refused ID the
// field still held. A customer line is entered new, a supplier line changed.
TEST_F(SupplierGroupTest, ARefusedPartnerLeftWithoutAChoiceIsNotStoredByOk) {
    Exec("UPDATE CACONTRAACCLIST SET PostAP_ = 1 WHERE ListID = 'SUPP'");
    struct Case {
        const char* what;
        const char *field, *name, *typed, *pick_list;
    };
    const std::vector<Case> cases = {
        {"an unknown customer", "?CAT2:CUSTOMERID", "?LOC:CUSTNAME", "C9", "MT_ListCustomer2"},
        {"a supplier outside the user's groups", "?CAT2:SUPPLIERID", "?LOC:SUPPNAME", "S7",
         "MT_ListSupplier2"},
        {"an unknown supplier", "?CAT2:SUPPLIERID", "?LOC:SUPPNAME", "S9", "MT_ListSupplier2"},
    };
    for (const Case& c : cases) {
        const bool customer = std::string(c.field) == "?CAT2:CUSTOMERID";
        Exec(
            "UPDATE CATRDTL SET ListID = 'SUPP', COAID = 201, SupplierID = 'S1' WHERE CA_DetSys = "
            "1");
        LoadHeader();
        if (!customer) LoadLine(1);
        Script script = h_.On("MT_Detail2");
        if (customer) script.Set("?CAT2:LISTID", "CUST").Set("?CAT2:AMOUNT", "1000");
        const auto empty_and_asked = [&c](const WindowView& w) {
            EXPECT_EQ(Clipped(w.Value(c.field)), "") << c.what;
            EXPECT_EQ(Clipped(w.Value(c.name)), "") << c.what;  // not the stored partner's name
            EXPECT_TRUE(w.Focused(c.field)) << c.what;
        };
        script.Set(c.field, c.typed)
            .Check(empty_and_asked)
            .Press("?OK")
            .Check(empty_and_asked)  // still open, asking for the partner
            .Press("?CANCEL")
            .Answer(kButtonYes);
        h_.On(c.pick_list).Close();
        const std::size_t opened_before = h_.OpenedWindows().size();
        GlobalRequest = customer ? cb::bruma::InsertRecord : ChangeRecord;
        EXPECT_TRUE(h_.Run([] { MT_Detail2(); })) << c.what;
        EXPECT_EQ(GlobalResponse, RequestCancelled) << c.what;
        const std::vector<std::string> opened = h_.OpenedWindows();
        EXPECT_NE(
            std::find_if(opened.begin() +
                             static_cast<std::ptrdiff_t>(std::min(opened_before, opened.size())),
                         opened.end(),
                         [&c](const std::string& name) { return name.rfind(c.pick_list, 0) == 0; }),
            opened.end())
            << c.what;
        EXPECT_EQ(Rows("SELECT CA_DetSys, ListID, COALESCE(CustomerID, ''), COALESCE(SupplierID, "
                       "'') FROM CATRDTL "
                       "ORDER BY CA_DetSys"),
                  (std::vector<std::string>{"1|SUPP||S1", "2|FREE6||", "5|FREE6||"}))
            << c.what;
    }
}

}  // namespace
}  // namespace cb::test
