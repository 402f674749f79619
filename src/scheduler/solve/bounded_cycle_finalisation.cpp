/*
 * Proves one filled cycle by repeated passes over the state built from parent.
 * oFinalizeBoundedCycle closes the cycle and runs qRefusedPass, which lends the state's cycle
 * slots to a schedule, projects it and asks for a verdict. An empty witness arm ends the passes
 * and names the copies. Otherwise that arm's choice is erased, and the state is reset to parent,
 * replayed with the remaining choices and closed again for the next pass. With a memo, the
 * projected schedule is reused between closings and the copy allocation resumes from a checkpoint,
 * so both must be handed back before the next pass.
 */
#include "scheduler/solve/bounded_cycle_finalisation.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <string>

#include "scheduler/plans/copy_allocation.h"
#include "scheduler/plans/crew_releases.h"
#include "scheduler/plans/log_facts.h"
#include "scheduler/solve/bounded_cycle_checks.h"
#include "scheduler/solve/candidate_acceptance.h"
#include "scheduler/solve/candidate_mold_quantities.h"
#include "scheduler/solve/machine_day_from_cand.h"
#include "scheduler/timing/exposure_findings.h"
#include "scheduler/timing/projection_memo.h"
#include "scheduler/timing/transfer_texts.h"

namespace {

using TzSteadyClock = std::chrono::steady_clock;

// Whole microseconds since `begin`, truncated.
std::int64_t gMicrosSince(TzSteadyClock::time_point begin) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(TzSteadyClock::now() - begin).count() / 1000;
}

// The state's cycle slots lent to the projected schedule's day instead of copied into it: they go
// back, without the day's later protected cycles, when the pass has read the projection, and at
// the latest when the loan ends.
struct TzBoundedCycleSlotLoan {
    // Null while nothing is lent, which makes oReturn do nothing.
    std::vector<TzCycleSlot>* owner = nullptr;
    std::vector<TzCycleSlot>* lent = nullptr;
    // Number of leading slots that belong to the state; whatever stands behind them in the day was
    // appended for the projection.
    std::size_t count = 0;

    // Runs early from qRefusedPass and again from the destructor; the second call finds no owner
    // and leaves the state's slots alone.
    void oReturn() {
        if (owner == nullptr) return;
        // With 4 own slots and 2 later protected ones lent as 6, the last two are cut off, so the
        // state gets back just its own.
        lent->erase(lent->begin() + static_cast<std::ptrdiff_t>(count), lent->end());
        *owner = std::move(*lent);
        owner = nullptr;
    }
    TzBoundedCycleSlotLoan() = default;
    // A copied loan would return the same slots twice, the second time overwriting the state with
    // a moved-from list.
    TzBoundedCycleSlotLoan(const TzBoundedCycleSlotLoan&) = delete;
    TzBoundedCycleSlotLoan& operator=(const TzBoundedCycleSlotLoan&) = delete;
    // Covers a projection or check that throws, which would otherwise leave the state without its
    // cycles. The schedule must therefore outlive the loan.
    ~TzBoundedCycleSlotLoan() { oReturn(); }
};

// The working values of one finalisation.
struct TzFinalizeRun {
    // The references are borrowed from the caller for the length of the run; build and candidates
    // are changed through them.
    TzCycleBuildState& build;
    const TzBeamState& parent;
    const TzProblem& problem;
    const TzMachineDayConfig& config;
    std::int32_t lag;
    const std::vector<TzMachineDay>& days;
    const TzTimelineCarry& carry;
    std::vector<TzArmLoadCandidate>& candidates;
    const TzFactoryScheduleCand& factoryCand;
    TzTimelineProjectionMemo* memo = nullptr;
    const TzSolveLookups* lookups = nullptr;
    // Index of the cycle being proved. Refusals, rebuilds and the choice of protected cycles all
    // compare against it.
    std::int32_t c = 0;
    // The schedule's present version of this machine day, or null; its cycles after c are
    // projected behind the state's own.
    const TzMachineDay* protectedDay = nullptr;
    // Loads of the open cycle whose arm has no choice to refuse. Each rebuilt cycle starts from
    // them.
    std::vector<TzArmLoad> carriedLoads;
    std::vector<TzCrewRelease> baseCrewReleases;  // the days' releases, then the parent's
    // Length of the leading part of the release list that comes from the earlier days; the rest
    // belongs to this machine day.
    std::size_t dayReleaseCount = 0;
    TzBoundedCycleProfile profile;
    // The date's copy allocation resumes from the state's checkpoint (with a memo only), and
    // the accepted pass leaves the next one.
    TzCopyAllocationResume resume;
    // Set only with a memo, when the accepted pass has left its own checkpoint in the state.
    bool qAccepted = false;

    // The schedule to project: the earlier days and this state's day, whose cycle slots are lent
    // by the state (`loan`).
    void oProjectedSchedule(TzFactoryScheduleCand& schedule, TzBoundedCycleSlotLoan& loan) {
        // Builds the schedule in place and leaves the state's slot list empty until the loan is
        // returned. The earlier days are recognised by the address of `days`, so their contents
        // must not change between closings that share a memo.
        TzMachineDayCand& cand = build.beamState.machineDayCand;
        schedule.candId = cand.candId;
        // A search's closings all project after the same earlier days: its memo keeps them
        // copied, and each pass writes only its own day.
        if (memo == nullptr || memo->closingDays != &days || schedule.machineDays.size() != days.size() + 1) {
            // Cleared before the copy and set again after it, so a copy that throws halfway is not
            // taken for a complete one by the next closing.
            if (memo != nullptr) memo->closingDays = nullptr;
            schedule.machineDays.clear();
            schedule.machineDays.reserve(days.size() + 1);
            schedule.machineDays = days;
            schedule.machineDays.emplace_back();
            if (memo != nullptr) memo->closingDays = &days;
        }
        // The slots are taken out first, so that building the day from the candidate does not copy
        // them.
        std::vector<TzCycleSlot> slots = std::move(cand.cycleSlots);
        cand.cycleSlots.clear();
        TzMachineDay& day = schedule.machineDays.back();
        day = gMachineDayFromCand(config, cand);
        day.cycleSlots = std::move(slots);
        loan.owner = &cand.cycleSlots;
        loan.lent = &day.cycleSlots;
        // Counted before the protected cycles are appended, since oReturn cuts the day back to
        // this length.
        loan.count = day.cycleSlots.size();
        // The cycles the schedule already plans later in this day are projected too.
        if (protectedDay != nullptr) {
            for (const TzCycleSlot& slot : protectedDay->cycleSlots) {
                // Cycles up to c come from the state. With c at 3, a protected day holding cycles
                // 2 to 5 adds 4 and 5, each only if one of its loads carries a mold.
                if (slot.cycleIndex <= c) continue;
                if (std::any_of(slot.armLoads.begin(), slot.armLoads.end(),
                                [](const TzArmLoad& load) { return !load.moldQtys.empty(); }))
                    day.cycleSlots.push_back(slot);
            }
        }
        schedule.dispatchLines = factoryCand.dispatchLines;
        // Collected after this day is in place, so the list holds its releases besides those of
        // the earlier days.
        schedule.crewReleases = gScheduleCrewReleases(schedule.machineDays);
    }

    // Returns the sentence and writes the matching code to reasonCode, so that the two cannot
    // drift apart.
    std::wstring gRefusalMessage(const TzBoundedCycleVerdict& verdict, const TzMachineDayOracle& reading,
                                 std::wstring& reasonCode) const {
        const TzArmCycleBound& witness = verdict.witness;
        // A regressed earlier day takes precedence over the kind of bound, because the load may
        // fit its own day and still harm another.
        if (!verdict.regressedDayKey.empty()) {
            reasonCode = L"earlier_day_regressed";
            return L"Adding this load regressed the protected machine-day " + verdict.regressedDayKey + L" at " +
                   witness.witnessShotId + L".";
        }
        switch (witness.cyclesBound) {
            case TzCyclesBound::Unresolved:
                reasonCode = L"unresolved_extension";
                return L"Adding this load could not be timed (" + witness.witnessCode + L" at " +
                       witness.witnessShotId + L").";
            case TzCyclesBound::Exposure: {
                reasonCode = L"exposure_exceeded";
                const TzBoundExposure& exposure = witness.exposure;
                TzExposureExcess excess{exposure.witnessedArmId, exposure.witnessedCycleIndex, witness.witnessShotId,
                                        exposure.phase,          exposure.actualMinutes,       exposure.maximumMinutes,
                                        exposure.moldId,         exposure.basis,               exposure.standing,
                                        true};
                return L"With this load, " + exposure.witnessedArmId + L"'s cycle " +
                       std::to_wstring(exposure.witnessedCycleIndex) + L" would " +
                       std::wstring(gExposurePhaseVerb(exposure.phase)) + L" " +
                       std::to_wstring(exposure.actualMinutes) + L" min, above " + gExposureMaximumText(excess) + L".";
            }
            case TzCyclesBound::LateCopy:
                reasonCode = L"copy_arrives_late";
                // The witness must carry its transfer when its bound is a late copy; it is
                // dereferenced unchecked.
                return gCopyTransferMessage(*witness.transfer);
            default:
                reasonCode = L"window_exceeded";
                return L"With this load, " + witness.witnessShotId + L" would end at minute " +
                       std::to_wstring(witness.witnessEndMinuteOfDay) + L", after the working window's end at minute " +
                       std::to_wstring(reading.windowEndMinute) + L".";
        }
    }

    // Must run while the state still holds the refused attempt: the accepted candidate is looked
    // up there, and oRebuild then replaces the state with the parent.
    void oRecordRefusal(const TzBoundedCycleVerdict& verdict, const TzBoundedCycleProjection& projection) {
        const std::wstring& armId = verdict.witness.armId;
        TzBeamState& beam = build.beamState;
        // Searched from the back, where the latest acceptances stand, so the most recent one for
        // this arm and cycle is found.
        const auto refused = std::find_if(beam.acceptedCandidates.rbegin(), beam.acceptedCandidates.rend(),
                                          [&](const TzAcceptedCandidate& candidate) {
                                              return candidate->armId == armId && candidate->cycleIndex == c;
                                          });
        if (refused == beam.acceptedCandidates.rend())
            throw std::logic_error("a refused arm has no accepted candidate in the cycle");
        // A copy is changed, not the accepted record, which is held by shared pointer and may also
        // be seen from other states.
        TzArmLoadCandidate record = **refused;
        record.accepted = false;
        record.message = gRefusalMessage(verdict, projection.reading, record.reasonCode);
        candidates.push_back(std::move(record));

        // The arm's bound takes the witness that refused it. oRebuild saves the bounds before
        // resetting the state, so the change survives the replay.
        for (TzArmCycleBound& bound : beam.machineDayCand.armCycleBounds) {
            if (bound.armId != armId) continue;
            bound = verdict.witness;
            break;
        }
        // The replay takes its loads from this map, so erasing the entry is what keeps the arm out
        // of the next pass.
        build.choicesByArm.erase(armId);
        ++profile.refusals;
        oRebuild(armId, projection);
    }

    // A release the state added stays when a transfer of the date uses it, other than one into
    // the refused arm's shot of this cycle.
    bool qReleaseStillUsed(const TzCrewRelease& release, const std::wstring& armId,
                           const TzBoundedCycleProjection& projection) const {
        const std::wstring key = gCrewReleaseKey(release);
        // The leading bar keeps the match to whole parts: for arm A2 in cycle 5 the ending is
        // "|A2|5", which a shot ending in "|BA2|5" or "|A2|15" does not have.
        const std::wstring refusedShot = L"|" + armId + L"|" + std::to_wstring(c);
        for (const TzMachineTimeline& timeline : projection.date.timelines) {
            for (const TzCopyTransfer& transfer : timeline.transfers) {
                if (transfer.releaseId != key) continue;
                const bool qRefusedShot = transfer.takerMachineId == config.machineId &&
                                          transfer.takerCarrierId == armId &&
                                          transfer.takerShotId.size() >= refusedShot.size() &&
                                          transfer.takerShotId.ends_with(refusedShot);
                // One use elsewhere is enough. A release that served only the refused shot goes,
                // since that shot is not mounted any more.
                if (!qRefusedShot) return true;
            }
        }
        return false;
    }

    // Undoes the whole closed cycle by going back to the parent, then books the remaining choices
    // afresh. Bounds, releases and cycle slots are taken out of the state first, because the
    // assignment from parent overwrites them.
    void oRebuild(const std::wstring& armId, const TzBoundedCycleProjection& projection) {
        const auto begin = TzSteadyClock::now();
        TzBeamState& beam = build.beamState;
        std::vector<TzArmCycleBound> bounds = beam.machineDayCand.armCycleBounds;
        // The parent's releases are all kept, used or not; only those added by this state have to
        // show a transfer.
        std::vector<TzCrewRelease> releases = parent.machineDayCand.crewReleases;
        const std::vector<TzCrewRelease>& parentReleases = parent.machineDayCand.crewReleases;
        for (const TzCrewRelease& release : beam.machineDayCand.crewReleases) {
            if (std::find(parentReleases.begin(), parentReleases.end(), release) != parentReleases.end()) continue;
            if (qReleaseStillUsed(release, armId, projection)) releases.push_back(release);
        }
        // The state holds the parent's cycles and the closed one after them; the parent itself
        // may have handed its cycles on to this state.
        std::vector<TzCycleSlot> slots = std::move(beam.machineDayCand.cycleSlots);
        // Taking off the last slot is only right if it is the cycle being proved; another one
        // there would lose an earlier cycle.
        if (slots.empty() || slots.back().cycleIndex != c) throw std::logic_error("a refused cycle was not closed last");
        slots.pop_back();
        // Resets score, remaining demand, product quantities, previous loads and mold blocks in
        // one step, so no part of the refused load is left behind.
        beam = parent;
        beam.machineDayCand.cycleSlots = std::move(slots);
        beam.machineDayCand.armCycleBounds = std::move(bounds);
        beam.machineDayCand.crewReleases = std::move(releases);
        build.cycleSlot = {c, carriedLoads};
        // Emptied first because the rebuild of the mold use adds to these maps; otherwise the
        // carried loads would be counted on top of the old cycle's.
        build.cycleLoadsByArm.clear();
        build.usedQtyByMold.clear();
        oRebuildCycleMoldUse(build);
        // Going through the configured arms gives the replay a fixed order that does not depend on
        // how choicesByArm is sorted.
        for (const TzMachineArm& arm : config.arms) {
            const auto choice = build.choicesByArm.find(arm.armId);
            if (choice == build.choicesByArm.end()) continue;
            // Products are allocated again for each choice just before it is booked, because the
            // refused arm's share of the demand is open again and each arm sees what the ones
            // before it left.
            oAllocateCandidateProducts(problem, beam, choice->second);
            oAddAcceptedCandidate(beam, choice->second, problem, arm, build.cycleLoadsByArm, build.usedQtyByMold,
                                  build.cycleSlot, gCurrentLayouts(lookups, factoryCand, config.date));
        }
        // The state must leave with the cycle closed last, as the next pass and a further rebuild
        // expect.
        oCloseCycleSlot(build, lag, config.cycleSlotCount);
        profile.replayUs += gMicrosSince(begin);
    }

    // One projection and its checks; false once the cycle is accepted.
    bool qRefusedPass() {
        auto begin = TzSteadyClock::now();
        TzFactoryScheduleCand ownSchedule;
        // The memo's schedule keeps the earlier days between passes; without a memo each pass
        // fills a schedule of its own, declared before the loan so that it is destroyed after it.
        TzFactoryScheduleCand& schedule = memo != nullptr ? memo->closingSchedule : ownSchedule;
        TzBoundedCycleSlotLoan loan;
        oProjectedSchedule(schedule, loan);
        profile.prepareUs += gMicrosSince(begin);

        begin = TzSteadyClock::now();
        TzBoundedCycleProjection projection = gProjectWithResume(schedule);
        profile.projectUs += gMicrosSince(begin);
        ++profile.readings;
        // The opening releases that the projection kept belong to this machine day.
        TzMachineDayCand& cand = build.beamState.machineDayCand;
        // The projection may have added or dropped releases behind the earlier days' part. With 2
        // day releases and 5 in the list, the last 3 become the state's.
        cand.crewReleases.assign(schedule.crewReleases.begin() + static_cast<std::ptrdiff_t>(dayReleaseCount),
                                 schedule.crewReleases.end());

        // The loan is still open here, so the cycles are found in schedule, while the slot list
        // inside build is empty.
        const TzBoundedCycleVerdict verdict = gBoundedCycleVerdict(
            {problem, config, build, parent, days, carry, protectedDay, schedule, baseCrewReleases, projection, memo});
        profile.counterfactualReadings += verdict.counterfactualReadings;
        profile.counterfactualUs += verdict.counterfactualUs;
        // Naming the copies and rebuilding both work on the state's own slots, so these must be
        // back before either branch.
        loan.oReturn();
        if (verdict.witness.armId.empty()) {
            cand.boundReading = verdict.boundReading;
            oNameCycleSlotCopies(build, projection.date, config);
            if (memo != nullptr) {
                build.beamState.copyCheckpoint = gKeptCopyAllocationCheckpoint(resume, projection.date.copyAllocation);
                qAccepted = true;
            }
            return false;
        }
        // Comes before the allocation goes back, since the rebuild still reads the projection's
        // transfers.
        oRecordRefusal(verdict, projection);
        oReturnCopyAllocationLoan(resume, projection.date.copyAllocation);
        return true;
    }

    // The pass's projection, its allocations resuming from the checkpoint; the counterfactual
    // projections of the checks that follow allocate whole dates.
    TzBoundedCycleProjection gProjectWithResume(TzFactoryScheduleCand& schedule) {
        // Takes the resume pointer out of the memo even when the projection throws. The pointer
        // leads into this run, and a later projection with the same memo must not follow it.
        struct TzResumeLease {
            TzTimelineProjectionMemo* memo;
            ~TzResumeLease() {
                if (memo != nullptr) memo->copyResume = nullptr;
            }
        } lease{memo};
        if (memo != nullptr) memo->copyResume = &resume;
        return gProjectBoundedCycle(problem, config, schedule, carry, days, baseCrewReleases, memo);
    }
};

}  // namespace

TzBoundedCycleProfile oFinalizeBoundedCycle(TzCycleBuildState& build, const TzBeamState& parent,
                                            const TzProblem& problem, const TzMachineDayConfig& config,
                                            std::int32_t lag, const std::vector<TzMachineDay>& days,
                                            const TzTimelineCarry& carry,
                                            std::vector<TzArmLoadCandidate>& candidates,
                                            const TzFactoryScheduleCand& factoryCand,
                                            TzTimelineProjectionMemo* memo, const TzSolveLookups* lookups) {
    const auto begin = TzSteadyClock::now();
    // Initialised by position, so a new member of TzFinalizeRun needs its value at the same place
    // here.
    TzFinalizeRun run{build, parent, problem, config,  lag, days, carry, candidates, factoryCand,
                      memo,  lookups, 0,     nullptr, {},  {},   0,     {},         {},          false};
    run.c = build.cycleSlot.cycleIndex;
    if (memo != nullptr) {
        memo->changingMachineId = config.machineId;
        // The checkpoint is moved into the run and the state is left without one until the end,
        // where it gets either the accepted pass's or this one back.
        run.resume.from = std::move(build.beamState.copyCheckpoint);
        build.beamState.copyCheckpoint.reset();
        run.resume.captureBoundary = run.c;
    }
    run.profile.cycle = run.c;
    run.protectedDay = gCurrentMachineDay(lookups, factoryCand, config.date, config.machineId);
    for (const TzArmLoad& load : build.cycleSlot.armLoads)
        if (!build.choicesByArm.contains(load.armId)) run.carriedLoads.push_back(load);
    run.baseCrewReleases = gScheduleCrewReleases(days);
    // Taken before the parent's releases are appended, as it marks where the earlier days'
    // releases end.
    run.dayReleaseCount = run.baseCrewReleases.size();
    run.baseCrewReleases.insert(run.baseCrewReleases.end(), parent.machineDayCand.crewReleases.begin(),
                                parent.machineDayCand.crewReleases.end());
    // The first pass expects a closed cycle, like those after a rebuild. With a protected day and
    // no choice left the loop below ends without projecting; without a protected day even a cycle
    // with no choices gets its pass.
    oCloseCycleSlot(build, lag, config.cycleSlotCount);
    // Every refusal erases one choice, so the passes end.
    while (!(run.protectedDay != nullptr && build.choicesByArm.empty()) && run.qRefusedPass()) {
    }
    // Without an accepted pass the checkpoint the state came with still serves its extensions.
    if (memo != nullptr && !run.qAccepted) build.beamState.copyCheckpoint = run.resume.from;
    run.profile.totalUs = gMicrosSince(begin);
    return run.profile;
}
