/*
 * Holds a solver result against the timing expectations of its schedule case. Load phase
 * requirements depend only on the problem and are checked first; the other two blocks need a
 * candidate, which is looked up by id and allocated once for both. Service work is not read from
 * the result but recomputed from consecutive mountings in that allocation, so a change in
 * allocation can show up there too.
 */
#include "selfcheck/schedule/timing/schedule_timing_expect.h"

#include <algorithm>
#include <string>
#include <vector>

#include "factory/case_factory.h"
#include "foundation/json_scanners.h"
#include "scheduler/plans/copy_allocation.h"
#include "scheduler/problem/lookups.h"
#include "scheduler/timing/service_work.h"
#include "selfcheck/schedule/timing/copy_allocation_expect.h"
#include "selfcheck/schedule/timing/load_phase_expect.h"
#include "selfcheck/schedule/timing/timing_expect.h"

namespace zarncli {
namespace {

// Whether the carrier came to the day with a shot ready for the service station: only then has
// the day's first shot a leaving shot whose demolding belongs to its visit.
bool qTimingCaseOpensReadyForService(const TzCarrierDayAllocation& day) {
    // The opening state may be absent, which counts as not ready, so its presence is tested before
    // it is read.
    return day.openingState && day.openingState->openingShotState == TzOpeningShotState::ReadyForService;
}

// Every shot of the item's carrier day whose source cycle is the item's, its service work
// recomputed from the copies mounted before and after it.
void oExpectTimingCaseServiceWork(const TzProblem& problem, const TzCopyAllocation& allocation,
                                  const std::wstring& candidateId, std::string_view item, TqCliErrorList& errors) {
    // The work is computed for the one chosen candidate, so an item that names another id is
    // reported as a difference here.
    oExpectTimingText("candidateId", candidateId, item, errors);
    const TzCarrierDayKey key{gOptionalJsonString(item, "date", std::wstring()),
                              gOptionalJsonString(item, "machineId", std::wstring()),
                              gOptionalJsonString(item, "carrierId", std::wstring())};
    std::int32_t sourceCycleIndex = 0;
    qJsonInt(item, "sourceCycleIndex", sourceCycleIndex);
    const auto dayFound = allocation.carrierDays.find(key);
    const TzMachineTopology* topology = gMachineTopology(problem, key.machineId);
    if (dayFound == allocation.carrierDays.end() || topology == nullptr) {
        errors.push_back(L"serviceWork: input carrier-day or topology not found");
        return;
    }
    const TzCarrierDayAllocation& day = dayFound->second;
    bool qFound = false;
    for (std::size_t i = 0; i < day.shots.size(); ++i) {
        const TzAllocatedShot& shot = day.shots[i];
        if (!shot.sourceCycle || shot.sourceCycle->cycleIndex != sourceCycleIndex) continue;
        oExpectTimingText("visitId", shot.shotId, item, errors);
        // Each visit needs the mounting its shot found. For i=1 that is mountedAfter of shot 0;
        // for i=0 there is no earlier shot, and the day's opening mounting takes its place.
        const std::vector<TzMoldCopy>& mountedBefore = i == 0 ? day.mountedAtOpening : day.shots[i - 1].mountedAfter;
        // Built even when no shot leaves, because its copies also serve as the mounting before the
        // visit.
        const TzServiceShot previous = gTimingTestServiceShot(problem, *topology, mountedBefore, key.date);
        const TzServiceShot current = gTimingTestServiceShot(problem, *topology, shot.mountedAfter, key.date);
        // A later shot has a leaving predecessor only if that one has a source cycle; otherwise a
        // null pointer is passed in place of the leaving shot.
        const bool qPreviousLeaves =
            i == 0 ? qTimingCaseOpensReadyForService(day) : day.shots[i - 1].sourceCycle.has_value();
        const TzServiceWork work =
            gServiceWork({day.openingKnown, previous.copies}, qPreviousLeaves ? &previous : nullptr, shot, &current);
        oExpectServiceWork(work, item, errors);
        qFound = true;
    }
    oExpectBool(L"serviceWork: source shot found", qFound, true, errors);
}

}  // namespace

void oExpectScheduleTiming(const TqCliScheduleCase& scheduleCase, const TzResult& result, TqCliErrorList& errors) {
    const std::string_view expect = scheduleCase.expectJson;
    oExpectLoadPhaseRequirements(scheduleCase.problem, expect, errors);

    const std::string copyAllocation = gJsonScopeText(expect, "copyAllocation", '{', '}', false);
    const std::vector<std::string> serviceWork =
        gJsonObjectTexts(gJsonScopeText(expect, "serviceWork", '[', ']', false));
    // The copy allocation block names the candidate when it is present, else the first service
    // item does. With neither block there is nothing more to compare, and no allocation is made.
    std::wstring candidateId;
    if (!copyAllocation.empty()) {
        candidateId = gOptionalJsonString(copyAllocation, "candidateId", std::wstring());
    } else if (!serviceWork.empty()) {
        candidateId = gOptionalJsonString(serviceWork.front(), "candidateId", std::wstring());
    } else {
        return;
    }

    const auto candidate = std::find_if(result.factoryScheduleCands.begin(), result.factoryScheduleCands.end(),
                                        [&](const TzFactoryScheduleCand& c) { return c.candId == candidateId; });
    // The iterator is dereferenced below, so a candidate that is not found must end here, with one
    // line in place of both blocks.
    if (candidate == result.factoryScheduleCands.end()) {
        errors.push_back(L"timing expectation: candidate not found " + candidateId);
        return;
    }
    const TzCopyAllocation allocation = gAllocateMoldCopies(scheduleCase.problem, *candidate);
    if (!copyAllocation.empty()) oExpectCopyAllocation(allocation, copyAllocation, errors);
    for (const std::string& item : serviceWork)
        oExpectTimingCaseServiceWork(scheduleCase.problem, allocation, candidate->candId, item, errors);
}

}  // namespace zarncli
