// The settlement form and its line form driven as a user drives them over the demo advances:
// line entry opening only with date, type, rate period, employee and advance; the advance as
// the pick list would offer it; the ceiling of the advance on a line; the employee and advance
// frozen while there are lines; the header's totals on OK.
#include <cctype>
#include <functional>

#include "platform/runtime/message.h"
#include "settlement_fixture.h"

namespace cb::test {
namespace {

// Adds nothing to SettlementTest; it gives these tests a suite name of their own and serves as the
// base of the parameterised suite below.
class SettlementForm : public SettlementTest {};

// A settlement of EMP002's advance (1,000,000.00, 400,000.00 settled): 600,000.01 is refused,
// 600,000.00 taken; the header is numbered and carries the lines' total.
TEST_F(SettlementForm, ASettlementTakesTheOpenRestOfItsAdvanceAndNoMore) {
    const std::string advance = Advance("Office supplies advance (partly settled)");
    ASSERT_NE(advance, "<none>");
    // This only lays down the script. The steps and the Check lambdas run inside h_.Run further
    // down, while CallForm has the window open, so whatever they capture by reference must still
    // be alive then.
    auto form = h_.On("MT_CashSettleForm");
    form.Check([](const WindowView& w) {
            EXPECT_TRUE(w.Disabled("?INSERT"));
            EXPECT_TRUE(w.Disabled("?OK"));
            EXPECT_EQ(w.Value("?CAT4:ADVANCE_"), "1");
            EXPECT_TRUE(w.Disabled("?CAT4:ADVANCE_"));
        })
        .ChooseRow("?TRTYPESTR", 1)
        .Set("?CAT4:EMPLOYEEID", "EMP002")
        .Check([](const WindowView& w) { EXPECT_TRUE(w.Disabled("?INSERT")); })
        .Set("?CAT4:ADVANCENO", advance)
        .Check([](const WindowView& w) {
            // With the advance accepted the last condition for line entry is met. The open rest is
            // 1,000,000 - 400,000 = 600,000, shown with four decimals.
            EXPECT_TRUE(w.Enabled("?INSERT"));
            EXPECT_TRUE(w.Enabled("?OK"));
            EXPECT_NE(w.Value("?LOC:SISA").find("600,000.0000"), std::string::npos)
                << w.Value("?LOC:SISA");
            EXPECT_EQ(w.Value("?ORG_CCY:2"), "IDR");
        })
        .Press("?INSERT");
    // Pressing Insert opens the line form inside the header form, so this script plays between the
    // Insert above and the next steps of the header's script. The first amount is 0.01 over the
    // ceiling: its message is answered and the cursor must be back on the amount before 600,000 is
    // typed.
    h_.On("MT_Detail3")
        .Check([](const WindowView& w) {
            EXPECT_NE(w.Value("?LOC:MAXVALUE").find("600,000.0000"), std::string::npos)
                << w.Value("?LOC:MAXVALUE");
            EXPECT_EQ(w.Value("?LOC:CCY:2"), "IDR");
        })
        .Set("?CAT2:AMOUNT", "600000.01")
        .Answer(cb::kButtonOk)
        .Check([](const WindowView& w) { EXPECT_TRUE(w.Focused("?CAT2:AMOUNT")); })
        .Set("?CAT2:AMOUNT", "600000")
        .Press("?OK");
    // Continues the header's script after the line form has closed on OK. The ASSERT on the row
    // count guards the index into the rows.
    form.Check([](const WindowView& w) {
            ASSERT_EQ(w.Rows("?LIST").size(), 1u);
            EXPECT_EQ(w.Rows("?LIST")[0].at(4), "D");
            // Frozen while the voucher has lines.
            for (const char* c :
                 {"?CAT4:EMPLOYEEID", "?CALLLOOKUP", "?CAT4:ADVANCENO", "?CALLLOOKUP:3"}) {
                EXPECT_TRUE(w.Disabled(c)) << c;
            }
            EXPECT_NE(w.Value("?LOC:SISA").find("0.0000"), std::string::npos)
                << w.Value("?LOC:SISA");
        })
        .Press("?OK");
    // CallForm(1, 0) opens the form for a new voucher; the later tests pass 2 and a CATRSys to
    // change a stored one.
    ASSERT_TRUE(h_.Run([&] { CallForm(1, 0); }));
    // The whole list is compared, so the exact 600,000 and both OKs must have passed without a
    // message.
    EXPECT_EQ(h_.MessageTexts(),
              std::vector<std::string>{"Amount Settled exceeds outstanding advance amount."});
    const int sys = NewestSys();
    EXPECT_EQ(Header(sys, "DocType"), "9");
    EXPECT_EQ(Header(sys, "TrNo").substr(0, 2), "AS");
    EXPECT_EQ(Header(sys, "EmployeeID"), "EMP002");
    EXPECT_EQ(Header(sys, "AdvanceNo"), advance);
    EXPECT_EQ(Header(sys, "Amount"), "600000") << "the header carries its lines' total";
    EXPECT_EQ(
        One("SELECT DC FROM CATRDTL WHERE SiteID = 'JKT' AND CATRSys = " + std::to_string(sys)),
        "D");
    // The view now has 400,000 + 600,000 = 1,000,000 settled. Rounding to four places in SQL keeps
    // a tiny remainder of the subtraction from reading as open.
    EXPECT_EQ(One("SELECT CASE WHEN round(TAmountCA - AmtSettled, 4) = 0 THEN 'settled' ELSE "
                  "'open' END FROM VCAADVANCE_TO_SETTLE WHERE TrNo = '" +
                  advance + "'"),
              "settled");
}

// One typed advance and its expected fate. A single flag, taken, decides both what the field holds
// afterwards and whether lines can be entered.
struct AdvanceCase {
    const char* what;
    const char* employee;
    const char* remark;  // the demo advance typed
    // Changes the demo data before the form opens. The table's lambdas are not members of the
    // fixture, so they get it as an argument and can use only its public methods.
    std::function<void(VoucherListTest&)> setup;
    bool taken;
};

// A class apart from SettlementForm because WithParamInterface gives every test of the suite a
// parameter, which the plain tests have no use for.
class SettlementAdvance : public SettlementForm,
                          public ::testing::WithParamInterface<AdvanceCase> {};

// A typed advance number passes only what the pick list would offer.
TEST_P(SettlementAdvance, ATypedAdvanceIsTakenOnlyWhenThePickListWouldOfferIt) {
    const AdvanceCase& c = GetParam();
    // Has to come before Run, so that the form meets the changed data. No setup touches a remark
    // or a TrNo, so the lookup below still finds the advance.
    c.setup(*this);
    const std::string advance = Advance(c.remark);
    h_.On("MT_CashSettleForm")
        .ChooseRow("?TRTYPESTR", 1)
        .Set("?CAT4:EMPLOYEEID", c.employee)
        .Set("?CAT4:ADVANCENO", advance)
        .Check([&](const WindowView& w) {
            // A refused number is cleared from the field, and Insert stays disabled as if nothing
            // had been typed.
            EXPECT_EQ(w.Value("?CAT4:ADVANCENO"), c.taken ? advance : "");
            EXPECT_EQ(w.Enabled("?INSERT"), c.taken);
        })
        .Press("?CANCEL")
        .Answer(cb::kButtonYes);
    ASSERT_TRUE(h_.Run([&] { CallForm(1, 0); }));
}

// The first row is the control: the same employee and advance pass when nothing is altered. Each
// other row breaks one condition, so a refusal points to that condition alone.
const AdvanceCase kAdvanceCases[] = {
    {"own open advance", "EMP002", "Travel advance Bandung (open)", [](VoucherListTest&) {}, true},
    {"another employees advance", "EMP001", "Travel advance Bandung (open)",
     [](VoucherListTest&) {}, false},
    {"dated after the settlement", "EMP002", "Travel advance Bandung (open)",
     [](VoucherListTest& t) {
         t.Exec(
             "UPDATE CATRHDR SET TrDate = '2999-01-01' WHERE HdrRemarks = 'Travel advance Bandung "
             "(open)'");
     },
     false},
    {"settled in full", "EMP002", "Office supplies advance (partly settled)",
     [](VoucherListTest& t) {
         // Raises the settled amount from 400,000 to the full 1,000,000, which leaves a rest of 0.
         t.Exec(
             "UPDATE CATRDTL SET AmountCA = 1000000 WHERE CATRSys IN (SELECT CATRSys "
             "FROM CATRHDR WHERE DocType = '9' AND AdvanceNo IN (SELECT TrNo FROM CATRHDR "
             "WHERE HdrRemarks = 'Office supplies advance (partly settled)'))");
     },
     false},
    {"of another entity", "EMP002", "Travel advance Bandung (open)",
     [](VoucherListTest& t) {
         t.Exec(
             "UPDATE CATRHDR SET EntityID = 'E02' WHERE HdrRemarks = 'Travel advance Bandung "
             "(open)'");
     },
     false},
};

INSTANTIATE_TEST_SUITE_P(Cases, SettlementAdvance, ::testing::ValuesIn(kAdvanceCases),
                         [](const ::testing::TestParamInfo<AdvanceCase>& info) {
                             std::string name;
                             for (const char* p = info.param.what; *p; ++p) {
                                 // GoogleTest takes only letters, digits and underscores in a case
                                 // name, so "settled in full" becomes "settledinfull"; two texts
                                 // must not become equal this way. The cast is needed because
                                 // isalnum is undefined for negative char values.
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             }
                             return name;
                         });

// The demo settlement of EMP002 (400,000.00 of 1,000,000.00): its stored line counts as open
// when it is changed, so its ceiling is 1,000,000.00; a second station settling 700,000.00 of
// the same advance meanwhile leaves this line's 400,000.00 too much.
TEST_F(SettlementForm, AStoredLineCountsAsOpenAndAnotherStationsLineLowersTheCeiling) {
    const int sys = std::stoi(
        One("SELECT CATRSys FROM CATRHDR WHERE DocType = '9' AND HdrRemarks = 'Receipts handed "
            "in' AND AdvanceNo IN (SELECT TrNo FROM CATRHDR WHERE HdrRemarks = 'Office supplies "
            "advance (partly settled)')"));
    auto form = h_.On("MT_CashSettleForm");
    form.Check([](const WindowView& w) {
            EXPECT_TRUE(w.Disabled("?CAT4:EMPLOYEEID"));
            EXPECT_NE(w.Value("?LOC:SISA").find("600,000.0000"), std::string::npos);
        })
        .ChooseRow("?LIST", 1)
        .Press("?CHANGE");
    h_.On("MT_Detail3")
        .Check([&](const WindowView& w) {
            // The amount is disabled, so OK is pressed on the stored 400,000. The row goes in
            // while the line form is already open: only a fresh look at the advance on OK can see
            // it. It leaves 1,000,000 - 700,000 = 300,000, less than the line's 400,000.
            EXPECT_TRUE(w.Disabled("?CAT2:AMOUNT"));
            // Another station's settlement of the same advance, saved meanwhile.
            Exec(
                "INSERT INTO CATRDTL (SiteID, CATRSys, CA_DetSys, ListID, COAID, DC, Amount, "
                "AmountCA, Amount1, Amount2, CurrencyID) SELECT SiteID, CATRSys, 2, 'BANKCHG', "
                "1503, DC, 700000, 700000, 700000, 0, CurrencyID FROM "
                "CATRDTL WHERE CATRSys = " +
                std::to_string(sys) + " AND CA_DetSys = 1");
        })
        .Press("?OK")
        .Answer(cb::kButtonOk)
        .Press("?CANCEL")
        .Answer(cb::kButtonYes);
    form.Press("?CANCEL").Answer(cb::kButtonYes);
    ASSERT_TRUE(h_.Run([&] { CallForm(2, sys); }));
    // Guards front(), which is undefined on an empty vector. Only the first message is compared,
    // as the questions of the two Cancels may follow it.
    ASSERT_FALSE(h_.MessageTexts().empty());
    EXPECT_EQ(h_.MessageTexts().front(), "Amount Settled exceeds outstanding advance amount.");
    // CA_DetSys = 1 picks the original line, since the inserted one now stands under the same
    // CATRSys.
    EXPECT_EQ(One("SELECT Amount FROM CATRDTL WHERE CATRSys = " + std::to_string(sys) +
                  " AND CA_DetSys = 1"),
              "400000");
}

// Deleting the last line frees the employee and the advance again.
TEST_F(SettlementForm, DeletingTheLastLineFreesEmployeeAndAdvance) {
    const int sys = std::stoi(
        One("SELECT CATRSys FROM CATRHDR WHERE DocType = '9' AND HdrRemarks = 'Receipts handed "
            "in' AND AdvanceNo IN (SELECT TrNo FROM CATRHDR WHERE HdrRemarks = 'Office supplies "
            "advance (partly settled)')"));
    auto form = h_.On("MT_CashSettleForm");
    form.ChooseRow("?LIST", 1)
        .Press("?DELETE")
        .Answer(cb::kButtonYes)
        .Check([](const WindowView& w) {
            EXPECT_TRUE(w.Rows("?LIST").empty());
            EXPECT_TRUE(w.Enabled("?CAT4:EMPLOYEEID"));
            EXPECT_TRUE(w.Enabled("?CAT4:ADVANCENO"));
            // The deleted line gives its 400,000 back: 600,000 + 400,000 = 1,000,000.
            EXPECT_NE(w.Value("?LOC:SISA").find("1,000,000.0000"), std::string::npos);
        })
        .Press("?CANCEL")
        .Answer(cb::kButtonYes);
    ASSERT_TRUE(h_.Run([&] { CallForm(2, sys); }));
    // The header form was left by Cancel, yet the line is gone: its deletion is stored at once and
    // does not wait for the header's OK.
    EXPECT_EQ(One("SELECT count(*) FROM CATRDTL WHERE CATRSys = " + std::to_string(sys)), "0");
}

}  // namespace
}  // namespace cb::test
