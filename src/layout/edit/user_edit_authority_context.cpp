/*
 * Checks the context of a user-edit document against itself and writes it as bytes only when every
 * check holds. The checks run from versions and layout figures through the requested molds and
 * spiders to the pairing with the instances, and the first refusal yields empty bytes. Later steps
 * lean on earlier ones: the spiders are sorted only once their sides are known to be distinct, and
 * the pairing comes after the ids were found unique. The order, width and code of each written
 * field are part of the format, so changing one changes the fingerprints.
 */
#include "layout/edit/user_edit_authority_context.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "geometry/certified_trig.h"
#include "geometry/little_endian.h"

namespace zarncli {
namespace {

// One permitted combination of manual-angle fields. A capability without a row is refused, so a
// new one has to be added to the table first.
struct TqCapabilityRow {
    std::string_view capability;
    std::int32_t resolutionMilliDeg;
    bool importedAnglePreparationAvailable;
    bool qReasonRequired;
};

// The manual-angle capabilities and the fields that must go with each.
constexpr TqCapabilityRow kCapabilityRows[] = {
    {"CatalogueOnly", 0, false, true},
    {"AnalyticMilliDegree", 1, false, false},
    {"RotationHasNoGeometricEffect", 1, false, false},
    {"ImportedAnglePreparation", 1000, true, false},
};

// The row with the matching name alone decides. "AnalyticMilliDegree" needs resolution 1, no
// preparation and an empty reason; "CatalogueOnly" needs resolution 0 and a reason that is filled
// in.
bool qCapabilityConsistent(const TqUserEditRequestedMold& mold) {
    for (const TqCapabilityRow& row : kCapabilityRows) {
        if (mold.manualAngleCapability != row.capability) continue;
        // The last comparison reads as: a reason is present exactly when the row requires one. An
        // empty reason gives true, which must differ from qReasonRequired.
        return mold.manualAngleResolutionMilliDeg == row.resolutionMilliDeg &&
               mold.importedAnglePreparationAvailable == row.importedAnglePreparationAvailable &&
               mold.manualAngleUnavailableReason.empty() != row.qReasonRequired;
    }
    return false;
}

// Headings must lie in 0 to 359999 and may not repeat; 360000 is refused because it would be a
// second name for 0. An empty list passes. The search for duplicates compares neighbours only,
// hence the sorted copy.
bool qHeadingsWellFormed(const std::vector<std::int32_t>& headings) {
    for (std::int32_t heading : headings) {
        if (heading < 0 || heading >= 360000) return false;
    }
    std::vector<std::int32_t> sorted = headings;
    std::sort(sorted.begin(), sorted.end());
    return std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end();
}

// Requires ids, an ordinal counted from 1 and a positive weight besides consistent angle, shape
// and geometry fields. The memo is shared by all molds of one document, so the caller keeps it
// across calls.
bool qRequestedMoldWellFormed(const TqUserEditRequestedMold& mold, std::string_view oracleVersion,
                              TqUserEditGeneratedIdentityMemo& memo) {
    if (!qCapabilityConsistent(mold)) return false;
    if (mold.editInstanceId.empty() || mold.moldTypeId.empty() || mold.requestOrdinal < 1) return false;
    if (!std::isfinite(mold.weightKg) || !(mold.weightKg > 0)) return false;
    if (!qTqUserEditShapeAuthorityConsistent(mold, &memo)) return false;
    // An authority may be missing altogether, but one that is partly filled in is refused, and a
    // complete one must come from the same oracle version as the context.
    if (!qTqUserEditGeometryAuthorityAbsent(mold.geometryAuthority) &&
        (!qTqUserEditGeometryAuthorityComplete(mold.geometryAuthority) ||
         mold.geometryAuthority.oracleVersion != oracleVersion)) {
        return false;
    }
    return qHeadingsWellFormed(mold.licensedHeadingMilliDeg);
}

// Side codes 1 to 3 index the array directly and slot 0 stays unused. The range test has to come
// before seen[code] is read, because the code comes from the document. As no side may repeat, more
// than three spiders can never pass.
bool qSpiderSidesWellFormed(const std::vector<TqUserEditSpider>& spiders) {
    bool seen[4] = {false, false, false, false};
    for (const TqUserEditSpider& spider : spiders) {
        const auto code = static_cast<std::uint8_t>(spider.side);
        if (code < 1 || code > 3 || seen[code]) return false;
        seen[code] = true;
    }
    return true;
}

// Once the sides are distinct, the side code alone settles the order; diameter and height only
// break ties. The topology check relies on this order to find the upper spider at index 0 and the
// lower one at index 1.
std::vector<TqUserEditSpider> gSortedSpiders(const std::vector<TqUserEditSpider>& spiders) {
    std::vector<TqUserEditSpider> sorted = spiders;
    std::sort(sorted.begin(), sorted.end(), [](const TqUserEditSpider& left, const TqUserEditSpider& right) {
        return std::make_tuple(static_cast<std::uint8_t>(left.side), left.diameterUm, left.centerHUm) <
               std::make_tuple(static_cast<std::uint8_t>(right.side), right.diameterUm, right.centerHUm);
    });
    return sorted;
}

// An offset arm has one spider, centred at height 0. Any other type is treated as straight, which
// holds because the head check has already admitted only these two types.
bool qSpiderTopologyWellFormed(const TqUserEditArmContext& arm, const std::vector<TqUserEditSpider>& sorted,
                               std::int64_t expectedCenterGapUm) {
    if (arm.armType == ::TqArmType::OffsetArm) {
        return sorted.size() == 1 && sorted[0].side == TqUserEditSide::Single &&
               sorted[0].diameterUm == arm.spiderDiameterUm && sorted[0].centerHUm == 0;
    }
    // The division drops an odd micrometre: a gap of 100001 puts the spiders at 50000 and -50000.
    // Whatever stores the spider heights must halve in the same way to match.
    const std::int64_t upperHUm = expectedCenterGapUm / 2;
    // A straight arm has no riser. The head check ties the layout's riser height to this one, so
    // that must then be 0 as well.
    return sorted.size() == 2 && arm.selectedRiserHeightUm == 0 && sorted[0].side == TqUserEditSide::Upper &&
           sorted[1].side == TqUserEditSide::Lower && sorted[0].diameterUm == arm.spiderDiameterUm &&
           sorted[1].diameterUm == arm.spiderDiameterUm && sorted[0].centerHUm == upperHUm &&
           sorted[1].centerHUm == -upperHUm;
}

// Checks of the context and layout figures that come before the requested molds.
bool qContextHeadWellFormed(const TqUserEditDocument& document, const TqUserEditArmFigures& expected) {
    const TqUserEditAuthorityContext& context = document.authorityContext;
    const TqUserEditArmContext& arm = context.arm;
    const TqUserEditRuleContext& rules = context.rules;
    const TqUserEditLayoutContext& layout = document.layoutContext;
    // The oracle and the certified kernel must be the current versions, so a context made under
    // others has no form. The catalogue kernel version only has to be present; it is recorded, not
    // compared.
    if (context.geometryOracleVersion != kTqUserEditGeometryOracleV2) return false;
    if (context.certifiedAngleKernelVersion != std::string_view(gTqCertifiedAngleKernelVersion())) return false;
    if (context.catalogueAngleKernelVersion.empty()) return false;
    if (arm.armType != ::TqArmType::Straight && arm.armType != ::TqArmType::OffsetArm) return false;
    // A load limit of 0 is accepted here, while a requested mold must weigh more than 0.
    if (!std::isfinite(arm.maxLoadWeightKg) || arm.maxLoadWeightKg < 0) return false;
    // Enforces 0 <= minimum <= solve <= target. With a minimum of 5000 and a target of 10000, a
    // solve clearance of 7000 passes, while 4000 and 12000 are refused.
    if (rules.minimumClearanceUm < 0 || rules.targetClearanceUm < rules.minimumClearanceUm ||
        layout.solveClearanceUm < rules.minimumClearanceUm || layout.solveClearanceUm > rules.targetClearanceUm) {
        return false;
    }
    // The equalities below would not catch these by themselves: a negative spider diameter yields
    // a negative expected radius that a stored one could match.
    if (layout.radiusUm < 0 || layout.sphereRadiusUm < 0 || layout.centerGapUm < 0 ||
        layout.offsetArmRiserHeightUm < 0) {
        return false;
    }
    return layout.offsetArmRiserHeightUm == arm.selectedRiserHeightUm && layout.radiusUm == expected.spiderRadiusUm &&
           layout.sphereRadiusUm == expected.sphereRadiusUm && layout.centerGapUm == expected.centerGapUm;
}

// Expects a mold that has passed its checks, as nothing is tested here. Signed values are cast to
// unsigned of the same width, which keeps different values different.
void oAppendRequestedMold(TqUserEditBytes& bytes, const TqUserEditRequestedMold& mold) {
    oAppendTqUserEditText(bytes, mold.editInstanceId);
    oAppendTqUserEditText(bytes, mold.moldTypeId);
    oAppendTqUserEditText(bytes, mold.moldInstanceId);
    oAppendLittleEndianU32(bytes, static_cast<std::uint32_t>(mold.requestOrdinal));
    oAppendTqUserEditGeometryAuthority(bytes, mold.geometryAuthority);
    oAppendTqUserEditText(bytes, mold.shapeDefinitionId);
    oAppendTqUserEditText(bytes, mold.shapeDefinitionSha256);
    oAppendTqUserEditText(bytes, mold.geometryAssetSchema);
    oAppendTqUserEditText(bytes, mold.geometryAssetId);
    oAppendTqUserEditText(bytes, mold.geometryAssetRevision);
    oAppendLittleEndianU64(bytes, static_cast<std::uint64_t>(mold.footprintXUm));
    oAppendLittleEndianU64(bytes, static_cast<std::uint64_t>(mold.footprintZUm));
    oAppendLittleEndianU64(bytes, static_cast<std::uint64_t>(mold.heightUm));
    oAppendTqUserEditWeight(bytes, mold.weightKg);
    bytes.push_back(mold.circleFootprint ? 1 : 0);
    // Sorted in a copy, so two documents that list the same headings in another order give the
    // same bytes. The count goes first and marks where the list ends.
    std::vector<std::int32_t> headings = mold.licensedHeadingMilliDeg;
    std::sort(headings.begin(), headings.end());
    oAppendLittleEndianU64(bytes, headings.size());
    for (std::int32_t heading : headings) oAppendLittleEndianU32(bytes, static_cast<std::uint32_t>(heading));
    oAppendTqUserEditText(bytes, mold.manualAngleCapability);
    oAppendLittleEndianU32(bytes, static_cast<std::uint32_t>(mold.manualAngleResolutionMilliDeg));
    bytes.push_back(mold.importedAnglePreparationAvailable ? 1 : 0);
    oAppendTqUserEditText(bytes, mold.manualAngleUnavailableReason);
}

void oAppendArmRulesAndLayout(TqUserEditBytes& bytes, const TqUserEditDocument& document,
                              const std::vector<TqUserEditSpider>& sortedSpiders) {
    const TqUserEditArmContext& arm = document.authorityContext.arm;
    // The head check has ruled out other types, so 2 means an offset arm.
    bytes.push_back(arm.armType == ::TqArmType::Straight ? 1 : 2);
    oAppendTqUserEditWeight(bytes, arm.maxLoadWeightKg);
    // The values are written in the order listed here, so the order inside the braces is part of
    // the format. The same goes for the flags and layout figures below.
    for (std::int64_t value :
         {arm.spiderDiameterUm, arm.rotationEnvelopeDiameterUm, arm.centerDeadHeightUm, arm.offsetVertDiameterUm,
          arm.offsetSpiderYOffsetUm, arm.offsetHorzDiameterUm, arm.selectedRiserHeightUm}) {
        oAppendLittleEndianU64(bytes, static_cast<std::uint64_t>(value));
    }
    // The count is 1 for an offset arm and 2 for a straight one, as the topology check has
    // established.
    oAppendLittleEndianU64(bytes, sortedSpiders.size());
    for (const TqUserEditSpider& spider : sortedSpiders) {
        bytes.push_back(gTqUserEditSideCode(spider.side));
        oAppendLittleEndianU64(bytes, static_cast<std::uint64_t>(spider.diameterUm));
        oAppendLittleEndianU64(bytes, static_cast<std::uint64_t>(spider.centerHUm));
    }
    const TqUserEditRuleContext& rules = document.authorityContext.rules;
    for (bool flag : {rules.requireEnvelope, rules.useCenterDeadHeight, rules.allowOverhangWithinEnvelope,
                      rules.respectPlacementConstraints, rules.useOffsetArmRiser, rules.allowInstalledMove}) {
        bytes.push_back(flag ? 1 : 0);
    }
    oAppendLittleEndianU64(bytes, static_cast<std::uint64_t>(rules.minimumClearanceUm));
    oAppendLittleEndianU64(bytes, static_cast<std::uint64_t>(rules.targetClearanceUm));
    const TqUserEditLayoutContext& layout = document.layoutContext;
    for (std::int64_t value : {layout.radiusUm, layout.sphereRadiusUm, layout.centerGapUm,
                               layout.offsetArmRiserHeightUm, layout.solveClearanceUm}) {
        oAppendLittleEndianU64(bytes, static_cast<std::uint64_t>(value));
    }
}

// Instances and requested molds, both in editInstanceId order, pair up one by one.
bool qPairsMatch(const std::vector<const TqUserEditInstance*>& instances,
                 const std::vector<const TqUserEditRequestedMold*>& molds) {
    // With equal sizes and both lists sorted by id, comparing position by position is enough: an
    // id present on one side only shows up as a mismatch at some position. Unsorted input would be
    // refused even when the sets agree.
    if (instances.size() != molds.size()) return false;
    for (std::size_t i = 0; i < instances.size(); ++i) {
        const TqUserEditInstance& instance = *instances[i];
        const TqUserEditRequestedMold& mold = *molds[i];
        if (instance.editInstanceId != mold.editInstanceId || instance.moldTypeId != mold.moldTypeId ||
            instance.moldInstanceId != mold.moldInstanceId || instance.requestOrdinal != mold.requestOrdinal ||
            instance.geometryAuthority != mold.geometryAuthority) {
            return false;
        }
        // Only candidates need a pose and a permitted heading; instances in other states are
        // compared by identity alone. The pose is tested before it is read.
        if (instance.state == TqUserEditInstanceState::Candidate &&
            (!instance.pose || !qTqUserEditHeadingLicensed(mold, instance.pose->angleMilliDeg))) {
            return false;
        }
    }
    return true;
}

}  // namespace

// A spider diameter of 500001 gives a radius of 250000. An envelope of 620001 then gives a sphere
// radius of 310000, while one of 400000 is raised to the spider's 250000, so the sphere is never
// smaller than the spider. An envelope of 0 or less counts as not given.
TqUserEditArmFigures gTqUserEditArmFigures(const TqUserEditArmContext& arm) {
    TqUserEditArmFigures figures;
    figures.spiderRadiusUm = arm.spiderDiameterUm / 2;
    figures.sphereRadiusUm = arm.rotationEnvelopeDiameterUm > 0
                                 ? std::max(figures.spiderRadiusUm, arm.rotationEnvelopeDiameterUm / 2)
                                 : figures.spiderRadiusUm;
    // Only a straight arm has a gap, and a negative dead height counts as none.
    figures.centerGapUm = arm.armType == ::TqArmType::Straight ? std::max<std::int64_t>(arm.centerDeadHeightUm, 0) : 0;
    return figures;
}

// Looks at the pairing alone, so it can be asked without the remaining checks of the context.
bool qTqUserEditInstancesMatchRequestedMolds(const TqUserEditDocument& document) {
    return qPairsMatch(gTqUserEditSortedInstances(document),
                       gTqUserEditSortedById(document.authorityContext.requestedMolds));
}

TqUserEditBytes gTqUserEditAuthorityContextCanonical(const TqUserEditDocument& document) {
    const TqUserEditAuthorityContext& context = document.authorityContext;
    const TqUserEditArmFigures expected = gTqUserEditArmFigures(context.arm);
    // Must come first: it settles the arm type that the topology check and the arm's type code
    // take for granted.
    if (!qContextHeadWellFormed(document, expected)) return {};
    TqUserEditGeneratedIdentityMemo memo;
    for (const TqUserEditRequestedMold& mold : context.requestedMolds) {
        if (!qRequestedMoldWellFormed(mold, context.geometryOracleVersion, memo)) return {};
    }
    // Pairing by sorted id is unambiguous only when no id occurs twice.
    if (!qTqUserEditIdentitiesUnique(context.requestedMolds)) return {};
    if (!qSpiderSidesWellFormed(context.arm.spiders)) return {};
    const std::vector<TqUserEditSpider> spiders = gSortedSpiders(context.arm.spiders);
    if (!qSpiderTopologyWellFormed(context.arm, spiders, expected.centerGapUm)) return {};
    const std::vector<const TqUserEditRequestedMold*> molds = gTqUserEditSortedById(context.requestedMolds);
    // The molds sorted here are also the ones written below, so the order that was checked is the
    // order in the form.
    if (!qPairsMatch(gTqUserEditSortedInstances(document), molds)) return {};

    TqUserEditBytes bytes;
    // An estimate that saves regrowing the buffer; longer texts still fit.
    bytes.reserve(512 + 1024 * context.requestedMolds.size());
    oAppendTqUserEditSchema(bytes, kTqUserEditAuthorityContextFormSchema);
    oAppendTqUserEditText(bytes, context.geometryOracleVersion);
    oAppendTqUserEditText(bytes, context.catalogueAngleKernelVersion);
    oAppendTqUserEditText(bytes, context.certifiedAngleKernelVersion);
    oAppendLittleEndianU64(bytes, context.requestedMolds.size());
    for (const TqUserEditRequestedMold* mold : molds) oAppendRequestedMold(bytes, *mold);
    oAppendArmRulesAndLayout(bytes, document, spiders);
    return bytes;
}

// A refused context gives no separate error: its empty bytes go straight into the fingerprint.
std::string gTqUserEditAuthorityContextFingerprint(const TqUserEditDocument& document) {
    return gTqUserEditFingerprint(gTqUserEditAuthorityContextCanonical(document));
}

}  // namespace zarncli
