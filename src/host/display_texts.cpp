/*
 * Turns an English text of the screen into Indonesian by trying several sources in a fixed order:
 * the module's table through TranslateText, the exact pairs of OwnPairs, the sentence forms with
 * varying pieces, and then the table and the pairs again without & marks. ShownText runs that
 * chain and gives the text back unchanged when nothing fits. For a sentence, FormText goes through
 * a list of forms, MatchForm cuts the text into pieces by backtracking, and PieceText checks and
 * converts a piece, calling FormText again for a phrase. ClientWords sends some of its words
 * through the same chain.
 */
#include "host/display_texts.h"

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/library.h"
#include "host/window_texts.h"
#include "platform/bruma/translator.h"

namespace cb::host {

namespace {

// The project's own pairs: texts the module's table has no pair for, shown by the host, the
// display or the runtime. Kept in step with docs/translation.md ("The project's own pairs").
// The table's pairs come first: a text here that the table holds is never used.
const std::unordered_map<std::string_view, std::string_view>& OwnPairs() {
    // Built on the first call and kept for the life of the process. Keys and values are views of
    // string literals, so no text is copied until ShownText makes a string of the hit. A key must
    // equal the shown text byte for byte, with its blanks, capitals and punctuation: "Cannot
    // delete Approved record." with the point and "Cannot delete Approved record" without it are
    // two keys, and a leading blank makes another. When an English text changes where it is shown,
    // its key must change here too, or that text appears in English.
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
        {"One of the entities your login may use",
         "Salah satu entitas yang boleh dipakai login Anda"},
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
        {"Cannot delete approved record.", "Record yang sudah disahkan tidak dapat dihapus."},
        {"Cannot delete Approved record.", "Record yang sudah disahkan tidak dapat dihapus."},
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
        // The disbursement and check line form's refusals.
        {"Cannot delete this record because Check exist.",
         "Record ini tidak dapat dihapus karena ada cek."},
        {"Account ID must be in 'Account Receivable' in Customer GL Group",
         "Kode akun harus 'Akun Piutang' pada Kelompok GL Pelanggan"},
        {"Account ID must be in 'Account Advance' in Customer GL Group",
         "Kode akun harus 'Akun Uang Muka' pada Kelompok GL Pelanggan"},
        {"Account ID must be in 'Deferred Payment account' in Customer GL Group",
         "Kode akun harus 'Akun Pembayaran Tertunda' pada Kelompok GL Pelanggan"},
        {"Account ID must be in 'Deferred Payment account' in Supplier GL Group.",
         "Kode akun harus 'Akun Pembayaran Tertunda' pada Kelompok GL Pemasok."},
        {"Detail amount must be greater than or equal with total allocated.",
         "Jumlah detail harus lebih besar atau sama dengan total alokasi."},
        {"Cannot insert / update detail from approved transaction.",
         "Detail transaksi yang sudah disahkan tidak dapat ditambah / diubah."},
        {"Cannot update detail from approved transaction.",
         "Detail transaksi yang sudah disahkan tidak dapat diubah."},
        // The period processes' own words.
        {"to", "sampai"},
        // The voucher forms' labels of the display (their tips).
        {"Relation:|The chosen line's partner, account, remarks and couple number",
         "Relasi:|Rekanan, akun, keterangan dan nomor pasangan dari baris yang dipilih"},
        {"Total:|The lines' total in the account's currency",
         "Total:|Total baris dalam mata uang akun"},
        {"Total 1:|The lines' total in the first currency of the books",
         "Total 1:|Total baris dalam mata uang pertama pembukuan"},
        {"Total 2:|The lines' total in the second currency of the books",
         "Total 2:|Total baris dalam mata uang kedua pembukuan"},
        // Why a typed text was refused, where the sentence has no varying piece.
        {"This entry takes no typed text.", "Isian ini tidak menerima teks yang diketik."},
        {"The text holds bytes that are not characters.", "Teks berisi byte yang bukan karakter."},
        {"The text holds a NUL character, which no entry takes.",
         "Teks berisi karakter NUL, yang tidak diterima isian mana pun."},
        {"The text holds a control character; only tab and new lines are taken.",
         "Teks berisi karakter kontrol; hanya tab dan baris baru yang diterima."},
        {"The text holds a control character; only tab is taken.",
         "Teks berisi karakter kontrol; hanya tab yang diterima."},
        // A voucher another workstation changed first.
        {"The voucher was voided meanwhile at another workstation; nothing was changed.",
         "Sementara itu voucher sudah dibatalkan di workstation lain; tidak ada yang diubah."},
        {"The voucher was posted meanwhile at another workstation; nothing was changed.",
         "Sementara itu voucher sudah diposting di workstation lain; tidak ada yang diubah."},
        {"The voucher was unposted meanwhile at another workstation; nothing was changed.",
         "Sementara itu posting voucher sudah dibatalkan di workstation lain; tidak ada yang "
         "diubah."},
        {"This approval was given meanwhile at another workstation; nothing was changed.",
         "Sementara itu pengesahan ini sudah diberikan di workstation lain; tidak ada yang "
         "diubah."},
        {"The voucher was approved or posted meanwhile; it is not voided.",
         "Sementara itu voucher sudah disahkan atau diposting; voucher tidak dibatalkan."},
        {"Approval record not found.", "Record pengesahan tidak ditemukan."},
        // The system-generated vouchers' list and form.
        {"Cannot delete Approved record", "Record yang sudah disahkan tidak dapat dihapus"},
        {"The voucher was posted or voided meanwhile; it is not unapproved.",
         "Sementara itu voucher sudah diposting atau dibatalkan; pengesahan tidak dibatalkan."},
        {"The current period is not open; the approval is not changed.",
         "Periode berjalan tidak terbuka; pengesahan tidak diubah."},
        {"CA System Generated", "CA Buatan Sistem"},
        {"New System Generated Voucher ", "Voucher Buatan Sistem Baru "},
        // The cash and bank book and its detail.
        {"Cash & Bank Book", "Buku Kas & Bank"},
        {"Cash & Bank Book for Period = ", "Buku Kas & Bank untuk Periode = "},
        {"Browse Cash & Bank Book Records...", "Daftar Buku Kas & Bank..."},
        {" Account Information ", " Informasi Akun "},
        {"Beginning", "Saldo Awal"},
        {"Beginning Balance", "Saldo Awal"},
        {"Ending Balance", "Saldo Akhir"},
        {"Header Remarks:", "Keterangan Header:"},
        {"Original No", "No Asli"},
        {"The window for this is not available yet.", "Jendela untuk ini belum tersedia."},
        {"Employee :", "Karyawan :"},
        {"Original CCY Amt", "Jumlah Mata Uang Asli"},
        {"Partial, Minimal = ", "Sebagian, Minimal = "},
        {"Report Cash and Bank Book", "Laporan Buku Kas dan Bank"},
        {"Report Cash and Bank Book Detail", "Laporan Rincian Buku Kas dan Bank"},
        {"Ending", "Saldo Akhir"},
        // Check status and check history.
        {"All Checks", "Semua Cek"},
        {"Entity :", "Entitas :"},
        {"Print Outstanding", "Cetak Outstanding"},
        {"Print History", "Cetak Riwayat"},
        {"Total Out Standing :", "Total Outstanding :"},
        {"&History", "&Riwayat"},
        {"Transaction numbers and dates of each particular check",
         "Nomor dan tanggal transaksi dari tiap cek"},
        {"Date Deposited", "Tanggal Setor"},
        {"Date Cleared", "Tanggal Kliring"},
        {"Received Date", "Tanggal Terima"},
        {"Check Transaction History", "Riwayat Transaksi Cek"},
        {"Check No: ", "No Cek: "},
        {"Check Transaction", "Transaksi Cek"},
        {"Document No", "No Dokumen"},
        {"Report Check Status", "Laporan Status Cek"},
        // The cash flow and the cash reports.
        {"Report Cash Flow Summary ", "Laporan Ringkasan Arus Kas "},
        {"Cash Flow Report Option", "Pilihan Laporan Arus Kas"},
        {"Print Type:", "Jenis Cetak:"},
        {"Cash Flow in first currency", "Arus Kas dalam mata uang pertama"},
        {"Cash Flow in second currency", "Arus Kas dalam mata uang kedua"},
        {"Group by:", "Kelompokkan:"},
        {"Separate group for IN and OUT transactions",
         "Kelompok terpisah untuk transaksi MASUK dan KELUAR"},
        {"Join group for IN and OUT transactions",
         "Kelompok gabungan untuk transaksi MASUK dan KELUAR"},
        {"Report Cash Flow", "Laporan Arus Kas"},
        {"The current period is not found; the cash flow is not printed.",
         "Periode berjalan tidak ditemukan; arus kas tidak dicetak."},
        {"C A S H   R E P O R T", "L A P O R A N   K A S"},
        {"Daily Cash Report", "Laporan Kas Harian"},
        {"Date-range Cash Report", "Laporan Kas Rentang Tanggal"},
        {"Daily Cash Report for Specific Accounts", "Laporan Kas Harian untuk Akun Tertentu"},
        {"Date-range Cash Report for Specific Accounts",
         "Laporan Kas Rentang Tanggal untuk Akun Tertentu"},
        {" Daily Cash Report", " Laporan Kas Harian"},
        {" Date-range Cash Report", " Laporan Kas Rentang Tanggal"},
        {" Daily Cash Report for Specific Account", " Laporan Kas Harian untuk Akun Tertentu"},
        {" Date-range Cash Report for Specific Account",
         " Laporan Kas Rentang Tanggal untuk Akun Tertentu"},
        {"Date from:", "Tanggal dari:"},
        {"to:", "s/d:"},
        {"Account from:", "Akun dari:"},
        {"Report Daily Cash", "Laporan Kas Harian"},
        // Bank reconciliation: the workspace, its summary, its side windows and boxes.
        {"Bank Accounts to Reconciled", "Akun Bank untuk Direkonsiliasi"},
        {"Reconciliation", "Rekonsiliasi"},
        {"Reconcile Transactions", "Rekonsiliasi Transaksi"},
        {" Unreconciled", " Belum Rekonsiliasi"},
        {"Bank Transactions", "Transaksi Bank"},
        {"Bank Statement", "Rekening Koran"},
        {"Bank Date :", "Tanggal Bank :"},
        {"Bank Date ", "Tanggal Bank "},
        {"Save and go to next row", "Simpan dan ke baris berikutnya"},
        {"Total Unreconciled Bank Transactions :", "Total Transaksi Bank Belum Rekonsiliasi :"},
        {"Unallocated Balance :", "Saldo Belum Dialokasi :"},
        {"Total Movement of Bank Statement :", "Total Mutasi Rekening Koran :"},
        {"Match", "Cocokkan"},
        {"Entry Begin", "Isi Saldo Awal"},
        {"Edit Bank Date", "Ubah Tanggal Bank"},
        {"Unmatch", "Batal Cocok"},
        {"Confirm", "Konfirmasi"},
        {"Total Reconciled :", "Total Sudah Rekonsiliasi :"},
        {"Current Period Unreconciled :", "Periode Ini Belum Rekonsiliasi :"},
        {"Current Period Ending Balance :", "Saldo Akhir Periode Ini :"},
        {"Total Unreconciled Bank Statement :", "Total Rekening Koran Belum Rekonsiliasi :"},
        {"Current Period Beginning Balance :", "Saldo Awal Periode Ini :"},
        {"Current Period Reconciled :", "Periode Ini Sudah Rekonsiliasi :"},
        {"Print Reconciled", "Cetak Sudah Rekonsiliasi"},
        {"Print Bank Reconciliation", "Cetak Rekonsiliasi Bank"},
        {"Receipt", "Penerimaan"},
        {"Disbursement", "Pengeluaran"},
        {"Debit", "Debit"},
        {"Credit", "Kredit"},
        {"M", "M"},
        {"Transaction No.", "No. Transaksi"},
        {"Check No.", "No. Cek"},
        {"Original No.", "No. Asal"},
        {"Update Unreconciled Bank Statement", "Ubah Rekening Koran Belum Rekonsiliasi"},
        {"Bank Type:", "Tipe Bank:"},
        {"Accept data and close the window", "Terima data dan tutup jendela"},
        {"Cancel operation", "Batalkan operasi"},
        {"Unmatch Transaction", "Batal Cocok Transaksi"},
        {"Total :", "Total :"},
        {"Entry Beginning Amount:", "Isi Saldo Awal:"},
        {"Date :", "Tanggal :"},
        {"Transaction No :", "No. Transaksi :"},
        {"Check No :", "No. Cek :"},
        {"Manual Ref. :", "Ref. Manual :"},
        {"Old Bank Date :", "Tanggal Bank Lama :"},
        {"New Bank Date :", "Tanggal Bank Baru :"},
        {"Delete Bank Date", "Hapus Tanggal Bank"},
        {"Update Bank Date", "Ubah Tanggal Bank"},
        {"Voucher No:", "No. Voucher:"},
        {"Information", "Informasi"},
        {"Reconciliation Match", "Pencocokan Rekonsiliasi"},
        {"Verification process failed", "Proses verifikasi gagal"},
        {"Unmatch Reconciliation", "Batal Cocok Rekonsiliasi"},
        {"Summary between Bank Statement and Bank Balance is not equal.",
         "Ringkasan antara Rekening Koran dan Saldo Bank tidak sama."},
        {"No bank voucher has this number.", "Tidak ada voucher bank dengan nomor ini."},
        {"This bank statement line belongs to a match: unmatch it first.",
         "Baris rekening koran ini termasuk dalam pencocokan: batalkan pencocokannya dahulu."},
        {"The remark of a posted or void voucher cannot be changed.",
         "Keterangan voucher yang sudah diposting atau dibatalkan tidak dapat diubah."},
        // The cost-centre windows.
        {"Cost Center total amount isn't same with detail amount",
         "Total jumlah pusat biaya tidak sama dengan jumlah detail"},
        {"Cost Center total must be same with detail amount",
         "Total pusat biaya harus sama dengan jumlah detail"},
        {"Total Percentage is more than 100%", "Total persentase lebih dari 100%"},
        {"There are CC ID with zero percent", "Ada kode pusat biaya dengan persentase nol"},
        {"Change the template ?", "Ganti template ?"},
        {"Cost centres of the group", "Pusat biaya kelompok ini"},
        {"Cost centres of the template", "Pusat biaya template ini"},
        {"Cost-center groups of the account", "Kelompok pusat biaya akun ini"},
        // Payment allocation: the forms' refusals and the copy into the line.
        {"Cannot change detail from approved transaction.",
         "Tidak dapat mengubah detail dari transaksi yang sudah disahkan."},
        {"Cannot create allocation from closed period!",
         "Tidak dapat membuat alokasi dari periode yang sudah ditutup!"},
        {"Closing rate for period ", "Kurs penutupan untuk periode "},
        {" is not available. |You must supply the rate for correct calculation of unrealized forex "
         "reversal.",
         " tidak tersedia. |Anda harus mengisi kurs untuk perhitungan pembalikan selisih kurs yang "
         "belum terealisasi dengan benar."},
        {"Escrow account of selected ProjectID doesn't have same GLCOA with cash account of "
         "transaction type. Do you want to continue?",
         "Akun escrow dari ProjectID yang dipilih tidak sama GLCOA-nya dengan akun kas tipe "
         "transaksi. Apakah Anda ingin melanjutkan?"},
        {"The account of this line cannot be read.", "Akun baris ini tidak dapat dibaca."},
        {"The amount is more than the schedule still has open.",
         "Jumlah melebihi sisa jadwal yang belum dibayar."},
        {"The line's amounts do not follow its allocations: a rate of the line or of the voucher "
         "is 0.",
         "Jumlah baris tidak mengikuti alokasinya: kurs baris atau voucher bernilai 0."},
        {"The period of this allocation cannot be read.",
         "Periode alokasi ini tidak dapat dibaca."},
        {"The suite setup cannot be read.", "Pengaturan suite tidak dapat dibaca."},
        {"The transaction type of this voucher cannot be read.",
         "Tipe transaksi voucher ini tidak dapat dibaca."},
        {"The voucher of this line cannot be read.", "Voucher baris ini tidak dapat dibaca."},
        // The surety bond windows: their texts and boxes.
        {"(%)", "(%)"},
        {"Addressed To:", "Ditujukan Kepada:"},
        {"Admin Fee (%):", "Biaya Administrasi (%):"},
        {"Admin Fee:", "Biaya Administrasi:"},
        {"Bank Disb No", "No. Bank Keluar"},
        {"BankReceiptNo", "No. Bank Masuk"},
        {"Bond Group", "Kelompok Jaminan"},
        {"Bond Group : Change Date", "Kelompok Jaminan : Ubah Tanggal"},
        {"Bond Group Due Date:", "Jatuh Tempo Kelompok Jaminan:"},
        {"Bond Group ID", "ID Kelompok Jaminan"},
        {"Bond Group ID:", "ID Kelompok Jaminan:"},
        {"Bond Group Start Date:", "Tanggal Mulai Kelompok Jaminan:"},
        {"Browse Surety Bond Records...", "Telusuri Data Jaminan..."},
        {"CL Applied for other CCY (%):", "Batas Kredit untuk Mata Uang Lain (%):"},
        {"Cash List ID", "ID Daftar Kas"},
        {"Change Date", "Ubah Tanggal"},
        {"Contact Person:", "Kontak:"},
        {"Create Bank Disbursement", "Buat Bank Keluar"},
        {"Create Bank Receipt", "Buat Bank Masuk"},
        {"Customer Name", "Nama Pelanggan"},
        {"Due Date", "Jatuh Tempo"},
        {"Due Date:", "Jatuh Tempo:"},
        {"Expired:", "Kedaluwarsa:"},
        {"Form CA Bond", "Form Jaminan"},
        {"Form CA Bond Group", "Form Kelompok Jaminan"},
        {"Form CABondCollateral", "Form Agunan Jaminan"},
        {"Ignore Collateral", "Abaikan Agunan"},
        {"Loan To Value:", "Loan To Value:"},
        {"Loan to Value (%):", "Loan to Value (%):"},
        {"Margin Deposit (%):", "Setoran Marjin (%):"},
        {"Margin Deposit:", "Setoran Marjin:"},
        {"Minimum Value", "Nilai Minimum"},
        {"Other Remarks:", "Keterangan Lain:"},
        {"Print Request", "Cetak Permohonan"},
        {"Provision (%):", "Provisi (%):"},
        {"Provision:", "Provisi:"},
        {"Purpose:", "Tujuan:"},
        {"Rate:", "Kurs:"},
        {"Request Date", "Tanggal Permohonan"},
        {"Request Date:", "Tanggal Permohonan:"},
        {"Request Doc No", "No. Dok. Permohonan"},
        {"Request Doc No:", "No. Dok. Permohonan:"},
        {"Required Amount", "Jumlah Diminta"},
        {"Required Amount:", "Jumlah Diminta:"},
        {"Start Date", "Tanggal Mulai"},
        {"Start Date:", "Tanggal Mulai:"},
        {"Surety Bond", "Jaminan"},
        {"Surety Bond (%):", "Jaminan (%):"},
        {"Surety Bond Date:", "Tanggal Jaminan:"},
        {"Surety Bond Group ID:", "ID Kelompok Jaminan:"},
        {"Surety Bond History", "Riwayat Jaminan"},
        {"Surety Bond ID", "ID Jaminan"},
        {"Surety Bond ID:", "ID Jaminan:"},
        {"Surety Bond No", "No. Jaminan"},
        {"Surety Bond No:", "No. Jaminan:"},
        {"Surety Bond:", "Jaminan:"},
        {"Transaction No", "No. Transaksi"},
        {"User ID", "ID Pengguna"},
        {"Valid From Date:", "Berlaku Dari Tanggal:"},
        {"Void Bank Disbursement", "Batalkan Bank Keluar"},
        {"Void Bank Receipt", "Batalkan Bank Masuk"},
        {"Printed", "Dicetak"},
        {"Issued & Paid", "Diterbitkan & Dibayar"},
        {"Cleared", "Dikliring"},
        {"Issued & Paid - Previous Transaction = void",
         "Diterbitkan & Dibayar - Transaksi Sebelumnya = batal"},
        {"Cleared - Previous Transaction = void", "Dikliring - Transaksi Sebelumnya = batal"},
        {"Cannot delete Bond Group that already had details.",
         "Kelompok Jaminan yang sudah memiliki rincian tidak dapat dihapus."},
        {"Access denied !|Cannot update Bond Group that already had details.",
         "Akses ditolak !|Kelompok Jaminan yang sudah memiliki rincian tidak dapat diubah."},
        {"Due Date must be later than Start Date.", "Jatuh Tempo harus setelah Tanggal Mulai."},
        {"GLCOA of Loan to Value must have \"fixed currency\" ticked-on",
         "Akun Loan to Value harus mencentang \"mata uang tetap\""},
        {"Surety Bond percentage cannot higher than 100",
         "Persentase Jaminan tidak boleh lebih dari 100"},
        {"Loan to Value percentage cannot higher than 100",
         "Persentase Loan to Value tidak boleh lebih dari 100"},
        {"Margin Deposit percentage cannot higher than 100",
         "Persentase Setoran Marjin tidak boleh lebih dari 100"},
        {"Provision percentage cannot higher than 100",
         "Persentase Provisi tidak boleh lebih dari 100"},
        {"Admin Fee percentage cannot higher than 100",
         "Persentase Biaya Administrasi tidak boleh lebih dari 100"},
        {"CL Applied for Other Ccy cannot higher than 100",
         "Batas Kredit untuk Mata Uang Lain tidak boleh lebih dari 100"},
        {"Loan to Value cannot higher than 100", "Loan to Value tidak boleh lebih dari 100"},
        {"Margin Deposit cannot higher than 100", "Setoran Marjin tidak boleh lebih dari 100"},
        {"Provision cannot higher than 100", "Provisi tidak boleh lebih dari 100"},
        {"Cannot delete this collateral because it will reduce remaining credit limit and cause "
         "exceeded credit limit",
         "Agunan ini tidak dapat dihapus karena akan mengurangi sisa batas kredit sampai "
         "terlampaui"},
        {"Cannot ignore this collateral because it will reduce remaining credit limit and cause "
         "exceeded credit limit",
         "Agunan ini tidak dapat diabaikan karena akan mengurangi sisa batas kredit sampai "
         "terlampaui"},
        {"Cannot change this collateral because it will reduce remaining credit limit and cause "
         "exceeded credit limit",
         "Agunan ini tidak dapat diubah karena akan mengurangi sisa batas kredit sampai "
         "terlampaui"},
        {"Bond Group Due Date must be greater than or equal with Bond Group Start Date",
         "Jatuh Tempo Kelompok Jaminan harus sama dengan atau setelah Tanggal Mulai"},
        {"Cannot delete Surety Bond ID that has been used in transaction.",
         "Jaminan yang sudah dipakai dalam transaksi tidak dapat dihapus."},
        {"Cannot change Surety Bond ID that has been received.",
         "Jaminan yang sudah diterima tidak dapat diubah."},
        {"Valid To Date must after Valid From Date.",
         "Tanggal Berlaku Sampai harus setelah Tanggal Berlaku Dari."},
        {"There is no appropriate Exchange Rate ID for this type.",
         "Tidak ada ID Kurs yang sesuai untuk tipe ini."},
        // The check windows.
        {"Check No is not unique.", "No. Cek sudah ada."},
        {"Check number cannot be empty.", "No. Cek tidak boleh kosong."},
        {"Tolerance of receive check effective date exceeded",
         "Toleransi tanggal efektif cek masuk terlampaui"},
        {"Access Denied!|Cannot process because this check is unapproved.",
         "Akses Ditolak!|Tidak dapat diproses karena cek ini belum disahkan."},
        {"Access Denied!|Cannot change because check has been approved.",
         "Akses Ditolak!|Tidak dapat diubah karena cek sudah disahkan."},
        {"\"From Bank\" cannot be empty!", "\"Dari Bank\" tidak boleh kosong!"},
        {"Incomplete Bank ID for this Cash/Bank Account",
         "Kode Bank untuk Akun Kas/Bank ini belum lengkap"},
        {"Cannot delete this record because Check exist.",
         "Record ini tidak dapat dihapus karena ada Cek."},
        {"Cannot approve document !|Entity header must be same with entity check(s).",
         "Dokumen tidak dapat disahkan!|Entitas header harus sama dengan entitas cek."},
        {"This Receive Check cannot use more than one customer.|Please use Customer ID = ",
         "Cek Masuk ini tidak dapat memakai lebih dari satu pelanggan.|Pakailah Kode Pelanggan = "},
        {"Cannot change cost center from approved transaction.",
         "Pusat biaya tidak dapat diubah pada transaksi yang sudah disahkan."},
        {" Cannot change cost center from approved transaction.",
         " Pusat biaya tidak dapat diubah pada transaksi yang sudah disahkan."},
        // The single-entry receipt of customer checks.
        {"Please complete default List ID for AR Receipt Check Single Entry",
         "Lengkapi List ID standar untuk Penerimaan Cek Piutang Satu Entri"},
        {"Cannot cancel this transaction because check already assigned!",
         "Transaksi ini tidak dapat dibatalkan karena cek sudah dicatat!"},
        {"Inter-entity requirements violation. Cannot OK this transaction.",
         "Ketentuan antar-entitas dilanggar. Transaksi ini tidak dapat disimpan."},
        {"Cannot approve document with empty CoupleTRType or CoupleListID.",
         "Dokumen dengan CoupleTRType atau CoupleListID kosong tidak dapat disahkan."},
        {"Cannot unapprove !|This transaction has been allocated",
         "Pengesahan tidak dapat dibatalkan!|Transaksi ini sudah dialokasikan"},
        {"The line form is not available yet.", "Form baris belum tersedia."},
        {"The line's amount in the cash account's currency does not fit.",
         "Jumlah baris dalam mata uang akun kas terlalu besar."},
        // The deposits of received checks.
        {"Unposting Deposite Receipt Checks", "Pembatalan Posting Setoran Cek Terima"},
        {"Cannot change transaction type. This transaction has check(s)",
         "Tipe transaksi tidak dapat diubah. Transaksi ini memiliki cek"},
        {"Can not change because this transaction already have check",
         "Tidak dapat diubah karena transaksi ini sudah memiliki cek"},
        {"Access Denied!|Cannot unapprove document because some detail has been reconciled.",
         "Akses Ditolak!|Pengesahan dokumen tidak dapat dibatalkan karena ada detail yang sudah "
         "direkonsiliasi."},
        {"Cannot unapprove !|This transaction cannot return allocation",
         "Pengesahan tidak dapat dibatalkan!|Alokasi transaksi ini tidak dapat dikembalikan"},
        {"Access Denied!|Cannot unapprove document because this check is already Rejected.",
         "Akses Ditolak!|Pengesahan dokumen tidak dapat dibatalkan karena cek ini sudah ditolak."},
        {"Access Denied!|Cannot post document because has checks more than one.",
         "Akses Ditolak!|Dokumen tidak dapat diposting karena memiliki lebih dari satu cek."},
        {"Deposits are made by the check-processing wizards.",
         "Setoran dibuat oleh wizard pemrosesan cek."},
        {"The line's amounts do not fit.", "Jumlah baris terlalu besar."},
        {"The check is already on another deposit.", "Cek ini sudah ada pada setoran lain."},
        // The issue-checks form and list.
        {"Access Denied!|Cannot unapprove document because this check is already cleared.",
         "Akses Ditolak!|Pengesahan dokumen tidak dapat dibatalkan karena cek ini sudah "
         "dicairkan."},
        {"The line's amounts were not recomputed: the rate is missing: ",
         "Jumlah baris tidak dihitung ulang: kurs tidak ada: "},
        {", rate period ", ", periode kurs "},
        {"Unposting Issue Checks", "Pembatalan Posting Cek Keluar"},
        // The clear-or-cancel-issued-checks form and list.
        {"Unposting Cancel Issue Checks", "Pembatalan Posting Pembatalan Cek Keluar"},
        {"Vouchers of cleared or cancelled checks are made by the check-processing wizards.",
         "Voucher cek yang dicairkan atau dibatalkan dibuat oleh wizard pemrosesan cek."},
        // The pending approval window.
        {"Cash Pending Approval for User : ", "Kas Menunggu Pengesahan untuk Pemakai : "},
        {"Cannot approve document with malformed transaction number (:nnn...).",
         "Dokumen dengan nomor transaksi tidak sah (:nnn...) tidak dapat disahkan."},
        {"Access Denied !|Transaction detail is empty.", "Akses Ditolak!|Detail transaksi kosong."},
        {"Access denied !|One or more detail(s) has no COA ID.",
         "Akses ditolak!|Satu atau lebih detail tidak memiliki COA ID."},
        {"Cannot approve document with negative amount.",
         "Dokumen dengan jumlah negatif tidak dapat disahkan."},
        {"Inter-entity requirements violation. Cannot Approve this transaction.",
         "Ketentuan antar-entitas dilanggar. Transaksi ini tidak dapat disahkan."},
        {"Cannot approve document with empty CoupleTRType and CoupleListID.",
         "Dokumen dengan CoupleTRType dan CoupleListID kosong tidak dapat disahkan."},
        {"Cannot approve transaction with default \"0\" cost center number.",
         "Transaksi dengan nomor pusat biaya standar \"0\" tidak dapat disahkan."},
        {"Access Denied !|Amount is not fully allocated.",
         "Akses Ditolak!|Jumlah belum dialokasikan seluruhnya."},
        {"Cannot approve document with empty EmployeeID.",
         "Dokumen dengan EmployeeID kosong tidak dapat disahkan."},
        {"Cannot approve !|Total value of this transaction must be equal with total value of "
         "advance details.",
         "Tidak dapat disahkan!|Nilai total transaksi ini harus sama dengan nilai total detail "
         "uang muka."},
        {"Approval list changed, Please approve again!",
         "Daftar pengesahan berubah, silakan sahkan lagi!"},
        // The advance settlement.
        {"Amount Settled exceeds outstanding advance amount.",
         "Jumlah penyelesaian melebihi sisa kas bon."},
        {"The advance this settlement settles cannot be read.",
         "Kas bon yang diselesaikan transaksi ini tidak dapat dibaca."},
        {"Unposting Cash Settle", "Batal Posting Penyelesaian Kas Bon"},
        {"Cannot process write-off CA advance rounding.|Complete required write-off info first in "
         "Setup: Set Write-Off: Write Off CA Advance Rounding.",
         "Penghapusan pembulatan kas bon tidak dapat diproses.|Lengkapi dulu data penghapusan di "
         "Pengaturan: Set Write-Off: Write Off CA Advance Rounding."},
        {" is not available. |This is needed to perform calculations for this process.",
         " tidak tersedia. |Kurs ini diperlukan untuk perhitungan proses ini."},
        {" transaction(s) CA Adjustment created successfully.",
         " transaksi penyesuaian kas bon berhasil dibuat."},
        {"Write-off CA Rounding", "Penghapusan Pembulatan Kas Bon"},
        {"Warning: Write-Off CA Advance Rounding", "Peringatan: Penghapusan Pembulatan Kas Bon"},
        {"No session number could be drawn.", "Nomor sesi tidak dapat diambil."},
        // The check wizards.
        {"Check Wizards", "Wizard Cek"},
        {"Process up to date:", "Proses sampai tanggal:"},
        {"Process/Clear Issued Checks", "Proses/Kliring Cek Keluar"},
        {"Cancel  Issue Checks", "Batalkan Cek Keluar"},
        {"Cancel Received Checks", "Batalkan Cek Diterima"},
        {"Do not create check list.", "Jangan buat daftar cek."},
        {"Cannot run wizard in starting period.",
         "Wizard tidak dapat dijalankan pada periode awal."},
        {"Period has been closed. |Cannot run wizard in closed period.",
         "Periode sudah ditutup. |Wizard tidak dapat dijalankan pada periode tertutup."},
        {"Period has been closed permanently. |Cannot run wizard in closed period.",
         "Periode sudah ditutup permanen. |Wizard tidak dapat dijalankan pada periode tertutup."},
        {"Failed", "Gagal"},
        {"Clear Issued Checks Wizard", "Wizard Kliring Cek Keluar"},
        {"Deposit Received Checks Wizard", "Wizard Setor Cek Diterima"},
        {"Cancel Issued Checks Wizard", "Wizard Pembatalan Cek Keluar"},
        {"Cancel Received Checks Wizard", "Wizard Pembatalan Cek Diterima"},
        {"Receive Rejected Checks Wizard", "Wizard Penerimaan Cek Ditolak"},
        {"Create Clear Issued Checks", "Buat Kliring Cek Keluar"},
        {"Create Deposit Received Checks", "Buat Setoran Cek Diterima"},
        {"Create Cancel Issued Checks", "Buat Pembatalan Cek Keluar"},
        {"Create Cancel Received Checks", "Buat Pembatalan Cek Diterima"},
        {"Create Receive Rejected Checks", "Buat Penerimaan Cek Ditolak"},
        {"Total Checks :", "Total Cek :"},
        {"Pcs", "Lembar"},
        {"Trans. Date", "Tgl. Transaksi"},
        {"Date Issued:", "Tanggal Terbit:"},
        {"Code:", "Kode:"},
        {" Deposit to other Bank", " Setor ke Bank lain"},
        {"Click again for reverse sorting,\nwithout changing the sort by.",
         "Klik lagi untuk urutan terbalik,\ntanpa mengubah dasar urutan."},
        {"Invalid check(s) is detected and will be automatically deleted from the list",
         "Ditemukan cek yang tidak sah dan akan otomatis dihapus dari daftar"},
        {"Adding Checks To Process Record", "Menambah Cek Yang Akan Diproses"},
        {"Changing Checks To Process Record", "Mengubah Cek Yang Akan Diproses"},
        {"There is no appropriate Exchange Rate ID for this type.",
         "Tidak ada periode kurs yang sesuai untuk tipe ini."},
    };
    return pairs;
}

// The project's own sentences built from pieces: the entry refusals, a duplicate key, a voucher
// changed meanwhile. In the English form a piece is {n} (a number, kept), {v} (a value, kept),
// {k} (a record's key values, kept, their "and" said in Indonesian) or {p} (a phrase, shown by
// its own form below; a piece that is none leaves the sentence unmatched). The Indonesian form
// takes the pieces as {1}, {2} in the English order. The first form that matches is taken.
struct SentenceForm {
    // A mark is exactly three characters, a brace, one kind letter and a brace, because MatchForm
    // reads the letter one place after the opening brace and goes on three places after it. An
    // opening brace therefore cannot stand for itself in a form. Two marks need fixed words
    // between them, as in "between {v} and {v}", since those words decide where the first piece
    // ends.
    std::string_view english;
    // The numbers follow the place of the pieces in the English form, whatever their kind, so a
    // translation may put {2} before {1}. FormText fills one place for each piece, so a mark is
    // written once; a number with no piece behind it would stay visible in the sentence.
    std::string_view indonesian;
};

const std::vector<SentenceForm>& Sentences() {
    // Singular and plural need a form each, because the fixed words must match exactly. "At most 1
    // character fits here; the text has 3." begins like the plural form and yields the piece 1,
    // but " characters fit here" does not follow, so that form fails. The singular form after it
    // gives "Paling banyak 1 karakter muat di sini; teks ini berisi 3 karakter." When a new form
    // could match the same text as another, the one that stands first wins, so the narrower form
    // belongs in front.
    static const std::vector<SentenceForm> forms{
        {"Bank Date must be between {v} and {v} for this period.",
         "Tanggal Bank harus di antara {1} dan {2} untuk periode ini."},
        {"This transaction has been reconciled on {v}.",
         "Transaksi ini sudah direkonsiliasi pada {1}."},
        {"This is not a date. Type {p}.", "Ini bukan tanggal. Ketik {1}."},
        {"This is not a time. Type {p}.", "Ini bukan jam. Ketik {1}."},
        {"This is not {p}.", "Ini bukan {1}."},
        {"A comma groups the digits in threes (1,500); decimals follow a point (1.5). Type {p}.",
         "Koma memisahkan angka per tiga digit (1,500); desimal ditulis setelah titik (1.5). Ketik "
         "{1}."},
        {"A negative number is not taken here. Type {p}.",
         "Angka negatif tidak diterima di sini. Ketik {1}."},
        {"The number is too large. Type {p}.", "Angkanya terlalu besar. Ketik {1}."},
        {"At most {n} characters fit here; the text has {n}.",
         "Paling banyak {1} karakter muat di sini; teks ini berisi {2} karakter."},
        {"At most {n} character fits here; the text has {n}.",
         "Paling banyak {1} karakter muat di sini; teks ini berisi {2} karakter."},
        {"An amount lies between {n} and {n}; this one is outside.",
         "Jumlah harus di antara {1} dan {2}; jumlah ini di luar batas tersebut."},
        {"A record with {k} exists already; this one was not saved.",
         "Record dengan {1} sudah ada; record ini tidak disimpan."},
        {"The voucher was deleted meanwhile; {p}", "Sementara itu voucher sudah dihapus; {1}"},
        {"The voucher was voided meanwhile; {p}", "Sementara itu voucher sudah dibatalkan; {1}"},
        {"The voucher was posted meanwhile; {p}", "Sementara itu voucher sudah diposting; {1}"},
        {"The voucher was approved meanwhile; {p}", "Sementara itu voucher sudah disahkan; {1}"},
        {"The voucher was unapproved meanwhile; {p}",
         "Sementara itu pengesahan voucher sudah dibatalkan; {1}"},
        {"Cannot find TemplateID {v}", "Template {1} tidak ditemukan"},
        {"Choose CC ID for CC No '{n}'", "Pilih kode pusat biaya untuk kelompok '{1}'"},
        {"Check amount is not same with voucher total.|Discrepancy in home currency 1 is {v}",
         "Jumlah cek tidak sama dengan total voucher.|Selisih dalam mata uang 1 adalah {1}"},
        {"Cost Center total for line detail = {n} must be same with detail amount",
         "Total pusat biaya untuk detail baris = {1} harus sama dengan jumlah detail"},
        {"Account ID for detail {n} must be in 'Deferred Payment account' in Customer GL Group",
         "Akun untuk detail {1} harus 'Akun Pembayaran Tertunda' pada Kelompok GL Pelanggan"},
        {"Account ID for detail {n} must be in 'Account Receivable' in Customer GL Group",
         "Akun untuk detail {1} harus 'Akun Piutang' pada Kelompok GL Pelanggan"},
        {"Date must be equal or greater than effective date of check {v}.",
         "Tanggal harus sama dengan atau setelah tanggal efektif cek {1}."},
        {"Cost Center total for line detail = {n} must be 100%",
         "Total pusat biaya untuk detail baris = {1} harus 100%"},
        {"Exchange Rate for CurrencyID = {v} has not been set",
         "Kurs untuk mata uang {1} belum diatur"},
        {"Transaction Date must be between {v} and {v} for this period.",
         "Tanggal Transaksi harus di antara {1} dan {2} untuk periode ini."},
        {"Date must be within {v} and {v} for this period.",
         "Tanggal harus di antara {1} dan {2} untuk periode ini."},
        {"Date must be equal or greater than {v}.", "Tanggal harus sama dengan atau setelah {1}."},
        {"WARNING: 2nd currency rate for date {v} is unavailable.",
         "PERINGATAN: kurs mata uang kedua untuk tanggal {1} tidak tersedia."},
        {"This contra account ('{v}') has wrong setting. Please check again!",
         "Pengaturan daftar akun lawan ini ('{1}') salah. Silakan periksa lagi!"},
        {"{n} check(s) ready to process.", "{1} cek siap diproses."},
    };
    return forms;
}

// The phrases a sentence's {p} stands for: what an entry takes, what a refused action did not do.
const std::vector<SentenceForm>& Phrases() {
    // The order matters where {v} ends a form, since {v} takes whatever is left. "a time as HH:MM
    // with AM or PM" must meet the longer form first and give "jam dengan format HH:MM disertai AM
    // atau PM"; if "a time as {v}" came earlier, its piece would swallow " with AM or PM" and
    // leave those words in English. The refusals from "it is not changed." on carry their own
    // point, because the sentences that use them end with {p}; the entry phrases have none,
    // because there the sentence supplies it.
    static const std::vector<SentenceForm> forms{
        {"a text of at most {n} characters", "teks paling banyak {1} karakter"},
        {"a text of at most {n} character", "teks paling banyak {1} karakter"},
        {"a whole number", "bilangan bulat"},
        {"a whole number of 0 or more", "bilangan bulat 0 atau lebih"},
        {"a number with at most {n} decimals", "angka dengan paling banyak {1} desimal"},
        {"a number with at most {n} decimal", "angka dengan paling banyak {1} desimal"},
        {"a number of 0 or more, with at most {n} decimals",
         "angka 0 atau lebih, dengan paling banyak {1} desimal"},
        {"a number of 0 or more, with at most {n} decimal",
         "angka 0 atau lebih, dengan paling banyak {1} desimal"},
        {"a date as {v}", "tanggal dengan format {1}"},
        {"a time as {v} with AM or PM", "jam dengan format {1} disertai AM atau PM"},
        {"a time as {v}", "jam dengan format {1}"},
        {"it is not changed.", "voucher tidak diubah."},
        {"it is not approved.", "voucher tidak disahkan."},
        {"it is not voided.", "voucher tidak dibatalkan."},
        {"it is not posted.", "voucher tidak diposting."},
        {"it is not unposted.", "posting voucher tidak dibatalkan."},
        {"its remark is not changed.", "keterangannya tidak diubah."},
    };
    return forms;
}

// Declared ahead because the calls form a circle: FormText uses MatchForm, MatchForm uses
// PieceText, and PieceText comes back to FormText for a {p}. The circle ends after one round,
// since Phrases holds no {p} of its own. A phrase that began with {p} would send the same first
// character round again and again, so phrases must be built from the other kinds.
std::optional<std::string> FormText(const std::vector<SentenceForm>& forms, std::string_view text);

// A piece of a sentence as the Indonesian sentence takes it, or nothing when it is not a piece
// of that kind.
std::optional<std::string> PieceText(char kind, std::string_view piece) {
    switch (kind) {
        case 'n':
            // A number is recognised by its characters alone: "1,500", "-0.5" and "20" pass, and
            // so would a lone "-", because the order of the signs is not looked at. A blank or a
            // letter refuses the piece, which keeps an {n} from running into the words after it:
            // in "20 characters" the pieces "2" and "20" pass, while "20 " and all longer ones are
            // refused.
            if (piece.find_first_not_of("0123456789,.-") != std::string_view::npos)
                return std::nullopt;
            // The digits go over unchanged, so the Indonesian sentence shows the same grouping
            // commas and decimal point as the English one.
            return std::string(piece);
        // Nothing is refused here, not even blanks, so the end of a {v} is set entirely by the
        // fixed words that follow it in the form. A form with little or no fixed text around a {v}
        // would match nearly any text.
        case 'v':
            return std::string(piece);
        case 'k': {
            // The key names and values stay as they are; the joining word alone is translated. A
            // piece such as Bank ID "B01" and Site ID "JKT" becomes Bank ID "B01" dan Site ID
            // "JKT". The quote in the searched text ties the word to the end of a value, so the
            // "and" inside a value such as "Cash and Bank" is left alone.
            std::string out(piece);
            // Both texts are six characters long, the quote and the two blanks included, which is
            // why 6 serves as the length to replace. The next search may start at the same place,
            // because what stands there now no longer matches; the loop therefore moves forward
            // and ends after the last joint.
            for (std::size_t at = out.find("\" and "); at != std::string::npos;
                 at = out.find("\" and ", at))
                out.replace(at, 6, "\" dan ");
            return out;
        }
        case 'p':
            // The piece must be a whole phrase, not just begin like one. "a whole" gives nothing,
            // and MatchForm then offers a longer piece. If no length is a phrase, the sentence
            // form fails as a whole, so a sentence is not shown with an English phrase in its
            // middle.
            return FormText(Phrases(), piece);
        default:
            // A letter that is no known kind refuses every piece, so a form that holds it matches
            // no text. A mistyped mark raises no error; it shows itself by the sentence staying in
            // English.
            return std::nullopt;
    }
}

// Matches `text` from `at` against the English form from `from`, the pieces found so far in
// `pieces`; each piece takes the shortest length that lets the rest match.
bool MatchForm(std::string_view form, std::size_t from, std::string_view text, std::size_t at,
               std::vector<std::string>& pieces) {
    // The form is worked through in steps, each made of the fixed words up to the next mark and
    // then the piece for that mark. `from` and `at` are the places reached in the form and in the
    // text, and the recursion carries them forward, so the first call starts both at 0.
    const std::size_t open = form.find('{', from);
    // Without a further mark, the length is npos and the fixed words run to the end of the form.
    // When a form ends with a mark, as "The voucher was posted meanwhile; {p}" does, the last step
    // starts exactly at the form's end; substr allows that and gives an empty text, which matches
    // anywhere.
    const std::string_view literal =
        form.substr(from, open == std::string_view::npos ? open : open - from);
    // `at` is at most the text's length, so substr cannot throw here. Near the end it returns
    // fewer characters than asked for, and the shorter text is simply unequal.
    if (text.substr(at, literal.size()) != literal) return false;
    at += literal.size();
    // The whole text must be used up, not just a beginning of it. This keeps "a whole number" from
    // accepting "a whole number of 0 or more", where 14 characters match and more follow. It also
    // makes a piece at the end of a form take all that remains: for "Cannot find TemplateID T10"
    // the pieces "T" and "T1" fail on this line and "T10" passes.
    if (open == std::string_view::npos) return at == text.size();
    // Relies on a well-formed mark: the letter is read without a check that the form goes on after
    // the brace.
    const char kind = form[open + 1];
    // Starts at one character, so a piece is not empty. "Cannot find TemplateID " with nothing
    // behind it matches no form and stays in English. The upper bound includes the text's length,
    // which lets the last piece reach the end.
    for (std::size_t end = at + 1; end <= text.size(); ++end) {
        std::optional<std::string> piece = PieceText(kind, text.substr(at, end - at));
        // A refused piece must not end the loop, because a phrase is complete only at its full
        // length. In "This is not a whole number." the pieces "a", "a " and so on are refused
        // until 14 characters give "a whole number", which PieceText returns as "bilangan bulat".
        if (!piece) continue;
        // Stored before the recursion, so that the pieces of later marks line up behind it and the
        // vector keeps the order of the marks. What is stored is the converted piece, not the
        // English one.
        pieces.push_back(std::move(*piece));
        // Passing the piece is not enough; the rest of the form must fit as well. For "This is not
        // a whole number of 0 or more." the piece "a whole number" is accepted first, but a blank
        // follows where the form wants the point. The loop goes on to "a whole number of 0 or
        // more", the point follows, and the answer is "Ini bukan bilangan bulat 0 atau lebih."
        if (MatchForm(form, open + 3, text, end, pieces)) return true;
        // Takes back the piece of a failed try, so the next length starts with the same vector.
        // Without it, a stale piece would take number 1 and the translated sentence would show the
        // wrong values.
        pieces.pop_back();
    }
    // Every length has been tried. `pieces` is now as it was on entry, which the caller one step
    // up relies on when it tries its own next length. The number of tries grows with the text's
    // length for each mark, so a form with several {v} marks costs more than one with {n}.
    return false;
}

// Gives the Indonesian sentence for the first form that matches the whole text. For "The voucher
// was deleted meanwhile; it is not voided." the form with "deleted" matches, its {p} is looked up
// in Phrases as "voucher tidak dibatalkan.", and the result is "Sementara itu voucher sudah
// dihapus; voucher tidak dibatalkan." The same function serves both lists, and the caller chooses
// which one is searched.
std::optional<std::string> FormText(const std::vector<SentenceForm>& forms, std::string_view text) {
    for (const SentenceForm& f : forms) {
        // The fixed words before the first piece decide quickly for the many texts no form has.
        const std::string_view head = f.english.substr(0, f.english.find('{'));
        // A form without a mark has itself as its head, since find gives npos and substr then
        // takes everything. A form that begins with a mark, such as "{n} check(s) ready to
        // process.", has an empty head and passes this test for any text; there MatchForm does the
        // refusing, at the first character that is no part of a number.
        if (text.substr(0, head.size()) != head) continue;
        // A fresh list for each form, so the numbering of the pieces starts at 1 again.
        std::vector<std::string> pieces;
        if (!MatchForm(f.english, 0, text, 0, pieces)) continue;
        std::string out(f.indonesian);
        // The marks in the Indonesian text count from 1 and the vector from 0, hence i + 1. For
        // "An amount lies between -999 and 999; this one is outside." the pieces are "-999" and
        // "999"; they go to {1} and {2} and give "Jumlah harus di antara -999 dan 999; jumlah ini
        // di luar batas tersebut."
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const std::string mark = "{" + std::to_string(i + 1) + "}";
            // A translation may leave a piece out: when its mark is not found, the piece is
            // dropped and the loop goes on with the next one.
            if (const std::size_t at = out.find(mark); at != std::string::npos)
                out.replace(at, mark.size(), pieces[i]);
        }
        return out;
    }
    // No form fits. ShownText then goes on to its next source, and PieceText passes the same
    // answer to MatchForm as a refusal of the piece.
    return std::nullopt;
}

// Reads & as the mark of a shortcut letter: it is dropped and the character after it is kept, so
// "&Open" gives "Open" and a doubled && gives one &. A single & between blanks is dropped as well,
// which leaves two blanks in its place. The result serves as a search key and is not shown itself,
// so such a text comes to no harm when nothing is found.
std::string WithoutMark(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The second test keeps an & that is the last character, since no letter follows for it to
        // mark, and stops the step forward from leaving the text.
        if (text[i] == '&' && i + 1 < text.size()) ++i;
        out += text[i];
    }
    return out;
}

}  // namespace

// Runs from the most specific source to the least. The result is a new string, independent of
// `text` and of the tables. A text without a translation comes back as it came, so a caller can
// pass data or an already translated text without a test of its own; it must reckon, though, with
// data that happens to equal a key being translated too.
std::string ShownText(std::string_view text) {
    // English windows (no translation loaded) show every text as it is.
    const bruma::TranslatorClass* translator = frame::Translator();
    // A translator that exists but holds no pairs counts as English. Both tests are needed, and
    // the null test must come first. Without this line the project's own pairs would still apply,
    // and single Indonesian words would appear among English ones.
    if (translator == nullptr || translator->Count() == 0) return std::string(text);
    // An unchanged result is read as "no pair". A table entry whose translation equals its English
    // text therefore does not stop the chain, and the sources below may still answer for that
    // text.
    std::string shown = TranslateText(text);
    if (shown != text) return shown;
    // The full text is looked up with its & marks before they are removed further down. That is
    // what lets "&Open" find "&Buka" and keep a shortcut letter, and what finds "Cash & Bank
    // Book", where the & is part of the words. The view in the table is copied into the string the
    // caller receives.
    if (const auto it = OwnPairs().find(text); it != OwnPairs().end())
        return std::string(it->second);
    // Comes after the exact pairs, so a complete sentence in OwnPairs wins over a form that would
    // match it too, and the search through the forms is spared for texts with a pair of their own.
    if (std::optional<std::string> sentence = FormText(Sentences(), text))
        return std::move(*sentence);
    // The last resort for menu and button texts whose pair exists without the mark. Were "&Setup"
    // in neither source with its mark, "Setup" would still be found in OwnPairs and give
    // "Pengaturan". The translation found this way has no shortcut letter; to give it one, add a
    // pair that carries the & on both sides. The sentence forms are not tried a second time.
    if (text.find('&') != std::string_view::npos) {
        const std::string plain = WithoutMark(text);
        shown = TranslateText(plain);
        // Compared with `plain`, not with `text`. Once a mark has been removed the two differ
        // anyway, so a comparison with `text` would take an untranslated "Setup" for a translation
        // and return it before OwnPairs is asked.
        if (shown != plain) return shown;
        if (const auto it = OwnPairs().find(plain); it != OwnPairs().end())
            return std::string(it->second);
    }
    // Returns the original with its & marks, not `plain`, so an untranslated button or menu text
    // keeps its shortcut letter.
    return std::string(text);
}

// Builds a new map at each call, so the three words that go through ShownText follow the
// translation loaded at that moment. The other values are fixed texts and do not depend on it:
// without a translation, "yes" is still "Ya", while "cancel" comes back as "Cancel". Those two
// answers must not be sent through ShownText, because the table's pair would put the number's
// abbreviation on a button that means refusal. The keys are identifiers by which the words are
// looked up and are not translated.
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
