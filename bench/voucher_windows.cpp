// The real voucher list windows on the headless display (cash and bank receipts and
// disbursements, the check lists, deposits, settlements, the system-generated vouchers), over
// the demo company with N more vouchers: the kinds the lists under the bench show, by turns,
// spread over 100 periods, four sites, three entities and two types (the system-generated
// vouchers over the three system types), each with a line naming a customer. In every order a
// list offers: the sort button (the header click), Page Down, Down at the page's last row, a
// search, End and Home, each beside a plain SQLite statement reading the same page from the
// order's index (INDEXED BY), the same columns, the list's own filter, run by turns with the
// window's step (which of the two goes first changes with each repeat). Down at the page's
// last row is taken twice a repeat, after the Page Down and at the first page's last row, and
// reported in two parts: "Down at the edge", the steps that bring a row in, whose plain side
// reads that one row (and beside it "Down at the edge, page": the plain read of the whole page
// shown after the step, its rows from the page's new first row, on SQLite), and "Down at the
// list's end", the steps at the list's last row, which bring nothing in. There the plain side
// reads what a plain program needs to know that the list ended: the one-row read, which finds
// nothing, and downwards in an order whose first column may hold no value (not declared NOT
// NULL; a joined column) the read of the first row without one, as those rows end the order
// downwards (upwards they begin it). The server's side reads the one row alone. With few
// vouchers of a list in a period (50 at 10,000) the page after a search and a Page Down is
// mostly the last, and about half the steps are at the list's end; each line says how many
// steps it holds. Pages are spread over
// the table: each repeat searches a voucher picked at random and steps on from there. What the
// window's step costs is all of it: the event through the display, the list's read and its
// cells, and the window's own work for the new row (its buttons follow the selected voucher's
// state).
//
// bench_voucher_windows [vouchers [repeats [open|plans]]] [keep=NAME] [lists=A,B,...]; without
// arguments 10,000 and 1,000,000; "open" times the opening alone (to profile it); "plans"
// prints the engine's plan of each page statement the window ran in each order (SQLite) and
// says which sort every row before the page (a temporary b-tree for the order). lists= names
// the windows to bench (default every voucher list); only their kinds are filled, so a pair of
// lists has as many vouchers of a kind in a period as the receipts alone. keep=FILE (SQLite)
// keeps the filled database in FILE, a file of the bench's own: a later run of the same count,
// lists, day and schema copies it instead of filling again (a million vouchers take minutes
// to fill); a file that is not such a copy is refused, never written. With
// CB_TEST_ENGINE=postgres and CB_TEST_PG (as the tests take them) on the server, beside plain
// libpq statements, the server planning by the statistics ANALYZE gathered after the fill;
// there keep=NAME keeps the fill in the schema NAME of the server's database (filled again
// when the count, lists, day, fill or schema differ; a schema of that name the bench did not
// make is refused), and "plans" has the server log the plan of every statement the window
// runs (auto_explain, in the server's log).
#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "checks/mt_clear_issue.h"
#include "checks/mt_deposite.h"
#include "checks/mt_issue.h"
#include "checks/mt_receive_check1.h"
#include "checks/mt_receive_check2.h"
#include "pg_admin.h"
#include "platform/access/access.h"
#include "platform/bruma/globals.h"
#include "platform/db/book_totals.h"
#include "platform/db/sqlite_functions.h"
#include "platform/runtime/date_time.h"
#include "platform/schema/demo.h"
#include "settlement/mt_cash_settle.h"
#include "support/fixtures/temp_database.h"
#include "support/harness/harness.h"
#include "support/pg_schema.h"
#include "vouchers/mt_bank_in.h"
#include "vouchers/mt_bank_out.h"
#include "vouchers/mt_cash_in.h"
#include "vouchers/mt_cash_out.h"
#include "vouchers/mt_system_generated.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kPeriods = 100;
int repeats = 30;
bool open_only = false;   // a third argument "open": only the opening (to profile it)
bool show_plans = false;  // a third argument "plans": the plans of the window's statements
std::string keep_file;    // keep=FILE: the filled database kept there between runs

// A voucher list under the bench: its window, the kind its filter fixes and what its statement
// reads beyond the receipts' columns.
struct ListDef {
    const char* window;
    void (*procedure)();
    const char* rights;
    const char* doc_type;  // the kind the filter fixes; "" every kind (the system-generated list)
    int system;            // the tab's System_
    bool rate_period;      // each voucher related to its rate period (QYXRPERIOD)
    bool amount_columns;   // the Ccy and Amount columns and their orders
    bool line_amount;      // the Amount column is the lines' total (VSUMCATR_HDR)
};
const ListDef kLists[] = {
    {"MT_CashIn", MT_CashIn, "CashReceipt", "1", 0, false, true, false},
    {"MT_BankIn", MT_BankIn, "BankReceipt", "3", 0, false, true, false},
    {"MT_CashOut", MT_CashOut, "CashDisbursement", "2", 0, false, true, false},
    {"MT_BankOut", MT_BankOut, "BankDisbursement", "4", 0, false, true, false},
    {"MT_ReceiveCheck1", MT_ReceiveCheck1, "ReceiveChecks", "5", 0, false, true, false},
    {"MT_ReceiveCheck2", MT_ReceiveCheck2, "ReceiveChecks", "5", 0, false, false, false},
    {"MT_Deposite", MT_Deposite, "DepositRecChecks", "6", 0, false, true, false},
    {"MT_ClearIssue", MT_ClearIssue, "CancelIssuedChecks", "7", 0, true, true, false},
    {"MT_Issue", MT_Issue, "IssueChecks", "8", 0, true, true, false},
    {"MT_CashSettle", MT_CashSettle, "CashSettle", "9", 0, true, true, false},
    {"MT_SystemGenerated", MT_SystemGenerated, "TCASystemGenerated", "", 1, false, true, true},
};
std::vector<const ListDef*> lists;  // the lists under the bench (lists=), in kLists' order

struct Order {
    const char* caption;  // the sort choice
    const char* column;   // CATRHDR's column, or the joined one
    const char* index;    // the index of the order; nullptr: a joined order
    int choice;           // 1-based in the sort list
};
// The orders of a list that fixes its kind, in the sort list's order.
const Order kOrders[] = {
    {"Entity ID", "h.EntityID", "CATRHDR_ListEntity_", 1},
    {"Site ID", "h.SiteID", "CATRHDR_ListSite_", 2},
    {"Date", "h.TrDate", "CATRHDR_ListDate_", 3},
    {"No", "h.TrNo", "CATRHDR_ListNo_", 4},
    {"Manual Ref", "h.ManualRef", "CATRHDR_ListManualRef_", 5},
    {"Amount", "h.Amount", "CATRHDR_ListAmount_", 8},
    {"Remarks", "h.HdrRemarks", "CATRHDR_ListRemarks_", 9},
    {"Description", "v.Description_", nullptr, 6},
    {"Ccy", "g.CurrencyID", nullptr, 7},
};
// The same orders in a list of every kind: the period's indexes (the date's is the pending
// approval list's), its Amount the lines' total, a joined order.
const Order kAnyKindOrders[] = {
    {"Entity ID", "h.EntityID", "CATRHDR_PeriodEntity_", 1},
    {"Site ID", "h.SiteID", "CATRHDR_PeriodSite_", 2},
    {"Date", "h.TrDate", "CATRHDR_PendingDate_", 3},
    {"No", "h.TrNo", "CATRHDR_PeriodNo_", 4},
    {"Manual Ref", "h.ManualRef", "CATRHDR_PeriodManualRef_", 5},
    {"Amount", "s.TAmountCA", nullptr, 8},
    {"Remarks", "h.HdrRemarks", "CATRHDR_PeriodRemarks_", 9},
    {"Description", "v.Description_", nullptr, 6},
    {"Ccy", "g.CurrencyID", nullptr, 7},
};

// The orders a list offers, with their places in its sort list (a list without the Ccy and
// Amount columns has neither choice, and the Remarks choice moves up).
std::vector<Order> OrdersOf(const ListDef& l) {
    std::vector<Order> out;
    for (const Order& o : l.doc_type[0] ? kOrders : kAnyKindOrders) {
        const std::string c = o.caption;
        if (!l.amount_columns && (c == "Ccy" || c == "Amount")) continue;
        Order mine = o;
        if (!l.amount_columns && c == "Remarks") mine.choice = 7;
        out.push_back(mine);
    }
    return out;
}

// The columns the list reads, in a plain statement, and the value it reads with each row for
// the buttons of a new row (the voucher's approval rows: the login's step, any approved).
std::vector<std::string> ColumnsOf(const ListDef& l) {
    std::vector<std::string> c;
    for (const char* n :
         {"h.SiteID", "h.CATRSys", "h.EntityID", "h.TrDate", "h.TrNo", "h.ManualRef", "h.Amount",
          "h.Reconciled", "h.Posted", "h.HdrRemarks", "h.Approved", "h.Printed", "h.Void_",
          "v.Description_", "t.TrType", "g.COAID", "g.CurrencyID"}) {
        if (std::string(n) == "v.Description_" && l.rate_period) c.push_back("x.XRPeriod");
        c.push_back(std::string(n) == "h.Amount" && l.line_amount ? "s.TAmountCA" : n);
    }
    return c;
}
int ColumnOf(const std::vector<std::string>& columns, const std::string& name) {
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i] == name) return static_cast<int>(i);
    return 0;
}
// The list leaves the value out (NULL) in the joined orders, where the engine sorts every row.
const char* const kApprovalValue =
    "(SELECT coalesce(min(CASE WHEN a.ApproverID = 'CLERK' THEN a.ApproverNo * 512 + "
    "coalesce(a.GroupNo, 0) * 2 + CASE WHEN coalesce(a.Approved, 0) = 0 THEN 0 ELSE 1 END END), "
    "-1) * 2 + coalesce(max(CASE WHEN a.Approved = 1 THEN 1 ELSE 0 END), 0) FROM CATRHDRAPPROVAL "
    "a WHERE a.SiteID = h.SiteID AND a.CATRSys = h.CATRSys)";

// The plain statement's columns, tables and filter up to the page's own terms. `plus` writes
// the site and entity ranges out of SQLite's index choice (a unary plus), as a plain statement
// would to leave the walk to the order's index; `period` is the period's parameter.
std::string PlainBase(const ListDef& l, const Order& o, const char* index, bool plus,
                      const std::string& period) {
    std::string columns;
    for (const std::string& c : ColumnsOf(l)) columns += (columns.empty() ? "" : ", ") + c;
    const std::string p = plus ? "+" : "";
    return "SELECT " + columns + ", " + (o.index ? kApprovalValue : "NULL") + " FROM CATRHDR AS h" +
           (index ? std::string(" INDEXED BY ") + index : "") +
           (l.rate_period ? " LEFT JOIN QYXRPERIOD AS x ON x.XRPeriod = h.XRPeriod" : "") +
           " LEFT JOIN VCATRHDR_CUSTSUPP AS v ON v.SiteID = h.SiteID AND v.CATRSys = h.CATRSys"
           " LEFT JOIN CATRTYPE AS t ON t.TrType = h.TrType LEFT JOIN GLCOA AS g ON g.COAID = "
           "t.COAID" +
           (l.line_amount
                ? " LEFT JOIN VSUMCATR_HDR AS s ON s.SiteID = h.SiteID AND s.CATRSys = h.CATRSys"
                : "") +
           " WHERE " + (l.doc_type[0] ? "h.DocType = '" + std::string(l.doc_type) + "' AND " : "") +
           "h.PeriodID = " + period + " AND " + p + "h.SiteID >= '' AND " + p +
           "h.SiteID <= 'ZZZZZZZZZZ' AND " + p + "h.EntityID >= '' AND " + p +
           "h.EntityID <= 'ZZZZZZZZZZ' AND t.System_ = " + std::to_string(l.system) +
           " AND EXISTS (SELECT 1 FROM CATRTYPEUSERS u WHERE u.TrType = h.TrType AND u.LoginID = "
           "'CLERK')";
}

// One order's plain statements on either engine: the first page of a direction, the page (or
// the row) after the last row read, the page from a search value. Each row is read into plain
// values as the list keeps its page.
struct PlainSide {
    virtual ~PlainSide() = default;
    virtual void Prepare(const Order& o, const ListDef& l, int rows, int period) = 0;
    virtual int First(bool desc) = 0;
    virtual int After(bool desc, bool single) = 0;
    virtual int From(bool desc, const std::string& value, bool number) = 0;
    // The page a list shows after a step past its edge: `rows` rows ending at the row read
    // last. Locate finds the page's first row (untimed: the list knows it, its page is in
    // hand); ShownPage then reads the page from there along the order's index. A side
    // without them (false) prints no figure of its own for it.
    virtual bool LocatePage(bool) { return false; }
    virtual int ShownPage(bool) { return 0; }
    // The rows without a value in the order's first column, which end the order downwards:
    // what a step past the list's last row reads after its empty one-row read, in an order
    // whose column may hold no value. A side without it reads nothing more.
    virtual int Missing(bool desc) { return 0; }
};

struct Plain : PlainSide {
    explicit Plain(sqlite3* d) : db(d) {}
    sqlite3* db = nullptr;
    int period_ = 0;
    sqlite3_stmt* first[2] = {};
    sqlite3_stmt* after[2] = {};        // the page after a row's key
    sqlite3_stmt* one[2] = {};          // the row after it
    sqlite3_stmt* from[2] = {};         // from a search value
    sqlite3_stmt* page_start[2] = {};   // the page's first row: rows - 1 back from a row
    sqlite3_stmt* page_from[2] = {};    // the page from its first row on
    sqlite3_stmt* missing[2] = {};      // the first row without a first value
    bool nullable = false;              // the order's first column may hold no value
    std::vector<sqlite3_value*> start;  // the page's first row's key (empty: the list's first)
    int key_column = 0, site_column = 0, read = 0;  // places in the columns; how many are read
    std::vector<std::vector<std::string>> page;
    std::vector<sqlite3_value*> last;  // the last row's order key

    void Prepare(const Order& o, const ListDef& l, int rows, int period) override {
        rows_ = rows;
        period_ = period;
        const std::vector<std::string> columns = ColumnsOf(l);
        key_column = ColumnOf(columns, o.column);
        site_column = ColumnOf(columns, "h.SiteID");
        read = static_cast<int>(columns.size()) + 1;
        // SQLite orders amounts by their exact key (an amount of 16 digits and more is kept
        // as text), read from the index on that key, as the list does.
        // A column of the header declared NOT NULL holds a value in every row; a joined
        // column (a left join) and any other may hold none.
        nullable = true;
        if (std::string(o.column).rfind("h.", 0) == 0) {
            sqlite3_stmt* info = nullptr;
            sqlite3_prepare_v2(
                db, "SELECT \"notnull\" FROM pragma_table_info('CATRHDR') WHERE name = ?1", -1,
                &info, nullptr);
            sqlite3_bind_text(info, 1, o.column + 2, -1, SQLITE_TRANSIENT);
            if (sqlite3_step(info) == SQLITE_ROW) nullable = sqlite3_column_int(info, 0) == 0;
            sqlite3_finalize(info);
        }
        const bool by_key = std::string(o.column) == "h.Amount";
        const char* index = by_key ? "CATRHDR_ListAmountKey_" : o.index;
        const std::string base = PlainBase(l, o, index, true, "?10");
        const std::string c = by_key ? "cb_amount_key(" + std::string(o.column) + ")" : o.column;
        const std::string v1 = by_key ? "cb_amount_key(?1)" : "?1";
        // The order: the column, then the voucher's key (which the site's order begins with).
        const bool site = c == "h.SiteID";
        for (int d2 = 0; d2 < 2; ++d2) {
            const char* dir = d2 ? " DESC" : "";
            const std::string order = " ORDER BY " + (site ? "" : c + dir + ", ") + "h.SiteID" +
                                      dir + ", h.CATRSys" + dir;
            // The page after a row: one row comparison, the seek to the row's key in the
            // index (a plain bound on the column beside it would draw SQLite to walk every
            // row sharing the column's value before the key); the amount key's index is
            // sought by the bound only.
            const std::string cmp = d2 ? " < " : " > ";
            const std::string bound =
                by_key ? " AND " + c + (d2 ? " <= " : " >= ") + v1 : std::string();
            const std::string row = bound + " AND (" + (site ? "" : c + ", ") +
                                    "h.SiteID, h.CATRSys)" + cmp +
                                    (site ? "(?2, ?3)" : "(" + v1 + ", ?2, ?3)");
            auto prep = [&](const std::string& sql, sqlite3_stmt** s) {
                if (sqlite3_prepare_v2(db, sql.c_str(), -1, s, nullptr) != SQLITE_OK)
                    std::printf("%s\n%s\n", sqlite3_errmsg(db), sql.c_str());
            };
            const std::string limit = " LIMIT " + std::to_string(rows);
            // The shown page's first row: from the row back against the order, the row
            // itself counted; then the page from that row on, the row itself included.
            const char* back = d2 ? "" : " DESC";
            const std::string back_order = " ORDER BY " + (site ? "" : c + back + ", ") +
                                           "h.SiteID" + back + ", h.CATRSys" + back;
            const std::string key_row = "(" + (site ? "" : c + ", ") + "h.SiteID, h.CATRSys)";
            const std::string key_value = site ? "(?2, ?3)" : "(" + v1 + ", ?2, ?3)";
            const std::string back_bound =
                by_key ? " AND " + c + (d2 ? " >= " : " <= ") + v1 : std::string();
            prep(base + back_bound + " AND " + key_row + (d2 ? " >= " : " <= ") + key_value +
                     back_order + " LIMIT 1 OFFSET " + std::to_string(rows - 1),
                 &page_start[d2]);
            const std::string on_bound =
                by_key ? " AND " + c + (d2 ? " <= " : " >= ") + v1 : std::string();
            prep(base + on_bound + " AND " + key_row + (d2 ? " <= " : " >= ") + key_value + order +
                     limit,
                 &page_from[d2]);
            prep(base + order + limit, &first[d2]);
            prep(base + row + order + limit, &after[d2]);
            prep(base + row + order + " LIMIT 1", &one[d2]);
            prep(base + " AND " + c + (d2 ? " <= " : " >= ") + v1 + order + limit, &from[d2]);
            prep(base + " AND " + c + " IS NULL" + order + " LIMIT 1", &missing[d2]);
        }
    }
    void Bind(sqlite3_stmt* s, int period) { sqlite3_bind_int(s, 10, period); }
    // `from_end`: the page read from the order's other end, whose first row read is the
    // list's last row, the row the next step starts after (as the list's shown last row).
    int Read(sqlite3_stmt* s, int period, bool keep_page = true, bool from_end = false) {
        Bind(s, period);
        if (keep_page) page.resize(64);
        int n = 0;
        std::vector<sqlite3_value*> key;
        while (sqlite3_step(s) == SQLITE_ROW) {
            auto& r = page[static_cast<std::size_t>(std::min(n, 63))];
            r.resize(static_cast<std::size_t>(read));
            for (int i = 0; i < read; ++i) {
                const unsigned char* t = sqlite3_column_text(s, i);
                r[static_cast<std::size_t>(i)].assign(t ? reinterpret_cast<const char*>(t) : "");
            }
            if (n == 0 || !from_end) {
                for (sqlite3_value* v : key) sqlite3_value_free(v);
                key = {sqlite3_value_dup(sqlite3_column_value(s, key_column)),
                       sqlite3_value_dup(sqlite3_column_value(s, site_column)),
                       sqlite3_value_dup(sqlite3_column_value(s, site_column + 1))};
            }
            ++n;
        }
        sqlite3_reset(s);
        if (!key.empty()) {
            for (sqlite3_value* v : last) sqlite3_value_free(v);
            last = key;
        }
        return n;
    }
    int First(bool desc) override { return Read(first[desc], period_); }
    // Near the end of the order a page is the last full one, as the list shows it: read from
    // the other end when the page after the row is short.
    int After(bool desc, bool single) override {
        sqlite3_stmt* s = single ? one[desc] : after[desc];
        for (int i = 0; i < 3 && i < static_cast<int>(last.size()); ++i)
            sqlite3_bind_value(s, i + 1, last[static_cast<std::size_t>(i)]);
        const int n = Read(s, period_);
        return !single && n < rows_ ? Read(first[!desc], period_, true, true) : n;
    }
    int From(bool desc, const std::string& value, bool number) override {
        sqlite3_stmt* s = from[desc];
        if (number)
            sqlite3_bind_double(s, 1, std::atof(value.c_str()));
        else
            sqlite3_bind_text(s, 1, value.c_str(), -1, SQLITE_TRANSIENT);
        const int n = Read(s, period_);
        return n < rows_ ? Read(first[!desc], period_, true, true) : n;
    }
    bool LocatePage(bool desc) override {
        for (sqlite3_value* v : start) sqlite3_value_free(v);
        start.clear();
        sqlite3_stmt* s = page_start[desc];
        for (int i = 0; i < 3 && i < static_cast<int>(last.size()); ++i)
            sqlite3_bind_value(s, i + 1, last[static_cast<std::size_t>(i)]);
        Bind(s, period_);
        if (sqlite3_step(s) == SQLITE_ROW)
            start = {sqlite3_value_dup(sqlite3_column_value(s, key_column)),
                     sqlite3_value_dup(sqlite3_column_value(s, site_column)),
                     sqlite3_value_dup(sqlite3_column_value(s, site_column + 1))};
        sqlite3_reset(s);
        return true;
    }
    int ShownPage(bool desc) override {
        if (start.empty()) return Read(first[desc], period_);  // fewer rows than a page before
        sqlite3_stmt* s = page_from[desc];
        for (int i = 0; i < 3; ++i)
            sqlite3_bind_value(s, i + 1, start[static_cast<std::size_t>(i)]);
        return Read(s, period_);
    }
    int Missing(bool desc) override { return desc && nullable ? Read(missing[desc], period_) : 0; }
    int rows_ = 20;
    ~Plain() override {
        for (auto* a : {first, after, one, from, page_start, page_from, missing})
            for (int i = 0; i < 2; ++i) sqlite3_finalize(a[i]);
        for (auto* k : {&last, &start})
            for (sqlite3_value* v : *k) sqlite3_value_free(v);
    }
};

// The same statements on the server through libpq, prepared once; the values travel as text.
// The same statements on the server through libpq, prepared once; the values travel as text.
struct PgPlain : PlainSide {
    explicit PgPlain(PGconn* c) : conn(c) {}
    PGconn* conn;
    std::string id;
    int rows_ = 20, key_column = 0, site_column = 0, read = 0;
    std::string period_;
    std::vector<std::string> last;  // the last row's order key
    std::vector<std::vector<std::string>> page;
    static int counter;

    void Prepare(const Order& o, const ListDef& l, int rows, int period) override {
        rows_ = rows;
        period_ = std::to_string(period);
        const std::vector<std::string> columns = ColumnsOf(l);
        key_column = ColumnOf(columns, o.column);
        site_column = ColumnOf(columns, "h.SiteID");
        read = static_cast<int>(columns.size()) + 1;
        id = "s" + std::to_string(counter++);
        const std::string base = PlainBase(l, o, nullptr, false, "$1");
        const std::string c = o.column;
        const bool site = c == "h.SiteID";
        for (int d = 0; d < 2; ++d) {
            const char* dir = d ? " DESC NULLS LAST" : " ASC NULLS FIRST";
            const std::string order = " ORDER BY " + (site ? "" : c + dir + ", ") + "h.SiteID" +
                                      dir + ", h.CATRSys" + dir;
            const std::string row = " AND " + c + (d ? " <= $2" : " >= $2") + " AND (" +
                                    (site ? "" : c + ", ") + "h.SiteID, h.CATRSys)" +
                                    (d ? " < " : " > ") + (site ? "($3, $4)" : "($2, $3, $4)");
            const std::string limit = " LIMIT " + std::to_string(rows);
            const std::string k = id + (d ? "d" : "a");
            Check(
                PQprepare(conn, (k + "first").c_str(), (base + order + limit).c_str(), 0, nullptr));
            Check(PQprepare(conn, (k + "after").c_str(), (base + row + order + limit).c_str(), 0,
                            nullptr));
            Check(PQprepare(conn, (k + "one").c_str(), (base + row + order + " LIMIT 1").c_str(), 0,
                            nullptr));
            Check(
                PQprepare(conn, (k + "from").c_str(),
                          (base + " AND " + c + (d ? " <= $2" : " >= $2") + order + limit).c_str(),
                          0, nullptr));
        }
    }
    void Check(PGresult* r) {
        if (PQresultStatus(r) != PGRES_COMMAND_OK && PQresultStatus(r) != PGRES_TUPLES_OK)
            std::fprintf(stderr, "%s", PQerrorMessage(conn));
        PQclear(r);
    }
    int Run(bool desc, const char* what, std::vector<const char*> params, bool from_end = false) {
        const std::string name = id + (desc ? "d" : "a") + what;
        PGresult* r = PQexecPrepared(conn, name.c_str(), static_cast<int>(params.size()),
                                     params.data(), nullptr, nullptr, 0);
        const int n = PQntuples(r);
        page.resize(static_cast<std::size_t>(std::max(n, 1)));
        for (int i = 0; i < n; ++i) {
            auto& row = page[static_cast<std::size_t>(i)];
            row.resize(static_cast<std::size_t>(read));
            for (int c = 0; c < read; ++c)
                row[static_cast<std::size_t>(c)].assign(PQgetvalue(r, i, c));
        }
        const int at = from_end ? 0 : n - 1;  // from the other end: its first row is the last
        if (n > 0)
            last = {PQgetvalue(r, at, key_column), PQgetvalue(r, at, site_column),
                    PQgetvalue(r, at, site_column + 1)};
        PQclear(r);
        return n;
    }
    int First(bool desc) override { return Run(desc, "first", {period_.c_str()}); }
    int After(bool desc, bool single) override {
        const std::vector<std::string> k = last;
        const int n = Run(desc, single ? "one" : "after",
                          {period_.c_str(), k[0].c_str(), k[1].c_str(), k[2].c_str()});
        return !single && n < rows_ ? Run(!desc, "first", {period_.c_str()}, true) : n;
    }
    int From(bool desc, const std::string& value, bool) override {
        const int n = Run(desc, "from", {period_.c_str(), value.c_str()});
        return n < rows_ ? Run(!desc, "first", {period_.c_str()}, true) : n;
    }
};
int PgPlain::counter = 0;

// A search value of the order's column, spread over its values.
std::string SearchValue(const Order& o, std::mt19937& rnd, int vouchers) {
    const int i = static_cast<int>(rnd() % static_cast<unsigned>(vouchers));
    const std::string c = o.column;
    char buf[32];
    if (c == "h.TrNo")
        std::snprintf(buf, sizeof buf, "B%08d", i);
    else if (c == "h.SiteID")
        std::snprintf(buf, sizeof buf, "S%d", i % 4);
    else if (c == "h.EntityID")
        std::snprintf(buf, sizeof buf, "E0%d", 1 + i % 3);
    else if (c == "h.TrDate")
        std::snprintf(buf, sizeof buf, "2020-%02d-%02d", 1 + i % 12, 1 + i % 28);
    else if (c == "h.ManualRef")
        std::snprintf(buf, sizeof buf, "R%05d", i % 50000);
    else if (c == "h.Amount" || c == "s.TAmountCA")
        std::snprintf(buf, sizeof buf, "%d", (i % 100000) / 4);
    else if (c == "h.HdrRemarks")
        std::snprintf(buf, sizeof buf, "Remark %05d", i % 50000);
    else
        std::snprintf(buf, sizeof buf, "C");
    return buf;
}
struct Timing {
    std::vector<double> ours, plain;
    std::vector<double> page;  // a second plain peer: the whole page shown after the step
    void Add(double a, double b) {
        ours.push_back(a);
        plain.push_back(b);
    }
    static double Median(std::vector<double> v) {
        if (v.empty()) return 0;
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }
};

double Micros(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::micro>(b - a).count();
}

// What a voucher of the fill is: a kind a list fixes, or a system type's (any kind).
struct Slot {
    std::string doc_type;  // "" for the system-generated vouchers
};

// The vouchers of the lists' slots by turns: voucher i is of slot i % K, and its turn r = i / K
// spreads the slot's vouchers over the periods, and within a period over the sites, entities
// and types.
// The headers' statement, then the lines'.
std::pair<std::string, std::string> FillStatements(bool pg, int vouchers, int period,
                                                   const std::vector<Slot>& slots) {
    const std::string n = std::to_string(vouchers);
    std::string values;
    for (std::size_t k = 0; k < slots.size(); ++k)
        values += (k ? ", (" : "(") + std::to_string(k) + ", '" +
                  (slots[k].doc_type.empty() ? "0" : slots[k].doc_type) + "', " +
                  (slots[k].doc_type.empty() ? "1" : "0") + ")";
    const std::string kinds = std::to_string(slots.size());
    // The rate period: one of the demo's rates of this year, as a voucher's form sets it.
    const std::string rate = std::to_string((cb::Date::Today().Year() % 100) * 100 + 1);
    const std::string numbers =
        pg ? "n(i) AS (SELECT generate_series(0, " + n + " - 1))"
           : "RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < " + n + " - 1)";
    const std::string sql =
        "WITH " + numbers + ", k(k, doc, sys) AS (VALUES " + values +
        "), m(i, r, doc, sys) AS (SELECT i, i / " + kinds +
        ", doc, sys FROM n JOIN k ON k.k = i % " + kinds +
        ") INSERT INTO CATRHDR (SiteID, CATRSys, TrNo, ManualRef, TrDate, TrType, DocType, "
        "PeriodID, EntityID, XRPeriod, Amount, HdrRemarks, Approved, Posted, Void_, Printed, "
        "Reconciled) SELECT 'S' || ((r / 100) % 4), 1000 + i, " +
        (pg ? "'B' || lpad(((i::bigint * 7919) % " + n + ")::text, 8, '0')"
            : "printf('B%08d', (i * 7919) % " + n + ")") +
        ", " +
        (pg ? "'R' || lpad(((i * 31) % 50000)::text, 5, '0'), DATE '2020-01-01' + (i % 366)"
            : "printf('R%05d', (i * 31) % 50000), date('2020-01-01', '+' || (i % 366) || ' "
              "days')") +
        ", CASE WHEN sys = 1 THEN CASE r % 3 WHEN 0 THEN 'SBD' WHEN 1 THEN 'SCR' ELSE 'SBR' END "
        "WHEN r % 3 = 0 THEN 'BD' ELSE 'CD' END, CASE WHEN sys = 1 THEN CASE r % 3 WHEN 0 THEN "
        "'4' WHEN 1 THEN '1' ELSE '3' END ELSE doc END, " +
        std::to_string(period) + " - r % " + std::to_string(kPeriods) +
        ", 'E0' || (1 + (r / 100) % 3), " + rate + " + r % 12, ((i * 13) % 100000) / 4.0, " +
        (pg ? "'Remark ' || lpad(((i * 17) % 50000)::text, 5, '0'), 0, (i % 5 = 1)::int, 0, "
              "(i % 7 = 1)::int, 0"
            : "printf('Remark %05d', (i * 17) % 50000), 0, i % 5 = 1, 0, i % 7 = 1, 0") +
        " FROM m";
    std::string lines =
        "INSERT INTO CATRDTL (SiteID, CATRSys, CA_DetSys, CustomerID, SupplierID, Amount, "
        "AmountCA) "
        "SELECT h.SiteID, h.CATRSys, 1, CASE WHEN h.CATRSys % 2 = 0 THEN (SELECT min(CustID) FROM "
        "ARCUSTOMER) "
        "ELSE (SELECT max(CustID) FROM ARCUSTOMER) END, '', h.Amount, h.Amount FROM CATRHDR h "
        "WHERE "
        "h.CATRSys >= 1000";
    return {sql, lines};
}

// The fill as the program writes rows: each header and line through the tables' triggers and
// indexes.
bool Fill(cb::db::Connection& db, int vouchers, int period, const std::vector<Slot>& slots) {
    const auto [headers, lines] =
        FillStatements(db.engine() == cb::db::Engine::Postgres, vouchers, period, slots);
    if (cb::db::Status st = db.ExecBatch(headers); !st.ok()) {
        std::printf("fill failed: %s\n", st.message.c_str());
        return false;
    }
    if (cb::db::Status st = db.ExecBatch(lines); !st.ok()) {
        std::printf("lines failed: %s\n", st.message.c_str());
        return false;
    }
    return true;
}

// The server's fill of many vouchers. Through the row triggers and some twenty indexes a
// million headers took more than 18 minutes, so the rows go in with the headers' and lines'
// own triggers off and their indexes away, in one transaction (nothing is left half done):
// each index is built again from its own definition once the rows are in, and what the
// triggers would have written for these rows is written set-wise: the book's kept totals and
// movement keys by the program's own refills, the reconciliation's notes of the vouchers of
// kept bank accounts (one for the header's insert and one for each line's). The change
// stamp's notices carry no state. CheckFastFill compares the end with the ordinary fill's.
bool FillFast(cb::db::Connection& db, int vouchers, int period, const std::vector<Slot>& slots) {
    const auto [headers, lines] = FillStatements(true, vouchers, period, slots);
    cb::db::Rows indexes;
    const char* const own_indexes =
        "SELECT i.indexdef, quote_ident(i.indexname) FROM pg_indexes i WHERE i.schemaname = "
        "current_schema() "
        "AND i.tablename IN ('catrhdr', 'catrdtl') AND NOT EXISTS (SELECT 1 FROM pg_constraint "
        "c WHERE c.conindid = to_regclass(quote_ident(i.indexname))) ORDER BY i.indexname";
    if (cb::db::Status st = db.Query(own_indexes, {}, indexes); !st.ok()) {
        std::printf("no index list: %s\n", st.message.c_str());
        return false;
    }
    std::string drop, create;
    for (const auto& row : indexes.rows) {
        drop += "DROP INDEX " + std::get<std::string>(row[1]) + "; ";
        create += std::get<std::string>(row[0]) + "; ";
    }
    const std::string notes =
        "INSERT INTO CA_BANKCHANGE (COAID, SiteID, Sys, Changes) SELECT k.COAID, h.SiteID, "
        "h.CATRSys, 1 + (SELECT count(*) FROM CATRDTL d WHERE d.SiteID = h.SiteID AND d.CATRSys "
        "= h.CATRSys) FROM CATRHDR h JOIN CA_BANKKEPT k ON k.COAID IN ((SELECT t.COAID FROM "
        "CATRTYPE t WHERE t.TrType = h.TrType), (SELECT held.COAID FROM CA_BANKBALANCE held "
        "WHERE held.SiteID = h.SiteID AND held.Sys = h.CATRSys)) WHERE h.CATRSys >= 1000 ON "
        "CONFLICT (COAID, SiteID, Sys) DO UPDATE SET Changes = CA_BANKCHANGE.Changes + "
        "excluded.Changes";
    const std::vector<std::string> steps = {
        "SET LOCAL maintenance_work_mem = '256MB'",
        drop + "ALTER TABLE CATRHDR DISABLE TRIGGER USER; ALTER TABLE CATRDTL DISABLE TRIGGER USER",
        headers,
        lines,
        "ALTER TABLE CATRHDR ENABLE TRIGGER USER; ALTER TABLE CATRDTL ENABLE TRIGGER USER; " +
            create,
        notes,
    };
    if (cb::db::Status st = db.Begin(); !st.ok()) return false;
    for (const std::string& sql : steps) {
        if (cb::db::Status st = db.ExecBatch(sql); !st.ok()) {
            std::printf("fill failed: %s\n  %.300s\n", st.message.c_str(), sql.c_str());
            db.Rollback();
            return false;
        }
    }
    for (auto refill : {cb::db::RefillBookTotals, cb::db::RefillBookMovements}) {
        if (cb::db::Status st = refill(db); !st.ok()) {
            std::printf("refill failed: %s\n", st.message.c_str());
            db.Rollback();
            return false;
        }
    }
    return db.Commit().ok();
}

// The server plans by its statistics, which its autovacuum would gather soon after a fill
// (and its vacuum mark the pages all visible): both done at once, each table of the schema.
void Settle(cb::db::Connection& db) {
    cb::db::Rows tables;
    db.Query(
        "SELECT quote_ident(tablename) FROM pg_tables WHERE schemaname = current_schema() ORDER "
        "BY 1",
        {}, tables);
    for (const auto& row : tables.rows)
        db.ExecBatch("VACUUM (ANALYZE) " + std::get<std::string>(row[0]));
}

// The kept fill (keep=FILE). The file names what it holds in a table of its own: the voucher
// count, the day (the demo data's dates and the current period follow it) and the schema it
// was filled on (every statement of the schema as
// the fresh database has it), so a changed schema or another day fills anew.
const char* const kKeptMark = "bench_voucher_windows_fill";

// The company the vouchers belong to: the demo data, the clerk and the clerk's rights.
void MakeCompany(cb::db::Connection& db) {
    if (!cb::db::CreateDemoData(db, {{"CLERK", "BOSS"}}).ok()) std::printf("no demo data\n");
    cb::access::AddUser(db, {"CLERK", "Carl", "Clerk", 1, 0}, "clerk-pw");
    for (const ListDef* l : lists) cb::access::SetRights(db, l->rights, "CLERK", 0x3FFFF);
}

// The process's database from now on: a schema of the server.
void UseServer(const std::string& conninfo) {
    cb::db::CloseThreadConnection();
    cb::db::ConfigureDatabase({cb::db::Engine::Postgres, "", conninfo});
}

// A digest of what the connection's schema is made of: its tables' columns, its indexes,
// triggers, views and functions (the schema's own name left out, and the bench's mark), so a
// kept fill made on another schema is told apart.
const char* const kServerSchemaDigest =
    "SELECT md5(replace(string_agg(x, chr(10) ORDER BY x), current_schema() || '.', '')) FROM ("
    "SELECT 'c ' || table_name || '.' || column_name || ' ' || data_type || ' ' || "
    "coalesce(column_default, '') || ' ' || is_nullable FROM information_schema.columns WHERE "
    "table_schema = current_schema() AND table_name NOT LIKE 'bench_voucher_windows%' "
    "UNION ALL SELECT 'i ' || indexdef FROM pg_indexes WHERE schemaname = current_schema() "
    "UNION ALL SELECT 't ' || pg_get_triggerdef(g.oid) || ' ' || g.tgenabled::text FROM pg_trigger "
    "g "
    "JOIN pg_class r ON r.oid = g.tgrelid WHERE r.relnamespace = current_schema()::regnamespace "
    "AND NOT g.tgisinternal "
    "UNION ALL SELECT 'v ' || viewname || ' ' || definition FROM pg_views WHERE schemaname = "
    "current_schema() "
    "UNION ALL SELECT 'f ' || pg_get_functiondef(p.oid) FROM pg_proc p WHERE p.pronamespace = "
    "current_schema()::regnamespace AND p.prokind = 'f') s(x)";

std::string OnServer(const std::string& conninfo, const std::string& sql) {
    PGconn* c = PQconnectdb(conninfo.c_str());
    const std::string v = cb::bench::Value(c, sql);
    PQfinish(c);
    return v;
}

// The fast fill beside the ordinary one, each of a few thousand vouchers on a fresh schema
// of its own over the same company (one made, its rows copied to the other: a second one
// would differ by its moments and its passwords' salts): every table must hold the same rows
// (compared as text, so a sum's scale counts) and the schemas be made of the same (the
// indexes built again, the triggers on again).
bool CheckFastFill(int period, const std::vector<Slot>& slots) {
    constexpr int kVouchers = 3000;
    cb::testing::TempDatabase ordinary;
    MakeCompany(ordinary.db());
    // Every account kept by the reconciliation, so the vouchers' bank notes are written (the
    // demo keeps none).
    if (!ordinary.db()
             .ExecBatch("INSERT INTO CA_BANKKEPT (COAID) SELECT DISTINCT COAID FROM CATRTYPE "
                        "WHERE COAID IS NOT NULL")
             .ok())
        return false;
    const std::string a = OnServer(ordinary.setting(), "SELECT current_schema()");
    cb::testing::TempDatabase fast;
    const std::string b = OnServer(fast.setting(), "SELECT current_schema()");
    PGconn* c = PQconnectdb(cb::testing::TestServer());
    PGresult* r = PQexec(c, ("SELECT quote_ident(tablename) FROM pg_tables WHERE schemaname = '" +
                             a + "' ORDER BY 1")
                                .c_str());
    std::vector<std::string> tables;
    for (int i = 0; i < PQntuples(r); ++i) tables.push_back(PQgetvalue(r, i, 0));
    PQclear(r);
    // The copy as the rows are, not as the triggers would write them again.
    std::string copy = "SET session_replication_role = replica; ";
    for (const std::string& t : tables)
        copy += "INSERT INTO " + b + "." + t + " SELECT * FROM " + a + "." + t + "; ";
    bool same = cb::bench::Admin(cb::testing::TestServer(), copy);
    cb::db::CloseThreadConnection();
    cb::db::ConfigureDatabase({cb::db::Engine::Postgres, "", ordinary.setting()});
    if (!Fill(ordinary.db(), kVouchers, period, slots)) same = false;
    UseServer(fast.setting());
    if (!FillFast(fast.db(), kVouchers, period, slots)) same = false;
    if (OnServer(ordinary.setting(), kServerSchemaDigest) !=
        OnServer(fast.setting(), kServerSchemaDigest)) {
        std::printf("the fast fill's schema differs from the ordinary fill's\n");
        same = false;
    }
    for (const std::string& t : tables) {
        auto rows = [&](const std::string& x, const std::string& y) {
            return "(SELECT t::text FROM " + x + "." + t + " t EXCEPT ALL SELECT t::text FROM " +
                   y + "." + t + " t)";
        };
        const std::string differ = cb::bench::Value(
            c, "SELECT count(*) FROM (" + rows(a, b) + " UNION ALL " + rows(b, a) + ") d");
        if (differ != "0") {
            std::printf("the fast fill differs from the ordinary fill in %s: %s rows\n", t.c_str(),
                        differ.c_str());
            same = false;
        }
    }
    PQfinish(c);
    if (same) std::printf("the fast fill ends as the ordinary one (%d vouchers)\n", kVouchers);
    return same;
}

// The server's database for the bench: the fresh schema, filled; or with keep=NAME the schema
// NAME of the server's database, filled once and used again while it holds the same count,
// kinds, day, fill and schema (a schema of that name without the bench's mark is refused,
// never written). Gives the connection text of the schema, empty when there is none to use.
const char* const kFillVersion = "1";

std::string PrepareServer(cb::testing::TempDatabase& temp, int vouchers, int period,
                          const std::vector<Slot>& slots, const std::string& kinds) {
    const std::string server = cb::testing::TestServer();
    const std::string mark = std::to_string(vouchers) + " vouchers of kinds " + kinds + ", " +
                             cb::Date::Today().ToIso() + ", fill " + kFillVersion + ", schema " +
                             OnServer(temp.setting(), kServerSchemaDigest);
    std::string conninfo = temp.setting();
    if (!keep_file.empty()) {
        if (!cb::bench::PlainName(keep_file)) {
            std::printf("keep=%s: a kept schema is named by lower-case letters, digits and _\n",
                        keep_file.c_str());
            return {};
        }
        const std::string exists = OnServer(
            server, "SELECT count(*) FROM pg_namespace WHERE nspname = '" + keep_file + "'");
        const std::string marked =
            OnServer(server, std::string("SELECT count(*) FROM pg_tables WHERE schemaname = '") +
                                 keep_file + "' AND tablename = '" + kKeptMark + "'");
        if (exists != "0" && marked == "0") {
            std::printf("%s is no schema this bench kept: left alone\n", keep_file.c_str());
            return {};
        }
        conninfo = cb::bench::SchemaConninfo(server, keep_file);
        if (marked != "0" &&
            OnServer(conninfo, std::string("SELECT mark FROM ") + kKeptMark) == mark) {
            UseServer(conninfo);
            std::printf("the kept %d vouchers of schema %s\n", vouchers, keep_file.c_str());
            return conninfo;
        }
        cb::bench::Admin(server, "DROP SCHEMA IF EXISTS " + keep_file + " CASCADE");
        if (!cb::bench::Admin(server, "CREATE SCHEMA " + keep_file)) return {};
        UseServer(conninfo);
        cb::testing::CreateRegisteredTables(temp.db());
    }
    if (!CheckFastFill(period, slots)) return {};
    UseServer(conninfo);
    cb::db::Connection& db = temp.db();
    MakeCompany(db);
    const auto t0 = Clock::now();
    if (!FillFast(db, vouchers, period, slots)) return {};
    const auto t1 = Clock::now();
    Settle(db);
    std::printf("filled %d vouchers in %.1f s (vacuum and statistics %.1f s)\n", vouchers,
                Micros(t0, t1) / 1e6, Micros(t1, Clock::now()) / 1e6);
    if (!keep_file.empty()) {
        db.ExecBatch(std::string("CREATE TABLE ") + kKeptMark + " (mark text)");
        const cb::db::SqlValue value{mark};
        if (db.Exec(std::string("INSERT INTO ") + kKeptMark + " VALUES (?1)", {&value, 1}).ok())
            std::printf("kept the fill in schema %s\n", keep_file.c_str());
    }
    // A connection of its own after the fill (the one that filled saw the triggers off).
    UseServer(conninfo);
    return conninfo;
}

std::string SchemaText(sqlite3* db) {
    std::string text;
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT coalesce(sql, '') FROM sqlite_master WHERE name NOT LIKE "
                       "'bench_voucher_windows%' AND name NOT LIKE 'sqlite_%' ORDER BY name, sql",
                       -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW)
        text.append(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))).append(";\n");
    sqlite3_finalize(s);
    return text;
}

// What the kept file says it holds: "" when there is no file; "?" when it is none of the
// bench's (no mark).
std::string KeptMark(const std::string& file) {
    if (!std::filesystem::exists(file)) return {};
    sqlite3* db = nullptr;
    std::string mark = "?";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        const std::string sql = std::string("SELECT mark FROM ") + kKeptMark;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            mark = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return mark;
}

// Copies one SQLite file's database onto another's, whole (the engine's online backup).
bool CopyDatabase(const std::string& from, const std::string& to) {
    sqlite3 *src = nullptr, *dst = nullptr;
    bool ok = sqlite3_open_v2(from.c_str(), &src, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
              sqlite3_open_v2(to.c_str(), &dst, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                              nullptr) == SQLITE_OK;
    if (ok) {
        cb::db::RegisterSqliteFunctions(dst);
        sqlite3_backup* b = sqlite3_backup_init(dst, "main", src, "main");
        ok = b != nullptr && sqlite3_backup_step(b, -1) == SQLITE_DONE;
        ok = sqlite3_backup_finish(b) == SQLITE_OK && ok;
    }
    if (!ok)
        std::printf("copy %s -> %s failed: %s\n", from.c_str(), to.c_str(),
                    dst ? sqlite3_errmsg(dst) : "cannot open");
    sqlite3_close(src);
    sqlite3_close(dst);
    return ok;
}

using MakePlain = std::function<std::unique_ptr<PlainSide>()>;

// The engine's plan of each page statement in `texts` (SQLite): the steps on the voucher
// header and whether the rows are sorted before the page (a temporary b-tree for the order),
// each plan once with the count of statements that have it; a statement that sorts is shown.
void PrintPlans(sqlite3* db, const std::set<std::string>& texts) {
    std::vector<std::pair<std::string, int>> plans;
    for (const std::string& sql : texts) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, ("EXPLAIN QUERY PLAN " + sql).c_str(), -1, &s, nullptr) !=
            SQLITE_OK) {
            std::printf("    (no plan: %s)\n", sqlite3_errmsg(db));
            continue;
        }
        std::string plan;
        bool sorts = false;
        while (sqlite3_step(s) == SQLITE_ROW) {
            const std::string step = reinterpret_cast<const char*>(sqlite3_column_text(s, 3));
            sorts = sorts || step.find("TEMP B-TREE FOR ORDER BY") != std::string::npos;
            if (step.find(" CAT4 ") != std::string::npos)
                plan += (plan.empty() ? "" : " | ") + step;
        }
        sqlite3_finalize(s);
        plan = (sorts ? "SORTS " : "walks ") + plan;
        if (sorts) plan += "\n      " + sql;
        auto at = std::find_if(plans.begin(), plans.end(),
                               [&](const auto& p) { return p.first == plan; });
        if (at == plans.end())
            plans.push_back({plan, 1});
        else
            ++at->second;
    }
    for (const auto& [plan, n] : plans) std::printf("    %3d x %s\n", n, plan.c_str());
}

void RunList(const ListDef& l, int vouchers, int kinds, const MakePlain& make, int period,
             cb::db::Connection& db, sqlite3* direct) {
    const char* window = l.window;
    void (*procedure)() = l.procedure;
    std::printf("%s, %d vouchers (%d of this list in the period)\n", window, vouchers,
                vouchers / kinds / kPeriods);
    std::mt19937 rnd(11);
    // The rows of a page: as many as the window's list shows.
    int page_rows = 0;
    {
        cb::test::Harness h;
        h.On(window)
            .Check([&](const cb::test::WindowView& w) {
                page_rows = static_cast<int>(w.Rows("?LIST").size());
            })
            .Press("?EXIT");
        h.Run(procedure);
    }
    std::printf("  %d rows a page\n", page_rows);
    // The opening: the window opened, beside the plain first page of its opening order.
    {
        std::unique_ptr<PlainSide> plain = make();
        PlainSide& p = *plain;
        p.Prepare(OrdersOf(l)[1], l, page_rows, period);
        Timing t;
        for (int r = 0; r < repeats; ++r) {
            cb::test::Harness h;
            // Nothing here reads the closed window: the test display keeps its names alone.
            h.Display().KeepClosedStates(false);
            auto start = std::make_shared<Clock::time_point>(Clock::now());
            h.On(window)
                .Check([&, start](const cb::test::WindowView&) {
                    const auto opened = Clock::now();
                    const auto a = Clock::now();
                    p.First(false);
                    t.Add(Micros(*start, opened), Micros(a, Clock::now()));
                })
                .Press("?EXIT");
            *start = Clock::now();
            h.Run(procedure);
        }
        std::printf("  %-12s %-26s window %9.1f us   plain %8.1f us   ratio %6.2f\n", "", "open",
                    Timing::Median(t.ours), Timing::Median(t.plain),
                    Timing::Median(t.ours) / Timing::Median(t.plain));
    }
    for (const Order& o : OrdersOf(l)) {
        if (open_only) break;
        std::unique_ptr<PlainSide> plain = make();
        PlainSide& p = *plain;
        p.Prepare(o, l, page_rows, period);
        const bool number =
            std::string(o.column) == "h.Amount" || std::string(o.column) == "s.TAmountCA";
        // The list's page statements in this order, for their plans.
        auto texts = std::make_shared<std::set<std::string>>();
        if (show_plans && direct)
            db.ObserveStatements([texts](std::string_view sql) {
                if (sql.find("ORDER BY") != std::string_view::npos &&
                    sql.find("CATRHDR") != std::string_view::npos)
                    texts->insert(std::string(sql));
            });
        // Down at the page's edge apart where the step brings a row in and where the page's
        // last row is the list's last one, so that nothing comes in (the plain side's one-row
        // read finds none), each with the number of its steps.
        Timing sort, pgdn, edge, edge_end, search, end, home;
        auto found = std::make_shared<int>(0);  // the rows the plain side's step read
        auto mark = std::make_shared<Clock::time_point>();
        auto desc = std::make_shared<bool>(false);
        cb::test::Harness h;
        cb::test::Script s = h.On(window);
        auto tick = [mark](const cb::test::WindowView&) { *mark = Clock::now(); };
        // The opening order is the site's, ascending: the first press on it reverses it.
        bool state = std::string(o.column) == "h.SiteID";
        // One timed step: the window's action beside the plain read. The side that goes first
        // changes with each repeat, so the pages the cache does not hold yet (the search at a
        // voucher picked at random) fall to both sides alike.
        // `page`: after the plain read, the page the window shows after the step read whole
        // as well, timed on its own (its first row found untimed first).
        auto plain_time = std::make_shared<double>(0);
        auto page_time = std::make_shared<double>(-1);
        // `pick`: the timing the step goes to, asked once both sides have run.
        auto timed = [&, mark, plain_time, page_time](
                         std::function<Timing&()> pick, bool plain_first,
                         std::function<void()> read, const std::function<void()>& action,
                         std::function<bool()> locate = {}, std::function<void()> page = {}) {
            auto run_plain = [read, plain_time, page_time, locate, page] {
                const auto a = Clock::now();
                read();
                *plain_time = Micros(a, Clock::now());
                *page_time = -1;
                if (locate && locate()) {
                    const auto b = Clock::now();
                    page();
                    *page_time = Micros(b, Clock::now());
                }
            };
            if (plain_first) s.Check([run_plain](const cb::test::WindowView&) { run_plain(); });
            s.Check(tick);
            action();
            s.Check([pick, mark, plain_first, run_plain, plain_time,
                     page_time](const cb::test::WindowView&) {
                const double ours = Micros(*mark, Clock::now());
                if (!plain_first) run_plain();
                Timing& t = pick();
                t.Add(ours, *plain_time);
                if (*page_time >= 0) t.page.push_back(*page_time);
            });
        };
        auto only = [](Timing& t) { return [&t]() -> Timing& { return t; }; };
        // Down at the page's last row (put there untimed by a click on it). The plain side
        // reads the row after the page's last one; where there is none it reads, downwards in
        // an order whose first column may hold no value, the first row without one, as a
        // plain program must to know the list ended there (the order puts those rows last
        // downwards; upwards they come first, so nothing follows the last row). The page
        // shown after a step that brings a row in is read whole as well (a second peer); a
        // step at the list's end leaves the page as it was.
        auto edge_step = [&, desc, found](bool plain_first) {
            s.ChooseRow("?LIST", page_rows);
            timed([&edge, &edge_end, found]() -> Timing& { return *found > 0 ? edge : edge_end; },
                  plain_first,
                  [&p, desc, found] {
                      *found = p.After(*desc, true);
                      if (*found == 0) p.Missing(*desc);
                  },
                  [&s] { s.Key("?LIST", cb::kDownKey); },
                  [&p, desc, found] { return *found > 0 && p.LocatePage(*desc); },
                  [&p, desc] { p.ShownPage(*desc); });
        };
        s.ChooseRow("?SORTLIST", o.choice);
        for (int r = 0; r < repeats; ++r) {
            const bool plain_first = r % 2 == 1;
            // The sort button: the order's first page, upwards and downwards by turns.
            const bool d = state;
            state = !state;
            timed(
                only(sort), plain_first,
                [&p, d, desc] {
                    p.First(d);
                    *desc = d;
                },
                [&] { s.Press("?SORTBUTTON"); });
            // A search at a voucher picked at random: the page there.
            const std::string v = SearchValue(o, rnd, vouchers);
            timed(
                only(search), plain_first, [&p, v, desc, number] { p.From(*desc, v, number); },
                [&s, v] { s.Set("?LOCATOR", v); });
            // Page Down from there, then Down at the page's last row, End and Home, and Down
            // at the last row of the first page (which brings a row in whenever the list holds
            // more than a page: with few vouchers of the list in a period the page after a
            // search and a Page Down is mostly the list's last).
            timed(
                only(pgdn), plain_first, [&p, desc] { p.After(*desc, false); },
                [&s] { s.Key("?LIST", cb::kPgDnKey); });
            edge_step(plain_first);
            timed(
                only(end), plain_first, [&p, desc] { p.First(!*desc); },
                [&s] { s.Key("?LIST", cb::kEndKey); });
            timed(
                only(home), plain_first, [&p, desc] { p.First(*desc); },
                [&s] { s.Key("?LIST", cb::kHomeKey); });
            edge_step(plain_first);
        }
        s.Press("?EXIT");
        if (!h.Run(procedure)) std::printf("  the window's script failed\n");
        db.ObserveStatements({});
        for (auto& [name, t] :
             std::vector<std::pair<const char*, Timing*>>{{"sort button", &sort},
                                                          {"search", &search},
                                                          {"Page Down", &pgdn},
                                                          {"Down at the edge", &edge},
                                                          {"Down at the list's end", &edge_end},
                                                          {"End", &end},
                                                          {"Home", &home}}) {
            if (t->ours.empty()) {
                std::printf("  %-12s %-26s no step\n", o.caption, name);
                continue;
            }
            const double a = Timing::Median(t->ours), b = Timing::Median(t->plain);
            std::printf("  %-12s %-26s window %9.1f us   plain %8.1f us   ratio %6.2f", o.caption,
                        name, a, b, a / b);
            if (t == &edge || t == &edge_end) std::printf("   (%zu steps)", t->ours.size());
            std::printf("\n");
            // Beside the one-row read, the plain read of the whole page shown after the step.
            if (!t->page.empty()) {
                const double c = Timing::Median(t->page);
                std::printf("  %-12s %-26s window %9.1f us   plain %8.1f us   ratio %6.2f\n",
                            o.caption, "Down at the edge, page", a, c, a / c);
            }
        }
        if (show_plans && direct) PrintPlans(direct, *texts);
    }
}

bool Run(int vouchers) {
    cb::testing::TempDatabase temp;
    cb::access::Logout();
    const cb::Date today = cb::Date::Today();
    const int period = (today.Year() - 2000) * 12 + today.Month();
    const bool sqlite = temp.db().engine() == cb::db::Engine::Sqlite;
    // The fill's slots: each kind a list under the bench fixes (two lists of one kind share
    // it), and the system types' vouchers for the system-generated list.
    std::vector<Slot> slots;
    std::string slot_names;
    for (const ListDef* l : lists) {
        if (std::any_of(slots.begin(), slots.end(),
                        [&](const Slot& k) { return k.doc_type == l->doc_type; }))
            continue;
        slots.push_back({l->doc_type});
        slot_names +=
            std::string(slot_names.empty() ? "" : ",") + (l->doc_type[0] ? l->doc_type : "system");
    }
    std::string server_conninfo;  // on the server: the schema the bench reads
    if (!sqlite) {
        server_conninfo = PrepareServer(temp, vouchers, period, slots, slot_names);
        if (server_conninfo.empty()) return false;
    }
    std::string mark;  // what the kept fill must say it holds
    if (!keep_file.empty() && sqlite) {
        sqlite3* fresh = nullptr;
        sqlite3_open_v2(temp.path().c_str(), &fresh, SQLITE_OPEN_READONLY, nullptr);
        mark = std::to_string(vouchers) + " vouchers of kinds " + slot_names + ", " +
               today.ToIso() + "\n" + SchemaText(fresh);
        sqlite3_close(fresh);
    }
    const std::string kept = mark.empty() ? std::string() : KeptMark(keep_file);
    if (kept == "?") {
        std::printf("%s is no database this bench kept: left alone\n", keep_file.c_str());
        return false;
    }
    const auto t0 = Clock::now();
    if (!sqlite) {
        // Filled above.
    } else if (!kept.empty() && kept == mark) {
        // The kept fill, over the fresh file (its connection closed first, opened again later).
        cb::db::CloseThreadConnection();
        if (!CopyDatabase(keep_file, temp.path())) return false;
        std::printf("copied the kept %d vouchers in %.1f s\n", vouchers,
                    Micros(t0, Clock::now()) / 1e6);
    } else {
        cb::db::Connection& db = temp.db();
        MakeCompany(db);
        if (!Fill(db, vouchers, period, slots)) return false;
        std::printf("filled %d vouchers in %.1f s\n", vouchers, Micros(t0, Clock::now()) / 1e6);
        if (!mark.empty()) {
            // Kept for the next run: the fill, then the mark of what it holds (an older kept
            // fill of the bench's is replaced).
            std::filesystem::remove(keep_file);
            cb::db::CloseThreadConnection();
            if (CopyDatabase(temp.path(), keep_file)) {
                sqlite3* k = nullptr;
                sqlite3_open_v2(keep_file.c_str(), &k, SQLITE_OPEN_READWRITE, nullptr);
                const std::string sql = std::string("CREATE TABLE ") + kKeptMark + "(mark TEXT)";
                sqlite3_exec(k, sql.c_str(), nullptr, nullptr, nullptr);
                sqlite3_stmt* s = nullptr;
                sqlite3_prepare_v2(
                    k, (std::string("INSERT INTO ") + kKeptMark + " VALUES (?)").c_str(), -1, &s,
                    nullptr);
                sqlite3_bind_text(s, 1, mark.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_step(s);
                sqlite3_finalize(s);
                sqlite3_close(k);
                std::printf("kept the fill in %s\n", keep_file.c_str());
            }
        }
    }
    cb::db::Connection& db = temp.db();
    cb::access::Login("CLERK", "clerk-pw");
    GLO.CURRENTPERIOD = period;
    GLO.SITEID1 = "";
    GLO.SITEID2 = "ZZZZZZZZZZ";
    GLO.ENTITY1 = "";
    GLO.ENTITY2 = "ZZZZZZZZZZ";
    GLO.CURRENTUSERGROUP = "";
    // The plain side: a connection of its own with the program's flags, or libpq on the server.
    sqlite3* direct = nullptr;
    PGconn* conn = nullptr;
    MakePlain make;
    if (db.engine() == cb::db::Engine::Postgres) {
        conn = PQconnectdb(server_conninfo.c_str());
        if (PQstatus(conn) != CONNECTION_OK) std::printf("libpq: %s\n", PQerrorMessage(conn));
        make = [conn] { return std::unique_ptr<PlainSide>(new PgPlain(conn)); };
        std::printf("on the server\n");
        // The plans the server uses for the window's statements, as it runs them (its
        // generic or custom plan, with the bound values), into the server's log.
        if (show_plans &&
            !db.ExecBatch("LOAD 'auto_explain'; SET auto_explain.log_min_duration = 0").ok())
            std::printf("no plans: auto_explain cannot be loaded\n");
    } else {
        sqlite3_open_v2(temp.path().c_str(), &direct, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                        nullptr);
        cb::db::RegisterSqliteFunctions(direct);
        make = [direct] { return std::unique_ptr<PlainSide>(new Plain(direct)); };
    }
    for (const ListDef* l : lists)
        RunList(*l, vouchers, static_cast<int>(slots.size()), make, period, db, direct);
    if (direct) sqlite3_close(direct);
    if (conn) PQfinish(conn);
    cb::access::Logout();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("keep=", 0) == 0) {
            keep_file = a.substr(5);
        } else if (a.rfind("lists=", 0) == 0) {
            const std::string names = "," + a.substr(6) + ",";
            for (const ListDef& l : kLists)
                if (names.find("," + std::string(l.window) + ",") != std::string::npos)
                    lists.push_back(&l);
            if (lists.empty()) {
                std::printf("lists= names none of the voucher lists\n");
                return 1;
            }
        } else {
            args.push_back(a);
        }
    }
    if (lists.empty())
        for (const ListDef& l : kLists) lists.push_back(&l);
    std::vector<int> sizes{10'000, 1'000'000};
    if (args.size() > 0) sizes = {std::atoi(args[0].c_str())};
    if (args.size() > 1) repeats = std::max(1, std::atoi(args[1].c_str()));
    open_only = args.size() > 2 && args[2] == "open";
    show_plans = args.size() > 2 && args[2] == "plans";
    if (!keep_file.empty() && sizes.size() > 1) {
        std::printf("keep= keeps one fill: give the voucher count\n");
        return 1;
    }
    for (int n : sizes)
        if (!Run(n)) return 1;
    return 0;
}
