// The receipt line form driven through the headless display: a new line primed, numbered,
// converted and stored; a cancelled line leaving nothing; the contra-list kinds with their
// checks and messages; deletion; locks; the cost-centre test; quick entry.
#include "vouchers/mt_detail2.h"

#include <gtest/gtest.h>

#include "common/rights.h"
#include "platform/bruma/settings.h"
#include "platform/db/connection.h"
#include "vouchers/line_form_fixture.h"

namespace cb::test {
namespace {

using cb::bruma::ChangeRecord;
using cb::bruma::DeleteRecord;
using cb::bruma::InsertRecord;
using cb::bruma::RequestCancelled;
using cb::bruma::RequestCompleted;
using cb::bruma::ViewRecord;

std::string Trim(std::string s) {
    s.erase(0, s.find_first_not_of(' '));
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

class ReceiptLineTest : public LineFormTest {
  public:
    int RunForm(int request) {
        GlobalRequest = request;
        EXPECT_TRUE(h_.Run([] { MT_Detail2(); }));
        return GlobalResponse;
    }
    std::vector<std::string> Line(int line) {
        return Rows(
            "SELECT ListID, COAID, CurrencyID, Amount, AmountCA, Amount1, Amount2, DC, CustomerID, "
            "LastLoginID FROM CATRDTL WHERE SiteID = 'JKT' AND CATRSys = 1 AND CA_DetSys = " +
            std::to_string(line));
    }
};

TEST_F(ReceiptLineTest, ANewLineIsPrimedConvertedAndStoredUnderTheNextNumber) {
    LoadHeader();
    h_.On("MT_Detail2")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Title(), "Adding transaction detail");
            EXPECT_TRUE(w.Focused("?CAT2:LISTID"));
            // The default list went through the list's rules: its account and currency.
            EXPECT_EQ(Trim(w.Value("?CAT2:LISTID")), "FREE");
            EXPECT_EQ(Trim(w.Value("?LOC:ACCCODE")), "5-010");
            EXPECT_EQ(Trim(w.Value("?CAT2:CURRENCYID:4")), "USD");
            EXPECT_TRUE(w.Hidden("?CAT2:CUSTOMERID"));
        })
        .Set("?CAT2:AMOUNT", "10")
        .Check([](const WindowView& w) {
            EXPECT_EQ(Trim(w.Value("?CAT2:AMOUNT1")), "150,000.00");
            EXPECT_EQ(Trim(w.Value("?CAT2:AMOUNT2")), "10.00");
            // The account needs a cost-centre split: its tab is shown, and the window is tall.
            EXPECT_FALSE(w.Hidden("?COSTCENTER"));
            EXPECT_EQ(w.Height(), 352);
        })
        .Press("?OK")
        .Answer(kButtonOk)  // "Cost Center total amount isn't same with detail amount"
        .Check([this](const WindowView&) {
            // The new line is already stored under its number (6, after 1, 2 and 5), so the
            // cost-centre tab can save its split under that key before OK.
            EXPECT_EQ(Rows("SELECT CA_DetSys FROM CATRDTL WHERE CATRSys = 1 ORDER BY CA_DetSys"),
                      (std::vector<std::string>{"1", "2", "5", "6"}));
            Exec(
                "INSERT INTO CATRCCDTL (SiteID, CATRSys, CA_DetSys, CC_No, CC_ID, Pct_, Pct, "
                "Amount) VALUES "
                "('JKT', 1, 6, 1, 'D1', 1, 100, 10)");
        })
        .Press("?OK");
    EXPECT_EQ(RunForm(InsertRecord), RequestCompleted);
    EXPECT_EQ(h_.MessageTexts(),
              std::vector<std::string>{"Cost Center total amount isn't same with detail amount"});
    EXPECT_EQ(Line(6), std::vector<std::string>{"FREE|5|USD|10|150000|150000|10|C||CLERK"});
}

TEST_F(ReceiptLineTest, ACancelledNewLineTakesEveryRowSavedUnderItWithIt) {
    LoadHeader();
    h_.On("MT_Detail2")
        .Check([this](const WindowView&) {
            // What the lower tabs save under the new line's key before OK.
            Exec(
                "INSERT INTO CATRCCDTL (SiteID, CATRSys, CA_DetSys, CC_No, CC_ID, Pct_, Pct, "
                "Amount) VALUES "
                "('JKT', 1, 6, 1, 'D1', 1, 100, 10)");
            Exec(
                "INSERT INTO RPPMTALLOCATION (SiteID, CATRSys, CA_DetSys, No_, SchSiteID, SchSys, "
                "SchNo_, Amount) "
                "VALUES ('JKT', 1, 6, 1, 'JKT', 9, 1, 10)");
        })
        .Set("?CAT2:AMOUNT", "10")
        .Press("?CANCEL")
        .Answer(kButtonYes);
    EXPECT_EQ(RunForm(InsertRecord), RequestCancelled);
    EXPECT_TRUE(Line(6).empty());
    EXPECT_TRUE(Rows("SELECT 1 FROM CATRCCDTL WHERE CA_DetSys = 6").empty());
    EXPECT_TRUE(Rows("SELECT 1 FROM RPPMTALLOCATION WHERE CA_DetSys = 6").empty());
    EXPECT_EQ(Rows("SELECT count(*) FROM CATRDTL"), std::vector<std::string>{"3"});
}

// Each kind of contra list typed on a new line: what stays in the list and account fields,
// the partner rows shown, and the message, if any.
TEST_F(ReceiptLineTest, EachContraListKindWithItsChecks) {
    struct Case {
        const char* typed;
        const char* list_after;
        const char* code_after;
        bool customer_shown;
        bool code_enabled;
        std::vector<std::string> messages;
    };
    const std::vector<Case> cases = {
        {"CUST", "CUST", "2-010", true, true, {}},
        {"FREE6", "FREE6", "6-010", false, false, {}},
        {"SUPP", "", "", false, true, {}},
        {"BOND", "", "", false, true, {}},
        {"BLK", "", "", false, true, {}},
        {"BLKACC", "", "", false, true, {}},
        {"OTHER", "", "", false, true, {}},
        {"EURO", "", "", false, true, {"Exchange Rate for Currency EUR is not exists"}},
    };
    LoadHeader();
    for (const Case& c : cases) {
        Script script = h_.On("MT_Detail2").Set("?CAT2:LISTID", c.typed);
        for (std::size_t i = 0; i < c.messages.size(); ++i) script.Answer(kButtonOk);
        script
            .Check([c](const WindowView& w) {
                EXPECT_EQ(Trim(w.Value("?CAT2:LISTID")), c.list_after) << c.typed;
                EXPECT_EQ(Trim(w.Value("?LOC:ACCCODE")), c.code_after) << c.typed;
                EXPECT_EQ(w.Visible("?CAT2:CUSTOMERID"), c.customer_shown) << c.typed;
                EXPECT_EQ(w.Enabled("?LOC:ACCCODE"), c.code_enabled) << c.typed;
            })
            .Press("?CANCEL")
            .Answer(kButtonYes);
        EXPECT_EQ(RunForm(InsertRecord), RequestCancelled) << c.typed;
    }
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        expected.insert(expected.end(), c.messages.begin(), c.messages.end());
        expected.push_back("The record was changed. Leave without saving the changes?");
    }
    EXPECT_EQ(h_.MessageTexts(), expected);
    EXPECT_EQ(Rows("SELECT count(*) FROM CATRDTL"), std::vector<std::string>{"3"});
}

TEST_F(ReceiptLineTest, AListNotFoundOpensTheListPickList) {
    LoadHeader();
    h_.On("MT_Detail2")
        .Set("?CAT2:LISTID", "NOPE")
        .Check([](const WindowView& w) {
            EXPECT_EQ(Trim(w.Value("?CAT2:LISTID")), "NOPE");
            EXPECT_TRUE(w.Focused("?CAT2:LISTID"));
        })
        .Press("?CANCEL")
        .Answer(kButtonYes);
    h_.On("MT_ListCAL3").Close();
    EXPECT_EQ(RunForm(InsertRecord), RequestCancelled);
}

TEST_F(ReceiptLineTest, CustomerLinesNeedTheirCustomerAndTheGroupsAccount) {
    LoadHeader();
    h_.On("MT_Detail2")
        .Set("?CAT2:LISTID", "CUST")
        .Set("?CAT2:AMOUNT", "1000")
        .Press("?OK")
        .Check([](const WindowView& w) {
            EXPECT_TRUE(w.Focused("?CAT2:CUSTOMERID"));
            EXPECT_TRUE(w.Control("?CAT2:CUSTOMERID").marked) << "the field OK stopped at";
        })
        .Set("?CAT2:CUSTOMERID", "CB")  // blocked: removed from the line
        .Check([](const WindowView& w) { EXPECT_EQ(Trim(w.Value("?CAT2:CUSTOMERID")), ""); })
        .Set("?CAT2:CUSTOMERID", "C1")
        .Check([](const WindowView& w) { EXPECT_EQ(Trim(w.Value("?LOC:CUSTNAME")), "Andi"); })
        .Press("?OK");
    EXPECT_EQ(RunForm(InsertRecord), RequestCompleted);
    EXPECT_EQ(Line(6), std::vector<std::string>{"CUST|201|IDR|1000|1000|1000|0.0667|C|C1|CLERK"});

    // The group's receivable account is 201: a list on 202 posting to receivables is refused.
    h_.On("MT_Detail2")
        .Set("?CAT2:LISTID", "CUSTX")
        .Set("?CAT2:CUSTOMERID", "C1")
        .Answer(kButtonOk)
        .Check([](const WindowView& w) { EXPECT_EQ(Trim(w.Value("?LOC:ACCCODE")), "0"); })
        .Press("?CANCEL")
        .Answer(kButtonYes);
    EXPECT_EQ(RunForm(InsertRecord), RequestCancelled);
    EXPECT_EQ(h_.MessageTexts(),
              (std::vector<std::string>{
                  "Account ID must be in 'Account Receivable' in Customer GL Group.",
                  "The record was changed. Leave without saving the changes?"}));
}

// Account codes typed on a free line: the receipt accounts of the login's entities that are
// neither blocked nor system accounts.
TEST_F(ReceiptLineTest, TypedAccountCodesAndTheirChecks) {
    struct Case {
        const char* code;
        const char* code_after;
        const char* currency_after;
    };
    const std::vector<Case> cases = {
        {"2-020", "2-020", "IDR"},  // accepted: its account and currency
        {"1-100", "", "USD"},       // the cash account, a system account
        {"8-010", "", "USD"},       // blocked
        {"9-010", "", "USD"},       // an entity the login does not have
        {"0-000", "", "USD"},       // no such account
    };
    LoadHeader();
    for (const Case& c : cases) {
        h_.On("MT_Detail2")
            .Set("?LOC:ACCCODE", c.code)
            .Check([c](const WindowView& w) {
                EXPECT_EQ(Trim(w.Value("?LOC:ACCCODE")), c.code_after) << c.code;
                EXPECT_EQ(Trim(w.Value("?CAT2:CURRENCYID:4")), c.currency_after) << c.code;
            })
            .Press("?CANCEL")
            .Answer(kButtonYes);
        EXPECT_EQ(RunForm(InsertRecord), RequestCancelled) << c.code;
    }
}

TEST_F(ReceiptLineTest, AChosenCurrencyTakesItsRateOrIsRefused) {
    LoadHeader();
    h_.On("MT_Detail2")
        .Set("?CAT2:AMOUNT", "10")
        .Check([](const WindowView& w) { EXPECT_EQ(Trim(w.Value("?CAT2:AMOUNT1")), "150,000.00"); })
        .ChooseRow("?CAT2:CURRENCYID:4", 2)  // IDR: rate 1, the amounts recomputed at once
        .Check([](const WindowView& w) {
            EXPECT_EQ(Trim(w.Value("?CAT2:XRRATEACC")), "1.00");
            EXPECT_EQ(Trim(w.Value("?CAT2:AMOUNT1")), "10.00");
        })
        .ChooseRow("?CAT2:CURRENCYID:4", 1)  // EUR: no rate in the period
        .Answer(kButtonOk)
        .Check([](const WindowView& w) {
            EXPECT_EQ(Trim(w.Value("?CAT2:CURRENCYID:4")), "");
            EXPECT_EQ(Trim(w.Value("?CAT2:AMOUNT1")), "0.00");
        })
        .Press("?OK")  // no currency: refused
        .Check([](const WindowView& w) { EXPECT_TRUE(w.Focused("?CAT2:CURRENCYID:4")); })
        .Press("?CANCEL")
        .Answer(kButtonYes);
    EXPECT_EQ(RunForm(InsertRecord), RequestCancelled);
    EXPECT_EQ(h_.MessageTexts(), (std::vector<std::string>{
                                     "Exchange Rate for Currency EUR is not exists",
                                     "The record was changed. Leave without saving the changes?"}));
}

TEST_F(ReceiptLineTest, WithoutChgApproveTheAccountCodeStaysDisabled) {
    LogIn(0xFFFFFFFFu & ~cb::RightBit(2));
    LoadHeader();
    h_.On("MT_Detail2")
        .Check([](const WindowView& w) {
            EXPECT_FALSE(w.Enabled("?LOC:ACCCODE"));
            EXPECT_FALSE(w.Enabled("?CALLLOOKUP:5"));
            EXPECT_TRUE(w.Enabled("?CAT2:LISTID"));
        })
        .Press("?CANCEL")
        .Answer(kButtonYes);
    EXPECT_EQ(RunForm(InsertRecord), RequestCancelled);
}

TEST_F(ReceiptLineTest, DeletingALineAsksAndRefusesWhereItMust) {
    Exec(
        "INSERT INTO RPPMTALLOCATION (SiteID, CATRSys, CA_DetSys, No_, SchSiteID, SchSys, SchNo_, "
        "Amount) "
        "VALUES ('JKT', 1, 2, 1, 'JKT', 9, 1, 10)");
    Exec(
        "INSERT INTO CATRCCDTL (SiteID, CATRSys, CA_DetSys, CC_No, CC_ID, Pct_, Pct, Amount) "
        "VALUES "
        "('JKT', 1, 5, 1, 'D1', 1, 100, 100)");
    struct Case {
        int line;
        int answer;
        bool approved;
        const char* refusal;
        bool deleted;
    };
    const std::vector<Case> cases = {
        {1, kButtonNo, false, nullptr, false},
        {2, kButtonYes, false, " Cannot delete this record because payment allocations exist.",
         false},
        {1, kButtonYes, true, " Cannot delete detail from approved transaction.", false},
        {5, kButtonYes, false, nullptr, true},
    };
    for (const Case& c : cases) {
        Exec(std::string("UPDATE CATRHDR SET Approved = ") + (c.approved ? "1" : "0"));
        LoadHeader();
        LoadLine(c.line);
        h_.Outside().Answer(c.answer);
        if (c.refusal != nullptr) h_.Outside().Answer(kButtonOk);
        const int response = RunForm(DeleteRecord);
        EXPECT_EQ(response, c.deleted ? RequestCompleted : RequestCancelled) << c.line;
        EXPECT_EQ(Line(c.line).empty(), c.deleted) << c.line;
        if (c.refusal != nullptr) {
            EXPECT_EQ(h_.MessageTexts().back(), c.refusal);
        }
    }
    // The deleted line's cost-centre split went with it.
    EXPECT_TRUE(Rows("SELECT 1 FROM CATRCCDTL WHERE CA_DetSys = 5").empty());
    EXPECT_TRUE(h_.OpenedWindows().empty());
}

TEST_F(ReceiptLineTest, ALineOfAClosedPeriodOpensWithEveryEntryDisabled) {
    Exec("UPDATE QYPERIOD SET CAStatus = 1");
    LoadHeader();
    LoadLine(1);
    h_.On("MT_Detail2")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Title(), "Changing transaction detail");
            std::vector<std::string> closed = kClosedLineControls;
            closed.insert(closed.begin() + 13, {"?CAT2:PROJECTID", "?CAT2:PROJECTID:CL"});
            for (const std::string& c : closed) {
                EXPECT_FALSE(w.Enabled(c)) << c;
            }
        })
        .Press("?CANCEL");
    EXPECT_EQ(RunForm(ChangeRecord), RequestCancelled);
}

// The tab opens on the first group the account requires, whatever group another form left in
// the module's value, and a group chosen in the drop list is the form's own.
TEST_F(ReceiptLineTest, TheCostCentreTabShowsTheRowsOfTheFormsOwnGroup) {
    Exec("INSERT INTO GLCOACC (COAID, CC_No) VALUES (5, 2)");
    Exec("INSERT INTO GLCOSTCENTERNAMES (No_, Description) VALUES (2, 'Project')");
    Exec(
        "INSERT INTO GLCOSTCENTER (CC_No, CC_ID, Description, Closed) VALUES (2, 'P1', 'Bridge', "
        "0)");
    Exec("UPDATE CATRDTL SET ListID = 'FREE', COAID = 5, CurrencyID = 'USD' WHERE CA_DetSys = 1");
    Exec(
        "INSERT INTO CATRCCDTL (SiteID, CATRSys, CA_DetSys, CC_No, CC_ID, Pct_, Pct, Amount) "
        "VALUES "
        "('JKT', 1, 1, 1, 'D1', 0, 60, 60), ('JKT', 1, 1, 1, 'D2', 0, 40, 40), ('JKT', 1, 2, 1, "
        "'D1', 0, 5, 5), "
        "('JKT', 1, 1, 2, 'P1', 0, 100, 100)");
    GLO.CC_No = 2;  // the group another open form chose
    LoadHeader();
    LoadLine(1);
    const auto group_one = [](const WindowView& w) {
        EXPECT_EQ(Trim(w.Value("?CCI:CC_NO")), "1");
        EXPECT_EQ(Trim(w.Value("?VCC:DESCRIPTION")), "Department");
        const auto rows = w.Rows("?LIST:2");
        ASSERT_EQ(rows.size(), 2u);  // this line's rows of the group, not line 2's nor group 2's
        EXPECT_EQ(Trim(rows[0][0]), "D1");
        EXPECT_EQ(Trim(rows[0][1]), "Sales");
        EXPECT_EQ(Trim(rows[1][0]), "D2");
        EXPECT_EQ(Trim(w.Value("?LOC:TAMOUNT")), "100.0000");
    };
    h_.On("MT_Detail2")
        .Check([](const WindowView& w) { EXPECT_FALSE(w.Hidden("?COSTCENTER")); })
        .ChooseTab("?SHEET2", 2)
        .Check(group_one)
        .Check([](const WindowView&) { GLO.CC_No = 2; })  // another form chooses again
        .Set("?CAT2:REMARKS", "redisplayed")
        .Check(group_one)
        .ChooseRow("?VCC:DESCRIPTION", 2)
        .Check([](const WindowView& w) {
            EXPECT_EQ(Trim(w.Value("?CCI:CC_NO")), "2");
            const auto rows = w.Rows("?LIST:2");
            ASSERT_EQ(rows.size(), 1u);
            EXPECT_EQ(Trim(rows[0][0]), "P1");
            EXPECT_EQ(GLO.CC_No, 2);  // the cost-centre ID list offers the chosen group
            // The group is split in full: a row may go, no new one is saved.
            EXPECT_TRUE(w.Enabled("?DELETE:2"));
            EXPECT_FALSE(w.Enabled("?SAVE:2"));
        })
        .ChooseRow("?VCC:DESCRIPTION", 1)
        .Check([](const WindowView& w) {
            ASSERT_EQ(w.Rows("?LIST:2").size(), 2u);
            EXPECT_EQ(GLO.CC_No, 1);
        })
        .Press("?CANCEL")
        .Answer(kButtonYes);  // the remarks were changed
    EXPECT_EQ(RunForm(ChangeRecord), RequestCancelled);
}

// A stored line opened for change takes its side and the cash account's rate from the
// voucher's type again, as a new line does; the amounts follow from them once the amount or
// the currency is accepted. Each case: the voucher as it stands now, the line as it was
// stored, what the user changes, and the line saved by OK.
TEST_F(ReceiptLineTest, AChangedLineTakesTheTypesSideAndCashRateAgain) {
    Exec(
        "INSERT INTO CACONTRAACCLIST (ListID, COAID, Description, ConnType, FixedCOAID) VALUES "
        "('FREE7', 7, 'List FREE7', 0, 0)");
    Exec(
        "INSERT INTO QYXRATE (XRPeriod, Ccy1, Ccy2, Rate) VALUES (2, 'IDR', 'IDR', 1), (2, 'IDR', "
        "'USD', 16000)");
    struct Case {
        const char* what;
        const char* voucher;  // what changed on the type or the header since the line was stored
        const char* stored_dc;
        const char* stored_rate_ca;
        const char* amount;  // typed, or nullptr
        int currency_row;    // chosen (1 EUR, 2 IDR, 3 USD), or 0
        // DC|XRRateCA|XRRateAcc|CurrencyID|Amount|AmountCA|Amount1|Amount2
        const char* saved;
    };
    const std::vector<Case> cases = {
        {"a stale side and a cash rate of 0, a new amount", "", "D", "0", "200", 0,
         "C|1|1|IDR|200|200|200|0.0133"},
        {"a cash account in dollars, the currency changed", "UPDATE CATRTYPE SET COAID = 5", "C",
         "1", nullptr, 3, "C|15000|15000|USD|100|100|1500000|100"},
        {"the voucher moved to another rate period",
         "UPDATE CATRTYPE SET COAID = 5; UPDATE CATRHDR SET XRPeriod = 2, "
         "XRStdRate = 16000",
         "C", "15000", "160000", 0, "C|16000|1|IDR|160000|10|160000|10"},
        {"a type that is not an inflow", "UPDATE CATRTYPE SET Inflow_ = 0", "C", "1", "50", 0,
         "D|1|1|IDR|50|50|50|0.0033"},
        {"no rate for the cash account's currency keeps the stored one",
         "UPDATE CATRTYPE SET COAID = 10", "C", "2", "100", 0, "C|2|1|IDR|100|50|100|0.0067"},
    };
    for (const Case& c : cases) {
        Exec("UPDATE CATRTYPE SET COAID = 1, Inflow_ = 1");
        Exec("UPDATE CATRHDR SET XRPeriod = 1, XRStdRate = 15000");
        for (std::string rest = c.voucher; !rest.empty();) {
            const std::size_t end = rest.find(';');
            Exec(rest.substr(0, end));
            rest = end == std::string::npos ? "" : rest.substr(end + 1);
        }
        Exec(
            std::string(
                "UPDATE CATRDTL SET ListID = 'FREE7', COAID = 7, CurrencyID = 'IDR', Amount = 100, "
                "AmountCA = 100, Amount1 = 100, Amount2 = 0.0067, XRRateAcc = 1, DC = '") +
            c.stored_dc + "', XRRateCA = " + c.stored_rate_ca + " WHERE CA_DetSys = 1");
        LoadHeader();
        LoadLine(1);
        Script script = h_.On("MT_Detail2").Check([&c](const WindowView& w) {
            EXPECT_EQ(w.Title(), "Changing transaction detail") << c.what;
            EXPECT_TRUE(w.Focused("?CAT2:LISTID")) << c.what;
        });
        if (c.currency_row != 0) script.ChooseRow("?CAT2:CURRENCYID:4", c.currency_row);
        if (c.amount != nullptr) script.Set("?CAT2:AMOUNT", c.amount);
        script.Press("?OK");
        EXPECT_EQ(RunForm(ChangeRecord), RequestCompleted) << c.what;
        EXPECT_EQ(Rows("SELECT DC, XRRateCA, XRRateAcc, CurrencyID, Amount, AmountCA, Amount1, "
                       "Amount2 FROM CATRDTL "
                       "WHERE SiteID = 'JKT' AND CATRSys = 1 AND CA_DetSys = 1"),
                  std::vector<std::string>{c.saved})
            << c.what;
    }
    EXPECT_TRUE(h_.MessageTexts().empty());
}

// The amount format reaches every amount the form shows: four places with "4", two otherwise,
// the rate, the allocation number and the unallocated remainder included.
TEST_F(ReceiptLineTest, TheAmountFormatReachesTheRateTheAllocationNumberAndTheRemainder) {
    Exec(
        "UPDATE CATRDTL SET ListID = 'CUST', COAID = 201, CustomerID = 'C1', Amount = -12.5, "
        "XRRateAcc = 1234567.8912 WHERE CA_DetSys = 1");
    Exec(
        "INSERT INTO RPPMTALLOCATION (SiteID, CATRSys, CA_DetSys, No_, SchSiteID, SchSys, SchNo_, "
        "Amount) "
        "VALUES ('JKT', 1, 1, 1, 'JKT', 9, 1, 10)");
    struct Case {
        const char* format;
        const char *amount, *rate, *number, *allocated, *unallocated;
    };
    for (const Case& c :
         std::vector<Case>{{"4", "-12.5000", "1,234,567.8912", "1.0000", "10.0000", "-22.5000"},
                           {"2", "-12.50", "1,234,567.89", "1.00", "10.00", "-22.50"}}) {
        ASSERT_EQ(cb::bruma::SetConfig("CA_AmtFormat", "G", "G", c.format), 0);
        LoadHeader();
        LoadLine(1);
        h_.On("MT_Detail2")
            .Check([&c](const WindowView& w) {
                EXPECT_EQ(Trim(w.Value("?CAT2:AMOUNT")), c.amount) << c.format;
                EXPECT_EQ(Trim(w.Value("?CAT2:XRRATEACC")), c.rate) << c.format;
                EXPECT_EQ(Trim(w.Value("?LOC:TOTAL_ALOKASI")), c.allocated) << c.format;
                EXPECT_EQ(Trim(w.Value("?LOC:DISCREPANCYALLOCATION")), c.unallocated) << c.format;
                const auto rows = w.Rows("?LIST");
                ASSERT_EQ(rows.size(), 1u) << c.format;
                EXPECT_EQ(Trim(rows[0][2]), c.allocated) << c.format;
                EXPECT_EQ(Trim(rows[0][5]), c.number) << c.format;
                // The cost-centre total keeps four places either way.
                EXPECT_EQ(Trim(w.Value("?LOC:TAMOUNT")), "0.0000") << c.format;
            })
            .Press("?CANCEL");
        EXPECT_EQ(RunForm(ChangeRecord), RequestCancelled) << c.format;
    }
}

TEST_F(ReceiptLineTest, AChangedLineWhoseSplitDoesNotAddUpCannotBeClosed) {
    Exec("UPDATE CATRDTL SET ListID = 'FREE', COAID = 5, CurrencyID = 'USD' WHERE CA_DetSys = 1");
    Exec(
        "INSERT INTO CATRCCDTL (SiteID, CATRSys, CA_DetSys, CC_No, CC_ID, Pct_, Pct, Amount) "
        "VALUES "
        "('JKT', 1, 1, 1, 'D1', 0, 90, 90)");
    LoadHeader();
    LoadLine(1);
    h_.On("MT_Detail2")
        .Press("?CANCEL")
        .Answer(kButtonOk)  // the split is 90 of 100
        .Check([this](const WindowView& w) {
            EXPECT_EQ(w.Title(), "Changing transaction detail");
            Exec("UPDATE CATRCCDTL SET Amount = 100 WHERE CA_DetSys = 1");
        })
        .Press("?CANCEL");
    EXPECT_EQ(RunForm(ChangeRecord), RequestCancelled);
    EXPECT_EQ(h_.MessageTexts(),
              std::vector<std::string>{"Cost Center total amount isn't same with detail amount"});
}

TEST_F(ReceiptLineTest, QuickEntryStaysOpenForTheNextLineOfItsKindOnly) {
    ASSERT_EQ(cb::bruma::SetConfig("CA_QuickForm1", "G", "G", "1"), 0);
    GLO.DEFAULTCONTRAACCLIST = "FREE6";  // an account without a cost-centre split
    LoadHeader();
    h_.On("MT_Detail2")
        .Set("?CAT2:AMOUNT", "40")
        .Press("?OK")
        .Check([this](const WindowView& w) {
            // Stored, and a fresh line primed under the next number.
            EXPECT_EQ(Line(6), std::vector<std::string>{"FREE6|6|IDR|40|40|40|0.0027|C||CLERK"});
            EXPECT_EQ(Rows("SELECT CA_DetSys, Amount FROM CATRDTL WHERE CA_DetSys = 7"),
                      std::vector<std::string>{"7|0"});
            EXPECT_EQ(w.Title(), "Adding transaction detail");
            EXPECT_TRUE(w.Hidden("?CAT2:CUSTOMERID"));
            EXPECT_EQ(Trim(w.Value("?CAT2:LISTID")), "FREE6");
            EXPECT_EQ(Trim(w.Value("?CAT2:AMOUNT")), "0.00");
            EXPECT_EQ(w.Height(), 196);
        })
        .Press("?CANCEL")
        .Answer(kButtonYes);
    EXPECT_EQ(RunForm(InsertRecord), RequestCompleted);  // a line was stored
    EXPECT_EQ(Rows("SELECT CA_DetSys FROM CATRDTL WHERE CA_DetSys > 5"),
              std::vector<std::string>{"6"});

    // The switch of cash receipts does nothing on a bank receipt.
    Exec("UPDATE CATRHDR SET DocType = '3', TrType = 'BR'");
    LoadHeader();
    h_.On("MT_Detail2").Set("?CAT2:AMOUNT", "5").Press("?OK");
    EXPECT_EQ(RunForm(InsertRecord), RequestCompleted);
    EXPECT_EQ(Rows("SELECT CA_DetSys, Amount FROM CATRDTL WHERE CA_DetSys > 5"),
              (std::vector<std::string>{"6|40", "7|5"}));
}

TEST_F(ReceiptLineTest, FourDecimalsAreStoredWhateverTheAmountsShow) {
    GLO.DEFAULTCONTRAACCLIST = "FREE6";
    LoadHeader();
    h_.On("MT_Detail2")
        .Set("?CAT2:AMOUNT", "12.3456")
        .Check([](const WindowView& w) { EXPECT_EQ(Trim(w.Value("?CAT2:AMOUNT")), "12.35"); })
        .Press("?OK");
    EXPECT_EQ(RunForm(InsertRecord), RequestCompleted);
    EXPECT_EQ(Line(6),
              std::vector<std::string>{"FREE6|6|IDR|12.3456|12.3456|12.3456|0.0008|C||CLERK"});
}

// An amount the entry refused is said why, in what the entry takes, and OK does not complete the
// line with the amount the entry had before (0 on a new line) until it is mended.
TEST_F(ReceiptLineTest, ARefusedAmountIsSaidAndStopsOk) {
    const struct {
        const char* typed;
        const char* refusal;
    } cases[] = {
        {"12abc", "This is not a number with at most 2 decimals."},
        {"NaN", "This is not a number with at most 2 decimals."},
        {"1e400", "This is not a number with at most 2 decimals."},
        {"1,5",
         "A comma groups the digits in threes (1,500); decimals follow a point (1.5). "
         "Type a number with at most 2 decimals."},
    };
    GLO.DEFAULTCONTRAACCLIST = "FREE6";
    LoadHeader();
    int line = 6;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        h_.On("MT_Detail2")
            .Set("?CAT2:AMOUNT", c.typed)
            .Press("?OK")
            .Check([&](const WindowView& w) {
                EXPECT_TRUE(w.Focused("?CAT2:AMOUNT"));
                EXPECT_EQ(w.Control("?CAT2:AMOUNT").rejected, c.refusal);
                EXPECT_EQ(w.Value("?CAT2:AMOUNT"), c.typed);
            })
            .Set("?CAT2:AMOUNT", "1,500")
            .Press("?OK");
        EXPECT_EQ(RunForm(InsertRecord), RequestCompleted);
        EXPECT_EQ(Line(line), std::vector<std::string>{"FREE6|6|IDR|1500|1500|1500|0.1|C||CLERK"});
        ++line;
    }
}

// Every amount of the Decimal's range is taken and stored to the last digit on every engine
// (SQLite keeps one a double cannot carry as its exact text); one past the range is refused
// where it is typed, and the entry stays as it was.
TEST_F(ReceiptLineTest, AnAmountPastTheRangeIsRefusedAndOneOfSixteenDigitsStoredUnchanged) {
    GLO.DEFAULTCONTRAACCLIST = "FREE6";
    LoadHeader();
    std::string past_range, sixteen;
    h_.On("MT_Detail2")
        .Set("?CAT2:AMOUNT", "922,337,203,685,477.5808")
        .Check([&](const WindowView& w) { past_range = w.Control("?CAT2:AMOUNT").rejected; })
        .Set("?CAT2:AMOUNT", "100000000000.0001")
        .Check([&](const WindowView& w) { sixteen = w.Control("?CAT2:AMOUNT").rejected; })
        .Press("?OK");
    EXPECT_EQ(RunForm(InsertRecord), RequestCompleted);
    EXPECT_EQ(past_range,
              "An amount lies between -922,337,203,685,477.5808 and 922,337,203,685,477.5807; this "
              "one is outside.");
    EXPECT_EQ(sixteen, "");
    EXPECT_EQ(Line(6), std::vector<std::string>{"FREE6|6|IDR|100000000000.0001|100000000000.0001|"
                                                "100000000000.0001|6666666.6667|C||CLERK"});
}

// A line amount computed in another currency past a double's digits (10,000,000,000.0001 USD
// at 15000 is 150,000,000,000,001.5 IDR) is stored to the last digit.
TEST_F(ReceiptLineTest, ALineAmountComputedPastADoublesDigitsIsStoredExactly) {
    LoadHeader();
    h_.On("MT_Detail2")
        .Set("?CAT2:AMOUNT", "10000000000.0001")
        .Check([](const WindowView& w) { EXPECT_EQ(w.Control("?CAT2:AMOUNT").rejected, ""); })
        .Press("?OK")
        .Answer(kButtonOk)  // "Cost Center total amount isn't same with detail amount"
        .Check([this](const WindowView&) {
            Exec(
                "INSERT INTO CATRCCDTL (SiteID, CATRSys, CA_DetSys, CC_No, CC_ID, Pct_, Pct, "
                "Amount) VALUES "
                "('JKT', 1, 6, 1, 'D1', 1, 100, 10000000000.0001)");
        })
        .Press("?OK");
    EXPECT_EQ(RunForm(InsertRecord), RequestCompleted);
    EXPECT_EQ(Line(6), std::vector<std::string>{
                           "FREE|5|USD|10000000000.0001|150000000000001.5|150000000000001.5|"
                           "10000000000.0001|C||CLERK"});
}

TEST_F(ReceiptLineTest, AViewedLineOpensNothingAndSavesNothing) {
    Glo.CCEditAllowed = 1;  // left by another form: never inherited
    LoadHeader();
    LoadLine(1);
    h_.On("MT_Detail2")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Title(), "View Record");
            EXPECT_EQ(Glo.CCEditAllowed, 0);
        })
        .Press("?CALLLOOKUP")  // opens no pick list
        .Press("?OK");
    EXPECT_EQ(RunForm(ViewRecord), RequestCancelled);
    EXPECT_EQ(h_.OpenedWindows().size(), 1u);  // the form itself, no pick list
}

TEST_F(ReceiptLineTest, WithoutTheAccessRightNoLineIsPrimedOrShown) {
    LogIn(0);
    LoadHeader();
    h_.Outside().Answer(kButtonOk);  // the access-control library's refusal
    EXPECT_EQ(RunForm(InsertRecord), RequestCancelled);
    EXPECT_TRUE(h_.OpenedWindows().empty());
    EXPECT_EQ(Rows("SELECT count(*) FROM CATRDTL"), std::vector<std::string>{"3"});
}

TEST_F(ReceiptLineTest, AWriteTheDatabaseRefusesShowsItsMessageAndKeepsTheForm) {
    GLO.DEFAULTCONTRAACCLIST = "FREE6";
    LoadHeader();
    ASSERT_TRUE(cb::testing::RunTriggerSql(db_.db(),
                                           "CREATE TRIGGER no_line BEFORE UPDATE ON CATRDTL BEGIN "
                                           "SELECT RAISE(ABORT, 'lines are frozen'); END")
                    .ok());
    h_.On("MT_Detail2")
        .Set("?CAT2:AMOUNT", "40")
        .Press("?OK")
        .Check([](const WindowView& w) {
            ASSERT_TRUE(w.Box().has_value());
            EXPECT_NE(w.Box()->text.find("lines are frozen"), std::string::npos) << w.Box()->text;
        })
        .Answer(kButtonOk)
        .Check([](const WindowView& w) { EXPECT_EQ(Trim(w.Value("?CAT2:AMOUNT")), "40.00"); })
        .Press("?CANCEL")
        .Answer(kButtonYes);
    EXPECT_EQ(RunForm(InsertRecord), RequestCancelled);
    EXPECT_EQ(Rows("SELECT count(*) FROM CATRDTL"), std::vector<std::string>{"3"});
}

// A bank receipt with project financing on: the project line's project, its loan start and
// proposed amount, and one project line per voucher.
class ProjectLineTest : public ReceiptLineTest {
  public:
    void SetUp() override {
        ReceiptLineTest::SetUp();
        ASSERT_EQ(cb::bruma::SetConfig("UsePF_and_InvSch", "G", "G", "1"), 0);
        Exec("UPDATE CATRHDR SET DocType = '3', TrType = 'BR'");
        Exec(
            "INSERT INTO QYPROJECTS (ProjectID, Description, ThirdPartyFinancing, BankLoanAccount, "
            "ProposedAmount) "
            "VALUES ('P1', 'Bridge', 1, 7, 500), ('P4', 'Harbour', 1, 7, 1000), ('P3', 'Road', 1, "
            "5, 500)");
        Exec(
            "INSERT INTO QYPROJECTS (ProjectID, Description, ThirdPartyFinancing, BankLoanAccount, "
            "ProposedAmount, "
            "LoanStartDate) VALUES ('P2', 'Dam', 1, 7, 500, '2026-01-05')");
        LoadHeader();
    }
    std::vector<std::string> LoanStarts() {
        return Rows("SELECT ProjectID, LoanStartDate FROM QYPROJECTS ORDER BY ProjectID");
    }
};

TEST_F(ProjectLineTest, TheProjectsLoanStartsOnTheVoucherDateAndItsProposedAmountCaps) {
    h_.On("MT_Detail2")
        .Set("?CAT2:LISTID", "PROJ")
        .Check([](const WindowView& w) { EXPECT_TRUE(w.Visible("?CAT2:PROJECTID")); })
        .Set("?CAT2:PROJECTID", "P2")  // its loan has started: refused, and the line written
        .Check([this](const WindowView& w) {
            EXPECT_EQ(Trim(w.Value("?CAT2:PROJECTID")), "");
            EXPECT_EQ(Rows("SELECT ListID, ProjectID FROM CATRDTL WHERE CA_DetSys = 6"),
                      std::vector<std::string>{"PROJ|"});
        })
        .Set("?CAT2:PROJECTID", "P3")  // on another bank-loan account: refused
        .Set("?CAT2:PROJECTID", "P1")
        .Check([this](const WindowView& w) {
            EXPECT_EQ(Trim(w.Value("?PROJECTDESC")), "Bridge");
            EXPECT_EQ(LoanStarts()[0], "P1|2026-12-01");
        })
        .Set("?CAT2:AMOUNT", "600")
        .Answer(kButtonNo)  // the proposed amount caps it
        .Check([](const WindowView& w) {
            EXPECT_EQ(Trim(w.Value("?CAT2:AMOUNT")), "500.00");
            EXPECT_EQ(Trim(w.Value("?CAT2:AMOUNT1")), "500.00");
        })
        .Set("?CAT2:PROJECTID", "P4")  // the previous project's loan start goes
        .Press("?OK");
    EXPECT_EQ(RunForm(InsertRecord), RequestCompleted);
    EXPECT_EQ(
        h_.MessageTexts(),
        std::vector<std::string>{
            "Amount detail exceeds Proposed Amount (IDR 500). Do you want to  process anyway?"});
    EXPECT_EQ(LoanStarts(), (std::vector<std::string>{"P1|<null>", "P2|2026-01-05", "P3|<null>",
                                                      "P4|2026-12-01"}));
    // The early writes and the save went to one row.
    EXPECT_EQ(Rows("SELECT CA_DetSys, ListID, ProjectID, Amount FROM CATRDTL WHERE CA_DetSys > 5"),
              std::vector<std::string>{"6|PROJ|P4|500"});
}

TEST_F(ProjectLineTest, TheProjectButtonOffersTheAccountsProjectsAndChecksTheChosenOne) {
    h_.On("MT_Detail2")
        .Set("?CAT2:LISTID", "PROJ")
        .Press("?CAT2:PROJECTID:CL")
        .Check([this](const WindowView& w) {
            EXPECT_EQ(Trim(w.Value("?CAT2:PROJECTID")), "P4");
            EXPECT_EQ(Trim(w.Value("?PROJECTDESC")), "Harbour");
            EXPECT_EQ(LoanStarts()[3], "P4|2026-12-01");  // the chosen project's own checks ran
        })
        .Press("?CAT2:PROJECTID:CL")  // cancelled: the project stays
        .Check([](const WindowView& w) { EXPECT_EQ(Trim(w.Value("?CAT2:PROJECTID")), "P4"); })
        .Press("?CANCEL")
        .Answer(kButtonYes);
    // Only the projects of the line's bank-loan account whose loan has not started.
    h_.On("MT_ListProject")
        .Check([](const WindowView& w) { EXPECT_EQ(w.Rows("?LIST").size(), 2u); })
        .ChooseRow("?LIST", 2)
        .Press("?SELECT");
    h_.On("MT_ListProject").Close();
    EXPECT_EQ(RunForm(InsertRecord), RequestCancelled);
}

TEST_F(ProjectLineTest, ASecondProjectLineIsRefusedButTheProjectLineMayKeepItsList) {
    Exec("UPDATE CATRDTL SET ListID = 'PROJ', COAID = 7, ProjectID = 'P4' WHERE CA_DetSys = 2");
    h_.On("MT_Detail2")
        .Set("?CAT2:LISTID", "PROJ")
        .Check([](const WindowView& w) { EXPECT_EQ(Trim(w.Value("?CAT2:LISTID")), ""); })
        .Press("?CANCEL")
        .Answer(kButtonYes);
    EXPECT_EQ(RunForm(InsertRecord), RequestCancelled);
    LoadLine(2);
    h_.On("MT_Detail2")
        .Set("?CAT2:LISTID", "PROJ")
        .Check([](const WindowView& w) {
            EXPECT_EQ(Trim(w.Value("?CAT2:LISTID")), "PROJ");
            EXPECT_EQ(Trim(w.Value("?CAT2:PROJECTID")), "P4");
        })
        .Press("?CANCEL")
        .Answer(kButtonYes);
    EXPECT_EQ(RunForm(ChangeRecord), RequestCancelled);
}

}  // namespace
}  // namespace cb::test
