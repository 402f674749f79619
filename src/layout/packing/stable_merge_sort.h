#pragma once
// One stable merge sort for comparators that need not be strict weak orders (tolerance
// chains, where a < b within the tolerance is not transitive). std::sort is undefined for
// such comparators; this sort is defined for any comparator, always terminates, and gives
// orders that do not depend on the standard library.
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

namespace tqlayout {

// Sorts `items` so that an element moves before an earlier one only when `before`(later,
// earlier) is true; equal elements keep their order.
template <class T, class Before>
void oStableMergeSort(std::vector<T>& items, Before before) {
    const std::size_t n = items.size();
    if (n < 2) return;
    // One buffer per thread and element type keeps its capacity from sort to sort.
    thread_local std::vector<T> buffer;
    buffer.assign(items.begin(), items.end());
    std::vector<T>* from = &items;
    std::vector<T>* to = &buffer;
    for (std::size_t width = 1; width < n; width *= 2) {
        for (std::size_t lo = 0; lo < n; lo += 2 * width) {
            const std::size_t mid = std::min(lo + width, n);
            const std::size_t hi = std::min(lo + 2 * width, n);
            std::size_t i = lo;
            std::size_t j = mid;
            std::size_t k = lo;
            while (i < mid && j < hi) {
                // Take from the right run only when it must come first: stability.
                if (before((*from)[j], (*from)[i])) {
                    (*to)[k++] = std::move((*from)[j++]);
                } else {
                    (*to)[k++] = std::move((*from)[i++]);
                }
            }
            while (i < mid) (*to)[k++] = std::move((*from)[i++]);
            while (j < hi) (*to)[k++] = std::move((*from)[j++]);
        }
        std::swap(from, to);
    }
    if (from != &items) std::swap(items, buffer);
}

}  // namespace tqlayout
