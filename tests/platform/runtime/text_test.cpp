// Fixed-length text: padding and clipping to a field's size and the comparisons in which
// trailing blanks do not count.
#include "platform/runtime/text.h"

#include <gtest/gtest.h>

namespace cb {
namespace {

TEST(TextTest, FixedPadsAndCuts) {
    EXPECT_EQ(Fixed("CR", 5), "CR   ");
    EXPECT_EQ(Fixed("CASHIN", 5), "CASHI");
    EXPECT_EQ(Fixed("", 3), "   ");
    EXPECT_EQ(Fixed("abc", 0), "");
    EXPECT_EQ(Fixed("ab\xC3\xA9", 3), "ab ");  // never half a character
    EXPECT_EQ(Clip("CR   "), "CR");
    EXPECT_EQ(Clip("  CR"), "  CR");
    EXPECT_EQ(Clip("   "), "");
    EXPECT_EQ(Trim("  CR  "), "CR");
    EXPECT_EQ(Upper("ChangeNo-1\xC3\xA9"), "CHANGENO-1\xC3\xA9");
}

TEST(TextTest, ComparisonsIgnoreTrailingBlanksOnly) {
    struct Case {
        const char* a;
        const char* b;
        int exact;        // sign of TextCompare
        int ignore_case;  // sign of CompareIgnoreCase
    } cases[] = {
        {"AB", "AB   ", 0, 0}, {"AB", " AB", 1, 1}, {"ab", "AB", 1, 0},   {"AB", "ABC", -1, -1},
        {"AB!", "AB", 1, 1},   {"", "   ", 0, 0},   {"A\xE9", "A", 1, 1}, {"admin", "Admin ", 1, 0},
    };
    const auto sign = [](int v) { return (v > 0) - (v < 0); };
    for (const auto& c : cases) {
        EXPECT_EQ(sign(TextCompare(c.a, c.b)), c.exact) << c.a << " | " << c.b;
        EXPECT_EQ(sign(TextCompare(c.b, c.a)), -c.exact) << c.a << " | " << c.b;
        EXPECT_EQ(TextEquals(c.a, c.b), c.exact == 0) << c.a << " | " << c.b;
        EXPECT_EQ(sign(CompareIgnoreCase(c.a, c.b)), c.ignore_case) << c.a << " | " << c.b;
        EXPECT_EQ(EqualsIgnoreCase(c.a, c.b), c.ignore_case == 0) << c.a << " | " << c.b;
    }
}

TEST(TextTest, NameEqualsFoldsAsciiCaseAndCountsEveryByte) {
    EXPECT_TRUE(NameEquals("CAB:BankID", "cab:bankid"));
    EXPECT_TRUE(NameEquals("", ""));
    EXPECT_FALSE(NameEquals("Bank", "Bank "));  // unlike EqualsIgnoreCase
    EXPECT_FALSE(NameEquals("Bank", "Ban"));
    EXPECT_FALSE(NameEquals("\xC3\xA9", "\xC3\x89"));  // only ASCII letters fold
}

}  // namespace
}  // namespace cb
