// The hold of a thread's reads and the end of it at a wait for the user.
#include "platform/db/held_reads.h"

#include "platform/runtime/display.h"

namespace cb::db {
namespace {

thread_local const Connection* held = nullptr;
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
    EndTransaction();
}

}  // namespace

HeldReads::HeldReads(const Connection* connection) {
    SetUserWaitHook(&LetGo);
    held = connection;
}

HeldReads::~HeldReads() {
    LetGo();
}

bool ReadsHeld(const Connection& connection) {
    return held == &connection;
}

void HeldReadsBegun(HeldReadTransaction& transaction) {
    open_transaction = &transaction;
}

void HeldReadsEnded(HeldReadTransaction& transaction) {
    if (open_transaction == &transaction) open_transaction = nullptr;
}

}  // namespace cb::db
