// The translator: reading the table's byte layout, exact-text pairs, and a window shown by its
// pairs once the translator is added to its manager.
#include "platform/bruma/translator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/bruma/popup.h"
#include "platform/bruma/window_manager.h"
#include "support/harness/harness.h"

namespace cb::bruma {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// The table layout: ITEMS (2 bytes, little-endian), then the texts, each with its length byte.
std::vector<std::uint8_t> Table(std::uint16_t items, const Pairs& pairs) {
    // The low byte goes first, so 2 items give 02 00. The count is given apart from the pairs,
    // which lets a test build a table that promises more or fewer than it holds.
    std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(items & 0xFF),
                                    static_cast<std::uint8_t>(items >> 8)};
    for (const auto& [english, translated] : pairs) {
        // The English text goes before its translation, and the reader depends on that order.
        for (const std::string* s : {&english, &translated}) {
            // One byte holds the length, so "Cash Report" is written as 11 and its 11 characters.
            // The cast would drop the upper bits of a longer size, so texts here must stay within
            // 255 bytes.
            bytes.push_back(static_cast<std::uint8_t>(s->size()));
            bytes.insert(bytes.end(), s->begin(), s->end());
        }
    }
    return bytes;
}

TEST(Translator, ReadsOnlyTheCountedPairsOfTheTable) {
    TranslatorClass t;
    t.Init();
    const auto table = Table(2, {{"Cash Report", "Laporan Kas"}, {"Our Bank", ""}, {"s5", "x5"}});
    ASSERT_TRUE(t.AddTranslation(table));
    // The pair with the empty translation counts as well, though it changes no text.
    EXPECT_EQ(t.Count(), 2u);
    EXPECT_EQ(t.TranslateString("Cash Report"), "Laporan Kas");
    EXPECT_EQ(t.TranslateString("s5"), "s5");              // beyond ITEMS: never read
    EXPECT_EQ(t.TranslateString("Our Bank"), "Our Bank");  // an empty translation keeps English

    // A table that ends before its ITEMS pairs adds nothing at all.
    TranslatorClass cut;
    // Promises three pairs and holds two.
    auto short_table = Table(3, {{"Cash Report", "Laporan Kas"}, {"Approve", "Sahkan"}});
    EXPECT_FALSE(cut.AddTranslation(short_table));
    short_table = Table(1, {{"Cash Report", "Laporan Kas"}});
    short_table.pop_back();  // the last text one byte short of its length
    EXPECT_FALSE(cut.AddTranslation(short_table));
    // The complete first pair of either table was not kept, so a table is taken whole or not at
    // all.
    EXPECT_EQ(cut.Count(), 0u);
}

TEST(Translator, MatchesTheExactTextAndTheFirstPairWins) {
    TranslatorClass t;
    // Approve is paired twice, and the second translation must neither replace the first nor be
    // shown.
    t.AddTranslation(Pairs{{"Approve", "Sahkan"},
                           {"Approve", "Setujui"},
                           {"UnApproved", "Tidak disahkan"},
                           {"Transaction Type :", "Tipe Transaksi :"}});
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Approve", "Sahkan"},
        {"UnApproved", "Tidak disahkan"},
        {"Unapproved", "Unapproved"},                // case counts
        {"Transaction Type:", "Transaction Type:"},  // so do blanks
        {"Approve ", "Approve "},
        {"", ""},
    };
    for (const auto& [text, shown] : cases)
        EXPECT_EQ(t.TranslateString(text), shown) << "'" << text << "'";
}

TEST(Translator, PopupItemsAreShownByTheirPairs) {
    TranslatorClass t;
    t.AddTranslation("&Insert", "Tambah");
    PopupClass popup;
    popup.Init();
    popup.AddItem("&Insert");
    popup.AddItem("&Change");
    // The translator comes after the items, so the texts already in the menu have to be shown by
    // their pairs too.
    popup.AddTranslator(t);
    ASSERT_EQ(popup.items().size(), 2u);
    EXPECT_EQ(popup.items()[0].text, "Tambah");
    // The name is the English text without its ampersand. Code that finds an item by name
    // therefore works in any language.
    EXPECT_EQ(popup.items()[0].name, "Insert");  // the name stays the English one
    // No pair matches, so the text stays as it was, ampersand included.
    EXPECT_EQ(popup.items()[1].text, "&Change");
}

// A small window procedure that adds the translator in its set-up, as every window does.
class TextsWindow : public WindowManager {
  public:
    // Only a reference is kept, so the translator must outlive the window.
    explicit TextsWindow(TranslatorClass& t) : WindowManager("FW_Texts"), translator_(t) {}
    // The order matters: the base set-up runs first, the translator is added before the window
    // opens, and the exit button is added last because its number comes from the open window. A
    // nonzero result from the base or from Open ends the set-up and is passed on.
    int Init() override {
        if (const int rv = WindowManager::Init()) return rv;
        AddItem(translator_);
        WindowBindings b;
        b.Bind("LOC:Kind", kind, 2);
        if (const int rv = Open("test/fw_texts", "", b)) return rv;
        AddItem(window()->Number("?EXIT"), RequestCancelled);
        return kLevelBenign;
    }
    // Bound to LOC:Kind, so the choice made in the list is left here for the caller to read after
    // Run.
    std::string kind;

  private:
    TranslatorClass& translator_;
};

TEST(Translator, WindowShowsPairedTextsAndLeavesTheRestInEnglish) {
    TranslatorClass t;
    // The pairs cover a title, a tab, prompts, list rows, a column header, a tip, a button and its
    // message. Blanks are part of a text: "  Cash Receipt" matches only with its two leading ones.
    t.AddTranslation(Pairs{{"Browse Item Records...", "Lihat Record Item..."},
                           {"General", "Umum"},
                           {"Kind:", "Jenis:"},
                           {"  Cash Receipt", "  Kas Masuk "},
                           {"Our Bank", ""},
                           {"Bank ID", "Kode Bank"},
                           {"Browsing Records", "Lihat Record"},
                           {"&Insert", "Tambah"},
                           {"Insert new record.", "Tambah Record baru"},
                           {"Select This Record", "Pilih Record Ini"}});
    std::string chosen;
    test::Harness h;
    // The script is laid down before the window exists and is played when Run opens a window of
    // this name.
    h.On("FW_Texts")
        .Check([](const test::WindowView& w) {
            EXPECT_EQ(w.Title(), "Lihat Record Item...");
            EXPECT_EQ(w.Text("?TAB:GENERAL"), "Umum");
            EXPECT_EQ(w.Text("?KIND:PROMPT"), "Jenis:");
            // The translated row keeps the blanks of its pair, the trailing one included. The
            // other row has no pair and stays in English.
            EXPECT_EQ(w.Rows("?LOC:Kind"), (std::vector<std::vector<std::string>>{
                                               {"  Kas Masuk "}, {"  Bank Receipt"}}));
            EXPECT_EQ(w.Text("?OUR:PROMPT"), "Our Bank");
            EXPECT_EQ(w.Control("?LIST").format.columns[0].header, "Kode Bank");
            // Remarks has no pair, so one list can show translated and English headers side by
            // side.
            EXPECT_EQ(w.Control("?LIST").format.columns[1].header, "Remarks");
            EXPECT_EQ(w.Control("?LIST").tip, "Lihat Record");
            EXPECT_EQ(w.Text("?INSERT"), "Tambah");
            EXPECT_EQ(w.Control("?INSERT").message, "Tambah Record baru");
            // The window's text has a small t in "this" and the pair a capital one, so they do not
            // match and the English stays.
            EXPECT_EQ(w.Text("?SELECT"), "Select this Record");
            EXPECT_EQ(w.Text("?EXIT"), "E&xit");
        })
        .ChooseRow("?LOC:Kind", 1)
        .Press("?EXIT");
    ASSERT_TRUE(h.Run([&] {
        TextsWindow w(t);
        EXPECT_EQ(w.Run(), RequestCancelled);
        // Copied out because the window ends with the lambda, before the check below.
        chosen = w.kind;
    }));
    EXPECT_EQ(chosen, "1");  // a translated item still gives its own value
}

TEST(Translator, WithoutPairsTheWindowStaysEnglish) {
    // The window still adds this translator in its set-up, so the same path is taken with no pair
    // to find.
    TranslatorClass empty;
    test::Harness h;
    h.On("FW_Texts")
        .Check([](const test::WindowView& w) {
            EXPECT_EQ(w.Title(), "Browse Item Records...");
            EXPECT_EQ(w.Rows("?LOC:Kind"), (std::vector<std::vector<std::string>>{
                                               {"  Cash Receipt"}, {"  Bank Receipt"}}));
            EXPECT_EQ(w.Text("?INSERT"), "&Insert");
        })
        .Press("?EXIT");
    // The window is a temporary that lives until its Run has returned.
    ASSERT_TRUE(h.Run([&] { TextsWindow(empty).Run(); }));
}

}  // namespace
}  // namespace cb::bruma
