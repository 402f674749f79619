#include "layout/edit/user_edit_strict.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <functional>
#include <limits>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "factory/layout_geometry.h"
#include "factory/mold_orientation.h"
#include "foundation/micrometres.h"
#include "geometry/little_endian.h"
#include "layout/edit/user_edit_canonical.h"
#include "layout/edit/user_edit_pair_findings.h"
#include "layout/edit/user_edit_prepare.h"
#include "layout/packing/pack_primitives.h"

namespace zarncli {

namespace {

using Code = TqUserEditViolationCode;

// Index 0 is no code.
constexpr std::array<std::string_view, 9> kViolationCodeKeys = {
    "unknown",
    "spider_boundary",
    "rotation_envelope",
    "center_dead_height",
    "solid_overlap",
    "minimum_clearance_shortfall",
    "conservative_clearance_not_certified",
    "geometry_inconclusive",
    "arm_maximum_load",
};

constexpr std::int64_t kCountCeiling = std::numeric_limits<std::int32_t>::max();

std::int32_t gSaturatedCount(std::int64_t count) { return static_cast<std::int32_t>(std::min(count, kCountCeiling)); }

// A micrometre floor that stays inside 64 bits. Not a number gives the lowest bound, so a
// broken distance can only fail the clearance, never pass it.
std::int64_t gFloorUm(double mm) {
    const double um = std::floor((mm + 0.000000001) * 1000.0);
    if (!(um > -9.2233720368547758e18)) return std::numeric_limits<std::int64_t>::min();
    if (um >= 9.2233720368547758e18) return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(um);
}

const TqMold* gMoldAt(const std::vector<TqMold>& molds, std::int32_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= molds.size()) return nullptr;
    return &molds[static_cast<std::size_t>(index)];
}

// Native: no declared asset, and not at a manual heading (a catalogue heading, or one that no
// manual authority backs and so has no 3D shape but the footprint). A rect without a mold is
// left to the 3D evidence, which cannot vouch for it.
bool qNativeRect(const std::vector<TqMold>& molds, const TqFootprintRect& rect) {
    const TqMold* mold = gMoldAt(molds, rect.moldIndex);
    if (mold == nullptr || !mold->geometryAssetId.empty() || !mold->geometryAssetRevision.empty()) return false;
    return qTqMoldOrientationLicensed(*mold, rect.angleMilliDeg) ||
           !qTqMoldManualAngleAuthorized(*mold, rect.angleMilliDeg);
}

std::vector<char> gNativeFlags(const std::vector<TqMold>& molds, const std::vector<TqFootprintRect>& rects) {
    std::vector<char> flags;
    flags.reserve(rects.size());
    for (const TqFootprintRect& rect : rects) flags.push_back(qNativeRect(molds, rect) ? 1 : 0);
    return flags;
}

// One side of the projection with the native flag of each of its rects.
struct TqStrictSide {
    const std::vector<TqFootprintRect>& rects;
    std::vector<char> native;
    bool qUpper;
};

// What the checks of one assessment share while they run.
struct TqStrictRun {
    const TqUserEditTransactionInput& input;
    const TqLayoutResult& projection;
    const std::int64_t requiredClearanceUm;
    TqUserEditStrictAssessment& assessment;
    bool qPairNoted = false;
    bool qCustomPairNoted = false;
    std::optional<std::int64_t> smallestNativeClearanceUm;

    void oAdd(Code code, const std::vector<std::int32_t>& moldIndexes, std::int32_t evidenceCount) {
        oAddTqUserEditViolation(assessment, code, gTqUserEditViolationInstanceIds(input.runtimeBindings, moldIndexes),
                                evidenceCount);
    }
    // The finding of one pair of molds, as oAdd with the two indexes gives it, without building
    // the id list unless the ledger takes it: a crowded layout can give a finding per pair.
    void oAddPair(Code code, std::int32_t first, std::int32_t second) {
        const std::vector<TqUserEditInstanceBinding>& bindings = input.runtimeBindings;
        std::array<std::string_view, 2> ids;
        std::size_t count = 0;
        for (const std::int32_t index : {first, second}) {
            if (index < 0 || static_cast<std::size_t>(index) >= bindings.size()) continue;
            const std::string& id = bindings[static_cast<std::size_t>(index)].editInstanceId;
            if (!id.empty()) ids[count++] = id;
        }
        if (count == 2 && qTqUserEditIdBefore(ids[1], ids[0])) std::swap(ids[0], ids[1]);
        if (count == 2 && ids[0] == ids[1]) count = 1;
        for (const TqUserEditViolation& held : assessment.violations) {
            if (held.code == code && held.editInstanceIds.size() == count &&
                std::equal(held.editInstanceIds.begin(), held.editInstanceIds.end(), ids.begin())) {
                return;
            }
        }
        if (assessment.violations.size() < kTqUserEditViolationLedgerCap) {
            oAddTqUserEditViolation(assessment, code, std::vector<std::string>(ids.begin(), ids.begin() + count), 1);
            return;
        }
        // A full ledger only counts what it cannot hold.
        assessment.violationCountLowerBound = gSaturatedCount(std::int64_t{assessment.violationCountLowerBound} + 1);
        assessment.violationLedgerComplete = false;
    }
    void oAddInconclusive(const std::vector<std::int32_t>& moldIndexes, std::int32_t evidenceCount) {
        assessment.complete = false;
        assessment.violationLedgerComplete = false;
        oAdd(Code::GeometryInconclusive, moldIndexes, evidenceCount);
    }
};

void oCheckTqUserEditNativeRect(TqStrictRun& run, const TqFootprintRect& rect, bool qUpper) {
    const TqLayoutResult& projection = run.projection;
    const TqArmSpec& arm = run.input.arm;
    const std::vector<TqMold>& molds = run.input.targetMolds;
    if (!run.input.rules.qAllowOverhangWithinEnvelope && !qRectInsideCircle(rect, projection.spiderRadiusUm)) {
        run.oAdd(Code::SpiderBoundary, {rect.moldIndex}, 1);
    }
    double lowMm = 0;
    double highMm = 0;
    const double gapMm = gMm(projection.centerGapUm);
    oMoldHRangeMm(qUpper, arm, gapMm, gFeasibilityHeightMm(molds, rect.moldIndex), lowMm, highMm);
    if (!qRectWithinEnvelope3d(rect, qUpper, lowMm, highMm, arm, gMm(projection.sphereRadiusUm))) {
        run.oAdd(Code::RotationEnvelope, {rect.moldIndex}, 1);
    }
    if (qRectInvadesCenterGap(rect, qUpper, gapMm, molds)) run.oAdd(Code::CenterDeadHeight, {rect.moldIndex}, 1);
}

// The id class of each rect of a side: rects of one class carry the same edit instance id, -1
// none. A class is the first binding index that holds the id.
std::vector<std::int32_t> gIdClasses(const std::unordered_map<std::string_view, std::int32_t>& classOfId,
                                     const std::vector<TqUserEditInstanceBinding>& bindings,
                                     const std::vector<TqFootprintRect>& rects) {
    std::vector<std::int32_t> classes;
    classes.reserve(rects.size());
    for (const TqFootprintRect& rect : rects) {
        const std::int32_t index = rect.moldIndex;
        std::int32_t idClass = -1;
        if (index >= 0 && static_cast<std::size_t>(index) < bindings.size()) {
            const std::string& id = bindings[static_cast<std::size_t>(index)].editInstanceId;
            if (!id.empty()) idClass = classOfId.at(id);
        }
        classes.push_back(idClass);
    }
    return classes;
}

// The native pairs of both sides: every pair is noted, a pair with a custom mold is left to the
// 3D evidence, and the native ones give the smallest native clearance and, in pair order (the
// upper side first, then by first and second rect), their overlap and shortfall findings.
class TqNativePairCheck {
public:
    TqNativePairCheck(TqStrictRun& run, const std::array<TqStrictSide, 2>& sides) : run_(run), sides_(sides) {
        const std::vector<TqUserEditInstanceBinding>& bindings = run.input.runtimeBindings;
        std::unordered_map<std::string_view, std::int32_t> classOfId;
        for (std::size_t i = 0; i < bindings.size(); ++i) {
            if (!bindings[i].editInstanceId.empty())
                classOfId.emplace(bindings[i].editInstanceId, static_cast<std::int32_t>(i));
        }
        std::vector<char> classTaken(bindings.size(), 0);
        for (std::size_t s = 0; s < sides.size(); ++s) {
            classes_[s] = gIdClasses(classOfId, bindings, sides[s].rects);
            // Native molds with ids of their own make every finding an entry of its own.
            for (std::size_t i = 0; i < classes_[s].size(); ++i) {
                if (!sides[s].native[i]) continue;
                const std::int32_t idClass = classes_[s][i];
                if (idClass < 0 || classTaken[static_cast<std::size_t>(idClass)]) qEntriesDistinct_ = false;
                if (idClass >= 0) classTaken[static_cast<std::size_t>(idClass)] = 1;
            }
        }
    }

    void oRun() {
        TqUserEditStrictAssessment& assessment = run_.assessment;
        const std::size_t room =
            kTqUserEditViolationLedgerCap - std::min(kTqUserEditViolationLedgerCap, assessment.violations.size());
        TqPairFindingKeeper keeper(room, qEntriesDistinct_);
        // Only pairs that can lie below the larger of the required and the smallest clearance so
        // far are measured, which finds the same smallest clearance and the same findings.
        const std::function<std::int64_t()> limit = [this] {
            return std::max(run_.requiredClearanceUm,
                            run_.smallestNativeClearanceUm.value_or(std::numeric_limits<std::int64_t>::max()));
        };
        oVisitFindings(limit, true, [&keeper](const TqPairFinding& finding) { keeper.oAdd(finding); });
        const std::vector<TqPairFinding> first = keeper.gFirstEntries();
        for (const TqPairFinding& finding : first) {
            const TqStrictSide& side = sides_[finding.side];
            run_.oAddPair(finding.code, side.rects[finding.first].moldIndex, side.rects[finding.second].moldIndex);
        }
        // The first entries took their first findings; their repeats are held already and count
        // nothing. Every other finding meets a full ledger: it counts and is dropped.
        std::int64_t held = static_cast<std::int64_t>(first.size());
        if (!qEntriesDistinct_ && !first.empty() && keeper.gTotal() > held) {
            held = 0;
            const std::function<std::int64_t()> required = [this] { return run_.requiredClearanceUm; };
            oVisitFindings(required, false, [&held, &first](const TqPairFinding& finding) {
                for (const TqPairFinding& entry : first) {
                    if (qTqPairFindingSameEntry(entry, finding)) {
                        ++held;
                        return;
                    }
                }
            });
        }
        const std::int64_t dropped = keeper.gTotal() - held;
        if (dropped > 0) {
            assessment.violationCountLowerBound =
                gSaturatedCount(std::int64_t{assessment.violationCountLowerBound} + dropped);
            assessment.violationLedgerComplete = false;
        }
    }

private:
    // Calls `onFinding` for every finding of both sides, in no fixed order; with `qMeasure` it
    // notes the pairs and keeps the smallest native clearance as well.
    template <class TOnFinding>
    void oVisitFindings(const std::function<std::int64_t()>& limit, bool qMeasure, TOnFinding onFinding) {
        for (std::uint32_t s = 0; s < sides_.size(); ++s) {
            const TqStrictSide& side = sides_[s];
            const std::size_t count = side.rects.size();
            if (count < 2) continue;
            std::vector<std::size_t> natives;
            natives.reserve(count);
            for (std::size_t i = 0; i < count; ++i) {
                if (side.native[i]) natives.push_back(i);
            }
            if (qMeasure) {
                run_.qPairNoted = true;
                if (natives.size() < count) run_.qCustomPairNoted = true;
            }
            const std::vector<std::int32_t>& classes = classes_[s];
            std::vector<TqClearanceShape> shapes;
            shapes.reserve(count);
            for (const TqFootprintRect& rect : side.rects) shapes.push_back(gClearanceShape(rect));
            oVisitClosePairs(side.rects, &natives, limit, [&](std::size_t i, std::size_t j) {
                const std::int64_t clearanceUm = gPairClearanceUm(shapes[i], shapes[j]);
                if (qMeasure) {
                    run_.smallestNativeClearanceUm =
                        std::min(run_.smallestNativeClearanceUm.value_or(clearanceUm), clearanceUm);
                }
                if (clearanceUm >= 0 && clearanceUm >= run_.requiredClearanceUm) return;
                // An overlap is the graver finding and stands alone: it is not also a shortfall.
                TqPairFinding finding{
                    s,          i,         j, clearanceUm < 0 ? Code::SolidOverlap : Code::MinimumClearanceShortfall,
                    classes[i], classes[j]};
                // The entry names the ids, not which rect came first.
                if (finding.classA < 0 || (finding.classB >= 0 && finding.classB < finding.classA)) {
                    std::swap(finding.classA, finding.classB);
                }
                if (finding.classA == finding.classB) finding.classB = -1;
                onFinding(finding);
            });
        }
    }

    TqStrictRun& run_;
    const std::array<TqStrictSide, 2>& sides_;
    std::array<std::vector<std::int32_t>, 2> classes_;
    bool qEntriesDistinct_ = true;
};

// The 3D evaluation's verdict on the custom molds; doubt turns into an incomplete assessment.
void oAddTqUserEditCustomEvidence(TqStrictRun& run, const TqGeometryEvaluation& evaluation) {
    // assetIssueCount counts the molds whose declared asset is missing or unusable.
    const bool qAssetsClean = evaluation.qCustomEvaluated && !evaluation.qDeadlineExpired &&
                              evaluation.missingAssetCount == 0 && evaluation.invalidAssetCount == 0;
    const bool qAssetsInDoubt = !qAssetsClean || evaluation.assetIssueCount > 0;
    bool qInconclusive = false;
    if (evaluation.voxelInconclusiveCount < 1) {
        qInconclusive = qAssetsInDoubt;
    } else if (!evaluation.qCustomFeasible) {
        qInconclusive = true;
    } else if (run.qCustomPairNoted) {
        qInconclusive = qAssetsInDoubt || !evaluation.qMinimumSurfaceDistanceCertified;
    } else {
        qInconclusive = qAssetsInDoubt;
    }
    if (qInconclusive) {
        std::vector<std::int32_t> involved = evaluation.pairConflictMoldIndexes;
        involved.insert(involved.end(), evaluation.spiderConflictMoldIndexes.begin(),
                        evaluation.spiderConflictMoldIndexes.end());
        involved.insert(involved.end(), evaluation.envelopeConflictMoldIndexes.begin(),
                        evaluation.envelopeConflictMoldIndexes.end());
        const std::int64_t evidence = std::int64_t{evaluation.missingAssetCount} + evaluation.invalidAssetCount +
                                      evaluation.assetIssueCount + evaluation.voxelInconclusiveCount;
        run.oAddInconclusive(involved, gSaturatedCount(std::max<std::int64_t>(1, evidence)));
        return;
    }
    for (const std::int32_t index : evaluation.spiderConflictMoldIndexes) run.oAdd(Code::SpiderBoundary, {index}, 1);
    for (const std::int32_t index : evaluation.envelopeConflictMoldIndexes) {
        run.oAdd(Code::RotationEnvelope, {index}, 1);
    }
    if (evaluation.pairConflictCount > 0) {
        // The evaluation proves that pairs conflict, not which finding is which: one entry
        // stands for all of them, so the ledger cannot be complete.
        run.oAdd(Code::ConservativeClearanceNotCertified, evaluation.pairConflictMoldIndexes,
                 evaluation.pairConflictCount);
        run.assessment.violationLedgerComplete = false;
    } else if (!evaluation.qCustomFeasible && evaluation.spiderConflictCount == 0 &&
               evaluation.envelopeConflictCount == 0) {
        run.oAddInconclusive({}, 1);
    }
}

void oApplyTqUserEditCustomClearance(TqStrictRun& run, const TqGeometryEvaluation& evaluation) {
    TqUserEditStrictAssessment& assessment = run.assessment;
    if (evaluation.qMinimumSurfaceDistanceCertified) {
        const std::int64_t surfaceUm = gFloorUm(evaluation.minimumSurfaceDistanceMm);
        assessment.minimumClearanceLowerBoundUm =
            std::min(surfaceUm, run.smallestNativeClearanceUm.value_or(surfaceUm));
        return;
    }
    assessment.minimumClearanceLowerBoundCertified = false;
    if (evaluation.pairConflictCount == 0) run.oAddInconclusive({}, 1);
}

// Code, then the id lists id by id (a prefix first), then the evidence count.
bool qCanonicalBefore(const TqUserEditViolation* left, const TqUserEditViolation* right) {
    if (left->code != right->code) return left->code < right->code;
    if (left->editInstanceIds != right->editInstanceIds) {
        return std::lexicographical_compare(
            left->editInstanceIds.begin(), left->editInstanceIds.end(), right->editInstanceIds.begin(),
            right->editInstanceIds.end(),
            [](const std::string& a, const std::string& b) { return qTqUserEditIdBefore(a, b); });
    }
    return left->evidenceCount < right->evidenceCount;
}

std::string gTqUserEditStrictAssessmentFingerprint(const TqUserEditStrictAssessment& assessment) {
    if (!std::isfinite(assessment.placedWeightKg) || !std::isfinite(assessment.maximumLoadWeightKg)) return {};
    TqUserEditBytes bytes;
    bytes.reserve(128 + 64 * assessment.violations.size());
    oAppendTqUserEditSchema(bytes, kTqUserEditStrictAssessmentFormSchema);
    bytes.push_back(static_cast<std::uint8_t>(assessment.status));
    bytes.push_back(assessment.complete ? 1 : 0);
    bytes.push_back(assessment.violationLedgerComplete ? 1 : 0);
    bytes.push_back(assessment.minimumClearanceLowerBoundCertified ? 1 : 0);
    oAppendLittleEndianU64(bytes, static_cast<std::uint64_t>(assessment.minimumClearanceLowerBoundUm));
    oAppendLittleEndianU32(bytes, static_cast<std::uint32_t>(assessment.violationCountLowerBound));
    oAppendTqUserEditWeight(bytes, assessment.placedWeightKg);
    oAppendTqUserEditWeight(bytes, assessment.maximumLoadWeightKg);
    std::vector<const TqUserEditViolation*> ordered;
    ordered.reserve(assessment.violations.size());
    for (const TqUserEditViolation& violation : assessment.violations) ordered.push_back(&violation);
    std::sort(ordered.begin(), ordered.end(), qCanonicalBefore);
    oAppendLittleEndianU64(bytes, ordered.size());
    for (const TqUserEditViolation* violation : ordered) {
        bytes.push_back(static_cast<std::uint8_t>(violation->code));
        oAppendLittleEndianU32(bytes, static_cast<std::uint32_t>(violation->evidenceCount));
        oAppendLittleEndianU64(bytes, violation->editInstanceIds.size());
        for (const std::string& id : violation->editInstanceIds) oAppendTqUserEditText(bytes, id);
    }
    return gTqUserEditFingerprint(bytes);
}

}  // namespace

std::string_view gTqUserEditViolationCodeKey(TqUserEditViolationCode code) {
    const auto value = static_cast<std::size_t>(code);
    return value < kViolationCodeKeys.size() ? kViolationCodeKeys[value] : "unknown";
}

void oAddTqUserEditViolation(TqUserEditStrictAssessment& assessment, TqUserEditViolationCode code,
                             std::vector<std::string> editInstanceIds, std::int32_t evidenceCount) {
    std::sort(editInstanceIds.begin(), editInstanceIds.end(),
              [](const std::string& a, const std::string& b) { return qTqUserEditIdBefore(a, b); });
    editInstanceIds.erase(std::unique(editInstanceIds.begin(), editInstanceIds.end()), editInstanceIds.end());
    for (const TqUserEditViolation& held : assessment.violations) {
        if (held.code == code && held.editInstanceIds == editInstanceIds) return;
    }
    assessment.violationCountLowerBound =
        gSaturatedCount(std::int64_t{assessment.violationCountLowerBound} + std::max<std::int32_t>(1, evidenceCount));
    if (assessment.violations.size() < kTqUserEditViolationLedgerCap) {
        assessment.violations.push_back({code, std::move(editInstanceIds), evidenceCount});
    } else {
        assessment.violationLedgerComplete = false;
    }
}

std::vector<std::string> gTqUserEditViolationInstanceIds(const std::vector<TqUserEditInstanceBinding>& bindings,
                                                         const std::vector<std::int32_t>& moldIndexes) {
    std::vector<std::string> ids;
    ids.reserve(moldIndexes.size());
    for (const std::int32_t index : moldIndexes) {
        if (index < 0 || static_cast<std::size_t>(index) >= bindings.size()) continue;
        const std::string& id = bindings[static_cast<std::size_t>(index)].editInstanceId;
        if (!id.empty()) ids.push_back(id);
    }
    std::sort(ids.begin(), ids.end(),
              [](const std::string& a, const std::string& b) { return qTqUserEditIdBefore(a, b); });
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

TqUserEditStrictAssessment gTqUserEditStrictAssessment(const TqUserEditTransactionInput& input,
                                                       const TqLayoutResult& projection,
                                                       const TqGeometryEvaluation& evaluation) {
    TqUserEditStrictAssessment assessment;
    assessment.complete = true;
    assessment.violationLedgerComplete = true;
    assessment.minimumClearanceLowerBoundCertified = true;
    const std::int64_t requiredClearanceUm = std::max<std::int64_t>(0, input.rules.moldToMoldClearanceMinUm);
    assessment.minimumClearanceLowerBoundUm = requiredClearanceUm;
    assessment.maximumLoadWeightKg = input.arm.maxLoadWeightKg;
    TqStrictRun run{input, projection, requiredClearanceUm, assessment, false, false, std::nullopt};

    // A layout that carries only its combined list stands on one spider, as everywhere else.
    const std::array<TqStrictSide, 2> sides = {
        TqStrictSide{gUpperPlacedRects(projection), gNativeFlags(input.targetMolds, gUpperPlacedRects(projection)),
                     true},
        TqStrictSide{gLowerPlacedRects(projection), gNativeFlags(input.targetMolds, gLowerPlacedRects(projection)),
                     false}};
    for (const TqStrictSide& side : sides) {
        for (std::size_t i = 0; i < side.rects.size(); ++i) {
            if (side.native[i]) oCheckTqUserEditNativeRect(run, side.rects[i], side.qUpper);
        }
    }
    TqNativePairCheck(run, sides).oRun();
    if (run.smallestNativeClearanceUm) assessment.minimumClearanceLowerBoundUm = *run.smallestNativeClearanceUm;

    bool qAnyCustom = false;
    for (const TqFootprintRect& rect : projection.placedRects) {
        const TqMold* mold = gMoldAt(input.targetMolds, rect.moldIndex);
        if (mold != nullptr) assessment.placedWeightKg += mold->weightKg;
        qAnyCustom = qAnyCustom || !qNativeRect(input.targetMolds, rect);
    }
    if (qAnyCustom) {
        oAddTqUserEditCustomEvidence(run, evaluation);
        if (run.qCustomPairNoted) oApplyTqUserEditCustomClearance(run, evaluation);
    }
    if (!run.qPairNoted) {
        assessment.minimumClearanceLowerBoundUm = requiredClearanceUm;
        assessment.minimumClearanceLowerBoundCertified = true;
    }
    // No editing permission covers the load: the check runs whatever else was found.
    if (!tqlayout::qWithinArmWeightCap(input.arm, assessment.placedWeightKg, 0.0)) {
        run.oAdd(Code::ArmMaximumLoad, {}, 1);
    }
    const bool qValid = assessment.complete && assessment.violationLedgerComplete &&
                        assessment.minimumClearanceLowerBoundCertified &&
                        assessment.minimumClearanceLowerBoundUm >= requiredClearanceUm &&
                        assessment.violationCountLowerBound == 0 && assessment.violations.empty();
    assessment.status = qValid ? TqUserEditStrictStatus::Valid : TqUserEditStrictStatus::Invalid;
    assessment.assessmentFingerprint = gTqUserEditStrictAssessmentFingerprint(assessment);
    return assessment;
}

}  // namespace zarncli
