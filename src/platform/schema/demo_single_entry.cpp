/*
 * Writes ten contra account lists from a small table, with the connection type of each entry
 * deciding how its receivable fields are filled. The seven customer lists differ in their ID and
 * description alone and share account 1202; the three free ones each have an account of their own.
 * Rows go through the writer, whose status tells of a failure.
 */
#include "platform/schema/demo_single_entry.h"

#include "platform/schema/all.h"

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace cb::db {

void AddSingleEntryListsDemo(demo::Writer& w, Date today, const std::string& creator) {
    struct ListDef {
        const char* id;
        const char* description;
        std::int32_t coaid;
        const char* code;
        std::int16_t conn;  // 2 customers, 0 free
    };
    // The ID tells the lists apart, so the seven customer lists need distinct ones even though
    // they book on the same account.
    const ListDef lists[] = {
        {"SE-AR1", "Customer checks (single entry 1)", 1202, "1202.01", 2},
        {"SE-AR2", "Customer checks (single entry 2)", 1202, "1202.01", 2},
        {"SE-AR3", "Customer checks (single entry 3)", 1202, "1202.01", 2},
        {"SE-AR4", "Customer checks (single entry 4)", 1202, "1202.01", 2},
        {"SE-AR5", "Customer checks (single entry 5)", 1202, "1202.01", 2},
        {"SE-AR6", "Customer checks (single entry 6)", 1202, "1202.01", 2},
        {"SE-AR7", "Customer checks (single entry 7)", 1202, "1202.01", 2},
        {"SE-CASH", "Cash received with checks", 1101, "1101.01", 0},
        {"SE-BANK", "Transfer received with checks", 1111, "1111.01", 0},
        {"SE-ROUND", "Rounding of check receipts", 1503, "6103.01", 0},
    };
    for (const ListDef& l : lists) {
        // Four fields hang on the connection type and must change together: SE-AR1 with type 2
        // gets PostAR_ 1, ARP, code 14 and FixedCOAID 1, while SE-CASH with type 0 gets 0, an
        // empty type, 0 and 0.
        w.Add(
            CACONTRAACCLIST_Record{.ListID = l.id,
                                   .COAID = l.coaid,
                                   .Description = l.description,
                                   .ConnType = l.conn,
                                   .PostAR_ = static_cast<std::int16_t>(l.conn == 2 ? 1 : 0),
                                   .AR_TypeID = l.conn == 2 ? "ARP" : "",
                                   .AR_TransCode = static_cast<std::int16_t>(l.conn == 2 ? 14 : 0),
                                   .FixedCOAID = static_cast<std::int16_t>(l.conn == 0 ? 0 : 1),
                                   .Code = l.code,
                                   .RegisterDate_DATE = today,
                                   .RegisterDate_TIME = Time::FromHms(8, 0, 0),
                                   .InsertLoginID = creator});
    }
}

}  // namespace cb::db
