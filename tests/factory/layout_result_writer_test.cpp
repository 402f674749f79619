/*
 * Pins the complete text that oPrintJsonResult writes, character by character, for a default and
 * for a filled result, in millimetres and in inches. The inch form is the millimetre form with a
 * "display" object added before the closing brace, so the expected texts are built from shared
 * pieces. Further tests cover which optional members appear and what formatting stays on the
 * stream. The fixture keeps a number locale alive around each test, so digit grouping or a decimal
 * comma leaking into the output would break the comparisons.
 */
#include "factory/layout_result_writer.h"
#include "support/user_locale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <locale>
#include <sstream>

namespace layout_result_writer_test {
namespace {

using zarncli::oPrintJsonResult;

// A user locale that groups digits and writes a decimal comma: nothing the writer produces
// may change under it.
class LayoutResultWriter : public ::testing::Test {
protected:
    // The locale object is created before the test body and destroyed in TearDown, so streams made
    // inside the body are constructed while it exists.
    void SetUp() override { userLocale_ = std::make_unique<TqTestNumberLocale>(); }
    void TearDown() override { userLocale_.reset(); }

    // Uses a new stream for each call because the writer leaves its number format on the stream; a
    // shared one would let an earlier call influence the next text.
    static std::wstring gWritten(const TqLayoutResult& result, TqLengthUnit unit) {
        std::wostringstream stream;
        oPrintJsonResult(stream, result, unit);
        return stream.str();
    }

private:
    std::unique_ptr<TqTestNumberLocale> userLocale_;
};

// Even an empty result writes these members, with empty strings and arrays rather than leaving
// them out; "geometry", "profile" and "display" are absent. The text ends in newline, brace,
// newline, and the inch case relies on that.
const wchar_t* const kDefaultMillimetres =
    LR"({
  "schema": "zarn.layout.result.v3",
  "algorithm": "",
  "searchMode": "",
  "resultCode": "unknown",
  "feasible": false,
  "requestedCount": 0,
  "placedCount": 0,
  "upperPlacedCount": 0,
  "lowerPlacedCount": 0,
  "offsetArmRiserHeightMm": 0,
  "clearanceMetrics": {"minAllowedMm":0,"targetMm":0,"solveClearanceMm":0,"minimumActualMm":0,"worstTargetShortfallMm":0,"relaxedPairCount":0,"qMeetsHardMinimum":true,"qMeetsTarget":true},
  "spiderUtilization": 0.000000,
  "centerOfGravityXMm": 0.000,
  "centerOfGravityYMm": 0.000,
  "centerOfGravityOffsetMm": 0.000,
  "centerOfGravityHMm": 0.000,
  "centerOfGravity3dOffsetMm": 0.000,
  "reason": "",
  "notes": [],
  "placedRects": [],
  "upperPlacedRects": [],
  "lowerPlacedRects": [],
  "end": {"placements": []},
  "unplacedRectIndexes": [],
  "diagnostics": []
})"
    L"\n";

TEST_F(LayoutResultWriter, DefaultResultInMillimetresAndInches) {
    const TqLayoutResult result;
    EXPECT_EQ(gWritten(result, TqLengthUnit::Millimetres), kDefaultMillimetres);
    std::wstring inches = kDefaultMillimetres;
    // Cuts off the last three characters (newline, brace, newline) and writes them again after the
    // display object. A change to the end of kDefaultMillimetres has to be matched here.
    inches.replace(inches.size() - 3, 3,
                   LR"(,
  "display": {"unit":"in","offsetArmRiserHeight":0,"clearanceMetrics":{"minAllowed":0,"target":0,"solveClearance":0,"minimumActual":0,"worstTargetShortfall":0},"placedRects":[],"upperPlacedRects":[],"lowerPlacedRects":[]}
})"
                   L"\n");
    EXPECT_EQ(gWritten(result, TqLengthUnit::Inches), inches);
    // Any unit value other than inches writes millimetres only.
    EXPECT_EQ(gWritten(result, static_cast<TqLengthUnit>(7)), kDefaultMillimetres);
}

// Builds the input for kFilledHead and kFilledProfile. The values exercise rounding, grouping,
// signs, escapes and unknown codes, so a change here needs the same change in those two texts and
// in the inch block of the test.
TqLayoutResult gFilledResult() {
    TqLayoutResult result;
    result.algorithm = L"greedy";
    result.searchMode = L"fast";
    result.resultCode = TqLayoutResultCode::Partial;
    result.feasible = true;
    result.requestedCount = 3;
    result.placedCount = 2;
    result.upperPlacedCount = 1;
    result.lowerPlacedCount = 1;
    // Lengths ending in Um are written in millimetres with no trailing zeros: 470000 becomes 470,
    // 1500 becomes 1.5 and 1 becomes 0.001.
    result.offsetArmRiserHeightUm = 470000;
    result.envelopeConflictCount = 1;
    result.voxelInconclusiveCount = 3;
    // The array index selects the key that is written: slot 4 appears as "deadlineExpired" and
    // slot 9 as "internal". Slots left at zero are not written.
    result.voxelInconclusiveCauses[4] = 2;
    result.voxelInconclusiveCauses[9] = 1;
    // A double already in millimetres has three fixed decimals, 1234567.500. Its seven integer
    // digits would reveal any grouping taken from the locale.
    result.minimumSurfaceDistanceMm = 1234567.5;
    // JSON has no number for NaN or infinity, so this value and the infinite centre of gravity
    // offset below are both expected as null.
    result.rawMinimumSurfaceDistanceMm = std::nan("");
    result.surfaceDeviationAllowanceMm = 0.25;
    result.qDeadlineExpired = true;
    // The order is minimum allowed, target, solve clearance, smallest actual, worst shortfall,
    // relaxed pair count, then the two flags. The shortfall of 2999 matches the target of 3000
    // less the actual 1.
    result.clearanceMetrics = {1500, 3000, 2000, 1, 2999, 1, true, false};
    // About 0.15915494, written with six decimals as 0.159155, whereas the centre of gravity
    // values have three.
    result.spiderUtilization = 1.0 / (2.0 * 3.141592653589793);
    result.centerOfGravityXMm = 12.3456;
    result.centerOfGravityYMm = 1e6 / 3.0;
    result.centerOfGravityOffsetMm = std::numeric_limits<double>::infinity();
    result.centerOfGravityHMm = -250.25;
    result.reason = L"Quote \" and tab\t";
    result.notes = {L"a", L"b"};
    // The fields are mold index, x, y, width, height, angle and round flag. The negative x with a
    // fraction checks the sign in both units: -12250 becomes -12.25 mm and -0.48228 in.
    const TqFootprintRect upper{0, -12250, 0, 300000, 200500, 90000, false};
    const TqFootprintRect lower{1, 500000, 1, 600000, 600000, 0, true};
    result.placedRects = {upper, lower};
    result.upperPlacedRects = {upper};
    result.lowerPlacedRects = {lower};
    // The fields are mold index and angle, then the upper flag with x and z. The result is written
    // under "end" in millimetres and has no counterpart in the inch display.
    result.endPlacements = {{2, 90000, {false, 25400, -12250}}};
    // The -1 is written like any other index; the writer does not filter the list.
    result.unplacedRectIndexes = {2, -1};
    // Code 42 is expected to be written as "unknown", and the entry keeps its index and count
    // instead of being dropped.
    result.diagnostics = {{static_cast<TqLayoutDiagnosticCode>(42), -1, 0},
                          {TqLayoutDiagnosticCode::InsufficientSpiderSpace, 2, 3}};
    TqLayoutProfile& profile = result.profile;
    profile.qCollected = true;
    profile.timeBudgetMs = 25;
    profile.elapsedMs = 1234.5678;
    // A seven-digit integer, so that grouping in whole-number output would be seen as well as in
    // decimals.
    profile.orderVariantSolves = 1234567;
    profile.geometrySpiderBoundarySpanVisits = 9;
    profile.qGeometryProfileCounterOverflow = true;
    profile.geometryFinalValidationMs = 0.5;
    profile.qShapeProbeProfile = true;
    // The four quarter turns are written for the overall probe counts even when they have no
    // entry, and other angles are added in numeric order. With entries for 0 and 45000, the output
    // has 0, 45000, 90000, 180000 and 270000.
    profile.geometryShapeProbesByOrientation[0] = 1;
    profile.geometryShapeProbesByOrientation[45000] = 2;
    profile.geometryShapeCompatibilityProbeLimit = 4;
    profile.geometryShapeTotalProbeLimit = 12;
    profile.geometryShapeSelectedLane = L"compat";
    TqShapeLaneProfile lane;
    lane.id = L"compat";
    lane.probeBudget = 8;
    lane.probes = 3;
    lane.remainingProbes = 5;
    lane.prefilterSkips = 1;
    // Lane counts are written from their entries alone, without zeros for the missing quarter
    // turns: this one gives {"0":3}, and the untouched budget stops give {}.
    lane.probesByOrientation = {{0, 3}};
    profile.geometryShapeLanes = {lane};
    return result;
}

// Stops right after the "profile" key, so that the test can append the profile object and then
// either the closing brace or the inch display.
const wchar_t* const kFilledHead =
    LR"({
  "schema": "zarn.layout.result.v3",
  "algorithm": "greedy",
  "searchMode": "fast",
  "resultCode": "partial",
  "feasible": true,
  "requestedCount": 3,
  "placedCount": 2,
  "upperPlacedCount": 1,
  "lowerPlacedCount": 1,
  "offsetArmRiserHeightMm": 470,
  "geometry": {"oracleVersion":"zarn.geometry.oracle.v1","customAssetCount":0,"missingAssetCount":0,"invalidAssetCount":0,"pairConflictCount":0,"envelopeConflictCount":1,"targetShortfallPairCount":0,"voxelInconclusiveCount":3,"voxelInconclusiveCauses":{"deadlineExpired":2,"internal":1},"minimumSurfaceDistanceMm":1234567.500,"rawMinimumSurfaceDistanceMm":null,"surfaceDeviationAllowanceMm":0.250,"qCustomEvaluated":false,"qCustomFeasible":false,"qDeadlineExpired":true,"qMinimumSurfaceDistanceCertified":false},
  "clearanceMetrics": {"minAllowedMm":1.5,"targetMm":3,"solveClearanceMm":2,"minimumActualMm":0.001,"worstTargetShortfallMm":2.999,"relaxedPairCount":1,"qMeetsHardMinimum":true,"qMeetsTarget":false},
  "spiderUtilization": 0.159155,
  "centerOfGravityXMm": 12.346,
  "centerOfGravityYMm": 333333.333,
  "centerOfGravityOffsetMm": null,
  "centerOfGravityHMm": -250.250,
  "centerOfGravity3dOffsetMm": 0.000,
  "reason": "Quote \" and tab\t",
  "notes": ["a", "b"],
  "placedRects": [{"moldIndex":0,"xMm":-12.25,"yMm":0,"wMm":300,"hMm":200.5,"angleMilliDeg":90000,"qCircle":false}, {"moldIndex":1,"xMm":500,"yMm":0.001,"wMm":600,"hMm":600,"angleMilliDeg":0,"qCircle":true}],
  "upperPlacedRects": [{"moldIndex":0,"xMm":-12.25,"yMm":0,"wMm":300,"hMm":200.5,"angleMilliDeg":90000,"qCircle":false}],
  "lowerPlacedRects": [{"moldIndex":1,"xMm":500,"yMm":0.001,"wMm":600,"hMm":600,"angleMilliDeg":0,"qCircle":true}],
  "end": {"placements": [{"iTqMold":2,"angleMilliDeg":90000,"qUpper":false,"xMm":25.4,"zMm":-12.25}]},
  "unplacedRectIndexes": [2, -1],
  "diagnostics": [{"code":"unknown","moldIndex":-1,"count":0}, {"code":"insufficient_spider_space","moldIndex":2,"count":3}],
  "profile": )";

// The profile object is written on one line without spaces. Adjacent literals are joined by the
// compiler, so the breaks between them add nothing to the text, and the leading comma of each
// piece must stay. Counters left untouched are still expected, as 0.
const char* const kFilledProfile =
    R"({"timeBudgetMs":25,"elapsedMs":1234.568,"orderVariantSolves":1234567,"deadlineSkips":0)"
    R"(,"candidateSearchCalls":0,"candidateCount":0,"candidateFeasibleCount":0)"
    R"(,"rectFeasibleChecks":0,"placedRectFeasibleChecks":0,"envelopeRejects":0)"
    R"(,"overlapChecks":0,"overlapRejects":0,"geometryAssetLoads":0,"geometryBoundsChecks":0)"
    R"(,"geometryMask50Checks":0,"geometryMask30Checks":0,"geometryMeshChecks":0)"
    R"(,"geometryEnvelopeChecks":0,"geometryCandidateCount":0)"
    R"(,"geometryCandidateFeasibleCount":0,"geometryDeadlineSkips":0,"geometryShapeProbes":0)"
    R"(,"geometryShapeBudgetStops":0,"geometryShapePrefilterSkips":0)"
    R"(,"geometryVoxelIndexCachePeakBytes":0,"geometryNativeNativePairs":0)"
    R"(,"geometryNativeAssetPairs":0,"geometryAssetAssetPairs":0)"
    R"(,"geometryNativeGeneratedPairs":0,"geometryNativeImportedPairs":0)"
    R"(,"geometryGeneratedGeneratedPairs":0,"geometryGeneratedImportedPairs":0)"
    R"(,"geometryImportedImportedPairs":0,"geometryAnalyticQueries":0,"geometryAnalyticClear":0)"
    R"(,"geometryAnalyticNotClear":0,"geometryAnalyticInconclusive":0)"
    R"(,"geometryAnalyticFallbackQueries":0,"geometryConvexShadowQueries":0)"
    R"(,"geometryConvexShadowClear":0,"geometryConvexShadowNotClear":0)"
    R"(,"geometryConvexShadowInconclusive":0,"geometryConvexShadowIterations":0)"
    R"(,"geometryConvexShadowIterationCapHits":0,"geometryConvexShadowVoxelNodeVisits":0)"
    R"(,"geometryConvexShadowVoxelSpanVisits":0,"geometryConvexShadowVoxelFalseRejects":0)"
    R"(,"geometryConvexShadowUnsafeDisagreements":0,"geometryAnalyticBoundaryQueries":0)"
    R"(,"geometryAnalyticBoundaryWithin":0,"geometryAnalyticBoundaryOutside":0)"
    R"(,"geometryAnalyticBoundaryInconclusive":0,"geometryAnalyticBoundaryFallbackQueries":0)"
    R"(,"geometryVoxelIndexBuilds":0,"geometryVoxelIndexCacheHits":0,"geometryVoxelWorkUnits":0)"
    R"(,"geometryVoxelNodesVisited":0,"geometryVoxelLeafChecks":0)"
    R"(,"geometryVoxelStreamedSpans":0,"geometryRotationEnvelopeSpanVisits":0)"
    R"(,"geometrySpiderBoundarySpanVisits":9,"qGeometryProfileCounterOverflow":true)"
    R"(,"geometrySolidPreparationMs":0.000,"geometryLegacyRasterizationMs":0.000)"
    R"(,"geometryPlacementTransformMs":0.000,"geometryCandidateConstructionMs":0.000)"
    R"(,"geometryRotationEnvelopeMs":0.000,"geometrySpiderBoundaryMs":0.000)"
    R"(,"geometryAabbChecksMs":0.000,"geometryVoxelIndexBuildMs":0.000)"
    R"(,"geometryVoxelDistanceMs":0.000,"geometryAnalyticMs":0.000)"
    R"(,"geometryConvexShadowMs":0.000,"geometryAnalyticBoundaryMs":0.000)"
    R"(,"geometryFinalValidationMs":0.500)"
    R"(,"geometryShapeProbesByOrientation":{"0":1,"45000":2,"90000":0,"180000":0,"270000":0})"
    R"(,"geometryShapeBudgetStopsByOrientation":{"0":0,"90000":0,"180000":0,"270000":0})"
    R"(,"geometryShapePortfolioPolicy":"single","geometryShapeCompatibilityProbeLimit":4)"
    R"(,"geometryShapeExpansionProbeLimit":0,"geometryShapeTotalProbeLimit":12)"
    R"(,"geometryShapeSelectedLane":"compat","geometryShapeLanes":[{"id":"compat","probeBudget":8)"
    R"(,"probes":3,"remainingProbes":5,"budgetStops":0,"outerDeadlineSkips":0)"
    R"(,"geometryDeadlineSkips":0,"prefilterSkips":1,"probesByOrientation":{"0":3})"
    R"(,"budgetStopsByOrientation":{}}]})";

// Converts one char to one wchar_t, which is right for the ASCII text of kFilledProfile but would
// garble multi-byte characters.
std::wstring gWide(const char* text) {
    const std::string narrow(text);
    return std::wstring(narrow.begin(), narrow.end());
}

TEST_F(LayoutResultWriter, FilledResultInMillimetresAndInches) {
    const TqLayoutResult result = gFilledResult();
    const std::wstring millimetres = kFilledHead + gWide(kFilledProfile) + L"\n}\n";
    EXPECT_EQ(gWritten(result, TqLengthUnit::Millimetres), millimetres);
    // Inches have at most five decimals with trailing zeros removed: 470 / 25.4 = 18.50394, 200.5
    // / 25.4 = 7.8937, and a single micrometre still shows as 0.00004. The rectangles in the
    // display omit the round flag, and the millimetre members before it are unchanged.
    const std::wstring inches = kFilledHead + gWide(kFilledProfile) +
                                LR"(,
  "display": {"unit":"in","offsetArmRiserHeight":18.50394,"clearanceMetrics":{"minAllowed":0.05906,"target":0.11811,"solveClearance":0.07874,"minimumActual":0.00004,"worstTargetShortfall":0.11807},"placedRects":[{"moldIndex":0,"x":-0.48228,"y":0,"w":11.81102,"h":7.8937,"angleMilliDeg":90000}, {"moldIndex":1,"x":19.68504,"y":0.00004,"w":23.62205,"h":23.62205,"angleMilliDeg":0}],"upperPlacedRects":[{"moldIndex":0,"x":-0.48228,"y":0,"w":11.81102,"h":7.8937,"angleMilliDeg":90000}],"lowerPlacedRects":[{"moldIndex":1,"x":19.68504,"y":0.00004,"w":23.62205,"h":23.62205,"angleMilliDeg":0}]}
})"
                                L"\n";
    EXPECT_EQ(gWritten(result, TqLengthUnit::Inches), inches);
}

TEST_F(LayoutResultWriter, OptionalMembersFollowTheirConditions) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        // Each one edits a default result, so a row shows the effect of just the fields it sets.
        void (*edit)(TqLayoutResult&);
        bool geometry;
        bool causes;
        bool profile;
        bool lanes;
    };
    // A target shortfall by itself does not bring out the geometry object, while a missing asset
    // or an evaluated custom geometry does. Lanes need entries of their own; the shape probe flag
    // alone does not write them.
    const Case cases[] = {
        {"shortfall only", [](TqLayoutResult& r) { r.targetShortfallPairCount = 2; }, false, false, false, false},
        {"custom evaluated", [](TqLayoutResult& r) { r.qCustomEvaluated = true; }, true, false, false, false},
        {"missing asset, no inconclusive",
         [](TqLayoutResult& r) {
             r.missingAssetCount = 1;
             // A cause is counted here while voxelInconclusiveCount stays 0, and the row expects
             // the geometry object without the causes.
             r.voxelInconclusiveCauses[1] = 4;
         },
         true, false, false, false},
        {"profile without shape probes", [](TqLayoutResult& r) { r.profile.qCollected = true; }, false, false, true,
         false},
        {"shape probes without lanes",
         [](TqLayoutResult& r) {
             r.profile.qCollected = true;
             r.profile.qShapeProbeProfile = true;
         },
         false, false, true, false},
    };
    for (const Case& c : cases) {
        TqLayoutResult result;
        c.edit(result);
        const std::wstring text = gWritten(result, TqLengthUnit::Millimetres);
        // The quotes, colon and space are part of the search so that profile members such as
        // "geometryAssetLoads" do not count as the geometry object. The second and third searches
        // can use the bare name.
        EXPECT_EQ(text.find(L"\"geometry\": ") != std::wstring::npos, c.geometry) << c.name;
        EXPECT_EQ(text.find(L"voxelInconclusiveCauses") != std::wstring::npos, c.causes) << c.name;
        EXPECT_EQ(text.find(L"\"profile\": ") != std::wstring::npos, c.profile) << c.name;
        EXPECT_EQ(text.find(L"geometryShapeLanes") != std::wstring::npos, c.lanes) << c.name;
    }
    // With the probe map empty, the four quarter turns must still be present, each with a zero.
    TqLayoutResult probes;
    probes.profile.qCollected = true;
    probes.profile.qShapeProbeProfile = true;
    EXPECT_NE(gWritten(probes, TqLengthUnit::Millimetres)
                  .find(LR"("geometryShapeProbesByOrientation":{"0":0,"90000":0,"180000":0,"270000":0})"),
              std::wstring::npos);
}

TEST_F(LayoutResultWriter, StreamKeepsFixedNotationAfterwards) {
    std::wostringstream stream;
    oPrintJsonResult(stream, TqLayoutResult{}, TqLengthUnit::Millimetres);
    // Empties the text but leaves the format flags and precision as the writer set them, which is
    // what the next line observes.
    stream.str(L"");
    stream << 1234.5;
    // Three fixed decimals remain in force after the call, so a caller that reuses its stream must
    // set its own format again.
    EXPECT_EQ(stream.str(), L"1234.500");
}

}  // namespace
}  // namespace layout_result_writer_test
