/*
 * Pins the byte form of layout answers from the bottom up: first the number and text writers, then
 * a single result, then a batch of results. The writers are compared with exact bytes, whereas
 * results and batches are mostly compared with one another, since what counts there is that
 * different answers give different bytes and equal answers equal ones. Nothing is decoded again.
 * The tests share no state and can run in any order.
 */
#include "layout/memo/layout_answer_bytes.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "layout/memo/canonical_bytes.h"

namespace layout_answer_bytes_test {
namespace {

// The writers append to a string passed by reference, so each check hands its call to this helper
// and gets back exactly the bytes written to an empty string.
std::string gBytes(std::function<void(std::string&)> put) {
    std::string out;
    put(out);
    return out;
}

TEST(LayoutAnswerBytes, PrimitivesUseZigzagVarintsAndLittleEndianDoubles) {
    using namespace tqlayout;
    // Zigzag maps n >= 0 to 2n and n < 0 to -2n - 1, so -1 becomes 1 and 1 becomes 2. Numbers near
    // zero stay short whatever their sign.
    EXPECT_EQ(gBytes([](std::string& o) { oPutSignedVarint(o, -1); }), std::string("\x01", 1));
    EXPECT_EQ(gBytes([](std::string& o) { oPutSignedVarint(o, 1); }), std::string("\x02", 1));
    // The length is given because a string built from the bare literal would end at the zero byte
    // and be empty.
    EXPECT_EQ(gBytes([](std::string& o) { oPutSignedVarint(o, 0); }), std::string("\x00", 1));
    // -64 becomes 127, the largest value that fits the seven payload bits of one byte.
    EXPECT_EQ(gBytes([](std::string& o) { oPutSignedVarint(o, -64); }), "\x7f");
    // 64 becomes 128 and needs a second byte: 0x80 holds seven zero bits plus the flag that more
    // follows, and 0x01 the rest.
    EXPECT_EQ(gBytes([](std::string& o) { oPutSignedVarint(o, 64); }), "\x80\x01");
    // The smallest value maps to 64 one bits. Nine bytes carry seven bits each, the tenth carries
    // the last one, so ten bytes is the longest varint. Computing -2n - 1 in signed arithmetic
    // would overflow here.
    EXPECT_EQ(gBytes([](std::string& o) { oPutSignedVarint(o, std::numeric_limits<std::int64_t>::min()); }),
              "\xff\xff\xff\xff\xff\xff\xff\xff\xff\x01");
    // Unsigned values skip the zigzag step. 300 = 2 * 128 + 44, so the first byte is 44 + 128 =
    // 0xac and the second is 2.
    EXPECT_EQ(gBytes([](std::string& o) { oPutUnsignedVarint(o, 300); }), "\xac\x02");
    // 1.0 has the bit pattern 0x3FF0000000000000, written lowest byte first. Doubles take a fixed
    // eight bytes, and the explicit length keeps the leading zeros.
    EXPECT_EQ(gBytes([](std::string& o) { oPutDouble(o, 1.0); }), std::string("\0\0\0\0\0\0\xf0\x3f", 8));
    // The length comes first, then the characters as they are. The expected literal is split
    // because a and b are hex digits and would otherwise be read as part of the \x02 escape.
    EXPECT_EQ(gBytes([](std::string& o) { oPutNarrowText(o, "ab"); }),
              "\x02"
              "ab");
    // Characters above 127 take two or more varint bytes each.
    EXPECT_EQ(gBytes([](std::string& o) { oPutWideText(o, L"A\u00e9\u4e2d"); }),
              "\x03"
              "A\xe9\x01\xad\x9c\x01");
}

TEST(LayoutAnswerBytes, EveryFieldOfAResultChangesItsBytes) {
    const TqLayoutResult empty;
    const std::string emptyBytes = gLayoutAnswerBytes(empty);
    // Two separately built default results must give the same bytes, so the encoding depends on
    // values and not on where they are stored.
    EXPECT_EQ(emptyBytes, gLayoutAnswerBytes(TqLayoutResult{}));
    // The same rect goes into the placed, upper and lower lists in turn, so the list it sits in is
    // the sole thing that can tell those three encodings apart.
    const TqFootprintRect rect{3, 10, 20, 30, 40, 90000, false};
    // Each entry changes one thing in a default result, and the new value has to differ from the
    // default, which is why the two clearance flags are set to false. Most numbers are set to the
    // same 1, so two neighbouring fields can be told apart by their place alone. Negative zero
    // equals zero in a comparison but has another sign bit, and an empty note still adds to the
    // number of notes. A new field needs an entry here.
    const std::vector<std::pair<const char*, std::function<void(TqLayoutResult&)>>> changes = {
        {"feasible", [](TqLayoutResult& r) { r.feasible = true; }},
        {"resultCode", [](TqLayoutResult& r) { r.resultCode = TqLayoutResultCode::Partial; }},
        {"spiderRadius", [](TqLayoutResult& r) { r.spiderRadiusUm = 1; }},
        {"sphereRadius", [](TqLayoutResult& r) { r.sphereRadiusUm = 1; }},
        {"centerGap", [](TqLayoutResult& r) { r.centerGapUm = 1; }},
        {"requested", [](TqLayoutResult& r) { r.requestedCount = 1; }},
        {"placed", [](TqLayoutResult& r) { r.placedCount = 1; }},
        {"upperPlaced", [](TqLayoutResult& r) { r.upperPlacedCount = 1; }},
        {"lowerPlaced", [](TqLayoutResult& r) { r.lowerPlacedCount = 1; }},
        {"riser", [](TqLayoutResult& r) { r.offsetArmRiserHeightUm = 1; }},
        {"violations", [](TqLayoutResult& r) { r.geometryViolationCount = 1; }},
        {"footprintRadius", [](TqLayoutResult& r) { r.footprintRadiusMm = 1; }},
        {"usedArea", [](TqLayoutResult& r) { r.usedAreaMm2 = 1; }},
        {"upperArea", [](TqLayoutResult& r) { r.upperAreaMm2 = 1; }},
        {"lowerArea", [](TqLayoutResult& r) { r.lowerAreaMm2 = 1; }},
        {"spiderArea", [](TqLayoutResult& r) { r.spiderAreaMm2 = 1; }},
        {"utilization", [](TqLayoutResult& r) { r.spiderUtilization = 1; }},
        {"inertia", [](TqLayoutResult& r) { r.inertiaKgMm2 = 1; }},
        {"cogX", [](TqLayoutResult& r) { r.centerOfGravityXMm = 1; }},
        {"cogY", [](TqLayoutResult& r) { r.centerOfGravityYMm = 1; }},
        {"cogOffset", [](TqLayoutResult& r) { r.centerOfGravityOffsetMm = 1; }},
        {"cogH", [](TqLayoutResult& r) { r.centerOfGravityHMm = 1; }},
        {"cog3d", [](TqLayoutResult& r) { r.centerOfGravity3dOffsetMm = 1; }},
        {"upperWeight", [](TqLayoutResult& r) { r.upperWeightKg = 1; }},
        {"lowerWeight", [](TqLayoutResult& r) { r.lowerWeightKg = 1; }},
        {"negative zero weight", [](TqLayoutResult& r) { r.lowerWeightKg = -0.0; }},
        {"minAllowed", [](TqLayoutResult& r) { r.clearanceMetrics.minAllowed = 1; }},
        {"target", [](TqLayoutResult& r) { r.clearanceMetrics.target = 1; }},
        {"solveClearance", [](TqLayoutResult& r) { r.clearanceMetrics.solveClearance = 1; }},
        {"minimumActual", [](TqLayoutResult& r) { r.clearanceMetrics.minimumActual = 1; }},
        {"shortfall", [](TqLayoutResult& r) { r.clearanceMetrics.worstTargetShortfall = 1; }},
        {"relaxed", [](TqLayoutResult& r) { r.clearanceMetrics.relaxedPairCount = 1; }},
        {"hardMinimum", [](TqLayoutResult& r) { r.clearanceMetrics.qMeetsHardMinimum = false; }},
        {"meetsTarget", [](TqLayoutResult& r) { r.clearanceMetrics.qMeetsTarget = false; }},
        {"oracle", [](TqLayoutResult& r) { r.oracleVersion = L"v2"; }},
        {"customAssets", [](TqLayoutResult& r) { r.customAssetCount = 1; }},
        {"missingAssets", [](TqLayoutResult& r) { r.missingAssetCount = 1; }},
        {"invalidAssets", [](TqLayoutResult& r) { r.invalidAssetCount = 1; }},
        {"pairConflicts", [](TqLayoutResult& r) { r.pairConflictCount = 1; }},
        {"envelopeConflicts", [](TqLayoutResult& r) { r.envelopeConflictCount = 1; }},
        {"shortfallPairs", [](TqLayoutResult& r) { r.targetShortfallPairCount = 1; }},
        {"voxelInconclusive", [](TqLayoutResult& r) { r.voxelInconclusiveCount = 1; }},
        {"cause 0", [](TqLayoutResult& r) { r.voxelInconclusiveCauses[0] = 1; }},
        {"cause 9", [](TqLayoutResult& r) { r.voxelInconclusiveCauses[9] = 1; }},
        {"surfaceDistance", [](TqLayoutResult& r) { r.minimumSurfaceDistanceMm = 1; }},
        {"rawSurfaceDistance", [](TqLayoutResult& r) { r.rawMinimumSurfaceDistanceMm = 1; }},
        {"deviation", [](TqLayoutResult& r) { r.surfaceDeviationAllowanceMm = 1; }},
        {"customEvaluated", [](TqLayoutResult& r) { r.qCustomEvaluated = true; }},
        {"customFeasible", [](TqLayoutResult& r) { r.qCustomFeasible = true; }},
        {"deadlineExpired", [](TqLayoutResult& r) { r.qDeadlineExpired = true; }},
        {"certified", [](TqLayoutResult& r) { r.qMinimumSurfaceDistanceCertified = true; }},
        {"endPlacement", [](TqLayoutResult& r) { r.endPlacements.push_back({}); }},
        {"endPlacement side",
         [](TqLayoutResult& r) {
             // The entry above already adds a default placement, so this one must differ from it
             // through its contents and not through the number of placements.
             r.endPlacements.push_back({-1, 0, {false, 0, 0}});
         }},
        {"unmounts", [](TqLayoutResult& r) { r.endUnmountCount = 1; }},
        {"mounts", [](TqLayoutResult& r) { r.endMountCount = 1; }},
        {"endRiser", [](TqLayoutResult& r) { r.endRiserHeightUm = 1; }},
        {"reason", [](TqLayoutResult& r) { r.reason = L"x"; }},
        {"algorithm", [](TqLayoutResult& r) { r.algorithm = L"x"; }},
        {"searchMode", [](TqLayoutResult& r) { r.searchMode = L"x"; }},
        {"placedRects", [&](TqLayoutResult& r) { r.placedRects.push_back(rect); }},
        {"upperRects", [&](TqLayoutResult& r) { r.upperPlacedRects.push_back(rect); }},
        {"lowerRects", [&](TqLayoutResult& r) { r.lowerPlacedRects.push_back(rect); }},
        {"unplaced", [](TqLayoutResult& r) { r.unplacedRectIndexes.push_back(0); }},
        {"notes", [](TqLayoutResult& r) { r.notes.push_back(L""); }},
        {"diagnostics", [](TqLayoutResult& r) { r.diagnostics.push_back({}); }},
        {"profile collected", [](TqLayoutResult& r) { r.profile.qCollected = true; }},
        {"profile budget", [](TqLayoutResult& r) { r.profile.timeBudgetMs = 1; }},
        {"profile last counter", [](TqLayoutResult& r) { r.profile.geometrySpiderBoundarySpanVisits = 1; }},
        {"profile overflow", [](TqLayoutResult& r) { r.profile.qGeometryProfileCounterOverflow = true; }},
        {"profile first time", [](TqLayoutResult& r) { r.profile.geometrySolidPreparationMs = 1; }},
        {"profile last time", [](TqLayoutResult& r) { r.profile.geometryFinalValidationMs = 1; }},
        {"profile candidates", [](TqLayoutResult& r) { r.profile.geometryCandidateCount = 1; }},
        {"profile budget stops", [](TqLayoutResult& r) { r.profile.geometryShapeBudgetStops = 1; }},
        {"profile shape flag", [](TqLayoutResult& r) { r.profile.qShapeProbeProfile = true; }},
        {"profile probes map", [](TqLayoutResult& r) { r.profile.geometryShapeProbesByOrientation[0] = 1; }},
        {"profile stops map", [](TqLayoutResult& r) { r.profile.geometryShapeBudgetStopsByOrientation.clear(); }},
        {"profile prefilter", [](TqLayoutResult& r) { r.profile.geometryShapePrefilterSkips = 1; }},
        {"profile policy", [](TqLayoutResult& r) { r.profile.geometryShapePortfolioPolicy = L"portfolio"; }},
        {"profile compat limit", [](TqLayoutResult& r) { r.profile.geometryShapeCompatibilityProbeLimit = 1; }},
        {"profile expansion limit", [](TqLayoutResult& r) { r.profile.geometryShapeExpansionProbeLimit = 1; }},
        {"profile total limit", [](TqLayoutResult& r) { r.profile.geometryShapeTotalProbeLimit = 1; }},
        {"profile selected", [](TqLayoutResult& r) { r.profile.geometryShapeSelectedLane = L"lane"; }},
        {"profile lanes", [](TqLayoutResult& r) { r.profile.geometryShapeLanes.push_back({}); }},
        {"profile elapsed", [](TqLayoutResult& r) { r.profile.elapsedMs = 1; }},
    };
    // The default result is in the set from the start, so a change that leaves the bytes as they
    // were is found as a duplicate.
    std::set<std::string> seen{emptyBytes};
    for (const auto& [label, change] : changes) {
        // A fresh result for each entry keeps the changes from piling up, which would hide a field
        // that is not written.
        TqLayoutResult changed;
        change(changed);
        // Insertion fails if the bytes were seen before, either because the field is not written
        // or because two different changes give the same bytes. The label names the later of the
        // two.
        EXPECT_TRUE(seen.insert(gLayoutAnswerBytes(changed)).second) << label;
    }
}

// The bytes and the memo's charge name every field by hand; a record that grows must grow them
// too, and a changed size is the reminder (sizes of this build: g++ 12 on x86_64).
TEST(LayoutAnswerBytes, RecordsHaveTheFieldsTheBytesWrite) {
    // Lane profiles are kept in a list inside the layout profile, so a field added to a lane
    // leaves the size of the records around it as it is. That is why the lane record has a check
    // of its own.
    EXPECT_EQ(sizeof(TqLayoutResult), 1208u);
    EXPECT_EQ(sizeof(TqLayoutProfile), 568u);
    EXPECT_EQ(sizeof(TqShapeLaneProfile), 160u);
    EXPECT_EQ(sizeof(TqLayoutCandidateBatch), 616u);
}

TEST(LayoutAnswerBytes, OneChangedNoteCountAngleOrLaneCounterChangesTheBytes) {
    // The test above starts from empty lists and mostly checks that an added entry shows. This one
    // starts from filled lists and changes what is inside an entry.
    TqLayoutResult full;
    full.notes = {L"first", L"second"};
    full.diagnostics = {{TqLayoutDiagnosticCode::InvalidInput, -1, 2}};
    full.placedRects = {{0, 1, 2, 3, 4, 45000, true}, {1, 5, 6, 7, 8, 0, false}};
    full.profile.geometryShapeLanes = {{L"primary", 10, 4, 6, 0, 0, 0, 0, {{0, 3}}, {}}};
    const std::string base = gLayoutAnswerBytes(full);
    // The changed note keeps its length and differs in its last letter, so writing lengths alone
    // would not be enough. The swap keeps the same two notes and changes their order, which must
    // count as well.
    const std::vector<std::function<void(TqLayoutResult&)>> changes = {
        [](TqLayoutResult& r) { r.notes[1] = L"secont"; },
        [](TqLayoutResult& r) { r.diagnostics[0].count = 3; },
        [](TqLayoutResult& r) { r.placedRects[1].angleMilliDeg = 1; },
        [](TqLayoutResult& r) { r.placedRects[0].qCircle = false; },
        [](TqLayoutResult& r) { r.profile.geometryShapeLanes[0].prefilterSkips = 1; },
        [](TqLayoutResult& r) { r.profile.geometryShapeLanes[0].budgetStopsByOrientation[0] = 0; },
        [](TqLayoutResult& r) { std::swap(r.notes[0], r.notes[1]); },
    };
    for (std::size_t i = 0; i < changes.size(); ++i) {
        // Each change works on its own copy of the full result, so it is compared with the base by
        // itself.
        TqLayoutResult changed = full;
        changes[i](changed);
        EXPECT_NE(gLayoutAnswerBytes(changed), base) << i;
    }
    // A copy holds its lists and texts in other memory, yet must give the same bytes as its
    // source.
    EXPECT_EQ(gLayoutAnswerBytes(TqLayoutResult(full)), base);
}

TEST(LayoutAnswerBytes, ABatchCoversItsResultsTagsAndProfile) {
    TqLayoutCandidateBatch batch;
    batch.results = {TqLayoutResult{}};
    batch.laneTags = {L"primary"};
    const std::string base = gLayoutAnswerBytes(batch);
    // The batch starts with its number of results as an unsigned varint. A zigzag count would make
    // this byte 2.
    EXPECT_EQ(base.substr(0, 1), "\x01");
    // A result stands in the batch with the same bytes it has alone. The length is taken from the
    // encoder, so this check survives a change to the result's own format.
    EXPECT_EQ(base.substr(1, gLayoutAnswerBytes(TqLayoutResult{}).size()), gLayoutAnswerBytes(TqLayoutResult{}));
    // Adding a result without a tag, or dropping the tags, leaves two lists of different length,
    // and the encoding must still tell such a batch from the base. The last change is in the
    // batch's own profile, which is separate from the profile inside a result.
    const std::vector<std::function<void(TqLayoutCandidateBatch&)>> changes = {
        [](TqLayoutCandidateBatch& b) { b.results[0].notes.push_back(L"x"); },
        [](TqLayoutCandidateBatch& b) { b.results.push_back({}); },
        [](TqLayoutCandidateBatch& b) { b.laneTags[0] = L"imported-radial-fan-0"; },
        [](TqLayoutCandidateBatch& b) { b.laneTags.clear(); },
        [](TqLayoutCandidateBatch& b) { b.profile.orderVariantSolves = 1; },
    };
    for (std::size_t i = 0; i < changes.size(); ++i) {
        TqLayoutCandidateBatch changed = batch;
        changes[i](changed);
        // The index in the message is the position in the list of changes, counted from 0.
        EXPECT_NE(gLayoutAnswerBytes(changed), base) << i;
    }
}

}  // namespace
}  // namespace layout_answer_bytes_test
