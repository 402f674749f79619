/*
 * Judges one projected pass of a cycle being closed and either names an arm to refuse, with
 * evidence, or writes the day's bound reading. gProjectBoundedCycle builds the projection that the
 * checks read, and gBoundedCycleVerdict runs them over one shared TzCheckRun, in order, until the
 * witness has an arm id. The allocation and transfer checks look up shots and copies, while
 * oReading weighs the clocks of the day itself and runs last. When an exposure maximum is
 * exceeded, gCulprit projects the day again without each candidate arm, so that path costs far
 * more than the others.
 */
#include "scheduler/solve/bounded_cycle_checks.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <stdexcept>

#include "scheduler/problem/problem.h"
#include "scheduler/solve/arm_cycle_bounds.h"

namespace {

// Appended to a shot id to form the reference of its allocation. oReading compares the same
// concatenation with the reading's stopRef, so a changed suffix would stop those matches.
constexpr std::wstring_view kAllocationSuffix = L"|service|allocation";

// The size test comes first because the subtraction would wrap around for a text shorter than its
// tail.
bool qEndsWith(const std::wstring& text, const std::wstring& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

bool qHasChoice(const TzCycleBuildState& build, const std::wstring& armId) {
    return build.choicesByArm.contains(armId);
}

std::wstring gDayKey(const std::wstring& date, const std::wstring& machineId) { return date + L"|" + machineId; }

// Returns a reference into the vector passed in, so the caller must keep that vector alive while
// using the result.
const TzMachineTimeline& gTimelineOf(const std::vector<TzMachineTimeline>& timelines, const std::wstring& machineId) {
    for (const TzMachineTimeline& timeline : timelines)
        if (timeline.machineId == machineId) return timeline;
    throw std::out_of_range("no projected timeline of the machine on the date");
}

// A null cycleIndex accepts the shots of every cycle. Shots without a source cycle are skipped in
// both modes. The result points into day.shots, and nullptr means that nothing asked about is
// unfinished.
const TzAllocatedShot* gUnfinishedShot(const TzCarrierDayAllocation& day, const std::int32_t* cycleIndex) {
    for (const TzAllocatedShot& shot : day.shots) {
        if (!shot.sourceCycle || shot.status == TzTimelineStatus::Complete) continue;
        if (cycleIndex == nullptr || shot.sourceCycle->cycleIndex == *cycleIndex) return &shot;
    }
    return nullptr;
}

// Callers pass this tail on as the mold id of the shot. It is empty when the shot carries no
// diagnostic.
std::wstring gFirstDiagnosticTail(const TzAllocatedShot& shot) {
    return shot.diagnostics.empty() ? std::wstring() : gReferenceTail(shot.diagnostics.front().reference);
}

// A pass in the making: the choice slot of the closed cycle and the witness being built.
struct TzCheckRun {
    const TzBoundedCyclePass& pass;
    std::int32_t c;
    TzCycleSlot choiceSlot;
    TzBoundedCycleVerdict verdict;

    // The arm id alone decides whether a refusal exists, so a witness must be started with a
    // non-empty id to stop the later checks.
    bool qWitness() const { return !verdict.witness.armId.empty(); }

    // Clears the whole witness first, so that no evidence field survives from an earlier one. The
    // refused cycle is c in every case, whereas cycleLimit can lie above it, as gLateCopyLimit
    // shows. The returned reference lets the caller add its own evidence.
    TzArmCycleBound& oStartWitness(std::wstring armId, std::int32_t cycleLimit, TzCyclesBound bound) {
        TzArmCycleBound& witness = verdict.witness;
        witness = {};
        witness.armId = std::move(armId);
        witness.cycleLimit = cycleLimit;
        witness.cyclesBound = bound;
        witness.refusedCycleIndex = c;
        return witness;
    }

    // Checks 1 to 3: another day regressed; the refused arm is the one whose shot moved the mold.
    void oRegressed(const std::wstring& dayKey, const std::wstring& moldId, std::wstring witnessShotId,
                    std::wstring witnessCode) {
        // Names the day that lost something, while the witness names an arm of the cycle being
        // closed, searched for through choiceSlot. The limit c - 1 ends that arm just before this
        // cycle: with c = 5 it may still run up to cycle 4.
        verdict.regressedDayKey = dayKey;
        TzArmCycleBound& witness = oStartWitness(
            gEarlierDayRefusedArm(pass.config, pass.projection.date.copyAllocation, choiceSlot, moldId), c - 1,
            TzCyclesBound::Unresolved);
        witness.witnessShotId = std::move(witnessShotId);
        witness.witnessCode = std::move(witnessCode);
    }

    // Reads again each day of the projected date whose bound reading was applied, against the new
    // timelines. The first one in the order of pass.days that is no longer clean gives the
    // witness.
    void oEarlierDayBound() {
        const TzBoundedCycleDateContext& date = pass.projection.date;
        for (const TzMachineDay& day : pass.days) {
            // Only the projected date's days have a timeline in this projection.
            if (day.boundReading.state != TzBoundReadingState::Applied || day.date != date.date) continue;
            const TzMachineDayConfig* config = gMachineDayConfig(pass.problem, day.date, day.machineId);
            if (config == nullptr) throw std::out_of_range("no configuration of a planned machine day");
            const TzMachineDayOracle reading =
                gReadMachineDayPlan(pass.problem, *config, &day, gTimelineOf(date.timelines, day.machineId));
            if (qMachineDayBoundClean(reading)) continue;
            const std::wstring key = gDayKey(day.date, day.machineId);
            // A stop without a transfer has no mold to offer, so an empty mold id goes to the arm
            // search.
            oRegressed(key, reading.stopTransfer ? reading.stopTransfer->moldId : std::wstring(),
                       key + L"|" + reading.stopRef, L"earlier_day_regressed");
            return;
        }
    }

    // Covers the days that oEarlierDayBound leaves out because their reading is not applied. For
    // them a shot that is not complete in the new allocation counts as the regression.
    void oEarlierDayAllocation() {
        for (const TzMachineDay& day : pass.days) {
            if (day.boundReading.state == TzBoundReadingState::Applied) continue;
            for (const auto& [key, carrierDay] : pass.projection.date.copyAllocation.carrierDays) {
                if (key.date != day.date || key.machineId != day.machineId) continue;
                const TzAllocatedShot* shot = gUnfinishedShot(carrierDay, nullptr);
                if (shot == nullptr) continue;
                const std::wstring dayKey = gDayKey(day.date, day.machineId);
                oRegressed(dayKey, gFirstDiagnosticTail(*shot),
                           dayKey + L"|" + shot->shotId + std::wstring(kAllocationSuffix), L"ALLOCATION_COPY_UNAVAILABLE");
                return;
            }
        }
    }

    // Must be called with a protected day, which gBoundedCycleVerdict tests first. Walking the
    // loads of that day limits the check to the cycles and arms it holds. An arm missing from the
    // projected allocation makes at() throw.
    void oProtectedDayAllocation() {
        const TzMachineDayConfig& config = pass.config;
        for (const TzCycleSlot& slot : pass.protectedDay->cycleSlots) {
            for (const TzArmLoad& load : slot.armLoads) {
                const TzCarrierDayAllocation& carrierDay =
                    pass.projection.date.copyAllocation.carrierDays.at({config.date, config.machineId, load.armId});
                // The slot's own cycle index is passed so that an unfinished shot of a cycle
                // outside the protected day is not counted against it.
                const TzAllocatedShot* shot = gUnfinishedShot(carrierDay, &slot.cycleIndex);
                if (shot == nullptr) continue;
                const std::wstring dayKey = gDayKey(config.date, config.machineId);
                oRegressed(dayKey, gFirstDiagnosticTail(*shot),
                           dayKey + L"|" + shot->shotId + std::wstring(kAllocationSuffix), L"ALLOCATION_COPY_UNAVAILABLE");
                return;
            }
        }
    }

    // An arm that ran in an earlier cycle keeps its limit; one that never ran stops before c.
    // The earlier cycles are the parent's, which the projected day holds before cycle c (the
    // search hands its states' cycles on to their extensions rather than keeping them twice).
    std::int32_t gLateCopyLimit(const std::wstring& armId) const {
        // With c = 5, an arm loaded in cycle 2 whose bound is 8 keeps 8, and without a bound of
        // its own it gets the configuration's cycleSlotCount. An arm first loaded in cycle 5 gets
        // 4.
        for (const TzCycleSlot& slot : pass.schedule.machineDays.back().cycleSlots) {
            // The projected day already holds cycle c, so without this test every arm of the cycle
            // being closed would look as if it had run before.
            if (slot.cycleIndex >= c) continue;
            for (const TzArmLoad& load : slot.armLoads)
                if (load.armId == armId) {
                    for (const TzArmCycleBound& bound : pass.build.beamState.machineDayCand.armCycleBounds)
                        if (bound.armId == armId) return bound.cycleLimit;
                    return pass.config.cycleSlotCount;
                }
        }
        return c - 1;
    }

    void oLateCopy() {
        // Holds pointers into the projection, which outlives this call. The transfer that is found
        // is copied into the witness.
        std::vector<const TzCopyTransfer*> examined;
        for (const TzCopyTransfer& transfer : pass.projection.date.lateTransfers) examined.push_back(&transfer);
        const std::optional<TzCopyTransfer>& stop = pass.projection.reading.stopTransfer;
        // The reading's stop may concern a transfer with no arrival, which is not a late copy, so
        // it is examined only when an arrival minute is known.
        if (stop && stop->arrivalMinute) examined.push_back(&*stop);
        for (const TzMachineArm& arm : pass.config.arms) {
            if (!qHasChoice(pass.build, arm.armId)) continue;
            // The leading bars keep whole fields apart: for arm A1 and c = 5 the tail is "|A1|5",
            // which matches neither "|A1|15" nor "|XA1|5".
            const std::wstring tail = L"|" + arm.armId + L"|" + std::to_wstring(c);
            for (const TzCopyTransfer* transfer : examined) {
                // Machine and carrier are compared as well, because the tail of the shot id does
                // not tell which machine takes the copy.
                if (transfer->takerMachineId != pass.config.machineId || transfer->takerCarrierId != arm.armId ||
                    !qEndsWith(transfer->takerShotId, tail))
                    continue;
                TzArmCycleBound& witness = oStartWitness(arm.armId, gLateCopyLimit(arm.armId), TzCyclesBound::LateCopy);
                witness.witnessShotId = transfer->takerShotId + std::wstring(kAllocationSuffix);
                witness.witnessCode = L"copy_arrives_late";
                witness.transfer = *transfer;
                return;
            }
        }
    }

    // Looks at cycle c alone, and at arms that had a choice in it. The first such arm in
    // configuration order with an unfinished shot is refused.
    void oOpenCycleAllocation() {
        for (const TzMachineArm& arm : pass.config.arms) {
            if (!qHasChoice(pass.build, arm.armId)) continue;
            const TzCarrierDayAllocation& carrierDay =
                pass.projection.date.copyAllocation.carrierDays.at({pass.config.date, pass.config.machineId, arm.armId});
            const TzAllocatedShot* shot = gUnfinishedShot(carrierDay, &c);
            if (shot == nullptr) continue;
            TzArmCycleBound& witness = oStartWitness(arm.armId, c - 1, TzCyclesBound::Unresolved);
            witness.witnessShotId = shot->shotId + std::wstring(kAllocationSuffix);
            witness.witnessCode = L"ALLOCATION_COPY_UNAVAILABLE";
            return;
        }
    }

    void oReading();
    std::wstring gCulprit(const std::wstring& windowArm);
};

// Gives 0 when no clock holds the shot, so an excess on an unknown shot loses a tie against one
// with a later, positive end.
std::int64_t gFirstShotEnd(const TzMachineDayOracle& reading, const std::wstring& shotId) {
    for (const TzArmClockReading& arm : reading.armClocks)
        for (const TzClockCycle& cycle : arm.clockCycles)
            if (cycle.shotId == shotId) return cycle.endMinuteOfDay;
    return 0;
}

// Whether `later` is worse than `kept`: a larger excess, then a later end, then an earlier
// phase, then a mold id that sorts first.
bool qWorseExposure(const TzExposureExcess& later, std::int64_t laterEnd, const TzExposureExcess& kept,
                    std::int64_t keptEnd) {
    // The excess is measured over each shot's own maximum: 130 minutes against 120 is worse than
    // 65 against 60, since 10 is more than 5.
    const std::int64_t laterExcess = later.actualMinutes - later.maximumMinutes;
    const std::int64_t keptExcess = kept.actualMinutes - kept.maximumMinutes;
    if (laterExcess != keptExcess) return laterExcess > keptExcess;
    if (laterEnd != keptEnd) return laterEnd > keptEnd;
    if (later.phase != kept.phase) return later.phase < kept.phase;
    // Two exposures equal in everything compare false, so the one met first is kept.
    return later.moldId < kept.moldId;
}

// Removing each chosen arm from cycle c in turn: the arm whose absence leaves a drained day
// with the fewest approved excesses, the later-ending cycle c on a tie, is the culprit.
std::wstring TzCheckRun::gCulprit(const std::wstring& windowArm) {
    // The window arm is the fallback when no probe qualifies. It may be empty, and then the caller
    // has no arm to refuse.
    std::wstring culprit = windowArm;
    bool qQualified = false;
    std::int32_t bestCount = 0;
    std::int64_t bestEnd = 0;
    for (const TzMachineArm& arm : pass.config.arms) {
        if (!qHasChoice(pass.build, arm.armId)) continue;
        const auto begin = std::chrono::steady_clock::now();
        // Works on a copy, since the projection changes the crew releases of the schedule it is
        // given and each probe must start from the same pass.
        TzFactoryScheduleCand probe = pass.schedule;
        TzMachineDay& day = probe.machineDays.back();
        // Lowers the bound along with removing the load, so the probe describes the arm as
        // oReading would refuse it, with limit c - 1.
        for (TzArmCycleBound& bound : day.armCycleBounds)
            if (bound.armId == arm.armId) bound.cycleLimit = c - 1;
        for (TzCycleSlot& slot : day.cycleSlots)
            if (slot.cycleIndex == c)
                std::erase_if(slot.armLoads, [&](const TzArmLoad& load) { return load.armId == arm.armId; });
        const TzBoundedCycleProjection probed =
            gProjectBoundedCycle(pass.problem, pass.config, probe, pass.carry, pass.days, pass.baseCrewReleases,
                                 pass.memo);
        ++verdict.counterfactualReadings;
        verdict.counterfactualUs +=
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - begin).count() / 1000;
        // A probe that stops early may list fewer excesses simply because it was not read to its
        // end, so its count is not compared.
        if (!probed.reading.qTimingSupported || !probed.reading.qDrained) continue;
        std::int32_t count = 0;
        for (const TzExposureExcess& excess : probed.reading.exposureExcesses)
            if (excess.qApproved) ++count;
        std::int64_t end = 0;
        // The end comes from the original pass, because the probe no longer has this arm's load in
        // cycle c.
        for (const TzArmClockReading& clock : pass.projection.reading.armClocks) {
            if (clock.armId != arm.armId) continue;
            for (const TzClockCycle& cycle : clock.clockCycles)
                if (cycle.cycleIndex == c) end = cycle.endMinuteOfDay;
        }
        // Arms with counts 2, 1, 1 and ends 600, 580, 610 are adopted in turn: the second for its
        // lower count, the third for its later end. On a full tie the earlier arm stays. The flag
        // lets the first qualifying probe in whatever its count.
        if (!qQualified || count < bestCount || (count == bestCount && end > bestEnd)) {
            culprit = arm.armId;
            bestCount = count;
            bestEnd = end;
            qQualified = true;
        }
    }
    return culprit;
}

void TzCheckRun::oReading() {
    const TzMachineDayOracle& reading = pass.projection.reading;
    TzBoundReading& bound = verdict.boundReading;
    if (reading.qTimingSupported && reading.qDrained) {
        // Set before anything is refused. A witness found below leaves it standing, and the cases
        // with no arm to refuse overwrite it with Stopped.
        bound = {TzBoundReadingState::Applied, {}, {}};
        const TzClockCycle* latestOut = nullptr;
        const TzClockCycle* windowCycle = nullptr;
        std::wstring windowArm;
        for (const TzArmClockReading& clock : reading.armClocks) {
            const bool qChosen = qHasChoice(pass.build, clock.armId);
            for (const TzClockCycle& cycle : clock.clockCycles) {
                // Cycles that are not projected, or that have no shot, can neither exceed the
                // window nor name an arm.
                if (cycle.source != TzClockCycleSource::Projected || cycle.shotId.empty()) continue;
                if (!cycle.withinWindow && (latestOut == nullptr || cycle.endMinuteOfDay > latestOut->endMinuteOfDay))
                    latestOut = &cycle;
                // latestOut ranges over every arm and cycle, but the arm to refuse must have had a
                // choice in cycle c. It is the one ending latest there, whether or not that end
                // lies outside the window.
                if (qChosen && cycle.cycleIndex == c &&
                    (windowCycle == nullptr || cycle.endMinuteOfDay > windowCycle->endMinuteOfDay)) {
                    windowCycle = &cycle;
                    windowArm = clock.armId;
                }
            }
        }
        const TzExposureExcess* worst = nullptr;
        std::int64_t worstEnd = 0;
        for (const TzExposureExcess& excess : reading.exposureExcesses) {
            if (!excess.qApproved) continue;
            const std::int64_t end = gFirstShotEnd(reading, excess.shotId);
            if (worst == nullptr || qWorseExposure(excess, end, *worst, worstEnd)) {
                worst = &excess;
                worstEnd = end;
            }
        }
        // An excess that is not approved does not count here, so a day with only such excesses and
        // no late cycle is accepted.
        if (worst == nullptr && latestOut == nullptr) return;
        if (worst == nullptr) {
            if (windowArm.empty()) {
                // No arm of this cycle ran late: nothing can be refused, so the day is read as stopped there.
                bound = {TzBoundReadingState::Stopped, L"TIMELINE_DAY_WINDOW_EXCEEDED", latestOut->shotId};
                return;
            }
            // The witness shot is the latest one outside the window and may belong to another arm
            // than the refused one.
            TzArmCycleBound& witness = oStartWitness(windowArm, c - 1, TzCyclesBound::Window);
            witness.witnessShotId = latestOut->shotId;
            witness.witnessEndMinuteOfDay = latestOut->endMinuteOfDay;
            return;
        }
        // Exposure takes precedence over the window. The probes run only at this point, because
        // each costs a whole projection.
        const std::wstring culprit = gCulprit(windowArm);
        if (culprit.empty()) {
            bound = {TzBoundReadingState::Stopped, L"TIMELINE_EXPOSURE_ABOVE_MAXIMUM", worst->shotId};
            return;
        }
        TzArmCycleBound& witness = oStartWitness(culprit, c - 1, TzCyclesBound::Exposure);
        witness.witnessShotId = worst->shotId;
        witness.witnessEndMinuteOfDay = worstEnd;
        witness.witnessCode = L"TIMELINE_EXPOSURE_ABOVE_MAXIMUM";
        // Keeps the facts of the excess itself, whose arm and cycle can differ from the culprit
        // and c.
        witness.exposure = {worst->armId,         worst->cycleIndex, worst->phase, worst->actualMinutes,
                            worst->maximumMinutes, worst->moldId,     worst->basis, worst->standing};
        return;
    }
    // Requires that the parent's day still read as applied, so that the stop can be laid on this
    // cycle. A day that had already stopped falls through to the reading written at the end.
    if (reading.qTimingSupported && pass.parent.machineDayCand.boundReading.state == TzBoundReadingState::Applied &&
        (reading.stopCode == L"TIMELINE_SERVICE_UNKNOWN" || reading.stopCode == L"TIMING_TRANSFER_UNKNOWN")) {
        for (const TzArmClockReading& clock : reading.armClocks) {
            if (!qHasChoice(pass.build, clock.armId)) continue;
            for (const TzClockCycle& cycle : clock.clockCycles) {
                // The stop must belong to a shot of this very cycle: shot "S|A1|5" matches the
                // stop reference "S|A1|5|service|allocation".
                if (cycle.cycleIndex != c || cycle.shotId.empty() ||
                    cycle.shotId + std::wstring(kAllocationSuffix) != reading.stopRef)
                    continue;
                TzArmCycleBound& witness = oStartWitness(clock.armId, c - 1, TzCyclesBound::Unresolved);
                witness.witnessShotId = reading.stopRef;
                witness.witnessCode = reading.stopCode;
                return;
            }
        }
    }
    // No arm is refused here: the pass is accepted and the day carries the stop code and
    // reference.
    bound = {reading.qTimingSupported ? TzBoundReadingState::Stopped : TzBoundReadingState::Unsupported,
             reading.stopCode, reading.stopRef};
}

}  // namespace

TzBoundedCycleProjection gProjectBoundedCycle(const TzProblem& problem, const TzMachineDayConfig& config,
                                              TzFactoryScheduleCand& schedule, const TzTimelineCarry& carry,
                                              const std::vector<TzMachineDay>& days,
                                              const std::vector<TzCrewRelease>& baseCrewReleases,
                                              TzTimelineProjectionMemo* memo) {
    // The checks read the timelines of the configuration's machine and of the date's days whose
    // bound reading applies (oEarlierDayBound) alone.
    std::vector<std::wstring> readMachines{config.machineId};
    for (const TzMachineDay& day : days)
        if (day.date == config.date && day.boundReading.state == TzBoundReadingState::Applied)
            readMachines.push_back(day.machineId);
    // Sorting comes first because std::unique drops only neighbouring duplicates, and a day may
    // repeat the configuration's machine.
    std::sort(readMachines.begin(), readMachines.end());
    readMachines.erase(std::unique(readMachines.begin(), readMachines.end()), readMachines.end());
    TzBoundedCycleProjection projection;
    projection.date = gBoundedCycleDateContext(problem, schedule, carry, days, baseCrewReleases, memo, &readMachines);
    // A schedule without machine days is read with a null plan instead of calling back() on an
    // empty vector.
    const TzMachineDay* day = schedule.machineDays.empty() ? nullptr : &schedule.machineDays.back();
    // The checks read the arm clocks of a day whose timing is supported only.
    projection.reading = gReadMachineDayPlan(problem, config, day,
                                             gTimelineOf(projection.date.timelines, config.machineId), false);
    return projection;
}

TzBoundedCycleVerdict gBoundedCycleVerdict(const TzBoundedCyclePass& pass) {
    TzCheckRun run{pass, pass.build.cycleSlot.cycleIndex, {}, {}};
    run.choiceSlot.cycleIndex = run.c;
    // Arms loaded in the cycle without a choice are left out, so that the search for a refused arm
    // is given only loads that were open to choice.
    for (const TzArmLoad& load : pass.build.cycleSlot.armLoads)
        if (qHasChoice(pass.build, load.armId)) run.choiceSlot.armLoads.push_back(load);
    // The order matters, since the first witness ends the search: losses on other days come before
    // faults of this cycle, and the day's own reading is judged only once its copies are settled.
    run.oEarlierDayBound();
    if (!run.qWitness()) run.oEarlierDayAllocation();
    if (!run.qWitness() && pass.protectedDay != nullptr) run.oProtectedDayAllocation();
    if (!run.qWitness()) run.oLateCopy();
    if (!run.qWitness()) run.oOpenCycleAllocation();
    if (!run.qWitness()) run.oReading();
    // The verdict is a member of a local, which is not moved implicitly on return, so the move
    // avoids copying its strings.
    return std::move(run.verdict);
}

// "a|b|M7" gives "M7", and a text ending in a bar gives an empty string.
std::wstring gReferenceTail(const std::wstring& reference) {
    const std::size_t bar = reference.rfind(L'|');
    return bar == std::wstring::npos ? reference : reference.substr(bar + 1);
}
