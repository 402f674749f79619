// Mutation fuzzing of everything that reads untrusted geometry bytes: the archive reader and
// the mesh and voxel member decoders. Inputs are valid archives and members changed at random
// with a fixed seed, so a failure repeats. Every input must end in an answer (a diagnostic or a
// runtime error), never a crash, an out-of-bounds read (AddressSanitizer) or an allocation
// larger than the input can justify.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <random>
#include <stdexcept>

#include "geometry/archive_reader.h"
#include "geometry/mesh_member.h"
#include "geometry/voxel_member.h"
#include "support/archive_builder.h"

namespace archive_fuzz_test {
namespace {

std::atomic<std::size_t> gLargestAllocation{0};

void oNoteAllocation(std::size_t size) {
    std::size_t seen = gLargestAllocation.load();
    while (size > seen && !gLargestAllocation.compare_exchange_weak(seen, size)) {}
}

}  // namespace
}  // namespace archive_fuzz_test

// Every allocation through new is measured. Kept out of line so that the compiler does not pair
// an inlined malloc with a free at a delete site and warn about a mismatch that is not one.
__attribute__((noinline)) void* operator new(std::size_t size) {
    archive_fuzz_test::oNoteAllocation(size);
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
__attribute__((noinline)) void operator delete(void* p) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace archive_fuzz_test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Flips, overwrites, inserts, deletes or cuts, one to four times.
Bytes gMutated(const Bytes& input, std::mt19937& random) {
    Bytes bytes = input;
    const int edits = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < edits; ++i) {
        const std::size_t at = bytes.empty() ? 0 : random() % bytes.size();
        switch (random() % 6) {
            case 0:
                if (!bytes.empty()) bytes[at] ^= static_cast<std::uint8_t>(1u << (random() % 8));
                break;
            case 1:
                if (!bytes.empty()) bytes[at] = static_cast<std::uint8_t>(random());
                break;
            case 2:
                bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), static_cast<std::uint8_t>(random()));
                break;
            case 3:
                if (!bytes.empty()) bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at));
                break;
            case 4: bytes.resize(at); break;
            default:  // a large little-endian count somewhere
                if (bytes.size() >= 4) {
                    const std::size_t to = random() % (bytes.size() - 3);
                    const std::uint32_t value = random() % 2 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(random());
                    for (std::size_t k = 0; k < 4; ++k) bytes[to + k] = static_cast<std::uint8_t>(value >> (8 * k));
                }
                break;
        }
    }
    return bytes;
}

// Loads must end in a runtime error (the JSON parse error is one) or a validated asset.
void oLoad(const Bytes& archive, std::size_t& loaded) {
    try {
        const auto asset = zarncli::gLoadGeometryPackageBytes(archive);
        ASSERT_TRUE(asset->qValidated);
        ++loaded;
    } catch (const std::runtime_error&) {}
}

constexpr std::size_t kAllocationCeiling = 8u << 20;

TEST(GeometryFuzz, ArchiveReaderSurvivesMutatedArchives) {
    std::mt19937 random(20261213);
    const std::vector<zarntest::TqGeometryArchiveParts> seeds = {zarntest::gImportedArchiveParts(),
                                                                 zarntest::gGeneratedArchiveParts()};
    // Packed once: stored and deflated forms of each seed.
    std::vector<Bytes> packed;
    for (const auto& parts : seeds) {
        packed.push_back(zarntest::gGeometryArchiveBytes(parts, 0));
        packed.push_back(zarntest::gGeometryArchiveBytes(parts, 6));
    }
    std::size_t loaded = 0;
    gLargestAllocation = 0;
    for (int i = 0; i < 3000; ++i) {
        zarntest::TqGeometryArchiveParts parts = seeds[static_cast<std::size_t>(i) % seeds.size()];
        switch (i % 3) {
            case 0:  // container bytes
                oLoad(gMutated(packed[static_cast<std::size_t>(i / 3) % packed.size()], random), loaded);
                break;
            case 1: {  // one member's bytes, re-packed with honest sizes and CRC
                auto& member = parts.members[random() % parts.members.size()];
                member.bytes = gMutated(member.bytes, random);
                oLoad(zarntest::gGeometryArchiveBytes(parts, 0), loaded);
                break;
            }
            default: {  // the manifest text, re-sealed when it still has an id to seal
                const Bytes text = gMutated(zarntest::gBytes(parts.manifest), random);
                parts.manifest.assign(text.begin(), text.end());
                try {
                    zarntest::oSealGeometryArchive(parts);
                } catch (const std::exception&) {}
                oLoad(zarntest::gGeometryArchiveBytes(parts, 0), loaded);
                break;
            }
        }
    }
    EXPECT_LT(gLargestAllocation.load(), kAllocationCeiling);
    // Some mutations are harmless (white space in the manifest, for one); most are refused.
    EXPECT_LT(loaded, 3000u);
}

TEST(GeometryFuzz, MemberDecodersSurviveMutatedMembers) {
    std::mt19937 random(7);
    const Bytes mesh = zarncli::gEncodeGeometryMesh(zarntest::gSampleTetrahedronMesh());
    const Bytes voxel = zarncli::gEncodeGeometryVoxelGrid(zarntest::gSampleVoxelGrid(30, true));
    gLargestAllocation = 0;
    for (int i = 0; i < 5000; ++i) {
        zarncli::TqGeometryMesh decodedMesh;
        const auto m = zarncli::gDecodeGeometryMesh(gMutated(mesh, random), decodedMesh, {});
        EXPECT_LE(static_cast<std::uint32_t>(m.code), 14u);
        EXPECT_EQ(m.member, m.code == zarncli::TqGeometryDiagnosticCode::Ok ? "" : "collision.zmesh");
        EXPECT_EQ(m.code == zarncli::TqGeometryDiagnosticCode::Ok, m.message.empty());

        zarncli::TqGeometryVoxelGrid decodedGrid;
        const auto v = zarncli::gDecodeGeometryVoxelGrid(gMutated(voxel, random), decodedGrid, 30, {});
        EXPECT_LE(static_cast<std::uint32_t>(v.code), 14u);
        EXPECT_EQ(v.member, v.code == zarncli::TqGeometryDiagnosticCode::Ok ? "" : "zvox");
    }
    EXPECT_LT(gLargestAllocation.load(), kAllocationCeiling);
}

}  // namespace
}  // namespace archive_fuzz_test
