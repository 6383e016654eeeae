// The change stamp: a cheap test that nothing a kept read depends on can have changed since it
// was read, so that the rows every user action or opening asks again (the current period, the
// login's user row and rights, the settings, a voucher list's highlighted voucher) are sent for
// only when something did change.
//
// Connection::ChangeStamp() gives a number; a value read from a stamped table just after it
// may be used again for as long as the connection gives the same number. What makes it move:
// - any write this connection sends (and any rollback, which undoes some), at once;
// - a commit of another connection of this process that wrote, at once;
// - on SQLite a commit by any other connection, in any process: `PRAGMA data_version`, a
//   prepared statement that reads the file's shared header (no table);
// - on the server a write by anyone to a stamped table: each has a statement trigger that
//   notifies the channel every connection listens on (naming the table's schema), and the
//   connection reads what has arrived on its socket without a round trip. A commit by another
//   program reaches it when the server has passed the notification on (well under a millisecond on
//   one machine): an action in that gap still uses what it read before, its next action sees the
//   change.
// Inside a transaction every call gives a new number (nothing is kept there).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/db/connection.h"

namespace cb::db {

// The tables the stamp answers for on the server (on SQLite it answers for the whole file):
// the period, the users and their rights, the settings, and the voucher's header and approval
// rows (a voucher list's highlighted row is taken as stored while the stamp holds).
inline constexpr const char* kStampedTables[] = {"QYPERIOD", "SECUSERS", "SECRIGHTS",
                                                 "QYCONFIG", "CATRHDR",  "CATRHDRAPPROVAL"};

// The server's notification channel of the stamped tables' triggers.
inline constexpr const char* kStampChannel = "cb_change_stamp";

// The schema step: on the server the trigger function and, on each stamped table the
// database holds, its statement trigger; nothing on SQLite.
std::vector<std::string> ChangeStampStatements(Engine engine);

// What a server connection sends once before it keeps anything: it starts listening, and
// answers one row: true when every stamped table the database holds has its trigger (without
// them the connection never keeps a value: every call gives a new number), and the schemas
// those tables are in, separated by ServerStampWatch::kSeparator.
const std::string& ServerStampWatchSql();

// What a server connection keeps of that answer. A notice names the schema of the table
// written (the channel is the database's, shared by every schema in it): only those of the
// connection's own stamped tables count.
struct ServerStampWatch {
    static constexpr char kSeparator = '\x01';
    bool on = false;
    std::vector<std::string> schemas;
    // The answer's two values (nullptr: none, the watch is off).
    void Take(const char* triggered, const char* schema_list);
    bool Counts(std::string_view notice) const;
};

// Whether a statement text may change a table: anything but a SELECT may (the server's
// functions a SELECT can call only read).
bool StatementMayWrite(std::string_view sql);

}  // namespace cb::db
