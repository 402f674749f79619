#pragma once
// The user-edit document: the client-held description of a manual layout of molds on one
// machine arm. It lists every requested mold copy as an instance (placed with a pose, or staged
// with the reason why not), the authority context the layout was judged against (geometry and
// kernel versions, requested molds, arm, rules), the figures of the layout it came from, and
// three fingerprints that tie these parts together. The engine keeps no document between
// requests; the records here are plain values, and their invariants are checked by the
// canonical forms, never by constructors. Texts are UTF-8 byte strings.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "factory/arm_specs.h"

namespace zarncli {

// The geometry oracle of user-edit documents and of every geometry authority the engine builds.
inline constexpr std::string_view kTqUserEditGeometryOracleV2 = "zarn.geometry.oracle.v2";
inline constexpr std::string_view kTqUserEditCatalogueAngleKernelVersion = "zarn.catalogue-angle-kernel.v1";
// The schema of the JSON form; the record itself holds no schema.
inline constexpr std::string_view kTqUserEditDocumentSchema = "zarn.layout.edit-document.v2";

// No instance holds 0.
enum class TqUserEditInstanceState : std::uint8_t { Candidate = 1, Staged = 2 };

// 0 is no side; a pose or a spider with it is malformed.
enum class TqUserEditSide : std::uint8_t { Upper = 1, Lower = 2, Single = 3 };

enum class TqUserEditUnplacedReason : std::uint8_t {
    None = 0,            // placed
    SolverUnplaced = 1,  // the solve behind the document left the mold off the arm
    UserSetAside = 2,    // the user took the mold off the arm
    QuantityAdded = 3,   // added by a raised quantity and not placed yet
};

// Which geometry judged a mold: kind "native", "asset" or "generated", its identity and
// revision, and the oracle that established it. All four empty is the absent authority.
struct TqUserEditGeometryAuthority {
    std::string kind;
    std::string identity;
    std::string revision;
    std::string oracleVersion;

    bool operator==(const TqUserEditGeometryAuthority&) const = default;
};

struct TqUserEditPose {
    TqUserEditSide side = TqUserEditSide::Single;
    std::int64_t xUm = 0;  // footprint centre in the layout plane
    std::int64_t zUm = 0;
    std::int32_t angleMilliDeg = 0;  // heading, in [0, 360000)

    bool operator==(const TqUserEditPose&) const = default;
};

struct TqUserEditInstance {
    std::string editInstanceId;
    std::string moldTypeId;
    std::string moldInstanceId;  // empty when no physical copy is bound
    std::int32_t requestOrdinal = 0;
    TqUserEditGeometryAuthority geometryAuthority;
    TqUserEditInstanceState state = TqUserEditInstanceState::Staged;
    std::optional<TqUserEditPose> pose;  // present exactly when Candidate
    TqUserEditUnplacedReason unplacedReason = TqUserEditUnplacedReason::SolverUnplaced;

    bool operator==(const TqUserEditInstance&) const = default;
};

// The authority facts of one requested mold as the engine judged them when it built the
// document. The last four fields copy the mold's manual-angle capability.
struct TqUserEditRequestedMold {
    std::string editInstanceId;
    std::string moldTypeId;
    std::string moldInstanceId;
    std::int32_t requestOrdinal = 0;
    TqUserEditGeometryAuthority geometryAuthority;
    std::string shapeDefinitionId;
    std::string shapeDefinitionSha256;
    std::string geometryAssetSchema;
    std::string geometryAssetId;
    std::string geometryAssetRevision;
    std::int64_t footprintXUm = 0;
    std::int64_t footprintZUm = 0;
    std::int64_t heightUm = 0;
    double weightKg = 0;
    bool circleFootprint = false;
    std::vector<std::int32_t> licensedHeadingMilliDeg;
    std::string manualAngleCapability;
    std::int32_t manualAngleResolutionMilliDeg = 0;
    bool importedAnglePreparationAvailable = false;
    std::string manualAngleUnavailableReason;

    bool operator==(const TqUserEditRequestedMold&) const = default;
};

struct TqUserEditSpider {
    TqUserEditSide side = TqUserEditSide::Single;
    std::int64_t diameterUm = 0;
    std::int64_t centerHUm = 0;

    bool operator==(const TqUserEditSpider&) const = default;
};

struct TqUserEditArmContext {
    ::TqArmType armType = ::TqArmType::Straight;
    double maxLoadWeightKg = 0;
    std::int64_t spiderDiameterUm = 0;
    std::int64_t rotationEnvelopeDiameterUm = 0;
    std::int64_t centerDeadHeightUm = 0;
    std::int64_t offsetVertDiameterUm = 0;
    std::int64_t offsetSpiderYOffsetUm = 0;
    std::int64_t offsetHorzDiameterUm = 0;
    std::int64_t selectedRiserHeightUm = 0;
    std::vector<TqUserEditSpider> spiders;

    bool operator==(const TqUserEditArmContext&) const = default;
};

// The switches and clearances of the rule profile in force, with the profile's defaults.
struct TqUserEditRuleContext {
    bool requireEnvelope = true;
    bool useCenterDeadHeight = true;
    bool allowOverhangWithinEnvelope = false;
    bool respectPlacementConstraints = true;
    bool useOffsetArmRiser = true;
    bool allowInstalledMove = false;
    std::int64_t minimumClearanceUm = 0;
    std::int64_t targetClearanceUm = 0;

    bool operator==(const TqUserEditRuleContext&) const = default;
};

struct TqUserEditAuthorityContext {
    std::string geometryOracleVersion;
    std::string catalogueAngleKernelVersion;
    std::string certifiedAngleKernelVersion;
    std::vector<TqUserEditRequestedMold> requestedMolds;
    TqUserEditArmContext arm;
    TqUserEditRuleContext rules;

    bool operator==(const TqUserEditAuthorityContext&) const = default;
};

// Figures of the solved layout the document was built from; they follow from the arm.
struct TqUserEditLayoutContext {
    std::int64_t radiusUm = 0;
    std::int64_t sphereRadiusUm = 0;
    std::int64_t centerGapUm = 0;
    std::int64_t offsetArmRiserHeightUm = 0;
    std::int64_t solveClearanceUm = 0;

    bool operator==(const TqUserEditLayoutContext&) const = default;
};

struct TqUserEditDocument {
    std::string documentId;
    std::int32_t revision = 0;
    std::int32_t operationSequence = 0;
    std::vector<TqUserEditInstance> instances;
    std::string geometryAuthorityFingerprint;
    TqUserEditAuthorityContext authorityContext;
    TqUserEditLayoutContext layoutContext;
    std::string authorityContextFingerprint;
    std::string documentFingerprint;

    bool operator==(const TqUserEditDocument&) const = default;
};

// What the client sends with every edit request to tie each requested mold to an instance.
struct TqUserEditInstanceBinding {
    std::string editInstanceId;
    std::string moldTypeId;
    std::string moldInstanceId;
    std::int32_t requestOrdinal = 0;

    bool operator==(const TqUserEditInstanceBinding&) const = default;
};

// Text keys of the enumerations. Writing is total: a value outside a table gets the key named
// here. Reading is total too: every text gives a value, compared byte for byte.
std::string_view gServeUserEditStateKey(TqUserEditInstanceState state);     // "Staged" outside the table
std::string_view gServeUserEditSideKey(TqUserEditSide side);                // "Single" outside the table
std::string_view gServeUserEditReasonKey(TqUserEditUnplacedReason reason);  // "SolverUnplaced" above 3
std::string_view gServeUserEditArmTypeKey(::TqArmType armType);             // "OffsetArm" unless Straight
TqUserEditInstanceState gServeUserEditState(std::string_view text);         // Staged unless "Candidate"
TqUserEditSide gServeUserEditSide(std::string_view text);                   // Single unless "Upper"/"Lower"
TqUserEditUnplacedReason gServeUserEditReason(std::string_view text);       // QuantityAdded when no key
::TqArmType gServeUserEditArmType(std::string_view text);                   // Straight unless "OffsetArm"

}  // namespace zarncli
