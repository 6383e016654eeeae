// The settlement line form driven from a new settlement of EMP002's open travel advance: the
// contra lists it takes (free and supplier lists only), a currency without a rate in the
// header's rate period, and the cost-centre entry of a line whose voucher is in approval.
#include <cctype>
#include <optional>

#include "platform/runtime/message.h"
#include "platform/runtime/text.h"
#include "settlement_fixture.h"

namespace cb::test {
namespace {

class SettlementLine : public SettlementTest {
  protected:
    // A new settlement of the open travel advance, its line form opened for a new line.
    Script NewLine() {
        const std::string advance = Advance("Travel advance Bandung (open)");
        form_.emplace(h_.On("MT_CashSettleForm"));
        form_->ChooseRow("?TRTYPESTR", 1)
            .Set("?CAT4:EMPLOYEEID", "EMP002")
            .Set("?CAT4:ADVANCENO", advance)
            .Press("?INSERT");
        return h_.On("MT_Detail3");
    }
    void CancelAll(Script& line) {
        line.Press("?CANCEL").Answer(cb::kButtonYes);
        form_->Press("?CANCEL").Answer(cb::kButtonYes);
        ASSERT_TRUE(h_.Run([&] { CallForm(1, 0); }));
    }
    std::optional<Script> form_;
};

// The messages shown, without the question of a Cancel after changes.
std::vector<std::string> Shown(const std::vector<std::string>& texts) {
    std::vector<std::string> shown;
    for (const std::string& t : texts) {
        if (t != "The record was changed. Leave without saving the changes?") shown.push_back(t);
    }
    return shown;
}

struct KindCase {
    int conn_type;
    bool taken;
};

class SettlementLineKinds : public SettlementLine,
                            public ::testing::WithParamInterface<KindCase> {};

// Only free (0) and supplier (1) lists are lines of a settlement; the others are cleared
// without a message.
TEST_P(SettlementLineKinds, OnlyFreeAndSupplierListsAreTaken) {
    const KindCase& c = GetParam();
    Exec(
        "INSERT INTO CACONTRAACCLIST (ListID, COAID, Description, Code, ConnType) SELECT "
        "'KIND', COAID, 'A list of its kind', 'K', " +
        std::to_string(c.conn_type) + " FROM CACONTRAACCLIST WHERE ListID = 'BANKCHG'");
    auto line = NewLine();
    line.Set("?CAT2:LISTID", "KIND").Check([&](const WindowView& w) {
        EXPECT_EQ(cb::ClipCopy(w.Value("?CAT2:LISTID")), c.taken ? "KIND" : "");
        EXPECT_EQ(cb::ClipCopy(w.Value("?LOC:ACCCODE")).empty(), !c.taken);
    });
    CancelAll(line);
    EXPECT_EQ(Shown(h_.MessageTexts()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Cases, SettlementLineKinds,
                         ::testing::Values(KindCase{0, true}, KindCase{1, true}, KindCase{2, false},
                                           KindCase{3, false}, KindCase{4, false}),
                         [](const ::testing::TestParamInfo<KindCase>& info) {
                             return "ConnType" + std::to_string(info.param.conn_type);
                         });

// A currency the header's rate period does not rate is refused with its message; the
// previous currency comes back (its own rule runs once more, without a second message) and
// the line can be saved in it.
TEST_F(SettlementLine, ACurrencyWithoutARateGivesThePreviousOneBack) {
    auto line = NewLine();
    line.Check([this](const WindowView& w) {
            EXPECT_EQ(cb::ClipCopy(w.Value("?CAT2:CURRENCYID")), "IDR");
            ASSERT_FALSE(w.Disabled("?CAT2:CURRENCYID"));
            // The dollar's rate of the header's period goes meanwhile.
            Exec("DELETE FROM QYXRATE WHERE Ccy1 = 'IDR' AND Ccy2 = 'USD' AND XRPeriod = " +
                 std::to_string(CAT4.XRPeriod));
        })
        .ChooseRow("?CAT2:CURRENCYID", 2)  // USD
        .Answer(cb::kButtonOk)
        .Check([](const WindowView& w) {
            EXPECT_EQ(cb::ClipCopy(w.Value("?CAT2:CURRENCYID")), "IDR");
        })
        .Set("?CAT2:AMOUNT", "1000")
        .Press("?OK");
    form_->Check([](const WindowView& w) { EXPECT_EQ(w.Rows("?LIST").size(), 1u); })
        .Press("?CANCEL")
        .Answer(cb::kButtonYes);
    ASSERT_TRUE(h_.Run([&] { CallForm(1, 0); }));
    EXPECT_EQ(Shown(h_.MessageTexts()),
              std::vector<std::string>{"Exchange Rate for CurrencyID = USD has not been set"});
}

// The demo settlement's line is split by cost centre; once its approval has begun, the
// chosen row cannot be changed.
TEST_F(SettlementLine, ACostCentreRowOfAVoucherInApprovalCannotBeChanged) {
    const int sys = std::stoi(
        One("SELECT CATRSys FROM CATRHDR WHERE DocType = '9' AND HdrRemarks = 'Receipts handed "
            "in' AND AdvanceNo IN (SELECT TrNo FROM CATRHDR WHERE HdrRemarks = 'Office supplies "
            "advance (partly settled)')"));
    // A second row beside the demo's, so that a row can be chosen anew.
    const std::string other =
        One("SELECT min(CC_ID) FROM GLCOSTCENTER WHERE CC_No = 1 AND CC_ID <> 'ADM'");
    ASSERT_NE(other, "<none>");
    Exec(
        "UPDATE CATRCCDTL SET Amount = 200000, AmountCA = 200000, Amount1 = 200000 WHERE "
        "CATRSys = " +
        std::to_string(sys));
    Exec(
        "INSERT INTO CATRCCDTL (SiteID, CATRSys, CA_DetSys, CC_No, CC_ID, Pct_, Pct, Amount, "
        "AmountCA, Amount1, Amount2) VALUES ('JKT', " +
        std::to_string(sys) + ", 1, 1, '" + other + "', 0, 0, 200000, 200000, 200000, 0)");
    struct Case {
        const char* what;
        const char* setup;
        bool save_enabled;
    };
    for (const Case& c : {Case{"open", "", true},
                          Case{"approval begun",
                               "UPDATE CATRHDRAPPROVAL SET Approved = 1 WHERE SiteID = 'JKT' AND "
                               "ApproverNo = (SELECT min(ApproverNo) FROM CATRHDRAPPROVAL a "
                               "WHERE a.SiteID = 'JKT' AND a.CATRSys = CATRHDRAPPROVAL.CATRSys) "
                               "AND CATRSys = ",
                               false}}) {
        if (*c.setup) Exec(c.setup + std::to_string(sys));
        Harness h;
        auto form = h.On("MT_CashSettleForm");
        form.ChooseRow("?LIST", 1).Press("?CHANGE");
        h.On("MT_Detail3")
            .ChooseTab("?SHEET2", 2)
            .Check([&](const WindowView& w) {
                EXPECT_FALSE(w.Hidden("?COSTCENTER")) << c.what;
                ASSERT_EQ(w.Rows("?LIST:2").size(), 2u) << c.what;
            })
            .ChooseRow("?LIST:2", 2)
            .Check([&](const WindowView& w) {
                EXPECT_EQ(w.Text("?SAVE:2"), "Change") << c.what;
                EXPECT_EQ(w.Enabled("?SAVE:2"), c.save_enabled) << c.what;
            })
            .Press("?CANCEL");
        form.Press("?CANCEL").Answer(cb::kButtonYes);
        ASSERT_TRUE(h.Run([&] { CallForm(2, sys); }));
    }
}

}  // namespace
}  // namespace cb::test
