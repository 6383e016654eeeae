#include "host/display_texts.h"

#include <string>
#include <unordered_map>

#include "common/library.h"
#include "platform/bruma/translator.h"
#include "host/window_texts.h"

namespace cb::host {

namespace {

// The project's own pairs: texts the module's table has no pair for, shown by the host, the
// display or the runtime. Kept in step with docs/translation.md ("The project's own pairs").
// The table's pairs come first: a text here that the table holds is never used.
const std::unordered_map<std::string_view, std::string_view>& OwnPairs() {
    static const std::unordered_map<std::string_view, std::string_view> pairs{
        // The host's windows: the menu, its groups and entries, the login and the context.
        {"Cash and Bank", "Kas dan Bank"},
        {"Window", "Jendela"},
        {"not built yet", "belum tersedia"},
        {"Master", "Master"},
        {"Setup", "Pengaturan"},
        {"Transactions", "Transaksi"},
        {"Reports", "Laporan"},
        {"About", "Tentang"},
        {"&Open", "&Buka"},  // the menu's verb; the table's "Open" is the state ("Terbuka")
        {"Open the chosen window.", "Buka jendela yang dipilih."},
        {"Transaction Types", "Tipe Transaksi"},
        {"Voucher Numbering", "Penomoran Voucher"},
        {"Contra-Account Lists", "Daftar Akun Lawan"},
        {"Employees", "Karyawan"},
        {"Surety Bond Groups", "Kelompok Jaminan"},
        {"Cash and Bank Accounts", "Akun Kas dan Bank"},
        {"Bank Accounts", "Akun Bank"},
        {"Module Defaults", "Standar Modul"},
        {"Module Defaults (Previous Window)", "Standar Modul (Jendela Lama)"},
        {"Advance Write-Off Set-up", "Pengaturan Penghapusan Kas Bon"},
        {"Cash Receipts", "Kas Masuk"},
        {"Cash Disbursements", "Kas Keluar"},
        {"Bank Receipts", "Bank Masuk"},
        {"Bank Disbursements", "Bank Keluar"},
        {"Check Wizards", "Wizard Cek"},
        {"Pending Approval", "Menunggu Pengesahan"},
        {"System-Generated Vouchers", "Voucher Buatan Sistem"},
        {"Bank Reconciliation", "Rekonsiliasi Bank"},
        {"Bank Date of a Voucher", "Tanggal Bank Voucher"},
        {"Batch Post", "Posting Massal"},
        {"Batch Unpost", "Batal Posting Massal"},
        {"Period Close", "Tutup Periode"},
        {"Period Reopen", "Buka Kembali Periode"},
        {"Advance Write-Off", "Penghapusan Kas Bon"},
        {"Cash and Bank Book", "Buku Kas dan Bank"},
        {"Cash Flow", "Arus Kas"},
        {"Check Status", "Status Cek"},
        {"Cash Reports", "Laporan Kas"},
        {"Login", "Masuk"},
        {"Login:", "Login:"},
        {"Password:", "Kata Sandi:"},
        {"Working Context", "Konteks Kerja"},
        {"Site:", "Site:"},
        {"Entity:", "Entitas:"},
        {"Period:", "Periode:"},
        {"The site you work at", "Site tempat Anda bekerja"},
        {"One of the entities your login may use", "Salah satu entitas yang boleh dipakai login Anda"},
        {"open", "terbuka"},
        {"closed", "tertutup"},
        {"permanently closed", "tertutup permanen"},
        {"The accounting period to work in", "Periode akuntansi tempat Anda bekerja"},
        // Questions and warnings of the windows and their boxes.
        {"The record was changed. Leave without saving the changes?",
         "Record telah diubah. Keluar tanpa menyimpan perubahan?"},
        {"Are you sure you want to delete this record?", "Yakin akan menghapus record ini?"},
        {"Are you sure you want to delete the highlighted record?",
         "Yakin akan menghapus record yang dipilih?"},
        {" Are you sure you want to delete the highlighted record?",
         " Yakin akan menghapus record yang dipilih?"},
        {"Confirm Delete", "Konfirmasi Hapus"},
        {"Warning", "Peringatan"},
        {"Error", "Kesalahan"},
        {"File Error", "Kesalahan File"},
        {"This window is not available yet.", "Jendela ini belum tersedia."},
        {"The voucher form is not available yet.", "Formulir voucher belum tersedia."},
        {"You do not have access to this window.", "Anda tidak memiliki akses ke jendela ini."},
        {"Cannot delete detail from approved transaction.",
         "Detail transaksi yang sudah disahkan tidak dapat dihapus."},
        {" Cannot delete detail from approved transaction.",
         " Detail transaksi yang sudah disahkan tidak dapat dihapus."},
        {"Cannot insert detail from approved transaction.",
         "Detail tidak dapat ditambahkan pada transaksi yang sudah disahkan."},
        {" Cannot insert/change/delete detail from approved transaction.",
         " Detail transaksi yang sudah disahkan tidak dapat ditambah/diubah/dihapus."},
        {"Cannot delete this record because payment allocations exist.",
         "Record ini tidak dapat dihapus karena ada alokasi pembayaran."},
        {" Cannot delete this record because payment allocations exist.",
         " Record ini tidak dapat dihapus karena ada alokasi pembayaran."},
        {"The amount is too large to be converted.", "Jumlahnya terlalu besar untuk dikonversi."},
        {"Are you sure you want to void this record ?|Voided records can not be restored.",
         "Yakin akan membatalkan record ini?|Record yang dibatalkan tidak dapat dikembalikan."},
        {"Choose a site, an entity and a period from the lists.",
         "Pilih site, entitas dan periode dari daftar."},
        // The voucher forms' labels of the display (their tips).
        {"Relation:|The chosen line's partner, account, remarks and couple number",
         "Relasi:|Rekanan, akun, keterangan dan nomor pasangan dari baris yang dipilih"},
        {"Total:|The lines' total in the account's currency",
         "Total:|Total baris dalam mata uang akun"},
        {"Total 1:|The lines' total in the first currency of the books",
         "Total 1:|Total baris dalam mata uang pertama pembukuan"},
        {"Total 2:|The lines' total in the second currency of the books",
         "Total 2:|Total baris dalam mata uang kedua pembukuan"},
    };
    return pairs;
}

std::string WithoutMark(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) ++i;
        out += text[i];
    }
    return out;
}

}  // namespace

std::string ShownText(std::string_view text) {
    // English windows (no translation loaded) show every text as it is.
    const bruma::TranslatorClass* translator = frame::Translator();
    if (translator == nullptr || translator->Count() == 0) return std::string(text);
    std::string shown = TranslateText(text);
    if (shown != text) return shown;
    if (const auto it = OwnPairs().find(text); it != OwnPairs().end()) return std::string(it->second);
    if (text.find('&') != std::string_view::npos) {
        const std::string plain = WithoutMark(text);
        shown = TranslateText(plain);
        if (shown != plain) return shown;
        if (const auto it = OwnPairs().find(plain); it != OwnPairs().end()) return std::string(it->second);
    }
    return std::string(text);
}

std::map<std::string, std::string> ClientWords() {
    // Box buttons: the table's "No" is the number's abbreviation ("No" / "No"), not the
    // answer, so the answers are the project's own.
    return {
        {"ok", "OK"},
        {"yes", "Ya"},
        {"no", "Tidak"},
        {"cancel", ShownText("Cancel")},
        {"abort", "Batalkan"},
        {"retry", "Coba Lagi"},
        {"ignore", "Abaikan"},
        {"print", ShownText("Print")},
        {"close", ShownText("Close")},
        {"working", "Sedang bekerja..."},
        {"waiting", "Menunggu program..."},
        {"lost", "Hubungan dengan program terputus. Muat ulang halaman untuk mencoba lagi."},
        {"closed", "Program tidak membuka jendela."},
        {"moved", "Sesi ini pindah ke browser lain. Halaman ini tidak dapat dipakai lagi."},
        {"ended", "Program telah berakhir. Halaman ini boleh ditutup."},
    };
}

}  // namespace cb::host
