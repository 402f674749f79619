#include "foundation/freed_memory.h"

#include <cstdint>
#include <string>

// jemalloc's control entry, present only when the program is linked with jemalloc.
extern "C" int mallctl(const char* name, void* oldValue, std::size_t* oldLength, void* newValue, std::size_t newLength)
    __attribute__((weak));

namespace {

template <typename TzValue>
TzValue gJemallocValue(const std::string& name) {
    TzValue value{};
    std::size_t length = sizeof value;
    return mallctl(name.c_str(), &value, &length, nullptr, 0) == 0 ? value : TzValue{};
}

// The bytes of the pages that arena `arena` keeps freed: recently freed, and marked for lazy
// return but resident until the kernel needs them.
std::size_t gJemallocKeptBytes(const std::string& arena) {
    // The statistics are a copy refreshed when the epoch is advanced.
    std::uint64_t epoch = 1;
    std::size_t length = sizeof epoch;
    mallctl("epoch", &epoch, &length, &epoch, length);
    return (gJemallocValue<std::size_t>("stats.arenas." + arena + ".pdirty") +
            gJemallocValue<std::size_t>("stats.arenas." + arena + ".pmuzzy")) *
           gJemallocValue<std::size_t>("arenas.page");
}

}  // namespace

void oHandBackFreedMemoryOver(std::size_t keptBytes) {
    if (mallctl == nullptr) return;
    // Only the calling thread's arena: that is where its stage freed what it made, and the pages
    // other threads keep stay theirs.
    const std::string arena = std::to_string(gJemallocValue<unsigned>("thread.arena"));
    if (gJemallocKeptBytes(arena) > keptBytes)
        mallctl(("arena." + arena + ".purge").c_str(), nullptr, nullptr, nullptr, 0);
}
