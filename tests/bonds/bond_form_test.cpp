// The bonds of a group and their form: the credit-limit cases, the validity dates, the fields
// by state, the delete refusals, the history texts and the printed bank request.
#include "bond_fixture.h"
#include "platform/report/report_test_support.h"

namespace cb::test {
namespace {

using cb::kButtonOk;
using cb::kButtonYes;

class BondForm : public BondTest {
  protected:
    void SetUp() override {
        BondTest::SetUp();
        // A group of 1,000,000 IDR, half of it for bonds in other currencies, without bonds.
        Exec(
            "INSERT INTO CABONDGROUP (BondGroupID, Desc_, CurrencyID, BondStartDate, BondDueDate, "
            "CreditLimit, CLRemain, OtherCCYCLPct, SuretyBondPct, LoanToValuePct) VALUES "
            "('SBG-T', 'Test', 'IDR', '" +
            std::to_string(year_) + "-02-01', '" + std::to_string(year_) +
            "-11-30', 1000000, 1000000, 50, 10, 20)");
    }
    static void Open(int request, const std::string& bond = {}) {
        LoadGroup(bond.empty() ? "SBG-T" : "SBG-BNI");
        if (!bond.empty())
            LoadBond(bond);
        else
            CAO.Clear();
        GlobalRequest = request;
        MM_BondForm();
    }
    // A new bond of SBG-T, valid from February to November.
    Script NewBond(Harness& h, const std::string& id, const std::string& amount) {
        return h.On("MM_BondForm")
            .Set("?CAO:BondID", id)
            .Set("?CAO:RequiredAmount", amount)
            .Set("?CAO:ValidFromDate", Day(2, 1))
            .Set("?CAO:ValidToDate", Day(11, 30));
    }
};

// Same currency: up to the remaining limit computed at OK; a second bond beyond it is refused.
// Another currency at 50 %: 500,000 of 1,000,000 passes, 500,001 does not.
TEST_F(BondForm, CreditLimitCases) {
    NewBond(h_, "B-1", "1000000")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Value("?CAO:Rate"), "1.0000");
            EXPECT_TRUE(w.Disabled("?CAO:Rate"));
            EXPECT_TRUE(w.Hidden("?CCYCLGroup"));
            EXPECT_EQ(w.Value("?CAO:SuretyBondPct"), "10.00");
        })
        .Press("?OK");
    ASSERT_TRUE(h_.Run([] { Open(cb::bruma::InsertRecord); }));
    EXPECT_EQ(One("SELECT CLRemain FROM CABONDGROUP WHERE BondGroupID = 'SBG-T'"), "0");

    Harness second;
    NewBond(second, "B-2", "1").Press("?OK").Answer(kButtonOk).Press("?Cancel");
    ASSERT_TRUE(second.Run([] { Open(cb::bruma::InsertRecord); }));
    EXPECT_EQ(second.MessageTexts(),
              Texts{"Required Amount (IDR 1) must be <= Remaining Credit Limit (IDR 0)"});
    EXPECT_EQ(One("SELECT count(*) FROM CABOND WHERE BondID = 'B-2'"), "0");

    // Its own amount is left out on a change: B-1 may keep the whole limit.
    Exec("DELETE FROM CABOND WHERE BondID = 'B-1'");
    Exec("UPDATE CABONDGROUP SET CLRemain = 1000000 WHERE BondGroupID = 'SBG-T'");
    for (const auto& [amount, passes] :
         std::vector<std::pair<std::string, bool>>{{"500001", false}, {"500000", true}}) {
        SCOPED_TRACE(amount);
        Harness h;
        auto s = NewBond(h, "B-USD", amount);
        s.ChooseRow("?CAO:CurrencyID", 2)  // USD
            .Check([](const WindowView& w) {
                EXPECT_TRUE(w.Enabled("?CAO:Rate"));
                EXPECT_EQ(w.Text("?CAO:Rate:Prompt"), "Rate (USD - IDR):");
            })
            .Press("?OK");
        if (!passes) s.Answer(kButtonOk).Press("?Cancel");
        ASSERT_TRUE(h.Run([] { Open(cb::bruma::InsertRecord); }));
        if (!passes) {
            EXPECT_EQ(h.MessageTexts(),
                      Texts{"Required Amount (IDR 500001) must be <= 50 % of Remaining Credit "
                            "Limit (IDR 500000)"});
        }
        EXPECT_EQ(One("SELECT count(*) FROM CABOND WHERE BondID = 'B-USD'"), passes ? "1" : "0");
    }
}

// The validity lies within the group's dates, and ends after it begins.
TEST_F(BondForm, ValidityDates) {
    struct Case {
        std::string from, to, message;
    };
    const std::string range = Day(2, 1) + " and " + Day(11, 30) + ".";
    const Case cases[] = {
        {Day(1, 31), Day(11, 30), "Valid From Date must between " + range},
        {Day(2, 1), Day(12, 1), "Valid To Date must between " + range},
        {Day(3, 1), Day(3, 1), "Valid To Date must after Valid From Date."},
        {Day(3, 1), Day(3, 2), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from + " " + c.to);
        Harness h;
        auto s = h.On("MM_BondForm")
                     .Set("?CAO:BondID", "B-D")
                     .Set("?CAO:RequiredAmount", "10")
                     .Set("?CAO:ValidFromDate", c.from)
                     .Set("?CAO:ValidToDate", c.to)
                     .Press("?OK");
        if (!c.message.empty()) s.Answer(kButtonOk).Press("?Cancel");
        ASSERT_TRUE(h.Run([] { Open(cb::bruma::InsertRecord); }));
        EXPECT_EQ(h.MessageTexts(), c.message.empty() ? Texts{} : Texts{c.message});
        EXPECT_EQ(One("SELECT count(*) FROM CABOND WHERE BondID = 'B-D'"),
                  c.message.empty() ? "1" : "0");
    }
}

// Entered, disbursed and received bonds: what stays open to change.
TEST_F(BondForm, FieldsByState) {
    struct Case {
        const char* bond;
        bool customer, description, guarantee, ok;
    };
    const Case cases[] = {{"SB-001", true, true, true, true},
                          {"SB-002", false, true, true, true},
                          {"SB-003", false, true, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bond);
        Harness h;
        h.On("MM_BondForm")
            .Check([&](const WindowView& w) {
                EXPECT_TRUE(w.Disabled("?CAO:BondID"));
                EXPECT_EQ(w.Enabled("?CAO:CustID"), c.customer);
                EXPECT_EQ(w.Enabled("?CAO:RequiredAmount"), c.customer);
                EXPECT_EQ(w.Enabled("?CAO:Desc_"), c.description);
                EXPECT_EQ(w.Enabled("?CAO:BankGuaranteeNo"), c.guarantee);
                EXPECT_EQ(w.Enabled("?OK"), c.ok);
                EXPECT_EQ(w.Value("?LOC:CustName").substr(0, 2), c.bond[5] == '2' ? "CV" : "PT");
            })
            .Press("?Cancel");
        const std::string bond = c.bond;
        ASSERT_TRUE(h.Run([&] { Open(cb::bruma::ChangeRecord, bond); }));
    }
}

// A bond with a voucher (or only a receipt number) is not deleted; an unused one is, and the
// group's remaining limit follows.
TEST_F(BondForm, DeleteRefusalsAndTheRemainingLimit) {
    Exec("UPDATE CABOND SET CATRSys = 0, BankDisbNo = '' WHERE BondID = 'SB-003'");
    for (const char* bond : {"SB-002", "SB-003"}) {
        SCOPED_TRACE(bond);
        Harness h;
        h.Outside().Answer(kButtonOk);
        const std::string id = bond;
        ASSERT_TRUE(h.Run([&] { Open(cb::bruma::DeleteRecord, id); }));
        EXPECT_EQ(h.MessageTexts(),
                  Texts{"Cannot delete Surety Bond ID that has been used in transaction."});
    }
    const std::string limit =
        One("SELECT CreditLimit FROM CABONDGROUP WHERE BondGroupID = 'SBG-BNI'");
    Harness h;  // a display of its own, after the loop's
    h.On("MM_BondForm").Press("?OK").Answer(kButtonYes);
    ASSERT_TRUE(h.Run([] { Open(cb::bruma::DeleteRecord, "SB-001"); }));
    EXPECT_EQ(One("SELECT count(*) FROM CABOND WHERE BondID IN ('SB-001', 'SB-002', 'SB-003')"),
              "2");
    EXPECT_EQ(One("SELECT CLRemain FROM CABONDGROUP WHERE BondGroupID = 'SBG-BNI'"),
              std::to_string(std::stoll(limit) - 250'000'000));
}

// The history shows each status by its text; a received bond has its two events.
TEST_F(BondForm, HistoryTexts) {
    Exec(
        "INSERT INTO CABONDHISTORY (BondID, Sys, Status_, TRNo, UserID) VALUES ('SB-003', 3, 4, "
        "'X', 'CLERK'), ('SB-003', 4, 5, 'Y', 'CLERK'), ('SB-003', 5, 1, '', 'CLERK')");
    h_.On("MM_BondHistory")
        .Check([](const WindowView& w) {
            Texts status;
            for (const auto& row : w.Rows("?LIST")) status.push_back(row.at(3));
            EXPECT_EQ(status, (Texts{"Issued & Paid", "Cleared",
                                     "Issued & Paid - Previous Transaction = void",
                                     "Cleared - Previous Transaction = void", "Printed"}));
            EXPECT_TRUE(w.Hidden("?SELECT"));
        })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run([] {
        LoadBond("SB-003");
        MM_BondHistory();
    }));
}

// Print Request prints the bank request of the bond, marks it printed and writes its history.
TEST_F(BondForm, PrintRequestMarksTheBond) {
    cb::testing::ReportFolder folder;
    folder.CopyShipped("2010017.json");
    folder.CopyShipped("report_index.json");
    h_.On("MM_Bond")
        .ChooseRow("?LIST", 1)
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Control("?LIST").rows.at(0).cells.at(0).icon, 0);
        })
        .Press("?PrintRequest")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Control("?LIST").rows.at(0).cells.at(0).icon, 1);
        })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run([] {
        LoadGroup();
        MM_Bond();
    }));
    EXPECT_TRUE(h_.MessageTexts().empty());
    const auto printed = h_.Printed();
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].document.title, "Submit Request for Bank");
    EXPECT_EQ(printed[0].document.module, "CABond");
    const std::string text = cb::testing::PdfBytesText(printed[0].bytes, folder.out() / "check");
    for (const char* expected : {"SB-001", "Bid bond", "PT Maju Jaya"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    EXPECT_EQ(text.find("SB-002"), std::string::npos);
    EXPECT_EQ(One("SELECT Printed FROM CABOND WHERE BondID = 'SB-001'"), "1");
    EXPECT_EQ(One("SELECT Status_, UserID FROM CABONDHISTORY WHERE BondID = 'SB-001'"), "1|CLERK");
}

}  // namespace
}  // namespace cb::test
