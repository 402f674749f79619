/*
 * Builds an edit document from a solved layout in stages that each stop at the first fault, so a
 * later stage can lean on what an earlier one proved. The input-wide checks run first and settle
 * that the list lengths agree, which lets the later loops index molds, instances and overrides by
 * one shared number. Each binding then yields a staged instance and a requested mold at the same
 * position, and the layout's rectangles and unplaced indexes are read into those instances.
 * Sorting by id comes after the last use of positions, and the fingerprints come last because they
 * cover the sorted, finished content.
 */
#include "layout/edit/user_edit_build.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <utility>

#include "factory/layout_geometry.h"
#include "factory/layout_metrics.h"
#include "factory/mold_orientation.h"
#include "geometry/certified_trig.h"
#include "layout/edit/user_edit_authority_context.h"
#include "layout/edit/user_edit_canonical.h"
#include "layout/edit/user_edit_forms.h"

namespace zarncli {

namespace {

// The position of a text is the numeric value of its error, so the order must follow the enum:
// InvalidUnplacedReasonOverride is 31 and reads entry 31. A new error needs its text at the
// matching position and a larger array size. Too many texts for the size fail to compile, but too
// few compile and leave empty keys at the end.
constexpr std::array<std::string_view, 33> kBuildErrorKeys = {
    "none",
    "invalid_document_id",
    "invalid_revision",
    "invalid_operation_sequence",
    "binding_count_mismatch",
    "mold_count_mismatch",
    "invalid_arm_reference",
    "invalid_requested_mold_reference",
    "duplicate_requested_mold_reference",
    "baseline_riser_not_licensed",
    "requested_authority_missing",
    "empty_edit_instance_id",
    "duplicate_edit_instance_id",
    "empty_mold_type_id",
    "invalid_request_ordinal",
    "duplicate_mold_type_ordinal",
    "duplicate_physical_instance_id",
    "non_finite_mold_weight",
    "invalid_mold_weight",
    "non_finite_arm_maximum_load",
    "invalid_arm_maximum_load",
    "placed_rect_representations_mismatch",
    "invalid_spider_topology",
    "layout_arm_geometry_mismatch",
    "active_riser_mismatch",
    "invalid_layout_index",
    "duplicate_layout_index",
    "placed_count_mismatch",
    "incomplete_layout_partition",
    "candidate_authority_missing",
    "candidate_heading_not_licensed",
    "invalid_unplaced_reason_override",
    "canonicalization_failed",
};

using Error = TqUserEditBuildError;

// The document is left untouched, so a refusal carries default content however far the build had
// come. An index that a caller omits stays -1.
TqUserEditBuildResult gBuildRefused(Error error, std::int32_t bindingIndex = -1, std::int32_t layoutIndex = -1) {
    TqUserEditBuildResult result;
    result.error = error;
    result.bindingIndex = bindingIndex;
    result.layoutIndex = layoutIndex;
    return result;
}

// Both the check of the layout and the stored arm context take the riser from here, so the two
// cannot disagree. Any arm type other than OffsetArm counts as having a riser of 0, even when its
// riser field holds something else.
std::int64_t gExpectedRiserUm(const TqArmSpec& arm) {
    return arm.armType == TqArmType::OffsetArm ? arm.offsetArmRiserHeightUm : 0;
}

// A figure the layout states must be the expected one; 0 is a figure it leaves unstated.
bool qStatedFigureDiffers(std::int64_t stated, std::int64_t expected) {
    // With an expected figure of 150000, the stated values 0 and 150000 pass while 149999 and -1
    // differ. The negative test stands alone so that a negative figure is refused even if the
    // expected one were the same.
    return stated < 0 || (stated != 0 && stated != expected);
}

// The checks of the input, the arm and the layout figures that need no binding; none when all pass.
TqUserEditBuildResult gHeadCheck(const TqUserEditBuildInput& input, const TqLayoutResult& layout,
                                 const std::vector<TqMold>& molds, const TqArmSpec& arm) {
    const std::size_t bindingCount = input.runtimeBindings.size();
    if (input.documentId.empty()) return gBuildRefused(Error::InvalidDocumentId);
    if (input.revision < 0) return gBuildRefused(Error::InvalidRevision);
    if (input.operationSequence < 0) return gBuildRefused(Error::InvalidOperationSequence);
    // The sign is tested before the cast, since a negative count would turn into a huge unsigned
    // value.
    if (layout.requestedCount < 0 || static_cast<std::size_t>(layout.requestedCount) != bindingCount) {
        return gBuildRefused(Error::BindingCountMismatch);
    }
    // Later code reads molds[k] for each binding k without a bounds check and relies on this
    // equality.
    if (molds.size() != bindingCount) return gBuildRefused(Error::MoldCountMismatch);
    if (!input.unplacedReasons.empty() && input.unplacedReasons.size() != bindingCount) {
        return gBuildRefused(Error::InvalidUnplacedReasonOverride);
    }
    // Finiteness has to come before the sign test: every comparison with NaN is false, so NaN
    // would pass the test for a negative load. A maximum load of exactly 0 is accepted.
    if (!std::isfinite(arm.maxLoadWeightKg)) return gBuildRefused(Error::NonFiniteArmMaximumLoad);
    if (arm.maxLoadWeightKg < 0) return gBuildRefused(Error::InvalidArmMaximumLoad);
    if (input.qSingleSpider != arm.qSingleSpider()) return gBuildRefused(Error::InvalidSpiderTopology);

    // The solver's own figures: an offset arm's sphere radius is rounded to the nearest micrometre.
    TqLayoutResult probe;
    // The probe holds the radius that follows from the arm, not the one the layout states. The
    // expected sphere radius and center gap are therefore worked out independently of the figures
    // they are compared with.
    probe.spiderRadiusUm = arm.gSpiderDiameterUm() / 2;
    if (qStatedFigureDiffers(layout.spiderRadiusUm, probe.spiderRadiusUm) ||
        qStatedFigureDiffers(layout.sphereRadiusUm, gLayoutSphereRadiusUm(probe, arm)) ||
        qStatedFigureDiffers(layout.centerGapUm, gLayoutCenterGapUm(probe, arm))) {
        return gBuildRefused(Error::LayoutArmGeometryMismatch);
    }
    // The riser gets an exact comparison, unlike the three figures above: 0 is a real value here
    // and not an unstated one. A layout giving 0 for an offset arm with a riser of 40000 is
    // refused.
    if (layout.offsetArmRiserHeightUm != gExpectedRiserUm(arm)) return gBuildRefused(Error::ActiveRiserMismatch);

    // A layout may carry its rectangles twice, as one combined list and as an upper and a lower
    // list. The check applies when both forms are there and requires the combined list to be the
    // upper rectangles followed by the lower ones, in the same order.
    if (qHasDualPlacedRects(layout) && !layout.placedRects.empty()) {
        const std::vector<TqFootprintRect>& combined = layout.placedRects;
        const std::size_t upperCount = layout.upperPlacedRects.size();
        const std::size_t dualCount = upperCount + layout.lowerPlacedRects.size();
        if (combined.size() != dualCount) {
            // The index reported is the first position that one form has and the other lacks: 4
            // combined rectangles against 2 upper and 3 lower ones give index 4.
            return gBuildRefused(Error::PlacedRectRepresentationsMismatch, -1,
                            static_cast<std::int32_t>(std::min(combined.size(), dualCount)));
        }
        for (std::size_t k = 0; k < combined.size(); ++k) {
            // With 2 upper rectangles, combined entry 3 is compared with lower entry 1.
            const TqFootprintRect& side =
                k < upperCount ? layout.upperPlacedRects[k] : layout.lowerPlacedRects[k - upperCount];
            if (!(combined[k] == side)) {
                return gBuildRefused(Error::PlacedRectRepresentationsMismatch, -1, static_cast<std::int32_t>(k));
            }
        }
    }
    return {};
}

// The first fault of binding i against the earlier ones and its target mold; none when it has none.
Error gBindingError(const TqUserEditInstanceBinding& binding, const TqMold& mold,
                    std::set<std::string_view>& editInstanceIds,
                    std::set<std::pair<std::string_view, std::int32_t>>& typeOrdinals,
                    std::set<std::string_view>& physicalIds) {
    if (binding.editInstanceId.empty()) return Error::EmptyEditInstanceId;
    // The insertion doubles as the lookup, as second is false when the id was already there. The
    // three sets hold views into the bindings' strings, so the bindings must stay unchanged for as
    // long as the sets are in use.
    if (!editInstanceIds.insert(binding.editInstanceId).second) return Error::DuplicateEditInstanceId;
    if (binding.moldTypeId.empty()) return Error::EmptyMoldTypeId;
    if (binding.requestOrdinal < 1) return Error::InvalidRequestOrdinal;
    // The pair must be unique, not the type: ordinals 1 and 2 of one mold type are two copies of
    // it, while ordinal 1 given twice for that type is refused.
    if (!typeOrdinals.emplace(binding.moldTypeId, binding.requestOrdinal).second) {
        return Error::DuplicateMoldTypeOrdinal;
    }
    // An empty physical id is never inserted, so several bindings may leave it empty without
    // counting as duplicates.
    if (!binding.moldInstanceId.empty() && !physicalIds.insert(binding.moldInstanceId).second) {
        return Error::DuplicatePhysicalInstanceId;
    }
    // NaN is caught here because it would pass the test below. Unlike the arm's maximum load, a
    // mold weight of 0 is refused.
    if (!std::isfinite(mold.weightKg)) return Error::NonFiniteMoldWeight;
    if (mold.weightKg <= 0) return Error::InvalidMoldWeight;
    return Error::None;
}

// An instance or a requested mold carrying the binding's identity and the authority.
template <class TItem>
TItem gBoundItem(const TqUserEditInstanceBinding& binding, const TqUserEditGeometryAuthority& authority) {
    // One template serves both record types because they name these five fields alike. Filling
    // both from the same binding is what later lets an instance and its requested mold be matched
    // by id.
    TItem item;
    item.editInstanceId = binding.editInstanceId;
    item.moldTypeId = binding.moldTypeId;
    item.moldInstanceId = binding.moldInstanceId;
    item.requestOrdinal = binding.requestOrdinal;
    item.geometryAuthority = authority;
    return item;
}

TqUserEditRequestedMold gRequestedMold(const TqUserEditInstanceBinding& binding, const TqMold& mold,
                                       const TqUserEditGeometryAuthority& authority) {
    TqUserEditRequestedMold requested = gBoundItem<TqUserEditRequestedMold>(binding, authority);
    // The asset is dereferenced behind this check alone. Without a usable asset the shape fields
    // and the schema stay at their defaults, while the asset id and revision below are still
    // copied from the mold itself.
    if (qTqMoldHasUsableGeometryAsset(mold)) {
        requested.shapeDefinitionId = mold.geometryAsset->shapeDefinitionId;
        requested.shapeDefinitionSha256 = mold.geometryAsset->shapeDefinitionSha256;
        requested.geometryAssetSchema = mold.geometryAsset->schema;
    }
    requested.geometryAssetId = mold.geometryAssetId;
    requested.geometryAssetRevision = mold.geometryAssetRevision;
    requested.footprintXUm = mold.footprintXUm;
    requested.footprintZUm = mold.footprintZUm;
    requested.heightUm = mold.heightUm;
    requested.weightKg = mold.weightKg;
    requested.circleFootprint = mold.qCircleFootprint;
    std::vector<std::int32_t> headings = gTqMoldLicensedOrientations(mold);
    // Sorting has to precede unique, which drops equal neighbours and nothing else. The headings
    // 90000, 0, 90000 become 0, 90000, so neither the order nor the repeats in the mold's list
    // reach the document.
    std::sort(headings.begin(), headings.end());
    headings.erase(std::unique(headings.begin(), headings.end()), headings.end());
    requested.licensedHeadingMilliDeg = std::move(headings);
    const TqMoldManualAngleCapability capability = gTqMoldManualAngleCapability(mold);
    // The capability is stored as its key text, and qTqUserEditHeadingLicensed compares that text,
    // together with the resolution, when it judges a heading that is not listed.
    requested.manualAngleCapability = gTqMoldManualAngleCapabilityKey(capability.kind);
    requested.manualAngleResolutionMilliDeg = capability.manualAngleResolutionMilliDeg;
    requested.importedAnglePreparationAvailable = capability.importedAnglePreparationAvailable;
    requested.manualAngleUnavailableReason = capability.diagnostic;
    return requested;
}

TqUserEditInstance gStagedInstance(const TqUserEditInstanceBinding& binding,
                                   const TqUserEditGeometryAuthority& authority) {
    TqUserEditInstance instance = gBoundItem<TqUserEditInstance>(binding, authority);
    // Each instance starts as unplaced by the solver. gPlaceRects turns those with a rectangle
    // into candidates, so the others already have a valid state and need no further write.
    instance.state = TqUserEditInstanceState::Staged;
    instance.unplacedReason = TqUserEditUnplacedReason::SolverUnplaced;
    return instance;
}

TqUserEditSide gSpiderSide(TqSpiderSide side) {
    switch (side) {
        case TqSpiderSide::Upper: return TqUserEditSide::Upper;
        case TqSpiderSide::Lower: return TqUserEditSide::Lower;
        // Single leaves the switch and shares the final return with any value that is not a named
        // side.
        case TqSpiderSide::Single: break;
    }
    return TqUserEditSide::Single;
}

TqUserEditArmContext gArmContext(const TqArmSpec& arm) {
    const bool qOffset = arm.armType == TqArmType::OffsetArm;
    TqUserEditArmContext context;
    context.armType = arm.armType;
    context.maxLoadWeightKg = arm.maxLoadWeightKg;
    context.spiderDiameterUm = arm.gSpiderDiameterUm();
    context.rotationEnvelopeDiameterUm = arm.gRotationEnvelopeDiameterUm();
    // Figures that do not apply to the arm type are written as 0: the center dead height for an
    // offset arm, the offset measures for the others. Two arms that differ in such an idle field
    // alone thus give the same context.
    context.centerDeadHeightUm = qOffset ? 0 : arm.centerDeadHeightUm;
    context.offsetVertDiameterUm = qOffset ? arm.offsetArmVertDiameterUm : 0;
    context.offsetSpiderYOffsetUm = qOffset ? arm.offsetArmSpiderYOffsetUm : 0;
    context.offsetHorzDiameterUm = qOffset ? arm.offsetArmHorzDiameterUm : 0;
    context.selectedRiserHeightUm = gExpectedRiserUm(arm);
    for (const TqSpider& spider : arm.gDefaultSpiders()) {
        context.spiders.push_back({gSpiderSide(spider.side), spider.diameterUm, spider.centerHeightUm});
    }
    // Ordering by side code makes the stored list independent of the order in which the arm names
    // spiders on different sides. Spiders with the same side code keep the arm's order.
    std::stable_sort(context.spiders.begin(), context.spiders.end(),
                     [](const TqUserEditSpider& left, const TqUserEditSpider& right) {
                         return gTqUserEditSideCode(left.side) < gTqUserEditSideCode(right.side);
                     });
    return context;
}

TqUserEditRuleContext gRuleContext(const TqLayoutRuleProfile& rules) {
    TqUserEditRuleContext context;
    context.requireEnvelope = rules.qRequireEnvelope;
    context.useCenterDeadHeight = rules.qUseCenterDeadHeight;
    context.allowOverhangWithinEnvelope = rules.qAllowOverhangWithinEnvelope;
    context.respectPlacementConstraints = rules.qRespectPlacementConstraints;
    context.useOffsetArmRiser = rules.qUseOffsetArmRiser;
    context.allowInstalledMove = rules.qAllowInstalledMove;
    // A negative minimum is raised to 0, and the target is then raised to at least that stored
    // minimum, so this line must run before the next. A minimum of 3000 with a target of 2000 is
    // stored as 3000 and 3000; -5 and -10 become 0 and 0.
    context.minimumClearanceUm = std::max<std::int64_t>(rules.moldToMoldClearanceMinUm, 0);
    context.targetClearanceUm = std::max(rules.moldToMoldClearanceTargetUm, context.minimumClearanceUm);
    return context;
}

// The instances in binding order while the layout is read into them, with the marks of
// which layout indexes have been used.
struct TqPlacing {
    // These references reach into the document being built, and position i means binding i and
    // layout index i in all four lists. Neither referenced list may be sorted or resized while
    // placing is under way.
    std::vector<TqUserEditInstance>& instances;
    const std::vector<TqUserEditRequestedMold>& requestedMolds;
    std::vector<bool> placed;
    std::vector<bool> unplaced;
    std::int32_t placedCount = 0;
};

// Runs once for each side over the same marks, so a mold that appears in both the upper and the
// lower list is refused as a duplicate, just like one listed twice on a side.
TqUserEditBuildResult gPlaceRects(TqPlacing& placing, const std::vector<TqFootprintRect>& rects, TqUserEditSide side) {
    const auto count = static_cast<std::int32_t>(placing.instances.size());
    for (const TqFootprintRect& rect : rects) {
        const std::int32_t m = rect.moldIndex;
        // The range is tested on the signed value before it becomes a size. No binding belongs to
        // an index outside the range, so the layout index is the only one reported.
        if (m < 0 || m >= count) return gBuildRefused(Error::InvalidLayoutIndex, -1, m);
        const auto i = static_cast<std::size_t>(m);
        if (placing.placed[i]) return gBuildRefused(Error::DuplicateLayoutIndex, -1, m);
        TqUserEditInstance& instance = placing.instances[i];
        // Completeness is demanded of placed molds alone. A mold whose asset is not usable has an
        // empty authority and can still be in the document as long as the layout leaves it
        // unplaced.
        if (!qTqUserEditGeometryAuthorityComplete(instance.geometryAuthority)) {
            return gBuildRefused(Error::CandidateAuthorityMissing, m, m);
        }
        if (!qTqUserEditHeadingLicensed(placing.requestedMolds[i], rect.angleMilliDeg)) {
            return gBuildRefused(Error::CandidateHeadingNotLicensed, m, m);
        }
        instance.state = TqUserEditInstanceState::Candidate;
        instance.pose = TqUserEditPose{side, rect.xUm, rect.yUm, rect.angleMilliDeg};
        instance.unplacedReason = TqUserEditUnplacedReason::None;
        // The mark is set after all the checks, and the count rises with it, so placedCount equals
        // the number of marked positions.
        placing.placed[i] = true;
        ++placing.placedCount;
    }
    return {};
}

TqUserEditBuildResult gPlaceLayout(TqPlacing& placing, const TqLayoutResult& layout, bool qSingleSpider) {
    // A layout for a single spider keeps its rectangles in the upper list, and they are recorded
    // with the side Single instead of Upper.
    TqUserEditBuildResult step =
        gPlaceRects(placing, gUpperPlacedRects(layout), qSingleSpider ? TqUserEditSide::Single : TqUserEditSide::Upper);
    if (step.error != Error::None) return step;
    const std::vector<TqFootprintRect>& lower = gLowerPlacedRects(layout);
    if (qSingleSpider && !lower.empty()) return gBuildRefused(Error::InvalidSpiderTopology);
    step = gPlaceRects(placing, lower, TqUserEditSide::Lower);
    if (step.error != Error::None) return step;
    // The layout's own count is compared with the rectangles actually read, so a layout that
    // states 5 but lists 4 is refused before its unplaced indexes are looked at.
    if (placing.placedCount != layout.placedCount) return gBuildRefused(Error::PlacedCountMismatch);

    const auto count = static_cast<std::int32_t>(placing.instances.size());
    for (const std::int32_t u : layout.unplacedRectIndexes) {
        if (u < 0 || u >= count) return gBuildRefused(Error::InvalidLayoutIndex, -1, u);
        const auto i = static_cast<std::size_t>(u);
        // Testing both marks refuses an index that is also placed as well as one that is listed as
        // unplaced twice.
        if (placing.placed[i] || placing.unplaced[i]) return gBuildRefused(Error::DuplicateLayoutIndex, -1, u);
        placing.unplaced[i] = true;  // the instance is Staged and SolverUnplaced already
    }
    // Duplicates are ruled out by now, so this pass looks for gaps. With 3 bindings, index 0
    // placed and index 2 unplaced, it reports index 1 as both the binding and the layout index.
    for (std::int32_t i = 0; i < count; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (!placing.placed[k] && !placing.unplaced[k]) return gBuildRefused(Error::IncompleteLayoutPartition, i, i);
    }
    return {};
}

TqUserEditBuildResult gApplyOverrides(std::vector<TqUserEditInstance>& instances,
                                      const std::vector<TqUserEditUnplacedReason>& overrides) {
    // Override k goes to instance k, which holds only while the instances are in binding order, so
    // this runs before the sort. gHeadCheck has already matched the two lengths.
    for (std::size_t k = 0; k < overrides.size(); ++k) {
        const TqUserEditUnplacedReason reason = overrides[k];
        TqUserEditInstance& instance = instances[k];
        const bool qPlaced = instance.state == TqUserEditInstanceState::Candidate;
        const auto code = static_cast<std::uint8_t>(reason);
        // A placed instance accepts no reason but None, while a staged one needs a code from 1 to
        // 3. A caller who overrides one reason must therefore give a fitting entry for every other
        // binding too.
        if (qPlaced ? reason != TqUserEditUnplacedReason::None : (code < 1 || code > 3)) {
            const auto i = static_cast<std::int32_t>(k);
            return gBuildRefused(Error::InvalidUnplacedReasonOverride, i, i);
        }
        if (!qPlaced) instance.unplacedReason = reason;
    }
    return {};
}

// The ids were found to be unique before this runs, so the result depends on the ids alone. Both
// lists carry the same ids, hence entry i of the instances still belongs to entry i of the
// requested molds afterwards.
template <class TItem>
void oSortById(std::vector<TItem>& items) {
    std::stable_sort(items.begin(), items.end(), [](const TItem& left, const TItem& right) {
        return qTqUserEditIdBefore(left.editInstanceId, right.editInstanceId);
    });
}

// Fills the three fingerprints in the order each depends on the one before; false when a
// form refuses the document.
bool qFillFingerprints(TqUserEditDocument& document) {
    document.geometryAuthorityFingerprint = gTqUserEditAuthorityFingerprint(document);
    // An empty text is how a form reports a refusal. Stopping at once keeps the next fingerprint
    // from being computed over a missing one.
    if (document.geometryAuthorityFingerprint.empty()) return false;
    document.authorityContextFingerprint = gTqUserEditAuthorityContextFingerprint(document);
    if (document.authorityContextFingerprint.empty()) return false;
    document.documentFingerprint = gTqUserEditDocumentFingerprint(document);
    return !document.documentFingerprint.empty();
}

}  // namespace

std::string_view gTqUserEditBuildErrorKey(TqUserEditBuildError error) {
    // Negative values wrap to large ones and fall outside the table with the rest.
    const auto value = static_cast<std::uint32_t>(error);
    return value < kBuildErrorKeys.size() ? kBuildErrorKeys[value] : "unknown";
}

TqUserEditGeometryAuthority gTqUserEditMoldGeometryAuthority(const TqMold& mold, std::string_view oracleVersion) {
    TqUserEditGeometryAuthority authority;
    if (oracleVersion.empty()) return authority;
    authority.oracleVersion = oracleVersion;
    // Native requires both the asset id and the revision to be empty. A mold that fills just one
    // of them goes on to the asset check below.
    if (mold.geometryAssetId.empty() && mold.geometryAssetRevision.empty()) {
        authority.kind = "native";
        authority.identity = mold.qCircleFootprint ? "circle" : "rectangle";
        authority.revision = kTqUserEditNativeCatalogueRevision;
        return authority;
    }
    // A fresh value is returned because authority already holds the oracle version. Returning it
    // would give a record that is neither complete nor absent, and
    // qTqUserEditShapeAuthorityConsistent would reject it.
    if (!qTqMoldHasUsableGeometryAsset(mold)) return {};
    const TqGeometryAsset& asset = *mold.geometryAsset;
    // An asset with neither a shape definition id nor analytic data is identified by its own id.
    // Otherwise the identity is a hash over five texts, which gRequestedMold also stores so that
    // it can be recomputed from the document.
    if (asset.shapeDefinitionId.empty() && !asset.analytic.has_value()) {
        authority.kind = "asset";
        authority.identity = asset.assetId;
    } else {
        authority.kind = "generated";
        authority.identity = gTqUserEditGeneratedAuthorityIdentity(
            asset.schema, asset.shapeDefinitionId, asset.shapeDefinitionSha256, asset.assetId, asset.revision);
    }
    authority.revision = asset.revision;
    return authority;
}

TqUserEditBuildResult gBuildTqUserEditDocument(const TqUserEditBuildInput& input, const TqLayoutResult& layout,
                                               const std::vector<TqMold>& molds, const TqArmSpec& arm,
                                               const TqLayoutRuleProfile& rules) {
    TqUserEditBuildResult head = gHeadCheck(input, layout, molds, arm);
    if (head.error != Error::None) return head;

    TqUserEditDocument document;
    document.documentId = input.documentId;
    document.revision = input.revision;
    document.operationSequence = input.operationSequence;
    // This is a reference into the document, so writes to context fill the document directly. It
    // must not be used after the document has been moved into the result.
    TqUserEditAuthorityContext& context = document.authorityContext;
    context.geometryOracleVersion = kTqUserEditGeometryOracleV2;
    context.catalogueAngleKernelVersion = kTqUserEditCatalogueAngleKernelVersion;
    context.certifiedAngleKernelVersion = gTqCertifiedAngleKernelVersion();

    const std::vector<TqUserEditInstanceBinding>& bindings = input.runtimeBindings;
    document.instances.reserve(bindings.size());
    context.requestedMolds.reserve(bindings.size());
    std::set<std::string_view> editInstanceIds;
    std::set<std::pair<std::string_view, std::int32_t>> typeOrdinals;
    std::set<std::string_view> physicalIds;
    for (std::size_t k = 0; k < bindings.size(); ++k) {
        const Error error = gBindingError(bindings[k], molds[k], editInstanceIds, typeOrdinals, physicalIds);
        if (error != Error::None) return gBuildRefused(error, static_cast<std::int32_t>(k));
        // An empty authority is no error at this point, because whether it matters depends on the
        // mold being placed, which is decided in gPlaceRects.
        const TqUserEditGeometryAuthority authority =
            gTqUserEditMoldGeometryAuthority(molds[k], context.geometryOracleVersion);
        document.instances.push_back(gStagedInstance(bindings[k], authority));
        context.requestedMolds.push_back(gRequestedMold(bindings[k], molds[k], authority));
    }

    context.arm = gArmContext(arm);
    context.rules = gRuleContext(rules);
    // The stored figures are the ones the authority-context form checks against, which may
    // lie a micrometre below the solver's for an offset arm; the layout itself was compared
    // with the solver's above.
    const TqUserEditArmFigures figures = gTqUserEditArmFigures(context.arm);
    document.layoutContext.radiusUm = figures.spiderRadiusUm;
    document.layoutContext.sphereRadiusUm = figures.sphereRadiusUm;
    document.layoutContext.centerGapUm = figures.centerGapUm;
    document.layoutContext.offsetArmRiserHeightUm = layout.offsetArmRiserHeightUm;
    document.layoutContext.solveClearanceUm = layout.clearanceMetrics.solveClearance;

    TqPlacing placing{document.instances, context.requestedMolds, std::vector<bool>(bindings.size()),
                      std::vector<bool>(bindings.size())};
    TqUserEditBuildResult step = gPlaceLayout(placing, layout, input.qSingleSpider);
    if (step.error != Error::None) return step;
    if (!input.unplacedReasons.empty()) {
        step = gApplyOverrides(document.instances, input.unplacedReasons);
        if (step.error != Error::None) return step;
    }

    // From here on positions no longer match bindings or layout indexes, so steps that report or
    // use either must come earlier.
    oSortById(document.instances);
    oSortById(context.requestedMolds);
    if (!qFillFingerprints(document)) return gBuildRefused(Error::CanonicalizationFailed);

    TqUserEditBuildResult result;
    result.document = std::move(document);
    return result;
}

}  // namespace zarncli
