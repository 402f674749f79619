// The layout of one arm cycle of a schedule candidate as a planner inspects it: scope, arm
// geometry and load checks with their codes and sentences, a recorded layout answered as it
// stands, and solved layouts carried forward from the arm's earlier cycles.
#include "scheduler/solve/arm_cycle_inspection.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "layout/memo/layout_answer_bytes.h"
#include "scheduler/solve/layout_bridge.h"
#include "support/scheduler_layout_fixtures.h"

namespace arm_cycle_inspection_test {
namespace {

// The date of the machine day that the candidate holds. The tests inspect arm cycles of that day
// in two ways: gAt follows the arm's chain of earlier cycles, while gAlone answers a cycle by
// itself. The chain test rebuilds the chained answer from independent ones by applying the
// continuity step cycle after cycle, and expects the same bytes. Reasons for refusal, merged molds
// and recorded layouts are checked against the same fixture.
const std::wstring kDate = L"2024-03-05";

TzArmLoad gLoad(const wchar_t* armId, std::vector<std::pair<const wchar_t*, std::int32_t>> molds,
                const wchar_t* layoutRecordKey = L"") {
    // Molds are kept as given, repeats included, so that a load can list the same mold twice as
    // cycle 3 does. An empty record key means the load points to no recorded layout.
    TzArmLoad load;
    load.armId = armId;
    load.layoutRecordKey = layoutRecordKey;
    for (const auto& [moldId, qty] : molds) load.moldQtys.push_back({moldId, qty, {}, false});
    return load;
}

// R1 on 2024-03-05 (in the candidate) and 2024-03-06 (configured only), five cycle slots, arms
// A1 and A3 with an 1800 mm spider and A2 without layout geometry; A3 is bounded at cycle 3.
struct Fixture {
    TzProblem problem = zarntest::gLayoutBridgeProblem();
    TzFactoryScheduleCand candidate;

    Fixture() {
        zarntest::oAddBoxMold(problem, L"B300", 300, 300, 4);
        zarntest::oAddBoxMold(problem, L"B400", 400, 400, 4);
        // Both dates are configured, but only the first gets a machine day in the candidate. The
        // second serves the case of a configured day without loads.
        for (const wchar_t* date : {L"2024-03-05", L"2024-03-06"}) {
            TzMachineDayConfig& config = problem.machineDayConfigs.emplace_back();
            config.date = date;
            config.machineId = L"R1";
            config.cycleSlotCount = 5;
            for (const wchar_t* armId : {L"A1", L"A2", L"A3"}) {
                TzMachineArm& arm = config.arms.emplace_back();
                arm.armId = armId;
                // The std::wstring makes this a comparison of text; two wide string pointers would
                // be compared by address.
                arm.qLayoutCapable = armId != std::wstring(L"A2");
                if (arm.qLayoutCapable) arm.armSpec = zarntest::gBridgeArm(1800);
            }
        }
        TzMachineDay& day = candidate.machineDays.emplace_back();
        day.date = kDate;
        day.machineId = L"R1";
        day.cycleSlotCount = 5;
        // Needs the configurations filled in above. Each of the three arms starts with a limit of
        // 5, in configuration order, so index 2 on the next line is A3.
        day.armCycleBounds = gInitialArmCycleBounds(problem.machineDayConfigs[0], false);
        day.armCycleBounds[2].cycleLimit = 3;
        // A1 runs through the cycles: two B300, then a B400 added, then the same load with B300
        // split over two entries, then a load with a record key, then a load without molds. A2
        // comes before A1 in cycle 2, so a load has to be found by arm id and not by position.
        day.cycleSlots = {
            {1, {gLoad(L"A1", {{L"B300", 2}}), gLoad(L"A3", {{L"B400", 1}})}},
            {2, {gLoad(L"A2", {{L"B300", 1}}), gLoad(L"A1", {{L"B300", 2}, {L"B400", 1}})}},
            {3, {gLoad(L"A1", {{L"B300", 1}, {L"B400", 1}, {L"B300", 1}})}},
            {4, {gLoad(L"A1", {{L"B400", 2}}, L"k4|layout")}},
            {5, {gLoad(L"A1", {})}},
        };
        // Its key matches the one on A1's load in cycle 4; that match is the only link between the
        // load and this layout.
        TzArmCycleLayout& recorded = candidate.armCycleLayouts.emplace_back();
        recorded.layoutRecordKey = L"k4|layout";
        // A made-up answer that counts two copies but lists no placed rects, so returning it
        // unchanged can be told from solving the load again.
        TqLayoutResult layout;
        layout.feasible = true;
        layout.placedCount = 2;
        layout.reason = L"recorded";
        recorded.layoutResult = std::make_shared<const TqLayoutResult>(layout);
    }

    TzArmCycleLayoutInspection gAt(const wchar_t* armId, std::int32_t cycle, const std::wstring& date = kDate) const {
        return gInspectArmCycleLayout(candidate, problem, date, L"R1", armId, cycle);
    }
    TzArmCycleLayoutInspection gAlone(const wchar_t* armId, std::int32_t cycle) const {
        return gInspectArmCycleLayoutIndependent(candidate, problem, kDate, L"R1", armId, cycle);
    }
};

// Runs the bridge's checks on an inspection, using the molds, counts and arm that the inspection
// itself reports. Faults are added as non-fatal failures, so one call shows them all.
void oExpectSound(const TzProblem& problem, const TzArmCycleLayoutInspection& inspection) {
    std::vector<std::int32_t> counts;
    // Counts follow the order of moldQtys, which has to match the order of inspection.molds.
    for (const TzMoldQty& entry : inspection.moldQtys) counts.push_back(entry.qty);
    for (const std::string& fault :
         zarntest::gBridgeAnswerFaults(problem, inspection.armSpec, inspection.molds, counts, inspection.layout)) {
        ADD_FAILURE() << fault;
    }
}

TEST(ArmCycleInspection, UnavailableInspectionsSayWhy) {
    const Fixture fixture;
    struct Case {
        const char* name;
        const wchar_t* armId;
        std::int32_t cycle;
        std::wstring date;
        const wchar_t* code;
        const wchar_t* message;
    };
    // Shared by the cases where the cycle index is out of range or the day is unknown; a bounded
    // arm and an unknown arm have sentences of their own.
    const wchar_t* notConfigured = L"The selected machine-day cycle is not configured.";
    const Case cases[] = {
        {"cycle 0", L"A1", 0, kDate, L"SCHEDULE_LAYOUT_SCOPE_MISSING", notConfigured},
        {"beyond the slots", L"A1", 6, kDate, L"SCHEDULE_LAYOUT_SCOPE_MISSING", notConfigured},
        {"no machine day and no configuration", L"A1", 1, L"2024-03-07", L"SCHEDULE_LAYOUT_SCOPE_MISSING",
         notConfigured},
        {"an arm bounded before the day ends", L"A3", 4, kDate, L"SCHEDULE_LAYOUT_SCOPE_MISSING",
         L"The selected arm is limited through cycle 3."},
        {"an arm the day does not have", L"A9", 1, kDate, L"SCHEDULE_LAYOUT_SCOPE_MISSING",
         L"The selected machine-day arm is not configured."},
        {"an arm without geometry", L"A2", 2, kDate, L"SCHEDULE_LAYOUT_ARM_GEOMETRY_MISSING",
         L"The selected arm does not define Quorlix layout geometry."},
        {"a cycle without a load of the arm", L"A3", 2, kDate, L"SCHEDULE_LAYOUT_CYCLE_EMPTY",
         L"The selected arm cycle has no mold load to inspect."},
        {"a load without molds", L"A1", 5, kDate, L"SCHEDULE_LAYOUT_CYCLE_EMPTY",
         L"The selected arm cycle has no mold load to inspect."},
        {"a configured day the candidate lacks", L"A1", 1, L"2024-03-06", L"SCHEDULE_LAYOUT_CYCLE_EMPTY",
         L"The selected arm cycle has no mold load to inspect."},
    };
    // Several cases also fix which check comes first. A2 does have a load in cycle 2, yet the
    // answer is missing geometry. A3 in cycle 4 lies within the five slots but past its limit of
    // 3, so it is out of scope and not merely empty.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TzArmCycleLayoutInspection inspection = fixture.gAt(c.armId, c.cycle, c.date);
        EXPECT_FALSE(inspection.qAvailable);
        EXPECT_EQ(inspection.reasonCode, c.code);
        EXPECT_EQ(inspection.message, c.message);
    }
}

TEST(ArmCycleInspection, ALoadIsInspectedPerMoldAndARecordedLayoutAsItStands) {
    const Fixture fixture;
    const TzArmCycleLayoutInspection mixed = fixture.gAlone(L"A1", 3);
    ASSERT_TRUE(mixed.qAvailable);
    // The entries B300 1, B400 1, B300 1 are merged per mold in order of first appearance, giving
    // B300 2 and B400 1.
    EXPECT_EQ(mixed.moldQtys, (std::vector<TzMoldQty>{{L"B300", 2, {}, false}, {L"B400", 1, {}, false}}));
    // Fatal, since the next line reads the second mold.
    ASSERT_EQ(mixed.molds.size(), 2u);
    EXPECT_EQ(mixed.molds[1].name, L"B400");
    EXPECT_EQ(mixed.armSpec.straightSpiderDiameterUm, 1800000);
    // The load has no record key, so the layout was solved and the inspection names no record.
    EXPECT_TRUE(mixed.layoutRecordKey.empty());
    EXPECT_TRUE(mixed.layout.feasible);
    oExpectSound(fixture.problem, mixed);

    // Asked through the chained call: a recorded layout is returned as it is, not carried forward
    // from cycle 3.
    const TzArmCycleLayoutInspection recorded = fixture.gAt(L"A1", 4);
    ASSERT_TRUE(recorded.qAvailable);
    EXPECT_EQ(recorded.layoutRecordKey, L"k4|layout");
    // Comparing the answer bytes covers the whole layout, including the reason text, and not just
    // the counts.
    EXPECT_EQ(gLayoutAnswerBytes(recorded.layout),
              gLayoutAnswerBytes(*fixture.candidate.armCycleLayouts[0].layoutResult));

    // A key that names no record is answered with a solved layout.
    Fixture unnamed;
    // The load keeps its key while the record is gone. The inspection must then leave its own key
    // empty, so that a solved layout does not pass for a recorded one.
    unnamed.candidate.armCycleLayouts.clear();
    const TzArmCycleLayoutInspection solved = unnamed.gAlone(L"A1", 4);
    EXPECT_TRUE(solved.layoutRecordKey.empty());
    EXPECT_EQ(solved.layout.placedCount, 2);
}

TEST(ArmCycleInspection, SolvedLayoutsFollowTheChainFromTheFirstCycle) {
    const Fixture fixture;
    const TqArmSpec arm = zarntest::gBridgeArm(1800);
    // The chain worked out by hand: cycle 2 continues cycle 1, cycle 3 continues cycle 2.
    const TzArmCycleLayoutInspection first = fixture.gAlone(L"A1", 1);
    // Not const, because the continuity step rewrites the layout in place.
    TzArmCycleLayoutInspection second = fixture.gAlone(L"A1", 2);
    // Must run before the third cycle is worked out: cycle 3 continues the adjusted layout of
    // cycle 2, not the one solved alone. It is fatal because a refused step would leave the later
    // comparisons without meaning.
    ASSERT_TRUE(qApplySchedulerContinuityLayout(second.layout, fixture.problem, arm, second.moldQtys, first.layout,
                                                first.moldQtys));
    TzArmCycleLayoutInspection third = fixture.gAlone(L"A1", 3);
    ASSERT_TRUE(qApplySchedulerContinuityLayout(third.layout, fixture.problem, arm, third.moldQtys, second.layout,
                                                second.moldQtys));

    const TzArmCycleLayoutInspection inspected = fixture.gAt(L"A1", 3);
    ASSERT_TRUE(inspected.qAvailable);
    // gAt is asked only for cycle 3, so equal bytes show that it worked through cycles 1 and 2
    // itself.
    EXPECT_EQ(gLayoutAnswerBytes(inspected.layout), gLayoutAnswerBytes(third.layout));
    oExpectSound(fixture.problem, inspected);

    // The B300 copies stand where cycle 1 put them, and the B400 copy where cycle 2 put it.
    const auto gPoses = [](const TqLayoutResult& layout, std::int32_t fromIndex, std::int32_t toIndex) {
        // A pose is spider side, position and angle. The copy index is left out, so two copies of
        // one mold may swap places without failing the test.
        std::vector<std::tuple<bool, std::int64_t, std::int64_t, std::int32_t>> poses;
        for (const bool qUpper : {true, false}) {
            for (const TqFootprintRect& r : qUpper ? layout.upperPlacedRects : layout.lowerPlacedRects) {
                // Half-open range over copies. With B300 2 and B400 1, indexes 0 and 1 are the
                // B300 copies and 2 is the B400 copy.
                if (r.moldIndex >= fromIndex && r.moldIndex < toIndex) {
                    poses.emplace_back(qUpper, r.xUm, r.yUm, r.angleMilliDeg);
                }
            }
        }
        // Sorted so that the order in which a layout lists its rects does not matter.
        std::sort(poses.begin(), poses.end());
        return poses;
    };
    // Without this, two empty pose lists would count as equal and the comparisons below would
    // prove nothing.
    ASSERT_EQ(gPoses(first.layout, 0, 2).size(), 2u);
    EXPECT_EQ(gPoses(second.layout, 0, 2), gPoses(first.layout, 0, 2));
    EXPECT_EQ(gPoses(inspected.layout, 0, 2), gPoses(first.layout, 0, 2));
    EXPECT_EQ(gPoses(inspected.layout, 2, 3), gPoses(second.layout, 2, 3));

    // An empty first cycle breaks the chain: cycle 2 is answered by itself.
    Fixture broken;
    // Load 0 of the first slot belongs to A1. The load itself stays and only its molds go, so a
    // load without molds has to break the chain too.
    broken.candidate.machineDays[0].cycleSlots[0].armLoads[0].moldQtys.clear();
    EXPECT_EQ(gLayoutAnswerBytes(broken.gAt(L"A1", 2).layout), gLayoutAnswerBytes(broken.gAlone(L"A1", 2).layout));
}

}  // namespace
}  // namespace arm_cycle_inspection_test
