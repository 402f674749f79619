#pragma once
// The orientation authority of a mold: whether its geometry asset may be used at all, which
// orientations it permits, how large it is at an orientation, and whether a manual angle is
// backed by geometry. "Licensed" means permitted by the mold's geometry.
//
// Free functions over a mold held by const reference; they keep no state. The only outside
// state read is the calling thread's shape-proposal policy, whose imported-angle registry may
// already hold a prepared angle. None of them throws for bad data: they answer false or an
// empty list, and after a false answer the out-parameters mean nothing.
#include <cstdint>
#include <string_view>
#include <vector>

#include "factory/layout_request.h"
#include "factory/mold.h"
#include "geometry/analytic_descriptor.h"
#include "geometry/geometry_asset.h"

namespace zarncli {

struct TqImportedAngleAuthorityRegistry;

// An orientation: a heading in milli-degrees, normally in [0, 360000); the factory's own type.
using ::TqMoldOrient;

inline std::int32_t gOrientationMilliDeg(TqMoldOrient orientation) { return orientation; }

// The one checked way to make an angle from outside data: the value itself when it lies in
// [0, 360000), else std::invalid_argument "mold angle must be in [0, 360000) milli-degrees".
TqMoldOrient gTqCheckedMoldOrient(std::int64_t milliDeg);

// 0 to 3 for 0, 90000, 180000 and 270000. std::invalid_argument "mold angle is not a quarter
// turn" for an angle that is no whole multiple of 90000, "invalid quarter-turn mold angle" for
// a multiple outside one turn.
std::int32_t gTqMoldOrientQuarterTurnIndex(TqMoldOrient orientation);

// Where the reports draw a box mold's orientation marker: which of the two side faces carries
// it (exactly one selector is 1) and whether it points down rather than up.
struct TqOrientMarker {
    std::int32_t firstFace = 0;
    std::int32_t secondFace = 0;
    bool qVerticalReversed = false;

    bool operator==(const TqOrientMarker&) const = default;
};

// The marker of a quarter turn; any other angle throws std::invalid_argument "v2 report marker
// requires a quarter-turn mold angle" (no angle is rounded to its nearest quarter turn).
TqOrientMarker gTqOrientMarkerAssignment(TqMoldOrient orientation);

enum class TqMoldManualAngleCapabilityKind : std::uint8_t {
    CatalogueOnly = 1,                 // only the permitted orientations
    AnalyticMilliDegree = 2,           // any milli-degree, from an analytic shape
    ImportedAnglePreparation = 3,      // whole degrees, by preparing an imported angle
    RotationHasNoGeometricEffect = 4,  // any milli-degree; the shape looks the same at every heading
};

inline constexpr std::string_view kTqGeometryOracleVersion = "zarn.geometry.oracle.v2";
inline constexpr std::string_view kTqGeometryAuthorityUnavailable = "geometry_authority_unavailable";
inline constexpr std::string_view kTqImportedAnglePreparationNotAvailable = "imported_angle_preparation_not_available";

// The kind of manual angle a mold's geometry backs. The texts view constant strings.
struct TqMoldManualAngleCapability {
    TqMoldManualAngleCapabilityKind kind = TqMoldManualAngleCapabilityKind::CatalogueOnly;
    std::int32_t manualAngleResolutionMilliDeg = 0;  // 0 catalogue only, 1 milli-degree, 1000 whole degrees
    bool importedAnglePreparationAvailable = false;
    std::string_view oracleVersion = kTqGeometryOracleVersion;
    std::string_view angleKernelVersion;
    std::string_view
        diagnostic;  // empty, "geometry_authority_unavailable" or "imported_angle_preparation_not_available"
};

// True when one of the asset's orientations has exactly that angle.
bool qTqGeometryOrientationEnabled(const TqGeometryAsset& asset, TqMoldOrient orientation);

// The mold is asset-bound with a canonical id, a revision, a loaded asset of that id and
// revision, validated, authoritative and conservatively solid.
bool qTqMoldHasUsableGeometryAsset(const TqMold& mold);

// [0, 90000] for a native mold; the asset's angles in stored order for a usable asset (empty
// when any is above 359999); empty otherwise.
std::vector<std::int32_t> gTqMoldLicensedOrientations(const TqMold& mold);

// The mold's validated asset permits anything other than exactly [0, 90000].
bool qTqMoldUsesNonLegacyOrientationTable(const TqMold& mold);

bool qTqMoldOrientationLicensed(const TqMold& mold, TqMoldOrient orientation);

// Footprint X, Z and height in micrometres from the mold's published geometry at a permitted
// orientation.
bool qTqMoldEffectiveExtentsAtOrientation(const TqMold& mold, TqMoldOrient orientation, std::int64_t& xUm,
                                          std::int64_t& zUm, std::int64_t& heightUm);

// Extents of a search/refine grid pair turned by a quarter-turn relative angle.
bool qTqGridPairExtentsAtQuarterTurn(const TqGeometryVoxelGrid& search, const TqGeometryVoxelGrid& refine,
                                     std::int32_t relativeAngleMilliDeg, std::int64_t& xUm, std::int64_t& zUm,
                                     std::int64_t& heightUm);

// Extents from whatever authority backs the angle: the published geometry, a prepared angle
// of the running stage's registry, a fresh preparation (only with `qPrepare`; through
// `registry` when given), or the analytic shape.
bool qTqMoldAuthorityExtentsAtOrientation(const TqMold& mold, TqMoldOrient orientation, std::int64_t& xUm,
                                          std::int64_t& zUm, std::int64_t& heightUm,
                                          TqImportedAngleAuthorityRegistry* registry, bool qPrepare);

TqMoldManualAngleCapability gTqMoldManualAngleCapability(const TqMold& mold);

// "CatalogueOnly", "AnalyticMilliDegree", "ImportedAnglePreparation",
// "RotationHasNoGeometricEffect"; "Unknown" for any other value.
std::string_view gTqMoldManualAngleCapabilityKey(TqMoldManualAngleCapabilityKind kind);

bool qTqMoldHasAnalyticMilliDegreeAuthority(const TqMold& mold);

// A native round mold: callers elsewhere represent it by a circle.
bool qTqMoldAuthorityCircle(const TqMold& mold);

// The analytic box or upright cylinder that stands for a native mold, built and validated.
bool qTqMoldNativeAnalyticDescriptor(const TqMold& mold, TqAnalyticShapeDescriptor& out);

// A permitted angle, or one that the capability backs at its resolution. Checks no range.
bool qTqMoldManualAngleAuthorized(const TqMold& mold, TqMoldOrient orientation);

}  // namespace zarncli
