// The hold of a thread's reads, begun by an opening or a user action, and its end at a wait
// for the user.
#include "platform/db/held_reads.h"

#include "platform/db/connection.h"
#include "platform/runtime/display.h"

namespace cb::db {
namespace {

thread_local const Connection* held = nullptr;  // named by the HeldReads that began the hold
thread_local bool action_held = false;          // a user action's work: the thread's connection
thread_local HeldReadTransaction* open_transaction = nullptr;

void EndTransaction() {
    if (HeldReadTransaction* t = open_transaction) {
        open_transaction = nullptr;
        t->EndHeldReads();
    }
}

// The runtime's hook before a wait for the user: the hold is over.
void LetGo() {
    held = nullptr;
    action_held = false;
    EndTransaction();
}

// The runtime's hook as it takes a user action. A hold already there (the action's work
// opened a window, whose accept loop takes the next action) goes on as it is.
void HoldAction() {
    action_held = true;
}

}  // namespace

HeldReads::HeldReads(const Connection* connection) {
    SetUserWaitHook(&LetGo);
    if (connection == nullptr || ReadsHeld(*connection)) return;
    EndTransaction();  // another connection's, held before
    held = connection;
    began_ = true;
}

HeldReads::~HeldReads() {
    if (began_) LetGo();
}

void HoldUserActionReads() {
    SetUserWaitHook(&LetGo);
    SetUserActionHook(&HoldAction);
}

bool ReadsHeld(const Connection& connection) {
    return held == &connection || (action_held && IsThreadConnection(connection));
}

void HeldReadsBegun(HeldReadTransaction& transaction) {
    // One held transaction per thread: one of another connection ends first.
    if (open_transaction != &transaction) EndTransaction();
    open_transaction = &transaction;
}

void HeldReadsEnded(HeldReadTransaction& transaction) {
    if (open_transaction == &transaction) open_transaction = nullptr;
}

}  // namespace cb::db
