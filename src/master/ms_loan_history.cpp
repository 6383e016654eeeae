// MS_LoanHistory: one session of history rows per window, filled by the database when the
// window opens, shown with the loan and receivable totals (read again after every event of
// the list) and removed when the window closes.
#include "master/ms_loan_history.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "common/amount_picture.h"
#include "common/templates/sql_list_window.h"
#include "platform/bruma/carrier.h"
#include "platform/bruma/settings.h"
#include "platform/bruma/tables/ca_accounts.h"
#include "platform/bruma/tables/dummytotals.h"
#include "platform/bruma/tables/gl.h"
#include "platform/db/cash_routines.h"
#include "platform/db/connection.h"
#include "platform/db/quote.h"
#include "platform/runtime/date_time.h"
#include "platform/runtime/message.h"
#include "platform/runtime/process.h"
#include "platform/runtime/text.h"

namespace cb::cash {

namespace {

using cb::Date;
using cb::Decimal;
using cb::bruma::SqlCarrierView;
using cb::bruma::SqlReaction;
using cb::db::SqlInt;
using cb::db::SqlText;

// Keeps the loan history of many windows in one shared table, where SessionID and BankLoanAcc tell
// whose row is whose and account 0 marks a session's marker row. A window draws a token and a
// session number, has the database fill rows under that number, lists and sums them by session and
// account, and deletes them as it closes. The marker is written before the rows and removed after
// them, so filled rows have a marker while their window is open. The start-up cleanup relies on
// this: it deletes sessions by their marker's owner, then rows that no marker holds.
constexpr const char* kTable = "DBA.CACashAccounts_ProjectFinHistory";

// Every failed statement of the window: the driver's message, and the window goes on.
void HistoryError(const std::string& message) {
    cb::Message("File Error : " + message, "Error", cb::Icon::Exclamation);
}

// Runs a query for one whole number and takes the answer from the shared DUM.IntSlot, so the value
// must be copied out before the next such query. A nonzero Next counts as a failure only when an
// error code comes with it; after a failure the message has been shown and the caller gets
// nullopt.
std::optional<std::int64_t> Int(const std::string& sql) {
    SqlCarrierView view(cb::bruma::kSlotInt);
    if (view.Run(sql, SqlReaction::NoCheck) != 0 || (view.Next() != 0 && view.ErrorCode() != 0)) {
        HistoryError(view.FileError());
        return std::nullopt;
    }
    return DUM.IntSlot;
}

// Runs a statement that returns no rows. The message is taken from the last carrier status
// straight away, before another statement can replace it. Callers that must stop on a refusal test
// the result; the clean-up deletes of a draw and of a closing window go on regardless.
bool Statement(const std::string& sql) {
    if (cb::bruma::CarrierStatement(sql, SqlReaction::NoCheck) == 0) return true;
    HistoryError(cb::bruma::LastCarrierStatus().message);
    return false;
}

}  // namespace

// The same key must come out when a marker is written and when the start-up cleanup looks for it.
// If the formula or the host name changes, markers stored under the former key no longer match and
// that cleanup passes them over.
std::string HistoryMachineKey() {
    // FNV-1a over the host name, 40 bits of it: machines sharing one server need not collide.
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : cb::MachineName()) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    // Ten digits and the terminating zero. The mask leaves 40 bits, four to a digit, so the text
    // is exactly ten characters, with leading zeros where needed.
    char key[11];
    std::snprintf(key, sizeof key, "%010llX",
                  static_cast<unsigned long long>(hash & 0xFFFFFFFFFFull));
    return key;
}

// With 7 the highest SessionID in the table, the insert writes a marker with 8; in an empty table
// coalesce makes it 1, which leaves 0 free to mean no session. The marker is then read back and
// its holders counted: one holder keeps the number, two or more delete their own marker and try
// again. Twenty collisions in a row also end in 0.
std::int64_t DrawHistorySession(const std::string& token) {
    const std::string today = cb::db::SqlDate(Date::Today());
    // Abandoned sessions are not removed here: a window left open over midnight is still open.
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (!Statement(std::string("insert into ") + kTable +
                       " (SessionID, BankLoanAcc, TRNo, Type, TRDate, ProjectID, Amount) select"
                       " coalesce(max(SessionID), 0) + 1, 0, " +
                       SqlText(token) + ", 'SESSION', " + today + ", " +
                       SqlText(HistoryMachineKey()) + ", " + SqlInt(cb::ProcessId()) + " from " +
                       kTable)) {
            return 0;
        }
        // The insert does not report the number it chose, so the row is found again by its token,
        // the one value this window knew beforehand.
        const std::optional<std::int64_t> session =
            Int(std::string("select SessionID from ") + kTable +
                " where BankLoanAcc = 0 and TRNo = " + SqlText(token));
        if (!session) return 0;
        const std::optional<std::int64_t> holders =
            Int(std::string("select count(*) from ") + kTable +
                " where BankLoanAcc = 0 and SessionID = " + SqlInt(*session));
        if (!holders) return 0;
        if (*holders == 1) return *session;
        // Another window drew the same number at the same moment: both draw again.
        Statement(std::string("delete from ") + kTable +
                  " where BankLoanAcc = 0 and TRNo = " + SqlText(token));
    }
    return 0;
}

// Meant to run before this process opens a history window. The result counts the sessions removed
// through their marker's owner, not the rows that the last two statements delete. A refusal stops
// the work at once with -1, and whatever was deleted before it is not restored here.
int RemoveAbandonedHistorySessions() {
    db::Connection* db = db::ThreadConnection();
    if (db == nullptr) return -1;
    // 1. This machine's markers, with the process that wrote each.
    db::Rows markers;
    const std::vector<db::SqlValue> key = {HistoryMachineKey()};
    db::Status status = db->Query(
        "select SessionID, Amount from CACASHACCOUNTS_PROJECTFINHISTORY"
        " where BankLoanAcc = 0 and Type = 'SESSION' and ProjectID = ?1",
        key, markers);
    if (!status.ok()) {
        HistoryError(status.message);
        return -1;
    }
    // 2. A session's rows and its marker go in one statement: none is left half removed.
    int removed = 0;
    // The driver may hand a number over as an integer, a double or text, and all three are
    // accepted: a process number stored as an amount and read as "4120.00" becomes 4120. Any other
    // kind of value, null included, becomes 0.
    auto number = [](const db::SqlValue& v) -> std::int64_t {
        if (const auto* i = std::get_if<std::int64_t>(&v)) return *i;
        if (const auto* d = std::get_if<double>(&v)) return static_cast<std::int64_t>(*d);
        if (const auto* t = std::get_if<std::string>(&v)) return std::atoll(t->c_str());
        return 0;
    };
    for (const auto& row : markers.rows) {
        const std::int64_t session = number(row.at(0));
        const std::int64_t owner = number(row.at(1));
        // A session stays only when its owner is a different process that has not gone. A marker
        // with this process's own number is taken as a leftover of an earlier process, so calling
        // this with a history window open here would delete that window's rows.
        if (owner != cb::ProcessId() && !cb::ProcessGone(owner)) continue;
        if (!Statement(std::string("delete from ") + kTable +
                       " where SessionID = " + SqlInt(session)))
            return -1;
        ++removed;
    }
    // 3. Markers without an owner, from before today, and rows no marker holds.
    const std::string today = cb::db::SqlDate(Date::Today());
    // The order matters: the first delete takes old ownerless markers together with their rows,
    // and the second, run only if the first succeeded, compares the remaining rows with the
    // markers still there. A window that is just opening is spared because its marker exists
    // before its rows are filled.
    if (!Statement(std::string("delete from ") + kTable +
                   " where SessionID in (select SessionID from " + kTable +
                   " where BankLoanAcc = 0 and Type = 'SESSION' and isnull(ProjectID, '') = '' and "
                   "TRDate < " +
                   today + ")") ||
        !Statement(std::string("delete from ") + kTable +
                   " where BankLoanAcc <> 0 and SessionID not in (select"
                   " SessionID from " +
                   kTable + " where BankLoanAcc = 0 and Type = 'SESSION')")) {
        return -1;
    }
    return removed;
}

// Both deletes are tried even if the first fails; rows left behind that way have no marker any
// more and go at a later start-up cleanup. The marker is matched by token rather than by number,
// so another window's marker cannot be hit.
void EndHistorySession(std::int64_t session, std::int32_t account, const std::string& token) {
    Statement(std::string("delete from ") + kTable + " where SessionID = " + SqlInt(session) +
              " and BankLoanAcc = " + SqlInt(account) + "; commit;");
    Statement(std::string("delete from ") + kTable +
              " where BankLoanAcc = 0 and TRNo = " + SqlText(token));
}

}  // namespace cb::cash

namespace {

using cb::ClipCopy;
using cb::Decimal;
using cb::db::SqlInt;

// A token no other window has: the time and a random number.
std::string NewToken() {
    // Seeded once per thread and then kept, so later windows of the thread continue the same
    // sequence instead of seeding again.
    static thread_local std::mt19937_64 random{
        std::random_device{}() ^
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count())};
    std::string hex = "0123456789ABCDEF";
    std::string token;
    std::uint64_t r = random();
    // Each step takes the lowest four bits as one digit, so a number ending in hex 3A gives a
    // token starting "A3". Fifteen digits use 60 of the 64 bits.
    for (int i = 0; i < 15; ++i, r >>= 4) token += hex[r & 15];
    return token;
}

// The database does the adding, so the total covers the session's rows whether or not the list has
// loaded them. The column name goes into the statement as it is and must be a fixed name from the
// code. A failed query shows its message and counts as zero.
Decimal Sum(const std::string& column, std::int64_t session, std::int32_t account) {
    cb::bruma::SqlCarrierView view(cb::bruma::kSlotAmount);
    const std::string sql =
        "select sum(" + column +
        ") from DBA.CACashAccounts_ProjectFinHistory where SessionID = " + SqlInt(session) +
        " and BankLoanAcc = " + SqlInt(account);
    if (view.Run(sql, cb::bruma::SqlReaction::NoCheck) != 0 ||
        (view.Next() != 0 && view.ErrorCode() != 0)) {
        cb::Message("File Error : " + view.FileError(), "Error", cb::Icon::Exclamation);
        return Decimal();
    }
    return DUM.AmountSlot;
}

// The session, account and token set in BuildFilter are kept until Closing, which must delete
// under exactly these values. BuildFilter has to run once per window: each call draws a new
// session, and Closing ends only the last one.
class LoanHistory : public cb::templates::SqlListWindow {
  public:
    LoanHistory() : SqlListWindow("MS_LoanHistory", "telbu$MS_LoanHistory") {
        cb::db::RegisterCashRoutines();
        OpenedTables = {&Relate::CACASHACCOUNTS_PROJECTFINHISTORY, &Relate::DUMMYTOTALS,
                        &Relate::GLCOA};
        Slots.prefix = "CAPF";
        Slots.select_fields = {{"CAPF:ProjectID"},    {"CAPF:TRDate"},     {"CAPF:TRNo"},
                               {"CAPF:Type"},         {"CAPF:CurrencyID"}, {"CAPF:Amount"},
                               {"CAPF:CurrencyLoan"}, {"CAPF:ARAmount"},   {"CAPF:LoanAmount"},
                               {"CAPF:SessionID"},    {"CAPF:BankLoanAcc"}};
        // SessionID and BankLoanAcc are selected above but get no column here. The column numbers
        // are used again in OwnSetup, which sets the amount picture on 6, 8 and 9, so moving an
        // amount column means changing both places.
        Slots.queue_fields = {
            {1, "CAPF:ProjectID"},    {2, "CAPF:TRDate"},     {3, "CAPF:TRNo"},
            {4, "CAPF:Type"},         {5, "CAPF:CurrencyID"}, {6, "CAPF:Amount"},
            {7, "CAPF:CurrencyLoan"}, {8, "CAPF:ARAmount"},   {9, "CAPF:LoanAmount"}};
        Slots.sort_choices = {{"Project ID", "CAPF:ProjectID"},
                              {"Date", "CAPF:TRDate"},
                              {"No", "CAPF:TRNo"},
                              {"Type", "CAPF:Type"},
                              {"Ccy", "CAPF:CurrencyID"},
                              {"Amount", "CAPF:Amount"},
                              {"Loan Ccy", "CAPF:CurrencyLoan"},
                              {"AR Amount", "CAPF:ARAmount"},
                              {"Loan Amount", "CAPF:LoanAmount"}};
    }

  protected:
    void BindLocals(cb::WindowBindings& b) override {
        SqlListWindow::BindLocals(b);
        b.Bind("LOC:Code", code_, 100);
        b.Bind("LOC:TotalLoanAmount", total_loan_);
        b.Bind("LOC:TotalARAmount", total_ar_);
    }

    void BuildFilter(cb::templates::ListSlots& slots) override {
        account_ = CAC3.COAID;
        token_ = NewToken();
        session_ = cb::cash::DrawHistorySession(token_);
        // Without a session of its own the window fills nothing: rows under a number it does
        // not hold would mix with another window's (the failure was shown by the draw).
        if (session_ != 0) {
            // A failed fill is shown and the window still opens; the session remains held, and
            // Closing removes it as usual.
            cb::bruma::CarrierStatement("NoResultCall DBA.\"CA_InsertProjectFinHistory\"(" +
                                            SqlInt(session_) + ", " + SqlInt(account_) + ")",
                                        cb::bruma::SqlReaction::NoCheck);
            if (cb::bruma::LastCarrierStatus().code != 0) {
                cb::Message("File Error : " + cb::bruma::LastCarrierStatus().message, "Error",
                            cb::Icon::Exclamation);
            }
        }
        GLC7.COAID = account_;
        // When the account is not found the buffer is cleared, so the caption does not show the
        // account read before. Code "1101" with the description "Bank" gives "1101 ( Bank ) ".
        if (Access::GLCOA.GetByKey(GLCOA_Record::KEY1) != 0) GLC7.Clear();
        code_ = ClipCopy(GLC7.Code.str()) + " ( " + ClipCopy(GLC7.LongDesc.str()) + " ) ";
        // With session 0 this finds no rows, since drawn numbers start at 1, and the window shows
        // an empty list.
        slots.where_clause = "CAPF.\"SessionID\" = " + SqlInt(session_) +
                             " and CAPF.\"BankLoanAcc\" = " + SqlInt(account_);
        // Must come after the fill, or the totals would be taken before the rows exist.
        Totals();
    }

    void OwnSetup() override {
        const std::string picture = cb::AmountPicture();
        for (const char* c : {"?CAC3:CreditLimit", "?CAC3:CLRemain", "?LOC:TotalLoanAmount",
                              "?LOC:TotalARAmount"}) {
            window()->SetPicture(Control(c), picture);
        }
        // The rows' amounts: "Amount", "AR Amount" and "Loan Amount".
        for (const int column : {6, 8, 9})
            window()->SetColumnPicture(Control("?LIST"), column, picture);
        window()->Display();
    }

    // The base class handles the event first, and the window may be gone afterwards, hence the
    // null test before any control is touched. Every event of the list costs two sum queries.
    int TakeEvent() override {
        const int rv = SqlListWindow::TakeEvent();
        if (window() != nullptr && Field() == Control("?LIST")) {
            Totals();
            window()->Display(Control("?LOC:TotalLoanAmount"));
            window()->Display(Control("?LOC:TotalARAmount"));
        }
        return rv;
    }

    void Closing() override {
        SqlListWindow::Closing();
        if (session_ != 0) cb::cash::EndHistorySession(session_, account_, token_);
    }

  private:
    void Totals() {
        total_ar_ = Sum("ARAmount", session_, account_);
        total_loan_ = Sum("LoanAmount", session_, account_);
    }

    // 0 until a number is drawn, and still 0 when the draw failed; the fill and the removal are
    // both skipped then.
    std::int64_t session_ = 0;
    std::int32_t account_ = 0;
    std::string token_;
    std::string code_;
    Decimal total_loan_;
    Decimal total_ar_;
};

}  // namespace

void MS_LoanHistory() {
    LoanHistory window;
    window.Procedure();
}
