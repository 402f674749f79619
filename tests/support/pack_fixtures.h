#pragma once
// Small arms, molds and rects shared by the packing-engine suites, and a scope that installs
// a clearance and overhang switch on the calling thread for the length of a test.
#include <cstdint>
#include <memory>
#include <vector>

#include "factory/arm_specs.h"
#include "factory/layout_result.h"
#include "factory/mold.h"
#include "geometry/analytic_builder.h"
#include "geometry/shape_definition.h"
#include "layout_state/layout_thread_state.h"
#include "support/voxel_fixtures.h"

namespace zarntest {

// A straight arm: spider diameter 2 * spiderRadiusUm, envelope diameter and centre gap as given.
inline TqArmSpec gStraightArm(std::int64_t spiderRadiusUm, std::int64_t envelopeDiameterUm = 0,
                              std::int64_t centerDeadHeightUm = 0, double maxLoadKg = 0) {
    TqArmSpec arm;
    arm.armType = TqArmType::Straight;
    arm.spiderDiameterUm = 2 * spiderRadiusUm;
    arm.straightSpiderDiameterUm = 2 * spiderRadiusUm;
    arm.rotationEnvelopeDiameterUm = envelopeDiameterUm;
    arm.centerDeadHeightUm = centerDeadHeightUm;
    arm.maxLoadWeightKg = maxLoadKg;
    return arm;
}

// An offset arm whose envelope sphere has the given diameter, its plate at the given offset
// below the rotation centre.
inline TqArmSpec gOffsetArm(std::int64_t spiderRadiusUm, std::int64_t envelopeDiameterUm,
                            std::int64_t spiderYOffsetUm) {
    TqArmSpec arm;
    arm.armType = TqArmType::OffsetArm;
    arm.spiderDiameterUm = 2 * spiderRadiusUm;
    arm.offsetArmSpiderDiameterUm = 2 * spiderRadiusUm;
    arm.rotationEnvelopeDiameterUm = envelopeDiameterUm;
    arm.offsetArmSpiderYOffsetUm = spiderYOffsetUm;
    return arm;
}

inline TqMold gBoxMold(std::int64_t xUm, std::int64_t zUm, std::int64_t heightUm, double kg = 10) {
    TqMold mold;
    mold.footprintXUm = xUm;
    mold.footprintZUm = zUm;
    mold.heightUm = heightUm;
    mold.weightKg = kg;
    return mold;
}

inline TqMold gRoundMold(std::int64_t diameterUm, std::int64_t heightUm, double kg = 10) {
    TqMold mold = gBoxMold(diameterUm, diameterUm, heightUm, kg);
    mold.qCircleFootprint = true;
    return mold;
}

// A usable generated asset of one shape at the given headings (degrees), all on grid angle 0.
inline zarncli::TqGeometryAsset gGeneratedAsset(const zarncli::TqShapeDefinition& definition,
                                                const std::vector<std::int32_t>& headingsDeg) {
    using namespace zarncli;
    TqGeometryAsset asset;
    asset.assetId = kTqFixtureAssetId;
    asset.revision = "g1";
    asset.shapeDefinitionId = gTqGeneratedShapeDefinitionId(definition);
    asset.shapeDefinitionSha256 = gTqGeneratedShapeDefinitionSha256(definition);
    asset.analytic = gBuildTqAnalyticShapeDescriptor(definition, asset.shapeDefinitionId, asset.shapeDefinitionSha256,
                                                     gTqAnalyticCatalogueHeadingsDeg());
    for (std::int32_t deg : headingsDeg) asset.orientations.push_back({deg * 1000, "search", "refine", 0});
    asset.qAuthoritative = true;
    asset.qConservativeSolid = true;
    asset.qValidated = true;
    return asset;
}

inline TqMold gAssetMold(const zarncli::TqGeometryAsset& asset) {
    TqMold mold = gBoxMold(1000000, 1000000, 1000000);
    mold.geometryAssetId = asset.assetId;
    mold.geometryAssetRevision = asset.revision;
    mold.geometryAsset = std::make_shared<const zarncli::TqGeometryAsset>(asset);
    return mold;
}

inline TqFootprintRect gRect(int mold, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h,
                             bool qCircle = false, std::int32_t angle = 0) {
    return {mold, x, y, w, h, angle, qCircle};
}

// Installs a clearance and overhang switch for a scope and restores the previous values.
class TqPackStateScope {
public:
    explicit TqPackStateScope(std::int64_t clearanceUm, bool qOverhang = false)
        : clearance_(tqlayout::gMinimumMoldToMoldClearanceUm), overhang_(tqlayout::gAllowOverhangWithinEnvelope) {
        tqlayout::gMinimumMoldToMoldClearanceUm = clearanceUm;
        tqlayout::gAllowOverhangWithinEnvelope = qOverhang;
    }
    ~TqPackStateScope() {
        tqlayout::gMinimumMoldToMoldClearanceUm = clearance_;
        tqlayout::gAllowOverhangWithinEnvelope = overhang_;
    }
    TqPackStateScope(const TqPackStateScope&) = delete;
    TqPackStateScope& operator=(const TqPackStateScope&) = delete;

private:
    std::int64_t clearance_;
    bool overhang_;
};

// Installs an orientation proposal policy for a scope and restores the previous one.
class TqProposalPolicyScope {
public:
    explicit TqProposalPolicyScope(const tqlayout::TqShapeProposalPolicy& policy)
        : policy_(policy), saved_(tqlayout::gpShapeProposalPolicy) {
        tqlayout::gpShapeProposalPolicy = &policy_;
    }
    ~TqProposalPolicyScope() { tqlayout::gpShapeProposalPolicy = saved_; }
    TqProposalPolicyScope(const TqProposalPolicyScope&) = delete;
    TqProposalPolicyScope& operator=(const TqProposalPolicyScope&) = delete;

private:
    tqlayout::TqShapeProposalPolicy policy_;
    const tqlayout::TqShapeProposalPolicy* saved_;
};

}  // namespace zarntest
