/*
 * Turns a finished layout result into JSON text by streaming it piece by piece, with no document
 * tree built in between. The top-level writer emits one key at a time and hands the stream to a
 * smaller writer for each nested object or array, and those share helpers for lengths, fixed
 * decimals, integers and flags. Commas are written by hand, so each writer relies on knowing which
 * member comes first. Profile counters and durations are driven by tables of key and member
 * pointer, while the geometry, profile and inch display sections appear only when the result or
 * the chosen unit calls for them. The stream is the only state the writers share, and the
 * top-level writer sets its locale before any output.
 */
#include "factory/layout_result_writer.h"

#include <charconv>
#include <cmath>
#include <iomanip>
#include <span>
#include <string>

#include "foundation/json_write.h"

namespace zarncli {

namespace {

// Takes micrometres, as the result stores them, so 12500 stands for 12.5 mm. Callers insert the
// text without quotes, so it has to read as a plain JSON number.
std::wstring gMmText(std::int64_t um) { return gLengthText(um, TqLengthUnit::Millimetres, 5, true); }

// Converts from the stored micrometres directly and not from the millimetre text, so no rounding
// is carried over: 25400 stands for 1 inch. This text is also inserted unquoted.
std::wstring gInText(std::int64_t um) { return gLengthText(um, TqLengthUnit::Inches, 5, true); }

// Fixed lowercase words, as JSON demands, whatever boolalpha setting or locale the stream has.
const wchar_t* gBoolText(bool value) { return value ? L"true" : L"false"; }

// A double in fixed notation with `decimals` places, independent of the stream's locale. A
// value that is not finite has no JSON number, so it is written as null and the document
// stays valid JSON.
void oPrintFixed(std::wostream& stream, double value, int decimals) {
    // These manipulators do not shape the number below, whose digits come from std::to_chars. They
    // only change the stream's state, and do so even when null is written.
    stream << std::fixed << std::setprecision(decimals);
    // This test has to come before the conversion, because std::to_chars succeeds on such values
    // and yields text like "inf" or "nan", which the error check further down would let through.
    if (!std::isfinite(value)) {
        stream << L"null";
        return;
    }
    // The largest finite double has 309 digits before the point. With a sign, the point and 6
    // decimals that makes 317 characters, so 400 leaves room for up to 89 decimals.
    char buffer[400];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    // Reached when the text does not fit the buffer. Its contents are unspecified then, so null is
    // written in place of a partial number.
    if (error != std::errc()) {
        stream << L"null";
        return;
    }
    // std::to_chars adds no terminating zero, so the end pointer must bound the text. The range
    // constructor widens each char, which is enough for digits, sign and point.
    stream << std::wstring(buffer, end);
}

// Goes through std::to_wstring so that neither digit grouping nor a hex or octal flag on the
// stream can change the number. Narrower counters widen to 64 bits on the way in.
void oPrintInt(std::wostream& stream, std::int64_t value) { stream << std::to_wstring(value); }

// Writes each pair as ,"key":value after an object's first member.
void oPrintIntMembers(std::wostream& stream, std::span<const std::pair<const wchar_t*, std::int32_t>> members) {
    // Every pair brings its own leading comma, so the object must already hold a member when this
    // runs. Keys are not escaped, so they have to be plain names without quotes or backslashes.
    for (const auto& [key, value] : members) {
        stream << L",\"" << key << L"\":";
        oPrintInt(stream, value);
    }
}

// Each text is quoted through gJsonQuote, since notes are free text. An empty list gives [].
void oPrintTextArray(std::wostream& stream, const std::vector<std::wstring>& texts) {
    stream << L'[';
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i != 0) stream << L", ";
        stream << gJsonQuote(texts[i]);
    }
    stream << L']';
}

// Decides whether the result gets a "geometry" member at all. One nonzero count from this list, or
// a custom evaluation having run, is enough. The shortfall count, the inconclusive count and the
// distances do not trigger it alone: a result with only voxelInconclusiveCount 2 has no geometry
// member.
bool qWritesGeometry(const TqLayoutResult& result) {
    return result.customAssetCount != 0 || result.missingAssetCount != 0 || result.invalidAssetCount != 0 ||
           result.pairConflictCount != 0 || result.envelopeConflictCount != 0 || result.qCustomEvaluated;
}

// The oracle version is written unconditionally as the first member, which lets everything after
// it start with a comma. Keep an unconditional member in front if the order changes.
void oPrintGeometry(std::wostream& stream, const TqLayoutResult& result) {
    stream << L"{\"oracleVersion\":" << gJsonQuote(result.oracleVersion);
    const std::pair<const wchar_t*, std::int32_t> counts[] = {
        {L"customAssetCount", result.customAssetCount},
        {L"missingAssetCount", result.missingAssetCount},
        {L"invalidAssetCount", result.invalidAssetCount},
        {L"pairConflictCount", result.pairConflictCount},
        {L"envelopeConflictCount", result.envelopeConflictCount},
        {L"targetShortfallPairCount", result.targetShortfallPairCount},
        {L"voxelInconclusiveCount", result.voxelInconclusiveCount},
    };
    oPrintIntMembers(stream, counts);
    // The breakdown by cause is left out when the total is zero. The total and the causes are
    // separate fields and are not compared here.
    if (result.voxelInconclusiveCount >= 1) {
        stream << L",\"voxelInconclusiveCauses\":{";
        bool first = true;
        // The array position is the numeric value of the cause, so the cast back to the enum holds
        // only while the causes are numbered from 0 without gaps and "internal" stays the last
        // one.
        for (int cause = 0; cause < kVoxelInconclusiveCauseCount; ++cause) {
            const std::int32_t count = result.voxelInconclusiveCauses[static_cast<std::size_t>(cause)];
            if (count == 0) continue;
            // The comma depends on a flag and not on the index, because causes with count 0 are
            // skipped. With counts 0, 3, 0, 1 at the start and zeros after, the members are those
            // of causes 1 and 3, with one comma between them.
            if (!first) stream << L',';
            first = false;
            stream << L'"' << gTqVoxelInconclusiveCauseKey(static_cast<TqVoxelInconclusiveCause>(cause)) << L"\":";
            oPrintInt(stream, count);
        }
        stream << L'}';
    }
    // Already in millimetres as doubles, unlike the micrometre integers elsewhere, so they go
    // through oPrintFixed with three decimals. A distance that is infinite or not a number appears
    // as null.
    const std::pair<const wchar_t*, double> distances[] = {
        {L"minimumSurfaceDistanceMm", result.minimumSurfaceDistanceMm},
        {L"rawMinimumSurfaceDistanceMm", result.rawMinimumSurfaceDistanceMm},
        {L"surfaceDeviationAllowanceMm", result.surfaceDeviationAllowanceMm},
    };
    for (const auto& [key, value] : distances) {
        stream << L",\"" << key << L"\":";
        oPrintFixed(stream, value, 3);
    }
    stream << L",\"qCustomEvaluated\":" << gBoolText(result.qCustomEvaluated) << L",\"qCustomFeasible\":"
           << gBoolText(result.qCustomFeasible) << L",\"qDeadlineExpired\":" << gBoolText(result.qDeadlineExpired)
           << L",\"qMinimumSurfaceDistanceCertified\":" << gBoolText(result.qMinimumSurfaceDistanceCertified) << L'}';
}

using TqProfileCounter = std::int32_t TqLayoutProfile::*;
using TqProfileDuration = double TqLayoutProfile::*;

// Ties a JSON key to the counter it reads through a member pointer, so one loop can write them
// all. The compiler does not check that key and field agree, so both halves of a row must be
// changed together. A new counter in TqLayoutProfile reaches the document only once it has a row.
struct TqProfileCounterKey {
    const wchar_t* key;
    TqProfileCounter field;
};

// The leading counters in the order they are written (which is not their field order).
const TqProfileCounterKey kLeadingCounters[] = {
    {L"orderVariantSolves", &TqLayoutProfile::orderVariantSolves},
    {L"deadlineSkips", &TqLayoutProfile::deadlineSkips},
    {L"candidateSearchCalls", &TqLayoutProfile::candidateSearchCalls},
    {L"candidateCount", &TqLayoutProfile::candidateCount},
    {L"candidateFeasibleCount", &TqLayoutProfile::candidateFeasibleCount},
    {L"rectFeasibleChecks", &TqLayoutProfile::rectFeasibleChecks},
    {L"placedRectFeasibleChecks", &TqLayoutProfile::placedRectFeasibleChecks},
    {L"envelopeRejects", &TqLayoutProfile::envelopeRejects},
    {L"overlapChecks", &TqLayoutProfile::overlapChecks},
    {L"overlapRejects", &TqLayoutProfile::overlapRejects},
    {L"geometryAssetLoads", &TqLayoutProfile::geometryAssetLoads},
    {L"geometryBoundsChecks", &TqLayoutProfile::geometryBoundsChecks},
    {L"geometryMask50Checks", &TqLayoutProfile::geometryMask50Checks},
    {L"geometryMask30Checks", &TqLayoutProfile::geometryMask30Checks},
    {L"geometryMeshChecks", &TqLayoutProfile::geometryMeshChecks},
    {L"geometryEnvelopeChecks", &TqLayoutProfile::geometryEnvelopeChecks},
    {L"geometryCandidateCount", &TqLayoutProfile::geometryCandidateCount},
    {L"geometryCandidateFeasibleCount", &TqLayoutProfile::geometryCandidateFeasibleCount},
    {L"geometryDeadlineSkips", &TqLayoutProfile::geometryDeadlineSkips},
    {L"geometryShapeProbes", &TqLayoutProfile::geometryShapeProbes},
    {L"geometryShapeBudgetStops", &TqLayoutProfile::geometryShapeBudgetStops},
    {L"geometryShapePrefilterSkips", &TqLayoutProfile::geometryShapePrefilterSkips},
    {L"geometryVoxelIndexCachePeakBytes", &TqLayoutProfile::geometryVoxelIndexCachePeakBytes},
    {L"geometryNativeNativePairs", &TqLayoutProfile::geometryNativeNativePairs},
    {L"geometryNativeAssetPairs", &TqLayoutProfile::geometryNativeAssetPairs},
    {L"geometryAssetAssetPairs", &TqLayoutProfile::geometryAssetAssetPairs},
    {L"geometryNativeGeneratedPairs", &TqLayoutProfile::geometryNativeGeneratedPairs},
    {L"geometryNativeImportedPairs", &TqLayoutProfile::geometryNativeImportedPairs},
    {L"geometryGeneratedGeneratedPairs", &TqLayoutProfile::geometryGeneratedGeneratedPairs},
    {L"geometryGeneratedImportedPairs", &TqLayoutProfile::geometryGeneratedImportedPairs},
    {L"geometryImportedImportedPairs", &TqLayoutProfile::geometryImportedImportedPairs},
    {L"geometryAnalyticQueries", &TqLayoutProfile::geometryAnalyticQueries},
    {L"geometryAnalyticClear", &TqLayoutProfile::geometryAnalyticClear},
    {L"geometryAnalyticNotClear", &TqLayoutProfile::geometryAnalyticNotClear},
    {L"geometryAnalyticInconclusive", &TqLayoutProfile::geometryAnalyticInconclusive},
    {L"geometryAnalyticFallbackQueries", &TqLayoutProfile::geometryAnalyticFallbackQueries},
    {L"geometryConvexShadowQueries", &TqLayoutProfile::geometryConvexShadowQueries},
    {L"geometryConvexShadowClear", &TqLayoutProfile::geometryConvexShadowClear},
    {L"geometryConvexShadowNotClear", &TqLayoutProfile::geometryConvexShadowNotClear},
    {L"geometryConvexShadowInconclusive", &TqLayoutProfile::geometryConvexShadowInconclusive},
    {L"geometryConvexShadowIterations", &TqLayoutProfile::geometryConvexShadowIterations},
    {L"geometryConvexShadowIterationCapHits", &TqLayoutProfile::geometryConvexShadowIterationCapHits},
    {L"geometryConvexShadowVoxelNodeVisits", &TqLayoutProfile::geometryConvexShadowVoxelNodeVisits},
    {L"geometryConvexShadowVoxelSpanVisits", &TqLayoutProfile::geometryConvexShadowVoxelSpanVisits},
    {L"geometryConvexShadowVoxelFalseRejects", &TqLayoutProfile::geometryConvexShadowVoxelFalseRejects},
    {L"geometryConvexShadowUnsafeDisagreements", &TqLayoutProfile::geometryConvexShadowUnsafeDisagreements},
    {L"geometryAnalyticBoundaryQueries", &TqLayoutProfile::geometryAnalyticBoundaryQueries},
    {L"geometryAnalyticBoundaryWithin", &TqLayoutProfile::geometryAnalyticBoundaryWithin},
    {L"geometryAnalyticBoundaryOutside", &TqLayoutProfile::geometryAnalyticBoundaryOutside},
    {L"geometryAnalyticBoundaryInconclusive", &TqLayoutProfile::geometryAnalyticBoundaryInconclusive},
    {L"geometryAnalyticBoundaryFallbackQueries", &TqLayoutProfile::geometryAnalyticBoundaryFallbackQueries},
    {L"geometryVoxelIndexBuilds", &TqLayoutProfile::geometryVoxelIndexBuilds},
    {L"geometryVoxelIndexCacheHits", &TqLayoutProfile::geometryVoxelIndexCacheHits},
    {L"geometryVoxelWorkUnits", &TqLayoutProfile::geometryVoxelWorkUnits},
    {L"geometryVoxelNodesVisited", &TqLayoutProfile::geometryVoxelNodesVisited},
    {L"geometryVoxelLeafChecks", &TqLayoutProfile::geometryVoxelLeafChecks},
    {L"geometryVoxelStreamedSpans", &TqLayoutProfile::geometryVoxelStreamedSpans},
    {L"geometryRotationEnvelopeSpanVisits", &TqLayoutProfile::geometryRotationEnvelopeSpanVisits},
    {L"geometrySpiderBoundarySpanVisits", &TqLayoutProfile::geometrySpiderBoundarySpanVisits},
};

// Rows are written in this order, after the counters and the overflow flag. The total elapsedMs is
// not among them because oPrintJsonProfile writes it near the start of the object.
const std::pair<const wchar_t*, TqProfileDuration> kDurations[] = {
    {L"geometrySolidPreparationMs", &TqLayoutProfile::geometrySolidPreparationMs},
    {L"geometryLegacyRasterizationMs", &TqLayoutProfile::geometryLegacyRasterizationMs},
    {L"geometryPlacementTransformMs", &TqLayoutProfile::geometryPlacementTransformMs},
    {L"geometryCandidateConstructionMs", &TqLayoutProfile::geometryCandidateConstructionMs},
    {L"geometryRotationEnvelopeMs", &TqLayoutProfile::geometryRotationEnvelopeMs},
    {L"geometrySpiderBoundaryMs", &TqLayoutProfile::geometrySpiderBoundaryMs},
    {L"geometryAabbChecksMs", &TqLayoutProfile::geometryAabbChecksMs},
    {L"geometryVoxelIndexBuildMs", &TqLayoutProfile::geometryVoxelIndexBuildMs},
    {L"geometryVoxelDistanceMs", &TqLayoutProfile::geometryVoxelDistanceMs},
    {L"geometryAnalyticMs", &TqLayoutProfile::geometryAnalyticMs},
    {L"geometryConvexShadowMs", &TqLayoutProfile::geometryConvexShadowMs},
    {L"geometryAnalyticBoundaryMs", &TqLayoutProfile::geometryAnalyticBoundaryMs},
    {L"geometryFinalValidationMs", &TqLayoutProfile::geometryFinalValidationMs},
};

// Writes one element of the geometryShapeLanes array. The quoted id comes first, so the counters
// can follow with leading commas. The two orientation maps are nested objects and need their keys
// written separately.
void oPrintLane(std::wostream& stream, const TqShapeLaneProfile& lane) {
    stream << L"{\"id\":" << gJsonQuote(lane.id);
    const std::pair<const wchar_t*, std::int32_t> counters[] = {
        {L"probeBudget", lane.probeBudget},
        {L"probes", lane.probes},
        {L"remainingProbes", lane.remainingProbes},
        {L"budgetStops", lane.budgetStops},
        {L"outerDeadlineSkips", lane.outerDeadlineSkips},
        {L"geometryDeadlineSkips", lane.geometryDeadlineSkips},
        {L"prefilterSkips", lane.prefilterSkips},
    };
    oPrintIntMembers(stream, counters);
    stream << L",\"probesByOrientation\":";
    oPrintJsonOrientationCounts(stream, lane.probesByOrientation);
    stream << L",\"budgetStopsByOrientation\":";
    oPrintJsonOrientationCounts(stream, lane.budgetStopsByOrientation);
    stream << L'}';
}

// The keys carry no unit suffix, because the enclosing display object states the unit once. The
// circle flag is not repeated here; the millimetre list of the same name has it at the same
// position, since both walk the same vector in order.
void oPrintInchRect(std::wostream& stream, const TqFootprintRect& rect) {
    stream << L"{\"moldIndex\":";
    oPrintInt(stream, rect.moldIndex);
    stream << L",\"x\":" << gInText(rect.xUm) << L",\"y\":" << gInText(rect.yUm) << L",\"w\":" << gInText(rect.wUm)
           << L",\"h\":" << gInText(rect.hUm) << L",\"angleMilliDeg\":";
    oPrintInt(stream, rect.angleMilliDeg);
    stream << L'}';
}

}  // namespace

// moldIndex is a position in the solve's own mold list, not necessarily a factory mold index. It
// is written as it stands, so a rect left at its default shows -1. For a round footprint wMm is
// the diameter and qCircle tells the reader so.
void oPrintJsonRects(std::wostream& stream, const std::vector<TqFootprintRect>& rects) {
    stream << L'[';
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const TqFootprintRect& rect = rects[i];
        if (i != 0) stream << L", ";
        stream << L"{\"moldIndex\":";
        oPrintInt(stream, rect.moldIndex);
        stream << L",\"xMm\":" << gMmText(rect.xUm) << L",\"yMm\":" << gMmText(rect.yUm) << L",\"wMm\":"
               << gMmText(rect.wUm) << L",\"hMm\":" << gMmText(rect.hUm) << L",\"angleMilliDeg\":";
        oPrintInt(stream, rect.angleMilliDeg);
        stream << L",\"qCircle\":" << gBoolText(rect.qCircle) << L'}';
    }
    stream << L']';
}

// iTqMold names a factory mold, unlike the moldIndex of the placed rects, so the two must not be
// matched by number in an answer to a layout request. The position is given as a side flag with x
// and z, not x and y.
void oPrintJsonMoldPlacements(std::wostream& stream, const std::vector<TqMoldPlacement>& placements) {
    stream << L'[';
    for (std::size_t i = 0; i < placements.size(); ++i) {
        const TqMoldPlacement& placement = placements[i];
        if (i != 0) stream << L", ";
        stream << L"{\"iTqMold\":";
        oPrintInt(stream, placement.iTqMold);
        stream << L",\"angleMilliDeg\":";
        oPrintInt(stream, placement.angleMilliDeg);
        stream << L",\"qUpper\":" << gBoolText(placement.position.qUpper) << L",\"xMm\":"
               << gMmText(placement.position.xUm) << L",\"zMm\":" << gMmText(placement.position.zUm) << L'}';
    }
    stream << L']';
}

// Writes the values in the order given, without sorting or removing duplicates. An empty list
// gives [].
void oPrintJsonIntArray(std::wostream& stream, const std::vector<std::int32_t>& values) {
    stream << L'[';
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i != 0) stream << L", ";
        oPrintInt(stream, values[i]);
    }
    stream << L']';
}

// The code goes out as its key text and not as its number, so renaming a key changes the document
// while renumbering the enum does not. The defaults, moldIndex -1 and count 0, are written like
// other values, so each entry has the same three members.
void oPrintJsonDiagnostics(std::wostream& stream, const std::vector<TqLayoutDiagnostic>& diagnostics) {
    stream << L'[';
    for (std::size_t i = 0; i < diagnostics.size(); ++i) {
        const TqLayoutDiagnostic& diagnostic = diagnostics[i];
        if (i != 0) stream << L", ";
        stream << L"{\"code\":" << gJsonQuote(gLayoutDiagnosticCodeKey(diagnostic.code)) << L",\"moldIndex\":";
        oPrintInt(stream, diagnostic.moldIndex);
        stream << L",\"count\":";
        oPrintInt(stream, diagnostic.count);
        stream << L'}';
    }
    stream << L']';
}

// The five lengths are converted from micrometres, while relaxedPairCount is a plain count and so
// has no Mm suffix. The object is always complete, with zero values written as well.
void oPrintJsonClearanceMetrics(std::wostream& stream, const TqClearanceMetrics& metrics) {
    stream << L"{\"minAllowedMm\":" << gMmText(metrics.minAllowed) << L",\"targetMm\":" << gMmText(metrics.target)
           << L",\"solveClearanceMm\":" << gMmText(metrics.solveClearance) << L",\"minimumActualMm\":"
           << gMmText(metrics.minimumActual) << L",\"worstTargetShortfallMm\":" << gMmText(metrics.worstTargetShortfall)
           << L",\"relaxedPairCount\":";
    oPrintInt(stream, metrics.relaxedPairCount);
    stream << L",\"qMeetsHardMinimum\":" << gBoolText(metrics.qMeetsHardMinimum) << L",\"qMeetsTarget\":"
           << gBoolText(metrics.qMeetsTarget) << L'}';
}

// JSON member names must be strings, so the integer angles are put in quotes. The map iterates in
// ascending key order, which keeps the output stable: entries added as 5 with count 1 and then 0
// with count 2 give {"0":2,"5":1}. Entries with count 0 are kept, and an empty map gives {}.
void oPrintJsonOrientationCounts(std::wostream& stream, const TqOrientationCounts& counts) {
    stream << L'{';
    bool first = true;
    for (const auto& [angle, count] : counts) {
        if (!first) stream << L',';
        first = false;
        stream << L'"' << std::to_wstring(angle) << L"\":";
        oPrintInt(stream, count);
    }
    stream << L'}';
}

// Does not look at qCollected; the caller decides whether a profile is written. The time budget is
// the unconditional first member, so the table loops can start each entry with a comma.
void oPrintJsonProfile(std::wostream& stream, const TqLayoutProfile& profile) {
    stream << L"{\"timeBudgetMs\":";
    oPrintInt(stream, profile.timeBudgetMs);
    stream << L",\"elapsedMs\":";
    oPrintFixed(stream, profile.elapsedMs, 3);
    for (const TqProfileCounterKey& counter : kLeadingCounters) {
        stream << L",\"" << counter.key << L"\":";
        // Member access binds tighter than the pointer-to-member operator, so this first takes the
        // member pointer from the table row and then applies it to the profile.
        oPrintInt(stream, profile.*counter.field);
    }
    stream << L",\"qGeometryProfileCounterOverflow\":" << gBoolText(profile.qGeometryProfileCounterOverflow);
    for (const auto& [key, field] : kDurations) {
        stream << L",\"" << key << L"\":";
        oPrintFixed(stream, profile.*field, 3);
    }
    // Only the breakdown by orientation and lane depends on this flag. The total probe, budget
    // stop and prefilter skip counts come from the counter table above and are written either way.
    if (profile.qShapeProbeProfile) {
        stream << L",\"geometryShapeProbesByOrientation\":";
        oPrintJsonOrientationCounts(stream, profile.geometryShapeProbesByOrientation);
        stream << L",\"geometryShapeBudgetStopsByOrientation\":";
        oPrintJsonOrientationCounts(stream, profile.geometryShapeBudgetStopsByOrientation);
        // The policy, the probe limits and the selected lane are written only together with at
        // least one lane. Lanes present while qShapeProbeProfile is false are not written, because
        // this test sits inside the outer one.
        if (!profile.geometryShapeLanes.empty()) {
            stream << L",\"geometryShapePortfolioPolicy\":" << gJsonQuote(profile.geometryShapePortfolioPolicy)
                   << L",\"geometryShapeCompatibilityProbeLimit\":";
            oPrintInt(stream, profile.geometryShapeCompatibilityProbeLimit);
            stream << L",\"geometryShapeExpansionProbeLimit\":";
            oPrintInt(stream, profile.geometryShapeExpansionProbeLimit);
            stream << L",\"geometryShapeTotalProbeLimit\":";
            oPrintInt(stream, profile.geometryShapeTotalProbeLimit);
            stream << L",\"geometryShapeSelectedLane\":" << gJsonQuote(profile.geometryShapeSelectedLane)
                   << L",\"geometryShapeLanes\":[";
            for (std::size_t i = 0; i < profile.geometryShapeLanes.size(); ++i) {
                if (i != 0) stream << L',';
                oPrintLane(stream, profile.geometryShapeLanes[i]);
            }
            stream << L']';
        }
    }
    stream << L'}';
}

// Same order and length as the millimetre list built from the same vector, so entries can be
// paired by position.
void oPrintJsonInchRects(std::wostream& stream, const std::vector<TqFootprintRect>& rects) {
    stream << L'[';
    for (std::size_t i = 0; i < rects.size(); ++i) {
        if (i != 0) stream << L", ";
        oPrintInchRect(stream, rects[i]);
    }
    stream << L']';
}

// Repeats in inches a selection of the lengths that the main members give in millimetres. The
// relaxed pair count and the two clearance flags have no unit and are left to the main
// clearanceMetrics object. The braces are balanced by hand: the clearance object closes just
// before placedRects, and the outer one after the last list.
void oPrintJsonInchDisplay(std::wostream& stream, const TqLayoutResult& result) {
    const TqClearanceMetrics& metrics = result.clearanceMetrics;
    stream << L"{\"unit\":\"in\",\"offsetArmRiserHeight\":" << gInText(result.offsetArmRiserHeightUm)
           << L",\"clearanceMetrics\":{\"minAllowed\":" << gInText(metrics.minAllowed) << L",\"target\":"
           << gInText(metrics.target) << L",\"solveClearance\":" << gInText(metrics.solveClearance)
           << L",\"minimumActual\":" << gInText(metrics.minimumActual) << L",\"worstTargetShortfall\":"
           << gInText(metrics.worstTargetShortfall) << L"},\"placedRects\":";
    oPrintJsonInchRects(stream, result.placedRects);
    stream << L",\"upperPlacedRects\":";
    oPrintJsonInchRects(stream, result.upperPlacedRects);
    stream << L",\"lowerPlacedRects\":";
    oPrintJsonInchRects(stream, result.lowerPlacedRects);
    stream << L'}';
}

void oPrintJsonResult(std::wostream& stream, const TqLayoutResult& result, TqLengthUnit unit) {
    // Has to run before the first insertion. The smaller writers do not set the locale, so code
    // that calls one of them directly has to prepare the stream itself.
    oUseJsonLocale(stream);
    bool first = true;
    // Each top-level member on its own line; the caller's value writer follows the key.
    const auto key = [&stream, &first](const wchar_t* name) -> std::wostream& {
        // The first call also writes the object's opening brace, and later calls write the comma
        // that ends the previous member. This works because the flag is captured by reference and
        // every top-level member is started through this lambda.
        stream << (first ? L"{\n  \"" : L",\n  \"") << name << L"\": ";
        first = false;
        return stream;
    };
    key(L"schema") << gJsonQuote(L"zarn.layout.result.v3");
    key(L"algorithm") << gJsonQuote(result.algorithm);
    key(L"searchMode") << gJsonQuote(result.searchMode);
    key(L"resultCode") << gJsonQuote(gLayoutResultCodeKey(result.resultCode));
    key(L"feasible") << gBoolText(result.feasible);
    // The key is written while the argument is being evaluated, so it is on the stream before
    // oPrintInt's body adds the value. The other argument only reads the result, so the order in
    // which the two are evaluated does not matter.
    oPrintInt(key(L"requestedCount"), result.requestedCount);
    oPrintInt(key(L"placedCount"), result.placedCount);
    oPrintInt(key(L"upperPlacedCount"), result.upperPlacedCount);
    oPrintInt(key(L"lowerPlacedCount"), result.lowerPlacedCount);
    key(L"offsetArmRiserHeightMm") << gMmText(result.offsetArmRiserHeightUm);
    // The test must guard the key as well as the value, because calling key alone would leave a
    // name without a value and break the JSON. The profile and display members below follow the
    // same pattern.
    if (qWritesGeometry(result)) oPrintGeometry(key(L"geometry"), result);
    oPrintJsonClearanceMetrics(key(L"clearanceMetrics"), result.clearanceMetrics);
    // Six decimals here, against three for the millimetre values that follow, where the third
    // decimal is already one micrometre.
    oPrintFixed(key(L"spiderUtilization"), result.spiderUtilization, 6);
    oPrintFixed(key(L"centerOfGravityXMm"), result.centerOfGravityXMm, 3);
    oPrintFixed(key(L"centerOfGravityYMm"), result.centerOfGravityYMm, 3);
    oPrintFixed(key(L"centerOfGravityOffsetMm"), result.centerOfGravityOffsetMm, 3);
    oPrintFixed(key(L"centerOfGravityHMm"), result.centerOfGravityHMm, 3);
    oPrintFixed(key(L"centerOfGravity3dOffsetMm"), result.centerOfGravity3dOffsetMm, 3);
    key(L"reason") << gJsonQuote(result.reason);
    oPrintTextArray(key(L"notes"), result.notes);
    oPrintJsonRects(key(L"placedRects"), result.placedRects);
    oPrintJsonRects(key(L"upperPlacedRects"), result.upperPlacedRects);
    oPrintJsonRects(key(L"lowerPlacedRects"), result.lowerPlacedRects);
    // The opening brace and the "placements" name are written by hand, because key serves
    // top-level members only. The matching brace follows the array. The mount and unmount counts
    // and the end riser height are not part of this object.
    key(L"end") << L"{\"placements\": ";
    oPrintJsonMoldPlacements(stream, result.endPlacements);
    stream << L'}';
    oPrintJsonIntArray(key(L"unplacedRectIndexes"), result.unplacedRectIndexes);
    oPrintJsonDiagnostics(key(L"diagnostics"), result.diagnostics);
    if (result.profile.qCollected) oPrintJsonProfile(key(L"profile"), result.profile);
    // The unit only decides whether this extra member is added. The members above stay in
    // millimetres, so a reader of those needs no knowledge of the unit requested.
    if (unit == TqLengthUnit::Inches) oPrintJsonInchDisplay(key(L"display"), result);
    // Closes the brace that the first key call opened and ends the document with a newline. The
    // stream is neither flushed nor checked for errors here, so that stays with the caller.
    stream << L"\n}\n";
}

}  // namespace zarncli
