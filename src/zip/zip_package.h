#pragma once
// In-memory ZIP packages: the one place that talks to the ZIP library. Readers get raw member
// names and exact, verified member bytes; writers get a new package with the members in the
// order given. Nothing here trusts a header on its own: every extraction is checked against the
// declared size and CRC, and a caller's size cap holds before any member memory is allocated.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zip/zip_directory.h"

namespace zarncli {

// Directory facts of one entry, as the central directory states them.
struct TqZipEntryStat {
    std::string name;  // raw bytes as stored, no re-encoding
    bool qDirectory = false;
    bool qEncrypted = false;
    bool qSupported = false;  // stored or deflate, and not encrypted
    std::uint16_t method = 0;
    std::uint32_t crc32 = 0;
    std::uint64_t compressedSize = 0;
    std::uint64_t uncompressedSize = 0;
};

enum class TqZipExtractResult : std::uint32_t {
    Ok = 0,
    NoEntry = 1,      // index out of range or metadata unreadable
    Unsupported = 2,  // directory, encrypted, or a method other than stored / deflate
    TooLarge = 3,     // declared size above the caller's cap
    Corrupt = 4,      // data could not be read, or its size or CRC differs from the header
};

struct TqZipReaderState;
struct TqZipReaderClose {
    void operator()(TqZipReaderState* state) const noexcept;
};
// An open package. It refers to the caller's bytes, which must outlive it.
using TqZipReader = std::unique_ptr<TqZipReaderState, TqZipReaderClose>;

// Opens a package held in memory after its layout passed gReadZipDirectory under `limits`; null
// with the reason in `check` (and the entry in `entryName` for a header mismatch) otherwise. The
// library's directory must be the one checked, entry by entry, or the package is NotReadable.
TqZipReader gOpenZipReader(std::span<const std::uint8_t> bytes, const TqZipDirectoryLimits& limits,
                           TqZipDirectoryCheck& check, std::string& entryName);
// The same under the default limits; null when the bytes are not a readable ZIP archive.
TqZipReader gOpenZipReader(std::span<const std::uint8_t> bytes);
std::uint64_t gZipEntryCount(const TqZipReaderState& reader);
// False when the entry's metadata cannot be read.
bool qZipEntryStat(const TqZipReaderState& reader, std::uint64_t index, TqZipEntryStat& stat);
// Extracts one entry into `out` (replaced). The buffer is sized from the declared size only
// after that size passed `maxBytes`; the bytes produced must match it exactly, and the CRC.
TqZipExtractResult gExtractZipEntry(const TqZipReaderState& reader, std::uint64_t index, std::uint64_t maxBytes,
                                    std::vector<std::uint8_t>& out);
// Extracts one entry into `out`, which the caller sized to the declared size after checking it
// against its own caps; Corrupt when the data differs from that size or from the CRC.
TqZipExtractResult gExtractZipEntryInto(const TqZipReaderState& reader, std::uint64_t index,
                                        std::span<std::uint8_t> out);
// The first bytes of an entry into `out` (fewer when the entry is shorter; their count in `got`),
// decompressed without reading the rest, so nothing is checked against the size or the CRC.
TqZipExtractResult gExtractZipEntryStart(const TqZipReaderState& reader, std::uint64_t index,
                                         std::span<std::uint8_t> out, std::size_t& got);
// Inflates an entry a piece at a time into a buffer of `pieceBytes` and hands each piece to
// `take`, which ends the reading early by returning false (the result is Ok either way). Nothing
// is kept and nothing is checked against the size or the CRC: this is for looking at an entry
// before deciding to extract it.
TqZipExtractResult gScanZipEntry(const TqZipReaderState& reader, std::uint64_t index, std::size_t pieceBytes,
                                 const std::function<bool(std::span<const std::uint8_t>)>& take);
// The same into text, for parts that are handed on as text without another copy.
TqZipExtractResult gExtractZipEntry(const TqZipReaderState& reader, std::uint64_t index, std::uint64_t maxBytes,
                                    std::string& out);

struct TqZipMember {
    std::string name;
    std::vector<std::uint8_t> bytes;
};

struct TqZipReadLimits {
    std::uint64_t maxEntries = 4096;
    std::uint64_t maxMemberBytes = 268435456;
    std::uint64_t maxTotalBytes = 1073741824;
};

// Reads a whole package: every entry in directory order, directories refused, each member and
// the total held to the caps before extraction. Throws std::runtime_error:
// "ZIP package is not readable", "ZIP package has too many entries", "ZIP package members
// overlap", "ZIP package member headers disagree: " + name, "ZIP package entry is unreadable",
// "ZIP package contains a directory", "ZIP package member uses unsupported ZIP features", "ZIP
// package member exceeds the size limit", "ZIP package exceeds the total size limit", "ZIP
// package member is corrupt: " + name.
std::vector<TqZipMember> gReadZipPackage(std::span<const std::uint8_t> bytes, const TqZipReadLimits& limits);

// Writes a new package with the members in the given order. Level 0 stores the members,
// 1..9 deflates them at that level. Names must be unique, not empty and free of zero bytes.
// Entries carry a fixed timestamp so that equal input gives equal bytes. Throws std::runtime_error
// "could not write ZIP package" on any failure, std::invalid_argument for a bad level.
std::vector<std::uint8_t> gWriteZipPackage(const std::vector<TqZipMember>& members, int compressionLevel);

// What every package of at least one member that gWriteZipPackage writes begins with: the
// signature of a local file header.
inline constexpr std::string_view kZipPackageStart{"PK\x03\x04", 4};

// A member to write whose bytes stay with the caller until the package is written, so that
// parts of megabytes are compressed from where they are instead of from a copy.
struct TqZipMemberView {
    std::string name;
    std::span<const std::uint8_t> bytes;
};
// gWriteZipPackage over members whose bytes are the caller's.
std::vector<std::uint8_t> gWriteZipPackageOfViews(const std::vector<TqZipMemberView>& members, int compressionLevel);

// CRC-32 (ISO-HDLC, as in ZIP) of a byte range, continuing from `crc` (0 to start).
std::uint32_t gZipCrc32(std::span<const std::uint8_t> bytes, std::uint32_t crc = 0);

// Whether two entries, each of its open package, store the same data the same way: method,
// flags, CRC and both sizes alike and the stored bytes equal, so that both extract to the same
// bytes, or fail alike. Stored data that differs may still extract alike (another compressor).
bool qSameZipEntryData(const TqZipReaderState& a, std::uint64_t indexA, const TqZipReaderState& b,
                       std::uint64_t indexB);

}  // namespace zarncli
