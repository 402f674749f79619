#pragma once
// Handing the pages of freed blocks back to the kernel.
//
// The optimised programs allocate through jemalloc, which keeps freed pages for reuse for a while
// (see jemalloc_settings.cpp). Kept pages serve later blocks of about their own kind only: a
// request that has freed the many small records of one stage and then makes records of other
// sizes, or one block of tens of megabytes, would otherwise hold both.
#include <cstddef>

// Gives the freed pages that jemalloc keeps for the calling thread back to the kernel when they
// are more than `keptBytes`. Blocks in use are untouched; a page used again later is faulted in
// afresh, so this is for the moment after a large stage has freed much of what it made. On
// another allocator (the sanitizer builds' runtimes) it does nothing.
void oHandBackFreedMemoryOver(std::size_t keptBytes);
