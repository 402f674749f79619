/*
 * Projects the machine timelines of a plan date by date and carries the state of machines and
 * carriers from one date to the next. For each date the carried openings are reconciled, copies
 * are allocated and machine starts are set, which together make a context; TzDateProjector turns
 * that context into timelines, repeating machines that wait for copies from others. oFoldDate then
 * writes the ending states and clocks back into the walker and moves on, so dates must be taken in
 * order. Besides the walker there are free functions that prepare or project a single date from a
 * carry, with an optional memo. A last step over the whole plan notes ownership that overlaps
 * between machines across dates.
 */
#include "scheduler/timing/timeline_dates.h"

#include <algorithm>
#include <optional>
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
    // Takes the list's own order, so the first waiting transfer decides which machine
    // qCircularWait follows next.
    const auto found = std::find_if(timeline.heldTransfers.begin(), timeline.heldTransfers.end(), qWaitsUnreleased);
    return found == timeline.heldTransfers.end() ? nullptr : &*found;
}

bool qCopyIdBefore(const TzMoldCopy& a, const TzMoldCopy& b) { return a.instanceId < b.instanceId; }

// The copies ordered by instance id, repeats kept; null when they already are.
std::optional<std::vector<const TzMoldCopy*>> gCopiesById(const std::vector<TzMoldCopy>& copies) {
    // For ids A, C, D, B the sorted prefix is A, C, D and the tail is B; only the tail is sorted
    // and then merged in, giving A, B, C, D.
    const auto unsorted = std::is_sorted_until(copies.begin(), copies.end(), qCopyIdBefore);
    if (unsorted == copies.end()) return std::nullopt;
    std::vector<const TzMoldCopy*> ordered;
    ordered.reserve(copies.size());
    for (const TzMoldCopy& copy : copies) ordered.push_back(&copy);
    // A fold leaves them in order and a date's lines append a few: only those are sorted.
    const auto byId = [](const TzMoldCopy* a, const TzMoldCopy* b) { return qCopyIdBefore(*a, *b); };
    // The same offset in the pointer list as in `copies`, which works because `ordered` was filled
    // one for one.
    const auto tail = ordered.begin() + (unsorted - copies.begin());
    std::sort(tail, ordered.end(), byId);
    std::inplace_merge(ordered.begin(), tail, ordered.end(), byId);
    return ordered;
}

// (machine id, record) pairs of the records of one date, in their order, sorted by machine id,
// each machine once with its first record: one exact-size list instead of a map node and a key
// per machine.
template <typename TzRecord>
std::vector<std::pair<std::wstring_view, const TzRecord*>> gByMachine(const std::vector<const TzRecord*>& records) {
    // The keys are views into the records' own machine ids, so the records must outlive this list
    // and keep their ids.
    std::vector<std::pair<std::wstring_view, const TzRecord*>> byMachine;
    byMachine.reserve(records.size());
    for (const TzRecord* record : records) byMachine.emplace_back(record->machineId, record);
    // Stability matters: std::unique keeps the first of equal ids, which is the machine's first
    // record only if sorting left equal ids in their order.
    std::stable_sort(byMachine.begin(), byMachine.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    byMachine.erase(std::unique(byMachine.begin(), byMachine.end(),
                                [](const auto& a, const auto& b) { return a.first == b.first; }),
                    byMachine.end());
    return byMachine;
}

// The records of `date`, in their order.
template <typename TzRecord>
std::vector<const TzRecord*> gRecordsOfDate(const std::vector<TzRecord>& records, const std::wstring& date) {
    // Points into `records`, so the list is good only while that vector is neither resized nor
    // moved.
    std::vector<const TzRecord*> ofDate;
    for (const TzRecord& record : records)
        if (record.date == date) ofDate.push_back(&record);
    return ofDate;
}

// The position of `machineId` in a list of gByMachine, or the list's size when it is not there.
template <typename TzRecord>
std::size_t giMachine(const std::vector<std::pair<std::wstring_view, const TzRecord*>>& byMachine,
                      std::wstring_view machineId) {
    // The binary search relies on the ascending ids that gByMachine leaves. Callers test the
    // result against the size, not against a negative value.
    const auto found = std::lower_bound(byMachine.begin(), byMachine.end(), machineId,
                                        [](const auto& entry, std::wstring_view id) { return entry.first < id; });
    return found != byMachine.end() && found->first == machineId ? static_cast<std::size_t>(found - byMachine.begin())
                                                                 : byMachine.size();
}

// The date's configurations and machine days as a walk has them, or null where the projection
// finds them in the problem and the candidate.
struct TzDateRecordLists {
    // Null and empty differ: null sends the projector to scan the problem, an empty list means the
    // date has no configurations.
    const std::vector<const TzMachineDayConfig*>* configs = nullptr;
    const std::vector<const TzMachineDay*>* machineDays = nullptr;
};

// Projects one date into the end of a list of timelines, one per configured machine in
// ascending machine-id order, so that each timeline is built in its place once.
class TzDateProjector {
public:
    // Remembers the list's size on entry as first_, so timelines of earlier dates stay untouched
    // in front. The arguments are held by reference and must outlive the projector.
    TzDateProjector(const TzProblem& problem, const TzFactoryScheduleCand& candidate,
                    const TzTimelineDateContext& context, TzTimelineProjectionMemo* memo,
                    std::vector<TzMachineTimeline>& timelines, TzCarrierDayTaking carrierDays,
                    TzDateRecordLists records = {})
        : problem_(problem),
          candidate_(candidate),
          context_(context),
          memo_(memo),
          carrierDays_(carrierDays),
          releaseFindings_(gFindingsByReference(context.copyAllocation.diagnostics, L"CREW_RELEASE_UNVERIFIED")),
          openingFindings_(gFindingsByReference(context.openings.diagnostics)),
          timelines_(timelines),
          first_(timelines.size()),
          records_(records) {}

    // Projects every machine once, then repeats those still waiting for a copy from another
    // machine as long as the last pass recorded new release minutes. If M1 waits for a copy of M2,
    // the first pass reaches M1 too early; M2 then records its release, and the second pass
    // projects M1 with that minute known. A pass that adds no release ends the loop, so a circular
    // wait cannot keep it going.
    void oProject() {
        // The list handed over may be a temporary; the pairs point at the records themselves, not
        // into that list.
        configs_ = gByMachine(records_.configs != nullptr ? *records_.configs
                                                          : gRecordsOfDate(problem_.machineDayConfigs, context_.date));
        machineDays_ = gByMachine(records_.machineDays != nullptr ? *records_.machineDays
                                                                  : gRecordsOfDate(candidate_.machineDays, context_.date));
        // A list of the date's own is sized once; a caller that appends date after date sizes
        // its list for all of them.
        if (first_ == 0) timelines_.reserve(configs_.size());
        const bool qCrossMachine = qHasCrossMachineTransfer();
        std::size_t releasesBefore = 0;
        for (int pass = 0;; ++pass) {
            for (std::size_t m = 0; m < configs_.size(); ++m) {
                if (pass == 0 || qWaitsForOtherMachine(gTimeline(m))) oProjectMachine(m);
            }
            // Without a transfer between machines one pass is enough, however many releases it
            // recorded.
            if (!qCrossMachine || releaseMinutes_.size() <= releasesBefore) break;
            releasesBefore = releaseMinutes_.size();
        }
        // Has to wait until the passes are over, since a later pass replaces a timeline together
        // with its messages.
        oWordRemainingWaits();
    }

private:
    // The timeline of the m-th machine of the date, once projected.
    TzMachineTimeline& gTimeline(std::size_t m) { return timelines_[first_ + m]; }
    // Position m is shared by configs_ and the timelines from first_ on. It is valid only once the
    // first pass has reached that machine.
    const TzMachineTimeline& gTimeline(std::size_t m) const { return timelines_[first_ + m]; }

    // The projected timeline of a machine of the date, or null.
    const TzMachineTimeline* gMachineTimeline(const std::wstring& machineId) const {
        // A machine without a configuration on this date has no timeline, and the search then
        // returns the size of configs_.
        const std::size_t m = giMachine(configs_, machineId);
        return m < configs_.size() ? &gTimeline(m) : nullptr;
    }

    // Looks through all allocated shots for a holding of kind 1 on a machine other than the shot's
    // own. This decides whether oProject may run more than one pass.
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

    // Only waits on another machine count. A wait for an arm of the same machine is not helped by
    // projecting again with other machines' releases.
    static bool qWaitsForOtherMachine(const TzMachineTimeline& timeline) {
        return std::any_of(timeline.heldTransfers.begin(), timeline.heldTransfers.end(),
                           [&](const TzCopyTransfer& transfer) {
                               return !transfer.releaseMinute && transfer.holderKind == 1 &&
                                      transfer.holderMachineId != timeline.machineId;
                           });
    }

    // Projects one machine from the release minutes known so far, adds the findings that belong to
    // the date, records the releases of the result for other machines and puts the timeline in its
    // place. On a later pass the whole timeline is built anew and replaces the earlier one.
    void oProjectMachine(std::size_t m) {
        const TzMachineDayConfig& config = *configs_[m].second;
        const std::wstring& machineId = config.machineId;
        // A configured machine may have no machine day in the candidate; the projection then gets
        // null.
        const std::size_t day = giMachine(machineDays_, machineId);
        // Throws when the context has no start for the machine, so the context must cover every
        // configuration being projected.
        const TzCalendarInstant& start = context_.machineStarts.at(machineId);
        TzMachineTimeline timeline = gProjectMachineTimelineInContext(
            problem_, candidate_, config, day < machineDays_.size() ? machineDays_[day].second : nullptr,
            context_.copyAllocation, context_.openings, start, releaseMinutes_, context_.machineStarts, memo_,
            &releaseFindings_, carrierDays_);
        const std::wstring reference = config.date + L"|" + machineId;
        // The closing bar keeps machine ids apart: without it the prefix for M1 would also take
        // the findings of M10.
        for (const TzTimingDiagnostic* diagnostic : gFindingsWithPrefix(openingFindings_, reference + L"|"))
            timeline.diagnostics.push_back(*diagnostic);
        const std::int64_t startMinute = gTimelineAbsoluteMinute(start);
        const std::int32_t windowStart = gMachineDayWindow(problem_, config).first;
        // Reported only when the machine is available and its carried clock runs past the window's
        // start, for example a window from minute 360 and an earlier day that ended at minute 400.
        // The status passed is Complete, so the finding is not an error.
        if (config.qAvailable && startMinute > gTimelineAbsoluteMinute({config.date, windowStart}))
            oAddTimelineDiagnostic(timeline, TzTimelineStatus::Complete, L"TIMELINE_NOMINAL_BOUNDARY_SHIFTED", reference,
                                   L"Nominal start " + config.date + L" minute " + gDecimalText(windowStart) +
                                       L" shifts to " + start.date + L" minute " + gDecimalText(start.minuteOfDay) + L".");
        // Copies still held are counted up to the end of the timeline, so without an end offset
        // overlaps cannot be worked out.
        if (timeline.endOffset) oAddCopyOverlaps(timeline);
        // Comes after every addition above, so that repeats among findings from different sources
        // are removed as well.
        oSortUniqueTimingDiagnostics(timeline.diagnostics);
        for (const TzOwnershipTransition& transition : timeline.ownershipTransitions) {
            // Only releases are of use to waiting machines, and those of visits whose id starts
            // with "crew|" are left out.
            if (transition.claim || qStartsWith(transition.serviceVisitId, L"crew|")) continue;
            // Offsets count from this machine's own start, so they are made absolute before
            // machines with different starts compare them: start 1000 and offset 30 give 1030.
            // emplace keeps the minute recorded first, so repeating a machine enlarges the map
            // only by new releases, which is what oProject's loop counts.
            releaseMinutes_.emplace(std::make_pair(transition.serviceVisitId, transition.instanceId),
                                    startMinute + transition.minuteOffset);
        }
        // The first pass projects every machine in turn; a later one projects a machine again.
        if (first_ + m < timelines_.size()) gTimeline(m) = std::move(timeline);
        else timelines_.push_back(std::move(timeline));
    }

    // Compares the ownership intervals of each copy pairwise and reports those held by two
    // carriers at once. An interval's end is not part of it: 0 to 30 on one carrier and 20 to 50
    // on another overlap from 20 to 30, while a start at 30 does not overlap.
    static void oAddCopyOverlaps(TzMachineTimeline& timeline) {
        const std::vector<TzOwnershipInterval> intervals =
            gOwnershipIntervals(timeline.openingOwnership, timeline.ownershipTransitions, *timeline.endOffset);
        const std::wstring reference = gTimelineReference(timeline);
        std::vector<TzTimingDiagnostic> findings;
        for (std::size_t i = 0; i < intervals.size(); ++i) {
            const TzOwnershipInterval& a = intervals[i];
            for (std::size_t j = i + 1; j < intervals.size(); ++j) {
                const TzOwnershipInterval& b = intervals[j];
                // The intervals are sorted by copy and then by start, so the first one of another
                // copy, or one starting at or after a's end, rules out all that follow.
                if (b.instanceId != a.instanceId || b.beginOffset >= a.endOffset) break;
                // Goes on instead of stopping, because a later interval may still belong to
                // another carrier.
                if (a.carrierId == b.carrierId) continue;
                // The smaller carrier id is written first, so a pair has the same reference
                // whichever carrier took the copy earlier, and repeats can be removed.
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
        // Set once for the whole list, and only when an overlap was found.
        timeline.status = gReduceTimelineStatus(timeline.status, TzTimelineStatus::Conflict);
        timeline.diagnostics.insert(timeline.diagnostics.end(), findings.begin(), findings.end());
    }

    // Makes the messages of transfers that never got a release minute more precise. Status and
    // number of findings stay as they are. A wait on another machine that does not lead back to
    // this one keeps its message.
    void oWordRemainingWaits() {
        for (std::size_t m = 0; m < configs_.size(); ++m) {
            TzMachineTimeline& timeline = gTimeline(m);
            const std::wstring& machineId = timeline.machineId;
            for (const TzCopyTransfer& transfer : timeline.heldTransfers) {
                if (transfer.releaseMinute) continue;
                // Points into timeline.diagnostics, so the wording functions may change messages
                // but must not add or remove findings.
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

    // Searches the holding carrier's shots of this date for a copy that the waiting carrier itself
    // holds. If A waits for a copy on B and a shot of B needs one held by A, A's message gains a
    // sentence naming that copy. Each such holding adds its own sentence.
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

    // Follows the first unreleased transfer of each machine until the chain returns to the start
    // or breaks off. M1 to M2 to M3 to M1 is circular for M1. The holder is taken by value because
    // the walk overwrites it.
    bool qCircularWait(const std::wstring& machineId, std::wstring holder) const {
        std::set<std::wstring> visited{machineId};
        while (holder != machineId) {
            // A chain may run into a circle that leaves out the starting machine, such as M1 to M2
            // to M3 to M2. The repeated machine ends the walk, which would otherwise go on
            // forever.
            if (!visited.insert(holder).second) return false;
            const TzMachineTimeline* found = gMachineTimeline(holder);
            if (found == nullptr) return false;
            const TzCopyTransfer* next = gFirstUnreleasedHeld(*found);
            if (next == nullptr) return false;
            holder = next->holderMachineId;
        }
        return true;
    }

    void oWordCircularWait(const std::wstring& machineId, const TzCopyTransfer& transfer,
                           const std::vector<TzTimingDiagnostic*>& waiting) const {
        // Replaces the message, where the same-machine case only extends it. The stop named is the
        // holder's, read from its finished timeline.
        const std::wstring message = transfer.copy + L" held by " + transfer.holderMachineId + L" arm " +
                                     transfer.holderCarrierId + L": circular dependency between " + machineId +
                                     L" and " + transfer.holderMachineId + L" at " +
                                     gHolderTimeline(transfer.holderMachineId).stopRef +
                                     L"; not admitted at this visit. Waiting for another machine is outside this round.";
        for (TzTimingDiagnostic* diagnostic : waiting) diagnostic->message = message;
    }

    // qCircularWait has already found the holder's timeline before this is called, so the
    // exception marks a broken assumption and not an ordinary case.
    const TzMachineTimeline& gHolderTimeline(const std::wstring& machineId) const {
        const TzMachineTimeline* timeline = gMachineTimeline(machineId);
        if (timeline == nullptr) throw std::out_of_range("holding machine without its timeline");
        return *timeline;
    }

    const TzProblem& problem_;
    const TzFactoryScheduleCand& candidate_;
    const TzTimelineDateContext& context_;
    // May be null; the walker projects without one.
    TzTimelineProjectionMemo* memo_;
    const TzCarrierDayTaking carrierDays_;
    // Each machine takes its own of the date's findings, about one per carrier.
    const TzFindingsByReference releaseFindings_;
    // The date's opening findings, from which each machine picks its own by reference prefix.
    const TzFindingsByReference openingFindings_;
    // Sorted by machine id with one entry per machine; giMachine searches it, and its order is
    // also the order of the timelines.
    std::vector<std::pair<std::wstring_view, const TzMachineDayConfig*>> configs_;
    std::vector<std::pair<std::wstring_view, const TzMachineDay*>> machineDays_;
    // Absolute release minutes by service visit id and copy instance id, shared by all machines of
    // the date and only ever added to.
    TzReleaseMinutes releaseMinutes_;
    // The date's timelines from first_ on, in the order of configs_.
    std::vector<TzMachineTimeline>& timelines_;
    // Taken before anything is appended; indexes are used instead of iterators because the list
    // may grow and move.
    const std::size_t first_;
    const TzDateRecordLists records_;
};

// The context of `date` from its reconciled openings and the machine clocks carried into it;
// `configs` are the date's machine days, each machine once, as (machine id, configuration) pairs,
// and `allocate` gives the copy allocation of the reconciled openings.
template <typename TzConfigs, typename TzAllocate>
TzTimelineDateContext gPreparedDateContext(const TzProblem& problem, const std::wstring& date,
                                           TzCarriedOpenings reconciledOpenings,
                                           const std::map<std::wstring, std::int64_t>& machineClocks,
                                           const TzConfigs& configs, const TzAllocate& allocate) {
    TzTimelineDateContext context;
    context.date = date;
    context.openings = std::move(reconciledOpenings);
    // The openings must already be in the context, since the allocation reads them from there.
    context.copyAllocation = allocate(context.openings);
    if (configs.empty()) return context;
    // A start on the date itself reads as the date and its minute: the date is read and written
    // once, not once for each machine at every projection of a closing.
    const std::int64_t midnight = gTimelineAbsoluteMinute({context.date, 0});
    // The shortcut below copies the date's text, which is right only if converting the midnight
    // back gives the very same text.
    const bool qCanonicalDate = gTimelineCalendarInstant(midnight).date == context.date;
    for (const auto& entry : configs) {
        const TzMachineDayConfig* config = entry.second;
        const std::wstring& machineId = config->machineId;
        const std::int64_t dayStart = midnight + gMachineDayWindow(problem, *config).first;
        const auto clock = machineClocks.find(machineId);
        // The later of the nominal start and the carried clock. With a window from minute 360, a
        // clock at minute 60 changes nothing, while one at minute 400 moves the start to 400.
        const std::int64_t start = clock != machineClocks.end() && clock->second > dayStart ? clock->second : dayStart;
        // A start within the date's 1440 minutes is written directly. One that a long earlier day
        // pushed beyond midnight gets its later date from the calendar conversion.
        context.machineStarts.emplace(machineId, qCanonicalDate && start >= midnight && start - midnight < 1440
                                                     ? TzCalendarInstant{context.date, start - midnight}
                                                     : gTimelineCalendarInstant(start));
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

// Pairs each claim with the next release of the same copy and carrier; `transitions` must
// therefore be in time order. With copy X opening on A, released at 20, claimed by B at 25 and an
// end at 60, the result is A from 0 to 20 and B from 25 to 60.
std::vector<TzOwnershipInterval> gOwnershipIntervals(const std::vector<TzOpeningOwnership>& openingOwnership,
                                                     const std::vector<TzOwnershipTransition>& transitions,
                                                     std::int64_t endOffset) {
    std::map<std::pair<std::wstring, std::wstring>, std::int64_t> open;
    // Ownership at the opening counts from offset 0, the start of the timeline.
    for (const TzOpeningOwnership& ownership : openingOwnership) open.emplace(std::make_pair(ownership.instanceId, ownership.carrierId), 0);
    std::vector<TzOwnershipInterval> intervals;
    for (const TzOwnershipTransition& transition : transitions) {
        const auto key = std::make_pair(transition.instanceId, transition.carrierId);
        if (transition.claim) {
            // A second claim while the copy is still open on that carrier changes nothing: emplace
            // keeps the earlier begin.
            open.emplace(key, transition.minuteOffset);
            continue;
        }
        const auto found = open.find(key);
        // A release with no open ownership yields no interval.
        if (found == open.end()) continue;
        // Ownership that ends in the minute it began leaves no interval, but it is closed all the
        // same.
        if (found->second < transition.minuteOffset)
            intervals.push_back({transition.instanceId, transition.carrierId, found->second, transition.minuteOffset});
        open.erase(found);
    }
    // Whatever was never released runs to the end of the timeline; ownership that begins at or
    // after that end is dropped.
    for (const auto& [key, begin] : open) {
        if (begin < endOffset) intervals.push_back({key.first, key.second, begin, endOffset});
    }
    // oAddCopyOverlaps stops its inner loop early on the strength of this order, so copy and begin
    // have to stay the first two keys.
    std::sort(intervals.begin(), intervals.end(), [](const TzOwnershipInterval& a, const TzOwnershipInterval& b) {
        return std::tie(a.instanceId, a.beginOffset, a.carrierId, a.endOffset) <
               std::tie(b.instanceId, b.beginOffset, b.carrierId, b.endOffset);
    });
    return intervals;
}

std::vector<TzMachineTimeline> gProjectTimelineDate(const TzProblem& problem, const TzFactoryScheduleCand& candidate,
                                                    const TzTimelineDateContext& context,
                                                    TzTimelineProjectionMemo* memo,
                                                    const std::vector<std::wstring>* machineIds) {
    std::vector<TzMachineTimeline> timelines;
    // The date's configurations from the index; the candidate's machine days as the projection
    // finds them.
    TzDateRecordLists records;
    // Stands for a date the index does not know. Leaving the pointer null instead would make the
    // projector scan all configurations of the problem.
    static const std::vector<const TzMachineDayConfig*> noConfigs;
    // A date before the index begins is not looked up in it; its configurations are then found by
    // scanning the problem.
    if (memo != nullptr && memo->dates != nullptr && !(context.date < memo->dates->firstDate)) {
        const TzProblemDate* date = gIndexedDate(*memo->dates, context.date);
        records.configs = date != nullptr ? &date->configs : &noConfigs;
    }
    // Declared outside the block because `records` keeps a pointer to it until the projection is
    // done.
    std::vector<const TzMachineDayConfig*> named;
    if (machineIds != nullptr) {
        // `machineIds` must be sorted for the binary search. Machines left out are not projected,
        // so no release minutes are recorded for them either.
        for (const TzMachineDayConfig* config :
             records.configs != nullptr ? *records.configs : gRecordsOfDate(problem.machineDayConfigs, context.date))
            if (std::binary_search(machineIds->begin(), machineIds->end(), config->machineId)) named.push_back(config);
        records.configs = &named;
    }
    // The context belongs to the caller and is read only, so the carrier days are copied and not
    // taken out of its allocation.
    TzDateProjector(problem, candidate, context, memo, timelines, TzCarrierDayTaking::Copied, records).oProject();
    return timelines;
}

// Starts at the first date of the problem's own index with openings read from the problem. A
// problem without dates gives a walker that is done at once.
TzTimelineDateWalker::TzTimelineDateWalker(const TzProblem& problem, const TzFactoryScheduleCand& candidate)
    : problem_(problem), candidate_(candidate), ownDates_(std::make_unique<TzProblemDateIndex>(gProblemDateIndex(problem))) {
    dateConfigs_ = &ownDates_->dates;
    nextDate_ = dateConfigs_->begin();
    if (nextDate_ != dateConfigs_->end()) openings_ = gMoldCopyOpenings(problem, nextDate_->first, true);
}

// Resumes from a carry with an index of its own. An empty next date, or one the index does not
// have, leaves the walker done.
TzTimelineDateWalker::TzTimelineDateWalker(const TzProblem& problem, const TzFactoryScheduleCand& candidate,
                                           const TzTimelineCarry& carry)
    : problem_(problem),
      candidate_(candidate),
      ownDates_(std::make_unique<TzProblemDateIndex>(gProblemDateIndex(problem))),
      openings_(carry.openings),
      machineClocks_(carry.machineClocks) {
    dateConfigs_ = &ownDates_->dates;
    nextDate_ = carry.nextDate.empty() ? dateConfigs_->end() : dateConfigs_->find(carry.nextDate);
}

// Resumes over an index that the caller keeps. That index, like the other pointers passed here, is
// only borrowed and must outlive the walker.
TzTimelineDateWalker::TzTimelineDateWalker(const TzProblem& problem, const TzFactoryScheduleCand& candidate,
                                           const TzTimelineCarry& carry, const TzProblemDateIndex& dates,
                                           const TzCopyAllocationIndex* copyIndex, const TzFarCopyNames* far,
                                           const std::wstring* farAfter)
    : problem_(problem),
      candidate_(candidate),
      dateConfigs_(&dates.dates),
      openings_(carry.openings),
      machineClocks_(carry.machineClocks),
      copyIndex_(copyIndex),
      far_(far),
      farAfter_(farAfter) {
    nextDate_ = carry.nextDate.empty() ? dateConfigs_->end() : dateConfigs_->find(carry.nextDate);
}

// Groups the candidate's machine days and crew releases by date, so that a step need not scan the
// candidate. Machine days are read once, on the first call; crew releases are checked on every
// call, because more may be appended during the walk. The walk must not be done, since the next
// date is read.
void TzTimelineDateWalker::oIndexCandidate() const {
    // The dates before the first step's are never walked, nor later than a walked one.
    if (copyWalk_ == nullptr) {
        const std::wstring& first = nextDate_->first;
        for (const TzMachineDay& day : candidate_.machineDays) {
            if (day.date < first) continue;
            const auto date = dateConfigs_->find(day.date);
            if (date != dateConfigs_->end()) walkedDays_[date->first].machineDays.push_back(&day);
        }
        copyWalk_ = std::make_unique<TzCopyAllocationWalk>(problem_, candidate_, &first, copyIndex_, far_, farAfter_);
    }
    const std::vector<TzCrewRelease>& releases = candidate_.crewReleases;
    // The count taken so far is the only record of progress, so a shorter list would leave
    // positions that no longer exist.
    if (releases.size() < indexedReleases_) throw std::logic_error("crew releases taken from a walked candidate");
    for (; indexedReleases_ < releases.size(); ++indexedReleases_) {
        const auto date = dateConfigs_->find(releases[indexedReleases_].date);
        // Stores the position and not a pointer: appending releases may move the vector's
        // elements.
        if (date != dateConfigs_->end()) walkedDays_[date->first].crewReleases.push_back(indexedReleases_);
    }
}

const TzTimelineDateWalker::TzWalkedDays& TzTimelineDateWalker::gNextDays() const {
    // Dates without machine days or releases have no entry; the shared empty one spares callers a
    // null test.
    static const TzWalkedDays none;
    const auto found = walkedDays_.find(nextDate_->first);
    return found != walkedDays_.end() ? found->second : none;
}

bool TzTimelineDateWalker::qDone() const { return nextDate_ == dateConfigs_->end(); }

std::size_t TzTimelineDateWalker::gTimelinesLeft() const {
    std::size_t count = 0;
    // One timeline per machine and remaining date, so the sum is the size to reserve unless an
    // inspection ends the walk early.
    for (auto date = nextDate_; date != dateConfigs_->end(); ++date) count += date->second.machines.size();
    return count;
}

TzTimelineCarry TzTimelineDateWalker::gCarry() const {
    // An empty date stands for a finished walk, and the constructors that take a carry read it
    // that way.
    return {qDone() ? std::wstring() : nextDate_->first, openings_, machineClocks_};
}

// Prepares the next date without moving on: the openings are a reconciled copy, and the walker's
// own stay as carried until the date is projected.
TzTimelineDateContext TzTimelineDateWalker::gPrepareNext() const {
    // Goes first because it throws when no date is left; the lines after it read the next date
    // without a test.
    TzCarriedOpenings openings = gNextOpenings();
    oIndexCandidate();
    const TzProblemDate& date = nextDate_->second;
    const TzWalkedDays& days = gNextDays();
    std::vector<const TzCrewRelease*> releases;
    releases.reserve(days.crewReleases.size());
    // Positions become pointers only now, for a call during which nothing is appended to the
    // releases.
    for (const std::size_t k : days.crewReleases) releases.push_back(&candidate_.crewReleases[k]);
    return gPreparedDateContext(problem_, nextDate_->first, std::move(openings), machineClocks_, date.machines,
                                [&](const TzCarriedOpenings& reconciled) {
                                    return copyWalk_->gAllocateDate(reconciled, date.configs, days.machineDays,
                                                                    releases);
                                });
}

TzCarriedOpenings TzTimelineDateWalker::gNextOpenings() const {
    if (qDone()) throw std::logic_error("the timeline walk has no date left");
    const TzProblemDate& date = nextDate_->second;
    return gReconcileTimelineOpenings(nextDate_->first, openings_, date.copyLines, date.configs);
}

// Prepares one date from a carry without a walker. The configurations come from the memo's index
// if it has one, otherwise from a scan of the problem; with a memo the reconciled openings and the
// copy index are kept for the next call.
TzTimelineDateContext gPrepareTimelineDate(const TzProblem& problem, const TzFactoryScheduleCand& candidate,
                                           const TzTimelineCarry& carry, TzTimelineProjectionMemo* memo) {
    const TzProblemDateIndex* dates = memo != nullptr ? memo->dates : nullptr;
    // The walker's index keeps the first configuration of a machine on a date.
    std::vector<std::pair<std::wstring_view, const TzMachineDayConfig*>> configs;
    if (dates != nullptr) {
        if (const TzProblemDate* date = gIndexedDate(*dates, carry.nextDate))
            configs.assign(date->machines.begin(), date->machines.end());
    } else if (carry.nextDate >= problem.firstDate) {
        std::set<std::wstring_view> seen;
        // insert().second is true only for the first configuration of a machine, which matches
        // what the index holds.
        for (const TzMachineDayConfig& config : problem.machineDayConfigs) {
            if (config.date == carry.nextDate && seen.insert(config.machineId).second)
                configs.emplace_back(config.machineId, &config);
        }
    }
    if (carry.nextDate.empty() || configs.empty()) throw std::logic_error("the timeline walk has no date left");
    const auto allocate = [&](const TzCopyAllocationIndex* copyIndex, TzCopyAllocationResume* copyResume) {
        // The two pointers are captured by value because they are parameters of the outer lambda
        // and gone once it returns; the rest belongs to the enclosing function and can be captured
        // by reference.
        return [&, copyIndex, copyResume](const TzCarriedOpenings& openings) {
            return gAllocateMoldCopiesForDate(problem, candidate, carry.nextDate, openings, copyIndex, copyResume,
                                              dates, memo != nullptr ? memo->configs : nullptr);
        };
    };
    if (memo == nullptr)
        return gPreparedDateContext(problem, carry.nextDate,
                                    gReconcileTimelineOpenings(problem, carry.nextDate, carry.openings),
                                    carry.machineClocks, configs, allocate(nullptr, nullptr));
    // The kept openings are used again only for the same date and equal carried openings. A memo
    // must also stay with one problem, as that is not compared here.
    if (!memo->reconciledOpenings || memo->reconciledDate != carry.nextDate ||
        memo->carriedOpenings != carry.openings) {
        memo->reconciledOpenings = gReconcileTimelineOpenings(problem, carry.nextDate, carry.openings, dates);
        memo->reconciledDate = carry.nextDate;
        memo->carriedOpenings = carry.openings;
    }
    if (memo->copyIndex == nullptr) memo->copyIndex = gCopyAllocationIndex(problem);
    // The openings are passed as a copy, so the memo's own stay whole for the next call.
    return gPreparedDateContext(problem, carry.nextDate, *memo->reconciledOpenings, carry.machineClocks, configs,
                                allocate(memo->copyIndex.get(), memo->copyResume));
}

std::vector<TzMachineTimeline> TzTimelineDateWalker::gProjectPrepared(const TzTimelineDateContext& context) {
    std::vector<TzMachineTimeline> timelines;
    oProjectDate(context, timelines, TzCarrierDayTaking::Copied);
    // The reconciled openings replace the carried ones before the fold, which writes the ending
    // states over them.
    openings_ = context.openings;
    // Openings reconciled apart from the walker's index and settling.
    copiesIndexed_ = false;
    settleAll_ = true;
    oFoldDate(context, timelines, 0);
    return timelines;
}

void TzTimelineDateWalker::oProjectPreparedInto(TzTimelineDateContext&& context,
                                                std::vector<TzMachineTimeline>& timelines) {
    // False says that the openings were not reconciled in place by the walker, so its copy index
    // and its list of unsettled carriers no longer match.
    oProjectContextInto(std::move(context), timelines, false);
}

// Takes the next date in one step, reconciling the walker's openings in place instead of copying
// them. Either inspection can end the walk by returning false: no timeline is added for the date,
// and the reconciled openings stay in the walker.
void TzTimelineDateWalker::oProjectNextInto(std::vector<TzMachineTimeline>& timelines,
                                            const TzOpeningsInspection& beforeAllocation,
                                            const TzOpeningsInspection& afterAllocation) {
    if (qDone()) throw std::logic_error("the timeline walk has no date left");
    const TqMoldManager& manager = problem_.factory.moldManager;
    if (!copiesIndexed_) {
        // Built again only after openings came in from outside; otherwise the fold keeps the index
        // up to date.
        copies_.oBuild(openings_, manager);
        copiesIndexed_ = true;
    }
    const TzProblemDate& date = nextDate_->second;
    // Null means every carrier is settled; otherwise only those that the last fold changed are.
    oReconcileTimelineOpeningsInPlace(openings_, nextDate_->first, settleAll_ ? nullptr : &unsettled_, date.copyLines,
                                      date.configs, &copies_, &manager);
    settleAll_ = false;
    // Cleared after use, because the fold at the end of this step fills it for the next date.
    unsettled_.clear();
    if (beforeAllocation && !beforeAllocation(openings_, copies_)) {
        nextDate_ = dateConfigs_->end();
        return;
    }
    // After the inspection, which may have appended crew releases of the date.
    oIndexCandidate();
    const TzWalkedDays& days = gNextDays();
    std::vector<const TzCrewRelease*> releases;
    releases.reserve(days.crewReleases.size());
    // The pointers are made after the first inspection, since a release appended there could have
    // moved the list.
    for (const std::size_t k : days.crewReleases) releases.push_back(&candidate_.crewReleases[k]);
    TzTimelineDateContext context =
        gPreparedDateContext(problem_, nextDate_->first, std::move(openings_), machineClocks_, date.machines,
                             [&](const TzCarriedOpenings& reconciled) {
                                 return copyWalk_->gAllocateDate(reconciled, date.configs, days.machineDays, releases,
                                                                 &copies_);
                             });
    if (afterAllocation && !afterAllocation(context.openings, copies_)) {
        openings_ = std::move(context.openings);
        nextDate_ = dateConfigs_->end();
        return;
    }
    oProjectContextInto(std::move(context), timelines, true);
}

// Projects the context into the end of the list, folds the result into the walker and then gives
// each new timeline its carrier days. The fold still looks into the allocation, so the days can
// only be moved out after it.
void TzTimelineDateWalker::oProjectContextInto(TzTimelineDateContext&& context,
                                               std::vector<TzMachineTimeline>& timelines, bool qOwnOpenings) {
    const std::size_t first = timelines.size();
    oProjectDate(context, timelines, TzCarrierDayTaking::LeftInAllocation);
    openings_ = std::move(context.openings);
    // Openings of a context that gPrepareNext made were reconciled apart from the index and
    // the walker's settling.
    if (!qOwnOpenings) {
        // The next step then rebuilds the index and settles every carrier.
        copiesIndexed_ = false;
        settleAll_ = true;
    }
    oFoldDate(context, timelines, first);
    // Only now does nothing read the carrier days in the allocation any more: the nodes
    // themselves move into the timelines of their machines.
    std::map<TzCarrierDayKey, TzCarrierDayAllocation>& days = context.copyAllocation.carrierDays;
    for (std::size_t t = first; t < timelines.size(); ++t) {
        TzMachineTimeline& timeline = timelines[t];
        // An empty carrier id sorts before any other, so the search lands on the first carrier day
        // of this machine and date.
        auto found = days.lower_bound({timeline.date, timeline.machineId, {}});
        while (found != days.end() && found->first.date == timeline.date &&
               found->first.machineId == timeline.machineId) {
            // Taken before the node is extracted, because extraction invalidates the iterator to
            // it.
            auto next = std::next(found);
            // Moves the map node itself, so the allocation is not copied; the end is a fitting
            // hint, as the days arrive in key order.
            timeline.carrierAllocations.insert(timeline.carrierAllocations.end(), days.extract(found));
            found = next;
        }
    }
}

void TzTimelineDateWalker::oProjectDate(const TzTimelineDateContext& context, std::vector<TzMachineTimeline>& timelines,
                                        TzCarrierDayTaking carrierDays) const {
    if (qDone()) throw std::logic_error("the timeline walk has no date left");
    // A context of another date finds its records in the problem and the candidate.
    TzDateRecordLists records;
    if (context.date == nextDate_->first) {
        oIndexCandidate();
        records = {&nextDate_->second.configs, &gNextDays().machineDays};
    }
    TzDateProjector(problem_, candidate_, context, nullptr, timelines, carrierDays, records).oProject();
}

// Turns the timelines from `first` on into the state the next date starts from: machine clocks,
// carrier openings, the copy index and the list of carriers to settle. openings_ must already hold
// the reconciled openings of this date.
void TzTimelineDateWalker::oFoldDate(const TzTimelineDateContext& context,
                                     const std::vector<TzMachineTimeline>& timelines, std::size_t first) {
    const std::wstring& date = nextDate_->first;
    for (std::size_t t = first; t < timelines.size(); ++t) {
        const TzMachineTimeline& timeline = timelines[t];
        const std::wstring& machineId = timeline.machineId;
        const TzMachineDayConfig& config = *nextDate_->second.machines.at(machineId);
        // A start at 1000 and an end offset of 480 carry the clock to 1480. A timeline without an
        // end leaves the machine's clock as it was.
        if (timeline.endOffset)
            machineClocks_[machineId] = gTimelineAbsoluteMinute(context.machineStarts.at(machineId)) + *timeline.endOffset;
        for (const TzEndingCarrierState& state : timeline.endingCarrierStates) {
            const TzCarrierKey key{machineId, state.carrierId};
            // The openings are the date's own: a closed day hands its carriers' on as they came.
            if (!config.qAvailable) {
                if (!openings_.carriers.contains(key)) throw std::out_of_range("closed carrier without its opening");
                continue;
            }
            TzCarriedOpening& opening = openings_.carriers[key];
            // The old copies are set aside before the opening is reset, because the index update
            // below needs both lists.
            std::vector<TzMoldCopy> before = std::move(opening.mountedCopies);
            opening = TzCarriedOpening{};
            opening.sourceDate = date;
            opening.mountedKnown = state.mountedKnown;
            opening.mountedCopies.reserve(state.mountedMoldInstanceIds.size());
            for (const std::wstring& instanceId : state.mountedMoldInstanceIds)
                opening.mountedCopies.push_back(gKnownCopy(problem_, instanceId));
            // The ending state lists its ids in order, which a sort of a carrier of many copies
            // would only confirm at length.
            if (!std::is_sorted(opening.mountedCopies.begin(), opening.mountedCopies.end(), qCopyIdBefore))
                std::stable_sort(opening.mountedCopies.begin(), opening.mountedCopies.end(), qCopyIdBefore);
            opening.stationId = state.stationId;
            opening.activeShotKnown = state.activeShotKnown;
            opening.activeShotId = state.activeShotId;
            opening.continuationAvailable = state.continuationAvailable;
            // Needs the list after sorting, since both sides are walked in instance-id order.
            oIndexMounted(key, before, opening.mountedCopies);
            unsettled_.push_back(key);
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
        const TzCarrierKey key{release.release.machineId, release.release.carrierId};
        std::vector<TzMoldCopy>& mounted = openings_.carriers.at(key).mountedCopies;
        // The index is told once for every occurrence, and before the erase, which would leave
        // nothing to count.
        if (copiesIndexed_)
            for (auto taken = std::count(mounted.begin(), mounted.end(), release.copy); taken > 0; --taken)
                copies_.oRemove(key, release.copy, problem_.factory.moldManager);
        mounted.erase(std::remove(mounted.begin(), mounted.end(), release.copy), mounted.end());
    }
    // Stays last: `date` and the configurations above are read through this iterator.
    ++nextDate_;
}

// Walks the old and the new copies side by side and passes only the differences to the index. With
// A, B, D before and A, C, D after, B is removed, C is added, and A and D are left alone.
void TzTimelineDateWalker::oIndexMounted(const TzCarrierKey& key, const std::vector<TzMoldCopy>& before,
                                         const std::vector<TzMoldCopy>& after) {
    // An index that is not current is rebuilt from the openings before its next use, so nothing
    // needs doing here.
    if (!copiesIndexed_) return;
    // A carrier mostly ends a date with the copies it opened with: only the listings that differ
    // touch the index, so a carrier that holds many copies costs the comparison alone. The fold
    // sorted `after` by instance id.
    const std::optional<std::vector<const TzMoldCopy*>> ordered = gCopiesById(before);
    // Reads the old list in id order, through the sorted pointers if there are any and directly
    // otherwise.
    const auto gWas = [&](std::size_t i) -> const TzMoldCopy& { return ordered ? *(*ordered)[i] : before[i]; };
    const TqMoldManager& manager = problem_.factory.moldManager;
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < before.size() || j < after.size()) {
        // The preset values serve an exhausted list: with no new copies left the rest of the old
        // ones is removed, with no old ones left the rest of the new ones is added.
        int order = j == after.size() ? -1 : 1;
        if (i < before.size() && j < after.size()) {
            // Ids that share their text are equal at once.
            const std::wstring& was = gWas(i).instanceId.gText();
            const std::wstring& is = after[j].instanceId.gText();
            order = &was == &is ? 0 : was.compare(is);
        }
        if (order < 0) {
            copies_.oRemove(key, gWas(i++), manager);
        } else if (order > 0) {
            copies_.oAdd(key, after[j++], manager);
        } else {
            ++i;
            ++j;
        }
    }
}

// Walks all dates, then compares ownership over the whole plan in absolute minutes. If one machine
// holds a copy from 1300 to 1500 and another machine's timeline of the next date has it from 1480,
// both timelines get a note for 1480 to 1500.
std::vector<TzMachineTimeline> gProjectCandidateTimelines(const TzProblem& problem,
                                                          const TzFactoryScheduleCand& candidate) {
    std::vector<TzMachineTimeline> timelines;
    TzTimelineDateWalker walker(problem, candidate);
    // A timeline is a large record, and the candidate keeps the list as long as it lives.
    timelines.reserve(walker.gTimelinesLeft());
    while (!walker.qDone()) walker.oProjectNextInto(timelines);

    struct TzStretch {
        std::wstring carrierId;
        std::int64_t begin = 0;
        std::int64_t end = 0;
        std::size_t timeline = 0;
    };
    // Grouped by copy across all machines and dates, with the position of the timeline each
    // stretch came from.
    std::map<std::wstring, std::vector<TzStretch>> stretches;
    for (std::size_t t = 0; t < timelines.size(); ++t) {
        const TzMachineTimeline& timeline = timelines[t];
        if (!timeline.endOffset) continue;
        // Offsets are relative to each timeline's origin and can only be compared once the
        // origin's absolute minute is added.
        const std::int64_t origin = gTimelineAbsoluteMinute({timeline.originDate, timeline.originMinuteOfDay});
        for (const TzOwnershipInterval& interval :
             gOwnershipIntervals(timeline.openingOwnership, timeline.ownershipTransitions, *timeline.endOffset))
            stretches[interval.instanceId].push_back(
                {interval.carrierId, origin + interval.beginOffset, origin + interval.endOffset, t});
    }
    for (auto& [instanceId, list] : stretches) {
        std::stable_sort(list.begin(), list.end(), [](const TzStretch& a, const TzStretch& b) { return a.begin < b.begin; });
        for (std::size_t i = 0; i < list.size(); ++i) {
            // The list is sorted by begin, so the first stretch that starts at or after the end of
            // the current one ends the search.
            for (std::size_t j = i + 1; j < list.size() && list[j].begin < list[i].end; ++j) {
                TzMachineTimeline& a = timelines[list[i].timeline];
                TzMachineTimeline& b = timelines[list[j].timeline];
                // Only pairs that differ in both machine and date are noted here; overlaps within
                // one timeline are the matter of oAddCopyOverlaps.
                if (a.machineId == b.machineId || a.date == b.date) continue;
                const std::wstring reference = std::min(a.machineId, b.machineId) + L"|" +
                                               std::max(a.machineId, b.machineId) + L"|" + instanceId + L"|" +
                                               gDecimalText(std::max(list[i].begin, list[j].begin)) + L"|" +
                                               gDecimalText(std::min(list[i].end, list[j].end));
                // Both timelines get the same reference. The status passed is Complete, so these
                // notes are not errors.
                for (TzMachineTimeline* timeline : {&a, &b})
                    oAddTimelineDiagnostic(*timeline, TzTimelineStatus::Complete,
                                           L"TIMELINE_CROSS_MACHINE_CLOCK_UNVERIFIED", reference,
                                           L"Projected ownership overlaps across machines; the source-slot transfer "
                                           L"clock remains authoritative.");
            }
        }
    }
    // Needed a second time, because the notes above were appended to lists that had already been
    // sorted.
    for (TzMachineTimeline& timeline : timelines) oSortUniqueTimingDiagnostics(timeline.diagnostics);
    return timelines;
}
