#pragma once
// Imported angles: an imported asset publishes voxel grids only for its catalogue headings. To
// place its mold at another whole-degree heading, the nearest catalogue row's search and refine
// grids are turned about the vertical axis by the remaining angle with certified fixed-point
// interval trigonometry and rasterised into new grids that cover every cell the turned
// occupancy may touch. Any doubt or failure gives a status other than ready, and then the angle
// has no geometry authority.
//
// A registry keeps the ready preparations of one request within a count and a resident-byte
// limit.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "geometry/geometry_asset.h"

namespace zarncli {

enum class TqImportedAnglePreparationStatus : std::uint32_t {
    Ready = 1,
    CatalogueAngle = 2,
    InvalidAngle = 3,
    UnsupportedAsset = 4,
    InvalidSource = 5,
    ResourceLimit = 6,
    Cancelled = 7,
    AllocationFailure = 8,
    InternalError = 9,
};

// "ready", "catalogue_angle", ... "internal_error"; "unknown" for any other value.
const char* gTqImportedAnglePreparationStatusKey(TqImportedAnglePreparationStatus status);

inline constexpr const char* kTqImportedAngleTransformerVersion = "zarn.imported-angle-cell-transform.v1";
inline constexpr std::uint32_t kTqImportedAngleScaleBits = 47;

// Answers true to cancel; called on the preparing thread.
using TqImportedAngleCancelCallback = bool (*)(void* argument);

struct TqImportedAnglePreparationLimits {
    std::uint64_t maxSourceOccupiedCells = 4000000;
    std::uint64_t maxOutputCells = 64000000;
    std::uint64_t maxAabbCandidateCells = 16000000;
    std::uint64_t maxOutputBytes = 268435456;
    TqImportedAngleCancelCallback cancel = nullptr;
    void* cancelArgument = nullptr;
};

struct TqImportedAngleAuthorityRegistryLimits {
    std::uint32_t maxPreparedAngles = 16;
    std::uint64_t maxResidentBytes = 536870912;
    TqImportedAnglePreparationLimits preparation;
};

struct TqImportedAngleLevelMetrics {
    std::uint64_t sourceOccupiedCellCount = 0;
    std::uint64_t targetOccupiedCellCount = 0;
    std::uint64_t aabbCandidateCellCount = 0;
    std::uint64_t separatingAxisDiscardCount = 0;
    std::uint64_t outputCellCount = 0;
    std::uint64_t outputByteCount = 0;
    std::uint64_t maxTransformIntervalWidthNumerator = 0;
    std::uint32_t transformIntervalScaleBits = kTqImportedAngleScaleBits;

    // The widest transform interval, numerator x 2^-bits, in millimetres.
    double gMaxTransformIntervalWidthMm() const;
};

// One derived level (search or refine).
struct TqImportedAnglePreparedLevel {
    std::string sourceManifestMember;  // the row's searchMember or refineMember
    std::string sourceContentMember;   // content-addressed name of the source grid
    std::string derivedContentMember;  // content-addressed name of the derived grid
    TqGeometryVoxelGrid derivedGrid;
    TqImportedAngleLevelMetrics metrics;
};

// Shared and immutable once returned.
struct TqImportedAnglePreparation {
    TqImportedAnglePreparationStatus status = TqImportedAnglePreparationStatus::InternalError;
    std::int32_t targetAngleMilliDeg = 0;
    std::int32_t sourceOrientationMilliDeg = 0;
    std::int32_t sourceGridAngleMilliDeg = 0;
    std::int32_t derivedGridAngleMilliDeg = 0;  // target mod 90000
    std::int32_t deltaAngleMilliDeg = 0;        // turn from the source grids to the derived ones
    std::string transformerVersion;
    std::string angleKernelVersion;
    std::string workKey;               // "sha256:" + 64 lower-case hex digits
    std::string authorityFingerprint;  // the same form
    std::string diagnostic;            // empty when ready
    TqImportedAnglePreparedLevel search;
    TqImportedAnglePreparedLevel refine;
};

// Prepares `targetAngleMilliDeg` from the row at `sourceAngleMilliDeg`, or with -1 from the
// catalogue row nearest to the target. Never throws for bad data.
TqImportedAnglePreparation gPrepareTqImportedAngle(const TqGeometryAsset& asset, std::int32_t targetAngleMilliDeg,
                                                   std::int32_t sourceAngleMilliDeg,
                                                   const TqImportedAnglePreparationLimits& limits);

// Derives one level from the source grid S through the rotation (fixed-point bounds of the
// delta, 2^-47 units); fills the level's grid, member names and metrics.
struct TqImportedAngleRotation {
    std::int64_t cosLo = std::int64_t{1} << 47;
    std::int64_t cosHi = std::int64_t{1} << 47;
    std::int64_t sinLo = 0;
    std::int64_t sinHi = 0;
};
TqImportedAnglePreparationStatus gTqImportedAngleDeriveLevel(const TqGeometryVoxelGrid& source,
                                                             const std::string& sourceManifestMember,
                                                             const std::string& sourceContentMember,
                                                             const TqImportedAngleRotation& rotation,
                                                             const TqImportedAnglePreparationLimits& limits,
                                                             TqImportedAnglePreparedLevel& level);

struct TqImportedAngleAuthorityEntry {
    std::string schema;
    std::string assetId;
    std::string revision;
    std::int32_t angleMilliDeg = 0;
    std::shared_ptr<const TqImportedAnglePreparation> preparation;  // always ready
};

// The ready preparations of one request, in insertion order; never evicted. Not locked: it
// belongs to one request on one thread.
struct TqImportedAngleAuthorityRegistry {
    TqImportedAngleAuthorityRegistryLimits limits;
    std::vector<TqImportedAngleAuthorityEntry> entries;
    std::uint64_t residentBytes = 0;

    explicit TqImportedAngleAuthorityRegistry(const TqImportedAngleAuthorityRegistryLimits& limitsIn = {})
        : limits(limitsIn) {}

    // The stored preparation for the asset (schema, id and revision) and angle, or null.
    std::shared_ptr<const TqImportedAnglePreparation> gFind(const TqGeometryAsset& asset,
                                                            std::int32_t angleMilliDeg) const;
    // The stored preparation, or a new one (never null). Only ready preparations are stored;
    // refusals are not remembered, so a later call with more room prepares again.
    std::shared_ptr<const TqImportedAnglePreparation> gAcquire(const TqGeometryAsset& asset, std::int32_t angleMilliDeg,
                                                               TqImportedAngleCancelCallback cancel = nullptr,
                                                               void* cancelArgument = nullptr);
    std::uint64_t gPreparedAngleCount() const { return entries.size(); }
    std::uint64_t gResidentBytes() const { return residentBytes; }
};

}  // namespace zarncli
