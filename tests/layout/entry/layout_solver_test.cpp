/*
 * Drives TqLayoutSolver through its public calls and checks how answers move between two
 * numberings: requests and end placements use factory mold indexes, while placed rects and
 * constraints use positions in the solve list. The fixture builds a fresh factory, request and
 * settings for each test that uses it. A derived fixture also switches on the layout memo, which
 * is shared by the process and so is switched off again after each test. One test skips the
 * fixture and solves over the process-wide factory, which it clears at its end.
 */
#include "layout/entry/layout_solver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "devtools/layout_sample.h"
#include "layout/memo/layout_answer_bytes.h"
#include "layout/memo/layout_memo.h"
#include "support/pack_fixtures.h"

namespace layout_solver_test {
namespace {

// The sample in a factory whose first two molds are not part of it, so that factory mold
// indexes and solve-list positions differ.
class LayoutSolver : public ::testing::Test {
protected:
    // Two boxes go in front of the sample's molds, so what was factory mold 0 becomes mold 2. The
    // sample request was built against the old numbering and has to be moved along with them.
    void SetUp() override {
        request = zarncli::gSampleLayoutRequest(factory);
        std::vector<TqMold> molds = factory.moldManager.molds;
        molds.insert(molds.begin(), 2, zarntest::gBoxMold(300000, 300000, 200000));
        factory.moldManager.oSetMolds(molds);
        // The shift must equal the number of molds inserted above; otherwise the request would
        // name other molds than the sample's.
        for (std::int32_t& iTqMold : request.addITqMolds) iTqMold += 2;
        settings.ruleProfile.geometryOracleVersion = L"test.oracle.v9";
    }

    TqFactory factory;
    TqLayoutRequest request;
    TqSolverSettings settings;
};

// Compares the whole diagnostics list, so a refusal that adds a second entry fails too. The rect
// and placement checks matter when the caller passes a result that an earlier solve has already
// filled.
void ExpectRefused(const TqLayoutResult& result, const std::wstring& message) {
    EXPECT_FALSE(result.feasible);
    EXPECT_EQ(result.resultCode, TqLayoutResultCode::InvalidRequest);
    EXPECT_EQ(result.reason, message);
    EXPECT_EQ(result.diagnostics, (std::vector<TqLayoutDiagnostic>{{TqLayoutDiagnosticCode::InvalidInput, -1, 1}}));
    EXPECT_TRUE(result.placedRects.empty());
    EXPECT_TRUE(result.endPlacements.empty());
}

TEST_F(LayoutSolver, RefusesABadRequestWithoutSolving) {
    TqLayoutRequest unknownArm = request;
    unknownArm.arm.iArm = 1;
    TqLayoutRequest unknownMold = request;
    // Both the index 99 and the heading of 45 degrees are out of place here; the refusal expected
    // below is the one worded for the orientation.
    unknownMold.begin.push_back({99, 45000, {true, 0, 0}});
    const TqLayoutSolver solver(factory);
    const TqLayoutResult armResult = solver.gSolve(unknownArm, &settings);
    ExpectRefused(armResult, L"layout request references an unknown machine arm");
    // The oracle version comes from the caller's settings and is filled in on refusals as well as
    // on solved answers.
    EXPECT_EQ(armResult.oracleVersion, L"test.oracle.v9");
    ExpectRefused(solver.gSolve(unknownMold, &settings),
                  L"begin state orientation is not enabled by the 0/90 solver licence");
}

TEST_F(LayoutSolver, RemovingEveryMoldIsFeasibleWithoutASolve) {
    TqLayoutRequest clearArm;
    clearArm.arm = request.arm;
    clearArm.begin = {{2, 0, {true, 400000, 0}}, {3, 90000, {false, -400000, 0}}};
    // The removals are listed in the opposite order to the begin state, so they have to be matched
    // by mold index and not by position.
    clearArm.removeITqMolds = {3, 2};
    const TqLayoutResult result = TqLayoutSolver(factory).gSolve(clearArm, &settings);
    EXPECT_TRUE(result.feasible);
    EXPECT_EQ(result.resultCode, TqLayoutResultCode::Feasible);
    EXPECT_EQ(result.endUnmountCount, 2);
    EXPECT_EQ(result.endMountCount, 0);
    EXPECT_TRUE(result.endPlacements.empty());
    EXPECT_EQ(result.requestedCount, 0);
    EXPECT_TRUE(result.algorithm.empty());  // no solve ran
    EXPECT_EQ(result.oracleVersion, L"test.oracle.v9");
}

TEST_F(LayoutSolver, AnswersInFactoryMoldIndexesWithRectsInSolvePositions) {
    // Box A (factory mold 2) stays on the arm; the other copies are added.
    request.begin = {{2, 0, {true, 0, 700000}}};
    request.addITqMolds.erase(request.addITqMolds.begin());
    // Rebuilds the solve list the way the solver numbers it: molds kept from the begin state
    // first, then the added ones in request order. Position 0 is therefore factory mold 2, and the
    // total is 1 kept + 6 added = 7.
    std::vector<std::int32_t> solveList{2};
    solveList.insert(solveList.end(), request.addITqMolds.begin(), request.addITqMolds.end());
    const TqLayoutResult result = TqLayoutSolver(factory).gSolve(request, &settings);
    ASSERT_EQ(result.resultCode, TqLayoutResultCode::Feasible)
        << std::string(result.reason.begin(), result.reason.end());
    EXPECT_EQ(result.requestedCount, 7);
    EXPECT_EQ(result.placedCount, 7);
    EXPECT_EQ(result.oracleVersion, L"test.oracle.v9");

    std::vector<TqMoldPlacement> expected;
    // Upper rects come before lower ones, and the comparison below is of ordered vectors, so this
    // loop also fixes the order of endPlacements.
    for (const auto* rects : {&result.upperPlacedRects, &result.lowerPlacedRects}) {
        for (const TqFootprintRect& rect : *rects) {
            expected.push_back({solveList.at(static_cast<std::size_t>(rect.moldIndex)),
                                rect.angleMilliDeg,
                                {rects == &result.upperPlacedRects, rect.xUm, rect.yUm}});
        }
    }
    EXPECT_EQ(result.endPlacements, expected);
    // Sorting both lists compares them as multisets: a mold listed twice must be placed twice, and
    // a lost or doubled copy shows up.
    std::vector<std::int32_t> placedMolds;
    for (const TqMoldPlacement& p : result.endPlacements) placedMolds.push_back(p.iTqMold);
    std::vector<std::int32_t> sortedList = solveList;
    std::ranges::sort(placedMolds);
    std::ranges::sort(sortedList);
    EXPECT_EQ(placedMolds, sortedList);

    // Staying means the same mold, heading, spider and position. A box that moved counts as one
    // unmount and one mount, which turns 0 and 6 into 1 and 7.
    const bool qBoxAStayed = result.endPlacements.end() != std::ranges::find(result.endPlacements, request.begin[0]);
    EXPECT_EQ(result.endUnmountCount, qBoxAStayed ? 0 : 1);
    EXPECT_EQ(result.endMountCount, qBoxAStayed ? 6 : 7);
}

TEST_F(LayoutSolver, ConstraintsNameSolveListPositions) {
    // Position 2 is the first Box B; pin it to the centre line of the upper spider.
    const TqPlacementConstraint pin{2, -1, 0, true, 0, 800000, kTqPlacementExact};
    const TqLayoutResult result = TqLayoutSolver(factory).gSolveConstrained(request, {pin}, &settings);
    // The begin state is empty, so solve position 2 is entry 2 of the add list. The answer names
    // that entry's factory index, not the 2 given in the constraint.
    const TqMoldPlacement pinned{request.addITqMolds[2], 0, {true, 0, 800000}};
    EXPECT_NE(std::ranges::find(result.endPlacements, pinned), result.endPlacements.end());
}

TEST_F(LayoutSolver, EmptyArmLoadCheckAnswersBothWays) {
    const TqLayoutSolver solver(factory);
    TqLayoutResult result;
    EXPECT_TRUE(solver.qCanFitEmptyArmLoad(request, &result, &settings));
    EXPECT_EQ(result.placedCount, 7);

    // A box wider than the spider never fits.
    TqFactory crowded = factory;
    TqLayoutRequest tooMany = request;
    // The index returned by oAdd exists only in the copied factory, so this request has to go to a
    // solver built over that copy.
    tooMany.addITqMolds.push_back(crowded.moldManager.oAdd(zarntest::gBoxMold(2700000, 2700000, 200000)));
    EXPECT_FALSE(TqLayoutSolver(crowded).qCanFitEmptyArmLoad(tooMany, &result, &settings));
    EXPECT_LT(result.placedCount, result.requestedCount);

    TqLayoutRequest loaded = request;
    loaded.begin = {{0, 0, {true, 0, 0}}};
    EXPECT_FALSE(solver.qCanFitEmptyArmLoad(loaded, &result, &settings));
    // The same result object still held the partial answer of the crowded load, so this also shows
    // that a refusal overwrites it.
    ExpectRefused(result, L"empty-arm load feasibility requires an empty begin state and add-only load change");
    // The result pointer and the settings may both be left out when only the verdict is wanted.
    EXPECT_FALSE(solver.qCanFitEmptyArmLoad(loaded));
}

TEST(LayoutSolverOverProcessFactory, FreeEntriesSolveOverTheProcessWideFactory) {
    const TqLayoutRequest request = zarncli::gSampleLayoutRequest();
    EXPECT_EQ(gSolveLayout(request).placedCount, 7);
    EXPECT_TRUE(qCanFitEmptyArmLoad(request));
    // The factory outlives this test, so its molds would otherwise be there for the next user of
    // the global.
    theTqFactory.oClear();
}

// The memo on, emptied, and off again afterwards.
class LayoutSolverMemo : public LayoutSolver {
protected:
    // The budget goes to 0 first because that drops entries left by earlier tests; only then is
    // the memo given room.
    void SetUp() override {
        LayoutSolver::SetUp();
        oSetLayoutMemoBudget(0, 4);
        oSetLayoutMemoBudget(std::uint64_t{1} << 26, 4);
    }
    void TearDown() override {
        // The injected fault sits in the shared memo and is cleared here in case a test ended
        // before a lookup used it up.
        gLayoutMemo().oInjectFaultForTest(kMemoFaultNone);
        oSetLayoutMemoBudget(0, 4);
    }
};

TEST_F(LayoutSolverMemo, ASecondIdenticalQuestionIsAnsweredFromTheMemo) {
    const TqLayoutSolver solver(factory);
    const std::uint64_t storesOpened = gLayoutMemo().gCounters().stores;
    const TqLayoutResult first = solver.gSolve(request, &settings);
    // The memo's counters run on across tests, so the checks compare differences between snapshots
    // and never absolute values.
    const TqLayoutMemoCounters before = gLayoutMemo().gCounters();
    const TqLayoutResult second = solver.gSolve(request, &settings);
    const TqLayoutMemoCounters after = gLayoutMemo().gCounters();
    EXPECT_EQ(before.stores, storesOpened + 1);
    EXPECT_EQ(after.resultHits, before.resultHits + 1);
    EXPECT_EQ(after.misses, before.misses);
    EXPECT_EQ(gLayoutAnswerBytes(second), gLayoutAnswerBytes(first));
}

TEST_F(LayoutSolverMemo, ALookupThatRunsOutOfMemoryStillSolves) {
    // With the memo off, the reference comes from a plain solve and leaves nothing stored that the
    // faulted run could be answered from.
    oSetLayoutMemoBudget(0, 4);
    const TqLayoutResult reference = TqLayoutSolver(factory).gSolve(request, &settings);
    oSetLayoutMemoBudget(std::uint64_t{1} << 26, 4);
    const std::uint64_t failures = gLayoutMemo().gCounters().memoFailures;
    gLayoutMemo().oInjectFaultForTest(kMemoFaultLookupDestination);
    const TqLayoutResult result = TqLayoutSolver(factory).gSolve(request, &settings);
    EXPECT_EQ(gLayoutMemo().gCounters().memoFailures, failures + 1);
    EXPECT_EQ(gLayoutAnswerBytes(result), gLayoutAnswerBytes(reference));
}

}  // namespace
}  // namespace layout_solver_test
