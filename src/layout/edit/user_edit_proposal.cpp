/*
 * Serializes a layout and the edit that produced it into fixed-order bytes, then takes the
 * fingerprint of those bytes. The layout is written first into a buffer of its own, which the
 * proposal embeds behind its length, next to the fingerprints that stand in for the two documents
 * and the assessment. An empty buffer or string is the refusal value along the whole path. Nothing
 * here keeps state, so equal inputs give equal bytes; changing the order or width of a field
 * changes every fingerprint.
 */
#include "layout/edit/user_edit_proposal.h"

#include <array>
#include <cmath>

#include "geometry/little_endian.h"

namespace zarncli {

namespace {

void oAppendByte(TqUserEditBytes& bytes, bool value) { bytes.push_back(value ? 1 : 0); }

// The cast to unsigned is defined for negative values and keeps the two's complement pattern, so
// an index of -1 is written as four FF bytes.
void oAppendI32(TqUserEditBytes& bytes, std::int32_t value) {
    oAppendLittleEndianU32(bytes, static_cast<std::uint32_t>(value));
}

void oAppendI64(TqUserEditBytes& bytes, std::int64_t value) {
    oAppendLittleEndianU64(bytes, static_cast<std::uint64_t>(value));
}

// Counts take eight bytes whatever the width of size_t, so the bytes do not depend on the
// platform. Each one precedes its list, which keeps neighbouring lists apart: a rect that moves
// from the end of one list to the start of the next still changes the bytes.
void oAppendCount(TqUserEditBytes& bytes, std::size_t count) {
    oAppendLittleEndianU64(bytes, static_cast<std::uint64_t>(count));
}

// The doubles of a layout that the projection binds, in the record's order: the layout
// metrics, then the three distances of the geometry summary.
std::array<double, 17> gProjectionDoubles(const TqLayoutResult& layout) {
    return {layout.footprintRadiusMm,
            layout.usedAreaMm2,
            layout.upperAreaMm2,
            layout.lowerAreaMm2,
            layout.spiderAreaMm2,
            layout.spiderUtilization,
            layout.inertiaKgMm2,
            layout.centerOfGravityXMm,
            layout.centerOfGravityYMm,
            layout.centerOfGravityOffsetMm,
            layout.centerOfGravityHMm,
            layout.centerOfGravity3dOffsetMm,
            layout.upperWeightKg,
            layout.lowerWeightKg,
            layout.minimumSurfaceDistanceMm,
            layout.rawMinimumSurfaceDistanceMm,
            layout.surfaceDeviationAllowanceMm};
}

// A pose takes 21 bytes: one for the side, eight for each coordinate and four for the angle.
void oAppendPose(TqUserEditBytes& bytes, const TqUserEditPose& pose) {
    bytes.push_back(static_cast<std::uint8_t>(pose.side));
    oAppendI64(bytes, pose.xUm);
    oAppendI64(bytes, pose.zUm);
    oAppendI32(bytes, pose.angleMilliDeg);
}

}  // namespace

// Rects are written in list order without sorting, so the same rects in another order give other
// bytes.
void oAppendTqFootprintRectsCanonical(TqUserEditBytes& bytes, const std::vector<TqFootprintRect>& rects) {
    oAppendCount(bytes, rects.size());
    for (const TqFootprintRect& rect : rects) {
        oAppendI32(bytes, rect.moldIndex);
        oAppendI64(bytes, rect.xUm);
        oAppendI64(bytes, rect.yUm);
        oAppendI64(bytes, rect.wUm);
        oAppendI64(bytes, rect.hUm);
        oAppendI32(bytes, rect.angleMilliDeg);
        oAppendByte(bytes, rect.qCircle);
    }
}

// A successful result is never empty, since the schema and the fixed fields are written even for a
// layout without rects. Callers can therefore read an empty result as a refusal.
TqUserEditBytes gTqUserEditLayoutProjectionCanonical(const TqLayoutResult& layout) {
    const std::array<double, 17> doubles = gProjectionDoubles(layout);
    // NaN and the infinities are refused before anything is written, so no partial buffer can be
    // taken for a projection.
    for (double value : doubles) {
        if (!std::isfinite(value)) return {};
    }
    TqUserEditBytes bytes;
    // Only a size estimate; the vector grows if it falls short. A rect writes 41 bytes, and the
    // factor 2 makes room for the upper and lower lists beside placedRects. An end placement
    // writes exactly 25.
    bytes.reserve(512 + 45 * layout.placedRects.size() * 2 + 25 * layout.endPlacements.size());
    oAppendTqUserEditSchema(bytes, kTqUserEditLayoutProjectionFormSchema);
    oAppendByte(bytes, layout.feasible);
    // The enum's number is what gets bound, here and for the diagnostic codes below, so
    // renumbering either enum changes the fingerprint of an unchanged layout.
    oAppendI32(bytes, static_cast<std::int32_t>(layout.resultCode));
    oAppendI64(bytes, layout.spiderRadiusUm);
    oAppendI64(bytes, layout.sphereRadiusUm);
    oAppendI64(bytes, layout.centerGapUm);
    oAppendI32(bytes, layout.requestedCount);
    oAppendI32(bytes, layout.placedCount);
    oAppendI32(bytes, layout.upperPlacedCount);
    oAppendI32(bytes, layout.lowerPlacedCount);
    oAppendI64(bytes, layout.offsetArmRiserHeightUm);
    oAppendI32(bytes, layout.geometryViolationCount);
    // Either zero is written as +0, so a metric that came out as -0.0 binds like 0.
    for (double value : doubles) oAppendLittleEndianF64(bytes, value == 0 ? 0.0 : value);

    const TqClearanceMetrics& clearance = layout.clearanceMetrics;
    oAppendI64(bytes, clearance.minAllowed);
    oAppendI64(bytes, clearance.target);
    oAppendI64(bytes, clearance.solveClearance);
    oAppendI64(bytes, clearance.minimumActual);
    oAppendI64(bytes, clearance.worstTargetShortfall);
    oAppendI32(bytes, clearance.relaxedPairCount);
    oAppendByte(bytes, clearance.qMeetsHardMinimum);
    oAppendByte(bytes, clearance.qMeetsTarget);

    for (std::int32_t count :
         {layout.customAssetCount, layout.missingAssetCount, layout.invalidAssetCount, layout.pairConflictCount,
          layout.envelopeConflictCount, layout.targetShortfallPairCount, layout.voxelInconclusiveCount}) {
        oAppendI32(bytes, count);
    }
    for (std::int32_t count : layout.voxelInconclusiveCauses) oAppendI32(bytes, count);
    oAppendByte(bytes, layout.qCustomEvaluated);
    oAppendByte(bytes, layout.qCustomFeasible);
    oAppendByte(bytes, layout.qDeadlineExpired);
    oAppendByte(bytes, layout.qMinimumSurfaceDistanceCertified);

    oAppendTqFootprintRectsCanonical(bytes, layout.placedRects);
    oAppendTqFootprintRectsCanonical(bytes, layout.upperPlacedRects);
    oAppendTqFootprintRectsCanonical(bytes, layout.lowerPlacedRects);
    oAppendCount(bytes, layout.unplacedRectIndexes.size());
    for (std::int32_t index : layout.unplacedRectIndexes) oAppendI32(bytes, index);
    // End placements are bound as they stand in the layout. The same layout with this list filled
    // and with it empty gives different bytes, so preview and apply must both have it in the same
    // state.
    oAppendCount(bytes, layout.endPlacements.size());
    for (const TqMoldPlacement& placement : layout.endPlacements) {
        oAppendI32(bytes, placement.iTqMold);
        oAppendI32(bytes, placement.angleMilliDeg);
        oAppendByte(bytes, placement.position.qUpper);
        oAppendI64(bytes, placement.position.xUm);
        oAppendI64(bytes, placement.position.zUm);
    }
    oAppendCount(bytes, layout.diagnostics.size());
    for (const TqLayoutDiagnostic& diagnostic : layout.diagnostics) {
        oAppendI32(bytes, static_cast<std::int32_t>(diagnostic.code));
        oAppendI32(bytes, diagnostic.moldIndex);
        oAppendI32(bytes, diagnostic.count);
    }
    return bytes;
}

std::string gTqUserEditProposalFingerprint(const TqUserEditDocument& baseDocument, const TqUserEditOperation& operation,
                                           const TqUserEditPermissions& permissions,
                                           const TqUserEditDocument& editedDocument,
                                           const TqUserEditStrictAssessment& assessment,
                                           const TqLayoutResult& layoutProjection) {
    // Documents and assessment enter the proposal only through their fingerprints. With one of
    // them empty, the result would no longer tell which document or assessment it belongs to.
    if (baseDocument.documentFingerprint.empty() || editedDocument.documentFingerprint.empty() ||
        assessment.assessmentFingerprint.empty()) {
        return {};
    }
    const TqUserEditBytes projection = gTqUserEditLayoutProjectionCanonical(layoutProjection);
    if (projection.empty()) return {};

    TqUserEditBytes bytes;
    bytes.reserve(projection.size() + 512 + 64 * operation.arrangement.size());
    // The proposal's schema differs from the projection's, so the two forms start with different
    // bytes.
    oAppendTqUserEditSchema(bytes, kTqUserEditProposalFormSchema);
    oAppendTqUserEditText(bytes, baseDocument.documentFingerprint);
    oAppendI32(bytes, baseDocument.revision);
    oAppendI32(bytes, baseDocument.operationSequence);
    bytes.push_back(static_cast<std::uint8_t>(operation.kind));
    // The armed permissions are part of the proposal: the same operation applied with another set
    // of them gets another fingerprint.
    oAppendByte(bytes, permissions.allowMoldConflicts);
    oAppendByte(bytes, permissions.ignoreSpiderEdge);
    oAppendByte(bytes, permissions.allowEnvelopeOverflow);
    oAppendTqUserEditText(bytes, operation.editInstanceId);
    // The flag is written even without a pose, so a missing pose and a pose of all zeros stay
    // distinct: the first is a single 0 byte, the second a 1 followed by the pose's 21 bytes.
    oAppendByte(bytes, operation.pose.has_value());
    if (operation.pose) oAppendPose(bytes, *operation.pose);
    oAppendCount(bytes, operation.arrangement.size());
    // Entries keep the order of the request, so the same arrangement listed in another order is
    // another proposal.
    for (const TqUserEditArrangementEntry& entry : operation.arrangement) {
        oAppendTqUserEditText(bytes, entry.editInstanceId);
        oAppendPose(bytes, entry.pose);
    }
    oAppendTqUserEditText(bytes, editedDocument.documentFingerprint);
    oAppendTqUserEditText(bytes, assessment.assessmentFingerprint);
    oAppendCount(bytes, projection.size());
    bytes.insert(bytes.end(), projection.begin(), projection.end());
    return gTqUserEditFingerprint(bytes);
}

}  // namespace zarncli
