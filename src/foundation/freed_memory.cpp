#include "foundation/freed_memory.h"

#include <cstdint>

#include <malloc.h>

// jemalloc's control entry, present only when the program is linked with jemalloc.
extern "C" int mallctl(const char* name, void* oldValue, std::size_t* oldLength, void* newValue,
                       std::size_t newLength) __attribute__((weak));

namespace {

// "4096" names all arenas at once in jemalloc's controls.
constexpr const char* kAllArenasDirtyPages = "stats.arenas.4096.pdirty";
constexpr const char* kAllArenasMuzzyPages = "stats.arenas.4096.pmuzzy";
constexpr const char* kAllArenasPurge = "arena.4096.purge";

std::size_t gJemallocValue(const char* name) {
    std::size_t value = 0;
    std::size_t length = sizeof value;
    return mallctl(name, &value, &length, nullptr, 0) == 0 ? value : 0;
}

// The bytes of the pages jemalloc keeps freed: recently freed, and marked for lazy return but
// still resident until the kernel needs them.
std::size_t gJemallocKeptBytes() {
    // The statistics are a copy refreshed when the epoch is advanced.
    std::uint64_t epoch = 1;
    std::size_t length = sizeof epoch;
    mallctl("epoch", &epoch, &length, &epoch, length);
    return (gJemallocValue(kAllArenasDirtyPages) + gJemallocValue(kAllArenasMuzzyPages)) *
           gJemallocValue("arenas.page");
}

}  // namespace

void oHandBackFreedMemoryOver(std::size_t keptBytes) {
    if (mallctl != nullptr) {
        if (gJemallocKeptBytes() > keptBytes) mallctl(kAllArenasPurge, nullptr, nullptr, nullptr, 0);
        return;
    }
    if (mallinfo2().fordblks > keptBytes) malloc_trim(0);
}
