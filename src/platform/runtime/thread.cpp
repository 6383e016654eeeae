// Started threads are kept until someone waits for them, so that an exception on one of
// them is not lost and the program never ends under a running window.
#include "platform/runtime/thread.h"

#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace cb {
namespace {

std::atomic<int> next_number{1};
thread_local int this_number = 0;

struct Started {
    std::mutex mutex;
    std::vector<std::thread> threads;
    std::exception_ptr first_failure;
    std::atomic<int> running{0};
};

Started& Registry() {
    static Started started;
    return started;
}

}  // namespace

int ThreadNumber() {
    if (this_number == 0) this_number = next_number++;
    return this_number;
}

int StartThread(std::function<void()> procedure) {
    const int number = next_number++;
    Started& r = Registry();
    ++r.running;
    std::lock_guard lock(r.mutex);
    r.threads.emplace_back([number, procedure = std::move(procedure)] {
        this_number = number;
        try {
            procedure();
        } catch (...) {
            std::lock_guard failure_lock(Registry().mutex);
            if (!Registry().first_failure) Registry().first_failure = std::current_exception();
        }
        --Registry().running;
    });
    return number;
}

void WaitForThreads() {
    Started& r = Registry();
    for (;;) {
        std::vector<std::thread> threads;
        {
            std::lock_guard lock(r.mutex);
            threads.swap(r.threads);
        }
        if (threads.empty()) break;
        for (std::thread& t : threads) t.join();  // a thread may start more while we wait
    }
    std::exception_ptr failure;
    {
        std::lock_guard lock(r.mutex);
        std::swap(failure, r.first_failure);
    }
    if (failure) std::rethrow_exception(failure);
}

int RunningThreads() {
    return Registry().running;
}

}  // namespace cb
