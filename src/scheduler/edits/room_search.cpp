#include "scheduler/edits/room_search.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <tuple>

#include "scheduler/edits/edit_lookups.h"
#include "scheduler/edits/edit_mutations.h"
#include "scheduler/edits/job_assignment.h"
#include "scheduler/edits/shared_edit_checks.h"
#include "scheduler/edits/unschedule_selection.h"
#include "scheduler/plans/dispatch_protection.h"
#include "scheduler/plans/log_facts.h"
#include "scheduler/plans/mold_availability.h"

void oAddRoomBegin(std::vector<TzBeginInterval>& intervals, std::int32_t begin) {
    if (!intervals.empty() && std::int64_t{intervals.back().second} + 1 == begin)
        intervals.back().second = begin;
    else
        intervals.emplace_back(begin, begin);
}

namespace {

const TzArmLoad* gSlotLoad(const TzCycleSlot& slot, const std::wstring& armId) {
    for (const TzArmLoad& load : slot.armLoads)
        if (load.armId == armId) return &load;
    return nullptr;
}

// The cycles 1..limit of the day at which the arm holds a load, ascending.
std::vector<std::int32_t> gLoadedCycles(const TzMachineDay* day, const std::wstring& armId, std::int32_t limit) {
    std::vector<std::int32_t> cycles;
    if (day == nullptr) return cycles;
    for (const TzCycleSlot& slot : day->cycleSlots)
        if (slot.cycleIndex >= 1 && slot.cycleIndex <= limit && gSlotLoad(slot, armId) != nullptr)
            cycles.push_back(slot.cycleIndex);
    std::sort(cycles.begin(), cycles.end());
    cycles.erase(std::unique(cycles.begin(), cycles.end()), cycles.end());
    return cycles;
}

// Whether a cycle of the segment already holds, in the candidate, a load on its arm; the
// segment's range is read through the day's slots, never walked.
bool qSegmentReachesLoad(const TzMachineDay* day, const TzJobAssignment& segment) {
    if (day == nullptr) return false;
    const std::int64_t first = segment.beginCycleIndex;
    const std::int64_t last = first + std::int64_t{segment.cycleCount} - 1;
    return std::any_of(day->cycleSlots.begin(), day->cycleSlots.end(), [&](const TzCycleSlot& slot) {
        return slot.cycleIndex >= first && slot.cycleIndex <= last && gSlotLoad(slot, segment.armId) != nullptr;
    });
}

// A refusal without reasons: the begin is left to the exact check.
TzScheduleEditResult gCheckBeginVerdict() {
    TzScheduleEditResult refused;
    refused.fitSignal = TzFitSignal::Red;
    return refused;
}

// What the two searches do differently: the operation their layout question names, the refusal
// they add after the target placement (a move's source) or after the layout (a job's product
// limits), the machine days besides the targets that their placement changes, and the placement.
class TzRoomPlacement {
public:
    virtual ~TzRoomPlacement() = default;
    virtual const wchar_t* gOperation() const = 0;
    virtual void oEnterConfig(const TzMachineDayConfig&) {}
    virtual const TzScheduleEditResult* gAfterPlacement() const { return nullptr; }
    virtual const TzScheduleEditResult* gAfterLayout() const { return nullptr; }
    virtual void oAddSourceDays(std::vector<TzEditDayKey>&) const {}
    // The placement without the ordering of the days after it, which the walk does for the days
    // the placement changes.
    virtual void oPlace(TzFactoryScheduleCand& scratch, const TzProblem& problem,
                        const std::vector<TzJobAssignment>& segments, const TzEditPlacementLookups& lookups) const = 0;
};

struct TzBeginVerdict {
    TzScheduleEditResult result;
    std::int32_t continuation = 0;
    // Every later begin of the stretch is refused with reasons too, so none of them can change
    // the stretch once its reason is set.
    bool qRestRefused = false;
};

class TzRoomWalk {
public:
    TzRoomWalk(const TzFactoryScheduleCand& candidate, const TzProblem& problem, TzRoomPlacement& placement,
               const std::wstring& moldId, std::int32_t cycleCount, std::int32_t copyCount, TzRoomSearchCounts* counts)
        : candidate_(candidate),
          problem_(problem),
          placement_(placement),
          moldId_(moldId),
          cycleCount_(cycleCount),
          added_{moldId, copyCount, {}, false},
          counts_(counts),
          lookups_(gEditTargetLookups(problem, candidate)),
          linesByDay_(gLogLinesByMachineDay(candidate.dispatchLines)) {}

    std::vector<TzRoomStretch> gStretches(const std::vector<std::wstring>* dates) {
        std::vector<TzRoomStretch> stretches;
        for (const TzMachineDayConfig& config : problem_.machineDayConfigs) {
            if (dates != nullptr && std::find(dates->begin(), dates->end(), config.date) == dates->end()) continue;
            placement_.oEnterConfig(config);
            const TzMachineDay* day = gLookedUpEditMachineDay(lookups_, config.date, config.machineId);
            for (const TzMachineArm& arm : config.arms) {
                const std::int32_t limit = gEditArmCycleLimitOf(day, config, arm.armId);
                if (limit < 1) continue;
                // The free stretches are the gaps between loaded cycles, found without a walk.
                std::int64_t next = 1;
                const std::vector<std::int32_t> loaded = gLoadedCycles(day, arm.armId, limit);
                for (std::size_t i = 0; i <= loaded.size(); ++i) {
                    const std::int64_t end = i < loaded.size() ? std::int64_t{loaded[i]} - 1 : std::int64_t{limit};
                    if (end >= next)
                        stretches.push_back(gStretch(config, arm.armId, static_cast<std::int32_t>(next),
                                                     static_cast<std::int32_t>(end)));
                    if (i < loaded.size()) next = std::int64_t{loaded[i]} + 1;
                }
            }
        }
        std::sort(stretches.begin(), stretches.end(), [](const TzRoomStretch& a, const TzRoomStretch& b) {
            return std::tie(a.date, a.machineId, a.armId, a.beginCycleIndex) <
                   std::tie(b.date, b.machineId, b.armId, b.beginCycleIndex);
        });
        return stretches;
    }

private:
    TzRoomStretch gStretch(const TzMachineDayConfig& config, const std::wstring& armId, std::int32_t begin,
                           std::int32_t end) {
        TzRoomStretch stretch;
        stretch.date = config.date;
        stretch.machineId = config.machineId;
        stretch.armId = armId;
        stretch.beginCycleIndex = begin;
        stretch.endCycleIndex = end;
        for (std::int64_t b = begin; b <= end; ++b) {
            const TzJobAssignment target{
                config.date, config.machineId, armId, L"", moldId_, static_cast<std::int32_t>(b), cycleCount_, 1};
            const TzBeginVerdict verdict = gVerdict(target, end);
            if (counts_ != nullptr) ++counts_->begins;
            if (verdict.result.accepted) {
                oAddRoomBegin(stretch.validBegins, target.beginCycleIndex);
                if (verdict.continuation >= 1) stretch.continuation[target.beginCycleIndex] = verdict.continuation;
            } else if (verdict.result.reasons.empty()) {
                oAddRoomBegin(stretch.checkBegins, target.beginCycleIndex);
            } else if (stretch.reason.code.empty()) {
                stretch.reason = verdict.result.reasons.front();
            }
            if (verdict.qRestRefused && !verdict.result.reasons.empty() && !stretch.reason.code.empty()) break;
        }
        stretch.qRoom = !stretch.validBegins.empty();
        if (stretch.qRoom) stretch.reason = TzDiagnostic{};
        return stretch;
    }

    TzBeginVerdict gVerdict(const TzJobAssignment& target, std::int32_t stretchEnd) {
        TzBeginVerdict verdict;
        std::vector<TzJobAssignment> segments;
        TzScheduleEditResult placement;
        if (!qEditTargetSegments(problem_, candidate_, target, false, segments, placement, &lookups_)) {
            // The day and the arm are the same for every begin; a begin that lacks the cycles
            // leaves every later one lacking more.
            verdict.qRestRefused = true;
            if (placement.reasonCode == L"target_machine_day_not_available") {
                verdict.result = std::move(placement);
            } else if (placement.reasonCode == L"target_arm_not_found") {
                verdict.result = gRefusedScheduleEdit(L"target_arm_not_available", L"Target arm is not available.", {});
            } else {
                const std::int64_t free = std::int64_t{stretchEnd} - target.beginCycleIndex + 1;
                verdict.result =
                    gRefusedScheduleEdit(L"cross_day_no_room",
                                         std::to_wstring(free) + L" free cycles here, " + std::to_wstring(cycleCount_) +
                                             L" needed; no room on later configured days.",
                                         {});
            }
            return verdict;
        }
        if (const TzScheduleEditResult* source = placement_.gAfterPlacement()) {
            verdict.result = *source;
            verdict.qRestRefused = true;
            return verdict;
        }
        const bool reachesLoaded = std::any_of(segments.begin(), segments.end(), [&](const TzJobAssignment& segment) {
            return qSegmentReachesLoad(gLookedUpEditMachineDay(lookups_, segment.date, segment.machineId), segment);
        });
        TzMachineDay scratchDay;
        for (const TzJobAssignment& segment : segments) {
            const TzMachineDay& day = gCandidateDay(segment, scratchDay);
            TzScheduleEditResult protectedRange =
                gCheckEditPositionsAgainst(gDayLines(day), day, segment.armId, segment.beginCycleIndex,
                                           segment.cycleCount, &problem_.stoppedPositions, {});
            if (!protectedRange.accepted) {
                verdict.result = std::move(protectedRange);
                return verdict;
            }
        }
        for (const TzJobAssignment& segment : segments) {
            if (const TzScheduleEditResult* layout = gLayoutRefusal(segment)) {
                verdict.result = *layout;
                return verdict;
            }
        }
        if (const TzScheduleEditResult* limits = placement_.gAfterLayout()) {
            verdict.result = *limits;
            return verdict;
        }
        verdict.result = gPlacedVerdict(segments, reachesLoaded);
        if (verdict.result.accepted && segments.size() >= 2) verdict.continuation = segments[1].cycleCount;
        return verdict;
    }

    // The layout of the segment's first cycle on the unchanged candidate, with the run's copies
    // added, or nothing when the arm is loaded there already. The question depends only on the
    // segment's day, arm and first cycle, so each is asked once per search.
    const TzScheduleEditResult* gLayoutRefusal(const TzJobAssignment& segment) {
        const auto key = std::make_tuple(segment.date, segment.machineId, segment.armId, segment.beginCycleIndex);
        auto known = layouts_.find(key);
        if (known != layouts_.end()) return known->second ? &*known->second : nullptr;
        std::optional<TzScheduleEditResult> refusal;
        TzMachineDay scratchDay;
        const TzMachineDay& day = gCandidateDay(segment, scratchDay);
        const bool loaded = std::any_of(day.cycleSlots.begin(), day.cycleSlots.end(), [&](const TzCycleSlot& slot) {
            return slot.cycleIndex == segment.beginCycleIndex && gSlotLoad(slot, segment.armId) != nullptr;
        });
        if (!loaded && segment.cycleCount >= 1) {
            TzJobAssignment first = segment;
            first.cycleCount = 1;
            TzFitSignal fold = TzFitSignal::Green;
            std::vector<TzDiagnostic> warnings, findings;
            TzScheduleEditResult refused;
            if (counts_ != nullptr) ++counts_->scheduleChecks;
            if (!qCheckEditLayoutCycles(problem_, day, first, placement_.gOperation(), added_, false, fold, warnings,
                                        findings, refused, &lookups_.configs))
                refusal = std::move(refused);
        }
        known = layouts_.emplace(key, std::move(refusal)).first;
        return known->second ? &*known->second : nullptr;
    }

    // Steps on the schedule with the run placed: the placed cycles' protection and stops, the
    // runs left to the exact check, and the mold copies.
    TzScheduleEditResult gPlacedVerdict(const std::vector<TzJobAssignment>& segments, bool reachesLoaded) {
        oPrepareScratch();
        std::vector<TzEditDayKey> keys;
        placement_.oAddSourceDays(keys);
        for (const TzJobAssignment& segment : segments) keys.push_back({segment.date, segment.machineId});
        std::set<std::size_t> touched;
        for (const TzEditDayKey& key : keys)
            if (const TzMachineDay* day = gLookedUpEditMachineDay(lookups_, key.date, key.machineId))
                touched.insert(static_cast<std::size_t>(day - candidate_.machineDays.data()));
        for (const std::size_t i : touched) scratch_.machineDays[i] = candidate_.machineDays[i];
        if (counts_ != nullptr) ++counts_->placedSchedules;
        placement_.oPlace(scratch_, problem_, segments, placementLookups_);
        // The days the placement changed or added are ordered as an edit orders every day; the
        // others are in order already.
        for (const std::size_t i : touched) oNormalizeEditedMachineDay(scratch_.machineDays[i]);
        for (std::size_t i = normalizedDays_.size(); i < scratch_.machineDays.size(); ++i)
            oNormalizeEditedMachineDay(scratch_.machineDays[i]);
        TzScheduleEditResult verdict = gJudgePlaced(segments, reachesLoaded, touched);
        // Back to the unchanged (ordered) days for the next begin.
        for (const std::size_t i : touched) scratch_.machineDays[i] = normalizedDays_[i];
        scratch_.machineDays.erase(scratch_.machineDays.begin() + static_cast<std::ptrdiff_t>(normalizedDays_.size()),
                                   scratch_.machineDays.end());
        return verdict;
    }

    TzScheduleEditResult gJudgePlaced(const std::vector<TzJobAssignment>& segments, bool reachesLoaded,
                                      const std::set<std::size_t>& touched) {
        bool needsFullCheck = reachesLoaded;
        for (const TzJobAssignment& segment : segments) {
            const TzMachineDay* day = gScratchDay(segment.date, segment.machineId);
            if (day == nullptr) return gCheckBeginVerdict();
            // Each placed cycle through the day's slots, which the placement made ascending.
            const std::int64_t first = segment.beginCycleIndex;
            const std::int64_t last = first + std::int64_t{segment.cycleCount} - 1;
            std::int64_t expected = first;
            for (const TzCycleSlot& slot : day->cycleSlots) {
                if (slot.cycleIndex < expected) continue;
                if (slot.cycleIndex > expected || expected > last) break;
                const TzArmLoad* load = gSlotLoad(slot, segment.armId);
                if (load == nullptr) return gCheckBeginVerdict();
                std::vector<TzMoldQty> plate = load->moldQtys;
                for (TzMoldQty& entry : plate)
                    if (entry.qAnyCopy) entry.moldInstanceIds.clear();
                TzScheduleEditResult positions = gCheckEditPositionsAgainst(
                    gDayLines(*day), *day, segment.armId, slot.cycleIndex, 1, &problem_.stoppedPositions, plate);
                if (!positions.accepted) return positions;
                if (!needsFullCheck) {
                    const TzStopRef* stop =
                        gStoppedRefAtPosition(problem_.stoppedPositions, segment.date, segment.machineId, segment.armId,
                                              slot.cycleIndex, load->moldQtys);
                    needsFullCheck = stop != nullptr && stop->qInStop;
                }
                ++expected;
            }
            // A placed cycle without its slot: the exact check decides.
            if (expected <= last) return gCheckBeginVerdict();
        }
        if (needsFullCheck) return gCheckBeginVerdict();
        const TzScheduleEditResult copies = availability_->gResult(gChangedDates(touched));
        if (!copies.accepted) return gRefusedScheduleEdit(L"mold_copies_exhausted", copies.message, {});
        return gAcceptedScheduleEdit();
    }

    // One scratch schedule serves every begin: the unchanged days as the placement's ordering
    // leaves them, and before each placement the days it changes as the candidate holds them.
    void oPrepareScratch() {
        if (qScratchReady_) return;
        scratch_.machineDays = candidate_.machineDays;
        oNormalizeEditedMachineDays(scratch_);
        normalizedDays_ = scratch_.machineDays;
        for (std::size_t i = 0; i < normalizedDays_.size(); ++i) daysByDate_[normalizedDays_[i].date].push_back(i);
        placementLookups_ = gEditPlacementLookups(scratch_, &lookups_.configs);
        availability_ = std::make_unique<TzEditedMoldAvailability>(candidate_, scratch_, problem_);
        qScratchReady_ = true;
    }

    // Every day of the scratch schedule, in its order, on each date whose days the placement
    // changed or added.
    std::map<std::wstring, std::vector<const TzMachineDay*>> gChangedDates(const std::set<std::size_t>& touched) const {
        std::map<std::wstring, std::vector<const TzMachineDay*>> changed;
        const auto oAddDate = [&](const std::wstring& date) {
            const auto [at, added] = changed.try_emplace(date);
            if (!added) return;
            const auto days = daysByDate_.find(date);
            if (days != daysByDate_.end())
                for (const std::size_t i : days->second) at->second.push_back(&scratch_.machineDays[i]);
            for (std::size_t i = normalizedDays_.size(); i < scratch_.machineDays.size(); ++i)
                if (scratch_.machineDays[i].date == date) at->second.push_back(&scratch_.machineDays[i]);
        };
        for (const std::size_t i : touched) oAddDate(scratch_.machineDays[i].date);
        for (std::size_t i = normalizedDays_.size(); i < scratch_.machineDays.size(); ++i)
            oAddDate(scratch_.machineDays[i].date);
        return changed;
    }

    // The candidate's first machine day of the segment's date and machine, or the scratch day
    // named after them, as gEditMachineDay finds it.
    const TzMachineDay& gCandidateDay(const TzJobAssignment& segment, TzMachineDay& scratch) const {
        if (const TzMachineDay* day = gLookedUpEditMachineDay(lookups_, segment.date, segment.machineId)) return *day;
        scratch.date = segment.date;
        scratch.machineId = segment.machineId;
        return scratch;
    }

    // The scratch schedule's first machine day of the date and machine: where the candidate has
    // one, at the same place, else among the days the placement added.
    const TzMachineDay* gScratchDay(const std::wstring& date, const std::wstring& machineId) const {
        if (const TzMachineDay* day = gLookedUpEditMachineDay(lookups_, date, machineId))
            return &scratch_.machineDays[static_cast<std::size_t>(day - candidate_.machineDays.data())];
        for (std::size_t i = normalizedDays_.size(); i < scratch_.machineDays.size(); ++i)
            if (scratch_.machineDays[i].date == date && scratch_.machineDays[i].machineId == machineId)
                return &scratch_.machineDays[i];
        return nullptr;
    }

    // The dispatch lines that concern the machine day.
    const std::vector<TzProductionLogLine>& gDayLines(const TzMachineDay& day) const {
        static const std::vector<TzProductionLogLine> kNone;
        const auto lines = linesByDay_.find({day.date, day.machineId});
        return lines == linesByDay_.end() ? kNone : lines->second;
    }

    const TzFactoryScheduleCand& candidate_;
    const TzProblem& problem_;
    TzRoomPlacement& placement_;
    std::wstring moldId_;
    std::int32_t cycleCount_;
    TzMoldQty added_;
    TzRoomSearchCounts* counts_;
    std::map<std::tuple<std::wstring, std::wstring, std::wstring, std::int32_t>, std::optional<TzScheduleEditResult>>
        layouts_;
    TzEditTargetLookups lookups_;
    TzMachineDayLogLines linesByDay_;
    bool qScratchReady_ = false;
    TzFactoryScheduleCand scratch_;
    std::vector<TzMachineDay> normalizedDays_;
    std::map<std::wstring, std::vector<std::size_t>> daysByDate_;  // of the scratch schedule's unchanged days
    std::unique_ptr<TzEditedMoldAvailability> availability_;
    TzEditPlacementLookups placementLookups_;  // of the scratch schedule's unchanged days
};

class TzMovePlacement : public TzRoomPlacement {
public:
    TzMovePlacement(const TzAssignmentMove& move, const TzScheduleEditResult* sourceRefusal)
        : move_(move), sourceRefusal_(sourceRefusal) {}
    const wchar_t* gOperation() const override { return L"assignment-move"; }
    const TzScheduleEditResult* gAfterPlacement() const override { return sourceRefusal_; }
    void oAddSourceDays(std::vector<TzEditDayKey>& days) const override {
        days.push_back({move_.sourceDate, move_.sourceMachineId});
    }
    void oPlace(TzFactoryScheduleCand& scratch, const TzProblem& problem, const std::vector<TzJobAssignment>& segments,
                const TzEditPlacementLookups& lookups) const override {
        oPlaceAssignmentMove(scratch, problem, move_, segments, &lookups);
    }

private:
    const TzAssignmentMove& move_;
    const TzScheduleEditResult* sourceRefusal_;
};

// The product's count day and maximum, judged once per configured date for all the run's
// starts.
class TzJobPlacement : public TzRoomPlacement {
public:
    TzJobPlacement(const TzJobAssignment& selection, const TzProductQuantity* quantity, std::int64_t starts)
        : selection_(selection), quantity_(quantity), starts_(starts) {}
    const wchar_t* gOperation() const override { return L"job-assignment"; }
    void oEnterConfig(const TzMachineDayConfig& config) override {
        if (quantity_ == nullptr) {
            limits_ = gAcceptedScheduleEdit();
            return;
        }
        TzJobAssignment dated = selection_;
        dated.date = config.date;
        limits_ = gCheckJobAssignmentProductLimits(*quantity_, starts_, dated);
    }
    const TzScheduleEditResult* gAfterLayout() const override { return limits_.accepted ? nullptr : &limits_; }
    void oPlace(TzFactoryScheduleCand& scratch, const TzProblem& problem, const std::vector<TzJobAssignment>& segments,
                const TzEditPlacementLookups& lookups) const override {
        oPlaceJobAssignment(scratch, problem, selection_, segments, &lookups);
    }

private:
    const TzJobAssignment& selection_;
    const TzProductQuantity* quantity_;
    std::int64_t starts_;
    TzScheduleEditResult limits_;
};

}  // namespace

std::vector<TzRoomStretch> gAssignmentMoveRoomStretches(
    const TzFactoryScheduleCand& candidate, const TzProblem& problem, const std::vector<std::wstring>* dates,
    const TzScheduleEditResult* sourceRefusal, const std::wstring& moldId, std::int32_t cycleCount,
    std::int32_t copyCount, const TzAssignmentMove& move, TzRoomSearchCounts* counts) {
    TzMovePlacement placement(move, sourceRefusal);
    return TzRoomWalk(candidate, problem, placement, moldId, cycleCount, copyCount, counts).gStretches(dates);
}

std::vector<TzRoomStretch> gAssignmentMoveRoom(const TzFactoryScheduleCand& candidate, const TzProblem& problem,
                                               const TzAssignmentMove& move, const std::vector<std::wstring>* dates) {
    const TzAssignmentUnschedule source{move.sourceDate, move.sourceMachineId,       move.sourceArmId,
                                        move.moldId,     move.sourceBeginCycleIndex, move.cycleCount,
                                        move.copyCount};
    const TzScheduleEditResult selection = gCheckUnscheduleSelection(candidate, source);
    return gAssignmentMoveRoomStretches(candidate, problem, dates, selection.accepted ? nullptr : &selection,
                                        move.moldId, move.cycleCount, move.copyCount, move);
}

std::vector<TzRoomStretch> gJobAssignmentRoomStretches(const TzFactoryScheduleCand& candidate, const TzProblem& problem,
                                                       const std::vector<std::wstring>* dates,
                                                       const TzProductQuantity* quantity, const std::wstring& moldId,
                                                       std::int32_t cycleCount, std::int32_t copyCount,
                                                       const TzJobAssignment& selection, TzRoomSearchCounts* counts) {
    // The placement needs the product among the problem's; without it there is nothing to place.
    if (std::none_of(problem.products.begin(), problem.products.end(),
                     [&](const TzNettingProduct& p) { return p.productId == selection.productId; }))
        return {};
    // Every start of the run counts on its first day, whatever days it spans.
    const TzJobAssignment run{L"", L"", L"", selection.productId, moldId, 0, cycleCount, copyCount};
    TzJobPlacement placement(selection, quantity, gJobAssignmentStarts(problem, run));
    return TzRoomWalk(candidate, problem, placement, moldId, cycleCount, copyCount, counts).gStretches(dates);
}

std::vector<TzRoomStretch> gJobAssignmentRoom(const TzFactoryScheduleCand& candidate, const TzProblem& problem,
                                              const TzJobAssignment& selection,
                                              const std::vector<std::wstring>* dates) {
    const std::shared_ptr<const TzProductQuantity>& quantity = candidate.products.at(selection.productId);
    return gJobAssignmentRoomStretches(candidate, problem, dates, quantity.get(), selection.moldId,
                                       selection.cycleCount, selection.copyCount, selection);
}
