// The translation table built into the library: its byte layout, the pairs the translator
// reads, the contents the window texts rely on, and a reader that survives a damaged table.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "common/translation_table.h"

namespace cb::frame {
namespace {

// Reads only the pairs covered by the stored count and ignores the completeness flag; the tests
// that care about completeness call the reader themselves.
std::vector<TranslationPair> Counted() {
    return ReadTranslationPairs(TranslationTable());
}

TEST(LibraryTranslationTest, LayoutHoldsCountThenCountedAndUncountedPairs) {
    std::span<const std::uint8_t> table = TranslationTable();
    // Fatal, because the lines below index the first two bytes and start a scan at begin() + 2.
    ASSERT_GE(table.size(), 2u);
    EXPECT_EQ(table[0], 688 & 0xFF);  // little-endian count
    // 688 is 2 * 256 + 176, so the high byte is 2 and the low byte 176.
    EXPECT_EQ(table[1], 688 >> 8);
    // After the count (whose low byte is 0xB0) every byte is 7-bit: the texts, and the length
    // bytes too, since no text is longer than 127.
    EXPECT_TRUE(
        std::all_of(table.begin() + 2, table.end(), [](std::uint8_t b) { return b < 0x80; }));

    bool complete = false;
    std::vector<TranslationPair> all = ReadAllTranslationPairs(table, &complete);
    ASSERT_TRUE(complete);
    // The 688 counted pairs plus two stored after them; fatal, since indexes 688 and 689 are read
    // next.
    ASSERT_EQ(all.size(), 690u);
    EXPECT_EQ(all[688], (TranslationPair{"s5", "s5"}));
    EXPECT_EQ(all[689], (TranslationPair{"s50", "s50"}));
    // Round trip: splitting at 688 makes the writer store that count again, and the result must
    // equal the built-in table byte for byte. Moving the split would change the count bytes even
    // with the same 690 pairs.
    EXPECT_EQ(
        WriteTranslationTable({all.begin(), all.begin() + 688}, {all.begin() + 688, all.end()}),
        std::vector<std::uint8_t>(table.begin(), table.end()));
}

TEST(LibraryTranslationTest, TranslatorReadsExactly688PairsWithoutTheUncountedOnes) {
    bool complete = false;
    std::vector<TranslationPair> pairs = ReadTranslationPairs(TranslationTable(), &complete);
    EXPECT_TRUE(complete);
    // Stops here on a wrong size, so the fixed positions below stay within the vector.
    ASSERT_EQ(pairs.size(), 688u);
    for (const TranslationPair& p : pairs) {
        EXPECT_NE(p.english, "s5");
        EXPECT_NE(p.english, "s50");
    }
    EXPECT_EQ(pairs.front(), (TranslationPair{"Cash Report", "Laporan Kas"}));
    EXPECT_EQ(pairs[22].english, "  Advance Settlement");
    EXPECT_EQ(pairs[142].english, "Approve");
    // The last counted pair is the direct neighbour of the first uncounted one, s5, so a reader
    // that is off by one at the end fails here.
    EXPECT_EQ(pairs.back(), (TranslationPair{"s49", "s49"}));
}

// Pairs the windows' texts are known by, exactly as the table must have them.
TEST(LibraryTranslationTest, KnownPairsArePresentExactly) {
    // Order does not matter in this list. "Amount CA" appears with two different translations, and
    // both must be in the table.
    const std::vector<TranslationPair> known = {
        {"Cash Report", "Laporan Kas"},
        {"Bank Info", "Informasi Bank"},
        {"Address:", "Alamat:"},
        {"Amount CA", "Amount CA"},
        {"Amount CA", "Jumlah CA"},
        {"Approve", "Sahkan"},
        {"  Advance Settlement", "  Pelunasan Kas Bon"},
        {"UnApproved", "Tidak disahkan"},
        {"Unapproved", "Tidak disahkan"},
        {"Browse Bank Records...", "Lihat Record Bank..."},
        {"Report List", "Daftar Laporan"},
        {"Account No:", "No. Account"},
        {"&Insert", "Tambah"},
        {"E&xit", "Keluar"},
        {"XR Period", "Periode Kurs"},
        {"Insert new record.", "Tambah Record baru"},
        {"Enter search data and press tab...", "Ketik data yang dicari dan tekan tab..."},
        {"Browsing Records", "Lihat Record"},
        {"  Cash Receipt", "  Kas Masuk "},
        {"<+Bank ID>", "<+Kode Bank>"},
        {"<+Report ID>", "Kode Laporan"},
        {"View the next page or pages of the report", "Tampilkan halaman laporan berikutnya"},
        {"This process will set the status of current period to CLOSED or PERMANENTLY CLOSED.",
         "Proses ini akan mengubah status periode menjadi TERTUTUP atau TERTUTUP PERMANEN"},
        {"Close", "Tutup"},
        {"OK", "OK"},
        {"Void", "Void"},
        {"Voucher", "Voucher"},
        {"USD", "USD"},
        {"n-14", "n-14"},
        {"s40", "s40"},
        {"d6-", "d6-"},
        {"n(19.4)", "n(19.4)"},
        {"Ending:", ""},
        {"Our Bank", ""},
        {"Original TRNo", ""},
        {"Local Symbol", ""},
    };
    std::vector<TranslationPair> pairs = Counted();
    for (const TranslationPair& k : known) {
        // Compares both texts of a pair, so an English text found with another translation does
        // not count as a match.
        EXPECT_NE(std::find(pairs.begin(), pairs.end(), k), pairs.end())
            << "\"" << k.english << "\" / \"" << k.indonesian << "\"";
    }
}

TEST(LibraryTranslationTest, ContentsFollowTheTablesRules) {
    std::vector<TranslationPair> pairs = Counted();
    std::map<std::string, int> occurrences;
    int same = 0, empty = 0;
    std::size_t longest = 0;
    for (const TranslationPair& p : pairs) {
        ++occurrences[p.english];
        // The comparison adds 0 or 1.
        same += p.english == p.indonesian;
        empty += p.indonesian.empty();
        longest = std::max({longest, p.english.size(), p.indonesian.size()});
    }
    EXPECT_EQ(same, 66);
    EXPECT_EQ(empty, 21);
    // Stays below 128, which the 7-bit check on the length bytes depends on.
    EXPECT_EQ(longest, 114u);

    std::map<std::string, int> repeated;
    for (const auto& [text, n] : occurrences) {
        if (n > 1) repeated[text] = n;
    }
    // The whole map is compared, so a newly repeated English text fails as surely as a changed
    // number. These 7 texts fill 16 pairs, which leaves 679 distinct English texts among the 688.
    const std::map<std::string, int> expected = {
        {"Cash Report", 2}, {"Advance", 2},         {"Bank Date", 2}, {"Check No:", 2},
        {"Approve", 3},     {"Create Document", 3}, {"Amount CA", 2}};
    EXPECT_EQ(repeated, expected);

    // Button captions keep their accelerator mark in English only.
    for (const TranslationPair& p : pairs) {
        std::size_t amp = p.indonesian.find('&');
        // Looks at the first ampersand only: "A & B" passes, "&Tambah" fails. The end-of-text test
        // must come before the index of the following character.
        EXPECT_TRUE(amp == std::string::npos || amp + 1 == p.indonesian.size() ||
                    p.indonesian[amp + 1] == ' ')
            << p.indonesian;
    }
}

TEST(LibraryTranslationTest, DamagedTableYieldsTheWholePairsOnly) {
    std::vector<TranslationPair> pairs = {{"OK", "OK"}, {"&Insert", "Tambah"}, {"Our Bank", ""}};
    // Sizes by pair, each text having one length byte: 2 for the count, then 6, 15 and 10, so the
    // counted pairs end at byte 33; the uncounted pair brings the total to 39.
    std::vector<std::uint8_t> bytes = WriteTranslationTable(pairs, {{"s5", "s5"}});

    struct Case {
        std::size_t keep;      // bytes kept of the table
        std::size_t expected;  // pairs read
        bool complete;
    };
    // The uncounted pair takes two length bytes and two texts of 2 bytes each.
    const std::size_t whole = bytes.size() - 6;  // without the uncounted pair
    // Below 2 bytes the count itself is cut; at 2 it promises three pairs and none follow. 8 bytes
    // hold just the first pair. At whole - 1 only the zero length byte of the empty translation is
    // lost, and that still drops the third pair.
    for (const Case& c :
         {Case{0, 0, false}, Case{1, 0, false}, Case{2, 0, false}, Case{8, 1, false},
          Case{whole - 1, 2, false}, Case{whole, 3, true}, Case{bytes.size(), 3, true}}) {
        // Starts as the opposite of the expected value, so a reader that never sets the flag fails
        // in every case.
        bool complete = !c.complete;
        std::span<const std::uint8_t> cut(bytes.data(), c.keep);
        std::vector<TranslationPair> read = ReadTranslationPairs(cut, &complete);
        EXPECT_EQ(read.size(), c.expected) << "kept " << c.keep;
        EXPECT_EQ(complete, c.complete) << "kept " << c.keep;
        // What was read must be a prefix of the original pairs, in order; no half-read pair may
        // appear.
        EXPECT_TRUE(std::equal(read.begin(), read.end(), pairs.begin())) << "kept " << c.keep;
    }

    // A count larger than the pairs stored reads what is there and says so.
    bytes[0] = 200;
    bool complete = true;
    // The count now says 200, so the reader runs on past the three counted pairs into the
    // uncounted one, giving 4, and then reaches the end of the bytes.
    EXPECT_EQ(ReadTranslationPairs(bytes, &complete).size(), 4u);
    EXPECT_FALSE(complete);
}

}  // namespace
}  // namespace cb::frame
