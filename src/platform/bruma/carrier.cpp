// The carrier's query and statement forms over helper routines of platform/db.
#include "platform/bruma/carrier.h"

#include <mutex>

#include "platform/db/routines.h"
#include "platform/db/sqlite_amounts.h"
#include "platform/runtime/message.h"

namespace cb::bruma {
namespace {

thread_local db::Status last_statement_status;

// A stop box that ends the program must not leave a routine's writes half done: the
// thread that shows it rolls back whatever it has begun.
void RegisterRollbackOnExit() {
    static std::once_flag once;
    std::call_once(once, [] {
        AddBeforeExitAction([] {
            db::Connection* db = db::ThreadConnection();
            while (db != nullptr && db->TransactionDepth() > 0) {
                if (!db->Rollback().ok()) break;
            }
        });
    });
}

db::Connection* CarrierConnection(SqlReaction reaction, db::Status& status) {
    RegisterRollbackOnExit();
    db::Connection* db = db::ThreadConnection(&status);
    if (db == nullptr) {
        if (status.ok()) status = db::Status::Error("the database is not configured");
        React(reaction, status.message);
    }
    return db;
}

// Runs a query of one value into `slot` of DUM; with no row the slot keeps the cleared value.
void ReadSlot(int slot, std::string_view sql, SqlReaction reaction) {
    SqlCarrierView view(slot);
    if (view.Run(sql, reaction) == 0) view.Next();
}

}  // namespace

void React(SqlReaction reaction, const std::string& message) {
    switch (reaction) {
        case SqlReaction::FileError:
            Message(message, "File Error", Icon::Stop, kButtonOk, kButtonOk);
            break;
        case SqlReaction::Untitled:
            Message(message, "", Icon::None, kButtonOk, kButtonOk);
            break;
        case SqlReaction::StopBox:
            StopBox(message);
            break;
        case SqlReaction::NoCheck:
            break;
    }
}

int OpenCarrier(SqlReaction reaction) {
    db::Status status;
    return CarrierConnection(reaction, status) == nullptr ? db::kDriverError : 0;
}

SqlCarrierView::SqlCarrierView(int slot, int second_slot, SqlReaction open_reaction)
    : open_reaction_(open_reaction) {
    slots_.push_back(slot);
    if (second_slot != 0) slots_.push_back(second_slot);
}

int SqlCarrierView::Run(std::string_view sql, SqlReaction reaction) {
    DUM.Clear();
    rows_ = db::Rows{};
    next_ = 0;
    error_shown_ = false;
    db::Connection* db = CarrierConnection(open_reaction_, status_);
    if (db == nullptr) {
        error_shown_ = true;  // the open's reaction has been shown
        return status_.code;
    }
    status_ = db::RunOriginalSql(*db, sql, &rows_);
    if (!status_.ok()) {
        rows_ = db::Rows{};
        React(reaction, status_.message);
        error_shown_ = reaction != SqlReaction::NoCheck;
    }
    return status_.code;
}

int SqlCarrierView::Next(SqlReaction reaction) {
    if (!status_.ok()) {
        if (!error_shown_) {
            React(reaction, status_.message);
            error_shown_ = reaction != SqlReaction::NoCheck;
        }
        return status_.code;
    }
    if (next_ >= rows_.rows.size()) return 33;  // no (more) rows: the slots stay as they are
    const std::vector<db::SqlValue>& row = rows_.rows[next_++];
    const TableDecl& decl = DUMMYTOTALS.decl();
    for (std::size_t i = 0; i < slots_.size() && i < row.size(); ++i) {
        const ColumnDecl& slot = decl.column(slots_[i]);
        if (slot.from_sql(&DUM, row[i])) continue;
        // A value the slot cannot hold as it is (an amount a double altered) is an error of
        // the query, never a 0 taken for the answer.
        const std::string what =
            slot.type == ColumnType::Decimal
                ? db::AmountFromSql(row[i]).error
                : "the value " + detail::SqlValueText(row[i]) + " does not fit " + slot.name;
        React(reaction, what);
        return db::kDriverError;
    }
    return 0;
}

int CarrierStatement(std::string_view sql, SqlReaction reaction) {
    DUM.Clear();
    db::Connection* db = CarrierConnection(SqlReaction::StopBox, last_statement_status);
    if (db == nullptr) return last_statement_status.code;
    last_statement_status = db::RunOriginalSql(*db, sql, nullptr);
    if (!last_statement_status.ok()) React(reaction, last_statement_status.message);
    return last_statement_status.code;
}

const db::Status& LastCarrierStatus() {
    return last_statement_status;
}

Date ServerDate(SqlReaction reaction) {
    ReadSlot(kSlotDate, "select current date", reaction);
    return DUM.DateSlot;
}

Time ServerTime(SqlReaction reaction) {
    ReadSlot(kSlotText, "select dateformat(now(*),'hh:nn:ss')", reaction);
    return Time::TryParse(DUM.TextSlot.str()).value_or(Time{});
}

std::int64_t QY_INTLOOKUP(std::string_view expression) {
    ReadSlot(kSlotInt, "select " + std::string(expression), SqlReaction::Untitled);
    return DUM.IntSlot;
}

Date QY_DATELOOKUP(std::string_view expression) {
    ReadSlot(kSlotDate, "select " + std::string(expression), SqlReaction::Untitled);
    return DUM.DateSlot;
}

std::string QY_STRINGLOOKUP(std::string_view expression) {
    ReadSlot(kSlotText, "select " + std::string(expression), SqlReaction::Untitled);
    return DUM.TextSlot.str();
}

}  // namespace cb::bruma
