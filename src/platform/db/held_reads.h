// The reads of a window's opening, and of each user action's work, in one read transaction.
// Opening a list reads a dozen small things outside any transaction (the login's rights,
// settings, the period, the first page), a step of a list two or three (the change stamp's
// question, the rows), and on SQLite each statement outside a transaction takes and drops the
// file's shared lock on its own; held, they take it once and see one state of the database.
//
// While a HeldReads is alive on a thread, and from the moment the runtime takes a user action
// (a key, a click, a press, a close), until that thread's program next waits for a person (the
// next action, a box) or the HeldReads that began the hold ends, a read outside a transaction
// on the connection held (the one a HeldReads names; for a user action the thread's
// connection) begins a read transaction of the engine, and the reads after it join it; other
// connections of the thread read as before. The hold never holds a write: a statement that
// may write, a batch or a transaction of the connection ends the read transaction first (the
// writers' lock is only ever taken by a transaction that is to write, as without the hold),
// and the reads after it begin a new one. Before the runtime waits for the user the read
// transaction ends, and the hold with it: nothing is held while a person takes their time.
// An engine without the cost (the server, whose statements outside a transaction take no lock
// of the program's) holds nothing, nor does SQLite on a file without its write-ahead log
// (there a held read would keep every writer waiting).
#pragma once

namespace cb::db {

class Connection;

class HeldReads {
  public:
    // nullptr: nothing is held. Inside a hold of the same connection (a window opened by a
    // user action) it adds nothing, and its end leaves that hold to the next wait.
    explicit HeldReads(const Connection* connection);
    ~HeldReads();  // ends the read transaction and the hold, if it began the hold
    HeldReads(const HeldReads&) = delete;
    HeldReads& operator=(const HeldReads&) = delete;

  private:
    bool began_ = false;
};

// Holds the reads of the thread's connection through each user action's work from now on
// (the thread connection's opening calls it; idempotent).
void HoldUserActionReads();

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
