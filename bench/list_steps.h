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
        t.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

// The opening of a list: a fresh list object opened, beside the first page read plainly. Timed
// while no other list of the bench is open.
template <class List, class Plain>
void OpenStep(Plain& plain, int repeats, std::vector<Step>& steps) {
    steps.push_back({"open, first page", MedianMicros([] {
                         List l;
                         l.Open();
                     }, repeats),
                     MedianMicros([&] { plain.Read(plain.first); }, repeats)});
}

// Ten pages down, a search entry and the reverse order on `list` (opened); `middle` is a value
// between two rows of the sort column. Answers whether the list and `plain` were left in the
// descending order.
template <class List, class Plain>
bool PageSearchReverseSteps(List& list, Plain& plain, const std::string& middle, const char* sort_field,
                            int repeats, std::vector<Step>& steps) {
    steps.push_back({"page down x10", MedianMicros([&] {
                         list.list.Navigate(cb::kHomeKey);
                         for (int i = 0; i < 10; ++i) list.list.Navigate(cb::kPgDnKey);
                     }, repeats),
                     MedianMicros([&] {
                         plain.Read(plain.first);
                         for (int i = 0; i < 10; ++i) plain.After();
                     }, repeats)});
    steps.push_back({"search entry", MedianMicros([&] {
                         list.locator = middle;
                         list.list.Locate();
                     }, repeats),
                     MedianMicros([&] { plain.From(middle); }, repeats)});
    bool desc = false;
    steps.push_back({"reverse order", MedianMicros([&] { list.list.ForceHeaderClick(sort_field); }, repeats),
                     MedianMicros([&] {
                         desc = !desc;
                         plain.Read(desc ? plain.first_desc : plain.first);
                     }, repeats)});
    return desc;
}

}  // namespace cb::bench
