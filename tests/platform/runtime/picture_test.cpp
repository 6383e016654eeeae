// Pictures of every family the module uses: what a value looks like under each, what typed
// text reads back as, and the text that must be refused.
#include "platform/runtime/picture.h"

#include <gtest/gtest.h>

namespace cb {
namespace {

// Checks how pictures, short codes such as "@n-14.2", turn values into text and typed text back
// into values. Small helpers build a Value of a known kind, and most tests walk a table of cases:
// FormatPicture against the exact text, ReadPicture against a value or a refusal, PictureRefusal
// against the sentence shown to the user. The last two tests send the same values through
// FormatPicture, a ParsedPicture writing over a used buffer, and the formatters for a single kind,
// which must all agree. The tests share no state, so they can run in any order.
Value Amount(std::string_view text) {
    return Decimal::Parse(text);
}
// The parameter type settles that the Value holds a std::int64_t, the kind the typed formatters
// below are chosen by, whatever type the literal has.
Value Int(std::int64_t i) {
    return i;
}
Value Day(int y, int m, int d) {
    return Date::FromYmd(y, m, d);
}
Value Clock(int h, int m, int s) {
    return Time::FromHms(h, m, s);
}

// Right-aligned in `width`, as the runtime lays numbers out.
std::string Right(std::string_view s, std::size_t width) {
    // The text must not be longer than the width: the subtraction is unsigned and would wrap to a
    // huge count. A text that fills its picture is therefore safest written out in full in the
    // tables.
    return std::string(width - s.size(), ' ') + std::string(s);
}

// One value under one picture; the expected text includes the padding, so alignment is checked
// along with the digits.
struct FormatCase {
    Value value;
    const char* picture;
    std::string shown;
};

TEST(PictureTest, FormatsNumbers) {
    const FormatCase cases[] = {
        {Int(1234567), "@n-14", Right("1,234,567", 14)},
        {Int(-1234567), "@n-14", Right("-1,234,567", 14)},
        {Int(-1234567), "@N-14", Right("-1,234,567", 14)},
        {Int(-5), "@n-7", Right("-5", 7)},
        {Amount("-1234.5"), "@n-25.4", Right("-1,234.5000", 25)},
        {Amount("1234.565"), "@n-25.2", Right("1,234.57", 25)},  // half away from zero
        {Amount("-1234.565"), "@n-25.2", Right("-1,234.57", 25)},
        {Amount("-0.001"), "@n-25.2", Right("0.00", 25)},  // no "-0.00"
        {Amount("0"), "n-25.2", Right("0.00", 25)},
        {Amount("-42.5"), "@n(19.4)", Right("(42.5000)", 19)},
        {Amount("42.5"), "@n(25.4)", Right("42.5000", 25)},
        {Amount("-1234567.5"), "n(19.4)", Right("(1,234,567.5000)", 19)},
        {Amount("922337203685477.5807"), "@n-25.4", " 922,337,203,685,477.5807"},
        {Amount("-922337203685477.5808"), "@n-25.4", "-922,337,203,685,477.5808"},
        {Amount("-922337203685477.5808"), "@n-19.4", std::string(19, '#')},
        {Int(42), "@n06", "000042"},
        {Int(42), "@N05", "00042"},  // the numbering routine's "@N0" + length
        {Int(-42), "@n-06", "-00042"},
        {Int(123456), "@N05", "#####"},      // more digits than the picture holds
        {Int(42), "@N0", "42"},              // no width: as many digits as needed
        {Int(1234567), "@n_8", " 1234567"},  // blank fill: no grouping
        {Int(7), "@n3", "  7"},
        {Int(1234), "@n3", "###"},
        {1.23456, "@n12.4", Right("1.2346", 12)},
        {2.675, "@n10.2", Right("2.68", 10)},  // the rate as written, not its binary value
        {Amount("-1.5"), "@n12.4", Right("-1.5000", 12)},  // an unsigned picture keeps the sign
        {Amount("1234567.891"), "@n10.2", std::string(10, '#')},
        {Amount("1.5"), "@n21.2", Right("1.50", 21)},
        {Value(std::string("1234.5 pcs")), "@n-25.2", Right("1,234.50", 25)},
        {Value(), "@n-14", Right("0", 14)},
    };
    // The cases share one source line, so the picture is printed to tell which of them failed.
    for (const auto& c : cases) EXPECT_EQ(FormatPicture(c.value, c.picture), c.shown) << c.picture;
}

TEST(PictureTest, YearAndMonthOfANumberAreTwoZeroFilledDigitsEach) {
    // 2017 % 100 is 17, and 8 is filled to "08". Without the zero in the picture the month would
    // come out as " 8" and leave a gap in the joined text.
    EXPECT_EQ(FormatPicture(Int(2017 % 100), "@n02") + FormatPicture(Int(8), "@n02"), "1708");
    EXPECT_EQ(FormatPicture(Int(123), "@n04"), "0123");
}

// An empty optional means the text must be refused. That differs from an empty text that is taken,
// which gives a value: zero, an empty string, or a blank date or time.
struct ReadCase {
    const char* text;
    const char* picture;
    std::optional<Value> value;
};

// Takes a pair of pointers so that tables of any length can share it. The ASSERT returns from this
// function only: it ends the table at the first case wrongly taken or refused, while the calling
// test goes on.
void ExpectRead(const ReadCase* begin, const ReadCase* end) {
    for (const ReadCase* c = begin; c != end; ++c) {
        const auto v = ReadPicture(c->text, c->picture);
        ASSERT_EQ(v.has_value(), c->value.has_value()) << "\"" << c->text << "\" " << c->picture;
        // Both are empty when a refusal was expected and given, and then there is nothing to
        // compare.
        if (v) {
            // The comparison covers the kind as well as the number: an integer 0 does not equal an
            // amount of 0.
            EXPECT_EQ(*v, *c->value) << "\"" << c->text << "\" " << c->picture;
        }
    }
}

// The picture decides the kind that comes back: without decimals an integer, with decimals an
// amount, also for an empty text. Amounts keep four decimals, so 1,234.56789 is rounded to
// 1234.5679. The two range cases lie one step past the largest amount and the largest 64-bit
// integer, and are refused rather than wrapped or clipped.
TEST(PictureTest, ReadsNumbersBack) {
    const ReadCase cases[] = {
        {"     1,234,567", "@n-14", Int(1234567)},
        {"-1,234,567", "@n-14", Int(-1234567)},
        {"00042", "@N05", Int(42)},
        {"", "@n-14", Int(0)},
        {"", "@n-25.4", Amount("0")},
        {" 1234.5678 ", "@n-25.2", Amount("1234.5678")},  // four decimals kept under two shown
        {"1,234.56789", "@n-25.4", Amount("1234.5679")},
        {"(42.50)", "@n(19.4)", Amount("-42.5")},
        {"-42.5", "@n(19.4)", Amount("-42.5")},
        {"922337203685477.5807", "@n-25.4", Amount("922337203685477.5807")},
        {"922337203685477.5808", "@n-25.4", std::nullopt},  // past an amount's range
        {"9223372036854775808", "@n-25", std::nullopt},
        {"-1", "@n12.4", std::nullopt},  // the picture takes no sign
        {"-", "@n-14", std::nullopt},
        {"12abc", "@n-14", std::nullopt},
        {"1.5", "@n-14", std::nullopt},  // no decimals in the picture
        {"1.2.3", "@n-25.4", std::nullopt},
        {".", "@n-25.4", std::nullopt},
    };
    ExpectRead(std::begin(cases), std::end(cases));
}

// Commas group thousands, in threes from the point: anything else would be read as another
// number than the one meant ("1,5" as 15).
TEST(PictureTest, GroupingCommasMustGroupInThrees) {
    // Both sides of each comma count. "1234,567" has three digits after the comma but four before
    // it, and ",500" has none before it, so both are refused. Text without any comma is taken as
    // it is.
    const ReadCase cases[] = {
        {"1,500", "@n-14.2", Amount("1500")}, {"12,345,678.90", "@n-14.2", Amount("12345678.9")},
        {"-1,234", "@n-14", Int(-1234)},      {"(1,234.50)", "@n(19.4)", Amount("-1234.5")},
        {"1234", "@n-14", Int(1234)},         {"1,5", "@n-14.2", std::nullopt},
        {"1,5", "@n-14", std::nullopt},       {"12,34", "@n-14.2", std::nullopt},
        {"1234,567", "@n-14", std::nullopt},  {"1,2345", "@n-14", std::nullopt},
        {",500", "@n-14", std::nullopt},      {"1,,500", "@n-14", std::nullopt},
        {"1,500,", "@n-14", std::nullopt},    {"1,50.25", "@n-14.2", std::nullopt},
        {"1.234,5", "@n-14.2", std::nullopt},  // no comma among the decimals
    };
    ExpectRead(std::begin(cases), std::end(cases));
}

// What a refused text is told, by picture: what the entry takes, never the picture itself.
TEST(PictureTest, ARefusalSaysWhatTheEntryTakes) {
    // An empty refusal means the text is accepted, as for "12.5". Where the cause can be told, the
    // sentence names it first: a misplaced comma, a minus the picture does not take, a number too
    // large. Other texts get the general sentence; "1e400" is among them, because an exponent is
    // not taken as part of a number.
    const struct {
        const char* text;
        const char* picture;
        const char* refusal;
    } cases[] = {
        {"12.5", "@n-14.2", ""},
        {"12abc", "@n-14.2", "This is not a number with at most 2 decimals."},
        {"NaN", "@n-25.2", "This is not a number with at most 2 decimals."},
        {"1e400", "@n-25.4", "This is not a number with at most 4 decimals."},
        {"1.5", "@n-14", "This is not a whole number."},
        {"x", "@n3", "This is not a whole number of 0 or more."},
        {"x", "@n12.1", "This is not a number of 0 or more, with at most 1 decimal."},
        {"1,5", "@n-14.2",
         "A comma groups the digits in threes (1,500); decimals follow a point (1.5). Type a "
         "number "
         "with at most 2 decimals."},
        {"-5", "@n12.2",
         "A negative number is not taken here. Type a number of 0 or more, with at most 2 "
         "decimals."},
        {"922337203685477.5808", "@n-25.4",
         "The number is too large. Type a number with at most 4 decimals."},
        {"99999999999999999999", "@n-14", "The number is too large. Type a whole number."},
        {"31-02-2017", "@d6-", "This is not a date. Type a date as dd-mm-yyyy."},
        {"2017/08/15", "@D10-", "This is not a date. Type a date as yyyy-mm-dd."},
        {"15.08.2017", "@d17", "This is not a date. Type a date as dd/mm/yyyy."},
        {"25:00", "@t1", "This is not a time. Type a time as hh:mm."},
        {"noon", "@t4", "This is not a time. Type a time as hh:mm:ss."},
        {"noon", "@t3", "This is not a time. Type a time as h:mm with AM or PM."},
        {"ABCDEFGHIJK", "@s10", "At most 10 characters fit here; the text has 11."},
    };
    for (const auto& c : cases) {
        const std::string refusal = PictureRefusal(c.text, c.picture);
        EXPECT_EQ(refusal, c.refusal) << "\"" << c.text << "\" " << c.picture;
        EXPECT_EQ(refusal.find('@'), std::string::npos);
    }
    // The bare phrase that the sentences above are built round, as in "This is not a number with
    // at most 2 decimals."
    EXPECT_EQ(ExpectedInput("@n-25.2"), "a number with at most 2 decimals");
    EXPECT_EQ(ExpectedInput("@d6-"), "a date as dd-mm-yyyy");
}

// Only values with no more decimals than their picture shows can come back unchanged: 1.2345 under
// "@n-25.2" is shown as 1.23 and would be read as 1.23. Reading has to undo the padding, the
// commas, the brackets and the zero fill. Each value must also be of the kind its picture reads
// as, or the comparison would fail on the kind alone.
TEST(PictureTest, NumbersRoundTrip) {
    const struct {
        Value value;
        const char* picture;
    } cases[] = {
        {Amount("-1234567.1234"), "@n-25.4"},
        {Amount("0.5"), "@n(19.4)"},
        {Amount("-0.5"), "@n(25.4)"},
        {Int(42), "@N05"},
        {Int(-9876543), "@n-14"},
        {Int(1234567), "@n_8"},
        {Amount("12.25"), "@n-25.2"},
    };
    for (const auto& c : cases) {
        const auto back = ReadPicture(FormatPicture(c.value, c.picture), c.picture);
        // Stops before the line below would dereference an empty result.
        ASSERT_TRUE(back) << c.picture;
        EXPECT_EQ(*back, c.value) << c.picture;
    }
}

TEST(PictureTest, FormatsAndReadsText) {
    // Formatting cuts a long text to the picture's length without a mark, whereas reading refuses
    // one, as "BCAX" under "@s3" further down.
    EXPECT_EQ(FormatPicture(Value(std::string("Bank Central Asia")), "@s10"), "Bank Centr");
    EXPECT_EQ(FormatPicture(Value(std::string("BCA")), "s10"), "BCA");
    // Lengths count characters, as the fields do: "café" is four, never half a character.
    EXPECT_EQ(FormatPicture(Value(std::string("caf\xC3\xA9")), "@s4"), "caf\xC3\xA9");
    // Three characters in six bytes: a limit of two keeps the first four bytes.
    EXPECT_EQ(FormatPicture(Value(std::string("\xC3\xA9\xC3\xA9\xC3\xA9")), "@s2"),
              "\xC3\xA9\xC3\xA9");
    EXPECT_EQ(FormatPicture(Int(42), "@S255"), "42");
    // Trailing spaces go before the length is counted, so "BCA" with four spaces fits "@s3". The
    // accented text is six characters in eleven bytes: it fits "@s6" and is one too long for
    // "@s5".
    const ReadCase cases[] = {
        {"BCA", "@s3", Value(std::string("BCA"))},
        {"BCA    ", "@s3", Value(std::string("BCA"))},
        {"BCAX", "@s3", std::nullopt},
        {"", "@s10", Value(std::string())},
        {"a\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84", "@s6",
         Value(std::string("a\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84"))},
        {"a\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84", "@s5", std::nullopt},
    };
    ExpectRead(std::begin(cases), std::end(cases));
}

TEST(PictureTest, FormatsDates) {
    // The number picks the order of the parts and the digits of the year, and the character after
    // it the separator: a slash when there is none, a space for "_". The "@", the case of the
    // letter and a leading zero make no difference. Day numbers count from 28-12-1800 as day 0, so
    // 1 January 1801 is day 4 and 79123 is 15 August 2017.
    const FormatCase cases[] = {
        {Day(2017, 8, 15), "@d6-", "15-08-2017"},
        {Day(2017, 8, 5), "@d6-", "05-08-2017"},
        {Day(2017, 8, 15), "D6-", "15-08-2017"},
        {Day(2017, 8, 15), "@D10-", "2017-08-15"},
        {Day(2017, 8, 5), "d10-", "2017-08-05"},
        {Day(2017, 8, 15), "@d17", "15/08/2017"},
        {Day(2017, 8, 15), "@d6", "15/08/2017"},
        {Day(2017, 8, 15), "@d6.", "15.08.2017"},
        {Day(2017, 8, 15), "@d06_", "15 08 2017"},
        {Day(2017, 8, 15), "@d1", "08/15/17"},
        {Day(2017, 8, 15), "@d2", "08/15/2017"},
        {Day(2017, 8, 15), "@d5", "15/08/17"},
        {Day(2017, 8, 15), "@d9", "17/08/15"},
        {Day(2017, 8, 15), "@d11", "170815"},
        {Day(2017, 8, 15), "@d12", "20170815"},
        {Day(2017, 8, 15), "@d14-", "08-2017"},
        {Day(2017, 8, 15), "@d16", "2017/08"},
        {Value(Date()), "@d6-", ""},
        {Value(std::string("2017-08-15")), "@d6-", "15-08-2017"},
        {Int(79123), "@D10-", "2017-08-15"},  // a day number
    };
    for (const auto& c : cases) EXPECT_EQ(FormatPicture(c.value, c.picture), c.shown) << c.picture;
}

TEST(PictureTest, ReadsDatesBack) {
    // A separator lets day and month be a single digit, as in "5-8-2017". "@d12" has none, so the
    // places are fixed and the seven digits of "2017815" are refused. Days are checked against the
    // real calendar: 1900 divides by 100 but not by 400, so it has no 29 February.
    const ReadCase cases[] = {
        {"15-08-2017", "@d6-", Day(2017, 8, 15)},   {"5-8-2017", "@d6-", Day(2017, 8, 5)},
        {" 15-08-2017 ", "@d6-", Day(2017, 8, 15)}, {"2017-08-15", "@D10-", Day(2017, 8, 15)},
        {"29-02-2016", "@d6-", Day(2016, 2, 29)},   {"29-02-2017", "@d6-", std::nullopt},
        {"29-02-1900", "@d6-", std::nullopt},       {"31-04-2017", "@d6-", std::nullopt},
        {"15/08/2017", "@d6-", std::nullopt},  // another separator
        {"2017-08-15", "@d6-", std::nullopt},  // another order
        {"15-08-17", "@d6-", std::nullopt},    // the picture wants four year digits
        {"15-08-2017-1", "@d6-", std::nullopt},     {"15/08/2017", "@d17", Day(2017, 8, 15)},
        {"20170815", "@d12", Day(2017, 8, 15)},     {"2017815", "@d12", std::nullopt},
        {"08-2017", "@d14-", Day(2017, 8, 1)},      {"", "@d6-", Value(Date())},
    };
    ExpectRead(std::begin(cases), std::end(cases));
    // "@d1" and "@d11" show the year as 16 only, so this also checks that reading puts it back in
    // 2016.
    for (const char* picture : {"@d6-", "@D10-", "@d17", "@d1", "@d11", "@d16"}) {
        const Value d = Day(2016, 2, 29);
        // "@d16" shows no day, so the date comes back as the first of its month.
        const Value expected = std::string(picture) == "@d16" ? Day(2016, 2, 1) : d;
        EXPECT_EQ(ReadPicture(FormatPicture(d, picture), picture), expected) << picture;
    }
}

TEST(PictureTest, FormatsAndReadsTimes) {
    // In the 12-hour pictures the hour has no leading zero, and midnight is 12 AM: 0:08:05 is
    // shown as "12:08:05AM".
    const FormatCase cases[] = {
        {Clock(17, 8, 5), "@t4", "17:08:05"},
        {Clock(9, 8, 5), "@T4", "09:08:05"},
        {Clock(17, 8, 5), "@t7", "17:08"},
        {Clock(17, 8, 5), "@t1", "17:08"},
        {Clock(17, 8, 5), "@t2", "1708"},
        {Clock(17, 8, 5), "@t5", "170805"},
        {Clock(17, 8, 5), "@t3", "5:08PM"},
        {Clock(0, 8, 5), "@t6", "12:08:05AM"},
        {Clock(17, 8, 5), "@t4.", "17.08.05"},
        {Value(Time()), "@t4", ""},
        {Value(std::string("17:08:05")), "@t4", "17:08:05"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatPicture(c.value, c.picture), c.shown) << c.picture;
    // Seconds may be left out under "@t4" and count as 0. AM and PM are taken in either case, and
    // 12:08am reads back as 0:08. An hour past the clock is refused, not carried over: 24:00:00,
    // or 13 with PM.
    const ReadCase reads[] = {
        {"17:08:05", "@t4", Clock(17, 8, 5)}, {"17:08", "@t4", Clock(17, 8, 0)},
        {"9:08", "@t7", Clock(9, 8, 0)},      {"1708", "@t2", Clock(17, 8, 0)},
        {"5:08PM", "@t3", Clock(17, 8, 0)},   {"12:08am", "@t3", Clock(0, 8, 0)},
        {"", "@t4", Value(Time())},           {"24:00:00", "@t4", std::nullopt},
        {"17:60", "@t4", std::nullopt},       {"17-08-05", "@t4", std::nullopt},
        {"13:08PM", "@t3", std::nullopt},     {"17:08:05:01", "@t4", std::nullopt},
    };
    ExpectRead(std::begin(reads), std::end(reads));
}

TEST(PictureTest, NoOrUnknownPictureShowsPlainText) {
    // Plain text drops the trailing zeros of an amount.
    EXPECT_EQ(FormatPicture(Amount("-1.50"), ""), "-1.5");
    EXPECT_EQ(FormatPicture(Int(5), "@x9"), "5");
    // One stray character makes the whole picture unknown: the 5 comes out plain, not padded to 14
    // places.
    EXPECT_EQ(FormatPicture(Int(5), "@n-14z"), "5");
    // The empty and the unknown picture part ways here: without a picture any text is read as a
    // string, under an unknown one it is refused, although formatting shows plain text for both.
    EXPECT_EQ(ReadPicture("abc", ""), Value(std::string("abc")));
    EXPECT_FALSE(ReadPicture("5", "@x9"));
}

}  // namespace
}  // namespace cb

namespace cb {
namespace {

// A picture parsed once shows every value as FormatPicture does, also over a buffer that
// held a longer text before (a list's cell reused from row to row); so does the plain text of
// a value written over a buffer.
TEST(PictureTest, AParsedPictureFormatsOverItsBufferAsFormatPictureDoes) {
    // The values sit at the edges: both ends of the integer and amount ranges, numbers that gain a
    // digit when rounded, and a blank of each kind that has one. The smallest integer is written
    // as a subtraction because 9223372036854775808 does not fit a signed 64-bit literal.
    const Value values[] = {Amount("-1234.5"),
                            Amount("0.00004"),
                            Amount("-0.00005"),
                            Amount("999999.99995"),
                            Amount("-922337203685477.5808"),
                            Int(0),
                            Int(-9223372036854775807 - 1),
                            Int(42),
                            1e300,
                            -2.675,
                            std::string("a long text of the column"),
                            std::string(""),
                            Day(2017, 3, 1),
                            Date(),
                            Clock(17, 5, 9),
                            Time(),
                            Amount("922337203685477.5807"),
                            Amount("-99.995"),
                            Int(9223372036854775807),
                            Date::FromDayNumber(-1000000),  // a year before the calendar's
                            Day(9999, 12, 31),
                            Day(1801, 1, 1)};
    // Every value meets every picture, also of another kind, such as a date under a number picture
    // or a text under a date picture. No picture, an unknown one and a text length of 0 are
    // included.
    const char* pictures[] = {"@n-25.4", "@n-14.2", "@n14",     "@n(15.2)", "@n010.1", "@n_12.3",
                              "@n-5",    "@n-20.6", "@s10",     "@s3",      "@d6",     "@d12",
                              "@t3",     "@t4-",    "",         "@x9",      "@s1",     "@s0",
                              "@n-19.4", "@n019.2", "@n-30.18", "@d1",      "@d14-",   "@d6-"};
    for (const char* picture : pictures) {
        const ParsedPicture parsed(picture);
        // Declared outside the value loop, so each value is written over the text of the one
        // before. A formatter that appended, or left the old tail in place, would fail here.
        std::string out = "left over from a cell shown before, longer than any value";
        for (const Value& v : values) {
            parsed.Format(v, out);
            // This shows only that the paths agree. What the right text is has to come from the
            // tables with written-out results.
            EXPECT_EQ(out, FormatPicture(v, picture)) << picture << " of " << ToText(v);
            std::string text = "left over from a value written before, longer than any value";
            TextInto(v, text);
            EXPECT_EQ(text, ToText(v));
            // A field of the value's kind, shown without a Value in between, shows the same.
            std::string typed = "left over from a cell shown before, longer than any value";
            // Picks the formatter by the kind the Value holds. The last branch uses std::get,
            // which throws for anything but a string, so a kind added without a branch here would
            // not pass unnoticed.
            if (const auto* i = std::get_if<std::int64_t>(&v))
                parsed.FormatInt(*i, typed);
            else if (const auto* a = std::get_if<Decimal>(&v))
                parsed.FormatAmount(*a, typed);
            else if (const auto* r = std::get_if<double>(&v))
                parsed.FormatReal(*r, typed);
            else if (const auto* d = std::get_if<Date>(&v))
                parsed.FormatDay(*d, typed);
            else if (const auto* t = std::get_if<Time>(&v))
                parsed.FormatClock(*t, typed);
            else
                parsed.FormatText(std::get<std::string>(v), typed);
            // Comparing with the buffer is enough, since it was checked against FormatPicture
            // above.
            EXPECT_EQ(typed, out) << picture << " of " << ToText(v);
        }
        // A text field's text, read where the field keeps it, shows as the same text would.
        for (const char* text :
             {"a long text of the column", "", "12.5", "2017-03-01", "17:05:09"}) {
            // Some of these texts look like a number, a date or a time, so under such a picture
            // FormatText has to treat them just as it would a Value holding the same string.
            parsed.FormatText(text, out);
            EXPECT_EQ(out, FormatPicture(Value(std::string(text)), picture))
                << picture << " of " << text;
        }
    }
}

}  // namespace
}  // namespace cb

namespace cb {
namespace {

// What a value shows as, kept byte for byte: each case through the picture's text, a picture
// parsed once over a buffer that held a longer text, and the field's own kind without a Value
// in between (as a list's cells are written). Signs, zero and blank, rounding half away from
// zero at the places shown, values too wide for the picture, the range's ends, flags in a
// one-character text column, and days at the calendar's edges and beyond it.
TEST(PictureTest, EveryPathShowsTheSameTextForEachPictureAndValue) {
    // Whether a number fits is decided after rounding and grouping. The lowest amount needs 25
    // characters under "@n-19.4" and becomes "#", but under "@n019.2", without commas and with two
    // decimals, it takes exactly 19: a sign, 15 digits, a point and 2 decimals. Rounding can add a
    // digit: 999999.995 becomes 1,000,000.00. A year before the calendar keeps its minus and is
    // not filled to four digits, so -937 gives "-9370131" under "@d12".
    const FormatCase cases[] = {
        // The amount column of the voucher lists.
        {Amount("0"), "@n-19.4", "             0.0000"},
        {Amount("-0.005"), "@n-19.4", "            -0.0050"},
        {Amount("-99.995"), "@n-19.4", "           -99.9950"},
        {Amount("999999.995"), "@n-19.4", "       999,999.9950"},
        {Amount("922337203685477.5807"), "@n-19.4", std::string(19, '#')},
        {Amount("-922337203685477.5808"), "@n-19.4", std::string(19, '#')},
        {Value(std::string()), "@n-19.4", "             0.0000"},  // blank
        {Value(), "@n-19.4", "             0.0000"},
        // Rounding to two places; no minus on a value shown as zero.
        {Amount("-0.005"), "@n-14.2", "         -0.01"},
        {Amount("-0.00005"), "@n-14.2", "          0.00"},
        {Amount("-9.9999"), "@n-14.2", "        -10.00"},
        {Amount("99.995"), "@n-14.2", "        100.00"},
        {Amount("999999.995"), "@n-14.2", "  1,000,000.00"},
        {Int(1234567), "@n-14.2", "  1,234,567.00"},
        {Int(-9223372036854775807 - 1), "@n-14.2", std::string(14, '#')},
        {Amount("-99.995"), "@n(15.2)", "       (100.00)"},
        {Amount("-0.005"), "@n(15.2)", "         (0.01)"},
        {Int(-1), "@n(15.2)", "         (1.00)"},
        // Zero and blank fills.
        {Amount("-0.005"), "@n019.2", "-000000000000000.01"},
        {Amount("922337203685477.5807"), "@n019.2", "0922337203685477.58"},
        {Amount("-922337203685477.5808"), "@n019.2", "-922337203685477.58"},
        {Int(-9223372036854775807 - 1), "@n019.2", std::string(19, '#')},
        {Amount("-9.9999"), "@n_12.3", "     -10.000"},
        {Int(1234567), "@n_12.3", " 1234567.000"},
        {Amount("-99.995"), "@n-5", " -100"},
        {Int(1234567), "@n-5", "#####"},
        {Int(-1), "@n3", " -1"},
        // A flag or a count in a text column.
        {Int(0), "@s1", "0"},
        {Int(1), "@s1", "1"},
        {Int(-1), "@s1", "-"},
        {Int(1234567), "@s3", "123"},
        {Amount("-99.995"), "@s3", "-99"},
        {Amount("-99.995"), "@s10", "-99.995"},
        {Day(2017, 8, 15), "@s3", "201"},
        {Value(std::string("caf\xC3\xA9s")), "@s4", "caf\xC3\xA9"},
        {Value(std::string("Bank")), "@s4", "Bank"},
        {Value(std::string("Bank")), "@s0", ""},
        // Days: the calendar's first and last, a leap day, a day number before the calendar.
        {Day(1801, 1, 1), "@d6-", "01-01-1801"},
        {Day(2000, 2, 29), "@d6-", "29-02-2000"},
        {Day(9999, 12, 31), "@d6-", "31-12-9999"},
        {Day(9999, 12, 31), "@d1", "12/31/99"},
        {Day(2000, 2, 29), "@d12", "20000229"},
        {Day(1801, 1, 1), "@d14-", "01-1801"},
        {Date::FromDayNumber(-1), "@d6-", "27-12-1800"},
        {Date::FromDayNumber(-1000000), "@d6-", "31-01--937"},
        {Date::FromDayNumber(-1000000), "@d1", "01/31/-37"},
        {Date::FromDayNumber(-1000000), "@d12", "-9370131"},
        {Date::FromDayNumber(-1000000), "@d14-", "01--937"},
        {Int(1234567), "@d6-", "13-02-5181"},  // a day number
        {Value(Date()), "@d6-", ""},
        {Value(std::string()), "@d6-", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatPicture(c.value, c.picture), c.shown)
            << c.picture << " of " << ToText(c.value);
        const ParsedPicture parsed(c.picture);
        // Filled anew for each case, so each is tested over a longer text and not just over its
        // neighbour's.
        std::string out = "left over from a cell shown before, longer than any value";
        parsed.Format(c.value, out);
        EXPECT_EQ(out, c.shown) << c.picture << " of " << ToText(c.value);
        std::string typed = "left over from a cell shown before, longer than any value";
        // A kind with no branch of its own takes the text that Format has just produced.
        if (const auto* i = std::get_if<std::int64_t>(&c.value))
            parsed.FormatInt(*i, typed);
        else if (const auto* a = std::get_if<Decimal>(&c.value))
            parsed.FormatAmount(*a, typed);
        else if (const auto* d = std::get_if<Date>(&c.value))
            parsed.FormatDay(*d, typed);
        else if (const auto* t = std::get_if<std::string>(&c.value))
            parsed.FormatText(*t, typed);
        else
            typed = out;
        // Held against the written-out text rather than the other path, so a mistake common to
        // both would still show.
        EXPECT_EQ(typed, c.shown) << c.picture << " of " << ToText(c.value);
    }
}

}  // namespace
}  // namespace cb
