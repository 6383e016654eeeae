// What the display shows once the windows speak Indonesian: the table's pair, the project's
// own pair, those of a caption without its accelerator mark, else the text; and nothing
// changed while no translation is loaded.
#include <gtest/gtest.h>

#include "common/library.h"
#include "frame/telbu.h"
#include "host/display_texts.h"
#include "platform/bruma/translator.h"

namespace cb::host {
namespace {

TEST(DisplayTexts, TheTableFirstThenTheTextWithoutItsMarkThenOurOwnPairs) {
    frame::Translator()->Kill();  // English windows: every text as it is
    EXPECT_EQ(ShownText("&Print"), "&Print");
    EXPECT_EQ(ShownText("Cash and Bank"), "Cash and Bank");
    EXPECT_EQ(ClientWords().at("yes"), "Ya");

    frame::TelbuTranslator();
    const std::pair<const char*, const char*> cases[] = {
        {"&Print", "Cetak"},                    // the table's pair
        {"Sort By:", "Urut Berdasarkan:"},      // the table's pair
        {"&Process", "Proses"},                 // no pair with the mark: the text's without it
        {"Cash and Bank", "Kas dan Bank"},      // the project's own
        {"&Transactions", "Transaksi"},         // our own, without the mark
        {"&Open", "&Buka"},                     // our own before the table's without the mark
        {"Amount CA", "Amount CA"},             // the table's first pair wins, even the same text
        {"The record was changed. Leave without saving the changes?",
         "Record telah diubah. Keluar tanpa menyimpan perubahan?"},
        {"CR032400001", "CR032400001"},         // no pair: as it is
    };
    for (const auto& [english, shown] : cases) EXPECT_EQ(ShownText(english), shown) << english;
    // Shown twice, a text stays what it became.
    for (const auto& [english, shown] : cases) EXPECT_EQ(ShownText(ShownText(english)), shown) << english;
    const auto words = ClientWords();
    EXPECT_EQ(words.at("yes"), "Ya");
    EXPECT_EQ(words.at("no"), "Tidak");
    EXPECT_EQ(words.at("cancel"), "Batal");
    EXPECT_EQ(words.at("print"), "Cetak");
    frame::Translator()->Kill();  // the other tests of this program see English windows
}

}  // namespace
}  // namespace cb::host
