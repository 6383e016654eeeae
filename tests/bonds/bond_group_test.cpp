// The bond-group windows driven as a user drives them: the list and its rights, the group
// form's states and contra-list rules, the percentage caps, OK's checks, the collateral with
// its numbers, credit limit and refusals, and the date change with its log lines.
#include "bond_fixture.h"

namespace cb::test {
namespace {

TEST_F(BondTest, GroupListShowsEveryGroupAndOpensItsBonds) {
    Exec(
        "INSERT INTO CABONDGROUP (BondGroupID, Desc_, CurrencyID) VALUES ('SBG-E2', 'Other', "
        "'IDR')");
    h_.On("MM_BondGroup")
        .Check([](const WindowView& w) {
            const auto rows = w.Rows("?LIST");
            ASSERT_EQ(rows.size(), 2u);
            EXPECT_EQ(rows[0][0], "SBG-BNI");
            EXPECT_TRUE(w.Visible("?PRINT"));
            EXPECT_TRUE(w.Visible("?SuretyBond"));
            EXPECT_TRUE(w.Hidden("?SELECT"));
        })
        .ChooseRow("?LIST", 1)
        .Press("?SuretyBond")
        .Press("?EXIT");
    h_.On("MM_Bond")
        .Check([](const WindowView& w) {
            const auto rows = w.Rows("?LIST");
            ASSERT_EQ(rows.size(), 3u);
            EXPECT_EQ(rows[0][1], "SB-001");
            EXPECT_TRUE(w.Enabled("?PrintRequest"));
            EXPECT_TRUE(w.Enabled("?History"));
        })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run(MM_BondGroup));
    EXPECT_TRUE(h_.MessageTexts().empty());
}

}  // namespace
}  // namespace cb::test

namespace cb::test {
namespace {

using cb::kButtonOk;

class BondGroupForm : public BondTest {
  protected:
    void SetUp() override {
        BondTest::SetUp();
        // A group without bonds, and a bond list on a fixed USD account.
        Exec(
            "INSERT INTO CABONDGROUP (BondGroupID, Desc_, CurrencyID, BondStartDate, BondDueDate, "
            "LoanToValueListID, CreditLimit, CLRemain) VALUES ('SBG-NEW', 'No bonds yet', 'IDR', "
            "'" +
            std::to_string(year_) + "-01-01', '" + std::to_string(year_) +
            "-12-31', 'SB-LTV', 0, 0)");
        Exec(
            "INSERT INTO CACONTRAACCLIST (ListID, COAID, Description, ConnType, Blocked_, Code) "
            "VALUES ('SB-USD', 1112, 'Bond loan USD', 3, 0, '1112.01')");
    }
    static void Open(int request, const std::string& group) {
        if (group.empty())
            CAG.Clear();
        else
            LoadGroup(group);
        GlobalRequest = request;
        MM_BondGroupForm();
    }
    std::string UsdRate() {
        return One("SELECT Rate FROM QYXRATE WHERE XRPeriod = " +
                   std::to_string(GLO.CACURRENTXRPERIOD) + " AND Ccy1 = 'IDR' AND Ccy2 = 'USD'");
    }
};

// The four states: new, editable (no bonds), locked (bonds), view.
TEST_F(BondGroupForm, StatesByRequestAndBonds) {
    struct Case {
        const char* what;
        int request;
        const char* group;
        std::function<void(const WindowView&)> check;
    };
    const Case cases[] = {
        {"new", cb::bruma::InsertRecord, "",
         [](const WindowView& w) {
             EXPECT_EQ(w.Value("?CAG:CurrencyID"), "IDR");
             EXPECT_TRUE(w.Disabled("?Tab:2"));
             EXPECT_TRUE(w.Rows("?LIST8").empty());  // no other group's collateral
             EXPECT_TRUE(w.Enabled("?OK"));
         }},
        {"editable", cb::bruma::ChangeRecord, "SBG-NEW",
         [](const WindowView& w) {
             EXPECT_TRUE(w.Disabled("?CAG:BondGroupID"));
             EXPECT_TRUE(w.Enabled("?OK"));
             EXPECT_TRUE(w.Hidden("?ChangeDate"));
             EXPECT_FALSE(w.Disabled("?GeneralGroup"));
         }},
        {"locked", cb::bruma::ChangeRecord, "SBG-BNI",
         [](const WindowView& w) {
             EXPECT_TRUE(w.Disabled("?OK"));
             EXPECT_FALSE(w.Hidden("?ChangeDate"));
             EXPECT_TRUE(w.Disabled("?GeneralGroup"));
             EXPECT_TRUE(w.Enabled("?Insert8"));
             const auto rows = w.Rows("?LIST8");
             ASSERT_EQ(rows.size(), 2u);
             EXPECT_EQ(rows[0][1], "Deposit");
             EXPECT_EQ(rows[1][1], "Bank Guarantee");
             EXPECT_EQ(rows[1][2], "USD");
         }},
        {"view", cb::bruma::ViewRecord, "SBG-BNI",
         [](const WindowView& w) {
             EXPECT_TRUE(w.Disabled("?LookupSuretyBond"));
             EXPECT_TRUE(w.Disabled("?CAG:CurrencyID"));
             EXPECT_TRUE(w.Disabled("?Insert8"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h;
        h.On("MM_BondGroupForm").Check(c.check).Press("?Cancel");
        const int request = c.request;
        const std::string group = c.group;
        ASSERT_TRUE(h.Run([&] { Open(request, group); }));
    }
}

// Each list field takes lists of its connection type only; loan to value also a fixed
// currency account, whose currency becomes the group's.
TEST_F(BondGroupForm, ContraListsByFieldConnectionTypeAndFixedCurrency) {
    struct Case {
        const char* field;
        const char* list;
        bool kept;
        const char* currency;
        bool message;
    };
    const Case cases[] = {
        {"?CAG:SuretyBondListID", "SB-GUAR", true, "IDR", false},
        {"?CAG:SuretyBondListID", "BANKCHG", false, "IDR", false},
        {"?CAG:MarginDepositListID", "SB-MARGIN", true, "IDR", false},
        {"?CAG:ProvisionListID", "BANKCHG", true, "IDR", false},
        {"?CAG:AdminFeeListID", "SB-GUAR", false, "IDR", false},
        {"?CAG:SuretyBondListID", "NO-SUCH", false, "IDR", false},
        {"?CAG:LoanToValueListID", "SB-USD", true, "USD", false},
        {"?CAG:LoanToValueListID", "SB-GUAR", false, "IDR", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.list);
        Harness h;
        auto script = h.On("MM_BondGroupForm");
        script.Set(c.field, c.list);
        if (c.message) script.Answer(kButtonOk);
        script
            .Check([&](const WindowView& w) {
                EXPECT_EQ(w.Value(c.field), c.kept ? c.list : "");
                EXPECT_EQ(w.Value("?CAG:CurrencyID"), c.currency);
            })
            .Press("?Cancel");
        ASSERT_TRUE(h.Run([] { Open(cb::bruma::InsertRecord, ""); }));
        if (c.message)
            EXPECT_EQ(h.MessageTexts(),
                      Texts{"GLCOA of Loan to Value must have \"fixed currency\" ticked-on"});
        else
            EXPECT_TRUE(h.MessageTexts().empty());
    }
}

// 100 passes, more becomes 100 after its message; a negative percentage passes. OK refuses a
// due date before the start date and stores the new group with its credit limit computed.
TEST_F(BondGroupForm, PercentageCapsAndOk) {
    h_.On("MM_BondGroupForm")
        .Set("?CAG:BondGroupID", "SBG-X")
        .Set("?CAG:SuretyBondPct", "100")
        .Set("?CAG:LoanToValuePct", "100.01")
        .Answer(kButtonOk)
        .Set("?CAG:AdminFeePct", "-5")
        .Set("?CAG:OtherCCYCLPct", "120")
        .Answer(kButtonOk)
        .Set("?CAG:BondStartDate", Day(6, 1))
        .Set("?CAG:BondDueDate", Day(5, 31))
        .Press("?OK")
        .Answer(kButtonOk)
        .Set("?CAG:BondDueDate", Day(6, 1))
        .Press("?OK");
    ASSERT_TRUE(h_.Run([] { Open(cb::bruma::InsertRecord, ""); }));
    EXPECT_EQ(h_.MessageTexts(), (Texts{"Loan to Value percentage cannot higher than 100",
                                        "CL Applied for Other Ccy cannot higher than 100",
                                        "Due Date must be later than Start Date."}));
    EXPECT_EQ(One("SELECT SuretyBondPct, LoanToValuePct, AdminFeePct, "
                  "OtherCCYCLPct, CreditLimit, CurrencyID FROM CABONDGROUP "
                  "WHERE BondGroupID = 'SBG-X'"),
              "100|100|-5|100|0|IDR");
}

// A group with bonds is not deleted; a failed bonds question deletes nothing either.
TEST_F(BondGroupForm, DeleteRefusedWithBondsOrWithoutAnAnswer) {
    h_.Outside().Answer(kButtonOk);
    ASSERT_TRUE(h_.Run([] { Open(cb::bruma::DeleteRecord, "SBG-BNI"); }));
    EXPECT_EQ(h_.MessageTexts(), Texts{"Cannot delete Bond Group that already had details."});
    EXPECT_EQ(GlobalResponse, cb::bruma::RequestCancelled);

    Exec("ALTER TABLE CABOND RENAME TO CABOND_AWAY");
    Harness h;
    // The table's opening reports it too; the question's own message comes last, untitled.
    h.Outside().Answer(kButtonOk).Answer(kButtonOk);
    ASSERT_TRUE(h.Run([] { Open(cb::bruma::DeleteRecord, "SBG-NEW"); }));
    Exec("ALTER TABLE CABOND_AWAY RENAME TO CABOND");
    ASSERT_EQ(h.Messages().size(), 2u);
    EXPECT_EQ(h.Messages()[1].request.title, "");
    EXPECT_NE(h.Messages()[1].request.text.find("CABond"), std::string::npos);
    EXPECT_EQ(GlobalResponse, cb::bruma::RequestCancelled);
    EXPECT_EQ(One("SELECT count(*) FROM CABONDGROUP WHERE BondGroupID = 'SBG-NEW'"), "1");

    // Without bonds the group goes, and its collateral with it.
    Exec(
        "INSERT INTO CABONDCOLLATERAL (BondGroupID, No_, Type_, CurrencyID, Amount) VALUES "
        "('SBG-NEW', 1, 'Deposit', 'IDR', 10)");
    Harness h2;
    h2.On("MM_BondGroupForm").Press("?OK").Answer(cb::kButtonYes);
    ASSERT_TRUE(h2.Run([] { Open(cb::bruma::DeleteRecord, "SBG-NEW"); }));
    EXPECT_EQ(One("SELECT count(*) FROM CABONDGROUP WHERE BondGroupID = 'SBG-NEW'"), "0");
    EXPECT_EQ(One("SELECT count(*) FROM CABONDCOLLATERAL WHERE BondGroupID = 'SBG-NEW'"), "0");
}

}  // namespace
}  // namespace cb::test
