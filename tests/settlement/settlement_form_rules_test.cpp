// The settlement form's own wording and field rules over the demo advances: its titles, the
// period message without its full stop, the notice that closes line entry when a voucher with
// lines gets another date, the rate period that must rate the account's currency, the
// unapprove of an approver row gone meanwhile ending silently, and the quick form's restart.
#include <cstdio>

#include "platform/bruma/settings.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/runtime/message.h"
#include "settlement_fixture.h"
#include "vouchers/header_approval.h"

namespace cb::test {
namespace {

class SettlementFormRules : public SettlementTest {
  protected:
    // The demo settlement of the office supplies advance (one line of 400,000.00).
    int DemoSettlement() {
        return std::stoi(
            One("SELECT CATRSys FROM CATRHDR WHERE DocType = '9' AND HdrRemarks = 'Receipts "
                "handed in' AND AdvanceNo IN (SELECT TrNo FROM CATRHDR WHERE HdrRemarks = "
                "'Office supplies advance (partly settled)')"));
    }
    static std::string D6(cb::Date d) {
        char text[16];
        std::snprintf(text, sizeof text, "%02d-%02d-%04d", d.Day(), d.Month(), d.Year());
        return text;
    }
    // Another day of the current month than today.
    static cb::Date OtherDayThisMonth() {
        const cb::Date today = cb::Date::Today();
        return today.Day() == 1 ? today.AddDays(1) : today.AddDays(-1);
    }
};

TEST_F(SettlementFormRules, TheTitleNamesTheRequestAndTheNumber) {
    const int sys = DemoSettlement();
    const std::string number = cb::ClipCopy(Header(sys, "TrNo"));
    struct Case {
        int request;
        std::string title;
    };
    for (const Case& c :
         {Case{1, "New Advance Settlement  (New)"},
          Case{2, "Change/View Advance Settlement  (" + number + ")"}, Case{6, "View Record"}}) {
        Harness h;
        auto form = h.On("MT_CashSettleForm");
        form.Check([&](const WindowView& w) { EXPECT_EQ(w.Title(), c.title) << c.request; })
            .Press("?CANCEL");
        ASSERT_TRUE(h.Run([&] { CallForm(c.request, c.request == 1 ? 0 : sys); }));
    }
}

// The period message has no full stop; the date goes back to the one accepted before.
TEST_F(SettlementFormRules, ADateOutsideThePeriodRevertsWithItsMessage) {
    const cb::Date today = cb::Date::Today();
    h_.On("MT_CashSettleForm")
        .Set("?CAT4:TRDATE", D6(today.AddDays(-400)))
        .Answer(cb::kButtonOk)
        .Check([&](const WindowView& w) { EXPECT_EQ(w.Value("?CAT4:TRDATE"), D6(today)); })
        .Press("?CANCEL");
    ASSERT_TRUE(h_.Run([&] { CallForm(1, 0); }));
    ASSERT_EQ(h_.MessageTexts().size(), 1u);
    const std::string text = h_.MessageTexts()[0];
    EXPECT_EQ(text.rfind("Transaction Date must be between ", 0), 0u) << text;
    EXPECT_EQ(text.substr(text.size() - 16), " for this period") << text;
}

// A voucher with lines given another date keeps its lines as they are until the form is opened
// again: line entry closes with the notice and stays closed; OK may still save the header.
TEST_F(SettlementFormRules, ANewDateOfAVoucherWithLinesClosesLineEntryWithTheNotice) {
    const int sys = DemoSettlement();
    h_.On("MT_CashSettleForm")
        .Check([](const WindowView& w) { EXPECT_TRUE(w.Enabled("?INSERT")); })
        .Set("?CAT4:TRDATE", D6(OtherDayThisMonth()))
        .Answer(cb::kButtonOk)
        .Check([](const WindowView& w) {
            for (const char* c : {"?INSERT", "?CHANGE", "?DELETE", "?LIST"})
                EXPECT_TRUE(w.Disabled(c)) << c;
            EXPECT_TRUE(w.Enabled("?OK"));
        })
        .Press("?CANCEL")
        .Answer(cb::kButtonYes);
    ASSERT_TRUE(h_.Run([&] { CallForm(2, sys); }));
    ASSERT_FALSE(h_.MessageTexts().empty());
    EXPECT_EQ(h_.MessageTexts().front(), "Changes will be refreshed after window is reopened.");
}

// A rate period without a rate of the type's account currency (Rupiah) is refused after the
// rates between the reporting currencies were found: the period becomes 0 and line entry
// closes until another is chosen.
TEST_F(SettlementFormRules, ARatePeriodWithoutTheAccountCurrencysRateClosesLineEntry) {
    const cb::Date today = cb::Date::Today();
    Exec("INSERT INTO QYXRPERIOD (XRPeriod, XRType, Date1, Date2) VALUES (9999, 'BI', '" +
         today.AddDays(-10).ToIso() + "', '" + today.AddDays(10).ToIso() + "')");
    Exec("INSERT INTO QYXRATE (XRPeriod, Ccy1, Ccy2, Rate) VALUES (9999, 'IDR', 'USD', 16000)");
    const std::string advance = Advance("Travel advance Bandung (open)");
    h_.On("MT_CashSettleForm")
        .ChooseRow("?TRTYPESTR", 1)
        .Set("?CAT4:EMPLOYEEID", "EMP002")
        .Set("?CAT4:ADVANCENO", advance)
        .Check([](const WindowView& w) { EXPECT_TRUE(w.Enabled("?INSERT")); })
        .Set("?CAT4:XRPERIOD", "9999")
        .Answer(cb::kButtonOk)
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Value("?CAT4:XRPERIOD"), "0");
            EXPECT_TRUE(w.Disabled("?INSERT"));
            EXPECT_TRUE(w.Disabled("?OK"));
        })
        .Press("?CANCEL")
        .Answer(cb::kButtonYes);
    ASSERT_TRUE(h_.Run([&] { CallForm(1, 0); }));
    ASSERT_FALSE(h_.MessageTexts().empty());
    EXPECT_EQ(h_.MessageTexts().front(), "Exchange Rate for Currency IDR is not exists");
}

// The approver's row removed after it was chosen: the settlement's unapprove writes nothing and
// says nothing; the other forms say the row is not found.
TEST_F(SettlementFormRules, AnUnapproveOfAnApproverRowGoneEndsSilently) {
    const int sys = DemoSettlement();
    const std::string clerk_row =
        " FROM CATRHDRAPPROVAL WHERE SiteID = 'JKT' AND CATRSys = " + std::to_string(sys) +
        " AND ApproverID = 'CLERK'";
    ASSERT_NE(One("SELECT count(*)" + clerk_row), "0");
    const int approver_no = std::stoi(One("SELECT min(ApproverNo)" + clerk_row));
    struct Case {
        cb::vouchers::VoucherTests tests;
        std::vector<std::string> messages;
    };
    for (const Case& c :
         {Case{cb::vouchers::VoucherTests::SettlementForm, {}},
          Case{cb::vouchers::VoucherTests::Receipt, {"Approval record not found."}}}) {
        Exec("DELETE FROM CATRHDRAPPROVAL WHERE SiteID = 'JKT' AND CATRSys = " +
             std::to_string(sys) + " AND ApproverNo = " + std::to_string(approver_no));
        Exec(
            "INSERT INTO CATRHDRAPPROVAL (SiteID, CATRSys, ApproverNo, ApproverID, Approved, "
            "GroupNo) VALUES ('JKT', " +
            std::to_string(sys) + ", " + std::to_string(approver_no) + ", 'CLERK', 1, 0)");
        CAT4.Clear();
        CAT4.SiteID = "JKT";
        CAT4.CATRSys = sys;
        ASSERT_EQ(Access::CATRHDR.GetByKey(CATRHDR_Record::KEY1), 0);
        cb::vouchers::ApprovalState state;
        const auto button = cb::vouchers::ApproveButtonForRow(state, approver_no);
        ASSERT_TRUE(button.has_value());
        EXPECT_EQ(button->caption, "Unapprove");
        Exec("DELETE FROM CATRHDRAPPROVAL WHERE SiteID = 'JKT' AND CATRSys = " +
             std::to_string(sys) + " AND ApproverNo = " + std::to_string(approver_no));
        cb::vouchers::ApprovalKind kind{[] { return Access::CATRHDR.PutRow(); }};
        kind.tests = c.tests;
        Harness h;
        for (std::size_t i = 0; i < c.messages.size(); ++i) h.Outside().Answer(cb::kButtonOk);
        cb::vouchers::ApprovalResult result;
        ASSERT_TRUE(h.Run([&] {
            result = cb::vouchers::ApproveOrUnapprove(state, kind, "Unapprove", CAT4.Amount1);
        }));
        EXPECT_EQ(h.MessageTexts(), c.messages);
        EXPECT_FALSE(result.written);
        EXPECT_EQ(
            One("SELECT count(*)" + clerk_row + " AND ApproverNo = " + std::to_string(approver_no)),
            "0");
    }
}

// With the quick form on, OK on a new settlement stays open on a fresh voucher: no employee,
// no advance, line entry closed, the date field selected; the first voucher is numbered.
TEST_F(SettlementFormRules, TheQuickFormRestartsOnAFreshVoucher) {
    ASSERT_EQ(cb::bruma::SetConfig("CA_QuickForm9", "G", "G", "1"), 0);
    const std::string advance = Advance("Travel advance Bandung (open)");
    auto form = h_.On("MT_CashSettleForm");
    form.ChooseRow("?TRTYPESTR", 1)
        .Set("?CAT4:EMPLOYEEID", "EMP002")
        .Set("?CAT4:ADVANCENO", advance)
        .Press("?INSERT");
    // The line form stays open for the next line too: its Cancel ends it.
    h_.On("MT_Detail3")
        .Set("?CAT2:AMOUNT", "250000")
        .Press("?OK")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Value("?CAT2:AMOUNT").find("250"), std::string::npos);
        })
        .Press("?CANCEL")
        .Answer(cb::kButtonYes);
    form.Check([](const WindowView& w) { EXPECT_EQ(w.Rows("?LIST").size(), 1u); })
        .Press("?OK")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Value("?CAT4:EMPLOYEEID"), "");
            EXPECT_EQ(w.Value("?CAT4:ADVANCENO"), "");
            EXPECT_TRUE(w.Rows("?LIST").empty());
            for (const char* c : {"?INSERT", "?OK"}) EXPECT_TRUE(w.Disabled(c)) << c;
            for (const char* c : {"?CAT4:EMPLOYEEID", "?CAT4:ADVANCENO"})
                EXPECT_TRUE(w.Enabled(c)) << c;
            EXPECT_TRUE(w.Focused("?CAT4:TRDATE"));
        })
        .Press("?CANCEL")
        .Answer(cb::kButtonYes);
    ASSERT_TRUE(h_.Run([&] { CallForm(1, 0); }));
    const std::string first =
        One("SELECT TrNo FROM CATRHDR WHERE DocType = '9' AND AdvanceNo = '" + advance + "'");
    EXPECT_EQ(first.substr(0, 2), "AS") << first;
    EXPECT_EQ(One("SELECT count(*) FROM CATRDTL d JOIN CATRHDR h ON h.SiteID = d.SiteID AND "
                  "h.CATRSys = d.CATRSys WHERE h.AdvanceNo = '" +
                  advance + "'"),
              "1");
}

}  // namespace
}  // namespace cb::test
