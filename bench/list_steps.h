// What the list benches share: the median time of a step, and the first steps of a list (open,
// ten pages down, a search entry, the reverse order) each beside the same work done with plain
// statements. A bench's List opens the kit's list; its Plain reads with the statements
// the kit would send (first, first_desc, After, From).
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/event.h"
#include "platform/runtime/keycodes.h"

namespace cb::bench {

struct Step {
    const char* name;
    double ours;    // µs, the list kit
    double direct;  // µs, the plain statements
};

inline double MedianMicros(const std::function<void()>& step, int repeats) {
    std::vector<double> t;
    for (int i = 0; i < repeats; ++i) {
        const auto start = std::chrono::steady_clock::now();
        step();
        t.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

// A step of the list kit and the plain statements doing the same work, run by turns (one of
// each per repeat), so that both see the machine as it is at the moment: on a shared machine
// its speed drifts within a second, which timing one side after the other takes for a ratio.
inline Step PairedStep(const char* name, const std::function<void()>& ours,
                       const std::function<void()>& direct, int repeats) {
    std::vector<double> a, b;
    for (int i = 0; i < repeats; ++i) {
        auto start = std::chrono::steady_clock::now();
        ours();
        a.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count());
        start = std::chrono::steady_clock::now();
        direct();
        b.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return {name, a[a.size() / 2], b[b.size() / 2]};
}

// Pages spread over the table: before each timed step each side is put, untimed, on a place
// picked at random (`place(i)` for the list, `place_direct(i)` for the plain statements), so
// the step reads pages that are not the same warm ones every time. Each side has places of its
// own: on the same place the side timed second would read the pages the first one has just
// brought into the engine's cache (on the server, whose cache both sides share, a page read
// second cost about half).
inline Step SpreadStep(const char* name, const std::function<void(int)>& place,
                       const std::function<void()>& ours,
                       const std::function<void(int)>& place_direct,
                       const std::function<void()>& direct, int repeats, int places) {
    std::vector<double> a, b;
    unsigned seed = 17;
    for (int i = 0; i < repeats; ++i) {
        auto pick = [&] {
            seed = seed * 1103515245u + 12345u;
            return static_cast<int>((seed >> 8) % static_cast<unsigned>(places));
        };
        const int at = pick(), at_direct = pick();
        place(at);
        auto start = std::chrono::steady_clock::now();
        ours();
        a.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count());
        place_direct(at_direct);
        start = std::chrono::steady_clock::now();
        direct();
        b.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return {name, a[a.size() / 2], b[b.size() / 2]};
}

// The opening of a list: a fresh list object opened, beside the first page read plainly. Timed
// while no other list of the bench is open.
template <class List, class Plain>
void OpenStep(Plain& plain, int repeats, std::vector<Step>& steps) {
    steps.push_back(PairedStep(
        "open, first page",
        [] {
            List l;
            l.Open();
        },
        [&] { plain.Read(plain.first); }, repeats));
}

// Ten pages down, a search entry and the reverse order on `list` (opened); `middle` is a value
// between two rows of the sort column. Answers whether the list and `plain` were left in the
// descending order.
template <class List, class Plain>
bool PageSearchReverseSteps(List& list, Plain& plain, const std::string& middle,
                            const char* sort_field, int repeats, std::vector<Step>& steps) {
    steps.push_back(PairedStep(
        "page down x10",
        [&] {
            list.list.Navigate(cb::kHomeKey);
            for (int i = 0; i < 10; ++i) list.list.Navigate(cb::kPgDnKey);
        },
        [&] {
            plain.Read(plain.first);
            for (int i = 0; i < 10; ++i) plain.After();
        },
        repeats));
    steps.push_back(PairedStep(
        "search entry",
        [&] {
            list.locator = middle;
            list.list.Locate();
        },
        [&] { plain.From(middle); }, repeats));
    bool desc = false;
    steps.push_back(PairedStep(
        "reverse order", [&] { list.list.ForceHeaderClick(sort_field); },
        [&] {
            desc = !desc;
            plain.Read(desc ? plain.first_desc : plain.first);
        },
        repeats));
    return desc;
}

}  // namespace cb::bench
