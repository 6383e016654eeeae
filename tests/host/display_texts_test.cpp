// What the display shows once the windows speak Indonesian: the table's pair, the project's
// own pair, those of a caption without its accelerator mark, else the text; and nothing
// changed while no translation is loaded.
#include "host/display_texts.h"

#include <gtest/gtest.h>

#include "common/library.h"
#include "common/voucher_change_rules.h"
#include "frame/telbu.h"
#include "platform/bruma/error_class.h"
#include "platform/bruma/translator.h"
#include "platform/runtime/decimal.h"
#include "platform/runtime/entry_check.h"
#include "platform/runtime/picture.h"

namespace cb::host {
namespace {

TEST(DisplayTexts, TheTableFirstThenTheTextWithoutItsMarkThenOurOwnPairs) {
    frame::Translator()->Kill();  // English windows: every text as it is
    EXPECT_EQ(ShownText("&Print"), "&Print");
    EXPECT_EQ(ShownText("Cash and Bank"), "Cash and Bank");
    EXPECT_EQ(ClientWords().at("yes"), "Ya");

    frame::TelbuTranslator();
    const std::pair<const char*, const char*> cases[] = {
        {"&Print", "Cetak"},                // the table's pair
        {"Sort By:", "Urut Berdasarkan:"},  // the table's pair
        {"&Process", "Proses"},             // no pair with the mark: the text's without it
        {"Cash and Bank", "Kas dan Bank"},  // the project's own
        {"&Transactions", "Transaksi"},     // our own, without the mark
        {"&Open", "&Buka"},                 // our own before the table's without the mark
        {"Amount CA", "Amount CA"},         // the table's first pair wins, even the same text
        {"The record was changed. Leave without saving the changes?",
         "Record telah diubah. Keluar tanpa menyimpan perubahan?"},
        {"CR032400001", "CR032400001"},  // no pair: as it is
    };
    for (const auto& [english, shown] : cases) EXPECT_EQ(ShownText(english), shown) << english;
    // Shown twice, a text stays what it became.
    for (const auto& [english, shown] : cases)
        EXPECT_EQ(ShownText(ShownText(english)), shown) << english;
    const auto words = ClientWords();
    EXPECT_EQ(words.at("yes"), "Ya");
    EXPECT_EQ(words.at("no"), "Tidak");
    EXPECT_EQ(words.at("cancel"), "Batal");
    EXPECT_EQ(words.at("print"), "Cetak");
    frame::Translator()->Kill();  // the other tests of this program see English windows
}

// The refusals are built from pieces (the picture's decimals, the lengths, the key's values):
// each is shown in Indonesian as a whole sentence, its numbers and values kept, taken from the
// code that says them so a changed sentence cannot fall back to English unnoticed.
TEST(DisplayTexts, RefusalsBuiltFromPiecesAreShownWhole) {
    frame::TelbuTranslator();
    const struct {
        std::string english;
        const char* shown;
    } cases[] = {
        {PictureRefusal("abc", "@n-14.2"), "Ini bukan angka dengan paling banyak 2 desimal."},
        {PictureRefusal("abc", "@n14.1"),
         "Ini bukan angka 0 atau lebih, dengan paling banyak 1 desimal."},
        {PictureRefusal("abc", "@n-7"), "Ini bukan bilangan bulat."},
        {PictureRefusal("abc", "@n7"), "Ini bukan bilangan bulat 0 atau lebih."},
        {PictureRefusal("31-02-2026", "@d6-"),
         "Ini bukan tanggal. Ketik tanggal dengan format dd-mm-yyyy."},
        {PictureRefusal("1,5", "@n-14.2"),
         "Koma memisahkan angka per tiga digit (1,500); desimal ditulis setelah titik (1.5). "
         "Ketik angka dengan paling banyak 2 desimal."},
        {PictureRefusal("-5", "@n14.2"),
         "Angka negatif tidak diterima di sini. Ketik angka 0 atau lebih, dengan paling banyak 2 "
         "desimal."},
        {PictureRefusal("99999999999999999999", "@n20"),
         "Angkanya terlalu besar. Ketik bilangan bulat 0 atau lebih."},
        {PictureRefusal("abcdef", "@s5"),
         "Paling banyak 5 karakter muat di sini; teks ini berisi 6 karakter."},
        {PictureRefusal("ab", "@s1"),
         "Paling banyak 1 karakter muat di sini; teks ini berisi 2 karakter."},
        {EntryRefusal("99999999999999999", {"@n-21.4", 0, false}),
         "Jumlah harus di antara -922,337,203,685,477.5808 dan 922,337,203,685,477.5807; "
         "jumlah ini di luar batas tersebut."},
        {bruma::ErrorClass::DuplicateText({{"BNK:SiteID", "S01"}, {"BNK:BankID", "BCA"}}),
         "Record dengan SiteID \"S01\" dan BankID \"BCA\" sudah ada; record ini tidak disimpan."},
        {vouchers::RefusalText(vouchers::VoucherAction::Approve, db::VoucherChange::Gone),
         "Sementara itu voucher sudah dihapus; voucher tidak disahkan."},
        {vouchers::RefusalText(vouchers::VoucherAction::Remark, db::VoucherChange::NotApproved),
         "Sementara itu pengesahan voucher sudah dibatalkan; keterangannya tidak diubah."},
        {"This is not a date. Type a date as dd-mm-yyyy",
         "This is not a date. Type a date as dd-mm-yyyy"},
        {"This is not a cheque.",
         "This is not a cheque."},  // no phrase of ours: the sentence as it is
        {"At most five characters fit here; the text has 6.",
         "At most five characters fit here; the text has 6."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ShownText(c.english), c.shown) << c.english;
        EXPECT_EQ(ShownText(ShownText(c.english)), c.shown) << c.english;
    }
    // Every sentence of a voucher another workstation changed first has its Indonesian.
    using vouchers::VoucherAction;
    for (VoucherAction action : {VoucherAction::Approve, VoucherAction::Void, VoucherAction::Post,
                                 VoucherAction::Unpost, VoucherAction::Remark}) {
        for (std::int64_t found = 1; found <= 8; ++found) {
            const std::string english =
                vouchers::RefusalText(action, static_cast<db::VoucherChange>(found));
            EXPECT_NE(ShownText(english), english) << english;
        }
    }
    frame::Translator()->Kill();
    EXPECT_EQ(ShownText(PictureRefusal("abc", "@n-14.2")),
              "This is not a number with at most 2 decimals.");
}

}  // namespace
}  // namespace cb::host
