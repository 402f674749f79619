#include "scheduler/plans/copy_refusals.h"

#include <algorithm>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "foundation/ascii.h"
#include "foundation/decimal_text.h"
#include "scheduler/edits/schedule_view_refresh.h"
#include "scheduler/plans/dispatch_protection.h"
#include "scheduler/plans/log_facts.h"
#include "scheduler/plans/mold_availability.h"
#include "scheduler/problem/validate_manual_edit.h"

namespace {

constexpr std::int32_t kMountedOnCarrier = 3;

bool qMakesImpossible(const TzStopRef* stop) { return stop != nullptr && stop->qInStop; }

// A copy that may answer the refusal: the named copy itself, or, for a load that asked for any
// copy, a copy of the mold that no stop keeps off the refused position.
bool qQualifies(const TzMoldCopy& copy, const TzCopyRefusal& refusal, const TzProblem& problem) {
    if (!refusal.moldInstanceId.empty()) return copy.instanceId == refusal.moldInstanceId;
    if (copy.moldId != refusal.moldId) return false;
    return !qMakesImpossible(gStoppedRefAtPosition(problem.stoppedPositions, refusal.date, refusal.machineId,
                                                   refusal.armId, refusal.cycleIndex,
                                                   {TzMoldQty{copy.moldId, 1, {copy.instanceId}, false}}));
}

// The carrier of the date whose last shot before the refused cycle is the earliest (a copy
// mounted since the opening first) and that still has a qualifying copy mounted then; the
// first in walk order among equals. A carrier busy in the refused cycle, or opening on a shot,
// never gives its copy.
std::optional<TzCopyHolding> gMountedHolder(const TzCopyRefusal& refusal, const TzFactoryScheduleCand& candidate,
                                            const TzProblem& problem) {
    std::optional<TzCopyHolding> holder;
    std::int32_t bound = refusal.cycleIndex;
    for (const TzMachineTimeline& timeline : candidate.timelines) {
        if (timeline.date != refusal.date) continue;
        for (const auto& [key, day] : timeline.carrierAllocations) {
            const std::vector<TzMoldCopy>* mounted = &day.mountedAtOpening;
            std::int32_t last = 0;
            bool qBusy = false;
            for (const TzAllocatedShot& shot : day.shots) {
                if (!shot.sourceCycle) continue;
                if (shot.sourceCycle->cycleIndex == refusal.cycleIndex) {
                    qBusy = true;
                } else if (shot.sourceCycle->cycleIndex < refusal.cycleIndex) {
                    mounted = &shot.mountedAfter;
                    last = shot.sourceCycle->cycleIndex;
                }
            }
            if (qBusy || last >= bound) continue;
            if (last == 0 && day.openingState && day.openingState->openingShotState != TzOpeningShotState::NoActiveShot)
                continue;
            std::vector<TzMoldCopy> copies = *mounted;
            if (last == 0) {
                for (const TzCrewReleaseEvent& release : timeline.crewReleases)
                    if (release.release.carrierId == key.carrierId) std::erase(copies, release.copy);
            }
            for (const TzCrewRelease& release : day.executedReleases) {
                if (release.afterCycle < last || release.afterCycle >= refusal.cycleIndex) continue;
                std::erase_if(copies, [&](const TzMoldCopy& copy) { return copy.instanceId == release.moldInstanceId; });
            }
            const auto copy = std::find_if(copies.begin(), copies.end(),
                                           [&](const TzMoldCopy& c) { return qQualifies(c, refusal, problem); });
            if (copy == copies.end()) continue;
            holder = TzCopyHolding{*copy, kMountedOnCarrier, L"", key.machineId, key.carrierId};
            bound = last;
        }
    }
    return holder;
}

std::wstring gRefusalSentence(const wchar_t* sentence, const TzCopyRefusal& refusal, const std::wstring& copy = L"",
                              const std::wstring& machineId = L"", const std::wstring& armId = L"") {
    return gEditSentence(sentence, {{L"{mold}", refusal.moldId},
                                    {L"{date}", refusal.date},
                                    {L"{cycle}", gDecimalText(refusal.cycleIndex)},
                                    {L"{copy}", copy},
                                    {L"{machine}", machineId},
                                    {L"{arm}", armId}});
}

// Explains one unallocated mold of a shot.
void oExplainGap(TzCopyRefusal& refusal, const TzAllocatedShot& shot, const TzFactoryScheduleCand& candidate,
                 const TzProblem& problem) {
    refusal.holder = gMountedHolder(refusal, candidate, problem);
    if (!refusal.holder) {
        const auto held = std::find_if(shot.copyHolders.begin(), shot.copyHolders.end(), [&](const TzCopyHolding& h) {
            return qQualifies(h.copy, refusal, problem);
        });
        if (held != shot.copyHolders.end()) refusal.holder = *held;
    }
    if (refusal.holder) {
        refusal.reasonCode = L"mold_copy_held";
        refusal.message = gRefusalSentence(
            L"No free copy of {mold} on {date}, cycle {cycle}: {copy} is still mounted on {machine} arm {arm}.", refusal,
            refusal.holder->copy.instanceId, refusal.holder->machineId, refusal.holder->carrierId);
        return;
    }
    const TqMoldManager& manager = problem.factory.moldManager;
    TzMoldQty plate{refusal.moldId, 0, {}, false};
    for (const int index : manager.giTqMoldsByMoldId(refusal.moldId)) plate.moldInstanceIds.push_back(manager[index].instanceId);
    plate.qty = static_cast<std::int32_t>(plate.moldInstanceIds.size());
    const TzStopRef* stop = gStoppedRefAtPosition(problem.stoppedPositions, refusal.date, refusal.machineId,
                                                  refusal.armId, refusal.cycleIndex, {plate});
    if (qMakesImpossible(stop)) {
        refusal.reasonCode = L"stop_impossible";
        refusal.message =
            gStopImpossibleSentence(*stop, refusal.date, refusal.machineId, refusal.armId, refusal.cycleIndex);
        return;
    }
    refusal.reasonCode = L"mold_copy_in_transfer";
    refusal.message =
        gRefusalSentence(L"No free copy of {mold} on {date}, cycle {cycle}: the mold transfer lag has not passed.", refusal);
}

// The number after the last "|" of a shot id: leading blanks and a sign allowed, digits up to
// the first other character, saturated at the ends of the range; 0 when no digit follows.
std::int32_t gShotCycle(const std::wstring& shotId) {
    const std::size_t bar = shotId.rfind(L'|');
    std::size_t at = bar == std::wstring::npos ? 0 : bar + 1;
    while (at < shotId.size() && zarncli::qAsciiSpace(shotId[at])) ++at;
    bool qNegative = false;
    if (at < shotId.size() && (shotId[at] == L'+' || shotId[at] == L'-')) qNegative = shotId[at++] == L'-';
    constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t magnitude = 0;
    for (; at < shotId.size() && zarncli::qAsciiDigit(shotId[at]); ++at)
        magnitude = std::min(kLimit, magnitude * 10 + (shotId[at] - L'0'));
    const std::int64_t value = qNegative ? -magnitude : magnitude;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

TzCopyRefusal gLateCopyRefusal(const TzMachineTimeline& timeline, const TzCopyTransfer& transfer) {
    TzCopyRefusal refusal;
    refusal.date = timeline.date;
    refusal.machineId = transfer.takerMachineId;
    refusal.armId = transfer.takerCarrierId;
    refusal.cycleIndex = gShotCycle(transfer.takerShotId);
    refusal.moldId = transfer.moldId;
    refusal.moldInstanceId = transfer.copy;
    refusal.reasonCode = L"copy_arrives_late";
    refusal.message = gRefusalSentence(
        L"No free copy of {mold} on {date}, cycle {cycle}: {copy} from {machine} arm {arm} does not arrive before this "
        L"cycle's mounting.",
        refusal, transfer.copy, transfer.holderMachineId, transfer.holderCarrierId);
    return refusal;
}

TzPositionKey gRefusalPosition(const TzCopyRefusal& refusal) {
    return {refusal.date, refusal.machineId, refusal.armId, refusal.cycleIndex};
}

// The copies of each refusal that a followed stored candidate used at the refusal's position.
using TzFollowMap = std::map<std::wstring, std::int32_t>;

TzFollowMap gFollowMap(const TzFactoryScheduleCand& stored, const TzProblem& problem) {
    TzFollowMap follow;
    for (const TzCopyRefusal& refusal : gCopyRefusals(stored, problem))
        follow[gCopyRefusalKey(refusal)] =
            gMoldQtyInMachineDayArmCycle(stored.machineDays, gRefusalPosition(refusal), refusal.moldId);
    return follow;
}

std::vector<TzCopyRefusal> gFollowedRefusals(const TzFactoryScheduleCand& candidate, const TzProblem& problem,
                                             const TzFollowMap& follow) {
    std::vector<TzCopyRefusal> refusals = gCopyRefusals(candidate, problem);
    if (follow.empty()) return refusals;
    std::erase_if(refusals, [&](const TzCopyRefusal& refusal) {
        const auto stored = follow.find(gCopyRefusalKey(refusal));
        return stored != follow.end() &&
               gMoldQtyInMachineDayArmCycle(candidate.machineDays, gRefusalPosition(refusal), refusal.moldId) <=
                   stored->second;
    });
    return refusals;
}

// The last cycle before `cycleIndex` in which the arm carries a load on the first machine day
// of the date and machine; 0 when none.
std::int32_t gLastLoadBefore(const TzFactoryScheduleCand& candidate, const std::wstring& date,
                             const std::wstring& machineId, const std::wstring& armId, std::int32_t cycleIndex) {
    const auto day = std::find_if(candidate.machineDays.begin(), candidate.machineDays.end(),
                                  [&](const TzMachineDay& d) { return d.date == date && d.machineId == machineId; });
    if (day == candidate.machineDays.end()) return 0;
    std::int32_t last = 0;
    for (const TzCycleSlot& slot : day->cycleSlots) {
        if (slot.cycleIndex >= cycleIndex || slot.cycleIndex <= last) continue;
        if (std::any_of(slot.armLoads.begin(), slot.armLoads.end(),
                        [&](const TzArmLoad& load) { return load.armId == armId; }))
            last = slot.cycleIndex;
    }
    return last;
}

bool qDispatchRecordsRemoval(const TzFactoryScheduleCand& candidate, const std::wstring& key) {
    for (const TzProductionLogLine& line : candidate.dispatchLines)
        for (const TzDispatchMoldRemoval& removal : line.moldRemovals)
            if (gCrewReleaseKey(removal) == key) return true;
    return false;
}

// One pass over the refusals of the earliest date; true when it planned a release.
bool qPlanReleasePass(TzFactoryScheduleCand& candidate, const std::vector<TzCopyRefusal>& refusals,
                      std::vector<TzCrewRelease>& planned) {
    const std::wstring date =
        std::min_element(refusals.begin(), refusals.end(), [](const TzCopyRefusal& a, const TzCopyRefusal& b) {
            return a.date < b.date;
        })->date;
    std::set<std::wstring> seen;
    bool qPlanned = false;
    for (const TzCopyRefusal& refusal : refusals) {
        if (refusal.date != date || !refusal.holder) continue;
        const TzCopyHolding& holder = *refusal.holder;
        const TzCrewRelease release{
            date, holder.machineId, holder.carrierId, holder.copy.instanceId,
            gLastLoadBefore(candidate, date, holder.machineId, holder.carrierId, refusal.cycleIndex)};
        if (gLogLineAtPosition(candidate.dispatchLines, date, release.machineId, release.carrierId,
                               std::max(release.afterCycle, 1)) != nullptr)
            continue;
        const std::wstring key = gCrewReleaseKey(release);
        if (qDispatchRecordsRemoval(candidate, key)) continue;
        if (std::any_of(planned.begin(), planned.end(),
                        [&](const TzCrewRelease& p) { return qSameCrewRelease(p, release); }))
            continue;
        if (!seen.insert(key).second) continue;
        planned.push_back(release);
        std::erase_if(candidate.crewReleases, [&](const TzCrewRelease& r) { return gCrewReleaseKey(r) == key; });
        candidate.crewReleases.push_back(release);
        qPlanned = true;
    }
    return qPlanned;
}

// What telling a wait from a held copy reads of a candidate, made once for all its refusals:
// the first machine day of each date and machine, for each carrier and copy the earliest
// position, date then cycle, at which a load of the carrier names the copy, and for each copy
// the latest at which any load names it.
struct TzCopyRuns {
    std::map<std::pair<std::wstring, std::wstring>, const TzMachineDay*> firstDays;
    std::map<std::tuple<std::wstring, std::wstring, std::wstring>, std::pair<std::wstring, std::int32_t>> firstRuns;
    std::map<std::wstring, std::pair<std::wstring, std::int32_t>> lastNamings;
};

TzCopyRuns gCopyRuns(const TzFactoryScheduleCand& candidate) {
    TzCopyRuns runs;
    for (const TzMachineDay& day : candidate.machineDays) {
        runs.firstDays.emplace(std::pair{day.date, day.machineId}, &day);
        for (const TzCycleSlot& slot : day.cycleSlots)
            for (const TzArmLoad& load : slot.armLoads)
                for (const TzMoldQty& mold : load.moldQtys)
                    for (const std::wstring& copy : mold.moldInstanceIds) {
                        const std::pair at{day.date, slot.cycleIndex};
                        const auto [run, qNew] = runs.firstRuns.try_emplace({day.machineId, load.armId, copy}, at);
                        if (!qNew) run->second = std::min(run->second, at);
                        const auto [last, qFirst] = runs.lastNamings.try_emplace(copy, at);
                        if (!qFirst) last->second = std::max(last->second, at);
                    }
    }
    return runs;
}

// The holding carrier's arm load in the refused cycle, on the first machine day of the date and
// machine; none when the carrier is idle then.
const TzArmLoad* gHolderLoadInCycle(const TzCopyRuns& runs, const TzCopyHolding& holder, const TzCopyRefusal& refusal) {
    const auto day = runs.firstDays.find({refusal.date, holder.machineId});
    if (day == runs.firstDays.end()) return nullptr;
    for (const TzCycleSlot& slot : day->second->cycleSlots) {
        if (slot.cycleIndex != refusal.cycleIndex) continue;
        for (const TzArmLoad& load : slot.armLoads)
            if (load.armId == holder.carrierId) return &load;
    }
    return nullptr;
}

// Whether the load keeps the mounted copy: it names it, or asks for any copy of its mold, which
// a copy already mounted serves first.
bool qLoadKeepsCopy(const TzArmLoad& load, const TzMoldCopy& copy) {
    return std::any_of(load.moldQtys.begin(), load.moldQtys.end(), [&](const TzMoldQty& mold) {
        return mold.moldId == copy.moldId &&
               (mold.moldInstanceIds.empty() || mold.qAnyCopy ||
                std::find(mold.moldInstanceIds.begin(), mold.moldInstanceIds.end(), copy.instanceId) !=
                    mold.moldInstanceIds.end());
    });
}

// Whether the allocation found a load's named copy held elsewhere or in transfer. A load that
// asks for any copy of its mold names none: its shortfall is a wait the plan may mend. A stop
// that makes the position impossible or a transfer that arrives late is no copy held or in
// transfer, and is left to what the stops and the timeline tell.
bool qNamedCopyHeldOrInTransfer(const TzCopyRefusal& refusal) {
    return !refusal.moldInstanceId.empty() &&
           (refusal.reasonCode == L"mold_copy_held" || refusal.reasonCode == L"mold_copy_in_transfer");
}

// How a load whose named copy is held elsewhere merely waits for a copy it is entitled to, if at
// all. A copy that the carrier holding it gives up in the refused cycle itself, with no transfer
// lag to wait out, is handed over in that cycle: only the order in which the cycle's shots are
// allocated keeps it from the load, and the timeline waits for the holder's service to hand it
// over. A copy that sits on its carrier without the candidate ever running it there before is
// brought over by the floor, as the timeline's transfer tells. A copy the candidate ran on
// another carrier and that no release freed is held there still, and one that left a carrier
// within the lag is in transfer: no wait.
enum class TzCopyWait { None, HandedOver, BroughtOver };

TzCopyWait gEntitledCopyWait(const TzCopyRefusal& refusal, const TzProblem& problem, const TzCopyRuns& runs) {
    if (refusal.reasonCode != L"mold_copy_held" || !refusal.holder) return TzCopyWait::None;
    const TzCopyHolding& holder = *refusal.holder;
    if (holder.kind != kMountedOnCarrier) return TzCopyWait::None;
    if (holder.machineId == refusal.machineId && holder.carrierId == refusal.armId) return TzCopyWait::None;
    if (const TzArmLoad* load = gHolderLoadInCycle(runs, holder, refusal))
        return problem.moldTransferLagSlots < 1 && !qLoadKeepsCopy(*load, holder.copy) ? TzCopyWait::HandedOver
                                                                                       : TzCopyWait::None;
    const auto run = runs.firstRuns.find({holder.machineId, holder.carrierId, holder.copy.instanceId});
    return run == runs.firstRuns.end() || run->second >= std::pair{refusal.date, refusal.cycleIndex}
               ? TzCopyWait::BroughtOver
               : TzCopyWait::None;
}

// The loads of one position that wait for copies handed over in their cycle: the positions of
// the holders' loads of that cycle, and the copies waited for.
struct TzHandOver {
    std::vector<TzPositionKey> holders;
    std::vector<std::wstring> copies;
};

using TzHandOvers = std::map<TzPositionKey, TzHandOver>;

enum class TzHandOverState { OnPath, Served, Circular };

// Whether the handing over to the position hangs, directly or through further hand-overs, on a
// circle of loads each waiting for the next to give its copy up in the same cycle. No order of
// the cycle's shots lets any load of the circle go first, so none of them runs, and nor does a
// load waiting for a holder of the circle. The walk is no deeper than the carriers of one date.
bool qHangsOnACircle(const TzHandOvers& handOvers, const TzPositionKey& at,
                     std::map<TzPositionKey, TzHandOverState>& states) {
    const auto [state, qNew] = states.try_emplace(at, TzHandOverState::OnPath);
    if (!qNew) return state->second != TzHandOverState::Served;
    bool qCircular = false;
    for (const TzPositionKey& holder : handOvers.at(at).holders) {
        if (handOvers.contains(holder) && qHangsOnACircle(handOvers, holder, states)) {
            qCircular = true;
            break;
        }
    }
    state->second = qCircular ? TzHandOverState::Circular : TzHandOverState::Served;
    return qCircular;
}

// Whether a load after the cycle of a position that hangs on a circle names a copy waited for
// there or at the circle's positions it hangs on. The circle leaves every one of its copies where
// it was, so such a load is planned on a move that never happens: it finds the copy where the
// plan no longer has it, or misses it where the plan put it. A circle that nothing later builds
// on leaves the plan as it was up to the circle; the timeline of a machine with a station
// topology tells the circle.
bool qCircleCopyNamedLater(const TzHandOvers& handOvers, const TzPositionKey& from,
                           std::map<TzPositionKey, TzHandOverState>& states, const TzCopyRuns& runs) {
    const std::pair cycle{from.date, from.cycleIndex};
    std::set<TzPositionKey> seen{from};
    std::vector<TzPositionKey> open{from};
    while (!open.empty()) {
        const TzHandOver& handOver = handOvers.at(open.back());
        open.pop_back();
        for (const std::wstring& copy : handOver.copies) {
            const auto last = runs.lastNamings.find(copy);
            if (last != runs.lastNamings.end() && last->second > cycle) return true;
        }
        for (const TzPositionKey& holder : handOver.holders)
            if (handOvers.contains(holder) && qHangsOnACircle(handOvers, holder, states) && seen.insert(holder).second)
                open.push_back(holder);
    }
    return false;
}

// How many loads name each copy in each cycle of each date.
using TzCopyNamings = std::map<std::tuple<std::wstring, std::int32_t, std::wstring>, std::int32_t>;

TzCopyNamings gCopyNamings(const TzFactoryScheduleCand& candidate) {
    TzCopyNamings namings;
    for (const TzMachineDay& day : candidate.machineDays)
        for (const TzCycleSlot& slot : day.cycleSlots)
            for (const TzArmLoad& load : slot.armLoads)
                for (const TzMoldQty& mold : load.moldQtys)
                    for (const std::wstring& copy : mold.moldInstanceIds) ++namings[{day.date, slot.cycleIndex, copy}];
    return namings;
}

// The refused load names the copy it asked for itself, so a second naming is another load's:
// the copy would be in two places at once.
bool qNamedTwiceInItsCycle(const TzCopyNamings& namings, const TzCopyRefusal& refusal) {
    const auto named = namings.find({refusal.date, refusal.cycleIndex, refusal.moldInstanceId});
    return named != namings.end() && named->second >= 2;
}

}  // namespace

std::wstring gCopyRefusalKey(const TzCopyRefusal& refusal) {
    std::wstring key = refusal.date + L"|" + refusal.machineId + L"|" + refusal.armId + L"|";
    oAppendDecimal(key, refusal.cycleIndex);
    return key + L"|" + refusal.moldId + L"|" + refusal.moldInstanceId;
}

std::vector<TzCopyRefusal> gCopyRefusals(const TzFactoryScheduleCand& candidate, const TzProblem& problem) {
    std::vector<TzCopyRefusal> refusals;
    for (const TzMachineTimeline& timeline : candidate.timelines) {
        for (const auto& [key, day] : timeline.carrierAllocations) {
            for (const TzAllocatedShot& shot : day.shots) {
                for (const TzMoldQty& unallocated : shot.unallocatedMolds) {
                    TzCopyRefusal refusal;
                    refusal.date = shot.date;
                    refusal.machineId = shot.machineId;
                    refusal.armId = shot.carrierId;
                    refusal.cycleIndex = shot.sourceCycle ? shot.sourceCycle->cycleIndex : 0;
                    refusal.moldId = unallocated.moldId;
                    if (!unallocated.moldInstanceIds.empty()) refusal.moldInstanceId = unallocated.moldInstanceIds.front();
                    oExplainGap(refusal, shot, candidate, problem);
                    refusals.push_back(std::move(refusal));
                }
            }
        }
        if (timeline.stopTransfer && timeline.stopTransfer->holderKind != kMountedOnCarrier)
            refusals.push_back(gLateCopyRefusal(timeline, *timeline.stopTransfer));
    }
    return refusals;
}

std::vector<TzCopyRefusal> gCopiesNamedTwiceInACycle(const TzFactoryScheduleCand& candidate, const TzProblem& problem) {
    std::vector<TzCopyRefusal> refusals = gCopyRefusals(candidate, problem);
    std::erase_if(refusals, [](const TzCopyRefusal& refusal) { return refusal.moldInstanceId.empty(); });
    if (refusals.empty()) return refusals;
    const TzCopyNamings namings = gCopyNamings(candidate);
    std::erase_if(refusals, [&](const TzCopyRefusal& refusal) { return !qNamedTwiceInItsCycle(namings, refusal); });
    return refusals;
}

const TzCopyRefusal& gEarliestCopyRefusal(const std::vector<TzCopyRefusal>& refusals) {
    const TzCopyRefusal* earliest = &refusals.front();
    for (const TzCopyRefusal& refusal : refusals) {
        if (refusal.date < earliest->date ||
            (refusal.date == earliest->date && refusal.cycleIndex < earliest->cycleIndex))
            earliest = &refusal;
    }
    return *earliest;
}

std::optional<TzCopyRefusal> gCopyNotFreeAsPlanned(const TzFactoryScheduleCand& candidate, const TzProblem& problem,
                                                   TzIdleArmCopies idle) {
    std::vector<TzCopyRefusal> refusals = gCopyRefusals(candidate, problem);
    std::erase_if(refusals, [](const TzCopyRefusal& refusal) { return refusal.moldInstanceId.empty(); });
    if (refusals.empty()) return std::nullopt;
    // A copy that another load names in that very cycle would be in two places at once, whatever
    // the refusal says; any other refusal counts for a copy held or in transfer that the load is
    // not merely waiting for.
    const TzCopyNamings namings = gCopyNamings(candidate);
    const TzCopyRuns runs = gCopyRuns(candidate);
    std::vector<TzCopyWait> waits(refusals.size(), TzCopyWait::None);
    std::vector<bool> qLeftToTheTimeline(refusals.size(), false);
    TzHandOvers handOvers;
    for (std::size_t i = 0; i < refusals.size(); ++i) {
        const TzCopyRefusal& refusal = refusals[i];
        if (qNamedTwiceInItsCycle(namings, refusal)) continue;
        if (!qNamedCopyHeldOrInTransfer(refusal)) {
            qLeftToTheTimeline[i] = true;
            continue;
        }
        waits[i] = gEntitledCopyWait(refusal, problem, runs);
        if (waits[i] != TzCopyWait::HandedOver) continue;
        TzHandOver& handOver = handOvers[gRefusalPosition(refusal)];
        handOver.holders.push_back(
            {refusal.date, refusal.holder->machineId, refusal.holder->carrierId, refusal.cycleIndex});
        handOver.copies.push_back(refusal.moldInstanceId);
    }
    // A wait may not wait, directly or around a circle, on another wait where a later load builds
    // on the circle: such a load is refused as the allocation finds it.
    std::map<TzPositionKey, TzHandOverState> states;
    std::vector<TzCopyRefusal> counted;
    for (std::size_t i = 0; i < refusals.size(); ++i) {
        if (qLeftToTheTimeline[i] || waits[i] == TzCopyWait::BroughtOver) continue;
        if (waits[i] == TzCopyWait::HandedOver) {
            const TzPositionKey at = gRefusalPosition(refusals[i]);
            if (!qHangsOnACircle(handOvers, at, states) || !qCircleCopyNamedLater(handOvers, at, states, runs))
                continue;
        }
        counted.push_back(std::move(refusals[i]));
    }
    refusals = std::move(counted);
    if (refusals.empty()) return std::nullopt;
    const TzCopyRefusal& earliest = gEarliestCopyRefusal(refusals);
    // A copy in transfer has no holder to release it from, so the giving would leave it as it is;
    // nor does a release free a copy from a carrier that runs it in that very cycle. As a plan
    // opened as stored runs, only its own releases, which the walk has carried out, take a copy
    // off the carrier that holds it, idle or past its last load: the copy stays held there. The
    // release a take-off would plan after the holder's last load is not assumed, nor the transfer
    // lag or the late arrival it would leave.
    if (!earliest.holder || idle == TzIdleArmCopies::KeptMounted || qNamedTwiceInItsCycle(namings, earliest))
        return earliest;
    TzFactoryScheduleCand given = candidate;
    std::vector<TzCrewRelease> planned;
    const std::wstring key = gCopyRefusalKey(earliest);
    for (TzCopyRefusal& left : gGiveCopies(given, problem, nullptr, planned))
        if (gCopyRefusalKey(left) == key) return std::move(left);
    return earliest;
}

std::vector<TzCopyRefusal> gGiveCopies(TzFactoryScheduleCand& candidate, const TzProblem& problem,
                                       const TzFactoryScheduleCand* storedCandidate,
                                       std::vector<TzCrewRelease>& crewReleases) {
    const TzFollowMap follow = storedCandidate != nullptr ? gFollowMap(*storedCandidate, problem) : TzFollowMap{};
    std::vector<TzCopyRefusal> refusals = gFollowedRefusals(candidate, problem, follow);
    std::vector<TzCrewRelease> planned;
    while (!refusals.empty() && qPlanReleasePass(candidate, refusals, planned)) {
        oRefreshScheduleViews(candidate, problem);
        refusals = gFollowedRefusals(candidate, problem, follow);
    }
    for (const TzCrewRelease& release : planned)
        if (std::any_of(candidate.crewReleases.begin(), candidate.crewReleases.end(),
                        [&](const TzCrewRelease& kept) { return qSameCrewRelease(kept, release); }))
            crewReleases.push_back(release);
    return refusals;
}

std::wstring gStopImpossibleSentence(const TzStopRef& stop, const std::wstring& date, const std::wstring& machineId,
                                     const std::wstring& armId, std::int32_t cycleIndex) {
    return gEditSentence(L"Stop {line} makes {machine} / {arm} cycle {cycle} on {date} impossible.",
                         {{L"{line}", stop.lineId},
                          {L"{machine}", machineId},
                          {L"{arm}", armId},
                          {L"{cycle}", gDecimalText(cycleIndex)},
                          {L"{date}", date}});
}
