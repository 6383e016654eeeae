// The reads of a window's opening in one read transaction. Opening a list reads a dozen small
// things outside any transaction (the login's rights, settings, the period, the first page),
// and on SQLite each statement outside a transaction takes and drops the file's shared lock on
// its own; held, they take it once and see one state of the database.
//
// While a HeldReads is alive on a thread (and until that thread's program first waits for a
// person, whichever ends first), a read outside a transaction on the connection it names (the
// thread's connection, for a window's opening) begins a read transaction of the engine, and
// the reads after it join it; other connections of the thread read as before. The hold never
// holds a write: a statement that may write, a batch or a transaction of the connection ends
// the read transaction first (the writers' lock is only ever taken by a transaction that is
// to write, as without the hold), and the reads after it begin a new one. Before the runtime
// waits for the user (the next action, a box) the read transaction ends, and the hold with
// it: nothing is held while a person takes their time. An engine without the cost (the
// server, whose statements outside a transaction take no lock of the program's) holds nothing.
#pragma once

namespace cb::db {

class Connection;

class HeldReads {
  public:
    explicit HeldReads(const Connection* connection);  // nullptr: nothing is held
    ~HeldReads();                                      // ends the read transaction and the hold
    HeldReads(const HeldReads&) = delete;
    HeldReads& operator=(const HeldReads&) = delete;
};

// For the engines: whether a read outside a transaction on the connection is to join (or
// begin) a held read transaction now.
bool ReadsHeld(const Connection& connection);

// What an engine registers for its held read transaction, so that the end of the hold and a
// wait for the user end it; it tells again once the transaction has ended by other means.
class HeldReadTransaction {
  public:
    virtual void EndHeldReads() = 0;

  protected:
    ~HeldReadTransaction() = default;
};
void HeldReadsBegun(HeldReadTransaction& transaction);
void HeldReadsEnded(HeldReadTransaction& transaction);

}  // namespace cb::db
