#pragma once
// In-memory archives for tests: valid geometry archives (imported and generated) that a test
// can change member by member and seal again, and raw ZIP bytes forged entry by entry for the
// faults no ZIP writer produces (lying sizes, encryption flags, unknown methods, duplicate
// names, directories). The forging part is header-only so that suites linking only the ZIP
// adapter can use it; the geometry part needs the geometry library.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/geometry_asset.h"
#include "geometry/shape_definition.h"
#include "zip/zip_package.h"

namespace zarntest {

// ---------------------------------------------------------------- raw ZIP forging

// One entry exactly as it will be written to the local header and the central directory.
struct TqForgedZipEntry {
    std::string name;
    std::vector<std::uint8_t> data;  // the stored bytes (a raw deflate stream for method 8)
    std::uint16_t method = 0;
    std::uint16_t flags = 0;  // bit 0: encrypted
    std::uint32_t crc32 = 0;
    std::uint32_t compressedSize = 0;
    std::uint32_t uncompressedSize = 0;
    std::uint8_t madeByOs = 3;                          // Unix
    std::uint32_t externalAttributes = 0100644u << 16;  // regular file
};

inline void oPutU16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void oPutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    oPutU16(out, v & 0xFFFFu);
    oPutU16(out, v >> 16);
}
inline std::uint32_t gGetU32(const std::vector<std::uint8_t>& in, std::size_t at) {
    return static_cast<std::uint32_t>(in.at(at)) | static_cast<std::uint32_t>(in.at(at + 1)) << 8 |
           static_cast<std::uint32_t>(in.at(at + 2)) << 16 | static_cast<std::uint32_t>(in.at(at + 3)) << 24;
}
inline std::uint32_t gGetU16(const std::vector<std::uint8_t>& in, std::size_t at) {
    return static_cast<std::uint32_t>(in.at(at)) | static_cast<std::uint32_t>(in.at(at + 1)) << 8;
}

inline std::vector<std::uint8_t> gBytes(std::string_view text) { return {text.begin(), text.end()}; }

// A stored entry with honest sizes and CRC.
inline TqForgedZipEntry gStoredZipEntry(std::string name, std::vector<std::uint8_t> bytes) {
    TqForgedZipEntry e;
    e.name = std::move(name);
    e.crc32 = zarncli::gZipCrc32(bytes);
    e.compressedSize = static_cast<std::uint32_t>(bytes.size());
    e.uncompressedSize = e.compressedSize;
    e.data = std::move(bytes);
    return e;
}

// A deflated entry with honest sizes and CRC; the stream comes from the package writer.
inline TqForgedZipEntry gDeflatedZipEntry(std::string name, const std::vector<std::uint8_t>& bytes, int level = 9) {
    const std::vector<std::uint8_t> package = zarncli::gWriteZipPackage({{"x", bytes}}, level);
    const std::size_t dataAt = 30 + gGetU16(package, 26) + gGetU16(package, 28);
    TqForgedZipEntry e;
    e.name = std::move(name);
    e.method = static_cast<std::uint16_t>(gGetU16(package, 8));
    e.crc32 = gGetU32(package, 14);
    e.compressedSize = gGetU32(package, 18);
    e.uncompressedSize = gGetU32(package, 22);
    e.data.assign(package.begin() + static_cast<std::ptrdiff_t>(dataAt),
                  package.begin() + static_cast<std::ptrdiff_t>(dataAt + e.compressedSize));
    return e;
}

// Local headers, data, central directory and end record, with no checks of any kind.
inline std::vector<std::uint8_t> gForgeZip(const std::vector<TqForgedZipEntry>& entries) {
    std::vector<std::uint8_t> out;
    std::vector<std::uint32_t> offsets;
    for (const TqForgedZipEntry& e : entries) {
        offsets.push_back(static_cast<std::uint32_t>(out.size()));
        oPutU32(out, 0x04034b50u);
        oPutU16(out, 20);
        oPutU16(out, e.flags);
        oPutU16(out, e.method);
        oPutU16(out, 0);
        oPutU16(out, 0x21);
        oPutU32(out, e.crc32);
        oPutU32(out, e.compressedSize);
        oPutU32(out, e.uncompressedSize);
        oPutU16(out, static_cast<std::uint32_t>(e.name.size()));
        oPutU16(out, 0);
        out.insert(out.end(), e.name.begin(), e.name.end());
        out.insert(out.end(), e.data.begin(), e.data.end());
    }
    const auto directoryAt = static_cast<std::uint32_t>(out.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const TqForgedZipEntry& e = entries[i];
        oPutU32(out, 0x02014b50u);
        oPutU16(out, (static_cast<std::uint32_t>(e.madeByOs) << 8) | 20);
        oPutU16(out, 20);
        oPutU16(out, e.flags);
        oPutU16(out, e.method);
        oPutU16(out, 0);
        oPutU16(out, 0x21);
        oPutU32(out, e.crc32);
        oPutU32(out, e.compressedSize);
        oPutU32(out, e.uncompressedSize);
        oPutU16(out, static_cast<std::uint32_t>(e.name.size()));
        oPutU16(out, 0);
        oPutU16(out, 0);
        oPutU16(out, 0);
        oPutU16(out, 0);
        oPutU32(out, e.externalAttributes);
        oPutU32(out, offsets[i]);
        out.insert(out.end(), e.name.begin(), e.name.end());
    }
    const auto directorySize = static_cast<std::uint32_t>(out.size()) - directoryAt;
    oPutU32(out, 0x06054b50u);
    oPutU16(out, 0);
    oPutU16(out, 0);
    oPutU16(out, static_cast<std::uint32_t>(entries.size()));
    oPutU16(out, static_cast<std::uint32_t>(entries.size()));
    oPutU32(out, directorySize);
    oPutU32(out, directoryAt);
    oPutU16(out, 0);
    return out;
}

// ---------------------------------------------------------------- geometry archives

struct TqArchiveMember {
    std::string name;
    std::vector<std::uint8_t> bytes;
};

// A geometry archive in parts: the manifest text and every other member in writing order.
struct TqGeometryArchiveParts {
    std::string manifest;
    std::vector<TqArchiveMember> members;
};

// A closed tetrahedron (4 vertices, 4 triangles) with its bounds declared, deviation 0.25 mm.
zarncli::TqGeometryMesh gSampleTetrahedronMesh();
// A small valid grid of the given cell size (50: 2x2x2, 30: 3x3x3); `variant` changes its
// distance error so that different variants have different content names.
zarncli::TqGeometryVoxelGrid gSampleVoxelGrid(std::uint32_t cellSizeMm, bool qSolid, std::uint32_t variant = 0);

// Imported geometry: headings 0, 90, 180, 270 degrees on one search/refine pair, authoritative,
// watertight, no revision. Sealed.
TqGeometryArchiveParts gImportedArchiveParts();
// Generated geometry of a box shape: the twelve catalogue headings in three quarter-turn
// families with three grid pairs, the analytic member and its binding, revision "r1". Sealed.
TqGeometryArchiveParts gGeneratedArchiveParts();
// Generated geometry of a box, upright cylinder or L prism: the twelve catalogue headings in
// three quarter-turn families whose grids (search 50 mm, refine 30 mm) hold every column the
// shape touches at the family's heading, the analytic member and its binding, revision "r1".
// Sealed.
TqGeometryArchiveParts gGeneratedArchiveParts(const zarncli::TqShapeDefinition& definition);

// The id the reader computes for the parts' payload.
std::string gPayloadAssetId(const TqGeometryArchiveParts& parts);
// Writes that id into the manifest's "assetId" value.
void oSealGeometryArchive(TqGeometryArchiveParts& parts);
// The archive's bytes: "manifest.json" first, then the members in order.
std::vector<std::uint8_t> gGeometryArchiveBytes(const TqGeometryArchiveParts& parts, int compressionLevel = 6);
// The member of that name (throws when absent).
TqArchiveMember& gArchiveMember(TqGeometryArchiveParts& parts, std::string_view name);
// Replaces the first occurrence; throws when `from` is absent, so a stale fixture edit fails loudly.
void oReplaceOnce(std::string& text, std::string_view from, std::string_view to);

}  // namespace zarntest
