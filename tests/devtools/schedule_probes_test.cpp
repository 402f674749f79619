// The first-candidate probes on hand-made answers: what "first" means when machine schedules
// have no arm schedules, repeats kept or folded, the assignment facts of a run with two
// services, the room selection overwriting a whole move, and fixed answers for an empty answer.
#include "devtools/schedule_probes.h"

#include <gtest/gtest.h>

#include "support/schedule_result_dump.h"

namespace zarncli {
namespace schedule_probes_test {
namespace {

using Texts = std::vector<std::wstring>;

// One cycle of arm A1 on a fixed date with a single mold entry. Consecutive calls with the same
// mold and quantity are what the probes see as one run; services is taken by value and moved into
// the load.
TzArmCycleLoad gCycle(std::int32_t cycle, const std::wstring& mold, std::int32_t qty,
                      std::vector<TzLoadService> services = {}) {
    TzArmCycleLoad load;
    load.date = L"2026-06-25";
    load.cycleIndex = cycle;
    load.armLoad.armId = L"A1";
    load.armLoad.moldQtys = {{mold, qty, {}, false}};
    load.armLoad.services = std::move(services);
    return load;
}

// The load sequence starts empty, so a schedule used as returned, like A2 below, has an arm but no
// assignments.
TzArmSchedule gArmSchedule(const std::wstring& machine, const std::wstring& arm) {
    TzArmSchedule schedule;
    schedule.machineId = machine;
    schedule.armId = arm;
    return schedule;
}

// The first candidate: machine days M, M, N; machine schedule M without arm schedules, then N
// with arm schedules A1 (X twice in cycles 2 to 4, services of 4 and 2 in cycle 2) and A2.
// A second candidate with its own label.
TzResult gAnswer() {
    TzResult answer;
    TzFactoryScheduleCand& first = answer.factoryScheduleCands.emplace_back();
    first.tradeoffLabel = L"balanced";
    for (const wchar_t* machine : {L"M", L"M", L"N"}) first.machineDays.emplace_back().machineId = machine;
    first.machineSchedules.emplace_back().machineId = L"M";
    // Taken only after both machine schedules are in the vector, since a further emplace_back
    // could reallocate it and leave the reference dangling.
    TzMachineSchedule& second = first.machineSchedules.emplace_back();
    second.machineId = L"N";
    TzArmSchedule a1 = gArmSchedule(L"N", L"A1");
    // X with quantity 2 in cycles 2, 3 and 4 forms one run of three cycles, and Y in cycle 5
    // starts a second. Only the first cycle of the X run carries services.
    a1.cycleLoadSeq = {gCycle(2, L"X", 2, {{L"o1", L"P", L"X", 4}, {L"o2", L"P", L"X", 2}}), gCycle(3, L"X", 2),
                       gCycle(4, L"X", 2), gCycle(5, L"Y", 1)};
    second.armSchedules = {a1, gArmSchedule(L"N", L"A2")};
    // Has to follow the last use of `first`: growing the candidate vector may move its elements
    // and invalidate that reference.
    answer.factoryScheduleCands.emplace_back().tradeoffLabel = L"late";

    const auto candidate = [](const wchar_t* product, const wchar_t* mold, const wchar_t* code, bool accepted) {
        TzArmLoadCandidate c;
        c.productId = product;
        c.moldId = mold;
        c.reasonCode = code;
        c.accepted = accepted;
        return c;
    };
    // Four accepted entries and one rejected, Q with Z and code c, which must not appear in any
    // accepted list. Code a occurs twice and one code is empty, to tell folding from plain
    // listing.
    answer.candidates = {candidate(L"P", L"X", L"a", true), candidate(L"Q", L"Z", L"c", false),
                         candidate(L"P", L"X", L"b", true), candidate(L"P", L"W", L"a", true),
                         candidate(L"P", L"X", L"", true)};
    for (const wchar_t* code : {L"capacity_exhausted", L"candidate_pruned", L"capacity_exhausted"})
        answer.jobExceptions.emplace_back().reasonCode = code;
    for (const wchar_t* code : {L"D2", L"D1", L"D2", L"D1"}) answer.diagnostics.push_back({code, L"", L"", {}});
    return answer;
}

TEST(ScheduleProbes, FirstCandidateFacts) {
    const TzResult answer = gAnswer();
    // Compared with a second dump at the end of the test, this shows that none of the probes
    // changes the answer.
    const std::string before = zarntest::gScheduleResultDump(answer);

    EXPECT_EQ(gFirstCandMachineIds(answer), (Texts{L"M", L"M", L"N"}));
    EXPECT_EQ(gFactoryScheduleCandTradeoffLabels(answer), (Texts{L"balanced", L"late"}));
    EXPECT_EQ(gFirstCandMachineScheduleCount(answer), 2);
    // Machine schedule M contributes nothing; both arm schedules belong to N.
    EXPECT_EQ(gFirstCandArmScheduleCount(answer), 2);
    const TzArmSchedule* schedule = gFirstCandFirstArmSchedule(answer);
    ASSERT_NE(schedule, nullptr);
    // Compares addresses: the probe passes over M, which has no arm schedules, and returns a
    // pointer into the answer itself. It is therefore valid only as long as the answer is alive
    // and its vectors are not changed.
    EXPECT_EQ(schedule, &answer.factoryScheduleCands[0].machineSchedules[1].armSchedules[0]);

    // Starts with five stale entries, so the size of 2 below proves that the output is replaced
    // and not appended to.
    std::vector<TzAssignment> assignments(5);
    const TzAssignment* assignment = gFirstCandFirstAssignment(answer, assignments);
    ASSERT_EQ(assignments.size(), 2u);  // the run of X, then Y
    // The result points into the caller's vector, so resizing or refilling that vector invalidates
    // it.
    EXPECT_EQ(assignment, &assignments.front());
    EXPECT_EQ(assignment->moldQty.moldId, L"X");

    EXPECT_EQ(gFirstCandAssignmentMoldQty(answer), assignments.front().moldQty.qty);
    EXPECT_EQ(gFirstCandAssignmentServiceCount(answer), 2);
    EXPECT_EQ(gFirstCandAssignmentFirstServiceQty(answer), 4);
    EXPECT_EQ(gFirstCandAssignmentServiceQtys(answer), (std::vector<std::int32_t>{4, 2}));

    // Reason codes are folded to their first occurrences, in order and with the empty code kept:
    // a, b, a, "" becomes a, b, "". Product and mold ids keep one entry per accepted candidate,
    // repeats included.
    EXPECT_EQ(gAcceptedCandidateReasonCodes(answer), (Texts{L"a", L"b", L""}));
    EXPECT_EQ(gAcceptedCandidateProductIds(answer), (Texts{L"P", L"P", L"P", L"P"}));
    EXPECT_EQ(gAcceptedCandidateMoldIds(answer), (Texts{L"X", L"X", L"W", L"X"}));
    EXPECT_EQ(gJobExceptionReasonCodes(answer), (Texts{L"capacity_exhausted", L"candidate_pruned"}));
    // Folding keeps the order of first appearance and does not sort, so D2 stays ahead of D1.
    EXPECT_EQ(gScheduleDiagnosticCodes(answer), (Texts{L"D2", L"D1"}));

    // Each field starts with a value that differs from the expected one, so a field the selection
    // failed to write would show.
    TzAssignmentMove move{L"x", L"x", L"x", L"t", L"t", L"t", L"x", 9, 9, 9, 5};
    ASSERT_TRUE(qFirstCandRoomSelection(answer, move));
    // The source is the X run: it begins in cycle 2 and lasts 3 cycles. The target's date, machine
    // and arm are cleared and its begin is 0, and the last field is 1, not the 2 that each load
    // holds.
    EXPECT_EQ(move, (TzAssignmentMove{L"2026-06-25", L"N", L"A1", L"", L"", L"", L"X", 2, 0, 3, 1}));

    EXPECT_EQ(zarntest::gScheduleResultDump(answer), before);
}

TEST(ScheduleProbes, ServiceQuantitiesAreNarrowedTo32Bits) {
    TzResult answer = gAnswer();
    TzArmSchedule& schedule = answer.factoryScheduleCands[0].machineSchedules[1].armSchedules[0];
    // Two to the power 32 plus 7 keeps only its low 32 bits, which are 7, when narrowed.
    schedule.cycleLoadSeq[0].armLoad.services[0].goodQty = (std::int64_t{1} << 32) + 7;
    EXPECT_EQ(gFirstCandAssignmentFirstServiceQty(answer), 7);
    EXPECT_EQ(gFirstCandAssignmentServiceQtys(answer), (std::vector<std::int32_t>{7, 2}));
    // The later cycles of the run have no services either, so clearing those of the first load
    // leaves the run with none.
    schedule.cycleLoadSeq[0].armLoad.services.clear();
    EXPECT_EQ(gFirstCandAssignmentServiceCount(answer), 0);
    EXPECT_EQ(gFirstCandAssignmentFirstServiceQty(answer), 0);
}

// No candidate; a candidate without arm schedules; an arm schedule without assignments.
TEST(ScheduleProbes, NothingToFind) {
    TzResult bare;
    // Keeps its machine days, machine schedules, labels and codes; only the arm schedules go. That
    // is why the checks for empty lists below apply to `bare` alone.
    TzResult noArms = gAnswer();
    for (TzMachineSchedule& machine : noArms.factoryScheduleCands[0].machineSchedules) machine.armSchedules.clear();
    TzResult empty = gAnswer();
    // The arm schedule itself remains, so it is still found and counted; it just yields no
    // assignments.
    empty.factoryScheduleCands[0].machineSchedules[1].armSchedules[0].cycleLoadSeq.clear();
    for (const TzResult* answer : {&bare, &noArms, &empty}) {
        if (answer == &bare) {
            EXPECT_TRUE(gFirstCandMachineIds(*answer).empty());
            EXPECT_TRUE(gFactoryScheduleCandTradeoffLabels(*answer).empty());
            EXPECT_EQ(gFirstCandMachineScheduleCount(*answer), 0);
            EXPECT_TRUE(gAcceptedCandidateReasonCodes(*answer).empty());
            EXPECT_TRUE(gJobExceptionReasonCodes(*answer).empty());
            EXPECT_TRUE(gScheduleDiagnosticCodes(*answer).empty());
        }
        if (answer != &empty) {
            EXPECT_EQ(gFirstCandArmScheduleCount(*answer), 0);
            EXPECT_EQ(gFirstCandFirstArmSchedule(*answer), nullptr);
        }
        std::vector<TzAssignment> assignments(3);
        EXPECT_EQ(gFirstCandFirstAssignment(*answer, assignments), nullptr);
        // Left as it was without an arm schedule, replaced by the empty sequence with one.
        EXPECT_EQ(assignments.size(), answer == &empty ? 0u : 3u);
        // The numeric probes answer 0 when there is no assignment, so a caller cannot tell that
        // case from a real quantity or count of 0.
        EXPECT_EQ(gFirstCandAssignmentMoldQty(*answer), 0);
        EXPECT_EQ(gFirstCandAssignmentServiceCount(*answer), 0);
        EXPECT_EQ(gFirstCandAssignmentFirstServiceQty(*answer), 0);
        EXPECT_TRUE(gFirstCandAssignmentServiceQtys(*answer).empty());
        TzAssignmentMove move{L"x", L"x", L"x", L"t", L"t", L"t", L"x", 9, 9, 9, 5};
        // A selection that finds nothing must leave the caller's move entirely as given, without
        // clearing the target fields as a successful one does.
        const TzAssignmentMove given = move;
        EXPECT_FALSE(qFirstCandRoomSelection(*answer, move));
        EXPECT_EQ(move, given);
    }
}

}  // namespace
}  // namespace schedule_probes_test
}  // namespace zarncli
