#include "scheduler/timing/timeline_dates.h"

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string_view>
#include <tuple>

#include "scheduler/plans/copy_allocation.h"
#include "scheduler/problem/lookups.h"
#include "scheduler/timing/findings_by_reference.h"
#include "scheduler/timing/projection_memo.h"
#include "scheduler/timing/ring_checks.h"

namespace {

bool qStartsWith(const std::wstring& text, const std::wstring& prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

bool qWaitsUnreleased(const TzCopyTransfer& transfer) { return !transfer.releaseMinute; }

// The first held transfer still without a release minute, or null.
const TzCopyTransfer* gFirstUnreleasedHeld(const TzMachineTimeline& timeline) {
    const auto found = std::find_if(timeline.heldTransfers.begin(), timeline.heldTransfers.end(), qWaitsUnreleased);
    return found == timeline.heldTransfers.end() ? nullptr : &*found;
}

class TzDateProjector {
public:
    TzDateProjector(const TzProblem& problem, const TzFactoryScheduleCand& candidate,
                    const TzTimelineDateContext& context, TzTimelineProjectionMemo* memo)
        : problem_(problem),
          candidate_(candidate),
          context_(context),
          memo_(memo),
          releaseFindings_(gFindingsByReference(context.copyAllocation.diagnostics, L"CREW_RELEASE_UNVERIFIED")),
          openingFindings_(gFindingsByReference(context.openings.diagnostics)) {}

    std::vector<TzMachineTimeline> gProject() {
        for (const TzMachineDayConfig& config : problem_.machineDayConfigs) {
            if (config.date == context_.date) configs_.emplace(config.machineId, &config);
        }
        for (const TzMachineDay& day : candidate_.machineDays) {
            if (day.date == context_.date) machineDays_.emplace(day.machineId, &day);
        }
        const bool qCrossMachine = qHasCrossMachineTransfer();
        std::size_t releasesBefore = 0;
        for (int pass = 0;; ++pass) {
            for (const auto& [machineId, config] : configs_) {
                if (pass == 0 || qWaitsForOtherMachine(results_.at(machineId))) oProjectMachine(*config);
            }
            if (!qCrossMachine || releaseMinutes_.size() <= releasesBefore) break;
            releasesBefore = releaseMinutes_.size();
        }
        oWordRemainingWaits();
        std::vector<TzMachineTimeline> timelines;
        timelines.reserve(results_.size());
        for (auto& [machineId, timeline] : results_) timelines.push_back(std::move(timeline));
        return timelines;
    }

private:
    bool qHasCrossMachineTransfer() const {
        for (const auto& [dayKey, day] : context_.copyAllocation.carrierDays) {
            for (const TzAllocatedShot& shot : day.shots) {
                for (const TzCopyHolding& holding : shot.copyHolders) {
                    if (holding.kind == 1 && holding.machineId != shot.machineId) return true;
                }
            }
        }
        return false;
    }

    static bool qWaitsForOtherMachine(const TzMachineTimeline& timeline) {
        return std::any_of(timeline.heldTransfers.begin(), timeline.heldTransfers.end(),
                           [&](const TzCopyTransfer& transfer) {
                               return !transfer.releaseMinute && transfer.holderKind == 1 &&
                                      transfer.holderMachineId != timeline.machineId;
                           });
    }

    void oProjectMachine(const TzMachineDayConfig& config) {
        const std::wstring& machineId = config.machineId;
        const auto day = machineDays_.find(machineId);
        const TzCalendarInstant& start = context_.machineStarts.at(machineId);
        TzMachineTimeline timeline = gProjectMachineTimelineInContext(
            problem_, candidate_, config, day == machineDays_.end() ? nullptr : day->second, context_.copyAllocation,
            context_.openings, start, releaseMinutes_, context_.machineStarts, memo_, &releaseFindings_);
        const std::wstring reference = config.date + L"|" + machineId;
        for (const TzTimingDiagnostic* diagnostic : gFindingsWithPrefix(openingFindings_, reference + L"|"))
            timeline.diagnostics.push_back(*diagnostic);
        const std::int64_t startMinute = gTimelineAbsoluteMinute(start);
        const std::int32_t windowStart = gMachineDayWindow(problem_, config).first;
        if (config.qAvailable && startMinute > gTimelineAbsoluteMinute({config.date, windowStart}))
            oAddTimelineDiagnostic(timeline, TzTimelineStatus::Complete, L"TIMELINE_NOMINAL_BOUNDARY_SHIFTED", reference,
                                   L"Nominal start " + config.date + L" minute " + gDecimalText(windowStart) +
                                       L" shifts to " + start.date + L" minute " + gDecimalText(start.minuteOfDay) + L".");
        if (timeline.endOffset) oAddCopyOverlaps(timeline);
        oSortUniqueTimingDiagnostics(timeline.diagnostics);
        for (const TzOwnershipTransition& transition : timeline.ownershipTransitions) {
            if (transition.claim || qStartsWith(transition.serviceVisitId, L"crew|")) continue;
            releaseMinutes_.emplace(std::make_pair(transition.serviceVisitId, transition.instanceId),
                                    startMinute + transition.minuteOffset);
        }
        results_.insert_or_assign(machineId, std::move(timeline));
    }

    static void oAddCopyOverlaps(TzMachineTimeline& timeline) {
        const std::vector<TzOwnershipInterval> intervals =
            gOwnershipIntervals(timeline.openingOwnership, timeline.ownershipTransitions, *timeline.endOffset);
        const std::wstring reference = gTimelineReference(timeline);
        std::vector<TzTimingDiagnostic> findings;
        for (std::size_t i = 0; i < intervals.size(); ++i) {
            const TzOwnershipInterval& a = intervals[i];
            for (std::size_t j = i + 1; j < intervals.size(); ++j) {
                const TzOwnershipInterval& b = intervals[j];
                if (b.instanceId != a.instanceId || b.beginOffset >= a.endOffset) break;
                if (a.carrierId == b.carrierId) continue;
                findings.push_back({L"TIMELINE_INSTANCE_OVERLAP",
                                    L"Two carriers simultaneously own the same physical mold copy.",
                                    reference + L"|" + a.instanceId + L"|" + std::min(a.carrierId, b.carrierId) +
                                        L"|" + std::max(a.carrierId, b.carrierId) + L"|" +
                                        gDecimalText(std::max(a.beginOffset, b.beginOffset)) + L"|" +
                                        gDecimalText(std::min(a.endOffset, b.endOffset)),
                                    TzTimingDiagnosticSeverity::Error});
            }
        }
        oSortUniqueTimingDiagnostics(findings);
        if (findings.empty()) return;
        timeline.status = gReduceTimelineStatus(timeline.status, TzTimelineStatus::Conflict);
        timeline.diagnostics.insert(timeline.diagnostics.end(), findings.begin(), findings.end());
    }

    void oWordRemainingWaits() {
        for (auto& [machineId, timeline] : results_) {
            for (const TzCopyTransfer& transfer : timeline.heldTransfers) {
                if (transfer.releaseMinute) continue;
                std::vector<TzTimingDiagnostic*> waiting;
                for (TzTimingDiagnostic& diagnostic : timeline.diagnostics) {
                    if (diagnostic.reference == transfer.takerShotId + L"|service|allocation")
                        waiting.push_back(&diagnostic);
                }
                if (transfer.holderMachineId == machineId)
                    oWordSameMachineWait(machineId, transfer, waiting);
                else if (qCircularWait(machineId, transfer.holderMachineId))
                    oWordCircularWait(machineId, transfer, waiting);
            }
        }
    }

    void oWordSameMachineWait(const std::wstring& machineId, const TzCopyTransfer& transfer,
                              const std::vector<TzTimingDiagnostic*>& waiting) const {
        const auto day =
            context_.copyAllocation.carrierDays.find({context_.date, machineId, transfer.holderCarrierId});
        if (day == context_.copyAllocation.carrierDays.end()) return;
        for (const TzAllocatedShot& shot : day->second.shots) {
            for (const TzCopyHolding& holding : shot.copyHolders) {
                if (holding.machineId != machineId || holding.carrierId != transfer.takerCarrierId) continue;
                for (TzTimingDiagnostic* diagnostic : waiting)
                    diagnostic->message += L" The holding arm also requests " + holding.copy.instanceId + L".";
            }
        }
    }

    bool qCircularWait(const std::wstring& machineId, std::wstring holder) const {
        std::set<std::wstring> visited{machineId};
        while (holder != machineId) {
            if (!visited.insert(holder).second) return false;
            const auto found = results_.find(holder);
            if (found == results_.end()) return false;
            const TzCopyTransfer* next = gFirstUnreleasedHeld(found->second);
            if (next == nullptr) return false;
            holder = next->holderMachineId;
        }
        return true;
    }

    void oWordCircularWait(const std::wstring& machineId, const TzCopyTransfer& transfer,
                           const std::vector<TzTimingDiagnostic*>& waiting) const {
        const std::wstring message = transfer.copy + L" held by " + transfer.holderMachineId + L" arm " +
                                     transfer.holderCarrierId + L": circular dependency between " + machineId +
                                     L" and " + transfer.holderMachineId + L" at " +
                                     results_.at(transfer.holderMachineId).stopRef +
                                     L"; not admitted at this visit. Waiting for another machine is outside this round.";
        for (TzTimingDiagnostic* diagnostic : waiting) diagnostic->message = message;
    }

    const TzProblem& problem_;
    const TzFactoryScheduleCand& candidate_;
    const TzTimelineDateContext& context_;
    TzTimelineProjectionMemo* memo_;
    // Each machine takes its own of the date's findings, about one per carrier.
    const TzFindingsByReference releaseFindings_;
    const TzFindingsByReference openingFindings_;
    std::map<std::wstring, const TzMachineDayConfig*> configs_;
    std::map<std::wstring, const TzMachineDay*> machineDays_;
    TzReleaseMinutes releaseMinutes_;
    std::map<std::wstring, TzMachineTimeline> results_;
};

// The context of `date` from its reconciled openings and the machine clocks carried into it;
// `configs` are the date's machine days, each machine once, as (machine id, configuration) pairs.
template <typename TzConfigs>
TzTimelineDateContext gPreparedDateContext(const TzProblem& problem, const TzFactoryScheduleCand& candidate,
                                           const std::wstring& date, TzCarriedOpenings reconciledOpenings,
                                           const std::map<std::wstring, std::int64_t>& machineClocks,
                                           const TzConfigs& configs, const TzCopyAllocationIndex* copyIndex,
                                           TzCopyAllocationResume* copyResume = nullptr) {
    TzTimelineDateContext context;
    context.date = date;
    context.openings = std::move(reconciledOpenings);
    context.copyAllocation =
        gAllocateMoldCopiesForDate(problem, candidate, context.date, context.openings, copyIndex, copyResume);
    for (const auto& entry : configs) {
        const TzMachineDayConfig* config = entry.second;
        const std::wstring& machineId = config->machineId;
        const std::int64_t dayStart =
            gTimelineAbsoluteMinute({context.date, gMachineDayWindow(problem, *config).first});
        const auto clock = machineClocks.find(machineId);
        const std::int64_t start = clock != machineClocks.end() && clock->second > dayStart ? clock->second : dayStart;
        context.machineStarts.emplace(machineId, gTimelineCalendarInstant(start));
    }
    return context;
}

// The copy of a mold instance id with the mold manager's mold id, empty when it knows none.
TzMoldCopy gKnownCopy(const TzProblem& problem, const std::wstring& instanceId) {
    const TqMoldManager& manager = problem.factory.moldManager;
    const TqMold* mold = manager.gMold(manager.giTqMold(instanceId));
    return {instanceId, mold != nullptr ? TqMoldManager::gMoldId(*mold) : std::wstring()};
}

}  // namespace

std::vector<TzOwnershipInterval> gOwnershipIntervals(const std::vector<TzOpeningOwnership>& openingOwnership,
                                                     const std::vector<TzOwnershipTransition>& transitions,
                                                     std::int64_t endOffset) {
    std::map<std::pair<std::wstring, std::wstring>, std::int64_t> open;
    for (const TzOpeningOwnership& ownership : openingOwnership) open.emplace(std::make_pair(ownership.instanceId, ownership.carrierId), 0);
    std::vector<TzOwnershipInterval> intervals;
    for (const TzOwnershipTransition& transition : transitions) {
        const auto key = std::make_pair(transition.instanceId, transition.carrierId);
        if (transition.claim) {
            open.emplace(key, transition.minuteOffset);
            continue;
        }
        const auto found = open.find(key);
        if (found == open.end()) continue;
        if (found->second < transition.minuteOffset)
            intervals.push_back({transition.instanceId, transition.carrierId, found->second, transition.minuteOffset});
        open.erase(found);
    }
    for (const auto& [key, begin] : open) {
        if (begin < endOffset) intervals.push_back({key.first, key.second, begin, endOffset});
    }
    std::sort(intervals.begin(), intervals.end(), [](const TzOwnershipInterval& a, const TzOwnershipInterval& b) {
        return std::tie(a.instanceId, a.beginOffset, a.carrierId, a.endOffset) <
               std::tie(b.instanceId, b.beginOffset, b.carrierId, b.endOffset);
    });
    return intervals;
}

std::vector<TzMachineTimeline> gProjectTimelineDate(const TzProblem& problem, const TzFactoryScheduleCand& candidate,
                                                    const TzTimelineDateContext& context,
                                                    TzTimelineProjectionMemo* memo) {
    return TzDateProjector(problem, candidate, context, memo).gProject();
}

TzTimelineDateWalker::TzTimelineDateWalker(const TzProblem& problem, const TzFactoryScheduleCand& candidate)
    : problem_(problem), candidate_(candidate) {
    for (const TzMachineDayConfig& config : problem.machineDayConfigs) {
        if (config.date >= problem.firstDate) dateConfigs_[config.date].emplace(config.machineId, &config);
    }
    nextDate_ = dateConfigs_.begin();
    if (nextDate_ != dateConfigs_.end()) openings_ = gMoldCopyOpenings(problem, nextDate_->first, true);
}

TzTimelineDateWalker::TzTimelineDateWalker(const TzProblem& problem, const TzFactoryScheduleCand& candidate,
                                           const TzTimelineCarry& carry)
    : problem_(problem), candidate_(candidate), openings_(carry.openings), machineClocks_(carry.machineClocks) {
    for (const TzMachineDayConfig& config : problem.machineDayConfigs) {
        if (config.date >= problem.firstDate) dateConfigs_[config.date].emplace(config.machineId, &config);
    }
    nextDate_ = carry.nextDate.empty() ? dateConfigs_.end() : dateConfigs_.find(carry.nextDate);
}

bool TzTimelineDateWalker::qDone() const { return nextDate_ == dateConfigs_.end(); }

std::size_t TzTimelineDateWalker::gTimelinesLeft() const {
    std::size_t count = 0;
    for (auto date = nextDate_; date != dateConfigs_.end(); ++date) count += date->second.size();
    return count;
}

TzTimelineCarry TzTimelineDateWalker::gCarry() const {
    return {qDone() ? std::wstring() : nextDate_->first, openings_, machineClocks_};
}

TzTimelineDateContext TzTimelineDateWalker::gPrepareNext() const {
    if (qDone()) throw std::logic_error("the timeline walk has no date left");
    return gPreparedDateContext(problem_, candidate_, nextDate_->first,
                                gReconcileTimelineOpenings(problem_, nextDate_->first, openings_), machineClocks_,
                                nextDate_->second, nullptr);
}

TzTimelineDateContext gPrepareTimelineDate(const TzProblem& problem, const TzFactoryScheduleCand& candidate,
                                           const TzTimelineCarry& carry, TzTimelineProjectionMemo* memo) {
    // The walker's index keeps the first configuration of a machine on a date.
    std::vector<std::pair<std::wstring_view, const TzMachineDayConfig*>> configs;
    std::set<std::wstring_view> seen;
    if (carry.nextDate >= problem.firstDate) {
        for (const TzMachineDayConfig& config : problem.machineDayConfigs) {
            if (config.date == carry.nextDate && seen.insert(config.machineId).second)
                configs.emplace_back(config.machineId, &config);
        }
    }
    if (carry.nextDate.empty() || configs.empty()) throw std::logic_error("the timeline walk has no date left");
    if (memo == nullptr)
        return gPreparedDateContext(problem, candidate, carry.nextDate,
                                    gReconcileTimelineOpenings(problem, carry.nextDate, carry.openings),
                                    carry.machineClocks, configs, nullptr);
    if (!memo->reconciledOpenings || memo->reconciledDate != carry.nextDate ||
        memo->carriedOpenings != carry.openings) {
        memo->reconciledOpenings = gReconcileTimelineOpenings(problem, carry.nextDate, carry.openings);
        memo->reconciledDate = carry.nextDate;
        memo->carriedOpenings = carry.openings;
    }
    if (memo->copyIndex == nullptr) memo->copyIndex = gCopyAllocationIndex(problem);
    return gPreparedDateContext(problem, candidate, carry.nextDate, *memo->reconciledOpenings, carry.machineClocks,
                                configs, memo->copyIndex.get(), memo->copyResume);
}

std::vector<TzMachineTimeline> TzTimelineDateWalker::gProjectPrepared(const TzTimelineDateContext& context) {
    if (qDone()) throw std::logic_error("the timeline walk has no date left");
    std::vector<TzMachineTimeline> timelines = gProjectTimelineDate(problem_, candidate_, context);
    const std::wstring& date = nextDate_->first;
    openings_ = context.openings;
    for (const TzMachineTimeline& timeline : timelines) {
        const std::wstring& machineId = timeline.machineId;
        const TzMachineDayConfig& config = *nextDate_->second.at(machineId);
        if (timeline.endOffset)
            machineClocks_[machineId] = gTimelineAbsoluteMinute(context.machineStarts.at(machineId)) + *timeline.endOffset;
        for (const TzEndingCarrierState& state : timeline.endingCarrierStates) {
            const TzCarrierKey key{machineId, state.carrierId};
            TzCarriedOpening& opening = openings_.carriers[key];
            if (!config.qAvailable) {
                opening = context.openings.carriers.at(key);
                continue;
            }
            opening = TzCarriedOpening{};
            opening.sourceDate = date;
            opening.mountedKnown = state.mountedKnown;
            for (const std::wstring& instanceId : state.mountedMoldInstanceIds)
                opening.mountedCopies.push_back(gKnownCopy(problem_, instanceId));
            std::stable_sort(opening.mountedCopies.begin(), opening.mountedCopies.end(),
                             [](const TzMoldCopy& a, const TzMoldCopy& b) { return a.instanceId < b.instanceId; });
            opening.stationId = state.stationId;
            opening.activeShotKnown = state.activeShotKnown;
            opening.activeShotId = state.activeShotId;
            opening.continuationAvailable = state.continuationAvailable;
        }
    }
    // A crew release before the shift that no station saw is carried out here. When the arm
    // mounted the copy again later in the day, the day ends with it there, and the release must
    // not take it off once more: the copy would stand on the arm and be free at the same time.
    for (const TzOpeningRelease& release : context.copyAllocation.openingReleases) {
        if (!release.stationId.empty()) continue;
        const auto day =
            context.copyAllocation.carrierDays.find({date, release.release.machineId, release.release.carrierId});
        if (day != context.copyAllocation.carrierDays.end() &&
            std::find(day->second.mountedAtEnd.begin(), day->second.mountedAtEnd.end(), release.copy) !=
                day->second.mountedAtEnd.end())
            continue;
        std::vector<TzMoldCopy>& mounted =
            openings_.carriers.at({release.release.machineId, release.release.carrierId}).mountedCopies;
        mounted.erase(std::remove(mounted.begin(), mounted.end(), release.copy), mounted.end());
    }
    ++nextDate_;
    return timelines;
}

std::vector<TzMachineTimeline> gProjectCandidateTimelines(const TzProblem& problem,
                                                          const TzFactoryScheduleCand& candidate) {
    std::vector<TzMachineTimeline> timelines;
    TzTimelineDateWalker walker(problem, candidate);
    // A timeline is a large record, and the candidate keeps the list as long as it lives.
    timelines.reserve(walker.gTimelinesLeft());
    while (!walker.qDone()) {
        const TzTimelineDateContext context = walker.gPrepareNext();
        for (TzMachineTimeline& timeline : walker.gProjectPrepared(context)) timelines.push_back(std::move(timeline));
    }

    struct TzStretch {
        std::wstring carrierId;
        std::int64_t begin = 0;
        std::int64_t end = 0;
        std::size_t timeline = 0;
    };
    std::map<std::wstring, std::vector<TzStretch>> stretches;
    for (std::size_t t = 0; t < timelines.size(); ++t) {
        const TzMachineTimeline& timeline = timelines[t];
        if (!timeline.endOffset) continue;
        const std::int64_t origin = gTimelineAbsoluteMinute({timeline.originDate, timeline.originMinuteOfDay});
        for (const TzOwnershipInterval& interval :
             gOwnershipIntervals(timeline.openingOwnership, timeline.ownershipTransitions, *timeline.endOffset))
            stretches[interval.instanceId].push_back(
                {interval.carrierId, origin + interval.beginOffset, origin + interval.endOffset, t});
    }
    for (auto& [instanceId, list] : stretches) {
        std::stable_sort(list.begin(), list.end(), [](const TzStretch& a, const TzStretch& b) { return a.begin < b.begin; });
        for (std::size_t i = 0; i < list.size(); ++i) {
            for (std::size_t j = i + 1; j < list.size() && list[j].begin < list[i].end; ++j) {
                TzMachineTimeline& a = timelines[list[i].timeline];
                TzMachineTimeline& b = timelines[list[j].timeline];
                if (a.machineId == b.machineId || a.date == b.date) continue;
                const std::wstring reference = std::min(a.machineId, b.machineId) + L"|" +
                                               std::max(a.machineId, b.machineId) + L"|" + instanceId + L"|" +
                                               gDecimalText(std::max(list[i].begin, list[j].begin)) + L"|" +
                                               gDecimalText(std::min(list[i].end, list[j].end));
                for (TzMachineTimeline* timeline : {&a, &b})
                    oAddTimelineDiagnostic(*timeline, TzTimelineStatus::Complete,
                                           L"TIMELINE_CROSS_MACHINE_CLOCK_UNVERIFIED", reference,
                                           L"Projected ownership overlaps across machines; the source-slot transfer "
                                           L"clock remains authoritative.");
            }
        }
    }
    for (TzMachineTimeline& timeline : timelines) oSortUniqueTimingDiagnostics(timeline.diagnostics);
    return timelines;
}
