// The line form template's freeze of an allocated line and its lock of a closed one, driven
// through the headless display on a small member of the template: accepting the remarks
// stands for a change of the line's allocations (what the allocation list and its Save do),
// with the allocation rows written beside the open form.
#include "vouchers/voucher_line_form.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/bruma/window_manager.h"
#include "vouchers/line_form_fixture.h"

namespace cb::test {
namespace {

using cb::bruma::ChangeRecord;
using cb::bruma::RequestCancelled;

cb::templates::LineFormDecl TestDecl() {
    cb::templates::LineFormDecl decl;
    decl.procedure = "TestLineForm";
    decl.module = "telbu$telbu122";
    decl.rights = cb::RightsDecl{
        "UpdateCAReceipt",
        "Access|Chg_Approve|CC Save|CC Delete|CC Template|CC Insert|CC Change|CC Show "
        "All||Pmt Save/Change|Pmt Delete|||||||||||||||||||||",
        {}};
    return decl;
}

class AllocationsChangingForm : public cb::templates::VoucherLineForm {
  public:
    AllocationsChangingForm() : VoucherLineForm(TestDecl()) {}

  protected:
    int FieldRule(int field) override {
        if (field == Control("?CAT2:REMARKS")) FreezeAllocatedLine();
        return cb::bruma::kLevelBenign;
    }
};

const std::vector<std::string> kFrozen = {"?CAT2:LISTID",  "?CALLLOOKUP",        "?LOC:ACCCODE",
                                          "?CALLLOOKUP:5", "?CAT2:CURRENCYID:4", "?CAT2:CUSTOMERID",
                                          "?CALLLOOKUP:3", "?CAT2:SUPPLIERID",   "?CALLLOOKUP:4"};

class FreezeLineTest : public LineFormTest {
  public:
    void SetUp() override {
        LineFormTest::SetUp();
        // A free list whose account fixes neither itself nor its currency.
        Exec(
            "INSERT INTO CACONTRAACCLIST (ListID, COAID, Description, ConnType, FixedCOAID) VALUES "
            "('FREE7', 7, 'List FREE7', 0, 0)");
        Exec("UPDATE CATRDTL SET ListID = 'FREE7', COAID = 7 WHERE CA_DetSys = 2");
    }
    int RunForm() {
        GlobalRequest = ChangeRecord;
        EXPECT_TRUE(h_.Run([] {
            AllocationsChangingForm form;
            form.Procedure();
        }));
        return GlobalResponse;
    }
    void Allocate(int line) {
        Exec(
            "INSERT INTO RPPMTALLOCATION (SiteID, CATRSys, CA_DetSys, No_, SchSiteID, SchSys, "
            "SchNo_, Amount) "
            "VALUES ('JKT', 1, " +
            std::to_string(line) + ", 1, 'JKT', 9, 1, 10)");
    }
    void Unallocate() { Exec("DELETE FROM RPPMTALLOCATION"); }
};

// Each line: what is enabled once it has an allocation, and once it has none again.
TEST_F(FreezeLineTest, AnAllocatedLineKeepsItsListAccountCurrencyAndPartner) {
    struct Case {
        int line;
        std::vector<std::string> still_disabled;  // without allocations
    };
    const std::vector<Case> cases = {
        {2, {}},
        // FREE6: the list fixes its account, and the account fixes its currency.
        {1, {"?LOC:ACCCODE", "?CALLLOOKUP:5", "?CAT2:CURRENCYID:4"}},
    };
    for (const Case& c : cases) {
        LoadHeader();
        LoadLine(c.line);
        h_.On("TestLineForm")
            .Check([this, &c](const WindowView&) { Allocate(c.line); })
            .Set("?CAT2:REMARKS", "allocated")
            .Check([&c](const WindowView& w) {
                for (const std::string& control : kFrozen)
                    EXPECT_FALSE(w.Enabled(control)) << c.line << control;
                EXPECT_TRUE(w.Enabled("?CAT2:AMOUNT")) << c.line;
            })
            .Check([this](const WindowView&) { Unallocate(); })
            .Set("?CAT2:REMARKS", "freed")
            .Check([&c](const WindowView& w) {
                for (const std::string& control : kFrozen) {
                    const bool fixed = std::find(c.still_disabled.begin(), c.still_disabled.end(),
                                                 control) != c.still_disabled.end();
                    EXPECT_EQ(w.Enabled(control), !fixed) << c.line << control;
                }
            })
            .Press("?CANCEL")
            .Answer(kButtonYes);
        EXPECT_EQ(RunForm(), RequestCancelled) << c.line;
    }
}

// A line freed of its allocations in a period that was closed meanwhile is locked whole.
TEST_F(FreezeLineTest, AFreedLineOfAClosedPeriodIsLockedWhole) {
    LoadHeader();
    LoadLine(2);
    h_.On("TestLineForm")
        .Check([this](const WindowView& w) {
            EXPECT_TRUE(w.Enabled("?CAT2:LISTID"));
            Exec("UPDATE QYPERIOD SET CAStatus = 1");
        })
        .Set("?CAT2:REMARKS", "closed")
        .Check([](const WindowView& w) {
            for (const std::string& c : kClosedLineControls) {
                EXPECT_FALSE(w.Enabled(c)) << c;
            }
        })
        .Press("?CANCEL")
        .Answer(kButtonYes);
    EXPECT_EQ(RunForm(), RequestCancelled);
}

}  // namespace
}  // namespace cb::test
