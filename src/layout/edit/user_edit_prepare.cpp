/*
 * Decides whether a base document still describes the molds, arm and rules of a request, and
 * readies it for an edit. The document is first checked against its own fingerprints, then
 * projected onto a layout, and a fresh document is built from that layout and compared with the
 * original byte for byte. The bindings, target molds and factory indexes run in parallel: position
 * i means the same mold in all three. A refusal carries an error and, where one mold is to blame,
 * its position.
 */
#include "layout/edit/user_edit_prepare.h"

#include <array>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

#include "factory/layout_geometry.h"
#include "factory/layout_metrics.h"
#include "factory/mold_orientation.h"
#include "layout/edit/user_edit_authority_context.h"
#include "layout/edit/user_edit_forms.h"

namespace zarncli {

namespace {

// Indexed by the numeric value of the error, so the order must follow the enumeration: value 6
// gives "base_document_stale", and 31 is already past the end. A new error needs its key at the
// same position and a larger array size; with the size raised but no key added, the last entry
// would be an empty text.
constexpr std::array<std::string_view, 31> kTransactionErrorKeys = {
    "none",
    "target_mold_count_mismatch",
    "target_factory_index_count_mismatch",
    "invalid_target_factory_index",
    "duplicate_target_factory_index",
    "base_document_invalid",
    "base_document_stale",
    "baseline_document_missing",
    "baseline_document_invalid",
    "baseline_document_stale",
    "requested_authority_missing",
    "invalid_operation_kind",
    "empty_operation_instance_id",
    "unexpected_operation_instance_id",
    "operation_instance_not_found",
    "invalid_state_transition",
    "unexpected_place_pose",
    "missing_place_pose",
    "unexpected_arrangement",
    "missing_arrangement",
    "arrangement_partition_mismatch",
    "invalid_place_side",
    "pose_coordinate_out_of_range",
    "place_heading_not_licensed",
    "place_footprint_unavailable",
    "revision_overflow",
    "operation_sequence_overflow",
    "document_rebuild_failed",
    "proposal_canonicalization_failed",
    "proposal_fingerprint_mismatch",
    "strict_assessment_rejected",
};

}  // namespace

std::string_view gTqUserEditTransactionErrorKey(TqUserEditTransactionError error) {
    // Negative values wrap to large ones and fall outside the table with the rest.
    const auto value = static_cast<std::uint32_t>(error);
    return value < kTransactionErrorKeys.size() ? kTransactionErrorKeys[value] : "unknown";
}

// An arm with a single spider takes only Single, any other arm only Upper or Lower. A document
// made for one kind of arm therefore fails on the other as soon as it has a placed mold.
bool qTqUserEditPoseSideFitsArm(TqUserEditSide side, const TqArmSpec& arm) {
    if (arm.qSingleSpider()) return side == TqUserEditSide::Single;
    return side == TqUserEditSide::Upper || side == TqUserEditSide::Lower;
}

// Both limits are included: 100000000 passes, 100000001 does not. Comparing with each limit avoids
// an absolute value, which would overflow for the smallest 64-bit number.
bool qTqUserEditPoseCoordinateInRange(std::int64_t valueUm) {
    constexpr std::int64_t kPoseCoordinateLimitUm = 100000000;
    return valueUm >= -kPoseCoordinateLimitUm && valueUm <= kPoseCoordinateLimitUm;
}

namespace {

// Leaves out editInstanceId, because the caller has already found the instance by it.
bool qSameBinding(const TqUserEditInstance& instance, const TqUserEditInstanceBinding& binding) {
    return instance.moldTypeId == binding.moldTypeId && instance.moldInstanceId == binding.moldInstanceId &&
           instance.requestOrdinal == binding.requestOrdinal;
}

// The footprint of a placed instance as the layout stands it, or false when its pose does not
// fit the arm or its mold cannot stand at that heading.
bool qPlacedFootprint(const TqUserEditPose& pose, const TqMold& mold, std::int32_t moldIndex, const TqArmSpec& arm,
                      TqFootprintRect& rect) {
    // On false the rectangle may be partly filled, so the caller must drop it.
    if (!qTqUserEditPoseSideFitsArm(pose.side, arm)) return false;
    if (!qTqUserEditPoseCoordinateInRange(pose.xUm) || !qTqUserEditPoseCoordinateInRange(pose.zUm)) return false;
    if (!qTqMoldManualAngleAuthorized(mold, pose.angleMilliDeg)) return false;
    // The extents call also yields a height, which a footprint does not use.
    std::int64_t heightUm = 0;
    rect.moldIndex = moldIndex;
    rect.xUm = pose.xUm;
    // The layout plane's second axis is z in a pose and y in a rectangle.
    rect.yUm = pose.zUm;
    rect.angleMilliDeg = pose.angleMilliDeg;
    // A heading that only an imported-angle preparation backs gets its extents prepared here,
    // as a hand turn does; without that such a heading could be placed but never projected.
    if (!qTqMoldAuthorityExtentsAtOrientation(mold, pose.angleMilliDeg, rect.wUm, rect.hUm, heightUm, nullptr, true)) {
        return false;
    }
    rect.qCircle = qTqMoldAuthorityCircle(mold);
    return true;
}

}  // namespace

// Lays the document out on the input's arm, one binding at a time. It does not check fingerprints;
// a caller that needs a valid document must do that first, as gPrepareTqUserEditBase does. Each
// refusal is BaseDocumentStale, with the position of the binding that failed or -1 when the counts
// differ.
TqUserEditDocumentProjection gProjectTqUserEditDocument(const TqUserEditTransactionInput& input,
                                                        const TqUserEditDocument& document) {
    TqUserEditDocumentProjection projection;
    // Starts from a blank projection, so a refusal never carries the molds laid out before it.
    const auto refuse = [&projection](std::int32_t targetIndex) {
        projection = TqUserEditDocumentProjection{};
        projection.transactionError = TqUserEditTransactionError::BaseDocumentStale;
        projection.targetIndex = targetIndex;
        return projection;
    };
    const std::size_t bindingCount = input.runtimeBindings.size();
    TqLayoutResult& layout = projection.layout;
    layout.requestedCount = static_cast<std::int32_t>(bindingCount);
    // Set before the two calls below, which are handed this layout. The division drops the
    // remainder: a diameter of 5 gives a radius of 2.
    layout.spiderRadiusUm = input.arm.gSpiderDiameterUm() / 2;
    layout.sphereRadiusUm = gLayoutSphereRadiusUm(layout, input.arm);
    layout.centerGapUm = gLayoutCenterGapUm(layout, input.arm);
    layout.offsetArmRiserHeightUm = input.arm.armType == TqArmType::OffsetArm ? input.arm.offsetArmRiserHeightUm : 0;
    // Taken over from the document, unlike the figures above, which are worked out from the
    // input's arm.
    layout.clearanceMetrics.solveClearance = document.layoutContext.solveClearanceUm;

    // Of repeated ids the first counts; a document with repeats has no canonical form anyway.
    std::unordered_map<std::string_view, const TqUserEditInstance*> byId;
    // The keys are views into the document's own strings, so the document must stay unchanged
    // while the map is in use.
    byId.reserve(document.instances.size());
    for (const TqUserEditInstance& instance : document.instances) byId.emplace(instance.editInstanceId, &instance);
    // Counts distinct ids: three instances of which two share an id make two entries, and three
    // bindings are then refused.
    if (byId.size() != bindingCount) return refuse(-1);

    projection.instances.reserve(bindingCount);
    for (std::size_t i = 0; i < bindingCount; ++i) {
        const auto index = static_cast<std::int32_t>(i);
        const TqUserEditInstanceBinding& binding = input.runtimeBindings[i];
        const auto found = byId.find(binding.editInstanceId);
        if (found == byId.end() || !qSameBinding(*found->second, binding)) return refuse(index);
        const TqUserEditInstance& instance = *found->second;
        // Instances are collected in binding order, so position i here belongs to binding i
        // whatever order the document lists them in.
        projection.instances.push_back(instance);
        if (instance.state == TqUserEditInstanceState::Staged) {
            // A staged mold needs no footprint, so its target mold is not consulted.
            layout.unplacedRectIndexes.push_back(index);
            continue;
        }
        // Refuses a state outside the enumeration and a placed instance without a pose before the
        // pose is read below.
        if (instance.state != TqUserEditInstanceState::Candidate || !instance.pose) return refuse(index);
        // The projection never reads beyond the target lists, whatever the caller checked.
        if (i >= input.targetMolds.size() || i >= input.targetFactoryIndexes.size()) return refuse(index);
        // A rectangle on side Lower goes to the lower list and any other to the upper one, so the
        // molds of a single-spider arm all stand in the upper list.
        TqFootprintRect rect;
        if (!qPlacedFootprint(*instance.pose, input.targetMolds[i], index, input.arm, rect)) return refuse(index);
        (instance.pose->side == TqUserEditSide::Lower ? layout.lowerPlacedRects : layout.upperPlacedRects)
            .push_back(rect);
    }
    // Only the upper and lower lists were filled above; placedRects is left to this call, so the
    // counts must be taken after it.
    oSyncDualPlacedRects(layout);
    layout.placedCount = static_cast<std::int32_t>(layout.placedRects.size());
    layout.upperPlacedCount = static_cast<std::int32_t>(layout.upperPlacedRects.size());
    layout.lowerPlacedCount = static_cast<std::int32_t>(layout.lowerPlacedRects.size());
    // Cannot throw here, since each index was checked against the factory indexes before its
    // rectangle was stored.
    oSetTqUserEditEndPlacements(layout, input.targetFactoryIndexes);
    return projection;
}

// Replaces the end placements with one per placed rectangle, upper ones first, so calling it again
// does not double them. The rectangle's moldIndex is a position in the target list and is
// translated to the factory index: with targets {7, 4, 9}, moldIndex 2 becomes 9.
void oSetTqUserEditEndPlacements(TqLayoutResult& layoutProjection,
                                 const std::vector<std::int32_t>& targetFactoryIndexes) {
    layoutProjection.endPlacements.clear();
    layoutProjection.endPlacements.reserve(layoutProjection.upperPlacedRects.size() +
                                           layoutProjection.lowerPlacedRects.size());
    const auto add = [&](const std::vector<TqFootprintRect>& rects, bool qUpper) {
        for (const TqFootprintRect& rect : rects) {
            // The sign is tested before the cast, which would turn a negative index into a huge
            // one.
            if (rect.moldIndex < 0 || static_cast<std::size_t>(rect.moldIndex) >= targetFactoryIndexes.size()) {
                throw std::logic_error("a projected footprint names no target mold");
            }
            TqMoldPlacement placement;
            placement.iTqMold = targetFactoryIndexes[static_cast<std::size_t>(rect.moldIndex)];
            placement.angleMilliDeg = rect.angleMilliDeg;
            placement.position = {qUpper, rect.xUm, rect.yUm};
            layoutProjection.endPlacements.push_back(placement);
        }
    };
    add(layoutProjection.upperPlacedRects, true);
    add(layoutProjection.lowerPlacedRects, false);
}

// Builds a document from a layout and puts back what the layout cannot hold. There are three
// outcomes: qBuilt is set; buildError names a failure; or neither, which means an instance lacks a
// complete geometry authority and is reported by gPrepareTqUserEditBase as
// RequestedAuthorityMissing.
TqUserEditRebuiltDocument gRebuildTqUserEditDocument(const TqUserEditTransactionInput& input,
                                                     const TqLayoutResult& layoutProjection,
                                                     const std::vector<TqUserEditInstance>& instances,
                                                     std::int32_t revision, std::int32_t operationSequence) {
    TqUserEditRebuiltDocument rebuild;
    TqUserEditBuildInput buildInput;
    // The id stays that of the base document, while revision and sequence come from the caller. To
    // compare with the base, they must be the base's own numbers, because the document form
    // contains them.
    buildInput.documentId = input.baseDocument.documentId;
    buildInput.revision = revision;
    buildInput.operationSequence = operationSequence;
    buildInput.qSingleSpider = input.arm.qSingleSpider();
    buildInput.runtimeBindings = input.runtimeBindings;
    // Molds, arm and rules come from the request, not from the stored document, so facts that
    // changed since then can show up in the comparison.
    TqUserEditBuildResult built =
        gBuildTqUserEditDocument(buildInput, layoutProjection, input.targetMolds, input.arm, input.rules);
    if (built.error != TqUserEditBuildError::None) {
        rebuild.buildError = built.error;
        return rebuild;
    }

    std::unordered_map<std::string_view, const TqUserEditInstance*> givenById;
    givenById.reserve(instances.size());
    for (const TqUserEditInstance& instance : instances) givenById.emplace(instance.editInstanceId, &instance);
    TqUserEditDocument& document = built.document;
    for (TqUserEditInstance& instance : document.instances) {
        const auto found = givenById.find(instance.editInstanceId);
        const TqUserEditInstance* given = found == givenById.end() ? nullptr : found->second;
        // The builder places what the projection holds; a difference here means the projection
        // and the instances it came from no longer tell the same story.
        if (given == nullptr || given->state != instance.state ||
            given->pose.has_value() != instance.pose.has_value() || (instance.pose && *given->pose != *instance.pose)) {
            rebuild.buildError = TqUserEditBuildError::CanonicalizationFailed;
            return rebuild;
        }
        // The layout cannot say why a mold is off the arm; the edit that took it off can.
        if (instance.state == TqUserEditInstanceState::Staged) instance.unplacedReason = given->unplacedReason;
        // This also catches staged instances, whose geometry authority the authority form does not
        // check.
        if (!qTqUserEditGeometryAuthorityComplete(instance.geometryAuthority)) return rebuild;
    }

    // The order matters. The staged reasons must be in place first, as the document form writes
    // them, and the first two fingerprints must be stored before the third is taken, or that form
    // comes out empty.
    document.geometryAuthorityFingerprint = gTqUserEditAuthorityFingerprint(document);
    document.authorityContextFingerprint = gTqUserEditAuthorityContextFingerprint(document);
    document.documentFingerprint = gTqUserEditDocumentFingerprint(document);
    if (document.geometryAuthorityFingerprint.empty() || document.authorityContextFingerprint.empty() ||
        document.documentFingerprint.empty()) {
        rebuild.buildError = TqUserEditBuildError::CanonicalizationFailed;
        return rebuild;
    }
    rebuild.document = std::move(document);
    rebuild.qBuilt = true;
    return rebuild;
}

// The short fingerprints are compared first, which spares building both forms when they differ.
// Comparing forms instead of using operator== ignores whatever the form leaves out, such as the
// order of the instance list.
bool qSameTqUserEditDocument(const TqUserEditDocument& left, const TqUserEditDocument& right) {
    return left.documentFingerprint == right.documentFingerprint &&
           gTqUserEditDocumentCanonical(left) == gTqUserEditDocumentCanonical(right);
}

// Runs the checks from cheap to costly, each relying on those before it. BaseDocumentInvalid means
// the document contradicts itself; BaseDocumentStale means it is consistent but no longer matches
// the request.
TqUserEditPreparedBase gPrepareTqUserEditBase(const TqUserEditTransactionInput& input) {
    TqUserEditPreparedBase prepared;
    const auto refuse = [&prepared](TqUserEditTransactionError error, std::int32_t targetIndex,
                                    TqUserEditBuildError buildError = TqUserEditBuildError::None) {
        // Clears everything gathered so far, so a refused base holds only the error and its
        // details.
        prepared = TqUserEditPreparedBase{};
        prepared.transactionError = error;
        prepared.targetIndex = targetIndex;
        prepared.buildError = buildError;
        return prepared;
    };
    if (input.targetMolds.size() != input.runtimeBindings.size()) {
        return refuse(TqUserEditTransactionError::TargetMoldCountMismatch, -1);
    }
    if (input.targetFactoryIndexes.size() != input.targetMolds.size()) {
        return refuse(TqUserEditTransactionError::TargetFactoryIndexCountMismatch, -1);
    }
    // Two targets with one factory index would give that mold two end placements. For {4, 9, 4}
    // the refusal names position 2, the repeat and not the first use.
    std::unordered_set<std::int32_t> seen;
    seen.reserve(input.targetFactoryIndexes.size());
    for (std::size_t i = 0; i < input.targetFactoryIndexes.size(); ++i) {
        const std::int32_t factoryIndex = input.targetFactoryIndexes[i];
        if (factoryIndex < 0) {
            return refuse(TqUserEditTransactionError::InvalidTargetFactoryIndex, static_cast<std::int32_t>(i));
        }
        if (!seen.insert(factoryIndex).second) {
            return refuse(TqUserEditTransactionError::DuplicateTargetFactoryIndex, static_cast<std::int32_t>(i));
        }
    }

    const TqUserEditDocument& document = input.baseDocument;
    // Kept until the end, where the rebuilt document is compared with these bytes.
    const TqUserEditBytes canonical = gTqUserEditDocumentCanonical(document);
    if (canonical.empty() || document.documentFingerprint.empty() ||
        gTqUserEditFingerprint(canonical) != document.documentFingerprint) {
        return refuse(TqUserEditTransactionError::BaseDocumentInvalid, -1);
    }

    TqUserEditDocumentProjection projection = gProjectTqUserEditDocument(input, document);
    if (projection.transactionError != TqUserEditTransactionError::None) {
        return refuse(projection.transactionError, projection.targetIndex);
    }
    TqUserEditRebuiltDocument rebuild = gRebuildTqUserEditDocument(input, projection.layout, projection.instances,
                                                                   document.revision, document.operationSequence);
    // Asked before qBuilt, because a failed build leaves qBuilt unset too and would otherwise pass
    // for a missing authority.
    if (rebuild.buildError != TqUserEditBuildError::None) {
        return refuse(TqUserEditTransactionError::DocumentRebuildFailed, -1, rebuild.buildError);
    }
    if (!rebuild.qBuilt) return refuse(TqUserEditTransactionError::RequestedAuthorityMissing, -1);
    // The rebuilt document must equal the stored bytes, not merely carry the same fingerprint:
    // a document whose parts were swapped for others with fresh fingerprints is refused here.
    if (rebuild.document.documentFingerprint != document.documentFingerprint ||
        gTqUserEditDocumentCanonical(rebuild.document) != canonical) {
        return refuse(TqUserEditTransactionError::BaseDocumentStale, -1);
    }

    // Results are handed over only after the last check. The layout is moved out here because the
    // rebuild above still had to read it, and the document returned is the rebuilt one, whose
    // canonical bytes equal the stored one's.
    prepared.transactionError = TqUserEditTransactionError::None;
    prepared.layoutProjection = std::move(projection.layout);
    prepared.instances = std::move(projection.instances);
    prepared.document = std::move(rebuild.document);
    return prepared;
}

}  // namespace zarncli
