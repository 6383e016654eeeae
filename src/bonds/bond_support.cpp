/*
 * Answers the bond windows' questions to the database and makes the small texts they share. There
 * are two routes: the carrier functions run finished SQL text through Read and take the single
 * value from a DUM slot, while Query binds its values and returns rows directly. On both routes
 * nullopt means that the question failed and its message was given, so callers must keep it apart
 * from zero, false or empty. Disbursed and Received ask nothing and judge the bond now in CAO,
 * which the caller must have loaded.
 */
#include "bonds/bond_support.h"

#include <cstdio>

#include "common/amount_picture.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/tables/ca_bonds.h"
#include "platform/bruma/tables/dummytotals.h"
#include "platform/db/bond_routines.h"
#include "platform/db/connection.h"
#include "platform/db/quote.h"
#include "platform/db/routines.h"
#include "platform/db/sqlite_amounts.h"
#include "platform/runtime/text.h"

namespace cb::bonds {

using bruma::SqlCarrierView;
using bruma::SqlReaction;

// Slots are counted as separators plus one, so "Access|Insert|Change" counts 3 and gets 29 more
// bars. An empty text counts as one slot, and a list that already has 32 or more is returned
// unchanged.
std::string RightsList(const std::string& named) {
    std::string list = named;
    int slots = 1;
    for (char c : named) slots += c == '|';
    for (; slots < 32; ++slots) list += '|';
    return list;
}

namespace {

// Runs the query and reads its row; false after the message. No row leaves the slots cleared.
bool Read(SqlCarrierView& view, const std::string& sql, SqlReaction reaction) {
    // Done on each read, so callers of the carrier functions need no set-up call of their own.
    db::RegisterBondRoutines();
    if (view.Run(sql, reaction) != 0) return false;
    // A nonzero Next without an error code is only the end of the rows and counts as success; the
    // caller then reads the cleared slot.
    if (view.Next(reaction) != 0 && view.ErrorCode() != 0) return false;
    return true;
}

}  // namespace

std::optional<std::int64_t> CarrierInt(const std::string& sql, SqlReaction reaction) {
    SqlCarrierView view(bruma::kSlotInt, 0, SqlReaction::Untitled);
    if (!Read(view, sql, reaction)) return std::nullopt;
    // The value is copied out of the shared DUM buffer here, before another carrier query can
    // replace it. A query without a row gives the cleared slot, not nullopt.
    return DUM.IntSlot;
}

std::optional<Decimal> CarrierAmount(const std::string& sql, SqlReaction reaction) {
    SqlCarrierView view(bruma::kSlotAmount, 0, SqlReaction::Untitled);
    if (!Read(view, sql, reaction)) return std::nullopt;
    return DUM.AmountSlot;
}

std::optional<std::string> CarrierText(const std::string& sql, SqlReaction reaction) {
    SqlCarrierView view(bruma::kSlotText, 0, SqlReaction::Untitled);
    if (!Read(view, sql, reaction)) return std::nullopt;
    return ClipCopy(DUM.TextSlot.str());
}

std::optional<bool> BondGroupHasBonds(const std::string& group) {
    const std::optional<std::int64_t> any = CarrierInt(
        "select count(*) from DBA.CABond where BondGroupID = " + db::SqlText(Clip(group)),
        SqlReaction::Untitled);
    if (!any) return std::nullopt;
    return *any > 0;
}

std::optional<Decimal> RemainingLimit(const std::string& group, Decimal limit,
                                      const std::string& leave_out) {
    std::string sql = "select DBA.CA_BondCLRemainMaster(" + db::SqlText(Clip(group)) + ", " +
                      db::SqlAmount(limit);
    // The leave-out bond is an optional third argument, so the closing parenthesis is added only
    // after it, in the next statement.
    if (!leave_out.empty()) sql += ", " + db::SqlText(Clip(leave_out));
    return CarrierAmount(sql + ")", SqlReaction::Untitled);
}

std::optional<Decimal> InGroupCurrency(const std::string& currency, const std::string& group_ccy,
                                       Decimal amount) {
    // Equal currencies return before the database is asked, so they need no stored rate.
    if (TextEquals(Clip(currency), Clip(group_ccy))) return amount;
    return CarrierAmount("select DBA.GETCONVCURR(" + db::SqlInt(GLO.CACURRENTXRPERIOD) + ", " +
                             db::SqlText(Clip(currency)) + ", " + db::SqlText(Clip(group_ccy)) +
                             ", " + db::SqlAmount(amount) + ")",
                         SqlReaction::Untitled);
}

namespace {

// One row of a query with bound values; nullopt after the driver's message.
std::optional<db::Rows> Query(const std::string& sql, const std::vector<db::SqlValue>& params) {
    db::Status status;
    db::Connection* db = db::ThreadConnection(&status);
    db::Rows rows;
    if (db != nullptr) status = db->Query(sql, params, rows, 1);
    // One status serves both steps: it holds the connection's failure when there is no connection,
    // otherwise the query's, so the message shown belongs to the step that failed.
    if (db == nullptr || !status.ok()) {
        bruma::React(SqlReaction::Untitled, status.message);
        return std::nullopt;
    }
    return rows;
}

// A NULL amount counts as zero, and so does a value that cannot be read as an amount.
Decimal AmountOf(const db::SqlValue& v) {
    if (std::holds_alternative<std::monostate>(v)) return Decimal();
    return db::AmountFromSql(v).amount.value_or(Decimal());
}

}  // namespace

std::optional<bool> AnyRow(const std::string& sql, const std::vector<db::SqlValue>& params) {
    const std::optional<db::Rows> rows = Query(sql, params);
    if (!rows) return std::nullopt;
    return !rows->rows.empty();
}

std::optional<StoredGroup> ReadStoredGroup(const std::string& group) {
    const std::optional<db::Rows> rows =
        Query("SELECT CurrencyID, CreditLimit FROM CABONDGROUP WHERE BondGroupID = ?1",
              {std::string(Clip(group))});
    if (!rows) return std::nullopt;
    // A group that is not stored gives an empty currency and a zero limit; nullopt is kept for a
    // failed query.
    StoredGroup g;
    if (!rows->rows.empty()) {
        g.currency = ClipCopy(db::ValueText(rows->rows[0][0]));
        g.credit_limit = AmountOf(rows->rows[0][1]);
    }
    return g;
}

std::optional<Decimal> StoredCollateralValue(const std::string& group, int number,
                                             const std::string& group_ccy) {
    const std::optional<db::Rows> rows = Query(
        "SELECT CurrencyID, Amount, coalesce(Ignored, 0) FROM CABONDCOLLATERAL WHERE "
        "BondGroupID = ?1 AND No_ = ?2",
        {std::string(Clip(group)), std::int64_t{number}});
    if (!rows) return std::nullopt;
    // Tested before the conversion, so an ignored collateral gives 0 even when its currency has no
    // rate.
    if (rows->rows.empty() || db::WholeNumber(rows->rows[0][2]).value_or(0) != 0) return Decimal();
    return InGroupCurrency(db::ValueText(rows->rows[0][0]), group_ccy, AmountOf(rows->rows[0][1]));
}

bool Disbursed() {
    // Either mark is enough: a nonzero CATRSys or a disbursement number.
    return CAO.CATRSys != 0 || !CAO.BankDisbNo.empty();
}
bool Received() {
    return Disbursed() && !CAO.BankReceiptNo.empty();
}

std::string HistoryStatusText(int status) {
    switch (status) {
        case 1:
            return "Printed";
        case 2:
            return "Issued & Paid";
        case 3:
            return "Cleared";
        case 4:
            return "Issued & Paid - Previous Transaction = void";
        case 5:
            return "Cleared - Previous Transaction = void";
        default:
            return std::to_string(status);
    }
}

std::string DayText(Date d) {
    if (d.IsNull()) return "";
    char text[16];
    std::snprintf(text, sizeof text, "%02d-%02d-%04d", d.Day(), d.Month(), d.Year());
    return text;
}

std::string UnsignedAmountPicture() {
    std::string picture = AmountPicture();
    // Only the first dash is removed; a picture without one is returned as it is.
    if (const auto dash = picture.find('-'); dash != std::string::npos) picture.erase(dash, 1);
    return picture;
}

std::string PaddedLogin() {
    std::string login = GLO.CURRENTLOGIN.str();
    // Works both ways: a login of 4 characters gets 8 blanks, and one longer than 12 is cut.
    login.resize(12, ' ');
    return login;
}

}  // namespace cb::bonds
