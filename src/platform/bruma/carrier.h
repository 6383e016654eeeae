// The SQL carrier: the module's own SQL text (one-value queries, procedure calls, plain
// statements) goes to the database through the DUMMYTOTALS buffer DUM and views over it that
// project one or two of its six slots. Every statement clears the six slots first, so a
// query that returns no row, or fails with a reaction that goes on, reads as 0 / blank / no
// date. Text reaches the engine through the original dialect's translator; values are put
// into it only with the quoting helpers of platform/db/quote.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bruma/tables/dummytotals.h"
#include "platform/db/connection.h"

namespace cb::bruma {

// What the caller does when a statement fails with the driver's error 90.
enum class SqlReaction {
    FileError,  // a box titled "File Error" with the driver's message and the stop icon; goes on
    Untitled,   // an untitled box with the driver's message; goes on
    StopBox,    // the runtime's stop box with the driver's message
    NoCheck,    // nothing is shown; goes on with the cleared slots
};

// Shows the reaction to a driver message (nothing for NoCheck).
void React(SqlReaction reaction, const std::string& message);

// The slots of DUMMYTOTALS, in declared order (column numbers of DUM).
enum CarrierSlot : int {
    kSlotInt = 1,     // DUM.IntSlot: flags, counts, identifiers
    kSlotDate = 2,    // DUM.DateSlot: dates, the server date
    kSlotReal = 3,    // DUM.RealSlot: rates
    kSlotCode = 4,    // DUM.CodeSlot: short codes (20)
    kSlotText = 5,    // DUM.TextSlot: names, file names, the server time (254)
    kSlotAmount = 6,  // DUM.AmountSlot: amounts and sums
};

// Opens the calling thread's carrier (its connection); opening it again is harmless. Non-0
// (90) when the database cannot be reached, after the reaction.
int OpenCarrier(SqlReaction reaction = SqlReaction::StopBox);

// A view over the carrier projecting one or two slots. The result's columns are taken in
// order into the projected slots; several rows of one query are read one after the other.
class SqlCarrierView {
  public:
    explicit SqlCarrierView(int slot, int second_slot = 0,
                            SqlReaction open_reaction = SqlReaction::StopBox);

    // Query form: clears the six slots and runs the statement; 0, or 90 after the reaction.
    int Run(std::string_view sql, SqlReaction reaction);
    // Reads the next row of the last query into the projected slots: 0 = a row was read.
    // A failure of the statement not yet shown is shown now with this reaction.
    int Next(SqlReaction reaction = SqlReaction::NoCheck);

    int ErrorCode() const { return status_.code; }
    const std::string& FileError() const { return status_.message; }

  private:
    std::vector<int> slots_;
    SqlReaction open_reaction_;
    db::Status status_;
    bool error_shown_ = false;
    db::Rows rows_;
    std::size_t next_ = 0;
};

// Statement form: clears the six slots and runs the statement; nothing is read.
int CarrierStatement(std::string_view sql, SqlReaction reaction);
// The driver's result of the last statement form on this thread.
const db::Status& LastCarrierStatus();

// The server's date ("select current date") and time ("select dateformat(now(*),'hh:nn:ss')").
Date ServerDate(SqlReaction reaction = SqlReaction::Untitled);
Time ServerTime(SqlReaction reaction = SqlReaction::Untitled);

// One-value lookups of the global library: "select <expression>" through the carrier; 0,
// no date or "" when the query fails (after the untitled box) or gives no row. The
// expression is SQL text: any value in it must come from the quoting helpers.
std::int64_t QY_INTLOOKUP(std::string_view expression);
Date QY_DATELOOKUP(std::string_view expression);
std::string QY_STRINGLOOKUP(std::string_view expression);

}  // namespace cb::bruma
