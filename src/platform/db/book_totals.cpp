// The triggers that keep CABOOKTOTAL. Each write adds what it brings and takes away what it
// removes, so a row holds at every moment what the vouchers' lines add up to:
//
//   a line inserted, deleted or changed      its own amounts, under its voucher's key;
//   a header's type, period, entity, number, void or key changed, a header inserted or deleted
//                                           the voucher with all its lines (and its count);
//   a type's cash account or key changed, a type inserted or deleted
//                                           every voucher of the type, per entity and period.
//
// A voucher counts while it is numbered (no ":" temporary number), not void, with an entity,
// a period and a type that names a cash account; its lines count through it. A line whose
// voucher is gone counts nothing, so deleting a header removes its lines' share once, before
// the header goes (its dependent lines follow and find no voucher).
//
// The arithmetic is exact on both engines: the server adds numeric values; on SQLite the
// amounts are added, negated and compared by the connection's amount functions (sqlite_amounts.h),
// never in doubles, so a kept row equals the exact sum of its lines.
#include "platform/db/book_totals.h"

#include "platform/db/routines.h"
#include "platform/db/trigger_text.h"

namespace cb::db {

namespace {

// The engine's exact spelling of the few steps the totals need.
struct Arithmetic {
    bool pg = false;
    std::string Abs(const std::string& x) const {
        return (pg ? "abs(" : "cb_amount_abs(") + x + ")";
    }
    std::string Neg(const std::string& x) const {
        return pg ? "(-(" + x + "))" : "cb_amount_neg(" + x + ")";
    }
    std::string Add(const std::string& a, const std::string& b) const {
        return pg ? "(" + a + " + " + b + ")" : "cb_amount_add(" + a + ", " + b + ")";
    }
    std::string BelowZero(const std::string& x) const {
        return pg ? x + " < 0" : "cb_amount_cmp(" + x + ", 0) < 0";
    }
    std::string Signed(const std::string& x, bool negative) const { return negative ? Neg(x) : x; }

    // The posting's side rule for line r: the contra posting takes the line's side (flipped for
    // a negative line), the cash account the other one; a debit cash posting brings money in.
    std::string CashIn(const std::string& r) const {
        const std::string negative = "(" + BelowZero(r + ".Amount1") + " OR (" + r +
                                     ".Amount1 = 0 AND " + BelowZero(r + ".Amount") + "))";
        return "((" + r + ".DC <> 'D' AND NOT " + negative + ") OR (" + r + ".DC = 'D' AND " +
               negative + "))";
    }
    std::string LineDebit(const std::string& r) const {
        return "CASE WHEN " + CashIn(r) + " THEN " + Abs(r + ".AmountCA") + " ELSE 0 END";
    }
    std::string LineCredit(const std::string& r) const {
        return "CASE WHEN " + CashIn(r) + " THEN 0 ELSE " + Abs(r + ".AmountCA") + " END";
    }
    std::string LineNet(const std::string& r) const {
        return "CASE WHEN " + CashIn(r) + " THEN " + Abs(r + ".AmountCA") + " ELSE " +
               Neg(Abs(r + ".AmountCA")) + " END";
    }

    // What a write adds to an existing row.
    std::string Upsert() const {
        return " ON CONFLICT (COAID, EntityID, PeriodID) DO UPDATE SET"
               " Vouchers = CABOOKTOTAL.Vouchers + excluded.Vouchers, Debit = " +
               Add("CABOOKTOTAL.Debit", "excluded.Debit") +
               ", Credit = " + Add("CABOOKTOTAL.Credit", "excluded.Credit") +
               ", Net = " + Add("CABOOKTOTAL.Net", "excluded.Net");
    }
};

constexpr const char* kInsert =
    "INSERT INTO CABOOKTOTAL (COAID, EntityID, PeriodID, Vouchers, Debit, Credit, Net) ";

// Whether header h moves its type's cash account.
std::string Moving(const std::string& h) {
    return "coalesce(" + h + ".Void_, 0) = 0 AND " + h + ".TrNo <> '' AND substr(" + h +
           ".TrNo, 1, 1) <> ':' AND " + h + ".EntityID IS NOT NULL AND " + h +
           ".PeriodID IS NOT NULL";
}

// The sums of the lines of the voucher keyed by h's SiteID and CATRSys.
std::string VoucherSum(const std::string& part, const std::string& h) {
    return "coalesce((SELECT sum(" + part + ") FROM CATRDTL d WHERE d.SiteID = " + h +
           ".SiteID AND d.CATRSys = " + h + ".CATRSys), 0)";
}

// Line r (new or old) added (negative false) or taken away.
std::string LineShare(const Arithmetic& a, const std::string& r, bool negative) {
    return std::string(kInsert) + "SELECT t.COAID, h.EntityID, h.PeriodID, 0, " +
           a.Signed(a.LineDebit(r), negative) + ", " + a.Signed(a.LineCredit(r), negative) + ", " +
           a.Signed(a.LineNet(r), negative) +
           " FROM CATRHDR h JOIN CATRTYPE t ON t.TrType = h.TrType WHERE h.SiteID = " + r +
           ".SiteID AND h.CATRSys = " + r + ".CATRSys AND t.COAID IS NOT NULL AND " + Moving("h") +
           a.Upsert();
}

// Header r (new or old) with all its lines added or taken away.
std::string VoucherShare(const Arithmetic& a, const std::string& r, bool negative) {
    return std::string(kInsert) + "SELECT t.COAID, " + r + ".EntityID, " + r + ".PeriodID, " +
           (negative ? "-1, " : "1, ") + a.Signed(VoucherSum(a.LineDebit("d"), r), negative) +
           ", " + a.Signed(VoucherSum(a.LineCredit("d"), r), negative) + ", " +
           a.Signed(VoucherSum(a.LineNet("d"), r), negative) +
           " FROM CATRTYPE t WHERE t.TrType = " + r + ".TrType AND t.COAID IS NOT NULL AND " +
           Moving(r) + a.Upsert();
}

// Every voucher of type r (new or old) added to or taken from r's cash account.
std::string TypeShare(const Arithmetic& a, const std::string& r, bool negative) {
    auto total = [&](const std::string& part) {
        return a.Signed("coalesce(sum(" + VoucherSum(part, "h") + "), 0)", negative);
    };
    return std::string(kInsert) + "SELECT " + r + ".COAID, h.EntityID, h.PeriodID, " +
           (negative ? "-count(*), " : "count(*), ") + total(a.LineDebit("d")) + ", " +
           total(a.LineCredit("d")) + ", " + total(a.LineNet("d")) +
           " FROM CATRHDR h WHERE h.TrType = " + r + ".TrType AND " + r +
           ".COAID IS NOT NULL AND " + Moving("h") + " GROUP BY h.EntityID, h.PeriodID" +
           a.Upsert();
}

// The columns whose change moves a share.
constexpr const char* kLineColumns = "SiteID, CATRSys, DC, Amount, AmountCA, Amount1";
constexpr const char* kHeaderColumns = "SiteID, CATRSys, TrType, PeriodID, EntityID, Void_, TrNo";
constexpr const char* kTypeColumns = "TrType, COAID";

std::vector<std::string> SqliteStatements() {
    const Arithmetic a{false};
    auto trigger = [](const std::string& name, const std::string& event, const std::string& when,
                      const std::string& body) {
        // The connection replaces a trigger of that name when its text differs, else keeps it.
        return "CREATE TRIGGER IF NOT EXISTS " + name + " " + event + " FOR EACH ROW" +
               (when.empty() ? "" : " WHEN " + when) + " BEGIN " + body + "; END";
    };
    return {
        trigger("CATRDTL_BOOK_ADDED", "AFTER INSERT ON CATRDTL", "", LineShare(a, "new", false)),
        trigger("CATRDTL_BOOK_REMOVED", "AFTER DELETE ON CATRDTL", "", LineShare(a, "old", true)),
        trigger("CATRDTL_BOOK_CHANGED",
                std::string("AFTER UPDATE OF ") + kLineColumns + " ON CATRDTL",
                ChangedColumns(kLineColumns, "IS NOT"),
                LineShare(a, "old", true) + "; " + LineShare(a, "new", false)),
        trigger("CATRHDR_BOOK_ADDED", "AFTER INSERT ON CATRHDR", "", VoucherShare(a, "new", false)),
        // Before the delete: its lines are still there (the header's own trigger removes them).
        trigger("CATRHDR_BOOK_REMOVED", "BEFORE DELETE ON CATRHDR", "",
                VoucherShare(a, "old", true)),
        trigger("CATRHDR_BOOK_CHANGED",
                std::string("AFTER UPDATE OF ") + kHeaderColumns + " ON CATRHDR",
                ChangedColumns(kHeaderColumns, "IS NOT"),
                VoucherShare(a, "old", true) + "; " + VoucherShare(a, "new", false)),
        trigger("CATRTYPE_BOOK_ADDED", "AFTER INSERT ON CATRTYPE", "", TypeShare(a, "new", false)),
        trigger("CATRTYPE_BOOK_REMOVED", "AFTER DELETE ON CATRTYPE", "", TypeShare(a, "old", true)),
        trigger("CATRTYPE_BOOK_CHANGED",
                std::string("AFTER UPDATE OF ") + kTypeColumns + " ON CATRTYPE",
                ChangedColumns(kTypeColumns, "IS NOT"),
                TypeShare(a, "old", true) + "; " + TypeShare(a, "new", false)),
    };
}

std::vector<std::string> ServerStatements() {
    const Arithmetic a{true};
    // PL/pgSQL reads new and old as NEW and OLD; a delete has no NEW, an insert no OLD.
    auto both = [](const char* columns, const std::string& old_share,
                   const std::string& new_share) {
        return "IF TG_OP = 'DELETE' THEN " + old_share + "; ELSIF TG_OP = 'INSERT' THEN " +
               new_share + "; ELSIF " + ChangedColumns(columns, "IS DISTINCT FROM") + " THEN " +
               old_share + "; " + new_share + "; END IF;";
    };
    return {
        ServerRowTrigger(
            "catrdtl_book_totals",
            std::string("AFTER INSERT OR DELETE OR UPDATE OF ") + kLineColumns, "CATRDTL",
            (both(kLineColumns, LineShare(a, "old", true), LineShare(a, "new", false))), "NULL"),
        ServerRowTrigger(
            "catrhdr_book_totals", std::string("AFTER INSERT OR UPDATE OF ") + kHeaderColumns,
            "CATRHDR",
            (both(kHeaderColumns, VoucherShare(a, "old", true), VoucherShare(a, "new", false))),
            "NULL"),
        // Before the delete: its lines are still there (the header's own trigger removes them).
        ServerRowTrigger("catrhdr_book_removed", "BEFORE DELETE", "CATRHDR",
                         VoucherShare(a, "old", true) + ";", "OLD"),
        ServerRowTrigger(
            "catrtype_book_totals",
            std::string("AFTER INSERT OR DELETE OR UPDATE OF ") + kTypeColumns, "CATRTYPE",
            (both(kTypeColumns, TypeShare(a, "old", true), TypeShare(a, "new", false))), "NULL"),
    };
}

// --- The book's movement key (CABOOKMOVE) -------------------------------------------------
//
// One row per voucher the book detail lists: numbered (no ":" temporary number), not void, of a
// type that names a cash account; with the type's account and the voucher's period and date. A
// header written moves its own row; a type written moves the rows of all its headers. The
// detail's view then asks nothing more of the header, so the engine knows from the key alone
// how many rows an account's period holds and reads them in the key's order.

constexpr const char* kMoveInsert =
    "INSERT INTO CABOOKMOVE (SiteID, Sys, COAID, PeriodID, TrDate) ";
constexpr const char* kMoveHeaderColumns = "SiteID, CATRSys, TrType, PeriodID, TrDate, Void_, TrNo";

// Whether header h is listed by the book's detail (its type aside).
std::string Listed(const std::string& h) {
    return "coalesce(" + h + ".Void_, 0) = 0 AND " + h + ".TrNo <> '' AND substr(" + h +
           ".TrNo, 1, 1) <> ':'";
}

// Header r (new or old): its row taken away, or made from its type.
std::string MoveOfHeaderRemoved(const std::string& r) {
    return "DELETE FROM CABOOKMOVE WHERE SiteID = " + r + ".SiteID AND Sys = " + r + ".CATRSys";
}
std::string MoveOfHeaderAdded(const std::string& r) {
    return std::string(kMoveInsert) + "SELECT " + r + ".SiteID, " + r + ".CATRSys, t.COAID, " + r +
           ".PeriodID, " + r + ".TrDate FROM CATRTYPE t WHERE t.TrType = " + r +
           ".TrType AND t.COAID IS NOT NULL AND " + Listed(r);
}
// Type r (new or old): the rows of all its headers taken away, or made on its account.
std::string MovesOfTypeRemoved(const std::string& r) {
    return "DELETE FROM CABOOKMOVE WHERE (SiteID, Sys) IN (SELECT h.SiteID, h.CATRSys FROM"
           " CATRHDR h WHERE h.TrType = " +
           r + ".TrType)";
}
std::string MovesOfTypeAdded(const std::string& r) {
    return std::string(kMoveInsert) + "SELECT h.SiteID, h.CATRSys, " + r +
           ".COAID, h.PeriodID, h.TrDate FROM CATRHDR h WHERE h.TrType = " + r + ".TrType AND " +
           r + ".COAID IS NOT NULL AND " + Listed("h");
}

std::vector<std::string> SqliteMoveStatements() {
    auto trigger = [](const std::string& name, const std::string& event, const std::string& when,
                      const std::string& body) {
        return "CREATE TRIGGER IF NOT EXISTS " + name + " " + event + " FOR EACH ROW" +
               (when.empty() ? "" : " WHEN " + when) + " BEGIN " + body + "; END";
    };
    // A type given anew first takes away rows its headers may still hold, so a row is never
    // there twice whatever wrote the tables before.
    const std::string type_added = MovesOfTypeRemoved("new") + "; " + MovesOfTypeAdded("new");
    return {
        trigger("CATRHDR_MOVE_ADDED", "AFTER INSERT ON CATRHDR", "",
                MoveOfHeaderRemoved("new") + "; " + MoveOfHeaderAdded("new")),
        trigger("CATRHDR_MOVE_REMOVED", "AFTER DELETE ON CATRHDR", "", MoveOfHeaderRemoved("old")),
        trigger("CATRHDR_MOVE_CHANGED",
                std::string("AFTER UPDATE OF ") + kMoveHeaderColumns + " ON CATRHDR",
                ChangedColumns(kMoveHeaderColumns, "IS NOT"),
                MoveOfHeaderRemoved("old") + "; " + MoveOfHeaderRemoved("new") + "; " +
                    MoveOfHeaderAdded("new")),
        trigger("CATRTYPE_MOVE_ADDED", "AFTER INSERT ON CATRTYPE", "", type_added),
        trigger("CATRTYPE_MOVE_REMOVED", "AFTER DELETE ON CATRTYPE", "", MovesOfTypeRemoved("old")),
        trigger("CATRTYPE_MOVE_CHANGED",
                std::string("AFTER UPDATE OF ") + kTypeColumns + " ON CATRTYPE",
                ChangedColumns(kTypeColumns, "IS NOT"),
                MovesOfTypeRemoved("old") + "; " + type_added),
    };
}

std::vector<std::string> ServerMoveStatements() {
    auto both = [](const char* columns, const std::string& old_part, const std::string& new_part) {
        return "IF TG_OP = 'DELETE' THEN " + old_part + "; ELSIF TG_OP = 'INSERT' THEN " +
               new_part + "; ELSIF " + ChangedColumns(columns, "IS DISTINCT FROM") + " THEN " +
               old_part + "; " + new_part + "; END IF;";
    };
    const std::string header_added = MoveOfHeaderRemoved("NEW") + "; " + MoveOfHeaderAdded("NEW");
    const std::string type_added = MovesOfTypeRemoved("NEW") + "; " + MovesOfTypeAdded("NEW");
    return {
        ServerRowTrigger("catrhdr_book_moves",
                         std::string("AFTER INSERT OR DELETE OR UPDATE OF ") + kMoveHeaderColumns,
                         "CATRHDR",
                         both(kMoveHeaderColumns, MoveOfHeaderRemoved("OLD"), header_added)),
        ServerRowTrigger("catrtype_book_moves",
                         std::string("AFTER INSERT OR DELETE OR UPDATE OF ") + kTypeColumns,
                         "CATRTYPE", both(kTypeColumns, MovesOfTypeRemoved("OLD"), type_added)),
    };
}

}  // namespace

Status RefillBookTotals(Connection& db) {
    const Arithmetic a{db.engine() == Engine::Postgres};
    auto total = [&](const std::string& part) {
        return "coalesce(sum(" + VoucherSum(part, "h") + "), 0)";
    };
    if (Status s = db.ExecBatch("DELETE FROM CABOOKTOTAL"); !s.ok()) return s;
    return db.ExecBatch(
        std::string(kInsert) + "SELECT t.COAID, h.EntityID, h.PeriodID, count(*), " +
        total(a.LineDebit("d")) + ", " + total(a.LineCredit("d")) + ", " + total(a.LineNet("d")) +
        " FROM CATRHDR h JOIN CATRTYPE t ON t.TrType = h.TrType"
        " WHERE t.COAID IS NOT NULL AND " +
        Moving("h") + " GROUP BY t.COAID, h.EntityID, h.PeriodID");
}

Status KeepBookTotals(Connection& db) {
    const bool pg = db.engine() == Engine::Postgres;
    Rows rows;
    const char* kept =
        pg ? "SELECT count(*) FROM pg_trigger g WHERE g.tgname = 'catrdtl_book_totals'"
             " AND g.tgrelid = to_regclass('catrdtl')"
           : "SELECT count(*) FROM sqlite_master WHERE type = 'trigger'"
             " AND name = 'CATRDTL_BOOK_ADDED'";
    if (Status s = db.Query(kept, {}, rows); !s.ok()) return s;
    const bool were_kept =
        !rows.rows.empty() && !rows.rows[0].empty() && rows.rows[0][0] != SqlValue{std::int64_t{0}};
    for (const std::string& sql : pg ? ServerStatements() : SqliteStatements()) {
        if (Status s = db.ExecBatch(sql); !s.ok()) return s;
    }
    if (were_kept) return Status::Ok();
    return RefillBookTotals(db);
}

}  // namespace cb::db

namespace cb::db {

Status RefillBookMovements(Connection& db) {
    if (Status s = db.ExecBatch("DELETE FROM CABOOKMOVE"); !s.ok()) return s;
    return db.ExecBatch(std::string(kMoveInsert) +
                        "SELECT h.SiteID, h.CATRSys, t.COAID, h.PeriodID, h.TrDate FROM CATRHDR h"
                        " JOIN CATRTYPE t ON t.TrType = h.TrType WHERE t.COAID IS NOT NULL AND " +
                        Listed("h"));
}

Status KeepBookMovements(Connection& db) {
    const bool pg = db.engine() == Engine::Postgres;
    Rows rows;
    const char* kept =
        pg ? "SELECT count(*) FROM pg_trigger g WHERE g.tgname = 'catrhdr_book_moves'"
             " AND g.tgrelid = to_regclass('catrhdr')"
           : "SELECT count(*) FROM sqlite_master WHERE type = 'trigger'"
             " AND name = 'CATRHDR_MOVE_ADDED'";
    if (Status s = db.Query(kept, {}, rows); !s.ok()) return s;
    const bool were_kept =
        !rows.rows.empty() && !rows.rows[0].empty() && rows.rows[0][0] != SqlValue{std::int64_t{0}};
    for (const std::string& sql : pg ? ServerMoveStatements() : SqliteMoveStatements()) {
        if (Status s = db.ExecBatch(sql); !s.ok()) return s;
    }
    if (were_kept) return Status::Ok();
    return RefillBookMovements(db);
}

}  // namespace cb::db
