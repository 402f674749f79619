#pragma once
// The one way the timing and timeline suites reach into what a projection or an allocation
// answered: an element of a list by its position, or an entry of a map by its key. A scenario
// that asks for a timeline, shot, dwell, carrier or allocation that is not there must end with
// a line that says which kind of lookup failed, and the same line on every standard library,
// so both lookups throw std::out_of_range with fixed texts of their own rather than relying on
// the wording of std::vector::at or std::map::at: "vector" for a position past the end, and
// "map::at:  key not found" for an absent key.
#include <cstddef>
#include <map>
#include <stdexcept>
#include <vector>

namespace zarncli {

inline constexpr const char* kTimelineTestMissingElement = "vector";
inline constexpr const char* kTimelineTestMissingKey = "map::at:  key not found";

template <typename T, typename Allocator>
const T& gTimelineTestAt(const std::vector<T, Allocator>& list, std::size_t index) {
    if (index >= list.size()) throw std::out_of_range(kTimelineTestMissingElement);
    return list[index];
}

template <typename T, typename Allocator>
T& gTimelineTestAt(std::vector<T, Allocator>& list, std::size_t index) {
    if (index >= list.size()) throw std::out_of_range(kTimelineTestMissingElement);
    return list[index];
}

template <typename Key, typename T, typename Compare, typename Allocator>
const T& gTimelineTestAt(const std::map<Key, T, Compare, Allocator>& map, const Key& key) {
    const auto found = map.find(key);
    if (found == map.end()) throw std::out_of_range(kTimelineTestMissingKey);
    return found->second;
}

template <typename Key, typename T, typename Compare, typename Allocator>
T& gTimelineTestAt(std::map<Key, T, Compare, Allocator>& map, const Key& key) {
    const auto found = map.find(key);
    if (found == map.end()) throw std::out_of_range(kTimelineTestMissingKey);
    return found->second;
}

}  // namespace zarncli
