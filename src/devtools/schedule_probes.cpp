/*
 * Reads counts, ids and codes out of a schedule answer without changing it. The probes of the
 * first candidate narrow down step by step, from candidate to first arm schedule to first
 * assignment, and each step passes on null when there is nothing to find, which the outer
 * functions turn into 0, an empty list or false. Assignments are not read from the answer directly
 * but built by gAssignmentSeq on each call, so the vector that receives them must outlive any use
 * of the first entry. The code lists share one collector that drops repeats.
 */
#include "devtools/schedule_probes.h"

#include <unordered_set>

#include "scheduler/edits/arm_schedule_sequences.h"

namespace zarncli {
namespace {

// The pointer refers into the answer and holds only while its candidate list stays unchanged.
const TzFactoryScheduleCand* gProbeFirstCand(const TzResult& answer) {
    return answer.factoryScheduleCands.empty() ? nullptr : &answer.factoryScheduleCands.front();
}

// Distinct texts in the order first seen, compared exactly.
class TqProbeDistinctTexts {
public:
    void Add(const std::wstring& text) {
        // The set only decides whether a text is new; the vector keeps the order. Adding A, B, A
        // gives A, B.
        if (seen_.insert(text).second) texts_.push_back(text);
    }
    // Meant as the last call: it moves the list out but leaves seen_ filled, so a text added
    // before would not be collected again.
    std::vector<std::wstring> Take() { return std::move(texts_); }

private:
    std::unordered_set<std::wstring> seen_;
    std::vector<std::wstring> texts_;
};

// The first assignment, computed afresh; false without one.
bool qProbeFirstAssignment(const TzResult& answer, std::vector<TzAssignment>& assignments) {
    // Only the null test is used here; callers read the entry through assignments.front(), which
    // is valid once this is true.
    return gFirstCandFirstAssignment(answer, assignments) != nullptr;
}

}  // namespace

// Empty both without a candidate and for a candidate without machine days.
std::vector<std::wstring> gFirstCandMachineIds(const TzResult& answer) {
    std::vector<std::wstring> ids;
    if (const TzFactoryScheduleCand* cand = gProbeFirstCand(answer))
        for (const TzMachineDay& day : cand->machineDays) ids.push_back(day.machineId);
    return ids;
}

std::vector<std::wstring> gFactoryScheduleCandTradeoffLabels(const TzResult& answer) {
    std::vector<std::wstring> labels;
    for (const TzFactoryScheduleCand& cand : answer.factoryScheduleCands) labels.push_back(cand.tradeoffLabel);
    return labels;
}

std::int32_t gFirstCandMachineScheduleCount(const TzResult& answer) {
    const TzFactoryScheduleCand* cand = gProbeFirstCand(answer);
    // A result of 0 does not tell a candidate without machine schedules from no candidate at all.
    return cand == nullptr ? 0 : static_cast<std::int32_t>(cand->machineSchedules.size());
}

std::int32_t gFirstCandArmScheduleCount(const TzResult& answer) {
    std::int32_t count = 0;
    if (const TzFactoryScheduleCand* cand = gProbeFirstCand(answer))
        for (const TzMachineSchedule& schedule : cand->machineSchedules)
            count += static_cast<std::int32_t>(schedule.armSchedules.size());
    return count;
}

const TzArmSchedule* gFirstCandFirstArmSchedule(const TzResult& answer) {
    // Machine schedules without arm schedules are passed over: with sizes 0 and 2, the answer is
    // the first arm schedule of the second machine schedule.
    if (const TzFactoryScheduleCand* cand = gProbeFirstCand(answer))
        for (const TzMachineSchedule& schedule : cand->machineSchedules)
            if (!schedule.armSchedules.empty()) return &schedule.armSchedules.front();
    return nullptr;
}

const TzAssignment* gFirstCandFirstAssignment(const TzResult& answer, std::vector<TzAssignment>& assignments) {
    const TzArmSchedule* schedule = gFirstCandFirstArmSchedule(answer);
    if (schedule == nullptr) return nullptr;
    assignments = gAssignmentSeq(*schedule);
    // The pointer refers into the caller's vector, not into the answer, so it ends with that
    // vector or its next change. Callers must go by null and not by an empty vector, since the
    // early return above leaves old entries in place.
    return assignments.empty() ? nullptr : &assignments.front();
}

std::int32_t gFirstCandAssignmentMoldQty(const TzResult& answer) {
    std::vector<TzAssignment> assignments;
    return qProbeFirstAssignment(answer, assignments) ? assignments.front().moldQty.qty : 0;
}

std::int32_t gFirstCandAssignmentServiceCount(const TzResult& answer) {
    std::vector<TzAssignment> assignments;
    return qProbeFirstAssignment(answer, assignments) ? static_cast<std::int32_t>(assignments.front().services.size())
                                                      : 0;
}

std::int32_t gFirstCandAssignmentFirstServiceQty(const TzResult& answer) {
    std::vector<TzAssignment> assignments;
    // The services need their own test, because an assignment may have none and front() on an
    // empty vector is undefined. The 0 given then looks the same as a first service with good
    // quantity 0.
    if (!qProbeFirstAssignment(answer, assignments) || assignments.front().services.empty()) return 0;
    return static_cast<std::int32_t>(assignments.front().services.front().goodQty);
}

// Keeps the order of the services, repeats and zeros included, so the list can be compared
// position by position.
std::vector<std::int32_t> gFirstCandAssignmentServiceQtys(const TzResult& answer) {
    std::vector<std::int32_t> qtys;
    std::vector<TzAssignment> assignments;
    if (qProbeFirstAssignment(answer, assignments))
        for (const TzLoadService& service : assignments.front().services)
            qtys.push_back(static_cast<std::int32_t>(service.goodQty));
    return qtys;
}

std::vector<std::wstring> gAcceptedCandidateReasonCodes(const TzResult& answer) {
    TqProbeDistinctTexts codes;
    // The filter comes before the collector, so a code that occurs only on candidates not accepted
    // does not appear.
    for (const TzArmLoadCandidate& candidate : answer.candidates)
        if (candidate.accepted) codes.Add(candidate.reasonCode);
    return codes.Take();
}

// Uses the same filter and order as the mold id list below, so equal positions in the two lists
// belong to the same candidate; dropping repeats in one would break that.
std::vector<std::wstring> gAcceptedCandidateProductIds(const TzResult& answer) {
    std::vector<std::wstring> ids;
    for (const TzArmLoadCandidate& candidate : answer.candidates)
        if (candidate.accepted) ids.push_back(candidate.productId);
    return ids;
}

std::vector<std::wstring> gAcceptedCandidateMoldIds(const TzResult& answer) {
    std::vector<std::wstring> ids;
    for (const TzArmLoadCandidate& candidate : answer.candidates)
        if (candidate.accepted) ids.push_back(candidate.moldId);
    return ids;
}

std::vector<std::wstring> gJobExceptionReasonCodes(const TzResult& answer) {
    TqProbeDistinctTexts codes;
    for (const TzJobException& exception : answer.jobExceptions) codes.Add(exception.reasonCode);
    return codes.Take();
}

std::vector<std::wstring> gScheduleDiagnosticCodes(const TzResult& answer) {
    TqProbeDistinctTexts codes;
    for (const TzDiagnostic& diagnostic : answer.diagnostics) codes.Add(diagnostic.code);
    return codes.Take();
}

// Calls gAssignmentSeq itself because it needs the arm schedule as well as the assignment: machine
// and arm come from the schedule, the rest from the assignment.
bool qFirstCandRoomSelection(const TzResult& answer, TzAssignmentMove& move) {
    const TzArmSchedule* schedule = gFirstCandFirstArmSchedule(answer);
    if (schedule == nullptr) return false;
    const std::vector<TzAssignment> assignments = gAssignmentSeq(*schedule);
    if (assignments.empty()) return false;
    const TzAssignment& first = assignments.front();
    // Clears whatever the caller's move held, target side included. It stands after the last early
    // return, so that a false answer leaves the move as it was.
    move = TzAssignmentMove{};
    move.sourceDate = first.armRange.cycleRange.begin.date;
    move.sourceMachineId = schedule->machineId;
    move.sourceArmId = schedule->armId;
    move.moldId = first.moldQty.moldId;
    move.sourceBeginCycleIndex = first.armRange.cycleRange.begin.cycleIndex;
    move.cycleCount = first.armRange.cycleRange.cycleCount;
    return true;
}

}  // namespace zarncli
