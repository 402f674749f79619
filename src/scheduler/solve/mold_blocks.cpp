/*
 * Counts, cycle by cycle, the mold copies that a chosen machine day keeps from the others of its
 * date. Two walks start from the plates of gOpeningArmPlates and step through the cycles from 1,
 * in each taking crew releases off first and then letting a load with molds replace the arm's
 * whole plate. oApplyChosenCandMoldBlocks adds to the caller's blocks, so applying the same day
 * twice would count its copies twice. gArmPlateAtCycle answers for one arm and skips a release
 * that does not match the plate, where the other walk throws.
 */
#include "scheduler/solve/mold_blocks.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>

#include "scheduler/plans/crew_releases.h"
#include "scheduler/timing/carried_openings.h"

namespace {

// Days of 8 and 10 slots give 10, so a machine with 8 slots still blocks its plates in cycles 9
// and 10. A date without configurations gives 0, and then no cycle is walked.
std::int32_t gLargestSlotCountOfDate(const TzProblem& problem, const std::wstring& date,
                                     const TzProblemDateIndex* dates) {
    std::int32_t largest = 0;
    for (const TzMachineDayConfig* other : gDateConfigs(problem, dates, date))
        largest = std::max(largest, other->cycleSlotCount);
    return largest;
}

bool qRemovedBeforeShift(const std::vector<TzCrewRelease>& releases, const std::wstring& machineId,
                         const std::wstring& armId, const std::wstring& instanceId) {
    // The copy is matched by instance id, not mold id: of two mounted copies of one mold, one can
    // leave before the shift while the other stays.
    return std::any_of(releases.begin(), releases.end(), [&](const TzCrewRelease& release) {
        return release.machineId == machineId && release.carrierId == armId &&
               release.moldInstanceId == instanceId && release.afterCycle == 0;
    });
}

// The crew takes the release's copy off after the cycle before `cycle`, so that it is gone as
// `cycle` begins.
bool qTakenOffBefore(const TzCrewRelease& release, const std::wstring& machineId, std::int32_t cycle) {
    // A release with afterCycle 0 must not match in cycle 1, where cycle - 1 is 0 too:
    // gOpeningArmPlates has already left that copy out, and it would come off twice.
    return release.machineId == machineId && release.afterCycle >= 1 && release.afterCycle == cycle - 1;
}

const std::wstring& gReleasedMoldId(const TzProblem& problem, const TzCrewRelease& release) {
    const TqMold* mold = problem.factory.moldManager.gMold(problem.factory.moldManager.giTqMold(release.moldInstanceId));
    if (mold == nullptr) throw std::out_of_range("crew release of an unknown mold copy");
    return mold->name;
}

// No day of the date has a cycle past lastCycle, so a lag that reaches beyond it blocks the
// rest of the date and no more.
void oBlockInTransit(TzMoldBlocks& blocks, std::int32_t cycle, std::int32_t lag, std::int32_t lastCycle,
                     const std::wstring& moldId, std::int32_t copies) {
    // The sum is taken in 64 bits so that a large lag cannot overflow, and the end is exclusive.
    // Cycle 5 with lag 3 and last cycle 6 gives min(8, 7) = 7, which blocks cycles 5 and 6.
    const std::int64_t end = std::min(std::int64_t{cycle} + lag, std::int64_t{lastCycle} + 1);
    for (std::int64_t blocked = cycle; blocked < end; ++blocked)
        blocks[static_cast<std::int32_t>(blocked)][moldId] += copies;
}

}  // namespace

TzArmPlates gOpeningArmPlates(const TzProblem& problem, const TzMachineDayConfig& config, const TzTimelineCarry& carry,
                              const std::vector<TzCrewRelease>& releases, const TzProblemDateIndex* dates) {
    const TzCarriedOpenings openings = gReconcileTimelineOpenings(problem, config.date, carry.openings, dates);
    TzArmPlates plate;
    for (const TzMachineArm& arm : config.arms) {
        const auto opening = openings.carriers.find({config.machineId, arm.armId});
        // An arm whose opening is unknown gets no entry at all, and neither does one whose copies
        // are all removed below.
        if (opening == openings.carriers.end() || !opening->second.mountedKnown) continue;
        for (const TzMoldCopy& copy : opening->second.mountedCopies) {
            if (qRemovedBeforeShift(releases, config.machineId, arm.armId, copy.instanceId)) continue;
            ++plate[arm.armId][copy.moldId];
        }
    }
    return plate;
}

std::map<std::wstring, std::int32_t> gArmPlateAtCycle(const TzProblem& problem, const TzMachineDayConfig& config,
                                                      const TzTimelineCarry& carry,
                                                      const std::vector<TzCycleSlot>& slots,
                                                      const std::vector<TzCrewRelease>& releases,
                                                      const std::wstring& armId, std::int32_t cycle,
                                                      const TzProblemDateIndex* dates) {
    TzArmPlates openings = gOpeningArmPlates(problem, config, carry, releases, dates);
    // An arm without an opening entry starts here as an empty plate, because the subscript creates
    // one.
    std::map<std::wstring, std::int32_t> plate = std::move(openings[armId]);
    std::map<std::int32_t, const TzCycleSlot*> slotsByCycle;
    for (const TzCycleSlot& slot : slots)
        if (slot.cycleIndex < cycle) slotsByCycle[slot.cycleIndex] = &slot;
    const TqMoldManager& molds = problem.factory.moldManager;
    // The walk includes `cycle` itself for its releases, but the slots kept above end before it,
    // so the load of `cycle` is not applied. With A:2 at the opening, a load of B:1 in cycle 1 and
    // B released after cycle 1, asking for cycle 2 gives an empty plate.
    for (std::int32_t c = 1; c <= cycle; ++c) {
        for (const TzCrewRelease& release : releases) {
            if (release.carrierId != armId || !qTakenOffBefore(release, config.machineId, c)) continue;
            const TqMold* mold = molds.gMold(molds.giTqMold(release.moldInstanceId));
            if (mold == nullptr) continue;
            const auto mounted = plate.find(mold->name);
            if (mounted != plate.end() && --mounted->second == 0) plate.erase(mounted);
        }
        const auto slot = slotsByCycle.find(c);
        if (slot == slotsByCycle.end()) continue;
        std::map<std::wstring, std::int32_t> loaded;
        for (const TzArmLoad& load : slot->second->armLoads)
            if (load.armId == armId)
                for (const TzMoldQty& mold : load.moldQtys) loaded[mold.moldId] += mold.qty;
        // A load replaces the plate rather than adding to it; a slot that brings this arm no molds
        // leaves the plate as it was.
        if (!loaded.empty()) plate = std::move(loaded);
    }
    return plate;
}

void oApplyChosenCandMoldBlocks(TzMoldBlocks& blocks, const TzProblem& problem, const TzMachineDayConfig& config,
                                const TzTimelineCarry& carry, const std::vector<TzMachineDay>& days,
                                const TzProblemDateIndex* dates) {
    // The check has to precede days.back(), which is undefined on an empty vector.
    if (days.empty()) throw std::logic_error("mold blocks of no chosen machine day");
    const std::int32_t maxCycles = gLargestSlotCountOfDate(problem, config.date, dates);
    const std::vector<TzCrewRelease> releases = gScheduleCrewReleases(days);
    TzArmPlates plate = gOpeningArmPlates(problem, config, carry, releases, dates);
    std::map<std::int32_t, const TzCycleSlot*> slotsByCycle;
    for (const TzCycleSlot& slot : days.back().cycleSlots) slotsByCycle[slot.cycleIndex] = &slot;
    const std::int32_t lag = problem.moldTransferLagSlots;

    for (std::int32_t cycle = 1; cycle <= maxCycles; ++cycle) {
        for (const TzCrewRelease& release : releases) {
            // Releases come off before the loads are compared below. Otherwise a released copy
            // missing from the new load would go into transfer a second time.
            if (!qTakenOffBefore(release, config.machineId, cycle)) continue;
            const std::wstring& moldId = gReleasedMoldId(problem, release);
            std::map<std::wstring, std::int32_t>& carrier = plate.at(release.carrierId);
            // A plate entry run down to nothing leaves the plate, so a second release of a copy
            // that is no longer there fails as the first lookup would.
            if (--carrier.at(moldId) == 0) carrier.erase(moldId);
            if (lag >= 1) oBlockInTransit(blocks, cycle, lag, maxCycles, moldId, 1);
        }

        TzArmPlates cycleMolds;
        if (const auto slot = slotsByCycle.find(cycle); slot != slotsByCycle.end()) {
            for (const TzArmLoad& load : slot->second->armLoads)
                for (const TzMoldQty& mold : load.moldQtys) cycleMolds[load.armId][mold.moldId] += mold.qty;
        }

        for (const auto& [armId, molds] : cycleMolds) {
            for (const auto& [moldId, qty] : molds) blocks[cycle][moldId] += qty;
            if (const auto mounted = plate.find(armId); mounted != plate.end() && lag >= 1) {
                for (const auto& [moldId, qty] : mounted->second) {
                    const auto stays = molds.find(moldId);
                    // Only copies the new load no longer uses go into transfer; a mold whose count
                    // grows gives a negative number and is skipped. In cycle 4 with lag 2, plate
                    // A:3 and load A:1 B:2, the load blocks A:1 and B:2, and the 2 released copies
                    // of A are blocked in cycles 4 and 5.
                    const std::int32_t released = qty - (stays == molds.end() ? 0 : stays->second);
                    if (released > 0) oBlockInTransit(blocks, cycle, lag, maxCycles, moldId, released);
                }
            }
            // The new plate is stored only after the comparison, which needs the old one.
            plate[armId] = molds;
        }
        // An arm without molds in this cycle, or past the end of its day, keeps its plate mounted.
        for (const auto& [armId, molds] : plate) {
            // The plate of an arm loaded in this cycle was counted with its load above and would
            // otherwise count twice.
            if (cycleMolds.count(armId) != 0) continue;
            for (const auto& [moldId, qty] : molds) blocks[cycle][moldId] += qty;
        }
    }
}
