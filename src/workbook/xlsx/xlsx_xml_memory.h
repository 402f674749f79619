#pragma once
// The memory of XML part documents. A worksheet of tens of megabytes becomes a document of
// well over a hundred, and on the machines the engine runs on the first touch of a fresh
// memory page costs far more than parsing into it. Documents therefore take their memory from
// large regions advised for huge pages (one fault per 2 MiB instead of per 4 KiB), and a
// region whose documents are all gone is kept, up to a cap, for the next documents: the
// worksheets a save parses after a load, or the next save of a serving engine, find their
// pages already touched. Blocks that did not come from a region (allocated before the memory
// was installed) are returned to the C heap as before.
#include <cstddef>

namespace tqxlsx {

// Makes the XML parser allocate through the regions below; once per process, safe to repeat
// and to call from any thread.
void oUseXlsxXmlMemory();

// The allocation functions the parser is given, for tests and for buffers handed to it.
void* gXlsxXmlAllocate(std::size_t size);
void oXlsxXmlDeallocate(void* block);

// Bytes of regions held (in use or kept for reuse), for tests.
std::size_t gXlsxXmlHeldBytes();

}  // namespace tqxlsx
