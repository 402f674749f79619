/*
 * Builds the timeline of one machine on one date by walking a ring of carriers that dwell together
 * and then all move one station on. Set-up turns the copy allocation, openings and plan into
 * carrier states and lanes, or ends early with findings and provisional ending states. The walk
 * asks each carrier what the dwell must hold, settles one common length, lets each carrier run it,
 * and repeats until no work is left or something unresolved stops it. Closing fills in what only
 * the finished walk can tell. The entry function can return a kept projection when all it had read
 * still compares equal.
 */
#include "scheduler/timing/timeline_projection.h"

#include <algorithm>
#include <charconv>
#include <ranges>
#include <set>
#include <stdexcept>
#include <string_view>

#include "scheduler/plans/log_facts.h"
#include "scheduler/problem/cycle_recipes.h"
#include "scheduler/problem/lookups.h"
#include "scheduler/problem/validate_problem.h"
#include "scheduler/problem/validate_topologies.h"
#include "scheduler/timing/exposure_findings.h"
#include "scheduler/timing/lane_intervals.h"
#include "scheduler/timing/phase_orders.h"
#include "scheduler/timing/phase_requirements.h"
#include "scheduler/timing/projection_memo.h"
#include "scheduler/timing/ring_checks.h"
#include "scheduler/timing/service_work.h"
#include "scheduler/timing/transfer_texts.h"

namespace {

// gShotId returns a reference, so its answer for "no shot" must be an object that outlives the
// call.
const std::wstring kNoShot;

using TzCarrierDayIter = std::map<TzCarrierDayKey, TzCarrierDayAllocation>::const_iterator;

// The allocation's carrier days of the configuration's machine and date, which lie together in
// key order: [first, second).
std::pair<TzCarrierDayIter, TzCarrierDayIter> gMachineCarrierDays(const TzCopyAllocation& allocation,
                                                                  const TzMachineDayConfig& config) {
    // The empty carrier id sorts before every other one, so the search lands on the first carrier
    // of this date and machine, or on the place where it would stand.
    const TzCarrierDayIter first = allocation.carrierDays.lower_bound({config.date, config.machineId, {}});
    TzCarrierDayIter last = first;
    // The end is tested before the key is read. A machine without carrier days gives first ==
    // last, an empty range that callers can loop over.
    while (last != allocation.carrierDays.end() && last->first.date == config.date &&
           last->first.machineId == config.machineId)
        ++last;
    return {first, last};
}

// A carrier's visit to the service stations between two cycles. With two service stations it
// opens at the unload station and stays open across the move to the load station.
struct TzServiceVisit {
    // Set by oOpenVisit and cleared by oCloseVisit. While it is set, a carrier arriving at the
    // load station goes on with the same items instead of opening a second visit.
    bool qOpen = false;
    // Index into the projected shots of the shot the carrier brought in, or -1. It is kept apart
    // from the carrier's activeShot, which changes while the visit's items run.
    int unloadedShot = -1;
    const TzAllocatedShot* planned = nullptr;  // the allocated shot prepared, in the allocation
    TzAllocatedShot terminal;                  // the shot prepared when none is planned

    // The shot the visit prepares; its shotId is the visit id.
    const TzAllocatedShot& gPrepared() const { return planned != nullptr ? *planned : terminal; }
    int nextShot = -1;         // -1 for a terminal visit
    TzServiceWork work;  // its items stay until the next visit opens, for the basis of the slack
    std::size_t nextItem = 0;  // the items before it were served
    // Transfers found to arrive in time. They enter the timeline when the first item after
    // demolding runs, and are dropped again if a later holding of the same visit blocks.
    std::vector<TzCopyTransfer> admitted;
    // The first transfer that cannot be met. Once it is set, the visit holds only demolding items,
    // and its known prefix ends in a stop.
    std::optional<TzCopyTransfer> blocking;
    // Meaningful only together with blocking; oStopAtServiceEvent uses a general code otherwise.
    std::wstring stopCode;
    // Several items of a visit pass the place where the admitted transfers are written; this keeps
    // them from being written once per item.
    bool qTransfersRecorded = false;
    bool qDiagnosticsCopied = false;  // into the timeline
};

// The changing state of one carrier during the walk. Shots are held as indexes into the timeline's
// projected shots, with -1 for none, so they stay valid when that vector grows.
struct TzCarrierState {
    std::wstring carrierId;
    std::wstring stationId;
    // Starts as the opening set, loses the crew's releases before the walk, and then follows each
    // mounting and unmounting item as it runs.
    std::vector<TzMoldCopy> mountedCopies;
    bool mountedKnown = false;
    int activeShot = -1;
    // Holds only shots with a source cycle. A shot carried in from before has no cycle here and
    // starts out as activeShot.
    std::map<std::int32_t, int> shotByCycle;
    // The next cycle to prepare, counted from 1, or 0 for a carrier without planned cycles. With a
    // last planned cycle of 3 it runs 1, 2, 3 and rests at 4.
    std::int32_t slotCursor = 0;
    std::int32_t lastPlannedCycle = 0;
    TzServiceVisit visit;
    int emptyPassSpan = -1;  // index of the open empty-pass span in the lane
};

// The known prefix of a visit in one dwell.
struct TzServicePrefix {
    std::int64_t minutes = 0;
    std::size_t itemCount = 0;  // items from the visit's next one that the dwell may run
    std::wstring eventRef;      // empty when no unresolved event was met
};

// What one carrier does in the dwell being built.
struct TzWorkingPosition {
    TzDwellPosition position;
    // Stays None at a service station, at a station without a thermal step and for a carrier
    // without an active shot.
    TzCyclePhase phase = TzCyclePhase::None;
    TzTimingBasis basis = TzTimingBasis::None;
    bool qService = false;
    TzServicePrefix prefix;
    // Index of the station's step within the route of the phase; it selects the step's share of
    // the phase target and tells whether the phase ends here.
    int thermalStep = -1;
};

// True only when the prefix stands at the very start of the text; an empty prefix matches any
// text.
bool qContainsPrefix(const std::wstring& text, const std::wstring& prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// An allocation finding about a crew release on the machine whose references begin with ownPrefix.
// Every projection of a date passes over all of the date's allocation findings, about one per
// carrier, so the code is told apart by its length before its text is compared.
bool qOwnReleaseFinding(const TzTimingDiagnostic& diagnostic, const std::wstring& ownPrefix) {
    static constexpr std::wstring_view kReleaseUnverified = L"CREW_RELEASE_UNVERIFIED";
    return std::wstring_view(diagnostic.code) == kReleaseUnverified && qContainsPrefix(diagnostic.reference, ownPrefix);
}

// Writes into key the load's distinct mold ids in order, each preceded by its length so that two
// different sets never share a key.
void oWriteMoldSetKey(const std::vector<TzMoldQty>& load, std::wstring& key) {
    // Sorting pointers avoids copying the ids. They point into load and are used only within this
    // call.
    std::vector<const std::wstring*> ids;
    ids.reserve(load.size());
    std::size_t size = 0;
    for (const TzMoldQty& entry : load) {
        ids.push_back(&entry.moldId);
        // One more character for each id, for the length written in front of it.
        size += entry.moldId.size() + 1;
    }
    std::sort(ids.begin(), ids.end(), [](const std::wstring* a, const std::wstring* b) { return *a < *b; });
    // std::unique drops only neighbours that are equal, so the sort above has to come first.
    // Quantities play no part: a mold listed twice counts once.
    ids.erase(std::unique(ids.begin(), ids.end(), [](const std::wstring* a, const std::wstring* b) { return *a == *b; }),
              ids.end());
    key.clear();
    key.reserve(size);
    // The ids "AB" and "C" give 2 AB 1 C, while "A" and "BC" give 1 A 2 BC, with the numbers as
    // single characters. Without the lengths both would read ABC and share requirements.
    for (const std::wstring* id : ids) key.append(1, static_cast<wchar_t>(id->size())).append(*id);
}

// A load's requirements, resolved once per distinct set of molds within one projection (or
// within the projections that share a memo).
struct TzResolvedLoad {
    const TzLoadPhaseRequirements* requirements = nullptr;  // in the memo or the projector's own store
    // The bound findings of its sources name the mold and the phase, not the shot: written for
    // the first shot of these molds, every later one would only repeat them.
    bool qBoundsChecked = false;
};

// Removes each copy equal to the given one; a copy that is not in the list leaves it as it was.
void oEraseCopy(std::vector<TzMoldCopy>& copies, const TzMoldCopy& copy) {
    copies.erase(std::remove(copies.begin(), copies.end(), copy), copies.end());
}

// Projects one machine day and is used once, since gProject moves the timeline out. carriers_, the
// timeline's lanes and laneIdHeads_ run in parallel: index i means the same carrier in all three,
// and the walk depends on it.
class TzTimelineProjector {
public:
    // Only the origin and the carrier-day choice are copied. The other arguments are held by
    // reference or pointer and have to outlive the projector.
    TzTimelineProjector(const TzProblem& problem, const TzFactoryScheduleCand& candidate,
                        const TzMachineDayConfig& config, const TzMachineDay* machineDay,
                        const TzCopyAllocation& allocation, const TzCarriedOpenings& openings,
                        const TzCalendarInstant& origin, const TzReleaseMinutes& releaseMinutes,
                        const TzMachineStarts& machineStarts, TzTimelineProjectionMemo* memo,
                        const std::vector<const TzTimingDiagnostic*>& ownReleaseFindings,
                        TzCarrierDayTaking carrierDayTaking)
        : problem_(problem),
          candidate_(candidate),
          config_(config),
          machineDay_(machineDay),
          allocation_(allocation),
          openings_(openings),
          origin_(origin),
          releaseMinutes_(releaseMinutes),
          machineStarts_(machineStarts),
          memo_(memo),
          ownReleaseFindings_(ownReleaseFindings),
          carrierDayTaking_(carrierDayTaking),
          carrierDays_(gMachineCarrierDays(allocation, config)) {}

    // Where the release minutes and machine starts looked up are written down, null for nowhere.
    void oRecordReads(TzReleaseReads* releaseReads, TzStartReads* startReads) {
        // To be called before gProject, because the look-ups are written down while the walk runs.
        releaseReads_ = releaseReads;
        startReads_ = startReads;
    }

    TzMachineTimeline gProject() {
        // A day that cannot be walked still yields a timeline: it holds the findings and the
        // provisional ending states.
        if (!qSetUp()) return std::move(timeline_);
        oWalk();
        oClose();
        return std::move(timeline_);
    }

private:
    // ---- set-up ------------------------------------------------------------------------

    bool qSetUp() {
        // Date, machine and origin go in first because the reference is then made from the
        // timeline itself, and the key from the reference.
        timeline_.date = config_.date;
        timeline_.machineId = config_.machineId;
        timeline_.originDate = origin_.date;
        timeline_.originMinuteOfDay = origin_.minuteOfDay;
        reference_ = gTimelineReference(timeline_);
        key_ = L"timeline|" + candidate_.candId + L"|" + reference_;
        topology_ = gMachineTopology(problem_, config_.machineId);

        // The findings are taken over as they stand and leave the timeline's status alone.
        for (const TzTimingDiagnostic* diagnostic : ownReleaseFindings_) timeline_.diagnostics.push_back(*diagnostic);
        // The allocation lists the opening releases of other machines too. Only this machine's
        // become events here; oApplyCrewReleases later takes those copies off the carriers.
        for (const TzOpeningRelease& release : allocation_.openingReleases) {
            if (release.release.date == config_.date && release.release.machineId == config_.machineId)
                timeline_.crewReleases.push_back(gCrewReleaseEvent(release));
        }
        bool qPlannedWork = false;
        // The same three conditions lead to the early returns further down. They are worked out
        // ahead because the loop below must already know whether copying the carrier days is
        // worthwhile.
        const bool qWalks = topology_ != nullptr && config_.qAvailable &&
                            topology_->dispatchMode == TzDispatchMode::SynchronizedIndex;
        // The copy is made only when the caller asks for it. A day that is not walked also needs
        // either no memo or a memo that wants such days.
        const bool qKeepCarrierDays = carrierDayTaking_ == TzCarrierDayTaking::Copied &&
                                      (qWalks || memo_ == nullptr || memo_->qUnwalkedCarrierDays);
        for (const auto& [dayKey, day] : gCarrierDays()) {
            // The days come in key order, so each belongs at the end of the map and the hint
            // spares a search.
            if (qKeepCarrierDays)
                timeline_.carrierAllocations.emplace_hint(timeline_.carrierAllocations.end(), dayKey, day);
            qPlannedWork = qPlannedWork || !day.shots.empty();
            // These states stand when set-up ends early; after a walk, oClose clears them and
            // writes the real ones.
            timeline_.endingCarrierStates.push_back(gProvisionalEndingState(dayKey.carrierId, day));
        }

        // A closed day is reported as closed even when the topology is absent too, so the absent
        // topology is named only for a day that is open.
        if (topology_ == nullptr) {
            if (!config_.qAvailable)
                oAddTimelineDiagnostic(timeline_, TzTimelineStatus::NotSupported, L"TIMELINE_DAY_CLOSED", reference_,
                                       L"The configured day is closed.");
            else
                oAddTimelineDiagnostic(timeline_, TzTimelineStatus::NotSupported, L"TIMELINE_NO_TOPOLOGY", reference_,
                                       L"Installed station topology is absent.");
            return false;
        }
        // Set before the remaining tests, so that closed days and days with another dispatch mode
        // carry it as well.
        timeline_.dispatchMode = topology_->dispatchMode;
        if (!config_.qAvailable) {
            oAddTimelineDiagnostic(timeline_, TzTimelineStatus::NotSupported, L"TIMELINE_DAY_CLOSED", reference_,
                                   L"The configured day is closed.");
            return false;
        }
        if (topology_->dispatchMode != TzDispatchMode::SynchronizedIndex) {
            oAddTimelineDiagnostic(timeline_, TzTimelineStatus::NotSupported, L"TIMELINE_DISPATCH_UNSUPPORTED",
                                   reference_, L"This dispatch mode is outside synchronized projection.");
            return false;
        }
        // The ring comes before the check of the openings, which goes through the ring's carriers.
        ring_ = gSynchronizedRing(timeline_, *topology_, qPlannedWork);
        timeline_.ringStationIds = ring_.ringStationIds;
        oCheckOpenings();
        // Any status but Complete ends the set-up, because the walk needs a station and a known
        // active state for each carrier. The findings are sorted here since oClose will not run.
        if (timeline_.status != TzTimelineStatus::Complete) {
            oSortUniqueTimingDiagnostics(timeline_.diagnostics);
            return false;
        }
        // A machine day with 5 slots overrides a configuration with 8. Without a machine day, or
        // with a count below 1, the configuration's 8 holds.
        cycleCount_ = machineDay_ != nullptr && machineDay_->cycleSlotCount >= 1 ? machineDay_->cycleSlotCount
                                                                                  : config_.cycleSlotCount;
        std::size_t shotCount = 0;
        for (const auto& [dayKey, day] : gCarrierDays()) shotCount += day.shots.size();
        timeline_.projectedShots.reserve(shotCount);
        // The order matters: oReserve reads the carriers' last planned cycles, oBuildServiceCopies
        // reuses the requirements resolved while adding carriers, and oApplyCrewReleases takes
        // copies off carriers that must already exist.
        for (const std::wstring& carrierId : ring_.carrierIds) oAddCarrier(carrierId);
        oReserve();
        oBuildServiceCopies();
        oApplyCrewReleases();
        return true;
    }

    // The machine's carrier days are read where the allocation keeps them: the timeline's copy,
    // when it takes one, holds the very same.
    std::ranges::subrange<TzCarrierDayIter> gCarrierDays() const { return {carrierDays_.first, carrierDays_.second}; }

    // Searches only the machine's own range. A ring carrier without a carrier day is a broken
    // input and throws, instead of becoming a finding.
    const TzCarrierDayAllocation& gCarrierDay(const std::wstring& carrierId) const {
        const auto found = std::find_if(carrierDays_.first, carrierDays_.second,
                                        [&](const auto& entry) { return entry.first.carrierId == carrierId; });
        if (found == carrierDays_.second) throw std::out_of_range("carrier without its carrier day");
        return found->second;
    }

    // Uses at(), so each carrier of the ring and of the carrier days must have an opening;
    // otherwise it throws.
    const TzCarriedOpening& gOpening(const std::wstring& carrierId) const {
        return openings_.carriers.at({config_.machineId, carrierId});
    }

    // Describes how a carrier ends a day that is not walked, using only the allocation and the
    // opening.
    TzEndingCarrierState gProvisionalEndingState(const std::wstring& carrierId,
                                                 const TzCarrierDayAllocation& day) const {
        const TzCarriedOpening& opening = gOpening(carrierId);
        TzEndingCarrierState state;
        state.carrierId = carrierId;
        state.mountedMoldInstanceIds = gSortedCopyIds(day.mountedAtEnd);
        state.mountedKnown = day.mountedKnown;
        state.activeShotId = opening.activeShotId;
        for (const TzAllocatedShot& shot : day.shots) {
            // One completely allocated shot of this day is enough to make the mounted set known,
            // even if the carrier day itself says it is not.
            if (shot.sourceCycle && shot.status == TzTimelineStatus::Complete) state.mountedKnown = true;
            // A shot without a source cycle was already on the carrier, so its id replaces the one
            // from the opening.
            if (!shot.sourceCycle) state.activeShotId = shot.shotId;
        }
        // On a closed day nothing moves, so station and both flags pass straight through from the
        // opening.
        if (!config_.qAvailable) {
            state.stationId = opening.stationId;
            state.activeShotKnown = opening.activeShotKnown;
            state.continuationAvailable = opening.continuationAvailable;
        } else {
            // On an open day the station stays empty. The active state and the continuation count
            // as known only for a machine without a topology, which has no ring position to lose.
            state.activeShotKnown = state.continuationAvailable = topology_ == nullptr;
        }
        return state;
    }

    void oCheckOpenings() {
        // The second carrier at a station fails to insert and gives the conflict. Empty stations
        // are left out, or two unknown ones would look like the same place; they are reported
        // further down.
        std::set<std::wstring> occupied;
        for (const std::wstring& carrierId : ring_.carrierIds) {
            const TzCarriedOpening& opening = gOpening(carrierId);
            if (!opening.stationId.empty() && !occupied.insert(opening.stationId).second)
                oAddTimelineDiagnostic(timeline_, TzTimelineStatus::Conflict, L"TIMELINE_OPENING_NOT_PERMUTATION",
                                       reference_, L"Two carriers occupy the same station.");
            const auto arm = std::find_if(config_.arms.begin(), config_.arms.end(),
                                          [&](const TzMachineArm& a) { return a.armId == carrierId; });
            // A switched-off arm still rides the ring, so it is accepted when its opening is fully
            // resolved and carries no shot. An arm the configuration does not list counts as
            // available.
            if (arm != config_.arms.end() && !arm->qAvailable) {
                const bool qResolved = opening.mountedKnown && !opening.stationId.empty() && opening.activeShotKnown &&
                                       opening.continuationAvailable;
                if (!qResolved || !opening.activeShotId.empty())
                    oAddTimelineDiagnostic(
                        timeline_, TzTimelineStatus::NotSupported, L"TIMELINE_CARRIER_UNAVAILABLE",
                        reference_ + L"|" + carrierId,
                        opening.activeShotKnown && !opening.activeShotId.empty()
                            ? L"The switched-off carrier has an active opening shot."
                            : L"The switched-off carrier has an unresolved opening station, mounted set or active state.");
            }
            // An unknown mounted set is not asked about here: the walk can begin without it and
            // stops in gKnownPrefix when the carrier reaches a service station.
            if (opening.stationId.empty() || !opening.activeShotKnown || !opening.continuationAvailable)
                oAddTimelineDiagnostic(
                    timeline_, TzTimelineStatus::Incomplete, L"TIMELINE_OPENING_MISSING", reference_ + L"|" + carrierId,
                    L"The carrier needs a station and active-state observation before projection can continue.");
        }
    }

    // Finds the load by cycle and then by arm. A planned shot without them contradicts the plan,
    // so each failure throws. The reference returned points into the machine day.
    const std::vector<TzMoldQty>& gPlannedLoad(const std::wstring& carrierId, std::int32_t cycleIndex) const {
        if (machineDay_ == nullptr) throw std::out_of_range("planned shot without its machine day");
        for (const TzCycleSlot& slot : machineDay_->cycleSlots) {
            if (slot.cycleIndex != cycleIndex) continue;
            for (const TzArmLoad& load : slot.armLoads) {
                if (load.armId == carrierId) return load.moldQtys;
            }
            throw std::out_of_range("planned shot without its arm load");
        }
        throw std::out_of_range("planned shot without its cycle slot");
    }

    // Looks in two places: requirementCache_ belongs to this projection and also remembers whether
    // the bounds were checked, while store_ holds only the requirements and may be shared with
    // other projections through the memo.
    TzResolvedLoad& gResolvedLoad(const std::vector<TzMoldQty>& load) {
        oWriteMoldSetKey(load, moldSetKey_);
        auto found = requirementCache_.find(moldSetKey_);
        if (found == requirementCache_.end()) {
            // The store is chosen at the first load and kept from then on. The memo separates its
            // stores by machine and date, as the requirements depend on both.
            if (store_ == nullptr)
                store_ = memo_ != nullptr ? &memo_->requirements[{config_.machineId, config_.date}] : &ownStore_;
            auto stored = store_->find(moldSetKey_);
            if (stored == store_->end()) {
                TzLoadPhaseRequirements resolved =
                    gResolveLoadPhaseRequirements(problem_, *topology_, config_.machineId, load, config_.date);
                stored = store_->emplace(moldSetKey_, std::move(resolved)).first;
            }
            // The address is kept, which is sound because inserting into a std::map does not move
            // its elements.
            found = requirementCache_.emplace(moldSetKey_, TzResolvedLoad{&stored->second}).first;
        }
        return found->second;
    }

    // The bound finding of a mold's phase names the timeline, the mold and the phase only: every
    // later shot or service item of that mold would write the very same finding again, which the
    // closing's sort would drop, so it is written once.
    void oCheckBoundsOnce(const TzDurationWindow& window, const std::wstring& moldId, TzCyclePhase phase) {
        // With both bounds at zero or above there is nothing to report, so the list is not even
        // searched.
        if (window.minimumMinutes >= 0 && window.maximumMinutes >= 0) return;
        for (const auto& [writtenMold, writtenPhase] : boundsWritten_)
            if (writtenPhase == phase && writtenMold == moldId) return;
        boundsWritten_.emplace_back(moldId, phase);
        oCheckPhaseBounds(timeline_, window, moldId, phase);
    }

    // A station outside the ring gives the ring's size, a position after every real one.
    std::size_t gRingPosition(const std::wstring& stationId) const {
        const auto found = std::find(ring_.ringStationIds.begin(), ring_.ringStationIds.end(), stationId);
        return static_cast<std::size_t>(found - ring_.ringStationIds.begin());
    }

    // Judges from its station what a shot carried in has already been through. With the phase at
    // positions 2 to 3, a shot at 1 still has the whole phase ahead and its history will be
    // complete; at 2 or 3 part of it is unseen; at 4 the phase is over.
    TzPhaseExposure gOpeningExposure(TzCyclePhase phase, const std::wstring& stationId) const {
        TzPhaseExposure exposure;
        exposure.phase = phase;
        const std::size_t s = gRingPosition(stationId);
        // Without a route rule the phase counts as lying after the whole ring, so no position
        // beyond 0 can have passed it.
        std::size_t first = ring_.ringStationIds.size();
        std::size_t last = ring_.ringStationIds.size();
        if (const TzProcessRouteRule* rule = gFirstRouteRule(*topology_, phase); rule != nullptr && !rule->steps.empty()) {
            first = gRingPosition(rule->steps.front().stationId);
            last = gRingPosition(rule->steps.back().stationId);
        }
        exposure.qCompletePhaseHistory = 0 < s && s < first;
        // Position 0 counts as having passed every phase: a shot standing there has been round the
        // ring.
        exposure.qPhaseComplete = s == 0 || s > last;
        return exposure;
    }

    // Appends one carrier state, one lane and one id head together, which keeps their indexes
    // equal, and creates the projected shots of the carrier.
    void oAddCarrier(const std::wstring& carrierId) {
        const TzCarrierDayAllocation& day = gCarrierDay(carrierId);
        const TzCarriedOpening& opening = gOpening(carrierId);
        // The reference holds for the whole method, since no further carrier is added before it
        // returns.
        TzCarrierState& carrier = carriers_.emplace_back();
        carrier.carrierId = carrierId;
        carrier.stationId = opening.stationId;
        carrier.mountedCopies = day.mountedAtOpening;
        carrier.mountedKnown = day.mountedKnown;

        TzTimelineLane lane;
        lane.carrierId = carrierId;
        // A negative count would turn into a huge unsigned number, so it is raised to 0 first.
        lane.cycleSpans.reserve(static_cast<std::size_t>(std::max(cycleCount_, 0)));
        // Cycle n stands at index n - 1, and the later look-ups rely on it. Each span starts as
        // Nominal and is changed below when a shot or an empty pass takes it.
        for (std::int32_t cycle = 1; cycle <= cycleCount_; ++cycle)
            lane.cycleSpans.push_back({config_.date, cycle, TzCycleSpanKind::Nominal, {}, {}, {}, {}});
        for (const TzMoldCopy& copy : day.mountedAtOpening)
            timeline_.openingOwnership.push_back({copy.instanceId, copy.moldId, carrierId});

        for (const TzAllocatedShot& allocated : day.shots) {
            TzProjectedArmShot shot;
            shot.shotId = allocated.shotId;
            shot.hasSourceCycle = allocated.sourceCycle.has_value();
            if (allocated.sourceCycle) {
                shot.date = allocated.sourceCycle->date;
                shot.cycleIndex = allocated.sourceCycle->cycleIndex;
            }
            shot.carrierId = carrierId;
            // A carried shot has no arm load in the plan, so one entry for each mounted copy takes
            // its place. The vector is declared outside the condition because load refers to it
            // until the end of the iteration.
            std::vector<TzMoldQty> copyLoad;
            if (!shot.hasSourceCycle) {
                for (const TzMoldCopy& copy : allocated.mountedAfter) copyLoad.push_back({copy.moldId, 1, {}, false});
            }
            const std::vector<TzMoldQty>& load =
                shot.hasSourceCycle ? gPlannedLoad(carrierId, shot.cycleIndex) : copyLoad;
            // Taken before the shot is appended at the end of the loop, so it is the index the
            // shot will have.
            const int index = static_cast<int>(timeline_.projectedShots.size());
            if (shot.hasSourceCycle) {
                carrier.shotByCycle[shot.cycleIndex] = index;
                // at() makes a shot in a cycle beyond the lane's count throw instead of writing
                // past the spans.
                TzCycleSpan& span = lane.cycleSpans.at(static_cast<std::size_t>(shot.cycleIndex - 1));
                span.kind = TzCycleSpanKind::Shot;
                span.shotId = shot.shotId;
            } else {
                carrier.activeShot = index;
            }
            TzResolvedLoad& resolved = gResolvedLoad(load);
            const TzLoadPhaseRequirements& requirements = *resolved.requirements;
            shot.thermalRequirements = requirements.thermalPhases;
            shot.moldProfiles = requirements.moldProfiles;
            shot.requirementStatus = requirements.status;
            shot.requirementDiagnostics = requirements.diagnostics;
            shot.exposures.reserve(shot.thermalRequirements.size());
            for (const TzThermalPhaseRequirement& requirement : shot.thermalRequirements) {
                // A shot of this day starts every phase with an empty exposure; a carried one is
                // judged by the station it opens at.
                shot.exposures.push_back(shot.hasSourceCycle ? TzPhaseExposure{requirement.phase}
                                                             : gOpeningExposure(requirement.phase, carrier.stationId));
                for (const TzPhaseSource& source : requirement.sources) {
                    // The flag skips a set of molds seen before. oCheckBoundsOnce also catches
                    // sets that overlap: after A with B, the load A with C writes nothing new for
                    // A.
                    if (!resolved.qBoundsChecked) oCheckBoundsOnce(source.window, source.moldId, requirement.phase);
                    // The reference of this finding contains the shot id, so unlike the bounds it
                    // has to be checked for each shot.
                    if (!qPhaseTargetSettled(source.window))
                        oCheckPhaseTarget(timeline_, source.window,
                                          gJoinedReference({reference_, shot.shotId, gCyclePhaseKey(requirement.phase)}));
                }
            }
            resolved.qBoundsChecked = true;
            for (const TzTimingDiagnostic& diagnostic : shot.requirementDiagnostics) {
                // Only a target outside its window rises to the timeline and makes it a conflict;
                // the other requirement findings stay with the shot.
                if (diagnostic.code != L"TIMING_TARGET_OUTSIDE_WINDOW") continue;
                timeline_.diagnostics.push_back(diagnostic);
                timeline_.status = gReduceTimelineStatus(timeline_.status, TzTimelineStatus::Conflict);
            }
            timeline_.projectedShots.push_back(std::move(shot));
        }
        // With shots in cycles 1 and 4, cycles 2 and 3 become empty passes, and anything after 4
        // stays Nominal because the carrier has no reason to go on. A carrier without planned
        // shots keeps cursor 0.
        if (!carrier.shotByCycle.empty()) {
            carrier.slotCursor = 1;
            carrier.lastPlannedCycle = carrier.shotByCycle.rbegin()->first;
            for (std::int32_t cycle = 1; cycle <= carrier.lastPlannedCycle; ++cycle) {
                if (!carrier.shotByCycle.contains(cycle))
                    lane.cycleSpans.at(static_cast<std::size_t>(cycle - 1)).kind = TzCycleSpanKind::EmptyPass;
            }
        }
        timeline_.lanes.push_back(std::move(lane));
        // Built from the lane once it is stored, and used by gNewInterval for the ids of all
        // intervals of this lane.
        laneIdHeads_.push_back(gLaneIntervalIdHead(key_, timeline_.lanes.back()));
    }

    // Every station of a revolution gives each lane a move and a work or slack interval, and
    // every cycle a handful of service items; reserving that avoids moving intervals as lanes grow.
    void oReserve() {
        // With a last planned cycle of 5 on a ring of 6 stations, steps is 7 * 6 = 42, and each
        // lane reserves 42 * 2 + 7 * 8 = 140 intervals. It is an estimate: a longer walk only
        // costs a reallocation.
        std::int32_t cycles = 0;
        for (const TzCarrierState& carrier : carriers_) cycles = std::max(cycles, carrier.lastPlannedCycle);
        const std::size_t steps = static_cast<std::size_t>(cycles + 2) * ring_.ringStationIds.size();
        for (TzTimelineLane& lane : timeline_.lanes)
            lane.intervals.reserve(steps * 2 + static_cast<std::size_t>(cycles + 2) * 8);
        timeline_.dwells.reserve(steps);
        timeline_.moves.reserve(steps);
    }

    // The mold's cycle times on this machine and date. The requirements of every load were
    // resolved from the very same recipes, so a mold of a load reuses its profile.
    TzMoldCycleTimes gMoldCycleTimes(const std::wstring& moldId) const {
        // Runs after the carriers were added, when the cache is filled. The recipe is resolved
        // afresh only for a mold that no load contains, such as one that is mounted at opening but
        // used by no shot.
        for (const auto& [key, resolved] : requirementCache_) {
            for (const TzMoldPhaseProfile& profile : resolved.requirements->moldProfiles) {
                if (profile.moldId == moldId) return profile.cycleTimes;
            }
        }
        return gResolvedMoldCycleRecipe(problem_, moldId, config_.machineId, config_.date).cycleTimes;
    }

    void oAddServiceCopy(const TzMoldCopy& copy, const std::vector<TzCyclePhase>& servicePhases) {
        // The same copy usually turns up at the opening and after several shots. The first entry
        // stands, and the cycle times are not looked up again.
        if (serviceCopies_.contains(copy.instanceId)) return;
        serviceCopies_.emplace(copy.instanceId,
                               TzServiceCopy{copy.instanceId, copy.moldId, gMoldCycleTimes(copy.moldId), servicePhases});
    }

    void oBuildServiceCopies() {
        // Keeps the phases in service order and leaves out those the topology has no route for.
        // The list is the same for all copies of the machine.
        std::vector<TzCyclePhase> servicePhases;
        for (const TzCyclePhase phase : kServiceOrder) {
            if (gFirstRouteRule(*topology_, phase) != nullptr) servicePhases.push_back(phase);
        }
        // Both the opening sets and the sets after each shot go in, because gServiceCopies looks
        // copies up with at() and would throw for one left out.
        for (const auto& [dayKey, day] : gCarrierDays()) {
            for (const TzMoldCopy& copy : day.mountedAtOpening) oAddServiceCopy(copy, servicePhases);
            for (const TzAllocatedShot& shot : day.shots) {
                for (const TzMoldCopy& copy : shot.mountedAfter) oAddServiceCopy(copy, servicePhases);
            }
        }
    }

    void oApplyCrewReleases() {
        for (const TzCrewReleaseEvent& release : timeline_.crewReleases) {
            for (TzCarrierState& carrier : carriers_) {
                if (carrier.carrierId != release.release.carrierId) continue;
                oEraseCopy(carrier.mountedCopies, release.copy);
                // The release is dated at offset 0, the timeline's origin, so the copy leaves the
                // carrier before the first dwell and its visit id is the release's key.
                timeline_.ownershipTransitions.push_back({release.copy.instanceId, release.copy.moldId,
                                                          carrier.carrierId, gCrewReleaseKey(release.release), 1,
                                                          false, 0, carrier.stationId});
            }
        }
    }

    // ---- the dwell-and-move walk --------------------------------------------------------

    static bool qHasWork(const TzCarrierState& carrier) {
        // A carrier is busy while it holds a shot or still has cycles to prepare. With a last
        // planned cycle of 3, the cursor reaches 4 when shot 3 is loaded, and the work ends only
        // when that shot is demolded.
        return carrier.activeShot >= 0 || (carrier.slotCursor >= 1 && carrier.slotCursor <= carrier.lastPlannedCycle);
    }

    bool qAnyWork() const { return std::any_of(carriers_.begin(), carriers_.end(), qHasWork); }

    bool qServiceStation(const std::wstring& stationId) const {
        return stationId == ring_.unloadStationId || stationId == ring_.loadStationId;
    }

    // The timeline key followed by the kind ("|dwell|", "|move|") and the number.
    std::wstring gNumberedId(std::wstring_view kind, std::size_t number) const {
        // The largest 64-bit number has 20 digits, so the buffer suffices and the error code of
        // to_chars need not be looked at.
        char digits[24];
        const char* const first = digits;
        const char* const last = std::to_chars(digits, digits + sizeof digits, number).ptr;
        std::wstring id;
        id.reserve(key_.size() + kind.size() + static_cast<std::size_t>(last - first));
        // Appending the range widens each char to wchar_t, which is exact for digits. Number 12 of
        // kind "|dwell|" ends the id in |dwell|12.
        id.append(key_).append(kind).append(first, last);
        return id;
    }

    // The reference is to be filled in before the same lane gets another interval, which may move
    // the earlier ones.
    TzTimelineInterval& gNewInterval(std::size_t laneIndex, TzTimelineIntervalKind kind) {
        return gAppendedLaneInterval(timeline_.lanes[laneIndex], laneIdHeads_[laneIndex], kind);
    }

    const std::wstring& gShotId(int index) const {
        return index < 0 ? kNoShot : timeline_.projectedShots.at(static_cast<std::size_t>(index)).shotId;
    }

    void oWalk() {
        // The walk counts in offsets from the origin. The absolute minute is needed wherever they
        // meet the clock of other machines or the day window.
        origin0_ = gTimelineAbsoluteMinute(origin_);
        std::int64_t offset = 0;
        while (qAnyWork()) {
            const std::int64_t dwellStart = offset;
            stopping_ = false;
            stopPrefix_ = 0;
            working_.clear();
            // All carriers are asked before any of them runs, because a single one that must stop
            // shortens the dwell for the whole ring.
            for (TzCarrierState& carrier : carriers_) working_.push_back(gStationWork(carrier, dwellStart));

            // Needs of 12, 30 and 0 minutes give a dwell of 30, and the others wait. If one
            // carrier stops after 8 known minutes, the dwell lasts 8 and the 30-minute work is cut
            // to 8.
            std::int64_t length = stopping_ ? stopPrefix_ : 0;
            if (!stopping_) {
                for (const TzWorkingPosition& position : working_)
                    length = std::max(length, position.position.requiredWorkMinutes);
            }
            const std::int64_t dwellEnd = dwellStart + length;
            // Only a dwell of at least one minute is recorded, and only such a dwell is referred to.
            const std::size_t dwellNumber = timeline_.dwells.size() + 1;
            std::wstring dwellId = length >= 1 ? gNumberedId(L"|dwell|", dwellNumber) : std::wstring();
            // A dwell of zero minutes is run as well: its items may still change the mounted
            // copies, the active shot and the cycle cursor.
            for (std::size_t i = 0; i < carriers_.size(); ++i)
                oExecute(i, carriers_[i], working_[i], dwellStart, length, dwellId);
            if (length >= 1) {
                TzTimelineDwell& dwell = timeline_.dwells.emplace_back();
                dwell.dwellId = std::move(dwellId);
                dwell.dwellIndex = static_cast<std::int32_t>(dwellNumber);
                dwell.beginOffset = dwellStart;
                dwell.endOffset = dwellEnd;
                dwell.qComplete = !stopping_;
                dwell.positions.reserve(working_.size());
                // Moved out only after all carriers ran, since oExecute still writes work shots
                // and residence into the positions.
                for (TzWorkingPosition& position : working_) dwell.positions.push_back(std::move(position.position));
            }
            offset = dwellEnd;
            // Work is tested again before moving, so a finished timeline ends with its last
            // service and not with an idle move.
            if (stopping_ || !qAnyWork()) break;
            offset = oMove(dwellEnd);
        }
        endOffset_ = offset;
    }

    // Tells what one carrier asks of the dwell: known service items, the step of a thermal phase,
    // or nothing. It may open a visit and may mark the dwell as stopping, but it runs no item.
    TzWorkingPosition gStationWork(TzCarrierState& carrier, std::int64_t dwellStart) {
        TzWorkingPosition working;
        working.position.carrierId = carrier.carrierId;
        working.position.stationId = carrier.stationId;
        working.position.activeShotIdAtBegin = gShotId(carrier.activeShot);
        working.position.requiredWorkKnown = true;
        if (qServiceStation(carrier.stationId)) {
            working.qService = true;
            if (!carrier.visit.qOpen) oOpenVisit(carrier, dwellStart);
            working.prefix = gKnownPrefix(carrier);
            working.position.requiredWorkKnown = working.prefix.eventRef.empty();
            working.position.requiredWorkMinutes = working.prefix.minutes;
            // The minutes before the event still count as required work, so the dwell can run up
            // to the event before it stops.
            if (!working.prefix.eventRef.empty()) oStopAtServiceEvent(carrier, working.prefix);
            // The findings of a visit do not change while it is open; the copies of its later
            // dwells would only be repeats, which the closing removes anyway.
            if (!carrier.visit.qDiagnosticsCopied) oCopyServiceDiagnostics(carrier.visit.work);
            carrier.visit.qDiagnosticsCopied = true;
            return working;
        }
        const auto step = ring_.thermalStepByStation.find(carrier.stationId);
        // Such a carrier requires zero known minutes. It neither lengthens nor stops the dwell and
        // spends it as slack.
        if (step == ring_.thermalStepByStation.end() || carrier.activeShot < 0) return working;
        const TzProjectedArmShot& shot = timeline_.projectedShots.at(static_cast<std::size_t>(carrier.activeShot));
        working.phase = step->second.phase;
        working.thermalStep = step->second.stepIndex;
        const TzThermalPhaseRequirement* requirement = gRequirement(shot, working.phase);
        working.basis = requirement != nullptr ? requirement->basis : TzTimingBasis::None;
        working.position.requiredWorkKnown = requirement != nullptr && requirement->targetKnown;
        // Only this station's share of the phase target is asked for. A shot without a requirement
        // for the phase is treated like one with an unknown target and stops the dwell.
        if (working.position.requiredWorkKnown) {
            working.position.requiredWorkMinutes =
                gRouteStepMinute(requirement->targetMinutes, gFirstRouteRule(*topology_, working.phase)->steps,
                                 static_cast<std::size_t>(working.thermalStep));
        } else {
            oStopAtUnknownTarget(shot, working.phase);
        }
        return working;
    }

    // Null when the shot has no requirement for the phase.
    static const TzThermalPhaseRequirement* gRequirement(const TzProjectedArmShot& shot, TzCyclePhase phase) {
        for (const TzThermalPhaseRequirement& requirement : shot.thermalRequirements) {
            if (requirement.phase == phase) return &requirement;
        }
        return nullptr;
    }

    void oStopAtServiceEvent(const TzCarrierState& carrier, const TzServicePrefix& prefix) {
        const TzServiceVisit& visit = carrier.visit;
        const std::wstring code = visit.blocking ? visit.stopCode : L"TIMELINE_SERVICE_UNKNOWN";
        // The earliest stop names the timeline's stop, and the first carrier wins a tie. A stop at
        // 10 is replaced by one at 4, and a second one at 4 changes nothing. The diagnostic below
        // is written for each of them.
        if (!(stopping_ && prefix.minutes >= stopPrefix_)) {
            timeline_.stopCode = code;
            timeline_.stopRef = prefix.eventRef;
            timeline_.stopTransfer = visit.blocking;
        }
        if (!stopping_ || prefix.minutes < stopPrefix_) stopPrefix_ = prefix.minutes;
        oAddTimelineDiagnostic(timeline_, TzTimelineStatus::Incomplete, code, prefix.eventRef,
                               visit.blocking ? gCopyTransferMessage(*visit.blocking)
                                              : L"Projection stops at the first unresolved service event.");
        stopping_ = true;
    }

    void oStopAtUnknownTarget(const TzProjectedArmShot& shot, TzCyclePhase phase) {
        const std::wstring reference = reference_ + L"|" + shot.shotId + L"|" + gCyclePhaseName(phase);
        // An unknown target stops at minute 0, so it takes over from any stop at 1 or later, but
        // not from one already at 0.
        if (!(stopping_ && stopPrefix_ < 1)) {
            timeline_.stopCode = L"TIMELINE_TARGET_UNKNOWN";
            timeline_.stopRef = reference;
            // No copy transfer is behind this stop, so one left by a replaced stop has to go.
            timeline_.stopTransfer.reset();
        }
        stopPrefix_ = 0;
        oAddTimelineDiagnostic(timeline_, TzTimelineStatus::Incomplete, L"TIMELINE_TARGET_UNKNOWN", reference,
                               L"The thermal target is unknown at this dwell's opening.");
        stopping_ = true;
    }

    // Decides what a service finding does to the status: a target outside its window is a
    // conflict, an absent route changes nothing, and the rest make the timeline incomplete.
    // Unknown windows are skipped because oCheckBoundsOnce reports them.
    void oCopyServiceDiagnostics(const TzServiceWork& work) {
        for (const TzTimingDiagnostic& diagnostic : work.diagnostics) {
            if (diagnostic.code == L"TIMING_WINDOW_UNKNOWN") continue;
            timeline_.diagnostics.push_back(diagnostic);
            if (diagnostic.code == L"TIMING_TARGET_OUTSIDE_WINDOW")
                timeline_.status = gReduceTimelineStatus(timeline_.status, TzTimelineStatus::Conflict);
            else if (diagnostic.code != L"TIMING_ROUTE_MISSING")
                timeline_.status = gReduceTimelineStatus(timeline_.status, TzTimelineStatus::Incomplete);
        }
    }

    // Plays the settled dwell for one carrier. First comes the service or thermal work, whose
    // minutes add up in worked, and then slack up to the end, so that the lane has no gap.
    void oExecute(std::size_t laneIndex, TzCarrierState& carrier, TzWorkingPosition& working, std::int64_t dwellStart,
                  std::int64_t length, const std::wstring& dwellId) {
        const std::int64_t dwellEnd = dwellStart + length;
        std::int64_t worked = 0;
        TzCyclePhase slackPhase = TzCyclePhase::None;
        TzTimingBasis slackBasis = TzTimingBasis::None;
        if (working.qService) {
            TzServiceVisit& visit = carrier.visit;
            // Recorded only if the dwell reaches the event. With 8 known minutes before it and a
            // dwell cut to 5 by another carrier, this transfer is not yet held.
            if (visit.blocking && working.prefix.minutes <= length) timeline_.heldTransfers.push_back(*visit.blocking);
            std::size_t run = 0;
            // Items run whole or not at all. With items of 5 and 10 minutes in a dwell cut to 12,
            // only the first runs and 7 minutes are left as slack. oRunItem advances both worked
            // and nextItem.
            while (run < working.prefix.itemCount && visit.nextItem < visit.work.items.size() &&
                   worked + visit.work.items[visit.nextItem].minutes <= length) {
                oRunItem(laneIndex, carrier, working.position, dwellStart, worked, length, dwellId);
                ++run;
            }
            // The visit ends only at the load station, with every item served and no stop. This
            // comes before the slack, because closing settles the active shot to which the slack
            // is booked.
            if (carrier.stationId == ring_.loadStationId && visit.nextItem == visit.work.items.size() &&
                working.position.requiredWorkKnown && !stopping_)
                oCloseVisit(laneIndex, carrier, dwellStart, dwellStart + worked);
            // At the unload station the slack belongs to demolding while the shot brought in is
            // still on the carrier, and to unmounting afterwards.
            if (carrier.activeShot >= 0) {
                if (carrier.stationId == ring_.loadStationId)
                    slackPhase = TzCyclePhase::ChargeAndClose;
                else
                    slackPhase = carrier.activeShot == visit.unloadedShot && visit.qOpen ? TzCyclePhase::Demolding
                                                                                           : TzCyclePhase::Unmounting;
                // Searches backwards for the last served item that belongs to this station and
                // slack phase, and takes its basis. The test before the decrement lets the
                // unsigned index end at 0; with nothing served the basis stays None.
                for (std::size_t i = visit.nextItem; i-- > 0;) {
                    const TzServiceItem& item = visit.work.items[i];
                    const bool qHere = TzServiceStations{ring_.unloadStationId, ring_.loadStationId}.gStation(
                                           item.phase) == carrier.stationId;
                    const bool qPhaseFits = carrier.stationId == ring_.loadStationId || item.phase == slackPhase;
                    if (qHere && qPhaseFits) {
                        slackBasis = item.window.basis;
                        break;
                    }
                }
            }
        } else if (working.phase != TzCyclePhase::None) {
            TzProjectedArmShot& shot = timeline_.projectedShots.at(static_cast<std::size_t>(carrier.activeShot));
            // A dwell cut short by a stop may be shorter than the step, so the work is capped at
            // its length.
            worked = std::min(working.position.requiredWorkMinutes, length);
            if (worked >= 1) {
                TzTimelineInterval& interval = gNewInterval(laneIndex, TzTimelineIntervalKind::Work);
                interval.beginOffset = dwellStart;
                interval.endOffset = dwellStart + worked;
                interval.stationId = carrier.stationId;
                interval.shotId = shot.shotId;
                interval.phase = working.phase;
                interval.basis = working.basis;
            }
            for (TzPhaseExposure& exposure : shot.exposures) {
                if (exposure.phase != working.phase) continue;
                // The whole dwell counts, not just the work. A step of 20 minutes in a dwell of 30
                // gives 20 of work and 10 of slack, but the shot is exposed for 30.
                exposure.actualMinutes += length;
                const TzProcessRouteRule* rule = gFirstRouteRule(*topology_, working.phase);
                // A phase can span several stations, so it is complete only at its last step, and
                // only when the required minutes were met in a dwell that did not stop.
                const bool qLastStep = rule != nullptr && working.thermalStep + 1 == static_cast<int>(rule->steps.size());
                if (working.position.requiredWorkKnown && length >= working.position.requiredWorkMinutes &&
                    !stopping_ && qLastStep)
                    exposure.qPhaseComplete = true;
                break;
            }
            working.position.workShotIds.push_back(shot.shotId);
            slackPhase = working.phase;
            slackBasis = working.basis;
        }
        // When the work fills the dwell exactly, or the dwell has no length, no slack interval is
        // written.
        if (worked < length) {
            TzTimelineInterval& interval = gNewInterval(laneIndex, TzTimelineIntervalKind::Slack);
            interval.beginOffset = dwellStart + worked;
            interval.endOffset = dwellEnd;
            interval.stationId = carrier.stationId;
            interval.shotId = gShotId(carrier.activeShot);
            interval.phase = slackPhase;
            interval.basis = slackBasis;
        }
        working.position.activeShotIdAtEnd = gShotId(carrier.activeShot);
        working.position.actualResidenceMinutes = length;
        if (carrier.emptyPassSpan >= 0 && length >= 1) {
            TzCycleSpan& span = timeline_.lanes[laneIndex].cycleSpans.at(static_cast<std::size_t>(carrier.emptyPassSpan));
            // A pass opened during this dwell refers to it only if some of the dwell was left. In
            // a dwell from 0 to 30, a pass beginning at 12 gets the reference and one beginning at
            // 30 does not.
            if (span.beginOffset.value_or(dwellEnd) < dwellEnd) span.dwellMoveRefs.push_back(dwellId);
        }
    }

    // Moves all carriers at once by the ring's index time and returns the offset at which the next
    // dwell starts.
    std::int64_t oMove(std::int64_t dwellEnd) {
        const std::int64_t moveEnd = dwellEnd + ring_.indexMinutes;
        std::wstring moveId = gNumberedId(L"|move|", timeline_.moves.size() + 1);
        for (std::size_t i = 0; i < carriers_.size(); ++i) {
            TzCarrierState& carrier = carriers_[i];
            // Looked up by the station being left, so it must be read before stationId changes
            // below. at() requires a transition from each station a carrier can stand at.
            const TzTransition& transition = ring_.transitionByFromStation.at(carrier.stationId);
            TzTimelineInterval& interval = gNewInterval(i, TzTimelineIntervalKind::Move);
            interval.beginOffset = dwellEnd;
            interval.endOffset = moveEnd;
            interval.transitionId = transition.transitionId;
            interval.moveId = moveId;
            interval.movementResourceIds = ring_.movementResourceIds;
            interval.shotId = gShotId(carrier.activeShot);
            interval.basis = ring_.indexBasis;
            if (carrier.emptyPassSpan >= 0)
                timeline_.lanes[i].cycleSpans.at(static_cast<std::size_t>(carrier.emptyPassSpan))
                    .dwellMoveRefs.push_back(moveId);
            carrier.stationId = transition.toStationId;
        }
        // The id is moved away only here, after each lane has taken its copy.
        timeline_.moves.push_back(
            {std::move(moveId), ring_.moveId, dwellEnd, moveEnd, ring_.movementResourceIds, ring_.indexBasis});
        return moveEnd;
    }

    // ---- service visits ----------------------------------------------------------------

    std::vector<const TzServiceCopy*> gServiceCopies(const std::vector<TzMoldCopy>& copies) const {
        std::vector<const TzServiceCopy*> serviceCopies;
        serviceCopies.reserve(copies.size());
        // The pointers stay good during the walk, since the map was filled in set-up and does not
        // move its elements.
        for (const TzMoldCopy& copy : copies) serviceCopies.push_back(&serviceCopies_.at(copy.instanceId));
        return serviceCopies;
    }

    // Goes through the shots of all the machine's carriers. The visit keeps a pointer to the
    // result, which lies in the allocation and not in the timeline.
    const TzAllocatedShot& gAllocatedShot(const std::wstring& shotId) const {
        for (const auto& [dayKey, day] : gCarrierDays()) {
            for (const TzAllocatedShot& shot : day.shots) {
                if (shot.shotId == shotId) return shot;
            }
        }
        throw std::out_of_range("allocated shot not found");
    }

    // Makes up the shot for a visit with no planned shot to prepare. Its mounted set is the
    // present one, less the copies a crew takes off at this point.
    TzAllocatedShot gTerminalShot(const TzCarrierState& carrier) const {
        TzAllocatedShot shot;
        shot.date = config_.date;
        shot.machineId = config_.machineId;
        shot.carrierId = carrier.carrierId;
        shot.shotId = L"terminal|" + candidate_.candId + L"|" + reference_ + L"|" + carrier.carrierId;
        shot.mountedAfter = carrier.mountedCopies;
        const TzCarrierDayAllocation& day = gCarrierDay(carrier.carrierId);
        for (const TzCrewRelease& release : day.executedReleases) {
            // A release after cycle 3 falls in the visit where the cursor stands at 4.
            if (release.afterCycle + 1 != carrier.slotCursor) continue;
            // The loop runs over the carrier's own list while the copy is erased from the shot's
            // list, so the iteration is not disturbed.
            for (const TzMoldCopy& copy : carrier.mountedCopies) {
                if (copy.instanceId != release.moldInstanceId) continue;
                // The take-off key becomes the visit id, under which the ownership transitions of
                // this visit are recorded.
                shot.shotId = gTakeoffKey(release);
                shot.removed.push_back(copy);
                oEraseCopy(shot.mountedAfter, copy);
            }
        }
        return shot;
    }

    void oOpenVisit(TzCarrierState& carrier, std::int64_t dwellStart) {
        TzServiceVisit& visit = carrier.visit;
        // Assigning a fresh visit also resets the item position and the two "done once" flags,
        // which oCloseVisit leaves as they are.
        visit = TzServiceVisit{};
        visit.qOpen = true;
        visit.unloadedShot = carrier.activeShot;
        const auto next = carrier.shotByCycle.find(carrier.slotCursor);
        // Nothing is found for a cycle without a shot, for a cursor past the last cycle and for
        // cursor 0; each makes a terminal visit.
        visit.nextShot = next == carrier.shotByCycle.end() ? -1 : next->second;
        if (visit.nextShot >= 0)
            visit.planned = &gAllocatedShot(gShotId(visit.nextShot));
        else
            visit.terminal = gTerminalShot(carrier);
        const TzAllocatedShot& prepared = visit.gPrepared();

        // The shot that leaves is demolded with the whole mounted set.
        const std::vector<const TzServiceCopy*> mounted = gServiceCopies(carrier.mountedCopies);
        // The next set of copies is used only when its allocation is complete. Otherwise the work
        // is built without it, and gKnownPrefix stops the visit at the allocation.
        const bool qNextShot = visit.nextShot >= 0 && prepared.status == TzTimelineStatus::Complete;
        const std::vector<const TzServiceCopy*> nextCopies =
            qNextShot ? gServiceCopies(prepared.mountedAfter) : std::vector<const TzServiceCopy*>();
        // The items' unknown-bound findings are never copied into the timeline, which writes its
        // own once per mold and phase (oCheckBoundsOnce).
        visit.work = gServiceWork(carrier.mountedKnown, mounted, carrier.activeShot >= 0 ? &mounted : nullptr, prepared,
                                  qNextShot ? &nextCopies : nullptr, false);
        // Comes last because judging the transfers needs the demolding and unmounting minutes of
        // the items just made.
        oAdmitTransfers(carrier, dwellStart);
    }

    // Sums the items of one phase whose target is known. qKnown is only ever cleared, so the
    // caller sets it to true beforehand and can tell afterwards whether the sum is the whole.
    static std::int64_t gPhaseMinutes(const std::vector<TzServiceItem>& items, TzCyclePhase phase, bool& qKnown) {
        std::int64_t minutes = 0;
        for (const TzServiceItem& item : items) {
            if (item.phase != phase) continue;
            if (item.targetKnown)
                minutes += item.minutes;
            else
                qKnown = false;
        }
        return minutes;
    }

    std::optional<std::int64_t> gMountBegin(const TzServiceVisit& visit, std::int64_t base, bool qBaseKnown,
                                            const TzMoldCopy& copy) const {
        if (!qBaseKnown) return std::nullopt;
        // With separate service stations the base itself is taken. With a single one, the
        // mountings before this copy are added: base 100 and mountings of 5 and 7 minutes put the
        // third copy at 112.
        if (ring_.unloadStationId != ring_.loadStationId) return base;
        std::int64_t begin = base;
        for (const TzServiceItem& item : visit.work.items) {
            if (item.phase != TzCyclePhase::Mounting) continue;
            if (item.instanceId == copy.instanceId && item.moldId == copy.moldId) break;
            // An earlier mounting of unknown length leaves this copy's beginning unknown too.
            if (!item.targetKnown) return std::nullopt;
            begin += item.minutes;
        }
        return begin;
    }

    std::optional<std::int64_t> gReleaseMinute(const TzCopyTransfer& transfer) const {
        // A copy released by this same machine is looked for in the transitions written so far. If
        // the release has not happened yet in the walk, there is no minute and the transfer
        // blocks.
        if (transfer.holderKind == 1 && transfer.holderMachineId == config_.machineId) {
            std::optional<std::int64_t> minute;
            for (const TzOwnershipTransition& transition : timeline_.ownershipTransitions) {
                if (!transition.claim && transition.serviceVisitId == transfer.releaseId &&
                    transition.instanceId == transfer.copy && transition.moldId == transfer.moldId)
                    minute = origin0_ + transition.minuteOffset;
            }
            return minute;
        }
        if (transfer.holderKind == 1) {
            const auto found = releaseMinutes_.find({transfer.releaseId, transfer.copy});
            const std::optional<std::int64_t> minute =
                found == releaseMinutes_.end() ? std::nullopt : std::optional<std::int64_t>(found->second);
            // An absent minute is written down as well. If it is known the next time, the kept
            // projection no longer matches and is made anew.
            if (releaseReads_ != nullptr) releaseReads_->emplace_back(std::make_pair(transfer.releaseId, transfer.copy), minute);
            return minute;
        }
        if (transfer.holderKind != 2) return std::nullopt;
        std::optional<std::int64_t> minute;
        for (const TzOpeningRelease& release : allocation_.openingReleases) {
            if (gCrewReleaseKey(release.release) != transfer.releaseId) continue;
            // A machine configured for the date frees the copy at its own start, which is written
            // down as read. For one that is not configured, the opening of this machine's day
            // window is used.
            if (gMachineDayConfig(problem_, config_.date, transfer.holderMachineId) != nullptr) {
                const TzCalendarInstant& start = machineStarts_.at(transfer.holderMachineId);
                if (startReads_ != nullptr) startReads_->emplace_back(transfer.holderMachineId, start);
                minute = gTimelineAbsoluteMinute(start);
            } else {
                minute = gTimelineAbsoluteMinute({config_.date, gMachineDayWindow(problem_, config_).first});
            }
        }
        return minute;
    }

    // Puts the assumption behind an opening release on record. It is written with status Complete,
    // because it informs and does not stand in the way of the projection. A negative time reads as
    // unknown.
    void oNoteCrewRelease(const TzCopyTransfer& transfer) {
        std::wstring need = L"an unknown time";
        for (const TzCrewReleaseEvent& release : gReleaseEvents(transfer.releaseId)) {
            need = release.unmountMinutes >= 0 ? L"an estimated " + gDecimalText(release.unmountMinutes) + L" minutes"
                                               : L"an unknown time";
        }
        oAddTimelineDiagnostic(timeline_, TzTimelineStatus::Complete, L"CREW_RELEASE_ASSUMED",
                               reference_ + L"|" + transfer.releaseId,
                               L"The copy " + transfer.copy + L" is assumed released from the stopped machine " +
                                   transfer.holderMachineId + L" arm " + transfer.holderCarrierId +
                                   L" before that machine's production starts; the crew needs " + need +
                                   L" to unmount it, and the plan neither schedules that preparation time nor "
                                   L"verifies the crew's capacity.");
    }

    std::vector<TzCrewReleaseEvent> gReleaseEvents(const std::wstring& releaseId) const {
        std::vector<TzCrewReleaseEvent> events;
        for (const TzOpeningRelease& release : allocation_.openingReleases) {
            if (gCrewReleaseKey(release.release) == releaseId) events.push_back(gCrewReleaseEvent(release));
        }
        return events;
    }

    void oAdmitTransfers(TzCarrierState& carrier, std::int64_t dwellStart) {
        TzServiceVisit& visit = carrier.visit;
        bool qDemoldKnown = true;
        const std::int64_t demolding = gPhaseMinutes(visit.work.items, TzCyclePhase::Demolding, qDemoldKnown);
        // Without the demolding time no mounting can be dated. Nothing is admitted, and the
        // unknown item stops the visit in gKnownPrefix.
        if (!qDemoldKnown) return;
        // The minute at which demolding ends. With the origin at 1000, a dwell start of 60 and 10
        // minutes of demolding it is 1070; on a single service station 5 minutes of unmounting
        // make it 1075.
        std::int64_t base = origin0_ + dwellStart + demolding;
        bool qBaseKnown = true;
        if (ring_.unloadStationId == ring_.loadStationId)
            base += gPhaseMinutes(visit.work.items, TzCyclePhase::Unmounting, qBaseKnown);
        for (const TzCopyHolding& holding : visit.gPrepared().copyHolders) {
            // A holding of kind 0 needs no transfer.
            if (holding.kind == 0) continue;
            TzCopyTransfer transfer;
            transfer.copy = holding.copy.instanceId;
            transfer.moldId = holding.copy.moldId;
            transfer.holderKind = holding.kind;
            transfer.releaseId = holding.releaseId;
            transfer.holderMachineId = holding.machineId;
            transfer.holderCarrierId = holding.carrierId;
            transfer.takerMachineId = config_.machineId;
            transfer.takerCarrierId = carrier.carrierId;
            transfer.takerShotId = visit.gPrepared().shotId;
            transfer.mountBeginMinute = gMountBegin(visit, base, qBaseKnown, holding.copy);
            // Reads the holder and release fields, which is why they are filled in above.
            transfer.releaseMinute = gReleaseMinute(transfer);
            const TzTransferMinutes minutes = gMoldTransferMinutes(problem_, transfer.holderMachineId, config_);
            transfer.transferMinutes = minutes.minutes;
            transfer.basis = minutes.basis;
            // This kind always blocks below, so the times worked out for it are cleared and its
            // report shows none.
            if (transfer.holderKind == 3) {
                transfer.mountBeginMinute.reset();
                transfer.transferMinutes.reset();
            }
            if (transfer.releaseMinute && transfer.transferMinutes)
                transfer.arrivalMinute = *transfer.releaseMinute + *transfer.transferMinutes;
            if (transfer.holderKind == 2) oNoteCrewRelease(transfer);
            if (transfer.holderKind != 3 && transfer.holderMachineId != config_.machineId &&
                !problem_.moldTransferMinutes)
                oAddTimelineDiagnostic(timeline_, TzTimelineStatus::Complete, L"TRANSFER_MINUTES_DEFAULT", reference_,
                                       L"Supply the transfer time between machines.");
            // A release at 1060 and 20 minutes of transfer arrive at 1080, too late for a mounting
            // at 1075; arriving exactly at 1075 is in time. An unknown mounting minute does not
            // block by itself, but such a transfer is not admitted either.
            const bool qBlocks = !transfer.releaseMinute || !transfer.transferMinutes ||
                                 (transfer.arrivalMinute && transfer.mountBeginMinute &&
                                  *transfer.arrivalMinute > *transfer.mountBeginMinute) ||
                                 transfer.holderKind == 3;
            if (qBlocks) {
                visit.stopCode = transfer.releaseMinute && !transfer.transferMinutes ? L"TIMING_TRANSFER_UNKNOWN"
                                                                                      : L"TIMELINE_SERVICE_UNKNOWN";
                visit.blocking = std::move(transfer);
                // Demolding needs none of the arriving copies, so it may still run before the
                // stop. Everything after it goes, together with the transfers admitted so far.
                std::erase_if(visit.work.items,
                              [](const TzServiceItem& item) { return item.phase != TzCyclePhase::Demolding; });
                visit.admitted.clear();
                // The first blocking transfer ends the search; later holdings are not looked at.
                return;
            }
            if (transfer.mountBeginMinute) visit.admitted.push_back(std::move(transfer));
        }
    }

    // Adds up the items this station can run without a doubt and names the event at which that
    // ends, if any. It changes nothing, so each dwell of an open visit can ask again from the next
    // unserved item.
    TzServicePrefix gKnownPrefix(const TzCarrierState& carrier) const {
        const TzServiceVisit& visit = carrier.visit;
        TzServicePrefix prefix;
        const std::wstring& visitId = visit.gPrepared().shotId;
        // With the mounted set unknown, no item can be relied on, so the visit stops after zero
        // minutes.
        if (!carrier.mountedKnown) {
            prefix.eventRef = visitId + L"|service|previousMounted";
            return prefix;
        }
        const TzServiceStations stations{ring_.unloadStationId, ring_.loadStationId};
        for (std::size_t i = visit.nextItem; i < visit.work.items.size(); ++i) {
            const TzServiceItem& item = visit.work.items[i];
            // Items for the other service station end the prefix without an event. With 10 minutes
            // of demolding here and 15 of charging there, this dwell needs 10 and the later one
            // 15.
            if (stations.gStation(item.phase) != carrier.stationId) break;
            if (!item.targetKnown) {
                // The item's position is counted from 1, like the ordinals of the ownership
                // transitions.
                prefix.eventRef = visitId + L"|service|" + gDecimalText(static_cast<std::int64_t>(i) + 1) + L"|" +
                                  gCyclePhaseName(item.phase);
                return prefix;
            }
            prefix.minutes += item.minutes;
            ++prefix.itemCount;
        }
        // Tested after the items, so what could be run still counts in minutes, and the stop falls
        // behind it.
        if (visit.blocking || visit.gPrepared().status != TzTimelineStatus::Complete)
            prefix.eventRef = visitId + L"|service|allocation";
        return prefix;
    }

    void oCloseEmptyPass(std::size_t laneIndex, TzCarrierState& carrier, std::int64_t at) {
        // Callers need not ask first: without an open pass this does nothing.
        if (carrier.emptyPassSpan < 0) return;
        timeline_.lanes[laneIndex].cycleSpans.at(static_cast<std::size_t>(carrier.emptyPassSpan)).endOffset = at;
        carrier.emptyPassSpan = -1;
    }

    // Serves the visit's next item: dates the shot, records transfers and ownership, changes the
    // mounted set, writes the interval and moves elapsed on. The caller has already made sure that
    // the item fits in the dwell.
    void oRunItem(std::size_t laneIndex, TzCarrierState& carrier, TzDwellPosition& position, std::int64_t dwellStart,
                  std::int64_t& elapsed, std::int64_t length, const std::wstring& dwellId) {
        TzServiceVisit& visit = carrier.visit;
        const std::size_t ordinal = visit.nextItem + 1;
        // The position is advanced at once, so further down nextItem already means the item after
        // this one.
        const TzServiceItem& item = visit.work.items[visit.nextItem++];
        const std::int64_t now = dwellStart + elapsed;
        const bool qTerminal = visit.nextShot < 0;
        // Demolding belongs to the shot that leaves. In a terminal visit there is no next shot, so
        // the unmounting goes to the leaving one too.
        const int shotIndex = item.phase == TzCyclePhase::Demolding || qTerminal ? visit.unloadedShot : visit.nextShot;
        // A crew take-off after an empty cycle has no shot to charge: its ownership transition,
        // interval and minutes are recorded and no shot is touched.
        TzProjectedArmShot* shot =
            shotIndex >= 0 ? &timeline_.projectedShots.at(static_cast<std::size_t>(shotIndex)) : nullptr;
        // The first item of a shot sets its beginning and ends an empty pass that was still open.
        if (shot != nullptr && !shot->beginOffset) {
            shot->beginOffset = now;
            if (carrier.emptyPassSpan >= 0) {
                TzCycleSpan& span =
                    timeline_.lanes[laneIndex].cycleSpans.at(static_cast<std::size_t>(carrier.emptyPassSpan));
                // The pass refers to this dwell only if it filled some of it: in a dwell from 100,
                // a first item at 108 leaves 8 minutes to the pass. It must happen before the pass
                // is closed, which forgets its index.
                if (elapsed >= 1 && span.beginOffset.value_or(now) < now && length >= 1)
                    span.dwellMoveRefs.push_back(dwellId);
                oCloseEmptyPass(laneIndex, carrier, now);
            }
        }
        // From the first item after demolding, the carrier works for the next shot, so that shot
        // becomes active and the copies arriving for it are recorded.
        if (item.phase != TzCyclePhase::Demolding && !qTerminal) {
            carrier.activeShot = visit.nextShot;
            if (!visit.qTransfersRecorded) {
                timeline_.transfers.insert(timeline_.transfers.end(), visit.admitted.begin(), visit.admitted.end());
                visit.qTransfersRecorded = true;
            }
        }
        // Items of one shot follow each other, so comparing with the last entry is enough to name
        // each shot once.
        if (shot != nullptr && (position.workShotIds.empty() || position.workShotIds.back() != shot->shotId))
            position.workShotIds.push_back(shot->shotId);
        if (!qPhaseWindowSettled(item.window)) {
            oCheckBoundsOnce(item.window, item.moldId, item.phase);
            if (!qPhaseTargetSettled(item.window))
                oCheckPhaseTarget(
                    timeline_, item.window,
                    visit.gPrepared().shotId + L"|" + item.instanceId + L"|" + gCyclePhaseName(item.phase));
        }
        const TzMoldCopy copy{item.instanceId, item.moldId};
        if (item.phase == TzCyclePhase::Mounting || item.phase == TzCyclePhase::Unmounting) {
            const bool qClaim = item.phase == TzCyclePhase::Mounting;
            // A copy is claimed when its mounting begins and released when its unmounting ends.
            // With now at 50 and 6 minutes, a mounting claims at 50 and an unmounting releases at
            // 56.
            timeline_.ownershipTransitions.push_back({item.instanceId, item.moldId, carrier.carrierId,
                                                      visit.gPrepared().shotId, static_cast<std::int32_t>(ordinal), qClaim,
                                                      qClaim ? now : now + item.minutes, carrier.stationId});
            if (qClaim)
                carrier.mountedCopies.push_back(copy);
            else
                oEraseCopy(carrier.mountedCopies, copy);
        }
        // An item of zero minutes leaves no interval, though its ownership change above still
        // counts.
        if (item.minutes >= 1) {
            TzTimelineInterval& interval = gNewInterval(laneIndex, TzTimelineIntervalKind::Work);
            interval.beginOffset = now;
            interval.endOffset = now + item.minutes;
            interval.stationId = carrier.stationId;
            if (shot != nullptr) interval.shotId = shot->shotId;
            interval.phase = item.phase;
            interval.basis = item.window.basis;
            interval.copy = copy;
        }
        elapsed += item.minutes;
        if (shot == nullptr) return;
        // With nothing to follow, the shot lasts until its last copy is off, so each unmounting
        // pushes its end further.
        if (item.phase == TzCyclePhase::Unmounting && qTerminal) shot->endOffset = dwellStart + elapsed;
        // Demolding can consist of several items. Only the last one, followed by another phase or
        // by nothing, ends the shot and empties the carrier.
        const bool qLastDemolding = item.phase == TzCyclePhase::Demolding &&
                                    (visit.nextItem >= visit.work.items.size() ||
                                     visit.work.items[visit.nextItem].phase != TzCyclePhase::Demolding);
        if (qLastDemolding) {
            shot->endOffset = dwellStart + elapsed;
            carrier.activeShot = -1;
        }
    }

    // Ends a visit at the load station: books an empty pass if no shot was prepared, advances the
    // cursor and makes the next shot active.
    void oCloseVisit(std::size_t laneIndex, TzCarrierState& carrier, std::int64_t dwellStart, std::int64_t now) {
        TzServiceVisit& visit = carrier.visit;
        // Past the last planned cycle the cursor stands still, so no empty pass is opened for a
        // cycle nobody planned.
        if (carrier.slotCursor >= 1 && carrier.slotCursor <= carrier.lastPlannedCycle) {
            if (visit.nextShot < 0) {
                oCloseEmptyPass(laneIndex, carrier, dwellStart);
                // Taken before the cursor advances: cursor 2 gives index 1, the span of cycle 2.
                carrier.emptyPassSpan = carrier.slotCursor - 1;
                timeline_.lanes[laneIndex].cycleSpans.at(static_cast<std::size_t>(carrier.emptyPassSpan)).beginOffset =
                    now;
            }
            ++carrier.slotCursor;
        }
        carrier.activeShot = visit.nextShot;
        // Comes before the visit is emptied; the items stay in any case, but this is the point at
        // which the next shot is settled.
        if (carrier.activeShot >= 0 && config_.nominalCycleMinutes >= 1) oCheckNominalCycle(visit);
        visit.qOpen = false;
        visit.work.diagnostics.clear();
        visit.admitted.clear();
        visit.blocking.reset();
        visit.stopCode.clear();
    }

    // Compares the nominal cycle with what a full ring would take, where the slowest station sets
    // the pace. The finding only informs and is written with status Complete.
    void oCheckNominalCycle(const TzServiceVisit& visit) {
        const TzServiceStations stations{ring_.unloadStationId, ring_.loadStationId};
        std::int64_t loadTotal = 0;
        std::int64_t otherTotal = 0;
        for (const TzServiceItem& item : visit.work.items) {
            const std::int64_t minutes = item.targetKnown ? item.minutes : 0;
            (stations.gStation(item.phase) == ring_.loadStationId ? loadTotal : otherTotal) += minutes;
        }
        // With 10 minutes at the load station, 8 for the other service work, a longest thermal
        // step of 25, an index time of 2 and 6 stations, the pitch is 25 and the cycle 6 * (2 +
        // 25) = 162.
        std::int64_t pitch = std::max(loadTotal, otherTotal);
        const TzProjectedArmShot& shot = timeline_.projectedShots.at(static_cast<std::size_t>(visit.nextShot));
        bool qTargetsKnown = true;
        for (const TzThermalPhaseRequirement& requirement : shot.thermalRequirements) {
            if (!requirement.targetKnown) {
                qTargetsKnown = false;
                continue;
            }
            const TzProcessRouteRule* rule = gFirstRouteRule(*topology_, requirement.phase);
            if (rule == nullptr) continue;
            for (const std::int32_t minutes : gRouteStepMinutes(requirement.targetMinutes, rule->steps))
                pitch = std::max<std::int64_t>(pitch, minutes);
        }
        const std::int64_t cycle =
            static_cast<std::int64_t>(ring_.ringStationIds.size()) * (ring_.indexMinutes + pitch);
        // Unknown minutes were counted as zero above, so the comparison is made only when service
        // and targets are all known.
        if (visit.work.totalKnown && qTargetsKnown && cycle != config_.nominalCycleMinutes)
            oAddTimelineDiagnostic(timeline_, TzTimelineStatus::Complete, L"TIMELINE_NOMINAL_CYCLE_DIFFERS",
                                   reference_ + L"|" + shot.shotId + L"|" + gDecimalText(cycle) + L"|" +
                                       gDecimalText(config_.nominalCycleMinutes),
                                   L"The incoming-service full-pipeline arm cycle differs from the nominal cycle.");
    }

    // ---- closing -----------------------------------------------------------------------

    void oClose() {
        timeline_.endOffset = endOffset_;
        // True only when the walk ran out of work by itself. It also becomes each carrier's flag
        // that the next day can continue from here.
        timeline_.qDrained = !stopping_ && !qAnyWork();
        // The provisional states from set-up would otherwise stand beside the real ones.
        timeline_.endingCarrierStates.clear();
        for (const TzCarrierState& carrier : carriers_)
            timeline_.endingCarrierStates.push_back({carrier.carrierId, carrier.stationId, carrier.mountedKnown,
                                                     gSortedCopyIds(carrier.mountedCopies), true,
                                                     gShotId(carrier.activeShot), timeline_.qDrained});
        // The shots got their times while the items ran, so their spans are filled only now. A
        // shot that was not reached leaves its span without times.
        for (std::size_t i = 0; i < carriers_.size(); ++i) {
            for (TzCycleSpan& span : timeline_.lanes[i].cycleSpans) {
                if (span.kind != TzCycleSpanKind::Shot) continue;
                const TzProjectedArmShot& shot =
                    timeline_.projectedShots.at(static_cast<std::size_t>(carriers_[i].shotByCycle.at(span.cycleIndex)));
                span.beginOffset = shot.beginOffset;
                span.endOffset = shot.endOffset;
            }
        }
        // Transitions were written carrier by carrier within each dwell, so their minutes are out
        // of order. The stable sort keeps the written order where minutes are equal.
        std::stable_sort(timeline_.ownershipTransitions.begin(), timeline_.ownershipTransitions.end(),
                         [](const TzOwnershipTransition& a, const TzOwnershipTransition& b) {
                             return a.minuteOffset < b.minuteOffset;
                         });
        oAssessTimelineExposures(timeline_, *topology_);
        const std::int64_t windowEnd =
            gTimelineAbsoluteMinute({config_.date, gMachineDayWindow(problem_, config_).second});
        // Ending exactly at the window's close is still within it. Exceeding it is reported
        // without lowering the status.
        if (origin0_ + endOffset_ > windowEnd)
            oAddTimelineDiagnostic(timeline_, TzTimelineStatus::Complete, L"TIMELINE_DAY_WINDOW_EXCEEDED", reference_,
                                   L"Projected work ends after the source date's nominal day window.");
        // Has to come last, as the steps above still add findings and this removes the repeats.
        oSortUniqueTimingDiagnostics(timeline_.diagnostics);
    }

    const TzProblem& problem_;
    const TzFactoryScheduleCand& candidate_;
    const TzMachineDayConfig& config_;
    const TzMachineDay* machineDay_;
    const TzCopyAllocation& allocation_;
    const TzCarriedOpenings& openings_;
    const TzCalendarInstant origin_;
    const TzReleaseMinutes& releaseMinutes_;
    TzReleaseReads* releaseReads_ = nullptr;
    TzStartReads* startReads_ = nullptr;
    const TzMachineStarts& machineStarts_;
    TzTimelineProjectionMemo* memo_;
    const std::vector<const TzTimingDiagnostic*>& ownReleaseFindings_;
    const TzCarrierDayTaking carrierDayTaking_;
    const std::pair<TzCarrierDayIter, TzCarrierDayIter> carrierDays_;  // the machine's, in the allocation

    TzMachineTimeline timeline_;
    std::wstring reference_;
    std::wstring key_;
    const TzMachineTopology* topology_ = nullptr;
    TzSynchronizedRing ring_;
    std::int32_t cycleCount_ = 0;
    std::vector<TzCarrierState> carriers_;
    std::vector<std::wstring> laneIdHeads_;  // one per lane: key_ "|" carrier "|"
    std::vector<TzWorkingPosition> working_;  // one per carrier in the dwell being built
    std::map<std::wstring, TzResolvedLoad> requirementCache_;  // by oWriteMoldSetKey
    std::map<std::wstring, TzLoadPhaseRequirements>* store_ = nullptr;  // the memo's, or ownStore_ without one
    std::map<std::wstring, TzLoadPhaseRequirements> ownStore_;
    std::wstring moldSetKey_;  // the key of the load being looked up
    std::map<std::wstring, TzServiceCopy> serviceCopies_;
    std::vector<std::pair<std::wstring, TzCyclePhase>> boundsWritten_;  // by oCheckBoundsOnce
    std::int64_t origin0_ = 0;
    std::int64_t endOffset_ = 0;
    // Reset at the start of each dwell and left set by the one that stops, which is how oClose
    // knows that the walk did not finish.
    bool stopping_ = false;
    // The smallest known prefix among the carriers that stop the present dwell; it has a meaning
    // only while stopping_ is set.
    std::int64_t stopPrefix_ = 0;
};

}  // namespace

// Any negative unmounting target becomes -1, the one value for an unknown time.
TzCrewReleaseEvent gCrewReleaseEvent(const TzOpeningRelease& release) {
    return {release.release, release.copy, release.stationId,
            release.unmounting.targetMinutes >= 0 ? release.unmounting.targetMinutes : -1, release.unmounting.basis};
}

namespace {

using TzOpeningIter = std::map<TzCarrierKey, TzCarriedOpening>::const_iterator;

// The openings of the machine's carriers, which lie together in key order: [first, second).
std::pair<TzOpeningIter, TzOpeningIter> gMachineOpenings(const TzCarriedOpenings& openings,
                                                         const std::wstring& machineId) {
    // The empty carrier id sorts first, so this finds the machine's first opening, or an empty
    // range if it has none.
    const TzOpeningIter first = openings.carriers.lower_bound({machineId, std::wstring()});
    TzOpeningIter last = first;
    while (last != openings.carriers.end() && last->first.first == machineId) ++last;
    return {first, last};
}

template <typename TzKept, typename TzIter>
bool qSameRange(const std::vector<TzKept>& kept, std::pair<TzIter, TzIter> range) {
    // The form with both ends also compares the lengths, so a kept list that is merely the
    // beginning of the range does not pass for the same.
    return std::equal(kept.begin(), kept.end(), range.first, range.second,
                      [](const TzKept& a, const auto& b) { return a.first == b.first && a.second == b.second; });
}

// The closing bar matters: without it, machine M1 would also match the findings of M10.
std::wstring gOwnReleasePrefix(const TzMachineDayConfig& config) { return config.date + L"|" + config.machineId + L"|"; }

// The allocation's crew-release findings of the machine, in the allocation's order.
std::vector<const TzTimingDiagnostic*> gOwnReleaseFindings(const TzCopyAllocation& allocation,
                                                           const TzMachineDayConfig& config) {
    const std::wstring ownPrefix = gOwnReleasePrefix(config);
    std::vector<const TzTimingDiagnostic*> own;
    // The pointers lead into the allocation's own findings and hold only as long as these are not
    // changed.
    for (const TzTimingDiagnostic& diagnostic : allocation.diagnostics)
        if (qOwnReleaseFinding(diagnostic, ownPrefix)) own.push_back(&diagnostic);
    return own;
}

// Whether the projection kept in `kept` read what a projection with these inputs would read.
bool qSameProjectionInputs(const TzMachineProjectionMemo& kept, const TzFactoryScheduleCand& candidate,
                           const TzMachineDayConfig& config, const TzMachineDay* machineDay,
                           const TzCopyAllocation& allocation, const TzCarriedOpenings& openings,
                           const TzCalendarInstant& origin, const TzReleaseMinutes& releaseMinutes,
                           const TzMachineStarts& machineStarts,
                           const std::vector<const TzTimingDiagnostic*>& ownReleaseFindings) {
    // The configuration is compared by address, so one changed in place would go unnoticed. A null
    // address, set while a projection is being made, matches nothing.
    if (kept.config != &config || kept.candId != candidate.candId || !(kept.origin == origin)) return false;
    // Both sides must lack a machine day, or both must have one with equal content.
    if (machineDay == nullptr ? kept.machineDay.has_value() : !kept.machineDay || !(*kept.machineDay == *machineDay))
        return false;
    if (!qSameRange(kept.carrierDays, gMachineCarrierDays(allocation, config))) return false;
    if (ownReleaseFindings.size() != kept.releaseDiagnostics.size()) return false;
    for (std::size_t k = 0; k < ownReleaseFindings.size(); ++k)
        if (!(kept.releaseDiagnostics[k] == *ownReleaseFindings[k])) return false;
    // All opening releases are compared, not only this machine's, because a transfer may take a
    // copy that another machine's crew releases.
    if (kept.openingReleases != allocation.openingReleases) return false;
    if (!qSameRange(kept.openings, gMachineOpenings(openings, config.machineId))) return false;
    // Only minutes that were really looked up count, so a change elsewhere does not spoil the kept
    // projection. A look-up that found nothing must still find nothing.
    for (const auto& [key, minute] : kept.releaseReads) {
        const auto found = releaseMinutes.find(key);
        if ((found == releaseMinutes.end() ? std::nullopt : std::optional<std::int64_t>(found->second)) != minute)
            return false;
    }
    for (const auto& [machineId, start] : kept.startReads) {
        const auto found = machineStarts.find(machineId);
        if (found == machineStarts.end() || !(found->second == start)) return false;
    }
    return true;
}

// Stores values and not references, since the next call compares them with the caller's data as it
// is then. The two lists of reads are filled during the walk, so the caller stores them itself.
void oKeepProjectionInputs(TzMachineProjectionMemo& kept, const TzFactoryScheduleCand& candidate,
                           const TzMachineDay* machineDay, const TzMachineDayConfig& config,
                           const TzCopyAllocation& allocation, const TzCarriedOpenings& openings,
                           const TzCalendarInstant& origin,
                           const std::vector<const TzTimingDiagnostic*>& ownReleaseFindings) {
    kept.candId = candidate.candId;
    kept.machineDay.reset();
    if (machineDay != nullptr) kept.machineDay = *machineDay;
    const auto days = gMachineCarrierDays(allocation, config);
    kept.carrierDays.assign(days.first, days.second);
    kept.releaseDiagnostics.clear();
    for (const TzTimingDiagnostic* diagnostic : ownReleaseFindings) kept.releaseDiagnostics.push_back(*diagnostic);
    kept.openingReleases = allocation.openingReleases;
    const auto carriers = gMachineOpenings(openings, config.machineId);
    kept.openings.assign(carriers.first, carriers.second);
    kept.origin = origin;
}

}  // namespace

TzMachineTimeline gProjectMachineTimelineInContext(const TzProblem& problem, const TzFactoryScheduleCand& candidate,
                                                   const TzMachineDayConfig& config, const TzMachineDay* machineDay,
                                                   const TzCopyAllocation& copyAllocation,
                                                   const TzCarriedOpenings& openings, const TzCalendarInstant& origin,
                                                   const TzReleaseMinutes& releaseMinutes,
                                                   const TzMachineStarts& machineStarts, TzTimelineProjectionMemo* memo,
                                                   const TzFindingsByReference* releaseFindings,
                                                   TzCarrierDayTaking carrierDays) {
    // Declared before the projector, which keeps a reference to it. Findings already indexed by
    // reference spare a pass over the whole allocation.
    const std::vector<const TzTimingDiagnostic*> ownReleaseFindings =
        releaseFindings != nullptr ? gFindingsWithPrefix(*releaseFindings, gOwnReleasePrefix(config))
                                   : gOwnReleaseFindings(copyAllocation, config);
    TzTimelineProjector projector(problem, candidate, config, machineDay, copyAllocation, openings, origin,
                                  releaseMinutes, machineStarts, memo, ownReleaseFindings, carrierDays);
    // Machines without a ring project little more than their allocation: only ring machines are kept.
    if (memo == nullptr || config.machineId == memo->changingMachineId ||
        gMachineTopology(problem, config.machineId) == nullptr)
        return projector.gProject();
    // One projection is kept for each machine, so a call with other inputs replaces it. The first
    // call for a machine creates an empty entry.
    TzMachineProjectionMemo& kept = memo->machineProjections[config.machineId];
    if (qSameProjectionInputs(kept, candidate, config, machineDay, copyAllocation, openings, origin, releaseMinutes,
                              machineStarts, ownReleaseFindings))
        return kept.timeline;
    // Marks the entry as unusable until it is complete. If the projection throws, the next call
    // will not take the half-renewed entry for a match.
    kept.config = nullptr;
    TzReleaseReads releaseReads;
    TzStartReads startReads;
    // Must come before gProject, or the reads of this walk would not be written down and later
    // changes to them would go unnoticed.
    projector.oRecordReads(&releaseReads, &startReads);
    TzMachineTimeline timeline = projector.gProject();
    oKeepProjectionInputs(kept, candidate, machineDay, config, copyAllocation, openings, origin, ownReleaseFindings);
    kept.releaseReads = std::move(releaseReads);
    kept.startReads = std::move(startReads);
    kept.timeline = timeline;
    // Set last, when all other fields belong to the same projection; from here on the entry can
    // match.
    kept.config = &config;
    return timeline;
}

TzMachineTimeline gProjectMachineTimeline(const TzProblem& problem, const TzFactoryScheduleCand& candidate,
                                          const TzMachineDayConfig& config, const TzMachineDay* machineDay,
                                          const TzCopyAllocation& copyAllocation, const TzCarriedOpenings& openings,
                                          const TzCalendarInstant& origin) {
    // Without a surrounding schedule, each machine of the date is taken to start when its day
    // window opens.
    TzMachineStarts machineStarts;
    for (const TzMachineDayConfig& other : problem.machineDayConfigs) {
        if (other.date == config.date)
            machineStarts.emplace(other.machineId, TzCalendarInstant{other.date, gMachineDayWindow(problem, other).first});
    }
    // The machine itself starts at the given origin, which replaces its window's opening.
    machineStarts[config.machineId] = origin;
    // The release minutes are empty, so a copy that another machine frees during its own walk has
    // no known minute, and the visit that needs it stops the projection.
    return gProjectMachineTimelineInContext(problem, candidate, config, machineDay, copyAllocation, openings, origin,
                                            {}, machineStarts);
}
