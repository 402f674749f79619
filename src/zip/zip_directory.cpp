/*
 * Checks an archive's structure through a range reader and hands back its directory, without
 * inflating any member. gReadZipDirectory drives the passes: it gets the one usable end record
 * from gReadZipEndRecord, parses the directory into entries, reads each local header, checks the
 * byte ranges and last compares the headers. The order matters, because the range pass needs the
 * data offsets that the local header pass fills in. Nothing is kept between calls; the passes
 * share only the entries, their local headers and the end record.
 */
#include "zip/zip_directory.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

namespace zarncli {

namespace {

// The signatures are written as gU32 reads them, low byte first: 0x06054b50 stands in the archive
// as 'P', 'K', 5, 6.
constexpr std::uint32_t kEndSignature = 0x06054b50u;
constexpr std::uint32_t kZip64LocatorSignature = 0x07064b50u;
constexpr std::uint32_t kZip64EndSignature = 0x06064b50u;
constexpr std::uint32_t kCentralSignature = 0x02014b50u;
constexpr std::uint32_t kLocalSignature = 0x04034b50u;
// These are the fixed parts of the records only. Names, extra fields and comments follow them,
// with lengths stated inside the fixed part.
constexpr std::size_t kEndBytes = 22;
constexpr std::size_t kZip64LocatorBytes = 20;
constexpr std::size_t kZip64EndBytes = 56;
constexpr std::size_t kCentralBytes = 46;
constexpr std::size_t kLocalBytes = 30;
constexpr std::uint16_t kZip64ExtraId = 0x0001;
constexpr std::uint32_t kNoSize32 = 0xFFFFFFFFu;
constexpr std::uint16_t kFlagEncrypted = 0x0001;
constexpr std::uint16_t kFlagDataDescriptor = 0x0008;

// These readers assemble little-endian values byte by byte, so neither the host's byte order nor
// the pointer's alignment matters: bytes 34 12 (hex) give 0x1234. They check no bounds, so the
// caller must know the bytes are there.
std::uint16_t gU16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t gU32(const std::uint8_t* p) {
    // Each byte is widened before its shift. Left as a promoted int, a top byte of 0x80 or more
    // would be shifted into the sign bit.
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint64_t gU64(const std::uint8_t* p) { return gU32(p) | static_cast<std::uint64_t>(gU32(p + 4)) << 32; }

// a + b <= limit without wrapping.
bool qEndsWithin(std::uint64_t a, std::uint64_t b, std::uint64_t limit) { return a <= limit && b <= limit - a; }

// What one end record candidate declares, and whether the ZIP library would go on to parse its
// directory: it gives up at once on a directory that would reach past the record.
struct TqCandidate {
    bool qParsed = false;
    bool qBroken = false;  // a ZIP64 locator whose record cannot be read: nothing to trust
    TqZipEndRecord end;
};

// The caller guarantees that a whole end record fits in the tail at this position. The position is
// relative to the tail, while the offsets stored in the result count from the start of the
// archive.
TqCandidate gCandidate(const std::vector<std::uint8_t>& tail, std::size_t at, std::uint64_t tailOffset,
                       const TqZipRangeReader& read) {
    TqCandidate c;
    const std::uint8_t* record = tail.data() + at;
    const std::uint64_t recordOffset = tailOffset + at;
    // The position test comes first, since a record closer than 20 bytes to the start of the tail
    // has no room for a locator and reading back would leave the buffer.
    if (at >= kZip64LocatorBytes && gU32(record - kZip64LocatorBytes) == kZip64LocatorSignature) {
        const std::uint64_t zip64At = gU64(record - kZip64LocatorBytes + 8);
        const std::uint64_t locatorOffset = recordOffset - kZip64LocatorBytes;
        std::uint8_t zip64[kZip64EndBytes];
        // The buffer is uninitialised until the read succeeds, so the signature test must stay
        // last. The ZIP64 record has to end at or before the locator that names it.
        if (!qEndsWithin(zip64At, kZip64EndBytes, locatorOffset) || !read(zip64At, zip64) ||
            gU32(zip64) != kZip64EndSignature) {
            c.qBroken = true;
            return c;
        }
        c.end.entries = gU64(zip64 + 32);
        c.end.directoryBytes = gU64(zip64 + 40);
        c.end.directoryOffset = gU64(zip64 + 48);
        // With ZIP64, the directory must end before the ZIP64 record rather than before the later
        // 22-byte one.
        c.end.recordOffset = zip64At;
    } else {
        c.end.entries = gU16(record + 10);
        c.end.directoryBytes = gU32(record + 12);
        c.end.directoryOffset = gU32(record + 16);
        c.end.recordOffset = recordOffset;
    }
    // A directory at 100 with 50 bytes passes for a record at 150 and fails for one at 149.
    c.qParsed = qEndsWithin(c.end.directoryOffset, c.end.directoryBytes, c.end.recordOffset);
    return c;
}

// The entry's ZIP64 extra field replaces each of its 32-bit values that is all ones, in order.
bool qReadZip64Extra(const std::uint8_t* extra, std::size_t bytes, std::uint32_t compressed32,
                     std::uint32_t uncompressed32, std::uint32_t offset32, TqZipDirectoryEntry& entry) {
    std::size_t at = 0;
    // Each field is a two-byte id, a two-byte size and its payload. One to three leftover bytes
    // cannot hold such a header and are ignored.
    while (at + 4 <= bytes) {
        const std::uint16_t id = gU16(extra + at);
        const std::uint16_t size = gU16(extra + at + 2);
        if (at + 4 + size > bytes) {
            return false;
        }
        if (id == kZip64ExtraId) {
            const std::uint8_t* field = extra + at + 4;
            std::size_t used = 0;
            // Takes the next eight bytes only when called, so values that are not deferred use up
            // no room in the field.
            const auto next = [&](std::uint64_t& value) {
                if (used + 8 > size) {
                    return false;
                }
                value = gU64(field + used);
                used += 8;
                return true;
            };
            // The order is uncompressed size, compressed size, offset, and the short-circuiting
            // keeps it. If only the offset is all ones, it is the first eight bytes of the field.
            // A deferred value the field is too short for makes the entry unreadable.
            return (uncompressed32 != kNoSize32 || next(entry.uncompressedSize)) &&
                   (compressed32 != kNoSize32 || next(entry.compressedSize)) &&
                   (offset32 != kNoSize32 || next(entry.localOffset));
        }
        at += 4 + size;
    }
    // Without a ZIP64 field the 32-bit values stand as they are.
    return true;
}

// The local header of an entry, and where the entry's data starts after it; false when there is
// none where the directory points.
bool qReadLocalHeader(std::uint64_t archiveBytes, const TqZipRangeReader& read, TqZipDirectoryEntry& entry,
                      std::array<std::uint8_t, kLocalBytes>& local) {
    if (!qEndsWithin(entry.localOffset, kLocalBytes, archiveBytes) || !read(entry.localOffset, local) ||
        gU32(local.data()) != kLocalSignature) {
        return false;
    }
    // The lengths come from the local header, whose extra field may differ from the directory's. A
    // header at 100 with an 8-byte name and a 4-byte extra field puts the data at 142. The range
    // pass later holds this offset to the directory's start.
    entry.dataOffset = entry.localOffset + kLocalBytes + gU16(local.data() + 26) + gU16(local.data() + 28);
    return true;
}

// Whether the local header tells the same story as the directory entry.
bool qLocalHeaderAgrees(const TqZipRangeReader& read, const TqZipDirectoryEntry& entry,
                        const std::array<std::uint8_t, kLocalBytes>& local) {
    const std::uint16_t flags = gU16(local.data() + 6);
    const std::uint16_t nameBytes = gU16(local.data() + 26);
    // Comparing the name length first means the name is read only when it can match.
    if (gU16(local.data() + 8) != entry.method || (flags & kFlagEncrypted) != (entry.flags & kFlagEncrypted) ||
        nameBytes != entry.name.size()) {
        return false;
    }
    std::string name(nameBytes, '\0');
    if (!read(entry.localOffset + kLocalBytes,
              {reinterpret_cast<std::uint8_t*>(name.data()), static_cast<std::size_t>(nameBytes)}) ||
        name != entry.name) {
        return false;
    }
    // With a data descriptor the header's CRC and sizes may be zero; all ones defers to ZIP64.
    if ((flags & kFlagDataDescriptor) == 0) {
        const std::uint32_t compressed = gU32(local.data() + 18);
        const std::uint32_t uncompressed = gU32(local.data() + 22);
        if (gU32(local.data() + 14) != entry.crc32 || (compressed != kNoSize32 && compressed != entry.compressedSize) ||
            (uncompressed != kNoSize32 && uncompressed != entry.uncompressedSize)) {
            return false;
        }
    }
    return true;
}

}  // namespace

TqZipRangeReader gZipMemoryRangeReader(std::span<const std::uint8_t> bytes) {
    // The lambda copies the span, not the bytes, so the memory must outlive the reader.
    return [bytes](std::uint64_t offset, std::span<std::uint8_t> out) {
        if (!qEndsWithin(offset, out.size(), bytes.size())) {
            return false;
        }
        // memcpy must not be given a null pointer even for zero bytes, and an empty span may hold
        // one.
        if (!out.empty()) {
            std::memcpy(out.data(), bytes.data() + offset, out.size());
        }
        return true;
    };
}

TqZipDirectoryCheck gReadZipEndRecord(std::uint64_t archiveBytes, const TqZipRangeReader& read,
                                      const TqZipDirectoryLimits& limits, TqZipEndRecord& end) {
    if (archiveBytes < kEndBytes) {
        return TqZipDirectoryCheck::NotReadable;
    }
    // An archive of 1,048,576 bytes has its last 65,577 searched, so the tail starts at 982,999.
    const std::size_t searched = static_cast<std::size_t>(std::min<std::uint64_t>(archiveBytes, kZipEndSearchBytes));
    const std::uint64_t tailOffset = archiveBytes - searched;
    std::vector<std::uint8_t> tail(searched);
    if (!read(tailOffset, tail)) {
        return TqZipDirectoryCheck::NotReadable;
    }
    // A full window leaves its first bytes to a ZIP64 locator, as the library's search does.
    std::size_t at = searched == kZipEndSearchBytes ? kZip64LocatorBytes : 0;
    std::size_t parsed = 0;
    TqZipDirectoryCheck result = TqZipDirectoryCheck::Ok;
    for (; at + kEndBytes <= searched; ++at) {
        if (tail[at] != 'P' || gU32(tail.data() + at) != kEndSignature) {
            continue;
        }
        const TqCandidate c = gCandidate(tail, at, tailOffset, read);
        // A broken ZIP64 candidate ends the search, even if a good record was already found; one
        // whose directory does not fit is merely passed over.
        if (c.qBroken) {
            return TqZipDirectoryCheck::NotReadable;
        }
        if (!c.qParsed) {
            continue;
        }
        ++parsed;
        end = c.end;
        // A breached limit is remembered, not returned, so a broken candidate further on still
        // yields NotReadable. Too many entries takes precedence over too large a directory,
        // whichever comes first.
        if (c.end.entries > limits.maxEntries) {
            result = TqZipDirectoryCheck::TooManyEntries;
        } else if (c.end.directoryBytes > limits.maxDirectoryBytes && result == TqZipDirectoryCheck::Ok) {
            result = TqZipDirectoryCheck::DirectoryTooLarge;
        }
    }
    if (result != TqZipDirectoryCheck::Ok) {
        return result;
    }
    // Two directories would leave the library to choose one by heuristics of its own.
    return parsed == 1 ? TqZipDirectoryCheck::Ok : TqZipDirectoryCheck::NotReadable;
}

TqZipDirectoryCheck gReadZipDirectory(std::uint64_t archiveBytes, const TqZipRangeReader& read,
                                      const TqZipDirectoryLimits& limits, std::vector<TqZipDirectoryEntry>& entries,
                                      std::string& entryName) {
    entries.clear();
    entryName.clear();
    TqZipEndRecord end;
    if (const TqZipDirectoryCheck check = gReadZipEndRecord(archiveBytes, read, limits, end);
        check != TqZipDirectoryCheck::Ok) {
        return check;
    }
    // The limits have already bounded this allocation and the reserve below.
    std::vector<std::uint8_t> directory(static_cast<std::size_t>(end.directoryBytes));
    if (!read(end.directoryOffset, directory)) {
        return TqZipDirectoryCheck::NotReadable;
    }
    entries.reserve(static_cast<std::size_t>(end.entries));
    std::size_t at = 0;
    for (std::uint64_t i = 0; i < end.entries; ++i) {
        // The position never passes the directory's end, so this subtraction cannot wrap.
        if (directory.size() - at < kCentralBytes || gU32(directory.data() + at) != kCentralSignature) {
            return TqZipDirectoryCheck::NotReadable;
        }
        const std::uint8_t* header = directory.data() + at;
        const std::size_t nameBytes = gU16(header + 28);
        const std::size_t extraBytes = gU16(header + 30);
        const std::size_t commentBytes = gU16(header + 32);
        if (directory.size() - at - kCentralBytes < nameBytes + extraBytes + commentBytes) {
            return TqZipDirectoryCheck::NotReadable;
        }
        TqZipDirectoryEntry& entry = entries.emplace_back();
        entry.name.assign(reinterpret_cast<const char*>(header + kCentralBytes), nameBytes);
        entry.flags = gU16(header + 8);
        entry.method = gU16(header + 10);
        entry.crc32 = gU32(header + 16);
        const std::uint32_t compressed32 = gU32(header + 20);
        const std::uint32_t uncompressed32 = gU32(header + 24);
        const std::uint32_t offset32 = gU32(header + 42);
        // The 32-bit values go in first because qReadZip64Extra overwrites only those that are all
        // ones.
        entry.compressedSize = compressed32;
        entry.uncompressedSize = uncompressed32;
        entry.localOffset = offset32;
        if (!qReadZip64Extra(header + kCentralBytes + nameBytes, extraBytes, compressed32, uncompressed32, offset32,
                             entry)) {
            return TqZipDirectoryCheck::NotReadable;
        }
        at += kCentralBytes + nameBytes + extraBytes + commentBytes;
    }
    // Runs parallel to the entries by index and keeps each header for the comparison at the end.
    std::vector<std::array<std::uint8_t, kLocalBytes>> locals(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!qReadLocalHeader(archiveBytes, read, entries[i], locals[i])) {
            entryName = entries[i].name;
            return TqZipDirectoryCheck::HeaderMismatch;
        }
    }
    // Every member's header and data lie before the directory, each apart from all others. This
    // comes before the headers are compared, so that several names pointing at one member are
    // refused for what they are.
    std::vector<const TqZipDirectoryEntry*> byOffset;
    // Pointers are sorted so that the entries keep directory order. They stay valid because the
    // entries no longer grow.
    byOffset.reserve(entries.size());
    for (const TqZipDirectoryEntry& entry : entries) {
        byOffset.push_back(&entry);
    }
    std::sort(byOffset.begin(), byOffset.end(), [](const TqZipDirectoryEntry* a, const TqZipDirectoryEntry* b) {
        return a->localOffset < b->localOffset;
    });
    std::uint64_t previousEnd = 0;
    for (const TqZipDirectoryEntry* entry : byOffset) {
        // After sorting, comparing with the previous end is enough. If a member ends at 100, the
        // next may start at 100 but not at 99; gaps are allowed. Two entries with the same offset
        // fail here, since the first ends at least 30 bytes later.
        if (entry->localOffset < previousEnd ||
            !qEndsWithin(entry->dataOffset, entry->compressedSize, end.directoryOffset)) {
            return TqZipDirectoryCheck::Overlapping;
        }
        // Cannot wrap, because the check above held this sum to the directory's offset.
        previousEnd = entry->dataOffset + entry->compressedSize;
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!qLocalHeaderAgrees(read, entries[i], locals[i])) {
            entryName = entries[i].name;
            return TqZipDirectoryCheck::HeaderMismatch;
        }
    }
    return TqZipDirectoryCheck::Ok;
}

}  // namespace zarncli
