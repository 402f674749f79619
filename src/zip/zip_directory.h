#pragma once
// The layout of a ZIP archive as its own records state it, read without the ZIP library: the
// end-of-central-directory record (or its ZIP64 form), every central directory entry, and the
// local header each entry points at. The library parses the whole directory of every end record
// it finds before anyone can look at it, and later reads a member by the directory alone. So
// these checks come first: an end record that claims millions of entries costs a few reads, and
// an archive whose members share bytes (a decompression bomb by overlap) or whose local headers
// tell another story than the directory is refused before any member is read.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace zarncli {

struct TqZipDirectoryLimits {
    std::uint64_t maxEntries = 65535;
    std::uint64_t maxDirectoryBytes = std::uint64_t{16} << 20;
};

enum class TqZipDirectoryCheck : std::uint32_t {
    Ok = 0,
    NotReadable = 1,        // no end record, more than one, or records that point outside the archive
    TooManyEntries = 2,     // the end record declares more entries than the limit
    DirectoryTooLarge = 3,  // the end record declares a larger directory than the limit
    Overlapping = 4,        // two members, or a member and the directory, share bytes
    HeaderMismatch = 5,     // a local header is missing or disagrees with its directory entry
};

// Fills `out` with the archive's bytes at `offset`; false when the archive does not hold them all.
using TqZipRangeReader = std::function<bool(std::uint64_t offset, std::span<std::uint8_t> out)>;

// A range reader over an archive held in memory.
TqZipRangeReader gZipMemoryRangeReader(std::span<const std::uint8_t> bytes);

// How far from its end an archive's end record may start: the record, the longest comment and
// the ZIP64 locator before it. Reading that many last bytes is enough for gReadZipEndRecord
// unless a ZIP64 record lies further back.
inline constexpr std::size_t kZipEndSearchBytes = 22 + 65535 + 20;

// What the one end record of an archive declares.
struct TqZipEndRecord {
    std::uint64_t entries = 0;
    std::uint64_t directoryBytes = 0;
    std::uint64_t directoryOffset = 0;
    std::uint64_t recordOffset = 0;  // the end record, or the ZIP64 record when there is one
};

// Finds the end record the way the ZIP library looks for it (in the last kZipEndSearchBytes
// bytes, any number of candidates) and holds it to the limits. Every candidate the library would
// parse counts: none or more than one is NotReadable, so the library never gets to choose.
TqZipDirectoryCheck gReadZipEndRecord(std::uint64_t archiveBytes, const TqZipRangeReader& read,
                                      const TqZipDirectoryLimits& limits, TqZipEndRecord& end);

// One central directory entry, with the place of its data as its local header gives it.
struct TqZipDirectoryEntry {
    std::string name;  // raw bytes
    std::uint16_t flags = 0;
    std::uint16_t method = 0;
    std::uint32_t crc32 = 0;
    std::uint64_t compressedSize = 0;
    std::uint64_t uncompressedSize = 0;
    std::uint64_t localOffset = 0;
    std::uint64_t dataOffset = 0;  // after the local header, its name and its extra field
};

// The end record checks, then every directory entry against its local header, then the byte
// ranges of all members against each other and against the directory. `entries` holds the
// directory in its order on success; `entryName` names the entry of a HeaderMismatch.
TqZipDirectoryCheck gReadZipDirectory(std::uint64_t archiveBytes, const TqZipRangeReader& read,
                                      const TqZipDirectoryLimits& limits, std::vector<TqZipDirectoryEntry>& entries,
                                      std::string& entryName);

}  // namespace zarncli
