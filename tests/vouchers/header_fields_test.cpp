// The header field rules on the demo company's cash receipts, on a fixed day (15 June 2026,
// rate period 2606 of rate type BI): the server-date rule by setting, day counts and rights,
// the rate period by type and by date, the type choice, the manual number and the employee.
#include "vouchers/header_fields.h"

#include <cctype>
#include <functional>
#include <ostream>

#include "platform/access/access.h"
#include "platform/bruma/settings.h"
#include "platform/bruma/tables/ca_types.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/bruma/tables/qy_people.h"
#include "platform/bruma/window_manager.h"
#include "platform/runtime/window_bindings.h"
#include "voucher_list_fixture.h"

namespace cb::test {
namespace {

using cb::bruma::ChangeRecord;
using cb::bruma::InsertRecord;
using cb::bruma::RequestCompleted;
using cb::vouchers::FieldState;
using cb::vouchers::kCashReceiptFields;
using cb::vouchers::Outcome;

// A function, not a constant: the calendar is not ready while statics are made.
cb::Date Today15June() {
    return cb::Date::FromYmd(2026, 6, 15);
}

// Shared fixture for the field rules, which work on the global records: CAT4 for the voucher, CAT
// for its type and QYEM for an employee. What a rule wants the form to do comes back in an
// Outcome, and what must be remembered between calls sits in a FieldState.
class HeaderFields : public VoucherListTest {
  public:
    // Runs once before the first test of a suite. The parameterised suites derived from this class
    // inherit it, so each of them fixes the clock for itself.
    static void SetUpTestSuite() {
        cb::SetClockForTesting([] {
            return cb::ClockReading{Today15June(), cb::Time::FromHms(10, 0, 0)};
        });
    }
    // Handing over an empty function takes the fixed clock away, so suites run later in the same
    // process are not left on 15 June.
    static void TearDownTestSuite() { cb::SetClockForTesting({}); }

    void SetUp() override {
        VoucherListTest::SetUp();
        // The rate rules depend on this pair: the standard rate is read from IDR to USD, and its
        // absence is reported as a missing "2nd currency rate".
        GLO.CCY1 = "IDR";
        GLO.CCY2 = "USD";
    }
    // The voucher into CAT4 and its type into CAT, as the form holds them.
    void Load(int sys) {
        CAT4.SiteID = "JKT";
        CAT4.CATRSys = sys;
        ASSERT_EQ(Access::CATRHDR.GetByKey(CATRHDR_Record::KEY1), 0);
        // The type is looked up by the voucher's own type, so CATRHDR has to be read first. A test
        // that changes CATRTYPE later must read CAT again.
        CAT.TrType = CAT4.TrType.str();
        ASSERT_EQ(Access::CATRTYPE.GetByKey(CATRTYPE_Record::KEY1), 0);
    }
    void Config(const std::string& key, const std::string& value) {
        ASSERT_EQ(cb::bruma::SetConfig(key, "G", "G", value), 0);
    }
    // Runs `rule` with `boxes` message boxes answered; the texts shown.
    std::vector<std::string> Shown(int boxes, const std::function<void()>& rule) {
        // The answers must be queued before the rule runs, because each box waits for its answer
        // inside h_.Run.
        for (int i = 0; i < boxes; ++i) h_.Outside().Answer(cb::kButtonOk);
        EXPECT_TRUE(h_.Run(rule));
        return h_.MessageTexts();
    }
};

// The approval tests have a function of the same name; both sit in unnamed namespaces, so they do
// not clash when linked into one program. Only letters and digits are kept, as GoogleTest requires
// for test names.
std::string Named(const char* what) {
    std::string name;
    for (const char* p = what; *p; ++p) {
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
    }
    return name;
}

// --- The server-date rule ------------------------------------------------------------------

struct DateCase {
    const char* what;
    const char* enforce;  // CA_ENFORCE_SERVER_DATE
    const char* back;     // CashReceiptBackdated
    const char* forward;  // CashReceiptPostdated
    bool date_right;      // ChangeTrDate
    int request;
    int typed;            // days from the server date
    const char* message;  // "" = accepted
    bool cleared;         // refused by the day window: the date is emptied
};
// Cases read by their description in test names and failures.
void PrintTo(const DateCase& c, std::ostream* os) {
    *os << c.what;
}

// With 3 days back and 0 ahead the window is 12 to 15 June, so -4 (11 June) is refused; with 0 and
// 2 it ends on 17 June and +3 is refused. Cases with -10 land on 5 June, inside the period, so
// only the day window could object. The last case, 1 July, lies outside both the window and the
// period, and the period's message shows that the period is tested first.
const DateCase kDateCases[] = {
    {"three days back of three", "1", "3", "0", false, InsertRecord, -3, "", false},
    {"four days back of three", "1", "3", "0", false, InsertRecord, -4,
     "Transaction Date must be between 12-06-2026 and 15-06-2026 for this transaction", true},
    {"the server date itself", "1", "3", "0", false, InsertRecord, 0, "", false},
    {"one day ahead of none", "1", "3", "0", false, InsertRecord, 1,
     "Transaction Date must be between 12-06-2026 and 15-06-2026 for this transaction", true},
    {"two days ahead of two", "1", "0", "2", false, InsertRecord, 2, "", false},
    {"three days ahead of two", "1", "0", "2", false, InsertRecord, 3,
     "Transaction Date must be between 15-06-2026 and 17-06-2026 for this transaction", true},
    {"the date right lifts the window", "1", "3", "0", true, InsertRecord, -10, "", false},
    {"a saved voucher has no window", "1", "3", "0", false, ChangeRecord, -10, "", false},
    {"rule off", "0", "0", "0", false, InsertRecord, -10, "", false},
    {"another setting has no window", "2", "0", "0", false, InsertRecord, -10, "", false},
    {"rule off, outside the period", "0", "0", "0", false, InsertRecord, -15,
     "Transaction Date must be between 01-06-2026 and 30-06-2026 for this period.", false},
    {"window wide, outside the period", "1", "40", "0", false, InsertRecord, 16,
     "Transaction Date must be between 01-06-2026 and 30-06-2026 for this period.", false},
};

class ServerDateRule : public HeaderFields, public ::testing::WithParamInterface<DateCase> {};

// Plays the form from its start to the accepted date field: settings, voucher, server date, typed
// date. An accepted date stays, one outside the period goes back to the former date, and one
// outside the day window is emptied.
TEST_P(ServerDateRule, TheTypedDateIsKeptRevertedOrCleared) {
    const DateCase& c = GetParam();
    Config("CA_ENFORCE_SERVER_DATE", c.enforce);
    Config("CashReceiptBackdated", c.back);
    Config("CashReceiptPostdated", c.forward);
    // Takes only the date right out of the mask, and leaves even that in when the case grants it;
    // the other rights are the same in every case.
    const cb::RightsMask rights = 0x7FF & ~(c.date_right ? 0u : cb::vouchers::kChangeTrDateRight);
    Load(1);
    FieldState state;
    // The setting is copied into state here, so the Config calls have to come first.
    cb::vouchers::ReadServerDateSetting(state);
    Outcome out;
    const cb::Date typed = Today15June().AddDays(c.typed);
    // Dereferencing the text tests its first character: an empty message means that no box is
    // expected.
    const auto messages = Shown(*c.message ? 1 : 0, [&] {
        // The form starts: a new voucher takes the server date and checks it at once.
        if (c.request == InsertRecord) {
            // Emptied first, so that finding 15 June afterwards proves the start rule filled it
            // in.
            CAT4.TrDate = cb::Date{};
            // True: the date is to be checked at once; not so under another setting's limit.
            const bool other_setting_limit = std::string(c.enforce) == "2" && !c.date_right;
            EXPECT_EQ(cb::vouchers::ServerDateAtStart(state, kCashReceiptFields, rights),
                      !other_setting_limit);
            EXPECT_EQ(CAT4.TrDate, Today15June());
        } else {
            // A saved voucher does not take the server date at the start, so the two state fields
            // that the later check reads are set by hand.
            state.server_date = Today15June();
            state.date_limited = cb::vouchers::DateLimited(state, rights);
        }
        // The date last accepted, which is what a refusal by the period rule puts back.
        state.last_tr_date = Today15June();
        CAT4.TrDate = typed;
        out = cb::vouchers::DateAccepted(state, kCashReceiptFields, c.request, false);
    });
    // An accepted date also becomes the one remembered, so a later refusal would return to it and
    // not to 15 June.
    if (*c.message == 0) {
        EXPECT_TRUE(messages.empty());
        EXPECT_FALSE(out.stop);
        EXPECT_EQ(CAT4.TrDate, typed);
        EXPECT_EQ(state.last_tr_date, typed);
        return;
    }
    EXPECT_EQ(messages, std::vector<std::string>{c.message});
    EXPECT_TRUE(out.stop);
    EXPECT_EQ(out.select, "?CAT4:TRDATE");
    // The two refusals differ only here: the day window leaves the field empty, the period rule
    // restores 15 June. In both the remembered date stays as it was and the cursor is sent back to
    // the date field.
    EXPECT_EQ(CAT4.TrDate, c.cleared ? cb::Date{} : Today15June());
    EXPECT_EQ(state.last_tr_date, Today15June());
}

INSTANTIATE_TEST_SUITE_P(Cases, ServerDateRule, ::testing::ValuesIn(kDateCases),
                         [](const auto& info) { return Named(info.param.what); });

struct EditableCase {
    const char* what;
    int enforce;
    int request;
    bool date_right;
    // No value means that the rule leaves the field as it is, neither opening nor closing it.
    std::optional<bool> editable;
};
void PrintTo(const EditableCase& c, std::ostream* os) {
    *os << c.what;
}

// The date right opens the field under settings 1 and 2 alike. Without it, a saved voucher is
// closed under setting 1 and left alone under setting 2.
const EditableCase kEditableCases[] = {
    {"rule off, saved voucher", 0, ChangeRecord, false, true},
    {"rule on, new voucher", 1, InsertRecord, false, true},
    {"rule on, saved voucher", 1, ChangeRecord, false, false},
    {"rule on, saved voucher, date right", 1, ChangeRecord, true, true},
    {"another setting, saved voucher", 2, ChangeRecord, false, std::nullopt},
    {"another setting, new voucher, date right", 2, InsertRecord, true, true},
};

class DateEditability : public HeaderFields, public ::testing::WithParamInterface<EditableCase> {};

TEST_P(DateEditability, FollowsTheSettingTheRequestAndTheRight) {
    const EditableCase& c = GetParam();
    FieldState state;
    // The setting is put straight into state and no voucher is read: the answer depends only on
    // the setting, the request and the rights with the login's level.
    state.enforce = c.enforce;
    EXPECT_EQ(cb::vouchers::DateEditable(state, c.request,
                                         c.date_right ? cb::vouchers::kChangeTrDateRight : 0),
              c.editable);
}

INSTANTIATE_TEST_SUITE_P(Cases, DateEditability, ::testing::ValuesIn(kEditableCases),
                         [](const auto& info) { return Named(info.param.what); });

TEST_F(HeaderFields, OkChecksTheDayWindowWithTheRightsInForceThen) {
    Config("CA_ENFORCE_SERVER_DATE", "1");
    Config("CashReceiptBackdated", "1");
    Load(1);
    FieldState state;
    cb::vouchers::ReadServerDateSetting(state);
    // Starts without the date right, so state records the date as limited. The checks at OK below
    // are each given their own rights and must go by those.
    ASSERT_TRUE(cb::vouchers::ServerDateAtStart(state, kCashReceiptFields, 0));
    // Two days back is 13 June, one day before the window of 14 to 15 June that a back-dating of 1
    // gives.
    CAT4.TrDate = Today15June().AddDays(-2);
    // The date right granted while the form was open lifts the window at OK.
    EXPECT_TRUE(cb::vouchers::DayWindowAllowsOk(state, kCashReceiptFields, InsertRecord,
                                                cb::vouchers::kChangeTrDateRight));
    EXPECT_EQ(CAT4.TrDate, Today15June().AddDays(-2));
    // The same date again, now without the right: the same call refuses it, shows the window and
    // empties the date.
    EXPECT_EQ(
        Shown(1,
              [&] {
                  EXPECT_FALSE(
                      cb::vouchers::DayWindowAllowsOk(state, kCashReceiptFields, InsertRecord, 0));
              }),
        std::vector<std::string>{
            "Transaction Date must be between 14-06-2026 and 15-06-2026 for this transaction"});
    EXPECT_TRUE(CAT4.TrDate.IsNull());
}

TEST_F(HeaderFields, TheSupervisorLevelLiftsTheLimitLikeTheDateRight) {
    ASSERT_TRUE(cb::access::SetLevel(db_.db(), "CLERK", 3).ok());
    LogIn(kAllVoucherRights);
    FieldState state;
    state.enforce = 1;
    // The rights passed are 0, so only the login's level can lift the limit.
    EXPECT_FALSE(cb::vouchers::DateLimited(state, 0));
    EXPECT_EQ(cb::vouchers::DateEditable(state, ChangeRecord, 0), std::optional<bool>(true));
}

TEST_F(HeaderFields, AnAllocationDueOrDatedAfterTheNewDateKeepsTheFormerDate) {
    // Voucher 3 pays schedule 1 of invoice 2: dated 10 June, due 20 June.
    Exec("UPDATE RPTRANSHDR SET TrDate = '2026-06-10' WHERE SiteID = 'JKT' AND Sys = 2");
    Exec("UPDATE RPPMTSCH SET DueDate = '2026-06-20' WHERE SiteID = 'JKT' AND Sys = 2 AND No_ = 1");
    Config("CA_FilterInvoiceDate1", "1");
    struct Case {
        // Chooses what the new date is compared with: "2" the due date of the allocated schedule,
        // "1" the date of the invoice, "0" neither.
        const char* compare;  // CA_FilterTrDateDueDate1
        int day;              // typed, in June
        const char* message;  // "" = accepted
    };
    // Kept in named strings because Case stores only pointers; the texts must live as long as the
    // loop that reads them.
    const std::string due =
        "Cannot change transaction date because the transaction has allocation with due date more "
        "than transaction date";
    const std::string dated =
        "Cannot change transaction date because the transaction has allocation with TrDate more "
        "than transaction date";
    // An equal date is still accepted. Against the due date of 20 June, the 20th passes and the
    // 19th is refused; against the invoice date of 10 June, the 10th passes and the 9th is
    // refused; with "0" even 1 June passes.
    for (const Case& c : {Case{"2", 20, ""}, Case{"2", 19, due.c_str()}, Case{"1", 10, ""},
                          Case{"1", 9, dated.c_str()}, Case{"0", 1, ""}}) {
        SCOPED_TRACE(std::string(c.compare) + " " + std::to_string(c.day));
        Config("CA_FilterTrDateDueDate1", c.compare);
        // Read again for each case, since the case before left its own date in CAT4.
        Load(3);
        FieldState state;
        state.last_tr_date = Today15June();
        CAT4.TrDate = cb::Date::FromYmd(2026, 6, c.day);
        Outcome out;
        // A harness for each case keeps its messages apart from those of the others.
        cb::test::Harness h;
        if (*c.message) h.Outside().Answer(cb::kButtonOk);
        EXPECT_TRUE(h.Run([&] {
            out = cb::vouchers::DateAccepted(state, kCashReceiptFields, ChangeRecord, false);
        }));
        if (*c.message) {
            EXPECT_EQ(h.MessageTexts(), std::vector<std::string>{c.message});
            // The former date comes back from last_tr_date, which was set to 15 June above.
            EXPECT_EQ(CAT4.TrDate, Today15June());
            EXPECT_TRUE(out.stop);
        } else {
            EXPECT_TRUE(h.MessageTexts().empty());
            EXPECT_EQ(CAT4.TrDate, cb::Date::FromYmd(2026, 6, c.day));
        }
    }
}

// --- The rate period -----------------------------------------------------------------------

TEST_F(HeaderFields, ATypeChoiceTakesThePeriodOfTheDateAndItsStandardRate) {
    Load(1);
    // A voucher with lines would get the notice about reopening the window and have its line
    // buttons held; without lines the search runs without a message.
    Exec("DELETE FROM CATRDTL WHERE CATRSys = 1");
    CAT4.XRPeriod = 0;
    FieldState state;
    Outcome out;
    EXPECT_TRUE(Shown(0, [&] {
                    out = cb::vouchers::FindRatePeriod(state, kCashReceiptFields,
                                                       cb::vouchers::RateSearch::Type);
                }).empty());
    // The period was 0 before, so both values come from the search: 2606 is the period of the
    // voucher's date, and 16150 its IDR to USD rate.
    EXPECT_EQ(CAT4.XRPeriod, 2606);
    EXPECT_EQ(CAT4.XRStdRate, cb::Decimal::FromInt(16150));
    EXPECT_EQ(out.lines, std::optional<bool>(true));
    EXPECT_EQ(out.ok, std::optional<bool>(true));
    EXPECT_EQ(out.reset, Outcome::Reset::Forced);
    EXPECT_FALSE(state.rate_missing);
    EXPECT_EQ(state.last_xr_period, 0);  // only the date variant remembers it
}

struct RateCase {
    const char* what;
    cb::vouchers::RateSearch variant;
    std::function<void(HeaderFields&)> setup;
    std::vector<std::string> messages;
    int period;    // CAT4:XRPeriod afterwards
    int std_rate;  // CAT4:XRStdRate afterwards (the voucher had 16150)
    // Expected state of the line buttons, compared with Outcome::lines.
    std::optional<bool> lines;
    // Expected state of the OK button. False goes together with rate_missing in the FieldState.
    std::optional<bool> ok;
};
void PrintTo(const RateCase& c, std::ostream* os) {
    *os << c.what;
}

// Must stand above kRateCases: objects of one source file are built in the order they are written,
// and the table copies these texts.
const std::string kNoPeriod = "There is no appropriate Exchange Rate ID for this type.";
const std::string kNoRate2606 = "2nd currency rate for period 2606 unavailable.";

// The two searches part where a period has no reporting rate. By type, the period is kept with the
// old rate and OK waits; by date, the search reports the gap and goes on to the next period of the
// type, ending at 0 if there is none.
const RateCase kRateCases[] = {
    {"a date in no period, by type",
     cb::vouchers::RateSearch::Type,
     [](HeaderFields&) { CAT4.TrDate = cb::Date::FromYmd(2027, 1, 5); },
     {kNoPeriod},
     0,
     0,
     false,
     false},
    {"a date in no period, by date",
     cb::vouchers::RateSearch::Date,
     [](HeaderFields&) { CAT4.TrDate = cb::Date::FromYmd(2027, 1, 5); },
     {kNoPeriod},
     0,
     0,
     false,
     false},
    {"no reporting rate, by type: the period stays, OK waits",
     cb::vouchers::RateSearch::Type,
     [](HeaderFields& t) {
         // Only the rate goes; the period row stays, so the search still finds 2606 and then fails
         // on its rate.
         t.Exec("DELETE FROM QYXRATE WHERE XRPeriod = 2606 AND Ccy1 = 'IDR' AND Ccy2 = 'USD'");
     },
     {kNoRate2606},
     2606,
     16150,
     true,
     false},
    {"no reporting rate, by date: the search goes on to nothing",
     cb::vouchers::RateSearch::Date,
     [](HeaderFields& t) {
         t.Exec("DELETE FROM QYXRATE WHERE XRPeriod = 2606 AND Ccy1 = 'IDR' AND Ccy2 = 'USD'");
     },
     {kNoRate2606, kNoPeriod},
     0,
     0,
     false,
     false},
    {"no reporting rate, by date: a later period of the type is taken",
     cb::vouchers::RateSearch::Date,
     [](HeaderFields& t) {
         t.Exec("DELETE FROM QYXRATE WHERE XRPeriod = 2606 AND Ccy1 = 'IDR' AND Ccy2 = 'USD'");
         // A second BI period that also contains the voucher's date. It is tried after 2606 has
         // failed for lack of a rate, so one message appears although a period is found in the
         // end.
         t.Exec(
             "INSERT INTO QYXRPERIOD (XRPeriod, Date1, Date2, XRType) VALUES (2699, '2026-06-10', "
             "'2026-06-20', 'BI')");
         t.Exec(
             "INSERT INTO QYXRATE (XRPeriod, Ccy1, Ccy2, Rate) VALUES (2699, 'IDR', 'USD', "
             "16500.25)");
     },
     {kNoRate2606},
     2699,
     0,
     true,
     true},
    {"another rate type's period is not taken",
     cb::vouchers::RateSearch::Date,
     [](HeaderFields& t) {
         // The BI periods still contain the date but no longer belong to the voucher type's rate
         // type, so none of them is taken.
         t.Exec("UPDATE CATRTYPE SET DefaultXRType = 'NONE' WHERE TrType = 'CR'");
     },
     {kNoPeriod},
     0,
     0,
     false,
     false},
    {"a voucher with lines gets the rate and holds its line buttons",
     cb::vouchers::RateSearch::Date,
     [](HeaderFields&) {},
     {"Changes will be refreshed after window is reopened."},
     2606,
     16150,
     false,
     true},
};

class RatePeriods : public HeaderFields, public ::testing::WithParamInterface<RateCase> {};

TEST_P(RatePeriods, FindRatePeriodByTypeAndByDate) {
    const RateCase& c = GetParam();
    Load(1);
    // rfind with position 0 tests whether the text starts with "Changes". The case expecting that
    // notice is the one that needs its lines; the others lose them so the notice does not appear.
    const bool keep_lines = c.messages.size() == 1 && c.messages[0].rfind("Changes", 0) == 0;
    if (!keep_lines) Exec("DELETE FROM CATRDTL WHERE CATRSys = 1");
    // After Load, because some setups change CAT4.TrDate directly and reading the voucher would
    // overwrite that.
    c.setup(*this);
    CAT.TrType = "CR";
    // A setup may have changed the type's rate type, and CAT still holds the row read by Load.
    ASSERT_EQ(Access::CATRTYPE.GetByKey(CATRTYPE_Record::KEY1), 0);
    CAT4.XRPeriod = 0;
    // A known rate beforehand tells the outcomes apart: kept at 16150 when the period stays
    // without a rate, set to 0 when no period is found.
    CAT4.XRStdRate = cb::Decimal::FromInt(16150);
    FieldState state;
    Outcome out;
    EXPECT_EQ(
        Shown(static_cast<int>(c.messages.size()),
              [&] { out = cb::vouchers::FindRatePeriod(state, kCashReceiptFields, c.variant); }),
        c.messages);
    EXPECT_EQ(CAT4.XRPeriod, c.period);
    // The rate of this period has decimals and does not fit the table's int column, so it is
    // compared here and the 0 in its case is not used.
    if (c.period == 2699) {
        EXPECT_EQ(CAT4.XRStdRate, cb::Decimal::Parse("16500.25"));
    } else {
        EXPECT_EQ(CAT4.XRStdRate, cb::Decimal::FromInt(c.std_rate));
    }
    EXPECT_EQ(out.lines, c.lines);
    EXPECT_EQ(out.ok, c.ok);
    // OK is refused exactly when the state records a missing rate, so the two must agree in each
    // case.
    EXPECT_EQ(state.rate_missing, c.ok == std::optional<bool>(false));
    if (c.variant == cb::vouchers::RateSearch::Date) {
        EXPECT_EQ(state.last_xr_period, c.period);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RatePeriods, ::testing::ValuesIn(kRateCases),
                         [](const auto& info) { return Named(info.param.what); });

TEST_F(HeaderFields, ATypedPeriodOutsideTheDateComesBackAndOneWithoutTheAccountCurrencyIsEmptied) {
    Load(1);
    Exec("DELETE FROM CATRDTL WHERE CATRSys = 1");
    FieldState state;
    // The period last accepted, which is put back when the typed one does not contain the
    // voucher's date.
    state.last_xr_period = 2606;
    // May's period does not contain a June date: the last one comes back.
    CAT4.XRPeriod = 2605;
    Outcome out;
    EXPECT_TRUE(
        Shown(0, [&] { out = cb::vouchers::RatePeriodTyped(state, kCashReceiptFields); }).empty());
    EXPECT_EQ(CAT4.XRPeriod, 2606);
    EXPECT_EQ(out.select, "?CAT4:XRPERIOD");
    // A period of the date that has no rate into the cash account's currency.
    Exec(
        "INSERT INTO QYXRPERIOD (XRPeriod, Date1, Date2, XRType) VALUES (2698, '2026-06-01', "
        "'2026-06-30', 'TAX')");
    // The period gets a rate from IDR to USD and nothing else, so the reporting rate is found but
    // the one for the account's currency is not.
    Exec("INSERT INTO QYXRATE (XRPeriod, Ccy1, Ccy2, Rate) VALUES (2698, 'IDR', 'USD', 16200)");
    CAT4.XRPeriod = 2698;
    EXPECT_EQ(Shown(1, [&] { out = cb::vouchers::RatePeriodTyped(state, kCashReceiptFields); }),
              std::vector<std::string>{"Exchange Rate for Currency IDR is not exists"});
    // Here the field is emptied and 2606 does not come back: the date fits, but the period cannot
    // serve the account. The standard rate of 16200 had been read by then and stays in CAT4, while
    // OK is held.
    EXPECT_EQ(CAT4.XRPeriod, 0);
    EXPECT_EQ(CAT4.XRStdRate, cb::Decimal::FromInt(16200));
    EXPECT_EQ(out.ok, std::optional<bool>(false));
    EXPECT_TRUE(state.rate_missing);
}

// --- Type, number, employee ----------------------------------------------------------------

TEST_F(HeaderFields, ATypeChangeOnAVoucherWithLinesIsRefusedAndTheFormerTypeComesBack) {
    Load(1);
    FieldState state;
    // The type and entity to return to when the choice is refused; the form would have stored them
    // earlier.
    state.saved_tr_type = "CR";
    state.saved_entity_id = "E01";
    CAT4.TrType = "CR2";  // Surabaya's type, of entity E02
    std::string ccy;
    Outcome out;
    EXPECT_EQ(
        Shown(
            1,
            [&] { out = cb::vouchers::TypeChosen(state, kCashReceiptFields, ChangeRecord, ccy); }),
        std::vector<std::string>{
            "Cannot change transaction type. This transaction has detail(s)."});
    EXPECT_TRUE(out.stop);
    EXPECT_EQ(CAT4.TrType.str(), "CR");
    EXPECT_EQ(CAT4.EntityID.str(), "E01");
    // CAT must go back as well as CAT4, because later rules read the type's settings from it.
    EXPECT_EQ(CAT.TrType.str(), "CR");
}

TEST_F(HeaderFields, ANewVoucherTakesTheTypesEntityItsNumberFieldAndItsRate) {
    Load(1);
    Exec("DELETE FROM CATRDTL WHERE CATRSys = 1");
    struct Case {
        const char* type;
        bool number_editable;
        const char* entity;
    };
    // MCR is numbered by hand, so its number field opens; CR2 is numbered automatically and keeps
    // it closed. CR2 also belongs to the other entity, which shows that the entity follows the
    // type.
    for (const Case& c : {Case{"MCR", true, "E01"}, Case{"CR2", false, "E02"}}) {
        SCOPED_TRACE(c.type);
        FieldState state;
        state.saved_tr_type = "CR";
        CAT4.TrType = c.type;
        // Emptied for each type, so 2606 afterwards proves that the choice of a type also searches
        // for the rate period.
        CAT4.XRPeriod = 0;
        std::string ccy;
        Outcome out = cb::vouchers::TypeChosen(state, kCashReceiptFields, InsertRecord, ccy);
        EXPECT_FALSE(out.stop);
        EXPECT_EQ(out.number_editable, std::optional<bool>(c.number_editable));
        EXPECT_EQ(CAT4.EntityID.str(), c.entity);
        // The accepted type becomes the one that a later refusal would restore.
        EXPECT_EQ(state.saved_tr_type, c.type);
        EXPECT_EQ(ccy, "IDR");
        EXPECT_EQ(CAT4.XRPeriod, 2606);
        EXPECT_EQ(out.ok, std::optional<bool>(true));
    }
}

TEST_F(HeaderFields, AManualNumberUsedByAnotherVoucherIsEmptiedAndTheVouchersOwnIsNot) {
    Load(1);
    const std::string own = CAT4.TrNo.str();
    const std::string other = Header(2, "TrNo");
    // The type is changed in the table and, below, in CAT4, so the stored voucher and the form's
    // copy both have the manual type.
    Exec("UPDATE CATRHDR SET TrType = 'MCR' WHERE CATRSys = 1");
    CAT4.TrType = "MCR";
    CAT4.TrNo = own;
    Outcome out;
    // The number does exist in the table, but on this very voucher; the search for duplicates has
    // to pass over it.
    EXPECT_TRUE(Shown(0, [&] { out = cb::vouchers::NumberTyped(); }).empty());
    EXPECT_EQ(CAT4.TrNo.str(), own);
    CAT4.TrNo = other;
    EXPECT_EQ(Shown(1, [&] { out = cb::vouchers::NumberTyped(); }),
              std::vector<std::string>{"Transaction No already exists"});
    EXPECT_TRUE(CAT4.TrNo.empty());
    EXPECT_EQ(out.select, "?CAT4:TRNO");
    EXPECT_EQ(h_.Messages().back().request.icon, cb::Icon::Stop);
    // An automatically numbered type is not asked.
    CAT4.TrType = "CR";
    CAT4.TrNo = other;
    // Called outside h_.Run because no box is expected, although voucher 2 already uses this
    // number.
    cb::vouchers::NumberTyped();
    EXPECT_EQ(CAT4.TrNo.str(), other);
}

TEST_F(HeaderFields, AnEmployeeMustBeUnblockedAndOfTheVouchersEntity) {
    Load(1);
    CAT4.EntityID = "E01";
    CAT4.Advance_ = 1;
    struct Case {
        const char* typed;
        const char* kept;  // "" = emptied again
        const char* name;
    };
    // EMP002 is accepted and its name filled in. The other two are emptied together with the name,
    // and the cursor goes back to the employee field.
    for (const Case& c : {Case{"EMP002", "EMP002", "Siti Rahmawati"}, Case{"EMP004", "", ""},
                          Case{"EMP003", "", ""}}) {
        SCOPED_TRACE(c.typed);
        CAT4.EmployeeID = c.typed;
        // A name left over from before shows that a refusal really blanks it.
        std::string name = "before";
        // The pick list is replaced by a function returning 0, which stands for leaving it without
        // a choice.
        const Outcome out = cb::vouchers::EmployeeAccepted([] { return 0; }, false, false, name);
        EXPECT_EQ(CAT4.EmployeeID.str(), c.kept);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(out.select, *c.kept ? "" : "?CAT4:EMPLOYEEID");
    }
    // An unknown employee opens the pick list; its choice is checked as typed.
    CAT4.EmployeeID = "NOBODY";
    std::string name;
    int lookups = 0;
    cb::vouchers::EmployeeAccepted(
        [&] {
            ++lookups;
            // The pick list hands over its choice in the QYEM record and reports RequestCompleted;
            // the rule then takes the ID from there and checks it like a typed one.
            QYEM.EmployeeID = "EMP001";
            return static_cast<int>(RequestCompleted);
        },
        false, false, name);
    EXPECT_EQ(lookups, 1);
    EXPECT_EQ(CAT4.EmployeeID.str(), "EMP001");
    EXPECT_EQ(name, "Andi Wijaya");
    // Clearing the advance flag hides the employee fields and empties the employee.
    CAT4.Advance_ = 0;
    const Outcome cleared = cb::vouchers::AdvanceToggled();
    EXPECT_EQ(cleared.employee_fields, std::optional<bool>(false));
    EXPECT_TRUE(CAT4.EmployeeID.empty());
}

// A window with one type drop, as the header form sets it up.
class TypeDropWindow : public cb::bruma::WindowManager {
  public:
    TypeDropWindow(cb::vouchers::TypeDrop which, int request)
        : WindowManager("HF_TypeDrop"), which_(which), request_(request) {}
    int Init() override {
        // The base class goes first, and a non-zero result ends the start at once.
        if (const int rv = WindowManager::Init()) return rv;
        Relate::CATRTYPEUSERS.OpenTable();
        cb::WindowBindings b;
        // The bindings refer to members of this object, so the variables and the list rows last as
        // long as the window that shows them.
        b.Bind("LOC:TypeDesc", desc_, 50).Bind("LOC:TypeID", id_, 6).List("?LOC:TypeDesc", rows_);
        if (const int rv = Open("test/fw_drop", "", b)) return rv;
        // The drop is set up after Open because it belongs to a control of the opened window, and
        // it gets the same row queue that was bound to the list.
        cb::vouchers::InitTypeDrop(drop_, "?LOC:TypeDesc", rows_, *this, kCashReceiptFields, which_,
                                   request_);
        AddItem(drop_);
        // The control's number is looked up by name once the window is open; AddItem then makes
        // pressing it complete the request.
        OKControl = window()->Number("?OK");
        AddItem(OKControl, RequestCompleted);
        return cb::bruma::kLevelBenign;
    }
    int Kill() override {
        // The base class closes down first, while the table is still open; closing the table then
        // balances the OpenTable in Init.
        const int rv = WindowManager::Kill();
        Relate::CATRTYPEUSERS.CloseTable();
        return rv;
    }

  private:
    cb::vouchers::TypeDrop which_;
    int request_;
    std::string desc_;
    std::string id_;
    cb::ListQueue rows_;
    // Declared after rows_, so it is destroyed before the queue it works on.
    cb::bruma::FileDropClass drop_;
};

TEST_F(HeaderFields, TheTypeDropsOfferTheLoginsUsableTypesAndAChoiceSetsTheVouchersType) {
    using Rows = std::vector<std::vector<std::string>>;
    struct Case {
        const char* what;
        cb::vouchers::TypeDrop which;
        int request;
        Rows shown;
        const char* chosen;  // CAT4:TrType after choosing the first row
    };
    // Bank types, disbursements and the system type are of other kinds; Surabaya's type
    // is outside the login's entities once the range ends at E01. The test window shows 20
    // characters.
    const Case cases[] = {
        {"new voucher",
         cb::vouchers::TypeDrop::New,
         InsertRecord,
         {{"Cash receipt"}, {"Cash receipt, manual"}},
         "CR"},
        {"saved voucher of its own type",
         cb::vouchers::TypeDrop::Saved,
         ChangeRecord,
         {{"Cash receipt, manual"}},
         "MCR"},
    };
    GLO.ENTITY2 = "E01";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set again for each case: the saved drop filters on this type, and in the new drop the
        // change to CR shows that the choice took effect.
        CAT4.TrType = "MCR";
        cb::test::Harness h;
        // The script is laid down before the window opens: compare the rows, choose the first,
        // press OK.
        h.On("HF_TypeDrop")
            .Check([&](const WindowView& w) { EXPECT_EQ(w.Rows("?LOC:TypeDesc"), c.shown); })
            .ChooseRow("?LOC:TypeDesc", 1)
            .Press("?OK");
        ASSERT_TRUE(h.Run([&] {
            TypeDropWindow window(c.which, c.request);
            window.Run();
        }));
        EXPECT_EQ(CAT4.TrType.str(), c.chosen);
    }
}

// Compares the filter texts whole. A new voucher adds the tests for system types, blocked accounts
// and the entity range; the new drop on a saved voucher adds only the voucher's own type. The
// saved drop under an insert has just kind and login, and the bank form differs in its DocType.
TEST_F(HeaderFields, TheTypeDropsFilterByKindLoginAndUsableAccount) {
    EXPECT_EQ(
        cb::vouchers::TypeDropFilter(kCashReceiptFields, cb::vouchers::TypeDrop::New, InsertRecord),
        "CAT:DocType='1' and CATU:LoginID=Glo:CurrentLogin and CAT:System_=0 and GLC7:Blocked=0 "
        "and "
        "(GLC7:EntityID>=Glo:Entity1 and GLC7:EntityID<=Glo:Entity2)");
    EXPECT_EQ(cb::vouchers::TypeDropFilter(cb::vouchers::kBankReceiptFields,
                                           cb::vouchers::TypeDrop::Saved, InsertRecord),
              "CAT:DocType='3' and CATU:LoginID=Glo:CurrentLogin");
    EXPECT_EQ(
        cb::vouchers::TypeDropFilter(kCashReceiptFields, cb::vouchers::TypeDrop::New, ChangeRecord),
        "CAT:DocType='1' and CATU:LoginID=Glo:CurrentLogin and CAT:TrType = CAT4:TrType");
}

TEST_F(HeaderFields, TheAmountPictureFollowsTheAmountFormat) {
    EXPECT_EQ(cb::AmountPicture(), "@n-25.2");
    Config("CA_AmtFormat", "4");
    EXPECT_EQ(cb::AmountPicture(), "@n-25.4");
    // Tried after 4 to show that the picture returns to two decimals for this value and does not
    // keep the earlier four.
    Config("CA_AmtFormat", "3");
    EXPECT_EQ(cb::AmountPicture(), "@n-25.2");
}

}  // namespace
}  // namespace cb::test
