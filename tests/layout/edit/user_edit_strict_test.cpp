/*
 * Checks the strict assessment of a user edit: which findings it records, whether it calls itself
 * complete, which smallest clearance it reports and how its fingerprint is formed. A Scene holds
 * the three arguments of the assessment call, and the tests change them between building the scene
 * and calling gAssess. The result is turned into two short texts, one for the ledger and one for
 * the verdict, which the tables compare with literals. Native boxes are judged from footprints
 * alone; for molds with an asset the tests fill in the geometry evaluation by hand, so no 3D work
 * runs here. A randomized test compares the pair findings with a plain double loop, and the last
 * test rebuilds the hashed bytes by hand.
 */
#include "layout/edit/user_edit_strict.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "factory/layout_geometry.h"
#include "foundation/sha256.h"
#include "layout/edit/user_edit_prepare.h"
#include "support/layout_fixtures.h"

namespace user_edit_strict_test {
namespace {

using namespace zarncli;
using zarntest::gRectAt;

// An edit of native 100 mm boxes (10 kg each) and of molds that declare an asset, on a straight
// arm with a 1000 mm spider in a 3000 mm envelope. Mold i is bound to instance ids[i].
struct Scene {
    // Ids and molds run in parallel: rect index i means ids[i] and molds[i], so a rect placed
    // later must use an index below the number of ids. Spider and envelope radius are half of the
    // arm's 1000 mm and 3000 mm, given in micrometres; a test that changes the arm must change the
    // radii itself.
    Scene(const std::vector<std::string>& ids, const std::vector<TqMold>& molds) {
        input.targetMolds = molds;
        input.arm = zarntest::gStraightArm(1000.0, 3000.0);
        for (std::size_t i = 0; i < ids.size(); ++i) {
            input.runtimeBindings.push_back({ids[i], "type", "", static_cast<std::int32_t>(i + 1)});
            input.targetFactoryIndexes.push_back(static_cast<std::int32_t>(i));
        }
        projection.spiderRadiusUm = 500000;
        projection.sphereRadiusUm = 1500000;
    }
    // Replaces both sides on every call, so leaving out the lower list empties that side. The sync
    // call has to follow both assignments, since it works on the projection as it then stands.
    // Returning the scene lets a test place and assess in one expression.
    Scene& oPlace(std::vector<TqFootprintRect> upper, std::vector<TqFootprintRect> lower = {}) {
        projection.upperPlacedRects = std::move(upper);
        projection.lowerPlacedRects = std::move(lower);
        oSyncDualPlacedRects(projection);
        return *this;
    }
    // Reads the members as they are at the time of the call, so a test can change the input and
    // assess the same scene again.
    TqUserEditStrictAssessment gAssess() const { return gTqUserEditStrictAssessment(input, projection, evaluation); }

    TqUserEditTransactionInput input;
    TqLayoutResult projection;
    // Left at its defaults by the constructor, which the custom geometry cases use as the form of
    // an evaluation that has not run. Scenes of native boxes can leave it so.
    TqGeometryEvaluation evaluation;
};

// All boxes are copies of one mold, so tests can tell them apart only by index, id and position.
std::vector<TqMold> gNativeBoxes(std::size_t count) {
    return std::vector<TqMold>(count, zarntest::gNativeBoxMold(100, 100, 100));
}

// The ledger in the order held, one "code[ids]xevidence" per entry.
std::string gLedger(const TqUserEditStrictAssessment& assessment) {
    // Keeps the order of the entries and does not sort, so that a change in the order of findings
    // shows up as a different text. An empty ledger gives "", and an entry without ids keeps its
    // brackets, as in "arm_maximum_load[]x1".
    std::string text;
    for (const TqUserEditViolation& violation : assessment.violations) {
        if (!text.empty()) text += ' ';
        text += std::string(gTqUserEditViolationCodeKey(violation.code)) + '[';
        for (std::size_t i = 0; i < violation.editInstanceIds.size(); ++i) {
            text += (i > 0 ? "," : "") + violation.editInstanceIds[i];
        }
        text += "]x" + std::to_string(violation.evidenceCount);
    }
    return text;
}

// Status, the three completeness flags and the certified bound, in one comparable text.
std::string gVerdict(const TqUserEditStrictAssessment& assessment) {
    // Any status other than Valid reads as "Invalid". The word "partial" appears only when the
    // ledger is incomplete, so "Invalid complete partial bound -100000" means that all checks were
    // made but not every finding is listed. The number is printed even when it is not certified.
    return std::string(assessment.status == TqUserEditStrictStatus::Valid ? "Valid" : "Invalid") +
           (assessment.complete ? " complete" : " incomplete") +
           (assessment.violationLedgerComplete ? "" : " partial") +
           (assessment.minimumClearanceLowerBoundCertified ? " bound " : " uncertified ") +
           std::to_string(assessment.minimumClearanceLowerBoundUm);
}

// Native boxes judged by footprint. Positions are centres in mm, so a 100 mm box at x = 460
// reaches 510 mm and passes the 500 mm spider edge, and one at 1460 reaches 1510 mm and passes the
// 1500 mm envelope as well.
TEST(UserEditStrict, NativeFootprintRules) {
    const struct {
        const char* name;
        std::vector<TqFootprintRect> upper;
        std::vector<TqFootprintRect> lower;
        // The required gap. It also becomes the reported bound when no two molds share a side, as
        // in the row with 7000; with pairs present the smallest measured gap replaces it, even a
        // larger one such as 30000 against 10000.
        std::int64_t clearanceUm;
        // Switches off the spider edge check but not the envelope check, which is why the box at
        // 1460 mm keeps one of its two findings.
        bool qOverhang;
        // With 0 here the rows expect no load finding although 10 to 30 kg are placed. The two
        // rows with a limit enclose the tolerance: 20 kg is 0.00005 kg over 19.99995 and passes,
        // but 0.0002 kg over 19.9998 and fails.
        double maxLoadKg;
        const char* ledger;
        const char* verdict;
    } cases[] = {
        {"overlap only, never also a shortfall",
         {gRectAt(0, 0, 0, 100, 100), gRectAt(1, 50, 0, 100, 100)},
         {},
         10000,
         false,
         0,
         "solid_overlap[a,b]x1",
         "Invalid complete bound -50000"},
        {"5 mm apart under 10 mm",
         {gRectAt(0, 0, 0, 100, 100), gRectAt(1, 105, 0, 100, 100)},
         {},
         10000,
         false,
         0,
         "minimum_clearance_shortfall[a,b]x1",
         "Invalid complete bound 5000"},
        {"exactly the clearance apart",
         {gRectAt(0, 0, 0, 100, 100), gRectAt(1, 110, 0, 100, 100)},
         {},
         10000,
         false,
         0,
         "",
         "Valid complete bound 10000"},
        {"the bound is the smallest gap, above the clearance too",
         {gRectAt(0, -300, 0, 100, 100), gRectAt(1, 0, 0, 100, 100), gRectAt(2, 130, 0, 100, 100)},
         {},
         10000,
         false,
         0,
         "",
         "Valid complete bound 30000"},
        {"different sides are never paired",
         {gRectAt(0, 0, 0, 100, 100)},
         {gRectAt(1, 0, 0, 100, 100)},
         10000,
         false,
         0,
         "",
         "Valid complete bound 10000"},
        {"one mold: the bound is the clearance",
         {gRectAt(0, 0, 0, 100, 100)},
         {},
         7000,
         false,
         0,
         "",
         "Valid complete bound 7000"},
        {"a negative clearance rule counts as 0",
         {gRectAt(0, 0, 0, 100, 100), gRectAt(1, 100, 0, 100, 100)},
         {},
         -5000,
         false,
         0,
         "",
         "Valid complete bound 0"},
        {"beyond the spider edge",
         {gRectAt(0, 460, 0, 100, 100)},
         {},
         0,
         false,
         0,
         "spider_boundary[a]x1",
         "Invalid complete bound 0"},
        {"overhang allowed: the edge is not checked",
         {gRectAt(0, 460, 0, 100, 100)},
         {},
         0,
         true,
         0,
         "",
         "Valid complete bound 0"},
        {"outside the envelope: both checks",
         {gRectAt(2, 1460, 0, 100, 100)},
         {},
         0,
         false,
         0,
         "spider_boundary[c]x1 rotation_envelope[c]x1",
         "Invalid complete bound 0"},
        {"overhang allowed: the envelope still holds",
         {gRectAt(2, 1460, 0, 100, 100)},
         {},
         0,
         true,
         0,
         "rotation_envelope[c]x1",
         "Invalid complete bound 0"},
        {"20 kg within 19.99995 kg and the tolerance",
         {gRectAt(0, -200, 0, 100, 100)},
         {gRectAt(1, 0, 0, 100, 100)},
         0,
         false,
         19.99995,
         "",
         "Valid complete bound 0"},
        {"20 kg over 19.9998 kg",
         {gRectAt(0, -200, 0, 100, 100)},
         {gRectAt(1, 0, 0, 100, 100)},
         0,
         false,
         19.9998,
         "arm_maximum_load[]x1",
         "Invalid complete bound 0"},
    };
    for (const auto& test : cases) {
        Scene scene({"a", "b", "c"}, gNativeBoxes(3));
        scene.input.rules.moldToMoldClearanceMinUm = test.clearanceUm;
        // The target is set 5 mm above the minimum so that a check against the wrong rule would
        // show: boxes exactly 10 mm apart must pass although the target is then 15 mm.
        scene.input.rules.moldToMoldClearanceTargetUm = test.clearanceUm + 5000;
        scene.input.rules.qAllowOverhangWithinEnvelope = test.qOverhang;
        scene.input.arm.maxLoadWeightKg = test.maxLoadKg;
        scene.oPlace(test.upper, test.lower);
        const TqUserEditStrictAssessment assessment = scene.gAssess();
        EXPECT_EQ(gLedger(assessment), test.ledger) << test.name;
        EXPECT_EQ(gVerdict(assessment), test.verdict) << test.name;
        // No row makes the same finding twice or fills the ledger, so the count has to equal the
        // number of entries.
        EXPECT_EQ(assessment.violationCountLowerBound, static_cast<std::int32_t>(assessment.violations.size()))
            << test.name;
        // Exact comparison of doubles works here because sums of a few 10 kg weights have no
        // rounding error.
        EXPECT_EQ(assessment.placedWeightKg, 10.0 * static_cast<double>(test.upper.size() + test.lower.size()))
            << test.name;
        EXPECT_EQ(assessment.maximumLoadWeightKg, test.maxLoadKg) << test.name;
        // 71 characters are the 7 of "sha256:" and 64 hex digits.
        EXPECT_EQ(assessment.assessmentFingerprint.size(), 71u) << test.name;
    }
}

// Thirteen boxes on one spot overlap in 78 pairs, more than the 64 entries the ledger takes. The
// count must still reach 78 and the bound must still come from a full search, while the ledger
// reports itself as partial.
TEST(UserEditStrict, LedgerStopsAt64AndTheBoundKeepsCounting) {
    std::vector<std::string> ids;
    std::vector<TqFootprintRect> stacked;
    for (std::int32_t i = 0; i < 13; ++i) {
        // Starting at 10 keeps all names at two digits, so sorting ids as text gives the same
        // order as the indexes.
        ids.push_back("m" + std::to_string(10 + i));
        stacked.push_back(gRectAt(i, 0, 0, 100, 100));
    }
    Scene scene(ids, gNativeBoxes(ids.size()));
    const TqUserEditStrictAssessment assessment = scene.oPlace(stacked).gAssess();
    EXPECT_EQ(assessment.violations.size(), 64u);
    EXPECT_EQ(assessment.violationCountLowerBound, 13 * 12 / 2);
    EXPECT_EQ(gVerdict(assessment), "Invalid complete partial bound -100000");
    // The ledger keeps the findings in the order they were made: pairs by first, then second rect.
    EXPECT_EQ(assessment.violations.front().editInstanceIds, (std::vector<std::string>{"m10", "m11"}));
    // The 64th pair: boxes 0 to 6 as first partner give 12 + 11 + 10 + 9 + 8 + 7 + 6 = 63 pairs,
    // so the next one is box 7 with box 8.
    EXPECT_EQ(assessment.violations.back().editInstanceIds, (std::vector<std::string>{"m17", "m18"}));
}

// Exercises the routine that adds findings on its own, without a scene. The randomized test below
// builds its reference with the same routine, so its merging and counting rules have to be pinned
// here.
TEST(UserEditStrict, AddingAViolation) {
    TqUserEditStrictAssessment assessment;
    // Set by hand so that the check near the end can tell that neither merging nor a saturated
    // count clears it.
    assessment.violationLedgerComplete = true;
    // The ids are stored sorted and without repeats, so {"b", "a", "b"} becomes [a,b]. This is
    // what lets the next call be recognised as the same finding.
    oAddTqUserEditViolation(assessment, TqUserEditViolationCode::SolidOverlap, {"b", "a", "b"}, 1);
    // The same code and ids again, in another order and with other evidence: nothing changes.
    oAddTqUserEditViolation(assessment, TqUserEditViolationCode::SolidOverlap, {"a", "b"}, 9);
    EXPECT_EQ(gLedger(assessment), "solid_overlap[a,b]x1");
    EXPECT_EQ(assessment.violationCountLowerBound, 1);
    // Evidence below 1 still counts one finding; the count saturates.
    oAddTqUserEditViolation(assessment, TqUserEditViolationCode::MinimumClearanceShortfall, {"a", "b"}, 0);
    // The count rises from 1 to 2 although the entry itself keeps its evidence of 0, as the ledger
    // text below shows with x0.
    EXPECT_EQ(assessment.violationCountLowerBound, 2);
    // One below the largest value, so adding evidence of 5 would overflow a 32-bit integer if the
    // sum were not capped.
    assessment.violationCountLowerBound = std::numeric_limits<std::int32_t>::max() - 1;
    oAddTqUserEditViolation(assessment, TqUserEditViolationCode::ArmMaximumLoad, {}, 5);
    EXPECT_EQ(assessment.violationCountLowerBound, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(gLedger(assessment), "solid_overlap[a,b]x1 minimum_clearance_shortfall[a,b]x0 arm_maximum_load[]x5");
    EXPECT_TRUE(assessment.violationLedgerComplete);

    const std::vector<TqUserEditInstanceBinding> bindings = {{"b", "t", "", 1}, {"", "t", "", 2}, {"a", "t", "", 3}};
    // Index 2 gives "a" and index 0 gives "b"; -1 and 7 lie outside the three bindings and are
    // skipped, index 1 has an empty id and is dropped, and the second 2 adds nothing. The result
    // comes back sorted, not in the order of the indexes.
    EXPECT_EQ(gTqUserEditViolationInstanceIds(bindings, {2, -1, 1, 0, 7, 2}), (std::vector<std::string>{"a", "b"}));
}

// The pair findings of random native layouts of 2 to 200 molds on both spiders, against every
// pair judged in order: the same ledger, count, completeness and smallest clearance. The
// envelope is far wider than the layouts and the spiders have no gap between them, so the pairs
// alone make the findings, after the spider edge findings of the molds placed beyond it, which
// leave less room in the ledger. The layouts are scattered, piled on one spot (a finding for
// every pair, far more than the ledger holds), or piled with each mold 1 um left of the one
// before, so that the pairs are found in the reverse of their order. Ids are each mold's own,
// or repeat and are sometimes empty, so that findings merge and drop ids.
TEST(UserEditStrict, PairFindingsMatchEveryPairJudgedInOrder) {
    // The fixed seed makes a failing trial repeatable with the same standard library. The
    // distribution's mapping is left to the library, so another one may draw different layouts.
    std::mt19937_64 rng(38);
    const auto gUniform = [&rng](std::int64_t lo, std::int64_t hi) {
        return std::uniform_int_distribution<std::int64_t>(lo, hi)(rng);
    };
    enum Shape { Scattered, Piled, PiledBackwards };
    for (int trial = 0; trial < 180; ++trial) {
        // Shape repeats every three trials and the kind of ids every two, so the 180 trials cover
        // all six combinations 30 times each.
        const auto shape = static_cast<Shape>(trial % 3);
        const bool qOwnIds = trial % 2 == 0;
        const auto count = static_cast<std::size_t>(gUniform(2, 200));
        std::vector<std::string> ids;
        for (std::size_t i = 0; i < count; ++i) {
            // About one id in six is empty when ids may repeat. The others are drawn from count +
            // 1 numbers, so several molds usually share one; a pair of two such molds is listed
            // under a single id and merges with other pairs that have the same ids.
            const bool qEmpty = !qOwnIds && gUniform(0, 5) == 0;
            ids.push_back(qEmpty ? ""
                                 : "i" + std::to_string(qOwnIds ? i : gUniform(0, static_cast<std::int64_t>(count))));
        }
        Scene scene(ids, gNativeBoxes(count));
        // From -10 to 100 mm in whole millimetres, so negative rules, which count as 0, are among
        // the trials.
        scene.input.rules.moldToMoldClearanceMinUm = gUniform(-10, 100) * 1000;
        // About one trial in three gets a 1 m spider that molds can overhang; the 100 m radius of
        // the others is out of reach, since coordinates stay within 3.5 m.
        scene.projection.spiderRadiusUm = gUniform(0, 2) == 0 ? 1000000 : 100000000;
        scene.projection.sphereRadiusUm = 200000000;
        const std::int64_t spread = gUniform(1, 2000) * 1000;
        std::vector<TqFootprintRect> sides[2];
        for (std::size_t i = 0; i < count; ++i) {
            TqFootprintRect rect = gRectAt(static_cast<std::int32_t>(i), 0, 0, 100, 100);
            if (shape == Scattered) {
                // Rounding to whole millimetres makes gaps that equal the required clearance
                // exactly far more likely, which is the edge between a finding and none.
                rect.xUm = gUniform(-spread, spread) / 1000 * 1000;
                rect.yUm = gUniform(-spread, spread) / 1000 * 1000;
            } else if (shape == PiledBackwards) {
                // Mold i lies i micrometres to the left, at most 199 for 200 molds, so all still
                // overlap. A search that sorts by x meets them last to first and must bring its
                // findings back into index order.
                rect.xUm = -static_cast<std::int64_t>(i);
            }
            // Half of the scattered molds are moved by 1.5 m, but only about one in twenty of the
            // piled ones, so that a pile stays mostly on one spot.
            if (shape == Scattered || gUniform(0, 9) == 0) rect.xUm += gUniform(0, 1) * 1500000;  // beyond a 1 m edge
            // About a quarter go to the lower side. Either side may end up empty or with one mold,
            // which leaves it without pairs.
            sides[gUniform(0, 3) == 0 ? 1 : 0].push_back(rect);
        }
        const TqUserEditStrictAssessment assessment = scene.oPlace(sides[0], sides[1]).gAssess();

        // The reference is built with the plain double loop and the same adding routine, so it
        // shares the merging, the limit and the count. What the comparison tests is which pairs
        // are found and in which order they are added.
        TqUserEditStrictAssessment reference;
        reference.violationLedgerComplete = true;
        // Edge findings have to be added before the pairs, upper side first: they take ledger
        // places, so another order would change which pairs still fit.
        for (int s = 0; s < 2; ++s) {
            for (const TqFootprintRect& rect : sides[s]) {
                if (!qRectInsideCircle(rect, scene.projection.spiderRadiusUm)) {
                    oAddTqUserEditViolation(
                        reference, TqUserEditViolationCode::SpiderBoundary,
                        gTqUserEditViolationInstanceIds(scene.input.runtimeBindings, {rect.moldIndex}), 1);
                }
            }
        }
        const std::int64_t required = std::max<std::int64_t>(0, scene.input.rules.moldToMoldClearanceMinUm);
        // Holds the required clearance only until the first pair is seen. That pair replaces it
        // even when its gap is larger: with 10000 required and a first gap of 30000 the result is
        // 30000, where a plain minimum would stay at 10000.
        std::int64_t smallest = required;
        bool qPaired = false;
        for (const std::vector<TqFootprintRect>& side : sides) {
            for (std::size_t i = 0; i < side.size(); ++i) {
                for (std::size_t j = i + 1; j < side.size(); ++j) {
                    const std::int64_t clearance = gPairClearanceUm(side[i], side[j]);
                    smallest = qPaired ? std::min(smallest, clearance) : clearance;
                    qPaired = true;
                    // A gap equal to the required clearance passes. A negative gap is always a
                    // finding and is added once, as an overlap and not also as a shortfall.
                    if (clearance >= 0 && clearance >= required) continue;
                    oAddTqUserEditViolation(reference,
                                            clearance < 0 ? TqUserEditViolationCode::SolidOverlap
                                                          : TqUserEditViolationCode::MinimumClearanceShortfall,
                                            gTqUserEditViolationInstanceIds(scene.input.runtimeBindings,
                                                                            {side[i].moldIndex, side[j].moldIndex}),
                                            1);
                }
            }
        }
        SCOPED_TRACE(testing::Message() << "trial " << trial << ", shape " << shape << ", own ids " << qOwnIds);
        // The text covers codes, ids, evidence and order at once, so a pair found too early or too
        // late fails here even if the set of findings is right.
        EXPECT_EQ(gLedger(assessment), gLedger(reference));
        EXPECT_EQ(assessment.violationCountLowerBound, reference.violationCountLowerBound);
        EXPECT_EQ(assessment.violationLedgerComplete, reference.violationLedgerComplete);
        EXPECT_EQ(assessment.minimumClearanceLowerBoundUm, smallest);
    }
}

// Mold 0 "n" is a native box, molds 1 "c" and 2 "d" declare assets that the hand-made
// evaluation stands for. "c" and "d" share the upper spider with "n", 100 mm apart.
TEST(UserEditStrict, CustomGeometryEvidence) {
    using Adjust = void (*)(TqGeometryEvaluation&);
    const std::vector<TqFootprintRect> shared = {gRectAt(0, -300, 0, 100, 100), gRectAt(1, 0, 0, 300, 300),
                                                 gRectAt(2, 0, 400, 300, 300)};
    // Each case adjusts a clean evaluation: run, feasible, surface distance 12.3456789 mm certified.
    const struct {
        const char* name;
        std::vector<TqFootprintRect> upper;
        std::vector<TqFootprintRect> lower;
        Adjust adjust;
        // Evidence carries the evaluation's counts: one missing asset and two asset issues give
        // x3, two inconclusive voxel results give x2. A second doubt with the same code and ids
        // merges into the first, so an uncertified distance adds its own entry only where the
        // first one names a mold.
        const char* ledger;
        // The flags move separately: a pair conflict is a complete verdict with a partial ledger,
        // while an expired evaluation is incomplete but keeps its certified bound. Without a
        // certified distance the bound falls back to the required 10000.
        const char* verdict;
    } cases[] = {
        {"certified surface clearance", shared, {}, [](TqGeometryEvaluation&) {}, "", "Valid complete bound 12345"},
        {"pair conflicts as one aggregate",
         shared,
         {},
         [](TqGeometryEvaluation& e) {
             e.qCustomFeasible = false;
             e.pairConflictCount = 3;
             e.pairConflictMoldIndexes = {2, 1, 2};
             e.qMinimumSurfaceDistanceCertified = false;
         },
         "conservative_clearance_not_certified[c,d]x3",
         "Invalid complete partial uncertified 10000"},
        {"an uncertified clearance",
         shared,
         {},
         [](TqGeometryEvaluation& e) { e.qMinimumSurfaceDistanceCertified = false; },
         "geometry_inconclusive[]x1",
         "Invalid incomplete partial uncertified 10000"},
        {"not evaluated: both doubts are one finding",
         shared,
         {},
         [](TqGeometryEvaluation& e) { e = TqGeometryEvaluation{}; },
         "geometry_inconclusive[]x1",
         "Invalid incomplete partial uncertified 10000"},
        {"a missing asset names the molds in conflict",
         shared,
         {},
         [](TqGeometryEvaluation& e) {
             e.missingAssetCount = 1;
             e.assetIssueCount = 2;
             e.spiderConflictMoldIndexes = {2};
             e.qMinimumSurfaceDistanceCertified = false;
         },
         "geometry_inconclusive[d]x3 geometry_inconclusive[]x1",
         "Invalid incomplete partial uncertified 10000"},
        {"an expired evaluation",
         shared,
         {},
         [](TqGeometryEvaluation& e) { e.qDeadlineExpired = true; },
         "geometry_inconclusive[]x1",
         "Invalid incomplete partial bound 12345"},
        {"voxel doubt with a certified distance",
         shared,
         {},
         [](TqGeometryEvaluation& e) { e.voxelInconclusiveCount = 2; },
         "",
         "Valid complete bound 12345"},
        {"voxel doubt, uncertified: the second doubt is the same finding",
         shared,
         {},
         [](TqGeometryEvaluation& e) {
             e.voxelInconclusiveCount = 2;
             e.qMinimumSurfaceDistanceCertified = false;
         },
         "geometry_inconclusive[]x2",
         "Invalid incomplete partial uncertified 10000"},
        {"voxel doubt with an infeasible verdict",
         shared,
         {},
         [](TqGeometryEvaluation& e) {
             e.voxelInconclusiveCount = 2;
             e.qCustomFeasible = false;
             e.envelopeConflictMoldIndexes = {1};
         },
         "geometry_inconclusive[c]x2",
         "Invalid incomplete partial bound 12345"},
        {"spider and envelope conflicts one by one",
         shared,
         {},
         [](TqGeometryEvaluation& e) {
             e.qCustomFeasible = false;
             e.spiderConflictCount = 1;
             e.spiderConflictMoldIndexes = {2};
             e.envelopeConflictCount = 1;
             e.envelopeConflictMoldIndexes = {1};
         },
         "spider_boundary[d]x1 rotation_envelope[c]x1",
         "Invalid complete bound 12345"},
        {"infeasible without a named conflict",
         shared,
         {},
         [](TqGeometryEvaluation& e) { e.qCustomFeasible = false; },
         "geometry_inconclusive[]x1",
         "Invalid incomplete partial bound 12345"},
        {"the native gap is below the surface clearance",
         {gRectAt(0, -300, 0, 100, 100), gRectAt(3, -195, 0, 100, 100), gRectAt(1, 0, 0, 300, 300),
          gRectAt(2, 0, 400, 300, 300)},
         {},
         [](TqGeometryEvaluation&) {},
         "minimum_clearance_shortfall[n,o]x1",
         "Invalid complete bound 5000"},
        {"a native box turned by hand is judged in 3D, not by its footprint",
         {gRectAt(0, 0, 0, 100, 100, 45000), gRectAt(3, 60, 0, 100, 100)},
         {},
         [](TqGeometryEvaluation&) {},
         "",
         "Valid complete bound 12345"},
        {"vacuous: one mold a side, custom ones uncertified",
         {gRectAt(1, 0, 0, 300, 300)},
         {gRectAt(2, 0, 0, 300, 300)},
         [](TqGeometryEvaluation& e) { e.qMinimumSurfaceDistanceCertified = false; },
         "",
         "Valid complete bound 10000"},
        {"all native: the evaluation is not read",
         {gRectAt(0, -300, 0, 100, 100)},
         {gRectAt(3, 0, 0, 100, 100)},
         [](TqGeometryEvaluation& e) { e = TqGeometryEvaluation{}; },
         "",
         "Valid complete bound 10000"},
    };
    // Molds 0 and 3 stay native and 1 and 2 declare an asset. That asset need not exist, since the
    // evaluation is written by hand.
    std::vector<TqMold> molds = gNativeBoxes(4);
    molds[1] = zarntest::gMissingAssetMold();
    molds[2] = zarntest::gMissingAssetMold();
    for (const auto& test : cases) {
        Scene scene({"n", "c", "d", "o"}, molds);
        scene.input.rules.moldToMoldClearanceMinUm = 10000;
        scene.input.arm = zarntest::gStraightArm(2000.0, 3000.0);
        // The far corner of "d" lies at (150, 550) mm, about 570 mm from the centre, so the 500 mm
        // radius set by Scene would not hold it.
        scene.projection.spiderRadiusUm = 1000000;
        scene.evaluation.qCustomEvaluated = true;
        scene.evaluation.qCustomFeasible = true;
        scene.evaluation.qMinimumSurfaceDistanceCertified = true;
        // Equal to 12345.6789 um, which the rows expect as 12345: the value is cut off and not
        // rounded to 12346, because a lower bound must not exceed the measured distance.
        scene.evaluation.minimumSurfaceDistanceMm = 12.3456789;
        // Has to come after the four assignments above, since some rows undo one of them or
        // replace the whole evaluation. The scene is new for every row, so no change carries over.
        test.adjust(scene.evaluation);
        const TqUserEditStrictAssessment assessment = scene.oPlace(test.upper, test.lower).gAssess();
        EXPECT_EQ(gLedger(assessment), test.ledger) << test.name;
        EXPECT_EQ(gVerdict(assessment), test.verdict) << test.name;
    }
}

// The fingerprint is checked against the bytes written out here field by field: the ledger is
// held in the order found, the form lists it in canonical order.
TEST(UserEditStrict, FingerprintListsTheLedgerInCanonicalOrder) {
    std::vector<TqMold> molds = gNativeBoxes(4);
    molds[3] = zarntest::gMissingAssetMold();
    Scene scene({"z", "a", "b", "c"}, molds);
    scene.input.arm.maxLoadWeightKg = 50.5;
    scene.evaluation.spiderConflictMoldIndexes = {3};
    // Boxes "z" and "a" reach 510 mm on opposite sides and pass the 500 mm edge. Box "b" spans
    // -450 to -350 and "a" spans -510 to -410, which gives the 40 mm overlap. "z" is found before
    // "a", so the order found differs from the sorted one.
    scene.oPlace({gRectAt(0, 460, 0, 100, 100), gRectAt(1, -460, 0, 100, 100), gRectAt(2, -400, 0, 100, 100),
                  gRectAt(3, 0, 300, 100, 100)});
    const TqUserEditStrictAssessment assessment = scene.gAssess();
    // Stops the test if the findings differ, because the bytes below are written for exactly these
    // five and a hash mismatch alone would not tell why.
    ASSERT_EQ(gLedger(assessment),
              "spider_boundary[z]x1 spider_boundary[a]x1 solid_overlap[a,b]x1 geometry_inconclusive[c]x1 "
              "geometry_inconclusive[]x1");
    ASSERT_EQ(gVerdict(assessment), "Invalid incomplete partial uncertified -40000");

    std::vector<std::uint8_t> bytes;
    // Writes the low byte first whatever the byte order of the machine: put(5, 4) gives 5, 0, 0,
    // 0.
    auto put = [&](std::uint64_t value, int size) {
        for (int i = 0; i < size; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    };
    // The length goes first, in eight bytes, so neighbouring texts cannot run together: "ab" and
    // "c" give other bytes than "a" and "bc".
    auto putText = [&](const std::string& text) {
        put(text.size(), 8);
        bytes.insert(bytes.end(), text.begin(), text.end());
    };
    const std::string schema = "zarn.user-edit.strict-assessment.v1";
    bytes.assign(schema.begin(), schema.end());
    // A zero byte ends the schema text, which unlike the ids has no length in front.
    bytes.push_back(0);
    for (std::uint8_t flag : {2, 0, 0, 0}) bytes.push_back(flag);  // Invalid, incomplete, partial, uncertified
    // The negative bound is written as its 64-bit two's complement pattern.
    put(static_cast<std::uint64_t>(std::int64_t{-40000}), 8);
    put(5, 4);
    // The weights go in as the bit patterns of doubles and not as decimal text. Writing the
    // patterns as literals keeps the expectation independent of any conversion code.
    put(0x4044000000000000u, 8);  // 40.0 kg placed
    put(0x4049400000000000u, 8);  // 50.5 kg maximum
    // The number of entries, in eight bytes like the other lengths. The 5 written before the
    // weights takes four, so the two are not interchangeable.
    put(5, 8);
    const struct {
        std::uint8_t code;
        std::vector<std::string> ids;
    } canonical[] = {{1, {"a"}}, {1, {"z"}}, {4, {"a", "b"}}, {7, {}}, {7, {"c"}}};
    for (const auto& violation : canonical) {
        put(violation.code, 1);
        // The evidence, which is 1 in all five findings of this scene.
        put(1, 4);
        put(violation.ids.size(), 8);
        for (const std::string& id : violation.ids) putText(id);
    }
    TqSha256State state;
    oSha256Update(state, bytes.data(), bytes.size());
    EXPECT_EQ(assessment.assessmentFingerprint, "sha256:" + gSha256Hex(gSha256Digest(state)));

    // A weight that is not a number leaves the fingerprint empty; the load check fails on it.
    scene.input.targetMolds[0].weightKg = std::nan("");
    const TqUserEditStrictAssessment broken = scene.gAssess();
    EXPECT_EQ(broken.assessmentFingerprint, "");
    // The load finding is expected at the end of the ledger, after the edge, pair and geometry
    // findings of the same scene.
    EXPECT_EQ(broken.violations.back().code, TqUserEditViolationCode::ArmMaximumLoad);
}

}  // namespace
}  // namespace user_edit_strict_test
