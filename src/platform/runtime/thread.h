// Threads of the program. Each thread has its own window stack, record buffers and request
// globals (thread_local data of the layers that own them); the process context is shared. A
// procedure started on a new thread runs its windows there while the starting thread goes on.
#pragma once

#include <functional>

namespace cb {

// The calling thread's number: the first thread that asks is 1, each later one the next.
int ThreadNumber();

// Runs `procedure` on a new thread and returns that thread's number at once.
int StartThread(std::function<void()> procedure);

// Waits until every thread started so far has ended. An exception that ended one of them (a
// test script that was used up) is rethrown here, the first one only.
void WaitForThreads();

// Threads started and not yet ended.
int RunningThreads();

}  // namespace cb
