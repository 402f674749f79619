#pragma once
// The memory of XML part documents and of the large records read from parts. A worksheet of tens
// of megabytes becomes a document of well over a hundred, and on the machines the engine runs on
// the first touch of a fresh memory page costs far more than parsing into it: each touch traps
// into the kernel, which clears one page. Documents therefore take their memory from large
// regions advised for huge pages, and the kernel fills each region in ahead of use, 2 MiB at a
// time in one call, instead of page by page on first touch. A region whose documents are all
// gone is kept, up to a cap, for the next documents: the worksheets a save parses after a load,
// or the next save of a serving engine, find their pages already there. Blocks that did not come
// from a region (allocated before the memory was installed) are returned to the C heap as before.
// Large records that outlive a document (the cells of a loaded sheet, a package file) get blocks
// of their own the same way, through XlsxLargeAllocator.
#include <cstddef>
#include <new>

namespace tqxlsx {

// Makes the XML parser allocate through the regions below; once per process, safe to repeat
// and to call from any thread.
void oUseXlsxXmlMemory();

// The allocation functions the parser is given, for tests and for buffers handed to it.
void* gXlsxXmlAllocate(std::size_t size);
void oXlsxXmlDeallocate(void* block);

// Bytes of regions held (in use or kept for reuse), and blocks in use in them, for tests.
std::size_t gXlsxXmlHeldBytes();
std::size_t gXlsxXmlLiveBlocks();

// A block of its own for large records (from kXlsxLargeBlockBytes on; smaller ones come from the
// C heap), filled in by the kernel at once; released with the same size. Null when the system
// has no memory for it.
inline constexpr std::size_t kXlsxLargeBlockBytes = std::size_t{256} << 10;
void* gXlsxLargeAllocate(std::size_t bytes);
void oXlsxLargeDeallocate(void* block, std::size_t bytes);

// The allocator of containers of large records.
template <class T>
struct XlsxLargeAllocator {
    using value_type = T;
    XlsxLargeAllocator() = default;
    template <class U>
    XlsxLargeAllocator(const XlsxLargeAllocator<U>& /*other*/) {}
    T* allocate(std::size_t n) {
        if (n > static_cast<std::size_t>(-1) / sizeof(T)) {
            throw std::bad_array_new_length();
        }
        void* block = gXlsxLargeAllocate(n * sizeof(T));
        if (block == nullptr) {
            throw std::bad_alloc();
        }
        return static_cast<T*>(block);
    }
    void deallocate(T* block, std::size_t n) noexcept { oXlsxLargeDeallocate(block, n * sizeof(T)); }
    template <class U>
    bool operator==(const XlsxLargeAllocator<U>& /*other*/) const {
        return true;
    }
};

}  // namespace tqxlsx
