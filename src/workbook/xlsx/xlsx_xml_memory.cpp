#include "workbook/xlsx/xlsx_xml_memory.h"

#include <sanitizer/asan_interface.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

#include <pugixml.hpp>

namespace tqxlsx {

namespace {

constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;
// One region holds the document of a large worksheet's rows several times over.
constexpr std::size_t kRegionBytes = std::size_t{64} << 20;
// Regions without documents that are kept for reuse, at most; the rest go back to the system.
constexpr std::size_t kKeptEmptyBytes = std::size_t{256} << 20;
constexpr std::size_t kBlockAlignment = 16;

// Blocks are carved off the front of a region one after the other; a region is reused from
// its start once every block in it was released, which is how documents come and go.
struct TqRegion {
    std::uint8_t* base = nullptr;
    std::size_t bytes = 0;
    std::size_t used = 0;
    std::size_t liveBlocks = 0;
    std::size_t filled = 0;  // bytes from the base that the kernel filled in already
};

struct TqArena {
    std::mutex mutex;
    std::vector<TqRegion> regions;
    std::size_t current = 0;  // index of the region blocks are carved from; regions.size() when none
};

TqArena& gArena() {
    // Never destroyed: documents of static objects may release their memory at exit.
    static TqArena* arena = new TqArena();
    return *arena;
}

std::size_t gRoundUp(std::size_t value, std::size_t step) { return (value + step - 1) / step * step; }

// A region aligned to a huge page, so that the kernel can back all of it with huge pages.
std::uint8_t* gMapRegion(std::size_t bytes) {
    const std::size_t mapped = bytes + kHugePageBytes;
    void* raw = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) {
        return nullptr;
    }
    auto* start = static_cast<std::uint8_t*>(raw);
    const auto address = reinterpret_cast<std::uintptr_t>(start);
    const std::size_t head = gRoundUp(address, kHugePageBytes) - address;
    if (head > 0) {
        ::munmap(start, head);
    }
    const std::size_t tail = mapped - head - bytes;
    if (tail > 0) {
        ::munmap(start + head + bytes, tail);
    }
    // Without huge pages the region still works, with small pages.
    ::madvise(start + head, bytes, MADV_HUGEPAGE);
    return start + head;
}

std::size_t giRegionOf(const TqArena& arena, const void* block) {
    const auto* at = static_cast<const std::uint8_t*>(block);
    for (std::size_t i = 0; i < arena.regions.size(); ++i) {
        const TqRegion& region = arena.regions[i];
        if (at >= region.base && at < region.base + region.bytes) {
            return i;
        }
    }
    return arena.regions.size();
}

// Has the kernel fill in the pages of [from, to) of a region: one call instead of a trap per
// page. A kernel without the call leaves the pages to be filled on first touch, as before.
void oFillPages(std::uint8_t* from, std::size_t bytes) {
#ifdef MADV_POPULATE_WRITE
    ::madvise(from, bytes, MADV_POPULATE_WRITE);
#else
    (void)from;
    (void)bytes;
#endif
}

void* gCarve(TqArena& arena, std::size_t index, std::size_t bytes) {
    TqRegion& region = arena.regions[index];
    arena.current = index;
    void* block = region.base + region.used;
    region.used += bytes;
    if (region.used > region.filled) {
        const std::size_t filled = std::min(region.bytes, gRoundUp(region.used, kHugePageBytes));
        oFillPages(region.base + region.filled, filled - region.filled);
        region.filled = filled;
    }
    ++region.liveBlocks;
    ASAN_UNPOISON_MEMORY_REGION(block, bytes);
    return block;
}

}  // namespace

void* gXlsxXmlAllocate(std::size_t size) {
    const std::size_t bytes = gRoundUp(size == 0 ? 1 : size, kBlockAlignment);
    if (bytes < size) {
        return nullptr;
    }
    TqArena& arena = gArena();
    const std::lock_guard<std::mutex> lock(arena.mutex);
    if (arena.current < arena.regions.size()) {
        const TqRegion& region = arena.regions[arena.current];
        if (region.bytes - region.used >= bytes) {
            return gCarve(arena, arena.current, bytes);
        }
    }
    for (std::size_t i = 0; i < arena.regions.size(); ++i) {
        if (arena.regions[i].liveBlocks == 0 && arena.regions[i].bytes >= bytes) {
            arena.regions[i].used = 0;
            return gCarve(arena, i, bytes);
        }
    }
    const std::size_t regionBytes = bytes > kRegionBytes ? gRoundUp(bytes, kHugePageBytes) : kRegionBytes;
    if (regionBytes < bytes) {
        return nullptr;
    }
    std::uint8_t* base = gMapRegion(regionBytes);
    if (base == nullptr) {
        return nullptr;
    }
    arena.regions.push_back({base, regionBytes, 0, 0, 0});
    return gCarve(arena, arena.regions.size() - 1, bytes);
}

void oXlsxXmlDeallocate(void* block) {
    if (block == nullptr) {
        return;
    }
    TqArena& arena = gArena();
    {
        const std::lock_guard<std::mutex> lock(arena.mutex);
        const std::size_t index = giRegionOf(arena, block);
        if (index < arena.regions.size()) {
            TqRegion& region = arena.regions[index];
            if (--region.liveBlocks == 0) {
                // Under the address sanitizer a node used after its document is gone is caught
                // here as it would be on the C heap.
                ASAN_POISON_MEMORY_REGION(region.base, region.used);
                region.used = 0;
                std::size_t keptEmpty = 0;
                for (const TqRegion& other : arena.regions) {
                    keptEmpty += other.liveBlocks == 0 ? other.bytes : 0;
                }
                if (keptEmpty > kKeptEmptyBytes) {
                    ASAN_UNPOISON_MEMORY_REGION(region.base, region.bytes);
                    ::munmap(region.base, region.bytes);
                    arena.regions.erase(arena.regions.begin() + static_cast<std::ptrdiff_t>(index));
                    if (arena.current == index) {
                        arena.current = arena.regions.size();
                    } else if (arena.current > index) {
                        --arena.current;
                    }
                }
            }
            return;
        }
    }
    // Allocated by the C heap before these functions were installed.
    std::free(block);
}

void oUseXlsxXmlMemory() {
    static std::once_flag once;
    std::call_once(once, [] { pugi::set_memory_management_functions(gXlsxXmlAllocate, oXlsxXmlDeallocate); });
}

std::size_t gXlsxXmlHeldBytes() {
    TqArena& arena = gArena();
    const std::lock_guard<std::mutex> lock(arena.mutex);
    std::size_t held = 0;
    for (const TqRegion& region : arena.regions) {
        held += region.bytes;
    }
    return held;
}

std::size_t gXlsxXmlLiveBlocks() {
    TqArena& arena = gArena();
    const std::lock_guard<std::mutex> lock(arena.mutex);
    std::size_t live = 0;
    for (const TqRegion& region : arena.regions) {
        live += region.liveBlocks;
    }
    return live;
}

void* gXlsxLargeAllocate(std::size_t bytes) {
    if (bytes < kXlsxLargeBlockBytes) {
        return std::malloc(bytes == 0 ? 1 : bytes);
    }
    const std::size_t mapped = gRoundUp(bytes, kHugePageBytes);
    if (mapped < bytes) {
        return nullptr;
    }
    std::uint8_t* block = gMapRegion(mapped);
    if (block != nullptr) {
        oFillPages(block, mapped);
    }
    return block;
}

void oXlsxLargeDeallocate(void* block, std::size_t bytes) {
    if (block == nullptr) {
        return;
    }
    if (bytes < kXlsxLargeBlockBytes) {
        std::free(block);
        return;
    }
    ::munmap(block, gRoundUp(bytes, kHugePageBytes));
}

}  // namespace tqxlsx
